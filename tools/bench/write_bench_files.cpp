// write_bench_files: writes the reading benchmark's three kinds of file (the v/vt/vn sphere of
// triangles, the v/vt/vn grid of quads, the positions-only grid of triangles) at a scale of its
// files, as tri.obj, quad.obj and pos.obj in a folder, for measures that need the files themselves
// (tools/bench/count_instructions.sh).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "generated_meshes.h"

int main(int argc, char** argv) {
    const double scale = argc == 3 ? atof(argv[1]) : 0;
    if (!(scale > 0 && scale <= 8)) {
        fprintf(stderr, "usage: write_bench_files SCALE FOLDER   (SCALE in (0, 8]: 1 is read_bench's size)\n");
        return 2;
    }
    uint32_t sphereColumns, sphereRows, quadColumns, quadRows, trisColumns, trisRows;
    gridOf(SPHERE_TRIANGLES, 500000 * scale, &sphereColumns, &sphereRows);
    gridOf(GRID_QUADS, 500000 * scale, &quadColumns, &quadRows);
    gridOf(GRID_POSITION_TRIS, 500000 * scale, &trisColumns, &trisRows);
    const BenchFile files[] = {
        {"tri", SPHERE_TRIANGLES, sphereColumns, sphereRows},
        {"quad", GRID_QUADS, quadColumns, quadRows},
        {"pos", GRID_POSITION_TRIS, trisColumns, trisRows},
    };
    for (const BenchFile& file : files) {
        const std::string path = std::string(argv[2]) + "/" + file.name + ".obj";
        if (!writeBenchFile(path.c_str(), file, "write_bench_files")) {
            fprintf(stderr, "[ERROR] Cannot write %s: %s\n", path.c_str(), strerror(errno));
            return 1;
        }
    }
    return 0;
}
