// The NASTRAN option model: its command lines as Python's shlex reads them, against word lists
// written out by hand from the command rule; the contact set numbering of Load; what Store gives
// back (every label with its flag, the fixed surface ids of the extra connections); the global
// model check on small files written here.
#include "gui/analysis_setup/models/options/nastran_opts_data.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/log_capture.hpp"
#include "testsupport/shlex_words.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

using KelTest::ShlexWords;
using KelTest::Strings;
using KelTest::Words;
using KTools::List;
using KTools::String;
using Vec = std::vector<std::string>;

// Fills every field of a contact record. The three fixed distances differ from a new model's 0.0,
// 0.01 and 0.0, so a value that is not carried over shows in a comparison.
NastranContactOpts ContactOpts(int id, int mainSurf, int mateSurf, double friction)
{
    NastranContactOpts opts;
    opts.contact_set_id = id;
    opts.main_surf_id = mainSurf;
    opts.mate_surf_id = mateSurf;
    opts.friction = friction;
    opts.min_dist = 0.5;
    opts.max_dist = 2.5;
    opts.offset = 0.25;
    return opts;
}

// Each case checks one command twice: the text after splitting by shell rules, and the argument
// list as it stands. Both must give the same words, so quoting may appear in the text alone.
TEST(NastranOptsData, CommandLinesReadByShlex)
{
    struct Case {
        const char* what;
        const char* executable;
        const char* base;
        int step;
        bool connected;
        const char* global;
        Vec words;
        // How many "invalid file" messages the call must log.
        int warnings;
    };
    // A step below 0 adds nothing to the job name; otherwise it is padded to at least three
    // digits, so 0 gives 000 and 1234 stays whole. Folder and extension of the base name are
    // dropped, and a connected global model with an accepted extension adds "_full". With "g.inp"
    // the extension is refused: the program is the only word left and one warning is logged.
    const Case cases[] = {
        {"static run in a folder", "nastran", "/runs/case.fdb", -1, false, "", {"nastran", "case.bdf"}, 0},
        {"a base name with a drive and backslashes", "nastran", "D:\\runs\\case.fdb", -1, false, "",
         {"nastran", "case.bdf"}, 0},
        {"step 0", "nastran", "plate.fdb", 0, false, "", {"nastran", "plate_STEP_000.bdf"}, 0},
        {"step 99", "nastran", "plate.fdb", 99, false, "", {"nastran", "plate_STEP_099.bdf"}, 0},
        {"step 100", "nastran", "plate.fdb", 100, false, "", {"nastran", "plate_STEP_100.bdf"}, 0},
        {"step 1234", "nastran", "plate.fdb", 1234, false, "", {"nastran", "plate_STEP_1234.bdf"}, 0},
        {"connected to g.dat", "nastran", "case.fdb", 2, true, "g.dat", {"nastran", "case_STEP_002_full.bdf"}, 0},
        {"connected to G.NAS (upper case)", "nastran", "case.fdb", -1, true, "/models/G.NAS",
         {"nastran", "case_full.bdf"}, 0},
        {"connected to a .bdf", "nastran", "case.fdb", -1, true, "glob.bdf", {"nastran", "case_full.bdf"}, 0},
        {"named but not connected", "nastran", "case.fdb", -1, false, "g.inp", {"nastran", "case.bdf"}, 0},
        {"connected to g.inp", "nastran", "case.fdb", -1, true, "g.inp", {"nastran"}, 1},
        {"executable in a folder with a blank", "/opt/my tools/nastran", "case", -1, false, "",
         {"/opt/my tools/nastran", "case.bdf"}, 0},
        {"executable already quoted", "\"/opt/my tools/nastran\"", "case", 5, false, "",
         {"/opt/my tools/nastran", "case_STEP_005.bdf"}, 0},
    };
    for (const Case& c : cases) {
        // A new model per case keeps the executable and the connection of one case out of the
        // next.
        NastranOptsData model;
        model.executable.Set(c.executable);
        model.connect_to_global.Set(c.connected);
        model.global_model.Set(c.global);
        // Must exist before the command is built to catch its warning. Being local to the loop, it
        // also keeps the warning of the "g.inp" case out of the count of the cases after it.
        KelTest::LogCapture log;
        List<String> args;
        const String text = model.BuildCommand(c.base, c.step, args);
        EXPECT_EQ(log.WarningsContaining("invalid file"), c.warnings) << c.what;
        bool ok = false;
        // ShlexWords sets `ok`, so the check of `ok` has to come after this line.
        EXPECT_EQ(ShlexWords(text.CStr(), ok), c.words) << c.what << ": " << text.CStr();
        EXPECT_TRUE(ok) << c.what;
        // The arguments are compared without any splitting: a path with a blank must be one
        // element and carry no quotes.
        EXPECT_EQ(Words(args), c.words) << c.what;
        // The executable is quoted once, whether it came quoted or not.
        EXPECT_EQ(std::string(text.CStr()).rfind("\"", 0), 0u) << c.what;
        // An executable that came with quotes and was quoted again would start with two in a row.
        // Neighbouring words do not trip this, as a blank stands between their quotes.
        EXPECT_EQ(std::string(text.CStr()).find("\"\""), std::string::npos) << c.what;
    }
}

