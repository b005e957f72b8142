// The GL 1.x entry points of the layer: each changes the state of fixed_state.h, and the draws,
// clears and uploads go to WebGL. This is the one file that calls WebGL.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <emscripten/html5.h>

#include <cassert>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "web/gl/fixed_state.h"
#include "web/gl/gl_layer.h"
#include "web/gl/matrix_stack.h"
#include "web/gl/shader_text.h"
#include "web/gl/webgl_calls.h"

namespace {

// A linked program of one shader key, with the places of its uniforms (-1 where it has none).
struct Program {
    GLuint name;
    GLint modelview, projection, normalMatrix, textureMatrix[TEXTURE_UNITS];
    GLint lightPosition, sceneColor, ambientProduct, diffuseProduct, specularProduct, shininess, lightOn;
};

// The one copy of the GL 1.x state, shared by all functions here. It describes a single context,
// so webGlLayerInit has to run before the others and again for a new context.
FixedState state;
// Programs by packed shader key, filled by programFor the first time a draw needs a key.
// References into the map stay valid while it grows, so useProgram may hold one; the clear in
// webGlLayerInit ends them.
std::unordered_map<uint32_t, Program> programs;
// WebGL buffers that the layer refills for every draw from client memory or immediate mode.
GLuint streamVertices = 0, streamIndices = 0;
// The packed copy that setClientArrays builds for one draw. It lives outside the function so that
// its memory is reused from draw to draw.
std::vector<unsigned char> streamBytes;
std::vector<uint32_t> streamIndexList;

// --- Programs -----------------------------------------------------------------------------------

GLuint compileShader(GLenum type, const std::string& text) {
    // The text is generated from the state and not written by the caller, so a compile error
    // cannot be answered with a GL error. It prints the log with the whole source and stops the
    // program.
    const GLuint shader = emscripten_glCreateShader(type);
    const GLchar* source = text.c_str();
    emscripten_glShaderSource(shader, 1, &source, nullptr);
    emscripten_glCompileShader(shader);
    GLint compiled = 0;
    emscripten_glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        char log[2048] = "";
        emscripten_glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        fprintf(stderr, "[GL layer] a generated shader does not compile: %s\n%s", log, source);
        abort();
    }
    return shader;
}

// Finds the program of the key or builds it: two shaders, attribute places, link, uniform places,
// samplers. The cost of compiling and linking falls on the first draw with a new combination of
// state; later draws pay for one map lookup.
const Program& programFor(const ShaderKey& key) {
    const uint32_t packed = packShaderKey(key);
    const auto found = programs.find(packed);
    if (found != programs.end()) return found->second;
    Program p;
    p.name = emscripten_glCreateProgram();
    emscripten_glAttachShader(p.name, compileShader(GL_VERTEX_SHADER, vertexShaderText(key)));
    emscripten_glAttachShader(p.name, compileShader(GL_FRAGMENT_SHADER, fragmentShaderText(key)));
    // The places have to be given before the link, because the link is what fixes them. Giving
    // each program the same five lets setAttribute work by location alone, without asking which
    // program is in use.
    for (GLuint location = 0; location < 5; ++location)
        emscripten_glBindAttribLocation(p.name, location, ATTRIBUTE_NAMES[location]);
    emscripten_glLinkProgram(p.name);
    GLint linked = 0;
    emscripten_glGetProgramiv(p.name, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[2048] = "";
        emscripten_glGetProgramInfoLog(p.name, sizeof log, nullptr, log);
        fprintf(stderr, "[GL layer] a generated program does not link: %s\n", log);
        abort();
    }
    // A name that this key's shaders do not declare, or that the linker dropped, gives -1. GL
    // ignores a value set at location -1, so useProgram can set uniforms without first checking
    // that they exist.
    p.modelview = emscripten_glGetUniformLocation(p.name, "uModelview");
    p.projection = emscripten_glGetUniformLocation(p.name, "uProjection");
    p.normalMatrix = emscripten_glGetUniformLocation(p.name, "uNormalMatrix");
    p.textureMatrix[0] = emscripten_glGetUniformLocation(p.name, "uTextureMatrix0");
    p.textureMatrix[1] = emscripten_glGetUniformLocation(p.name, "uTextureMatrix1");
    p.lightPosition = emscripten_glGetUniformLocation(p.name, "uLightPosition");
    p.sceneColor = emscripten_glGetUniformLocation(p.name, "uSceneColor");
    p.ambientProduct = emscripten_glGetUniformLocation(p.name, "uAmbientProduct");
    p.diffuseProduct = emscripten_glGetUniformLocation(p.name, "uDiffuseProduct");
    p.specularProduct = emscripten_glGetUniformLocation(p.name, "uSpecularProduct");
    p.shininess = emscripten_glGetUniformLocation(p.name, "uShininess");
    p.lightOn = emscripten_glGetUniformLocation(p.name, "uLightOn");
    // A sampler uniform can only be set while its program is in use. The value is kept in the
    // program, so this once is enough: uTexture0 reads texture unit 0 and uTexture1 unit 1 in each
    // later draw.
    emscripten_glUseProgram(p.name);
    emscripten_glUniform1i(emscripten_glGetUniformLocation(p.name, "uTexture0"), 0);
    emscripten_glUniform1i(emscripten_glGetUniformLocation(p.name, "uTexture1"), 1);
    return programs.emplace(packed, p).first->second;
}

// Multiplies four components one by one, such as a light colour by a material colour. With 0.5 and
// 0.8 in a component the result is 0.4.
void product(const float* a, const float* b, float* out) {
    for (int i = 0; i < 4; ++i) out[i] = a[i] * b[i];
}

