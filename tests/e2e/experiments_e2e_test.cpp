// The experiments of the stage pages (docs/stages), each tried for real: the page's one-line change
// made in a copy of the file, the program or objstat built again from the build's objects with the
// copy (tests/experiments/build_variant.pl), and the effect the page promises checked in objstat's
// figures or in the window on a private X server. The change, and the figure the page gives, must
// stand on the page, so that a page and its experiments cannot drift apart. One test a page.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

const unsigned char BACKGROUND[3] = {128, 128, 128};

// One change of a page: in file, the text from becomes to.
struct Change {
    const char* file;
    const char* from;
    const char* to;
};

std::string page(const std::string& name) {
    return readFile(std::string(POLYVISTA_SOURCE_DIR) + "/docs/stages/" + name + ".md");
}

// Each text stands on the page.
void expectOnPage(const std::string& name, const std::vector<std::string>& texts) {
    const std::string text = page(name);
    ASSERT_FALSE(text.empty()) << name << ".md cannot be read";
    for (const std::string& shown : texts)
        EXPECT_NE(text.find(shown), std::string::npos) << name << ": " << shown;
}

// The page shows the change as `from` and `to`; the build of target with it goes into a fresh folder,
// whose bin/ is returned.
std::string buildWith(const std::string& name, const std::string& target, const Change& change) {
    expectOnPage(name, {std::string("`") + change.from + "`", std::string("`") + change.to + "`"});
    const std::string out = makeTemporaryFolder();
    auto quoted = [](const std::string& s) {
        std::string q = "'";
        for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    };
    const std::string command = std::string(POLYVISTA_SOURCE_DIR) + "/tests/experiments/build_variant.pl " +
                                quoted(POLYVISTA_BUILD_DIR) + " " + quoted(out) + " " + target + " " +
                                change.file + " " + quoted(change.from) + " " + quoted(change.to) + " 2>&1";
    int status = 0;
    const std::string said = runCommand(command, &status);
    EXPECT_EQ(exitStatusOf(status), 0) << said;
    return out + "/bin";
}

// What objstat of folder prints for arguments.
std::string objstat(const std::string& folder, const std::string& arguments) {
    int status = 0;
    const std::string output = runCommand(folder + "/objstat " + arguments, &status);
    EXPECT_EQ(exitStatusOf(status), 0) << arguments;
    return output;
}

std::string asset(const std::string& name) { return std::string(POLYVISTA_ASSETS_DIR) + "/" + name; }

// What a run does before its picture: samples loaded, then a zoom (units closer, a drag of 5 pixels a unit),
// then keys.
struct Steps {
    std::vector<std::string> samples;
    int zoomUnits = 0;
    std::vector<std::string> keys;
};

// Runs program from folder, takes the steps and returns the settled picture, saved as shot.
Image picture(const std::string& folder, const std::string& program, const Steps& steps,
              const std::string& shot, int minimumPixels = 10) {
    XServer server;
    Image image;
    EXPECT_TRUE(startXServer(server));
    AppOptions options;
    options.programFolder = folder;
    App app;
    EXPECT_TRUE(startApp(server, program, options, app)) << readStandardError(app);
    if (!app.window) return image;
    for (const std::string& sample : steps.samples) {
        writeInput(app, sample + "\n");
        EXPECT_TRUE(keys(app, {"l"}));
    }
    // The loaded meshes drawn, or the empty scene; then the input, whose effect must show before the
    // picture settles again.
    const Image start = waitForSettledPicture(app, BACKGROUND, minimumPixels, 20.0);
    if (steps.zoomUnits) {
        EXPECT_TRUE(pointerTo(app, 150, 300));
        EXPECT_TRUE(press(app, 1));
        EXPECT_TRUE(press(app, 3));
        EXPECT_TRUE(pointerTo(app, 150 + 5 * steps.zoomUnits, 300));
        EXPECT_TRUE(release(app, 3));
        EXPECT_TRUE(release(app, 1));
    }
    if (!steps.keys.empty()) {
        EXPECT_TRUE(keys(app, steps.keys));
    }
    if (steps.zoomUnits || !steps.keys.empty()) {
        waitForPicture(
            app, [&](const Image& now) { return !pictureDifferences(start, now).empty(); }, 10.0);
    }
    image = waitForSettledPicture(app, BACKGROUND, minimumPixels, 20.0);
    saveShot(image, "experiment-" + shot);
    EXPECT_TRUE(stopApp(app)) << program << " ended early";
    return image;
}

