/*
 * Checks that a FATIGUE_LOAD_SCHEDULE section turns into an event tree and back into the same
 * text, and that a failed read leaves the schedule as it was. Written text serves as the measure
 * of equality: two schedules count as equal when WriteText gives the same string. The editor flags
 * are not in that text, so the copy test looks at them directly. Further tests feed broken,
 * mutated and cut-short sections and sort the outcome by error type.
 */
#include "records/growth/fatigue_load_schedule.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

std::string WriteText(const FatigueLoadSchedule& schedule, const char* prefix)
{
    std::ostringstream out;
    schedule.Write(out, prefix);
    return out.str();
}

// Throws whatever Read throws. Tests that look at the schedule after a failure, or at the
// iterator's position, call Read themselves instead.
FatigueLoadSchedule ReadText(const std::string& text)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    FatigueLoadSchedule schedule;
    schedule.Read(it);
    return schedule;
}

// The fixture holds the section as it stands inside a growth-parameter file: indented by four.
std::string Fixture() { return KelTest::ReadFile(KelTest::TestData("records/fatigue_load_schedule.txt")); }

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // Only the first match changes, which lets a case hit the root alone: "SCHEDULE (" first
    // occurs at the root event, since the section keyword has its bracket on the next line. Text
    // without a match comes back unchanged.
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(FatigueLoadScheduleSection, NewScheduleIsTheEmptyOne)
{
    const FatigueLoadSchedule schedule;
    EXPECT_FALSE(schedule.rootDeletable);
    EXPECT_FALSE(schedule.rootDuplicable);
    const std::string text = WriteText(schedule, "");
    EXPECT_EQ(text,
              "FATIGUE_LOAD_SCHEDULE\n(\n    VERSION: 2\n    SCHEDULE (\n    REPEAT_COUNT: 1\n        NUM_CHILDREN: 0\n"
              "    )\n)\n");
    EXPECT_EQ(WriteText(ReadText(text), ""), text);
}

TEST(FatigueLoadScheduleSection, KeepsTheEventTreeAndWritesItBack)
{
    const std::string text = Fixture();
    // The extra line shows where reading stops: the section's closing line must still be current,
    // and the next step must reach this label.
    std::istringstream in(text + "    LOAD_SCHED_LABEL: after\n");
    KTools::FileIterator it(in, 0);
    FatigueLoadSchedule schedule;
    schedule.Read(it);
    EXPECT_EQ(std::string(it.Line().CStr()), "    )");  // the section's own closing line
    it.NextLine();
    EXPECT_EQ(std::string(it[0].CStr()), "LOAD_SCHED_LABEL:");
    EXPECT_EQ(WriteText(schedule, "    "), text);

    // Under the empty prefix of a load-schedule file the block starts in column one; read back
    // and written under the old prefix it is the same text again.
    const std::string moved = WriteText(schedule, "");
    EXPECT_EQ(moved.rfind("FATIGUE_LOAD_SCHEDULE\n(\n    VERSION: 2\n    SCHEDULE (\n", 0), 0u);
    EXPECT_EQ(WriteText(ReadText(moved), "    "), text);
}

TEST(FatigueLoadScheduleSection, AssignmentCopiesTheTreeAndTheFlags)
{
    FatigueLoadSchedule source = ReadText(Fixture());
    // Only one of the two flags is set, so an assignment that mixed them up would show.
    source.rootDeletable = true;
    FatigueLoadSchedule target;
    target = source;
    EXPECT_TRUE(target.rootDeletable);
    EXPECT_FALSE(target.rootDuplicable);
    EXPECT_EQ(WriteText(target, "    "), Fixture());
    const FatigueLoadSchedule copy(source);
    EXPECT_EQ(WriteText(copy, "    "), Fixture());
}

