/*
 * Exercises LoadStepList from four sides: its text forms, its lookups against a LoadStepMap, its
 * equality and its building. The text tests send lists through Write and Read on a stream and
 * through ToLines and FromLines on strings, and compare the two forms with each other. The lookup
 * tests use a small map and K vectors whose values follow from the results step number, so the
 * expected sums can be worked out by hand. The sums cache their step resolution in step_index, so
 * a test that changes items after a sum has to clear that index first.
 */
#include "records/base/load_step_list.hpp"

#include <cmath>
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/io/logger.hpp"
#include "records/base/load_step_map.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KTools::List;
using KTools::String;
using KTools::Vec3D;
using KTools::Vec4D;
using Item = LoadStepList::LoadStepItem;

// The largest double marks a missing K value; the interpolation test puts it in one component and
// expects it back in all three.
constexpr double kNoValue = std::numeric_limits<double>::max();

// Copies into std::string so that EXPECT_EQ against a literal compares characters and not
// pointers.
std::string Str(const String& s) { return s.CStr(); }

std::vector<std::string> Lines(const List<String>& lines)
{
    std::vector<std::string> out;
    for (const String& s : lines) out.push_back(Str(s));
    return out;
}

List<String> StringList(const std::vector<std::string>& lines)
{
    List<String> out;
    for (const std::string& s : lines) out.Append(String(s.c_str()));
    return out;
}

// The prefix goes in front of the count line and the item lines alike, so a list can be written
// indented inside a larger section.
std::string WriteText(const LoadStepList& list, const char* prefix = "")
{
    std::ostringstream out;
    list.Write(out, prefix);
    return out.str();
}

// Read starts on a fresh iterator without a NextLine before it. Exceptions pass through, so a test
// can wrap this call in EXPECT_THROW; a test that needs the half-read list or the iterator
// afterwards has to set them up itself.
LoadStepList ReadText(const std::string& text)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    LoadStepList list;
    list.Read(it);
    return list;
}

using KelTest::LogCapture;

const char* const kResetWarning = "Temperature multiplier and offset reset to 1.0 and 0.0";

// Compares reals exactly, so a value that loses digits in the text needs its rounded form in the
// expected item. use_max is left out because the text does not carry it and a read item has the
// default. Expectations do not stop at the first difference, so one run shows the differing fields
// together.
void ExpectSameItem(const Item& a, const Item& b)
{
    EXPECT_EQ(a.load_step, b.load_step);
    EXPECT_EQ(a.sub_step, b.sub_step);
    EXPECT_EQ(a.load_mult, b.load_mult);
    EXPECT_EQ(a.temp_mult, b.temp_mult);
    EXPECT_EQ(a.temp_offset, b.temp_offset);
    EXPECT_EQ(a.ext_code, b.ext_code);
    EXPECT_EQ(Str(a.ext_mesh_file), Str(b.ext_mesh_file));
    EXPECT_EQ(Str(a.ext_temp_file), Str(b.ext_temp_file));
    EXPECT_EQ(a.ext_load_step, b.ext_load_step);
    EXPECT_EQ(a.ext_sub_step, b.ext_sub_step);
    EXPECT_EQ(a.ext_extra, b.ext_extra);
}

// The temperature multiplier and offset are 1 and 0 on purpose: the readers reset other values,
// and the item would then not come back equal.
Item LongItem(int loadStep, const char* mesh, const char* temps)
{
    // Code 4 is written as ABAQUS. A nonzero code is what makes the writer add the five external
    // values after the five ordinary ones.
    Item item(loadStep, LoadStepList::ALL, 0.5, 1.0, 0.0);
    item.ext_code = 4;
    item.ext_mesh_file = mesh;
    item.ext_temp_file = temps;
    item.ext_load_step = 3;
    item.ext_sub_step = 2;
    return item;
}

// --- Text forms ------------------------------------------------------------------------------

TEST(LoadStepListText, WritesTheDocumentedLines)
{
    // The number of items picks the heading: none gives NO_LOAD_STEPS:, one puts the item on the
    // ONE_STEP: line itself, and more give NUM_STEPS: with one line per item.
    LoadStepList list;
    EXPECT_EQ(Lines(list.ToLines()), std::vector<std::string>{"NO_LOAD_STEPS:"});

    list.items.Append(Item(3, LoadStepList::FINAL, 2.5, 1.0, 0.0));
    EXPECT_EQ(Lines(list.ToLines()), std::vector<std::string>{"ONE_STEP: 3 FINAL 2.5 1 0"});

    // Short and long items may stand in the same list, since the form is chosen item by item.
    list.items.Append(LongItem(2, "model.cdb", "temps.rth"));
    EXPECT_EQ(Lines(list.ToLines()), (std::vector<std::string>{"NUM_STEPS: 2", "3 FINAL 2.5 1 0",
                                                              "2 ALL 0.5 1 0 ABAQUS model.cdb temps.rth 3 2"}));
    EXPECT_EQ(WriteText(list, "        "),
              "        NUM_STEPS: 2\n        3 FINAL 2.5 1 0\n        2 ALL 0.5 1 0 ABAQUS model.cdb temps.rth 3 2\n");

    LoadStepList oneLong;
    oneLong.items.Append(LongItem(1, "a.inp", "b.odb"));
    oneLong.items[0].ext_code = 1;  // a code without a name
    // Substep 7 has no selector word and is written as a number. The unnamed code still gives the
    // long form, under the word UNKNOWN, which CodeFromName turns into 0 and not into 1.
    oneLong.items[0].sub_step = 7;
    EXPECT_EQ(Lines(oneLong.ToLines()),
              std::vector<std::string>{"ONE_STEP: 1 7 0.5 1 0 UNKNOWN a.inp b.odb 3 2"});
}

