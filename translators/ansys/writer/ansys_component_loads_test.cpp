// Supports and loads given on components and on the current selection, in the forms decks are
// written in by hand (NSEL / ESEL / NSLE / ESLN, CM, CMSEL, then D, F, SF, SFE, BF on a name or
// on ALL) and by a database dump (CMBLOCK, loads on the names). Each deck is read, written as a
// model deck, and the written deck is scanned by the small parser below, not by the reader:
// every support and load must be there once on the nodes and element faces the deck's geometry
// says, and every component the written deck names must be defined in it before the line that
// names it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ktools/fem/id_set.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/translators/ansys_mesh_test_support.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"

namespace {

using KTools::FemModel;
using KTools::String;
using NodeLabel = std::pair<int, std::string>;
using ElemFace = std::pair<int, int>;

// ----- The deck's own truth: three bricks in a row along x, nodes 1 + ix + 4 iy + 8 iz -----

int NodeAt(int ix, int iy, int iz) { return 1 + ix + 4 * iy + 8 * iz; }

// The nodes of the fixture at x = 0, at x = 3 and z = 1, and on y = 0 of element 1.
const std::set<int> kHeld = {NodeAt(0, 0, 0), NodeAt(0, 1, 0), NodeAt(0, 0, 1), NodeAt(0, 1, 1)};
const std::set<int> kTip = {NodeAt(3, 0, 1), NodeAt(3, 1, 1)};
const std::set<int> kSide = {NodeAt(0, 0, 0), NodeAt(1, 0, 0), NodeAt(0, 0, 1), NodeAt(1, 0, 1)};

std::string Mesh() { return KelTest::ReadFile(KelTest::TestData("ansys/component_three_hex8.cdb")); }

// The loads every deck of the table gives, each in its own form: all translations held at
// x = 0, FZ 10 on the two nodes of the far top edge, pressure -50 (the deck's sign) on the top
// face (6) of element 3, pressure 1 on the y = 0 face (2) of element 1, temperature 70 at x = 0.
std::map<NodeLabel, double> Supports()
{
    std::map<NodeLabel, double> out;
    for (const int node : kHeld)
        for (const char* label : {"UX", "UY", "UZ"}) out[{node, label}] = 0.0;
    return out;
}
std::map<NodeLabel, double> Forces()
{
    std::map<NodeLabel, double> out;
    for (const int node : kTip) out[{node, "FZ"}] = 10.0;
    return out;
}
const std::map<ElemFace, double> kPressures = {{{3, 6}, -50.0}, {{1, 2}, 1.0}};
std::map<int, double> Temperatures()
{
    std::map<int, double> out;
    for (const int node : kHeld) out[node] = 70.0;
    return out;
}

// The components as a database dump writes them (ranges in SIDE_N).
const char* const kDumpedComponents =
    "CMBLOCK,HELD,NODE,       4\n(8i10)\n         1         5         9        13\n"
    "CMBLOCK,TIP,NODE,       2\n(8i10)\n        12        16\n"
    "CMBLOCK,RING_E,ELEM,       1\n(8i10)\n         3\n"
    "CMBLOCK,SIDE_N,NODE,       4\n(8i10)\n         1        -2         9       -10\n";

// The same components made from selections, each in another way.
const char* const kSelectedComponents =
    "NSEL,S,LOC,X,0\nCM,HELD,NODE\n"
    "NSEL,S,LOC,X,3\nNSEL,R,LOC,Z,1\nCM,TIP,NODE\n"
    "ESEL,S,MAT,,2\nCM,RING_E,ELEM\n"
    "ESEL,S,ELEM,,1\nNSLE,S\nNSEL,R,LOC,Y,0\nCM,SIDE_N,NODE\n"
    "ALLSEL\n";

// By numbers and attributes, adding, removing and inverting; the elements on the selected nodes,
// with all of their nodes selected (FIRST_E) and with any (PAIR_E).
const char* const kSelectedOtherwise =
    "NSEL,NONE\nNSEL,A,NODE,,1,13,4\nCM,held,NODE\n"
    "NSEL,ALL\nNSEL,U,LOC,X,0,2.5\nNSEL,R,LOC,Z,0.5,1.5\nCM,Tip,NODE\n"
    "ESEL,S,TYPE,,2\nCM,RING_E,ELEM\n"
    "ESEL,INVE\nESEL,R,REAL,,1\nESEL,U,ELEM,,2\nNSLE,S\nESLN,S,1\nCM,FIRST_E,ELEM\nESLN,S\nCM,PAIR_E,ELEM\n"
    "NSEL,R,LOC,Y,0\nNSLE,R\nCM,SIDE_N,NODE\n"
    "ESEL,ALL\nNSEL,ALL\n";

const char* const kLoadsOnNames =
    "D,HELD,ALL,0\nF,TIP,FZ,10\nSFE,RING_E,6,PRES,,-50\nSF,SIDE_N,PRES,1\nBF,HELD,TEMP,70\n";

const char* const kLoadsOnSelections =
    "CMSEL,S,HELD\nD,ALL,ALL,0\nCMSEL,S,TIP\nF,ALL,FZ,10\nCMSEL,S,RING_E\nSFE,ALL,6,PRES,,-50\n"
    "CMSEL,S,SIDE_N\nESEL,ALL\nSF,ALL,PRES,1\nCMSEL,S,HELD\nBF,ALL,TEMP,70\nALLSEL\n";

struct Case {
    const char* name;
    std::string prep;  // after the mesh, before FINISH
    std::string solu;  // after /SOLU, before SOLVE
    bool components;   // the four components are the deck's
    std::map<std::string, std::set<int>> more;  // further components the deck makes
};

std::vector<Case> Cases()
{
    return {
        {"hand-written components, loads on their names", kSelectedComponents, kLoadsOnNames, true, {}},
        {"hand-written components, loads on ALL after CMSEL", kSelectedComponents, kLoadsOnSelections, true, {}},
        {"components by numbers, inversion and ESLN", kSelectedOtherwise, kLoadsOnNames, true,
         {{"FIRST_E", {1}}, {"PAIR_E", {1, 2}}}},
        {"dumped components, loads on their names", kDumpedComponents, kLoadsOnNames, true, {}},
        {"dumped components, loads on ALL after CMSEL", kDumpedComponents, kLoadsOnSelections, true, {}},
        // A selection left over from the preprocessing does not reach the loads on names, nor
        // the written deck.
        {"a stray selection before the solution", std::string(kDumpedComponents) + "NSEL,S,LOC,Z,0\n", kLoadsOnNames,
         true, {}},
        // The loads on numbers: a node range with its increment, more labels on one D line,
        // selections on element and node numbers.
        {"numbers, ranges and further labels", "",
         "D,1,UX,0,,13,4,UY,UZ\nF,12,FZ,10,,16,4\nSFE,3,6,PRES,,-50\nNSEL,S,NODE,,1,2\nNSEL,A,NODE,,9,10\n"
         "ESEL,S,ELEM,,1\nSF,ALL,PRES,1\nALLSEL\nBF,1,TEMP,70\nBF,5,TEMP,70\nBF,9,TEMP,70\nBF,13,TEMP,70\n",
         false, {}},
    };
}

// ----- The test's own scan of a written deck -----

std::string Upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line.substr(0, line.find('!')));
    for (std::string field; std::getline(in, field, ',');) fields.push_back(Trim(field));
    return fields;
}

