// The wrapper interface's shared parts checked by hand: the factory and the type names, the text
// helpers, the step numbering of job files, and the two load-step bodies every wrapper shares.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "coupling/model_merger.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/io/platform.hpp"
#include "ktools/io/run_lock.hpp"
#include "ktools/io/settings.hpp"
#include "records/base/file_read_error.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"
#include "testsupport/core/fake_code_wrapper.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KCore::CodeWrapper;
using KTools::FemModel;
using KTools::String;

std::string S(const String& s) { return s.CStr(); }

// Every test of the wrappers' library runs with the wrappers installed, as the programs run.
class InstalledWrappers : public ::testing::Environment {
public:
    void SetUp() override { KCore::InstallCodeWrappers(); }
};
::testing::Environment* const kInstalledWrappers = ::testing::AddGlobalTestEnvironment(new InstalledWrappers);

TEST(CodeWrapperTypes, CreateAnswersFromTheInstalledFactory)
{
    CodeWrapper::SetFactory(nullptr);
    EXPECT_EQ(CodeWrapper::Create(KCore::kModelAbaqus), nullptr);
    KCore::InstallCodeWrappers();
    KCore::InstallCodeWrappers();
    for (int code : {KCore::kModelAnsys, KCore::kModelAbaqus, KCore::kModelNastran, KCore::kModelSierra,
                     KCore::kModelOxbolt}) {
        const auto wrapper = CodeWrapper::Create(code);
        ASSERT_NE(wrapper, nullptr) << code;
        EXPECT_EQ(wrapper->model_type, code);
    }
}


// A wrapper of no code: every operation of its own does nothing, so the base bodies can be run.
using TestWrapper = KelTest::NullCodeWrapper;

TEST(CodeWrapperTypes, FactoryAndNames)
{
    for (int code : {0, 1, 3, 64, -2, 6}) EXPECT_EQ(CodeWrapper::Create(code), nullptr) << code;
    const struct {
        int code;
        const char* name;
    } names[] = {{2, "ANSYS"}, {4, "ABAQUS"}, {8, "NASTRAN"}, {16, "SIERRA"}, {32, "OXBOLT"}};
    for (const auto& n : names) {
        EXPECT_EQ(S(KCore::ModelTypeName(n.code)), n.name);
        EXPECT_EQ(KCore::ModelTypeFromName(n.name), n.code);
    }
    EXPECT_EQ(S(KCore::ModelTypeName(1)), "");
    EXPECT_EQ(S(KCore::ModelTypeName(0)), "");
    for (const char* bad : {"ansys", "ANSYS ", "FDB", "UNKNOWN", ""}) EXPECT_EQ(KCore::ModelTypeFromName(bad), 0) << bad;
}

// A statement without a command (a script's, a record's) runs the program its code's settings
// section names, as the setup dialog does; a program of the options wins, and without either the
// refusal names the key that was read.
// A lock that cannot be made stops the run with the remedy for its cause: a full disk is not
// helped by another file system's links, nor a read-only folder.
TEST(CodeWrapperLocks, ALockThatCannotBeMadeGivesTheRemedyForItsCause)
{
    const std::string dir = KelTest::TempDir("kel_lock_advice");
    const std::string job = dir + "/job";
    const std::string hardLinks = "use a folder on a file system with hard links";
    struct Case {
        const char* what;
        int createFault;
        int linkFault;
        std::string says;
    };
    const std::vector<Case> cases{
        {"full disk at the lock file's creation", ENOSPC, 0,
         "the disk of the folder " + dir + " is full (no space left): free space there or use another folder"},
        {"quota used up", EDQUOT, 0, "the disk of the folder " + dir + " is full (no space left)"},
        {"full disk at the link", 0, ENOSPC, "the disk of the folder " + dir + " is full (no space left)"},
        {"read-only file system", EROFS, 0, "the folder " + dir + " is on a read-only file system"},
        {"folder closed to this user", EACCES, 0, "the folder " + dir + " cannot be written by this user"},
        {"no hard links", 0, EPERM, hardLinks},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KTools::SetRunLockCreateFaultForTest(c.createFault);
        KTools::SetRunLockLinkFaultForTest(c.linkFault);
        std::string message;
        try {
            const KTools::RunLockScope scope;
            KCore::HoldRunLock(KTools::String(job.c_str()), KTools::LockUse::kWrite, 0);
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.Code(), KCore::BadFilename::kCode);
            message = e.Message().CStr();
        }
        KTools::SetRunLockCreateFaultForTest(0);
        KTools::SetRunLockLinkFaultForTest(0);
        EXPECT_NE(message.find(job + " cannot be locked: the lock file " + job + ".kel-lock cannot be made (" +
                               std::strerror(c.createFault != 0 ? c.createFault : c.linkFault) + ")"),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_EQ(message.find(hardLinks) != std::string::npos, c.says == hardLinks) << message;
        EXPECT_NE(message.find("or set allow_unlocked=1 in section prog_defs to go on unlocked"), std::string::npos)
            << message;
    }
}

