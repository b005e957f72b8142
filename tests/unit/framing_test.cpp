// The framing key's arithmetic without a window: the bounding sphere of a mesh's positions, the merge
// of several, and the camera values that frame one, checked against the test's own camera model.
#include "shell/framing.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/mesh_bounds.h"
#include "support/harness.h"

namespace {

const float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
const float INFINITE = std::numeric_limits<float>::infinity();

double distance(const float a[3], const float b[3]) {
    const double dx = double(a[0]) - b[0], dy = double(a[1]) - b[1], dz = double(a[2]) - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool isFinitePoint(const float* p) {
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

TEST(BoundingSphere, HoldsEveryFinitePositionAboutTheMiddleOfTheirBox) {
    struct Case {
        const char* name;
        std::vector<float> positions;
        float centre[3];
        double radius;  // below 0: empty
    };
    const Case cases[] = {
        {"one point", {3, -4, 5}, {3, -4, 5}, 0.0},
        // Box (0..2, 0..4, 0..4): the middle (1, 2, 2); the farthest corner sqrt(1 + 4 + 4) away.
        {"corners of a box", {0, 0, 0, 2, 4, 4, 0, 4, 0, 2, 0, 4}, {1, 2, 2}, 3.0},
        // The farthest position need not be a corner of the box: here it is the one at x = 10.
        {"a point far along one axis", {0, 1, 0, 0, -1, 0, 10, 0, 0}, {5, 0, 0}, std::sqrt(26.0)},
        {"a figure standing on its origin",
         {-15, 0, 0, 15, 0, 0, 0, 100, 0},
         {0, 50, 0},
         std::sqrt(225.0 + 2500.0)},
        {"non-finite coordinates left out",
         {NOT_A_NUMBER, 0, 0, 0, 0, 0, 0, INFINITE, 0, 2, 0, 0, -NOT_A_NUMBER, 1, 1, 0, 0, -INFINITE},
         {1, 0, 0},
         1.0},
        {"only non-finite positions", {NOT_A_NUMBER, 0, 0, INFINITE, 1, 1}, {0, 0, 0}, -1.0},
        {"no positions", {}, {0, 0, 0}, -1.0},
        // Finite floats, but the sphere around them does not fit in floats.
        {"too far apart for floats", {-FLT_MAX, -FLT_MAX, 0, FLT_MAX, FLT_MAX, 0}, {0, 0, 0}, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t count = uint32_t(c.positions.size() / 3);
        const BoundingSphere sphere = boundingSphereOf(c.positions.data(), count);
        if (c.radius < 0) {
            EXPECT_TRUE(isEmpty(sphere));
            continue;
        }
        ASSERT_FALSE(isEmpty(sphere));
        for (int axis = 0; axis < 3; ++axis) EXPECT_FLOAT_EQ(sphere.centre[axis], c.centre[axis]);
        EXPECT_NEAR(sphere.radius, c.radius, 1e-5 * (1 + c.radius));
        for (uint32_t i = 0; i < count; ++i) {
            const float* p = &c.positions[size_t(i) * 3];
            if (!isFinitePoint(p)) continue;
            EXPECT_LE(distance(p, sphere.centre), sphere.radius) << "position " << i;
        }
    }
}

TEST(BoundingSphere, StillHoldsEveryPositionOfASmallMeshFarFromItsOrigin) {
    // A centimetre-sized mesh a million units out: the middle of its box rounds to floats a step of
    // 0.06 away, and the radius must grow by that.
    std::vector<float> positions;
    for (int i = 0; i < 50; ++i) {
        positions.push_back(1e6f + 0.0003f * float(i % 7));
        positions.push_back(-2e6f + 0.0002f * float(i % 5));
        positions.push_back(3.3e6f + 0.0001f * float(i % 3));
    }
    const BoundingSphere sphere = boundingSphereOf(positions.data(), 50);
    ASSERT_FALSE(isEmpty(sphere));
    for (int i = 0; i < 50; ++i) EXPECT_LE(distance(&positions[size_t(i) * 3], sphere.centre), sphere.radius);
    EXPECT_LT(sphere.radius, 1.0f);
}

TEST(BoundingSphere, MergeIsTheSmallestSphereHoldingBoth) {
    auto sphere = [](float x, float y, float z, float radius) { return BoundingSphere{{x, y, z}, radius}; };
    struct Case {
        const char* name;
        BoundingSphere a, b;
        BoundingSphere merged;
    };
    const BoundingSphere empty;
    const Case cases[] = {
        {"apart on x", sphere(-10, 0, 0, 1), sphere(10, 0, 0, 3), sphere(1, 0, 0, 12)},
        {"overlapping on a diagonal", sphere(0, 0, 0, 2), sphere(3, 4, 0, 2), sphere(1.5f, 2, 0, 4.5f)},
        {"b inside a", sphere(0, 0, 0, 10), sphere(1, 2, 3, 1), sphere(0, 0, 0, 10)},
        {"a inside b", sphere(1, 2, 3, 1), sphere(0, 0, 0, 10), sphere(0, 0, 0, 10)},
        {"the same sphere", sphere(5, 5, 5, 2), sphere(5, 5, 5, 2), sphere(5, 5, 5, 2)},
        {"a point and a sphere", sphere(0, 7, 0, 0), sphere(0, 0, 0, 1), sphere(0, 3, 0, 4)},
        {"a empty", empty, sphere(1, 2, 3, 4), sphere(1, 2, 3, 4)},
        {"b empty", sphere(1, 2, 3, 4), empty, sphere(1, 2, 3, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoundingSphere merged = mergeSpheres(c.a, c.b);
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(merged.centre[axis], c.merged.centre[axis], 1e-5);
        EXPECT_NEAR(merged.radius, c.merged.radius, 1e-5);
        for (const BoundingSphere* part : {&c.a, &c.b}) {
            if (isEmpty(*part)) continue;
            EXPECT_LE(distance(merged.centre, part->centre) + part->radius, merged.radius + 1e-5);
        }
    }
    EXPECT_TRUE(isEmpty(mergeSpheres(empty, empty)));
    EXPECT_TRUE(isEmpty(mergeSpheres(sphere(-FLT_MAX, 0, 0, FLT_MAX), sphere(FLT_MAX, 0, 0, FLT_MAX))));
}

// --- The camera that frames a sphere. ---------------------------------------------------------------

// The sphere's centre in eye space under camera (the test's own model of applyCamera).
void eyeSpaceCentre(const CameraModel& camera, const float centre[3], double out[3]) {
    double modelview[16];
    modelviewMatrix(camera, modelview);
    for (int row = 0; row < 3; ++row) {
        out[row] = modelview[row] * centre[0] + modelview[4 + row] * centre[1] +
                   modelview[8 + row] * centre[2] + modelview[12 + row];
    }
}

// The camera of a framing under a rotation, as the test's model has it.
CameraModel framedCamera(const CameraFraming& framing, float rotationX, float rotationY) {
    CameraModel camera;
    camera.rotationX = rotationX;
    camera.rotationY = rotationY;
    camera.panX = framing.panX;
    camera.panY = framing.panY;
    camera.zoom = framing.zoom;
    for (int axis = 0; axis < 3; ++axis) camera.pivot[axis] = framing.pivot[axis];
    return camera;
}

// The viewer's camera record for a framing.
viewer::Camera viewerCamera(const CameraFraming& framing, float rotationX, float rotationY) {
    viewer::Camera camera;
    camera.rotationX = rotationX;
    camera.rotationY = rotationY;
    camera.panX = framing.panX;
    camera.panY = framing.panY;
    camera.zoom = framing.zoom;
    camera.viewScale = framing.viewScale;
    camera.framed = true;
    for (int axis = 0; axis < 3; ++axis) camera.pivot[axis] = framing.pivot[axis];
    return camera;
}

// The half angle of the view across the window's shorter side, as a tangent.
double halfShorterSide(int width, int height) {
    const double halfHeight = std::tan(22.5 * M_PI / 180.0);
    return width < height ? halfHeight * width / height : halfHeight;
}

// How much of the shorter side the outline of a sphere of radius at eye-space point covers.
double fillOf(const double eye[3], double radius, int width, int height) {
    const double distance = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]);
    return std::tan(std::asin(std::fmin(1.0, radius / distance))) / halfShorterSide(width, height);
}

struct View {
    float rotationX, rotationY;
    int width, height;
};
const View VIEWS[] = {
    {0.001f, 0.001f, 640, 480}, {40, 30, 640, 480}, {-75, 200, 480, 640}, {10, -10, 300, 1}};

std::string nameOf(const char* sphere, const View& v) {
    return std::string(sphere) + ", rotation " + std::to_string(v.rotationX) + " " +
           std::to_string(v.rotationY) + ", window " + std::to_string(v.width) + " x " +
           std::to_string(v.height);
}

TEST(FrameSphere, PutsTheSphereInTheMiddleCoveringMostOfTheShorterSide) {
    struct Sphere {
        const char* name;
        float centre[3];
        float radius;
    };
    const Sphere spheres[] = {
        {"tiny scan", {0.01f, 0.02f, 0}, 0.075f},
        {"huge bust", {0, 0, 0}, 250},
        {"figure on its origin", {0, 50, 0}, 50},
        {"far off to the side", {-300, 20, 400}, 3},
        {"a small cube 363 units out", {-210, 120, 270}, 0.13f},
        {"a millimetre at the origin", {0, 0, 0}, 0.0005f},
        {"a millimetre 10,000 units out", {0, 0, 10000}, 0.0005f},
        {"10,000 units across, 10,000 out", {-5770, 5770, 5770}, 5000},
        {"a single point", {2, 3, 4}, 0},
    };
    for (const Sphere& s : spheres) {
        for (const View& v : VIEWS) {
            SCOPED_TRACE(nameOf(s.name, v));
            BoundingSphere sphere;
            for (int axis = 0; axis < 3; ++axis) sphere.centre[axis] = s.centre[axis];
            sphere.radius = s.radius;
            CameraFraming framing;
            ASSERT_TRUE(frameSphere(sphere, v.rotationX, v.rotationY, double(v.width) / v.height, &framing));

            double eye[3];
            eyeSpaceCentre(framedCamera(framing, v.rotationX, v.rotationY), sphere.centre, eye);
            const double distance = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]);
            // On the line of sight, in front of the eye.
            EXPECT_LT(eye[2], 0.0);
            EXPECT_NEAR(eye[0] / distance, 0.0, 1e-4);
            EXPECT_NEAR(eye[1] / distance, 0.0, 1e-4);
            // The outline against the view across the shorter side: the framed radius covers
            // FRAMED_FILL of it, and the sphere itself at least 40%, however small and far out it is.
            // A single point is framed as the least sphere floats can place steadily.
            EXPECT_NEAR(fillOf(eye, framing.framedRadius, v.width, v.height), FRAMED_FILL, 0.02);
            if (s.radius > 0) {
                EXPECT_GE(fillOf(eye, s.radius, v.width, v.height), 0.4);
                EXPECT_LE(fillOf(eye, s.radius, v.width, v.height), 0.95);
            } else {
                EXPECT_GT(framing.framedRadius, 0.0f);
                EXPECT_LT(framing.framedRadius, 1e-3f);
            }
            // The planes around it.
            float nearDistance = 0, farDistance = 0;
            const viewer::Camera camera = viewerCamera(framing, v.rotationX, v.rotationY);
            ASSERT_TRUE(viewPlanesHolding(camera, &sphere, 1, &nearDistance, &farDistance));
            EXPECT_LT(nearDistance, distance - framing.framedRadius);
            EXPECT_GT(farDistance, distance + framing.framedRadius);
        }
    }
}

TEST(FrameSphere, TurningAfterwardsKeepsTheCentreInTheMiddle) {
    // A figure standing on its origin, framed once; later drags change only the rotation.
    BoundingSphere sphere{{-2.5f, 1.2f, 4.1f}, 1.0f};
    CameraFraming framing;
    ASSERT_TRUE(frameSphere(sphere, 20, -30, 640.0 / 480.0, &framing));
    for (const float turn : {0.0f, 30.0f, 90.0f, 180.0f, -135.0f}) {
        SCOPED_TRACE(turn);
        double eye[3];
        eyeSpaceCentre(framedCamera(framing, 20 + turn, -30 + 2 * turn), sphere.centre, eye);
        const double distance = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]);
        EXPECT_NEAR(eye[0] / distance, 0.0, 1e-4);
        EXPECT_NEAR(eye[1] / distance, 0.0, 1e-4);
        EXPECT_NEAR(fillOf(eye, sphere.radius, 640, 480), FRAMED_FILL, 0.02);
    }
}

