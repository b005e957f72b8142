// Ear clipping of faces that are not convex, and the face-token reader that uses it: what a cut face's
// triangles cover, point by point, against the face itself; which faces keep their fan; and that every
// convex face, the samples' and random ones, reads exactly as the fan stage reads it.
#include "core/ear_clip.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "readers/obj_readers.h"
#include "support/random_numbers.h"
#include "support/test_files.h"

namespace {

struct Point {
    double x, y;
};

const double PI = 3.14159265358979323846;

// Twice the signed area of a, b, c.
double turn(Point a, Point b, Point c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// Whether p lies inside the outline (even-odd rule).
bool insideOutline(const std::vector<Point>& outline, Point p) {
    bool inside = false;
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const Point a = outline[i], b = outline[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}

bool insideTriangle(Point a, Point b, Point c, Point p) {
    return turn(a, b, p) > 0 && turn(b, c, p) > 0 && turn(c, a, p) > 0;
}

typedef std::array<Point, 3> Corners;

// Checks that the triangles wind counter-clockwise (or are flat) and cover the outlines exactly: each
// point of a fine grid over them lies in one triangle when it lies in an outline, in none when not.
void expectCoverExactly(const std::vector<std::vector<Point>>& outlines,
                        const std::vector<Corners>& triangles) {
    for (size_t t = 0; t < triangles.size(); ++t)
        EXPECT_GE(turn(triangles[t][0], triangles[t][1], triangles[t][2]), 0) << t;
    Point low = outlines[0][0], high = outlines[0][0];
    for (const auto& outline : outlines) {
        for (const Point& p : outline) {
            low = {std::fmin(low.x, p.x), std::fmin(low.y, p.y)};
            high = {std::fmax(high.x, p.x), std::fmax(high.y, p.y)};
        }
    }
    const int steps = 97;  // offsets that fall on no edge of the shapes below
    int wrong = 0;
    for (int i = 0; i < steps; ++i) {
        for (int j = 0; j < steps; ++j) {
            const Point p = {low.x + (high.x - low.x) * (i + 0.5137) / steps,
                             low.y + (high.y - low.y) * (j + 0.4729) / steps};
            int covering = 0, inside = 0;
            for (const Corners& t : triangles) covering += insideTriangle(t[0], t[1], t[2], p);
            for (const auto& outline : outlines) inside += insideOutline(outline, p);
            wrong += covering != inside;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The same for one outline and triangles given as corner numbers into it, k - 2 of them.
void expectCoversExactly(const std::vector<Point>& outline, const std::vector<uint32_t>& triangles) {
    ASSERT_EQ(triangles.size(), 3 * (outline.size() - 2));
    std::vector<Corners> corners;
    for (size_t t = 0; t < triangles.size(); t += 3) {
        for (int c = 0; c < 3; ++c) ASSERT_LT(triangles[t + c], outline.size());
        corners.push_back({outline[triangles[t]], outline[triangles[t + 1]], outline[triangles[t + 2]]});
    }
    expectCoverExactly({outline}, corners);
}

// The outline laid into 3D: turned by the angles a and b and moved far off, as a face of a mesh.
std::vector<float> inSpace(const std::vector<Point>& outline, double a, double b) {
    std::vector<float> points;
    for (const Point& p : outline) {
        const double x = p.x * std::cos(a) - p.y * std::sin(a), y = p.x * std::sin(a) + p.y * std::cos(a);
        points.push_back(float(x * std::cos(b) + 1000.0));
        points.push_back(float(y - 250.0));
        points.push_back(float(x * std::sin(b) + 40.0));
    }
    return points;
}

// earClipFace on the outline in space; the triangles it wrote, or none.
std::vector<uint32_t> clip(const std::vector<Point>& outline, double a = 0.7, double b = 0.4) {
    const std::vector<float> points = inSpace(outline, a, b);
    std::vector<uint32_t> triangles(3 * outline.size());
    static EarClipScratch scratch;
    const uint32_t count = earClipFace(points.data(), uint32_t(outline.size()), triangles.data(), &scratch);
    triangles.resize(3 * size_t(count));
    return triangles;
}

// A star of points tips around (0, 0), starting at a tip.
std::vector<Point> star(int points, double outer, double inner) {
    std::vector<Point> outline;
    for (int i = 0; i < 2 * points; ++i) {
        const double angle = PI / 2 + PI * i / points, r = i % 2 ? inner : outer;
        outline.push_back({r * std::cos(angle), r * std::sin(angle)});
    }
    return outline;
}

// The L of the concave sample, starting at the end of an arm, where the fan folds over.
const std::vector<Point> L_FROM_AN_ARM = {{2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}};

TEST(EarClip, CutsFacesThatAreNotConvexIntoTrianglesCoveringExactlyTheFace) {
    // A comb: teeth up from a bar, starting at a tooth's tip.
    std::vector<Point> comb = {{0, 0}, {9, 0}};
    for (int tooth = 4; tooth >= 0; --tooth)
        for (Point p :
             {Point{2.0 * tooth + 1, 3}, {2.0 * tooth + 0.5, 3}, {2.0 * tooth + 0.5, 1}, {2.0 * tooth, 1}})
            comb.push_back(p);
    comb.pop_back();
    comb.push_back({0, 3});
    // A spiral arm of 40 corners.
    std::vector<Point> spiral;
    for (int i = 0; i < 20; ++i)
        spiral.push_back({(3 + 0.2 * i) * std::cos(0.3 * i), (3 + 0.2 * i) * std::sin(0.3 * i)});
    for (int i = 19; i >= 0; --i)
        spiral.push_back({(2 + 0.2 * i) * std::cos(0.3 * i), (2 + 0.2 * i) * std::sin(0.3 * i)});
    const struct {
        const char* name;
        std::vector<Point> outline;
    } cases[] = {
        {"an L from the end of an arm", L_FROM_AN_ARM},
        {"a dart from a wing tip", {{-1, -1}, {0, 0}, {1, -1}, {0, 2}}},
        {"a five-pointed star from a tip", star(5, 1.0, 0.4)},
        {"a comb", comb},
        {"a spiral arm", spiral},
        {"a star of the most corners", star(int(EAR_CLIP_MAX_CORNERS / 2), 1.0, 0.8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (double b : {0.4, 1.2, -2.5}) expectCoversExactly(c.outline, clip(c.outline, 0.7, b));
    }
}

TEST(EarClip, LeavesTheFanWhereItCoversTheFaceAndWhereNoCutIsRight) {
    const std::vector<Point> tooMany = star(int(EAR_CLIP_MAX_CORNERS / 2) + 1, 1.0, 0.8);
    std::vector<Point> fromInside = star(5, 1.0, 0.4);
    fromInside.push_back(fromInside.front());
    fromInside.erase(fromInside.begin());
    const struct {
        const char* name;
        std::vector<Point> outline;
    } cases[] = {
        {"a square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"a triangle", {{0, 0}, {1, 0}, {0, 1}}},
        {"an L seen whole from its first corner", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
        {"a star from an inner corner", fromInside},
        {"a bow tie, crossing itself", {{0, 0}, {2, 2}, {2, 0}, {0, 2}, {-1, 1}}},
        {"a pentagram, crossing itself",
         {{0, 1}, {-0.588, -0.809}, {0.951, 0.309}, {-0.951, 0.309}, {0.588, -0.809}}},
        {"two squares touching at a corner", {{2, 0}, {2, 1}, {1, 1}, {0, 2}, {0, 1}, {1, 1}, {1, 0}}},
        {"an edge of no length", {{2, 0}, {2, 1}, {1, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}}},
        {"an edge doubling back", {{2, 0}, {2, 1}, {1, 1}, {1.5, 1}, {1, 2}, {0, 2}, {0, 0}}},
        {"all corners in one line", {{0, 0}, {1, 0}, {3, 0}, {2, 0}}},
        {"more corners than are clipped", tooMany},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Unturned, where corners in one line stay in one line to the bit, and turned.
        EXPECT_TRUE(clip(c.outline, 0, 0).empty());
        if (c.outline.size() > 3 && c.outline.size() < 7) {
            EXPECT_TRUE(clip(c.outline).empty());
        }
    }
    // A corner that is no number.
    std::vector<float> points = inSpace(L_FROM_AN_ARM, 0.7, 0.4);
    points[4] = NAN;
    uint32_t triangles[12];
    EarClipScratch scratch;
    EXPECT_EQ(earClipFace(points.data(), 6, triangles, &scratch), 0u);
}

// --- In the face-token reader ----------------------------------------------------------------------

struct Read {
    TriangleMesh mesh;
    ObjReadReport report;
    bool ok;
    Read(const std::string& text, TriangleMeshPass pass) {
        ok = readObjMemory(text.data(), text.size(), pass, &mesh, &report);
    }
    ~Read() { freeTriangleMesh(&mesh); }
};

bool sameTriangles(const TriangleMesh& a, const TriangleMesh& b) {
    if (a.triangleCount != b.triangleCount) return false;
    for (uint32_t t = 0; t < a.triangleCount; ++t) {
        const Triangle &x = a.triangles[t], &y = b.triangles[t];
        for (int c = 0; c < 3; ++c) {
            if (x.positionIndex[c] != y.positionIndex[c] || x.normalIndex[c] != y.normalIndex[c] ||
                x.texcoordIndex[c] != y.texcoordIndex[c])
                return false;
        }
    }
    return true;
}

TEST(TokensReader, ReadsEveryConvexSampleAndRandomConvexFaceExactlyAsTheFanReaderDoes) {
    for (const char* sample : {"cube", "torus", "dodecahedron", "brick_tower", "brick_wedge"}) {
        const std::string text = readFile(std::string(POLYVISTA_ASSETS_DIR) + "/" + sample + ".obj");
        ASSERT_FALSE(text.empty()) << sample;
        Read fan(text, readFanPass), tokens(text, readTokensPass);
        EXPECT_TRUE(sameTriangles(fan.mesh, tokens.mesh)) << sample;
    }
    // Convex faces of 4 to 64 corners on ellipses, turned into space, two to a file after a triangle.
    for (int round = 0; round < 200; ++round) {
        std::string text;
        std::string faces = "f 1 2 3\n";
        int written = 0;
        for (int face = 0; face < 2; ++face) {
            const int corners = 4 + int(random() % 61);
            std::vector<double> angles;
            for (int i = 0; i < corners; ++i)
                angles.push_back((i + 0.8 * (random() % 1000) / 1000.0) * 2 * PI / corners);
            std::vector<Point> outline;
            const double wide = 1 + random() % 100, high = 1 + random() % 100;
            for (double a : angles) outline.push_back({wide * std::cos(a), high * std::sin(a)});
            const std::vector<float> points =
                inSpace(outline, random() % 628 / 100.0, random() % 628 / 100.0);
            faces += "f";
            for (int i = 0; i < corners; ++i) {
                text += "v " + std::to_string(points[3 * i]) + " " + std::to_string(points[3 * i + 1]) + " " +
                        std::to_string(points[3 * i + 2]) + "\n";
                faces += " " + std::to_string(++written);
            }
            faces += "\n";
        }
        Read fan(text + faces, readFanPass), tokens(text + faces, readTokensPass);
        ASSERT_TRUE(sameTriangles(fan.mesh, tokens.mesh)) << text + faces;
    }
}

// The corners of the concave sample's faces in the plane z = -26 it lies in, and its triangles read.
TEST(TokensReader, CutsTheConcaveSampleIntoTrianglesCoveringExactlyItsFaces) {
    const std::string text = readFile(std::string(POLYVISTA_ASSETS_DIR) + "/concave.obj");
    Read tokens(text, readTokensPass), fan(text, readFanPass);
    ASSERT_TRUE(tokens.ok);
    ASSERT_EQ(tokens.mesh.positionCount, 16u);
    ASSERT_EQ(tokens.mesh.triangleCount, 12u);
    EXPECT_FALSE(sameTriangles(fan.mesh, tokens.mesh));
    std::vector<Point> all;
    for (uint32_t i = 0; i < 16; ++i)
        all.push_back({tokens.mesh.positions[3 * i], tokens.mesh.positions[3 * i + 1]});
    // Face slots first (the L's, the star's), then the L's other three and the star's other seven.
    const uint32_t firstCorner[2] = {0, 6}, corners[2] = {6, 10};
    for (int face = 0; face < 2; ++face) {
        std::vector<Point> outline(all.begin() + firstCorner[face],
                                   all.begin() + firstCorner[face] + corners[face]);
        std::vector<uint32_t> triangles;
        std::vector<uint32_t> slots = {uint32_t(face)};
        for (uint32_t t = 0; t < corners[face] - 3; ++t) slots.push_back(2 + (face ? 3 : 0) + t);
        for (uint32_t slot : slots)
            for (int c = 0; c < 3; ++c)
                triangles.push_back(uint32_t(tokens.mesh.triangles[slot].positionIndex[c]) -
                                    firstCorner[face]);
        SCOPED_TRACE(face ? "the star" : "the L");
        expectCoversExactly(outline, triangles);
    }
}

// The later stages weld the triangles read: their welded triangles (objstat --dump: "v" lines of the
// welded vertices, then "i a b c" per triangle) cover the two faces exactly too.
TEST(WeldingStages, DrawTheConcaveSampleCoveringExactlyItsFaces) {
    const std::string path = std::string(POLYVISTA_ASSETS_DIR) + "/concave.obj";
    const std::string text = readFile(path);
    Read tokens(text, readTokensPass);
    ASSERT_EQ(tokens.mesh.positionCount, 16u);
    std::vector<Point> l, star;
    for (uint32_t i = 0; i < 16; ++i)
        (i < 6 ? l : star).push_back({tokens.mesh.positions[3 * i], tokens.mesh.positions[3 * i + 1]});
    for (const char* stage : {"modes", "vbo", "tangents", "bumpmap"}) {
        SCOPED_TRACE(stage);
        int status = 0;
        std::istringstream dump(
            runCommand(std::string(POLYVISTA_OBJSTAT) + " --stage " + stage + " --dump " + path, &status));
        ASSERT_EQ(exitStatusOf(status), 0);
        std::vector<Point> vertices;
        std::vector<Corners> triangles;
        std::string keyword;
        for (std::string line; std::getline(dump, line);) {
            std::istringstream words(line);
            words >> keyword;
            if (keyword == "v") {
                Point p;
                words >> p.x >> p.y;
                vertices.push_back(p);
            } else if (keyword == "i") {
                size_t a, b, c;
                words >> a >> b >> c;
                ASSERT_TRUE(a < vertices.size() && b < vertices.size() && c < vertices.size());
                triangles.push_back({vertices[a], vertices[b], vertices[c]});
            }
        }
        EXPECT_EQ(triangles.size(), 12u);
        expectCoverExactly({l, star}, triangles);
    }
}

}  // namespace
