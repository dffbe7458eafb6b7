// The SIERRA and OxBOLT wrappers against their stand-ins: the argument vectors and folders of a
// run, the files written and kept, the core flags and timers after every kind of run, the SIERRA
// option record, deck sections and global-local join, and the OxBOLT stubs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/app/exception_messages.hpp"
#include "core/app/fdb_read.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/state/recorder.hpp"
#include "core/wrappers/oxbolt_wrapper.hpp"
#include "core/wrappers/run_options.hpp"
#include "core/wrappers/sierra_wrapper.hpp"
#include "ktools/io/run_lock.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/io/atomic_file.hpp"
#include "ktools/io/settings.hpp"
#include "ktools/io/timers.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/standins/standins.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

// The sections of a database file alone, without the FE files OpenFdbModel reads after them.
void ReadSections(KCore::KELCore& core, const KTools::String& file, const KTools::String& origMesh,
                  const KTools::List<KTools::String>& extraFiles = {})
{
    // A fresh records object is used for each call and dropped on return, so callers can check
    // only what reached the core.
    std::ifstream in(file.CStr(), std::ios::binary);
    KCore::KELCore::FdbReadRecords records;
    core.ReadFdbSections(in, file, origMesh, extraFiles, records);
}

namespace fs = std::filesystem;
using KCore::CodeWrapper;
using KCore::OxboltWrapper;
using KCore::SierraWrapper;
using KTools::FemModel;
using KTools::List;
using KTools::String;

// A file that cannot be opened gives an empty string, not an error. A find on it then returns npos
// and the caller's check fails, but comparing two such results would succeed, so a reference text
// has to be checked before it is relied on.
std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. Binary mode keeps "\r\n" as written, and the temporary stream
// closes at the end of the statement, so the text is on disk when the caller goes on.
void Touch(const fs::path& p, const std::string& text = "x\n") { std::ofstream(p, std::ios::binary) << text; }

// Whether every timer of that name has stopped.
bool TimersStopped(const char* name)
{
    // The timer list is shared, so timers of earlier runs with the same name are checked too. A
    // stop time of zero seconds counts as still running, and a name with no timer at all gives
    // true.
    const auto& timers = KTools::Timers::Instance();
    for (int i = 0; i < timers.Count(); ++i)
        if (timers.Timer(i).name == name && timers.Timer(i).stop.seconds == 0) return false;
    return true;
}

// Gives each test a folder of its own as the working directory, a one-brick model and option
// records filled from settings. The fixture is built anew for each test, but within one test the
// option records pass from run to run, so a test sets file_only and command again where the next
// run needs other values.
class StandinRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept before the folder changes, because TearDown has to go back there.
        previous_ = fs::current_path();
        // The test name and process id keep tests that run at the same time apart. The blanks in
        // "kel so" and in "o b" below make each path one that needs quotes on a command line.
        dir_ = fs::temp_directory_path() /
               ("kel so " + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(getpid()));
        // Clears what an earlier process with the same id may have left. One create_directories
        // call then makes both the test folder and "o b" inside it.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "o b");
        fs::current_path(dir_);
        KelTest::BlockMesher(model_).AddBlock({0.0, 0.0, 0.0}, {1.0, 1.0, 1.0}, 1, 1, 1, FemModel::kBrick8);
        settings_.WriteString("kel_sierra", "executable", KelTest::StandinPath("sierra").c_str());
        settings_.WriteString("kel_sierra", "num_procs", "8");
        settings_.WriteString("kel_oxbolt", "executable", KelTest::StandinPath("oxbolt").c_str());
        // The settings must be written before this point, since the records are filled from them
        // here. The "8" written for num_procs comes back as "-j 8" in the SIERRA command.
        KCore::ReadSharedRunSettings(settings_, KCore::kModelSierra, sierra_);
        KCore::ReadSharedRunSettings(settings_, KCore::kModelOxbolt, oxbolt_);
    }
    void TearDown() override
    {
        // Leave the folder before deleting it. Otherwise the process would stand in a folder that
        // no longer exists, and the current_path call in the next SetUp would throw.
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }

    fs::path previous_;
    fs::path dir_;
    KTools::Settings settings_;
    FemModel model_;
    SierraOutOptions sierra_;
    OxboltOutOptions oxbolt_;
    KCore::KELCore core_;
};

