// Every generated program of the GL 1.x layer compiled and linked by Mesa as GLSL ES 1.00, the
// language of WebGL 1.
#define GL_GLEXT_PROTOTYPES 1
#include "web/gl/shader_text.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/gl_window.h"

namespace {

// Compiles text as a shader of type; the log when it fails, "" when it compiles.
std::string compileFails(GLuint shader, const std::string& text) {
    // GLSL wants #version ahead of everything but comments and white space, so it is put before
    // the generated text, on a line of its own.
    const std::string es = "#version 100\n" + text;
    // This points into es, which therefore has to outlive the glShaderSource call. GL copies the
    // text there.
    const char* source = es.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled) return "";
    char log[2048] = "";
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    // The source follows the log so that a failure shows the text it is about. It also keeps the
    // result non-empty when the driver gives no log, since callers read "" as success.
    return std::string(log) + "\n" + es;
}

// "" when the key's program links with every attribute at its location.
std::string programFails(const ShaderKey& key) {
    // Both shaders and the program are created whatever fails, so the deletions at the end serve
    // every path.
    const GLuint vertex = glCreateShader(GL_VERTEX_SHADER);
    const GLuint fragment = glCreateShader(GL_FRAGMENT_SHADER);
    std::string failure = compileFails(vertex, vertexShaderText(key));
    // The first failure is kept: once the vertex shader fails, the fragment shader is not compiled
    // and nothing is linked.
    if (failure.empty()) failure = compileFails(fragment, fragmentShaderText(key));
    const GLuint program = glCreateProgram();
    if (failure.empty()) {
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        for (GLuint location = 0; location < 5; ++location)
            glBindAttribLocation(program, location, ATTRIBUTE_NAMES[location]);
        // Attribute locations take effect only at a link, so the five bindings have to precede
        // this call.
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            char log[2048] = "";
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            failure = log;
        }
    }
    glDeleteProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return failure;
}

TEST(ShaderText, EveryKeyGivesAProgramThatCompilesAndLinks) {
    ASSERT_NE(GLWindowEnvironment::window, 0) << "these tests need an X server named by DISPLAY";
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // The null test comes first because glGetString returns null on an error, and strstr must not
    // be given that.
    ASSERT_TRUE(extensions && strstr(extensions, "GL_ARB_ES2_compatibility"))
        << "Mesa compiles GLSL ES with it";
    const GLenum modes[] = {GL_MODULATE, GL_REPLACE, GL_COMBINE_ARB};
    const GLenum functions[] = {GL_REPLACE, GL_MODULATE, GL_DOT3_RGB_EXT};
    const GLenum sources[] = {GL_TEXTURE, GL_PRIMARY_COLOR_ARB, GL_PREVIOUS_ARB};
    const GLenum formats[] = {GL_RGB, GL_RGBA, GL_ALPHA};
    int programs = 0;
    // Unit 0 in every setting, unit 1 off or in the same one, each with and without lighting.
    for (int flags = 0; flags < 8; ++flags) {
        // The three low bits of flags each switch one field: flags 5 is lighting and points
        // without normalize. The empty braces leave both units untextured.
        ShaderKey plain = {};
        plain.lighting = flags & 1;
        plain.normalize = flags & 2;
        plain.points = flags & 4;
        EXPECT_EQ(programFails(plain), "") << "no texturing, flags " << flags;
        ++programs;
    }
    // Five settings of three values each, times the two values of both, make 3^5 * 2 = 486 keys.
    // With the 8 untextured ones that is 494 programs.
    for (GLenum mode : modes)
        for (GLenum function : functions)
            for (GLenum s0 : sources)
                for (GLenum s1 : sources)
                    for (GLenum format : formats)
                        for (int both = 0; both < 2; ++both) {
                            ShaderKey key = {};
                            // One variable drives two things: with both = 0 only unit 0 is
                            // textured and lighting is off, with both = 1 units 0 and 1 share the
                            // same settings and lighting is on. normalize and points stay false
                            // throughout.
                            key.lighting = both;
                            for (int unit = 0; unit <= both; ++unit) {
                                key.textured[unit] = true;
                                key.envMode[unit] = mode;
                                key.combineRgb[unit] = function;
                                key.source[unit][0] = s0;
                                key.source[unit][1] = s1;
                                key.format[unit] = format;
                            }
                            const std::string failure = programFails(key);
                            EXPECT_EQ(failure, "") << "mode " << mode << " function " << function;
                            // Stops at the first failing key, since one mistake in the generator
                            // could otherwise print hundreds of logs with their sources.
                            if (!failure.empty()) return;
                            ++programs;
                        }
    // The untextured keys alone count 8, so more than 8 shows that the nested loops ran too.
    EXPECT_GT(programs, 8);
}

}  // namespace
