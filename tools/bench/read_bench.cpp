// read_bench: how fast the face-token reader loads large OBJ files, next to tinyobjloader.
//
// Writes its own large OBJ files into a temporary folder, reads each of them with both readers several
// times, every run in a child process of its own so that the peak memory measured is that one reader's
// alone, checks that both readers found the same mesh, and prints the best time of each. The files are
// deleted as soon as they are measured. The figures are printed, never judged: the exit status is 1 only
// when a reader fails or the readers disagree about a file.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tiny_obj_loader.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_machine.h"
#include "core/file_bytes.h"
#include "generated_meshes.h"
#include "readers/obj_readers.h"

static const char* const USAGE =
    "usage: read_bench [--scale S] [--runs N] [--dir DIR] [--phases] [--markdown]\n"
    "Generates large OBJ files in a temporary folder under DIR (default $TMPDIR or /tmp), reads each with\n"
    "our face-token reader and with tinyobjloader, N times each (default 5) in a child process per run,\n"
    "and prints the best time and the peak memory of each reader.\n"
    "  --scale S   multiplies every file's face count by S (default 1; 0.1 for a quick run)\n"
    "  --phases    also times our reader's phases (file read, counting pass, filling pass) apart\n"
    "  --markdown  prints the table as a Markdown table\n";

// --- The readers, each run in a child process ------------------------------------------------------

// What one run found, sent from the child to the parent through a pipe.
struct RunResult {
    bool loaded = false;
    double seconds = 0;           // the whole load
    double phaseSeconds[3] = {};  // our reader's file read, counting pass and filling pass, with --phases
    MeshCounts counts;
    double positionSum = 0;  // the sum of every position coordinate's magnitude: both readers must agree
    char failure[200] = "";
};

static double sumPositions(const float* positions, uint64_t count) {
    double sum = 0;
    for (uint64_t i = 0; i < 3 * count; ++i) sum += fabs(double(positions[i]));
    return sum;
}

static void ourCounts(const TriangleMesh& mesh, RunResult* result) {
    result->counts.positions = mesh.positionCount;
    result->counts.normals = mesh.normalCount;
    result->counts.texcoords = mesh.texcoordCount;
    result->counts.triangles = mesh.triangleCount;
    result->counts.corners = 3 * uint64_t(mesh.triangleCount);
    result->positionSum = sumPositions(mesh.positions, mesh.positionCount);
}

// Our whole load as a program meets it: the file's bytes read once, both passes of the face-token
// reader, the bytes freed (as loadObjFile does).
static void readOurs(const char* path, RunResult* result) {
    double start = now();
    FileBytes bytes;
    char reason[128];
    FileReadResult read = readFileBytes(path, &bytes, reason, sizeof reason);
    if (read != FILE_READ_OK) {
        snprintf(result->failure, sizeof result->failure, "cannot read the file: %s",
                 read == FILE_CANNOT_OPEN ? strerror(errno) : reason);
        return;
    }
    TriangleMesh mesh;
    ObjReadReport report;
    bool loaded = readObjBytes(bytes.data, bytes.size, readTokensPass, &mesh, &report);
    freeFileBytes(&bytes);
    result->seconds = now() - start;
    if (!loaded) {
        snprintf(result->failure, sizeof result->failure, "%s", report.failure);
        return;
    }
    if (report.skippedFaces) {
        snprintf(result->failure, sizeof result->failure, "left out %u faces", report.skippedFaces);
        return;
    }
    ourCounts(mesh, result);
    result->loaded = true;
    freeTriangleMesh(&mesh);
}

