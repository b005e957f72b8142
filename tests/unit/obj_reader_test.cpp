// The OBJ readers without a window: lines, keywords, corner tokens, the five readers' filling passes,
// loading from files, and objstat.
#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/file_bytes.h"
#include "core/obj_diagnosis.h"
#include "core/obj_lines.h"
#include "readers/obj_load.h"
#include "readers/obj_readers.h"
#include "support/heap_meter.h"
#include "support/random_numbers.h"
#include "support/test_files.h"
#include "support/tga_files.h"

namespace {

// A mesh read from inline bytes, freed at the end of the test.
struct Read {
    TriangleMesh mesh;
    ObjReadReport report;
    bool ok = false;

    // Builds the mesh from the bytes and their length, so a zero inside the text is content and
    // not its end. The text may be a temporary: it is gone after the declaration, and the checks
    // that follow look only at mesh, report and ok.
    Read(const std::string& text, TriangleMeshPass pass) {
        ok = readObjMemory(text.data(), text.size(), pass, &mesh, &report);
    }
    ~Read() { freeTriangleMesh(&mesh); }
};

// The same holder for the polygon pass. It is a type of its own because a PolygonMesh has its own
// pass and its own freeing function, so no pass is chosen by the caller.
struct ReadPolygons {
    PolygonMesh mesh;
    ObjReadReport report;
    bool ok = false;

