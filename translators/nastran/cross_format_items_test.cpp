// Decks of one code written as another's: each step's supports as the source code means them,
// the starting temperature the source deck leaves its nodes at, and every connection the target
// writer has no form for named by the deck's own words. The written decks are read by the
// tests' own scans; one is solved with CalculiX to show a support taken off is off.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ktools/base/except.hpp"
#include "ktools/fem/fem_model.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/translators/abaqus_card_scan.hpp"
#include "testsupport/translators/abaqus_test_decks.hpp"
#include "testsupport/translators/ansys_brick_deck.hpp"
#include "testsupport/translators/nastran_test_support.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"

namespace {

using KTools::FemModel;
using KTools::String;
using NastranTest::BlockGrid;

constexpr int kN = 2;  // the NASTRAN block: grids 1-27, elements 1-8, x from 0 to 2

std::string Folder(const std::string& tag) { return KelTest::TempDir("cross_format_items_" + tag); }

std::string WriteAbaqus(FemModel& model)
{
    std::ostringstream out;
    WriteAbaqusModel(out, model, AbaqusOutOptions(), kAbaqusOutAnalysis);
    return out.str();
}

KelTest::AbaqusCards Scan(const std::string& tag, const std::string& deck)
{
    const std::string path = Folder(tag) + "/written.inp";
    KelTest::WriteFile(path, deck);
    KelTest::AbaqusCards cards = KelTest::ScanAbaqusCards(path);
    EXPECT_EQ(cards.unsupported, "");
    return cards;
}

std::vector<int> FaceGrids(int i)
{
    std::vector<int> grids;
    for (int j = 0; j <= kN; ++j)
        for (int k = 0; k <= kN; ++k) grids.push_back(BlockGrid(kN, i, j, k));
    return grids;
}

// SPC1 cards of set `sid` on the grids of face x = i, components `dofs` ("123").
std::string FaceSpc(int sid, int i, const std::string& dofs)
{
    std::string cards;
    for (const int grid : FaceGrids(i)) cards += "SPC1," + std::to_string(sid) + "," + dofs + "," + std::to_string(grid) + "\n";
    return cards;
}

// The held (node, dof) pairs a set of faces gives: face x = i on the digits of `dofs`.
std::set<std::pair<int, int>> Held(const std::vector<std::pair<int, std::string>>& faces)
{
    std::set<std::pair<int, int>> held;
    for (const auto& [i, dofs] : faces)
        for (const int grid : FaceGrids(i))
            for (const char d : dofs) held.insert({grid, d - '0'});
    return held;
}

std::set<std::pair<int, int>> Keys(const std::map<std::pair<int, int>, double>& table)
{
    std::set<std::pair<int, int>> keys;
    for (const auto& [key, value] : table) keys.insert(key);
    return keys;
}

// Two subcases and the supports NASTRAN holds in each, as their selections give them.
struct Subcases {
    const char* what;
    std::string caseControl;  // the lines between CEND and BEGIN BULK
    std::vector<std::pair<int, std::string>> first, second;
};

const std::string kSpcCards = FaceSpc(10, 0, "123") + FaceSpc(10, 2, "1") + FaceSpc(20, 0, "123");

std::string SubcaseDeck(const std::string& caseControl)
{
    return "SOL 101\nCEND\n" + caseControl + "BEGIN BULK\n" + NastranTest::BlockCards(kN) +
           "PSOLID,1,1\nMAT1,1,210000.,,0.3\n" + kSpcCards + "FORCE,1," + std::to_string(BlockGrid(kN, 2, 1, 1)) +
           ",0,1000.,1.,0.,0.\nENDDATA\n";
}

TEST(NastranSubcasesAsAbaqus, EachStepHoldsTheSupportsItsSubcaseSelects)
{
    const std::vector<Subcases> cases = {
        {"the second subcase selects fewer constraints", "SUBCASE 1\n  SPC = 10\n  LOAD = 1\nSUBCASE 2\n  SPC = 20\n  LOAD = 1\n",
         {{0, "123"}, {2, "1"}}, {{0, "123"}}},
        {"the second subcase selects more", "SUBCASE 1\n  SPC = 20\n  LOAD = 1\nSUBCASE 2\n  SPC = 10\n  LOAD = 1\n",
         {{0, "123"}}, {{0, "123"}, {2, "1"}}},
        {"both select the same", "SUBCASE 1\n  SPC = 10\n  LOAD = 1\nSUBCASE 2\n  SPC = 10\n  LOAD = 1\n",
         {{0, "123"}, {2, "1"}}, {{0, "123"}, {2, "1"}}},
        {"a selection above the subcases, overridden in the second",
         "SPC = 10\nSUBCASE 1\n  LOAD = 1\nSUBCASE 2\n  SPC = 20\n  LOAD = 1\n", {{0, "123"}, {2, "1"}}, {{0, "123"}}},
        {"a selection above the subcases alone", "SPC = 10\nSUBCASE 1\n  LOAD = 1\nSUBCASE 2\n  LOAD = 1\n",
         {{0, "123"}, {2, "1"}}, {{0, "123"}, {2, "1"}}},
    };
    for (const Subcases& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel model = NastranTest::ReadText("subcases.bdf", SubcaseDeck(c.caseControl));
        const std::string deck = WriteAbaqus(model);
        const KelTest::AbaqusCards cards = Scan("subcases", deck);
        ASSERT_EQ(cards.steps.size(), 3u) << deck;
        EXPECT_EQ(Keys(cards.steps[1].boundary), Held(c.first));
        EXPECT_EQ(Keys(cards.steps[2].boundary), Held(c.second));
        // Every support is held at zero, as SPC1 holds it.
        for (const std::size_t s : {1u, 2u})
            for (const auto& [key, value] : cards.steps[s].boundary) EXPECT_EQ(value, 0.0);
    }
}

// The x displacements of node `node` in each step of a CalculiX .dat file, one per
// "displacements" table, in order.
std::vector<double> StepDisplacementsX(const std::string& datFile, int node)
{
    std::vector<double> out;
    std::ifstream dat(datFile);
    for (std::string line; std::getline(dat, line);) {
        if (line.find("displacements") != std::string::npos) {
            out.push_back(0.0);
            continue;
        }
        std::istringstream row(line);
        int id = 0;
        double ux = 0.0;
        if (!out.empty() && (row >> id >> ux) && id == node) out.back() = ux;
    }
    return out;
}

TEST(NastranSubcasesAsAbaqus, ASupportTheSecondSubcaseDropsIsOffWhenCalculixSolvesIt)
{
    ASSERT_FALSE(KelTest::FindOnPath("ccx").empty()) << "ccx is not installed: the deck cannot be solved";
    FemModel model =
        NastranTest::ReadText("dropped.bdf", SubcaseDeck("SUBCASE 1\n  SPC = 10\n  LOAD = 1\nSUBCASE 2\n  SPC = 20\n  LOAD = 1\n"));
    std::string deck = WriteAbaqus(model);
    // The displacements of every node printed in each step.
    for (std::size_t at = deck.find("*END STEP"); at != std::string::npos; at = deck.find("*END STEP", at + 40))
        deck.insert(at, "*NODE PRINT, NSET=all_nodes\nU\n");
    const std::string dir = Folder("ccx");
    KelTest::WriteFile(dir + "/two.inp", deck);
    ASSERT_EQ(KelTest::RunProgram({"ccx", "-i", "two"}, dir, dir + "/ccx.log"), 0) << KelTest::ReadFile(dir + "/ccx.log");
    // The loaded grid on the face x = 2: held in x by the first subcase, free in the second,
    // where the force pulls it on in +x.
    const std::vector<double> ux = StepDisplacementsX(dir + "/two.dat", BlockGrid(kN, 2, 1, 1));
    ASSERT_EQ(ux.size(), 2u) << KelTest::ReadFile(dir + "/two.dat");
    EXPECT_EQ(ux[0], 0.0);
    // A 2 x 2 x 2 bar of E = 210000 held on x = 0 under 1000 at one grid of its end stretches by
    // about F L / (E A) = 2.4e-3 / 1 on average, more under the load.
    EXPECT_GT(ux[1], 1000.0 * 2.0 / (210000.0 * 4.0));
}

TEST(AnsysLoadStepsAsAbaqus, ADeletedSupportIsOffInTheLoadStepsAfterTheDeletion)
{
    // Load step 1 holds node 5 in z as well; load step 2 deletes every support and gives the
    // clamp of z = 0 again.
    const std::string solu = "D,5,UZ,0\nF,7,FX,1.0\nLSWRITE\nDDELE,ALL,ALL\nD,1,ALL,0\nD,2,ALL,0\nD,3,ALL,0\nD,4,ALL,0\n"
                             "F,7,FX,1.0\nLSWRITE\n";
    const std::string path = Folder("ansys_steps") + "/steps.cdb";
    KelTest::WriteFile(path, AnsysBrickDeck::Deck("", "", "", solu));
    FemModel model;
    ASSERT_TRUE(ReadAnsysModel(model, String(path.c_str()), kAnsysReadOrdinary, 0, false));
    const std::string deck = WriteAbaqus(model);
    const KelTest::AbaqusCards cards = Scan("ansys_steps", deck);
    ASSERT_GE(cards.steps.size(), 3u) << deck;
    std::set<std::pair<int, int>> clamp;
    for (int node = 1; node <= 4; ++node)
        for (int dof = 1; dof <= 3; ++dof) clamp.insert({node, dof});
    std::set<std::pair<int, int>> first = clamp;
    first.insert({5, 3});
    EXPECT_EQ(Keys(cards.steps[1].boundary), first) << deck;
    for (std::size_t s = 2; s < cards.steps.size(); ++s) EXPECT_EQ(Keys(cards.steps[s].boundary), clamp) << deck;
}

// The node temperatures of the *INITIAL CONDITIONS, TYPE=TEMPERATURE blocks of a deck: the
// first field of each line (a node or a set) and its value.
std::map<std::string, double> InitialTemperatures(const std::string& deck)
{
    std::map<std::string, double> out;
    std::istringstream in(deck);
    bool inBlock = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("**", 0) == 0) continue;
        if (!line.empty() && line[0] == '*') {
            const std::string upper = KelTest::AbaqusScan::Upper(line);
            std::string squeezed;
            for (const char c : upper)
                if (c != ' ') squeezed += c;
            inBlock = squeezed.rfind("*INITIALCONDITIONS", 0) == 0 && squeezed.find("TYPE=TEMPERATURE") != std::string::npos;
            continue;
        }
        if (!inBlock) continue;
        const std::vector<std::string> fields = KelTest::AbaqusScan::Fields(line);
        if (fields.size() >= 2) out[KelTest::AbaqusScan::Upper(fields[0])] = KelTest::AbaqusScan::Real(fields[1]);
    }
    return out;
}

