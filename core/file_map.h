// Mapping a file's bytes into memory: the platform call of readFileBytes for regular files.
#pragma once

#include <cstddef>
#include <cstdio>

// Maps the first size bytes of the regular file open as file (size > 0) into memory, readable and
// writable, with at least one zero byte after them. Writes change the process's copy only. The
// pages come from the system's file cache as they are touched: no fresh memory is filled for bytes
// that are only read, and nothing is copied. Null when the system cannot map the file; readFileBytes
// then reads it. A port provides its own .cpp (here file_map_posix.cpp, and file_map_win32.cpp,
// which maps nothing: a correct implementation anywhere).
char* mapFileBytes(FILE* file, size_t size);
// Gives back a mapping that mapFileBytes made for size bytes.
void unmapFileBytes(char* data, size_t size);
// Gives back the memory of the whole pages of a mapping that lie in data[from, to) and were never
// written: they are the file's again, read anew from the file cache when touched, and no longer count
// in the process's memory.
void releaseFileBytes(char* data, size_t from, size_t to);
// Whether the file of the mapping at data was shortened while it was mapped. Touching a mapped byte
// past a file's new end would end the process with a bus error; instead the rest of the mapping reads
// as zeros from then on, and this says so, so that the reading is thrown away with its reason.
bool mappingShortened(const char* data);
