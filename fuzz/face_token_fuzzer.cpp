// Fuzz target of the corner token readers on one token (the input up to its first NUL): parseFaceToken
// and readCornerInForm in every form must read what the plain readings of their header read, and
// parseFaceToken must cut the token at its slashes and nowhere else. readCornerInForm and the quick
// path of the face-token reader (readUsualCornerInPlace) read the token where it stands in a line, up to
// its first blank or tab, and must read there what the plain readings read from it cut out alone.
#include <cstdint>
#include <cstring>
#include <string>

#include "core/corner_in_place.h"
#include "fuzz/checks.h"
#include "fuzz/obj_reference.h"
#include "readers/obj_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string token(reinterpret_cast<const char*>(data),
                            strnlen(reinterpret_cast<const char*>(data), size));

    int position, normal, texcoord;
    const bool expected = referenceFaceToken(token.c_str(), &position, &normal, &texcoord);
    // The outputs start as a value that shows one left unwritten (unless the token reads that value).
    const int UNWRITTEN = -123456789;
    int p = UNWRITTEN, n = UNWRITTEN, t = UNWRITTEN;
    std::string cut = token;
    FUZZ_CHECK(parseFaceToken(&cut[0], &p, &n, &t) == expected);
    FUZZ_CHECK(p == position && n == normal && t == texcoord);
    for (size_t i = 0; i < token.size(); ++i) FUZZ_CHECK(cut[i] == (token[i] == '/' ? '\0' : token[i]));

    // The token as it stands in a face line: up to its first blank or tab, with another corner after it.
    const std::string alone = token.substr(0, token.find_first_of(" \t"));
    std::string inLine = alone + " 7/7/7";
    for (FaceForm form : {FORM_FULL, FORM_TEXCOORD, FORM_NORMAL, FORM_POSITION}) {
        int rp = UNWRITTEN, rn = UNWRITTEN, rt = UNWRITTEN;
        const bool read = referenceCornerInForm(alone.c_str(), form, &rp, &rn, &rt);
        p = n = t = UNWRITTEN;
        const char* stopped = readCornerInForm(inLine.c_str(), form, &p, &n, &t);
        FUZZ_CHECK((stopped != nullptr) == read);
        // On success the outputs the form names hold what it read, and the others are untouched; the
        // reading stopped inside the token.
        if (read) FUZZ_CHECK(p == rp && n == rn && t == rt && stopped <= inLine.c_str() + alone.size());
    }

    // The quick path reads a usual shape as parseFaceToken reads it, and stops at the token's end.
    std::string aloneCut = alone;
    const bool aloneOk = parseFaceToken(&aloneCut[0], &position, &normal, &texcoord);
    Corner corner;
    if (char* end = readUsualCornerInPlace(&inLine[0], &corner)) {
        FUZZ_CHECK(aloneOk && end == &inLine[alone.size()]);
        FUZZ_CHECK(corner.position == position && corner.normal == normal && corner.texcoord == texcoord);
    }
    return 0;
}
