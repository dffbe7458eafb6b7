/*
 * Pins down the text block of an integer list from both sides: the exact text written, the lists
 * read back, and the kind of exception a malformed block raises. Small helpers run the writer and
 * the reader on in-memory strings, so a test can compare literals or make a round trip. A sample
 * file from the test data serves twice, once to check where the reader stops and once as the seed
 * for mutated input. The tests share no state.
 */
#include "records/base/int_list.hpp"

#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/mutate.hpp"

namespace {

using KTools::List;

std::string WriteText(const List<int>& list, const char* keyword = "RETAINED_NODES")
{
    std::ostringstream out;
    IntList::Write(list, keyword, out);
    return out.str();
}

List<int> ReadText(const std::string& text)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    List<int> list;
    list.Append(-99);  // reading empties the list first
    IntList::Read(list, it);
    return list;
}

std::vector<int> Values(const List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

List<int> Iota(int n, int first)
{
    List<int> list;
    for (int i = 0; i < n; ++i) list.Append(first + i);
    return list;
}

TEST(IntList, WritesTenValuesALine)
{
    // An empty list has no value line at all: the closing bracket follows LEN directly.
    EXPECT_EQ(WriteText(List<int>()), "RETAINED_NODES\n(\nVERSION: 1\nLEN: 0\n)\n");
    EXPECT_EQ(WriteText(Iota(10, 1), "KEEP"),
              "KEEP\n(\nVERSION: 1\nLEN: 10\n 1 2 3 4 5 6 7 8 9 10\n)\n");
    // The eleventh value, 5, opens a second line, and the negative start shows that signs are
    // kept.
    EXPECT_EQ(WriteText(Iota(11, -5)),
              "RETAINED_NODES\n(\nVERSION: 1\nLEN: 11\n -5 -4 -3 -2 -1 0 1 2 3 4\n 5\n)\n");
}

TEST(IntList, WrittenBlocksReadBackAndRewriteIdentically)
{
    // The sizes lie around the line breaks: 9 gives a short line, 10 a full one, 11 a full one and
    // a single value, 101 ten full lines and a single value.
    for (int n : {0, 1, 9, 10, 11, 20, 25, 101}) {
        SCOPED_TRACE(n);
        List<int> list = Iota(n, 1000);
        // The smallest 32-bit int is spelled as a subtraction because 2147483648 alone does not
        // fit an int.
        if (n > 0) list[0] = -2147483647 - 1;
        const std::string text = WriteText(list);
        const List<int> back = ReadText(text);
        EXPECT_EQ(Values(back), Values(list));
        EXPECT_EQ(WriteText(back), text);
    }
}

TEST(IntList, ReadsTheFileOrderAndStopsOnTheClosingLine)
{
    std::istringstream in(KelTest::ReadFile(KelTest::TestData("records/retained_nodes.txt")));
    KTools::FileIterator it(in, 0);
    // The database reader has taken the keyword line and gives it back first.
    it.NextLine();
    it.PushBackLine();
    List<int> list;
    IntList::Read(list, it);
    EXPECT_EQ(Values(list), (std::vector<int>{101, 7, 55, 2, 3, 4, 5, 6, 9, 10, 8, 12, 1}));
    EXPECT_EQ(std::string(it.Line().CStr()), ")");
    // The following section's keyword must still be unread, otherwise the caller could not go on
    // from here.
    it.NextLine();
    EXPECT_EQ(std::string(it[0].CStr()), "SIF_COMP_PARAMS");
}

TEST(IntList, AcceptsOlderVersionsAndExtraValues)
{
    // LEN 3 asks for three tokens, so 7 and 8 on the same line are ignored.
    EXPECT_EQ(Values(ReadText("R\r\n(\r\nVERSION: 0\r\nLEN: 3\r\n 4 5 6 7 8\r\n)\r\n")), (std::vector<int>{4, 5, 6}));
}

TEST(IntList, ErrorsByKind)
{
    struct Case {
        const char* what;
        std::string text;
        int kind;  // 0 FormatException, 1 VersionException, 2 NumValuesExc
    };
    // The kind depends on what the reader meets first. With LEN 12 the second line must hold two
    // values, so a lone 11 has too few; with LEN 11 it needs one, finds the bracket instead and
    // reports a format error.
    const Case kCases[] = {
        {"version 2", "R\n(\nVERSION: 2\nLEN: 0\n)\n", 1},
        {"no version", "R\n(\nLEN: 0\n)\n", 0},
        {"no length", "R\n(\nVERSION: 1\n 1 2\n)\n", 0},
        {"length is no number", "R\n(\nVERSION: 1\nLEN: many\n)\n", 0},
        {"negative length", "R\n(\nVERSION: 1\nLEN: -3\n)\n", 0},
        {"version without value", "R\n(\nVERSION:\nLEN: 0\n)\n", 2},
        {"short value line", "R\n(\nVERSION: 1\nLEN: 12\n 1 2 3 4 5 6 7 8 9 10\n 11\n)\n", 2},
        {"short full line", "R\n(\nVERSION: 1\nLEN: 10\n 1 2 3 4 5 6 7 8 9\n)\n", 2},
        {"word among the values", "R\n(\nVERSION: 1\nLEN: 2\n 1 x\n)\n", 0},
        {"no closing line", "R\n(\nVERSION: 1\nLEN: 1\n 1\n", 0},
        {"closing line with more", "R\n(\nVERSION: 1\nLEN: 1\n 1\n) x\n", 0},
        {"more values announced than present", "R\n(\nVERSION: 1\nLEN: 11\n 1 2 3 4 5 6 7 8 9 10\n)\nNEXT\n", 0},
        {"values run into the next block", "R\n(\nVERSION: 1\nLEN: 2\n 1\n)\n 5 6\n)\n", 2},
        {"empty input", "", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Stays -1 when nothing is thrown, so a malformed block that is accepted fails the
        // comparison below.
        int kind = -1;
        try {
            ReadText(c.text);
        } catch (const IntList::FormatException&) {
            kind = 0;
        } catch (const IntList::VersionException&) {
            kind = 1;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            kind = 2;
        }
        EXPECT_EQ(kind, c.kind);
    }
}

TEST(IntList, WriterLeavesTheStreamStateAsItFoundIt)
{
    std::ostringstream out;
    // If the writer used the caller's hex setting, 15 and 16 would come out as f and 10.
    out << std::hex << std::showpos << std::setprecision(2);
    const auto flags = out.flags();
    IntList::Write(Iota(2, 15), "R", out);
    EXPECT_EQ(out.str(), "R\n(\nVERSION: 1\nLEN: 2\n 15 16\n)\n");
    EXPECT_EQ(out.flags(), flags);
    EXPECT_EQ(out.precision(), 2);
}

// Damaged input may be accepted or end in one of the three caught exceptions; any other exception
// escapes and fails the test.
TEST(IntList, MutatedBlocksFailCleanly)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("records/retained_nodes.txt"));
    int read = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 300, 4114)) {
        SCOPED_TRACE(m.what);
        std::istringstream in(m.text);
        KTools::FileIterator it(in, 0);
        List<int> list;
        try {
            IntList::Read(list, it);
            ++read;
            // An accepted block holds exactly the announced values and rewrites to itself.
            const std::string again = WriteText(list);
            EXPECT_EQ(WriteText(ReadText(again)), again);
        } catch (const IntList::FormatException&) {
        } catch (const IntList::VersionException&) {
        } catch (const KTools::FileIterator::NumValuesExc&) {
        }
    }
    // Without this, a reader that rejected every mutation would pass.
    EXPECT_GT(read, 0);
}

}  // namespace