bool IsNumber(const std::string& text)
{
    if (text.empty()) return false;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return *end == '\0';
}

struct Scanned {
    std::map<std::string, std::set<int>> components;  // upper-cased name -> ids
    std::map<NodeLabel, std::vector<double>> supports;
    std::map<NodeLabel, std::vector<double>> forces;
    std::map<ElemFace, std::vector<double>> pressures;  // the first of the four values
    std::map<int, std::vector<double>> temperatures;
    std::vector<std::string> undefined;  // names used before (or without) their definition
    std::vector<std::string> selections;  // selecting lines
};

Scanned Scan(const std::string& deck, const std::set<int>& allNodes)
{
    Scanned out;
    std::vector<std::string> lines;
    std::istringstream in(deck);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    auto named = [&out](const std::string& field, size_t line) {
        if (field.empty() || IsNumber(field) || Upper(field) == "ALL") return;
        if (out.components.count(Upper(field)) == 0) out.undefined.push_back(field + " at line " + std::to_string(line + 1));
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> f = Fields(lines[i]);
        if (f.empty()) continue;
        const std::string command = Upper(f[0]);
        if (command == "CMBLOCK" && f.size() >= 4) {
            const int count = std::atoi(f[3].c_str());
            std::vector<long> values;
            size_t at = i + 2;  // past the format line
            for (; at < lines.size() && static_cast<int>(values.size()) < count; ++at) {
                std::istringstream items(lines[at]);
                for (long v; items >> v;) values.push_back(v);
            }
            i = at - 1;
            std::set<int>& ids = out.components[Upper(f[1])];
            long last = 0;
            for (const long v : values) {
                if (v >= 0) ids.insert(static_cast<int>(last = v));
                else
                    for (long id = last + 1; id <= -v; ++id) ids.insert(static_cast<int>(id));
            }
        } else if (command == "D" && f.size() >= 4) {
            named(f[1], i);
            out.supports[{std::atoi(f[1].c_str()), Upper(f[2])}].push_back(std::strtod(f[3].c_str(), nullptr));
        } else if (command == "F" && f.size() >= 4) {
            named(f[1], i);
            out.forces[{std::atoi(f[1].c_str()), Upper(f[2])}].push_back(std::strtod(f[3].c_str(), nullptr));
        } else if (command == "SFE" && f.size() >= 6) {
            named(f[1], i);
            std::istringstream values(i + 1 < lines.size() ? lines[i + 1] : std::string());
            double first = 0.0;
            values >> first;
            out.pressures[{std::atoi(f[1].c_str()), std::atoi(f[2].c_str())}].push_back(first);
            ++i;
        } else if (command == "BF" && f.size() >= 4) {
            if (Upper(f[1]) == "ALL") {
                for (const int node : allNodes) out.temperatures[node].push_back(std::strtod(f[3].c_str(), nullptr));
            } else {
                named(f[1], i);
                out.temperatures[std::atoi(f[1].c_str())].push_back(std::strtod(f[3].c_str(), nullptr));
            }
        } else if (command == "SF" || command == "BFE" || command == "DDELE" || command == "FDELE") {
            if (f.size() > 1) named(f[1], i);
        } else if (command == "CMSEL") {
            if (f.size() > 2) named(f[2], i);
            out.selections.push_back(lines[i]);
        } else if (command == "NSEL" || command == "ESEL" || command == "NSLE" || command == "ESLN" || command == "CM") {
            out.selections.push_back(lines[i]);
        }
    }
    return out;
}

