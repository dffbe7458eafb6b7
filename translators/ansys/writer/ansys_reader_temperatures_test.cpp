// Node and element temperatures: BF, BFBLOCK, BFUNIF, BFE, BFEBLOCK, their pre-scan, and the BF
// lines written back. The mesh is two 8-node bricks side by side (testdata/ansys/
// temp_two_hex8.cdb): nodes 1-6 at z = 0 and 7-12 at z = 1, in rows of three along x;
// element 1 has the nodes 1 2 5 4 7 8 11 10, element 2 the nodes 2 3 6 5 8 9 12 11.
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/io/file_iterator.hpp"
#include "testsupport/translators/ansys_control_testing.hpp"
#include "testsupport/translators/ansys_mesh_test_support.hpp"
#include "testsupport/mutate.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"
#include "translators/ansys/writer/ansys_writer_temperatures.hpp"
#include "translators/common/deck_numbers.hpp"

namespace {

using AnsysMeshTest::Deck;
using AnsysMeshTest::LogCapture;
using KTools::FemModel;
using NodeMap = std::map<int, double>;

// Smallest positive normal double, the value BFUNIF is expected to store for _TINY. It is not
// zero, so a step that holds it still counts as having a nonzero temperature.
constexpr double kTiny = 2.2250738585072014e-308;

// Returned as text so that each test can append its own load lines. The loads then follow the
// nodes and elements, which must exist before a temperature can be placed on them.
std::string MeshText() { return KelTest::ReadFile(KelTest::TestData("ansys/temp_two_hex8.cdb")); }

// The comparison is exact, so the keyword must already be in upper case, as RunDeck passes it. A
// keyword that is neither listed here nor a mesh keyword is skipped in silence: a test that needs
// another handler must add its keyword here, or its lines have no effect.
bool IsDispatched(const KTools::String& keyword)
{
    static const char* const kKeywords[] = {"BF", "BFBLOCK", "BFUNIF", "BFE", "BFEBLOCK", "LSWRITE", "ESEL"};
    for (const char* k : kKeywords)
        if (keyword == k) return true;
    return AnsysMeshTest::IsMeshKeyword(keyword);
}

// The main pass with the mesh, temperature and LSWRITE handlers only.
void RunDeck(Deck& deck)
{
    AnsysModelReader& reader = *deck.reader;
    // A handler may read several lines itself, as OnBf does for a whole run, and push back the
    // line that ended the run. The NextLine at the end of the loop then makes that line current,
    // so it is dispatched in its turn.
    while (!deck.input.AtEnd()) {
        // A line without values has no first field, so it must be stepped over before Current()[0]
        // is read.
        if (deck.input.NumValues() > 0) {
            const KTools::String keyword = deck.input.Current()[0].ToUpper();
            const KeywordHandler* handler = reader.mainTable.Lookup(keyword);
            if (handler != nullptr && IsDispatched(keyword)) {
                // Cleared before each dispatched handler, so after the loop the flag tells only
                // what the last of them asked for.
                reader.passThroughRequested = false;
                (*handler)(reader);
            }
        }
        deck.input.NextLine();
    }
}

// The temperature conditions (types 16-18) of a load step, in its order.
std::vector<const FemModel::BoundCond*> Temperatures(const FemModel& model, int step)
{
    std::vector<const FemModel::BoundCond*> found;
    // A step the model does not have gives an empty list, so a test fails on its size check
    // instead of reading past the end of the load steps.
    if (step >= model.loadSteps.Count()) return found;
    const FemModel::LoadStep& ls = model.loadSteps[step];
    for (int i = 0; i < ls.conditionIds.Count(); ++i) {
        // The pointers lead to the model's own conditions, so the result must not be used after
        // the model is gone.
        const FemModel::BoundCond* bc = model.boundConds.Lookup(ls.conditionIds[i]);
        if (bc != nullptr && bc->type >= 16 && bc->type <= 18) found.push_back(bc);
    }
    return found;
}

// Copies the per-node table a type 16 condition points to into a sorted map, so tests compare
// contents whatever the order of insertion. A missing node set or a table index out of range gives
// an empty map, which then fails the comparison.
NodeMap ValueTable(const FemModel& model, const FemModel::BoundCond& bc)
{
    NodeMap out;
    const FemModel::IdSet* set = model.nodeSets.Lookup(bc.targetId);
    if (set == nullptr || bc.tableIndex < 0 || bc.tableIndex >= set->valueTables.Count()) return out;
    for (auto it = set->valueTables[bc.tableIndex].Begin(); it.Valid(); it.Next()) out[it.Key()] = it.Value();
    return out;
}

// Gives "<absent>" when the step has no values or lacks the name, which keeps an unset entry apart
// from one set to an empty string. The step is not range-checked: call it only for a step known to
// exist.
std::string StepString(const FemModel& model, int step, const char* name)
{
    const FemModel::ValueDictPtr& values = model.loadSteps[step].values;
    if (!values || !values->Contains(name)) return "<absent>";
    KTools::String out;
    return FemModel::GetStringValue(*values, out, name).CStr();
}

// What one run of temperature lines after the mesh should give in load step 1.
struct RunCase {
    const char* name;
    const char* lines;
    int type;              // 16, 17 or 18
    double value;          // type 17
    const char* table;     // type 18
    NodeMap nodes;         // type 16
    const char* warning;   // expected once, or null
};

// A whole run of lines must fold into exactly one condition of load step 1. The ASSERT returns
// from this helper only, so after a failed case the calling loop still goes on to the next one.
void CheckCase(const RunCase& c)
{
    SCOPED_TRACE(c.name);
    // Declared before the deck so that it is destroyed after it and is in place for the whole
    // read.
    LogCapture log;
    Deck deck(MeshText() + c.lines);
    RunDeck(deck);
    const auto found = Temperatures(deck.model, 1);
    ASSERT_EQ(found.size(), 1u);
    const FemModel::BoundCond& bc = *found[0];
    EXPECT_EQ(bc.type, c.type);
    EXPECT_EQ(bc.targetKind, FemModel::BoundCond::kTargetNodeSet);
    // The target is node set 0 even when the run names a single node. For type 16 the value table
    // says which nodes are meant, so the set itself is not narrowed.
    EXPECT_EQ(bc.targetId, 0);
    if (c.type == 17) { EXPECT_EQ(bc.value[0], c.value); }
    if (c.type == 18) { EXPECT_EQ(std::string(bc.tableName.CStr()), c.table); }
    if (c.type == 16) {
        // A per-node condition carries 1.0 in value[0] and its temperatures in the table, so
        // value[0] must not be read as a temperature here.
        EXPECT_EQ(bc.hasTable, 1);
        EXPECT_EQ(bc.value[0], 1.0);
        EXPECT_EQ(ValueTable(deck.model, bc), c.nodes);
    }
    EXPECT_EQ(StepString(deck.model, 1, "has_nonzero_temp"), "yes");
    if (c.warning != nullptr) { EXPECT_EQ(log.TakeWarningsContaining(c.warning), 1); }
}

// A run of temperature lines after the mesh the model cannot hold whole: the read stops with a
// message that says what is lost and why, never a temperature dropped with a warning.
struct RefusedCase {
    const char* lines;
    const char* says;
};

// Passes only if the read throws a FormatError whose text gives both a line and the expected
// cause. A read that gets through reaches ADD_FAILURE, and an exception of another type escapes
// and fails the test.
void CheckRefused(const RefusedCase& c)
{
    SCOPED_TRACE(c.lines);
    LogCapture log;
    Deck deck(MeshText() + c.lines);
    try {
        RunDeck(deck);
        ADD_FAILURE() << "read";
    } catch (const AnsysFileStack::FormatError& e) {
        // Find returns -1 when the text is absent. The message must name a place in the deck, not
        // just the cause.
        EXPECT_NE(e.Text().Find(", line "), -1) << e.Text().CStr();
        EXPECT_NE(e.Text().Find(c.says), -1) << e.Text().CStr();
    }
}

TEST(AnsysTemperatures, NodeRunsGiveTheRightForm)
{
    // Type 17 needs one number on every node, given by ALL or node by node; type 18 needs one
    // table throughout; other numbers give type 16. A node named twice keeps its last value: in
    // "different temperatures" node 1 gets 10, then 15, and ends at 15.
    const RunCase cases[] = {
        {"ALL", "BF,ALL,TEMP,50\n", 17, 50.0, nullptr, {}, nullptr},
        // The other nodes stay at the deck's uniform temperature: a value on part of the model is
        // not one of the whole model.
        {"same temperature on three nodes stays on them", "BF,1,TEMP,20\nBF,2,TEMP,20\nBF,3,TEMP,20\n", 16, 0, nullptr,
         {{1, 20.0}, {2, 20.0}, {3, 20.0}}, nullptr},
        {"same temperature on every node one by one is uniform",
         "BF,1,TEMP,20\nBF,2,TEMP,20\nBF,3,TEMP,20\nBF,4,TEMP,20\nBF,5,TEMP,20\nBF,6,TEMP,20\nBF,7,TEMP,20\n"
         "BF,8,TEMP,20\nBF,9,TEMP,20\nBF,10,TEMP,20\nBF,11,TEMP,20\nBF,12,TEMP,20\n",
         17, 20.0, nullptr, {}, nullptr},
        {"different temperatures", "BF,1,TEMP,10\nBF,2,TEMP,20.5\nBF,1,TEMP,15\n", 16, 0, nullptr, {{1, 15.0}, {2, 20.5}},
         nullptr},
        {"all one table", "BF,1,TEMP,%T1%\nBF,2,TEMP,%T1%\nBF,END\n", 18, 0, "%T1%", {}, nullptr},
        {"single node", "BF,6,TEMP,-3.5\n", 16, 0, nullptr, {{6, -3.5}}, nullptr},
        {"single table", "BF,6,TEMP,%TX%\n", 18, 0, "%TX%", {}, nullptr},
        {"ALL with a table", "BF,ALL,TEMP,%TX%\n", 18, 0, "%TX%", {}, nullptr},
        // ALL gives every node its value, over the nodes the run named before it.
        {"ALL after nodes in one run", "BF,1,TEMP,10\nBF,2,TEMP,20\nBF,ALL,TEMP,50\n", 17, 50.0, nullptr, {}, nullptr},
    };
    for (const RunCase& c : cases) CheckCase(c);
}

TEST(AnsysTemperatures, NodeRunsTheModelCannotHoldStopTheRead)
{
    // A type 18 condition holds one table name and a type 16 one holds numbers, so a run that
    // mixes a table with numbers, or two tables, fits neither. The other two cases stop on a label
    // other than TEMP and on a name that is no known component.
    const RefusedCase cases[] = {
        {"BF,1,TEMP,%T1%\nBF,2,TEMP,30\nBF,3,TEMP,40\n", "give node 1 the table %T1% among other values"},
        {"BF,1,TEMP,%T1%\nBF,2,TEMP,%T2%\n", "give node 1 the table %T1% among other values"},
        {"BF,1,TEMP,10\nBF,2,HGEN,5\nBF,3,TEMP,20\n", "BF of label HGEN on 2: of the nodal body loads only temperatures"},
        {"BF,P51X,TEMP,5\nBF,4,TEMP,7\n", "BF on P51X: the deck defines no node component of that name"},
    };
    for (const RefusedCase& c : cases) CheckRefused(c);
}

TEST(AnsysTemperatures, SecondBfAllWithTheSameTemperatureAddsNothing)
{
    // The three adjacent ALL lines are not folded to the last value as repeated nodes are. The
    // second 50 repeats what stands and adds no condition, while 60 differs and is added behind
    // the first.
    Deck deck(MeshText() + "BF,ALL,TEMP,50\nBF,ALL,TEMP,50\nBF,ALL,TEMP,60\n");
    RunDeck(deck);
    const auto found = Temperatures(deck.model, 1);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->value[0], 50.0);
    EXPECT_EQ(found[1]->value[0], 60.0);
}

