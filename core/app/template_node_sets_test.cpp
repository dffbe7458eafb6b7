/*
 * Exercises KELCore::RebuildTemplateNodeSets, which turns stored template records and node
 * coordinates back into front_temp_nodes_N and front_nodes_N sets, with a layout table on the
 * template set and a mark on each front node. The helpers build models, records and coordinates,
 * then reduce the resulting sets, tables and marks to plain vectors, maps and ints that can be
 * compared whole. One test takes its input from a written database file, while the others build
 * records by hand that differ from the model's own sets, so the result shows which source was
 * used. The rebuild changes the model in place, so expected values come from an untouched copy or
 * from literals.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/fem/cracked_block.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KCore::KELCore;
using KTools::FemModel;
using KTools::List;
using KTools::String;

// Compared with the logged text character by character, so a rewording in the rebuild must be
// repeated here.
constexpr const char* kMismatch = "Template coordinate mismatch; check tolerance in TEMPLATENODECOORDS";

List<int> Ids(const std::vector<int>& ids)
{
    List<int> list;
    for (const int id : ids) list.Append(id);
    return list;
}

// Keeps the order the set reports, because some tests tell two sources apart only by a reversed
// list. An absent set gives {-1}, which keeps it distinct from a set that exists but is empty.
std::vector<int> SetIds(const FemModel& model, const std::string& name)
{
    const FemModel::IdSet* set = model.FindNodeSet(name.c_str());
    if (set == nullptr) return {-1};
    List<int> ids;
    set->GetNodeIds(ids, true);
    return std::vector<int>(ids.begin(), ids.end());
}

// The integer values of a set's table, and its int lists as "name[]" with the list.
std::map<std::string, std::vector<int>> Layout(const FemModel& model, const std::string& name)
{
    std::map<std::string, std::vector<int>> out;
    const FemModel::IdSet* set = model.FindNodeSet(name.c_str());
    if (set == nullptr || !set->values) return out;
    for (const char* key : {"num_layers", "num_rings", "num_circ", "linear", "closed", "symmetric", "stride", "tets",
                            "corner_stride", "mid_stride", "start_elem_id", "notch", "crack"}) {
        // A key that is not in the table is left out of the map instead of being entered as 0, so
        // comparing two layouts also compares which keys are present.
        int value = 0;
        if (set->values.FindInt(key, value)) out[key] = {value};
    }
    const int* data = nullptr;
    int count = 0;
    if (set->values.FindIntList("ring_starts", data, count)) out["ring_starts[]"] = std::vector<int>(data, data + count);
    // Guards the fixed key list above: a table entry with an unlisted name, or of a type neither
    // lookup reads, makes the counts differ. Without it, a leftover or newly added value would go
    // unnoticed by the comparisons.
    EXPECT_EQ(int(out.size()), set->values->Count()) << name << ": a value of another kind";
    return out;
}

// Gives -1 alike for a missing node, a node without a table and a table without the mark. Template
// ids start at 0 here, so 0 could not stand for "no mark".
int FrontMark(const FemModel& model, int nodeId)
{
    const FemModel::Node* node = model.FindNode(nodeId);
    int value = -1;
    if (node != nullptr && node->values) node->values.FindInt(FemModel::kFrontNodeValueName, value);
    return value;
}

// Nodes 1 to n on the x axis, one unit apart.
void AddLineNodes(FemModel& model, int n)
{
    for (int id = 1; id <= n; ++id) model.AddNode(id, KTools::Vec3D(double(id), 0.0, 0.0), 0);
}

// Builds a record with fixed layout numbers that differ from those of CrackedModel (8 around the
// circumference against 4), so a test can tell which of the two a rebuilt table came from.
TemplateNodes::FrontData Record(int id, const std::vector<int>& nodes, const std::vector<int>& front, int notch = 0,
                                int cornerStride = 0)
{
    TemplateNodes::FrontData record;
    record.frontId = id;
    record.layers = 3;
    record.rings = 2;
    record.circ = 8;
    record.stride = 5;
    // Varies with the id, so record 1 carries 101 and record 2 carries 102.
    record.startElemId = 100 + id;
    record.nodes = Ids(nodes);
    record.frontNodes = Ids(front);
    record.notch = notch;
    record.cornerStride = cornerStride;
    // The two strides come as a pair: a corner stride of 7 brings a mid stride of 3, and 0 leaves
    // both at 0, the case in which neither is expected in the rebuilt table.
    record.midStride = cornerStride > 0 ? 3 : 0;
    if (notch != 0) record.ringStarts = Ids({1, 4});
    return record;
}

// The coordinates of the nodes as the model has them, with `moved` shifted by `shift` along y.
TemplateNodeCoords Coords(const FemModel& model, const std::vector<int>& nodes, int moved = 0, double shift = 0.0)
{
    // Each listed node must exist in the model, as its position is read without a null check. With
    // the default shift of 0 the coordinates equal the model's exactly.
    TemplateNodeCoords coords;
    coords.tolerance = 0.1;
    TemplateNodeCoords::FrontData front;
    // Stays 1 whichever record the coordinates are used with. Tests pair it with records 0, 2 and
    // 3 and still expect a mismatch to be noticed, so they rely on the comparison going by node
    // and not by this id.
    front.frontId = 1;
    for (const int id : nodes) {
        KTools::Vec3D p = model.FindNode(id)->position;
        if (id == moved) p = p + KTools::Vec3D(0.0, shift, 0.0);
        front.coords.Insert(id, p);
    }
    coords.fronts.Append(front);
    return coords;
}

// A cracked block whose template set carries the layout the system gives a crack template, or
// with `notch` that of a notch template.
FemModel CrackedModel(bool notch = false)
{
    FemModel model;
    KelTest::BuildCrackedBlock(model);
    // The block has to supply front_temp_nodes_0 and front_nodes_0 already; only the table and the
    // marks are added here.
    FemModel::IdSet* temp = model.FindNodeSet("front_temp_nodes_0");
    FemModel::ValueDict& values = temp->values.Ensure();
    // The keys are compared as pointers, so the iteration order is arbitrary. That does no harm,
    // since each key is written once and independently of the others.
    const std::map<const char*, int> layout = {{"num_layers", 3}, {"num_rings", 1},     {"num_circ", 4},
                                               {"linear", 0},     {"closed", 0},        {"symmetric", 0},
                                               {"stride", 2},     {"tets", 0},          {"start_elem_id", 9},
                                               {"crack", 1},      {"corner_stride", 5}, {"mid_stride", 3}};
    for (const auto& [name, value] : layout) FemModel::SetIntValue(values, name, value);
    // The mark names the template the node is a front node of.
    for (const int id : SetIds(model, "front_nodes_0"))
        FemModel::SetIntValue(model.FindNode(id)->values.Ensure(), FemModel::kFrontNodeValueName, 0);
    // A table names one kind, so "crack" goes before "notch" is set. The strides written above
    // stay in the notch table too.
    if (notch) {
        FemModel::RemoveValue(values, "crack");
        FemModel::SetIntValue(values, "notch", 1);
        FemModel::SetIntListValue(values, "ring_starts", Ids({1, 9, 17}));
    }
    return model;
}

std::string Section(const std::string& text, const std::string& keyword)
{
    // Matches the keyword only as a whole line, and needs a line break before it, so a keyword on
    // the very first line of the text would not be found.
    const std::size_t at = text.find("\n" + keyword + "\n");
    EXPECT_NE(at, std::string::npos) << keyword;
    // Skipping the line break makes the result start with the keyword itself. It runs to the end
    // of the text, so the reader has to stop at the end of its own section.
    return at == std::string::npos ? std::string() : text.substr(at + 1);
}

TEST(TemplateNodeSets, ASavedModelGetsEqualSetsBackFromItsDatabaseFile)
{
  for (const bool notch : {false, true}) {
    SCOPED_TRACE(notch ? "notch template" : "crack template");
    const std::string folder = KelTest::TempDir(notch ? "template_sets_fdb_notch" : "template_sets_fdb");
    const FemModel original = CrackedModel(notch);
    KELCore core;
    // The core gets a copy, which leaves `original` as the reference for the comparisons below.
    KelTest::ModelsOf(core).model = std::make_unique<FemModel>(original);
    {
        std::ifstream in(KelTest::TestData("flaws/v5_not_refined.crk"));
        KelTest::FlawsOf(core).flawGeometry.reset(FlawGeometry::ReadFlawSurf(in));
    }
    const std::string path = folder + "/cracked.fdb";
    core.WriteFdbFile(path.c_str(), AnalysisMeta());
    const std::string text = KelTest::ReadFile(path);

    TemplateNodes records;
    {
        std::istringstream in(Section(text, "TEMPLATENODES"));
        KTools::FileIterator it(in, 0);
        records.Read(it);
    }
    TemplateNodeCoords coords;
    {
        std::istringstream in(Section(text, "TEMPLATENODECOORDS"));
        coords.Read(in);
    }
    // Stops here if the section was not read as one record, since the comparisons after it would
    // then say nothing about the rebuild.
    ASSERT_EQ(records.fronts.Count(), 1);

    // The deck as the analysis code gives it back: plain nodes, no template sets, no marks.
    FemModel model = original;
    model.RemoveNodeSetByName("front_temp_nodes_0");
    model.RemoveNodeSetByName("front_nodes_0");
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        if (it.Value().values) FemModel::RemoveValue(*it.Value().values, FemModel::kFrontNodeValueName);

    KelTest::LogCapture log;
    EXPECT_TRUE(core.RebuildTemplateNodeSets(records, coords, model));
    // A coordinate mismatch would still return true but log a warning, so this count shows that
    // the coordinates survived the file within tolerance.
    EXPECT_EQ(log.WarningCount(), 0);
    EXPECT_EQ(SetIds(model, "front_temp_nodes_0"), SetIds(original, "front_temp_nodes_0"));
    EXPECT_EQ(SetIds(model, "front_nodes_0"), SetIds(original, "front_nodes_0"));
    EXPECT_EQ(Layout(model, "front_temp_nodes_0"), Layout(original, "front_temp_nodes_0"));
    for (auto it = original.nodes.Begin(); it.Valid(); it.Next())
        EXPECT_EQ(FrontMark(model, it.Key()), FrontMark(original, it.Key())) << "node " << it.Key();

    // Read back a second time, the model now carrying its sets: the same again.
    EXPECT_TRUE(core.RebuildTemplateNodeSets(records, coords, model));
    EXPECT_EQ(SetIds(model, "front_temp_nodes_0"), SetIds(original, "front_temp_nodes_0"));
    EXPECT_EQ(SetIds(model, "front_nodes_0"), SetIds(original, "front_nodes_0"));
    EXPECT_EQ(Layout(model, "front_temp_nodes_0"), Layout(original, "front_temp_nodes_0"));
  }
}

TEST(TemplateNodeSets, AMovedTemplateNodeKeepsTheModelsOwnSets)
{
    const FemModel original = CrackedModel();
    const std::vector<int> ownNodes = SetIds(original, "front_temp_nodes_0");
    const std::vector<int> ownFront = SetIds(original, "front_nodes_0");
    // Ensures that index 2 used below exists and that the reversed list differs from the original
    // one.
    ASSERT_GE(ownNodes.size(), 4u);
    // Records that disagree with the model's sets: the template nodes in another order, one
    // front node fewer. The model's own front set has an attribute table, as the system writes it.
    TemplateNodes records;
    // With own ids 1, 2, 3, 4 the record would hold 4, 3, 2, 1, so the order alone reveals the
    // source.
    records.fronts.Append(Record(0, std::vector<int>(ownNodes.rbegin(), ownNodes.rend()),
                                 std::vector<int>(ownFront.begin(), ownFront.end() - 1)));
    FemModel model = original;
    FemModel::SetIntValue(model.FindNodeSet("front_nodes_0")->values.Ensure(), "front", 0);
    const double tolerance = 0.1;
    const int moved = ownNodes[2];

    struct Case {
        const char* what;
        double shift;
        // True where the model's own ids are expected to win over the record's.
        bool own;
    };
    // With a tolerance of 0.1 the node moves by 0.09 in the first case and 0.15 in the second, one
    // on each side of the limit.
    for (const Case c : {Case{"moved within the tolerance", 0.9 * tolerance, false},
                         Case{"moved beyond the tolerance", 1.5 * tolerance, true}}) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy, because the rebuild replaces the sets it would
        // otherwise fall back on.
        FemModel work = model;
        TemplateNodeCoords coords = Coords(work, ownNodes, moved, c.shift);
        coords.tolerance = tolerance;
        KelTest::LogCapture log;
        KELCore core;
        EXPECT_TRUE(core.RebuildTemplateNodeSets(records, coords, work));
        EXPECT_EQ(log.Warnings(kMismatch), c.own ? 1 : 0);
        const std::vector<int> expectNodes = c.own ? ownNodes : std::vector<int>(ownNodes.rbegin(), ownNodes.rend());
        const std::vector<int> expectFront =
            c.own ? ownFront : std::vector<int>(ownFront.begin(), ownFront.end() - 1);
        EXPECT_EQ(SetIds(work, "front_temp_nodes_0"), expectNodes);
        EXPECT_EQ(SetIds(work, "front_nodes_0"), expectFront);
        // Holds in both cases: after a mismatch only the ids come from the model, whose own table
        // said 4, while the layout is still the record's.
        EXPECT_EQ(Layout(work, "front_temp_nodes_0").at("num_circ"), std::vector<int>{8});   // the record's layout
    }

    // A record whose id has no sets of its own in the model: false, with its warning.
    records.fronts.Append(Record(7, ownNodes, ownFront));
    FemModel work = model;
    KelTest::LogCapture log;
    KELCore core;
    EXPECT_FALSE(core.RebuildTemplateNodeSets(records, Coords(work, ownNodes, moved, 1.0), work));
    const std::vector<std::string> warnings = log.WarningMessages();
    // Two records but a single mismatch warning; the second message belongs to record 7, which has
    // no sets to fall back on.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], kMismatch);
    EXPECT_EQ(warnings[1], "Template 7 has no matching FE data");
    EXPECT_EQ(SetIds(work, "front_temp_nodes_0"), ownNodes);   // the record before it is rebuilt
    // The failing record must not leave a set behind, even though the one before it was completed.
    EXPECT_FALSE(work.HasNodeSet("front_temp_nodes_7"));
}

TEST(TemplateNodeSets, ModelsWithAndWithoutTemplateSets)
{
    struct Case {
        const char* what;
        // Whether a front set has a table matters: with a table it can replace the record's front
        // nodes after a mismatch, without one it cannot.
        std::vector<std::string> ownSets;   // sets on nodes 1 to 4 before the call; "+" ends: with a table
        std::vector<TemplateNodes::FrontData> records;
        bool moved;                          // the stored coordinates of node 6 are off by 1.0
        // Passes coordinates without any front, so there is nothing to compare and the records are
        // used even when `moved` is set.
        bool emptyCoords;
        bool result;
        std::map<std::string, std::vector<int>> sets;   // {-1}: the set is absent
        std::map<int, int> frontMarks;                  // node -> "Front_node" (-1: none)
        int warnings;
    };
    // The last two cases treat missing node 99 differently. In a model with template sets it is
    // skipped when marking but stays in front_nodes_1, and the call succeeds. In one without, the
    // call fails at 99 in {3, 99, 4}: node 3 is already marked, node 4 is not, and front_nodes_2
    // is not created although front_temp_nodes_2 is. That failure logs no warning.
    const std::vector<Case> cases = {
        {"no records, no template sets: nothing changes", {"other"}, {}, false, false, true,
         {{"other", {1, 2, 3, 4}}}, {{1, -1}}, 0},
        {"no records, template sets: nothing changes", {"front_temp_nodes_1"}, {}, true, false, true,
         {{"front_temp_nodes_1", {1, 2, 3, 4}}}, {{1, -1}}, 0},
        {"void template prefix counts; no coordinates: from the records", {"void_temp_nodes_1"},
         {Record(1, {5, 6, 7}, {6})}, true, true, true,
         {{"front_temp_nodes_1", {5, 6, 7}}, {"front_nodes_1", {6}}, {"void_temp_nodes_1", {1, 2, 3, 4}}},
         {{6, 1}, {5, -1}}, 0},
        {"upper-case prefix counts; its ids serve after a mismatch", {"FRONT_TEMP_NODES_2", "front_nodes_2+"},
         {Record(2, {5, 6, 7}, {6})}, true, false, true,
         {{"front_temp_nodes_2", {1, 2, 3, 4}}, {"front_nodes_2", {1, 2, 3, 4}}, {"FRONT_TEMP_NODES_2", {1, 2, 3, 4}}},
         {{1, 2}, {4, 2}, {6, -1}}, 1},
        {"a front set without a table is not the model's front", {"front_temp_nodes_3", "front_nodes_3"},
         {Record(3, {5, 6, 7}, {6})}, true, false, false,
         {{"front_nodes_3", {1, 2, 3, 4}}}, {{1, -1}}, 2},
        {"matching coordinates: from the records, missing front nodes skipped", {"front_temp_nodes_1"},
         {Record(1, {1, 2, 3}, {2, 99})}, false, false, true,
         {{"front_temp_nodes_1", {1, 2, 3}}, {"front_nodes_1", {2, 99}}}, {{2, 1}, {1, -1}}, 0},
        {"no template sets: a record's front node missing from the model", {},
         {Record(1, {1, 2}, {2}), Record(2, {3, 4}, {3, 99, 4})}, false, false, false,
         {{"front_temp_nodes_1", {1, 2}}, {"front_nodes_1", {2}}, {"front_temp_nodes_2", {3, 4}},
          {"front_nodes_2", {-1}}},
         {{2, 1}, {3, 2}, {4, -1}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel model;
        // Eight nodes leave 5 to 7 outside the own sets on 1 to 4, so ids from a record and from
        // the model cannot be confused, and 99 is missing.
        AddLineNodes(model, 8);
        // Taken by value because the "+" is cut off below, while the case table is const.
        for (std::string name : c.ownSets) {
            const bool table = name.back() == '+';
            if (table) name.pop_back();
            FemModel::IdSet* set = model.GetOrAddNodeSet(name.c_str());
            set->AddIds(Ids({1, 2, 3, 4}), true);
            if (table) FemModel::SetIntValue(set->values.Ensure(), "front", 0);
        }
        TemplateNodes records;
        for (const auto& record : c.records) records.fronts.Append(record);
        const TemplateNodeCoords coords =
            c.emptyCoords ? TemplateNodeCoords() : Coords(model, {1, 2, 3, 4, 5, 6, 7}, 6, c.moved ? 1.0 : 0.0);
        KelTest::LogCapture log;
        KELCore core;
        EXPECT_EQ(core.RebuildTemplateNodeSets(records, coords, model), c.result);
        EXPECT_EQ(log.WarningCount(), c.warnings);
        for (const auto& [name, ids] : c.sets) EXPECT_EQ(SetIds(model, name), ids) << name;
        for (const auto& [node, mark] : c.frontMarks) EXPECT_EQ(FrontMark(model, node), mark) << "node " << node;
    }
}

TEST(TemplateNodeSets, LayoutValuesFollowTheTemplateKind)
{
    using Layouts = std::map<std::string, std::vector<int>>;
    // Follows from Record with id 1, hence the start element 101. The four zeros are fields that
    // Record leaves at their defaults.
    const Layouts common = {{"num_layers", {3}}, {"num_rings", {2}}, {"num_circ", {8}}, {"linear", {0}},
                            {"closed", {0}},     {"symmetric", {0}}, {"stride", {5}},   {"tets", {0}},
                            {"start_elem_id", {101}}};
    struct Case {
        const char* what;
        // Any nonzero code is expected to be written as 1, so code 2 gives the same table as code
        // 1.
        int notch;
        int cornerStride;
        Layouts extra;
    };
    const Case cases[] = {
        {"crack", 0, 0, {{"crack", {1}}}},
        {"notch", 1, 0, {{"notch", {1}}, {"ring_starts[]", {1, 4}}}},
        {"notch of another kind code", 2, 0, {{"notch", {1}}, {"ring_starts[]", {1, 4}}}},
        {"crack with strides", 0, 7, {{"crack", {1}}, {"corner_stride", {7}}, {"mid_stride", {3}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel model;
        AddLineNodes(model, 4);
        // An earlier table of the set is discarded.
        FemModel::IdSet* old = model.GetOrAddNodeSet("front_temp_nodes_1");
        FemModel::SetIntValue(old->values.Ensure(), "stale", 9);
        // Copied out before the call, since the set is re-created and `old` must not be used
        // afterwards.
        const int oldId = old->id;
        TemplateNodes records;
        records.fronts.Append(Record(1, {1, 2, 3}, {2}, c.notch, c.cornerStride));
        KELCore core;
        ASSERT_TRUE(core.RebuildTemplateNodeSets(records, TemplateNodeCoords(), model));
        Layouts expected = common;
        // Inserting does not overwrite existing keys, so `extra` can only add to the common
        // values, not change them.
        expected.insert(c.extra.begin(), c.extra.end());
        // A surviving "stale" entry would be caught by the count check inside Layout, as that key
        // is not among those it looks up.
        EXPECT_EQ(Layout(model, "front_temp_nodes_1"), expected);
        EXPECT_NE(model.FindNodeSet("front_temp_nodes_1")->id, oldId);   // re-created
    }
}

// Runs the same record on both kinds of model. The front set's ids are replaced either way; what
// differs is whether the existing set is refilled or a new one takes its name.
TEST(TemplateNodeSets, TheFrontSetKeepsItsIdOnlyWhenTheModelHasNoTemplateSets)
{
    for (const bool carries : {false, true}) {
        SCOPED_TRACE(carries ? "the model carries template sets" : "the model carries none");
        FemModel model;
        AddLineNodes(model, 4);
        if (carries) model.GetOrAddNodeSet("front_temp_nodes_1")->AddIds(Ids({1, 2, 3}), true);
        FemModel::SetStringValue(model.FindNode(2)->values.Ensure(), "Retain", "yes");
        FemModel::IdSet* front = model.GetOrAddNodeSet("front_nodes_1");
        // Neither the order nor the members match the record's {2, 3}, so an untouched or merely
        // extended set would fail the comparison.
        front->AddIds(Ids({4, 3}), true);
        const int frontId = front->id;
        TemplateNodes records;
        records.fronts.Append(Record(1, {1, 2, 3}, {2, 3}));
        KELCore core;
        ASSERT_TRUE(core.RebuildTemplateNodeSets(records, TemplateNodeCoords(), model));
        EXPECT_EQ(SetIds(model, "front_nodes_1"), (std::vector<int>{2, 3}));
        // One check for both passes: the id must be unchanged when `carries` is false and must
        // differ when it is true.
        EXPECT_EQ(model.FindNodeSet("front_nodes_1")->id == frontId, !carries);
        // Values other than the mark stay in a node's table.
        EXPECT_EQ(FrontMark(model, 2), 1);
        EXPECT_TRUE(model.FindNode(2)->values.Contains("Retain"));
    }
}

}  // namespace
