// What the fuzz targets share: stopping on a broken promise, the block sizes the address sanitizer's
// allocator knows, and the promises of the records that the readers and the weld hand out.
#pragma once

#include <cstddef>

#include "core/obj_mesh.h"
#include "readers/obj_readers.h"

// Stops the run when condition is false, naming it on standard error: abort() makes libFuzzer keep the
// input as a crash, and the replay of a corpus fail.
#define FUZZ_CHECK(condition) ((condition) ? (void)0 : fuzzCheckFailed(#condition, __FILE__, __LINE__))
[[noreturn]] void fuzzCheckFailed(const char* condition, const char* file, int line);

// Whether the malloc'd block at pointer holds at least (exactly) bytes. Only the address sanitizer's
// allocator can tell; elsewhere both are true.
bool allocatedAtLeast(const void* pointer, size_t bytes);
bool allocatedExactly(const void* pointer, size_t bytes);

// What obj_mesh.h promises of a mesh that a reader filled: an array for every kind it has entries of
// (normals and texcoords null when it has none), room for its triangles (faces and their corners),
// and every index naming an entry of its array, or 0 for a kind the mesh does not have.
void checkTriangleMesh(const TriangleMesh& mesh);
void checkPolygonMesh(const PolygonMesh& mesh);

// What a failed read leaves: a reason, and a mesh that holds nothing.
void checkFailedRead(const TriangleMesh& mesh, const ObjReadReport& report);
void checkFailedRead(const PolygonMesh& mesh, const ObjReadReport& report);
