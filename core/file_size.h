// How large an open file is, as far as the system can tell: the one platform call of readFileBytes.
#pragma once

#include <cstddef>
#include <cstdio>

// The size in bytes of the regular file open as file, or 0 when the system cannot tell (a pipe, a
// terminal, no such call). Only a hint for the first buffer: readFileBytes reads to the end either way.
// A port provides its own .cpp (here file_size_posix.cpp); returning 0 is a correct implementation.
size_t fileSizeHint(FILE* file);