const std::string BIN = POLYVISTA_BIN_DIR;

int brightness(const unsigned char* p) { return (p[0] + p[1] + p[2]) / 3; }

bool isBackground(const unsigned char* p) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(int(p[k]) - int(BACKGROUND[k])) > 8) return false;
    return true;
}

// Pixels that are white (every channel at least 250).
int whitePixels(const Image& image) {
    int count = 0;
    for (size_t i = 0; i + 2 < image.rgb.size(); i += 3)
        if (image.rgb[i] >= 250 && image.rgb[i + 1] >= 250 && image.rgb[i + 2] >= 250) ++count;
    return count;
}

// The distinct colours of the pixels that are not background.
size_t distinctColours(const Image& image) {
    std::set<int> colours;
    for (size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
        if (isBackground(&image.rgb[i])) continue;
        colours.insert(image.rgb[i] << 16 | image.rgb[i + 1] << 8 | image.rgb[i + 2]);
    }
    return colours.size();
}

// The brightest pixel that is not background.
int brightest(const Image& image) {
    int most = 0;
    for (size_t i = 0; i + 2 < image.rgb.size(); i += 3)
        if (!isBackground(&image.rgb[i])) most = std::max(most, brightness(&image.rgb[i]));
    return most;
}

// The mean of each channel over the pixels that are not background.
struct MeanColour {
    double red = 0, green = 0, blue = 0;
};
MeanColour meanColour(const Image& image) {
    MeanColour mean;
    int count = 0;
    for (size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
        if (isBackground(&image.rgb[i])) continue;
        mean.red += image.rgb[i];
        mean.green += image.rgb[i + 1];
        mean.blue += image.rgb[i + 2];
        ++count;
    }
    if (count) mean = {mean.red / count, mean.green / count, mean.blue / count};
    return mean;
}

// The pairs of neighbouring pixels, neither of them background, whose brightness differs by more than
// 12: the edges inside a mesh's picture, such as those between two sides of a cube.
int innerEdges(const Image& image) {
    int count = 0;
    for (int y = 0; y + 1 < image.height; ++y) {
        for (int x = 0; x + 1 < image.width; ++x) {
            const unsigned char* p = image.at(x, y);
            if (isBackground(p)) continue;
            for (const unsigned char* q : {image.at(x + 1, y), image.at(x, y + 1)}) {
                if (!isBackground(q) && std::abs(brightness(p) - brightness(q)) > 12) ++count;
            }
        }
    }
    return count;
}

// The first block of OBJ text on the page: ```obj ... ```.
std::string objBlock(const std::string& name) {
    const std::string text = page(name);
    const size_t start = text.find("```obj\n");
    if (start == std::string::npos) return "";
    const size_t end = text.find("```", start + 7);
    return text.substr(start + 7, end - start - 7);
}

// The lines of objstat's output that name a figure, each to stand on the page in backticks and in the
// output of the changed objstat.
void expectFigures(const std::string& name, const std::string& output,
                   const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        EXPECT_NE(output.find(line + "\n"), std::string::npos) << line << " is not in\n" << output;
        expectOnPage(name, {"`" + line + "`"});
    }
}

TEST(StagePageExperiments, ExampleShell) {
    // The light keys move the light, and the marker with it, ten times as far.
    const Change step = {"shell/viewer.cpp", "LIGHT_STEP = 0.2f", "LIGHT_STEP = 2.0f"};
    const std::string stepped = buildWith("example_shell", "example_shell", step);
    const Steps fivePresses = {{}, 0, {"d", "d", "d", "d", "d"}};
    const Image start = picture(BIN, "example_shell", {}, "shell");
    const Blob marker = findBlob(start, BACKGROUND);
    const Blob moved = findBlob(picture(BIN, "example_shell", fivePresses, "shell-d"), BACKGROUND);
    const Blob far = findBlob(picture(stepped, "example_shell", fivePresses, "shell-step"), BACKGROUND);
    const double near = moved.centreX - marker.centreX, farther = far.centreX - marker.centreX;
    EXPECT_GT(near, 5.0);
    EXPECT_GT(farther, 8 * near);
    EXPECT_LT(farther, 12 * near);

    // Without the light's ambient part the marker, which the light reaches only from inside, is lit by
    // the scene's ambient light alone: 0.2 × 0.4 of 255.
    const Change ambient = {"shell/viewer.cpp", "lightAmbient[] = {0.4f, 0.4f, 0.4f, 0.0f}",
                            "lightAmbient[] = {0.0f, 0.0f, 0.0f, 0.0f}"};
    const Image dark =
        picture(buildWith("example_shell", "example_shell", ambient), "example_shell", {}, "shell-ambient");
    const Blob darkMarker = findBlob(dark, BACKGROUND);
    EXPECT_NEAR(brightness(start.at(int(marker.centreX), int(marker.centreY))), 61, 3);
    EXPECT_NEAR(brightness(dark.at(int(darkMarker.centreX), int(darkMarker.centreY))), 20, 3);
}

