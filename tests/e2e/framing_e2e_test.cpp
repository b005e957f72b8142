// The framing key run for real on private X servers: meshes far too small, far too large and far off
// the origin for the start view, loaded through the console prompt, each fill a sensible part of the
// window after f, in its middle, whatever the rotation, and stay there through a drag that turns them;
// f puts the light where it lights them; a mesh loaded after f is not cut by the planes f set; damaged
// coordinates cannot make the camera infinite; and where there is nothing f can frame, it leaves the
// picture as it was and says why in one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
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

// The box around the groups of touching pixels that are not background of at least 200 pixels each:
// the mesh, without the light marker (some 40 pixels), which f puts in view beside it or over it. A
// lit mesh may be split where its shade passes through the background's grey.
Blob meshBlob(const Image& image) {
    const int width = image.width, height = image.height;
    auto drawn = [&](int x, int y) {
        const unsigned char* pixel = image.at(x, y);
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(pixel[c]) - int(BACKGROUND[c])) > 8) return true;
        return false;
    };
    std::vector<int> group(size_t(width) * height, 0);
    Blob best;
    int groups = 0;
    for (int startY = 0; startY < height; ++startY) {
        for (int startX = 0; startX < width; ++startX) {
            if (group[size_t(startY) * width + startX] || !drawn(startX, startY)) continue;
            Blob blob;
            blob.minX = blob.maxX = startX;
            blob.minY = blob.maxY = startY;
            std::vector<std::pair<int, int>> stack = {{startX, startY}};
            group[size_t(startY) * width + startX] = ++groups;
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                ++blob.count;
                blob.minX = std::min(blob.minX, x), blob.maxX = std::max(blob.maxX, x);
                blob.minY = std::min(blob.minY, y), blob.maxY = std::max(blob.maxY, y);
                const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
                for (const auto& n : next) {
                    if (n[0] < 0 || n[1] < 0 || n[0] >= width || n[1] >= height) continue;
                    int& mark = group[size_t(n[1]) * width + n[0]];
                    if (mark || !drawn(n[0], n[1])) continue;
                    mark = groups;
                    stack.push_back({n[0], n[1]});
                }
            }
            if (blob.count < 200) continue;
            if (best.count == 0) {
                best = blob;
                continue;
            }
            best.count += blob.count;
            best.minX = std::min(best.minX, blob.minX), best.maxX = std::max(best.maxX, blob.maxX);
            best.minY = std::min(best.minY, blob.minY), best.maxY = std::max(best.maxY, blob.maxY);
        }
    }
    return best;
}

Coverage coverageOf(const Image& image) {
    const Blob blob = meshBlob(image);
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
    // A model of ordinary size away from its origin: a turn about the origin would swing it out.
    {"off_origin", "example_tokens", {-2.5, 1.2, 4.1}, {1.0, 0.8, 0.9}, 0, 0, "f"},
    // A 0.15-unit part about 363 units out.
    {"small_far_out", "example_vbo", {-210.0, 120.0, 270.0}, {0.075, 0.07, 0.06}, 0, 0, "f"},
    // A millimetre part a little off the origin, and a part of one unit 10,000 units out. (The GL
    // places vertices in floats, a few of their steps off at their distance from the origin: a mesh
    // must span many of those steps to be drawn in its own shape, 500 here.)
    {"millimetre", "example_tokens", {1.5, -2.0, 2.0}, {0.0005, 0.0005, 0.0004}, 0, 0, "f"},
    {"unit_far_out", "example_tokens", {0.0, 7000.0, -7000.0}, {0.5, 0.4, 0.5}, 0, 0, "f"},
    // 10,000 units across and 10,000 out.
    {"vast_far_out", "example_modes", {5800.0, -5800.0, 5800.0}, {5000.0, 5000.0, 5000.0}, 20, 0, "f"},
};

// Test names and failure messages name the case.
void PrintTo(const FramingCase& framingCase, std::ostream* out) { *out << framingCase.name; }

class FramingProgram : public ::testing::TestWithParam<FramingCase> {};

TEST_P(FramingProgram, FillsTheViewAfterFAndStaysInTheMiddleThroughADrag) {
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
    // The scene now turns about the framed centre: a drag keeps the mesh in the middle, as large.
    ASSERT_NO_FATAL_FAILURE(turn(run.app, 60, 40));
    const Image turned = waitForSettledPicture(run.app, framed, 20.0);
    saveShot(turned, std::string("framing-") + c.name + "-turned");
    const Coverage coverage = coverageOf(turned);
    EXPECT_TRUE(coverage.centred) << "after the drag: " << coverage.text;
    EXPECT_GE(coverage.fill, 0.4) << "after the drag: " << coverage.text;
    EXPECT_LE(coverage.fill, 0.95) << "after the drag: " << coverage.text;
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

// The share of the pixels well inside the framed mesh's outline (a disc of 0.4 of the window's shorter
// side about its middle, for a sphere) that are brighter than light of the ambient term alone makes
// them: 0.4 of the light's ambient times the material's, and the light model's ambient, 0.24 of full.
double litShare(const Image& image) {
    const double radius = 0.35 * std::min(image.width, image.height);
    int inside = 0, lit = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const double dx = x + 0.5 - 0.5 * image.width, dy = y + 0.5 - 0.5 * image.height;
            if (dx * dx + dy * dy > radius * radius) continue;
            ++inside;
            const unsigned char* pixel = image.at(x, y);
            if (std::max({pixel[0], pixel[1], pixel[2]}) > 61 + 14) ++lit;
        }
    }
    return inside ? double(lit) / inside : 0.0;
}

