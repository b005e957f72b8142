// The peer readers of read_bench, each one present only when the build found its sources.
#include "peer_readers.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#ifdef READ_BENCH_FAST_OBJ
#include <fast_obj.h>
#endif
#ifdef READ_BENCH_RAPIDOBJ
#include <rapidobj.hpp>
#endif

// Each peer's load is boiled down to a PeerMesh, so that libraries with different layouts can be
// compared: array lengths become counts, every face goes through addFannedFace, and the
// coordinates are added up here as magnitudes, so that opposite signs do not cancel out. The build
// macros choose between the real load and notBuilt, and the matching have function tells a caller
// beforehand which one it will get.
[[maybe_unused]] static double sumMagnitudes(const float* values, uint64_t count) {
    double sum = 0;
    for (uint64_t i = 0; i < count; ++i) sum += fabs(double(values[i]));
    return sum;
}

void addFannedFace(unsigned n, MeshCounts* counts) {
    if (n < 3) return;
    // A quad adds 2 triangles and 6 corners. The early return matters because n is unsigned: n - 2
    // would wrap round for 0 or 1.
    counts->triangles += n - 2;
    counts->corners += 3 * uint64_t(n - 2);
}

// The load of a peer that the build left out.
[[maybe_unused]] static bool notBuilt(const char*, char* failure, size_t failureSize) {
    snprintf(failure, failureSize, "%s", PEER_ABSENT);
    return false;
}

bool haveFastObj() {
#ifdef READ_BENCH_FAST_OBJ
    return true;
#else
    return false;
#endif
}

bool haveRapidobj() {
#ifdef READ_BENCH_RAPIDOBJ
    return true;
#else
    return false;
#endif
}

bool readWithFastObj(const char* path, PeerMesh* mesh, char* failure, size_t failureSize) {
    *mesh = PeerMesh{};
#ifdef READ_BENCH_FAST_OBJ
    fastObjMesh* read = fast_obj_read(path);
    if (!read) {
        snprintf(failure, failureSize, "fast_obj_read gave nothing");
        return false;
    }
    // fast_obj puts a zero entry before the first entry of each kind: index 0 means "not given".
    mesh->counts.positions = read->position_count - 1;
    mesh->counts.texcoords = read->texcoord_count - 1;
    mesh->counts.normals = read->normal_count - 1;
    for (unsigned f = 0; f < read->face_count; ++f) addFannedFace(read->face_vertices[f], &mesh->counts);
    // Starts 3 floats in, past the zero entry that the counts above leave out too.
    mesh->positionSum = sumMagnitudes(read->positions + 3, 3 * uint64_t(mesh->counts.positions));
    // The sum has to be taken before this, since the positions belong to read.
    fast_obj_destroy(read);
    return true;
#else
    return notBuilt(path, failure, failureSize);
#endif
}

bool readWithRapidobj(const char* path, PeerMesh* mesh, char* failure, size_t failureSize) {
    *mesh = PeerMesh{};
#ifdef READ_BENCH_RAPIDOBJ
    rapidobj::Result result = rapidobj::ParseFile(path);
    if (result.error) {
        snprintf(failure, failureSize, "%s", result.error.code.message().c_str());
        return false;
    }
    const rapidobj::Attributes& attributes = result.attributes;
    // The attributes are flat float arrays, so the lengths are divided by 3, or by 2 for
    // texcoords: 3000 position floats are 1000 positions.
    mesh->counts.positions = attributes.positions.size() / 3;
    mesh->counts.texcoords = attributes.texcoords.size() / 2;
    mesh->counts.normals = attributes.normals.size() / 3;
    for (const rapidobj::Shape& shape : result.shapes) {
        // Faces are spread over the shapes, while the attributes are shared by all of them, so
        // only the faces are added up shape by shape.
        for (uint8_t n : shape.mesh.num_face_vertices) addFannedFace(n, &mesh->counts);
    }
    mesh->positionSum = sumMagnitudes(attributes.positions.data(), attributes.positions.size());
    return true;
#else
    return notBuilt(path, failure, failureSize);
#endif
}
