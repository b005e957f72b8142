// Mode 1 of example_modes, kept by every later stage: the immediate drawing of a mesh compiled once
// into a display list, which the GL replays on every frame.
#pragma once

#include <GL/gl.h>

#include "core/obj_mesh.h"

// Compiles what drawImmediate(id) draws of mesh into a new display list, stored in *displayList, and
// frees mesh's arrays. drawImmediate, mesh and displayList are never null, and *displayList is 0: a
// mesh is compiled once. False, with one "[ERROR] " line on standard error, no list kept and mesh and
// *displayList as they were, when the GL gives no list name or runs out of memory compiling.
bool convertToDisplayList(void (*drawImmediate)(int id), int id, TriangleMesh* mesh, GLuint* displayList);

// Draws a mesh in the two modes that every stage draws alike: in RENDER_IMMEDIATE, mesh as read
// (drawTriangles), in RENDER_DISPLAY_LIST, its displayList, which is then not 0. Returns whether it
// drew; false, drawing nothing, for every other mode. Sets no state.
bool drawAsReadOrFromDisplayList(unsigned char renderMode, const TriangleMesh& mesh, GLuint displayList);
