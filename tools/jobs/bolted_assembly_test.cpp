// A bolted assembly as CAE writes it (parts, instances, assembly surfaces, a tie, a contact pair
// with friction, a pressure on an element surface, temperatures per part) through a crack
// insertion and a solve in ccx through the ABAQUS stand-in, on the program's commands.
// - The bar: 20 x 20 x 60 (z from -30 to +30) in 4 x 4 x 12 twenty-node bricks, held on its
//   bottom face along z (and pinned against sliding and turning at two of its nodes).
// - The clamp: 40 x 20 x 10 on the bar's top face (z from 30 to 40), its middle tied to the
//   bar's top face (*Tie with surfaces), its two ends standing 10 mm out on each side.
// - The plate: two pads 10 x 20 x 5 under the clamp's ends (z from 25 to 30), joined to the
//   clamp by a contact pair with friction, held in their plane at their bottoms and pushed up by
//   a pressure on their bottom faces, as a bolt's plate pressing the clamp. The pressure's whole
//   force crosses the contact into the clamp, the tie and the bar, whose bottom alone holds it
//   along z: the bar carries it as a pull.
// A penny a = 1 (a twentieth of the bar's width) in the middle of the bar, 25 mm from the pads
// and 30 from the tie and the support, goes in on the program's road. The cracked deck, read by
// this test's own small parser, holds the tie, the contact pair and the pressure once each, on
// the faces where they were; ccx's supports hold the pressure's force; K_I at every front point
// is the embedded penny's 2 sigma sqrt(a / pi) within 2 %, sigma the bar's force from the
// support's reaction over its section.
// ccx's surface-to-surface contact converges on this pair (in a few iterations, the friction at
// ccx's default stick slope), so the pair is solved as the contact pair it is, not as a tie; the
// iterations (six, each a solve of the whole cracked model) make the solve about two minutes.
// The temperatures are each part's own, the same at the start and in the step, and the material
// has no expansion: the step is purely mechanical, and the closed form holds.
// A pre-tension section is not in this deck: the remesh makes the whole of a model this small anew,
// the clamp too, so no cut through the clamp or the pads comes through the insertion whole.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <locale>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/fem/hex20_block_text.hpp"
#include "testsupport/fracture/handbook_sif.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/ccx_totals.hpp"
#include "testsupport/translators/deck_text.hpp"
#include "tools/verify/program_job.hpp"

namespace {

namespace fs = std::filesystem;
using Point = std::array<double, 3>;

constexpr double kHalfWidth = 10.0;        // the bar's section: 20 x 20
constexpr double kBarEnd = 30.0;           // the bar from z = -30 to +30
constexpr double kClampTop = 40.0;
constexpr double kPadBottom = 25.0;
constexpr double kPressure = 100.0;        // MPa on the pads' bottoms
constexpr double kPadArea = 2.0 * 10.0 * 20.0;
constexpr double kSection = 4.0 * kHalfWidth * kHalfWidth;
constexpr double kPushForce = kPressure * kPadArea;   // N along +z
constexpr double kRadius = 1.0;            // the penny's
constexpr double kBarTemperature = 20.0, kClampTemperature = 25.0, kPlateTemperature = 30.0;

using KelTest::DeckText::Upper;
// A deck line's fields, trimmed.
const auto Fields = KelTest::DeckText::SplitCommas;

// ----- The assembly as CAE writes it -----

// A part's mesh: blocks of twenty-node bricks one after another, nodes and elements numbered on.
struct PartMesh {
    std::vector<Point> nodes;                 // by id - 1
    std::vector<std::vector<int>> elements;   // by id - 1

