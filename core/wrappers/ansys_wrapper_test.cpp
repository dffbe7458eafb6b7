// The ANSYS wrapper against the ANSYS stand-in: an analysis run end to end (decks, command file,
// argument vector, old results kept, u = A x read back), the listing checks and scratch deletion
// of the solver run, merge mode, and the extra load-step files.
#include "core/wrappers/ansys_wrapper.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/app/kel_core.hpp"
#include "core/app/exception_messages.hpp"
#include "core/app/insert/flaw_insertion.hpp"
#include "core/app/state/recorder.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/io/platform.hpp"
#include "ktools/io/run_lock.hpp"
#include "ktools/fem/named_values.hpp"
#include "testsupport/core/core_state.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "ktools/base/except.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/standins/standins.hpp"
#include "testsupport/fem/structured_block.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"

namespace {

namespace fs = std::filesystem;
using KCore::AnsysWrapper;
using KTools::FemModel;
using KTools::FemResults;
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

void Touch(const fs::path& p, const char* text = "x\n") { std::ofstream(p, std::ios::binary) << text; }

// Sets an environment variable for one test.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) { setenv(name, value, 1); }
    ~EnvVar() { unsetenv(name_); }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* name_;
};

class AnsysWrapperRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               ("kel ansys " + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        KelTest::BlockMesher mesher(model_);
        mesher.AddBlock({0.0, 0.0, 0.0}, {2.0, 1.5, 1.0}, 2, 2, 2, FemModel::kBrick20);
        options_.executable = KelTest::StandinPath("ansys").c_str();
        options_.del_anal_files = false;
    }
    void TearDown() override { fs::remove_all(dir_); }

    String Job(const char* name) const { return (dir_ / name).string().c_str(); }

    KCore::CodeWrapper::FemResultsPtr Run(const char* job, const String& global = String())
    {
        return wrapper_.RunAnalysis(Job(job), global, &options_, true, 7, "STEP_007", "STEP_006", &model_, &flags_,
                                    &core_, 0);
    }

    // Every node of `model` (ids as in `results`) carries u = A x to 1e-12 relative.
    static void ExpectOracle(const FemModel& model, const FemResults& results)
    {
        const KTools::ResultsId step{1, 0};
        int checked = 0;
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
            const int id = it.Key();
            const KTools::Vec3D x = it.Value().position;
            ASSERT_TRUE(results.HasResult(id, FemResults::kNodalGroup, FemResults::kDisplacement, step)) << id;
            const KTools::Vec3D u = results.GetVector(id, FemResults::kNodalGroup, FemResults::kDisplacement, step);
            const double got[3] = {u.x, u.y, u.z};
            for (int r = 0; r < 3; ++r) {
                const double want = kA[r][0] * x.x + kA[r][1] * x.y + kA[r][2] * x.z;
                EXPECT_NEAR(got[r], want, 1e-12 * std::max(1e-3, std::fabs(want))) << "node " << id << " row " << r;
            }
            ++checked;
        }
        EXPECT_GT(checked, 0);
    }

    fs::path dir_;
    FemModel model_;
    AnsysOutOptions options_;
    AnsysWrapper wrapper_;
    KCore::KELCore core_;
    int flags_ = 0x1;
};

TEST_F(AnsysWrapperRun, GrowthStepEndToEnd)
{
    Touch(dir_ / "run_STEP_007.dtp", "old results\n");
    auto results = Run("run.cdb");
    ASSERT_NE(results, nullptr);
    for (const char* f : {"run_STEP_007.cdb", "run_STEP_007.fdb", "run_STEP_007.txt", "run_STEP_007.dtp"})
        EXPECT_TRUE(fs::exists(dir_ / f)) << f;
    EXPECT_EQ(ReadAll(dir_ / "run_STEP_007.dtp.old"), "old results\n");

    const std::string standin = KelTest::StandinPath("ansys");
    EXPECT_EQ(ReadAll(dir_ / "run_STEP_007.txt"),
              "\"" + standin + "\" -b -p ansys -smp -i \"run_STEP_007.cdb\" -o \"run_STEP_007.out\"\n");
    const std::string calls = ReadAll(dir_ / "standin_calls.txt");
    EXPECT_NE(calls.find("\"argv\": [\"-b\", \"-p\", \"ansys\", \"-smp\", \"-i\", \"run_STEP_007.cdb\", \"-o\", "
                         "\"run_STEP_007.out\"]"),
              std::string::npos)
        << calls;
    EXPECT_NE(calls.find("\"folder\": \"" + dir_.string() + "\""), std::string::npos) << calls;

    ExpectOracle(model_, *results);
    EXPECT_EQ(flags_ & 0x10, 0x10);
    EXPECT_EQ(flags_ & 0x1, 0);
    ASSERT_NE(core_.StaticMeta(), nullptr);
    EXPECT_EQ(core_.StaticMeta()->analType, 2);
    EXPECT_EQ(std::string(core_.StaticMeta()->meshFile.CStr()), (dir_ / "run_STEP_007.cdb").string());
    EXPECT_EQ(std::string(core_.StaticMeta()->rsltFile.CStr()), (dir_ / "run_STEP_007.dtp").string());
    EXPECT_EQ(std::string(options_.model_name.CStr()), (dir_ / "run_STEP_007").string());
}

