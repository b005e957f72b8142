// The keys 0 to 3 of the stages with render modes: each chooses the render mode that the meshes loaded
// next are converted to, in place of the mode the shell asks for at a load; and the line that says
// which mode a loaded mesh is drawn in.
#pragma once

// The keys of one stage: what it can draw in, and the mode they chose.
struct ModeKeys {
    unsigned char highestMode;     // RENDER_VERTEX_ARRAYS or RENDER_BUFFER_OBJECTS
    bool arraysNeedBufferObjects;  // whether vertex arrays, too, need the buffer-object extension
    int chosen;                    // the mode chosen for the meshes loaded next; -1 until a key chose
};

// The console's name of a render mode: "immediate", "display list", "vertex arrays", "buffer objects";
// "no mode" for any other value.
const char* renderModeName(unsigned char mode);

// For the keys '0' to '3': sets keys->chosen to the mode that the stage will convert the meshes loaded
// next to, and says so in one line, "Render mode for meshes loaded next: NAME". A mode above the
// stage's highest says which mode it gives instead. A mode that needs the buffer-object extension,
// where the current GL context does not list it, says so and leaves keys->chosen as it was. Every
// other key does nothing. Needs a current GL context.
void chooseModeByKey(unsigned char key, ModeKeys* keys);

// A stage's conversion of the mesh with id, still as read, to renderMode: the mode the mesh is drawn
// in afterwards, or -1 when id names no mesh still as read.
typedef int (*MeshConversion)(int id, int renderMode);

// Converts mesh id with convert, to the mode a key chose or else to requested, and then says in one
// line which mode the mesh is drawn in, "Mesh ID drawn as NAME". Says nothing when convert gives -1.
void convertAsChosen(int id, int requested, const ModeKeys& keys, MeshConversion convert);
