// The operations through which the viewer shell drives a mesh module, and the object registry that
// every mesh module keeps its records in.
#pragma once

#include <cstdint>
#include <new>

// Render modes of a loaded mesh. A mesh starts in RENDER_IMMEDIATE and is converted at most once.
enum : unsigned char {
    RENDER_IMMEDIATE = 0,
    RENDER_DISPLAY_LIST = 1,
    RENDER_VERTEX_ARRAYS = 2,
    RENDER_BUFFER_OBJECTS = 3,
};

// What a stage made of a file it loaded, for the one line the shell prints after each load.
struct LoadSummary {
    bool fileRead = false;  // false in a stage that never opens the file: then only the id is told
    // The file's lines of each kind, as the counting pass found them.
    uint32_t positionCount = 0, texcoordCount = 0, normalCount = 0, faceCount = 0;
    // What will be drawn: drawnCount of drawnUnit ("triangles", "polygons", "points"). When nothing
    // will be, drawnCount is 0 and nothingDrawnBecause says why ("no faces").
    uint32_t drawnCount = 0;
    const char* drawnUnit = "triangles";
    const char* nothingDrawnBecause = nullptr;
    // How it is drawn, a few words such as "drawn as buffer objects", or null for nothing to add.
    const char* drawnAs = nullptr;
};

// The operations a stage's mesh module provides. The shell holds nothing of a mesh but its id and
// only ever passes ids that meshLoad returned.
struct MeshModule {
    int (*meshLoad)(const char* path);  // id of the new object, or 0 when nothing was loaded
    void (*meshSetMode)(int id, int renderMode);
    void (*meshLoadTextures)(int id, const char* bumpPath, const char* basePath);
    void (*meshDraw)(int id);
    void (*meshSetLightPosition)(float x, float y, float z);
    // Optional, null in a module that cannot tell: the sphere that holds the mesh's finite positions
    // as loaded, for the framing key. True with centre and *radius set; false, setting nothing, when
    // the id is unknown or the mesh has no finite position.
    bool (*meshBounds)(int id, float centre[3], float* radius);
    // Optional, null in a module that says nothing: what the module made of the load of id, asked
    // right after its textures were loaded. True with *summary set; false, setting nothing, for an
    // unknown id.
    bool (*meshSummary)(int id, LoadSummary* summary);
};

// The operations for a stage that has nothing to do in them: a stage without render modes, without
// textures or without light-dependent data puts these in its MeshModule.
inline void meshSetModeIgnored(int, int) {}
inline void meshLoadTexturesIgnored(int, const char*, const char*) {}
inline void meshSetLightPositionIgnored(float, float, float) {}

// The registry of one mesh module: records linked newest first through their `next` field.
// Record is the stage's MeshObject; it must have the fields `int id` and `Record* next`.
template <typename Record>
struct Registry {
    Record* objectList = nullptr;  // the most recently registered record
    int lastObjectId = 0;          // the last id handed out
};

// Registers a new record with every mesh field zeroed and the next id (1, 2, 3 ...).
// Returns null, and hands out no id, when the record cannot be allocated.
template <typename Record>
Record* meshCreate(Registry<Record>& registry) {
    Record* record = new (std::nothrow) Record();
    if (!record) return nullptr;
    record->id = ++registry.lastObjectId;
    record->next = registry.objectList;
    registry.objectList = record;
    return record;
}

// The registered record with that id, or null.
template <typename Record>
Record* meshFind(const Registry<Record>& registry, int id) {
    for (Record* record = registry.objectList; record; record = record->next) {
        if (record->id == id) return record;
    }
    return nullptr;
}
