// The file chooser's last step on every platform: the chosen name into the caller's path buffer.
#pragma once

#include "shell/file_chooser.h"

// Turns every backslash in name into a forward slash, in place: Windows paths as the shell hands
// them on (a drive letter and its colon stay as they are).
void turnSlashesForward(char* name);

// Copies name with its terminating zero into path and returns 1 when it fits (at most
// CHOSEN_PATH_SIZE - 1 characters); otherwise prints why on standard error, leaves path empty and
// returns 0, as for a cancel.
int storeChosenPath(const char* name, char path[CHOSEN_PATH_SIZE]);
