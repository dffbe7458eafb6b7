// The NASTRAN wrapper against the NASTRAN stand-in: an analysis run end to end (deck, command
// file, argument vector in the deck's folder, u = A x read back from the punch file, the default
// delete list), the log check, merge mode, the temperature completion of the results, the
// option record and the global-local connection.
#include "core/wrappers/nastran_wrapper.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "core/app/insert/flaw_insertion.hpp"
#include "core/app/state/recorder.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/io/run_lock.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/atomic_file.hpp"
#include "ktools/io/settings.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "testsupport/core/core_state.hpp"
#include "ktools/io/platform.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/standins/standins.hpp"
#include "testsupport/fem/structured_block.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"
#include "translators/nastran/nastran_model_writer.hpp"

namespace {

namespace fs = std::filesystem;
using KCore::NastranWrapper;
using KTools::FemModel;
using KTools::FemResults;
using KTools::ResultsId;
using KTools::String;

// The stand-in's matrix, the independent truth of the displacements.
constexpr double kA[3][3] = {{1.0e-3, 2.0e-3, -5.0e-4}, {3.0e-4, -1.5e-3, 4.0e-3}, {-2.0e-3, 7.0e-4, 2.5e-3}};

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Touch(const fs::path& p, const std::string& text = "x\n") { std::ofstream(p, std::ios::binary) << text; }

// One punch card: the text in 72 columns and its sequence number in 8.
std::string Card(const char* text, int seq)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "%-72s%8d\n", text, seq);
    return buf;
}

class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) { setenv(name, value, 1); }
    ~EnvVar() { unsetenv(name_); }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* name_;
};

// Every node of `model` (ids as in `results`) carries u = A x to the 7 significant digits the
// punch file prints.
void ExpectOracle(const FemModel& model, const FemResults& results, const ResultsId& step)
{
    int checked = 0;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        const int id = it.Key();
        const KTools::Vec3D x = it.Value().position;
        ASSERT_TRUE(results.HasResult(id, FemResults::kNodalGroup, FemResults::kDisplacement, step)) << id;
        const KTools::Vec3D u = results.GetVector(id, FemResults::kNodalGroup, FemResults::kDisplacement, step);
        const double got[3] = {u.x, u.y, u.z};
        for (int r = 0; r < 3; ++r) {
            const double want = kA[r][0] * x.x + kA[r][1] * x.y + kA[r][2] * x.z;
            EXPECT_NEAR(got[r], want, 5.01e-7 * std::fabs(want) + 1e-18) << "node " << id << " row " << r;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

class NastranWrapperRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = fs::current_path();
        dir_ = fs::temp_directory_path() /
               ("kel nastran " + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "n b");
        fs::current_path(dir_);
        KelTest::BlockMesher(model_).AddBlock({0.0, 0.0, 0.0}, {2.0, 1.5, 1.0}, 2, 2, 2, FemModel::kBrick20);
        KTools::Settings settings;
        settings.WriteString("kel_nastran", "executable", KelTest::StandinPath("nastran").c_str());
        MakeNastranRunOptions(settings, options_);
    }
    void TearDown() override
    {
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }

    // One run, its locks its own while it runs, as the run command holds them.
    KCore::CodeWrapper::FemResultsPtr Run(const char* job, const String& global = String())
    {
        const KTools::RunLockScope run;
        return wrapper_.RunAnalysis(job, global, &options_, false, 0, "", "", &model_, &flags_, &core_, 0);
    }
    // The texts of the job "n b/run"'s database, deck and results, "(none)" for a file not there.
    std::vector<std::string> JobTexts() const
    {
        std::vector<std::string> texts;
        for (const char* f : {"run.fdb", "run.bdf", "run.pch"}) {
            const fs::path file = dir_ / "n b" / f;
            texts.push_back(fs::exists(file) ? ReadAll(file) : std::string("(none)"));
        }
        return texts;
    }
    // A run of the job "n b/run" whose code fails.
    void FailedRun()
    {
        EnvVar fault("KEL_STANDIN_FAIL", "2");
        EXPECT_THROW(Run("n b/run.bdf"), KCore::ExceptionBase);
    }
    // The error of opening the job "n b/run" as a case with `results`, "" when it opens.
    // Opens the job's case in a session of its own; two sessions hold no case at once, in one
    // process as in two, so the fixture's gives it up first.
    std::string CaseOpenError(const char* results)
    {
        core_.CloseModel();
        KCore::KELCore core;
        std::string detail;
        try {
            core.OpenFdbModel("n b/run.fdb", "", {}, "n b/run.bdf", results, "");
        } catch (const KCore::ExceptionBase& e) {
            detail = std::to_string(e.Code()) + " " + e.Message().CStr();
        }
        return detail;
    }

    fs::path previous_;
    fs::path dir_;
    FemModel model_;
    NastranOutOptions options_;
    NastranWrapper wrapper_;
    KCore::KELCore core_;
    int flags_ = 0x1;
};

TEST_F(NastranWrapperRun, RunInTheDeckFolderReadsThePunchAndDeletesTheDefaultList)
{
    const fs::path job = dir_ / "n b";
    for (const char* f : {"run.master", "run.MASTER", "run_full.dball", "run.f04"}) Touch(job / f);
    Touch(job / "run.pch", "old punch\n");
    auto results = Run("n b/run.bdf");
    ASSERT_NE(results, nullptr);
    ExpectOracle(model_, *results, ResultsId{1, 0});

    const std::string calls = ReadAll(job / "standin_calls.txt");
    EXPECT_NE(calls.find("\"argv\": [\"run.bdf\"]"), std::string::npos) << calls;
    EXPECT_NE(calls.find("\"folder\": \"" + job.string() + "\""), std::string::npos) << calls;
    EXPECT_NE(ReadAll(job / "run.msg").find("TOTAL FATAL ERRORS = 0"), std::string::npos);
    EXPECT_EQ(ReadAll(job / "run.pch.old"), "old punch\n");
    for (const char* f : {"run.master", "run.MASTER", "run_full.dball", "run.f04", "run.txt"})
        EXPECT_FALSE(fs::exists(job / f)) << f;
    for (const char* f : {"run.pch", "run.log", "run.bdf", "run.fdb"}) EXPECT_TRUE(fs::exists(job / f)) << f;

    EXPECT_EQ(flags_ & 0x11, 0x10);
    ASSERT_NE(core_.StaticMeta(), nullptr);
    EXPECT_EQ(core_.StaticMeta()->analType, 8);
    EXPECT_EQ(std::string(core_.StaticMeta()->meshFile.CStr()), "n b/run.bdf");
    EXPECT_EQ(std::string(core_.StaticMeta()->rsltFile.CStr()), "n b/run.pch");
    EXPECT_EQ(std::string(options_.model_name.CStr()), "n b/run");
    EXPECT_EQ(std::string(options_.command.CStr()), "\"" + KelTest::StandinPath("nastran") + "\" \"run.bdf\" ");
}

// A cracked model (one with a crack front) with one element wound inside out is refused before
// its deck is written, the error naming the element, its kind and where it lies; the program never
// starts. The user's own model without a front is written as it is: the code judges it.
TEST_F(NastranWrapperRun, ACrackedModelWithAnInvertedElementIsRefusedBeforeItsDeck)
{
    // Element 5, the brick of the block's cell at (0, 0, 1), mirrored in its first natural axis:
    // corners 0-3 with 4-7 and the mid-side nodes of those edges likewise.
    const int mirror[20] = {4, 5, 6, 7, 0, 1, 2, 3, 10, 11, 8, 9, 14, 15, 12, 13, 16, 17, 18, 19};
    KTools::List<int>& nodes = model_.FindElem(5)->nodes;
    const KTools::List<int> wound = nodes;
    for (int i = 0; i < 20; ++i) nodes[i] = wound[mirror[i]];
    for (const bool cracked : {false, true}) {
        SCOPED_TRACE(cracked ? "cracked" : "the user's own");
        if (cracked) model_.AddNodeSet(90, String(FemModel::kFrontNodesPrefix) + "0")->AddIds({1, 2}, true);
        fs::remove_all(dir_ / "n b");
        fs::create_directories(dir_ / "n b");
        KelTest::LogCapture log;
        if (!cracked) {
            EXPECT_NE(Run("n b/run.bdf"), nullptr);
            EXPECT_EQ(log.Count("folded or inverted"), 0);
            continue;
        }
        try {
            Run("n b/run.bdf");
            ADD_FAILURE() << "the model was written";
        } catch (const KTools::ExceptBase& e) {
            EXPECT_EQ(e.code, 212) << e.message.CStr();
            const std::string message = KCore::ExceptionMessage(e.code, e.message).CStr();
            EXPECT_NE(message.find("The model has a folded or inverted element (element 5 (20-node brick) centred at "
                                   "(0.5, 0.375, 0.75)"),
                      std::string::npos)
                << message;
        }
        const std::string logged = log.Text();
        EXPECT_NE(logged.find("The model has a folded or inverted element: element 5 (20-node brick)"), std::string::npos)
            << logged;
        EXPECT_FALSE(fs::exists(dir_ / "n b/run.bdf"));
        EXPECT_FALSE(fs::exists(dir_ / "n b/standin_calls.txt"));
    }
}

TEST_F(NastranWrapperRun, KeptPathsAndStaleJoinMaps)
{
    // The id maps of an earlier join stay in the core: a local run's results keep the local ids.
    KelTest::ModelsOf(core_).nodeMap = std::make_unique<KTools::Dict<int, int>>();
    for (auto it = model_.nodes.Begin(); it.Valid(); it.Next()) KelTest::ModelsOf(core_).nodeMap->Insert(it.Key(), it.Key() + 1000);
    // With the path kept, the deck is named whole: the program starts in the deck's folder.
    options_.include_path = true;
    auto results = Run("n b/run.bdf");
    ASSERT_NE(results, nullptr);
    ExpectOracle(model_, *results, ResultsId{1, 0});
    const std::string calls = ReadAll(dir_ / "n b" / "standin_calls.txt");
    EXPECT_NE(calls.find("\"argv\": [\"" + (dir_ / "n b" / "run.bdf").string() + "\"]"), std::string::npos) << calls;
}

