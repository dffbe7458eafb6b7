// The tension-box decks against independent truths: the deck's own text read here by the ABAQUS
// rules (node order, face labels, data lines), the box's volume and top area, the counts by hand
// or from the mesh gmsh wrote, the system's reader, and ccx's solution against uniform tension.
#include "testsupport/fem/tension_box_deck.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/base/c_numbers.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/translators/ccx_dat.hpp"
#include "testsupport/fem/gmsh_msh.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/near.hpp"
#include "testsupport/run_program.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"

namespace {

namespace fs = std::filesystem;
using KelTest::Near;
using KelTest::TensionBox;
using KTools::Vec3D;

// ----- The deck as ABAQUS reads it: free-format data lines under their keyword -----

struct Deck {
    std::string elementType;
    std::map<int, Vec3D> nodes;
    std::map<int, std::vector<int>> elements;  // ABAQUS node order
    std::map<std::string, std::vector<int>> nodeSets, elemSets;
    std::vector<std::vector<std::string>> surface, boundary, elastic, dsload;
    std::vector<std::string> keywords;
};

std::string Trim(const std::string& s)
{
    const std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// The comma-separated fields of a line; an empty last field (a trailing comma) is no field.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> out;
    std::stringstream in(line);
    for (std::string f; std::getline(in, f, ',');) out.push_back(Trim(f));
    if (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

std::string Param(const std::vector<std::string>& keywordFields, const std::string& name)
{
    for (const std::string& f : keywordFields)
        if (f.rfind(name + "=", 0) == 0) return f.substr(name.size() + 1);
    return "";
}

Deck ParseDeck(const std::string& text)
{
    Deck deck;
    std::stringstream in(text);
    std::vector<std::string> keyword;
    std::vector<int> pending;  // the entries of an element continued over lines
    int perElement = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("**", 0) == 0) continue;
        if (line.rfind("*", 0) == 0) {
            keyword = Fields(line);
            deck.keywords.push_back(keyword[0]);
            if (keyword[0] == "*ELEMENT") {
                deck.elementType = Param(keyword, "TYPE");
                perElement = deck.elementType == "C3D20" ? 21 : deck.elementType == "C3D10" ? 11 : 0;
            }
            continue;
        }
        const std::vector<std::string> f = Fields(line);
        const std::string& k = keyword.empty() ? std::string() : keyword[0];
        if (k == "*NODE") {
            EXPECT_EQ(f.size(), 4u) << line;
            deck.nodes[KTools::AtoiC(f[0])] = Vec3D(KTools::AtofC(f[1]), KTools::AtofC(f[2]), KTools::AtofC(f[3]));
        } else if (k == "*ELEMENT") {
            for (const std::string& v : f) pending.push_back(KTools::AtoiC(v));
            if (static_cast<int>(pending.size()) >= perElement) {
                EXPECT_EQ(static_cast<int>(pending.size()), perElement) << line;
                deck.elements[pending[0]] = std::vector<int>(pending.begin() + 1, pending.end());
                pending.clear();
            }
        } else if (k == "*NSET" || k == "*ELSET") {
            auto& sets = k == "*NSET" ? deck.nodeSets : deck.elemSets;
            std::vector<int>& ids = sets[Param(keyword, k.substr(1))];
            for (const std::string& v : f) ids.push_back(KTools::AtoiC(v));
        } else if (k == "*SURFACE") {
            deck.surface.push_back(f);
        } else if (k == "*BOUNDARY") {
            deck.boundary.push_back(f);
        } else if (k == "*ELASTIC") {
            deck.elastic.push_back(f);
        } else if (k == "*DSLOAD") {
            deck.dsload.push_back(f);
        }
    }
    EXPECT_TRUE(pending.empty()) << "an element line was left unfinished";
    return deck;
}

// ----- ABAQUS element conventions, as the manual states them (1-based positions) -----

struct ElementRules {
    int cornerCount;
    std::vector<std::vector<int>> faces;     // corners of S1, S2, ...
    std::vector<std::pair<int, int>> edges;  // the corners of mid-side nodes cornerCount + 1, ...
};

const ElementRules kC3D20 = {8,
                             {{1, 2, 3, 4}, {5, 8, 7, 6}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 8, 4}, {4, 8, 5, 1}},
                             {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7}, {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}}};
const ElementRules kC3D10 = {4, {{1, 2, 3}, {1, 4, 2}, {2, 4, 3}, {3, 4, 1}}, {{1, 2}, {2, 3}, {3, 1}, {1, 4}, {2, 4}, {3, 4}}};

