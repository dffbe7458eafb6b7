/*
 * Checks several kinds of crack traction in two ways: by evaluating them at points whose value can
 * be worked out by hand, and by passing their own lines of text through Write and Read. The text
 * goes through KindText and ReadKind, so a test sees both what a kind consumed and the first line
 * it left for the next reader. Objects are often filled with other values before a read, which
 * shows whether Read resets a field or leaves it alone. Malformed text has to end in one of two
 * exceptions: NumValuesExc where a line has too few values, FormatException where the line itself
 * is not the one expected. The last test covers the temperature settings that a traction takes
 * over as a whole.
 */
#include "records/tractions/crack_traction.hpp"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/near.hpp"

namespace {

// A list's elements as a vector, for comparisons in expectations.
template <class T>
std::vector<T> Items(const KTools::List<T>& list)
{
    return std::vector<T>(list.begin(), list.end());
}

using KTools::List;
using KTools::String;
using KTools::Vec3D;

// Copies the characters so that expectations compare contents and can print them on failure.
std::string Str(const String& s) { return std::string(s.CStr()); }

// Gives just the lines that Write of the kind puts out. The expected strings in the tests start at
// the kind's first key, such as PRESSURE or AXIS.
std::string KindText(const CrackTraction& traction)
{
    std::ostringstream out;
    traction.Write(out);
    return out.str();
}

// Reads the kind's lines of `text` into `traction` as a list of `version` would; returns the
// first line the kind left unread ("" at the end of the text).
std::string ReadKind(CrackTraction& traction, const std::string& text, int version = 4)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    // Has to be set before Read, because the reader may depend on it: at version 1 the external
    // kind stops after its two file lines.
    traction.list_version = version;
    traction.Read(it);
    // A reader learns that an optional line is absent by looking at the next one, and must then
    // give that line back. If it kept the line, NextLine would move past it and the caller would
    // see the one after it.
    it.NextLine();
    return Str(it.Line());
}

// For texts where just the resulting fields or the exception matter: the unread line is dropped.
// The object starts from its defaults, so tests about resetting old state call ReadKind on an
// object they filled themselves.
template <class Kind>
Kind ReadNew(const std::string& text, int version = 4)
{
    Kind traction;
    ReadKind(traction, text, version);
    return traction;
}

// The kind's lines read back and written again come out the same.
void ExpectKindFixedPoint(const CrackTraction& traction, CrackTraction& fresh)
{
    // The empty string in the first expectation proves that the reader took every line the writer
    // produced. The second comparison is made on text, so it also works for values that do not
    // equal themselves, such as NaN. It does not prove that the fields match where the text is
    // rounded, so callers check important fields separately.
    const std::string text = KindText(traction);
    EXPECT_EQ(ReadKind(fresh, text), "");
    EXPECT_EQ(KindText(fresh), text);
}

// ----- Constant -------------------------------------------------------------------------------

TEST(ConstantCrackTraction, IsItsPressureEverywhereAndOneLine)
{
    ConstantCrackTraction traction;
    EXPECT_EQ(traction.kind, CrackTraction::kConstant);
    EXPECT_EQ(traction.pressure, 0.0);
    traction.pressure = -2.5e6;
    // The NaN coordinate shows that the point takes no part in the result: any arithmetic with it
    // would give NaN, which fails the comparison.
    for (const Vec3D& p : {Vec3D(0, 0, 0), Vec3D(-3, 1e9, 2), Vec3D(NAN, 1, 1)}) EXPECT_EQ(traction.TractionAt(p), -2.5e6);
    EXPECT_EQ(KindText(traction), "PRESSURE: -2500000\n");

    EXPECT_EQ(ReadNew<ConstantCrackTraction>("PRESSURE: 1e-3\n").pressure, 1e-3);
    // An unknown key and an empty text are format errors, while the right key with nothing behind
    // it is a missing value. Callers can tell the two apart by the exception type.
    EXPECT_THROW(ReadNew<ConstantCrackTraction>("PRESURE: 1\n"), CrackTraction::FormatException);
    EXPECT_THROW(ReadNew<ConstantCrackTraction>("PRESSURE:\n"), KTools::FileIterator::NumValuesExc);
    EXPECT_THROW(ReadNew<ConstantCrackTraction>(""), CrackTraction::FormatException);

    // A value that is no number reads as 0, as atof reads it.
    EXPECT_EQ(ReadNew<ConstantCrackTraction>("PRESSURE: high\n").pressure, 0.0);

    traction.pressure = 0.1 + 0.2;  // no short decimal: written so that it reads back exactly
    ConstantCrackTraction fresh;
    // The sum is the double 0.30000000000000004, which takes 17 significant digits. With fewer
    // digits it would read back as 0.3 and the exact comparison below would fail.
    ExpectKindFixedPoint(traction, fresh);
    EXPECT_EQ(fresh.pressure, 0.1 + 0.2);
}

// ----- Radial 1-D -----------------------------------------------------------------------------

