// The GL 1.x layer's state and the pure rules that change it.
#include "web/gl/fixed_state.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Holds the rules by which GL 1.x calls change one FixedState record and by which a draw reads it
// back, without calling WebGL. resetFixedState must come first, since the other functions rely on
// the defaults and name counters it sets. Setters check their enums before storing and send
// uncovered ones to refuse. Vertices flow from beginPrimitive through addVertex into
// state->vertices, and addToBatch then joins them to a batch as indexed points, lines or
// triangles. For a draw, shaderKeyFor reduces the state to what changes the shader, and
// packShaderKey turns that into one number.
static void set4(float* to, float a, float b, float c, float d) {
    to[0] = a;
    to[1] = b;
    to[2] = c;
    to[3] = d;
}

// Assigning a value-initialised FixedState zeroes every plain member and empties the maps and
// vectors. What is not set below therefore starts at 0 or false: both active units, the bound
// buffers, begun, compilingList and the viewport's origin.
void resetFixedState(FixedState* state, int width, int height) {
    assert(state);
    *state = FixedState();
    state->error = GL_NO_ERROR;
    state->matrixMode = GL_MODELVIEW;
    resetStack(&state->modelview);
    resetStack(&state->projection);
    state->lighting = false;
    state->normalize = false;
    LightState& light = state->light0;
    light.enabled = false;
    set4(light.ambient, 0, 0, 0, 1);
    set4(light.diffuse, 1, 1, 1, 1);
    set4(light.specular, 1, 1, 1, 1);
    // With w = 0 this is a direction, not a point: the light shines from +z in eye space.
    set4(light.positionEye, 0, 0, 1, 0);
    MaterialState& material = state->material;
    set4(material.ambient, 0.2f, 0.2f, 0.2f, 1);
    set4(material.diffuse, 0.8f, 0.8f, 0.8f, 1);
    set4(material.specular, 0, 0, 0, 1);
    set4(material.emission, 0, 0, 0, 1);
    material.shininess = 0;
    set4(state->lightModelAmbient, 0.2f, 0.2f, 0.2f, 1);
    state->currentNormal[0] = state->currentNormal[1] = 0;
    state->currentNormal[2] = 1;
    set4(state->currentColor, 1, 1, 1, 1);
    for (TextureUnit& unit : state->units) {
        unit.texture2D = false;
        unit.boundTexture = 0;
        unit.env.mode = GL_MODULATE;
        unit.env.combineRgb = GL_MODULATE;
        unit.env.source[0] = GL_TEXTURE;
        unit.env.source[1] = GL_PREVIOUS_ARB;
        resetStack(&unit.matrix);
        set4(unit.currentTexcoord, 0, 0, 0, 1);
    }
    // Names start at 1 because 0 stands for "none": no texture, no buffer, no list being compiled.
    state->nextTexture = state->nextBuffer = state->nextList = 1;
    for (ClientArray* array : {&state->vertexArray, &state->normalArray, &state->colorArray,
                               &state->texcoordArrays[0], &state->texcoordArrays[1]}) {
        *array = ClientArray{false, 4, 0, nullptr, 0};
    }
    // glNormalPointer takes no size argument, so the normal array's 3 has to be set here.
    state->normalArray.size = 3;
    state->beginMode = GL_POINTS;
    // Only a filler value: batchTakes ignores batchMode while the batch has no indices.
    state->batchMode = GL_TRIANGLES;
    state->viewport[2] = width;
    state->viewport[3] = height;
}

// Keeping the first error means that follow-on errors cannot hide the cause before takeError hands
// it out and clears it.
void setError(FixedState* state, GLenum error) {
    if (state->error == GL_NO_ERROR) state->error = error;
}

GLenum takeError(FixedState* state) {
    const GLenum error = state->error;
    state->error = GL_NO_ERROR;
    return error;
}

