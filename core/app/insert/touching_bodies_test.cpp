// Parts of an assembly that touch at coincident but distinct nodes keep their own data through a
// flaw insertion: a base and a clamp as CAE writes them (parts, instances, the clamp's instance
// moved onto the base's top face), the base at 70, the clamp at 20 (*Initial Conditions and
// *Temperature per instance set), a contact pair with friction on the faces where they meet, a
// bolt load across a pre-tension section through the clamp and a load on the base's side, each
// held fixed in the second step. A penny goes in far from the interface and one next to it; the
// cracked deck is written and read back by this test's own scan (not the system's reader): every
// set, surface, temperature, contact pair, pre-tension section, load and support is there once,
// under its own name, on nodes the deck defines, on the body of its own part; or the insertion
// stops naming what it cannot carry. The bodies are told apart by the deck's own elements (nodes
// joined through the elements that use them), their parts by where they lie.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <locale>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/insert/flaw_insertion.hpp"
#include "coupling/map_bc/load_balance.hpp"
#include "coupling/map_bc/map_bc.hpp"
#include "ktools/fem/section.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/mesh_based_param_flaw.hpp"
#include "ktools/fem/fem_model.hpp"
#include "mesh_common/template_params.hpp"
#include "testsupport/core/abaqus_insertion_case.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/fem/hex20_block_text.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/temp_current_dir.hpp"
#include "testsupport/translators/abaqus_card_scan.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"

