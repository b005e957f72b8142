// Runs a fuzz target's LLVMFuzzerTestOneInput once on every file of the folders (or files) named on the
// command line, in the ordinary build without libFuzzer: the seed corpora and every input that ever
// found a fault run with the tests. A folder that does not exist holds no inputs; running none at all
// fails, since then a corpus went missing.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// The files of path: itself when it is a file, its entries in name order when it is a folder.
std::vector<std::string> inputsOf(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return {};
    if (!S_ISDIR(status.st_mode)) return {path};
    std::vector<std::string> files;
    if (DIR* folder = opendir(path.c_str())) {
        while (const dirent* entry = readdir(folder)) {
            const std::string file = path + "/" + entry->d_name;
            if (stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode)) files.push_back(file);
        }
        closedir(folder);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Runs the target on the bytes of file in a buffer of exactly their size, so that the sanitizer sees a
// read past the end. False when the file cannot be read.
bool replay(const std::string& file) {
    FILE* in = fopen(file.c_str(), "rb");
    if (!in) return false;
    std::vector<uint8_t> bytes;
    uint8_t block[1 << 16];
    for (size_t got; (got = fread(block, 1, sizeof block, in)) > 0;)
        bytes.insert(bytes.end(), block, block + got);
    const bool failed = ferror(in);
    fclose(in);
    if (failed) return false;
    uint8_t* data = static_cast<uint8_t*>(malloc(bytes.size() ? bytes.size() : 1));
    std::copy(bytes.begin(), bytes.end(), data);
    fprintf(stderr, "replaying %s\n", file.c_str());
    LLVMFuzzerTestOneInput(data, bytes.size());
    free(data);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        for (const std::string& file : inputsOf(argv[i])) {
            if (!replay(file)) {
                fprintf(stderr, "cannot read %s\n", file.c_str());
                return 1;
            }
            ++replayed;
        }
    }
    printf("%zu inputs replayed\n", replayed);
    return replayed ? 0 : 1;
}
