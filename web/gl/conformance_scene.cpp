// The conformance scene, in parts side by side: a triangle lit by a positional light, a GL_POLYGON
// compiled into a display list, a quad bump-mapped on two texture units from buffer objects whose
// 32-bit indices lie above 65,535, a textured quad under a texture matrix, lines with one colour per
// pair, points, and a lit quad strip.
#define GL_GLEXT_PROTOTYPES 1
#include "web/gl/conformance_scene.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstring>
#include <vector>

const ConformanceSample CONFORMANCE_SAMPLES[] = {
    {"background", 5, 5},       {"lit-top", 175, 400},     {"lit-middle", 170, 320},
    {"lit-left", 95, 252},      {"lit-right", 255, 254},   {"polygon-centre", 480, 360},
    {"polygon-left", 430, 360}, {"polygon-top", 480, 410}, {"bump-a", 95, 95},
    {"bump-b", 125, 125},       {"bump-c", 155, 95},       {"bump-d", 185, 185},
    {"bump-e", 125, 155},       {"line-red", 380, 100},    {"line-green", 420, 130},
    {"line-blue", 460, 160},    {"point", 560, 60},        {"modulate-a", 306, 306},
    {"modulate-b", 330, 342},   {"modulate-c", 378, 378},  {"strip-a", 540, 200},
    {"strip-b", 600, 200},
};
const int CONFORMANCE_SAMPLE_COUNT = sizeof CONFORMANCE_SAMPLES / sizeof CONFORMANCE_SAMPLES[0];

// Normalised device coordinates of the centre of pixel (x, y) of the window.
static float ndcX(float x) { return (x + 0.5f) / (CONFORMANCE_WIDTH / 2.0f) - 1.0f; }
static float ndcY(float y) { return (y + 0.5f) / (CONFORMANCE_HEIGHT / 2.0f) - 1.0f; }

// A triangle in the upper left, under gluPerspective and gluLookAt, lit by a positional light in
// front of its upper right with ambient, diffuse and specular terms.
static void drawLitTriangle() {
    const GLfloat lightPosition[] = {-2.0f, 2.5f, 2.0f, 1.0f};
    const GLfloat lightAmbient[] = {0.2f, 0.2f, 0.2f, 1.0f};
    const GLfloat lightDiffuse[] = {0.9f, 0.8f, 0.7f, 1.0f};
    const GLfloat lightSpecular[] = {0.6f, 0.6f, 0.6f, 1.0f};
    const GLfloat materialAmbient[] = {0.4f, 0.3f, 0.3f, 1.0f};
    const GLfloat materialDiffuse[] = {0.75f, 0.75f, 0.6f, 1.0f};
    const GLfloat materialSpecular[] = {0.5f, 0.5f, 0.5f, 1.0f};
    const GLfloat shininess[] = {16.0f};
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, double(CONFORMANCE_WIDTH) / CONFORMANCE_HEIGHT, 0.5, 50.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0.0, 1.0, 10.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    glLightfv(GL_LIGHT0, GL_AMBIENT, lightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, lightDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, lightSpecular);
    glMaterialfv(GL_FRONT, GL_AMBIENT, materialAmbient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, materialDiffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, materialSpecular);
    glMaterialfv(GL_FRONT, GL_SHININESS, shininess);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glPushMatrix();
    glTranslatef(-2.4f, 1.3f, 0.0f);
    glRotatef(20.0f, 0.0f, 1.0f, 0.0f);
    glScalef(1.2f, 1.2f, 1.2f);
    glBegin(GL_TRIANGLES);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glVertex3f(-1.5f, -1.0f, 0.0f);
    glNormal3f(0.3f, 0.0f, 0.95f);
    glVertex3f(1.5f, -1.0f, 0.0f);
    glNormal3f(-0.2f, 0.4f, 0.89f);
    glVertex3f(0.0f, 1.5f, 0.0f);
    glEnd();
    glPopMatrix();
    glDisable(GL_LIGHTING);
}

// A pentagon with a colour per corner in the upper right, compiled into a display list and drawn
// from it twice as far right as it was compiled.
static void drawPolygonList() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glBegin(GL_POLYGON);
    glColor3f(1.0f, 0.2f, 0.2f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glColor3f(0.2f, 1.0f, 0.2f);
    glVertex3f(0.3f, 0.0f, 0.0f);
    glColor3f(0.2f, 0.2f, 1.0f);
    glVertex3f(0.4f, 0.35f, 0.0f);
    glColor3f(1.0f, 1.0f, 0.2f);
    glVertex3f(0.15f, 0.6f, 0.0f);
    glColor3f(0.2f, 1.0f, 1.0f);
    glVertex3f(-0.1f, 0.35f, 0.0f);
    glEnd();
    glEndList();
    glTranslatef(0.4f, 0.2f, 0.0f);
    glCallList(list);
    glDeleteLists(list, 1);
    glLoadIdentity();
}