// With NDEBUG this returns, so each caller must leave its switch or function straight afterwards,
// with the refused value not stored.
void refuse(FixedState* state, const char* call, const char* what, GLenum value) {
#ifdef NDEBUG
    (void)call;
    (void)what;
    (void)value;
    setError(state, GL_INVALID_ENUM);
#else
    (void)state;
    fprintf(stderr, "[GL layer] %s: %s 0x%04x is not covered\n", call, what, unsigned(value));
    // abort need not flush open streams, so the message is pushed out first.
    fflush(stderr);
    abort();
#endif
}

CapabilityRole setCapability(FixedState* state, const char* call, GLenum capability, bool on) {
    switch (capability) {
        case GL_LIGHTING: state->lighting = on; return CAPABILITY_LAYER;
        case GL_LIGHT0: state->light0.enabled = on; return CAPABILITY_LAYER;
        case GL_NORMALIZE: state->normalize = on; return CAPABILITY_LAYER;
        // Texturing is switched per unit, so the same call changes a different flag after the
        // active unit changes.
        case GL_TEXTURE_2D: state->units[state->activeUnit].texture2D = on; return CAPABILITY_LAYER;
        // Nothing is stored for these three. The returned role tells the caller to pass the
        // capability on.
        case GL_DEPTH_TEST:
        case GL_CULL_FACE:
        case GL_POLYGON_OFFSET_FILL: return CAPABILITY_WEBGL;
        default: refuse(state, call, "capability", capability); return CAPABILITY_REFUSED;
    }
}

// Any mode but GL_PROJECTION and GL_TEXTURE yields the modelview stack. The pointer for GL_TEXTURE
// belongs to the unit active now, so fetch it again after a change of unit or mode.
MatrixStack* currentStack(FixedState* state) {
    switch (state->matrixMode) {
        case GL_PROJECTION: return &state->projection;
        case GL_TEXTURE: return &state->units[state->activeUnit].matrix;
        default: return &state->modelview;
    }
}

void setLight(FixedState* state, GLenum light, GLenum name, const float* values) {
    if (light != GL_LIGHT0) return refuse(state, "glLightfv", "light", light);
    LightState& l = state->light0;
    switch (name) {
        case GL_AMBIENT: memcpy(l.ambient, values, sizeof l.ambient); break;
        case GL_DIFFUSE: memcpy(l.diffuse, values, sizeof l.diffuse); break;
        case GL_SPECULAR: memcpy(l.specular, values, sizeof l.specular); break;
        // The result is stored in eye space, so later changes to the modelview matrix do not move
        // the light. A caller must load the matrix it wants before setting the position.
        case GL_POSITION: transformVector(topMatrix(state->modelview), values, l.positionEye); break;
        default: refuse(state, "glLightfv", "parameter", name); break;
    }
}

void setMaterial(FixedState* state, GLenum face, GLenum name, const float* values) {
    if (face != GL_FRONT && face != GL_FRONT_AND_BACK && face != GL_BACK)
        return refuse(state, "glMaterialfv", "face", face);
    // This leaves before name is looked at, so with GL_BACK even an uncovered parameter passes
    // without being refused.
    if (face == GL_BACK) return;
    MaterialState& m = state->material;
    switch (name) {
        case GL_AMBIENT: memcpy(m.ambient, values, sizeof m.ambient); break;
        case GL_DIFFUSE: memcpy(m.diffuse, values, sizeof m.diffuse); break;
        case GL_AMBIENT_AND_DIFFUSE:
            memcpy(m.ambient, values, sizeof m.ambient);
            memcpy(m.diffuse, values, sizeof m.diffuse);
            break;
        case GL_SPECULAR: memcpy(m.specular, values, sizeof m.specular); break;
        case GL_EMISSION: memcpy(m.emission, values, sizeof m.emission); break;
        case GL_SHININESS:
            // Only values[0] is read for this parameter. Both ends, 0 and 128, are accepted; a
            // value outside records an error and keeps the old shininess.
            if (values[0] < 0.0f || values[0] > 128.0f) return setError(state, GL_INVALID_VALUE);
            m.shininess = values[0];
            break;
        default: refuse(state, "glMaterialfv", "parameter", name); break;
    }
}

