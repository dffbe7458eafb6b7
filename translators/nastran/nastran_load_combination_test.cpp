// LOAD combinations: a subcase selecting LOAD SID, S, S1, L1, S2, L2, ... applies set L_i at
// S x S_i. The resultant of every subcase is checked against that arithmetic on the FORCE and
// PLOAD4 cards, in the model read, in the ABAQUS and ANSYS decks written from it (read back by
// scans of their own here) and in the model read back from the NASTRAN deck written; a LOAD card that
// names no load set, or itself, fails the read at its file and line.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/base/except.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"
#include "translators/nastran/nastran_model_writer.hpp"
#include "translators/nastran/reader/nastran_file_stack.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"

namespace {

using KTools::FemModel;
using BC = FemModel::BoundCond;

struct Force {
    double x = 0.0, y = 0.0, z = 0.0;
};

// A unit cube, its bottom held; four subcases taking the FORCE sets 10 and 11 and the PLOAD4
// set 12 (50 pushing into the top face) through LOAD cards or directly.
const char* const kControl =
    "SOL 101\nCEND\nSPC = 1\n"
    "SUBCASE 1\n  LOAD = 20\n"
    "SUBCASE 2\n  LOAD = 30\n"
    "SUBCASE 3\n  LOAD = 10\n"
    "SUBCASE 4\n  LOAD = 40\n"
    "BEGIN BULK\n";
const char* const kMesh =
    "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
    "GRID,5,,0.,0.,1.\nGRID,6,,1.,0.,1.\nGRID,7,,1.,1.,1.\nGRID,8,,0.,1.,1.\n"
    "CHEXA,1,1,1,2,3,4,5,6,+A\n+A,7,8\nPSOLID,1,1\nMAT1,1,1000.,,0.3\nSPC1,1,123,1,2,3,4\n";
const char* const kCombinations = "LOAD,20,1.5,1.0,10\nLOAD,30,2.0,1.5,10,-0.5,11\nLOAD,40,2.,1.5,12\n";
const char* const kSets = "FORCE,10,7,,400.,0.,0.,-1.\nFORCE,11,8,,200.,1.,0.,0.\nPLOAD4,12,1,50.,,,,5,7\n";

// By hand: subcase 1: 1.5 x 1.0 x (0, 0, -400); subcase 2: 2.0 x 1.5 x (0, 0, -400) +
// 2.0 x -0.5 x (200, 0, 0); subcase 3: set 10 alone; subcase 4: 2 x 1.5 x 50 on the unit top
// face, downwards.
const std::map<int, Force> kExpected = {
    {1, {0.0, 0.0, -600.0}}, {2, {-200.0, 0.0, -1200.0}}, {3, {0.0, 0.0, -400.0}}, {4, {0.0, 0.0, -150.0}}};

std::string Scratch(const std::string& name, const std::string& text)
{
    static const std::string dir = KelTest::TempDir("nastran_load_combination");
    const std::string path = dir + "/" + name;
    KelTest::WriteFile(path, text);
    return path;
}

FemModel Read(const std::string& path)
{
    FemModel model;
    std::istringstream unused;
    KelTest::LogCapture log;
    ReadNastranModel(unused, model, path.c_str(), 0, 0);
    return model;
}

int SubcaseOf(const FemModel::LoadStep& step)
{
    return step.values && step.values->Contains("nastran_subcase_id") ? FemModel::GetIntValue(*step.values, "nastran_subcase_id")
                                                                         : 0;
}

void Add(Force& f, unsigned components, double value)
{
    if ((components & BC::kX) != 0) f.x += value;
    if ((components & BC::kY) != 0) f.y += value;
    if ((components & BC::kZ) != 0) f.z += value;
}

// Subcase -> resultant of the forces and of the pressure on the unit top face (outward normal
// +z; the model's pressure pushes outward), each condition at its step's scale.
std::map<int, Force> ModelResultants(const FemModel& model)
{
    std::map<int, Force> out;
    for (const FemModel::LoadStep& step : model.loadSteps) {
        const int subcase = SubcaseOf(step);
        if (subcase == 0) continue;
        Force& f = out[subcase];
        for (int i = 0; i < step.conditionIds.Count(); ++i) {
            const BC* bc = model.boundConds.Lookup(step.conditionIds[i]);
            if (bc == nullptr) continue;
            const double scale = i < step.conditionScales.Count() ? step.conditionScales[i] : 1.0;
            const FemModel::IdSet* set = model.FindNodeSetById(bc->targetId);
            if (bc->type == BC::kForce || bc->type == BC::kForceTable) {
                KTools::List<int> ids;
                set->GetNodeIds(ids, true);
                for (const int id : ids) {
                    const double* v = bc->hasTable != 0 ? set->valueTables[bc->tableIndex].Lookup(id) : &bc->value[0];
                    Add(f, bc->components, scale * (v != nullptr ? *v : 0.0));
                }
            } else if (bc->type == BC::kPress) {
                f.z += scale * bc->value[0];
            } else if (bc->type != BC::kDisp && bc->type != BC::kDispTable) {
                ADD_FAILURE() << "subcase " << subcase << ": a condition of type " << bc->type;
            }
        }
    }
    return out;
}

std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> items;
    std::string item;
    std::istringstream in(line);
    while (std::getline(in, item, ',')) {
        const std::size_t a = item.find_first_not_of(" \t");
        const std::size_t b = item.find_last_not_of(" \t\r");
        items.push_back(a == std::string::npos ? std::string() : item.substr(a, b - a + 1));
    }
    return items;
}

