// NASTRAN executive and case control: the executive block kept or made, subcases as load steps
// renumbered on output, punched displacement requests, modal markers from METHOD and DLOAD,
// case-control sets, kept lines in their places (a PARAM going to BEGIN BULK alone).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/translators/nastran_test_support.hpp"

namespace {

using KTools::FemModel;
using KTools::String;
using NastranTest::ReadText;
using NastranTest::Write;

const char* const kBulk = "BEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,0.,1.,0.\nGRID,4,,0.,0.,1.\n"
                          "CTETRA,1,1,1,2,3,4\nPSOLID,1,1\nMAT1,1,1000.,,0.3\n";

std::vector<std::string> Lines(const FemModel::ValueDictPtr& values, const char* name)
{
    if (!values || !values->Contains(name)) return {};
    std::vector<std::string> out;
    for (const String& line : *FemModel::GetStringListValue(*values, name)) out.push_back(line.CStr());
    return out;
}

std::vector<std::string> ModelLines(const FemModel& model, const char* name)
{
    if (!model.modelValues.Contains(name)) return {};
    std::vector<std::string> out;
    for (const String& line : *FemModel::GetStringListValue(model.modelValues, name)) out.push_back(line.CStr());
    return out;
}

bool Yes(const FemModel::ValueDictPtr& values, const char* name)
{
    if (!values || !values->Contains(name)) return false;
    String text;
    return FemModel::GetStringValue(*values, text, name) == "yes";
}

TEST(NastranControl, ExecutiveBlock)
{
    NastranOutOptions off;
    off.geomcheck_off = true;
    FemModel model = ReadText("exec.bdf", std::string("ID a,b\nSOL 101\nGEOMCHECK NONE\n$ comment\nCEND\n") + kBulk);
    EXPECT_EQ(ModelLines(model, "sol_cend"), (std::vector<std::string>{"SOL 101", "GEOMCHECK NONE", "CEND"}));
    EXPECT_FALSE(model.modelValues.Contains("modal_analysis"));
    EXPECT_EQ(Write(model, off, 0).rfind("$ Linear Static Step\nSOL 101\nGEOMCHECK NONE\nCEND\n$ Model title\n", 0), 0u);

    // CEND with trailing blanks does not end the copy; the generated CEND follows it.
    FemModel blanks = ReadText("cend.bdf", std::string("SOL 103\nCEND  \n") + kBulk);
    String modal;
    ASSERT_TRUE(blanks.modelValues.Contains("modal_analysis"));
    EXPECT_EQ(FemModel::GetStringValue(blanks.modelValues, modal, "modal_analysis"), "yes");
    EXPECT_EQ(Write(blanks, NastranOutOptions(), 0).rfind("$ Linear Static Step\nSOL 103\nCEND  \nCEND\n", 0), 0u);

    // A model from elsewhere gets the fixed block and the system's title.
    FemModel bulkOnly = ReadText("bulk.bdf", std::string(kBulk).substr(11));
    EXPECT_EQ(Write(bulkOnly, NastranOutOptions(), 0)
                  .rfind("$ Linear Static Analysis, Database\nSOL 101\n$ Direct Text Input for Executive Control\n"
                         "$GEOMCHECK TET_AR = 100000., MSGLIMIT = 100, MSGTYPE = INFORM\nCEND\n$ Model title\n"
                         "TITLE = model from KELVANE\n",
                         0),
              0u);
    FemModel titled = ReadText("title.bdf", std::string("SOL 101\nCEND\nTITLE = wing   root, lug\n") + kBulk);
    EXPECT_NE(Write(titled).find("\nTITLE = wing root lug\n"), std::string::npos);
}

TEST(NastranControl, SubcasesRenumbered)
{
    const struct {
        const char* ids[2];
        const char* written;
    } cases[] = {
        {{"10", "20"}, "SUBCASE 1\n  LOAD = 5\n    DISPLACEMENT(SORT1,REAL,PUNCH)=ALL \n$End Subcase 1\nSUBCASE 2\n"},
        {{"1", "1"}, "$End Subcase 1\nSUBCASE 2\n$Original Subcase id: 1\n  LOAD = 6\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ids[0]);
        const std::string deck = std::string("SOL 101\nCEND\nSUBCASE ") + c.ids[0] + "\n  LOAD = 5\nSUBCASE " + c.ids[1] +
                                 "\n  LOAD = 6\n" + kBulk;
        FemModel model = ReadText("subcases.bdf", deck);
        ASSERT_EQ(model.loadSteps.Count(), 3);
        EXPECT_EQ(FemModel::GetIntValue(*model.loadSteps[1].values, "nastran_subcase_id"), std::stoi(c.ids[0]));
        EXPECT_EQ(model.loadSteps[2].loadSetId, 6);
        const std::string text = Write(model);
        EXPECT_NE(text.find(c.written), std::string::npos) << text;
        EXPECT_EQ(text.find("$Original Subcase id: 10"), std::string::npos);
    }
}

TEST(NastranControl, DisplacementRequestsArePunched)
{
    const std::string deck = std::string("SOL 101\nCEND\nSUBCASE 1\n  STRESS(PRINT) = 5\n  DISPLACEMENT(PRINT) = ALL\n"
                                         "SUBCASE 2\n  DISPLACEMENT(PLOT,PUNCH) = 5\nSUBCASE 3\n  DISPLACEMENT(PRINT) = 7\n") +
                             kBulk;
    FemModel model = ReadText("requests.bdf", deck);
    const std::string text = Write(model);
    // Printed output is commented out up to a PRINT ALL request.
    EXPECT_NE(text.find("SUBCASE 1\n$  STRESS(PRINT) = 5\n  DISPLACEMENT(PRINT,PUNCH) = ALL\n$End Subcase 1\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("SUBCASE 2\n  DISPLACEMENT(PLOT,PUNCH) = ALL\n$End Subcase 2\n"), std::string::npos) << text;
    // Once a punched request was met no ,PUNCH goes in: the subcase gets the default request.
    EXPECT_NE(text.find("SUBCASE 3\n  DISPLACEMENT(PRINT) = ALL\n    DISPLACEMENT(SORT1,REAL,PUNCH)=ALL \n"),
              std::string::npos)
        << text;
    // The model keeps what was read.
    EXPECT_EQ(Lines(model.loadSteps[1].values, "SUBCASE")[1], "  DISPLACEMENT(PRINT) = ALL");

    // With the output node set 901 the request names it.
    FemModel withSet = ReadText("requests_set.bdf", deck);
    withSet.AddNodeSet(900, "front_nodes_0")->AddIds(KTools::List<int>{1, 2}, true);
    NastranOutOptions options;
    options.output_type = NastranOutOptions::kTemplateOnly;
    options.output_nset = 1;
    // Naming a set, the request holds no ALL: it is still written, not commented out with the
    // printed requests (the run would give no displacements to read back).
    const std::string setText = Write(withSet, options);
    EXPECT_EQ(setText.find("$ Set: all_nodes"), std::string::npos) << setText;
    EXPECT_NE(setText.find("SUBCASE 1\n$  STRESS(PRINT) = 5\n  DISPLACEMENT(PRINT,PUNCH) = 901\n"), std::string::npos)
        << setText;
}

TEST(NastranControl, ModalMarkers)
{
    // METHOD = 10 names an EIGRL set; METHOD = 11 names none and only keeps its line.
    const std::string eigen = std::string("SOL 103\nCEND\nSUBCASE 1\n  METHOD = 10\nSUBCASE 2\n  METHOD = 11\n") + kBulk +
                              "EIGRL,10,,,5\n";
    FemModel modal = ReadText("method.bdf", eigen);
    EXPECT_TRUE(Yes(modal.loadSteps[1].values, "modal_step"));
    EXPECT_FALSE(Yes(modal.loadSteps[2].values, "modal_step"));
    EXPECT_EQ(Lines(modal.loadSteps[2].values, "SUBCASE"), (std::vector<std::string>{"  METHOD = 11"}));

    // DLOAD = 7 over an RLOAD1 member marks the step and the model.
    const std::string frequency = std::string("SOL 111\nCEND\nSUBCASE 1\n  DLOAD = 7\n") + kBulk +
                                  "DLOAD,7,1.0,1.0,3\nRLOAD1,3,30,,,1\n";
    FemModel response = ReadText("dload.bdf", frequency);
    const FemModel::LoadStep& step = response.loadSteps[1];
    EXPECT_EQ(step.dloadSetId, 7);
    EXPECT_DOUBLE_EQ(step.dloadScale, 1.0);
    ASSERT_EQ(step.dloadCombination.Count(), 1);
    EXPECT_EQ(step.dloadCombination[0].first, 3);
    EXPECT_DOUBLE_EQ(step.dloadCombination[0].second, 1.0);
    EXPECT_TRUE(Yes(step.values, "modal_step"));
    String yes;
    ASSERT_TRUE(response.modelValues.Contains("modal_analysis"));
    EXPECT_EQ(FemModel::GetStringValue(response.modelValues, yes, "modal_analysis"), "yes");
    EXPECT_NE(Write(response).find("SUBCASE 1\n  DLOAD = 7\n"), std::string::npos);
}

TEST(NastranControl, CaseControlSets)
{
    const std::string deck = std::string("SOL 101\nCEND\n$ nodes Name: left:\nSET 5 = 1 THRU 4\n"
                                         "$ elements Name: core\nSET 8 = 1,\n 2\n$ nodes\nSET 6 = 9 THRU 2\n"
                                         "$ nodes Name: tail:\nSET 9 = 3 THRU\nSUBCASE 1\n") +
                             kBulk;
    const FemModel model = ReadText("ccsets.bdf", deck);
    const FemModel::IdSet* left = model.FindNodeSet("set_5_ left");
    ASSERT_NE(left, nullptr);
    KTools::List<int> ids;
    left->GetIds(ids, true);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.end()), (std::vector<int>{1, 2, 3, 4}));
    // "core" has no colon: its last character goes; the comma continues the line.
    const FemModel::IdSet* core = model.FindElemSet("set_8_ cor");
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->Count(), 2);   // ids the model lacks stay in a set while reading
    EXPECT_EQ(model.FindNodeSet("set_6"), nullptr);   // no ids: removed with the empty sets
    // A THRU ending the line adds its first id.
    const FemModel::IdSet* tail = model.FindNodeSet("set_9_ tail");
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail->Count(), 1);
}

