// Numbers of OBJ lines, read exactly as sscanf's "%f" and "%d" read them, but fast.
#pragma once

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
const char* scanInt(const char* text, int* value);