// Pins the exact text, which the word comparison cannot do since splitting hides quotes and
// blanks.
TEST(NastranOptsData, TheWorkedExampleTheWarningTextAndEmptyCases)
{
    NastranOptsData model;
    model.executable.Set("nastran");
    // The blank at the end is part of the expected text: one follows each quoted word.
    EXPECT_STREQ(model.BuildCommand("case.fdb", -1).CStr(), "\"nastran\" \"case.bdf\" ");
    // Without a base name there is no job to run, so even a valid step gives an empty command.
    EXPECT_TRUE(model.BuildCommand("", 3).IsEmpty());

    model.connect_to_global.Set(true);
    model.global_model.Set("g.inp");
    KelTest::LogCapture log;
    model.BuildCommand("case.fdb", -1);
    // The full message is matched here, with the file name in it, where the table above looks for
    // a part of it only.
    EXPECT_EQ(log.Warnings("Global model file name: g.inp invalid file"), 1);

    // Set by hand to stand for a Load in progress. The base name and step are valid, so the flag
    // alone must empty the text, and the leftover argument has to go with it.
    model.loading = true;
    List<String> args = Strings({"stale"});
    EXPECT_TRUE(model.BuildCommand("case.fdb", 3, args).IsEmpty());
    EXPECT_EQ(args.Count(), 0);
}

// The main contact's id must end up greater than the crack contact's, and it moves only when it is
// not so already.
TEST(NastranOptsData, LoadNumbersTheMainContactAboveTheCrackContact)
{
    struct Case {
        int crack;
        int locglob;
        int expected;
    };
    // Equal ids move the main one (601 and 601 give 602), and so does a smaller one (600 gives
    // 602, 650 under 700 gives 701). The values 650 and 602 above 601 stay as they are.
    const Case cases[] = {{601, 601, 602}, {601, 650, 650}, {601, 600, 602}, {601, 602, 602}, {700, 650, 701}};
    for (const Case& c : cases) {
        NastranOutOptions record;
        record.crack_contact.contact_set_id = c.crack;
        record.locglob_contact.contact_set_id = c.locglob;
        NastranOptsData model;
        model.Load(record);
        // The crack contact's id is the fixed side of the rule and must come through unchanged in
        // each case.
        EXPECT_EQ(model.crack_contact.bctset_id.Get(), c.crack) << c.crack << "/" << c.locglob;
        EXPECT_EQ(model.locglob_contact.bctset_id.Get(), c.expected) << c.crack << "/" << c.locglob;
    }
}

