// The NASTRAN writer and the reader together: a 2 x 1 x 1 block meshed here with 20-node bricks
// and 10-node tetrahedra, written as decks in free, small and large fields by the test's own
// generator, read, checked against the generator's coordinates and node sets, the element
// Jacobians and the block's volume, then written and read again.
#include "translators/nastran/nastran_model_writer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/named_values.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/fem/structured_block.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/id_set.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"

namespace {

using KTools::FemModel;
using KTools::String;
using KTools::Vec3D;

// Stores `text` under `name` in a scratch directory that the function static creates once per
// process, and returns the full path. Callers reuse names such as "block.bdf" on each pass of a
// loop, which works because each file is read into a model before the next one is stored.
std::string Scratch(const std::string& name, const std::string& text)
{
    static const std::string dir = KelTest::TempDir("nastran_writer");
    const std::string path = dir + "/" + name;
    KelTest::WriteFile(path, text);
    return path;
}

// The stream argument is empty, so whatever the model holds comes from the file at `path`.
FemModel ReadDeck(const std::string& path)
{
    FemModel model;
    std::istringstream unused;
    ReadNastranModel(unused, model, path.c_str(), 0, 0);
    return model;
}

// Takes the model by non-const reference, as the writer does, so a caller that needs its model
// unchanged passes a copy. A failed EXPECT_TRUE does not stop the function, and an exception from
// the writer passes through, which the NaN test depends on.
std::string WriteToText(FemModel& model, const NastranOutOptions& options = NastranOutOptions(), int mode = 2)
{
    std::ostringstream out;
    EXPECT_TRUE(WriteNastranModel(out, model, options, mode));
    return out.str();
}

// ----- The block mesh: 3 x 1 x 1 cells over [0, 2] x [0, 1] x [0, 1] -----

constexpr int kCellsX = 3;
constexpr int kCellsY = 1;
constexpr int kCellsZ = 1;
// 2/3 has no exact binary form. The coordinates therefore test the digits of each field form,
// which a cell size of 0.5 would not.
constexpr double kCellX = 2.0 / kCellsX;

// Nodes live on the half-cell lattice, so that corners and mid-sides have ids alike.
int LatticeId(int i, int j, int k) { return 1 + i + (2 * kCellsX + 1) * (j + (2 * kCellsY + 1) * k); }
// Two lattice steps make one cell: i = 3 gives x = 3 * (2/3) / 2 = 1, the middle of the block. The
// cells are 1 long in y and z, so j and k are simply halved.
Vec3D LatticePoint(int i, int j, int k) { return Vec3D(i * kCellX / 2.0, j / 2.0, k / 2.0); }

// A point counted in half cells from the block's origin: i runs from 0 to 6, j and k from 0 to 2.
// Even indices are cell corners.
struct Lattice {
    int i, j, k;
};

// A generated mesh, kept apart from FemModel so that it can serve as the reference for what the
// reader returns. The map puts the GRID cards in ascending id order, and each grid list has the
// corners first and the mid-sides after them.
struct BlockMesh {
    std::map<int, Vec3D> nodes;                         ///< id -> exact coordinates
    std::vector<std::pair<int, std::vector<int>>> elems;   ///< id -> NASTRAN grid list
    const char* keyword = "";
};

// Three 20-node bricks in a row. The mesh has 16 corners and 28 mid-sides, 44 nodes in all; the
// lattice points at face and cell centres stay unused, so the ids have gaps.
BlockMesh Hex20Block()
{
    BlockMesh mesh;
    mesh.keyword = "CHEXA";
    const int corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    // The order of the mid-sides on a CHEXA card: the four edges of the bottom face, the four
    // upright ones, then the four of the top face. Another order would still name the right grids
    // but would bend the element.
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 5}, {2, 6}, {3, 7}, {4, 5}, {5, 6}, {6, 7}, {7, 4}};
    int eid = 1;
    for (int a = 0; a < kCellsX; ++a)
        for (int b = 0; b < kCellsY; ++b)
            for (int c = 0; c < kCellsZ; ++c) {
                std::vector<Lattice> points;
                for (const auto& d : corner) points.push_back({2 * a + 2 * d[0], 2 * b + 2 * d[1], 2 * c + 2 * d[2]});
                // Adding the 0/1 offsets of both edge ends gives the midpoint in half cells. In
                // the first cell, edge {1, 2} joins (1, 0, 0) and (1, 1, 0), so its mid-side is
                // lattice point (2, 1, 0).
                for (const auto& e : edges)
                    points.push_back({2 * a + corner[e[0]][0] + corner[e[1]][0], 2 * b + corner[e[0]][1] + corner[e[1]][1],
                                      2 * c + corner[e[0]][2] + corner[e[1]][2]});
                std::vector<int> grids;
                for (const Lattice& p : points) {
                    grids.push_back(LatticeId(p.i, p.j, p.k));
                    // Neighbouring cells compute the same id for a shared point, so the map keeps
                    // one entry for it and the mesh is connected. The last lattice point (6, 2, 2)
                    // has id 1 + 6 + 7 * (2 + 3 * 2) = 63.
                    mesh.nodes[grids.back()] = LatticePoint(p.i, p.j, p.k);
                }
                mesh.elems.push_back({eid++, grids});
            }
    return mesh;
}

