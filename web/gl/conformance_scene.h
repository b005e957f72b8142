// The GL conformance scene: GL 1.x calls of the kinds the stages make, drawn into a 640 × 480
// window, and the pixels at which the native GL (Mesa) and the web layer must agree.
#pragma once

constexpr int CONFORMANCE_WIDTH = 640;
constexpr int CONFORMANCE_HEIGHT = 480;

// A place to sample, in window coordinates (y up, as glReadPixels takes it).
struct ConformanceSample {
    const char* name;
    int x, y;
};
extern const ConformanceSample CONFORMANCE_SAMPLES[];
extern const int CONFORMANCE_SAMPLE_COUNT;

// Draws the whole scene with the current GL context. The ARB entry points are called by name: the
// native program links them from the GL library, the web one from the layer.
void drawConformanceScene();

// Reads every sample back and prints one line each: "sample NAME X Y R G B".
void printConformanceSamples();
