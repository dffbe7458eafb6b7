// Rows of numbers read from text as the table dialog reads files, and short rows completed to
// the table's width; every expectation is written out from the input text by hand.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/kit/tables/float_rows.hpp"

namespace {

using Rows = std::vector<std::vector<double>>;

Rows AsVectors(const FloatRows& rows)
{
    Rows out;
    for (int i = 0; i < rows.Count(); ++i) {
        out.emplace_back();
        for (int j = 0; j < rows[i].Count(); ++j) out.back().push_back(rows[i][j]);
    }
    return out;
}

KTools::List<KTools::String> Titles(const std::vector<const char*>& names)
{
    KTools::List<KTools::String> titles;
    for (const char* n : names) titles.Append(KTools::String(n));
    return titles;
}

struct ReadCase {
    const char* name;
    std::string text;
    Rows rows;
};

TEST(FloatRows, ReadAsTheFirstLineTells)
{
    const std::vector<ReadCase> cases = {
        {"blanks", "1 2\n3\n", {{1, 2}, {3}}},
        {"tabs and blank lines", "1\t2.5\n\n   \n-3e2 4\n", {{1, 2.5}, {-300, 4}}},
        {"commas", "1,2\n3,4,5\n", {{1, 2}, {3, 4, 5}}},
        // Comma-separated fields keep their blanks: "1 2" reads as atof does, 1.
        {"comma after a blank", "1 2,5\n7,8\n", {{1, 5}, {7, 8}}},
        // The first line decides: later commas are parts of blank-separated fields.
        {"no comma in the first line", "1 2\n3,4 5\n", {{1, 2}, {3, 5}}},
        {"CR LF and lone CR", "1 2\r\n3 4\r5 6", {{1, 2}, {3, 4}, {5, 6}}},
        {"not numbers read as atof does", "abc 2x\n", {{0, 2}}},
        {"empty file", "", {}},
    };
    for (const ReadCase& c : cases) {
        std::istringstream in(c.text);
        FloatRows rows;
        ASSERT_TRUE(ReadFloatRows(in, "case.txt", rows)) << c.name;
        EXPECT_EQ(AsVectors(rows), c.rows) << c.name;
    }
}

struct CompleteCase {
    const char* name;
    std::vector<const char*> titles;
    Rows in;
    Rows out;
};

TEST(FloatRows, ShortRowsCompletedToTheTitles)
{
    const std::vector<CompleteCase> cases = {
        {"two columns", {"x", "y"}, {{1, 2}, {3}}, {{1, 2}, {3, 0}}},
        {"crack front", {"front", "x", "y", "w"}, {{2}, {2, 5}}, {{2, 0, 0, 1}, {2, 5, 0, 1}}},
        {"front elsewhere", {"x", "front", "y", "w"}, {{2}}, {{2, 0, 0, 0}}},
        {"front in three columns", {"front", "x", "y"}, {{2}}, {{2, 0, 0}}},
        {"front in other case", {"Front", "x", "y", "w"}, {{2}}, {{2, 0, 0, 0}}},
        {"long rows kept", {"x"}, {{1, 2, 3}}, {{1, 2, 3}}},
    };
    for (const CompleteCase& c : cases) {
        FloatRows rows;
        for (const auto& r : c.in) {
            KTools::List<double> row;
            for (double v : r) row.Append(v);
            rows.Append(row);
        }
        CompleteFloatRows(rows, Titles(c.titles));
        EXPECT_EQ(AsVectors(rows), c.out) << c.name;
    }
}

TEST(FloatRows, FailedStreamGivesNoRows)
{
    std::istringstream in("1 2\n");
    in.setstate(std::ios::badbit);
    FloatRows rows;
    rows.Append(KTools::List<double>{9.0});
    EXPECT_FALSE(ReadFloatRows(in, "bad.txt", rows));
    EXPECT_EQ(rows.Count(), 0);
}

}  // namespace
