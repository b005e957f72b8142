// The TGA image reader over a bounds-checked cursor of the file's bytes, its steps in the order they
// happen: the header and the pixel format, the image ID and the color map, the check that the data
// can hold the picture, the picture allocated, its pixels decoded (one pixel-writing path for the raw
// and the run-length data), and the picture turned top row first.
#include "bump/tga.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/file_bytes.h"
#include "core/working_folder.h"

static const size_t HEADER_SIZE = 18;
static const unsigned char RIGHT_TO_LEFT = 0x10;  // image descriptor: each row stored right to left
static const unsigned char TOP_DOWN = 0x20;       // image descriptor: the top row stored first

// The bytes of the file not read yet.
struct ByteCursor {
    const unsigned char* next;
    const unsigned char* end;
};

// The next count bytes, moving the cursor past them; null, with the cursor unmoved, when fewer are left.
static const unsigned char* take(ByteCursor* cursor, size_t count) {
    if (size_t(cursor->end - cursor->next) < count) return nullptr;
    const unsigned char* bytes = cursor->next;
    cursor->next += count;
    return bytes;
}

static size_t remaining(const ByteCursor* cursor) { return size_t(cursor->end - cursor->next); }

static unsigned short littleEndian16(const unsigned char* bytes) {
    return (unsigned short)(bytes[0] | (bytes[1] << 8));
}

static TgaHeader headerOf(const unsigned char* bytes) {
    TgaHeader header;
    header.idLength = bytes[0];
    header.colorMapType = bytes[1];
    header.imageType = bytes[2];
    header.colorMapStart = littleEndian16(bytes + 3);
    header.colorMapLength = littleEndian16(bytes + 5);
    header.colorMapEntrySize = bytes[7];
    header.xOrigin = littleEndian16(bytes + 8);
    header.yOrigin = littleEndian16(bytes + 10);
    header.width = littleEndian16(bytes + 12);
    header.height = littleEndian16(bytes + 14);
    header.pixelDepth = bytes[16];
    header.imageDescriptor = bytes[17];
    return header;
}

// The value → output pixel conversions. Each writes the components in the file's blue-green-red(-alpha)
// order; one swapRedBlue over the finished picture makes them red-green-blue(-alpha).
typedef void (*ConvertValue)(const unsigned char* value, unsigned char* pixel);

static void copyOne(const unsigned char* value, unsigned char* pixel) { pixel[0] = value[0]; }
static void copyThree(const unsigned char* value, unsigned char* pixel) { memcpy(pixel, value, 3); }
static void copyFour(const unsigned char* value, unsigned char* pixel) { memcpy(pixel, value, 4); }

// A 5-bit channel widened to 8 bits, 31 becoming 255.
static unsigned char widen5(unsigned channel) { return (unsigned char)((channel << 3) | (channel >> 2)); }

// A little-endian 16-bit word ARRRRRGG GGGBBBBB; the attribute bit A is dropped.
static void expandSixteen(const unsigned char* value, unsigned char* pixel) {
    const unsigned word = littleEndian16(value);
    pixel[0] = widen5(word & 31);
    pixel[1] = widen5((word >> 5) & 31);
    pixel[2] = widen5((word >> 10) & 31);
}

// How color values of bits bits are stored and converted; false for sizes this reader does not take.
static bool colorFormat(unsigned bits, size_t* storedSize, size_t* pixelSize, ConvertValue* convert) {
    switch (bits) {
        case 8: *storedSize = 1, *pixelSize = 1, *convert = copyOne; return true;
        case 15:
        case 16: *storedSize = 2, *pixelSize = 3, *convert = expandSixteen; return true;
        case 24: *storedSize = 3, *pixelSize = 3, *convert = copyThree; return true;
        case 32: *storedSize = 4, *pixelSize = 4, *convert = copyFour; return true;
        default: return false;
    }
}