// The database a run writes before its solve names results that are not there yet; once the
// solve has written them and they are read, the database carries their fingerprint, so that it
// opens only beside them: the results file changed after the run (another run's bytes) is
// refused by its code, 217.
TEST_F(AnsysWrapperRun, TheRunsDatabaseCarriesTheFingerprintOfTheResultsItsSolveWrote)
{
    options_.file_only = false;
    {
        // The run's locks are its own while it runs, as the run command holds them.
        const KTools::RunLockScope run;
        ASSERT_NE(
            wrapper_.RunAnalysis(Job("run.cdb"), String(), &options_, false, 0, "", "", &model_, &flags_, &core_, 0),
            nullptr);
    }
    const std::string results = ReadAll(dir_ / "run.dtp");
    ASSERT_FALSE(results.empty());
    // FNV-1a of the results' bytes, by its definition.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : results) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    const std::optional<KCore::KELCore::SavedPrints> prints = KCore::KELCore::ReadSavedPrints(Job("run.fdb"));
    ASSERT_TRUE(prints);
    EXPECT_TRUE(prints->whole);
    ASSERT_TRUE(prints->results);
    EXPECT_EQ(prints->results->bytes, results.size());
    EXPECT_EQ(prints->results->hash, hash);

    // The results replaced after the run: the case no longer opens with them.
    std::string other = results;
    const std::size_t digit = other.find_last_of("123456789");
    ASSERT_NE(digit, std::string::npos);
    other[digit] = other[digit] == '9' ? '8' : '9';
    Touch(dir_ / "run.dtp", other.c_str());
    KCore::KELCore reader;
    int code = 0;
    std::string detail;
    try {
        reader.OpenFdbModel(Job("run.fdb"), "", {}, Job("run.cdb"), Job("run.dtp"), "");
    } catch (const KCore::ExceptionBase& e) {
        code = e.Code();
        detail = e.Message().CStr();
    }
    EXPECT_EQ(code, KCore::KELCore::kResultsOfAnotherSave) << detail;
    EXPECT_NE(detail.find("run.dtp"), std::string::npos) << detail;
}

TEST_F(AnsysWrapperRun, ListingErrorsRaise201AndDeleteNothing)
{
    options_.del_anal_files = true;
    options_.del_file_list = "rst,db";
    Touch(dir_ / "run_STEP_007.rst");
    Touch(dir_ / "run_STEP_007.db");
    EnvVar fail("KEL_STANDIN_FAIL", "1");
    try {
        Run("run.cdb");
        FAIL() << "no error raised";
    } catch (const KCore::ExceptionBase& e) {
        EXPECT_EQ(e.Code(), 201);
        EXPECT_EQ(std::string(e.Message().CStr()), "ANSYS error; see .out file");
    }
    EXPECT_TRUE(fs::exists(dir_ / "run_STEP_007.rst"));
    EXPECT_TRUE(fs::exists(dir_ / "run_STEP_007.db"));
}

// ANSYS killed by a signal, or ending with a failure status and no listing: the run fails with
// 201 and the program's name (it used to go on and fail later for want of a results file), and
// the core's message table gives the text.
TEST_F(AnsysWrapperRun, KilledOrFailedWithoutListingRaises201WithTheProgram)
{
    const std::string standin = KelTest::StandinPath("ansys");
    struct Case {
        const char* what;
        std::string program;
        const char* signal;   // KEL_STANDIN_SIGNAL, or null
        std::string logged;
    };
    const Case cases[] = {
        {"killed", standin, "9", "Program " + standin + " was killed by signal 9 (SIGKILL); the system's out-of-memory killer is its most common sender"},
        {"crashed", standin, "11", "Program " + standin + " was killed by signal 11 (SIGSEGV)"},
        {"failure status, no listing", KelTest::FindOnPath("false"), nullptr, " ended with exit status 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        options_.executable = c.program.c_str();
        options_.command = String();
        fs::remove(dir_ / "run_STEP_007.out");
        std::unique_ptr<EnvVar> signal;
        if (c.signal != nullptr) signal = std::make_unique<EnvVar>("KEL_STANDIN_SIGNAL", c.signal);
        KelTest::LogCapture log;
        try {
            Run("run.cdb");
            ADD_FAILURE() << "no error raised";
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.Code(), 201);
            EXPECT_EQ(std::string(e.Message().CStr()), c.program);
            EXPECT_STREQ(KCore::ExceptionMessage(e).CStr(), "Error running ANSYS");
        }
        EXPECT_EQ(log.Count(c.logged), 1) << log.Text();
        EXPECT_FALSE(fs::exists(dir_ / "run_STEP_007.out"));
    }
}

