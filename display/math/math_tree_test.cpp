// The math-text trees: delimiter nuclei, fractions built from lists, the placing operations of
// the container boxes and the dump, with the delimiter glyph table checked against the font's
// own MATH table as python3-fonttools reads it.
#include "display/math/math_tree.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "testsupport/run_program.hpp"

namespace {

const SymbolField* SymbolOf(const MathField* field) { return dynamic_cast<const SymbolField*>(field); }

std::unique_ptr<MathItem> Ord(const char* text, int code)
{
    auto item = std::make_unique<OrdItem>();
    item->nucleus = std::make_unique<SymbolField>(32, code, text);
    return item;
}

std::unique_ptr<Box> Ink(int left, int width, int right, int height, int depth)
{
    auto box = std::make_unique<KernBox>();
    box->left = left;
    box->width = width;
    box->right = right;
    box->height = height;
    box->depth = depth;
    return box;
}

std::string Dump(MathField& field)
{
    std::ostringstream out;
    field.Print(out, 0);
    return out.str();
}

TEST(MathTree, DelimiterItemsTakeTheTableCodeOrNone)
{
    struct Case {
        int delimiter, size, code;  // code 0: no nucleus
    } cases[] = {
        {0, 0, 0x28},
        {0, 3, kMathGlyphCode + 2411},
        {1, 7, kMathGlyphCode + 2500},
        {17, 0, kMathGlyphCode + 2669},  // \rslash has a glyph, not a code point, as base
        {19, 1, kMathGlyphCode + 2678},
        {20, 0, 0},
        {20, 4, 0},
        {-1, 0, 0},  // a text that names no delimiter: nothing drawn, no table row read
        {-1, 5, 0},
        {21, 1, 0},
        {0, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delimiter " << c.delimiter << " size " << c.size);
        OpenItem open(c.delimiter, c.size, "t");
        CloseItem close(c.delimiter, c.size, "t");
        MidItem mid(c.delimiter, c.size, "t");
        EXPECT_EQ(open.kind, MathItem::kOpen);
        EXPECT_EQ(close.kind, MathItem::kClose);
        EXPECT_EQ(mid.kind, MathItem::kRel);
        for (MathItem* item : {static_cast<MathItem*>(&open), static_cast<MathItem*>(&close),
                               static_cast<MathItem*>(&mid)}) {
            if (c.code == 0) {
                EXPECT_EQ(item->nucleus, nullptr);
                continue;
            }
            const SymbolField* symbol = SymbolOf(item->nucleus.get());
            ASSERT_NE(symbol, nullptr);
            EXPECT_EQ(symbol->code, c.code);
            EXPECT_EQ(symbol->font, 6);
            EXPECT_STREQ(symbol->text.CStr(), "t");
        }
    }
    EXPECT_EQ(MathDelimiterRow(-1), nullptr);
    EXPECT_EQ(MathDelimiterRow(kNullDelimiter), nullptr);
    EXPECT_NE(MathDelimiterRow(19), nullptr);
}

// The font's MATH table names the size variants of each delimiter; the compiled-in table must
// list the same glyphs in the same order.
TEST(MathTree, DelimiterTableMatchesTheFontsVariants)
{
    const std::filesystem::path out = std::filesystem::path(testing::TempDir()) / ("delimiter_variants_" + std::to_string(::getpid()) + ".txt");
    const int status = KelTest::RunProgram(
        {"/usr/bin/python3", std::string(KEL_TESTDATA_DIR) + "/mathtext/delimiter_variants.py", KEL_TEST_MATH_FONT},
        "", out.string());
    ASSERT_EQ(status, 0) << "python3-fonttools could not read " << KEL_TEST_MATH_FONT;
    std::ifstream in(out);
    int rowsRead = 0;
    int kind = 0, code = 0, glyph = 0;
    while (in >> kind >> code >> glyph) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        const MathDelimiter* row = MathDelimiterRow(kind);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->baseCode, kind == 17 ? kMathGlyphCode + glyph : code);
        for (int v = 0; v < 7; ++v) {
            int expected = 0;
            ASSERT_TRUE(in >> expected);
            EXPECT_EQ(row->variants[v], expected) << "variant " << v + 1;
        }
        ++rowsRead;
    }
    EXPECT_EQ(rowsRead, 20);
}

