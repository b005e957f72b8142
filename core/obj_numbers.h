// Numbers of OBJ lines, read exactly as sscanf's "%f" and "%d" read them, but fast.
#pragma once

#include <climits>
#include <cstdint>

// Reads one float from text as sscanf(text, "%f") would: white space before it is skipped, then signs,
// digits, a decimal point, exponents, "inf", "infinity", "nan" and hexadecimal floats are taken as
// sscanf takes them (it also swallows a dangling "e" or "e+"), and the value is the same float to the
// last bit. Reading stops at the first character that
// cannot continue the number; whatever follows is left for the caller.
// text must be zero-terminated. Returns the position after the number, or null when "%f" would fail
// (then *value is left unchanged).
const char* scanFloat(const char* text, float* value);

// Reads one int from text as sscanf(text, "%d") would: white space, an optional sign, decimal digits.
// A value beyond the range of int is saturated to INT_MIN or INT_MAX (sscanf's result is undefined
// there), so that it can never pass for a small index.
// text must be zero-terminated. Returns the position after the digits, or null when "%d" would fail
// (then *value is left unchanged).
// Inline: the readers call it for every index of every face corner.
inline const char* scanInt(const char* text, int* value) {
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

// Reads up to count floats with scanFloat into values; the components that the text does not give
// (it ends, or the next one is not a number) are 0.
void readFloats(const char* text, float* values, int count);
