// Mesh module of example_tangents: welded meshes with computed tangent frames, drawn with the frames
// shown as lines.
#pragma once

#include <GL/gl.h>

#include "bump/tangent_frames.h"
#include "core/mesh_bounds.h"
#include "core/obj_mesh.h"
#include "render/buffer_objects.h"
#include "render/weld.h"
#include "shell/mesh_interface.h"

namespace tangents_mesh {

// A mesh as read (RENDER_IMMEDIATE), as a display list, welded with its frames
// (RENDER_VERTEX_ARRAYS), or in buffer objects (RENDER_BUFFER_OBJECTS: the welded texcoords and
// indices are freed once uploaded; positions, normals and the frames stay for the frame lines).
struct MeshObject {
    TriangleMesh mesh;      // as read; empty after every conversion
    BoundingSphere bounds;  // around the positions as read
    LoadSummary summary;    // what the load read and will draw
    WeldedMesh welded;      // from RENDER_VERTEX_ARRAYS on
    TangentFrames frames;   // from RENDER_VERTEX_ARRAYS on; empty if they could not be built
    BufferObjects buffers;  // RENDER_BUFFER_OBJECTS only
    GLuint displayList;     // RENDER_DISPLAY_LIST only
    unsigned char renderMode;
    MeshObject* next;
    int id;
};

extern const MeshModule module;

// The loaded mesh with that id, or null: for tests and tools that look at what a conversion made.
const MeshObject* findMeshObject(int id);

}  // namespace tangents_mesh
