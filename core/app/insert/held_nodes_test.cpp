// What hangs on nodes outside the solid mesh through an insertion: the demo block with reference
// nodes (two with ids inside the solid nodes' range, one above it), a beam to a node of its own,
// a shell and skins on the block's faces, a mass, a spring, an equation, a kinematic and a
// distributing coupling with a load on the reference node, and a rigid body. A penny crack goes
// in at the centre; the cracked deck as the writer writes it is read back by a small parser of
// this test (not the system's reader): it defines every node that any element, set, equation,
// coupling, rigid body, load or support names, every node a non-solid part named keeps its id
// and its place, and every non-solid element keeps its nodes. A part on a node the remesh cannot
// keep stops the insertion, naming the node and what uses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <locale>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/insert/flaw_insertion.hpp"
#include "core/app/insert/held_nodes.hpp"
#include "core/app/kel_core.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/mesh_based_param_flaw.hpp"
#include "ktools/fem/fem_model.hpp"
#include "mesh_common/template_params.hpp"
#include "testsupport/core/abaqus_insertion_case.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/fem/structured_block.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/temp_current_dir.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"
#include "translators/nastran/nastran_model_writer.hpp"
#include "translators/nastran/nastran_out_options.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"

namespace {

using KTools::FemModel;
using KTools::Vec3D;

// ----- The test's own reader of ABAQUS decks -----

struct Point {
    double x = 0, y = 0, z = 0;
};

struct Element {
    std::string type;
    std::string elset;
    std::vector<int> nodes;
    std::string property;  // ANSYS: the material and section numbers of its record
};

struct Deck {
    std::map<int, Point> nodes;
    std::map<int, Element> elems;
    std::map<std::string, std::set<int>> nodeSets;
    std::set<std::string> elemSets, surfaces;
    // (who names it, the node or node set named): checked once the whole deck is read.
    std::vector<std::pair<std::string, std::string>> named;
    std::vector<std::pair<std::string, std::string>> namedElemSets, namedSurfaces;
    // Nodes a part other than a solid element names.
    std::set<int> held;
};

std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return std::string();
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

std::string Upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> out;
    std::string field;
    std::stringstream in(line);
    while (std::getline(in, field, ',')) out.push_back(Trim(field));
    if (!line.empty() && Trim(line).back() == ',') out.push_back(std::string());
    return out;
}

bool IsNumber(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

double Real(const std::string& s)
{
    std::istringstream in(s);
    in.imbue(std::locale::classic());
    double v = 0.0;
    in >> v;
    return v;
}

// The value of PARAM= on a keyword line (upper case), empty when absent.
std::string Param(const std::vector<std::string>& keyword, const std::string& name)
{
    for (size_t i = 1; i < keyword.size(); ++i) {
        const std::string f = Upper(keyword[i]);
        const size_t eq = f.find('=');
        if (eq != std::string::npos && Trim(f.substr(0, eq)) == name) return Trim(f.substr(eq + 1));
    }
    return std::string();
}

Deck Parse(const std::string& text)
{
    Deck deck;
    std::vector<std::string> lines;
    {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) lines.push_back(line);
    }
    std::vector<std::string> keyword;
    std::string kind;
    int equationTerms = 0;        // terms still to come of the current equation
    int element = 0;              // the element whose node list goes on over the next line
    bool generate = false;
    bool springFirstLine = false; // *SPRING's first data line is blank
    int equations = 0;
    for (const std::string& raw : lines) {
        const std::string line = Trim(raw);
        if (line.rfind("**", 0) == 0) continue;
        if (!line.empty() && line[0] == '*') {
            keyword = Fields(line);
            kind = Upper(keyword[0]);
            element = 0;
            equationTerms = 0;
            generate = Upper(line).find("GENERATE") != std::string::npos;
            springFirstLine = kind == "*SPRING";
            const std::string nset = Param(keyword, "NSET"), elset = Param(keyword, "ELSET");
            if (kind == "*NODE" && !nset.empty()) deck.nodeSets[nset];
            if (kind == "*NSET") deck.nodeSets[nset];
            if ((kind == "*ELEMENT" || kind == "*ELSET") && !elset.empty()) deck.elemSets.insert(elset);
            if (kind == "*SURFACE") deck.surfaces.insert(Param(keyword, "NAME"));
            if (kind == "*COUPLING") {
                const std::string who = "coupling " + Param(keyword, "CONSTRAINT NAME");
                deck.named.emplace_back(who, Param(keyword, "REF NODE"));
                deck.namedSurfaces.emplace_back(who, Param(keyword, "SURFACE"));
            }
            if (kind == "*RIGID BODY") {
                for (const char* p : {"REF NODE", "TIE NSET", "PIN NSET"})
                    if (!Param(keyword, p).empty()) deck.named.emplace_back("rigid body", Param(keyword, p));
                if (!Param(keyword, "ELSET").empty()) deck.namedElemSets.emplace_back("rigid body", Param(keyword, "ELSET"));
            }
            if ((kind == "*SOLID SECTION" || kind == "*SHELL SECTION" || kind == "*BEAM SECTION" ||
                 kind == "*SURFACE SECTION" || kind == "*MASS" || kind == "*SPRING") &&
                !Param(keyword, "ELSET").empty())
                deck.namedElemSets.emplace_back(kind, Param(keyword, "ELSET"));
            continue;
        }
        if (kind.empty()) continue;
        if (springFirstLine) {
            springFirstLine = false;
            continue;
        }
        const std::vector<std::string> f = Fields(line);
        if (f.empty() || (f.size() == 1 && f[0].empty())) continue;
        if (kind == "*NODE") {
            const int id = std::stoi(f[0]);
            deck.nodes[id] = Point{Real(f[1]), Real(f[2]), f.size() > 3 ? Real(f[3]) : 0.0};
            const std::string nset = Param(keyword, "NSET");
            if (!nset.empty()) deck.nodeSets[nset].insert(id);
        } else if (kind == "*ELEMENT") {
            size_t first = 0;
            if (element == 0) {
                element = std::stoi(f[0]);
                deck.elems[element].type = Param(keyword, "TYPE");
                deck.elems[element].elset = Param(keyword, "ELSET");
                first = 1;
            }
            Element& e = deck.elems[element];
            for (size_t i = first; i < f.size(); ++i)
                if (!f[i].empty()) e.nodes.push_back(std::stoi(f[i]));
            const bool goesOn = f.back().empty();
            const std::string who = "element " + std::to_string(element);
            for (size_t i = first; i < f.size(); ++i)
                if (!f[i].empty()) {
                    deck.named.emplace_back(who, f[i]);
                    if (e.type.rfind("C3D", 0) != 0) deck.held.insert(std::stoi(f[i]));
                }
            if (!goesOn) element = 0;
        } else if (kind == "*NSET") {
            std::set<int>& set = deck.nodeSets[Param(keyword, "NSET")];
            if (generate) {
                for (int id = std::stoi(f[0]); id <= std::stoi(f[1]); id += f.size() > 2 ? std::stoi(f[2]) : 1)
                    set.insert(id);
                continue;
            }
            for (const std::string& m : f) {
                if (m.empty()) continue;
                deck.named.emplace_back("node set " + Param(keyword, "NSET"), m);
                if (IsNumber(m)) set.insert(std::stoi(m));
            }
        } else if (kind == "*EQUATION") {
            size_t at = 0;
            if (equationTerms == 0) {
                equationTerms = std::stoi(f[0]);
                ++equations;
                continue;
            }
            for (; at + 3 <= f.size() && equationTerms > 0; at += 3, --equationTerms) {
                deck.named.emplace_back("equation " + std::to_string(equations), f[at]);
                if (IsNumber(f[at])) deck.held.insert(std::stoi(f[at]));
            }
        } else if (kind == "*CLOAD" || kind == "*BOUNDARY") {
            deck.named.emplace_back(kind, f[0]);
        }
    }
    // The reference and tie nodes of couplings and rigid bodies are held too.
    for (const auto& [who, what] : deck.named) {
        if (who.rfind("coupling", 0) != 0 && who != "rigid body") continue;
        if (IsNumber(what)) deck.held.insert(std::stoi(what));
        else if (deck.nodeSets.count(Upper(what)))
            for (const int id : deck.nodeSets.at(Upper(what))) deck.held.insert(id);
    }
    return deck;
}

// Every node a card names is defined, and every set and surface named is.
void ExpectEverythingNamedIsDefined(const Deck& deck)
{
    for (const auto& [who, what] : deck.named) {
        if (IsNumber(what)) {
            EXPECT_TRUE(deck.nodes.count(std::stoi(what))) << who << " names node " << what << ", which is not defined";
            continue;
        }
        const auto set = deck.nodeSets.find(Upper(what));
        ASSERT_NE(set, deck.nodeSets.end()) << who << " names node set " << what << ", which is not defined";
        EXPECT_FALSE(set->second.empty()) << who << " names the empty node set " << what;
        for (const int id : set->second)
            EXPECT_TRUE(deck.nodes.count(id)) << who << ": node set " << what << " holds node " << id
                                              << ", which is not defined";
    }
    for (const auto& [who, what] : deck.namedElemSets)
        EXPECT_TRUE(deck.elemSets.count(Upper(what))) << who << " names element set " << what << ", not defined";
    for (const auto& [who, what] : deck.namedSurfaces)
        EXPECT_TRUE(deck.surfaces.count(Upper(what))) << who << " names surface " << what << ", not defined";
}

// ----- The insertion -----

// The penny of radius 2 in the plane z = 0 at the block's centre, templates of a quarter of it.
std::unique_ptr<FlawGeometry> Penny()
{
    TemplateParams params;
    params.radii = {0.5};
    const auto penny = ParametricFlaw::CreateCrack(3, {2.0, 2.0}, params);
    EXPECT_TRUE(penny);
    penny->template_params.radii = params.radii;
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return std::unique_ptr<FlawGeometry>(penny->Transformed(identity, Vec3D(0.0, 0.0, 0.0)));
}

TEST(HeldNodes, EveryPartOutsideTheSolidKeepsItsNodesThroughTheInsertion)
{
    KelTest::InTempDir here("kel_held_nodes");
    const std::string path = KelTest::TestData("held/block_parts.inp");
    const Deck before = Parse(KelTest::ReadFile(path));
    // The fixture is what it says: its parts name nodes, among them ids inside the solid
    // nodes' range that no solid uses.
    ASSERT_TRUE(before.nodes.count(11) && before.nodes.count(13) && before.nodes.count(9000));
    ASSERT_GT(before.held.size(), 70u);
    ExpectEverythingNamedIsDefined(before);

    auto core = KelTest::AbaqusDeckCore(path);
    {
        KelTest::LogCapture log;
        bool inserted = false;
        try {
            inserted = core->InsertAndMeshFlaw(*Penny(), nullptr);
        } catch (const KCore::ExceptionBase& e) {
            ADD_FAILURE() << "error " << e.code << ": " << e.message.CStr();
        }
        ASSERT_TRUE(inserted) << log.Text();
    }
    ASSERT_TRUE(core->CurrentModel()->HasNodeSet("all_crack_node_pairs"));
    const std::string text = KelTest::WrittenAbaqus(*KelTest::ModelsOf(*core).model);
    std::ofstream("cracked.inp", std::ios::binary) << text;
    const Deck after = Parse(text);
    ASSERT_GT(after.nodes.size(), before.nodes.size());

    ExpectEverythingNamedIsDefined(after);
    for (const int id : before.held) {
        SCOPED_TRACE("node " + std::to_string(id));
        const auto it = after.nodes.find(id);
        ASSERT_NE(it, after.nodes.end()) << "a held node is gone";
        const Point& p = before.nodes.at(id);
        const Point& q = it->second;
        EXPECT_LE(std::hypot(q.x - p.x, q.y - p.y, q.z - p.z), 1e-9) << "a held node moved";
    }
    for (const auto& [id, e] : before.elems) {
        if (e.type.rfind("C3D", 0) == 0) continue;
        SCOPED_TRACE("element " + std::to_string(id) + " " + e.type);
        const auto it = after.elems.find(id);
        ASSERT_NE(it, after.elems.end());
        EXPECT_EQ(it->second.type, e.type);
        EXPECT_EQ(it->second.nodes, e.nodes);
    }
    // The new solid mesh takes none of the ids the parts own.
    for (const auto& [elemId, e] : after.elems) {
        if (e.type.rfind("C3D", 0) != 0) continue;
        for (const int n : e.nodes) {
            EXPECT_FALSE(n == 11 || n == 13 || n == 9000 || n == 9999) << "solid element " << elemId << " took node " << n;
        }
    }
}