void setTexEnv(FixedState* state, GLenum target, GLenum name, float value) {
    if (target != GL_TEXTURE_ENV) return refuse(state, "glTexEnvf", "target", target);
    TextureEnv& env = state->units[state->activeUnit].env;
    // Enums arrive as floats through glTexEnvf. Those tested here are small enough for a float to
    // hold exactly, so the cast gives back the same number.
    const GLenum v = GLenum(value);
    switch (name) {
        case GL_TEXTURE_ENV_MODE:
            if (v != GL_MODULATE && v != GL_REPLACE && v != GL_COMBINE_ARB)
                return refuse(state, "glTexEnvf", "texture environment mode", v);
            env.mode = v;
            break;
        case GL_COMBINE_RGB_ARB:
            if (v != GL_REPLACE && v != GL_MODULATE && v != GL_DOT3_RGB_EXT && v != GL_DOT3_RGB_ARB)
                return refuse(state, "glTexEnvf", "RGB combiner", v);
            // Folding the two names into one lets equal shaders share a key. code() has a number
            // for the EXT name only, so an ARB value stored here would pack as 0.
            env.combineRgb = v == GL_DOT3_RGB_ARB ? GL_DOT3_RGB_EXT : v;  // the same function
            break;
        case GL_SOURCE0_RGB_ARB:
        case GL_SOURCE1_RGB_ARB:
            if (v != GL_TEXTURE && v != GL_PRIMARY_COLOR_ARB && v != GL_PREVIOUS_ARB)
                return refuse(state, "glTexEnvf", "combiner source", v);
            // The two source enums are consecutive, so the difference is the index 0 or 1.
            env.source[name - GL_SOURCE0_RGB_ARB] = v;
            break;
        case GL_OPERAND0_RGB_ARB:
        case GL_OPERAND1_RGB_ARB:
            // Nothing is stored, as GL_SRC_COLOR is the only operand accepted.
            if (v != GL_SRC_COLOR) return refuse(state, "glTexEnvf", "combiner operand", v);
            break;
        default: refuse(state, "glTexEnvf", "parameter", name); break;
    }
}

// Texture coordinates follow clientActiveUnit, which is separate from the activeUnit used by
// setTexEnv and currentStack. Null is returned without calling refuse, so the caller must test for
// it.
ClientArray* clientArray(FixedState* state, GLenum array) {
    switch (array) {
        case GL_VERTEX_ARRAY: return &state->vertexArray;
        case GL_NORMAL_ARRAY: return &state->normalArray;
        case GL_COLOR_ARRAY: return &state->colorArray;
        case GL_TEXTURE_COORD_ARRAY: return &state->texcoordArrays[state->clientActiveUnit];
        default: return nullptr;
    }
}

void beginPrimitive(FixedState* state, GLenum mode) {
    // GL numbers its ten modes from GL_POINTS = 0 to GL_POLYGON = 9 and GLenum is unsigned, so one
    // comparison covers the range.
    if (mode > GL_POLYGON) return refuse(state, "glBegin", "mode", mode);
    // A nested begin records the error and leaves the open primitive, its mode and its vertices as
    // they were.
    if (state->begun) return setError(state, GL_INVALID_OPERATION);
    state->begun = true;
    state->beginMode = mode;
    // Cleared at the start, not at the end, because the draw still reads the vertices after the
    // primitive has ended.
    state->vertices.clear();
}