TEST(LoadStepListText, RoundTripsInBothForms)
{
    LoadStepList list;
    list.items.Append(Item(1, LoadStepList::NONE, 1.0, 1.0, 0.0));
    list.items.Append(Item(2, LoadStepList::MAX, -0.75, 1.0, 0.0));
    // Seven significant digits, one more than the text keeps, so this item shows the rounding.
    list.items.Append(Item(4, 12, 1234567.0, 1.0, 0.0));
    // A name with blanks and an empty name both need quotes, or the values after them would shift.
    list.items.Append(LongItem(5, "dir with blank/model.cdb", ""));
    list.items.Append(LongItem(6, "m.cdb", "t.rth"));
    // Index -1 is the last item. Code 32 is written as OXBOLT, so two different codes go through
    // the text.
    list.items[-1].ext_code = 32;

    const std::string text = WriteText(list, "    ");
    const LoadStepList fromFile = ReadText(text);
    int position = 0;
    LoadStepList fromLines;
    fromLines.FromLines(position, list.ToLines());
    EXPECT_EQ(position, 5);
    for (const LoadStepList* back : std::initializer_list<const LoadStepList*>{&fromFile, &fromLines}) {
        ASSERT_EQ(back->items.Count(), 5);
        // Writing the read list again gives the same text, because the rounding happens once:
        // 1234570 already fits in six digits.
        EXPECT_EQ(WriteText(*back, "    "), text);
        // Reals carry six digits: 1234567 comes back as 1234570.
        EXPECT_EQ(back->items[2].load_mult, 1234570.0);
        Item expected = list.items[2];
        expected.load_mult = 1234570.0;
        ExpectSameItem(back->items[2], expected);
        for (int i : {0, 1, 3, 4}) {
            SCOPED_TRACE(i);
            ExpectSameItem(back->items[i], list.items[i]);
        }
    }
    EXPECT_NE(text.find("\"dir with blank/model.cdb\" \"\" 3 2"), std::string::npos);
}

TEST(LoadStepListText, EmptyListsAndCountZero)
{
    EXPECT_EQ(ReadText("NO_LOAD_STEPS:\n").items.Count(), 0);
    EXPECT_EQ(ReadText("NUM_STEPS: 0\nNEXT\n").items.Count(), 0);
    // A negative count reads as an empty list and is not refused.
    EXPECT_EQ(ReadText("NUM_STEPS: -3\n").items.Count(), 0);
    // The position points at the count line between two unrelated lines. With a count of zero no
    // item line is used, so the position stays at 1, and the item already in the list is dropped.
    int position = 1;
    LoadStepList list;
    list.items.Append(Item());
    list.FromLines(position, StringList({"x", "NUM_STEPS: 0", "y"}));
    EXPECT_EQ(list.items.Count(), 0);
    EXPECT_EQ(position, 1);
}