TEST(Radial1DCrackTraction, ReturnsTheTableAtTheDistanceFromTheAxisAndZeroOutside)
{
    Radial1DCrackTraction traction;
    // The components are exact binary fractions, so adding and subtracting the offset does not
    // push r = 0.5 or r = 3 outside the table by rounding.
    traction.offset = Vec3D(1.0, 2.0, 0.5);
    traction.dist.SetValue(0.5, 10.0);
    traction.dist.SetValue(1.5, 30.0);
    traction.dist.SetValue(3.0, -6.0);
    struct Case {
        double r;
        double expected;
    };
    // Between points the table is linear: r = 1 is halfway from 0.5 to 1.5 and gives 20, and r =
    // 2.25 is halfway from 1.5 to 3 and gives 30 - 18 = 12. The end points belong to the table.
    // Just outside, the result drops to 0 and the end value is not held.
    const Case cases[] = {
        {0.5, 10.0},   {1.5, 30.0}, {3.0, -6.0}, {1.0, 20.0},  {2.25, 12.0},
        {0.4999, 0.0}, {3.0001, 0.0}, {0.0, 0.0},
    };
    // Each axis, the point off the axis through the offset along one perpendicular direction,
    // at an arbitrary position along the axis.
    for (int axis = 0; axis < 3; ++axis) {
        traction.axis = axis;
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "axis " << axis << " r " << c.r);
            // The shift along the axis (-7.25, 123 or 4) must not change the result. The radial
            // part lies on one coordinate, with a negative sign for axis 2, so that r comes out
            // exact and EXPECT_EQ can be used.
            Vec3D p = traction.offset;
            if (axis == 0) p = p + Vec3D(-7.25, 0.0, c.r);
            if (axis == 1) p = p + Vec3D(c.r, 123.0, 0.0);
            if (axis == 2) p = p + Vec3D(0.0, -c.r, 4.0);
            EXPECT_EQ(traction.TractionAt(p), c.expected);
        }
    }
    // Off the coordinate directions: r = 1.25 for (0.75, 1) from the Z axis; r = 5 for (3, 4).
    traction.axis = 2;
    // At r = 1.25 the table gives 10 + 20 * 0.75 = 25.
    EXPECT_TRUE(KelTest::Near(traction.TractionAt(traction.offset + Vec3D(0.75, 1.0, 9.0)), 25.0, 1e-14));
    EXPECT_EQ(traction.TractionAt(traction.offset + Vec3D(3.0, 4.0, 9.0)), 0.0);
    // An axis code without a direction measures r = 0.
    traction.axis = 3;
    // r = 0 lies before the first point at 0.5, so the result is 0. Once a point at distance 0
    // exists, the same call finds it and returns 77, which proves that r really was 0.
    EXPECT_EQ(traction.TractionAt(Vec3D(50, 50, 50)), 0.0);
    traction.dist.SetValue(0.0, 77.0);
    EXPECT_EQ(traction.TractionAt(Vec3D(50, 50, 50)), 77.0);
    EXPECT_EQ(Radial1DCrackTraction().TractionAt(Vec3D(1, 1, 1)), 0.0);  // empty table
}

// Covers the optional OFFSET line, the replacement of old contents and the split between the two
// exception types.
TEST(Radial1DCrackTraction, LinesReadAndWriteAsTheKeysSay)
{
    Radial1DCrackTraction traction;
    traction.axis = 1;
    traction.offset = Vec3D(0.5, -1, 2);
    traction.dist.SetValue(0.0, 100.0);
    traction.dist.SetValue(2.5, -40.0);
    EXPECT_EQ(KindText(traction), "AXIS: Y\nOFFSET: 0.5 -1 2\nNDATA: 2\n0 100\n2.5 -40\n");
    Radial1DCrackTraction fresh;
    ExpectKindFixedPoint(traction, fresh);
    EXPECT_EQ(fresh.axis, 1);
    EXPECT_EQ(fresh.offset, Vec3D(0.5, -1, 2));

    // Without OFFSET the offset is the origin and the next line stays for the next reader;
    // the points come in any order and an equal distance replaces the earlier value.
    Radial1DCrackTraction read;
    // Leftovers that the read has to clear. The point at 7 would make the count below 3, and the
    // offset must return to the origin although the text has no OFFSET line.
    read.offset = Vec3D(9, 9, 9);
    read.dist.SetValue(7.0, 7.0);
    // Three rows give two points, because the second row at distance 2 replaces 20 with 25. A
    // surplus word on a row is ignored.
    EXPECT_EQ(ReadKind(read, "AXIS: Z\nNDATA: 3\n2 20 extra\n1 10\n2 25\nCRACK_TRACT_TYPE: CONSTANT\n"),
              "CRACK_TRACT_TYPE: CONSTANT");
    EXPECT_EQ(read.axis, 2);
    EXPECT_EQ(read.offset, Vec3D(0, 0, 0));
    ASSERT_EQ(read.dist.points.Count(), 2);
    EXPECT_EQ(read.dist.points[0].first, 1.0);
    EXPECT_EQ(read.dist.points[1].first, 2.0);
    EXPECT_EQ(read.dist.points[1].second, 25.0);

    struct Bad {
        const char* what;
        const char* text;
        bool numValues;  // NumValuesExc, else FormatException
    };
    // A known line with too few values gives NumValuesExc; a wrong key, axis letter or count, or a
    // row that is not numeric, gives FormatException. In "count beyond the rows" the next key line
    // has two words, enough for a row, so counting words would not stop it. The reader has to see
    // that the first word is not a number, unlike PRESSURE, where such a word reads as 0.
    const Bad bad[] = {
        {"axis in lower case", "AXIS: x\nNDATA: 0\n", false},
        {"no such axis", "AXIS: W\nNDATA: 0\n", false},
        {"axis without a word", "AXIS:\nNDATA: 0\n", true},
        {"NDATA missing", "AXIS: X\nOFFSET: 0 0 0\n1 2\n", false},
        {"offset short", "AXIS: X\nOFFSET: 0 0\nNDATA: 0\n", true},
        {"row short", "AXIS: X\nNDATA: 2\n1 2\n3\n", true},
        {"count beyond the rows", "AXIS: X\nNDATA: 3\n1 2\n3 4\nCRACK_TRACT_TYPE: CONSTANT\n", false},
        {"count beyond the text", "AXIS: X\nNDATA: 3\n1 2\n", false},
        {"negative count", "AXIS: X\nNDATA: -1\n", false},
        {"distance not a number", "AXIS: X\nNDATA: 1\nnan 2\n", false},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        if (b.numValues) {
            EXPECT_THROW(ReadNew<Radial1DCrackTraction>(b.text), KTools::FileIterator::NumValuesExc);
        } else {
            EXPECT_THROW(ReadNew<Radial1DCrackTraction>(b.text), CrackTraction::FormatException);
        }
    }
}