// Fills a record by hand, loads it and reads the model back field by field, including one extra
// connection with its own contact and constraint parts.
TEST(NastranOptsData, LoadTakesTheRecordsValues)
{
    NastranOutOptions record;
    record.output_type = 2;
    record.front_elem_type = 1;
    record.quarter_point = false;
    record.contour_integral = true;
    record.num_contours = 6;
    record.executable = "/opt/nastran";
    record.has_global_model = true;
    record.global_model = "g.bdf";
    record.connection_type = 2;
    record.merge_tol = 0.5;
    record.keep_midside = false;
    record.geomcheck_off = true;
    record.command = "typed";
    // The main contact's id is left at the record's start value here, which matters for the 611
    // expected below.
    record.crack_contact = ContactOpts(610, 7, 8, 0.3);
    record.locglob_constraint_bgset_id = 720;
    record.locglob_constraint_search_dist = 3.0;
    record.locglob_constraint_ext_factor = 0.2;
    record.global_surf_labels = Strings({"G1", "G2"});
    record.global_surf_used = List<bool>{false, true};
    record.contact_kinds.Append(AnalysisOptions::kConstraint);
    record.contact_masters.Append(Strings({"GA"}));
    record.contact_slaves.Append(Strings({"LA", "LB"}));
    // The two surface ids of 9 have no place in the model; only the set id is looked at
    // afterwards.
    record.contact_options.Append(ContactOpts(605, 9, 9, 0.1));
    NastranConstraintOpts constraint;
    constraint.set_id = 705;
    constraint.search_dist = 4.0;
    record.constraint_options.Append(constraint);

    NastranOptsData model;
    model.Load(record);
    EXPECT_EQ(model.output_nset.Get(), 2);
    EXPECT_EQ(model.front_elem_type.Get(), 1);
    EXPECT_FALSE(model.quarter_point.Get());
    EXPECT_TRUE(model.contour_integral.Get());
    EXPECT_EQ(model.num_contours.Get(), 6);
    EXPECT_STREQ(model.executable.Get().CStr(), "/opt/nastran");
    EXPECT_TRUE(model.connect_to_global.Get());
    EXPECT_STREQ(model.global_model.Get().CStr(), "g.bdf");
    EXPECT_EQ(model.connection_type.Get(), 2);
    EXPECT_DOUBLE_EQ(model.merge_tol.Get(), 0.5);
    EXPECT_FALSE(model.rbe3_midsides.Get());
    EXPECT_TRUE(model.geomcheck_off.Get());
    EXPECT_STREQ(model.command.CStr(), "typed");
    EXPECT_EQ(model.crack_contact.bctset_id.Get(), 610);
    EXPECT_DOUBLE_EQ(model.crack_contact.friction.Get(), 0.3);
    EXPECT_DOUBLE_EQ(model.crack_contact.max_dist.Get(), 2.5);
    // Not a value from the record: the main id was not above 610, so Load made it 610 + 1.
    EXPECT_EQ(model.locglob_contact.bctset_id.Get(), 611);
    EXPECT_EQ(model.locglob_constraint.bgset_id.Get(), 720);
    EXPECT_DOUBLE_EQ(model.locglob_constraint.search_dist.Get(), 3.0);
    EXPECT_DOUBLE_EQ(model.locglob_constraint.ext_factor.Get(), 0.2);
    EXPECT_EQ(Words(model.stored_global_labels), (Vec{"G1", "G2"}));
    ASSERT_EQ(model.stored_global_flags.Count(), 2);
    EXPECT_TRUE(!model.stored_global_flags[0] && model.stored_global_flags[1]);
    ASSERT_EQ(model.extra_types.Count(), 1);
    // The core's kConstraint arrives as a plain int and must equal the model's own kind, 3. The
    // two enums have to keep the same numbers.
    EXPECT_EQ(model.extra_types[0], kNastranConstrainedSurfaces);
    EXPECT_EQ(Words(model.extra_slaves[0]), (Vec{"LA", "LB"}));
    EXPECT_EQ(model.extra_contacts[0].bctset_id.Get(), 605);
    EXPECT_EQ(model.extra_constraints[0].bgset_id.Get(), 705);
    EXPECT_DOUBLE_EQ(model.extra_constraints[0].search_dist.Get(), 4.0);

    // An empty command of a later record leaves the model's text.
    record.command = "";
    // The second Load runs on the same model, because only a model that already has a text can
    // show that an empty one does not replace it.
    model.Load(record);
    EXPECT_STREQ(model.command.CStr(), "typed");
}