// Chooses the program for the current state and gives it the state's values.
void useProgram(bool points) {
    // The key is worked out afresh for each draw, so no setter has to mark the program as out of
    // date. That points are drawn is passed in, because the primitive mode belongs to the draw and
    // not to the state.
    const ShaderKey key = shaderKeyFor(state, points);
    const Program& p = programFor(key);
    emscripten_glUseProgram(p.name);
    const Mat4& modelview = topMatrix(state.modelview);
    // The matrices are sent for each draw, since they change often and each program keeps its own
    // uniform values: those set while another program was in use do not carry over. GL_FALSE is
    // required, as WebGL 1 does not transpose.
    emscripten_glUniformMatrix4fv(p.modelview, 1, GL_FALSE, modelview.m);
    emscripten_glUniformMatrix4fv(p.projection, 1, GL_FALSE, topMatrix(state.projection).m);
    for (int unit = 0; unit < TEXTURE_UNITS; ++unit)
        emscripten_glUniformMatrix4fv(p.textureMatrix[unit], 1, GL_FALSE,
                                      topMatrix(state.units[unit].matrix).m);
    // What follows feeds lighting alone. Leaving here saves unlit draws the normal matrix and the
    // colour products.
    if (!key.lighting) return;
    float normals[9];
    normalMatrix(modelview, normals);
    emscripten_glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, normals);
    const MaterialState& m = state.material;
    const LightState& l = state.light0;
    float scene[4], ambient[4], diffuse[4], specular[4];
    // The part of the lit colour that does not depend on the light: global ambient times material
    // ambient, plus emission. With 0.2, 0.5 and an emission of 0.1 a component becomes 0.2 * 0.5 +
    // 0.1 = 0.2.
    product(state.lightModelAmbient, m.ambient, scene);
    for (int i = 0; i < 3; ++i) scene[i] += m.emission[i];
    // Alpha is not a sum of the products: in GL's lighting the alpha of a lit vertex is that of
    // the diffuse material. This replaces the alpha that product wrote, which is why the loop
    // above stops at 3.
    scene[3] = m.diffuse[3];
    product(l.ambient, m.ambient, ambient);
    product(l.diffuse, m.diffuse, diffuse);
    product(l.specular, m.specular, specular);
    // The position is passed as the state holds it, with no matrix applied here. A change of the
    // modelview matrix between glLightfv and the draw therefore leaves this value as it was.
    emscripten_glUniform4fv(p.lightPosition, 1, l.positionEye);
    emscripten_glUniform4fv(p.sceneColor, 1, scene);
    emscripten_glUniform4fv(p.ambientProduct, 1, ambient);
    emscripten_glUniform4fv(p.diffuseProduct, 1, diffuse);
    emscripten_glUniform4fv(p.specularProduct, 1, specular);
    emscripten_glUniform1f(p.shininess, m.shininess);
    // A light that is off is told to the shader by a number, not by another program, as this value
    // is set after the key has been chosen.
    emscripten_glUniform1f(p.lightOn, l.enabled ? 1.0f : 0.0f);
}

// --- Attributes ---------------------------------------------------------------------------------

// Where one attribute comes from in a draw: an array in a WebGL buffer at a byte offset, or the
// constant value.
struct AttributeSource {
    // When false, size, stride, buffer and offset are not read and constant has to point to the
    // value. When true, constant is not read and may be null.
    bool array;
    GLuint buffer;
    GLint size;
    GLsizei stride;
    size_t offset;
    const float* constant;
};

// Sets one attribute for the next draw. An array source leaves its buffer bound to
// GL_ARRAY_BUFFER, so after a draw WebGL's binding may differ from state.arrayBuffer; the buffer
// functions below bind again before they upload.
void setAttribute(GLuint location, const AttributeSource& source) {
    if (!source.array) {
        // Enabled arrays stay enabled from one draw to the next. Without this the attribute would
        // go on reading the buffer of an earlier draw and ignore the constant.
        emscripten_glDisableVertexAttribArray(location);
        float value[4] = {0, 0, 0, 1};
        // A normal is three floats, so four would read past its end; its w stays 1 from the line
        // above. The other constants give all four components.
        memcpy(value, source.constant, sizeof(float) * (location == ATTRIBUTE_NORMAL ? 3 : 4));
        emscripten_glVertexAttrib4fv(location, value);
        return;
    }
    // glVertexAttribPointer takes the buffer bound at the moment of the call, so the bind has to
    // come first. The offset then travels as a pointer, as GL's signature wants it.
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, source.buffer);
    emscripten_glVertexAttribPointer(location, source.size, GL_FLOAT, GL_FALSE, source.stride,
                                     reinterpret_cast<const void*>(source.offset));
    emscripten_glEnableVertexAttribArray(location);
}

// The client arrays of the state as sources for vertices 0 … vertexCount − 1: arrays in buffer
// objects are used where they are, arrays in client memory are copied into the stream buffer.
void setClientArrays(uint32_t vertexCount) {
    // The order is that of the attribute locations 0 to 4: position, normal, colour, and the
    // texture coordinates of the two units. The last loop uses the index as the location, so both
    // tables have to keep this order.
    const ClientArray* arrays[5] = {&state.vertexArray, &state.normalArray, &state.colorArray,
                                    &state.texcoordArrays[0], &state.texcoordArrays[1]};
    // The position has no current value to fall back on, hence the null. Both callers return early
    // when the vertex array is disabled, which keeps setAttribute from copying from it.
    const float* constants[5] = {nullptr, state.currentNormal, state.currentColor,
                                 state.units[0].currentTexcoord, state.units[1].currentTexcoord};
    AttributeSource sources[5];
    size_t streamed = 0;
    streamBytes.clear();
    for (int i = 0; i < 5; ++i) {
        const ClientArray& a = *arrays[i];
        sources[i] = AttributeSource{a.enabled, a.buffer, a.size, a.stride, 0, constants[i]};
        if (!a.enabled) continue;
        if (a.buffer) {
            // The array remembers the caller's buffer name, while WebGL needs the handle behind
            // it. The pointer given along with a buffer is a byte offset into it, not an address.
            sources[i].buffer = state.buffers[a.buffer].handle;
            sources[i].offset = reinterpret_cast<size_t>(a.pointer);
            continue;
        }
        // Client memory: the bytes of vertices 0 … vertexCount − 1, packed.
        const size_t element = sizeof(float) * size_t(a.size);
        // Stride 0 means tightly packed in GL, so the real distance is the size of one element.
        // The source itself keeps the 0, which WebGL reads the same way.
        const size_t stride = a.stride ? size_t(a.stride) : element;
        // The last vertex counts with its element only, not a whole stride, so nothing is read
        // beyond the caller's array. Three floats with stride 32 and 4 vertices take 32 * 3 + 12 =
        // 108 bytes, not 128. With no vertices the count is 0, which also keeps vertexCount - 1
        // from wrapping round.
        const size_t bytes = vertexCount ? stride * (vertexCount - 1) + element : 0;
        sources[i].buffer = streamVertices;
        sources[i].offset = streamed;
        streamBytes.resize(streamed + bytes);
        if (bytes) memcpy(&streamBytes[streamed], a.pointer, bytes);
        // Rounds up to a multiple of 4, as WebGL wants the offset of a float array to be one: 108
        // stays 108, while 109 would become 112. The next array starts there.
        streamed += (bytes + 3) / 4 * 4;
        streamBytes.resize(streamed);
    }
    // The upload waits until all arrays are collected, since the vector may move and the buffer is
    // replaced as a whole. The offsets noted in sources stay right because they count from the
    // start of the buffer.
    if (streamed) {
        emscripten_glBindBuffer(GL_ARRAY_BUFFER, streamVertices);
        emscripten_glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(streamed), streamBytes.data(), GL_STREAM_DRAW);
    }
    for (GLuint location = 0; location < 5; ++location) setAttribute(location, sources[location]);
}

// Refuses what a display list would have to record but does not: true when compiling one.
bool refusedInList(const char* call) {
    // List name 0 means that no list is being compiled; glNewList turns 0 away as a name, so the
    // two cannot be confused. Callers have to return at once when this gives true, before they
    // change any state.
    if (state.compilingList == 0) return false;
    refuse(&state, call, "call in a display list, with list", state.compilingList);
    return true;
}

// --- Immediate mode -----------------------------------------------------------------------------

