// The plain reading of an OBJ text that the readers' fuzz targets compare with: two walks over lines
// split by hand, one counting each kind, one storing vertex data and faces.
#include "fuzz/obj_reference.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/checks.h"

namespace {

// The logical lines of a text after its UTF-8 byte-order mark, if any: "\n" or "\r\n" ends one, and a
// backslash at the end of one joins it to the next with a blank.
std::vector<std::string> splitLines(const char* bytes, size_t size) {
    std::vector<std::string> lines;
    std::string line;
    size_t at = size >= 3 && memcmp(bytes, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;  // a byte-order mark
    while (at < size) {
        const char* feed = static_cast<const char*>(memchr(bytes + at, '\n', size - at));
        size_t stop = feed ? size_t(feed - bytes) : size;
        const size_t next = feed ? stop + 1 : size;
        if (feed && stop > at && bytes[stop - 1] == '\r') --stop;
        line.append(bytes + at, stop - at);
        at = next;
        if (!line.empty() && line.back() == '\\') {
            line.back() = ' ';
            if (at < size) continue;
        }
        lines.push_back(line);
        line.clear();
    }
    return lines;
}

enum Kind { OTHER, NORMAL, TEXCOORD, POSITION, FACE };

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// The keyword after the blanks that start a line, which a blank or a tab must follow (or, for "f", the
// line's end); *rest is the text after that.
Kind kindOf(const char* line, const char** rest) {
    while (isBlankOrTab(*line)) ++line;
    static const struct {
        const char* word;
        Kind kind;
    } KEYWORDS[] = {{"vn", NORMAL}, {"vt", TEXCOORD}, {"v", POSITION}, {"f", FACE}};
    for (const auto& keyword : KEYWORDS) {
        const size_t length = strlen(keyword.word);
        if (strncmp(line, keyword.word, length) == 0 && isBlankOrTab(line[length])) {
            *rest = line + length + 1;
            return keyword.kind;
        }
        // A line of "f" alone is a face of no corners.
        if (keyword.kind == FACE && strcmp(line, "f") == 0) {
            *rest = line + 1;
            return FACE;
        }
    }
    return OTHER;
}

// Appends count floats read one after another with sscanf's "%f"; those the text does not give are 0.
void appendFloats(const char* text, int count, std::vector<float>* values) {
    int i = 0;
    for (; i < count; ++i) {
        float value;
        int used = 0;
        if (sscanf(text, "%f%n", &value, &used) != 1) break;
        values->push_back(value);
        text += used;
    }
    for (; i < count; ++i) values->push_back(0.0f);
}

// Entries of each kind: in the whole file, or read before a line.
struct KindCounts {
    uint32_t positions = 0, normals = 0, texcoords = 0;
};

// A 1-based index, or a negative one counting back from the entries read so far, made zero-based.
bool resolve(int index, uint32_t readSoFar, uint32_t total, int* resolved) {
    if (index > 0 && uint32_t(index) <= total) {
        *resolved = index - 1;
        return true;
    }
    if (index < 0 && uint64_t(-int64_t(index)) <= readSoFar) {
        *resolved = int(int64_t(readSoFar) + index);
        return true;
    }
    return false;
}

// A corner as read (1-based or relative) resolved; the kinds the file has no lines of are not looked at.
bool resolveCorner(int position, int normal, int texcoord, const KindCounts& read, const KindCounts& total,
                   ReferenceCorner* corner) {
    *corner = ReferenceCorner{0, 0, 0};
    return resolve(position, read.positions, total.positions, &corner->position) &&
           (!total.normals || resolve(normal, read.normals, total.normals, &corner->normal)) &&
           (!total.texcoords || resolve(texcoord, read.texcoords, total.texcoords, &corner->texcoord));
}

// The tokens of a face line, split at blanks and tabs.
std::vector<std::string> tokensOf(const char* text) {
    std::vector<std::string> tokens;
    for (;;) {
        while (isBlankOrTab(*text)) ++text;
        if (!*text) return tokens;
        const char* start = text;
        while (*text && !isBlankOrTab(*text)) ++text;
        tokens.emplace_back(start, text);
    }
}

// "%d/%d/%d %d/%d/%d %d/%d/%d", of which a blank in the format matches any white space, as %d skips it.
bool readNineIndices(const char* text, int position[3], int texcoord[3], int normal[3]) {
    for (int c = 0; c < 3; ++c) {
        if (!(text = referenceInt(text, &position[c])) || *text++ != '/') return false;
        if (!(text = referenceInt(text, &texcoord[c])) || *text++ != '/') return false;
        if (!(text = referenceInt(text, &normal[c]))) return false;
    }
    return true;
}

// Why a corner token does not read in the form "p", "p/t", "p//n" or "p/t/n" that wantTexcoord and
// wantNormal give, worked out from its parts between slashes: a part the form reads that holds
// anything but one whole number is not a number (an empty position too); a part it reads that is
// missing or empty, a texcoord between the slashes of "p//n", or, unless moreParts, a part after the
// form's last, is another form. FACE_KEPT when it reads.
FaceFault referenceCornerFault(const std::string& token, bool wantTexcoord, bool wantNormal, bool moreParts) {
    std::vector<std::string> parts(1);
    for (char c : token) {
        if (c == '/') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    auto wholeNumber = [](const std::string& part) {
        int value;
        const char* end = part.empty() ? nullptr : referenceInt(part.c_str(), &value);
        return end == part.c_str() + part.size() && end != nullptr;
    };
    const size_t needed = wantNormal ? 3 : wantTexcoord ? 2 : 1;
    if (!wholeNumber(parts[0])) return FACE_NOT_A_NUMBER;
    if (parts.size() < needed) return FACE_OTHER_FORM;
    if (parts.size() > needed && !moreParts) return FACE_OTHER_FORM;
    if (wantTexcoord && parts[1].empty()) return FACE_OTHER_FORM;
    if (wantNormal && !wantTexcoord && !parts[1].empty()) return FACE_OTHER_FORM;
    if (wantNormal && parts[2].empty()) return FACE_OTHER_FORM;
    if (wantTexcoord && !wholeNumber(parts[1])) return FACE_NOT_A_NUMBER;
    if (wantNormal && !wholeNumber(parts[2])) return FACE_NOT_A_NUMBER;
    return FACE_KEPT;
}

// Why the first three tokens of a face line do not read as "%d/%d/%d %d/%d/%d %d/%d/%d".
FaceFault nineIndicesFault(const std::vector<std::string>& tokens) {
    if (tokens.size() < 3) return FACE_FEW_CORNERS;
    for (size_t c = 0; c < 3; ++c) {
        const FaceFault fault = referenceCornerFault(tokens[c], true, true, c == 2);
        if (fault != FACE_KEPT) return fault;
    }
    return FACE_OTHER_FORM;
}

// The corners of a face line in the pass's reading: FACE_KEPT, or why the face is left out.
FaceFault readFace(const char* text, ReferencePass pass, FaceForm form, const KindCounts& read,
                   const KindCounts& total, std::vector<ReferenceCorner>* corners) {
    if (pass == REFERENCE_TRIANGLES) {
        int p[3], t[3], n[3];
        if (!total.normals || !total.texcoords) return FACE_NEEDS_TEXCOORDS_AND_NORMALS;
        if (!readNineIndices(text, p, t, n)) return nineIndicesFault(tokensOf(text));
        corners->resize(3);
        for (int c = 0; c < 3; ++c) {
            if (!resolveCorner(p[c], n[c], t[c], read, total, &(*corners)[c])) return FACE_NO_SUCH_VERTEX;
        }
        return FACE_KEPT;
    }
    const bool formTexcoord = form == FORM_FULL || form == FORM_TEXCOORD;
    const bool formNormal = form == FORM_FULL || form == FORM_NORMAL;
    for (const std::string& token : tokensOf(text)) {
        int p, n, t;
        corners->emplace_back();
        if (pass == REFERENCE_TOKENS) {
            if (!referenceFaceToken(token.c_str(), &p, &n, &t)) return FACE_NOT_A_NUMBER;
        } else if (!referenceCornerInForm(token.c_str(), form, &p, &n, &t)) {
            const FaceFault fault = referenceCornerFault(token, formTexcoord, formNormal, true);
            return fault == FACE_KEPT ? FACE_OTHER_FORM : fault;
        }
        if (!resolveCorner(p, n, t, read, total, &corners->back())) return FACE_NO_SUCH_VERTEX;
    }
    return corners->size() >= 3 ? FACE_KEPT : FACE_FEW_CORNERS;
}

template <typename Mesh>
void checkVertexData(const Mesh& mesh, const ReferenceMesh& expected) {
    FUZZ_CHECK(mesh.positionCount == expected.positions.size() / 3);
    FUZZ_CHECK(mesh.normalCount == expected.normals.size() / 3);
    FUZZ_CHECK(mesh.texcoordCount == expected.texcoords.size() / 2);
    // To the bit: scanFloat promises sscanf's float, not-a-number signs and all.
    FUZZ_CHECK(expected.positions.empty() ||
               memcmp(mesh.positions, expected.positions.data(), expected.positions.size() * 4) == 0);
    FUZZ_CHECK(expected.normals.empty() ||
               memcmp(mesh.normals, expected.normals.data(), expected.normals.size() * 4) == 0);
    FUZZ_CHECK(expected.texcoords.empty() ||
               memcmp(mesh.texcoords, expected.texcoords.data(), expected.texcoords.size() * 4) == 0);
}

}  // namespace

const char* referenceInt(const char* text, int* value) {
    char* end;
    const long read = strtol(text, &end, 10);
    if (end == text) return nullptr;
    *value = read < INT_MIN ? INT_MIN : read > INT_MAX ? INT_MAX : int(read);
    return end;
}

bool referenceFaceToken(const char* token, int* position, int* normal, int* texcoord) {
    std::vector<std::string> parts(1);
    for (const char* c = token; *c; ++c) {
        if (*c == '/') {
            parts.emplace_back();
        } else {
            parts.back() += *c;
        }
    }
    // The texcoord is the part after the first slash, the normal the part after the last of two or more.
    auto readPart = [&](size_t i, int* value) {
        if (i >= parts.size() || parts[i].empty()) {
            *value = 1;
            return true;
        }
        if (referenceInt(parts[i].c_str(), value)) return true;
        *value = 0;
        return false;
    };
    bool ok = referenceInt(parts[0].c_str(), position) != nullptr;
    if (!ok) *position = 0;
    ok = readPart(1, texcoord) && ok;
    ok = readPart(parts.size() >= 3 ? parts.size() - 1 : parts.size(), normal) && ok;
    return ok;
}

bool referenceCornerInForm(const char* token, FaceForm form, int* position, int* normal, int* texcoord) {
    const char* rest = referenceInt(token, position);
    if (!rest) return false;
    switch (form) {
        case FORM_POSITION: return true;
        case FORM_NORMAL: return rest[0] == '/' && rest[1] == '/' && referenceInt(rest + 2, normal);
        case FORM_TEXCOORD: return rest[0] == '/' && referenceInt(rest + 1, texcoord);
        case FORM_FULL:
            return rest[0] == '/' && (rest = referenceInt(rest + 1, texcoord)) && rest[0] == '/' &&
                   referenceInt(rest + 1, normal);
    }
    return false;
}

ReferenceMesh referenceRead(const char* bytes, size_t size, ReferencePass pass) {
    const std::vector<std::string> lines = splitLines(bytes, size);
    const bool pointsOnly = pass == REFERENCE_POINTS;
    KindCounts total;
    for (const std::string& line : lines) {
        const char* rest;
        const Kind kind = kindOf(line.c_str(), &rest);
        total.positions += kind == POSITION;
        total.normals += kind == NORMAL && !pointsOnly;
        total.texcoords += kind == TEXCOORD && !pointsOnly;
    }
    const FaceForm form = faceForm(total.normals, total.texcoords);
    ReferenceMesh mesh;
    KindCounts read;
    for (const std::string& line : lines) {
        const char* rest;
        switch (kindOf(line.c_str(), &rest)) {
            case POSITION:
                appendFloats(rest, 3, &mesh.positions);
                ++read.positions;
                break;
            case NORMAL:
                if (pointsOnly) break;
                appendFloats(rest, 3, &mesh.normals);
                ++read.normals;
                break;
            case TEXCOORD:
                if (pointsOnly) break;
                appendFloats(rest, 2, &mesh.texcoords);
                ++read.texcoords;
                break;
            case FACE: {
                if (pointsOnly) break;
                std::vector<ReferenceCorner> corners;
                const FaceFault fault = readFace(rest, pass, form, read, total, &corners);
                if (fault == FACE_KEPT) {
                    mesh.faces.push_back(corners);
                } else {
                    ++mesh.skippedFaces;
                    ++mesh.skippedFor[fault];
                }
                break;
            }
            case OTHER: break;
        }
    }
    return mesh;
}

namespace {

bool sameCorner(const Triangle& triangle, int c, const ReferenceCorner& corner) {
    return triangle.positionIndex[c] == corner.position && triangle.normalIndex[c] == corner.normal &&
           triangle.texcoordIndex[c] == corner.texcoord;
}

// Whether the triangles of a face of the token pass, which do not make its fan, cut it as ear clipping
// must: k - 2 triangles over corners of the face, each named by one corner only, that make a disc whose
// edge is the face's outline (each edge of the outline used once and the same way round, every other
// edge once each way), every triangle turning the way the face does about its Newell normal.
bool cutsFace(const std::vector<ReferenceCorner>& face, const std::vector<const Triangle*>& triangles,
              const std::vector<float>& positions) {
    const int k = int(face.size());
    std::vector<std::array<int, 3>> cut;
    for (const Triangle* triangle : triangles) {
        std::array<int, 3> corners;
        for (int c = 0; c < 3; ++c) {
            int found = -1;
            for (int i = 0; i < k; ++i) {
                if (!sameCorner(*triangle, c, face[i])) continue;
                if (found >= 0) return false;  // a corner the face has twice: such a face keeps its fan
                found = i;
            }
            if (found < 0) return false;
            corners[c] = found;
        }
        cut.push_back(corners);
    }
    std::vector<int> edges(size_t(k) * k, 0);  // edges[a * k + b]: the triangle edges from a to b
    for (const auto& t : cut) {
        for (int c = 0; c < 3; ++c) ++edges[size_t(t[c]) * k + t[(c + 1) % 3]];
    }
    for (int a = 0; a < k; ++a) {
        for (int b = 0; b < k; ++b) {
            const int there = edges[size_t(a) * k + b], back = edges[size_t(b) * k + a];
            const bool outline = b == (a + 1) % k, reversed = a == (b + 1) % k;
            if (outline && there != 1) return false;
            if (reversed && there != 0) return false;
            if (!outline && !reversed && (there > 1 || there != back)) return false;
        }
    }
    auto point = [&](int i) {
        const float* p = &positions[3 * size_t(face[i].position)];
        return std::array<double, 3>{p[0], p[1], p[2]};
    };
    std::array<double, 3> normal = {0, 0, 0};
    for (int i = 0; i < k; ++i) {
        const auto a = point(i), b = point((i + 1) % k);
        normal[0] += (a[1] - b[1]) * (a[2] + b[2]);
        normal[1] += (a[2] - b[2]) * (a[0] + b[0]);
        normal[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    double scale = 0;
    for (int i = 0; i < k; ++i)
        for (double x : point(i)) scale = std::fmax(scale, std::fabs(x));
    for (const auto& t : cut) {
        const auto a = point(t[0]), b = point(t[1]), c = point(t[2]);
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]},
                     v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double area = normal[0] * (u[1] * v[2] - u[2] * v[1]) +
                            normal[1] * (u[2] * v[0] - u[0] * v[2]) + normal[2] * (u[0] * v[1] - u[1] * v[0]);
        const double length =
            std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
        if (area < -1e-6 * length * scale * scale) return false;
    }
    return true;
}

}  // namespace

void checkAgainstReference(const TriangleMesh& mesh, const ObjReadReport& report,
                           const ReferenceMesh& expected, ReferencePass pass) {
    FUZZ_CHECK(report.failure == nullptr);
    FUZZ_CHECK(report.skippedFaces == expected.skippedFaces);
    for (int fault = 0; fault < FACE_FAULTS; ++fault)
        FUZZ_CHECK(report.skippedFor[fault] == expected.skippedFor[fault]);
    checkVertexData(mesh, expected);
    // Every face's first triangle in the order of the lines, then the triangles its fan adds (or, in
    // the token pass, its cut adds: as many).
    const bool fans = pass == REFERENCE_FAN || pass == REFERENCE_TOKENS;
    size_t count = expected.faces.size();
    for (const auto& face : expected.faces) count += fans ? face.size() - 3 : 0;
    FUZZ_CHECK(mesh.triangleCount == count);
    size_t added = expected.faces.size();
    for (size_t f = 0; f < expected.faces.size(); ++f) {
        const auto& face = expected.faces[f];
        std::vector<const Triangle*> triangles = {&mesh.triangles[f]};
        for (size_t c = 3; fans && c < face.size(); ++c) triangles.push_back(&mesh.triangles[added++]);
        bool fan = true;
        for (size_t t = 0; t < triangles.size(); ++t) {
            fan = fan && sameCorner(*triangles[t], 0, face[0]) && sameCorner(*triangles[t], 1, face[t + 1]) &&
                  sameCorner(*triangles[t], 2, face[t + 2]);
        }
        FUZZ_CHECK(fan || (pass == REFERENCE_TOKENS && cutsFace(face, triangles, expected.positions)));
    }
}

void checkAgainstReference(const PolygonMesh& mesh, const ObjReadReport& report,
                           const ReferenceMesh& expected) {
    FUZZ_CHECK(report.failure == nullptr);
    FUZZ_CHECK(report.skippedFaces == expected.skippedFaces);
    for (int fault = 0; fault < FACE_FAULTS; ++fault)
        FUZZ_CHECK(report.skippedFor[fault] == expected.skippedFor[fault]);
    checkVertexData(mesh, expected);
    FUZZ_CHECK(mesh.faceCount == expected.faces.size());
    for (uint32_t f = 0; f < mesh.faceCount; ++f) {
        const PolygonFace& face = mesh.faces[f];
        const auto& corners = expected.faces[f];
        FUZZ_CHECK(face.cornerCount == corners.size());
        for (uint32_t c = 0; c < face.cornerCount; ++c) {
            FUZZ_CHECK(face.positionIndex[c] == corners[c].position);
            FUZZ_CHECK(!face.normalIndex || face.normalIndex[c] == corners[c].normal);
            FUZZ_CHECK(!face.texcoordIndex || face.texcoordIndex[c] == corners[c].texcoord);
        }
    }
}