TEST(AnsysTemperatures, BfEndIsConsumedAndTheNextLineStaysCurrentForTheMainPass)
{
    // BF,END belongs to the run and is used up with it. The line after it does not, so it has to
    // come back for the main pass.
    Deck deck("BF,END\nBFUNIF,TEMP,5\n");
    EXPECT_EQ(deck.Run(&AnsysModelReader::OnBf), "BFUNIF,TEMP,5");  // read ahead and pushed back
    deck.Next();
    EXPECT_EQ(deck.Line(), "BFUNIF,TEMP,5");

    Deck run(MeshText() + "BF,1,TEMP,3\nBF,2,TEMP,4\nN,99,0,0,0\n");
    // Runs the mesh handlers alone, so the BF lines of this deck create no conditions; it serves
    // only to fill the model.
    AnsysMeshTest::RunMeshHandlers(run);  // nodes and elements; the input is then at its end
    Deck lines("BF,1,TEMP,3\nBF,2,TEMP,4\nN,99,0,0,0\n");
    // The second deck's reader works on the first deck's model, so its BF lines find nodes 1 and
    // 2. The first deck has to stay alive while the second one reads.
    lines.reader->model = &run.model;
    // Here the run ends without BF,END: the N line is what stops it, and it must not be swallowed.
    EXPECT_EQ(lines.Run(&AnsysModelReader::OnBf), "N,99,0,0,0");
    lines.Next();
    EXPECT_EQ(lines.Line(), "N,99,0,0,0");
}

