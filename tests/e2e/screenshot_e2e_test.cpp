// What every program shows. The screenshot command: tools/screenshots.sh makes the program's README
// picture again into a folder of the test's own (never into docs/images), and the picture must show the
// stage's drawing on its sample, not the background alone. The first look: a fresh run that loads the
// sample its stage page names, with no other key pressed and no drag, shows that sample lit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>

#include "support/harness.h"

namespace {

const unsigned char BACKGROUND[3] = {128, 128, 128};

// Runs tools/screenshots.sh for program alone with the programs of this build; what it printed, both
// streams, goes to output.
bool makePicture(const std::string& program, const std::string& folder, std::string& output) {
    int status = 0;
    output = runCommand("POLYVISTA_BUILD='" POLYVISTA_BUILD_DIR "' '" POLYVISTA_SCREENSHOTS "' --out '" +
                            folder + "' " + program + " 2>&1",
                        &status);
    return status == 0;
}

class Screenshot : public testing::TestWithParam<std::string> {};

TEST_P(Screenshot, ShowsTheStageDrawingMoreThanTheBackground) {
    const std::string program = GetParam();
    const std::string folder = makeTemporaryFolder();
    std::string output;
    ASSERT_TRUE(makePicture(program, folder, output)) << output;
    // The programs say what went wrong on their consoles, which the screenshot command passes on.
    EXPECT_EQ(output.find("[ERROR]"), std::string::npos) << output;
    Image picture;
    ASSERT_TRUE(readPng(folder + "/" + program + ".png", picture)) << output;
    saveShot(picture, "screenshot-" + program);
    EXPECT_EQ(picture.width, 640) << "not the program's window";
    EXPECT_EQ(picture.height, 480) << "not the program's window";
    const Blob drawn = findBlob(picture, BACKGROUND);
    if (program == "example_shell") {
        // example_shell draws no mesh: its picture is the window's background with the light marker
        // alone, a disc a few pixels across.
        EXPECT_GT(drawn.count, 0) << "no light marker";
        EXPECT_LT(drawn.count, 100) << "more than the light marker";
        EXPECT_LT(drawn.maxX - drawn.minX, 10) << "more than the light marker";
        EXPECT_LT(drawn.maxY - drawn.minY, 10) << "more than the light marker";
        return;
    }
    // The torus's 512 positions are single pixels in example_points; every other stage fills faces.
    const int minimum = program == "example_points" ? 400 : 10000;
    EXPECT_GT(drawn.count, minimum) << "the mesh is not drawn";
    EXPECT_GT(drawn.maxX - drawn.minX, 100) << "the mesh is not drawn";
    EXPECT_GT(drawn.maxY - drawn.minY, 100) << "the mesh is not drawn";
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, Screenshot, testing::ValuesIn(programNames()),
                         [](const testing::TestParamInfo<std::string>& shot) { return shot.param; });

// Each program with the sample its stage page opens first, "as in the picture below".
struct FirstLook {
    const char* program;
    const char* sample;  // "" for example_shell, which draws no mesh
};

// gtest prints a parameter in the names of the tests that ctest lists.
void PrintTo(const FirstLook& look, std::ostream* out) { *out << look.program << " " << look.sample; }

const FirstLook FIRST_LOOKS[] = {
    {"example_shell", ""},
    {"example_points", "torus.obj"},
    {"example_triangles", "cube.obj"},
    {"example_polygons", "torus.obj"},
    {"example_fan", "dodecahedron.obj"},
    {"example_tokens", "mixed_corners.obj"},
    {"example_modes", "dodecahedron.obj"},
    {"example_vbo", "torus.obj"},
    {"example_tangents", "brick_tower.obj"},
    {"example_bumpmap", "brick_wedge.obj"},
};

// A face that the light does not reach shows the ambient light alone: the grey material's 0.4 times the
// light's 0.4 and the scene's 0.2, 61 of 255. A pixel counts as lit when its brightest channel is
// clearly above that; the bump-mapped pass draws the unlit side of a brick black.
const int LIT_LEVEL = 61 + 24;

struct MeshShades {
    int pixels = 0;  // not the background
    int lit = 0;     // of those, brighter than the ambient light alone
};

MeshShades meshShades(const Image& picture) {
    MeshShades shades;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* p = picture.at(x, y);
            bool background = true;
            for (int c = 0; c < 3; ++c) background = background && std::abs(p[c] - BACKGROUND[c]) <= 8;
            if (background) continue;
            ++shades.pixels;
            if (std::max({p[0], p[1], p[2]}) >= LIT_LEVEL) ++shades.lit;
        }
    }
    return shades;
}

class FirstLookAtStart : public testing::TestWithParam<FirstLook> {};

TEST_P(FirstLookAtStart, TheSampleOfThePageShowsLitWithNoKeyPressed) {
    const FirstLook look = GetParam();
    const std::string sample = look.sample;
    if (!sample.empty()) {
        const std::string page =
            readFile(std::string(POLYVISTA_ASSETS_DIR) + "/../docs/stages/" + look.program + ".md");
        EXPECT_NE(page.find("`" + sample + "`, as in the picture below"), std::string::npos)
            << "the stage page opens another sample first";
    }
    XServer server;
    ASSERT_TRUE(startXServer(server));
    App app;
    ASSERT_TRUE(startApp(server, look.program, AppOptions(), app)) << readStandardError(app);
    // example_shell registers any name and draws nothing: its frame stays the background and the marker.
    writeInput(app, (sample.empty() ? std::string("cube.obj") : sample) + "\n");
    ASSERT_TRUE(keys(app, {"l"}));
    const Image picture = waitForSettledPicture(app, BACKGROUND, sample.empty() ? 1 : 300, 20.0);
    saveShot(picture, std::string("first-look-") + look.program);
    const MeshShades shades = meshShades(picture);
    EXPECT_EQ(readStandardError(app), "");
    EXPECT_TRUE(stopApp(app));
    if (sample.empty()) {
        EXPECT_LT(shades.pixels, 100) << "more than the light marker";
        return;
    }
    EXPECT_GT(shades.pixels, 300) << "the mesh is not drawn";
    // A good part of what the camera sees of the mesh faces the light: at the origin, where the light
    // reaches only faces that look up, the samples showed a sixth at most.
    EXPECT_GT(shades.lit, shades.pixels / 3) << shades.lit << " of " << shades.pixels << " pixels lit";
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, FirstLookAtStart, testing::ValuesIn(FIRST_LOOKS),
                         [](const testing::TestParamInfo<FirstLook>& look) { return look.param.program; });

}  // namespace