// Each cell split into six tetrahedra around its main diagonal, each right-handed:
// (G2 - G1) x (G3 - G1) . (G4 - G1) > 0.
BlockMesh Tet10Block()
{
    BlockMesh mesh;
    mesh.keyword = "CTETRA";
    // Each row is an order in which to step along the three axes from the cell's corner (0, 0, 0)
    // to (1, 1, 1). The six orders give six tetrahedra of equal volume that fill the cell, and the
    // diagonals they put on a shared cell face match those of the neighbour.
    const int permutations[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    // The order of the mid-sides on a CTETRA card: the three edges of the base, then the three
    // that rise to the fourth corner.
    const int edges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
    int eid = 1;
    for (int a = 0; a < kCellsX; ++a)
        for (int b = 0; b < kCellsY; ++b)
            for (int c = 0; c < kCellsZ; ++c)
                for (const auto& p : permutations) {
                    // The first and last corners are fixed at the ends of the diagonal; the next
                    // lines fill the two between. Order {1, 2, 0} gives (0, 1, 0) after one step
                    // and (0, 1, 1) after two, and the triple product is +1.
                    int v[4][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}};
                    v[1][p[0]] = 1;
                    v[2][p[0]] = 1;
                    v[2][p[1]] = 1;
                    // An odd permutation walks the path left-handed.
                    const bool odd = (p[0] == 0 && p[1] == 2) || (p[0] == 1 && p[1] == 0) || (p[0] == 2 && p[1] == 1);
                    // Order {0, 2, 1} gives (1, 0, 0) and (1, 0, 1), with a triple product of -1;
                    // swapping the two makes it +1. This has to come before the mid-sides are
                    // computed, since those follow the order of the corners.
                    if (odd)
                        for (int q = 0; q < 3; ++q) std::swap(v[1][q], v[2][q]);
                    std::vector<Lattice> points;
                    for (const auto& d : v) points.push_back({2 * a + 2 * d[0], 2 * b + 2 * d[1], 2 * c + 2 * d[2]});
                    // The same sum of end offsets as for the bricks. The edge along the main
                    // diagonal has its mid-side at the cell centre, and face diagonals have theirs
                    // at face centres, so this mesh uses all 63 lattice points.
                    for (const auto& e : edges)
                        points.push_back({2 * a + v[e[0]][0] + v[e[1]][0], 2 * b + v[e[0]][1] + v[e[1]][1],
                                          2 * c + v[e[0]][2] + v[e[1]][2]});
                    std::vector<int> grids;
                    for (const Lattice& pt : points) {
                        grids.push_back(LatticeId(pt.i, pt.j, pt.k));
                        mesh.nodes[grids.back()] = LatticePoint(pt.i, pt.j, pt.k);
                    }
                    mesh.elems.push_back({eid++, grids});
                }
    return mesh;
}

