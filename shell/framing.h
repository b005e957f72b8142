// Where the framing key puts the camera: the zoom and track that bring a bounding sphere into the
// middle of the view at a distance where it fills most of it. Pure arithmetic, no GL.
#pragma once

#include "core/mesh_bounds.h"

// The camera values that frame a sphere.
struct CameraFraming {
    float panX, panY, zoom;
    // The framed distance over the start distance of the eye from the origin. The projection's near and
    // far planes and the track and zoom steps grow by it, so the framed scene behaves as one of the
    // start size at the start distance.
    float viewScale;
};

// How much of the shorter side of the window the framed sphere's outline covers.
constexpr double FRAMED_FILL = 0.8;

// The framing of sphere (scene coordinates) under the scene rotation rotationX, rotationY (degrees,
// as applyCamera turns) in a window of the aspect ratio width / height: the sphere's centre on the line
// of sight, its outline FRAMED_FILL of the window's shorter side. False, with *framing unchanged, when
// the sphere is empty or a value would not be finite.
bool frameSphere(const BoundingSphere& sphere, float rotationX, float rotationY, double aspect,
                 CameraFraming* framing);
