// fileSizeHint, isFolder and openRegularFile on POSIX systems: stat of the path, open without blocking,
// fstat of the file's descriptor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

// What a status says of a path that is not a regular file.
static FileOpening refusal(const struct stat& status) {
    return S_ISDIR(status.st_mode) ? FILE_IS_FOLDER : FILE_NOT_REGULAR;
}

FILE* openRegularFile(const char* path, FileOpening* opening) {
    struct stat status;
    // A path that does not stat is left to open, which says why in errno.
    if (stat(path, &status) == 0 && !S_ISREG(status.st_mode)) {
        *opening = refusal(status);
        return nullptr;
    }
    // Without blocking: a path that has become a named pipe since does not wait here for a writer.
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        *opening = FILE_OPEN_FAILED;
        return nullptr;
    }
    const bool known = fstat(descriptor, &status) == 0;
    if (!known || !S_ISREG(status.st_mode)) {
        const int error = errno;
        *opening = known ? refusal(status) : FILE_OPEN_FAILED;
        close(descriptor);
        errno = error;
        return nullptr;
    }
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags != -1) fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    FILE* file = fdopen(descriptor, "rb");
    if (!file) {
        const int error = errno;
        close(descriptor);
        errno = error;
        *opening = FILE_OPEN_FAILED;
        return nullptr;
    }
    *opening = FILE_OPENED;
    return file;
}