// Draws the batch of finished immediate-mode primitives, if any, with the state as it is now; every
// GL call that changes what a draw reads comes here first.
void flushBatch() {
    // An empty batch costs this one test, which is why so many calls can afford to come here
    // first.
    if (state.batchIndices.empty()) return;
    useProgram(state.batchMode == GL_POINTS);
    const GLsizei stride = sizeof(LayerVertex);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, streamVertices);
    emscripten_glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(stride * state.batchVertices.size()),
                            state.batchVertices.data(), GL_STREAM_DRAW);
    // Position, normal, colour and the first unit's coordinates are stored in each vertex, so
    // glNormal3f, glColor4f and glTexCoord2f can change the current values without a flush. The
    // second unit's coordinates are a constant read at draw time.
    const AttributeSource sources[5] = {
        {true, streamVertices, 3, stride, offsetof(LayerVertex, position), nullptr},
        {true, streamVertices, 3, stride, offsetof(LayerVertex, normal), nullptr},
        {true, streamVertices, 4, stride, offsetof(LayerVertex, color), nullptr},
        {true, streamVertices, 2, stride, offsetof(LayerVertex, texcoord), nullptr},
        {false, 0, 4, 0, 0, state.units[1].currentTexcoord},
    };
    for (GLuint location = 0; location < 5; ++location) setAttribute(location, sources[location]);
    emscripten_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIndices);
    // Each index is 32 bits wide, hence the 4 and GL_UNSIGNED_INT below: 6 indices take 24 bytes.
    // WebGL 1 accepts them only with the extension that webGlLayerInit asks for.
    emscripten_glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(4 * state.batchIndices.size()),
                            state.batchIndices.data(), GL_STREAM_DRAW);
    emscripten_glDrawElements(state.batchMode, GLsizei(state.batchIndices.size()), GL_UNSIGNED_INT, nullptr);
    // Without this the next call that flushes would draw the same primitives again.
    clearBatch(&state);
}

// Adds a command to the list being compiled. Callers make sure that there is one, for with name 0
// the lookup would create a list 0.
void record(ListOp op, GLenum mode, float a, float b, float c, float d) {
    state.lists[state.compilingList].push_back(ListCommand{op, mode, {a, b, c, d}});
}

// Whether the call runs now: not while a list is compiled with GL_COMPILE only.
bool recordImmediate(ListOp op, GLenum mode, float a, float b, float c, float d) {
    // Outside a list nothing is recorded and the call runs. Inside one it is recorded first, then
    // runs only with GL_COMPILE_AND_EXECUTE. A glVertex3f during GL_COMPILE thus changes the list
    // and neither the batch nor the current values.
    if (state.compilingList == 0) return true;
    record(op, mode, a, b, c, d);
    return state.executeWhileCompiling;
}

void runBegin(GLenum mode) { beginPrimitive(&state, mode); }

// Ends a primitive without drawing it. If it cannot join the batch, the earlier batch is drawn
// first and this primitive starts a new one, which keeps the order of drawing.
void runEnd() {
    if (!state.begun) return setError(&state, GL_INVALID_OPERATION);
    state.begun = false;
    if (!batchTakes(state)) flushBatch();
    addToBatch(&state);
}

void runVertex(float x, float y, float z) {
    // A vertex outside glBegin and glEnd belongs to no primitive and is dropped without an error.
    if (state.begun) addVertex(&state, x, y, z);
}

void runNormal(float x, float y, float z) {
    state.currentNormal[0] = x;
    state.currentNormal[1] = y;
    state.currentNormal[2] = z;
}

void runColor(float r, float g, float b, float a) {
    const float c[4] = {r, g, b, a};
    memcpy(state.currentColor, c, sizeof c);
}

void runTexcoord(float s, float t, float r, float q) {
    const float c[4] = {s, t, r, q};
    memcpy(state.units[0].currentTexcoord, c, sizeof c);
}

// Replays a list through the run functions, not the GL entry points, so nothing is recorded again
// and the primitives join the batch like direct calls. Normals, colours and coordinates set by the
// list remain current afterwards.
void replayList(GLuint list) {
    const auto found = state.lists.find(list);
    // A name without a list does nothing and records no error, as glCallList is defined to behave.
    if (found == state.lists.end()) return;
    for (const ListCommand& c : found->second) {
        const float* v = c.values;
        switch (c.op) {
            case LIST_BEGIN: runBegin(c.mode); break;
            case LIST_END: runEnd(); break;
            case LIST_VERTEX: runVertex(v[0], v[1], v[2]); break;
            case LIST_NORMAL: runNormal(v[0], v[1], v[2]); break;
            case LIST_COLOR: runColor(v[0], v[1], v[2], v[3]); break;
            case LIST_TEXCOORD: runTexcoord(v[0], v[1], v[2], v[3]); break;
        }
    }
}

// WebGL keeps one usage for drawing: the read and copy hints of ARB_vertex_buffer_object become the
// draw hint of the same frequency.
GLenum webglUsage(GLenum usage) {
    switch (usage) {
        case GL_STREAM_DRAW_ARB:
        case GL_STREAM_READ_ARB:
        case GL_STREAM_COPY_ARB: return GL_STREAM_DRAW;
        case GL_DYNAMIC_DRAW_ARB:
        case GL_DYNAMIC_READ_ARB:
        case GL_DYNAMIC_COPY_ARB: return GL_DYNAMIC_DRAW;
        default: return GL_STATIC_DRAW;
    }
}

bool bufferTarget(GLenum target) {
    return target == GL_ARRAY_BUFFER_ARB || target == GL_ELEMENT_ARRAY_BUFFER_ARB;
}

// The buffer bound to target, or null with GL's error recorded: GL_INVALID_ENUM for a target that is
// none of the two, GL_INVALID_OPERATION when none is bound or when it is mapped and may not be.
BufferObject* bufferBoundTo(GLenum target, bool mayBeMapped) {
    // The target is tested first, because boundBuffer is to be asked for one of the two known
    // targets only.
    if (!bufferTarget(target)) {
        setError(&state, GL_INVALID_ENUM);
        return nullptr;
    }
    BufferObject* buffer = boundBuffer(&state, target);
    if (!buffer || (buffer->mapped && !mayBeMapped)) {
        setError(&state, GL_INVALID_OPERATION);
        return nullptr;
    }
    return buffer;
}

// Whether offset and size name bytes inside buffer; records GL_INVALID_VALUE when they do not.
bool insideBuffer(const BufferObject& buffer, GLintptrARB offset, GLsizeiptrARB size) {
    // Both signs are tested before the sum: an offset of -4 with size 8 adds up to 4 and would
    // pass the size test alone. A range may end exactly at the end, so 8 bytes at offset 8 fit a
    // buffer of 16, while at offset 9 they do not.
    if (offset >= 0 && size >= 0 && size_t(offset + size) <= buffer.shadow.size()) return true;
    setError(&state, GL_INVALID_VALUE);
    return false;
}

}  // namespace

// ==== The layer's own functions ===================================================================