// The offered labels and their flags must be in the model before Load, since Load only ticks what
// is offered and adds no label.
TEST(NastranOptsData, LoadTicksOfferedLocalLabelsAtTheirFirstPlaceOnly)
{
    NastranOptsData model;
    model.merge_surf_labels = Strings({"A", "B", "A"});
    for (int i = 0; i < 3; ++i) {
        bool off = false;
        model.merge_surf_flags.Append(&off);
    }
    NastranOutOptions record;
    record.merge_surf_labels = Strings({"A", "GONE", "B"});
    // The flags belong to the record's labels by position: A on, GONE on, B off.
    record.merge_surf_used = List<bool>{true, true, false};
    model.Load(record);
    ASSERT_EQ(model.merge_surf_flags.Count(), 3);
    // Of the two places offering A only the first is ticked. B stays off by its own flag, and
    // GONE, which is not offered, changes nothing.
    EXPECT_TRUE(model.merge_surf_flags[0]);
    EXPECT_FALSE(model.merge_surf_flags[1]);
    EXPECT_FALSE(model.merge_surf_flags[2]);
    EXPECT_EQ(model.merge_surf_labels.Count(), 3);
}

// Takes two extra connections through Load and Store, then checks what Store writes, what it
// replaces and what it leaves alone.
TEST(NastranOptsData, StoreWritesEveryLabelAndTheFixedExtraSurfaceIds)
{
    NastranOutOptions loaded;
    loaded.contact_kinds.Append(AnalysisOptions::kContactPaired);
    loaded.contact_kinds.Append(AnalysisOptions::kConstraint);
    // Surface ids such as 40 and 41 are chosen to differ from the fixed ones, so ids that were
    // merely passed through would be noticed.
    loaded.contact_options.Append(ContactOpts(603, 40, 41, 0.2));
    loaded.contact_options.Append(ContactOpts(604, 50, 51, 0.0));
    NastranConstraintOpts odd;
    odd.set_id = 703;
    odd.main_surf_id = 7;
    odd.mate_surf_id = 8;
    loaded.constraint_options.Append(odd);
    // The same local record is appended twice with another set id, so the two entries can be told
    // apart by 703 and 704.
    odd.set_id = 704;
    loaded.constraint_options.Append(odd);
    loaded.contact_masters = {Strings({"G1"}), Strings({"G2"})};
    loaded.contact_slaves = {Strings({"L1"}), Strings({"L2"})};

    NastranOptsData model;
    model.Load(loaded);
    // Offered after Load, so the flags are exactly the ones set here and no ticking from the
    // record has a say.
    model.merge_surf_labels = Strings({"L1", "L2"});
    bool on = true, off = false;
    model.merge_surf_flags.Append(&off);
    model.merge_surf_flags.Append(&on);
    model.global_surf_labels = Strings({"G1"});
    model.global_surf_flags.Append(&off);

    NastranOutOptions record;
    // Values the model does not hold are put into the target first; they show that Store writes
    // into a record without resetting it.
    record.crack_contact.main_surf_id = 11;
    record.crack_contact.mate_surf_id = 12;
    record.version = "MSC";
    record.command = "kept";
    model.Store(record);
    EXPECT_EQ(Words(record.merge_surf_labels), (Vec{"L1", "L2"}));
    ASSERT_EQ(record.merge_surf_used.Count(), 2);
    // L1 is off and still written: the record gets every offered label with its flag, not just the
    // ticked ones.
    EXPECT_TRUE(!record.merge_surf_used[0] && record.merge_surf_used[1]);
    EXPECT_EQ(Words(record.global_surf_labels), (Vec{"G1"}));
    ASSERT_EQ(record.global_surf_used.Count(), 1);
    EXPECT_FALSE(record.global_surf_used[0]);
    // The fixed records keep their surface ids; the fields the model does not hold stay.
    EXPECT_EQ(record.crack_contact.main_surf_id, 11);
    EXPECT_EQ(record.crack_contact.mate_surf_id, 12);
    EXPECT_STREQ(record.version.CStr(), "MSC");
    EXPECT_STREQ(record.command.CStr(), "kept");
    ASSERT_EQ(record.contact_kinds.Count(), 2);
    EXPECT_EQ(record.contact_kinds[0], AnalysisOptions::kContactPaired);
    EXPECT_EQ(record.contact_kinds[1], AnalysisOptions::kConstraint);
    ASSERT_EQ(record.contact_options.Count(), 2);
    ASSERT_EQ(record.constraint_options.Count(), 2);
    const int contactIds[2] = {603, 604};
    const int constraintIds[2] = {703, 704};
    for (int i = 0; i < 2; ++i) {
        // The set ids come from the loaded parts, in order, while the surface ids are the same for
        // both connections.
        EXPECT_EQ(record.contact_options[i].contact_set_id, contactIds[i]);
        EXPECT_EQ(record.contact_options[i].main_surf_id, 1);
        EXPECT_EQ(record.contact_options[i].mate_surf_id, 2);
        EXPECT_EQ(record.constraint_options[i].set_id, constraintIds[i]);
        EXPECT_EQ(record.constraint_options[i].main_surf_id, 101);
        EXPECT_EQ(record.constraint_options[i].mate_surf_id, 102);
    }
    EXPECT_DOUBLE_EQ(record.contact_options[0].friction, 0.2);
    EXPECT_EQ(Words(record.contact_masters[1]), (Vec{"G2"}));
    EXPECT_EQ(Words(record.contact_slaves[0]), (Vec{"L1"}));

    // While loading, nothing is written.
    NastranOutOptions untouched;
    untouched.executable = "before";
    // The model now differs from the target, so a Store that ignored `loading` would turn "before"
    // into "after".
    model.executable.Set("after");
    model.loading = true;
    model.Store(untouched);
    EXPECT_STREQ(untouched.executable.CStr(), "before");
}

