// TGA files for the tests: built byte by byte (the header's fields, then the image ID, the colour map
// and the pixel data), and read back with what the reader printed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

typedef std::vector<unsigned char> Bytes;

// A TGA file to build: the header's fields, with the ID length taken from id, then id, map and data.
struct TgaFile {
    unsigned char colorMapType = 0;
    unsigned char imageType = 2;
    unsigned short colorMapStart = 0;
    unsigned short colorMapLength = 0;
    unsigned char colorMapEntrySize = 0;
    unsigned short width = 2;
    unsigned short height = 2;
    unsigned char pixelDepth = 24;
    unsigned char imageDescriptor = 0;
    Bytes id, map, data;
};

// The file's bytes. The header's origin fields hold 0x1234 and 0x5678, which the reader ignores.
Bytes bytesOf(const TgaFile& file);

// A true-colour file without ID or colour map.
Bytes trueColourFile(unsigned type, unsigned depth, unsigned width, unsigned height, const Bytes& data,
                     unsigned descriptor = 0);

// A colour-mapped file (colour map type 1) of mapLength entries of entrySize bits stored in map, and
// pixel values indices of depth bits.
Bytes mappedFile(unsigned type, unsigned entrySize, unsigned mapLength, const Bytes& map, unsigned width,
                 unsigned height, const Bytes& indices, unsigned depth = 8);

// The first size bytes of bytes.
Bytes cut(Bytes bytes, size_t size);

// What the reader gave back and printed.
struct Decoded {
    int result = -1;
    int width = -1, height = -1, bytesPerPixel = -1;
    Bytes pixels;
    std::string output;
    size_t heapPeak = 0;  // the most heap the reading held at once (peakHeapOf; 0 without the sanitizer)
};

// Decodes a copy of bytes in a buffer of exactly their size with readTgaFromMemory, so that the
// sanitizer sees any read past the end of the file. A picture's buffer is checked to have been
// allocated at its exact size, taken over and freed.
Decoded decode(const Bytes& bytes, const char* name = "pic.tga");

// Reads the file at path with readTga, as decode does.
Decoded decodeFile(const std::string& path);
