// Asking the user for one file to open: the platform's own open-file dialog.
#pragma once

// Capacity of the caller's path buffer: a path of at most 255 characters and its terminating zero.
constexpr int CHOSEN_PATH_SIZE = 256;

// Shows the open-file dialog titled "Open File" and waits until the user closes it.
// Returns 1 with the chosen file's full path (forward slashes) in path, or 0 with path set to the
// empty string when the user cancelled, the dialog failed, or the path does not fit the buffer.
// The current directory is the same after the call as before it. Where the dialog cannot block (a
// web page's file picker), the call opens it and returns 0 at once, and the chosen file goes to
// viewer::loadFileChosenLater when the user has picked it.
int chooseFile(char path[CHOSEN_PATH_SIZE]);
