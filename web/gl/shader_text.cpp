// Generated shaders of the GL 1.x layer.
#include "web/gl/shader_text.h"

#include <cassert>

// Assembles the GLSL source for one ShaderKey by appending lines to a string. The vertex text
// lights or passes on the colour and transforms the texture coordinates; the fragment text carries
// a running colour, previous, through one block per textured unit, so unit 1 works on the result
// of unit 0. Both texts declare the same varyings, whose names and types must agree for the
// program to link. The names below are indexed by AttributeLocation, so their order must follow
// that enum.
const char* const ATTRIBUTE_NAMES[5] = {"aPosition", "aNormal", "aColor", "aTexcoord0", "aTexcoord1"};

std::string vertexShaderText(const ShaderKey& key) {
    std::string s =
        "attribute vec4 aPosition;\n"
        "attribute vec3 aNormal;\n"
        "attribute vec4 aColor;\n"
        "attribute vec4 aTexcoord0;\n"
        "attribute vec4 aTexcoord1;\n"
        "uniform mat4 uModelview;\n"
        "uniform mat4 uProjection;\n"
        "uniform mat4 uTextureMatrix0;\n"
        "uniform mat4 uTextureMatrix1;\n"
        "varying vec4 vColor;\n"
        "varying vec4 vTexcoord0;\n"
        "varying vec4 vTexcoord1;\n";
    // These declarations and the lighting code below depend on the same flag; one without the
    // other would leave undeclared names or unused uniforms.
    if (key.lighting) {
        s += "uniform mat3 uNormalMatrix;\n"
             "uniform vec4 uLightPosition;\n"
             "uniform vec4 uSceneColor;\n"
             "uniform vec4 uAmbientProduct;\n"
             "uniform vec4 uDiffuseProduct;\n"
             "uniform vec4 uSpecularProduct;\n"
             "uniform float uShininess;\n"
             "uniform float uLightOn;\n";
    }
    s += "void main() {\n"
         "    vec4 eye = uModelview * aPosition;\n"
         "    gl_Position = uProjection * eye;\n";
    if (key.lighting) {
        // GL 1.1's lighting equation for one light, at the vertex, with an infinite viewer.
        s += "    vec3 n = uNormalMatrix * aNormal;\n";
        // The normal matrix can change a normal's length when the modelview scales, which would
        // change the dot products below.
        if (key.normalize) s += "    n = normalize(n);\n";
        // A light with w = 0 is a direction; otherwise the vector runs from the vertex to the
        // light. The specular term is added only when the light is in front of the surface.
        // Shininess 0 is answered with 1 directly, because pow(0, 0) is undefined in GLSL. The
        // alpha summed in c is dropped in favour of the scene colour's.
        s += "    vec4 c = uSceneColor;\n"
             "    if (uLightOn > 0.5) {\n"
             "        vec3 l = uLightPosition.w != 0.0\n"
             "            ? uLightPosition.xyz / uLightPosition.w - eye.xyz / eye.w : uLightPosition.xyz;\n"
             "        l = normalize(l);\n"
             "        float nl = dot(n, l);\n"
             "        c += uAmbientProduct;\n"
             "        if (nl > 0.0) {\n"
             "            c += nl * uDiffuseProduct;\n"
             "            float nh = dot(n, normalize(l + vec3(0.0, 0.0, 1.0)));\n"
             "            float f = uShininess == 0.0 ? 1.0 : (nh > 0.0 ? pow(nh, uShininess) : 0.0);\n"
             "            c += f * uSpecularProduct;\n"
             "        }\n"
             "    }\n"
             "    vColor = clamp(vec4(c.rgb, uSceneColor.a), 0.0, 1.0);\n";
    } else {
        s += "    vColor = clamp(aColor, 0.0, 1.0);\n";
    }
    // All four components are passed on, so that the division by w happens per fragment.
    s += "    vTexcoord0 = uTextureMatrix0 * aTexcoord0;\n"
         "    vTexcoord1 = uTextureMatrix1 * aTexcoord1;\n";
    // The point size is undefined for points if the vertex shader does not write it.
    if (key.points) s += "    gl_PointSize = 1.0;\n";
    s += "}\n";
    return s;
}

