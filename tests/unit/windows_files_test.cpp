// What Windows leaves open and the series decides, tested with the real files and programs under
// Wine: standard output in text mode (CRLF), a path of 255 characters, a folder chosen as a file, and
// devices that are no file on disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "readers/obj_load.h"
#include "readers/obj_readers.h"
#include "shell/file_chooser.h"
#include "support/test_files.h"

namespace {

const char* const TRIANGLE = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

// The programs print with printf to a standard output in text mode, as every Windows console program
// does: each line feed goes out as CR LF, to a console, a file or a pipe alike.
TEST(WindowsConsole, StandardOutputEndsEveryLineWithCrLf) {
    const std::string folder = makeTemporaryFolder();
    writeFile(folder + "/triangle.obj", TRIANGLE);
    const std::string output = folder + "/output.txt";
    const std::string command =
        std::string(POLYVISTA_OBJSTAT) + " --stage tokens " + folder + "/triangle.obj";
    ASSERT_EQ(runCommandInto(command, output), 0);
    const std::string bytes = readFile(output);
    ASSERT_NE(bytes.find("triangles: 1\r\n"), std::string::npos) << bytes;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n') continue;
        EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "a bare line feed at " << i;
    }
}

// The chooser hands on at most 255 characters; a file at a full path of exactly that length loads.
TEST(WindowsFiles, AFileAtAPathOf255CharactersLoads) {
    std::string path = makeTemporaryFolder() + "/";
    const size_t room = (CHOSEN_PATH_SIZE - 1) - path.size() - 4;  // less ".obj"
    ASSERT_GT(room, 20u) << path;
    // Folder names of at most 100 characters, then the file's own name.
    size_t left = room;
    while (left > 101) {
        path += std::string(100, 'f') + "/";
        left -= 101;
        ASSERT_TRUE(std::filesystem::create_directory(path)) << path;
    }
    path += std::string(left, 'n') + ".obj";
    ASSERT_EQ(path.size(), size_t(CHOSEN_PATH_SIZE - 1));
    writeFile(path, TRIANGLE);
    TriangleMesh mesh;
    ASSERT_TRUE(loadObjFile(path.c_str(), readTokensPass, &mesh)) << path;
    EXPECT_EQ(mesh.triangleCount, 1u);
    freeTriangleMesh(&mesh);
}

// What loadObjFile says of path, which it must not load.
std::string saidLoadingNothing(const std::string& path) {
    TriangleMesh mesh;
    bool loaded = true;
    const std::string said = standardErrorOf(makeTemporaryFolder() + "/stderr", [&] {
        loaded = loadObjFile(path.c_str(), readTokensPass, &mesh);
    });
    EXPECT_FALSE(loaded) << path;
    return said;
}

// fopen refuses a folder on Windows, where Linux opens it and refuses to read it: the message is the
// same, with forward or backward slashes.
TEST(WindowsFiles, AFolderChosenAsAFileFailsWithItsMessage) {
    const std::string folder = makeTemporaryFolder();
    std::string backslashed = folder;
    for (char& c : backslashed) {
        if (c == '/') c = '\\';
    }
    for (const std::string& path : {folder, backslashed})
        EXPECT_EQ(saidLoadingNothing(path), "[ERROR] Cannot read " + path + ": Is a directory\n");
}

// A device opens as a file on Windows: NUL reads as empty, CON would wait for the console for good.
// A device is refused before a byte is read, by the readers and by objstat, as on Linux.
TEST(WindowsFiles, ADeviceIsRefusedAsNoRegularFile) {
    for (const std::string path : {"NUL", "nul"})
        EXPECT_EQ(saidLoadingNothing(path), "[ERROR] Cannot read " + path + ": not a regular file\n");
    int status = 0;
    const std::string said = runCommand(std::string(POLYVISTA_OBJSTAT) + " --stage fan NUL 2>&1", &status);
    EXPECT_EQ(said, "[ERROR] Cannot read NUL: not a regular file\n");
    EXPECT_EQ(exitStatusOf(status), 1);
}

}  // namespace