void webGlLayerInit(int width, int height) {
    // The state and the programs are emptied before anything else, as program names mean something
    // only in the context that made them. A WebGL context has to be current already; this function
    // does not create one.
    resetFixedState(&state, width, height);
    programs.clear();
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
    // In WebGL 1 an extension has no effect until it is enabled. Without this one the 32-bit
    // indices of flushBatch and of glDrawElements with GL_UNSIGNED_INT could not be drawn, so the
    // layer stops here and not at the first draw.
    if (!context || !emscripten_webgl_enable_extension(context, "OES_element_index_uint")) {
        fprintf(stderr, "[GL layer] the WebGL context has no OES_element_index_uint\n");
        abort();
    }
    emscripten_glGenBuffers(1, &streamVertices);
    emscripten_glGenBuffers(1, &streamIndices);
    // Gives WebGL the same viewport size that the state was reset with, so that glGetIntegerv can
    // answer from the state.
    emscripten_glViewport(0, 0, width, height);
}

// The number of shader keys that draws have needed since the last webGlLayerInit. It grows with
// each new combination and shrinks only there, as programs are not dropped.
int webGlProgramCount() { return int(programs.size()); }

// ==== GL 1.x ======================================================================================

extern "C" {

// Hands out errors kept in the layer's state; WebGL's own error is not asked for here.
GLenum glGetError(void) { return takeError(&state); }

const GLubyte* glGetString(GLenum name) {
    const char* text = nullptr;
    switch (name) {
        case GL_VENDOR: text = "Polyvista"; break;
        case GL_RENDERER: text = "Polyvista GL 1.x layer over WebGL 1"; break;
        case GL_VERSION: text = "1.1 Polyvista WebGL layer"; break;
        // A caller that looks for an extension searches this text for its name, separated by
        // spaces. The functions of the multitexture and buffer extensions are found through
        // webGlProcAddress, so the text and its table have to agree.
        case GL_EXTENSIONS:
            text =
                "GL_ARB_multitexture GL_ARB_texture_env_combine GL_ARB_texture_env_dot3 "
                "GL_EXT_texture_env_dot3 GL_ARB_vertex_buffer_object";
            break;
        default: setError(&state, GL_INVALID_ENUM); return nullptr;
    }
    return reinterpret_cast<const GLubyte*>(text);
}

void glGetIntegerv(GLenum name, GLint* values) {
    flushBatch();
    switch (name) {
        // Writes four values, so the caller's array has to hold four; the other names write one.
        // The answers come from the state, which spares a query to WebGL.
        case GL_VIEWPORT: memcpy(values, state.viewport, sizeof state.viewport); break;
        case GL_MATRIX_MODE: values[0] = GLint(state.matrixMode); break;
        case GL_MAX_TEXTURE_UNITS_ARB: values[0] = TEXTURE_UNITS; break;
        case GL_ACTIVE_TEXTURE_ARB: values[0] = GLint(GL_TEXTURE0_ARB + state.activeUnit); break;
        case GL_CLIENT_ACTIVE_TEXTURE_ARB: values[0] = GLint(GL_TEXTURE0_ARB + state.clientActiveUnit); break;
        case GL_ARRAY_BUFFER_BINDING_ARB: values[0] = GLint(state.arrayBuffer); break;
        case GL_ELEMENT_ARRAY_BUFFER_BINDING_ARB: values[0] = GLint(state.elementBuffer); break;
        // Gives the caller's own texture name, not the WebGL handle behind it; the buffer bindings
        // above do the same.
        case GL_TEXTURE_BINDING_2D: values[0] = GLint(state.units[state.activeUnit].boundTexture); break;
        case GL_MODELVIEW_STACK_DEPTH: values[0] = state.modelview.depth; break;
        default: refuse(&state, "glGetIntegerv", "name", name); break;
    }
}

void glGetFloatv(GLenum name, GLfloat* values) {
    flushBatch();
    switch (name) {
        case GL_MODELVIEW_MATRIX: memcpy(values, topMatrix(state.modelview).m, sizeof(Mat4)); break;
        case GL_PROJECTION_MATRIX: memcpy(values, topMatrix(state.projection).m, sizeof(Mat4)); break;
        case GL_TEXTURE_MATRIX:
            memcpy(values, topMatrix(state.units[state.activeUnit].matrix).m, sizeof(Mat4));
            break;
        case GL_CURRENT_COLOR: memcpy(values, state.currentColor, sizeof state.currentColor); break;
        case GL_CURRENT_NORMAL: memcpy(values, state.currentNormal, sizeof state.currentNormal); break;
        default: refuse(&state, "glGetFloatv", "name", name); break;
    }
}

void glEnable(GLenum capability) {
    flushBatch();
    if (refusedInList("glEnable")) return;
    // The state learns of every capability, WebGL just of those it has itself. Fixed-function
    // switches have no counterpart there, and passing one on would raise an error in WebGL.
    if (setCapability(&state, "glEnable", capability, true) == CAPABILITY_WEBGL)
        emscripten_glEnable(capability);
}

void glDisable(GLenum capability) {
    flushBatch();
    if (refusedInList("glDisable")) return;
    if (setCapability(&state, "glDisable", capability, false) == CAPABILITY_WEBGL)
        emscripten_glDisable(capability);
}

void glShadeModel(GLenum mode) {
    flushBatch();
    // Gouraud shading only: WebGL 1 cannot give a primitive one vertex's colour.
    if (mode != GL_SMOOTH) refuse(&state, "glShadeModel", "mode", mode);
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
    flushBatch();
    emscripten_glClearColor(red, green, blue, alpha);
}

void glClear(GLbitfield mask) {
    flushBatch();
    if (refusedInList("glClear")) return;
    // WebGL has these three buffers and no accumulation buffer. One unknown bit refuses the whole
    // call, so nothing is cleared in part.
    if (mask & ~GLbitfield(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT))
        return refuse(&state, "glClear", "mask", mask);
    emscripten_glClear(mask);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    flushBatch();
    // The sizes are tested before the state is written, so a failed call leaves both the stored
    // viewport and WebGL's unchanged.
    if (width < 0 || height < 0) return setError(&state, GL_INVALID_VALUE);
    const GLint viewport[4] = {x, y, width, height};
    memcpy(state.viewport, viewport, sizeof viewport);
    emscripten_glViewport(x, y, width, height);
}

void glPolygonOffset(GLfloat factor, GLfloat units) {
    flushBatch();
    emscripten_glPolygonOffset(factor, units);
}

void glFlush(void) {
    flushBatch();
    emscripten_glFlush();
}

void glFinish(void) {
    flushBatch();
    emscripten_glFinish();
}

void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                  GLvoid* pixels) {
    // Finished primitives may still wait in the batch; without the flush the pixels read would
    // lack them.
    flushBatch();
    if (format != GL_RGBA || type != GL_UNSIGNED_BYTE)
        return refuse(&state, "glReadPixels", "format", format);
    emscripten_glReadPixels(x, y, width, height, format, type, pixels);
}

// --- Matrices ---

void glMatrixMode(GLenum mode) {
    flushBatch();
    if (refusedInList("glMatrixMode")) return;
    if (mode != GL_MODELVIEW && mode != GL_PROJECTION && mode != GL_TEXTURE)
        return refuse(&state, "glMatrixMode", "mode", mode);
    state.matrixMode = mode;
}