namespace {

using KelTest::AbaqusCards;
namespace Scan = KelTest::AbaqusScan;

// ----- The assembly -----

// The base: 20 x 20 x 40, z from -30 to +10, 4 x 4 x 8 C3D20. The clamp: the 20 mm cube of its
// part, z from -10 to +10 there, moved up by 20 onto the base's top face (z from +10 to +30).
constexpr double kInterface = 10.0;
constexpr double kCut = 20.0;          // the pre-tension section's plane
constexpr double kBaseBottom = -30.0;
constexpr double kBaseTemperature = 70.0;
constexpr double kClampTemperature = 20.0;
constexpr double kBoltLoad = 1000.0;
constexpr double kPull = 50.0;
constexpr double kFaceArea = 400.0;     // 20 x 20: the interface and the cut
const std::array<double, 3> kPullPlace{10.0, 0.0, -20.0};   // on the base's side x = +10
constexpr int kBoltNode = 1;                                 // the assembly's own node

// The lines of one *Part: nodes, elements, the part's sets and its surfaces on its top (S2 of the
// top layer) and bottom (S1 of the bottom layer), as CAE writes them.
std::string PartText(const std::string& name, KelTest::Hex20BlockText& block, int nx, int ny, int nz,
                     const std::string& extra)
{
    std::string mesh = block.Text();
    mesh.replace(mesh.find("*NODE, NSET=NALL"), 16, "*Node");
    mesh.replace(mesh.find("*ELEMENT, TYPE=C3D20, ELSET=EALL"), 32, "*Element, type=C3D20");
    const int layer = nx * ny;
    const int elems = layer * nz;
    std::ostringstream d;
    d.imbue(std::locale::classic());
    d << "*Part, name=" << name << '\n'
      << mesh << "*Nset, nset=Set-All, generate\n 1, " << block.Positions().size() << ", 1\n"
      << "*Elset, elset=Set-All, generate\n 1, " << elems << ", 1\n"
      << "*Nset, nset=Set-Bottom\n";
    const double bottom = block.Positions()[0][2];
    int k = 0;
    for (size_t i = 0; i < block.Positions().size(); ++i) {
        if (block.Positions()[i][2] != bottom) continue;
        d << (k == 0 ? "" : k % 16 == 0 ? "\n" : ", ") << i + 1;
        ++k;
    }
    d << "\n*Elset, elset=_Top_S2, internal, generate\n " << elems - layer + 1 << ", " << elems << ", 1\n"
      << "*Surface, type=ELEMENT, name=Top\n_Top_S2, S2\n"
      << "*Elset, elset=_Bottom_S1, internal, generate\n 1, " << layer << ", 1\n"
      << "*Surface, type=ELEMENT, name=Bottom\n_Bottom_S1, S1\n"
      << extra << "** Section: Section-1\n*Solid Section, elset=Set-All, material=Steel\n,\n*End Part\n**\n";
    return d.str();
}

// The node of the block at `p`; 0 when none.
int NodeAt(const KelTest::Hex20BlockText& block, const std::array<double, 3>& p)
{
    for (size_t i = 0; i < block.Positions().size(); ++i)
        if (block.Positions()[i] == p) return static_cast<int>(i) + 1;
    return 0;
}

// The deck; without `preTension` it has neither the section nor the bolt load on it.
std::string AssemblyDeck(bool preTension)
{
    KelTest::Hex20BlockText base({-10.0, -10.0, kBaseBottom}, {20.0, 20.0, 40.0}, 4, 4, 8);
    KelTest::Hex20BlockText clamp({-10.0, -10.0, -10.0}, {20.0, 20.0, 20.0}, 4, 4, 4);
    const int pull = NodeAt(base, kPullPlace);
    EXPECT_GT(pull, 0) << "the fixture has no node at the pulled place";
    std::ostringstream d;
    d.imbue(std::locale::classic());
    d << "*Heading\n** Job name: Clamped Model name: Model-1\n"
         "*Preprint, echo=NO, model=NO, history=NO, contact=NO\n**\n** PARTS\n**\n"
      << PartText("Base", base, 4, 4, 8, "*Nset, nset=Set-Pull\n " + std::to_string(pull) + ",\n")
      << PartText("Clamp", clamp, 4, 4, 4, "")
      << "**\n** ASSEMBLY\n**\n*Assembly, name=Assembly\n**\n*Instance, name=Base-1, part=Base\n*End Instance\n**\n"
         "*Instance, name=Clamp-1, part=Clamp\n          0.,           0.,          20.\n*End Instance\n**\n";
    if (preTension)
        // The cut: the top faces of the clamp's second layer of elements (z = 0 in its part).
        d << "*Node\n      " << kBoltNode << ",           0.,           0.,          20.\n"
          << "*Nset, nset=_Load-1_blrp_asm_, internal\n " << kBoltNode << ",\n"
          << "*Elset, elset=_Load-1_blsurf_asm__S2, internal, instance=Clamp-1, generate\n 17, 32, 1\n"
             "*Surface, type=ELEMENT, name=_Load-1_blsurf_asm_, internal\n_Load-1_blsurf_asm__S2, S2\n"
             "*Pre-tension Section, node=_Load-1_blrp_asm_, surface=_Load-1_blsurf_asm_\n";
    d << "*End Assembly\n**\n** MATERIALS\n**\n*Material, name=Steel\n*Elastic\n210000., 0.3\n*Expansion\n 1.2e-05,\n"
         "**\n** INTERACTION PROPERTIES\n**\n*Surface Interaction, name=IntProp-1\n1.,\n*Friction\n0.1,\n"
         "**\n** BOUNDARY CONDITIONS\n**\n** Name: BC-1 Type: Symmetry/Antisymmetry/Encastre\n*Boundary\n"
         "Base-1.Set-Bottom, ENCASTRE\n**\n** PREDEFINED FIELDS\n**\n** Name: Predefined Field-1   Type: Temperature\n"
         "*Initial Conditions, type=TEMPERATURE\nBase-1.Set-All, "
      << kBaseTemperature << "\nClamp-1.Set-All, " << kClampTemperature
      << "\n**\n** INTERACTIONS\n**\n** Interaction: Int-1\n*Contact Pair, interaction=IntProp-1, type=SURFACE TO SURFACE\n"
         "Clamp-1.Bottom, Base-1.Top\n"
         "** ----------------------------------------------------------------\n**\n** STEP: Step-1\n**\n"
         "*Step, name=Step-1, nlgeom=NO\n*Static\n1., 1., 1e-05, 1.\n**\n** LOADS\n**\n";
    if (preTension) d << "** Name: Load-1   Type: Bolt load\n*Cload\n_Load-1_blrp_asm_, 1, " << kBoltLoad << '\n';
    d << "** Name: Load-2   Type: Concentrated force\n*Cload\nBase-1.Set-Pull, 2, " << kPull << '\n'
      << "**\n** PREDEFINED FIELDS\n**\n** Name: Predefined Field-2   Type: Temperature\n*Temperature\nBase-1.Set-All, "
      << kBaseTemperature << "\nClamp-1.Set-All, " << kClampTemperature
      << "\n**\n** OUTPUT REQUESTS\n**\n*Output, field, variable=PRESELECT\n*End Step\n"
         "** ----------------------------------------------------------------\n**\n** STEP: Step-2\n**\n"
         "*Step, name=Step-2, nlgeom=NO\n*Static\n1., 1., 1e-05, 1.\n**\n** BOUNDARY CONDITIONS\n**\n";
    if (preTension) d << "** Name: Load-1   Type: Bolt load\n*Boundary, fixed\n_Load-1_blrp_asm_, 1, 1\n";
    d << "** Name: BC-2 Type: Displacement/Rotation\n*Boundary, fixed\nBase-1.Set-Pull, 2, 2\n*End Step\n";
    return d.str();
}

// ----- The test's own reading of the written deck -----

// What the card scan does not follow: temperatures per step, contact pairs, pre-tension sections.
struct DeckExtras {
    std::vector<std::map<int, double>> temperatures;   ///< [0] initial conditions, then per *STEP
    std::vector<std::pair<std::string, std::string>> contactPairs;   ///< (secondary, main), upper case
    struct PreTension {
        std::string node, surface;
    };
    std::vector<PreTension> preTension;
};

DeckExtras ScanExtras(const std::string& text, const AbaqusCards& cards)
{
    DeckExtras out;
    out.temperatures.emplace_back();
    std::istringstream in(text);
    std::string keyword;
    for (std::string line; std::getline(in, line);) {
        const std::string trimmed = Scan::Trim(line);
        if (trimmed.empty() || trimmed.rfind("**", 0) == 0) continue;
        if (trimmed[0] == '*') {
            const Scan::KeywordLine k = Scan::ParseKeyword(trimmed);
            keyword = k.keyword;
            if (keyword == "*STEP") out.temperatures.push_back(out.temperatures.back());
            if (keyword == "*INITIAL CONDITIONS" && Scan::Upper(k.params.count("TYPE") ? k.params.at("TYPE") : "") != "TEMPERATURE")
                keyword.clear();
            if (keyword == "*PRE-TENSION SECTION")
                out.preTension.push_back({Scan::NameKey(k.params.count("NODE") ? k.params.at("NODE") : ""),
                                          Scan::NameKey(k.params.count("SURFACE") ? k.params.at("SURFACE") : "")});
            continue;
        }
        const std::vector<std::string> f = Scan::Fields(trimmed);
        if (keyword == "*CONTACT PAIR" && f.size() >= 2) out.contactPairs.emplace_back(Scan::NameKey(f[0]), Scan::NameKey(f[1]));
        if ((keyword == "*TEMPERATURE" || keyword == "*INITIAL CONDITIONS") && f.size() >= 2) {
            std::map<int, double>& now = out.temperatures.back();
            int id = 0;
            if (Scan::Integer(f[0], id)) {
                now[id] = Scan::Real(f[1]);
            } else if (cards.nodeSets.count(Scan::NameKey(f[0])) != 0) {
                for (const int n : cards.nodeSets.at(Scan::NameKey(f[0]))) now[n] = Scan::Real(f[1]);
            } else {
                ADD_FAILURE() << "a temperature on " << f[0] << ", which the deck does not define";
            }
        }
    }
    return out;
}

// The bodies of the deck: its solid elements joined through the nodes they share.
std::map<int, int> NodeBodies(const AbaqusCards& cards)
{
    std::map<int, int> parent;
    const auto find = [&parent](int x) {
        while (parent.at(x) != x) x = parent[x] = parent.at(parent.at(x));
        return x;
    };
    for (const auto& [id, nodes] : cards.elementNodes)
        for (const int n : nodes) {
            if (parent.count(n) == 0) parent[n] = n;
            if (parent.count(nodes[0]) == 0) parent[nodes[0]] = nodes[0];
            const int a = find(nodes[0]);
            const int b = find(n);
            if (a != b) parent[a] = b;
        }
    std::map<int, int> body;
    for (const auto& [n, p] : parent) body[n] = find(n);
    return body;
}

// The corner nodes (0-based places in the element's list) of face `label` of an element with
// `nodes` nodes, ABAQUS's face numbering.
std::vector<int> FaceCorners(size_t nodes, const std::string& label)
{
    static const std::map<std::string, std::vector<int>> hex = {
        {"S1", {0, 1, 2, 3}}, {"S2", {4, 7, 6, 5}}, {"S3", {0, 4, 5, 1}}, {"S4", {1, 5, 6, 2}}, {"S5", {2, 6, 7, 3}}, {"S6", {3, 7, 4, 0}}};
    static const std::map<std::string, std::vector<int>> tet = {{"S1", {0, 1, 2}}, {"S2", {0, 3, 1}}, {"S3", {1, 3, 2}}, {"S4", {2, 3, 0}}};
    static const std::map<std::string, std::vector<int>> wedge = {
        {"S1", {0, 1, 2}}, {"S2", {3, 5, 4}}, {"S3", {0, 3, 4, 1}}, {"S4", {1, 4, 5, 2}}, {"S5", {2, 5, 3, 0}}};
    const auto& table = nodes == 20 || nodes == 8 ? hex : nodes == 10 || nodes == 4 ? tet : wedge;
    const auto found = table.find(label);
    return found == table.end() ? std::vector<int>() : found->second;
}

struct SurfaceState {
    double area = 0.0;
    std::set<int> bodies;
    bool onPlane = true;   // every corner on z = the plane
    bool defined = false;
};

SurfaceState SurfaceOf(const AbaqusCards& cards, const std::map<int, int>& bodies, const std::string& name, double plane)
{
    SurfaceState s;
    const auto faces = cards.surfaces.find(Scan::NameKey(name));
    if (faces == cards.surfaces.end()) return s;
    s.defined = true;
    for (const auto& [elem, label] : faces->second) {
        const std::vector<int>& nodes = cards.elementNodes.at(elem);
        std::vector<std::array<double, 3>> corners;
        for (const int k : FaceCorners(nodes.size(), label)) {
            const std::vector<double>& x = cards.nodes.at(nodes[static_cast<size_t>(k)]);
            corners.push_back({x[0], x[1], x[2]});
            s.onPlane = s.onPlane && std::abs(x[2] - plane) < 1e-9;
            s.bodies.insert(bodies.at(nodes[static_cast<size_t>(k)]));
        }
        for (size_t k = 1; k + 1 < corners.size(); ++k) {
            const std::array<double, 3>& a = corners[0];
            const std::array<double, 3>& b = corners[k];
            const std::array<double, 3>& c = corners[k + 1];
            const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            s.area += 0.5 * std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]);
        }
    }
    return s;
}

