// fileSizeHint and isFolder on Windows: _fstat64 of the file's descriptor, and the path's attributes.
#include <sys/stat.h>
#include <windows.h>

#include "core/file_size.h"

size_t fileSizeHint(FILE* file) {
    struct _stat64 status;
    if (_fstat64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) return 0;
    return size_t(status.st_size);
}

bool isFolder(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