    void Add(const KelTest::Hex20BlockText& block)
    {
        const int offset = static_cast<int>(nodes.size());
        nodes.insert(nodes.end(), block.Positions().begin(), block.Positions().end());
        for (std::vector<int> e : block.Elements()) {
            for (int& n : e) n += offset;
            elements.push_back(e);
        }
    }
    Point Centroid(size_t elem) const
    {
        Point c{};
        for (const int n : elements[elem])
            for (int k = 0; k < 3; ++k) c[static_cast<size_t>(k)] += nodes[static_cast<size_t>(n - 1)][static_cast<size_t>(k)] / 20.0;
        return c;
    }
};

// Ids listed sixteen to a line, as CAE lists them.
std::string IdLines(const std::vector<int>& ids)
{
    std::ostringstream d;
    for (size_t i = 0; i < ids.size(); ++i) d << (i == 0 ? " " : i % 16 == 0 ? "\n " : ", ") << ids[i];
    return d.str() + "\n";
}

// The element ids of `mesh` whose centroid passes `keep`.
std::vector<int> ElementsWhere(const PartMesh& mesh, const std::function<bool(const Point&)>& keep)
{
    std::vector<int> ids;
    for (size_t e = 0; e < mesh.elements.size(); ++e)
        if (keep(mesh.Centroid(e))) ids.push_back(static_cast<int>(e) + 1);
    return ids;
}

// The node ids of `mesh` at which `keep` holds.
std::vector<int> NodesWhere(const PartMesh& mesh, const std::function<bool(const Point&)>& keep)
{
    std::vector<int> ids;
    for (size_t n = 0; n < mesh.nodes.size(); ++n)
        if (keep(mesh.nodes[n])) ids.push_back(static_cast<int>(n) + 1);
    return ids;
}

// A *Surface of face `label` of the elements `ids`, as CAE writes one in a part.
std::string SurfaceCards(const std::string& name, const std::vector<int>& ids, const std::string& label)
{
    return "*Elset, elset=_" + name + "_" + label + ", internal\n" + IdLines(ids) + "*Surface, type=ELEMENT, name=" + name +
           "\n_" + name + "_" + label + ", " + label + "\n";
}

// One *Part: its nodes and elements, Set-All of both, Set-Bottom of the nodes on its lowest
// plane, then `extra` (its other sets and surfaces) and its section.
std::string PartText(const std::string& name, const PartMesh& mesh, const std::string& extra)
{
    std::ostringstream d;
    d.imbue(std::locale::classic());
    d.precision(12);
    d << "*Part, name=" << name << "\n*Node\n";
    for (size_t n = 0; n < mesh.nodes.size(); ++n)
        d << "      " << n + 1 << ", " << mesh.nodes[n][0] << ", " << mesh.nodes[n][1] << ", " << mesh.nodes[n][2] << '\n';
    d << "*Element, type=C3D20\n";
    for (size_t e = 0; e < mesh.elements.size(); ++e) {
        d << e + 1;
        for (size_t k = 0; k < 20; ++k) d << (k == 15 ? ",\n" : ", ") << mesh.elements[e][k];
        d << '\n';
    }
    double bottom = 1e300;
    for (const Point& p : mesh.nodes) bottom = std::min(bottom, p[2]);
    d << "*Nset, nset=Set-All, generate\n 1, " << mesh.nodes.size() << ", 1\n"
      << "*Elset, elset=Set-All, generate\n 1, " << mesh.elements.size() << ", 1\n"
      << "*Nset, nset=Set-Bottom\n" << IdLines(NodesWhere(mesh, [bottom](const Point& p) { return p[2] == bottom; }))
      << extra << "** Section: Section-1\n*Solid Section, elset=Set-All, material=Steel\n,\n*End Part\n**\n";
    return d.str();
}

// Each part in its own frame, z up from its own origin; the instances move the clamp and the
// plate up onto the bar's top.
PartMesh BarMesh()
{
    PartMesh m;
    m.Add(KelTest::Hex20BlockText({-kHalfWidth, -kHalfWidth, -kBarEnd}, {20.0, 20.0, 2.0 * kBarEnd}, 4, 4, 12));
    return m;
}
PartMesh ClampMesh()
{
    PartMesh m;
    m.Add(KelTest::Hex20BlockText({-20.0, -kHalfWidth, 0.0}, {40.0, 20.0, kClampTop - kBarEnd}, 8, 4, 2));
    return m;
}
PartMesh PlateMesh()
{
    PartMesh m;
    m.Add(KelTest::Hex20BlockText({-20.0, -kHalfWidth, kPadBottom - kBarEnd}, {10.0, 20.0, kBarEnd - kPadBottom}, 2, 4, 1));
    m.Add(KelTest::Hex20BlockText({10.0, -kHalfWidth, kPadBottom - kBarEnd}, {10.0, 20.0, kBarEnd - kPadBottom}, 2, 4, 1));
    return m;
}

std::string AssemblyDeck()
{
    const PartMesh bar = BarMesh(), clamp = ClampMesh(), plate = PlateMesh();
    const auto at = [](double x, double y, double z) {
        return [x, y, z](const Point& p) { return p == Point{x, y, z}; };
    };
    const std::string barExtra =
        "*Nset, nset=Set-Centre\n" + IdLines(NodesWhere(bar, at(0.0, 0.0, -kBarEnd))) + "*Nset, nset=Set-Side\n" +
        IdLines(NodesWhere(bar, at(kHalfWidth, 0.0, -kBarEnd))) +
        SurfaceCards("Top", ElementsWhere(bar, [](const Point& c) { return c[2] > kBarEnd - 5.0; }), "S2");
    const std::string clampExtra =
        SurfaceCards("Tie-Face", ElementsWhere(clamp, [](const Point& c) { return c[2] < 5.0 && std::abs(c[0]) < kHalfWidth; }), "S1") +
        SurfaceCards("Seat", ElementsWhere(clamp, [](const Point& c) { return c[2] < 5.0 && std::abs(c[0]) > kHalfWidth; }), "S1");
    const std::string plateExtra = SurfaceCards("Top", ElementsWhere(plate, [](const Point&) { return true; }), "S2");
    std::ostringstream d;
    d.imbue(std::locale::classic());
    d << "*Heading\n** Job name: Bolted Model name: Model-1\n"
         "*Preprint, echo=NO, model=NO, history=NO, contact=NO\n**\n** PARTS\n**\n"
      << PartText("Bar", bar, barExtra) << PartText("Clamp", clamp, clampExtra) << PartText("Plate", plate, plateExtra)
      << "**\n** ASSEMBLY\n**\n*Assembly, name=Assembly\n**\n*Instance, name=Bar-1, part=Bar\n*End Instance\n**\n"
         "*Instance, name=Clamp-1, part=Clamp\n          0.,           0.,          30.\n*End Instance\n**\n"
         "*Instance, name=Plate-1, part=Plate\n          0.,           0.,          30.\n*End Instance\n**\n"
         // The pads' bottoms: the S1 faces of all the plate's elements.
         "*Elset, elset=_Surf-1_S1, internal, instance=Plate-1, generate\n 1, "
      << plate.elements.size()
      << ", 1\n*Surface, type=ELEMENT, name=Surf-1\n_Surf-1_S1, S1\n"
         "** Constraint: Constraint-1\n*Tie, name=Constraint-1, adjust=yes\nBar-1.Top, Clamp-1.Tie-Face\n"
         "*End Assembly\n**\n** MATERIALS\n**\n*Material, name=Steel\n*Elastic\n210000., 0.3\n"
         "**\n** INTERACTION PROPERTIES\n**\n*Surface Interaction, name=IntProp-1\n1.,\n*Friction\n0.1,\n"
         "*Surface Behavior, pressure-overclosure=HARD\n"
         "**\n** BOUNDARY CONDITIONS\n**\n** Name: BC-1 Type: Displacement/Rotation\n*Boundary\nBar-1.Set-Bottom, 3, 3\n"
         "** Name: BC-2 Type: Displacement/Rotation\n*Boundary\nBar-1.Set-Centre, 1, 1\nBar-1.Set-Centre, 2, 2\n"
         "** Name: BC-3 Type: Displacement/Rotation\n*Boundary\nBar-1.Set-Side, 2, 2\n"
         "** Name: BC-4 Type: Displacement/Rotation\n*Boundary\nPlate-1.Set-Bottom, 1, 1\nPlate-1.Set-Bottom, 2, 2\n"
         "**\n** PREDEFINED FIELDS\n**\n** Name: Predefined Field-1   Type: Temperature\n"
         "*Initial Conditions, type=TEMPERATURE\nBar-1.Set-All, "
      << kBarTemperature << "\nClamp-1.Set-All, " << kClampTemperature << "\nPlate-1.Set-All, " << kPlateTemperature
      << "\n**\n** INTERACTIONS\n**\n** Interaction: Int-1\n*Contact Pair, interaction=IntProp-1, type=SURFACE TO SURFACE\n"
         "Plate-1.Top, Clamp-1.Seat\n"
         "** ----------------------------------------------------------------\n**\n** STEP: Step-1\n**\n"
         "*Step, name=Step-1, nlgeom=NO\nThe bolt's plate pressed up\n*Static\n1., 1., 1e-05, 1.\n**\n** LOADS\n**\n"
         "** Name: Load-1   Type: Pressure\n*Dsload\nSurf-1, P, "
      << kPressure
      << "\n**\n** PREDEFINED FIELDS\n**\n** Name: Predefined Field-2   Type: Temperature\n*Temperature\nBar-1.Set-All, "
      << kBarTemperature << "\nClamp-1.Set-All, " << kClampTemperature << "\nPlate-1.Set-All, " << kPlateTemperature
      << "\n**\n** OUTPUT REQUESTS\n**\n*Output, field, variable=PRESELECT\n"
         "*Node Print, nset=Bar-1.Set-Bottom, totals=ONLY\nRF\n*Node Print, nset=Plate-1.Set-Bottom, totals=ONLY\nRF\n"
         "*End Step\n";
    return d.str();
}

// ----- The test's own reading of the cracked deck -----

// What this test reads of an ABAQUS deck: nodes, elements, element sets (lists and GENERATE),
// element surfaces, the data lines of *TIE and *CONTACT PAIR and the surface loads (*DSLOAD on a
// surface, *DLOAD on an element or element set), names in upper case.
struct Deck {
    std::map<int, Point> nodes;
    std::map<int, std::vector<int>> elements;
    std::map<std::string, std::vector<int>> elsets;
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> surfaces;   // (elset or id, label)
    std::vector<std::vector<std::string>> ties, contactPairs;
    struct FaceLoad {
        int element;
        std::string label;
        double pressure;
    };
    std::vector<FaceLoad> faceLoads;
};

Deck Parse(const std::string& text)
{
    Deck deck;
    std::istringstream in(text);
    std::string line, keyword, name;
    bool generate = false;
    std::vector<std::vector<std::string>> dsloads, dloads;
    std::vector<int> pending;   // an element's node list continued on the next line
    int pendingId = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("**", 0) == 0 || line.empty()) continue;
        if (line[0] == '*') {
            const std::vector<std::string> f = Fields(Upper(line));
            keyword = f[0];
            name.clear();
            generate = false;
            for (const std::string& p : f) {
                if (p.rfind("ELSET=", 0) == 0 && keyword == "*ELSET") name = p.substr(6);
                if (p.rfind("NAME=", 0) == 0) name = p.substr(5);
                if (p == "GENERATE") generate = true;
            }
            continue;
        }
        const std::vector<std::string> f = Fields(Upper(line));
        if (keyword == "*NODE" && f.size() >= 4) {
            deck.nodes[std::stoi(f[0])] = {std::stod(f[1]), std::stod(f[2]), std::stod(f[3])};
        } else if (keyword == "*ELEMENT") {
            size_t k = 0;
            if (pendingId == 0) pendingId = std::stoi(f[k++]);
            for (; k < f.size(); ++k)
                if (!f[k].empty()) pending.push_back(std::stoi(f[k]));
            if (!Fields(line).back().empty()) {   // no trailing comma: the element is whole
                deck.elements[pendingId] = pending;
                pending.clear();
                pendingId = 0;
            }
        } else if (keyword == "*ELSET") {
            if (generate && f.size() >= 2) {
                const int step = f.size() > 2 && !f[2].empty() ? std::stoi(f[2]) : 1;
                for (int id = std::stoi(f[0]); id <= std::stoi(f[1]); id += step) deck.elsets[name].push_back(id);
            } else {
                for (const std::string& id : f) {
                    if (id.empty()) continue;
                    if (id.find_first_not_of("0123456789") == std::string::npos) {
                        deck.elsets[name].push_back(std::stoi(id));
                        continue;
                    }
                    const std::vector<int> members = deck.elsets[id];   // a set of sets
                    deck.elsets[name].insert(deck.elsets[name].end(), members.begin(), members.end());
                }
            }
        } else if (keyword == "*SURFACE" && f.size() >= 2) {
            deck.surfaces[name].push_back({f[0], f[1]});
        } else if (keyword == "*TIE") {
            deck.ties.push_back(f);
        } else if (keyword == "*CONTACT PAIR") {
            deck.contactPairs.push_back(f);
        } else if (keyword == "*DSLOAD" && f.size() >= 3) {
            dsloads.push_back(f);
        } else if (keyword == "*DLOAD" && f.size() >= 3) {
            dloads.push_back(f);
        }
    }
    const auto elementsOf = [&deck](const std::string& target) {
        if (target.find_first_not_of("0123456789") == std::string::npos) return std::vector<int>{std::stoi(target)};
        const auto set = deck.elsets.find(target);
        EXPECT_NE(set, deck.elsets.end()) << "element set " << target << " is not in the deck";
        return set == deck.elsets.end() ? std::vector<int>() : set->second;
    };
    for (const std::vector<std::string>& f : dsloads) {
        const auto surface = deck.surfaces.find(f[0]);
        EXPECT_NE(surface, deck.surfaces.end()) << "*DSLOAD on surface " << f[0] << ", which the deck does not define";
        if (surface == deck.surfaces.end()) continue;
        EXPECT_EQ(f[1], "P") << "*DSLOAD of another kind than a pressure";
        for (const auto& [target, label] : surface->second)
            for (const int e : elementsOf(target)) deck.faceLoads.push_back({e, label, std::stod(f[2])});
    }
    for (const std::vector<std::string>& f : dloads) {
        EXPECT_EQ(f[1].front(), 'P') << "*DLOAD of another kind than a face pressure: " << f[1];
        for (const int e : elementsOf(f[0])) deck.faceLoads.push_back({e, "S" + f[1].substr(1), std::stod(f[2])});
    }
    return deck;
}

