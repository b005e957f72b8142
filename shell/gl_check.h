// GL errors made visible: in builds with POLYVISTA_GL_CHECKS (the test build) every error that GL
// has recorded is printed with the place that found it; in other builds the check costs nothing.
#pragma once

#include <GL/gl.h>

#include <cstdio>

#ifdef POLYVISTA_GL_CHECKS
inline void glCheck(const char* where) {
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        fprintf(stderr, "[GL] error 0x%04x after %s\n", error, where);
    }
}
#else
inline void glCheck(const char*) {}
#endif
