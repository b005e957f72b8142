// Writes the sample OBJ files of assets/: a cube, a torus, a dodecahedron, a sphere of positions only, a
// small house whose faces mix every corner form, a brick tower and a brick wedge for the bump map, and
// two flat faces that are not convex.
// Run as: make_samples OUTPUT_FOLDER
//
// Each mesh is placed where the viewer's starting light falls on the faces it turns to the camera (see
// main). Every mesh is checked as it is written: faces wound counter-clockwise seen from outside (the
// viewer culls back faces), closed (each edge used once in each direction), polygons planar and convex
// (the fan stage splits them from their first corner), normals of unit length on the outer side, texture
// coordinates running the same way round as the corners (no mirrored tangent frames), the box around the
// mesh centred at its place. The output depends on nothing but this file, so every run writes the same
// bytes. The flat faces that are not convex are checked only for their winding and planarity.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const double PI = 3.14159265358979323846;

struct Vec2 {
    double u, v;
};

struct Vec3 {
    double x, y, z;
};

Vec3 add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 scale(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(Vec3 a) { return std::sqrt(dot(a, a)); }
Vec3 normalize(Vec3 a) { return scale(a, 1.0 / length(a)); }

// A face corner: 1-based indices into the lists of the mesh, 0 where the corner has no such element.
struct Corner {
    int position, texcoord, normal;
};

struct Face {
    std::vector<Corner> corners;
};

struct Mesh {
    std::vector<Vec3> positions;
    std::vector<Vec2> texcoords;
    std::vector<Vec3> normals;
    std::vector<Face> faces;
};

// Where a sample stands in the viewer's scene: the mesh, built about 2 units across around the
// origin, made size times larger, turned about the y axis and then about the x axis (in degrees, as a
// left drag turns the scene), with the centre of its box moved to centre.
struct Placement {
    double size;
    double turnY, turnX;
    Vec3 centre;
};

// How one face line is written. forms holds a letter per corner: 'p' "7", 't' "7/8", 'n' "7//9",
// 'a' "7/8/9"; an upper-case letter writes the same form with relative (negative) indices. With
// breakAfter > 0 the line ends in a backslash after that many corners and the face goes on below.
struct FaceLayout {
    std::string before;  // lines written just before the face (comments, g, usemtl, s)
    std::string forms;
    int breakAfter;
};

// A run of the file: its lines before, its v, vt and vn lines up to the given counts, then its faces up to
// faceEnd. Relative indices count back from the lines written so far, so a later part can use them for
// its own vertices.
struct Part {
    std::string before;
    int positionEnd, texcoordEnd, normalEnd, faceEnd;
};

struct Layout {
    std::string title;  // the comment of the first line
    std::vector<Part> parts;
    std::vector<FaceLayout> faces;
};

// A number with 6 decimals; values that would print as "-0.000000" print as "0.000000".
std::string number(double value) {
    if (std::fabs(value) < 5e-7) value = 0.0;
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

// Twice the area vector of a polygon (Newell's method): it points to the side the corners wind
// counter-clockwise around.
Vec3 areaVector(const Mesh& mesh, const Face& face) {
    Vec3 sum = {0.0, 0.0, 0.0};
    const size_t count = face.corners.size();
    for (size_t i = 0; i < count; ++i) {
        const Vec3 a = mesh.positions[face.corners[i].position - 1];
        const Vec3 b = mesh.positions[face.corners[(i + 1) % count].position - 1];
        sum = add(sum, cross(a, b));
    }
    return sum;
}

Vec3 faceNormal(const Mesh& mesh, const Face& face) { return normalize(areaVector(mesh, face)); }

// The box around a mesh's positions, its lowest and highest corner.
struct Box {
    Vec3 low, high;
};

Box boxOf(const std::vector<Vec3>& positions) {
    Box box = {positions[0], positions[0]};
    for (const Vec3& p : positions) {
        box.low = {std::fmin(box.low.x, p.x), std::fmin(box.low.y, p.y), std::fmin(box.low.z, p.z)};
        box.high = {std::fmax(box.high.x, p.x), std::fmax(box.high.y, p.y), std::fmax(box.high.z, p.z)};
    }
    return box;
}

// ---------------------------------------------------------------------------------------------------
// Checks

bool indicesInRange(const Mesh& mesh, const Face& face) {
    for (const Corner& c : face.corners) {
        if (c.position < 1 || c.position > static_cast<int>(mesh.positions.size())) return false;
        if (c.texcoord < 0 || c.texcoord > static_cast<int>(mesh.texcoords.size())) return false;
        if (c.normal < 0 || c.normal > static_cast<int>(mesh.normals.size())) return false;
    }
    return true;
}

// Whether every triangle of the fan from a face's first corner runs counter-clockwise in the texture as
// its corners do on the mesh, so that the directions of s and t and the outer normal make a right-handed
// frame on it and the tangent frames of neighbouring faces agree. Faces without texture coordinates pass.
bool textureRunsCounterClockwise(const Mesh& mesh, const Face& face) {
    for (const Corner& c : face.corners) {
        if (c.texcoord == 0) return true;
    }
    const Vec2 first = mesh.texcoords[face.corners[0].texcoord - 1];
    for (size_t i = 1; i + 1 < face.corners.size(); ++i) {
        const Vec2 a = mesh.texcoords[face.corners[i].texcoord - 1];
        const Vec2 b = mesh.texcoords[face.corners[i + 1].texcoord - 1];
        const double area = (a.u - first.u) * (b.v - first.v) - (b.u - first.u) * (a.v - first.v);
        if (area <= 1e-12) return false;
    }
    return true;
}

// Checks a mesh before it is written; prints every fault it finds and returns whether there was none.
bool checkMesh(const char* name, const Mesh& mesh, Vec3 expectedCentre) {
    int faults = 0;
    std::set<std::pair<int, int>> edges;
    double volume = 0.0;
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
        const Face& face = mesh.faces[f];
        const size_t count = face.corners.size();
        if (count < 3 || !indicesInRange(mesh, face)) {
            std::fprintf(stderr, "%s: face %zu has fewer than 3 corners or an index out of range\n", name,
                         f + 1);
            ++faults;
            continue;
        }
        const Vec3 area = areaVector(mesh, face);
        if (length(area) < 1e-9) {
            std::fprintf(stderr, "%s: face %zu has no area\n", name, f + 1);
            ++faults;
            continue;
        }
        const Vec3 normal = normalize(area);
        const Vec3 first = mesh.positions[face.corners[0].position - 1];
        for (size_t i = 0; i < count; ++i) {
            const Corner& c = face.corners[i];
            const int next = face.corners[(i + 1) % count].position;
            if (!edges.insert({c.position, next}).second) {
                std::fprintf(stderr, "%s: edge %d-%d runs the same way in two faces\n", name, c.position,
                             next);
                ++faults;
            }
            const Vec3 p = mesh.positions[c.position - 1];
            const Vec3 q = mesh.positions[next - 1];
            const Vec3 r = mesh.positions[face.corners[(i + 2) % count].position - 1];
            if (std::fabs(dot(sub(p, first), normal)) > 1e-6) {
                std::fprintf(stderr, "%s: face %zu is not planar\n", name, f + 1);
                ++faults;
            }
            if (dot(cross(sub(q, p), sub(r, q)), normal) <= 1e-9) {
                std::fprintf(stderr, "%s: face %zu is not convex at corner %zu\n", name, f + 1, i + 2);
                ++faults;
            }
            if (c.normal != 0) {
                const Vec3 n = mesh.normals[c.normal - 1];
                if (std::fabs(length(n) - 1.0) > 1e-9 || dot(n, normal) <= 0.0) {
                    std::fprintf(stderr,
                                 "%s: face %zu has a normal that is not a unit vector on its outer side\n",
                                 name, f + 1);
                    ++faults;
                }
            }
            if (i >= 1 && i + 1 < count) volume += dot(first, cross(p, q)) / 6.0;
        }
        if (!textureRunsCounterClockwise(mesh, face)) {
            std::fprintf(stderr, "%s: the texture coordinates of face %zu run clockwise or cover no area\n",
                         name, f + 1);
            ++faults;
        }
    }
    for (const std::pair<int, int>& edge : edges) {
        if (edges.count({edge.second, edge.first}) == 0) {
            std::fprintf(stderr, "%s: edge %d-%d has no face on its other side\n", name, edge.first,
                         edge.second);
            ++faults;
        }
    }
    if (volume <= 0.0) {
        std::fprintf(stderr, "%s: the faces wind clockwise seen from outside (volume %f)\n", name, volume);
        ++faults;
    }
    const Box box = boxOf(mesh.positions);
    const Vec3 low = box.low;
    const Vec3 high = box.high;
    const Vec3 centre = scale(add(low, high), 0.5);
    if (length(sub(centre, expectedCentre)) > 1e-9) {
        std::fprintf(stderr, "%s: not centred at its place\n", name);
        ++faults;
    }
    std::printf(
        "%s: %zu v, %zu vt, %zu vn, %zu f; size %.3f x %.3f x %.3f, centre %.3f %.3f %.3f, volume %.3f\n",
        name, mesh.positions.size(), mesh.texcoords.size(), mesh.normals.size(), mesh.faces.size(),
        high.x - low.x, high.y - low.y, high.z - low.z, centre.x, centre.y, centre.z, volume);
    return faults == 0;
}

// ---------------------------------------------------------------------------------------------------
// Writing

// Appends one index, absolute or relative to the lines of its kind written so far. A missing index or
// one whose line comes later in the file is refused.
bool appendIndex(std::string& out, int index, int written, bool relative) {
    if (index < 1 || index > written) return false;
    out += std::to_string(relative ? index - written - 1 : index);
    return true;
}

bool appendFace(std::string& out, const Face& face, const FaceLayout& layout, const int written[3]) {
    if (layout.forms.size() != face.corners.size()) return false;
    out += "f";
    for (size_t i = 0; i < face.corners.size(); ++i) {
        out += (layout.breakAfter > 0 && i == static_cast<size_t>(layout.breakAfter)) ? " \\\n" : " ";
        const Corner& c = face.corners[i];
        const char form = layout.forms[i];
        const bool relative = std::isupper(static_cast<unsigned char>(form)) != 0;
        const char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(form)));
        if (!appendIndex(out, c.position, written[0], relative)) return false;
        if (kind == 'p') continue;
        if (kind == 't' || kind == 'a') {
            out += "/";
            if (!appendIndex(out, c.texcoord, written[1], relative)) return false;
        } else if (kind == 'n') {
            out += "/";
        } else {
            return false;
        }
        if (kind == 'n' || kind == 'a') {
            out += "/";
            if (!appendIndex(out, c.normal, written[2], relative)) return false;
        }
    }
    out += "\n";
    return true;
}

