// Fetching the entry points of buffer objects and multitexturing.
#include "render/gl_entry_points.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/gl_functions.h"

namespace gl_entry {

// Holds the process-wide pointers through which buffer object and multitexture calls are made, and
// fills them from the driver. loadExtensions returns early when the pointers it needs are already
// set; otherwise it hands the GL's extension string to loadExtensionsFromList, which looks up each
// function only if its extension is listed. A pointer stays null until then, so loading must come
// before the first call through it. When a required extension cannot be had, the program exits
// rather than returning an error.
PFNGLBINDBUFFERARBPROC glBindBufferARB = nullptr;
PFNGLBUFFERDATAARBPROC glBufferDataARB = nullptr;
PFNGLBUFFERSUBDATAARBPROC glBufferSubDataARB = nullptr;
PFNGLDELETEBUFFERSARBPROC glDeleteBuffersARB = nullptr;
PFNGLGENBUFFERSARBPROC glGenBuffersARB = nullptr;
PFNGLGETBUFFERPARAMETERIVARBPROC glGetBufferParameterivARB = nullptr;
PFNGLGETBUFFERPOINTERVARBPROC glGetBufferPointervARB = nullptr;
PFNGLGETBUFFERSUBDATAARBPROC glGetBufferSubDataARB = nullptr;
PFNGLISBUFFERARBPROC glIsBufferARB = nullptr;
PFNGLMAPBUFFERARBPROC glMapBufferARB = nullptr;
PFNGLUNMAPBUFFERARBPROC glUnmapBufferARB = nullptr;
PFNGLACTIVETEXTUREARBPROC glActiveTextureARB = nullptr;
PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB = nullptr;

}  // namespace gl_entry

// Finds extension as a whole space-separated entry: a bare strstr would also accept
// "GL_ARB_multitexture" inside a longer name that merely begins with it.
bool extensionListed(const char* list, const char* extension) {
    const size_t length = strlen(extension);
    // An empty name would match everywhere and advance by 0, so the loop below would never end.
    if (!list || length == 0) return false;
    // Skipping the full length loses no entry: a name without spaces cannot have another entry
    // start inside its match.
    for (const char* at = list; (at = strstr(at, extension)) != nullptr; at += length) {
        // The test for the list's start comes first, so at[-1] is never read before the string.
        const bool startsEntry = at == list || at[-1] == ' ';
        const bool endsEntry = at[length] == ' ' || at[length] == '\0';
        if (startsEntry && endsEntry) return true;
    }
    return false;
}

// The driver's entry point called name when it offers the extension, else null; the caller casts it
// to the function's own type.
static GlFunction lookUp(const char* name, bool offered) {
    // The list decides, not the address: some platforms' lookups return a non-null address even
    // for functions the driver does not support.
    return offered ? glFunctionAddress(name) : nullptr;
}

static void writeExtensionList(const char* list) {
    if (!list) return;
    for (const char* c = list; *c; ++c) putchar(*c == ' ' ? '\n' : *c);
    fflush(stdout);
}

void loadExtensions(ExtensionSet set) {
    const bool withMultitexture = set == EXTENSIONS_BUFFER_OBJECTS_AND_MULTITEXTURE;
    // One pointer stands for each group. After a load of buffer objects alone, a request with
    // multitexture passes this test and fetches both groups.
    if (gl_entry::glBindBufferARB && (!withMultitexture || gl_entry::glActiveTextureARB)) return;
    // glGetString needs a current GL context; a null result counts as an empty list and ends in
    // the exit below.
    loadExtensionsFromList(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), set);
}

void loadExtensionsFromList(const char* list, ExtensionSet set) {
    const bool withMultitexture = set == EXTENSIONS_BUFFER_OBJECTS_AND_MULTITEXTURE;
    if (withMultitexture) writeExtensionList(list);

    const bool buffers = extensionListed(list, "GL_ARB_vertex_buffer_object");
    gl_entry::glBindBufferARB = reinterpret_cast<PFNGLBINDBUFFERARBPROC>(lookUp("glBindBufferARB", buffers));
    gl_entry::glBufferDataARB = reinterpret_cast<PFNGLBUFFERDATAARBPROC>(lookUp("glBufferDataARB", buffers));
    gl_entry::glBufferSubDataARB =
        reinterpret_cast<PFNGLBUFFERSUBDATAARBPROC>(lookUp("glBufferSubDataARB", buffers));
    gl_entry::glDeleteBuffersARB =
        reinterpret_cast<PFNGLDELETEBUFFERSARBPROC>(lookUp("glDeleteBuffersARB", buffers));
    gl_entry::glGenBuffersARB = reinterpret_cast<PFNGLGENBUFFERSARBPROC>(lookUp("glGenBuffersARB", buffers));
    gl_entry::glGetBufferParameterivARB =
        reinterpret_cast<PFNGLGETBUFFERPARAMETERIVARBPROC>(lookUp("glGetBufferParameterivARB", buffers));
    gl_entry::glGetBufferPointervARB =
        reinterpret_cast<PFNGLGETBUFFERPOINTERVARBPROC>(lookUp("glGetBufferPointervARB", buffers));
    gl_entry::glGetBufferSubDataARB =
        reinterpret_cast<PFNGLGETBUFFERSUBDATAARBPROC>(lookUp("glGetBufferSubDataARB", buffers));
    gl_entry::glIsBufferARB = reinterpret_cast<PFNGLISBUFFERARBPROC>(lookUp("glIsBufferARB", buffers));
    gl_entry::glMapBufferARB = reinterpret_cast<PFNGLMAPBUFFERARBPROC>(lookUp("glMapBufferARB", buffers));
    gl_entry::glUnmapBufferARB =
        reinterpret_cast<PFNGLUNMAPBUFFERARBPROC>(lookUp("glUnmapBufferARB", buffers));
    // Without multitexture in the set, both pointers keep their earlier values.
    if (withMultitexture) {
        const bool multitexture = extensionListed(list, "GL_ARB_multitexture");
        gl_entry::glActiveTextureARB =
            reinterpret_cast<PFNGLACTIVETEXTUREARBPROC>(lookUp("glActiveTextureARB", multitexture));
        gl_entry::glClientActiveTextureARB = reinterpret_cast<PFNGLCLIENTACTIVETEXTUREARBPROC>(
            lookUp("glClientActiveTextureARB", multitexture));
    }

    // A missing extension ends the program: it could draw none of its meshes.
    if (!gl_entry::glBindBufferARB) {
        fprintf(stderr,
                "[ERROR] This hardware does not seem to support Vertex Buffer Objects. You might want to ask "
                "for just vertex arrays next time....\n");
        exit(1);
    }
    if (withMultitexture && !gl_entry::glActiveTextureARB) {
        fprintf(stderr,
                "[ERROR] This hardware does not seem to support multi-texturing. Buy a new graphics card!\n");
        exit(1);
    }
}
