// Loads on the curved faces of a coarse tube through a crack insertion, as a user meets them:
// "kelvane -b" reads a thick tube of gmsh ten-node tetrahedra (testdata/gmsh/thick_tube.geo,
// bore radius 20, outer radius 28, 120 long, elements of 4.5) with a pressure on its bore,
// inserts a penny of radius 2 in its wall and writes the cracked deck as ABAQUS. The remesh
// divides the bore anew, away from the crack into faces larger than the deck's own, whose nodes
// lie on the old curved faces and whose corner facets lie deeper below the bore than the old
// ones. The decks:
// - ABAQUS, *DSLOAD on a surface of every bore face, and gravity on every element: the
//   insertion goes through with the check as it comes (the volume's change of a new division of
//   the bore and the outer face said in the log), and every face of the written deck on the bore
//   carries the pressure, no other face any of it;
// - ANSYS, SFE on the bore faces (10) and on the end z = 120 (5): two groups that meet at the
//   end's inner rim, each written with its own pressure on its faces and no other;
// - ABAQUS, a pressure on a band of the outer face given face by face (*DLOAD lines), the penny
//   through the outer face in the band: every face of the band keeps it.
// - ABAQUS, a plate with a hole of radius 3 (testdata/gmsh/plate_hole_h*.geo) and a half penny
//   whose mouth lies 4 mm from it: every new node of the hole lies on its circle, no element
//   folds, and the batch log holds the volume line; pinned through the hole by a distributing
//   coupling (or pressed on it), cracks at the hole and 10 mm from it go in, none folding an
//   element.
// The written deck is read back by this test's own small parser, not by the system's readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/fem/gmsh_msh.hpp"
#include "testsupport/fem/plate_hole_deck.hpp"
#include "testsupport/roads/road_case.hpp"
#include "testsupport/roads/written_abaqus_deck.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/translators/deck_text.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::Vec3D;
using KelTest::DeckText::SplitCommas;
using KelTest::DeckText::Upper;
// The written deck as this road's own small reader reads it back.
using Written = KelTest::WrittenDeck::Deck;
using KelTest::WrittenDeck::FaceArea;
using KelTest::WrittenDeck::FaceCorners;
using KelTest::WrittenDeck::FaceNodes;
using KelTest::WrittenDeck::FaceVectorArea;
using KelTest::WrittenDeck::Read;
using KelTest::WrittenDeck::SurfaceFaces;

constexpr double kBore = 20.0;
constexpr double kLength = 120.0;

// The tube's and the plate's ten-node tetrahedra in the ABAQUS node order and their nodes.
using Tube = KelTest::Tet10Mesh;

Tube MeshTube(const fs::path& folder) { return KelTest::MeshTet10WithGmsh("gmsh/thick_tube.geo", folder.string()); }

// The corners of each face of a tetrahedron, face k + 1 (ABAQUS S1..S4, ANSYS faces 1..4 of
// SOLID187), 0-based.
constexpr int kTetFaces[4][3] = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}};

// On the bore: the new nodes lie on the old faces' quadratic shape, which leaves the cylinder by
// a few thousandths of a millimetre between the old nodes; the crack's faces lie 2 mm and more
// off it.
bool OnBore(const Vec3D& p) { return std::fabs(std::hypot(p.x, p.y) - kBore) < 0.05; }
bool OnEnd(const Vec3D& p) { return std::fabs(p.z - kLength) < 1e-9; }

// The uncracked tube's faces whose corners all pass `on`: (element, face) from 1.
std::vector<std::pair<int, int>> TubeFaces(const Tube& tube, bool (*on)(const Vec3D&))
{
    std::vector<std::pair<int, int>> faces;
    for (size_t e = 0; e < tube.tets.size(); ++e)
        for (int k = 0; k < 4; ++k) {
            bool all = true;
            for (const int c : kTetFaces[k]) all = all && on(tube.nodes.at(tube.tets[e][static_cast<size_t>(c)]));
            if (all) faces.emplace_back(static_cast<int>(e) + 1, k + 1);
        }
    return faces;
}

std::string Number(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", v);
    return text;
}

std::string BottomNodes(const Tube& tube, const std::string& prefix, const std::string& suffix)
{
    std::string out;
    for (const auto& [id, p] : tube.nodes)
        if (std::fabs(p.z) < 1e-9) out += prefix + std::to_string(id) + suffix;
    return out;
}

std::string AbaqusDeck(const Tube& tube)
{
    std::ostringstream deck;
    deck << "*HEADING\nthick tube, bore pressure and gravity\n*NODE\n";
    for (const auto& [id, p] : tube.nodes) deck << id << ", " << Number(p.x) << ", " << Number(p.y) << ", " << Number(p.z) << '\n';
    deck << "*ELEMENT, TYPE=C3D10, ELSET=EALL\n";
    for (size_t e = 0; e < tube.tets.size(); ++e) {
        deck << e + 1;
        for (const int n : tube.tets[e]) deck << ", " << n;
        deck << '\n';
    }
    deck << "*NSET, NSET=BOTTOM\n" << BottomNodes(tube, "", "\n") << "*SURFACE, TYPE=ELEMENT, NAME=BORE\n";
    for (const auto& [e, k] : TubeFaces(tube, OnBore)) deck << e << ", S" << k << '\n';
    deck << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*DENSITY\n7.85e-9\n"
            "*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n*STEP\n*STATIC\n*BOUNDARY\nBOTTOM, 3, 3\n*DSLOAD\nBORE, P, 10.\n"
            "*DLOAD\nEALL, GRAV, 9810., 0., 0., -1.\n*END STEP\n";
    return deck.str();
}

constexpr double kOuter = 28.0;

// On the outer face, between z = 40 and z = 80 (the crack in the plane z = 60 cuts it).
bool OnOuterBand(const Vec3D& p) { return std::fabs(std::hypot(p.x, p.y) - kOuter) < 0.05 && p.z > 40.0 && p.z < 80.0; }

