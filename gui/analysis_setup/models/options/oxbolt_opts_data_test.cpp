// The OxBOLT option model: its command lines as Python's shlex reads them, against word lists
// written out by hand from the command rule (executable, "-i" and the job's path without
// extension, "_full" added when connected to a named global model); the local names the core's
// record ticks; what Load and Store carry through; the global model's file kind.
#include "gui/analysis_setup/models/options/oxbolt_opts_data.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/shlex_words.hpp"

namespace {

using KelTest::ShlexWords;
using KelTest::Strings;
using KelTest::Words;
using KTools::List;
using KTools::String;
using Vec = std::vector<std::string>;

// Each row checks one command in both forms: the display text split into words by shlex, and the
// argument list. Both must equal the same hand-written words, so quoting in the text cannot drift
// from the arguments.
TEST(OxboltOptsData, CommandLinesReadByShlex)
{
    // A step below 0 means no step, and an empty `global` means that no global model is named.
    struct Case {
        const char* what;
        const char* executable;
        const char* base;
        int step;
        bool connected;
        const char* global;
        Vec words;
    };
    // The step is padded to three digits, so 12 gives "_STEP_012", and step 0 still counts as a
    // step. "_full" comes after the step and needs both the connection and a global name; either
    // one alone leaves the job's name as it is.
    const Case cases[] = {
        {"static run in a folder", "oxbolt", "/runs/case.fdb", -1, false, "", {"oxbolt", "-i", "/runs/case"}},
        {"growth step 12", "oxbolt", "crack", 12, false, "", {"oxbolt", "-i", "crack_STEP_012"}},
        {"growth step 0", "oxbolt", "crack.fdb", 0, false, "", {"oxbolt", "-i", "crack_STEP_000"}},
        {"connected", "oxbolt", "/runs/case.fdb", -1, true, "/models/g.model", {"oxbolt", "-i", "/runs/case_full"}},
        {"connected at step 7", "oxbolt", "case", 7, true, "g.model", {"oxbolt", "-i", "case_STEP_007_full"}},
        {"connected without a global file", "oxbolt", "case", -1, true, "", {"oxbolt", "-i", "case"}},
        {"named but not connected", "oxbolt", "case", -1, false, "g.model", {"oxbolt", "-i", "case"}},
        {"folders with blanks", "/opt/my tools/oxbolt", "/my runs/case.fdb", -1, false, "",
         {"/opt/my tools/oxbolt", "-i", "/my runs/case"}},
    };
    for (const Case& c : cases) {
        // A fresh model for each row, so no connection or global name carries over from the row
        // before.
        OxboltOptsData model;
        model.executable.Set(c.executable);
        model.connect_to_global.Set(c.connected);
        model.global_model.Set(c.global);
        List<String> args;
        const String text = model.BuildCommand(c.base, c.step, args);
        bool ok = false;
        EXPECT_EQ(ShlexWords(text.CStr(), ok), c.words) << c.what << ": " << text.CStr();
        EXPECT_TRUE(ok) << c.what;
        EXPECT_EQ(Words(args), c.words) << c.what;
    }

    OxboltOptsData model;
    model.executable.Set("oxbolt");
    // The exact text is compared here because shlex strips quotes, so the table above cannot see
    // them: the executable and the path are quoted, the option is not, and ".fdb" is gone.
    EXPECT_STREQ(model.BuildCommand("case.fdb", -1).CStr(), "\"oxbolt\" -i \"case\"");
    // A step alone makes no command; without a base name the text stays empty.
    EXPECT_TRUE(model.BuildCommand("", 4).IsEmpty());
    // Raised by hand, since Load lowers the flag again before it returns.
    model.loading = true;
    // The list starts with an entry, so a count of 0 shows that it was emptied and not just left
    // alone.
    List<String> args = Strings({"stale"});
    EXPECT_TRUE(model.BuildCommand("case.fdb", 3, args).IsEmpty());
    EXPECT_EQ(args.Count(), 0);
}

// The model as the connection page leaves it: the local names offered, none ticked.
void Offer(OxboltOptsData& model, std::initializer_list<const char*> names)
{
    // One flag is appended for each name to keep the two lists parallel, which Load relies on when
    // it ticks by position. Append takes an address, hence the named `off`.
    model.local_names = Strings(names);
    model.local_flags.Clear();
    const bool off = false;
    for (std::size_t i = 0; i < names.size(); ++i) model.local_flags.Append(&off);
}

// Copies the flags into a standard vector so that they compare directly with a written-out list.
std::vector<bool> Flags(const KTools::List<bool>& flags)
{
    std::vector<bool> out;
    for (int i = 0; i < flags.Count(); ++i) out.push_back(flags[i]);
    return out;
}

// Of the offered TOP, BOLT, TOP, Side, the record ticks BOLT and the first TOP. The second TOP
// stays off as a duplicate, Side stays off because its own flag is false, and GONE matches no
// offered name and adds none.
TEST(OxboltOptsData, TheRecordTicksOnlyOfferedNamesAtTheirFirstOccurrence)
{
    OxboltOptsData model;
    Offer(model, {"TOP", "BOLT", "TOP", "Side"});
    OxboltOutOptions record;
    record.merge_surf_labels = Strings({"BOLT", "GONE", "TOP", "Side", "top"});
    record.merge_surf_used = {true, true, true, false, true};
    record.global_surf_labels = Strings({"G1", "G2"});
    record.global_surf_used = {true, false};
    model.Load(record);
    EXPECT_EQ(Flags(model.local_flags), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(Words(model.loaded_global_names), (Vec{"G1", "G2"}));

    // Every local name goes back with its flag; "GONE" does not; the global names are the
    // page's (none), not the loaded ones.
    OxboltOutOptions stored;
    // The target starts with a global label of its own, so the zero counts below show that Store
    // replaces both lists instead of adding to them.
    stored.global_surf_labels = Strings({"old"});
    stored.global_surf_used = {true};
    model.Store(stored);
    EXPECT_EQ(Words(stored.merge_surf_labels), (Vec{"TOP", "BOLT", "TOP", "Side"}));
    EXPECT_EQ(Flags(stored.merge_surf_used), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(stored.global_surf_labels.Count(), 0);
    EXPECT_EQ(stored.global_surf_used.Count(), 0);

    // A record whose flag list is cut short ticks nothing past its end.
    OxboltOptsData shortFlags;
    // B has a label in the record but no flag, and counts as unticked.
    Offer(shortFlags, {"A", "B"});
    OxboltOutOptions cut;
    cut.merge_surf_labels = Strings({"A", "B"});
    cut.merge_surf_used = {true};
    shortFlags.Load(cut);
    EXPECT_EQ(Flags(shortFlags.local_flags), (std::vector<bool>{true, false}));
}

// The twelve are the fields set below apart from `command`, which goes one way only: Load takes it
// from the record, Store leaves the record's own.
TEST(OxboltOptsData, LoadAndStoreCarryTheTwelveValues)
{
    OxboltOutOptions record;
    record.front_elem_type = 1;
    record.quarter_point = false;
    record.constrained = false;
    record.executable = "/opt/oxbolt";
    record.has_global_model = true;
    record.global_model = "g.model";
    record.crack_face_tractions = true;
    record.crack_face_contact = true;
    record.file_only = true;
    record.connection_type = 4;
    // 0.125 is a power of two and so exact in binary; the value must come back without rounding.
    record.merge_tol = 0.125;
    record.global_is_master = false;
    record.command = "oxbolt by hand";

    OxboltOptsData model;
    model.Load(record);
    EXPECT_FALSE(model.loading);
    EXPECT_STREQ(model.command.CStr(), "oxbolt by hand");

    OxboltOutOptions stored;
    // A marker that would be overwritten by "oxbolt by hand" if Store wrote the command.
    stored.command = "kept";
    model.Store(stored);
    EXPECT_EQ(stored.front_elem_type, 1);
    EXPECT_FALSE(stored.quarter_point);
    EXPECT_FALSE(stored.constrained);
    EXPECT_STREQ(stored.executable.CStr(), "/opt/oxbolt");
    EXPECT_TRUE(stored.has_global_model);
    EXPECT_STREQ(stored.global_model.CStr(), "g.model");
    EXPECT_TRUE(stored.crack_face_tractions);
    EXPECT_TRUE(stored.crack_face_contact);
    EXPECT_TRUE(stored.file_only);
    EXPECT_EQ(stored.connection_type, 4);
    EXPECT_DOUBLE_EQ(stored.merge_tol, 0.125);
    EXPECT_FALSE(stored.global_is_master);
    EXPECT_STREQ(stored.command.CStr(), "kept");

    // An empty record command keeps the model's text; nothing is stored while loading.
    model.Load(OxboltOutOptions());
    EXPECT_STREQ(model.command.CStr(), "oxbolt by hand");
    // With the flag raised, Store must return before it touches the record, so the 3 set below has
    // to survive.
    model.loading = true;
    OxboltOutOptions untouched;
    untouched.connection_type = 3;
    model.Store(untouched);
    EXPECT_EQ(untouched.connection_type, 3);
}

// Case is ignored, and only the last path part counts: "a.b/g.Model" passes despite the dot in its
// folder, while "dir.model/g" fails because its file has no extension. A bare "model" has no dot
// and so no extension either.
TEST(OxboltOptsData, TheGlobalModelFileKind)
{
    struct Case {
        const char* path;
        bool global;
    };
    for (const Case& c : {Case{"g.model", true}, Case{"/runs/G.MODEL", true}, Case{"a.b/g.Model", true},
                          Case{"g.h5", false}, Case{"g.h5m", false}, Case{"g.inp", false},
                          Case{"dir.model/g", false}, Case{"model", false}, Case{"", false}})
        EXPECT_EQ(IsOxboltGlobalModelName(c.path), c.global) << c.path;
}

}  // namespace