TEST_F(NastranWrapperRun, FatalErrorsRaise203AndDeleteNothingAMissingProgramGivesNull)
{
    const fs::path job = dir_ / "n b";
    for (const char* f : {"run.master", "run.f04"}) Touch(job / f);
    {
        EnvVar fail("KEL_STANDIN_FAIL", "2");
        try {
            Run("n b/run.bdf");
            FAIL() << "no error raised";
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.Code(), 203);
            EXPECT_EQ(std::string(e.Message().CStr()), "NASTRAN error; see .log file");
        }
        EXPECT_NE(ReadAll(job / "run.log").find("TOTAL FATAL ERRORS = 2"), std::string::npos);
    }
    for (const char* f : {"run.master", "run.f04", "run.txt"}) EXPECT_TRUE(fs::exists(job / f)) << f;

    options_.command = String();
    options_.executable = (dir_ / "no such nastran").string().c_str();
    KelTest::LogCapture log;
    auto results = Run("n b/run.bdf");
    EXPECT_EQ(results, nullptr);
    const std::string text = log.Text();
    EXPECT_NE(text.find("Error 101"), std::string::npos) << text;
    EXPECT_NE(text.find("no such nastran"), std::string::npos) << text;
    EXPECT_TRUE(core_.StaticMeta()->rsltFile.IsEmpty());
    EXPECT_EQ(flags_ & 0x1, 0);

    // No command and no program: refused with 102 naming both, the deck not written.
    fs::remove(job / "run.bdf");
    options_.command = String();  // the run before built its default into the options
    options_.executable = String();
    KTools::Settings::Instance().WriteString("kel_nastran", "executable", "");
    try {
        Run("n b/run.bdf");
        FAIL() << "no error raised";
    } catch (const KCore::ExceptionBase& e) {
        EXPECT_EQ(e.Code(), 102);
        EXPECT_EQ(std::string(e.Message().CStr()),
                  "no command given and no \"executable\" in settings section kel_nastran");
    }
    EXPECT_FALSE(fs::exists(job / "run.bdf"));
}

// NASTRAN killed by a signal, or ending with a failure status and no log: the run fails with 203
// and the program's name, the text from the core's message table.
TEST_F(NastranWrapperRun, KilledOrFailedWithoutLogRaises203WithTheProgram)
{
    const std::string standin = KelTest::StandinPath("nastran");
    struct Case {
        const char* what;
        std::string program;
        const char* signal;   // KEL_STANDIN_SIGNAL, or null
        std::string logged;
    };
    const Case cases[] = {
        {"killed", standin, "9", "Program " + standin + " was killed by signal 9 (SIGKILL); the system's out-of-memory killer is its most common sender"},
        {"terminated", standin, "15", "Program " + standin + " was killed by signal 15 (SIGTERM)"},
        {"failure status, no log", KelTest::FindOnPath("false"), nullptr, " ended with exit status 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        options_.executable = c.program.c_str();
        options_.command = String();
        std::unique_ptr<EnvVar> signal;
        if (c.signal != nullptr) signal = std::make_unique<EnvVar>("KEL_STANDIN_SIGNAL", c.signal);
        KelTest::LogCapture log;
        try {
            Run("n b/run.bdf");
            ADD_FAILURE() << "no error raised";
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.Code(), 203);
            EXPECT_EQ(std::string(e.Message().CStr()), c.program);
            EXPECT_STREQ(KCore::ExceptionMessage(e).CStr(), "Error running NASTRAN");
        }
        EXPECT_EQ(log.Count(c.logged), 1) << log.Text();
        EXPECT_FALSE(fs::exists(dir_ / "n b" / "run.log"));
    }
}

// A rerun of a solved job whose code is killed or fails: the database, deck and results of the
// solved run are back byte for byte (the rerun's model differs, so its deck would differ), nothing
// is left aside, and the log says so. A rerun that ran replaces them.
TEST_F(NastranWrapperRun, ARerunThatDoesNotFinishLeavesTheLastGoodRunsFiles)
{
    const fs::path job = dir_ / "n b";
    const char* const files[] = {"run.fdb", "run.bdf", "run.pch"};
    struct Case {
        const char* what;
        const char* variable;
        const char* value;
    };
    const Case cases[] = {{"killed", "KEL_STANDIN_SIGNAL", "9"}, {"failed", "KEL_STANDIN_FAIL", "2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(Run("n b/run.bdf"), nullptr);
        std::vector<std::string> good;
        for (const char* f : files) good.push_back(ReadAll(job / f));
        ASSERT_FALSE(good[2].empty());

        KTools::FemModel::Node& moved = model_.nodes.Begin().Value();
        moved.position.x += 0.125;  // a new mesh: its deck differs from the solved one
        KelTest::LogCapture log;
        {
            EnvVar fault(c.variable, c.value);
            EXPECT_THROW(Run("n b/run.bdf"), KCore::ExceptionBase);
        }
        for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadAll(job / files[i]), good[i]) << files[i];
        for (const auto& entry : fs::directory_iterator(job))
            EXPECT_EQ(entry.path().string().find(".kel-prev"), std::string::npos) << entry.path();
        EXPECT_EQ(log.Count("The run did not finish; the last good run's files are back"), 1) << log.Text();

        ASSERT_NE(Run("n b/run.bdf"), nullptr);
        EXPECT_NE(ReadAll(job / "run.bdf"), good[1]);
        for (const auto& entry : fs::directory_iterator(job))
            EXPECT_EQ(entry.path().string().find(".kel-prev"), std::string::npos) << entry.path();
    }
}

// The folder of the job "run" in `job` as a run killed where nothing could put its files back
// (SIGKILL, a lost machine) leaves it: its own database and deck, marked as an unfinished run's
// (without the fingerprint a run killed before its database was noted leaves), no results, and
// the last good ones only as asides (".kel-prev") and ".old".
void LeaveAsAKilledRunLeavesIt(const fs::path& job, bool withItsResults = false)
{
    fs::create_hard_link(job / "run.fdb", job / "run.fdb.kel-prev");
    fs::copy_file(job / "run.bdf", job / "run.bdf.kel-prev");
    std::ofstream(job / (std::string("run.fdb") + KCore::KELCore::kUnfinishedRunTag))
        << "KEL_UNFINISHED_RUN: the database of this name without its last tag\n";
    fs::rename(job / "run.pch", job / "run.pch.old");
    fs::remove(job / "run.fdb");
    std::ofstream(job / "run.fdb") << "the killed run's database\n";
    std::ofstream(job / "run.bdf", std::ios::trunc) << "the killed run's deck\n";
    // Killed after its code wrote its results and before its end.
    if (withItsResults) std::ofstream(job / "run.pch") << "the killed run's results\n";
}

// After a killed run (before or after its code wrote its results), a rerun that fails as well
// puts the asides back, never writes over them (the killed run's results never go over the last
// good ones kept as ".old"), and names exactly the files it put back; a rerun that runs replaces
// them and leaves nothing aside.
TEST_F(NastranWrapperRun, ARerunAfterARunKilledUnawaresKeepsItsAsidesAsTheLastGoodCase)
{
    const fs::path job = dir_ / "n b";
    const char* const files[] = {"run.fdb", "run.bdf", "run.pch"};
    for (const auto& [rerunFails, killedRunsResults] :
         {std::pair{true, false}, std::pair{true, true}, std::pair{false, false}, std::pair{false, true}}) {
        SCOPED_TRACE(std::string(rerunFails ? "the rerun fails" : "the rerun runs") +
                     (killedRunsResults ? ", the killed run had written its results" : ""));
        ASSERT_NE(Run("n b/run.bdf"), nullptr);
        std::vector<std::string> good;
        for (const char* f : files) good.push_back(ReadAll(job / f));
        LeaveAsAKilledRunLeavesIt(job, killedRunsResults);

        KTools::FemModel::Node& moved = model_.nodes.Begin().Value();
        moved.position.x += 0.125;
        KelTest::LogCapture log;
        if (rerunFails) {
            EnvVar fault("KEL_STANDIN_FAIL", "2");
            EXPECT_THROW(Run("n b/run.bdf"), KCore::ExceptionBase);
            for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadAll(job / files[i]), good[i]) << files[i];
            const std::string text = log.Text();
            const std::string d = "n b/";  // the names as the run was given them
            EXPECT_NE(text.find("The run did not finish; the last good run's files are back (" + d + "run.fdb, " + d +
                                "run.bdf, " + d + "run.pch, " + d + "run.log)\n"),
                      std::string::npos)
                << text;
        } else {
            ASSERT_NE(Run("n b/run.bdf"), nullptr);
            EXPECT_NE(ReadAll(job / "run.bdf"), good[1]);
            EXPECT_NE(ReadAll(job / "run.fdb").find("STATICMETA"), std::string::npos);
            EXPECT_EQ(log.Count("The run did not finish"), 0) << log.Text();
        }
        EXPECT_EQ(log.Count("An earlier run of n b/run.fdb did not finish"), 1) << log.Text();
        for (const auto& entry : fs::directory_iterator(job))
            EXPECT_EQ(entry.path().string().find(".kel-prev"), std::string::npos) << entry.path();
    }
}

