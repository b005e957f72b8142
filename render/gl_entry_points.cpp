// Fetching the entry points of buffer objects and multitexturing.
#include "render/gl_entry_points.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/gl_functions.h"

namespace gl_entry {

// All thirteen pointers start null, and loadExtensions reads that as "not fetched yet". A non-null
// glBindBufferARB stands for the whole buffer group, because loadExtensionsFromList assigns those
// eleven in one go; glActiveTextureARB stands in the same way for the two multitexturing ones.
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

// Tests each strstr hit for a blank or an end of the string on both sides. In
// "GL_ARB_multitexture_x GL_ARB_multitexture" the first hit for GL_ARB_multitexture is followed by
// '_' and rejected; the second follows a blank and ends at the NUL, so the answer is true.
bool extensionListed(const char* list, const char* extension) {
    const size_t length = strlen(extension);
    // An empty name would match everywhere and advance the loop by 0, so it would never move on.
    // list may be null, but extension may not: strlen has already read it.
    if (!list || length == 0) return false;
    // Skipping a rejected hit whole loses nothing: an entry starting inside it would need a blank
    // within extension, and extension names have none.
    for (const char* at = list; (at = strstr(at, extension)) != nullptr; at += length) {
        // The order of the two tests matters: at[-1] is read only when at lies past the start of
        // list.
        const bool startsEntry = at == list || at[-1] == ' ';
        const bool endsEntry = at[length] == ' ' || at[length] == '\0';
        if (startsEntry && endsEntry) return true;
    }
    return false;
}

// The driver's entry point called name when it offers the extension, else null.
template <typename Function>
static Function lookUp(const char* name, bool offered) {
    // The extension list decides, not the address, since loaders such as glXGetProcAddress can
    // return a non-null address for a function the context does not support.
    return offered ? reinterpret_cast<Function>(glFunctionAddress(name)) : nullptr;
}

static void writeExtensionList(const char* list) {
    if (!list) return;
    for (const char* c = list; *c; ++c) putchar(*c == ' ' ? '\n' : *c);
    fflush(stdout);
}

void loadExtensions(ExtensionSet set) {
    const bool withMultitexture = set == EXTENSIONS_BUFFER_OBJECTS_AND_MULTITEXTURE;
    // Asking for the larger set after the smaller one does not return here, as glActiveTextureARB
    // is still null; the buffer pointers are then simply looked up again.
    if (gl_entry::glBindBufferARB && (!withMultitexture || gl_entry::glActiveTextureARB)) return;
    loadExtensionsFromList(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), set);
}

void loadExtensionsFromList(const char* list, ExtensionSet set) {
    const bool withMultitexture = set == EXTENSIONS_BUFFER_OBJECTS_AND_MULTITEXTURE;
    if (withMultitexture) writeExtensionList(list);

    // A null list counts as offering nothing, so every pointer looked up here becomes null and the
    // check below ends the program.
    const bool buffers = extensionListed(list, "GL_ARB_vertex_buffer_object");
    gl_entry::glBindBufferARB = lookUp<PFNGLBINDBUFFERARBPROC>("glBindBufferARB", buffers);
    gl_entry::glBufferDataARB = lookUp<PFNGLBUFFERDATAARBPROC>("glBufferDataARB", buffers);
    gl_entry::glBufferSubDataARB = lookUp<PFNGLBUFFERSUBDATAARBPROC>("glBufferSubDataARB", buffers);
    gl_entry::glDeleteBuffersARB = lookUp<PFNGLDELETEBUFFERSARBPROC>("glDeleteBuffersARB", buffers);
    gl_entry::glGenBuffersARB = lookUp<PFNGLGENBUFFERSARBPROC>("glGenBuffersARB", buffers);
    gl_entry::glGetBufferParameterivARB =
        lookUp<PFNGLGETBUFFERPARAMETERIVARBPROC>("glGetBufferParameterivARB", buffers);
    gl_entry::glGetBufferPointervARB =
        lookUp<PFNGLGETBUFFERPOINTERVARBPROC>("glGetBufferPointervARB", buffers);
    gl_entry::glGetBufferSubDataARB = lookUp<PFNGLGETBUFFERSUBDATAARBPROC>("glGetBufferSubDataARB", buffers);
    gl_entry::glIsBufferARB = lookUp<PFNGLISBUFFERARBPROC>("glIsBufferARB", buffers);
    gl_entry::glMapBufferARB = lookUp<PFNGLMAPBUFFERARBPROC>("glMapBufferARB", buffers);
    gl_entry::glUnmapBufferARB = lookUp<PFNGLUNMAPBUFFERARBPROC>("glUnmapBufferARB", buffers);
    // With the smaller set the two multitexturing pointers keep whatever value they had.
    if (withMultitexture) {
        const bool multitexture = extensionListed(list, "GL_ARB_multitexture");
        gl_entry::glActiveTextureARB = lookUp<PFNGLACTIVETEXTUREARBPROC>("glActiveTextureARB", multitexture);
        gl_entry::glClientActiveTextureARB =
            lookUp<PFNGLCLIENTACTIVETEXTUREARBPROC>("glClientActiveTextureARB", multitexture);
    }

    // A missing extension ends the program: it could draw none of its meshes.
    if (!gl_entry::glBindBufferARB) {
        // Reached when the extension is not listed, and also when it is listed but the lookup of
        // glBindBufferARB gave null.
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
