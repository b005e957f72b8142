// The GL function lookup on X11: glXGetProcAddressARB.
#include <GL/glx.h>

#include "shell/gl_functions.h"

GlFunction glFunctionAddress(const char* name) {
    return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name));
}
