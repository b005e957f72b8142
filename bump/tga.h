// The TGA image reader: the four color image types (uncompressed and run-length-encoded, each
// color-mapped or true-color) decoded into 8-bit components in red, green, blue(, alpha) order.
#pragma once

#include <cstddef>

// The first 18 bytes of a TGA file; the 16-bit fields are little-endian in the file.
struct TgaHeader {
    unsigned char idLength;
    unsigned char colorMapType;
    unsigned char imageType;
    unsigned short colorMapStart;
    unsigned short colorMapLength;
    unsigned char colorMapEntrySize;
    unsigned short xOrigin;
    unsigned short yOrigin;
    unsigned short width;
    unsigned short height;
    unsigned char pixelDepth;
    unsigned char imageDescriptor;
};

// Reads the TGA file at path (opened as given, so a relative name resolves against the working
// directory). On success returns 1 and hands out a malloc'd buffer of width × height pixels of
// bytesPerPixel components each (1: one byte, 3: RGB, 4: RGBA), which the caller frees: the picture's
// top row first, each row left to right, whatever order the file stores them in. 15- and 16-bit
// pixels and color-map entries come out as 3-byte RGB (their attribute bit dropped); a color-mapped
// picture has the format of its map's entries, the index J naming the J-th stored entry. The origin fields and the color map's first
// index are not used; a true-color file's color map (color map type 1) is skipped. Returns 0 without
// a message when the file cannot be opened, and 0 with one "[ERROR] The file <path> ..." line on
// standard output when it cannot be read or is refused: an image type other than 1, 2, 9 and 10 (the
// line names the type's number), a picture of width or height 0, a pixel or entry size it does not
// take, a path that names no regular file, a file that ends early, a packet running past the last pixel,
// an index past the map, no memory for the pixels. The out-parameters are then not to be used and
// nothing is left allocated.
int readTga(const char* path, unsigned char** pixels, int* width, int* height, int* bytesPerPixel);

// readTga that also tells why a file could not be opened: then the system's reason ("No such file or
// directory") is in cannotOpen (cannotOpenSize bytes); otherwise cannotOpen is "".
int readTgaFile(const char* path, unsigned char** pixels, int* width, int* height, int* bytesPerPixel,
                char* cannotOpen, size_t cannotOpenSize);

// The 18 bytes of the header at data, as the reader takes them (16-bit fields from little-endian);
// false when size is below 18.
bool readTgaHeader(const unsigned char* data, size_t size, TgaHeader* header);

// Says on standard output that the texture file at path cannot be opened, for the reason readTgaFile
// gave, and in which folder a relative name was looked for.
void reportTgaCannotOpen(const char* path, const char* reason);

// readTga of the size bytes at data, with name standing for the path in the messages.
int readTgaFromMemory(const unsigned char* data, size_t size, const char* name, unsigned char** pixels,
                      int* width, int* height, int* bytesPerPixel);

// Exchanges byte 0 and byte 2 of each of count elements laid stride bytes apart from buffer, turning
// blue-green-red(-alpha) into red-green-blue(-alpha). Elements of fewer than three bytes stay as they are.
void swapRedBlue(unsigned char* buffer, size_t count, size_t stride);

// Exchanges row i and row rowCount - 1 - i of the rowCount rows of rowSize bytes at buffer, for every
// i below rowCount / 2: the rows in reverse order. The middle row of an odd count stays.
void flipRows(unsigned char* buffer, size_t rowSize, size_t rowCount);
