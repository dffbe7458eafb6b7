#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iomanip>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/base/except.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/translators/ansys_mesh_test_support.hpp"
#include "testsupport/mutate.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"

namespace {

using AnsysMeshTest::LogCapture;
using KTools::FemModel;
using KTools::List;
using KTools::String;

// A model with nodes 1 to 20 and load steps 0 to 2.
struct LoadModel {
    LoadModel()
    {
        for (int id = 1; id <= 20; ++id) model.AddNode(id, KTools::Vec3D(id, 0.0, 0.0), 0);
        while (model.loadSteps.Count() < 3) model.AddLoadStep();
    }
    // A condition on a new node set of the given nodes, listed in load step `step`; `ordered`
    // makes the set an explicit list in the order given. A uniform temperature without nodes is
    // one of the whole model, on set 0 as the reader keeps BF on ALL.
    FemModel::BoundCond& Add(int step, int type, unsigned components, std::initializer_list<int> nodes,
                             bool ordered = false)
    {
        if (type == FemModel::BoundCond::kTemp && nodes.size() == 0 && model.FindNodeSetById(0) == nullptr)
            model.AddNodeSet(0, FemModel::kAllNodesSetName);
        FemModel::IdSet* set = type == FemModel::BoundCond::kTemp && nodes.size() == 0
                                   ? model.FindNodeSetById(0)
                                   : model.GetOrAddNodeSet(String::Format("set_%d", ++sets));
        if (ordered) {
            List<int> ids;
            for (int n : nodes) ids.Append(n);
            set->AddIds(ids, true);
        } else {
            for (int n : nodes) set->AddId(n);
        }
        FemModel::BoundCond* bc = model.AddBoundCond(type, FemModel::BoundCond::kTargetNodeSet, set->id, components);
        model.GetLoadStep(step)->conditionIds.Append(bc->id);
        model.GetLoadStep(step)->conditionScales.Append(1.0);
        return *bc;
    }
    void SetValues(FemModel::BoundCond& bc, std::initializer_list<std::pair<int, double>> values)
    {
        FemModel::IdSet* set = model.FindNodeSetById(bc.targetId);
        KTools::Dict<int, double> table;
        for (const auto& [node, value] : values) table.Insert(node, value);
        set->valueTables.Append(table);
        bc.hasTable = 1;
        bc.tableIndex = set->valueTables.Count() - 1;
    }
    // The loads of load step `step` as written, the stream in the state the node block leaves.
    std::string Write(int step, bool displacementFirst = false, int mode = kAnsysWriteModel)
    {
        std::ostringstream out;
        out << std::scientific << std::setprecision(12);
        AnsysOutOptions options;
        AnsysModelWriter writer(out, &model, &options, mode);
        writer.currentStep = step;
        if (displacementFirst) out << std::setprecision(9);
        writer.WriteLoads();
        return out.str();
    }
    FemModel model;
    int sets = 0;
};

std::string DLine(int node, const char* label, const char* value, bool constant)
{
    char line[100];
    std::snprintf(line, sizeof line, "D, %8d, %s, %16s%s\n", node, label, value, constant ? ", 0.0" : "");
    return line;
}

TEST(AnsysLoadsOut, ConstantDisplacementInAscendingNodeOrder)
{
    LoadModel m;
    FemModel::BoundCond& bc = m.Add(1, 2, 1, {7, 3}, true);
    bc.value[0] = 0.0;
    EXPECT_EQ(m.Write(1), DLine(3, "UX", "0.000000000e+00", true) + DLine(7, "UX", "0.000000000e+00", true));
}

// The supports of the model data (an ABAQUS *BOUNDARY before the first step, load step 0) hold
// in every step: the deck holds them where its first load step begins, before that step's own
// loads, and nowhere else. Forces of the model data are no supports and stay out.
TEST(AnsysLoadsOut, ModelDataSupportsStandAtTheFirstLoadStep)
{
    LoadModel m;
    m.Add(0, 2, 4, {4, 2}).value[0] = 0.0;
    m.Add(0, 5, 1, {9}).value[0] = 7.0;
    m.Add(1, 5, 1, {5}).value[0] = 3.0;
    m.Add(2, 2, 1, {6}).value[0] = 0.5;
    std::ostringstream out;
    AnsysOutOptions options;
    ASSERT_TRUE(WriteAnsysModel(out, m.model, options, kAnsysWriteModel, "loads"));
    const std::string deck = out.str();
    const std::size_t first = deck.find("_LSNUM= 1\n"), second = deck.find("_LSNUM= 2\n");
    ASSERT_NE(first, std::string::npos) << deck;
    ASSERT_NE(second, std::string::npos) << deck;
    const std::string supports = DLine(2, "UZ", "0.000000000e+00", true) + DLine(4, "UZ", "0.000000000e+00", true);
    const std::size_t at = deck.find(supports);
    EXPECT_GT(at, first) << deck;
    EXPECT_LT(at, deck.find("F, 5, FX")) << deck;
    EXPECT_EQ(deck.find(supports, at + 1), std::string::npos) << deck;
    EXPECT_EQ(deck.find("F, 9,"), std::string::npos) << deck;
    // The later step's own support comes in its own step.
    EXPECT_GT(deck.find(DLine(6, "UX", "5.000000000e-01", true)), second) << deck;
}

TEST(AnsysLoadsOut, DisplacementTableAndLastLabel)
{
    LoadModel m;
    m.Add(1, 3, 4, {5}).tableName = "%DT%";
    m.Add(1, 2, 1 | 2 | 64, {6}).value[0] = 1.5;  // several bits: the last one's label
    FemModel::BoundCond& perNode = m.Add(1, 1, 2, {8, 9});
    m.SetValues(perNode, {{9, -0.5}, {8, 0.25}});
    // The step's displacements by label in the order UX ... ROTZ, numbers before table references,
    // as a reader groups one run of D lines: the deck reads back into these conditions.
    EXPECT_EQ(m.Write(1), DLine(8, "UY", "2.500000000e-01", false) + DLine(9, "UY", "-5.000000000e-01", false) +
                              "D,        5, UZ, %DT%\n" + DLine(6, "ROTZ", "1.500000000e+00", true));
}

TEST(AnsysLoadsOut, ForceFormatFollowsTheStream)
{
    LoadModel m;
    m.Add(1, 5, 1, {12}).value[0] = 1500.5;
    EXPECT_EQ(m.Write(1), "F, 12, FX, 1.500500000000e+03\n");
    EXPECT_EQ(m.Write(1, true), "F, 12, FX, 1.500500000e+03\n");
}

TEST(AnsysLoadsOut, NegligiblePerNodeForcesOnlyLeftOutOfTheFirstStep)
{
    LoadModel m;
    FemModel::BoundCond& force = m.Add(1, 4, 1, {3, 4});
    m.SetValues(force, {{3, 0.0}});
    FemModel::IdSet* set = m.model.FindNodeSetById(force.targetId);
    set->valueTables[0].Insert(4, 2.0);
    m.model.GetLoadStep(2)->conditionIds.Append(force.id);
    m.model.GetLoadStep(2)->conditionScales.Append(1.0);
    EXPECT_EQ(m.Write(1), "F, 4, FX, 2.000000000000e+00\n");
    const std::string second = m.Write(2);
    EXPECT_NE(second.find("F, 3, FX, 0.000000000000e+00\n"), std::string::npos);
    EXPECT_NE(second.find("F, 4, FX, 2.000000000000e+00\n"), std::string::npos);

    LoadModel moments;
    FemModel::BoundCond& moment = moments.Add(1, 7, 2 | 4, {3});
    moments.SetValues(moment, {{3, 0.0}});
    EXPECT_EQ(moments.Write(1), "F, 3, MY, 0.000000000000e+00\nF, 3, MZ, 0.000000000000e+00\n");
}

TEST(AnsysLoadsOut, UniformTemperatureAndAnalysisBrackets)
{
    LoadModel m;
    while (m.model.loadSteps.Count() < 4) m.model.AddLoadStep();
    m.model.GetLoadStep(3)->values.Ensure();
    FemModel::BoundCond& t3 = m.Add(3, 17, 0, {});
    t3.value[0] = 70.0;
    FemModel::BoundCond& t1 = m.Add(1, 17, 0, {});
    t1.value[0] = 70.0;
    std::ostringstream out;
    AnsysOutOptions options;
    AnsysModelWriter writer(out, &m.model, &options, kAnsysWriteModel);
    writer.currentStep = 3;
    writer.WriteLoads();
    writer.currentStep = 1;
    writer.WriteLoads();
    EXPECT_EQ(out.str(), "bfdele,all,all\nbfedele,all,all\nBF,all,TEMP,70\nBF,all,TEMP,70\n");
    EXPECT_EQ(m.Write(2, false, kAnsysWriteAnalysis), "/NOPR\n/GOPR\n");
}

// A later load step's BFUNIF is the default of the nodes no BF names: written without deleting
// the BF values of the steps before, which stand under it in the deck read. A temperature the
// step states as standing from an earlier step is not written again; the step's own are.
TEST(AnsysLoadsOut, LaterUniformTemperatureLeavesTheStandingTemperatures)
{
    LoadModel m;
    m.model.GetLoadStep(2)->values.Ensure();
    FemModel::BoundCond& uniform = m.Add(2, 17, 0, {});
    uniform.value[0] = 50.0;
    FemModel::SetFloatValue(uniform.values.Ensure(), "bf_unif_temp", 50.0);
    FemModel::BoundCond& standing = m.Add(2, 16, 0, {3});
    m.SetValues(standing, {{3, 100.0}});
    FemModel::SetStringValue(standing.values.Ensure(), "standing_temp", "yes");
    FemModel::BoundCond& own = m.Add(2, 16, 0, {4});
    m.SetValues(own, {{4, 70.0}});
    EXPECT_EQ(m.Write(2), "BFUNIF, TEMP, 5.000000000000e+01\nBF, 4, TEMP, 7.000000000000e+01\n");
    // A standing value on every node, and a standing default, are not written either: nor do
    // they delete anything.
    LoadModel all;
    all.model.GetLoadStep(2)->values.Ensure();
    for (const bool isDefault : {false, true}) {
        FemModel::BoundCond& bc = all.Add(2, 17, 0, {});
        bc.value[0] = 30.0;
        if (isDefault) FemModel::SetFloatValue(bc.values.Ensure(), "bf_unif_temp", 30.0);
        FemModel::SetStringValue(bc.values.Ensure(), "standing_temp", "yes");
    }
    EXPECT_EQ(all.Write(2), "");
}

// Several conditions of one load step written in list order, checked line by line.
TEST(AnsysLoadsOut, ConditionsOfOneStepInListOrder)
{
    struct Case {
        const char* what;
        std::function<void(LoadModel&)> build;
        int step;
        std::string expected;
    };
    const std::vector<Case> cases = {
        // The displacement writer leaves precision 9 on the stream; the force after it takes it.
        {"displacement then force",
         [](LoadModel& m) {
             m.Add(1, 2, 2, {4}).value[0] = 0.5;
             m.Add(1, 5, 1, {12}).value[0] = 1500.5;
         },
         1, DLine(4, "UY", "5.000000000e-01", true) + "F, 12, FX, 1.500500000e+03\n"},
        // Forces by label in the order X, Y, Z and each label's nodes ascending, whatever the
        // set's own order, as a reader groups one run of F lines: the deck reads back into these.
        {"force by label, nodes ascending",
         [](LoadModel& m) { m.Add(1, 5, 4 | 1, {7, 3}, true).value[0] = 2.0; },
         1, "F, 3, FX, 2.000000000000e+00\nF, 7, FX, 2.000000000000e+00\n"
            "F, 3, FZ, 2.000000000000e+00\nF, 7, FZ, 2.000000000000e+00\n"},
        {"moment table",
         [](LoadModel& m) { m.Add(1, 9, 2, {6, 2}, true).tableName = "%MT%"; },
         1, "F, 2, MY, %MT%\nF, 6, MY, %MT%\n"},
        {"force table, bit 8 writes nothing",
         [](LoadModel& m) { m.Add(1, 6, 8 | 2, {5}).tableName = "%FT%"; },
         1, "F, 5, FY, %FT%\n"},
        // A negative value-table index counts from the end of the set's tables. One value is
        // written as a constant: so the deck reads back as one constant and is written again the same.
        {"per-node displacement, last value table",
         [](LoadModel& m) {
             FemModel::BoundCond& bc = m.Add(1, 1, 16, {2});
             m.SetValues(bc, {{2, 1.0}});
             m.SetValues(bc, {{2, 3.0}});
             bc.tableIndex = -1;
         },
         1, DLine(2, "ROTX", "3.000000000e+00", true)},
        {"per-node force, first of two tables",
         [](LoadModel& m) {
             FemModel::BoundCond& bc = m.Add(1, 4, 2, {2});
             m.SetValues(bc, {{2, 1.0}});
             m.SetValues(bc, {{2, 3.0}});
             bc.tableIndex = -2;
         },
         1, "F, 2, FY, 1.000000000000e+00\n"},
        {"uniform temperature _TINY",
         [](LoadModel& m) {
             m.model.GetLoadStep(2)->values.Ensure();
             m.Add(2, 17, 0, {}).value[0] = 2.2250738585072014e-308;
         },
         2, "BFUNIF, TEMP, _TINY\n"},
        {"uniform temperature, later step without named values",
         [](LoadModel& m) { m.Add(2, 17, 0, {}).value[0] = 70.0; },
         2, "BF,all,TEMP,7.000000000000e+01\n"},
        {"temperature of part of the nodes, on those nodes alone",
         [](LoadModel& m) { m.Add(1, 17, 0, {4, 3}).value[0] = 70.0; },
         1, "BF, 3, TEMP, 7.000000000000e+01\nBF, 4, TEMP, 7.000000000000e+01\n"},
        {"uniform temperature, later step whose deletes clear the body forces",
         [](LoadModel& m) {
             FemModel::SetStringValue(m.model.GetLoadStep(2)->values.Ensure(), "delete_bodyforce", "all,all,all");
             m.Add(2, 17, 0, {}).value[0] = 70.0;
         },
         2, "BF,all,TEMP,7.000000000000e+01\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadModel m;
        c.build(m);
        EXPECT_EQ(m.Write(c.step), c.expected);
    }
}

// Conditions with no load command of their own write nothing to the deck: the table of an
// inertia load travels with its kept command line, body forces are only announced on standard
// output.
TEST(AnsysLoadsOut, InertiaTablesAndBodyForcesWriteNoDeckLine)
{
    LogCapture log;
    LoadModel m;
    FemModel::BoundCond* inertia = m.model.AddBoundCond(27, FemModel::BoundCond::kTargetElemSet, 0);
    inertia->tableName = "%OMTAB%";
    m.model.GetLoadStep(1)->conditionIds.Append(inertia->id);
    m.model.GetLoadStep(1)->conditionScales.Append(1.0);
    EXPECT_EQ(m.Write(1, false, kAnsysWriteAnalysis), "/NOPR\n/GOPR\n");
    EXPECT_EQ(log.WarningCount(), 0);

    for (int type = 24; type <= 26; ++type) {
        SCOPED_TRACE(type);
        LoadModel body;
        body.Add(1, type, 1, {3});
        testing::internal::CaptureStdout();
        const std::string deck = body.Write(1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "body forces should be passed through\n");
        EXPECT_EQ(deck, "");
    }
    // A body force per unit volume has no command: the write stops naming it.
    LoadModel perVolume;
    perVolume.Add(1, FemModel::BoundCond::kBody, 1, {3});
    std::string said;
    try {
        perVolume.Write(1);
    } catch (const KTools::ExceptBase& e) {
        said = e.Message().CStr();
    }
    EXPECT_NE(said.find("ANSYS deck not written: load "), std::string::npos) << said;
    EXPECT_NE(said.find("(a body force per unit volume) has no ANSYS command"), std::string::npos) << said;
}

TEST(AnsysLoadsOut, DroppedLoadsAreCountedPerKind)
{
    LogCapture log;
    LoadModel m;
    FemModel::BoundCond& gone = m.Add(1, 2, 1, {1});
    gone.targetId = 999;  // a set the model does not have
    m.Add(1, 2, 0, {2});  // no component
    m.Add(1, 2, 1, {3, 500, 600});
    m.Add(1, 1, 1, {4});  // per node without values
    m.Add(1, 5, 1, {5}).targetId = 998;
    m.Add(1, 5, 0, {6}).value[0] = 4.0;  // a force without a component or a kept label
    const std::string text = m.Write(1);
    EXPECT_EQ(text, DLine(3, "UX", "0.000000000e+00", true));
    EXPECT_EQ(log.TakeWarningsContaining("2 loads on node sets the model does not have"), 1);
    m.Write(1);
    EXPECT_EQ(log.TakeWarningsContaining("2 displacement entries on nodes above the highest node"), 1);
    m.Write(1);
    EXPECT_EQ(log.TakeWarningsContaining("1 displacements without a component"), 1);
    m.Write(1);
    EXPECT_EQ(log.TakeWarningsContaining("1 per-node loads without their node values"), 1);
    m.Write(1);
    EXPECT_EQ(log.TakeWarningsContaining("1 forces without a component"), 1);
}

// ----- Read, write and read again -----

// One condition as the reader leaves it, independent of ids and set names.
std::string Describe(const FemModel& model, const FemModel::BoundCond& bc)
{
    const FemModel::IdSet* set = model.FindNodeSetById(bc.targetId);
    std::ostringstream text;
    text << "type " << bc.type << " comp " << bc.components;
    List<int> ids;
    if (set != nullptr) set->GetIds(ids, true);
    std::vector<int> nodes(ids.begin(), ids.end());
    std::sort(nodes.begin(), nodes.end());
    text << " nodes";
    for (int n : nodes) text << " " << n;
    if (bc.type == 1 || bc.type == 4 || bc.type == 7) {
        const KTools::Dict<int, double>& values = set->valueTables[bc.tableIndex];
        for (int n : nodes) text << " " << n << "=" << *values.Lookup(n);
    } else if (bc.tableName.IsEmpty()) {
        text << " value " << bc.value[0];
    } else {
        text << " table " << bc.tableName.CStr();
    }
    return text.str();
}

std::vector<std::vector<std::string>> LoadsByStep(const FemModel& model)
{
    std::vector<std::vector<std::string>> steps;
    for (int i = 0; i < model.loadSteps.Count(); ++i) {
        std::vector<std::string> conditions;
        const FemModel::LoadStep& step = model.loadSteps[i];
        for (int k = 0; k < step.conditionIds.Count(); ++k) conditions.push_back(Describe(model, *model.boundConds.Lookup(step.conditionIds[k])));
        std::sort(conditions.begin(), conditions.end());
        steps.push_back(conditions);
    }
    return steps;
}

TEST(AnsysLoadsRoundTrip, ThreeLoadStepsKeepTheirConditions)
{
    FemModel original;
    ReadAnsysModel(original, String(KelTest::TestData("ansys/loads_three_steps.cdb").c_str()), kAnsysReadOrdinary, 0, false);
    const auto first = LoadsByStep(original);
    ASSERT_GE(first.size(), 4u);
    // Checked against the deck by hand.
    EXPECT_EQ(first[1], (std::vector<std::string>{"type 1 comp 2 nodes 3 4 3=0.25 4=0.5", "type 2 comp 1 nodes 1 2 value 0",
                                                  "type 4 comp 1 nodes 6 7 6=100 7=200"}));
    EXPECT_EQ(first[2], (std::vector<std::string>{"type 2 comp 1 nodes 9 value 0", "type 2 comp 2 nodes 9 value 0",
                                                  "type 2 comp 4 nodes 9 value 0", "type 8 comp 4 nodes 8 value 12.5"}));
    EXPECT_EQ(first[3], (std::vector<std::string>{"type 2 comp 4 nodes 10 value -0.125", "type 4 comp 1 nodes 11 11=50",
                                                  "type 7 comp 4 nodes 11 11=-3"}));

    std::ostringstream deck;
    AnsysOutOptions options;
    ASSERT_TRUE(WriteAnsysModel(deck, original, options, kAnsysWriteModel, String()));
    const std::string path = KelTest::TempDir("ansys_loads_round_trip") + "/deck.cdb";
    KelTest::WriteFile(path, deck.str());
    FemModel again;
    ReadAnsysModel(again, String(path.c_str()), kAnsysReadOrdinary, 0, false);
    const auto second = LoadsByStep(again);
    ASSERT_GE(second.size(), 4u);
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(second[step], first[step]);
    }
}

// Supports on nodes the deck lacks are counted and said; forces there stop the read (see the
// loads reader's tests).
TEST(AnsysLoadsRoundTrip, SupportsOnMissingNodesAreCounted)
{
    LogCapture log;
    FemModel model;
    ReadAnsysModel(model, String(KelTest::TestData("ansys/loads_missing_nodes.cdb").c_str()), kAnsysReadOrdinary, 0, false);
    ASSERT_GE(model.loadSteps.Count(), 2);
    EXPECT_EQ(model.loadSteps[1].conditionIds.Count(), 2);
    EXPECT_EQ(log.TakeWarningsContaining("3 displacement entries on nodes the model does not have"), 1);
}

}  // namespace

