// example_tokens' filling pass: the fan loop of the fan stage with a corner reader that takes every
// corner form, and parseFaceToken, which defines what that reader reads.
#include "readers/tokens_reader.h"

#include "core/obj_fill.h"
#include "readers/fan_reader.h"

static char* readCornerAnyForm(char* text, Corner* corner, FaceFault* fault);

bool readTokensPass(char* bytes, size_t size, const ObjCounts& counts, TriangleMesh* mesh,
                    ObjReadReport* report) {
    auto readCorner = [](char* text, Corner* corner, FaceFault* fault) {
        return readCornerAnyForm(text, corner, fault);
    };
    return readFans(bytes, size, counts, readCorner, mesh, report);
}

// Reads a corner exactly as parseFaceToken reads it. The shapes exporters write (p, p/t, p//n, p/t/,
// p/t/n) are read straight from the line in one walk; any other token is cut out and given to
// parseFaceToken.
static char* readCornerAnyForm(char* text, Corner* corner, FaceFault* fault) {
    corner->normal = corner->texcoord = 1;
    const char* p = indexAt(text, &corner->position);
    if (p && *p == '/') {
        ++p;
        if (*p != '/' && !isTokenEnd(*p)) p = indexAt(p, &corner->texcoord);
        if (p && *p == '/') {
            ++p;
            if (!isTokenEnd(*p)) p = indexAt(p, &corner->normal);
        }
    }
    if (p && isTokenEnd(*p)) return const_cast<char*>(p);

    char* end = tokenEnd(text);
    char kept = *end;
    *end = '\0';
    // Every form reads here, so a token fails only on a part that is not a number.
    if (!parseFaceToken(text, &corner->position, &corner->normal, &corner->texcoord))
        *fault = FACE_NOT_A_NUMBER;
    *end = kept;
    return end;
}

// --- The token parser -----------------------------------------------------------------------------

// Reads a part of a corner token with "%d"; a part that is missing or empty gives 1.
static bool readTokenPart(const char* part, int* value) {
    if (!part || *part == '\0') {
        *value = 1;
        return true;
    }
    if (scanInt(part, value)) return true;
    *value = 0;
    return false;
}

bool parseFaceToken(char* token, int* position, int* normal, int* texcoord) {
    char* second = nullptr;
    char* third = nullptr;
    for (char* c = token; *c; ++c) {
        if (*c != '/') continue;
        *c = '\0';
        if (!second) {
            second = c + 1;
        } else {
            third = c + 1;
        }
    }
    bool ok = scanInt(token, position) != nullptr;
    if (!ok) *position = 0;
    ok = readTokenPart(third, normal) && ok;
    ok = readTokenPart(second, texcoord) && ok;
    return ok;
}
