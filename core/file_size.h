// What the system says of a file: how large an open file is, whether a path names a folder, and the
// opening of a regular file that nothing else can block. The platform calls of readFileBytes.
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

// How openRegularFile went.
enum FileOpening {
    FILE_OPENED,
    FILE_OPEN_FAILED,  // the system refused to open it: errno says why
    FILE_IS_FOLDER,
    FILE_NOT_REGULAR,  // a named pipe, a terminal, a device, a socket
};

// Opens path for reading, in binary, when it names a regular file, and refuses anything else before a
// byte is read from it: a named pipe with no writer would block the opening and the reading, a device
// such as /dev/zero would never end. The type is looked at before opening (opening a device may do
// something of itself) and again on the open file, in case the path changed in between; the opening
// itself cannot block. Null, with *opening saying why, when path is not opened.
FILE* openRegularFile(const char* path, FileOpening* opening);
