// The lines of an OBJ text, the engine under every reader's two passes: the line walk (lines of any
// length, "\r\n", backslash continuations), the keyword of a line, and the counting pass that every
// reader shares. Errors come back through results (a null line, false with ObjReadReport::failure);
// nothing is printed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Walks the logical lines of a text held in memory and hands each out zero-terminated, whole at any
// length, so that a pass may cut it up in place:
// - "\n" and "\r\n" end a line, and neither is part of the line;
// - a line whose last character is a backslash continues on the next one: the backslash and the line
//   end become one blank;
// - bytes after a NUL inside a line are kept but, as for any C string, not seen by the parsers;
// - a UTF-8 byte-order mark (EF BB BF) at the start of the text, which some exporters write, is no
//   part of the first line.
// A cursor either copies each line into a buffer of its own (the text stays as it is), or assembles
// it where it lies in the text (no copy; the text is changed up to the end of the line handed out).
// Over a mapped file (core/file_bytes.h) it gives the memory of the bytes behind it back as it goes,
// a few MiB at a time, so that a walk over a large file holds only the part it is at; in place, it
// copies the lines shorter than 64 KiB out of such a file instead, so that the mapping is only read,
// and assembles only the longer ones where they lie.
struct LineCursor {
    const char* next = nullptr;  // the first byte not yet taken
    const char* end = nullptr;
    char* text = nullptr;         // in place: the text, writable; else null
    const char* start = nullptr;  // the first byte of the text
    char* line = nullptr;         // copying: malloc'd buffer holding the current line
    size_t capacity = 0;
    bool memoryRanOut = false;        // set when the buffer could not grow; the walk then stops
    const char* releaseAt = nullptr;  // past this byte the bytes behind are given back; end: never
    bool copyShortLines = false;      // in place over a mapped file: short lines are copied out
};

// The next piece of the text, a line as the file has it: from cursor->next up to its line feed (the
// carriage return of "\r\n" left out) or the end of the text. Returns its first byte and sets *stop
// to its end; the cursor moves past the line feed. For the walks over lines, which join the pieces
// that a backslash continues.
inline const char* takePiece(LineCursor* cursor, const char** stop) {
    const char* piece = cursor->next;
    const char* feed = static_cast<const char*>(memchr(piece, '\n', cursor->end - piece));
    *stop = feed ? feed : cursor->end;
    cursor->next = feed ? feed + 1 : cursor->end;
    if (feed && *stop > piece && (*stop)[-1] == '\r') --*stop;
    return piece;
}

// Copies every line; the text is only read.
void startLines(LineCursor* cursor, const char* bytes, size_t size);
// Assembles every line in the text itself; bytes[size] must be writable (it takes the last zero, and
// is written at once, so that a buffer without that byte fails at the start under a memory checker).
void startLinesInPlace(LineCursor* cursor, char* bytes, size_t size);
// The next line, or null at the end of the text (or when memory ran out).
char* nextLine(LineCursor* cursor);
void finishLines(LineCursor* cursor);

// The kind of a line, from its keyword. Blanks and tabs before the keyword are skipped, and the keyword
// must be followed by a blank or a tab; "f" may also end the line, a face line of no corners. Keywords are
// case-sensitive and tested in the order "vn", "vt", "v", "f"; every other line is LINE_OTHER.
enum LineKind { LINE_OTHER, LINE_NORMAL, LINE_TEXCOORD, LINE_POSITION, LINE_FACE };

// Sets *rest to the text after the keyword and its blank or tab.
LineKind lineKind(char* line, char** rest);

// The kind of the next line, which is then passed over: the same lines as nextLine gives, without
// copying them. False at the end of the text (or when memory ran out).
bool nextLineKind(LineCursor* cursor, LineKind* kind);

// The failure phrase of a reading that ran out of memory.
const char* const OUT_OF_MEMORY = "out of memory";

// What the counting pass found: the number of lines of each kind.
struct ObjCounts {
    uint32_t positionCount = 0;
    uint32_t normalCount = 0;
    uint32_t texcoordCount = 0;
    uint32_t faceCount = 0;
};

// Why a filling pass left a face line out; FACE_KEPT for a face it stores.
enum FaceFault {
    FACE_KEPT,
    FACE_NEEDS_TEXCOORDS_AND_NORMALS,  // the file lacks vt or vn lines, which the stage's every face needs
    FACE_FEW_CORNERS,                  // fewer than three corners
    FACE_OTHER_FORM,      // a corner not in the file's corner form ("1//1" where "p/t/n" is read)
    FACE_NO_SUCH_VERTEX,  // an index that names no entry of its kind
    FACE_NOT_A_NUMBER,    // a corner with an index that is not a number
    FACE_BEYOND_COUNT,    // a face line beyond those the counting pass found: two passes over the
                          // same bytes never meet one
    FACE_FAULTS
};

// How a reading went: the counting pass sets failure only, a filling pass the rest too.
struct ObjReadReport {
    uint32_t skippedFaces = 0;              // faces left out, for any reason
    uint32_t skippedFor[FACE_FAULTS] = {};  // faces left out by reason; skippedFaces is their sum
    const char* failure = nullptr;          // why nothing was read ("out of memory", ...), or null
    ObjCounts counts;                       // the lines of each kind that the counting pass found
};

// The counting pass, the first of every reader's two. False, with report->failure set, when a count
// would pass INT_MAX or memory ran out.
bool countObjLines(const char* bytes, size_t size, ObjCounts* counts, ObjReadReport* report);
