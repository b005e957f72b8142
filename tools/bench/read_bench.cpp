// read_bench: how fast the face-token reader loads large OBJ files, next to fast_obj, rapidobj and
// tinyobjloader, and how the polygon stage's reader compares with it.
//
// Writes its own large OBJ files into a temporary folder and reads each of them several times with
// every reader, every run in a child process of its own so that the peak memory measured is that one
// reader's alone. The runs go in rounds, one run of every reader per round, so that the ratio of two
// readers' times can be taken within each round (paired) and a busy moment of the machine falls on
// both. It checks that every reader found the same mesh and prints the best and median time of each,
// and the paired ratios. The files are deleted as soon as they are measured. The figures are printed,
// never judged: the exit status is 1 only when a reader fails or the readers disagree about a file.
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tiny_obj_loader.h>
#include <unistd.h>

#include <algorithm>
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
#include "peer_readers.h"
#include "readers/obj_readers.h"

static const char* const USAGE =
    "usage: read_bench [--scale S] [--runs N] [--dir DIR] [--phases] [--markdown]\n"
    "Generates large OBJ files in a temporary folder under DIR (default $TMPDIR or /tmp) and reads each\n"
    "with our face-token reader, the polygon stage's reader, fast_obj, rapidobj (on every processor the\n"
    "process may use, and pinned to one) and tinyobjloader, in N rounds (default 5) of one run of each\n"
    "reader, each run a child process; prints the best and median time and the peak memory of each\n"
    "reader, and the ratios of paired runs (median and range).\n"
    "  --scale S   multiplies every file's face count by S (default 1; 0.1 for a quick run)\n"
    "  --phases    also times our reader's phases (file read, counting pass, filling pass) apart\n"
    "  --markdown  prints the tables as Markdown tables\n";

// --- The readers, each run in a child process ------------------------------------------------------

// The readers in the order of the table. Our face-token reader's phases are timed in runs of their own.
enum Reader {
    READER_TOKENS,
    READER_POLYGONS,
    READER_FAST_OBJ,
    READER_RAPIDOBJ,
    READER_RAPIDOBJ_ONE_CORE,
    READER_TINYOBJ,
    READER_TOKENS_BY_PHASE,
    READER_NONE,
};
const int TABLE_READERS = READER_TINYOBJ + 1;

static const char* readerName(Reader reader) {
    switch (reader) {
        case READER_TOKENS: return "polyvista";
        case READER_POLYGONS: return "polyvista polygons";
        case READER_FAST_OBJ: return "fast_obj";
        case READER_RAPIDOBJ: return "rapidobj";
        case READER_RAPIDOBJ_ONE_CORE: return "rapidobj 1 core";
        case READER_TINYOBJ: return "tinyobjloader";
        case READER_TOKENS_BY_PHASE: return "polyvista by phase";
        case READER_NONE: break;
    }
    return "nothing";
}

// What one run found, sent from the child to the parent through a pipe.
struct RunResult {
    bool loaded = false;
    double seconds = 0;           // the whole load
    double phaseSeconds[3] = {};  // our reader's file read, counting pass and filling pass, by phase
    MeshCounts counts;
    double positionSum = 0;  // the sum of every position coordinate's magnitude: the readers must agree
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

// The polygon stage's faces counted as our fans would make them, so that they compare with the rest.
static void ourCounts(const PolygonMesh& mesh, RunResult* result) {
    result->counts.positions = mesh.positionCount;
    result->counts.normals = mesh.normalCount;
    result->counts.texcoords = mesh.texcoordCount;
    for (uint32_t f = 0; f < mesh.faceCount; ++f) addFannedFace(mesh.faces[f].cornerCount, &result->counts);
    result->positionSum = sumPositions(mesh.positions, mesh.positionCount);
}

// Our whole load as a program meets it: the file's bytes read once, both passes of a reading stage,
// the bytes freed (as loadObjFile does).
template <typename Pass, typename Mesh>
static void readOurs(const char* path, Pass pass, Mesh* mesh, RunResult* result) {
    double start = now();
    FileBytes bytes;
    char reason[128];
    FileReadResult read = readFileBytes(path, &bytes, reason, sizeof reason);
    if (read != FILE_READ_OK) {
        snprintf(result->failure, sizeof result->failure, "cannot read the file: %s",
                 read == FILE_CANNOT_OPEN ? strerror(errno) : reason);
        return;
    }
    ObjReadReport report;
    bool loaded = readObjBytes(bytes.data, bytes.size, pass, mesh, &report);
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
    ourCounts(*mesh, result);
    result->loaded = true;
}

static void readTokens(const char* path, RunResult* result) {
    TriangleMesh mesh;
    readOurs(path, readTokensPass, &mesh, result);
    if (result->loaded) freeTriangleMesh(&mesh);
}

static void readPolygons(const char* path, RunResult* result) {
    PolygonMesh mesh;
    readOurs(path, readPolygonsPass, &mesh, result);
    if (result->loaded) freePolygonMesh(&mesh);
}

// The face-token reader's load with each phase timed apart: the file read, the counting pass, the
// filling pass.
static void readTokensByPhase(const char* path, RunResult* result) {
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

// The number of processors the calling process may run on.
static int allowedProcessors() {
    cpu_set_t allowed;
    return sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
}

// Keeps the calling process (and the threads it starts) on the first processor it may run on.
static bool pinToOneCore(char* failure, size_t failureSize) {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (!CPU_ISSET(cpu, &allowed)) continue;
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            if (sched_setaffinity(0, sizeof one, &one) == 0) return true;
            break;
        }
    }
    snprintf(failure, failureSize, "cannot pin the process to one processor: %s", strerror(errno));
    return false;
}

