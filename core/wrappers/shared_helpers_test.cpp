// The shared recording of the run options and the results post-processing helpers, checked by
// hand against the rules: which arguments a run records, how crack-pair contact pressures agree,
// and how results of a joined model come back to the local model's ids.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "core/app/state/recorder.hpp"
#include "core/app/code_wrapper.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/fem/named_values.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/fem/structured_block.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"

namespace {

using KCore::CodeWrapper;
using KTools::FemModel;
using KTools::FemResults;
using KTools::List;
using KTools::ResultsId;
using KTools::String;

// Turns the recorded arguments into "key=value" words in the order they were recorded, so
// comparing with an expected list checks the order as well as the values.
std::vector<std::string> Args(const KCore::Recorder& r)
{
    std::vector<std::string> out;
    for (int i = 0; i < r.keys.Count(); ++i) out.push_back(std::string(r.keys[i].CStr()) + "=" + r.values[i].CStr());
    return out;
}

TEST(RecordSharedOptions, RecordsWhatTheOptionsCallFor)
{
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas of the table cannot capture anything; they work
        // on the options they are given alone.
        void (*set)(AnalysisOptions&);
        std::vector<std::string> callerFlags;
        std::vector<std::string> expected;
    };
    // Each row changes a default-made record and lists everything that must be recorded. The first
    // two rows show the base: the command is always there, even empty, and a default record counts
    // as having a global model, which adds merge_tol, connection_type and global_model.
    const std::vector<Case> cases{
        {"run without a global model", [](AnalysisOptions& o) { o.has_global_model = false; }, {}, {"command=''"}},
        {"fresh record", [](AnalysisOptions&) {}, {},
         {"merge_tol=0.0001", "connection_type=MERGE", "command=''", "global_model=''"}},
        {"global model, master flag, script",
         [](AnalysisOptions& o) {
             // Setting a script also brings in python_exe, which the fresh record above does not
             // show although it has the same default.
             o.global_model = "g.cdb";
             o.global_is_master = false;
             o.connection_type = 2;
             o.python_script = "pre.py";
             o.command = "\"ansys\" -b";
             // A label list is recorded only as far as its used flags say so: M1 is marked unused
             // and its list does not appear, G1 is marked used and comes out as
             // global_surf_labels=[G1].
             o.merge_surf_labels.Append("M1");
             o.merge_surf_used.Append(false);
             o.global_surf_labels.Append("G1");
             o.global_surf_used.Append(true);
         },
         {},
         {"merge_tol=0.0001", "global_is_master=false", "connection_type=CONTACT", "python_exe='python3'",
          "python_script='pre.py'", "command='\"ansys\" -b'", "global_model='g.cdb'", "global_surf_labels=[G1]"}},
        {"tet front, unconstrained, caller flags first",
         [](AnalysisOptions& o) {
             // The caller's own flag leads the list and the shared ones follow in a fixed order.
             // quarter_point = false appears as MID_SIDE, while constrained = false leaves no
             // trace with a tet front; the brick row below shows it as UNCONSTRAINED.
             o.has_global_model = false;
             o.front_elem_type = 2;
             o.constrained = false;
             o.quarter_point = false;
             o.crack_face_contact = true;
             o.file_only = true;
         },
         {"CONTOUR_INTEGRAL"},
         {"flags=[CONTOUR_INTEGRAL,CFACE_CNTCT,MID_SIDE,TET,FILE_ONLY]", "command=''"}},
        {"brick front, unconstrained, no global model, connection NONE",
         [](AnalysisOptions& o) {
             o.front_elem_type = 1;
             o.constrained = false;
             // Connection type 4 drops the connection_type argument altogether, but merge_tol
             // stays.
             o.connection_type = 4;
         },
         {},
         {"flags=[BRICK,UNCONSTRAINED]", "merge_tol=0.0001", "command=''", "global_model=''"}},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so that no setting of one row carries over into the next.
        AnalysisOptions o;
        c.set(o);
        KCore::Recorder r;
        r.BeginCommand("RunAnalysis");
        List<String> flags;
        for (const auto& f : c.callerFlags) flags.Append(f.c_str());
        CodeWrapper::RecordSharedOptions(&o, flags, &r);
        EXPECT_EQ(Args(r), c.expected) << c.what;
    }
}

