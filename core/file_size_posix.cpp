// fileSizeHint and isFolder on POSIX systems: fstat of the file's descriptor, stat of the path.
#include <sys/stat.h>

#include "core/file_size.h"

size_t fileSizeHint(FILE* file) {
    struct stat status;
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return 0;
    return size_t(status.st_size);
}

bool isFolder(const char* path) {
    struct stat status;
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}
