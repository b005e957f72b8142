// Modes 2 and 3 of example_modes: a mesh welded once into shared vertex arrays in client memory, drawn
// with one glDrawElements.
#pragma once

#include "core/obj_mesh.h"
#include "render/weld.h"

// Welds mesh into *welded (weldMesh). mesh and welded are never null, and *welded is empty: a mesh is
// welded once. False, with one "[ERROR] " line on standard error, when it cannot: mesh is then as it
// was and still drawable in immediate mode.
bool weldForVertexArrays(TriangleMesh* mesh, WeldedMesh* welded);

// Draws welded from client-side vertex arrays with one glDrawElements: positions always, normals and
// texcoords when welded has them. welded's positions and indices are set, as a weld leaves them, and
// its indexCount is a multiple of 3. Needs no buffer bound to GL_ARRAY_BUFFER_ARB or
// GL_ELEMENT_ARRAY_BUFFER_ARB. Leaves the vertex, normal and texcoord arrays disabled.
void drawVertexArrays(const WeldedMesh& welded);