// A rerun of a solved job whose ANSYS writes nothing, neither listing nor results, and ends with
// a failure status (a licence that cannot be had): the solved run's listing never speaks for it,
// so the run fails with 201, the program and its status, rather than for want of a results file
// it would have taken the old listing's word for; the solved case is back whole, its listing
// with it. A rerun the user cancels while ANSYS runs removes what it made, never a file of the
// job's name that another program wrote meanwhile.
TEST_F(AnsysWrapperRun, ARerunJudgesOnlyTheListingItsCodeWroteAndACancelRemovesOnlyItsOwnFiles)
{
    const char* const caseFiles[] = {"run_STEP_007.fdb", "run_STEP_007.cdb", "run_STEP_007.dtp", "run_STEP_007.out"};
    ASSERT_NE(Run("run.cdb"), nullptr);
    std::vector<std::string> good;
    for (const char* f : caseFiles) good.push_back(ReadAll(dir_ / f));
    ASSERT_NE(good[3].find("NUMBER OF ERROR MESSAGES ENCOUNTERED= 0"), std::string::npos) << good[3];
    model_.nodes.Begin().Value().position.x += 0.125;  // a new mesh: its deck differs from the solved one

    const std::string failing = KelTest::FindOnPath("false");
    options_.executable = failing.c_str();
    options_.command = String();
    {
        KelTest::LogCapture log;
        const KTools::RunLockScope locks;
        try {
            Run("run.cdb");
            ADD_FAILURE() << "no error raised";
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.Code(), 201);
            EXPECT_EQ(std::string(e.Message().CStr()), failing);
        }
        EXPECT_EQ(log.Count("Program " + failing + " ended with exit status 1"), 1) << log.Text();
        EXPECT_EQ(log.Count("The run did not finish; the last good run's files are back"), 1) << log.Text();
        for (std::size_t i = 0; i < good.size(); ++i) EXPECT_EQ(ReadAll(dir_ / caseFiles[i]), good[i]) << caseFiles[i];
    }

    options_.executable = KelTest::StandinPath("ansys").c_str();
    options_.command = String();
    static fs::path folder;
    folder = dir_;
    static const char* const plot = "run_STEP_007.png";
    bool cancelled = false;
    {
        EnvVar longRun("KEL_STANDIN_SLEEP", "600");
        // Cancel once ANSYS runs; meanwhile another program has written a file of the job's name.
        const KTools::CancelPollScope scope(+[] {
            if (!fs::exists(folder / "standin_sleeping.pid")) return false;
            if (!fs::exists(folder / plot)) Touch(folder / plot, "a plot of another program\n");
            return true;
        });
        const KTools::RunLockScope locks;
        try {
            Run("run.cdb");
        } catch (const KCore::KELCore::CancelException&) {
            cancelled = true;
        }
    }
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(ReadAll(dir_ / plot), "a plot of another program\n");
    for (std::size_t i = 0; i < good.size(); ++i) EXPECT_EQ(ReadAll(dir_ / caseFiles[i]), good[i]) << caseFiles[i];
}

TEST_F(AnsysWrapperRun, ZeroErrorsDeletesTheListedScratchFiles)
{
    options_.del_anal_files = true;
    options_.del_file_list = "rst,db";
    for (const char* f : {"run_STEP_007.rst", "run_STEP_007.RST", "run_STEP_007.db", "run_STEP_007_full.rst",
                          "run_STEP_007_full.DB", "run_STEP_007.r001"})
        Touch(dir_ / f);
    auto results = Run("run.cdb");
    ASSERT_NE(results, nullptr);
    for (const char* f : {"run_STEP_007.rst", "run_STEP_007.RST", "run_STEP_007.db", "run_STEP_007_full.rst",
                          "run_STEP_007_full.DB", "run_STEP_007.r001"})
        EXPECT_FALSE(fs::exists(dir_ / f)) << f;
    for (const char* f : {"run_STEP_007.out", "run_STEP_007.cdb", "run_STEP_007.dtp"})
        EXPECT_TRUE(fs::exists(dir_ / f)) << f;
}

TEST_F(AnsysWrapperRun, MissingResultsAndMissingProgram)
{
    {
        EnvVar none("KEL_STANDIN_NO_RESULTS", "1");
        try {
            Run("run.cdb");
            FAIL() << "no error raised";
        } catch (const KCore::BadFilename& e) {
            EXPECT_EQ(e.Code(), 101);
            EXPECT_EQ(std::string(e.Message().CStr()), (dir_ / "run_STEP_007.dtp").string());
        }
    }
    options_.command = String();
    options_.executable = (dir_ / "no such ansys").string().c_str();
    const auto before = std::distance(fs::directory_iterator(dir_), fs::directory_iterator());
    KelTest::LogCapture log;
    auto results = Run("run.cdb");
    EXPECT_EQ(results, nullptr);
    EXPECT_NE(log.Text().find("no such ansys"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("101"), std::string::npos) << log.Text();
    ASSERT_NE(core_.StaticMeta(), nullptr);
    EXPECT_TRUE(core_.StaticMeta()->rsltFile.IsEmpty());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), before);
}

TEST_F(AnsysWrapperRun, LicenseLineRaises201)
{
    // A listing of a run that printed the license failure; the program itself ends well.
    const fs::path job = dir_ / "lic.cdb";
    Touch(dir_ / "lic.out", " ansys license manager error: no license\n");
    try {
        wrapper_.ExecuteSolver("true", "", job.string().c_str(), false, true, "", true, false);
        FAIL() << "no error raised";
    } catch (const KCore::ExceptionBase& e) {
        EXPECT_EQ(e.Code(), 201);
    }
    // Fields compared upper-cased; an error count of 0 is no error; "_full.out" when ".out" is absent.
    fs::remove(dir_ / "lic.out");
    Touch(dir_ / "lic_full.out", "Number of Error Messages Encountered= 0\n");
    EXPECT_TRUE(wrapper_.ExecuteSolver("true", "", job.string().c_str(), false, true, "", true, false));
    Touch(dir_ / "lic_full.out", "number OF error MESSAGES encountered= 2\n");
    EXPECT_THROW(wrapper_.ExecuteSolver("true", "", job.string().c_str(), false, true, "", true, false),
                 KCore::ExceptionBase);
}

