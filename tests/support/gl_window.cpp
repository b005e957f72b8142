// The one GLUT window of a GL test process.
#define GL_GLEXT_PROTOTYPES 1
#include "support/gl_window.h"

#include <GL/freeglut.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "support/harness.h"

// Opens and closes the window of a GL test process and reads back the pixels its tests draw.
// GLWindowEnvironment::SetUp settles the shared folder and opens the window, whose id
// OffscreenGLTest::SetUp checks before it creates a target. The target is bound from then on, so
// readPicture, pixel and countDifferentFrom read from it. All of this needs the GL context made
// here, so targets must be gone before closeTestWindow runs.
int openTestWindow(const char* programName) {
    const char* display = getenv("DISPLAY");
    if (!display || !*display) return 0;
    prepareSoftwareGL();
    // glutInit wants a writable argv, so the name is copied, cut to 63 characters if longer.
    static char name[64];
    snprintf(name, sizeof name, "%s", programName);
    static char* argv[] = {name, nullptr};
    int argc = 1;
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_DEPTH | GLUT_RGB);
    glutInitWindowSize(640, 480);
    return glutCreateWindow("Polyvista");
}

void closeTestWindow(int window) {
    if (!window) return;
    glutDestroyWindow(window);
    glutExit();
}

// The same numbers as glutInitWindowSize above, since readPicture reads the window itself when no
// target is bound.
constexpr int TARGET_WIDTH = 640;
constexpr int TARGET_HEIGHT = 480;

OffscreenTarget::OffscreenTarget() {
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(2, renderbuffers_);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, TARGET_WIDTH, TARGET_HEIGHT);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, TARGET_WIDTH, TARGET_HEIGHT);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers_[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers_[1]);
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

OffscreenTarget::~OffscreenTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(2, renderbuffers_);
    glDeleteFramebuffers(1, &framebuffer_);
}

Image readPicture() {
    std::vector<unsigned char> rgba(size_t(TARGET_WIDTH) * TARGET_HEIGHT * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, TARGET_WIDTH, TARGET_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    Image image;
    image.width = TARGET_WIDTH;
    image.height = TARGET_HEIGHT;
    image.rgb.resize(size_t(TARGET_WIDTH) * TARGET_HEIGHT * 3);
    for (int y = 0; y < TARGET_HEIGHT; ++y) {
        for (int x = 0; x < TARGET_WIDTH; ++x) {
            // GL's row 0 is the bottom one, so picture row 0 comes from GL row 479 and row 479
            // from GL row 0; alpha is dropped.
            const unsigned char* from = &rgba[(size_t(TARGET_HEIGHT - 1 - y) * TARGET_WIDTH + x) * 4];
            std::copy(from, from + 3, &image.rgb[(size_t(y) * TARGET_WIDTH + x) * 3]);
        }
    }
    return image;
}

std::vector<int> OffscreenTarget::pixel(int x, int y) const {
    unsigned char rgba[4] = {};
    glReadPixels(x, TARGET_HEIGHT - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

int OffscreenTarget::countDifferentFrom(int r, int g, int b) const {
    std::vector<unsigned char> rgba(size_t(TARGET_WIDTH) * TARGET_HEIGHT * 4);
    glReadPixels(0, 0, TARGET_WIDTH, TARGET_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int count = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        if (abs(rgba[i] - r) > 1 || abs(rgba[i + 1] - g) > 1 || abs(rgba[i + 2] - b) > 1) ++count;
    }
    return count;
}

int GLWindowEnvironment::window = 0;
std::string GLWindowEnvironment::folder;

void GLWindowEnvironment::SetUp() {
    const char* inherited = getenv("POLYVISTA_TEST_FOLDER");
    folder = inherited ? inherited : makeTemporaryFolder();
    // Exported so that a child process finds the variable set and does not make a second folder.
    setenv("POLYVISTA_TEST_FOLDER", folder.c_str(), 1);
    window = openTestWindow(programName_);
}

void GLWindowEnvironment::TearDown() {
    closeTestWindow(window);
    window = 0;
}

void OffscreenGLTest::SetUp() {
    ASSERT_NE(GLWindowEnvironment::window, 0) << "these tests need an X server named by DISPLAY";
    // glGetError clears one recorded error a call, so errors left from before this test are
    // drained until none remains.
    while (glGetError() != GL_NO_ERROR) {
    }
    target = std::make_unique<OffscreenTarget>();
    ASSERT_TRUE(target->complete);
}

void OffscreenGLTest::TearDown() {
    // Released before the error check, so that an error raised while deleting the target fails the
    // test too.
    target.reset();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
