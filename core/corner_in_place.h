// The face-token reader's quick path: the corner shapes that exporters write ("p", "p/t", "p//n",
// "p/t/", "p/t/n") read where they stand in their line, in one walk, without cutting the token out.
// It reads exactly what the stage's parseFaceToken (readers/tokens_reader.cpp) reads from the same
// token cut out alone; the tests and the fuzzers hold the two equal. Any other token is left to
// parseFaceToken.
#pragma once

#include "core/obj_fill.h"
#include "core/obj_numbers.h"

// An index that starts right at text with a sign or a digit, read as "%d" reads it; null for anything
// else. Such an index ends where "%d" would end it in the token cut out alone.
inline const char* indexAt(const char* text, int* value) {
    char c = *text;
    if (!(c >= '0' && c <= '9') && c != '-' && c != '+') return nullptr;
    return scanInt(text, value);
}

// Reads the corner token at text into corner when it has one of the usual shapes: the texcoord and
// normal the token leaves out (or leaves empty) are 1, as parseFaceToken gives them. Returns the
// token's end; null for a token of any other shape (corner may then be partly written).
inline char* readUsualCornerInPlace(char* text, Corner* corner) {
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
    return p && isTokenEnd(*p) ? const_cast<char*>(p) : nullptr;
}