TEST(AnsysTemperatures, MidsideNodesOfGivenCornersGetTheMean)
{
    FemModel model;
    ASSERT_TRUE(ReadAnsysMeshOnly(model, KTools::String(KelTest::TestData("ansys/box_hex20.cdb").c_str())));
    const FemModel::Elem& elem = *model.elems.Lookup(1);
    ASSERT_EQ(elem.nodes.Count(), 20);
    // Corners 10, 20, ..., 80 by local index; the mid-side nodes at local 8-19 are not named.
    std::string lines;
    std::map<int, double> corner;
    // Corner i gets 10 * (i + 1), so the eight corners have eight different values and a mean
    // taken from the wrong pair of corners shows in most cases.
    for (int i = 0; i < 8; ++i) {
        corner[elem.nodes[i]] = 10.0 * (i + 1);
        lines += "BF," + std::to_string(elem.nodes[i]) + ",TEMP," + std::to_string(10 * (i + 1)) + "\n";
    }
    Deck deck(lines);
    // The deck holds BF lines only, so its reader is pointed at the mesh read above before OnBf
    // looks up the nodes.
    deck.reader->model = &model;
    deck.Run(&AnsysModelReader::OnBf);
    const auto found = Temperatures(model, 1);
    ASSERT_EQ(found.size(), 1u);
    ASSERT_EQ(found[0]->type, 16);
    const NodeMap values = ValueTable(model, *found[0]);
    for (int i = 8; i < 20; ++i) {
        int a = -1, b = -1;
        // Gives the two corners of the edge as local indices into elem.nodes, not as node numbers.
        // For an edge between local corners 0 and 1 the expected value is (10 + 20) * 0.5 = 15.
        elem.MidsideEnds(i, a, b);
        SCOPED_TRACE(i);
        const double expected = (10.0 * (a + 1) + 10.0 * (b + 1)) * 0.5;  // the corners' mean
        ASSERT_EQ(values.count(elem.nodes[i]), 1u);
        EXPECT_EQ(values.at(elem.nodes[i]), expected);
    }
    // The fill must leave the corner values as the deck gave them.
    for (const auto& [node, t] : corner) EXPECT_EQ(values.at(node), t);
    EXPECT_EQ(values.size(), 20u);  // no neighbour's mid-side node: its other corner was not given
}

TEST(AnsysTemperatures, TemperaturesOnMissingNodesAreCountedAndWarnedOncePerKind)
{
    AnsysControlTesting::LogCapture log;  // reads the whole log at each question
    {
        // Nodes 99, 100 and 101 are missing in the BF run and node 77 in the BFBLOCK, which gives
        // the counts 3 and 1. The valid values around them are kept, and the block forms a
        // condition of its own beside that of the BF lines.
        Deck deck(MeshText() +
                  "BF,1,TEMP,10\nBF,99,TEMP,20\nBF,100,TEMP,30\n"
                  "BF,101,TEMP,30\n"
                  "BFBLOCK,5,TEMP,3\n(i9,e20.13)\n        2 2.0000000000000E+01\n       77 5.0000000000000E+00\n"
                  "        3 2.0000000000000E+01\nBF,END\n");
        RunDeck(deck);
        const auto found = Temperatures(deck.model, 1);
        ASSERT_EQ(found.size(), 2u);
        EXPECT_EQ(found[0]->type, 16);
        EXPECT_EQ(ValueTable(deck.model, *found[0]), (NodeMap{{1, 10.0}}));
        EXPECT_EQ(found[1]->type, 16);
        EXPECT_EQ(ValueTable(deck.model, *found[1]), (NodeMap{{2, 20.0}, {3, 20.0}}));
        // The counters belong to the reader, so they are read before it is destroyed below.
        EXPECT_EQ(deck.reader->droppedTemperatures.bfLines, 3);
        EXPECT_EQ(deck.reader->droppedTemperatures.bfblockRecords, 1);
        // Destroying the reader ends the read, and the totals are checked in the log only after
        // that. The log is declared outside this block so that it outlives the reader.
        deck.reader.reset();
    }
    EXPECT_EQ(log.Warnings("3 BF temperatures on nodes the model does not have dropped"), 1);
    EXPECT_EQ(log.Warnings("1 BFBLOCK temperatures on nodes the model does not have dropped"), 1);
}

