// The growth script commands: what each hands the core for the statements of its edge cases (a
// core that keeps the arguments of its growth operations instead of growing), growth parameters
// given in a growth statement reaching the core's growth, every key the recorder writes for
// these commands being one of their parameters, and a record of them made through the core
// playing back into the same record. No analysis is solved: the grow commands meet a core
// without a mesh, which records them and refuses, as the core's own tests do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "core/app/exception_messages.hpp"
#include "core/app/kel_core.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "kcl/fretting/fretting_commands.hpp"
#include "kcl/params/front_fit_mixin.hpp"
#include "kcl/growth/growth_commands.hpp"
#include "kcl/language/kcl_parser.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "kcl/language/kcl_support.hpp"
#include "kcl/analysis/model_commands.hpp"
#include "kcl/settings/settings_commands.hpp"
#include "ktools/base/except.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/kcl/quiet_errors.hpp"
#include "testsupport/kcl/recorded_keys.hpp"
#include "testsupport/fracture/near_tip_results.hpp"
#include "testsupport/core/growth_step_testing.hpp"
#include "testsupport/kcl/test_commands.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/temp_current_dir.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"
#include "translators/nastran/nastran_out_options.hpp"
#include "translators/results/analysis_command_lines.hpp"

namespace {

using KelTest::QuietErrors;

using KTools::List;
using KTools::String;
using KTools::Vec3D;
using GP = GrowthParams;

// The analysis codes' wrappers for the scope; none after it, as the other tests expect.
class Wrappers {
public:
    Wrappers() { KCore::InstallCodeWrappers(); }
    ~Wrappers() { KCore::CodeWrapper::SetFactory(nullptr); }
    Wrappers(const Wrappers&) = delete;
    Wrappers& operator=(const Wrappers&) = delete;
};

// The rate per cycle at (dK, R = 0) of the growth model the parameters make current; -1 without.
double RateAt(const GrowthParams* params, double dK)
{
    if (params == nullptr || params->current_growth_model == nullptr) return -1.0;
    return params->current_growth_model->CycleRate(dK, 0.0, 0, nullptr).rate;
}

// A core that keeps what its growth operations are handed, and the growth parameters it held
// then, instead of growing.
class SpyCore : public KCore::KELCore {
public:
    struct Call {
        std::string op;
        int code = 0;
        int step = 0;
        std::string file;
        bool checkFit = false;
        bool print = false, sx = false, pairs = false;
        double lambda = 0.0;
        bool status = false;
        std::unique_ptr<AnalysisOptions> options;
        SifCompParams sif;
        GrowthVariables variables;
        TemplateParams templates;
        int fits = 0;
        std::vector<std::pair<int, std::string>> frontFiles;
        bool heldGrowth = false;
        int growthType = -1;
        double quasiStaticN = 0.0;
        double rateAt10 = -1.0;
        double distance = 0.0;
        std::vector<int> flags;
        SifHistParams hist;
        std::vector<std::string> files;
    };
    Call last;

