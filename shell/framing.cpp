// The framing key's arithmetic, in double precision: the rotation of applyCamera applied to points,
// the distance at which a sphere fills the view, the track that puts it there, the light above it and
// the planes around everything loaded.
#include "shell/framing.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr double DEGREES_TO_RADIANS = 3.14159265358979323846 / 180.0;

// The least radius framed: half a float step at the centre's distance from the origin (the file's
// positions there are floats, so nothing smaller can be read), plus SMALLEST_RADIUS. The track and
// zoom are floats near the eye's distance of 50, in steps of 4e-6; the framed distance, three radii,
// must be large beside that step for the centre to land in the middle. A single point is framed so.
constexpr double SMALLEST_RADIUS_IN_STEPS = 0.5;
constexpr double SMALLEST_RADIUS = 1e-4;

// Where the framing puts the light, in framed radii: LIGHT_FROM_EYE in front of the eye on its line of
// sight to the framed centre, and LIGHT_UP above that line as the view shows it. The eye is at least
// 3.18 radii from the centre, so the light is at least 2.2 radii out: outside the sphere, and far
// enough to light most of the side the eye sees. Seen from the eye it stands at 0.87 of the view's
// half height, just above the sphere's outline (0.8 of the shorter side at most), so its marker shows
// against the background.
constexpr double LIGHT_FROM_EYE = 1.0, LIGHT_UP = 0.36;

// How far beyond what they must hold the planes are put, as a fraction of the distance.
constexpr double PLANE_MARGIN = 0.05;

// v turned as applyCamera turns the scene: about y by rotationY, then about x by rotationX.
void rotateAsCamera(const double v[3], float rotationX, float rotationY, double out[3]) {
    const double y = rotationY * DEGREES_TO_RADIANS, x = rotationX * DEGREES_TO_RADIANS;
    const double turnedX = v[0] * std::cos(y) + v[2] * std::sin(y);
    const double turnedZ = -v[0] * std::sin(y) + v[2] * std::cos(y);
    out[0] = turnedX;
    out[1] = v[1] * std::cos(x) - turnedZ * std::sin(x);
    out[2] = v[1] * std::sin(x) + turnedZ * std::cos(x);
}

// The inverse: v turned back about x by -rotationX, then about y by -rotationY.
void rotateBack(const double v[3], float rotationX, float rotationY, double out[3]) {
    const double y = rotationY * DEGREES_TO_RADIANS, x = rotationX * DEGREES_TO_RADIANS;
    const double untiltedY = v[1] * std::cos(x) + v[2] * std::sin(x);
    const double untiltedZ = -v[1] * std::sin(x) + v[2] * std::cos(x);
    out[0] = v[0] * std::cos(y) - untiltedZ * std::sin(y);
    out[1] = untiltedY;
    out[2] = v[0] * std::sin(y) + untiltedZ * std::cos(y);
}

double length(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

const double EYE[3] = {viewer::EYE_X, viewer::EYE_Y, viewer::EYE_Z};

}  // namespace

bool frameSphere(const BoundingSphere& sphere, float rotationX, float rotationY, double aspect,
                 CameraFraming* framing) {
    if (isEmpty(sphere) || !(aspect > 0.0) || !std::isfinite(rotationX) || !std::isfinite(rotationY))
        return false;
    const double centre[3] = {sphere.centre[0], sphere.centre[1], sphere.centre[2]};
    const double smallest = SMALLEST_RADIUS_IN_STEPS * FLT_EPSILON * length(centre) + SMALLEST_RADIUS;
    const double radius = std::fmax(sphere.radius, smallest);

    // The half angle of the view across the window's shorter side, and the distance at which the
    // sphere's outline covers FRAMED_FILL of it.
    const double halfHeight = std::tan(0.5 * viewer::FIELD_OF_VIEW_DEGREES * DEGREES_TO_RADIANS);
    const double halfShorter = aspect < 1.0 ? halfHeight * aspect : halfHeight;
    const double outlineAngle = std::atan(FRAMED_FILL * halfShorter);
    const double distance = radius / std::sin(outlineAngle);

    // The scene turns about the centre, so the turned centre is where the track and zoom put it: the
    // point at that distance from the eye along its line of sight to the origin.
    const double along = 1.0 - distance / length(EYE);
    const CameraFraming framed = {float(EYE[0] * along),
                                  float(EYE[1] * along),
                                  float(EYE[2] * along),
                                  float(distance / length(EYE)),
                                  {sphere.centre[0], sphere.centre[1], sphere.centre[2]},
                                  float(radius)};
    const bool finite = std::isfinite(framed.panX) && std::isfinite(framed.panY) &&
                        std::isfinite(framed.zoom) && std::isfinite(framed.viewScale) &&
                        std::isfinite(framed.framedRadius);
    // The near and far planes of the start view scaled by it must stay finite and above 0 in floats.
    if (!finite || !(viewer::NEAR_DISTANCE * framed.viewScale > 0.0f) ||
        !std::isfinite(viewer::FAR_DISTANCE * framed.viewScale))
        return false;
    *framing = framed;
    return true;
}

