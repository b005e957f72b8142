// The GL function lookup of the web build: the GL layer's own table of the functions it provides.
#include "shell/gl_functions.h"
#include "web/gl/gl_layer.h"

GlFunction glFunctionAddress(const char* name) { return webGlProcAddress(name); }
