// The five reading programs run for real on a private X server, each loading samples of assets/
// through the console prompt: where their meshes land on screen, how they are lit, and what each
// stage leaves undrawn.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

const unsigned char BACKGROUND[3] = {128, 128, 128};
const int WIDTH = 640;
const int HEIGHT = 480;

using Point = std::array<double, 3>;

// The positions of a sample, from its v lines.
std::vector<Point> samplePositions(const std::string& sample) {
    std::vector<Point> positions;
    std::istringstream lines(readFile(std::string(POLYVISTA_ASSETS_DIR) + "/" + sample));
    for (std::string line; std::getline(lines, line);) {
        Point p;
        if (sscanf(line.c_str(), "v %lf %lf %lf", &p[0], &p[1], &p[2]) == 3) positions.push_back(p);
    }
    return positions;
}

// A point of the cube, torus, dodecahedron, sphere or house, given as the sample is built (about 2 units
// across around its centre), where the sample stands in the scene: 12 times larger, behind the light and
// below it (tools/assets/make_samples).
Point onSample(double x, double y, double z) { return {12 * x, 12 * y - 6, 12 * z - 26}; }

// The camera and the light as the test has moved them.
struct Scene {
    CameraModel camera;
    double light[3] = {0, 10, 0};

    void project(const Point& point, double& x, double& y) const {
        projectPoint(camera, point.data(), WIDTH, HEIGHT, x, y);
    }
    Point marker() const { return {light[0], light[1], light[2]}; }
    bool nearMarker(int x, int y) const {
        double mx = 0, my = 0;
        project(marker(), mx, my);
        return std::hypot(x + 0.5 - mx, y + 0.5 - my) < 5.0;  // the marker is about 2 pixels across at 50
    }
};

// The pixels of the meshes: those that differ from the background, away from the light marker.
struct MeshPixels {
    int count = 0;
    int minX = WIDTH, minY = HEIGHT, maxX = -1, maxY = -1;
    std::map<int, int> colours;  // 0xRRGGBB: number of pixels
};

int colourOf(const unsigned char* p) { return p[0] << 16 | p[1] << 8 | p[2]; }

bool isBackground(const unsigned char* p, int tolerance = 8) {
    for (int c = 0; c < 3; ++c) {
        if (std::abs(p[c] - BACKGROUND[c]) > tolerance) return false;
    }
    return true;
}

MeshPixels meshPixels(const Image& image, const Scene& scene) {
    MeshPixels pixels;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* p = image.at(x, y);
            if (isBackground(p) || scene.nearMarker(x, y)) continue;
            ++pixels.count;
            ++pixels.colours[colourOf(p)];
            pixels.minX = std::min(pixels.minX, x);
            pixels.minY = std::min(pixels.minY, y);
            pixels.maxX = std::max(pixels.maxX, x);
            pixels.maxY = std::max(pixels.maxY, y);
        }
    }
    return pixels;
}

// The window box of the sample's positions under the scene's camera. A mesh whose extreme
// positions are on its visible surface fills exactly this box.
struct Box {
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
};

Box projectedBox(const Scene& scene, const std::vector<Point>& positions) {
    Box box;
    for (const Point& p : positions) {
        double x = 0, y = 0;
        scene.project(p, x, y);
        box.minX = std::min(box.minX, x);
        box.minY = std::min(box.minY, y);
        box.maxX = std::max(box.maxX, x);
        box.maxY = std::max(box.maxY, y);
    }
    return box;
}

void expectFillsBox(const MeshPixels& pixels, const Box& box) {
    EXPECT_NEAR(pixels.minX, box.minX, 2.0);
    EXPECT_NEAR(pixels.minY, box.minY, 2.0);
    EXPECT_NEAR(pixels.maxX + 1, box.maxX, 2.0);
    EXPECT_NEAR(pixels.maxY + 1, box.maxY, 2.0);
}

bool pixelIsBackgroundAt(const Image& image, const Scene& scene, const Point& point) {
    double x = 0, y = 0;
    scene.project(point, x, y);
    return isBackground(image.at(static_cast<int>(x), static_cast<int>(y)));
}

const unsigned char* markerCentre(const Image& image, const Scene& scene) {
    double x = 0, y = 0;
    scene.project(scene.marker(), x, y);
    return image.at(static_cast<int>(x), static_cast<int>(y));
}