// Nodes 1..8 in pairs (1,2), (3,4), (5,6), (7,8) of "all_crack_node_pairs".
FemModel PairModel()
{
    FemModel m;
    // Each node lies at x = its own id, which lets a test recognise a node by its coordinate.
    for (int n = 1; n <= 8; ++n) m.AddNode(n, KTools::Vec3D{double(n), 0.0, 0.0}, 0);
    FemModel::IdSet* set = m.GetOrAddNodeSet("all_crack_node_pairs");
    // The odd node is the id in the set and its partner the value stored with it: 1 -> 2, 3 -> 4,
    // 5 -> 6, 7 -> 8.
    for (int n = 1; n <= 7; n += 2) set->AddIdValue(n, n + 1);
    return m;
}

TEST(ResultsHelpers, CrackPairContactPressuresAgree)
{
    FemModel model = PairModel();
    FemResults results;
    const ResultsId step{1, 0};
    // One row per pair, with row k on nodes 2k + 1 and 2k + 2. Two positive pressures meet at
    // their mean, (2 + 4) / 2 = 3; a zero or missing partner takes over the positive value, so {0,
    // 5} becomes {5, 5} and {2, none} becomes {2, 2}; {-1, 0} has no positive value and stays as
    // it is.
    const double given[][2] = {{2, 4}, {0, 5}, {-1, 0}, {2, -99}};  // -99: no value
    for (int k = 0; k < 4; ++k) {
        results.AddScalar(2 * k + 1, 0, 8, given[k][0], step);
        if (given[k][1] != -99) results.AddScalar(2 * k + 2, 0, 8, given[k][1], step);
    }
    results.AddResultType(8, 0);
    CodeWrapper::AverageCrackPairContactPressure(&model, &results);
    const double expected[][2] = {{3, 3}, {5, 5}, {-1, 0}, {2, 2}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(results.GetScalar(2 * k + 1, 0, 8, step), expected[k][0]) << "pair " << k;
        // An ASSERT before the read, because the second node of the last pair had no value at all
        // until the averaging gave it one.
        ASSERT_TRUE(results.HasResult(2 * k + 2, 0, 8, step)) << "pair " << k;
        EXPECT_EQ(results.GetScalar(2 * k + 2, 0, 8, step), expected[k][1]) << "pair " << k;
    }
    // without the pair set nothing changes
    FemModel plain;
    FemResults other;
    other.AddScalar(1, 0, 8, 2.0, step);
    CodeWrapper::AverageCrackPairContactPressure(&plain, &other);
    // Node 2 would be the partner of node 1 in PairModel; without the pair set it must not receive
    // a value.
    EXPECT_FALSE(other.HasResult(2, 0, 8, step));
}

TEST(ResultsHelpers, CrackFaceTests)
{
    FemModel model = PairModel();
    FemResults results;
    EXPECT_FALSE(CodeWrapper::HasCrackFacePressure(&model, &results, -1));  // one load step: none searched
    // Adds load step 1 beside the initial step, so that -1, which asks for any load step, has
    // something to search.
    model.AddLoadStep();
    // Node 3 is a member of the pair set and the value belongs to load step 1, so asking for step
    // 1 or for any step finds it and asking for step 2 does not.
    results.AddScalar(3, 0, 16, 1.5, ResultsId{1, 0});
    results.AddResultType(16, 0);
    EXPECT_TRUE(CodeWrapper::HasCrackFacePressure(&model, &results, -1));
    EXPECT_TRUE(CodeWrapper::HasCrackFacePressure(&model, &results, 1));
    EXPECT_FALSE(CodeWrapper::HasCrackFacePressure(&model, &results, 2));
    EXPECT_FALSE(CodeWrapper::HasCrackNodeTemperature(&model, &results, -1));
    results.AddScalar(5, 0, 4, 20.0, ResultsId{1, 0});  // a member of the pair set
    results.AddResultType(4, 0);
    EXPECT_TRUE(CodeWrapper::HasCrackNodeTemperature(&model, &results, -1));
    // The model value answers for every step by itself: step 2 still has no pressure result, yet
    // the reply changes to true.
    FemModel::SetStringValue(model.modelValues, "crack_face_traction", "yes");
    EXPECT_TRUE(CodeWrapper::HasCrackFacePressure(&model, &results, 2));
}

