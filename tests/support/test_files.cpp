// Files, folders and commands for the tests: POSIX calls, or their Windows C library names.
#include "support/test_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <direct.h>
#include <io.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#ifdef _WIN32
// The Windows C library's names of the POSIX calls used here.
#define dup _dup
#define dup2 _dup2
#define close _close
#define open _open
#define getcwd _getcwd
#endif

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& content, mode_t mode) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
    }
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms(mode), ignored);
}

std::string standardErrorOf(const std::string& path, const std::function<void()>& action) {
    fflush(stderr);
#ifdef _WIN32
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_BINARY, _S_IREAD | _S_IWRITE);
#else
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
#endif
    const int saved = dup(2);
    dup2(file, 2);
    close(file);
    action();
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    return readFile(path);
}

#ifdef _WIN32
// The output goes to a file rather than a pipe: under Wine a command's pipe now and then never ends.
// The redirection comes first, so that a "2>&1" at the command's end joins the file too. Under Wine,
// on a busy machine with a new prefix, cmd.exe now and then fails to start (-1): it is tried again.
int runCommandInto(const std::string& command, const std::string& outputPath) {
    const std::string line = ">\"" + outputPath + "\" " + command;
    int status = -1;
    for (int attempt = 0; attempt < 3 && status == -1; ++attempt) status = system(line.c_str());
    return status;
}

std::string runCommand(const std::string& command, int* status) {
    const std::string outputPath = makeTemporaryFolder() + "/output";
    *status = runCommandInto(command, outputPath);
    std::string output = readFile(outputPath);
    std::string lines;
    for (size_t i = 0; i < output.size(); ++i) {
        if (!(output[i] == '\r' && i + 1 < output.size() && output[i + 1] == '\n')) lines += output[i];
    }
    return lines;
}
#else
std::string runCommand(const std::string& command, int* status) {
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    size_t got;
    while (pipe && (got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    *status = pipe ? pclose(pipe) : -1;
    return output;
}
#endif

#ifdef _WIN32
int exitStatusOf(int status) { return status; }
const char* const DISCARD_STANDARD_ERROR = " 2>NUL";
#else
int exitStatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
const char* const DISCARD_STANDARD_ERROR = " 2>/dev/null";
#endif

std::string currentDirectory() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

// A fresh empty folder under base, or "" when none could be made.
static std::string newFolderIn(const std::string& base) {
#ifdef _WIN32
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string folder = base + "/polyvista-test-" + std::to_string(seed());
        if (_mkdir(folder.c_str()) == 0) return folder;
    }
    return "";
#else
    std::string pattern = base + "/polyvista-test-XXXXXX";
    return mkdtemp(&pattern[0]) ? pattern : "";
#endif
}

// The folders made by makeTemporaryFolder, removed with everything in them when the test program
// ends, so that runs do not pile up folders in the temporary folder (thousands of entries there slow
// down the dialogs that list it).
static std::vector<std::string> temporaryFolders;

static void removeTemporaryFolders() {
    std::error_code ignored;
    for (const std::string& folder : temporaryFolders) std::filesystem::remove_all(folder, ignored);
}

std::string makeTemporaryFolder() {
    std::string base = std::filesystem::temp_directory_path().generic_string();
    if (!base.empty() && base.back() == '/') base.pop_back();
    const std::string folder = newFolderIn(base);
    if (folder.empty()) return base;
    if (temporaryFolders.empty()) atexit(removeTemporaryFolders);
    temporaryFolders.push_back(folder);
    return folder;
}