namespace {

TEST(AnsysLoadsRoundTrip, MutatedDecksReadAndWriteWithoutFault)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("ansys/loads_three_steps.cdb"));
    int failures = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 1000, 116)) {
        SCOPED_TRACE(m.what);
        const std::string path = KelTest::TempDir("ansys_loads_mutated") + "/deck.cdb";
        KelTest::WriteFile(path, m.text);
        FemModel model;
        try {
            ReadAnsysModel(model, String(path.c_str()), kAnsysReadOrdinary, 0, false);
        } catch (const KTools::FileIterator::NumValuesExc&) {
            ++failures;
            continue;
        } catch (const AnsysFileStack::FormatError&) {
            ++failures;
            continue;
        } catch (const AnsysFileStack::FileOpenError&) {
            ++failures;
            continue;
        }
        std::ostringstream deck;
        AnsysOutOptions options;
        EXPECT_TRUE(WriteAnsysModel(deck, model, options, kAnsysWriteAnalysis, String()));
    }
    EXPECT_LT(failures, 1000);
}

}  // namespace

namespace {

// Every kind of load a deck brings in (displacements, forces, moments, node temperatures, a
// uniform temperature, surface pressures) comes back in the same load step after a write.
// Pressures read for a model that may be remeshed are conditions on sets: faces (sorted corner
// node ids) with a value or table, or nodes with a value each.
std::vector<std::vector<std::string>> PressuresByStep(const FemModel& model)
{
    std::vector<std::vector<std::string>> steps;
    for (int i = 0; i < model.loadSteps.Count(); ++i) {
        std::vector<std::string> conditions;
        const FemModel::LoadStep& step = model.loadSteps[i];
        for (int k = 0; k < step.conditionIds.Count(); ++k) {
            const FemModel::BoundCond& bc = *model.boundConds.Lookup(step.conditionIds[k]);
            if (bc.type < 10 || bc.type > 12) continue;
            std::ostringstream text;
            text << "type " << bc.type;
            List<int> ids;
            if (bc.type == 10) {
                const FemModel::IdSet& set = *model.FindNodeSetById(bc.targetId);
                set.GetIds(ids, true);
                std::vector<int> nodes(ids.begin(), ids.end());
                std::sort(nodes.begin(), nodes.end());
                for (int n : nodes) text << " " << n << "=" << *set.valueTables[bc.tableIndex].Lookup(n);
            } else {
                text << " value " << bc.value[0] << " table " << bc.tableName.CStr();
                model.FindSurfSet(bc.targetId)->GetIds(ids, true);
                std::vector<std::vector<int>> faces;
                for (int key : ids) {
                    const FemModel::Elem& elem = *model.FindElem(key / 10);
                    const int* row = FemModel::GetFaceNodesOfType(elem.type, key % 10);
                    std::vector<int> corners;
                    for (int c = 0; c < FemModel::NumFaceCornersOfType(elem.type, key % 10); ++c)
                        corners.push_back(elem.nodes[row[c]]);
                    std::sort(corners.begin(), corners.end());
                    faces.push_back(corners);
                }
                std::sort(faces.begin(), faces.end());
                for (const auto& face : faces) {
                    text << " (";
                    for (int n : face) text << " " << n;
                    text << " )";
                }
            }
            conditions.push_back(text.str());
        }
        std::sort(conditions.begin(), conditions.end());
        steps.push_back(conditions);
    }
    return steps;
}

std::vector<std::vector<std::string>> TemperaturesByStep(const FemModel& model)
{
    std::vector<std::vector<std::string>> steps;
    for (int i = 0; i < model.loadSteps.Count(); ++i) {
        std::vector<std::string> conditions;
        const FemModel::LoadStep& step = model.loadSteps[i];
        for (int k = 0; k < step.conditionIds.Count(); ++k) {
            const FemModel::BoundCond& bc = *model.boundConds.Lookup(step.conditionIds[k]);
            if (bc.type < 16 || bc.type > 18) continue;
            std::ostringstream text;
            text << "type " << bc.type;
            const FemModel::IdSet* set = model.FindNodeSetById(bc.targetId);
            List<int> ids;
            if (set != nullptr) set->GetIds(ids, true);
            std::vector<int> nodes(ids.begin(), ids.end());
            std::sort(nodes.begin(), nodes.end());
            if (bc.type == 16 && set != nullptr && bc.tableIndex >= 0 && bc.tableIndex < set->valueTables.Count()) {
                for (int n : nodes)
                    if (const double* v = set->valueTables[bc.tableIndex].Lookup(n)) text << " " << n << "=" << *v;
            } else {
                text << " nodes " << nodes.size() << " value " << bc.value[0];
            }
            conditions.push_back(text.str());
        }
        std::sort(conditions.begin(), conditions.end());
        steps.push_back(conditions);
    }
    return steps;
}

TEST(AnsysLoadsRoundTrip, AllLoadKindsKeepTheirStepsAndValues)
{
    FemModel original;
    ReadAnsysModel(original, String(KelTest::TestData("ansys/loads_all_kinds.cdb").c_str()), kAnsysReadOrdinary, 0, false);
    const auto loads = LoadsByStep(original);
    const auto temperatures = TemperaturesByStep(original);
    const auto pressures = PressuresByStep(original);
    ASSERT_GE(loads.size(), 4u);
    // The deck's pressures, by hand: two faces in the third load step, stored with the sign turned
    // (the system's pressure acts against ANSYS's). Each face has one value of its own, so each
    // is a set of its own with its value: face 1 of element 1 (nodes J I L K = 2 1 6 7) and
    // face 6 of element 2 (nodes M N O P = 22 23 28 27).
    ASSERT_GE(pressures.size(), 4u);
    EXPECT_EQ(pressures[3], (std::vector<std::string>{"type 11 value -10 table  ( 1 2 6 7 )",
                                                      "type 11 value 30.5 table  ( 22 23 27 28 )"}));
    EXPECT_EQ(original.nativePressures.Count(), 0);
    // Node temperatures in the first step, a uniform temperature in the second.
    EXPECT_FALSE(temperatures[1].empty());
    EXPECT_FALSE(temperatures[2].empty());

    std::ostringstream deck;
    AnsysOutOptions options;
    ASSERT_TRUE(WriteAnsysModel(deck, original, options, kAnsysWriteModel, String()));
    // The written pressures carry ANSYS's sign again: the deck's 10 and -30.5 on every corner, each
    // a blank and a 15-wide field.
    EXPECT_NE(deck.str().find("SFE, 1, 1, PRES,1,R5.0\n   1.0000000e+01   1.0000000e+01   1.0000000e+01   1.0000000e+01\n"),
              std::string::npos);
    EXPECT_NE(deck.str().find("SFE, 2, 6, PRES,1,R5.0\n  -3.0500000e+01  -3.0500000e+01  -3.0500000e+01  -3.0500000e+01\n"),
              std::string::npos);
    const std::string path = KelTest::TempDir("ansys_all_loads_round_trip") + "/deck.cdb";
    KelTest::WriteFile(path, deck.str());
    FemModel again;
    ReadAnsysModel(again, String(path.c_str()), kAnsysReadOrdinary, 0, false);
    const auto loadsAgain = LoadsByStep(again);
    const auto temperaturesAgain = TemperaturesByStep(again);
    const auto pressuresAgain = PressuresByStep(again);
    ASSERT_GE(loadsAgain.size(), 4u);
    for (size_t step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(loadsAgain[step], loads[step]);
        EXPECT_EQ(temperaturesAgain[step], temperatures[step]);
        EXPECT_EQ(pressuresAgain[step], pressures[step]);
    }
}

}  // namespace
