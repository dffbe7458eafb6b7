/*
 * Checks the parameter section mostly by pushing text through the reader and the writer and
 * comparing fields, text or the exception raised. Small helpers wrap both directions, so a case
 * needs only its body lines or a filled record. Later groups cover the round trip over all kinds,
 * the temporary scaling of the first radius, and damaged files under limits of time and memory.
 * The settings defaults are cached per process and shared by all the tests, so a test that changes
 * them has to restore both the settings and the cache.
 */
#include "mesh_common/template_params.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/io/settings.hpp"
#include "testsupport/mutate.hpp"

namespace {

// Each call reads into a fresh record and lets exceptions through, so a caller sees either a
// completely read section or the reader's own error.
TemplateParams ReadText(const std::string& text)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    TemplateParams params;
    params.Read(it);
    return params;
}

std::string WriteText(const TemplateParams& params)
{
    std::ostringstream out;
    // A decimal of up to 15 significant digits survives the way into a double and back, so text
    // written here can be compared for equality after another read and write.
    out.precision(15);
    params.Write(out);
    return out.str();
}

// The body must end each of its lines with a newline, otherwise the closing bracket would become a
// value of the last key instead of a line of its own.
std::string Section(const std::string& body) { return "TEMPLATE_PARAMS\n(\nVERSION: 1\n" + body + ")\n"; }

TEST(TemplateParams, DefaultsAndMinimalSection)
{
    // The second text starts at the bracket, as when the caller has already consumed the keyword
    // line; both must give the same record.
    for (const std::string& text : {Section(""), std::string("(\nVERSION: 1\n)\n")}) {
        SCOPED_TRACE(text);
        const TemplateParams p = ReadText(text);
        EXPECT_TRUE(p.use_templates);
        EXPECT_EQ(p.temp_type, TemplateParams::CRACK);
        ASSERT_EQ(p.radii.Count(), 1);
        EXPECT_EQ(p.radii[0], -1.0);
        EXPECT_EQ(p.num_rings, 3);
        EXPECT_EQ(p.num_circ, 8);
        EXPECT_EQ(p.prog_ratio, 1.0);
        EXPECT_EQ(p.max_aspect, 2.0);
        EXPECT_EQ(p.front_elem_type, TemplateParams::WEDGE);
        EXPECT_EQ(p.notch_param_type, TemplateParams::NRING_AND_NARC);
        EXPECT_EQ(p.notch_num_on_arc, 16);
        EXPECT_EQ(p.model_output_type, TemplateParams::WITH_TEMPLATE);
    }
}

TEST(TemplateParams, SettingsDefaultsAreReadOncePerProcess)
{
    KTools::Settings& s = KTools::Settings::Instance();
    s.WriteString("kel_template", "num_rings", "5");
    s.WriteString("kel_template", "prog_ratio", "1.5");
    // Any record built by an earlier test has already filled the cache, so the new settings would
    // go unnoticed without this.
    TemplateParams::ResetSettingsCache();
    TemplateParams first;
    EXPECT_EQ(first.num_rings, 5);
    EXPECT_EQ(first.prog_ratio, 1.5);
    EXPECT_EQ(first.num_circ, 8);  // missing key: built-in value
    s.WriteString("kel_template", "num_rings", "7");
    TemplateParams second;
    EXPECT_EQ(second.num_rings, 5);  // the settings are not consulted again
    // Puts the shared settings back and empties the cache again; otherwise tests running later in
    // the same process would find 5 rings instead of the 3 they expect.
    s.RemoveEntry("kel_template", "num_rings");
    s.RemoveEntry("kel_template", "prog_ratio");
    TemplateParams::ResetSettingsCache();
    EXPECT_EQ(TemplateParams().num_rings, 3);
}

