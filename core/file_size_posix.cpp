// fileSizeHint on POSIX systems: fstat of the file's descriptor.
#include <sys/stat.h>

#include "core/file_size.h"

size_t fileSizeHint(FILE* file) {
    struct stat status;
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return 0;
    return size_t(status.st_size);
}
