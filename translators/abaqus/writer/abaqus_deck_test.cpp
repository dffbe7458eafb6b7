// Whole decks from other tools: the example decks of the CalculiX test suite (an ABAQUS-input
// solver, whose .frd node blocks give independent coordinates) and the decks of
// ../shared/realdata/abaqus. Without the example decks or the solver the tests fail; the real
// decks' tests skip when those decks are not on this machine.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifdef KEL_HAVE_ZLIB
#include "testsupport/gz_text.hpp"
#endif

#include "ktools/base/c_numbers.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "testsupport/translators/ccx_dat.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "testsupport/translators/abaqus_test_decks.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::FemModel;

const char* const kCcxDir = "/usr/share/doc/calculix-ccx-test/examples/test";

std::string RealDataDir()
{
    for (const char* dir : {"/work/shared/realdata/abaqus", "../shared/realdata/abaqus", "../../shared/realdata/abaqus"})
        if (fs::exists(dir)) return dir;
    return std::string();
}

// The text of a file, unpacked when it ends in ".gz"; empty when it cannot be read.
std::string ReadMaybePacked(const fs::path& path)
{
    if (path.extension() != ".gz") return KelTest::ReadFile(path.string());
#ifdef KEL_HAVE_ZLIB
    return KelTest::ReadGzText(path.string());
#else
    return std::string();
#endif
}

struct Deck {
    std::string name;  // without .inp
    std::string path;  // readable .inp
};

// Every deck of the CalculiX examples, unpacked into a temporary folder once.
const std::vector<Deck>& CcxDecks()
{
    static const std::vector<Deck> decks = [] {
        std::vector<Deck> out;
        if (!fs::exists(kCcxDir)) return out;
        const std::string dir = KelTest::TempDir("abaqus_ccx_decks");
        for (const auto& entry : fs::directory_iterator(kCcxDir)) {
            std::string file = entry.path().filename().string();
            const bool packed = file.size() > 3 && file.compare(file.size() - 3, 3, ".gz") == 0;
            const std::string plain = packed ? file.substr(0, file.size() - 3) : file;
            if (plain.size() < 5 || plain.compare(plain.size() - 4, 4, ".inp") != 0) continue;
            const std::string text = ReadMaybePacked(entry.path());
            if (text.empty()) continue;
            const std::string path = dir + "/" + plain;
            KelTest::WriteFile(path, text);
            out.push_back({plain.substr(0, plain.size() - 4), path});
        }
        std::sort(out.begin(), out.end(), [](const Deck& a, const Deck& b) { return a.name < b.name; });
        return out;
    }();
    return decks;
}

// Node id -> coordinates of the first node block of a .frd file.
std::map<int, std::array<double, 3>> FrdNodes(const std::string& text)
{
    std::map<int, std::array<double, 3>> nodes;
    std::istringstream in(text);
    std::string line;
    bool inBlock = false;
    while (std::getline(in, line)) {
        if (!inBlock) {
            if (line.compare(0, 6, "    2C") == 0) inBlock = true;
            continue;
        }
        if (line.compare(0, 3, " -3") == 0) break;
        if (line.compare(0, 3, " -1") != 0 || line.size() < 49) continue;
        // " -1", the id in 10 columns, three reals in 12 columns each.
        const int id = KTools::AtoiC(line.substr(3, 10));
        nodes[id] = {KTools::AtofC(line.substr(13, 12)), KTools::AtofC(line.substr(25, 12)),
                     KTools::AtofC(line.substr(37, 12))};
    }
    return nodes;
}

// Jacobian determinants of a solid element at its centre and at points a quarter of the way
// towards each face of its natural domain.
std::vector<double> Jacobians(const FemModel& model, const FemModel::Elem& elem)
{
    const KTools::ElemClass* elemClass = nullptr;
    FemModel::GetSolidElemClass(elem.type, elemClass);
    std::vector<double> dets;
    if (elemClass == nullptr) return dets;
    const KTools::Vec3D centre = elemClass->CenterPoint();
    std::vector<KTools::Vec3D> points = {centre};
    for (int axis = 0; axis < 3; ++axis) {
        for (double sign : {-0.25, 0.25}) {
            KTools::Vec3D p = centre;
            (axis == 0 ? p.x : axis == 1 ? p.y : p.z) += sign;
            if (elemClass->IsInside(p, 0)) points.push_back(p);
        }
    }
    double dN[27][3];
    for (const KTools::Vec3D& p : points) {
        const int n = elemClass->ShapeDerivatives(p, dN);
        double J[3][3] = {};
        for (int k = 0; k < n && k < elem.nodes.Count(); ++k) {
            const FemModel::Node* node = model.FindNode(elem.nodes[k]);
            if (node == nullptr) return {};
            const double xyz[3] = {node->position.x, node->position.y, node->position.z};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) J[i][j] += dN[k][j] * xyz[i];
        }
        dets.push_back(J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) - J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
                       J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]));
    }
    return dets;
}

// Example decks whose loads the model cannot carry: the read stops naming the card, rather
// than pass a load the cracked deck would lose or the load balance would not see.
const std::map<std::string, const char*>& RefusedCcxDecks()
{
    static const std::map<std::string, const char*> refused = {
        {"beamd2", "*DLOAD P2NP on LAST loads solid element 32: a load of this kind on solid elements cannot be carried"},
        {"beamread", "*DLOAD element 29 not in the model; its load cannot be carried"},
        {"cubenewt", "*DLOAD NEWTON on Eall loads solid element 2: a load of this kind on solid elements cannot be carried"},
    };
    return refused;
}