TEST(FramedLight, SitsAboveAndInFrontOfTheSphereOutsideItAndInView) {
    const BoundingSphere spheres[] = {{{0.01f, 0.02f, 0}, 0.075f}, {{0, 0, 0}, 250}, {{-300, 20, 400}, 3}};
    for (const BoundingSphere& sphere : spheres) {
        for (const View& v : VIEWS) {
            SCOPED_TRACE(nameOf(std::to_string(sphere.radius).c_str(), v));
            CameraFraming framing;
            ASSERT_TRUE(frameSphere(sphere, v.rotationX, v.rotationY, double(v.width) / v.height, &framing));
            float light[3];
            framedLightPosition(framing, v.rotationX, v.rotationY, light);
            // Outside the sphere, at a distance in proportion to it.
            const double fromCentre = distance(light, sphere.centre);
            EXPECT_GT(fromCentre, 2.0 * sphere.radius);
            EXPECT_LT(fromCentre, 3.5 * sphere.radius);
            // In eye space: nearer the eye than the centre, above it, and inside the view.
            const CameraModel camera = framedCamera(framing, v.rotationX, v.rotationY);
            double eyeLight[3], eyeCentre[3];
            eyeSpaceCentre(camera, light, eyeLight);
            eyeSpaceCentre(camera, sphere.centre, eyeCentre);
            EXPECT_GT(eyeLight[2], eyeCentre[2]) << "in front";
            EXPECT_GT(eyeLight[1], eyeCentre[1] + 0.3 * sphere.radius) << "above";
            EXPECT_LT(eyeLight[2], 0.0);
            EXPECT_LT(std::fabs(eyeLight[1] / eyeLight[2]), 0.95 * std::tan(22.5 * M_PI / 180.0))
                << "in view";
            EXPECT_LT(std::fabs(eyeLight[0] / eyeLight[2]), 1e-3);
        }
    }
}