double SixVolume(const Vec3D& a, const Vec3D& b, const Vec3D& c, const Vec3D& d)
{
    return (b - a).Dot((c - a).Cross(d - a));
}

// The volume of an element from its corners in ABAQUS order: a tetrahedron's, or a straight-edged
// brick's as six tetrahedra round its diagonal 1-7 (each must be positive on its own).
double ElementVolume(const std::vector<Vec3D>& p, int elementId)
{
    if (p.size() == 4) {
        const double six = SixVolume(p[0], p[1], p[2], p[3]);
        EXPECT_GT(six, 0.0) << "tetrahedron " << elementId << " is inverted in ABAQUS order";
        return six / 6.0;
    }
    static const int kTets[6][4] = {{1, 2, 3, 7}, {1, 3, 4, 7}, {1, 4, 8, 7}, {1, 8, 5, 7}, {1, 5, 6, 7}, {1, 6, 2, 7}};
    double volume = 0.0;
    for (const auto& t : kTets) {
        const double six = SixVolume(p[t[0] - 1], p[t[1] - 1], p[t[2] - 1], p[t[3] - 1]);
        EXPECT_GT(six, 0.0) << "brick " << elementId << " is inverted in ABAQUS order";
        volume += six / 6.0;
    }
    return volume;
}

// A planar face's area from its corners in order (a fan of triangles).
double FaceArea(const std::vector<Vec3D>& p)
{
    Vec3D twiceArea(0.0, 0.0, 0.0);
    for (std::size_t i = 1; i + 1 < p.size(); ++i) twiceArea += (p[i] - p[0]).Cross(p[i + 1] - p[0]);
    return 0.5 * twiceArea.Length();
}

// ----- The cases -----

enum class Mesher { Hex20, Tet10 };

struct BoxCase {
    const char* name;
    Mesher mesher;
    TensionBox box;
    int nx, ny, nz;   // bricks
    double meshSize;  // tetrahedra
};

// A bar off the origin with its own material (so a deck that ignored lo or the material fails),
// a plate one brick thick, and a bar in tetrahedra with the default material.
const BoxCase kCases[] = {
    {"hex20 bar", Mesher::Hex20, {{-5.0, 2.0, 1.0}, {15.0, 12.0, 31.0}, 70000.0, 0.33, 50.0}, 4, 2, 6, 0.0},
    {"hex20 plate", Mesher::Hex20, {{0.0, 0.0, 0.0}, {40.0, 5.0, 30.0}}, 4, 1, 3, 0.0},
    {"tet10 bar", Mesher::Tet10, {{-5.0, 2.0, 1.0}, {15.0, 12.0, 31.0}}, 0, 0, 0, 5.0},
    {"tet10 plate", Mesher::Tet10, {{10.0, -20.0, -3.0}, {50.0, -16.0, 27.0}, 120000.0, 0.25, 80.0}, 0, 0, 0, 6.0},
};

std::string DeckOf(const BoxCase& c, const std::string& dir)
{
    if (c.mesher == Mesher::Hex20) return KelTest::TensionBoxDeckHex20(c.box, c.nx, c.ny, c.nz);
    return KelTest::TensionBoxDeckTet10(c.box, c.meshSize, dir);
}

// The counts a deck must have. Bricks by hand: (nx+1)(ny+1)(nz+1) corners and one mid-side node
// on every cell edge, nx(ny+1)(nz+1) along x and likewise along y and z; tetrahedra from the
// mesh gmsh wrote.
struct Counts {
    int nodes = 0, elements = 0, bottomNodes = 0;
};

Counts ExpectedCounts(const BoxCase& c, const std::string& dir)
{
    Counts n;
    if (c.mesher == Mesher::Hex20) {
        const int x = c.nx, y = c.ny, z = c.nz;
        n.nodes = (x + 1) * (y + 1) * (z + 1) + x * (y + 1) * (z + 1) + (x + 1) * y * (z + 1) + (x + 1) * (y + 1) * z;
        n.elements = x * y * z;
        n.bottomNodes = (x + 1) * (y + 1) + x * (y + 1) + (x + 1) * y;
        return n;
    }
    const KelTest::GmshMesh gmsh = KelTest::ReadGmsh22(dir + "/tension_box.msh");
    std::set<int> used;
    for (const KelTest::GmshElement& e : gmsh.OfType(11)) {
        ++n.elements;
        used.insert(e.nodes.begin(), e.nodes.end());
    }
    n.nodes = static_cast<int>(used.size());
    for (const int id : used)
        if (std::abs(gmsh.nodes.at(id).z - c.box.lo.z) < 1e-9) ++n.bottomNodes;
    return n;
}