TEST(AbaqusDecks, CcxExamplesReadThroughEveryEntry)
{
    const std::vector<Deck>& decks = CcxDecks();
    if (decks.empty()) FAIL() << "CalculiX example decks are not installed (make deps installs calculix-ccx-test)";
    EXPECT_EQ(decks.size(), 355u);
    int read = 0;
    for (const Deck& deck : decks) {
        KelTest::LogCapture log;
        FemModel full, global, mesh;
        const auto refused = RefusedCcxDecks().find(deck.name);
        if (refused != RefusedCcxDecks().end()) {
            EXPECT_FALSE(ReadAbaqusModel(full, deck.path.c_str(), 0, 0, false)) << deck.name;
            EXPECT_NE(log.Text().find(refused->second), std::string::npos) << deck.name << ": " << log.Text();
            continue;
        }
        try {
            if (ReadAbaqusModel(full, deck.path.c_str(), 0, 0, false))
                ++read;
            else
                ADD_FAILURE() << deck.name << " was not read: " << log.Text();
            ReadAbaqusGlobalModel(global, deck.path.c_str());
            ReadAbaqusMeshOnly(mesh, deck.path.c_str());
        } catch (const KTools::FileIterator::NumValuesExc& e) {
            ADD_FAILURE() << deck.name << ": " << e.Line().CStr();
        } catch (const AbaqusFileStack::FileOpenError& e) {
            ADD_FAILURE() << deck.name << ": cannot open " << e.fileName.CStr();
        } catch (const ReservedMap::Ambiguous& e) {
            ADD_FAILURE() << deck.name << ": ambiguous " << e.text.CStr();
        } catch (const KTools::ExceptBase& e) {
            ADD_FAILURE() << deck.name << ": " << e.Message().CStr();
        }
        // A pre-tension node that no element uses is a reference node of the full read.
        int moved = 0;
        for (auto it = full.refNodes.Begin(); it.Valid(); it.Next()) moved += full.nodes.Contains(it.Key()) ? 0 : 1;
        EXPECT_EQ(full.nodes.Count() + moved, mesh.nodes.Count()) << deck.name;
        EXPECT_EQ(full.elems.Count(), mesh.elems.Count()) << deck.name;
    }
    EXPECT_EQ(read, 355 - static_cast<int>(RefusedCcxDecks().size()));
}

TEST(AbaqusDecks, CcxExamplesRoundTripThroughTheWriter)
{
    const std::vector<Deck>& decks = CcxDecks();
    if (decks.empty()) FAIL() << "CalculiX example decks are not installed (make deps installs calculix-ccx-test)";
    // Decks that load one node twice in a step through overlapping sets: the loads are written
    // by node and read back as one block, in which the later value of a node replaces the
    // earlier one, as the solver does.
    const std::vector<std::string> twice = {"edgeload", "multistage"};
    // A deck that defines an element surface of one name twice: the model keeps both, the
    // writer writes the first surface of a name (as a surface is named once in a deck), so the
    // read-back holds one.
    const std::vector<std::string> surfaceTwice = {"metalformingmortar"};
    // Decks whose written form states another model than the plain count of the original, by a
    // rule of the translator's own, are not held to the count: a first node line of the id
    // alone ends the *NODE block; a coupled temperature-displacement step has the writer give
    // the solids their coupled type (C3D20 becomes C3D20T); boundary conditions on degrees of
    // freedom other than displacements and rotations (1-6), potential (9) and temperature (11),
    // such as a fluid network's, are dropped with a warning.
    const std::map<std::string, const char*> notCounted = {
        {"planestress3", "its first node line gives the id alone, which ends the *NODE block"},
    };
    auto leftOutOfCount = [&notCounted](const Deck& deck) -> const char* {
        const auto reason = notCounted.find(deck.name);
        if (reason != notCounted.end()) return reason->second;
        if (AbaqusTest::Upper(KelTest::ReadFile(deck.path)).find("*COUPLED TEMPERATURE-DISPLACEMENT") != std::string::npos)
            return "a coupled temperature-displacement step: the solids are written with their coupled type";
        for (const KelTest::AbaqusCards::Step& step : KelTest::ScanAbaqusCards(deck.path).steps)
            for (const auto& [key, value] : step.boundary)
                if (!((key.second >= 1 && key.second <= 6) || key.second == 9 || key.second == 11))
                    return "a boundary condition on a degree of freedom the translator does not carry";
        return nullptr;
    };
    int compared = 0, counted = 0, leftOut = 0;
    std::string uncounted;
    for (const Deck& deck : decks) {
        if (std::find(twice.begin(), twice.end(), deck.name) != twice.end()) continue;
        if (std::find(surfaceTwice.begin(), surfaceTwice.end(), deck.name) != surfaceTwice.end()) continue;
        if (RefusedCcxDecks().count(deck.name) > 0) continue;
        AbaqusTest::CardCount count;
        count.leftOut = leftOutOfCount(deck);
        if (count.leftOut != nullptr) ++leftOut;
        AbaqusTest::ExpectRoundTrip(deck.path, "abaqus_ccx_round_trip", &count);
        ++compared;
        if (count.compared) ++counted;
        if (!count.unsupported.empty()) uncounted += "  " + deck.name + ": " + count.unsupported + "\n";
    }
    // Every deck the writer takes is read back; most are also held to the count of their cards
    // (the others hold a keyword the count does not follow: generated nodes, equations, ...).
    std::printf("round trips: %d of %zu decks; held to the card count: %d; left out of the count by a rule of the "
                "translator: %d; not counted, by the keyword the count does not follow:\n%s",
                compared, decks.size(), counted, leftOut, uncounted.c_str());
    EXPECT_GT(compared, static_cast<int>(decks.size()) / 2);
    EXPECT_GT(counted, compared / 2);
}

