#include "translators/ansys/reader/ansys_block_format.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/mutate.hpp"
#include "translators/ansys/reader/ansys_file_stack.hpp"

namespace {

using KTools::String;

std::vector<int> Widths(const BlockFormat& format)
{
    std::vector<int> widths;
    for (int i = 0; i < format.FieldCount(); ++i) widths.push_back(format.ends[i] - format.starts[i]);
    return widths;
}

std::vector<std::string> Texts(const KTools::List<String>& fields)
{
    std::vector<std::string> texts;
    for (const String& field : fields) texts.emplace_back(field.CStr());
    return texts;
}

std::vector<std::string> Texts(const BlockFields& fields)
{
    std::vector<std::string> texts;
    for (int i = 0; i < fields.Count(); ++i) texts.emplace_back(fields[i]);
    return texts;
}

// The field texts of a record as the reader first cut them, one String per field: the rule
// CutFields must keep (columns, "0" for a field the line stops before or one character into,
// field 1 without blanks).
std::vector<std::string> ReferenceFields(const BlockFormat& format, const std::string& line, int& counted)
{
    std::vector<std::string> texts;
    counted = 0;
    const long long length = static_cast<long long>(line.size());
    for (int i = 0; i < format.FieldCount(); ++i) {
        const int start = format.starts[i];
        const int end = format.ends[i];
        String field;
        if (length >= end) {
            field = String(line.substr(start, end - start).c_str());
            ++counted;
        } else if (length <= start || length - start <= 1) {
            field = "0";
        } else {
            field = String(line.substr(start).c_str());
            ++counted;
        }
        if (i == 1) KTools::RemoveBlanks(field);
        texts.emplace_back(field.CStr());
    }
    return texts;
}

// Widths of n fields of width w each.
std::vector<int> Repeat(int n, int w) { return std::vector<int>(static_cast<std::size_t>(n), w); }

std::vector<int> Concat(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(BlockFormat, ParsesTheFormatsOfAnsysBlocks)
{
    struct Case {
        std::string text;
        std::vector<int> widths;
    };
    const Case cases[] = {
        {"(3i9,6e21.13e3)", Concat(Repeat(3, 9), Repeat(6, 21))},
        {"(19i10)", Repeat(19, 10)},
        {"(2i8,6e16.9)", Concat(Repeat(2, 8), Repeat(6, 16))},
        {"(i8,e16.9)", {8, 16}},
        {"  (1i9, 3g16.9)  trailing", Concat({9}, Repeat(3, 16))},
        {"(2i9,a8)", {9, 9, 8}},
        {"(i9,3a8)", {9, 24}},   // a trailing a item is one field over its repetitions
        {"(i9,a))", {9, 4}},     // without width digits: four characters a repetition
        {"(2a))", {8}},
        {"(3I9,6E21.13E3)", {}},  // upper-case letters are not item letters
        {"(3i9,6e21.13e3", {}},   // no closing parenthesis
        {"3i9,6e21.13e3)", {}},   // no opening parenthesis
        {"(3i9,)", {}},           // ) at the start of an item
        {"(3)", {}},              // ) in a repeat count
        {"(i)", {}},              // ) after a letter other than a
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Widths(BlockFormat::Parse(c.text.c_str())), c.widths);
    }
}

TEST(BlockFormat, FieldsAreContiguousFromColumnZero)
{
    const BlockFormat format = BlockFormat::Parse("(3i9,6e21.13e3)");
    const int expectedStarts[] = {0, 9, 18, 27, 48, 69, 90, 111, 132};
    ASSERT_EQ(format.FieldCount(), 9);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(format.starts[i], expectedStarts[i]);
    }
    EXPECT_EQ(format.ends[8], 153);
}

