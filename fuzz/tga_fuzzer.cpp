// Fuzz target of the TGA reader's memory entry point. A plain decoder written from the header's
// description says whether the file is taken and what its pixels are; the reader must agree, hand out a
// buffer of exactly width × height × bytesPerPixel bytes (a picture of no pixels is refused), and print one
// "[ERROR] The file <name> ..." line exactly when it refuses the file, leaving nothing allocated.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bump/tga.h"
#include "fuzz/checks.h"

namespace {

const char* const NAME = "fuzzed.tga";

// The plain decoding: the picture in the reader's output order, or false where the file is refused.
struct Picture {
    int width = 0, height = 0, bytesPerPixel = 0;
    std::vector<unsigned char> pixels;
};

unsigned field16(const uint8_t* bytes) { return bytes[0] | unsigned(bytes[1]) << 8; }

// Writes the output components (red, green, blue, alpha) of one stored value of bits bits to pixel
// and returns their number; 0 for a size the reader does not take. A 5-bit channel is widened by
// repeating its high bits, so that 31 becomes 255.
size_t convert(const uint8_t* value, unsigned bits, unsigned char* pixel) {
    auto widen = [](unsigned five) { return (unsigned char)(five << 3 | five >> 2); };
    switch (bits) {
        case 8: pixel[0] = value[0]; return 1;
        case 15:
        case 16: {
            const unsigned word = field16(value);
            pixel[0] = widen((word >> 10) & 31), pixel[1] = widen((word >> 5) & 31),
            pixel[2] = widen(word & 31);
            return 3;
        }
        case 24: pixel[0] = value[2], pixel[1] = value[1], pixel[2] = value[0]; return 3;
        case 32: pixel[0] = value[2], pixel[1] = value[1], pixel[2] = value[0], pixel[3] = value[3]; return 4;
        default: return 0;
    }
}

unsigned storedBytes(unsigned bits) { return (bits + 7) / 8; }

bool decodePlainly(const uint8_t* data, size_t size, Picture* picture) {
    if (size < 18) return false;
    const unsigned type = data[2], mapType = data[1], mapLength = field16(data + 5), entryBits = data[7];
    const unsigned width = field16(data + 12), height = field16(data + 14), depth = data[16];
    const unsigned descriptor = data[17];
    if (type != 1 && type != 2 && type != 9 && type != 10) return false;
    const bool mapped = type == 1 || type == 9, runLength = type == 9 || type == 10;
    if (mapped && depth != 8) return false;
    const unsigned colourBits = mapped ? entryBits : depth;
    const unsigned char zeros[4] = {};
    unsigned char pixel[4];
    const size_t pixelSize = convert(zeros, colourBits, pixel);
    if (pixelSize == 0) return false;
    if (width == 0 || height == 0) return false;  // no pixels, no texture
    const unsigned valueSize = mapped ? 1 : storedBytes(depth);

    // The image ID, then the colour map: used by a colour-mapped file, skipped in a true-colour one.
    size_t at = 18 + size_t(data[0]);
    if (at > size) return false;
    const uint8_t* map = data + at;
    if (mapped || mapType == 1) at += size_t(mapLength) * storedBytes(entryBits);
    if (at > size) return false;

    // The stored values, in the file's order, read raw or in packets that run on across rows.
    const size_t count = size_t(width) * height;
    std::vector<const uint8_t*> values;
    while (values.size() < count) {
        size_t length = count - values.size();
        bool repeat = false;
        if (runLength) {
            if (at >= size) return false;
            length = (data[at] & 0x7f) + 1u;
            repeat = data[at++] & 0x80;
            if (length > count - values.size()) return false;
        }
        for (size_t i = 0; i < length; ++i) {
            if (repeat && i > 0) {
                values.push_back(values.back());
                continue;
            }
            if (size - at < valueSize) return false;
            if (mapped && data[at] >= mapLength) return false;
            values.push_back(mapped ? map + size_t(data[at]) * storedBytes(entryBits) : data + at);
            at += valueSize;
        }
    }

    // Output pixel (x, y), the top row first and each row left to right, is stored at row y from the top
    // or the bottom and column x from the left or the right, as the descriptor says.
    picture->width = int(width);
    picture->height = int(height);
    picture->bytesPerPixel = int(pixelSize);
    picture->pixels.resize(count * pixelSize);
    for (unsigned y = 0; y < height; ++y) {
        const unsigned row = descriptor & 0x20 ? y : height - 1 - y;
        for (unsigned x = 0; x < width; ++x) {
            const unsigned column = descriptor & 0x10 ? width - 1 - x : x;
            convert(values[size_t(row) * width + column], colourBits,
                    &picture->pixels[(size_t(y) * width + x) * pixelSize]);
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Picture expected;
    const bool taken = decodePlainly(data, size, &expected);

    // The reader's standard output goes to memory for the call.
    char* printed = nullptr;
    size_t printedSize = 0;
    FILE* capture = open_memstream(&printed, &printedSize);
    FUZZ_CHECK(capture != nullptr);
    FILE* console = stdout;
    stdout = capture;
    unsigned char* pixels = reinterpret_cast<unsigned char*>(1);
    int width = -1, height = -1, bytesPerPixel = -1;
    const int result = readTgaFromMemory(data, size, NAME, &pixels, &width, &height, &bytesPerPixel);
    stdout = console;
    fclose(capture);
    const std::string output(printed, printedSize);
    free(printed);

    FUZZ_CHECK(result == (taken ? 1 : 0));
    if (!result) {
        FUZZ_CHECK(pixels == nullptr);
        const std::string start = std::string("[ERROR] The file ") + NAME + " ";
        FUZZ_CHECK(output.compare(0, start.size(), start) == 0);
        FUZZ_CHECK(output.find('\n') == output.size() - 1);
        return 0;
    }
    FUZZ_CHECK(output.empty());
    FUZZ_CHECK(width == expected.width && height == expected.height &&
               bytesPerPixel == expected.bytesPerPixel);
    const size_t bytes = size_t(width) * height * bytesPerPixel;
    FUZZ_CHECK(bytes > 0 && allocatedExactly(pixels, bytes));
    FUZZ_CHECK(memcmp(pixels, expected.pixels.data(), bytes) == 0);
    free(pixels);
    return 0;
}
