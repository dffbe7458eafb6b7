// The subcritical page's file commands on files written by the record writers: a rate file
// with only a da/dN model, both models saved to one file and read back by the record reader,
// a schedule whose load steps the model lacks, and writes that cannot reach their file.
#include "gui/growth_params/models/life_tables/life_files.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "fracture/rates/growth_model_catalog.hpp"
#include "records/growth/growth_rate_model.hpp"
#include "gui/growth_params/models/life_tables/life_values.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/growth/load_event.hpp"

namespace {

namespace fs = std::filesystem;

// Runs the file commands on real files in a scratch directory that is made before a test and
// removed after it. The helpers build small models and schedules; a test writes them, reads them
// back and looks at both the return value and what became of the ObsLifeParams bundle. Rate
// records and models are compared through the text the record writer makes of them, so a
// difference the writer does not print goes unnoticed. A file written by hand has its stream
// closed by an inner block before the command under test opens it.
class LifeFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs once per test, so this registration is repeated within one process and has to
        // tolerate that.
        RegisterGrowthModels();
        // The process id keeps test programs running at the same time out of each other's files;
        // tests of one process reuse the name one after another.
        dir = fs::temp_directory_path() / ("kel_life_files_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        // The error_code overloads report failure without throwing, so a failed cleanup does not
        // fail the test.
        std::error_code ec;
        // Affects the scratch directory itself, not what lies below it; a test that locks a
        // subdirectory has to unlock it.
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    // Only joins the name to the directory: nothing is created, so a name never written serves as
    // a missing file.
    KTools::String Path(const char* name) const { return KTools::String((dir / name).string().c_str()); }

    fs::path dir;
};

// The tests put kind 0 in cycleModel and kind 1 in timeModel. In the summaries below (0, 0, 1)
// shows as PARIS-WALKER, (1, 7, 0) as POWER_LAW and (1, 3, 0) as SINH.
std::unique_ptr<GrowthRateModel> Model(int kind, int type, int ratio)
{
    return MakeGrowthModel(kind, type, ratio, 0, false, false);
}

// The list owns its records, so a copy goes in and the caller's record stays usable.
std::string Text(const CrackGrowthRate& rate)
{
    CrackGrowthRate::ModelList list;
    list.Append(std::make_unique<CrackGrowthRate>(rate));
    std::ostringstream out;
    CrackGrowthRate::Write(list, out, "");
    return out.str();
}

// The clone goes into the cycle slot whatever its kind, so the result is meant only for comparison
// with another ModelText, not as a valid time-model file.
std::string ModelText(const GrowthRateModel& model)
{
    CrackGrowthRate only;
    only.cycleModel = model.CloneModel();
    return Text(only);
}

TEST_F(LifeFilesTest, CycleOnlyFileDropsTheTimeModel)
{
    CrackGrowthRate onlyCycle;
    onlyCycle.cycleModel = Model(0, 0, 1);  // Paris with Walker
    {
        std::ofstream out(Path("rate.txt").CStr());
        CrackGrowthRate::ModelList list;
        list.Append(std::make_unique<CrackGrowthRate>(onlyCycle));
        CrackGrowthRate::Write(list, out, "");
    }
    ObsLifeParams p;
    p.rateModel = std::make_unique<CrackGrowthRate>();
    // A different model from the one in the file, so that the text comparison at the end proves it
    // was replaced and not merely kept.
    p.rateModel->cycleModel = Model(0, 2, 3);
    p.rateModel->timeModel = Model(1, 7, 0);
    // Set beforehand so that the check below sees the read turn it off.
    p.hasTimeModel.Set(true);
    p.cycleModelFile = "old.txt";
    p.timeModelFile = "old.txt";
    p.needCycleModel = false;
    p.needTimeModel = false;

    ASSERT_EQ(LifeFiles::ReadRateModel(Path("rate.txt"), p), LifeFiles::ReadResult::Read);
    ASSERT_TRUE(p.rateModel);
    EXPECT_TRUE(p.rateModel->cycleModel);
    EXPECT_FALSE(p.rateModel->timeModel);
    EXPECT_FALSE(p.hasTimeModel.Get());
    EXPECT_EQ(p.cycleModelFile, "rate.txt");
    EXPECT_EQ(p.timeModelFile, "");
    EXPECT_EQ(std::string(LifeValues::RateModelSummary(p).CStr()), "da/dN:PARIS-WALKER;cfile:rate.txt  ");
    EXPECT_EQ(Text(*p.rateModel), Text(onlyCycle));
}

TEST_F(LifeFilesTest, BothModelsSavedToOneFileReadBackTheSame)
{
    ObsLifeParams p;
    p.rateModel = std::make_unique<CrackGrowthRate>();
    p.rateModel->cycleModel = Model(0, 0, 1);
    p.rateModel->timeModel = Model(1, 7, 0);
    p.needCycleModel = false;
    p.needTimeModel = false;
    ASSERT_TRUE(LifeFiles::WriteRateModel(Path("all.txt"), p));
    EXPECT_EQ(p.cycleModelFile, "all.txt");
    EXPECT_EQ(p.timeModelFile, "all.txt");
    EXPECT_EQ(std::string(LifeValues::RateModelSummary(p).CStr()), "da/dN:PARIS-WALKER;  da/dt:POWER_LAW;  file:all.txt");

    std::ifstream in(Path("all.txt").CStr());
    KTools::FileIterator it(in, 0);
    // Read with the record reader rather than ReadRateModel, so the check of the written file does
    // not lean on the other command under test.
    CrackGrowthRate::ModelList back = CrackGrowthRate::Read(it);
    ASSERT_EQ(back.Count(), 1);
    ASSERT_TRUE(back[0]->cycleModel);
    ASSERT_TRUE(back[0]->timeModel);
    EXPECT_EQ(ModelText(*back[0]->cycleModel), ModelText(*p.rateModel->cycleModel));
    EXPECT_EQ(ModelText(*back[0]->timeModel), ModelText(*p.rateModel->timeModel));
}

TEST_F(LifeFilesTest, UnreadableRateFileChangesNothing)
{
    {
        std::ofstream out(Path("bad.txt").CStr());
        // The file opens but the reader throws on it, which ReadRateModel turns into FormatError;
        // missing.txt already fails at the opening. Both happen before the bundle is touched.
        out << "NOT_A_RATE_SECTION\n";
    }
    ObsLifeParams p;
    p.rateModel = std::make_unique<CrackGrowthRate>();
    p.rateModel->cycleModel = Model(0, 0, 1);
    p.cycleModelFile = "keep.txt";
    EXPECT_EQ(LifeFiles::ReadRateModel(Path("bad.txt"), p), LifeFiles::ReadResult::FormatError);
    EXPECT_EQ(LifeFiles::ReadRateModel(Path("missing.txt"), p), LifeFiles::ReadResult::FormatError);
    EXPECT_TRUE(p.rateModel->cycleModel);
    EXPECT_EQ(p.cycleModelFile, "keep.txt");
}

// A schedule with one cyclic event on load step `step` (sub-step `sub`, -1 for none).
std::unique_ptr<FatigueLoadSchedule> OneEvent(int step, int sub)
{
    auto schedule = std::make_unique<FatigueLoadSchedule>();
    auto event = std::make_unique<SimpleCyclic>();
    // Only -1 is translated to FINAL; other values, LoadStepList::ALL among them, pass through
    // unchanged.
    event->kmaxCases.AddStep(step, sub == -1 ? LoadStepList::FINAL : sub, 1.0, 1.0, 0.0, 0);
    schedule->AddEvent(std::move(event));
    return schedule;
}

TEST_F(LifeFilesTest, ScheduleOnAMissingLoadStepMismatches)
{
    const KTools::String path = Path("sched.txt");
    ASSERT_TRUE(LifeFiles::WriteSchedule(path, *OneEvent(3, -1)));
    std::unique_ptr<FatigueLoadSchedule> read = LifeFiles::ReadSchedule(path);
    ASSERT_TRUE(read);
    EXPECT_TRUE(LifeValues::StateOf(read.get()).complete);

    LoadStepMap twoSteps;
    // The event sits on step 3: beyond a map of 2 steps, within one of 3, where its FINAL selector
    // needs no sub-steps.
    twoSteps.EnsureLoadSteps(2);
    EXPECT_TRUE(LifeFiles::ScheduleMismatch(*read, twoSteps));
    LoadStepMap threeSteps;
    threeSteps.EnsureLoadSteps(3);
    EXPECT_FALSE(LifeFiles::ScheduleMismatch(*read, threeSteps));

    // OK: installed with every load-step reference cleared, its events incomplete.
    ObsLifeParams p;
    p.loadStepMap = std::make_unique<LoadStepMap>(twoSteps);
    // Has to come before InstallSchedule, which takes the schedule over and leaves `read` null.
    LifeFiles::ClearLoadSteps(*read);
    // With no used steps left the check has nothing to compare, so even the two-step map fits.
    EXPECT_FALSE(LifeFiles::ScheduleMismatch(*read, twoSteps));
    LifeFiles::InstallSchedule(p, std::move(read));
    ASSERT_TRUE(p.schedule);
    EXPECT_FALSE(LifeValues::StateOf(p.schedule.get()).complete);
    EXPECT_EQ(p.loadStepMap->NumLoadSteps(), 2);
}

TEST_F(LifeFilesTest, SubStepsAgainstTheMap)
{
    LoadStepMap map;
    map.EnsureLoadSteps(2);
    map.AddSubStep(1, 0);
    map.AddSubStep(1, 1);  // load step 1: sub-steps 0 and 1, a count of 2
    struct Case {
        int step, sub;
        bool mismatch;
    };
    // Step 1 has sub-steps 0 and 1, so 1 fits and 2 does not. Step 2 has none: its count is 0 and
    // even sub-step 0 is too high, while the selectors still fit. Steps 0 and 3 lie outside 1 to 2
    // and mismatch whatever the sub-step.
    const Case cases[] = {{1, 1, false}, {1, 2, true}, {2, 0, true}, {2, -1, false}, {0, -1, true},
                          {2, LoadStepList::ALL, false}, {3, -1, true}};
    for (const Case& c : cases)
        EXPECT_EQ(LifeFiles::ScheduleMismatch(*OneEvent(c.step, c.sub), map), c.mismatch) << c.step << "," << c.sub;
}

TEST_F(LifeFilesTest, NestedEventsAreClearedToo)
{
    auto schedule = std::make_unique<FatigueLoadSchedule>();
    auto group = std::make_unique<ScheduleEvent>();
    auto event = std::make_unique<SimpleCyclic>();
    event->kmaxCases.AddStep(4, LoadStepList::FINAL, 1.0, 1.0, 0.0, 0);
    // The cyclic event hangs below the group, not directly in the schedule, so clearing only the
    // top-level events would leave its step 4 in place.
    LoadEvent::InsertChild(*group, std::move(event), nullptr);
    schedule->AddEvent(std::move(group));
    LoadStepMap map;
    map.EnsureLoadSteps(1);
    EXPECT_TRUE(LifeFiles::ScheduleMismatch(*schedule, map));
    LifeFiles::ClearLoadSteps(*schedule);
    EXPECT_FALSE(LifeFiles::ScheduleMismatch(*schedule, map));
    EXPECT_EQ(schedule->UsedLoadSteps().Count(), 0);
}

TEST_F(LifeFilesTest, UnreadableScheduleIsNone)
{
    {
        std::ofstream out(Path("junk.txt").CStr());
        // The section name is right but its content is not and the parenthesis is never closed, so
        // the failure comes from parsing.
        out << "FATIGUE_LOAD_SCHEDULE: (\n  nonsense\n";
    }
    EXPECT_FALSE(LifeFiles::ReadSchedule(Path("junk.txt")));
    EXPECT_FALSE(LifeFiles::ReadSchedule(Path("missing.txt")));
}

TEST_F(LifeFilesTest, WritesThatFailAreReported)
{
    const FatigueLoadSchedule schedule;
    ObsLifeParams p;
    p.rateModel = std::make_unique<CrackGrowthRate>();
    p.rateModel->cycleModel = Model(0, 0, 1);
    p.cycleModelFile = "before.txt";
    struct Case {
        const char* name;
        std::string path;
    };
    // The first path opens and fails only when the buffered bytes are flushed; the other two fail
    // at the opening. Together they take both failure returns of WriteWhole.
    const Case cases[] = {
        {"disk full (the write fails when the buffer reaches it)", "/dev/full"},
        {"a directory where nothing can be made", "/proc/kel_no_such_file.txt"},
        {"a missing directory", (dir / "no_dir" / "x.txt").string()},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(LifeFiles::WriteSchedule(c.path.c_str(), schedule)) << c.name;
        EXPECT_FALSE(LifeFiles::WriteRateModel(c.path.c_str(), p)) << c.name;
        // The names are set only after the whole file is written, so a failed save keeps the old
        // one.
        EXPECT_EQ(p.cycleModelFile, "before.txt") << c.name;
    }
    if (::geteuid() != 0) {  // permissions do not hold back the superuser
        const fs::path locked = dir / "locked";
        fs::create_directories(locked);
        // Without the owner's write permission no new file can be made in the directory.
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(LifeFiles::WriteSchedule((locked / "s.txt").string().c_str(), schedule));
        fs::permissions(locked, fs::perms::owner_all);
    }
    // Without a rate model the command returns false before it opens the path.
    ObsLifeParams none;
    EXPECT_FALSE(LifeFiles::WriteRateModel(Path("none.txt"), none));
}

TEST_F(LifeFilesTest, NewModelsReplaceOnlyTheirKind)
{
    ObsLifeParams p;
    // Starting from an empty bundle, the rate model is made on demand and the null time model
    // leaves that slot empty.
    LifeFiles::TakeNewModels(p, Model(0, 0, 1), nullptr);
    ASSERT_TRUE(p.rateModel);
    EXPECT_TRUE(p.rateModel->cycleModel);
    EXPECT_FALSE(p.rateModel->timeModel);

    p.rateModel->timeModel = Model(1, 7, 0);
    p.cycleModelFile = "a.txt";
    p.timeModelFile = "a.txt";
    // The new time model comes from no file, so its name is cleared; the cycle model was not given
    // and keeps a.txt.
    LifeFiles::TakeNewModels(p, nullptr, Model(1, 3, 0));
    EXPECT_EQ(p.cycleModelFile, "a.txt");
    EXPECT_EQ(p.timeModelFile, "");
    p.needCycleModel = false;
    p.needTimeModel = false;
    EXPECT_EQ(std::string(LifeValues::RateModelSummary(p).CStr()), "da/dN:PARIS-WALKER;cfile:a.txt  da/dt:SINH;  ");
}

}  // namespace
