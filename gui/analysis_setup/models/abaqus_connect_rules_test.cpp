// The rules of the ABAQUS connection page and its extra connection wizard against independent
// truths: the names of small global decks written here (listed by hand from the text written),
// the element order of their first element type, the core record filled here for the round
// trip, and the page's and the wizard's rules as tables of the cases they are defined by.
#include "gui/analysis_setup/models/abaqus_connect_rules.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "gui/analysis_setup/models/options/abaqus_opts_data.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/mutate.hpp"

namespace {

namespace fs = std::filesystem;
using namespace AbaqusConnect;
using KTools::FemModel;
using KTools::List;
using KTools::String;

// Copies a List into a std::vector in the same order, so that EXPECT_EQ can compare it with a
// literal list and print both sides when they differ.
std::vector<std::string> Std(const List<String>& names)
{
    std::vector<std::string> out;
    for (const String& n : names) out.push_back(n.CStr());
    return out;
}
// The names sorted: the scan lists the deck's sets in the reader's order, with the reader's own
// set of every node ("all_nodes") among them.
std::vector<std::string> Sorted(const List<String>& names)
{
    std::vector<std::string> out = Std(names);
    // std::string sorts by byte, so capitals come before lower-case letters: FIX,
    // GLOBAL_CONNECT_SURF, all_nodes. Expected lists compared with a Sorted result must be written
    // in that order.
    std::sort(out.begin(), out.end());
    return out;
}
std::vector<bool> Std(const List<bool>& flags)
{
    std::vector<bool> out;
    for (bool f : flags) out.push_back(f);
    return out;
}
// The way back from Std, for filling the model's label lists; order and duplicates are kept.
List<String> Names(const std::vector<std::string>& names)
{
    List<String> out;
    for (const std::string& n : names) out.Append(String(n.c_str()));
    return out;
}

// A global deck of one element of `type` (C3D8R linear, C3D20R quadratic), node sets and
// surface interactions.
std::string Deck(const std::string& type, const std::vector<std::string>& nodeSets,
                 const std::vector<std::string>& interactions = {})
{
    // Node i lies at (i, 0, 0), so the nodes form a straight line and the element encloses no
    // volume. That is enough here, because the tests look at set names, interaction names and the
    // element type, not at geometry.
    std::string text = "*NODE\n";
    for (int i = 1; i <= 20; ++i) text += std::to_string(i) + ", " + std::to_string(i) + ".0, 0.0, 0.0\n";
    text += "*ELEMENT, TYPE=" + type + ", ELSET=SOLID\n";
    // A C3D20R line needs the element number and 20 nodes, 21 entries. ABAQUS takes at most 16 on
    // a line, so the first one ends in a comma and the last five nodes follow on the next. A type
    // other than C3D20R gets the eight-node form.
    text += type == "C3D20R" ? "1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,\n16, 17, 18, 19, 20\n"
                             : "1, 1, 2, 3, 4, 5, 6, 7, 8\n";
    // Each set holds the same two nodes, so sets differ in their names alone.
    for (const std::string& s : nodeSets) text += "*NSET, NSET=" + s + "\n1, 2\n";
    for (const std::string& s : interactions) text += "*SURFACE INTERACTION, NAME=" + s + "\n1.\n";
    return text;
}

// Gives each test its own temporary folder, an empty deck cache, and empty interaction and label
// lists. GoogleTest builds a new fixture per test, so read counts and labels never carry over,
// while several Refill calls inside one test share this state as repeated visits to the page
// would.
class AbaqusConnectRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final folder name over the X characters, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/kel_abaqus_connect_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = (dir / name).string();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out. A second call with the same name replaces the
        // content.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // An option model connected to `global`, offering the local names given, none checked.
    static void Offer(AbaqusOptsData& model, const std::string& global, const std::vector<std::string>& local)
    {
        model.connect_to_global.Set(true);
        model.global_model.Set(String(global.c_str()));
        model.merge_surf_labels = Names(local);
        model.merge_surf_flags.Clear();
        // One false is added per label, because the flag list runs parallel to the label list:
        // flag i belongs to label i.
        const bool off = false;
        for (std::size_t i = 0; i < local.size(); ++i) model.merge_surf_flags.Append(&off);
    }

