// Mesh module of example_vbo: the welded arrays of meshes with normals and texcoords uploaded into
// buffer objects.
#pragma once

#include <GL/gl.h>

#include "core/mesh_bounds.h"
#include "core/obj_mesh.h"
#include "render/buffer_objects.h"
#include "render/weld.h"
#include "shell/mesh_interface.h"

namespace vbo_mesh {

// A mesh as read (RENDER_IMMEDIATE), as a display list, welded (RENDER_VERTEX_ARRAYS), or in buffer
// objects (RENDER_BUFFER_OBJECTS: the welded arrays are freed once uploaded, their counts stay).
struct MeshObject {
    TriangleMesh mesh;      // as read; empty after every conversion
    BoundingSphere bounds;  // around the positions as read
    LoadSummary summary;    // what the load read and will draw
    WeldedMesh welded;      // RENDER_VERTEX_ARRAYS, and the counts vertexCount and indexCount from then on
    BufferObjects buffers;  // RENDER_BUFFER_OBJECTS only
    GLuint displayList;     // RENDER_DISPLAY_LIST only
    unsigned char renderMode;
    MeshObject* next;
    int id;
};

extern const MeshModule module;

// The loaded mesh with that id, or null: for tests and tools that look at what a conversion made.
const MeshObject* findMeshObject(int id);

}  // namespace vbo_mesh
