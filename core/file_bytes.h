// The whole-file read of the OBJ and TGA readers: all bytes of a file in one zero-terminated block.
// Errors come back as a FileReadResult with a short reason; nothing is printed.
#pragma once

#include <cstddef>

// All bytes of one file, zero-terminated after size bytes, writable (writes change this copy only).
// A regular file is mapped (core/file_map.h): its bytes come from the system's file cache, with no
// fresh memory filled for them, and they stay the bytes the counting pass saw when the file is
// removed or replaced by another, though not when it is rewritten in place (the passes hold every
// store to the counts, so a mix of old and new bytes is read safely); the bytes of a file cut shorter
// while mapped read as zeros past its new end, and fileBytesShortened says so. A file whose size the system
// does not tell (such as those of /proc), or one where nothing maps, is read whole into malloc'd
// memory. freeFileBytes gives back either.
struct FileBytes {
    char* data = nullptr;
    size_t size = 0;
    bool mapped = false;  // data is a mapping of size bytes, not a malloc'd block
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

// The reason of a reading thrown away because its file was shortened while it was read.
const char* const FILE_SHORTENED = "the file was shortened while it was read";
// Whether the file of bytes was shortened while its mapped bytes were read, past its new end: those
// read as zeros, so whatever was made of them is to be thrown away (with FILE_SHORTENED).
bool fileBytesShortened(const FileBytes& bytes);

// Whether data is the start of the mapped FileBytes now held (the latest readFileBytes that mapped).
bool isMappedFileBytes(const char* data);
// Says that a pass over the mapped FileBytes that starts at data has gone past data[0, upTo): the
// memory of those bytes is given back to the system (core/file_map.h), so that a pass over a large
// file holds only the part it is at. The last page, which holds the terminating zero, is kept. For
// bytes that are no mapping, nothing.
void passedFileBytes(const char* data, size_t upTo);
