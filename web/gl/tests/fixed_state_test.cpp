// The GL 1.x layer's state without GL: primitives as WebGL draws them, the shader keys and their
// packing, texture completeness, the texture environment, errors and what the layer refuses.
#include "web/gl/fixed_state.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Drives the layer's state through its functions, with no GL context, and compares what comes out
// with tables of expected values. The primitive tests follow vertices from a GL mode and count to
// plans, index lists and batches. The shader key tests start from bumpState, change one thing, and
// look at the key or at its packed number. The remaining tests cover the error slot, the initial
// values, materials, and the calls that stop the program. Each test resets its own FixedState
// first, and texture environment calls apply to activeUnit, so the unit is selected before them.
TEST(Primitives, ClientArraysDrawInWebGLsModeWithTheVerticesOfWholePrimitivesOnly) {
    struct Case {
        GLenum mode;
        uint32_t count;
        GLenum webglMode;
        uint32_t drawn;
    };
    // The drawn count falls to the last whole primitive, so 5 line vertices draw 4 and 8 triangle
    // vertices draw 6. A strip or polygon with too few vertices for one primitive draws 0.
    const Case cases[] = {
        {GL_POINTS, 1, GL_POINTS, 1},
        {GL_LINES, 5, GL_LINES, 4},
        {GL_LINE_STRIP, 1, GL_LINE_STRIP, 0},
        {GL_LINE_LOOP, 3, GL_LINE_LOOP, 3},
        {GL_TRIANGLES, 8, GL_TRIANGLES, 6},
        {GL_TRIANGLE_STRIP, 2, GL_TRIANGLE_STRIP, 0},
        {GL_POLYGON, 2, GL_TRIANGLE_FAN, 0},
        {GL_POLYGON, 7, GL_TRIANGLE_FAN, 7},  // a fan of its vertices from the first
        {GL_QUAD_STRIP, 3, GL_TRIANGLE_STRIP, 0},
        {GL_QUAD_STRIP, 7, GL_TRIANGLE_STRIP, 6},  // the odd last vertex is left out
    };
    for (const Case& c : cases) {
        const PrimitivePlan plan = planPrimitive(c.mode, c.count);
        EXPECT_EQ(plan.count, c.drawn) << "mode " << c.mode << ", " << c.count << " vertices";
        // A plan that draws nothing is never handed to a draw call, so its mode is left unchecked.
        if (plan.count) {
            EXPECT_EQ(plan.webglMode, c.webglMode) << "mode " << c.mode;
        }
        EXPECT_FALSE(plan.quads);
    }
    // WebGL has no quad mode, so quads are marked by a flag instead of a replacement mode.
    EXPECT_TRUE(planPrimitive(GL_QUADS, 4).quads);
}

// Immediate-mode primitives as lists from index 10 on: every GL mode, its unfinished primitive left
// out, and every triangle wound as GL winds it (counter-clockwise for a counter-clockwise strip or
// polygon).
TEST(Primitives, ImmediateModePrimitivesBecomeListsWoundAsGLWindsThem) {
    struct Case {
        GLenum mode;
        uint32_t count;
        GLenum listMode;
        std::vector<uint32_t> indices;
    };
    // Every second triangle of a strip swaps its first two vertices to keep the winding: the
    // second one here is 12, 11, 13 and not 11, 12, 13. A loop closes back to its first vertex,
    // but a single vertex gives no line from 10 to itself.
    const Case cases[] = {
        {GL_POINTS, 2, GL_POINTS, {10, 11}},
        {GL_LINES, 5, GL_LINES, {10, 11, 12, 13}},
        {GL_LINE_STRIP, 3, GL_LINES, {10, 11, 11, 12}},
        {GL_LINE_LOOP, 3, GL_LINES, {10, 11, 11, 12, 12, 10}},
        {GL_LINE_LOOP, 1, GL_LINES, {}},
        {GL_TRIANGLES, 5, GL_TRIANGLES, {10, 11, 12}},
        {GL_TRIANGLE_STRIP, 5, GL_TRIANGLES, {10, 11, 12, 12, 11, 13, 12, 13, 14}},
        {GL_TRIANGLE_FAN, 4, GL_TRIANGLES, {10, 11, 12, 10, 12, 13}},
        {GL_POLYGON, 5, GL_TRIANGLES, {10, 11, 12, 10, 12, 13, 10, 13, 14}},
        {GL_POLYGON, 2, GL_TRIANGLES, {}},
        {GL_QUADS, 9, GL_TRIANGLES, {10, 11, 12, 10, 12, 13, 14, 15, 16, 14, 16, 17}},
        {GL_QUAD_STRIP, 7, GL_TRIANGLES, {10, 11, 12, 12, 11, 13, 12, 13, 14, 14, 13, 15}},
        {GL_QUAD_STRIP, 3, GL_TRIANGLES, {}},
    };
    for (const Case& c : cases) {
        // The 7 stands for an earlier primitive's index. The returned count must cover only the
        // indices added, not this one.
        std::vector<uint32_t> indices = {7};  // appended after what is there
        EXPECT_EQ(appendPrimitiveIndices(c.mode, c.count, 10, &indices), c.indices.size())
            << "mode " << c.mode;
        // Takes the earlier index off again, so that the rest can be compared with the table.
        indices.erase(indices.begin());
        EXPECT_EQ(indices, c.indices) << "mode " << c.mode << ", " << c.count << " vertices";
        // The list mode depends on the mode alone, so it is checked even where no index came out.
        EXPECT_EQ(listModeOf(c.mode), c.listMode) << "mode " << c.mode;
    }
}