    explicit ReadPolygons(const std::string& text) {
        ok = readObjMemory(text.data(), text.size(), readPolygonsPass, &mesh, &report);
    }
    ~ReadPolygons() { freePolygonMesh(&mesh); }
};

// A triangle's indices written as "p/t/n p/t/n p/t/n", zero-based, to compare whole triangles at once.
std::string corners(const Triangle& t) {
    // The text follows the order of an OBJ corner, p/t/n, though several functions tested here
    // hand out position, normal, texcoord. With zero-based numbers the corner 4/5/1 of a file
    // comes out as "3/4/0".
    std::string text;
    for (int c = 0; c < 3; ++c) {
        if (c) text += ' ';
        text += std::to_string(t.positionIndex[c]) + '/' + std::to_string(t.texcoordIndex[c]) + '/' +
                std::to_string(t.normalIndex[c]);
    }
    return text;
}

std::vector<std::string> allCorners(const TriangleMesh& mesh) {
    std::vector<std::string> list;
    // The list keeps the order of the triangle array, so comparing two lists also checks where
    // each triangle was put.
    for (uint32_t i = 0; i < mesh.triangleCount; ++i) list.push_back(corners(mesh.triangles[i]));
    return list;
}

std::vector<float> positionsOf(const TriangleMesh& mesh) {
    // Three floats to a position. The count is widened to size_t before it is multiplied, so that
    // 3 * count cannot wrap in 32 bits.
    return std::vector<float>(mesh.positions, mesh.positions + 3 * size_t(mesh.positionCount));
}

// Vertex data for faces that use up to five corners of every kind.
const std::string FIVE_OF_EACH =
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv -1 0.5 0\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvt 0.5 0.5\n"
    "vn 0 0 1\nvn 0 0 1\nvn 0 0 1\nvn 0 0 1\nvn 0 0 1\n";

// --- Lines and keywords -------------------------------------------------------------------------

std::vector<std::string> linesOf(const std::string& text) {
    // Walks the text the copying way. The end is a null pointer, which keeps an empty line ("")
    // apart from no line at all. Each line is taken as a zero-ended string, so a zero within a
    // line cuts it short here.
    LineCursor cursor;
    startLines(&cursor, text.data(), text.size());
    std::vector<std::string> lines;
    while (char* line = nextLine(&cursor)) lines.push_back(line);
    // The strings in the list are copies of the lines, so they outlive whatever the cursor gives
    // up here.
    finishLines(&cursor);
    return lines;
}

TEST(ObjLines, SplitAtLineFeedsAndCrLfWithBackslashContinuations) {
    using Lines = std::vector<std::string>;
    // Empty text has no line, rather than one empty line.
    EXPECT_EQ(linesOf(""), Lines{});
    EXPECT_EQ(linesOf("a\nb"), (Lines{"a", "b"}));
    // A final line feed ends the last line and starts no further one.
    EXPECT_EQ(linesOf("a\nb\n"), (Lines{"a", "b"}));
    // The last pair of characters ends a line with nothing in it, which is still handed out: two
    // lines with text and one empty one.
    EXPECT_EQ(linesOf("a\r\nb\r\n\r\n"), (Lines{"a", "b", ""}));
    EXPECT_EQ(linesOf("a\rb\n"), (Lines{"a\rb"}));  // a lone carriage return is an ordinary character
    // The backslash and its line break together become one blank. With the blank already standing
    // before the backslash that makes two between 2 and 3. Without it, "1\" and "2" on the next
    // line would run together as 12.
    EXPECT_EQ(linesOf("f 1 2 \\\n3 4\nv"), (Lines{"f 1 2  3 4", "v"}));
    EXPECT_EQ(linesOf("f 1\\\r\n2\\\n3\n"), (Lines{"f 1 2 3"}));
    // A backslash as the last character of the text has no line to join, and it too becomes a
    // blank: one written blank and one for the backslash.
    EXPECT_EQ(linesOf("last \\"), (Lines{"last  "}));
    // A UTF-8 byte-order mark is no part of the first line; anywhere else its bytes are kept.
    const std::string mark = "\xEF\xBB\xBF";
    EXPECT_EQ(linesOf(mark + "v 1\nb"), (Lines{"v 1", "b"}));
    EXPECT_EQ(linesOf(mark), Lines{});
    // Once the mark is dropped a line feed remains, hence one empty line, while the mark alone
    // above leaves no line.
    EXPECT_EQ(linesOf(mark + "\n"), Lines{""});
    EXPECT_EQ(linesOf("a\n" + mark + "v 1"), (Lines{"a", mark + "v 1"}));
    // Just one mark is dropped, so a second one stays as part of the first line.
    EXPECT_EQ(linesOf(mark + mark + "v"), Lines{mark + "v"});
    // Two of the mark's three bytes are no mark and stay in the line.
    EXPECT_EQ(linesOf("\xEF\xBBv"), Lines{"\xEF\xBBv"});
}

TEST(ObjLines, KeepLinesOfAnyLengthWhole) {
    // A line of 100,007 characters: two for "v ", 100,000 blanks and five for the numbers. The
    // line after it shows that the walk finds its place again.
    std::string longLine = "v " + std::string(100000, ' ') + "1 2 3";
    std::vector<std::string> lines = linesOf(longLine + "\nv 4 5 6\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], longLine);
}

// The counting pass passes lines over without copying them and the filling pass puts them together
// in place: on any text, both must see the lines that the copying walk hands out.
TEST(ObjLines, EveryWalkSeesTheSameLines) {
    // A fixed seed gives the same 20,000 texts in each run, so a failure can be repeated.
    std::mt19937 random(7);
    // The characters that decide where a line ends, where it is joined and which keyword it has.
    // The line feed stands twice to be drawn twice as often, which gives more short and empty
    // lines. Taking one off the size below leaves out the literal's own ending zero.
    const char alphabet[] = "vfnt \t\\\r\n\n1/#";
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (int i = random() % 40; i > 0; --i) text += alphabet[random() % (sizeof alphabet - 1)];
        // The zero goes in before the mark does, so that a mark, where there is one, is still the
        // very first thing in the text.
        if (random() % 8 == 0) text.insert(random() % (text.size() + 1), 1, '\0');
        if (random() % 8 == 0) text.insert(0, "\xEF\xBB\xBF");  // a byte-order mark

        std::vector<std::string> copied = linesOf(text);
        // The walk in place writes into its text, so it gets a copy, and text stays whole for the
        // third walk and the messages. The added byte is not counted in the size passed on: a last
        // line without a line feed has no byte of its own in which an ending zero could stand.
        std::string writable = text + '\0';
        LineCursor cursor;
        startLinesInPlace(&cursor, &writable[0], text.size());
        std::vector<std::string> inPlace;
        while (char* line = nextLine(&cursor)) inPlace.push_back(line);
        finishLines(&cursor);
        ASSERT_EQ(inPlace, copied) << testing::PrintToString(text);

        // The same cursor is started anew for the third walk, which reports kinds and hands out no
        // line.
        startLines(&cursor, text.data(), text.size());
        size_t index = 0;
        LineKind kind;
        while (nextLineKind(&cursor, &kind)) {
            // Must come before the line is fetched: if this walk saw more lines than the copying
            // one, copied[index] would be read past its end.
            ASSERT_LT(index, copied.size()) << testing::PrintToString(text);
            char* rest;
            // lineKind takes a writable line, so it works on a copy. For an empty line &line[0] is
            // the address of the string's ending zero, which is a valid line to pass.
            std::string line = copied[index++];
            ASSERT_EQ(kind, lineKind(&line[0], &rest)) << testing::PrintToString(text);
        }
        finishLines(&cursor);
        // The check inside the loop catches a line too many; this one catches a walk that ends too
        // early.
        ASSERT_EQ(index, copied.size()) << testing::PrintToString(text);
    }
}

TEST(ObjLines, KeywordsAfterBlanksAndTabsWithTheFirstMatchDeciding) {
    struct Case {
        const char* line;
        LineKind kind;
        const char* rest;
    };
    // A keyword needs a blank or tab after it, which is why "v" alone and "vx 1" are other lines,
    // and its case counts. In "vn 0 0 1" the v is followed by an n, so it is no position. The rest
    // starts behind the keyword and the blank that follows it.
    const Case cases[] = {
        {"v 1 2 3", LINE_POSITION, "1 2 3"},
        {"  v 1 2 3", LINE_POSITION, "1 2 3"},
        {"v\t1 2 3", LINE_POSITION, "1 2 3"},
        {"\t vn 0 0 1", LINE_NORMAL, "0 0 1"},
        {"vt 0.5 1", LINE_TEXCOORD, "0.5 1"},
        {"vt\t0.5 1", LINE_TEXCOORD, "0.5 1"},
        {"f 1 2 3", LINE_FACE, "1 2 3"},
        {"  f\t1 2 3", LINE_FACE, "1 2 3"},
        {"V 1 2 3", LINE_OTHER, ""},
        {"F 1 2 3", LINE_OTHER, ""},
        {"vp 0.5", LINE_OTHER, ""},
        {"v", LINE_OTHER, ""},
        {"vx 1", LINE_OTHER, ""},
        {"# v 1 2 3", LINE_OTHER, ""},
        {"fo 1 2 3", LINE_OTHER, ""},
        {"", LINE_OTHER, ""},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        char* rest = nullptr;
        EXPECT_EQ(lineKind(&line[0], &rest), c.kind) << c.line;
        // For other lines rest is not looked at, and the "" in those rows stands for nothing
        // expected.
        if (c.kind != LINE_OTHER) {
            EXPECT_STREQ(rest, c.rest) << c.line;
        }
    }
}

// A keyword is read no further than the zero that ends its line, which may be the last byte there is:
// each line here stands in a block of exactly its size, and each text ends the bytes a reader copies,
// so that the sanitizer sees a read past them.
TEST(ObjLines, KeywordsAreReadNoFurtherThanTheZeroEndingTheLine) {
    const struct {
        const char* line;
        LineKind kind;
    } lines[] = {{"", LINE_OTHER},   {"v", LINE_OTHER},      {"f", LINE_FACE},    {" ", LINE_OTHER},
                 {"vn", LINE_OTHER}, {"v\t", LINE_POSITION}, {"\tf ", LINE_FACE}, {"vt ", LINE_TEXCOORD},
                 {" f", LINE_FACE},  {"fo", LINE_OTHER}};
    for (const auto& c : lines) {
        const size_t size = strlen(c.line) + 1;
        char* line = static_cast<char*>(malloc(size));
        memcpy(line, c.line, size);
        char* rest = nullptr;
        EXPECT_EQ(lineKind(line, &rest), c.kind) << testing::PrintToString(c.line);
        // The rest of a line is never past its zero.
        EXPECT_LE(rest, line + size - 1) << testing::PrintToString(c.line);
        free(line);
    }
    for (const char* text : {"f", "v", " ", "\n", "v 1 2 3\n\n", "f 1 2 3\r\n\\"}) {
        for (TriangleMeshPass pass : {readPointsPass, readTrianglesPass, readFanPass, readTokensPass}) {
            Read read(text, pass);
            EXPECT_TRUE(read.ok) << testing::PrintToString(text);
        }
        ReadPolygons polygons(text);
        EXPECT_TRUE(polygons.ok) << testing::PrintToString(text);
    }
}

TEST(ObjIndices, ResolveOneBasedAndRelativeAgainstWhatWasReadSoFar) {
    struct Case {
        int index;
        uint32_t soFar, total;
        bool valid;
        uint32_t resolved;
    };
    // A positive index counts from one and is held against the total, so it may point ahead: 5
    // with two read so far and five in all gives 4. A negative one counts back from what was read
    // so far: -1 after three gives 2, -3 gives 0, and -4 falls before the first. Zero names
    // nothing. INT_MIN is there because its negation does not fit an int.
    const Case cases[] = {
        {1, 0, 5, true, 0},        {5, 2, 5, true, 4},        {6, 5, 5, false, 0},  {0, 5, 5, false, 0},
        {-1, 3, 5, true, 2},       {-3, 3, 5, true, 0},       {-4, 3, 5, false, 0}, {-1, 0, 5, false, 0},
        {INT_MAX, 5, 5, false, 0}, {INT_MIN, 5, 5, false, 0}, {1, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        uint32_t resolved = 12345;
        EXPECT_EQ(resolveIndex(c.index, c.soFar, c.total, &resolved), c.valid) << c.index;
        // The output is compared for valid indices alone; what it holds after a refusal is left
        // open.
        if (c.valid) {
            EXPECT_EQ(resolved, c.resolved) << c.index;
        }
    }
}

// --- Corner tokens --------------------------------------------------------------------------------

TEST(ParseFaceToken, EveryCornerFormWithDefaultsOfOne) {
    struct Case {
        const char* token;
        bool ok;
        int position, normal, texcoord;
    };
    // The columns are position, normal, texcoord, while the token is written p/t/n: "7/8/9" gives
    // 7, 9, 8. A part left empty keeps the default 1, a part that is no number gives 0 and makes
    // the call fail, and the parts after it are still read ("7/x/9" has normal 9). A fourth part
    // replaces the normal. A number too large becomes INT_MAX and succeeds, as the range is
    // resolveIndex's to judge.
    const Case cases[] = {
        {"7", true, 7, 1, 1},
        {"7/8", true, 7, 1, 8},
        {"7//9", true, 7, 9, 1},
        {"7/8/9", true, 7, 9, 8},
        {"7/8/", true, 7, 1, 8},
        {"7/8/9/10", true, 7, 10, 8},
        {"-1/-2/-3", true, -1, -3, -2},
        {"7abc", true, 7, 1, 1},
        {"/", false, 0, 1, 1},
        {"//", false, 0, 1, 1},
        {"/1/1", false, 0, 1, 1},
        {"abc", false, 0, 1, 1},
        {"-", false, 0, 1, 1},
        {"7/x/9", false, 7, 9, 0},
        {"7/8/y", false, 7, 0, 8},
        {"////////", false, 0, 1, 1},
        {"99999999999", true, INT_MAX, 1, 1},
    };
    for (const Case& c : cases) {
        // parseFaceToken wants writable characters, which a string literal does not offer.
        std::string token = c.token;
        // No row expects -99, so an output left unset shows up, in the failing rows too.
        int position = -99, normal = -99, texcoord = -99;
        EXPECT_EQ(parseFaceToken(&token[0], &position, &normal, &texcoord), c.ok) << c.token;
        EXPECT_EQ(position, c.position) << c.token;
        EXPECT_EQ(normal, c.normal) << c.token;
        EXPECT_EQ(texcoord, c.texcoord) << c.token;
    }
}

// The polygon and fan stages read the usual corner where it stands in its line; whatever the token,
// the face must come out as readCornerInForm reads the token cut out alone.
TEST(PolygonsReader, ReadsEveryCornerAsReadCornerInFormReadsItAlone) {
    struct Form {
        FaceForm form;
        const char* kinds;   // the vertex lines beside the positions
        const char* corner;  // a sound corner of the form
    };
    const Form forms[] = {{FORM_FULL, "vt 0 0\nvn 0 0 1\n", "1/1/1"},
                          {FORM_TEXCOORD, "vt 0 0\n", "1/1/"},
                          {FORM_NORMAL, "vn 0 0 1\n", "1//1"},
                          {FORM_POSITION, "", "1"}};
    std::mt19937 random(12);
    const char alphabet[] = "0123456789//-+x\v";
    for (const Form& f : forms) {
        std::string vertices;
        for (int i = 0; i < 9; ++i) vertices += std::string("v 0 0 0\n") + f.kinds;
        bool normals = f.form == FORM_FULL || f.form == FORM_NORMAL;
        bool texcoords = f.form == FORM_FULL || f.form == FORM_TEXCOORD;
        for (int round = 0; round < 5000; ++round) {
            std::string token;
            for (int i = 1 + random() % 7; i > 0; --i) token += alphabet[random() % (sizeof alphabet - 1)];

            int position = 1, normal = 1, texcoord = 1;
            bool valid = readCornerInForm(token.c_str(), f.form, &position, &normal, &texcoord) != nullptr;
            uint32_t p = 0, n = 0, t = 0;
            valid = valid && resolveIndex(position, 9, 9, &p) &&
                    (!normals || resolveIndex(normal, 9, 9, &n)) &&
                    (!texcoords || resolveIndex(texcoord, 9, 9, &t));

            ReadPolygons read(vertices + "f " + token + " " + f.corner + " " + f.corner + "\n");
            ASSERT_EQ(read.mesh.faceCount, valid ? 1u : 0u) << token << " in form " << f.corner;
            if (!valid) continue;
            const PolygonFace& face = read.mesh.faces[0];
            EXPECT_EQ(face.positionIndex[0], int(p)) << token;
            if (normals) {
                EXPECT_EQ(face.normalIndex[0], int(n)) << token;
            }
            if (texcoords) {
                EXPECT_EQ(face.texcoordIndex[0], int(t)) << token;
            }
        }
    }
}

TEST(ReadCornerInForm, ReadsWhatTheFormatOfTheMeshReads) {
    struct Case {
        const char* token;
        FaceForm form;
        bool ok;
    };
    const Case cases[] = {
        {"1/2/3", FORM_FULL, true},    {"1/2", FORM_FULL, false},     {"1//3", FORM_FULL, false},
        {"1/2/", FORM_TEXCOORD, true}, {"1/2", FORM_TEXCOORD, true},  {"1//3", FORM_TEXCOORD, false},
        {"1//3", FORM_NORMAL, true},   {"1/2/3", FORM_NORMAL, false}, {"1", FORM_POSITION, true},
        {"x", FORM_POSITION, false},
    };
    for (const Case& c : cases) {
        int position = 0, normal = 0, texcoord = 0;
        EXPECT_EQ(readCornerInForm(c.token, c.form, &position, &normal, &texcoord) != nullptr, c.ok)
            << c.token;
    }
}

// --- Vertex lines -----------------------------------------------------------------------------------

TEST(ObjReaders, VertexLinesAsTheNumbersGiveThemMissingComponentsZero) {
    Read read(
        "v 1 2 3 1\n"     // the weight is dropped
        "v 4\n"           // too few numbers
        "v x 5 6\n"       // the first is no number: nothing after it is read
        "v\t7 8 9\n"      // a tab after the keyword
        "  v 10 11 12\n"  // blanks before the keyword
        "vt 0.5 0.25 0.0\n"
        "v 1e2 -0.5e-1 +3\r\n",
        readPointsPass);
    ASSERT_TRUE(read.ok);
    // Each v line makes a vertex, even a broken one: "v 4" gives 4 0 0 and "v x 5 6" gives 0 0 0.
    // Were such a line dropped, the indices of later faces would land on the wrong vertices.
    EXPECT_EQ(positionsOf(read.mesh),
              (std::vector<float>{1, 2, 3, 4, 0, 0, 0, 0, 0, 7, 8, 9, 10, 11, 12, 100, -0.05f, 3}));
    EXPECT_EQ(read.mesh.normals, nullptr);
    // The text does hold a vt line; the points pass keeps positions alone.
    EXPECT_EQ(read.mesh.texcoords, nullptr);
}

TEST(ObjReaders, LastLineIsReadOnceWithOrWithoutAFinalLineFeed) {
    for (const char* text : {"v 1 2 3\nv 4 5 6\n", "v 1 2 3\nv 4 5 6"}) {
        Read read(text, readPointsPass);
        EXPECT_EQ(positionsOf(read.mesh), (std::vector<float>{1, 2, 3, 4, 5, 6})) << text;
    }
    // Empty text is read with success and gives an empty mesh.
    Read empty("", readTokensPass);
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(empty.mesh.positionCount + empty.mesh.triangleCount, 0u);
}

// An indented or tab-separated vertex line still counts, so the indices after it stay on their vertex.
TEST(ObjReaders, IndentedLinesDoNotShiftTheIndicesAfterThem) {
    Read read("v 0 0 0\n\tv 1 0 0\n  v 0 1 0\nv\t9 9 9\nf -4 -3 -2\nf 2 3 4\n", readTokensPass);
    ASSERT_EQ(read.mesh.positionCount, 4u);
    // With four positions counted, -4 -3 -2 resolve to 0 1 2, and 2 3 4 to 1 2 3. Missing one of
    // the indented lines would shift or lose both faces. The mesh has no texcoords or normals, so
    // those indices stay 0.
    EXPECT_EQ(allCorners(read.mesh), (std::vector<std::string>{"0/0/0 1/0/0 2/0/0", "1/0/0 2/0/0 3/0/0"}));
    // Element 9 is the x of the fourth vertex, 3 * 3 floats in: the line with a tab after its v.
    EXPECT_EQ(read.mesh.positions[9], 9.0f);
}

// --- Triangle reader ----------------------------------------------------------------------------

TEST(TrianglesReader, NineIndicesPerFaceAndTheRestOfTheLineIgnored) {
    Read read(FIVE_OF_EACH +
                  "f 1/1/1 2/2/2 3/3/3\n"
                  "f 4/5/1 5/4/2 1/2/3 2/2/2\n"  // a fourth corner is ignored
                  "vt 0.5 0.25 0.0\n",
              readTrianglesPass);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(allCorners(read.mesh), (std::vector<std::string>{"0/0/0 1/1/1 2/2/2", "3/4/0 4/3/1 0/1/2"}));
    // Five from the shared lines and one after the faces. Texcoords take two floats each, so the
    // sixth starts at element 10, and the third number on its line is dropped.
    ASSERT_EQ(read.mesh.texcoordCount, 6u);
    EXPECT_EQ(read.mesh.texcoords[10], 0.5f);
    EXPECT_EQ(read.mesh.texcoords[11], 0.25f);
    EXPECT_EQ(read.report.skippedFaces, 0u);
}

TEST(TrianglesReader, LeavesOutFacesItCannotReadWhole) {
    Read read(FIVE_OF_EACH +
                  "f 1//1 2//2 3//3\n"     // no texcoords: the scan stops
                  "f 1/1/1 2/2/2\n"        // two corners
                  "f 1/1/1 2/2/2 9/1/1\n"  // beyond the positions
                  "f 1/1/1 2/2/2 3/3/3\r\n",
              readTrianglesPass);
    EXPECT_EQ(allCorners(read.mesh), (std::vector<std::string>{"0/0/0 1/1/1 2/2/2"}));
    // The three reasons below add up to this total: a face left out is counted under one reason
    // only.
    EXPECT_EQ(read.report.skippedFaces, 3u);
    EXPECT_EQ(read.report.skippedFor[FACE_OTHER_FORM], 1u);
    EXPECT_EQ(read.report.skippedFor[FACE_FEW_CORNERS], 1u);
    EXPECT_EQ(read.report.skippedFor[FACE_NO_SUCH_VERTEX], 1u);

    // The mesh has a vt line but no vn line, and this pass needs both. The face is put down to the
    // missing kind and not to a normal index that names nothing.
    Read noNormals("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1/1 2/1/1 3/1/1\n", readTrianglesPass);
    EXPECT_EQ(noNormals.mesh.triangleCount, 0u);
    EXPECT_EQ(noNormals.report.skippedFaces, 1u);
    EXPECT_EQ(noNormals.report.skippedFor[FACE_NEEDS_TEXCOORDS_AND_NORMALS], 1u);
}

// --- Polygon reader -------------------------------------------------------------------------------

std::vector<int> cornersOf(const int* indices, const PolygonFace& face) {
    // An absent array and a face without corners both give an empty list, so the expected lists
    // need no separate mark for an absent array.
    return indices ? std::vector<int>(indices, indices + face.cornerCount) : std::vector<int>{};
}

TEST(PolygonsReader, FacesOfAnySizeInTheFormOfTheMeshesKinds) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<int> positions, normals, texcoords;  // of the single face; empty: array absent
    };
    const std::string positions = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";
    const Case cases[] = {
        {"all kinds", FIVE_OF_EACH + "f 1/1/1 2/2/2 3/3/3 4/4/4\n", {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}},
        {"normals only", positions + "vn 0 0 1\nf 1//1 2//1 3//1\n", {0, 1, 2}, {0, 0, 0}, {}},
        {"texcoords only",
         positions + "vt 0 0\nvt 1 1\nf 1/1/ 2/2/ 3/1/ 4/2/\n",
         {0, 1, 2, 3},
         {},
         {0, 1, 0, 1}},
        {"one slash a corner", positions + "vt 0 0\nf 1/1 2/1 3/1 4/1\n", {0, 1, 2, 3}, {}, {0, 0, 0, 0}},
        {"tabs and blanks", positions + "vn 0 0 1\nf\t1//1 \t 2//1    3//1   \n", {0, 1, 2}, {0, 0, 0}, {}},
        {"positions only", positions + "f 1 2 3 4\n", {0, 1, 2, 3}, {}, {}},
    };
    for (const Case& c : cases) {
        ReadPolygons read(c.text);
        ASSERT_TRUE(read.ok) << c.name;
        ASSERT_EQ(read.mesh.faceCount, 1u) << c.name;
        const PolygonFace& face = read.mesh.faces[0];
        EXPECT_EQ(cornersOf(face.positionIndex, face), c.positions) << c.name;
        EXPECT_EQ(cornersOf(face.normalIndex, face), c.normals) << c.name;
        EXPECT_EQ(cornersOf(face.texcoordIndex, face), c.texcoords) << c.name;
        EXPECT_EQ(read.mesh.normals != nullptr, read.mesh.normalCount != 0) << c.name;
        EXPECT_EQ(read.mesh.texcoords != nullptr, read.mesh.texcoordCount != 0) << c.name;
    }
}