TEST(TemplateParams, KeyRules)
{
    // The two keys are aliases, and each line replaces the list: {0.5, 0.25} is gone once the
    // second line has stored {0.1}.
    const TemplateParams radii = ReadText(Section("TEMP_RADII: 0.5 0.25\nTEMP_RADIUS: 0.1\n"));
    ASSERT_EQ(radii.radii.Count(), 1);
    EXPECT_EQ(radii.radii[0], 0.1);
    EXPECT_EQ(ReadText(Section("TEMP_RADII:\n")).radii.Count(), 0);

    // The lower-case word counts as true, while "1" is not an error but simply false.
    EXPECT_TRUE(ReadText(Section("USE_TEMPLATES: true\n")).use_templates);
    EXPECT_FALSE(ReadText(Section("USE_TEMPLATES: 1\n")).use_templates);

    // No TET_ELEMS line is present, so the flag can only come from the front element key, whose
    // missing value means TET.
    const TemplateParams tet = ReadText(Section("TEMP_FRONT_ELEM_TYPE:\n"));
    EXPECT_EQ(tet.front_elem_type, TemplateParams::TET);
    EXPECT_TRUE(tet.tet_elems);

    // An unknown output word is tolerated, in contrast to the words of the other enumerated keys,
    // which throw.
    EXPECT_EQ(ReadText(Section("MODEL_OUTPUT_TYPE: SOMETHING\n")).model_output_type, TemplateParams::WITH_TEMPLATE);
    // The unknown key is skipped together with both its values, and the line after it is still
    // read.
    EXPECT_EQ(ReadText(Section("UNKNOWN_KEY: 3 4\nTEMP_NUM_RINGS: 4\n")).num_rings, 4);
}