void glLoadIdentity(void) {
    flushBatch();
    if (refusedInList("glLoadIdentity")) return;
    // The matrix calls change just the stack that glMatrixMode chose. WebGL hears nothing until
    // useProgram reads the tops of the stacks for a draw, so a long row of them costs no WebGL
    // calls.
    topMatrix(*currentStack(&state)) = identityMatrix();
}

void glLoadMatrixf(const GLfloat* m) {
    flushBatch();
    if (refusedInList("glLoadMatrixf")) return;
    // Replaces the top matrix by the caller's 16 floats, in GL's column order. The stack below the
    // top is left alone.
    memcpy(topMatrix(*currentStack(&state)).m, m, sizeof(Mat4));
}

void glMultMatrixf(const GLfloat* m) {
    flushBatch();
    if (refusedInList("glMultMatrixf")) return;
    Mat4 matrix;
    memcpy(matrix.m, m, sizeof matrix.m);
    // Multiplies onto the top matrix where glLoadMatrixf replaces it. The order of calls therefore
    // matters: the transformation given last is the first to reach the vertices.
    multiplyTop(currentStack(&state), matrix);
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    flushBatch();
    if (refusedInList("glTranslatef")) return;
    multiplyTop(currentStack(&state), translationMatrix(x, y, z));
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    flushBatch();
    if (refusedInList("glRotatef")) return;
    multiplyTop(currentStack(&state), rotationMatrix(angle, x, y, z));
}

void glScalef(GLfloat x, GLfloat y, GLfloat z) {
    flushBatch();
    if (refusedInList("glScalef")) return;
    multiplyTop(currentStack(&state), scaleMatrix(x, y, z));
}

void glPushMatrix(void) {
    flushBatch();
    if (refusedInList("glPushMatrix")) return;
    // The stacks have a fixed limit. A push beyond it records GL_STACK_OVERFLOW, and the caller's
    // matching pop then takes off an earlier matrix.
    if (!pushMatrix(currentStack(&state))) setError(&state, GL_STACK_OVERFLOW);
}

void glPopMatrix(void) {
    flushBatch();
    if (refusedInList("glPopMatrix")) return;
    if (!popMatrix(currentStack(&state))) setError(&state, GL_STACK_UNDERFLOW);
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    flushBatch();
    if (refusedInList("gluPerspective")) return;
    // Multiplies onto the top matrix and does not replace it, so a caller that wants just this
    // projection calls glLoadIdentity first. gluLookAt works the same way.
    multiplyTop(currentStack(&state), perspectiveMatrix(fovy, aspect, zNear, zFar));
}

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
    flushBatch();
    if (refusedInList("gluLookAt")) return;
    multiplyTop(currentStack(&state),
                lookAtMatrix(eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ));
}

// --- Lighting ---

void glLightfv(GLenum light, GLenum name, const GLfloat* values) {
    flushBatch();
    if (refusedInList("glLightfv")) return;
    setLight(&state, light, name, values);
}

void glMaterialfv(GLenum face, GLenum name, const GLfloat* values) {
    flushBatch();
    if (refusedInList("glMaterialfv")) return;
    setMaterial(&state, face, name, values);
}

// --- Immediate mode and display lists ---

void glBegin(GLenum mode) {
    // No flush here: a new primitive may join the batch that is waiting, and runEnd decides
    // whether it does.
    if (recordImmediate(LIST_BEGIN, mode, 0, 0, 0, 0)) runBegin(mode);
}

void glEnd(void) {
    if (recordImmediate(LIST_END, 0, 0, 0, 0, 0)) runEnd();
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    if (recordImmediate(LIST_VERTEX, 0, x, y, z, 1)) runVertex(x, y, z);
}

void glVertex3fv(const GLfloat* v) { glVertex3f(v[0], v[1], v[2]); }

void glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    if (recordImmediate(LIST_NORMAL, 0, x, y, z, 0)) runNormal(x, y, z);
}

void glNormal3fv(const GLfloat* v) { glNormal3f(v[0], v[1], v[2]); }

void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    if (recordImmediate(LIST_COLOR, 0, r, g, b, a)) runColor(r, g, b, a);
}

// Goes through glColor4f, so it is recorded once, as a colour with alpha 1.
void glColor3f(GLfloat r, GLfloat g, GLfloat b) { glColor4f(r, g, b, 1.0f); }

void glTexCoord2f(GLfloat s, GLfloat t) {
    // The missing coordinates are r = 0 and q = 1, GL's defaults. They are recorded too, so the
    // replay sets all four.
    if (recordImmediate(LIST_TEXCOORD, 0, s, t, 0, 1)) runTexcoord(s, t, 0, 1);
}

GLuint glGenLists(GLsizei range) { return genListNames(&state, range); }

void glNewList(GLuint list, GLenum mode) {
    if (list == 0) return setError(&state, GL_INVALID_VALUE);
    if (mode != GL_COMPILE && mode != GL_COMPILE_AND_EXECUTE) return setError(&state, GL_INVALID_ENUM);
    // Lists do not nest: while one is open a second glNewList is an error and the open one goes on
    // recording.
    if (state.compilingList) return setError(&state, GL_INVALID_OPERATION);
    state.compilingList = list;
    state.executeWhileCompiling = mode == GL_COMPILE_AND_EXECUTE;
    // The old contents go at once, not at glEndList. The entry is created here too, so a list with
    // no commands exists and can be called.
    state.lists[list].clear();
}

void glEndList(void) {
    if (!state.compilingList) return setError(&state, GL_INVALID_OPERATION);
    state.compilingList = 0;
}

void glCallList(GLuint list) {
    // Calling a list inside a list is refused. This also means that replayList cannot add to a
    // list while it walks through it.
    if (refusedInList("glCallList")) return;
    replayList(list);
}

void glDeleteLists(GLuint list, GLsizei range) {
    flushBatch();
    if (range < 0) return setError(&state, GL_INVALID_VALUE);
    // Names without a list are skipped by erase, so gaps in the range do no harm. Starting at list
    // 5 with range 3, it removes 5, 6 and 7.
    for (GLsizei i = 0; i < range; ++i) state.lists.erase(list + GLuint(i));
}

// --- Client arrays and drawing ---

void glEnableClientState(GLenum array) {
    flushBatch();
    // There is no test for an open display list here or in the pointer functions: GL carries out
    // client state at once and does not compile it into lists.
    ClientArray* a = clientArray(&state, array);
    if (!a) return refuse(&state, "glEnableClientState", "array", array);
    a->enabled = true;
}

void glDisableClientState(GLenum array) {
    flushBatch();
    ClientArray* a = clientArray(&state, array);
    if (!a) return refuse(&state, "glDisableClientState", "array", array);
    a->enabled = false;
}