void addVertex(FixedState* state, float x, float y, float z) {
    LayerVertex v;
    v.position[0] = x;
    v.position[1] = y;
    v.position[2] = z;
    memcpy(v.normal, state->currentNormal, sizeof v.normal);
    memcpy(v.color, state->currentColor, sizeof v.color);
    // Copies only the first two of the four current coordinates, the size of v.texcoord.
    memcpy(v.texcoord, state->units[0].currentTexcoord, sizeof v.texcoord);
    state->vertices.push_back(v);
}

GLenum listModeOf(GLenum mode) {
    switch (mode) {
        case GL_POINTS: return GL_POINTS;
        case GL_LINES:
        case GL_LINE_STRIP:
        case GL_LINE_LOOP: return GL_LINES;
        default: return GL_TRIANGLES;
    }
}

static void push(std::vector<uint32_t>* out, uint32_t a, uint32_t b) {
    out->push_back(a);
    out->push_back(b);
}

static void push(std::vector<uint32_t>* out, uint32_t a, uint32_t b, uint32_t c) {
    out->push_back(a);
    out->push_back(b);
    out->push_back(c);
}

// The loops test i + n <= count instead of i <= count - n, because count is unsigned and count - n
// would wrap round for short input. With too few vertices nothing is appended and 0 is returned.
uint32_t appendPrimitiveIndices(GLenum mode, uint32_t count, uint32_t base, std::vector<uint32_t>* out) {
    const size_t before = out->size();
    switch (mode) {
        case GL_POINTS:
            for (uint32_t i = 0; i < count; ++i) out->push_back(base + i);
            break;
        case GL_LINES:
            for (uint32_t i = 0; i + 2 <= count; i += 2) push(out, base + i, base + i + 1);
            break;
        case GL_LINE_STRIP:
        case GL_LINE_LOOP:
            for (uint32_t i = 0; i + 2 <= count; ++i) push(out, base + i, base + i + 1);
            // Closes the loop from the last vertex to the first. With 3 vertices and base 0 the
            // result is 0 1, 1 2, 2 0.
            if (mode == GL_LINE_LOOP && count >= 2) push(out, base + count - 1, base);
            break;
        case GL_TRIANGLES:
            for (uint32_t i = 0; i + 3 <= count; i += 3) push(out, base + i, base + i + 1, base + i + 2);
            break;
        case GL_TRIANGLE_FAN:
        case GL_POLYGON:
            // Each triangle shares the first vertex: 5 vertices from base 0 give 0 1 2, 0 2 3 and
            // 0 3 4.
            for (uint32_t i = 1; i + 2 <= count; ++i) push(out, base, base + i, base + i + 1);
            break;
        case GL_QUADS:
            // Each quad is split along the diagonal from its first to its third vertex. With base
            // 10 and count 6 the indices are 10 11 12 and 10 12 13, and the last two vertices are
            // left out.
            for (uint32_t i = 0; i + 4 <= count; i += 4) {
                push(out, base + i, base + i + 1, base + i + 2);
                push(out, base + i, base + i + 2, base + i + 3);
            }
            break;
        case GL_TRIANGLE_STRIP:
        case GL_QUAD_STRIP: {
            // A quad strip draws as the triangle strip of its even count; every second triangle of a
            // strip takes its first two vertices the other way round, which keeps the winding.
            const uint32_t n = mode == GL_QUAD_STRIP ? (count < 4 ? 0 : count - count % 2) : count;
            // A quad strip of 7 vertices has n = 6 and gives 4 triangles: 0 1 2, 2 1 3, 2 3 4 and
            // 4 3 5.
            for (uint32_t i = 0; i + 3 <= n; ++i) {
                if (i % 2 == 0)
                    push(out, base + i, base + i + 1, base + i + 2);
                else
                    push(out, base + i + 1, base + i, base + i + 2);
            }
            break;
        }
        default: break;
    }
    return uint32_t(out->size() - before);
}

bool batchTakes(const FixedState& state) {
    return state.batchIndices.empty() || state.batchMode == listModeOf(state.beginMode);
}

