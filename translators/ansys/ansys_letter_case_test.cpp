// ANSYS commands, their labels and component names are free of letter case: a deck written in
// lower case reads to the model of its upper-case form, component names kept as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/named_values.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"

namespace {

using KTools::FemModel;
using KTools::String;

std::string Lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The deck with its commands, labels and data in lower case; the text of its comment lines
// (/COM) stays as written, as the comments the system writes around its own blocks do.
std::string LowerCommands(const std::string& deck)
{
    std::istringstream in(deck);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        const bool comment = Upper(line.substr(0, 4)) == "/COM";
        out += comment ? Lower(line.substr(0, 4)) + line.substr(4) : Lower(line);
        out += '\n';
    }
    return out;
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ReadDeck(FemModel& model, const std::string& tag, const std::string& text)
{
    const std::string path = KelTest::TempDir(tag) + "/deck.cdb";
    KelTest::WriteFile(path, text);
    return ReadAnsysModel(model, String(path.c_str()), kAnsysReadOrdinary, 0, false);
}

std::string Ids(const FemModel::IdSet& set, bool nodes)
{
    KTools::List<int> ids;
    if (nodes)
        set.GetNodeIds(ids, true);
    else
        set.GetElemIds(ids, true);
    std::sort(ids.begin(), ids.end());
    std::string out;
    for (int id : ids) out += " " + std::to_string(id);
    return out;
}

// The text of a value, upper-cased: text the reader keeps from the deck (pass-through lines)
// is the deck's own and so in the deck's letter case.
std::string ValueText(const FemModel::Value& value)
{
    std::ostringstream out;
    switch (value.TypeCode()) {
    case FemModel::kValueInt:
        out << static_cast<const FemModel::ValueInt&>(value).value;
        break;
    case FemModel::kValueFloat:
        out << static_cast<const FemModel::ValueFloat&>(value).value;
        break;
    case FemModel::kValueString:
        out << static_cast<const FemModel::ValueString&>(value).value.CStr();
        break;
    case FemModel::kValueIntList:
        for (int v : static_cast<const FemModel::ValueIntList&>(value).value) out << v << ' ';
        break;
    case FemModel::kValueStringList:
        for (const String& v : static_cast<const FemModel::ValueStringList&>(value).value) out << v.CStr() << " | ";
        break;
    default:
        out << "kind " << value.TypeCode();
    }
    return Upper(out.str());
}

void AddValues(std::vector<std::string>& out, const std::string& owner, const FemModel::ValueDict& values)
{
    for (auto it = values.Begin(); it.Valid(); it.Next())
        out.push_back(owner + " value " + Upper(it.Key().CStr()) + " = " + ValueText(*it.Value()));
}

void AddValues(std::vector<std::string>& out, const std::string& owner, const FemModel::ValueDictPtr& values)
{
    if (!values) return;
    for (auto it = values->Begin(); it.Valid(); it.Next())
        out.push_back(owner + " value " + Upper(it.Key().CStr()) + " = " + ValueText(*it.Value()));
}

// Everything of a model a deck's letter case could change, set names upper-cased: nodes,
// elements, sets, materials, load steps with their conditions, and named values.
std::vector<std::string> Summary(const FemModel& model)
{
    std::vector<std::string> out;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        std::ostringstream line;
        line.precision(17);
        line << "node " << it.Key() << ' ' << it.Value().position.x << ' ' << it.Value().position.y << ' '
             << it.Value().position.z << " cs " << it.Value().coordSys;
        out.push_back(line.str());
    }
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        std::string line = "elem " + std::to_string(it.Key()) + " type " + std::to_string(it.Value().type) + " section " +
                           std::to_string(it.Value().section) + ":";
        for (int node : it.Value().nodes) line += " " + std::to_string(node);
        out.push_back(line);
        AddValues(out, "elem " + std::to_string(it.Key()), it.Value().values);
    }
    for (auto it = model.nodeSets.Begin(); it.Valid(); it.Next())
        out.push_back("node set " + Upper(it.Value().name.CStr()) + ":" + Ids(it.Value(), true));
    for (auto it = model.elemSets.Begin(); it.Valid(); it.Next())
        out.push_back("elem set " + Upper(it.Value().name.CStr()) + ":" + Ids(it.Value(), false));
    for (auto it = model.materials.Begin(); it.Valid(); it.Next()) {
        std::ostringstream line;
        line << "material " << it.Key() << " E " << it.Value().GetValue(1, 0, 20.0) << " nu "
             << it.Value().GetValue(2, 0, 20.0) << " alpha " << it.Value().GetValue(8, 0, 20.0);
        out.push_back(line.str());
        AddValues(out, line.str(), it.Value().values);
    }
    for (int step = 0; step < model.loadSteps.Count(); ++step) {
        const FemModel::LoadStep& loadStep = model.loadSteps[step];
        AddValues(out, "step " + std::to_string(step), loadStep.values);
        for (int id : loadStep.conditionIds) {
            const FemModel::BoundCond& bc = *model.boundConds.Lookup(id);
            std::ostringstream line;
            line << "step " << step << " condition type " << bc.type << " components " << bc.components << " value "
                 << bc.value[0] << " kind " << bc.targetKind;
            const FemModel::IdSet* set = bc.targetKind == FemModel::BoundCond::kTargetNodeSet ? bc.GetNodeSet()
                                         : bc.targetKind == FemModel::BoundCond::kTargetElemSet ? bc.GetElemSet()
                                                                                                 : nullptr;
            if (set != nullptr) {
                line << " on" << Ids(*set, bc.targetKind == FemModel::BoundCond::kTargetNodeSet);
                if (bc.hasTable != 0)
                    for (auto v = set->valueTables[bc.tableIndex].Begin(); v.Valid(); v.Next())
                        line << ' ' << v.Key() << '=' << v.Value();
            }
            out.push_back(line.str());
            AddValues(out, line.str(), bc.values);
        }
    }
    AddValues(out, "model", model.modelValues);
    std::sort(out.begin(), out.end());
    return out;
}