// The text of a mesh in the given layout, or an empty text when the layout does not fit the mesh.
std::string objText(const Mesh& mesh, const Layout& layout) {
    std::string out = "# " + layout.title + "\n\n";
    int written[3] = {0, 0, 0};  // v, vt and vn lines so far
    int faces = 0;
    for (const Part& part : layout.parts) {
        if (part.positionEnd > static_cast<int>(mesh.positions.size()) ||
            part.texcoordEnd > static_cast<int>(mesh.texcoords.size()) ||
            part.normalEnd > static_cast<int>(mesh.normals.size()) ||
            part.faceEnd > static_cast<int>(mesh.faces.size()) ||
            part.faceEnd > static_cast<int>(layout.faces.size())) {
            return "";
        }
        out += part.before;
        for (; written[0] < part.positionEnd; ++written[0]) {
            const Vec3 p = mesh.positions[written[0]];
            out += "v " + number(p.x) + " " + number(p.y) + " " + number(p.z) + "\n";
        }
        for (; written[1] < part.texcoordEnd; ++written[1]) {
            const Vec2 t = mesh.texcoords[written[1]];
            out += "vt " + number(t.u) + " " + number(t.v) + "\n";
        }
        for (; written[2] < part.normalEnd; ++written[2]) {
            const Vec3 n = mesh.normals[written[2]];
            out += "vn " + number(n.x) + " " + number(n.y) + " " + number(n.z) + "\n";
        }
        for (; faces < part.faceEnd; ++faces) {
            out += layout.faces[faces].before;
            if (!appendFace(out, mesh.faces[faces], layout.faces[faces], written)) return "";
        }
    }
    const bool complete = written[0] == static_cast<int>(mesh.positions.size()) &&
                          written[1] == static_cast<int>(mesh.texcoords.size()) &&
                          written[2] == static_cast<int>(mesh.normals.size()) &&
                          faces == static_cast<int>(mesh.faces.size());
    return complete ? out : "";
}

