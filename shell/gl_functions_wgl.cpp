// The GL function lookup on Windows: wglGetProcAddress, then the exports of opengl32.dll.
#include <windows.h>

#include <cstdint>

#include "shell/gl_functions.h"

GlFunction glFunctionAddress(const char* name) {
    PROC address = wglGetProcAddress(name);
    // wglGetProcAddress gives null for a name the driver lacks, and some drivers give 1, 2, 3 or -1
    // instead. It also gives null for the functions of OpenGL 1.1, which opengl32.dll itself exports.
    const intptr_t value = reinterpret_cast<intptr_t>(address);
    if (value == 0 || value == 1 || value == 2 || value == 3 || value == -1) {
        const HMODULE library = GetModuleHandleA("opengl32.dll");
        address = library ? GetProcAddress(library, name) : nullptr;
    }
    return reinterpret_cast<GlFunction>(address);
}