// Start values seen without any Load. The model's own defaults are what a page shows until a
// record is loaded.
TEST(NastranOptsData, ANewModelHoldsTheRecordsStartValues)
{
    NastranOptsData model;
    EXPECT_EQ(model.crack_contact.bctset_id.Get(), 601);
    EXPECT_DOUBLE_EQ(model.crack_contact.max_dist.Get(), 0.01);
    EXPECT_EQ(model.locglob_constraint.bgset_id.Get(), 701);
    EXPECT_DOUBLE_EQ(model.locglob_constraint.search_dist.Get(), 1.0);
    EXPECT_DOUBLE_EQ(model.locglob_constraint.ext_factor.Get(), 0.01);
    EXPECT_EQ(model.output_nset.Get(), 0);
    EXPECT_FALSE(model.connect_to_global.Get());
    // Starts at 0, the same value the check gives for a usable file without quadratic solids, and
    // not at -1.
    EXPECT_EQ(model.global_model_check.Get(), 0);
    EXPECT_TRUE(model.executable.Get().IsEmpty());
}

// Covers the three results: -1 for an unusable path, 0 for linear solids only and 1 for quadratic
// ones.
TEST(NastranOptsData, TheGlobalModelCheck)
{
    // The file names below are relative, so this folder has to be in place before the first file
    // is written.
    KelTest::InTempDir dir("nastran_global_check");
    // Small-field cards: a four-node and a ten-node tetrahedron.
    { std::ofstream("lin.bdf") << "BEGIN BULK\nCTETRA         1       1       1       2       3       4\nENDDATA\n"; }
    {
        std::ofstream("quad.NAS") << "BEGIN BULK\n"
                                     "CTETRA         1       1       1       2       3       4       5       6\n"
                                     "               7       8       9      10\n"
                                     "ENDDATA\n";
    }
    { std::ofstream("g.inp") << "*NODE\n"; }
    // The name has an accepted extension, so the extension rule cannot refuse it; the directory
    // test has to.
    std::filesystem::create_directory("dir.dat");
    EXPECT_EQ(CheckNastranGlobalModel("missing.bdf"), -1);
    // This file exists and can be read; its extension alone makes it unusable.
    EXPECT_EQ(CheckNastranGlobalModel("g.inp"), -1);
    EXPECT_EQ(CheckNastranGlobalModel("dir.dat"), -1);
    EXPECT_EQ(CheckNastranGlobalModel(""), -1);
    EXPECT_EQ(CheckNastranGlobalModel("lin.bdf"), 0);
    // The ten nodes run over a continuation line, and the upper case extension must pass too.
    EXPECT_EQ(CheckNastranGlobalModel("quad.NAS"), 1);
}

}  // namespace