// Stores a client array after testing it. Only floats are taken, as setAttribute and
// setClientArrays count in GL_FLOAT. The callers pass one of the known array names, so the result
// of clientArray is used without a test.
static void setPointer(GLenum array, const char* call, GLint size, GLenum type, GLsizei stride,
                       const void* pointer) {
    if (type != GL_FLOAT) return refuse(&state, call, "type", type);
    if (stride < 0 || size < 2 || size > 4) return setError(&state, GL_INVALID_VALUE);
    ClientArray* a = clientArray(&state, array);
    a->size = size;
    a->stride = stride;
    a->pointer = pointer;
    // GL ties the array to the buffer bound now, not to the one bound at the draw. With 0 the
    // pointer is an address in client memory, otherwise an offset. Binding another buffer later
    // leaves this array as it is.
    a->buffer = state.arrayBuffer;
}

void glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
    flushBatch();
    setPointer(GL_VERTEX_ARRAY, "glVertexPointer", size, type, stride, pointer);
}

void glNormalPointer(GLenum type, GLsizei stride, const GLvoid* pointer) {
    flushBatch();
    setPointer(GL_NORMAL_ARRAY, "glNormalPointer", 3, type, stride, pointer);
}

void glColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
    flushBatch();
    // A colour has 3 or 4 components. setPointer allows 2 for the other arrays, so this has to be
    // tested first.
    if (size == 2) return setError(&state, GL_INVALID_VALUE);
    setPointer(GL_COLOR_ARRAY, "glColorPointer", size, type, stride, pointer);
}

void glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer) {
    flushBatch();
    setPointer(GL_TEXTURE_COORD_ARRAY, "glTexCoordPointer", size, type, stride, pointer);
}

void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    flushBatch();
    if (refusedInList("glDrawArrays")) return;
    if (first < 0 || count < 0) return setError(&state, GL_INVALID_VALUE);
    const PrimitivePlan plan = planPrimitive(mode, uint32_t(count));
    // GL_POLYGON is the highest of GL's primitive modes. A plan marked as quads is refused because
    // this draw passes the vertices on in their own order, and WebGL has no mode for quads.
    if (plan.quads || mode > GL_POLYGON) return refuse(&state, "glDrawArrays", "mode", mode);
    // Without positions there is nothing to draw, which is not an error in GL. A plan with no
    // vertices ends here too.
    if (!state.vertexArray.enabled || plan.count == 0) return;
    useProgram(mode == GL_POINTS);
    // Copies from vertex 0 and not from first, because the draw below still passes first. With
    // first 10 and 6 vertices, 16 are copied and vertices 10 to 15 are drawn.
    setClientArrays(uint32_t(first) + plan.count);
    emscripten_glDrawArrays(plan.webglMode, first, GLsizei(plan.count));
}

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices) {
    flushBatch();
    if (refusedInList("glDrawElements")) return;
    if (count < 0) return setError(&state, GL_INVALID_VALUE);
    if (type != GL_UNSIGNED_INT && type != GL_UNSIGNED_SHORT && type != GL_UNSIGNED_BYTE)
        return setError(&state, GL_INVALID_ENUM);
    const PrimitivePlan plan = planPrimitive(mode, uint32_t(count));
    if (plan.quads || mode > GL_POLYGON) return refuse(&state, "glDrawElements", "mode", mode);
    if (!state.vertexArray.enabled || plan.count == 0) return;
    const size_t indexBytes = type == GL_UNSIGNED_INT ? 4 : type == GL_UNSIGNED_SHORT ? 2 : 1;
    // The indices as bytes in memory: the element buffer's copy, or the caller's.
    const BufferObject* elements = boundBuffer(&state, GL_ELEMENT_ARRAY_BUFFER_ARB);
    const unsigned char* indexData = static_cast<const unsigned char*>(indices);
    if (elements) {
        const size_t offset = reinterpret_cast<size_t>(indices);
        // The indices are read from the shadow copy below, so they have to lie inside it. Six
        // 16-bit indices at offset 12 need 12 + 2 * 6 = 24 bytes; a shorter buffer gives
        // GL_INVALID_OPERATION and nothing is drawn.
        if (offset + indexBytes * plan.count > elements->shadow.size())
            return setError(&state, GL_INVALID_OPERATION);
        indexData = elements->shadow.data() + offset;
    }
    // Arrays in client memory are copied for the vertices the indices reach.
    bool clientMemory = false;
    // When every enabled array lies in a buffer object nothing has to be copied. The walk over the
    // indices is then skipped and vertexCount stays 0, which setClientArrays does not use for such
    // arrays.
    for (const ClientArray* a : {&state.vertexArray, &state.normalArray, &state.colorArray,
                                 &state.texcoordArrays[0], &state.texcoordArrays[1]})
        clientMemory = clientMemory || (a->enabled && a->buffer == 0);
    uint32_t vertexCount = 0;
    if (clientMemory) {
        for (uint32_t i = 0; i < plan.count; ++i) {
            uint32_t index;
            if (indexBytes == 4)
                memcpy(&index, indexData + 4 * i, 4);
            else if (indexBytes == 2)
                index = uint32_t(indexData[2 * i]) | uint32_t(indexData[2 * i + 1]) << 8;
            else
                index = indexData[i];
            // The count is one more than the highest index, as vertices are copied from 0: the
            // indices 2, 7 and 4 give 8.
            if (index >= vertexCount) vertexCount = index + 1;
        }
    }
    useProgram(mode == GL_POINTS);
    setClientArrays(vertexCount);
    if (elements) {
        emscripten_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elements->handle);
    } else {
        // WebGL does not read indices from client memory, so they go through the stream buffer.
        emscripten_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIndices);
        emscripten_glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexBytes * plan.count), indexData,
                                GL_STREAM_DRAW);
        // From here on the value is an offset into the bound buffer, and the copy starts at 0. The
        // caller's address would be taken for a huge offset.
        indices = nullptr;
    }
    emscripten_glDrawElements(plan.webglMode, GLsizei(plan.count), type, indices);
}

// --- Textures ---

void glGenTextures(GLsizei count, GLuint* names) { genTextureNames(&state, count, names); }

void glBindTexture(GLenum target, GLuint name) {
    flushBatch();
    if (refusedInList("glBindTexture")) return;
    if (target != GL_TEXTURE_2D) return refuse(&state, "glBindTexture", "target", target);
    GLuint handle = 0;
    if (name != 0) {
        // GL 1.1 makes a texture object for a name that no glGenTextures gave.
        TextureObject& texture =
            state.textures.emplace(name, TextureObject{0, 0, GL_NEAREST_MIPMAP_LINEAR}).first->second;
        // glGenTextures hands out names in the state only. The WebGL texture is made at the first
        // bind, and handle 0 tells that this has not happened yet.
        if (texture.handle == 0) emscripten_glGenTextures(1, &texture.handle);
        handle = texture.handle;
    }
    state.units[state.activeUnit].boundTexture = name;
    // The bind applies to WebGL's active unit, so that is set to the state's first. Name 0 reaches
    // WebGL as handle 0, which unbinds.
    emscripten_glActiveTexture(GL_TEXTURE0 + GLenum(state.activeUnit));
    emscripten_glBindTexture(GL_TEXTURE_2D, handle);
}

