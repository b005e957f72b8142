// The state of the GL 1.x layer: everything that the fixed-function calls set, held in one plain
// record, with the pure functions that change it and read it (no WebGL here, so that it builds and is
// tested natively). gl_layer_webgl.cpp calls these from the GL entry points and draws with what they
// leave.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <map>
#include <vector>

#include "web/gl/matrix_stack.h"

constexpr int TEXTURE_UNITS = 2;

// One vertex as immediate mode gathers it: the current attributes at its glVertex call. glVertex3f
// gives w = 1 and glTexCoord2f r = 0, q = 1, which the shader's attributes fill in; unit 1 has no
// immediate-mode texture coordinate call, so its coordinate is the same for every vertex.
struct LayerVertex {
    float position[3];
    float normal[3];
    float color[4];
    float texcoord[2];
};

struct LightState {
    bool enabled;
    float ambient[4], diffuse[4], specular[4];
    float positionEye[4];  // transformed by the modelview matrix when it was set, as GL does
};

struct MaterialState {
    float ambient[4], diffuse[4], specular[4], emission[4];
    float shininess;
};

// A texture unit's environment: GL_MODULATE, GL_REPLACE or GL_COMBINE_ARB; with COMBINE the RGB
// function (GL_REPLACE, GL_MODULATE, GL_DOT3_RGB_EXT/ARB) and its two sources (GL_TEXTURE,
// GL_PRIMARY_COLOR_ARB, GL_PREVIOUS_ARB). Operands are GL_SRC_COLOR only; the alpha combiner keeps
// GL's default (texture alpha × previous alpha).
struct TextureEnv {
    GLenum mode;
    GLenum combineRgb;
    GLenum source[2];
};

struct TextureUnit {
    bool texture2D;  // glEnable(GL_TEXTURE_2D) on this unit
    GLuint boundTexture;
    TextureEnv env;
    MatrixStack matrix;
    float currentTexcoord[4];
};

// One client array: glVertexPointer and its siblings, with the buffer bound to GL_ARRAY_BUFFER_ARB
// when it was set (0: pointer is client memory; else pointer is a byte offset into that buffer).
struct ClientArray {
    bool enabled;
    GLint size;
    GLsizei stride;  // 0: tightly packed
    const void* pointer;
    GLuint buffer;
};

struct TextureObject {
    uint32_t handle;  // the WebGL texture (gl_layer_webgl.cpp's), 0 until made
    GLenum format;    // GL_RGB, GL_RGBA or GL_ALPHA of level 0; 0 while it has no image
    GLint minFilter;  // a filter that needs mipmaps makes the texture incomplete: only level 0 exists
};

struct BufferObject {
    uint32_t handle;  // the WebGL buffer, 0 until the first bind gives it its target
    GLenum target;    // GL_ARRAY_BUFFER_ARB or GL_ELEMENT_ARRAY_BUFFER_ARB, 0 until bound
    GLenum usage;
    std::vector<unsigned char> shadow;  // the contents, for glMapBufferARB and glGetBufferSubDataARB
    bool mapped;
};

// A call recorded in a display list.
enum ListOp : uint8_t { LIST_BEGIN, LIST_END, LIST_VERTEX, LIST_NORMAL, LIST_COLOR, LIST_TEXCOORD };
struct ListCommand {
    ListOp op;
    GLenum mode;  // LIST_BEGIN
    float values[4];
};

struct FixedState {
    GLenum error;  // the first error since the last glGetError
    // Matrices.
    GLenum matrixMode;
    MatrixStack modelview, projection;
    // Lighting, one light.
    bool lighting, normalize;
    LightState light0;
    MaterialState material;
    float lightModelAmbient[4];
    // Current attributes.
    float currentNormal[3];
    float currentColor[4];
    // Texturing.
    int activeUnit, clientActiveUnit;
    TextureUnit units[TEXTURE_UNITS];
    std::map<GLuint, TextureObject> textures;
    GLuint nextTexture;
    // Client arrays and buffer objects.
    ClientArray vertexArray, normalArray, colorArray, texcoordArrays[TEXTURE_UNITS];
    GLuint arrayBuffer, elementBuffer;
    std::map<GLuint, BufferObject> buffers;
    GLuint nextBuffer;
    // Immediate mode: inside glBegin/glEnd while begun, with the vertices of this glBegin.
    bool begun;
    GLenum beginMode;
    std::vector<LayerVertex> vertices;
    // Finished primitives not yet drawn: vertices and, as a list of points, lines or triangles
    // (batchMode), the indices into them. They are drawn together when anything but another
    // primitive of the same kind comes, so that one glBegin per polygon costs no draw of its own.
    std::vector<LayerVertex> batchVertices;
    std::vector<uint32_t> batchIndices;
    GLenum batchMode;
    // Display lists: the one being compiled (0: none) and every list made.
    GLuint compilingList;
    bool executeWhileCompiling;
    std::map<GLuint, std::vector<ListCommand>> lists;
    GLuint nextList;
    // What glGetIntegerv(GL_VIEWPORT) answers.
    GLint viewport[4];
};

// GL's initial state, the viewport given.
void resetFixedState(FixedState* state, int width, int height);

