// The rules of the NASTRAN connection page and its extra connection wizard against independent
// truths: the set names of small bulk data files written here (listed by hand from the cards
// written), the set ids and labels the page's rules state, and the core's record that a store
// fills (its surface ids for extra connections are fixed by the record's rule).
#include "gui/analysis_setup/models/nastran_connect_rules.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "gui/analysis_setup/models/options/nastran_opts_data.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"

namespace {

namespace fs = std::filesystem;
using namespace NastranConnect;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using Vec = std::vector<std::string>;

// Standard vectors let EXPECT_EQ compare the lists by content and print both sides on a failure.
Vec Std(const List<String>& names)
{
    Vec out;
    for (const String& n : names) out.push_back(n.CStr());
    return out;
}
std::vector<bool> Std(const List<bool>& flags)
{
    std::vector<bool> out;
    for (bool f : flags) out.push_back(f);
    return out;
}
List<String> Names(const Vec& names)
{
    List<String> out;
    for (const std::string& n : names) out.Append(String(n.c_str()));
    return out;
}
// Replaces the flags instead of adding to them. The loop variable is a plain bool copy because
// Append wants an address, and the elements of a std::vector<bool> are packed bits that have none.
void SetFlags(ObsList<bool>& flags, const std::vector<bool>& values)
{
    flags.Clear();
    for (bool v : values) flags.Append(&v);
}

// A bulk data deck with one SET1 card per entry: a named entry gets a "$ Set:" comment before
// its card, an empty name none (the reader then calls it "set_" and the card's id).
std::string Deck(const std::vector<std::pair<int, std::string>>& sets)
{
    std::string text = "BEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\n";
    for (const auto& [id, name] : sets) {
        if (!name.empty()) text += "$ Set: " + name + "\n";
        // Every set lists the ids 1 and 2, those of the two GRID cards above; the tests look at
        // set names, not at members.
        text += "SET1," + std::to_string(id) + ",1,2\n";
    }
    return text + "ENDDATA\n";
}

// Gives each test its own folder under /tmp, removed with its files afterwards, so the same file
// names can be used again in other tests.
class NastranConnectRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/kel_nastran_connect_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = (dir / name).string();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out for reading.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    void Connect(NastranOptsData& model, const std::string& path)
    {
        // Both values are needed: without this flag the refill does not look at the global file at
        // all.
        model.connect_to_global.Set(true);
        model.global_model.Set(String(path.c_str()));
    }
    // The local list as the page's constructor leaves it: the names, all unchecked.
    static void Locals(NastranOptsData& model, const Vec& names, const std::vector<bool>& flags = {})
    {
        model.merge_surf_labels = Names(names);
        std::vector<bool> f = flags;
        // Pads with unset flags up to the number of names, so a test may pass fewer flags or none;
        // surplus ones are cut off.
        f.resize(names.size(), false);
        SetFlags(model.merge_surf_flags, f);
    }

    fs::path dir;
};

// ----- the page's refill -----

TEST_F(NastranConnectRulesTest, GlobalNamesComeFromSetCommentsOrSetIdsAndStoredLabelsAreKept)
{
    // The unnamed set 12 must come out as "set_12". The other two sets take their names from the
    // comments before their cards.
    const std::string path = Write("global.bdf", Deck({{12, ""}, {7, "TOP"}, {3, "GLOBAL_CONNECT_SURF"}}));
    NastranOptsData model;
    Connect(model, path);
    Locals(model, {"AUTO_CUT_SURF", "LOC_A"});
    // TOP is both stored and in the file, so it must show up once. OLD_SET and LATER are in the
    // stored list alone, the first one checked and the second not.
    model.stored_global_labels = Names({"TOP", "OLD_SET", "LATER"});
    model.stored_global_flags = List<bool>{false, true, false};
    List<String> labels;
    const ConnectRefill refill = RefillConnectPage(model, nullptr, labels);

    EXPECT_FALSE(refill.globalFileMissing);
    EXPECT_TRUE(refill.globalFileRead);
    EXPECT_EQ(Std(refill.localChecks), (std::vector<bool>{true, false})) << "the cut surface is always checked";
    // File names set_12, TOP, GLOBAL_CONNECT_SURF; then the stored ones the file lacks; sorted by bytes.
    EXPECT_EQ(Std(model.global_surf_labels), (Vec{"GLOBAL_CONNECT_SURF", "LATER", "OLD_SET", "TOP", "set_12"}));
    // Two rules meet here. The local AUTO_CUT_SURF checks GLOBAL_CONNECT_SURF at index 0, and the
    // stored flag of OLD_SET checks index 2. TOP was stored unchecked and stays so.
    EXPECT_EQ(Std(refill.globalChecks), (std::vector<bool>{true, false, true, false, false}));
    // Without extra connections the refill leaves the caller's labels alone.
    EXPECT_FALSE(refill.labelsRebuilt);
    EXPECT_TRUE(labels.Count() == 0);
}