TEST(StagePageExperiments, ExamplePoints) {
    const Change size = {"readers/immediate_draw.cpp", "glBegin(GL_POINTS);",
                         "glPointSize(3.0f); glBegin(GL_POINTS);"};
    const Change lit = {"readers/points_mesh.cpp", "glDisable(GL_LIGHTING);", "glEnable(GL_LIGHTING);"};
    const Steps torus = {{"torus.obj"}, 0, {}};
    // The torus's cloud, not the light marker alone before the load.
    const int before = whitePixels(picture(BIN, "example_points", torus, "points", 300));
    const int larger = whitePixels(picture(buildWith("example_points", "example_points", size),
                                           "example_points", torus, "points-size", 300));
    const int lighted = whitePixels(picture(buildWith("example_points", "example_points", lit),
                                            "example_points", torus, "points-lit", 300));
    EXPECT_GT(before, 300);
    EXPECT_GT(larger, 5 * before);
    EXPECT_EQ(lighted, 0) << "lit points are grey";
}

TEST(StagePageExperiments, ExampleTriangles) {
    const Change flat = {"shell/viewer.cpp", "glShadeModel(GL_SMOOTH);", "glShadeModel(GL_FLAT);"};
    const Change inside = {"shell/viewer.cpp", "glEnable(GL_CULL_FACE);",
                           "glEnable(GL_CULL_FACE); glFrontFace(GL_CW);"};
    const Steps cube = {{"cube.obj"}, 0, {}};
    const Image smooth = picture(BIN, "example_triangles", cube, "triangles", 3000);
    const Image faceted = picture(buildWith("example_triangles", "example_triangles", flat),
                                  "example_triangles", cube, "triangles-flat", 3000);
    const Image turned = picture(buildWith("example_triangles", "example_triangles", inside),
                                 "example_triangles", cube, "triangles-cw", 3000);
    EXPECT_GT(distinctColours(smooth), 50u);
    EXPECT_LE(distinctColours(faceted), 7u) << "six triangles in sight and the marker";
    EXPECT_GT(brightest(smooth), 150);
    EXPECT_LT(brightest(turned), 70) << "the far sides, seen from inside, take the ambient light only";
}

TEST(StagePageExperiments, ExamplePolygons) {
    const Change noCulling = {"shell/viewer.cpp", "glEnable(GL_CULL_FACE);", "glDisable(GL_CULL_FACE);"};
    const Steps torus = {{"torus.obj"}, 0, {}};
    const Image culled = picture(BIN, "example_polygons", torus, "polygons", 3000);
    const Image drawn = picture(buildWith("example_polygons", "example_polygons", noCulling),
                                "example_polygons", torus, "polygons-no-culling", 3000);
    EXPECT_EQ(pictureDifferences(culled, drawn), "");

    const Change form = {"readers/polygons_reader.cpp", "if (texcoordCount && normalCount) return FORM_FULL;",
                         "if (texcoordCount && normalCount) return FORM_NORMAL;"};
    const std::string output =
        objstat(buildWith("example_polygons", "objstat", form), "--stage polygons " + asset("torus.obj"));
    expectFigures("example_polygons", output, {"faces: 0", "skipped faces: 512"});
}

