// The ABAQUS option model: its command lines as Python's shlex reads them, against word lists
// written out by hand from the command rule; what Load takes from the core's record and Store
// gives back; the contact and tie records' starting values.
#include "gui/analysis_setup/models/options/abaqus_opts_data.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/log_capture.hpp"
#include "testsupport/shlex_words.hpp"

namespace {

using KelTest::ShlexWords;
using KelTest::Strings;
using KelTest::Words;
using KTools::List;
using KTools::String;
using Vec = std::vector<std::string>;

// A model loaded from a record with the given run options.
AbaqusOptsData Loaded(const AbaqusOutOptions& record)
{
    AbaqusOptsData model;
    model.Load(record);
    return model;
}

// Sets the model's fields directly, without Load, and checks the display text and the argument
// vector against one word list. Both must give the same words, so the quotes in the text may not
// change what a shell would pass on.
TEST(AbaqusOptsData, CommandLinesReadByShlex)
{
    struct Case {
        const char* what;
        const char* executable;
        const char* base;
        // Below 0 the job name gets no step part; from 0 on the step is padded to three digits, so
        // 3 becomes _STEP_003.
        int step;
        bool connected;
        const char* global;
        int procs;
        bool askDelete;
        bool fileOnly;
        // The words without quotes, expected from the split text as well as from `args`.
        Vec words;
        int warnings;
    };
    // The cpus word is expected for 4 and 2 processors but not for 0 or 1, and ask_delete=NO where
    // askDelete is false. A connected .inp global model adds _full to the job name; one with
    // another extension adds nothing and logs a warning. With fileOnly set, -datacheck takes the
    // place of -analysis.
    const Case cases[] = {
        {"connected to an .inp global model", "/opt/abq/abaqus", "bracket", 12, true, "global.inp", 4, false, false,
         {"/opt/abq/abaqus", "job=bracket_STEP_012_full", "cpus=4", "ask_delete=NO", "-interactive", "-analysis"}, 0},
        {"global model in a folder", "abaqus", "bracket", 12, true, "/models/run 1/global.inp", 1, true, false,
         {"abaqus", "job=bracket_STEP_012_full", "-interactive", "-analysis"}, 0},
        {"global model that is no .inp file", "abaqus", "bracket", 12, true, "global.dat", 1, true, false,
         {"abaqus", "job=bracket_STEP_012", "-interactive", "-analysis"}, 1},
        {"global model named but not connected", "abaqus", "bracket", 12, false, "global.inp", 1, true, false,
         {"abaqus", "job=bracket_STEP_012", "-interactive", "-analysis"}, 0},
        {"file only", "abaqus", "bracket", 3, false, "", 0, true, true,
         {"abaqus", "job=bracket_STEP_003", "-interactive", "-datacheck"}, 0},
        {"static run: the base name itself", "abaqus", "bracket", -1, false, "", 1, true, false,
         {"abaqus", "job=bracket", "-interactive", "-analysis"}, 0},
        {"step 0 and a base name with its extension", "abaqus", "/work/bracket.inp", 0, false, "", 2, true, false,
         {"abaqus", "job=bracket_STEP_000", "cpus=2", "-interactive", "-analysis"}, 0},
        {"executable in a folder with a blank", "/opt/my tools/abaqus", "b", 123, false, "", 1, true, false,
         {"/opt/my tools/abaqus", "job=b_STEP_123", "-interactive", "-analysis"}, 0},
        {"executable already quoted", "\"/opt/my tools/abaqus\"", "b", 5, false, "", 1, true, false,
         {"/opt/my tools/abaqus", "job=b_STEP_005", "-interactive", "-analysis"}, 0},
    };
    for (const Case& c : cases) {
        AbaqusOptsData model;
        model.executable.Set(c.executable);
        model.connect_to_global.Set(c.connected);
        model.global_model.Set(c.global);
        model.num_procs = c.procs;
        model.ask_delete = c.askDelete;
        model.file_only.Set(c.fileOnly);
        // Created inside the loop and before the command is built, so the count below covers this
        // case's warnings alone.
        KelTest::LogCapture log;
        List<String> args;
        const String text = model.BuildCommand(c.base, c.step, args);
        EXPECT_EQ(log.WarningsContaining("not .inp file"), c.warnings) << c.what;
        // Starts as false, so the check below passes only if ShlexWords reports that it could read
        // the text.
        bool ok = false;
        EXPECT_EQ(ShlexWords(text.CStr(), ok), c.words) << c.what << ": " << text.CStr();
        EXPECT_TRUE(ok) << c.what;
        EXPECT_EQ(Words(args), c.words) << c.what;
        // The executable is quoted once, whether it came quoted or not.
        EXPECT_EQ(std::string(text.CStr()).rfind("\"", 0), 0u) << c.what;
        // A second pair of quotes round an already quoted executable would leave two quotes side
        // by side.
        EXPECT_EQ(std::string(text.CStr()).find("\"\""), std::string::npos) << c.what;
    }
}

TEST(AbaqusOptsData, TheCommandOfTheWorkedExampleAndWhileLoading)
{
    AbaqusOptsData model;
    model.executable.Set("abaqus.bat");
    model.num_procs = 1;
    model.ask_delete = true;
    // Compares the exact text, including the quotes and the blank at the end. One processor and
    // ask_delete set to true add no words.
    EXPECT_STREQ(model.BuildCommand("bracket", 3).CStr(), "\"abaqus.bat\" job=bracket_STEP_003 -interactive -analysis ");
    // With an empty base name and no step there is nothing to name the job by, and the command is
    // empty.
    EXPECT_TRUE(model.BuildCommand("", -1).IsEmpty());

    model.loading = true;
    // The leftover element shows that the arguments are cleared even when `loading` makes
    // BuildCommand return early.
    List<String> args = Strings({"stale"});
    EXPECT_TRUE(model.BuildCommand("bracket", 3, args).IsEmpty());
    EXPECT_EQ(args.Count(), 0);
}

// A contact entry whose every field differs from the starting values.
AbaqusContactOpts ContactOf(int i)
{
    // For i = 2 this gives type 2, "inter_2", tied true, adjust 2.5 and include_front false.
    // `tied` and `include_front` are opposites for every i, so a copy that exchanged the two would
    // be noticed.
    AbaqusContactOpts c;
    c.type = i % 4;
    c.surf_interact = String(("inter_" + std::to_string(i)).c_str());
    c.surf_behavior = 0;
    c.friction = 0.1 * (i + 1);
    c.small_sliding = true;
    c.tied = (i % 2) == 0;
    c.adjust = 0.5 + i;
    c.nlgeom = true;
    c.include_front = (i % 2) == 1;
    c.include_normals = true;
    return c;
}

// Compares the ten fields one by one. The doubles are compared exactly because loading and storing
// copy them without arithmetic; `i` is printed to tell which entry failed.
void ExpectSameContact(const AbaqusContactOpts& a, const AbaqusContactOpts& b, int i)
{
    EXPECT_EQ(a.type, b.type) << i;
    EXPECT_STREQ(a.surf_interact.CStr(), b.surf_interact.CStr()) << i;
    EXPECT_EQ(a.surf_behavior, b.surf_behavior) << i;
    EXPECT_EQ(a.friction, b.friction) << i;
    EXPECT_EQ(a.small_sliding, b.small_sliding) << i;
    EXPECT_EQ(a.tied, b.tied) << i;
    EXPECT_EQ(a.adjust, b.adjust) << i;
    EXPECT_EQ(a.nlgeom, b.nlgeom) << i;
    EXPECT_EQ(a.include_front, b.include_front) << i;
    EXPECT_EQ(a.include_normals, b.include_normals) << i;
}

// Follows three connections from a record into a model and on into a fresh record. The lists run
// in parallel: position i in the kinds, masters, slaves, contacts and constraints describes one
// connection, so their lengths and their order must survive both steps.
TEST(AbaqusOptsData, ThreeExtraConnectionsOfMixedKindsGoThroughLoadAndStore)
{
    AbaqusOutOptions core;
    const AnalysisOptions::ContactOptType kinds[] = {AnalysisOptions::kConstraint, AnalysisOptions::kContactSingle,
                                                     AnalysisOptions::kContactPaired};
    for (int i = 0; i < 3; ++i) {
        core.pair_kinds.Append(kinds[i]);
        // The masters are M0 M2, M1 M2 and M1 M2, and the slaves S0, S0 and S2. Names recur across
        // connections, so entries must be kept apart by position and not by name.
        core.pair_masters.Append(Strings({i == 0 ? "M0" : "M1", "M2"}));
        core.pair_slaves.Append(Strings({i == 2 ? "S2" : "S0"}));
        core.pair_contacts.Append(ContactOf(i));
        AbaqusConstraintOpts tie;
        // Gives true, false, true, with tolerances of 0.01, 0.02 and 0.03, so each tie differs
        // from its neighbours and from the starting tolerance of 0.001.
        tie.adjust = i != 1;
        tie.pos_tol = 0.01 * (i + 1);
        core.pair_constraints.Append(tie);
    }
    const AbaqusOptsData model = Loaded(core);
    ASSERT_EQ(model.extra_types.Count(), 3);
    EXPECT_EQ(model.extra_masters.Count(), 3);
    EXPECT_EQ(model.extra_slaves.Count(), 3);
    EXPECT_EQ(model.extra_contacts.Count(), 3);
    EXPECT_EQ(model.extra_constraints.Count(), 3);

    AbaqusOutOptions fresh;
    model.Store(fresh);
    // These are assertions because the loop below reads positions 0 to 2 of each list; a shorter
    // list has to end the test here.
    ASSERT_EQ(fresh.pair_kinds.Count(), 3);
    ASSERT_EQ(fresh.pair_masters.Count(), 3);
    ASSERT_EQ(fresh.pair_slaves.Count(), 3);
    ASSERT_EQ(fresh.pair_contacts.Count(), 3);
    ASSERT_EQ(fresh.pair_constraints.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fresh.pair_kinds[i], kinds[i]) << i;
        EXPECT_EQ(Words(fresh.pair_masters[i]), Words(core.pair_masters[i])) << i;
        EXPECT_EQ(Words(fresh.pair_slaves[i]), Words(core.pair_slaves[i])) << i;
        ExpectSameContact(fresh.pair_contacts[i], core.pair_contacts[i], i);
        EXPECT_EQ(fresh.pair_constraints[i].adjust, core.pair_constraints[i].adjust) << i;
        EXPECT_EQ(fresh.pair_constraints[i].pos_tol, core.pair_constraints[i].pos_tol) << i;
    }
}

