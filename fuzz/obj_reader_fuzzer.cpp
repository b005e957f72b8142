// Fuzz target of one OBJ reader's memory entry point: the filling pass that POLYVISTA_FUZZ_PASS names
// (its place in PASSES). The result must keep the mesh record's promises and be what the plain
// reference reading of the same bytes gives.
#include <cstddef>
#include <cstdint>

#include "fuzz/checks.h"
#include "fuzz/obj_reference.h"
#include "readers/obj_readers.h"

namespace {

// The five filling passes, in the order of the reading stages; a pass has one of the two signatures.
struct Pass {
    TriangleMeshPass triangles;
    PolygonMeshPass polygons;
    ReferencePass reference;
};

const Pass PASSES[] = {
    {readPointsPass, nullptr, REFERENCE_POINTS},     {readTrianglesPass, nullptr, REFERENCE_TRIANGLES},
    {nullptr, readPolygonsPass, REFERENCE_POLYGONS}, {readFanPass, nullptr, REFERENCE_FAN},
    {readTokensPass, nullptr, REFERENCE_TOKENS},
};

const Pass& PASS = PASSES[POLYVISTA_FUZZ_PASS];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    ObjReadReport report;
    if (PASS.triangles) {
        TriangleMesh mesh;
        if (readObjMemory(bytes, size, PASS.triangles, &mesh, &report)) {
            checkTriangleMesh(mesh);
            checkAgainstReference(mesh, report, referenceRead(bytes, size, PASS.reference), PASS.reference);
        } else {
            checkFailedRead(mesh, report);
        }
        freeTriangleMesh(&mesh);
    } else {
        PolygonMesh mesh;
        if (readObjMemory(bytes, size, PASS.polygons, &mesh, &report)) {
            checkPolygonMesh(mesh);
            checkAgainstReference(mesh, report, referenceRead(bytes, size, PASS.reference));
        } else {
            checkFailedRead(mesh, report);
        }
        freePolygonMesh(&mesh);
    }
    return 0;
}
