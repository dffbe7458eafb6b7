// The observed grid of typed cells: resizing keeps the cells inside both sizes and tells nobody,
// every setter tells every observer once with its cell, emptying an empty cell tells nobody, and
// copies (Clone, CopyFrom) hold equal entries of their own and no observers.
#include "gui/base/observed/obs_mixed_table.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Entry = ObsMixedTable::MixedTableEntry;

// Writes one line per notification into a log it does not own. Two recorders may share a log, so
// the order in which observers are told shows as well. The tests declare the log first, then the
// recorders, then the observed table, so the table is destroyed before anything it was given a
// pointer to.
struct Recorder : MixedTableObserver {
    std::string name;
    std::vector<std::string>* log;
    Recorder(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    void CellChanged(ObsMixedTable*, int row, int col, Entry* entry) override
    {
        // Recorder "a" logs "a 1,2 kind 1" when cell (1, 2) is set to an integer; the tests
        // compare these strings exactly.
        log->push_back(name + " " + std::to_string(row) + "," + std::to_string(col) + " kind " +
                       std::to_string(entry->kind));
    }
    void Reset(ObsMixedTable*) override { log->push_back(name + " reset"); }
};

// A copyable object for pointer cells; counts the live copies.
struct Tag : ObsMixedTable::CellObject {
    // Tests compare this with an earlier reading to see whether stored objects were released.
    static int live;
    int id;
    explicit Tag(int i) : id(i) { ++live; }
    ~Tag() override { --live; }
    // Goes through the counting constructor, so a copy made for a cell raises `live` too. The new
    // object belongs to the caller.
    CellObject* Copy() const override { return new Tag(id); }
};
int Tag::live = 0;

// The cell's value as text, kind first: an independent reading of what a cell holds.
std::string Cell(const ObsMixedTable& t, int r, int c)
{
    const Entry* e = t.GetEntry(r, c);
    if (e == nullptr) return "none";
    // The casts below are valid only because the kind names the concrete entry type; a kind paired
    // with the wrong type would read the wrong object.
    switch (e->kind) {
    case 0: return "empty";
    case 1: return "int " + std::to_string(static_cast<const ObsMixedTable::IntEntry*>(e)->value);
    case 2: return static_cast<const ObsMixedTable::BoolEntry*>(e)->value ? "bool true" : "bool false";
    case 3: return "float " + std::to_string(static_cast<const ObsMixedTable::FloatEntry*>(e)->value);
    case 4: return "string " + std::string(static_cast<const ObsMixedTable::StringEntry*>(e)->value.CStr());
    // Recurses into the first cell only: a 1 x 1 table holding 0.5 reads "table 1x1 float
    // 0.500000", and a nested table without cells ends in "none".
    case 13: {
        const ObsMixedTable* nested = static_cast<const ObsMixedTable::ObsMixedTableEntry*>(e)->value;
        return "table " + std::to_string(nested->NumRows()) + "x" + std::to_string(nested->NumColumns()) + " " +
               Cell(*nested, 0, 0);
    }
    case 14: return "tag " + std::to_string(static_cast<const Tag*>(static_cast<const ObsMixedTable::PointerEntry*>(e)->value)->id);
    }
    // Kinds without a case above end here, so an unexpected kind shows up by its number in the
    // failure message.
    return "kind " + std::to_string(e->kind);
}

// 3 x 4 with cell (i, j) holding the integer 10 i + j.
void Fill(ObsMixedTable& t)
{
    t.SetSize(3, 4);
    // As j stays below 10 the twelve values all differ, so a cell that lands in the wrong place is
    // noticed. Cell (0, 0) holds 0 but reads "int 0", not "empty".
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) t.SetInt(i, j, 10 * i + j);
}

TEST(ObsMixedTable, StartsEmptyWithoutCells)
{
    ObsMixedTable t;
    EXPECT_EQ(t.NumRows(), 0);
    EXPECT_EQ(t.NumColumns(), 0);
    EXPECT_EQ(t.observers.Count(), 0);
    EXPECT_EQ(t.GetEntry(0, 0), nullptr);
    t.SetInt(0, 0, 1);  // outside the grid: ignored
    EXPECT_EQ(t.GetEntry(0, 0), nullptr);
}

