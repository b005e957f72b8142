// Loading an OBJ file into a mesh module's registry: the file read once, both passes over its bytes,
// and what went wrong said on standard error. The one place of the reading that prints: the readers
// and the file read report through their results, and loadObjFile turns those into messages.
#pragma once

#include "core/file_bytes.h"
#include "core/mesh_bounds.h"
#include "core/obj_fill.h"
#include "shell/mesh_interface.h"

// Reads the file at path with pass into mesh. False when nothing was loaded, with one "[ERROR] " line
// that says why: the file cannot be opened (the system's reason), cannot be read, or memory runs out.
// A load that left faces out is true and says so in one "[ERROR] " line, with the count of faces left
// out for each reason. A file with no OBJ line at all (hasObjLine: a picture chosen by mistake, an empty
// file) loads as the empty mesh it reads as, true, and one "[ERROR] " line says it holds no OBJ.
// When report is given it receives how the reading went: the file's counts and the faces left out.
bool loadObjFile(const char* path, TriangleMeshPass pass, TriangleMesh* mesh,
                 ObjReadReport* report = nullptr);
bool loadObjFile(const char* path, PolygonMeshPass pass, PolygonMesh* mesh, ObjReadReport* report = nullptr);

// The load summary of a mesh that a reading stage read: the file's counts from report, and the faces
// stored as what will be drawn ("triangles" or "polygons"); when none was stored, why: the file has
// no faces, the stage needs vt and vn lines, or every face was left out.
LoadSummary summaryOfLoad(const ObjReadReport& report, const TriangleMesh& mesh);
LoadSummary summaryOfLoad(const ObjReadReport& report, const PolygonMesh& mesh);

// Marks summary as drawing nothing, as the stages before example_tokens do with a mesh of positions
// alone (no vt and no vn lines).
void sayPositionsAloneNotDrawn(LoadSummary* summary);

// The steps of loadObjFile that objstat takes too, so that both say the same. readObjFileBytes reads
// the whole file at path: false, with one "[ERROR] " line that says why (the file cannot be opened,
// is a folder or no regular file such as a named pipe or a device, which is refused before it is
// read, cannot be read, or memory runs out), when there are no bytes to read.
bool readObjFileBytes(const char* path, FileBytes* bytes);
// What loadObjFile says once both passes have run over the bytes of path (loaded: their result):
// why nothing was read (and false), or that the file holds no OBJ (objContent: hasObjLine of the bytes,
// asked before the passes changed them) and which faces were left out.
bool reportReading(const char* path, bool loaded, bool objContent, const ObjReadReport& report);

// Says on standard error that no record could be made for path.
void reportNoRecord(const char* path);

inline void freeMesh(TriangleMesh* mesh) { freeTriangleMesh(mesh); }
inline void freeMesh(PolygonMesh* mesh) { freePolygonMesh(mesh); }

// meshLoad of the reading stages: reads path with pass and registers a new record holding the mesh
// in its field `mesh`, the sphere around its positions in its field `bounds` and what was read in its
// field `summary` (both computed here once, as later conversions replace the arrays). Returns its id,
// or 0 (and registers nothing) when nothing was loaded.
template <typename Record, typename Pass>
int loadMeshObject(Registry<Record>& registry, const char* path, Pass pass) {
    decltype(Record::mesh) mesh;
    ObjReadReport report;
    if (!loadObjFile(path, pass, &mesh, &report)) return 0;
    Record* object = meshCreate(registry);
    if (!object) {
        reportNoRecord(path);
        freeMesh(&mesh);
        return 0;
    }
    object->mesh = mesh;
    object->bounds = boundingSphereOf(mesh.positions, mesh.positionCount);
    object->summary = summaryOfLoad(report, mesh);
    return object->id;
}

// meshSummary of the reading stages: the summary that loadMeshObject stored in the record with id.
template <typename Record>
bool findLoadSummary(const Registry<Record>& registry, int id, LoadSummary* summary) {
    const Record* object = meshFind(registry, id);
    if (!object) return false;
    *summary = object->summary;
    return true;
}

// meshSummary of example_polygons and example_fan: as findLoadSummary, but a mesh of positions alone,
// which these stages do not draw, draws nothing.
template <typename Record>
bool findLoadSummaryWithoutPositionsAlone(const Registry<Record>& registry, int id, LoadSummary* summary) {
    const Record* object = meshFind(registry, id);
    if (!object) return false;
    *summary = object->summary;
    if (!object->mesh.normals && !object->mesh.texcoords) sayPositionsAloneNotDrawn(summary);
    return true;
}

// meshBounds of the reading stages: the sphere that loadMeshObject stored in the record with id.
template <typename Record>
bool findMeshBounds(const Registry<Record>& registry, int id, float centre[3], float* radius) {
    const Record* object = meshFind(registry, id);
    if (!object || isEmpty(object->bounds)) return false;
    for (int axis = 0; axis < 3; ++axis) centre[axis] = object->bounds.centre[axis];
    *radius = object->bounds.radius;
    return true;
}