// The 16 faces of the top z = +10 as 8-node quadrilaterals (corners, then midsides).
constexpr int kTopFaces[16][8] = {
    {649, 667, 669, 651, 658, 668, 660, 650}, {651, 669, 671, 653, 660, 670, 662, 652},
    {653, 671, 673, 655, 662, 672, 664, 654}, {655, 673, 675, 657, 664, 674, 666, 656},
    {667, 685, 687, 669, 676, 686, 678, 668}, {669, 687, 689, 671, 678, 688, 680, 670},
    {671, 689, 691, 673, 680, 690, 682, 672}, {673, 691, 693, 675, 682, 692, 684, 674},
    {685, 703, 705, 687, 694, 704, 696, 686}, {687, 705, 707, 689, 696, 706, 698, 688},
    {689, 707, 709, 691, 698, 708, 700, 690}, {691, 709, 711, 693, 700, 710, 702, 692},
    {703, 721, 723, 705, 712, 722, 714, 704}, {705, 723, 725, 707, 714, 724, 716, 706},
    {707, 725, 727, 709, 716, 726, 718, 708}, {709, 727, 729, 711, 718, 728, 720, 710},
};

// A skin of the type on the 16 top faces, elements 90100 to 90115 in element set SKIN: the
// first `nodes` nodes of each face.
std::string TopSkinCards(const char* type, int nodes)
{
    std::ostringstream cards;
    cards << "*ELEMENT, TYPE=" << type << ", ELSET=SKIN\n";
    for (int i = 0; i < 16; ++i) {
        cards << 90100 + i;
        for (int k = 0; k < nodes; ++k) cards << ", " << kTopFaces[i][k];
        cards << '\n';
    }
    return cards.str();
}

// A part on a node the remesh makes anew stops the insertion, naming the node and the part; the
// core keeps the model it had.
TEST(HeldNodes, APartOnANodeTheRemeshCannotKeepStopsTheInsertionNamingIt)
{
    struct Case {
        const char* name;
        const char* cards;       // model cards put before *STEP
        const char* expected;    // in the error logged
        bool underTheTop = false;  // the flaw under the top face, else at the centre
    };
    const Case cases[] = {
        {"a mass inside the body", "*ELEMENT, TYPE=MASS, ELSET=M\n90200, 183\n*MASS, ELSET=M\n0.001\n",
         "node 183 of MASS 90200 cannot keep its id and place: it lies inside the body"},
        {"an equation at the crack's centre", "*EQUATION\n2\n365, 1, 1., 489, 1, -1.\n",
         "node 365 of *EQUATION 1"},
        {"a skin on the remeshed top of a type with no triangle form", nullptr,
         "S8RT 90100 cannot be carried into the cracked model: its type has no triangle form for the new 6-node "
         "triangular faces",
         true},
    };
    const std::string block = KelTest::ReadFile(KelTest::TestData("demo/block_hex20.inp"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelTest::InTempDir here("kel_held_nodes");
        std::string deck = block;
        deck.insert(deck.find("*STEP"), c.cards != nullptr
                                            ? std::string(c.cards)
                                            : TopSkinCards("S8RT", 8) + "*SHELL SECTION, ELSET=SKIN, MATERIAL=STEEL\n0.5\n");
        std::ofstream("deck.inp", std::ios::binary) << deck;
        auto core = KelTest::AbaqusDeckCore("deck.inp");
        const FemModel* before = core->CurrentModel();
        KelTest::LogCapture log;
        try {
            core->InsertAndMeshFlaw(c.underTheTop ? *KelTest::PennyUnderTheTop() : *Penny(), nullptr);
            ADD_FAILURE() << "the insertion went through";
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.code, KCore::kInsertFailed);
            EXPECT_NE(std::string(e.message.CStr()).find(c.expected), std::string::npos) << e.message.CStr();
        }
        EXPECT_EQ(log.Count(c.expected), 1) << log.Text();
        EXPECT_EQ(core->CurrentModel(), before);
    }
}

// ----- Skins on faces the remesh divides again -----