TEST(AnsysTemperatures, BfblockOfAnotherLabelWarnsAndIsPassedThrough)
{
    LogCapture log;
    Deck deck("BFBLOCK,5,HGEN,3\n(i9,e20.13)\n        2 2.0\n");
    deck.Run(&AnsysModelReader::OnBfblock);
    // Passing through means that the handler consumes nothing: the header is still the current
    // line afterwards, as the last check shows, and the data lines behind it are unread.
    EXPECT_TRUE(deck.reader->passThroughRequested);
    // The space at the end is part of the expected text.
    EXPECT_EQ(log.TakeWarningsContaining("BFBLOCK type HGEN not supported "), 1);
    EXPECT_EQ(deck.Line(), "BFBLOCK,5,HGEN,3");
}

TEST(AnsysTemperatures, LoadsGoToTheirLoadSteps)
{
    Deck deck(MeshText() +
              "BF,1,TEMP,10\nBF,2,TEMP,20\nLSWRITE,1\n"
              "BFUNIF,TEMP,_TINY\nBFBLOCK,5,TEMP,1\n(i9,e20.13)\n        4 7.0\nBF,END\nLSWRITE,2\n"
              "BFUNIF,TEMP,300\nBFUNIF,HGEN,5\nLSWRITE,3\nBFUNIF,HGEN,5\n");
    // BFUNIF sets a temperature only in the solution phase; in preprocessing it is passed through
    // and opens no load step.
    deck.reader->phase = AnsysModelReader::kSolution;
    RunDeck(deck);
    auto step1 = Temperatures(deck.model, 1);
    ASSERT_EQ(step1.size(), 1u);
    EXPECT_EQ(step1[0]->type, 16);
    EXPECT_EQ(ValueTable(deck.model, *step1[0]), (NodeMap{{1, 10.0}, {2, 20.0}}));

    // A later step states the node temperatures that stand from the steps before it (marked
    // "standing_temp"), then holds its own: the uniform temperature is only their default.
    const auto standing = [](const FemModel::BoundCond& bc) {
        // The values pointer of a condition may be null, so it is tested before the lookup.
        return bc.values && bc.values->Contains("standing_temp");
    };
    auto step2 = Temperatures(deck.model, 2);
    // In order: the temperatures of nodes 1 and 2 standing from step 1, the uniform value from
    // BFUNIF, then the BFBLOCK value of node 4.
    ASSERT_EQ(step2.size(), 3u);
    EXPECT_EQ(step2[0]->type, 16);
    EXPECT_TRUE(standing(*step2[0]));
    EXPECT_EQ(ValueTable(deck.model, *step2[0]), (NodeMap{{1, 10.0}, {2, 20.0}}));
    EXPECT_EQ(step2[1]->type, 17);
    EXPECT_EQ(step2[1]->value[0], kTiny);
    EXPECT_FALSE(standing(*step2[1]));
    // The uniform temperature is kept twice, on the condition and on the load step, and both
    // entries must agree.
    EXPECT_EQ(FemModel::GetFloatValue(*step2[1]->values, "bf_unif_temp"), kTiny);
    EXPECT_EQ(FemModel::GetFloatValue(*deck.model.loadSteps[2].values, "bf_unif_temp"), kTiny);
    EXPECT_EQ(StepString(deck.model, 2, "has_nonzero_temp"), "yes");
    EXPECT_EQ(step2[2]->type, 16);  // BFBLOCK goes on into the open step
    EXPECT_FALSE(standing(*step2[2]));
    EXPECT_EQ(ValueTable(deck.model, *step2[2]), (NodeMap{{4, 7.0}}));

    auto step3 = Temperatures(deck.model, 3);
    // BFUNIF,HGEN in this step adds nothing, so three conditions remain: the uniform 300 and the
    // node temperatures standing from steps 1 and 2. Those two stay separate conditions and are
    // not merged into one table.
    ASSERT_EQ(step3.size(), 3u);
    EXPECT_EQ(step3[0]->value[0], 300.0);
    EXPECT_FALSE(standing(*step3[0]));
    EXPECT_EQ(FemModel::GetFloatValue(*deck.model.loadSteps[3].values, "bf_unif_temp"), 300.0);
    EXPECT_TRUE(standing(*step3[1]) && standing(*step3[2]));
    EXPECT_EQ(ValueTable(deck.model, *step3[1]), (NodeMap{{1, 10.0}, {2, 20.0}}));
    EXPECT_EQ(ValueTable(deck.model, *step3[2]), (NodeMap{{4, 7.0}}));

    // BFUNIF with another label opens load step 4 and stores nothing in it.
    ASSERT_EQ(deck.model.loadSteps.Count(), 5);
    EXPECT_TRUE(Temperatures(deck.model, 4).empty());
    EXPECT_EQ(deck.reader->currentLoadStep, 4);
}