// The first line where two summaries differ; empty when they agree.
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string x = i < a.size() ? a[i] : "<none>", y = i < b.size() ? b[i] : "<none>";
        if (x != y) return x + "  vs  " + y;
    }
    return "";
}

// Each load of a step on a node, "node <id> <disp|force> <x|y|z> <value>", one line per
// component, sorted: the conditions as the deck gives them, whatever sets the reader groups
// them in.
std::vector<std::string> NodeLoads(const FemModel& model, int step)
{
    std::vector<std::string> out;
    for (int id : model.loadSteps[step].conditionIds) {
        const FemModel::BoundCond& bc = *model.boundConds.Lookup(id);
        const FemModel::IdSet* set = bc.targetKind == FemModel::BoundCond::kTargetNodeSet ? bc.GetNodeSet() : nullptr;
        if (set == nullptr) continue;
        const char* kind = bc.type >= FemModel::BoundCond::kDispTable && bc.type <= FemModel::BoundCond::kDispFunc ? "disp"
                           : bc.type >= FemModel::BoundCond::kForceTable && bc.type <= FemModel::BoundCond::kForceFunc
                               ? "force"
                               : "other";
        KTools::List<int> nodes;
        set->GetNodeIds(nodes, true);
        for (int node : nodes) {
            double value = bc.value[0];
            if (bc.hasTable != 0) {
                const double* perNode = set->valueTables[bc.tableIndex].Lookup(node);
                if (perNode == nullptr) continue;
                value = *perNode;
            }
            const struct {
                std::uint32_t bit;
                const char* name;
            } axes[] = {{FemModel::BoundCond::kX, "x"}, {FemModel::BoundCond::kY, "y"}, {FemModel::BoundCond::kZ, "z"}};
            for (const auto& axis : axes) {
                if ((bc.components & axis.bit) == 0) continue;
                std::ostringstream line;
                line << "node " << node << ' ' << kind << ' ' << axis.name << ' ' << value;
                out.push_back(line.str());
            }
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A brick in the form the system's decks take, two components, a material, supports and
// loads, and commands the reader keeps as text (NSEL, CM, ALLSEL). Component names are written
// "Bottom" and "Brick" in every form.
const char* const kUpperDeck =
    "/PREP7\nET,1,185\nNBLOCK,6,SOLID,8,8\n(3i9,6e21.13e3)\n"
    "        1        0        0 0.0000000000000E+000 0.0000000000000E+000 0.0000000000000E+000\n"
    "        2        0        0 2.0000000000000E+000 0.0000000000000E+000 0.0000000000000E+000\n"
    "        3        0        0 2.0000000000000E+000 3.0000000000000E+000 0.0000000000000E+000\n"
    "        4        0        0 0.0000000000000E+000 3.0000000000000E+000 0.0000000000000E+000\n"
    "        5        0        0 0.0000000000000E+000 0.0000000000000E+000 5.0000000000000E+000\n"
    "        6        0        0 2.0000000000000E+000 0.0000000000000E+000 5.0000000000000E+000\n"
    "        7        0        0 2.0000000000000E+000 3.0000000000000E+000 5.0000000000000E+000\n"
    "        8        0        0 0.0000000000000E+000 3.0000000000000E+000 5.0000000000000E+000\n"
    "N,R5.3,LOC,       -1,\nEBLOCK,19,SOLID,1,1\n(19i8)\n"
    "       1       1       1       1       0       0       0       0       8       0       1"
    "       1       2       3       4       5       6       7       8\n      -1\n"
    "CMBLOCK,Bottom,NODE,4\n(8i10)\n         1         2         3         4\n"
    "CMBLOCK,Brick,ELEM,1\n(8i10)\n         1\n"
    "MPTEMP,R5.0, 1, 1, 20\nMPDATA,R5.0, 1, EX , 1, 1, 2.0e5\nMPDATA,R5.0, 1, PRXY, 1, 1, 0.3\n"
    "MP,DENS,1,7.8e-9\nFINISH\n/SOLU\nANTYPE,0\nCMSEL,S,Bottom\nD,1,UX,0.0\nD,2,UY,0.0\nD,3,UZ,0.0\nD,4,ALL,0.0\n"
    "ALLSEL\nF,7,FZ,100.0\nF,8,FZ,100.0\nNSEL,S,LOC,Z,5\nCM,TOP,NODE\nALLSEL\nLSWRITE\nFINISH\n";

// The deck in lower case but for its component names as written.
std::string LowerDeck()
{
    std::string text = Lower(kUpperDeck);
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"bottom", "Bottom"}, {"brick", "Brick"}}) {
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    return text;
}

// Commands, labels (UX, ALL, FZ, LOC, EX, R5.3) and component names are free of letter case:
// each form reads to the model of the upper-case deck, and that model is the deck's own.
// Component names are matched free of case and kept as first written.
TEST(AnsysLetterCase, CommandsLabelsAndComponentsInAnyCase)
{
    std::string mixed = LowerDeck();
    // The selection names the component in another case than its block.
    mixed.replace(mixed.find("cmsel,s,Bottom"), 14, "cmsel,s,BOTTOM");
    const struct {
        const char* what;
        std::string deck;
    } cases[] = {{"upper", kUpperDeck}, {"lower", LowerDeck()}, {"mixed", mixed}};
    FemModel plain;
    ASSERT_TRUE(ReadDeck(plain, "ansys_case_plain", kUpperDeck));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KelTest::LogCapture log;
        FemModel model;
        ASSERT_TRUE(ReadDeck(model, "ansys_case_forms", c.deck));
        EXPECT_EQ(FirstDifference(Summary(plain), Summary(model)), "");
        // The deck's own data: the corners of a 2 x 3 x 5 brick, and the brick of them.
        const double corners[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}, {0, 0, 5}, {2, 0, 5}, {2, 3, 5}, {0, 3, 5}};
        ASSERT_EQ(model.nodes.Count(), 8);
        for (int id = 1; id <= 8; ++id) {
            const FemModel::Node* node = model.FindNode(id);
            ASSERT_NE(node, nullptr) << id;
            EXPECT_EQ(node->position.x, corners[id - 1][0]) << id;
            EXPECT_EQ(node->position.y, corners[id - 1][1]) << id;
            EXPECT_EQ(node->position.z, corners[id - 1][2]) << id;
        }
        ASSERT_EQ(model.elems.Count(), 1);
        std::vector<int> brick(model.elems.Begin().Value().nodes.begin(), model.elems.Begin().Value().nodes.end());
        std::sort(brick.begin(), brick.end());
        EXPECT_EQ(brick, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
        // The components under the names as written.
        const FemModel::IdSet* bottom = model.FindNodeSet("Bottom");
        ASSERT_NE(bottom, nullptr);
        EXPECT_EQ(Ids(*bottom, true), " 1 2 3 4");
        const FemModel::IdSet* elems = model.FindElemSet("Brick");
        ASSERT_NE(elems, nullptr);
        EXPECT_EQ(Ids(*elems, false), " 1");
        // EX 2.0e5 and PRXY 0.3 of material 1.
        ASSERT_TRUE(model.HasMatProps(1));
        EXPECT_EQ(model.FindMatProps(1)->GetValue(KTools::FemModel::MatProps::kYoungsModulus, 0, 20.0), 2.0e5);
        EXPECT_EQ(model.FindMatProps(1)->GetValue(KTools::FemModel::MatProps::kMajorPoisson, 0, 20.0), 0.3);
        // D,4,ALL holds the three translations; the forces are 100 in z.
        ASSERT_GE(model.loadSteps.Count(), 2);
        EXPECT_EQ(NodeLoads(model, 1),
                  (std::vector<std::string>{"node 1 disp x 0", "node 2 disp y 0", "node 3 disp z 0", "node 4 disp x 0",
                                            "node 4 disp y 0", "node 4 disp z 0", "node 7 force z 100",
                                            "node 8 force z 100"}));
    }
}