std::string Lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The resultant of every step of an ABAQUS deck: *Cload lines (a node or a node set, a degree
// of freedom 1 to 3, a value) and element-face pressures (each on a unit face whose inward
// normal is -z in this model). Steps numbered from 1 in their order.
std::map<int, Force> AbaqusResultants(const std::string& deck)
{
    std::map<std::string, int> setSizes;
    std::map<int, Force> out;
    std::istringstream in(deck);
    std::string line;
    std::string block;   // the keyword of the block the data lines belong to
    std::string setName;
    bool generated = false;   // the set's lines are "first, last, step"
    int step = 0;
    while (std::getline(in, line)) {
        if (line.rfind("**", 0) == 0) continue;
        if (!line.empty() && line[0] == '*') {
            const std::string lower = Lower(line);
            block = Split(lower)[0];
            if (block == "*step") ++step;
            if (block == "*nset") {
                const std::size_t at = lower.find("nset=");
                setName = Split(lower.substr(at + 5))[0];
                setSizes[setName] = 0;
                generated = lower.find("generate") != std::string::npos;
            }
            continue;
        }
        const std::vector<std::string> items = Split(line);
        if (block == "*nset" && generated) {
            if (items.size() >= 2)
                setSizes[setName] += (std::stoi(items[1]) - std::stoi(items[0])) / (items.size() >= 3 ? std::stoi(items[2]) : 1) + 1;
        } else if (block == "*nset") {
            for (const std::string& item : items)
                if (!item.empty()) ++setSizes[setName];
        } else if (block == "*cload" && step > 0 && items.size() >= 3) {
            const bool byNode = items[0].find_first_not_of("0123456789") == std::string::npos;
            const int count = byNode ? 1 : setSizes[Lower(items[0])];
            const int dof = std::stoi(items[1]);
            EXPECT_GE(dof, 1);
            EXPECT_LE(dof, 3);
            Add(out[step], 1u << (dof - 1), count * std::stod(items[2]));
        } else if ((block == "*dload" || block == "*dsload") && step > 0 && items.size() >= 3) {
            EXPECT_EQ(items[1][0], 'P') << line;
            out[step].z -= std::stod(items[2]);
        }
    }
    return out;
}

// The nodal forces of every load step of an ANSYS deck: "F, node, FX|FY|FZ, value" lines, a
// step ending at its "solve"; steps numbered from 1.
std::map<int, Force> AnsysForces(const std::string& deck)
{
    std::map<int, Force> out;
    std::istringstream in(deck);
    std::string line;
    int step = 1;
    while (std::getline(in, line)) {
        const std::vector<std::string> items = Split(Lower(line));
        if (items.empty()) continue;
        if (items[0] == "solve") ++step;
        if (items[0] != "f" || items.size() < 4) continue;
        const std::string& label = items[2];
        const unsigned bit = label == "fx" ? BC::kX : label == "fy" ? BC::kY : label == "fz" ? BC::kZ : 0u;
        EXPECT_NE(bit, 0u) << line;
        Add(out[step], bit, std::stod(items[3]));
    }
    return out;
}

void ExpectResultants(const std::map<int, Force>& got, const char* where)
{
    SCOPED_TRACE(where);
    for (const auto& [subcase, want] : kExpected) {
        const auto it = got.find(subcase);
        ASSERT_NE(it, got.end()) << "subcase " << subcase;
        EXPECT_NEAR(it->second.x, want.x, 1e-9) << "subcase " << subcase;
        EXPECT_NEAR(it->second.y, want.y, 1e-9) << "subcase " << subcase;
        EXPECT_NEAR(it->second.z, want.z, 1e-9) << "subcase " << subcase;
    }
}

}  // namespace