// The body of the part lying at z (strictly inside the part's height): the body of a deck node
// there.
int BodyAt(const AbaqusCards& cards, const std::map<int, int>& bodies, double zLo, double zHi)
{
    for (const auto& [id, x] : cards.nodes)
        if (x[2] > zLo && x[2] < zHi && bodies.count(id) != 0) return bodies.at(id);
    return -1;
}

// ----- The insertions -----

// A horizontal penny of radius 2 at z = -20 in the base, 30 from the interface and the clamp.
std::unique_ptr<FlawGeometry> PennyFarDown()
{
    TemplateParams params;
    params.radii = {0.5};
    const auto penny = ParametricFlaw::CreateCrack(3, {2.0, 2.0}, params);
    EXPECT_TRUE(penny);
    penny->template_params.radii = params.radii;
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return std::unique_ptr<FlawGeometry>(penny->Transformed(identity, KTools::Vec3D(0.0, 0.0, -20.0)));
}

struct Inserted {
    int code = 0;
    std::string message;
    std::string deck;   // the cracked deck as written; empty when refused
};

Inserted Insert(const std::string& deck, const FlawGeometry& flaw)
{
    std::ofstream("deck.inp", std::ios::binary) << deck;
    auto core = KelTest::AbaqusDeckCore("deck.inp");
    Inserted out;
    try {
        if (!core->InsertAndMeshFlaw(flaw, nullptr)) out.code = -1;
    } catch (const KCore::ExceptionBase& e) {
        out.code = e.code;
        out.message = e.message.CStr();
    }
    if (out.code == 0) out.deck = KelTest::WrittenAbaqus(*KelTest::ModelsOf(*core).model);
    return out;
}

