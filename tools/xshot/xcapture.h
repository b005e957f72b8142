// Reading a window's pixels under X11 and writing them as a PNG file.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // width * height * 3 bytes, top row first

    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// The first viewable window, searched depth first from the root, whose name is name; 0 when none.
Window findWindowByName(Display* display, const char* name);

// Waits up to seconds for findWindowByName to find a window; 0 when none appeared.
Window waitForWindow(Display* display, const char* name, double seconds);

// The window's contents as they are on screen. False when the window cannot be read.
bool captureWindow(Display* display, Window window, Image& image);

// Writes image as an 8-bit RGB PNG file. False when the file cannot be written.
bool writePng(const std::string& path, const Image& image);