TEST(AbaqusDecks, CcxNodesAndElementOrientation)
{
    const std::vector<Deck>& decks = CcxDecks();
    if (decks.empty()) FAIL() << "CalculiX example decks are not installed (make deps installs calculix-ccx-test)";
    int compared = 0;
    int solidDecks = 0;
    for (const Deck& deck : decks) {
        // Contact with ADJUST, and ties, which adjust by default, let the solver move nodes.
        std::string text = KelTest::ReadFile(deck.path);
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
        if (text.find("ADJUST") != std::string::npos || text.find("*TIE") != std::string::npos) continue;
        KelTest::LogCapture log;
        FemModel model;
        if (!ReadAbaqusModel(model, deck.path.c_str(), 0, 0, false)) continue;
        if (model.elems.Count() == 0 || model.otherElems.Count() > 0) continue;
        ++solidDecks;
        for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
            // The model's 6-node wedge class has a mirrored natural frame: a sound wedge has a
            // negative determinant in it, every other class a positive one.
            const double sign = it.Value().type == FemModel::ElemType(4) ? -1.0 : 1.0;
            for (double det : Jacobians(model, it.Value()))
                EXPECT_GT(sign * det, 0.0) << deck.name << " element " << it.Key() << " type " << int(it.Value().type);
        }
        fs::path frd = fs::path(kCcxDir) / (deck.name + ".frd.ref");
        if (!fs::exists(frd)) frd += ".gz";
        if (!fs::exists(frd)) continue;
        const auto nodes = FrdNodes(ReadMaybePacked(frd));
        if (nodes.empty()) continue;
        ++compared;
        int mismatches = 0;
        int checkedNodes = 0;
        for (const auto& [id, xyz] : nodes) {
            // Nodes the solver makes itself (cyclic sectors, pre-tension nodes) are not the deck's.
            const FemModel::Node* node = model.FindNode(id);
            if (node == nullptr) continue;
            ++checkedNodes;
            const double ours[3] = {node->position.x, node->position.y, node->position.z};
            for (int i = 0; i < 3; ++i) {
                // Six significant digits printed: half a unit of the sixth digit, plus the
                // rounding of values printed as zero.
                const double allowed = 5.0001e-6 * std::fabs(xyz[i]) + 1e-30;
                if (std::fabs(ours[i] - xyz[i]) > allowed && std::fabs(xyz[i]) > 0) ++mismatches;
                if (xyz[i] == 0 && std::fabs(ours[i]) >= 5e-6 * std::fabs(ours[i]) + 1e-36 && std::fabs(ours[i]) > 1e-30) ++mismatches;
            }
        }
        EXPECT_EQ(mismatches, 0) << deck.name << " (" << nodes.size() << " nodes)";
        EXPECT_GT(checkedNodes, 0) << deck.name;
    }
    EXPECT_GT(solidDecks, 100);
    EXPECT_GT(compared, 20);
}

int PlainSetCount(const std::string& text, const std::string& setName)
{
    std::istringstream in(text);
    std::string line;
    bool inSet = false;
    int count = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '*') {
            inSet = line == "*NSET, NSET=" + setName || line == "*NSET, NSET=" + setName + "\r";
            continue;
        }
        if (!inSet) continue;
        std::istringstream fields(line);
        std::string field;
        while (std::getline(fields, field, ','))
            if (field.find_first_not_of(" \t\r") != std::string::npos) ++count;
    }
    return count;
}

TEST(AbaqusDecks, RealDecksOfOtherTools)
{
    const std::string dir = RealDataDir();
    if (dir.empty()) GTEST_SKIP() << "no real decks here";
    {
        const std::string path = dir + "/abaqusreader_beam_c3d10.inp";
        FemModel model;
        ASSERT_TRUE(ReadAbaqusModel(model, path.c_str(), 0, 0, false));
        EXPECT_EQ(model.nodes.Count(), 298);
        EXPECT_EQ(model.elems.Count(), 120);
        const std::string text = KelTest::ReadFile(path);
        for (const char* set : {"SUPPORT", "LOAD", "TOP"}) {
            EXPECT_EQ(static_cast<int>(AbaqusTest::NodeSetIds(model, set).size()), PlainSetCount(text, set)) << set;
        }
        EXPECT_EQ(AbaqusTest::NodeSetIds(model, "TOP").size(), 83u);
        // The corner tetrahedra fill the 100 x 10 x 10 box.
        double volume = 0;
        for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
            const FemModel::Elem& e = it.Value();
            EXPECT_EQ(int(e.type), 1);
            EXPECT_EQ(AbaqusTest::StringValue(e.values.get(), "abaqus_native_element_eset"), "C3D10");
            KTools::Vec3D p[4];
            for (int k = 0; k < 4; ++k) p[k] = model.FindNode(e.nodes[k])->position;
            const KTools::Vec3D a = p[1] - p[0], b = p[2] - p[0], c = p[3] - p[0];
            volume += std::fabs(a.Dot(b.Cross(c))) / 6.0;
        }
        EXPECT_NEAR(volume, 10000.0, 1e-6);
    }
    {
        FemModel model;
        ASSERT_TRUE(ReadAbaqusModel(model, (dir + "/abaqusreader_cube_tet4_mixed_case.inp").c_str(), 0, 0, false));
        EXPECT_EQ(model.elems.Count(), 17);
        EXPECT_EQ(AbaqusTest::StringValue(model.FindElem(1)->values.get(), "abaqus_native_element_eset"), "C3D4");
        for (int id : {3, 4, 9, 10}) EXPECT_EQ(model.FindNode(id)->position.x, 10.0) << id;
    }
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".inp") continue;
        KelTest::LogCapture log;
        FemModel model;
        EXPECT_TRUE(ReadAbaqusModel(model, entry.path().string().c_str(), 0, 0, false)) << entry.path();
        EXPECT_GT(model.nodes.Count(), 0) << entry.path();
    }
}

TEST(AbaqusDecks, MutatedRealDecks)
{
    const std::string dir = RealDataDir();
    if (dir.empty()) GTEST_SKIP() << "no real decks here";
    const std::string base = KelTest::ReadFile(dir + "/abaqusreader_cube_tet4_mixed_case.inp");
    const std::string tmp = KelTest::TempDir("abaqus_real_mutations");
    for (const KelTest::Mutation& m : KelTest::Mutations(base, 300, 4711)) {
        KelTest::WriteFile(tmp + "/m.inp", m.text);
        KelTest::LogCapture log;
        FemModel model;
        try {
            if (!ReadAbaqusModel(model, (tmp + "/m.inp").c_str(), 0, 0, false)) {
                EXPECT_GE(log.WarningCount(), 1) << m.what;
            }
        } catch (const AbaqusFileStack::FileOpenError&) {
            ADD_FAILURE() << m.what;
        }
    }
}

}  // namespace

