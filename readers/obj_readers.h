// The OBJ readers of the reading stages. Each reads in two passes over the same bytes: a counting pass
// that every reader shares, then the reader's own filling pass into arrays allocated from the counts.
// Everything here is pure: bytes in, a mesh record out, nothing printed and no GL.
#pragma once

#include <cstddef>
#include <cstdint>

#include "readers/obj_mesh.h"

// What the counting pass found: the number of lines of each kind.
struct ObjCounts {
    uint32_t positionCount = 0;
    uint32_t normalCount = 0;
    uint32_t texcoordCount = 0;
    uint32_t faceCount = 0;
};

// How a filling pass went.
struct ObjReadReport {
    uint32_t skippedFaces = 0;      // faces left out: a corner is not a number, or an index names no entry
    const char* failure = nullptr;  // why nothing was read ("out of memory", ...), or null
};

// The counting pass. False, with report->failure set, when a count would pass INT_MAX or memory ran
// out.
bool countObjLines(const char* bytes, size_t size, ObjCounts* counts, ObjReadReport* report);

// Filling passes: each reads the bytes that were counted again and stores at most what counts says.
// A filling pass cuts its lines up where they lie, so it changes the bytes, and bytes[size] must be
// writable. On failure (false, report->failure set) the mesh holds nothing. Faces left out are counted
// in report; the rest of the file is kept.
typedef bool (*TriangleMeshPass)(char* bytes, size_t size, const ObjCounts& counts, TriangleMesh* mesh,
                                 ObjReadReport* report);
typedef bool (*PolygonMeshPass)(char* bytes, size_t size, const ObjCounts& counts, PolygonMesh* mesh,
                                ObjReadReport* report);

// Positions only; every other line is skipped.
bool readPointsPass(char* bytes, size_t size, const ObjCounts& counts, TriangleMesh* mesh,
                    ObjReadReport* report);
// Triangles written as three corners "p/t/n"; the rest of a face line after them is ignored. A face
// needs all nine numbers, and the mesh positions, texcoords and normals.
bool readTrianglesPass(char* bytes, size_t size, const ObjCounts& counts, TriangleMesh* mesh,
                       ObjReadReport* report);
// Polygons of any size, one PolygonFace per face line, corners in the form that the mesh's kinds
// imply (see FaceForm below).
bool readPolygonsPass(char* bytes, size_t size, const ObjCounts& counts, PolygonMesh* mesh,
                      ObjReadReport* report);
// Polygons of any size in the corner form of the mesh's kinds, each made a fan of triangles.
bool readFanPass(char* bytes, size_t size, const ObjCounts& counts, TriangleMesh* mesh,
                 ObjReadReport* report);
// Polygons of any size with every corner form, read by parseFaceToken, each made a fan of triangles.
// The reader of every stage from here on.
bool readTokensPass(char* bytes, size_t size, const ObjCounts& counts, TriangleMesh* mesh,
                    ObjReadReport* report);

// Both passes over bytes that the reader may change (bytes[size] must be writable): the reading of a
// file's bytes, read once.
bool readObjBytes(char* bytes, size_t size, TriangleMeshPass pass, TriangleMesh* mesh, ObjReadReport* report);
bool readObjBytes(char* bytes, size_t size, PolygonMeshPass pass, PolygonMesh* mesh, ObjReadReport* report);

// Both passes over bytes held in memory, which stay as they are: the reading entry point of tests and
// fuzzers. The bytes are copied first; "out of memory" when that fails.
bool readObjMemory(const char* bytes, size_t size, TriangleMeshPass pass, TriangleMesh* mesh,
                   ObjReadReport* report);
bool readObjMemory(const char* bytes, size_t size, PolygonMeshPass pass, PolygonMesh* mesh,
                   ObjReadReport* report);

// The corner form of the polygon and fan readers, fixed for a whole mesh by which kinds it has.
enum FaceForm {
    FORM_FULL,      // "%d/%d/%d": position, texcoord, normal
    FORM_TEXCOORD,  // "%d/%d/": position, texcoord
    FORM_NORMAL,    // "%d//%d": position, normal
    FORM_POSITION,  // "%d": position only
};
FaceForm faceForm(uint32_t normalCount, uint32_t texcoordCount);

// Reads one corner token in form. The outputs that the form names are written when read; returns
// false when any of them could not be read.
bool readCornerInForm(const char* token, FaceForm form, int* position, int* normal, int* texcoord);

// Reads one corner token of any form: "p", "p/t", "p//n", "p/t/n"; with more slashes the normal is
// the text after the last one. Replaces every slash of token by a NUL. A texcoord or normal the token
// leaves out (or leaves empty) is 1, so that it becomes index 0 once the caller subtracts 1. The three
// outputs are always written; one that is given but not a number is 0, which no index resolves to.
// Returns false when the position, or a given texcoord or normal, is not a number.
bool parseFaceToken(char* token, int* position, int* normal, int* texcoord);