TEST(PolygonsReader, LeavesOutFacesWhoseCornersDoNotMatchTheForm) {
    // The mesh has all kinds, so p//n is another form. The pentagon is kept whole, and the 0 in
    // the last face is a number that names nothing, which is not the same as being no number.
    ReadPolygons read(FIVE_OF_EACH +
                      "f 1//1 2//2 3//3\nf 1/1/1 2/2/2 3/3/3 4/4/4 5/5/5\nf 1/1/1 2/2/2 0/3/3\n");
    ASSERT_EQ(read.mesh.faceCount, 1u);
    EXPECT_EQ(read.mesh.faces[0].cornerCount, 5u);
    EXPECT_EQ(read.report.skippedFaces, 2u);
    EXPECT_EQ(read.report.skippedFor[FACE_OTHER_FORM], 1u);
    EXPECT_EQ(read.report.skippedFor[FACE_NO_SUCH_VERTEX], 1u);
}

// --- Fan readers ------------------------------------------------------------------------------------

TEST(FanReaders, PolygonsBecomeFansWithAddedTrianglesAfterEveryFaceLine) {
    const std::string text = FIVE_OF_EACH +
                             "f 1/1/1 2/2/2 3/3/3 4/4/4 5/5/5\n"
                             "f 5/5/5 4/4/4 3/3/3\n"
                             "f 1/1/1 2/2/2 3/3/3 4/4/4\n";
    // The first triangles of the three lines take the first three places in line order, and the
    // rest of each fan is appended behind them, again in line order. The corner counts 5, 3 and 4
    // make 3 + 1 + 2 = 6 triangles, and the triangles of one fan share its first corner.
    const std::vector<std::string> expected = {
        "0/0/0 1/1/1 2/2/2", "4/4/4 3/3/3 2/2/2", "0/0/0 1/1/1 2/2/2",  // each face line's first triangle
        "0/0/0 2/2/2 3/3/3", "0/0/0 3/3/3 4/4/4",                       // the pentagon's fan
        "0/0/0 2/2/2 3/3/3",                                            // the quad's
    };
    for (TriangleMeshPass pass : {readFanPass, readTokensPass}) {
        Read read(text, pass);
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(allCorners(read.mesh), expected);
        EXPECT_EQ(read.report.skippedFaces, 0u);
    }
}