// The corner nodes (places in the element's list) of face `label`, ABAQUS's face numbering for
// bricks, tetrahedra and wedges of either order.
std::vector<size_t> FaceCorners(size_t nodes, const std::string& label)
{
    static const std::map<std::string, std::vector<size_t>> hex = {
        {"S1", {0, 1, 2, 3}}, {"S2", {4, 7, 6, 5}}, {"S3", {0, 4, 5, 1}}, {"S4", {1, 5, 6, 2}}, {"S5", {2, 6, 7, 3}}, {"S6", {3, 7, 4, 0}}};
    static const std::map<std::string, std::vector<size_t>> tet = {{"S1", {0, 1, 2}}, {"S2", {0, 3, 1}}, {"S3", {1, 3, 2}}, {"S4", {2, 3, 0}}};
    static const std::map<std::string, std::vector<size_t>> wedge = {
        {"S1", {0, 1, 2}}, {"S2", {3, 5, 4}}, {"S3", {0, 3, 4, 1}}, {"S4", {1, 4, 5, 2}}, {"S5", {2, 5, 3, 0}}};
    const auto& table = nodes == 20 || nodes == 8 ? hex : nodes == 10 || nodes == 4 ? tet : wedge;
    const auto found = table.find(label);
    EXPECT_NE(found, table.end()) << "face " << label << " of an element of " << nodes << " nodes";
    return found == table.end() ? std::vector<size_t>() : found->second;
}