enum class Form { kFree, kSmall, kLarge };

// Right-aligns `text` in `width` columns. A text that already fills the width comes back whole,
// not cut; the test must come first because the unsigned subtraction would wrap for a longer text.
std::string Fixed(const std::string& text, int width)
{
    return text.size() >= static_cast<std::size_t>(width) ? text : std::string(width - text.size(), ' ') + text;
}

std::string Num(const char* format, double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}

// The deck as a mesher would export it.
std::string BlockDeck(const BlockMesh& mesh, Form form)
{
    std::string deck = "BEGIN BULK\n";
    for (const auto& [id, p] : mesh.nodes) {
        if (form == Form::kFree) {
            // 17 significant digits bring a double back exactly, which is why the free form is
            // held to a tolerance of 0. The empty field between the commas is the coordinate
            // system.
            deck += "GRID," + std::to_string(id) + ",," + Num("%.17g", p.x) + "," + Num("%.17g", p.y) + "," +
                    Num("%.17g", p.z) + "\n";
        } else if (form == Form::kSmall) {
            // "%8.6f" fills exactly 8 columns for values from 0 up to 10, such as "0.666667". A
            // negative or larger coordinate would take 9 and push the following fields out of
            // their columns, so the block must stay in that range.
            deck += "GRID    " + Fixed(std::to_string(id), 8) + Fixed("0", 8) + Num("%8.6f", p.x) + Num("%8.6f", p.y) +
                    Num("%8.6f", p.z) + "\n";
        } else {
            // Four 16-column fields fit on a line: id, system, x and y. That leaves z for the "*"
            // continuation line.
            deck += "GRID*   " + Fixed(std::to_string(id), 16) + Fixed("0", 16) + Num("%16.9e", p.x) +
                    Num("%16.9e", p.y) + "\n*       " + Num("%16.9e", p.z) + "\n";
        }
    }
    for (const auto& [eid, grids] : mesh.elems) {
        // Element id, property id 1, then the grids: 22 fields for a brick and 12 for a
        // tetrahedron.
        std::vector<std::string> fields = {std::to_string(eid), "1"};
        for (int g : grids) fields.push_back(std::to_string(g));
        const std::string keyword = mesh.keyword;
        if (form == Form::kFree) {
            deck += keyword;
            for (std::size_t i = 0; i < fields.size(); ++i) {
                // After each eight fields the line ends with a continuation name that the next
                // line repeats as its first field. A brick breaks at i = 8 and i = 16, giving the
                // names +M8 and +M16.
                if (i > 0 && i % 8 == 0) deck += ",+M" + std::to_string(i) + "\n+M" + std::to_string(i);
                deck += "," + fields[i];
            }
            deck += "\n";
        } else {
            const int perLine = form == Form::kSmall ? 8 : 4;
            const int width = form == Form::kSmall ? 8 : 16;
            // The keyword is left-aligned in its 8 columns, "CHEXA   " or "CHEXA*  ", while the
            // data fields are right-aligned. Width 0 makes Fixed return the keyword as it is.
            deck += form == Form::kSmall ? Fixed(keyword, 0) + std::string(8 - keyword.size(), ' ')
                                         : keyword + "*" + std::string(7 - keyword.size(), ' ');
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (i > 0 && i % perLine == 0) deck += form == Form::kSmall ? "\n        " : "\n*       ";
                deck += Fixed(fields[i], width);
            }
            deck += "\n";
        }
    }
    return deck + "ENDDATA\n";
}