// One part holding the whole mesh, every corner in the same form.
Layout uniformLayout(const Mesh& mesh, const std::string& title, char form) {
    Layout layout;
    layout.title = title;
    layout.parts.push_back({"", static_cast<int>(mesh.positions.size()),
                            static_cast<int>(mesh.texcoords.size()), static_cast<int>(mesh.normals.size()),
                            static_cast<int>(mesh.faces.size())});
    for (const Face& face : mesh.faces)
        layout.faces.push_back({"", std::string(face.corners.size(), form), 0});
    return layout;
}

bool writeFile(const std::string& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool wrote = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && wrote;
}

// v turned by degrees about the axis given by index (0 x, 1 y), counter-clockwise looking down the axis.
Vec3 turned(Vec3 v, int axis, double degrees) {
    const double c = std::cos(degrees * PI / 180.0);
    const double s = std::sin(degrees * PI / 180.0);
    if (axis == 0) return {v.x, c * v.y - s * v.z, s * v.y + c * v.z};
    return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}

// The mesh as it is written: scaled, turned, and moved so that the centre of its box is the place's.
// Normals turn with the faces.
Mesh placeMesh(const Mesh& built, const Placement& place) {
    Mesh mesh = built;
    for (Vec3& p : mesh.positions) p = turned(turned(scale(p, place.size), 1, place.turnY), 0, place.turnX);
    for (Vec3& n : mesh.normals) n = turned(turned(n, 1, place.turnY), 0, place.turnX);
    const Box box = boxOf(mesh.positions);
    const Vec3 shift = sub(place.centre, scale(add(box.low, box.high), 0.5));
    for (Vec3& p : mesh.positions) p = add(p, shift);
    return mesh;
}

// Places a mesh, checks it, then writes it into folder/name.
bool writeSample(const std::string& folder, const char* name, const Mesh& built, const Placement& place,
                 const Layout& layout) {
    const Mesh mesh = placeMesh(built, place);
    if (!checkMesh(name, mesh, place.centre)) return false;
    const std::string text = objText(mesh, layout);
    if (text.empty()) {
        std::fprintf(stderr, "%s: the layout does not fit the mesh\n", name);
        return false;
    }
    const std::string path = folder + "/" + name;
    if (!writeFile(path, text)) {
        std::fprintf(stderr, "%s: cannot write %s\n", name, path.c_str());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Meshes

// A cube of side 2 as 12 triangles, two to a side, each side with one normal and the four corners of the
// texture. The positions, normals and faces come in the order of a cube written by hand.
Mesh makeCube() {
    Mesh mesh;
    mesh.positions = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                      {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    mesh.texcoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh.normals = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    // Each side's four corners, counter-clockwise seen from outside, in the order of its normal.
    const int sides[6][4] = {{5, 6, 7, 8}, {2, 1, 4, 3}, {6, 2, 3, 7},
                             {1, 5, 8, 4}, {8, 7, 3, 4}, {1, 2, 6, 5}};
    for (int n = 0; n < 6; ++n) {
        const int* q = sides[n];
        mesh.faces.push_back({{{q[0], 1, n + 1}, {q[1], 2, n + 1}, {q[2], 3, n + 1}}});
        mesh.faces.push_back({{{q[0], 1, n + 1}, {q[2], 3, n + 1}, {q[3], 4, n + 1}}});
    }
    return mesh;
}

// A torus around the z axis, so that the viewer's camera looks through its hole: quads of positions,
// texture coordinates and unit normals. The texture wraps once around the ring (u) and once around the
// tube (v); the seam columns and rows are duplicated in the texture coordinates only.
Mesh makeTorus(int ringSegments, int tubeSegments, double ringRadius, double tubeRadius) {
    Mesh mesh;
    for (int i = 0; i < ringSegments; ++i) {
        const double ring = 2.0 * PI * i / ringSegments;
        const Vec3 centre = {ringRadius * std::cos(ring), ringRadius * std::sin(ring), 0.0};
        for (int j = 0; j < tubeSegments; ++j) {
            const double tube = 2.0 * PI * j / tubeSegments;
            const Vec3 normal =
                normalize({std::cos(tube) * std::cos(ring), std::cos(tube) * std::sin(ring), std::sin(tube)});
            mesh.positions.push_back(add(centre, scale(normal, tubeRadius)));
            mesh.normals.push_back(normal);
        }
    }
    for (int i = 0; i <= ringSegments; ++i) {
        for (int j = 0; j <= tubeSegments; ++j) {
            mesh.texcoords.push_back(
                {static_cast<double>(i) / ringSegments, static_cast<double>(j) / tubeSegments});
        }
    }
    // Corner (i, j) of the grid; i runs with the ring angle and j with the tube angle, which makes
    // (i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1) counter-clockwise seen from outside.
    auto corner = [&](int i, int j) {
        const int position = (i % ringSegments) * tubeSegments + (j % tubeSegments) + 1;
        return Corner{position, i * (tubeSegments + 1) + j + 1, position};
    };
    for (int i = 0; i < ringSegments; ++i) {
        for (int j = 0; j < tubeSegments; ++j) {
            mesh.faces.push_back({{corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1)}});
        }
    }
    return mesh;
}

// The regular icosahedron of unit circumradius with its corners at (0, ±1, ±phi) and the cyclic
// permutations of that, positions only. Its faces are the corner triples at edge distance from each
// other, turned to wind counter-clockwise seen from outside.
Mesh makeIcosahedron() {
    const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
    Mesh mesh;
    for (int axis = 0; axis < 3; ++axis) {
        for (double a : {-1.0, 1.0}) {
            for (double b : {-phi, phi}) {
                const double c[3] = {0.0, a, b};
                mesh.positions.push_back({c[(3 - axis) % 3], c[(4 - axis) % 3], c[(5 - axis) % 3]});
            }
        }
    }
    auto isEdge = [&](int i, int j) {
        return std::fabs(length(sub(mesh.positions[i], mesh.positions[j])) - 2.0) < 1e-9;
    };
    const int count = static_cast<int>(mesh.positions.size());
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            for (int k = j + 1; k < count; ++k) {
                if (!isEdge(i, j) || !isEdge(j, k) || !isEdge(i, k)) continue;
                const Vec3 a = mesh.positions[i];
                const bool outward =
                    dot(cross(sub(mesh.positions[j], a), sub(mesh.positions[k], a)), a) > 0.0;
                mesh.faces.push_back({{{i + 1, 0, 0},
                                       outward ? Corner{j + 1, 0, 0} : Corner{k + 1, 0, 0},
                                       outward ? Corner{k + 1, 0, 0} : Corner{j + 1, 0, 0}}});
            }
        }
    }
    for (Vec3& p : mesh.positions) p = normalize(p);
    return mesh;
}