TEST(Primitives, PrimitivesOfOneKindShareABatchAndAnotherKindDoesNot) {
    FixedState state;
    resetFixedState(&state, 640, 480);
    // Two different GL modes that both become triangle lists, which is what lets them share a
    // batch.
    for (GLenum mode : {GL_POLYGON, GL_QUAD_STRIP}) {
        beginPrimitive(&state, mode);
        for (int i = 0; i < 4; ++i) addVertex(&state, float(i), 0, 0);
        // Ends the primitive by hand, since only the batching is under test here.
        state.begun = false;
        ASSERT_TRUE(batchTakes(state));
        addToBatch(&state);
    }
    EXPECT_EQ(state.batchVertices.size(), 8u);
    // The polygon's vertices are 0 to 3 and give 0, 1, 2 and 0, 2, 3. The quad strip's indices are
    // shifted by the 4 vertices already in the batch, giving 4, 5, 6 and 6, 5, 7.
    const std::vector<uint32_t> expected = {0, 1, 2, 0, 2, 3, 4, 5, 6, 6, 5, 7};
    EXPECT_EQ(state.batchIndices, expected);
    beginPrimitive(&state, GL_LINES);
    // A line list cannot be drawn in the same call as the triangles already batched.
    EXPECT_FALSE(batchTakes(state));
    clearBatch(&state);
    // The same lines are accepted once the batch is empty, so the refusal came from its contents.
    EXPECT_TRUE(batchTakes(state));
}

TEST(Primitives, VerticesTakeTheCurrentAttributesOfTheirOwnCall) {
    FixedState state;
    resetFixedState(&state, 640, 480);
    beginPrimitive(&state, GL_LINES);
    // The colour changes between the two vertices, inside the primitive. Each vertex must keep the
    // value current at its own call, so the 0.75 set later must not reach the first.
    state.currentColor[0] = 0.25f;
    addVertex(&state, 1, 2, 3);
    state.currentColor[0] = 0.75f;
    // Set only after the first vertex, which therefore keeps the initial 0.
    state.units[0].currentTexcoord[1] = 0.5f;
    addVertex(&state, 4, 5, 6);
    ASSERT_EQ(state.vertices.size(), 2u);
    EXPECT_EQ(state.vertices[0].color[0], 0.25f);
    EXPECT_EQ(state.vertices[0].texcoord[1], 0.0f);
    EXPECT_EQ(state.vertices[1].color[0], 0.75f);
    EXPECT_EQ(state.vertices[1].texcoord[1], 0.5f);
    EXPECT_EQ(state.vertices[1].position[2], 6.0f);
    EXPECT_EQ(state.vertices[1].normal[2], 1.0f);  // GL's initial normal (0, 0, 1)
    beginPrimitive(&state, GL_LINES);              // a second glBegin before glEnd
    EXPECT_EQ(takeError(&state), GLenum(GL_INVALID_OPERATION));
}