TEST(NastranLoadCombination, EverySubcaseCarriesTheFactorsOfItsLoadCard)
{
    // The LOAD cards before their sets and after them: a pressure is attached as its card is
    // read, before a LOAD card further down is.
    const struct {
        const char* what;
        std::string deck;
    } cases[] = {
        {"combinations first", std::string(kControl) + kMesh + kCombinations + kSets + "ENDDATA\n"},
        {"combinations last", std::string(kControl) + kMesh + kSets + kCombinations + "ENDDATA\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel model = Read(Scratch("combination.bdf", c.deck));
        ASSERT_EQ(model.loadSteps.Count(), 5);
        ExpectResultants(ModelResultants(model), "the model read");

        // The ABAQUS deck: the subcases are its steps 1 to 4.
        std::ostringstream abaqus;
        {
            KelTest::LogCapture log;
            ASSERT_TRUE(WriteAbaqusModel(abaqus, model, AbaqusOutOptions(), kAbaqusOutAnalysis));
        }
        ExpectResultants(AbaqusResultants(abaqus.str()), "the ABAQUS deck written");

        // The ANSYS deck: F lines, each step's ending with its solve.
        std::ostringstream ansys;
        {
            KelTest::LogCapture log;
            AnsysOutOptions options;
            ASSERT_TRUE(WriteAnsysModel(ansys, model, options, kAnsysWriteAnalysis, KTools::String()));
        }
        const std::map<int, Force> ansysForces = AnsysForces(ansys.str());
        for (const int subcase : {1, 2, 3}) {
            SCOPED_TRACE("the ANSYS deck written, subcase " + std::to_string(subcase));
            ASSERT_EQ(ansysForces.count(subcase), 1u) << ansys.str();
            EXPECT_NEAR(ansysForces.at(subcase).x, kExpected.at(subcase).x, 1e-9);
            EXPECT_NEAR(ansysForces.at(subcase).y, kExpected.at(subcase).y, 1e-9);
            EXPECT_NEAR(ansysForces.at(subcase).z, kExpected.at(subcase).z, 1e-9);
        }

        // The NASTRAN deck keeps the LOAD cards; read back, it gives the same loads.
        std::ostringstream nastran;
        {
            KelTest::LogCapture log;
            ASSERT_TRUE(WriteNastranModel(nastran, model, NastranOutOptions(), 1));
        }
        const FemModel back = Read(Scratch("combination_out.bdf", nastran.str()));
        ExpectResultants(ModelResultants(back), "the NASTRAN deck written, read back");
    }
}

// A rotation's load grows with the square of its speed: LOAD 20 taking RFORCE set 50 at 4 gives
// four times its centrifugal load, (2 pi x 1 rev x |R| 1)^2 x 4.
TEST(NastranLoadCombination, RotationTakesTheFactorOnItsLoad)
{
    const std::string deck = std::string("SOL 101\nCEND\nSPC = 1\nSUBCASE 1\n  LOAD = 20\nBEGIN BULK\n") + kMesh +
                             "LOAD,20,2.,2.,50\nRFORCE,50,1,,1.,0.,0.,1.\nENDDATA\n";
    FemModel model = Read(Scratch("rotation.bdf", deck));
    std::ostringstream abaqus;
    {
        KelTest::LogCapture log;
        ASSERT_TRUE(WriteAbaqusModel(abaqus, model, AbaqusOutOptions(), kAbaqusOutAnalysis));
    }
    const std::string text = abaqus.str();
    const std::size_t at = text.find("CENTRIF, ");
    ASSERT_NE(at, std::string::npos) << text;
    const double twoPi = 6.283185307179586;
    EXPECT_NEAR(std::stod(text.substr(at + 9)), 4.0 * twoPi * twoPi, 1e-6) << text;
}

TEST(NastranLoadCombination, ALoadCardNamingNoLoadSetFailsAtItsLine)
{
    const std::string head = std::string(kControl) + kMesh + kSets;
    const struct {
        const char* what;
        std::string cards;   // the bad card first
        const char* reason;
    } cases[] = {
        {"a set no card defines", "LOAD,20,1.5,1.0,10,1.0,99\n",
         "LOAD 20 names load set 99, which no load card of the deck defines"},
        {"itself", "LOAD,20,1.5,1.0,20\n", "LOAD 20 names itself among its load sets"},
        {"a set twice", "LOAD,20,1.5,1.0,10,2.0,10\n", "LOAD 20 names load set 10 twice"},
        {"another combination", "LOAD,20,1.5,1.0,30\nLOAD,30,1.,1.,10\n",
         "LOAD 20 names LOAD 30, another combination; a combination holds load sets only"},
        {"a centrifugal load reversed", "RFORCE,50,1,,1.,0.,0.,1.\nLOAD,20,-1.,1.,50\n",
         "RFORCE of set 50 is taken by LOAD 20 at factor -1: a centrifugal load cannot be reversed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string deck = head + c.cards + "ENDDATA\n";
        const std::string path = Scratch("bad_load.bdf", deck);
        int line = 1;
        for (std::size_t i = 0; i < head.size(); ++i) line += head[i] == '\n' ? 1 : 0;
        KelTest::LogCapture log;
        FemModel model;
        std::istringstream unused;
        try {
            ReadNastranModel(unused, model, path.c_str(), 0, 0);
            ADD_FAILURE() << "the deck was read";
        } catch (const NastranFileStack::FormatError& error) {
            EXPECT_EQ(std::string(error.fileName.CStr()), path);
            EXPECT_EQ(error.lineNumber, line);
            EXPECT_EQ(std::string(error.reason.CStr()), c.reason);
        }
    }
}