template <class Key>
void ExpectOnce(const char* what, const std::map<Key, std::vector<double>>& written, const std::map<Key, double>& expected)
{
    for (const auto& [key, value] : expected) {
        const auto it = written.find(key);
        ASSERT_NE(it, written.end()) << what << " missing";
        ASSERT_EQ(it->second.size(), 1u) << what << " written more than once";
        EXPECT_DOUBLE_EQ(it->second[0], value) << what;
    }
    EXPECT_EQ(written.size(), expected.size()) << what << ": other entries written";
}

std::string ReadAndWrite(const std::string& text, const char* tag)
{
    const std::string path = KelTest::TempDir(std::string("ansys_component_loads_") + tag) + "/in.cdb";
    KelTest::WriteFile(path, text);
    FemModel model;
    EXPECT_TRUE(ReadAnsysModel(model, String(path.c_str()), kAnsysReadOrdinary, 0, false));
    std::ostringstream out;
    AnsysOutOptions options;
    EXPECT_TRUE(WriteAnsysModel(out, model, options, kAnsysWriteModel, String()));
    return out.str();
}

TEST(AnsysComponentLoads, EveryFormComesBackOnItsNodesAndFaces)
{
    std::set<int> allNodes;
    for (int id = 1; id <= 16; ++id) allNodes.insert(id);
    int index = 0;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        KelTest::LogCapture quiet;
        const std::string deck = Mesh() + c.prep + "FINISH\n/SOLU\nANTYPE,0\n" + c.solu + "SOLVE\nFINISH\n";
        const std::string written = ReadAndWrite(deck, std::to_string(++index).c_str());
        const Scanned scanned = Scan(written, allNodes);
        ExpectOnce("support", scanned.supports, Supports());
        ExpectOnce("force", scanned.forces, Forces());
        ExpectOnce("pressure", scanned.pressures, kPressures);
        ExpectOnce("temperature", scanned.temperatures, Temperatures());
        EXPECT_TRUE(scanned.undefined.empty()) << scanned.undefined.front();
        // The written deck keeps no selection of the source deck: its own lines act on what they name.
        EXPECT_TRUE(scanned.selections.empty()) << scanned.selections.front();
        if (!c.components) continue;
        std::map<std::string, std::set<int>> expected = {
            {"HELD", kHeld}, {"TIP", kTip}, {"RING_E", {3}}, {"SIDE_N", kSide}};
        expected.insert(c.more.begin(), c.more.end());
        for (const auto& [name, ids] : expected) {
            const auto it = scanned.components.find(name);
            ASSERT_NE(it, scanned.components.end()) << name << " not defined";
            EXPECT_EQ(it->second, ids) << name;
        }
    }
}

