// The large OBJ files that the benchmarks write for themselves, the counts a reader should find in
// them, and the temporary folder they are written to and deleted from.
#pragma once

#include <cstdint>

// The surfaces the generator writes. Every vertex has one index shared by its position, texcoord and
// normal, as exporters write meshes whose vertices were split at the UV seams.
enum Surface {
    SPHERE_TRIANGLES,    // a UV sphere of v/vt/vn triangles, two per cell of the latitude-longitude grid
    GRID_QUADS,          // a wavy height field of v/vt/vn quads
    GRID_POSITION_TRIS,  // the same height field as "f a b c" triangles over positions only
};

// What a reader should find in a file: triangles after fanning, corners as the triangles' corners.
struct MeshCounts {
    uint64_t positions = 0, normals = 0, texcoords = 0, triangles = 0, corners = 0;
};

struct BenchFile {
    const char* name;
    Surface surface;
    uint32_t columns, rows;  // cells of the grid the surface is made of
};

MeshCounts expectedCounts(const BenchFile& file);

// The faces a file holds as written: triangles, or quads for the quad grid.
uint64_t faceLines(const BenchFile& file);

// The cells of a grid of about cells cells: columns = 2 rows for the sphere, square otherwise.
void gridOf(Surface surface, double cells, uint32_t* columns, uint32_t* rows);

// Writes file to path, naming writer in its first comment line. False, with errno set, when it could
// not be written.
bool writeBenchFile(const char* path, const BenchFile& file, const char* writer);

// --- The temporary folder ----------------------------------------------------------------------------

// Makes a new folder named prefix.XXXXXX under parent and has it removed, with the file being written
// or measured in it, on SIGINT, SIGTERM and SIGHUP. False, with errno set, when it cannot be made.
bool makeTemporaryFolder(const char* parent, const char* prefix);

// The path of the file name.obj in the temporary folder, which becomes the file removed on an
// interrupt. The text stays valid until the next call.
const char* temporaryPath(const char* name);

// Deletes the file that temporaryPath last named.
void removeTemporaryFile();

// The path of the file fileName (with its extension) in the temporary folder, for a file that stays
// there beside the one temporaryPath names, until removeTemporaries or an interrupt deletes it. At
// most 4 such paths are handed out; null after that.
const char* keptTemporaryPath(const char* fileName);

// Deletes that file, the kept files and the folder.
void removeTemporaries();
