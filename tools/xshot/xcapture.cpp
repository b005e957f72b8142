// Reading a window's pixels under X11 and writing them as a PNG file.
#include "xcapture.h"

#include <X11/Xutil.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// Tests the window itself before its children, so an outer window wins over a nested one of the
// same name. The name must match exactly, including case. A window that is not viewable is skipped
// as a match, but its children are still visited.
Window searchTree(Display* display, Window window, const char* name) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
        char* windowName = nullptr;
        if (XFetchName(display, window, &windowName) && windowName) {
            const bool matches = strcmp(windowName, name) == 0;
            XFree(windowName);
            if (matches) return window;
        }
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int childCount = 0;
    // A window that vanished during the walk fails here and counts as no match, so the caller goes
    // on to its next sibling.
    if (!XQueryTree(display, window, &root, &parent, &children, &childCount)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < childCount && !found; ++i) found = searchTree(display, children[i], name);
    if (children) XFree(children);
    return found;
}

// Stands in for Xlib's default handler, which would print the error and end the process.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// Scales one colour field of a pixel to 0..255. With mask 0xF800 the shift is 11 and bits is 31,
// so pixel 0x8000 gives value 16 and 16 * 255 / 31 = 131. The set bits of the mask must be
// contiguous. A zero mask returns early because the shift loop would never find a set bit.
unsigned channel(unsigned long pixel, unsigned long mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long bits = mask >> shift;
    const unsigned long value = (pixel & mask) >> shift;
    return static_cast<unsigned>(value * 255 / bits);
}

// Appends the low 32 bits, highest byte first: 800 becomes 0, 0, 3, 32.
void appendBigEndian(std::vector<unsigned char>& out, unsigned long value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

void appendChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
    appendBigEndian(out, data.size());
    // The length counts the data alone, while the checksum covers type and data but not the
    // length, so start is taken between them.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, &out[start], static_cast<uInt>(out.size() - start));
    appendBigEndian(out, crc);
}

}  // namespace

Window findWindowByName(Display* display, const char* name) {
    // Windows may vanish while the tree is walked; their errors are not fatal here.
    XErrorHandler previous = XSetErrorHandler(ignoreErrors);
    const Window found = searchTree(display, DefaultRootWindow(display), name);
    // Makes pending errors arrive while ignoreErrors is still installed. The handler is shared by
    // the whole process, so the previous one is put back only after this.
    XSync(display, False);
    XSetErrorHandler(previous);
    return found;
}

Window waitForWindow(Display* display, const char* name, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        const Window window = findWindowByName(display, name);
        // The search comes before the deadline check, so even a wait of zero seconds gets one full
        // search.
        if (window || std::chrono::steady_clock::now() > deadline) return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool captureWindow(Display* display, Window window, Image& image) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    XErrorHandler previous = XSetErrorHandler(ignoreErrors);
    // The server refuses the request if the window is no longer viewable or the rectangle reaches
    // off the screen; with the error ignored, that shows up as a null result.
    XImage* pixels = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                               static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (!pixels) return false;
    image.width = attributes.width;
    image.height = attributes.height;
    image.rgb.assign(static_cast<size_t>(image.width) * image.height * 3, 0);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const unsigned long pixel = XGetPixel(pixels, x, y);
            // Rows are packed without padding: at width 100, x = 2 and y = 1 start at byte (100 +
            // 2) * 3 = 306. The cast makes the product size_t, so it cannot overflow int.
            unsigned char* out = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
            out[0] = static_cast<unsigned char>(channel(pixel, pixels->red_mask));
            out[1] = static_cast<unsigned char>(channel(pixel, pixels->green_mask));
            out[2] = static_cast<unsigned char>(channel(pixel, pixels->blue_mask));
        }
    }
    XDestroyImage(pixels);
    return true;
}

bool writePng(const std::string& path, const Image& image) {
    std::vector<unsigned char> raw;
    const size_t rowBytes = static_cast<size_t>(image.width) * 3;
    // Each row needs one extra byte for its filter type: 100 by 50 pixels take 301 * 50 = 15050
    // bytes.
    raw.reserve((rowBytes + 1) * image.height);
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);  // filter type: none
        const unsigned char* row = &image.rgb[y * rowBytes];
        raw.insert(raw.end(), row, row + rowBytes);
    }
    uLongf packedSize = compressBound(raw.size());
    std::vector<unsigned char> packed(packedSize);
    // packedSize goes in as the buffer's capacity and comes back as the bytes used, hence the
    // resize afterwards.
    if (compress2(packed.data(), &packedSize, raw.data(), raw.size(), 9) != Z_OK) return false;
    packed.resize(packedSize);

    std::vector<unsigned char> header;
    appendBigEndian(header, static_cast<unsigned long>(image.width));
    appendBigEndian(header, static_cast<unsigned long>(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace

    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    appendChunk(file, "IHDR", header);
    appendChunk(file, "IDAT", packed);
    appendChunk(file, "IEND", {});

    FILE* out = fopen(path.c_str(), "wb");
    if (!out) return false;
    const bool written = fwrite(file.data(), 1, file.size(), out) == file.size();
    // fclose comes first so that the file is closed even after a short write, and because buffered
    // data may only fail to reach the disk at that point.
    return fclose(out) == 0 && written;
}
