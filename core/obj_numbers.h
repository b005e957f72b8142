// Numbers of OBJ lines, read exactly as sscanf's "%f" and "%d" read them, but fast.
#pragma once

#include <cfloat>
#include <climits>
#include <cstdint>

// The characters isspace accepts in the C locale, which are the ones "%f" and "%d" skip.
inline bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// The powers of ten that a float holds exactly (10^9 = 2^9 * 5^9, 5^9 < 2^24), and the bound below
// which every integer is an exact float.
inline constexpr float EXACT_FLOAT_POWERS[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f};
inline constexpr uint64_t FLOAT_MANTISSA_LIMIT = uint64_t{1} << 24;

// One float operation rounds once only when float arithmetic is done in float, not in a wider type
// (as x87 code may do it); elsewhere scanShortDecimal leaves every number to the general walk.
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
inline constexpr bool FLOATS_ROUND_ONCE = true;
#else
inline constexpr bool FLOATS_ROUND_ONCE = false;
#endif

// The numbers exporters write ("%f", "%.6f": [-]digits[.digits]) read in one short walk when their
// digits make a mantissa below 2^24: the mantissa and its power of ten (at most 10^9) are then both
// exact floats, so one float division rounds the value as sscanf does. Null for every other shape,
// which scanFloatInGeneral reads. Inline, with scanFloat and readFloats: a mesh file is mostly
// numbers of this shape.
inline const char* scanShortDecimal(const char* p, float* value) {
    if (!FLOATS_ROUND_ONCE) return nullptr;
    while (isCSpace(*p)) ++p;
    bool negative = *p == '-';
    p += negative;
    if (!isDigit(*p)) return nullptr;
    const char* first = p;
    uint32_t mantissa = 0;
    for (; isDigit(*p); ++p) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    const char* fraction = p;
    bool point = *p == '.';
    if (point) {
        fraction = ++p;
        for (; isDigit(*p); ++p) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    }
    // Up to 9 digits (the mantissa cannot have wrapped then, and its power of ten is in the table)
    // making an exact float, and no exponent or hexadecimal "0x" after them: those take the general
    // walk.
    const int MAX_SHORT_DIGITS = 9;
    if (p - first - point > MAX_SHORT_DIGITS || mantissa >= FLOAT_MANTISSA_LIMIT) return nullptr;
    char next = *p;
    if (next == 'e' || next == 'E' || next == 'x' || next == 'X') return nullptr;
    float result = static_cast<float>(mantissa) / EXACT_FLOAT_POWERS[p - fraction];
    *value = negative ? -result : result;
    return p;
}

// scanFloat for every shape: a walk for plain decimals that are exact with one double operation,
// and sscanf itself for the rest (hexadecimal floats, "inf", "nan", long or extreme numbers).
const char* scanFloatInGeneral(const char* text, float* value);

// Reads one float from text as sscanf(text, "%f") would: white space before it is skipped, then signs,
// digits, a decimal point, exponents, "inf", "infinity", "nan" and hexadecimal floats are taken as
// sscanf takes them (it also swallows a dangling "e" or "e+"), and the value is the same float to the
// last bit. Reading stops at the first character that
// cannot continue the number; whatever follows is left for the caller.
// text must be zero-terminated. Returns the position after the number, or null when "%f" would fail
// (then *value is left unchanged).
inline const char* scanFloat(const char* text, float* value) {
    const char* end = scanShortDecimal(text, value);
    return end ? end : scanFloatInGeneral(text, value);
}

// Reads one int from text as sscanf(text, "%d") would: white space, an optional sign, decimal digits.
// A value beyond the range of int is saturated to INT_MIN or INT_MAX (sscanf's result is undefined
// there), so that it can never pass for a small index.
// text must be zero-terminated. Returns the position after the digits, or null when "%d" would fail
// (then *value is left unchanged).
// Inline: the readers call it for every index of every face corner.
inline const char* scanInt(const char* text, int* value) {
    // The usual index, up to nine digits without white space, a sign or a leading zero, read without
    // the general walk below: it is below INT_MAX, and the readers read up to three for every corner.
    unsigned lead = static_cast<unsigned char>(*text - '1');
    if (lead < 9) {
        const char* p = text + 1;
        uint32_t magnitude = lead + 1;
        for (; static_cast<unsigned char>(*p - '0') < 10; ++p)
            magnitude = magnitude * 10 + static_cast<unsigned>(*p - '0');
        const int MAX_PLAIN_DIGITS = 9;  // with more, the magnitude may have wrapped: read it below
        if (p - text <= MAX_PLAIN_DIGITS) {
            *value = static_cast<int>(magnitude);
            return p;
        }
    }
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;  // isspace in the C locale
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    if (static_cast<unsigned char>(*p - '0') >= 10) return nullptr;

    // Past the leading zeros, more than ten digits are beyond any int, whatever they are.
    while (*p == '0') ++p;
    const char* first = p;
    uint64_t magnitude = 0;
    for (; static_cast<unsigned char>(*p - '0') < 10; ++p)
        magnitude = magnitude * 10 + static_cast<unsigned>(*p - '0');
    const uint64_t CAP = uint64_t{1} << 31;
    if (p - first > 10) magnitude = CAP + 1;
    if (negative) {
        *value = magnitude >= CAP ? INT_MIN : -static_cast<int>(magnitude);
    } else {
        *value = magnitude > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(magnitude);
    }
    return p;
}

// Reads one index of a corner token where the token stands in its line, exactly as scanInt reads it
// from the token cut out alone: a blank or a tab ends the token, so the index is not looked for past
// one (scanInt would skip it as white space and read the next token's number); the other white space,
// which a token may hold, is skipped as scanInt skips it. Null when there is no index there.
inline const char* scanIndex(const char* text, int* value) {
    if (isDigit(*text)) return scanInt(text, value);  // nearly every index
    const char* p = text;
    while (*p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
    if (*p == ' ' || *p == '\t') return nullptr;
    return scanInt(p, value);
}

// Reads up to count floats with scanFloat into values; the components that the text does not give
// (it ends, or the next one is not a number) are 0.
inline void readFloats(const char* text, float* values, int count) {
    int i = 0;
    for (; i < count && text; ++i) {
        text = scanFloat(text, &values[i]);
        if (!text) break;
    }
    for (; i < count; ++i) values[i] = 0.0f;
}