// A rerun of a solved job whose NASTRAN writes nothing, neither log nor results, and ends with a
// failure status (a licence that cannot be had): the solved run's log never speaks for it, so
// the run fails with 203, the program and its status, rather than for want of a results file it
// would have taken the old log's word for; the solved case is back whole, its log with it. A
// rerun the user cancels while NASTRAN runs removes what it made, never a file of the job's name
// that another program wrote meanwhile.
TEST_F(NastranWrapperRun, ARerunJudgesOnlyTheLogItsCodeWroteAndACancelRemovesOnlyItsOwnFiles)
{
    const fs::path job = dir_ / "n b";
    const char* const caseFiles[] = {"run.fdb", "run.bdf", "run.pch", "run.log"};
    ASSERT_NE(Run("n b/run.bdf"), nullptr);
    std::vector<std::string> good;
    for (const char* f : caseFiles) good.push_back(ReadAll(job / f));
    ASSERT_FALSE(good[3].empty());
    model_.nodes.Begin().Value().position.x += 0.125;  // a new mesh: its deck differs from the solved one

    const std::string failing = KelTest::FindOnPath("false");
    const String executable = options_.executable;
    options_.executable = failing.c_str();
    options_.command = String();
    {
        KelTest::LogCapture log;
        try {
            Run("n b/run.bdf");
            ADD_FAILURE() << "no error raised";
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.Code(), 203);
            EXPECT_EQ(std::string(e.Message().CStr()), failing);
        }
        EXPECT_EQ(log.Count("Program " + failing + " ended with exit status 1"), 1) << log.Text();
        EXPECT_EQ(log.Count("The run did not finish; the last good run's files are back"), 1) << log.Text();
        for (std::size_t i = 0; i < good.size(); ++i) EXPECT_EQ(ReadAll(job / caseFiles[i]), good[i]) << caseFiles[i];
    }

    options_.executable = executable;
    options_.command = String();
    static fs::path folder;
    folder = job;
    static const char* const plot = "run.png";
    bool cancelled = false;
    {
        EnvVar longRun("KEL_STANDIN_SLEEP", "600");
        // Cancel once NASTRAN runs; meanwhile another program has written a file of the job's name.
        const KTools::CancelPollScope scope(+[] {
            if (!fs::exists(folder / "standin_sleeping.pid")) return false;
            if (!fs::exists(folder / plot)) Touch(folder / plot, "a plot of another program\n");
            return true;
        });
        try {
            Run("n b/run.bdf");
        } catch (const KCore::KELCore::CancelException&) {
            cancelled = true;
        }
    }
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(ReadAll(job / plot), "a plot of another program\n");
    for (std::size_t i = 0; i < good.size(); ++i) EXPECT_EQ(ReadAll(job / caseFiles[i]), good[i]) << caseFiles[i];
}

// A case another session holds, reached through a folder of hard links to its files (other
// names of the same files, which share no lock file by name): a run there is refused before it
// writes anything, naming the holder and the name it holds the case by, and the held case keeps
// its deck and database as they were. Without the holder the same run goes on.
TEST_F(NastranWrapperRun, ARunThroughHardLinksToAHeldCaseIsRefusedNamingTheHolder)
{
    const fs::path job = dir_ / "n b";
    ASSERT_NE(Run("n b/run.bdf"), nullptr);
    const std::vector<std::string> held = JobTexts();
    fs::create_directories(dir_ / "linked");
    for (const char* f : {"run.fdb", "run.bdf", "run.pch"}) fs::create_hard_link(job / f, dir_ / "linked" / f);
    KCore::KELCore holder;
    holder.OpenFdbModel("n b/run.fdb", "", {}, "n b/run.bdf", "n b/run.pch", "");
    model_.nodes.Begin().Value().position.x += 0.125;  // another deck than the held one
    std::string message;
    try {
        Run("linked/run.bdf");
        ADD_FAILURE() << "the run through hard links went on";
    } catch (const KCore::ExceptionBase& e) {
        message = e.Message().CStr();
    }
    EXPECT_EQ(message.rfind("linked/run.fdb is held by another run: another session of this program, process " +
                                std::to_string(::getpid()) + " on host ",
                            0),
              0u)
        << message;
    EXPECT_NE(message.find(", through " + (dir_ / "n b/run.fdb").string() + ", another name of the same file"),
              std::string::npos)
        << message;
    EXPECT_EQ(JobTexts(), held);
    holder.CloseModel();
    EXPECT_NE(Run("linked/run.bdf"), nullptr);
}

// A run killed at its very end, once its mark was gone and before its asides were: the asides
// are of the case before it, and its own case is the last good one. A failed rerun puts that
// back, never the older case the asides hold.
TEST_F(NastranWrapperRun, AsidesLeftByARunKilledAfterItFinishedAreNotTheLastGoodCase)
{
    const fs::path job = dir_ / "n b";
    const char* const files[] = {"run.fdb", "run.bdf", "run.pch"};
    ASSERT_NE(Run("n b/run.bdf"), nullptr);
    std::vector<std::string> older;
    for (const char* f : files) older.push_back(ReadAll(job / f));
    KTools::FemModel::Node& moved = model_.nodes.Begin().Value();
    moved.position.x += 0.125;
    ASSERT_NE(Run("n b/run.bdf"), nullptr);
    std::vector<std::string> good;
    for (const char* f : files) good.push_back(ReadAll(job / f));
    ASSERT_NE(good[1], older[1]);
    std::ofstream(job / "run.fdb.kel-prev", std::ios::binary) << older[0];
    std::ofstream(job / "run.bdf.kel-prev", std::ios::binary) << older[1];
    std::ofstream(job / "run.pch.old", std::ios::binary) << older[2];

    moved.position.x += 0.125;
    KelTest::LogCapture log;
    {
        EnvVar fault("KEL_STANDIN_FAIL", "2");
        EXPECT_THROW(Run("n b/run.bdf"), KCore::ExceptionBase);
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadAll(job / files[i]), good[i]) << files[i];
    EXPECT_EQ(log.Count("An earlier run of n b/run.fdb did not finish"), 0) << log.Text();
    EXPECT_EQ(log.Count("The run did not finish; the last good run's files are back (n b/run.fdb, n b/run.bdf, "
                        "n b/run.pch, n b/run.log)\n"),
              1)
        << log.Text();
    for (const auto& entry : fs::directory_iterator(job))
        EXPECT_EQ(entry.path().string().find(".kel-prev"), std::string::npos) << entry.path();
    EXPECT_EQ(CaseOpenError("n b/run.pch"), "");
}

// The failed reruns that must not put back a case that is not the last good one whole: a deck
// aside cut short by a killed copy, asides older than a save the user made since, and a rerun
// after a first failed one. Each time either the last good case opens whole afterwards, or the
// log says that nothing was put back and the folder stays as the failed run left it.
TEST_F(NastranWrapperRun, AFailedRerunPutsBackOnlyAWholeLastGoodCase)
{
    const fs::path job = dir_ / "n b";
    const auto folder = [&] { return JobTexts(); };
    const auto failedRun = [&] { FailedRun(); };
    const auto opens = [&](const char* results) { return CaseOpenError(results); };
    KTools::FemModel::Node& moved = model_.nodes.Begin().Value();
    {
        SCOPED_TRACE("a deck aside cut short by the killed run's copy");
        ASSERT_NE(Run("n b/run.bdf"), nullptr);
        LeaveAsAKilledRunLeavesIt(job);
        const std::string cut = ReadAll(job / "run.bdf.kel-prev").substr(0, 100);
        std::ofstream(job / "run.bdf.kel-prev", std::ios::trunc) << cut;
        moved.position.x += 0.125;
        const std::vector<std::string> left = folder();
        KelTest::LogCapture log;
        failedRun();
        EXPECT_EQ(log.Count("The run did not finish; the last good run's files are back"), 0) << log.Text();
        EXPECT_EQ(log.Count("n b/run.bdf.kel-prev is not the mesh n b/run.fdb.kel-prev was saved with"), 1)
            << log.Text();
        EXPECT_EQ(log.Count("nothing was put back"), 1) << log.Text();
        EXPECT_NE(folder()[0], left[0]) << "the failed run's own database stays";
        EXPECT_EQ(ReadAll(job / "run.bdf.kel-prev"), cut) << "the kept files stay as they are";
        fs::remove_all(job);
        fs::create_directories(job);
    }
    {
        SCOPED_TRACE("asides of a killed run older than a save since");
        ASSERT_NE(Run("n b/run.bdf"), nullptr);
        LeaveAsAKilledRunLeavesIt(job);
        moved.position.x += 0.125;
        KelTest::ModelsOf(core_).model = std::make_unique<FemModel>(model_);
        core_.SaveFdbModel("n b/run.fdb", "n b/run.bdf", "", "", KCore::kModelNastran, {});
        const std::vector<std::string> saved = folder();
        EXPECT_FALSE(fs::exists(job / "run.fdb.kel-prev"));
        EXPECT_FALSE(fs::exists(job / "run.bdf.kel-prev"));
        moved.position.x += 0.125;
        KelTest::LogCapture log;
        failedRun();
        EXPECT_EQ(log.Count("An earlier run of n b/run.fdb did not finish"), 0) << log.Text();
        EXPECT_EQ(log.Count("The run did not finish; the last good run's files are back (n b/run.fdb, n b/run.bdf, "
                            "n b/run.log)"),
                  1)
            << log.Text();
        EXPECT_EQ(folder()[0], saved[0]);
        EXPECT_EQ(folder()[1], saved[1]);
        EXPECT_EQ(opens(""), "");
        fs::remove_all(job);
        fs::create_directories(job);
    }
    {
        SCOPED_TRACE("two failed reruns, the first without a program to start");
        ASSERT_NE(Run("n b/run.bdf"), nullptr);
        const std::vector<std::string> good = folder();
        moved.position.x += 0.125;
        const String executable = options_.executable;
        options_.executable = String();
        options_.command = String();
        EXPECT_THROW(Run("n b/run.bdf"), KCore::ExceptionBase);
        options_.executable = executable;
        options_.command = String();
        KelTest::LogCapture log;
        failedRun();
        EXPECT_EQ(folder(), good);
        EXPECT_EQ(log.Count("The run did not finish; the last good run's files are back"), 1) << log.Text();
        EXPECT_EQ(opens("n b/run.pch"), "");
    }
}

// Stops the copies aside of the deck "run.bdf" (every AtomicFile whose target ends so) at one
// piece as a full disk does, until the scope ends.
class DeckCopyFault {
public:
    DeckCopyFault(long piece, std::size_t pieceBytes)
    {
        KTools::AtomicFile::SetWriteFaultForTest(piece, pieceBytes,
                                                 std::string("run.bdf") + KCore::KELCore::kLastGoodRunTag);
    }
    ~DeckCopyFault() { KTools::AtomicFile::SetWriteFaultForTest(0, 0); }
    DeckCopyFault(const DeckCopyFault&) = delete;
    DeckCopyFault& operator=(const DeckCopyFault&) = delete;
};