TEST(AnsysTemperatures, BfunifOfZeroDoesNotMarkTheStep)
{
    Deck deck(MeshText() + "BFUNIF,TEMP,0\n");
    deck.reader->phase = AnsysModelReader::kSolution;
    RunDeck(deck);
    // Zero is still a temperature and gets its condition; only the step's has_nonzero_temp mark is
    // left out.
    ASSERT_EQ(Temperatures(deck.model, 1).size(), 1u);
    EXPECT_EQ(StepString(deck.model, 1, "has_nonzero_temp"), "<absent>");
}

TEST(AnsysTemperatures, BfunifInPreprocessingIsPassedThrough)
{
    Deck deck("BFUNIF,TEMP,22\n");
    deck.reader->phase = AnsysModelReader::kPreprocessing;
    deck.Run(&AnsysModelReader::OnBfunif);
    EXPECT_TRUE(deck.reader->passThroughRequested);
    // The line is handed on under this section and leaves the model alone: no load step is opened
    // and no condition is made.
    EXPECT_EQ(std::string(deck.reader->section.CStr()), "PRE_SOLU");
    EXPECT_EQ(deck.reader->currentLoadStep, 0);
    EXPECT_EQ(deck.model.boundConds.Count(), 0);
}

// Time rows 1 and 3 (corner entry 0); TIME,NODE columns of nodes 1 and 2.
void AddNodeTable(AnsysModelReader& reader)
{
    // The kind tells how the table is looked up. In these tests 0 is a table over TIME alone, 1
    // one over TIME and NODE, and 2 one over TIME and ELEM.
    reader.tableKinds.Insert("%TN%", 1);
    KTools::List<KTools::List<double>> columns;
    // Each inner list is a column. The first holds the corner entry and then the times; every
    // later one starts with its node number, followed by that node's temperature at each time. So
    // node 1 has 10 at time 1 and 30 at time 3.
    columns.Append(KTools::List<double>{0.0, 1.0, 3.0});
    columns.Append(KTools::List<double>{1.0, 10.0, 30.0});
    columns.Append(KTools::List<double>{2.0, 100.0, 300.0});
    reader.tableValues.Insert("%TN%", columns);
}

TEST(AnsysTemperatures, NodeTableIsReadAtTheCurrentTime)
{
    // At time 2, halfway between the rows, node 1 gets (10 + 30) / 2 = 20 and node 2 gets (100 +
    // 300) / 2 = 200. Outside the rows the nearest one holds; nothing is extrapolated.
    struct Case {
        double time;
        double t1, t2;
    } cases[] = {
        {2.0, 20.0, 200.0},   // between the rows of 1 and 3: their mean
        {3.0, 30.0, 300.0},   // exactly a row
        {1.0, 10.0, 100.0},
        {0.0, 10.0, 100.0},   // below the first time: the first row, not the corner entry
        {9.0, 30.0, 300.0},   // beyond the last time: the last row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        Deck deck(MeshText() + "BF,1,TEMP,%TN%\nBF,2,TEMP,%TN%\n");
        AddNodeTable(*deck.reader);
        // Table and time must both be set before the read, since the handler turns the reference
        // into numbers while it runs. That is why the condition comes out as type 16 and not as a
        // table reference.
        deck.reader->time = c.time;
        RunDeck(deck);
        const auto found = Temperatures(deck.model, 1);
        ASSERT_EQ(found.size(), 1u);
        ASSERT_EQ(found[0]->type, 16);
        EXPECT_EQ(ValueTable(deck.model, *found[0]), (NodeMap{{1, c.t1}, {2, c.t2}}));
    }
}

TEST(AnsysTemperatures, TablesThatCannotBeReadKeepTheirReference)
{
    {
        SCOPED_TRACE("no TIME yet");
        Deck deck(MeshText() + "BF,1,TEMP,%TN%\nBF,2,TEMP,%TN%\n");
        AddNodeTable(*deck.reader);
        // The time has not been set, so there is no row to choose and the condition stays a type
        // 18 reference to the table.
        RunDeck(deck);
        const auto found = Temperatures(deck.model, 1);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0]->type, 18);
        EXPECT_EQ(std::string(found[0]->tableName.CStr()), "%TN%");
    }
    {
        SCOPED_TRACE("TIME,ELEM table");
        LogCapture log;
        Deck deck(MeshText() + "BF,1,TEMP,%TN%\nBF,2,TEMP,%TN%\n");
        AddNodeTable(*deck.reader);
        // Overrides the kind 1 that AddNodeTable has just entered under the same name; the values
        // stay as they are.
        deck.reader->tableKinds.Insert("%TN%", 2);
        deck.reader->time = 1.0;
        RunDeck(deck);
        const auto found = Temperatures(deck.model, 1);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0]->type, 18);
        EXPECT_EQ(log.TakeWarningsContaining("Table temperature not handled yet"), 1);
    }
}

TEST(AnsysTemperatures, TimeTableGivesEveryNodeItsValue)
{
    Deck deck(MeshText() + "BF,3,TEMP,%TT%\n");
    deck.reader->tableKinds.Insert("%TT%", 0);
    KTools::List<KTools::List<double>> columns;
    // The corner entry 5 is not a time; the rows are at times 0 and 4. At time 0 the result is
    // therefore 7, the first row, and the 1 that heads the second column is not a temperature.
    columns.Append(KTools::List<double>{5.0, 0.0, 4.0});
    columns.Append(KTools::List<double>{1.0, 7.0, 9.0});
    deck.reader->tableValues.Insert("%TT%", columns);
    // Zero is a time like any other: the table is read at it and not left as a reference.
    deck.reader->time = 0.0;
    RunDeck(deck);
    const auto found = Temperatures(deck.model, 1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->type, 16);
    EXPECT_EQ(ValueTable(deck.model, *found[0]), (NodeMap{{3, 7.0}}));
}