// ----- Re-solve harness: read -> write -> solve, against the suite's reference results -----

namespace {

// A .dat data line: every token a number.
bool NumbersOf(const std::string& line, std::vector<double>& out)
{
    out.clear();
    std::istringstream in(line);
    std::string token;
    while (in >> token) {
        char* end = nullptr;
        const double value = std::strtod(token.c_str(), &end);
        if (end == token.c_str() || *end != '\0') return false;
        out.push_back(value);
    }
    return !out.empty();
}

// The suite's rule: the same number of lines; in each block of data lines every number within
// 1e-3 of the largest magnitude of the reference block. Empty when the results agree.
std::string DatDifference(const std::string& got, const std::string& ref)
{
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) out.push_back(line);
        return out;
    };
    const std::vector<std::string> a = lines(got), b = lines(ref);
    if (a.size() != b.size()) return "line count " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
    std::vector<double> x, y;
    for (size_t start = 0; start < b.size();) {
        if (!NumbersOf(b[start], y)) {
            ++start;
            continue;
        }
        size_t end = start;
        double largest = 0;
        while (end < b.size() && NumbersOf(b[end], y)) {
            for (double v : y) largest = std::max(largest, std::fabs(v));
            ++end;
        }
        const double tolerance = largest > 0 ? 1e-3 * largest : 1e-12;
        for (size_t n = start; n < end; ++n) {
            NumbersOf(b[n], y);
            if (!NumbersOf(a[n], x) || x.size() != y.size()) return "line " + std::to_string(n + 1) + ": " + a[n];
            for (size_t k = 0; k < x.size(); ++k)
                if (std::fabs(x[k] - y[k]) > tolerance)
                    return "line " + std::to_string(n + 1) + ": " + a[n] + " vs " + b[n];
        }
        start = end;
    }
    return "";
}

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// The keyword of a keyword line, upper case, blanks at its end removed; empty for other lines.
std::string KeywordOf(const std::string& line)
{
    if (line.empty() || line[0] != '*' || (line.size() > 1 && line[1] == '*')) return "";
    std::string keyword = Upper(line.substr(0, line.find(',')));
    while (!keyword.empty() && std::isspace(static_cast<unsigned char>(keyword.back()))) keyword.pop_back();
    return keyword;
}

// Whether the system keeps the deck as it is: solid element types of the reader's table only,
// no include, and before the first step no keyword outside the main table that a material
// does not take (such a block is kept as text and written elsewhere).
bool KeptAsIs(const Deck& deck)
{
    if (AbaqusTest::MovesMaterialKeyword(deck.path)) return false;
    AbaqusFileStack files;
    FemModel scratch;
    AbaqusModelReader reader(files, scratch, 0, false);
    std::istringstream in(KelTest::ReadFile(deck.path));
    std::string line;
    bool inMaterial = false;
    bool inStep = false;
    bool hasElements = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string keyword = KeywordOf(line);
        if (keyword.empty()) continue;
        if (keyword == "*INCLUDE") return false;
        if (keyword == "*ELEMENT") {
            const std::string upper = Upper(line);
            const size_t at = upper.find("TYPE");
            if (at == std::string::npos) return false;
            std::string type = upper.substr(upper.find('=', at) + 1);
            type = type.substr(0, type.find(','));
            type.erase(std::remove_if(type.begin(), type.end(), [](unsigned char c) { return std::isspace(c); }),
                       type.end());
            if (!reader.elementNames.Contains(type.c_str())) return false;
            hasElements = true;
        }
        if (keyword == "*STEP") inStep = true;
        // *FRICTION travels inside the block of the *SURFACE INTERACTION it follows.
        if (keyword == "*FRICTION") continue;
        // The solver's own dialect of constraints: rigid bodies by a node set with a rotation
        // node, and multi-point constraints of its own types (PLANE, DIST, MEANROT, ...).
        if (keyword == "*RIGID BODY" && (Upper(line).find(",NSET=") != std::string::npos ||
                                         Upper(line).find("ROT NODE") != std::string::npos))
            return false;
        if (keyword == "*MPC") {
            std::string data;
            while (std::getline(in, data) && (data.empty() || data.rfind("**", 0) == 0)) {
            }
            const std::string type = Upper(data.substr(0, data.find(',')));
            if (type != "LINEAR" && type != "QUADRATIC" && type != "BILINEAR" && type != "C BIQUAD" && type != "BEAM")
                return false;
        }
        if (reader.handlers.Contains(keyword.c_str())) {
            inMaterial = keyword == "*MATERIAL";
            continue;
        }
        if (inMaterial || inStep) continue;
        return false;
    }
    return hasElements;
}

// Decks the translator keeps whose written form cannot give the suite's printed results, though
// nothing of the model is lost that the ABAQUS format holds: the solver's own dialect, or output
// the solver prints differently for the same model.
struct Excluded {
    const char* name;
    const char* reason;
};
const Excluded kExcluded[] = {
    {"achtel2", "the solver prints every id of a generated node set, also ids without a node; the written set holds nodes"},
    {"achtel29", "the solver prints every id of a generated node set, also ids without a node; the written set holds nodes"},
    {"achtel9", "the solver prints every id of a generated node set, also ids without a node; the written set holds nodes"},
    {"achtelcas", "the solver prints every id of a generated node set, also ids without a node; the written set holds nodes"},
    {"beamdy19", "NSET N1 is given twice: the solver keeps node 100 twice and prints it twice, a set holds it once"},
    {"beamp2rotate", "the written default field output makes the solver write results of steps 1 and 2 too (last step equal)"},
    {"acou2", "the solver crashes on the written default field output (U, RF, CF) in a heat-transfer steady-state step"},
    {"beamdelay", "TIME DELAY on *CLOAD is the solver's own parameter, not ABAQUS's: the reader drops it with a warning"},
    {"dloadlinI", "C3D8I element lines with 10 node numbers (the solver reads 8): the reader drops them with a warning"},
};

[[maybe_unused]] const char* ExcludedReason(const std::string& name)
{
    for (const Excluded& deck : kExcluded)
        if (name == deck.name) return deck.reason;
    return nullptr;
}