// Jacobian determinants at the Gauss points of the element's class and its volume from them:
// 2 x 2 x 2 Gauss on the [-1, 1]^3 brick; the four-point rule (weights 1/24) on the unit tetrahedron.
double CheckedVolume(const FemModel& model, const FemModel::Elem& elem, double& smallestDet)
{
    const KTools::ElemClass* cls = nullptr;
    FemModel::GetSolidElemClass(elem.type, cls);
    std::vector<Vec3D> points;
    std::vector<double> weights;
    // Any type other than kBrick20 gets the tetrahedron rule, so another element type needs its
    // own branch here.
    if (elem.type == FemModel::kBrick20) {
        const double g = 1.0 / std::sqrt(3.0);
        for (double a : {-g, g})
            for (double b : {-g, g})
                for (double c : {-g, g}) {
                    points.emplace_back(a, b, c);
                    weights.push_back(1.0);
                }
    } else {
        // a + 3b = 1, so each point and its fourth barycentric coordinate lie inside the unit
        // tetrahedron. The four weights add up to 1/6, its volume, as the eight brick weights add
        // up to 8.
        const double a = 0.5854101966249685;
        const double b = 0.1381966011250105;
        for (const Vec3D& p : {Vec3D(a, b, b), Vec3D(b, a, b), Vec3D(b, b, a), Vec3D(b, b, b)}) {
            points.push_back(p);
            weights.push_back(1.0 / 24.0);
        }
    }
    double volume = 0.0;
    for (std::size_t q = 0; q < points.size(); ++q) {
        double dN[32][3];
        cls->ShapeDerivatives(points[q], dN);
        double J[3][3] = {};
        // J[r][s] is the derivative of coordinate r by local direction s, summed over the
        // element's nodes. The derivatives must be in the same node order as elem.nodes; `dN` has
        // room for 32 nodes, of which 20 at most are used here.
        for (int n = 0; n < elem.nodes.Count(); ++n) {
            const Vec3D x = model.FindNode(elem.nodes[n])->position;
            const double c[3] = {x.x, x.y, x.z};
            for (int r = 0; r < 3; ++r)
                for (int s = 0; s < 3; ++s) J[r][s] += c[r] * dN[n][s];
        }
        const double det = J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) -
                           J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
                           J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
        // Carried through the reference from element to element, so the caller ends up with the
        // smallest determinant of the whole mesh. The exact values are 1/12 for each brick and 2/3
        // for each tetrahedron.
        smallestDet = std::min(smallestDet, det);
        volume += weights[q] * det;
    }
    return volume;
}

std::vector<int> NodeList(const FemModel::Elem& elem)
{
    std::vector<int> out;
    for (int n : elem.nodes) out.push_back(n);
    return out;
}

}  // namespace

