// The GL entry points of buffer objects and multitexturing, fetched at run time, and the check that
// the driver offers them.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

// Set by loadExtensions; null until then. In a namespace of their own, so that they never stand in
// for functions of the same name that the GL library itself may export.
namespace gl_entry {

extern PFNGLBINDBUFFERARBPROC glBindBufferARB;
extern PFNGLBUFFERDATAARBPROC glBufferDataARB;
extern PFNGLBUFFERSUBDATAARBPROC glBufferSubDataARB;
extern PFNGLDELETEBUFFERSARBPROC glDeleteBuffersARB;
extern PFNGLGENBUFFERSARBPROC glGenBuffersARB;
extern PFNGLGETBUFFERPARAMETERIVARBPROC glGetBufferParameterivARB;
extern PFNGLGETBUFFERPOINTERVARBPROC glGetBufferPointervARB;
extern PFNGLGETBUFFERSUBDATAARBPROC glGetBufferSubDataARB;
extern PFNGLISBUFFERARBPROC glIsBufferARB;
extern PFNGLMAPBUFFERARBPROC glMapBufferARB;
extern PFNGLUNMAPBUFFERARBPROC glUnmapBufferARB;
extern PFNGLACTIVETEXTUREARBPROC glActiveTextureARB;
extern PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB;

}  // namespace gl_entry

// Which entry points a stage needs.
enum ExtensionSet {
    // The eleven of ARB_vertex_buffer_object.
    EXTENSIONS_BUFFER_OBJECTS,
    // Those and the two of ARB_multitexture; the driver's extension list is first written to standard
    // output, one name a line.
    EXTENSIONS_BUFFER_OBJECTS_AND_MULTITEXTURE,
};

// Fetches the entry points of set, once per process: returns at once when they are already set. An
// entry point counts as found only when the current context's extension string lists its extension.
// Without ARB_vertex_buffer_object (or, for the larger set, ARB_multitexture) it says so on standard
// error and ends the process with exit status 1. Needs a current GL context.
void loadExtensions(ExtensionSet set);

// loadExtensions with list taken for the context's extension string (null: it has none). The entry
// points are still looked up in the current context.
void loadExtensionsFromList(const char* list, ExtensionSet set);

// Whether the blank-separated list names extension as one whole entry.
bool extensionListed(const char* list, const char* extension);
