// On X11 GLUT reads DISPLAY for the server to open: nothing is cleared.
#include "shell/window_system.h"

void prepareWindowSystem() {}
