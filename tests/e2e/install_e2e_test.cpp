// cmake --install into a temporary prefix: the programs, objstat and the sample assets land in bin and
// share/polyvista, the documentation with every file its pages link to in share/doc/polyvista, laid
// out as in the source tree so that every relative link works offline, and nothing else does;
// the installed example_bumpmap, started in the installed assets folder, draws the brick wedge with the
// installed textures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

const unsigned char BACKGROUND[3] = {128, 128, 128};

// This build installed into a fresh temporary prefix, removed with all in it at the end of the test.
struct Installation {
    std::string prefix = makeTemporaryFolder();
    std::string output;  // what cmake printed, both streams
    bool installed = false;

    Installation() {
        int status = 0;
        output = runCommand(
            "'" POLYVISTA_CMAKE "' --install '" POLYVISTA_BUILD_DIR "' --prefix '" + prefix + "' 2>&1",
            &status);
        installed = status == 0;
    }
    ~Installation() { fs::remove_all(prefix); }
};

// Every file below folder, as a path relative to it.
std::set<std::string> filesBelow(const std::string& folder) {
    std::set<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_directory()) files.insert(entry.path().lexically_relative(folder).string());
    }
    return files;
}

// The sample assets of the source tree that a program reads: the meshes, the textures, their README.
std::set<std::string> sampleAssets() {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(POLYVISTA_ASSETS_DIR)) {
        const fs::path name = entry.path().filename();
        if (name.extension() == ".obj" || name.extension() == ".tga" || name == "README.md") {
            names.insert(name.string());
        }
    }
    return names;
}

const fs::path SOURCE_DIR = fs::path(POLYVISTA_ASSETS_DIR).parent_path();

// The documentation that is installed whole: every file of the source's docs/, and the README, as
// paths below share/doc/polyvista (the same as below the source tree).
std::set<std::string> documentation() {
    std::set<std::string> names = {"README.md"};
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(SOURCE_DIR / "docs")) {
        if (!entry.is_directory()) names.insert(entry.path().lexically_relative(SOURCE_DIR).string());
    }
    return names;
}

// The relative links of a Markdown page: Markdown links and HTML images, outside fenced code blocks,
// without their anchors; web and mail addresses left out.
std::vector<std::string> relativeLinks(const std::string& page) {
    std::string text = readFile(page);
    text = std::regex_replace(text, std::regex("```[\\s\\S]*?```"), "");
    const std::regex link(R"re(\]\(([^)#\s]+)[^)]*\)|src="([^"]+)")re");
    std::vector<std::string> links;
    for (std::sregex_iterator at(text.begin(), text.end(), link), end; at != end; ++at) {
        const std::string target = (*at)[1].matched ? (*at)[1].str() : (*at)[2].str();
        if (std::regex_search(target, std::regex("^[a-zA-Z][a-zA-Z0-9+.-]*:"))) continue;
        links.push_back(target);
    }
    return links;
}

// Every installed page: the Markdown files below folder.
std::vector<fs::path> pagesBelow(const fs::path& folder) {
    std::vector<fs::path> pages;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().extension() == ".md") pages.push_back(entry.path());
    }
    return pages;
}

TEST(Install, PutsTheProgramsObjstatTheSampleAssetsAndTheDocumentationInPlaceAndNothingElse) {
    const Installation installation;
    ASSERT_TRUE(installation.installed) << installation.output;
    const std::string& prefix = installation.prefix;
    const fs::path docs = fs::path(prefix) / "share/doc/polyvista";

    std::set<std::string> programs, expected;
    for (const std::string& program : programNames()) programs.insert("bin/" + program);
    programs.insert("bin/objstat");
    expected = programs;
    const std::set<std::string> samples = sampleAssets();
    ASSERT_GE(samples.size(), 10u) << "the source's sample assets are not found";
    for (const std::string& name : samples) expected.insert("share/polyvista/" + name);
    const std::set<std::string> pages = documentation();
    ASSERT_GE(pages.size(), 13u) << "the source's stage pages are not found";
    for (const std::string& name : pages) expected.insert("share/doc/polyvista/" + name);
    // Beside them, the files of the source tree that an installed page links to, and no others.
    for (const fs::path& page : pagesBelow(docs)) {
        for (const std::string& target : relativeLinks(page.string())) {
            const fs::path installed = (page.parent_path() / target).lexically_normal();
            const fs::path relative = installed.lexically_relative(docs);
            const fs::path source = SOURCE_DIR / relative;
            if (fs::is_regular_file(source)) expected.insert("share/doc/polyvista/" + relative.string());
            if (fs::is_directory(source) && fs::is_regular_file(source / "README.md"))
                expected.insert("share/doc/polyvista/" +
                                (relative / "README.md").lexically_normal().string());
        }
    }
    EXPECT_EQ(filesBelow(prefix), expected);

    for (const std::string& program : programs) {
        EXPECT_EQ(access((prefix + "/" + program).c_str(), X_OK), 0) << program << " cannot be run";
    }
    for (const std::string& name : samples) {
        const bool same = readFile(prefix + "/share/polyvista/" + name) ==
                          readFile(std::string(POLYVISTA_ASSETS_DIR) + "/" + name);
        EXPECT_TRUE(same) << name << " differs from the source's";
    }
    for (const std::string& name : filesBelow(docs.string())) {
        EXPECT_TRUE(readFile((docs / name).string()) == readFile((SOURCE_DIR / name).string()))
            << name << " differs from the source's";
    }
}