TEST(CodeWrapperText, DefaultCommandTakesTheProgramOfTheCodesSettingsSection)
{
    struct Exposed : TestWrapper {
        using CodeWrapper::StepCommand;
    };
    struct Case {
        const char* section;
        const char* setting;  ///< the section's "executable"
        const char* given;    ///< the options' executable
        const char* started;  ///< the program the default names; null: refused
    };
    const Case cases[] = {
        {"kel_ansys", "/opt/codes/ansys232", "", "/opt/codes/ansys232"},
        {"kel_abaqus", "/opt/codes/abaqus", "", "/opt/codes/abaqus"},
        {"kel_nastran", "nastran", " ", "nastran"},
        {"kel_sierra", "/opt/codes/sierra", "", "/opt/codes/sierra"},
        {"kel_oxbolt", "/opt/codes/oxbolt", "", "/opt/codes/oxbolt"},
        {"kel_abaqus", "/opt/codes/abaqus", "/home/me/abq2024", "/home/me/abq2024"},
        {"kel_abaqus", "", "", nullptr},
        {"kel_oxbolt", "\"\"", "", nullptr},
    };
    KTools::Settings& settings = KTools::Settings::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " [" + c.setting + "] [" + c.given + "]");
        settings.WriteString(c.section, "executable", c.setting);
        AnalysisOptions options;
        options.executable = c.given;
        String built;
        const auto build = [&] {
            built = options.executable;
            options.command = "\"" + options.executable + "\" job";
            options.command_args = KTools::List<String>{options.executable, "job"};
        };
        if (c.started != nullptr) {
            const auto command = Exposed::StepCommand(options, c.section, build, false, "", "");
            EXPECT_EQ(S(built), c.started);
            ASSERT_EQ(command.args.Count(), 2);
            EXPECT_EQ(S(command.args[0]), c.started);
        } else {
            try {
                Exposed::StepCommand(options, c.section, build, false, "", "");
                ADD_FAILURE() << "a default command without a program was built";
            } catch (const KCore::ExceptionBase& e) {
                EXPECT_EQ(e.Code(), 102);
                EXPECT_EQ(S(e.Message()), std::string("no command given and no \"executable\" in settings section ") +
                                              c.section);
            }
            EXPECT_TRUE(built.IsEmpty());
        }
        settings.WriteString(c.section, "executable", "");
    }
}