TEST_F(NastranConnectRulesTest, RefillCasesOfTheFileAndTheCutSurface)
{
    struct Case {
        const char* what;
        bool connect;
        const char* fileName;   // written under the folder unless empty
        std::string fileText;   // empty: the file is not written
        const char* localCutName;
        const char* retain;     // attribute of the model's node set "AUTO_CUT_SURF"; null: no such set
        bool missing;
        bool read;
        Vec global;
        int typeAfter;          // the type was 2 before
    };
    const std::string deck = Deck({{1, "B"}, {2, "A"}});
    // Expected global names tell which path was taken. KEPT remains when the refill returns early
    // on a missing file; in the other rows the list is replaced by the file's names, if read, plus
    // STORED.
    const Case cases[] = {
        {"not connected: no read", false, "g.bdf", deck, "LOC", nullptr, false, false, {"STORED"}, 2},
        {"connected .bdf", true, "g.bdf", deck, "LOC", nullptr, false, true, {"A", "B", "STORED"}, 2},
        {"upper-case .NAS", true, "g.NAS", deck, "LOC", nullptr, false, true, {"A", "B", "STORED"}, 2},
        {".dat", true, "g.dat", deck, "LOC", nullptr, false, true, {"A", "B", "STORED"}, 2},
        {"another extension: no read, no box", true, "g.inp", deck, "LOC", nullptr, false, false, {"STORED"}, 2},
        {"missing file", true, "gone.bdf", "", "LOC", nullptr, true, false, {"KEPT"}, 2},
        {"cut surface retained", true, "g.bdf", deck, "AUTO_CUT_SURF", "yes", false, true, {"A", "B", "STORED"}, 2},
        {"cut surface without the attribute", true, "g.bdf", deck, "AUTO_CUT_SURF", "", false, true,
         {"A", "B", "STORED"}, 2},
        {"cut surface not retained: constraint equations", true, "g.bdf", deck, "AUTO_CUT_SURF", "no", false, true,
         {"A", "B", "STORED"}, 1},
        {"\"No\" is not \"no\"", true, "g.bdf", deck, "AUTO_CUT_SURF", "No", false, true, {"A", "B", "STORED"}, 2},
        {"missing file: the cut rule, which comes first, still holds", true, "gone.bdf", "", "AUTO_CUT_SURF", "no", true,
         false, {"KEPT"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = (dir / c.fileName).string();
        // A row without text leaves its path without a file, which is how the missing-file rows
        // come about.
        if (!c.fileText.empty()) Write(c.fileName, c.fileText);
        NastranOptsData model;
        model.connect_to_global.Set(c.connect);
        model.global_model.Set(String(path.c_str()));
        // Starts at 2, so that a change to 1 by the cut surface rule can be told from no change.
        model.connection_type.Set(2);
        Locals(model, {c.localCutName});
        model.stored_global_labels = Names({"STORED"});
        model.global_surf_labels = Names({"KEPT"});
        FemModel fem;
        // Three states come from one pointer: null adds no node set, an empty string adds the set
        // without the attribute, and other text becomes the attribute's value.
        if (c.retain != nullptr) {
            FemModel::IdSet* cut = fem.GetOrAddNodeSet(String("AUTO_CUT_SURF"));
            if (*c.retain != '\0') FemModel::SetStringValue(cut->values.Ensure(), "retain_auto_cut_surf", c.retain);
        }
        List<String> labels;
        const ConnectRefill refill = RefillConnectPage(model, &fem, labels);
        EXPECT_EQ(refill.globalFileMissing, c.missing);
        EXPECT_EQ(refill.globalFileRead, c.read);
        EXPECT_EQ(Std(model.global_surf_labels), c.global);
        EXPECT_EQ(model.connection_type.Get(), c.typeAfter);
        // Rows share file names, so nothing may be left for the next one. For a file that was not
        // written, remove just returns false.
        fs::remove(path);
    }
}

TEST_F(NastranConnectRulesTest, ReservedNamesAreComparedUpperCasedButTheAttributeOnlyOnTheExactSet)
{
    // The two names differ in case alone. Both match the reserved name once upper-cased, which
    // makes them rivals for the single automatic check.
    const std::string path = Write("g.bdf", Deck({{1, "global_connect_surf"}, {2, "GLOBAL_CONNECT_SURF"}}));
    NastranOptsData model;
    Connect(model, path);
    model.connection_type.Set(0);
    Locals(model, {"auto_cut_surf", "other"});
    // A lower-case set carries "no": it is not the reserved set for the attribute.
    FemModel fem;
    FemModel::IdSet* lower = fem.GetOrAddNodeSet(String("auto_cut_surf"));
    FemModel::SetStringValue(lower->values.Ensure(), "retain_auto_cut_surf", "no");
    List<String> labels;
    const ConnectRefill refill = RefillConnectPage(model, &fem, labels);
    EXPECT_EQ(Std(refill.localChecks), (std::vector<bool>{true, false}));
    // The refill looks the node set up under the exact name "AUTO_CUT_SURF", does not find it, and
    // so never sees the "no" that would have set the type to 1.
    EXPECT_EQ(model.connection_type.Get(), 0);
    // Byte order puts the upper-case name first; only the first reserved entry is checked.
    EXPECT_EQ(Std(model.global_surf_labels), (Vec{"GLOBAL_CONNECT_SURF", "global_connect_surf"}));
    EXPECT_EQ(Std(refill.globalChecks), (std::vector<bool>{true, false}));
}

TEST_F(NastranConnectRulesTest, ListsOfAHundredNamesKeepTheirOrder)
{
    // The two counts lie on either side of kSortLimit: 99 names are sorted, 100 keep the order of
    // the file.
    for (int count : {99, 100}) {
        SCOPED_TRACE(count);
        std::vector<std::pair<int, std::string>> sets;
        Vec expected;
        for (int i = 0; i < count; ++i) {
            sets.push_back({i + 1, "S" + std::to_string(count - i)});  // S99 ... S1, descending
            expected.push_back(sets.back().second);
        }
        // Byte order, not number order: S1, S10, S11 and so on come before S2. std::string
        // compares the same way as the strcmp in the sort under test.
        if (count < 100) std::sort(expected.begin(), expected.end());
        NastranOptsData model;
        Connect(model, Write("many.bdf", Deck(sets)));
        List<String> labels;
        RefillConnectPage(model, nullptr, labels);
        EXPECT_EQ(Std(model.global_surf_labels), expected);
    }
}

TEST_F(NastranConnectRulesTest, AnIncludeThatCannotBeOpenedCountsAsAMissingFile)
{
    // The deck has a readable set A after the broken include. It must not be reported, since a
    // partial list would look like a complete one.
    const std::string path = Write("g.bdf", "BEGIN BULK\nINCLUDE 'nowhere.bdf'\n$ Set: A\nSET1,1,1\nENDDATA\n");
    NastranOptsData model;
    Connect(model, path);
    model.global_surf_labels = Names({"KEPT"});
    List<String> labels;
    EXPECT_TRUE(RefillConnectPage(model, nullptr, labels).globalFileMissing);
    // The refill returned before it touched the global list.
    EXPECT_EQ(Std(model.global_surf_labels), (Vec{"KEPT"}));
    List<String> names;
    EXPECT_EQ(ReadGlobalSetNames(String(path.c_str()), names), SetNamesRead::kMissing);
    // Names are gathered in a list of their own and appended after a full read, so the caller's
    // list stays empty here.
    EXPECT_EQ(names.Count(), 0);
    // The folder's name ends in .bdf to get it past the extension check; what turns it down is the
    // test for a regular file.
    const std::string folder = (dir / "folder.bdf").string();
    fs::create_directory(folder);
    EXPECT_EQ(ReadGlobalSetNames(String(folder.c_str()), names), SetNamesRead::kMissing) << "a directory is no file";
}

TEST_F(NastranConnectRulesTest, PageValidityTable)
{
    struct Case {
        int type;
        bool read;
        std::vector<bool> local;
        std::vector<bool> global;
        bool valid;
    };
    // Type 0 takes one local set and one or more global sets, types 1 and 2 take exactly one of
    // each, and other types are refused whatever is checked. A global file that was not read
    // refuses the page before the type is looked at.
    const Case cases[] = {
        {0, false, {true, false}, {true, false}, false},  // the global file never read
        {0, true, {true, false}, {true, false}, true},
        {0, true, {true, false}, {true, true}, true},      // merge: several global sets
        {0, true, {true, true}, {true, false}, false},     // merge: two local sets
        {0, true, {false, false}, {true, false}, false},
        {0, true, {true, false}, {false, false}, false},
        {1, true, {true, false}, {true, false}, true},
        {1, true, {true, false}, {true, true}, false},     // constraint: two global sets
        {1, true, {true, true}, {true, false}, false},
        {2, true, {true, false}, {true, false}, true},
        {2, true, {true, false}, {true, true}, false},
        {3, true, {true, false}, {true, false}, false},    // a core-only type
        {4, true, {true, false}, {true, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " read " << c.read);
        NastranOptsData model;
        model.connection_type.Set(c.type);
        // The labels matter as much as the flags: checks are counted only up to the number of
        // labels, so flags without names would count as none.
        Locals(model, {"L1", "L2"}, c.local);
        model.global_surf_labels = Names({"G1", "G2"});
        SetFlags(model.global_surf_flags, c.global);
        EXPECT_EQ(ConnectPageValid(model, c.read), c.valid);
    }
}

// ----- labels, numbering and removal of the extra connections -----

TEST(NastranConnectLabels, LabelTable)
{
    struct Case {
        int type;
        int number;
        Vec masters;
        Vec slaves;
        const char* label;
    };
    // Only the first master and the first slave enter a label, and both are dropped when either
    // list is empty. A type other than 2 or 3 gets no prefix, so its label begins with the number.
    const Case cases[] = {
        {2, 1, {"G1", "G2"}, {"L1", "L2", "L3"}, "contact_1_G1_L1"},
        {3, 0, {"G"}, {"L"}, "constraint_0_G_L"},
        {2, 4, {}, {"L"}, "contact_4"},
        {3, 2, {"G"}, {}, "constraint_2"},
        {1, 5, {"G"}, {"L"}, "5_G_L"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(ConnectionLabel(c.type, c.number, Names(c.masters), Names(c.slaves)).CStr()), c.label);
}

// Inherits the temporary folder and the model helpers, and adds a way to tick entries in a draft.
class NastranExtraConnectionTest : public NastranConnectRulesTest {
protected:
    // A draft offered the global names of `global` and the local ones, with the given checks.
    void Check(ExtraConnectionDraft& draft, const std::vector<bool>& global, const std::vector<bool>& local)
    {
        // InitFromOptions leaves all flags unset. Pass one value per offered name, because names
        // past the end of the flags count as unchecked.
        SetFlags(draft.global_flags, global);
        SetFlags(draft.local_flags, local);
    }
};

TEST_F(NastranExtraConnectionTest, IdsFollowTheLastConnectionAfterALoadOfTheMainAndCrackContacts)
{
    NastranOutOptions record;
    // Both contacts come in with the same id. After the load crack_contact still has 601 and
    // locglob_contact has 602, which leaves 603 as the first id for an extra connection.
    record.locglob_contact.contact_set_id = 601;
    record.crack_contact.contact_set_id = 601;
    record.global_model = String(Write("g.bdf", Deck({{1, "GB"}, {2, "GA"}})).c_str());
    record.has_global_model = true;
    NastranOptsData model;
    Locals(model, {"LOC_B", "LOC_A"});
    model.Load(record);
    EXPECT_EQ(model.crack_contact.bctset_id.Get(), 601);
    EXPECT_EQ(model.locglob_contact.bctset_id.Get(), 602);

    List<String> labels;
    ExtraConnectionDraft first;
    ASSERT_TRUE(first.InitFromOptions(model));
    EXPECT_EQ(first.connection_type.Get(), 0);
    EXPECT_EQ(first.contact.bctset_id.Get(), 603);
    EXPECT_EQ(first.constraint.bgset_id.Get(), 703);
    EXPECT_DOUBLE_EQ(first.contact.max_dist.Get(), 0.01) << "the record's initial values";
    EXPECT_DOUBLE_EQ(first.constraint.search_dist.Get(), 1.0);
    // The file lists GB before GA; the draft offers them sorted, whereas the local names below
    // keep the order they have in the model.
    EXPECT_EQ(Std(first.global_names), (Vec{"GA", "GB"}));
    EXPECT_EQ(Std(first.local_names), (Vec{"LOC_B", "LOC_A"})) << "the page's order";
    EXPECT_EQ(Std(model.global_file_labels), (Vec{"GA", "GB"}));
    EXPECT_FALSE(first.IsValid());
    EXPECT_FALSE(first.AppendConnection(model, labels)) << "kind none";
    first.connection_type.Set(kNastranPairedContact);
    first.contact.friction.Set(0.3);
    // Ticks the second global name, GB, and the first local one, LOC_B, which gives the label
    // "contact_1_GB_LOC_B".
    Check(first, {false, true}, {true, false});
    ASSERT_TRUE(first.AppendConnection(model, labels));

    ExtraConnectionDraft second;
    ASSERT_TRUE(second.InitFromOptions(model));
    EXPECT_EQ(second.connection_type.Get(), kNastranPairedContact);
    EXPECT_EQ(second.contact.bctset_id.Get(), 604);
    // The constraint id moves on too, from 703 to 704, although the first connection was a
    // contact: both records are stored for either kind, and the next draft adds 1 to each.
    EXPECT_EQ(second.constraint.bgset_id.Get(), 704);
    EXPECT_DOUBLE_EQ(second.contact.friction.Get(), 0.3) << "the last connection's parameters";
    Check(second, {true, true}, {true, true});
    ASSERT_TRUE(second.AppendConnection(model, labels));
    // Numbers are the count after each addition, hence 1 and 2. The second connection has
    // everything ticked, so its label shows GA and LOC_B, the first of each list.
    EXPECT_EQ(Std(labels), (Vec{"contact_1_GB_LOC_B", "contact_2_GA_LOC_B"}));

    // Leaving and coming back renumbers from 0.
    RefillConnectPage(model, nullptr, labels);
    EXPECT_EQ(Std(labels), (Vec{"contact_0_GB_LOC_B", "contact_1_GA_LOC_B"}));
}

TEST_F(NastranExtraConnectionTest, FinishingNeedsAKindAndACheckInEachList)
{
    struct Case {
        int type;
        std::vector<bool> global;
        std::vector<bool> local;
        bool valid;
    };
    // The first row has a tick in both lists and fails on kind 0 alone; the last two have a kind
    // but lack a tick on one side.
    const Case cases[] = {
        {0, {true}, {true, false}, false},
        {2, {true}, {true, false}, true},
        {3, {true}, {false, true}, true},
        {2, {false}, {true, false}, false},
        {3, {true}, {false, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ExtraConnectionDraft draft;
        // Filled by hand in place of InitFromOptions, so no file is needed. The names must be
        // there, as ticks are counted only up to their number.
        draft.global_names = Names({"G"});
        draft.local_names = Names({"L1", "L2"});
        draft.connection_type.Set(c.type);
        Check(draft, c.global, c.local);
        EXPECT_EQ(draft.IsValid(), c.valid);
        NastranOptsData model;
        List<String> labels;
        EXPECT_EQ(draft.AppendConnection(model, labels), c.valid);
        // A refused draft must leave no trace, neither in the model's lists nor among the labels.
        EXPECT_EQ(model.extra_types.Count(), c.valid ? 1 : 0);
        EXPECT_EQ(labels.Count(), c.valid ? 1 : 0);
    }
}

TEST_F(NastranExtraConnectionTest, GlobalNamesAreReadOnceAndAMissingFileLeavesTheListsEmpty)
{
    NastranOptsData model;
    // The .dat extension matters: with an unknown one the read would be skipped, and the draft
    // would start without complaint.
    model.global_model.Set(String((dir / "gone.dat").c_str()));
    ExtraConnectionDraft missing;
    EXPECT_FALSE(missing.InitFromOptions(model));
    // The failed read returns before the names are copied into the draft.
    EXPECT_EQ(missing.global_names.Count(), 0);
    EXPECT_EQ(missing.connection_type.Get(), 0);
    EXPECT_EQ(missing.contact.bctset_id.Get(), 603) << "the ids are set before the file is read";

    // The failure left `global_file_labels` empty, so the next draft tries again, this time with a
    // file that exists.
    model.global_model.Set(String(Write("first.dat", Deck({{1, "FIRST"}})).c_str()));
    ExtraConnectionDraft read;
    ASSERT_TRUE(read.InitFromOptions(model));
    EXPECT_EQ(Std(read.global_names), (Vec{"FIRST"}));

    // Another global model later: the earlier names stay.
    model.global_model.Set(String(Write("second.dat", Deck({{1, "SECOND"}})).c_str()));
    ExtraConnectionDraft again;
    ASSERT_TRUE(again.InitFromOptions(model));
    // `global_file_labels` already holds FIRST, and a list that is not empty keeps the new file
    // from being read.
    EXPECT_EQ(Std(again.global_names), (Vec{"FIRST"}));

    NastranOptsData other;
    // The extension is not one of a bulk data file, so the text is not read. A skipped read is no
    // failure: the draft starts with no global names.
    other.global_model.Set(String(Write("g.op2", Deck({{1, "X"}})).c_str()));
    ExtraConnectionDraft skipped;
    EXPECT_TRUE(skipped.InitFromOptions(other)) << "another extension: no box";
    EXPECT_EQ(skipped.global_names.Count(), 0);
}

TEST_F(NastranExtraConnectionTest, DeletingTheFirstConnectionTakesItsRecordsAlong)
{
    NastranOptsData model;
    // Names already in this list spare the test a global file, since InitFromOptions reads one
    // only when the list is empty.
    model.global_file_labels = Names({"G1", "G2"});
    Locals(model, {"L1", "L2"});
    List<String> labels;
    for (int i = 0; i < 2; ++i) {
        ExtraConnectionDraft draft;
        ASSERT_TRUE(draft.InitFromOptions(model));
        // Set after InitFromOptions, because the second draft starts with the kind of the first.
        draft.connection_type.Set(i == 0 ? kNastranPairedContact : kNastranConstrainedSurfaces);
        // Different values per connection, friction 0.1 and 0.2 and distance 5 and 10, show below
        // whose records survived the removal.
        draft.contact.friction.Set(0.1 * (i + 1));
        draft.constraint.search_dist.Set(5.0 * (i + 1));
        // The first round ticks G1 and L1, the second G2 and L2.
        Check(draft, {i == 0, i == 1}, {i == 0, i == 1});
        ASSERT_TRUE(draft.AppendConnection(model, labels));
    }
    EXPECT_EQ(Std(labels), (Vec{"contact_1_G1_L1", "constraint_2_G2_L2"}));

    EXPECT_FALSE(DeleteExtraConnection(model, labels, -1));
    // Two connections have the indices 0 and 1, so 2 is the first one out of range.
    EXPECT_FALSE(DeleteExtraConnection(model, labels, 2));
    ASSERT_TRUE(DeleteExtraConnection(model, labels, 0));
    EXPECT_EQ(Std(labels), (Vec{"constraint_2_G2_L2"})) << "kept until the next refill";
    ASSERT_EQ(ExtraConnectionCount(model), 1);
    EXPECT_EQ(model.extra_types[0], kNastranConstrainedSurfaces);
    // Set ids are not renumbered on removal: the survivor keeps the 604 it was given as second
    // connection.
    EXPECT_EQ(model.extra_contacts[0].bctset_id.Get(), 604);
    EXPECT_DOUBLE_EQ(model.extra_contacts[0].friction.Get(), 0.2);
    EXPECT_EQ(model.extra_constraints[0].bgset_id.Get(), 704);
    EXPECT_DOUBLE_EQ(model.extra_constraints[0].search_dist.Get(), 10.0);
    EXPECT_EQ(Std(model.extra_masters[0]), (Vec{"G2"}));
    EXPECT_EQ(Std(model.extra_slaves[0]), (Vec{"L2"}));
}

TEST_F(NastranExtraConnectionTest, ExtraConnectionsRoundTripThroughAFreshRecord)
{
    NastranOptsData model;
    model.global_file_labels = Names({"G1", "G2"});
    Locals(model, {"L1", "L2", "L3"});
    List<String> labels;
    ExtraConnectionDraft a;
    ASSERT_TRUE(a.InitFromOptions(model));
    a.connection_type.Set(kNastranConstrainedSurfaces);
    // This belongs to the contact record of a connection whose kind is constrained surfaces. It
    // must be stored all the same, as both records travel with either kind.
    a.contact.offset.Set(0.5);
    a.constraint.ext_factor.Set(0.25);
    Check(a, {true, true}, {false, true, true});
    ASSERT_TRUE(a.AppendConnection(model, labels));
    // G1 and L2 are the first ticked names; the other ticked ones, G2 and L3, are not in the label
    // but must be in the record.
    EXPECT_EQ(Std(labels), (Vec{"constraint_1_G1_L2"}));
    ExtraConnectionDraft b;
    ASSERT_TRUE(b.InitFromOptions(model));
    b.connection_type.Set(kNastranPairedContact);
    b.contact.min_dist.Set(0.125);
    Check(b, {false, true}, {true, false, false});
    ASSERT_TRUE(b.AppendConnection(model, labels));

    NastranOutOptions record;
    model.Store(record);
    ASSERT_EQ(record.contact_kinds.Count(), 2);
    EXPECT_EQ(static_cast<int>(record.contact_kinds[0]), 3);
    EXPECT_EQ(static_cast<int>(record.contact_kinds[1]), 2);
    EXPECT_EQ(Std(record.contact_masters[0]), (Vec{"G1", "G2"}));
    EXPECT_EQ(Std(record.contact_slaves[0]), (Vec{"L2", "L3"}));
    EXPECT_EQ(Std(record.contact_masters[1]), (Vec{"G2"}));
    EXPECT_EQ(Std(record.contact_slaves[1]), (Vec{"L1"}));
    // Fatal checks, because the loop below indexes both lists at 0 and 1.
    ASSERT_EQ(record.contact_options.Count(), 2);
    ASSERT_EQ(record.constraint_options.Count(), 2);
    const int contactSets[] = {603, 604};
    const int constraintSets[] = {703, 704};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(record.contact_options[i].contact_set_id, contactSets[i]);
        // Unlike the set ids, the surface ids are the same for both connections: 1 and 2 for
        // contacts, 101 and 102 for constraints.
        EXPECT_EQ(record.contact_options[i].main_surf_id, 1);
        EXPECT_EQ(record.contact_options[i].mate_surf_id, 2);
        EXPECT_EQ(record.constraint_options[i].set_id, constraintSets[i]);
        EXPECT_EQ(record.constraint_options[i].main_surf_id, 101);
        EXPECT_EQ(record.constraint_options[i].mate_surf_id, 102);
    }
    EXPECT_DOUBLE_EQ(record.contact_options[0].offset, 0.5);
    EXPECT_DOUBLE_EQ(record.constraint_options[0].ext_factor, 0.25);
    EXPECT_DOUBLE_EQ(record.contact_options[1].min_dist, 0.125);
    EXPECT_DOUBLE_EQ(record.contact_options[1].offset, 0.5) << "the second started from the first";

    NastranOptsData back;
    back.Load(record);
    ASSERT_EQ(ExtraConnectionCount(back), 2);
    List<String> refilled;
    RefillConnectPage(back, nullptr, refilled);
    // The refill builds the labels from the loaded lists and counts from 0, so they differ from
    // the "constraint_1_G1_L2" given when the connection was added.
    EXPECT_EQ(Std(refilled), (Vec{"constraint_0_G1_L2", "contact_1_G2_L1"}));
    // Set ids come back as stored, even though the labels are numbered anew.
    EXPECT_EQ(back.extra_contacts[1].bctset_id.Get(), 604);
    EXPECT_EQ(back.extra_constraints[0].bgset_id.Get(), 703);
    EXPECT_DOUBLE_EQ(back.extra_contacts[1].min_dist.Get(), 0.125);
}

}  // namespace