// Five to eight values make a short item whose surplus is ignored, and ten or more make a long
// one. Nine fit neither form and are covered by the malformed lists. Unreadable numbers become 0
// and raise no error: "x2" gives load step 0 and the lower-case "max" gives substep 0.
TEST(LoadStepListText, ItemTokenCountsChooseTheForm)
{
    struct Case {
        const char* line;
        int loadStep;
        int subStep;
        bool longForm;
    };
    const Case cases[] = {
        {"ONE_STEP: 2 3 1.5 1 0", 2, 3, false},
        {"ONE_STEP: 2 3 1.5 1 0 x", 2, 3, false},
        {"ONE_STEP: 2 3 1.5 1 0 x y", 2, 3, false},
        {"ONE_STEP: 2 3 1.5 1 0 x y z", 2, 3, false},
        {"ONE_STEP: 2 ALL 1.5 1 0 NASTRAN m.bdf t.op2 4 -1", 2, -3, true},
        {"ONE_STEP: 2 ALL 1.5 1 0 NASTRAN m.bdf t.op2 4 -1 extra", 2, -3, true},
        {"ONE_STEP: 2 7 1.5 1 0", 2, 7, false},
        {"ONE_STEP: 2 max 1.5 1 0", 2, 0, false},  // selector words are upper case
        {"ONE_STEP: x2 FINAL 1.5 1 0", 0, -2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Form 0 goes through the stream reader and form 1 through FromLines; both have to reach
        // the same item.
        for (int form = 0; form < 2; ++form) {
            LoadStepList list;
            if (form == 0) {
                list = ReadText(std::string(c.line) + "\n");
            } else {
                int position = 0;
                list.FromLines(position, StringList({c.line}));
            }
            ASSERT_EQ(list.items.Count(), 1);
            const Item& item = list.items[0];
            EXPECT_EQ(item.load_step, c.loadStep);
            EXPECT_EQ(item.sub_step, c.subStep);
            EXPECT_EQ(item.load_mult, 1.5);
            // Code 8 is NASTRAN; a short item keeps code 0 whatever surplus words follow its five
            // values.
            EXPECT_EQ(item.ext_code, c.longForm ? 8 : 0);
            EXPECT_EQ(Str(item.ext_mesh_file), c.longForm ? "m.bdf" : "");
            EXPECT_EQ(Str(item.ext_temp_file), c.longForm ? "t.op2" : "");
            EXPECT_EQ(item.ext_load_step, c.longForm ? 4 : 0);
            // -1 holds for both forms: the long lines state it, and it is also the default a short
            // item keeps.
            EXPECT_EQ(item.ext_sub_step, -1);
            EXPECT_EQ(item.ext_extra, 0);
        }
    }
}

// Both readers must refuse these lists, but not with the same exception: nine values on an item
// line raise NumValuesExc from the file iterator and FormatError from FromLines.
TEST(LoadStepListText, MalformedListsFail)
{
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        bool numValuesInFile;  // the file form raises NumValuesExc rather than FormatError
    };
    const Case cases[] = {
        {"four values", {"ONE_STEP: 1 2 3 4"}, false},
        {"nine values", {"ONE_STEP: 1 2 3 4 5 ANSYS m t 7"}, true},
        {"unknown keyword", {"TWO_STEPS: 1 2 3 4 5"}, false},
        {"count without value", {"NUM_STEPS:"}, false},
        {"fewer lines than the count", {"NUM_STEPS: 3", "1 NONE 1 1 0", "2 NONE 1 1 0"}, false},
        {"short item among items", {"NUM_STEPS: 2", "1 NONE 1 1 0", "2 NONE"}, false},
        {"empty line", {""}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int position = 0;
        LoadStepList list;
        EXPECT_THROW(list.FromLines(position, StringList(c.lines)), LoadStepList::FormatError);
        std::string text;
        // The stream form gets a line end after every line, so these failures come from the
        // content and not from a line cut short.
        for (const std::string& line : c.lines) text += line + "\n";
        if (c.numValuesInFile) {
            EXPECT_THROW(ReadText(text), KTools::FileIterator::NumValuesExc);
        } else {
            EXPECT_THROW(ReadText(text), LoadStepList::FormatError);
        }
    }
    // A start position behind the last line is reported as a format error, even though the one
    // line present would be a valid list.
    int beyond = 4;
    LoadStepList list;
    EXPECT_THROW(list.FromLines(beyond, StringList({"NO_LOAD_STEPS:"})), LoadStepList::FormatError);
}

// "ONE_STEP: 2 ALL -0.5 1 0 ABAQUS mesh.inp temps.odb 4 -1" cut after its fifth value read as a
// short item without the external temperatures, silently: a line the input's end cut off is
// refused with its file and line.
TEST(LoadStepListText, ItemCutByTheEndOfTheFileIsRefusedWithItsPlace)
{
    const std::string path = KelTest::TestData("records/load_step_list_cut_long_item.txt");
    // Binary mode passes the bytes on unchanged, which matters here because the test depends on
    // how the file ends.
    std::ifstream in(path, std::ios::binary);
    KTools::FileIterator it(in, 0);
    it.SetFileName(path.c_str());
    LoadStepList list;
    // A plain try block replaces EXPECT_THROW because the file name and line number inside the
    // exception are checked too.
    try {
        list.Read(it);
        FAIL() << "the cut item was read";
    } catch (const KTools::FileIterator::NumValuesExc& e) {
        EXPECT_EQ(Str(e.FileName()), path);
        EXPECT_EQ(e.LineNumber(), 1);
    }
    // The same item with its line end is a whole short item.
    EXPECT_EQ(ReadText(KelTest::ReadFile(path) + "\n").items.Count(), 1);
}

TEST(LoadStepListText, FromLinesCountsNegativePositionsFromTheEnd)
{
    const List<String> lines = StringList({"head", "NUM_STEPS: 2", "1 NONE 2 1 0", "3 ALL 4 1 0"});
    int position = -3;
    LoadStepList list;
    list.FromLines(position, lines);
    EXPECT_EQ(position, 3);
    ASSERT_EQ(list.items.Count(), 2);
    EXPECT_EQ(list.items[1].load_step, 3);
    EXPECT_EQ(list.items[1].load_mult, 4.0);
}

TEST(LoadStepListText, FileReaderLeavesTheLastLineCurrent)
{
    // The empty line after the count is skipped and not taken for a short item.
    std::istringstream in("    NUM_STEPS: 2\n\n    1 NONE 1 1 0\n    2 FINAL 1 1 0\n    AFTER\n");
    KTools::FileIterator it(in, 0);
    LoadStepList list;
    list.Read(it);
    EXPECT_EQ(list.items.Count(), 2);
    // Read stops on the last item line without moving on, so the caller's own NextLine reaches
    // AFTER. A reader that advanced once more would make the caller lose that line.
    EXPECT_EQ(Str(it[0]), "2");
    it.NextLine();
    EXPECT_EQ(Str(it[0]), "AFTER");
}

TEST(LoadStepListText, TemperatureMultipliersAreResetWithAWarningEach)
{
    // The capture has to exist before the read, as the warnings are issued during it.
    LogCapture log;
    // Item 1 has a multiplier of 2 and item 3 an offset of -40, so each is reset with a warning;
    // item 2 already has 1 and 0 and causes none. That makes two warnings for three items.
    const LoadStepList list = ReadText("NUM_STEPS: 3\n1 NONE 1 2 0\n2 NONE 1 1 0\n3 NONE 1 1 -40\n");
    ASSERT_EQ(list.items.Count(), 3);
    for (const Item& item : list.items) {
        EXPECT_EQ(item.temp_mult, 1.0);
        EXPECT_EQ(item.temp_offset, 0.0);
    }
    EXPECT_EQ(log.Count(kResetWarning), 2);
}

// The reset runs after the last item has been read. When the second item fails, the first one is
// already stored with its multiplier of 2 and no warning has been logged.
TEST(LoadStepListText, FailedReadKeepsEarlierItemsWithoutTheTemperatureCheck)
{
    std::istringstream in("NUM_STEPS: 3\n1 NONE 1 2 0\n2 NONE\n3 NONE 1 1 0\n");
    KTools::FileIterator it(in, 0);
    // The list lives outside the throwing call so that its contents can be looked at after the
    // failure.
    LoadStepList list;
    LogCapture log;
    EXPECT_THROW(list.Read(it), LoadStepList::FormatError);
    ASSERT_EQ(list.items.Count(), 1);
    EXPECT_EQ(list.items[0].temp_mult, 2.0);
    EXPECT_EQ(log.Count(kResetWarning), 0);
}

// An empty temperature file name used to be written as nothing between two blanks, which the
// file reader then saw as nine values and refused.
TEST(LoadStepListText, EmptyTemperatureFileNameSurvivesBothForms)
{
    LoadStepList list;
    // The empty name is written as a pair of quotes, which keeps the item at ten values; with
    // nothing between the blanks it would have nine.
    list.items.Append(LongItem(2, "mesh.cdb", ""));
    EXPECT_EQ(Lines(list.ToLines()), std::vector<std::string>{"ONE_STEP: 2 ALL 0.5 1 0 ABAQUS mesh.cdb \"\" 3 2"});
    const LoadStepList back = ReadText(WriteText(list, "    "));
    ASSERT_EQ(back.items.Count(), 1);
    ExpectSameItem(back.items[0], list.items[0]);

    // The older text reads in both forms.
    const std::string older = KelTest::ReadFile(KelTest::TestData("records/load_step_list_empty_temp_file.txt"));
    const LoadStepList fromFile = ReadText(older);
    List<String> lines;
    std::istringstream in(older);
    // Splits the file at its line ends without touching the blanks inside the lines, since the
    // older form shows its empty name only as two neighbouring blanks.
    for (std::string line; std::getline(in, line);) lines.Append(String(line.c_str()));
    int position = 0;
    LoadStepList fromLines;
    fromLines.FromLines(position, lines);
    for (const LoadStepList* read : std::initializer_list<const LoadStepList*>{&fromFile, &fromLines}) {
        ASSERT_EQ(read->items.Count(), 2);
        EXPECT_EQ(Str(read->items[0].ext_mesh_file), "global.cdb");
        EXPECT_EQ(Str(read->items[0].ext_temp_file), "");
        // Code 2 is ANSYS. Code and external step are checked along with the names because a
        // wrongly placed empty name would shift the values behind it.
        EXPECT_EQ(read->items[0].ext_code, 2);
        EXPECT_EQ(read->items[0].ext_load_step, 1);
        EXPECT_EQ(read->items[0].ext_sub_step, -1);
        EXPECT_EQ(Str(read->items[1].ext_temp_file), "therm.rth");
    }
    // Nine values that are not that older form stay an error.
    EXPECT_THROW(ReadText("ONE_STEP: 2 ALL 0.5 1 0 ABAQUS mesh.cdb 3 2\n"), KTools::FileIterator::NumValuesExc);
}

TEST(LoadStepListText, WordTables)
{
    EXPECT_EQ(Str(LoadStepList::SubStepText(-1)), "NONE");
    EXPECT_EQ(Str(LoadStepList::SubStepText(-2)), "FINAL");
    EXPECT_EQ(Str(LoadStepList::SubStepText(-3)), "ALL");
    EXPECT_EQ(Str(LoadStepList::SubStepText(-4)), "MAX");
    // Only -1 to -4 have words; other numbers, including -5 and 0, are written as digits.
    EXPECT_EQ(Str(LoadStepList::SubStepText(-5)), "-5");
    EXPECT_EQ(Str(LoadStepList::SubStepText(0)), "0");
    EXPECT_EQ(LoadStepList::SubStepFromText("MAX"), -4);
    // The words are matched with their case, and text that is neither a word nor a number gives 0.
    // Text that starts with digits gives their value, so "12abc" is 12.
    EXPECT_EQ(LoadStepList::SubStepFromText("Final"), 0);
    EXPECT_EQ(LoadStepList::SubStepFromText("12abc"), 12);
    // The tables are walked in both directions, so a code and its name have to agree each way.
    // Codes outside the table share the name UNKNOWN, and names outside it share the code 0.
    const int codes[] = {0, 2, 4, 8, 16, 32};
    const char* const names[] = {"UNKNOWN", "ANSYS", "ABAQUS", "NASTRAN", "SIERRA", "OXBOLT"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Str(LoadStepList::CodeName(codes[i])), names[i]);
        EXPECT_EQ(LoadStepList::CodeFromName(names[i]), codes[i]);
    }
    EXPECT_EQ(Str(LoadStepList::CodeName(1)), "UNKNOWN");
    EXPECT_EQ(LoadStepList::CodeFromName("ansys"), 0);
}

