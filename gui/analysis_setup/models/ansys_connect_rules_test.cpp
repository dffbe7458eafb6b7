// The rules of the ANSYS connection page and its extra connection wizard against independent
// truths: the component names of small global decks written here (listed by hand from the text
// written), the kept scans against the file's own modification time, and the page's and the
// wizard's rules as tables of the cases they are defined by.
#include "gui/analysis_setup/models/ansys_connect_rules.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "gui/analysis_setup/models/options/ansys_opts_data.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/mutate.hpp"

namespace {

namespace fs = std::filesystem;
using namespace AnsysConnect;
using KTools::FemModel;
using KTools::List;
using KTools::String;

// Turns the toolkit list into a standard vector, so that EXPECT_EQ can compare it with a literal
// list and print both sides on failure.
std::vector<std::string> Std(const List<String>& names)
{
    std::vector<std::string> out;
    for (const String& n : names) out.push_back(n.CStr());
    return out;
}
std::vector<bool> Std(const List<bool>& flags)
{
    std::vector<bool> out;
    for (bool f : flags) out.push_back(f);
    return out;
}
// The reverse of Std: builds the toolkit's list from names written in a test, keeping their order
// and any duplicates.
List<String> Names(const std::vector<std::string>& names)
{
    List<String> out;
    for (const std::string& n : names) out.Append(String(n.c_str()));
    return out;
}

// A node component block of one node.
std::string NodeComponent(const std::string& name) { return "CMBLOCK," + name + ",NODE,       1\n(8i10)\n         1\n"; }

// A small global deck: one element type (185 linear, 186 with mid-side nodes) and components.
std::string Deck(int elementType, const std::vector<std::string>& nodeComponents)
{
    // The element type follows six blanks, so a three-digit number such as 186 fills the second
    // nine-character field of the (2i9,19a9) format. A number of another length would shift the
    // column.
    std::string text = "/PREP7\nETBLOCK,        1,        1\n(2i9,19a9)\n        1      " + std::to_string(elementType) +
                       "\n       -1\n";
    text += "NBLOCK,6,SOLID,         2,         2\n(3i9,6e21.13e3)\n        1        0        0 0.0 0.0 0.0\n"
            "        2        0        0 1.0 0.0 0.0\nN,R5.3,LOC,       -1,\n";
    // An element component stands before the node components. No expected list in these tests
    // names SOLIDS, so a scan that also took element components would fail them.
    text += "CMBLOCK,SOLIDS,ELEM,       1\n(8i10)\n         1\n";
    // The components are written in the order given, so the vector's order is the file order that
    // the scan tests expect back.
    for (const std::string& c : nodeComponents) text += NodeComponent(c);
    return text;
}

// Gives each test a scratch directory of its own, so files with the same name in different tests
// cannot meet, and removes it with everything in it afterwards.
class ConnectRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the trailing X characters in place, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/kel_connect_rules_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = (dir / name).string();
        // The stream is a temporary that is destroyed at the end of this statement, so the text is
        // flushed and the file closed before the path is handed out. Writing an existing name
        // replaces its contents.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // An option model connected to `global`, offering the local names given, none checked.
    static void Offer(AnsysOptsData& model, const std::string& global, const std::vector<std::string>& local)
    {
        // Connected is the starting state here; a test that needs the unconnected page switches
        // the flag off after this call.
        model.connect_to_global.Set(true);
        model.global_model.Set(String(global.c_str()));
        model.merge_surf_labels = Names(local);
        // The flags run parallel to the labels, so the old ones are dropped and one unchecked flag
        // is added for each local name.
        model.merge_surf_flags.Clear();
        const bool off = false;
        for (std::size_t i = 0; i < local.size(); ++i) model.merge_surf_flags.Append(&off);
    }

    // The page's toggle lists as they stand after a refill: flags set from the refill's checks.
    static void Show(AnsysOptsData& model, const ConnectRefill& refill)
    {
        model.merge_surf_flags.Clear();
        for (bool f : refill.localChecks) model.merge_surf_flags.Append(&f);
        model.global_surf_flags.Clear();
        for (bool f : refill.globalChecks) model.global_surf_flags.Append(&f);
    }

    fs::path dir;
};

// ----- the scan of a global file and its cache -----