TEST_F(StandinRun, SierraGrowthStepRunsInTheJobFolder)
{
    // Lies where the first run will put its results, so that run meets an existing file of that
    // name.
    Touch(dir_ / "plate_STEP_003.e", "old results\n");
    sierra_.file_only = true;   // cleared in a growth step
    // Bit 0 must end up clear whether or not it was set, and the other bit must survive: 0x1 |
    // 0x10 is 0x11 and comes back as 0x10, while 0x0 | 0x10 is 0x10 and stays so.
    for (int start : {0x1, 0x0}) {
        int flags = start | 0x10;
        SierraWrapper w;
        auto results = w.RunAnalysis((dir_ / "plate.i").string().c_str(), String(), &sierra_, true, 3, "STEP_003",
                                     "STEP_002", &model_, &flags, &core_, 0);
        EXPECT_EQ(results, nullptr);
        EXPECT_EQ(flags, 0x10) << start;
    }
    // The deck is passed by its bare name, which works only because the program is started in the
    // job's folder; the logged folder shows that. The entry also proves that the program ran
    // although file_only was set.
    const std::string calls = ReadAll(dir_ / "standin_calls.txt");
    EXPECT_NE(calls.find("{\"program\": \"sierra\", \"argv\": [\"-j\", \"8\", \"adagio\", \"-i\", "
                         "\"plate_STEP_003.i\"], \"folder\": \"" +
                         dir_.string() + "\"}"),
              std::string::npos)
        << calls;
    for (const char* f : {"plate_STEP_003.i", "plate_STEP_003.fdb", "plate_STEP_003.txt", "plate_STEP_003.e"})
        EXPECT_TRUE(fs::exists(dir_ / f)) << f;
    // rfind with position 0 tests only the start of the text. After two runs the .old file holds
    // the first run's results, not the "old results" text, so each run moves the file before it
    // aside.
    EXPECT_EQ(ReadAll(dir_ / "plate_STEP_003.e.old").rfind("stand-in SIERRA results marker", 0), 0u);
    // The .txt file holds the command as one line, with the program path in quotes. The two blanks
    // before -j belong to the expected text.
    EXPECT_EQ(ReadAll(dir_ / "plate_STEP_003.txt"),
              "\"" + KelTest::StandinPath("sierra") + "\"  -j 8 adagio -i plate_STEP_003.i\n");
    EXPECT_EQ(core_.StaticMeta()->analType, 16);
    EXPECT_EQ(std::string(core_.StaticMeta()->meshFile.CStr()), (dir_ / "plate_STEP_003.i").string());
    EXPECT_EQ(std::string(core_.StaticMeta()->rsltFile.CStr()), (dir_ / "plate_STEP_003.e").string());
    EXPECT_TRUE(TimersStopped("Run sierra"));
}