// Sends one value per plain option through Load and Store, into a target that already has values
// of its own. This shows both what Store overwrites and what it leaves alone.
TEST(AbaqusOptsData, LoadAndStoreOfThePlainValues)
{
    AbaqusOutOptions core;
    core.output_frequency = 1;
    core.output_nset = 2;
    core.front_elem_type = 2;
    core.quarter_point = false;
    core.constrained = false;
    core.contour_integral = true;
    core.num_contours = 6;
    // J and T together, 2 + 16 = 18, the number expected back from the target further down.
    core.contour_integral_types = 2 | 16;
    core.template_material_flag = true;
    core.template_material = "steel.inp";
    core.executable = "abq2024";
    core.python_exe = "python3.11";
    core.python_script = "pre.py";
    core.has_global_model = true;
    core.global_model = "g.inp";
    core.crack_face_tractions = true;
    core.crack_face_contact = true;
    core.file_only = true;
    core.num_procs = 8;
    core.ask_delete = false;
    core.connection_type = 3;
    core.merge_tol = 0.25;
    core.global_is_master = false;
    core.include_path = true;
    // The global and the crack contact get different entries, with adjust 5.5 for 5 and 6.5 for 6,
    // so exchanging them in Load or Store would show.
    core.global_contact = ContactOf(5);
    core.global_constraint.adjust = true;
    core.global_constraint.pos_tol = 0.3;
    core.crack_contact = ContactOf(6);
    const AbaqusOptsData model = Loaded(core);
    EXPECT_TRUE(model.include_path.Get());

    // Fields the model does not hold keep the target's values; include_path is never stored.
    AbaqusOutOptions target;
    target.write_restart = true;
    target.restart_from = "old_job";
    target.del_file_list = "odb,dat";
    // The opposite of the value just loaded, so a Store that wrote the model's include_path would
    // turn it to true.
    target.include_path = false;
    target.command = "target's";
    model.Store(target);
    EXPECT_TRUE(target.write_restart);
    EXPECT_STREQ(target.restart_from.CStr(), "old_job");
    EXPECT_STREQ(target.del_file_list.CStr(), "odb,dat");
    EXPECT_FALSE(target.include_path);
    EXPECT_STREQ(target.command.CStr(), "target's");

    // From here on the target must match the record that was loaded, whether a value passed
    // through the shared CodeOpts functions or through Store's own lines.
    EXPECT_EQ(target.output_frequency, 1);
    EXPECT_EQ(target.output_nset, 2);
    EXPECT_EQ(target.front_elem_type, 2);
    EXPECT_FALSE(target.quarter_point);
    EXPECT_FALSE(target.constrained);
    EXPECT_TRUE(target.contour_integral);
    EXPECT_EQ(target.num_contours, 6);
    EXPECT_EQ(target.contour_integral_types, 18);
    EXPECT_TRUE(target.template_material_flag);
    EXPECT_STREQ(target.template_material.CStr(), "steel.inp");
    EXPECT_STREQ(target.executable.CStr(), "abq2024");
    EXPECT_STREQ(target.python_exe.CStr(), "python3.11");
    EXPECT_STREQ(target.python_script.CStr(), "pre.py");
    EXPECT_TRUE(target.has_global_model);
    EXPECT_STREQ(target.global_model.CStr(), "g.inp");
    EXPECT_TRUE(target.crack_face_tractions);
    EXPECT_TRUE(target.crack_face_contact);
    EXPECT_TRUE(target.file_only);
    EXPECT_EQ(target.num_procs, 8);
    EXPECT_FALSE(target.ask_delete);
    EXPECT_EQ(target.connection_type, 3);
    EXPECT_EQ(target.merge_tol, 0.25);
    EXPECT_FALSE(target.global_is_master);
    ExpectSameContact(target.global_contact, core.global_contact, 5);
    EXPECT_TRUE(target.global_constraint.adjust);
    EXPECT_EQ(target.global_constraint.pos_tol, 0.3);
    ExpectSameContact(target.crack_contact, core.crack_contact, 6);

    // While loading, Store writes nothing.
    AbaqusOptsData busy = model;
    busy.loading = true;
    AbaqusOutOptions untouched;
    untouched.executable = "kept";
    busy.Store(untouched);
    EXPECT_STREQ(untouched.executable.CStr(), "kept");
    // Compared with a newly made record instead of a fixed number, so the check holds whatever the
    // default is.
    EXPECT_EQ(untouched.num_procs, AbaqusOutOptions().num_procs);
}