// ----- Radial 2-D -----------------------------------------------------------------------------

// v(r, a) = 100 r + a on radial values 1, 2, 4 and axial values 0, 10: bilinear interpolation
// reproduces it exactly between the nodes.
Radial2DCrackTraction LinearTable(int axis)
{
    Radial2DCrackTraction traction;
    traction.axis = axis;
    const double rs[] = {1, 2, 4};
    const double as[] = {0, 10};
    for (double r : rs) traction.dist.xs.Append(r);
    for (double a : as) traction.dist.ys.Append(a);
    // Cells are keyed by radial index first and axial index second: {2, 1} holds 400 + 10 = 410.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) traction.dist.values.Insert({i, j}, 100.0 * rs[i] + as[j]);
    return traction;
}

// The margin is a fraction of each axis's own range. Inside it the point is moved to the nearest
// end of the axis; past it the result is 0.
TEST(Radial2DCrackTraction, EvaluatesTheTableWithinOnePercentOfEachAxis)
{
    // Ranges: radial 3 (1 % is 0.03), axial 10 (1 % is 0.1).
    struct Case {
        const char* what;
        double r, a, expected;
    };
    // At r = 4.027 the excess 0.027 is below 0.03, so r counts as 4 and the result is 400 + 5 =
    // 405; carrying the slope on would give 407.7. In the same way r = 0.98 counts as 1 and gives
    // 105, and a = 10.09 counts as 10 and gives 310.
    const Case cases[] = {
        {"node", 2.0, 10.0, 210.0},
        {"cell centre", 3.0, 5.0, 305.0},
        {"radially 0.027 beyond: end column", 4.027, 5.0, 405.0},
        {"radially 0.04 beyond", 4.04, 5.0, 0.0},
        {"radially 0.02 before the first", 0.98, 5.0, 105.0},
        {"radially 0.04 before the first", 0.96, 5.0, 0.0},
        {"axially 0.09 beyond: end row", 3.0, 10.09, 310.0},
        {"axially 0.2 beyond", 3.0, 10.2, 0.0},
        {"axially 0.09 before", 2.0, -0.09, 200.0},
    };
    for (int axis = 0; axis < 3; ++axis) {
        Radial2DCrackTraction traction = LinearTable(axis);
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "axis " << axis << ": " << c.what);
            // The radial distance along one perpendicular coordinate, so that it is exact.
            Vec3D p;
            // The coordinate along the axis carries a and one of the other two carries r. The sign
            // of r varies, since the distance does not depend on it.
            if (axis == 0) p = Vec3D(c.a, -c.r, 0.0);
            if (axis == 1) p = Vec3D(0.0, c.a, c.r);
            if (axis == 2) p = Vec3D(c.r, 0.0, c.a);
            EXPECT_TRUE(KelTest::Near(traction.TractionAt(p), c.expected, 1e-13));
        }
    }
    // A point off the coordinate directions: r = 2.5 for (1.5, 2) from the Z axis.
    Radial2DCrackTraction traction = LinearTable(2);
    // The table gives 250 + 4 = 254 here.
    EXPECT_TRUE(KelTest::Near(traction.TractionAt(Vec3D(1.5, 2.0, 4.0)), 254.0, 1e-13));
    // A wider tolerance admits farther points.
    traction.tolerance = 0.1;
    // The margin is now 0.1 * 3 = 0.3, so r = 4.2 is accepted and counts as 4, giving 405. With
    // the tolerance used before, the point would lie beyond the margin of 0.03 and give 0.
    EXPECT_TRUE(KelTest::Near(traction.TractionAt(Vec3D(4.2, 0.0, 5.0)), 405.0, 1e-13));
    // Empty axes give 0; an axis code without a direction measures (0, 0).
    EXPECT_EQ(Radial2DCrackTraction().TractionAt(Vec3D(1, 1, 1)), 0.0);
    Radial2DCrackTraction noAxis = LinearTable(7);
    EXPECT_EQ(noAxis.TractionAt(Vec3D(2, 2, 2)), 0.0);  // r = 0 lies before the radial axis
}