TEST(ResultsHelpers, JoinedIdsComeBackToTheLocalModel)
{
    KCore::KELCore core;
    List<int> ids;
    ids.Append(101);
    ids.Append(103);
    CodeWrapper::MapNodeIdsToSubmodel(ids, &core);  // no map yet: unchanged
    EXPECT_EQ(ids[0], 101);

    KelTest::ModelsOf(core).nodeMap = std::make_unique<KTools::Dict<int, int>>();
    // The maps run from the local id to the joined one, 1 -> 101 and 3 -> 103, so bringing ids
    // back means looking them up in reverse.
    KelTest::ModelsOf(core).nodeMap->Insert(1, 101);
    KelTest::ModelsOf(core).nodeMap->Insert(3, 103);
    KelTest::ModelsOf(core).elementMap = std::make_unique<KTools::Dict<int, int>>();
    KelTest::ModelsOf(core).elementMap->Insert(7, 207);
    CodeWrapper::MapNodeIdsToSubmodel(ids, &core);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 3);
    // 101 could be mapped and 999 could not. The list is treated as a whole: one unknown id leaves
    // all of it in joined ids, so that a caller never gets a mixture of both numberings.
    List<int> partly;
    partly.Append(101);
    partly.Append(999);
    {
        KelTest::LogCapture log;
        CodeWrapper::MapNodeIdsToSubmodel(partly, &core);
        EXPECT_EQ(log.Count("Error mapping full node IDs back to submodel"), 1);
    }
    EXPECT_EQ(partly[0], 101);  // left in full-model ids

    auto results = std::make_unique<FemResults>();
    results->AddScalar(103, 0, 4, 25.0, ResultsId{1, 0});
    results->AddScalar(555, 0, 4, 30.0, ResultsId{1, 0});  // a global node: not carried back
    results->AddResultType(4, 0);
    // Unlike the id list above, results tolerate nodes outside the map: the value of 103 arrives
    // at local node 3, and that of 555 is dropped without spoiling the rest.
    CodeWrapper::MapResultsToSubmodel(results, &core);
    EXPECT_EQ(results->GetScalar(3, 0, 4, ResultsId{1, 0}), 25.0);
    EXPECT_FALSE(results->HasResult(555, 0, 4, ResultsId{1, 0}));

    FemModel model = PairModel();
    List<KTools::Vec3D> points;
    List<int> nodes;
    nodes.Append(2);
    nodes.Append(5);
    CodeWrapper::NodeCoordinates(nodes, points, &model);
    ASSERT_EQ(points.Count(), 2);
    EXPECT_EQ(points[1].x, 5.0);
    // One unknown node empties the whole point list, including the two points the previous call
    // had put there; a caller can therefore tell failure by the count.
    nodes.Append(42);
    CodeWrapper::NodeCoordinates(nodes, points, &model);
    EXPECT_EQ(points.Count(), 0);
}

}  // namespace