// Where a stored value's color comes from: the value itself, or for color-mapped files the color
// map entry that the value (an index byte) names.
struct PixelSource {
    size_t valueSize;  // bytes of one value in the pixel data
    size_t pixelSize;  // bytes of one output pixel
    ConvertValue convert;
    const unsigned char* map;  // color-mapped: the file's color map; else null
    size_t mapLength;          // entries in map
    size_t entrySize;          // bytes of one entry in map
};

// Refuses the image types this reader does not decode, naming the type's number; true for 1, 2, 9
// and 10.
static bool decodableType(unsigned type, const char* name) {
    switch (type) {
        case 1:
        case 2:
        case 9:
        case 10: return true;
        case 0: printf("[ERROR] The file %s contains no image data", name); break;
        case 3: printf("[ERROR] The file %s contains black & white data which is unsupported", name); break;
        case 11:
            printf("[ERROR] The file %s contains compressed black & white data which is unsupported", name);
            break;
        case 32:
            printf("[ERROR] The file %s contains compressed color map data which is un-supported", name);
            break;
        case 33:
            printf(
                "[ERROR] The file %s contains compressed color map data which is un-supported (4pass quad "
                "tree process)",
                name);
            break;
        default: printf("[ERROR] The file %s does not appear to be valid", name); break;
    }
    // The type's number, which the reasons above do not give.
    printf(" (image type %u)\n", type);
    return false;
}

// Whether the pixels are indices into a color map (types 1 and 9), and whether they are run-length
// encoded (types 9 and 10).
static bool colorMapped(const TgaHeader& header) { return header.imageType == 1 || header.imageType == 9; }
static bool runLengthEncoded(const TgaHeader& header) {
    return header.imageType == 9 || header.imageType == 10;
}

// Takes the header and finds how its pixels are stored and converted: for color-mapped files from the
// map's entry size (the indices must be 8-bit), for true-color files from the pixel depth. False, with
// a message, for a file too short for a header or an image type or size this reader does not take.
static bool readHeaderAndFormat(ByteCursor* in, const char* name, TgaHeader* header, PixelSource* source) {
    *source = PixelSource{};
    const unsigned char* headerBytes = take(in, HEADER_SIZE);
    if (!headerBytes) {
        printf("[ERROR] The file %s is too short for a TGA header\n", name);
        return false;
    }
    *header = headerOf(headerBytes);
    if (!decodableType(header->imageType, name)) return false;
    if (!colorMapped(*header)) {
        if (colorFormat(header->pixelDepth, &source->valueSize, &source->pixelSize, &source->convert))
            return true;
        printf("[ERROR] The file %s has %u-bit pixels, which are unsupported\n", name,
               unsigned(header->pixelDepth));
        return false;
    }
    if (header->pixelDepth != 8) {
        printf("[ERROR] The file %s has %u-bit color map indices, which are unsupported\n", name,
               unsigned(header->pixelDepth));
        return false;
    }
    if (!colorFormat(header->colorMapEntrySize, &source->entrySize, &source->pixelSize, &source->convert)) {
        printf("[ERROR] The file %s has %u-bit color map entries, which are unsupported\n", name,
               unsigned(header->colorMapEntrySize));
        return false;
    }
    source->valueSize = 1;
    source->mapLength = header->colorMapLength;
    return true;
}

// Whether the picture has pixels: one of width or height 0 makes no texture. False, with a message,
// when it has none.
static bool hasPixels(const TgaHeader& header, const char* name) {
    if (header.width != 0 && header.height != 0) return true;
    printf("[ERROR] The file %s has no pixels: it is %u x %u\n", name, unsigned(header.width),
           unsigned(header.height));
    return false;
}

// Passes over the image ID and the color map that follow the header, keeping the map of a
// color-mapped file in source; a true-color file may carry a map it does not use. False, with a
// message, when the file ends inside either.
static bool readColorMap(ByteCursor* in, const TgaHeader& header, const char* name, PixelSource* source) {
    if (!take(in, header.idLength)) {
        printf("[ERROR] The file %s ends inside its image ID\n", name);
        return false;
    }
    if (!colorMapped(header) && header.colorMapType != 1) return true;
    const size_t entrySize = (header.colorMapEntrySize + 7u) / 8;
    const unsigned char* map = take(in, size_t(header.colorMapLength) * entrySize);
    if (!map) {
        printf("[ERROR] The file %s ends inside its color map\n", name);
        return false;
    }
    if (colorMapped(header)) source->map = map;
    return true;
}