TEST(ViewPlanes, HoldEveryMeshInFrontOfTheEye) {
    // A tiny mesh framed, then meshes elsewhere: each that lies wholly in front of the eye lies
    // between the planes, however far out.
    const BoundingSphere tiny{{0, 0, 20}, 0.075f};
    CameraFraming framing;
    ASSERT_TRUE(frameSphere(tiny, 0.001f, 0.001f, 640.0 / 480.0, &framing));
    const viewer::Camera camera = viewerCamera(framing, 0.001f, 0.001f);
    const BoundingSphere others[] = {{{0, 0, 0}, 5}, {{14, 0, -30}, 2}, {{0, 0, -10000}, 3000}};
    BoundingSphere all[4] = {tiny, others[0], others[1], others[2]};
    float nearDistance = 0, farDistance = 0;
    ASSERT_TRUE(viewPlanesHolding(camera, all, 4, &nearDistance, &farDistance));
    CameraModel model = framedCamera(framing, 0.001f, 0.001f);
    for (const BoundingSphere& sphere : all) {
        double eye[3];
        eyeSpaceCentre(model, sphere.centre, eye);
        const double depth = -eye[2];
        SCOPED_TRACE(depth);
        EXPECT_LT(nearDistance, depth - sphere.radius);
        EXPECT_GT(farDistance, depth + sphere.radius);
    }
    // With the tiny one alone the planes are those of the start view, scaled.
    ASSERT_TRUE(viewPlanesHolding(camera, &tiny, 1, &nearDistance, &farDistance));
    EXPECT_FLOAT_EQ(nearDistance, 0.01f * framing.viewScale);
    EXPECT_FLOAT_EQ(farDistance, 500.0f * framing.viewScale);
}

TEST(FrameSphere, RefusesWhatWouldMakeTheCameraNonFinite) {
    CameraFraming framing = {1, 2, 3, 4, {5, 6, 7}, 8};
    BoundingSphere huge;
    huge.radius = FLT_MAX;
    BoundingSphere ordinary;
    ordinary.radius = 1;
    EXPECT_FALSE(frameSphere(BoundingSphere{}, 0, 0, 1.0, &framing)) << "empty";
    EXPECT_FALSE(frameSphere(huge, 0, 0, 1.0, &framing)) << "its distance does not fit in floats";
    EXPECT_FALSE(frameSphere(ordinary, NOT_A_NUMBER, 0, 1.0, &framing)) << "a rotation that is not a number";
    EXPECT_FALSE(frameSphere(ordinary, 0, 0, 0.0, &framing)) << "a window of no width";
    EXPECT_EQ(framing.panX, 1);
    EXPECT_EQ(framing.panY, 2);
    EXPECT_EQ(framing.zoom, 3);
    EXPECT_EQ(framing.viewScale, 4);
}

}  // namespace