// The cells are keyed by position on the unsorted axes, so sorting an axis has to move its cells
// along with it.
TEST(Radial2DCrackTraction, AxesInAnyOrderAreSortedBeforeUse)
{
    Radial2DCrackTraction traction;
    traction.axis = 2;
    const double rs[] = {4, 1, 2};
    const double as[] = {10, 0};
    for (double r : rs) traction.dist.xs.Append(r);
    for (double a : as) traction.dist.ys.Append(a);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) traction.dist.values.Insert({i, j}, 100.0 * rs[i] + as[j]);
    // r = 3 lies between 2 and 4, which were appended last and first, and a = 5 between 0 and 10,
    // giving 300 + 5. If the axes were sorted without the cells, the value 410 entered for (4, 10)
    // would end up at (1, 0) and both results would be wrong.
    EXPECT_TRUE(KelTest::Near(traction.TractionAt(Vec3D(3.0, 0.0, 5.0)), 305.0, 1e-13));
    EXPECT_TRUE(KelTest::Near(traction.TractionAt(Vec3D(0.0, 1.5, 2.5)), 152.5, 1e-13));
}

// Fixes the exact layout: counts, then for each axis its scale word and values, then one row per
// radial value with one column per axial value.
TEST(Radial2DCrackTraction, TheTableIsWrittenInColumnsOfTwentyAtTwelveDigits)
{
    Radial2DCrackTraction traction;
    traction.axis = 0;
    traction.dist.logX = 1;
    traction.dist.xs.Append(1.0);
    traction.dist.xs.Append(1.0 / 3.0);
    traction.dist.ys.Append(-2.5);
    traction.dist.values.Insert({0, 0}, 1e-20);
    traction.dist.values.Insert({1, 0}, 123456789012345.0);
    const std::string expected = "AXIS: X\n"
                                 "TABLE: \n"
                                 "2 1\n"
                                 "LOGARITHMIC\n"
                                 "                   1       0.333333333333\n"
                                 "LINEAR\n"
                                 "                -2.5\n"
                                 "               1e-20\n"
                                 "   1.23456789012e+14\n";
    // The counts 2 and 1 are the radial and axial sizes, so there are two rows of one cell. Each
    // number is right-aligned in 20 characters, and the scale word precedes the values of its own
    // axis.
    EXPECT_EQ(KindText(traction), expected);

    // Read back: the values at twelve digits, and the same text again.
    Radial2DCrackTraction read;
    EXPECT_EQ(ReadKind(read, expected + "NEXT\n"), "NEXT");
    EXPECT_EQ(read.axis, 0);
    EXPECT_EQ(read.dist.logX, 1);
    EXPECT_EQ(read.dist.logY, 0);
    ASSERT_EQ(read.dist.xs.Count(), 2);
    EXPECT_EQ(read.dist.xs[1], 0.333333333333);
    // Twelve digits turn 123456789012345 into 1.23456789012e+14, which reads back as
    // 123456789012000. The loss happens once: the rounded value prints the same again, so the text
    // is stable from the first write on.
    EXPECT_EQ(*read.dist.values.Lookup({1, 0}), 123456789012000.0);
    EXPECT_EQ(KindText(read), expected);

    // The caller's stream keeps its own precision and flags.
    std::ostringstream out;
    // Settings that differ from what the table needs. If Write left its own behind, the line after
    // it would change.
    out.precision(3);
    out << std::hex;
    traction.Write(out);
    EXPECT_EQ(out.precision(), 3);
    out << 255 << ' ' << 1.0 / 3.0;
    // 255 prints as ff only while the hex flag is still set, and one third as 0.333 only with
    // precision 3 and no fixed or scientific format left on. The substring starts after the table,
    // whose length is that of the expected text.
    EXPECT_EQ(out.str().substr(expected.size()), "ff 0.333");
}

