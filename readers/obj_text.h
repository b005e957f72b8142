// The text of an OBJ file: its bytes read once, the line loop both passes share, the line keywords,
// and the resolution of face indices.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/file_bytes.h"

// Walks the logical lines of a text held in memory and hands each out zero-terminated, whole at any
// length, so that a pass may cut it up in place:
// - "\n" and "\r\n" end a line, and neither is part of the line;
// - a line whose last character is a backslash continues on the next one: the backslash and the line
//   end become one blank;
// - bytes after a NUL inside a line are kept but, as for any C string, not seen by the parsers.
// A cursor either copies each line into a buffer of its own (the text stays as it is), or assembles
// it where it lies in the text (no copy; the text is changed up to the end of the line handed out).
struct LineCursor {
    const char* next = nullptr;  // the first byte not yet taken
    const char* end = nullptr;
    char* text = nullptr;         // in place: the text, writable; else null
    const char* start = nullptr;  // the first byte of the text
    char* line = nullptr;         // copying: malloc'd buffer holding the current line
    size_t capacity = 0;
    bool outOfMemory = false;  // set when the buffer could not grow; the walk then stops
};

// Copies every line; the text is only read.
void startLines(LineCursor* cursor, const char* bytes, size_t size);
// Assembles every line in the text itself; bytes[size] must be writable (it takes the last zero).
void startLinesInPlace(LineCursor* cursor, char* bytes, size_t size);
// The next line, or null at the end of the text (or when memory ran out).
char* nextLine(LineCursor* cursor);
void finishLines(LineCursor* cursor);

// The kind of a line, from its keyword. Blanks and tabs before the keyword are skipped, and the keyword
// must be followed by a blank or a tab. Keywords are case-sensitive and tested in the order
// "vn", "vt", "v", "f"; every other line is LINE_OTHER.
enum LineKind { LINE_OTHER, LINE_NORMAL, LINE_TEXCOORD, LINE_POSITION, LINE_FACE };

// Sets *rest to the text after the keyword and its blank or tab.
LineKind lineKind(char* line, char** rest);

// The kind of the next line, which is then passed over: the same lines as nextLine gives, without
// copying them. False at the end of the text (or when memory ran out).
bool nextLineKind(LineCursor* cursor, LineKind* kind);

// Turns a 1-based OBJ index into a zero-based one. A negative index counts back from the entries of
// its kind read so far (-1 is the last one read before the face line). False when the index names no
// entry of an array of total entries (0, beyond the end, or before the start).
bool resolveIndex(int index, uint32_t readSoFar, uint32_t total, uint32_t* resolved);
