// The SIERRA option model: its command lines as Python's shlex reads them, against word lists
// written out by hand from the command rule (executable, "-j", the processor count, "adagio",
// "-i" and the job's name without folder and extension plus ".i", "_full" for a connected ".i" or
// ".fi" global model); the flag word's bits against the table of bits and words; what Load and
// Store carry through.
#include "gui/analysis_setup/models/options/sierra_opts_data.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/log_capture.hpp"
#include "testsupport/shlex_words.hpp"

namespace {

using KelTest::ShlexWords;
using KelTest::Words;
using KTools::List;
using KTools::String;
using Vec = std::vector<std::string>;

// Each row checks the display text, the argument list and the number of warnings. Text and list
// must yield the same words.
TEST(SierraOptsData, CommandLinesReadByShlex)
{
    // A step below 0 means no step. `warnings` counts the messages about a global model that is
    // not a ".i" file.
    struct Case {
        const char* what;
        const char* executable;
        int procs;
        const char* base;
        int step;
        bool connected;
        const char* global;
        Vec words;
        int warnings;
    };
    // Three digits are the least width of a step, not a limit: 2 gives "002" and 1000 keeps all
    // four digits. The folder is dropped, so "/runs/case.fdb" becomes "case.i". A connected global
    // model of another kind, ".I" included, gives a warning and no "_full"; an empty name, or a
    // model named without a connection, gives neither. The processor count is passed on as it
    // stands, even -3.
    const Case cases[] = {
        {"growth step 12", "sierra", 1, "crack", 12, false, "", {"sierra", "-j", "1", "adagio", "-i", "crack_STEP_012.i"}, 0},
        {"growth step 2", "sierra", 1, "crack", 2, false, "", {"sierra", "-j", "1", "adagio", "-i", "crack_STEP_002.i"}, 0},
        {"growth step 1000", "sierra", 1, "crack", 1000, false, "",
         {"sierra", "-j", "1", "adagio", "-i", "crack_STEP_1000.i"}, 0},
        {"static run in a folder", "sierra", 4, "/runs/case.fdb", -1, false, "",
         {"sierra", "-j", "4", "adagio", "-i", "case.i"}, 0},
        {"connected to a .i file", "sierra", 2, "case.fdb", -1, true, "/models/g.i",
         {"sierra", "-j", "2", "adagio", "-i", "case_full.i"}, 0},
        {"connected to a .fi file", "sierra", 2, "case.fdb", 3, true, "g.fi",
         {"sierra", "-j", "2", "adagio", "-i", "case_STEP_003_full.i"}, 0},
        {"connected to a .I file (case matters)", "sierra", 2, "case.fdb", -1, true, "g.I",
         {"sierra", "-j", "2", "adagio", "-i", "case.i"}, 1},
        {"connected to a .inp file", "sierra", 2, "case.fdb", -1, true, "g.inp",
         {"sierra", "-j", "2", "adagio", "-i", "case.i"}, 1},
        {"connected without a global file", "sierra", 2, "case.fdb", -1, true, "",
         {"sierra", "-j", "2", "adagio", "-i", "case.i"}, 0},
        {"named but not connected", "sierra", 2, "case.fdb", -1, false, "g.inp",
         {"sierra", "-j", "2", "adagio", "-i", "case.i"}, 0},
        {"no range on the processor count", "sierra", -3, "case", -1, false, "",
         {"sierra", "-j", "-3", "adagio", "-i", "case.i"}, 0},
        {"executable in a folder with a blank", "/opt/my tools/sierra", 16, "case", -1, false, "",
         {"/opt/my tools/sierra", "-j", "16", "adagio", "-i", "case.i"}, 0},
        {"no executable", "", 1, "case", -1, false, "", {"", "-j", "1", "adagio", "-i", "case.i"}, 0},
    };
    for (const Case& c : cases) {
        SierraOptsData model;
        model.executable.Set(c.executable);
        model.num_procs.Set(c.procs);
        model.connect_to_global.Set(c.connected);
        model.global_model.Set(c.global);
        // Opened before the command is built so that it catches the warning, and anew for each row
        // so that counts do not add up.
        KelTest::LogCapture log;
        List<String> args;
        const String text = model.BuildCommand(c.base, c.step, args);
        EXPECT_EQ(log.WarningsContaining("not .i file"), c.warnings) << c.what;
        bool ok = false;
        EXPECT_EQ(ShlexWords(text.CStr(), ok), c.words) << c.what << ": " << text.CStr();
        EXPECT_TRUE(ok) << c.what;
        EXPECT_EQ(Words(args), c.words) << c.what;
    }
}

// Covers what the word lists cannot show: the exact spacing and quoting, the full warning text,
// and the cases that give no command.
TEST(SierraOptsData, TheWrittenTextTheWarningAndEmptyCases)
{
    SierraOptsData model;
    model.executable.Set("sierra");
    model.num_procs.Set(1);
    // Two blanks follow the executable, which shlex would swallow, and only the executable is
    // quoted.
    EXPECT_STREQ(model.BuildCommand("crack", 12).CStr(), "\"sierra\"  -j 1 adagio -i crack_STEP_012.i");
    model.executable.Set("");
    // rfind from position 0 finds a match only at the very start, so this tests the prefix. An
    // empty executable still leaves its pair of quotes, which keeps the first word in place.
    EXPECT_EQ(std::string(model.BuildCommand("crack", -1).CStr()).rfind("\"\"  -j", 0), 0u);
    // An empty base name gives no command, whereas an empty executable above still gives one.
    EXPECT_TRUE(model.BuildCommand("", 3).IsEmpty());

    model.connect_to_global.Set(true);
    model.global_model.Set("glob.dat");
    KelTest::LogCapture log;
    // The returned text is of no interest here, only the warning logged on the way.
    model.BuildCommand("crack", 12);
    EXPECT_EQ(log.Warnings("Global model file name: glob.dat not .i file"), 1);

    model.loading = true;
    // The old entry must go: an empty text has to come with an empty argument list.
    List<String> args = KelTest::Strings({"stale"});
    EXPECT_TRUE(model.BuildCommand("crack", 12, args).IsEmpty());
    EXPECT_EQ(args.Count(), 0);
}

// One bit of the flag word alone, with what Load makes of it.
struct BitCase {
    // The flag word put into the record, and also the word Store must give back; the fields after
    // it are the model values expected in between.
    int word;
    bool composite;
    int objectivity;
    int cubature;
    bool volume_averaging;
    int jacobian;
    bool initial_def_grad;
    bool cohesive;
    bool extrapolate;
};

// Checks both directions of the flag word, so a bit that Load and Store read in opposite senses
// fails. Besides the single bits there are rows for no bit, for 257 (1 + 256), and for all eight
// known bits together, 383.
TEST(SierraOptsData, EachBitOfTheFlagWordLoadsAndStoresAlone)
{
    // No bit: objectivity 1, cubature 0, averaging on, Jacobian 0, the rest off.
    const BitCase cases[] = {
        {0, false, 1, 0, true, 0, false, false, false},    {1, true, 1, 0, true, 0, false, false, false},
        {2, false, 0, 0, true, 0, false, false, false},    {4, false, 1, 1, true, 0, false, false, false},
        {8, false, 1, 0, false, 0, false, false, false},   {16, false, 1, 0, true, 1, false, false, false},
        {32, false, 1, 0, true, 0, true, false, false},    {64, false, 1, 0, true, 0, false, true, false},
        {256, false, 1, 0, true, 0, false, false, true},   {257, true, 1, 0, true, 0, false, false, true},
        {1 + 2 + 4 + 8 + 16 + 32 + 64 + 256, true, 0, 1, false, 1, true, true, true},
    };
    for (const BitCase& c : cases) {
        // Names the flag word in any failure below, since the rows share the same checks.
        SCOPED_TRACE(c.word);
        SierraOutOptions record;
        record.sierra_flags = c.word;
        SierraOptsData model;
        model.Load(record);
        EXPECT_EQ(model.composite_tets.Get(), c.composite);
        EXPECT_EQ(model.objectivity.Get(), c.objectivity);
        EXPECT_EQ(model.cubature.Get(), c.cubature);
        EXPECT_EQ(model.volume_averaging.Get(), c.volume_averaging);
        EXPECT_EQ(model.jacobian.Get(), c.jacobian);
        EXPECT_EQ(model.initial_def_grad.Get(), c.initial_def_grad);
        EXPECT_EQ(model.cohesive_elems.Get(), c.cohesive);
        EXPECT_EQ(model.extrapolate_stress.Get(), c.extrapolate);
        SierraOutOptions stored;
        // The target starts with its low fifteen bits set, so a Store that added to the old word
        // instead of replacing it would leave extra bits behind.
        stored.sierra_flags = 0x7fff;
        model.Store(stored);
        EXPECT_EQ(stored.sierra_flags, c.word);
    }
}

// Two separate rules: the flag word is rebuilt from known bits, while the record's own composite
// switch is only ever raised.
TEST(SierraOptsData, BitsOutsideTheTableAreDroppedAndTheCompositeSwitchIsNeverCleared)
{
    SierraOutOptions record;
    // 128, 512 and 1024 have no entry in SierraFlagBit; of this word only the 64 for cohesive
    // elements survives the round trip.
    record.sierra_flags = 128 | 512 | 1024 | 64;
    SierraOptsData model;
    model.Load(record);
    SierraOutOptions stored;
    stored.composite_tets = true;
    model.Store(stored);
    EXPECT_EQ(stored.sierra_flags, 64);
    EXPECT_TRUE(stored.composite_tets);  // composite off leaves the record's switch alone

    model.composite_tets.Set(true);
    SierraOutOptions fresh;
    // The check after Store proves something only if a new record starts with the switch off, so
    // the test stops here if it does not.
    ASSERT_FALSE(fresh.composite_tets);
    model.Store(fresh);
    EXPECT_TRUE(fresh.composite_tets);
    // The 64 is still in the model from the load above, and composite adds 1.
    EXPECT_EQ(fresh.sierra_flags, 65);
}

// Sends one record through the model into a second one and compares field by field. The command is
// the exception: the model takes it, but Store does not hand it on.
TEST(SierraOptsData, LoadAndStoreCarryEveryField)
{
    SierraOutOptions record;
    record.front_elem_type = 2;
    record.quarter_point = false;
    record.constrained = false;
    record.executable = "/opt/sierra/bin/sierra";
    record.translate_program = "/opt/sierra/bin/translate";
    record.python_script = "pre.py";
    record.has_global_model = true;
    record.global_model = "glob.i";
    record.crack_face_tractions = true;
    record.crack_face_contact = true;
    record.file_only = true;
    record.num_procs = 12;
    record.command = "sierra by hand";

    SierraOptsData model;
    model.Load(record);
    EXPECT_FALSE(model.loading);
    EXPECT_STREQ(model.command.CStr(), "sierra by hand");

    SierraOutOptions stored;
    // A marker that would turn into "sierra by hand" if Store wrote the command.
    stored.command = "kept";
    model.Store(stored);
    EXPECT_EQ(stored.front_elem_type, 2);
    EXPECT_FALSE(stored.quarter_point);
    EXPECT_FALSE(stored.constrained);
    EXPECT_STREQ(stored.executable.CStr(), "/opt/sierra/bin/sierra");
    EXPECT_STREQ(stored.translate_program.CStr(), "/opt/sierra/bin/translate");
    EXPECT_STREQ(stored.python_script.CStr(), "pre.py");
    EXPECT_TRUE(stored.has_global_model);
    EXPECT_STREQ(stored.global_model.CStr(), "glob.i");
    EXPECT_TRUE(stored.crack_face_tractions);
    EXPECT_TRUE(stored.crack_face_contact);
    EXPECT_TRUE(stored.file_only);
    EXPECT_EQ(stored.num_procs, 12);
    EXPECT_STREQ(stored.command.CStr(), "kept");  // the command text is not written

    // An empty record command and translate program keep what the model holds; Store writes the
    // translate program even when it is empty.
    SierraOutOptions plain;
    // A new record has an empty command and translate program, so both earlier texts must outlast
    // this second load.
    model.Load(plain);
    EXPECT_STREQ(model.command.CStr(), "sierra by hand");
    EXPECT_STREQ(model.translate_program.Get().CStr(), "/opt/sierra/bin/translate");
    // Emptied in the model itself, since loading an empty value would not clear it. Store then
    // copies without a test for empty, so the "old" below has to go.
    model.translate_program.Set("");
    SierraOutOptions cleared;
    cleared.translate_program = "old";
    model.Store(cleared);
    EXPECT_TRUE(cleared.translate_program.IsEmpty());

    // Nothing is stored while loading.
    model.loading = true;
    SierraOutOptions untouched;
    // A value unlike the model's, so that any write by Store would show.
    untouched.num_procs = 99;
    model.Store(untouched);
    EXPECT_EQ(untouched.num_procs, 99);
}

}  // namespace