// Unlit, the marker takes the current colour, white; lit it is a dark grey.
bool markerIsWhite(const Image& image, const Scene& scene) {
    const unsigned char* p = markerCentre(image, scene);
    return p[0] > 240 && p[1] > 240 && p[2] > 240;
}

bool markerIsLit(const Image& image, const Scene& scene) {
    const unsigned char* p = markerCentre(image, scene);
    return p[0] < 100 && p[1] < 100 && p[2] < 100;
}

// The marker alone where the scene has it: nothing else differs from the background.
bool onlyTheMarker(const Image& image, const Scene& scene) {
    const Blob blob = findBlob(image, BACKGROUND);
    double x = 0, y = 0;
    scene.project(scene.marker(), x, y);
    return blob.count > 0 && blob.maxX - blob.minX < 8 && blob.maxY - blob.minY < 8 &&
           std::fabs(blob.centreX - x) <= 1.0 && std::fabs(blob.centreY - y) <= 1.0;
}

// A left drag: the scene turns by half a degree per pixel, about x for dy and about y for dx.
void turn(const App& app, Scene& scene, int dx, int dy) {
    ASSERT_TRUE(pointerTo(app, 300, 200));
    ASSERT_TRUE(press(app, 1));
    ASSERT_TRUE(pointerTo(app, 300 + dx, 200 + dy));
    ASSERT_TRUE(release(app, 1));
    scene.camera.rotationX += 0.5 * dy;
    scene.camera.rotationY += 0.5 * dx;
}

// Answers the console prompt with the sample's name and presses L.
void load(App& app, const std::string& sample) {
    writeInput(app, sample + "\n");
    ASSERT_TRUE(keys(app, {"l"}));
}

// Runs program on a server of its own, turns the scene by a left drag of (dx, dy) (none when both are
// 0), loads sample and waits for at least minimumPixels of mesh. scene is the start scene turned.
// The program must print nothing on standard error and still run at the end.
void showSample(const std::string& program, const std::string& sample, int dx, int dy, int minimumPixels,
                Scene& scene, Image& picture) {
    scene = Scene();
    XServer server;
    ASSERT_TRUE(startXServer(server));
    App app;
    ASSERT_TRUE(startApp(server, program, AppOptions(), app)) << readStandardError(app);
    if (dx || dy) {
        ASSERT_NO_FATAL_FAILURE(turn(app, scene, dx, dy));
    }
    load(app, sample);
    picture = waitForPicture(
        app, [&](const Image& image) { return meshPixels(image, scene).count >= minimumPixels; }, 20.0);
    saveShot(picture, "reader-" + program + "-" + sample.substr(0, sample.find('.')));
    EXPECT_GE(meshPixels(picture, scene).count, minimumPixels) << program << " did not draw " << sample;
    EXPECT_EQ(readStandardError(app), "") << program << " loading " << sample;
    EXPECT_TRUE(stopApp(app)) << program << " ended early";
}

class ReaderProgram : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(startXServer(server)); }

    void start(const std::string& program) {
        ASSERT_TRUE(startApp(server, program, AppOptions(), app)) << readStandardError(app);
    }

    XServer server;
    App app;
};