Point Minus(const Point& a, const Point& b) { return Point{a.x - b.x, a.y - b.y, a.z - b.z}; }
Point CrossOf(const Point& a, const Point& b)
{
    return Point{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double DotOf(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Area vector of a skin from its corners (a triangle, or a quadrilateral as two triangles).
Point AreaOf(const Deck& deck, const Element& e)
{
    const size_t corners = e.nodes.size() > 4 ? e.nodes.size() / 2 : e.nodes.size();
    const Point& a = deck.nodes.at(e.nodes[0]);
    Point sum;
    for (size_t i = 1; i + 1 < corners; ++i) {
        const Point c = CrossOf(Minus(deck.nodes.at(e.nodes[i]), a), Minus(deck.nodes.at(e.nodes[i + 1]), a));
        sum = Point{sum.x + 0.5 * c.x, sum.y + 0.5 * c.y, sum.z + 0.5 * c.z};
    }
    return sum;
}

// Whether p lies on the flat convex face of corners e (of deck), within tol of its plane and sides.
bool OnFace(const Deck& deck, const Element& e, const Point& p, double tol)
{
    const size_t corners = e.nodes.size() > 4 ? e.nodes.size() / 2 : e.nodes.size();
    const Point n = AreaOf(deck, e);
    const double length = std::sqrt(DotOf(n, n));
    const Point unit{n.x / length, n.y / length, n.z / length};
    if (std::fabs(DotOf(Minus(p, deck.nodes.at(e.nodes[0])), unit)) > tol) return false;
    for (size_t i = 0; i < corners; ++i) {
        const Point& a = deck.nodes.at(e.nodes[i]);
        const Point& b = deck.nodes.at(e.nodes[(i + 1) % corners]);
        const Point side = Minus(b, a);
        const double inward = DotOf(CrossOf(unit, side), Minus(p, a)) / std::sqrt(DotOf(side, side));
        if (inward < -tol) return false;
    }
    return true;
}

TEST(HeldNodes, ASkinOnARemeshedFaceIsRebuiltOnTheNewFacesAndASkinAwayKeepsItsOwn)
{
    struct Case {
        const char* name;
        const char* type;       // of the skin on the top
        int nodes;              // its node count
        const char* rebuiltAs;  // the type of its new elements on the remeshed (triangular) faces
        int rebuiltNodes;
        const char* section = "*SURFACE SECTION, ELSET=SKIN\n";
    };
    const char* shell = "*SHELL SECTION, ELSET=SKIN, MATERIAL=STEEL\n0.5\n";
    const Case cases[] = {
        {"8-node skin", "SFM3D8", 8, "SFM3D6", 6},
        {"4-node skin on the corners of 8-node faces", "SFM3D4", 4, "SFM3D3", 3},
        {"membrane with reduced integration", "M3D8R", 8, "M3D6", 6},
        {"shell on the corners of 8-node faces", "S4", 4, "S3", 3, shell},
        {"thin shell of five degrees of freedom", "S8R5", 8, "STRI65", 6, shell},
    };
    const std::string block = KelTest::ReadFile(KelTest::TestData("demo/block_hex20.inp"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelTest::InTempDir here("kel_held_skins");
        std::ostringstream cards;
        cards << TopSkinCards(c.type, c.nodes) << c.section;
        cards << "** a skin on the face x = +10, away from the flaw\n"
                 "*ELEMENT, TYPE=SFM3D4, ELSET=SIDESKIN\n90200, 531, 549, 711, 693\n"
                 "*SURFACE SECTION, ELSET=SIDESKIN\n";
        std::string deckText = block;
        deckText.insert(deckText.find("*STEP"), cards.str());
        std::ofstream("deck.inp", std::ios::binary) << deckText;
        const Deck before = Parse(deckText);
        int highest = 0;
        for (const auto& [id, node] : before.nodes) highest = std::max(highest, id);
        for (const auto& [id, e] : before.elems) highest = std::max(highest, id);

        auto core = KelTest::AbaqusDeckCore("deck.inp");
        {
            KelTest::LogCapture log;
            bool inserted = false;
            try {
                inserted = core->InsertAndMeshFlaw(*KelTest::PennyUnderTheTop(), nullptr);
            } catch (const KCore::ExceptionBase& e) {
                ADD_FAILURE() << "error " << e.code << ": " << e.message.CStr();
            }
            ASSERT_TRUE(inserted) << log.Text();
        }
        const std::string text = KelTest::WrittenAbaqus(*KelTest::ModelsOf(*core).model);
        std::ofstream("cracked.inp", std::ios::binary) << text;
        const Deck after = Parse(text);
        ExpectEverythingNamedIsDefined(after);

        // The old skin: its faces and area from the input deck.
        std::vector<const Element*> oldSkin;
        double oldArea = 0.0;
        for (int i = 0; i < 16; ++i) {
            const Element& e = before.elems.at(90100 + i);
            oldSkin.push_back(&e);
            const Point a = AreaOf(before, e);
            oldArea += std::sqrt(DotOf(a, a));
        }
        ASSERT_NEAR(oldArea, 400.0, 1e-9);
        const Point oldNormal = AreaOf(before, *oldSkin.front());

        double newArea = 0.0;
        int rebuilt = 0;
        for (const auto& [id, e] : after.elems) {
            if (e.elset != "SKIN") continue;
            SCOPED_TRACE("skin element " + std::to_string(id) + " " + e.type);
            const bool kept = id >= 90100 && id < 90116;
            if (kept) {
                EXPECT_EQ(e.type, c.type);
                EXPECT_EQ(e.nodes, before.elems.at(id).nodes) << "a kept skin changed its nodes";
            } else {
                ++rebuilt;
                EXPECT_GT(id, highest) << "a rebuilt skin took an id of the model";
                EXPECT_EQ(e.type, c.rebuiltAs);
                EXPECT_EQ(static_cast<int>(e.nodes.size()), c.rebuiltNodes);
            }
            for (const int n : e.nodes) {
                bool on = false;
                for (const Element* old : oldSkin) on = on || OnFace(before, *old, after.nodes.at(n), 1e-9);
                EXPECT_TRUE(on) << "node " << n << " is off the old skin's face";
            }
            const Point a = AreaOf(after, e);
            EXPECT_GT(DotOf(a, oldNormal), 0.0) << "the skin faces the other way";
            newArea += std::sqrt(DotOf(a, a));
        }
        EXPECT_GT(rebuilt, 16) << "the remesh was to divide the top again";
        EXPECT_NEAR(newArea, oldArea, 1e-9 * oldArea);

        // The skin away from the flaw keeps its id, type and nodes, in place.
        ASSERT_TRUE(after.elems.count(90200));
        EXPECT_EQ(after.elems.at(90200).type, "SFM3D4");
        EXPECT_EQ(after.elems.at(90200).nodes, before.elems.at(90200).nodes);
        for (const int n : before.elems.at(90200).nodes) {
            const Point& p = before.nodes.at(n);
            const Point& q = after.nodes.at(n);
            EXPECT_LE(std::hypot(q.x - p.x, q.y - p.y, q.z - p.z), 1e-9) << "node " << n << " moved";
        }
    }
}

// An element surface on the skins (SKIN, SPOS) is no face of a solid: the insertion with the
// skins kept away from the flaw ends in a cracked model or an error of its own, never in the
// mapping's abort, and a model it gives still names only skin elements it defines.
TEST(HeldNodes, AnElementSurfaceOnSkinsEndsInAModelOrAnErrorNeverAnAbort)
{
    const std::string block = KelTest::ReadFile(KelTest::TestData("demo/block_hex20.inp"));
    KelTest::InTempDir here("kel_held_nodes");
    std::string deck = block;
    deck.insert(deck.find("*STEP"), TopSkinCards("SFM3D8", 8) + "*SURFACE SECTION, ELSET=SKIN\n"
                                        "*SURFACE, TYPE=ELEMENT, NAME=SKINTOP\nSKIN, SPOS\n");
    std::ofstream("deck.inp", std::ios::binary) << deck;
    auto core = KelTest::AbaqusDeckCore("deck.inp");
    KelTest::LogCapture log;
    bool inserted = false;
    try {
        inserted = core->InsertAndMeshFlaw(*Penny(), nullptr);
    } catch (const KCore::ExceptionBase& e) {
        EXPECT_NE(e.code, 0);
        return;
    }
    ASSERT_TRUE(inserted) << log.Text();
    const Deck after = Parse(KelTest::WrittenAbaqus(*KelTest::ModelsOf(*core).model));
    ExpectEverythingNamedIsDefined(after);
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(after.elems.count(90100 + i)) << "skin " << 90100 + i << " lost";
}

// gmsh writes a physical surface of a tetrahedral mesh as CPS6 triangles on the boundary faces:
// on the loaded top of the tetrahedral box near a flaw they come back as CPS6 on the new faces.
TEST(HeldNodes, GmshSurfaceTrianglesOnARemeshedTopComeBackOnTheNewFaces)
{
    KelTest::InTempDir here("kel_held_gmsh_skin");
    const std::string box = KelTest::ReadFile(KelTest::TestData("demo/cube_tet10.inp"));
    const Deck solid = Parse(box);
    // The faces of the tetrahedra on the top z = 20 (corners, then midsides), from the deck, in
    // the order of the faces S1 to S4 of a C3D10: all facing the same way.
    const int faceRows[4][6] = {{0, 1, 2, 4, 5, 6}, {0, 3, 1, 7, 8, 4}, {1, 3, 2, 8, 9, 5}, {2, 3, 0, 9, 7, 6}};
    std::ostringstream cards;
    cards << "*ELEMENT, TYPE=CPS6, ELSET=TOPSKIN\n";
    int skinId = 800000;
    std::vector<int> oldIds;
    for (const auto& [id, e] : solid.elems) {
        for (const auto& row : faceRows) {
            bool top = true;
            for (const int k : row) top = top && std::fabs(solid.nodes.at(e.nodes[k]).z - 20.0) < 1e-12;
            if (!top) continue;
            cards << ++skinId;
            for (const int k : row) cards << ", " << e.nodes[k];
            cards << '\n';
            oldIds.push_back(skinId);
        }
    }
    ASSERT_GT(oldIds.size(), 20u);
    cards << "*SHELL SECTION, ELSET=TOPSKIN, MATERIAL=BOXMAT\n0.1\n";
    std::string deckText = box;
    deckText.insert(deckText.find("*STEP"), cards.str());
    std::ofstream("deck.inp", std::ios::binary) << deckText;
    const Deck before = Parse(deckText);
    double oldArea = 0.0;
    for (const int id : oldIds) {
        const Point a = AreaOf(before, before.elems.at(id));
        oldArea += std::sqrt(DotOf(a, a));
    }
    ASSERT_NEAR(oldArea, 1600.0, 1e-9 * 1600.0);

    // A vertical penny of radius 8 in the plane x = 0, centred 10 below the top.
    TemplateParams params;
    params.radii = {1.0};
    const auto penny = ParametricFlaw::CreateCrack(3, {8.0, 8.0}, params);
    ASSERT_TRUE(penny);
    penny->template_params.radii = params.radii;
    const double turn[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
    const std::unique_ptr<FlawGeometry> flaw(penny->Transformed(turn, Vec3D(0.0, 0.0, 10.0)));

    auto core = KelTest::AbaqusDeckCore("deck.inp");
    {
        KelTest::LogCapture log;
        bool inserted = false;
        try {
            inserted = core->InsertAndMeshFlaw(*flaw, nullptr);
        } catch (const KCore::ExceptionBase& e) {
            ADD_FAILURE() << "error " << e.code << ": " << e.message.CStr();
        }
        ASSERT_TRUE(inserted) << log.Text();
    }
    const std::string text = KelTest::WrittenAbaqus(*KelTest::ModelsOf(*core).model);
    std::ofstream("cracked.inp", std::ios::binary) << text;
    const Deck after = Parse(text);
    ExpectEverythingNamedIsDefined(after);
    double newArea = 0.0;
    int rebuilt = 0;
    for (const auto& [id, e] : after.elems) {
        if (e.elset != "TOPSKIN") continue;
        SCOPED_TRACE("skin element " + std::to_string(id));
        EXPECT_EQ(e.type, "CPS6");
        ASSERT_EQ(e.nodes.size(), 6u);
        if (id > skinId) ++rebuilt;
        else EXPECT_EQ(e.nodes, before.elems.at(id).nodes) << "a kept skin changed its nodes";
        for (const int n : e.nodes) EXPECT_NEAR(after.nodes.at(n).z, 20.0, 1e-9) << "node " << n << " is off the top";
        const Point a = AreaOf(after, e);
        EXPECT_GT(a.z * AreaOf(before, before.elems.at(oldIds.front())).z, 0.0) << "the skin faces the other way";
        newArea += std::sqrt(DotOf(a, a));
    }
    EXPECT_GT(rebuilt, 0) << "the remesh was to divide the top again";
    EXPECT_NEAR(newArea, oldArea, 1e-9 * oldArea);
}

// ----- A shell on solid nodes in ANSYS and NASTRAN decks -----

// The block 20 x 20 x 20 mm in 4 x 4 x 4 8-node bricks: node 1 + i + 5 j + 25 k at
// (-10 + 5 i, -10 + 5 j, -10 + 5 k); element 1 + a + 4 b + 16 c.
int GridNode(int i, int j, int k) { return 1 + i + 5 * j + 25 * k; }
Point GridPoint(int i, int j, int k) { return Point{-10.0 + 5 * i, -10.0 + 5 * j, -10.0 + 5 * k}; }
std::vector<int> BrickNodes(int a, int b, int c)
{
    return {GridNode(a, b, c),         GridNode(a + 1, b, c),         GridNode(a + 1, b + 1, c),
            GridNode(a, b + 1, c),     GridNode(a, b, c + 1),         GridNode(a + 1, b, c + 1),
            GridNode(a + 1, b + 1, c + 1), GridNode(a, b + 1, c + 1)};
}
// The shell on the face x = +10, y in [-5, 0], z in [0, 5].
const std::vector<int> kShellNodes = {GridNode(4, 1, 2), GridNode(4, 2, 2), GridNode(4, 2, 3), GridNode(4, 1, 3)};
constexpr int kShellId = 500;

std::string Field(const std::string& text, size_t width)
{
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

std::string NastranBlock()
{
    std::ostringstream out;
    out << "SOL 101\nCEND\nBEGIN BULK\n";
    for (int k = 0; k <= 4; ++k)
        for (int j = 0; j <= 4; ++j)
            for (int i = 0; i <= 4; ++i) {
                const Point p = GridPoint(i, j, k);
                out << "GRID    " << Field(std::to_string(GridNode(i, j, k)), 8) << "        "
                    << Field(std::to_string(static_cast<int>(p.x)) + ".", 8)
                    << Field(std::to_string(static_cast<int>(p.y)) + ".", 8)
                    << Field(std::to_string(static_cast<int>(p.z)) + ".", 8) << '\n';
            }
    for (int c = 0; c < 4; ++c)
        for (int b = 0; b < 4; ++b)
            for (int a = 0; a < 4; ++a) {
                const std::vector<int> n = BrickNodes(a, b, c);
                out << "CHEXA   " << Field(std::to_string(1 + a + 4 * b + 16 * c), 8) << "       1";
                for (int m = 0; m < 6; ++m) out << Field(std::to_string(n[m]), 8);
                out << "\n        " << Field(std::to_string(n[6]), 8) << Field(std::to_string(n[7]), 8) << '\n';
            }
    out << "CQUAD4  " << Field(std::to_string(kShellId), 8) << "       2";
    for (const int n : kShellNodes) out << Field(std::to_string(n), 8);
    out << "\nPSOLID         1       1\nPSHELL         2       1      .5\nMAT1           1  2.1+5             .3\nENDDATA\n";
    return out.str();
}

// A real in the 21 columns of e21.13e3.
std::string AnsysReal(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.13E", v);
    std::string s(text);
    const size_t e = s.find('E');
    const std::string exponent = s.substr(e + 2);
    s = s.substr(0, e + 2) + std::string(3 - exponent.size(), '0') + exponent;
    return Field(s, 21);
}

std::string AnsysBlock()
{
    std::ostringstream out;
    out << "/PREP7\nET,1,185\nET,2,181\nNBLOCK,6,SOLID,       125,       125\n(3i9,6e21.13e3)\n";
    for (int k = 0; k <= 4; ++k)
        for (int j = 0; j <= 4; ++j)
            for (int i = 0; i <= 4; ++i) {
                const Point p = GridPoint(i, j, k);
                out << Field(std::to_string(GridNode(i, j, k)), 9) << Field("0", 9) << Field("0", 9) << AnsysReal(p.x)
                    << AnsysReal(p.y) << AnsysReal(p.z) << '\n';
            }
    out << "N,R5.3,LOC,       -1,\nEBLOCK,19,SOLID,        65,        65\n(19i9)\n";
    const auto head = [&](int type, int count, int id) {
        for (const int v : {1, type, 1, 1, 0, 0, 0, 0, count, 0, id}) out << Field(std::to_string(v), 9);
    };
    for (int c = 0; c < 4; ++c)
        for (int b = 0; b < 4; ++b)
            for (int a = 0; a < 4; ++a) {
                head(1, 8, 1 + a + 4 * b + 16 * c);
                for (const int n : BrickNodes(a, b, c)) out << Field(std::to_string(n), 9);
                out << '\n';
            }
    head(2, 4, kShellId);
    for (const int n : kShellNodes) out << Field(std::to_string(n), 9);
    out << "\n       -1\nFINISH\n";
    return out.str();
}

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string word;
    while (in >> word) out.push_back(word);
    return out;
}

// The test's own reading of the decks the system writes: nodes and elements (type, nodes).
Deck ParseNastran(const std::string& text)
{
    Deck deck;
    std::istringstream in(text);
    std::string line;
    int grid = 0;
    int element = 0;
    const auto fields = [](const std::string& l, size_t from, size_t width) {
        std::vector<std::string> out;
        for (size_t at = from; at < l.size(); at += width) out.push_back(Trim(l.substr(at, width)));
        return out;
    };
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '$') continue;
        if (line.rfind("GRID*", 0) == 0) {
            const std::vector<std::string> f = fields(line, 8, 16);
            grid = std::stoi(f[0]);
            deck.nodes[grid] = Point{Real(f[2]), Real(f[3]), 0.0};
            element = 0;
        } else if (line[0] == '*' && grid != 0) {
            deck.nodes[grid].z = Real(fields(line, 8, 16)[0]);
            grid = 0;
        } else if (line[0] == 'C' && line.size() > 16 && line.find('=') == std::string::npos) {
            const std::vector<std::string> f = fields(line, 8, 8);
            element = std::stoi(f[0]);
            Element& e = deck.elems[element];
            e.type = Trim(line.substr(0, 8));
            for (size_t i = 2; i < f.size(); ++i)
                if (!f[i].empty()) e.nodes.push_back(std::stoi(f[i]));
            grid = 0;
        } else if (line[0] == ' ' && element != 0) {
            for (const std::string& f : fields(line, 8, 8))
                if (!f.empty()) deck.elems[element].nodes.push_back(std::stoi(f));
        } else {
            grid = element = 0;
        }
    }
    return deck;
}

Deck ParseAnsys(const std::string& text)
{
    Deck deck;
    std::istringstream in(text);
    std::string line;
    std::map<int, std::string> typeOf;  // ET number -> ANSYS type
    std::string block;
    int element = 0;
    size_t still = 0;  // nodes of the element still to come on the next line
    while (std::getline(in, line)) {
        const std::string upper = Upper(Trim(line));
        if (upper.rfind("ET,", 0) == 0) {
            const std::vector<std::string> f = Fields(upper);
            typeOf[std::stoi(f[1])] = f[2];
            continue;
        }
        if (upper.rfind("NBLOCK", 0) == 0 || upper.rfind("EBLOCK", 0) == 0) {
            block = upper.substr(0, 6);
            std::getline(in, line);  // the format
            continue;
        }
        if (block.empty()) continue;
        const std::vector<std::string> w = Words(line);
        if (w.empty() || w[0] == "-1" || upper.rfind("N,", 0) == 0) {
            block.clear();
            continue;
        }
        if (block == "NBLOCK") {
            deck.nodes[std::stoi(w[0])] = Point{Real(w[3]), Real(w[4]), w.size() > 5 ? Real(w[5]) : 0.0};
        } else if (still > 0) {
            for (const std::string& n : w) deck.elems[element].nodes.push_back(std::stoi(n));
            still -= std::min(still, w.size());
        } else {
            element = std::stoi(w[10]);
            Element& e = deck.elems[element];
            e.type = typeOf[std::stoi(w[1])];
            e.property = w[0] + " " + w[3];
            const size_t count = std::stoul(w[8]);
            for (size_t i = 11; i < w.size(); ++i) e.nodes.push_back(std::stoi(w[i]));
            still = count - std::min(count, w.size() - 11);
        }
    }
    return deck;
}

TEST(HeldNodes, AShellOnSolidNodesOfAnAnsysOrNastranDeckComesBackOnItsOwnNodes)
{
    struct Case {
        const char* name;
        const char* file;
        int modelType;
        const char* shellType;  // as the written deck names it
        bool inSolidTable;      // the shell stored as a planar element of the solid table
    };
    const Case cases[] = {
        {"NASTRAN", "block.bdf", 8, "CQUAD4", false},
        {"ANSYS", "block.cdb", 2, "181", false},
        {"NASTRAN, the shell in the solid table", "block.bdf", 8, "CQUAD4", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelTest::InTempDir here("kel_held_shell");
        const bool nastran = c.modelType == 8;
        std::ofstream(c.file, std::ios::binary) << (nastran ? NastranBlock() : AnsysBlock());
        auto model = std::make_unique<FemModel>();
        {
            KelTest::LogCapture log;
            if (nastran) {
                std::ifstream in(c.file, std::ios::binary);
                ASSERT_TRUE(ReadNastranModel(in, *model, c.file, 0, 0)) << log.Text();
            } else {
                ASSERT_TRUE(ReadAnsysModel(*model, c.file, kAnsysReadOrdinary, 0, false)) << log.Text();
            }
        }
        ASSERT_EQ(model->elems.Count(), 64);
        ASSERT_TRUE(model->otherElems.Contains(kShellId));
        if (c.inSolidTable) {
            FemModel::Elem shell = *model->otherElems.Lookup(kShellId);
            shell.type = FemModel::kQuad4;
            model->otherElems.Remove(kShellId);
            model->AddElemRecord(kShellId, shell);
        }
        auto core = std::make_unique<KCore::KELCore>();
        KelTest::ModelsOf(*core).origModel = std::make_unique<FemModel>(*model);
        KelTest::ModelsOf(*core).origModelQueries = std::make_unique<KTools::MeshTools>(*KelTest::ModelsOf(*core).origModel);
        KelTest::ModelsOf(*core).model = std::move(model);
        KelTest::SetModelType(*core, c.modelType);
        {
            KelTest::LogCapture log;
            bool inserted = false;
            try {
                inserted = core->InsertAndMeshFlaw(*Penny(), nullptr);
            } catch (const KCore::ExceptionBase& e) {
                ADD_FAILURE() << "error " << e.code << ": " << e.message.CStr();
            }
            ASSERT_TRUE(inserted) << log.Text();
        }
        FemModel& cracked = *KelTest::ModelsOf(*core).model;
        if (c.inSolidTable) {
            // No writer writes a planar element of the solid table in a volume deck: the model
            // itself holds it, on its nodes, in place.
            const FemModel::Elem* shell = cracked.elems.Lookup(kShellId);
            ASSERT_NE(shell, nullptr) << "the shell was not carried";
            EXPECT_EQ(shell->type, FemModel::kQuad4);
            EXPECT_EQ(std::vector<int>(shell->nodes.begin(), shell->nodes.end()), kShellNodes);
            for (const int n : kShellNodes) {
                const FemModel::Node* node = cracked.nodes.Lookup(n);
                ASSERT_NE(node, nullptr) << "node " << n;
                const int i = (n - 1) % 5, j = (n - 1) / 5 % 5, k = (n - 1) / 25;
                const Point p = GridPoint(i, j, k);
                EXPECT_LE(std::hypot(node->position.x - p.x, node->position.y - p.y, node->position.z - p.z), 1e-9);
            }
            continue;
        }
        std::ostringstream written;
        written.imbue(std::locale::classic());
        if (nastran) {
            NastranOutOptions options;
            ASSERT_TRUE(WriteNastranModel(written, cracked, options, 2));
        } else {
            AnsysOutOptions options;
            ASSERT_TRUE(WriteAnsysModel(written, cracked, options, kAnsysWriteModel, "cracked.cdb"));
        }
        std::ofstream(nastran ? "cracked.bdf" : "cracked.cdb", std::ios::binary) << written.str();
        const Deck after = nastran ? ParseNastran(written.str()) : ParseAnsys(written.str());
        ASSERT_GT(after.elems.size(), 64u) << "the block was to be remeshed";
        for (const auto& [id, e] : after.elems) {
            for (const int n : e.nodes) {
                if (n == 0) continue;
                EXPECT_TRUE(after.nodes.count(n)) << "element " << id << " names node " << n << ", not defined";
            }
        }
        ASSERT_TRUE(after.elems.count(kShellId));
        EXPECT_EQ(after.elems.at(kShellId).type, c.shellType);
        EXPECT_EQ(after.elems.at(kShellId).nodes, kShellNodes);
        for (const int n : kShellNodes) {
            SCOPED_TRACE("node " + std::to_string(n));
            ASSERT_TRUE(after.nodes.count(n));
            const int i = (n - 1) % 5, j = (n - 1) / 5 % 5, k = (n - 1) / 25;
            const Point p = GridPoint(i, j, k);
            const Point& q = after.nodes.at(n);
            EXPECT_LE(std::hypot(q.x - p.x, q.y - p.y, q.z - p.z), 1e-9) << "a shell node moved";
        }
        // The shell's nodes belong to the solid mesh still: some solid uses each.
        for (const int n : kShellNodes) {
            bool used = false;
            for (const auto& [id, e] : after.elems)
                if (id != kShellId) used = used || std::count(e.nodes.begin(), e.nodes.end(), n) > 0;
            EXPECT_TRUE(used) << "node " << n << " hangs on the shell alone";
        }
    }
}

// ----- The parts beside the solid of a NASTRAN deck -----

// A core holding `model` (of the code `modelType`) as its uncracked and its open model, with the
// centre's penny inserted; null, after a failure is reported, when the insertion fails.
std::unique_ptr<KCore::KELCore> PennyInserted(std::unique_ptr<FemModel> model, int modelType)
{
    auto core = std::make_unique<KCore::KELCore>();
    KelTest::ModelsOf(*core).origModel = std::make_unique<FemModel>(*model);
    KelTest::ModelsOf(*core).origModelQueries = std::make_unique<KTools::MeshTools>(*KelTest::ModelsOf(*core).origModel);
    KelTest::ModelsOf(*core).model = std::move(model);
    KelTest::SetModelType(*core, modelType);
    KelTest::LogCapture log;
    bool inserted = false;
    try {
        inserted = core->InsertAndMeshFlaw(*Penny(), nullptr);
    } catch (const KCore::ExceptionBase& e) {
        ADD_FAILURE() << "error " << e.code << ": " << e.message.CStr();
    }
    if (inserted) return core;
    ADD_FAILURE() << "the insertion failed: " << log.Text();
    return nullptr;
}


// The cards of a NASTRAN deck by keyword, each as its fields (the keyword first), continuation
// lines joined, in small, large or free field.
std::multimap<std::string, std::vector<std::string>> NastranCards(const std::string& text)
{
    std::multimap<std::string, std::vector<std::string>> cards;
    std::vector<std::string>* open = nullptr;
    bool large = false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '$') continue;
        std::vector<std::string> fields;
        if (line.find(',') != std::string::npos) {
            fields = Fields(line);
        } else {
            fields.push_back(Trim(line.substr(0, 8)));
            const bool wide = (line[0] == '*') || (!fields[0].empty() && fields[0].back() == '*');
            for (size_t at = 8; at < line.size() && at < (wide ? 72u : 72u); at += wide ? 16 : 8)
                fields.push_back(Trim(line.substr(at, wide ? 16 : 8)));
            if (line[0] != '*' && line[0] != '+' && line[0] != ' ') large = wide;
        }
        const bool continuation = line[0] == '*' || line[0] == '+' || line[0] == ' ';
        if (continuation && open != nullptr) {
            open->insert(open->end(), fields.begin() + 1, fields.end());
            continue;
        }
        std::string keyword = Upper(fields[0]);
        if (!keyword.empty() && keyword.back() == '*') keyword.pop_back();
        fields[0] = keyword;
        open = &cards.emplace(keyword, fields)->second;
        (void)large;
    }
    return cards;
}

// `deck` written to `file`, read in its format (NASTRAN or ANSYS), cracked by the centre's penny
// and written back by its format's own writer, as a save writes it (the cracked deck also goes to
// "cracked.bdf" or "cracked.cdb"); empty, after the failure is reported, when a stage fails.
std::string CrackedText(const std::string& file, const std::string& deck, bool nastran)
{
    std::ofstream(file, std::ios::binary) << deck;
    auto model = std::make_unique<FemModel>();
    {
        KelTest::LogCapture log;
        std::ifstream in(file, std::ios::binary);
        const bool read = nastran ? ReadNastranModel(in, *model, file.c_str(), 0, 0)
                                  : ReadAnsysModel(*model, file.c_str(), kAnsysReadOrdinary, 0, false);
        if (!read) {
            ADD_FAILURE() << file << " not read: " << log.Text();
            return std::string();
        }
    }
    const std::unique_ptr<KCore::KELCore> core = PennyInserted(std::move(model), nastran ? 8 : 2);
    if (!core) return std::string();
    std::ostringstream written;
    written.imbue(std::locale::classic());
    bool done = false;
    if (nastran) {
        NastranOutOptions options;
        done = WriteNastranModel(written, *KelTest::ModelsOf(*core).model, options, 2);
    } else {
        AnsysOutOptions options;
        // The commands kept as text go with the model.
        done = WriteAnsysModel(written, *KelTest::ModelsOf(*core).model, options, kAnsysWriteAnalysis, "cracked.cdb");
    }
    if (!done) {
        ADD_FAILURE() << "the cracked model of " << file << " was not written";
        return std::string();
    }
    std::ofstream(nastran ? "cracked.bdf" : "cracked.cdb", std::ios::binary) << written.str();
    return written.str();
}

// A core whose ABAQUS deck at `path` took the centre's penny; null, after the failure is
// reported, when the insertion failed.
std::unique_ptr<KCore::KELCore> AbaqusPennyInserted(const std::string& path)
{
    auto model = std::make_unique<FemModel>();
    if (!ReadAbaqusModel(*model, path.c_str(), 0, 0, false)) {
        ADD_FAILURE() << path << " not read";
        return nullptr;
    }
    return PennyInserted(std::move(model), 4);
}

TEST(HeldNodes, PartsBesideTheSolidOfANastranDeckKeepTheirGridsThroughTheInsertion)
{
    KelTest::InTempDir here("kel_held_nastran");
    std::string deck = NastranBlock();
    deck.erase(deck.rfind("ENDDATA"));
    const int top[4] = {GridNode(0, 0, 4), GridNode(4, 0, 4), GridNode(4, 4, 4), GridNode(0, 4, 4)};
    // A rigid element from its own reference grid 9000 to the top's corners, a force on that
    // grid, a mass, a spring, a bar to a grid of its own and an equation, all away from the
    // penny at the centre.
    deck += "GRID        9000              0.      0.     20.\n"
            "GRID        9001             15.    -10.    -10.\n";
    deck += "RBE2         700    9000  123456" + Field(std::to_string(top[0]), 8) + Field(std::to_string(top[1]), 8) +
            Field(std::to_string(top[2]), 8) + Field(std::to_string(top[3]), 8) + "\n";
    deck += "FORCE         50    9000       0     10.      0.      1.      0.\n";
    deck += "CONM2        701" + Field(std::to_string(GridNode(0, 0, 0)), 8) + "       0     2.5\n";
    deck += "CELAS2       702   1000." + Field(std::to_string(GridNode(0, 4, 0)), 8) + "       1" +
            Field(std::to_string(GridNode(4, 4, 0)), 8) + "       1\n";
    deck += "CBAR         703       3" + Field(std::to_string(GridNode(4, 0, 0)), 8) +
            "    9001      0.      0.      1.\n";
    deck += "PBAR           3       1      1.\n";
    deck += "MPC          704" + Field(std::to_string(GridNode(0, 2, 0)), 8) + "       1      1." +
            Field(std::to_string(GridNode(0, 2, 1)), 8) + "       1     -1.\n";
    deck += "ENDDATA\n";
    const auto before = NastranCards(deck);
    const std::string written = CrackedText("mixed.bdf", deck, true);
    ASSERT_FALSE(written.empty());
    const auto after = NastranCards(written);

    // Every grid of the deck as written, by its id.
    std::map<int, Point> grids;
    for (auto [it, end] = after.equal_range("GRID"); it != end; ++it) {
        const std::vector<std::string>& f = it->second;
        ASSERT_GE(f.size(), 6u);
        grids[std::stoi(f[1])] = Point{Real(f[3]), Real(f[4]), Real(f[5])};
    }
    ASSERT_GT(grids.size(), 125u) << "the block was to be remeshed";
    const auto expectGrid = [&](const std::string& who, int id) {
        SCOPED_TRACE(who + " grid " + std::to_string(id));
        ASSERT_TRUE(grids.count(id)) << "not defined in the written deck";
        const Point p = id >= 9000 ? (id == 9000 ? Point{0, 0, 20} : Point{15, -10, -10})
                                   : GridPoint((id - 1) % 5, (id - 1) / 5 % 5, (id - 1) / 25);
        const Point& q = grids.at(id);
        EXPECT_LE(std::hypot(q.x - p.x, q.y - p.y, q.z - p.z), 1e-9) << "moved";
    };
    // The card, its id field and the positions of its grid fields.
    const struct {
        const char* card;
        std::vector<size_t> gridFields;
    } parts[] = {{"RBE2", {2, 4, 5, 6, 7}}, {"FORCE", {2}}, {"CONM2", {2}}, {"CELAS2", {3, 5}},
                 {"CBAR", {3, 4}},          {"MPC", {2, 5}}};
    for (const auto& part : parts) {
        SCOPED_TRACE(part.card);
        ASSERT_EQ(after.count(part.card), 1u) << "the card is not in the written deck";
        const std::vector<std::string>& was = before.find(part.card)->second;
        const std::vector<std::string>& is = after.find(part.card)->second;
        for (const size_t at : part.gridFields) {
            ASSERT_LT(at, is.size());
            EXPECT_EQ(std::stoi(is[at]), std::stoi(was[at])) << "field " << at;
            expectGrid(part.card, std::stoi(is[at]));
        }
    }
}

// ----- A NASTRAN bracket: springs, bushes, rigid bars, MPC selections and load combinations -----

// The block as a pre-processor writes a bracket deck: MPC and SPC selections above the subcases
// and in one, a LOAD combination of a force and gravity, a PLOAD4 on the top, a bush and a rigid
// bar to grids of their own (the bar's dependent grid loaded), springs on PELAS and on their own
// stiffness, and an MPC in each selection, all away from the penny at the centre; `extra` goes
// before ENDDATA.
std::string NastranBracket(const std::string& extra)
{
    std::string deck = NastranBlock();
    deck.replace(deck.find("CEND\n"), 5,
                 "CEND\nTITLE = bracket\nMPC = 500\nSPC = 1\nSUBCASE 1\n  LOAD = 40\nSUBCASE 2\n  MPC = 501\n"
                 "  SPC = 2\n  LOAD = 10\n");
    deck.erase(deck.rfind("ENDDATA"));
    const auto f = [](int v) { return Field(std::to_string(v), 8); };
    deck += "GRID        9011             15.    -10.    -10.\n"
            "GRID        9012            -15.     10.    -10.\n";
    deck += "RBAR         901" + f(GridNode(4, 0, 0)) + "    9011  123456                  123456\n";
    deck += "FORCE         10    9011       0     10.      0.      1.      0.\n";
    deck += "GRAV          30       0   9810.      0.      0.     -1.\n";
    deck += "LOAD          40      1.      1.      10      .5      30      2.      20\n";
    // On the top face of the corner brick 64, named by two opposite corners.
    deck += "PLOAD4        20      64     -5.                        " + f(GridNode(3, 3, 4)) + f(GridNode(4, 4, 4)) + "\n";
    deck += "CBUSH        902      90" + f(GridNode(0, 4, 0)) + "    9012                       0\n";
    deck += "PBUSH         90       K    100.    100.    100.\n";
    deck += "CELAS1       903      80" + f(GridNode(0, 0, 0)) + "       1" + f(GridNode(4, 4, 0)) + "       1\n";
    deck += "PELAS         80   1000.\n";
    deck += "CELAS2       904   2000." + f(GridNode(0, 0, 4)) + "       3" + f(GridNode(4, 0, 4)) + "       3\n";
    deck += "MPC          500" + f(GridNode(0, 2, 0)) + "       1      1." + f(GridNode(0, 2, 1)) + "       1     -1.\n";
    deck += "MPC          501" + f(GridNode(4, 2, 4)) + "       2      1." + f(GridNode(4, 2, 3)) + "       2     -1.\n";
    deck += "SPC1           1  123456" + f(GridNode(0, 0, 0)) + f(GridNode(4, 0, 0)) + f(GridNode(0, 4, 0)) + "\n";
    deck += "SPC1           2     123" + f(GridNode(0, 0, 0)) + f(GridNode(4, 4, 0)) + "\n";
    return deck + extra + "ENDDATA\n";
}

TEST(HeldNodes, EveryItemOfANastranBracketIsWrittenOnceUnderItsIdOrTheInsertionNamesIt)
{
    KelTest::InTempDir here("kel_held_bracket");
    // The card, its id and the fields that name grids.
    const struct Item {
        const char* card;
        int id;
        std::vector<size_t> gridFields;
    } items[] = {
        {"RBAR", 901, {2, 3}},  {"CBUSH", 902, {3, 4}},   {"CELAS1", 903, {3, 5}}, {"PELAS", 80, {}},
        {"CELAS2", 904, {3, 5}}, {"MPC", 500, {2, 5}},     {"MPC", 501, {2, 5}},    {"FORCE", 10, {2}},
        {"GRAV", 30, {}},        {"LOAD", 40, {}},         {"PBUSH", 90, {}},
    };
    struct Case {
        const char* what;
        std::string extra;
        const char* refused;   // what the refusal names; null: carried
    };
    const Case cases[] = {
        {"items away from the crack", "", nullptr},
        // An MPC whose grids are the centre's, where the crack goes: no remesh can keep them.
        {"an MPC at the crack", "MPC          600" + Field(std::to_string(GridNode(2, 2, 2)), 8) + "       3      1." +
                                    Field(std::to_string(GridNode(2, 2, 1)), 8) + "       3     -1.\n",
         "MPC 600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string deck = NastranBracket(c.extra);
        if (c.refused != nullptr) {
            std::ofstream("refused.bdf", std::ios::binary) << deck;
            auto model = std::make_unique<FemModel>();
            std::ifstream in("refused.bdf", std::ios::binary);
            ASSERT_TRUE(ReadNastranModel(in, *model, "refused.bdf", 0, 0));
            auto core = std::make_unique<KCore::KELCore>();
            KelTest::ModelsOf(*core).origModel = std::make_unique<FemModel>(*model);
            KelTest::ModelsOf(*core).origModelQueries = std::make_unique<KTools::MeshTools>(*KelTest::ModelsOf(*core).origModel);
            KelTest::ModelsOf(*core).model = std::move(model);
            KelTest::SetModelType(*core, 8);
            KelTest::LogCapture log;
            bool inserted = false;
            try {
                inserted = core->InsertAndMeshFlaw(*Penny(), nullptr);
            } catch (const KCore::ExceptionBase&) {
            }
            EXPECT_FALSE(inserted);
            EXPECT_NE(log.Text().find(c.refused), std::string::npos) << log.Text();
            continue;
        }
        const auto before = NastranCards(deck);
        const std::string written = CrackedText("bracket.bdf", deck, true);
        ASSERT_FALSE(written.empty());
        const auto after = NastranCards(written);
        std::set<int> grids;
        for (auto [it, end] = after.equal_range("GRID"); it != end; ++it) grids.insert(std::stoi(it->second[1]));
        ASSERT_GT(grids.size(), 125u) << "the block was to be remeshed";
        for (const Item& item : items) {
            SCOPED_TRACE(std::string(item.card) + " " + std::to_string(item.id));
            const auto pick = [&](const std::multimap<std::string, std::vector<std::string>>& cards) {
                std::vector<std::vector<std::string>> out;
                for (auto [it, end] = cards.equal_range(item.card); it != end; ++it)
                    if (it->second.size() > 1 && std::atoi(it->second[1].c_str()) == item.id) out.push_back(it->second);
                return out;
            };
            ASSERT_EQ(pick(before).size(), 1u) << "the fixture is not what the case says";
            const auto is = pick(after);
            ASSERT_EQ(is.size(), 1u) << "not once in the written deck";
            for (const size_t at : item.gridFields) {
                ASSERT_LT(at, is[0].size());
                EXPECT_EQ(std::stoi(is[0][at]), std::stoi(pick(before)[0][at])) << "field " << at;
                EXPECT_TRUE(grids.count(std::stoi(is[0][at]))) << "grid " << is[0][at] << " not defined";
            }
        }
        // The pressure still on the top face's grids, and the selections where they stood.
        EXPECT_GE(after.count("PLOAD4"), 1u);
        const std::string control = written.substr(0, written.find("BEGIN BULK"));
        const size_t first = control.find("SUBCASE 1");
        ASSERT_NE(first, std::string::npos);
        EXPECT_NE(control.substr(0, first).find("MPC = 500"), std::string::npos) << control;
        EXPECT_NE(control.substr(0, first).find("SPC = 1"), std::string::npos) << control;
        const std::string second = control.substr(control.find("SUBCASE 2"));
        for (const char* line : {"MPC = 501", "SPC = 2", "LOAD = 10"})
            EXPECT_NE(second.find(line), std::string::npos) << line << "\n" << control;
        EXPECT_NE(control.substr(first, control.find("SUBCASE 2") - first).find("LOAD = 40"), std::string::npos);
    }
}

// ----- The parts beside the solid of an ANSYS deck -----

// The block with a mass, a spring and a beam to a node of its own in its element block, and
// constraint equations in both forms the decks hold, and a force on a corner, all on nodes away
// from the penny at the centre.
TEST(HeldNodes, PartsBesideTheSolidOfAnAnsysDeckKeepTheirNodesThroughTheInsertion)
{
    KelTest::InTempDir here("kel_held_ansys");
    std::string deck = AnsysBlock();
    deck.replace(deck.find("ET,2,181\n"), 9, "ET,2,181\nET,3,21\nET,4,14\nET,5,188\n");  // 9: the line
    // The beam's own node 9001 at (15, -10, -10), after the block's nodes.
    const auto swap = [&deck](const std::string& from, const std::string& to) {
        ASSERT_NE(deck.find(from), std::string::npos) << from;
        deck.replace(deck.find(from), from.size(), to);
    };
    swap("NBLOCK,6,SOLID,       125,       125", "NBLOCK,6,SOLID,       126,       126");
    deck.replace(deck.find("N,R5.3,LOC"), 0,
                 Field("9001", 9) + Field("0", 9) + Field("0", 9) + AnsysReal(15) + AnsysReal(-10) + AnsysReal(-10) + "\n");
    std::string parts;
    const auto record = [&](int type, int id, const std::vector<int>& nodes) {
        for (const int v : {1, type, 1, 1, 0, 0, 0, 0, static_cast<int>(nodes.size()), 0, id})
            parts += Field(std::to_string(v), 9);
        for (const int n : nodes) parts += Field(std::to_string(n), 9);
        parts += "\n";
    };
    const int mass = GridNode(0, 0, 0), springA = GridNode(0, 4, 0), springB = GridNode(4, 4, 0);
    const int beam = GridNode(4, 0, 0), ceA = GridNode(0, 2, 0), ceB = GridNode(0, 2, 1);
    const int dbA = GridNode(2, 0, 0), dbB = GridNode(2, 0, 1), loaded = GridNode(4, 4, 4);
    record(3, 701, {mass});
    record(4, 702, {springA, springB});
    record(5, 703, {beam, 9001});
    deck.replace(deck.find("       -1\nFINISH"), 0, parts);
    swap("EBLOCK,19,SOLID,        65,        65", "EBLOCK,19,SOLID,        68,        68");
    deck.replace(deck.find("FINISH"), 0,
                 "CE,1,0," + std::to_string(ceA) + ",UX,1.," + std::to_string(ceB) + ",UX,-1.\n" +
                     "CE,R5.0,DEFI,       2,       2,  0.00000000    \nCE,R5.0,NODE," + Field(std::to_string(dbA), 9) +
                     ",UY  ,  1.00000000    ," + Field(std::to_string(dbB), 9) + ",UY  , -1.00000000    \n" +
                     "F," + std::to_string(loaded) + ",FY,10.\n");
    const std::string written = CrackedText("mixed.cdb", deck, false);
    ASSERT_FALSE(written.empty());
    const Deck after = ParseAnsys(written);
    ASSERT_GT(after.elems.size(), 68u) << "the block was to be remeshed";

    const auto expectNode = [&](const std::string& who, int id) {
        SCOPED_TRACE(who + " node " + std::to_string(id));
        ASSERT_TRUE(after.nodes.count(id)) << "not defined in the written deck";
        const Point p = id == 9001 ? Point{15, -10, -10} : GridPoint((id - 1) % 5, (id - 1) / 5 % 5, (id - 1) / 25);
        const Point& q = after.nodes.at(id);
        EXPECT_LE(std::hypot(q.x - p.x, q.y - p.y, q.z - p.z), 1e-9) << "moved";
    };
    const struct {
        int id;
        std::vector<int> nodes;
    } elements[] = {{701, {mass}}, {702, {springA, springB}}, {703, {beam, 9001}}};
    for (const auto& e : elements) {
        SCOPED_TRACE("element " + std::to_string(e.id));
        ASSERT_TRUE(after.elems.count(e.id));
        EXPECT_EQ(after.elems.at(e.id).nodes, e.nodes);
        for (const int n : e.nodes) expectNode("element " + std::to_string(e.id), n);
    }
    // The equations and the force, as the written deck's own lines name them.
    std::vector<std::vector<int>> ceLines;
    std::vector<int> forced;
    std::istringstream in(written);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> f = Fields(Upper(Trim(line)));
        if (f.empty()) continue;
        if (f[0] == "CE" && f.size() > 2 && (f[1] != "R5.0" || f[2] == "NODE")) {
            std::vector<int> nodes;
            for (size_t at = 3; at < f.size(); at += 3) nodes.push_back(std::stoi(f[at]));
            ceLines.push_back(nodes);
        } else if (f[0] == "F" && f.size() > 1) {
            forced.push_back(std::stoi(f[1]));
        }
    }
    EXPECT_EQ(ceLines, (std::vector<std::vector<int>>{{ceA, ceB}, {dbA, dbB}}));
    for (const std::vector<int>& nodes : ceLines)
        for (const int n : nodes) expectNode("CE", n);
    EXPECT_EQ(forced, std::vector<int>{loaded});
    expectNode("F", loaded);
}

// ----- Several constraints and sets of each kind, each once under its own name -----

// The constraints and sets of an ABAQUS deck as the test reads them: each coupling by its
// constraint name with its kind, data lines, the nodes of its reference node and its surface;
// each rigid body by its reference and tie nodes; each element set by its members, given on
// *ELEMENT lines or in *ELSET blocks, listed or generated; each shell section by its set.
struct Constraints {
    std::multimap<std::string, std::string> couplings;   // name -> what it holds
    std::multiset<std::string> rigidBodies;
    std::map<std::string, std::set<int>> elemSets;
    std::multimap<std::string, std::string> shellSections;   // set -> thickness line
};

std::string NodesOf(const Deck& deck, const std::string& what)
{
    std::set<int> ids;
    if (IsNumber(what)) ids.insert(std::stoi(what));
    else if (deck.nodeSets.count(Upper(what))) ids = deck.nodeSets.at(Upper(what));
    std::string text;
    for (const int id : ids) text += std::to_string(id) + " ";
    return text;
}

Constraints ConstraintsOf(const std::string& text)
{
    const Deck deck = Parse(text);
    Constraints out;
    std::istringstream in(text);
    std::vector<std::string> keyword;
    std::string kind, couplingName, couplingText, elset;
    bool generate = false;
    const auto closeCoupling = [&] {
        if (!couplingName.empty()) out.couplings.emplace(couplingName, couplingText);
        couplingName.clear();
    };
    for (std::string raw; std::getline(in, raw);) {
        const std::string line = Trim(raw);
        if (line.rfind("**", 0) == 0 || line.empty()) continue;
        if (line[0] == '*') {
            keyword = Fields(line);
            kind = Upper(keyword[0]);
            generate = Upper(line).find("GENERATE") != std::string::npos;
            elset = Param(keyword, "ELSET");
            if (kind == "*COUPLING") {
                closeCoupling();
                couplingName = Param(keyword, "CONSTRAINT NAME");
                couplingText = "ref " + NodesOf(deck, Param(keyword, "REF NODE")) + "surface " + Param(keyword, "SURFACE");
            } else if (!couplingName.empty() && (kind == "*KINEMATIC" || kind == "*DISTRIBUTING")) {
                couplingText += " " + kind;
            } else {
                closeCoupling();
            }
            if (kind == "*RIGID BODY")
                out.rigidBodies.insert("ref " + NodesOf(deck, Param(keyword, "REF NODE")) + "tie " +
                                       NodesOf(deck, Param(keyword, "TIE NSET")));
            if ((kind == "*ELEMENT" || kind == "*ELSET") && !elset.empty()) out.elemSets[elset];
            continue;
        }
        const std::vector<std::string> f = Fields(line);
        if (!couplingName.empty()) {
            for (const std::string& v : f) couplingText += " " + v;
        } else if (kind == "*ELEMENT" && !elset.empty() && IsNumber(f[0])) {
            out.elemSets[elset].insert(std::stoi(f[0]));
        } else if (kind == "*ELSET") {
            if (generate) {
                for (int id = std::stoi(f[0]); id <= std::stoi(f[1]); id += f.size() > 2 ? std::stoi(f[2]) : 1)
                    out.elemSets[elset].insert(id);
            } else {
                for (const std::string& m : f)
                    if (IsNumber(m)) out.elemSets[elset].insert(std::stoi(m));
            }
        } else if (kind == "*SHELL SECTION") {
            out.shellSections.emplace(elset, line);
            kind.clear();
        }
    }
    closeCoupling();
    return out;
}

// The demo block with its parts (testdata/held/block_parts.inp: a kinematic and a distributing
// coupling, a rigid body, a beam, a shell) and more of each, in the forms decks use: a kinematic
// coupling without data lines (every degree of freedom), a distributing coupling on a set-named
// reference node, a second rigid body, and two shells whose sections name element sets given in
// *ELSET blocks, one generated and one listed. Through the insertion every coupling and rigid
// body is in the written deck once, on the nodes it had, and every shell section's set is
// defined with the elements it had.
TEST(HeldNodes, EveryCouplingRigidBodyAndShellSetOfTheDeckIsWrittenOnceAsItWas)
{
    KelTest::InTempDir here("kel_held_several");
    std::string deck = KelTest::ReadFile(KelTest::TestData("held/block_parts.inp"));
    const std::string more =
        "*NODE\n9010, 15., 0., 0.\n9011, -15., 0., -5.\n9012, 0., 0., -15.\n"
        "*NSET, NSET=RP2\n9011\n"
        "*ELSET, ELSET=RIGHTEL, GENERATE\n52, 64, 4\n"
        "*SURFACE, TYPE=ELEMENT, NAME=RIGHT\nRIGHTEL, S4\n"
        "*COUPLING, CONSTRAINT NAME=CK2, REF NODE=9010, SURFACE=RIGHT\n*KINEMATIC\n"
        "*COUPLING, CONSTRAINT NAME=CD2, REF NODE=RP2, SURFACE=LEFT\n*DISTRIBUTING\n1, 6\n"
        "*NSET, NSET=RIGIDB\n1, 9\n"
        "*RIGID BODY, REF NODE=9012, TIE NSET=RIGIDB\n"
        "*ELEMENT, TYPE=S4\n90012, 9, 27, 189, 171\n90013, 27, 45, 207, 189\n"
        "*ELSET, ELSET=SHELLG, GENERATE\n90012, 90012, 1\n"
        "*ELSET, ELSET=SHELLL\n90013,\n"
        "*SHELL SECTION, ELSET=SHELLG, MATERIAL=STEEL\n0.5\n"
        "*SHELL SECTION, ELSET=SHELLL, MATERIAL=STEEL\n0.25\n";
    deck.insert(deck.find("*STEP"), more);
    std::ofstream("several.inp", std::ios::binary) << deck;
    const Constraints before = ConstraintsOf(deck);
    // The fixture holds what the test is about.
    ASSERT_EQ(before.couplings.size(), 4u);
    ASSERT_EQ(before.rigidBodies.size(), 2u);
    ASSERT_EQ(before.shellSections.size(), 3u);
    ASSERT_EQ(before.elemSets.at("SHELLG"), std::set<int>{90012});

    const auto core = AbaqusPennyInserted("several.inp");
    ASSERT_TRUE(core);
    const std::string text = KelTest::WrittenAbaqus(*KelTest::ModelsOf(*core).model);
    std::ofstream("cracked.inp", std::ios::binary) << text;
    const Constraints after = ConstraintsOf(text);
    ExpectEverythingNamedIsDefined(Parse(text));

    for (const auto& [name, held] : before.couplings) {
        SCOPED_TRACE("coupling " + name);
        ASSERT_EQ(after.couplings.count(name), 1u) << "not written once";
        EXPECT_EQ(after.couplings.find(name)->second, held);
    }
    EXPECT_EQ(after.couplings.size(), before.couplings.size());
    EXPECT_EQ(after.rigidBodies, before.rigidBodies);
    for (const auto& [set, thickness] : before.shellSections) {
        SCOPED_TRACE("shell section on " + set);
        ASSERT_EQ(after.shellSections.count(set), 1u);
        EXPECT_EQ(after.shellSections.find(set)->second, thickness);
        ASSERT_TRUE(after.elemSets.count(set)) << "its element set is not defined";
        EXPECT_EQ(after.elemSets.at(set), before.elemSets.at(set));
    }
}

// A model as CAE writes it (testdata/held/cae_block.inp): the block and a skin as two parts,
// instanced in an assembly, three reference points coupled to three faces (a kinematic coupling
// without data lines, a distributing one with a weighting parameter, a kinematic one with a
// line), a tie of the skin to the block and the shell section on a generated *ELSET. The
// instances' ids are their own, so the written deck numbers them anew: each coupling is found
// by its name, on a reference node at its point, and the skin by its elements' places.
TEST(HeldNodes, AModelOfPartsAndInstancesKeepsEveryCouplingTieAndShellSetThroughTheInsertion)
{
    KelTest::InTempDir here("kel_held_cae");
    const std::string path = KelTest::TestData("held/cae_block.inp");
    const auto core = AbaqusPennyInserted(path);
    ASSERT_TRUE(core);
    const std::string text = KelTest::WrittenAbaqus(*KelTest::ModelsOf(*core).model);
    std::ofstream("cracked.inp", std::ios::binary) << text;
    const Deck after = Parse(text);
    ExpectEverythingNamedIsDefined(after);

    // The couplings: name -> (reference point, kind and data lines), as the fixture gives them.
    const std::map<std::string, std::pair<Point, std::string>> couplings = {
        {"CTOP", {Point{0, 0, 15}, "*KINEMATIC"}},
        {"CSIDE", {Point{-15, 0, 0}, "*DISTRIBUTING"}},
        {"CBACK", {Point{0, -15, 0}, "*KINEMATIC 1 3"}},
    };
    std::map<std::string, int> seen;
    std::set<std::string> tiedSurfaces;
    int ties = 0;
    std::string shellSet, open, kind;
    std::vector<std::string> lines;
    {
        std::istringstream in(text);
        for (std::string raw; std::getline(in, raw);) lines.push_back(Trim(raw));
    }
    for (std::size_t at = 0; at < lines.size(); ++at) {
        const std::string& line = lines[at];
        if (line.empty() || line.rfind("**", 0) == 0) continue;
        const std::vector<std::string> f = Fields(line);
        if (line[0] == '*') {
            kind = Upper(f[0]);
            if (kind == "*COUPLING") {
                open = Param(f, "CONSTRAINT NAME");
                ++seen[open];
                const auto want = couplings.find(open);
                if (want == couplings.end()) {
                    ADD_FAILURE() << "a coupling the deck has not: " << line;
                    continue;
                }
                const std::string ref = Param(f, "REF NODE");
                ASSERT_TRUE(after.nodeSets.count(ref)) << line;
                ASSERT_EQ(after.nodeSets.at(ref).size(), 1u) << line;
                const Point& p = after.nodes.at(*after.nodeSets.at(ref).begin());
                const Point& q = want->second.first;
                EXPECT_LE(std::hypot(p.x - q.x, p.y - q.y, p.z - q.z), 1e-9) << open << "'s reference node moved";
            } else if ((kind == "*KINEMATIC" || kind == "*DISTRIBUTING") && !open.empty()) {
                std::string definition = kind;
                if (at + 1 < lines.size() && !lines[at + 1].empty() && lines[at + 1][0] != '*')
                    for (const std::string& v : Fields(lines[++at])) definition += " " + v;
                EXPECT_EQ(definition, couplings.at(open).second) << open;
                open.clear();
            } else {
                open.clear();
            }
            if (kind == "*TIE") ++ties;
            if (kind == "*SHELL SECTION") shellSet = Param(f, "ELSET");
            continue;
        }
        if (kind == "*TIE")
            for (const std::string& s : f) tiedSurfaces.insert(Upper(s));
    }
    for (const auto& [name, want] : couplings) EXPECT_EQ(seen[name], 1) << "coupling " << name;
    EXPECT_EQ(ties, 1);
    ASSERT_EQ(tiedSurfaces.size(), 2u);
    for (const std::string& s : tiedSurfaces) EXPECT_TRUE(after.surfaces.count(s)) << "tie surface " << s;

    // The skin: 16 S4R in the shell section's set, on the face x = +10 over its 5 mm grid.
    ASSERT_FALSE(shellSet.empty());
    std::set<std::pair<int, int>> cells;
    int skins = 0;
    for (const auto& [id, e] : after.elems) {
        if (e.type != "S4R") continue;
        ++skins;
        double y = 0, z = 0;
        for (const int n : e.nodes) {
            EXPECT_NEAR(after.nodes.at(n).x, 10.0, 1e-9);
            y += after.nodes.at(n).y / 4;
            z += after.nodes.at(n).z / 4;
        }
        cells.insert({static_cast<int>(std::lround(y)), static_cast<int>(std::lround(z))});
    }
    EXPECT_EQ(skins, 16);
    EXPECT_EQ(cells.size(), 16u) << "the skin's elements are not on the 16 cells of the face";
    const Constraints sets = ConstraintsOf(text);
    ASSERT_TRUE(sets.elemSets.count(shellSet)) << "the shell section's set " << shellSet << " is not defined";
    EXPECT_EQ(sets.elemSets.at(shellSet).size(), 16u);
}

// Two rigid elements of each kind in a NASTRAN deck, each on a reference grid of its own and
// corners of the block's faces: every one is in the written deck once, under its id, with the
// fields it had.
TEST(HeldNodes, EveryRigidElementOfANastranDeckIsWrittenOnceUnderItsId)
{
    KelTest::InTempDir here("kel_held_rigid");
    std::string deck = NastranBlock();
    deck.erase(deck.rfind("ENDDATA"));
    const auto grid = [](int i, int j, int k) { return Field(std::to_string(GridNode(i, j, k)), 8); };
    deck += "GRID        9000              0.      0.     20.\n"
            "GRID        9001              0.      0.    -20.\n"
            "GRID        9002            -20.      0.      0.\n"
            "GRID        9003             20.      0.      0.\n";
    deck += "RBE2         700    9000  123456" + grid(0, 0, 4) + grid(4, 0, 4) + grid(4, 4, 4) + grid(0, 4, 4) + "\n";
    deck += "RBE2         701    9001     123" + grid(0, 0, 0) + grid(4, 0, 0) + grid(4, 4, 0) + "\n";
    deck += "RBE3         710            9002  123456      1.     123" + grid(0, 0, 1) + grid(0, 4, 1) + "\n" +
            "        " + grid(0, 4, 3) + grid(0, 0, 3) + "\n";
    deck += "RBE3         711            9003     123      2.     123" + grid(4, 1, 1) + grid(4, 3, 1) + "\n" +
            "        " + grid(4, 3, 3) + "\n";
    deck += "FORCE         50    9000       0     10.      0.      0.      1.\n";
    deck += "ENDDATA\n";
    const auto before = NastranCards(deck);
    const std::string written = CrackedText("rigid.bdf", deck, true);
    ASSERT_FALSE(written.empty());
    const auto after = NastranCards(written);

    // A card's fields as numbers where they are numbers, trailing blanks left off.
    const auto normal = [](std::vector<std::string> f) {
        while (!f.empty() && f.back().empty()) f.pop_back();
        for (std::string& v : f)
            if (!v.empty() && (std::isdigit(static_cast<unsigned char>(v[0])) || v[0] == '.' || v[0] == '-')) {
                char text[32];
                std::snprintf(text, sizeof text, "%.9g", Real(v));
                v = text;
            }
        return f;
    };
    for (const char* card : {"RBE2", "RBE3"}) {
        SCOPED_TRACE(card);
        std::map<std::string, std::vector<std::string>> was, is;
        for (auto [it, end] = before.equal_range(card); it != end; ++it) was[it->second[1]] = normal(it->second);
        for (auto [it, end] = after.equal_range(card); it != end; ++it) {
            EXPECT_FALSE(is.count(it->second[1])) << "element " << it->second[1] << " is written twice";
            is[it->second[1]] = normal(it->second);
        }
        ASSERT_EQ(was.size(), 2u);
        EXPECT_EQ(is, was);
    }
    const Deck cracked = ParseNastran(written);
    for (const int id : {9000, 9001, 9002, 9003}) EXPECT_TRUE(cracked.nodes.count(id)) << "grid " << id;
}

// Coupled sets of an ANSYS deck on the block's faces away from the penny: every CP line is in
// the written deck once, naming the nodes it named, and each of them is at its place.
TEST(HeldNodes, EveryCoupledSetOfAnAnsysDeckIsWrittenOnceOnItsNodes)
{
    KelTest::InTempDir here("kel_held_cp");
    std::string deck = AnsysBlock();
    const std::vector<std::vector<int>> sets = {{GridNode(0, 0, 4), GridNode(0, 1, 4), GridNode(0, 2, 4)},
                                                {GridNode(4, 2, 0), GridNode(4, 3, 0), GridNode(4, 4, 0)}};
    std::string cards;
    const char* labels[] = {"UX", "UZ"};
    for (size_t s = 0; s < sets.size(); ++s) {
        cards += "CP," + std::to_string(s + 1) + ",3," + labels[s] + ",0";
        for (const int n : sets[s]) cards += "," + std::to_string(n);
        cards += "\n";
    }
    deck.replace(deck.find("FINISH"), 0, cards);
    const std::string written = CrackedText("cp.cdb", deck, false);
    ASSERT_FALSE(written.empty());
    const Deck after = ParseAnsys(written);
    ASSERT_GT(after.elems.size(), 65u) << "the block was to be remeshed";

    std::vector<std::pair<std::string, std::vector<int>>> cpLines;
    std::istringstream in(written);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> f = Fields(Upper(Trim(line)));
        if (f.empty() || f[0] != "CP") continue;
        std::vector<int> nodes;
        for (size_t at = 5; at < f.size(); ++at) nodes.push_back(std::stoi(f[at]));
        cpLines.emplace_back(f[3], nodes);
    }
    ASSERT_EQ(cpLines.size(), sets.size());
    for (size_t s = 0; s < sets.size(); ++s) {
        SCOPED_TRACE("CP " + std::to_string(s + 1));
        EXPECT_EQ(cpLines[s].first, labels[s]);
        EXPECT_EQ(cpLines[s].second, sets[s]);
        for (const int n : sets[s]) {
            ASSERT_TRUE(after.nodes.count(n)) << "node " << n << " is not defined";
            const Point p = GridPoint((n - 1) % 5, (n - 1) / 5 % 5, (n - 1) / 25);
            const Point& q = after.nodes.at(n);
            EXPECT_LE(std::hypot(q.x - p.x, q.y - p.y, q.z - p.z), 1e-9) << "node " << n << " moved";
        }
    }
}

// The skins the remesh must rebuild, on a row of three unit bricks along x (x in [0, 3]) with
// the flaw's box reaching x = 1.2: a skin counts only on an exterior face of the solid mesh, in
// whatever order it lists the face's corners, and is left to the remesh when one of its nodes
// lies in the box or has an exterior face round it that reaches into it.
TEST(HeldNodes, TheSkinsLeftToTheRemeshAreThoseOnExteriorFacesTheBoxReaches)
{
    FemModel model;
    KelTest::BlockMesher mesher(model);
    mesher.AddBlock({0, 0, 0}, {3, 1, 1}, 3, 1, 1, FemModel::kBrick8);
    const auto at = [&](double x, double y, double z) {
        const int id = mesher.NodeAt({x, y, z});
        EXPECT_GT(id, 0) << x << ' ' << y << ' ' << z;
        return id;
    };
    const auto quad = [&](int id, std::initializer_list<Vec3D> corners) {
        KTools::List<int> nodes;
        for (const Vec3D& p : corners) nodes.Append(at(p.x, p.y, p.z));
        model.AddOtherElem(id, 2, nodes);
    };
    const Vec3D lo(-0.5, -1.0, -1.0), hi(1.2, 2.0, 2.0);
    EXPECT_EQ(KCore::SkinsLeftToTheRemesh(model, lo, hi).Count(), 0);   // no skin at all
    KTools::List<int> line;
    line.Append(at(0, 0, 0));
    line.Append(at(1, 0, 0));
    model.AddOtherElem(906, 2, line);   // two nodes in the box: no face, no skin
    EXPECT_EQ(KCore::SkinsLeftToTheRemesh(model, lo, hi).Count(), 0);
    quad(901, {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}});   // the end x = 0, in the box
    quad(902, {{1, 1, 1}, {1, 0, 1}, {0, 0, 1}, {0, 1, 1}});   // the first brick's top, corners turned
    quad(903, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}});   // between two bricks: no exterior face
    quad(904, {{3, 0, 0}, {3, 1, 0}, {3, 1, 1}, {3, 0, 1}});   // the end x = 3: its faces stay clear
    quad(905, {{0, 0, 0}, {1, 1, 0}, {1, 1, 1}, {0, 0, 1}});   // a diagonal of the first brick
    // The third brick's top: its nodes at x = 2 have the second brick's faces round them,
    // which reach x = 1.
    quad(907, {{2, 0, 1}, {3, 0, 1}, {3, 1, 1}, {2, 1, 1}});
    const KTools::List<int> left = KCore::SkinsLeftToTheRemesh(model, lo, hi);
    EXPECT_EQ(std::vector<int>(left.begin(), left.end()), (std::vector<int>{901, 902, 907}));
}