// Runs of one job that fail, each row played in a fresh folder, and what the log says held to the
// folder they leave: a failed run claims the last good case back only when it put back one that
// existed and is whole. After failures alone it says each time that no earlier good case exists,
// and nothing is left aside or claimed; a run that finishes after them is the good case again, as
// are the user's save of the case over the failed run's files and a database that stands where a
// failed run's mark names another one (a case put there since). A good run's rerun whose copy of
// the deck aside a full disk stops (at each piece of the copy) has left the good deck in place
// when it wrote the same one again: the good case is back and opens with its results. When it
// wrote another deck the good mesh is gone: nothing is claimed back, and the message names the
// kept files, which hold the good database and results as they were.
TEST_F(NastranWrapperRun, AFailedRunClaimsOnlyARestoreOfAWholeCaseThatExisted)
{
    const fs::path job = dir_ / "n b";
    const FemModel original = model_;
    // The deck's copy aside goes in pieces of this size; a row with a stopped copy is played once
    // for each piece.
    constexpr std::size_t kPiece = 1024;
    ASSERT_NE(Run("n b/run.bdf"), nullptr);
    const long pieces = static_cast<long>((fs::file_size(job / "run.bdf") + kPiece - 1) / kPiece);
    ASSERT_GE(pieces, 3) << "the copy must have a first, a middle and a last piece";

    enum Step { kGood, kFails, kFailsCopyStopped, kFailsOtherDeckCopyStopped, kMarkOfAnotherDatabase, kUserSaves };
    enum class Left { kNoCase, kGoodCaseInPlace, kGoodCaseKeptAside };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::pair<std::string, int>> logged;  // each text, and how many times the row logs it
        Left left;
    };
    const std::string noCase =
        "The run did not finish, and no earlier good case of the job exists: nothing was put back (n b/run.fdb)\n";
    const std::string back = "The run did not finish; the last good run's files are back";
    const std::string noCopy = "Cannot keep the last run's files (n b/run.bdf: No space left on device)\n";
    const Case cases[] = {
        {"two failed runs and none finished before", {kFails, kFails}, {{noCase, 2}, {back, 0}}, Left::kNoCase},
        {"two failed runs, one that finishes, a failed one",
         {kFails, kFails, kGood, kFails},
         {{noCase, 2}, {back + " (n b/run.fdb, n b/run.bdf, n b/run.pch, n b/run.log)\n", 1}},
         Left::kGoodCaseInPlace},
        {"a failed run, the user's save of the case, a failed run",
         {kFails, kUserSaves, kFails},
         {{noCase, 1}, {back + " (n b/run.fdb, n b/run.bdf, n b/run.log)\n", 1}},
         Left::kGoodCaseInPlace},
        {"a failed run, a good one, the failed run's mark put back beside it, a failed run",
         {kFails, kGood, kMarkOfAnotherDatabase, kFails},
         {{noCase, 1}, {back + " (n b/run.fdb, n b/run.bdf, n b/run.pch, n b/run.log)\n", 1}},
         Left::kGoodCaseInPlace},
        {"the deck's copy aside stopped, the same deck written again",
         {kGood, kFailsCopyStopped},
         {{noCopy, 1}, {back + " (n b/run.fdb, n b/run.pch, n b/run.log), n b/run.bdf standing as it was\n", 1}, {noCase, 0}},
         Left::kGoodCaseInPlace},
        {"the deck's copy aside stopped, another deck written",
         {kGood, kFailsOtherDeckCopyStopped},
         {{noCopy, 1},
          {"The run did not finish, and its last good case cannot be proven whole (n b/run.bdf is not the mesh n "
           "b/run.fdb.kel-prev was saved with); nothing was put back: the folder stays as the run left it, and the "
           "kept files stay as they are (n b/run.fdb.kel-prev, n b/run.pch.old, n b/run.log.kel-prev)\n",
           1},
          {back, 0},
          {noCase, 0}},
         Left::kGoodCaseKeptAside},
    };
    for (const Case& c : cases) {
        const bool stopsCopy = std::find(c.steps.begin(), c.steps.end(), kFailsCopyStopped) != c.steps.end() ||
                               std::find(c.steps.begin(), c.steps.end(), kFailsOtherDeckCopyStopped) != c.steps.end();
        for (long piece = 1; piece <= (stopsCopy ? pieces : 1); ++piece) {
            SCOPED_TRACE(std::string(c.what) + (stopsCopy ? ", at piece " + std::to_string(piece) : ""));
            fs::remove_all(job);
            fs::create_directories(job);
            model_ = original;
            std::vector<std::string> good;
            const fs::path mark = job / (std::string("run.fdb") + KCore::KELCore::kUnfinishedRunTag);
            std::string failedRunsMark;  // the mark the last failed run left, as it left it
            KelTest::LogCapture log;
            for (const Step step : c.steps) {
                if (step == kGood) {
                    ASSERT_NE(Run("n b/run.bdf"), nullptr);
                    good = JobTexts();
                    continue;
                }
                if (step == kUserSaves) {
                    KelTest::ModelsOf(core_).model = std::make_unique<FemModel>(model_);
                    core_.SaveFdbModel("n b/run.fdb", "n b/run.bdf", "", "", KCore::kModelNastran, {});
                    EXPECT_FALSE(fs::exists(mark)) << "the saved case is the user's, not the failed run's";
                    good = JobTexts();
                    continue;
                }
                if (step == kMarkOfAnotherDatabase) {
                    std::ofstream(mark, std::ios::binary) << failedRunsMark;
                    continue;
                }
                if (step == kFailsOtherDeckCopyStopped) model_.nodes.Begin().Value().position.x += 0.125;
                std::unique_ptr<DeckCopyFault> fault;
                if (step != kFails) fault = std::make_unique<DeckCopyFault>(piece, kPiece);
                FailedRun();
                if (fs::exists(mark)) failedRunsMark = ReadAll(mark);
            }
            for (const auto& [text, times] : c.logged) EXPECT_EQ(log.Count(text), times) << text << "\n" << log.Text();
            // The asides and marks left (the run's locks are not of the case).
            std::vector<std::string> tagged;
            for (const auto& entry : fs::directory_iterator(job)) {
                const std::string name = entry.path().filename().string();
                if (name.find(KCore::KELCore::kLastGoodRunTag) != std::string::npos ||
                    name.find(KCore::KELCore::kUnfinishedRunTag) != std::string::npos)
                    tagged.push_back(name);
            }
            std::sort(tagged.begin(), tagged.end());
            const std::vector<std::string> texts = JobTexts();
            switch (c.left) {
            case Left::kNoCase:
                // The failed run's own database, marked as no case; no results and nothing aside.
                EXPECT_EQ(tagged, std::vector<std::string>{"run.fdb.kel-unfinished"});
                EXPECT_EQ(texts[2], "(none)");
                break;
            case Left::kGoodCaseInPlace:
                EXPECT_TRUE(tagged.empty()) << tagged.front();
                EXPECT_EQ(texts, good);
                EXPECT_EQ(CaseOpenError(good[2] == "(none)" ? "" : "n b/run.pch"), "");
                break;
            case Left::kGoodCaseKeptAside:
                EXPECT_EQ(ReadAll(job / "run.fdb.kel-prev"), good[0]);
                EXPECT_EQ(ReadAll(job / "run.pch.old"), good[2]);
                EXPECT_NE(texts[1], good[1]);
                EXPECT_EQ(tagged, (std::vector<std::string>{"run.fdb.kel-prev", "run.fdb.kel-unfinished",
                                                            "run.log.kel-prev"}));
                break;
            }
        }
    }
}

// A whole last good case that a failed rerun cannot give all its names again (the place of its
// database taken by a folder after a killed run): the message names the files that hold it and
// the way to open it, and done as it says, the case opens with its results, byte for byte the
// good run's. Nothing claims it back.
TEST_F(NastranWrapperRun, AWholeCaseThatCannotTakeItsNamesAgainIsNamedWithTheWayToOpenIt)
{
    const fs::path job = dir_ / "n b";
    ASSERT_NE(Run("n b/run.bdf"), nullptr);
    const std::vector<std::string> good = JobTexts();
    LeaveAsAKilledRunLeavesIt(job);
    fs::remove(job / "run.fdb");
    fs::create_directories(job / "run.fdb" / "in the way");
    model_.nodes.Begin().Value().position.x += 0.125;
    KelTest::LogCapture log;
    FailedRun();
    EXPECT_EQ(log.Count("The run did not finish, and its last good case could not all be put back: it is whole in "
                        "n b/run.fdb.kel-prev, n b/run.bdf and n b/run.pch; to open it, rename n b/run.fdb.kel-prev "
                        "to n b/run.fdb, then open it with OpenFdbModel(file_name='n b/run.fdb', "
                        "mesh_file='n b/run.bdf', resp_file='n b/run.pch')\n"),
              1)
        << log.Text();
    EXPECT_EQ(log.Count("the last good run's files are back"), 0) << log.Text();
    fs::remove_all(job / "run.fdb");
    fs::rename(job / "run.fdb.kel-prev", job / "run.fdb");
    EXPECT_EQ(JobTexts(), good);
    EXPECT_EQ(CaseOpenError("n b/run.pch"), "");
}