void glDeleteTextures(GLsizei count, const GLuint* names) {
    flushBatch();
    for (GLsizei i = 0; i < count; ++i) {
        const auto found = state.textures.find(names[i]);
        if (names[i] == 0 || found == state.textures.end()) continue;
        // A unit that kept the name would point to a texture that no longer exists, and a later
        // upload or filter change would create an entry without a handle. Name 0 and unknown names
        // are skipped, as in GL.
        for (TextureUnit& unit : state.units)
            if (unit.boundTexture == names[i]) unit.boundTexture = 0;
        if (found->second.handle) emscripten_glDeleteTextures(1, &found->second.handle);
        state.textures.erase(found);
    }
}

void glPixelStorei(GLenum name, GLint value) {
    flushBatch();
    if (name != GL_UNPACK_ALIGNMENT && name != GL_PACK_ALIGNMENT)
        return refuse(&state, "glPixelStorei", "name", name);
    emscripten_glPixelStorei(name, value);
}

void glTexParameteri(GLenum target, GLenum name, GLint value) {
    flushBatch();
    if (refusedInList("glTexParameteri")) return;
    if (target != GL_TEXTURE_2D) return refuse(&state, "glTexParameteri", "target", target);
    const GLuint bound = state.units[state.activeUnit].boundTexture;
    switch (name) {
        case GL_TEXTURE_WRAP_S:
        case GL_TEXTURE_WRAP_T:
            // WebGL 1 has no GL_CLAMP. It is refused and not replaced by GL_CLAMP_TO_EDGE, since
            // the two differ at the border of the image.
            if (value != GL_REPEAT && value != GL_CLAMP_TO_EDGE)
                return refuse(&state, "glTexParameteri", "wrap mode", GLenum(value));
            break;
        case GL_TEXTURE_MIN_FILTER:
            // The filter is kept in the state as well as sent to WebGL. Texture 0 has no entry in
            // the map, and without the test one would be created for it.
            if (bound) state.textures[bound].minFilter = value;
            break;
        case GL_TEXTURE_MAG_FILTER: break;
        default: return refuse(&state, "glTexParameteri", "parameter", name);
    }
    emscripten_glActiveTexture(GL_TEXTURE0 + GLenum(state.activeUnit));
    emscripten_glTexParameteri(target, name, value);
}

void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const GLvoid* pixels) {
    flushBatch();
    if (refusedInList("glTexImage2D")) return;
    if (target != GL_TEXTURE_2D) return refuse(&state, "glTexImage2D", "target", target);
    if (level != 0) return refuse(&state, "glTexImage2D", "level", GLenum(level));
    if (type != GL_UNSIGNED_BYTE) return refuse(&state, "glTexImage2D", "type", type);
    if (format != GL_RGB && format != GL_RGBA && format != GL_ALPHA)
        return refuse(&state, "glTexImage2D", "format", format);
    // WebGL 1 takes the image in the format it is given; GL 1.0's component counts name the same.
    const GLint components = format == GL_RGBA ? 4 : format == GL_RGB ? 3 : 1;
    // Accepts the format itself or its number of components: GL_RGB goes with GL_RGB or 3. GL_RGBA
    // data with 3 would need a conversion that WebGL 1 does not make, so it is refused.
    if (internalFormat != GLint(format) && internalFormat != components)
        return refuse(&state, "glTexImage2D", "internal format", GLenum(internalFormat));
    if (width < 0 || height < 0 || border != 0) return setError(&state, GL_INVALID_VALUE);
    const GLuint bound = state.units[state.activeUnit].boundTexture;
    emscripten_glActiveTexture(GL_TEXTURE0 + GLenum(state.activeUnit));
    emscripten_glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), width, height, 0, format, GL_UNSIGNED_BYTE,
                            pixels);
    // The state remembers the format of the image, with 0 for an image of no size. Texture 0 has
    // no entry to write to.
    if (bound) state.textures[bound].format = width > 0 && height > 0 ? format : 0;
}

void glTexEnvf(GLenum target, GLenum name, GLfloat value) {
    flushBatch();
    if (refusedInList("glTexEnvf")) return;
    setTexEnv(&state, target, name, value);
}

// --- Multitexturing ---

void glActiveTextureARB(GLenum unit) {
    flushBatch();
    if (refusedInList("glActiveTextureARB")) return;
    if (unit < GL_TEXTURE0_ARB || unit >= GL_TEXTURE0_ARB + TEXTURE_UNITS)
        return setError(&state, GL_INVALID_ENUM);
    state.activeUnit = int(unit - GL_TEXTURE0_ARB);
    // The ARB names have the same values as WebGL's own unit names, so the unit is passed on as it
    // came. The state keeps it as an index: GL_TEXTURE1_ARB becomes 1.
    emscripten_glActiveTexture(unit);
}

void glClientActiveTextureARB(GLenum unit) {
    flushBatch();
    if (unit < GL_TEXTURE0_ARB || unit >= GL_TEXTURE0_ARB + TEXTURE_UNITS)
        return setError(&state, GL_INVALID_ENUM);
    // Concerns client arrays alone, so WebGL is not told: it has no such unit, and setClientArrays
    // gives each unit's coordinates their own attribute.
    state.clientActiveUnit = int(unit - GL_TEXTURE0_ARB);
}

// --- Buffer objects ---

void glGenBuffersARB(GLsizei count, GLuint* names) { genBufferNames(&state, count, names); }

GLboolean glIsBufferARB(GLuint name) { return name != 0 && state.buffers.count(name) ? GL_TRUE : GL_FALSE; }

void glBindBufferARB(GLenum target, GLuint name) {
    flushBatch();
    if (!bufferTarget(target)) return setError(&state, GL_INVALID_ENUM);
    GLuint handle = 0;
    if (name != 0) {
        BufferObject& buffer =
            state.buffers.emplace(name, BufferObject{0, 0, GL_STATIC_DRAW_ARB, {}, false}).first->second;
        // WebGL ties a buffer to the target of its first bind.
        if (buffer.target == 0) {
            buffer.target = target;
            emscripten_glGenBuffers(1, &buffer.handle);
        } else if (buffer.target != target) {
            // The return comes before the binding is written, so a refused bind leaves the
            // previous buffer bound in the state and in WebGL.
            return refuse(&state, "glBindBufferARB", "buffer first bound to another target, target", target);
        }
        handle = buffer.handle;
    }
    (target == GL_ARRAY_BUFFER_ARB ? state.arrayBuffer : state.elementBuffer) = name;
    emscripten_glBindBuffer(target, handle);
}

void glDeleteBuffersARB(GLsizei count, const GLuint* names) {
    flushBatch();
    for (GLsizei i = 0; i < count; ++i) {
        const auto found = state.buffers.find(names[i]);
        if (names[i] == 0 || found == state.buffers.end()) continue;
        // The bindings are cleared before the entry goes, so that no later call takes the deleted
        // buffer for the bound one. Erasing it also frees the shadow copy, which ends any pointer
        // that glMapBufferARB gave.
        if (state.arrayBuffer == names[i]) state.arrayBuffer = 0;
        if (state.elementBuffer == names[i]) state.elementBuffer = 0;
        if (found->second.handle) emscripten_glDeleteBuffers(1, &found->second.handle);
        state.buffers.erase(found);
    }
}