// Splits every triangle into four, the new corners on the unit sphere; shared edges share their new corner.
Mesh subdivideOnSphere(const Mesh& mesh) {
    Mesh out;
    out.positions = mesh.positions;
    std::map<std::pair<int, int>, int> midpoints;
    auto midpoint = [&](int a, int b) {
        const std::pair<int, int> key = {std::min(a, b), std::max(a, b)};
        const auto found = midpoints.find(key);
        if (found != midpoints.end()) return found->second;
        out.positions.push_back(normalize(add(mesh.positions[a - 1], mesh.positions[b - 1])));
        const int index = static_cast<int>(out.positions.size());
        midpoints[key] = index;
        return index;
    };
    for (const Face& face : mesh.faces) {
        const int a = face.corners[0].position;
        const int b = face.corners[1].position;
        const int c = face.corners[2].position;
        const int ab = midpoint(a, b);
        const int bc = midpoint(b, c);
        const int ca = midpoint(c, a);
        const int triangles[4][3] = {{a, ab, ca}, {b, bc, ab}, {c, ca, bc}, {ab, bc, ca}};
        for (const auto& t : triangles) out.faces.push_back({{{t[0], 0, 0}, {t[1], 0, 0}, {t[2], 0, 0}}});
    }
    return out;
}

// The regular dodecahedron as the dual of the icosahedron: a corner at the centre of every icosahedron
// face and a pentagon around every icosahedron corner, scaled so that it spans -1 to 1 on each axis. Flat
// face normals; every pentagon carries the same five texture coordinates, a regular pentagon in the
// texture wound the same way as the face.
Mesh makeDodecahedron() {
    const Mesh icosahedron = makeIcosahedron();
    Mesh mesh;
    for (const Face& face : icosahedron.faces) {
        Vec3 centre = {0.0, 0.0, 0.0};
        for (const Corner& c : face.corners) centre = add(centre, icosahedron.positions[c.position - 1]);
        mesh.positions.push_back(scale(centre, 1.0 / 3.0));
    }
    double largest = 0.0;
    for (const Vec3& p : mesh.positions) {
        largest = std::fmax(largest, std::fmax(std::fabs(p.x), std::fmax(std::fabs(p.y), std::fabs(p.z))));
    }
    for (Vec3& p : mesh.positions) p = scale(p, 1.0 / largest);
    for (int k = 0; k < 5; ++k) {
        const double angle = PI / 2.0 + 2.0 * PI * k / 5.0;
        mesh.texcoords.push_back({0.5 + 0.5 * std::cos(angle), 0.5 + 0.5 * std::sin(angle)});
    }
    // The corner of icosahedron face f that follows corner v, going counter-clockwise seen from outside.
    auto following = [&](int f, int v) {
        const std::vector<Corner>& corners = icosahedron.faces[f].corners;
        for (size_t i = 0; i < 3; ++i) {
            if (corners[i].position == v) return corners[(i + 1) % 3].position;
        }
        return 0;
    };
    auto preceding = [&](int f, int v) { return following(f, following(f, v)); };
    const int faceCount = static_cast<int>(icosahedron.faces.size());
    for (int v = 1; v <= static_cast<int>(icosahedron.positions.size()); ++v) {
        // The faces around v in turn: the one after face (v, a, b) is the face (v, b, c), whose edge v-b
        // runs the other way; walking so goes counter-clockwise around v seen from outside.
        std::vector<int> ring;
        int f = 0;
        while (following(f, v) == 0) ++f;
        do {
            ring.push_back(f);
            const int b = preceding(f, v);
            int next = 0;
            while (next < faceCount && following(next, v) != b) ++next;
            f = next;
        } while (f < faceCount && f != ring[0] && ring.size() < 6);
        Face face;
        for (size_t k = 0; k < ring.size(); ++k)
            face.corners.push_back({ring[k] + 1, static_cast<int>(k % 5) + 1, 0});
        mesh.normals.push_back(faceNormal(mesh, face));
        for (Corner& c : face.corners) c.normal = static_cast<int>(mesh.normals.size());
        mesh.faces.push_back(face);
    }
    return mesh;
}

