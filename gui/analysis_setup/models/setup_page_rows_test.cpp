// The codes' tables of page rows against what the pages must show and do: their texts in order,
// what each program row binds, which choosers keep the model folder, which new values rebuild the
// command, the file-only check only in the static wizard, and the connection pages' enable
// ranges. The expected texts are the pages' own, written out here independently of the tables.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/analysis_setup/models/options/abaqus_opts_data.hpp"
#include "gui/analysis_setup/models/options/ansys_opts_data.hpp"
#include "gui/analysis_setup/models/options/nastran_opts_data.hpp"
#include "gui/analysis_setup/models/options/oxbolt_opts_data.hpp"
#include "gui/analysis_setup/models/setup_page_rows.hpp"
#include "gui/analysis_setup/models/options/sierra_opts_data.hpp"

namespace {

using namespace SetupRows;
using Texts = std::vector<std::string>;

// What one code's run page must hold.
struct RunCase {
    // The name is also what CodeNumber looks up, so it must be spelt as it is there. A name
    // unknown to CodeNumber gives 0 and stops the option test at its ASSERT_NE.
    const char* code;
    RunPage page;
    Texts labels;             // the row texts in order; "" for the global model row
    Texts programs;           // the program rows' labels
    Texts keepFolder;         // the program rows whose chooser puts the model folder back
    Texts rebuild;            // the rows whose new value rebuilds the command
    bool connectionPage;      // Next leads to a connection page while connected
};

// The rows of a page hold pointers into these objects: a value set through a row lands in the
// model. A Models must therefore outlive the pages built from it.
struct Models {
    AbaqusOptsData abaqus;
    AnsysOptsData ansys;
    NastranOptsData nastran;
    OxboltOptsData oxbolt;
    SierraOptsData sierra;
};

// Builds the five cases afresh on each call, with pages that point into `m`. The flag goes to the
// page builders alone; the expected lists are the same for both wizards, and the one difference
// between them, the file-only check, has a test of its own.
std::vector<RunCase> RunCases(Models& m, bool staticAnalysis)
{
    // The texts are compared character by character, so the outer blanks of " Edit Defaults " or "
    // ANSYS license:" count. So do the small differences between codes: the crack face rows end
    // with a blank for ABAQUS and ANSYS but with a colon for NASTRAN.
    return {
        {"ABAQUS",
         AbaqusRunPage(m.abaqus, staticAnalysis),
         {"ABAQUS run time:", "ABAQUS Executable:", "Python Executable:", "Python script (will run before ABAQUS):",
          "Local model output:", " Edit Defaults ", "", "Boundary conditions:", "Apply crack face tractions ",
          "Define crack face contact ", "ABAQUS command:"},
         {"ABAQUS Executable:", "Python Executable:", "Python script (will run before ABAQUS):"},
         {"ABAQUS Executable:", "Python Executable:"},
         {"ABAQUS Executable:"},
         true},
        {"ANSYS",
         AnsysRunPage(m.ansys, staticAnalysis),
         {"ANSYS run time:", "ANSYS Executable:", " ANSYS license:", "Python Executable:",
          "Python script (will run before ANSYS):", "Local model output:", " Edit Defaults ", "", "Boundary conditions:",
          "Apply crack face tractions ", "Define crack face contact ", " Initial strain ", "ANSYS command:"},
         {"ANSYS Executable:", "Python Executable:", "Python script (will run before ANSYS):"},
         {"ANSYS Executable:", "Python Executable:"},
         {"ANSYS Executable:", " ANSYS license:"},
         true},
        {"NASTRAN",
         NastranRunPage(m.nastran, staticAnalysis),
         {"NASTRAN run time:", "NASTRAN Executable:", "Python Executable:", "Python script (will run before NASTRAN):",
          "Local model output:", " Edit Defaults ", "", "Boundary conditions:", "Apply crack face tractions:",
          "Define crack face contact:", "NASTRAN command:"},
         {"NASTRAN Executable:", "Python Executable:", "Python script (will run before NASTRAN):"},
         {"NASTRAN Executable:", "Python Executable:"},
         {"NASTRAN Executable:"},
         true},
        {"OXBOLT",
         OxboltRunPage(m.oxbolt, staticAnalysis),
         {"Oxbolt run time:", "Oxbolt Batch/Executable:", "", "Boundary conditions:", "Command:"},
         {"Oxbolt Batch/Executable:"},
         {"Oxbolt Batch/Executable:"},
         {"Oxbolt Batch/Executable:"},
         true},
        {"SIERRA",
         SierraRunPage(m.sierra, staticAnalysis),
         {"Sierra run time:", "Sierra Batch/Executable:", "SierraTranslate Program:",
          "Python script (will run before Adagio):", "", "Elements:", "Use composite tetrahedral elements",
          "Extrapolate element stresses to nodes", "Insert cohesive elements", "Crack front elements:", "Processors:",
          "Number of processors:", "Command:"},
         {"Sierra Batch/Executable:", "SierraTranslate Program:", "Python script (will run before Adagio):"},
         {"Sierra Batch/Executable:"},
         {"Sierra Batch/Executable:", "SierraTranslate Program:"},
         false},
    };
}

// Returns the labels of the matching rows in page order, repeats included, so comparing two lists
// checks order and number as well as wording. `keep` is a plain function pointer, which a lambda
// converts to only if it captures nothing.
Texts LabelsWhere(const RunPage& page, bool (*keep)(const RunRow&))
{
    Texts labels;
    // A row without a text is not skipped but gives "", which is why the expected labels have an
    // empty string at the global model's place.
    for (const RunRow& row : page.rows)
        if (keep(row)) labels.push_back(row.label.CStr());
    return labels;
}

TEST(SetupPageRows, EveryRunPageShowsItsTextsInOrder)
{
    Models m;
    // The vector returned by RunCases lives until the loop ends, but the pages in it point into
    // `m`, which is why `m` is a named local declared first.
    for (const RunCase& c : RunCases(m, true)) {
        SCOPED_TRACE(c.code);
        // The filter lets all rows through, so a row that is added, dropped, renamed or moved
        // fails here whatever its kind.
        EXPECT_EQ(LabelsWhere(c.page, [](const RunRow&) { return true; }), c.labels);
        EXPECT_EQ(LabelsWhere(c.page, [](const RunRow& r) { return r.kind == RunKind::Program; }), c.programs);
    }
}

TEST(SetupPageRows, OnlyLocatingAProgramKeepsTheModelFolder)
{
    Models m;
    for (const RunCase& c : RunCases(m, true)) {
        SCOPED_TRACE(c.code);
        // Being a program row is not enough to keep the folder. ABAQUS has three program rows, but
        // the expected list has two: the Python script's chooser goes without the flag, while the
        // executable's and Python's have it.
        EXPECT_EQ(LabelsWhere(c.page, [](const RunRow& r) { return r.kind == RunKind::Program && r.question.keepDirectory; }),
                  c.keepFolder);
        // The global model's chooser never does.
        for (const RunRow& row : c.page.rows)
            if (row.kind == RunKind::GlobalModel) {
                EXPECT_FALSE(row.question.keepDirectory);
            }
    }
}

TEST(SetupPageRows, ANewProgramRebuildsTheCommandAndNothingElseDoes)
{
    Models m;
    for (const RunCase& c : RunCases(m, true)) {
        SCOPED_TRACE(c.code);
        // Unlike the folder test, this filter does not ask for a program row, so a flag set on a
        // row of another kind shows up too. That is how ANSYS comes to expect " ANSYS license:",
        // which is not among its program labels, next to its executable.
        EXPECT_EQ(LabelsWhere(c.page, [](const RunRow& r) { return r.rebuildsCommand; }), c.rebuild);
    }
}

TEST(SetupPageRows, TheRowsBindTheModelsOwnValues)
{
    Models m;
    const RunPage abaqus = AbaqusRunPage(m.abaqus, true);
    const RunPage sierra = SierraRunPage(m.sierra, true);
    struct Binding {
        // Held by reference, so the two pages are named locals above the array. A page built
        // inside the initializer would be gone before the loop reads its rows.
        const RunPage& page;
        const char* label;
        ObsString* value;
    };
    const Binding bindings[] = {
        {abaqus, "ABAQUS Executable:", &m.abaqus.executable},
        {abaqus, "Python Executable:", &m.abaqus.python_exe},
        {abaqus, "Python script (will run before ABAQUS):", &m.abaqus.python_script},
        {sierra, "SierraTranslate Program:", &m.sierra.translate_program},
    };
    for (const Binding& b : bindings) {
        SCOPED_TRACE(b.label);
        const RunRow* found = nullptr;
        for (const RunRow& row : b.page.rows)
            if (row.label == b.label) found = &row;
        // An assertion that ends the test, because the next step writes through `found`; with a
        // label that matches no row it would still be null.
        ASSERT_NE(found, nullptr);
        // A value written through the row is the model's.
        found->value->Set("/opt/solver/bin");
        EXPECT_EQ(std::string(b.value->Get().CStr()), "/opt/solver/bin");
    }
    // The processors' field is the model's processor count.
    for (const RunRow& row : sierra.rows)
        if (row.kind == RunKind::IntField) {
            // Compares addresses, not numbers: a row bound to some other int that happened to hold
            // the same count would fail.
            EXPECT_EQ(row.number, &m.sierra.num_procs);
        }
}

TEST(SetupPageRows, TheFileOnlyCheckIsOfferedInTheStaticWizardOnly)
{
    for (const bool staticAnalysis : {true, false}) {
        SCOPED_TRACE(staticAnalysis ? "static" : "growth");
        // Made anew for each kind of wizard, and declared before the run cases and connection
        // pages that point into it.
        Models m;
        for (const RunCase& c : RunCases(m, staticAnalysis)) {
            SCOPED_TRACE(c.code);
            int commands = 0;
            for (const RunRow& row : c.page.rows) {
                if (row.kind != RunKind::Command) continue;
                ++commands;
                // The pointer itself is the offer: null means no check is shown. Comparing it with
                // the flag tests both directions, a pointer in the static wizard and null in the
                // growth wizard.
                EXPECT_EQ(row.fileOnly != nullptr, staticAnalysis);
                // With a connection page, the command is viewed there while connected.
                EXPECT_EQ(row.offWhileConnected, c.connectionPage);
            }
            // Without the count, a page that had lost its command row would pass, since the checks
            // in the loop above would never run.
            EXPECT_EQ(commands, 1);
            EXPECT_EQ(c.page.connect != nullptr, c.connectionPage);
        }
        // Four pages for five codes: SIERRA's case has `connectionPage` false, and the line above
        // requires its `connect` to be null.
        ConnectPage pages[] = {AbaqusConnectPage(m.abaqus, staticAnalysis), AnsysConnectPage(m.ansys, staticAnalysis),
                               NastranConnectPage(m.nastran, staticAnalysis), OxboltConnectPage(m.oxbolt, staticAnalysis)};
        for (const ConnectPage& page : pages)
            for (const ConnectRow& row : page.rows)
                if (row.kind == ConnectKind::Command) {
                    // A connection page's command row carries the choice in `flag`, where a run
                    // page's row uses `fileOnly`; the rule is the same for both.
                    EXPECT_EQ(row.flag != nullptr, staticAnalysis) << page.title.CStr();
                }
    }
}

TEST(SetupPageRows, TheAnsysLicenseListOffersTheProductCodesInOrder)
{
    // The order is part of the expectation and is not alphabetical: "aa_a" comes after "prfnls". A
    // list with the right codes in sorted order would fail.
    const Texts codes = {"ansys",  "mech_1", "mech_2",  "prepost", "struct",   "prf",     "prfnls", "aa_a",
                         "aa_r",   "aa_t_a", "aa_t_me", "ane3fl",  "ane3flds", "ansysds", "ane3",   "anfl",
                         "anflds", "meba",   "prba",    "stba",    "ste3",     "stfl",    "ste3fl", "structds",
                         "ste3ds", "stflds", "ste3flds", "prfe3",  "prfe3fl"};
    Texts offered;
    for (const KTools::String& code : AnsysProductCodes()) offered.push_back(code.CStr());
    EXPECT_EQ(offered, codes);
}

// Which connection types enable a control of a connection page: "low..high", or "always".
std::string EnabledFor(const ConnectRow& row)
{
    // An empty range, low above high, stands for no restriction. So low 1 and high 2 give "1..2",
    // low 1 and high 1 give "1..1", and low 1 with high 0 gives "always".
    return row.low <= row.high ? std::to_string(row.low) + ".." + std::to_string(row.high) : "always";
}

TEST(SetupPageRows, TheConnectionControlsFollowTheConnectionType)
{
    Models m;
    struct Case {
        const char* code;
        ConnectPage page;
        // Per control with a label (or the kind's name): its text and the types that enable it.
        std::vector<std::pair<std::string, std::string>> controls;
    };
    // A range names the connection types, by number, for which a control is on. "Constraint" with
    // 1..1 is on for type 1 and "Contact" with 2..2 for type 2, while "Global = Master" with 1..2
    // is on for both and off for type 0. The radio buttons that choose the type must be "always",
    // or a choice could not be changed back.
    const Case cases[] = {
        {"ABAQUS", AbaqusConnectPage(m.abaqus, true),
         {{"Merge nodes", "always"}, {"Tie constraint", "always"}, {"Contact conditions", "always"},
          {"Constraint", "1..1"}, {"Contact", "2..2"}, {"Global = Master", "1..2"}}},
        {"ANSYS", AnsysConnectPage(m.ansys, true),
         {{"Merge nodes", "always"}, {"Constraint equations", "always"}, {"Contact conditions", "always"},
          {" Constraint ", "1..1"}, {" Contact ", "2..2"}, {"tolerance", "0..0"}, {"retain", "always"},
          {"remove", "always"}}},
        {"NASTRAN", NastranConnectPage(m.nastran, true),
         {{"Merge nodes", "always"}, {"Constraint equations", "always"}, {"Contact conditions", "always"},
          {" Constraint ", "1..1"}, {" Contact ", "2..2"}}},
        {"OXBOLT", OxboltConnectPage(m.oxbolt, true),
         {{"Merge nodes", "always"}, {"Constraint equations", "always"}, {"Contact conditions", "always"},
          {"global list", "0..2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::vector<std::pair<std::string, std::string>> controls;
        for (const ConnectRow& row : c.page.rows) {
            if (row.kind == ConnectKind::Radio || row.kind == ConnectKind::Button || row.kind == ConnectKind::Check)
                controls.emplace_back(row.label.CStr(), EnabledFor(row));
            // A real field is entered under the fixed name "tolerance", at its place among the
            // other controls, so its position and its range are both compared.
            if (row.kind == ConnectKind::RealField) controls.emplace_back("tolerance", EnabledFor(row));
            // The global list is entered only if it has a range of its own. OxBOLT's expectation
            // has one, 0..2; for the other three codes a list that gained a range would appear as
            // an extra entry and fail the comparison.
            if (row.kind == ConnectKind::GlobalList && row.low <= row.high)
                controls.emplace_back("global list", EnabledFor(row));
        }
        EXPECT_EQ(controls, c.controls);
    }
}

// What kind of command parameter each kind of field may stand for.
void ExpectFits(int param, const char* what, KParams::ParamType type, bool file)
{
    SCOPED_TRACE(what);
    // The index is checked at both ends before the table is read with it. A failed ASSERT leaves
    // this helper, not the test that called it, so the caller goes on with its next line.
    ASSERT_GE(param, 0);
    ASSERT_LT(param, KParams::kAnOptRowCount);
    const KParams::AnOptParam& row = KParams::AnOptTable()[param];
    EXPECT_EQ(KParams::FieldType(row.field), type) << row.keyword;
    if (type == KParams::ParamType::Word) {
        // Holds both ways: a file field must stand for a quoted file name, and a word chosen from
        // a list or by a radio button must not.
        EXPECT_EQ(row.text == KParams::TextForm::QuotedFile, file) << row.keyword;
    }
}

TEST(SetupPageRows, EveryFieldStandsForACommandParameterOfItsKind)
{
    using KParams::ParamType;
    Models m;
    int files = 0;
    for (const RunCase& c : RunCases(m, true)) {
        SCOPED_TRACE(c.code);
        for (const RunRow& row : c.page.rows) {
            if (row.kind == RunKind::Program || row.kind == RunKind::GlobalModel) {
                // A file field the command takes is a file name there too; SIERRA's translate
                // program alone has no parameter.
                if (row.label == "SierraTranslate Program:") {
                    EXPECT_EQ(row.param, -1);
                    continue;
                }
                ExpectFits(row.param, row.label.CStr(), ParamType::Word, true);
                // Counted because the loop passes over rows of other kinds without a word: a file
                // row that had changed its kind would go unnoticed but for the total of 17 below.
                ++files;
            }
            // A negative index means that the row stands for no command parameter. File rows were
            // dealt with above, where a missing parameter is a failure except for SIERRA's
            // translate program.
            if (row.param < 0) continue;
            if (row.kind == RunKind::WordList) ExpectFits(row.param, row.label.CStr(), ParamType::Word, false);
            if (row.kind == RunKind::Check) ExpectFits(row.param, row.label.CStr(), ParamType::Bool, false);
            if (row.kind == RunKind::IntField) ExpectFits(row.param, row.label.CStr(), ParamType::Int, false);
        }
    }
    // ANSYS, ABAQUS, NASTRAN: three programs and the global model each; OxBOLT: one program and
    // the global model; SIERRA: the program, the script and the global model.
    EXPECT_EQ(files, 4 + 4 + 4 + 2 + 3);
    ConnectPage pages[] = {AbaqusConnectPage(m.abaqus, true), AnsysConnectPage(m.ansys, true),
                           NastranConnectPage(m.nastran, true), OxboltConnectPage(m.oxbolt, true)};
    for (const ConnectPage& page : pages) {
        SCOPED_TRACE(page.title.CStr());
        for (const ConnectRow& row : page.rows) {
            if (row.kind == ConnectKind::Radio) {
                ExpectFits(row.param, row.label.CStr(), ParamType::Word, false);
                // A connection type is one the command has a word for.
                const KParams::WordTable* words = KParams::AnOptTable()[row.param].words;
                // Radio buttons can be bound to other numbers than the page's connection type.
                // Those bound to the type must also have a word for the value they set; an empty
                // word from the table means it has none.
                if (row.number == page.type) {
                    ASSERT_NE(words, nullptr);
                    EXPECT_FALSE(words->WordOf(row.value).IsEmpty()) << row.label.CStr();
                }
            }
            if (row.kind == ConnectKind::Check) ExpectFits(row.param, row.label.CStr(), ParamType::Bool, false);
            if (row.kind == ConnectKind::RealField) ExpectFits(row.param, "tolerance", ParamType::Real, false);
        }
    }
}

// The model type number of a code's name, as the analysis commands take it.
int CodeNumber(const std::string& name)
{
    // Each code has its own power of two. The pairs of connection pages in the next test repeat
    // these numbers and have to agree with them.
    if (name == "ANSYS") return 2;
    if (name == "ABAQUS") return 4;
    if (name == "NASTRAN") return 8;
    if (name == "SIERRA") return 16;
    if (name == "OXBOLT") return 32;
    // Not the number of any code. The caller asserts that it did not get 0, so a misspelt name
    // fails there instead of being checked against the table.
    return 0;
}

TEST(SetupPageRows, APageOffersOnlyOptionsItsCodeTakes)
{
    // A field of a code's page that stood for a parameter the code does not read would be
    // stored and recorded for nothing.
    Models m;
    // Run for both wizards because the pages differ: the static ones carry the file-only choice,
    // the growth ones do not.
    for (const bool staticAnalysis : {true, false}) {
        for (const RunCase& c : RunCases(m, staticAnalysis)) {
            SCOPED_TRACE(c.code);
            const int code = CodeNumber(c.code);
            ASSERT_NE(code, 0);
            for (const RunRow& row : c.page.rows) {
                if (row.param < 0) continue;
                // Stops before the table is read past its end; the line above has already sent
                // negative indexes on to the next row.
                ASSERT_LT(row.param, KParams::kAnOptRowCount);
                EXPECT_TRUE(KParams::AnOptTakes(KParams::AnOptTable()[row.param], code))
                    << row.label.CStr() << ": " << KParams::AnOptTable()[row.param].keyword;
            }
        }
        // The number stands beside each page since a ConnectPage is not looked up by a code name
        // here. SIERRA, 16, is absent because it has no connection page.
        const std::pair<int, ConnectPage> pages[] = {{4, AbaqusConnectPage(m.abaqus, staticAnalysis)},
                                                     {2, AnsysConnectPage(m.ansys, staticAnalysis)},
                                                     {8, NastranConnectPage(m.nastran, staticAnalysis)},
                                                     {32, OxboltConnectPage(m.oxbolt, staticAnalysis)}};
        for (const auto& [code, page] : pages) {
            SCOPED_TRACE(page.title.CStr());
            for (const ConnectRow& row : page.rows) {
                if (row.param < 0) continue;
                ASSERT_LT(row.param, KParams::kAnOptRowCount);
                EXPECT_TRUE(KParams::AnOptTakes(KParams::AnOptTable()[row.param], code))
                    << row.label.CStr() << ": " << KParams::AnOptTable()[row.param].keyword;
            }
        }
    }
}

}  // namespace