void framedLightPosition(const CameraFraming& framing, float rotationX, float rotationY, float light[3]) {
    // Towards the eye and the view's up, in the turned scene: the eye looks at the origin with up y.
    const double eyeDistance = length(EYE);
    const double towardsEye[3] = {EYE[0] / eyeDistance, EYE[1] / eyeDistance, EYE[2] / eyeDistance};
    double up[3] = {-towardsEye[1] * towardsEye[0], 1.0 - towardsEye[1] * towardsEye[1],
                    -towardsEye[1] * towardsEye[2]};
    const double upLength = length(up);
    for (double& axis : up) axis /= upLength;
    const double radius = framing.framedRadius;
    const double framedDistance = double(framing.viewScale) * eyeDistance;  // from the eye to the centre
    const double along = framedDistance - LIGHT_FROM_EYE * radius;
    double offset[3];
    for (int axis = 0; axis < 3; ++axis)
        offset[axis] = along * towardsEye[axis] + LIGHT_UP * radius * up[axis];
    double inScene[3];
    rotateBack(offset, rotationX, rotationY, inScene);
    for (int axis = 0; axis < 3; ++axis) light[axis] = float(framing.pivot[axis] + inScene[axis]);
}

bool viewPlanesHolding(const viewer::Camera& camera, const BoundingSphere* spheres, int count,
                       float* nearDistance, float* farDistance) {
    const double eyeDistance = length(EYE);
    double nearestFront = HUGE_VAL;
    double farthest = viewer::FAR_DISTANCE * double(camera.viewScale);
    for (int i = 0; i < count; ++i) {
        const BoundingSphere& sphere = spheres[i];
        if (isEmpty(sphere)) continue;
        // The centre as applyCamera places it, and its distance in front of the eye along the line of
        // sight.
        double fromPivot[3], placed[3];
        for (int axis = 0; axis < 3; ++axis)
            fromPivot[axis] = double(sphere.centre[axis]) - (camera.framed ? camera.pivot[axis] : 0.0f);
        rotateAsCamera(fromPivot, camera.rotationX, camera.rotationY, placed);
        placed[0] += camera.panX;
        placed[1] += camera.panY;
        placed[2] += camera.zoom;
        double depth = 0.0;
        for (int axis = 0; axis < 3; ++axis) depth += (EYE[axis] - placed[axis]) * EYE[axis] / eyeDistance;
        if (depth - sphere.radius > 0.0) nearestFront = std::fmin(nearestFront, depth - sphere.radius);
        if (depth + sphere.radius > 0.0)
            farthest = std::fmax(farthest, (1.0 + PLANE_MARGIN) * (depth + sphere.radius));
    }
    // The near plane as close as the start view's, scaled, leaves room to zoom in; but the depth
    // buffer then spreads its steps over far / near. That ratio is kept at the start view's as long as
    // no mesh comes nearer.
    const double mostFarOverNear = double(viewer::FAR_DISTANCE) / viewer::NEAR_DISTANCE;
    const double roomy =
        std::fmax(viewer::NEAR_DISTANCE * double(camera.viewScale), farthest / mostFarOverNear);
    const double nearest = std::fmin(roomy, (1.0 - PLANE_MARGIN) * nearestFront);
    const float nearFloat = float(nearest), farFloat = float(farthest);
    if (!(nearFloat > 0.0f) || !std::isfinite(farFloat) || !(farFloat > nearFloat)) return false;
    *nearDistance = nearFloat;
    *farDistance = farFloat;
    return true;
}
