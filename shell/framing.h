// Where the framing key puts the camera and the light: the zoom, track and turning point that bring a
// bounding sphere into the middle of the view at a distance where it fills most of it, the light above
// and in front of it, and the near and far planes that hold every loaded mesh. Pure arithmetic, no GL.
#pragma once

#include "core/mesh_bounds.h"
#include "shell/viewer.h"

// The camera values that frame a sphere.
struct CameraFraming {
    float panX, panY, zoom;
    // The framed distance over the start distance of the eye from the origin. The track and zoom
    // steps, the light keys' step and the light marker grow by it, so the framed scene behaves as one
    // of the start size at the start distance.
    float viewScale;
    float pivot[3];      // the sphere's centre: the point the scene turns about, kept in the middle
    float framedRadius;  // the radius framed: the sphere's, or the least that floats can place
};

// How much of the shorter side of the window the framed sphere's outline covers.
constexpr double FRAMED_FILL = 0.8;

// The framing of sphere (scene coordinates) under the scene rotation rotationX, rotationY (degrees,
// as applyCamera turns) in a window of the aspect ratio width / height: the scene turns about the
// sphere's centre, which lies on the line of sight, and the sphere's outline covers FRAMED_FILL of
// the window's shorter side. A sphere too small for floats to place so far from the origin (a single
// point) is framed as the least one they can. False, with *framing unchanged, when the sphere is empty
// or a value would not be finite.
bool frameSphere(const BoundingSphere& sphere, float rotationX, float rotationY, double aspect,
                 CameraFraming* framing);

// The light's place for a framing under the rotation it was made for: between the eye and the framed
// sphere, one radius in front of the eye and a little above its line of sight, so that it lights most
// of the side that faces the eye, from above, and its marker shows just above the sphere. Its distance
// from the centre, more than twice the radius, grows with the sphere.
void framedLightPosition(const CameraFraming& framing, float rotationX, float rotationY, float light[3]);

// The near and far distances under camera (with its pivot when framed) that hold every sphere of
// spheres (count of them, empty ones passed over) seen in front of the eye: the far one at least the
// start one scaled by camera.viewScale, the near one the start one scaled, or nearer the far one
// where that keeps their ratio at the start view's, and always in front of the nearest sphere. A
// sphere that reaches behind the eye cannot be held whole and moves only the far plane. False,
// setting nothing, when a distance would not be finite or the near one not above 0.
bool viewPlanesHolding(const viewer::Camera& camera, const BoundingSphere* spheres, int count,
                       float* nearDistance, float* farDistance);