// Counts the changes an observed string reports.
struct StringChanges : StringObserver {
    int count = 0;
    // Both arguments are ignored; the number of calls is what the test needs.
    void Update(const KTools::String&, int) override { ++count; }
};

TEST(AbaqusOptsData, AnEmptyRecordCommandKeepsTheModelsCommand)
{
    AbaqusOptsData model;
    StringChanges changes;
    model.executable.AddObserver(&changes);
    AbaqusOutOptions core;
    core.executable = "abaqus";
    model.Load(core);
    // The observer hears of the new executable exactly once, so one Load must not set the value to
    // something else on the way.
    EXPECT_EQ(changes.count, 1);
    EXPECT_TRUE(model.command.IsEmpty());

    model.command = "typed by hand";
    // The record's command is still empty here, so the typed text must survive; the next Load
    // brings a command and replaces it.
    model.Load(core);
    EXPECT_STREQ(model.command.CStr(), "typed by hand");
    core.command = "abaqus job=x";
    model.Load(core);
    EXPECT_STREQ(model.command.CStr(), "abaqus job=x");
    // `changes` is declared after `model` and is therefore destroyed first. Taking it off the list
    // keeps the model from being left with a pointer to a dead observer.
    model.executable.RemoveObserver(&changes);
}

// The model offers labels, and the record brings a choice made by name. Load has to match the two
// for the merge surfaces, while it sets the global surfaces' choice aside without touching the
// offered list or its flags.
TEST(AbaqusOptsData, TheCoresLabelChoiceTicksOnlyTheLabelsOffered)
{
    AbaqusOptsData model;
    model.merge_surf_labels = Strings({"A", "B", "A", "C"});
    bool off = false;
    // The flags are all added from the one variable `off`, yet end up with different values below,
    // so each list entry is a value of its own.
    for (int i = 0; i < 4; ++i) model.merge_surf_flags.Append(&off);
    model.global_surf_labels = Strings({"G1"});
    model.global_surf_flags.Append(&off);

    AbaqusOutOptions core;
    // The order differs from the model's on purpose: "C" is at position 2 here and at position 3
    // in the model, so matching by position would tick the wrong label.
    core.merge_surf_labels = Strings({"A", "missing", "C", "B"});
    core.merge_surf_used.Append(true);
    core.merge_surf_used.Append(true);
    core.merge_surf_used.Append(true);
    // Belongs to "B", which the record names but does not choose; being listed is not enough to be
    // ticked.
    core.merge_surf_used.Append(false);
    core.global_surf_labels = Strings({"G1", "G2"});
    core.global_surf_used.Append(false);
    core.global_surf_used.Append(true);
    model.Load(core);

    // "A" at its first place only, "C" ticked, "B" not chosen, "missing" dropped.
    const bool expected[] = {true, false, false, true};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(model.merge_surf_flags[i], expected[i]) << i;
    EXPECT_EQ(Words(model.merge_surf_labels), (Vec{"A", "B", "A", "C"}));
    // The global choice is kept aside for the connection page; the offered list is untouched.
    EXPECT_EQ(Words(model.stored_global_labels), (Vec{"G1", "G2"}));
    // Asserted because the next two lines read positions 0 and 1.
    ASSERT_EQ(model.stored_global_flags.Count(), 2);
    EXPECT_FALSE(model.stored_global_flags[0]);
    EXPECT_TRUE(model.stored_global_flags[1]);
    EXPECT_EQ(Words(model.global_surf_labels), (Vec{"G1"}));
    EXPECT_FALSE(model.global_surf_flags[0]);

    // Store sends every offered label with its flag, ticked or not.
    AbaqusOutOptions out;
    model.Store(out);
    // The labels go out in the model's order with the second "A" still present, and "missing" does
    // not come back, as it was not among those offered.
    EXPECT_EQ(Words(out.merge_surf_labels), (Vec{"A", "B", "A", "C"}));
    ASSERT_EQ(out.merge_surf_used.Count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out.merge_surf_used[i], expected[i]) << i;
    // "G2" was kept aside with its flag set, but Store sends the offered list, which holds "G1"
    // alone.
    EXPECT_EQ(Words(out.global_surf_labels), (Vec{"G1"}));
    ASSERT_EQ(out.global_surf_used.Count(), 1);
    EXPECT_FALSE(out.global_surf_used[0]);
}