// Every item of the assembly in the written deck, as the uncracked deck gives it.
void ExpectEveryItemOnItsBody(const std::string& text, bool preTension)
{
    std::ofstream("cracked.inp", std::ios::binary) << text;
    const AbaqusCards cards = KelTest::ScanAbaqusCards("cracked.inp");
    ASSERT_TRUE(cards.unsupported.empty()) << cards.unsupported;
    const DeckExtras extras = ScanExtras(text, cards);
    const std::map<int, int> bodies = NodeBodies(cards);
    const int base = BodyAt(cards, bodies, kBaseBottom, kInterface);
    const int clamp = BodyAt(cards, bodies, kInterface, 30.0);
    ASSERT_GE(base, 0);
    ASSERT_GE(clamp, 0);
    ASSERT_NE(base, clamp) << "the cracked deck joins the base and the clamp into one body";

    // The sets of each instance: on nodes the deck defines, all of its own body; the whole sets
    // hold every node of their body.
    for (const auto& [prefix, body] : {std::make_pair(std::string("BASE-1_"), base), std::make_pair(std::string("CLAMP-1_"), clamp)}) {
        int ownNodes = 0;
        for (const auto& [n, b] : bodies) ownNodes += b == body ? 1 : 0;
        for (const char* name : {"SET-ALL", "SET-BOTTOM"}) {
            SCOPED_TRACE(prefix + name);
            const auto set = cards.nodeSets.find(prefix + name);
            ASSERT_NE(set, cards.nodeSets.end()) << "the set is not in the written deck";
            ASSERT_FALSE(set->second.empty());
            for (const int n : set->second) {
                ASSERT_EQ(cards.nodes.count(n), 1u) << "node " << n << " is not in the deck";
                ASSERT_EQ(bodies.count(n), 1u) << "node " << n << " is on no element";
                EXPECT_EQ(bodies.at(n), body) << "node " << n << " at z = " << cards.nodes.at(n)[2]
                                               << " is on the other part's body";
            }
            if (std::string(name) == "SET-ALL") {
                EXPECT_EQ(static_cast<int>(set->second.size()), ownNodes);
            }
        }
    }

    // The temperatures: every node of each body at its part's, at the start and in step 1.
    ASSERT_GE(extras.temperatures.size(), 2u);
    for (size_t s = 0; s < 2; ++s) {
        int wrong = 0;
        for (const auto& [n, b] : bodies) {
            const double want = b == base ? kBaseTemperature : kClampTemperature;
            const auto t = extras.temperatures[s].find(n);
            if (t == extras.temperatures[s].end() || t->second != want) {
                if (wrong++ == 0)
                    ADD_FAILURE() << (s == 0 ? "initial conditions" : "step 1") << ": node " << n << " at z = "
                                  << cards.nodes.at(n)[2] << " has "
                                  << (t == extras.temperatures[s].end() ? std::string("no temperature") : std::to_string(t->second))
                                  << ", its part " << want;
            }
        }
        EXPECT_EQ(wrong, 0) << "nodes at another temperature than their part's";
    }

    // The contact pair once, on the two faces where the parts meet, each on its own body.
    ASSERT_EQ(extras.contactPairs.size(), 1u);
    EXPECT_EQ(extras.contactPairs[0].first, "CLAMP-1_BOTTOM");
    EXPECT_EQ(extras.contactPairs[0].second, "BASE-1_TOP");
    for (const auto& [name, body] : {std::make_pair(std::string("Base-1_Top"), base), std::make_pair(std::string("Clamp-1_Bottom"), clamp)}) {
        SCOPED_TRACE(name);
        const SurfaceState s = SurfaceOf(cards, bodies, name, kInterface);
        ASSERT_TRUE(s.defined) << "the surface is not in the written deck";
        EXPECT_NEAR(s.area, kFaceArea, 1e-6 * kFaceArea);
        EXPECT_TRUE(s.onPlane);
        EXPECT_EQ(s.bodies, std::set<int>{body});
    }

    // The pull on the base's side: loaded in step 1, held in step 2, on the node at its place.
    const auto at = [&cards](const std::array<double, 3>& p) {
        std::vector<int> found;
        for (const auto& [id, x] : cards.nodes)
            if (std::abs(x[0] - p[0]) < 1e-9 && std::abs(x[1] - p[1]) < 1e-9 && std::abs(x[2] - p[2]) < 1e-9) found.push_back(id);
        return found;
    };
    ASSERT_EQ(cards.steps.size(), 3u);
    const std::vector<int> pulled = at(kPullPlace);
    ASSERT_EQ(pulled.size(), 1u);
    const auto cload = [&](size_t step, int node, int dof) {
        const auto f = cards.steps[step].cload.find({node, dof});
        return f == cards.steps[step].cload.end() ? 0.0 : f->second;
    };
    double pull = 0.0;
    for (const auto& [key, value] : cards.steps[1].cload)
        if (key.second == 2) pull += value;
    EXPECT_DOUBLE_EQ(pull, kPull) << "the step's pull, all nodes";
    EXPECT_DOUBLE_EQ(cload(1, pulled[0], 2), kPull);
    EXPECT_EQ(cards.steps[2].boundary.count({pulled[0], 2}), 1u) << "the pulled node is not held in step 2";
    // The base held at its bottom, on every node there and on no node of the clamp.
    for (const auto& [id, x] : cards.nodes) {
        if (x[2] == kBaseBottom) {
            EXPECT_EQ(cards.steps[1].boundary.count({id, 3}), 1u) << "node " << id;
        }
    }
    for (const auto& [key, value] : cards.steps[1].boundary) {
        EXPECT_EQ(bodies.count(key.first) ? bodies.at(key.first) : base, base) << "node " << key.first;
    }

    if (!preTension) {
        EXPECT_TRUE(extras.preTension.empty());
        return;
    }
    // The pre-tension section once, on its node and its cut, with the bolt load on that node
    // in step 1 and the node held in step 2.
    ASSERT_EQ(extras.preTension.size(), 1u);
    const std::string node = extras.preTension[0].node;
    ASSERT_EQ(cards.nodeSets.count(node), 1u) << "the section's node set " << node << " is not in the deck";
    ASSERT_EQ(cards.nodeSets.at(node).size(), 1u);
    const int bolt = *cards.nodeSets.at(node).begin();
    ASSERT_EQ(cards.nodes.count(bolt), 1u);
    EXPECT_EQ(cards.nodes.at(bolt), (std::vector<double>{0.0, 0.0, kCut}));
    const SurfaceState cut = SurfaceOf(cards, bodies, extras.preTension[0].surface, kCut);
    ASSERT_TRUE(cut.defined) << "the section's surface " << extras.preTension[0].surface << " is not in the deck";
    EXPECT_NEAR(cut.area, kFaceArea, 1e-6 * kFaceArea);
    EXPECT_TRUE(cut.onPlane);
    EXPECT_EQ(cut.bodies, std::set<int>{clamp});
    EXPECT_DOUBLE_EQ(cload(1, bolt, 1), kBoltLoad);
    EXPECT_EQ(cards.steps[2].boundary.count({bolt, 1}), 1u) << "the bolt is not held at its length in step 2";
}

