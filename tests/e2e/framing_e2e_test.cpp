// The framing key run for real on private X servers: meshes far too small, far too large and far off
// the origin for the start view, loaded through the console prompt, each fill a sensible part of the
// window after f, in its middle, whatever the rotation; damaged coordinates cannot make the camera
// infinite; and where nothing tells its bounds, f leaves the picture as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "support/harness.h"
#include "support/mesh_files.h"

namespace {

const unsigned char BACKGROUND[3] = {128, 128, 128};

// Where the pixels that are not background lie, against the window.
struct Coverage {
    // The middle of their box within 8% of the shorter side from the window's middle. The bounding
    // sphere's centre goes to the very middle; but seen in perspective, the nearer end of a long mesh
    // turned towards the eye looks larger than the farther one, which moves the box's middle.
    bool centred;
    double fill;  // the longer side of their box over the window's shorter side
    std::string text;
};

Coverage coverageOf(const Image& image) {
    const Blob blob = findBlob(image, BACKGROUND);
    const double shorter = std::min(image.width, image.height);
    const double middleX = 0.5 * (blob.minX + blob.maxX + 1), middleY = 0.5 * (blob.minY + blob.maxY + 1);
    const double longer = std::max(blob.maxX - blob.minX + 1, blob.maxY - blob.minY + 1);
    Coverage coverage;
    coverage.centred = blob.count > 0 && std::fabs(middleX - 0.5 * image.width) <= 0.08 * shorter &&
                       std::fabs(middleY - 0.5 * image.height) <= 0.08 * shorter;
    coverage.fill = longer / shorter;
    coverage.text = std::to_string(blob.count) + " pixels in x " + std::to_string(blob.minX) + ".." +
                    std::to_string(blob.maxX) + ", y " + std::to_string(blob.minY) + ".." +
                    std::to_string(blob.maxY);
    return coverage;
}

bool framed(const Image& image) {
    const Coverage coverage = coverageOf(image);
    return coverage.centred && coverage.fill >= 0.4 && coverage.fill <= 0.95;
}

// Whether the light marker, and nothing else, is where the light at (x, 10, 0) shows under the start
// camera.
bool markerAt(const Image& image, double x) {
    const double light[3] = {x, 10.0, 0.0};
    double windowX = 0, windowY = 0;
    projectPoint(CameraModel(), light, image.width, image.height, windowX, windowY);
    const Blob blob = findBlob(image, BACKGROUND);
    return blob.count > 0 && blob.maxX - blob.minX < 12 && std::fabs(blob.centreX - windowX) <= 1.0 &&
           std::fabs(blob.centreY - windowY) <= 1.0;
}

// One run of a program on a server of its own, with a folder for the meshes it loads.
struct ProgramRun {
    XServer server;
    App app;
    std::string folder;
};

void start(ProgramRun& run, const std::string& program) {
    ASSERT_TRUE(startXServer(run.server));
    run.folder = makeTemporaryFolder();
    ASSERT_TRUE(startApp(run.server, program, AppOptions(), run.app)) << readStandardError(run.app);
}

// Writes text as name in the run's folder and loads it through the console prompt.
void load(ProgramRun& run, const std::string& name, const std::string& text) {
    writeFile(run.folder + "/" + name, text);
    writeInput(run.app, run.folder + "/" + name + "\n");
    ASSERT_TRUE(keys(run.app, {"l"}));
}

// A left drag by (dx, dy): the scene turns by half a degree a pixel.
void turn(const App& app, int dx, int dy) {
    ASSERT_TRUE(pointerTo(app, 300, 200));
    ASSERT_TRUE(press(app, 1));
    ASSERT_TRUE(pointerTo(app, 300 + dx, 200 + dy));
    ASSERT_TRUE(release(app, 1));
}

// The picture once two captures in a row are equal.
Image settled(const App& app) {
    return waitForSettledPicture(
        app, [](const Image&) { return true; }, 20.0);
}

// Presses key and expects the picture framed; saves it as shot.
void expectFramedAfter(const App& app, const std::string& key, const std::string& shot) {
    ASSERT_TRUE(keys(app, {key}));
    const Image image = waitForSettledPicture(app, framed, 20.0);
    saveShot(image, shot);
    const Coverage coverage = coverageOf(image);
    EXPECT_TRUE(coverage.centred) << coverage.text;
    EXPECT_GE(coverage.fill, 0.4) << coverage.text;
    EXPECT_LE(coverage.fill, 0.95) << coverage.text;
}

// A mesh that the start view cannot show, in a program, seen after a drag that turns the scene (the
// rotation stays as it is) and the key that frames it.
struct FramingCase {
    const char* name;
    const char* program;
    double centre[3], radii[3];
    int turnX, turnY;
    const char* key;
};

const FramingCase FRAMING_CASES[] = {
    // A scan in metres: 0.15 units across, one pixel at the start view.
    {"tiny", "example_vbo", {0.01, 0.02, 0.0}, {0.075, 0.07, 0.06}, 0, 0, "f"},
    // 500 units across: at the start the eye is inside it.
    {"huge", "example_tokens", {0.0, 0.0, 0.0}, {250.0, 240.0, 230.0}, 0, 0, "F"},
    // A figure 100 units tall standing on its origin, seen turned: at the start only its feet show.
    {"off_centre", "example_polygons", {0.0, 50.0, 0.0}, {15.0, 50.0, 12.0}, 60, 80, "f"},
    {"off_centre_bumpmap", "example_bumpmap", {0.0, 50.0, 0.0}, {15.0, 50.0, 12.0}, -90, 30, "f"},
};

// Test names and failure messages name the case.
void PrintTo(const FramingCase& framingCase, std::ostream* out) { *out << framingCase.name; }

class FramingProgram : public ::testing::TestWithParam<FramingCase> {};

TEST_P(FramingProgram, FillsTheViewAfterF) {
    const FramingCase& c = GetParam();
    ProgramRun run;
    ASSERT_NO_FATAL_FAILURE(start(run, c.program));
    if (c.turnX || c.turnY) {
        ASSERT_NO_FATAL_FAILURE(turn(run.app, c.turnX, c.turnY));
    }
    ASSERT_NO_FATAL_FAILURE(load(run, "mesh.obj", ellipsoidObj(c.centre, c.radii)));
    const Image before = settled(run.app);
    EXPECT_FALSE(framed(before)) << "framed before f: " << coverageOf(before).text;
    ASSERT_NO_FATAL_FAILURE(expectFramedAfter(run.app, c.key, std::string("framing-") + c.name));
    EXPECT_EQ(readStandardError(run.app), "");
    EXPECT_TRUE(stopApp(run.app)) << readStandardError(run.app);
}

INSTANTIATE_TEST_SUITE_P(Meshes, FramingProgram, ::testing::ValuesIn(FRAMING_CASES),
                         [](const ::testing::TestParamInfo<FramingCase>& tested) {
                             return tested.param.name;
                         });

TEST(FramingKey, LeavesNonFiniteCoordinatesOutOfTheFraming) {
    // The tiny mesh with positions after it that no face uses, read as infinities and not-a-number.
    const double centre[3] = {0.0, 0.0, 0.0}, radii[3] = {0.075, 0.075, 0.075};
    const std::string damaged = ellipsoidObj(centre, radii) + "v 1e39 -1e39 0\nv nan 0 0\nv 0 inf 0\n";
    ProgramRun run;
    ASSERT_NO_FATAL_FAILURE(start(run, "example_vbo"));
    ASSERT_NO_FATAL_FAILURE(load(run, "damaged.obj", damaged));
    ASSERT_NO_FATAL_FAILURE(expectFramedAfter(run.app, "f", "framing-non-finite"));
    EXPECT_TRUE(stopApp(run.app)) << readStandardError(run.app);
}

TEST(FramingKey, ChangesNothingWithoutBounds) {
    struct Case {
        const char* why;
        const char* program;
        std::string mesh;  // loaded before f; empty: nothing is loaded
    };
    const Case cases[] = {
        {"nothing loaded", "example_vbo", ""},
        {"a module that cannot tell bounds", "example_shell", "anything"},
        {"only non-finite positions", "example_points", "v nan 0 0\nv 0 inf 0\nv 1e39 1 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ProgramRun run;
        ASSERT_NO_FATAL_FAILURE(start(run, c.program));
        if (!c.mesh.empty()) {
            ASSERT_NO_FATAL_FAILURE(load(run, "mesh.obj", c.mesh));
        }
        // Keys are handled in turn: the marker where the light keys put it, under the start camera,
        // shows that f and F before the last of them have been handled, and changed nothing.
        ASSERT_TRUE(keys(run.app, {"d"}));
        const Image before = waitForPicture(run.app, [](const Image& image) { return markerAt(image, 0.2); });
        ASSERT_TRUE(markerAt(before, 0.2));
        ASSERT_TRUE(keys(run.app, {"f", "F", "d"}));
        const Image after = waitForPicture(run.app, [](const Image& image) { return markerAt(image, 0.4); });
        saveShot(after, std::string("framing-none-") + c.program);
        EXPECT_TRUE(markerAt(after, 0.4)) << "the camera moved";
        EXPECT_EQ(findBlob(after, BACKGROUND).count, findBlob(before, BACKGROUND).count)
            << "nothing but the marker is drawn";
        EXPECT_TRUE(stopApp(run.app)) << readStandardError(run.app);
    }
}

}  // namespace
