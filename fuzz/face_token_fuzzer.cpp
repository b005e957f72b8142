// Fuzz target of the corner token readers on one token (the input up to its first NUL): parseFaceToken
// and readCornerInForm in every form must read what the plain readings of their header read, and
// parseFaceToken must cut the token at its slashes and nowhere else.
#include <cstdint>
#include <cstring>
#include <string>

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

    for (FaceForm form : {FORM_FULL, FORM_TEXCOORD, FORM_NORMAL, FORM_POSITION}) {
        int rp = UNWRITTEN, rn = UNWRITTEN, rt = UNWRITTEN;
        const bool read = referenceCornerInForm(token.c_str(), form, &rp, &rn, &rt);
        p = n = t = UNWRITTEN;
        FUZZ_CHECK(readCornerInForm(token.c_str(), form, &p, &n, &t) == read);
        // On success the outputs the form names hold what it read, and the others are untouched.
        if (read) FUZZ_CHECK(p == rp && n == rn && t == rt);
    }
    return 0;
}
