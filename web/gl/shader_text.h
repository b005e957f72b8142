// The GLSL ES 1.00 programs that draw one ShaderKey's state: per-vertex lighting with one light as GL
// 1.1 lights (Gouraud interpolation), then the texture units in order. Pure text, no GL.
#pragma once

#include <string>

#include "web/gl/fixed_state.h"

// Attribute locations, the same in every program (bound before linking).
enum AttributeLocation {
    ATTRIBUTE_POSITION = 0,
    ATTRIBUTE_NORMAL = 1,
    ATTRIBUTE_COLOR = 2,
    ATTRIBUTE_TEXCOORD0 = 3,
    ATTRIBUTE_TEXCOORD1 = 4,
};
// Their names in the text, by location.
extern const char* const ATTRIBUTE_NAMES[5];

// The uniforms every program may have (a program leaves out those its key does not need):
// uModelview, uProjection (mat4), uNormalMatrix (mat3), uTextureMatrix0/1 (mat4), uLightPosition
// (eye space), uSceneColor (emission + model ambient × material ambient, alpha the diffuse
// material's), uAmbientProduct, uDiffuseProduct, uSpecularProduct (light × material), uShininess,
// uLightOn (1 or 0), uTexture0/1 (samplers on units 0 and 1).
std::string vertexShaderText(const ShaderKey& key);
std::string fragmentShaderText(const ShaderKey& key);