// A growth step's command names the step's job whatever step the command was written for: a
// growth resumed at step 2 plays the command of the run that started at 0.
TEST(CodeWrapperText, EveryStepTagOfTheCommandBecomesTheStepsTag)
{
    const struct {
        const char* text;
        const char* tag;
        const char* retagged;
    } cases[] = {
        {"\"abaqus\" job=run_STEP_000 cpus=8", "_STEP_003", "\"abaqus\" job=run_STEP_003 cpus=8"},
        {"job=run_STEP_002 old=run_STEP_1000", "_STEP_003", "job=run_STEP_003 old=run_STEP_003"},
        {"job=run_STEP_12 x_STEP_ y_STEP_0001a", "_STEP_003", "job=run_STEP_12 x_STEP_ y_STEP_003a"},
        {"job=run_STEP_000", "STEP_004", "job=run_STEP_004"},
        {"job=run_LOAD_000 job=run_STEP_000", "_STEP_101", "job=run_LOAD_000 job=run_STEP_101"},
        {"job=run_STEP_000", "", "job=run_STEP_000"},
        {"job=run_STEP_000", "007", "job=run_STEP_000"},
        {"", "_STEP_001", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S(CodeWrapper::RetagSteps(c.text, c.tag)), c.retagged) << c.text << " / " << c.tag;
}

TEST(CodeWrapperText, ReplaceTrimAndNumber)
{
    EXPECT_EQ(S(CodeWrapper::ReplaceAll("crack_STEP_006.inp", "_STEP_006", "_STEP_007")), "crack_STEP_007.inp");
    EXPECT_EQ(S(CodeWrapper::ReplaceAll("aaa", "aa", "b")), "ba");  // no overlapping matches
    EXPECT_EQ(S(CodeWrapper::ReplaceAll("abc", "", "x")), "");
    EXPECT_EQ(S(CodeWrapper::ReplaceAll("", "a", "x")), "");

    EXPECT_EQ(S(CodeWrapper::TrimBlanks("\t a b \t")), "a b");
    EXPECT_EQ(S(CodeWrapper::TrimBlanks(" \t ")), "");
    EXPECT_EQ(S(CodeWrapper::TrimBlanks("")), "");
    EXPECT_EQ(S(CodeWrapper::TrimBlanks("\nx\n")), "\nx\n");  // only blanks and tabs count

    EXPECT_EQ(S(KCore::NumberFileName("run", 7, "STEP")), "run_STEP_007");
    EXPECT_EQ(S(KCore::NumberFileName("d/crack.inp", 42, "STEP")), "d/crack_STEP_042.inp");
    EXPECT_EQ(S(KCore::NumberFileName("crack", 123, "STEP")), "crack_STEP_123");

    const std::string here = KTools::CurrentDirectory();
    EXPECT_EQ(S(CodeWrapper::RelativeToCurrentDirectory((here + "/a.cdb").c_str())), "a.cdb");
    EXPECT_EQ(S(CodeWrapper::RelativeToCurrentDirectory("/elsewhere/a.cdb")), "/elsewhere/a.cdb");
}

std::string Text(const FemModel::LoadStep& step, const char* name)
{
    if (!step.values) return "<none>";
    const auto* v = step.values->Lookup(name);
    if (!v) return "<none>";
    if ((*v)->TypeCode() == FemModel::kValueString) return static_cast<const FemModel::ValueString*>(v->get())->value.CStr();
    if ((*v)->TypeCode() == FemModel::kValueInt)
        return std::to_string(static_cast<const FemModel::ValueInt*>(v->get())->value);
    return "<other>";
}

TEST(CodeWrapperLoadSteps, TransferCarriesTheGlobalMarkers)
{
    FemModel global, local;
    while (global.loadSteps.Count() < 3) global.AddLoadStep();
    ASSERT_EQ(local.loadSteps.Count(), 1);
    // the initial step never passes markers
    global.loadSteps[0].values.Ensure().Insert("modal_step", std::make_unique<FemModel::ValueString>("yes"));
    global.loadSteps[1].values.Ensure().Insert("modal_dynamic", std::make_unique<FemModel::ValueString>("yes"));
    global.loadSteps[1].values->Insert("CFT_added_to_load_step", std::make_unique<FemModel::ValueString>("2"));
    global.loadSteps[2].values.Ensure().Insert("modal_step", std::make_unique<FemModel::ValueString>("yes"));
    global.loadSteps[2].values->Insert("modal_dynamic", std::make_unique<FemModel::ValueString>("yes"));
    global.loadSteps[2].values->Insert("CFT_new_load_step", std::make_unique<FemModel::ValueString>("cft"));
    global.loadSteps[2].conditionIds.Append(5);

    TestWrapper w;
    {
        KelTest::LogCapture log;
        w.TransferLoadSteps(&global, &local);
        EXPECT_EQ(log.WarningCount(), 0);
    }
    ASSERT_EQ(local.loadSteps.Count(), 3);
    EXPECT_EQ(Text(local.loadSteps[0], "modal_step"), "<none>");
    EXPECT_EQ(Text(local.loadSteps[1], "modal_dynamic"), "yes");
    EXPECT_EQ(Text(local.loadSteps[1], "CFT_added_to_load_step"), "2");
    EXPECT_EQ(Text(local.loadSteps[1], "global_has_bcs"), "<none>");
    EXPECT_EQ(Text(local.loadSteps[2], "modal_step"), "yes");
    EXPECT_EQ(Text(local.loadSteps[2], "modal_dynamic"), "<none>");   // only without modal_step
    EXPECT_EQ(Text(local.loadSteps[2], "CFT_new_load_step"), "cft");
    EXPECT_EQ(Text(local.loadSteps[2], "CFT_added_to_load_step"), "<none>");
    EXPECT_EQ(Text(local.loadSteps[2], "global_has_bcs"), "1");
    for (int i = 1; i < 3; ++i) EXPECT_EQ(local.loadSteps[i].model, &local);

    // a local model with more steps than the global one keeps them, with a warning
    FemModel shortGlobal;
    KelTest::LogCapture log;
    w.TransferLoadSteps(&shortGlobal, &local);
    EXPECT_EQ(log.Count("Local model has more load steps than global"), 1);
    EXPECT_EQ(local.loadSteps.Count(), 3);
}

TEST(CodeWrapperLoadSteps, ClearCrackFaceLoadsMarksTheLastStepOnce)
{
    TestWrapper w;
    FemModel model;
    w.ClearCrackFaceLoads(&model);  // only the initial step: it is the one marked
    EXPECT_EQ(Text(model.loadSteps[0], "delete_sfe"), "all,all,all");
    model.AddLoadStep();
    model.loadSteps[1].values.Ensure().Insert("keep", std::make_unique<FemModel::ValueString>("me"));
    w.ClearCrackFaceLoads(&model);
    w.ClearCrackFaceLoads(&model);
    EXPECT_EQ(model.loadSteps[1].values->Count(), 3);
    EXPECT_EQ(Text(model.loadSteps[1], "delete_sfe"), "all,all,all");
    EXPECT_EQ(Text(model.loadSteps[1], "delete_force"), "all,all,all");
    EXPECT_EQ(Text(model.loadSteps[1], "keep"), "me");
    EXPECT_EQ(S(w.ResultsDbName("deck.i")), "");
}

}  // namespace

