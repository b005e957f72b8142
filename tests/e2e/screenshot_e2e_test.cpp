// The screenshot command of every program: tools/screenshots.sh makes the program's README picture
// again into a folder of the test's own (never into docs/images), and the picture must show the
// stage's drawing on its sample, not the background alone.
#include <gtest/gtest.h>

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

}  // namespace
