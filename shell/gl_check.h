// GL errors: one drain of every error that GL has recorded, for the code that needs to know whether
// a call failed, and glCheck, which in builds with POLYVISTA_GL_CHECKS (the test build) prints every
// error with the place that found it and in other builds costs nothing.
#pragma once

#include <GL/gl.h>

#include <cstdio>

// What one drain of the recorded errors saw.
struct GLErrorsSeen {
    bool any = false;          // GL had recorded at least one error
    bool outOfMemory = false;  // GL_OUT_OF_MEMORY was among them
};

// Reads away every error that GL has recorded (it keeps one flag per kind of error, so one glGetError
// may not be all of them) and tells what it saw. With printAfter set, prints each on standard error as
// "[GL] error 0x%04x after <printAfter>".
inline GLErrorsSeen drainGLErrors(const char* printAfter = nullptr) {
    GLErrorsSeen seen;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        seen.any = true;
        if (error == GL_OUT_OF_MEMORY) seen.outOfMemory = true;
        if (printAfter) fprintf(stderr, "[GL] error 0x%04x after %s\n", error, printAfter);
    }
    return seen;
}

#ifdef POLYVISTA_GL_CHECKS
inline void glCheck(const char* where) { drainGLErrors(where); }
#else
inline void glCheck(const char*) {}
#endif
