// Mesh module of example_bumpmap: welded meshes with tangent frames, two textures each, drawn in one
// bump-mapped pass lit by the movable light.
#pragma once

#include <GL/gl.h>

#include "bump/bump_pass.h"
#include "bump/tangent_frames.h"
#include "core/mesh_bounds.h"
#include "core/obj_mesh.h"
#include "render/weld.h"
#include "shell/mesh_interface.h"

namespace bumpmap_mesh {

// A mesh as read (RENDER_IMMEDIATE), as a display list, welded with its frames and light colours
// (RENDER_VERTEX_ARRAYS, drawn without textures), or in buffer objects (RENDER_BUFFER_OBJECTS, drawn
// bump-mapped). Every welded array stays in memory.
struct MeshObject {
    TriangleMesh mesh;      // as read; empty after every conversion
    BoundingSphere bounds;  // around the positions as read
    LoadSummary summary;    // what the load read and will draw
    WeldedMesh welded;      // from RENDER_VERTEX_ARRAYS on
    TangentFrames frames;  // from RENDER_VERTEX_ARRAYS on, with lightColors; empty if they could not be built
    BumpBuffers buffers;   // RENDER_BUFFER_OBJECTS only
    GLuint displayList;    // RENDER_DISPLAY_LIST only
    GLuint bumpTexture;    // 0 while there is none
    GLuint baseTexture;    // 0 while there is none
    bool lightColorsChanged;  // since they were last put into the vertex buffer
    unsigned char renderMode;
    MeshObject* next;
    int id;
};

extern const MeshModule module;

// The loaded mesh with that id, or null: for tests and tools that look at what a conversion made.
const MeshObject* findMeshObject(int id);

}  // namespace bumpmap_mesh