void RequireTools()
{
    ASSERT_FALSE(KelTest::FindOnPath("gmsh").empty()) << "gmsh is not installed: the tetrahedral decks cannot be made";
    ASSERT_FALSE(KelTest::FindOnPath("ccx").empty()) << "ccx is not installed: the decks cannot be solved";
}

// ----- Tests -----

TEST(TensionBoxDeck, DeckHoldsTheBoxItsTopFacesAndItsSupports)
{
    RequireTools();
    for (const BoxCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string dir = KelTest::TempDir("tension_box_text");
        const Deck deck = ParseDeck(DeckOf(c, dir));
        const ElementRules& rules = c.mesher == Mesher::Hex20 ? kC3D20 : kC3D10;
        const Vec3D size = c.box.hi - c.box.lo;
        const double tol = 1e-9 * size.Length();
        const Counts n = ExpectedCounts(c, dir);

        EXPECT_EQ(deck.elementType, c.mesher == Mesher::Hex20 ? "C3D20" : "C3D10");
        EXPECT_EQ(static_cast<int>(deck.nodes.size()), n.nodes);
        EXPECT_EQ(static_cast<int>(deck.elements.size()), n.elements);

        // Every element positive in ABAQUS order, its mid-side nodes at the middles of its
        // edges, and together they fill the box.
        double volume = 0.0;
        std::set<int> referenced;
        for (const auto& [id, nodes] : deck.elements) {
            ASSERT_EQ(nodes.size(), rules.cornerCount + rules.edges.size()) << id;
            std::vector<Vec3D> p;
            for (const int node : nodes) {
                ASSERT_EQ(deck.nodes.count(node), 1u) << "element " << id << " names node " << node;
                p.push_back(deck.nodes.at(node));
                referenced.insert(node);
            }
            for (std::size_t m = 0; m < rules.edges.size(); ++m) {
                const Vec3D middle = 0.5 * (p[rules.edges[m].first - 1] + p[rules.edges[m].second - 1]);
                EXPECT_LT((p[rules.cornerCount + m] - middle).Length(), tol) << "element " << id << " node " << m + 1;
            }
            volume += ElementVolume(std::vector<Vec3D>(p.begin(), p.begin() + rules.cornerCount), id);
        }
        EXPECT_TRUE(Near(volume, size.x * size.y * size.z, 1e-12));
        EXPECT_EQ(referenced.size(), deck.nodes.size()) << "a node no element uses";

        // The surface: each listed face lies on z = hi.z, none twice, and they cover the top.
        std::set<std::pair<int, int>> faces;
        double topArea = 0.0;
        for (const std::vector<std::string>& line : deck.surface) {
            ASSERT_EQ(line.size(), 2u);
            ASSERT_EQ(line[1].substr(0, 1), "S");
            const int label = KTools::AtoiC(line[1].substr(1));
            ASSERT_GE(label, 1);
            ASSERT_LE(label, static_cast<int>(rules.faces.size()));
            ASSERT_EQ(deck.elemSets.count(line[0]), 1u) << line[0];
            for (const int id : deck.elemSets.at(line[0])) {
                EXPECT_TRUE(faces.insert({id, label}).second) << "face " << id << " S" << label << " twice";
                std::vector<Vec3D> corners;
                for (const int k : rules.faces[label - 1]) corners.push_back(deck.nodes.at(deck.elements.at(id)[k - 1]));
                for (const Vec3D& q : corners) EXPECT_NEAR(q.z, c.box.hi.z, tol) << "element " << id << " S" << label;
                topArea += FaceArea(corners);
            }
        }
        EXPECT_TRUE(Near(topArea, size.x * size.y, 1e-12));
        if (c.mesher == Mesher::Hex20) {
            EXPECT_EQ(static_cast<int>(faces.size()), c.nx * c.ny);
        }

        // Rollers on every node of the bottom and nowhere else; the pins at the two corners.
        std::set<int> bottom;
        for (const auto& [id, p] : deck.nodes)
            if (std::abs(p.z - c.box.lo.z) < tol) bottom.insert(id);
        EXPECT_EQ(static_cast<int>(bottom.size()), n.bottomNodes);
        ASSERT_EQ(deck.nodeSets.count("BOTTOM"), 1u);
        const std::vector<int>& bottomSet = deck.nodeSets.at("BOTTOM");
        EXPECT_EQ(std::set<int>(bottomSet.begin(), bottomSet.end()), bottom);
        EXPECT_EQ(bottomSet.size(), bottom.size());
        ASSERT_EQ(deck.boundary.size(), 3u);
        EXPECT_EQ(deck.boundary[0], (std::vector<std::string>{"BOTTOM", "3", "3"}));
        const Vec3D pinXY = deck.nodes.at(KTools::AtoiC(deck.boundary[1][0]));
        const Vec3D pinY = deck.nodes.at(KTools::AtoiC(deck.boundary[2][0]));
        EXPECT_LT((pinXY - c.box.lo).Length(), tol);
        EXPECT_LT((pinY - Vec3D(c.box.hi.x, c.box.lo.y, c.box.lo.z)).Length(), tol);
        EXPECT_EQ(std::vector<std::string>(deck.boundary[1].begin() + 1, deck.boundary[1].end()),
                  (std::vector<std::string>{"1", "2"}));
        EXPECT_EQ(std::vector<std::string>(deck.boundary[2].begin() + 1, deck.boundary[2].end()),
                  (std::vector<std::string>{"2", "2"}));

        // The material and the load as given.
        ASSERT_EQ(deck.elastic.size(), 1u);
        ASSERT_EQ(deck.elastic[0].size(), 2u);
        EXPECT_EQ(KTools::AtofC(deck.elastic[0][0]), c.box.youngs);
        EXPECT_EQ(KTools::AtofC(deck.elastic[0][1]), c.box.poisson);
        ASSERT_EQ(deck.dsload.size(), 1u);
        ASSERT_EQ(deck.dsload[0].size(), 3u);
        EXPECT_EQ(deck.dsload[0][0], "TOP");
        EXPECT_EQ(deck.dsload[0][1], "P");
        EXPECT_EQ(KTools::AtofC(deck.dsload[0][2]), -c.box.sigma);
        EXPECT_EQ(deck.keywords.back(), "*END STEP");
    }
}

