// The one GLUT window of a GL test process: opened once for all its tests, on the display named by
// DISPLAY, with the shell's window size and buffers.
#pragma once

// Opens the window and makes its GL context current; 0 when no display is named (the tests then fail
// with that reason). Readies the software GL driver first (prepareSoftwareGL).
int openTestWindow(const char* programName);

// Frees the window's GL context and buffers while the GL driver is still loaded.
void closeTestWindow(int window);
