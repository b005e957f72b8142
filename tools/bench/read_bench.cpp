// read_bench: how fast the face-token reader loads large OBJ files, next to fast_obj, rapidobj and
// tinyobjloader, and how the polygon stage's reader compares with it.
//
// Writes its own large OBJ files into a temporary folder and reads each of them several times with
// every reader, every run in a child process of its own so that the peak memory measured is that one
// reader's alone. The runs go in rounds, one run of every reader per round, so that the ratio of two
// readers' times can be taken within each round (paired) and a busy moment of the machine falls on
// both. Every round is run twice: with each run started after an idle pause, as a user starts a
// program, and back to back, each run straight after the last one ended. It checks that every reader found
// the same mesh and prints the best and median time of each, and the paired ratios. The files are deleted as
// soon as they are measured. The figures are printed, never judged: the exit status is 1 only when a reader
// fails or the readers disagree about a file.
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
    "usage: read_bench [--scale S] [--runs N] [--idle S] [--only LIST] [--dir DIR] [--phases] [--markdown]\n"
    "Generates large OBJ files in a temporary folder under DIR (default $TMPDIR or /tmp) and reads each\n"
    "with our face-token reader, the polygon and fan stages' readers, fast_obj, rapidobj (on every\n"
    "processor the process may use, and pinned to one) and tinyobjloader, in N rounds (default 5) of one\n"
    "run of each reader, each run a child process; prints the best and median time and the peak memory\n"
    "of each reader, and the ratios of paired runs (median and range). The rounds run twice: each run\n"
    "after an idle pause, then back to back.\n"
    "  --scale S   multiplies every file's face count by S (default 1; 0.1 for a quick run)\n"
    "  --idle S    the pause before each run of the idle rounds, in seconds (default 3; 0 runs the\n"
    "              back-to-back rounds only)\n"
    "  --only LIST only these readers, comma-separated, of: tokens, polygons, fan, fast_obj, rapidobj,\n"
    "              rapidobj1, tinyobj (the table's ratios need fast_obj, or tinyobj without it)\n"
    "  --phases    also times our reader's phases (file read, counting pass, filling pass) apart\n"
    "  --markdown  prints the tables as Markdown tables\n";

// --- The readers, each run in a child process ------------------------------------------------------

// The readers in the order of the table. Our face-token reader's phases are timed in runs of their own.
enum Reader {
    READER_TOKENS,
    READER_POLYGONS,
    READER_FAN,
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
        case READER_FAN: return "polyvista fan";
        case READER_FAST_OBJ: return "fast_obj";
        case READER_RAPIDOBJ: return "rapidobj";
        case READER_RAPIDOBJ_ONE_CORE: return "rapidobj 1 core";
        case READER_TINYOBJ: return "tinyobjloader";
        case READER_TOKENS_BY_PHASE: return "polyvista by phase";
        case READER_NONE: break;
    }
    return "nothing";
}