TEST(FatigueLoadScheduleSection, MalformedSectionsFailAndLeaveTheScheduleAlone)
{
    struct Case {
        const char* what;
        std::string text;
        int kind;  // 0 FormatError, 1 VersionError, 2 NumValuesExc
    };
    const std::string good = Fixture();
    // A version line without its value ends in NumValuesExc here, not in FormatError as in the
    // growth-rate section. The spectrum case, cut off before the label line, still counts as the
    // schedule's own FormatError.
    const Case cases[] = {
        {"version 3", Replaced(good, "VERSION: 2", "VERSION: 3"), 1},
        {"version without value", Replaced(good, "VERSION: 2", "VERSION:"), 2},
        {"no version line", Replaced(good, "VERSION: 2", "NUM: 2"), 0},
        {"other keyword", Replaced(good, "FATIGUE_LOAD_SCHEDULE", "LOAD_SCHEDULE"), 0},
        {"root is not a schedule", Replaced(good, "SCHEDULE (", "HOLD ("), 0},
        {"an event left open", Replaced(good, "            )\n            HOLD", "            HOLD"), 0},
        {"no closing line", good.substr(0, good.rfind("    )")), 0},
        {"a spectrum cut short", good.substr(0, good.find("LABEL: gusts")), 0},
        {"empty input", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.text);
        KTools::FileIterator it(in, 0);
        FatigueLoadSchedule schedule;
        // This is the text of an empty schedule. Comparing with it after the failure shows that no
        // partly read tree was installed.
        const std::string before = WriteText(schedule, "");
        // It stays -1 when nothing is thrown, which no case expects, so a broken section that
        // reads fails its case.
        int kind = -1;
        try {
            schedule.Read(it);
        } catch (const FatigueLoadSchedule::FormatError&) {
            kind = 0;
        } catch (const FatigueLoadSchedule::VersionError&) {
            kind = 1;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            kind = 2;
        }
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(WriteText(schedule, ""), before);
    }
}

TEST(FatigueLoadScheduleSection, MutatedSectionsFailCleanlyOrWriteBackExactly)
{
    const std::string text = Fixture() + "    LOAD_SCHED_LABEL: next key\n)\n";
    int read = 0, failed = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 400, 17110)) {
        SCOPED_TRACE(m.what);
        try {
            const FatigueLoadSchedule schedule = ReadText(m.text);
            ++read;
            const std::string again = WriteText(schedule, "    ");
            // Writing may bring a mutated section into the standard layout; from then on, reading
            // and writing must not change it.
            EXPECT_EQ(WriteText(ReadText(again), "    "), again);
        } catch (const FatigueLoadSchedule::FormatError&) {
            ++failed;
        } catch (const FatigueLoadSchedule::VersionError&) {
            ++failed;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            // The spectrum reader's error is a type of its own beside the schedule's FormatError,
            // so it needs its own handler.
            ++failed;
        } catch (const LoadSpectrum::FormatError&) {
            ++failed;
        }
    }
    EXPECT_GT(read, 0);
    EXPECT_GT(failed, 0);
}

}  // namespace

namespace {

// A schedule file that ends inside a spectrum announcing two ranges after its first: the
// spectrum's own error passes out of the schedule reader, and the file and the line where the
// read stopped (the file's last, line 36) are in the log, since the error carries no place.
TEST(FatigueLoadScheduleSection, SpectrumCutShortNamesItsPlace)
{
    const std::string path = KelTest::TestData("records/fatigue_load_schedule_cut_short.txt");
    std::ifstream in(path, std::ios::binary);
    KTools::FileIterator it(in, 0);
    it.SetFileName(path.c_str());
    // The capture has to exist before the read, since the warning is logged while Read is failing.
    KelTest::LogCapture log;
    FatigueLoadSchedule schedule;
    const std::string before = WriteText(schedule, "");
    EXPECT_THROW(schedule.Read(it), LoadSpectrum::FormatError);
    // The path in the message is the name given to the iterator above; the stream itself knows
    // none.
    EXPECT_EQ(log.Warnings(path + ", line 36: malformed load spectrum"), 1);
    EXPECT_EQ(WriteText(schedule, ""), before);  // unchanged
}

}  // namespace
