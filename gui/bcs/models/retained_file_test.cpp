// The retained-nodes file rule against texts built in the test: blocks written by the records'
// IntList writer or edited by hand from its layout, and plain lists whose codes are read off
// the text itself.
#include "gui/bcs/models/retained_file.hpp"

#include <algorithm>
#include <climits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/base/int_list.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/cpu_time.hpp"

namespace {

RetainedFile::Result ReadText(const std::string& text)
{
    std::istringstream in(text);
    return RetainedFile::Read(in, "retained.txt");
}

std::vector<int> Values(const RetainedFile::Result& result)
{
    std::vector<int> out;
    for (int i = 0; i < result.values.Count(); ++i) out.push_back(result.values[i]);
    return out;
}

std::string WrittenBlock(const std::vector<int>& ids)
{
    KTools::List<int> list;
    for (int id : ids) list.Append(id);
    std::ostringstream out;
    IntList::Write(list, "RETAINED_NODES", out);
    return out.str();
}

TEST(RetainedFile, BlockWrittenByTheRecordsWriterReadsBackTheSameSet)
{
    // 23 ids: two full lines of ten and a short last line, not in order.
    std::vector<int> ids;
    for (int i = 0; i < 23; ++i) ids.push_back((i * 37) % 101 + 1);
    const RetainedFile::Result result = ReadText(WrittenBlock(ids));
    ASSERT_EQ(result.kind, RetainedFile::Kind::kNodes);
    const std::vector<int> got = Values(result);
    EXPECT_EQ(std::set<int>(got.begin(), got.end()), std::set<int>(ids.begin(), ids.end()));
    EXPECT_EQ(got.size(), ids.size());
}

TEST(RetainedFile, EmptyBlockGivesNoNodes)
{
    const RetainedFile::Result result = ReadText(WrittenBlock({}));
    EXPECT_EQ(result.kind, RetainedFile::Kind::kNodes);
    EXPECT_EQ(result.values.Count(), 0);
}

struct BadBlock {
    const char* what;
    const char* text;
};

TEST(RetainedFile, MalformedBlocksAreFormatErrors)
{
    const BadBlock cases[] = {
        {"version 2", "RETAINED_NODES\n(\nVERSION: 2\nLEN: 2\n 1 2\n)\n"},
        {"no VERSION: line", "RETAINED_NODES\n(\nLEN: 2\n 1 2\n)\n"},
        {"VERSION: without its number", "RETAINED_NODES\n(\nVERSION:\nLEN: 2\n 1 2\n)\n"},
        {"missing LEN:", "RETAINED_NODES\n(\nVERSION: 1\n 1 2\n)\n"},
        {"LEN: without a number", "RETAINED_NODES\n(\nVERSION: 1\nLEN: x\n 1 2\n)\n"},
        {"short value line", "RETAINED_NODES\n(\nVERSION: 1\nLEN: 3\n 1 2\n)\n"},
        {"short full line", "RETAINED_NODES\n(\nVERSION: 1\nLEN: 12\n 1 2 3 4 5 6 7 8 9\n 10 11 12\n)\n"},
        {"no closing bracket", "RETAINED_NODES\n(\nVERSION: 1\nLEN: 2\n 1 2\n"},
        {"something else for the bracket", "RETAINED_NODES\n(\nVERSION: 1\nLEN: 2\n 1 2\nEND\n"},
        {"cut after the keyword", "RETAINED_NODES\n"},
        {"a value that is no number", "RETAINED_NODES\n(\nVERSION: 1\nLEN: 2\n 1 b\n)\n"},
    };
    for (const BadBlock& c : cases) {
        const RetainedFile::Result result = ReadText(c.text);
        EXPECT_EQ(result.kind, RetainedFile::Kind::kFormatError) << c.what;
        EXPECT_EQ(result.values.Count(), 0) << c.what;
    }
}

struct PlainCase {
    const char* what;
    std::string text;
    std::vector<int> codes;
};

TEST(RetainedFile, PlainFilesGiveTheFirstNumberOfEachLine)
{
    const PlainCase cases[] = {
        {"one code", "125\n", {125}},
        {"one code without a line end", "125", {125}},
        {"an empty line reads 0", "125\n\n63\n", {125, 0, 63}},
        {"only the first token counts", "125 999\n  64\t7\n", {125, 64}},
        {"leading sign and digits of the token", "+12abc\n-35\nx9\n-\n", {12, -35, 0, 0}},
        {"CR LF line ends", "125\r\n\r\n63\r\n", {125, 0, 63}},
        {"lone CR line ends", "125\r\r63\r", {125, 0, 63}},
        {"mixed line ends", "1\n2\r\n3\r4", {1, 2, 3, 4}},
        {"an empty file", "", {}},
        {"a keyword that is not the first token", "x RETAINED_NODES\n", {0}},
        {"the keyword with more letters", "RETAINED_NODESX\n(\n", {0, 0}},
        {"numbers at the ends of int", "2147483647\n-2147483648\n", {INT_MAX, INT_MIN}},
        {"numbers beyond int are left out", "2147483648\n5\n-2147483649\n", {5}},
    };
    for (const PlainCase& c : cases) {
        const RetainedFile::Result result = ReadText(c.text);
        EXPECT_EQ(result.kind, RetainedFile::Kind::kFaceCodes) << c.what;
        EXPECT_EQ(Values(result), c.codes) << c.what;
    }
}

TEST(RetainedFile, BlockLineEndsReadAlike)
{
    const std::string lf = WrittenBlock({4, 8, 15, 16, 23, 42, 7, 9, 11, 13, 17});
    std::string crlf, cr;
    for (char ch : lf) {
        if (ch == '\n') {
            crlf += "\r\n";
            cr += '\r';
        } else {
            crlf += ch;
            cr += ch;
        }
    }
    const std::vector<int> expected{4, 8, 15, 16, 23, 42, 7, 9, 11, 13, 17};
    for (const std::string& text : {lf, crlf, cr}) {
        const RetainedFile::Result result = ReadText(text);
        ASSERT_EQ(result.kind, RetainedFile::Kind::kNodes);
        EXPECT_EQ(Values(result), expected);
    }
}

TEST(RetainedFile, LeadingIntTable)
{
    struct Case {
        const char* token;
        bool ok;
        int value;
    };
    const Case cases[] = {{"", true, 0},          {"0", true, 0},        {"007", true, 7},
                          {"-0", true, 0},        {"+", true, 0},        {"12.5", true, 12},
                          {"1e3", true, 1},       {"--4", true, 0},      {"2147483647", true, INT_MAX},
                          {"-2147483648", true, INT_MIN}, {"99999999999999999999", false, -1}};
    for (const Case& c : cases) {
        int value = -1;
        EXPECT_EQ(RetainedFile::LeadingInt(c.token, value), c.ok) << c.token;
        EXPECT_EQ(value, c.value) << c.token;
    }
}

// Mutated and cut copies of a block and of a plain list: every read returns (no crash, no
// hang), and a result that is not a node list or code list carries nothing.
TEST(RetainedFile, MutatedAndTruncatedInputEndsCleanly)
{
    std::vector<int> ids;
    for (int i = 1; i <= 35; ++i) ids.push_back(i * 3);
    const std::string block = WrittenBlock(ids);
    const std::string plain = "125\n64\n\n-3\r\n17 x\n";
    for (const std::string& source : {block, plain}) {
        std::vector<KelTest::Mutation> inputs = KelTest::Mutations(source, 300, 125);
        const std::vector<KelTest::Mutation> cuts = KelTest::Cuts(source);
        inputs.insert(inputs.end(), cuts.begin(), cuts.end());
        for (const KelTest::Mutation& m : inputs) {
            const double start = KelTest::ProcessCpuSeconds();
            const RetainedFile::Result result = ReadText(m.text);
            const double seconds = KelTest::ProcessCpuSeconds() - start;
            EXPECT_LT(seconds, 5.0) << m.what;
            if (result.kind == RetainedFile::Kind::kFormatError) {
                EXPECT_EQ(result.values.Count(), 0) << m.what;
            }
            // A file that does not start with the keyword is always a list of codes.
            std::istringstream first(m.text);
            std::string token;
            first >> token;
            if (token != RetainedFile::kKeyword) {
                EXPECT_EQ(result.kind, RetainedFile::Kind::kFaceCodes) << m.what;
            }
        }
    }
    // A cut block ends in the format error (or is no block at all when cut inside the keyword);
    // only a cut after the closing ")" may still read, and then it reads every id.
    for (const KelTest::Mutation& m : KelTest::Cuts(block)) {
        const RetainedFile::Result result = ReadText(m.text);
        if (result.kind == RetainedFile::Kind::kNodes) {
            EXPECT_EQ(Values(result), ids) << m.what;
            EXPECT_NE(m.text.find(')'), std::string::npos) << m.what;
        }
    }
}

}  // namespace