TEST_F(AnsysWrapperRun, PerProcessNamesAndExtensionList)
{
    const fs::path job = dir_ / "j.cdb";
    // " out " is not "OUT": it stays, trimmed, and takes the listing with it.
    const char* kept[] = {"j.cdb", "j.dtp"};
    const char* gone[] = {"j.rst",  "j.db",        "j.DSP",      "j.r012",     "j0.rst",
                          "j.out", "j_full3.out", "myjob0.err", "myjob_3.out"};
    for (const char* f : kept) Touch(dir_ / f);
    for (const char* f : gone) Touch(dir_ / f);
    // the per-process names of the job carry no directory: they are taken in the working one
    const fs::path previous = fs::current_path();
    fs::current_path(dir_);
    const bool ran = wrapper_.ExecuteSolver("true -np 4 -dis -j myjob -b", "", job.string().c_str(), false, true,
                                            "rst, out ,OUT,db", false, false);
    fs::current_path(previous);
    EXPECT_TRUE(ran);
    for (const char* f : gone) EXPECT_FALSE(fs::exists(dir_ / f)) << f;
    for (const char* f : kept) EXPECT_TRUE(fs::exists(dir_ / f)) << f;
    // write_only: the command file holds the command and nothing runs
    EXPECT_FALSE(wrapper_.ExecuteSolver("false", "", job.string().c_str(), true, false, "", true, false));
    EXPECT_EQ(ReadAll(dir_ / "j.txt"), "false\n");
}

TEST_F(AnsysWrapperRun, MergeModeRunsTheFullDeck)
{
    // The global model: the rest of a block whose other half the local model is, as a cut leaves
    // them: the block beside the local one shares its face x = 2 with it node for node, mid-side
    // nodes included, under the local ids, and numbers its own nodes after them; written as a deck with an upper-case extension.
    FemModel global;
    KelTest::BlockMesher mesher(global);
    const int localElems = mesher.AddBlock({0.0, 0.0, 0.0}, {2.0, 1.5, 1.0}, 2, 2, 2, FemModel::kBrick20);
    mesher.AddBlock({2.0, 0.0, 0.0}, {2.0, 1.5, 1.0}, 2, 2, 2, FemModel::kBrick20);
    for (int e = 1; e <= localElems; ++e) global.RemoveElem(e);
    global.RemoveUnusedNodes();
    {
        AnsysOutOptions plain;
        plain.has_global_model = false;
        std::ofstream out(dir_ / "g.CDB", std::ios::binary);
        WriteAnsysModel(out, global, plain, 1, (dir_ / "g.CDB").string().c_str());
    }
    options_.connection_type = 0;
    auto results = Run("run.cdb", (dir_ / "g.CDB").string().c_str());
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(fs::exists(dir_ / "run_STEP_007.cdb"));
    EXPECT_TRUE(fs::exists(dir_ / "run_STEP_007_full.cdb"));
    EXPECT_NE(ReadAll(dir_ / "run_STEP_007.txt").find("-i \"run_STEP_007_full.cdb\" -o \"run_STEP_007_full.out\""),
              std::string::npos);
    ExpectOracle(model_, *results);
    EXPECT_EQ(std::string(core_.StaticMeta()->rsltFile.CStr()), (dir_ / "run_STEP_007_full.dtp").string());

    // connection NONE: the local deck alone runs, its results keep the local ids (the id maps of
    // the earlier join are not applied)
    options_.connection_type = 4;
    options_.command = String();
    fs::remove(dir_ / "run_STEP_007_full.cdb");
    results = Run("run.cdb", (dir_ / "g.CDB").string().c_str());
    ASSERT_NE(results, nullptr);
    EXPECT_FALSE(fs::exists(dir_ / "run_STEP_007_full.cdb"));
    EXPECT_NE(ReadAll(dir_ / "run_STEP_007.txt").find("-i \"run_STEP_007.cdb\""), std::string::npos);
    ExpectOracle(model_, *results);
}

TEST(AnsysWrapperReading, ResultsExtensionsAndMissingFiles)
{
    AnsysWrapper w;
    int flags = 0;
    try {
        w.ReadResponse("results.rst", nullptr, &flags, nullptr, false);
        FAIL();
    } catch (const KCore::ExceptionBase& e) {
        EXPECT_EQ(e.Code(), 142);
    }
    EXPECT_THROW(w.ReadResponse("/nonexistent/results.dtp", nullptr, &flags, nullptr, false), KCore::BadFilename);
}

TEST_F(AnsysWrapperRun, ExtraLoadStepFilesInNumberOrder)
{
    KTools::List<KTools::FileName> extras;
    for (const char* f : {"model.s3", "model.1", "model.S2", "model.txt"}) {
        Touch(dir_ / f, "/COM,loads\n");
        extras.Append(KTools::FileName{(dir_ / f).string().c_str()});
    }
    FemModel model;
    const int first = model.loadSteps.Count();
    KelTest::LogCapture log;
    EXPECT_TRUE(wrapper_.ReadExtraLoadStepFiles("model.cdb", extras, &model, 0));
    EXPECT_EQ(log.WarningsContaining("Skipping extra file: " + (dir_ / "model.txt").string()), 1) << log.Text();
    ASSERT_EQ(model.loadSteps.Count(), first + 3);
    const char* order[] = {"model.1", "model.S2", "model.s3"};
    for (int k = 0; k < 3; ++k) {
        const FemModel::LoadStep* step = model.GetLoadStep(first + k);
        ASSERT_TRUE(step->values) << k;
        String file;
        FemModel::GetStringValue(*step->values, file, String("extra_load_step_file"));
        EXPECT_EQ(std::string(file.CStr()), (dir_ / order[k]).string()) << k;
    }
    // a listed file that is missing
    extras.Append(KTools::FileName{(dir_ / "model.s9").string().c_str()});
    FemModel again;
    EXPECT_THROW(wrapper_.ReadExtraLoadStepFiles("model.cdb", extras, &again, 1), KCore::BadFilename);
}