// A face of k corner tokens makes k - 2 triangles in whatever form its corners are written.
TEST(FanReaders, EveryCornerTokenCountsWhateverItsSlashes) {
    struct Case {
        std::string text;
        TriangleMeshPass pass;
        uint32_t triangles;
    };
    const std::string positions = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv -1 0.5 0\n";
    // Four corners make two triangles and five make three. The fan reader gets corners in the form
    // its vertex lines ask for, while the token reader takes any.
    const Case cases[] = {
        {positions + "f 1 2 3 4\n", readTokensPass, 2},
        {positions + "f 1 2 3 4 5\n", readFanPass, 3},
        {positions + "vt 0 0\nf 1/1 2/1 3/1 4/1\n", readTokensPass, 2},
        {positions + "vt 0 0\nf 1/1 2/1 3/1 4/1\n", readFanPass, 2},
        {positions + "vn 0 0 1\nf 1//1 2//1 3//1 4//1 5//1\n", readFanPass, 3},
    };
    for (const Case& c : cases) {
        Read read(c.text, c.pass);
        EXPECT_EQ(read.mesh.triangleCount, c.triangles) << c.text;
        EXPECT_EQ(read.report.skippedFaces, 0u) << c.text;
    }
}

TEST(TokensReader, MixedFormsRelativeIndicesAndFacesBeforeTheirVertexData) {
    Read read(
        "v 0 0 0\nv 1 0 0\nv 1 1 0\n"
        "f 1 2/2 3//1\n"  // before any vt or vn line
        "vt 0 0\nvt 1 1\nvn 0 0 1\nvn 0 1 0\n"
        "f -3/-1/-1 -2//-2 -1/1\n"
        "v 0 1 0\n"
        "f 1/1/1 -3/2/2 4\n",  // -3 is position 2 now that four have been read
        readTokensPass);
    ASSERT_TRUE(read.ok);
    // The first face comes before the vt and vn lines, yet its 2/2 names texcoord 1, as positive
    // indices are checked against the totals of the whole text. For the second face three
    // positions, two texcoords and two normals have been read: -3/-1/-1 gives 0/1/1, and -2//-2
    // gives position 1 and normal 0. A part not written defaults to the first of its kind, hence
    // the zeros.
    EXPECT_EQ(allCorners(read.mesh),
              (std::vector<std::string>{"0/0/0 1/1/0 2/0/0", "0/1/1 1/0/0 2/0/0", "0/0/0 1/1/1 3/0/0"}));
    EXPECT_EQ(read.report.skippedFaces, 0u);
}

// The reader takes common corner shapes straight from the line; every token must still read as
// parseFaceToken reads it.
TEST(TokensReader, ReadsEveryCornerAsParseFaceTokenReadsIt) {
    std::string vertices;
    // Nine of each kind, so that the default of 1 for a part not written always names something.
    for (int i = 0; i < 9; ++i) vertices += "v 0 0 0\nvt 0 0\nvn 0 0 1\n";
    std::mt19937 random(11);
    const char alphabet[] = "0123456789//-+x\v";
    for (int round = 0; round < 20000; ++round) {
        std::string token;
        for (int i = 1 + random() % 7; i > 0; --i) token += alphabet[random() % (sizeof alphabet - 1)];

        // parseFaceToken gets a copy of its own because it takes writable characters, and the
        // token is needed unchanged for the reader and the messages.
        std::string parsed = token;
        int position, normal, texcoord;
        bool valid = parseFaceToken(&parsed[0], &position, &normal, &texcoord);
        uint32_t p = 0, n = 0, t = 0;
        // Here all three kinds are resolved whatever the token looks like, unlike with
        // readCornerInForm above: this reader has no form, and unwritten parts count as 1.
        valid = valid && resolveIndex(position, 9, 9, &p) && resolveIndex(normal, 9, 9, &n) &&
                resolveIndex(texcoord, 9, 9, &t);

        // The corners "1 1" are good ones, so the single triangle stands or falls with the token.
        // Three corners also mean that a token split in two would show as a second triangle.
        Read read(vertices + "f " + token + " 1 1\n", readTokensPass);
        ASSERT_EQ(read.mesh.triangleCount, valid ? 1u : 0u) << token;
        if (valid) {
            EXPECT_EQ(corners(read.mesh.triangles[0]),
                      std::to_string(p) + "/" + std::to_string(t) + "/" + std::to_string(n) + " 0/0/0 0/0/0")
                << token;
        }
    }
}

TEST(TokensReader, ReadsWhatTheFanReaderReadsOnAFileItReadsInFull) {
    const std::string text = FIVE_OF_EACH + "f 1/1/1 2/2/2 3/3/3 4/4/4\nf 5/5/5 4/4/4 3/3/3\n";
    Read fan(text, readFanPass);
    Read tokens(text, readTokensPass);
    EXPECT_EQ(allCorners(fan.mesh), allCorners(tokens.mesh));
    EXPECT_EQ(positionsOf(fan.mesh), positionsOf(tokens.mesh));
}

// Faces that name no vertex are left out whole; the faces after them keep their places.
TEST(FanReaders, LeaveOutInvalidFacesAndCloseTheGap) {
    const std::string text =
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
        "f 1 2 3 4\n"
        "f 1 2 0\n"            // 0 names nothing
        "f 1 2 3 5 4\n"        // beyond the positions
        "f -5 1 2\n"           // before the first position
        "f 2147483647 1 2\n"   // INT_MAX
        "f -2147483648 1 2\n"  // INT_MIN
        "f 99999999999 1 2\n"  // beyond int
        "f a b c\n"            // no numbers
        "f / // /1/1\n"
        "f 1 2\n"  // too few corners for a triangle
        "f\n"      // none
        "f 4 3 2 1\n";
    Read read(text, readTokensPass);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(allCorners(read.mesh), (std::vector<std::string>{"0/0/0 1/0/0 2/0/0", "3/0/0 2/0/0 1/0/0",
                                                               "0/0/0 2/0/0 3/0/0", "3/0/0 1/0/0 0/0/0"}));
    EXPECT_EQ(read.report.skippedFaces, 10u);
    EXPECT_EQ(read.report.skippedFor[FACE_NO_SUCH_VERTEX], 6u);
    EXPECT_EQ(read.report.skippedFor[FACE_NOT_A_NUMBER], 2u);
    EXPECT_EQ(read.report.skippedFor[FACE_FEW_CORNERS], 2u);
}

