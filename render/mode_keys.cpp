// The render-mode keys and the names of the modes.
#include "render/mode_keys.h"

#include <GL/gl.h>

#include <cstdio>

#include "render/gl_entry_points.h"

// The names are string literals, so the pointer stays valid for the whole run and is never freed.
const char* renderModeName(unsigned char mode) {
    switch (mode) {
        case RENDER_IMMEDIATE: return "immediate mode";
        case RENDER_DISPLAY_LIST: return "display list";
        case RENDER_VERTEX_ARRAYS: return "vertex arrays";
        case RENDER_BUFFER_OBJECTS: return "buffer objects";
    }
    return "no mode";
}

void chooseModeByKey(unsigned char key, ModeKeys* keys) {
    if (key < '0' || key > '3') return;
    const unsigned char mode = static_cast<unsigned char>(key - '0');
    const bool needsBuffers =
        mode == RENDER_BUFFER_OBJECTS || (mode == RENDER_VERTEX_ARRAYS && keys->arraysNeedBufferObjects);
    // A mode above highestMode skips the extension check: where that is RENDER_VERTEX_ARRAYS, key
    // '3' is accepted without a look at the list.
    if (needsBuffers && mode <= keys->highestMode) {
        const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        // Asked at the key press because loadExtensions, called by a later conversion, ends the
        // process when the extension is missing.
        if (!list || !extensionListed(list, "GL_ARB_vertex_buffer_object")) {
            printf("Render mode %s needs GL_ARB_vertex_buffer_object, which this GL does not have\n",
                   renderModeName(mode));
            fflush(stdout);
            return;
        }
    }
    // Stored as pressed, not lowered to highestMode: the fallback is left to the stage's
    // conversion. Key '0' stores 0, which modeForLoad takes as a choice, unlike -1.
    keys->chosen = mode;
    if (mode > keys->highestMode) {
        printf("Render mode for meshes loaded next: %s (this stage has no %s)\n",
               renderModeName(keys->highestMode), renderModeName(mode));
    } else {
        printf("Render mode for meshes loaded next: %s\n", renderModeName(mode));
    }
    fflush(stdout);  // seen at once when the console is a pipe
}