// ----- Selection by location: the tolerance rule, SELTOL, KABS -----

// Nodes along z at 0, 5e-7, 2e-6, 1, 1.004, 1.006 and -1 (ids 1 to 7); CM takes what NSEL left.
TEST(AnsysComponentLoads, LocationSelectionKeepsTheToleranceRule)
{
    struct LocCase {
        const char* selection;
        std::set<int> selected;
    };
    const LocCase cases[] = {
        // A single value: within 0.005 of itself, at 0 within 1e-6.
        {"NSEL,S,LOC,Z,1\n", {4, 5}},
        {"NSEL,S,LOC,Z,0\n", {1, 2}},
        {"NSEL,S,LOC,Z,-1\n", {7}},
        // A range: within 1e-8 of its width.
        {"NSEL,S,LOC,Z,0,1\n", {1, 2, 3, 4}},
        {"NSEL,S,LOC,Z,1,0\n", {1, 2, 3, 4}},
        {"SELTOL,0.01\nNSEL,S,LOC,Z,1\n", {4, 5, 6}},
        {"SELTOL,0.01\nSELTOL\nNSEL,S,LOC,Z,1\n", {4, 5}},
        // Absolute values.
        {"NSEL,S,LOC,Z,1,,,1\n", {4, 5, 7}},
        // The other components and the selection types.
        {"NSEL,S,LOC,X,0\nNSEL,U,LOC,Z,0\n", {3, 4, 5, 6, 7}},
        {"NSEL,S,LOC,Y,2\nNSEL,A,LOC,Z,-1\n", {7}},
        {"NSEL,S,LOC,Z,1\nNSEL,INVE\n", {1, 2, 3, 6, 7}},
        {"NSEL,S,LOC,Z,0,1.01\nNSEL,R,NODE,,2,6,2\n", {2, 4, 6}},
        {"NSEL,NONE\n", {}},
        {"LOCAL,11,0,0,0,0,0,0,0\nCSYS,0\nNSEL,S,LOC,Z,1\n", {4, 5}},
    };
    const char* const z[] = {"0", "5e-7", "2e-6", "1", "1.004", "1.006", "-1"};
    std::string nodes;
    // The record form of a database dump: N,R5.3,LOC,id,,,x,y,z.
    for (int i = 0; i < 7; ++i) nodes += "N,R5.3,LOC," + std::to_string(i + 1) + ",0,0,0,0," + z[i] + "\n";
    for (const LocCase& c : cases) {
        SCOPED_TRACE(c.selection);
        AnsysMeshTest::Deck deck(nodes + c.selection + "CM,PICKED,NODE\n");
        AnsysModelReader& reader = *deck.reader;
        while (!deck.input.AtEnd()) {
            if (deck.input.NumValues() > 0)
                if (const KeywordHandler* handler = reader.mainTable.Lookup(deck.input.Current()[0].ToUpper()))
                    (*handler)(reader);
            deck.input.NextLine();
        }
        const FemModel::IdSet* set = deck.model.FindNodeSet("PICKED");
        ASSERT_NE(set, nullptr);
        KTools::List<int> ids;
        set->GetNodeIds(ids, true);
        EXPECT_EQ(std::set<int>(ids.begin(), ids.end()), c.selected);
    }
}

// ----- Forms the reader does not evaluate stop the read at their line -----

