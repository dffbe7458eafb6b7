/*
 * Sends summaries through HistorySummary::Write and Read on string streams and compares the fields
 * and the exact text on both sides. WriteText and ReadText wrap the two directions, and a stored
 * fixture of four items is the starting point for the round trip, for the malformed sections and
 * for the mutated ones. Items made by AddStep carry the current time, so a test that needs a known
 * date overwrites date_time afterwards.
 */
#include "records/fronts/history_summary.hpp"

#include <ctime>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "testsupport/mutate.hpp"

namespace {

// The stream is new and has the default precision of 6, so an extension value with more digits is
// rounded in the text.
std::string WriteText(const HistorySummary& summary)
{
    std::ostringstream out;
    summary.Write(out);
    return out.str();
}

// The stale item would raise the count by one if Read kept old contents. Exceptions from Read pass
// through to the caller, which the mutation test relies on.
HistorySummary ReadText(const std::string& text)
{
    std::istringstream in(text);
    HistorySummary summary;
    summary.AddStep(9, "stale.fdb", HistoryItem::No_Extension, 0.0);  // reading empties first
    summary.Read(in);
    return summary;
}

std::string Fixture() { return KelTest::ReadFile(KelTest::TestData("records/history_summary.txt")); }

TEST(HistorySummary, FixtureReadsIntoTheFieldsAndRewritesIdentically)
{
    const std::string text = Fixture();
    const HistorySummary s = ReadText(text);
    ASSERT_EQ(s.Count(), 4);
    EXPECT_EQ(s[0].step_num, 0);
    // The name is read as two tokens and joined again with one blank.
    EXPECT_STREQ(s[0].file_name.CStr(), "/models/cracked block.fdb");
    EXPECT_STREQ(s[0].date_time.CStr(), "Wed Dec 16 13:52:48 2026");
    EXPECT_EQ(s[0].extension_type, HistoryItem::No_Extension);
    EXPECT_EQ(s[1].extension_type, HistoryItem::Median_Extension);
    EXPECT_EQ(s[1].extension_value, 0.25);
    EXPECT_STREQ(s[2].file_name.CStr(), "");  // written as "" so that it reads back
    EXPECT_EQ(s[2].extension_type, HistoryItem::Cycles_Extension);
    EXPECT_EQ(s[2].extension_value, 1500.0);
    EXPECT_EQ(s[3].step_num, 3);
    EXPECT_EQ(s[3].extension_type, HistoryItem::User_Extension);
    EXPECT_EQ(s[3].extension_value, 0.0);  // the reader's default: User_Extension has no value

    // Identity holds because the fixture has the form Write produces: single blanks inside names
    // and dates, "" for the empty name and a blank after No_Extension and User_Extension. A day
    // below 10 would break it, since its padding blank is lost on reading.
    EXPECT_EQ(WriteText(s), text);
    EXPECT_EQ(WriteText(ReadText(WriteText(s))), text);
}

TEST(HistorySummary, SavingTheSameStepKeepsOneItem)
{
    HistorySummary s;
    EXPECT_EQ(WriteText(s), "");  // an empty summary writes no section at all
    s.AddStep(0, "first.fdb", HistoryItem::No_Extension, 0.0);
    // Only the last item is compared with the new step, and it is replaced as a whole, name and
    // date included.
    s.AddStep(0, "second.fdb", HistoryItem::No_Extension, 0.0);
    ASSERT_EQ(s.Count(), 1);
    EXPECT_STREQ(s[0].file_name.CStr(), "second.fdb");
    s.AddStep(1, "third.fdb", HistoryItem::No_Extension, 0.0);
    ASSERT_EQ(s.Count(), 2);
    EXPECT_EQ(s[1].step_num, 1);
    // The date is the local time now, in the fixed English form.
    const std::regex form("(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                          "[ 123][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}");
    // A day below 10 is padded with a blank, hence the blank in the first class of the day;
    // seconds may reach 60 in a leap second.
    EXPECT_TRUE(std::regex_match(s[1].date_time.CStr(), form)) << s[1].date_time.CStr();
    const std::string text = WriteText(s);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(text.rfind("HISTORY_SUMMARY\n(\nVERSION: 1\nNUM_STEPS: 2\nSTEP_NUM: 0\nFILE_NAME: second.fdb\n", 0), 0u);
    EXPECT_NE(text.find("\nEXTENSION: No_Extension \nSTEP_NUM: 1\n"), std::string::npos);
}

TEST(HistorySummary, DatesAndNamesWithRunsOfBlanksReadBackWithSingleBlanks)
{
    // mktime takes these fields as local time and FormatDateTime converts back to local time, so
    // the expected text is the same in any time zone. The weekday is not set here; it comes out of
    // the conversion.
    std::tm t{};
    t.tm_year = 2026 - 1900;
    // Months count from 0, so 11 is December.
    t.tm_mon = 11;
    t.tm_mday = 2;
    t.tm_hour = 8;
    t.tm_min = 5;
    t.tm_sec = 9;
    // A negative value lets mktime find out whether daylight saving time applies; the 0 from the
    // initialisation would assert that it does not and could shift the hour.
    t.tm_isdst = -1;
    const long long when = static_cast<long long>(std::mktime(&t));
    EXPECT_STREQ(HistoryItem::FormatDateTime(when).CStr(), "Wed Dec  2 08:05:09 2026");

    HistorySummary s;
    s.AddStep(0, "a  b\tc.fdb", HistoryItem::No_Extension, 0.0);
    s[0].date_time = HistoryItem::FormatDateTime(when);
    const HistorySummary back = ReadText(WriteText(s));
    // Double blank and tab both separate tokens, so the name comes back as a, b and c.fdb joined
    // by single blanks. Such a name no longer equals the one saved.
    EXPECT_STREQ(back[0].file_name.CStr(), "a b c.fdb");
    EXPECT_STREQ(back[0].date_time.CStr(), "Wed Dec 2 08:05:09 2026");
}

TEST(HistorySummary, EmptyTextsWriteAReadableTokenAndTheOldFormIsAccepted)
{
    HistorySummary s;
    s.Append(HistoryItem());  // empty name and date
    const std::string text = WriteText(s);
    EXPECT_NE(text.find("FILE_NAME: \"\"\nDATE_TIME: \"\"\n"), std::string::npos) << text;
    const HistorySummary back = ReadText(text);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_TRUE(back[0].file_name.IsEmpty());
    EXPECT_TRUE(back[0].date_time.IsEmpty());
    EXPECT_EQ(WriteText(back), text);

    // A key line without its value, as older files hold it, reads as empty.
    const HistorySummary old = ReadText(
        "HISTORY_SUMMARY\n(\nVERSION: 1\nNUM_STEPS: 1\nSTEP_NUM: 4\nFILE_NAME: \nDATE_TIME: Thu Dec 17 09:05:00 2026\n"
        "EXTENSION: Median_Extension 0.5\n)\n");
    ASSERT_EQ(old.Count(), 1);
    EXPECT_EQ(old[0].step_num, 4);
    // The line holds the key as its only token, so there is nothing to join and the text stays
    // empty.
    EXPECT_TRUE(old[0].file_name.IsEmpty());
    EXPECT_EQ(old[0].extension_value, 0.5);
}

TEST(HistorySummary, KeywordLineIsOptionalAndTheStreamEndsAfterTheSection)
{
    const std::string text = Fixture();
    // Without the keyword the first line is the bracket, which Read then skips in place of the one
    // after the keyword.
    std::istringstream in(text.substr(text.find('\n') + 1) + "NEXT_SECTION\n");
    HistorySummary s;
    s.Read(in);
    EXPECT_EQ(WriteText(s), text);
    std::string rest;
    std::getline(in, rest);
    // Read must stop right after the closing line; reading ahead would swallow the start of the
    // next section.
    EXPECT_EQ(rest, "NEXT_SECTION");
}

TEST(HistorySummary, ValuesFollowTheStreamsPrecisionAndUnknownKindsWriteNoExtension)
{
    HistorySummary s;
    s.AddStep(2, "x.fdb", HistoryItem::Median_Extension, 0.123456789);
    // The item keeps the unknown type 17, but Write falls to its default case and drops the value
    // 5.0, so No_Extension with 0 is read back.
    s.AddStep(3, "y.fdb", 17, 5.0);
    std::ostringstream out;
    out.precision(9);
    s.Write(out);
    EXPECT_NE(out.str().find("EXTENSION: Median_Extension 0.123456789\n"), std::string::npos);
    EXPECT_EQ(out.precision(), 9);
    EXPECT_NE(WriteText(s).find("EXTENSION: Median_Extension 0.123457\n"), std::string::npos);
    const HistorySummary back = ReadText(out.str());
    EXPECT_EQ(back[1].extension_type, HistoryItem::No_Extension);
    EXPECT_EQ(back[1].extension_value, 0.0);
}

TEST(HistorySummary, ErrorsByKindKeepWhatWasRead)
{
    const std::string good = Fixture();
    const auto replace = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::string text;
        int kind;   // 0 summary FormatException, 1 VersionException, 2 item FormatException, 3 NumValuesExc
        int items;  // items in the summary afterwards
    };
    // Read appends an item before filling it, so the item that fails is counted too: a missing
    // value in the fourth item leaves 4. With 5 announced, the closing line is taken for the first
    // line of a fifth item and the item's exception results; with 3 announced, the summary itself
    // meets the fourth item where it expects the closing line.
    const Case kCases[] = {
        {"version 2", replace("VERSION: 1", "VERSION: 2"), 1, 0},
        {"no count", replace("NUM_STEPS: 4\n", ""), 0, 0},
        {"count without value", replace("NUM_STEPS: 4", "NUM_STEPS:"), 3, 0},
        {"date before name", replace("FILE_NAME: step1.fdb\nDATE_TIME: Thu Dec 17 09:05:00 2026",
                                     "DATE_TIME: Thu Dec 17 09:05:00 2026\nFILE_NAME: step1.fdb"), 2, 2},
        {"step without value", replace("STEP_NUM: 3", "STEP_NUM:"), 3, 4},
        {"median without value", replace("Median_Extension 0.25", "Median_Extension"), 3, 2},
        {"extension without kind", replace("EXTENSION: User_Extension ", "EXTENSION:"), 3, 4},
        {"more items announced", replace("NUM_STEPS: 4", "NUM_STEPS: 5"), 2, 5},
        {"fewer items announced", replace("NUM_STEPS: 4", "NUM_STEPS: 3"), 0, 3},
        {"no closing line", good.substr(0, good.rfind(')')), 0, 4},
        {"empty input", "", 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Stays -1 when nothing is thrown, which matches no case. The two FormatException classes
        // share a name but are unrelated to each other, so the order of the handlers does not
        // decide between them.
        int kind = -1;
        std::istringstream in(c.text);
        HistorySummary s;
        try {
            s.Read(in);
        } catch (const HistorySummary::FormatException&) {
            kind = 0;
        } catch (const HistorySummary::VersionException&) {
            kind = 1;
        } catch (const HistoryItem::FormatException&) {
            kind = 2;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            kind = 3;
        }
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(s.Count(), c.items);
    }
}

TEST(HistorySummary, MutatedSectionsFailCleanly)
{
    int read = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(Fixture(), 300, 4124)) {
        SCOPED_TRACE(m.what);
        try {
            const HistorySummary s = ReadText(m.text);
            ++read;
            const std::string again = WriteText(s);
            // A mutated text that is still accepted need not be rewritten unchanged, but what
            // Write makes of it must read back to the same text. An exception of another type than
            // the four below fails the test.
            EXPECT_EQ(WriteText(ReadText(again)), again);
        } catch (const HistorySummary::FormatException&) {
        } catch (const HistorySummary::VersionException&) {
        } catch (const HistoryItem::FormatException&) {
        } catch (const KTools::FileIterator::NumValuesExc&) {
        }
    }
    // Without this the test would also pass if every mutation were rejected and no round trip ever
    // ran.
    EXPECT_GT(read, 0);
}

}  // namespace
