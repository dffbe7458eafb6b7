/*
 * Tests reading and writing of point files on streams in memory, plus one real device for the
 * failing write. The reading tests cover both the points that come out and the choice of line
 * reader behind them, including a stream that the caller has already read from. The writing tests
 * fix the exact text and make sure that a failure is reported.
 */
#include "gui/base/observed/scatter_points_file.hpp"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ktools/io/file_iterator_csv.hpp"

namespace {

using ScatterFile::Point;

// Copies the points into a standard vector so that cases can be written as brace lists; `ok`
// carries the return value of ReadPoints.
std::vector<Point> Read(const std::string& text, bool& ok)
{
    std::istringstream in(text);
    KTools::List<Point> points;
    ok = ScatterFile::ReadPoints(in, points);
    std::vector<Point> out;
    for (int i = 0; i < points.Count(); ++i) out.push_back(points[i]);
    return out;
}

TEST(ScatterPointsFile, ReadsBothFormatsAndPassesOverHeaders)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<Point> points;
    };
    // In "x,y" both fields read as 0 and the first starts with no digit, so the line is dropped,
    // while "0 0" is kept for its digit. "-0 0" is dropped as well, because its first character is
    // the sign.
    const std::vector<Case> cases = {
        {"blank separated", "1 2\n3.5\t-4\n", {{1, 2}, {3.5, -4}}},
        {"comma separated", "1,2\n3.5, -4\n", {{1, 2}, {3.5, -4}}},
        {"header then a real zero point", "Cycles Stress\n0 0\n2 5\n", {{0, 0}, {2, 5}}},
        {"comma header", "x,y\n1e3,2\n", {{1000, 2}}},
        {"negative zero and zero skipped", "-0 0\n1 1\n", {{1, 1}}},
        {"one value gives y 0", "7\n", {{7, 0}}},
        {"words read as 0 unless one is a number", "a 3\n", {{0, 3}}},
        {"CRLF and CR line ends", "1 2\r\n3 4\r5 6", {{1, 2}, {3, 4}, {5, 6}}},
        {"blank lines passed over", "1 2\n\n   \n3 4\n", {{1, 2}, {3, 4}}},
        {"comma decided by the first line only", "1,2\n3 4\n", {{1, 2}, {3, 0}}},  // "3 4" is one field
        {"nan reads as 0", "nan 2\n", {{0, 2}}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = false;
        const std::vector<Point> points = Read(c.text, ok);
        EXPECT_TRUE(ok);
        ASSERT_EQ(points.size(), c.points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].first, c.points[i].first) << i;
            EXPECT_EQ(points[i].second, c.points[i].second) << i;
        }
    }
}

TEST(ScatterPointsFile, TheFirstValueOfTheFirstLineChoosesTheReaderFromWhereTheStreamStands)
{
    struct Case {
        const char* skipped;  // read by the caller before the reader is made
        const char* text;
        bool csv;
        const char* firstValue;
        int values;
    } cases[] = {
        {"", "1.5,2\n3,4\n", true, "1.5", 2},
        {"", "1.5 2,5\n", false, "1.5", 2},        // a comma after the first value is part of a field
        {"", "\n\n7\t8\n", false, "7", 2},      // lines without values are passed over
        {"header\n", "9,10,11\n", true, "9", 3},  // the reader starts where the caller stopped
    };
    for (const Case& c : cases) {
        std::istringstream in(std::string(c.skipped) + c.text);
        std::string skipped;
        // Skipped when there is nothing to pass over, since getline would otherwise take the first
        // line of the text under test.
        if (*c.skipped != '\0') std::getline(in, skipped);
        // The path opens nothing; the data comes from the stream, and no file of that name is
        // needed.
        const std::unique_ptr<KTools::FileIterator> lines = ScatterFile::OpenLines(in, "points.txt");
        ASSERT_NE(lines, nullptr);
        // Asks for the concrete type, because on some texts both readers would deliver the same
        // first value.
        EXPECT_EQ(dynamic_cast<KTools::FileIteratorCsv*>(lines.get()) != nullptr, c.csv) << c.text;
        lines->NextLine();
        ASSERT_EQ(lines->NumValues(), c.values) << c.text;
        EXPECT_STREQ((*lines)[0].CStr(), c.firstValue) << c.text;
    }
}

TEST(ScatterPointsFile, WritesSixSignificantDigitsWhateverTheLocale)
{
    std::ostringstream out;
    // Constructing a named locale throws when the system does not have it, so this test needs that
    // locale installed.
    out.imbue(std::locale("de_DE.UTF-8"));  // a decimal comma must not reach the file
    KTools::List<Point> points;
    points.Append(Point{1.0, 2.0});
    // Six significant digits turn 1/3 into 0.333333, and the seven digits of 1234567 into
    // 1.23457e+06.
    points.Append(Point{1.0 / 3.0, 1234567.0});
    points.Append(Point{-0.5, 1e-7});
    ASSERT_TRUE(ScatterFile::WritePoints(out, points));
    EXPECT_EQ(out.str(), "1 2\n0.333333 1.23457e+06\n-0.5 1e-07\n");
}

TEST(ScatterPointsFile, AFullDiskIsAFailedWrite)
{
    // On Linux this device opens normally but refuses every write as if the disk were full.
    std::ofstream out("/dev/full");
    ASSERT_TRUE(out.is_open());
    KTools::List<Point> points;
    // Output is buffered, so the error may appear only when the buffer is passed on; WritePoints
    // flushes before it looks at the stream's state.
    for (int i = 0; i < 2000; ++i) points.Append(Point{double(i), 2.0 * i});
    EXPECT_FALSE(ScatterFile::WritePoints(out, points));
}

}  // namespace
