// The records a reader fills: flat arrays of vertex data plus counts, and the faces as triangles or
// as polygons.
#pragma once

#include <cstddef>
#include <cstdint>

// The indices of one triangle, zero-based, one entry per corner in the order of the face line.
// Plain data: arrays of it are allocated, copied and cleared as raw memory.
struct Triangle {
    int positionIndex[3];
    int normalIndex[3];
    int texcoordIndex[3];
};

// A mesh as its reader stores it. positions hold 3 floats (x, y, z) an entry, normals 3, texcoords 2
// (s, t). Every array is malloc'd and owned by the mesh; normals and texcoords are null when their
// count is 0. Every index of every stored triangle names an entry of its array, except the normal
// (texcoord) index when the mesh has no normals (texcoords): then it is 0 and never looked at.
struct TriangleMesh {
    float* positions = nullptr;
    float* normals = nullptr;
    float* texcoords = nullptr;
    Triangle* triangles = nullptr;
    uint32_t positionCount = 0;
    uint32_t normalCount = 0;
    uint32_t texcoordCount = 0;
    uint32_t triangleCount = 0;
    uint32_t triangleCapacity = 0;  // entries allocated in triangles
};

// Appends n (at least 1) zeroed triangles to mesh->triangles, leaving the others unchanged, and
// returns the old triangleCount, which is the index of the first one added. The array grows
// geometrically, so that appending a triangle at a time costs amortised constant time; it may move.
// Returns -1, and changes nothing, when memory runs out or the count would pass INT_MAX.
int growTriangles(TriangleMesh* mesh, int n);

// Gives back the room growTriangles left beyond triangleCount.
void shrinkTriangles(TriangleMesh* mesh);

void freeTriangleMesh(TriangleMesh* mesh);

// One polygon of the polygon reader. The index arrays hold capacity entries each (the number of corner
// tokens of its face line); normalIndex and texcoordIndex are null when the mesh has no normals
// (texcoords). Corners 0 .. cornerCount - 1 are filled. The three arrays are one malloc'd block,
// which positionIndex starts: freeing positionIndex frees them all.
struct PolygonFace {
    int* positionIndex = nullptr;
    int* normalIndex = nullptr;
    int* texcoordIndex = nullptr;
    uint32_t cornerCount = 0;
};

// A mesh of polygons: vertex data as in TriangleMesh, one face per valid face line.
struct PolygonMesh {
    float* positions = nullptr;
    float* normals = nullptr;
    float* texcoords = nullptr;
    PolygonFace* faces = nullptr;
    uint32_t positionCount = 0;
    uint32_t normalCount = 0;
    uint32_t texcoordCount = 0;
    uint32_t faceCount = 0;
};

void freePolygonMesh(PolygonMesh* mesh);