// The same load with each phase timed apart: the file read, the counting pass, the filling pass.
static void readOursByPhase(const char* path, RunResult* result) {
    double start = now();
    FileBytes bytes;
    char reason[128];
    if (readFileBytes(path, &bytes, reason, sizeof reason) != FILE_READ_OK) {
        snprintf(result->failure, sizeof result->failure, "cannot read the file");
        return;
    }
    double readEnd = now();
    ObjCounts counts;
    ObjReadReport report;
    bool loaded = countObjLines(bytes.data, bytes.size, &counts, &report);
    double countEnd = now();
    TriangleMesh mesh;
    loaded = loaded && readTokensPass(bytes.data, bytes.size, counts, &mesh, &report);
    double fillEnd = now();
    freeFileBytes(&bytes);
    result->seconds = now() - start;
    result->phaseSeconds[0] = readEnd - start;
    result->phaseSeconds[1] = countEnd - readEnd;
    result->phaseSeconds[2] = fillEnd - countEnd;
    if (!loaded) {
        snprintf(result->failure, sizeof result->failure, "%s", report.failure);
        return;
    }
    ourCounts(mesh, result);
    result->loaded = true;
    freeTriangleMesh(&mesh);
}

// tinyobjloader's load of the same file through its ObjReader: triangulated, since our reader fans every
// polygon into triangles too, and without vertex colours, which the files do not have and our reader
// does not keep.
static void readTinyobj(const char* path, RunResult* result) {
    double start = now();
    tinyobj::ObjReaderConfig config;
    config.triangulate = true;
    config.vertex_color = false;
    tinyobj::ObjReader reader;
    bool loaded = reader.ParseFromFile(path, config);
    result->seconds = now() - start;
    if (!loaded) {
        snprintf(result->failure, sizeof result->failure, "%s", reader.Error().c_str());
        return;
    }
    const tinyobj::attrib_t& attrib = reader.GetAttrib();
    result->counts.positions = attrib.vertices.size() / 3;
    result->counts.normals = attrib.normals.size() / 3;
    result->counts.texcoords = attrib.texcoords.size() / 2;
    for (const tinyobj::shape_t& shape : reader.GetShapes()) {
        result->counts.triangles += shape.mesh.num_face_vertices.size();
        result->counts.corners += shape.mesh.indices.size();
    }
    result->positionSum = sumPositions(attrib.vertices.data(), result->counts.positions);
    result->loaded = true;
}

enum Reader { READER_OURS, READER_OURS_BY_PHASE, READER_TINYOBJ, READER_NONE };

static void runReader(Reader reader, const char* path, RunResult* result) {
    switch (reader) {
        case READER_OURS: readOurs(path, result); break;
        case READER_OURS_BY_PHASE: readOursByPhase(path, result); break;
        case READER_TINYOBJ: readTinyobj(path, result); break;
        case READER_NONE: result->loaded = true; break;
    }
}

