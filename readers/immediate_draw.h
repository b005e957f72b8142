// Immediate-mode drawing of the reading stages' meshes, one variant per set of vertex attributes.
#pragma once

#include "core/obj_mesh.h"

// Which attributes each corner issues: texcoord, normal and position, or a part of them.
enum DrawVariant { VARIANT_FULL, VARIANT_NORMALS, VARIANT_TEXCOORDS, VARIANT_POSITIONS };

// The variant for a mesh that has normals and texcoords, or not.
DrawVariant drawVariant(bool hasNormals, bool hasTexcoords);

// Every position as one point, in one GL_POINTS batch. Sets no state.
void drawPoints(const TriangleMesh& mesh);

// Every triangle in one GL_TRIANGLES batch (also when there are none), each corner issuing the
// attributes of variant: glTexCoord2f, glNormal3f, glVertex3f. Sets no state.
void drawTriangles(const TriangleMesh& mesh, DrawVariant variant);

// drawTriangles with the variant that the mesh's own attributes give. Sets no state.
inline void drawTriangles(const TriangleMesh& mesh) {
    drawTriangles(mesh, drawVariant(mesh.normals != nullptr, mesh.texcoords != nullptr));
}

// Every face as one GL_POLYGON batch of its corners. Sets no state.
void drawPolygons(const PolygonMesh& mesh, DrawVariant variant);