TEST(Install, EveryRelativeLinkOfEveryInstalledPageReachesAnInstalledFile) {
    const Installation installation;
    ASSERT_TRUE(installation.installed) << installation.output;
    const fs::path docs = fs::path(installation.prefix) / "share/doc/polyvista";
    int checked = 0, pictures = 0, sources = 0;
    const std::vector<fs::path> pages = pagesBelow(docs);
    EXPECT_GE(pages.size(), 14u) << "the README, the stage pages and the pages they link to";
    for (const fs::path& page : pages) {
        for (const std::string& target : relativeLinks(page.string())) {
            const fs::path file = (page.parent_path() / target).lexically_normal();
            EXPECT_TRUE(fs::exists(file)) << page.lexically_relative(docs) << " links to " << target;
            ++checked;
            if (file.extension() == ".png") ++pictures;
            if (file.extension() == ".cpp") ++sources;
        }
    }
    EXPECT_GT(pictures, 5) << "the pages' pictures were not found among their links";
    EXPECT_GT(sources, 20) << "the reading lists' sources were not found among their links";
    EXPECT_GT(checked, 100);
}

// Starts example_bumpmap from programFolder in workingDirectory, loads brick_wedge.obj there through
// the console prompt and returns the picture once it has settled. The program must say nothing wrong,
// except, while it still runs, that it cannot open the textures when texturesThere is false.
Image wedgePicture(const std::string& programFolder, const std::string& workingDirectory,
                   bool texturesThere = true) {
    XServer server;
    if (!startXServer(server)) {
        ADD_FAILURE() << "no X server";
        return Image();
    }
    AppOptions options;
    options.programFolder = programFolder;
    options.workingDirectory = workingDirectory;
    App app;
    if (!startApp(server, "example_bumpmap", options, app)) {
        ADD_FAILURE() << "example_bumpmap did not start: " << readStandardError(app);
        return Image();
    }
    writeInput(app, "brick_wedge.obj\n");
    EXPECT_TRUE(keys(app, {"l"}));
    const Image picture = waitForSettledPicture(app, BACKGROUND, 20000, 30.0);
    EXPECT_GT(findBlob(picture, BACKGROUND).count, 20000) << "the wedge is not drawn";
    const std::string output = readStandardOutput(app);
    EXPECT_EQ(output.find("[ERROR]") == std::string::npos, texturesThere) << output;
    EXPECT_EQ(output.find("[ERROR] Cannot open bump.tga") == std::string::npos, texturesThere) << output;
    EXPECT_EQ(readStandardError(app), "");
    EXPECT_TRUE(stopApp(app)) << "example_bumpmap ended early";
    return picture;
}

TEST(Install, TheInstalledBumpmapProgramFindsItsTexturesInItsWorkingDirectory) {
    const Installation installation;
    ASSERT_TRUE(installation.installed) << installation.output;
    const std::string& prefix = installation.prefix;

    Image installed, built, untextured;
    {
        SCOPED_TRACE("the installed program in the installed assets folder");
        installed = wedgePicture(prefix + "/bin", prefix + "/share/polyvista");
        saveShot(installed, "install-example_bumpmap-brick_wedge");
    }
    {
        // The picture that the bump-mapped program's own test checks for its texture.
        SCOPED_TRACE("the build's program in the source's assets folder");
        built = wedgePicture(POLYVISTA_BIN_DIR, POLYVISTA_ASSETS_DIR);
    }
    EXPECT_EQ(pictureDifferences(built, installed), "") << "the installed program draws the wedge otherwise";

    // The textures come from the working directory, not from a folder the program knows of: in a folder
    // with the wedge alone the installed program draws it without them.
    const std::string bare = makeTemporaryFolder();
    writeFile(bare + "/brick_wedge.obj", readFile(prefix + "/share/polyvista/brick_wedge.obj"));
    {
        SCOPED_TRACE("the installed program in a folder without textures");
        untextured = wedgePicture(prefix + "/bin", bare, false);
    }
    EXPECT_NE(pictureDifferences(installed, untextured), "") << "the textures were found elsewhere";
}

}  // namespace
