// OBJ texts made by the tests: closed shapes of any size and place, written with positions, texcoords
// and normals at every corner and wound counter-clockwise seen from outside, as every stage draws them.
#pragma once

#include <string>

// An ellipsoid with the half-axes radii (x, y, z) about centre, as slices around y by stacks from
// pole to pole, in triangles.
std::string ellipsoidObj(const double centre[3], const double radii[3], int slices = 24, int stacks = 16);
