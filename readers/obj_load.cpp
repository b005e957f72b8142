// Loading an OBJ file: read once, counted and filled from memory, problems said on standard error.
#include "readers/obj_load.h"

#include <algorithm>
#include <cstdio>

#include "core/file_bytes.h"
#include "core/obj_diagnosis.h"

// What the faces-left-out line says of the faces left out for each reason, after their count.
static const char* const LEFT_OUT_FOR[FACE_FAULTS] = {
    nullptr,  // FACE_KEPT: a face stored, never left out
    "as the file has no vt or no vn lines, and this stage needs both",
    "with fewer than three corners",
    "with a corner that does not fit the file's corner form",
    "with an index that names no vertex",
    "with a corner that is not a number",
    nullptr,  // FACE_BEYOND_COUNT: faces beyond those counted, which no reading meets
};

// One "[ERROR] " line for the faces left out: with one reason, "left out 3 faces with fewer than three
// corners"; with several, each after its count: "left out 5 faces: 2 with ..., 3 with ...".
static void reportLeftOut(const char* path, const ObjReadReport& report) {
    int reasons = 0;
    for (int fault = 0; fault < FACE_FAULTS; ++fault)
        reasons += LEFT_OUT_FOR[fault] && report.skippedFor[fault];
    char list[512] = "";
    size_t used = 0;
    for (int fault = 0; fault < FACE_FAULTS; ++fault) {
        uint32_t count = report.skippedFor[fault];
        if (!LEFT_OUT_FOR[fault] || !count) continue;
        const char* separator = used ? ", " : reasons > 1 ? ": " : " ";
        int written =
            reasons > 1
                ? snprintf(list + used, sizeof list - used, "%s%u %s", separator, count, LEFT_OUT_FOR[fault])
                : snprintf(list + used, sizeof list - used, "%s%s", separator, LEFT_OUT_FOR[fault]);
        if (written > 0) used = std::min(used + size_t(written), sizeof list - 1);
    }
    fprintf(stderr, "[ERROR] %s: left out %u face%s%s\n", path, report.skippedFaces,
            report.skippedFaces == 1 ? "" : "s", list);
}

bool readObjFileBytes(const char* path, FileBytes* bytes) {
    char reason[128];
    FileReadResult result = readFileBytes(path, bytes, reason, sizeof reason);
    if (result == FILE_CANNOT_OPEN) {
        fprintf(stderr, "[ERROR] Cannot open %s: %s\n", path, reason);
        return false;
    }
    if (result == FILE_READ_FAILED) {
        fprintf(stderr, "[ERROR] Cannot read %s: %s\n", path, reason);
        return false;
    }
    return true;
}

bool reportReading(const char* path, bool loaded, bool objContent, const ObjReadReport& report) {
    if (!loaded) {
        fprintf(stderr, "[ERROR] Cannot read %s: %s\n", path, report.failure);
        return false;
    }
    if (!objContent) {
        fprintf(stderr, "[ERROR] %s: no OBJ content (no vertex, face, comment or other OBJ line)\n", path);
    }
    if (report.skippedFaces) reportLeftOut(path, report);
    return true;
}

template <typename Pass, typename Mesh>
static bool loadFile(const char* path, Pass pass, Mesh* mesh, ObjReadReport* reportOut) {
    *mesh = Mesh{};
    FileBytes bytes;
    if (!readObjFileBytes(path, &bytes)) return false;
    // An OBJ file says so in its first lines, so this look stops at once; only a file that is no OBJ
    // (a picture, an empty file) is walked through, where its bytes lie.
    bool objContent = hasObjLine(bytes.data, bytes.size);
    ObjReadReport report;
    bool loaded = readObjBytes(bytes.data, bytes.size, pass, mesh, &report);
    if (loaded && fileBytesShortened(bytes)) {
        freeMesh(mesh);
        loaded = false;
        report.failure = FILE_SHORTENED;
    }
    freeFileBytes(&bytes);
    if (!reportReading(path, loaded, objContent, report)) return false;
    if (reportOut) *reportOut = report;
    return true;
}

bool loadObjFile(const char* path, TriangleMeshPass pass, TriangleMesh* mesh, ObjReadReport* report) {
    return loadFile(path, pass, mesh, report);
}

bool loadObjFile(const char* path, PolygonMeshPass pass, PolygonMesh* mesh, ObjReadReport* report) {
    return loadFile(path, pass, mesh, report);
}

static LoadSummary summaryOfFaces(const ObjReadReport& report, uint32_t stored, const char* unit) {
    LoadSummary summary;
    summary.fileRead = true;
    summary.positionCount = report.counts.positionCount;
    summary.texcoordCount = report.counts.texcoordCount;
    summary.normalCount = report.counts.normalCount;
    summary.faceCount = report.counts.faceCount;
    summary.drawnCount = stored;
    summary.drawnUnit = unit;
    if (stored) return summary;
    if (!report.counts.faceCount)
        summary.nothingDrawnBecause = "no faces";
    else if (report.skippedFor[FACE_NEEDS_TEXCOORDS_AND_NORMALS] == report.counts.faceCount)
        summary.nothingDrawnBecause = "this stage needs vt and vn lines";
    else
        summary.nothingDrawnBecause = "every face was left out";
    return summary;
}

LoadSummary summaryOfLoad(const ObjReadReport& report, const TriangleMesh& mesh) {
    return summaryOfFaces(report, mesh.triangleCount, "triangles");
}

LoadSummary summaryOfLoad(const ObjReadReport& report, const PolygonMesh& mesh) {
    return summaryOfFaces(report, mesh.faceCount, "polygons");
}

void sayPositionsAloneNotDrawn(LoadSummary* summary) {
    if (!summary->drawnCount) return;  // the reason already given stays
    summary->drawnCount = 0;
    summary->nothingDrawnBecause = "positions alone (no vt, no vn) are drawn from example_tokens on";
}

void reportNoRecord(const char* path) { fprintf(stderr, "[ERROR] Cannot read %s: out of memory\n", path); }