TEST(TemplateParams, MalformedSectionsThrowTheirExceptions)
{
    struct Case {
        const char* what;
        std::string text;
        int kind;  // 0 FormatException, 1 VersionException, 2 NumValuesExc
    };
    // The kinds follow from how a value is fetched: VERSION: and MODEL_OUTPUT_TYPE: index the line
    // directly, so a missing value is the iterator's error (2), while the other keys shown without
    // a value check the count first and throw FormatException (0).
    const Case cases[] = {
        {"version 2", "TEMPLATE_PARAMS\n(\nVERSION: 2\n)\n", 1},
        {"no version line", "TEMPLATE_PARAMS\n(\nTEMP_NUM_RINGS: 3\n)\n", 0},
        {"version without value", "TEMPLATE_PARAMS\n(\nVERSION:\n)\n", 2},
        {"lower-case crack", Section("TEMP_TYPE: crack\n"), 0},
        {"radius type word", Section("TEMP_RADIUS_TYPE: ABS\n"), 0},
        {"key without value", Section("TEMP_PROG_RATIO:\n"), 0},
        {"output type without value", Section("MODEL_OUTPUT_TYPE:\n"), 2},
        {"end before bracket", "TEMPLATE_PARAMS\n(\nVERSION: 1\nTEMP_NUM_RINGS: 3\n", 0},
        // Files are exchanged between users: counts and reals are checked.
        {"zero rings", Section("TEMP_NUM_RINGS: 0\n"), 0},
        {"negative circ", Section("TEMP_NUM_CIRC: -8\n"), 0},
        {"huge arc count", Section("NOTCH_NUM_ON_ARC: 2000000000\n"), 0},
        {"text count", Section("NOTCH_NUM_RINGS: many\n"), 0},
        {"infinite ratio", Section("TEMP_PROG_RATIO: 1e999\n"), 0},
        {"nan radius", Section("TEMP_RADII: 0.1 nan\n"), 0},
        {"infinite aspect", Section("TEMP_MAX_ASPECT: inf\n"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stays -1 when nothing is thrown, which matches no kind, so a malformed section that
        // reads without complaint fails the case.
        int caught = -1;
        try {
            ReadText(c.text);
        } catch (const TemplateParams::FormatException&) {
            caught = 0;
        } catch (const TemplateParams::VersionException&) {
            caught = 1;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            caught = 2;
        }
        EXPECT_EQ(caught, c.kind);
    }
    // The upper limit itself is still accepted, which pins the range check as inclusive.
    EXPECT_EQ(ReadText(Section("NOTCH_NUM_ON_ARC: 10000\n")).notch_num_on_arc, TemplateParams::kMaxCount);
}

TEST(TemplateParams, WriteChoosesLinesAndReadsBack)
{
    TemplateParams crack;
    crack.front_elem_type = TemplateParams::COLLAPSED_BRICK;
    crack.constrained_front = false;
    // The constructor leaves one entry of -1.0, which would otherwise come first in the written
    // list.
    crack.radii.Clear();
    crack.radii.Append(0.125);
    // Exactly 15 digits, so the expected text below can repeat the literal unchanged.
    crack.radii.Append(0.333333333333333);
    crack.model_output_type = TemplateParams::TEMPLATE_ONLY;
    const std::string text = WriteText(crack);
    // Fixes the order of the lines as well as their content. TET_ELEMS stands before the front
    // element here, because only a TET front without tetrahedral elements reverses the two.
    EXPECT_EQ(text,
              "TEMPLATE_PARAMS\n(\nVERSION: 1\nUSE_TEMPLATES: TRUE\nTEMP_TYPE: CRACK\nTEMP_RADIUS_TYPE: ABSOLUTE\n"
              "TEMP_RADII: 0.125 0.333333333333333\nTEMP_PROG_RATIO: 1\nTEMP_NUM_RINGS: 3\nTEMP_NUM_CIRC: 8\n"
              "TEMP_MAX_ASPECT: 2\nTEMP_SIMP_INT: FALSE\nTET_ELEMS: FALSE\n"
              "TEMP_FRONT_ELEM_TYPE: COLLAPSED_BRICK\nTEMP_USE_QRTR_POINTS: TRUE\n"
              "TEMP_CONSTRAINED_FRONT: FALSE\nMODEL_OUTPUT_TYPE: TEMPLATE_ONLY\n)\n");
    const TemplateParams back = ReadText(text);
    EXPECT_FALSE(back.constrained_front);
    EXPECT_EQ(back.model_output_type, TemplateParams::TEMPLATE_ONLY);
    // Writing what was read must give the same text again, which also covers the fields not
    // compared one by one.
    EXPECT_EQ(WriteText(back), text);

    // constrained_front is still false in this record, but a WEDGE front does not write it, so the
    // value read back is the default true.
    crack.front_elem_type = TemplateParams::WEDGE;
    const std::string wedge = WriteText(crack);
    EXPECT_EQ(wedge.find("TEMP_CONSTRAINED_FRONT"), std::string::npos);
    EXPECT_TRUE(ReadText(wedge).constrained_front);

    TemplateParams notch;
    notch.temp_type = TemplateParams::NOTCH;
    notch.notch_draft_location = 0.25;  // not written: the draft angle is 0
    notch.notch_param_type = TemplateParams::RADIUS_AND_NARC;
    notch.notch_total_radius = 0.5;
    const std::string notchText = WriteText(notch);
    // A notch section has none of the crack lines for radii, rings or front elements. Elem aspect
    // 1 and draft angle 0 are defaults and leave no line either.
    EXPECT_EQ(notchText,
              "TEMPLATE_PARAMS\n(\nVERSION: 1\nUSE_TEMPLATES: TRUE\nTEMP_TYPE: NOTCH\nNOTCH_RADIUS: 0\n"
              "TET_ELEMS: FALSE\nNOTCH_PARAM_TYPE: RADIUS_AND_NARC\nNOTCH_TOTAL_RADIUS: 0.5\n"
              "NOTCH_NUM_ON_ARC: 16\nTEMP_MAX_ASPECT: 2\n)\n");
    EXPECT_EQ(ReadText(notchText).notch_draft_location, 0.0);

    TemplateParams off;
    off.use_templates = false;
    EXPECT_EQ(WriteText(off), "TEMPLATE_PARAMS\n(\nVERSION: 1\nUSE_TEMPLATES: FALSE\n)\n");
}

TEST(TemplateParams, MutatedSectionsEndInDocumentedExceptions)
{
    // A nonzero draft angle brings the notch branch and its optional angle line into the text,
    // which the default crack section does not contain.
    TemplateParams p;
    p.temp_type = TemplateParams::NOTCH;
    p.notch_draft_angle = 5.0;
    // Reading normally ends at the first closing bracket. When a mutation destroys that line, the
    // loop runs on into the notch section, whose keyword, bracket and VERSION: lines are then
    // skipped as unknown keys.
    const std::string text = WriteText(TemplateParams()) + WriteText(p);
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 300)) {
        SCOPED_TRACE(m.what);
        // A mutated section may still read successfully, so no outcome is asserted. The empty
        // handlers take the three documented errors; any other exception leaves the test body and
        // fails it.
        try {
            ReadText(m.text);
        } catch (const TemplateParams::FormatException&) {
        } catch (const TemplateParams::VersionException&) {
        } catch (const KTools::FileIterator::NumValuesExc&) {
        }
    }
}

}  // namespace