TEST(TensionBoxDeck, SystemReaderTakesTheDeckWhole)
{
    RequireTools();
    for (const BoxCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string dir = KelTest::TempDir("tension_box_read");
        const std::string path = dir + "/box.inp";
        KelTest::WriteFile(path, DeckOf(c, dir));
        const Counts n = ExpectedCounts(c, dir);
        KTools::FemModel model;
        ASSERT_TRUE(ReadAbaqusModel(model, path.c_str(), 0, 0, false));
        EXPECT_EQ(model.nodes.Count(), n.nodes);
        EXPECT_EQ(model.elems.Count(), n.elements);
        const KTools::FemModel::IdSet* bottom = model.FindNodeSet("BOTTOM");
        ASSERT_NE(bottom, nullptr);
        EXPECT_EQ(bottom->Count(), n.bottomNodes);
        EXPECT_TRUE(model.HasSurface("TOP"));

        // The volume the system sees, whatever its own corner order: a tetrahedron's corners
        // are its first four nodes, an axis-aligned brick fills the box its nodes span.
        const Vec3D size = c.box.hi - c.box.lo;
        double volume = 0.0;
        for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
            const KTools::FemModel::Elem& e = it.Value();
            std::vector<Vec3D> p;
            for (const int id : e.nodes) p.push_back(model.nodes.Lookup(id)->position);
            if (c.mesher == Mesher::Tet10) {
                ASSERT_EQ(e.type, KTools::FemModel::kTet10);
                volume += std::abs(SixVolume(p[0], p[1], p[2], p[3])) / 6.0;
            } else {
                ASSERT_EQ(e.type, KTools::FemModel::kBrick20);
                Vec3D a = p[0], b = p[0];
                for (const Vec3D& q : p) {
                    a = Vec3D(std::min(a.x, q.x), std::min(a.y, q.y), std::min(a.z, q.z));
                    b = Vec3D(std::max(b.x, q.x), std::max(b.y, q.y), std::max(b.z, q.z));
                }
                volume += (b.x - a.x) * (b.y - a.y) * (b.z - a.z);
            }
        }
        EXPECT_TRUE(Near(volume, size.x * size.y * size.z, 1e-12));
    }
}

