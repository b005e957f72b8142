// Mesh module of example_modes: display lists and welded vertex arrays for the face-token reader's
// meshes.
#pragma once

#include <GL/gl.h>

#include "core/mesh_bounds.h"
#include "core/obj_mesh.h"
#include "render/weld.h"
#include "shell/mesh_interface.h"

namespace modes_mesh {

// A mesh as read (RENDER_IMMEDIATE), as a display list, or welded (RENDER_VERTEX_ARRAYS). Each
// conversion frees the arrays it replaces.
struct MeshObject {
    TriangleMesh mesh;      // as read; empty after either conversion
    BoundingSphere bounds;  // around the positions as read
    LoadSummary summary;    // what the load read and will draw
    WeldedMesh welded;      // RENDER_VERTEX_ARRAYS only
    GLuint displayList;     // RENDER_DISPLAY_LIST only
    unsigned char renderMode;
    MeshObject* next;
    int id;
};

extern const MeshModule module;

// The loaded mesh with that id, or null: for tests and tools that look at what a conversion made.
const MeshObject* findMeshObject(int id);

}  // namespace modes_mesh