    // The page's check lists as they stand after a refill.
    static void Show(AbaqusOptsData& model, const ConnectRefill& refill)
    {
        // RefillConnectPage hands its check states back in the result, so they are copied into the
        // model here as the page's lists would hold them. Without this step a second Refill would
        // start from flags that do not match the labels just listed.
        model.merge_surf_flags.Clear();
        for (bool f : refill.localChecks) model.merge_surf_flags.Append(&f);
        model.global_surf_flags.Clear();
        for (bool f : refill.globalChecks) model.global_surf_flags.Append(&f);
    }

    // Runs one activation of the page on the fixture's shared cache and lists, then shows the
    // result. A null fem stands for a page without a local model, so no cut surface attribute can
    // be found.
    ConnectRefill Refill(AbaqusOptsData& model, const FemModel* fem, bool showAll = false)
    {
        ConnectRefill r = RefillConnectPage(model, fem, showAll, cache, interactions, labels);
        Show(model, r);
        return r;
    }

    fs::path dir;
    GlobalDeckCache cache;
    // Kept between Refill calls in a test, so a second refill meets the names the first one added.
    List<String> interactions;
    // The extra connections' labels, which the refill, the wizard draft and the deletion all work
    // on.
    List<String> labels;
};

// ----- the scan of a global deck and its cache -----

TEST_F(AbaqusConnectRulesTest, ScanGivesNamesInteractionsAndOrderAndIsKeptUntilTheTimeChanges)
{
    const std::string path = Write("global.inp", Deck("C3D20R", {"GLOBAL_CONNECT_SURF", "FIX"}, {"Rough"}));
    GlobalDeckScan scan;
    String error;
    ASSERT_EQ(cache.Scan(String(path.c_str()), scan, error), FileScanResult::kRead);
    EXPECT_EQ(Sorted(scan.names), (std::vector<std::string>{"FIX", "GLOBAL_CONNECT_SURF", "all_nodes"}));
    EXPECT_EQ(Std(scan.interactions), (std::vector<std::string>{"Rough"}));
    EXPECT_EQ(scan.elementOrder, 2);
    ASSERT_EQ(cache.Scan(String(path.c_str()), scan, error), FileScanResult::kRead);
    // The second scan of the unchanged file is answered from the cache, so the count of real reads
    // stays at one.
    EXPECT_EQ(cache.ReadCount(), 1);

    // The old time is taken before the rewrite and the new one set five seconds later. Two writes
    // in quick succession can get the same time stamp, and the cache would then have no sign of
    // the change.
    const auto before = fs::last_write_time(path);
    Write("global.inp", Deck("C3D8R", {"A"}));
    fs::last_write_time(path, before + std::chrono::seconds(5));
    ASSERT_EQ(cache.Scan(String(path.c_str()), scan, error), FileScanResult::kRead);
    EXPECT_EQ(cache.ReadCount(), 2);
    EXPECT_EQ(Sorted(scan.names), (std::vector<std::string>{"A", "all_nodes"}));
    EXPECT_EQ(scan.elementOrder, 1);

    fs::remove(path);
    // The cache still holds a scan of this path, yet a file that is gone has to be reported as
    // missing and not answered from memory.
    EXPECT_EQ(cache.Scan(String(path.c_str()), scan, error), FileScanResult::kMissing);
    // An include file that does not open is the deck's read failure, with its text.
    const std::string broken = Write("broken.inp", "*INCLUDE, INPUT=" + (dir / "absent.inp").string() + "\n");
    EXPECT_EQ(cache.Scan(String(broken.c_str()), scan, error), FileScanResult::kMalformed);
    EXPECT_FALSE(error.IsEmpty());
}