// A texture of size × size texels from a pattern of three bytes per texel.
static GLuint makeTexture(int size, unsigned (*texel)(int x, int y)) {
    std::vector<unsigned char> pixels(size_t(size) * size * 3);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const unsigned rgb = texel(x, y);
            unsigned char* p = &pixels[(size_t(y) * size + x) * 3];
            p[0] = (rgb >> 16) & 255;
            p[1] = (rgb >> 8) & 255;
            p[2] = rgb & 255;
        }
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, size, size, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return texture;
}

// Normals tilted four ways, and a base of soft colours.
static unsigned bumpTexel(int x, int y) {
    static const unsigned normals[4] = {0x8080ff, 0xc080e0, 0x80c0e0, 0x4060d0};
    return normals[(x / 2 + 2 * (y / 2)) % 4];
}
static unsigned baseTexel(int x, int y) { return (x + y) % 2 ? 0xe0c0a0 : 0xa0c0e0; }

static void setUnit(GLenum unit, GLuint texture, GLenum function, GLenum source0, GLenum source1) {
    glActiveTextureARB(unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_TEXTURE_2D);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLfloat(GL_COMBINE_ARB));
    glTexEnvf(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GLfloat(function));
    glTexEnvf(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB, GLfloat(source0));
    glTexEnvf(GL_TEXTURE_ENV, GL_OPERAND0_RGB_ARB, GLfloat(GL_SRC_COLOR));
    glTexEnvf(GL_TEXTURE_ENV, GL_SOURCE1_RGB_ARB, GLfloat(source1));
    glTexEnvf(GL_TEXTURE_ENV, GL_OPERAND1_RGB_ARB, GLfloat(GL_SRC_COLOR));
}

// A quad in the lower left: unit 0 the dot product of the bump texel and the vertex colour, unit 1
// that times the base texel, as the bump-mapped pass draws. Its four vertices are the last of a
// vertex buffer of more than 65,536, so every index needs 32 bits. The calls are those of the pass,
// kept apart from it so that the scene draws the same natively and in the browser.
static void drawBumpQuad() {
    const GLuint bump = makeTexture(8, bumpTexel);
    const GLuint base = makeTexture(4, baseTexel);
    const uint32_t first = 70000, vertexCount = first + 4;
    std::vector<float> positions(size_t(vertexCount) * 3, 0.0f), colors(size_t(vertexCount) * 3, 0.5f),
        texcoords(size_t(vertexCount) * 2, 0.0f);
    const float corners[4][2] = {{80, 80}, {200, 80}, {200, 200}, {80, 200}};
    const float cornerColors[4][3] = {
        {0.5f, 0.5f, 1.0f}, {0.8f, 0.5f, 0.9f}, {0.5f, 0.8f, 0.9f}, {0.3f, 0.3f, 0.9f}};
    for (uint32_t k = 0; k < 4; ++k) {
        positions[3 * (first + k)] = ndcX(corners[k][0]);
        positions[3 * (first + k) + 1] = ndcY(corners[k][1]);
        for (int c = 0; c < 3; ++c) colors[3 * (first + k) + c] = cornerColors[k][c];
        texcoords[2 * (first + k)] = k == 1 || k == 2 ? 1.0f : 0.0f;
        texcoords[2 * (first + k) + 1] = k >= 2 ? 1.0f : 0.0f;
    }
    const GLuint indices[6] = {first, first + 1, first + 2, first, first + 2, first + 3};
    GLuint buffers[3];
    glGenBuffersARB(3, buffers);
    const size_t positionBytes = positions.size() * sizeof(float), colorBytes = colors.size() * sizeof(float);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffers[0]);
    glBufferDataARB(GL_ARRAY_BUFFER_ARB, GLsizeiptrARB(positionBytes + colorBytes), nullptr,
                    GL_STATIC_DRAW_ARB);
    glBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0, GLsizeiptrARB(positionBytes), positions.data());
    glBufferSubDataARB(GL_ARRAY_BUFFER_ARB, GLintptrARB(positionBytes), GLsizeiptrARB(colorBytes),
                       colors.data());
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glEnableClientState(GL_VERTEX_ARRAY);
    glColorPointer(3, GL_FLOAT, 0, reinterpret_cast<const void*>(positionBytes));
    glEnableClientState(GL_COLOR_ARRAY);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffers[1]);
    glBufferDataARB(GL_ARRAY_BUFFER_ARB, GLsizeiptrARB(texcoords.size() * sizeof(float)), texcoords.data(),
                    GL_STATIC_DRAW_ARB);
    for (GLenum unit : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB}) {
        glClientActiveTextureARB(unit);
        glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, buffers[2]);
    // The indices go in through a mapping of the buffer.
    glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, sizeof indices, nullptr, GL_DYNAMIC_DRAW_ARB);
    if (void* mapped = glMapBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GL_WRITE_ONLY_ARB)) {
        memcpy(mapped, indices, sizeof indices);
        glUnmapBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB);
    }
    setUnit(GL_TEXTURE0_ARB, bump, GL_DOT3_RGB_EXT, GL_TEXTURE, GL_PRIMARY_COLOR_ARB);
    setUnit(GL_TEXTURE1_ARB, base, GL_MODULATE, GL_PREVIOUS_ARB, GL_TEXTURE);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    for (GLenum unit : {GL_TEXTURE1_ARB, GL_TEXTURE0_ARB}) {
        glClientActiveTextureARB(unit);
        glActiveTextureARB(unit);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_TEXTURE_2D);
    }
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    glDeleteBuffersARB(3, buffers);
}

