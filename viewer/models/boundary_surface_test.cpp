/*
 * Checks the path from a mesh file to the boundary surface and its pick tree, on small decks
 * written as text. One cube of eight bricks is generated in three file formats from the same node
 * numbering and brick list, so a single set of expected counts holds for all of them.
 * Single-element decks cover quadratic tetrahedra and shells. The remaining tests feed wrong
 * names, missing files and damaged text, where the loader has to answer with a status and not an
 * exception.
 */
#include "viewer/models/boundary_surface.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "testsupport/mutate.hpp"

using Viewer::BoundaryReadResult;
using Viewer::BoundarySurface;

namespace {

// The 2 x 2 x 2 cube of unit bricks: node (i, j, k) has id 1 + i + 3 j + 9 k at (i, j, k).
int CubeNode(int i, int j, int k) { return 1 + i + 3 * j + 9 * k; }

// One eight-node brick: its element number and its corner ids, the four of the lower z face in
// order around it, then the four above them in the same order.
struct Brick {
    int id;
    int n[8];
};

// Lists the bricks with x running fastest, so the brick at (x, y, z) has id 1 + x + 2 y + 4 z.
// Brick 1 has the nodes 1, 2, 5, 4, 10, 11, 14, 13. All eight bricks share node 14, the centre of
// the cube.
std::vector<Brick> CubeBricks()
{
    std::vector<Brick> bricks;
    int id = 1;
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                bricks.push_back({id++,
                                  {CubeNode(x, y, z), CubeNode(x + 1, y, z), CubeNode(x + 1, y + 1, z),
                                   CubeNode(x, y + 1, z), CubeNode(x, y, z + 1), CubeNode(x + 1, y, z + 1),
                                   CubeNode(x + 1, y + 1, z + 1), CubeNode(x, y + 1, z + 1)}});
    return bricks;
}

// The cube as an ABAQUS deck. Besides the mesh it carries a node set, a material and a load step,
// so the mesh reader also meets keywords that add no nodes or elements.
std::string CubeInp()
{
    std::string text = "*HEADING\ncube of eight bricks\n*NODE, NSET=NALL\n";
    char line[160];
    for (int k = 0; k <= 2; ++k)
        for (int j = 0; j <= 2; ++j)
            for (int i = 0; i <= 2; ++i) {
                // The point after %d makes each coordinate a real number in the deck, as in "27,
                // 2., 2., 2.".
                std::snprintf(line, sizeof line, "%d, %d., %d., %d.\n", CubeNode(i, j, k), i, j, k);
                text += line;
            }
    text += "*ELEMENT, TYPE=C3D8, ELSET=EALL\n";
    for (const Brick& b : CubeBricks()) {
        std::snprintf(line, sizeof line, "%d, %d, %d, %d, %d, %d, %d, %d, %d\n", b.id, b.n[0], b.n[1], b.n[2], b.n[3],
                      b.n[4], b.n[5], b.n[6], b.n[7]);
        text += line;
    }
    text += "*NSET, NSET=BASE\n1, 2, 3, 4, 5, 6, 7, 8, 9\n"
            "*MATERIAL, NAME=STEEL\n*ELASTIC\n200000., 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n"
            "*STEP\n*STATIC\n*BOUNDARY\nBASE, 1, 3\n*CLOAD\n25, 3, 1.\n*NODE FILE\nU\n*END STEP\n";
    return text;
}

// The cube as an ANSYS archive. The blocks are fixed-width, so the printf widths must agree with
// the format lines written into the text: 9 and 21 characters for nodes, 8 for elements.
std::string CubeCdb()
{
    std::string text = "/PREP7\nET,1,185\nNBLOCK,6,SOLID,        27,        27\n(3i9,6e21.13e3)\n";
    char line[200];
    for (int k = 0; k <= 2; ++k)
        for (int j = 0; j <= 2; ++j)
            for (int i = 0; i <= 2; ++i) {
                std::snprintf(line, sizeof line, "%9d%9d%9d%21.13E%21.13E%21.13E\n", CubeNode(i, j, k), 0, 0, 1.0 * i,
                              1.0 * j, 1.0 * k);
                text += line;
            }
    text += "N,R5.3,LOC,       -1,\nEBLOCK,19,SOLID,         8,         8\n(19i8)\n";
    for (const Brick& b : CubeBricks()) {
        // Nineteen fields of eight characters: eleven leading ones, of which the ninth is the node
        // count 8 and the eleventh the element number, then the eight corner ids. Dropping or
        // adding one would shift the corners.
        std::snprintf(line, sizeof line, "%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d\n", 1, 1, 1, 1, 0, 0,
                      0, 0, 8, 0, b.id, b.n[0], b.n[1], b.n[2], b.n[3], b.n[4], b.n[5], b.n[6], b.n[7]);
        text += line;
    }
    // A lone -1 ends the element block.
    text += "      -1\n";
    return text;
}

// The cube as a NASTRAN bulk data deck in free-field form, with commas between the fields.
std::string CubeBdf()
{
    std::string text = "BEGIN BULK\n";
    char line[200];
    for (int k = 0; k <= 2; ++k)
        for (int j = 0; j <= 2; ++j)
            for (int i = 0; i <= 2; ++i) {
                std::snprintf(line, sizeof line, "GRID,%d,,%d.,%d.,%d.\n", CubeNode(i, j, k), i, j, k);
                text += line;
            }
    for (const Brick& b : CubeBricks()) {
        // A brick does not fit on one line: the first holds the id, property 1 and six corners,
        // and the second the last two. The +C label, made from the brick's id, joins the two
        // lines.
        std::snprintf(line, sizeof line, "CHEXA,%d,1,%d,%d,%d,%d,%d,%d,+C%d\n+C%d,%d,%d\n", b.id, b.n[0], b.n[1], b.n[2],
                      b.n[3], b.n[4], b.n[5], b.id, b.id, b.n[6], b.n[7]);
        text += line;
    }
    text += "PSOLID,1,1\nMAT1,1,200000.,,0.3\nENDDATA\n";
    return text;
}

// Writes the text unchanged in binary mode and returns its path. The stream is a temporary, so the
// file is flushed and closed before a reader opens it.
std::string WriteFile(const std::string& name, const std::string& text)
{
    const std::string path = KelTest::TempDir("lumara_boundary") + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Nodes minus edges plus faces, which is 2 for a closed surface without holes through it. A
// duplicated edge or a lost face changes the sum even where a single count might look plausible.
int Euler(const BoundarySurface& s) { return s.Nodes().Count() - s.Edges().Count() + s.Faces().Count(); }

}  // namespace

// Closed form for an n x n x n brick cube: 6 n^2 faces, 6 n^2 + 2 surface nodes, 12 n^2 edges.
TEST(LumaraBoundarySurface, BrickCubeInEveryFormat)
{
    const struct {
        const char* file;
        int type;
        std::string text;
    } decks[] = {{"cube.inp", Viewer::kBoundaryAbaqus, CubeInp()},
                 {"cube.cdb", Viewer::kBoundaryAnsys, CubeCdb()},
                 {"cube.bdf", Viewer::kBoundaryNastran, CubeBdf()}};
    for (const auto& deck : decks) {
        SCOPED_TRACE(deck.file);
        const std::string path = WriteFile(deck.file, deck.text);
        KTools::String ext;
        EXPECT_EQ(Viewer::BoundaryModelTypeOf(path.c_str(), ext), deck.type);
        KTools::FemModel model;
        const BoundaryReadResult read = Viewer::ReadBoundaryModelFile(deck.type, path.c_str(), model);
        ASSERT_EQ(read.status, BoundaryReadResult::kRead) << read.message.CStr();
        BoundarySurface surface;
        surface.Build(model);
        // With n = 2 the closed forms give 6 * 4 = 24 faces, 24 + 2 = 26 nodes and 12 * 4 = 48
        // edges, and 26 - 48 + 24 = 2.
        EXPECT_EQ(surface.Faces().Count(), 24);
        EXPECT_EQ(surface.Nodes().Count(), 26);
        EXPECT_EQ(surface.Edges().Count(), 48);
        EXPECT_EQ(Euler(surface), 2);
        EXPECT_EQ(surface.Nodes().Lookup(CubeNode(1, 1, 1)), nullptr);  // the centre node is inside
        // Node 27 is the far corner, so its position shows that ids and coordinates stayed
        // together through the reader.
        const KTools::Vec3D* corner = surface.Nodes().Lookup(CubeNode(2, 2, 2));
        ASSERT_NE(corner, nullptr);
        EXPECT_EQ(corner->x, 2.0);
        EXPECT_EQ(corner->y, 2.0);
        EXPECT_EQ(corner->z, 2.0);
        for (const KTools::UPair<int>& e : surface.Edges()) EXPECT_LT(e.first, e.second);
    }
}

// The pick tree of the cube's surface: a ray onto a corner of the cube names that node, a ray
// onto the middle of a face of the outside meets it there, one past the cube meets nothing.
TEST(LumaraBoundarySurface, PickTreeNamesTheCornerARayMeets)
{
    const std::string path = WriteFile("cube_picks.inp", CubeInp());
    KTools::FemModel model;
    ASSERT_EQ(Viewer::ReadBoundaryModelFile(Viewer::kBoundaryAbaqus, path.c_str(), model).status,
              BoundaryReadResult::kRead);
    BoundarySurface surface;
    surface.Build(model);
    const std::unique_ptr<KTools::SearchTreePoly> tree = Viewer::BuildPickTree(surface);
    using IntType = KTools::GeoSearchTree::IntType;
    // The first ray comes in along the diagonal to node 27. The second runs along a cube edge and
    // must name node 3, the first corner on its way. The third crosses both the top and the bottom
    // and must report the top, z = 2. The last passes at x = y = 3, outside the cube.
    const struct {
        KTools::Vec3D from, to;
        IntType kind;
        int node;  // for a corner
        KTools::Vec3D hit;
    } rays[] = {
        {{5, 5, 5}, {0.4, 0.4, 0.4}, IntType::Corner, CubeNode(2, 2, 2), {2, 2, 2}},
        {{2, -4, 0}, {2, 4, 0}, IntType::Corner, CubeNode(2, 0, 0), {2, 0, 0}},
        {{1.5, 0.3, 9}, {1.5, 0.3, -9}, IntType::Face, -1, {1.5, 0.3, 2}},
        {{3, 3, 9}, {3, 3, -9}, IntType::None, -1, {}},
    };
    for (const auto& r : rays) {
        KTools::Vec3D hit;
        int item = -1;
        const IntType kind = tree->FindFirstIntersection(r.from, r.to, 0.01, 0.01, hit, item);
        EXPECT_EQ(kind, r.kind);
        if (r.kind == IntType::Corner) {
            EXPECT_EQ(item, r.node);
        }
        // A miss has no point to compare, so the position is checked only for hits, to within
        // 0.02.
        if (r.kind != IntType::None) {
            EXPECT_NEAR((hit - r.hit).Length(), 0.0, 0.02) << hit.x << " " << hit.y << " " << hit.z;
        }
    }
}

// One ten-node tetrahedron: nodes 1 to 4 are corners and 5 to 10 lie mid-edge. Only the corners
// may remain, giving 4 faces, 4 nodes and 6 edges, with -1 as the fourth corner of every face.
TEST(LumaraBoundarySurface, QuadraticTetKeepsCornersOnly)
{
    const std::string deck =
        "*NODE\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 0., 1., 0.\n4, 0., 0., 1.\n5, .5, 0., 0.\n6, .5, .5, 0.\n"
        "7, 0., .5, 0.\n8, 0., 0., .5\n9, .5, 0., .5\n10, 0., .5, .5\n"
        "*ELEMENT, TYPE=C3D10, ELSET=EALL\n1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10\n";
    const std::string path = WriteFile("tet10.inp", deck);
    KTools::FemModel model;
    ASSERT_EQ(Viewer::ReadBoundaryModelFile(Viewer::kBoundaryAbaqus, path.c_str(), model).status, BoundaryReadResult::kRead);
    BoundarySurface surface;
    surface.Build(model);
    EXPECT_EQ(surface.Faces().Count(), 4);
    EXPECT_EQ(surface.Nodes().Count(), 4);
    EXPECT_EQ(surface.Edges().Count(), 6);
    for (int mid = 5; mid <= 10; ++mid) EXPECT_EQ(surface.Nodes().Lookup(mid), nullptr);
    for (auto it = surface.Faces().Begin(); it.Valid(); it.Next()) EXPECT_EQ(it.Value()[3], -1);
}

// The surface comes from solid elements, so one four-node shell leaves all three tables empty, its
// nodes included.
TEST(LumaraBoundarySurface, ShellOnlyModelHasNoFaces)
{
    const std::string deck = "*NODE\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n4, 0., 1., 0.\n"
                             "*ELEMENT, TYPE=S4, ELSET=SHELL\n1, 1, 2, 3, 4\n";
    const std::string path = WriteFile("shell.inp", deck);
    KTools::FemModel model;
    Viewer::ReadBoundaryModelFile(Viewer::kBoundaryAbaqus, path.c_str(), model);
    BoundarySurface surface;
    surface.Build(model);
    EXPECT_EQ(surface.Faces().Count(), 0);
    EXPECT_EQ(surface.Nodes().Count(), 0);
    EXPECT_EQ(surface.Edges().Count(), 0);
}

// The cases cover the accepted extensions, an upper-case one that must not match, and dots in
// directory names. The extension is handed back even when the type is 0, because the message for
// the user quotes it.
TEST(LumaraBoundarySurface, ExtensionDecidesTheType)
{
    const struct {
        const char* path;
        int type;
        const char* ext;
    } cases[] = {{"part.cdb", 2, "cdb"}, {"part.inp", 4, "inp"}, {"part.bdf", 8, "bdf"}, {"part.dat", 8, "dat"},
                 {"part.nas", 8, "nas"}, {"part.CDB", 0, "CDB"}, {"dir.inp/part", 0, ""}, {"a/b.c/part.txt", 0, "txt"}};
    for (const auto& c : cases) {
        KTools::String ext;
        EXPECT_EQ(Viewer::BoundaryModelTypeOf(c.path, ext), c.type) << c.path;
        EXPECT_STREQ(ext.CStr(), c.ext) << c.path;
    }
    KTools::String ext;
    Viewer::BoundaryModelTypeOf("part.CDB", ext);
    EXPECT_STREQ(Viewer::UnrecognizedTypeMessage(ext).CStr(), "Unrecognized file type (.CDB)");
}

TEST(LumaraBoundarySurface, FileErrorsAreReportedNotThrown)
{
    KTools::FemModel model;
    const BoundaryReadResult missing =
        Viewer::ReadBoundaryModelFile(Viewer::kBoundaryAnsys, "/nonexistent/lumara/part.cdb", model);
    EXPECT_EQ(missing.status, BoundaryReadResult::kOpenError);
    EXPECT_STREQ(missing.caption.CStr(), "File Open Error");
    EXPECT_STREQ(missing.message.CStr(), "Error opening file (/nonexistent/lumara/part.cdb)");

    // An unknown type reads nothing and says nothing.
    const std::string inp = WriteFile("cube_again.inp", CubeInp());
    // A fresh model shows that the unknown type added no nodes, although the file itself exists
    // and can be opened.
    KTools::FemModel untouched;
    EXPECT_EQ(Viewer::ReadBoundaryModelFile(0, inp.c_str(), untouched).status, BoundaryReadResult::kNotRead);
    EXPECT_EQ(untouched.nodes.Count(), 0);
}

// Every cut of each cube deck, and a few damaged bytes, either reads or is reported: never an
// exception out of the loader, and after a report the surface of what is left still builds.
TEST(LumaraBoundarySurface, DamagedDecksNeverThrow)
{
    const struct {
        const char* file;
        int type;
        std::string text;
    } decks[] = {{"cut.inp", Viewer::kBoundaryAbaqus, CubeInp()},
                 {"cut.cdb", Viewer::kBoundaryAnsys, CubeCdb()},
                 {"cut.bdf", Viewer::kBoundaryNastran, CubeBdf()}};
    for (const auto& deck : decks) {
        // The cut grows by 37 characters from an empty file. As 37 is odd, every second cut is odd
        // and also gets a '*' in its middle: the cut at 37 overwrites index 18, while the cut at
        // 74 is only shortened.
        for (std::size_t cut = 0; cut < deck.text.size(); cut += 37) {
            std::string damaged = deck.text.substr(0, cut);
            if (cut % 2 == 1 && !damaged.empty()) damaged[damaged.size() / 2] = '*';
            const std::string path = WriteFile(deck.file, damaged);
            KTools::FemModel model;
            BoundaryReadResult read;
            EXPECT_NO_THROW(read = Viewer::ReadBoundaryModelFile(deck.type, path.c_str(), model)) << deck.file << " " << cut;
            // A shortened deck may still read as a smaller mesh, so success is accepted too; the
            // texts are checked only where an error is reported.
            if (read.status == BoundaryReadResult::kReadError) {
                EXPECT_STREQ(read.caption.CStr(), "File Read Error");
                EXPECT_EQ(std::string(read.message.CStr()), "Error reading file (" + path + ")");
            }
            // Building must also cope with a partial mesh, in which elements may name nodes that
            // were cut away.
            BoundarySurface surface;
            EXPECT_NO_THROW(surface.Build(model));
        }
    }
}