namespace {

// A core that records the temperature mappings it is asked for.
class RecordingCore : public KCore::KELCore {
public:
    // One line per request in the order of arrival, so a test can compare the whole sequence at
    // once.
    std::vector<std::string> calls;
    // Does not call the base class, so nothing is mapped and the named files need not exist. The
    // line reads "dtp mesh results load-step substep -> target step".
    void MapResultTemperatures(const String& mesh, const String& results, int ls, int sub, int target, FemModel*) override
    {
        calls.push_back("dtp " + std::string(mesh.CStr()) + " " + results.CStr() + " " + std::to_string(ls) + " " +
                        std::to_string(sub) + " -> " + std::to_string(target));
    }
    // The line reads "file name source-step -> target step", with the arguments turned round so
    // that the source comes first in both kinds.
    void MapFileTemperatures(int target, FemModel*, int source, const String& file) override
    {
        calls.push_back("file " + std::string(file.CStr()) + " " + std::to_string(source) + " -> " +
                        std::to_string(target));
    }
};

// Stores a text value with a load step. The overload below stores an int, so the type of the last
// argument decides the type of the stored value.
void Put(FemModel& m, int step, const char* name, const char* text)
{
    FemModel::SetStringValue(m.loadSteps[step].values.Ensure(), name, text);
}

void Put(FemModel& m, int step, const char* name, int value)
{
    m.loadSteps[step].values.Ensure().Insert(String(name), std::make_unique<FemModel::ValueInt>(value));
}

TEST(CftTemperatures, SourcesReachTheCoreAndIncompleteStepsAreSkipped)
{
    FemModel m;
    while (m.loadSteps.Count() < 6) m.AddLoadStep();
    // Step 4 is left unmarked on purpose and step 5 gets its mark further down.
    for (int s : {0, 1, 2, 3}) Put(m, s, "CFT_new_load_step", "yes");
    for (int s : {0, 1, 2}) {
        Put(m, s, "CFT_temp_source", "DTP_LS");
        Put(m, s, "CFT_ext_mesh", "m.cdb");
        Put(m, s, "CFT_ext_results", "r.dtp");
        Put(m, s, "CFT_dtp_loadstep", 5);
    }
    Put(m, 0, "CFT_dtp_substep", 1);  // the initial step never gets CFT temperatures
    Put(m, 1, "CFT_dtp_substep", 1);
    // The second pair of keys makes step 1 ask for two mappings. This number is the target of the
    // second one, not a source: the source stays load step 5 of the results, read at substep 2,
    // which gives "dtp m.cdb r.dtp 5 2 -> 3" after "5 1 -> 1".
    Put(m, 1, "CFT_dtp_second_loadstep", 3);
    Put(m, 1, "CFT_dtp_second_substep", 2);
    // step 2 lacks its substep
    Put(m, 3, "CFT_temp_source", "MESH_FILE");
    Put(m, 3, "CFT_file_temp", "hot.inp");
    Put(m, 4, "CFT_temp_source", "MESH_FILE");  // no CFT_new_load_step: not a CFT step
    Put(m, 4, "CFT_file_temp", "cold.inp");
    Put(m, 5, "CFT_new_load_step", "yes");
    Put(m, 5, "CFT_temp_source", "MESH_FILE");
    Put(m, 5, "CFT_file_temp", "warm.inp");
    // Names the source step in the file. Step 3 leaves the key out and gets source step 1, hence
    // "hot.inp 1 -> 3" against "warm.inp 4 -> 5".
    Put(m, 5, "CFT_file_loadstep", 4);

    RecordingCore core;
    KelTest::LogCapture log;
    CodeWrapper::TransferCftTemperatures(&m, &core);
    // The requests come in the order of the load steps. Step 3 appears as a target twice, once
    // from step 1's second pair and once from its own file.
    EXPECT_EQ(core.calls, (std::vector<std::string>{"dtp m.cdb r.dtp 5 1 -> 1", "dtp m.cdb r.dtp 5 2 -> 3",
                                                    "file hot.inp 1 -> 3", "file warm.inp 4 -> 5"}));
    EXPECT_EQ(log.Count("Load step 2: crack-face temperatures not mapped, \"CFT_dtp_substep\" missing"), 1);
    // The incomplete step 2 is the only one to warn; the initial step 0 and the unmarked step 4
    // are passed over silently.
    EXPECT_EQ(log.WarningCount(), 1);
}

TEST(CftTemperatures, TheCoresMappingsFillTheMarkedSteps)
{
    // A linear field on an outside brick mesh, and a uniform temperature of an outside results
    // step, reach the crack-face steps of a model inside it through the real core.
    auto field = [](const KTools::Vec3D& p) { return 5.0 + 2.0 * p.x + 0.5 * p.y - 3.0 * p.z; };
    // The field is linear in x, y and z because eight-node bricks reproduce such a field exactly
    // between their nodes; that is what allows the tolerance of 1e-10 below although the two
    // meshes do not match.
    auto outside = std::make_unique<FemModel>();
    KelTest::BlockMesher(*outside).AddBlock({0, 0, 0}, {1, 1, 1}, 2, 2, 2, FemModel::kBrick8);
    outside->AddLoadStep();
    FemModel::IdSet& all = *outside->GetOrAddNodeSet(FemModel::kAllNodesSetName);
    KTools::Dict<int, double> values;
    for (auto it = outside->nodes.Begin(); it.Valid(); it.Next()) values.Insert(it.Key(), field(it.Value().position));
    // The condition made next does not hold the temperatures itself: it points to this set by id
    // and to this table by index 0, the first one appended.
    all.valueTables.Append(values);
    FemModel::BoundCond* temp = outside->AddBoundCond(FemModel::BoundCond::kTempTable, FemModel::BoundCond::kTargetNodeSet, all.id);
    temp->hasTable = 1;
    temp->tableIndex = 0;
    // Attached to load step 1, the source step used when the receiving step gives no
    // CFT_file_loadstep. The ids and scales are parallel lists, so each id needs its scale.
    outside->loadSteps[1].conditionIds.Append(temp->id);
    outside->loadSteps[1].conditionScales.Append(1.0);
    auto results = std::make_unique<KTools::FemResults>();
    // Keyed by load step 7 and substep 1, the same pair that step 2 of the receiving model asks
    // for below.
    results->uniformTemps.Insert({7, 1}, 450.0);
    results->RegisterStep({7, 1});

    KCore::KELCore core;
    // Placed in the core under the names that the load steps use, so the mappings find them there
    // and no such files have to exist on disk.
    KelTest::AnalysisOf(core).externalMeshes.Insert(String("hot.inp"), std::move(outside));
    // An empty mesh is enough here: a uniform temperature needs no interpolation between nodes.
    KelTest::AnalysisOf(core).externalMeshes.Insert(String("m.cdb"), std::make_unique<FemModel>());
    KelTest::AnalysisOf(core).externalResults.Insert(String("r.dtp"), std::move(results));

    FemModel m;
    // Lies wholly inside the unit cube of the outside mesh, so every node falls into one of its
    // bricks and can be given a value.
    KelTest::BlockMesher(m).AddBlock({0.1, 0.2, 0.3}, {0.7, 0.6, 0.5}, 3, 2, 2, FemModel::kBrick8);
    while (m.loadSteps.Count() < 3) m.AddLoadStep();
    Put(m, 1, "CFT_new_load_step", "yes");
    Put(m, 1, "CFT_temp_source", "MESH_FILE");
    Put(m, 1, "CFT_file_temp", "hot.inp");
    Put(m, 2, "CFT_new_load_step", "yes");
    Put(m, 2, "CFT_temp_source", "DTP_LS");
    Put(m, 2, "CFT_ext_mesh", "m.cdb");
    Put(m, 2, "CFT_ext_results", "r.dtp");
    Put(m, 2, "CFT_dtp_loadstep", 7);
    Put(m, 2, "CFT_dtp_substep", 1);
    CodeWrapper::TransferCftTemperatures(&m, &core);

    ASSERT_EQ(m.loadSteps[1].conditionIds.Count(), 1);
    // The mapped temperatures arrive in the same form as the source: a table condition whose set
    // and table index lead to the values.
    const FemModel::BoundCond& mapped = *m.loadSteps[1].GetBoundCond(0);
    ASSERT_EQ(mapped.type, FemModel::BoundCond::kTempTable);
    const KTools::Dict<int, double>& table = m.FindNodeSetById(mapped.targetId)->valueTables[mapped.tableIndex];
    // Has to hold before the loop below, which dereferences the looked-up value of every node
    // without testing it for null.
    ASSERT_EQ(table.Count(), m.nodes.Count());
    for (auto it = m.nodes.Begin(); it.Valid(); it.Next())
        EXPECT_NEAR(*table.Lookup(it.Key()), field(it.Value().position), 1e-10);
    ASSERT_EQ(m.loadSteps[2].conditionIds.Count(), 1);
    // The uniform temperature becomes a single-valued condition, not a table with 450 at every
    // node.
    EXPECT_EQ(m.loadSteps[2].GetBoundCond(0)->type, FemModel::BoundCond::kTemp);
    EXPECT_EQ(m.loadSteps[2].GetBoundCond(0)->value[0], 450.0);
}

}  // namespace