// Records error unless an earlier one is still unread; glGetError reads and clears it.
void setError(FixedState* state, GLenum error);
GLenum takeError(FixedState* state);

// A call or value the layer does not cover. Without NDEBUG: prints "[GL layer] <call>: <what>
// 0x<value> is not covered" on standard error and aborts. With NDEBUG: records GL_INVALID_ENUM.
void refuse(FixedState* state, const char* call, const char* what, GLenum value);

// glEnable/glDisable: who acts on a capability.
enum CapabilityRole {
    CAPABILITY_LAYER,    // state of the layer's shaders (lighting, the light, normalize, texturing)
    CAPABILITY_WEBGL,    // passed on to WebGL as it is (depth test, face culling, polygon offset)
    CAPABILITY_REFUSED,  // not covered; refuse() has run
};
CapabilityRole setCapability(FixedState* state, const char* call, GLenum capability, bool on);

// The stack that glMatrixMode chose (the texture stack of the active unit for GL_TEXTURE).
MatrixStack* currentStack(FixedState* state);

// glLightfv on GL_LIGHT0: GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_POSITION (through the current
// modelview matrix). Anything else is refused.
void setLight(FixedState* state, GLenum light, GLenum name, const float* values);
// glMaterialfv with GL_FRONT or GL_FRONT_AND_BACK: GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION,
// GL_SHININESS, GL_AMBIENT_AND_DIFFUSE. GL_BACK alone is stored nowhere: back faces are lit with the
// front material only when two-sided lighting is on, which the layer does not offer.
void setMaterial(FixedState* state, GLenum face, GLenum name, const float* values);
// glTexEnvf on GL_TEXTURE_ENV of the active unit.
void setTexEnv(FixedState* state, GLenum target, GLenum name, float value);

// The client array that glEnableClientState(array) names (texture coordinates: of the client-active
// unit), or null when it is not covered.
ClientArray* clientArray(FixedState* state, GLenum array);

// Immediate mode. beginPrimitive refuses modes that are not GL's ten; addVertex takes the current
// attributes. endPrimitive leaves the gathered vertices in state->vertices for the draw.
void beginPrimitive(FixedState* state, GLenum mode);
void addVertex(FixedState* state, float x, float y, float z);

// The list mode that the primitives of mode become: GL_POINTS, GL_LINES or GL_TRIANGLES.
GLenum listModeOf(GLenum mode);
// Appends to out the indices, from base on, that draw count vertices given in mode as a list of
// listModeOf(mode): strips and loops unrolled, GL_POLYGON and fans fanned from their first vertex,
// quads and quad strips as two triangles each, every triangle wound as GL winds it; the vertices of
// an unfinished primitive are left out. Returns how many it appended.
uint32_t appendPrimitiveIndices(GLenum mode, uint32_t count, uint32_t base, std::vector<uint32_t>* out);
// Whether the primitive just ended (state->beginMode) can join the batch: the batch is empty or of
// the same list mode.
bool batchTakes(const FixedState& state);
// Moves the ended primitive's vertices into the batch, with their indices.
void addToBatch(FixedState* state);
void clearBatch(FixedState* state);

// How WebGL draws count vertices of client arrays given in mode: WebGL's own mode for them and how
// many of them it takes (GL leaves out the vertices of an unfinished primitive). GL_POLYGON is a fan
// of its vertices, a quad strip a triangle strip of an even count; GL_QUADS has no WebGL mode.
struct PrimitivePlan {
    GLenum webglMode;
    uint32_t count;  // vertices drawn; 0 draws nothing
    bool quads;      // GL_QUADS, which WebGL has no mode for
};
PrimitivePlan planPrimitive(GLenum mode, uint32_t count);

// Which shader draws: the state that changes the generated program, packed small. Everything else
// (matrices, colours, the light's values) goes in as uniforms.
struct ShaderKey {
    bool lighting;
    bool normalize;
    bool points;  // drawing GL_POINTS: the shader sets the point size
    // Per unit: whether it textures, its environment and its texture's format.
    bool textured[TEXTURE_UNITS];
    GLenum envMode[TEXTURE_UNITS];
    GLenum combineRgb[TEXTURE_UNITS];
    GLenum source[TEXTURE_UNITS][2];
    GLenum format[TEXTURE_UNITS];
};
ShaderKey shaderKeyFor(const FixedState& state, bool drawingPoints);
// A distinct number for every distinct key, for the program cache.
uint32_t packShaderKey(const ShaderKey& key);

// Whether unit textures: GL_TEXTURE_2D enabled there and its texture complete (an image at level 0,
// a filter that needs no mipmaps). GL treats a unit with an incomplete texture as switched off.
bool unitTextures(const FixedState& state, int unit);

// The names glGen* hands out: count fresh names into names.
void genTextureNames(FixedState* state, GLsizei count, GLuint* names);
void genBufferNames(FixedState* state, GLsizei count, GLuint* names);
// glGenLists: the first of range consecutive fresh names, 0 for range 0 or less.
GLuint genListNames(FixedState* state, GLsizei range);

// The buffer bound to target (GL_ARRAY_BUFFER_ARB or GL_ELEMENT_ARRAY_BUFFER_ARB), null for 0.
BufferObject* boundBuffer(FixedState* state, GLenum target);
