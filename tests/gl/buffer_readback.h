// What a buffer object holds, read back from the GL through the entry points that loadExtensions
// fetched. Each leaves the target's binding at 0.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>
#include <vector>

#include "render/gl_entry_points.h"

// A parameter of buffer (GL_BUFFER_SIZE_ARB, GL_BUFFER_USAGE_ARB ...), as the GL reports it.
inline GLint bufferParameter(GLenum target, GLuint buffer, GLenum parameter) {
    GLint value = -1;
    gl_entry::glBindBufferARB(target, buffer);
    gl_entry::glGetBufferParameterivARB(target, parameter, &value);
    gl_entry::glBindBufferARB(target, 0);
    return value;
}

// The size of buffer in bytes.
inline GLint bufferSize(GLenum target, GLuint buffer) {
    return bufferParameter(target, buffer, GL_BUFFER_SIZE_ARB);
}

// count values of buffer from byte offset on.
template <typename T>
std::vector<T> bufferContents(GLenum target, GLuint buffer, size_t offset, size_t count) {
    std::vector<T> values(count);
    gl_entry::glBindBufferARB(target, buffer);
    gl_entry::glGetBufferSubDataARB(target, GLintptrARB(offset), GLsizeiptrARB(count * sizeof(T)),
                                    values.data());
    gl_entry::glBindBufferARB(target, 0);
    return values;
}
