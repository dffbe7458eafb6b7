/*
 * Checks the section text that EdgeExtractParams writes and reads back, mostly by comparing whole
 * strings. WriteText and ReadText wrap Write and Read in string streams, so a test can chain them
 * and see whether text survives a round trip. Several tests start from the same fixture file, used
 * as it stands or with one piece replaced. The later tests feed in damaged sections and sort the
 * outcome by exception type.
 */
#include "records/fronts/edge_extract_params.hpp"

#include <iomanip>
#include <locale>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ktools/io/file_iterator.hpp"
#include "testsupport/mutate.hpp"

namespace {

// The precision is set on the stream before Write, because Write takes the precision of its reals
// from the stream. The default of 6 is also a new stream's own default.
std::string WriteText(const EdgeExtractParams& p, int precision = 6)
{
    std::ostringstream out;
    out << std::setprecision(precision);
    p.Write(out);
    return out.str();
}

// Exceptions from Read pass through to the caller, which the error tests rely on. The tolerance
// added beforehand has no matching line, so if Read kept it, the count of 0 expected after reading
// a section without lines would come out as 1.
EdgeExtractParams ReadText(const std::string& text)
{
    std::istringstream in(text);
    EdgeExtractParams p;
    p.retain_tolerance.Append(9.0);  // reading empties the lists first
    p.Read(in);
    return p;
}

// A locale whose decimal point is a comma, as many users' are.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

std::string Fixture() { return KelTest::ReadFile(KelTest::TestData("records/edge_extract_params.txt")); }

TEST(EdgeExtractParams, DefaultsWriteNoRetainedLines)
{
    const EdgeExtractParams p;
    const std::string text = WriteText(p);
    EXPECT_EQ(text,
              "EDGE_EXTRACT_PARAMS\n(\nVERSION: 1\nKINK_ANGLE: 150\nDO_PLANAR_SEED: FALSE\nPLANAR_ANGLE: 179\n"
              "MIN_PLANAR_FACETS: 5\nNUM_RETAIN_LINES: 0\n)\n");
    const EdgeExtractParams back = ReadText(text);
    EXPECT_EQ(back.retain_lines.Count(), 0);
    EXPECT_EQ(back.retain_infinite_extent.Count(), 0);
    EXPECT_EQ(back.retain_tolerance.Count(), 0);
}

TEST(EdgeExtractParams, FixtureReadsIntoTheFieldsAndRewritesIdentically)
{
    const std::string text = Fixture();
    const EdgeExtractParams p = ReadText(text);
    EXPECT_EQ(p.kink_angle, 150.5);
    EXPECT_TRUE(p.do_planar_seed);
    EXPECT_EQ(p.planar_angle, 178.0);
    EXPECT_EQ(p.planar_facets, 7);
    ASSERT_EQ(p.retain_lines.Count(), 4);
    EXPECT_EQ(p.retain_lines[1].x, 1.0);
    EXPECT_EQ(p.retain_lines[2].x, -2.5);
    EXPECT_EQ(p.retain_lines[3].z, 7.25);
    ASSERT_EQ(p.retain_infinite_extent.Count(), 2);
    EXPECT_TRUE(p.retain_infinite_extent[0]);
    EXPECT_FALSE(p.retain_infinite_extent[1]);
    EXPECT_EQ(p.retain_tolerance[0], 0.01);
    EXPECT_EQ(p.retain_tolerance[1], 0.5);

    EXPECT_EQ(WriteText(p), text);
    EXPECT_EQ(WriteText(ReadText(WriteText(p))), text);
}

TEST(EdgeExtractParams, KeywordLineIsOptionalAndTheStreamEndsAfterTheSection)
{
    const std::string text = Fixture();
    // Cutting after the first newline drops the keyword line, so the text starts at the bracket.
    // The appended line shows that Read takes nothing beyond the closing bracket.
    std::istringstream in(text.substr(text.find('\n') + 1) + "NEXT_SECTION\n");
    EdgeExtractParams p;
    p.Read(in);
    EXPECT_EQ(WriteText(p), text);
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "NEXT_SECTION");
}

TEST(EdgeExtractParams, RealsFollowTheStreamsPrecision)
{
    EdgeExtractParams p;
    p.kink_angle = 150.1234;
    std::ostringstream out;
    // The locale owns the facet and deletes it. If Write used this locale the text would hold
    // 150,123, and if it kept the fixed flag, 150.123400; the expected 150.123 is six significant
    // digits with neither in force.
    out.imbue(std::locale(std::locale::classic(), new CommaPunct));
    out << std::fixed;
    p.Write(out);
    EXPECT_NE(out.str().find("KINK_ANGLE: 150.123\n"), std::string::npos);
    EXPECT_EQ(ReadText(out.str()).kink_angle, 150.123);
    EXPECT_TRUE(out.flags() & std::ios_base::fixed);  // the caller's format comes back

    const std::string full = WriteText(p, 15);
    EXPECT_NE(full.find("KINK_ANGLE: 150.1234\n"), std::string::npos);
    EXPECT_EQ(ReadText(full).kink_angle, 150.1234);
}