void addToBatch(FixedState* state) {
    assert(batchTakes(*state));
    // Taken before the vertices are inserted, so it is the place where the first of them will
    // land. After a batched quad, a triangle gets base 4 and indices 4 5 6.
    const uint32_t base = uint32_t(state->batchVertices.size());
    // When no index comes out, as for two vertices in GL_TRIANGLES, the batch keeps its mode and
    // vertices unchanged.
    if (appendPrimitiveIndices(state->beginMode, uint32_t(state->vertices.size()), base,
                               &state->batchIndices) == 0)
        return;
    state->batchMode = listModeOf(state->beginMode);
    // All the vertices are copied, leftovers of an unfinished primitive included; no index refers
    // to those. state->vertices itself stays filled until the next beginPrimitive.
    state->batchVertices.insert(state->batchVertices.end(), state->vertices.begin(), state->vertices.end());
}

void clearBatch(FixedState* state) {
    state->batchVertices.clear();
    state->batchIndices.clear();
}

// Short or uneven counts are rounded down: 7 vertices give 6 for GL_TRIANGLES and 6 for a quad
// strip, while 3 in a quad strip give 0.
PrimitivePlan planPrimitive(GLenum mode, uint32_t count) {
    switch (mode) {
        case GL_POINTS: return {GL_POINTS, count, false};
        case GL_LINES: return {GL_LINES, count - count % 2, false};
        case GL_LINE_STRIP: return {GL_LINE_STRIP, count >= 2 ? count : 0, false};
        case GL_LINE_LOOP: return {GL_LINE_LOOP, count >= 2 ? count : 0, false};
        case GL_TRIANGLES: return {GL_TRIANGLES, count - count % 3, false};
        case GL_TRIANGLE_STRIP: return {GL_TRIANGLE_STRIP, count >= 3 ? count : 0, false};
        case GL_TRIANGLE_FAN:
        case GL_POLYGON: return {GL_TRIANGLE_FAN, count >= 3 ? count : 0, false};
        // The count is of vertices, not indices: 10 become 8, two quads, which take 12 indices as
        // triangles.
        case GL_QUADS: return {GL_TRIANGLES, count - count % 4, true};
        case GL_QUAD_STRIP: {
            const uint32_t even = count - count % 2;
            return {GL_TRIANGLE_STRIP, even >= 4 ? even : 0, false};
        }
        default: return {GL_POINTS, 0, false};
    }
}

bool unitTextures(const FixedState& state, int unit) {
    const TextureUnit& u = state.units[unit];
    if (!u.texture2D || u.boundTexture == 0) return false;
    // find is used because the name may have no record; such a unit counts as not texturing.
    const auto found = state.textures.find(u.boundTexture);
    if (found == state.textures.end() || found->second.format == 0) return false;
    const GLint filter = found->second.minFilter;
    return filter == GL_LINEAR || filter == GL_NEAREST;
}

// Fields that cannot affect the shader stay zero, so states that differ only there share one
// program. That is why normalize counts only with lighting, and the combiner fields only with
// GL_COMBINE_ARB.
ShaderKey shaderKeyFor(const FixedState& state, bool drawingPoints) {
    ShaderKey key = {};
    key.lighting = state.lighting;
    key.normalize = state.lighting && state.normalize;
    key.points = drawingPoints;
    for (int unit = 0; unit < TEXTURE_UNITS; ++unit) {
        if (!unitTextures(state, unit)) continue;
        const TextureEnv& env = state.units[unit].env;
        key.textured[unit] = true;
        key.envMode[unit] = env.mode;
        // at() cannot throw here, since unitTextures has just found this texture.
        key.format[unit] = state.textures.at(state.units[unit].boundTexture).format;
        if (env.mode != GL_COMBINE_ARB) continue;
        key.combineRgb[unit] = env.combineRgb;
        key.source[unit][0] = env.source[0];
        key.source[unit][1] = env.combineRgb == GL_REPLACE ? 0 : env.source[1];  // unread by REPLACE
    }
    return key;
}

