// Uploads into buffer objects that the GL has no memory for, in a real GL context (Mesa on the X
// display named by DISPLAY): example_vbo's two buffers and example_bumpmap's three. Mesa refuses any
// buffer of more than 4 GiB - 1 bytes with GL_OUT_OF_MEMORY before it allocates or reads anything, so
// a welded mesh whose counts claim more than that, over arrays of three entries, makes one buffer of
// an upload fail while the buffers before it are really made. The upload must then give back every
// buffer it made, leave both bindings at 0, keep the caller's names at 0 and say so in one line.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bump/bump_pass.h"
#include "render/buffer_objects.h"
#include "render/gl_entry_points.h"
#include "support/gl_window.h"
#include "support/test_files.h"

namespace {

::testing::Environment* const glWindowEnvironment =
    ::testing::AddGlobalTestEnvironment(new GLWindowEnvironment("buffer_upload_gl_tests"));

using BufferUploads = OffscreenGLTest;

GLint integer(GLenum name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// The names from 1 to last that are buffer objects now.
std::vector<GLuint> bufferNames(GLuint last) {
    std::vector<GLuint> names;
    for (GLuint name = 1; name <= last; ++name) {
        if (gl_entry::glIsBufferARB(name)) names.push_back(name);
    }
    return names;
}

// A triangle of three welded vertices with every array, whose counts the cases enlarge.
const float POSITIONS[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
const float NORMALS[] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
const float TEXCOORDS[] = {0, 0, 1, 0, 0, 1};
const uint32_t INDICES[] = {0, 1, 2};
const float LIGHT_COLORS[] = {0.5f, 0.5f, 1, 0.5f, 0.5f, 1, 0.5f, 0.5f, 1};

// Each upload with its names, which must all still be 0 after a failure.
bool uploadForVbo(const WeldedMesh& welded, std::vector<GLuint>* names) {
    BufferObjects buffers;
    const bool uploaded = uploadBufferObjects(welded, &buffers);
    *names = {buffers.vertexBuffer, buffers.indexBuffer};
    return uploaded;
}
bool uploadForBumpmap(const WeldedMesh& welded, std::vector<GLuint>* names) {
    BumpBuffers buffers;
    const bool uploaded = uploadBumpBuffers(welded, LIGHT_COLORS, &buffers);
    *names = {buffers.texcoordBuffer, buffers.indexBuffer, buffers.vertexBuffer};
    return uploaded;
}

TEST_F(BufferUploads, AnUploadTheGLHasNoMemoryForGivesBackWhatItMadeAndSaysSo) {
    loadExtensions(EXTENSIONS_BUFFER_OBJECTS_AND_MULTITEXTURE);
    const std::string message = "[ERROR] Cannot put the mesh into buffer objects: the GL ran out of memory. ";
    struct Case {
        const char* name;
        bool (*upload)(const WeldedMesh& welded, std::vector<GLuint>* names);
        uint32_t vertexCount, indexCount;
        std::string error;
    };
    const uint32_t hugeVertices = uint32_t(1) << 30;  // 8 GiB of texcoords, 32 GiB of vertices
    const uint32_t hugeIndices = uint32_t(3) << 29;   // 6 GiB of indices
    const Case cases[] = {
        {"example_vbo, its first buffer (vertices)", uploadForVbo, hugeVertices, 3,
         message + "It is drawn from vertex arrays.\n"},
        {"example_vbo, the index buffer after the vertex buffer", uploadForVbo, 3, hugeIndices,
         message + "It is drawn from vertex arrays.\n"},
        {"example_bumpmap, its first buffer (texcoords)", uploadForBumpmap, hugeVertices, 3,
         message + "It is drawn from vertex arrays, without its textures.\n"},
        {"example_bumpmap, the index buffer after the texcoord buffer", uploadForBumpmap, 3, hugeIndices,
         message + "It is drawn from vertex arrays, without its textures.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeldedMesh welded;
        welded.positions = const_cast<float*>(POSITIONS);
        welded.normals = const_cast<float*>(NORMALS);
        welded.texcoords = const_cast<float*>(TEXCOORDS);
        welded.indices = const_cast<uint32_t*>(INDICES);
        welded.vertexCount = c.vertexCount;
        welded.indexCount = c.indexCount;
        // A buffer bound to both targets beforehand, so that the bindings at 0 afterwards are the
        // upload's doing; the names handed out next lie below the probe's name and a few beyond it.
        GLuint spare = 0;
        gl_entry::glGenBuffersARB(1, &spare);
        gl_entry::glBindBufferARB(GL_ARRAY_BUFFER_ARB, spare);
        gl_entry::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, spare);
        const GLuint last = spare + 16;
        const std::vector<GLuint> before = bufferNames(last);
        // The same upload with the triangle's own counts makes buffers that the look at the names sees.
        WeldedMesh triangle = welded;
        triangle.vertexCount = triangle.indexCount = 3;
        std::vector<GLuint> made;
        ASSERT_TRUE(c.upload(triangle, &made));
        for (GLuint name : made) {
            EXPECT_TRUE(name > 0 && name <= last && gl_entry::glIsBufferARB(name)) << name;
        }
        gl_entry::glDeleteBuffersARB(GLsizei(made.size()), made.data());
        gl_entry::glBindBufferARB(GL_ARRAY_BUFFER_ARB, spare);
        gl_entry::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, spare);
        ASSERT_EQ(bufferNames(last), before);

        bool uploaded = true;
        std::vector<GLuint> names;
        const std::string errors = ::standardErrorOf(GLWindowEnvironment::folder + "/stderr.txt",
                                                     [&] { uploaded = c.upload(welded, &names); });
        EXPECT_FALSE(uploaded);
        EXPECT_EQ(errors, c.error);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the upload reads the errors it causes";
        EXPECT_EQ(integer(GL_ARRAY_BUFFER_BINDING_ARB), 0);
        EXPECT_EQ(integer(GL_ELEMENT_ARRAY_BUFFER_BINDING_ARB), 0);
        EXPECT_EQ(bufferNames(last), before) << "every buffer made was deleted again";
        for (GLuint name : names) EXPECT_EQ(name, 0u) << "the caller's names stay as they were";
        gl_entry::glDeleteBuffersARB(1, &spare);
    }
}

}  // namespace
