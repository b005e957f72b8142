// Readying the process for the window system, before GLUT starts.
#pragma once

// Clears what the platform's GLUT would misread from the process's surroundings. Call before glutInit.
void prepareWindowSystem();