struct StartingTemperature {
    const char* what;
    bool ansys;
    std::string text;  // the ANSYS solution lines, or the NASTRAN case control and bulk cards
    double start;      // every node's temperature before the first step, from the deck's data
};

TEST(DecksAsAbaqus, TheNodesStartAtTheTemperatureTheirDeckLeavesThemAt)
{
    const std::string tempLoad = NastranTest::BlockCards(kN) + FaceSpc(20, 0, "123") + "TEMP,5,1,70.\nTEMP,5,2,70.\n";
    const std::vector<StartingTemperature> cases = {
        {"ANSYS TREF", true, "TREF,20\nBF,5,TEMP,70\n", 20.0},
        {"ANSYS TREF with a uniform temperature in the load step", true, "TREF,22.5\nTUNIF,40\n", 22.5},
        {"NASTRAN TEMP(LOAD) without TEMP(INIT) or a material reference", false,
         "SUBCASE 1\n  SPC = 20\n  TEMP(LOAD) = 5\nBEGIN BULK\n" + tempLoad + "PSOLID,1,1\nMAT1,1,210000.,,0.3,,1.2e-5\n", 0.0},
        {"NASTRAN TEMP(LOAD) with the material's reference temperature", false,
         "SUBCASE 1\n  SPC = 20\n  TEMP(LOAD) = 5\nBEGIN BULK\n" + tempLoad + "PSOLID,1,1\nMAT1,1,210000.,,0.3,,1.2e-5,15.\n",
         15.0},
    };
    for (const StartingTemperature& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel model;
        if (c.ansys) {
            const std::string path = Folder("start") + "/start.cdb";
            KelTest::WriteFile(path, AnsysBrickDeck::Deck("", "", "", c.text));
            ASSERT_TRUE(ReadAnsysModel(model, String(path.c_str()), kAnsysReadOrdinary, 0, false));
        } else {
            model = NastranTest::ReadText("start.bdf", "SOL 101\nCEND\n" + c.text + "ENDDATA\n");
        }
        const std::string deck = WriteAbaqus(model);
        const std::map<std::string, double> start = InitialTemperatures(deck);
        ASSERT_EQ(start.size(), 1u) << deck;
        EXPECT_EQ(start.begin()->first, "ALL_NODES");
        EXPECT_EQ(start.begin()->second, c.start);
    }
}

