// The peer OBJ readers that read_bench sets beside ours: fast_obj and rapidobj, built from the peers'
// folder beside the project when it is there. Each load is reduced to what the benchmark compares.
#pragma once

#include <cstddef>

#include "generated_meshes.h"

// What a peer's load found: the counts after fanning every face (a face of n corners gives n - 2
// triangles, as our reader fans it) and the sum of the magnitudes of every position coordinate.
struct PeerMesh {
    MeshCounts counts;
    double positionSum = 0;
};

// Adds to counts the triangles and corners of a face of n corners made a fan (none below 3 corners).
void addFannedFace(unsigned n, MeshCounts* counts);

// Whether the benchmark was built with fast_obj (rapidobj), and the reason given when it was not.
bool haveFastObj();
bool haveRapidobj();
const char* const PEER_ABSENT = "not built: the peers' folder (../shared/peers) was absent at configure time";

// fast_obj_read of the file at path: one thread, the file streamed in chunks. False, with failure
// (failureSize bytes) set, when it could not read the file or was not built.
bool readWithFastObj(const char* path, PeerMesh* mesh, char* failure, size_t failureSize);

// rapidobj::ParseFile of the file at path, on as many threads as the machine has processors (whatever
// the process's affinity allows them to run on). The faces are counted, not triangulated: rapidobj's
// Triangulate needs usemtl lines, which the generated files do not have.
bool readWithRapidobj(const char* path, PeerMesh* mesh, char* failure, size_t failureSize);
