// TGA files built byte by byte, and read back.
#include "support/tga_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "bump/tga.h"
#include "support/heap_meter.h"

// Builds TGA files in memory from header fields and runs the reader on them, gathering all it gave
// back in one Decoded. trueColourFile and mappedFile fill a TgaFile and leave the layout to
// bytesOf; cut then shortens the bytes where a test wants a truncated file. decode and decodeFile
// call the reader with standard output captured and the heap metered, then pass its buffer to
// keepPixels, which copies and frees it.
Bytes bytesOf(const TgaFile& file) {
    // Two-byte fields go low byte first: a width of 300 (0x012C) is written as 0x2C, 0x01.
    auto low = [](unsigned value) { return (unsigned char)(value & 0xff); };
    auto high = [](unsigned value) { return (unsigned char)(value >> 8); };
    // The ID length is a single byte, so id may hold at most 255 bytes. The map length comes from
    // its own field, not from map.size(), so a header can disagree with the data that follows.
    Bytes bytes = {(unsigned char)file.id.size(),
                   file.colorMapType,
                   file.imageType,
                   low(file.colorMapStart),
                   high(file.colorMapStart),
                   low(file.colorMapLength),
                   high(file.colorMapLength),
                   file.colorMapEntrySize,
                   0x34,  // an x origin (0x1234) and a y origin (0x5678), which the reader ignores
                   0x12,
                   0x78,
                   0x56,
                   low(file.width),
                   high(file.width),
                   low(file.height),
                   high(file.height),
                   file.pixelDepth,
                   file.imageDescriptor};
    bytes.reserve(bytes.size() + file.id.size() + file.map.size() + file.data.size());
    bytes.insert(bytes.end(), file.id.begin(), file.id.end());
    bytes.insert(bytes.end(), file.map.begin(), file.map.end());
    bytes.insert(bytes.end(), file.data.begin(), file.data.end());
    return bytes;
}

Bytes trueColourFile(unsigned type, unsigned depth, unsigned width, unsigned height, const Bytes& data,
                     unsigned descriptor) {
    TgaFile file;
    // The casts keep only the low bits: a width of 65537 would be written as 1.
    file.imageType = (unsigned char)type;
    file.pixelDepth = (unsigned char)depth;
    file.width = (unsigned short)width;
    file.height = (unsigned short)height;
    file.imageDescriptor = (unsigned char)descriptor;
    file.data = data;
    return bytesOf(file);
}

Bytes mappedFile(unsigned type, unsigned entrySize, unsigned mapLength, const Bytes& map, unsigned width,
                 unsigned height, const Bytes& indices, unsigned depth) {
    TgaFile file;
    file.colorMapType = 1;
    file.imageType = (unsigned char)type;
    file.colorMapLength = (unsigned short)mapLength;
    file.colorMapEntrySize = (unsigned char)entrySize;
    file.map = map;
    file.width = (unsigned short)width;
    file.height = (unsigned short)height;
    file.pixelDepth = (unsigned char)depth;
    file.data = indices;
    return bytesOf(file);
}

Bytes cut(Bytes bytes, size_t size) {
    // A size beyond the end would append zero bytes instead of cutting.
    bytes.resize(size);
    return bytes;
}

// Takes the reader's buffer over (checking that a picture with pixels was allocated at its exact size)
// and frees it.
static void keepPixels(Decoded* decoded, unsigned char* pixels) {
    // On any other result pixels is neither read nor freed, and decoded->pixels stays empty.
    if (decoded->result != 1) return;
    EXPECT_NE(pixels, nullptr);
    // Widening the first factor makes the whole product size_t; 2 x 2 pixels of 3 bytes give 12.
    const size_t size = size_t(decoded->width) * decoded->height * decoded->bytesPerPixel;
#ifdef POLYVISTA_ASAN
    if (size) {
        EXPECT_EQ(__sanitizer_get_allocated_size(pixels), size);
    }
#endif
    decoded->pixels.assign(pixels, pixels + size);
    free(pixels);
}

Decoded decode(const Bytes& bytes, const char* name) {
    // malloc(0) may return null, so an empty file gets one byte and the reader still sees a real
    // pointer with size 0.
    unsigned char* data = static_cast<unsigned char*>(malloc(bytes.size() ? bytes.size() : 1));
    if (!bytes.empty()) memcpy(data, bytes.data(), bytes.size());
    Decoded decoded;
    unsigned char* pixels = nullptr;
    testing::internal::CaptureStdout();
    decoded.heapPeak = peakHeapOf([&] {
        decoded.result = readTgaFromMemory(data, bytes.size(), name, &pixels, &decoded.width, &decoded.height,
                                           &decoded.bytesPerPixel);
    });
    decoded.output = testing::internal::GetCapturedStdout();
    // Freed before the pixels are copied, so a picture still pointing into the input would show up
    // under the sanitizer.
    free(data);
    keepPixels(&decoded, pixels);
    return decoded;
}

Decoded decodeFile(const std::string& path) {
    Decoded decoded;
    unsigned char* pixels = nullptr;
    testing::internal::CaptureStdout();
    decoded.heapPeak = peakHeapOf([&] {
        decoded.result =
            readTga(path.c_str(), &pixels, &decoded.width, &decoded.height, &decoded.bytesPerPixel);
    });
    decoded.output = testing::internal::GetCapturedStdout();
    keepPixels(&decoded, pixels);
    return decoded;
}
