// What the system says of a file: how large an open file is, and whether a path names a folder. The
// platform calls of readFileBytes.
#pragma once

#include <cstddef>
#include <cstdio>

// The size in bytes of the regular file open as file, or 0 when the system cannot tell (a pipe, a
// terminal, no such call). Only a hint for the first buffer: readFileBytes reads to the end either way.
// A port provides its own .cpp (here file_size_posix.cpp and file_size_win32.cpp); returning 0 is a
// correct implementation.
size_t fileSizeHint(FILE* file);

// True when path names a folder. Asked only when fopen has refused path: Windows refuses to open a
// folder, where POSIX systems open it and then refuse to read it.
bool isFolder(const char* path);