// Uniform tension sigma_zz = sigma with rollers on z = lo.z and the pins at lo and (hi.x, lo.y,
// lo.z): u = (-nu sigma (x - lo.x) / E, -nu sigma (y - lo.y) / E, sigma (z - lo.z) / E) exactly,
// which quadratic elements hold exactly, so every node of ccx's solution must show it; on the
// top u_z = sigma L / E.
TEST(TensionBoxDeck, CcxSolvesTheDeckToUniformTension)
{
    RequireTools();
    for (const BoxCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string dir = KelTest::TempDir("tension_box_ccx");
        std::string text = DeckOf(c, dir);
        const std::size_t end = text.rfind("*END STEP");
        ASSERT_NE(end, std::string::npos);
        text.insert(end, "*NODE PRINT, NSET=NALL\nU\n");
        KelTest::WriteFile(dir + "/box.inp", text);
        ASSERT_EQ(KelTest::RunProgram({"ccx", "-i", "box"}, dir, dir + "/ccx.log"), 0) << KelTest::ReadFile(dir + "/ccx.log");

        const Deck deck = ParseDeck(text);
        const auto u = KelTest::ReadCcxDisplacements(dir + "/box.dat");
        ASSERT_EQ(u.size(), deck.nodes.size());
        const TensionBox& b = c.box;
        const double strain = b.sigma / b.youngs;
        const double topU = strain * (b.hi.z - b.lo.z);
        const double absTol = 1e-5 * topU;  // the .dat table's six significant digits
        int top = 0;
        for (const auto& [id, p] : deck.nodes) {
            ASSERT_EQ(u.count(id), 1u) << id;
            const auto& d = u.at(id);
            EXPECT_TRUE(Near(d[0], -b.poisson * strain * (p.x - b.lo.x), 0.0, absTol)) << "node " << id;
            EXPECT_TRUE(Near(d[1], -b.poisson * strain * (p.y - b.lo.y), 0.0, absTol)) << "node " << id;
            EXPECT_TRUE(Near(d[2], strain * (p.z - b.lo.z), 0.0, absTol)) << "node " << id;
            if (std::abs(p.z - b.hi.z) < 1e-9) {
                EXPECT_TRUE(Near(d[2], topU, 0.0, absTol)) << "top node " << id;
                ++top;
            }
            if (Near(p.x, b.hi.x, 0.0, 1e-9) && Near(p.y, b.hi.y, 0.0, 1e-9) && Near(p.z, b.hi.z, 0.0, 1e-9)) {
                EXPECT_TRUE(Near(d[0], -b.poisson * b.sigma * (b.hi.x - b.lo.x) / b.youngs, 0.0, absTol));
                EXPECT_TRUE(Near(d[1], -b.poisson * b.sigma * (b.hi.y - b.lo.y) / b.youngs, 0.0, absTol));
            }
        }
        EXPECT_GT(top, 0);
    }
}

// Rollers on both faces y as well: ccx's solution is the plane-strain tension, u_y = 0,
// u_x = -nu (1 + nu) sigma (x - lo.x) / E, u_z = (1 - nu^2) sigma (z - lo.z) / E, and the set of
// the rollers holds exactly the nodes on those two faces.
TEST(TensionBoxDeck, PlaneStrainBoxSolvesToPlaneStrainTension)
{
    RequireTools();
    TensionBox b{{-4.0, -1.5, -6.0}, {4.0, 1.5, 6.0}, 70000.0, 0.33, 50.0};
    b.planeStrainY = true;
    const std::string dir = KelTest::TempDir("tension_box_plane_strain");
    std::string text = KelTest::TensionBoxDeckHex20(b, 2, 2, 3);
    const Deck deck = ParseDeck(text);
    ASSERT_EQ(deck.nodeSets.count("SIDES"), 1u);
    std::set<int> onFaces, inSet(deck.nodeSets.at("SIDES").begin(), deck.nodeSets.at("SIDES").end());
    for (const auto& [id, p] : deck.nodes)
        if (std::abs(std::abs(p.y) - 1.5) < 1e-9) onFaces.insert(id);
    EXPECT_EQ(inSet, onFaces);
    const std::size_t end = text.rfind("*END STEP");
    ASSERT_NE(end, std::string::npos);
    text.insert(end, "*NODE PRINT, NSET=NALL\nU\n");
    KelTest::WriteFile(dir + "/box.inp", text);
    ASSERT_EQ(KelTest::RunProgram({"ccx", "-i", "box"}, dir, dir + "/ccx.log"), 0) << KelTest::ReadFile(dir + "/ccx.log");
    const auto u = KelTest::ReadCcxDisplacements(dir + "/box.dat");
    ASSERT_EQ(u.size(), deck.nodes.size());
    const double strain = b.sigma / b.youngs, nu = b.poisson;
    const double absTol = 1e-5 * strain * (b.hi.z - b.lo.z);
    for (const auto& [id, p] : deck.nodes) {
        const auto& d = u.at(id);
        EXPECT_TRUE(Near(d[0], -nu * (1 + nu) * strain * (p.x - b.lo.x), 0.0, absTol)) << "node " << id;
        EXPECT_TRUE(Near(d[1], 0.0, 0.0, absTol)) << "node " << id;
        EXPECT_TRUE(Near(d[2], (1 - nu * nu) * strain * (p.z - b.lo.z), 0.0, absTol)) << "node " << id;
    }
    TensionBox both = b;
    both.allRound = true;
    EXPECT_THROW(KelTest::TensionBoxDeckHex20(both, 2, 2, 3), std::invalid_argument);
}