// ----- Shell skins on a top face the remesh divides into triangles, in NASTRAN and ANSYS decks -----

// The 16 faces of the block's top z = +10, corners counterclockwise seen from above.
std::vector<std::vector<int>> TopQuads()
{
    std::vector<std::vector<int>> quads;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            quads.push_back({GridNode(i, j, 4), GridNode(i + 1, j, 4), GridNode(i + 1, j + 1, 4), GridNode(i, j + 1, 4)});
    return quads;
}

// The top of the block with a shell skin of its own property on each face, elements 90100 on:
// a NASTRAN CQUAD4 of property 3 (the card's fields after the grids as given), or an ANSYS
// SHELL181 of material 1 and section 3.
std::string NastranTopSkin(const std::string& afterGrids)
{
    std::string deck = NastranBlock();
    deck.erase(deck.rfind("ENDDATA"));
    int id = 90100;
    for (const std::vector<int>& q : TopQuads()) {
        deck += "CQUAD4  " + Field(std::to_string(id++), 8) + "       3";
        for (const int n : q) deck += Field(std::to_string(n), 8);
        deck += afterGrids + "\n";
    }
    return deck + "PSHELL         3       1     .25\nENDDATA\n";
}

std::string AnsysTopSkin(int ansysType)
{
    std::string deck = AnsysBlock();
    deck.replace(deck.find("ET,2,181\n"), 9, "ET,2,181\nET,3," + std::to_string(ansysType) + "\n");
    deck.replace(deck.find("EBLOCK,19,SOLID,        65,        65"), 37, "EBLOCK,19,SOLID,        81,        81");
    std::string records;
    int id = 90100;
    for (const std::vector<int>& q : TopQuads()) {
        for (const int v : {1, 3, 1, 3, 0, 0, 0, 0, 4, 0, id++}) records += Field(std::to_string(v), 9);
        for (const int n : q) records += Field(std::to_string(n), 9);
        records += "\n";
    }
    deck.replace(deck.find("       -1\nFINISH"), 0, records);
    return deck;
}

