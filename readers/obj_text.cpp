// The text of an OBJ file: its bytes, the line loop, the keywords and index resolution.
#include "readers/obj_text.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "readers/obj_numbers.h"

// Loads a file into one malloc'd, zero-terminated block and supplies the steps that take its text
// apart. A pass calls startLines, then nextLine until it returns null, then finishLines. Each line
// comes back in the cursor's single buffer, so it holds only until the following nextLine.
// lineKind finds the keyword and where the rest begins; readFloats reads numbers from that rest,
// while nextToken cuts it up in place. resolveIndex needs the running and total counts from its
// caller.
FileReadResult readFileBytes(const char* path, FileBytes* bytes, char* reason, size_t reasonSize) {
    *bytes = FileBytes{};
    FILE* file = fopen(path, "rb");
    if (!file) return FILE_CANNOT_OPEN;

    // Start with room for the size the file has now, and grow when it gives more: pipes, and files
    // that grow while they are read, work the same way.
    size_t capacity = 1 << 16;
    struct stat status;
    // The extra byte keeps the buffer from being full at the end of the file, so the read that
    // finds the end needs no growth.
    if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) && size_t(status.st_size) >= capacity) {
        capacity = size_t(status.st_size) + 1;
    }
    char* data = static_cast<char*>(malloc(capacity + 1));
    size_t size = 0;
    const char* failure = nullptr;
    while (data) {
        if (size == capacity) {
            size_t grown = capacity * 2;
            // capacity leaves out the terminating zero, hence the + 1. The comparison catches a
            // doubling that wrapped around.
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
    // Without a read error, stopping short of the end of the file means that an allocation failed.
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
    free(bytes->data);
    *bytes = FileBytes{};
}

void startLines(LineCursor* cursor, const char* bytes, size_t size) {
    *cursor = LineCursor{};
    cursor->next = bytes;
    cursor->end = bytes + size;
}

// Makes room for needed bytes plus the terminating zero.
static bool reserveLine(LineCursor* cursor, size_t needed) {
    // Strictly less, because the zero needs a byte too: 256 needed bytes grow a 256-byte buffer to
    // 512.
    if (needed < cursor->capacity) return true;
    size_t capacity = cursor->capacity ? cursor->capacity : 256;
    while (capacity <= needed) capacity *= 2;
    char* line = static_cast<char*>(realloc(cursor->line, capacity));
    // A failed realloc leaves the old buffer with the cursor, for finishLines to free.
    if (!line) {
        cursor->outOfMemory = true;
        return false;
    }
    cursor->line = line;
    cursor->capacity = capacity;
    return true;
}

char* nextLine(LineCursor* cursor) {
    if (cursor->outOfMemory || cursor->next >= cursor->end) return nullptr;
    size_t length = 0;
    for (;;) {
        const char* start = cursor->next;
        const char* feed = static_cast<const char*>(memchr(start, '\n', cursor->end - start));
        const char* stop = feed ? feed : cursor->end;
        cursor->next = feed ? feed + 1 : cursor->end;
        // A carriage return goes only together with a line feed; one at the very end of the text
        // stays in the line.
        if (feed && stop > start && stop[-1] == '\r') --stop;

        size_t piece = stop - start;
        if (!reserveLine(cursor, length + piece)) return nullptr;
        memcpy(cursor->line + length, start, piece);
        length += piece;

        // A backslash at the end continues the line: it and the line end read as one blank.
        bool continued = length > 0 && cursor->line[length - 1] == '\\';
        if (!continued) break;
        cursor->line[length - 1] = ' ';
        // A backslash on the last line has nothing to join, so the line ends in the blank.
        if (cursor->next >= cursor->end) break;
    }
    cursor->line[length] = '\0';
    return cursor->line;
}

void finishLines(LineCursor* cursor) {
    free(cursor->line);
    *cursor = LineCursor{};
}

static bool isBlank(char c) { return c == ' ' || c == '\t'; }

LineKind lineKind(char* line, char** rest) {
    while (isBlank(*line)) ++line;
    LineKind kind = LINE_OTHER;
    int keywordLength = 0;
    if (line[0] == 'v' && line[1] == 'n' && isBlank(line[2])) {
        kind = LINE_NORMAL, keywordLength = 2;
    } else if (line[0] == 'v' && line[1] == 't' && isBlank(line[2])) {
        kind = LINE_TEXCOORD, keywordLength = 2;
    } else if (line[0] == 'v' && isBlank(line[1])) {
        kind = LINE_POSITION, keywordLength = 1;
    } else if (line[0] == 'f' && isBlank(line[1])) {
        kind = LINE_FACE, keywordLength = 1;
    }
    *rest = kind == LINE_OTHER ? line : line + keywordLength + 1;
    return kind;
}

void readFloats(const char* text, float* values, int count) {
    int i = 0;
    for (; i < count && text; ++i) {
        text = scanFloat(text, &values[i]);
        if (!text) break;
    }
    // After the first number that cannot be read, the rest become zero, so values is always
    // completely set.
    for (; i < count; ++i) values[i] = 0.0f;
}

char* nextToken(char** text) {
    char* start = *text;
    while (isBlank(*start)) ++start;
    if (*start == '\0') {
        *text = start;
        return nullptr;
    }
    char* stop = start;
    while (*stop != '\0' && !isBlank(*stop)) ++stop;
    *text = *stop ? stop + 1 : stop;
    *stop = '\0';
    return start;
}

// Leaves the text intact, so it can run before nextToken, which writes zeros into it.
uint32_t countTokens(const char* text) {
    uint32_t count = 0;
    for (;;) {
        while (isBlank(*text)) ++text;
        if (*text == '\0') return count;
        ++count;
        while (*text != '\0' && !isBlank(*text)) ++text;
    }
}

bool resolveIndex(int index, uint32_t readSoFar, uint32_t total, uint32_t* resolved) {
    // With 8 entries read, 3 gives 2 and -1 gives 7. 64 bits keep large counts and negative
    // indices from wrapping.
    int64_t zeroBased = index > 0 ? int64_t(index) - 1 : int64_t(readSoFar) + index;
    // Zero needs its own test: with 5 of 8 entries read it would come out as 5, a valid entry.
    // Comparing with total lets a positive index name an entry that comes later in the file.
    if (index == 0 || zeroBased < 0 || zeroBased >= int64_t(total)) return false;
    *resolved = uint32_t(zeroBased);
    return true;
}