TEST(StagePageExperiments, ExampleFan) {
    const std::string folder = makeTemporaryFolder();
    const std::string dart = objBlock("example_fan");
    ASSERT_FALSE(dart.empty()) << "the page shows no OBJ text";
    writeFile(folder + "/dart.obj", dart);
    expectFigures("example_fan", objstat(BIN, "--stage fan --dump " + folder + "/dart.obj"),
                  {"t 0//0 1//0 2//0", "t 0//0 2//0 3//0"});
    const std::string face = "f 1//1 2//1 3//1 4//1", fromTheNotch = "f 2//1 3//1 4//1 1//1";
    expectOnPage("example_fan", {"`" + face + "`", "`" + fromTheNotch + "`"});
    std::string turned = dart;
    ASSERT_NE(turned.find(face), std::string::npos);
    turned.replace(turned.find(face), face.size(), fromTheNotch);
    writeFile(folder + "/dart.obj", turned);
    expectFigures("example_fan", objstat(BIN, "--stage fan --dump " + folder + "/dart.obj"),
                  {"t 1//0 2//0 3//0", "t 1//0 3//0 0//0"});

    const Change five = {"readers/fan_reader.cpp", "cornerCount < 3", "cornerCount < 5"};
    const std::string fewer = buildWith("example_fan", "objstat", five);
    expectFigures("example_fan", objstat(fewer, "--stage fan " + asset("torus.obj")),
                  {"triangles: 0", "skipped faces: 512"});
    expectFigures("example_fan", objstat(fewer, "--stage fan " + asset("dodecahedron.obj")),
                  {"triangles: 36"});
}

TEST(StagePageExperiments, ExampleTokens) {
    const Change positionsOnly = {"readers/immediate_draw.cpp",
                                  "if (hasNormals && hasTexcoords) return VARIANT_FULL;",
                                  "if (hasNormals && hasTexcoords) return VARIANT_POSITIONS;"};
    const Steps cube = {{"cube.obj"}, 0, {}};
    const Image lit = picture(BIN, "example_tokens", cube, "tokens", 3000);
    const Image bare = picture(buildWith("example_tokens", "example_tokens", positionsOnly), "example_tokens",
                               cube, "tokens-positions", 3000);
    EXPECT_GT(innerEdges(lit), 100) << "the cube's edges show";
    EXPECT_LT(innerEdges(bare), 20) << "every corner lit with one normal: the edges are gone";

    const Change up = {"readers/immediate_draw.cpp", "glBegin(GL_TRIANGLES);",
                       "glNormal3f(0.0f, 0.0f, -1.0f); glBegin(GL_TRIANGLES);"};
    const Steps sphere = {{"sphere_positions.obj"}, 0, {}};
    const Image facing = picture(BIN, "example_tokens", sphere, "tokens-sphere", 3000);
    const Image away = picture(buildWith("example_tokens", "example_tokens", up), "example_tokens", sphere,
                               "tokens-sphere-away", 3000);
    EXPECT_GT(brightest(facing), 150);
    EXPECT_LE(brightest(away), 62) << "turned away from the light, the disc takes the ambient light only";
}

TEST(StagePageExperiments, ExampleModes) {
    const Change texcoords = {"render/weld_scan.cpp", "(!t || closeEnough(", "(true || closeEnough("};
    const Change tolerance = {"core/weld_contract.h", "WELD_TOLERANCE = 0.0001f", "WELD_TOLERANCE = 2.0f"};
    expectFigures("example_modes",
                  objstat(buildWith("example_modes", "objstat", texcoords),
                          "--stage modes --weld scan " + asset("torus.obj")),
                  {"welded vertices: 512"});
    // The grid weld lays out its cells for the tolerance, so it still gives the scan's counts.
    const std::string wide = buildWith("example_modes", "objstat", tolerance);
    for (const char* weld : {"", "--weld scan "}) {
        expectFigures("example_modes",
                      objstat(wide, std::string("--stage modes ") + weld + asset("cube.obj")),
                      {"welded vertices: 8"});
        expectFigures("example_modes",
                      objstat(wide, std::string("--stage modes ") + weld + asset("torus.obj")),
                      {"welded vertices: 142"});
    }
}

TEST(StagePageExperiments, ExampleVbo) {
    const Change hint = {"render/buffer_objects.cpp", "nullptr, GL_STATIC_DRAW_ARB",
                         "nullptr, GL_STREAM_DRAW_ARB"};
    const Steps torus = {{"torus.obj"}, 0, {}};
    const Image staticDraw = picture(BIN, "example_vbo", torus, "vbo", 3000);
    const Image streamDraw =
        picture(buildWith("example_vbo", "example_vbo", hint), "example_vbo", torus, "vbo-stream", 3000);
    EXPECT_EQ(pictureDifferences(staticDraw, streamDraw), "");

    const Change named = {"render/gl_entry_points.cpp", "\"GL_ARB_vertex_buffer_object\"",
                          "\"GL_ARB_vertex_buffer_objects\""};
    XServer server;
    ASSERT_TRUE(startXServer(server));
    AppOptions options;
    options.programFolder = buildWith("example_vbo", "example_vbo", named);
    // It ends through exit with its GL context current, where the leak check cannot tell Mesa's
    // allocations (see the render tests).
    options.environment = {"LSAN_OPTIONS=detect_leaks=0"};
    App app;
    ASSERT_TRUE(startApp(server, "example_vbo", options, app)) << readStandardError(app);
    writeInput(app, "torus.obj\n");
    ASSERT_TRUE(keys(app, {"l"}));
    int status = 0;
    ASSERT_TRUE(waitForExit(app, 20.0, status)) << "it still runs after the load";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(readStandardError(app).rfind(
                  "[ERROR] This hardware does not seem to support Vertex Buffer Objects.", 0),
              0u)
        << readStandardError(app);
}