TEST(TouchingBodies, EveryItemStaysOnItsOwnBodyOrTheInsertionNamesIt)
{
    struct Case {
        const char* name;
        bool preTension;
        bool nearInterface;          // the penny under the base's top face, else far down in it
        const char* refusalNames;    // empty: carried; else what the refusal names
    };
    // The remesh makes the whole of a model this small anew, the clamp too: a cut through its
    // inside has no faces in the new mesh, wherever the penny goes, and the one way on is a
    // submodel that leaves the cut outside the remesh.
    const char* const lostCut = "pre-tension section on node _Load-1_blrp_asm_: its surface _Load-1_blsurf_asm_ is not "
                                "in the cracked model, ways on: cut a submodel round the crack with Submodeler";
    const Case cases[] = {
        {"far from every item", false, false, ""},
        {"next to the interface", false, true, ""},
        {"far from every item, with the pre-tension section", true, false, lostCut},
        {"next to the interface, with the pre-tension section", true, true, lostCut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelTest::InTempDir here("kel_touching_bodies");
        KelTest::LogCapture log;
        const std::unique_ptr<FlawGeometry> flaw = c.nearInterface ? KelTest::PennyUnderTheTop() : PennyFarDown();
        const Inserted done = Insert(AssemblyDeck(c.preTension), *flaw);
        if (*c.refusalNames != '\0') {
            EXPECT_NE(done.code, 0) << "the insertion was to stop";
            EXPECT_NE(done.message.find(c.refusalNames), std::string::npos) << done.message;
            continue;
        }
        ASSERT_EQ(done.code, 0) << done.message << "\n" << log.Text();
        ExpectEveryItemOnItsBody(done.deck, c.preTension);
    }
}

// The uncracked assembly written as the analysis deck and read back: each node's temperature is
// its own part's, and the read-back check finds nothing, though the interface nodes of the two
// parts share their places.
TEST(TouchingBodies, TheReadBackOfTheUncrackedDeckKeepsEachPartsTemperatures)
{
    KelTest::InTempDir here("kel_touching_bodies");
    std::ofstream("deck.inp", std::ios::binary) << AssemblyDeck(true);
    KTools::FemModel model;
    ASSERT_TRUE(ReadAbaqusModel(model, "deck.inp", 0, 0, false));
    std::ofstream("written.inp", std::ios::binary) << KelTest::WrittenAbaqus(model);
    KTools::FemModel back;
    ASSERT_TRUE(ReadAbaqusModel(back, "written.inp", 0, 0, false));
    for (const KTools::LoadBalance::Finding& f : KTools::LoadBalance::CompareTemperatures(model, back)) {
        ADD_FAILURE() << f.Message().CStr();
    }
}

// Where the new mesh keeps the elements of the cut as they were (same ids, nodes at their
// places), the mapping keeps the pre-tension section's surface whole: its faces lie inside the
// clamp, where no exterior node can find them. And the temperature sets name the nodes of their
// own part, each once, in the new model.
TEST(TouchingBodies, AKeptCutStaysOnItsSurfaceAndEachPartsSetOnItsNodes)
{
    KelTest::InTempDir here("kel_touching_bodies");
    std::ofstream("deck.inp", std::ios::binary) << AssemblyDeck(true);
    KTools::FemModel oldModel;
    ASSERT_TRUE(ReadAbaqusModel(oldModel, "deck.inp", 0, 0, false));
    // The new mesh: the old one as it was, node for node and element for element.
    KTools::FemModel newModel;
    for (auto it = oldModel.nodes.Begin(); it.Valid(); it.Next()) newModel.AddNodeRecord(it.Key(), it.Value());
    for (auto it = oldModel.refNodes.Begin(); it.Valid(); it.Next()) newModel.AddRefNode(it.Key(), it.Value().position);
    for (auto it = oldModel.elems.Begin(); it.Valid(); it.Next()) newModel.AddElemRecord(it.Key(), it.Value());
    {
        KTools::MapBc mapper(&oldModel, &newModel);
        mapper.TransferDefinitions();
        mapper.MapBoundarySets(KTools::Dict<int, int>(), KTools::Vec3D());
        mapper.MapNodalTables();
        mapper.MapTemperatureFields();
        mapper.MapSetsByPlace(KTools::Dict<int, int>());
    }
    const auto faces = [](const KTools::FemModel& model) {
        std::set<int> keys;
        const int* id = model.surfaceNames.Lookup("_Load-1_blsurf_asm_");
        if (id == nullptr) return keys;
        for (const int setId : model.surfaces.Lookup(*id)->setIds) {
            KTools::List<int> ids;
            model.surfSets.Lookup(setId)->GetIds(ids, true);
            keys.insert(ids.begin(), ids.end());
        }
        return keys;
    };
    const std::set<int> cut = faces(oldModel);
    ASSERT_EQ(cut.size(), 16u) << "the fixture's cut is not its 16 faces";
    EXPECT_EQ(faces(newModel), cut);
    for (const char* name : {"Base-1_Set-All", "Clamp-1_Set-All"}) {
        SCOPED_TRACE(name);
        KTools::List<int> was, is;
        oldModel.FindNodeSet(name)->GetNodeIds(was, true);
        ASSERT_NE(newModel.FindNodeSet(name), nullptr);
        newModel.FindNodeSet(name)->GetNodeIds(is, true);
        EXPECT_EQ(std::set<int>(is.begin(), is.end()), std::set<int>(was.begin(), was.end()));
        EXPECT_EQ(is.Count(), was.Count());
    }
}

}  // namespace