TEST_F(NastranWrapperRun, LogLinesAndDeletionNames)
{
    const fs::path deck = dir_ / "j.bdf";
    struct Case {
        const char* log;
        bool error;
    };
    const Case cases[] = {
        {"TOTAL FATAL ERRORS = 0\n", false},
        {"x\r\nTOTAL FATAL ERRORS = 2\r\n", true},
        {"x\rTOTAL\tFATAL ERRORS  =   3abc\r", true},
        {"*** TOTAL FATAL ERRORS = 2\n", false},
        {"TOTAL FATAL ERRORS =2\n", false},
        {"TOTAL FATAL ERRORS = -1\n", false},
        {"TOTAL FATAL ERRORS\n", false},
        {"", false},
    };
    for (const auto& c : cases) {
        Touch(dir_ / "j.log", c.log);
        if (c.error)
            EXPECT_THROW(wrapper_.ExecuteSolver("true", "", deck.string().c_str(), false, false, "", true, false),
                         KCore::ExceptionBase)
                << c.log;
        else
            EXPECT_TRUE(wrapper_.ExecuteSolver("true", "", deck.string().c_str(), false, false, "", true, false))
                << c.log;
    }
    // no check asked for, or the volume mesher: the log is not read
    EXPECT_TRUE(wrapper_.ExecuteSolver("true", "", deck.string().c_str(), false, false, "", false, false));
    EXPECT_TRUE(wrapper_.ExecuteSolver("true", "", deck.string().c_str(), false, false, "", true, true));
    fs::remove(dir_ / "j.log");

    // a "_full" deck deletes its own names only; a plain one also the "_full" names
    const char* gone[] = {"run_full.master", "run_full.MASTER", "run_full.dball", "run.f04", "run.F04",
                          "run_full.f04"};
    const char* kept[] = {"run_full_full.master", "run.master", "run.dball", "other.f04"};
    for (const char* f : gone) Touch(dir_ / f);
    for (const char* f : kept) Touch(dir_ / f);
    EXPECT_TRUE(wrapper_.ExecuteSolver("true", "", (dir_ / "run_full.bdf").string().c_str(), false, true,
                                       " master ,dball,,../x", true, false));
    EXPECT_TRUE(wrapper_.ExecuteSolver("true", "", (dir_ / "run.bdf").string().c_str(), false, true, "f04", true,
                                       false));
    for (const char* f : gone) EXPECT_FALSE(fs::exists(dir_ / f)) << f;
    for (const char* f : kept) EXPECT_TRUE(fs::exists(dir_ / f)) << f;

    // write only: the command file and nothing else
    EXPECT_FALSE(wrapper_.ExecuteSolver("false", "", deck.string().c_str(), true, true, "bdf", true, false));
    EXPECT_EQ(ReadAll(dir_ / "j.txt"), "false\n");
}

TEST_F(NastranWrapperRun, MutatedLogsEndInTheErrorOrSuccess)
{
    const std::string log = " stand-in\n*** USER FATAL MESSAGE: x\n\nTOTAL FATAL ERRORS = 1\nEND\n";
    const fs::path deck = dir_ / "m.bdf";
    for (const auto& m : KelTest::Mutations(log, 60)) {
        SCOPED_TRACE(m.what);
        KelTest::WriteFile((dir_ / "m.log").string(), m.text);
        try {
            EXPECT_TRUE(wrapper_.ExecuteSolver("true", "", deck.string().c_str(), false, false, "", true, false));
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.Code(), 203);
        }
    }
}

TEST_F(NastranWrapperRun, GrowthStepMergeModeAndFileOnly)
{
    // The global model: the rest of a block whose other half the local model is, as a cut leaves
    // them: the block beside the local one shares its face x = 2 with it node for node, mid-side
    // nodes included, under the local ids, and numbers its own nodes after them; under an upper-case extension.
    FemModel global;
    KelTest::BlockMesher mesher(global);
    const int localElems = mesher.AddBlock({0.0, 0.0, 0.0}, {2.0, 1.5, 1.0}, 2, 2, 2, FemModel::kBrick20);
    mesher.AddBlock({2.0, 0.0, 0.0}, {2.0, 1.5, 1.0}, 2, 2, 2, FemModel::kBrick20);
    for (int e = 1; e <= localElems; ++e) global.RemoveElem(e);
    global.RemoveUnusedNodes();
    {
        NastranOutOptions plain;
        plain.connection_type = 4;
        std::ofstream out(dir_ / "g.BDF", std::ios::binary);
        WriteNastranModel(out, global, plain, 2);
    }
    options_.connection_type = 0;
    options_.file_only = true;   // ignored in a growth step
    auto results = wrapper_.RunAnalysis((dir_ / "run.bdf").string().c_str(), (dir_ / "g.BDF").string().c_str(),
                                        &options_, true, 7, "STEP_007", "STEP_006", &model_, &flags_, &core_, 0);
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(fs::exists(dir_ / "run_STEP_007.bdf"));
    EXPECT_TRUE(fs::exists(dir_ / "run_STEP_007_full.bdf"));
    EXPECT_TRUE(fs::exists(dir_ / "run_STEP_007_full.pch"));
    EXPECT_FALSE(options_.file_only);
    ExpectOracle(model_, *results, ResultsId{1, 0});
    EXPECT_EQ(std::string(core_.StaticMeta()->meshFile.CStr()), (dir_ / "run_STEP_007.bdf").string());
    EXPECT_EQ(std::string(core_.StaticMeta()->rsltFile.CStr()), (dir_ / "run_STEP_007_full.pch").string());
    const std::string calls = ReadAll(dir_ / "standin_calls.txt");
    EXPECT_NE(calls.find("\"argv\": [\"run_STEP_007_full.bdf\"]"), std::string::npos) << calls;

    // file only outside growth: decks, database and command file, nothing runs, no results named
    options_.command = String();
    options_.file_only = true;
    fs::remove(dir_ / "standin_calls.txt");
    EXPECT_EQ(wrapper_.RunAnalysis((dir_ / "fo.bdf").string().c_str(), String(), &options_, false, 0, "", "",
                                   &model_, &flags_, &core_, 0),
              nullptr);
    for (const char* f : {"fo.bdf", "fo.fdb", "fo.txt"}) EXPECT_TRUE(fs::exists(dir_ / f)) << f;
    EXPECT_FALSE(fs::exists(dir_ / "standin_calls.txt"));
    EXPECT_TRUE(core_.StaticMeta()->rsltFile.IsEmpty());

    // a global deck of another code leaves merge mode off and names no deck; a missing one is
    // refused before anything is written
    options_.command = String();
    Touch(dir_ / "g.inp", "*NODE\n");
    KelTest::LogCapture log;
    wrapper_.RunAnalysis((dir_ / "abq.bdf").string().c_str(), (dir_ / "g.inp").string().c_str(), &options_, false,
                         0, "", "", &model_, &flags_, &core_, 0);
    EXPECT_EQ(log.WarningsContaining("Global model file name: g.inp invalid file"), 1);
    EXPECT_FALSE(fs::exists(dir_ / "abq_full.bdf"));
    EXPECT_THROW(wrapper_.RunAnalysis((dir_ / "miss.bdf").string().c_str(), (dir_ / "absent.bdf").string().c_str(),
                                      &options_, false, 0, "", "", &model_, &flags_, &core_, 0),
                 KCore::BadFilename);
    EXPECT_FALSE(fs::exists(dir_ / "miss.bdf"));
}

TEST_F(NastranWrapperRun, ContourIntegralNeedsMidSideBricksAndNoVoid)
{
    KelTest::FlawsOf(core_).flawGeometry = std::make_unique<FlawGeometry>();  // an inserted flaw with its template
    KelTest::FlawsOf(core_).templateParams = std::make_unique<TemplateParams>();
    model_.AddLoadStep();   // one subcase, where the request stands
    options_.file_only = true;
    options_.contour_integral = true;
    options_.front_elem_type = 1;
    options_.quarter_point = false;
    {
        KelTest::LogCapture log;
        Run("ci.bdf");
        EXPECT_EQ(log.WarningCount(), 0) << log.Text();
    }
    EXPECT_TRUE(options_.contour_integral);
    EXPECT_NE(ReadAll(dir_ / "ci.bdf").find("JINTEG"), std::string::npos);

    const struct {
        int elemType;
        bool quarterPoint;
        bool voidFaces;
        const char* warning;
    } cases[] = {{0, false, false, "Element type settings incorrect for contour integral"},
                 {1, true, false, "Element type settings incorrect for contour integral"},
                 {1, false, true, "Contour integral for notch or void not supported"}};
    for (const auto& c : cases) {
        options_.command = String();
        options_.contour_integral = true;
        options_.front_elem_type = c.elemType;
        options_.quarter_point = c.quarterPoint;
        if (c.voidFaces) model_.NewSurfSet("all_void_faces");
        KelTest::LogCapture log;
        Run("ci.bdf");
        EXPECT_EQ(log.WarningsContaining(c.warning), 1) << log.Text();
        EXPECT_FALSE(options_.contour_integral);
        EXPECT_EQ(ReadAll(dir_ / "ci.bdf").find("JINTEG"), std::string::npos);
    }
}

// ----- Results reading and the temperature completion -----

class NastranResponse : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("kel_nastran_response_" + std::to_string(getpid()));
        fs::create_directories(dir_);
        KelTest::BlockMesher(model_).AddBlock({0.0, 0.0, 0.0}, {1.0, 1.0, 1.0}, 1, 1, 1, FemModel::kBrick8);
        while (model_.loadSteps.Count() < 3) model_.AddLoadStep();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Temperature set `sid` on nodes 1-4 (100, 110, 120, 130) as the NASTRAN reader keeps TEMP
    // cards: a value table of the whole-model node set.
    void AddTemperatureSet(int sid)
    {
        FemModel::IdSet* all = model_.FindNodeSetById(0);
        if (!all) all = model_.AddNodeSet(0, "all_nodes");
        KTools::Dict<int, double> table;
        for (int n = 1; n <= 4; ++n) table.Insert(n, 100.0 + 10.0 * (n - 1));
        all->valueTables.Append(table);
        FemModel::BoundCond* bc = model_.AddBoundCond(FemModel::BoundCond::kTempTable,
                                                      FemModel::BoundCond::kTargetNodeSet, 0);
        bc->hasTable = 1;
        bc->tableIndex = all->valueTables.Count() - 1;
        FemModel::SetIntValue(bc->values.Ensure(), "nas_sid", sid);
    }

    void MarkCftStep(int step, const char* source, double constant)
    {
        auto& v = model_.loadSteps[step].values.Ensure();
        FemModel::SetIntValue(v, "CFT_new_load_step", 1);
        FemModel::SetStringValue(v, "CFT_temp_source", source);
        FemModel::SetFloatValue(v, "CFT_constant_temp", constant);
    }

    String File(const char* name, const std::string& text)
    {
        Touch(dir_ / name, text);
        return (dir_ / name).string().c_str();
    }

    // The temperature of a node at a step, NaN when it has none.
    static double Temp(const FemResults& r, int node, const ResultsId& step)
    {
        if (!r.HasResult(node, FemResults::kNodalGroup, FemResults::kTemperature, step)) return std::nan("");
        return r.GetScalar(node, FemResults::kNodalGroup, FemResults::kTemperature, step);
    }

    fs::path dir_;
    FemModel model_;
    NastranWrapper wrapper_;
    int flags_ = 0;
};