TEST(StagePageExperiments, ExampleTangents) {
    const Change offset = {"bump/tangents_mesh.cpp", "glPolygonOffset(2.0f, 2.0f);",
                           "glPolygonOffset(0.0f, 0.0f);"};
    const Steps tower = {{"brick_tower.obj"}, 40, {}};
    const PrimaryPixels with = countPrimaryPixels(picture(BIN, "example_tangents", tower, "tangents", 3000));
    const PrimaryPixels without =
        countPrimaryPixels(picture(buildWith("example_tangents", "example_tangents", offset),
                                   "example_tangents", tower, "tangents-no-offset", 3000));
    EXPECT_GT(with.blue, 500);
    EXPECT_LT(without.blue, with.blue * 7 / 10) << "binormals lie in the surface and lose the depth test";

    const Change unnormalised = {"bump/tangent_frames.cpp",
                                 "usableLength(length) ? scale(n, 1.0 / length) : Vec3{0, 0, 1}",
                                 "usableLength(length) ? n : Vec3{0, 0, 1}"};
    expectFigures("example_tangents",
                  objstat(buildWith("example_tangents", "objstat", unnormalised),
                          "--stage tangents " + asset("torus.obj")),
                  {"frames finite and of unit length: no"});
}

TEST(StagePageExperiments, ExampleBumpmap) {
    const Steps wedge = {{"brick_wedge.obj"}, 20, {}};
    const Steps wedgeMoved = {{"brick_wedge.obj"}, 20, {"d", "d", "d", "d", "d", "d", "d", "d", "d", "d"}};
    const Image dot3 = picture(BIN, "example_bumpmap", wedge, "bumpmap", 3000);
    const Image dot3Moved = picture(BIN, "example_bumpmap", wedgeMoved, "bumpmap-moved", 3000);

    const Change modulate = {"bump/bump_pass.cpp", "GL_DOT3_RGB_EXT, GL_TEXTURE, GL_PRIMARY_COLOR_ARB",
                             "GL_MODULATE, GL_TEXTURE, GL_PRIMARY_COLOR_ARB"};
    const Image tinted = picture(buildWith("example_bumpmap", "example_bumpmap", modulate), "example_bumpmap",
                                 wedge, "bumpmap-modulate", 3000);
    const MeanColour bricks = meanColour(dot3), product = meanColour(tinted);
    EXPECT_GT(bricks.red, bricks.blue + 20) << "red bricks";
    EXPECT_GT(product.blue, product.red) << "the normal map's blue times the light colours";
    EXPECT_LT(product.red + product.green + product.blue, bricks.red + bricks.green + bricks.blue);

    // With unit 1 replacing the colour by the base texture, the light no longer reaches the bricks:
    // moving it moves only the marker.
    const Change baseOnly = {"bump/bump_pass.cpp", "GL_MODULATE, GL_PREVIOUS_ARB, GL_TEXTURE",
                             "GL_REPLACE, GL_TEXTURE, GL_TEXTURE"};
    const std::string folder = buildWith("example_bumpmap", "example_bumpmap", baseOnly);
    const Image still = picture(folder, "example_bumpmap", wedge, "bumpmap-base", 3000);
    const Image stillMoved = picture(folder, "example_bumpmap", wedgeMoved, "bumpmap-base-moved", 3000);
    EXPECT_NE(pictureDifferences(dot3, still), "") << "the change shows";
    EXPECT_EQ(pictureDifferences(still, stillMoved, 300), "") << "only the marker moves";
    EXPECT_NE(pictureDifferences(dot3, dot3Moved, 10000), "") << "the bricks follow the light";
}

}  // namespace