TEST(AnsysTemperatures, PrescanNotesTheTablesOfTheRun)
{
    const std::string path = AnsysMeshTest::WriteDeck("BF,1,TEMP,%T1%\nBF,2,TEMP,5\nBF,3,TEMP,%T2%\nBF,4,TEMP,%T3%\n"
                                                      "N,5\nBFBLOCK,5,TEMP,1\n(i9,a12)\n        1 %T4%\n"
                                                      "        2 %T5%\nBF,END\nBF,1,TEMP\nN,6\n");
    FemModel model;
    AnsysFileStack input;
    AnsysModelReader reader(input, model, 0, false);
    // Only tables already known to the reader are noted. %T3% and %T5% are named by loads but not
    // entered here, so three names are expected at the end.
    for (const char* t : {"%T1%", "%T2%", "%T4%"}) reader.tableKinds.Insert(t, 0);
    // The pre-scan reads through an input of its own, so the main input is not needed and stays
    // unopened.
    reader.prescanInput.Open(KTools::String(path.c_str()));
    reader.OnPrescanBf();
    // OnPrescanBf has read one line too far and pushed it back, so NextLine must give N,5 and not
    // the line behind it.
    reader.prescanInput.NextLine();
    EXPECT_EQ(std::string(reader.prescanInput.Current().LineText()), "N,5");
    reader.prescanInput.NextLine();
    reader.OnPrescanBfblock();
    // Unlike after a BF run, no NextLine comes before this check: the block pre-scan leaves the
    // line that ends it current.
    EXPECT_EQ(std::string(reader.prescanInput.Current().LineText()), "BF,END");
    reader.prescanInput.NextLine();
    // A BF line too short to hold a value leaves its own line current, not pushed back.
    reader.OnPrescanBf();
    reader.prescanInput.NextLine();
    EXPECT_EQ(std::string(reader.prescanInput.Current().LineText()), "N,6");
    EXPECT_EQ(reader.temperatureTables.Count(), 3);
    for (const char* t : {"%T1%", "%T2%", "%T4%"}) EXPECT_TRUE(reader.temperatureTables.Contains(t)) << t;
}

// ----- Element temperatures -----

TEST(AnsysElementTemperatures, ElementRunsBecomeNodeTemperatures)
{
    const NodeMap none;
    // An element named once gives its value to all its nodes, whatever the position; one named
    // more often gives each value to the node at its position only. In "0 and 5 are not uniform"
    // positions 3 and 4 of element 2 are nodes 6 and 5, and a 0 counts as a given temperature.
    const RunCase cases[] = {
        // One value on part of the model stays on the element's nodes, the others at the deck's
        // uniform temperature; on every element it is the whole model's.
        {"one line on an element holds its nodes", "BFE,1,TEMP,1,100\n", 16, 0, nullptr,
         {{1, 100.0}, {2, 100.0}, {4, 100.0}, {5, 100.0}, {7, 100.0}, {8, 100.0}, {10, 100.0}, {11, 100.0}}, nullptr},
        {"one value on every element is uniform", "BFE,1,TEMP,1,100\nBFE,2,TEMP,1,100\n", 17, 100.0, nullptr, none,
         nullptr},
        // Element 1 named once spreads 100 over its nodes (also the shared 2, 5, 8, 11);
        // element 2 named twice keeps its lines: position 2 is node 3, position 7 node 12.
        {"once and twice", "BFE,1,TEMP,1,100\nBFE,2,TEMP,2,200\nBFE,2,TEMP,7,300\n", 16, 0, nullptr,
         {{1, 100.0}, {2, 100.0}, {4, 100.0}, {5, 100.0}, {7, 100.0}, {8, 100.0}, {10, 100.0}, {11, 100.0},
          {3, 200.0}, {12, 300.0}},
         nullptr},
        {"0 and 5 are not uniform", "BFE,2,TEMP,3,0\nBFE,2,TEMP,4,5\n", 16, 0, nullptr, {{6, 0.0}, {5, 5.0}}, nullptr},
        // VAL1 to VAL4 stand at STLOC to STLOC + 3: element 2's nodes 2, 3, 6, 5, 8, 9, 12, 11.
        {"four values a line from STLOC", "BFE,2,TEMP,1,10,20,30,40\nBFE,2,TEMP,5,50,60,70,80\n", 16, 0, nullptr,
         {{2, 10.0}, {3, 20.0}, {6, 30.0}, {5, 40.0}, {8, 50.0}, {9, 60.0}, {12, 70.0}, {11, 80.0}}, nullptr},
        // Element 1 named once gives 100 to its nodes, the shared 2, 5, 8, 11 among them, which
        // element 2's own lines give 100 as well.
        {"neighbours that agree on their shared nodes",
         "BFE,1,TEMP,1,100\nBFE,2,TEMP,1,100,200,200,100\nBFE,2,TEMP,5,100,200,200,100\n", 16, 0, nullptr,
         {{1, 100.0}, {2, 100.0}, {4, 100.0}, {5, 100.0}, {7, 100.0}, {8, 100.0}, {10, 100.0}, {11, 100.0},
          {3, 200.0}, {6, 200.0}, {9, 200.0}, {12, 200.0}},
         nullptr},
        {"all one table", "BFE,1,TEMP,1,%T1%\nBFE,2,TEMP,1,%T1%\n", 18, 0, "%T1%", none, nullptr},
        // ALL is the selected elements: every element, or those ESEL left.
        {"ALL on every element is uniform", "BFE,ALL,TEMP,1,100\n", 17, 100.0, nullptr, none, nullptr},
        {"ALL on the elements selected", "ESEL,S,ELEM,,1\nBFE,ALL,TEMP,1,100\n", 16, 0, nullptr,
         {{1, 100.0}, {2, 100.0}, {4, 100.0}, {5, 100.0}, {7, 100.0}, {8, 100.0}, {10, 100.0}, {11, 100.0}}, nullptr},
    };
    for (const RunCase& c : cases) CheckCase(c);
}