// A set of element faces: their area, the span of z over their corners, and the span of z over
// the centroids of their elements (which side of the faces the elements lie).
struct Faces {
    double area = 0.0;
    double zLo = 1e300, zHi = -1e300;
    double centroidLo = 1e300, centroidHi = -1e300;
    std::set<std::pair<int, std::string>> keys;
    int repeated = 0;   // faces named more than once
};

void AddFace(const Deck& deck, int element, const std::string& label, Faces& faces)
{
    const auto found = deck.elements.find(element);
    ASSERT_NE(found, deck.elements.end()) << "element " << element << " is not in the deck";
    const std::vector<int>& nodes = found->second;
    if (!faces.keys.insert({element, label}).second) ++faces.repeated;
    std::vector<Point> corners;
    for (const size_t k : FaceCorners(nodes.size(), label)) {
        ASSERT_EQ(deck.nodes.count(nodes[k]), 1u) << "node " << nodes[k] << " is not in the deck";
        corners.push_back(deck.nodes.at(nodes[k]));
        faces.zLo = std::min(faces.zLo, corners.back()[2]);
        faces.zHi = std::max(faces.zHi, corners.back()[2]);
    }
    for (size_t k = 1; k + 1 < corners.size(); ++k) {
        const Point& a = corners[0];
        const Point& b = corners[k];
        const Point& c = corners[k + 1];
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        faces.area += 0.5 * std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]);
    }
    double z = 0.0;
    for (const int n : nodes) z += deck.nodes.at(n)[2] / static_cast<double>(nodes.size());
    faces.centroidLo = std::min(faces.centroidLo, z);
    faces.centroidHi = std::max(faces.centroidHi, z);
}