void glBufferDataARB(GLenum target, GLsizeiptrARB size, const GLvoid* data, GLenum usage) {
    flushBatch();
    // A mapped buffer is accepted: new contents end the mapping, as mapped is cleared below. A
    // pointer from the mapping must not be used any more, since the shadow copy may have moved.
    BufferObject* buffer = bufferBoundTo(target, true);
    if (!buffer) return;
    if (size < 0) return setError(&state, GL_INVALID_VALUE);
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    if (bytes)
        buffer->shadow.assign(bytes, bytes + size);
    else
        buffer->shadow.assign(size_t(size), 0);
    buffer->usage = usage;
    buffer->mapped = false;
    // The bind is repeated because the draws put their own buffers on these targets. Without it
    // the upload could land in a stream buffer.
    emscripten_glBindBuffer(target, buffer->handle);
    emscripten_glBufferData(target, size, buffer->shadow.data(), webglUsage(usage));
}

void glBufferSubDataARB(GLenum target, GLintptrARB offset, GLsizeiptrARB size, const GLvoid* data) {
    flushBatch();
    BufferObject* buffer = bufferBoundTo(target, false);
    // A size of 0 is left out only after the range has been tested, so a bad offset still records
    // its error.
    if (!buffer || !insideBuffer(*buffer, offset, size) || size == 0) return;
    // Both copies are written, the shadow and WebGL's. The shadow serves glDrawElements,
    // glMapBufferARB and glGetBufferSubDataARB, as WebGL 1 cannot read a buffer back.
    memcpy(buffer->shadow.data() + offset, data, size_t(size));
    emscripten_glBindBuffer(target, buffer->handle);
    emscripten_glBufferSubData(target, offset, size, data);
}

void glGetBufferSubDataARB(GLenum target, GLintptrARB offset, GLsizeiptrARB size, GLvoid* data) {
    flushBatch();
    BufferObject* buffer = bufferBoundTo(target, false);
    if (!buffer || !insideBuffer(*buffer, offset, size)) return;
    if (size) memcpy(data, buffer->shadow.data() + offset, size_t(size));
}

// A mapping is the layer's copy of the contents; unmapping sends it all to WebGL.
GLvoid* glMapBufferARB(GLenum target, GLenum access) {
    flushBatch();
    (void)access;  // the copy can be read and written whatever access says
    BufferObject* buffer = bufferBoundTo(target, false);
    if (!buffer) return nullptr;
    // From here until glUnmapBufferARB, glBufferSubDataARB, glGetBufferSubDataARB and a second
    // mapping give GL_INVALID_OPERATION. What the caller writes reaches WebGL at the unmapping, so
    // a draw before that still takes its vertices from the old contents.
    buffer->mapped = true;
    return buffer->shadow.data();
}

GLboolean glUnmapBufferARB(GLenum target) {
    flushBatch();
    // Mapped is the usual case here, hence true. The opposite, a buffer that is not mapped, is the
    // error tested below.
    BufferObject* buffer = bufferBoundTo(target, true);
    if (!buffer) return GL_FALSE;
    if (!buffer->mapped) {
        setError(&state, GL_INVALID_OPERATION);
        return GL_FALSE;
    }
    buffer->mapped = false;
    emscripten_glBindBuffer(target, buffer->handle);
    if (!buffer->shadow.empty())
        emscripten_glBufferSubData(target, 0, GLsizeiptr(buffer->shadow.size()), buffer->shadow.data());
    return GL_TRUE;
}

void glGetBufferParameterivARB(GLenum target, GLenum name, GLint* value) {
    flushBatch();
    BufferObject* buffer = bufferBoundTo(target, true);
    if (!buffer) return;
    switch (name) {
        case GL_BUFFER_SIZE_ARB: *value = GLint(buffer->shadow.size()); break;
        // Gives back the hint as the caller set it, such as GL_STATIC_READ_ARB, though webglUsage
        // turned it into GL_STATIC_DRAW for WebGL.
        case GL_BUFFER_USAGE_ARB: *value = GLint(buffer->usage); break;
        case GL_BUFFER_ACCESS_ARB: *value = GL_READ_WRITE_ARB; break;
        case GL_BUFFER_MAPPED_ARB: *value = buffer->mapped ? GL_TRUE : GL_FALSE; break;
        default: setError(&state, GL_INVALID_ENUM); break;
    }
}

void glGetBufferPointervARB(GLenum target, GLenum name, GLvoid** value) {
    flushBatch();
    BufferObject* buffer = bufferBoundTo(target, true);
    if (!buffer) return;
    // The pointer is null while the buffer is not mapped, although the shadow copy exists all the
    // time.
    if (name != GL_BUFFER_MAP_POINTER_ARB) return setError(&state, GL_INVALID_ENUM);
    *value = buffer->mapped ? buffer->shadow.data() : nullptr;
}

}  // extern "C"

// ==== The lookup of functions by name ============================================================

WebGlFunction webGlProcAddress(const char* name) {
    struct Entry {
        const char* name;
        WebGlFunction function;
    };
    // The functions share one pointer type here just to fit the table. A caller has to cast the
    // result back to the function's real type before calling it, as WebAssembly traps a call
    // through a pointer of another signature.
    static const Entry entries[] = {
        {"glBindBufferARB", reinterpret_cast<WebGlFunction>(glBindBufferARB)},
        {"glBufferDataARB", reinterpret_cast<WebGlFunction>(glBufferDataARB)},
        {"glBufferSubDataARB", reinterpret_cast<WebGlFunction>(glBufferSubDataARB)},
        {"glDeleteBuffersARB", reinterpret_cast<WebGlFunction>(glDeleteBuffersARB)},
        {"glGenBuffersARB", reinterpret_cast<WebGlFunction>(glGenBuffersARB)},
        {"glGetBufferParameterivARB", reinterpret_cast<WebGlFunction>(glGetBufferParameterivARB)},
        {"glGetBufferPointervARB", reinterpret_cast<WebGlFunction>(glGetBufferPointervARB)},
        {"glGetBufferSubDataARB", reinterpret_cast<WebGlFunction>(glGetBufferSubDataARB)},
        {"glIsBufferARB", reinterpret_cast<WebGlFunction>(glIsBufferARB)},
        {"glMapBufferARB", reinterpret_cast<WebGlFunction>(glMapBufferARB)},
        {"glUnmapBufferARB", reinterpret_cast<WebGlFunction>(glUnmapBufferARB)},
        {"glActiveTextureARB", reinterpret_cast<WebGlFunction>(glActiveTextureARB)},
        {"glClientActiveTextureARB", reinterpret_cast<WebGlFunction>(glClientActiveTextureARB)},
    };
    for (const Entry& entry : entries)
        if (strcmp(entry.name, name) == 0) return entry.function;
    // Null tells the caller that the layer has no such function. The names are compared exactly,
    // so glBindBuffer without ARB is not found.
    return nullptr;
}
