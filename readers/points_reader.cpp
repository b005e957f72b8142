// example_points' filling pass: the positions, and nothing else.
#include "readers/points_reader.h"

#include "core/obj_fill.h"

bool readPointsPass(char* bytes, size_t size, const ObjCounts& counts, TriangleMesh* mesh,
                    ObjReadReport* report) {
    *mesh = TriangleMesh{};
    if (!allocateFloats(&mesh->positions, counts.positionCount, 3)) return failOutOfMemory(mesh, report);
    // Without normal and texcoord arrays the line loop stores the position lines alone, and a face line
    // is passed over.
    VertexArrays v = vertexArrays(counts, mesh->positions, nullptr, nullptr);
    if (!fillLines(bytes, size, &v, [](char*, VertexArrays&) { return true; }))
        return failOutOfMemory(mesh, report);
    mesh->positionCount = v.positionsRead;
    return true;
}