// The tube with a pressure of 1 on the outer band given face by face, one *DLOAD line per
// face as a pre-processor writes it ("element, Pk, 1."; k differs from face to face on
// tetrahedra).
std::string PerFaceDeck(const Tube& tube)
{
    std::ostringstream deck;
    deck << "*HEADING\nthick tube, pressure face by face\n*NODE\n";
    for (const auto& [id, p] : tube.nodes) deck << id << ", " << Number(p.x) << ", " << Number(p.y) << ", " << Number(p.z) << '\n';
    deck << "*ELEMENT, TYPE=C3D10, ELSET=EALL\n";
    for (size_t e = 0; e < tube.tets.size(); ++e) {
        deck << e + 1;
        for (const int n : tube.tets[e]) deck << ", " << n;
        deck << '\n';
    }
    deck << "*NSET, NSET=BOTTOM\n" << BottomNodes(tube, "", "\n")
         << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n*STEP\n*STATIC\n"
            "*BOUNDARY\nBOTTOM, 3, 3\n*DLOAD\n";
    for (const auto& [e, k] : TubeFaces(tube, OnOuterBand)) deck << e << ", P" << k << ", 1.\n";
    deck << "*END STEP\n";
    return deck.str();
}

std::string AnsysDeck(const Tube& tube)
{
    std::ostringstream deck;
    char line[200];
    deck << "/PREP7\nET,1,187\nNBLOCK,6,SOLID\n(3i9,6e21.13e3)\n";
    for (const auto& [id, p] : tube.nodes) {
        std::snprintf(line, sizeof line, "%9d%9d%9d%21.13E%21.13E%21.13E\n", id, 0, 0, p.x, p.y, p.z);
        deck << line;
    }
    deck << "N,R5.3,LOC,       -1,\nEBLOCK,19,SOLID\n(19i8)\n";
    for (size_t e = 0; e < tube.tets.size(); ++e) {
        for (const int v : {1, 1, 1, 1, 0, 0, 0, 0, 10, 0, static_cast<int>(e) + 1}) deck << (std::snprintf(line, sizeof line, "%8d", v), line);
        for (int k = 0; k < 8; ++k) deck << (std::snprintf(line, sizeof line, "%8d", tube.tets[e][static_cast<size_t>(k)]), line);
        deck << '\n';
        for (int k = 8; k < 10; ++k) deck << (std::snprintf(line, sizeof line, "%8d", tube.tets[e][static_cast<size_t>(k)]), line);
        deck << '\n';
    }
    deck << "      -1\nMP,EX,1,2.1E5\nMP,PRXY,1,0.3\nFINISH\n/SOLU\n" << BottomNodes(tube, "D,", ",UZ,0.\n");
    for (const auto& [e, k] : TubeFaces(tube, OnBore)) deck << "SFE," << e << ',' << k << ",PRES,,10.\n";
    for (const auto& [e, k] : TubeFaces(tube, OnEnd)) deck << "SFE," << e << ',' << k << ",PRES,,5.\n";
    deck << "LSWRITE,1\nFINISH\n";
    return deck.str();
}

// ----- The written ABAQUS deck -----

// The faces of the written deck that no other element shares, each by its sorted corners, with
// whether all its corners pass `on`.
std::set<std::vector<int>> ExteriorFaces(const Written& deck, bool (*on)(const Vec3D&))
{
    std::map<std::vector<int>, int> count;
    for (const auto& [id, elem] : deck.elems) {
        const int faces = elem.first == "C3D20" ? 6 : elem.first == "C3D15" ? 5 : 4;
        for (int k = 1; k <= faces; ++k) ++count[FaceCorners(elem.first, elem.second, k)];
    }
    std::set<std::vector<int>> out;
    for (const auto& [corners, n] : count) {
        if (n != 1) continue;
        bool all = true;
        for (const int c : corners) all = all && on(deck.nodes.at(c));
        if (all) out.insert(corners);
    }
    return out;
}

// The penny of radius `radius` (2 unless said) in the plane z = 60 at `centre` (in the wall:
// embedded; at r = 27.6: through the outer face), its templates of radius `templateRadius`;
// `rotation` (", rotation_axes=[...], rotation_mag=[...]") turns it from the plane z = const.
std::string Record(const std::string& format, const std::string& deck, const std::string& centre = "5,23.5,60",
                   const std::string& radius = "2", const std::string& templateRadius = "0.25",
                   const std::string& rotation = "")
{
    return "OpenMeshModel(\n    model_type=" + format + ",\n    file_name='" + deck +
           "')\n\nInsertParamFlaw(\n    flaw_type=CRACK,\n    crack_type=ELLIPSE,\n    flaw_params=[" + radius + "," +
           radius + "],\n    temp_radius=" + templateRadius + ",\n    translation=[" + centre + "]" + rotation +
           ")\n\nSaveMeshModel(\n    file_name='cracked.inp',\n    model_type=ABAQUS)\n";
}

void Play(const fs::path& folder, const std::string& record)
{
    std::ofstream(folder / "insert.kcl") << record;
    std::ofstream(folder / "kelvane.ini") << KelTest::kRoadProgDefs;
    const int status = KelTest::RunProgram({KEL_KELVANE_EXE, "-b", "insert.kcl"}, folder.string(),
                                           (folder / "insert.out").string(),
                                           KelTest::RoadEnvironment(folder, KEL_STANDIN_ABAQUS));
    ASSERT_EQ(status, 0) << KelTest::ReadWholeFile(folder / "insert.out");
}