// Small numbers for the enums a key holds, 2 bits each.
static uint32_t code(GLenum value) {
    // Enums may share a number because each key field draws from one group only: environment
    // modes, combiners, sources or formats. Within a group the numbers differ, and 0 is left for
    // an unset field. A newly covered enum needs its own number in its group, or two different
    // keys would pack alike.
    switch (value) {
        case GL_MODULATE:
        case GL_TEXTURE:
        case GL_RGB: return 1;
        case GL_REPLACE:
        case GL_PRIMARY_COLOR_ARB:
        case GL_RGBA: return 2;
        case GL_COMBINE_ARB:
        case GL_DOT3_RGB_EXT:
        case GL_PREVIOUS_ARB:
        case GL_ALPHA: return 3;
        default: return 0;
    }
}

// Three flags take bits 0 to 2, then each unit takes 11 bits, so two units end at bit 24. Lighting
// with unit 0 modulating by a GL_RGB texture gives u = 1 + 2 + 512 = 515 and packed = 1 + 515 * 8
// = 4121.
uint32_t packShaderKey(const ShaderKey& key) {
    uint32_t packed = uint32_t(key.lighting) | uint32_t(key.normalize) << 1 | uint32_t(key.points) << 2;
    for (int unit = 0; unit < TEXTURE_UNITS; ++unit) {
        uint32_t u = uint32_t(key.textured[unit]);
        u |= code(key.envMode[unit]) << 1 | code(key.combineRgb[unit]) << 3 | code(key.source[unit][0]) << 5 |
             code(key.source[unit][1]) << 7 | code(key.format[unit]) << 9;
        packed |= u << (3 + 11 * unit);
    }
    return packed;
}

void genTextureNames(FixedState* state, GLsizei count, GLuint* names) {
    if (count < 0) return setError(state, GL_INVALID_VALUE);
    for (GLsizei i = 0; i < count; ++i) {
        names[i] = state->nextTexture++;
        // A new texture has format 0 and a filter that needs mipmaps, so unitTextures rejects it
        // until it has both an image and a GL_LINEAR or GL_NEAREST filter.
        state->textures[names[i]] = TextureObject{0, 0, GL_NEAREST_MIPMAP_LINEAR};
    }
}

void genBufferNames(FixedState* state, GLsizei count, GLuint* names) {
    if (count < 0) return setError(state, GL_INVALID_VALUE);
    for (GLsizei i = 0; i < count; ++i) {
        names[i] = state->nextBuffer++;
        // Handle and target stay 0 here: a name alone does not say which kind of buffer it will
        // be.
        state->buffers[names[i]] = BufferObject{0, 0, GL_STATIC_DRAW_ARB, {}, false};
    }
}

GLuint genListNames(FixedState* state, GLsizei range) {
    if (range < 0) {
        setError(state, GL_INVALID_VALUE);
        return 0;
    }
    if (range == 0) return 0;
    const GLuint first = state->nextList;
    state->nextList += GLuint(range);
    // Indexing the map creates an empty list for each name. With nextList at 5, a range of 3 makes
    // 5, 6 and 7, returns 5 and leaves nextList at 8.
    for (GLsizei i = 0; i < range; ++i) state->lists[first + GLuint(i)];
    return first;
}

BufferObject* boundBuffer(FixedState* state, GLenum target) {
    // Any target other than the element one reads the array binding. The pointer returned goes
    // into the map and stays valid while other buffers are added, but not once its own entry is
    // erased.
    const GLuint name = target == GL_ELEMENT_ARRAY_BUFFER_ARB ? state->elementBuffer : state->arrayBuffer;
    if (name == 0) return nullptr;
    const auto found = state->buffers.find(name);
    return found == state->buffers.end() ? nullptr : &found->second;
}