enum class Outcome { kNotReproduced, kPassed, kFailed };

// The displacement blocks of a .frd file in the form of printed blocks (a title line, then
// "node u1 u2 u3" lines): decks that print nothing are compared by their results file. The
// solver switches a results file to binary blocks part way when a step asks for
// "*Node Output": a block whose "100CL" line ends in 2 holds, after its component lines, for
// each node a 4-byte node number and a 4-byte float per stored component ("ALL" is not stored).
std::string FrdDisplacements(const std::string& frd)
{
    std::ostringstream out;
    size_t pos = 0;
    const auto nextLine = [&]() {
        const size_t end = frd.find('\n', pos);
        std::string line = frd.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? frd.size() : end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
    };
    long nodes = 0;
    int format = 1;
    bool inDisp = false;
    while (pos < frd.size()) {
        const std::string line = nextLine();
        if (line.compare(0, 7, "  100CL") == 0) {
            std::istringstream words(line.substr(7));
            std::vector<std::string> fields;
            for (std::string word; words >> word;) fields.push_back(word);
            nodes = fields.size() > 2 ? KTools::AtoiC(fields[2]) : 0;
            format = fields.empty() ? 1 : KTools::AtoiC(fields.back());
            continue;
        }
        if (line.compare(0, 3, " -4") == 0) {
            std::istringstream words(line.substr(3));
            std::string name;
            words >> name;
            inDisp = name == "DISP";
            if (inDisp) out << "displacements\n";
            if (format < 2) continue;
            int stored = 0;
            while (pos < frd.size() && frd.compare(pos, 3, " -5") == 0) {
                std::istringstream component(nextLine().substr(3));
                std::string label;
                component >> label;
                if (label != "ALL") ++stored;
            }
            const size_t width = format == 3 ? 8 : 4;
            const size_t bytes = static_cast<size_t>(nodes) * (4 + width * stored);
            if (pos + bytes > frd.size()) break;
            for (long n = 0; inDisp && n < nodes; ++n) {
                const char* at = frd.data() + pos + n * (4 + width * stored);
                std::int32_t id = 0;
                std::memcpy(&id, at, 4);
                out << id;
                for (int k = 0; k < stored; ++k) {
                    double value = 0;
                    if (width == 8) {
                        std::memcpy(&value, at + 4 + 8 * k, 8);
                    } else {
                        float single = 0;
                        std::memcpy(&single, at + 4 + 4 * k, 4);
                        value = single;
                    }
                    out << ' ' << value;
                }
                out << '\n';
            }
            pos += bytes;
            inDisp = false;
            continue;
        }
        if (line.compare(0, 3, " -3") == 0) inDisp = false;
        if (!inDisp || line.compare(0, 3, " -1") != 0 || line.size() < 13) continue;
        out << KTools::AtoiC(line.substr(3, 10));
        for (size_t at = 13; at + 12 <= line.size(); at += 12) out << ' ' << KTools::AtofC(line.substr(at, 12));
        out << '\n';
    }
    return out.str();
}

// The results files of global models a submodel deck reads (INPUT=NAME.frd), put beside it in
// `dir`: the shipped NAME.frd, else made by solving the example deck NAME. False when one cannot
// be had.
bool ProvideGlobalResults(const Deck& deck, const std::string& dir)
{
    const std::string text0 = KelTest::ReadFile(deck.path);
    const std::string upper = Upper(text0);
    for (size_t at = upper.find("INPUT="); at != std::string::npos; at = upper.find("INPUT=", at + 6)) {
        const size_t end = upper.find_first_of(",\r\n", at);
        std::string name = text0.substr(at + 6, end == std::string::npos ? std::string::npos : end - at - 6);
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
        if (name.size() < 5 || Upper(name.substr(name.size() - 4)) != ".FRD") continue;
        const std::string stem = name.substr(0, name.size() - 4);
        const fs::path shipped = fs::path(kCcxDir) / (name + ".gz");
        const fs::path plain = fs::path(kCcxDir) / name;
        const std::string text = fs::exists(shipped) ? ReadMaybePacked(shipped)
                                 : fs::exists(plain)  ? KelTest::ReadFile(plain.string())
                                                      : std::string();
        if (text.empty()) {
            const auto& decks = CcxDecks();
            const auto global = std::find_if(decks.begin(), decks.end(), [&](const Deck& d) { return d.name == stem; });
            if (global == decks.end()) return false;
            KelTest::WriteFile(dir + "/" + stem + ".inp", KelTest::ReadFile(global->path));
            if (AbaqusTest::RunSolver(dir, {"ccx", "-i", stem}) != 0 || !fs::exists(dir + "/" + name)) return false;
            continue;
        }
        KelTest::WriteFile(dir + "/" + name, text);
    }
    return true;
}

