// scanFloat and scanInt, held against sscanf's "%f" and "%d" bit for bit and character for character.
#include "core/obj_numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/random_numbers.h"

namespace {

uint32_t bitsOf(float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

// What one reader made of a text: whether it read a number, how many characters it took, the float's bits.
struct Reading {
    bool ok;
    ptrdiff_t consumed;
    uint32_t bits;
};

Reading readWithScanf(const std::string& text) {
    float value = 0.0f;
    int consumed = 0;
    if (sscanf(text.c_str(), "%f%n", &value, &consumed) != 1) return {false, 0, 0};
    return {true, consumed, bitsOf(value)};
}

Reading readWithScanFloat(const std::string& text) {
    float value = 0.0f;
    const char* end = scanFloat(text.c_str(), &value);
    if (!end) return {false, 0, 0};
    return {true, end - text.c_str(), bitsOf(value)};
}

// Compares with sscanf; the message names the text, so that a failing case can be reproduced at once.
::testing::AssertionResult readsAsScanf(const std::string& text) {
    Reading expected = readWithScanf(text);
    Reading actual = readWithScanFloat(text);
    if (expected.ok == actual.ok && expected.consumed == actual.consumed && expected.bits == actual.bits)
        return ::testing::AssertionSuccess();
    char message[256];
    snprintf(message, sizeof message,
             "\"%s\": sscanf ok=%d consumed=%td bits=%08x, scanFloat ok=%d consumed=%td bits=%08x",
             text.c_str(), expected.ok, expected.consumed, static_cast<unsigned>(expected.bits), actual.ok,
             actual.consumed, static_cast<unsigned>(actual.bits));
    return ::testing::AssertionFailure() << message;
}

// Prints the exact decimal expansion of a double (every binary fraction has a finite one).
std::string exactDecimal(double value) {
    char text[1200];
    snprintf(text, sizeof text, "%.1100g", value);
    return text;
}

TEST(ScanFloat, AgreesWithScanfOnHardCases) {
    const char* cases[] = {
        // Signs, points and zeros.
        "1", "-1", "+1", "+.5", ".5", "-.5", "5.", "-5.", "0", "-0", "+0", "-0.0", "0.0", "00", "-000.000",
        "0e0", "-0e-5", "0e999999999999", "0.0000000000000000000000000000000e100",
        // Exponents, and exponents that are not there.
        "1e5", "1E5", "1e+5", "1e-5", "-2.5E-3", "1.e3", ".5e1", "1e", "1E", "1e+", "1e-", "1e-x", "1.5ex",
        "1e+5x", "1.e", "0.e+", ".e1", "e5", "1e0000000000000000000000000003", "1e-0", "1e22", "1e23",
        "1e-22", "1e-23", "123456e-28", "1e2147483648", "-1e-2147483649",
        // Infinities and NaNs, whole and cut short.
        "inf", "-inf", "INF", "Infinity", "-Infinity", "infinit", "infin", "in", "i", "nan", "-nan", "NaN",
        "nan(123)", "nan()", "nan(", "nanx", "na", "n",
        // Hexadecimal floats and things that start like one.
        "0x1p-3", "0X1P-3", "-0x1.8p1", "0x1.fffffep+127", "0x1.ffffffp+127", "0x1p-149", "0x1p-150", "0x",
        "0X", "-0x", "0xg", "0x.", "0x.p1", "0xp3", "0x1p", "0x1p+", "0x1e", "00x1", "10x1",
        // White space before, garbage after, and nothing at all.
        " 1", "\t2.5", "\r3", "\n4", "\v5", "\f6", " \t\r\n\v\f-7.25", "", " ", "\t", "-", "+", ".", "-.",
        "+-1", "--1", "1.5abc", "1.5/2", "1/2/3", "2.5,3", "1..5", "1.2.3", "7 8",
        // Near FLT_MAX, the midpoint to the next power of two, and beyond.
        "3.4028234e38", "3.4028235e38", "3.40282347e38", "3.4028236e38", "-3.4028236e38", "1e38", "1e39",
        "3.40282356779733661637539395458142568448e38", "3.40282356779733661637539395458142568447e38",
        "340282356779733661637539395458142568448", "1e300", "1e99999999999999999",
        // Near FLT_MIN, subnormals, the smallest one and the midpoint below it.
        "1.17549435e-38", "1.1754942e-38", "1.17549430e-38", "1e-38", "1e-40", "-1e-42", "1e-45", "1.4e-45",
        "-1.4e-45", "7e-46", "7.1e-46", "7.006492321624085354618e-46", "7.006492321624085354619e-46",
        "2.1019476964872256e-45", "1e-46", "1e-50", "1e-400",
        // Halfway between floats: ties to even, and decimals just off a midpoint whose double is the
        // midpoint itself (8.000000476837159 lies above 8 + 2^-21 and must round up).
        "16777217", "16777219", "16777217.000000001", "16777216.999999999", "-16777217.0000000001",
        "33554434", "33554435", "1.00000005960464477539062", "1.000000059604644775390625",
        "1.00000005960464477539063", "1.0000000596046448", "1.0000000596046447", "1.000000059604645",
        "1.00000017881393432617187", "1.000000178813934326171875", "1.0000001788139343", "8.000000476837158",
        "8.000000476837159", "-8.000000476837159", "9.000000476837159", "0.1", "0.10000000000000000555",
        "0.100000001490116119384765625", "0.10000000149011612", "0.1000000014901161",
        "0.10000000521540641784667969", "0.100000005215406417846679688", "0.1000000052154064", "1.5e-7",
        "8388608.5", "8388609.5",
        // Long digit strings: leading zeros, 16 to 19 digits around 2^53, more than 30 digits.
        "0000000000000000000001.5", "0.0000000000000000000000000001", "1.000000000000000000000000000000",
        "123456789012345678901234567890", "1234567890123456789", "12345678901234567890", "9007199254740991",
        "9007199254740993", "9007199254740992.5", "0.123456789012345678901234567890123",
        "3.14159265358979323846264338327950288", "-0.000000000000000000000000000000000123456789",
        // The shapes OBJ files are full of.
        "-0.123456", "0.707107", "-1.000000", "12.5", "1.234567e-05", "-9.876543E+02", "0.000000",
        // Around the bounds of the short walk for those shapes: mantissas about 2^24, nine and ten
        // digits, leading zeros, a point without digits, and what may follow the digits.
        "16777215", "16777216", "16777217", "1677721.5", "1677721.6", "-1677721.7", "0.16777215",
        "0.16777216", "1.6777217", "999999999", "99999999.9", "0.000000001", "000000001.5", "0000000001.5",
        "-0.000000", "-0", "7.", "-7.", "1.5x", "1.5X", "0x1.5", "1.5e", "1.5E3", "1.5p3", "1.5/2", "2.5 "};
    for (const char* text : cases) EXPECT_TRUE(readsAsScanf(text));
}

TEST(ScanFloat, AgreesWithScanfOnFloatMidpoints) {
    // Midpoints between neighbouring floats over the whole range, written out exactly, cut to 9 to 20
    // significant digits, and one unit of the last digit off: where rounding twice goes wrong.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<uint32_t> anyFinite(0, 0x7f7fffffu);
    for (int i = 0; i < 2000; ++i) {
        uint32_t bits = anyFinite(random);
        float low;
        memcpy(&low, &bits, sizeof low);
        double midpoint = (static_cast<double>(low) + static_cast<double>(std::nextafter(low, INFINITY))) / 2;
        std::vector<std::string> texts = {exactDecimal(midpoint)};
        for (int precision : {9, 12, 15, 16, 17, 20}) {
            char text[64];
            snprintf(text, sizeof text, "%.*e", precision - 1, midpoint);
            texts.push_back(text);
            // The last digit of the mantissa one up and one down (a 9 or 0 is left as it is).
            std::string up = text, down = text;
            size_t last = up.find('e') - 1;
            if (up[last] != '9') ++up[last];
            if (down[last] != '0') --down[last];
            texts.push_back(up);
            texts.push_back(down);
        }
        for (const std::string& text : texts) {
            EXPECT_TRUE(readsAsScanf(text));
            EXPECT_TRUE(readsAsScanf("-" + text));
        }
    }
}

TEST(ScanFloat, AgreesWithScanfOnRandomDecimals) {
    std::mt19937 random(7);
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const char* prefixes[] = {"", "", "", "-", "+", " ", "\t-", "\r\n "};
    const char* suffixes[] = {"", "", "", " 2", "/3", "x", "e", "e+", "abc", ".", "\n"};
    for (int i = 0; i < 300000; ++i) {
        std::string text = prefixes[pick(0, 7)];
        switch (pick(0, 3)) {
            case 0: {
                // Digits with a point anywhere and an optional exponent: the digits and exponents of
                // exporters, and many more.
                int length = pick(1, pick(0, 3) == 0 ? 40 : 10);
                int point = pick(-1, length);
                for (int d = 0; d < length; ++d) {
                    if (d == point) text += '.';
                    text += static_cast<char>('0' + pick(0, 9));
                }
                if (pick(0, 2) == 0) {
                    text += pick(0, 1) ? 'e' : 'E';
                    int sign = pick(0, 2);
                    if (sign == 1) text += '-';
                    if (sign == 2) text += '+';
                    text += std::to_string(pick(0, pick(0, 4) == 0 ? 60 : 25));
                }
                break;
            }
            case 1: {
                // A random float printed with 1 to 10 significant digits.
                uint32_t bits = static_cast<uint32_t>(random()) & 0x7fffffffu;
                float value;
                memcpy(&value, &bits, sizeof value);
                if (!std::isfinite(value)) value = 1.0f;
                char printed[64];
                snprintf(printed, sizeof printed, pick(0, 1) ? "%.*g" : "%.*e", pick(1, 10), value);
                text += printed;
                break;
            }
            case 2: {
                // Coordinates the way exporters write them: a few integer digits and six decimals.
                char printed[64];
                snprintf(printed, sizeof printed, "%d.%06d", pick(0, 999), pick(0, 999999));
                text += printed;
                break;
            }
            default: {
                // Integers around 2^24 and 2^25, where odd integers are midpoints.
                text += std::to_string((1 << pick(24, 26)) + pick(-50, 50));
                if (pick(0, 1)) text += "." + std::string(pick(1, 12), '0') + std::to_string(pick(0, 9));
                break;
            }
        }
        text += suffixes[pick(0, 10)];
        ASSERT_TRUE(readsAsScanf(text));
    }
}

TEST(ScanFloat, LeavesValueAloneOnFailure) {
    for (const char* text : {"", " ", "-", "+", ".", "abc", "0x", "infin", "e5", "--1"}) {
        float value = 42.0f;
        EXPECT_EQ(scanFloat(text, &value), nullptr) << '"' << text << '"';
        EXPECT_EQ(value, 42.0f) << '"' << text << '"';
    }
}

TEST(ScanInt, ReadsLikeScanfAndSaturates) {
    struct Case {
        const char* text;
        long consumed;  // 0 when the read fails
        int value;
    };
    const Case cases[] = {
        // Signs, leading zeros and white space.
        {"0", 1, 0},
        {"7", 1, 7},
        {"-7", 2, -7},
        {"+7", 2, 7},
        {"-0", 2, 0},
        {"007", 3, 7},
        {" \t\r\n\v\f12", 8, 12},
        {"00000000000000000000000000042", 29, 42},
        // Reading stops at the first character that is not a digit.
        {"12/3", 2, 12},
        {"12//3", 2, 12},
        {"-3/4/5", 2, -3},
        {"5 6", 1, 5},
        {"1.5", 1, 1},
        {"0x10", 1, 0},
        // The ends of int, one past them, and far past them.
        {"2147483647", 10, INT_MAX},
        {"2147483648", 10, INT_MAX},
        {"-2147483648", 11, INT_MIN},
        {"-2147483649", 11, INT_MIN},
        {"4294967296", 10, INT_MAX},
        {"-4294967297", 11, INT_MIN},
        {"18446744073709551621", 20, INT_MAX},  // 2^64 + 5, which wraps to 5 in a uint64
        {"-18446744073709551621", 21, INT_MIN},
        {"99999999999999999999999999999", 29, INT_MAX},
        {"-99999999999999999999999999999", 30, INT_MIN},
        // Around the nine digits read without the general walk: ten digits, and ten that wrap a
        // 32-bit magnitude (2^32 + 1).
        {"999999999", 9, 999999999},
        {"123456789/1", 9, 123456789},
        {"1000000000", 10, 1000000000},
        {"4294967297", 10, INT_MAX},
        {"9", 1, 9},
        // No digit at all.
        {"", 0, 0},
        {" ", 0, 0},
        {"-", 0, 0},
        {"+", 0, 0},
        {"- 1", 0, 0},
        {"+-1", 0, 0},
        {"abc", 0, 0},
        {"/3", 0, 0},
    };
    for (const Case& c : cases) {
        int value = 42;
        const char* end = scanInt(c.text, &value);
        if (c.consumed == 0) {
            EXPECT_EQ(end, nullptr) << '"' << c.text << '"';
            EXPECT_EQ(value, 42) << '"' << c.text << '"';
        } else {
            ASSERT_NE(end, nullptr) << '"' << c.text << '"';
            EXPECT_EQ(end - c.text, c.consumed) << '"' << c.text << '"';
            EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        }
    }
}

// A corner token's index read where the token stands in its line: a blank or a tab ends the token, so
// the index is never looked for in the token after it, where scanInt would skip the blank and read.
TEST(ScanIndex, ReadsAsScanIntInTheTokenAloneAndNeverPastItsEnd) {
    struct Case {
        const char* text;
        long consumed;  // 0 when the read fails
        int value;
    };
    const Case cases[] = {
        {"12 5", 2, 12},
        {"-3/4 5", 2, -3},
        {"+7", 2, 7},
        {"\r5 6", 2, 5},
        {"\v\f9", 3, 9},
        {" 5", 0, 0},
        {"\t5", 0, 0},
        {"\r 5", 0, 0},
        {"\r\t5", 0, 0},
        {"", 0, 0},
        {"/5", 0, 0},
        {"- 5", 0, 0},
        {"99999999999 1", 11, INT_MAX},
    };
    for (const Case& c : cases) {
        int value = 42;
        const char* end = scanIndex(c.text, &value);
        if (c.consumed == 0) {
            EXPECT_EQ(end, nullptr) << '"' << c.text << '"';
            EXPECT_EQ(value, 42) << '"' << c.text << '"';
        } else {
            ASSERT_NE(end, nullptr) << '"' << c.text << '"';
            EXPECT_EQ(end - c.text, c.consumed) << '"' << c.text << '"';
            EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        }
    }
}

}  // namespace