TEST(AnsysAsAbaqus, PreTensionAndContactElementsStopTheWriteByTheirTypeAndNumber)
{
    // Elements on the nodes beside the brick: a pre-tension element and contact and target
    // elements that lie on no solid face, kept as elements.
    const std::string types = "ET,2,179\nET,3,174\nET,4,170\n";
    const std::string elements = AnsysBrickDeck::Record(2, 8001, {9, 10, 11}) +
                                 AnsysBrickDeck::Record(3, 20, {9, 10, 12, 11}) + AnsysBrickDeck::Record(4, 21, {9, 11, 12, 10});
    const std::string path = Folder("refused") + "/refused.cdb";
    KelTest::WriteFile(path, AnsysBrickDeck::Deck(types, elements, "", "F,7,FX,1.0\n"));
    FemModel model;
    ASSERT_TRUE(ReadAnsysModel(model, String(path.c_str()), kAnsysReadOrdinary, 0, false));
    AbaqusTest::ExpectAbaqusWriteRefused(model, {"PRETS179 8001", "CONTA174 20", "TARGE170 21", "contact pair contact_pair_1"});
}

// An ABAQUS deck of two bricks side by side (elements 1 and 2, x from 0 to 2) tied and in
// contact on their common faces, a pre-tension section on the first's end face, a connector
// between them and the second brick heated to 70 in the step.
std::string AbaqusAssembly()
{
    std::string deck = "*NODE, NSET=ALLN\n";
    int id = 1;
    for (int k = 0; k <= 1; ++k)
        for (int j = 0; j <= 1; ++j)
            for (int i = 0; i <= 2; ++i) deck += std::to_string(id++) + ", " + std::to_string(i) + ", " + std::to_string(j) + ", " + std::to_string(k) + "\n";
    // Node (i, j, k) is 1 + i + 3 j + 6 k.
    auto n = [](int i, int j, int k) { return std::to_string(1 + i + 3 * j + 6 * k); };
    auto brick = [&](int e, int x) {
        return std::to_string(e) + ", " + n(x, 0, 0) + ", " + n(x + 1, 0, 0) + ", " + n(x + 1, 1, 0) + ", " + n(x, 1, 0) + ", " +
               n(x, 0, 1) + ", " + n(x + 1, 0, 1) + ", " + n(x + 1, 1, 1) + ", " + n(x, 1, 1) + "\n";
    };
    deck += "*NODE\n100, 0, 0.5, 0.5\n";
    deck += "*ELEMENT, TYPE=C3D8, ELSET=BAR\n" + brick(1, 0) + "*ELEMENT, TYPE=C3D8, ELSET=CLAMP\n" + brick(2, 1);
    deck += "*ELEMENT, TYPE=CONN3D2, ELSET=WIRE\n9, " + n(0, 0, 1) + ", " + n(2, 0, 1) + "\n";
    deck += "*NSET, NSET=HOT\n" + n(1, 0, 0) + ", " + n(2, 0, 0) + ", " + n(1, 1, 0) + ", " + n(2, 1, 0) + ", " + n(1, 0, 1) + ", " +
            n(2, 0, 1) + ", " + n(1, 1, 1) + ", " + n(2, 1, 1) + "\n";
    deck += "*NSET, NSET=FIXED\n" + n(0, 0, 0) + ", " + n(0, 1, 0) + ", " + n(0, 0, 1) + ", " + n(0, 1, 1) + "\n";
    deck += "*SURFACE, NAME=BAR_END\nBAR, S6\n*SURFACE, NAME=CLAMP_END\nCLAMP, S6\n*SURFACE, NAME=BAR_CUT\nBAR, S3\n";
    deck += "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*EXPANSION\n1.2e-5\n";
    deck += "*SOLID SECTION, ELSET=BAR, MATERIAL=STEEL\n*SOLID SECTION, ELSET=CLAMP, MATERIAL=STEEL\n";
    deck += "*CONNECTOR SECTION, ELSET=WIRE\nBeam,\n";
    deck += "*TIE, NAME=GLUE\nBAR_END, CLAMP_END\n";
    deck += "*SURFACE INTERACTION, NAME=ROUGH\n*FRICTION\n0.2\n*CONTACT PAIR, INTERACTION=ROUGH\nBAR_END, CLAMP_END\n";
    deck += "*PRE-TENSION SECTION, SURFACE=BAR_CUT, NODE=100\n";
    deck += "*BOUNDARY\nFIXED, 1, 3, 0.\n*INITIAL CONDITIONS, TYPE=TEMPERATURE\nALLN, 20.\n";
    deck += "*STEP\n*STATIC\n*TEMPERATURE\nHOT, 70.\n*END STEP\n";
    return deck;
}