// Damaged text may end in two ways: a read whose result can be written and read again, or one of
// the two known exceptions. Another exception type would leave the test body and fail it.
TEST(LoadStepListText, MutatedListsFailCleanlyOrReadBackExactly)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("records/load_step_list.txt"));
    int read = 0, failed = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 400, 4110)) {
        SCOPED_TRACE(m.what);
        std::istringstream in(m.text);
        KTools::FileIterator it(in, 0);
        LoadStepList list;
        try {
            list.Read(it);
            ++read;
            // Compares two written texts and not the lists, because the first write may round
            // reals to six digits. From then on the text has to be stable.
            const std::string again = WriteText(list, "  ");
            EXPECT_EQ(WriteText(ReadText(again), "  "), again);
        } catch (const LoadStepList::FormatError&) {
            ++failed;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            ++failed;
        }
        // The line form of the same text.
        List<String> lines;
        std::istringstream lineIn(m.text);
        for (std::string line; std::getline(lineIn, line);) lines.Append(String(line.c_str()));
        int position = 0;
        LoadStepList fromLines;
        try {
            fromLines.FromLines(position, lines);
            // After a successful read the position must lie on an existing line, as callers go on
            // from there.
            EXPECT_GE(position, 0);
            EXPECT_LT(position, lines.Count());
        } catch (const LoadStepList::FormatError&) {
        }
    }
    // Guards the test itself: if the mutations produced only good or only bad texts, one of the
    // branches above would go unchecked.
    EXPECT_GT(read, 0);
    EXPECT_GT(failed, 0);
}