TEST_F(AnsysWrapperRun, CrackTipAxesFromTheFirstPointWithAxesOfEachFront)
{
    KelTest::GrowthOf(core_).crackGrowth = std::make_unique<CrackGrowth>();
    KelTest::FlawsOf(core_).flawGeometry = std::make_unique<FlawGeometry>();  // an inserted flaw with its template
    KelTest::FlawsOf(core_).templateParams = std::make_unique<TemplateParams>();
    KelTest::GrowthOf(core_).crackGrowth->steps.AppendDefault();
    CrackStep& last = KelTest::GrowthOf(core_).crackGrowth->steps[-1];
    const auto point = [](bool axes, double tag) {
        FrontPoint p;
        if (axes) {
            p.mask |= FrontPoint::kAxes;
            p.Axes[0] = {tag, 0.0, 0.0};
            p.Axes[1] = {0.0, tag, 0.0};
            p.Axes[2] = {0.0, 0.0, tag};
        }
        return p;
    };
    last.fronts.AppendDefault();
    last.fronts.AppendDefault();
    last.fronts[0].points = {point(false, 0.0), point(true, 2.0), point(true, 3.0)};
    last.fronts[1].points = {point(true, 5.0), point(false, 0.0)};
    options_.contour_integral = true;
    options_.front_elem_type = 1;
    options_.quarter_point = false;
    options_.file_only = true;
    ASSERT_EQ(wrapper_.RunAnalysis(Job("run.cdb"), String(), &options_, false, 0, "", "", &model_, &flags_, &core_, 0),
              nullptr);
    const auto* found = model_.modelValues.Find("ct_jint");
    ASSERT_NE(found, nullptr);
    const auto* list = dynamic_cast<const FemModel::ValueVec3DList*>(found->get());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->value.Count(), 6);
    const double tags[] = {2.0, 2.0, 2.0, 5.0, 5.0, 5.0};
    for (int i = 0; i < 6; ++i) {
        const KTools::Vec3D v = list->value[i];
        EXPECT_EQ(v.x + v.y + v.z, tags[i]) << i;
    }
    // file only: decks, database and command file written, nothing ran, no results file named
    for (const char* f : {"run.cdb", "run.fdb", "run.txt"}) EXPECT_TRUE(fs::exists(dir_ / f)) << f;
    EXPECT_FALSE(fs::exists(dir_ / "standin_calls.txt"));
    EXPECT_TRUE(core_.StaticMeta()->rsltFile.IsEmpty());

    // wedge fronts: the contour integral is switched off with a warning, nothing stored
    FemModel fresh;
    KelTest::BlockMesher(fresh).AddBlock({0.0, 0.0, 0.0}, {1.0, 1.0, 1.0}, 1, 1, 1, FemModel::kBrick20);
    options_.front_elem_type = 0;
    KelTest::LogCapture log;
    wrapper_.RunAnalysis(Job("run.cdb"), String(), &options_, false, 0, "", "", &fresh, &flags_, &core_, 0);
    EXPECT_EQ(log.WarningsContaining("Element type settings incorrect for contour integral"), 1);
    EXPECT_FALSE(options_.contour_integral);
    EXPECT_EQ(fresh.modelValues.Find("ct_jint"), nullptr);
}

// The recorded value of a key, or "<absent>".
std::string Recorded(const KCore::Recorder& r, const char* key)
{
    for (int i = 0; i < r.keys.Count(); ++i)
        if (r.keys[i] == key) return r.values[i].CStr();
    return "<absent>";
}