TEST(Radial2DCrackTraction, EmptyAxesAndMissingCellsSurviveTheFile)
{
    // An empty axis has no value line (an empty line would be passed over and the next key
    // taken in its place); a cell the table lacks is written as nan.
    Radial2DCrackTraction empty;
    const std::string emptyText = KindText(empty);
    EXPECT_EQ(emptyText, "AXIS: X\nTABLE: \n0 0\nLINEAR\nLINEAR\n");
    // Starts from a full table so that the zero count below shows that both axes and the cells are
    // cleared by reading an empty one.
    Radial2DCrackTraction read = LinearTable(1);
    EXPECT_EQ(ReadKind(read, emptyText + "CRACK_TRACT_THERM_EXPAN: true\n"), "CRACK_TRACT_THERM_EXPAN: true");
    EXPECT_EQ(read.dist.xs.Count() + read.dist.ys.Count() + read.dist.values.Count(), 0);

    Radial2DCrackTraction radialOnly;
    radialOnly.dist.xs.Append(1.0);
    radialOnly.dist.xs.Append(2.0);
    Radial2DCrackTraction back;
    // With two radial values and no axial ones there are no cells to read. NEXT must still be the
    // first line left, so the reader may not take it for a row.
    EXPECT_EQ(ReadKind(back, KindText(radialOnly) + "NEXT\n"), "NEXT");
    EXPECT_EQ(back.dist.xs.Count(), 2);
    EXPECT_EQ(KindText(back), KindText(radialOnly));

    Radial2DCrackTraction gap = LinearTable(2);
    gap.dist.values.Remove({1, 1});
    const std::string gapText = KindText(gap);
    EXPECT_NE(gapText.find("nan"), std::string::npos);
    Radial2DCrackTraction gapBack;
    // The missing cell comes back as a stored NaN, not as a missing one, which is why Lookup can
    // be dereferenced below. Written again it is nan as before, so the text agrees although the
    // two tables differ.
    ExpectKindFixedPoint(gap, gapBack);
    EXPECT_TRUE(std::isnan(*gapBack.dist.values.Lookup({1, 1})));

    struct Bad {
        const char* what;
        const char* text;
    };
    // nan is accepted in a cell but refused on an axis, where values have to be ordered. The last
    // case shows that the scale words are required even when both counts are 0.
    const Bad bad[] = {
        {"TABLE missing", "AXIS: X\n2 1\nLINEAR\n1 2\nLINEAR\n0\n1\n2\n"},
        {"negative count", "AXIS: X\nTABLE: \n-2 1\nLINEAR\nLINEAR\n0\n"},
        {"rows running into a key", "AXIS: X\nTABLE: \n2 1\nLINEAR\n1 2\nLINEAR\n0\n1\nCRACK_TRACT_TYPE: CONSTANT\n"},
        {"axis value not a number", "AXIS: X\nTABLE: \n1 1\nLINEAR\nnan\nLINEAR\n0\n1\n"},
        {"cut short after the counts", "AXIS: X\nTABLE: \n0 0\nCRACK_TRACT_TYPE: CONSTANT\n"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        EXPECT_THROW(ReadNew<Radial2DCrackTraction>(b.text), CrackTraction::FormatException);
    }
    // Three radial values are announced but their line holds two. The line is of the right sort
    // and merely short, hence the other exception.
    EXPECT_THROW(ReadNew<Radial2DCrackTraction>("AXIS: X\nTABLE: \n3 1\nLINEAR\n1 2\nLINEAR\n0\n1\n1\n1\n"),
                 KTools::FileIterator::NumValuesExc);
}

// ----- Polynomial 1-D -------------------------------------------------------------------------

TEST(Polynomial1DCrackTraction, FourLinesInOrderAndTractionOne)
{
    Polynomial1DCrackTraction traction;
    traction.force_dir = Vec3D(0, 0, 1);
    traction.variation_dir = Vec3D(1, 0, 0);
    traction.origin = Vec3D(-2.5, 0, 0);
    traction.coefficients = {100, -0.5, 2e-3};
    EXPECT_EQ(KindText(traction), "FORCE_DIR: 0 0 1\nVARY_DIR: 1 0 0\nORIGIN: -2.5 0 0\nCOEFF: 100 -0.5 0.002\n");
    // TractionAt does not evaluate the coefficients: with 100, -0.5 and 0.002 set, it still
    // returns 1.
    EXPECT_EQ(traction.TractionAt(Vec3D(3, 4, 5)), 1.0);
    Polynomial1DCrackTraction fresh;
    ExpectKindFixedPoint(traction, fresh);
    EXPECT_EQ(Items(fresh.coefficients), (std::vector<double>{100, -0.5, 2e-3}));

    // No coefficients: "COEFF:" alone, read back as an empty list.
    traction.coefficients.Clear();
    EXPECT_EQ(KindText(traction), "FORCE_DIR: 0 0 1\nVARY_DIR: 1 0 0\nORIGIN: -2.5 0 0\nCOEFF:\n");
    // Old coefficients that the bare COEFF line has to clear. If the reader only appended, they
    // would be written out again and the texts would differ.
    fresh.coefficients = {1, 2};
    ExpectKindFixedPoint(traction, fresh);
    EXPECT_EQ(fresh.coefficients.Count(), 0);

    // The order of the lines is fixed: the same keys with the first two swapped are refused, as is
    // a text that ends before COEFF.
    EXPECT_THROW(ReadNew<Polynomial1DCrackTraction>("VARY_DIR: 1 0 0\nFORCE_DIR: 0 0 1\nORIGIN: 0 0 0\nCOEFF: 1\n"),
                 CrackTraction::FormatException);
    EXPECT_THROW(ReadNew<Polynomial1DCrackTraction>("FORCE_DIR: 0 0 1\nVARY_DIR: 1 0 0\nORIGIN: 0 0 0\n"),
                 CrackTraction::FormatException);
    EXPECT_THROW(ReadNew<Polynomial1DCrackTraction>("FORCE_DIR: 0 1\nVARY_DIR: 1 0 0\nORIGIN: 0 0 0\nCOEFF: 1\n"),
                 KTools::FileIterator::NumValuesExc);
}

// ----- Surface treatment ----------------------------------------------------------------------

TEST(SurfTreatCrackTraction, IsTheProfileAtTheDepthBelowTheTreatedSurface)
{
    SurfTreatCrackTraction traction;
    traction.dist.SetValue(0.0, -400.0);
    traction.dist.SetValue(0.5, 0.0);
    traction.dist.SetValue(2.0, 60.0);
    EXPECT_EQ(traction.TractionAt(Vec3D(0, 0, 0)), 0.0);  // no surface yet

    // The treated face y = 3 over x, z in [0, 2]: depth is |y - 3|.
    KTools::Dict<int, Vec3D> coords;
    coords.Insert(1, Vec3D(0, 3, 0));
    coords.Insert(2, Vec3D(2, 3, 0));
    coords.Insert(3, Vec3D(2, 3, 2));
    coords.Insert(4, Vec3D(0, 3, 2));
    // One face given by its four node ids, which are looked up in the coordinates. The test points
    // use x = 0.5 and z = 1.5, so they lie straight above or below the inside of the face and the
    // nearest distance is the one along y.
    traction.surface.Build(List<List<int>>{List<int>{1, 2, 3, 4}}, coords);
    struct Case {
        double y, expected;
    };
    // At y = 2.75 the depth is 0.25, halfway from -400 to 0, giving -200. At y = 4.25 the point is
    // on the other side at distance 1.25, and 60 * 0.75 / 1.5 = 30, so the side does not matter.
    // At y = 0.9 the depth 2.1 is past the last point at 2 and the result is 0.
    const Case cases[] = {{3.0, -400.0}, {2.75, -200.0}, {2.5, 0.0}, {1.0, 60.0}, {4.25, 30.0}, {0.9, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_TRUE(KelTest::Near(traction.TractionAt(Vec3D(0.5, c.y, 1.5)), c.expected, 1e-13));
    }
    // UpdateSimpleMode reaches the surface.
    KTools::Dict<int, Vec3D> nodes;
    nodes.Insert(1, Vec3D(-1, -1, -1));
    traction.UpdateSimpleMode(nodes);
    EXPECT_FALSE(traction.surface.simple);
}

// The codes follow the count on the ELEM_FACE line, ten to a line with a leading blank before each
// one.
TEST(SurfTreatCrackTraction, FaceCodesTenToALine)
{
    SurfTreatCrackTraction traction;
    traction.dist.SetValue(0.0, -300.0);
    traction.dist.SetValue(1.25, 0.0);
    // Each code is ten times a number plus a last digit from 1 to 6: i = 5 gives 1056 and i = 6
    // starts the digits over with 1061. 23 codes fill two lines and leave three for the last.
    for (int i = 0; i < 23; ++i) traction.elem_faces.Append(10 * (100 + i) + 1 + i % 6);
    const std::string text = KindText(traction);
    EXPECT_EQ(text, "NDATA: 2\n0 -300\n1.25 0\nELEM_FACE: 23\n"
                    " 1001 1012 1023 1034 1045 1056 1061 1072 1083 1094\n"
                    " 1105 1116 1121 1132 1143 1154 1165 1176 1181 1192\n"
                    " 1203 1214 1225\n");
    SurfTreatCrackTraction fresh;
    ExpectKindFixedPoint(traction, fresh);
    EXPECT_EQ(Items(fresh.elem_faces), Items(traction.elem_faces));

    traction.elem_faces.Clear();
    // A count that fills its line exactly must not be followed by an empty line.
    for (int i = 0; i < 10; ++i) traction.elem_faces.Append(i);
    EXPECT_EQ(KindText(traction), "NDATA: 2\n0 -300\n1.25 0\nELEM_FACE: 10\n 0 1 2 3 4 5 6 7 8 9\n");

    // Without ELEM_FACE the faces stay as they were and the next line is left unread.
    SurfTreatCrackTraction kept;
    // Differs from the profile, which every read replaces: the faces change only when their line
    // is present. Write puts the kept code out again with its own ELEM_FACE line.
    kept.elem_faces = {51};
    EXPECT_EQ(ReadKind(kept, "NDATA: 1\n0 5\nCRACK_TRACT_TYPE: CONSTANT\n"), "CRACK_TRACT_TYPE: CONSTANT");
    EXPECT_EQ(Items(kept.elem_faces), (std::vector<int>{51}));
    EXPECT_EQ(KindText(kept), "NDATA: 1\n0 5\nELEM_FACE: 1\n 51\n");

    // Twelve codes need ten on the first line and two on the second. One code there is too few
    // values. In the next case the second line is a key with two words, enough by count, so it is
    // refused for not being numeric.
    EXPECT_THROW(ReadNew<SurfTreatCrackTraction>("NDATA: 0\nELEM_FACE: 12\n 1 2 3 4 5 6 7 8 9 10\n 11\n"),
                 KTools::FileIterator::NumValuesExc);
    EXPECT_THROW(ReadNew<SurfTreatCrackTraction>("NDATA: 0\nELEM_FACE: 12\n 1 2 3 4 5 6 7 8 9 10\nCRACK_TRACT_ID: 1\n"),
                 CrackTraction::FormatException);
    EXPECT_THROW(ReadNew<SurfTreatCrackTraction>("ELEM_FACE: 1\n 1\n"), CrackTraction::FormatException);
}

// ----- External distribution ------------------------------------------------------------------

TEST(ExternalCrackTraction, CurrentFormRoundTripsEveryField)
{
    ExternalCrackTraction traction;
    traction.model_type = 4;
    traction.mesh_file = "global model.inp";
    traction.stress_file = "/runs/global.odb";
    traction.external_step = 3;
    traction.external_substep = 12;
    traction.stress_scale = 0.75;
    traction.modal_analysis = true;
    traction.second_load_step = 9;  // run time only: not in the file
    // Only the name with blanks is quoted; without the quotes its blanks would not be kept
    // exactly. MODAL is a bare key whose presence alone means true.
    EXPECT_EQ(KindText(traction), "MESH_FILE: \"global model.inp\"\nSTRESS_FILE: /runs/global.odb\nLOAD_STEP: 3\n"
                                  "LOAD_SUBSTEP: 12\nSTRESS_SCALE: 0.75\nANAL_TYPE: ABAQUS\nMODAL:\n");
    EXPECT_EQ(traction.TractionAt(Vec3D(1, 2, 3)), 1.0);
    ExternalCrackTraction fresh;
    ExpectKindFixedPoint(traction, fresh);
    EXPECT_EQ(fresh.model_type, 4);
    EXPECT_EQ(Str(fresh.mesh_file), "global model.inp");
    EXPECT_EQ(fresh.external_step, 3);
    EXPECT_EQ(fresh.external_substep, 12);
    EXPECT_EQ(fresh.stress_scale, 0.75);
    EXPECT_TRUE(fresh.modal_analysis);
    EXPECT_EQ(fresh.second_load_step, -1);
    EXPECT_EQ(fresh.second_substep, -1);

    const struct {
        const char* word;
        int code;
    } codes[] = {{"ANSYS", 2}, {"ABAQUS", 4}, {"NASTRAN", 8}, {"SIERRA", 16}, {"OXBOLT", 32}};
    // Reading and writing are checked separately against the table. A round trip alone would miss
    // a word and code that were mixed up in the same way on both sides. Version 2 shows that this
    // form is already read there.
    for (const auto& c : codes) {
        SCOPED_TRACE(c.word);
        const std::string text = std::string("MESH_FILE: m\nSTRESS_FILE: s\nLOAD_STEP: 1\nLOAD_SUBSTEP: 2\n") +
                                 "STRESS_SCALE: 3\nANAL_TYPE: " + c.word + "\n";
        EXPECT_EQ(ReadNew<ExternalCrackTraction>(text, 2).model_type, c.code);
        ExternalCrackTraction t;
        t.model_type = c.code;
        EXPECT_NE(KindText(t).find(std::string("ANAL_TYPE: ") + c.word + "\n"), std::string::npos);
    }
}

// A code without a word is written as the number 0 in place of the word, so the reader still finds
// the line it needs.
TEST(ExternalCrackTraction, AModelOfNoNamedCodeStaysReadable)
{
    // Formerly written without its ANAL_TYPE line, which the current form requires.
    ExternalCrackTraction traction;
    traction.mesh_file = "outside.dat";
    traction.stress_file = "outside.rst";
    traction.external_step = 2;
    const std::string text = KindText(traction);
    EXPECT_NE(text.find("ANAL_TYPE: 0\n"), std::string::npos);
    ExternalCrackTraction fresh;
    // Differs from the 0 in the text, so the check below proves that the value was read and not
    // just left at its default.
    fresh.model_type = 8;
    ExpectKindFixedPoint(traction, fresh);
    EXPECT_EQ(fresh.model_type, 0);
    EXPECT_EQ(fresh.external_step, 2);

    // The old form without the line still reads, and leaves the next line alone.
    ExternalCrackTraction old;
    // Must fall back to 0, because the text says nothing about the type. The MODAL line is still
    // recognised when it follows STRESS_SCALE directly.
    old.model_type = 2;
    EXPECT_EQ(ReadKind(old, "MESH_FILE: outside.dat\nSTRESS_FILE: outside.rst\nLOAD_STEP: 2\nLOAD_SUBSTEP: -1\n"
                            "STRESS_SCALE: 1\nMODAL:\nCRACK_TRACT_THERM_EXPAN: true\n"),
              "CRACK_TRACT_THERM_EXPAN: true");
    EXPECT_EQ(old.model_type, 0);
    EXPECT_TRUE(old.modal_analysis);
}

// The reader chooses by version and by the line after the file names: LOAD_STEP starts the current
// form, LOAD_CASE the older one, and any other line is given back and leaves the defaults.
TEST(ExternalCrackTraction, OlderFormsAndVersionsKeepTheirDefaults)
{
    struct Case {
        const char* what;
        int version;
        std::string text;
        int step, substep;
        double scale;
        int modelType;
        bool modal;
        const char* left;  // the first line left unread
    };
    // Version 1 stops after the file names even though LOAD_STEP follows. For LOAD_CASE the number
    // becomes the step, the substep stays -1 and the type comes from the mesh file's extension in
    // either case: cdb gives 2, inp 4, nas or bdf 8, others 0. The name dir.v2/m.nas shows that a
    // dot in a directory does not count as the extension.
    const Case cases[] = {
        {"version 1: the file lines only", 1, "MESH_FILE: a.cdb\nSTRESS_FILE: a.rst\nLOAD_STEP: 5\n", 0, -1, 1.0, 0, false,
         "LOAD_STEP: 5"},
        {"LOAD_CASE with scale, upper-case CDB", 2, "MESH_FILE: MODEL.CDB\nSTRESS_FILE: a.rst\nLOAD_CASE: 4\nSTRESS_SCALE: 2.5\nX\n",
         4, -1, 2.5, 2, false, "X"},
        {"LOAD_CASE without scale, inp", 3, "MESH_FILE: m.inp\nSTRESS_FILE: m.fil\nLOAD_CASE: 7\nMODAL:\nX\n", 7, -1, 1.0, 4, true,
         "X"},
        {"LOAD_CASE, nas", 4, "MESH_FILE: dir.v2/m.nas\nSTRESS_FILE: m.op2\nLOAD_CASE: 1\n", 1, -1, 1.0, 8, false, ""},
        {"LOAD_CASE, bdf", 4, "MESH_FILE: m.Bdf\nSTRESS_FILE: m.op2\nLOAD_CASE: 1\n", 1, -1, 1.0, 8, false, ""},
        {"LOAD_CASE, other extension", 4, "MESH_FILE: m.dat\nSTRESS_FILE: m.op2\nLOAD_CASE: 1\n", 1, -1, 1.0, 0, false, ""},
        {"neither form: defaults, line given back", 2, "MESH_FILE: m\nSTRESS_FILE: s\nCRACK_TRACT_TYPE: NONE\n", 0, -1, 1.0, 0,
         false, "CRACK_TRACT_TYPE: NONE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExternalCrackTraction t;
        // Neither 16 nor 9 is expected in any case, so a field that Read fails to reset shows up
        // at once.
        t.model_type = 16;
        t.stress_scale = 9.0;
        EXPECT_EQ(ReadKind(t, c.text, c.version), c.left);
        EXPECT_EQ(t.external_step, c.step);
        EXPECT_EQ(t.external_substep, c.substep);
        EXPECT_EQ(t.stress_scale, c.scale);
        EXPECT_EQ(t.model_type, c.modelType);
        EXPECT_EQ(t.modal_analysis, c.modal);
    }

    // A file name written unquoted with several blanks reads back with single blanks.
    ExternalCrackTraction spaced = ReadNew<ExternalCrackTraction>("MESH_FILE: my   mesh  file.cdb\nSTRESS_FILE:\nLOAD_CASE: 1\n");
    EXPECT_EQ(Str(spaced.mesh_file), "my mesh file.cdb");
    EXPECT_EQ(Str(spaced.stress_file), "");
    EXPECT_EQ(spaced.model_type, 2);
    // Quoted, the blanks are kept.
    ExternalCrackTraction quoted = ReadNew<ExternalCrackTraction>(
        "MESH_FILE: \"my   mesh.inp\"\nSTRESS_FILE: s\nLOAD_STEP: 1\nLOAD_SUBSTEP: 1\nSTRESS_SCALE: 1\nANAL_TYPE: ABAQUS\n");
    EXPECT_EQ(Str(quoted.mesh_file), "my   mesh.inp");

    struct Bad {
        const char* what;
        const char* text;
        bool numValues;
    };
    // After LOAD_STEP the substep is required, so a missing one is an error and not a sign of an
    // older form. The type word must match in case, although the mesh file's extension need not.
    const Bad bad[] = {
        {"type word in lower case", "MESH_FILE: m\nSTRESS_FILE: s\nLOAD_STEP: 1\nLOAD_SUBSTEP: 1\nSTRESS_SCALE: 1\nANAL_TYPE: ansys\n",
         false},
        {"substep missing", "MESH_FILE: m\nSTRESS_FILE: s\nLOAD_STEP: 1\nSTRESS_SCALE: 1\nANAL_TYPE: ANSYS\n", false},
        {"scale without value", "MESH_FILE: m\nSTRESS_FILE: s\nLOAD_STEP: 1\nLOAD_SUBSTEP: 1\nSTRESS_SCALE:\n", true},
        {"type without word", "MESH_FILE: m\nSTRESS_FILE: s\nLOAD_STEP: 1\nLOAD_SUBSTEP: 1\nSTRESS_SCALE: 1\nANAL_TYPE:\n", true},
        {"stress file missing", "MESH_FILE: m\nLOAD_STEP: 1\n", false},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        if (b.numValues) {
            EXPECT_THROW(ReadNew<ExternalCrackTraction>(b.text), KTools::FileIterator::NumValuesExc);
        } else {
            EXPECT_THROW(ReadNew<ExternalCrackTraction>(b.text), CrackTraction::FormatException);
        }
    }
}

// The temperature of an edited traction is the command's, every field of it, whatever the
// traction held before.
TEST(CrackTraction, SetTemperatureSourceTakesEveryField)
{
    CftTemperature constant;
    constant.temperature_source = CftTemperature::kConstantTemperature;
    constant.constant_temperature = 250.0;
    CftTemperature fromFile;
    fromFile.temperature_source = CftTemperature::kMeshFile;
    fromFile.temperature_file = "temps.inp";
    fromFile.external_temp_loadstep = 3;
    fromFile.do_thermal_expansion = false;
    CftTemperature prior;
    prior.temperature_source = CftTemperature::kPriorLoadStep;
    prior.external_temp_loadstep = 2;
    const CftTemperature none;
    // Every source is set over every other and over itself, 16 pairs in all, including the default
    // settings as both old and new state.
    const CftTemperature* cases[] = {&constant, &fromFile, &prior, &none};
    for (const CftTemperature* given : cases) {
        for (const CftTemperature* before : cases) {
            // A new traction for each pair, so that its earlier temperature is exactly the one
            // named in the trace.
            ConstantCrackTraction traction(2, *before, "AMP");
            traction.SetTemperatureSource(*given);
            const CftTemperature& t = traction.temperature;
            SCOPED_TRACE(std::to_string(before->temperature_source) + " -> " + std::to_string(given->temperature_source));
            EXPECT_EQ(t.temperature_source, given->temperature_source);
            // Fields that the new source does not use are compared too. Going from the constant
            // source to the file one, the old 250 must give way to the value the new settings
            // hold; copying only the fields in use would leave it behind.
            EXPECT_EQ(t.constant_temperature, given->constant_temperature);
            EXPECT_EQ(t.external_temp_loadstep, given->external_temp_loadstep);
            EXPECT_EQ(std::string(t.temperature_file.CStr()), std::string(given->temperature_file.CStr()));
            EXPECT_EQ(t.do_thermal_expansion, given->do_thermal_expansion);
            EXPECT_EQ(traction.load_case, 2);  // the rest of the traction stays
            EXPECT_EQ(std::string(traction.amplitude.CStr()), "AMP");
        }
    }
}

}  // namespace
