// Finding GL functions beyond OpenGL 1.1 at run time: the platform's lookup by name.
#pragma once

// A GL function of any signature; cast it to its own type before calling it.
using GlFunction = void (*)();

// The address of the GL function called name, for the current context, or null when the platform's
// lookup knows no such name. Needs a current GL context. On some platforms (GLX among them) the lookup
// gives an address for every name whatsoever, so a non-null result does not say that the driver
// implements the function: whether it does is for the extension string to say.
GlFunction glFunctionAddress(const char* name);