// Solves the original and the written deck of `deck` and compares both with the reference.
Outcome Resolve(const Deck& deck, std::string& why, std::string* writtenText = nullptr)
{
    const std::string ref = ReadMaybePacked(fs::path(kCcxDir) / (deck.name + ".dat.ref.gz"));
    std::string refPlain = ref.empty() ? KelTest::ReadFile(std::string(kCcxDir) + "/" + deck.name + ".dat.ref") : ref;
    // A deck that prints nothing is compared by the displacements of its results file.
    bool byFrd = false;
    if (refPlain.empty()) {
        const fs::path frdRef = fs::path(kCcxDir) / (deck.name + ".frd.ref.gz");
        if (fs::exists(frdRef)) refPlain = FrdDisplacements(ReadMaybePacked(frdRef));
        byFrd = !refPlain.empty();
    }
    if (refPlain.empty()) {
        why = "no reference";
        return Outcome::kNotReproduced;
    }
    const std::string dir = KelTest::TempDir("abaqus_resolve_" + deck.name);
    const auto results = [&](const std::string& name) {
        const std::string path = dir + "/" + name + (byFrd ? ".frd" : ".dat");
        if (!fs::exists(path)) return std::string("missing ") + path;
        return byFrd ? FrdDisplacements(KelTest::ReadFile(path)) : KelTest::ReadFile(path);
    };
    KelTest::WriteFile(dir + "/original.inp", KelTest::ReadFile(deck.path));
    if (!ProvideGlobalResults(deck, dir)) {
        why = "global results not made";
        return Outcome::kNotReproduced;
    }
    if (AbaqusTest::RunSolver(dir, {"ccx", "-i", "original"}) != 0 ||
        !DatDifference(results("original"), refPlain).empty()) {
        why = "not reproduced from the original";
        return Outcome::kNotReproduced;
    }
    KelTest::LogCapture log;
    FemModel model;
    if (!ReadAbaqusModel(model, deck.path.c_str(), 0, 0, false)) {
        why = "not read: " + log.Text();
        return Outcome::kFailed;
    }
    const std::string written = AbaqusTest::Write(model, kAbaqusOutAnalysis);
    if (writtenText != nullptr) *writtenText = written;
    KelTest::WriteFile(dir + "/written.inp", written);
    if (AbaqusTest::RunSolver(dir, {"ccx", "-i", "written"}) != 0) {
        why = "solver stopped: " + KelTest::ReadFile(dir + "/solver.log").substr(0, 2000);
        return Outcome::kFailed;
    }
    why = DatDifference(results("written"), refPlain);
    return why.empty() ? Outcome::kPassed : Outcome::kFailed;
}

bool HaveSolver()
{
    const std::string dir = KelTest::TempDir("abaqus_resolve_probe");
    return AbaqusTest::RunSolver(dir, {"ccx", "-v"}) >= 0;
}

}  // namespace

TEST(AbaqusResolve, SuiteRuleComparesBlocksByTheirLargestValue)
{
    const std::string ref = " displacements (vx,vy,vz) for set NALL and time  0.1000000E+01\n\n"
                            "  1  0.000000E+00  1.000000E+00\n  2  5.000000E-01  2.000000E+00\n";
    EXPECT_EQ(DatDifference(ref, ref), "");
    // Within 1e-3 of the block's largest magnitude (2, with the node numbers 1 and 2).
    EXPECT_EQ(DatDifference(" displacements\n\n  1  0.0019  1.0\n  2  0.5  2.0\n", ref), "");
    EXPECT_NE(DatDifference(" displacements\n\n  1  0.0021  1.0\n  2  0.5  2.0\n", ref), "");
    EXPECT_NE(DatDifference(ref + "\n", ref), "");
}

// A results file turns binary part way: the displacement block of format 2 (a node number and
// three floats a node) reads as the same lines as the ASCII block of format 1; a binary stress
// block after it is passed over whole.
TEST(AbaqusResolve, ResultsFileDisplacementsReadFromAsciiAndBinaryBlocks)
{
    const std::string ascii = "  100CL  101 1.000000000           2                     0    1           1\n"
                              " -4  DISP        4    1\n -5  D1          1    2    1    0\n"
                              " -5  ALL         1    2    0    0    1ALL\n"
                              " -1         7 1.50000E+00-2.50000E-01 0.00000E+00\n"
                              " -1         9 0.00000E+00 1.25000E-01 3.00000E+00\n -3\n";
    std::string binary = "  100CL  102 2.000000000           2                     0    2           2\n"
                         " -4  DISP        4    1\n -5  D1          1    2    1    0\n -5  D2          1    2    2    0\n"
                         " -5  D3          1    2    3    0\n -5  ALL         1    2    0    0    1ALL\n";
    const auto node = [&binary](std::int32_t id, float a, float b, float c) {
        char bytes[16];
        std::memcpy(bytes, &id, 4);
        std::memcpy(bytes + 4, &a, 4);
        std::memcpy(bytes + 8, &b, 4);
        std::memcpy(bytes + 12, &c, 4);
        binary.append(bytes, 16);
    };
    node(7, 1.5f, -0.25f, 0.f);
    node(10, 0.f, 0.125f, 3.f);  // 10 = '\n' as the first byte
    binary += "  100CL  102 2.000000000           1                     0    2           2\n"
              " -4  STRESS      1    1\n -5  SXX         1    4    1    1\n";
    node(7, 1.f, 2.f, 3.f);  // a 4-byte id and one float, then 8 bytes more than the block
    binary.resize(binary.size() - 8);
    EXPECT_EQ(FrdDisplacements(ascii + binary), "displacements\n7 1.5 -0.25 0\n9 0 0.125 3\n"
                                                "displacements\n7 1.5 -0.25 0\n10 0 0.125 3\n");
}