TEST(FramingKey, PutsTheLightWhereItLightsTheFramedMesh) {
    struct Case {
        const char* name;
        const char* program;
        double centre[3], radius;
    };
    // A 500-unit bust holds the start light; a 0.15-unit part 363 units out is far from it.
    const Case cases[] = {
        {"huge-vbo", "example_vbo", {0, 0, 0}, 250},
        {"tiny-vbo", "example_vbo", {-210, 120, 270}, 0.075},
        {"huge-bumpmap", "example_bumpmap", {0, 0, 0}, 250},
        {"tiny-bumpmap", "example_bumpmap", {-210, 120, 270}, 0.075},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run;
        ASSERT_NO_FATAL_FAILURE(start(run, c.program));
        const double radii[3] = {c.radius, c.radius, c.radius};
        ASSERT_NO_FATAL_FAILURE(load(run, "mesh.obj", ellipsoidObj(c.centre, radii)));
        ASSERT_NO_FATAL_FAILURE(expectFramedAfter(run.app, "f", std::string("framing-lit-") + c.name));
        const Image image = settled(run.app);
        EXPECT_GT(litShare(image), 0.5) << "most of the mesh is lit by more than the ambient term";
        // The marker shows: a dark dot just above the mesh, at 0.87 of the half height.
        const unsigned char* above = image.at(image.width / 2, int(0.5 * image.height * (1 - 0.87)));
        EXPECT_LT(above[0], 100) << "no marker above the mesh";
        EXPECT_TRUE(stopApp(run.app)) << readStandardError(run.app);
    }
}

// The part of image from column left on.
Image rightPart(const Image& image, int left) {
    Image part;
    part.width = image.width - left;
    part.height = image.height;
    for (int y = 0; y < image.height; ++y) {
        const unsigned char* row = image.at(left, y);
        part.rgb.insert(part.rgb.end(), row, row + 3 * part.width);
    }
    return part;
}

TEST(FramingKey, AMeshLoadedAfterFramingATinyOneIsDrawnWhole) {
    // A tiny part framed close up; then a sphere of radius 2 some 50 units behind it and to the right,
    // far beyond the distances at which the planes of the tiny one's view would cut.
    ProgramRun run;
    ASSERT_NO_FATAL_FAILURE(start(run, "example_vbo"));
    const double tinyCentre[3] = {0, 0, 20}, tinyRadii[3] = {0.075, 0.075, 0.075};
    ASSERT_NO_FATAL_FAILURE(load(run, "tiny.obj", ellipsoidObj(tinyCentre, tinyRadii)));
    ASSERT_NO_FATAL_FAILURE(expectFramedAfter(run.app, "f", "framing-then-load-tiny"));
    const double centre[3] = {22, 0, -30}, radii[3] = {2, 2, 2};
    ASSERT_NO_FATAL_FAILURE(load(run, "sphere.obj", ellipsoidObj(centre, radii)));
    // Seen from the tiny one's view, the sphere is a disc about 42 pixels across near x = 574.
    const Image image = waitForSettledPicture(
        run.app,
        [](const Image& picture) { return findBlob(rightPart(picture, 530), BACKGROUND).count > 900; }, 20.0);
    saveShot(image, "framing-then-load");
    const Blob disc = findBlob(rightPart(image, 530), BACKGROUND);
    const int width = disc.maxX - disc.minX + 1, height = disc.maxY - disc.minY + 1;
    EXPECT_NEAR(width, 42, 8) << disc.count << " pixels";
    EXPECT_NEAR(height, width, 4) << "a round disc";
    EXPECT_GT(disc.count, 0.75 * 3.14159 * 0.25 * width * height) << "the disc is whole";
    EXPECT_TRUE(stopApp(run.app)) << readStandardError(run.app);
}

TEST(FramingKey, ChangesNothingWhereThereIsNothingToFrameAndSaysWhy) {
    struct Case {
        const char* why;
        const char* program;
        std::string mesh;  // loaded before f; empty: nothing is loaded
        const char* line;  // what f says
    };
    const Case cases[] = {
        {"nothing loaded", "example_vbo", "", "f: nothing to frame: no mesh is loaded\n"},
        {"a module that cannot tell bounds", "example_shell", "anything",
         "f: nothing to frame: this stage does not read the files it loads\n"},
        {"only non-finite positions", "example_points", "v nan 0 0\nv 0 inf 0\nv 1e39 1 1\n",
         "f: nothing to frame: no loaded mesh has a position with finite coordinates\n"},
        {"coordinates near the float limit", "example_points", "v 1e38 1e38 1e38\nv -1e38 -1e38 -1e38\n",
         "f: cannot frame: the loaded meshes reach too far for the view's floating-point numbers\n"},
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
        // Said once for each of f and F, while the program runs.
        const std::string output = readStandardOutput(run.app);
        const size_t first = output.find(c.line);
        EXPECT_NE(first, std::string::npos) << output;
        EXPECT_NE(output.find(c.line, first + 1), std::string::npos) << output;
        EXPECT_TRUE(stopApp(run.app)) << readStandardError(run.app);
    }
}

}  // namespace