TEST(MathTree, FractionFromListsKeepsWhatTheNumeratorDraws)
{
    // One plain item without scripts: its own symbol field.
    {
        auto num = std::make_unique<MathList>();
        num->Append(Ord("a", 'a'));
        auto den = std::make_unique<MathList>();
        den->Append(Ord("b", 'b'));
        FractionItem frac(std::move(num), std::move(den));
        EXPECT_EQ(frac.kind, MathItem::kFrac);
        ASSERT_NE(SymbolOf(frac.superscript.get()), nullptr);
        EXPECT_STREQ(SymbolOf(frac.superscript.get())->text.CStr(), "a");
        ASSERT_NE(SymbolOf(frac.subscript.get()), nullptr);
        EXPECT_STREQ(SymbolOf(frac.subscript.get())->text.CStr(), "b");
        EXPECT_EQ(frac.nucleus, nullptr);
    }
    // Two items; one item with a script; one radical (its sign would be lost with its
    // radicand alone); an empty list: each stays a whole list.
    auto twoItems = std::make_unique<MathList>();
    twoItems->Append(Ord("a", 'a'));
    twoItems->Append(Ord("b", 'b'));
    auto scripted = std::make_unique<MathList>();
    scripted->Append(Ord("a", 'a'));
    scripted->ItemAt(0)->superscript = std::make_unique<SymbolField>(0, '2', "2");
    auto radical = std::make_unique<MathList>();
    auto rad = std::make_unique<RadicalItem>();
    rad->nucleus = std::make_unique<SymbolField>(32, 'x', "x");
    radical->Append(std::move(rad));
    auto lists = std::make_unique<MathList>();
    std::unique_ptr<MathList> cases[] = {std::move(twoItems), std::move(scripted), std::move(radical),
                                         std::make_unique<MathList>()};
    const int counts[] = {2, 1, 1, 0};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        FractionItem frac(std::move(cases[i]), std::make_unique<MathList>());
        const auto* list = dynamic_cast<const ListField*>(frac.superscript.get());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->kind, MathField::kListKind);
        EXPECT_EQ(list->list->Count(), counts[i]);
    }
}

TEST(MathTree, AppendPlacesInARow)
{
    HorizBox row;
    // Automatic x into an empty box: at 0, the box's left 0, width child left + width.
    Box* first = row.Append(Ink(10, 100, 7, 300, 50));
    EXPECT_EQ(first->x, 0);
    EXPECT_EQ(first->y, 0);
    EXPECT_EQ(row.left, 0);
    EXPECT_EQ(row.width, 110);
    EXPECT_EQ(row.right, 7);
    EXPECT_EQ(row.height, 300);
    EXPECT_EQ(row.depth, 50);
    // The next one after the advance so far; the old right is taken into the width.
    Box* second = row.Append(Ink(5, 40, 3, 100, 0), kAutoPos, -200);
    EXPECT_EQ(second->x, 117);
    EXPECT_EQ(second->y, -200);
    EXPECT_EQ(row.width, 110 + 5 + 7 + 40);
    EXPECT_EQ(row.right, 3);
    EXPECT_EQ(row.height, 300);  // 100 + 200 is not above 300
    EXPECT_EQ(row.depth, 50);
    // A given x inside the width changes no horizontal extent; below the baseline the depth grows.
    Box* third = row.Append(Ink(0, 20, 9, 10, 30), 64, 100);
    EXPECT_EQ(third->x, 64);
    EXPECT_EQ(row.width, 162);
    EXPECT_EQ(row.right, 3);
    EXPECT_EQ(row.depth, 130);
    // A given x reaching beyond: the width ends at its ink, the right becomes its right.
    row.Append(Ink(4, 200, 11, 0, 0), 100, kAutoPos);
    EXPECT_EQ(row.width, 304);
    EXPECT_EQ(row.right, 11);
    EXPECT_EQ(row.children.Count(), 4);
}

