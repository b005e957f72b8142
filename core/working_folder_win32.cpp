// workingFolder on Windows: GetCurrentDirectoryA, the folder as Windows spells it.
#include <windows.h>

#include <cstdio>

#include "core/working_folder.h"

const char* workingFolder(char* folder, size_t size) {
    const DWORD length = size > 0 ? GetCurrentDirectoryA(DWORD(size), folder) : 0;
    if (length == 0 || length >= size) snprintf(folder, size, "%s", "the working folder");
    return folder;
}