TEST(ObsMixedTable, SetSizeKeepsCellsInsideBothSizesAndTellsNobody)
{
    struct Case {
        int rows, cols;
    };
    // Grow rows (the 3 x 4 to 5 x 4 case), grow columns, shrink both, grow one and shrink the
    // other, to nothing.
    for (const Case c : {Case{5, 4}, Case{3, 6}, Case{2, 2}, Case{4, 1}, Case{0, 0}, Case{0, 7}}) {
        std::vector<std::string> log;
        Recorder a("a", &log);
        ObsMixedTable t;
        Fill(t);
        // Added only after Fill, so that the twelve SetInt calls do not reach the log.
        t.AddObserver(&a);
        t.SetSize(c.rows, c.cols);
        EXPECT_TRUE(log.empty()) << c.rows << "x" << c.cols;
        ASSERT_EQ(t.NumRows(), c.rows);
        ASSERT_EQ(t.NumColumns(), c.cols);
        int kept = 0, empty = 0;
        for (int i = 0; i < c.rows; ++i) {
            for (int j = 0; j < c.cols; ++j) {
                // Only cells inside both the old 3 x 4 and the new size can keep a value. For 4 x
                // 1 these are (0,0), (1,0) and (2,0), while (3,0) must be empty.
                if (i < 3 && j < 4) {
                    EXPECT_EQ(Cell(t, i, j), "int " + std::to_string(10 * i + j)) << i << "," << j;
                    ++kept;
                } else {
                    EXPECT_EQ(Cell(t, i, j), "empty") << i << "," << j;
                    ++empty;
                }
            }
        }
        // One step past the last row and the last column; for 0 x 0 both calls ask for cell (0,
        // 0).
        EXPECT_EQ(t.GetEntry(c.rows, 0), nullptr);
        EXPECT_EQ(t.GetEntry(0, c.cols), nullptr);
        // 3 * 4 = 12 old cells survive and 5 * 4 - 12 = 8 are new. The counts also prove that the
        // loops above visited the cells.
        if (c.rows == 5 && c.cols == 4) {
            EXPECT_EQ(kept, 12);
            EXPECT_EQ(empty, 8);
        }
    }
}

TEST(ObsMixedTable, SetSizeToTheSameSizeKeepsTheVeryEntries)
{
    ObsMixedTable t;
    Fill(t);
    // The address is kept, not the value: a rebuild with equal copies would pass a comparison of
    // values but not this one.
    const Entry* before = t.GetEntry(2, 3);
    t.SetSize(3, 4);
    EXPECT_EQ(t.GetEntry(2, 3), before);
    t.SetSize(-1, 2);  // a negative size counts as nothing
    EXPECT_EQ(t.NumRows(), 0);
    EXPECT_EQ(t.GetEntry(0, 0), nullptr);
}

TEST(ObsMixedTable, EachSetterTellsEveryObserverOnceWithItsCell)
{
    Tag tag(7);
    ObsMixedTable nested;
    nested.SetSize(1, 1);
    nested.SetFloat(0, 0, 0.5);
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas cannot capture; the tag and the nested table
        // are passed in as arguments instead.
        void (*set)(ObsMixedTable&, const Tag&, const ObsMixedTable&);
        std::string cell;
        int kind;
    };
    const Case cases[] = {
        {"int", [](ObsMixedTable& t, const Tag&, const ObsMixedTable&) { t.SetInt(1, 2, -42); }, "int -42", 1},
        {"bool", [](ObsMixedTable& t, const Tag&, const ObsMixedTable&) { t.SetBool(1, 2, true); }, "bool true", 2},
        {"float", [](ObsMixedTable& t, const Tag&, const ObsMixedTable&) { t.SetFloat(1, 2, 2.5); }, "float 2.500000", 3},
        {"string", [](ObsMixedTable& t, const Tag&, const ObsMixedTable&) { t.SetString(1, 2, "front"); }, "string front", 4},
        {"table", [](ObsMixedTable& t, const Tag&, const ObsMixedTable& n) { t.SetTable(1, 2, n); }, "table 1x1 float 0.500000", 13},
        {"pointer", [](ObsMixedTable& t, const Tag& g, const ObsMixedTable&) { t.SetPointer(1, 2, g); }, "tag 7", 14},
        {"empty", [](ObsMixedTable& t, const Tag&, const ObsMixedTable&) { t.SetEmpty(1, 2); }, "empty", 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        Recorder a("a", &log), b("b", &log);
        ObsMixedTable t;
        t.SetSize(2, 3);
        t.SetInt(1, 2, 1);  // not empty, so that emptying is a change
        // Observers join after the cell is prepared, so the log holds nothing but the one setter
        // under test.
        t.AddObserver(&a);
        t.AddObserver(&b);
        c.set(t, tag, nested);
        const std::string tail = " 1,2 kind " + std::to_string(c.kind);
        // Comparing the whole log checks three things at once: no observer is missed, none is told
        // twice, and they are told in the order they were added.
        EXPECT_EQ(log, (std::vector<std::string>{"a" + tail, "b" + tail})) << c.what;
        EXPECT_EQ(Cell(t, 1, 2), c.cell) << c.what;
        // A neighbouring cell must not be touched by the setter.
        EXPECT_EQ(Cell(t, 0, 0), "empty") << c.what;
    }
    // The stored table and object are copies: changing or dropping the originals leaves them.
    ObsMixedTable t;
    t.SetSize(1, 2);
    t.SetTable(0, 0, nested);
    // Changes the original after it was stored; a cell that shared it would now read 9.0.
    nested.SetFloat(0, 0, 9.0);
    EXPECT_EQ(Cell(t, 0, 0), "table 1x1 float 0.500000");
    {
        // This object is gone at the closing brace, so the check after it can only succeed on a
        // copy.
        Tag other(3);
        t.SetPointer(0, 1, other);
    }
    EXPECT_EQ(Cell(t, 0, 1), "tag 3");
}