TEST(BlockFormat, NumbersBeyondTheLimitsGiveTheEmptyFormat)
{
    const std::string digits29(29, '1');
    struct Case {
        std::string text;
        int fields;
    };
    const Case cases[] = {
        {"(" + std::string(28, '0') + "3i9)", 3},      // 29 digits whose value is small
        {"(i" + std::string(28, '0') + "9)", 1},
        {"(" + std::string(29, '0') + "3i9)", 0},      // 30 digits
        {"(i9," + std::string(200, '7') + "e21.13)", 0},
        {"(" + digits29 + "i9)", 0},                   // 29 digits, far too large a value
        {"(i" + digits29 + ")", 0},
        {"(10000i1)", 10000},
        {"(10001i1)", 0},                              // more fields than any block has
        {"(10i100000,10i100000)", 0},                  // records longer than any block has
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(BlockFormat::Parse(c.text.c_str()).FieldCount(), c.fields);
    }
}

TEST(BlockFormat, ReadFieldsCutsRecordsAtTheFormatColumns)
{
    const BlockFormat format = BlockFormat::Parse("(i3,i5,i5,i4)");  // columns 0-3, 3-8, 8-13, 13-17
    struct Case {
        const char* line;
        std::vector<std::string> fields;
        int counted;
    };
    const Case cases[] = {
        {"  1    2    3   4", {"  1", "2", "    3", "   4"}, 4},   // exactly as long as the format
        {"  1    2    3   4 extra", {"  1", "2", "    3", "   4"}, 4},
        {"  11 234    3", {"  1", "1234", "    3", "0"}, 3},       // field 1 loses its inner blank
        {"  11 2341 234", {"  1", "1234", "1 234", "0"}, 3},       // field 2 keeps it
        {"  1    2    3 ", {"  1", "2", "    3", "0"}, 3},          // one character into the last field
        {"  1    2    3  ", {"  1", "2", "    3", "  "}, 4},        // two characters: the part counts
        {"  1     ", {"  1", "", "0", "0"}, 2},                      // a blank field 1 is empty
        {"", {"0", "0", "0", "0"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.line + "'");
        KTools::List<String> fields;
        fields.Append(String("stale"));
        EXPECT_EQ(format.ReadFields(c.line, fields), c.counted);
        EXPECT_EQ(Texts(fields), c.fields);
        // Cut into the reused buffer, after a longer record, the texts are the same.
        BlockFields cut;
        format.CutFields("999999999999999999999999999999", cut);
        EXPECT_EQ(format.CutFields(c.line, cut), c.counted);
        EXPECT_EQ(Texts(cut), c.fields);
    }
    KTools::List<String> fields;
    EXPECT_EQ(BlockFormat::Parse("(3I9)").ReadFields("        1        2        3", fields), 0);
    EXPECT_EQ(fields.Count(), 0);
}

TEST(BlockFormat, RemoveBlanksKeepsTabs)
{
    String text(" 1 2\t3 ");
    RemoveBlanks(text);
    EXPECT_EQ(text, "12\t3");
    String none("123");
    RemoveBlanks(none);
    EXPECT_EQ(none, "123");
}

TEST(BlockFormat, NblockRecordsWithOnlyIntegerFieldsGiveZeroCoordinates)
{
    // nblock_short.cdb: node 1 without coordinates, node 2 with x only, node 3 with x, y, z,
    // node 4 with coordinates and rotation angles.
    AnsysFileStack stack;
    stack.Open(String(KelTest::TestData("ansys/nblock_short.cdb").c_str()));
    ASSERT_EQ(stack.Current()[0], "NBLOCK");
    stack.NextLine();
    const BlockFormat format = BlockFormat::Parse(stack.Current().LineText());
    ASSERT_EQ(format.FieldCount(), 9);
    struct Node {
        int id;
        double coord[6];
        int counted;
    };
    const Node expected[] = {
        {1, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 3},
        {2, {1.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 4},
        {3, {2.5, -0.125, 3.0, 0.0, 0.0, 0.0}, 6},
        {4, {0.0, 0.0, 1.0, 0.0, 0.0, 90.0}, 9},
    };
    for (const Node& node : expected) {
        SCOPED_TRACE(node.id);
        stack.NextLine();
        KTools::List<String> fields;
        EXPECT_EQ(format.ReadFields(stack.Current().LineText(), fields), node.counted);
        ASSERT_EQ(fields.Count(), 9);
        EXPECT_EQ(std::atoi(fields[0].CStr()), node.id);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(std::atof(fields[3 + k].CStr()), node.coord[k]) << "field " << 3 + k;
    }
    stack.NextLine();
    EXPECT_EQ(stack.Current()[0], "N");
}

TEST(BlockFormat, RealNblockRecordsAgreeWithTheirBlankSeparatedNumbers)
{
    // In these decks no number fills its whole field, so the blank-separated pieces of a record
    // are an independent reading of its fields.
    const std::string dir = std::string(KEL_REALDATA_DIR) + "/ansys";
    if (!std::filesystem::exists(dir + "/HexBeam.cdb")) GTEST_SKIP() << "no real decks here";
    for (const char* name : {"HexBeam.cdb", "hypermesh.cdb"}) {
        SCOPED_TRACE(name);
        std::istringstream deck(KelTest::ReadFile(dir + "/" + name));
        std::string line;
        while (std::getline(deck, line) && line.rfind("NBLOCK", 0) != 0) {
        }
        ASSERT_TRUE(std::getline(deck, line));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const BlockFormat format = BlockFormat::Parse(line.c_str());
        ASSERT_EQ(format.FieldCount(), 9);
        int records = 0;
        while (std::getline(deck, line) && line.rfind("N,", 0) != 0 && line.rfind("-1", 0) != 0) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::istringstream pieces(line);
            std::vector<double> numbers;
            for (double v; pieces >> v;) numbers.push_back(v);
            KTools::List<String> fields;
            const int counted = format.ReadFields(line.c_str(), fields);
            ASSERT_EQ(counted, static_cast<int>(numbers.size())) << line;
            for (int k = 0; k < counted; ++k) EXPECT_EQ(std::atof(fields[k].CStr()), numbers[static_cast<std::size_t>(k)]) << line;
            ++records;
        }
        EXPECT_GT(records, 100);
    }
}

TEST(BlockFormat, MutatedFormatsAndRecordsNeverBreakTheFieldList)
{
    const std::string base = "(3i9,6e21.13e3)\n(19i10)\n(2i8,6e16.9)\n(i9,3a8)\n(8i10)\n"
                             "        1        0        0 1.0000000000000E+000-2.0000000000000E+000\n";
    for (const KelTest::Mutation& m : KelTest::Mutations(base, 2000, 4242)) {
        std::istringstream lines(m.text);
        std::vector<std::string> texts;
        for (std::string line; std::getline(lines, line);) texts.push_back(line);
        for (const std::string& formatText : texts) {
            const BlockFormat format = BlockFormat::Parse(formatText.c_str());
            ASSERT_EQ(format.starts.Count(), format.ends.Count()) << m.what;
            int column = 0;
            for (int i = 0; i < format.FieldCount(); ++i) {
                ASSERT_EQ(format.starts[i], column) << m.what;
                ASSERT_GE(format.ends[i], column) << m.what;
                column = format.ends[i];
            }
            ASSERT_LE(column, BlockFormat::kMaxRecordLength);
            BlockFields cut;
            for (const std::string& record : texts) {
                KTools::List<String> fields;
                const int counted = format.ReadFields(record.c_str(), fields);
                ASSERT_EQ(fields.Count(), format.FieldCount()) << m.what;
                ASSERT_GE(counted, 0);
                ASSERT_LE(counted, format.FieldCount());
                // Both cuts give the texts of the reference rule, the buffer reused record to record.
                int expectedCount = 0;
                const std::vector<std::string> expected = ReferenceFields(format, std::string(record.c_str()), expectedCount);
                ASSERT_EQ(counted, expectedCount) << m.what;
                ASSERT_EQ(Texts(fields), expected) << m.what;
                ASSERT_EQ(format.CutFields(record.c_str(), cut), expectedCount) << m.what;
                ASSERT_EQ(Texts(cut), expected) << m.what;
            }
        }
    }
}