TEST_F(NastranResponse, TemperatureSetAndConstantCrackFaceStepCompleteTheResults)
{
    AddTemperatureSet(7);
    model_.loadSteps[1].initTempSetId = 7;
    MarkCftStep(2, "CONSTANT", 55.0);
    double ref = 0.0;
    ASSERT_FALSE(model_.GetRefTemp(ref));
    const String dtp = File("t.dtp",
                            "LOADSTEP 1\nSUBSTEP 1\nDISPLACEMENT\n1 0 0 0\nSUBSTEP 2\nTEMPERATURE\n1 300.0\n"
                            "SUBSTEP 3\nDISPLACEMENT\n1 0 0 0\n");
    auto r = wrapper_.ReadResponse(dtp, &model_, &flags_, nullptr, false);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Temp(*r, 1, {1, 2}), 300.0);
    for (int s : {1, 3}) EXPECT_EQ(Temp(*r, 1, {1, s}), 100.0) << s;
    for (int s : {1, 2, 3}) {
        EXPECT_EQ(Temp(*r, 2, {1, s}), 110.0) << s;
        EXPECT_EQ(Temp(*r, 3, {1, s}), 120.0) << s;
        EXPECT_EQ(Temp(*r, 4, {1, s}), 130.0) << s;
        for (int n = 5; n <= 8; ++n) EXPECT_TRUE(std::isnan(Temp(*r, n, {1, s}))) << n << " " << s;
    }
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(Temp(*r, n, {2, 0}), 55.0) << n;
    EXPECT_EQ(flags_ & 0x30, 0x30);
}

TEST_F(NastranResponse, TemperatureCardsOfARealDeckCompleteTheResults)
{
    // The same completion on a model the NASTRAN reader made from TEMP cards and a TEMP(LOAD)
    // selection: 8 grids in two tetrahedra, set 7 on grids 1-4, a second subcase made a
    // crack-face step.
    const String deck = File("temp.bdf",
                             "SOL 101\nCEND\nSUBCASE 1\n  TEMP(LOAD) = 7\nSUBCASE 2\n  LOAD = 5\nBEGIN BULK\n"
                             "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,0.,1.,0.\nGRID,4,,0.,0.,1.\n"
                             "GRID,5,,2.,0.,0.\nGRID,6,,3.,0.,0.\nGRID,7,,2.,1.,0.\nGRID,8,,2.,0.,1.\n"
                             "CTETRA,1,1,1,2,3,4\nCTETRA,2,1,5,6,7,8\nPSOLID,1,1\nMAT1,1,2.E5,,0.3\n"
                             "TEMP,7,1,100.,2,110.,3,120.\nTEMP,7,4,130.\nFORCE,5,5,,1.,1.,0.,0.\nENDDATA\n");
    std::ifstream in(deck.CStr());
    auto model = wrapper_.ReadModelWithExtras(deck, in, nullptr, 0, 0);
    ASSERT_NE(model, nullptr);
    ASSERT_GE(model->loadSteps.Count(), 3);
    EXPECT_EQ(model->loadSteps[1].initTempSetId, 7);
    auto& v = model->loadSteps[2].values.Ensure();
    FemModel::SetIntValue(v, "CFT_new_load_step", 1);
    FemModel::SetStringValue(v, "CFT_temp_source", "CONSTANT");
    FemModel::SetFloatValue(v, "CFT_constant_temp", 55.0);
    const String dtp = File("t2.dtp",
                            "LOADSTEP 1\nSUBSTEP 1\nDISPLACEMENT\n1 0 0 0\nSUBSTEP 2\nTEMPERATURE\n1 300.0\n"
                            "SUBSTEP 3\nDISPLACEMENT\n1 0 0 0\n");
    auto r = wrapper_.ReadResponse(dtp, model.get(), &flags_, nullptr, false);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Temp(*r, 1, {1, 2}), 300.0);
    EXPECT_EQ(Temp(*r, 1, {1, 3}), 100.0);
    EXPECT_EQ(Temp(*r, 4, {1, 1}), 130.0);
    EXPECT_TRUE(std::isnan(Temp(*r, 5, {1, 1})));
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(Temp(*r, n, {2, 0}), 55.0) << n;
}

TEST_F(NastranResponse, ReferenceTemperaturePriorStepAndPresentValues)
{
    // A reference temperature of 20 gives every node 20 where no set applies; the set's pairs
    // replace it; a punched temperature stays.
    FemModel::SetFloatValue(model_.loadSteps[0].values.Ensure(), "ref_temp", 20.0);
    AddTemperatureSet(3);
    model_.loadSteps[2].initTempSetId = 3;
    const String pch = File("p.pch", Card("$TITLE   = T", 1) + Card("$TEMPERATURES", 2) + Card("$SUBCASE ID = 2", 3) +
                                         Card("         1       S      7.000000E+01", 4) + Card("-CONT-", 5));
    auto r = wrapper_.ReadResponse(pch, &model_, &flags_, nullptr, false);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Temp(*r, 8, {1, 0}), 20.0);
    EXPECT_EQ(Temp(*r, 1, {2, 0}), 70.0);
    EXPECT_EQ(Temp(*r, 2, {2, 0}), 110.0);
    EXPECT_TRUE(std::isnan(Temp(*r, 8, {2, 0})));

    // PRIOR_LS copies the previous step's set; at load step 1 there is none: a warning
    FemModel fresh;
    KelTest::BlockMesher(fresh).AddBlock({0.0, 0.0, 0.0}, {1.0, 1.0, 1.0}, 1, 1, 1, FemModel::kBrick8);
    fresh.AddLoadStep();
    auto& v = fresh.loadSteps[1].values.Ensure();
    FemModel::SetIntValue(v, "CFT_new_load_step", 1);
    FemModel::SetStringValue(v, "CFT_temp_source", "PRIOR_LS");
    KelTest::LogCapture log;
    wrapper_.ReadResponse(File("e.dtp", "LOADSTEP 1\nDISPLACEMENT\n1 0 0 0\n"), &fresh, &flags_, nullptr, false);
    EXPECT_EQ(log.WarningsContaining("NASTRAN node temperatures for CFT load step from file not set"), 1);
}

TEST_F(NastranResponse, ExtensionsMissingFilesAndStatusBits)
{
    const String dtp = File("plain.dtp", "LOADSTEP 1\nDISPLACEMENT\n1 0 0 0\n");
    try {
        wrapper_.ReadResponse(File("r.op2", "x"), &model_, &flags_, nullptr, false);
        FAIL() << "no error raised";
    } catch (const KCore::ExceptionBase& e) {
        EXPECT_EQ(e.Code(), 142);
    }
    EXPECT_THROW(wrapper_.ReadResponse((dir_ / "absent.F06").string().c_str(), &model_, &flags_, nullptr, false),
                 KCore::BadFilename);
    EXPECT_NE(wrapper_.ReadResponse(File("r.F06", "nothing to read\n"), &model_, &flags_, nullptr, false), nullptr);

    // the crack-face traction mark gives bit 0x40 without pressures; stale bits are cleared
    flags_ = 0x100 | 0x20;
    FemModel::SetIntValue(model_.modelValues, "crack_face_traction", 1);
    ASSERT_NE(wrapper_.ReadResponse(dtp, &model_, &flags_, nullptr, false), nullptr);
    EXPECT_EQ(flags_, 0x10 | 0x40);

    // The results-file reader: no extension reads nothing from name.rst; a mesh-less stress read
    // leaves the model as it was.
    File("bare.rst", "");
    KCore::CodeWrapper::FemModelPtr m;
    KCore::CodeWrapper::FemResultsPtr res;
    EXPECT_TRUE(wrapper_.ReadMeshStress("", (dir_ / "bare").string().c_str(), m, res));
    EXPECT_EQ(m, nullptr);
    ASSERT_NE(res, nullptr);
    EXPECT_FALSE(res->HasResultType(FemResults::kDisplacement, FemResults::kNodalGroup));
    EXPECT_THROW(wrapper_.ReadMeshStress("", (dir_ / "nothing").string().c_str(), m, res), KCore::BadFilename);
}

TEST_F(NastranResponse, MutatedPunchFilesReadOrRaiseTheReadError)
{
    std::string punch;
    const char* lines[] = {"$TITLE   = T", "$DISPLACEMENTS", "$REAL OUTPUT", "$SUBCASE ID =           1"};
    int n = 0;
    char buf[96];
    for (const char* l : lines) {
        std::snprintf(buf, sizeof buf, "%-72s%8d\n", l, ++n);
        punch += buf;
    }
    for (int g = 1; g <= 3; ++g) {
        std::snprintf(buf, sizeof buf, "%10d%8s%18.6E%18.6E%18.6E%8d\n", g, "G", 0.1 * g, 0.2, 0.3, ++n);
        punch += buf;
        std::snprintf(buf, sizeof buf, "%-18s%18.6E%18.6E%18.6E%8d\n", "-CONT-", 0.0, 0.0, 0.0, ++n);
        punch += buf;
    }
    const String name = File("m.pch", punch);
    {
        auto r = wrapper_.ReadResponse(name, &model_, &flags_, nullptr, false);
        ASSERT_NE(r, nullptr);
        EXPECT_NEAR(r->GetVector(3, FemResults::kNodalGroup, FemResults::kDisplacement, {1, 0}).x, 0.3, 1e-12);
    }
    for (const auto& m : KelTest::Mutations(punch, 80)) {
        SCOPED_TRACE(m.what);
        KelTest::WriteFile((dir_ / "m.pch").string(), m.text);
        KelTest::LogCapture log;
        try {
            EXPECT_NE(wrapper_.ReadResponse(name, &model_, &flags_, nullptr, false), nullptr);
        } catch (const KCore::FileReadError& e) {
            EXPECT_EQ(std::string(e.Message().CStr()), name.CStr());
            EXPECT_NE(log.Text().find(name.CStr()), std::string::npos);
        }
    }
}