TEST(EdgeExtractParams, FlagsReadWithoutRegardToCase)
{
    // Covers carriage returns, a leading tab and a ninth token, which is ignored because a
    // retained line needs at least eight. Only the word TRUE, in any case, reads as true, so "yes"
    // gives false rather than an error.
    const std::string text =
        "EDGE_EXTRACT_PARAMS\r\n(\r\nVERSION: 1\r\nKINK_ANGLE: 140\r\nDO_PLANAR_SEED: True\r\nPLANAR_ANGLE: 170\r\n"
        "MIN_PLANAR_FACETS: 3\r\nNUM_RETAIN_LINES: 3\r\n 0 0 0 1 1 1 true 1 extra\r\n\t0 0 0 2 2 2 yes 2\r\n"
        "0 0 0 3 3 3 FALSE 3\r\n)\r\n";
    const EdgeExtractParams p = ReadText(text);
    EXPECT_TRUE(p.do_planar_seed);
    ASSERT_EQ(p.retain_infinite_extent.Count(), 3);
    EXPECT_TRUE(p.retain_infinite_extent[0]);
    EXPECT_FALSE(p.retain_infinite_extent[1]);
    EXPECT_FALSE(p.retain_infinite_extent[2]);
    EXPECT_EQ(p.retain_tolerance[2], 3.0);
    EXPECT_FALSE(ReadText("EDGE_EXTRACT_PARAMS\n(\nVERSION: 1\nKINK_ANGLE: 1\nDO_PLANAR_SEED: on\nPLANAR_ANGLE: 1\n"
                          "MIN_PLANAR_FACETS: 1\nNUM_RETAIN_LINES: 0\n)\n")
                     .do_planar_seed);
}

TEST(EdgeExtractParams, ListsThatDisagreeWriteTheWholeLinesOnly)
{
    EdgeExtractParams p;
    // Three points make 3 / 2 = 1 whole line, and the single tolerance also limits the count to 1.
    // The third point and the second flag are not written, so two points come back.
    p.retain_lines = {KTools::Vec3D(0, 0, 0), KTools::Vec3D(1, 0, 0), KTools::Vec3D(0, 1, 0)};
    p.retain_infinite_extent = {true, false};
    p.retain_tolerance = {0.5};
    const std::string text = WriteText(p);
    EXPECT_NE(text.find("NUM_RETAIN_LINES: 1\n    0 0 0 1 0 0 TRUE 0.5\n)\n"), std::string::npos) << text;
    EXPECT_EQ(ReadText(text).retain_lines.Count(), 2);
}

TEST(EdgeExtractParams, ErrorsByKind)
{
    const std::string good = Fixture();
    // Works on a copy of the fixture and changes the first match only. The check names a search
    // text the fixture no longer holds, so a case cannot quietly run on unaltered text.
    const auto replace = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::string text;
        int kind;  // 0 EEFormatException, 1 EEVersionException, 2 NumValuesExc
    };
    // The announced count decides the kind of error. With 3 announced for two lines, the closing
    // bracket is taken as a retained line and has too few tokens, kind 2. With 1 announced, the
    // second line stands where the bracket must be, kind 0.
    const Case kCases[] = {
        {"version 2", replace("VERSION: 1", "VERSION: 2"), 1},
        {"version 0", replace("VERSION: 1", "VERSION: 0"), 1},
        {"planar angle first", replace("KINK_ANGLE: 150.5\nDO_PLANAR_SEED: TRUE\n", ""), 0},
        {"misspelt key", replace("MIN_PLANAR_FACETS:", "MIN_PLANAR_FACET:"), 0},
        {"key without value", replace("KINK_ANGLE: 150.5", "KINK_ANGLE:"), 2},
        {"version without value", replace("VERSION: 1", "VERSION:"), 2},
        {"retained line of seven tokens", replace(" FALSE 0.5", " FALSE"), 2},
        {"one line less than announced", replace("NUM_RETAIN_LINES: 2", "NUM_RETAIN_LINES: 3"), 2},
        {"one line more than announced", replace("NUM_RETAIN_LINES: 2", "NUM_RETAIN_LINES: 1"), 0},
        {"no closing line", good.substr(0, good.rfind(')')), 0},
        {"empty input", "", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Stays -1 when the read succeeds, which matches no expected kind and so fails the case.
        int kind = -1;
        try {
            ReadText(c.text);
        } catch (const EEFormatException&) {
            kind = 0;
        } catch (const EEVersionException&) {
            kind = 1;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            kind = 2;
        }
        EXPECT_EQ(kind, c.kind);
    }
}

TEST(EdgeExtractParams, MutatedSectionsFailCleanly)
{
    int read = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(Fixture(), 300, 4123)) {
        SCOPED_TRACE(m.what);
        try {
            const EdgeExtractParams p = ReadText(m.text);
            ++read;
            // A mutated section may still be readable. Its lists must then agree, with two points
            // and one flag per tolerance.
            EXPECT_EQ(p.retain_lines.Count(), 2 * p.retain_tolerance.Count());
            EXPECT_EQ(p.retain_infinite_extent.Count(), p.retain_tolerance.Count());
            // 17 significant digits are enough to restore any finite double exactly, so the second
            // text must equal the first.
            const std::string again = WriteText(p, 17);
            EXPECT_EQ(WriteText(ReadText(again), 17), again);
        } catch (const EEFormatException&) {
        } catch (const EEVersionException&) {
        } catch (const KTools::FileIterator::NumValuesExc&) {
        }
    }
    // Without at least one successful read, the checks inside the loop would never have run.
    EXPECT_GT(read, 0);
}

}  // namespace
