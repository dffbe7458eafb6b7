// The APDL table definitions of the deck: which references are used and what is written for them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/named_values.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::String;

List<String> Strings(const std::vector<std::string>& lines)
{
    // The const char* taken from each std::string is valid only while that string lives, which is
    // the whole call that builds the String from it.
    List<String> list;
    for (const std::string& line : lines) list.Append(String(line.c_str()));
    return list;
}

// A condition of the kind with the table reference, applied in the load step.
void AddTableCond(FemModel& model, int step, int kind, const char* reference)
{
    // The reference goes into tableName with its percent signs, such as "%P%", and the writer is
    // expected to give it back in the same spelling.
    FemModel::BoundCond* condition = model.AddBoundCond(kind, FemModel::BoundCond::kTargetNodeSet, 0);
    condition->tableName = String(reference);
    // A condition counts for a step through the step's lists, so its id is entered there. Ids and
    // scales are parallel lists and must grow together. The step must exist already: a new model
    // has step 0, and step 1 needs AddLoadStep first.
    model.loadSteps[step].conditionIds.Append(condition->id);
    model.loadSteps[step].conditionScales.Append(1.0);
}

void AddPressure(FemModel& model, int step, bool flag, const char* label)
{
    FemModel::NativePress pressure;
    pressure.element = 1;
    pressure.flag = flag;
    pressure.label = String(label);
    // The list is inserted only for a step that has none, so a second pressure of the same step
    // joins the first instead of replacing it, and the Lookup below finds a list in either case.
    if (!model.nativePressures.Contains(step)) model.nativePressures.Insert(step, List<FemModel::NativePress>());
    model.nativePressures.Lookup(step)->Append(pressure);
}

void StoreTable(FemModel& model, const char* reference, const std::vector<std::string>& lines)
{
    // The key keeps the percent signs of the reference: the table of "%P%" is stored under
    // "ansys_table_%P%".
    FemModel::SetStringListValue(model.modelValues, String("ansys_table_") + reference, Strings(lines));
}

// Runs the collecting step alone, without writing anything, and copies the names into a std::set,
// so that the tests compare contents and not the iteration order of the KTools set.
std::set<std::string> Used(FemModel& model)
{
    std::ostringstream out;
    AnsysOutOptions options;
    AnsysModelWriter writer(out, &model, &options, kAnsysWriteAnalysis);
    KTools::Set<String> used;
    writer.CollectUsedTables(used);
    std::set<std::string> names;
    for (auto it = used.Begin(); it.Valid(); it.Next()) names.insert(it.Key().CStr());
    return names;
}

// Returns the table section alone, not a whole deck. Only kAnsysWriteModel goes to
// WriteTablesForModel; the analysis and submodel modes share WriteTablesForAnalysis.
std::string Write(FemModel& model, int mode)
{
    std::ostringstream out;
    AnsysOutOptions options;
    AnsysModelWriter writer(out, &model, &options, mode);
    if (mode == kAnsysWriteModel)
        writer.WriteTablesForModel();
    else
        writer.WriteTablesForAnalysis();
    return out.str();
}

