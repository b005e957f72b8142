// The folder that relative file names resolve against: the one platform call of the messages that say
// where a file was looked for.
#pragma once

#include <cstddef>

// Writes the process's working folder into folder (size bytes, zero-terminated) and returns folder;
// when the system cannot tell (or it does not fit), writes "the working folder" instead, so that a
// message still reads. A port provides its own .cpp (here working_folder_posix.cpp).
const char* workingFolder(char* folder, size_t size);
