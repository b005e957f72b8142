// Writes the generated sample OBJ files of assets/: a torus, a dodecahedron, a sphere of positions only
// and a small house whose faces mix every corner form. Run as: make_samples OUTPUT_FOLDER
//
// Every mesh is checked before it is written: faces wound counter-clockwise seen from outside (the viewer
// culls back faces), closed (each edge used once in each direction), polygons planar and convex (the fan
// stage splits them from their first corner), normals of unit length on the outer side, the box around the
// mesh centred at the origin. The output depends on nothing but this file, so every run writes the same
// bytes.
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

// The meshes are built about 2 units across and written this many times larger, so that they fill a
// good part of the window from the viewer's starting distance of 50 units.
const double WRITTEN_SCALE = 8.0;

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

// Checks a mesh before it is written; prints every fault it finds and returns whether there was none.
bool checkMesh(const char* name, const Mesh& mesh) {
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
    Vec3 low = mesh.positions[0];
    Vec3 high = low;
    for (const Vec3& p : mesh.positions) {
        low = {std::fmin(low.x, p.x), std::fmin(low.y, p.y), std::fmin(low.z, p.z)};
        high = {std::fmax(high.x, p.x), std::fmax(high.y, p.y), std::fmax(high.z, p.z)};
    }
    const Vec3 centre = scale(add(low, high), 0.5);
    if (length(centre) > 1e-9) {
        std::fprintf(stderr, "%s: not centred at the origin\n", name);
        ++faults;
    }
    std::printf("%s: %zu v, %zu vt, %zu vn, %zu f; size %.3f x %.3f x %.3f, volume %.3f\n", name,
                mesh.positions.size(), mesh.texcoords.size(), mesh.normals.size(), mesh.faces.size(),
                high.x - low.x, high.y - low.y, high.z - low.z, volume);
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
            const Vec3 p = scale(mesh.positions[written[0]], WRITTEN_SCALE);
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

// Checks a mesh, then writes it into folder/name.
bool writeSample(const std::string& folder, const char* name, const Mesh& mesh, const Layout& layout) {
    if (!checkMesh(name, mesh)) return false;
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

// Adds a flat face over the given positions (1-based, counter-clockwise seen from outside): its normal,
// and texture coordinates projected onto its plane with u running level and v up the face, one texture
// repeat every two units, starting at 0 in the face's lower left corner.
void addFlatFace(Mesh& mesh, Pool& pool, const std::vector<int>& positions) {
    Face face;
    for (int p : positions) face.corners.push_back({p, 0, 0});
    const Vec3 normal = faceNormal(mesh, face);
    const Vec3 up = {0.0, 1.0, 0.0};
    const Vec3 across = std::fabs(normal.y) > 0.99 ? Vec3{1.0, 0.0, 0.0} : normalize(cross(up, normal));
    const Vec3 along = cross(normal, across);
    std::vector<Vec2> uv;
    Vec2 low = {1e9, 1e9};
    for (int p : positions) {
        const Vec3 q = mesh.positions[p - 1];
        uv.push_back({dot(q, across) / 2.0, dot(q, along) / 2.0});
        low = {std::fmin(low.u, uv.back().u), std::fmin(low.v, uv.back().v)};
    }
    const std::string normalKey = number(normal.x) + " " + number(normal.y) + " " + number(normal.z);
    if (pool.normals.count(normalKey) == 0) {
        mesh.normals.push_back(normal);
        pool.normals[normalKey] = static_cast<int>(mesh.normals.size());
    }
    for (size_t i = 0; i < positions.size(); ++i) {
        const Vec2 t = {uv[i].u - low.u, uv[i].v - low.v};
        const std::string key = number(t.u) + " " + number(t.v);
        if (pool.texcoords.count(key) == 0) {
            mesh.texcoords.push_back(t);
            pool.texcoords[key] = static_cast<int>(mesh.texcoords.size());
        }
        face.corners[i].texcoord = pool.texcoords[key];
        face.corners[i].normal = pool.normals[normalKey];
    }
    mesh.faces.push_back(face);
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_samples OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::string generator = "Polyvista sample made by tools/assets/make_samples: ";
    bool ok = true;

    const Mesh torus = makeTorus(32, 16, 0.7, 0.3);
    ok = writeSample(
             folder, "torus.obj", torus,
             uniformLayout(torus, generator + "a torus of 32 x 16 quads with v/vt/vn corners.", 'a')) &&
         ok;

    const Mesh dodecahedron = makeDodecahedron();
    ok = writeSample(
             folder, "dodecahedron.obj", dodecahedron,
             uniformLayout(dodecahedron,
                           generator + "a dodecahedron of 12 pentagons with v/vt/vn corners, flat normals.",
                           'a')) &&
         ok;

    Mesh sphere = makeIcosahedron();
    for (int level = 0; level < 3; ++level) sphere = subdivideOnSphere(sphere);
    ok = writeSample(
             folder, "sphere_positions.obj", sphere,
             uniformLayout(sphere, generator + "an icosphere of 1280 triangles, positions only.", 'p')) &&
         ok;

    Mesh house;
    Layout houseLayout;
    houseLayout.title = generator + "a house whose faces mix every corner form.";
    makeHouse(house, houseLayout);
    ok = writeSample(folder, "mixed_corners.obj", house, houseLayout) && ok;

    return ok ? 0 : 1;
}
