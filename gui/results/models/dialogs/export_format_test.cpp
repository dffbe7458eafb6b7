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
    // One column of values from 1e-2 to 1e5 with one row in twenty from 1e-9 to 1e-6: its typical
    // magnitude makes it a fixed-notation column, and at full precision the small values, far
    // below that magnitude, must still keep all seventeen digits.
    std::mt19937_64 random(1148);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    FileOutputTable table;
    const int rows = 140;
    for (int r = 0; r < rows; ++r) {
        const int exponent = r % 20 == 0 ? (r / 20) % 4 - 9 : r % 7 - 2;
        table.SetCell(r, 0, mantissa(random) * std::pow(10.0, exponent));
    }
    table.SetDefaultDigits(FileOutputTable::kMaxDigits);
    bool scientific = true;
    int digits = 0, decimals = 0;
    table.GetColumnFormat(0, scientific, digits, decimals);
    EXPECT_FALSE(scientific);
    for (int r = 0; r < rows; ++r) {
        const double value = table.GetCellValue(r, 0);
        const KTools::String text = table.GetCellText(r, 0);
        EXPECT_EQ(std::strchr(text.c_str(), 'e'), nullptr) << text.c_str();
        const double back = std::strtod(text.c_str(), nullptr);
        EXPECT_EQ(std::memcmp(&value, &back, sizeof value), 0) << text.c_str();
    }
    // A format the user set keeps the decimals asked for.
    table.SetColumnFormat(0, false, FileOutputTable::kMaxDigits, 3);
    table.FormatColumn(0);
    EXPECT_STREQ(table.GetCellText(0, 0).c_str(), "0.000");  // row 0 is below 1e-8
}

}  // namespace