TEST_F(ReaderProgram, PointsShowEveryPositionAsOneWhitePixelAndTurnTheMarkerWhite) {
    start("example_points");
    Scene scene;
    const Image first = captureApp(app);
    EXPECT_TRUE(markerIsLit(first, scene));

    load(app, "cube.obj");
    const Image cube = waitForPicture(app, [&](const Image& image) { return markerIsWhite(image, scene); });
    saveShot(cube, "reader-example_points-cube");
    EXPECT_TRUE(markerIsWhite(cube, scene)) << "lighting stays off after the points are drawn";
    // Each corner is a point of one pixel where the camera puts it, unlit: the current colour, white.
    const std::vector<Point> corners = samplePositions("cube.obj");
    ASSERT_EQ(corners.size(), 8u);
    for (const Point& corner : corners) {
        double x = 0, y = 0;
        scene.project(corner, x, y);
        const unsigned char* p = cube.at(static_cast<int>(x), static_cast<int>(y));
        EXPECT_EQ(colourOf(p), 0xffffff)
            << "corner " << corner[0] << " " << corner[1] << " " << corner[2] << " at " << x << ", " << y;
    }
    const MeshPixels cubePixels = meshPixels(cube, scene);
    EXPECT_EQ(cubePixels.count, 8);
    EXPECT_EQ(cubePixels.colours, (std::map<int, int>{{0xffffff, 8}}));

    // A second mesh under a turned camera: hundreds of points inside the sphere's box, all of them white.
    ASSERT_NO_FATAL_FAILURE(turn(app, scene, 40, 30));
    load(app, "sphere_positions.obj");
    const Image cloud =
        waitForPicture(app, [&](const Image& image) { return meshPixels(image, scene).count > 300; });
    saveShot(cloud, "reader-example_points-sphere");
    const MeshPixels cloudPixels = meshPixels(cloud, scene);
    EXPECT_GT(cloudPixels.count, 300);
    EXPECT_EQ(cloudPixels.colours.size(), 1u);
    EXPECT_EQ(cloudPixels.colours.begin()->first, 0xffffff);
    const Box sphere = projectedBox(scene, samplePositions("sphere_positions.obj"));
    int outside = 0;  // pixels outside the sphere's box: the cube's corners at most
    for (int y = 0; y < cloud.height; ++y) {
        for (int x = 0; x < cloud.width; ++x) {
            if (isBackground(cloud.at(x, y)) || scene.nearMarker(x, y)) continue;
            const bool inSphere =
                x >= sphere.minX - 1 && x <= sphere.maxX && y >= sphere.minY - 1 && y <= sphere.maxY;
            if (!inSphere) ++outside;
        }
    }
    EXPECT_LE(outside, 8);
    EXPECT_EQ(readStandardError(app), "");
    EXPECT_TRUE(stopApp(app));
}

TEST_F(ReaderProgram, TrianglesShowTheCubeLitInAtLeastTwoShades) {
    start("example_triangles");
    Scene scene;
    // At the start the cube shows its top and two sides, each meeting the light at an angle of its own.
    load(app, "cube.obj");
    const Image cube =
        waitForPicture(app, [&](const Image& image) { return meshPixels(image, scene).count > 20000; });
    saveShot(cube, "reader-example_triangles-cube");
    const MeshPixels pixels = meshPixels(cube, scene);
    ASSERT_GT(pixels.count, 20000);
    expectFillsBox(pixels, projectedBox(scene, samplePositions("cube.obj")));
    // The two commonest shades, grey levels 16 apart (the light's direction changes across a side, so
    // a lit side is not one colour), each cover a tenth of the cube at least, and are clearly apart.
    std::map<int, int> shades;
    for (const auto& entry : pixels.colours) shades[(entry.first & 0xff) / 16 * 16] += entry.second;
    std::vector<std::pair<int, int>> byCount;
    for (const auto& entry : shades) byCount.push_back({entry.second, entry.first});
    std::sort(byCount.rbegin(), byCount.rend());
    ASSERT_GE(byCount.size(), 2u);
    EXPECT_GE(byCount[0].first, pixels.count / 10);
    EXPECT_GE(byCount[1].first, pixels.count / 10);
    const int first = byCount[0].second, second = byCount[1].second;
    EXPECT_GE(std::abs(first - second), 32) << "grey levels " << first << " and " << second;
    // Lighting stays on after the cube: the marker is still lit.
    EXPECT_TRUE(markerIsLit(cube, scene));
    EXPECT_EQ(readStandardError(app), "");
    EXPECT_TRUE(stopApp(app));
}

