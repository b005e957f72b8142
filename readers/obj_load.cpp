// Loading an OBJ file: read once, counted and filled from memory, problems said on standard error.
#include "readers/obj_load.h"

#include <cstdio>

#include "core/file_bytes.h"

template <typename Pass, typename Mesh>
static bool loadFile(const char* path, Pass pass, Mesh* mesh) {
    *mesh = Mesh{};
    FileBytes bytes;
    char reason[128];
    FileReadResult result = readFileBytes(path, &bytes, reason, sizeof reason);
    if (result == FILE_CANNOT_OPEN) return false;
    if (result == FILE_READ_FAILED) {
        fprintf(stderr, "[ERROR] Cannot read %s: %s\n", path, reason);
        return false;
    }
    ObjReadReport report;
    bool loaded = readObjBytes(bytes.data, bytes.size, pass, mesh, &report);
    freeFileBytes(&bytes);
    if (!loaded) {
        fprintf(stderr, "[ERROR] Cannot read %s: %s\n", path, report.failure);
        return false;
    }
    if (report.skippedFaces) {
        fprintf(stderr,
                "[ERROR] %s: left out %u face%s with a corner that is not a number or names no vertex\n",
                path, report.skippedFaces, report.skippedFaces == 1 ? "" : "s");
    }
    return true;
}

bool loadObjFile(const char* path, TriangleMeshPass pass, TriangleMesh* mesh) {
    return loadFile(path, pass, mesh);
}

bool loadObjFile(const char* path, PolygonMeshPass pass, PolygonMesh* mesh) {
    return loadFile(path, pass, mesh);
}

void reportNoRecord(const char* path) { fprintf(stderr, "[ERROR] Cannot read %s: out of memory\n", path); }