// --- Lookups ---------------------------------------------------------------------------------

// Load step 1 with sub-steps 1 to 4 (results steps 0 to 3), load step 2 with sub-steps 1 to 3
// (results steps 4 to 6), load step 3 without sub-steps (results step 7).
LoadStepMap ThreeStepMap()
{
    // AddSubStep opens a range at its first substep and afterwards extends only its upper end, so
    // the lowest substep has to be added first. EnsureLoadSteps then appends load step 3 with no
    // substeps, which still owns one results step: 4 + 3 + 1 = 8.
    LoadStepMap map;
    map.AddSubStep(1, 1);
    map.AddSubStep(1, 4);
    map.AddSubStep(2, 1);
    map.AddSubStep(2, 3);
    map.EnsureLoadSteps(3);
    return map;
}

// The three components grow at different rates, so a swapped component or a wrong step shows in
// the sum. Step 2, for example, is (12, 4, -2).
List<Vec3D> Sifs(int count)
{
    // K of results step j: (10 + j, 2 j, -j).
    List<Vec3D> sifs;
    for (int j = 0; j < count; ++j) sifs.Append(Vec3D(10.0 + j, 2.0 * j, -1.0 * j));
    return sifs;
}

TEST(LoadStepListLookup, MapIsTheOneDescribed)
{
    // Checks the map on its own first, so that a failure in the tests below points to the list and
    // not to the map.
    const LoadStepMap map = ThreeStepMap();
    EXPECT_EQ(map.NumSteps(), 8);
    int first = 0, last = 0;
    map.GetIndexRange(2, first, last);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 6);
}

TEST(LoadStepListLookup, StepIndexFollowsTheSelectors)
{
    const LoadStepMap map = ThreeStepMap();
    // Each pair is (results step, item position). NONE, FINAL and MAX resolve to the last substep,
    // which is 3 for load step 1 and 6 for load step 2. ALL gives one pair per substep, and a
    // single pair, step 7, for load step 3, which has none. Pairs follow the item order and
    // repeated steps stay, as step 3 does for items 0 and 2.
    LoadStepList list;
    list.items.Append(Item(1, LoadStepList::NONE, 1, 1, 0));
    list.items.Append(Item(2, LoadStepList::ALL, 1, 1, 0));
    list.items.Append(Item(1, LoadStepList::FINAL, 1, 1, 0));
    list.items.Append(Item(1, 2, 1, 1, 0));
    list.items.Append(Item(2, LoadStepList::MAX, 1, 1, 0));
    list.items.Append(Item(3, LoadStepList::ALL, 1, 1, 0));
    list.BuildStepIndex(map);
    std::vector<std::pair<int, int>> pairs;
    for (const KTools::UPair<int>& p : list.step_index) pairs.emplace_back(p.first, p.second);
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{3, 0}, {4, 1}, {5, 1}, {6, 1}, {3, 2}, {1, 3}, {6, 4}, {7, 5}}));
}

