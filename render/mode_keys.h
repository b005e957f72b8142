// The keys 0 to 3 of the stages with render modes: each chooses the render mode that the meshes loaded
// next are converted to, in place of the mode the shell asks for at a load; and the line that says
// which mode a loaded mesh is drawn in.
#pragma once

// What a stage can draw in, for the keys.
struct StageModes {
    unsigned char highestMode;     // RENDER_VERTEX_ARRAYS or RENDER_BUFFER_OBJECTS
    bool arraysNeedBufferObjects;  // whether vertex arrays, too, need the buffer-object extension
};

// The console's name of a render mode: "immediate", "display list", "vertex arrays", "buffer objects";
// "no mode" for any other value.
const char* renderModeName(unsigned char mode);

// For the keys '0' to '3': sets *chosen to the mode the stage will convert the meshes loaded next to
// and says so in one line, "Render mode for meshes loaded next: NAME". A mode above the stage's highest
// says which it gives instead; a mode that needs the buffer-object extension where the current GL
// context does not list it says so and leaves *chosen as it was. Every other key does nothing. Needs a
// current GL context. *chosen is -1 until a key chose: the shell's request then stands.
void chooseModeByKey(unsigned char key, const StageModes& stage, int* chosen);

// The mode a load converts to: the one chosen by key, or else the one the shell asked for.
inline int modeForLoad(int chosen, int requested) { return chosen >= 0 ? chosen : requested; }

// Says in one line which mode a loaded mesh is drawn in: "Mesh ID drawn as NAME".
void sayDrawnAs(int id, unsigned char mode);
