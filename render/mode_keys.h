// The keys 0 to 3 of the stages with render modes: each chooses the render mode that the meshes loaded
// next are converted to, in place of the mode the shell asks for at a load; and the load summary that
// says which mode a loaded mesh is drawn in.
#pragma once

#include "readers/obj_load.h"
#include "shell/mesh_interface.h"

// The keys of one stage: what it can draw in, and the mode they chose.
struct ModeKeys {
    unsigned char highestMode;     // RENDER_VERTEX_ARRAYS or RENDER_BUFFER_OBJECTS
    bool arraysNeedBufferObjects;  // whether vertex arrays, too, need the buffer-object extension
    int chosen;                    // the mode chosen for the meshes loaded next; -1 until a key chose
};

// The console's name of a render mode: "immediate mode", "display list", "vertex arrays", "buffer
// objects"; "no mode" for any other value.
const char* renderModeName(unsigned char mode);

// For the keys '0' to '3': sets keys->chosen to the mode that the stage will convert the meshes loaded
// next to, and says so in one line, "Render mode for meshes loaded next: NAME". A mode above the
// stage's highest says which mode it gives instead. A mode that needs the buffer-object extension,
// where the current GL context does not list it, says so and leaves keys->chosen as it was. Every
// other key does nothing. Needs a current GL context.
void chooseModeByKey(unsigned char key, ModeKeys* keys);

// The mode a load converts to: the one a key chose, or else the one the shell asked for.
inline int modeForLoad(const ModeKeys& keys, int requested) {
    return keys.chosen >= 0 ? keys.chosen : requested;
}

// meshSummary of the stages with render modes: findLoadSummary, with the name of the mode the mesh is
// drawn in as summary->drawnAs. Record is the stage's MeshObject, with an unsigned char renderMode.
template <typename Record>
bool findLoadSummaryWithMode(const Registry<Record>& registry, int id, LoadSummary* summary) {
    const Record* record = meshFind(registry, id);
    if (!record || !findLoadSummary(registry, id, summary)) return false;
    summary->drawnAs = renderModeName(record->renderMode);
    return true;
}