TEST(LoadStepListLookup, SumSifsAddsMultiplierTimesKOfEveryListedStep)
{
    const LoadStepMap map = ThreeStepMap();
    const List<Vec3D> sifs = Sifs(8);
    LoadStepList list;
    list.items.Append(Item(2, LoadStepList::ALL, 1.5, 1, 0));
    // Steps 4, 5, 6: KI 14 + 15 + 16 = 45, KII 8 + 10 + 12 = 30, KIII -15; times 1.5.
    EXPECT_EQ(list.SumSifs(FrontPointView(&sifs, &map)), Vec3D(67.5, 45.0, -22.5));

    list.items.Append(Item(1, 2, -2.0, 1, 0));
    // The first sum filled the index for one item. It is not rebuilt while it has entries, so
    // without this the appended item would add nothing.
    list.step_index.Clear();
    // Plus -2 x step 1: (11, 2, -1).
    EXPECT_EQ(list.SumSifs(FrontPointView(&sifs, &map)), Vec3D(45.5, 41.0, -20.5));

    // A point without vectors for the later steps: those add nothing.
    const List<Vec3D> shortSifs = Sifs(5);
    EXPECT_EQ(list.SumSifs(FrontPointView(&shortSifs, &map)), Vec3D(14.0 * 1.5 - 22.0, 8.0 * 1.5 - 4.0, -4.0 * 1.5 + 2.0));
    // An empty list sums to the zero vector and not to the missing-value mark.
    EXPECT_EQ(LoadStepList().SumSifs(FrontPointView(&sifs, &map)), Vec3D());
}

TEST(LoadStepListLookup, StepIndexBelongsToTheFirstMap)
{
    // FINAL of load step 2 is results step 6 here, with KI 16, but results step 1 in the second
    // map, with KI 11. The number alone therefore tells which map the index came from.
    const LoadStepMap map = ThreeStepMap();
    LoadStepMap other;
    other.AddSubStep(1, 1);
    other.AddSubStep(2, 1);
    const List<Vec3D> sifs = Sifs(8);
    LoadStepList list;
    list.items.Append(Item(2, LoadStepList::FINAL, 1.0, 1, 0));
    EXPECT_EQ(list.SumSifs(FrontPointView(&sifs, &map)).x, 16.0);
    EXPECT_EQ(list.SumSifs(FrontPointView(&sifs, &other)).x, 16.0);  // the index is kept
    // Copying leaves the index behind, so a copy can be used with a different map.
    const LoadStepList copy = list;
    EXPECT_EQ(copy.step_index.Count(), 0);
    LoadStepList assigned;
    // Assignment must also drop an index the target already had, or the target would go on using
    // entries made for its former items.
    assigned.step_index.Append({1, 0});
    assigned = list;
    EXPECT_EQ(assigned.step_index.Count(), 0);
    EXPECT_EQ(assigned.SumSifs(FrontPointView(&sifs, &other)).x, 11.0);
}

TEST(LoadStepListLookup, InterpolatedSumsBetweenTwoGrowthStates)
{
    const LoadStepMap map = ThreeStepMap();
    const List<Vec3D> a = Sifs(8);
    List<Vec3D> b;
    // The second state differs in another way per component: KI plus 4, KII doubled, KIII zero.
    for (const Vec3D& k : a) b.Append(Vec3D(k.x + 4.0, k.y * 2.0, 0.0));
    FrontPointViewPair pair;
    pair.first = FrontPointView(&a, &map);
    pair.second = FrontPointView(&b, &map);
    LoadStepList list;
    list.items.Append(Item(1, 3, 2.0, 1, 0));  // results step 2: a (12, 4, -2), b (16, 8, 0)

    // Without the interpolate flag the fraction 0.25 and the second state are ignored: 2 x (12, 4,
    // -2).
    EXPECT_EQ(list.SumSifsAt(0.25, pair), Vec3D(24.0, 8.0, -4.0));  // not interpolating: a
    pair.interpolate = true;
    // a + 0.25 (b - a) = (13, 5, -1.5), times 2.
    EXPECT_EQ(list.SumSifsAt(0.25, pair), Vec3D(26.0, 10.0, -3.0));

    // A missing value in either state marks the whole result.
    List<Vec3D> missing = b;
    // Just KI of results step 2 is marked, yet KII and KIII of the result must be marked too, so
    // that no half-valid vector is passed on.
    missing[2] = Vec3D(kNoValue, 0.0, 0.0);
    pair.second = FrontPointView(&missing, &map);
    LoadStepList once;
    once.items.Append(Item(1, 3, 1.0, 1, 0));
    EXPECT_EQ(once.SumSifsAt(0.5, pair), Vec3D(kNoValue, kNoValue, kNoValue));
    // A state without the step counts as zero vectors.
    const List<Vec3D> none;
    // An empty second state acts as zeros, so halfway from (12, 4, -2) to zero is (6, 2, -1).
    pair.second = FrontPointView(&none, &map);
    EXPECT_EQ(once.SumSifsAt(0.5, pair), Vec3D(6.0, 2.0, -1.0));
}