// Element temperatures the model's one temperature a node cannot hold, and lines whose
// temperatures have no node to go to, stop the read naming the line, the element and the cause.
TEST(AnsysElementTemperatures, ElementRunsTheNodesCannotHoldStopTheRead)
{
    // Conflicts arise on the shared nodes 2, 5, 8 and 11: node 2 is position 2 of element 1 and
    // position 1 of element 2, so 100 and 101 collide there. Positions run from 1 to 8. Three
    // values from position 7 on reach 7, 8 and 9, and the last of them has no node.
    const RefusedCase cases[] = {
        {"BFE,1,TEMP,1,100\nBFE,2,TEMP,1,200\n", "the model keeps one temperature a node"},
        {"BFE,1,TEMP,2,100\nBFE,2,TEMP,1,101\n", "BFE gives node 2 the temperature 100 from element 1 and 101 from element 2"},
        {"BFEBLOCK,3,TEMP,1\n(3i9,e20.13)\n1 1 40.0\n2 4 60.0\nBFE,END\n",
         "BFEBLOCK gives node 5 the temperature 60 from element 2 and 40 from element 1"},
        {"BFE,77,TEMP,1,9\n", "BFE on element 77, which the deck does not define"},
        {"BFE,1,TEMP,9,5\n", "BFE on element 1 gives a temperature at position 9, which names no node"},
        {"BFE,1,TEMP,0,5\n", "position 0"},
        {"BFE,1,TEMP,-2,5\n", "position -2"},
        {"BFE,1,TEMP,7,1,2,3\n", "position 9"},
        {"BFE,1,TEMP,1,%T1%\nBFE,2,TEMP,1,5\n", "BFE on element 2 mixes a number with the table %T1%"},
        {"BFE,1,TEMP,1,5\nBFE,2,TEMP,1,%T2%\n", "BFE on element 2 mixes the table %T2% with other values"},
        {"BFE,1,HGEN,1,3\nBFE,1,TEMP,1,8\n", "BFE of label HGEN on element 1: of the element body loads only"},
        {"BFE,P51X,TEMP,1,5\n", "BFE on P51X: the deck defines no element component of that name"},
        {"BFEBLOCK,3,TEMP,1\n(3i9,e20.13)\nP51X 1 40.0\nN,1\n", "BFEBLOCK record on P51X"},
    };
    for (const RefusedCase& c : cases) CheckRefused(c);
}