TEST_F(StandinRun, SierraFileOnlyMissingResultsAndAMissingGlobalDeck)
{
    SierraWrapper w;
    int flags = 0x1;
    // This case has to come first in the test: no program has been started yet, so the absence of
    // standin_calls.txt shows that file_only starts nothing.
    sierra_.file_only = true;
    EXPECT_EQ(w.RunAnalysis((dir_ / "fo.i").string().c_str(), String(), &sierra_, false, 0, "", "", &model_, &flags,
                            &core_, 0),
              nullptr);
    EXPECT_EQ(flags, 0);
    EXPECT_TRUE(fs::exists(dir_ / "fo.txt"));
    EXPECT_FALSE(fs::exists(dir_ / "standin_calls.txt"));

    // a SIERRA global deck: the full names for the command and the results
    sierra_.file_only = false;
    sierra_.connection_type = 0;
    Touch(dir_ / "glob.i", "begin sierra\nend\n");
    // With an empty command the wrapper builds one for this job, which is what the check on "-i
    // plate_full.i" looks at.
    sierra_.command = String();
    EXPECT_EQ(w.RunAnalysis((dir_ / "plate.i").string().c_str(), (dir_ / "glob.i").string().c_str(), &sierra_, false,
                            0, "", "", &model_, &flags, &core_, 0),
              nullptr);
    // The .txt file keeps the job's own name, plate, while the deck named inside it and the
    // results file carry the "_full" name.
    EXPECT_NE(ReadAll(dir_ / "plate.txt").find("-i plate_full.i"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir_ / "plate_full.e"));
    EXPECT_EQ(std::string(core_.StaticMeta()->rsltFile.CStr()), (dir_ / "plate_full.e").string());

    sierra_.file_only = false;
    sierra_.command = String();
    // The started program inherits this variable. EXPECT_THROW catches the error, so the unsetenv
    // below is reached and the next case runs without it.
    setenv("KEL_STANDIN_NO_RESULTS", "1", 1);
    EXPECT_THROW(w.RunAnalysis((dir_ / "nr.i").string().c_str(), String(), &sierra_, false, 0, "", "", &model_,
                               &flags, &core_, 0),
                 KCore::BadFilename);
    unsetenv("KEL_STANDIN_NO_RESULTS");
    // Caught by hand because the message matters: it must name the absent global deck, not the
    // job. FAIL covers the path where nothing is raised.
    try {
        w.RunAnalysis((dir_ / "g.i").string().c_str(), (dir_ / "absent.i").string().c_str(), &sierra_, false, 0, "",
                      "", &model_, &flags, &core_, 0);
        FAIL() << "no error raised";
    } catch (const KCore::BadFilename& e) {
        EXPECT_EQ(std::string(e.Message().CStr()), (dir_ / "absent.i").string());
    }
    // The global deck is checked before the job's deck is written, so a refused run leaves no g.i
    // behind.
    EXPECT_FALSE(fs::exists(dir_ / "g.i"));
}

// The run's database file is a whole one, which opens again with the run's record; a save that
// fails on the way (a full disk) keeps the old file, raises BadFilename and runs nothing.
TEST_F(StandinRun, TheRunsDatabaseFileIsWholeAndAFailedSaveKeepsTheOldOne)
{
    OxboltWrapper w;
    oxbolt_.file_only = true;
    const fs::path fdb = dir_ / "o b" / "bolt.fdb";
    const String job = fdb.string().c_str();
    // The second pass writes over the first pass's file with a null core, and the file must still
    // carry a full run record.
    for (const bool withCore : {true, false}) {
        SCOPED_TRACE(withCore ? "the core's file" : "no core");
        int flags = 0;
        {
            // The run's locks are its own while it runs, as the run command holds them.
            const KTools::RunLockScope run;
            w.RunAnalysis(job, String(), &oxbolt_, false, 0, "", "", &model_, &flags, withCore ? &core_ : nullptr, 0);
        }
        // A new core holds nothing from the run, so the values checked below can only come from
        // the file.
        KCore::KELCore reread;
        ReadSections(reread, job, "");
        // The flags went in as 0, so 32 is set by the wrapper and not taken from the caller's
        // flags.
        EXPECT_EQ(reread.StaticMeta()->analType, 32);
        EXPECT_EQ(std::string(reread.StaticMeta()->meshFile.CStr()), (dir_ / "o b" / "bolt.in.h5").string());
    }

    const std::string good = ReadAll(fdb);
    // Removed because the passes above wrote it; only then does its absence after the failed save
    // show that the run stopped there.
    fs::remove(dir_ / "o b" / "bolt.txt");
    KTools::AtomicFile::SetWriteFaultForTest(1, 64);
    int flags = 0;
    // Stays 0 if nothing is raised, so a save that passes in silence fails the check for 101.
    int code = 0;
    try {
        w.RunAnalysis(job, String(), &oxbolt_, false, 0, "", "", &model_, &flags, &core_, 0);
    } catch (const KCore::BadFilename& e) {
        code = e.code;
    }
    // The fault is set through a static call and would outlive this run, so it is put back before
    // anything else is written.
    KTools::AtomicFile::SetWriteFaultForTest(0, 0);
    EXPECT_EQ(code, 101);
    EXPECT_EQ(ReadAll(fdb), good);
    EXPECT_FALSE(fs::exists(dir_ / "o b" / "bolt.txt"));  // nothing after the failed save
    // Counts temporary files left beside the database: a failed save must remove its own partly
    // written file.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_ / "o b"))
        if (entry.path().filename().string().find(KTools::AtomicFile::kTemporaryTag) != std::string::npos) ++entries;
    EXPECT_EQ(entries, 0);
}

