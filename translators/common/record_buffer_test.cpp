// The deck record buffer against the C library's printf, the format the decks were first written
// with: each field must come out character for character as "%*d" and "%*.*e" give it, across a
// buffer flush too.
#include "translators/common/record_buffer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>

namespace {

std::string Printf(const char* format, auto... values)
{
    char text[128];
    const int n = std::snprintf(text, sizeof text, format, values...);
    return std::string(text, static_cast<std::size_t>(n));
}

TEST(RecordBuffer, IntegersAsPrintfRightAligned)
{
    const struct {
        int value;
        int width;
    } cases[] = {{0, 8}, {7, 8}, {-7, 8}, {12345678, 8}, {123456789, 8}, {std::numeric_limits<int>::min(), 8},
                 {std::numeric_limits<int>::max(), 10}, {42, 0}, {-1, 1}};
    for (const auto& c : cases) {
        std::ostringstream out;
        DeckRecords::RecordBuffer buffer(out);
        buffer.Int(c.value, c.width);
        buffer.Flush();
        EXPECT_EQ(out.str(), Printf("%*d", c.width, c.value)) << c.value << " in " << c.width;
    }
}

// The fields of printf's "%*.*e" of the value a deck writes: a subnormal is written 0.
TEST(RecordBuffer, RealsAsPrintfScientific)
{
    const struct {
        double value;
        double written;
    } values[] = {{0.0, 0.0},
                  {-0.0, -0.0},
                  {1.0, 1.0},
                  {-1.0, -1.0},
                  {0.1, 0.1},
                  {1.0 / 3.0, 1.0 / 3.0},
                  {2.5e-5, 2.5e-5},
                  {-123456.789, -123456.789},
                  {9.999999999995e99, 9.999999999995e99},  // rounds up into a three-digit exponent
                  {5e-324, 0.0},
                  {-2.2e-308, 0.0},
                  {2.2250738585072014e-308, 2.2250738585072014e-308},  // the smallest normal double
                  {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()},
                  {0.125, 0.125},  // a tie at the last kept digit for few digits
                  {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()},
                  {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()},
                  {std::nan(""), std::nan("")}};
    const struct {
        int width;
        int precision;
    } formats[] = {{19, 11}, {21, 12}, {0, 2}, {12, 0}};
    for (const auto& f : formats)
        for (const auto& v : values) {
            std::ostringstream out;
            DeckRecords::RecordBuffer buffer(out);
            buffer.Real(v.value, f.width, f.precision);
            buffer.Flush();
            EXPECT_EQ(out.str(), Printf("%*.*e", f.width, f.precision, v.written))
                << v.value << " as %" << f.width << "." << f.precision << "e";
        }
}

TEST(RecordBuffer, LongRecordsCrossTheFlushWhole)
{
    std::ostringstream out;
    std::string expected;
    {
        DeckRecords::RecordBuffer buffer(out);
        for (int id = 1; id <= 2000; ++id) {
            buffer.Int(id, 8);
            buffer.Char(',');
            buffer.Real(id * 0.37, 19, 11);
            buffer.Blanks(3);
            buffer.Char('\n');
            expected += Printf("%8d,%19.11e   \n", id, id * 0.37);
        }
        buffer.Flush();
    }
    EXPECT_EQ(out.str(), expected);
}

}  // namespace

// A block written piece by piece on worker threads comes out as the records one after another:
// every record once, in order, across piece boundaries and for blocks formatted in line too.
TEST(RecordBuffer, BlocksComeOutInRecordOrder)
{
    const std::size_t piece = DeckRecords::kRecordsPerPiece;
    const std::size_t counts[] = {0, 1, piece - 1, piece, 2 * piece, 2 * piece + 1, 5 * piece + 3};
    for (const std::size_t count : counts) {
        std::ostringstream out;
        DeckRecords::WriteRecordsInOrder(out, count, [](std::size_t i, DeckRecords::RecordBuffer& buffer) {
            buffer.Int(static_cast<int>(i), 8);
            buffer.Char(',');
            buffer.Real(0.5 * static_cast<double>(i), 19, 11);
            buffer.Char('\n');
        });
        std::string expected;
        for (std::size_t i = 0; i < count; ++i)
            expected += Printf("%8d,%19.11e\n", static_cast<int>(i), 0.5 * static_cast<double>(i));
        EXPECT_EQ(out.str(), expected) << count << " records";
    }
}