// Reads the values through StoreToOpts, so the constructor's Reset and the way out to the record
// are checked together. The second half changes every route's input: LoadFromOpts, then SetFrom,
// then Reset on the copy.
TEST(AbaqusContact, StartingValuesAndReset)
{
    AbaqusContact contact;
    AbaqusContactOpts opts;
    contact.StoreToOpts(opts);
    EXPECT_EQ(opts.type, 1);
    EXPECT_STREQ(opts.surf_interact.CStr(), "---");
    EXPECT_EQ(opts.surf_behavior, 1);
    EXPECT_EQ(opts.friction, 0.0);
    EXPECT_FALSE(opts.small_sliding);
    EXPECT_FALSE(opts.tied);
    EXPECT_EQ(opts.adjust, 0.1);
    EXPECT_FALSE(opts.nlgeom);
    EXPECT_FALSE(opts.include_front);
    EXPECT_FALSE(opts.include_normals);

    contact.LoadFromOpts(ContactOf(3));
    AbaqusContact copy;
    copy.SetFrom(contact);
    AbaqusContactOpts copied;
    copy.StoreToOpts(copied);
    ExpectSameContact(copied, ContactOf(3), 3);
    // By now the copy holds "inter_3" and an adjust of 3.5, so Reset has to overwrite real values
    // and not merely leave fresh ones in place.
    copy.Reset();
    copy.StoreToOpts(copied);
    EXPECT_STREQ(copied.surf_interact.CStr(), "---");
    EXPECT_EQ(copied.adjust, 0.1);

    // The tie record has no Reset; its starting values come from the initialisers of its members.
    AbaqusConstraint tie;
    EXPECT_FALSE(tie.adjust.Get());
    EXPECT_EQ(tie.pos_tol.Get(), 0.001);
}

}  // namespace