// ----- the connection type rules -----

TEST_F(AbaqusConnectRulesTest, ConnectionTypeFollowsTheCutSurfaceAndTheGlobalElementOrder)
{
    struct Case {
        const char* what;
        const char* elementType;
        const char* localCutName;  // the local node set of the cut surface
        const char* retain;        // its attribute, nullptr when absent
        int before;                // the type the user had picked
        int expected;
    };
    // Type 0 is merge and 1 is tie. Except for the row that expects the type to be left alone,
    // each row starts from a type other than the expected one, so a rule that does nothing fails.
    // The fourth row meets both rules at once: the retained cut surface asks for 0, the linear
    // elements for 1, and 1 wins.
    const std::vector<Case> cases = {
        {"cut surface not retained: tie", "C3D20R", "AUTO_CUT_SURF", "no", 0, 1},
        {"retained cut surface meets the connect surface: merge", "C3D20R", "AUTO_CUT_SURF", "yes", 2, 0},
        {"absent flag reads as retained", "C3D20R", "AUTO_CUT_SURF", nullptr, 2, 0},
        {"linear global elements force tie over the merge rule", "C3D8R", "AUTO_CUT_SURF", "yes", 2, 1},
        {"quadratic global elements leave the type", "C3D20R", "OTHER", nullptr, 2, 2},
        {"linear global elements force tie without a cut surface", "C3D8R", "OTHER", nullptr, 2, 1},
        // The flag is read only from a set named exactly AUTO_CUT_SURF; the lower-case entry still
        // counts as the cut surface in the list, so the merge rule applies.
        {"lower-case cut set: its flag is not read", "C3D20R", "auto_cut_surf", "no", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write("g.inp", Deck(c.elementType, {"GLOBAL_CONNECT_SURF", "FIX"}));
        FemModel fem;
        FemModel::IdSet* cut = fem.GetOrAddNodeSet(String(c.localCutName));
        // With a null retain the set exists but carries no attribute, which is the "absent flag"
        // row.
        if (c.retain != nullptr) FemModel::SetStringValue(cut->values.Ensure(), "retain_auto_cut_surf", c.retain);
        AbaqusOptsData model;
        Offer(model, path, {c.localCutName, "LOC"});
        // The second pass puts the user's pick back and refills again, now with the deck already
        // scanned and the lists filled. The rule has to act on each activation and not just on the
        // first.
        for (int activation = 0; activation < 2; ++activation) {
            model.connection_type.Set(c.before);
            const ConnectRefill r = Refill(model, &fem);
            EXPECT_TRUE(r.globalFileRead);
            EXPECT_EQ(model.connection_type.Get(), c.expected) << "activation " << activation;
        }
    }
}

// ----- the lists -----

TEST_F(AbaqusConnectRulesTest, ReservedNamesAreCheckedInAnyCaseAndShowAllFollowsTheDeck)
{
    AbaqusOptsData model;
    Offer(model, Write("g.inp", Deck("C3D20R", {"global_connect_surf", "FIX", "BASE"})), {"LOC", "auto_cut_surf"});
    ConnectRefill r = Refill(model, nullptr);
    EXPECT_FALSE(r.switchShowAllOn);
    // Because the deck has a connect surface, the page offers that name alone, while
    // global_file_labels still holds all four names of the deck.
    EXPECT_EQ(Std(model.global_surf_labels), (std::vector<std::string>{"global_connect_surf"}));
    EXPECT_EQ(Std(r.globalChecks), (std::vector<bool>{true}));
    // The cut surface is ticked by its name alone, since no local model was passed in.
    EXPECT_EQ(Std(r.localChecks), (std::vector<bool>{false, true}));
    EXPECT_EQ(Sorted(model.global_file_labels), (std::vector<std::string>{"BASE", "FIX", "all_nodes", "global_connect_surf"}));

    // No connect surface: "Show all labels" is switched on and every name is offered, sorted.
    AbaqusOptsData all;
    Offer(all, Write("h.inp", Deck("C3D20R", {"TOP", "BASE"})), {"LOC"});
    r = Refill(all, nullptr);
    EXPECT_TRUE(r.switchShowAllOn);
    // The reader's own set comes last because "a" sorts after the capitals.
    EXPECT_EQ(Std(all.global_surf_labels), (std::vector<std::string>{"BASE", "TOP", "all_nodes"})) << "byte order";

    // Stored labels: with the connect surface present only the checked ones join it.
    AbaqusOptsData stored;
    Offer(stored, Write("j.inp", Deck("C3D20R", {"GLOBAL_CONNECT_SURF", "FIX"})), {"LOC"});
    stored.stored_global_labels = Names({"S_OFF", "S_ON"});
    stored.stored_global_flags = List<bool>{false, true};
    r = Refill(stored, nullptr);
    EXPECT_EQ(Std(stored.global_surf_labels), (std::vector<std::string>{"GLOBAL_CONNECT_SURF", "S_ON"}));
    // Once labels are stored, their flags decide: S_ON keeps its tick, S_OFF is dropped, and the
    // connect surface is listed but no longer ticked by its name, unlike in the first part of this
    // test.
    EXPECT_EQ(Std(r.globalChecks), (std::vector<bool>{false, true}));
}

TEST_F(AbaqusConnectRulesTest, LongListsKeepTheirOrderAndBadDecksStopTheRefill)
{
    std::vector<std::string> sets;
    // The names run from S99 down to S0, so a list that was sorted on the way is told apart from
    // one that kept the deck's order.
    for (int i = 0; i < 100; ++i) sets.push_back("S" + std::to_string(99 - i));
    AbaqusOptsData model;
    Offer(model, Write("long.inp", Deck("C3D20R", sets)), {"LOC"});
    Refill(model, nullptr, true);
    // The 100 sets of the deck and the reader's own all_nodes.
    ASSERT_EQ(model.global_surf_labels.Count(), 101);
    EXPECT_EQ(Std(model.global_surf_labels), Std(model.global_file_labels)) << "the scan's order";
    // Checks the test's own input: if the names were sorted to begin with, the order checks around
    // this line would prove nothing.
    EXPECT_FALSE(std::is_sorted(sets.begin(), sets.end()));
    std::vector<std::string> shown = Std(model.global_surf_labels);
    EXPECT_FALSE(std::is_sorted(shown.begin(), shown.end()));
    sets.push_back("all_nodes");
    std::sort(sets.begin(), sets.end());
    EXPECT_EQ(Sorted(model.global_surf_labels), sets);

    // A missing deck: nothing global changes, the labels stay.
    model.global_model.Set(String((dir / "absent.inp").string().c_str()));
    // This label belongs to no connection of the model, so finding it afterwards shows that the
    // refill left the label list alone.
    labels = Names({"kept"});
    ConnectRefill r = Refill(model, nullptr, true);
    EXPECT_TRUE(r.globalFileMissing);
    EXPECT_FALSE(r.globalFileRead);
    EXPECT_EQ(Sorted(model.global_surf_labels), sets);
    EXPECT_EQ(Std(labels), (std::vector<std::string>{"kept"}));

    // Not an .inp: nothing read, no global file labels, the stored labels alone.
    AbaqusOptsData other;
    // The content is a readable linear deck and only the extension differs. Had it been read, X
    // would be listed and type 2 would be forced to 1.
    Offer(other, Write("g.dat", Deck("C3D8R", {"X"})), {"LOC"});
    other.global_file_labels = Names({"OLD"});
    other.stored_global_labels = Names({"ST"});
    other.stored_global_flags = List<bool>{true};
    other.connection_type.Set(2);
    r = Refill(other, nullptr);
    EXPECT_FALSE(r.globalFileRead);
    EXPECT_TRUE(other.global_file_labels.Count() == 0);
    EXPECT_EQ(Std(other.global_surf_labels), (std::vector<std::string>{"ST"}));
    EXPECT_EQ(other.connection_type.Get(), 2) << "no deck read: no element rule";
}

TEST_F(AbaqusConnectRulesTest, DeckInteractionsAreAddedOnce)
{
    AbaqusOptsData model;
    Offer(model, Write("g.inp", Deck("C3D20R", {"GLOBAL_CONNECT_SURF"}, {"Rough", "Local"})), {"LOC"});
    interactions = Names({"Local"});
    Refill(model, nullptr);
    // The deck brings Rough and Local, and Local is there already. The first refill adds Rough,
    // the second nothing, and the existing entry keeps its place at the front.
    Refill(model, nullptr);
    EXPECT_EQ(Std(interactions), (std::vector<std::string>{"Local", "Rough"}));
}

// ----- validity -----

TEST_F(AbaqusConnectRulesTest, PageValidityByTypeAndCheckedCounts)
{
    struct Case {
        int type;
        std::vector<bool> local;
        std::vector<bool> global;
        const char* interaction;
        bool fileRead;
        bool valid;
    };
    // Merge (0) takes one local label and one or more global ones; tie (1) takes exactly one on
    // each side. Type 2 also needs an interaction name that is not empty. Types 3 and 4 fail with
    // the same checks that satisfy a tie, and the last row is a valid tie refused only because the
    // global file was not read.
    const std::vector<Case> cases = {
        {0, {true, false}, {true, true}, "---", true, true},
        {0, {true, true}, {true, false}, "---", true, false},
        {0, {true, false}, {false, false}, "---", true, false},
        {1, {true, false}, {true, false}, "---", true, true},
        {1, {true, false}, {true, true}, "---", true, false},
        {2, {false, true}, {true, false}, "Rough", true, true},
        {2, {false, true}, {true, false}, "", true, false},
        {3, {true, false}, {true, false}, "---", true, false},
        {4, {true, false}, {true, false}, "---", true, false},
        {1, {true, false}, {true, false}, "---", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        AbaqusOptsData model;
        model.merge_surf_labels = Names({"L1", "L2"});
        model.global_surf_labels = Names({"G1", "G2"});
        // An element of std::vector<bool> has no address of its own, so each flag is copied into
        // f, whose address Append takes.
        for (bool f : c.local) model.merge_surf_flags.Append(&f);
        for (bool f : c.global) model.global_surf_flags.Append(&f);
        model.connection_type.Set(c.type);
        model.locglob_contact.surf_interact.Set(String(c.interaction));
        EXPECT_EQ(ConnectPageValid(model, c.fileRead), c.valid);
    }
}

// ----- extra connections -----

TEST_F(AbaqusConnectRulesTest, RefillLabelsNumberFromZeroAndDeleteKeepsTheOthers)
{
    // Kinds 1 and 2 give "contact", 3 gives "constraint", and 5 gives no word in front. Only the
    // first master and the first slave enter the label, so N is left out below, and with an empty
    // slave list both names are dropped.
    EXPECT_STREQ(RefillConnectionLabel(1, 0, Names({"M"}), Names({"S"})).CStr(), "contact_0_M_S");
    EXPECT_STREQ(RefillConnectionLabel(2, 4, Names({"M", "N"}), Names({"S"})).CStr(), "contact_4_M_S");
    EXPECT_STREQ(RefillConnectionLabel(3, 1, Names({"M"}), Names({})).CStr(), "constraint_1");
    EXPECT_STREQ(RefillConnectionLabel(5, 2, Names({"M"}), Names({"S"})).CStr(), "2_M_S");

    AbaqusOptsData model;
    const List<String> none;
    // A connection is spread over five parallel lists, so each pass appends to all of them. Kind 2
    // ends up at index 0 and kind 3 at index 1.
    for (int kind : {2, 3}) {
        model.extra_types.Append(kind);
        model.extra_masters.Append(Names({"G" + std::to_string(kind)}));
        model.extra_slaves.Append(Names({"L" + std::to_string(kind)}));
        model.extra_contacts.Append(AbaqusContact());
        model.extra_constraints.Append(AbaqusConstraint());
    }
    labels = Names({"contact_1_G2_L2", "constraint_2_G3_L3"});
    // With two connections the valid indices are 0 and 1; an index equal to the count and a
    // negative one are both refused.
    EXPECT_FALSE(DeleteExtraConnection(model, labels, 2));
    EXPECT_FALSE(DeleteExtraConnection(model, labels, -1));
    ASSERT_TRUE(DeleteExtraConnection(model, labels, 0));
    // The remaining label keeps its number 2 although its connection now sits at index 0: deletion
    // removes a label and does not renumber the rest.
    EXPECT_EQ(Std(labels), (std::vector<std::string>{"constraint_2_G3_L3"}));
    ASSERT_EQ(model.extra_types.Count(), 1);
    EXPECT_EQ(model.extra_types[0], 3);
    EXPECT_EQ(Std(model.extra_masters[0]), (std::vector<std::string>{"G3"}));
}

TEST_F(AbaqusConnectRulesTest, DraftNeedsAKindANameAndOneEntryOnEachSide)
{
    AbaqusOptsData model;
    model.global_model.Set(String("global.dat"));
    model.global_file_labels = Names({"GB", "GA"});
    model.merge_surf_labels = Names({"L1", "L2"});
    ExtraConnectionDraft draft;
    // No cache is passed and the model is not an .inp, so the global names come from the labels
    // already in the option model. The draft sorts them, which turns GB, GA into GA, GB.
    draft.InitFromOptions(model);
    EXPECT_EQ(Std(draft.global_names), (std::vector<std::string>{"GA", "GB"}));
    EXPECT_EQ(draft.kind.Get(), 0);
    EXPECT_FALSE(draft.IsValid());
    EXPECT_FALSE(draft.LocalListEnabled());

    // A self contact keeps the local list and needs a checked local entry.
    draft.kind.Set(kAbaqusSelfContact);
    EXPECT_TRUE(draft.LocalListEnabled());
    bool on = true;
    // Index 1 is GB in the draft's sorted list, not the model's second entry GA; the label checked
    // further down depends on this.
    draft.global_flags.SetAt(1, &on);
    EXPECT_FALSE(draft.IsValid());
    draft.local_flags.SetAt(0, &on);
    EXPECT_TRUE(draft.IsValid()) << "the starting name \"---\" passes";
    draft.contact.surf_interact.Set(String(""));
    EXPECT_FALSE(draft.IsValid());
    draft.kind.Set(kAbaqusTie);
    EXPECT_TRUE(draft.IsValid()) << "a tie needs no interaction";
    draft.kind.Set(kAbaqusContactPair);
    draft.contact.surf_interact.Set(String("Rough"));
    // Makes the local side the master. The stored master and slave lists swap with it, but the
    // label still puts the global name first.
    draft.global_is_master.Set(false);
    ASSERT_TRUE(draft.AppendConnection(model, labels));
    EXPECT_EQ(Std(labels), (std::vector<std::string>{"contact_1_GB_L1"})) << "the global name first";
    EXPECT_EQ(Std(model.extra_masters[0]), (std::vector<std::string>{"L1"}));
    EXPECT_EQ(Std(model.extra_slaves[0]), (std::vector<std::string>{"GB"}));
    EXPECT_EQ(model.extra_constraints.Count(), 1) << "a contact stores a constraint record too";

    // The next one starts from the last: kind and contact, nothing checked.
    ExtraConnectionDraft next;
    next.InitFromOptions(model);
    EXPECT_EQ(next.kind.Get(), kAbaqusContactPair);
    EXPECT_STREQ(next.contact.surf_interact.Get().CStr(), "Rough");
    ASSERT_EQ(next.global_flags.Count(), 2);
    EXPECT_FALSE(next.global_flags[0] || next.global_flags[1]);
}

TEST_F(AbaqusConnectRulesTest, DraftReadsTheDeckWhenThePageHasNot)
{
    AbaqusOptsData model;
    // The capital extension has to count as an .inp deck too, and ZED before ALPHA shows that the
    // names are sorted after reading.
    model.global_model.Set(String(Write("g.INP", Deck("C3D20R", {"ZED", "ALPHA"}, {"Rough"})).c_str()));
    ExtraConnectionDraft draft;
    draft.InitFromOptions(model, &cache);
    EXPECT_EQ(Std(model.global_file_labels), (std::vector<std::string>{"ALPHA", "ZED", "all_nodes"})) << "sorted";
    EXPECT_EQ(Std(draft.global_names), (std::vector<std::string>{"ALPHA", "ZED", "all_nodes"}));
    EXPECT_EQ(Std(draft.interaction_names), (std::vector<std::string>{"Rough"}));
}

// The core's record with three extra connections of mixed kinds, through the option model and the
// page's refill, into a fresh record: every list keeps its three entries and every value.
TEST_F(AbaqusConnectRulesTest, ThreeMixedExtraConnectionsSurviveLoadRefillAndStore)
{
    AbaqusOutOptions record;
    // The kinds are out of numeric order and the values below depend on i, so entries that were
    // sorted, swapped or shared between connections show up. For i = 1 the friction is 0.2, adjust
    // 1.5 and the position tolerance 0.02.
    const AnalysisOptions::ContactOptType kinds[3] = {AnalysisOptions::ContactOptType(1),
                                                      AnalysisOptions::ContactOptType(3),
                                                      AnalysisOptions::ContactOptType(2)};
    for (int i = 0; i < 3; ++i) {
        record.pair_kinds.Append(kinds[i]);
        // The second master MX never appears in a label, so only the round trip below can show
        // that it was kept.
        record.pair_masters.Append(Names({"M" + std::to_string(i), "MX"}));
        record.pair_slaves.Append(Names({"S" + std::to_string(i)}));
        AbaqusContactOpts c;
        c.type = i;
        c.surf_interact = String::Format("I%d", i);
        c.surf_behavior = i % 2;
        c.friction = 0.1 * (i + 1);
        c.small_sliding = i == 0;
        c.tied = i == 1;
        c.adjust = 0.5 + i;
        c.nlgeom = i == 2;
        c.include_front = i == 1;
        c.include_normals = i == 0;
        record.pair_contacts.Append(c);
        AbaqusConstraintOpts t;
        t.adjust = i != 1;
        t.pos_tol = 0.01 * (i + 1);
        record.pair_constraints.Append(t);
    }
    AbaqusOptsData model;
    model.Load(record);
    // The refill runs between loading and storing because it works on the same option model, and
    // it must leave the extra connections as they were loaded.
    Refill(model, nullptr);
    EXPECT_EQ(Std(labels), (std::vector<std::string>{"contact_0_M0_S0", "constraint_1_M1_S1", "contact_2_M2_S2"}));
    AbaqusOutOptions fresh;
    model.Store(fresh);
    // The counts are asserted first, since the loop below indexes all five lists up to 2.
    ASSERT_EQ(fresh.pair_kinds.Count(), 3);
    ASSERT_EQ(fresh.pair_masters.Count(), 3);
    ASSERT_EQ(fresh.pair_slaves.Count(), 3);
    ASSERT_EQ(fresh.pair_contacts.Count(), 3);
    ASSERT_EQ(fresh.pair_constraints.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fresh.pair_kinds[i], kinds[i]);
        EXPECT_EQ(Std(fresh.pair_masters[i]), (std::vector<std::string>{"M" + std::to_string(i), "MX"}));
        EXPECT_EQ(Std(fresh.pair_slaves[i]), (std::vector<std::string>{"S" + std::to_string(i)}));
        const AbaqusContactOpts& a = fresh.pair_contacts[i];
        const AbaqusContactOpts& b = record.pair_contacts[i];
        EXPECT_EQ(a.type, b.type);
        EXPECT_STREQ(a.surf_interact.CStr(), b.surf_interact.CStr());
        EXPECT_EQ(a.surf_behavior, b.surf_behavior);
        // Plain equality on floating-point values is intended: a number that was rounded on its
        // way through the option model fails.
        EXPECT_EQ(a.friction, b.friction);
        EXPECT_EQ(a.small_sliding, b.small_sliding);
        EXPECT_EQ(a.tied, b.tied);
        EXPECT_EQ(a.adjust, b.adjust);
        EXPECT_EQ(a.nlgeom, b.nlgeom);
        EXPECT_EQ(a.include_front, b.include_front);
        EXPECT_EQ(a.include_normals, b.include_normals);
        EXPECT_EQ(fresh.pair_constraints[i].adjust, record.pair_constraints[i].adjust);
        EXPECT_EQ(fresh.pair_constraints[i].pos_tol, record.pair_constraints[i].pos_tol);
    }
}

// Cut, garbled and odd global decks end in a scan, a read failure or a missing-file answer,
// within the battery's bounds; a directory and a FIFO are not opened; the refill then either
// reads the deck (one flag per listed name) or reports it with a text.
TEST_F(AbaqusConnectRulesTest, BadGlobalDecksEndCleanly)
{
    const std::string deck = Deck("C3D20R", {"GLOBAL_CONNECT_SURF", "TOP"}, {"Rough"});
    for (const KelTest::BadInput& input : KelTest::BadInputFiles(dir.string(), "global.inp", deck)) {
        SCOPED_TRACE(input.what);
        // A fresh cache per input, so the answer comes from this file and not from an earlier
        // scan.
        GlobalDeckCache own;
        GlobalDeckScan scan;
        String error;
        FileScanResult result = FileScanResult::kMissing;
        const KelTest::ReadCost cost = KelTest::Measure([&] { result = own.Scan(String(input.path.c_str()), scan, error); });
        EXPECT_LT(cost.seconds, KelTest::kBatterySeconds);
        EXPECT_LT(cost.peakGrowthMb, KelTest::kBatteryMegabytes);
        // Opening a FIFO that has no writer blocks, so a path that is no regular file has to be
        // turned away before it is opened.
        if (!input.regularFile) {
            EXPECT_EQ(result, FileScanResult::kMissing);
        } else {
            EXPECT_NE(result, FileScanResult::kMissing);
        }
    }
    for (const KelTest::Mutation& m : KelTest::Mutations(deck, 80)) {
        SCOPED_TRACE(m.what);
        AbaqusOptsData model;
        Offer(model, Write("mutated.inp", m.text), {"L1"});
        // All mutations are written to one path within a short time, so a shared cache could take
        // two of them for the same unchanged file.
        GlobalDeckCache own;
        List<String> names, connectionLabels;
        const ConnectRefill r = RefillConnectPage(model, nullptr, false, own, names, connectionLabels);
        EXPECT_FALSE(r.globalFileMissing);
        // Exactly one of the two holds: the deck was read and the error text is empty, or it was
        // not read and there is a text.
        EXPECT_NE(r.globalFileRead, !r.globalFileError.IsEmpty());
        if (r.globalFileRead) {
            EXPECT_EQ(r.globalChecks.Count(), model.global_surf_labels.Count());
        }
    }
}

}  // namespace