TEST_F(StandinRun, OxboltRunAndFileOnlyReturnNullWithBitZeroClearedAndNoTimerRunning)
{
    OxboltWrapper w;
    const String job = (dir_ / "o b" / "bolt.fdb").string().c_str();
    // Four runs on one option record: two that start the program, then two that only write files.
    // The call log must therefore hold two lines at the end.
    for (bool fileOnly : {false, true}) {
        SCOPED_TRACE(fileOnly);
        oxbolt_.file_only = fileOnly;
        for (int start : {0x1, 0x0}) {
            int flags = start | 0x20;
            auto results = w.RunAnalysis(job, String(), &oxbolt_, false, 0, "", "", &model_, &flags, &core_, 0);
            EXPECT_EQ(results, nullptr);
            EXPECT_EQ(flags, 0x20);
            EXPECT_TRUE(TimersStopped("Run oxbolt"));
        }
    }
    const std::string calls = ReadAll(dir_ / "standin_calls.txt");
    // OxBOLT gets the full path of the job without its extension. It is started in the current
    // folder, dir_, although the job lies in "o b".
    EXPECT_NE(calls.find("{\"program\": \"oxbolt\", \"argv\": [\"-i\", \"" + (dir_ / "o b" / "bolt").string() +
                         "\"], \"folder\": \"" + dir_.string() + "\"}"),
              std::string::npos)
        << calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 2);   // the two runs, not the file-only ones
    EXPECT_TRUE(fs::exists(dir_ / "o b" / "bolt.out.h5m"));
    EXPECT_TRUE(fs::exists(dir_ / "o b" / "bolt.fdb"));
    EXPECT_EQ(ReadAll(dir_ / "o b" / "bolt.txt"),
              "\"" + KelTest::StandinPath("oxbolt") + "\" -i \"" + (dir_ / "o b" / "bolt").string() + "\"\n");
    EXPECT_EQ(core_.StaticMeta()->analType, 32);
    EXPECT_EQ(std::string(core_.StaticMeta()->meshFile.CStr()), (dir_ / "o b" / "bolt.in.h5").string());
    EXPECT_EQ(std::string(core_.StaticMeta()->rsltFile.CStr()), (dir_ / "o b" / "bolt.out.h5m").string());

    // a growth step numbers the base; a global model adds "_full" to the command only
    oxbolt_.file_only = true;
    oxbolt_.command = String();
    Touch(dir_ / "g.h5");
    int flags = 0;
    w.RunAnalysis(job, (dir_ / "g.h5").string().c_str(), &oxbolt_, true, 4, "STEP_004", "STEP_003", &model_, &flags,
                  &core_, 0);
    EXPECT_EQ(ReadAll(dir_ / "o b" / "bolt_STEP_004.txt"), "\"" + KelTest::StandinPath("oxbolt") + "\" -i \"" +
                                                               (dir_ / "o b" / "bolt_STEP_004_full").string() +
                                                               "\"\n");
    EXPECT_TRUE(fs::exists(dir_ / "o b" / "bolt_STEP_004.fdb"));

    // a program that cannot be found: the runner's error passes through, the timer stops
    oxbolt_.file_only = false;
    oxbolt_.command = String();
    // Names a file that does not exist. The command is emptied just above so that it is built from
    // this path and not from the earlier executable.
    oxbolt_.executable = (dir_ / "no oxbolt").string().c_str();
    EXPECT_THROW(w.RunAnalysis(job, String(), &oxbolt_, false, 0, "", "", &model_, &flags, &core_, 0),
                 KCore::BadFilename);
    EXPECT_TRUE(TimersStopped("Run oxbolt"));
}

