// The whole-file read of the OBJ and TGA readers: all bytes of a file in one zero-terminated block.
// Errors come back as a FileReadResult with a short reason; nothing is printed.
#pragma once

#include <cstddef>

// All bytes of one file, read once, so that the counting pass and the filling pass see the same bytes
// even when the file changes or vanishes in between. data is malloc'd, zero-terminated after size bytes.
struct FileBytes {
    char* data = nullptr;
    size_t size = 0;
};

enum FileReadResult {
    FILE_READ_OK,
    FILE_CANNOT_OPEN,  // the system would not open it: reason says why
    FILE_READ_FAILED,  // a folder, no regular file, reading failed or memory ran out: reason says why
};

// The reason of a path that names no regular file (a named pipe, a device), which is not read.
const char* const NOT_A_REGULAR_FILE = "not a regular file";

// Reads the whole file at path, which must be a regular file (openRegularFile): anything else is
// refused before it is read, so nothing blocks and the bytes held stay within the file's size. On
// failure, reason (reasonSize bytes) holds a short text: the system's error text ("No such file or
// directory"), NOT_A_REGULAR_FILE, or "out of memory".
FileReadResult readFileBytes(const char* path, FileBytes* bytes, char* reason, size_t reasonSize);
void freeFileBytes(FileBytes* bytes);