// The state of a bump-mapped draw: two units with complete textures, combiners as the pass sets them.
FixedState bumpState() {
    FixedState state;
    resetFixedState(&state, 640, 480);
    GLuint names[2];
    // The names are stored in the units and used as keys into textures, so they have to be
    // generated before the loop.
    genTextureNames(&state, 2, names);
    for (int unit = 0; unit < 2; ++unit) {
        // A format and a filter without mipmaps are what make the texture usable here. GL's
        // initial minifying filter needs mipmaps, so leaving it would switch the unit's texturing
        // off in the key.
        state.textures[names[unit]].format = GL_RGB;
        state.textures[names[unit]].minFilter = GL_LINEAR;
        // Selects the unit for the two calls at the end of the loop body; without it both would
        // change unit 0.
        state.activeUnit = unit;
        state.units[unit].boundTexture = names[unit];
        // An EXPECT is used because gtest's ASSERT macros return without a value and so do not
        // compile in a function that returns one.
        EXPECT_EQ(setCapability(&state, "glEnable", GL_TEXTURE_2D, true), CAPABILITY_LAYER);
        setTexEnv(&state, GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, float(GL_COMBINE_ARB));
    }
    state.activeUnit = 0;
    // Unit 0 takes the dot product of its texture, the default first source, with the primary
    // colour.
    setTexEnv(&state, GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, float(GL_DOT3_RGB_EXT));
    setTexEnv(&state, GL_TEXTURE_ENV, GL_SOURCE1_RGB_ARB, float(GL_PRIMARY_COLOR_ARB));
    state.activeUnit = 1;
    // Unit 1 multiplies the result of unit 0 by its own texture. Its combine function is not set,
    // which leaves GL's initial GL_MODULATE.
    setTexEnv(&state, GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB, float(GL_PREVIOUS_ARB));
    setTexEnv(&state, GL_TEXTURE_ENV, GL_SOURCE1_RGB_ARB, float(GL_TEXTURE));
    return state;
}

TEST(ShaderKeys, ABumpMappedDrawTexturesOnBothUnitsWithTheirCombiners) {
    const ShaderKey key = shaderKeyFor(bumpState(), false);
    // Stops here on failure, as the combiner fields checked below describe a unit only if it
    // textures.
    ASSERT_TRUE(key.textured[0] && key.textured[1]);
    EXPECT_EQ(key.combineRgb[0], GLenum(GL_DOT3_RGB_EXT));
    EXPECT_EQ(key.source[0][0], GLenum(GL_TEXTURE));
    EXPECT_EQ(key.source[0][1], GLenum(GL_PRIMARY_COLOR_ARB));
    // Nothing in bumpState sets this, so it checks that the default reaches the key.
    EXPECT_EQ(key.combineRgb[1], GLenum(GL_MODULATE));
    EXPECT_EQ(key.source[1][0], GLenum(GL_PREVIOUS_ARB));
}

TEST(ShaderKeys, AUnitWithoutAUsableTextureDoesNotTexture) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(FixedState*);
    };
    // Each case removes one of the conditions for texturing from unit 0 and leaves the others in
    // place, so a failure points to a single condition.
    const Case cases[] = {
        {"texturing switched off", [](FixedState* s) { s->units[0].texture2D = false; }},
        {"texture 0 bound", [](FixedState* s) { s->units[0].boundTexture = 0; }},
        {"no image yet", [](FixedState* s) { s->textures[s->units[0].boundTexture].format = 0; }},
        {"a filter that needs mipmaps",
         [](FixedState* s) { s->textures[s->units[0].boundTexture].minFilter = GL_LINEAR_MIPMAP_LINEAR; }},
    };
    // The number with both units texturing, which every case below must differ from.
    const uint32_t textured = packShaderKey(shaderKeyFor(bumpState(), false));
    for (const Case& c : cases) {
        // Built anew for each case so that one change does not carry over into the next.
        FixedState state = bumpState();
        c.change(&state);
        const ShaderKey key = shaderKeyFor(state, false);
        EXPECT_FALSE(key.textured[0]) << c.what;
        // Unit 1 has a texture of its own, so a fault in unit 0 must not switch it off.
        EXPECT_TRUE(key.textured[1]) << c.what;
        EXPECT_NE(packShaderKey(key), textured) << c.what;
    }
}