namespace {

// Every combination of template kind, front element kind, tetrahedral elements on or off, notch
// parameter type and radius type survives write, read, write unchanged at the precision flaw
// files use (a TET front without tetrahedral elements once came back with them on).
TEST(TemplateParams, RoundTripOfEveryKindCombination)
{
    const TemplateParams::FrontElemType elemTypes[] = {TemplateParams::WEDGE, TemplateParams::COLLAPSED_BRICK,
                                                       TemplateParams::TET};
    const TemplateParams::NotchParamType notchTypes[] = {
        TemplateParams::RADIUS_AND_NARC, TemplateParams::NRING_AND_NARC, TemplateParams::NRING_AND_RADIUS};
    const TemplateParams::RadiusType radiusTypes[] = {TemplateParams::ABSOLUTE, TemplateParams::RELATIVE,
                                                      TemplateParams::VARIABLE};
    // The loops make 2 * 3 * 2 * 3 * 3 = 108 records. The values that do not apply to a kind are
    // varied too, which shows that they do not disturb its section.
    for (const TemplateParams::TemplateType kind : {TemplateParams::CRACK, TemplateParams::NOTCH})
        for (const TemplateParams::FrontElemType elem : elemTypes)
            for (const bool tet : {false, true})
            for (const TemplateParams::NotchParamType notch : notchTypes)
                for (const TemplateParams::RadiusType radius : radiusTypes) {
                    TemplateParams p;
                    p.temp_type = kind;
                    p.front_elem_type = elem;
                    p.tet_elems = tet;
                    // From here on each value differs from its default, so a line the writer
                    // forgot or the reader ignored shows up as a default in the record read back.
                    p.constrained_front = false;
                    p.notch_param_type = notch;
                    p.radius_type = radius;
                    p.radii.Clear();
                    p.radii.Append(1.0 / 3.0);
                    p.radii.Append(0.0625);
                    p.prog_ratio = 1.25;
                    p.num_rings = 4;
                    p.num_circ = 12;
                    p.max_aspect = 2.0 / 3.0;
                    p.simp_int = true;
                    p.use_qrtr_points = false;
                    p.notch_radius = 0.015;
                    p.notch_total_radius = 0.2;
                    p.notch_num_on_arc = 9;
                    p.notch_num_rings = 5;
                    p.notch_elem_aspect = 1.5;
                    p.notch_draft_angle = 7.5;
                    p.notch_draft_location = 0.375;
                    p.model_output_type = TemplateParams::WITHOUT_TEMPLATE;
                    const std::string text = WriteText(p);
                    SCOPED_TRACE(text);
                    const TemplateParams back = ReadText(text);
                    // Equal text proves only that the written lines are stable. A field missing
                    // from the section would go unnoticed, hence the separate field checks below.
                    EXPECT_EQ(WriteText(back), text);
                    EXPECT_EQ(back.temp_type, kind);
                    EXPECT_EQ(back.model_output_type, TemplateParams::WITHOUT_TEMPLATE);
                    if (kind == TemplateParams::CRACK) {
                        EXPECT_EQ(back.front_elem_type, elem);
                        EXPECT_EQ(back.radius_type, radius);
                        ASSERT_EQ(back.radii.Count(), 2);
                        // 1/3 is written as 0.333333333333333, about 3e-16 below the original, so
                        // exact equality cannot hold although the text is stable.
                        EXPECT_NEAR(back.radii[0], 1.0 / 3.0, 1e-14);  // 15 digits written
                        EXPECT_EQ(back.num_rings, 4);
                        // The record had false. Only COLLAPSED_BRICK writes that line, so the
                        // other two fronts come back with the default true.
                        EXPECT_EQ(back.constrained_front, elem != TemplateParams::COLLAPSED_BRICK);
                    } else {
                        EXPECT_EQ(back.notch_param_type, notch);
                        EXPECT_EQ(back.notch_draft_location, 0.375);
                        EXPECT_EQ(back.notch_elem_aspect, 1.5);
                        // The notch block carries the two given values of its parameter type only.
                        EXPECT_EQ(back.notch_num_rings, notch == TemplateParams::RADIUS_AND_NARC ? 3 : 5);
                        EXPECT_EQ(back.notch_total_radius, notch == TemplateParams::NRING_AND_NARC ? 0.0 : 0.2);
                        EXPECT_EQ(back.notch_num_on_arc, notch == TemplateParams::NRING_AND_RADIUS ? 16 : 9);
                    }
                    // Holds for both kinds, since both write TET_ELEMS. The delicate case is a
                    // crack with a TET front and tet false: its front line is read first and turns
                    // the flag on, then "TET_ELEMS: FALSE" turns it off again.
                    EXPECT_EQ(back.tet_elems, tet);
                }
}

// The writer never uses these three spellings, so the round trips above cannot cover them.
// TEMP_RADIUS takes a whole list in spite of its singular name.
TEST(TemplateParams, AliasKeysRead)
{
    const TemplateParams p =
        ReadText(Section("TEMP_RADIUS: 0.5 0.25\nTEMP_NOTCH_RADIUS: 0.125\nNOTCH_TET_ELEMS: TRUE\n"));
    ASSERT_EQ(p.radii.Count(), 2);
    EXPECT_EQ(p.radii[1], 0.25);
    EXPECT_EQ(p.notch_radius, 0.125);
    EXPECT_TRUE(p.tet_elems);
}

// One scaling scenario. The first entry of radii is the value the reset must restore; any further
// entries must stay untouched.
struct ScaleCase {
    const char* what;
    std::vector<double> radii;
    std::vector<double> factors;  // ScaleRadii calls before the reset, in order
    double scaled;                // first radius after the scalings
};

// The growth driver may scale twice before one insertion (a split front, then the front-fit
// check); the reset after the insertion must bring back the user's radius, given or default.
TEST(TemplateParams, ResetBringsBackTheRadiusBeforeEveryPendingScaling)
{
    // The factors 0.5 and 0.75 give exactly the doubles listed here, so the results are compared
    // with EXPECT_EQ. In the last case 2.0 goes to 1.5 and then to 0.75, and the reset must return
    // to 2.0, not to 1.5.
    const ScaleCase cases[] = {
        {"default radius", {-1.0}, {0.75}, -0.75},
        {"given radius", {2.0}, {0.5}, 1.0},
        {"given radius, zero", {0.0}, {0.5}, 0.0},
        {"two radii", {-0.4, 3.0}, {0.5}, -0.2},
        {"default radius scaled twice", {-1.0}, {0.5, 0.5}, -0.25},
        {"given radius scaled twice", {2.0}, {0.75, 0.5}, 0.75},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.what);
        TemplateParams p;
        p.radii.Clear();
        for (const double r : c.radii) p.radii.Append(r);
        EXPECT_FALSE(p.RadiiScaled());
        for (const double f : c.factors) p.ScaleRadii(f);
        // Also true for the case with radius 0.0, whose value does not change: a pending scaling
        // is known by the flag and not by a difference between the radii.
        EXPECT_TRUE(p.RadiiScaled());
        EXPECT_EQ(p.radii[0], c.scaled);
        // After two factors this is still the radius from before the first one, because the second
        // call finds the flag set and does not save again.
        EXPECT_EQ(p.saved_radius, c.radii[0]);
        p.ResetRadii();
        EXPECT_EQ(p.radii[0], c.radii[0]);
        EXPECT_FALSE(p.RadiiScaled());
        // The reset puts the saved value back to -1.0, which here means that nothing is saved. The
        // default radius is the same number, so only the flag tells the two apart.
        EXPECT_EQ(p.saved_radius, -1.0);
        for (std::size_t i = 1; i < c.radii.size(); ++i) {
            EXPECT_EQ(p.radii[static_cast<int>(i)], c.radii[i]);  // only the first one moves
        }
        p.radii[0] = 5.0;  // without a pending scaling a reset leaves the radius alone
        p.ResetRadii();
        EXPECT_EQ(p.radii[0], 5.0);
    }
}

