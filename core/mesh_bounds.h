// The bounding sphere of a mesh's positions, for the viewer's framing key: computed once when a mesh
// is loaded, merged over every loaded mesh when the key is pressed. No GL.
#pragma once

#include <cstdint>

// A sphere in the mesh's own coordinates. A radius below 0 marks an empty sphere: nothing to frame.
struct BoundingSphere {
    float centre[3] = {0.0f, 0.0f, 0.0f};
    float radius = -1.0f;
};

inline bool isEmpty(const BoundingSphere& sphere) { return !(sphere.radius >= 0.0f); }

// The sphere about the centre of the box of the positions (3 floats each), with the distance to the
// farthest of them as its radius. Positions with a coordinate that is not finite are left out, so that
// a damaged file cannot make the camera infinite; empty when no finite position is left, or when the
// finite ones are so far apart that the sphere does not fit in floats. Reads each position twice.
BoundingSphere boundingSphereOf(const float* positions, uint32_t positionCount);

// The smallest sphere that holds both spheres; either may be empty. Empty when the result does not fit
// in floats.
BoundingSphere mergeSpheres(const BoundingSphere& a, const BoundingSphere& b);
