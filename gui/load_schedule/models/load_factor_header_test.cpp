/*
 * Checks load factor tables from single column labels up to whole files. A header cell becomes a
 * pair of step and sub-step, in which -1 stands for none and -2 for FINAL, and a load step map
 * decides whether the pair may be used. The file tests write a table into a temporary directory
 * and read it back through Import, which chains the parser, the header check and the table
 * builder. The remaining tests cover the text of edited cells and the picker that turns list
 * positions into the same pairs.
 */
#include "gui/load_schedule/models/load_factor_header.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "gui/load_schedule/models/cycle_file_parser.hpp"

namespace {

// Copies the pairs into standard containers, which gtest compares by value and prints when a check
// fails.
std::vector<std::pair<int, int>> V(const KelLoad::StepPairs& pairs)
{
    std::vector<std::pair<int, int>> out;
    for (const auto& p : pairs) out.emplace_back(p.first, p.second);
    return out;
}

std::vector<double> V(const KTools::List<double>& values) { return std::vector<double>(values.begin(), values.end()); }

using KelLoad::LoadFactorHeader;
using KelLoad::StepPair;
using KelLoad::StepPairs;
using KTools::List;
using KTools::String;

// Five load steps: step 2 with sub-steps 1..5, step 5 with 1..3, the others with one result.
LoadStepMap FiveSteps()
{
    LoadStepMap map;
    for (int n = 1; n <= 5; ++n) map.AddSubStep(n, 1);
    // Adding 5 to a step that holds 1 stretches its range to 1..5, so 2:3 is accepted below
    // although 3 was not added by itself.
    map.AddSubStep(2, 5);
    map.AddSubStep(5, 3);
    return map;
}

TEST(LoadFactorLabels, EachFormReadsAsItsPair)
{
    struct Case {
        const char* text;
        bool ok;
        StepPair pair;
    };
    // A label must match as a whole: blanks, a plus sign, an empty sub-step, a third part or a
    // shortened "fin" refuse it, and so does a number of ten digits. FINAL may be cut to F and
    // written in either case. Of the negative numbers shown, -1 is read as unused and -2 is
    // refused, though -2 is the stored mark for FINAL.
    const Case cases[] = {
        {"unused", true, {-1, -1}}, {"UnUsed", true, {-1, -1}}, {"-1", true, {-1, -1}},    {"-1:-1", true, {-1, -1}},
        {"3", true, {3, -1}},       {"5:2", true, {5, 2}},      {"4:-1", true, {4, -1}},   {"2:F", true, {2, -2}},
        {"2:f", true, {2, -2}},     {"2:FINAL", true, {2, -2}}, {"2:Final", true, {2, -2}}, {"", false, {}},
        {" 3", false, {}},          {"3 ", false, {}},          {"+3", false, {}},         {"-2", false, {}},
        {"3x", false, {}},          {"3:", false, {}},          {"3:2:1", false, {}},      {"3:fin", false, {}},
        {"1234567890", false, {}},
    };
    for (const Case& c : cases) {
        // No expected pair holds 99, so a label reported as good without the pair being filled in
        // fails the comparison. For refused labels the contents of the pair are left unchecked.
        StepPair pair{99, 99};
        EXPECT_EQ(LoadFactorHeader::ParseLabel(c.text, pair), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(pair, c.pair) << c.text;
        }
    }
}

TEST(LoadFactorLabels, TheMapDecidesWhichPairsAHeaderMayName)
{
    const LoadStepMap map = FiveSteps();
    EXPECT_TRUE(LoadFactorHeader::Accepts({-1, -1}, map));
    // Step 5 ends at sub-step 3, so 3 is the last number accepted and 4 the first refused. FINAL
    // needs only the step to exist.
    EXPECT_TRUE(LoadFactorHeader::Accepts({5, 3}, map));
    EXPECT_TRUE(LoadFactorHeader::Accepts({5, -2}, map));
    EXPECT_FALSE(LoadFactorHeader::Accepts({5, 4}, map));
    EXPECT_FALSE(LoadFactorHeader::Accepts({6, -1}, map));
    // Step numbers start at 1; a 0 is no step, and it is not taken for an unused column here.
    EXPECT_FALSE(LoadFactorHeader::Accepts({0, -1}, map));
    EXPECT_EQ(V(LoadFactorHeader::Check({"unused", "2:3", "5:FINAL"}, map)), V(StepPairs{{-1, -1}, {2, 3}, {5, -2}}));
    // Check works on the header as a whole: "1" is a good label, but "6" beside it makes the
    // result empty. A refused header and an empty one therefore look the same to the caller.
    EXPECT_EQ(LoadFactorHeader::Check({"1", "6"}, map).Count(), 0);
    EXPECT_EQ(LoadFactorHeader::Check({"1", "5:9"}, map).Count(), 0);
    EXPECT_EQ(LoadFactorHeader::Check({}, map).Count(), 0);
}

TEST(LoadFactorLabels, WrittenLabelsAndShownTitles)
{
    EXPECT_EQ(std::string(LoadFactorHeader::Label({3, -1}).CStr()), "3");
    EXPECT_EQ(std::string(LoadFactorHeader::Label({5, 2}).CStr()), "5:2");
    EXPECT_EQ(std::string(LoadFactorHeader::Label({-1, -1}).CStr()), "unused");
    EXPECT_EQ(std::string(LoadFactorHeader::Label({2, -2}).CStr()), "2:FINAL");
    EXPECT_EQ(std::string(LoadFactorHeader::ColumnTitle({-1, -1}).CStr()), "Unused");
    // A title treats step 0 as unused whatever its sub-step, so {0, 3} does not become "Step 0:3".
    EXPECT_EQ(std::string(LoadFactorHeader::ColumnTitle({0, 3}).CStr()), "Unused");
    // The title drops FINAL, while the written label for the same pair keeps it as "2:FINAL".
    // Titles are thus for display and cannot be read back as labels.
    EXPECT_EQ(std::string(LoadFactorHeader::ColumnTitle({2, -2}).CStr()), "Step 2");
    EXPECT_EQ(std::string(LoadFactorHeader::ColumnTitle({2, 3}).CStr()), "Step 2:3");
}

TEST(LoadFactorWriter, TheWrittenExampleUsesCommasOrBlanks)
{
    const StepPairs columns = {{3, -1}, {5, 2}, {-1, -1}};
    // The three factors show the number forms: 1.0 loses its decimals, 0.5 stays as it is and
    // 2.25e-7 gets an exponent of two digits.
    const KelLoad::FactorRows rows = {{1.0, 0.5, 2.25e-7}};
    std::ostringstream commas;
    KelLoad::WriteLoadFactorTable(commas, columns, rows, true);
    EXPECT_EQ(commas.str(), "3,5:2,unused\n1,0.5,2.25e-07\n");
    std::ostringstream blanks;
    KelLoad::WriteLoadFactorTable(blanks, columns, rows, false);
    EXPECT_EQ(blanks.str(), "3 5:2 unused\n1 0.5 2.25e-07\n");
    EXPECT_TRUE(KelLoad::SavesWithCommas("t.csv"));
    EXPECT_TRUE(KelLoad::SavesWithCommas("t.CSV"));
    EXPECT_FALSE(KelLoad::SavesWithCommas("t.txt"));
}

TEST(LoadFactorWriter, FactorTextIsShortAndReadsBackExactly)
{
    EXPECT_EQ(std::string(KelLoad::FactorText(0.1).CStr()), "0.1");
    EXPECT_EQ(std::string(KelLoad::FactorText(-3.0).CStr()), "-3");
    // These are hard to carry through text: 0.1 + 0.2 needs 17 digits to differ from 0.3, 1e-310
    // lies below the normal range of a double, and -0.0 has a sign that is easily lost.
    const double values[] = {1.0 / 3.0, 0.1 + 0.2, 1e-310, -0.0, std::numeric_limits<double>::max(), 123456789.123};
    for (double v : values) {
        const double back = KelLoad::SpectrumParser::ReadNumber(KelLoad::FactorText(v));
        // The bytes are compared because == holds between -0.0 and 0.0 and would let a lost sign
        // pass.
        EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << KelLoad::FactorText(v).CStr();
    }
}

// The same reading steps as the import wizard: lines, the split the name presets, the header
// check against the map, then the factor rows.
void Import(const std::string& path, const LoadStepMap& map, StepPairs& columns, KelLoad::FactorRows& factors)
{
    const KelLoad::TextLines lines = KelLoad::SpectrumParser::ReadFile(path.c_str());
    // The split mode is 1 for commas and 0 otherwise, taken from the file name alone and not from
    // the contents.
    const KelLoad::TextRows rows =
        KelLoad::SpectrumParser::Split(lines, KelLoad::SpectrumParser::PresetsCommas(path.c_str()) ? 1 : 0);
    // An empty file has no rows[0], so the count is tested before the header is looked at.
    columns = rows.Count() > 0 ? LoadFactorHeader::Check(rows[0], map) : StepPairs();
    // The columns go in and come out: when they arrive empty, the first line counts as data and
    // the builder supplies one unused column per cell.
    KelLoad::BuildImportedTable(rows, columns, factors);
}

class LoadFactorFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process number keeps test programs that run at the same time out of each other's
        // directory, which TearDown removes with all its contents.
        dir = std::filesystem::temp_directory_path() / ("kel_lf_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(LoadFactorFiles, ATableSavedAsCsvInEitherCaseReadsBackBitForBit)
{
    const LoadStepMap map = FiveSteps();
    const StepPairs columns = {{3, -1}, {5, 2}, {-1, -1}, {2, -2}};
    // The fixed seed gives the engine the same sequence in every run, so a failure can be
    // repeated.
    std::mt19937_64 random(141);
    std::uniform_real_distribution<double> spread(-1.0e6, 1.0e6);
    KelLoad::FactorRows rows;
    for (int r = 0; r < 10; ++r) {
        List<double> row;
        // Dividing by 977 times the row number gives long fractions, which a writer with too few
        // digits would change. The first row stays within about 1024 either way, the tenth within
        // about 102.4.
        for (int c = 0; c < 4; ++c) row.Append(spread(random) / ((r + 1) * 977.0));
        rows.Append(row);
    }
    // The name steers both directions, since SavesWithCommas picks the separator for writing and
    // PresetsCommas picks it for reading; the two must agree on either case of the suffix.
    for (const char* name : {"t.csv", "t.CSV"}) {
        const std::string path = (dir / name).string();
        {
            // The inner block ends the life of the stream, so the file is flushed and closed
            // before it is opened for reading.
            std::ofstream out(path, std::ios::binary);
            KelLoad::WriteLoadFactorTable(out, columns, rows, KelLoad::SavesWithCommas(path.c_str()));
        }
        std::ifstream in(path, std::ios::binary);
        std::string header;
        std::getline(in, header);
        EXPECT_EQ(header, "3,5:2,unused,2:FINAL") << name;

        StepPairs readColumns;
        KelLoad::FactorRows readRows;
        Import(path, map, readColumns, readRows);
        EXPECT_EQ(V(readColumns), V(columns)) << name;
        ASSERT_EQ(readRows.Count(), 10) << name;
        for (int r = 0; r < 10; ++r) {
            ASSERT_EQ(readRows[r].Count(), 4);
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(std::memcmp(&readRows[r][c], &rows[r][c], sizeof(double)), 0) << name << r << c;
        }
    }
}

TEST_F(LoadFactorFiles, AHeaderNamingAStepBeyondTheMapIsAFirstDataLine)
{
    const std::string path = (dir / "beyond.csv").string();
    {
        std::ofstream out(path, std::ios::binary);
        out << "3,6,unused\n1,2,3\n4,5\n";
    }
    StepPairs columns;
    KelLoad::FactorRows factors;
    Import(path, FiveSteps(), columns, factors);
    // The valid labels "3" and "unused" do not survive beside the refused "6": all three columns
    // come back unused, and the header line becomes the first of three factor rows.
    EXPECT_EQ(V(columns), V(StepPairs{{-1, -1}, {-1, -1}, {-1, -1}}));
    ASSERT_EQ(factors.Count(), 3);
    // "6" reads as the number 6, "unused" as 0; a short row gets zeros.
    EXPECT_EQ(V(factors[0]), (std::vector<double>{3, 6, 0}));
    EXPECT_EQ(V(factors[2]), (std::vector<double>{4, 5, 0}));
    for (const StepPair& p : columns) EXPECT_EQ(std::string(LoadFactorHeader::ColumnTitle(p).CStr()), "Unused");
}

TEST(LoadFactorImport, AHeaderWithoutDataRowsGivesColumnsAndNoRows)
{
    StepPairs columns = {{1, -1}, {2, 3}};
    KelLoad::FactorRows factors;
    // Columns that are already filled mark the first row as a header, so one row in leaves none
    // for factors.
    KelLoad::BuildImportedTable({{"1", "2:3"}}, columns, factors);
    EXPECT_EQ(columns.Count(), 2);
    EXPECT_EQ(factors.Count(), 0);
}

TEST(LoadFactorCells, UnchangedCellsKeepTheirExactFactor)
{
    KelLoad::FactorCells cells;
    cells.Fill({{1.0 / 3.0, 2.0}});
    EXPECT_EQ(std::string(cells.Text(0, 0).CStr()), "  0.333333");
    // The shown text has only six digits and would read as 0.333333. Read notices that it is still
    // the text of this cell and answers the stored factor, so opening and closing a cell does not
    // round it.
    EXPECT_EQ(cells.Read(0, 0, cells.Text(0, 0)), 1.0 / 3.0);
    EXPECT_EQ(cells.Read(0, 0, "0.25"), 0.25);
    // Text that is no number counts as 0.
    EXPECT_EQ(cells.Read(0, 1, "abc"), 0.0);
    // A cell outside the filled table has no stored factor to compare with, so its text is simply
    // read.
    EXPECT_EQ(cells.Read(5, 5, "7"), 7.0);
}

// Four load steps, the last a spare one; step 2 an external traction; step 1 with sub-steps
// 1..5, step 3 with 1..4.
LoadStepMap PickerMap()
{
    LoadStepMap map;
    map.AddSubStep(1, 1);
    map.AddSubStep(1, 5);
    map.AddSubStep(2, 1);
    map.AddSubStep(3, 1);
    map.AddSubStep(3, 4);
    map.SetExtraStep(2, 2, "m.cdb", "r.rst", 1, 1, false, -1);
    // Step 4 gets no sub-step above, so it is brought in here before it is marked empty; the
    // picker then leaves it out of its entries.
    map.EnsureLoadSteps(4);
    map.MarkEmpty(4);
    return map;
}

TEST(ColumnStepPicker, OffersThePickableStepsThenUnused)
{
    const LoadStepMap map = PickerMap();
    const KelLoad::ColumnStepPicker picker(map);
    const List<String> entries = picker.StepEntries();
    ASSERT_EQ(entries.Count(), 4);
    EXPECT_EQ(std::string(entries[0].CStr()), "1");
    EXPECT_EQ(std::string(entries[1].CStr()), "(CFT) 2");
    EXPECT_EQ(std::string(entries[2].CStr()), "3");
    EXPECT_EQ(std::string(entries[3].CStr()), "Unused");
    // An unused pair opens on the first step, not on the "Unused" entry at position 3.
    EXPECT_EQ(KelLoad::ColumnStepPicker::StepIndexOf({-1, -1}), 0);
    EXPECT_EQ(KelLoad::ColumnStepPicker::StepIndexOf({3, 2}), 2);
}

TEST(ColumnStepPicker, ChoicesGiveTheirPairs)
{
    const LoadStepMap map = PickerMap();
    const KelLoad::ColumnStepPicker picker(map);
    // Step 1: entries 1..5 then FINAL at position 5.
    EXPECT_EQ(picker.Picked(0, 5), (StepPair{1, -2}));
    // Both arguments are list positions counted from 0, so position 2 of step 1 means sub-step 3.
    EXPECT_EQ(picker.Picked(0, 2), (StepPair{1, 3}));
    EXPECT_EQ(picker.Picked(1, 0), (StepPair{2, -1}));  // the external step offers "--"
    EXPECT_EQ(picker.Picked(3, 0), (StepPair{-1, -1}));
    // StepAt turns a list position into the step number that SubStepsOf expects.
    const auto cft = picker.SubStepsOf(picker.StepAt(1), -1);
    ASSERT_EQ(cft.entries.Count(), 1);
    EXPECT_EQ(std::string(cft.entries[0].CStr()), "--");
    EXPECT_FALSE(cft.enabled);
    // A column (1, -1) opens on FINAL.
    EXPECT_EQ(picker.SubStepsOf(1, -1).selected, 5);
}

TEST(ColumnStepPicker, TheSubStepIsKeptWhenTheNextStepOffersIt)
{
    LoadStepMap map = PickerMap();
    const KelLoad::ColumnStepPicker picker(map);
    // Sub-step 3 of step 1 (position 2) moves to step 3 (1..4) as sub-step 3.
    const int kept = picker.KeptSubStep(1, 2);
    EXPECT_EQ(kept, 3);
    // The kept value is a sub-step number, not a position, because the next step's list may start
    // at another number.
    const auto next = picker.SubStepsOf(3, kept);
    EXPECT_EQ(std::string(next.entries[next.selected].CStr()), "3");
    EXPECT_EQ(picker.KeptSubStep(1, 5), -1);  // FINAL selected
    // A step of sub-steps 10..12 has no 3: FINAL.
    LoadStepMap high;
    high.AddSubStep(1, 1);
    high.AddSubStep(1, 5);
    high.AddSubStep(2, 10);
    high.AddSubStep(2, 12);
    const KelLoad::ColumnStepPicker other(high);
    // Sub-step 3 is carried over and not found. Had position 2 been carried instead, the list 10,
    // 11, 12 would have opened on 12.
    const auto tens = other.SubStepsOf(2, other.KeptSubStep(1, 2));
    EXPECT_EQ(std::string(tens.entries[tens.selected].CStr()), "FINAL");
}

}  // namespace

namespace {

// A saved table cut at any byte reads as a table whose every row has one factor per column:
// with the whole header line its pairs, cut inside the header no pairs (a first data line).
TEST_F(LoadFactorFiles, ATruncatedTableStillReadsAsWholeRows)
{
    const LoadStepMap map = FiveSteps();
    std::ostringstream out;
    KelLoad::WriteLoadFactorTable(out, {{3, -1}, {5, 2}}, {{1.5, -2.0}, {0.25, 1e-300}, {7.0, 8.0}}, true);
    const std::string text = out.str();
    const std::size_t headerEnd = text.find('\n');
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        const std::string path = (dir / "cut.csv").string();
        // The unnamed stream closes at the end of this statement, before Import reads the file,
        // and opening it again in the next round drops the previous contents.
        std::ofstream(path, std::ios::binary) << text.substr(0, cut);
        StepPairs columns;
        KelLoad::FactorRows factors;
        Import(path, map, columns, factors);
        for (const auto& row : factors) EXPECT_EQ(row.Count(), columns.Count()) << cut;
        // headerEnd is 5, the length of "3,5:2", so a cut at 5 already has the whole header, only
        // without its line end, and must give both pairs.
        if (cut >= headerEnd) {
            EXPECT_EQ(V(columns), V(StepPairs{{3, -1}, {5, 2}})) << cut;
        } else if (cut > 0) {
            // "3,5:" and shorter: no valid header (a cell "5:" is no label), or "3" alone.
            EXPECT_TRUE(columns.Count() <= 2) << cut;
        }
    }
}

}  // namespace