// ----- Option record, model writing and the global-local connection -----

std::string Recorded(const KCore::Recorder& r, const char* key)
{
    for (int i = 0; i < r.keys.Count(); ++i)
        if (r.keys[i] == key) return r.values[i].CStr();
    return "<absent>";
}

TEST(NastranWrapperRecording, DefaultsAndTheNastranKeys)
{
    NastranWrapper w;
    {
        NastranOutOptions o;
        o.has_global_model = false;
        KCore::Recorder r;
        w.RecordOptions(&o, &r);
        EXPECT_EQ(Recorded(r, "flags"), "[FULL_OUTPUT]");
        for (int i = 0; i < r.keys.Count(); ++i) {
            const std::string k = r.keys[i].CStr();
            EXPECT_TRUE(k == "flags" || k == "command") << k;
        }
    }
    NastranOutOptions o;
    o.contour_integral = true;
    o.output_type = 2;
    o.connection_type = 2;
    o.crack_face_contact = true;
    o.geomcheck_off = true;
    o.del_file_list = "master,dball";
    o.contact_kinds = {AnalysisOptions::kContactPaired, AnalysisOptions::kConstraint, AnalysisOptions::kContactSingle,
                       AnalysisOptions::kContactPaired};
    o.contact_masters = {{"m1"}, {"m2"}, {"m3"}, {"m4", "m5"}};
    o.contact_slaves = {{"s1"}, {"s2"}, {"s3"}, {"s4"}};
    for (int i = 0; i < 4; ++i) {
        o.contact_options.AppendDefault();
        o.constraint_options.AppendDefault();
    }
    o.contact_options[3].contact_set_id = 9;
    o.contact_options[3].friction = 0.25;
    o.constraint_options[1].search_dist = 2.5;
    KCore::Recorder r;
    w.RecordOptions(&o, &r);
    EXPECT_EQ(Recorded(r, "flags"), "[CONTOUR_INTEGRAL,TEMPLATE_OUTPUT,CFACE_CNTCT]");
    EXPECT_EQ(Recorded(r, "locglob_contact_bctset_id"), "602");
    EXPECT_EQ(Recorded(r, "locglob_contact_max_dist"), "0.01");
    EXPECT_EQ(Recorded(r, "locglob_constraint_bgset_id"), "<absent>");
    EXPECT_EQ(Recorded(r, "crack_contact_bctset_id"), "601");
    EXPECT_EQ(Recorded(r, "del_file_list"), "[master,dball]");
    EXPECT_EQ(Recorded(r, "geomcheck_off"), "true");
    EXPECT_EQ(Recorded(r, "contact_masters"), "[[m1],[m4,m5]]");
    EXPECT_EQ(Recorded(r, "contact_bctset_id"), "[1,9]");
    EXPECT_EQ(Recorded(r, "contact_friction"), "[0,0.25]");
    EXPECT_EQ(Recorded(r, "constraint_slaves"), "[[s2]]");
    EXPECT_EQ(Recorded(r, "constraint_search_dist"), "[2.5]");
    EXPECT_EQ(Recorded(r, "constraint_bgset_id"), "[1]");
}

TEST(NastranWrapperRecording, SettingsDefaultsAndWriteModel)
{
    KTools::Settings empty;
    NastranOutOptions o;
    o.executable = "stale";
    MakeNastranRunOptions(empty, o);
    EXPECT_EQ(std::string(o.executable.CStr()), "nastran");
    EXPECT_EQ(std::string(o.del_file_list.CStr()), "master,dball,ifpdat,txt,f04");
    EXPECT_EQ(std::string(o.version.CStr()), "NX");
    EXPECT_TRUE(o.del_anal_files);
    KTools::Settings s;
    s.WriteString("kel_nastran", "output_nset", "1");
    s.WriteString("kel_nastran", "geomcheck_off", "yes");
    s.WriteString("kel_nastran", "delete_files", "0");
    MakeNastranRunOptions(s, o);
    EXPECT_EQ(o.output_type, 1);
    EXPECT_TRUE(o.geomcheck_off);
    EXPECT_FALSE(o.del_anal_files);

    // WriteModel: a plain deck that reads back, without the run's contact cards
    const fs::path dir = fs::temp_directory_path() / ("kel_nastran_plain_" + std::to_string(getpid()));
    fs::create_directories(dir);
    FemModel model;
    KelTest::BlockMesher(model).AddBlock({0.0, 0.0, 0.0}, {1.0, 1.0, 1.0}, 1, 1, 2, FemModel::kBrick20);
    const String deck = (dir / "plain.bdf").string().c_str();
    {
        std::ofstream out(deck.CStr(), std::ios::binary);
        NastranWrapper().WriteModel(deck, out, &model, 0, nullptr, 1);
    }
    EXPECT_EQ(ReadAll(deck.CStr()).find("BCTSET"), std::string::npos);
    std::ifstream in(deck.CStr());
    auto back = NastranWrapper().ReadModelMeshOnly(deck, in);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->nodes.Count(), model.nodes.Count());
    EXPECT_EQ(back->elems.Count(), model.elems.Count());
    fs::remove_all(dir);
}

class NastranConnect : public ::testing::Test {
protected:
    void SetUp() override
    {
        // local cube [0,1]^3 and a global block beside and around it
        KelTest::BlockMesher(local_).AddBlock({0.0, 0.0, 0.0}, {1.0, 1.0, 1.0}, 1, 1, 1, FemModel::kBrick8);
        KelTest::BlockMesher(global_).AddBlock({1.0, 0.0, 0.0}, {1.0, 1.0, 1.0}, 1, 1, 1, FemModel::kBrick8);
        AddPlaneSet(local_, "loc_face");
        AddPlaneSet(global_, "glob_face");
        AddPlaneSet(global_, "glob_two");
        o_.connection_type = 2;
        o_.global_surf_labels = {"glob_face", "glob_two", "ALL_Nodes"};
        o_.global_surf_used = {true, false, false};
        o_.merge_surf_labels = {"loc_face"};
        o_.merge_surf_used = {true};
    }

    // The nodes of the plane x = 1 as a node set.
    static void AddPlaneSet(FemModel& m, const char* name)
    {
        FemModel::IdSet* set = m.GetOrAddNodeSet(name);
        for (auto it = m.nodes.Begin(); it.Valid(); it.Next())
            if (std::fabs(it.Value().position.x - 1.0) < 1e-12) set->AddId(it.Key());
    }

    static int SurfaceFaces(FemModel& m, const char* name)
    {
        const int* id = m.surfSetNames.Lookup(name);
        if (!id) return -1;
        return m.FindSurfSet(*id)->Count();
    }

    FemModel local_;
    FemModel global_;
    NastranOutOptions o_;
    KCore::KELCore core_;
    NastranWrapper w_;
};

TEST_F(NastranConnect, ContactPairBetweenTheChosenSurfaces)
{
    auto merged = w_.ConnectGlobalLocal(&local_, std::make_unique<KTools::FemModel>(global_), &o_, &core_);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(SurfaceFaces(*merged, "glob_face"), 1);
    EXPECT_EQ(SurfaceFaces(*merged, "loc_face"), 1);
    EXPECT_EQ(SurfaceFaces(*merged, "glob_two"), -1);   // not selected
    ASSERT_EQ(merged->contactPairs.Count(), 1);
    const FemModel::ContactPair* pair = merged->contactPairs.Lookup("KEL_LG_CONTACT_PAIR_loc_face_glob_face");
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->mainSurfaces[0], "glob_face");
    EXPECT_EQ(pair->mateSurfaces[0], "loc_face");
    EXPECT_EQ(FemModel::GetIntValue(*pair->values, "bcset_id"), 602);
    EXPECT_EQ(FemModel::GetFloatValue(*pair->values, "max_d"), 0.01);

    // a pair the global model holds between the same surfaces (either order) suppresses it
    global_.SetContactPair("user", "loc_face", "glob_face");
    merged = w_.ConnectGlobalLocal(&local_, std::make_unique<KTools::FemModel>(global_), &o_, &core_);
    EXPECT_EQ(merged->contactPairs.Count(), 1);
    EXPECT_NE(merged->contactPairs.Lookup("user"), nullptr);

    // more global labels: surfaces for each but the whole model, in any case; no pair
    global_.contactPairs.Clear();
    o_.global_surf_used = {true, true, true};
    merged = w_.ConnectGlobalLocal(&local_, std::make_unique<KTools::FemModel>(global_), &o_, &core_);
    EXPECT_EQ(SurfaceFaces(*merged, "glob_two"), 1);
    EXPECT_EQ(merged->surfSetNames.Lookup("ALL_Nodes"), nullptr);
    EXPECT_EQ(merged->contactPairs.Count(), 0);
}