// Whether the bytes left can hold count pixels, checked before the picture is allocated: uncompressed
// data must hold every value; run-length data gives at most 128 pixels for every packet of a header
// byte and a value. False, with a message, when they cannot.
static bool checkDataLength(const ByteCursor* in, const TgaHeader& header, const PixelSource& source,
                            size_t count, const char* name) {
    const unsigned long long left = remaining(in);
    const bool enough = runLengthEncoded(header) ? count <= 128 * (left / (1 + source.valueSize))
                                                 : (unsigned long long)count * source.valueSize <= left;
    if (enough) return true;
    printf("[ERROR] The file %s is too short for its %u x %u pixels\n", name, unsigned(header.width),
           unsigned(header.height));
    return false;
}

// A malloc'd buffer for count pixels of pixelSize bytes (one byte for none). Null, with a message,
// when there is no memory for it; where size_t is 32 bits wide, 65535 x 65535 pixels of more than one
// byte do not fit it.
static unsigned char* allocatePicture(size_t count, size_t pixelSize, const char* name) {
    const unsigned long long bufferSize = (unsigned long long)count * pixelSize;
    unsigned char* out = bufferSize <= SIZE_MAX
                             ? static_cast<unsigned char*>(malloc(bufferSize ? size_t(bufferSize) : 1))
                             : nullptr;
    if (!out) printf("[ERROR] The file %s cannot be read: out of memory\n", name);
    return out;
}

// Writes the pixel of one stored value; false when it indexes past the color map.
static bool writePixel(const PixelSource* source, const unsigned char* value, unsigned char* pixel) {
    if (source->map) {
        if (*value >= source->mapLength) return false;
        value = source->map + size_t(*value) * source->entrySize;
    }
    source->convert(value, pixel);
    return true;
}

// Decodes count pixels into out. Uncompressed data is read as a single raw packet of all the pixels;
// run-length data as packets that run on across row ends. False, with a message, when the data is
// short, a packet runs past the last pixel or an index past the color map.
static bool decodePixels(ByteCursor* in, const PixelSource* source, bool runLength, size_t count,
                         unsigned char* out, const char* name) {
    const size_t pixelSize = source->pixelSize;
    size_t done = 0;
    while (done < count) {
        size_t length = count - done;
        bool repeat = false;
        if (runLength) {
            const unsigned char* packet = take(in, 1);
            if (!packet) {
                printf("[ERROR] The file %s ends before its last pixel\n", name);
                return false;
            }
            length = size_t(*packet & 0x7f) + 1;
            repeat = (*packet & 0x80) != 0;
            if (length > count - done) {
                printf("[ERROR] The file %s has a %s packet that runs past the end of the image\n", name,
                       repeat ? "run-length" : "raw");
                return false;
            }
        }
        for (size_t i = 0; i < length; ++i) {
            unsigned char* pixel = out + (done + i) * pixelSize;
            if (repeat && i > 0) {
                memcpy(pixel, pixel - pixelSize, pixelSize);
                continue;
            }
            const unsigned char* value = take(in, source->valueSize);
            if (!value) {
                printf("[ERROR] The file %s ends before its last pixel\n", name);
                return false;
            }
            if (!writePixel(source, value, pixel)) {
                printf("[ERROR] The file %s has a color map index beyond its %zu color map entries\n", name,
                       source->mapLength);
                return false;
            }
        }
        done += length;
    }
    return true;
}

// Reverses the order of the width pixels of pixelSize bytes in each of the height rows.
static void mirrorRows(unsigned char* buffer, size_t width, size_t height, size_t pixelSize) {
    for (size_t row = 0; row < height; ++row) {
        unsigned char* first = buffer + row * width * pixelSize;
        for (size_t i = 0; i < width / 2; ++i) {
            unsigned char* left = first + i * pixelSize;
            std::swap_ranges(left, left + pixelSize, first + (width - 1 - i) * pixelSize);
        }
    }
}

