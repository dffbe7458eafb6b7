/*
 * Checks the GROWTH_VARIABLES section from both sides: the exact text written for a record, and
 * the record or exception that a given text produces. The helpers turn a record into text and text
 * into a record through string streams, so the tests need just one data file. Most comparisons are
 * made on text, because a value printed with six digits need not come back bit for bit. The last
 * test feeds altered sections through the same path.
 */
#include "records/growth/growth_variables.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "testsupport/mutate.hpp"

namespace {

// The precision is set on the stream first because Write takes the number of digits from there.
std::string WriteText(const GrowthVariables& v, int precision = 6)
{
    std::ostringstream out;
    out.precision(precision);
    v.Write(out);
    return out.str();
}

GrowthVariables ReadText(const std::string& text)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    GrowthVariables v;
    v.Read(it);
    return v;
}

// Copies into a vector so that whole lists can be compared, and printed on failure, by one
// EXPECT_EQ.
std::vector<double> Values(const KTools::List<double>& list) { return {list.begin(), list.end()}; }

void ExpectDefaults(const GrowthVariables& v)
{
    EXPECT_EQ(v.dist_step, 0.0);
    EXPECT_EQ(v.scale_node, 0.5);
    EXPECT_EQ(v.cycles_step, 0.0);
    EXPECT_EQ(v.time_step, 0.0);
    EXPECT_EQ(v.passes_step, 0.0);
    EXPECT_EQ(v.user_ext_scale, 1.0);
    EXPECT_EQ(v.start_cycle, 0.0);
    EXPECT_EQ(v.start_time, 0.0);
    EXPECT_EQ(v.end_cycle, -1.0);
    EXPECT_EQ(v.end_time, -1.0);
    EXPECT_EQ(v.front_mult.Count(), 0);
}

// Every field differs from its default and passes the test in Write, so each key appears in the
// text. The values fit in six significant digits, which lets the tests compare them exactly after
// reading: 1500000 is printed as 1.5e+06 and comes back unchanged.
GrowthVariables FullRecord()
{
    GrowthVariables v;
    v.dist_step = 0.025;
    v.scale_node = 0.75;
    v.cycles_step = 5000;
    v.time_step = 3600;
    v.passes_step = 12;
    v.user_ext_scale = 0.5;
    v.start_cycle = 1500000;
    v.start_time = 7.25;
    v.end_cycle = 2e7;
    v.end_time = 1e-5;
    v.front_mult.Append(1.0);
    v.front_mult.Append(0.5);
    v.front_mult.Append(1.25);
    return v;
}

TEST(GrowthVariablesSection, DefaultRecordWritesFourLinesAndReadsBack)
{
    const std::string text = WriteText(GrowthVariables());
    EXPECT_EQ(text, "GROWTH_VARIABLES\n(\nVERSION: 2\n)\n");
    ExpectDefaults(ReadText(text));
}

TEST(GrowthVariablesSection, FullRecordWritesTheDocumentedLinesAsAFixedPoint)
{
    const std::string text = WriteText(FullRecord());
    // The data file is compared character for character, so a change in key order, spacing or
    // number format needs the same change there.
    EXPECT_EQ(text, KelTest::ReadFile(KelTest::TestData("records/growth_variables.txt")));
    const GrowthVariables back = ReadText(text);
    EXPECT_EQ(WriteText(back), text);
    EXPECT_EQ(back.dist_step, 0.025);
    EXPECT_EQ(back.scale_node, 0.75);
    EXPECT_EQ(back.start_cycle, 1500000.0);
    EXPECT_EQ(back.end_cycle, 2e7);
    EXPECT_EQ(back.end_time, 1e-5);
    EXPECT_EQ(Values(back.front_mult), (std::vector<double>{1.0, 0.5, 1.25}));

    // The precision in force on the stream is the one used: 15 digits inside a database file
    // that has a flaw-surface section.
    GrowthVariables precise;
    // One third has no finite decimal form, so the digits printed show directly which precision
    // was used.
    precise.time_step = 1.0 / 3.0;
    EXPECT_EQ(WriteText(precise, 15), "GROWTH_VARIABLES\n(\nVERSION: 2\nTIME_STEP: 0.333333333333333\n)\n");
    EXPECT_EQ(WriteText(precise), "GROWTH_VARIABLES\n(\nVERSION: 2\nTIME_STEP: 0.333333\n)\n");
}

TEST(GrowthVariablesSection, ValuesNotGivenAreNotWritten)
{
    GrowthVariables v;
    // Written only together with a positive dist_step, so the 0.8 is dropped and the reread record
    // has 0.5 again.
    v.scale_node = 0.8;  // without a distance step
    v.cycles_step = -5;
    v.time_step = 0;
    v.start_cycle = -1;
    // Zero counts as no end, just as a negative value does, and comes back as the default -1.
    v.end_cycle = 0;
    v.end_time = -3;
    const std::string text = WriteText(v);
    EXPECT_EQ(text, "GROWTH_VARIABLES\n(\nVERSION: 2\n)\n");
    ExpectDefaults(ReadText(text));
}

