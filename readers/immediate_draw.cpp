// Immediate-mode drawing of the reading stages' meshes.
#include "readers/immediate_draw.h"

#include <GL/gl.h>

#include "shell/gl_check.h"

// Sends meshes to OpenGL one vertex at a time. The triangle and polygon draws pass each corner's
// indices to drawCorner, which looks up only the arrays that the variant names. A variant must
// therefore name no array that the mesh lacks, or a null pointer would be read. Each draw calls
// glCheck once, after its last glEnd.
DrawVariant drawVariant(bool hasNormals, bool hasTexcoords) {
    if (hasNormals && hasTexcoords) return VARIANT_FULL;
    if (hasNormals) return VARIANT_NORMALS;
    if (hasTexcoords) return VARIANT_TEXCOORDS;
    return VARIANT_POSITIONS;
}

// The vertex data that a corner's indices look up.
struct VertexData {
    const float* positions;
    const float* normals;
    const float* texcoords;
};

static inline void drawCorner(const VertexData& data, DrawVariant variant, int position, int normal,
                              int texcoord) {
    if (variant == VARIANT_FULL || variant == VARIANT_TEXCOORDS) {
        // Two floats an entry, so index 5 starts at float 10.
        const float* st = data.texcoords + 2 * size_t(texcoord);
        glTexCoord2f(st[0], st[1]);
    }
    if (variant == VARIANT_FULL || variant == VARIANT_NORMALS) {
        const float* n = data.normals + 3 * size_t(normal);
        glNormal3f(n[0], n[1], n[2]);
    }
    // glVertex3f emits the vertex with the current texcoord and normal, so the position goes last.
    const float* p = data.positions + 3 * size_t(position);
    glVertex3f(p[0], p[1], p[2]);
}

void drawPoints(const TriangleMesh& mesh) {
    glBegin(GL_POINTS);
    for (uint32_t i = 0; i < mesh.positionCount; ++i) {
        const float* p = mesh.positions + 3 * size_t(i);
        glVertex3f(p[0], p[1], p[2]);
    }
    glEnd();
    glCheck("drawPoints");
}

void drawTriangles(const TriangleMesh& mesh, DrawVariant variant) {
    VertexData data{mesh.positions, mesh.normals, mesh.texcoords};
    glBegin(GL_TRIANGLES);
    for (uint32_t i = 0; i < mesh.triangleCount; ++i) {
        const Triangle& t = mesh.triangles[i];
        for (int c = 0; c < 3; ++c) {
            drawCorner(data, variant, t.positionIndex[c], t.normalIndex[c], t.texcoordIndex[c]);
        }
    }
    glEnd();
    glCheck("drawTriangles");
}

void drawPolygons(const PolygonMesh& mesh, DrawVariant variant) {
    VertexData data{mesh.positions, mesh.normals, mesh.texcoords};
    for (uint32_t i = 0; i < mesh.faceCount; ++i) {
        const PolygonFace& face = mesh.faces[i];
        // GL_POLYGON joins all vertices of a batch into one polygon, so each face needs its own.
        glBegin(GL_POLYGON);
        for (uint32_t c = 0; c < face.cornerCount; ++c) {
            // A missing index array gives 0, which drawCorner ignores when variant leaves that
            // attribute out.
            drawCorner(data, variant, face.positionIndex[c], face.normalIndex ? face.normalIndex[c] : 0,
                       face.texcoordIndex ? face.texcoordIndex[c] : 0);
        }
        glEnd();
    }
    glCheck("drawPolygons");
}
