// Numbers of OBJ lines: a fast path for plain decimals, and sscanf itself for everything else.
#include "core/obj_numbers.h"

#include <cfloat>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The powers of ten that a double holds exactly: 10^22 is the last one (5^22 < 2^53).
constexpr double EXACT_POWERS[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int MAX_EXACT_POWER = 22;

// Within those bounds every value lies between 1e-22 and 2^53 * 1e22, far inside the normal floats:
// no subnormal float, which would round at other bits, and no overflow to infinity.
static_assert(1e-22 > FLT_MIN && 9007199254740992.0 * 1e22 < FLT_MAX, "fast path leaves the normal floats");

// A mantissa must stay below 2^53 to be an exact double; 2^53 has 16 digits, so a 17th means sscanf.
constexpr int MAX_DIGITS = 16;

// Exponents are accumulated up to here; past it the number is left to sscanf.
constexpr int EXPONENT_LIMIT = 100000;

const char* scanFloatWithScanf(const char* text, float* value) {
    float read;
    int consumed = 0;
    if (sscanf(text, "%f%n", &read, &consumed) != 1) return nullptr;
    *value = read;
    return text + consumed;
}

// A plain decimal, [sign] digits [. digits] [(e|E) [sign] digits], whose float can be had without
// doubt from one correctly rounded double operation. Returns null for anything else: the caller then
// asks sscanf, which knows every form and rounds every value right.
const char* scanPlainDecimal(const char* p, float* value) {
    while (isCSpace(*p)) ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    // "0x" starts a hexadecimal float, or a failure; only the first zero counts ("00x1" reads 0).
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return nullptr;

    // The value is mantissa * 10^(scale + exponent). Leading zeros are no significant digits; the
    // mantissa may wrap around while digits are taken, but then there are too many digits for it anyway.
    const char* start = p;
    while (*p == '0') ++p;
    const char* significant = p;
    uint64_t mantissa = 0;
    for (; isDigit(*p); ++p) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    int64_t digits = p - significant;
    int64_t scale = 0;
    bool anyDigit = p != start;
    if (*p == '.') {
        const char* fraction = ++p;
        if (digits == 0) {
            while (*p == '0') ++p;
        }
        significant = p;
        for (; isDigit(*p); ++p) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
        digits += p - significant;
        scale = -(p - fraction);
        anyDigit |= p != fraction;
    }
    if (digits > MAX_DIGITS) return nullptr;
    // No digit: ".", "inf", "nan", a lone sign, nothing at all.
    if (!anyDigit) return nullptr;

    int exponent = 0;
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        bool negativeExponent = false;
        if (*e == '-' || *e == '+') negativeExponent = *e++ == '-';
        // glibc takes "1e" and "1e+" whole and still reads 1; that rare shape is sscanf's.
        if (!isDigit(*e)) return nullptr;
        for (; isDigit(*e); ++e) {
            if (exponent >= EXPONENT_LIMIT) return nullptr;
            exponent = exponent * 10 + (*e - '0');
        }
        if (negativeExponent) exponent = -exponent;
        p = e;
    }

    if (mantissa == 0) {
        // Zero digits are zero whatever the exponent and however many of them there are.
        *value = negative ? -0.0f : 0.0f;
        return p;
    }
    int64_t power = scale + exponent;
    if (mantissa >= (uint64_t{1} << 53) || power < -MAX_EXACT_POWER || power > MAX_EXACT_POWER)
        return nullptr;

    // Both operands are exact doubles, so the one operation rounds the decimal value correctly to a double.
    double exact = static_cast<double>(mantissa);
    double rounded = power >= 0 ? exact * EXACT_POWERS[power] : exact / EXACT_POWERS[-power];

    // Rounding the double once more to a float gives the float nearest to the decimal unless the double
    // landed exactly halfway between two floats: the decimal may lie on either side of that midpoint.
    // A normal float keeps 23 of the double's 52 mantissa bits; halfway means the 29 dropped bits are
    // a one and 28 zeros.
    uint64_t bits;
    memcpy(&bits, &rounded, sizeof bits);
    constexpr uint64_t DROPPED_BITS = (uint64_t{1} << 29) - 1;
    if ((bits & DROPPED_BITS) == uint64_t{1} << 28) return nullptr;

    float result = static_cast<float>(rounded);
    *value = negative ? -result : result;
    return p;
}

}  // namespace

const char* scanFloatInGeneral(const char* text, float* value) {
    const char* end = scanPlainDecimal(text, value);
    return end ? end : scanFloatWithScanf(text, value);
}
