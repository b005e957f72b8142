// The framing key's arithmetic, in double precision: the rotation of applyCamera applied to the
// sphere's centre, the distance at which the sphere fills the view, and the track that puts it there.
#include "shell/framing.h"

#include <cmath>

#include "shell/viewer.h"

namespace {

constexpr double DEGREES_TO_RADIANS = 3.14159265358979323846 / 180.0;

// The smallest radius framed, as a fraction of the centre's distance from the origin (plus one): a
// single point, or a mesh too small for float track values to place, is framed as this.
constexpr double SMALLEST_RADIUS = 1e-3;

// point turned as applyCamera turns the scene: about y by rotationY, then about x by rotationX.
void rotateAsCamera(const float point[3], float rotationX, float rotationY, double out[3]) {
    const double y = rotationY * DEGREES_TO_RADIANS, x = rotationX * DEGREES_TO_RADIANS;
    const double turnedX = point[0] * std::cos(y) + point[2] * std::sin(y);
    const double turnedZ = -point[0] * std::sin(y) + point[2] * std::cos(y);
    out[0] = turnedX;
    out[1] = point[1] * std::cos(x) - turnedZ * std::sin(x);
    out[2] = point[1] * std::sin(x) + turnedZ * std::cos(x);
}

}  // namespace

bool frameSphere(const BoundingSphere& sphere, float rotationX, float rotationY, double aspect,
                 CameraFraming* framing) {
    if (isEmpty(sphere) || !(aspect > 0.0)) return false;
    double centre[3];
    rotateAsCamera(sphere.centre, rotationX, rotationY, centre);
    const double centreDistance =
        std::sqrt(centre[0] * centre[0] + centre[1] * centre[1] + centre[2] * centre[2]);
    const double radius = std::fmax(sphere.radius, SMALLEST_RADIUS * (centreDistance + 1.0));

    // The half angle of the view across the window's shorter side, and the distance at which the
    // sphere's outline covers FRAMED_FILL of it.
    const double halfHeight = std::tan(0.5 * viewer::FIELD_OF_VIEW_DEGREES * DEGREES_TO_RADIANS);
    const double halfShorter = aspect < 1.0 ? halfHeight * aspect : halfHeight;
    const double outlineAngle = std::atan(FRAMED_FILL * halfShorter);
    const double distance = radius / std::sin(outlineAngle);

    // The eye looks at the origin; the point at that distance along its line of sight is where the
    // sphere's turned centre must go. The track and zoom are the move from one to the other.
    const double eye[3] = {viewer::EYE_X, viewer::EYE_Y, viewer::EYE_Z};
    const double eyeDistance = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]);
    const double along = 1.0 - distance / eyeDistance;
    const CameraFraming framed = {float(eye[0] * along - centre[0]), float(eye[1] * along - centre[1]),
                                  float(eye[2] * along - centre[2]), float(distance / eyeDistance)};
    const bool finite = std::isfinite(framed.panX) && std::isfinite(framed.panY) &&
                        std::isfinite(framed.zoom) && std::isfinite(framed.viewScale);
    // The near plane (NEAR_DISTANCE times the scale) must stay above 0 in floats.
    if (!finite || !(viewer::NEAR_DISTANCE * framed.viewScale > 0.0f) ||
        !std::isfinite(viewer::FAR_DISTANCE * framed.viewScale))
        return false;
    *framing = framed;
    return true;
}