#include "core/app/kel_core.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"

namespace {

TEST(CodeWrapperJoin, LocalModelJoinsTheGlobalOneAndTheCoreKeepsTheMaps)
{
    // global: nodes 1..4 on a line, element 10; local: nodes 1, 2 where global 3 and 4 lie, two new
    // ones off the line (a tetrahedron that shares no face with the global model)
    FemModel global, local;
    for (int n = 1; n <= 4; ++n) global.AddNode(n, KTools::Vec3D{double(n), 0.0, 0.0}, 0);
    KTools::List<int> g;
    for (int n = 1; n <= 4; ++n) g.Append(n);
    global.AddElem(10, 1, FemModel::kTet4, g);
    local.AddNode(1, KTools::Vec3D{3.0, 0.0, 0.00001}, 0);
    local.AddNode(2, KTools::Vec3D{4.0, 0.0, 0.0}, 0);
    local.AddNode(3, KTools::Vec3D{3.5, 1.0, 0.0}, 0);
    local.AddNode(4, KTools::Vec3D{3.5, 0.5, 1.0}, 0);
    KTools::List<int> l;
    l.Append(1);
    l.Append(2);
    l.Append(3);
    l.Append(4);
    local.AddElem(1, 1, FemModel::kTet4, l);

    struct Case {
        int connection;
        int node1, node2, node3;
    };
    for (const Case& c : {Case{0, 3, 4, 5}, Case{1, 5, 6, 7}}) {
        AnalysisOptions options;
        options.connection_type = c.connection;
        KCore::KELCore core;
        auto merged = CodeWrapper::JoinGlobalLocal(&local, std::make_unique<FemModel>(global), &options, &core);
        ASSERT_NE(merged, nullptr);
        ASSERT_TRUE(core.SubmodelNodeMap() && core.SubmodelElementMap());
        EXPECT_EQ(*core.SubmodelNodeMap()->Lookup(1), c.node1) << "connection " << c.connection;
        EXPECT_EQ(*core.SubmodelNodeMap()->Lookup(2), c.node2);
        EXPECT_EQ(*core.SubmodelNodeMap()->Lookup(3), c.node3);
        EXPECT_EQ(*core.SubmodelElementMap()->Lookup(1), 11);
        EXPECT_EQ(*core.SubmodelNodeMap()->Lookup(4), c.node3 + 1);
        EXPECT_EQ(merged->nodes.Count(), c.node3 + 1);
        const FemModel::Elem* e = merged->elems.Lookup(11);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->nodes[0], c.node1);
        EXPECT_EQ(e->nodes[2], c.node3);
        EXPECT_NE(merged->elems.Lookup(10), nullptr);  // the global model stays whole
    }
}