TEST(NastranModelWriter, BlockMeshesInEveryFieldFormRoundTrip)
{
    // The tolerances are half a unit of the last digit written: six decimals give 5e-7, and ten
    // significant digits give 5e-10 for coordinates between 1 and 10.
    const struct {
        const char* name;
        Form form;
        double tolerance;   ///< the digits the field holds
    } forms[] = {{"free", Form::kFree, 0.0}, {"small", Form::kSmall, 5e-7}, {"large", Form::kLarge, 5e-10}};
    for (const BlockMesh& mesh : {Hex20Block(), Tet10Block()}) {
        for (const auto& f : forms) {
            SCOPED_TRACE(std::string(mesh.keyword) + " " + f.name);
            const FemModel first = ReadDeck(Scratch("block.bdf", BlockDeck(mesh, f.form)));
            // Stops the test on a wrong count, before the loop below dereferences the result of
            // FindNode for each expected id.
            ASSERT_EQ(first.nodes.Count(), static_cast<int>(mesh.nodes.size()));
            for (const auto& [id, p] : mesh.nodes) {
                const Vec3D q = first.FindNode(id)->position;
                EXPECT_LE(std::max({std::fabs(q.x - p.x), std::fabs(q.y - p.y), std::fabs(q.z - p.z)}), f.tolerance)
                    << "node " << id;
            }
            ASSERT_EQ(first.elems.Count(), static_cast<int>(mesh.elems.size()));
            double volume = 0.0;
            double smallestDet = 1e300;
            for (const auto& [eid, grids] : mesh.elems) {
                const FemModel::Elem& elem = *first.FindElem(eid);
                std::vector<int> got = NodeList(elem);
                std::vector<int> want = grids;
                // Sorted because the reader may keep the nodes in an order other than the card's.
                // A wrong order would pass this comparison; the determinant and volume checks
                // below are there to catch it.
                std::sort(got.begin(), got.end());
                std::sort(want.begin(), want.end());
                EXPECT_EQ(got, want) << "element " << eid;
                volume += CheckedVolume(first, elem, smallestDet);
            }
            EXPECT_GT(smallestDet, 0.0);
            // Three bricks of 2/3, or eighteen tetrahedra of 1/9, make 2. The margin covers
            // coordinates rounded to six decimals in the small form.
            EXPECT_NEAR(volume, 2.0, 1e-5);

            // Written and read again: the same grids (to the 9 digits the writer keeps), the
            // same elements node for node; written once more, the same text.
            FemModel copy = first;
            const std::string text = WriteToText(copy);
            const FemModel second = ReadDeck(Scratch("again.bdf", text));
            ASSERT_EQ(second.nodes.Count(), first.nodes.Count());
            for (auto it = first.nodes.Begin(); it.Valid(); it.Next()) {
                const Vec3D p = it.Value().position;
                const Vec3D q = second.FindNode(it.Key())->position;
                EXPECT_LE(std::max({std::fabs(q.x - p.x), std::fabs(q.y - p.y), std::fabs(q.z - p.z)}), 1e-8);
            }
            for (auto it = first.elems.Begin(); it.Valid(); it.Next()) {
                const FemModel::Elem* again = second.FindElem(it.Key());
                ASSERT_NE(again, nullptr);
                EXPECT_EQ(again->type, it.Value().type);
                // Not sorted this time: both models come from the same reader, so the node order
                // itself has to survive the write.
                EXPECT_EQ(NodeList(*again), NodeList(it.Value()));
            }
            // The first write gives the deck its fixed executive block, which reads back as
            // kept executive lines: the texts agree from BEGIN BULK on.
            FemModel secondCopy = second;
            const std::string again = WriteToText(secondCopy);
            EXPECT_EQ(again.substr(again.find("BEGIN BULK")), text.substr(text.find("BEGIN BULK")));
        }
    }
}

// The written CHEXA lists the card's own grids in the card's own order.
TEST(NastranModelWriter, ChexaKeepsItsGridOrder)
{
    std::string deck = "BEGIN BULK\n";
    // All grids lie at the origin, since the test looks at ids and their order, not at the shape.
    for (int i = 1; i <= 20; ++i) deck += "GRID," + std::to_string(i) + ",,0.,0.,0.\n";
    deck += "CHEXA,5,1,1,2,3,4,5,6,+A\n+A,7,8,9,10,11,12,13,14,+B\n+B,15,16,17,18,19,20\n";
    FemModel model = ReadDeck(Scratch("chexa.bdf", deck));
    const std::string text = WriteToText(model);
    const std::size_t at = text.find("CHEXA   ");
    ASSERT_NE(at, std::string::npos);
    std::istringstream lines(text.substr(at));
    std::string line;
    std::vector<int> grids;
    // Grids start at column 24 on the first line, after keyword, element id and property id, and
    // at column 8 on the continuations. The three lines hold 6, 8 and 6 grids. Text after column
    // 72 would be parsed as one more grid.
    for (int n = 0; n < 3 && std::getline(lines, line); ++n)
        for (std::size_t c = n == 0 ? 24 : 8; c + 8 <= line.size() || c < line.size(); c += 8)
            grids.push_back(std::stoi(line.substr(c, 8)));
    std::vector<int> expected;
    for (int i = 1; i <= 20; ++i) expected.push_back(i);
    EXPECT_EQ(grids, expected);
}

