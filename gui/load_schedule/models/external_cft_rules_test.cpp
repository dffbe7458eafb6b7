// The external crack-face traction page's rules against the page's own tables (codes, labels,
// file types) and against results read from DTP text written here by hand, whose load steps and
// sub-steps are read off the text.
#include "gui/load_schedule/models/external_cft_rules.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "testsupport/mutate.hpp"
#include "translators/results/dtp_results_reader.hpp"

namespace {

using KelLoad::CftFileType;
using KTools::FemResults;
using KTools::List;
using KTools::String;

// Copying into standard strings lets EXPECT_EQ compare a whole list at once and print both sides
// when they differ.
std::vector<std::string> Texts(const List<String>& list)
{
    std::vector<std::string> out;
    for (const String& s : list) out.emplace_back(s.CStr());
    return out;
}

std::vector<int> Ints(const List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

using Pairs = std::vector<std::pair<std::string, std::string>>;
// The order of the types is kept, so a comparison also fails when the right types come in the
// wrong order, which would change the order in the chooser.
Pairs PairsOf(const List<CftFileType>& types)
{
    Pairs out;
    for (const CftFileType& t : types) out.emplace_back(t.name.CStr(), t.extension.CStr());
    return out;
}

// Results read from DTP text through the results reader.
FemResults ReadDtp(const std::string& name, const std::string& text)
{
    // The directory is made on the first call and shared by later ones, so two calls with the same
    // file name would write over each other.
    static const std::string dir = KelTest::TempDir("cft_rules");
    const std::string path = dir + "/" + name;
    KelTest::WriteFile(path, text);
    FemResults results;
    // The reader takes a stream as well as a path. This one is empty, so the results can only come
    // from the file just written.
    std::istringstream unused;
    // ASSERT_TRUE cannot be used here because it returns without a value and this function returns
    // results. After a failed read the caller therefore goes on with whatever was filled in.
    EXPECT_TRUE(ReadDtpResults(unused, results, path.c_str()));
    return results;
}

// Load step 1 with its one (initial) sub-step, no load step 2, load step 3 with sub-steps 1 to 4.
const char* const kStepsOneAndThree =
    "LOADSTEP 1\nSTRESS\n1 1 0 0 0 0 0\n2 1 0 0 0 0 0\n"
    "LOADSTEP 3\nSUBSTEP 1\nSTRESS\n1 2 0 0 0 0 0\nSUBSTEP 2\nSTRESS\n1 3 0 0 0 0 0\n"
    "SUBSTEP 3\nSTRESS\n1 4 0 0 0 0 0\nSUBSTEP 4\nSTRESS\n1 5 0 0 0 0 0\n";

TEST(ExternalCftRules, OfferedCodesFollowTheMaskInTableOrder)
{
    struct Case {
        int mask;
        std::vector<int> codes;
    };
    // The expected order is that of the table, not of the bits as written: 32 | 2 is 34 and gives
    // 2 before 32. In -1 every bit is set, so all five codes come back.
    const Case cases[] = {
        {2 | 4, {2, 4}},
        {2 | 4 | 8 | 16 | 32, {2, 4, 8, 16, 32}},
        {32 | 2, {2, 32}},
        {16 | 8, {8, 16}},
        {0, {}},
        {1 | 64 | 128, {}},   // no analysis code among these bits
        {-1, {2, 4, 8, 16, 32}},
    };
    for (const Case& c : cases) EXPECT_EQ(Ints(KelLoad::CftOfferedCodes(c.mask)), c.codes) << "mask " << c.mask;
    EXPECT_EQ(Ints(KelLoad::CftCodes()), (std::vector<int>{2, 4, 8, 16, 32}));
}

TEST(ExternalCftRules, RadioLabelsAndFileTypesOfEachCode)
{
    struct Case {
        int code;
        std::string label;
        Pairs mesh;
        Pairs result;
    };
    // The codes without a row get an empty label and no mesh types but still the neutral result
    // type. A code is looked up by equality, not by bits, so 6 (2 | 4) matches neither ANSYS nor
    // ABAQUS.
    const Case cases[] = {
        {2, "ANSYS", {{"Ansys", "cdb"}}, {{"Ansys str", "str"}, {"neutral", "dtp"}}},
        {4,
         "ABAQUS",
         {{"Abaqus", "inp"}},
         {{"Abaqus odb", "odb"}, {"Abaqus fil", "fil"}, {"Abaqus rpt", "rpt"}, {"neutral", "dtp"}}},
        {8, "NASTRAN", {{"Nastran", "dat"}, {"Nastran", "nas"}, {"Nastran", "bdf"}}, {{"Nastran pch", "pch"}, {"neutral", "dtp"}}},
        {16, "SIERRA", {{"Sierra", "fi"}}, {{"neutral", "dtp"}}},
        {32, "OxBOLT", {{"Oxbolt", "hd5"}}, {{"neutral", "dtp"}}},
        {0, "", {}, {{"neutral", "dtp"}}},
        {1, "", {}, {{"neutral", "dtp"}}},
        {6, "", {}, {{"neutral", "dtp"}}},   // two codes at once is no code
        {64, "", {}, {{"neutral", "dtp"}}},
    };
    for (const Case& c : cases) {
        // Adds the code to the message of a failure in this pass, since the lines below are the
        // same for every case.
        SCOPED_TRACE("code " + std::to_string(c.code));
        EXPECT_EQ(std::string(KelLoad::CftRadioLabel(c.code).CStr()), c.label);
        EXPECT_EQ(PairsOf(KelLoad::CftMeshTypes(c.code)), c.mesh);
        EXPECT_EQ(PairsOf(KelLoad::CftResultTypes(c.code)), c.result);
    }
    // The chooser takes the extensions and the names as two parallel lists.
    const List<CftFileType> nastran = KelLoad::CftMeshTypes(8);
    // The three NASTRAN extensions share one pattern name. The name has to be repeated for each of
    // them, or the two lists would differ in length and no longer pair up by position.
    EXPECT_EQ(Texts(KelLoad::CftExtensions(nastran)), (std::vector<std::string>{"dat", "nas", "bdf"}));
    EXPECT_EQ(Texts(KelLoad::CftPatternNames(nastran)), (std::vector<std::string>{"Nastran", "Nastran", "Nastran"}));
}

TEST(ExternalCftRules, LoadStepListCountsUpToTheHighestLoadStep)
{
    struct Case {
        int maxLoadStep;
        int entries;
        bool enabled;
        int rows;
    };
    // 15 and 16 lie on either side of the row limit: 16 load steps give 16 entries but still 15
    // visible rows. 0 and -1 both give the disabled list with its single entry.
    const Case cases[] = {{3, 3, true, 3}, {1, 1, true, 1}, {15, 15, true, 15}, {16, 16, true, 15},
                          {40, 40, true, 15}, {0, 1, false, 1}, {-1, 1, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("N " + std::to_string(c.maxLoadStep));
        const KelLoad::CftListView view = KelLoad::CftLoadStepList(c.maxLoadStep);
        // A wrong count has to stop the test here, because the checks below index the entries by
        // the expected count.
        ASSERT_EQ(view.entries.Count(), c.entries);
        EXPECT_EQ(view.enabled, c.enabled);
        EXPECT_EQ(view.visibleRows, c.rows);
        if (c.maxLoadStep <= 0) {
            EXPECT_EQ(std::string(view.entries[0].CStr()), "--");
        } else {
            for (int i = 0; i < c.entries; ++i) EXPECT_EQ(std::string(view.entries[i].CStr()), std::to_string(i + 1));
        }
    }
}

TEST(ExternalCftRules, SubStepsOfADtpResultWithLoadStepsOneAndThree)
{
    const FemResults results = ReadDtp("steps_1_3.dtp", kStepsOneAndThree);
    // The highest load step is 3, so the step list shows 1, 2 and 3 although 2 is missing.
    ASSERT_EQ(results.LastLoadStep(), 3);
    EXPECT_EQ(Texts(KelLoad::CftLoadStepList(results.LastLoadStep()).entries),
              (std::vector<std::string>{"1", "2", "3"}));

    struct Case {
        int loadStep;
        std::vector<std::string> entries;
        bool hasSubSteps;
        int index;
        int first;
        int last;
    };
    // Load step 1 has no SUBSTEP line and is held with 0 as both first and last sub-step, so there
    // is no range to list. Load step 3 runs from 1 to 4, which gives four entries and position 4 -
    // 1 = 3.
    const Case cases[] = {
        {1, {"--"}, false, 0, 0, 0},                       // one sub-step
        {2, {"--"}, false, 0, -1, -1},                     // none held
        {3, {"1", "2", "3", "4"}, true, 3, 1, 4},          // the last preselected
        {4, {"--"}, false, 0, -1, -1},                     // beyond the results
        {0, {"--"}, false, 0, 0, 0},                       // no load step chosen
        {-1, {"--"}, false, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("load step " + std::to_string(c.loadStep));
        const KelLoad::CftSubStepChoice choice = KelLoad::CftSubSteps(&results, c.loadStep);
        EXPECT_EQ(Texts(choice.list.entries), c.entries);
        EXPECT_EQ(choice.hasSubSteps, c.hasSubSteps);
        EXPECT_EQ(choice.list.enabled, c.hasSubSteps);
        // This holds only while a case has at most 15 entries; the row limit is tested separately
        // with 20 sub-steps.
        EXPECT_EQ(choice.list.visibleRows, static_cast<int>(c.entries.size()));
        EXPECT_EQ(choice.index, c.index);
        // For 0 and -1 the first and last values in the table are not compared; CftSubSteps
        // returns for them before it looks anything up.
        if (c.loadStep > 0) {
            EXPECT_EQ(KelLoad::CftFirstSubStep(&results, c.loadStep), c.first);
            EXPECT_EQ(KelLoad::CftLastSubStep(&results, c.loadStep), c.last);
        }
    }
}

TEST(ExternalCftRules, ManySubStepsShowFifteenRowsAndTheLastChosen)
{
    // The tables are filled directly, without a DTP file. Sub-steps 3 to 22 make 22 - 3 + 1 = 20
    // entries, so the last one is at position 19 while only 15 rows show. Starting at 3 tells a
    // position apart from a sub-step number.
    FemResults results;
    results.firstSubsteps.Insert(2, 3);
    results.lastSubsteps.Insert(2, 22);
    const KelLoad::CftSubStepChoice choice = KelLoad::CftSubSteps(&results, 2);
    ASSERT_EQ(choice.list.entries.Count(), 20);
    EXPECT_EQ(std::string(choice.list.entries[0].CStr()), "3");
    EXPECT_EQ(std::string(choice.list.entries[19].CStr()), "22");
    EXPECT_EQ(choice.list.visibleRows, 15);
    EXPECT_EQ(choice.index, 19);

    // Tables that disagree never give a position outside the one-entry list.
    FemResults odd;
    // With first 5 and last 2, the plain difference would be -3.
    odd.firstSubsteps.Insert(1, 5);
    odd.lastSubsteps.Insert(1, 2);
    EXPECT_EQ(KelLoad::CftSubSteps(&odd, 1).index, 0);
    EXPECT_FALSE(KelLoad::CftSubSteps(&odd, 1).hasSubSteps);
    // Without results nothing is held.
    EXPECT_EQ(Texts(KelLoad::CftSubSteps(nullptr, 1).list.entries), (std::vector<std::string>{"--"}));
    EXPECT_EQ(KelLoad::CftFirstSubStep(nullptr, 1), -1);
}

TEST(ExternalCftRules, OnlyAFailedOutputDatabaseIsReported)
{
    struct Case {
        int code;
        const char* result;
        const char* message;
    };
    // Code, name and extension all count. The extension is compared with case, so "ODB" does not
    // match "odb". An empty name gives no message although its extension is empty too, because the
    // name is tested first.
    const Case cases[] = {
        {4, "job.odb", "requires ABAQUS (odb results)"},
        {4, "/data/run 1/job.odb", "requires ABAQUS (odb results)"},
        {4, "job", "requires ABAQUS (odb results)"},   // the wrapper reads "job.odb"
        {4, "job.ODB", ""},                            // opened as it is, not through Python
        {4, "job.dtp", ""},
        {4, "job.fil", ""},
        {4, "", ""},
        {2, "job.odb", ""},
        {32, "job.odb", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(KelLoad::CftReadFailureMessage(c.code, c.result).CStr()), c.message)
            << c.code << " " << c.result;
}

}  // namespace