TEST(AnsysWriterTables, CollectsTableKindsStepListsAndPressures)
{
    struct Case {
        int kind;
        bool used;
    };
    // The false rows stand right beside the true ones (2 and 4 around 3, 17 before 18, 26 and 28
    // around 27), so a collector that tests a range of kinds instead of the exact numbers fails
    // here.
    const Case cases[] = {{3, true},  {6, true},  {9, true},  {12, true}, {15, true}, {18, true}, {27, true},
                          {1, false}, {2, false}, {4, false}, {17, false}, {26, false}, {28, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A new model for each row keeps the reference of an earlier row from being counted in a
        // later one.
        FemModel model;
        AddTableCond(model, 0, c.kind, "%T%");
        EXPECT_EQ(Used(model).count("%T%"), c.used ? 1u : 0u);
    }

    FemModel model;
    model.AddLoadStep();
    AddTableCond(model, 1, 3, "%PRES1%");
    AddTableCond(model, 0, 6, "%PRES1%");  // counted once
    // Under the bare prefix a step holds a list of references, not the lines of a table; both
    // entries must come out as used names although no condition names them.
    FemModel::SetStringListValue(model.loadSteps[1].values.Ensure(), "ansys_table_", Strings({"%A%", "%B%"}));
    AddPressure(model, 1, true, "%SFE%");
    // The label of a pressure is a table reference only when its flag is set, so "%NOTUSED%" must
    // be missing from the result.
    AddPressure(model, 1, false, "%NOTUSED%");
    AddPressure(model, 0, true, "%BASE%");
    // Equality of the whole set also rejects extra names, and "%BASE%" shows that the pressures of
    // step 0 are read as well as those of step 1.
    EXPECT_EQ(Used(model), (std::set<std::string>{"%PRES1%", "%A%", "%B%", "%SFE%", "%BASE%"}));
}

TEST(AnsysWriterTables, EmptyReferenceIsNotCollected)
{
    FemModel model;
    AddTableCond(model, 0, 3, "");
    AddPressure(model, 0, true, "");
    EXPECT_TRUE(Used(model).empty());
    // "ansys_table_" alone is a step's list, never a table definition.
    FemModel::SetStringListValue(model.modelValues, "ansys_table_", Strings({"*DIM,WRONG"}));
    // An empty reference joined to the prefix gives exactly the key "ansys_table_". Were the empty
    // names of the condition and the pressure collected, the lookup would find this list and
    // "*DIM,WRONG" would be written.
    EXPECT_EQ(Write(model, kAnsysWriteAnalysis), "");
    // The same trap for model mode: the *DIM line has an empty name field, which an empty
    // reference would match, and the block would be copied.
    FemModel::SetStringListValue(model.modelValues, "PREP7", Strings({"x=1", "*DIM,,TABLE", "END PREAD"}));
    EXPECT_EQ(Write(model, kAnsysWriteModel), "");
}

TEST(AnsysWriterTables, AnalysisWritesPrep7StoredTablesAndSetLines)
{
    FemModel model;
    FemModel::SetStringListValue(model.modelValues, "PREP7", Strings({"a=1", "b=2"}));
    AddTableCond(model, 0, 3, "%P%");
    StoreTable(model, "%P%", {"*DIM,P,TABLE,2", "P(1,1)=5"});
    // Stored but named by no condition, step list or pressure, so it must stay out of the text.
    StoreTable(model, "%UNUSED%", {"*DIM,UNUSED,TABLE,2"});
    FemModel::Node* pilot = model.AddRefNode(1001, KTools::Vec3D(0, 0, 0));
    FemModel::SetStringValue(pilot->values.Ensure(), "pilot_num", "3");
    FemModel::Node* bolt = model.AddRefNode(1002, KTools::Vec3D(0, 0, 0));
    FemModel::SetStringValue(bolt->values.Ensure(), "pretension_num", "7");
    // A node with both numbers gets the pilot line only: "_NPILOT4" is written and "_NBOLT8" is
    // not.
    FemModel::Node* both = model.AddRefNode(1003, KTools::Vec3D(0, 0, 0));
    FemModel::SetStringValue(both->values.Ensure(), "pilot_num", "4");
    FemModel::SetStringValue(both->values.Ensure(), "pretension_num", "8");
    // A reference node with neither number gets no *SET line.
    model.AddRefNode(1004, KTools::Vec3D(0, 0, 0));

    const std::string text = Write(model, kAnsysWriteAnalysis);
    // Searching backwards from position 0 can match only at the start, so this asserts that the
    // text begins with the PREP7 lines followed by the used table.
    EXPECT_EQ(text.rfind("a=1\nb=2\n*DIM,P,TABLE,2\nP(1,1)=5\n", 0), 0u) << text;
    EXPECT_NE(text.find("*SET, _NPILOT3, 1001\n"), std::string::npos);
    EXPECT_NE(text.find("*SET, _NBOLT7, 1002\n"), std::string::npos);
    EXPECT_NE(text.find("*SET, _NPILOT4, 1003\n"), std::string::npos);
    EXPECT_EQ(text.find("_NBOLT8"), std::string::npos);
    EXPECT_EQ(text.find("1004"), std::string::npos);
    EXPECT_EQ(text.find("UNUSED"), std::string::npos);
    // The whole text: the section, the used table, then one line per reference node in the
    // order of the reference-node table.
    const std::map<int, std::string> kSetLines = {{1001, std::string("*SET, _NPILOT") + "3" + ", " + "1001"},
                                                  {1002, std::string("*SET, _NBOLT") + "7" + ", " + "1002"},
                                                  {1003, std::string("*SET, _NPILOT") + "4" + ", " + "1003"}};
    std::string expected = "a=1\nb=2\n*DIM,P,TABLE,2\nP(1,1)=5\n";
    // The expected lines are put together by walking refNodes itself, so the test assumes no order
    // of that table. Node 1004 has no entry in kSetLines and adds nothing.
    for (auto it = model.refNodes.Begin(); it.Valid(); it.Next())
        if (kSetLines.count(it.Key()) != 0) expected += kSetLines.at(it.Key()) + "\n";
    EXPECT_EQ(text, expected);
    // The same for the submodel mode.
    EXPECT_EQ(Write(model, kAnsysWriteSubmodel), text);
}

TEST(AnsysWriterTables, AnalysisWithoutTablesWritesPrep7AndSetLinesOnly)
{
    FemModel model;
    FemModel::SetStringListValue(model.modelValues, "PREP7", Strings({"a=1"}));
    // No condition refers to "%P%", so this table is stored but unused, and the expected text goes
    // straight from the PREP7 line to the *SET line.
    StoreTable(model, "%P%", {"*DIM,P,TABLE,2"});
    FemModel::Node* pilot = model.AddRefNode(9, KTools::Vec3D(0, 0, 0));
    FemModel::SetStringValue(pilot->values.Ensure(), "pilot_num", "1");
    for (int mode : {kAnsysWriteAnalysis, kAnsysWriteSubmodel}) {
        EXPECT_EQ(Write(model, mode), std::string("a=1\n") + "*SET, _NPILOT" + "1" + ", " + "9" + "\n") << mode;
    }
}

TEST(AnsysWriterTables, AnalysisSkipsStoredTablesWhenPrep7DeclaresAUsedTable)
{
    struct Case {
        const char* name;
        std::vector<std::string> prep7;
        std::string expected;
    };
    // One used table declared in PREP7 holds back all the stored ones: the first row declares P
    // only, and yet neither "stored P" nor "stored Q" follows. The second row shows that letter
    // case and blanks around the name don't matter. Z in the third row is used by nothing, so both
    // stored tables are written after the section.
    const std::vector<Case> cases = {
        {"declares P itself", {"*DIM,P,TABLE,2", "END PREAD"}, "*DIM,P,TABLE,2\nEND PREAD\n"},
        {"declares another used table", {"*dim, Q ,TABLE"}, "*dim, Q ,TABLE\n"},
        {"declares an unused table", {"*DIM,Z,TABLE"}, "*DIM,Z,TABLE\nstored P\nstored Q\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        FemModel::SetStringListValue(model.modelValues, "PREP7", Strings(c.prep7));
        AddTableCond(model, 0, 3, "%P%");
        StoreTable(model, "%P%", {"stored P"});
        // Q becomes a used table through the step's list while P does so through a condition, so
        // the rows cover both ways at once.
        FemModel::SetStringListValue(model.loadSteps[0].values.Ensure(), "ansys_table_", Strings({"%Q%"}));
        StoreTable(model, "%Q%", {"stored Q"});
        std::string text = Write(model, kAnsysWriteAnalysis);
        // The stored tables come in the set's order; compare them as a sorted pair.
        if (c.expected.find("stored") != std::string::npos && text.find("stored Q\nstored P\n") != std::string::npos)
            text.replace(text.find("stored Q\nstored P\n"), 18, "stored P\nstored Q\n");
        EXPECT_EQ(text, c.expected);
    }
}

TEST(AnsysWriterTables, ModelModeCopiesUsedBlocksOfPrep7)
{
    struct Case {
        const char* name;
        std::vector<std::string> prep7;
        std::string expected;
    };
    // In the first row "PRES 1" matches "%PRES1%", so blanks inside the name are dropped too, and
    // "end pread now" closes the block, so the end is known by its first words in any letter case.
    // Lines outside a used block (a=1, b=2, c) are not copied. In the second row the first block
    // has no end and runs to the last line; the second *DIM lies inside it and is not copied
    // again. The last row has lines shorter than the keywords looked for.
    const std::vector<Case> cases = {
        {"used block only",
         {"a=1", "*DIM,UNUSED,TABLE,2", "x", "END PREAD", "*DIM, PRES 1,TABLE,3", "(1,1)=2", "end pread now", "b=2"},
         "*DIM, PRES 1,TABLE,3\n(1,1)=2\nend pread now\nstored\n"},
        {"block without end takes the rest",
         {"*DIM,PRES1,TABLE", "1", "*DIM,PRES1,TABLE", "2"},
         "*DIM,PRES1,TABLE\n1\n*DIM,PRES1,TABLE\n2\nstored\n"},
        {"two used blocks", {"*DIM,PRES1", "END PREAD", "c", "*DIM,PRES1", "END PREAD"},
         "*DIM,PRES1\nEND PREAD\n*DIM,PRES1\nEND PREAD\nstored\n"},
        {"dim without second field", {"*DIM", "END PREAD"}, "stored\n"},
        {"tabs around the name count as blanks",
         {"*dim,\tPRES1\t,TABLE", "END PREAD"},
         "*dim,\tPRES1\t,TABLE\nEND PREAD\nstored\n"},
        {"short lines", {"*DI", "END"}, "stored\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        FemModel::SetStringListValue(model.modelValues, "PREP7", Strings(c.prep7));
        AddTableCond(model, 0, 27, "%PRES1%");
        // Unlike in analysis mode, the stored table is written even when PREP7 declares the same
        // table; it follows the copied blocks in each row.
        StoreTable(model, "%PRES1%", {"stored"});
        EXPECT_EQ(Write(model, kAnsysWriteModel), c.expected);
    }
}

// The model holds a used, stored table and a pilot node, and still the text is empty: in model
// mode a missing PREP7 section leaves out the stored tables, and *SET lines are not written.
TEST(AnsysWriterTables, ModelModeWithoutPrep7WritesNothing)
{
    FemModel model;
    AddTableCond(model, 0, 3, "%P%");
    StoreTable(model, "%P%", {"*DIM,P,TABLE,2"});
    FemModel::Node* pilot = model.AddRefNode(9, KTools::Vec3D(0, 0, 0));
    FemModel::SetStringValue(pilot->values.Ensure(), "pilot_num", "1");
    EXPECT_EQ(Write(model, kAnsysWriteModel), "");
}

TEST(AnsysWriterTables, DeckPlacesTablesAfterHeaderBeforeElementTypes)
{
    struct Case {
        int mode;
        bool tables;
    };
    // Volume meshing is the one mode here whose deck must come out without the table, although the
    // model has a used one.
    const Case cases[] = {{kAnsysWriteModel, true},
                          {kAnsysWriteAnalysis, true},
                          {kAnsysWriteSubmodel, true},
                          {kAnsysWriteVolumeMeshing, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        FemModel model;
        FemModel::SetStringListValue(model.modelValues, "PREP7", Strings({"*DIM,P,TABLE,2", "END PREAD"}));
        AddTableCond(model, 0, 3, "%P%");
        AnsysOutOptions options;
        std::ostringstream out;
        // This goes through the public entry point and not through Write, since the place of the
        // tables among the other sections shows only in a whole deck.
        EXPECT_TRUE(WriteAnsysModel(out, model, options, c.mode, String("deck.cdb")));
        const std::string text = out.str();
        const size_t table = text.find("*DIM,P,TABLE,2");
        EXPECT_EQ(table != std::string::npos, c.tables);
        // The leading line feed lets the search match ET only at the start of a line. The order is
        // compared only when both texts are present.
        const size_t et = text.find("\nET,");
        if (c.tables && et != std::string::npos) {
            EXPECT_LT(table, et);
        }
    }
}

}  // namespace