TEST(TokensReader, NumbersOfAKindTheMeshLacksAreNeverUsed) {
    Read read("v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1/7/9 2/8/9 3/9/9\n", readTokensPass);
    // With no vt or vn lines the numbers 7, 8 and 9 have nothing to refer to. They are not
    // checked, and the indices stay 0.
    EXPECT_EQ(allCorners(read.mesh), (std::vector<std::string>{"0/0/0 1/0/0 2/0/0"}));
    // One vt line is enough to make texcoord indices count, so the 7 now makes the face fail.
    Read withTexcoords("v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nf 1/7 2/1 3/1\n", readTokensPass);
    EXPECT_EQ(withTexcoords.mesh.triangleCount, 0u);  // texcoord 7 of one
}

// Lines longer than any fixed buffer: a face of 100,000 corners and a vertex line padded far out.
TEST(FanReaders, LongLinesAreReadWhole) {
    std::string text = "v " + std::string(1000, ' ') + "1 2 3\nv 0 0 0\nv 1 0 0\nf";
    // The corners alternate between 3 and 2, and the closing 1 makes 100,001 of them on a line of
    // 200,003 characters.
    for (int i = 0; i < 100000; ++i) text += i % 2 ? " 2" : " 3";
    text += " 1\n";
    Read read(text, readTokensPass);
    ASSERT_EQ(read.mesh.positionCount, 3u);
    // The z of the first vertex, whose numbers stand behind more than a thousand blanks.
    EXPECT_EQ(read.mesh.positions[2], 3.0f);
    EXPECT_EQ(read.mesh.triangleCount, 100001u - 2u);
    EXPECT_EQ(read.report.skippedFaces, 0u);
}

TEST(FanReaders, CrLfAndBackslashContinuationsLeaveTheCornersAsWritten) {
    // The first continuation breaks the line with a carriage return and a line feed, the second
    // with a line feed alone. Both lie between corners, and the corner after each must start
    // clean. A carriage return left at the end of a line would stick to the last corner.
    const std::string dos =
        "v 0 0 0\r\nv 1 0 0\r\nv 1 1 0\r\nv 0 1 0\r\nvt 0 0\r\nvt 1 1\r\n"
        "f 1// 2// \\\r\n 3// 4//\r\nf 1/1/ 2/2/ \\\n3/1/ \r\n";
    Read plain("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 1\nf 1// 2// 3// 4//\nf 1/1/ 2/2/ 3/1/\n",
               readTokensPass);
    Read windows(dos, readTokensPass);
    EXPECT_EQ(allCorners(windows.mesh), allCorners(plain.mesh));
    // Two from the quad and one from the triangle.
    EXPECT_EQ(windows.mesh.triangleCount, 3u);
    EXPECT_EQ(windows.report.skippedFaces, 0u);
}

TEST(GrowTriangles, AppendsZeroedTrianglesAndLeavesTheOthers) {
    TriangleMesh mesh;
    // The result is the index of the first new triangle: 0 on an empty mesh, and 3 for the next
    // call.
    ASSERT_EQ(growTriangles(&mesh, 3), 0);
    // Fills the three triangles as one run of ints, nine to a triangle, starting at the first
    // position index. This counts on Triangle being nine ints without padding; a field added to it
    // changes the bounds 27 and 45 below.
    for (int i = 0; i < 27; ++i) (&mesh.triangles[0].positionIndex[0])[i] = i + 1;
    EXPECT_EQ(growTriangles(&mesh, 2), 3);
    EXPECT_EQ(mesh.triangleCount, 5u);
    // The earlier triangles must survive the growth, which may have moved the array.
    for (int i = 0; i < 27; ++i) EXPECT_EQ((&mesh.triangles[0].positionIndex[0])[i], i + 1);
    for (int i = 27; i < 45; ++i) EXPECT_EQ((&mesh.triangles[0].positionIndex[0])[i], 0);
    // Asking for none gives -1 and changes nothing, so -1 cannot be taken for the index of a new
    // triangle.
    EXPECT_EQ(growTriangles(&mesh, 0), -1);
    EXPECT_EQ(mesh.triangleCount, 5u);

    // One at a time, the array is reallocated a few dozen times for a hundred thousand triangles.
    int reallocations = 0;
    for (int i = 0; i < 100000; ++i) {
        uint32_t capacity = mesh.triangleCapacity;
        // Checked on each round because a negative result means that no triangle was added.
        ASSERT_GE(growTriangles(&mesh, 1), 0);
        reallocations += mesh.triangleCapacity != capacity;
    }
    // The bound holds only if the capacity grows by a factor. Doubling from 5 passes 100,005 after
    // fifteen steps (5 * 2^15 = 163,840), while growing by a fixed amount would take a number of
    // steps in proportion to the count.
    EXPECT_LE(reallocations, 20);
    freeTriangleMesh(&mesh);
}

// --- Loading files ---------------------------------------------------------------------------------

TEST(LoadObjFile, SaysOnceHowManyFacesItLeftOutAndWhyAFileCannotBeOpenedOrRead) {
    const std::string folder = makeTemporaryFolder();
    // What is said goes to a file in a second folder, apart from the one with the OBJ files.
    const std::string errors = makeTemporaryFolder() + "/stderr";
    writeFile(folder + "/bad.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\nf 1 2 4\nf 0 1 2\nf 1 2 3\n");
    TriangleMesh mesh;
    bool loaded = false;
    std::string said = standardErrorOf(
        errors, [&] { loaded = loadObjFile((folder + "/bad.obj").c_str(), readTokensPass, &mesh); });
    EXPECT_TRUE(loaded);
    EXPECT_EQ(mesh.triangleCount, 2u);
    // Two faces are left out, one for index 4 and one for index 0, and they share a single line on
    // standard error. The load itself still succeeds.
    EXPECT_EQ(said, "[ERROR] " + folder + "/bad.obj: left out 2 faces with an index that names no vertex\n");
    freeTriangleMesh(&mesh);

    said = standardErrorOf(
        errors, [&] { loaded = loadObjFile((folder + "/missing.obj").c_str(), readTokensPass, &mesh); });
    EXPECT_FALSE(loaded);
    EXPECT_EQ(said, "[ERROR] Cannot open " + folder + "/missing.obj: No such file or directory\n");

    // A folder opens but cannot be read.
    said = standardErrorOf(errors, [&] { loaded = loadObjFile(folder.c_str(), readTokensPass, &mesh); });
    EXPECT_FALSE(loaded);
    EXPECT_EQ(said, "[ERROR] Cannot read " + folder + ": Is a directory\n");
    // After the failed loads the mesh holds no positions, though the same variable carried a mesh
    // before.
    EXPECT_EQ(mesh.positions, nullptr);
}

// The five readers, each loading a file through loadObjFile.
struct Reader {
    const char* name;
    TriangleMeshPass triangles;  // null for the polygon reader
};
// The order matters to the tests below: one pairs its expected texts with these places, and
// READERS[1] is taken to be the triangle reader.
const Reader READERS[] = {{"points", readPointsPass},
                          {"triangles", readTrianglesPass},
                          {"polygons", nullptr},
                          {"fan", readFanPass},
                          {"tokens", readTokensPass}};

// What a reader made of a file and said on standard error.
struct Loading {
    bool loaded = false;
    std::string said;
    // The faces are triangles for the triangle passes and whole polygons for the polygon pass.
    uint32_t positions = 0, faces = 0;
};

template <typename Mesh, typename Pass>
Loading loadAndFree(const std::string& path, Pass pass, uint32_t Mesh::*faces) {
    // Serves both kinds of mesh: the pass and the mesh type pick the loadObjFile and freeMesh to
    // call, and the member pointer says which count stands for the faces.
    Loading loading;
    Mesh mesh;
    loading.said = standardErrorOf(makeTemporaryFolder() + "/stderr",
                                   [&] { loading.loaded = loadObjFile(path.c_str(), pass, &mesh); });
    // The counts are copied out before the mesh is freed; the mesh is freed whether or not the
    // load succeeded.
    loading.positions = mesh.positionCount;
    loading.faces = mesh.*faces;
    freeMesh(&mesh);
    return loading;
}

