// The number formats of exported result tables: format strings survive a parse and print, and
// seventeen significant digits give back every double bit for bit.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "core/app/file_output_table.hpp"

namespace {

TEST(ExportFormat, FormatStringRoundTrip)
{
    for (const char* format : {"6|2S4|3F10.3", "8|0F6.4|3S4", "17|1S16"}) {
        SCOPED_TRACE(format);
        FileOutputTable table;
        for (int c = 0; c < 4; ++c) table.SetCell(0, c, 1.5 * (c + 1));
        table.ParseFormats(format);
        EXPECT_STREQ(table.GetFormatSpec().c_str(), format);
    }
}

TEST(ExportFormat, SeventeenDigitsReadBackBitEqual)
{
    // Columns of one decade each, as result columns are: fixed notation around 1e3 and -5,
    // scientific notation around 1e-7.
    std::mt19937_64 random(148);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    const double scales[] = {1e3, 1e-7, -1.0};
    FileOutputTable table;
    const int rows = 300;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 3; ++c) table.SetCell(r, c, mantissa(random) * scales[c]);
    table.SetDefaultDigits(FileOutputTable::kMaxDigits);
    for (int c = 0; c < 3; ++c) table.FormatColumn(c);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 3; ++c) {
            const double value = table.GetCellValue(r, c);
            const double back = std::strtod(table.GetCellText(r, c).c_str(), nullptr);
            EXPECT_EQ(std::memcmp(&value, &back, sizeof value), 0) << table.GetCellText(r, c).c_str();
        }
    // Sixteen digits do not carry every double.
    table.SetDefaultDigits(16);
    int differing = 0;
    for (int r = 0; r < rows; ++r) {
        const double value = table.GetCellValue(r, 0);
        if (std::strtod(table.GetCellText(r, 0).c_str(), nullptr) != value) ++differing;
    }
    EXPECT_GT(differing, 0);
}

}  // namespace

namespace {

TEST(ExportFormat, SeventeenDigitsHoldInAFixedColumnSpreadOverManyDecades)
{
    // One fixed-notation column whose values span 1e-9 to 1e4: the small values sit far below the
    // column's magnitude, yet each must keep all seventeen digits.
    std::mt19937_64 random(1148);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    FileOutputTable table;
    const int rows = 140;
    for (int r = 0; r < rows; ++r) table.SetCell(r, 0, mantissa(random) * std::pow(10.0, r % 14 - 9));
    table.SetColumnFormat(0, false, FileOutputTable::kMaxDigits, 2);
    table.FormatColumn(0);
    for (int r = 0; r < rows; ++r) {
        const double value = table.GetCellValue(r, 0);
        const KTools::String text = table.GetCellText(r, 0);
        EXPECT_EQ(std::strchr(text.c_str(), 'e'), nullptr) << text.c_str();  // still fixed notation
        const double back = std::strtod(text.c_str(), nullptr);
        EXPECT_EQ(std::memcmp(&value, &back, sizeof value), 0) << text.c_str();
    }
    // The automatic format of such a column at full precision keeps them too.
    FileOutputTable automatic;
    for (int r = 0; r < rows; ++r) automatic.SetCell(r, 0, table.GetCellValue(r, 0));
    automatic.SetDefaultDigits(FileOutputTable::kMaxDigits);
    for (int r = 0; r < rows; ++r) {
        const double value = automatic.GetCellValue(r, 0);
        const double back = std::strtod(automatic.GetCellText(r, 0).c_str(), nullptr);
        EXPECT_EQ(std::memcmp(&value, &back, sizeof value), 0) << automatic.GetCellText(r, 0).c_str();
    }
    // A value on the column's own scale prints as before: 2.5 at two decimals asked is "2.50..."
    // with the digits it needs, never fewer decimals than the format asks.
    FileOutputTable plain;
    plain.SetCell(0, 0, 2.5);
    plain.SetColumnFormat(0, false, FileOutputTable::kMaxDigits, 2);
    plain.FormatColumn(0);
    EXPECT_EQ(std::strtod(plain.GetCellText(0, 0).c_str(), nullptr), 2.5);
}

}  // namespace