std::unique_ptr<FemModel> ReadDeck(const std::string& file, const std::string& text, bool nastran)
{
    std::ofstream(file, std::ios::binary) << text;
    auto model = std::make_unique<FemModel>();
    KelTest::LogCapture log;
    bool read = false;
    if (nastran) {
        std::ifstream in(file, std::ios::binary);
        read = ReadNastranModel(in, *model, file.c_str(), 0, 0);
    } else {
        read = ReadAnsysModel(*model, file.c_str(), kAnsysReadOrdinary, 0, false);
    }
    EXPECT_TRUE(read) << log.Text();
    return read ? std::move(model) : nullptr;
}

// A core holding `model` with `flaw` inserted, or the insertion's error in `error`.
std::unique_ptr<KCore::KELCore> Inserted(std::unique_ptr<FemModel> model, int modelType, const FlawGeometry& flaw,
                                         std::string& error)
{
    auto core = std::make_unique<KCore::KELCore>();
    KelTest::ModelsOf(*core).origModel = std::make_unique<FemModel>(*model);
    KelTest::ModelsOf(*core).origModelQueries = std::make_unique<KTools::MeshTools>(*KelTest::ModelsOf(*core).origModel);
    KelTest::ModelsOf(*core).model = std::move(model);
    KelTest::SetModelType(*core, modelType);
    try {
        if (!core->InsertAndMeshFlaw(flaw, nullptr)) error = "the insertion answered false";
    } catch (const KCore::ExceptionBase& e) {
        error = e.message.CStr();
    }
    return core;
}

