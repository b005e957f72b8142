// Telling why a corner token does not read, and whether a text is OBJ at all.
#include "core/obj_diagnosis.h"

#include <cstring>

#include "core/obj_numbers.h"

namespace {

// One part of a corner token, between two slashes or a slash and the token's end.
struct Part {
    const char* start;
    const char* end;
};

bool isEmpty(Part part) { return part.start == part.end; }

// A whole number from the part's first character to its last, as "%d" reads one.
bool isNumber(Part part) {
    if (isEmpty(part)) return false;
    int value;
    return scanInt(part.start, &value) == part.end;
}

}  // namespace

FaceFault cornerFault(const char* token, const char* end, bool wantTexcoord, bool wantNormal,
                      bool moreParts) {
    Part parts[3];
    int count = 0;
    bool beyond = false;  // a part after the third
    const char* start = token;
    for (const char* c = token;; ++c) {
        if (c != end && *c != '/') continue;
        if (count == 3) {
            beyond = true;
            break;
        }
        parts[count++] = {start, c};
        if (c == end) break;
        start = c + 1;
    }
    if (!isNumber(parts[0])) return FACE_NOT_A_NUMBER;
    const int needed = wantNormal ? 3 : wantTexcoord ? 2 : 1;
    if (count < needed || ((count > needed || beyond) && !moreParts)) return FACE_OTHER_FORM;
    // "p//n" has nothing between its slashes; "p/t" and "p/t/n" have the texcoord there.
    if (needed > 1 && isEmpty(parts[1]) == wantTexcoord) return FACE_OTHER_FORM;
    if (wantNormal && isEmpty(parts[2])) return FACE_OTHER_FORM;
    if (wantTexcoord && !isNumber(parts[1])) return FACE_NOT_A_NUMBER;
    if (wantNormal && !isNumber(parts[2])) return FACE_NOT_A_NUMBER;
    return FACE_KEPT;
}

FaceFault threeFullCornersFault(const char* text) {
    const char* start[3];
    const char* end[3];
    for (int c = 0; c < 3; ++c) {
        while (*text == ' ' || *text == '\t') ++text;
        if (*text == '\0') return FACE_FEW_CORNERS;
        start[c] = text;
        while (*text != ' ' && *text != '\t' && *text != '\0') ++text;
        end[c] = text;
    }
    for (int c = 0; c < 3; ++c) {
        FaceFault fault = cornerFault(start[c], end[c], true, true, c == 2);
        if (fault != FACE_KEPT) return fault;
    }
    return FACE_OTHER_FORM;
}

// The keywords of the OBJ format: vertex data, elements, grouping, display attributes and free-form
// geometry.
static const char* const OBJ_KEYWORDS[] = {
    "v",     "vt",       "vn",       "vp",        "f",          "l",      "p",     "g",    "o",    "s",
    "mg",    "usemtl",   "mtllib",   "maplib",    "usemap",     "cstype", "deg",   "bmat", "step", "curv",
    "curv2", "surf",     "parm",     "trim",      "hole",       "scrv",   "sp",    "end",  "con",  "lod",
    "bevel", "c_interp", "d_interp", "trace_obj", "shadow_obj", "ctech",  "stech", "call", "csh",
};

static bool isObjLine(const char* line) {
    while (*line == ' ' || *line == '\t') ++line;
    if (*line == '#') return true;
    size_t length = strcspn(line, " \t");
    for (const char* keyword : OBJ_KEYWORDS) {
        if (strlen(keyword) == length && memcmp(line, keyword, length) == 0) return true;
    }
    return false;
}

// The start of the line at cursor->next, as the line walk would put it together, into head (size
// bytes, zero-terminated): its leading blanks and tabs dropped, then at most size - 1 characters, up to
// a NUL. The line is read where it lies, without copying it: only its first characters are kept, which
// are all that a keyword needs. The cursor moves past the whole line.
static void lineHead(LineCursor* cursor, char* head, size_t size) {
    size_t used = 0;
    bool ended = false;  // a NUL was met: nothing after it is seen
    for (;;) {
        const char* stop;
        const char* piece = takePiece(cursor, &stop);
        // A backslash at the end continues the line: it and the line end read as one blank.
        const bool continued = stop > piece && stop[-1] == '\\';
        for (const char* c = piece; c < stop && !ended && used + 1 < size; ++c) {
            const char character = continued && c == stop - 1 ? ' ' : *c;
            if (character == '\0') ended = true;
            if (ended || (used == 0 && (character == ' ' || character == '\t'))) continue;
            head[used++] = character;
        }
        if (!continued || cursor->next >= cursor->end) break;
    }
    head[used] = '\0';
}

bool hasObjLine(const char* bytes, size_t size) {
    LineCursor cursor;
    startLines(&cursor, bytes, size);
    // The longest keyword and the blank after it fit, and a longer word is no keyword either way.
    char head[16];
    while (cursor.next < cursor.end) {
        lineHead(&cursor, head, sizeof head);
        if (isObjLine(head)) return true;
    }
    return false;
}