// The decks named here hold only what the reader and writer carry: they must pass. The whole
// corpus runs with -DKEL_ABAQUS_CORPUS=ON (minutes); it prints the decks it takes and how many
// pass.
TEST(AbaqusResolve, WrittenDecksSolveToTheSuiteResults)
{
    const std::vector<Deck>& decks = CcxDecks();
    if (decks.empty()) FAIL() << "CalculiX example decks are not installed (make deps installs calculix-ccx-test)";
    if (!HaveSolver()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
#ifdef KEL_ABAQUS_CORPUS
    int kept = 0, excluded = 0, reproduced = 0, passed = 0;
    std::string failures;
    // KEL_ABAQUS_CORPUS_DECKS=name,name,... runs only those decks (to look into a few).
    const char* only = std::getenv("KEL_ABAQUS_CORPUS_DECKS");
    for (const Deck& deck : decks) {
        if (only != nullptr && ("," + std::string(only) + ",").find("," + deck.name + ",") == std::string::npos)
            continue;
        if (!KeptAsIs(deck)) continue;
        ++kept;
        if (const char* reason = ExcludedReason(deck.name)) {
            std::printf("%-28s excluded: %s\n", deck.name.c_str(), reason);
            ++excluded;
            continue;
        }
        std::string why, written;
        const Outcome outcome = Resolve(deck, why, &written);
        if (outcome == Outcome::kNotReproduced) continue;
        ++reproduced;
        std::printf("%-28s %s\n", deck.name.c_str(), outcome == Outcome::kPassed ? "passed" : "FAILED");
        if (outcome == Outcome::kPassed)
            ++passed;
        else
            failures += deck.name + ": " + why.substr(0, 300) + "\n";
        // Failing written decks stay beside the test binary for inspection.
        if (outcome == Outcome::kFailed) {
            fs::create_directories("abaqus_corpus_failed");
            KelTest::WriteFile("abaqus_corpus_failed/" + deck.name + ".inp", written);
        }
    }
    std::printf("decks kept as they are: %d; excluded: %d; reproduced by the solver from the original: %d; passed: "
                "%d\n%s",
                kept, excluded, reproduced, passed, failures.c_str());
    EXPECT_GT(passed, 0);
    EXPECT_EQ(failures, "");
#else
    // Plain decks, then decks with submodels (driven by a solved and a shipped global model),
    // initial temperatures and initial stresses.
    for (const char* name : {"beam8p", "beam10p", "beam20p", "aniso", "submodelbeamp", "submodeltwobeam", "beamt",
                             "inistrain", "resstress1"}) {
        const auto found = std::find_if(decks.begin(), decks.end(), [name](const Deck& d) { return d.name == name; });
        ASSERT_NE(found, decks.end()) << name;
        EXPECT_TRUE(KeptAsIs(*found)) << name;
        std::string why;
        EXPECT_EQ(Resolve(*found, why), Outcome::kPassed) << name << ": " << why;
    }
#endif
}

// The installed solver does not reproduce the suite's results of the bolt decks (they come from
// another release), so the written deck is held to the original's results solved here: the
// pre-tension section, its reference node and the initial temperature must come back whole.
TEST(AbaqusResolve, PreTensionDeckSolvesAsTheOriginal)
{
    const std::vector<Deck>& decks = CcxDecks();
    if (decks.empty()) FAIL() << "CalculiX example decks are not installed (make deps installs calculix-ccx-test)";
    if (!HaveSolver()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    const auto found = std::find_if(decks.begin(), decks.end(), [](const Deck& d) { return d.name == "pret1"; });
    ASSERT_NE(found, decks.end());
    const std::string dir = KelTest::TempDir("abaqus_resolve_pret1_own");
    KelTest::WriteFile(dir + "/original.inp", KelTest::ReadFile(found->path));
    ASSERT_EQ(AbaqusTest::RunSolver(dir, {"ccx", "-i", "original"}), 0);
    KelTest::LogCapture log;
    FemModel model;
    ASSERT_TRUE(ReadAbaqusModel(model, found->path.c_str(), 0, 0, false));
    EXPECT_EQ(model.preTensionSections.Count(), 1);
    EXPECT_TRUE(model.refNodes.Contains(161));
    const std::string written = AbaqusTest::Write(model, kAbaqusOutAnalysis);
    EXPECT_NE(written.find("*Pre-tension Section, node=pretens_1_ns, surface=SURF1\n"), std::string::npos);
    EXPECT_NE(written.find("*Initial conditions, type=temperature\nNall, 2.73000000000e+02\n"), std::string::npos);
    // ABAQUS takes a one-node set as the pre-tension node, the solver here only the number.
    std::string solved = written;
    const size_t at = solved.find("node=pretens_1_ns");
    ASSERT_NE(at, std::string::npos);
    solved.replace(at, 17, "node=161");
    KelTest::WriteFile(dir + "/written.inp", solved);
    ASSERT_EQ(AbaqusTest::RunSolver(dir, {"ccx", "-i", "written"}), 0) << KelTest::ReadFile(dir + "/solver.log");
    const std::string original = KelTest::ReadFile(dir + "/original.dat");
    ASSERT_FALSE(original.empty());
    EXPECT_EQ(DatDifference(KelTest::ReadFile(dir + "/written.dat"), original), "");
}

// The suite's dloadlinI lists its C3D8I bricks with ten node numbers a line (the two after the
// eight corners are nodes of the mesh the deck was made from). Every element is read as an
// 8-node brick of its recorded type on the line's first eight nodes, the deck is written, and
// the solver's displacements of the written deck are those of the original.
TEST(AbaqusResolve, TenNumberIncompatibleModeBricksReadAsBricksAndSolveAsTheOriginal)
{
    const std::vector<Deck>& decks = CcxDecks();
    ASSERT_FALSE(decks.empty()) << "the CalculiX example decks (make deps) are not installed under " << kCcxDir;
    ASSERT_TRUE(HaveSolver()) << "ccx is not installed";
    const auto found = std::find_if(decks.begin(), decks.end(), [](const Deck& d) { return d.name == "dloadlinI"; });
    ASSERT_NE(found, decks.end());
    const std::string original = KelTest::ReadFile(found->path);

    // The element lines as the deck has them: id -> node numbers.
    std::map<int, std::vector<int>> lines;
    {
        std::istringstream in(original);
        std::string line;
        bool inBlock = false;
        while (std::getline(in, line)) {
            if (!line.empty() && line[0] == '*') {
                inBlock = Upper(line).rfind("*ELEMENT", 0) == 0;
                continue;
            }
            if (!inBlock) continue;
            std::vector<int> numbers;
            std::istringstream fields(line);
            std::string field;
            while (std::getline(fields, field, ','))
                if (field.find_first_not_of(" \t\r") != std::string::npos) numbers.push_back(KTools::AtoiC(field));
            const int id = numbers.front();
            lines[id] = std::vector<int>(numbers.begin() + 1, numbers.end());
        }
    }
    ASSERT_EQ(lines.size(), 15u);
    for (const auto& [id, numbers] : lines) ASSERT_EQ(numbers.size(), 10u) << id;

    KelTest::LogCapture log;
    FemModel model;
    ASSERT_TRUE(ReadAbaqusModel(model, found->path.c_str(), 0, 0, false)) << log.Text();
    ASSERT_EQ(model.elems.Count(), 15);
    for (const auto& [id, numbers] : lines) {
        const FemModel::Elem* elem = model.FindElem(id);
        ASSERT_NE(elem, nullptr) << id;
        EXPECT_EQ(int(elem->type), 6) << id;
        EXPECT_EQ(AbaqusTest::StringValue(elem->values.get(), "abaqus_native_element_eset"), "C3D8I") << id;
        // The model's brick takes ABAQUS corners 4, 1, 8, 5, 3, 2, 7, 6.
        const int order[8] = {4, 1, 8, 5, 3, 2, 7, 6};
        ASSERT_EQ(elem->nodes.Count(), 8) << id;
        for (int k = 0; k < 8; ++k) EXPECT_EQ(elem->nodes[k], numbers[size_t(order[k] - 1)]) << id << " node " << k;
    }
    EXPECT_EQ(log.WarningsContaining("*ELEMENT of type C3D8I: 15 elements give more than its 8 node numbers"), 1);
    EXPECT_EQ(log.WarningsContaining("element 1 gives 10: 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,"), 1);

    // Both decks print the displacements of every node.
    const std::string request = "*NODE PRINT, NSET=nall\nU\n";
    const std::string dir = KelTest::TempDir("abaqus_resolve_dloadlinI");
    std::string text = original;
    const size_t end = Upper(text).rfind("*END STEP");
    ASSERT_NE(end, std::string::npos);
    text.insert(end, request);
    KelTest::WriteFile(dir + "/original.inp", text);
    ASSERT_EQ(AbaqusTest::RunSolver(dir, {"ccx", "-i", "original"}), 0) << KelTest::ReadFile(dir + "/solver.log");
    const auto expected = KelTest::ReadCcxDisplacements(dir + "/original.dat");
    ASSERT_EQ(expected.size(), 188u);

    std::string written = AbaqusTest::Write(model, kAbaqusOutAnalysis);
    EXPECT_NE(written.find("*Element, type=C3D8I"), std::string::npos) << written;
    const size_t writtenEnd = Upper(written).rfind("*END STEP");
    ASSERT_NE(writtenEnd, std::string::npos) << written;
    written.insert(writtenEnd, request);
    KelTest::WriteFile(dir + "/written.inp", written);
    ASSERT_EQ(AbaqusTest::RunSolver(dir, {"ccx", "-i", "written"}), 0) << KelTest::ReadFile(dir + "/solver.log");
    const auto got = KelTest::ReadCcxDisplacements(dir + "/written.dat");
    ASSERT_EQ(got.size(), expected.size()) << written;
    double largest = 0;
    for (const auto& [id, value] : expected)
        for (double v : value) largest = std::max(largest, std::fabs(v));
    ASSERT_GT(largest, 0);
    for (const auto& [id, value] : expected) {
        ASSERT_TRUE(got.count(id)) << id;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got.at(id)[size_t(i)], value[size_t(i)], 1e-6 * largest) << id << " " << i;
    }
}

namespace {

// The count the round trips are held to: a deck and its equivalent in another form agree; each
// change of what the deck states is found.
TEST(AbaqusCardCount, EquivalentFormsAgreeAndEveryChangeIsFound)
{
    const std::string base =
        "*NODE, NSET=NALL\n1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n4, 0, 0, 1\n"
        "*ELEMENT, TYPE=C3D4, ELSET=E\n1, 1, 2, 3, 4\n*NSET, NSET=FIX\n1, 2\n*SURFACE, NAME=TOP\nE, S2\n"
        "*EQUATION\n2\n3, 1, 1., 4, 1, -1.\n*BOUNDARY\nFIX, 1, 3\n"
        "*STEP\n*STATIC\n*CLOAD\n3, 2, 5.\n*DSLOAD\nTOP, P, 2.\n*DLOAD\nE, GRAV, 9.81, 0, 0, -1\n*END STEP\n";
    const std::string dir = KelTest::TempDir("abaqus_card_count");
    auto scan = [&dir](const std::string& text) {
        KelTest::WriteFile(dir + "/d.inp", text);
        return KelTest::ScanAbaqusCards(dir + "/d.inp");
    };
    const KelTest::AbaqusCards original = scan(base);
    ASSERT_EQ(original.unsupported, "");
    // The same model: lower case, a generated set, an element over two lines, the boundary
    // by its code, a second step of nothing.
    const std::string same =
        "*node, nset=nall\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 0., 1., 0.\n4, 0., 0., 1.\n"
        "*element, type=c3d4, elset=e\n1, 1, 2,\n3, 4\n*nset, nset=fix, generate\n1, 2, 1\n*surface, name=top\n1, S2\n"
        "*equation\n2\n3, 1, 1.0, 4, 1, -1.0\n*boundary\nfix, PINNED\n"
        "*step\n*static\n*cload\n3, 2, 5.0\n*dsload\ntop, P, 2.0\n*dload\ne, GRAV, 9.81, 0., 0., -1.\n*end step\n";
    EXPECT_EQ(KelTest::CardDifference(original, scan(same)), "");
    const std::pair<const char*, const char*> changes[] = {
        {"4, 0, 0, 1\n", ""},
        {"4, 0, 0, 1\n", "4, 0, 0, 1.001\n"},
        {"TYPE=C3D4", "TYPE=C3D4H"},
        {"1, 2\n*SURFACE", "1\n*SURFACE"},
        {"E, S2\n", "E, S3\n"},
        {"4, 1, -1.", "4, 2, -1."},
        {"FIX, 1, 3\n", "FIX, 1, 2\n"},
        {"3, 2, 5.\n", "3, 2, 5.5\n"},
        {"TOP, P, 2.\n", "TOP, P, 3.\n"},
        {"9.81, 0, 0, -1", "9.81, 0, 0, 1"},
        {"*END STEP\n", "*END STEP\n*STEP\n*STATIC\n*CLOAD, OP=NEW\n*END STEP\n"},
    };
    for (const auto& change : changes) {
        std::string text = base;
        const size_t at = text.find(change.first);
        ASSERT_NE(at, std::string::npos) << change.first;
        text.replace(at, std::string(change.first).size(), change.second);
        EXPECT_NE(KelTest::CardDifference(original, scan(text)), "") << change.first << " -> " << change.second;
    }
}

}  // namespace