TEST_F(NastranConnect, GlueTieAndUserTieSurfaces)
{
    o_.connection_type = 1;
    o_.global_is_master = false;
    FemModel::Tie* user = global_.NewTie("user_tie");
    user->mainSurfaces.Append("glob_two");
    user->mateSurfaces.Append("absent_set");
    auto merged = w_.ConnectGlobalLocal(&local_, std::make_unique<KTools::FemModel>(global_), &o_, &core_);
    const FemModel::Tie* tie = merged->ties.Lookup("KEL_LG_TIE_SURFACE_loc_face_glob_face");
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->mainSurfaces[0], "loc_face");   // swapped: the global side is not the master
    EXPECT_EQ(tie->mateSurfaces[0], "glob_face");
    EXPECT_EQ(FemModel::GetIntValue(*tie->values, "bgset_id"), 701);
    EXPECT_EQ(FemModel::GetFloatValue(*tie->values, "search_dist"), 1.0);
    EXPECT_EQ(SurfaceFaces(*merged, "glob_two"), 1);   // the user's tie surface made from its node set

    // the cut surface of the local model: the short tie name
    KTools::List<int> cut;
    local_.FindNodeSet("loc_face")->GetIds(cut, true);
    local_.GetOrAddNodeSet("AUTO_CUT_SURF")->AddIds(cut, false);
    o_.merge_surf_labels = {"AUTO_CUT_SURF"};
    merged = w_.ConnectGlobalLocal(&local_, std::make_unique<KTools::FemModel>(global_), &o_, &core_);
    EXPECT_NE(merged->ties.Lookup("KEL_LG_TIE_SURFACE"), nullptr);

    // a node set holding no whole face: a warning, no surface
    FemModel::IdSet* lone = global_.GetOrAddNodeSet("lone");
    lone->AddId(global_.nodes.Begin().Key());
    o_.global_surf_labels = {"lone"};
    o_.global_surf_used = {true};
    KelTest::LogCapture log;
    merged = w_.ConnectGlobalLocal(&local_, std::make_unique<KTools::FemModel>(global_), &o_, &core_);
    EXPECT_EQ(log.WarningsContaining("Could not create surface from node set lone"), 1);
    EXPECT_EQ(SurfaceFaces(*merged, "lone"), -1);
}

// ----- The global model read -----

// The free-field cards of `keyword` in a deck's text, each as its fields after the keyword (a
// trailing empty field dropped): the count of what the deck holds, made without the reader.
std::vector<std::vector<std::string>> FreeFieldCards(const std::string& text, const std::string& keyword)
{
    std::vector<std::vector<std::string>> cards;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(keyword + ",", 0) != 0) continue;
        std::vector<std::string> fields;
        std::stringstream rest(line.substr(keyword.size() + 1));
        for (std::string field; std::getline(rest, field, ',');) fields.push_back(field);
        cards.push_back(fields);
    }
    return cards;
}

// The integer after "<command> = " in the deck's case control.
int Selection(const std::string& text, const std::string& command)
{
    const std::size_t at = text.find("  " + command + " = ");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + command.size() + 5);
}

int NasSid(const FemModel::BoundCond& bc) { return bc.values ? FemModel::GetIntValue(*bc.values, "nas_sid") : -1; }

int ComponentCount(std::uint32_t components) { return __builtin_popcount(components); }

// A global deck with SPC1, SPCADD, SPCD, LOAD, BSURFS, BCTSET, BGSET and BOLT cards, read the way
// the wrapper reads a global model: each constraint, the combined enforced displacement of the
// selected LOAD and each contact and glue set equal what the deck's cards give when counted from
// their text.
TEST(NastranGlobalModel, ReadKeepsConstraintsLoadsAndConnections)
{
    const std::string path = KelTest::TestData("nastran/global/global_model.bdf");
    const std::string text = KelTest::ReadFile(path);
    std::ifstream in(path, std::ios::binary);
    auto model = NastranWrapper().ReadModel(path.c_str(), in);
    ASSERT_NE(model, nullptr);

    // Constrained (grid, degree of freedom) pairs of each SPC1 set, from the text.
    std::map<int, int> spcPairs;
    for (const auto& f : FreeFieldCards(text, "SPC1")) {
        const int grids = f.size() >= 5 && f[3] == "THRU" ? std::stoi(f[4]) - std::stoi(f[2]) + 1
                                                           : static_cast<int>(f.size()) - 2;
        spcPairs[std::stoi(f[0])] += static_cast<int>(f[1].size()) * grids;
    }
    const int spc = Selection(text, "SPC");
    std::set<int> spcMembers;
    for (const auto& f : FreeFieldCards(text, "SPCADD"))
        if (std::stoi(f[0]) == spc)
            for (std::size_t i = 1; i < f.size(); ++i) spcMembers.insert(std::stoi(f[i]));
    int allPairs = 0;
    int selectedPairs = 0;
    for (const auto& [sid, pairs] : spcPairs) {
        allPairs += pairs;
        if (spcMembers.count(sid) != 0) selectedPairs += pairs;
    }
    // By hand: 1 THRU 4 in x, y, z, four grids in z, one grid in x and y; SPCADD 100 takes the
    // first two sets.
    ASSERT_EQ(allPairs, 12 + 4 + 2);
    ASSERT_EQ(selectedPairs, 12 + 4);
    ASSERT_EQ(spcMembers, (std::set<int>{10, 20}));

    // Enforced displacements summed per SPCD set, and the selected LOAD's combination of them.
    std::map<int, double> spcdSum;
    for (const auto& f : FreeFieldCards(text, "SPCD"))
        for (std::size_t g = 1; g + 2 < f.size(); g += 3)
            spcdSum[std::stoi(f[0])] += static_cast<double>(f[g + 1].size()) * std::stod(f[g + 2]);
    const int load = Selection(text, "LOAD");
    double loadTotal = 0.0;
    int loadMembers = 0;
    for (const auto& f : FreeFieldCards(text, "LOAD"))
        if (std::stoi(f[0]) == load)
            for (std::size_t i = 2; i + 1 < f.size(); i += 2, ++loadMembers)
                loadTotal += std::stod(f[1]) * std::stod(f[i]) * spcdSum[std::stoi(f[i + 1])];
    // By hand: 2.0 x (1.5 x 2 x -0.01 + 0.5 x 2 x -0.02).
    ASSERT_EQ(loadMembers, 2);
    ASSERT_NEAR(loadTotal, -0.1, 1e-15);

    const FemModel::LoadStep* step = nullptr;
    for (int s = 0; s < model->loadSteps.Count(); ++s)
        if (model->loadSteps[s].spcSetId == spc) step = &model->loadSteps[s];
    ASSERT_NE(step, nullptr) << "no load step selects SPC " << spc;
    EXPECT_EQ(step->loadSetId, load);
    std::set<int> stepSpcIds;
    for (auto it = step->spcSetIds.Begin(); it.Valid(); it.Next()) stepSpcIds.insert(it.Key());
    EXPECT_EQ(stepSpcIds, spcMembers);

    std::set<int> inStep(step->conditionIds.begin(), step->conditionIds.end());
    int modelPairs = 0;
    int modelSelectedPairs = 0;
    double modelLoadTotal = 0.0;
    for (auto it = model->boundConds.Begin(); it.Valid(); it.Next()) {
        const FemModel::BoundCond& bc = it.Value();
        ASSERT_EQ(bc.type, FemModel::BoundCond::kDisp);
        const FemModel::IdSet* target = model->FindNodeSetById(bc.targetId);
        ASSERT_NE(target, nullptr);
        const int pairs = ComponentCount(bc.components) * target->Count();
        const int sid = NasSid(bc);
        if (spcPairs.count(sid) != 0) {
            modelPairs += pairs;
            if (inStep.count(it.Key()) != 0) modelSelectedPairs += pairs;
        } else if (inStep.count(it.Key()) != 0) {
            double factor = 0.0;
            for (int i = 0; i < step->loadCombination.Count(); ++i)
                if (step->loadCombination[i].first == sid) factor = step->loadCombination[i].second;
            modelLoadTotal += step->loadScale * factor * bc.value[0] * pairs;
        }
    }
    EXPECT_EQ(modelPairs, allPairs);
    EXPECT_EQ(modelSelectedPairs, selectedPairs);
    EXPECT_EQ(step->loadCombination.Count(), loadMembers);
    EXPECT_NEAR(modelLoadTotal, loadTotal, 1e-15);

    // One contact pair per BCTSET card and one tie per BGSET card, between their BSURFS
    // surfaces, each surface holding the four corners of every face its card names.
    std::map<int, int> faces;
    for (const auto& f : FreeFieldCards(text, "BSURFS")) faces[std::stoi(f[0])] = static_cast<int>(f.size() - 4) / 4;
    const auto contactCards = FreeFieldCards(text, "BCTSET");
    const auto glueCards = FreeFieldCards(text, "BGSET");
    ASSERT_EQ(contactCards.size(), 1u);
    ASSERT_EQ(glueCards.size(), 1u);
    EXPECT_EQ(model->contactPairs.Count(), static_cast<int>(contactCards.size()));
    EXPECT_EQ(model->ties.Count(), static_cast<int>(glueCards.size()));
    auto expectSurfaces = [&](const std::vector<std::string>& card, const KTools::List<String>& main,
                              const KTools::List<String>& mate) {
        ASSERT_EQ(main.Count(), 1);
        ASSERT_EQ(mate.Count(), 1);
        EXPECT_EQ(std::string(main[0].CStr()), "bsurfs_" + card[1]);
        EXPECT_EQ(std::string(mate[0].CStr()), "bsurfs_" + card[2]);
        for (const std::string& side : {card[1], card[2]}) {
            const FemModel::IdSet* nodes = model->FindNodeSet(("bsurfs_" + side).c_str());
            ASSERT_NE(nodes, nullptr) << side;
            EXPECT_EQ(nodes->Count(), 4 * faces[std::stoi(side)]) << side;
        }
    };
    const FemModel::ContactPair* pair = model->contactPairs.Lookup(("bcsid_" + contactCards[0][0]).c_str());
    ASSERT_NE(pair, nullptr);
    expectSurfaces(contactCards[0], pair->mainSurfaces, pair->mateSurfaces);
    const FemModel::Tie* tie = model->ties.Lookup(("bgsid_" + glueCards[0][0]).c_str());
    ASSERT_NE(tie, nullptr);
    expectSurfaces(glueCards[0], tie->mainSurfaces, tie->mateSurfaces);

    // The bolt card is kept for the merged deck, its selection in the subcase.
    ASSERT_TRUE(model->modelValues.Contains("BOLT"));
    EXPECT_EQ(std::string((*FemModel::GetStringListValue(model->modelValues, "BOLT"))[0].CStr()),
              "BOLT    7       1       1       2       3");
    ASSERT_TRUE(step->values && step->values->Contains("SUBCASE"));
    EXPECT_EQ(std::string((*FemModel::GetStringListValue(*step->values, "SUBCASE"))[0].CStr()), "  BOLTLD = 4");
}

}  // namespace
