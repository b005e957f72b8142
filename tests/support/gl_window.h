// The one GLUT window of a GL test process: opened once for all its tests, on the display named by
// DISPLAY, with the shell's window size and buffers.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/harness.h"

// Opens the window and makes its GL context current; 0 when no display is named (the tests then fail
// with that reason). Readies the software GL driver first (prepareSoftwareGL).
int openTestWindow(const char* programName);

// Frees the window's GL context and buffers while the GL driver is still loaded.
void closeTestWindow(int window);

// Every pixel of the bound framebuffer (640 x 480), top row first.
Image readPicture();

// An offscreen colour and depth target of the window's size (640 x 480), bound while it lives. The
// frame drawn into it stays readable after the shell's display swaps the window's buffers.
class OffscreenTarget {
  public:
    OffscreenTarget();
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool complete = false;  // whether GL accepted it as a framebuffer to draw into

    // The pixel at window coordinates (x right, y down): red, green, blue.
    std::vector<int> pixel(int x, int y) const;
    // How many pixels differ from the colour (r, g, b) by more than one step in any channel.
    int countDifferentFrom(int r, int g, int b) const;

  private:
    GLuint framebuffer_ = 0;
    GLuint renderbuffers_[2] = {};
};

// The window and a temporary folder for every test of a GL test process, opened before the first
// test and closed after the last: ::testing::AddGlobalTestEnvironment(new GLWindowEnvironment(name)).
// A death test's child takes its parent's folder, so that the parent finds what the child wrote there.
class GLWindowEnvironment : public ::testing::Environment {
  public:
    explicit GLWindowEnvironment(const char* programName) : programName_(programName) {}
    void SetUp() override;
    void TearDown() override;

    static int window;          // 0 while there is none
    static std::string folder;  // the tests' own files

  private:
    const char* programName_;
};

// A test that draws into an offscreen target in the GLWindowEnvironment's window, starting with no
// GL error recorded and expecting none at its end.
class OffscreenGLTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<OffscreenTarget> target;
};