Loading loadWith(const Reader& reader, const std::string& path) {
    // A null pass marks the polygon reader, whose pass has another type and could not stand in the
    // table.
    if (reader.triangles) return loadAndFree(path, reader.triangles, &TriangleMesh::triangleCount);
    return loadAndFree<PolygonMesh>(path, readPolygonsPass, &PolygonMesh::faceCount);
}

TEST(LoadObjFile, EveryReaderSaysWhyAFileCannotBeOpenedAndLoadsNothing) {
#ifdef _WIN32
    // Windows has no reason of its own for a path that goes on through a file: it does not exist.
    const char* const throughAFile = "No such file or directory";
#else
    const char* const throughAFile = "Not a directory";
#endif
    const std::string folder = makeTemporaryFolder();
    // Has to exist as a plain file, so that plain.obj/a.obj below is a path leading through a file
    // and not through a missing folder.
    writeFile(folder + "/plain.obj", "v 0 0 0\n");
    const struct {
        std::string path, reason;
    } cases[] = {
        {folder + "/missing.obj", "No such file or directory"},
        {folder + "/no folder/a.obj", "No such file or directory"},
        {folder + "/plain.obj/a.obj", throughAFile},
        {"", "No such file or directory"},
    };
    for (const Reader& reader : READERS) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(reader.name) + " " + c.path);
            const Loading loading = loadWith(reader, c.path);
            EXPECT_FALSE(loading.loaded);
            // The whole output is compared, so a second message would fail as well. With the empty
            // path two blanks stand together before... the colon follows "Cannot open " directly.
            EXPECT_EQ(loading.said, "[ERROR] Cannot open " + c.path + ": " + c.reason + "\n");
        }
    }
}

// "No OBJ content": not one comment and not one line with a keyword of the format. Such a file, a
// picture chosen by mistake above all, still loads as an empty mesh, as an empty OBJ file does.
TEST(LoadObjFile, EveryReaderSaysWhenAFileHoldsNoObjAtAllAndLoadsItEmpty) {
    const std::string folder = makeTemporaryFolder();
    const std::string assets = POLYVISTA_ASSETS_DIR;
    // What counts as OBJ content is wider than the kinds lineKind tells apart: a comment, a group,
    // a curve line or a lone "v" is enough, though lineKind calls each of them other. The row with
    // binary bytes gives its length of 10, as the zeros in it would otherwise end the string
    // early.
    const struct {
        const char* name;
        std::string path;  // a real file, or empty to write text
        std::string text;
        bool noObj;
    } cases[] = {
        {"a TGA picture", assets + "/base.tga", "", true},
        {"a PNG picture", assets + "/../docs/images/example_points.png", "", true},
        {"text that is not OBJ", "", "Dear learner,\nthis is a letter.\n", true},
        {"a keyword without its blank", "", "vx 1 2 3\nfoo\n", true},
        {"an empty file", "", "", true},
        {"blank lines", "", "\n  \n\t\r\n", true},
        {"a byte-order mark alone", "", "\xEF\xBB\xBF", true},
        {"only a comment", "", "# exported by hand\n", false},
        {"a comment after blanks and a mark", "", "\xEF\xBB\xBF\n \t#x\n", false},
        {"a group", "", "g wall\n", false},
        {"a material library", "", "mtllib scene.mtl\n", false},
        {"object, smoothing and material lines", "", "o tower\ns off\nusemtl brick\n", false},
        {"a line and a point element", "", "l 1 2\np 1\n", false},
        {"a parameter-space vertex", "", "vp 0.5 0.5\n", false},
        {"a free-form curve", "", "cstype bspline\ndeg 3\nend\n", false},
        {"a vertex keyword alone", "", "v\n", false},
        {"a vertex after binary bytes", "", std::string("\x89PNG\r\n\x1a\n\0\0", 10) + "\nv 1 2 3\n", false},
    };
    for (const auto& c : cases) {
        // Rows with a text are written to a file named after the row; the pictures are read where
        // they lie.
        const std::string path = c.path.empty() ? folder + "/" + c.name + ".obj" : c.path;
        if (c.path.empty()) writeFile(path, c.text);
        for (const Reader& reader : READERS) {
            SCOPED_TRACE(std::string(reader.name) + ": " + c.name);
            const Loading loading = loadWith(reader, path);
            // Holds for both kinds of row: finding no OBJ content is reported but is not a failed
            // load.
            EXPECT_TRUE(loading.loaded);
            if (c.noObj) {
                EXPECT_EQ(
                    loading.said,
                    "[ERROR] " + path + ": no OBJ content (no vertex, face, comment or other OBJ line)\n");
                EXPECT_EQ(loading.positions, 0u);
                EXPECT_EQ(loading.faces, 0u);
            } else {
                EXPECT_EQ(loading.said, "") << "an OBJ file, if one with nothing to draw";
            }
        }
    }
}

// The line that says which faces a reader left out names each reason with its count, in this order:
// no vt or vn lines, too few corners, another corner form, an index past its kind, not a number.
TEST(LoadObjFile, EveryReaderNamesWhyItLeftFacesOut) {
    const std::string positionsOnly = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    const std::string noVn = " as the file has no vt or no vn lines, and this stage needs both";
    const std::string few = " with fewer than three corners";
    const std::string form = " with a corner that does not fit the file's corner form";
    const std::string vertex = " with an index that names no vertex";
    const std::string number = " with a corner that is not a number";
    const struct {
        const char* name;
        std::string text;
        std::string triangles, polygons, fan, tokens;  // what follows "left out ", or "" for nothing said
    } cases[] = {
        {"no texcoords or normals", positionsOnly + "f 1 2 3\nf 3 2 1\n", "2 faces" + noVn, "", "", ""},
        {"texcoords but no normals", positionsOnly + "vt 0 0\nf 1/1 2/1 3/1\n", "1 face" + noVn, "", "", ""},
        {"normals but no texcoords", positionsOnly + "vn 0 0 1\nf 1//1 2//1 3//1\n", "1 face" + noVn, "", "",
         ""},
        {"two corners, none and a bare f", FIVE_OF_EACH + "f 1/1/1 2/2/2\nf \nf\n", "3 faces" + few,
         "3 faces" + few, "3 faces" + few, "3 faces" + few},
        // Both too few and in another form: the triangle and token readers count the corners first.
        {"two positions alone", FIVE_OF_EACH + "f 1 2\n", "1 face" + few, "1 face" + form, "1 face" + form,
         "1 face" + few},
        {"p//n where p/t/n is read", FIVE_OF_EACH + "f 1//1 2//2 3//3\n", "1 face" + form, "1 face" + form,
         "1 face" + form, ""},
        {"p alone and p/t/n/x", FIVE_OF_EACH + "f 1 2 3\nf 1/1/1/1 2/2/2 3/3/3\n", "2 faces" + form,
         "1 face" + form, "1 face" + form, ""},
        {"p/t/n where p//n is read", positionsOnly + "vn 0 0 1\nf 1/1/1 2/1/1 3/1/1\n", "1 face" + noVn,
         "1 face" + form, "1 face" + form, ""},
        {"indices past their kind",
         FIVE_OF_EACH + "f 1/1/1 2/2/2 6/1/1\nf 1/1/1 2/2/2 3/3/0\nf -6/1/1 2/2/2 3/3/3\n",
         "3 faces" + vertex, "3 faces" + vertex, "3 faces" + vertex, "3 faces" + vertex},
        {"parts that are no numbers",
         FIVE_OF_EACH + "f 1/1/1 2/2/2 x/3/3\nf 1/1/1 2/a/2 3/3/3\nf 1/1/1 2/2/2 3/+/3\n", "3 faces" + number,
         "3 faces" + number, "3 faces" + number, "3 faces" + number},
        {"every reason but the missing kinds",
         FIVE_OF_EACH + "f 1/1/1 2/2/2\nf 1/1/1 2/2/2 9/9/9\nf 1/1/1 2/2/2 9/1/1\nf x/1/1 2/2/2 3/3/3\n"
                        "f 1//1 2//2 3//3\nf 1/1/1 2/2/2 3/3/3\n",
         "5 faces: 1" + few + ", 1" + form + ", 2" + vertex + ", 1" + number,
         "5 faces: 1" + few + ", 1" + form + ", 2" + vertex + ", 1" + number,
         "5 faces: 1" + few + ", 1" + form + ", 2" + vertex + ", 1" + number,
         "4 faces: 1" + few + ", 2" + vertex + ", 1" + number},
    };
    const std::string folder = makeTemporaryFolder();
    int caseNumber = 0;
    for (const auto& c : cases) {
        const std::string path = folder + "/case" + std::to_string(++caseNumber) + ".obj";
        writeFile(path, c.text);
        const std::string* expected[] = {nullptr, &c.triangles, &c.polygons, &c.fan, &c.tokens};
        for (size_t r = 1; r < 5; ++r) {
            SCOPED_TRACE(std::string(READERS[r].name) + ": " + c.name);
            const Loading loading = loadWith(READERS[r], path);
            EXPECT_TRUE(loading.loaded);
            EXPECT_EQ(loading.said,
                      expected[r]->empty() ? "" : "[ERROR] " + path + ": left out " + *expected[r] + "\n");
        }
    }
    // The sample of positions only, which the triangle stage cannot draw.
    const std::string sphere = std::string(POLYVISTA_ASSETS_DIR) + "/sphere_positions.obj";
    const std::string sphereText = readFile(sphere);
    size_t faceLines = sphereText.rfind("f ", 0) == 0;
    for (size_t at = sphereText.find("\nf "); at != std::string::npos; at = sphereText.find("\nf ", at + 1))
        ++faceLines;
    ASSERT_GT(faceLines, 1u);
    EXPECT_EQ(loadWith(READERS[1], sphere).said,
              "[ERROR] " + sphere + ": left out " + std::to_string(faceLines) + " faces" + noVn + "\n");
}