TEST_F(ReaderProgram, PolygonsAndFanDrawTheTorusAndTheDodecahedronAlike) {
    struct Sample {
        const char* name;
        std::vector<Point> background;  // points the picture must not cover
        std::vector<Point> covered;     // points the picture must cover
    };
    std::vector<Point>
        ring;  // the front of the tube all round: the tube's centre is at 0.7, its front at z 0.3
    for (int i = 0; i < 8; ++i) {
        const double angle = i * M_PI / 4;
        ring.push_back(onSample(0.7 * std::cos(angle), 0.7 * std::sin(angle), 0.3));
    }
    const Sample samples[] = {
        {"torus.obj", {onSample(0, 0, 0)}, ring},  // the camera looks through the hole
        {"dodecahedron.obj", {}, {onSample(0, 0, 1), onSample(0.4, 0.4, 0.85), onSample(-0.4, -0.4, 0.85)}},
    };
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.name);
        // Turned to show the upper faces, which the light above the mesh reaches.
        Scene scene;
        Image polygons, fan;
        ASSERT_NO_FATAL_FAILURE(showSample("example_polygons", sample.name, 40, 60, 10000, scene, polygons));
        ASSERT_NO_FATAL_FAILURE(showSample("example_fan", sample.name, 40, 60, 10000, scene, fan));

        const MeshPixels pixels = meshPixels(polygons, scene);
        expectFillsBox(pixels, projectedBox(scene, samplePositions(sample.name)));
        EXPECT_GE(pixels.colours.size(), 20u) << "lit smoothly or from many sides, not flat";
        for (const Point& p : sample.background) EXPECT_TRUE(pixelIsBackgroundAt(polygons, scene, p));
        for (const Point& p : sample.covered) EXPECT_FALSE(pixelIsBackgroundAt(polygons, scene, p));

        // The fan covers each face with the triangles GL splits the polygon into: at most 1 in 200 of
        // the mesh's pixels may differ, and then by no more than a few levels of rounding.
        int differing = 0, worst = 0;
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                int difference = 0;
                for (int c = 0; c < 3; ++c) {
                    difference = std::max(difference, std::abs(polygons.at(x, y)[c] - fan.at(x, y)[c]));
                }
                if (difference > 2) ++differing;
                worst = std::max(worst, difference);
            }
        }
        EXPECT_LE(differing, pixels.count / 200) << "worst difference " << worst;
        EXPECT_LE(worst, 8);
    }
}

TEST_F(ReaderProgram, APositionsOnlyMeshIsDrawnByTokensAndNotByPolygons) {
    start("example_polygons");
    Scene scene;
    const Image first = captureApp(app);
    ASSERT_TRUE(onlyTheMarker(first, scene));
    load(app, "sphere_positions.obj");
    // The light key after L is handled once the load is done.
    ASSERT_TRUE(keys(app, {"d"}));
    scene.light[0] += 0.2;
    const Image after = waitForPicture(app, [&](const Image& image) { return onlyTheMarker(image, scene); });
    saveShot(after, "reader-example_polygons-sphere_positions");
    EXPECT_TRUE(onlyTheMarker(after, scene)) << "the background and the marker, nothing else";
    EXPECT_TRUE(markerIsLit(after, scene));
    EXPECT_EQ(readStandardError(app), "") << "the mesh loads, it is only not drawn";
    EXPECT_TRUE(stopApp(app));

    Scene atStart;
    Image tokens;
    ASSERT_NO_FATAL_FAILURE(
        showSample("example_tokens", "sphere_positions.obj", 0, 0, 10000, atStart, tokens));
    const MeshPixels pixels = meshPixels(tokens, atStart);
    const Box box = projectedBox(atStart, samplePositions("sphere_positions.obj"));
    expectFillsBox(pixels, box);
    // A filled disc, not an outline or scattered triangles.
    const double radius = (box.maxX - box.minX) / 2;
    EXPECT_GT(pixels.count, 0.97 * M_PI * radius * radius);
    EXPECT_FALSE(pixelIsBackgroundAt(tokens, atStart, onSample(0, 0, 1)));
}

TEST_F(ReaderProgram, TokensDrawTheHouseOfMixedCornerFormsWhole) {
    Scene scene;
    Image house;
    // Nothing on standard error: no face of the file was left out.
    ASSERT_NO_FATAL_FAILURE(showSample("example_tokens", "mixed_corners.obj", 0, 0, 20000, scene, house));
    const MeshPixels pixels = meshPixels(house, scene);
    expectFillsBox(pixels, projectedBox(scene, samplePositions("mixed_corners.obj")));
    // The front gable, a line of all four corner forms, fills its pentagon: its three fan triangles
    // (corners 1 2 3, 1 3 4 and 1 4 5) each cover their centre.
    const std::vector<Point> gable = {onSample(0.266, -0.634, 1), onSample(0, 0.034, 1),
                                      onSample(-0.534, 0.034, 1)};
    for (const Point& p : gable) EXPECT_FALSE(pixelIsBackgroundAt(house, scene, p)) << p[0] << " " << p[1];
    // Beside the gable, under the eaves, there is nothing.
    EXPECT_TRUE(pixelIsBackgroundAt(house, scene, onSample(-0.9375, 0.5, 1)));
    EXPECT_TRUE(pixelIsBackgroundAt(house, scene, onSample(0.9375, 0.5, 1)));
    EXPECT_TRUE(markerIsLit(house, scene));
}

