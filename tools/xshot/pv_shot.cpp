// pv-shot: writes the contents of a window on the current X display to a PNG file.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "xcapture.h"

// Finds the window, captures it and writes the PNG, each step running only if the one before it
// succeeded. The exit status is 2 for bad arguments, 1 when the display, the window or the file
// fails, and 0 otherwise.
int main(int argc, char** argv) {
    const char* name = "Polyvista";
    double wait = 10.0;
    const char* output = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--window") && i + 1 < argc) {
            name = argv[++i];
        } else if (!strcmp(argv[i], "--wait") && i + 1 < argc) {
            wait = atof(argv[++i]);
        } else if (argv[i][0] != '-' && !output) {
            output = argv[i];
        } else {
            // Clearing output sends an unknown option, an option without its value or a second
            // file name to the usage message, even when a good path was read earlier.
            output = nullptr;
            break;
        }
    }
    if (!output) {
        fprintf(stderr,
                "usage: pv-shot [--window NAME] [--wait SECONDS] OUT.png\n"
                "Captures the window called NAME (default \"Polyvista\") on $DISPLAY.\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "pv-shot: cannot open the X display %s\n",
                getenv("DISPLAY") ? getenv("DISPLAY") : "(unset)");
        return 1;
    }
    const Window window = waitForWindow(display, name, wait);
    Image image;
    int status = 0;
    if (!window) {
        fprintf(stderr, "pv-shot: no window called \"%s\" appeared\n", name);
        status = 1;
    } else if (!captureWindow(display, window, image) || !writePng(output, image)) {
        fprintf(stderr, "pv-shot: could not capture the window into %s\n", output);
        status = 1;
    }
    XCloseDisplay(display);
    return status;
}
