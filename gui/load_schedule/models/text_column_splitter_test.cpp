/*
 * Checks the text splitter step by step, from line ends to cells, and then with damaged input. The
 * helpers turn KTools lists into standard vectors, so that a whole table is compared, and printed
 * on failure, at once. The tests with cases written by hand state exact results; the mutation and
 * bad file tests cannot, and pass what was read to CheckRead, which parses it, takes columns and
 * checks only what has to hold for whatever was read.
 */
#include "gui/load_schedule/models/text_column_splitter.hpp"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/mutate.hpp"

namespace {

using KelLoad::TextColumnSplitter;
using KelLoad::TextLines;
using KelLoad::TextRows;
using KelLoad::TextSplitSettings;
using Cells = std::vector<std::string>;
using Table = std::vector<Cells>;

Table AsTable(const TextRows& rows)
{
    Table table;
    for (const auto& row : rows) {
        Cells cells;
        for (const KTools::String& field : row) cells.emplace_back(field.CStr());
        table.push_back(cells);
    }
    return table;
}

Cells AsCells(const KTools::List<KTools::String>& fields)
{
    Cells cells;
    for (const KTools::String& field : fields) cells.emplace_back(field.CStr());
    return cells;
}

TextLines Lines(std::initializer_list<const char*> texts)
{
    // These lines skip the reader, so Parse can be tested on text that no file read has filtered.
    TextLines lines;
    for (const char* t : texts) lines.Append(t);
    return lines;
}

Cells ReadText(const std::string& text)
{
    std::istringstream in(text);
    return AsCells(TextColumnSplitter::ReadLines(in, "input.txt"));
}

TextSplitSettings Settings(int delimiter, const char* start, const char* end, const char* flag)
{
    // All three texts are plain strings in the order start, end, flag, so a swap compiles without
    // notice; an empty one switches its rule off.
    TextSplitSettings s;
    s.delimiter = delimiter;
    s.startMarker = start;
    s.endMarker = end;
    s.missingFlag = flag;
    return s;
}

// The same table with each line end: every copy gives the lines written by hand, without the
// blank and blank-only lines, whether or not the file ends in a line end.
TEST(TextColumnSplitter, LineEndsOfEveryKindGiveTheSameLinesWithoutBlankOnes)
{
    const Cells expected = {"1 2", "3\t4", "5 6"};
    for (const std::string end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(end == "\n" ? "LF" : end == "\r" ? "CR" : "CRLF");
        // The body holds an empty line and one of blanks only, and both must vanish. The tab
        // between 3 and 4 must stay, since lines are returned unsplit.
        const std::string body = "1 2" + end + end + "3\t4" + end + "  \t" + end + "5 6";
        EXPECT_EQ(ReadText(body + end), expected);
        EXPECT_EQ(ReadText(body), expected) << "no line end after the last line";
        EXPECT_EQ(ReadText(end + end + body + end + end), expected) << "blank lines around";
    }
    EXPECT_EQ(ReadText(""), Cells{});
    EXPECT_EQ(ReadText("\n\r\n \t \r"), Cells{});
    // A mixed file: each kind of end in one file.
    EXPECT_EQ(ReadText("1 2\r\n\r3\t4\n\n5 6\r"), expected);
}

TEST(TextColumnSplitter, SplitsAtBlanksAndAtCommas)
{
    struct Case {
        const char* line;
        Cells blank;
        Cells comma;
    };
    // Each splitter treats the other's delimiter as ordinary text. "1.5 , ,3" gives 1.5, a comma
    // and ,3 at blanks, but 1.5, an empty field and 3 at commas, where only the blanks around a
    // field are dropped and "y z" keeps its own.
    const std::vector<Case> cases = {
        {"1 2 3", {"1", "2", "3"}, {"1 2 3"}},
        {"  1\t\t2  ", {"1", "2"}, {"1\t\t2"}},
        {"1.5 , ,3", {"1.5", ",", ",3"}, {"1.5", "", "3"}},
        {"a,,b,", {"a,,b,"}, {"a", "", "b", ""}},
        {",", {","}, {"", ""}},
        {" \t x \t", {"x"}, {"x"}},
        {"x, y z ,\tw\t", {"x,", "y", "z", ",", "w"}, {"x", "y z", "w"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(AsCells(TextColumnSplitter::BlankSplit(c.line)), c.blank);
        EXPECT_EQ(AsCells(TextColumnSplitter::CommaSplit(c.line)), c.comma);
    }
}

TEST(TextColumnSplitter, MissingValuesBecomeTheMarkAndThenEmptyCells)
{
    struct Case {
        const char* what;
        const char* line;
        int delimiter;
        const char* flag;
        Cells fields;
        Cells cells;  // quantities on the columns 0, 1, 2
    };
    // A flag also turns empty comma fields into the mark: "1.5 , ,3" with -999 gives "-" in the
    // middle, while "1,,-999" without a flag keeps both the empty field and the -999. The flag
    // must equal the whole field, so -9990 stays a value.
    const std::vector<Case> cases = {
        {"commas, blanks around the first field, an empty second", "1.5 , ,3", 1, "-999", {"1.5", "-", "3"},
         {"1.5", "", "3"}},
        {"blanks with the flag in the middle", "1 -999 3", 0, "-999", {"1", "-", "3"}, {"1", "", "3"}},
        {"commas with the flag", "-999,2,-999", 1, "-999", {"-", "2", "-"}, {"", "2", ""}},
        {"no flag: nothing replaced", "1,,-999", 1, "", {"1", "", "-999"}, {"1", "", "-999"}},
        {"no flag with blanks", "1 -999 3", 0, "", {"1", "-999", "3"}, {"1", "-999", "3"}},
        {"a flag only equal as a whole field", "-9990 -999x 1", 0, "-999", {"-9990", "-999x", "1"},
         {"-9990", "-999x", "1"}},
        {"a dash in the file reads as missing", "1 - 3", 0, "", {"1", "-", "3"}, {"1", "", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TextRows rows = TextColumnSplitter::Parse(Lines({c.line}), Settings(c.delimiter, "", "", c.flag));
        ASSERT_EQ(rows.Count(), 1);
        EXPECT_EQ(AsCells(rows[0]), c.fields);
        // Columns in file order, so fields and cells can differ only where the mark turns into an
        // empty cell.
        KTools::List<int> columns{0, 1, 2};
        const TextRows cells = TextColumnSplitter::Columns(rows, columns);
        ASSERT_EQ(cells.Count(), 1);
        EXPECT_EQ(AsCells(cells[0]), c.cells);
    }
}

TEST(TextColumnSplitter, MarkersBoundTheData)
{
    struct Case {
        const char* what;
        TextLines lines;
        const char* start;
        const char* end;
        Table rows;
    };
    // Only the first start line counts, and the line itself is not data. In the second case the
    // rows begin after "-- table", and "-- again" comes through as a row. End lines are looked for
    // only after that point, so an earlier "END here" ends nothing.
    const std::vector<Case> cases = {
        {"a line of only the end marker is data, a longer one ends them",
         Lines({"1", "END", "2", "END OF DATA", "3"}), "", "END", {{"1"}, {"END"}, {"2"}}},
        {"the data begin after the first line beginning with the start marker",
         Lines({"title 9", "-- table", "1 2", "-- again", "3 4"}), "--", "", {{"1", "2"}, {"--", "again"}, {"3", "4"}}},
        {"a line shorter than the start marker does not begin with it", Lines({"-", "--", "7"}), "--", "", {{"7"}}},
        {"no start line: no data", Lines({"1 2", "3 4"}), "BEGIN", "", {}},
        {"the start line's end marker is not looked at", Lines({"-- go", "1", "-- stop", "2"}), "--", "--",
         {{"1"}}},
        {"the end marker found before the data ends nothing", Lines({"END here", "START", "1", "END now", "2"}),
         "START", "END", {{"1"}}},
        {"no markers: every line", Lines({"a", "b c"}), "", "", {{"a"}, {"b", "c"}}},
        {"the start marker on the last line: no data", Lines({"1", "--"}), "--", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AsTable(TextColumnSplitter::Parse(c.lines, Settings(0, c.start, c.end, ""))), c.rows);
    }
}

TEST(TextColumnSplitter, MarkersThatFindNoDataInANewFileAreCleared)
{
    const TextLines lines = Lines({"1 2", "3 4", "-5 6"});
    // No line begins with "--"; "-5 6" shares only its first character. So the first parse finds
    // no data, both markers are cleared, and all three lines come back.
    TextSplitSettings settings = Settings(0, "--", "--", "-999");
    TextRows rows;
    EXPECT_TRUE(TextColumnSplitter::ParseWithMarkerReset(lines, settings, rows));
    EXPECT_EQ(std::string(settings.startMarker.CStr()), "");
    EXPECT_EQ(std::string(settings.endMarker.CStr()), "");
    EXPECT_EQ(std::string(settings.missingFlag.CStr()), "-999") << "the flag is no marker";
    EXPECT_EQ(AsTable(rows), (Table{{"1", "2"}, {"3", "4"}, {"-5", "6"}}));

    // Markers that find data stay.
    const TextLines marked = Lines({"head", "--", "1 2", "-- end"});
    // Here "--" alone starts the data and the longer "-- end" closes them, so the same text can
    // serve as both markers.
    settings = Settings(0, "--", "--", "");
    EXPECT_FALSE(TextColumnSplitter::ParseWithMarkerReset(marked, settings, rows));
    EXPECT_EQ(std::string(settings.startMarker.CStr()), "--");
    EXPECT_EQ(AsTable(rows), (Table{{"1", "2"}}));

    // A file of no line: nothing to find either way.
    settings = Settings(0, "-", "-", "");
    // True with zero rows: the answer says that markers were cleared, not that data were found.
    EXPECT_TRUE(TextColumnSplitter::ParseWithMarkerReset(TextLines(), settings, rows));
    EXPECT_EQ(rows.Count(), 0);
}

TEST(TextColumnSplitter, CommaExtensionInAnyCasePresetsCommas)
{
    struct Case {
        const char* path;
        bool commas;
    };
    // What counts is the extension of the last path component: "dir.csv/loads" and the bare name
    // "csv" have none, and in "loads.csv.txt" it is txt.
    const std::vector<Case> cases = {
        {"loads.csv", true},   {"loads.CSV", true},      {"/a/b/loads.Csv", true}, {"loads.txt", false},
        {"loads", false},      {"csv", false},           {"dir.csv/loads", false}, {"loads.csv.txt", false},
        {"loads.csvx", false}, {"/data/run 1/t.csv", true},
    };
    for (const Case& c : cases) EXPECT_EQ(TextColumnSplitter::PresetsCommas(c.path), c.commas) << c.path;
}

TEST(TextColumnSplitter, ColumnsTakeOneCellPerQuantity)
{
    const TextRows rows = TextColumnSplitter::Parse(Lines({"1 2", "3 4 5", "6 - 7"}), Settings(0, "", "", ""));
    // Quantity 1 on column 2, quantity 2 on none, quantity 3 on column 0.
    const KTools::List<int> columns{2, -1, 0};
    // The first row has no column 2, so its first cell is empty rather than an error. The "-" of
    // the third row lies in column 1, which no quantity uses.
    EXPECT_EQ(AsTable(TextColumnSplitter::Columns(rows, columns)),
              (Table{{"", "", "1"}, {"5", "", "3"}, {"7", "", "6"}}));
    EXPECT_EQ(TextColumnSplitter::Columns(TextRows(), columns).Count(), 0);
}

TEST(TextColumnSplitter, RequiredQuantitiesNeedExactlyOneColumn)
{
    KelLoad::TextQuantities quantities;
    quantities.Append({"ignore", false});
    quantities.Append({"load", true});
    quantities.Append({"cycles", true});
    quantities.Append({"temperature", false});
    using Columns = KTools::List<KTools::List<int>>;
    struct Case {
        const char* what;
        Columns assigned;
        bool complete;
    };
    // Entry 0 is passed over, so columns left on "ignore" do not matter, and the optional quantity
    // may have none or several. The last record ends at index 1, so "cycles" at index 2 counts as
    // unassigned.
    const std::vector<Case> cases = {
        {"each required one column, the optional none", Columns{{}, {0}, {1}, {}}, true},
        {"the optional on two columns", Columns{{4}, {0}, {1}, {2, 3}}, true},
        {"a required quantity on no column", Columns{{1}, {0}, {}, {}}, false},
        {"a required quantity on two columns", Columns{{}, {0, 2}, {1}, {}}, false},
        {"the record shorter than the quantities", Columns{{}, {0}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextColumnSplitter::AssignmentComplete(quantities, c.assigned), c.complete) << c.what;
}

TEST(TextColumnSplitter, TheFixtureReadsAsWrittenBetweenItsMarkers)
{
    const TextLines lines = TextColumnSplitter::ReadFile(KelTest::TestData("load_schedule/text_columns/held_loads.txt").c_str());
    ASSERT_EQ(lines.Count(), 7) << "eight lines, one of them blank";
    TextSplitSettings settings = Settings(0, "--", "--", "-999");
    TextRows rows;
    // False means that the markers found data and were kept.
    EXPECT_FALSE(TextColumnSplitter::ParseWithMarkerReset(lines, settings, rows));
    // Rows keep the length of their lines: two have two fields, the last has three, and nothing is
    // padded until Columns.
    EXPECT_EQ(AsTable(rows), (Table{{"0.1", "1000"}, {"0.5", "2500.9"}, {"0.0", "10", "-"}}));

    const std::string csv = KelTest::TestData("load_schedule/text_columns/held_loads.csv");
    ASSERT_TRUE(TextColumnSplitter::PresetsCommas(csv.c_str()));
    // No start marker is set here, so the heading line comes through as the first row.
    const TextRows csvRows =
        TextColumnSplitter::Parse(TextColumnSplitter::ReadFile(csv.c_str()), Settings(1, "", "", "-999"));
    EXPECT_EQ(AsTable(csvRows), (Table{{"load", "cycles", "temp"}, {"0.1", "1000", "20"}, {"0.5", "2500.9", "-"},
                                       {"0.0", "10", "-"}}));
}

TEST(TextColumnSplitter, ReadErrorsNameTheFile)
{
    const std::string dir = KelTest::TempDir("text_columns_errors");
    // An absent path and a directory both fail the plain file test, before a line is known, so the
    // message takes the short form of path, colon and reason.
    for (const std::string& path : {dir + "/absent.txt", dir}) {
        SCOPED_TRACE(path);
        try {
            TextColumnSplitter::ReadFile(path.c_str());
            // Reached only when nothing was thrown; without it a read that succeeds would pass the
            // test.
            ADD_FAILURE() << "read";
        } catch (const TextColumnSplitter::ReadError& e) {
            EXPECT_EQ(std::string(e.FileName().CStr()), path);
            EXPECT_EQ(e.Code(), 140);
            EXPECT_EQ(std::string(e.Message().CStr()).rfind(path + ": ", 0), 0u) << e.Message().CStr();
        }
    }
}

// What every read must hold: lines with a token and no line end, the same lines again when
// they are written one a line and read back, and rows that the splits and Columns can take.
void CheckRead(const TextLines& lines)
{
    std::string written;
    for (const KTools::String& line : lines) {
        const std::string text(line.CStr());
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
        EXPECT_FALSE(TextColumnSplitter::BlankSplit(line).Count() == 0) << "a line without a token";
        // Each line is written with LF whatever ended it in the input, so the round trip shows
        // that lines carry no trace of their ends.
        written += text + "\n";
    }
    EXPECT_EQ(ReadText(written), AsCells(lines)) << "read back";
    for (int delimiter : {0, 1}) {
        TextSplitSettings settings = Settings(delimiter, "--", "END", "-999");
        TextRows rows;
        // The answer is not checked, since either is right for unknown lines.
        TextColumnSplitter::ParseWithMarkerReset(lines, settings, rows);
        EXPECT_LE(rows.Count(), lines.Count());
        // Column 0, a column that rows may lack and an unassigned one: each row must still give
        // three cells.
        const KelLoad::TextRows cells = TextColumnSplitter::Columns(rows, KTools::List<int>{0, 3, -1});
        ASSERT_EQ(cells.Count(), rows.Count());
        for (const auto& row : cells) EXPECT_EQ(row.Count(), 3);
    }
}

TEST(TextColumnSplitter, MutatedAndCutInputsNeverCrashOrHang)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("load_schedule/text_columns/held_loads.txt")) +
                             KelTest::ReadFile(KelTest::TestData("load_schedule/text_columns/held_loads.csv"));
    std::vector<KelTest::Mutation> inputs = KelTest::Mutations(text, 300);
    for (const KelTest::Mutation& m : KelTest::Cuts(text)) inputs.push_back(m);
    for (const KelTest::Mutation& m : inputs) {
        SCOPED_TRACE(m.what);
        std::istringstream in(m.text);
        // Not wrapped in a try block: a ReadError thrown here fails the test, so damaged text has
        // to end in lines.
        CheckRead(TextColumnSplitter::ReadLines(in, "mutated.txt"));
    }
}

// The battery of bad files: each ends in lines or in a read error naming the file, within the
// battery's time and memory; the directory and the pipe are refused without being opened.
TEST(TextColumnSplitter, BadFilesEndInLinesOrANamedError)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("load_schedule/text_columns/held_loads.txt"));
    for (const KelTest::BadInput& input :
         KelTest::BadInputFiles(KelTest::TempDir("text_columns_battery"), "t.csv", text)) {
        SCOPED_TRACE(input.what);
        bool refused = false;
        const KelTest::ReadCost cost = KelTest::Measure([&] {
            try {
                CheckRead(TextColumnSplitter::ReadFile(input.path.c_str()));
            } catch (const TextColumnSplitter::ReadError& e) {
                refused = true;
                EXPECT_EQ(std::string(e.FileName().CStr()), input.path);
            }
        });
        // Checked in both directions: a regular file must give lines however broken its content,
        // and anything else must be refused.
        EXPECT_EQ(refused, !input.regularFile) << "only what is no plain file is refused";
        EXPECT_LT(cost.seconds, KelTest::kBatterySeconds);
        EXPECT_LT(cost.peakGrowthMb, KelTest::kBatteryMegabytes);
    }
}

}  // namespace
