// Reading a whole file into memory, growing the block for files that give more than their size said.
#include "core/file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/array_memory.h"
#include "core/file_map.h"
#include "core/file_size.h"

// The mapped FileBytes now held, for passedFileBytes; the programs hold one at a time.
static char* g_mappedData = nullptr;
static size_t g_mappedSize = 0;

FileReadResult readFileBytes(const char* path, FileBytes* bytes, char* reason, size_t reasonSize) {
    *bytes = FileBytes{};
    FileOpening opening;
    FILE* file = openRegularFile(path, &opening);
    if (!file) {
        const int openError = errno;
        // A folder fails with the same reason everywhere: where fopen refuses it (Windows) as where
        // reading it would (POSIX).
        if (opening == FILE_IS_FOLDER) {
            snprintf(reason, reasonSize, "%s", strerror(EISDIR));
            return FILE_READ_FAILED;
        }
        if (opening == FILE_NOT_REGULAR) {
            snprintf(reason, reasonSize, "%s", NOT_A_REGULAR_FILE);
            return FILE_READ_FAILED;
        }
        snprintf(reason, reasonSize, "%s", strerror(openError));
        return FILE_CANNOT_OPEN;
    }

    // A regular file of the size it has now is mapped, no copy made.
    size_t sizeNow = fileSizeHint(file);
    if (char* mapped = mapFileBytes(file, sizeNow)) {
        fclose(file);
        mapped[sizeNow] = '\0';
        bytes->data = mapped;
        bytes->size = sizeNow;
        bytes->mapped = true;
        g_mappedData = mapped;
        g_mappedSize = sizeNow;
        return FILE_READ_OK;
    }

    // Otherwise (a file whose size the system does not know, such as those of /proc, or where nothing
    // maps) start with room for the size the file has now, and grow when it gives more.
    size_t capacity = 1 << 16;
    if (sizeNow >= capacity) capacity = sizeNow + 1;
    char* data = static_cast<char*>(allocateArray(capacity + 1));
    size_t size = 0;
    const char* failure = nullptr;
    while (data) {
        if (size == capacity) {
            size_t grown = capacity * 2;
            char* larger = grown > capacity ? static_cast<char*>(realloc(data, grown + 1)) : nullptr;
            if (!larger) break;
            data = larger;
            capacity = grown;
        }
        size_t got = fread(data + size, 1, capacity - size, file);
        size += got;
        if (got == 0) {
            if (ferror(file)) failure = strerror(errno);
            break;
        }
    }
    if (!failure && (!data || !feof(file))) failure = "out of memory";
    fclose(file);
    if (failure) {
        free(data);
        snprintf(reason, reasonSize, "%s", failure);
        return FILE_READ_FAILED;
    }
    data[size] = '\0';
    bytes->data = data;
    bytes->size = size;
    return FILE_READ_OK;
}

void freeFileBytes(FileBytes* bytes) {
    if (bytes->mapped) {
        if (bytes->data == g_mappedData) g_mappedData = nullptr;
        unmapFileBytes(bytes->data, bytes->size);
    } else {
        free(bytes->data);
    }
    *bytes = FileBytes{};
}

bool fileBytesShortened(const FileBytes& bytes) { return bytes.mapped && mappingShortened(bytes.data); }

bool isMappedFileBytes(const char* data) { return data && data == g_mappedData; }

void passedFileBytes(const char* data, size_t upTo) {
    if (!isMappedFileBytes(data)) return;
    // Up to the page before the one that holds the zero after the last byte, which was written.
    const size_t keptFrom = g_mappedSize >= 4096 ? g_mappedSize - 4096 : 0;
    releaseFileBytes(g_mappedData, 0, upTo < keptFrom ? upTo : keptFrom);
}