// --- What a program says of a file it could not load ----------------------------------------------

// Waits up to seconds for the program to write at least size bytes on standard error; returns them.
std::string standardErrorOfAtLeast(const App& app, size_t size, double seconds) {
    std::string said;
    for (double waited = 0; waited < seconds; waited += 0.05) {
        said = readStandardError(app);
        if (said.size() >= size) break;
        usleep(50000);
    }
    return said;
}

// Every program that reads OBJ files, the later stages included.
std::vector<std::string> readingPrograms() {
    std::vector<std::string> programs = programNames();
    programs.erase(std::remove(programs.begin(), programs.end(), "example_shell"), programs.end());
    return programs;
}

class ReadingProgram : public ::testing::TestWithParam<std::string> {};

// A name typed at the prompt that names no file loads nothing and says why; a picture chosen by
// mistake says that it holds no OBJ.
TEST_P(ReadingProgram, SaysWhyAFileItWasGivenShowsNothing) {
    XServer server;
    ASSERT_TRUE(startXServer(server));
    App app;
    ASSERT_TRUE(startApp(server, GetParam(), AppOptions(), app)) << readStandardError(app);
    load(app, "no_such_mesh.obj");
    load(app, "base.tga");
    // The chooser hands over the names made whole against the working folder.
    const std::string folder = POLYVISTA_ASSETS_DIR;
    const std::string expected = "[ERROR] Cannot open " + folder +
                                 "/no_such_mesh.obj: No such file or directory\n"
                                 "[ERROR] " +
                                 folder +
                                 "/base.tga: no OBJ content (no vertex, face, comment or other OBJ line)\n";
    EXPECT_EQ(standardErrorOfAtLeast(app, expected.size(), 20.0), expected);
    EXPECT_TRUE(stopApp(app)) << GetParam() << " ended early";
}

// The peak resident memory of a running process, in bytes (VmHWM), or 0 when it cannot be read.
double peakResidentBytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return 1024.0 * std::atof(line.c_str() + 6);
    }
    return 0;
}

// A named pipe that no program writes and /dev/zero are refused at once, and the program answers the
// next L; a large sparse file of no OBJ line says so within a little more memory than its size.
TEST_P(ReadingProgram, RefusesWhatIsNoRegularFileAtOnceAndReadsALargeFileWithinItsSize) {
    const std::string folder = makeTemporaryFolder();
    const std::string pipe = folder + "/pipe.obj", sparse = folder + "/sparse.obj";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const double size = 256.0 * 1024 * 1024;
    writeFile(sparse, "");
    ASSERT_EQ(truncate(sparse.c_str(), off_t(size)), 0);
    XServer server;
    ASSERT_TRUE(startXServer(server));
    App app;
    ASSERT_TRUE(startApp(server, GetParam(), AppOptions(), app)) << readStandardError(app);
    std::string expected = "[ERROR] Cannot read " + pipe + ": not a regular file\n";
    load(app, pipe);
    EXPECT_EQ(standardErrorOfAtLeast(app, expected.size(), 10.0), expected);
    expected += "[ERROR] Cannot read /dev/zero: not a regular file\n";
    load(app, "/dev/zero");
    EXPECT_EQ(standardErrorOfAtLeast(app, expected.size(), 10.0), expected);
    const double before = peakResidentBytes(app.pid);
    expected += "[ERROR] " + sparse + ": no OBJ content (no vertex, face, comment or other OBJ line)\n";
    load(app, sparse);
    EXPECT_EQ(standardErrorOfAtLeast(app, expected.size(), 60.0), expected);
    const double after = peakResidentBytes(app.pid);
    ASSERT_GT(before, 0);
    EXPECT_LT(after - before, 1.25 * size + 32e6)
        << "the peak grew by " << (after - before) / size << " file sizes";
    EXPECT_TRUE(stopApp(app)) << GetParam() << " ended early";
}

INSTANTIATE_TEST_SUITE_P(EveryReadingProgram, ReadingProgram, ::testing::ValuesIn(readingPrograms()),
                         [](const ::testing::TestParamInfo<std::string>& program) { return program.param; });

}  // namespace