TEST(TemplateParams, ScalingStateAcrossDefaultsAndCopies)
{
    TemplateParams defaults;  // SetDefaults clears the flag but keeps the saved radius
    defaults.radii[0] = 4.0;
    // The first radius becomes 2.0 and 4.0 is saved; SetDefaults then replaces the list while this
    // scaling is pending.
    defaults.ScaleRadii(0.5);
    defaults.SetDefaults();
    EXPECT_FALSE(defaults.RadiiScaled());
    EXPECT_EQ(defaults.saved_radius, 4.0);
    EXPECT_EQ(defaults.radii[0], -1.0);
    // The cleared flag lets this call save again, so the leftover 4.0 is replaced by the -1.0 now
    // in the list.
    defaults.ScaleRadii(0.5);  // a scaling after the defaults saves the radius it finds
    EXPECT_EQ(defaults.saved_radius, -1.0);

    TemplateParams source;
    source.radii[0] = 3.0;
    // Taken before the scaling, so the checks at the end show that the copy has a radii list of
    // its own: the source moves to 6.0 and the copy stays at 3.0.
    TemplateParams copy(source);  // copies carry the scaling state
    source.ScaleRadii(2.0);
    TemplateParams assigned;
    // Assigned while the scaling is pending, so the flag, the saved 3.0 and the scaled 6.0 must
    // arrive together for a reset on the new object to work.
    assigned = source;
    EXPECT_TRUE(assigned.RadiiScaled());
    EXPECT_EQ(assigned.saved_radius, 3.0);
    EXPECT_EQ(assigned.radii[0], 6.0);
    EXPECT_FALSE(copy.RadiiScaled());
    EXPECT_EQ(copy.radii[0], 3.0);
}

