// fileSizeHint, isFolder and openRegularFile on Windows: _fstat64 of the file's descriptor, the path's
// attributes, and the type of the open file's handle.
#include <io.h>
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

FILE* openRegularFile(const char* path, FileOpening* opening) {
    *opening = FILE_OPENED;
    // fopen refuses a folder; a named pipe with no server fails to open rather than wait. What opens
    // and is no file on disk (CON, NUL, a pipe, a serial port) is refused before it is read.
    FILE* file = fopen(path, "rb");
    if (!file) {
        *opening = isFolder(path) ? FILE_IS_FOLDER : FILE_OPEN_FAILED;
        return nullptr;
    }
    if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))) != FILE_TYPE_DISK) {
        fclose(file);
        *opening = FILE_NOT_REGULAR;
        return nullptr;
    }
    return file;
}