// BF lines of an ANSYS deck: node (or ALL, upper case) -> value.
std::map<std::string, double> BodyTemperatures(const std::string& deck)
{
    std::map<std::string, double> out;
    std::istringstream in(deck);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> f = KelTest::AbaqusScan::Fields(line);
        if (f.size() < 4 || KelTest::AbaqusScan::Upper(f[0]) != "BF" || KelTest::AbaqusScan::Upper(f[2]) != "TEMP") continue;
        out[KelTest::AbaqusScan::Upper(f[1])] = KelTest::AbaqusScan::Real(f[3]);
    }
    return out;
}

struct Target {
    const char* code;
    std::string (*write)(FemModel&);
};

std::string WriteAnsys(FemModel& model)
{
    std::ostringstream out;
    AnsysOutOptions options;
    WriteAnsysModel(out, model, options, kAnsysWriteModel, "assembly.cdb");
    return out.str();
}

std::string WriteNastran(FemModel& model) { return NastranTest::Write(model); }

TEST(AbaqusAsOtherCodes, EveryConnectionLeftOutIsNamedByItsDeckWords)
{
    const std::vector<std::string> items = {"*TIE NAME=GLUE", "*CONTACT PAIR BAR_END, CLAMP_END",
                                            "*PRE-TENSION SECTION SURFACE=BAR_CUT", "CONN3D2 9"};
    for (const Target& target : {Target{"ANSYS", WriteAnsys}, Target{"NASTRAN", WriteNastran}}) {
        SCOPED_TRACE(target.code);
        FemModel model;
        ASSERT_TRUE(AbaqusTest::Read(model, "assembly", AbaqusAssembly()));
        KelTest::LogCapture log;
        try {
            target.write(model);
        } catch (...) {
            ADD_FAILURE() << KTools::CaughtText().CStr() << "\n" << log.Text();
        }
        for (const std::string& item : items) {
            SCOPED_TRACE(item);
            const std::string warning =
                item + " is not in the written " + target.code + " deck: the " + target.code + " writer has no form for it";
            EXPECT_EQ(log.LinesEndingIn("WARNING : ", warning), 1) << log.Text();
        }
    }
}

TEST(AbaqusAsAnsys, APartsTemperatureIsOnThatPartsNodesAlone)
{
    FemModel model;
    ASSERT_TRUE(AbaqusTest::Read(model, "assembly_heat", AbaqusAssembly()));
    KelTest::LogCapture log;
    const std::string deck = WriteAnsys(model);
    // The heated brick's nodes are those with x of 1 and 2: (i, j, k) -> 1 + i + 3 j + 6 k.
    std::map<std::string, double> expected;
    for (int k = 0; k <= 1; ++k)
        for (int j = 0; j <= 1; ++j)
            for (int i = 1; i <= 2; ++i) expected[std::to_string(1 + i + 3 * j + 6 * k)] = 70.0;
    const std::map<std::string, double> given = BodyTemperatures(deck);
    for (const auto& [node, value] : expected) {
        SCOPED_TRACE("node " + node);
        ASSERT_EQ(given.count(node), 1u) << deck;
        EXPECT_EQ(given.at(node), value);
    }
    EXPECT_EQ(given.count("ALL"), 0u) << deck;
    for (const auto& [node, value] : given) EXPECT_TRUE(expected.count(node) != 0 || value == 20.0) << "node " << node;
}

}  // namespace