TEST(NastranModelWriter, WriteModesAndKeptText)
{
    const std::string deck = "SOL 101\nCEND\nBEGIN BULK\nPARAM,POST,-1\nGRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\n"
                             "CELAS2,3,1.5E3,1,1,2,1\nPOINT,1,,5.,5.,5.\nPOINT,2,,6.,6.,6.\nENDDATA\n";
    FemModel model = ReadDeck(Scratch("modes.bdf", deck));
    NastranOutOptions options;
    const std::string run = WriteToText(model, options, 1);
    // rfind with position 0 matches at the start of the text and nowhere else, so this checks how
    // the deck begins.
    EXPECT_EQ(run.rfind("NASTRAN PCHLN=1\n$ Linear Static Step\nSOL 101\nCEND\n", 0), 0u) << run;
    EXPECT_NE(run.find("\nBEGIN BULK\nPARAM,POST,-1\n"), std::string::npos) << run;
    EXPECT_NE(run.find("CELAS2         3   1.5E3       1       1       2       1\n"), std::string::npos) << run;
    // The points collide with grids 1 and 2: they are written as 3 and 4.
    EXPECT_NE(run.find("POINT*                 3"), std::string::npos);
    EXPECT_NE(run.find("POINT*                 4"), std::string::npos);
    // The maximum counts the grids alone, not the points renumbered to 3 and 4.
    EXPECT_NE(run.find("$ Maximum node id: 2\n"), std::string::npos);
    EXPECT_EQ(run.substr(run.size() - 11), "ENDDATA -1\n");

    // Read afresh because the first write had non-const access to the model; this check of mode 0
    // must not depend on what that write left behind.
    FemModel again = ReadDeck(Scratch("modes.bdf", deck));
    const std::string local = WriteToText(again, options, 0);
    EXPECT_EQ(local.find("NASTRAN PCHLN=1"), std::string::npos);
    EXPECT_EQ(local.rfind("$ Linear Static Step\n", 0), 0u);
    EXPECT_NE(local.find("\nBEGIN BULK\nPARAM,POST,-1\n"), std::string::npos);
}

TEST(NastranModelWriter, LinearOutputDropsMidsideNodes)
{
    const BlockMesh mesh = Tet10Block();
    FemModel model = ReadDeck(Scratch("tet10.bdf", BlockDeck(mesh, Form::kFree)));
    NastranOutOptions options;
    // Order 1 asks for linear elements: each tetrahedron is written with its four corners, and 47
    // of the 63 nodes go.
    options.elem_order = 1;
    const FemModel linear = ReadDeck(Scratch("tet4.bdf", WriteToText(model, options)));
    for (auto it = linear.elems.Begin(); it.Valid(); it.Next()) EXPECT_EQ(it.Value().type, FemModel::kTet4);
    // Only the lattice corners remain: 4 x 2 x 2 of them.
    EXPECT_EQ(linear.nodes.Count(), (kCellsX + 1) * (kCellsY + 1) * (kCellsZ + 1));
}

TEST(NastranModelWriter, NonFiniteCoordinateIsRefusedNamingTheGrid)
{
    FemModel model;
    // Built directly in the model, so that the NaN reaches the writer without passing through a
    // deck and the reader.
    model.AddNode(5, Vec3D(0.0, std::nan(""), 0.0), 0);
    try {
        WriteToText(model);
        FAIL() << "NaN written";
    } catch (const NastranModelWriter::NonFiniteValueError& e) {
        // The message has to lead the user to the card, so the keyword and the grid id are both
        // checked.
        EXPECT_EQ(std::string(e.Card().CStr()), "GRID 5");
    }
}