// Texture coordinates and normals of the part of a mesh being built, shared within the part when the
// written numbers are equal.
struct Pool {
    std::map<std::string, int> texcoords;
    std::map<std::string, int> normals;
};

// The texture coordinates of point p on a flat face with the given outer normal, one texture repeat every
// repeatLength units from the origin: s runs level and t up the face (s along +x and t away from the
// viewer on a face that looks up or down), so that s, t and the normal make a right-handed frame.
Vec2 planarTexcoord(Vec3 p, Vec3 normal, double repeatLength) {
    const Vec3 up = {0.0, 1.0, 0.0};
    const Vec3 across = std::fabs(normal.y) > 0.99 ? Vec3{1.0, 0.0, 0.0} : normalize(cross(up, normal));
    const Vec3 along = cross(normal, across);
    return {dot(p, across) / repeatLength, dot(p, along) / repeatLength};
}

// The index of a texture coordinate or normal of the pool's part of the mesh, added unless the part
// already holds one that is written the same.
int pooledTexcoord(Mesh& mesh, Pool& pool, Vec2 t) {
    const std::string key = number(t.u) + " " + number(t.v);
    if (pool.texcoords.count(key) == 0) {
        mesh.texcoords.push_back(t);
        pool.texcoords[key] = static_cast<int>(mesh.texcoords.size());
    }
    return pool.texcoords[key];
}

int pooledNormal(Mesh& mesh, Pool& pool, Vec3 n) {
    const std::string key = number(n.x) + " " + number(n.y) + " " + number(n.z);
    if (pool.normals.count(key) == 0) {
        mesh.normals.push_back(n);
        pool.normals[key] = static_cast<int>(mesh.normals.size());
    }
    return pool.normals[key];
}

// Where the planar texture coordinates of a face start: at 0 in the face's lower left corner, or with the
// middle of the texture at the origin, so that neighbouring faces in one plane join without a seam.
enum class TextureStart { FaceCorner, MeshCentre };

// planarTexcoord with the middle of the texture at the origin.
Vec2 centredTexcoord(Vec3 p, Vec3 normal, double repeatLength) {
    const Vec2 t = planarTexcoord(p, normal, repeatLength);
    return {0.5 + t.u, 0.5 + t.v};
}

// Adds a flat face over the given positions (1-based, counter-clockwise seen from outside) with its
// normal and planar texture coordinates, one repeat every repeatLength units.
void addPlanarFace(Mesh& mesh, Pool& pool, const std::vector<int>& positions, double repeatLength,
                   TextureStart start) {
    Face face;
    for (int p : positions) face.corners.push_back({p, 0, 0});
    const Vec3 normal = faceNormal(mesh, face);
    std::vector<Vec2> uv;
    Vec2 low = {1e9, 1e9};
    for (int p : positions) {
        const Vec3 q = mesh.positions[p - 1];
        uv.push_back(start == TextureStart::MeshCentre ? centredTexcoord(q, normal, repeatLength)
                                                       : planarTexcoord(q, normal, repeatLength));
        low = {std::fmin(low.u, uv.back().u), std::fmin(low.v, uv.back().v)};
    }
    if (start == TextureStart::MeshCentre) low = {0.0, 0.0};
    const int normalIndex = pooledNormal(mesh, pool, normal);
    for (size_t i = 0; i < positions.size(); ++i) {
        face.corners[i].texcoord = pooledTexcoord(mesh, pool, {uv[i].u - low.u, uv[i].v - low.v});
        face.corners[i].normal = normalIndex;
    }
    mesh.faces.push_back(face);
}

// Adds a flat face with one texture repeat every two units, starting at 0 in its lower left corner.
void addFlatFace(Mesh& mesh, Pool& pool, const std::vector<int>& positions) {
    addPlanarFace(mesh, pool, positions, 2.0, TextureStart::FaceCorner);
}

