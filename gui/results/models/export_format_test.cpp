// The number formats of exported result tables: format strings survive a parse and print, and
// seventeen significant digits give back every double bit for bit.
#include <cstdlib>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "core/app/file_output_table.hpp"

namespace {

TEST(ExportFormat, FormatSpecRoundTrip)
{
    for (const char* spec : {"6|2S4|3F10.3", "8|0F6.4|3S4", "17|1S16"}) {
        SCOPED_TRACE(spec);
        FileOutputTable table;
        for (int c = 0; c < 4; ++c) table.SetCell(0, c, 1.5 * (c + 1));
        table.ParseFormats(spec);
        EXPECT_STREQ(table.GetFormatSpec().c_str(), spec);
    }
}

TEST(ExportFormat, SeventeenDigitsReadBackBitEqual)
{
    std::mt19937_64 random(148);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    FileOutputTable table;
    const int rows = 200;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 3; ++c) table.SetCell(r, c, std::ldexp(mantissa(random), exponent(random)));
    table.SetDefaultDigits(FileOutputTable::kMaxDigits);
    for (int c = 0; c < 3; ++c) table.FormatColumn(c);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 3; ++c) {
            const double value = table.GetCellValue(r, c);
            const double back = std::strtod(table.GetCellText(r, c).c_str(), nullptr);
            EXPECT_EQ(std::memcmp(&value, &back, sizeof value), 0) << table.GetCellText(r, c).c_str();
        }
}

}  // namespace
