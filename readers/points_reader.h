// The filling pass of example_points, the first reading stage. Reading is two passes over the file's
// bytes: the counting pass that every reader shares (countObjLines), then this pass, which allocates
// the positions at their count and walks the lines again, storing each position line; every other
// line is passed over.
// Errors come back through the result (false with ObjReadReport::failure); nothing is printed.
#pragma once

#include <cstddef>

#include "core/obj_lines.h"
#include "core/obj_mesh.h"

// Positions only; every other line is skipped.
bool readPointsPass(char* bytes, size_t size, const ObjCounts& counts, TriangleMesh* mesh,
                    ObjReadReport* report);
