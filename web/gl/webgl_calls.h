// The WebGL 1 functions the layer calls, under the names emscripten gives them besides the GLES2
// ones, so that they never meet the layer's own GL 1.x functions of the same GL names. Only
// gl_layer_webgl.cpp includes this.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

extern "C" {
// These declarations have to agree with emscripten's definitions in name and type: C linkage
// carries no parameter types, so the compiler cannot notice a difference here.
void emscripten_glActiveTexture(GLenum texture);
void emscripten_glAttachShader(GLuint program, GLuint shader);
// Has an effect only at the program's next link, so it belongs before emscripten_glLinkProgram.
void emscripten_glBindAttribLocation(GLuint program, GLuint index, const GLchar* name);
void emscripten_glBindBuffer(GLenum target, GLuint buffer);
void emscripten_glBindTexture(GLenum target, GLuint texture);
// Replaces the whole storage of the bound buffer, size being in bytes. Null data reserves the
// storage without supplying contents.
void emscripten_glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
// Writes inside storage that emscripten_glBufferData has already made. It cannot enlarge it:
// offset + size past the end is an error.
void emscripten_glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data);
void emscripten_glClear(GLbitfield mask);
void emscripten_glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void emscripten_glCompileShader(GLuint shader);
GLuint emscripten_glCreateProgram(void);
GLuint emscripten_glCreateShader(GLenum type);
void emscripten_glDeleteBuffers(GLsizei n, const GLuint* buffers);
void emscripten_glDeleteTextures(GLsizei n, const GLuint* textures);
void emscripten_glDisable(GLenum cap);
void emscripten_glDisableVertexAttribArray(GLuint index);
void emscripten_glDrawArrays(GLenum mode, GLint first, GLsizei count);
// In WebGL, indices is a byte offset into the bound element array buffer, not an address.
// GL_UNSIGNED_INT, which glutSolidSphere uses, needs the OES_element_index_uint extension in WebGL
// 1.
void emscripten_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
void emscripten_glEnable(GLenum cap);
void emscripten_glEnableVertexAttribArray(GLuint index);
void emscripten_glFinish(void);
void emscripten_glFlush(void);
void emscripten_glGenBuffers(GLsizei n, GLuint* buffers);
void emscripten_glGenTextures(GLsizei n, GLuint* textures);
void emscripten_glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog);
void emscripten_glGetProgramiv(GLuint program, GLenum pname, GLint* params);
void emscripten_glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog);
void emscripten_glGetShaderiv(GLuint shader, GLenum pname, GLint* params);
// Gives -1 for a uniform the linked program does not use. The glUniform calls ignore that
// location.
GLint emscripten_glGetUniformLocation(GLuint program, const GLchar* name);
void emscripten_glLinkProgram(GLuint program);
// Row alignment is 4 by default: a GL_RGB row of 5 byte pixels is 15 bytes, and the next row is
// read from byte 16.
void emscripten_glPixelStorei(GLenum pname, GLint param);
void emscripten_glPolygonOffset(GLfloat factor, GLfloat units);
void emscripten_glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                             void* pixels);
void emscripten_glShaderSource(GLuint shader, GLsizei count, const GLchar* const* string,
                               const GLint* length);
// WebGL 1 converts nothing here, so internalformat has to equal format.
void emscripten_glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                             GLint border, GLenum format, GLenum type, const void* pixels);
void emscripten_glTexParameteri(GLenum target, GLenum pname, GLint param);
void emscripten_glUniform1f(GLint location, GLfloat v0);
void emscripten_glUniform1i(GLint location, GLint v0);
void emscripten_glUniform4fv(GLint location, GLsizei count, const GLfloat* value);
// transpose has to be GL_FALSE in WebGL 1, so matrices are passed column by column.
void emscripten_glUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value);
void emscripten_glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value);
void emscripten_glUseProgram(GLuint program);
// Sets the value that vertices get while the attribute's array is disabled.
void emscripten_glVertexAttrib4fv(GLuint index, const GLfloat* v);
// pointer is a byte offset into the buffer bound to GL_ARRAY_BUFFER at this call: with three
// floats of position and then three of normal per vertex, stride is 24 and the normal's offset 12.
void emscripten_glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                      GLsizei stride, const void* pointer);
void emscripten_glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
}