// A peer's load, timed as a whole.
template <typename PeerRead>
static void readPeer(const char* path, PeerRead read, RunResult* result) {
    double start = now();
    PeerMesh mesh;
    result->loaded = read(path, &mesh, result->failure, sizeof result->failure);
    result->seconds = now() - start;
    result->counts = mesh.counts;
    result->positionSum = mesh.positionSum;
}

static void runReader(Reader reader, const char* path, RunResult* result) {
    switch (reader) {
        case READER_TOKENS: readTokens(path, result); break;
        case READER_POLYGONS: readPolygons(path, result); break;
        case READER_FAST_OBJ: readPeer(path, readWithFastObj, result); break;
        case READER_RAPIDOBJ: readPeer(path, readWithRapidobj, result); break;
        case READER_RAPIDOBJ_ONE_CORE:
            if (pinToOneCore(result->failure, sizeof result->failure))
                readPeer(path, readWithRapidobj, result);
            break;
        case READER_TINYOBJ: readTinyobj(path, result); break;
        case READER_TOKENS_BY_PHASE: readTokensByPhase(path, result); break;
        case READER_NONE: result->loaded = true; break;
    }
}

static bool readerBuilt(Reader reader) {
    if (reader == READER_FAST_OBJ) return haveFastObj();
    if (reader == READER_RAPIDOBJ || reader == READER_RAPIDOBJ_ONE_CORE) return haveRapidobj();
    return true;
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

// The runs of one reader on one file: the time of each (in round order), and the largest peak.
struct Measure {
    bool ok = false;
    Times times;
    double bestPhases[3] = {};
    long peakKb = 0;
    MeshCounts counts;
    double positionSum = 0;
    std::string failure;
};

// Adds one run of reader on path to m. False when the reader failed.
static bool measureOnce(Reader reader, const char* path, Measure* m) {
    RunResult result;
    long peakKb;
    bool first = m->times.seconds.empty();
    if (!runInChild(reader, path, &result, &peakKb) || !result.loaded) {
        m->ok = false;
        m->failure = result.failure;
        return false;
    }
    m->times.seconds.push_back(result.seconds);
    for (int k = 0; k < 3; ++k) {
        if (first || result.phaseSeconds[k] < m->bestPhases[k]) m->bestPhases[k] = result.phaseSeconds[k];
    }
    m->peakKb = std::max(m->peakKb, peakKb);
    m->counts = result.counts;
    m->positionSum = result.positionSum;
    m->ok = true;
    return true;
}

// The ratios a / b of the runs of one round each: their median and range.
struct PairedRatio {
    bool ok = false;
    double median = 0, low = 0, high = 0;
};

static PairedRatio pairedRatio(const Measure& a, const Measure& b) {
    PairedRatio r;
    size_t n = std::min(a.times.seconds.size(), b.times.seconds.size());
    if (!a.ok || !b.ok || n == 0) return r;
    Times ratios;
    for (size_t i = 0; i < n; ++i) ratios.seconds.push_back(a.times.seconds[i] / b.times.seconds[i]);
    r.ok = true;
    r.median = ratios.median();
    r.low = ratios.best();
    r.high = *std::max_element(ratios.seconds.begin(), ratios.seconds.end());
    return r;
}

// --- Checks and the tables -------------------------------------------------------------------------

static bool sameCounts(const MeshCounts& a, const MeshCounts& b) {
    return a.positions == b.positions && a.normals == b.normals && a.texcoords == b.texcoords &&
           a.triangles == b.triangles && a.corners == b.corners;
}

static void printCounts(const char* who, const MeshCounts& c) {
    fprintf(stderr, "  %-18s positions %llu, normals %llu, texcoords %llu, triangles %llu, corners %llu\n",
            who, static_cast<unsigned long long>(c.positions), static_cast<unsigned long long>(c.normals),
            static_cast<unsigned long long>(c.texcoords), static_cast<unsigned long long>(c.triangles),
            static_cast<unsigned long long>(c.corners));
}

struct FileFigures {
    const BenchFile* file;
    double megabytes;
    Measure readers[TABLE_READERS];
    Measure phases;
};

// True when every reader that ran read the mesh that was written, with the position values of ours.
static bool readersAgree(const FileFigures& f) {
    MeshCounts expected = expectedCounts(*f.file);
    const Measure& ours = f.readers[READER_TOKENS];
    double scale = fabs(ours.positionSum) > 1 ? fabs(ours.positionSum) : 1;
    bool agree = true;
    for (const Measure& m : f.readers) {
        if (!m.ok) continue;
        agree =
            agree && sameCounts(m.counts, expected) && fabs(m.positionSum - ours.positionSum) <= 1e-6 * scale;
    }
    if (agree) return true;
    fprintf(stderr, "[ERROR] %s: the readers disagree\n", f.file->name);
    printCounts("written", expected);
    for (int r = 0; r < TABLE_READERS; ++r) {
        if (!f.readers[r].ok) continue;
        printCounts(readerName(Reader(r)), f.readers[r].counts);
        fprintf(stderr, "  %-18s position sum %.9g\n", "", f.readers[r].positionSum);
    }
    return false;
}

static double toMegabytes(double bytes) { return bytes / 1e6; }

static void formatRatio(const PairedRatio& r, char* text, size_t size) {
    if (r.ok) {
        snprintf(text, size, "%.3f (%.3f-%.3f)", r.median, r.low, r.high);
    } else {
        snprintf(text, size, "-");
    }
}

static void printTable(const std::vector<FileFigures>& figures, bool markdown, Reader base) {
    char baseColumn[64];
    snprintf(baseColumn, sizeof baseColumn, "time / %s", readerName(base));
    if (markdown) {
        printf(
            "| file | faces | MB | reader | best s | median s | MB/s | peak MB | %s, paired: median (range) "
            "|\n",
            baseColumn);
        printf("|---|---:|---:|---|---:|---:|---:|---:|---:|\n");
    } else {
        printf("%-18s %8s %7s  %-18s %7s %8s %7s %8s  %s, paired: median (range)\n", "file", "faces", "MB",
               "reader", "best s", "median s", "MB/s", "peak MB", baseColumn);
    }
    for (const FileFigures& f : figures) {
        bool firstRow = true;
        for (int r = 0; r < TABLE_READERS; ++r) {
            const Measure& m = f.readers[r];
            if (!m.ok) continue;
            double median = m.times.median();
            double rate = median > 0 ? f.megabytes / median : 0;
            double peak = m.peakKb / 1024.0;
            char ratio[64] = "";
            if (r != base) formatRatio(pairedRatio(m, f.readers[base]), ratio, sizeof ratio);
            const char* name = firstRow ? f.file->name : "";
            unsigned long long faces = faceLines(*f.file);
            if (markdown) {
                printf("| %s | %llu | %.1f | %s | %.3f | %.3f | %.1f | %.1f | %s |\n", name, faces,
                       f.megabytes, readerName(Reader(r)), m.times.best(), median, rate, peak, ratio);
            } else {
                printf("%-18s %8llu %7.1f  %-18s %7.3f %8.3f %7.1f %8.1f  %s\n", name, faces, f.megabytes,
                       readerName(Reader(r)), m.times.best(), median, rate, peak, ratio);
            }
            firstRow = false;
        }
    }
}

// The paired ratios of our two readers with each other and with tinyobjloader.
static void printOurRatios(const std::vector<FileFigures>& figures) {
    printf("\nPaired time ratios, median (range):\n");
    printf("%-18s %-28s %-28s\n", "file", "polygons / polyvista", "polyvista / tinyobjloader");
    for (const FileFigures& f : figures) {
        char polygons[64], tinyobj[64];
        formatRatio(pairedRatio(f.readers[READER_POLYGONS], f.readers[READER_TOKENS]), polygons,
                    sizeof polygons);
        formatRatio(pairedRatio(f.readers[READER_TOKENS], f.readers[READER_TINYOBJ]), tinyobj,
                    sizeof tinyobj);
        printf("%-18s %-28s %-28s\n", f.file->name, polygons, tinyobj);
    }
}

static void printPhases(const std::vector<FileFigures>& figures) {
    printf("\nOur reader by phase (best of each phase; seconds):\n");
    printf("%-22s %10s %10s %10s %10s\n", "file", "file read", "counting", "filling", "sum");
    for (const FileFigures& f : figures) {
        const double* s = f.phases.bestPhases;
        printf("%-22s %10.3f %10.3f %10.3f %10.3f\n", f.file->name, s[0], s[1], s[2], s[0] + s[1] + s[2]);
    }
}

// The time ratio (medians) of the 4x quad file to the 1x one, for each reader.
static void printScaling(const std::vector<FileFigures>& figures, const char* small, const char* large) {
    const FileFigures* one = nullptr;
    const FileFigures* four = nullptr;
    for (const FileFigures& f : figures) {
        if (strcmp(f.file->name, small) == 0) one = &f;
        if (strcmp(f.file->name, large) == 0) four = &f;
    }
    if (!one || !four) return;
    double faces = double(faceLines(*four->file)) / double(faceLines(*one->file));
    printf("\nScaling, %s over %s (%.2fx the faces), medians:", large, small, faces);
    for (int r = 0; r < TABLE_READERS; ++r) {
        if (!one->readers[r].ok || !four->readers[r].ok) continue;
        printf(" %s %.2fx;", readerName(Reader(r)),
               four->readers[r].times.median() / one->readers[r].times.median());
    }
    printf("\n");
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

    printMachine("best and median", runs, scale);
    RunResult idle;
    long idleKb = 0;
    runInChild(READER_NONE, "", &idle, &idleKb);
    printf("A child process that reads nothing peaks at %.1f MB; every peak below includes it.\n",
           idleKb / 1024.0);
    printf("tinyobjloader: ObjReader::ParseFromFile, triangulate on, vertex colours off.\n");
    printf("polyvista polygons: the polygon stage's reader (example_polygons), one record per face.\n");
    if (haveFastObj()) {
        printf("fast_obj: fast_obj_read, one thread.\n");
    } else {
        printf("fast_obj: %s.\n", PEER_ABSENT);
    }
    if (haveRapidobj()) {
        printf(
            "rapidobj: ParseFile, as many threads as the machine has processors (%ld), on the %d that the\n"
            "process may run on; rapidobj 1 core: the same pinned to one processor.\n",
            sysconf(_SC_NPROCESSORS_ONLN), allowedProcessors());
    } else {
        printf("rapidobj: %s.\n", PEER_ABSENT);
    }
    printf("\n");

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
        fprintf(stderr, "Reading %s (%.1f MB), %d rounds of every reader ...\n", file.name, f.megabytes,
                runs);
        // Each round starts with the next reader, so that no reader always runs right after another.
        std::vector<Reader> order;
        for (int r = 0; r < TABLE_READERS; ++r) {
            if (readerBuilt(Reader(r))) order.push_back(Reader(r));
        }
        if (phases) order.push_back(READER_TOKENS_BY_PHASE);
        const char* failed = nullptr;
        std::string why;
        for (int round = 0; round < runs && !failed; ++round) {
            for (size_t i = 0; i < order.size() && !failed; ++i) {
                Reader reader = order[(i + size_t(round)) % order.size()];
                Measure* m = reader == READER_TOKENS_BY_PHASE ? &f.phases : &f.readers[reader];
                if (!measureOnce(reader, path, m)) {
                    failed = readerName(reader);
                    why = m->failure;
                }
            }
        }
        removeTemporaryFile();
        if (failed) {
            fprintf(stderr, "[ERROR] %s: %s failed: %s\n", file.name, failed, why.c_str());
            removeTemporaries();
            return 1;
        }
        allAgree = readersAgree(f) && allAgree;
        figures.push_back(f);
    }
    removeTemporaries();

    printTable(figures, markdown, haveFastObj() ? READER_FAST_OBJ : READER_TINYOBJ);
    printOurRatios(figures);
    printScaling(figures, "quads-v-vt-vn", "quads-v-vt-vn-4x");
    if (phases) printPhases(figures);
    return allAgree ? 0 : 1;
}