TEST(TemplateParams, ScalingAnEmptyRadiiListDoesNothing)
{
    // A constructed record has one radius, so the empty list is made here by a key line without
    // values.
    TemplateParams p = ReadText(Section("TEMP_RADII:\n"));
    ASSERT_EQ(p.radii.Count(), 0);
    p.ScaleRadii(0.5);
    EXPECT_FALSE(p.RadiiScaled());
    EXPECT_EQ(p.saved_radius, -1.0);
    p.ResetRadii();
    EXPECT_EQ(p.radii.Count(), 0);
    // The two positions agree only if a newline directly follows the colon; a trailing blank or a
    // value would make the first search fail while the second still succeeds.
    EXPECT_EQ(WriteText(p).find("TEMP_RADII:\n"), WriteText(p).find("TEMP_RADII:"));
}

}  // namespace

namespace {

// The section on the whole battery of bad inputs, through a stream as the flaw and database
// files hand it over (the FIFO is refused by whoever opens those files by name): the section
// has its closing line, so whatever reads is the whole fixture's record; every other input is
// one of the section's two errors or the iterator's, quickly and in little memory.
TEST(TemplateParams, BatteryEndsInTheWholeSectionOrItsErrors)
{
    for (const char* fixture : {"msh3d/template_params_crack.txt", "msh3d/template_params_notch.txt"}) {
        SCOPED_TRACE(fixture);
        const std::string text = KelTest::ReadFile(KelTest::TestData(fixture));
        // The reference for the battery: any damaged input that reads without an error must give
        // this same text.
        const std::string whole = WriteText(ReadText(text));
        EXPECT_EQ(whole, text);  // the fixtures are as the writer lays them out
        int refused = 0;
        for (const KelTest::BadInput& input : KelTest::BadInputFiles(KelTest::TempDir("template_battery"), "t.txt", text)) {
            // Opening a FIFO for reading waits until a writer appears, so the ifstream below would
            // block the test.
            if (input.what == "a FIFO without a writer") continue;
            SCOPED_TRACE(input.what);
            // Opening the file, building the iterator and reading all happen inside the measured
            // call, so the limits below cover the whole way from the path to the record.
            const KelTest::ReadCost cost = KelTest::Measure([&] {
                std::ifstream in(input.path, std::ios::binary);
                KTools::FileIterator it(in, 0);
                TemplateParams params;
                try {
                    params.Read(it);
                    // An input may read successfully if its damage leaves the record alone, for
                    // instance behind the closing bracket. What must not happen is a partial
                    // record passing as a whole one.
                    EXPECT_EQ(WriteText(params), whole) << "a section read from part of its text";
                } catch (const TemplateParams::FormatException&) {
                    ++refused;
                } catch (const TemplateParams::VersionException&) {
                    ++refused;
                } catch (const KTools::FileIterator::NumValuesExc&) {
                    ++refused;
                } catch (const KTools::FileIterator::LineTooLongExc&) {
                    ++refused;
                } catch (const std::exception& e) {
                    ADD_FAILURE() << "escaped: " << e.what();
                }
            });
            // Checked for refused and accepted inputs alike, so a slow or memory-hungry way to an
            // error fails as well.
            EXPECT_LT(cost.seconds, KelTest::kBatterySeconds);
            EXPECT_LT(cost.peakGrowthMb, KelTest::kBatteryMegabytes);
        }
        // Guards the test itself: if no input were refused, the battery would not have exercised
        // the error paths for this fixture.
        EXPECT_GT(refused, 0);
    }
}

}  // namespace