// OxBOLT and SIERRA leave no listing this system reads: the exit status is the verdict. A run
// whose code ends with a non-zero status or by a signal is a failed run, 102 naming the program
// and how it ended, and the job's last good case comes back; the code's own files decide nothing.
TEST_F(StandinRun, ACodeEndedByAFailureStatusOrASignalFailsTheRun)
{
    // One failing run: the program, the environment variable that makes it fail, and the exact
    // reason text expected in the error.
    struct Case {
        const char* what;
        const char* program;
        const char* variable;
        const char* value;
        std::string reason;
    };
    const std::string exited = "the run failed: the program ended with exit status 1";
    // Both programs are tried with an exit status and with a signal. The reason for signal 9 adds
    // a remark on memory, while the one for signal 6 gives just the signal and its name.
    const Case cases[] = {
        {"OxBOLT ends with 1", "oxbolt", "KEL_STANDIN_FAIL", "1", exited},
        {"OxBOLT killed", "oxbolt", "KEL_STANDIN_SIGNAL", "9",
         "the run failed: the program was killed by signal 9 (SIGKILL); the system's out-of-memory killer is its "
         "most common sender"},
        {"SIERRA ends with 1", "sierra", "KEL_STANDIN_FAIL", "1", exited},
        {"SIERRA killed", "sierra", "KEL_STANDIN_SIGNAL", "6", "the run failed: the program was killed by signal 6 (SIGABRT)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool oxbolt = std::string(c.program) == "oxbolt";
        const fs::path fdb = dir_ / "o b" / (oxbolt ? "bolt.fdb" : "plate.fdb");
        // The OxBOLT job is named by the database file itself and the SIERRA job by its deck. In
        // both cases the database lies in "o b" under the job's base name, where fdb points.
        const String job = (dir_ / "o b" / (oxbolt ? "bolt.fdb" : "plate.i")).string().c_str();
        // The good run and the failing run both go through this one call, so the environment
        // variable is the only thing that differs between them.
        const auto run = [&] {
            int flags = 0;
            if (oxbolt) {
                OxboltWrapper w;
                w.RunAnalysis(job, String(), &oxbolt_, false, 0, "", "", &model_, &flags, &core_, 0);
            } else {
                SierraWrapper w;
                w.RunAnalysis(job, String(), &sierra_, false, 0, "", "", &model_, &flags, &core_, 0);
            }
        };
        oxbolt_.command = String();
        sierra_.command = String();
        // Must run before the variable is set: the database it writes is the good case that has to
        // come back.
        run();
        const std::string good = ReadAll(fdb);
        // Stops the test if the good run left no real database. ReadAll gives an empty text for an
        // absent file, and the comparison after the failure would then prove nothing.
        ASSERT_NE(good.find("STATICMETA"), std::string::npos);

        setenv(c.variable, c.value, 1);
        // Starts after the good run, so the count below covers the failing run alone; being local
        // to the loop, it starts empty for each case.
        KelTest::LogCapture log;
        int code = 0;
        std::string program;
        std::string reason;
        std::string shown;
        try {
            run();
        } catch (const KCore::ExceptionBase& e) {
            code = e.Code();
            program = e.Message().CStr();
            reason = e.reason.CStr();
            shown = ExceptionMessageOf(e).CStr();
        }
        // Cleared before the checks, so that the next case's good run does not inherit the
        // failure.
        unsetenv(c.variable);
        EXPECT_EQ(code, 102);
        EXPECT_EQ(program, KelTest::StandinPath(c.program));
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(shown, "Cannot execute program file (" + KelTest::StandinPath(c.program) + "): " + c.reason);
        EXPECT_EQ(ReadAll(fdb), good);
        // The search text stops after the path with its bracket still open, so whatever the
        // message says after that does not matter. The line must appear exactly once.
        EXPECT_EQ(log.Count("The run did not finish; the last good run's files are back (" + fdb.string()), 1)
            << log.Text();
    }
}

TEST(OxboltWrapperSlots, StubsGiveNothing)
{
    auto w = CodeWrapper::Create(KCore::kModelOxbolt);
    ASSERT_NE(w, nullptr);
    // The stream holds text on purpose: ReadModel must give null even when there is something to
    // read.
    std::istringstream in("GRID,1\n");
    CodeWrapper::FemModelPtr m;
    CodeWrapper::FemResultsPtr r;
    EXPECT_FALSE(w->ReadMeshStress("a", "b", m, r));
    EXPECT_EQ(w->ReadModel("a", in), nullptr);
    // The capture has to start before the call, and GetCapturedStderr ends it. The stub must print
    // exactly this one line and still return null.
    testing::internal::CaptureStderr();
    EXPECT_EQ(w->ReadModelMeshOnly("a", in), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Oxbolt ReadModelMeshOnly Stub\n");
    EXPECT_EQ(w->ReadResponse("a.out.h5m", nullptr, nullptr, nullptr, false), nullptr);
    EXPECT_EQ(w->ConnectGlobalLocal(nullptr, nullptr, nullptr, nullptr), nullptr);
    OxboltOutOptions o;
    o.has_global_model = false;
    KCore::Recorder rec;
    w->RecordOptions(&o, &rec);
    // No key but "command" may be recorded for OxBOLT; recording none at all also passes.
    for (int i = 0; i < rec.keys.Count(); ++i) EXPECT_EQ(std::string(rec.keys[i].CStr()), "command");
}

// ----- SIERRA option record, deck sections and join -----

std::string Recorded(const KCore::Recorder& r, const char* key)
{
    // Keys and values are parallel lists, and the first match wins. "<absent>" tells a key that
    // was not recorded from one recorded with an empty value.
    for (int i = 0; i < r.keys.Count(); ++i)
        if (r.keys[i] == key) return r.values[i].CStr();
    return "<absent>";
}

TEST(SierraWrapperSections, FlagWordsKeysAndResultsDatabase)
{
    SierraWrapper w;
    // Only departures from 0x101 are recorded. With 0x0 both of its bits are off, which gives the
    // two NO_ words; 0x1FF keeps both and adds bits 1 to 7, which gives the six other words.
    const struct {
        int flags;
        const char* recorded;
    } cases[] = {{0x101, "<absent>"}, {0x0, "[NO_COMPOSITE_TETS,NO_EXTRAPOLATE_STRESS]"}, {0x1FF, "[STRONG_OBJ,CUB_DEG_3,VOLUME_AVG_OFF,JAC_ANALYTIC,INITIAL_DEF_GRAD,COHESIVE_ELEMS]"}};
    for (const auto& c : cases) {
        SierraOutOptions o;
        o.has_global_model = false;
        o.quarter_point = true;
        o.sierra_flags = c.flags;
        o.num_procs = 4;
        KCore::Recorder r;
        w.RecordOptions(&o, &r);
        EXPECT_EQ(Recorded(r, "flags"), c.recorded) << c.flags;
        EXPECT_EQ(Recorded(r, "num_procs"), "4");
    }

    // The text after the colon gives the kind and the path before it is split at each slash. The
    // leading slash yields an empty first part, so "/adagio/region/bc_3" has four: "", "adagio",
    // "region" and "bc_3".
    const SierraWrapper::ParsedKey k = SierraWrapper::ParseSectionKey("/adagio/region/bc_3:BOUND_COND");
    EXPECT_EQ(k.kind, SierraWrapper::kBoundCond);
    ASSERT_EQ(k.components.Count(), 4);
    EXPECT_EQ(k.components[0], "");
    EXPECT_EQ(k.components[3], "bc_3");
    // A key without a known kind is no error but gives kNoKind. The word must match whole, so
    // REGIONS is not taken for REGION.
    EXPECT_EQ(SierraWrapper::ParseSectionKey("/:GROUND").kind, SierraWrapper::kNoKind);
    EXPECT_EQ(SierraWrapper::ParseSectionKey("/a:REGIONS").kind, SierraWrapper::kNoKind);

    FemModel bare;
    // The map starts with an entry to show that it is emptied even when the model has no region
    // and the result is -1.
    SierraWrapper::BoundCondMap map{{"stale", 1}};
    EXPECT_EQ(SierraWrapper::CollectBoundConds(&bare, map), -1);
    EXPECT_TRUE(map.empty());

    const fs::path dir = fs::temp_directory_path() / ("kel_sierra_db_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The lookup ignores case, leading blanks and tabs, takes the name with or without "=", and
    // drops the carriage return. An empty value, another word in place of "name", or the extension
    // .fi gives an empty name.
    const struct {
        const char* name;
        const char* text;
        const char* want;
    } decks[] = {{"a.i", "begin\n  Database Name = plate_out.e\n", "plate_out.e"},
                 {"b.i", "database\tname plate_out.e\r\n", "plate_out.e"},
                 {"c.i", "database name =\n", ""},
                 {"d.i", "database file x.e\n", ""},
                 {"e.fi", "database name = x.e\n", ""}};
    for (const auto& d : decks) {
        Touch(dir / d.name, d.text);
        EXPECT_EQ(std::string(w.ResultsDbName((dir / d.name).string().c_str()).CStr()), d.want) << d.name;
    }
    EXPECT_TRUE(w.ResultsDbName((dir / "absent.i").string().c_str()).IsEmpty());
    fs::remove_all(dir);
}

// Joins a local and a global model that each hold one brick, with deck sections added by the test
// as it needs them. The models are members, so the line lists returned by Lines stay valid for as
// long as their model does.
class SierraJoin : public ::testing::Test {
protected:
    // A deck tree: the root, one procedure, one region with the conditions bc_1 .. bc_n.
    static void AddDeck(FemModel& m, const List<String>& conditionSets)
    {
        // In a section's list, an entry that starts with a colon refers to another section, whose
        // key is the rest of the entry; the other entries are plain deck lines.
        FemModel::SetStringListValue(m.modelValues, "/:GROUND", List<String>{":/adagio:PROCEDURE", "end"});
        FemModel::SetStringListValue(m.modelValues, "/adagio:PROCEDURE",
                                     List<String>{"begin procedure", ":/adagio/region:REGION", "end procedure"});
        List<String> region{"begin region"};
        for (int i = 0; i < conditionSets.Count(); ++i) {
            const String key = "/adagio/region/bc_" + String(i + 1) + ":BOUND_COND";
            region.Append(":" + key);
            FemModel::SetStringListValue(m.modelValues, key,
                                         List<String>{"begin fixed displacement", "node set = " + conditionSets[i],
                                                      "end"});
        }
        // The closing line goes in after the references, so a region with n conditions has n + 2
        // lines.
        region.Append("end region");
        FemModel::SetStringListValue(m.modelValues, "/adagio/region:REGION", region);
    }

    void SetUp() override
    {
        KelTest::BlockMesher(local_).AddBlock({0.0, 0.0, 0.0}, {1.0, 1.0, 1.0}, 1, 1, 1, FemModel::kBrick8);
        // This block begins at x = 1, where the local one ends, so the two meet on one face.
        KelTest::BlockMesher(global_).AddBlock({1.0, 0.0, 0.0}, {1.0, 1.0, 1.0}, 1, 1, 1, FemModel::kBrick8);
        o_.connection_type = 1;
    }

    static const List<String>& Lines(const FemModel& m, const char* key)
    {
        // An absent section yields this shared empty list, so callers can ask for its count
        // without a null check. An index into it would not be valid, hence the count is checked
        // first where a test reads many lines.
        static const List<String> none;
        const List<String>* l = FemModel::GetStringListValue(m.modelValues, key);
        return l ? *l : none;
    }

    FemModel local_;
    FemModel global_;
    SierraOutOptions o_;
    KCore::KELCore core_;
    SierraWrapper w_;
};

TEST_F(SierraJoin, LocalOnlyConditionsFollowTheGlobalNumbers)
{
    AddDeck(global_, {"g1", "g2", "g3", "g4", "g5", "g6", "g7"});
    // The local g1 equals the global bc_1 and is dropped. The other two follow the seven global
    // conditions as bc_8 and bc_9, whatever their local numbers were, and the region grows to 1 +
    // 9 + 1 = 11 lines.
    AddDeck(local_, {"g1", "local_a", "local_b"});
    // A value other than a deck section, set on the global model only, to show that the join
    // carries it over.
    FemModel::SetIntListValue(global_.modelValues, "block_to_section", List<int>{1, 2});
    // The join takes ownership of the global model it is given, so it gets a copy and the
    // fixture's own stays as it was.
    auto joined = w_.ConnectGlobalLocal(&local_, std::make_unique<KTools::FemModel>(global_), &o_, &core_);
    ASSERT_NE(joined, nullptr);
    const List<String>& region = Lines(*joined, "/adagio/region:REGION");
    ASSERT_EQ(region.Count(), 11);
    EXPECT_EQ(region[7], ":/adagio/region/bc_7:BOUND_COND");
    EXPECT_EQ(region[8], ":/adagio/region/bc_8:BOUND_COND");
    EXPECT_EQ(region[9], ":/adagio/region/bc_9:BOUND_COND");
    EXPECT_EQ(region[10], "end region");
    EXPECT_EQ(Lines(*joined, "/adagio/region/bc_8:BOUND_COND")[1], "node set = local_a");
    EXPECT_EQ(Lines(*joined, "/adagio/region/bc_9:BOUND_COND")[1], "node set = local_b");
    EXPECT_NE(joined->modelValues.Lookup("block_to_section"), nullptr);
    // the global sections stand as they were; no tenth condition
    EXPECT_EQ(Lines(*joined, "/adagio/region/bc_1:BOUND_COND")[1], "node set = g1");
    EXPECT_EQ(joined->modelValues.Lookup("/adagio/region/bc_10:BOUND_COND"), nullptr);
    SierraWrapper::BoundCondMap map;
    EXPECT_EQ(SierraWrapper::CollectBoundConds(joined.get(), map), 9);
}

TEST_F(SierraJoin, EqualConditionsAddNothingAndNoRegionWarns)
{
    AddDeck(global_, {"g1", "g2"});
    // The local condition is bc_1 here, but its lines match the global bc_2. Conditions are
    // compared by content and not by number, so the region keeps its 2 + 2 lines.
    AddDeck(local_, {"g2"});
    auto joined = w_.ConnectGlobalLocal(&local_, std::make_unique<KTools::FemModel>(global_), &o_, &core_);
    EXPECT_EQ(Lines(*joined, "/adagio/region:REGION").Count(), 4);

    // a global model without deck sections: nowhere to put the local condition
    FemModel plain;
    KelTest::BlockMesher(plain).AddBlock({1.0, 0.0, 0.0}, {1.0, 1.0, 1.0}, 1, 1, 1, FemModel::kBrick8);
    // Opened after the first join, so the one warning counted comes from the model without a
    // region. That is a warning and not an error: a joined model still comes back, with no region
    // in it.
    KelTest::LogCapture log;
    joined = w_.ConnectGlobalLocal(&local_, std::make_unique<KTools::FemModel>(plain), &o_, &core_);
    EXPECT_EQ(log.WarningsContaining("SIERRA joined model has no region"), 1);
    SierraWrapper::BoundCondMap map;
    EXPECT_EQ(SierraWrapper::CollectBoundConds(joined.get(), map), -1);
}

TEST(SierraWrapperSlots, PluginPointsYieldNothing)
{
    auto w = CodeWrapper::Create(KCore::kModelSierra);
    ASSERT_NE(w, nullptr);
    std::istringstream in("");
    CodeWrapper::FemModelPtr m;
    CodeWrapper::FemResultsPtr r;
    // With both names empty there is nothing to read and the call succeeds; giving either one
    // alone makes it return false.
    EXPECT_TRUE(w->ReadMeshStress("", "", m, r));
    EXPECT_FALSE(w->ReadMeshStress("", "x.e", m, r));
    EXPECT_FALSE(w->ReadMeshStress("x.i", "", m, r));
    EXPECT_EQ(w->ReadModel("x.i", in), nullptr);
    EXPECT_EQ(w->ReadResponse("x.e", nullptr, nullptr, nullptr, true), nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(w->ReadModelMeshOnly("x.i", in), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Sierra ReadModelMeshOnly Stub\n");
    EXPECT_NE(CodeWrapper::Create(KCore::kModelNastran), nullptr);
}

}  // namespace