    void Held(Call& c)
    {
        c.heldGrowth = StoredGrowthParams() != nullptr;
        if (StoredGrowthParams()) {
            c.growthType = StoredGrowthParams()->growth_type;
            c.quasiStaticN = StoredGrowthParams()->quasi_static_n;
        }
        c.rateAt10 = RateAt(StoredGrowthParams(), 10.0);
    }
    void AutoGrowth(int modelType, int currentStep, const String& fileName, const SifCompParams& sif,
                    const GrowthPlan&, const TemplateParams& templates, const List<FitFrontParams::FitData>& fits,
                    const AnalysisOptions& options, KCore::KELCoreStatusHandler* status,
                    KCore::KELCoreGrowthStatus* growthStatus, bool checkFit) override
    {
        last = Call();
        last.op = "AutoGrowth";
        last.code = modelType;
        last.step = currentStep;
        last.file = fileName.CStr();
        last.sif = sif;
        last.templates = templates;
        last.fits = fits.Count();
        last.options = options.Clone();
        last.status = status != nullptr || growthStatus != nullptr;
        last.checkFit = checkFit;
        Held(last);
        if (growthFailure != 0) {
            // 141: refused before any step; else the growth step named fails in the code, or in
            // a user hook that called sys.exit(hookExit).
            if (growthFailure == 141) throw KCore::ExceptionBase(141, "0");
            if (hookExit >= 0)
                throw KCore::GrowthStepFailed(
                    growthFailure, KCore::UserExtensionFailed("on_start_step",
                                                              "on_start_step in hook.py: sys.exit called with status 7",
                                                              hookExit));
            KCore::ExceptionBase cause(202, "ABAQUS error; see .dat file");
            cause.reason = "nonpositive jacobian";
            throw KCore::GrowthStepFailed(growthFailure, cause);
        }
    }
    int growthFailure = 0;  ///< AutoGrowth's failure: 0 none, 141 a refusal, else the step that fails
    int hookExit = -1;      ///< the status of the failing step's hook's sys.exit; -1: the code fails
    void CheckGrowthStatus(const String& fileName, int step, bool print, bool sxTransition, double lambda,
                           bool pairs) override
    {
        last = Call();
        last.op = "CheckGrowthStatus";
        last.file = fileName.CStr();
        last.step = step;
        last.print = print;
        last.sx = sxTransition;
        last.lambda = lambda;
        last.pairs = pairs;
    }
    void GrowCrack(const SifCompParams& sif, const GrowthVariables& variables, const TemplateParams& templates,
                   const List<FitFrontParams::FitData>& fits, const String& fileName,
                   KCore::KELCoreStatusHandler* status, bool checkFit) override
    {
        last = Call();
        last.op = "GrowCrack";
        last.sif = sif;
        last.variables = variables;
        last.templates = templates;
        last.fits = fits.Count();
        last.file = fileName.CStr();
        last.status = status != nullptr;
        last.checkFit = checkFit;
        Held(last);
    }
    void GrowCrackFromFile(const KTools::Dict<int, String>& frontFiles, const SifCompParams& sif,
                           const TemplateParams& templates, const List<FitFrontParams::FitData>& fits,
                           const String& saveFile, KCore::KELCoreStatusHandler* status) override
    {
        last = Call();
        last.op = "GrowCrackFromFile";
        for (auto it = frontFiles.Begin(); it.Valid(); it.Next())
            last.frontFiles.emplace_back(it.Key(), it.Value().CStr());
        std::sort(last.frontFiles.begin(), last.frontFiles.end());
        last.sif = sif;
        last.templates = templates;
        last.fits = fits.Count();
        last.file = saveFile.CStr();
        last.status = status != nullptr;
    }
    void GrowMergeCrack(const SifCompParams& sif, const GrowthVariables& variables, const TemplateParams& templates,
                        const List<FitFrontParams::FitData>& fits, const String& fileName,
                        KCore::KELCoreStatusHandler* status) override
    {
        last = Call();
        last.op = "GrowMergeCrack";
        last.sif = sif;
        last.variables = variables;
        last.templates = templates;
        last.fits = fits.Count();
        last.file = fileName.CStr();
        last.status = status != nullptr;
    }
    void ComputeCOD(double distance, bool atNodes) override
    {
        last = Call();
        last.op = "ComputeCOD";
        last.distance = distance;
        last.print = atNodes;
    }
    void IntegrateStep(int step) override
    {
        last = Call();
        last.op = "IntegrateStep";
        last.step = step;
    }
    void SifHistory(const List<SifHistFlags>& flags, const SifHistParams& params, const String& growthDataFile,
                    const List<String>& sifFiles, void*) override
    {
        last = Call();
        last.op = "SifHistory";
        for (const SifHistFlags f : flags) last.flags.push_back(static_cast<int>(f));
        last.hist = params;
        last.file = growthDataFile.CStr();
        for (const String& f : sifFiles) last.files.emplace_back(f.CStr());
    }
    void FileCall(const char* op, const String& fileName)
    {
        last = Call();
        last.op = op;
        last.file = fileName.CStr();
    }
    void ReadFullGrowthHist(const String& f) override { FileCall("ReadFullGrowthHist", f); }
    void ReadGrowthParams(const String& f) override { FileCall("ReadGrowthParams", f); }
    void SaveGrowthParams(const String& f) override { FileCall("SaveGrowthParams", f); }
    void SetLoadSchedule(const String& f) override { FileCall("SetLoadSchedule", f); }
};

// One statement bound, converted, executed and reset on its command of the test table, the way
// the playback runs it, with the command's exceptions let through.
void RunStatement(KelTest::CommandTable& table, const std::string& text)
{
    std::istringstream in(text);
    KclParser parser(&in);
    ASSERT_EQ(parser.ParseStatement(), KclParser::kCommand) << text;
    KclStatement s = parser.statement;
    std::unique_ptr<KclCommand>* entry = table.Find(s.commandName);
    ASSERT_NE(entry, nullptr) << text;
    KclCommand& command = **entry;
    KclPlayback::BindParameters(s.commandName, s.paramNames, s.valueKinds, s.valueTexts, command.descriptors,
                                command.index);
    KclPlayback::ConvertValues(s.paramNames, s.valueTexts, command.descriptors, command.bindings);
    try {
        command.Execute();
    } catch (...) {
        command.Reset();
        throw;
    }
    command.Reset();
}

std::vector<std::string> Names(const KclCommand& command)
{
    std::vector<std::string> names;
    for (const KclParamDesc& d : command.descriptors) names.emplace_back(d.name.CStr());
    return names;
}

int Position(const std::vector<std::string>& names, const char* name)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

TEST(GrowthCommands, TheGroupsAndOwnParametersComeInTheirOrder)
{
    SpyCore core;
    KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
    // Each command's own parameters, where they start, and group keys with their place.
    struct Case {
        const char* command;
        std::vector<std::string> own;
        int ownAt;  // -1: at the end
        std::vector<std::pair<const char*, int>> keys;  // key, expected position (-1: absent)
    };
    const Case cases[] = {
        {"AutoGrowth", {"model_type", "cur_step", "file_name", "check_fit"}, 45,
         {{"growth_type", 0}, {"constant_amp_R", 44}, {"sif_method", 49}}},
        {"CheckGrowthStatus", {"file_name", "step", "print", "sx_transition", "tran_lambda", "debug_pairs_plot"}, 0, {}},
        {"DebugDumpGrowthData", {"file_name", "step", "front", "point"}, 0, {}},
        {"GrowCrack", {"file_name", "check_fit"}, -1, {{"growth_type", 0}, {"constant_amp_R", 44}, {"sif_method", 45}}},
        {"GrowCrackFromFile", {"read_files", "front_indices", "save_file"}, -1, {{"sif_method", 0}}},
        {"GrowMergeCrack",
         {"file_name", "merge_fit_points", "front_merge_index", "front_merge_order", "front_not_merged",
          "not_merged_fit_points", "front_skipped", "fit_points", "old_points", "norms", "frt_idx", "frt_ord",
          "frt_skip"},
         -1,
         {{"sif_method", 0}, {"growth_type", -1}, {"fcg_model_flags", -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const KclCommand& command = **table.Find(c.command);
        const std::vector<std::string> names = Names(command);
        const int at = c.ownAt >= 0 ? c.ownAt : static_cast<int>(names.size() - c.own.size());
        ASSERT_GE(at, 0);
        ASSERT_LE(at + c.own.size(), names.size());
        EXPECT_EQ(std::vector<std::string>(names.begin() + at, names.begin() + at + c.own.size()), c.own);
        for (const auto& [key, position] : c.keys) EXPECT_EQ(Position(names, key), position) << key;
        // Every descriptor name has its binding.
        for (const std::string& n : names) EXPECT_NE(command.bindings.Lookup(n.c_str()), nullptr) << n;
    }
    // AutoGrowth's analysis options follow the front-fitting group.
    const std::vector<std::string> autoNames = Names(**table.Find("AutoGrowth"));
    EXPECT_LT(Position(autoNames, "smoothing_method"), Position(autoNames, "merge_tol"));
    EXPECT_LT(Position(autoNames, "temp_radius"), Position(autoNames, "smoothing_method"));
}

TEST(AutoGrowth, HandsTheCoreTheCodesOptionsTheStepAndTheFile)
{
    struct Case {
        const char* statement;
        int code;
        bool checkFit;
        double mergeTol;  // < 0: not checked
        const char* optionsClass;
    };
    const Case cases[] = {
        {"AutoGrowth(model_type=ABAQUS, cur_step=2, file_name='run.inp')", 4, true, -1.0, "ABAQUS"},
        {"AutoGrowth(model_type=ANSYS, cur_step=0, file_name='run.inp', check_fit=false)", 2, false, -1.0, "ANSYS"},
        {"AutoGrowth(model_type=NASTRAN, cur_step=1, file_name='a b.bdf', global_model='global.bdf')", 8, true,
         0.0001, "NASTRAN"},
        {"AutoGrowth(model_type=SIERRA, cur_step=1, file_name='s.i', global_model='g.g', merge_tol=0.5)", 16, true,
         0.5, "SIERRA"},
        {"AutoGrowth(model_type=OXBOLT, cur_step=3, file_name='o.inp')", 32, true, -1.0, "OXBOLT"},
        {"AutoGrowth(model_type=FDB, cur_step=3, file_name='o.fdb')", 1, true, -1.0, "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        SpyCore core;
        KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
        RunStatement(table, c.statement);
        ASSERT_EQ(core.last.op, "AutoGrowth");
        EXPECT_EQ(core.last.code, c.code);
        EXPECT_EQ(core.last.checkFit, c.checkFit);
        EXPECT_FALSE(core.last.status);  // no progress handler
        EXPECT_EQ(core.last.fits, 1);
        ASSERT_TRUE(core.last.options);
        const AnalysisOptions* o = core.last.options.get();
        const std::string kind = dynamic_cast<const AbaqusOutOptions*>(o)    ? "ABAQUS"
                                 : dynamic_cast<const AnsysOutOptions*>(o)   ? "ANSYS"
                                 : dynamic_cast<const NastranOutOptions*>(o) ? "NASTRAN"
                                 : dynamic_cast<const SierraOutOptions*>(o)  ? "SIERRA"
                                 : dynamic_cast<const OxboltOutOptions*>(o)  ? "OXBOLT"
                                                                             : "plain";
        EXPECT_EQ(kind, c.optionsClass);
        if (c.mergeTol >= 0.0) {
            EXPECT_EQ(o->merge_tol, c.mergeTol);
        }
    }
    SpyCore core;
    KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
    RunStatement(table, "AutoGrowth(model_type=ABAQUS, cur_step=2, file_name='run.inp')");
    EXPECT_EQ(core.last.step, 2);
    EXPECT_EQ(core.last.file, "run.inp");
    // The model type word is looked up exactly: another case is refused at its parameter.
    try {
        RunStatement(table, "AutoGrowth(model_type=abaqus, cur_step=2, file_name='run.inp')");
        ADD_FAILURE() << "no exception";
    } catch (const KclPlayback::InvalidWord& e) {
        EXPECT_STREQ(e.word.CStr(), "abaqus");
    }
    // The one front element type of both groups reaches the templates.
    RunStatement(table, "AutoGrowth(model_type=ABAQUS, cur_step=2, file_name='run.inp', front_elem_type=TET)");
    EXPECT_EQ(core.last.templates.front_elem_type, TemplateParams::TET);
}

// A growth step that fails leaves the core at the last completed step: the statement reports the
// failure and the record goes on (its tables of the completed steps), the run ending as failed.
// A refusal before any step ends the record as every core error does.
TEST(AutoGrowth, AFailedGrowthStepIsReportedAndTheRecordGoesOn)
{
    KelTest::InTempDir here("kel_autogrowth_fail");
    SpyCore core;
    KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
    core.growthFailure = 3;
    KelTest::LogCapture log;
    RunStatement(table, "AutoGrowth(model_type=ABAQUS, cur_step=0, file_name='run.inp')");
    ASSERT_EQ(core.FailedComputations().Count(), 1);
    EXPECT_STREQ(core.FailedComputations()[0].CStr(),
                 "AutoGrowth: Growth step 3: Error running ABAQUS: nonpositive jacobian");
    EXPECT_EQ(log.Count("AutoGrowth failed: Growth step 3: Error running ABAQUS: nonpositive jacobian"), 1)
        << log.Text();
    core.SetStatusFile("status.txt");
    core.Exit();
    std::ifstream status("status.txt");
    std::stringstream text;
    text << status.rdbuf();
    EXPECT_EQ(text.str(), "ERROR_STATUS\nAutoGrowth: Growth step 3: Error running ABAQUS: nonpositive jacobian\n");

    core.growthFailure = 141;
    try {
        RunStatement(table, "AutoGrowth(model_type=ABAQUS, cur_step=0, file_name='run.inp')");
        ADD_FAILURE() << "a refusal before any growth step went by";
    } catch (const KTools::ExceptBase& e) {
        EXPECT_EQ(e.code, 141);
    }
    EXPECT_EQ(core.FailedComputations().Count(), 1);
}

// A script's AutoGrowth raises the failed step with the record's message, and notes nothing for
// a status file the script never asked for; a user hook's sys.exit in a record ends the playback
// there, as failed (status 5 whatever the hook's status), with the box and the status file
// naming the hook's script and the status it gave.
TEST(AutoGrowth, AScriptsFailedStepRaisesAndAHooksExitEndsTheRecordAsFailed)
{
    struct Case {
        bool script;
        int hookExit;
        std::string message;
    };
    const std::string code = "Growth step 2: Error running ABAQUS: nonpositive jacobian";
    const std::string hook =
        "Growth step 2: User extension python error: on_start_step in hook.py: sys.exit called with status 7";
    const std::vector<Case> cases = {{true, -1, code}, {true, 7, hook}, {false, 7, hook}, {false, 0, hook}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script ? "script" : "record") + ", hook exit " + std::to_string(c.hookExit));
        KelTest::InTempDir here("kel_autogrowth_raise");
        SpyCore core;
        core.SetStatusFile("status.txt");
        KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
        auto* command = dynamic_cast<PCmdAutoGrowth*>(table.Find(String("AutoGrowth"))->get());
        ASSERT_NE(command, nullptr);
        command->raiseStepFailure = c.script;
        core.growthFailure = 2;
        core.hookExit = c.hookExit;
        KelTest::LogCapture log;
        const KclFatalHandlerScope stop(&KclStopPlayback);
        int stopped = -1;
        std::string raised;
        try {
            RunStatement(table, "AutoGrowth(model_type=ABAQUS, cur_step=0, file_name='run.inp')");
        } catch (const KclPlaybackStopped& e) {
            stopped = e.status;
        } catch (const KTools::ExceptBase& e) {
            raised = ExceptionMessageOf(e).CStr();
        }
        if (c.script) {
            EXPECT_EQ(raised, c.message);
            EXPECT_EQ(stopped, -1);
            EXPECT_EQ(core.FailedComputations().Count(), 0);
            EXPECT_FALSE(std::ifstream("status.txt").is_open());
            continue;
        }
        EXPECT_EQ(raised, "");
        EXPECT_EQ(stopped, PCmdAutoGrowth::kHookExitRunStatus);
        EXPECT_EQ(log.Count("AutoGrowth failed: " + c.message), 1) << log.Text();
        EXPECT_EQ(log.Count("The user extension asked to exit; the run ends with status 5"), 1) << log.Text();
        std::ifstream status("status.txt");
        std::stringstream text;
        text << status.rdbuf();
        EXPECT_EQ(text.str(), "ERROR_STATUS\nAutoGrowth: " + c.message + "\n");
    }
}

TEST(CheckGrowthStatus, PassesItsValuesInOrderAndChecksTheLastStepByDefault)
{
    SpyCore core;
    KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
    RunStatement(table, "CheckGrowthStatus()");
    EXPECT_EQ(core.last.op, "CheckGrowthStatus");
    EXPECT_EQ(core.last.file, "");
    EXPECT_EQ(core.last.step, -1);
    EXPECT_FALSE(core.last.print);
    EXPECT_FALSE(core.last.sx);
    EXPECT_EQ(core.last.lambda, 1.0);
    EXPECT_FALSE(core.last.pairs);
    RunStatement(table, "CheckGrowthStatus(file_name='st.txt', step=2, print=true, sx_transition=true, tran_lambda=0.25, "
               "debug_pairs_plot=true)");
    EXPECT_EQ(core.last.file, "st.txt");
    EXPECT_EQ(core.last.step, 2);
    EXPECT_TRUE(core.last.print);
    EXPECT_TRUE(core.last.sx);
    EXPECT_EQ(core.last.lambda, 0.25);
    EXPECT_TRUE(core.last.pairs);
}

TEST(GrowCrackFromFile, PairsTheFilesWithTheirFrontsLaterFilesReplacingEarlierOnes)
{
    struct Case {
        const char* indices;
        std::vector<int> list;
        std::vector<std::pair<int, std::string>> expected;
    };
    const Case cases[] = {
        {"[2, 5]", {2, 5}, {{2, "a.frt"}, {5, "c.frt"}}},
        {"", {}, {{1, "c.frt"}}},
        {"[3, 1, 4]", {3, 1, 4}, {{1, "b.frt"}, {3, "a.frt"}, {4, "c.frt"}}},
        {"[4, 4, 4]", {4, 4, 4}, {{4, "c.frt"}}},
        {"[0]", {0}, {{0, "c.frt"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.indices);
        const List<String> files{String("a.frt"), String("b.frt"), String("c.frt")};
        List<int> indices;
        for (const int i : c.list) indices.Append(i);
        const KTools::Dict<int, String> fronts = PCmdGrowCrackFromFile::FrontFiles(files, indices);
        std::vector<std::pair<int, std::string>> pairs;
        for (auto it = fronts.Begin(); it.Valid(); it.Next()) pairs.emplace_back(it.Key(), it.Value().CStr());
        std::sort(pairs.begin(), pairs.end());
        EXPECT_EQ(pairs, c.expected);
        // An empty list is given by a Python call only: a record's "[]" has no number type.
        if (c.list.empty()) continue;
        SpyCore core;
        KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
        RunStatement(table, std::string("GrowCrackFromFile(read_files=['a.frt', 'b.frt', 'c.frt'], front_indices=") +
                                c.indices + ", save_file='grown.crk')");
        ASSERT_EQ(core.last.op, "GrowCrackFromFile");
        EXPECT_EQ(core.last.frontFiles, c.expected);
        EXPECT_EQ(core.last.file, "grown.crk");
        EXPECT_TRUE(core.last.status);
    }
}

TEST(GrowCrack, TheConstantStepsReachTheGrowthVariablesAndTheFileAndFitFlagTheCore)
{
    SpyCore core;
    KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
    RunStatement(table, "GrowCrack(const_median_step=0.3, temp_radius=0.5, file_name='step1', check_fit=false)");
    ASSERT_EQ(core.last.op, "GrowCrack");
    EXPECT_EQ(core.last.variables.dist_step, 0.3);
    EXPECT_EQ(core.last.file, "step1");
    EXPECT_FALSE(core.last.checkFit);
    EXPECT_TRUE(core.last.status);
    ASSERT_EQ(core.last.templates.radii.Count(), 1);
    EXPECT_EQ(core.last.templates.radii[0], 0.5);
    RunStatement(table, "GrowCrack()");
    EXPECT_TRUE(core.last.checkFit);
    EXPECT_EQ(core.last.file, "");
}

TEST(GrowMergeCrack, TheMergeListsChangeNothingAndTheGrowthKeysAreNotItsOwn)
{
    SpyCore core;
    KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
    RunStatement(table, "GrowMergeCrack(dist_step=0.2, file_name='merged')");
    const SpyCore::Call without = std::move(core.last);
    RunStatement(table, "GrowMergeCrack(dist_step=0.2, file_name='merged', fit_points=[[0, 0, 0], [1, 2, 3]], "
               "frt_idx=[1, 2], frt_ord=[true, false])");
    ASSERT_EQ(core.last.op, "GrowMergeCrack");
    EXPECT_EQ(core.last.file, without.file);
    EXPECT_EQ(core.last.variables.dist_step, without.variables.dist_step);
    EXPECT_EQ(core.last.variables.dist_step, 0.2);
    EXPECT_EQ(core.last.fits, without.fits);
    EXPECT_EQ(core.last.templates.radii.Count(), without.templates.radii.Count());
    EXPECT_TRUE(core.last.status);

    const KclCommand& command = **table.Find("GrowMergeCrack");
    List<String> names{String("growth_type")};
    List<KclValueType> types{kKclString};
    List<String> values{String("SUBCRITICAL")};
    EXPECT_THROW(KclPlayback::BindParameters("GrowMergeCrack", names, types, values, command.descriptors,
                                             command.index),
                 KclPlayback::InvalidParameter);
}

TEST(DebugDumpGrowthData, OnlyAFileNameDumpsTheFirstPointOfTheFirstFrontOfTheLastStep)
{
    KelTest::InTempDir here("kel_kcl_growth_dump");
    KCore::KELCore core;
    KelTest::GrowthOf(core).crackGrowth = std::make_unique<CrackGrowth>();
    CrackGrowth& cg = *KelTest::GrowthOf(core).crackGrowth;
    // Both steps hold the fronts the points go into.
    cg.EnsureFront(0, 0);
    cg.EnsureFront(1, 1);
    const auto point = [](double k) {
        FrontPoint p;
        p.Ks.Append(Vec3D(k, k + 1.0, k + 2.0));
        p.Temp.Append(k * 10.0);
        return p;
    };
    cg.steps[0].fronts[0].points.Append(point(1.0));
    cg.steps[1].fronts[0].points.Append(point(4.0));  // the one
    cg.steps[1].fronts[0].points.Append(point(7.0));
    cg.steps[1].fronts[1].points.Append(point(9.0));
    KelTest::GrowthOf(core).growthParams = std::make_unique<GrowthParams>();
    KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
    RunStatement(table, "DebugDumpGrowthData(file_name='dump.txt')");
    std::ifstream in("dump.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("    begin sifs\n        4 5 6\n    end sifs\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("    begin temps\n        40\n    end temps\n"), std::string::npos) << text.str();

    // Played with the log open, the command echoes nothing, not even its header: the log holds
    // only the empty line after the run.
    {
        std::ofstream log("playback.log");
        KelTest::CommandTable logged = KelTest::TestCommandTable(core, &log);
        KclPlayback engine(&logged, &log, &core);
        std::istringstream record("DebugDumpGrowthData(file_name='dump2.txt', step=0)\n");
        EXPECT_TRUE(engine.Run(record, "record.kcl"));
    }
    EXPECT_EQ(KelTest::ReadFile("playback.log"), "\n");
    std::ifstream second("dump2.txt");
    std::stringstream secondText;
    secondText << second.rdbuf();
    EXPECT_NE(secondText.str().find("    begin sifs\n        1 2 3\n    end sifs\n"), std::string::npos)
        << secondText.str();
}

// The fault mended: growth parameters given to AutoGrowth or GrowCrack were bound and dropped,
// and the run grew with the model the core held. Given, they replace the core's as
// SetGrowthParams does; not given, the core's stay.
TEST(GrowthCommands, AStatementsGrowthModelReachesTheCore)
{
    // Paris da/dN = C dK^n with C = 1e-10, n = 3: 1e-7 per cycle at dK = 10.
    const char* const paris = "fcg_model_flags=[PARIS], fcg_model_props=[1e-10, 3, 5, 50]";
    const std::string statements[] = {
        std::string("GrowCrack(dist_step=0.1, ") + paris + ")",
        std::string("AutoGrowth(model_type=ABAQUS, cur_step=1, file_name='run.inp', ") + paris + ")",
    };
    for (const std::string& statement : statements) {
        SCOPED_TRACE(statement);
        SpyCore core;
        KelTest::GrowthOf(core).growthParams = std::make_unique<GrowthParams>();
        KelTest::GrowthOf(core).growthParams->growth_type = GP::GrowthType::QUASI_STATIC;
        KelTest::GrowthOf(core).growthParams->quasi_static_n = 3.5;
        KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
        RunStatement(table, statement);
        EXPECT_TRUE(core.last.heldGrowth);
        EXPECT_EQ(core.last.growthType, GP::GrowthType::SUBCRITICAL);
        EXPECT_NEAR(core.last.rateAt10, 1e-7, 1e-12 * 1e-7);
        EXPECT_NE(core.ModelState() & KCore::KELCore::kStateGrowthParams, 0);
    }
    // The statement's own growth type and exponent, and nothing given: the core's stay.
    struct Case {
        const char* statement;
        int type;
        double n;
    };
    const Case cases[] = {
        {"GrowCrack(growth_type=QUASI_STATIC, quasi_static_n=2.5)", GP::GrowthType::QUASI_STATIC, 2.5},
        {"GrowCrack(dist_step=0.1)", GP::GrowthType::QUASI_STATIC, 3.5},
        {"AutoGrowth(model_type=ABAQUS, cur_step=1, file_name='run.inp', quasi_static_n=1.5, "
         "growth_type=QUASI_STATIC)",
         GP::GrowthType::QUASI_STATIC, 1.5},
        {"AutoGrowth(model_type=ABAQUS, cur_step=1, file_name='run.inp')", GP::GrowthType::QUASI_STATIC, 3.5},
        // The constant median step of GrowCrack is the step variables', not a growth parameter.
        {"GrowCrack(const_median_step=0.3)", GP::GrowthType::QUASI_STATIC, 3.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        SpyCore core;
        KelTest::GrowthOf(core).growthParams = std::make_unique<GrowthParams>();
        KelTest::GrowthOf(core).growthParams->growth_type = GP::GrowthType::QUASI_STATIC;
        KelTest::GrowthOf(core).growthParams->quasi_static_n = 3.5;
        KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
        RunStatement(table, c.statement);
        EXPECT_EQ(core.last.growthType, c.type);
        EXPECT_EQ(core.last.quasiStaticN, c.n);
    }
    // One statement's parameters do not carry over into the next of the same command.
    SpyCore core;
    KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
    RunStatement(table, std::string("GrowCrack(") + paris + ")");
    KelTest::GrowthOf(core).growthParams->quasi_static_n = 4.5;  // changed after the statement, as another command would
    RunStatement(table, "GrowCrack()");
    EXPECT_EQ(core.last.quasiStaticN, 4.5);
    EXPECT_NEAR(core.last.rateAt10, 1e-7, 1e-12 * 1e-7);
}

// A record of a growth statement that gave growth parameters replays to the same growth: the
// parameters are recorded as a SetGrowthParams statement before the growth command's own.
TEST(GrowthCommands, GivenGrowthParametersAreRecordedBeforeTheGrowthStatement)
{
    QuietErrors quiet;
    KCore::KELCore core;  // no mesh: GrowCrack records itself and refuses with 151
    std::ostringstream* record = KelTest::RecordCommands(core);
    KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
    try {
        RunStatement(table, "GrowCrack(dist_step=0.1, temp_radius=0.5, growth_type=QUASI_STATIC, quasi_static_n=2.5)");
        ADD_FAILURE() << "no exception";
    } catch (const KTools::ExceptBase& e) {
        EXPECT_EQ(e.Code(), 151);
    }
    const std::string text = record->str();
    const std::size_t set = text.find("\nSetGrowthParams(\n");
    const std::size_t grow = text.find("\nGrowCrack(\n");
    ASSERT_NE(set, std::string::npos) << text;
    ASSERT_NE(grow, std::string::npos) << text;
    EXPECT_LT(set, grow);
    EXPECT_NE(text.find("quasi_static_n=2.5"), std::string::npos) << text;
    EXPECT_EQ(text.find("quasi_static_n", grow), std::string::npos) << text;
}

// The record of a session of the six commands through the core, each refused where a mesh is
// needed after it recorded itself: a transition check, automatic growth on each code without a
// cracked model, and the three grow commands.
std::string CoreSession(KCore::KELCore& core)
{
    std::ostringstream* record = KelTest::RecordCommands(core);
    const auto tryIt = [](const std::function<void()>& run) {
        try {
            run();
        } catch (const KTools::ExceptBase&) {
        }
    };
    core.CheckGrowthStatus("status.txt", 0, false, true, 0.25, true);
    core.CheckGrowthStatus("", -1, false, false, 1.0, false);
    SifCompParams sif;
    sif.sif_method = SifCompParams::M_INTEGRAL;
    TemplateParams templates;
    templates.radii = {0.5};
    templates.num_rings = 4;
    GrowthPlan plan;
    plan.numSteps = 3;
    plan.maximumSteps = 3;  // a plan that counts its steps stops at their number
    plan.checkFlags |= GrowthPlan::kMaxSteps;
    List<FitFrontParams::FitData> fits;
    FitFrontParams::FitData fit;
    fits.Append(fit);
    for (const int code : {2, 4, 8, 16, 32}) {
        std::unique_ptr<AnalysisOptions> options;
        switch (code) {
        case 2: options = std::make_unique<AnsysOutOptions>(); break;
        case 4: options = std::make_unique<AbaqusOutOptions>(); break;
        case 8: options = std::make_unique<NastranOutOptions>(); break;
        case 16: options = std::make_unique<SierraOutOptions>(); break;
        default: options = std::make_unique<OxboltOutOptions>(); break;
        }
        options->global_model = "global.inp";
        options->merge_tol = 0.5;
        options->del_file_list = code == 2 ? "rst,log" : "";
        options->del_anal_files = code == 2;
        tryIt([&] { core.AutoGrowth(code, 1, "run.inp", sif, plan, templates, fits, *options, nullptr, nullptr, code != 8); });
    }
    GrowthVariables variables;
    variables.dist_step = 0.25;
    variables.front_mult = {1.0, 0.5};
    tryIt([&] { core.GrowCrack(sif, variables, templates, fits, "out/step.inp", nullptr, false); });
    tryIt([&] { core.GrowCrack(sif, GrowthVariables(), templates, fits, "", nullptr, true); });
    KTools::Dict<int, String> files;
    files.Insert(2, "b front.txt");
    files.Insert(1, "fronts/a.txt");
    tryIt([&] { core.GrowCrackFromFile(files, sif, templates, fits, "grown.crk", nullptr); });
    tryIt([&] { core.GrowMergeCrack(sif, variables, templates, fits, "merged.inp", nullptr); });
    return record->str();
}

// The statements of a record, each with the blank line before it.
std::vector<std::string> Statements(const std::string& text)
{
    std::vector<std::string> statements;
    std::istringstream in(text);
    std::string line, current;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] != ' ' && !current.empty() && current.find('(') != std::string::npos) {
            // A new statement starts; the blank line before it belongs to it.
            std::string blank;
            if (current.size() >= 2 && current.substr(current.size() - 2) == "\n\n") {
                current.pop_back();
                blank = "\n";
            }
            statements.push_back(current);
            current = blank;
        }
        current += line + "\n";
    }
    if (!current.empty()) statements.push_back(current);
    return statements;
}

const char* const kGrowthCommands[] = {"AutoGrowth", "CheckGrowthStatus", "DebugDumpGrowthData",
                                       "GrowCrack", "GrowCrackFromFile", "GrowMergeCrack"};

// Every key the recorder writes for these commands is a parameter of the command, of the type
// the record gives it.
TEST(GrowthCommands, EveryRecordedKeyIsAParameterOfItsRecordedType)
{
    const Wrappers wrappers;
    QuietErrors quiet;
    KCore::KELCore core;
    const std::string text = CoreSession(core);
    KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
    const std::vector<std::string> seen = KelTest::ExpectRecordedKeysBind(table, text, [](const KTools::String& n) {
        bool known = false;
        for (const char* c : kGrowthCommands) known = known || n == c;
        return known;
    });
    const std::vector<std::string> expected = {"CheckGrowthStatus", "CheckGrowthStatus", "AutoGrowth", "AutoGrowth",
                                               "AutoGrowth",        "AutoGrowth",        "AutoGrowth", "GrowCrack",
                                               "GrowCrack",         "GrowCrackFromFile", "GrowMergeCrack"};
    EXPECT_EQ(seen, expected) << text;
}

// Acceptance: the record made through the core plays back, statement by statement (the grow
// commands are refused after recording, as the core's own calls were), into a record equal to it
// byte for byte.
TEST(GrowthCommands, APlayedRecordRecordsItselfAgain)
{
    const Wrappers wrappers;
    QuietErrors quiet;
    KCore::KELCore first;
    const std::string text = CoreSession(first);
    for (const char* key : {"model_type=ANSYS", "model_type=OXBOLT", "global_model=", "read_files=", "front_mult=",
                            "sx_transition=true", "check_fit=false", "num_steps=3"})
        ASSERT_NE(text.find(key), std::string::npos) << key << "\n" << text;

    KCore::KELCore core;
    std::ostringstream* again = KelTest::RecordCommands(core);
    const std::vector<std::string> statements = Statements(text);
    EXPECT_EQ(statements.size(), 11u);
    for (const std::string& statement : statements) KelTest::PlayOnTestTable(core, statement);
    EXPECT_EQ(again->str(), text);
}

// The echo of `statement` on its command of `table`: bound and converted as the playback does
// before it echoes, not executed.
std::string EchoOf(KelTest::CommandTable& table, const std::string& statement)
{
    std::istringstream in(statement);
    KclParser parser(&in);
    EXPECT_EQ(parser.ParseStatement(), KclParser::kCommand) << statement;
    KclStatement s = parser.statement;
    std::unique_ptr<KclCommand>* entry = table.Find(s.commandName);
    if (entry == nullptr) {
        ADD_FAILURE() << statement;
        return std::string();
    }
    KclCommand& command = **entry;
    KclPlayback::BindParameters(s.commandName, s.paramNames, s.valueKinds, s.valueTexts, command.descriptors,
                                command.index);
    KclPlayback::ConvertValues(s.paramNames, s.valueTexts, command.descriptors, command.bindings);
    std::ostringstream out;
    command.Echo(out);
    command.Reset();  // as after its execution: the lists given do not reach the next statement
    return out.str();
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The echo lines of the growth and growth-data commands as the echo table gives them: each
// command's header, its own lines with their label widths and conditions, and its groups.
TEST(GrowthCommandEcho, OwnLinesAndGroupsOfEachCommand)
{
    struct Case {
        const char* statement;
        std::string start;                // the echo begins with this
        std::string end;                  // and ends with this ("" : not checked)
        std::vector<const char*> has;     // lines of the groups that are written
        std::vector<const char*> hasNot;  // labels of groups or lines that are not
    };
    const std::string sifLine = "\n    do_therm_terms          : 0\n";
    const Case cases[] = {
        {"AutoGrowth(model_type=ABAQUS, cur_step=2, file_name='run.inp', check_fit=false)",
         "executing an AutoGrowth command\n"
         "    model_type         : ABAQUS\n"
         "    cur_step           : 2\n"
         "    file_name          : run.inp\n"
         "    check_fit               : 0\n"
         "    sif_method              : \n",
         "",
         {"\n    num_steps           : ", "\n    smoothing_method        : "},
         {"growth_type", "fcg_model"}},
        {"AutoGrowth(model_type=ABAQUS, cur_step=2, file_name='run.inp')",
         "executing an AutoGrowth command\n"
         "    model_type         : ABAQUS\n"
         "    cur_step           : 2\n"
         "    file_name          : run.inp\n"
         "    sif_method              : \n",
         "", {}, {"check_fit", "growth_type"}},
        {"CheckGrowthStatus(file_name='s.txt', step=2, print=true)", "executing a CheckGrowthStatus command\n",
         "executing a CheckGrowthStatus command\n", {}, {}},
        {"IntegrateStep(step=2)", "executing an IntegrateStep command\n", "executing an IntegrateStep command\n", {},
         {}},
        {"ComputeCOD(distance=0.000001234, at_nodes=false)",
         "executing a ComputeCOD command\n"
         "    distance          : 1.234e-06\n"
         "    at_nodes          : 0\n",
         "executing a ComputeCOD command\n"
         "    distance          : 1.234e-06\n"
         "    at_nodes          : 0\n",
         {}, {}},
        {"ComputeCOD(distance=2.0)", "executing a ComputeCOD command\n    distance          : 2\n    at_nodes          : 1\n",
         "executing a ComputeCOD command\n    distance          : 2\n    at_nodes          : 1\n", {}, {}},
        {"GrowCrack(file_name='s1', check_fit=false)", "executing a GrowCrack command\n    dist_step       : ",
         "    file_name               : s1\n    check_fit               : 0\n", {"\n    smoothing_method        : "},
         {"sif_method", "do_therm_terms", "growth_type"}},
        {"GrowCrack()", "executing a GrowCrack command\n    dist_step       : ", "    file_name               : \n", {},
         {"check_fit", "sif_method"}},
        {"GrowMergeCrack(file_name='m', frt_idx=[1, 2])", "executing a GrowMergeCrack command\n    dist_step       : ",
         "    file_name               : m\n", {"\n    smoothing_method        : "},
         {"sif_method", "frt_idx", "growth_type"}},
        {"GrowCrackFromFile(read_files=['a.frt', 'b.frt'], front_indices=[2, 5], save_file='g.crk')",
         "executing a GrowCrackFromFile command\n",
         "    read_files        : [a.frt,b.frt]\n    save_file         : g.crk\n", {"\n    smoothing_method        : "},
         {"sif_method", "do_therm_terms", "front_indices"}},
        {"ReadFullGrowthHist(file_name='h.txt')", "", "executing a ReadFullGrowthHist command\n    file_name          : h.txt\n",
         {}, {}},
        {"ReadGrowthParams(file_name='g.txt')", "", "executing a ReadGrowthParams command\n    file_name          : g.txt\n", {},
         {}},
        {"SaveGrowthParams(file_name='g.txt')", "", "executing a SaveGrowthParams command\n    file_name         : g.txt\n", {},
         {}},
        {"SetLoadSchedule(file_name='m.txt')", "", "executing a SetLoadSchedule command\n    file_name          : m.txt\n", {},
         {}},
        {"SetGrowthParams(file_name='g.txt', growth_type=QUASI_STATIC)",
         "executing a SetGrowthParams command\n file_name : g.txt\n    dist_step       : ", "", {}, {"growth_type"}},
        {"SetGrowthParams(growth_type=QUASI_STATIC)",
         "executing a SetGrowthParams command\n    growth_type           : QUASI_STATIC\n", "", {"\n    dist_step       : "},
         {"\n file_name : "}},
        {"SifHistory(flags=[INTERACTIVE], sif_files=['a.sif', 'b.sif'])",
         "executing a SifHistory command\n    flags            : [INTERACTIVE]\n    path_type         : \n",
         "    growth_data_file : \n    sif_files        : [a.sif,b.sif]\n", {}, {}},
        {"SifHistory()", "executing a SifHistory command\n    flags            : []\n    path_type         : \n",
         "    growth_data_file : \n    sif_files        : []\n", {}, {}},
    };
    SpyCore core;
    KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        const std::string echo = EchoOf(table, c.statement);
        EXPECT_EQ(echo.compare(0, c.start.size(), c.start), 0) << echo;
        if (!c.end.empty()) {
            EXPECT_TRUE(EndsWith(echo, c.end)) << echo;
        }
        for (const char* line : c.has) EXPECT_NE(echo.find(line), std::string::npos) << line << "\n" << echo;
        for (const char* label : c.hasNot) EXPECT_EQ(echo.find(label), std::string::npos) << label << "\n" << echo;
    }
    // AutoGrowth's SIF group comes right after its own lines, GrowCrack's has none.
    EXPECT_NE(EchoOf(table, "AutoGrowth(model_type=ABAQUS, cur_step=0, file_name='r')").find(sifLine), std::string::npos);
}

// The reset of each command as the reset table gives it: what it empties, and what it leaves.
TEST(GrowthCommandReset, EachCommandEmptiesWhatItsRowNames)
{
    SpyCore core;
    KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
    const auto command = [&table](const char* name) -> KclCommand& { return **table.Find(name); };
    const char* const fit = "smoothing_method=[MOVING_POLY], polynomial_order=[3], discard=[[1, 2]], "
                            "extrapolate=[[0.1, 0.2]], retain_all_nodes=[true], mult_poly_ratio=[2], mv_poly_range=[4], "
                            "is_partial_fit=[true], partial_extension_tol=[0.5]";
    const auto fitsEmpty = [](const FitFrontParamMixin& f) {
        return f.smoothingMethods.Count() == 0 && f.polynomialOrders.Count() == 0 && f.discards.Count() == 0 &&
               f.extrapolates.Count() == 0 && f.retainAllNodes.Count() == 0 && f.multPolyRatios.Count() == 0 &&
               f.mvPolyRanges.Count() == 0 && f.partialFits.Count() == 0 && f.partialExtensionTols.Count() == 0;
    };

    RunStatement(table, "CheckGrowthStatus(file_name='s.txt', step=3)");
    auto& check = dynamic_cast<PCmdCheckGrowthStatus&>(command("CheckGrowthStatus"));
    EXPECT_TRUE(check.fileName.IsEmpty());
    EXPECT_EQ(check.step, 3);  // left as it was

    RunStatement(table, std::string("GrowCrack(file_name='g', ") + fit + ")");
    auto& grow = dynamic_cast<PCmdGrowCrack&>(command("GrowCrack"));
    EXPECT_TRUE(fitsEmpty(grow));
    EXPECT_EQ(grow.fileName, "g");

    RunStatement(table, std::string("GrowMergeCrack(file_name='m', ") + fit + ")");
    auto& merge = dynamic_cast<PCmdGrowMergeCrack&>(command("GrowMergeCrack"));
    EXPECT_TRUE(fitsEmpty(merge));

    RunStatement(table, std::string("AutoGrowth(model_type=ANSYS, cur_step=1, file_name='r.inp', ") + fit +
                             ", del_file_list=[rst, log])");
    auto& autoGrowth = dynamic_cast<PCmdAutoGrowth&>(command("AutoGrowth"));
    EXPECT_TRUE(fitsEmpty(autoGrowth));
    EXPECT_EQ(autoGrowth.delFileList.Count(), 0);
    EXPECT_EQ(autoGrowth.modelType, "ANSYS");

    RunStatement(table, std::string("GrowCrackFromFile(read_files=['a.frt', 'b.frt'], front_indices=[2, 5], ") + fit +
                             ")");
    auto& fromFile = dynamic_cast<PCmdGrowCrackFromFile&>(command("GrowCrackFromFile"));
    EXPECT_EQ(fromFile.readFiles.Count(), 0);
    EXPECT_EQ(fromFile.frontIndices.Count(), 0);
    EXPECT_TRUE(fitsEmpty(fromFile));

    RunStatement(table, "SifHistory(flags=[PLANE], growth_data_file='g.dat', sif_files=['a.sif'])");
    auto& hist = dynamic_cast<PCmdSifHistory&>(command("SifHistory"));
    EXPECT_EQ(hist.flags.Count(), 0);
    EXPECT_EQ(hist.sifFiles.Count(), 0);
    EXPECT_EQ(hist.growthDataFile, "g.dat");

    // The rows that reset nothing.
    RunStatement(table, "ComputeCOD(distance=0.5, at_nodes=false)");
    auto& cod = dynamic_cast<PCmdComputeCOD&>(command("ComputeCOD"));
    EXPECT_EQ(cod.distance, 0.5);
    EXPECT_FALSE(cod.atNodes);
    RunStatement(table, "SetGrowthParams(growth_type=QUASI_STATIC, fcg_model_flags=[PARIS], "
                        "fcg_model_props=[1e-10, 3, 5, 50])");
    auto& set = dynamic_cast<PCmdSetGrowthParams&>(command("SetGrowthParams"));
    EXPECT_EQ(set.growthModelKeywords.Count(), 1);
    EXPECT_EQ(set.growthModelConstants.Count(), 4);
    for (const char* name : {"ReadFullGrowthHist", "ReadGrowthParams", "SaveGrowthParams", "SetLoadSchedule"}) {
        SCOPED_TRACE(name);
        RunStatement(table, std::string(name) + "(file_name='f.txt')");
        EXPECT_EQ(dynamic_cast<KclFileNameCommand&>(command(name)).fileName, "f.txt");
    }
}

// The commands that copy their parameters to the core: the values given, and the defaults.
TEST(GrowthCommands, TheCopyingCommandsHandTheCoreTheirValues)
{
    struct Case {
        const char* statement;
        const char* op;
        int step;
        double distance;
        bool atNodes;
        const char* file;
    };
    const Case cases[] = {
        {"IntegrateStep()", "IntegrateStep", -1, 0.0, false, ""},
        {"IntegrateStep(step=4)", "IntegrateStep", 4, 0.0, false, ""},
        {"ComputeCOD(distance=0.25)", "ComputeCOD", 0, 0.25, true, ""},
        {"ComputeCOD(distance=3, at_nodes=false)", "ComputeCOD", 0, 3.0, false, ""},
        {"ReadFullGrowthHist(file_name='h.txt')", "ReadFullGrowthHist", 0, 0.0, false, "h.txt"},
        {"ReadFullGrowthHist()", "ReadFullGrowthHist", 0, 0.0, false, ""},
        {"ReadGrowthParams()", "ReadGrowthParams", 0, 0.0, false, ""},
        {"SaveGrowthParams(file_name='s p.txt')", "SaveGrowthParams", 0, 0.0, false, "s p.txt"},
        {"SetLoadSchedule(file_name='mission.txt')", "SetLoadSchedule", 0, 0.0, false, "mission.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        SpyCore core;
        KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
        RunStatement(table, c.statement);
        EXPECT_EQ(core.last.op, c.op);
        EXPECT_EQ(core.last.step, c.step);
        EXPECT_EQ(core.last.distance, c.distance);
        EXPECT_EQ(core.last.print, c.atNodes);
        EXPECT_EQ(core.last.file, c.file);
    }
}

// SifHistory codes its flags and its two words; an empty word keeps the record's code.
TEST(SifHistory, CodesTheFlagsAndTheWordsAnEmptyWordKeepingTheRecordsCode)
{
    struct Case {
        const char* statement;
        std::vector<int> flags;
        int path;
        int start;
    };
    // Flags INTERACTIVE 1, PLANE 0; paths CONST_N 0, CLOSEST 1, PLANE 2; starts NONE 0,
    // LENGTH 1, POINT 2. A fresh record: path 0, start 1.
    const Case cases[] = {
        {"SifHistory(start_type=POINT)", {}, 0, 2},
        {"SifHistory(path_type=CLOSEST)", {}, 1, 1},
        {"SifHistory(flags=[INTERACTIVE, PLANE], path_type=PLANE, start_type=NONE)", {1, 0}, 2, 0},
        {"SifHistory(path_type=CONST_N, start_type=LENGTH)", {}, 0, 1},
    };
    SpyCore core;
    KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        RunStatement(table, "SifHistory(path_type=CLOSEST, start_type=POINT)");  // an earlier call's words
        RunStatement(table, c.statement);
        ASSERT_EQ(core.last.op, "SifHistory");
        EXPECT_EQ(core.last.flags, c.flags);
        EXPECT_EQ(core.last.hist.path_type, c.path);
        EXPECT_EQ(core.last.hist.start_type, c.start);
    }
    // An unknown flag is refused at its parameter, with the word.
    try {
        RunStatement(table, "SifHistory(flags=[LINEAR])");
        ADD_FAILURE() << "no exception";
    } catch (const KclPlayback::InvalidWord& e) {
        EXPECT_STREQ(e.parameter.CStr(), "flags");
        EXPECT_STREQ(e.word.CStr(), "LINEAR");
    }
}

// The fault mended: a path or start type outside its table threw an exception without a message
// that no report caught. It is a parameter error naming the parameter and the word; the core is
// not called.
TEST(SifHistory, AnUnknownPathOrStartTypeIsAParameterErrorNamingParameterAndWord)
{
    struct Case {
        const char* statement;
        const char* line;
    };
    const Case cases[] = {
        {"SifHistory(path_type=PLANES)", "    path_type: PLANES"},
        {"SifHistory(path_type=plane)", "    path_type: plane"},
        {"SifHistory(path_type=PLANE, start_type=LEN)", "    start_type: LEN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        KelTest::InTempDir here("kel_kcl_sif_history");
        SpyCore core;
        core.SetStatusFile("status.txt");
        std::ostringstream log;
        KelTest::CommandTable table = KelTest::TestCommandTable(core, &log);
        QuietErrors quiet;
        const KclFatalHandlerScope stopHere(&KclStopPlayback);
        int status = 0;
        // Played as a record: the word is refused at its parameter, before the command runs.
        KclPlayback engine(&table, nullptr, &core);
        std::istringstream in(std::string(c.statement) + "\n");
        try {
            engine.Run(in, "record.kcl");
        } catch (const KclPlaybackStopped& stopped) {
            status = stopped.status;
        }
        EXPECT_EQ(status, 3);
        EXPECT_EQ(core.last.op, "");
        const std::string text = log.str() + quiet.text.str();
        EXPECT_NE(text.find("Parameter Error: "), std::string::npos) << text;
        EXPECT_NE(text.find(std::string(c.line) + "\n"), std::string::npos) << text;
        std::ifstream statusFile("status.txt");
        std::stringstream written;
        written << statusFile.rdbuf();
        EXPECT_NE(written.str().find(c.line), std::string::npos) << written.str();
    }
}

// AutoGrowth with a global model and no merge tolerance runs with 0.0001, which the command's
// field then holds.
TEST(AutoGrowth, AGlobalModelWithoutMergeToleranceRunsWithTheSmallOne)
{
    SpyCore core;
    KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
    RunStatement(table, "AutoGrowth(model_type=ABAQUS, cur_step=1, file_name='r.inp', global_model='g.inp')");
    ASSERT_EQ(core.last.op, "AutoGrowth");
    ASSERT_TRUE(core.last.options);
    EXPECT_EQ(core.last.options->merge_tol, 0.0001);
    EXPECT_EQ(core.last.options->global_model, "g.inp");
    EXPECT_EQ(dynamic_cast<PCmdAutoGrowth&>(**table.Find("AutoGrowth")).mergeTol, 0.0001);
}

// The penny of radius 2 in the demo block with the near-tip field of K_I = 100 as its results.
std::unique_ptr<KCore::KELCore> PennyWithResults()
{
    auto core = KelTest::DemoBlockCore();
    EXPECT_TRUE(core->InsertAndMeshFlaw(*KelTest::CentredPenny(2.0), nullptr));
    KelTest::ModelsOf(*core).results = KelTest::ModeINearTipResults(*KelTest::ModelsOf(*core).model, 100.0, 1);
    KelTest::SetModelState(*core,
                           core->ModelState() | KCore::KELCore::kStateMeshLoaded | KCore::KELCore::kStateDisplacements);
    return core;
}

// The crack growth history as its database section writes it: every step's fronts, points,
// extensions and cycles, each number to its last written digit.
std::string HistoryText(const KCore::KELCore& core)
{
    std::ostringstream text;
    if (core.CrackHistory()) core.CrackHistory()->Write(text);
    return text.str();
}

// Acceptance: a growth step by passes with the HCF threshold switched off, replayed from its
// session record on the same model, grows the crack as the run recorded did, to the last digit
// of every extension and cycle count. The record must carry the step's passes: without them the
// replay's step had none to grow by.
TEST(GrowthCommands, AGrowthStepByPassesReplayedFromItsRecordGrowsTheSameCrack)
{
    const Wrappers wrappers;
    KelTest::InTempDir here("kel_kcl_replay_passes");
    const std::string schedule =
        "[\"VERSION: 2\", \"SCHEDULE (\", \"REPEAT_COUNT: 1\", \"NUM_CHILDREN: 1\", \"SIMPLE_CYCLIC (\","
        " \"REPEAT_COUNT: 1000\", \"R: 0\", \"KMAX:\", \"ONE_STEP: 1 FINAL 1 1 0\", \")\", \")\"]";
    const std::string session =
        "SetGrowthParams(growth_type=SUBCRITICAL, extension_type=PASSES, passes_step=2, hcf_threshold_off=true,\n"
        "                fcg_model_flags=[PARIS], fcg_model_props=[1e-10, 3, 0, 100000], load_schedule_data=" +
        schedule + ")\n"
        "GrowCrack(temp_radius=0.5, check_fit=false)\n";

    auto first = PennyWithResults();
    std::ostringstream* record = KelTest::RecordCommands(*first);
    ASSERT_EQ(KelTest::PlayOnTestTable(*first, session), 0);
    const std::string recorded = record->str();
    for (const char* key : {"passes_step=2", "hcf_threshold_off=true", "extension_type=PASSES"})
        EXPECT_NE(recorded.find(key), std::string::npos) << key << "\n" << recorded;
    ASSERT_TRUE(first->CrackHistory());
    ASSERT_EQ(first->CrackHistory()->steps.Count(), 2);
    const std::string history = HistoryText(*first);
    // Paris at R = 0 over 2 passes of 1000 cycles at each point's K_I of the analysed step:
    // Ext = 2000 * 1e-10 * K_I^3.
    std::istringstream lines(history);
    int points = 0;
    double ki = -1.0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Ks: ", 0) == 0) ki = std::stod(line.substr(4));
        if (line.rfind("Ext: ", 0) != 0 || ki < 0.0) continue;
        EXPECT_NEAR(std::stod(line.substr(5)), 2000.0 * 1e-10 * ki * ki * ki, 1e-9) << "point " << points;
        ki = -1.0;
        ++points;
    }
    EXPECT_GT(points, 10);

    auto second = PennyWithResults();
    ASSERT_EQ(KelTest::PlayOnTestTable(*second, recorded), 0) << recorded;
    EXPECT_EQ(HistoryText(*second), history) << recorded;
}

}  // namespace