TEST(NastranModelWriter, CardLayouts)
{
    FemModel model;
    NastranOutOptions options;
    {
        SCOPED_TRACE("id list 1 to 40 after a SET prefix");
        std::ostringstream out;
        NastranModelWriter writer(out, model, options, 1);
        KTools::List<int> ids;
        for (int i = 1; i <= 40; ++i) ids.Append(i);
        // The second argument is the index of the last value, not a count: 39 writes all 40 ids. A
        // full continuation line is one blank plus 15 ids of 4 columns, 61 in all, just under the
        // limit of 62.
        writer.WriteIdList(ids, 39);
        EXPECT_EQ(out.str(), "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, \n"
                             " 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, \n"
                             " 31, 32, 33, 34, 35, 36, 37, 38, 39, 40\n");
    }
    {
        SCOPED_TRACE("BGADD with eight members");
        std::ostringstream out;
        NastranModelWriter writer(out, model, options, 1);
        // Set by hand here because the case-control writers, which normally fill the id and the
        // members, do not run in this test. The id 9 and six members fill the first line; 107 and
        // 108 go to the continuation.
        writer.bgaddId = 9;
        for (int i = 1; i <= 8; ++i) writer.bgaddMembers.Append(100 + i);
        writer.WriteBeginBulk();
        EXPECT_EQ(out.str(), "BEGIN BULK\nBGADD          9     101     102     103     104     105     106+\n"
                             "+            107     108\n");
    }
    {
        SCOPED_TRACE("subcase output requests");
        FemModel::ValueDict& values = model.loadSteps[0].values.Ensure();
        (void)values;
        while (model.loadSteps.Count() < 2) model.AddLoadStep();
        KTools::List<String> lines;
        for (const char* l : {"LOAD = 1", "STRESS(PRINT)=5", "FORCE(PRINT,PUNCH)=ALL", "SPC=2"}) lines.Append(l);
        FemModel::SetStringListValue(model.loadSteps[1].values.Ensure(), "SUBCASE", lines);
        std::ostringstream out;
        NastranModelWriter writer(out, model, options, 1);
        writer.WritePassThrough("SUBCASE", 1);
        // The STRESS request has no PUNCH and is turned into a "$" comment, while the punched
        // FORCE request and the selections stay as they are. None of the lines asks for
        // displacements, so a punched request is added at the end.
        EXPECT_EQ(out.str(), "LOAD = 1\n$STRESS(PRINT)=5\nFORCE(PRINT,PUNCH)=ALL\nSPC=2\n"
                             "    DISPLACEMENT(SORT1,REAL,PUNCH)=ALL \n");
    }
}

TEST(NastranModelWriter, TableValuesAndFaceGrids)
{
    KTools::List<String> values;
    KTools::List<String> tableIds;
    KTools::List<KTools::InterpFunc> pending;
    int nextTable = 7;
    KTools::InterpFunc none;
    KTools::InterpFunc one;
    one.SetValue(20.0, 2.1e5);
    KTools::InterpFunc three;
    for (double t : {20.0, 100.0, 200.0}) three.SetValue(t, 2.1e5 - 100.0 * t);
    // All three results go to the same lists, so position i of `values` and of `tableIds` belongs
    // to the same property.
    for (const KTools::InterpFunc* table : {&none, &one, &three})
        NastranModelWriter::FormatTableValue(*table, values, tableIds, pending, nextTable);
    ASSERT_EQ(values.Count(), 3);
    EXPECT_EQ(ParseNastranReal(values[0]), 0.0);
    EXPECT_EQ(ParseNastranReal(values[1]), 2.1e5);
    // With a table the value field is the factor 1.0 and the temperature-dependent values are left
    // to the table. Only this case uses up an id, so `nextTable` goes from 7 to 8.
    EXPECT_EQ(ParseNastranReal(values[2]), 1.0);
    EXPECT_EQ(std::string(tableIds[0].CStr()), "        ");
    EXPECT_EQ(std::string(tableIds[2].CStr()), "       7");
    EXPECT_EQ(pending.Count(), 1);
    EXPECT_EQ(nextTable, 8);

    // Three faces of a tetrahedron: each line names the element and three of its corners, the
    // fourth being the corner the element class puts opposite that face.
    FemModel model;
    // The comparisons serve as 0 or 1 coordinates: node 11 is the origin, and 12, 13 and 14 lie at
    // distance 1 along x, y and z.
    for (int i = 1; i <= 4; ++i) model.AddNode(10 + i, Vec3D(i == 2, i == 3, i == 4), 0);
    KTools::List<int> corners;
    for (int i = 11; i <= 14; ++i) corners.Append(i);
    model.AddElem(5, 1, FemModel::kTet4, corners);
    KTools::List<int> keys;
    // A key is the element id times 10 plus the face, so these are 50, 51 and 52.
    for (int face = 0; face < 3; ++face) keys.Append(FemModel::FaceKey(5, face));
    keys.Append(FemModel::FaceKey(99, 0));   // no such element: the list stops
    std::ostringstream out;
    NastranModelWriter writer(out, model, NastranOutOptions(), 1);
    writer.WriteFaceGrids(keys);
    const std::string text = out.str();
    // The continuation after the third face is written before the missing element stops the list.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
    std::istringstream in(text);
    std::string token;
    std::vector<int> numbers;
    while (in >> token)
        if (token != "+") numbers.push_back(std::stoi(token));
    ASSERT_EQ(numbers.size(), 12u);
    const KTools::ElemClass* cls = nullptr;
    FemModel::GetSolidElemClass(FemModel::kTet4, cls);
    for (int face = 0; face < 3; ++face) {
        std::set<int> seen(numbers.begin() + 4 * face + 1, numbers.begin() + 4 * face + 4);
        EXPECT_EQ(numbers[4 * face], 5);
        // Adding the corner opposite the face must complete the set of four. That fails if a
        // written grid is repeated or if the opposite corner was itself written.
        seen.insert(corners[cls->OppositeNode(face)]);
        EXPECT_EQ(seen, (std::set<int>{11, 12, 13, 14})) << "face " << face;
    }
}