// The name --only knows a reader by.
static const char* readerKey(Reader reader) {
    switch (reader) {
        case READER_TOKENS: return "tokens";
        case READER_POLYGONS: return "polygons";
        case READER_FAN: return "fan";
        case READER_FAST_OBJ: return "fast_obj";
        case READER_RAPIDOBJ: return "rapidobj";
        case READER_RAPIDOBJ_ONE_CORE: return "rapidobj1";
        case READER_TINYOBJ: return "tinyobj";
        default: break;
    }
    return "";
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

static void readFan(const char* path, RunResult* result) {
    TriangleMesh mesh;
    readOurs(path, readFanPass, &mesh, result);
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
        case READER_FAN: readFan(path, result); break;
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

// The runs of every reader on one file in one way of starting them (after an idle pause, or back to
// back).
struct RoundSet {
    Measure readers[TABLE_READERS];
    Measure phases;
};

struct FileFigures {
    const BenchFile* file;
    double megabytes;
    RoundSet idle;        // each run after the idle pause
    RoundSet backToBack;  // each run straight after the last
};

static const RoundSet& setOf(const FileFigures& f, bool idle) { return idle ? f.idle : f.backToBack; }

// True when every reader that ran read the mesh that was written, with the position values of the
// first of ours that ran.
static bool readersAgree(const FileFigures& f, const RoundSet& set) {
    MeshCounts expected = expectedCounts(*f.file);
    const Measure* ours = nullptr;
    for (const Measure& m : set.readers) {
        if (m.ok && !ours) ours = &m;
    }
    if (!ours) return true;
    double scale = fabs(ours->positionSum) > 1 ? fabs(ours->positionSum) : 1;
    bool agree = true;
    for (const Measure& m : set.readers) {
        if (!m.ok) continue;
        agree = agree && sameCounts(m.counts, expected) &&
                fabs(m.positionSum - ours->positionSum) <= 1e-6 * scale;
    }
    if (agree) return true;
    fprintf(stderr, "[ERROR] %s: the readers disagree\n", f.file->name);
    printCounts("written", expected);
    for (int r = 0; r < TABLE_READERS; ++r) {
        if (!set.readers[r].ok) continue;
        printCounts(readerName(Reader(r)), set.readers[r].counts);
        fprintf(stderr, "  %-18s position sum %.9g\n", "", set.readers[r].positionSum);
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

static void printTable(const std::vector<FileFigures>& figures, bool idle, bool markdown, Reader base) {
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
            const Measure& m = setOf(f, idle).readers[r];
            if (!m.ok) continue;
            double median = m.times.median();
            double rate = median > 0 ? f.megabytes / median : 0;
            double peak = m.peakKb / 1024.0;
            char ratio[64] = "";
            if (r != base) formatRatio(pairedRatio(m, setOf(f, idle).readers[base]), ratio, sizeof ratio);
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

// The paired ratios of our readers with each other and with tinyobjloader.
static void printOurRatios(const std::vector<FileFigures>& figures, bool idle) {
    printf("\nPaired time ratios, median (range):\n");
    printf("%-18s %-28s %-28s %-28s\n", "file", "polygons / polyvista", "fan / polyvista",
           "polyvista / tinyobjloader");
    for (const FileFigures& f : figures) {
        const Measure* m = setOf(f, idle).readers;
        char polygons[64], fan[64], tinyobj[64];
        formatRatio(pairedRatio(m[READER_POLYGONS], m[READER_TOKENS]), polygons, sizeof polygons);
        formatRatio(pairedRatio(m[READER_FAN], m[READER_TOKENS]), fan, sizeof fan);
        formatRatio(pairedRatio(m[READER_TOKENS], m[READER_TINYOBJ]), tinyobj, sizeof tinyobj);
        printf("%-18s %-28s %-28s %-28s\n", f.file->name, polygons, fan, tinyobj);
    }
}

static void printPhases(const std::vector<FileFigures>& figures, bool idle) {
    printf("\nOur reader by phase (best of each phase; seconds):\n");
    printf("%-22s %10s %10s %10s %10s\n", "file", "file read", "counting", "filling", "sum");
    for (const FileFigures& f : figures) {
        const double* s = setOf(f, idle).phases.bestPhases;
        printf("%-22s %10.3f %10.3f %10.3f %10.3f\n", f.file->name, s[0], s[1], s[2], s[0] + s[1] + s[2]);
    }
}

// The time ratio (medians) of the 4x quad file to the 1x one, for each reader.
static void printScaling(const std::vector<FileFigures>& figures, bool idle, const char* small,
                         const char* large) {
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
        const Measure& small1 = setOf(*one, idle).readers[r];
        const Measure& large4 = setOf(*four, idle).readers[r];
        if (!small1.ok || !large4.ok) continue;
        printf(" %s %.2fx;", readerName(Reader(r)), large4.times.median() / small1.times.median());
    }
    printf("\n");
}

// --- Main ------------------------------------------------------------------------------------------

// Sets chosen[r] for the readers named in list (readerKey's names, comma-separated) and clears the
// rest. False when a name is no reader's.
static bool chooseReaders(const char* list, bool* chosen) {
    for (int r = 0; r < TABLE_READERS; ++r) chosen[r] = false;
    std::string names = list;
    size_t start = 0;
    while (start <= names.size()) {
        size_t comma = names.find(',', start);
        if (comma == std::string::npos) comma = names.size();
        std::string name = names.substr(start, comma - start);
        bool known = false;
        for (int r = 0; r < TABLE_READERS; ++r) {
            if (name == readerKey(Reader(r))) chosen[r] = known = true;
        }
        if (!known) return false;
        start = comma + 1;
    }
    return true;
}

// Says on both streams, where no reader of the output can miss it, that a peer was left out and why.
static void sayLeftOut(const char* peer) {
    printf("[WARNING] %s LEFT OUT: %s.\n", peer, PEER_ABSENT);
    fprintf(stderr, "[WARNING] %s LEFT OUT: %s.\n", peer, PEER_ABSENT);
}

// Runs rounds rounds of every reader of order on path into set, each run after pauseSeconds of
// idle (none for 0). Each round starts with the next reader, so that no reader always runs right after
// another. The name of the reader that failed, with *why, or null.
static const char* runRounds(const std::vector<Reader>& order, const char* path, int rounds,
                             double pauseSeconds, RoundSet* set, std::string* why) {
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < order.size(); ++i) {
            Reader reader = order[(i + size_t(round)) % order.size()];
            Measure* m = reader == READER_TOKENS_BY_PHASE ? &set->phases : &set->readers[reader];
            if (pauseSeconds > 0) pauseIdle(pauseSeconds);
            if (!measureOnce(reader, path, m)) {
                *why = m->failure;
                return readerName(reader);
            }
        }
    }
    return nullptr;
}

int main(int argc, char** argv) {
    double scale = 1.0;
    int runs = 5;
    double idleSeconds = 3;
    bool phases = false, markdown = false;
    bool chosen[TABLE_READERS];
    for (bool& c : chosen) c = true;
    const char* parent = getenv("TMPDIR");
    if (!parent || !*parent) parent = "/tmp";
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            scale = atof(argv[++i]);
        } else if (strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = atoi(argv[++i]);
        } else if (strcmp(argv[i], "--idle") == 0 && i + 1 < argc) {
            idleSeconds = atof(argv[++i]);
        } else if (strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            if (!chooseReaders(argv[++i], chosen)) {
                fprintf(stderr, "[ERROR] --only: no such reader in %s\n%s", argv[i], USAGE);
                return 2;
            }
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
    if (!(scale > 0 && scale <= 8) || runs < 1 || !(idleSeconds >= 0 && idleSeconds <= 60)) {
        fprintf(stderr,
                "[ERROR] --scale takes a number in (0, 8], --runs a count of at least 1, --idle seconds in "
                "[0, 60]\n%s",
                USAGE);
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
    if (idleSeconds > 0) {
        printf(
            "Each round runs twice: every run after %g s idle (a user starting a program), then back to\n"
            "back (each run straight after the last); the idle tables come first.\n",
            idleSeconds);
    } else {
        printf("Back to back only (--idle 0): each run straight after the last.\n");
    }
    RunResult nothing;
    long idleKb = 0;
    runInChild(READER_NONE, "", &nothing, &idleKb);
    printf("A child process that reads nothing peaks at %.1f MB; every peak below includes it.\n",
           idleKb / 1024.0);
    printf("tinyobjloader: ObjReader::ParseFromFile, triangulate on, vertex colours off.\n");
    printf("polyvista polygons: the polygon stage's reader (example_polygons), one record per face.\n");
    printf("polyvista fan: the fan stage's reader (example_fan).\n");
    if (haveFastObj()) {
        printf("fast_obj: fast_obj_read, one thread.\n");
    } else {
        sayLeftOut("fast_obj");
    }
    if (haveRapidobj()) {
        printf(
            "rapidobj: ParseFile, as many threads as the machine has processors (%ld), on the %d that the\n"
            "process may run on; rapidobj 1 core: the same pinned to one processor.\n",
            sysconf(_SC_NPROCESSORS_ONLN), allowedProcessors());
    } else {
        sayLeftOut("rapidobj");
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
            if (readerBuilt(Reader(r)) && chosen[r]) order.push_back(Reader(r));
        }
        if (phases) order.push_back(READER_TOKENS_BY_PHASE);
        const char* failed = nullptr;
        std::string why;
        if (idleSeconds > 0) failed = runRounds(order, path, runs, idleSeconds, &f.idle, &why);
        if (!failed) failed = runRounds(order, path, runs, 0, &f.backToBack, &why);
        removeTemporaryFile();
        if (failed) {
            fprintf(stderr, "[ERROR] %s: %s failed: %s\n", file.name, failed, why.c_str());
            removeTemporaries();
            return 1;
        }
        allAgree = readersAgree(f, f.idle) && readersAgree(f, f.backToBack) && allAgree;
        figures.push_back(f);
    }
    removeTemporaries();

    const Reader base = haveFastObj() && chosen[READER_FAST_OBJ] ? READER_FAST_OBJ : READER_TINYOBJ;
    for (int pass = 0; pass < 2; ++pass) {
        const bool idle = pass == 0;
        if (idle && idleSeconds == 0) continue;
        if (idle) {
            printf("== Each run after %g s idle ==\n\n", idleSeconds);
        } else {
            printf("%s== Back to back ==\n\n", idleSeconds > 0 ? "\n" : "");
        }
        printTable(figures, idle, markdown, base);
        printOurRatios(figures, idle);
        printScaling(figures, idle, "quads-v-vt-vn", "quads-v-vt-vn-4x");
        if (phases) printPhases(figures, idle);
    }
    if (!haveFastObj()) sayLeftOut("fast_obj");
    if (!haveRapidobj()) sayLeftOut("rapidobj");
    return allAgree ? 0 : 1;
}