// A UTF-8 byte-order mark before the first line: every reader reads the file as it reads it without
// the mark, the vertex of the first line included.
TEST(LoadObjFile, EveryReaderSkipsAByteOrderMark) {
    const std::string folder = makeTemporaryFolder();
    // Each text starts with another kind of line, and each would show a first line lost to the
    // mark: a vertex missing from three, the only face gone, or no normals, without which the
    // triangle reader leaves the face out.
    const struct {
        std::string text;
        uint32_t faces;  // of every face reader
    } cases[] = {
        {"v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\nf -3/1/1 -2/1/1 -1/1/1\n", 2},
        {"f 1/1/1 2/1/1 3/1/1\nv 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nvn 0 0 1\n", 1},
        {"vn 0 0 1\nvt 0 0\nv 0 0 0\nv 1 0 0\nv 1 1 0\nf 1/1/1 2/1/1 3/1/1\n", 1},
    };
    for (const auto& c : cases) {
        writeFile(folder + "/plain.obj", c.text);
        writeFile(folder + "/marked.obj", "\xEF\xBB\xBF" + c.text);
        for (const Reader& reader : READERS) {
            SCOPED_TRACE(std::string(reader.name) + ": " + c.text.substr(0, c.text.find('\n')));
            const Loading marked = loadWith(reader, folder + "/marked.obj");
            EXPECT_TRUE(marked.loaded);
            EXPECT_EQ(marked.said, "");
            EXPECT_EQ(marked.positions, 3u);
            // The points reader keeps no triangles, so it expects none whatever the text holds.
            EXPECT_EQ(marked.faces, reader.triangles == readPointsPass ? 0u : c.faces);
        }
    }
}

// What is no regular file is refused before a byte of it is read, at once: a named pipe that no
// program writes would block the reading for good, /dev/zero would never end.
TEST(LoadObjFile, EveryReaderRefusesWhatIsNoRegularFileAtOnce) {
#ifdef _WIN32
    GTEST_SKIP() << "the Windows build's refusal of NUL is tested in windows_files_test";
#else
    const std::string pipePath = makeTemporaryFolder() + "/pipe.obj";
    ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);
    for (const std::string& path : {pipePath, std::string("/dev/zero"), std::string("/dev/null")}) {
        for (const Reader& reader : READERS) {
            SCOPED_TRACE(std::string(reader.name) + " " + path);
            const Loading loading = loadWith(reader, path);
            EXPECT_FALSE(loading.loaded);
            EXPECT_EQ(loading.said, "[ERROR] Cannot read " + path + ": not a regular file\n");
        }
    }
#endif
}

// A file cut short by another program while it is read: the bytes past its new end read as zeros
// instead of ending the process with a bus error, and the reading is known to be thrown away.
TEST(LoadObjFile, AFileShortenedWhileItIsReadReadsZerosAndSaysSo) {
#ifdef _WIN32
    GTEST_SKIP() << "the Windows build reads every file whole: nothing is mapped";
#else
    const std::string path = makeTemporaryFolder() + "/shortened.obj";
    std::string text;
    for (int i = 0; text.size() < (size_t(1) << 20); ++i) text += "v " + std::to_string(i) + " 0 1\n";
    text += "f 1 2 3\n";
    writeFile(path, text);
    for (bool shorten : {false, true}) {
        SCOPED_TRACE(shorten ? "shortened" : "as it is");
        FileBytes bytes;
        char reason[128];
        ASSERT_EQ(readFileBytes(path.c_str(), &bytes, reason, sizeof reason), FILE_READ_OK);
        ASSERT_TRUE(bytes.mapped);
        if (shorten) {
            ASSERT_EQ(truncate(path.c_str(), 4096), 0);
        }
        TriangleMesh mesh;
        ObjReadReport report;
        const bool loaded = readObjBytes(bytes.data, bytes.size, readTokensPass, &mesh, &report);
        EXPECT_EQ(bytes.data[bytes.size - 1], shorten ? '\0' : '\n');
        EXPECT_EQ(fileBytesShortened(bytes), shorten);
        if (loaded) freeTriangleMesh(&mesh);
        freeFileBytes(&bytes);
        writeFile(path, text);
    }
#endif
}

// A regular file is mapped, and a walk over a large one gives back the memory of the bytes behind it as
// it goes. Every reader makes of the file what it makes of the same bytes in memory: for a file that
// ends exactly on a page boundary with no line feed (the zero after it lies past the file's pages), and
// for one of 17 MiB, over which both passes give bytes back twice; and the bytes given back read the
// same when they are touched again.
TEST(LoadObjFile, AMappedFileReadsAsItsBytesInMemory) {
    const std::string folder = makeTemporaryFolder();
    std::vector<std::string> texts;
    for (size_t size : {size_t(4096), size_t(8192)}) {
        std::string text = FIVE_OF_EACH + "f 1/1/1 2/2/2 3/3/3\n#";
        const std::string last = "\nf 3/3/3 4/4/4 5/5/5";
        text += std::string(size - text.size() - last.size(), 'x') + last;
        texts.push_back(text);
    }
    // Vertex data and faces between comment lines of 3 KiB, so that pages of every kind are given back.
    std::string large;
    const std::string comment = "# " + std::string(3000, 'c') + "\n";
    for (int i = 0; large.size() < (size_t(17) << 20); ++i) {
        large += "v " + std::to_string(i) + ".5 " + std::to_string(i % 977) + " 1\nvt 0." +
                 std::to_string(i % 10) + " 1\nvn 0 0 1\n" + comment + "f -1/-1/-1 1/1/1 " +
                 std::to_string(i / 2 + 1) + "/1/1\n";
    }
    texts.push_back(large);
    for (size_t t = 0; t < texts.size(); ++t) {
        SCOPED_TRACE("file of " + std::to_string(texts[t].size()) + " bytes");
        const std::string path = folder + "/mapped" + std::to_string(t) + ".obj";
        writeFile(path, texts[t]);
        for (TriangleMeshPass pass : {readTokensPass, readFanPass, readTrianglesPass}) {
            Read inMemory(texts[t], pass);
            TriangleMesh mapped;
            ASSERT_TRUE(loadObjFile(path.c_str(), pass, &mapped));
            EXPECT_EQ(allCorners(mapped), allCorners(inMemory.mesh));
            EXPECT_EQ(positionsOf(mapped), positionsOf(inMemory.mesh));
            freeTriangleMesh(&mapped);
        }
        ReadPolygons inMemory(texts[t]);
        PolygonMesh mapped;
        ASSERT_TRUE(loadObjFile(path.c_str(), readPolygonsPass, &mapped));
        ASSERT_EQ(mapped.faceCount, inMemory.mesh.faceCount);
        for (uint32_t f = 0; f < mapped.faceCount; ++f) {
            ASSERT_EQ(mapped.faces[f].cornerCount, inMemory.mesh.faces[f].cornerCount);
            for (uint32_t c = 0; c < mapped.faces[f].cornerCount; ++c)
                EXPECT_EQ(mapped.faces[f].positionIndex[c], inMemory.mesh.faces[f].positionIndex[c]);
        }
        freePolygonMesh(&mapped);

        FileBytes bytes;
        char reason[128];
        ASSERT_EQ(readFileBytes(path.c_str(), &bytes, reason, sizeof reason), FILE_READ_OK);
        ObjCounts counts;
        ObjReadReport report;
        EXPECT_TRUE(countObjLines(bytes.data, bytes.size, &counts, &report));
        ASSERT_EQ(bytes.size, texts[t].size());
        EXPECT_EQ(bytes.data[bytes.size], '\0');
        EXPECT_TRUE(std::string(bytes.data, bytes.size) == texts[t]);
        freeFileBytes(&bytes);
    }
}