// Turns the decoded picture top row first, each row left to right, from the order the image
// descriptor says the file stores it in.
static void orientPicture(unsigned char* out, const TgaHeader& header, size_t pixelSize) {
    if (header.imageDescriptor & RIGHT_TO_LEFT) mirrorRows(out, header.width, header.height, pixelSize);
    if (!(header.imageDescriptor & TOP_DOWN)) flipRows(out, size_t(header.width) * pixelSize, header.height);
}

int readTgaFromMemory(const unsigned char* data, size_t size, const char* name, unsigned char** pixels,
                      int* width, int* height, int* bytesPerPixel) {
    *pixels = nullptr;
    ByteCursor in = {data, data + size};
    TgaHeader header;
    PixelSource source;
    if (!readHeaderAndFormat(&in, name, &header, &source)) return 0;
    if (!hasPixels(header, name)) return 0;
    if (!readColorMap(&in, header, name, &source)) return 0;
    const size_t count = size_t(header.width) * header.height;
    if (!checkDataLength(&in, header, source, count, name)) return 0;
    unsigned char* out = allocatePicture(count, source.pixelSize, name);
    if (!out) return 0;
    if (!decodePixels(&in, &source, runLengthEncoded(header), count, out, name)) {
        free(out);
        return 0;
    }
    swapRedBlue(out, count, source.pixelSize);
    orientPicture(out, header, source.pixelSize);
    *pixels = out;
    *width = header.width;
    *height = header.height;
    *bytesPerPixel = int(source.pixelSize);
    return 1;
}

bool readTgaHeader(const unsigned char* data, size_t size, TgaHeader* header) {
    if (size < HEADER_SIZE) return false;
    *header = headerOf(data);
    return true;
}

void reportTgaCannotOpen(const char* path, const char* reason) {
    char folder[4096];
    printf("[ERROR] Cannot open %s in the working folder %s: %s\n", path,
           workingFolder(folder, sizeof folder), reason);
}

int readTga(const char* path, unsigned char** pixels, int* width, int* height, int* bytesPerPixel) {
    char cannotOpen[256];
    return readTgaFile(path, pixels, width, height, bytesPerPixel, cannotOpen, sizeof cannotOpen);
}

int readTgaFile(const char* path, unsigned char** pixels, int* width, int* height, int* bytesPerPixel,
                char* cannotOpen, size_t cannotOpenSize) {
    *pixels = nullptr;
    if (cannotOpenSize) cannotOpen[0] = '\0';
    FileBytes bytes;
    char reason[256];
    const FileReadResult result = readFileBytes(path, &bytes, reason, sizeof reason);
    if (result == FILE_CANNOT_OPEN) {
        snprintf(cannotOpen, cannotOpenSize, "%s", reason);
        return 0;
    }
    if (result != FILE_READ_OK) {
        printf("[ERROR] The file %s cannot be read: %s\n", path, reason);
        return 0;
    }
    int decoded = readTgaFromMemory(reinterpret_cast<const unsigned char*>(bytes.data), bytes.size, path,
                                    pixels, width, height, bytesPerPixel);
    if (decoded && fileBytesShortened(bytes)) {
        free(*pixels);
        *pixels = nullptr;
        decoded = 0;
        printf("[ERROR] The file %s cannot be read: %s\n", path, FILE_SHORTENED);
    }
    freeFileBytes(&bytes);
    return decoded;
}

void swapRedBlue(unsigned char* buffer, size_t count, size_t stride) {
    if (stride < 3) return;
    for (size_t i = 0; i < count; ++i) std::swap(buffer[i * stride], buffer[i * stride + 2]);
}

void flipRows(unsigned char* buffer, size_t rowSize, size_t rowCount) {
    for (size_t i = 0; i < rowCount / 2; ++i) {
        unsigned char* row = buffer + i * rowSize;
        std::swap_ranges(row, row + rowSize, buffer + (rowCount - 1 - i) * rowSize);
    }
}