// The text of a combiner source of unit u.
static const char* sourceText(GLenum source, int unit) {
    // The texel names are those that appendUnit declares, so its texture2D line must come before
    // any use of this text.
    switch (source) {
        case GL_TEXTURE: return unit == 0 ? "t0.rgb" : "t1.rgb";
        case GL_PRIMARY_COLOR_ARB: return "vColor.rgb";
        default: return "previous.rgb";
    }
}

// One unit's environment: reads t (its texel) and previous, writes previous.
static void appendUnit(const ShaderKey& key, int unit, std::string* s) {
    const char* t = unit == 0 ? "t0" : "t1";
    // Each unit declares its own variable, since both blocks share main's scope. Unit 1 gives:
    // vec4 t1 = texture2D(uTexture1, vTexcoord1.xy / vTexcoord1.w);
    const std::string texel = std::string("    vec4 ") + t + " = texture2D(" +
                              (unit == 0 ? "uTexture0" : "uTexture1") + ", " +
                              (unit == 0 ? "vTexcoord0" : "vTexcoord1") + ".xy / " +
                              (unit == 0 ? "vTexcoord0" : "vTexcoord1") + ".w);\n";
    *s += texel;
    const std::string T = t;
    const GLenum format = key.format[unit];
    switch (key.envMode[unit]) {
        case GL_REPLACE:
            // A format replaces only the channels it has: ALPHA keeps the previous colour and RGB
            // keeps the previous alpha.
            if (format == GL_ALPHA)
                *s += "    previous.a = " + T + ".a;\n";
            else if (format == GL_RGB)
                *s += "    previous.rgb = " + T + ".rgb;\n";
            else
                *s += "    previous = " + T + ";\n";
            break;
        case GL_MODULATE:
            // An ALPHA texture samples as black with alpha, so multiplying all four channels would
            // turn the colour black.
            if (format == GL_ALPHA)
                *s += "    previous.a *= " + T + ".a;\n";
            else
                *s += "    previous *= " + T + ";\n";  // an RGB texel's alpha is 1
            break;
        case GL_COMBINE_ARB: {
            const std::string a0 = sourceText(key.source[unit][0], unit);
            const std::string a1 = sourceText(key.source[unit][1], unit);
            std::string rgb;
            switch (key.combineRgb[unit]) {
                case GL_REPLACE: rgb = a0; break;
                case GL_MODULATE: rgb = a0 + " * " + a1; break;
                // Moves both colours from 0..1 to signed vectors before the dot product. Two
                // texels of (0.5, 0.5, 1) give 4 * 0.25 = 1; against (0.5, 0.5, 0) the result is
                // -1, which the clamp below makes 0.
                default: rgb = "vec3(4.0 * dot(" + a0 + " - 0.5, " + a1 + " - 0.5))"; break;  // DOT3_RGB
            }
            // The alpha combiner keeps GL's default: texture alpha × previous alpha.
            *s += "    previous = clamp(vec4(" + rgb + ", " + T + ".a * previous.a), 0.0, 1.0);\n";
            break;
        }
        default: assert(!"an environment mode that setTexEnv refuses"); break;
    }
}

std::string fragmentShaderText(const ShaderKey& key) {
    // GLSL ES has no default float precision in fragment shaders, and highp is optional there,
    // hence the test for it.
    std::string s =
        "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
        "precision highp float;\n"
        "#else\n"
        "precision mediump float;\n"
        "#endif\n"
        "varying vec4 vColor;\n"
        "varying vec4 vTexcoord0;\n"
        "varying vec4 vTexcoord1;\n"
        "uniform sampler2D uTexture0;\n"
        "uniform sampler2D uTexture1;\n"
        "void main() {\n"
        "    vec4 previous = vColor;\n";
    // The order matters because each block reads and overwrites previous. With no textured unit
    // the vertex colour comes out unchanged.
    for (int unit = 0; unit < TEXTURE_UNITS; ++unit)
        if (key.textured[unit]) appendUnit(key, unit, &s);
    s += "    gl_FragColor = previous;\n"
         "}\n";
    return s;
}
