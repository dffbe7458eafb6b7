/*
 * Checks the legend labels against a table of hand-worked rows, each giving a list of levels, the
 * precision expected for it and the expected label texts. One test runs the table through
 * LegendValuePrecision and FormatLegendValues, and the others cover repeated levels, the two text
 * helpers, very large levels and an empty list. The label tests allow 3 plain digits, with a point
 * for decimals and a comma for groups.
 */
#include "viewer/models/contours/legend_format.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One case of the table. Labels stand in the order of the levels and must be equal in number; the
// levels must not be empty, because the first one names the row in failure messages.
struct Row {
    std::vector<double> levels;
    int precision;
    std::vector<std::string> labels;
};

// Worked by hand from the precision rule (the coarsest power of ten at which neighbouring
// distinct levels round to distinct integers) and the three label shapes.
const std::vector<Row>& Rows()
{
    // The rows sit on both sides of the shape limits for 3 digits. Precision 3 still gives
    // "$1,234$", while precision 4 changes to a power of ten. In the same way 0.001 stays a plain
    // decimal and 0.00001 does not. Scaled values round, so 0.25 shows as 0.3 and 25000 as 3.0,
    // but plain integers are cut, so 37.5 shows as 37.
    static const std::vector<Row> rows = {
        {{1, 2, 3}, -1, {"$1.0$", "$2.0$", "$3.0$"}},
        {{0, 5, 10}, -1, {"$0.0$", "$5.0$", "$10.0$"}},
        {{1.5, 2.5, 3.5}, -1, {"$1.5$", "$2.5$", "$3.5$"}},
        {{0, 0.25, 0.5, 0.75, 1}, -1, {"$0.0$", "$0.3$", "$0.5$", "$0.8$", "$1.0$"}},
        {{-0.5, 0, 0.5}, -1, {"$-0.5$", "$0.0$", "$0.5$"}},
        {{0.1, 0.2, 0.3}, -1, {"$0.1$", "$0.2$", "$0.3$"}},
        {{0.001, 0.002, 0.003}, -3, {"$0.001$", "$0.002$", "$0.003$"}},
        {{0.00001, 0.0001, 0.001}, -4, {"$0.0000$", "$0.0001$", "$0.0010$"}},
        {{0.00001, 0.00002, 0.00003},
         -5,
         {"$1.0\\times 10^{-5}$", "$2.0\\times 10^{-5}$", "$3.0\\times 10^{-5}$"}},
        {{-0.00002, 0, 0.00002}, -5, {"$-2.0\\times 10^{-5}$", "$0.0\\times 10^{-5}$", "$2.0\\times 10^{-5}$"}},
        {{10, 20, 30}, 1, {"$10$", "$20$", "$30$"}},
        {{12.5, 37.5, 62.5}, 1, {"$12$", "$37$", "$62$"}},
        {{100, 250, 400}, 2, {"$100$", "$250$", "$400$"}},
        {{1000, 1500, 2000}, 2, {"$1,000$", "$1,500$", "$2,000$"}},
        {{1234.5, 2345.5, 3456.5}, 3, {"$1,234$", "$2,345$", "$3,456$"}},
        {{12345.6, 12345.7}, -1, {"$12,345.6$", "$12,345.7$"}},
        {{10000, 20000, 30000}, 4, {"$1.0\\times 10^{4}$", "$2.0\\times 10^{4}$", "$3.0\\times 10^{4}$"}},
        {{0, 25000, 50000}, 4, {"$0.0\\times 10^{4}$", "$3.0\\times 10^{4}$", "$5.0\\times 10^{4}$"}},
        {{-30000, -20000, -10000}, 4, {"$-3.0\\times 10^{4}$", "$-2.0\\times 10^{4}$", "$-1.0\\times 10^{4}$"}},
        {{0, 0, 0}, 0, {"$0$", "$0$", "$0$"}},
        {{5}, -1, {"$5.0$"}},
        {{50}, 1, {"$50$"}},
    };
    return rows;
}

KTools::List<double> ListOf(const std::vector<double>& v)
{
    KTools::List<double> out;
    for (double x : v) out.Append(x);
    return out;
}

}  // namespace

TEST(LegendFormat, HandTableOfLevelsAndLabels)
{
    for (const Row& row : Rows()) {
        const KTools::List<double> levels = ListOf(row.levels);
        const std::string first = std::to_string(row.levels[0]);
        EXPECT_EQ(Viewer::LegendValuePrecision(levels), row.precision) << "levels from " << first;
        const KTools::List<KTools::String> labels = Viewer::FormatLegendValues(levels, 3, '.', ',');
        // Stops the test on a wrong count, since the loop below indexes the row's labels by the
        // returned count.
        ASSERT_EQ(labels.Count(), static_cast<int>(row.labels.size())) << first;
        for (int k = 0; k < labels.Count(); ++k) EXPECT_EQ(std::string(labels[k].CStr()), row.labels[k]) << first;
    }
}

// The repeated 20 must not push the precision finer: at 10 the levels give 1, 2, 2, 3, and only
// the distinct neighbours have to differ.
TEST(LegendFormat, EqualNeighboursShareALabel)
{
    const KTools::List<KTools::String> labels = Viewer::FormatLegendValues(ListOf({10, 20, 20, 30}), 3, '.', ',');
    ASSERT_EQ(labels.Count(), 4);
    EXPECT_STREQ(labels[1].CStr(), "$20$");
    EXPECT_STREQ(labels[2].CStr(), "$20$");
}

// The lengths 3, 4 and 7 cover no separator, a short first group and more than one separator. The
// exponent keeps its braces even for a single digit.
TEST(LegendFormat, GroupingAndPowerSuffix)
{
    EXPECT_STREQ(Viewer::GroupThousands("1234567", ',').CStr(), "1,234,567");
    EXPECT_STREQ(Viewer::GroupThousands("123", ',').CStr(), "123");
    EXPECT_STREQ(Viewer::GroupThousands("1234", ',').CStr(), "1,234");
    EXPECT_STREQ(Viewer::PowerOfTenText(0).CStr(), "\\times 10^{0}");
    EXPECT_STREQ(Viewer::PowerOfTenText(-7).CStr(), "\\times 10^{-7}");
}

TEST(LegendFormat, HugeLevelsStayWithinTheFormatter)
{
    // Beyond the 32-bit range the digits are pinned, never overflowing into garbage or a crash.
    const KTools::List<KTools::String> labels = Viewer::FormatLegendValues(ListOf({0, 1e300, 1.7e308}), 3, '.', ',');
    EXPECT_EQ(labels.Count(), 3);
    EXPECT_TRUE(Viewer::FormatLegendValues(KTools::List<double>(), 3, '.', ',').Count() == 0);
}