// The decks of the reader's other tests, lower-cased but for the text of their comments, read
// to the models of their own form: every command, label and block the reader takes is free of
// letter case.
TEST(AnsysLetterCase, LowerCaseDecksReadToTheModelOfTheirUpperCaseForm)
{
    for (const char* name : {"box_collapsed20.cdb", "box_collapsed8.cdb", "box_hex20.cdb", "box_hex8.cdb", "box_tet10.cdb",
                             "control_load_steps.cdb", "control_modal_perturbation.cdb", "control_post_solution.cdb",
                             "control_skipped_data.cdb", "generated_blocks.cdb", "loads_all_kinds.cdb",
                             "loads_missing_nodes.cdb", "loads_three_steps.cdb", "materials.cdb", "pressure_faces_plate.cdb",
                             "pressures_missing_elements.cdb", "quick_scan.cdb", "temp_two_hex8.cdb", "thermal_radiation.cdb"}) {
        SCOPED_TRACE(name);
        const std::string deck = FileText(KelTest::TestData(std::string("ansys/") + name));
        ASSERT_FALSE(deck.empty());
        FemModel upper;
        std::vector<std::string> upperWarnings;
        {
            KelTest::LogCapture log;
            ASSERT_TRUE(ReadDeck(upper, "ansys_case_upper", deck));
            upperWarnings = log.WarningMessages();
        }
        FemModel lower;
        std::vector<std::string> lowerWarnings;
        {
            KelTest::LogCapture log;
            ASSERT_TRUE(ReadDeck(lower, "ansys_case_lower", LowerCommands(deck)));
            lowerWarnings = log.WarningMessages();
        }
        EXPECT_FALSE(upper.nodes.Count() == 0 && upper.loadSteps.Count() == 0 && upper.materials.Count() == 0);
        EXPECT_EQ(FirstDifference(Summary(upper), Summary(lower)), "");
        // The same warnings, but for the deck's own text they quote.
        ASSERT_EQ(lowerWarnings.size(), upperWarnings.size());
        for (std::size_t i = 0; i < upperWarnings.size(); ++i) EXPECT_EQ(Upper(lowerWarnings[i]), Upper(upperWarnings[i]));
    }
}

}  // namespace