// Adds the six faces of the box between corners low and high.
void addBox(Mesh& mesh, Pool& pool, Vec3 low, Vec3 high) {
    const int base = static_cast<int>(mesh.positions.size()) + 1;
    for (int k = 0; k < 8; ++k) {
        mesh.positions.push_back(
            {(k & 1) ? high.x : low.x, (k & 2) ? high.y : low.y, (k & 4) ? high.z : low.z});
    }
    // Corner k has x high when bit 0 is set, y high for bit 1, z high for bit 2.
    const int quads[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (const auto& quad : quads)
        addFlatFace(mesh, pool, {base + quad[0], base + quad[1], base + quad[2], base + quad[3]});
}

// A small house for the readers of every corner form: walls up to y = 0.1 under a gable roof whose ridge
// runs along z, the gable facing the camera, and a chimney box standing in the right roof slope. The
// house comes first in the file with absolute and relative indices; the chimney follows with relative
// ones only, as files do that append an object to what they already hold.
void makeHouse(Mesh& mesh, Layout& layout) {
    mesh.positions = {
        {-0.8, -1.0, 1.0},  {0.8, -1.0, 1.0},  {0.8, 0.1, 1.0},  {0.0, 1.0, 1.0},  {-0.8, 0.1, 1.0},
        {-0.8, -1.0, -1.0}, {0.8, -1.0, -1.0}, {0.8, 0.1, -1.0}, {0.0, 1.0, -1.0}, {-0.8, 0.1, -1.0},
    };
    Pool house;
    addFlatFace(mesh, house, {1, 2, 3, 4, 5});   // front gable
    addFlatFace(mesh, house, {7, 6, 10, 9, 8});  // back gable
    addFlatFace(mesh, house, {1, 6, 7, 2});      // floor
    addFlatFace(mesh, house, {1, 5, 10, 6});     // left wall
    addFlatFace(mesh, house, {2, 7, 8, 3});      // right wall
    addFlatFace(mesh, house, {5, 4, 9, 10});     // left roof slope
    addFlatFace(mesh, house, {3, 8, 9, 4});      // right roof slope
    layout.parts.push_back(
        {"# A small house with a chimney. Its faces mix the corner forms 7, 7/8, 7//9 and 7/8/9,\n"
         "# absolute and relative (negative) indices, and one face goes on over two lines.\n"
         "o house\n",
         static_cast<int>(mesh.positions.size()), static_cast<int>(mesh.texcoords.size()),
         static_cast<int>(mesh.normals.size()), static_cast<int>(mesh.faces.size())});
    layout.faces = {
        {"g walls\nusemtl plaster\ns off\n# The front gable uses all four corner forms in one line.\n",
         "atnpa", 0},
        {"# The back gable continues on the next line after a backslash.\n", "aaaaa", 3},
        {"", "pppp", 0},
        {"", "nnnn", 0},
        {"", "tttt", 0},
        {"g roof\nusemtl tiles\n", "AAAA", 0},
        {"", "aTnP", 0},
    };

    Pool chimney;
    addBox(mesh, chimney, {0.3, 0.3, -0.5}, {0.55, 0.95, -0.2});
    layout.parts.push_back({"\no chimney\n", static_cast<int>(mesh.positions.size()),
                            static_cast<int>(mesh.texcoords.size()), static_cast<int>(mesh.normals.size()),
                            static_cast<int>(mesh.faces.size())});
    const FaceLayout chimneyFaces[6] = {
        {"g chimney\nusemtl brick\ns 1\n# Relative indices: -1 is the last v, vt or vn line above the "
         "face.\n",
         "AAAA", 0},
        {"", "TTTT", 0},
        {"", "PPPP", 0},
        {"", "NNNN", 0},
        {"", "ATNP", 2},
        {"", "AAAA", 0},
    };
    for (const FaceLayout& face : chimneyFaces) layout.faces.push_back(face);
}

// A round brick tower around the y axis: a cylinder of the given radius and half height with flat ends.
// The side is a grid of quads, segments around and rows up, so that the light direction of the bump-mapped
// pass, given per corner, follows a light that stands close; each end is a fan of triangles around its
// centre inside rings of quads. Positions are shared where the side meets the ends, normals and texture
// coordinates are not.
//
// The texture coordinates repeat the brick textures: s grows around the tower the way the side's corners
// wind, repeatsAround repeats in a full turn (a whole number, so that the bricks meet where s starts
// again), and t grows up the side from 0 at the bottom, one repeat every repeatHeight. Corner 0 of a ring,
// where s starts, is at the back (facing -z), out of the camera's view. The ends carry the texture flat at
// the same scale, s along +x and t along -z on the top and +z on the bottom, so that s, t and the outer
// normal make a right-handed frame on every face.
Mesh makeTower(int segments, int rows, int rings, double radius, double halfHeight, double repeatsAround,
               double repeatHeight) {
    Mesh mesh;
    // Side positions: ring j (0 at the bottom) holds the segments' corners, corner i at the angle
    // -pi + 2 pi i / segments measured from +z towards +x, so that corner 0 is at the back. Going from
    // corner i to i + 1 and from ring j to j + 1 winds counter-clockwise seen from outside.
    auto sidePosition = [&](int i, int j) { return (j * segments + i % segments) + 1; };
    for (int j = 0; j <= rows; ++j) {
        const double y = -halfHeight + 2.0 * halfHeight * j / rows;
        for (int i = 0; i < segments; ++i) {
            const double angle = -PI + 2.0 * PI * i / segments;
            mesh.positions.push_back({radius * std::sin(angle), y, radius * std::cos(angle)});
        }
    }
    for (int i = 0; i < segments; ++i) {
        const double angle = -PI + 2.0 * PI * i / segments;
        mesh.normals.push_back({std::sin(angle), 0.0, std::cos(angle)});
    }
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= segments; ++i) {
            mesh.texcoords.push_back(
                {repeatsAround * i / segments, 2.0 * halfHeight * j / rows / repeatHeight});
        }
    }
    auto side = [&](int i, int j) {
        return Corner{sidePosition(i, j), j * (segments + 1) + i + 1, i % segments + 1};
    };
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < segments; ++i)
            mesh.faces.push_back({{side(i, j), side(i + 1, j), side(i + 1, j + 1), side(i, j + 1)}});
    }

    // The ends: ring k of an end has the radius radius * k / rings; ring 0 is its centre and ring rings the
    // side's first or last ring of positions.
    for (int top = 0; top <= 1; ++top) {
        const double y = top ? halfHeight : -halfHeight;
        const int sideRing = top ? rows : 0;
        const int centre = static_cast<int>(mesh.positions.size()) + 1;
        mesh.positions.push_back({0.0, y, 0.0});
        for (int k = 1; k < rings; ++k) {
            for (int i = 0; i < segments; ++i) {
                const double angle = -PI + 2.0 * PI * i / segments;
                const double r = radius * k / rings;
                mesh.positions.push_back({r * std::sin(angle), y, r * std::cos(angle)});
            }
        }
        mesh.normals.push_back({0.0, top ? 1.0 : -1.0, 0.0});
        const int normal = static_cast<int>(mesh.normals.size());
        auto position = [&](int k, int i) {
            if (k == 0) return centre;
            if (k == rings) return sidePosition(i, sideRing);
            return centre + (k - 1) * segments + i % segments + 1;
        };
        const int firstTexcoord = static_cast<int>(mesh.texcoords.size()) + 1;
        auto texcoordIndex = [&](int k, int i) {
            return k == 0 ? firstTexcoord : firstTexcoord + 1 + (k - 1) * segments + i % segments;
        };
        for (int k = 0; k <= rings; ++k) {
            for (int i = 0; i < (k == 0 ? 1 : segments); ++i) {
                const Vec3 p = mesh.positions[position(k, i) - 1];
                mesh.texcoords.push_back(centredTexcoord(p, mesh.normals[normal - 1], repeatHeight));
            }
        }
        auto corner = [&](int k, int i) { return Corner{position(k, i), texcoordIndex(k, i), normal}; };
        // Going outward then along the growing angle winds counter-clockwise seen from above, so the top
        // takes the corners in that order and the bottom in the reverse one.
        for (int i = 0; i < segments; ++i) {
            Face fan = {{corner(0, 0), corner(1, i), corner(1, i + 1)}};
            if (!top) fan = {{corner(0, 0), corner(1, i + 1), corner(1, i)}};
            mesh.faces.push_back(fan);
        }
        for (int k = 1; k < rings; ++k) {
            for (int i = 0; i < segments; ++i) {
                Face quad = {{corner(k, i), corner(k + 1, i), corner(k + 1, i + 1), corner(k, i + 1)}};
                if (!top) quad = {{corner(k, i), corner(k, i + 1), corner(k + 1, i + 1), corner(k + 1, i)}};
                mesh.faces.push_back(quad);
            }
        }
    }
    return mesh;
}