Faces SurfaceFaces(const Deck& deck, const std::string& name)
{
    Faces faces;
    const auto surface = deck.surfaces.find(name);
    EXPECT_NE(surface, deck.surfaces.end()) << "surface " << name << " is not in the deck";
    if (surface == deck.surfaces.end()) return faces;
    for (const auto& [target, label] : surface->second) {
        std::vector<int> ids;
        if (target.find_first_not_of("0123456789") == std::string::npos) ids.push_back(std::stoi(target));
        else if (deck.elsets.count(target)) ids = deck.elsets.at(target);
        else ADD_FAILURE() << "surface " << name << " on element set " << target << ", which the deck does not define";
        for (const int e : ids) AddFace(deck, e, label, faces);
    }
    return faces;
}

// The faces of `name` lie on the plane z = `plane`, `area` in all, each named once, their
// elements below the plane (`below`) or above it.
void ExpectFacesOnPlane(const Deck& deck, const std::string& name, double plane, double area, bool below)
{
    SCOPED_TRACE("surface " + name);
    const Faces faces = SurfaceFaces(deck, name);
    EXPECT_NEAR(faces.area, area, 1e-9 * area);
    EXPECT_NEAR(faces.zLo, plane, 1e-9);
    EXPECT_NEAR(faces.zHi, plane, 1e-9);
    EXPECT_EQ(faces.repeated, 0);
    if (below) {
        EXPECT_LT(faces.centroidHi, plane);
    } else {
        EXPECT_GT(faces.centroidLo, plane);
    }
}