fs::path Folder(const std::string& name)
{
    const fs::path folder = fs::path(KEL_ROADS_DIR) / "curved_loads" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Each face of `faces` in `written`, and no other; a few of the missing ones named.
void ExpectSameFaces(const std::set<std::vector<int>>& written, const std::set<std::vector<int>>& faces,
                     const Written& deck)
{
    std::vector<std::vector<int>> missing, extra;
    std::set_difference(faces.begin(), faces.end(), written.begin(), written.end(), std::back_inserter(missing));
    std::set_difference(written.begin(), written.end(), faces.begin(), faces.end(), std::back_inserter(extra));
    std::string text;
    for (size_t i = 0; i < missing.size() && i < 3; ++i) {
        const Vec3D& p = deck.nodes.at(missing[i][0]);
        text += " face at (" + Number(p.x) + ", " + Number(p.y) + ", " + Number(p.z) + ")";
    }
    EXPECT_EQ(missing.size(), 0u) << "faces without the load:" << text;
    EXPECT_EQ(extra.size(), 0u) << "faces loaded that are not the surface's";
}

TEST(CurvedLoadRoad, ABorePressureAndGravityOnACoarseTubeReachTheCrackedDeckWhole)
{
    const fs::path folder = Folder("abaqus");
    const Tube tube = MeshTube(folder);
    ASSERT_FALSE(tube.tets.empty()) << "gmsh is not installed";
    ASSERT_GT(TubeFaces(tube, OnBore).size(), 500u);
    std::ofstream(folder / "tube.inp") << AbaqusDeck(tube);
    Play(folder, Record("ABAQUS", "tube.inp"));
    if (::testing::Test::HasFatalFailure()) return;

    // The gravity went through the check as a new division of the same body, in the log.
    const std::string log = KelTest::ReadWholeFile(folder / "playback.log");
    EXPECT_NE(log.find("body load on all_elements over the whole body divided anew: volume"), std::string::npos) << log;
    EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;

    const Written deck = Read(folder / "cracked.inp");
    ASSERT_GT(deck.elems.size(), tube.tets.size());
    const std::set<std::vector<int>> bore = ExteriorFaces(deck, OnBore);
    ASSERT_GT(bore.size(), 500u);
    ExpectSameFaces(SurfaceFaces(deck, "BORE"), bore, deck);
    const auto has = [&](const std::string& start) {
        return std::any_of(deck.loadLines.begin(), deck.loadLines.end(),
                           [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    };
    EXPECT_TRUE(has("BORE, P, 1.00000000000E+01")) << "the bore's pressure card";
    EXPECT_TRUE(has("ALL_ELEMENTS, GRAV, 9.81000000000E+03")) << "the gravity card";
}

TEST(CurvedLoadRoad, TwoAnsysPressureGroupsMeetingAtTheBoresRimKeepEachItsFacesAndValue)
{
    const fs::path folder = Folder("ansys");
    const Tube tube = MeshTube(folder);
    ASSERT_FALSE(tube.tets.empty()) << "gmsh is not installed";
    std::ofstream(folder / "tube.cdb") << AnsysDeck(tube);
    Play(folder, Record("ANSYS", "tube.cdb"));
    if (::testing::Test::HasFatalFailure()) return;

    // Each group's pressure on its own faces: the cracked deck loads face by face (*DLOAD lines
    // "element, Pk, value"), 10 on every bore face and no other, 5 on every end face and no other.
    const Written deck = Read(folder / "cracked.inp");
    const std::set<std::vector<int>> bore = ExteriorFaces(deck, OnBore);
    const std::set<std::vector<int>> end = ExteriorFaces(deck, OnEnd);
    ASSERT_GT(bore.size(), 500u);
    ASSERT_GT(end.size(), 20u);
    std::map<double, std::set<std::vector<int>>> byValue;
    for (const std::string& line : deck.loadLines) {
        const std::vector<std::string> f = SplitCommas(line);
        ASSERT_EQ(f.size(), 3u) << line;
        ASSERT_TRUE(f[1].size() == 2 && f[1][0] == 'P') << line;
        const auto& elem = deck.elems.at(std::stoi(f[0]));
        EXPECT_TRUE(byValue[std::stod(f[2])].insert(FaceCorners(elem.first, elem.second, f[1][1] - '0')).second)
            << "a face loaded twice: " << line;
    }
    ASSERT_EQ(byValue.size(), 2u);
    {
        SCOPED_TRACE("the bore's group");
        ExpectSameFaces(byValue[10.0], bore, deck);
    }
    {
        SCOPED_TRACE("the end's group");
        ExpectSameFaces(byValue[5.0], end, deck);
    }
}

// The pressure face by face on the outer band, which the crack cuts: the insertion goes through
// with the check as it comes, and the written deck loads faces of the outer face alone, none
// twice, with 1, over the band's whole area (the crack's mouth a slit in it).
TEST(CurvedLoadRoad, APressureGivenFaceByFaceOnFacesTheCrackCutsReachesTheCrackedDeckWhole)
{
    const fs::path folder = Folder("per_face");
    const Tube tube = MeshTube(folder);
    ASSERT_FALSE(tube.tets.empty()) << "gmsh is not installed";
    ASSERT_GT(TubeFaces(tube, OnOuterBand).size(), 300u);
    std::ofstream(folder / "tube.inp") << PerFaceDeck(tube);
    Play(folder, Record("ABAQUS", "tube.inp", "0,27.6,60"));
    if (::testing::Test::HasFatalFailure()) return;

    // The band's area in the deck given, by the faces' own shape.
    double given = 0.0;
    for (const auto& [e, k] : TubeFaces(tube, OnOuterBand)) {
        std::vector<Vec3D> x;
        for (const int n : FaceNodes("C3D10", std::vector<int>(tube.tets[static_cast<size_t>(e - 1)].begin(),
                                                                 tube.tets[static_cast<size_t>(e - 1)].end()), k))
            x.push_back(tube.nodes.at(n));
        given += FaceArea(x);
    }
    const Written deck = Read(folder / "cracked.inp");
    std::set<std::vector<int>> loaded;
    double area = 0.0;
    for (const std::string& line : deck.loadLines) {
        const std::vector<std::string> f = SplitCommas(line);
        ASSERT_EQ(f.size(), 3u) << line;
        ASSERT_TRUE(f[1].size() == 2 && f[1][0] == 'P') << line;
        EXPECT_EQ(std::stod(f[2]), 1.0) << line;
        const auto& elem = deck.elems.at(std::stoi(f[0]));
        const int k = f[1][1] - '0';
        EXPECT_TRUE(loaded.insert(FaceCorners(elem.first, elem.second, k)).second) << "a face loaded twice: " << line;
        std::vector<Vec3D> x;
        for (const int n : FaceNodes(elem.first, elem.second, k)) {
            x.push_back(deck.nodes.at(n));
            const Vec3D& p = x.back();
            EXPECT_NEAR(std::hypot(p.x, p.y), kOuter, 0.05) << "a loaded face off the outer face: " << line;
        }
        area += FaceArea(x);
    }
    // The whole band is loaded: its new faces between nodes on the old ones, the crack's mouth a
    // slit.
    EXPECT_NEAR(area, given, 1e-4 * given);
}

// ----- A plate with a small hole near the crack -----

// The plate's deck (KelTest::PlateHoleDeck): held on x = 0, and pinned through its hole as a CAE
// tool writes a pin (a distributing coupling of the hole's faces to a reference node at its
// centre), pressed on the whole hole, or pressed on its quarter facing +x as a lug's bearing.
constexpr double kHoleRadius = KelTest::kPlateHoleRadius;
constexpr double kPlateThickness = KelTest::kPlateThickness;
using KelTest::HoleLoad;

std::string PlateDeck(const Tube& plate, HoleLoad load = HoleLoad::kPinned) { return KelTest::PlateHoleDeck(plate, load); }

// The determinant of a ten-node tetrahedron's Jacobian (ABAQUS node order: corners, then the
// mid-side nodes of edges 1-2, 2-3, 3-1, 1-4, 2-4, 3-4) at each corner, from its quadratic shape
// functions in volume coordinates: N = L(2L - 1) at a corner, 4 Li Lj at a mid-side node.
std::array<double, 4> CornerJacobians(const std::vector<Vec3D>& x)
{
    constexpr int kEdges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
    std::array<double, 4> dets{};
    for (int c = 0; c < 4; ++c) {
        double L[4] = {0.0, 0.0, 0.0, 0.0};
        L[c] = 1.0;
        // dN/dL for each node, then d/dxi_a = d/dL_(a+1) - d/dL_0 (L0 = 1 - xi - eta - zeta).
        Vec3D dx[3];
        for (int k = 0; k < 10; ++k) {
            double g[4] = {0.0, 0.0, 0.0, 0.0};
            if (k < 4) {
                g[k] = 4.0 * L[k] - 1.0;
            } else {
                const int i = kEdges[k - 4][0], j = kEdges[k - 4][1];
                g[i] = 4.0 * L[j];
                g[j] = 4.0 * L[i];
            }
            for (int a = 0; a < 3; ++a) dx[a] += x[static_cast<size_t>(k)] * (g[a + 1] - g[0]);
        }
        dets[static_cast<size_t>(c)] = dx[0].Dot(dx[1].Cross(dx[2]));
    }
    return dets;
}

// "x,y,z" as a point.
Vec3D ParsePoint(const std::string& text)
{
    const std::vector<std::string> f = SplitCommas(text);
    return Vec3D(std::stod(f.at(0)), std::stod(f.at(1)), std::stod(f.at(2)));
}

// The written deck's ten-node tetrahedra, and how many of them have a Jacobian that is not
// positive at a corner.
std::pair<int, int> FoldedTets(const Written& deck)
{
    int tets = 0, folded = 0;
    for (const auto& [id, elem] : deck.elems) {
        if (elem.first != "C3D10") continue;
        ++tets;
        std::vector<Vec3D> x;
        for (const int n : elem.second) x.push_back(deck.nodes.at(n));
        for (const double det : CornerJacobians(x))
            if (!(det > 0.0)) {
                ++folded;
                break;
            }
    }
    return {tets, folded};
}

// The written deck's exterior faces on the hole, by their sorted corners (the faces' own node
// tables as the value): faces whose corners all lie near its circle and off the plate's two faces.
std::map<std::vector<int>, std::vector<int>> HoleFaces(const Written& deck)
{
    std::map<std::vector<int>, int> count;
    std::map<std::vector<int>, std::vector<int>> nodesOf;
    for (const auto& [id, elem] : deck.elems) {
        const int faces = elem.first == "C3D20" ? 6 : elem.first == "C3D15" ? 5 : 4;
        for (int k = 1; k <= faces; ++k) {
            const std::vector<int> corners = FaceCorners(elem.first, elem.second, k);
            ++count[corners];
            nodesOf[corners] = FaceNodes(elem.first, elem.second, k);
        }
    }
    std::map<std::vector<int>, std::vector<int>> hole;
    for (const auto& [corners, n] : count) {
        if (n != 1) continue;
        bool near = true, plane = true;
        for (const int c : corners) {
            const Vec3D& p = deck.nodes.at(c);
            near = near && std::fabs(KelTest::PlateHoleRadiusAt(p) - kHoleRadius) < 0.15 * kHoleRadius;
            plane = plane && (std::fabs(p.y) < 1e-9 || std::fabs(p.y - kPlateThickness) < 1e-9);
        }
        if (near && !plane) hole.emplace(corners, nodesOf[corners]);
    }
    return hole;
}

// Every node of the written deck's exterior faces on the hole.
std::set<int> HoleNodes(const Written& deck)
{
    std::set<int> hole;
    for (const auto& [corners, nodes] : HoleFaces(deck)) hole.insert(nodes.begin(), nodes.end());
    return hole;
}

// The hole's own faces are coarse (size 2 and 2.5 on a radius of 3: 40 to 50 degrees between
// neighbouring facets), the remesh's new faces around the crack lie on those facets, sagging up
// to a quarter of a millimetre inside the hole, and its tetrahedra next to the hole are thin.
// Put on the hole, no new node of it may stay on a facet: the circle is the truth (the deck's
// own quadratic faces lie on it within 4e-4 of the radius at size 2, 9e-4 at size 2.5), each
// ten-node tetrahedron keeps a positive Jacobian at its corners, and nothing is warned. The
// volume of the solid elements is the batch log's line, the plate's own 40 x 6 x 30 less the
// hole's pi 3^2 6 to within the deck's faces.
// The pin through the hole (a distributing coupling of its faces) comes back on every face of
// the hole, though the remesh divides the hole anew in faces as coarse as its own, whose corners
// lie under old faces turned by most of a face's span from the new face's middle.
TEST(CurvedLoadRoad, EveryNewNodeOfASmallHoleNearTheCrackLiesOnItsCircleAndNoElementFolds)
{
    struct Case {
        const char* geo;
        const char* folder;
    };
    for (const Case& c : {Case{"gmsh/plate_hole_h2.geo", "hole_h2"}, Case{"gmsh/plate_hole_h25.geo", "hole_h25"}}) {
        SCOPED_TRACE(c.geo);
        const fs::path folder = Folder(c.folder);
        const Tube plate = KelTest::MeshTet10WithGmsh(c.geo, folder.string());
        ASSERT_GT(plate.tets.size(), 1000u) << "gmsh is not installed, or made no plate";
        std::ofstream(folder / "plate.inp") << PlateDeck(plate);
        // A half penny of radius 2 in the plane z = 0 from the face y = 6: its mouth runs from
        // x = 18 to 22, 4 mm from the hole's nearest point (20, 6, 4).
        Play(folder, Record("ABAQUS", "plate.inp", "20,6,0"));
        if (::testing::Test::HasFatalFailure()) return;

        const std::string log = KelTest::ReadWholeFile(folder / "playback.log");
        EXPECT_EQ(log.find("left on the flat facets"), std::string::npos) << log;
        // The volume smoother leaves a node whose worst elements tie where it was, the solver's
        // warning and its own line after it, the mesh valid: the only warnings let pass.
        std::istringstream lines(log);
        std::string line, others;
        int ties = 0, kept = 0;
        while (std::getline(lines, line)) {
            if (line.find("WARNING") == std::string::npos) continue;
            if (line.find("Singular matrix in routine LU_Decomp") != std::string::npos) ++ties;
            else if (line.find("volume smoothing: the node at") != std::string::npos &&
                     line.find("was left where it was") != std::string::npos) ++kept;
            else others += line + '\n';
        }
        EXPECT_EQ(ties, kept) << log;
        EXPECT_EQ(others, "") << log;
        const std::string volumeLine = "volume of the solid elements ";
        const size_t at = log.find(volumeLine);
        ASSERT_NE(at, std::string::npos) << log;
        const double before = std::stod(log.substr(at + volumeLine.size()));
        const size_t arrow = log.find(" -> ", at);
        ASSERT_NE(arrow, std::string::npos) << log;
        const double after = std::stod(log.substr(arrow + 4));
        const double exact = 40.0 * 6.0 * 30.0 - 3.14159265358979323846 * kHoleRadius * kHoleRadius * kPlateThickness;
        EXPECT_NEAR(before, exact, 1e-4 * exact);
        EXPECT_NEAR(after, exact, 1e-4 * exact);

        const Written deck = Read(folder / "cracked.inp");
        // The checks below look at the whole hole: its faces cover its own area 2 pi r t (their
        // nodes on the circle, a quadratic face's sag between them far below this tolerance).
        // A node count would not say so: the remesh divides the hole anew, as coarse as its own
        // faces, and how many nodes it takes depends on what it keeps of the hole's rims.
        double holeArea = 0.0;
        for (const auto& [corners, nodes] : HoleFaces(deck)) {
            std::vector<Vec3D> x;
            for (const int n : nodes) x.push_back(deck.nodes.at(n));
            holeArea += FaceArea(x);
        }
        const double holeExact = 2.0 * 3.14159265358979323846 * kHoleRadius * kPlateThickness;
        ASSERT_NEAR(holeArea, holeExact, 1e-3 * holeExact) << "the faces found on the hole do not cover it";
        const std::set<int> hole = HoleNodes(deck);
        int offCircle = 0;
        double worst = 0.0;
        for (const int n : hole) {
            const Vec3D& p = deck.nodes.at(n);
            const double off = std::fabs(KelTest::PlateHoleRadiusAt(p) - kHoleRadius);
            worst = std::max(worst, off);
            if (off > 1e-3 * kHoleRadius) ++offCircle;
        }
        EXPECT_EQ(offCircle, 0) << "worst " << worst << " mm off the circle";
        std::set<std::vector<int>> holeFaces;
        for (const auto& [corners, nodes] : HoleFaces(deck)) holeFaces.insert(corners);
        EXPECT_EQ(SurfaceFaces(deck, "HOLE"), holeFaces) << "the pin's surface is not the hole's faces";
        const auto [tets, folded] = FoldedTets(deck);
        ASSERT_GT(tets, 1000);
        EXPECT_EQ(folded, 0);
    }
}

// A plate pinned through its hole (the distributing coupling of PlateDeck, its surface given
// in one element set per face label) takes cracks at the hole and 10 mm from it: on the plate
// of elements of 1 (its hole's rim 19 edges round) a half penny from the face y = 6 whose mouth
// lies 4 mm from the hole, and one 10 mm along x from there; on the plate of 2, a penny of 1
// centred on the hole's face half way through the plate, 160 degrees round it from +x, with
// templates of 0.15 and 0.25 (its front within 1 mm of both rims); on the plates of 1.5 and 0.7
// (the rim about 13 and 27 edges round; the finer one has more nodes than the pin's usual id)
// all three, with templates from 0.15 to 0.25. The remesh keeps the outline of all the
// surface's faces, and the rim, an edge of the plate's shape, as a line of its own without
// holding its nodes.
// The plate of 1 with a pressure on the hole in place of the pin takes the first crack too, and
// a quarter penny at the hole's corner with the face y = 6 (in the plane z = 7, at +x), whose
// mouth runs down the pressed hole: a slit, no edge of the loaded faces. Each goes in, no
// ten-node tetrahedron of the written deck folds at a corner, and the surface comes back on the
// hole's faces, all of them but the template's few round the front's ends where the crack runs
// through the hole. Each plate is meshed and written once.
TEST(CurvedLoadRoad, APlatePinnedThroughItsHoleTakesCracksAtTheHoleAndAwayFromIt)
{
    struct Row {
        const char* centre;
        const char* radius;
        const char* templateRadius;
        bool pinned;   // else the pressure on the hole
    };
    struct Plate {
        const char* geo;
        const char* folder;
        std::vector<Row> rows;
    };
    // 160 degrees round the hole's axis (20, 7) from +x, on its radius of 3.
    const double round = 160.0 * std::numbers::pi / 180.0;
    const std::string midBore = Number(KelTest::kPlateHoleX + kHoleRadius * std::cos(round)) + ",3," +
                                Number(KelTest::kPlateHoleZ + kHoleRadius * std::sin(round));
    const Plate plates[] = {
        {"gmsh/plate_hole_h1.geo",
         "pinned_h1",
         {{"20,6,0", "2", "0.25", true},
          {"30,6,0", "2", "0.25", true},
          {"20,6,0", "2", "0.25", false},
          {"23,6,7", "1", "0.2", false}}},
        {"gmsh/plate_hole_h2.geo",
         "pinned_h2",
         {{midBore.c_str(), "1", "0.15", true}, {midBore.c_str(), "1", "0.25", true}}},
        {"gmsh/plate_hole_h15.geo",
         "pinned_h15",
         {{"20,6,0", "2", "0.2", true}, {"30,6,0", "2", "0.2", true}, {midBore.c_str(), "1", "0.2", true}}},
        {"gmsh/plate_hole_h07.geo",
         "pinned_h07",
         {{"20,6,0", "2", "0.15", true}, {"30,6,0", "2", "0.25", true}, {midBore.c_str(), "1", "0.25", true}}},
    };
    for (const Plate& p : plates) {
        SCOPED_TRACE(p.geo);
        const fs::path root = Folder(p.folder);
        const Tube plate = KelTest::MeshTet10WithGmsh(p.geo, root.string());
        ASSERT_GT(plate.tets.size(), 1000u) << "gmsh is not installed, or made no plate";
        const std::string pinnedDeck = PlateDeck(plate), pressedDeck = PlateDeck(plate, HoleLoad::kPressed);
        for (size_t r = 0; r < p.rows.size(); ++r) {
            const Row& row = p.rows[r];
            SCOPED_TRACE(std::string(row.centre) + (row.pinned ? ", pinned" : ", pressed"));
            const fs::path folder = root / ("row" + std::to_string(r));
            fs::create_directories(folder);
            std::ofstream(folder / "plate.inp") << (row.pinned ? pinnedDeck : pressedDeck);
            Play(folder, Record("ABAQUS", "plate.inp", row.centre, row.radius, row.templateRadius));
            if (::testing::Test::HasFatalFailure()) return;
            const Written deck = Read(folder / "cracked.inp");
            const auto [tets, folded] = FoldedTets(deck);
            ASSERT_GT(tets, 1000);
            EXPECT_EQ(folded, 0);
            // The hole's faces: those on its circle (the fit puts its nodes there within 1e-3 of
            // the radius; the crack's faces at its mouth leave it), and those of the surface.
            std::set<std::vector<int>> holeFaces;
            for (const auto& [corners, nodes] : HoleFaces(deck)) {
                bool on = true;
                for (const int c : corners)
                    on = on && std::fabs(KelTest::PlateHoleRadiusAt(deck.nodes.at(c)) - kHoleRadius) < 1e-3 * kHoleRadius;
                if (on) holeFaces.insert(corners);
            }
            ASSERT_GT(holeFaces.size(), 50u);
            const std::set<std::vector<int>> surface = SurfaceFaces(deck, "HOLE");
            std::vector<std::vector<int>> off, missing;
            std::set_difference(surface.begin(), surface.end(), holeFaces.begin(), holeFaces.end(),
                                std::back_inserter(off));
            std::set_difference(holeFaces.begin(), holeFaces.end(), surface.begin(), surface.end(),
                                std::back_inserter(missing));
            EXPECT_EQ(off.size(), 0u) << "faces of the hole's surface off the hole";
            // A crack through the hole's face: the template's faces round the front's two ends
            // there (the penny's centre plus and minus its radius along y) are the crack's.
            const Vec3D centre = ParsePoint(row.centre);
            const Vec3D along(0.0, std::stod(row.radius), 0.0);
            const double reach = std::stod(row.templateRadius);
            const bool through = std::fabs(KelTest::PlateHoleRadiusAt(centre) - kHoleRadius) < 1e-6;
            int far = 0;
            for (const std::vector<int>& face : missing) {
                bool nearEnd = through;
                for (const int c : face) {
                    const Vec3D& p = deck.nodes.at(c);
                    const double nearer = std::min((p - (centre + along)).Length(), (p - (centre - along)).Length());
                    nearEnd = nearEnd && nearer < reach;
                }
                if (!nearEnd) ++far;
            }
            EXPECT_EQ(far, 0) << "faces of the hole left out of its surface";
        }
    }
}

// A lug: the plate held at its end x = 0 and pulled through its hole by a pin that bears on the
// hole's quarter facing +x (HoleLoad::kBearing, a pressure on the faces of that quarter as a CAE
// tool writes a partitioned bore). Cracks in the plane x = const: a quarter penny at the hole's
// corner with the face y = 6 in the net section (the hole's side z = 4) and a half penny in the
// shank 12 mm from the hole; and in the plane z = 7, across the middle of the bearing itself, a
// quarter penny at the hole's corner with the face y = 0 and a penny centred on the hole's face
// half way through the plate, their mouths running over the loaded faces. Each goes in with
// the defaults, and the written deck's bearing is the given one: its faces on the hole within
// the quarter (every corner within 45 degrees of +x), their area that of the given faces to
// what dividing the curved faces anew changes (1e-3), their resultant the given one (1e-5).
TEST(CurvedLoadRoad, ALugWithABearingPressureOnAQuarterOfItsHoleTakesCracksAtTheHoleUnderTheBearingAndInTheShank)
{
    struct Row {
        const char* centre;
        const char* radius;
        const char* templateRadius;
        bool across;   // in the plane x = const, else in the plane z = const
    };
    const std::string turn = ", rotation_axes=[2], rotation_mag=[90]";
    const Row rows[] = {{"20,6,4", "1.5", "0.25", true},
                        {"8,6,0", "2", "0.25", true},
                        {"23,0,7", "1", "0.25", false},
                        {"23,3,7", "1", "0.25", false},
                        {"23,6,7", "1", "0.25", false},
                        {"23,6,7", "1", "0.3", false},
                        {"23,6,7", "1.5", "0.2", false}};
    const fs::path root = Folder("lug_h1");
    const Tube plate = KelTest::MeshTet10WithGmsh("gmsh/plate_hole_h1.geo", root.string());
    ASSERT_GT(plate.tets.size(), 1000u) << "gmsh is not installed, or made no plate";
    const std::string given = PlateDeck(plate, HoleLoad::kBearing);
    // The bearing's faces as given: their area and their vector area (the resultant over the
    // pressure).
    const auto bearingOf = [](const Written& deck, double& area, Vec3D& vector, int& outside) {
        area = 0.0;
        vector = Vec3D(0.0, 0.0, 0.0);
        outside = 0;
        const auto found = deck.surfaces.find("BEARING");
        if (found == deck.surfaces.end()) return;
        for (const auto& [target, k] : found->second) {
            std::vector<int> elems;
            if (deck.elsets.count(target) > 0) elems = deck.elsets.at(target);
            else elems.push_back(std::stoi(target));
            for (const int e : elems) {
                const auto& elem = deck.elems.at(e);
                std::vector<Vec3D> x;
                for (const int n : FaceNodes(elem.first, elem.second, k)) x.push_back(deck.nodes.at(n));
                area += FaceArea(x);
                // By the face's own shape (the templates' faces are quadrilaterals): a patch's
                // vector area is fixed by its border.
                vector += FaceVectorArea(x);
                for (const int n : FaceCorners(elem.first, elem.second, k)) {
                    const Vec3D& p = deck.nodes.at(n);
                    if (std::fabs(KelTest::PlateHoleRadiusAt(p) - kHoleRadius) > 1e-3 * kHoleRadius ||
                        !KelTest::InPlateBearingQuarter(p, 1e-6))
                        ++outside;
                }
            }
        }
    };
    std::ofstream(root / "given.inp") << given;
    double givenArea = 0.0;
    Vec3D givenVector;
    int givenOutside = 0;
    bearingOf(Read(root / "given.inp"), givenArea, givenVector, givenOutside);
    const double quarter = 0.5 * std::numbers::pi * kHoleRadius * kPlateThickness;
    // The faces wholly inside the quarter: the mesh is not divided at 45 degrees, so they fall
    // short of it by the faces its border crosses.
    ASSERT_TRUE(givenArea > 0.7 * quarter && givenArea < quarter) << givenArea << ": the fixture's bearing is not "
                                                                  << "the hole's quarter";
    ASSERT_EQ(givenOutside, 0);
    for (size_t r = 0; r < std::size(rows); ++r) {
        const Row& row = rows[r];
        SCOPED_TRACE(row.centre);
        const fs::path folder = root / ("row" + std::to_string(r));
        fs::create_directories(folder);
        std::ofstream(folder / "plate.inp") << given;
        Play(folder, Record("ABAQUS", "plate.inp", row.centre, row.radius, row.templateRadius, row.across ? turn : ""));
        if (::testing::Test::HasFatalFailure()) continue;
        double area = 0.0;
        Vec3D vector;
        int outside = 0;
        const Written deck = Read(folder / "cracked.inp");
        bearingOf(deck, area, vector, outside);
        EXPECT_EQ(outside, 0) << "corners of the bearing's faces off its quarter of the hole";
        EXPECT_NEAR(area, givenArea, 1e-3 * givenArea);
        // The border's new edges follow the old curved ones by their own mid-side nodes: a few
        // parts in a million of the vector area.
        EXPECT_NEAR((vector - givenVector).Length(), 0.0, 1e-5 * givenVector.Length());
        const auto [tets, folded] = FoldedTets(deck);
        EXPECT_EQ(folded, 0);
    }
}

// ----- A coarse quarter of a thick cylinder, meshed as gmsh meshes it by default -----

constexpr double kQuarterBore = 20.0, kQuarterOuter = 40.0, kQuarterLength = 25.0;

// A quarter of the annulus 20 < r < 40 about z, x and y >= 0, 25 long, in ten-node tetrahedra
// of size `size` with gmsh's own algorithms and options (only the order, the largest size and
// the file's format named): the mesh a user gets from the shape alone. Empty when gmsh failed.
Tube MeshQuarterCylinder(double size, const fs::path& folder)
{
    std::ostringstream geo;
    geo << "SetFactory(\"OpenCASCADE\");\n"
        << "Cylinder(1) = {0, 0, 0, 0, 0, " << kQuarterLength << ", " << kQuarterOuter << ", Pi / 2};\n"
        << "Cylinder(2) = {0, 0, 0, 0, 0, " << kQuarterLength << ", " << kQuarterBore << ", Pi / 2};\n"
        << "BooleanDifference(3) = {Volume{1}; Delete;}{Volume{2}; Delete;};\n"
        << "Mesh.ElementOrder = 2;\nMesh.MeshSizeMax = " << Number(size) << ";\n"
        << "Mesh.MshFileVersion = 2.2;\nMesh.Binary = 0;\n";
    std::ofstream(folder / "quarter.geo", std::ios::binary) << geo.str();
    Tube part;
    if (KelTest::RunProgram({"gmsh", "-3", (folder / "quarter.geo").string(), "-o", (folder / "quarter.msh").string()},
                            folder.string(), (folder / "gmsh.log").string()) != 0)
        return part;
    const KelTest::GmshMesh gmsh = KelTest::ReadGmsh22((folder / "quarter.msh").string());
    for (const KelTest::GmshElement& e : gmsh.OfType(11)) {
        std::array<int, 10> t{};
        for (int k = 0; k < 10; ++k) t[static_cast<size_t>(k)] = e.nodes[static_cast<size_t>(k)];
        std::swap(t[8], t[9]);
        part.tets.push_back(t);
        for (const int n : t) part.nodes[n] = gmsh.nodes.at(n);
    }
    return part;
}

// The quarter held by rollers on its planes x = 0, y = 0 and z = 0.
std::string QuarterDeck(const Tube& part)
{
    std::ostringstream deck;
    deck << "*HEADING\nquarter of a thick cylinder\n*NODE\n";
    // gmsh's rounding of zero on the planes goes to the planes themselves.
    const auto planar = [](double v) { return std::fabs(v) < 1e-9 ? 0.0 : v; };
    for (const auto& [id, p] : part.nodes)
        deck << id << ", " << Number(planar(p.x)) << ", " << Number(planar(p.y)) << ", " << Number(planar(p.z)) << '\n';
    deck << "*ELEMENT, TYPE=C3D10, ELSET=EALL\n";
    for (size_t e = 0; e < part.tets.size(); ++e) {
        deck << e + 1;
        for (const int n : part.tets[e]) deck << ", " << n;
        deck << '\n';
    }
    const char* names[3] = {"XSYM", "YSYM", "ZSYM"};
    for (int axis = 0; axis < 3; ++axis) {
        deck << "*NSET, NSET=" << names[axis] << '\n';
        for (const auto& [id, p] : part.nodes)
            if (std::fabs(axis == 0 ? p.x : axis == 1 ? p.y : p.z) < 1e-9) deck << id << '\n';
    }
    deck << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n*STEP\n*STATIC\n"
            "*BOUNDARY\nXSYM, 1, 1\nYSYM, 2, 2\nZSYM, 3, 3\n*END STEP\n";
    return deck.str();
}

// How far a point lies from the nearest of the quarter's six faces: the bore, the outer
// cylinder, the planes x = 0, y = 0, z = 0 and z = 25.
double OffQuarter(const Vec3D& p)
{
    const double r = std::hypot(p.x, p.y);
    return std::min({std::fabs(r - kQuarterBore), std::fabs(r - kQuarterOuter), std::fabs(p.x), std::fabs(p.y),
                     std::fabs(p.z), std::fabs(p.z - kQuarterLength)});
}

// The coarse quarter of gmsh's default mesh at sizes 3.5 and 4 (5 to 6 elements through the
// wall, 18 to 20 round the bore) takes a penny of radius 2 with templates of 0.2 in the middle
// of its wall at 45 degrees, half way along: lying across the axis (in the plane z = 12.5, as
// the record puts it unturned) and along it (in the plane through the axis, opened by the hoop
// stress). Every node of the written deck's outer faces lies on one of the part's six faces
// (the bore and the outer cylinder within 1e-3 of the radius, as the deck's own quadratic faces
// do) or on the crack's disc, and no ten-node tetrahedron folds at a corner.
TEST(CurvedLoadRoad, ACoarseQuarterCylinderOfGmshsDefaultMeshTakesAPennyOnItsTrueFaces)
{
    const double s = std::sqrt(0.5);
    const Vec3D centre(30.0 * s, 30.0 * s, 0.5 * kQuarterLength);
    struct Penny {
        const char* name;
        const char* rotation;
        Vec3D normal;
    };
    const Penny pennies[] = {{"across the axis", "", Vec3D(0.0, 0.0, 1.0)},
                             {"along the axis", ", rotation_axes=[1, 3], rotation_mag=[90, 45]", Vec3D(s, -s, 0.0)}};
    constexpr double kA = 2.0;
    for (const double size : {3.5, 4.0}) {
        SCOPED_TRACE("size " + Number(size));
        const fs::path root = Folder("quarter_" + Number(size));
        const Tube part = MeshQuarterCylinder(size, root);
        ASSERT_GT(part.tets.size(), 500u) << "gmsh is not installed, or made no part";
        const std::string deckText = QuarterDeck(part);
        for (size_t k = 0; k < std::size(pennies); ++k) {
            const Penny& penny = pennies[k];
            SCOPED_TRACE(penny.name);
            const fs::path folder = root / ("penny" + std::to_string(k));
            fs::create_directories(folder);
            std::ofstream(folder / "quarter.inp") << deckText;
            Play(folder,
                 Record("ABAQUS", "quarter.inp",
                        Number(centre.x) + "," + Number(centre.y) + "," + Number(centre.z), "2", "0.2", penny.rotation));
            if (::testing::Test::HasFatalFailure()) return;
            const Written deck = Read(folder / "cracked.inp");
            const auto [tets, folded] = FoldedTets(deck);
            ASSERT_GT(tets, static_cast<int>(part.tets.size()));
            EXPECT_EQ(folded, 0);
            // The outer faces: those of one element only (the templates' bricks and wedges round
            // the front among the tetrahedra; a brick's face collapsed onto the front is a
            // triangle of its distinct corners, or nothing when it is a line).
            std::map<std::vector<int>, int> count;
            std::map<std::vector<int>, std::vector<int>> nodesOf;
            for (const auto& [id, elem] : deck.elems)
                for (int f = 1; f <= (elem.first == "C3D20" ? 6 : elem.first == "C3D15" ? 5 : 4); ++f) {
                    std::vector<int> corners = FaceCorners(elem.first, elem.second, f);
                    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
                    if (corners.size() < 3) continue;
                    ++count[corners];
                    nodesOf[corners] = FaceNodes(elem.first, elem.second, f);
                }
            std::set<int> outer;
            for (const auto& [corners, n] : count)
                if (n == 1) outer.insert(nodesOf[corners].begin(), nodesOf[corners].end());
            ASSERT_GT(outer.size(), 1000u);
            int off = 0, onCrack = 0;
            double worst = 0.0;
            Vec3D worstAt;
            for (const int n : outer) {
                const Vec3D& p = deck.nodes.at(n);
                const Vec3D d = p - centre;
                if (std::fabs(d.Dot(penny.normal)) < 1e-6 && d.Length() < kA + 1e-6) {
                    ++onCrack;
                    continue;
                }
                const double away = OffQuarter(p);
                if (away > 1e-3 * kQuarterBore) ++off;
                if (away > worst) {
                    worst = away;
                    worstAt = p;
                }
            }
            EXPECT_GT(onCrack, 20);
            EXPECT_EQ(off, 0) << "worst " << worst << " mm off the part's faces at (" << worstAt.x << ", "
                              << worstAt.y << ", " << worstAt.z << ")";
        }
    }
}

}  // namespace