TEST(AnsysElementTemperatures, NativeNodeListDecidesThePosition)
{
    Deck deck(MeshText() + "BFE,1,TEMP,2,5\nBFE,1,TEMP,3,6\n");
    AnsysMeshTest::RunMeshHandlers(deck);
    FemModel::Elem& elem = *deck.model.elems.Lookup(1);
    // With this list, positions 2 and 3 of element 1 are nodes 11 and 8; by elem.nodes they would
    // be 2 and 5. It must be set after the mesh is read and before OnBfe uses it.
    FemModel::SetIntListValue(elem.values.Ensure(), "native_node_list", KTools::List<int>{10, 11, 8, 7, 4, 5, 2, 1});
    // Element 1 is named twice, so each value stays at its position and the test can tell the two
    // node orders apart.
    Deck lines("BFE,1,TEMP,2,5\nBFE,1,TEMP,3,6\n");
    lines.reader->model = &deck.model;
    lines.Run(&AnsysModelReader::OnBfe);
    const auto found = Temperatures(deck.model, 1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(ValueTable(deck.model, *found[0]), (NodeMap{{11, 5.0}, {8, 6.0}}));
}

TEST(AnsysElementTemperatures, BfeblockGoesIntoTheCurrentLoadStep)
{
    Deck deck(MeshText() +
              "BF,1,TEMP,1\nLSWRITE,1\n"
              "BFEBLOCK,3,TEMP,1\n(3i9,e20.13)\n1 1 40.0\n2 3 50.0\n2 4 40.0\nBFE,END\n"
              "BFEBLOCK,3,TEMP,1\n(3i9,e20.13)\n1 1 %T9%\n2 3 %T9%\nBFE,END\n");
    RunDeck(deck);
    const auto found = Temperatures(deck.model, 1);
    // The blocks stand after LSWRITE,1, yet they open no new step: both join the BF condition in
    // step 1, each as a condition of its own, and the number of load steps stays at 2.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[1]->type, 16);
    // Element 1 once: 40 on its 8 nodes, node 5 among them, which element 2's position 4 gives
    // 40 as well; element 2 twice: node 6 (position 3) keeps 50.
    EXPECT_EQ(ValueTable(deck.model, *found[1]),
              (NodeMap{{1, 40.0}, {2, 40.0}, {4, 40.0}, {5, 40.0}, {7, 40.0}, {8, 40.0}, {10, 40.0}, {11, 40.0},
                       {6, 50.0}}));
    EXPECT_EQ(found[2]->type, 18);
    EXPECT_EQ(std::string(found[2]->tableName.CStr()), "%T9%");
    EXPECT_EQ(deck.model.loadSteps.Count(), 2);
}

TEST(AnsysElementTemperatures, BfeblockRecordsEndAndOtherLabels)
{
    {
        LogCapture log;
        Deck deck("BFEBLOCK,3,HGEN,1\n(3i9,e20.13)\n1 1 40.0\n");
        // The deck has no mesh, so the label alone must decide, before any element is looked up.
        deck.Run(&AnsysModelReader::OnBfeblock);
        EXPECT_EQ(log.TakeWarningsContaining("BFEBLOCK type HGEN not supported"), 1);
        EXPECT_EQ(log.TakeWarningsContaining("BFEBLOCK type HGEN not supported "), 0);
        EXPECT_TRUE(deck.reader->passThroughRequested);
    }
}

// ----- Writing -----

TEST(AnsysTemperatures, BfLinesAreWrittenInNodeOrder)
{
    FemModel model;
    ASSERT_TRUE(ReadAnsysMeshOnly(model, KTools::String(KelTest::TestData("ansys/temp_two_hex8.cdb").c_str())));
    FemModel::IdSet* all = model.nodeSets.Lookup(0);
    ASSERT_NE(all, nullptr);
    all->valueTables.Append(KTools::Dict<int, double>());
    // Node 5 is inserted before node 2 on purpose for the check: the lines must come out by node
    // number, not in the order of insertion.
    all->valueTables[0].Insert(5, 20.0);
    all->valueTables[0].Insert(2, 30.0);
    all->valueTables[0].Insert(13, 1.0);  // beyond the highest node: not written
    FemModel::BoundCond* perNode = model.AddBoundCond(16, FemModel::BoundCond::kTargetNodeSet, 0);
    perNode->hasTable = 1;
    perNode->tableIndex = 0;
    FemModel::BoundCond* table = model.AddBoundCond(18, FemModel::BoundCond::kTargetNodeSet, 0);
    table->tableName = "%T1%";
    FemModel::BoundCond* broken = model.AddBoundCond(16, FemModel::BoundCond::kTargetNodeSet, 0);
    broken->hasTable = 1;
    broken->tableIndex = 4;  // no such table

    std::ostringstream out;
    AnsysModelWriter writer(out, &model, nullptr, kAnsysWriteAnalysis);
    WriteBfTemperatures(writer, *model.boundConds.Lookup(perNode->id));
    EXPECT_EQ(out.str(), "BF, 2, TEMP, 30\nBF, 5, TEMP, 20\n");

    out.str("");
    WriteBfTemperatures(writer, *model.boundConds.Lookup(table->id));
    std::string expected;
    // A table condition on set 0 names no nodes, so it is written as one line for each of the
    // mesh's 12 nodes.
    for (int n = 1; n <= 12; ++n) expected += "BF, " + std::to_string(n) + ", TEMP, %T1%\n";
    EXPECT_EQ(out.str(), expected);

    // Cleared once for the two calls that follow: neither a table index out of range nor a uniform
    // temperature may write any BF line.
    out.str("");
    WriteBfTemperatures(writer, *model.boundConds.Lookup(broken->id));
    // A copy is changed to type 17, so the condition in the model stays as it was.
    FemModel::BoundCond uniform = *model.boundConds.Lookup(perNode->id);
    uniform.type = 17;
    WriteBfTemperatures(writer, uniform);
    EXPECT_EQ(out.str(), "");
}

// ----- Robustness -----

TEST(AnsysTemperatures, MutatedDecksEndInDocumentedErrorsOnly)
{
    const std::string text = MeshText() +
                             "BF,1,TEMP,10\nBF,2,TEMP,%TN%\nBF,ALL,TEMP,3\nBF,END\nBFUNIF,TEMP,_TINY\n"
                             "BFBLOCK,5,TEMP,2\n(i9,e20.13)\n        2 2.0000000000000E+01\n        3 %TN%\nBF,END\n"
                             "LSWRITE,1\nBFE,1,TEMP,1,100\nBFE,2,TEMP,2,200\nBFE,2,TEMP,7,%T1%\n"
                             "BFEBLOCK,3,TEMP,1\n(3i9,e20.13)\n1 1 40.0\n2 3 50.0\nBFE,END\nBFUNIF,TEMP,7\n";
    int failures = 0;
    LogCapture log;
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 1000, 113)) {
        SCOPED_TRACE(m.what);
        Deck deck(m.text);
        // The table, time and phase are set as a full read would need them, so mutated lines can
        // also reach the table lookup and the BFUNIF path.
        AddNodeTable(*deck.reader);
        deck.reader->time = 2.0;
        deck.reader->phase = AnsysModelReader::kSolution;
        // Each mutated deck must either read through or end in one of the four errors caught here.
        // An exception of another type escapes and fails the test.
        try {
            RunDeck(deck);
        } catch (const KTools::FileIterator::NumValuesExc&) {
            ++failures;
        } catch (const AnsysFileStack::FormatError&) {
            ++failures;
        } catch (const FemModel::ElemIdRangeError&) {
            ++failures;
        } catch (const DeckNumbers::BadField&) {  // a handler's refusal, which the read names by line
            ++failures;
        }
        // Every temperature condition is complete: per-node ones name a table of node set 0.
        for (int s = 0; s < deck.model.loadSteps.Count(); ++s) {
            // This also runs after a caught error, on whatever the model held at that moment. A
            // handler that throws must therefore not leave a type 16 condition whose table has yet
            // to be added.
            for (const FemModel::BoundCond* bc : Temperatures(deck.model, s)) {
                EXPECT_EQ(bc->targetId, 0);
                if (bc->type == 16) {
                    const FemModel::IdSet* all = deck.model.nodeSets.Lookup(0);
                    ASSERT_NE(all, nullptr);
                    EXPECT_LT(bc->tableIndex, all->valueTables.Count());
                }
            }
        }
    }
    // If no mutation led to an error, the decks would not have exercised the refusals at all, so
    // at least one failure is required.
    EXPECT_GT(failures, 0);
}

}  // namespace