namespace {

using KelTest::Strings;

TEST(AbaqusContact, TheInteractionNameRule)
{
    const KTools::List<KTools::String> existing = Strings({"steel_hard", "Rubber"});
    struct Case {
        const char* name;
        bool newMode;
        bool valid;
    };
    // In Existing mode the list is not consulted, so "z" passes although it is not in it. The
    // comparison heeds case: "rubber" is free beside "Rubber". A leading digit, underscore or
    // blank is refused, as is "---", the starting value of a contact's interaction, in both modes.
    const Case cases[] = {
        {"---", true, false},        {"---", false, false},      {"", true, false},
        {"1st", true, false},        {"_x", false, false},       {" steel", true, false},
        {"steel_hard", true, false}, {"steel_hard", false, true}, {"Rubber", true, false},
        {"rubber", true, true},      {"My_int", true, true},      {"z", false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AbaqusInteractionNameValid(c.name, c.newMode, existing), c.valid) << c.name << " " << c.newMode;
    EXPECT_STREQ(AbaqusInteractionNameForMode(0, existing).CStr(), "steel_hard");
    EXPECT_TRUE(AbaqusInteractionNameForMode(1, existing).IsEmpty());
    // Existing mode with nothing to choose from must give the empty text, not read a first element
    // that is not there.
    EXPECT_TRUE(AbaqusInteractionNameForMode(0, KTools::List<KTools::String>()).IsEmpty());
}

}  // namespace

namespace {

TEST(AbaqusOptsData, ContourIntegralTypeBits)
{
    // J 2, C 4, K 8, T 16: 10 is J and K; bits 1 and 32 are no type.
    struct Case {
        int types;
        bool flags[4];
        // The value after the way there and back; it differs from `types` where that holds bits
        // that stand for no type.
        int back;
    };
    // 30 is 2 + 4 + 8 + 16 and sets all four flags. The last case is 49, of which 1 and 32 are
    // dropped and 16 remains.
    const Case cases[] = {{0, {false, false, false, false}, 0},  {10, {true, false, true, false}, 10},
                          {4, {false, true, false, false}, 4},   {30, {true, true, true, true}, 30},
                          {1 | 32 | 16, {false, false, false, true}, 16}};
    for (const Case& c : cases) {
        // Starts with all flags true, so ContourTypesToFlags must clear the flags of absent types
        // as well as set the others.
        bool flags[4] = {true, true, true, true};
        ContourTypesToFlags(c.types, flags);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(flags[i], c.flags[i]) << c.types << " " << i;
        // Uses the flags just computed and not the expected ones, so the two functions are tested
        // as a pair.
        EXPECT_EQ(ContourTypesFromFlags(flags), c.back) << c.types;
    }
}

}  // namespace