TEST(AnsysWrapperRecording, EdgeCasesOfTheOptionRecord)
{
    AnsysWrapper w;
    {
        AnsysOutOptions o;
        o.contour_integral = true;
        o.contour_integral_types = 2 | 4;
        o.del_anal_files = false;
        o.del_file_list = "rst,db";
        o.num_procs = 4;
        o.command = "-np 4 ansys";
        o.has_global_model = true;
        o.connection_type = 0;
        KCore::Recorder r;
        KelTest::LogCapture log;
        w.RecordOptions(&o, &r);
        EXPECT_EQ(Recorded(r, "contour_integral_types"), "[J]");
        EXPECT_EQ(Recorded(r, "del_anal_files"), "false");
        EXPECT_EQ(Recorded(r, "del_file_list"), "<absent>");
        EXPECT_EQ(log.WarningsContaining("ANSYS command missing: -np"), 1);
        for (int i = 0; i < r.keys.Count(); ++i)
            EXPECT_NE(std::string(r.keys[i].CStr()).rfind("locglob_", 0), 0u) << r.keys[i].CStr();
    }
    {
        AnsysOutOptions o;
        o.crack_face_contact = true;
        o.has_global_model = true;
        o.connection_type = 2;
        o.contact_kinds = {AnalysisOptions::kContactSingle, AnalysisOptions::kConstraint, AnalysisOptions::kContactPaired};
        o.contact_masters = {{"m1"}, {"m2"}, {"m3", "m4"}};
        o.contact_slaves = {{"s1"}, {"s2"}, {"s3"}};
        o.contact_options.AppendDefault();
        o.contact_options.AppendDefault();
        o.contact_options.AppendDefault();
        o.contact_options[2].MatId = 900;
        o.constraint_options.AppendDefault();
        o.constraint_options.AppendDefault();
        o.constraint_options[1].DofY = true;
        o.constraint_options.AppendDefault();
        KCore::Recorder r;
        w.RecordOptions(&o, &r);
        EXPECT_EQ(Recorded(r, "crack_contact_add_front_nodes"), "false");
        EXPECT_EQ(Recorded(r, "crack_contact_as_target"), "<absent>");
        EXPECT_EQ(Recorded(r, "locglob_contact_as_target"), "0");
        EXPECT_EQ(Recorded(r, "locglob_contact_add_front_nodes"), "<absent>");
        EXPECT_EQ(Recorded(r, "contact_masters"), "[[m1],[m3,m4]]");
        EXPECT_EQ(Recorded(r, "contact_mat_id"), "[811,900]");
        EXPECT_EQ(Recorded(r, "constraint_slaves"), "[[s2]]");
        EXPECT_EQ(Recorded(r, "constraint_dofy"), "[true]");
    }
}

TEST(AnsysWrapperRecording, GlobalLocalJoinReducesTheLabels)
{
    AnsysWrapper w;
    FemModel local;
    FemModel global;
    KelTest::BlockMesher(local).AddBlock({0.0, 0.0, 0.0}, {1.0, 1.0, 1.0}, 1, 1, 1, FemModel::kBrick20);
    KelTest::BlockMesher(global).AddBlock({0.0, 0.0, 0.0}, {2.0, 1.0, 1.0}, 2, 1, 1, FemModel::kBrick20);
    AnsysOutOptions o;
    o.connection_type = 0;
    o.connection_modify = 1;
    o.global_surf_labels = {"a", "b", "c"};
    o.global_surf_used = {true, false, true};
    o.merge_surf_labels = {"x"};
    o.merge_surf_used = {false};
    KCore::KELCore core;
    auto merged = w.ConnectGlobalLocal(&local, std::make_unique<KTools::FemModel>(global), &o, &core);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(o.connection_type, 0);
    // joined as CONSTRAIN: the local nodes kept apart from the global ones
    EXPECT_EQ(merged->nodes.Count(), local.nodes.Count() + global.nodes.Count());
    ASSERT_EQ(o.global_surf_labels.Count(), 2);
    EXPECT_EQ(o.global_surf_labels[1], "c");
    EXPECT_EQ(o.global_surf_used.Count(), 2);
    EXPECT_EQ(o.merge_surf_labels.Count(), 0);
    EXPECT_EQ(o.merge_surf_used.Count(), 0);
}

