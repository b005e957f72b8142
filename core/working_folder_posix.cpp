// workingFolder on POSIX systems: getcwd.
#include <unistd.h>

#include <cstdio>

#include "core/working_folder.h"

const char* workingFolder(char* folder, size_t size) {
    if (!getcwd(folder, size)) snprintf(folder, size, "%s", "the working folder");
    return folder;
}