TEST(ShaderKeys, StateThatNoShaderReadsLeavesTheKeyAlone) {
    FixedState state = bumpState();
    const uint32_t before = packShaderKey(shaderKeyFor(state, false));
    // Colours, matrices and the light's values are uniforms; DOT3_RGB_ARB is the EXT function.
    state.currentColor[1] = 0.3f;
    // The changes up to the next check add up in one state, so a single comparison covers them
    // together.
    state.light0.positionEye[0] = 5.0f;
    multiplyTop(&state.modelview, translationMatrix(1, 2, 3));
    state.activeUnit = 0;
    // bumpState chose the EXT name on this unit. An unchanged number means that both names lead to
    // one key, and so to one program instead of two identical ones.
    setTexEnv(&state, GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, float(GL_DOT3_RGB_ARB));
    EXPECT_EQ(packShaderKey(shaderKeyFor(state, false)), before);
    // A switched-off unit's environment does not count.
    state.units[1].texture2D = false;
    // A second reference is needed, because whether a unit textures is itself part of the key.
    const uint32_t unitOff = packShaderKey(shaderKeyFor(state, false));
    state.activeUnit = 1;
    setTexEnv(&state, GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, float(GL_REPLACE));
    EXPECT_EQ(packShaderKey(shaderKeyFor(state, false)), unitOff);
    // Normalising matters only when lighting.
    setCapability(&state, "glEnable", GL_NORMALIZE, true);
    // bumpState never enables lighting, so the flag has no normal to act on and must not produce
    // another key.
    EXPECT_EQ(packShaderKey(shaderKeyFor(state, false)), unitOff);
}

TEST(ShaderKeys, EveryDistinctKeyPacksToADistinctNumber) {
    const GLenum modes[] = {GL_MODULATE, GL_REPLACE, GL_COMBINE_ARB};
    const GLenum functions[] = {GL_REPLACE, GL_MODULATE, GL_DOT3_RGB_EXT};
    const GLenum sources[] = {GL_TEXTURE, GL_PRIMARY_COLOR_ARB, GL_PREVIOUS_ARB};
    const GLenum formats[] = {GL_RGB, GL_RGBA, GL_ALPHA};
    // Every setting of one unit (or none), then every pair of them with the three flags.
    std::vector<ShaderKey> units(1, ShaderKey{});
    // Five fields of three values give 243 settings, 244 entries with the untextured one.
    for (GLenum mode : modes)
        for (GLenum function : functions)
            for (GLenum s0 : sources)
                for (GLenum s1 : sources)
                    for (GLenum format : formats) {
                        // Zeroed first, so that unit 1 and the flags hold the same values in each
                        // entry.
                        ShaderKey k = {};
                        k.textured[0] = true;
                        k.envMode[0] = mode;
                        k.combineRgb[0] = function;
                        k.source[0][0] = s0;
                        k.source[0][1] = s1;
                        k.format[0] = format;
                        units.push_back(k);
                    }
    std::set<uint32_t> seen;
    size_t keys = 0;
    for (const ShaderKey& u0 : units) {
        // A step of 7 takes 35 of the 244 entries. As 7 shares no factor with 3, each field still
        // takes all three of its values.
        for (size_t j = 0; j < units.size(); j += 7) {  // a spread of second units keeps it quick
            for (int flags = 0; flags < 8; ++flags) {
                ShaderKey k = u0;
                // The list describes its settings in slot 0, so they are copied across to slot 1
                // here.
                k.textured[1] = units[j].textured[0];
                k.envMode[1] = units[j].envMode[0];
                k.combineRgb[1] = units[j].combineRgb[0];
                k.source[1][0] = units[j].source[0][0];
                k.source[1][1] = units[j].source[0][1];
                k.format[1] = units[j].format[0];
                // The three low bits of flags run through the eight combinations of these
                // settings.
                k.lighting = flags & 1;
                k.normalize = flags & 2;
                k.points = flags & 4;
                seen.insert(packShaderKey(k));
                ++keys;
            }
        }
    }
    // A set drops repeats, so two keys with the same number would make it smaller than the count
    // of 244 * 35 * 8 = 68320 keys tried.
    EXPECT_EQ(seen.size(), keys);
}