TEST(ObsMixedTable, SetEmptyOnAnEmptyCellTellsNobody)
{
    std::vector<std::string> log;
    Recorder a("a", &log);
    ObsMixedTable t;
    t.SetSize(2, 2);
    t.AddObserver(&a);
    const Entry* before = t.GetEntry(1, 1);
    t.SetEmpty(1, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(t.GetEntry(1, 1), before);  // the very entry stays
    t.SetEmpty(5, 5);                      // outside: nothing
    EXPECT_TRUE(log.empty());
}

TEST(ObsMixedTable, CloneHoldsEqualEntriesOfItsOwnAndNoObservers)
{
    // Counted from the present value rather than from 0, so that objects alive before this test do
    // not matter.
    const int liveBefore = Tag::live;
    std::vector<std::string> log;
    Recorder a("a", &log);
    ObsMixedTable nested;
    nested.SetSize(2, 1);
    nested.SetString(0, 0, "inner");
    ObsMixedTable t;
    t.SetSize(2, 4);
    t.SetInt(0, 0, 5);
    t.SetBool(0, 1, false);
    t.SetFloat(0, 2, -0.125);
    t.SetString(0, 3, "x");
    // Cells (1, 2) and (1, 3) are never set, so the comparison below covers empty cells as well as
    // six kinds of value.
    t.SetTable(1, 0, nested);
    // The temporary dies at the end of this statement; from then on only the table's copy counts
    // as live.
    t.SetPointer(1, 1, Tag(11));
    t.AddObserver(&a);
    // Clone hands over a raw pointer that the caller must delete.
    std::unique_ptr<ObsMixedTable> copy(t.Clone());
    ASSERT_EQ(copy->NumRows(), 2);
    ASSERT_EQ(copy->NumColumns(), 4);
    EXPECT_EQ(copy->observers.Count(), 0);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(Cell(*copy, i, j), Cell(t, i, j)) << i << "," << j;
            // Compares addresses: equal text with a shared entry would still fail, for empty cells
            // too.
            EXPECT_NE(copy->GetEntry(i, j), t.GetEntry(i, j)) << "entries are copies";
        }
    }
    EXPECT_EQ(Cell(*copy, 1, 0), "table 2x1 string inner");
    EXPECT_EQ(copy->GetInt(0, 0), 5);
    // -0.125 is a power of two and exact in binary, so plain equality is right here.
    EXPECT_EQ(copy->GetFloat(0, 2), -0.125);
    copy->SetInt(0, 0, 6);  // the copy tells nobody, and the original keeps its value
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(t.GetInt(0, 0), 5);
    // Two copies of the tag are live before this, one in each table; destroying the clone must
    // release exactly its own.
    copy.reset();
    EXPECT_EQ(Tag::live, liveBefore + 1);  // the original's object only
}

TEST(ObsMixedTable, CopyFromTakesSizeAndCopiesThenResets)
{
    std::vector<std::string> log;
    Recorder a("a", &log), b("b", &log);
    ObsMixedTable source;
    Fill(source);
    ObsMixedTable t;
    // The target starts with another size and an old string, so both must be replaced for the
    // checks below to hold.
    t.SetSize(1, 1);
    t.SetString(0, 0, "old");
    t.AddObserver(&a);
    t.AddObserver(&b);
    t.CopyFrom(source);
    // One reset per observer stands for the whole copy; twelve separate cell messages would fail
    // here.
    EXPECT_EQ(log, (std::vector<std::string>{"a reset", "b reset"}));
    ASSERT_EQ(t.NumRows(), 3);
    ASSERT_EQ(t.NumColumns(), 4);
    EXPECT_EQ(Cell(t, 2, 3), "int 23");
    EXPECT_NE(t.GetEntry(2, 3), source.GetEntry(2, 3));
    EXPECT_EQ(source.observers.Count(), 0);
    // Source and target are the same object, so a copy that cleared the target before reading the
    // source would lose every cell.
    t.CopyFrom(t);  // from itself: nothing lost
    EXPECT_EQ(Cell(t, 1, 2), "int 12");
}

}  // namespace
