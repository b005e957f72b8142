// The GL function lookup of Windows (wglGetProcAddress, then the exports of opengl32.dll) and the
// extension check built on it, in the real GL context of a GLUT window: run under Wine, whose
// opengl32 hands the names to Mesa. ctest runs it twice: with Mesa's extensions, and with those of
// after 2002 taken out (MESA_EXTENSION_MAX_YEAR=2002), which takes out the buffer objects.
#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "render/gl_entry_points.h"
#include "shell/gl_functions.h"
#include "shell/window_system.h"

namespace {

bool offered(const char* extension) {
    return extensionListed(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), extension);
}

// Wine's wglGetProcAddress gives nothing for a function of an extension that the driver does not
// offer, so here the lookup finds the buffer functions exactly when the extension string lists them.
TEST(WglFunctionLookup, FindsTheExtensionFunctionsOfferedAndNoUnknownName) {
    const char* const bufferNames[] = {"glBindBufferARB", "glBufferDataARB", "glGenBuffersARB",
                                       "glMapBufferARB", "glUnmapBufferARB"};
    for (const char* name : bufferNames) {
        EXPECT_EQ(glFunctionAddress(name) != nullptr, offered("GL_ARB_vertex_buffer_object")) << name;
    }
    EXPECT_NE(glFunctionAddress("glActiveTextureARB"), nullptr);
    EXPECT_NE(glFunctionAddress("glClientActiveTextureARB"), nullptr);
    // Unlike glXGetProcAddressARB, a name that nothing implements gives nothing.
    EXPECT_EQ(glFunctionAddress("glPolyvistaNoSuchFunctionARB"), nullptr);
}

// wglGetProcAddress has none of the functions of OpenGL 1.1; the lookup takes them from opengl32.dll.
TEST(WglFunctionLookup, FindsTheFunctionsOfOpenGl11InOpenGl32) {
    const HMODULE library = GetModuleHandleA("opengl32.dll");
    ASSERT_NE(library, nullptr);
    for (const char* name : {"glVertex3f", "glDrawElements", "glBindTexture"}) {
        const GlFunction found = glFunctionAddress(name);
        EXPECT_NE(found, nullptr) << name;
        EXPECT_EQ(found, reinterpret_cast<GlFunction>(GetProcAddress(library, name))) << name;
    }
}

// With buffer objects offered, every entry point is set; without them, the message and status 1.
TEST(WglExtensionCheck, SetsTheEntryPointsOrEndsWithItsMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (!offered("GL_ARB_vertex_buffer_object")) {
        EXPECT_EXIT(loadExtensions(EXTENSIONS_BUFFER_OBJECTS), testing::ExitedWithCode(1),
                    "^\\[ERROR\\] This hardware does not seem to support Vertex Buffer Objects\\. You "
                    "might want to ask for just vertex arrays next time\\.\\.\\.\\.");
        return;
    }
    loadExtensions(EXTENSIONS_BUFFER_OBJECTS);
    EXPECT_NE(gl_entry::glBindBufferARB, nullptr);
    EXPECT_NE(gl_entry::glGetBufferSubDataARB, nullptr);
    EXPECT_NE(gl_entry::glUnmapBufferARB, nullptr);
}

}  // namespace

// A GLUT window for the current GL context, in this process and in every child of a death test; GLUT
// starts as the programs start it.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    prepareWindowSystem();
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_DEPTH | GLUT_RGB);
    glutInitWindowSize(64, 64);
    glutCreateWindow("Polyvista GL test");
    return RUN_ALL_TESTS();
}