// A brick wedge lying along the x axis, for the bump map under the viewer's starting light, which stands
// above the origin: a sloped face looking up and towards the camera at 45 degrees, a vertical back face,
// a flat bottom and two triangular ends. The slope runs from the front edge of the bottom up to the top
// edge of the back and is a grid of quads, columns along x and rows up the slope, so that the light
// direction of the bump-mapped pass, given per corner, follows a light that stands close. The back and
// the bottom are strips of one quad per column and each end is a fan of triangles from its corner at the
// back of the bottom, one to a row; they use the slope's positions along its edges, so the wedge is
// closed, with their own normals and texture coordinates.
//
// Every face carries the texture flat, one repeat every repeatLength units with the middle of the
// texture at the origin: on the slope s grows along +x and t up the slope, on the other faces s runs
// level and t up (or away from the viewer on the bottom), so that s, t and the outer normal make a
// right-handed frame on every face.
Mesh makeWedge(int columns, int rows, double halfWidth, double slopeLength, double repeatLength) {
    Mesh mesh;
    // The wedge is 2 * half high and as deep, so the slope falls at 45 degrees.
    const double half = slopeLength / (2.0 * std::sqrt(2.0));
    // Slope corner (i, j): i from 0 at -x, j from 0 at the front edge; going to i + 1 and to j + 1
    // winds counter-clockwise seen from outside.
    auto slope = [&](int i, int j) { return j * (columns + 1) + i + 1; };
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= columns; ++i) {
            const double along = static_cast<double>(j) / rows;
            mesh.positions.push_back({-halfWidth + 2.0 * halfWidth * i / columns, -half + 2.0 * half * along,
                                      half - 2.0 * half * along});
        }
    }
    // The edge where the back meets the bottom, corner i below slope corner (i, rows).
    const int firstBack = static_cast<int>(mesh.positions.size()) + 1;
    auto back = [&](int i) { return firstBack + i; };
    for (int i = 0; i <= columns; ++i)
        mesh.positions.push_back({-halfWidth + 2.0 * halfWidth * i / columns, -half, -half});

    // A pool for each of the five faces, so that no face shares a texture coordinate with another.
    Pool pools[5];
    auto face = [&](int side, const std::vector<int>& positions) {
        addPlanarFace(mesh, pools[side], positions, repeatLength, TextureStart::MeshCentre);
    };
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i)
            face(0, {slope(i, j), slope(i + 1, j), slope(i + 1, j + 1), slope(i, j + 1)});
    }
    for (int i = 0; i < columns; ++i) face(1, {back(i + 1), back(i), slope(i, rows), slope(i + 1, rows)});
    for (int i = 0; i < columns; ++i) face(2, {back(i), back(i + 1), slope(i + 1, 0), slope(i, 0)});
    for (int j = 0; j < rows; ++j) face(3, {back(0), slope(0, j), slope(0, j + 1)});
    for (int j = 0; j < rows; ++j) face(4, {back(columns), slope(columns, j + 1), slope(columns, j)});
    return mesh;
}

// Two flat faces that are not convex, side by side in the plane z = 0 and facing +z: an L-shaped
// hexagon starting at the end of one arm, and a five-pointed star of ten corners starting at a point.
// A fan from the first corner folds over either of them and covers ground outside it, which a reader
// that cuts faces by ear clipping does not. Every corner has the one normal, +z.
Mesh makeConcaveFaces() {
    Mesh mesh;
    mesh.normals = {{0.0, 0.0, 1.0}};
    const std::vector<Vec2> hexagon = {{-0.1, -0.45}, {-0.1, -0.15}, {-0.7, -0.15},
                                       {-0.7, 0.45},  {-1.0, 0.45},  {-1.0, -0.45}};
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        const double angle = PI / 2.0 + PI * i / 5.0;
        const double radius = i % 2 ? 0.18 : 0.45;
        star.push_back({0.55 + radius * std::cos(angle), radius * std::sin(angle)});
    }
    for (const std::vector<Vec2>& outline : {hexagon, star}) {
        Face face;
        for (const Vec2& corner : outline) {
            mesh.positions.push_back({corner.u, corner.v, 0.0});
            face.corners.push_back({static_cast<int>(mesh.positions.size()), 0, 1});
        }
        mesh.faces.push_back(face);
    }
    return mesh;
}

