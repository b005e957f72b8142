// Welding: every distinct combination of position, normal and texcoord that a mesh's corners use is
// stored once, and each corner becomes one index into those welded vertices. The weld's contract (the
// tolerance, the arrays a weld fills, weldCorners, the weld the programs run) is core/weld_contract.h.
#pragma once

#include <cstdint>

#include "core/obj_mesh.h"
#include "core/weld_contract.h"

// The weld as core/weld_contract.h defines it, step by step: every corner compared with every welded
// vertex before it, the first match winning. Its time grows with C × V, far too slow for a large mesh,
// but it is what the result means; weldCorners returns exactly the same. Needs no memory of its own
// and prints nothing.
uint32_t weldCornersByScan(const TriangleMesh& mesh, float* positions, float* normals, float* texcoords,
                           uint32_t* indices);

// A welded mesh: V vertices (normals and texcoords null when the mesh had none) and indexCount
// indices, three per triangle. Every array is malloc'd and owned by the record.
struct WeldedMesh {
    float* positions = nullptr;
    float* normals = nullptr;
    float* texcoords = nullptr;
    uint32_t* indices = nullptr;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
};

// Welds mesh into *welded with weld: the arrays allocated for the worst case of one vertex per corner,
// welded, then shrunk to V entries. On success frees mesh's arrays, leaves mesh empty and returns
// null. On failure prints nothing and returns what went wrong (too many triangles, or no memory) as a
// phrase for a message, and leaves mesh as it was and *welded empty.
const char* weldMesh(TriangleMesh* mesh, WeldedMesh* welded, WeldFunction weld = weldCorners);

// Frees the arrays and sets them to null; the counts stay.
void freeWeldedArrays(WeldedMesh* welded);