// The quadrilateral shells on the top the flaw's box reaches come back on the new triangular
// faces as their format's triangle of the same family, with the same property; together the
// skins cover the top, 20 x 20 = 400, as the top's solid faces do.
TEST(HeldNodes, AShellSkinOnARemeshedTopOfANastranOrAnsysDeckComesBackAsItsTriangles)
{
    struct Case {
        const char* name;
        bool nastran;
        const char* quad;      // the skin's type as the written deck names it
        const char* triangle;  // its triangle's
        const char* afterGrids = "";  // NASTRAN: the fields after the grids
    };
    const Case cases[] = {
        {"NASTRAN CQUAD4", true, "CQUAD4", "CTRIA3"},
        {"NASTRAN CQUAD4 with a material coordinate system and an offset", true, "CQUAD4", "CTRIA3",
         "       7     .01"},
        {"ANSYS SHELL181", false, "181", "181"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelTest::InTempDir here("kel_held_shell_skin");
        std::unique_ptr<FemModel> model = c.nastran ? ReadDeck("top.bdf", NastranTopSkin(c.afterGrids), true)
                                                    : ReadDeck("top.cdb", AnsysTopSkin(181), false);
        ASSERT_TRUE(model);
        std::string error;
        const std::unique_ptr<KCore::KELCore> core = Inserted(std::move(model), c.nastran ? 8 : 2, *KelTest::PennyUnderTheTop(), error);
        ASSERT_EQ(error, "");
        FemModel& cracked = *KelTest::ModelsOf(*core).model;
        std::ostringstream written;
        written.imbue(std::locale::classic());
        if (c.nastran) {
            NastranOutOptions options;
            ASSERT_TRUE(WriteNastranModel(written, cracked, options, 2));
        } else {
            AnsysOutOptions options;
            ASSERT_TRUE(WriteAnsysModel(written, cracked, options, kAnsysWriteModel, "cracked.cdb"));
        }
        std::ofstream(c.nastran ? "cracked.bdf" : "cracked.cdb", std::ios::binary) << written.str();

        // The skins of the written deck on the top: (id, type, property, nodes), by the test's own reading.
        struct Skin {
            int id;
            std::string type, property;
            std::vector<int> nodes;
        };
        std::vector<Skin> skins;
        Deck deck;
        if (c.nastran) {
            const auto cards = NastranCards(written.str());
            for (auto [it, end] = cards.equal_range("GRID"); it != end; ++it)
                deck.nodes[std::stoi(it->second[1])] =
                    Point{Real(it->second[3]), Real(it->second[4]), Real(it->second[5])};
            for (const char* card : {"CQUAD4", "CTRIA3"})
                for (auto [it, end] = cards.equal_range(card); it != end; ++it) {
                    const std::vector<std::string>& f = it->second;
                    const size_t grids = std::string(card) == "CQUAD4" ? 4 : 3;
                    ASSERT_GE(f.size(), 3 + grids);
                    Skin skin{std::stoi(f[1]), card, f[2], {}};
                    if (skin.id == kShellId) continue;  // the block's own shell on its side
                    for (size_t k = 0; k < grids; ++k) skin.nodes.push_back(std::stoi(f[3 + k]));
                    // The fields after the grids as the old card gave them.
                    const std::vector<std::string> rest = Words(c.afterGrids);
                    const size_t theta = std::string(card) == "CQUAD4" ? 7 : 6;
                    for (size_t k = 0; k < rest.size(); ++k) {
                        ASSERT_LT(theta + k, f.size()) << "card " << f[1];
                        EXPECT_EQ(Real(f[theta + k]), Real(rest[k])) << "card " << f[1] << " field " << theta + k;
                    }
                    skins.push_back(skin);
                }
        } else {
            deck = ParseAnsys(written.str());
            for (const auto& [id, e] : deck.elems)
                if (e.type == "181" && id != kShellId) skins.push_back(Skin{id, e.type, e.property, e.nodes});
        }
        double area = 0.0;
        int triangles = 0;
        for (const Skin& skin : skins) {
            SCOPED_TRACE("skin " + std::to_string(skin.id));
            EXPECT_EQ(skin.property, c.nastran ? "3" : "1 3") << "the skin's property changed";
            Element e;
            e.nodes = skin.nodes;
            for (const int n : skin.nodes) {
                ASSERT_TRUE(deck.nodes.count(n)) << "node " << n << " is not defined";
                EXPECT_NEAR(deck.nodes.at(n).z, 10.0, 1e-9) << "node " << n << " is off the top";
            }
            const Point a = AreaOf(deck, e);
            EXPECT_GT(a.z, 0.0) << "the skin faces into the block";
            area += std::sqrt(DotOf(a, a));
            const bool triangle = std::set<int>(skin.nodes.begin(), skin.nodes.end()).size() == 3;
            if (triangle) {
                ++triangles;
                EXPECT_EQ(skin.type, c.triangle);
                EXPECT_GT(skin.id, 90115) << "a rebuilt skin took an id of the model";
            } else {
                EXPECT_EQ(skin.type, c.quad);
            }
        }
        EXPECT_GT(triangles, 0) << "the remesh was to divide the top into triangles";
        EXPECT_NEAR(area, 400.0, 1e-9 * 400.0);
    }
}

// A part the insertion cannot carry is named by its deck's own words, whatever the format.
TEST(HeldNodes, APartTheInsertionCannotCarryIsNamedByItsDecksWords)
{
    struct Case {
        const char* name;
        std::string deck;
        bool nastran;
        bool underTheTop;          // the flaw under the top, else at the centre
        std::string expected;      // in the error
    };
    const int centre = GridNode(2, 2, 2);
    std::string conm2 = NastranBlock();
    conm2.replace(conm2.rfind("ENDDATA"), 0, "CONM2        701" + Field(std::to_string(centre), 8) + "       0     2.5\n");
    std::string mass21 = AnsysBlock();
    mass21.replace(mass21.find("ET,2,181\n"), 9, "ET,2,181\nET,3,21\n");
    mass21.replace(mass21.find("EBLOCK,19,SOLID,        65,        65"), 37, "EBLOCK,19,SOLID,        66,        66");
    {
        std::string record;
        for (const int v : {1, 3, 1, 1, 0, 0, 0, 0, 1, 0, 701}) record += Field(std::to_string(v), 9);
        mass21.replace(mass21.find("       -1\nFINISH"), 0, record + Field(std::to_string(centre), 9) + "\n");
    }
    const std::string cannot = " cannot be carried into the cracked model: ";
    const Case cases[] = {
        {"a NASTRAN mass inside the body", conm2, true, false,
         "node " + std::to_string(centre) + " of CONM2 701 cannot keep its id and place: it lies"},
        {"an ANSYS mass inside the body", mass21, false, false,
         "node " + std::to_string(centre) + " of MASS21 701 cannot keep its id and place: it lies"},
        {"a NASTRAN shell whose material angle is measured from its own side", NastranTopSkin("     30."), true, true,
         cannot + "its material angle THETA 30. is measured from its own first side"},
        {"a NASTRAN shell of corner thicknesses that differ", NastranTopSkin("\n" + std::string(24, ' ') + "      .2      .2      .3      .3"),
         true, true, cannot + "its corner thicknesses differ (.2, .3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelTest::InTempDir here("kel_held_words");
        std::unique_ptr<FemModel> model = ReadDeck(c.nastran ? "deck.bdf" : "deck.cdb", c.deck, c.nastran);
        ASSERT_TRUE(model);
        KelTest::LogCapture log;
        std::string error;
        const std::unique_ptr<FlawGeometry> flaw = c.underTheTop ? KelTest::PennyUnderTheTop() : Penny();
        const std::unique_ptr<KCore::KELCore> core = Inserted(std::move(model), c.nastran ? 8 : 2, *flaw, error);
        ASSERT_NE(error.find(c.expected), std::string::npos) << error;
        // A skin is named by its card and its id: one of the top's.
        if (c.underTheTop) {
            const size_t at = error.find(cannot);
            ASSERT_GE(at, 12u);
            EXPECT_EQ(error.substr(at - 12, 10), "CQUAD4 901") << error;
        }
        EXPECT_EQ(error.find("(type"), std::string::npos) << error;
        EXPECT_EQ(log.Count(c.expected.c_str()), 1) << log.Text();
    }
}

}  // namespace