TEST(LoadStepListLookup, TableSumsAndExtraValues)
{
    const LoadStepMap map = ThreeStepMap();
    FrontPointViewPair pair;
    pair.first = FrontPointView(nullptr, &map);
    pair.second = FrontPointView(nullptr, &map);
    // The tables cover steps 0 to 4 only, so of the ALL item on load step 2, which needs 4, 5 and
    // 6, step 4 alone contributes.
    for (int j = 0; j < 5; ++j) {
        pair.first.firstTable.Append(Vec4D{1.0 * j, 1.0, 0.0, -1.0});
        pair.second.firstTable.Append(Vec4D{2.0 * j, 3.0, 1.0, -1.0});
        // Only the first state gets a second table. When interpolating, that makes the whole
        // second-table sum zero, unlike missing K vectors, which count as zeros and still leave a
        // share of the first state.
        pair.first.secondTable.Append(Vec4D{10.0, 0.0, 0.0, 1.0 * j});
    }
    LoadStepList list;
    list.items.Append(Item(1, 2, 3.0, 1, 0));                 // step 1
    list.items.Append(Item(2, LoadStepList::ALL, 1.0, 1, 0));  // steps 4, 5, 6: only 4 in the tables
    // Not interpolating, the first state alone counts: 3 x (1, 1, 0, -1) + (4, 1, 0, -1) = (7, 4,
    // 0, -4).
    EXPECT_EQ(list.SumFirstTableAt(0.5, pair), (Vec4D{3.0 + 4.0, 3.0 + 1.0, 0.0, -3.0 - 1.0}));
    EXPECT_EQ(list.SumSecondTableAt(0.5, pair), (Vec4D{30.0 + 10.0, 0.0, 0.0, 3.0 + 4.0}));
    pair.interpolate = true;
    // Step 1: (1, 1, 0, -1) to (2, 3, 1, -1) at 0.5 = (1.5, 2, 0.5, -1); step 4: (4, 1, 0, -1) to
    // (8, 3, 1, -1) = (6, 2, 0.5, -1).
    EXPECT_EQ(list.SumFirstTableAt(0.5, pair), (Vec4D{4.5 + 6.0, 6.0 + 2.0, 1.5 + 0.5, -3.0 - 1.0}));
    // The second state has no second table: nothing to interpolate with.
    EXPECT_EQ(list.SumSecondTableAt(0.5, pair), (Vec4D{}));

    pair.first.extra[0] = 1.0;
    pair.first.extra[3] = -2.0;
    pair.second.extra[0] = 3.0;
    pair.second.extra[3] = 2.0;
    // The extra values belong to the view and need no list items: 1 + 0.25 x 2 = 1.5 and -2 + 0.25
    // x 4 = -1.
    EXPECT_EQ(LoadStepList::ViewExtraAt(0.25, pair), (Vec4D{1.5, 0.0, 0.0, -1.0}));
    pair.interpolate = false;
    EXPECT_EQ(LoadStepList::ViewExtraAt(0.25, pair), (Vec4D{1.0, 0.0, 0.0, -2.0}));
}

TEST(LoadStepListLookup, AverageTemperature)
{
    const LoadStepMap map = ThreeStepMap();
    List<double> temps;
    // Steps start without a temperature; just steps 2 and 5 receive one, so the third item below
    // points at a step that has none.
    for (int j = 0; j < 8; ++j) temps.Append(LoadStepList::kNoTemperature);
    temps[2] = 100.0;
    temps[5] = 200.0;
    LoadStepList list;
    list.items.Append(Item(1, 3, 1.0, 1, 0));                 // step 2
    list.items.Append(Item(2, 2, 1.0, 1, 0));                 // step 5
    list.items.Append(Item(3, LoadStepList::NONE, 1.0, 1, 0));  // step 7: no temperature
    // A step without a temperature is left out of the divisor as well: (100 + 200) / 2, not
    // divided by 3.
    EXPECT_EQ(list.AverageTemperature(temps, map), 150.0);

    // Multipliers and offsets as set by a caller (the readers reset them).
    list.items[1].temp_mult = 2.0;
    list.items[1].temp_offset = -50.0;
    EXPECT_EQ(list.AverageTemperature(temps, map), (100.0 + 350.0) / 2.0);

    // If no listed step has a temperature, the result is the no-temperature mark and not a
    // division by zero. Temperatures shorter than the map and an empty list end the same way.
    LoadStepList none;
    none.items.Append(Item(3, LoadStepList::NONE, 1.0, 1, 0));
    EXPECT_EQ(none.AverageTemperature(temps, map), LoadStepList::kNoTemperature);
    const List<double> shortTemps;
    EXPECT_EQ(list.AverageTemperature(shortTemps, map), LoadStepList::kNoTemperature);
    EXPECT_EQ(LoadStepList().AverageTemperature(temps, map), LoadStepList::kNoTemperature);
}

}  // namespace