// Places single faces that need not be convex or closed, checks that each winds counter-clockwise seen
// from +z (towards the camera) and lies in one plane, and writes them into folder/name.
bool writeFlatSample(const std::string& folder, const char* name, const Mesh& built, const Placement& place,
                     const Layout& layout) {
    const Mesh mesh = placeMesh(built, place);
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
        const Vec3 normal = faceNormal(mesh, mesh.faces[f]);
        const Vec3 first = mesh.positions[mesh.faces[f].corners[0].position - 1];
        bool planar = true;
        for (const Corner& c : mesh.faces[f].corners)
            planar = planar && std::fabs(dot(sub(mesh.positions[c.position - 1], first), normal)) < 1e-6;
        if (normal.z < 0.999 || !planar) {
            std::fprintf(stderr, "%s: face %zu does not face the camera or is not planar\n", name, f + 1);
            return false;
        }
    }
    const std::string text = objText(mesh, layout);
    if (text.empty() || !writeFile(folder + "/" + name, text)) {
        std::fprintf(stderr, "%s: cannot write it\n", name);
        return false;
    }
    std::printf("%s: %zu v, %zu vn, %zu f\n", name, mesh.positions.size(), mesh.normals.size(),
                mesh.faces.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_samples OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::string generator = "Polyvista sample made by tools/assets/make_samples: ";
    bool ok = true;
    // The light starts at (0, 10, 0) and the camera 50 units in front of the origin, looking at it. A
    // mesh at the origin turns to the camera faces that the light, no nearer to the camera than the
    // origin, cannot reach; so the samples stand behind the light and below it, where it falls on the
    // faces they turn to the camera, made larger so that they look as large as at the origin. Each
    // stands alone at its place: load one at a time, or they hide each other.
    const Placement behindTheLight = {12, 0, 0, {0, -6, -26}};
    // The cube and the dodecahedron are turned a little, so that the faces the camera sees meet the
    // light at different angles and show as many shades.
    const Placement cubePlace = {12, 30, 15, behindTheLight.centre};
    const Placement dodecahedronPlace = {12, 20, 10, behindTheLight.centre};
    // The tower keeps the size at which its bricks match the wedge's.
    const Placement towerPlace = {8, 0, 0, {0, 0, -18}};
    // The wedge's slope, at the origin, already faces up and towards the camera, under the light.
    const Placement wedgePlace = {8, 0, 0, {0, 0, 0}};

    const Mesh cube = makeCube();
    ok = writeSample(folder, "cube.obj", cube, cubePlace,
                     uniformLayout(cube, generator + "a cube of 12 triangles with v/vt/vn corners.", 'a')) &&
         ok;

    const Mesh torus = makeTorus(32, 16, 0.7, 0.3);
    ok = writeSample(
             folder, "torus.obj", torus, behindTheLight,
             uniformLayout(torus, generator + "a torus of 32 x 16 quads with v/vt/vn corners.", 'a')) &&
         ok;

    const Mesh dodecahedron = makeDodecahedron();
    ok = writeSample(
             folder, "dodecahedron.obj", dodecahedron, dodecahedronPlace,
             uniformLayout(dodecahedron,
                           generator + "a dodecahedron of 12 pentagons with v/vt/vn corners, flat normals.",
                           'a')) &&
         ok;

    Mesh sphere = makeIcosahedron();
    for (int level = 0; level < 3; ++level) sphere = subdivideOnSphere(sphere);
    ok = writeSample(
             folder, "sphere_positions.obj", sphere, behindTheLight,
             uniformLayout(sphere, generator + "an icosphere of 1280 triangles, positions only.", 'p')) &&
         ok;

    Mesh house;
    Layout houseLayout;
    houseLayout.title = generator + "a house whose faces mix every corner form.";
    makeHouse(house, houseLayout);
    ok = writeSample(folder, "mixed_corners.obj", house, behindTheLight, houseLayout) && ok;

    // 12 units across and 16 high when written. The brick texture holds 4 bricks across and 12 courses
    // down; 3 repeats around make 12 bricks of about 3.1 units to a course, a repeat every 12 units of
    // height makes courses 1 unit high, 16 of them, one to a row of quads, with joints at both ends.
    const Mesh tower = makeTower(32, 16, 4, 0.75, 1.0, 3.0, 1.5);
    ok = writeSample(
             folder, "brick_tower.obj", tower, towerPlace,
             uniformLayout(tower,
                           generator + "a brick tower, a cylinder of 32 segments and 16 rows with flat ends, "
                                       "v/vt/vn corners, texture coordinates that repeat the brick textures.",
                           'a')) &&
         ok;

    // 16 units wide and 9.9 high and deep when written, the slope 14 units long. A repeat every 12 units
    // both ways, as up the tower, makes bricks of the same size: 3 units long and courses 1 unit high,
    // 14 of them up the slope, one to a row of quads, with joints at both edges.
    const Mesh wedge = makeWedge(16, 14, 1.0, 1.75, 1.5);
    ok = writeSample(folder, "brick_wedge.obj", wedge, wedgePlace,
                     uniformLayout(wedge,
                                   generator + "a brick wedge, a prism whose slope of 16 x 14 quads faces up "
                                               "and towards the camera, v/vt/vn corners, texture coordinates "
                                               "that repeat the brick textures.",
                                   'a')) &&
         ok;

    // 24 units across when written, behind the light as the others, facing the camera and the light.
    const Mesh concave = makeConcaveFaces();
    ok = writeFlatSample(folder, "concave.obj", concave, behindTheLight,
                         uniformLayout(concave,
                                       generator + "an L-shaped hexagon and a five-pointed star, two flat "
                                                   "faces that are not convex, v//vn corners.",
                                       'n')) &&
         ok;

    return ok ? 0 : 1;
}