TEST(FixedState, TheFirstErrorStaysUntilItIsRead) {
    FixedState state;
    resetFixedState(&state, 640, 480);
    EXPECT_EQ(takeError(&state), GLenum(GL_NO_ERROR));
    setError(&state, GL_STACK_OVERFLOW);
    // Arrives while the overflow is still unread and is dropped; the second read below shows that
    // it was not queued.
    setError(&state, GL_INVALID_VALUE);
    EXPECT_EQ(takeError(&state), GLenum(GL_STACK_OVERFLOW));
    EXPECT_EQ(takeError(&state), GLenum(GL_NO_ERROR));
    // A shininess beyond GL's range is refused with an error, as GL refuses it.
    const float shininess = 200.0f;
    // GL allows a shininess from 0 to 128. The refused value must also leave the stored one at its
    // initial 0.
    setMaterial(&state, GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_EQ(takeError(&state), GLenum(GL_INVALID_VALUE));
    EXPECT_EQ(state.material.shininess, 0.0f);
}

TEST(FixedState, GLsInitialValuesForWhatTheStagesLeaveAsTheyAre) {
    FixedState state;
    resetFixedState(&state, 640, 480);
    const float white[4] = {1, 1, 1, 1};
    // Copied into vectors because comparing the arrays themselves would compare their addresses.
    EXPECT_EQ(std::vector<float>(state.currentColor, state.currentColor + 4),
              std::vector<float>(white, white + 4));
    EXPECT_EQ(std::vector<float>(state.light0.specular, state.light0.specular + 4),
              std::vector<float>(white, white + 4));
    // The light's initial specular is white but the material's is black, so there is no highlight
    // until a material sets one.
    EXPECT_EQ(state.material.specular[0], 0.0f);
    EXPECT_EQ(state.lightModelAmbient[0], 0.2f);
    EXPECT_EQ(state.units[1].env.mode, GLenum(GL_MODULATE));
    EXPECT_EQ(state.units[1].env.source[1], GLenum(GL_PREVIOUS_ARB));
    // The viewport holds x, y, width and height, so the size passed to the reset is in elements 2
    // and 3.
    EXPECT_EQ(state.viewport[2], 640);
    EXPECT_EQ(state.viewport[3], 480);
}

TEST(FixedState, MaterialForTheBackAloneChangesNothingForTheFront) {
    FixedState state;
    resetFixedState(&state, 640, 480);
    const float red[4] = {1, 0, 0, 1};
    setMaterial(&state, GL_BACK, GL_DIFFUSE, red);
    // Red would have made this 1, so the initial 0.8 shows that the call for the back was ignored.
    EXPECT_EQ(state.material.diffuse[0], 0.8f);
    setMaterial(&state, GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, red);
    // Green falls from 0.8 to 0 and the ambient red rises to 1, so the one call has reached both
    // colours.
    EXPECT_EQ(state.material.diffuse[1], 0.0f);
    EXPECT_EQ(state.material.ambient[0], 1.0f);
}

#ifndef NDEBUG
// Compiled only when asserts are, since they are what stops the program in these cases.
TEST(FixedStateDeathTest, WhatTheLayerDoesNotCoverStopsTheProgramWithItsName) {
    struct Case {
        void (*call)(FixedState*);
        const char* message;
    };
    // Each message names the GL call and the refused value as four hexadecimal digits. Mode 10 is
    // one past GL_POLYGON, the last of GL 1.x's primitive modes, and is printed as 0x000a.
    const Case cases[] = {
        {[](FixedState* s) { setCapability(s, "glEnable", GL_BLEND, true); },
         "glEnable: capability 0x0be2 is not covered"},
        {[](FixedState* s) { setTexEnv(s, GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, float(GL_DECAL)); },
         "glTexEnvf: texture environment mode 0x2101 is not covered"},
        {[](FixedState* s) {
             setTexEnv(s, GL_TEXTURE_ENV, GL_OPERAND0_RGB_ARB, float(GL_ONE_MINUS_SRC_COLOR));
         },
         "glTexEnvf: combiner operand 0x0301 is not covered"},
        {[](FixedState* s) {
             const float v[4] = {};
             setLight(s, GL_LIGHT1, GL_DIFFUSE, v);
         },
         "glLightfv: light 0x4001 is not covered"},
        {[](FixedState* s) {
             const float v[4] = {};
             setLight(s, GL_LIGHT0, GL_SPOT_DIRECTION, v);
         },
         "glLightfv: parameter 0x1204 is not covered"},
        {[](FixedState* s) { beginPrimitive(s, 10); }, "glBegin: mode 0x000a is not covered"},
    };
    for (const Case& c : cases) {
        FixedState state;
        resetFixedState(&state, 640, 480);
        // The call runs in a child process, so its abort does not end the test run. The message is
        // matched as a regular expression against what the child writes to stderr.
        EXPECT_DEATH(c.call(&state), c.message);
    }
}
#endif

}  // namespace