// A global tetrahedron and a local one on its slanted face, the local face moved by `gap` along x
// (the search box's axis, so box and distance agree). The options' merge tolerance decides
// whether the three face nodes are one with the global ones; the default is 0.0001, and the
// local edges (about 1.4) would allow a gap of 0.07 by their own rule.
TEST(CodeWrapperJoin, MergeToleranceOfTheOptionsDecidesWhichCutNodesAreOne)
{
    using KTools::Vec3D;
    const Vec3D corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    struct Case {
        double gap;
        double mergeTol;   // negative: the options' default
        bool merged;
    };
    const Case cases[] = {
        {1e-3, 1e-2, true},    // more than the default, less than the given tolerance
        {0.1, 0.2, true},      // also more than the edges' own rule allows
        {1e-5, 1e-6, false},   // less than the default, more than the given tolerance
        {1e-3, -1.0, false},   // more than the default
        {1e-5, -1.0, true},    // less than the default
        {0.0, 0.0, true},      // a tolerance of 0 takes nodes at the same point
    };
    for (const Case& c : cases) {
        FemModel global, local;
        KTools::List<int> g, l;
        for (int n = 1; n <= 4; ++n) {
            global.AddNode(n, corners[n - 1], 0);
            g.Append(n);
        }
        global.AddElem(1, 1, FemModel::kTet4, g);
        // local nodes 1..3 on the global face nodes 2..4, node 4 off the global model
        for (int n = 1; n <= 3; ++n) local.AddNode(n, corners[n] + Vec3D(c.gap, 0, 0), 0);
        local.AddNode(4, Vec3D(1, 1, 1), 0);
        for (const int n : {1, 3, 2, 4}) l.Append(n);
        local.AddElem(1, 1, FemModel::kTet4, l);

        AnalysisOptions options;
        options.connection_type = 0;
        if (c.mergeTol >= 0.0) options.merge_tol = c.mergeTol;
        KCore::KELCore core;
        const auto merged = CodeWrapper::JoinGlobalLocal(&local, std::make_unique<FemModel>(global), &options, &core);
        ASSERT_TRUE(merged && core.SubmodelNodeMap());
        for (int n = 1; n <= 3; ++n) {
            const int expected = c.merged ? n + 1 : 4 + n;
            EXPECT_EQ(*core.SubmodelNodeMap()->Lookup(n), expected) << "gap " << c.gap << ", tolerance " << c.mergeTol;
        }
        EXPECT_EQ(*core.SubmodelNodeMap()->Lookup(4), c.merged ? 5 : 8);
        EXPECT_EQ(merged->nodes.Count(), c.merged ? 5 : 8);
    }
}

}  // namespace