// Held between walls (rollers on both ends) and heated or cooled by dT, the sides free: the
// axial strain is held at 0, so sigma_zz = -E alpha dT and the sides move out by the free
// expansion plus the Poisson part of that stress, u_x = (1 + nu) alpha dT (x - lo.x), likewise
// u_y, u_z = 0, which quadratic elements hold exactly. Started from a field rising along x and
// changed by the same dT at every node, it moves the same way: only the change strains it.
TEST(TensionBoxDeck, BoxBetweenWallsSolvesToTheHeldThermalStrain)
{
    RequireTools();
    const struct {
        const char* name;
        double from, to, gradient;
    } cases[] = {
        {"heated", 293.0, 393.0, 0.0}, {"cooled", 293.0, 193.0, 0.0}, {"cooled from a field", 293.0, 193.0, 5.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TensionBox b{{-2.0, -1.5, -3.0}, {2.0, 1.5, 3.0}, 210000.0, 0.3};
        b.expansion = 1.2e-5;
        b.initialTemp = c.from;
        b.stepTemps = {c.to};
        b.initialGradientX = c.gradient;
        const std::string dir = KelTest::TempDir(std::string("tension_box_walls_") + c.name);
        std::string text = KelTest::TensionBoxDeckHex20(b, 2, 2, 3);
        EXPECT_EQ(text.find("*DSLOAD"), std::string::npos);
        const Deck deck = ParseDeck(text);
        if (c.gradient != 0.0) {
            // Node by node: 293 at x = -2 to 313 at x = 2, and 100 less in the step.
            for (const auto& [id, p] : deck.nodes) {
                const double start = 293.0 + 5.0 * (p.x + 2.0);
                for (const double t : {start, start - 100.0}) {
                    std::ostringstream line;
                    line << "\n" << id << ", " << std::setprecision(12) << t << "\n";
                    EXPECT_NE(text.find(line.str()), std::string::npos) << line.str();
                }
            }
        }
        ASSERT_EQ(deck.nodeSets.count("TOP_WALL"), 1u);
        std::set<int> onTop, inSet(deck.nodeSets.at("TOP_WALL").begin(), deck.nodeSets.at("TOP_WALL").end());
        for (const auto& [id, p] : deck.nodes)
            if (std::abs(p.z - b.hi.z) < 1e-9) onTop.insert(id);
        EXPECT_EQ(inSet, onTop);
        const std::size_t end = text.rfind("*END STEP");
        ASSERT_NE(end, std::string::npos);
        text.insert(end, "*NODE PRINT, NSET=NALL\nU\n");
        KelTest::WriteFile(dir + "/box.inp", text);
        ASSERT_EQ(KelTest::RunProgram({"ccx", "-i", "box"}, dir, dir + "/ccx.log"), 0)
            << KelTest::ReadFile(dir + "/ccx.log");
        const auto u = KelTest::ReadCcxDisplacements(dir + "/box.dat");
        ASSERT_EQ(u.size(), deck.nodes.size());
        const double strain = (1.0 + b.poisson) * b.expansion * (c.to - c.from);
        const double absTol = 1e-5 * std::fabs(strain) * (b.hi.x - b.lo.x);
        for (const auto& [id, p] : deck.nodes) {
            const auto& d = u.at(id);
            EXPECT_TRUE(Near(d[0], strain * (p.x - b.lo.x), 0.0, absTol)) << "node " << id;
            EXPECT_TRUE(Near(d[1], strain * (p.y - b.lo.y), 0.0, absTol)) << "node " << id;
            EXPECT_TRUE(Near(d[2], 0.0, 0.0, absTol)) << "node " << id;
        }
    }
    TensionBox sides{{-2.0, -1.5, -3.0}, {2.0, 1.5, 3.0}};
    sides.expansion = 1.2e-5;
    sides.stepTemps = {393.0};
    sides.planeStrainY = true;
    EXPECT_THROW(KelTest::TensionBoxDeckHex20(sides, 2, 2, 3), std::invalid_argument);
    TensionBox noStep{{-2.0, -1.5, -3.0}, {2.0, 1.5, 3.0}};
    noStep.expansion = 1.2e-5;
    EXPECT_THROW(KelTest::TensionBoxDeckHex20(noStep, 2, 2, 3), std::invalid_argument);
    TensionBox pulledFromAField{{-2.0, -1.5, -3.0}, {2.0, 1.5, 3.0}};
    pulledFromAField.initialGradientX = 5.0;
    EXPECT_THROW(KelTest::TensionBoxDeckHex20(pulledFromAField, 2, 2, 3), std::invalid_argument);
}

TEST(TensionBoxDeck, SameBoxAndSizeGiveTheSameTetrahedra)
{
    RequireTools();
    const BoxCase& c = kCases[2];
    const std::string first = KelTest::TensionBoxDeckTet10(c.box, c.meshSize, KelTest::TempDir("tension_box_a"));
    const std::string second = KelTest::TensionBoxDeckTet10(c.box, c.meshSize, KelTest::TempDir("tension_box_b"));
    EXPECT_EQ(first, second);
    // A finer size is a different, larger mesh: the size reaches gmsh.
    const std::string finer = KelTest::TensionBoxDeckTet10(c.box, 0.5 * c.meshSize, KelTest::TempDir("tension_box_c"));
    EXPECT_GT(ParseDeck(finer).elements.size(), 4 * ParseDeck(first).elements.size());
}

// A work folder named relative to the current one (as make verify names its own) gives the same
// deck as the same folder named absolutely.
TEST(TensionBoxDeck, RelativeWorkFolderGivesTheSameDeck)
{
    RequireTools();
    const BoxCase& c = kCases[2];
    const std::filesystem::path absolute = KelTest::TempDir("tension_box_absolute");
    const std::string expected = KelTest::TensionBoxDeckTet10(c.box, c.meshSize, absolute.string());
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(absolute.parent_path());
    std::string relative;
    try {
        relative = KelTest::TensionBoxDeckTet10(c.box, c.meshSize, absolute.filename().string() + "/relative");
    } catch (...) {
        std::filesystem::current_path(here);
        throw;
    }
    std::filesystem::current_path(here);
    EXPECT_EQ(relative, expected);
}

TEST(TensionBoxDeck, GmshThatCannotWriteItsMeshIsAnError)
{
    RequireTools();
    const std::string dir = KelTest::TempDir("tension_box_fail");
    // A folder, not empty so that no clean-up takes it away, where gmsh's mesh file goes.
    fs::create_directories(dir + "/tension_box.msh");
    KelTest::WriteFile(dir + "/tension_box.msh/keep", "");
    try {
        KelTest::TensionBoxDeckTet10(kCases[2].box, 5.0, dir);
        FAIL() << "a failed gmsh run gave a deck";
    } catch (const KelTest::TensionBoxMeshError& e) {
        EXPECT_GT(e.ExitStatus(), 0);
        EXPECT_EQ(e.LogFile(), dir + "/tension_box_gmsh.log");
        EXPECT_TRUE(fs::exists(e.LogFile()));
    }
}

TEST(TensionBoxDeck, GmshMissingFromThePathIsAnError)
{
    const char* saved = std::getenv("PATH");
    const std::string path = saved != nullptr ? saved : "";
    const std::string empty = KelTest::TempDir("tension_box_no_gmsh");
    setenv("PATH", empty.c_str(), 1);
    int status = 0;  // stays 0 when a deck came back
    try {
        KelTest::TensionBoxDeckTet10(kCases[2].box, 5.0, KelTest::TempDir("tension_box_no_gmsh_work"));
    } catch (const KelTest::TensionBoxMeshError& e) {
        status = e.ExitStatus();
    }
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(status, -1);
}

// A top face creased along x = 2 (a line of the 2 mm grid) and falling at 30 degrees beyond it:
// the nodes beyond the crease at the depth their grid height scaled by the local depth, the
// top face's nodes on its two planes, every brick positive with its mid-side nodes midway, and
// the bricks filling the prism whose section is the rectangle less the fallen triangle. A crease
// that leaves no depth, or one on tetrahedra, is refused.
TEST(TensionBoxDeck, CreasedTopFaceFallsAtItsAngleBeyondTheCrease)
{
    TensionBox box{{0.0, -3.0, 0.0}, {10.0, 3.0, 8.0}};
    box.creaseX = 2.0;
    box.creaseDegrees = 30.0;
    const Deck deck = ParseDeck(KelTest::TensionBoxDeckHex20(box, 5, 3, 4));
    const double slope = std::tan(30.0 * std::acos(-1.0) / 180.0), depth = 6.0, tol = 1e-9;
    const auto top = [&](double x) { return x <= 2.0 ? 3.0 : 3.0 - (x - 2.0) * slope; };
    int onTop = 0;
    for (const auto& [id, p] : deck.nodes) {
        // The grid height the node came from, on the mid-side lattice of 1 mm in y.
        const double fraction = (p.y + 3.0) / (top(p.x) + 3.0);
        const double grid = -3.0 + fraction * depth;
        EXPECT_NEAR(grid, std::round(grid), tol) << "node " << id;
        EXPECT_LE(p.y, top(p.x) + tol) << "node " << id;
        if (std::fabs(p.y - top(p.x)) < tol) ++onTop;
    }
    EXPECT_EQ(onTop, (2 * 5 + 1) * (2 * 4 + 1) - 5 * 4);  // the top face's corner and mid-side nodes
    double volume = 0.0;
    for (const auto& [id, nodes] : deck.elements) {
        std::vector<Vec3D> p;
        for (const int node : nodes) p.push_back(deck.nodes.at(node));
        for (std::size_t m = 0; m < kC3D20.edges.size(); ++m) {
            const Vec3D middle = 0.5 * (p[kC3D20.edges[m].first - 1] + p[kC3D20.edges[m].second - 1]);
            EXPECT_LT((p[8 + m] - middle).Length(), tol) << "element " << id << " node " << m + 1;
        }
        volume += ElementVolume(std::vector<Vec3D>(p.begin(), p.begin() + 8), id);
    }
    EXPECT_NEAR(volume, (10.0 * depth - 0.5 * 8.0 * 8.0 * slope) * 8.0, 1e-9 * volume);

    TensionBox steep = box;
    steep.creaseDegrees = 40.0;  // 8 tan 40 = 6.7 falls below the bottom
    EXPECT_THROW(KelTest::TensionBoxDeckHex20(steep, 5, 3, 4), std::invalid_argument);
    EXPECT_THROW(KelTest::TensionBoxDeckTet10(box, 2.0, KelTest::TempDir("tension_box_crease")), std::invalid_argument);
}

TEST(TensionBoxDeck, EmptyBoxesAndBadSizesAreRefused)
{
    const TensionBox flat{{0.0, 0.0, 0.0}, {10.0, 10.0, 0.0}};
    EXPECT_THROW(KelTest::TensionBoxDeckHex20(flat, 2, 2, 2), std::invalid_argument);
    EXPECT_THROW(KelTest::TensionBoxDeckTet10(flat, 2.0, KelTest::TempDir("tension_box_flat")), std::invalid_argument);
    const TensionBox inverted{{0.0, 0.0, 0.0}, {-10.0, 10.0, 10.0}};
    EXPECT_THROW(KelTest::TensionBoxDeckHex20(inverted, 2, 2, 2), std::invalid_argument);
    const TensionBox cube{{0.0, 0.0, 0.0}, {10.0, 10.0, 10.0}};
    EXPECT_THROW(KelTest::TensionBoxDeckHex20(cube, 2, 0, 2), std::invalid_argument);
    EXPECT_NO_THROW(KelTest::TensionBoxDeckHex20(cube, 1, 1, 1));  // one cell is the least
    const std::string dir = KelTest::TempDir("tension_box_size");
    EXPECT_THROW(KelTest::TensionBoxDeckTet10(cube, 0.0, dir), std::invalid_argument);
    EXPECT_THROW(KelTest::TensionBoxDeckTet10(cube, -1.0, dir), std::invalid_argument);
    EXPECT_THROW(KelTest::TensionBoxDeckTet10(cube, std::nan(""), dir), std::invalid_argument);
    EXPECT_THROW(KelTest::TensionBoxDeckTet10(cube, std::numeric_limits<double>::infinity(), dir), std::invalid_argument);
}

}  // namespace
