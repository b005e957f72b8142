// The line walk, the keywords and the counting pass over an OBJ text held in memory.
#include "core/obj_lines.h"

#include <cassert>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/file_bytes.h"

// How far a walk over a mapped file goes between two releases of the bytes behind it.
static const size_t RELEASE_STEP = size_t(8) << 20;
// In place over a mapped file, lines shorter than this are copied out: a zero written into the
// mapping would make its page the process's own, fresh memory, for every page of the file.
static const size_t COPY_BELOW = size_t(64) << 10;

void startLines(LineCursor* cursor, const char* bytes, size_t size) {
    *cursor = LineCursor{};
    cursor->next = cursor->start = bytes;
    cursor->end = bytes + size;
    if (size >= 3 && memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) cursor->next += 3;  // a byte-order mark
    cursor->releaseAt = isMappedFileBytes(bytes) && size > RELEASE_STEP ? bytes + RELEASE_STEP : cursor->end;
}

// Gives back the memory of the mapped file's bytes behind the cursor; the next release is a step on.
static void releaseBehind(LineCursor* cursor) {
    passedFileBytes(cursor->start, size_t(cursor->next - cursor->start));
    const size_t left = size_t(cursor->end - cursor->next);
    cursor->releaseAt = left > RELEASE_STEP ? cursor->next + RELEASE_STEP : cursor->end;
}

void startLinesInPlace(LineCursor* cursor, char* bytes, size_t size) {
    assert(bytes);
    bytes[size] = '\0';
    startLines(cursor, bytes, size);
    cursor->text = bytes;
    cursor->copyShortLines = isMappedFileBytes(bytes);
}

// Makes room for needed bytes plus the terminating zero.
static bool reserveLine(LineCursor* cursor, size_t needed) {
    if (needed < cursor->capacity) return true;
    size_t capacity = cursor->capacity ? cursor->capacity : 256;
    while (capacity <= needed) capacity *= 2;
    char* line = static_cast<char*>(realloc(cursor->line, capacity));
    if (!line) {
        cursor->memoryRanOut = true;
        return false;
    }
    cursor->line = line;
    cursor->capacity = capacity;
    return true;
}

char* nextLine(LineCursor* cursor) {
    if (cursor->memoryRanOut || cursor->next >= cursor->end) return nullptr;
    if (cursor->next > cursor->releaseAt) releaseBehind(cursor);
    // In place, a line of one piece that ends in a bare line feed (nearly every line) only needs its
    // feed made its zero, and copied, it is copied whole; everything else is put together below,
    // which looks for the feed again.
    const char* feed = static_cast<const char*>(memchr(cursor->next, '\n', cursor->end - cursor->next));
    const bool inPlace =
        cursor->text && !(cursor->copyShortLines && feed && size_t(feed - cursor->next) < COPY_BELOW);
    {
        const char* piece = cursor->next;
        if (feed && feed > piece && feed[-1] != '\r' && feed[-1] != '\\') {
            const size_t length = size_t(feed - piece);
            char* line;
            if (inPlace) {
                line = cursor->text + (piece - cursor->start);
            } else {
                if (!reserveLine(cursor, length)) return nullptr;
                line = static_cast<char*>(memcpy(cursor->line, piece, length));
            }
            line[length] = '\0';
            cursor->next = feed + 1;
            return line;
        }
    }
    // In place, the line is put together where it starts: every piece moves down over the line ends
    // before it, never past bytes not yet taken.
    char* line = inPlace ? cursor->text + (cursor->next - cursor->start) : nullptr;
    size_t length = 0;
    for (;;) {
        const char* stop;
        const char* piece = takePiece(cursor, &stop);
        size_t pieceLength = stop - piece;
        if (!inPlace) {
            if (!reserveLine(cursor, length + pieceLength)) return nullptr;
            line = cursor->line;
        }
        if (line + length != piece) memmove(line + length, piece, pieceLength);
        length += pieceLength;

        // A backslash at the end continues the line: it and the line end read as one blank.
        bool continued = length > 0 && line[length - 1] == '\\';
        if (!continued) break;
        line[length - 1] = ' ';
        if (cursor->next >= cursor->end) break;
    }
    line[length] = '\0';
    return line;
}

void finishLines(LineCursor* cursor) {
    free(cursor->line);
    *cursor = LineCursor{};
}

static bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// The kind of the line in text[0 .. length); bytes at and past length read as the end of the line.
// *rest is the offset of the text after the keyword and its blank or tab.
static LineKind keywordKind(const char* text, size_t length, size_t* rest) {
    // The lines of nearly every file: the keyword in the first column and a blank after it. Both
    // passes ask this of every line, so it is answered before the general walk below.
    if (length >= 3 && text[0] == 'v') {
        char c = text[1];
        if (isBlankOrTab(c)) return *rest = 2, LINE_POSITION;
        if (c == 'n' && isBlankOrTab(text[2])) return *rest = 3, LINE_NORMAL;
        if (c == 't' && isBlankOrTab(text[2])) return *rest = 3, LINE_TEXCOORD;
    } else if (length >= 2 && text[0] == 'f' && isBlankOrTab(text[1])) {
        return *rest = 2, LINE_FACE;
    }
    size_t i = 0;
    while (i < length && isBlankOrTab(text[i])) ++i;
    // A zero ends the keyword too: a zero-terminated line (lineKind's) has no other end, so nothing
    // past its zero is read.
    char c[3] = {'\0', '\0', '\0'};
    for (size_t k = 0; k < 3 && i + k < length && (k == 0 || c[k - 1] != '\0'); ++k) c[k] = text[i + k];
    LineKind kind = LINE_OTHER;
    size_t keywordLength = 0;
    if (c[0] == 'v' && c[1] == 'n' && isBlankOrTab(c[2])) {
        kind = LINE_NORMAL, keywordLength = 2;
    } else if (c[0] == 'v' && c[1] == 't' && isBlankOrTab(c[2])) {
        kind = LINE_TEXCOORD, keywordLength = 2;
    } else if (c[0] == 'v' && isBlankOrTab(c[1])) {
        kind = LINE_POSITION, keywordLength = 1;
    } else if (c[0] == 'f' && (isBlankOrTab(c[1]) || c[1] == '\0')) {
        kind = LINE_FACE, keywordLength = 1;
    }
    // A bare "f", a face of no corners, has nothing after its keyword to pass over.
    const bool bare = kind == LINE_FACE && c[1] == '\0';
    *rest = kind == LINE_OTHER ? i : i + keywordLength + (bare ? 0 : 1);
    return kind;
}

LineKind lineKind(char* line, char** rest) {
    // A zero-terminated line: its zero ends the keyword tests before any length would.
    size_t offset;
    LineKind kind = keywordKind(line, SIZE_MAX, &offset);
    *rest = line + offset;
    return kind;
}

bool nextLineKind(LineCursor* cursor, LineKind* kind) {
    if (cursor->memoryRanOut || cursor->next >= cursor->end) return false;
    if (cursor->next > cursor->releaseAt) releaseBehind(cursor);
    const char* piece = cursor->next;
    const char* feed = static_cast<const char*>(memchr(piece, '\n', cursor->end - piece));
    const char* stop = feed ? feed : cursor->end;
    if (feed && stop > piece && stop[-1] == '\r') --stop;
    if (stop > piece && stop[-1] == '\\') {
        // The line goes on: put it together to find its keyword.
        char* line = nextLine(cursor);
        if (!line) return false;
        char* rest;
        *kind = lineKind(line, &rest);
        return true;
    }
    cursor->next = feed ? feed + 1 : cursor->end;
    size_t rest;
    *kind = keywordKind(piece, stop - piece, &rest);
    return true;
}

bool countObjLines(const char* bytes, size_t size, ObjCounts* counts, ObjReadReport* report) {
    *counts = ObjCounts{};
    LineCursor cursor;
    startLines(&cursor, bytes, size);
    uint64_t positions = 0, normals = 0, texcoords = 0, faces = 0;
    LineKind kind;
    while (nextLineKind(&cursor, &kind)) {
        positions += kind == LINE_POSITION;
        normals += kind == LINE_NORMAL;
        texcoords += kind == LINE_TEXCOORD;
        faces += kind == LINE_FACE;
    }
    bool noMemory = cursor.memoryRanOut;
    finishLines(&cursor);
    if (noMemory) {
        report->failure = OUT_OF_MEMORY;
        return false;
    }
    // Indices are ints: a kind with more entries than INT_MAX could not be indexed.
    if (positions > INT_MAX || normals > INT_MAX || texcoords > INT_MAX || faces > INT_MAX) {
        report->failure = "too many lines";
        return false;
    }
    counts->positionCount = uint32_t(positions);
    counts->normalCount = uint32_t(normals);
    counts->texcoordCount = uint32_t(texcoords);
    counts->faceCount = uint32_t(faces);
    return true;
}
