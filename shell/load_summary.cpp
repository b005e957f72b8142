// The line after a load: the file's name, its counts, and what the stage will draw of it or why it
// draws nothing. Pure formatting, no GL.
#include <cassert>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "shell/viewer.h"

namespace {

// count with a comma between groups of three digits: "1,152". text holds at least 14 bytes.
const char* grouped(uint32_t count, char* text) {
    char digits[11];
    const int length = snprintf(digits, sizeof digits, "%" PRIu32, count);
    int out = 0;
    for (int i = 0; i < length; ++i) {
        if (i > 0 && (length - i) % 3 == 0) text[out++] = ',';
        text[out++] = digits[i];
    }
    text[out] = '\0';
    return text;
}

// The file's name: what follows the last slash of the path (the chooser's paths have forward ones).
const char* nameOf(const char* path) {
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

}  // namespace

void viewer::formatLoadSummary(const char* path, int id, const LoadSummary& summary, char* line,
                               size_t size) {
    assert(path && line && size > 0);
    if (!summary.fileRead) {
        snprintf(line, size, "Loaded %s (object %d): this stage does not read the file and draws nothing",
                 nameOf(path), id);
        return;
    }
    char v[14], vt[14], vn[14], f[14], drawn[14];
    const int used = snprintf(line, size, "Loaded %s (object %d): %s v, %s vt, %s vn, %s f; ", nameOf(path),
                              id, grouped(summary.positionCount, v), grouped(summary.texcoordCount, vt),
                              grouped(summary.normalCount, vn), grouped(summary.faceCount, f));
    if (used < 0 || size_t(used) >= size) return;
    char* rest = line + used;
    const size_t left = size - size_t(used);
    if (!summary.drawnCount) {
        snprintf(rest, left, "nothing to draw: %s",
                 summary.nothingDrawnBecause ? summary.nothingDrawnBecause : "nothing was read");
        return;
    }
    // The unit is plural ("triangles"); one of it goes without the final s.
    const int unitLength = int(strlen(summary.drawnUnit)) - (summary.drawnCount == 1 ? 1 : 0);
    snprintf(rest, left, "%s %.*s to draw%s%s", grouped(summary.drawnCount, drawn), unitLength,
             summary.drawnUnit, summary.drawnAs ? " as " : "", summary.drawnAs ? summary.drawnAs : "");
}