#include "core/wrappers/run_options.hpp"

namespace {

TEST(RunOptionSettings, SectionsFillTheSharedFields)
{
    // Filled in memory, with numbers and switches given as text; the reads convert them to the
    // type of the field.
    KTools::Settings settings;
    settings.WriteString("kel_sierra", "executable", "/opt/sierra/bin/sierra");
    settings.WriteString("kel_sierra", "num_procs", "8");
    settings.WriteString("kel_sierra", "delete_files", "0");  // not a SIERRA key
    settings.WriteString("kel_nastran", "delete_files", "0");
    settings.WriteString("kel_nastran", "delete_file_list", "master,dball");
    settings.WriteString("kel_oxbolt", "executable", "oxbolt");

    SierraOutOptions sierra;
    KCore::ReadSharedRunSettings(settings, KCore::kModelSierra, sierra);
    EXPECT_EQ(std::string(sierra.executable.CStr()), "/opt/sierra/bin/sierra");
    EXPECT_EQ(sierra.num_procs, 8);
    // The section does contain delete_files = 0, but that key is not read for SIERRA, so the
    // record keeps its default of true.
    EXPECT_TRUE(sierra.del_anal_files);
    EXPECT_EQ(sierra.Clone()->executable, sierra.executable);

    AnalysisOptions nastran;
    // Set before the call, since the value already in the field is what an absent key falls back
    // to.
    nastran.executable = "nastran";
    KCore::ReadSharedRunSettings(settings, KCore::kModelNastran, nastran);
    EXPECT_EQ(std::string(nastran.executable.CStr()), "nastran");  // absent key: the field's value stays
    EXPECT_FALSE(nastran.del_anal_files);
    EXPECT_EQ(std::string(nastran.del_file_list.CStr()), "master,dball");

    OxboltOutOptions oxbolt;
    KCore::ReadSharedRunSettings(settings, KCore::kModelOxbolt, oxbolt);
    EXPECT_EQ(std::string(oxbolt.executable.CStr()), "oxbolt");
    // No key for the interpreter is read by this function, so the record's own default has to
    // survive.
    EXPECT_EQ(std::string(oxbolt.python_exe.CStr()), "python3");
}

}  // namespace