TEST(MathTree, PlaceTakesTheUnionOfExtents)
{
    VertBox stack;
    stack.Place(Ink(10, 100, 20, 50, 5), 30, 0);
    EXPECT_EQ(stack.left, 40);
    EXPECT_EQ(stack.width, 100);
    EXPECT_EQ(stack.right, 20);
    // Ink starting before the box's: left moves to it, the width is measured from the new left.
    stack.Place(Ink(-50, 60, 0, 10, 0), 0, -100);
    EXPECT_EQ(stack.left, -50);
    EXPECT_EQ(stack.width, 190);  // from -50 to the first child's ink end 140
    EXPECT_EQ(stack.right, 20);   // the first child's advance end 160 is still the farthest
    EXPECT_EQ(stack.height, 110);
    EXPECT_EQ(stack.depth, 5);
    // Ink and advance beyond: both ends move.
    stack.Place(Ink(0, 100, 40, 0, 20), 100, 30);
    EXPECT_EQ(stack.left, -50);
    EXPECT_EQ(stack.width, 250);
    EXPECT_EQ(stack.right, 40);
    EXPECT_EQ(stack.depth, 50);
    EXPECT_EQ(stack.children.Count(), 3);
}

TEST(MathTree, BoxDumpInWholePixels)
{
    auto root = std::make_unique<HorizBox>();
    root->x = 28;
    auto symbol = std::make_unique<SymbolBox>(0, 640, 0, 700, -65, 32, 'x', 0, 0, "x");
    symbol->x = 100;
    symbol->y = -65;
    root->Append(std::move(symbol), 100, -65);
    auto rule = std::make_unique<RuleBox>();
    rule->width = 128;
    rule->height = 64;
    root->Append(std::move(rule), 200, 0);
    std::ostringstream out;
    root->Print(out, 0, 0, 1);
    EXPECT_EQ(out.str(),
              "    HBOX gx:0 gy:0 lx:0 ly:0 w:11 h:11 d:0\n"
              "        SYMB gx:2 gy:-1 lx:1 ly:-1 w:10 h:10 d:-1 x\n"
              "        RULE gx:3 gy:0 lx:3 ly:0 w:2 h:1 d:0\n");
    EXPECT_STREQ(BoxKindName(3), "GLUE");
    EXPECT_STREQ(BoxKindName(8), "");
}

TEST(MathTree, ItemDumpAndListCursor)
{
    auto list = std::make_unique<MathList>();
    list->Append(Ord("x", 'x'));
    list->ItemAt(-1)->superscript = std::make_unique<SymbolField>(0, '2', "2");
    auto inner = std::make_unique<InnerItem>();
    auto group = std::make_unique<MathList>();
    group->Append(std::make_unique<BoundaryItem>(0, "("));
    group->Append(std::make_unique<KernItem>(0));
    inner->nucleus = std::make_unique<ListField>(std::move(group));
    list->Append(std::move(inner));
    auto null = std::make_unique<NullItem>();
    null->nucleus = std::make_unique<BoxField>();
    null->subscript = std::make_unique<MathField>();  // a bare field prints nothing
    list->Append(std::move(null));
    EXPECT_EQ(list->cursor, 2);
    ListField root(std::move(list));
    const std::string expected =
        "LIST\n"
        "    ORD\n"
        "    Nucleus:\n"
        "        SYMBOL x\n"
        "    Super:\n"
        "        SYMBOL 2\n"
        "    INNER\n"
        "    Nucleus:\n"
        "        LIST\n"
        "            BDRY\n"
        "            KERN\n"
        "    NULL\n"
        "    Nucleus:\n"
        "        BOX\n"
        "    Sub:\n";
    EXPECT_EQ(Dump(root), expected);
    EXPECT_EQ(root.list->cursor, 3);
    EXPECT_EQ(Dump(root), expected);  // the walk starts at the first item again
    root.list->ItemAt(0)->kind = 22;  // kinds outside the table print an empty name
    EXPECT_EQ(Dump(root).substr(0, 10), "LIST\n    \n");
}

TEST(MathTree, RemoveAtCursorStepsBack)
{
    MathList list;
    list.Append(Ord("a", 'a'));
    list.Append(Ord("b", 'b'));
    list.Append(Ord("c", 'c'));
    list.cursor = 1;
    list.RemoveAtCursor();
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.cursor, 0);
    EXPECT_STREQ(SymbolOf(list.ItemAt(1)->nucleus.get())->text.CStr(), "c");
    list.cursor = -1;  // from the end
    list.RemoveAtCursor();
    EXPECT_EQ(list.Count(), 1);
    EXPECT_STREQ(SymbolOf(list.ItemAt(0)->nucleus.get())->text.CStr(), "a");
    list.cursor = 5;  // outside: nothing happens
    list.RemoveAtCursor();
    EXPECT_EQ(list.Count(), 1);
}

}  // namespace
