// The TGA reader without a window: files built byte by byte here, decoded from memory and from disk;
// every image type, pixel format and row order, and the files it refuses.
#include "bump/tga.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/sanitizer.h"
#include "support/test_files.h"
#include "support/tga_files.h"

namespace {

const unsigned char TOP_DOWN = 0x20;
const unsigned char RIGHT_TO_LEFT = 0x10;

void expectPicture(const Decoded& decoded, int width, int height, int bytesPerPixel, const Bytes& pixels) {
    EXPECT_EQ(decoded.result, 1) << decoded.output;
    EXPECT_EQ(decoded.output, "");
    EXPECT_EQ(decoded.width, width);
    EXPECT_EQ(decoded.height, height);
    EXPECT_EQ(decoded.bytesPerPixel, bytesPerPixel);
    EXPECT_EQ(decoded.pixels, pixels);
}

// A refusal: result 0 and one line "[ERROR] The file <name> ..." that contains fragment.
void expectRefusal(const Decoded& decoded, const std::string& name, const std::string& fragment) {
    EXPECT_EQ(decoded.result, 0);
    const std::string& out = decoded.output;
    EXPECT_EQ(out.rfind("[ERROR] The file " + name + " ", 0), 0u) << out;
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
    EXPECT_NE(out.find(fragment), std::string::npos) << out;
}

// Four 16-bit words ARRRRRGG GGGBBBBB, little-endian, whose colours are (0, 0, 8) (the attribute bit
// is set above a red of 0, and must not reach red), (132, 8, 0), (0, 255, 132) and (255, 255, 255):
// the 5-bit channel values 0, 1, 16 and 31 widened.
const Bytes SIXTEEN_BIT_VALUES = {0x01, 0x80, 0x20, 0x40, 0xF0, 0x03, 0xFF, 0x7F};

// Uncompressed true-colour files of 2 x 2 pixels stored bottom-up: the file's rows A then B come out as
// B then A, each pixel's blue-green-red(-alpha) as red-green-blue(-alpha).
TEST(TgaTrueColour, EachPixelDepthDecodesToItsComponents) {
    struct Case {
        const char* name;
        unsigned depth;
        Bytes data;
        int bytesPerPixel;
        Bytes pixels;
    };
    const Case cases[] = {
        {"24 bits", 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 3, {9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}},
        {"32 bits keep alpha",
         32,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
         4,
         {11, 10, 9, 12, 15, 14, 13, 16, 3, 2, 1, 4, 7, 6, 5, 8}},
        {"8 bits stay as read", 8, {1, 2, 3, 4}, 1, {3, 4, 1, 2}},
        {"16 bits widen to RGB", 16, SIXTEEN_BIT_VALUES, 3, {0, 255, 132, 255, 255, 255, 0, 0, 8, 132, 8, 0}},
        {"15 bits widen to RGB", 15, SIXTEEN_BIT_VALUES, 3, {0, 255, 132, 255, 255, 255, 0, 0, 8, 132, 8, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectPicture(decode(trueColourFile(2, c.depth, 2, 2, c.data)), 2, 2, c.bytesPerPixel, c.pixels);
    }
}

// Indices 0 1 / 2 1 in the file (bottom row first) give entries 2 1 / 0 1; the result has the entries'
// format, whatever the index size. The map's first index in the header does not shift the indices.
TEST(TgaColourMapped, IndicesGiveTheirEntriesInTheEntriesFormat) {
    struct Case {
        const char* name;
        unsigned entrySize;
        unsigned short mapStart;
        Bytes map;
        int bytesPerPixel;
        Bytes entries[3];  // as they come out
    };
    const Case cases[] = {
        {"24-bit entries", 24, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, {{3, 2, 1}, {6, 5, 4}, {9, 8, 7}}},
        {"24-bit entries, map starting at 7",
         24,
         7,
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         3,
         {{3, 2, 1}, {6, 5, 4}, {9, 8, 7}}},
        {"32-bit entries",
         32,
         0,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         4,
         {{3, 2, 1, 4}, {7, 6, 5, 8}, {11, 10, 9, 12}}},
        {"8-bit entries", 8, 0, {10, 20, 30}, 1, {{10}, {20}, {30}}},
        {"16-bit entries",
         16,
         0,
         Bytes(SIXTEEN_BIT_VALUES.begin(), SIXTEEN_BIT_VALUES.begin() + 6),
         3,
         {{0, 0, 8}, {132, 8, 0}, {0, 255, 132}}},
        {"15-bit entries",
         15,
         0,
         Bytes(SIXTEEN_BIT_VALUES.begin(), SIXTEEN_BIT_VALUES.begin() + 6),
         3,
         {{0, 0, 8}, {132, 8, 0}, {0, 255, 132}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TgaFile file;
        file.colorMapType = 1;
        file.imageType = 1;
        file.colorMapStart = c.mapStart;
        file.colorMapLength = 3;
        file.colorMapEntrySize = (unsigned char)c.entrySize;
        file.map = c.map;
        file.pixelDepth = 8;
        file.data = {0, 1, 2, 1};
        Bytes pixels;
        for (int index : {2, 1, 0, 1})
            pixels.insert(pixels.end(), c.entries[index].begin(), c.entries[index].end());
        expectPicture(decode(bytesOf(file)), 2, 2, c.bytesPerPixel, pixels);
    }
}

// Run-length packets of 8-bit true-colour values: the header byte's range ends, and packets that run
// on across row ends.
TEST(TgaRunLength, PacketsGiveTheirPixelsAcrossRows) {
    Bytes counting = {127};
    Bytes upTo128;
    for (int i = 0; i < 128; ++i) counting.push_back((unsigned char)i), upTo128.push_back((unsigned char)i);
    struct Case {
        const char* name;
        unsigned width, height, descriptor;
        Bytes data;
        Bytes pixels;
    };
    const Case cases[] = {
        {"header 128: a run of one", 1, 1, 0, {128, 9}, {9}},
        {"header 255: a run of 128", 16, 8, 0, {255, 9}, Bytes(128, 9)},
        {"header 0: one raw value", 1, 1, 0, {0, 9}, {9}},
        {"header 127: 128 raw values", 128, 1, 0, counting, upTo128},
        // Raw 1, a run of three 2s from the bottom row's end into the top row, raw 3 4; bottom-up.
        {"a run across a row end", 3, 2, 0, {0, 1, 130, 2, 1, 3, 4}, {2, 3, 4, 1, 2, 2}},
        {"a raw packet across a row end", 2, 2, TOP_DOWN, {2, 1, 2, 3, 128, 4}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectPicture(decode(trueColourFile(10, 8, c.width, c.height, c.data, c.descriptor)), int(c.width),
                      int(c.height), 1, c.pixels);
    }
}

// Run-length files give the picture of the uncompressed file of the same pixels.
TEST(TgaRunLength, RunLengthFilesMatchTheirUncompressedForm) {
    const Bytes map = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    struct Case {
        const char* name;
        Bytes uncompressed, runLength;
    };
    const Case cases[] = {
        {"24 bits", trueColourFile(2, 24, 2, 2, {1, 2, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
         trueColourFile(10, 24, 2, 2, {129, 1, 2, 3, 0, 4, 5, 6, 128, 7, 8, 9})},
        {"32 bits", trueColourFile(2, 32, 2, 1, {1, 2, 3, 4, 1, 2, 3, 4}),
         trueColourFile(10, 32, 2, 1, {129, 1, 2, 3, 4})},
        {"16 bits", trueColourFile(2, 16, 2, 2, {0x01, 0x80, 0x01, 0x80, 0x20, 0x40, 0xF0, 0x03}),
         trueColourFile(10, 16, 2, 2, {129, 0x01, 0x80, 1, 0x20, 0x40, 0xF0, 0x03})},
        {"colour-mapped", mappedFile(1, 24, 3, map, 3, 2, {0, 0, 0, 2, 1, 1}),
         mappedFile(9, 24, 3, map, 3, 2, {130, 0, 0, 2, 129, 1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded expected = decode(c.uncompressed);
        ASSERT_EQ(expected.result, 1) << expected.output;
        expectPicture(decode(c.runLength), expected.width, expected.height, expected.bytesPerPixel,
                      expected.pixels);
    }
}

// One picture of 3 x 2 pixels (k = 1 2 3 above 4 5 6, pixel k stored as blue k, green 10 + k, red
// 20 + k) stored in each row and column order comes out the same.
TEST(TgaOrientation, EveryStoredOrderGivesThePicture) {
    struct Case {
        const char* name;
        unsigned descriptor;
        std::vector<int> storedOrder;
    };
    const Case cases[] = {
        {"bottom-up", 0, {4, 5, 6, 1, 2, 3}},
        {"top-down", TOP_DOWN, {1, 2, 3, 4, 5, 6}},
        {"bottom-up, right to left", RIGHT_TO_LEFT, {6, 5, 4, 3, 2, 1}},
        {"top-down, right to left", TOP_DOWN | RIGHT_TO_LEFT, {3, 2, 1, 6, 5, 4}},
        {"bottom-up, other descriptor bits set", 0xC8, {4, 5, 6, 1, 2, 3}},
    };
    Bytes picture;
    for (int k = 1; k <= 6; ++k)
        picture.insert(picture.end(), {(unsigned char)(20 + k), (unsigned char)(10 + k), (unsigned char)k});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes data;
        for (int k : c.storedOrder)
            data.insert(data.end(), {(unsigned char)k, (unsigned char)(10 + k), (unsigned char)(20 + k)});
        expectPicture(decode(trueColourFile(2, 24, 3, 2, data, c.descriptor)), 3, 2, 3, picture);
        // The same rows as one raw packet each.
        Bytes packets = {2};
        packets.insert(packets.end(), data.begin(), data.begin() + 9);
        packets.push_back(2);
        packets.insert(packets.end(), data.begin() + 9, data.end());
        expectPicture(decode(trueColourFile(10, 24, 3, 2, packets, c.descriptor)), 3, 2, 3, picture);
    }
}

// What may stand between the header and the pixels of a true-colour file: an image ID and a colour map,
// both skipped. A map is there only when the header's colour map type says so.
TEST(TgaTrueColour, AnIdAndAColourMapBeforeThePixelsAreSkipped) {
    struct Case {
        const char* name;
        Bytes id;
        unsigned char mapType;
        unsigned short mapLength;
        unsigned char entrySize;
        Bytes map;
    };
    const Case cases[] = {
        {"nothing", {}, 0, 0, 0, {}},
        {"a 5-byte ID", {'h', 'e', 'l', 'l', 'o'}, 0, 0, 0, {}},
        {"a map of three 24-bit entries", {}, 1, 3, 24, Bytes(9, 0xEE)},
        {"a map of three 15-bit entries in two bytes each", {}, 1, 3, 15, Bytes(6, 0xEE)},
        {"an ID and a map of two 32-bit entries", {'i', 'd'}, 1, 2, 32, Bytes(8, 0xEE)},
        {"map fields but no map", {}, 0, 3, 24, {}},
    };
    for (unsigned type : {2u, 10u}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (type == 2 ? ", uncompressed" : ", run-length"));
            TgaFile file;
            file.imageType = (unsigned char)type;
            file.id = c.id;
            file.colorMapType = c.mapType;
            file.colorMapLength = c.mapLength;
            file.colorMapEntrySize = c.entrySize;
            file.map = c.map;
            file.width = 2;
            file.height = 1;
            file.data = {1, 2, 3, 4, 5, 6};
            if (type == 10) file.data.insert(file.data.begin(), 1);
            expectPicture(decode(bytesOf(file)), 2, 1, 3, {3, 2, 1, 6, 5, 4});
        }
    }
}

// The ID of a colour-mapped file stands before its map.
TEST(TgaColourMapped, AnIdBeforeTheMapIsSkipped) {
    TgaFile file;
    file.colorMapType = 1;
    file.imageType = 1;
    file.colorMapLength = 2;
    file.colorMapEntrySize = 24;
    file.id = {1, 1, 1, 1, 1};
    file.map = {1, 2, 3, 4, 5, 6};
    file.pixelDepth = 8;
    file.width = 2;
    file.height = 1;
    file.data = {1, 0};
    expectPicture(decode(bytesOf(file)), 2, 1, 3, {6, 5, 4, 3, 2, 1});
}

// A picture without pixels makes no texture: it is refused, saying how large it is.
TEST(TgaEmpty, AZeroWidthOrHeightIsRefused) {
    const Bytes map = {1, 2, 3};
    struct Case {
        const char* name;
        Bytes file;
        const char* size;
    };
    const Case cases[] = {
        {"uncompressed 0 x 2", trueColourFile(2, 24, 0, 2, {}), "0 x 2"},
        {"run-length 2 x 0", trueColourFile(10, 32, 2, 0, {}), "2 x 0"},
        {"colour-mapped 0 x 0", mappedFile(1, 24, 1, map, 0, 0, {}), "0 x 0"},
        {"run-length colour-mapped with an empty map", mappedFile(9, 16, 0, {}, 3, 0, {}), "3 x 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded decoded = decode(c.file, "empty.tga");
        EXPECT_EQ(decoded.result, 0);
        EXPECT_EQ(decoded.output,
                  std::string("[ERROR] The file empty.tga has no pixels: it is ") + c.size + "\n");
    }
}

// The image types the reader does not decode, each refused with its own message and its number. The name
// carries a conversion to catch it being used as a format.
TEST(TgaRefusal, UndecodedTypesAreRefusedWithTheirMessages) {
    const std::string name = "some dir/odd %s name.tga";
    const std::string file = "[ERROR] The file " + name;
    struct Case {
        unsigned type;
        std::string message;
    };
    const Case cases[] = {
        {0, file + " contains no image data\n"},
        {3, file + " contains black & white data which is unsupported\n"},
        {11, file + " contains compressed black & white data which is unsupported\n"},
        {32, file + " contains compressed color map data which is un-supported\n"},
        {33, file + " contains compressed color map data which is un-supported (4pass quad tree process)\n"},
        {4, file + " does not appear to be valid\n"},
        {8, file + " does not appear to be valid\n"},
        {12, file + " does not appear to be valid\n"},
        {255, file + " does not appear to be valid\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const Decoded decoded = decode(trueColourFile(c.type, 24, 2, 2, Bytes(12, 0)), name.c_str());
        EXPECT_EQ(decoded.result, 0);
        // Each reason, then the type's number.
        std::string message = c.message;
        message.insert(message.size() - 1, " (image type " + std::to_string(c.type) + ")");
        EXPECT_EQ(decoded.output, message);
    }
}

// Files that are damaged or made to mislead: each refused with one line, nothing read outside the file
// or written outside the picture (the sanitizer watches both), nothing left allocated.
TEST(TgaRefusal, DamagedAndMisleadingFilesAreRefused) {
    const Bytes map2 = {1, 2, 3, 4, 5, 6};
    const Bytes picture = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const Bytes header = trueColourFile(2, 24, 2, 2, {});
    TgaFile withId;
    withId.id = {1, 2, 3, 4, 5};
    withId.data = picture;
    TgaFile skippedMap;
    skippedMap.colorMapType = 1;
    skippedMap.colorMapLength = 3;
    skippedMap.colorMapEntrySize = 24;
    skippedMap.map = Bytes(9, 0);
    skippedMap.data = picture;
    struct Case {
        const char* name;
        Bytes file;
        const char* fragment;
    };
    const Case cases[] = {
        {"a run past the image end", trueColourFile(10, 8, 2, 1, {130, 5}), "runs past the end of the image"},
        {"a raw packet past the image end", trueColourFile(10, 8, 2, 1, {2, 5, 6, 7}), "runs past the end"},
        {"a second packet past the image end", trueColourFile(10, 8, 2, 1, {0, 5, 129, 6}),
         "runs past the end"},
        {"a colour-mapped run past the image end", mappedFile(9, 24, 2, map2, 2, 1, {255, 0}),
         "runs past the end"},
        {"an index at the map's length", mappedFile(1, 24, 2, map2, 2, 1, {1, 2}),
         "beyond its 2 color map entries"},
        {"a run of an index beyond the map", mappedFile(9, 24, 2, map2, 2, 1, {129, 200}),
         "beyond its 2 color map"},
        {"a map of length 0", mappedFile(1, 24, 0, {}, 1, 1, {0}), "beyond its 0 color map entries"},
        {"map entries of 0 bits", mappedFile(1, 0, 2, {}, 1, 1, {0}), "has 0-bit color map entries"},
        {"map entries of 40 bits", mappedFile(1, 40, 2, Bytes(10, 0), 1, 1, {0}),
         "has 40-bit color map entries"},
        {"colour-mapped pixels of 16 bits", mappedFile(1, 24, 2, map2, 1, 1, {0, 0}, 16),
         "has 16-bit color map indices"},
        {"run-length colour-mapped pixels of 16 bits", mappedFile(9, 24, 2, map2, 1, 1, {128, 0, 0}, 16),
         "has 16-bit color map indices"},
        {"true-colour pixels of 0 bits", trueColourFile(2, 0, 2, 2, picture), "has 0-bit pixels"},
        {"true-colour pixels of 1 bit", trueColourFile(2, 1, 2, 2, picture), "has 1-bit pixels"},
        {"true-colour pixels of 40 bits", trueColourFile(2, 40, 1, 1, Bytes(5, 0)), "has 40-bit pixels"},
        {"true-colour pixels of 64 bits", trueColourFile(2, 64, 1, 1, Bytes(8, 0)), "has 64-bit pixels"},
        {"run-length pixels of 40 bits", trueColourFile(10, 40, 1, 1, Bytes(6, 0)), "has 40-bit pixels"},
        {"no bytes at all", {}, "too short for a TGA header"},
        {"a header cut short", cut(header, 17), "too short for a TGA header"},
        {"an ID cut short", cut(bytesOf(withId), 18 + 3), "ends inside its image ID"},
        {"a colour map cut short", cut(mappedFile(1, 24, 2, map2, 1, 1, {0}), 18 + 5),
         "ends inside its color map"},
        {"a skipped colour map cut short", cut(bytesOf(skippedMap), 18 + 8), "ends inside its color map"},
        {"pixels ending mid-row", trueColourFile(2, 24, 2, 2, cut(picture, 7)),
         "too short for its 2 x 2 pixels"},
        {"indices ending mid-row", mappedFile(1, 24, 2, map2, 2, 2, {0, 1, 0}),
         "too short for its 2 x 2 pixels"},
        {"a packet's value cut short", trueColourFile(10, 24, 2, 1, {0, 1, 2, 3, 0, 4, 5}),
         "ends before its last pixel"},
        {"a packet's header missing", trueColourFile(10, 8, 3, 1, {0, 1, 0, 2}),
         "ends before its last pixel"},
        {"a lone packet cut short", trueColourFile(10, 24, 1, 1, {128, 1, 2}),
         "too short for its 1 x 1 pixels"},
        {"more pixels than the packets could give", trueColourFile(10, 8, 129, 1, {255, 7}),
         "too short for its 129 x 1"},
        {"65535 x 65535 uncompressed", trueColourFile(2, 24, 65535, 65535, picture),
         "too short for its 65535 x 65535"},
        {"65535 x 65535 run-length", trueColourFile(10, 32, 65535, 65535, {255, 1, 2, 3, 4}),
         "too short for its 65535 x 65535"},
        {"65535 x 65535 colour-mapped", mappedFile(1, 24, 2, map2, 65535, 65535, {0, 1}),
         "too short for its 65535 x 65535"},
        {"65535 x 65535 run-length colour-mapped", mappedFile(9, 32, 2, Bytes(8, 0), 65535, 65535, {255, 1}),
         "too short for its 65535 x 65535"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefusal(decode(c.file, "bad.tga"), "bad.tga", c.fragment);
    }
}

#ifdef POLYVISTA_ASAN
// Reads bytes with standard output going to standard error, where a death test looks, and exits with
// the result.
[[noreturn]] void exitWithTheResultOf(const Bytes& bytes) {
    dup2(2, 1);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0, bytesPerPixel = 0;
    const int result =
        readTgaFromMemory(bytes.data(), bytes.size(), "big.tga", &pixels, &width, &height, &bytesPerPixel);
    fflush(stdout);
    exit(result);
}
#endif

// A run-length picture of 2 MiB from 32 KiB of packets. In a child process whose allocator refuses
// blocks over 1 MiB, reading it fails with a message; with room it reads.
TEST(TgaMemoryDeathTest, AFailingAllocationIsRefused) {
#ifndef POLYVISTA_ASAN
    GTEST_SKIP() << "needs the address sanitizer's allocation limit";
#else
    Bytes packets;
    for (int i = 0; i < 16384; ++i) packets.insert(packets.end(), {255, 7});
    const Bytes file = trueColourFile(10, 8, 2048, 1024, packets);
    const char* saved = getenv("ASAN_OPTIONS");
    const std::string savedOptions = saved ? saved : "";
    const std::string savedStyle = GTEST_FLAG_GET(death_test_style);
    // The threadsafe style starts the child anew, with the environment as it is here.
    setenv("ASAN_OPTIONS", "allocator_may_return_null=1:max_allocation_size_mb=1", 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitWithTheResultOf(file), testing::ExitedWithCode(0),
                "\\[ERROR\\] The file big\\.tga cannot be read: out of memory\n");
    GTEST_FLAG_SET(death_test_style, savedStyle);
    if (saved)
        setenv("ASAN_OPTIONS", savedOptions.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
    expectPicture(decode(file), 2048, 1024, 1, Bytes(2048 * 1024, 7));
#endif
}

// From disk: a file reads as its bytes do; a missing file gives 0 without a word; a folder, which
// opens but cannot be read, is refused.
TEST(TgaReadFile, ReadTgaReadsFilesAndRefusesWhatItCannotRead) {
    const std::string folder = makeTemporaryFolder();
    const Bytes bytes = trueColourFile(2, 24, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    writeFile(folder + "/pic.tga", std::string(bytes.begin(), bytes.end()));
    expectPicture(decodeFile(folder + "/pic.tga"), 2, 2, 3, {9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4});

    const Decoded missing = decodeFile(folder + "/missing.tga");
    EXPECT_EQ(missing.result, 0);
    EXPECT_EQ(missing.output, "");

    expectRefusal(decodeFile(folder), folder, "cannot be read");

    writeFile(folder + "/short.tga", "TGA");
    expectRefusal(decodeFile(folder + "/short.tga"), folder + "/short.tga", "too short for a TGA header");
}

TEST(TgaHelpers, SwapRedBlueExchangesTheFirstAndThirdByteOfWideElements) {
    struct Case {
        size_t stride;
        Bytes result;
    };
    const Case cases[] = {
        {1, {1, 2, 3, 4, 5, 6, 7, 8}},
        {2, {1, 2, 3, 4, 5, 6, 7, 8}},
        {3, {3, 2, 1, 6, 5, 4, 7, 8}},
        {4, {3, 2, 1, 4, 7, 6, 5, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stride);
        Bytes buffer = {1, 2, 3, 4, 5, 6, 7, 8};
        swapRedBlue(buffer.data(), 2, c.stride);
        EXPECT_EQ(buffer, c.result);
    }
}

TEST(TgaHelpers, FlipRowsReversesTheRowOrder) {
    Bytes odd = {1, 2, 3, 4, 5, 6};
    flipRows(odd.data(), 2, 3);
    EXPECT_EQ(odd, (Bytes{5, 6, 3, 4, 1, 2}));
    Bytes even = {1, 2, 3, 4, 5, 6, 7, 8};
    flipRows(even.data(), 2, 4);
    EXPECT_EQ(even, (Bytes{7, 8, 5, 6, 3, 4, 1, 2}));
}

}  // namespace