TEST(GrowthVariablesSection, KeysReadInOrder)
{
    struct Case {
        const char* what;
        const char* body;
        double distStep;
        double scaleNode;
        std::vector<double> mult;
    };
    // The first two cases hold the same kinds of line in opposite order: MEDIAN_STEP resets the
    // scale to 0.5, so a SCALE_NODE survives only when it comes after. The lenient case shows that
    // trailing letters are ignored and that a word without a number gives 0.
    const Case cases[] = {
        {"median then scale", "MEDIAN_STEP: 0.1\nSCALE_NODE: 0.9\n", 0.1, 0.9, {}},
        {"scale then median", "SCALE_NODE: 0.9\nMEDIAN_STEP: 0.1\n", 0.1, 0.5, {}},
        {"two multiplier lines", "FRONT_MULT: 1 2\nFRONT_MULT: 3\n", 0.0, 0.5, {1.0, 2.0, 3.0}},
        {"unknown key skipped", "LEGACY_KEY: 7\nDIST_STEP: 2.5e-3\n", 0.0025, 0.5, {}},
        {"lenient numbers", "DIST_STEP: 0.5mm\nFRONT_MULT: x 2\n", 0.5, 0.5, {0.0, 2.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GrowthVariables v = ReadText(std::string("GROWTH_VARIABLES\n(\nVERSION: 1\n") + c.body + ")\n");
        EXPECT_EQ(v.dist_step, c.distStep);
        EXPECT_EQ(v.scale_node, c.scaleNode);
        EXPECT_EQ(Values(v.front_mult), c.mult);
    }
}

TEST(GrowthVariablesSection, ReadReplacesEarlierContents)
{
    std::istringstream in("GROWTH_VARIABLES\n(\nVERSION: 2\nCYCLES_STEP: 10\n)\nNEXT\n");
    KTools::FileIterator it(in, 0);
    // Starts from a filled record, so a field that Read failed to reset would show up below.
    GrowthVariables v = FullRecord();
    v.Read(it);
    EXPECT_EQ(v.cycles_step, 10.0);
    EXPECT_EQ(v.dist_step, 0.0);
    EXPECT_EQ(v.front_mult.Count(), 0);
    // The iterator rests on the closing line, leaving NEXT for whoever reads on.
    EXPECT_EQ(std::string(it[0].CStr()), ")");
}

TEST(GrowthVariablesSection, MalformedSectionsFail)
{
    struct Case {
        const char* what;
        const char* text;
        int kind;  // 0 FormatException, 1 VersionException, 2 NumValuesExc
    };
    // A missing value gives different exceptions by place. The version line is indexed without
    // counting its values, so the iterator itself throws; key lines are counted first and give a
    // FormatException. Where the closing line is missing, the empty line at the end of the input
    // fails that same count.
    const Case cases[] = {
        {"other keyword", "GROWTH_PARAMS\n(\nVERSION: 2\n)\n", 0},
        {"no version line", "GROWTH_VARIABLES\n(\nDIST_STEP: 1\n)\n", 0},
        {"version 3", "GROWTH_VARIABLES\n(\nVERSION: 3\n)\n", 1},
        {"version without value", "GROWTH_VARIABLES\n(\nVERSION:\n)\n", 2},
        {"key without value", "GROWTH_VARIABLES\n(\nVERSION: 2\nDIST_STEP:\n)\n", 0},
        {"multipliers without values", "GROWTH_VARIABLES\n(\nVERSION: 2\nFRONT_MULT:\n)\n", 0},
        {"stray word", "GROWTH_VARIABLES\n(\nVERSION: 2\nhello\n)\n", 0},
        {"no closing line", "GROWTH_VARIABLES\n(\nVERSION: 2\nDIST_STEP: 1\n", 0},
        {"empty input", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stays -1 when nothing is thrown, which matches no expected kind, so an accepted section
        // fails the test.
        int kind = -1;
        try {
            ReadText(c.text);
        } catch (const GrowthVariables::FormatException&) {
            kind = 0;
        } catch (const GrowthVariables::VersionException&) {
            kind = 1;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            kind = 2;
        }
        EXPECT_EQ(kind, c.kind);
    }
    // Versions below 2 read alike, negative ones included.
    EXPECT_EQ(ReadText("GROWTH_VARIABLES\n(\nVERSION: -4\nTIME_STEP: 2\n)\n").time_step, 2.0);

    // A failure leaves the defaults and the keys read before it.
    std::istringstream in("GROWTH_VARIABLES\n(\nVERSION: 2\nTIME_STEP: 2\nEND_TIME:\nCYCLES_STEP: 5\n)\n");
    KTools::FileIterator it(in, 0);
    // The filled record shows that the reset happens before the failure: dist_step is back to 0,
    // TIME_STEP was read, and CYCLES_STEP after the bad END_TIME line was not reached.
    GrowthVariables v = FullRecord();
    EXPECT_THROW(v.Read(it), GrowthVariables::FormatException);
    EXPECT_EQ(v.time_step, 2.0);
    EXPECT_EQ(v.cycles_step, 0.0);
    EXPECT_EQ(v.dist_step, 0.0);
}

TEST(GrowthVariablesSection, MutatedSectionsFailCleanlyOrReadBackExactly)
{
    const std::string text = WriteText(FullRecord());
    int read = 0, failed = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 400, 4109)) {
        SCOPED_TRACE(m.what);
        std::istringstream in(m.text);
        KTools::FileIterator it(in, 0);
        GrowthVariables v;
        try {
            v.Read(it);
            ++read;
            const std::string again = WriteText(v);
            // The comparison starts at the first rewritten text, not at the altered one, since
            // reading may drop unknown keys, and writing rounds numbers and omits values not
            // given. From there on the text must no longer change.
            EXPECT_EQ(WriteText(ReadText(again)), again);
        } catch (const GrowthVariables::FormatException&) {
            ++failed;
        } catch (const GrowthVariables::VersionException&) {
            ++failed;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            ++failed;
        }
    }
    // Both outcomes have to occur, or one branch of the loop would have checked nothing.
    EXPECT_GT(read, 0);
    EXPECT_GT(failed, 0);
}

}  // namespace
