// On Windows freeglut takes DISPLAY, when it is set, for the name of a display device; there it names
// none (Wine passes its X server's name on from Linux, for instance), and freeglut warns that it
// cannot open it. The variable means nothing to a Windows program, so it is cleared before glutInit.
#include <windows.h>

#include <cstdlib>

#include "shell/window_system.h"

void prepareWindowSystem() {
    _putenv("DISPLAY=");  // the C runtime's copy, which getenv reads
    SetEnvironmentVariableA("DISPLAY", nullptr);
}
