/*
 * Pins down the text form of the SIF history parameters: what Write puts out, what Read accepts,
 * and which exception a broken section raises. Most tests go through two helpers, one that writes
 * a record to a fresh stream and one that reads text into a defaulted record, and compare either
 * the texts or the records field by field. The section of a default record serves both as expected
 * output and as raw material: tests cut it at a key or before the closing bracket and join the
 * pieces into new sections. The tests share only constant text and build their own records.
 */
#include "records/sif_paths/sif_hist_params.hpp"

#include <locale>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "testsupport/mutate.hpp"

namespace {

// The fresh stream has the standard precision of six significant digits, and Write keeps the
// precision it finds. A value such as 1.0 / 9.0 therefore leaves here rounded.
std::string WriteText(const SifHistParams& p)
{
    std::ostringstream out;
    p.Write(out);
    return out.str();
}

// Reads into a defaulted record, as the database reader does.
SifHistParams ReadText(const std::string& text)
{
    std::istringstream in(text);
    SifHistParams p;
    // An exception from Read passes through to the caller and the partly filled record is lost
    // with it. A test that looks at fields after a failure has to call Read itself.
    p.Read(in);
    return p;
}

// Compares the fields exactly, including those the section leaves out for the chosen options.
// After a round trip these hold the defaults, so an expected record must have defaults there too.
// A field added to the record needs a line here, or its loss in a round trip goes unnoticed.
void ExpectSame(const SifHistParams& a, const SifHistParams& b)
{
    EXPECT_EQ(a.path_type, b.path_type);
    EXPECT_EQ(a.const_n_dist, b.const_n_dist);
    EXPECT_EQ(a.near_n_dist, b.near_n_dist);
    EXPECT_EQ(a.do_smooth_Ks, b.do_smooth_Ks);
    EXPECT_EQ(a.Ks_poly_order, b.Ks_poly_order);
    EXPECT_EQ(a.do_least_squares, b.do_least_squares);
    EXPECT_EQ(a.poly_order, b.poly_order);
    EXPECT_EQ(a.min_n_dist, b.min_n_dist);
    EXPECT_EQ(a.max_n_dist, b.max_n_dist);
    EXPECT_EQ(a.min_smooth_n_dist, b.min_smooth_n_dist);
    EXPECT_EQ(a.max_smooth_n_dist, b.max_smooth_n_dist);
    EXPECT_EQ(a.plane_normal, b.plane_normal);
    EXPECT_EQ(a.plane_point, b.plane_point);
    EXPECT_EQ(a.start_type, b.start_type);
    EXPECT_EQ(a.start_point, b.start_point);
    EXPECT_EQ(a.start_length, b.start_length);
    EXPECT_EQ(a.start_step, b.start_step);
    EXPECT_EQ(a.start_front, b.start_front);
    EXPECT_EQ(a.final_step, b.final_step);
    EXPECT_EQ(a.final_front, b.final_front);
    EXPECT_EQ(a.reverse_dir, b.reverse_dir);
}

// Every option away from its default; doubles of at most six significant digits, which a fresh
// stream writes exactly.
SifHistParams FullParams()
{
    SifHistParams p;
    // PLANE and POINT select which keys are written, so const_n_dist, near_n_dist and start_length
    // stay at their defaults below. Other values there would not be written and the round trip
    // comparison would fail.
    p.path_type = SifHistParams::PLANE;
    p.plane_normal = KTools::Vec3D(0.5, -0.25, 1.5);
    p.plane_point = KTools::Vec3D(-3.125, 0.0, 12.5);
    p.do_smooth_Ks = true;
    p.Ks_poly_order = 4;
    p.do_least_squares = true;
    p.poly_order = 2;
    p.min_smooth_n_dist = 0.125;
    p.max_smooth_n_dist = 0.875;
    p.min_n_dist = 0.05;
    p.max_n_dist = 0.95;
    p.start_type = SifHistParams::POINT;
    p.start_point = KTools::Vec3D(1.5, 2.5, -3.5);
    p.start_step = 2;
    p.start_front = 1;
    p.final_step = 7;
    p.final_front = 3;
    p.reverse_dir = true;
    return p;
}

// The whole numbers appear without a decimal point because the stream's default format drops
// trailing zeros. Later tests rely on this layout: they cut from "PATH_TYPE:" onwards, and drop
// the last two characters, the bracket and its newline.
const std::string kDefaultText =
    "SIF_HIST_PARAMS\n(\nVERSION: 1\nSTART_STEP: 0\nFINAL_STEP: -1\nPATH_TYPE: CONST_N\nCONST_N_DIST: 0.5\n"
    "SMOOTH_KS: FALSE\nLEAST_SQUARES: FALSE\nMIN_NDIST: 0\nMAX_NDIST: 1\nSTART_TYPE: LENGTH\nSTART_LENGTH: 0\n)\n";

// --- Records and writing ----------------------------------------------------------------------

TEST(SifHistParams, DefaultsOfBothRecordsDescribeTheSamePath)
{
    const SifHistParams h;
    EXPECT_EQ(h.path_type, SifHistParams::CONST_N);
    EXPECT_EQ(h.const_n_dist, 0.5);
    EXPECT_EQ(h.near_n_dist, 0.5);
    EXPECT_FALSE(h.do_smooth_Ks);
    EXPECT_EQ(h.Ks_poly_order, 3);
    EXPECT_FALSE(h.do_least_squares);
    EXPECT_EQ(h.poly_order, 1);
    EXPECT_EQ(h.min_n_dist, 0.0);
    EXPECT_EQ(h.max_n_dist, 1.0);
    EXPECT_EQ(h.min_smooth_n_dist, 0.0);
    EXPECT_EQ(h.max_smooth_n_dist, 1.0);
    EXPECT_EQ(h.plane_normal, KTools::Vec3D(0.0, 0.0, 1.0));
    // The literal fixes the numbering itself: LENGTH is 1 here but 2 in SifPathParams, so a start
    // type cannot be copied between the records as a plain number.
    EXPECT_EQ(h.start_type, 1);
    EXPECT_EQ(h.final_step, -1);
    EXPECT_FALSE(h.reverse_dir);

    // The fields are moved off their defaults first, so the checks show that SetDefaults really
    // resets a used record.
    SifPathParams s;
    s.path_type = SifPathParams::PLANE;
    s.start_type = SifPathParams::POINT;
    s.plane_D = 4.0;
    s.SetDefaults();
    EXPECT_EQ(s.path_type, SifPathParams::CONST_N);
    EXPECT_EQ(s.start_type, 2);  // LENGTH in this record's numbering
    EXPECT_EQ(s.start_type, SifPathParams::LENGTH);
    EXPECT_EQ(s.plane_D, 0.0);
    EXPECT_EQ(s.const_n_dist, h.const_n_dist);
    EXPECT_EQ(s.max_n_dist, h.max_n_dist);
    EXPECT_EQ(s.final_step, -1);
    EXPECT_FALSE(s.do_smooth);
    EXPECT_EQ(s.poly_order, 1);
}

TEST(SifHistParams, DefaultRecordWritesTheDocumentedLinesAndReadsBack)
{
    const SifHistParams p;
    EXPECT_EQ(WriteText(p), kDefaultText);
    ExpectSame(ReadText(kDefaultText), SifHistParams());
}

// Goes from record to text, back to a record and to text again. The record comparison finds lost
// or altered fields, the text comparison a writer that is not stable.
TEST(SifHistParams, WriterIsAFixedPointForEveryOptionSet)
{
    struct Case {
        const char* name;
        SifHistParams params;
    };
    // Together with the full record, these cover the three path types and the three start types.
    // NONE writes neither a length nor a point, so both must come back as defaults.
    SifHistParams closest;
    closest.path_type = SifHistParams::CLOSEST;
    closest.near_n_dist = 0.375;
    closest.start_type = SifHistParams::NONE;
    SifHistParams length;
    // 0.0625 is 1/16, exact in binary and short enough to survive six digits, so an exact
    // comparison holds.
    length.start_length = 0.0625;
    length.final_front = 2;
    const Case cases[] = {{"full", FullParams()}, {"closest", closest}, {"length", length}, {"default", SifHistParams()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = WriteText(c.params);
        const SifHistParams back = ReadText(text);
        ExpectSame(back, c.params);
        EXPECT_EQ(WriteText(back), text);
    }
}

TEST(SifHistParams, DoublesFollowTheStreamPrecisionInTheCLocale)
{
    SifHistParams p;
    // 1/9 has no finite decimal form, so only the text is checked; reading it back would give
    // 0.111111, not the same double.
    p.const_n_dist = 1.0 / 9.0;
    EXPECT_NE(WriteText(p).find("CONST_N_DIST: 0.111111\n"), std::string::npos);

    // A section written earlier on the same stream may have raised the precision.
    std::ostringstream wide;
    wide.precision(15);
    p.Write(wide);
    EXPECT_NE(wide.str().find("CONST_N_DIST: 0.111111111111111\n"), std::string::npos);
    EXPECT_EQ(wide.precision(), 15);

    // A decimal comma in the stream's locale does not reach the section.
    struct CommaPoint : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    std::ostringstream comma;
    // The locale takes ownership of the facet and deletes it, so the plain new needs no matching
    // delete.
    comma.imbue(std::locale(std::locale::classic(), new CommaPoint));
    p.const_n_dist = 0.25;
    p.Write(comma);
    EXPECT_NE(comma.str().find("CONST_N_DIST: 0.25\n"), std::string::npos);
    // The comma must still be in force after Write, which changes the locale only for the duration
    // of the call.
    EXPECT_EQ(std::use_facet<std::numpunct<char>>(comma.getloc()).decimal_point(), ',');
}

TEST(SifHistParams, OptionalKeysAreWrittenOnlyWhenTheyMatter)
{
    SifHistParams p;
    p.start_front = 0;
    // Front indices are written only when greater than 0, so -2 is left out just like 0. Read into
    // a defaulted record, this text would give final_front 0.
    p.final_front = -2;
    std::string text = WriteText(p);
    EXPECT_EQ(text.find("START_FRONT:"), std::string::npos);
    EXPECT_EQ(text.find("FINAL_FRONT:"), std::string::npos);
    EXPECT_EQ(text.find("REVERSE_DIR:"), std::string::npos);

    // Reading leaves an unwritten field as the caller's record had it.
    std::istringstream in(text);
    SifHistParams target;
    target.final_front = -2;
    target.start_front = 5;
    target.Read(in);
    EXPECT_EQ(target.final_front, -2);
    EXPECT_EQ(target.start_front, 5);

    p = FullParams();
    text = WriteText(p);
    EXPECT_NE(text.find("REVERSE_DIR: TRUE\n"), std::string::npos);
    EXPECT_NE(text.find("KS_POLY_ORDER: 4\n"), std::string::npos);
    // The search text also occurs inside the "KS_POLY_ORDER:" key. The two orders differ, 4 and 2,
    // so a match here can only come from the least-squares line.
    EXPECT_NE(text.find("POLY_ORDER: 2\n"), std::string::npos);
    EXPECT_NE(text.find("PLANE_NORMAL: 0.5 -0.25 1.5\n"), std::string::npos);
    // Including the bracket in the search shows that nothing follows the start point, in
    // particular not the trailing START_STEP of the older layout.
    EXPECT_NE(text.find("START_TYPE: POINT\nSTART_POINT: 1.5 2.5 -3.5\n)\n"), std::string::npos);
    EXPECT_EQ(text.find("START_LENGTH:"), std::string::npos);
    EXPECT_EQ(text.find("CONST_N_DIST:"), std::string::npos);
}

// --- Reading ----------------------------------------------------------------------------------

TEST(SifHistParams, ReadsFromAfterTheKeywordAndWithoutOptionalKeys)
{
    // With no keyword line, the first line Read takes is the bracket, and the next must already be
    // VERSION. PATH_TYPE then ends the loop over the optional keys at once and is pushed back to
    // be read as the path type.
    const std::string body = "(\nVERSION: 1\nPATH_TYPE: CLOSEST\nNEAR_N_DIST: 0.3\nSMOOTH_KS: FALSE\n"
                             "LEAST_SQUARES: FALSE\nMIN_NDIST: 0.2\nMAX_NDIST: 0.8\nSTART_TYPE: NONE\n)\n";
    const SifHistParams p = ReadText(body);
    EXPECT_EQ(p.path_type, SifHistParams::CLOSEST);
    EXPECT_EQ(p.near_n_dist, 0.3);
    EXPECT_EQ(p.min_n_dist, 0.2);
    EXPECT_EQ(p.max_n_dist, 0.8);
    EXPECT_EQ(p.start_type, SifHistParams::NONE);
    EXPECT_EQ(p.start_step, 0);
    EXPECT_EQ(p.final_step, -1);
}

TEST(SifHistParams, ReverseDirAcceptsTrueInAnyCaseAndAnythingElseIsFalse)
{
    // A word other than "TRUE" is not an error for this key; only a missing value is.
    const struct {
        const char* word;
        bool expected;
    } cases[] = {{"TRUE", true}, {"true", true}, {"tRuE", true}, {"FALSE", false}, {"yes", false}, {"1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const std::string text = "SIF_HIST_PARAMS\n(\nVERSION: 1\nFINAL_STEP: 4\nREVERSE_DIR: " +
                                 std::string(c.word) + "\nSTART_STEP: 1\n" + kDefaultText.substr(kDefaultText.find("PATH_TYPE:"));
        const SifHistParams p = ReadText(text);
        EXPECT_EQ(p.reverse_dir, c.expected);
        EXPECT_EQ(p.final_step, 4);
        EXPECT_EQ(p.start_step, 1);  // keys in any order; a repeated key overwrites
    }
}

// After the start type, Read looks one line ahead: START_STEP there must be followed by
// START_FRONT, and another line is pushed back and must be the bracket. Write does not produce
// this form, so the text comes from a data file.
TEST(SifHistParams, OlderLayoutKeepsTheStartFrontAfterTheStartType)
{
    const SifHistParams p = ReadText(KelTest::ReadFile(KelTest::TestData("records/sif_hist_params_old_layout.txt")));
    EXPECT_EQ(p.path_type, SifHistParams::PLANE);
    EXPECT_EQ(p.plane_normal, KTools::Vec3D(0.0, 1.0, 0.0));
    EXPECT_EQ(p.plane_point, KTools::Vec3D(1.0, 2.0, 3.0));
    EXPECT_TRUE(p.do_smooth_Ks);
    EXPECT_EQ(p.Ks_poly_order, 2);
    EXPECT_TRUE(p.do_least_squares);
    EXPECT_EQ(p.poly_order, 3);
    EXPECT_EQ(p.min_smooth_n_dist, 0.1);
    EXPECT_EQ(p.max_smooth_n_dist, 0.9);
    EXPECT_EQ(p.start_type, SifHistParams::LENGTH);
    EXPECT_EQ(p.start_length, 1.25);
    EXPECT_EQ(p.start_step, 3);
    EXPECT_EQ(p.start_front, 2);
}

TEST(SifHistParams, MalformedSectionsRaiseTheirExceptions)
{
    const std::string tail = kDefaultText.substr(kDefaultText.find("PATH_TYPE:"));
    const std::string head = "SIF_HIST_PARAMS\n(\nVERSION: 1\n";
    enum Kind { kFormat, kVersion, kOption, kValues };
    // The kind depends on how Read looks at the line. START_STEP without a value fails a count
    // check and gives kFormat, while VERSION's value is fetched without one, so the iterator's own
    // exception arises. Counts include the key: a vector needs four tokens, and "PLANE_NORMAL: 0
    // 1" has three.
    const struct {
        const char* name;
        std::string text;
        Kind kind;
    } cases[] = {
        {"no version", "SIF_HIST_PARAMS\n(\nSTART_STEP: 0\n" + tail, kFormat},
        {"version 2", "SIF_HIST_PARAMS\n(\nVERSION: 2\n" + tail, kVersion},
        {"version without value", "SIF_HIST_PARAMS\n(\nVERSION:\n" + tail, kValues},
        {"start step without value", head + "START_STEP:\n" + tail, kFormat},
        {"lower-case path type", head + "PATH_TYPE: const_n\nCONST_N_DIST: 0.5\n", kOption},
        {"unknown start type", head + tail.substr(0, tail.find("START_TYPE:")) + "START_TYPE: length\n)\n", kOption},
        {"plane normal of two values", head + "PATH_TYPE: PLANE\nPLANE_NORMAL: 0 1\nPLANE_POINT: 0 0 0\n", kFormat},
        {"smoothing without order", head + "PATH_TYPE: CONST_N\nCONST_N_DIST: 0.5\nSMOOTH_KS: TRUE\nLEAST_SQUARES: FALSE\n",
         kFormat},
        {"bool key without value", head + "PATH_TYPE: CONST_N\nCONST_N_DIST: 0.5\nSMOOTH_KS:\n", kFormat},
        {"trailing start step without front", kDefaultText.substr(0, kDefaultText.size() - 2) + "START_STEP: 3\n)\n",
         kFormat},
        {"last line not a bracket", kDefaultText.substr(0, kDefaultText.size() - 2) + "}\n", kFormat},
        {"cut before the bracket", kDefaultText.substr(0, kDefaultText.size() - 2), kFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Kind thrown = kFormat;
        // Kept apart from the kind because thrown starts as kFormat; without this flag, a text
        // that reads without an exception would pass as a format failure.
        bool threw = true;
        try {
            ReadText(c.text);
            threw = false;
        } catch (const SifHistParams::FormatException&) {
            thrown = kFormat;
        } catch (const SifHistParams::VersionException&) {
            thrown = kVersion;
        } catch (const SifHistParams::BadSifHistOption&) {
            thrown = kOption;
        } catch (const KTools::FileIterator::NumValuesExc& e) {
            thrown = kValues;
            // The exception carries the line it arose on. The only case expected to end here is
            // the one with a bare "VERSION:".
            EXPECT_EQ(std::string(e.Line().CStr()), "VERSION:");
        }
        EXPECT_TRUE(threw);
        EXPECT_EQ(thrown, c.kind);
    }
}

TEST(SifHistParams, FieldsReadBeforeAFailureKeepTheirValues)
{
    // "maybe" counts as false and does not stop the read, which goes on to the unknown start type
    // "BOTH" and throws there. By then the step, the path and its distance have been stored.
    std::istringstream in("SIF_HIST_PARAMS\n(\nVERSION: 1\nSTART_STEP: 6\nPATH_TYPE: CLOSEST\nNEAR_N_DIST: 0.7\n"
                          "SMOOTH_KS: maybe\nLEAST_SQUARES: FALSE\nMIN_NDIST: 0\nMAX_NDIST: 1\nSTART_TYPE: BOTH\n)\n");
    SifHistParams p;
    EXPECT_THROW(p.Read(in), SifHistParams::BadSifHistOption);
    EXPECT_EQ(p.start_step, 6);
    EXPECT_EQ(p.path_type, SifHistParams::CLOSEST);
    EXPECT_EQ(p.near_n_dist, 0.7);
    EXPECT_FALSE(p.do_smooth_Ks);
}

TEST(SifHistParams, MutatedSectionsEndInTheDocumentedExceptions)
{
    const std::string text = WriteText(FullParams());
    int failures = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 300, 4117)) {
        SCOPED_TRACE(m.what);
        try {
            const SifHistParams p = ReadText(m.text);
            // What reads writes a section that reads back to the same text.
            const std::string again = WriteText(p);
            // The comparison starts from the first rewritten text, not from the mutated one. A
            // changed number may have more than six digits: 0.1234567 is written as 0.123457, and
            // from then on the text stays the same.
            EXPECT_EQ(WriteText(ReadText(again)), again);
        } catch (const SifHistParams::FormatException&) {
            ++failures;
        } catch (const SifHistParams::VersionException&) {
            ++failures;
        } catch (const SifHistParams::BadSifHistOption&) {
            ++failures;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            ++failures;
        }
    }
    // At least one mutation must be rejected; otherwise the loop could pass with an empty list or
    // with changes that never reach the reader's checks.
    EXPECT_GT(failures, 0);
}

}  // namespace