namespace {

// A 3 x 3 x 3 block of unit twenty-node bricks with a spring between two corners, cut by the
// submodel split into the centre brick (the local model) and the rest (the global model, whose
// cut surface is the centre brick's 20 nodes on its six faces), then joined again after `breakIt`
// has changed the local model as a faulty remesh might. The detail of the error the join stops
// with, or "" when it joins.
std::string JoinedCentreBrick(const std::function<void(FemModel&)>& breakIt, FemModel* joined = nullptr,
                              FemModel* globalOut = nullptr)
{
    FemModel source, local, global;
    KelTest::BlockMesher(source).AddBlock(KTools::Vec3D(0, 0, 0), KTools::Vec3D(3, 3, 3), 3, 3, 3, FemModel::kBrick20);
    source.AddOtherElem(100, 2, KTools::List<int>{1, 2});
    const int centre = 1 + 1 + 3 * (1 + 3 * 1);  // cell (1, 1, 1), i fastest
    KTools::ModelMerger().SplitSubmodel(source, KTools::List<int>{centre}, local, global);
    breakIt(local);
    AnalysisOptions options;
    options.connection_type = 0;
    KCore::KELCore core;
    try {
        auto merged = CodeWrapper::JoinGlobalLocal(&local, std::make_unique<FemModel>(global), &options, &core);
        if (joined) joined->CopyFrom(*merged);
        if (globalOut) globalOut->CopyFrom(global);
    } catch (const KCore::ExceptionBase& e) {
        EXPECT_EQ(e.Code(), CodeWrapper::kCutSurfaceNotShared);
        return e.message.CStr();
    }
    return "";
}

// The local model's node at a place, 0 when none.
int LocalNodeAt(const FemModel& local, const KTools::Vec3D& p)
{
    for (auto it = local.nodes.Begin(); it.Valid(); it.Next())
        if ((it.Value().position - p).Length() < 1e-9) return it.Key();
    return 0;
}

// The centre brick comes back whole: each of its six quadrilaterals is shared node for node,
// mid-side nodes too, with the bricks round it, and every element outside it is the block's.
TEST(CodeWrapperJoin, ACutOutBrickJoinsTheRestFaceForFaceAndTheRestStaysAsItWas)
{
    FemModel merged, global;
    EXPECT_EQ(JoinedCentreBrick([](FemModel&) {}, &merged, &global), "");
    EXPECT_EQ(merged.elems.Count(), 27);
    EXPECT_EQ(merged.nodes.Count(), global.nodes.Count());  // no node of the brick is new
    const FemModel::IdSet* cut = global.FindNodeSet("GLOBAL_CONNECT_SURF");
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->Count(), 20);
    EXPECT_EQ(KTools::ModelMerger::UnsharedCutFaces(merged, *cut), 0);
    EXPECT_STREQ(KTools::ModelMerger::ChangedGlobalElement(global, merged).CStr(), "");
}

// A cut face the remesh broke stops the join, naming what broke: the face's nodes, or the
// element outside the local model that the merge would change.
TEST(CodeWrapperJoin, ABrokenCutFaceOrAChangedOuterElementIsRefusedNamingIt)
{
    struct Case {
        const char* name;
        std::function<void(FemModel&)> breakIt;
        const char* detail;  // the start of the error's detail
    } cases[] = {
        // the corner at (1, 1, 1) off its place: the three faces there are the rest's alone
        {"a corner moved off the cut surface",
         [](FemModel& local) { local.FindNode(LocalNodeAt(local, {1, 1, 1}))->position.x += 0.01; },
         "3 faces of the cut surface are not shared node for node"},
        // a second brick on the same nodes: each face held three times
        {"the brick twice over",
         [](FemModel& local) { local.AddElemRecord(1000, local.elems.Begin().Value()); },
         "6 faces of the cut surface are not shared node for node"},
        // the remesh gave the spring between two outer corners other nodes
        {"a local element under an outer element's id",
         [](FemModel& local) {
             const KTools::List<int>& brick = local.elems.Begin().Value().nodes;
             local.AddOtherElem(100, 2, KTools::List<int>{brick[0], brick[1]});
         },
         "the merged model does not keep the global model's other element 100: its node list differs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string detail = JoinedCentreBrick(c.breakIt);
        EXPECT_EQ(detail.rfind(c.detail, 0), 0u) << detail;
        if (std::string(c.detail).find("faces") != std::string::npos) {
            EXPECT_NE(detail.find("the first at nodes "), std::string::npos) << detail;
        }
    }
}

}  // namespace