TEST(AnsysWrapperRecording, WriteModelWritesAPlainDeck)
{
    const fs::path dir = fs::temp_directory_path() / ("kel_ansys_plain_" + std::to_string(getpid()));
    fs::create_directories(dir);
    FemModel model;
    KelTest::BlockMesher(model).AddBlock({0.0, 0.0, 0.0}, {1.0, 1.0, 1.0}, 1, 1, 1, FemModel::kBrick20);
    KTools::FemModel::SetVec3DListValue(model.modelValues, "ct_jint", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    const String deck = (dir / "plain.cdb").string().c_str();
    {
        std::ofstream out(deck.CStr(), std::ios::binary);
        AnsysWrapper().WriteModel(deck, out, &model, 0, nullptr, 1);
    }
    const std::string text = ReadAll(deck.CStr());
    EXPECT_EQ(text.find("CINT"), std::string::npos);
    EXPECT_EQ(text.find("CONTA"), std::string::npos);
    FemModel back;
    EXPECT_TRUE(ReadAnsysMeshOnly(back, deck));
    EXPECT_EQ(back.nodes.Count(), model.nodes.Count());
    fs::remove_all(dir);
}

TEST_F(AnsysWrapperRun, ModalSetsGoIntoNewLoadStepsAndListingCompanion)
{
    Touch(dir_ / "steady.dtp", "NUM STEP 1\nLOADSTEP 1\nDISPLACEMENT\n1 1.0 2.0 3.0\n");
    Touch(dir_ / "modal.dtp",
          "NUM STEP 2\nLOADSTEP 1\nDISPLACEMENT\n1 10.0 0.0 0.0\nLOADSTEP 2\nDISPLACEMENT\n1 20.0 0.0 0.0\n");
    model_.AddLoadStep();  // the steady model's load step 1 beside the initial state
    const int before = model_.loadSteps.Count();
    int flags = 0;
    auto results = wrapper_.ReadModalResponse(Job("steady.dtp"), Job("modal.dtp"), &model_, &flags, &core_, false);
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(model_.loadSteps.Count(), before + 2);
    EXPECT_EQ(flags & 0x10, 0x10);
    const auto x = [&](int loadStep) {
        const KTools::ResultsId id{loadStep, 0};
        if (!results->HasResult(1, FemResults::kNodalGroup, FemResults::kDisplacement, id)) return -1.0;
        return results->GetVector(1, FemResults::kNodalGroup, FemResults::kDisplacement, id).x;
    };
    EXPECT_EQ(x(1), 1.0);
    EXPECT_EQ(x(before), 10.0);
    EXPECT_EQ(x(before + 1), 20.0);
    EXPECT_EQ(x(before + 2), -1.0);
    EXPECT_THROW(wrapper_.ReadModalResponse(Job("steady.out"), Job("modal.dtp"), &model_, &flags, &core_, false),
                 KCore::ExceptionBase);

    // a DTP results file with its listing beside it reads; the fracture values of the last crack
    // step go with the results they came from; a DSP listing takes the listing path
    KelTest::GrowthOf(core_).crackGrowth = std::make_unique<CrackGrowth>();
    KelTest::GrowthOf(core_).crackGrowth->steps.AppendDefault();
    KelTest::GrowthOf(core_).crackGrowth->steps[-1].fronts.AppendDefault();
    FrontPoint point;
    point.mask = FrontPoint::kKs | FrontPoint::kCoord;
    KelTest::GrowthOf(core_).crackGrowth->steps[-1].fronts[-1].points.Append(point);
    Touch(dir_ / "steady.out", " NUMBER OF ERROR MESSAGES ENCOUNTERED= 0\n");
    results = wrapper_.ReadResponse(Job("steady.dtp"), &model_, &flags, &core_, false);
    EXPECT_EQ(x(1), 1.0);
    EXPECT_FALSE(core_.CrackHistory()->LastStepHasSifs());
    EXPECT_TRUE(core_.CrackHistory()->LastStepHasCoords());
    Touch(dir_ / "results.DSP", "");
    EXPECT_NE(wrapper_.ReadResponse(Job("results.DSP"), &model_, &flags, &core_, false), nullptr);
}

// Every results file the wrapper reads (the listing, its companions, the DTP file and the listing
// beside it, the steady file of a modal read, the contour-integral listing) is refused when it is
// cut inside its last line:
// 140 naming the file, with where it ends as the reason, and the status bits stay.
TEST_F(AnsysWrapperRun, ResultsFilesCutInsideTheirLastLineAreRefusedNamingWhere)
{
    const std::string listing = "\n    NODE       UX           UY           UZ\n      11  1.0000E-03  2.0000E-03  3.0000E-03\n";
    const std::string dtp = "NUM STEP 1\nLOADSTEP 1\nDISPLACEMENT\n1 1.0 2.0 3.0\n";
    const std::string cutListing = listing.substr(0, listing.size() - 6);
    const std::string cutDtp = dtp.substr(0, dtp.size() - 3);
    const std::string cint = " CRACKID =  1\n CRACK FRONT NODE =  101\n  CONTOUR 1 : 0.5\n";
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, std::string>> files;
        const char* read;     ///< the file ReadResponse is given; null: the modal read; "": ReadCIData
        const char* refused;  ///< the file named; null: read
        int line;
    };
    const Case cases[] = {
        {"whole listing", {{"r.DSP", listing}}, "r.DSP", nullptr, 0},
        {"cut listing", {{"r.DSP", cutListing}}, "r.DSP", "r.DSP", 3},
        {"cut companion", {{"r.DSP", listing}, {"r.cnp", cutListing}}, "r.DSP", "r.cnp", 3},
        {"cut DTP file", {{"r.dtp", cutDtp}}, "r.dtp", "r.dtp", 4},
        {"cut listing beside the DTP file", {{"r.dtp", dtp}, {"r.out", cutListing}}, "r.dtp", "r.out", 3},
        {"cut steady file", {{"steady.dtp", cutDtp}, {"modal.dtp", dtp}}, nullptr, "steady.dtp", 4},
        {"cut contour-integral listing", {{"ci.lis", cint.substr(0, cint.size() - 2)}}, "", "ci.lis", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* stale : {"r.DSP", "r.cnp", "r.dtp", "r.out", "steady.dtp", "modal.dtp", "ci.lis"})
            fs::remove(dir_ / stale);
        for (const auto& [name, text] : c.files) Touch(dir_ / name, text.c_str());
        int flags = 0x1;
        KelTest::LogCapture log;
        const auto read = [&] {
            if (c.read != nullptr && *c.read == '\0') {
                KTools::List<KTools::Vec3D> points;
                KTools::List<KTools::List<double>> values;
                wrapper_.ReadCIData(Job("ci.lis"), &model_, &core_, points, values, false);
                return KCore::CodeWrapper::FemResultsPtr();
            }
            if (c.read != nullptr) return wrapper_.ReadResponse(Job(c.read), &model_, &flags, &core_, false);
            return wrapper_.ReadModalResponse(Job("steady.dtp"), Job("modal.dtp"), &model_, &flags, &core_, false);
        };
        if (c.refused == nullptr) {
            EXPECT_NE(read(), nullptr);
            continue;
        }
        try {
            read();
            ADD_FAILURE() << "read without an error";
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.Code(), 140);
            const std::string file = Job(c.refused).CStr();
            const std::string message = ExceptionMessageOf(e).CStr();
            // The contour-integral reader reads a stream: the read error alone names the file.
            const std::string inner = c.read != nullptr && *c.read == '\0' ? "" : file + ", ";
            EXPECT_EQ(message.rfind("Error reading file (" + file + "): " + inner + "line " + std::to_string(c.line) +
                                        ": the file ends inside its last record",
                                    0),
                      0u)
                << message;
        }
        EXPECT_EQ(flags, 0x1);
    }
}

