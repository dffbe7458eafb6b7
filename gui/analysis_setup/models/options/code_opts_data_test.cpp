// The pieces the option models share: the ticking of offered labels from a core record (first
// occurrence only, missing flags off, lists cut short), the storing of labels with their flags,
// the extra connections carried through with default parts for short lists and a code's fixed
// values, the job command built from a fresh record, and the shared run options each code's
// model carries from its record and back. Expected values are written out by hand
// from those rules and from the job name rule ("_STEP_" and three digits before the extension).
#include "gui/analysis_setup/models/options/code_opts_data.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/analysis_setup/models/options/abaqus_opts_data.hpp"
#include "gui/analysis_setup/models/options/ansys_opts_data.hpp"
#include "gui/analysis_setup/models/options/nastran_opts_data.hpp"
#include "gui/analysis_setup/models/options/oxbolt_opts_data.hpp"
#include "gui/analysis_setup/models/options/sierra_opts_data.hpp"

namespace {

using KTools::List;
using KTools::String;
using Vec = std::vector<std::string>;

List<String> Names(const Vec& names)
{
    List<String> out;
    for (const std::string& n : names) out.Append(String(n.c_str()));
    return out;
}
List<bool> Bools(const std::vector<bool>& flags)
{
    List<bool> out;
    for (bool f : flags) out.Append(f);
    return out;
}
ObsList<bool> ObsBools(const std::vector<bool>& flags)
{
    ObsList<bool> out;
    for (bool f : flags) out.Append(&f);
    return out;
}
std::vector<bool> Std(const List<bool>& flags)
{
    std::vector<bool> out;
    for (bool f : flags) out.push_back(f);
    return out;
}
Vec Std(const List<String>& names)
{
    Vec out;
    for (const String& n : names) out.push_back(n.CStr());
    return out;
}

TEST(CodeOpts, TickStoredLabelsTicksTheOfferedOnesAtTheirFirstOccurrence)
{
    struct Case {
        const char* what;
        Vec recordLabels;
        std::vector<bool> recordUsed;
        Vec labels;
        std::vector<bool> flags;
        std::vector<bool> expected;
    };
    const std::vector<Case> cases = {
        {"ticked ones only", {"B", "A", "C"}, {true, false, true}, {"A", "B", "C"}, {false, false, false},
         {false, true, true}},
        {"a repeated label ticks its first place", {"B"}, {true}, {"B", "A", "B"}, {false, false, false},
         {true, false, false}},
        {"a name not offered is passed over", {"Z"}, {true}, {"A"}, {false}, {false}},
        {"a used list cut short leaves the rest off", {"A", "B"}, {true}, {"A", "B"}, {false, false},
         {true, false}},
        {"a flag list cut short is not written past", {"B"}, {true}, {"A", "B"}, {false}, {false}},
        {"ticks already on stay on", {"A"}, {false}, {"A", "B"}, {true, true}, {true, true}},
    };
    for (const Case& c : cases) {
        ObsList<bool> flags = ObsBools(c.flags);
        CodeOpts::TickStoredLabels(Names(c.recordLabels), Bools(c.recordUsed), Names(c.labels), flags);
        EXPECT_EQ(Std(flags), c.expected) << c.what;
    }
}

TEST(CodeOpts, StoreLabelFlagsReplacesTheRecordListsAndMissingFlagsAreOff)
{
    List<String> recordLabels = Names({"OLD"});
    List<bool> recordUsed = Bools({true});
    CodeOpts::StoreLabelFlags(Names({"X", "Y", "Z"}), Bools({true, false}), recordLabels, recordUsed);
    EXPECT_EQ(Std(recordLabels), (Vec{"X", "Y", "Z"}));
    EXPECT_EQ(Std(recordUsed), (std::vector<bool>{true, false, false}));

    CodeOpts::StoreLabelFlags(List<String>(), List<bool>(), recordLabels, recordUsed);
    EXPECT_EQ(recordLabels.Count(), 0);
    EXPECT_EQ(recordUsed.Count(), 0);
}

// A code's connection parts, reduced to one number each way.
struct PartOpts {
    int value = -1;
    int fixed = 0;
};
struct Part {
    void LoadFromOpts(const PartOpts& opts) { value = opts.value; }
    void StoreToOpts(PartOpts& opts) const { opts.value = value; }
    int value = 0;
};
enum class Kind { kFirst = 2, kSecond = 3 };

struct FakeModel {
    List<int> extra_types;
    List<List<String>> extra_masters;
    List<List<String>> extra_slaves;
    List<Part> extra_contacts;
    List<Part> extra_constraints;
};

TEST(CodeOpts, ExtraConnectionsLoadWithDefaultPartsForListsCutShort)
{
    FakeModel model;
    model.extra_types.Append(9);  // replaced, not added to
    const List<Kind> kinds{Kind::kFirst, Kind::kSecond};
    List<List<String>> masters;
    masters.Append(Names({"M1"}));
    List<PartOpts> contacts;
    contacts.Append(PartOpts{7, 0});
    CodeOpts::LoadExtraConnections(model, kinds, masters, List<List<String>>(), contacts, List<PartOpts>());

    ASSERT_EQ(model.extra_types.Count(), 2);
    EXPECT_EQ(model.extra_types[0], 2);
    EXPECT_EQ(model.extra_types[1], 3);
    ASSERT_EQ(model.extra_masters.Count(), 2);
    EXPECT_EQ(Std(model.extra_masters[0]), (Vec{"M1"}));
    EXPECT_EQ(model.extra_masters[1].Count(), 0);
    ASSERT_EQ(model.extra_slaves.Count(), 2);
    EXPECT_EQ(model.extra_slaves[0].Count(), 0);
    ASSERT_EQ(model.extra_contacts.Count(), 2);
    EXPECT_EQ(model.extra_contacts[0].value, 7);
    EXPECT_EQ(model.extra_contacts[1].value, -1);  // a default PartOpts
    ASSERT_EQ(model.extra_constraints.Count(), 2);
    EXPECT_EQ(model.extra_constraints[0].value, -1);
}

TEST(CodeOpts, ExtraConnectionsStoreOnePerTypeAndTheFinishReachesEveryOne)
{
    FakeModel model;
    model.extra_types.Append(3);
    model.extra_types.Append(2);
    model.extra_masters.Append(Names({"M1", "M2"}));
    Part part;
    part.value = 5;
    model.extra_contacts.Append(part);

    List<Kind> kinds{Kind::kFirst, Kind::kFirst, Kind::kFirst};
    List<List<String>> masters;
    List<List<String>> slaves;
    List<PartOpts> contacts;
    List<PartOpts> constraints;
    CodeOpts::StoreExtraConnections(model, kinds, masters, slaves, contacts, constraints,
                                    [](PartOpts& contact, PartOpts& constraint) {
                                        contact.fixed = 1;
                                        constraint.fixed = 101;
                                    });
    ASSERT_EQ(kinds.Count(), 2);
    EXPECT_EQ(kinds[0], Kind::kSecond);
    EXPECT_EQ(kinds[1], Kind::kFirst);
    ASSERT_EQ(masters.Count(), 2);
    EXPECT_EQ(Std(masters[0]), (Vec{"M1", "M2"}));
    EXPECT_EQ(masters[1].Count(), 0);
    ASSERT_EQ(slaves.Count(), 2);
    ASSERT_EQ(contacts.Count(), 2);
    EXPECT_EQ(contacts[0].value, 5);
    EXPECT_EQ(contacts[1].value, -1);
    ASSERT_EQ(constraints.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(contacts[i].fixed, 1) << i;
        EXPECT_EQ(constraints[i].fixed, 101) << i;
    }

    // Without a finishing step nothing more is set.
    CodeOpts::StoreExtraConnections(model, kinds, masters, slaves, contacts, constraints);
    ASSERT_EQ(contacts.Count(), 2);
    EXPECT_EQ(contacts[0].fixed, 0);
}

// A record and a model as BuildJobCommand reads them; the writer records what it was given.
struct FakeRecord {
    String stored;
    String command;
    List<String> command_args;
};
struct FakeBool {
    bool value = false;
    bool Get() const { return value; }
};
struct FakeString {
    String value;
    String Get() const { return value; }
};
struct FakeJobModel {
    void Store(FakeRecord& record) const { record.stored = "stored"; }
    bool loading = false;
    FakeBool connect_to_global;
    FakeString global_model;
};

TEST(CodeOpts, BuildJobCommandWritesAFreshRecordForTheNumberedJob)
{
    struct Case {
        const char* what;
        bool loading;
        const char* base;
        int step;
        bool connected;
        const char* expected;  // "" for no command
    };
    const std::vector<Case> cases = {
        {"a step numbers the job", false, "crack.inp", 12, false, "|crack_STEP_012.inp|stored"},
        {"no step keeps the name", false, "crack.inp", -1, false, "|crack.inp|stored"},
        {"step 100 keeps its three digits", false, "crack.inp", 100, false, "|crack_STEP_100.inp|stored"},
        {"connected: the global model goes along", false, "crack.inp", 0, true, "G.NAS|crack_STEP_000.inp|stored"},
        {"while loading there is no command", true, "crack.inp", 1, false, ""},
        {"without a base name there is no job", false, "", 3, false, ""},
    };
    for (const Case& c : cases) {
        FakeJobModel model;
        model.loading = c.loading;
        model.connect_to_global.value = c.connected;
        model.global_model.value = "G.NAS";
        List<String> args{"left over"};
        const String command = CodeOpts::BuildJobCommand<FakeRecord>(
            model, String(c.base), c.step, args, [](const String& global, const String& job, FakeRecord& record) {
                record.command = global + "|" + job + "|" + record.stored;
                record.command_args = List<String>{job};
            });
        EXPECT_STREQ(command.CStr(), c.expected) << c.what;
        if (*c.expected == '\0') {
            EXPECT_EQ(args.Count(), 0) << c.what;
        } else {
            ASSERT_EQ(args.Count(), 1) << c.what;
        }
    }
}

// ----- The shared options of every code's model -----

// A record whose shared options all differ from a fresh record's.
template <class Record>
Record SharedValuesOff()
{
    Record r;
    r.front_elem_type = 2;
    r.quarter_point = false;
    r.constrained = false;
    r.executable = "run.exe";
    r.has_global_model = false;
    r.global_model = "big model.inp";
    r.crack_face_tractions = true;
    r.crack_face_contact = true;
    r.file_only = true;
    r.connection_type = 2;
    r.merge_tol = 0.25;
    r.global_is_master = false;
    r.contour_integral = true;
    r.num_contours = 7;
    r.python_exe = "py9";
    r.python_script = "pre.py";
    return r;
}

// Loads the record into a fresh model and stores the model into a fresh record: every shared
// option the code's model holds comes back as it went in, the others keep the fresh record's.
template <class Model, class Record>
void ExpectSharedRoundTrip(const char* code, bool join, bool deck, bool script)
{
    SCOPED_TRACE(code);
    const Record given = SharedValuesOff<Record>();
    const Record fresh;
    Model model;
    model.Load(given);
    Record back;
    model.Store(back);
    EXPECT_EQ(back.front_elem_type, 2);
    EXPECT_FALSE(back.quarter_point);
    EXPECT_FALSE(back.constrained);
    EXPECT_STREQ(back.executable.CStr(), "run.exe");
    EXPECT_FALSE(back.has_global_model);
    EXPECT_STREQ(back.global_model.CStr(), "big model.inp");
    EXPECT_TRUE(back.crack_face_tractions);
    EXPECT_TRUE(back.crack_face_contact);
    EXPECT_TRUE(back.file_only);
    EXPECT_EQ(back.connection_type, join ? 2 : fresh.connection_type);
    EXPECT_EQ(back.merge_tol, join ? 0.25 : fresh.merge_tol);
    EXPECT_EQ(back.global_is_master, join ? false : fresh.global_is_master);
    EXPECT_EQ(back.contour_integral, deck ? true : fresh.contour_integral);
    EXPECT_EQ(back.num_contours, deck ? 7 : fresh.num_contours);
    EXPECT_STREQ(back.python_exe.CStr(), deck ? "py9" : fresh.python_exe.CStr());
    EXPECT_STREQ(back.python_script.CStr(), script ? "pre.py" : fresh.python_script.CStr());
}

TEST(CodeOpts, EveryCodesModelCarriesTheSharedOptionsItHolds)
{
    // ABAQUS, ANSYS and NASTRAN hold all of them; OxBOLT the join without the deck options;
    // SIERRA neither, but its own Python script.
    ExpectSharedRoundTrip<AbaqusOptsData, AbaqusOutOptions>("ABAQUS", true, true, true);
    ExpectSharedRoundTrip<AnsysOptsData, AnsysOutOptions>("ANSYS", true, true, true);
    ExpectSharedRoundTrip<NastranOptsData, NastranOutOptions>("NASTRAN", true, true, true);
    ExpectSharedRoundTrip<OxboltOptsData, OxboltOutOptions>("OxBOLT", true, false, false);
    ExpectSharedRoundTrip<SierraOptsData, SierraOutOptions>("SIERRA", false, false, true);
}

}  // namespace