TEST(NastranControl, KeptLinesStayInTheirSections)
{
    const std::string deck = std::string("SOL 101\nCEND\nECHO = NONE\nSUBCASE 1\n  SUBTITLE = one\n  PARAM,POST,-1\n"
                                         "  STRAIN(PLOT) = ALL\n  K2GG = KAAX\n  OLOAD = ALL\nSUBCASE 2\n  NLCNTL = 4\n") +
                             kBulk + "PARAM,PRTMAXIM,YES\nTSTEP1,3,10,.1\n";
    FemModel model = ReadText("kept.bdf", deck);
    EXPECT_EQ(ModelLines(model, "NAS_TITLE"), (std::vector<std::string>{"ECHO = NONE"}));
    // The PARAM goes behind BEGIN BULK alone; the lines after it stay in their subcase.
    EXPECT_EQ(ModelLines(model, "BEGINBULK"),
              (std::vector<std::string>{"PARAM,POST,-1", "PARAM,PRTMAXIM,YES", "TSTEP1,3,10,.1"}));
    EXPECT_EQ(Lines(model.loadSteps[1].values, "SUBCASE"),
              (std::vector<std::string>{"  SUBTITLE = one", "  STRAIN(PLOT) = ALL"}));
    EXPECT_EQ(ModelLines(model, "DMIG"), (std::vector<std::string>{"  K2GG = KAAX", "  OLOAD = ALL"}));
    EXPECT_EQ(Lines(model.loadSteps[2].values, "SUBCASE"), (std::vector<std::string>{"  NLCNTL = 4"}));
    const std::string text = Write(model);
    EXPECT_NE(text.find("TITLE = model from KELVANE\nECHO = NONE\n  K2GG = KAAX\n  OLOAD = ALL\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("SUBCASE 1\n  SUBTITLE = one\n  STRAIN(PLOT) = ALL\n    DISPLACEMENT(SORT1,REAL,PUNCH)=ALL \n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("BEGIN BULK\nPARAM,POST,-1\nPARAM,PRTMAXIM,YES\nTSTEP1,3,10,.1\n"), std::string::npos) << text;
}

TEST(NastranControl, FixAsNeededSelections)
{
    // A subcase with conditions but neither SPC nor a selected load set.
    FemModel model = ReadText("fix.bdf", std::string("SOL 101\nCEND\nSUBCASE 1\n") + kBulk + "FORCE,3,2,0,1.,1.,0.,0.\n");
    model.loadSteps[1].conditionIds.Append(model.boundConds.Begin().Key());
    model.loadSteps[1].conditionScales.Append(1.0);
    EXPECT_NE(Write(model).find("SUBCASE 1\n  $fix as needed\n  SPC = 1\n  $fix as needed\n  LOAD = 1\n"),
              std::string::npos);
}

TEST(NastranControl, ContactAndGlueSelections)
{
    // One contact set is selected by its own id, two by a BCTADD one above the larger; ties
    // select their glue set.
    FemModel model = ReadText("contact.bdf", std::string("SOL 101\nCEND\nSUBCASE 1\n") + kBulk);
    // Only a pair whose surfaces exist is written, and only a written pair is selected.
    model.AddSurfSet(1, "a")->AddId(FemModel::FaceKey(1, 0));
    model.AddSurfSet(2, "b")->AddId(FemModel::FaceKey(1, 1));
    auto pair = [&](const char* name, const char* id) {
        FemModel::ContactPair* contact = model.SetContactPair(name, "a", "b");
        FemModel::SetStringListValue(contact->values.Ensure(), "contact_data", KTools::List<String>{id, "0.1"});
    };
    pair("c1", "12");
    std::string text = Write(model);
    EXPECT_NE(text.find("  BCSET = 12\nSUBCASE 1\n"), std::string::npos) << text;
    pair("c2", "30");
    text = Write(model);
    EXPECT_NE(text.find("  BCSET = 31\nSUBCASE 1\n"), std::string::npos) << text;
    // The members in the order of the model's pair table.
    EXPECT_TRUE(text.find("BCTADD        31      12      30\n") != std::string::npos ||
                text.find("BCTADD        31      30      12\n") != std::string::npos)
        << text;
}

TEST(NastranControl, RealDeckSubcasesAreLoadSteps)
{
    const std::string path = NastranTest::RealDataDir() + "/unit__pload4__ctetra10.bdf";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no real decks here";
    FemModel model = NastranTest::Read(path);
    ASSERT_EQ(model.loadSteps.Count(), 3);
    EXPECT_EQ(model.loadSteps[0].spcSetId, 42);
    EXPECT_EQ(model.loadSteps[1].loadSetId, 1);
    EXPECT_EQ(model.loadSteps[2].loadSetId, 2);
    // Each subcase carries the pressures of its own set.
    for (int step : {1, 2}) {
        ASSERT_GT(model.loadSteps[step].conditionIds.Count(), 0);
        const FemModel::BoundCond* bc = model.loadSteps[step].GetBoundCond(0);
        ASSERT_NE(bc, nullptr);
        EXPECT_EQ(FemModel::GetIntValue(*bc->values, "nas_sid"), step);
    }
    const std::string text = Write(model);
    EXPECT_NE(text.find("SUBCASE 1\n  LOAD = 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("SUBCASE 2\n  LOAD = 2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  SPC = 42\nSUBCASE 1"), std::string::npos) << text;
}

}  // namespace

namespace {

// Executive, case control, sets and materials mutated: every read ends in a model or the
// documented file error, the model writes, and the set names of the file are listed.
TEST(NastranControl, MutatedDecksReadAndWrite)
{
    const std::string deck =
        "ID x,y\nSOL 103\nGEOMCHECK NONE\nCEND\nTITLE = mutated\nSPC = 1\n$ nodes Name: left:\nSET 5 = 1 THRU 4\n"
        "SUBCASE 10\n  METHOD = 10\n  PARAM,POST,-1\n  DISPLACEMENT(PRINT) = ALL\nSUBCASE 20\n  DLOAD = 7\n"
        "  K2GG = KAAX\nBEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,0.,1.,0.\nGRID,4,,0.,0.,1.\n"
        "CTETRA,1,1,1,2,3,4\nPSOLID,1,1\nMAT1,1,200000.,80000.,,7800.,1.2-5,20.\nMATT1,1,10,20\n"
        "TABLEM1,10,,,,,,,,\n0.,200000.,200.,160000.,ENDT\nTABLEM3,20,100.,2.,,,,,,\n0.,80000.,50.,75000.,ENDT\n"
        "MAT9,2,1.,2.,3.,4.,5.,6.,7.,8.,9.,10.,11.,12.,13.,14.,15.,16.,17.,18.,19.,20.,21.,1.\n"
        "MAT11,3,1.,2.,3.,.1,.2,.3,4.,5.,6.,7.,8.,9.,10.\nPSHELL,5,3,.1\n"
        "$ Set: front_nodes_0\nSET1,1,1,2,3\nSET1,2,1,THRU,4\nSET3,3,GRID,2,THRU,3\n"
        "EIGRL,10,,,5\nDLOAD,7,1.0,1.0,3\nRLOAD1,3,30,,,1\nPARAM,PRTMAXIM,YES\nENDDATA\n";
    int read = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(deck, 300, 63)) {
        SCOPED_TRACE(m.what);
        const std::string path = NastranTest::Scratch("mutated_control.bdf", m.text);
        KelTest::LogCapture log;
        try {
            FemModel model = NastranTest::Read(path);
            ++read;
            try {
                Write(model);
            } catch (const NastranModelWriter::NonFiniteValueError&) {
            }
            KTools::List<String> names;
            NastranSetNames(path.c_str(), names);
        } catch (const NastranFileStack::FileOpenError&) {
        } catch (const NastranFileStack::FormatError& e) {
            // A documented refusal (a real field that is no number, or no finite one): it names
            // the card's line.
            EXPECT_NE(e.Text().Find(", line "), -1) << e.Text().CStr();
        }
    }
    // Most mutations leave every real field whole; the rest are refused above.
    EXPECT_GT(read, 200);
}

}  // namespace

namespace {

// A case-control PARAM continued over three lines goes behind BEGIN BULK whole, its first line
// unindented, and stays whole when the written deck is read and written again; the command after
// it stays in its subcase.
TEST(NastranControl, ContinuedParameterKeepsEveryLine)
{
    const std::string fixture = KelTest::ReadFile(KelTest::TestData("nastran/control/param_lines.bdf"));
    std::vector<std::string> fixtureLines;
    std::istringstream in(fixture);
    for (std::string line; std::getline(in, line);) fixtureLines.push_back(line);
    const auto param = std::find(fixtureLines.begin(), fixtureLines.end(), "  PARAM,");
    ASSERT_NE(param, fixtureLines.end());
    const std::vector<std::string> expected = {"PARAM,", *(param + 1), *(param + 2)};
    ASSERT_EQ(expected, (std::vector<std::string>{"PARAM,", "  PRTMAXIM,", "  YES"}));
    const std::string block = "BEGIN BULK\n" + expected[0] + "\n" + expected[1] + "\n" + expected[2] + "\n";

    FemModel model = NastranTest::Read(KelTest::TestData("nastran/control/param_lines.bdf"));
    EXPECT_EQ(ModelLines(model, "BEGINBULK"), expected);
    ASSERT_GE(model.loadSteps.Count(), 2);
    EXPECT_EQ(Lines(model.loadSteps[1].values, "SUBCASE"), (std::vector<std::string>{*(param + 3)}));
    const std::string first = Write(model);
    EXPECT_NE(first.find(block), std::string::npos) << first;

    FemModel again = ReadText("param_lines_again.bdf", first);
    EXPECT_EQ(ModelLines(again, "BEGINBULK"), expected);
    const std::string second = Write(again);
    EXPECT_NE(second.find(block), std::string::npos) << second;
    EXPECT_EQ(second.find("PRTMAXIM"), second.rfind("PRTMAXIM")) << second;
}

}  // namespace