namespace {

// A pressure of node values becomes one PLOAD4 per face wholly in the node set, of the mean of
// the face's corner values (NASTRAN's sign: into the face): for a field linear over the face,
// its value at the face's centre, which carries the face's force. The top of one brick
// [0, 2] x [0, 1] x [0, 1] (eight or twenty nodes), values 1 + 2 x + 3 y + 4 z on its nodes.
TEST(NastranWriterPressures, NodeValuesGiveEachFaceTheMeanOfItsCorners)
{
    for (const FemModel::ElemType type : {FemModel::kBrick8, FemModel::kBrick20}) {
        SCOPED_TRACE(type);
        FemModel model;
        KelTest::BlockMesher(model).AddBlock({0, 0, 0}, {2, 1, 1}, 1, 1, 1, type);
        FemModel::IdSet* set = model.GetOrAddNodeSet("press_1");
        KTools::Dict<int, double> values;
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
            const Vec3D& x = it.Value().position;
            // Nodes off the top stay out of the set, so each side face has corners missing from it
            // and gets no card. The tolerance allows for rounding in the mesher's coordinates.
            if (std::abs(x.z - 1.0) > 1e-12) continue;
            set->AddId(it.Key());
            values.Insert(it.Key(), 1.0 + 2.0 * x.x + 3.0 * x.y + 4.0 * x.z);
        }
        set->valueTables.Append(values);
        FemModel::BoundCond* bc = model.AddBoundCond(FemModel::BoundCond::kPressTable, FemModel::BoundCond::kTargetNodeSet, set->id);
        // Together with `tableIndex` this points the condition at the value table appended to the
        // set just above, its first.
        bc->hasTable = 1;
        bc->tableIndex = 0;
        std::ostringstream out;
        NastranModelWriter writer(out, model, NastranOutOptions(), 1);
        writer.WritePressure(*bc);
        std::istringstream lines(out.str());
        std::string line;
        std::vector<double> pressures;
        // Column 40 follows the 8-column keyword and two 16-column fields, so this reads the third
        // field, the pressure.
        while (std::getline(lines, line))
            if (line.rfind("PLOAD4*", 0) == 0) pressures.push_back(std::stod(line.substr(40, 16)));
        ASSERT_EQ(pressures.size(), 1u) << out.str();
        // The corner values are 5, 9, 8 and 12, with a mean of 8.5. That equals the field at the
        // face centre (1, 0.5, 1), and the card carries it as -8.5.
        EXPECT_NEAR(pressures[0], -(1.0 + 2.0 * 1.0 + 3.0 * 0.5 + 4.0 * 1.0), 1e-6) << out.str();
    }
}

}  // namespace