// Runs reader on path in a child process. *peakKb is the child's peak resident memory (wait4's
// ru_maxrss, which belongs to that one child). False when the child could not run or died; the
// reader's own failures come back in result.
static bool runInChild(Reader reader, const char* path, RunResult* result, long* peakKb) {
    *result = RunResult{};
    *peakKb = 0;
    int channel[2];
    if (pipe(channel) != 0) {
        snprintf(result->failure, sizeof result->failure, "pipe: %s", strerror(errno));
        return false;
    }
    fflush(stdout);
    pid_t child = fork();
    if (child < 0) {
        snprintf(result->failure, sizeof result->failure, "fork: %s", strerror(errno));
        close(channel[0]);
        close(channel[1]);
        return false;
    }
    if (child == 0) {
        // An interrupt ends the child at once; the parent removes the files.
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        signal(SIGHUP, SIG_DFL);
        close(channel[0]);
        RunResult found;
        runReader(reader, path, &found);
        const char* p = reinterpret_cast<const char*>(&found);
        size_t left = sizeof found;
        while (left > 0) {
            ssize_t wrote = write(channel[1], p, left);
            if (wrote <= 0) _exit(1);
            p += wrote;
            left -= size_t(wrote);
        }
        _exit(0);
    }
    close(channel[1]);
    RunResult found;
    char* p = reinterpret_cast<char*>(&found);
    size_t got = 0;
    while (got < sizeof found) {
        ssize_t n = read(channel[0], p + got, sizeof found - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    close(channel[0]);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    *peakKb = usage.ru_maxrss;
    if (got != sizeof found || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (WIFSIGNALED(status)) {
            snprintf(result->failure, sizeof result->failure, "the reader's process died of signal %d",
                     WTERMSIG(status));
        } else {
            snprintf(result->failure, sizeof result->failure, "the reader's process sent no result");
        }
        return false;
    }
    *result = found;
    return true;
}

// The best of runs runs of one reader: the least time and the largest peak; the counts of the last run.
struct Measure {
    bool ok = false;
    double seconds = 0;
    double phaseSeconds[3] = {};
    long peakKb = 0;
    MeshCounts counts;
    double positionSum = 0;
    std::string failure;
};

static Measure measure(Reader reader, const char* path, int runs) {
    Measure best;
    for (int run = 0; run < runs; ++run) {
        RunResult result;
        long peakKb;
        if (!runInChild(reader, path, &result, &peakKb) || !result.loaded) {
            best.ok = false;
            best.failure = result.failure;
            return best;
        }
        if (run == 0 || result.seconds < best.seconds) best.seconds = result.seconds;
        for (int k = 0; k < 3; ++k) {
            if (run == 0 || result.phaseSeconds[k] < best.phaseSeconds[k])
                best.phaseSeconds[k] = result.phaseSeconds[k];
        }
        if (peakKb > best.peakKb) best.peakKb = peakKb;
        best.counts = result.counts;
        best.positionSum = result.positionSum;
        best.ok = true;
    }
    return best;
}

// --- Checks and the table --------------------------------------------------------------------------

static bool sameCounts(const MeshCounts& a, const MeshCounts& b) {
    return a.positions == b.positions && a.normals == b.normals && a.texcoords == b.texcoords &&
           a.triangles == b.triangles && a.corners == b.corners;
}

static void printCounts(const char* who, const MeshCounts& c) {
    fprintf(stderr, "  %-14s positions %llu, normals %llu, texcoords %llu, triangles %llu, corners %llu\n",
            who, static_cast<unsigned long long>(c.positions), static_cast<unsigned long long>(c.normals),
            static_cast<unsigned long long>(c.texcoords), static_cast<unsigned long long>(c.triangles),
            static_cast<unsigned long long>(c.corners));
}

// True when both readers read the mesh that was written, with the same position values.
static bool readersAgree(const BenchFile& file, const Measure& ours, const Measure& tinyobj) {
    MeshCounts expected = expectedCounts(file);
    bool counts = sameCounts(ours.counts, expected) && sameCounts(tinyobj.counts, expected);
    double scale = fabs(ours.positionSum) > 1 ? fabs(ours.positionSum) : 1;
    bool values = fabs(ours.positionSum - tinyobj.positionSum) <= 1e-6 * scale;
    if (counts && values) return true;
    fprintf(stderr, "[ERROR] %s: the readers disagree\n", file.name);
    printCounts("written", expected);
    printCounts("polyvista", ours.counts);
    printCounts("tinyobjloader", tinyobj.counts);
    fprintf(stderr, "  position sums: polyvista %.9g, tinyobjloader %.9g\n", ours.positionSum,
            tinyobj.positionSum);
    return false;
}

struct FileFigures {
    const BenchFile* file;
    double megabytes;
    Measure ours, tinyobj, phases;
};

static double toMegabytes(double bytes) { return bytes / 1e6; }

static void printTable(const std::vector<FileFigures>& figures, bool markdown) {
    if (markdown) {
        printf(
            "| file | faces | MB | reader | seconds | MB/s | peak MB | time ours/tinyobj | memory "
            "ours/tinyobj |\n");
        printf("|---|---:|---:|---|---:|---:|---:|---:|---:|\n");
    } else {
        printf("%-22s %9s %8s  %-14s %8s %8s %8s  %10s %10s\n", "file", "faces", "MB", "reader", "seconds",
               "MB/s", "peak MB", "time o/t", "memory o/t");
    }
    for (const FileFigures& f : figures) {
        const Measure* rows[2] = {&f.ours, &f.tinyobj};
        const char* names[2] = {"polyvista", "tinyobjloader"};
        for (int i = 0; i < 2; ++i) {
            const Measure& m = *rows[i];
            double rate = m.seconds > 0 ? f.megabytes / m.seconds : 0;
            double peak = m.peakKb / 1024.0;
            char timeRatio[32] = "", memoryRatio[32] = "";
            if (i == 0 && f.tinyobj.seconds > 0) {
                snprintf(timeRatio, sizeof timeRatio, "%.3f", f.ours.seconds / f.tinyobj.seconds);
                snprintf(memoryRatio, sizeof memoryRatio, "%.3f",
                         double(f.ours.peakKb) / double(f.tinyobj.peakKb));
            }
            unsigned long long faces = faceLines(*f.file);
            if (markdown) {
                printf("| %s | %llu | %.1f | %s | %.3f | %.1f | %.1f | %s | %s |\n",
                       i == 0 ? f.file->name : "", faces, f.megabytes, names[i], m.seconds, rate, peak,
                       timeRatio, memoryRatio);
            } else {
                printf("%-22s %9llu %8.1f  %-14s %8.3f %8.1f %8.1f  %10s %10s\n", i == 0 ? f.file->name : "",
                       faces, f.megabytes, names[i], m.seconds, rate, peak, timeRatio, memoryRatio);
            }
        }
    }
}

static void printPhases(const std::vector<FileFigures>& figures) {
    printf("\nOur reader by phase (best of each phase; seconds):\n");
    printf("%-22s %10s %10s %10s %10s\n", "file", "file read", "counting", "filling", "sum");
    for (const FileFigures& f : figures) {
        const double* s = f.phases.phaseSeconds;
        printf("%-22s %10.3f %10.3f %10.3f %10.3f\n", f.file->name, s[0], s[1], s[2], s[0] + s[1] + s[2]);
    }
}

// The time ratio of the 4x quad file to the 1x one, for each reader.
static void printScaling(const std::vector<FileFigures>& figures, const char* small, const char* large) {
    const FileFigures* one = nullptr;
    const FileFigures* four = nullptr;
    for (const FileFigures& f : figures) {
        if (strcmp(f.file->name, small) == 0) one = &f;
        if (strcmp(f.file->name, large) == 0) four = &f;
    }
    if (!one || !four || one->ours.seconds <= 0 || one->tinyobj.seconds <= 0) return;
    double faces = double(faceLines(*four->file)) / double(faceLines(*one->file));
    printf("\nScaling, %s over %s (%.2fx the faces): polyvista %.2fx the time, tinyobjloader %.2fx\n", large,
           small, faces, four->ours.seconds / one->ours.seconds,
           four->tinyobj.seconds / one->tinyobj.seconds);
}

// --- Main ------------------------------------------------------------------------------------------

int main(int argc, char** argv) {
    double scale = 1.0;
    int runs = 5;
    bool phases = false, markdown = false;
    const char* parent = getenv("TMPDIR");
    if (!parent || !*parent) parent = "/tmp";
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            scale = atof(argv[++i]);
        } else if (strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = atoi(argv[++i]);
        } else if (strcmp(argv[i], "--dir") == 0 && i + 1 < argc) {
            parent = argv[++i];
        } else if (strcmp(argv[i], "--phases") == 0) {
            phases = true;
        } else if (strcmp(argv[i], "--markdown") == 0) {
            markdown = true;
        } else {
            bool help = strcmp(argv[i], "-h") == 0 || strcmp(argv[i], "--help") == 0;
            fprintf(help ? stdout : stderr, "%s", USAGE);
            return help ? 0 : 2;
        }
    }
    if (!(scale > 0 && scale <= 8) || runs < 1) {
        fprintf(stderr, "[ERROR] --scale takes a number in (0, 8], --runs a count of at least 1\n%s", USAGE);
        return 2;
    }

    // The quad files: the large one has exactly twice the columns and rows, so four times the faces.
    uint32_t quadColumns, quadRows, sphereColumns, sphereRows, trisColumns, trisRows;
    gridOf(SPHERE_TRIANGLES, 500000 * scale, &sphereColumns, &sphereRows);
    gridOf(GRID_QUADS, 500000 * scale, &quadColumns, &quadRows);
    gridOf(GRID_POSITION_TRIS, 500000 * scale, &trisColumns, &trisRows);
    const BenchFile files[] = {
        {"triangles-v-vt-vn", SPHERE_TRIANGLES, sphereColumns, sphereRows},
        {"quads-v-vt-vn", GRID_QUADS, quadColumns, quadRows},
        {"quads-v-vt-vn-4x", GRID_QUADS, 2 * quadColumns, 2 * quadRows},
        {"triangles-v", GRID_POSITION_TRIS, trisColumns, trisRows},
    };

    if (!makeTemporaryFolder(parent, "read_bench")) {
        fprintf(stderr, "[ERROR] Cannot make a temporary folder in %s: %s\n", parent, strerror(errno));
        return 1;
    }

    printMachine("best", runs, scale);
    RunResult idle;
    long idleKb = 0;
    runInChild(READER_NONE, "", &idle, &idleKb);
    printf("A child process that reads nothing peaks at %.1f MB; every peak below includes it.\n",
           idleKb / 1024.0);
    printf("tinyobjloader: ObjReader::ParseFromFile, triangulate on, vertex colours off.\n\n");

    std::vector<FileFigures> figures;
    bool allAgree = true;
    for (const BenchFile& file : files) {
        const char* path = temporaryPath(file.name);
        fprintf(stderr, "Writing %s (%u x %u cells) ...\n", file.name, file.columns, file.rows);
        if (!writeBenchFile(path, file, "read_bench")) {
            fprintf(stderr, "[ERROR] Cannot write %s: %s\n", path, strerror(errno));
            removeTemporaries();
            return 1;
        }
        struct stat info;
        stat(path, &info);
        FileFigures f;
        f.file = &file;
        f.megabytes = toMegabytes(double(info.st_size));
        fprintf(stderr, "Reading %s (%.1f MB), %d runs of each reader ...\n", file.name, f.megabytes, runs);
        f.ours = measure(READER_OURS, path, runs);
        f.tinyobj = measure(READER_TINYOBJ, path, runs);
        if (phases) f.phases = measure(READER_OURS_BY_PHASE, path, runs);
        removeTemporaryFile();
        if (!f.ours.ok || !f.tinyobj.ok || (phases && !f.phases.ok)) {
            const char* who = !f.ours.ok      ? "polyvista"
                              : !f.tinyobj.ok ? "tinyobjloader"
                                              : "polyvista by phase";
            const std::string& why = !f.ours.ok      ? f.ours.failure
                                     : !f.tinyobj.ok ? f.tinyobj.failure
                                                     : f.phases.failure;
            fprintf(stderr, "[ERROR] %s: %s failed: %s\n", file.name, who, why.c_str());
            removeTemporaries();
            return 1;
        }
        allAgree = readersAgree(file, f.ours, f.tinyobj) && allAgree;
        figures.push_back(f);
    }
    removeTemporaries();

    printTable(figures, markdown);
    printScaling(figures, "quads-v-vt-vn", "quads-v-vt-vn-4x");
    if (phases) printPhases(figures);
    return allAgree ? 0 : 1;
}