// The look for OBJ content reads the bytes where they lie: no heap at all, however long the line.
TEST(HasObjLine, ReadsTheBytesInPlace) {
    std::string text(8 << 20, 'x');
    size_t peak = peakHeapOf([&] { EXPECT_FALSE(hasObjLine(text.data(), text.size())); });
    EXPECT_EQ(peak, 0u);
    // As the line walk sees lines: a continued line is one, its keyword at its start.
    const struct {
        std::string text;
        bool obj;
    } cases[] = {
        {"", false},
        {"\xEF\xBB\xBF# a comment\n", true},
        {"picture \\\nv 1 2 3\n", false},
        {"v\\\n 1 2 3", true},
        {" \\\r\n\t\\\n# after blanks on three lines", true},
        {"shadow_obj x\n", true},
        {"shadow_objx\n", false},
        {std::string("\0v 1 2 3\n", 9), false},
        {"JFIF\r\nusemtl\r\n", true},
        {std::string(100, ' ') + "f 1 2 3", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hasObjLine(c.text.data(), c.text.size()), c.obj) << testing::PrintToString(c.text);
}

// --- objstat ----------------------------------------------------------------------------------------

TEST(Objstat, PrintsTheCountsOfEachStageAndDumpsTheArrays) {
    const std::string folder = makeTemporaryFolder();
    // One good quad and one face whose last corner names nothing, so the stages differ in their
    // counts and each that reads faces has one to skip.
    writeFile(folder + "/quad.obj", FIVE_OF_EACH + "f 1/1/1 2/2/2 3/3/3 4/4/4\nf 1/1/1 2/2/2 9/9/9\n");
    struct Case {
        const char* stage;
        std::vector<std::string> lines;
    };
    // The quad is one triangle to the triangle stage, which ignores the fourth corner, two to the
    // fan and token stages, and one face of four corners to the polygon stage. The face lines of
    // the token stage include the skipped one.
    const Case cases[] = {
        {"points", {"positions: 5", "triangles: 0"}},
        {"triangles", {"positions: 5", "normals: 5", "texcoords: 5", "triangles: 1", "skipped faces: 1"}},
        {"polygons", {"faces: 1", "corners: 4", "skipped faces: 1"}},
        {"fan", {"triangles: 2", "skipped faces: 1"}},
        {"tokens", {"triangles: 2", "skipped faces: 1", "face lines: 2"}},
    };
    for (const Case& c : cases) {
        int status = 0;
        std::string out = runCommand(
            std::string(POLYVISTA_OBJSTAT) + " --stage " + c.stage + " " + folder + "/quad.obj", &status);
        EXPECT_EQ(status, 0) << c.stage;
        // The line feeds on both sides make it match whole lines, so "triangles: 2" is not found
        // within "triangles: 20".
        for (const std::string& line : c.lines)
            EXPECT_NE(out.find("\n" + line + "\n"), std::string::npos) << c.stage << ": " << line << "\n"
                                                                       << out;
        // The times differ from run to run, so only their labels are looked for.
        for (const char* phase : {"read seconds: ", "count seconds: ", "fill seconds: "})
            EXPECT_NE(out.find(phase), std::string::npos);
    }
    int status = 0;
    std::string dump = runCommand(
        std::string(POLYVISTA_OBJSTAT) + " --stage tokens --dump " + folder + "/quad.obj", &status);
    EXPECT_NE(dump.find("\nv -1 0.5 0\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\nvt 0.5 0.5\n"), std::string::npos) << dump;
    // The two halves of the quad stand next to each other in the dump because the skipped face
    // leaves no gap between them.
    EXPECT_NE(dump.find("\nt 0/0/0 1/1/1 2/2/2\nt 0/0/0 2/2/2 3/3/3\n"), std::string::npos) << dump;
    dump = runCommand(std::string(POLYVISTA_OBJSTAT) + " --stage polygons --dump " + folder + "/quad.obj",
                      &status);
    EXPECT_NE(dump.find("\nf 0/0/0 1/1/1 2/2/2 3/3/3\n"), std::string::npos) << dump;

    runCommand(std::string(POLYVISTA_OBJSTAT) + " --stage tokens " + folder + "/missing.obj" +
                   std::string(DISCARD_STANDARD_ERROR),
               &status);
    // A file that cannot be opened and a stage that does not exist must both show in the exit
    // status, which is what a script calling objstat can test.
    EXPECT_NE(status, 0);
    runCommand(std::string(POLYVISTA_OBJSTAT) + " --stage nonsense " + folder + "/quad.obj" +
                   std::string(DISCARD_STANDARD_ERROR),
               &status);
    EXPECT_NE(status, 0);
}

// objstat says what the programs say of files, through the same functions: a file that cannot be
// opened, faces left out, no OBJ content; and what example_bumpmap says of a TGA file, or its fields.
TEST(Objstat, SaysWhatTheProgramsSayAndReadsTgaFiles) {
    const std::string folder = makeTemporaryFolder();
    writeFile(folder + "/short.obj", FIVE_OF_EACH + "f 1/1/1 2/2/2\nf\nf 1/1/1 2/2/2 3/3/3\n");
    writeFile(folder + "/picture.obj", "\x89PNG\r\n");
    Bytes blackAndWhite = trueColourFile(3, 8, 2, 2, Bytes(4, 0));
    writeFile(folder + "/grey.tga", std::string(blackAndWhite.begin(), blackAndWhite.end()));
    const std::string assets = POLYVISTA_ASSETS_DIR;
    const struct {
        std::string arguments, said;
        int status;
        std::vector<std::string> lines;
    } cases[] = {
        {"--stage polygons " + folder + "/short.obj",
         "[ERROR] " + folder + "/short.obj: left out 2 faces with fewer than three corners\n",
         0,
         {"faces: 1"}},
        {"--stage fan " + folder + "/missing.obj",
         "[ERROR] Cannot open " + folder + "/missing.obj: No such file or directory\n",
         1,
         {}},
        {"--stage tokens " + folder + "/picture.obj",
         "[ERROR] " + folder + "/picture.obj: no OBJ content (no vertex, face, comment or other OBJ line)\n",
         0,
         {"triangles: 0"}},
        {assets + "/bump.tga",
         "",
         0,
         {"width: 256", "height: 256", "bits per pixel: 24", "image type: 10", "origin: bottom left"}},
        {folder + "/grey.tga",
         "[ERROR] The file " + folder +
             "/grey.tga contains black & white data which is unsupported (image type 3)\n",
         1,
         {}},
        {folder + "/none.TGA",
         "[ERROR] Cannot open " + folder + "/none.TGA in the working folder " + currentDirectory() +
             ": No such file or directory\n",
         1,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        int status = 0;
        // Standard error and output in one, the messages first: the TGA reader's go to standard output.
        const std::string out =
            runCommand(std::string(POLYVISTA_OBJSTAT) + " " + c.arguments + " 2>&1", &status);
        EXPECT_EQ(exitStatusOf(status), c.status);
        EXPECT_EQ(out.substr(0, c.said.size()), c.said) << out;
        for (const std::string& line : c.lines)
            EXPECT_NE(out.find("\n" + line + "\n"), std::string::npos) << out;
    }
}

// A named pipe, /dev/zero and a large sparse file of no OBJ line (no line feed either): each gets its
// one line at once, in objstat as in the programs, and the reading holds no more than the file's size
// and a little: the look for OBJ content copies nothing.
TEST(Objstat, RefusesWhatIsNoRegularFileAtOnceAndReadsALargeFileWithinItsSize) {
#ifdef _WIN32
    GTEST_SKIP() << "no named pipes, /dev/zero or sparse files here";
#else
    const std::string folder = makeTemporaryFolder();
    ASSERT_EQ(mkfifo((folder + "/pipe.obj").c_str(), 0600), 0);
    const off_t size = off_t(1) << 30;
    writeFile(folder + "/sparse.obj", "");
    ASSERT_EQ(truncate((folder + "/sparse.obj").c_str(), size), 0);
    const struct {
        std::string path, said;
    } cases[] = {
        {folder + "/pipe.obj", "[ERROR] Cannot read " + folder + "/pipe.obj: not a regular file\n"},
        {"/dev/zero", "[ERROR] Cannot read /dev/zero: not a regular file\n"},
        {folder + "/sparse.obj",
         "[ERROR] " + folder + "/sparse.obj: no OBJ content (no vertex, face, comment or other OBJ line)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        int status = 0;
        const auto start = std::chrono::steady_clock::now();
        const std::string said = runCommand(
            std::string(POLYVISTA_OBJSTAT) + " --stage tokens " + c.path + " 2>&1 >/dev/null", &status);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(said, c.said);
        EXPECT_LT(seconds, 20.0);
    }
    // The largest child's peak, in KiB: the sparse file's reading.
    struct rusage usage;
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(double(usage.ru_maxrss) * 1024, 1.25 * double(size) + 64e6);
#endif
}

}  // namespace