namespace {

// Keeps the order of the braces, which matters because equality compares item by item.
LoadStepList ListOf(std::initializer_list<LoadStepList::LoadStepItem> items)
{
    LoadStepList list;
    for (const auto& item : items) list.items.Append(item);
    return list;
}

TEST(LoadStepListEquality, ComparesStoredValuesItemForItem)
{
    using Item = LoadStepList::LoadStepItem;
    const Item a(1, 2, 1.5, 1.0, 0.0);
    const Item b(2, LoadStepList::FINAL, 1.0, 1.0, 10.0);
    EXPECT_TRUE(LoadStepList() == LoadStepList());
    EXPECT_TRUE(ListOf({a, b}) == ListOf({a, b}));
    EXPECT_FALSE(ListOf({a}) == ListOf({a, b}));
    EXPECT_FALSE(ListOf({a, b}) == ListOf({b, a}));

    // Neither the external code nor ext_extra takes part in the comparison, so these two items are
    // equal although they would be written differently.
    Item coded = a;
    coded.ext_code = 4;
    coded.ext_extra = 7;
    EXPECT_TRUE(ListOf({a}) == ListOf({coded}));

    // FINAL against the last sub-step named by its number.
    EXPECT_FALSE(ListOf({Item(1, LoadStepList::FINAL, 1, 1, 0)}) == ListOf({Item(1, 3, 1, 1, 0)}));

    // NaN differs from itself, so a list holding one is unequal even to itself; equality must not
    // take a shortcut for identical objects. Zero and minus zero, in turn, compare equal.
    Item nan = a;
    nan.temp_offset = std::nan("");
    const LoadStepList withNan = ListOf({nan});
    EXPECT_FALSE(withNan == withNan);
    EXPECT_TRUE(ListOf({Item(1, 1, 0.0, 1, 0)}) == ListOf({Item(1, 1, -0.0, 1, 0)}));

    // File names are compared with their case.
    Item upper = a;
    upper.ext_mesh_file = "Mesh.CDB";
    Item lower = a;
    lower.ext_mesh_file = "mesh.cdb";
    EXPECT_FALSE(ListOf({upper}) == ListOf({lower}));
    // The other item keeps the default external substep of -1, so this one field makes the
    // difference.
    Item otherStep = a;
    otherStep.ext_sub_step = 4;
    EXPECT_FALSE(ListOf({a}) == ListOf({otherStep}));

    // The step index takes no part.
    LoadStepList indexed = ListOf({a, b});
    indexed.step_index.Append(KTools::UPair<int>(0, 0));
    EXPECT_TRUE(indexed == ListOf({a, b}));
}

}  // namespace

namespace {

TEST(LoadStepListBuild, AddStepKeepsTheExternalDefaults)
{
    LoadStepList list;
    // The temperature values 0.5 and -10 stay as given: the reset to 1 and 0 belongs to the
    // readers, not to AddStep. The last argument is use_max.
    list.AddStep(3, -2, 1.5, 0.5, -10.0, 1);
    ASSERT_EQ(list.items.Count(), 1);
    const Item& item = list.items[0];
    EXPECT_EQ(item.load_step, 3);
    EXPECT_EQ(item.sub_step, -2);
    EXPECT_EQ(item.load_mult, 1.5);
    EXPECT_EQ(item.temp_mult, 0.5);
    EXPECT_EQ(item.temp_offset, -10.0);
    EXPECT_EQ(item.use_max, 1);
    EXPECT_EQ(item.ext_code, 0);
    EXPECT_TRUE(item.ext_mesh_file.IsEmpty());
    EXPECT_TRUE(item.ext_temp_file.IsEmpty());
    EXPECT_EQ(item.ext_load_step, 0);
    EXPECT_EQ(item.ext_sub_step, -1);
    EXPECT_EQ(Item().use_max, 0);
}

TEST(LoadStepListBuild, OneItemListAndThePickerSettingOutsideTheRecord)
{
    // Code and file names stay at their defaults, so use_max is the one field in which the two
    // lists below differ.
    Item item(4, 2, 2.0, 1.0, 0.0);
    item.use_max = 1;
    const LoadStepList one(item);
    ASSERT_EQ(one.items.Count(), 1);
    EXPECT_EQ(one.items[0].use_max, 1);
    EXPECT_EQ(one.step_index.Count(), 0);

    // The picker setting is neither compared nor written.
    Item plain = item;
    plain.use_max = 0;
    EXPECT_TRUE(one == LoadStepList(plain));
    EXPECT_EQ(Lines(one.ToLines()), Lines(LoadStepList(plain).ToLines()));
}

}  // namespace