#include <set>

namespace {

TEST(ResultsHelpers, FacePressuresReachTheNodes)
{
    FemModel m;
    // The bits of the id give the corner: node 6 is binary 110, so x = 0, y = 1, and being above 4
    // it has z = 1. All eight corners of the unit cube come out once each.
    for (int n = 1; n <= 8; ++n) m.AddNode(n, KTools::Vec3D{double(n & 1), double((n >> 1) & 1), double(n > 4)}, 0);
    List<int> conn;
    for (int n = 1; n <= 8; ++n) conn.Append(n);
    m.AddElem(1, 1, FemModel::kBrick8, conn);
    // two faces of the brick that share an edge: the first face whose node set meets face 0's in two nodes
    auto faceNodes = [&](int f) {
        std::set<int> out;
        for (int k = 0; k < FemModel::NumFaceNodesOfType(FemModel::kBrick8, f); ++k)
            out.insert(conn[FemModel::GetFaceNodesOfType(FemModel::kBrick8, f)[k]]);
        return out;
    };
    const std::set<int> a = faceNodes(0);
    int other = -1;
    std::set<int> shared;
    // The condition on other ends the loop before the next clear, so shared still holds the two
    // common nodes of the face that was found. Opposite faces have no node in common and are
    // passed over.
    for (int f = 1; f < 6 && other < 0; ++f) {
        shared.clear();
        for (int n : faceNodes(f))
            if (a.count(n)) shared.insert(n);
        if (shared.size() == 2) other = f;
    }
    ASSERT_GT(other, 0);
    const ResultsId step{1, 0};
    FemResults r;
    // The two pressures are stored at faces, location 1 with a key made of element and face
    // number. The call below has to produce values at location 0, the nodes.
    r.AddScalar(FemModel::FaceKey(1, 0), 1, 16, 10.0, step);
    r.AddScalar(FemModel::FaceKey(1, other), 1, 16, 20.0, step);
    r.AddResultType(16, 1);
    CodeWrapper::DistributeFacePressures(&m, &r);
    ASSERT_TRUE(r.HasResultType(16, 0));
    // A node on both faces gets the mean, (10 + 20) / 2 = 15, and a node on only one of them that
    // face's own pressure.
    for (int n : a) EXPECT_EQ(r.GetScalar(n, 0, 16, step), shared.count(n) ? 15.0 : 10.0) << "node " << n;
    for (int n : faceNodes(other)) EXPECT_EQ(r.GetScalar(n, 0, 16, step), shared.count(n) ? 15.0 : 20.0) << "node " << n;
}

}  // namespace

namespace {

TEST(CoreServices, MapStateOnlySaysItDoesNothing)
{
    KCore::KELCore core;
    FemModel model;
    KelTest::LogCapture log;
    KTools::List<KCore::KELCore::MapFlags> flags;
    flags.Append(KCore::KELCore::kMapState);
    core.MapState(flags, 0);
    EXPECT_EQ(log.Count("Map State not functional"), 1);
    // A new FemModel holds just the initial load step, which is why the first AddLoadStep in the
    // other tests makes step 1.
    EXPECT_EQ(model.loadSteps.Count(), 1);
}

}  // namespace

