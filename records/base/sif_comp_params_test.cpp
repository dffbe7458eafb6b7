/*
 * Checks that the parameter section is written to the exact character, reads back to an equal
 * record, accepts looser and older forms, and fails with the right exception for each kind of
 * damage. Most tests go through WriteText and ReadText, which turn a record into a string and a
 * string into a fresh default record, so a field missing from the text shows up as its default.
 * FullParams supplies the record with the optional lines present, and the fixture file serves both
 * the plain reading test and the mutation test.
 */
#include "records/base/sif_comp_params.hpp"

#include <cmath>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/mutate.hpp"

namespace {

// Gives the assertions a std::string, so names are compared by content with literals and printed
// readably on failure.
std::string Str(const KTools::String& s) { return std::string(s.CStr()); }

std::string WriteText(const SifCompParams& p)
{
    std::ostringstream out;
    p.Write(out);
    return out.str();
}

// Reads into a default record, as the database reader does.
SifCompParams ReadText(const std::string& text)
{
    // The iterator reads from this stream, so the stream is declared first and outlives it.
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    SifCompParams p;
    p.Read(it);
    return p;
}

const std::string kHead = "SIF_COMP_PARAMS\n(\nVERSION: 1\n";
// Built from kHead when the program starts. Objects in one source file are initialised in the
// order of their definitions, so kHead has to stay above this one.
const std::string kMinimal = kHead +
                             "SIF_METHOD: M_INTEGRAL\nDO_THERMAL_TERMS: FALSE\nDO_PRESSURE_TERMS: FALSE\n"
                             "DO_CRACK_FACE_CONTACT: FALSE\n)\n";

// Every stored field set away from its default.
SifCompParams FullParams()
{
    // The fields that are not stored keep their defaults here. Setting correct_mid_side would
    // break the round-trip test, because it is compared but not written.
    SifCompParams p;
    p.sif_method = SifCompParams::VCCT;
    p.do_therm_terms = true;
    p.ref_temp = 0.1 + 0.2;  // needs seventeen digits
    p.do_press_terms = true;
    p.do_crack_face_contact = true;
    p.large_rotations = true;
    p.init_stress = true;
    p.initial_model_type = 2;
    p.initial_mesh_file = "residual model.cdb";
    p.initial_stress_file = "residual.rst";
    p.initial_stress_step = 3;
    p.initial_stress_substep = 7;
    // Seven digits on purpose: a stream's default precision of six would print 1.23457e+06 and
    // lose the value.
    p.initial_stress_scale = 1234567.0;
    p.do_initial_strain = true;
    // Zero is a code without a name, so the files line has to carry the number "0" and read back
    // as 0.
    p.strain_model_type = 0;
    p.strain_mesh_file = "strain.inp";
    p.strain_file = "my strain.fil";
    p.strain_step = 4;
    p.strain_substep = -1;
    p.strain_scale = -2.5e-7;
    p.do_epj = true;
    // The reader sets this mark and the contact mark from the terms themselves, so they must be
    // true here for the record read back to compare equal.
    p.have_press_data = true;
    p.have_contact_data = true;
    p.have_epj_data = true;
    p.do_midside_dc = true;
    return p;
}

TEST(SifCompParams, DefaultsAndTheirSection)
{
    const SifCompParams p;
    EXPECT_EQ(p.sif_method, 0);
    EXPECT_EQ(p.ref_temp, -10000.0);
    EXPECT_EQ(p.initial_model_type, 0);
    EXPECT_EQ(p.initial_stress_step, 1);
    EXPECT_EQ(p.initial_stress_substep, -1);
    EXPECT_EQ(p.initial_stress_scale, 1.0);
    EXPECT_EQ(p.strain_step, 1);
    EXPECT_EQ(p.strain_substep, -1);
    EXPECT_EQ(p.strain_scale, 1.0);
    EXPECT_FALSE(p.do_therm_terms || p.do_press_terms || p.do_crack_face_contact || p.large_rotations ||
                 p.init_stress || p.do_initial_strain || p.do_epj || p.flaw_mark || p.have_press_data ||
                 p.have_contact_data || p.have_epj_data || p.do_midside_dc || p.finite_strains ||
                 p.correct_mid_side);
    // With the defaults no optional line appears, and the reference temperature is left out
    // because thermal terms are off.
    EXPECT_EQ(WriteText(p), kMinimal);
}

TEST(SifCompParams, WritesEveryLineInOrder)
{
    // Shows the quoting and number rules side by side: only the names with blanks are in quotes,
    // 0.1 + 0.2 takes all its digits, and 1234567.0 has neither exponent nor decimal point.
    const std::string expected = kHead +
                                 "SIF_METHOD: VCCT\nDO_THERMAL_TERMS: TRUE\nREF_TEMPERATURE: 0.30000000000000004\n"
                                 "DO_PRESSURE_TERMS: TRUE\nDO_CRACK_FACE_CONTACT: TRUE\nLARGE_ROTATIONS: TRUE\n"
                                 "INIT_STRESS: TRUE\nINIT_STRESS_FILES: ANSYS \"residual model.cdb\" residual.rst\n"
                                 "INIT_STRESS_STEP: 3 7 1234567\nINIT_STRAIN: TRUE\n"
                                 "INIT_STRAIN_FILES: 0 strain.inp \"my strain.fil\"\nINIT_STRAIN_STEP: 4 -1 -2.5e-07\n"
                                 "HAVE_EPJ_DATA: TRUE\nDO_EPJ: TRUE\nDO_MIDSIDE_DC: TRUE\n)\n";
    // A stream left at three digits in fixed notation by an earlier writer changes nothing.
    std::ostringstream out;
    out << std::setprecision(3) << std::fixed;
    FullParams().Write(out);
    EXPECT_EQ(out.str(), expected);
    // Write must also hand the stream back as it found it, with three digits and fixed notation
    // still set.
    EXPECT_EQ(out.precision(), 3);
    EXPECT_TRUE((out.flags() & std::ios_base::fixed) != 0);
}

TEST(SifCompParams, WrittenSectionReadsBackEqualAndRewritesIdentically)
{
    const SifCompParams full = FullParams();
    const std::string text = WriteText(full);
    const SifCompParams back = ReadText(text);
    // The class defines only operator!=, so equality is asserted as its negation throughout these
    // tests.
    EXPECT_FALSE(back != full);
    EXPECT_EQ(Str(back.initial_mesh_file), "residual model.cdb");
    EXPECT_EQ(Str(back.strain_file), "my strain.fil");
    EXPECT_EQ(back.initial_stress_scale, 1234567.0);
    EXPECT_EQ(back.ref_temp, 0.1 + 0.2);
    // Identical text on the second write catches a loss that the comparison of fields could miss.
    EXPECT_EQ(WriteText(back), text);

    // Each method by its keyword.
    const char* words[] = {"M_INTEGRAL", "DISP_CORR", "VCCT", "VCE", "EDI-J"};
    // The words are spelled out again instead of taken from the writer's table, so a reordered
    // table fails here even though writing and reading would still agree with each other.
    for (int m = 0; m < 5; ++m) {
        SCOPED_TRACE(words[m]);
        SifCompParams p;
        p.sif_method = m;
        const std::string t = WriteText(p);
        EXPECT_NE(t.find(std::string("SIF_METHOD: ") + words[m] + "\n"), std::string::npos);
        EXPECT_EQ(ReadText(t).sif_method, m);
    }
    SifCompParams odd;
    // Outside the range 0 to 4 the writer falls back to M_INTEGRAL, which makes the text the same
    // as for a default record.
    odd.sif_method = 9;
    EXPECT_EQ(WriteText(odd), kMinimal);
}

TEST(SifCompParams, FieldsThatAreNotStored)
{
    SifCompParams p;
    p.correct_mid_side = true;
    p.finite_strains = true;
    p.flaw_mark = true;
    p.init_stress = true;  // without both file names the initial stress is not written
    p.initial_mesh_file = "only_mesh.cdb";
    // Reading starts from a default record, so a false value here means that the section did not
    // carry the field.
    const SifCompParams back = ReadText(WriteText(p));
    EXPECT_FALSE(back.correct_mid_side || back.finite_strains || back.flaw_mark || back.init_stress);
    // With thermal terms off the reference temperature reads as 0, not -10000.
    EXPECT_EQ(back.ref_temp, 0.0);
}

TEST(SifCompParams, ReadsTheFixtureFromTheLineAfterItsKeyword)
{
    std::istringstream in(KelTest::ReadFile(KelTest::TestData("records/sif_comp_params.txt")));
    // Both iterators share one stream. The second finds the bracket line only if the first has
    // taken no more than the keyword line, and Read then goes the way where the keyword is already
    // gone.
    KTools::FileIterator keyword(in, 0);
    keyword.NextLine();  // the database reader has read the keyword line ...
    KTools::FileIterator it(in, 0);  // ... and reads the section with a new iterator on the stream
    SifCompParams p;
    p.Read(it);
    // Read has to stop on the closing line and not beyond it, so that the next section's keyword
    // is still there for whoever reads on.
    EXPECT_EQ(Str(it.Line()), ")");
    it.NextLine();
    EXPECT_EQ(Str(it[0]), "GROWTH_PARAMS");

    // These values repeat the fixture's text, so a change to that file needs a matching change
    // here.
    EXPECT_EQ(p.sif_method, SifCompParams::DISP_CORR);
    EXPECT_TRUE(p.do_therm_terms);
    EXPECT_EQ(p.ref_temp, 21.5);
    EXPECT_TRUE(p.do_press_terms && p.have_press_data);
    EXPECT_FALSE(p.do_crack_face_contact || p.have_contact_data);
    EXPECT_TRUE(p.large_rotations && p.init_stress && p.do_initial_strain);
    EXPECT_EQ(p.initial_model_type, 2);
    EXPECT_EQ(Str(p.initial_mesh_file), "residual model.cdb");
    EXPECT_EQ(Str(p.initial_stress_file), "residual.rst");
    EXPECT_EQ(p.initial_stress_step, 2);
    EXPECT_EQ(p.initial_stress_substep, -1);
    EXPECT_EQ(p.initial_stress_scale, 0.5);
    EXPECT_EQ(p.strain_model_type, 4);
    EXPECT_EQ(Str(p.strain_mesh_file), "strain.inp");
    EXPECT_EQ(Str(p.strain_file), "strain.fil");
    EXPECT_EQ(p.strain_step, 1);
    EXPECT_EQ(p.strain_substep, 3);
    EXPECT_EQ(p.strain_scale, 2.0);
    EXPECT_TRUE(p.have_epj_data && p.do_epj && p.do_midside_dc);
}

TEST(SifCompParams, ReadsLooseAndOlderForms)
{
    // Stops before the pressure line, so that each section below can go on with its own pressure
    // and contact lines.
    const std::string body = "SIF_METHOD: VCE\nDO_THERMAL_TERMS: false\n";
    // Booleans ignore case; YES is false. The pressure mark stays set once set.
    SifCompParams p;
    // Set before the read to show that "DO_PRESSURE_TERMS: False" does not clear it.
    p.have_press_data = true;
    std::istringstream in(kHead + body + "DO_PRESSURE_TERMS: False\nDO_CRACK_FACE_CONTACT: True\nDO_EPJ: YES\n)\n");
    KTools::FileIterator it(in, 0);
    p.Read(it);
    EXPECT_FALSE(p.do_press_terms);
    EXPECT_TRUE(p.have_press_data);
    EXPECT_TRUE(p.do_crack_face_contact && p.have_contact_data);
    EXPECT_FALSE(p.do_epj);

    // The older pressure-type key with its line, and the two-token initial-stress form.
    p = ReadText(kHead + body +
                 "DO_PRESSURE_TERMS: TRUE\nCF_PRESSURE_TYPE: 1\n 0.5 0.25\nDO_CRACK_FACE_CONTACT: FALSE\n"
                 "INIT_STRESS: TRUE\nOLD_FILES: x\nOLD_STEP: 1 2 3\nDO_MIDSIDE_DC: TRUE\n)\n");
    // The mid-side key comes after the skipped lines, so finding it set proves that reading picked
    // up again at the right line.
    EXPECT_TRUE(p.have_press_data && p.init_stress && p.do_midside_dc);
    EXPECT_EQ(Str(p.initial_mesh_file), "");

    // A type code written as a number reads back by name lookup: "0" and unknown words are 0.
    p = ReadText(kHead + body +
                 "DO_PRESSURE_TERMS: FALSE\nDO_CRACK_FACE_CONTACT: FALSE\n"
                 "INIT_STRESS: TRUE\nINIT_STRESS_FILES: Ansys a b\nINIT_STRESS_STEP: 1 1 1\n)\n");
    // "Ansys" is not taken for ANSYS: type names are matched with their case, unlike the booleans.
    EXPECT_EQ(p.initial_model_type, 0);
}

TEST(SifCompParams, ErrorsByKind)
{
    // Completes kHead up to the closing line. The last check of this test reads the two together
    // without an error, so a failing case below owes its error to what it adds, drops or changes.
    const std::string four = "SIF_METHOD: VCE\nDO_THERMAL_TERMS: FALSE\nDO_PRESSURE_TERMS: FALSE\n"
                             "DO_CRACK_FACE_CONTACT: FALSE\n";
    struct Case {
        const char* what;
        std::string text;
        int kind;  // 0 FormatException, 1 VersionException, 2 NumValuesExc
    };
    // The kind depends on which check is met first. A files line with two values has three parts
    // with its key, so it passes the two-part test and fails the count of four, kind 2. With the
    // files line missing, the step line stands in its place with five parts and fails the key
    // check, kind 0.
    const Case kCases[] = {
        {"version 2", "SIF_COMP_PARAMS\n(\nVERSION: 2\n" + four + ")\n", 1},
        {"no version", "SIF_COMP_PARAMS\n(\n" + four + ")\n", 0},
        {"unknown method", kHead + "SIF_METHOD: J_INTEGRAL\nDO_THERMAL_TERMS: FALSE\n)\n", 0},
        {"lower-case method", kHead + "SIF_METHOD: vcct\n)\n", 0},
        {"method line missing", kHead + "DO_THERMAL_TERMS: FALSE\n)\n", 0},
        {"thermal without temperature", kHead + "SIF_METHOD: VCE\nDO_THERMAL_TERMS: TRUE\nDO_PRESSURE_TERMS: FALSE\n)\n", 0},
        {"boolean without value", kHead + "SIF_METHOD: VCE\nDO_THERMAL_TERMS:\n)\n", 2},
        {"contact line missing", kHead + "SIF_METHOD: VCE\nDO_THERMAL_TERMS: FALSE\nDO_PRESSURE_TERMS: FALSE\n)\n", 0},
        {"unknown optional key", kHead + four + "REF_TEMPERATURE: 3\n)\n", 0},
        {"files line with two values", kHead + four + "INIT_STRESS: TRUE\nINIT_STRESS_FILES: ANSYS a\nINIT_STRESS_STEP: 1 1 1\n)\n", 2},
        {"files line missing", kHead + four + "INIT_STRAIN: TRUE\nINIT_STRAIN_STEP: 1 1 1 1\n)\n", 0},
        {"step line short", kHead + four + "INIT_STRAIN: TRUE\nINIT_STRAIN_FILES: ANSYS a b\nINIT_STRAIN_STEP: 1 1\n)\n", 2},
        {"no closing line", kHead + four, 0},
        {"closing line with more", kHead + four + ") x\n", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Stays at -1 when nothing is thrown, which matches no case. An exception of another type
        // leaves the loop and fails the test.
        int kind = -1;
        try {
            ReadText(c.text);
        } catch (const SifCompParams::FormatException&) {
            kind = 0;
        } catch (const SifCompParams::VersionException&) {
            kind = 1;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            kind = 2;
        }
        EXPECT_EQ(kind, c.kind);
    }
    EXPECT_FALSE(ReadText(kHead + four + ")\n").do_crack_face_contact);  // complete without optional keys
}

TEST(SifCompParams, InequalityLooksAtEveryComparedField)
{
    using Change = std::function<void(SifCompParams&)>;
    // One entry for each compared field, each with a value other than the default; substep changes
    // to 0 because its default is -1. A field added to operator!= needs an entry here, or its
    // comparison goes untested.
    const std::vector<std::pair<const char*, Change>> kChanges = {
        {"sif_method", [](SifCompParams& p) { p.sif_method = 1; }},
        {"correct_mid_side", [](SifCompParams& p) { p.correct_mid_side = true; }},
        {"do_therm_terms", [](SifCompParams& p) { p.do_therm_terms = true; }},
        {"ref_temp", [](SifCompParams& p) { p.ref_temp = 20.0; }},
        {"do_press_terms", [](SifCompParams& p) { p.do_press_terms = true; }},
        {"do_crack_face_contact", [](SifCompParams& p) { p.do_crack_face_contact = true; }},
        {"large_rotations", [](SifCompParams& p) { p.large_rotations = true; }},
        {"init_stress", [](SifCompParams& p) { p.init_stress = true; }},
        {"initial_model_type", [](SifCompParams& p) { p.initial_model_type = 4; }},
        {"initial_mesh_file", [](SifCompParams& p) { p.initial_mesh_file = "m"; }},
        {"initial_stress_file", [](SifCompParams& p) { p.initial_stress_file = "s"; }},
        {"initial_stress_step", [](SifCompParams& p) { p.initial_stress_step = 2; }},
        {"initial_stress_substep", [](SifCompParams& p) { p.initial_stress_substep = 0; }},
        {"initial_stress_scale", [](SifCompParams& p) { p.initial_stress_scale = 2.0; }},
        {"do_initial_strain", [](SifCompParams& p) { p.do_initial_strain = true; }},
        {"strain_model_type", [](SifCompParams& p) { p.strain_model_type = 8; }},
        {"strain_mesh_file", [](SifCompParams& p) { p.strain_mesh_file = "m"; }},
        {"strain_file", [](SifCompParams& p) { p.strain_file = "s"; }},
        {"strain_step", [](SifCompParams& p) { p.strain_step = 2; }},
        {"strain_substep", [](SifCompParams& p) { p.strain_substep = 0; }},
        {"strain_scale", [](SifCompParams& p) { p.strain_scale = 0.5; }},
        {"do_epj", [](SifCompParams& p) { p.do_epj = true; }},
        {"have_press_data", [](SifCompParams& p) { p.have_press_data = true; }},
        {"have_contact_data", [](SifCompParams& p) { p.have_contact_data = true; }},
        {"have_epj_data", [](SifCompParams& p) { p.have_epj_data = true; }},
        {"do_midside_dc", [](SifCompParams& p) { p.do_midside_dc = true; }},
    };
    const SifCompParams base;
    for (const auto& [name, change] : kChanges) {
        SCOPED_TRACE(name);
        SifCompParams p;
        change(p);
        // Both directions are checked, since a comparison that mixed up its two sides could pass
        // in one of them.
        EXPECT_TRUE(p != base);
        EXPECT_TRUE(base != p);
    }
    SifCompParams same;
    same.flaw_mark = true;
    same.finite_strains = true;
    EXPECT_FALSE(same != base);
    SifCompParams nan;
    nan.ref_temp = std::nan("");
    // NaN is unequal even to itself, so a record holding one differs from itself and looks changed
    // at each comparison.
    EXPECT_TRUE(nan != nan);
    const SifCompParams copy(FullParams());
    EXPECT_FALSE(copy != FullParams());
}

TEST(SifCompParams, MutatedSectionsFailCleanly)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("records/sif_comp_params.txt"));
    int read = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 300, 4113)) {
        SCOPED_TRACE(m.what);
        std::istringstream in(m.text);
        KTools::FileIterator it(in, 0);
        SifCompParams p;
        // A damaged section may either read or fail with one of the three known exceptions.
        // Another type escapes the handlers and fails the test.
        try {
            p.Read(it);
            ++read;
            const std::string again = WriteText(p);
            // The comparison is between two written texts, not with the mutated input, because
            // reading may drop or normalise things: a skipped older form leaves no file names, and
            // its block is then not written.
            EXPECT_EQ(WriteText(ReadText(again)), again);
        } catch (const SifCompParams::FormatException&) {
        } catch (const SifCompParams::VersionException&) {
        } catch (const KTools::FileIterator::NumValuesExc&) {
        }
    }
    // Without at least one mutation that still reads, the rewrite check above would never have
    // run.
    EXPECT_GT(read, 0);
}

}  // namespace