// ----- The job -----

TEST(BoltedAssembly, EveryItemCarriedTheSupportsHoldThePressureAndKIIsThePennysUnderTheBarsForce)
{
    const fs::path dir = KelTest::TempDir("bolted_assembly");
    const fs::path deckPath = dir / "bolted.inp";
    std::ofstream(deckPath, std::ios::binary) << AssemblyDeck();
    KelTest::UseAbaqusStandin();
    KelVerify::ProgramRun run;
    run.job.deck = deckPath.string();
    run.job.outputDir = (dir / "cracked").string();
    run.job.jobName = "bolted";
    run.job.radius = kRadius;
    run.job.stress = kPushForce / kSection;
    run.job.centre = {0.0, 0.0, 0.0};
    run.job.templateRadius = kRadius / 5.0;
    run.job.processors = 2;
    KelVerify::RunOnProgram(run);

    // (1) The tie, the contact pair and the pressure once each, on the faces where they were.
    const Deck cracked = Parse(KelTest::ReadFile(run.crackedDeck));
    ASSERT_EQ(cracked.ties.size(), 1u) << "the tie's lines in the cracked deck";
    ASSERT_GE(cracked.ties[0].size(), 2u);
    ExpectFacesOnPlane(cracked, cracked.ties[0][0], kBarEnd, kSection, true);
    ExpectFacesOnPlane(cracked, cracked.ties[0][1], kBarEnd, kSection, false);
    ASSERT_EQ(cracked.contactPairs.size(), 1u) << "the contact pair's lines in the cracked deck";
    ASSERT_GE(cracked.contactPairs[0].size(), 2u);
    ExpectFacesOnPlane(cracked, cracked.contactPairs[0][0], kBarEnd, kPadArea, true);
    ExpectFacesOnPlane(cracked, cracked.contactPairs[0][1], kBarEnd, kPadArea, false);
    Faces pressed;
    for (const Deck::FaceLoad& load : cracked.faceLoads) {
        EXPECT_EQ(load.pressure, kPressure) << "element " << load.element << " face " << load.label;
        AddFace(cracked, load.element, load.label, pressed);
    }
    EXPECT_EQ(pressed.repeated, 0) << "faces pressed more than once";
    EXPECT_NEAR(pressed.area, kPadArea, 1e-9 * kPadArea);
    EXPECT_NEAR(pressed.zLo, kPadBottom, 1e-9);
    EXPECT_NEAR(pressed.zHi, kPadBottom, 1e-9);
    EXPECT_GT(pressed.centroidLo, kPadBottom);

    // (2) The supports hold the pressure's force. ccx's RF is the nodes' internal force in every
    // direction, held or not: along x and y, where both sets are held, the two prints are the
    // reactions and sum to nothing; along z only the bar's bottom is held, and its reaction is the
    // pressure's force, while the pads' bottoms, free along z, give back the pressure's nodal
    // forces themselves.
    const std::vector<KelTest::CcxForcePrint> prints =
        KelTest::ReadCcxForcePrints(fs::path(run.job.outputDir) / (run.job.jobName + ".dat"));
    ASSERT_EQ(prints.size(), 2u) << "the two reaction prints of the step";
    const KelTest::CcxForcePrint* bar = nullptr;
    const KelTest::CcxForcePrint* pads = nullptr;
    for (const KelTest::CcxForcePrint& p : prints) {
        ASSERT_TRUE(p.hasTotal) << p.set;
        (p.set.find("BAR") != std::string::npos ? bar : pads) = &p;
    }
    ASSERT_TRUE(bar != nullptr && pads != nullptr) << "a print of each set";
    const double barForce = -bar->total[2];
    std::printf("reactions: %.6g, %.6g N across; the bar's bottom %.6g N along z, the pads' nodal forces %.6g N; "
                "applied %.6g N\n",
                bar->total[0] + pads->total[0], bar->total[1] + pads->total[1], barForce, pads->total[2], kPushForce);
    EXPECT_NEAR(bar->total[0] + pads->total[0], 0.0, 1e-6 * kPushForce);
    EXPECT_NEAR(bar->total[1] + pads->total[1], 0.0, 1e-6 * kPushForce);
    EXPECT_NEAR(barForce, kPushForce, 1e-6 * kPushForce);
    EXPECT_NEAR(pads->total[2], kPushForce, 1e-6 * kPushForce);

    // (3) and (4): K_I at every front point positive and within 2 % of the embedded penny's under
    // the bar's stress from its reaction.
    const double sigma = barForce / kSection;
    const double reference = KelTest::PennyClosedForm(sigma, kRadius);
    ASSERT_GT(run.front.size(), 20u);
    double low = 1e300, high = -1e300;
    for (const KelVerify::ProgramFrontValue& f : run.front) {
        SCOPED_TRACE(::testing::Message() << "front point at " << f.position.x << ", " << f.position.y << ", "
                                          << f.position.z);
        EXPECT_GT(f.kiM, 0.0);
        EXPECT_NEAR(f.kiM, reference, 0.02 * reference);
        low = std::min(low, f.kiM);
        high = std::max(high, f.kiM);
    }
    std::printf("K_I %.2f to %.2f (%+.2f %% to %+.2f %%) at %zu front points, 2 sigma sqrt(a / pi) = %.2f\n", low, high,
                100.0 * (low / reference - 1.0), 100.0 * (high / reference - 1.0), run.front.size(), reference);
}

}  // namespace