#include "core/app/wrapper_support.hpp"

namespace {

// A connection label to a surface, on a 2 x 1 x 1 block of bricks: the plane x = 2 holds one
// whole face (of the element at the far end), a lone node none.
TEST(ConnectionLabels, ANodeSetBecomesTheSurfaceOfTheFacesItHoldsWhole)
{
    using KCore::WrapperSupport::ElemSetNames;
    struct Case {
        const char* name;
        const char* label;
        ElemSetNames elemSetNames;
        bool made;      // a new surface set and surface of the label's name
        int warnings;   // "Could not create surface" warnings
    };
    // Only the lone node earns a warning: the label did name a usable node set, but no face lies
    // wholly in it. The other rows that make nothing are ordinary situations and stay quiet.
    const Case cases[] = {
        {"the end plane", "end", ElemSetNames::kSkipped, true, 0},
        {"the whole model, any case", "ALL_Nodes", ElemSetNames::kTaken, false, 0},
        {"a name no node set has", "nowhere", ElemSetNames::kTaken, false, 0},
        {"a node set an element set shares, taken", "shared", ElemSetNames::kTaken, true, 0},
        {"a node set an element set shares, skipped", "shared", ElemSetNames::kSkipped, false, 0},
        {"a surface set of that name already", "made", ElemSetNames::kTaken, false, 0},
        {"a lone node", "lone", ElemSetNames::kTaken, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        KelTest::BlockMesher mesher(model);
        mesher.AddBlock({0.0, 0.0, 0.0}, {2.0, 1.0, 1.0}, 2, 1, 1, FemModel::kBrick8);
        // The three sets hold the same four nodes of the plane x = 2. What tells the cases apart
        // is what else bears the name: nothing for "end", an element set for "shared", a surface
        // set for "made".
        for (const char* name : {"end", "shared", "made"}) {
            FemModel::IdSet* set = model.GetOrAddNodeSet(name);
            for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
                if (it.Value().position.x == 2.0) set->AddId(it.Key());
        }
        model.GetOrAddElemSet("shared")->AddId(model.elems.Begin().Key());
        model.NewSurfSet("made");
        model.GetOrAddNodeSet("lone")->AddId(mesher.NodeAt({2.0, 1.0, 1.0}));
        // Counted after the setup, so that the surface set "made" created above is not taken for
        // the work of the call.
        const int surfSets = model.surfSets.Count();
        const int surfaces = model.surfaces.Count();
        KelTest::LogCapture log;
        KCore::WrapperSupport::LabelToSurface(model, c.label, c.elemSetNames);
        EXPECT_EQ(log.WarningsContaining(std::string("Could not create surface from node set ") + c.label), c.warnings);
        EXPECT_EQ(model.surfSets.Count(), surfSets + (c.made ? 1 : 0));
        EXPECT_EQ(model.surfaces.Count(), surfaces + (c.made ? 1 : 0));
        // The rest looks up the new surface by name and applies only to the cases that made one.
        if (!c.made) continue;
        const int* setId = model.surfSetNames.Lookup(c.label);
        const int* surfaceId = model.surfaceNames.Lookup(c.label);
        ASSERT_NE(setId, nullptr);
        ASSERT_NE(surfaceId, nullptr);
        const FemModel::Surface* surface = model.FindSurface(*surfaceId);
        EXPECT_EQ(surface->type, FemModel::Surface::kElementBased);
        ASSERT_EQ(surface->setIds.Count(), 1);
        // The surface holds no faces itself; it refers to the surface set made along with it,
        // which carries the face.
        EXPECT_EQ(surface->setIds[0], *setId);
        // One face, all four of its nodes on the plane x = 2.
        KTools::List<int> keys;
        model.FindSurfSet(*setId)->GetIds(keys, true);
        ASSERT_EQ(keys.Count(), 1);
        // A face key is ten times the element id plus the face number, so a key of 23 would stand
        // for face 3 of element 2.
        const KTools::Dict<int, int> nodes = model.GetFaceNodeIds(keys[0] / 10, keys[0] % 10);
        EXPECT_EQ(nodes.Count(), 4);
        for (auto it = nodes.Begin(); it.Valid(); it.Next())
            EXPECT_EQ(model.nodes.Lookup(it.Key())->position.x, 2.0);
    }
}

}  // namespace