TEST_F(AnsysWrapperRun, MutatedListingsEndInTheErrorOrSuccess)
{
    const std::string listing =
        " stand-in listing\n\n *** ERROR ***\n bad deck\n\n NUMBER OF WARNING MESSAGES ENCOUNTERED= 0\n"
        " NUMBER OF ERROR MESSAGES ENCOUNTERED= 1\n ANSYS LICENSE MANAGER ERROR: none\n";
    const fs::path job = dir_ / "m.cdb";
    for (const auto& m : KelTest::Mutations(listing, 60)) {
        SCOPED_TRACE(m.what);
        KelTest::WriteFile((dir_ / "m.out").string(), m.text);
        try {
            EXPECT_TRUE(wrapper_.ExecuteSolver("true", "", job.string().c_str(), false, false, "", true, false));
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.Code(), 201);
        }
    }
}

TEST_F(AnsysWrapperRun, UserScriptRunsOnTheDeckBeforeTheAnalysis)
{
    const fs::path script = dir_ / "edit deck.py";
    Touch(script, "import sys\nopen(sys.argv[1] + '.seen', 'w').write(sys.argv[1])\n");
    options_.python_exe = "python3";
    options_.python_script = script.string().c_str();
    options_.file_only = true;
    wrapper_.RunAnalysis(Job("run.cdb"), String(), &options_, false, 0, "", "", &model_, &flags_, &core_, 0);
    EXPECT_EQ(ReadAll(dir_ / "run.cdb.seen"), (dir_ / "run.cdb").string());
    // a script program that cannot be found ends the run before the analysis
    options_.python_exe = (dir_ / "no python").string().c_str();
    EXPECT_THROW(
        wrapper_.RunAnalysis(Job("run.cdb"), String(), &options_, false, 0, "", "", &model_, &flags_, &core_, 0),
        KCore::BadFilename);
}

TEST_F(AnsysWrapperRun, VolumeMeshCheckAndLongJobNames)
{
    const fs::path job = dir_ / "surf.cdb";
    const auto warnings = [&](const char* text) {
        KelTest::LogCapture log;
        wrapper_.ExecuteSolver("true", "", job.string().c_str(), false, false, "", true, true);
        return log.WarningsContaining(text);
    };
    EXPECT_EQ(warnings("ANSYS volume_mesh_from_surface_mesh.cdb not created"), 1);
    // ten-node tetrahedra only count inside the element block
    Touch(dir_ / "volume_mesh_from_surface_mesh.cdb", "1 1 1 1 0 0 0 0 10 0 1 1\neblock,19,solid\n1 1 1 1 0 0 0 0 8 0 1\n");
    EXPECT_EQ(warnings("ANSYS volume meshing failed to create tet elements"), 1);
    Touch(dir_ / "volume_mesh_from_surface_mesh.cdb", "EBLOCK,19,solid\n(19i9)\n1 1 1 1 0 0 0 0 10 0 1 2 3\n");
    EXPECT_EQ(warnings("ANSYS volume meshing failed"), 0);

    // a job name of 33 characters warns twice, one of 32 not at all
    const struct {
        std::string name;
        int count;
    } cases[] = {{std::string(33, 'a'), 1}, {std::string(32, 'b'), 0}};
    for (const auto& c : cases) {
        KelTest::LogCapture log;
        wrapper_.ExecuteSolver("true", "", (dir_ / (c.name + ".cdb")).string().c_str(), false, false, "", false, false);
        EXPECT_EQ(log.WarningsContaining("ANSYS file names > 32 chars are truncated"), c.count) << c.name;
        EXPECT_EQ(log.WarningsContaining("Extraneous files might not be deleted automatically"), c.count) << c.name;
    }
}

TEST_F(AnsysWrapperRun, UserCommandFollowsTheStepTagAndOtherGlobalDecks)
{
    // a hand-written command is split by the system's splitter; the previous step's tag becomes
    // the current one
    const std::string standin = KelTest::StandinPath("ansys");
    options_.command = ("\"" + standin + "\" -b -i \"run_STEP_006.cdb\" -o \"run_STEP_006.out\"").c_str();
    auto results = Run("run.cdb");
    ASSERT_NE(results, nullptr);
    ExpectOracle(model_, *results);
    EXPECT_EQ(ReadAll(dir_ / "run_STEP_007.txt"),
              "\"" + standin + "\" -b -i \"run_STEP_007.cdb\" -o \"run_STEP_007.out\"\n");
    EXPECT_EQ(std::string(options_.command.CStr()).find("STEP_007"), std::string::npos);  // stored unchanged

    // a global deck that is not a .cdb file leaves merge mode off; a missing one is refused first
    options_.command = String();
    Touch(dir_ / "g.inp", "*NODE\n");
    results = Run("run.cdb", (dir_ / "g.inp").string().c_str());
    ASSERT_NE(results, nullptr);
    EXPECT_FALSE(fs::exists(dir_ / "run_STEP_007_full.cdb"));
    try {
        Run("other.cdb", (dir_ / "absent.cdb").string().c_str());
        FAIL() << "no error raised";
    } catch (const KCore::BadFilename& e) {
        EXPECT_EQ(std::string(e.Message().CStr()), (dir_ / "absent.cdb").string());
    }
    EXPECT_FALSE(fs::exists(dir_ / "other_STEP_007.cdb"));
}

}  // namespace