TEST_F(ConnectRulesTest, ScanListsTheNodeComponentsOfTheFileUpperCasedInFileOrder)
{
    // One deck and what its scan must report: the component names as written in the file, the
    // names expected back, and whether the element type counts as quadratic.
    struct Case {
        const char* name;
        int type;
        std::vector<std::string> components;
        std::vector<std::string> expected;
        bool quadratic;
    };
    // The names come back in upper case but not sorted: TOP, BOTTOM, SIDE stays in that order.
    // Types 186 and 187 are reported as quadratic and 185 as linear, and a deck without node
    // components is still a successful read with an empty list.
    const std::vector<Case> cases = {
        {"quadratic bricks", 186, {"global_connect_surf", "Fixed"}, {"GLOBAL_CONNECT_SURF", "FIXED"}, true},
        {"linear bricks", 185, {"TOP", "BOTTOM", "SIDE"}, {"TOP", "BOTTOM", "SIDE"}, false},
        {"no node component", 187, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(std::string(c.name) + ".cdb", Deck(c.type, c.components));
        // A new cache for each deck makes every scan a real read of the file.
        GlobalLabelCache cache;
        GlobalFileScan scan;
        String error;
        ASSERT_EQ(cache.Scan(String(path.c_str()), scan, error), GlobalLabelCache::Result::kRead);
        EXPECT_EQ(Std(scan.componentNames), c.expected);
        EXPECT_EQ(scan.quadraticSolids, c.quadratic);
    }
}

TEST_F(ConnectRulesTest, ScanTellsAMissingFileAndABrokenLineApart)
{
    // One cache serves all four requests, so that the read count at the end shows which of them
    // got as far as reading a file.
    GlobalLabelCache cache;
    GlobalFileScan scan;
    String error;
    EXPECT_EQ(cache.Scan(String((dir / "none.cdb").string().c_str()), scan, error), GlobalLabelCache::Result::kMissing);
    // A directory exists but is not a file to scan, so it gets the same answer as a path that does
    // not exist.
    EXPECT_EQ(cache.Scan(String(dir.string().c_str()), scan, error), GlobalLabelCache::Result::kMissing);
    EXPECT_EQ(cache.Scan(String(""), scan, error), GlobalLabelCache::Result::kMissing);
    // The first component is complete and only the last CMBLOCK line lacks its fields. The answer
    // must still be malformed, not a scan with the one good name.
    const std::string broken = Write("broken.cdb", "CMBLOCK,GOOD,NODE,1\n(8i10)\n1\nCMBLOCK\n");
    EXPECT_EQ(cache.Scan(String(broken.c_str()), scan, error), GlobalLabelCache::Result::kMalformed);
    EXPECT_FALSE(error.IsEmpty());
    // Only the broken file counts as read; the absent path, the directory and the empty path leave
    // the counter alone.
    EXPECT_EQ(cache.ReadCount(), 1);
}

TEST_F(ConnectRulesTest, CacheReadsAgainOnlyWhenTheModificationTimeChanged)
{
    const std::string path = Write("global.cdb", Deck(186, {"A", "B"}));
    GlobalLabelCache cache;
    GlobalFileScan scan;
    String error;
    ASSERT_EQ(cache.Scan(String(path.c_str()), scan, error), GlobalLabelCache::Result::kRead);
    EXPECT_EQ(cache.ReadCount(), 1);
    ASSERT_EQ(cache.Scan(String(path.c_str()), scan, error), GlobalLabelCache::Result::kRead);
    EXPECT_EQ(cache.ReadCount(), 1) << "same path and time: the kept scan";
    EXPECT_EQ(Std(scan.componentNames), (std::vector<std::string>{"A", "B"}));

    // New contents with a later time: read afresh.
    const auto before = fs::last_write_time(path);
    // The rewrite may fall within the time resolution of the file system, so the time is then set
    // explicitly to five seconds after the old one. Without that the cache could take the new file
    // for the old one.
    Write("global.cdb", Deck(185, {"A", "B", "C"}));
    fs::last_write_time(path, before + std::chrono::seconds(5));
    ASSERT_EQ(cache.Scan(String(path.c_str()), scan, error), GlobalLabelCache::Result::kRead);
    EXPECT_EQ(cache.ReadCount(), 2);
    // The same scan object is used again, so three names here, not five, show that a new result
    // replaces the earlier one instead of being added to it.
    EXPECT_EQ(Std(scan.componentNames), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_FALSE(scan.quadraticSolids);

    // Only touched (same bytes, earlier time): still a different time, read again.
    fs::last_write_time(path, before - std::chrono::seconds(5));
    ASSERT_EQ(cache.Scan(String(path.c_str()), scan, error), GlobalLabelCache::Result::kRead);
    // The time went backwards and the file was still read, so the cache compares for a different
    // time, not for a newer one.
    EXPECT_EQ(cache.ReadCount(), 3);

    // A file that went away is not answered from the cache.
    fs::remove(path);
    EXPECT_EQ(cache.Scan(String(path.c_str()), scan, error), GlobalLabelCache::Result::kMissing);
    // The count stays at 3 because a missing file is noticed before a read is counted.
    EXPECT_EQ(cache.ReadCount(), 3);
}

// Cut, garbled and odd global files end in a scan, a broken-file answer or a missing-file answer,
// within the battery's bounds; a directory and a FIFO are not opened.
TEST_F(ConnectRulesTest, BadGlobalFilesEndCleanly)
{
    const std::string deck = Deck(186, {"GLOBAL_CONNECT_SURF", "TOP", "BASE"});
    for (const KelTest::BadInput& input : KelTest::BadInputFiles(dir.string(), "global.cdb", deck)) {
        SCOPED_TRACE(input.what);
        GlobalLabelCache cache;
        GlobalFileScan scan;
        String error;
        // Starting from kMissing means a regular file passes the check below only if the scan ran
        // and gave another answer.
        GlobalLabelCache::Result result = GlobalLabelCache::Result::kMissing;
        // Only the scan is measured, so the time and memory for making the bad files do not count
        // against the limits.
        const KelTest::ReadCost cost =
            KelTest::Measure([&] { result = cache.Scan(String(input.path.c_str()), scan, error); });
        EXPECT_LT(cost.seconds, KelTest::kBatterySeconds);
        EXPECT_LT(cost.peakGrowthMb, KelTest::kBatteryMegabytes);
        // Inputs that are not regular files must be turned down as missing. A regular file,
        // however damaged, must be read or reported as malformed.
        if (!input.regularFile) {
            EXPECT_EQ(result, GlobalLabelCache::Result::kMissing);
        } else {
            EXPECT_NE(result, GlobalLabelCache::Result::kMissing);
        }
    }
    for (const KelTest::Mutation& m : KelTest::Mutations(deck, 80)) {
        SCOPED_TRACE(m.what);
        // Every mutation overwrites the same file, possibly within one tick of its modification
        // time. The cache is therefore created anew in each round; a shared one could answer with
        // the scan of the previous text.
        const std::string path = Write("mutated.cdb", m.text);
        AnsysOptsData model;
        Offer(model, path, {"L1"});
        GlobalLabelCache cache;
        List<String> labels;
        // Here the damaged text goes through the whole refill, not only the scan. No finite
        // element model is passed, so no cut surface set plays a part.
        const ConnectRefill refill = RefillConnectPage(model, nullptr, false, cache, labels);
        EXPECT_FALSE(refill.globalFileMissing);
        // Either read, with one flag per listed name, or reported with a text.
        EXPECT_NE(refill.globalFileRead, !refill.globalFileError.IsEmpty());
        if (refill.globalFileRead) {
            // The page pairs labels and checks by index, so the two lists must be equally long
            // even when the deck was damaged.
            EXPECT_EQ(refill.globalChecks.Count(), model.global_surf_labels.Count());
        }
    }
}

// ----- the page's refill -----

struct RefillCase {
    const char* name;
    int elementType;                         // 0: no file written
    std::vector<std::string> globalComponents;
    // The extension matters: a .cdb is scanned for components, while a .db is not read at all.
    const char* fileName;                    // the global model's file name
    bool connect;                            // the connect-to-global flag
    bool showAll;                            // "Show all labels" before the refill
    std::vector<std::string> local;          // local components offered
    // Three states are told apart: a null pointer makes no node set, an empty text makes the set
    // without the value, and any other text is stored as the value.
    const char* autoCut;                     // retain_auto_cut_surf of an AUTO_CUT_SURF node set; null: none
    std::vector<std::string> stored;         // the core's global labels
    // Parallel to stored: one flag for each stored global label.
    std::vector<bool> storedFlags;
    int typeBefore;
    // Expected:
    bool missing;
    bool read;
    // The refill asks the page to turn "Show all labels" on. This is expected where the deck was
    // read but has no GLOBAL_CONNECT_SURF.
    bool switchShowAll;
    std::vector<std::string> global;
    // Parallel to global, the labels listed after the refill, and not to the stored labels.
    std::vector<bool> globalChecks;
    std::vector<bool> localChecks;
    int typeAfter;
    int modifyAfter;                         // connection_modify, 0 before
    // All node components of the deck in file order, whereas global holds the shown labels sorted.
    std::vector<std::string> fileLabels;
};

TEST_F(ConnectRulesTest, RefillFollowsTheConnectionRules)
{
    // In the second row the deck holds TOP, GLOBAL_CONNECT_SURF and BASE, and the stored labels
    // are OTHER (off) and BASE (on). With "Show all labels" off, TOP and the unchecked OTHER are
    // left out, and the sorted list is BASE, GLOBAL_CONNECT_SURF with only BASE checked. In the
    // cut surface rows the connection type is chosen by the refill: "no" moves it from 0 to 1,
    // while "yes" or no value moves it from 2 to 0. Names are matched without regard to case.
    const std::vector<RefillCase> cases = {
        {"no connect surface: show all switched on, every component listed sorted", 186, {"TOP", "BASE", "MID"},
         "g.cdb", true, false, {"L1"}, nullptr, {}, {}, 2,
         false, true, true, {"BASE", "MID", "TOP"}, {false, false, false}, {false}, 2, 0, {"TOP", "BASE", "MID"}},
        {"connect surface: only it and the checked stored label", 186, {"TOP", "Global_Connect_Surf", "BASE"},
         "g.cdb", true, false, {"L1"}, nullptr, {"OTHER", "BASE"}, {false, true}, 2,
         false, true, false, {"BASE", "GLOBAL_CONNECT_SURF"}, {true, false}, {false}, 2, 0,
         {"TOP", "GLOBAL_CONNECT_SURF", "BASE"}},
        {"show all on lists every component and every stored label", 186, {"TOP", "GLOBAL_CONNECT_SURF"},
         "g.cdb", true, true, {"L1"}, nullptr, {"OTHER"}, {false}, 2,
         false, true, false, {"GLOBAL_CONNECT_SURF", "OTHER", "TOP"}, {false, false, false}, {false}, 2, 0,
         {"TOP", "GLOBAL_CONNECT_SURF"}},
        {"one component is listed", 186, {"GLOBAL_CONNECT_SURF"},
         "g.cdb", true, false, {"L1"}, nullptr, {}, {}, 1,
         false, true, false, {"GLOBAL_CONNECT_SURF"}, {false}, {false}, 1, 0, {"GLOBAL_CONNECT_SURF"}},
        {"cut surface not retained: constraint equations, never merge", 186, {"GLOBAL_CONNECT_SURF", "X"},
         "g.cdb", true, false, {"AUTO_CUT_SURF", "L1"}, "no", {}, {}, 0,
         false, true, false, {"GLOBAL_CONNECT_SURF"}, {true}, {true, false}, 1, 0, {"GLOBAL_CONNECT_SURF", "X"}},
        {"retained cut surface and a connect surface: merge nodes, both checked", 186, {"X", "GLOBAL_CONNECT_SURF"},
         "g.cdb", true, false, {"L1", "auto_cut_surf"}, "yes", {}, {}, 2,
         false, true, false, {"GLOBAL_CONNECT_SURF"}, {true}, {false, true}, 0, 0, {"X", "GLOBAL_CONNECT_SURF"}},
        {"a cut surface without the retain value counts as retained", 186, {"GLOBAL_CONNECT_SURF"},
         "g.cdb", true, false, {"AUTO_CUT_SURF"}, "", {}, {}, 2,
         false, true, false, {"GLOBAL_CONNECT_SURF"}, {true}, {true}, 0, 0, {"GLOBAL_CONNECT_SURF"}},
        {"linear global elements: midsides removed", 185, {"GLOBAL_CONNECT_SURF"},
         "g.cdb", true, false, {"L1"}, nullptr, {}, {}, 0,
         false, true, false, {"GLOBAL_CONNECT_SURF"}, {false}, {false}, 0, 1, {"GLOBAL_CONNECT_SURF"}},
        {"a missing .cdb stops the refill", 0, {},
         "absent.cdb", true, false, {"L1"}, nullptr, {"KEEP"}, {true}, 2,
         true, false, false, {"UNTOUCHED"}, {}, {false}, 2, 0, {"UNTOUCHED"}},
        {"a .db is not read: stored labels only, midsides removed", 186, {"GLOBAL_CONNECT_SURF"},
         "g.db", true, false, {"L1"}, nullptr, {"S1", "S2"}, {true, false}, 2,
         false, false, false, {"S1"}, {true}, {false}, 2, 1, {}},
        {"not connected: nothing read, nothing else changed", 186, {"GLOBAL_CONNECT_SURF"},
         "g.cdb", false, false, {"L1"}, nullptr, {"ONLY"}, {false}, 2,
         false, false, false, {"ONLY"}, {false}, {false}, 2, 0, {"UNTOUCHED"}},
    };
    for (const RefillCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The path is formed even when no file is written, which is how the absent.cdb row comes
        // to point at a missing file.
        std::string path = (dir / c.fileName).string();
        if (c.elementType != 0) path = Write(c.fileName, Deck(c.elementType, c.globalComponents));
        AnsysOptsData model;
        Offer(model, path, c.local);
        model.connect_to_global.Set(c.connect);
        model.connection_type.Set(c.typeBefore);
        model.connection_modify.Set(0);
        model.stored_global_labels = Names(c.stored);
        for (bool f : c.storedFlags) model.stored_global_flags.Append(f);
        // The marker tells a list the refill left alone from one it emptied. The .db row expects
        // no file labels at all, while the unconnected row still finds the marker there.
        model.global_surf_labels = Names({"UNTOUCHED"});
        model.global_file_labels = Names({"UNTOUCHED"});
        FemModel fem;
        if (c.autoCut != nullptr) {
            FemModel::IdSet* cut = fem.GetOrAddNodeSet(String("AUTO_CUT_SURF"));
            // An empty text leaves the set without the retain value, the case that counts as
            // retained.
            if (*c.autoCut != '\0') FemModel::SetStringValue(cut->values.Ensure(), "retain_auto_cut_surf", c.autoCut);
        }
        GlobalLabelCache cache;
        List<String> labels;
        const ConnectRefill refill = RefillConnectPage(model, &fem, c.showAll, cache, labels);
        EXPECT_EQ(refill.globalFileMissing, c.missing);
        // A missing file is reported by its own flag alone; the error text is kept for files that
        // exist but cannot be parsed.
        EXPECT_TRUE(refill.globalFileError.IsEmpty());
        EXPECT_EQ(refill.globalFileRead, c.read);
        EXPECT_EQ(refill.switchShowAllOn, c.switchShowAll);
        EXPECT_EQ(Std(model.global_surf_labels), c.global);
        EXPECT_EQ(Std(refill.globalChecks), c.globalChecks);
        EXPECT_EQ(Std(refill.localChecks), c.localChecks);
        EXPECT_EQ(model.connection_type.Get(), c.typeAfter);
        EXPECT_EQ(model.connection_modify.Get(), c.modifyAfter);
        EXPECT_EQ(Std(model.global_file_labels), c.fileLabels);
        // When the cut surface is not retained the refill switches to constraint equations. That
        // type is valid only with at least one DOF, and here all three must have been turned on.
        if (c.autoCut != nullptr && std::string(c.autoCut) == "no") {
            EXPECT_TRUE(model.locglob_constraint.dofx.Get());
            EXPECT_TRUE(model.locglob_constraint.dofy.Get());
            EXPECT_TRUE(model.locglob_constraint.dofz.Get());
        }
    }
}

TEST_F(ConnectRulesTest, RefillKeepsTheLocalChecksAndTheModelOrderOfLongLists)
{
    std::vector<std::string> many;
    // The names run from C120 down to C1, so sorting them would visibly change the order. With 120
    // of them the list is beyond the length up to which the refill sorts.
    for (int i = 120; i > 0; --i) many.push_back("C" + std::to_string(i));
    const std::string path = Write("many.cdb", Deck(186, many));
    AnsysOptsData model;
    Offer(model, path, {"A", "B", "C"});
    bool on = true;
    // The user's check on the second local name has to survive the refill. There is no cut surface
    // here that would set the checks by rule.
    model.merge_surf_flags.SetAt(1, &on);
    GlobalLabelCache cache;
    List<String> labels;
    const ConnectRefill refill = RefillConnectPage(model, nullptr, false, cache, labels);
    EXPECT_EQ(Std(refill.localChecks), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(refill.switchShowAllOn);
    EXPECT_EQ(Std(model.global_surf_labels), many) << "100 names or more keep the file's order";

    // Refilled again: the same file is not read again.
    RefillConnectPage(model, nullptr, true, cache, labels);
    EXPECT_EQ(cache.ReadCount(), 1);
}

TEST_F(ConnectRulesTest, RefillReportsABrokenGlobalFile)
{
    // The first component is complete and the second header is cut short. The refill must not
    // offer A from the part that could be read.
    const std::string path = Write("broken.cdb", "CMBLOCK,A,NODE,1\n(8i10)\n1\nCMBLOCK,B\n");
    AnsysOptsData model;
    Offer(model, path, {"L1"});
    model.global_surf_labels = Names({"UNTOUCHED"});
    GlobalLabelCache cache;
    List<String> labels;
    const ConnectRefill refill = RefillConnectPage(model, nullptr, false, cache, labels);
    EXPECT_FALSE(refill.globalFileMissing);
    EXPECT_FALSE(refill.globalFileError.IsEmpty());
    EXPECT_FALSE(refill.globalFileRead);
    // A failed read leaves the labels on the page as they were.
    EXPECT_EQ(Std(model.global_surf_labels), (std::vector<std::string>{"UNTOUCHED"}));
}

// ----- validity -----

TEST(ConnectPageValid, TableOfTheConnectionTypes)
{
    struct Case {
        const char* name;
        // Stands for whether the global file was read. Without it the page is invalid whatever is
        // checked, as the first row shows.
        bool read;
        int type;
        bool dofx, dofy, dofz;
        std::vector<bool> local;
        std::vector<bool> global;
        bool valid;
    };
    // Type 0 merges nodes, 1 uses constraint equations and 2 uses contact. Two checked global
    // names are valid for a merge but not for the other two, and two local names are already too
    // many for a merge. Constraint equations also need a DOF, for which UY alone is enough. An
    // unknown type is invalid even with everything set.
    const std::vector<Case> cases = {
        {"file never read", false, 0, false, false, false, {true}, {true}, false},
        {"merge: one local, one global", true, 0, false, false, false, {true, false}, {true, false}, true},
        {"merge: one local, two global", true, 0, false, false, false, {true, false}, {true, true}, true},
        {"merge: two local", true, 0, false, false, false, {true, true}, {true}, false},
        {"merge: no global", true, 0, false, false, false, {true}, {false}, false},
        {"constraint: no DOF", true, 1, false, false, false, {true}, {true}, false},
        {"constraint: UY only", true, 1, false, true, false, {true}, {true}, true},
        {"constraint: two global", true, 1, true, true, true, {true}, {true, true}, false},
        {"contact: one each", true, 2, false, false, false, {false, true}, {true}, true},
        {"contact: two global", true, 2, false, false, false, {true}, {true, true}, false},
        {"contact: no local", true, 2, false, false, false, {false}, {true}, false},
        {"unknown type", true, 3, true, true, true, {true}, {true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnsysOptsData model;
        model.connection_type.Set(c.type);
        model.locglob_constraint.dofx.Set(c.dofx);
        model.locglob_constraint.dofy.Set(c.dofy);
        model.locglob_constraint.dofz.Set(c.dofz);
        for (std::size_t i = 0; i < c.local.size(); ++i) {
            model.merge_surf_labels.Append(String::Format("L%zu", i));
            // Append takes an address, and an element of std::vector<bool> is a proxy without one,
            // so the value is copied into a plain bool first.
            bool f = c.local[i];
            model.merge_surf_flags.Append(&f);
        }
        for (std::size_t i = 0; i < c.global.size(); ++i) {
            model.global_surf_labels.Append(String::Format("G%zu", i));
            bool f = c.global[i];
            model.global_surf_flags.Append(&f);
        }
        EXPECT_EQ(ConnectPageValid(model, c.read), c.valid);
    }
}

// ----- labels and deletion -----

TEST(ConnectionLabels, AddedFromOneRefilledFromZero)
{
    const List<String> m = Names({"GCS", "G2"});
    const List<String> s = Names({"LOC"});
    const List<String> none;
    // Only the first name of each list goes into the label, so G2 does not appear. Types 1 and 2
    // both read "contact" and type 3 reads "constraint".
    EXPECT_EQ(std::string(AddedConnectionLabel(1, 1, m, s).CStr()), "contact_1_GCS_LOC");
    EXPECT_EQ(std::string(AddedConnectionLabel(3, 2, m, s).CStr()), "constraint_2_GCS_LOC");
    // Without a local name the underscore after the global one stays, while without a global name
    // its part disappears altogether.
    EXPECT_EQ(std::string(AddedConnectionLabel(2, 3, m, none).CStr()), "contact_3_GCS_");
    EXPECT_EQ(std::string(AddedConnectionLabel(2, 4, none, s).CStr()), "contact_4_LOC");
    EXPECT_EQ(std::string(RefillConnectionLabel(2, 0, m, s).CStr()), "contact_0_GCS_LOC");
    EXPECT_EQ(std::string(RefillConnectionLabel(3, 1, m, s).CStr()), "constraint_1_GCS_LOC");
    // The refill's form differs when a list is empty: without a local name it drops the global one
    // too and leaves only the kind and the number.
    EXPECT_EQ(std::string(RefillConnectionLabel(1, 2, m, none).CStr()), "contact_2");
}

// Two connections added through drafts, then a refill, then deletions.
TEST_F(ConnectRulesTest, AddedConnectionsAreRenumberedByARefillAndDeletedInPlace)
{
    AnsysOptsData model;
    // The global model is a .db, so there is no deck to read and the drafts must offer the names
    // already in the model's file labels.
    Offer(model, (dir / "g.db").string(), {"LA", "LB"});
    model.connect_to_global.Set(false);
    // Given unsorted on purpose: the draft sorts them, so index 0 below means GA and index 1 means
    // GB.
    model.global_file_labels = Names({"GB", "GA"});
    List<String> labels;
    for (int type : {2, 3}) {
        ExtraConnectionDraft draft;
        draft.InitFromOptions(model);
        draft.connection_type.Set(type);
        // Needed for the paired constraint, which is not valid without a DOF; the paired contact
        // does not depend on it.
        draft.constraint.dofz.Set(true);
        bool on = true;
        draft.first_flags.SetAt(type == 2 ? 0 : 1, &on);
        draft.second_flags.SetAt(1, &on);
        ASSERT_TRUE(draft.AppendConnection(model, labels));
    }
    EXPECT_EQ(Std(labels), (std::vector<std::string>{"contact_1_GA_LB", "constraint_2_GB_LB"}));

    GlobalLabelCache cache;
    // The page is not connected, yet the refill still rebuilds the connection labels, now counting
    // from 0.
    RefillConnectPage(model, nullptr, false, cache, labels);
    EXPECT_EQ(Std(labels), (std::vector<std::string>{"contact_0_GA_LB", "constraint_1_GB_LB"}));

    // An index below zero or equal to the count is refused, and both connections stay.
    EXPECT_FALSE(DeleteExtraConnection(model, labels, -1));
    EXPECT_FALSE(DeleteExtraConnection(model, labels, 2));
    EXPECT_EQ(ExtraConnectionCount(model), 2);
    ASSERT_TRUE(DeleteExtraConnection(model, labels, 0));
    EXPECT_EQ(Std(labels), (std::vector<std::string>{"constraint_1_GB_LB"})) << "old numbers until the next refill";
    ASSERT_EQ(model.extra_types.Count(), 1);
    // The type and the global name show that the second connection is the one left. A connection
    // is spread over five parallel lists, so all of them must lose the same entry, or later
    // indices would mix the data of different connections.
    EXPECT_EQ(model.extra_types[0], 3);
    EXPECT_EQ(Std(model.extra_masters[0]), (std::vector<std::string>{"GB"}));
    EXPECT_EQ(model.extra_masters.Count(), 1);
    EXPECT_EQ(model.extra_slaves.Count(), 1);
    EXPECT_EQ(model.extra_contacts.Count(), 1);
    EXPECT_EQ(model.extra_constraints.Count(), 1);
    EXPECT_TRUE(model.extra_constraints[0].dofz.Get());
    RefillConnectPage(model, nullptr, false, cache, labels);
    EXPECT_EQ(Std(labels), (std::vector<std::string>{"constraint_0_GB_LB"}));
}

// ----- the extra connection draft -----

TEST_F(ConnectRulesTest, DraftStartsFromNothingWithTheFirstIds)
{
    const std::string path = Write("g.cdb", Deck(186, {"ZED", "ALPHA", "MID"}));
    AnsysOptsData model;
    Offer(model, path, {"L2", "L1"});
    ExtraConnectionDraft draft;
    // The model has no file labels yet, so the draft reads the deck itself and also stores the
    // sorted names in the model.
    draft.InitFromOptions(model);
    EXPECT_EQ(draft.connection_type.Get(), 0);
    // With no extra connection yet the ids start at 911. Only the 174 element type takes the next
    // number, 912; the others share the first.
    EXPECT_EQ(draft.contact.mat_id.Get(), 911);
    EXPECT_EQ(draft.contact.real_id.Get(), 911);
    EXPECT_EQ(draft.contact.et170_id.Get(), 911);
    EXPECT_EQ(draft.contact.et174_id.Get(), 912);
    EXPECT_TRUE(draft.contact.symmetric_pair.Get()) << "the record's default";
    EXPECT_EQ(Std(model.global_file_labels), (std::vector<std::string>{"ALPHA", "MID", "ZED"}));
    EXPECT_EQ(Std(draft.first_names), (std::vector<std::string>{"ALPHA", "MID", "ZED"}));
    // Unlike the global names, the local ones keep the order of the model.
    EXPECT_EQ(Std(draft.second_names), (std::vector<std::string>{"L2", "L1"}));
    EXPECT_EQ(Std(draft.first_flags), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(Std(draft.second_flags), (std::vector<bool>{false, false}));
    EXPECT_FALSE(draft.IsValid());
}

TEST_F(ConnectRulesTest, DraftStartsFromTheLastConnection)
{
    AnsysOptsData model;
    Offer(model, (dir / "g.db").string(), {"L1"});
    model.global_file_labels = Names({"G1"});
    // Each pass appends to all five lists, as one connection needs an entry in each. The values
    // differ between the passes (mu 0.1 then 1.1, tol 0.5 then 1.5), so the checks can tell which
    // connection the draft copied.
    for (int i = 0; i < 2; ++i) {
        model.extra_types.Append(i == 0 ? 2 : 3);
        model.extra_masters.Append(Names({"G1"}));
        model.extra_slaves.Append(Names({"L1"}));
        AnsysContact contact;
        contact.mu.Set(0.1 + i);
        contact.symmetric_pair.Set(i == 0);
        model.extra_contacts.Append(contact);
        AnsysConstraint constraint;
        constraint.tol.Set(0.5 + i);
        constraint.dofy.Set(i == 1);
        model.extra_constraints.Append(constraint);
    }
    ExtraConnectionDraft draft;
    draft.InitFromOptions(model);
    EXPECT_EQ(draft.connection_type.Get(), 3);
    EXPECT_DOUBLE_EQ(draft.contact.mu.Get(), 1.1);
    EXPECT_FALSE(draft.contact.symmetric_pair.Get());
    EXPECT_DOUBLE_EQ(draft.constraint.tol.Get(), 1.5);
    EXPECT_TRUE(draft.constraint.dofy.Get());
    // The ids are not copied from the last connection but move on by two for each existing one:
    // 911 + 2 * 2 = 915, and 916 for the 174 element type.
    EXPECT_EQ(draft.contact.mat_id.Get(), 915);
    EXPECT_EQ(draft.contact.real_id.Get(), 915);
    EXPECT_EQ(draft.contact.et170_id.Get(), 915);
    EXPECT_EQ(draft.contact.et174_id.Get(), 916);
}

TEST_F(ConnectRulesTest, DraftWithoutADeckOffersNoGlobalNames)
{
    // Two ways to have no names: a .db, which is not read, and a .cdb that does not exist.
    for (const char* name : {"g.db", "missing.cdb"}) {
        SCOPED_TRACE(name);
        AnsysOptsData model;
        Offer(model, (dir / name).string(), {"L1"});
        ExtraConnectionDraft draft;
        draft.InitFromOptions(model);
        EXPECT_EQ(draft.first_names.Count(), 0);
        draft.connection_type.Set(2);
        bool on = true;
        // With a type chosen and a local name checked, the empty global list is all that still
        // makes the draft invalid.
        draft.second_flags.SetAt(0, &on);
        EXPECT_FALSE(draft.IsValid());
    }
}

TEST(ExtraConnectionDraft, ValidityByType)
{
    struct Case {
        const char* name;
        int type;
        bool dofs;
        bool first;
        bool second;
        bool valid;
    };
    // Every known type needs a checked name in both lists, and only the paired constraint also
    // asks for a DOF. Type 0 and the unknown type 4 stay invalid although everything is checked.
    const std::vector<Case> cases = {
        {"none", 0, true, true, true, false},
        {"single contact, both lists", 1, false, true, true, true},
        {"single contact, no local name", 1, false, true, false, false},
        {"single contact, no global name", 1, false, false, true, false},
        {"paired contact, both lists", 2, false, true, true, true},
        {"paired contact, no local name", 2, false, true, false, false},
        {"paired constraint, no DOF", 3, false, true, true, false},
        {"paired constraint, a DOF", 3, true, true, true, true},
        {"paired constraint, no global name", 3, true, false, true, false},
        {"unknown type", 4, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExtraConnectionDraft draft;
        draft.first_names = Names({"G1", "G2"});
        draft.second_names = Names({"L1"});
        // The first global name is always off and the row's value goes to the second, so validity
        // has to look through the whole list and not only at its first entry.
        bool flags[] = {false, c.first, c.second};
        draft.first_flags.Append(&flags[0]);
        draft.first_flags.Append(&flags[1]);
        draft.second_flags.Append(&flags[2]);
        draft.connection_type.Set(c.type);
        draft.constraint.dofx.Set(c.dofs);
        EXPECT_EQ(draft.IsValid(), c.valid);
        // The local list opens for types 1 to 3 by type alone, whatever is checked.
        EXPECT_EQ(draft.SecondListEnabled(), c.type >= 1 && c.type <= 3);
        AnsysOptsData model;
        List<String> labels;
        // AppendConnection checks validity itself: an invalid draft returns false and adds neither
        // a connection nor a label.
        EXPECT_EQ(draft.AppendConnection(model, labels), c.valid);
        EXPECT_EQ(model.extra_types.Count(), c.valid ? 1 : 0);
        EXPECT_EQ(labels.Count(), c.valid ? 1 : 0);
    }
}

// The appended connection survives the option model's store into the core's record and a load
// back: the five lists hold what was checked and set.
TEST(ExtraConnectionDraft, AppendedConnectionRoundTripsThroughTheCoreRecord)
{
    AnsysOptsData model;
    model.merge_surf_labels = Names({"LA", "LB", "LC"});
    model.global_file_labels = Names({"GA", "GB", "GC"});
    model.global_model.Set(String("global.db"));
    ExtraConnectionDraft draft;
    draft.InitFromOptions(model);
    draft.connection_type.Set(2);
    draft.contact.mu.Set(0.25);
    draft.contact.num_substeps.Set(7);
    bool on = true;
    // Checked in the order 2, then 0. The stored names must follow the list, GA before GC, and not
    // the order of checking.
    draft.first_flags.SetAt(2, &on);
    draft.first_flags.SetAt(0, &on);
    draft.second_flags.SetAt(1, &on);
    List<String> labels;
    ASSERT_TRUE(draft.AppendConnection(model, labels));
    // The connection has two global names, but its label shows only the first.
    EXPECT_EQ(Std(labels), (std::vector<std::string>{"contact_1_GA_LB"}));

    AnsysOutOptions record;
    model.Store(record);
    // Loading into a fresh model makes sure that whatever is found there came through the record.
    AnsysOptsData back;
    back.Load(record);
    ASSERT_EQ(back.extra_types.Count(), 1);
    EXPECT_EQ(back.extra_types[0], 2);
    EXPECT_EQ(Std(back.extra_masters[0]), (std::vector<std::string>{"GA", "GC"}));
    EXPECT_EQ(Std(back.extra_slaves[0]), (std::vector<std::string>{"LB"}));
    ASSERT_EQ(back.extra_contacts.Count(), 1);
    EXPECT_DOUBLE_EQ(back.extra_contacts[0].mu.Get(), 0.25);
    EXPECT_EQ(back.extra_contacts[0].num_substeps.Get(), 7);
    EXPECT_EQ(back.extra_contacts[0].mat_id.Get(), 911);
    EXPECT_EQ(back.extra_contacts[0].et174_id.Get(), 912);
    // A contact connection still carries a constraint entry, which keeps the five lists equally
    // long.
    ASSERT_EQ(back.extra_constraints.Count(), 1);
}

}  // namespace