// Three horizontal lines in the lower middle, one colour per pair of vertices, on pixel rows; three
// points at pixel centres; and a lit quad strip in the lower right.
static void drawLinesPointsStrip() {
    glBegin(GL_LINES);
    const float rows[3] = {100, 130, 160};
    const float lineColors[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        glColor3f(lineColors[i][0], lineColors[i][1], lineColors[i][2]);
        glVertex3f(ndcX(340), ndcY(rows[i]), 0);
        glVertex3f(ndcX(500), ndcY(rows[i]), 0);
    }
    glEnd();
    glColor3f(1.0f, 1.0f, 0.0f);
    glBegin(GL_POINTS);
    glVertex3f(ndcX(560), ndcY(60), 0);
    glVertex3f(ndcX(570), ndcY(60), 0);
    glEnd();
    // The light again, now under the identity: in front of the strip's right half.
    const GLfloat lightPosition[] = {0.9f, -0.2f, 0.6f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    glEnable(GL_LIGHTING);
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i < 4; ++i) {
        const float x = 520 + 30.0f * i;
        glNormal3f(0.3f * (i - 1.5f), 0.0f, 1.0f);
        glVertex3f(ndcX(x), ndcY(220), 0);
        glVertex3f(ndcX(x), ndcY(180), 0);
    }
    glEnd();
    glDisable(GL_LIGHTING);
}

// A quad of GL_QUADS in the middle, a colour per corner modulated by the base texture on unit 0,
// repeated twice each way by the texture matrix.
static void drawModulatedQuad() {
    const GLuint base = makeTexture(4, baseTexel);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glScalef(2.0f, 2.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, base);
    glEnable(GL_TEXTURE_2D);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLfloat(GL_MODULATE));
    const float corners[4][2] = {{300, 300}, {396, 300}, {396, 396}, {300, 396}};
    const float colors[4][3] = {
        {1.0f, 1.0f, 1.0f}, {1.0f, 0.6f, 0.6f}, {0.6f, 1.0f, 0.6f}, {0.6f, 0.6f, 1.0f}};
    glBegin(GL_QUADS);
    for (int k = 0; k < 4; ++k) {
        glColor3f(colors[k][0], colors[k][1], colors[k][2]);
        glTexCoord2f(k == 1 || k == 2 ? 1.0f : 0.0f, k >= 2 ? 1.0f : 0.0f);
        glVertex3f(ndcX(corners[k][0]), ndcY(corners[k][1]), 0);
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void drawConformanceScene() {
    glViewport(0, 0, CONFORMANCE_WIDTH, CONFORMANCE_HEIGHT);
    glClearColor(0.5f, 0.5f, 0.5f, 0.0f);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawLitTriangle();
    drawPolygonList();
    drawBumpQuad();
    drawModulatedQuad();
    drawLinesPointsStrip();
    glFinish();
}

void printConformanceSamples() {
    for (int i = 0; i < CONFORMANCE_SAMPLE_COUNT; ++i) {
        const ConformanceSample& s = CONFORMANCE_SAMPLES[i];
        unsigned char rgba[4] = {};
        glReadPixels(s.x, s.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        printf("sample %s %d %d %d %d %d\n", s.name, s.x, s.y, rgba[0], rgba[1], rgba[2]);
    }
    printf("GL error 0x%04x\n", glGetError());
    fflush(stdout);
}