TEST(AnsysComponentLoads, FormsNotEvaluatedStopTheReadNamingTheLine)
{
    struct Refused {
        const char* lines;
        const char* says;
    };
    const Refused cases[] = {
        {"NSEL,S,EXT\n", "NSEL by EXT is not evaluated"},
        {"NSEL,S,LOC,X,H\n", "NSEL by LOC from \"H\": no number"},
        {"CSYS,1\nNSEL,S,LOC,X,0\n", "NSEL by LOC in coordinate system 1"},
        {"LOCAL,11,1,0,0,0,0,0,0\nNSEL,S,LOC,X,0\n", "NSEL by LOC in coordinate system 11"},
        {"NSEL,S,LOC,R,0\n", "NSEL by LOC along R"},
        {"NSEL,X,NODE,,1\n", "NSEL of type X"},
        {"NSEL,S,NODE,,P\n", "NSEL from \"P\": no whole number"},
        {"ESEL,S,SEC,,1\n", "ESEL by SEC is not evaluated"},
        {"NSLE,S,CORNER\n", "NSLE of the CORNER nodes"},
        {"ESLN,S,2\n", "ESLN with EKEY 2"},
        {"CMSEL,INVE,HELD\n", "CMSEL of type INVE"},
        {"FINISH\n/SOLU\nD,NOSUCH,ALL,0\n", "D on NOSUCH: the deck defines no node component"},
        {"CMBLOCK,RING_E,ELEM,1\n(8i10)\n         3\nFINISH\n/SOLU\nD,RING_E,UX,0\n", "D on RING_E: the deck defines no node"},
        {"CMBLOCK,HELD,NODE,1\n(8i10)\n         1\nFINISH\n/SOLU\nSFE,HELD,1,PRES,,1\n",
         "SFE on HELD: the deck defines no element component"},
        {"FINISH\n/SOLU\nF,P51X,FX,1\n", "F on P51X"},
        {"FINISH\n/SOLU\nSF,7,PRES,1\n", "SF of PRES on the single node 7"},
        {"NSEL,S,LOC,X,0\nFINISH\n/SOLU\nSF,ALL,CONV,10,20\n", "SF of label CONV on ALL with part of the nodes"},
    };
    const std::string mesh = Mesh();
    const int meshLines = static_cast<int>(std::count(mesh.begin(), mesh.end(), '\n'));
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.lines);
        KelTest::LogCapture quiet;
        const std::string text = mesh + c.lines + "SOLVE\n";
        const std::string path = KelTest::TempDir("ansys_component_refused") + "/in.cdb";
        KelTest::WriteFile(path, text);
        // The line of the command: after the mesh, the last of the lines given.
        const std::string given = c.lines;
        const int lineOf = meshLines + static_cast<int>(std::count(given.begin(), given.end(), '\n'));
        FemModel model;
        try {
            ReadAnsysModel(model, String(path.c_str()), kAnsysReadOrdinary, 0, false);
            ADD_FAILURE() << "read";
        } catch (const AnsysFileStack::FormatError& e) {
            const std::string said = e.Text().CStr();
            EXPECT_NE(said.find(path), std::string::npos) << said;
            EXPECT_NE(said.find(", line " + std::to_string(lineOf) + ":"), std::string::npos) << said;
            EXPECT_NE(said.find(c.says), std::string::npos) << said;
        }
    }
}

// ----- Damaged decks end in a read or in a refusal naming file and line -----

TEST(AnsysComponentLoads, MutatedDecksReadOrFailNamingTheLine)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("ansys/component_loads_apdl.cdb"));
    {
        // The fixture itself reads, with every one of its commands reached.
        KelTest::LogCapture quiet;
        const std::string written = ReadAndWrite(text, "fixture");
        EXPECT_NE(written.find("CMBLOCK, SIDE_N, NODE"), std::string::npos);
    }
    const std::string path = KelTest::TempDir("ansys_component_mutated") + "/in.cdb";
    KelTest::LogCapture quiet;
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 300, 237)) {
        SCOPED_TRACE(m.what);
        KelTest::WriteFile(path, m.text);
        FemModel model;
        try {
            ReadAnsysModel(model, String(path.c_str()), kAnsysReadOrdinary, 0, false);
        } catch (const AnsysFileStack::FormatError& e) {
            const std::string said = e.Text().CStr();
            EXPECT_NE(said.find(path + ", line "), std::string::npos) << said;
        } catch (const KTools::FileIterator::NumValuesExc&) {  // a line short of a field, named by the read's log
        }
    }
}

}  // namespace
