// example_tangents and example_bumpmap run for real on private X servers in the folder of the sample
// assets, loading samples through the console prompt and moving the light with the keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

const unsigned char BACKGROUND[3] = {128, 128, 128};

// Answers the console prompt with the sample's name and presses L.
void load(App& app, const std::string& sample) {
    writeInput(app, sample + "\n");
    ASSERT_TRUE(keys(app, {"l"}));
}

Image settledPicture(const App& app, int minimumPixels) {
    return waitForSettledPicture(app, BACKGROUND, minimumPixels, 30.0);
}

// Presses key count times.
void pressKey(const App& app, const char* key, int count) {
    ASSERT_TRUE(keys(app, std::vector<std::string>(size_t(count), key)));
}

// How many different colours the pixels that are not background have: a textured mesh has hundreds, a
// mesh lit without textures few.
size_t coloursOf(const Image& image) {
    std::set<int> colours;
    for (size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
        const int colour = image.rgb[i] << 16 | image.rgb[i + 1] << 8 | image.rgb[i + 2];
        if (colour != 0x808080) colours.insert(colour);
    }
    return colours.size();
}

// How many pixels differ between two pictures of the same size.
int changedPixels(const Image& a, const Image& b) {
    int changed = 0;
    for (size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
        if (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2]) ++changed;
    }
    return changed;
}

TEST(BumpmapProgram, DrawsTheWedgeBumpMappedAndItsShadingFollowsTheLightKeys) {
    XServer server;
    ASSERT_TRUE(startXServer(server));
    App app;
    ASSERT_TRUE(startApp(server, "example_bumpmap", AppOptions(), app)) << readStandardError(app);
    load(app, "brick_wedge.obj");
    const Image start = settledPicture(app, 20000);
    saveShot(start, "bump-example_bumpmap-brick_wedge");
    EXPECT_GT(findBlob(start, BACKGROUND).count, 20000) << "the wedge is not drawn";
    EXPECT_GT(coloursOf(start), 500u) << "the wedge shows no texture";

    // The light 8 units to the right, then back: the shading moves, then comes back exactly.
    ASSERT_NO_FATAL_FAILURE(pressKey(app, "d", 40));
    const Image right = settledPicture(app, 20000);
    saveShot(right, "bump-example_bumpmap-brick_wedge-light-right");
    EXPECT_GT(changedPixels(start, right), 5000) << "the shading does not follow the light";
    ASSERT_NO_FATAL_FAILURE(pressKey(app, "a", 40));
    const Image back = settledPicture(app, 20000);
    EXPECT_EQ(pictureDifferences(start, back), "");

    // The driver's extension list, one name a line, on standard output at the first load; nothing on
    // standard error.
    const std::string output = readStandardOutput(app);
    EXPECT_NE(output.find("\nGL_ARB_multitexture\n"), std::string::npos) << output.substr(0, 400);
    EXPECT_EQ(output.find("[ERROR]"), std::string::npos) << output;
    EXPECT_EQ(readStandardError(app), "");
    EXPECT_TRUE(stopApp(app)) << "example_bumpmap ended early";
}

TEST(BumpmapProgram, WithoutItsTextureFilesStillDrawsEveryMesh) {
    const std::string folder = makeTemporaryFolder();
    writeFile(folder + "/wedge.obj", readFile(std::string(POLYVISTA_ASSETS_DIR) + "/brick_wedge.obj"));
    writeFile(folder + "/sphere.obj", readFile(std::string(POLYVISTA_ASSETS_DIR) + "/sphere_positions.obj"));
    XServer server;
    ASSERT_TRUE(startXServer(server));
    AppOptions options;
    options.workingDirectory = folder;
    App app;
    ASSERT_TRUE(startApp(server, "example_bumpmap", options, app)) << readStandardError(app);
    load(app, "wedge.obj");
    const Image wedge = settledPicture(app, 20000);
    load(app, "sphere.obj");
    const Image both = settledPicture(app, findBlob(wedge, BACKGROUND).count + 2000);
    saveShot(both, "bump-example_bumpmap-without-textures");
    EXPECT_GT(findBlob(both, BACKGROUND).count, findBlob(wedge, BACKGROUND).count + 2000);
    EXPECT_EQ(readStandardError(app), "");
    // Each missing texture file is said once, for both meshes, with the folder it was looked for in;
    // the extension list comes at the first load only.
    const std::string output = readStandardOutput(app);
    char* real = realpath(folder.c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    const std::string where = std::string(" in the working folder ") + real + ": No such file or directory\n";
    free(real);
    const std::string bumpLine = "[ERROR] Cannot open bump.tga" + where;
    const std::string baseLine = "[ERROR] Cannot open base.tga" + where;
    const size_t bump = output.find(bumpLine);
    EXPECT_NE(bump, std::string::npos) << output;
    EXPECT_EQ(output.find(bumpLine, bump + 1), std::string::npos) << output;
    const size_t baseAt = output.find(baseLine);
    EXPECT_NE(baseAt, std::string::npos) << output;
    EXPECT_EQ(output.find(baseLine, baseAt + 1), std::string::npos) << output;
    size_t errors = 0;
    for (size_t at = output.find("[ERROR]"); at != std::string::npos; at = output.find("[ERROR]", at + 1))
        ++errors;
    EXPECT_EQ(errors, 2u) << output;
    const size_t list = output.find("\nGL_ARB_multitexture\n");
    EXPECT_NE(list, std::string::npos);
    EXPECT_EQ(output.find("\nGL_ARB_multitexture\n", list + 1), std::string::npos) << "the list came twice";
    EXPECT_TRUE(stopApp(app)) << "example_bumpmap ended early";
}

TEST(TangentsProgram, ShowsTheFramesAsRedGreenAndBlueLines) {
    XServer server;
    ASSERT_TRUE(startXServer(server));
    App app;
    ASSERT_TRUE(startApp(server, "example_tangents", AppOptions(), app)) << readStandardError(app);
    load(app, "brick_tower.obj");
    const Image far = settledPicture(app, 20000);
    // Zoom in by 48 units (left and right button held, a drag of 240 pixels to the right), to some 14
    // units from the tower's front, so that the 0.2-unit lines are some 10 pixels long.
    ASSERT_TRUE(pointerTo(app, 150, 300));
    ASSERT_TRUE(press(app, 1));
    ASSERT_TRUE(press(app, 3));
    ASSERT_TRUE(pointerTo(app, 390, 300));
    ASSERT_TRUE(release(app, 3));
    ASSERT_TRUE(release(app, 1));
    const Image near =
        waitForPicture(app, [&](const Image& image) { return changedPixels(far, image) > 10000; });
    saveShot(near, "bump-example_tangents-brick_tower");
    const PrimaryPixels lines = countPrimaryPixels(near);
    EXPECT_GT(lines.red, 500) << "red tangent lines";
    EXPECT_GT(lines.green, 500) << "green normal lines";
    EXPECT_GT(lines.blue, 500) << "blue binormal lines";
    const std::string output = readStandardOutput(app);
    EXPECT_NE(output.find("\nGL_ARB_multitexture\n"), std::string::npos);
    EXPECT_EQ(readStandardError(app), "");
    EXPECT_TRUE(stopApp(app)) << "example_tangents ended early";
}

}  // namespace
