// The label parser: the trees of the language's forms (by their dump and their fields), the
// messages of bad input, and input that must end without a crash or a hang: cut UTF-8, stray
// edges, cut grids, deep nesting and a macro that expands to itself.
#include "display/math/math_parser.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Outcome of one parse, kept apart from the parser that made it: the tree it owns, the style after
// the call and whatever went to standard error. The accessors are const yet hand out mutable
// references, because a const unique_ptr does not make its target const; tests need this for casts
// such as the one to OpItem&. Those references die with the Parsed.
struct Parsed {
    std::unique_ptr<ListField> root;
    // Parse reads this as well as writing it: 7 is the caller's default on entry, so a text
    // without dollar signs leaves it at 7.
    int style = 7;
    std::string messages;

    MathList& List() const { return *root->list; }
    MathItem& Item(int i) const { return *root->list->ItemAt(i); }
    std::string Dump() const
    {
        std::ostringstream out;
        root->Print(out, 0);
        return out.str();
    }
};

// Runs a fresh parser on the text. The parser is gone when this returns, so the tests read a tree
// that must not depend on it. The text passes through c_str(), so a zero byte would cut it short.
Parsed ParseWith(const MathMacroTable& macros, const std::string& text)
{
    MathParser parser(macros);
    Parsed parsed;
    // The capture must start before Parse and be fetched right after it: googletest permits one
    // standard error capture at a time, and the fetch is what ends it.
    testing::internal::CaptureStderr();
    parsed.root = parser.Parse(KTools::String(text.c_str()), parsed.style);
    parsed.messages = testing::internal::GetCapturedStderr();
    return parsed;
}

Parsed Parse(const std::string& text)
{
    // Static, since a parser requires its macro table to outlive it and one empty table can serve
    // all these calls.
    static const MathMacroTable kNoMacros;
    return ParseWith(kNoMacros, text);
}

// Views a field as a symbol. A null or differently typed field records a failure and yields an
// empty symbol, so the caller's comparisons still run instead of dereferencing null. ASSERT_NE
// cannot be used here, as it returns without a value. The reference points into the tree, so the
// Parsed must be a named variable that outlives it.
const SymbolField& Symbol(const MathField* field)
{
    const auto* symbol = dynamic_cast<const SymbolField*>(field);
    EXPECT_NE(symbol, nullptr);
    static const SymbolField kNone(0, 0, "");
    return symbol != nullptr ? *symbol : kNone;
}

TEST(MathParser, DollarSignsChooseTheStyleAndEndTheText)
{
    struct Case {
        const char* text;
        int style;
        int items;
    } cases[] = {
        {"$x$", 5, 1}, {"$$x$$", 7, 1}, {"x", 7, 1}, {"x$y", 7, 1}, {"$xy", 5, 2}, {"", 7, 0}, {"$", 5, 0},
    };
    // An opening dollar sign is enough for style 5, as "$xy" shows with no closing one. A later
    // dollar sign ends the text without touching the style: "x$y" keeps 7 and loses the y. An
    // empty text still gives a root with an empty list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Parsed p = Parse(c.text);
        EXPECT_EQ(p.style, c.style);
        EXPECT_EQ(p.List().Count(), c.items);
        EXPECT_EQ(p.messages, "");
    }
}

TEST(MathParser, ScriptsAttachToTheItemBefore)
{
    const Parsed sup = Parse("x^2");
    ASSERT_EQ(sup.List().Count(), 1);
    EXPECT_EQ(sup.Item(0).kind, MathItem::kOrd);
    EXPECT_EQ(Symbol(sup.Item(0).superscript.get()).code, '2');
    EXPECT_EQ(sup.Item(0).subscript, nullptr);

    // A script with nothing before it gets a NullItem to hang on, whose nucleus is a BoxField.
    const Parsed bare = Parse("^2");
    ASSERT_EQ(bare.List().Count(), 1);
    EXPECT_NE(dynamic_cast<NullItem*>(&bare.Item(0)), nullptr);
    EXPECT_NE(dynamic_cast<BoxField*>(bare.Item(0).nucleus.get()), nullptr);

    // A second superscript on one item replaces the first without making a new item, so 3 remains.
    const Parsed twice = Parse("x^2^3");
    ASSERT_EQ(twice.List().Count(), 1);
    EXPECT_EQ(Symbol(twice.Item(0).superscript.get()).code, '3');

    // The dump prints Super before Sub although the subscript comes first in the text. A braced
    // script stays a LIST even around one symbol, while the bare 2 of "x^2" is the symbol itself.
    // The SYMBOL lines show no font, so equal dumps do not prove equal fonts.
    const Parsed both = Parse("K_{\\rm I}^{n+1}");
    ASSERT_EQ(both.List().Count(), 1);
    EXPECT_EQ(both.Dump(),
              "LIST\n"
              "    ORD\n"
              "    Nucleus:\n"
              "        SYMBOL K\n"
              "    Super:\n"
              "        LIST\n"
              "            ORD\n"
              "            Nucleus:\n"
              "                SYMBOL n\n"
              "            BIN\n"
              "            Nucleus:\n"
              "                SYMBOL +\n"
              "            ORD\n"
              "            Nucleus:\n"
              "                SYMBOL 1\n"
              "    Sub:\n"
              "        LIST\n"
              "            ORD\n"
              "            Nucleus:\n"
              "                SYMBOL I\n");
}

TEST(MathParser, FontWords)
{
    struct Case {
        const char* text;
        int item;
        int font;
        int code;
    } cases[] = {
        {"{\\rm d}x", 0, 0, 'd'},   {"{\\rm d}x", 1, 32, 'x'},  {"\\bf x", 0, 23, 'x'},
        {"\\rm\\bf x", 0, 16, 'x'}, {"\\alpha", 0, 38, 0x3B1}, {"\\rm\\alpha", 0, 38, 0x3B1},
        {"\\bf\\ell", 0, 22, 0x2113}, {"\\sum", 0, 6, 0x2211},   {"7", 0, 0, '7'},
        {"\\it 7", 0, 0, '7'},      {"'", 0, 6, 0x2032},       {"-", 0, 6, 0x2212},
        {"\\cal A", 0, 1, 'A'},     {"\\tt\\it a", 0, 37, 'a'}, {"\\rslash", 0, 6, kMathGlyphCode + 2669},
    };
    // Font commands make no item of their own, so x is item 0 in "\bf x". The result depends on
    // the font in force before the command: "\bf x" gives 23 but "\rm\bf x" gives 16. Digits stay
    // at 0 even after \it, and \alpha stays at 38 after \rm. A braced single symbol at the top
    // level is reached directly as the item's nucleus, with no list between.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Parsed p = Parse(c.text);
        ASSERT_GT(p.List().Count(), c.item);
        const SymbolField& s = Symbol(p.Item(c.item).nucleus.get());
        EXPECT_EQ(s.font, c.font);
        EXPECT_EQ(s.code, c.code);
    }
    // A font switch inside a group ends with the group.
    const Parsed p = Parse("{\\rm d} x");
    // The space makes no item, so x is item 1 and has 32 again, the font it has in "{\rm d}x" too.
    EXPECT_EQ(Symbol(p.Item(1).nucleus.get()).font, 32);
}

TEST(MathParser, SymbolClassesAndOperators)
{
    const Parsed p = Parse("a+b=c,\\sum\\int\\oint\\cdot(|)");
    const int kinds[] = {MathItem::kOrd, MathItem::kBin, MathItem::kOrd, MathItem::kRel, MathItem::kOrd,
                         MathItem::kPunct, MathItem::kOp, MathItem::kOp, MathItem::kOp, MathItem::kBin,
                         MathItem::kOpen, MathItem::kRel, MathItem::kClose};
    // The count must hold before the loop and the fixed indexes below it use ItemAt.
    ASSERT_EQ(p.List().Count(), 13);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(p.Item(i).kind, kinds[i]) << i;
    // A cast to a reference throws std::bad_cast on a wrong type, which fails the test without a
    // null check.
    const auto& sum = dynamic_cast<OpItem&>(p.Item(6));
    const auto& integral = dynamic_cast<OpItem&>(p.Item(7));
    const auto& contour = dynamic_cast<OpItem&>(p.Item(8));
    EXPECT_TRUE(sum.limits);
    EXPECT_EQ(sum.sizeVariant, 1);
    EXPECT_FALSE(integral.limits);
    EXPECT_EQ(integral.sizeVariant, 2);
    EXPECT_TRUE(contour.limits);
    EXPECT_EQ(contour.sizeVariant, 2);
    EXPECT_EQ(Symbol(p.Item(11).nucleus.get()).code, '|');  // a plain symbol keeps its own nucleus
    EXPECT_EQ(p.messages, "");
    // The temporary Parsed lives to the end of this statement, so reading a plain value from it
    // works; a reference kept for later would dangle.
    EXPECT_EQ(Parse("\\equiv").Item(0).kind, MathItem::kRel);  // the later row of a name wins
}

TEST(MathParser, Fractions)
{
    // \over takes what stands before it in its list as numerator and what follows as denominator,
    // stored in the superscript and subscript slots. A part of one item is held as its bare field.
    const Parsed over = Parse("a \\over b");
    ASSERT_EQ(over.List().Count(), 1);
    auto* frac = dynamic_cast<FractionItem*>(&over.Item(0));
    ASSERT_NE(frac, nullptr);
    EXPECT_EQ(Symbol(frac->superscript.get()).code, 'a');
    EXPECT_EQ(Symbol(frac->subscript.get()).code, 'b');

    // The edges stay outside the fraction: \over gathers only what follows the left boundary,
    // giving boundary, fraction, boundary.
    const Parsed framed = Parse("\\left( a \\over b \\right)");
    ASSERT_EQ(framed.List().Count(), 1);
    EXPECT_EQ(framed.Item(0).kind, MathItem::kInner);
    MathList& group = *dynamic_cast<ListField&>(*framed.Item(0).nucleus).list;
    ASSERT_EQ(group.Count(), 3);
    EXPECT_EQ(dynamic_cast<BoundaryItem&>(*group.ItemAt(0)).delimiter, 0);
    EXPECT_NE(dynamic_cast<FractionItem*>(group.ItemAt(1).get()), nullptr);
    EXPECT_EQ(dynamic_cast<BoundaryItem&>(*group.ItemAt(2)).delimiter, 1);

    // Without \right the inner item survives but its list is emptied, so the fraction is lost too.
    const Parsed unclosed = Parse("\\left( a \\over b");
    EXPECT_EQ(unclosed.messages, "missing \\right\n");
    ASSERT_EQ(unclosed.List().Count(), 1);
    EXPECT_EQ(dynamic_cast<ListField&>(*unclosed.Item(0).nucleus).list->Count(), 0);

    // \frac reads one field for each part, so unbraced "ab" splits into a over b. Braces around a
    // lone fraction add no level, hence the equal dumps below.
    const Parsed frac2 = Parse("\\frac ab");
    ASSERT_EQ(frac2.List().Count(), 1);
    EXPECT_EQ(Symbol(frac2.Item(0).superscript.get()).code, 'a');
    EXPECT_EQ(Symbol(frac2.Item(0).subscript.get()).code, 'b');
    EXPECT_EQ(Parse("{a \\over b}").Dump(), Parse("\\frac ab").Dump());
}

TEST(MathParser, RadicalsAccentsAndBars)
{
    // The dumps match although the commands differ in degree, so a dump cannot tell one root from
    // another.
    EXPECT_EQ(Parse("\\sqrt{x}").Dump(), Parse("\\cuberoot{x}").Dump());
    EXPECT_EQ(Parse("\\fourthroot x").Item(0).kind, MathItem::kRad);
    const Parsed hat = Parse("\\hat a");
    auto& accent = dynamic_cast<AccentItem&>(hat.Item(0));
    EXPECT_EQ(accent.kind, MathItem::kUnder);
    EXPECT_EQ(accent.accent, 0x302);
    EXPECT_STREQ(accent.text.CStr(), "\\hat");
    EXPECT_EQ(Parse("\\overline{ab}").Item(0).kind, MathItem::kOver);
    EXPECT_EQ(Parse("\\underline{ab}").Item(0).kind, MathItem::kUnder);
    // A radical of nothing: a bare field and one message.
    const Parsed empty = Parse("\\sqrt");
    EXPECT_EQ(empty.messages, "ParseField error:\n");
    ASSERT_NE(empty.Item(0).nucleus, nullptr);
    // typeid demands exactly MathField, where a dynamic_cast would also accept a derived field.
    // The null check above comes first because typeid of a dereferenced null pointer throws.
    EXPECT_EQ(typeid(*empty.Item(0).nucleus), typeid(MathField));
}

TEST(MathParser, SpacesAndStyles)
{
    struct Case {
        const char* text;
        int amount;
    } cases[] = {{"\\ ", 0}, {"\\,", 10923}, {"\\quad", 65536}, {"\\qquad", 131072}, {"\\!", 1}, {"\\;", 18204},
                 {"\\>", 14564}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Parsed p = Parse(c.text);
        ASSERT_EQ(p.List().Count(), 1);
        EXPECT_EQ(dynamic_cast<KernItem&>(p.Item(0)).amount, c.amount);
    }
    // Style commands are items in the list, also at the end with nothing left to style: style, x,
    // style.
    const Parsed s = Parse("\\scriptstyle x\\displaystyle");
    EXPECT_EQ(dynamic_cast<StyleItem&>(s.Item(0)).style, 3);
    EXPECT_EQ(dynamic_cast<StyleItem&>(s.Item(2)).style, 7);
}

TEST(MathParser, Grids)
{
    const Parsed square = Parse("\\matrix{a & b \\cr c & d \\cr}");
    auto& m = dynamic_cast<MatrixItem&>(square.Item(0));
    EXPECT_EQ(m.kind, MathItem::kMtx);
    EXPECT_EQ(m.cols, 2);
    EXPECT_EQ(m.rows, 2);
    EXPECT_EQ(m.cells.Count(), 4);
    EXPECT_EQ(square.messages, "");

    // A row counts only once \cr ends it, so rows is 1 here. The cell c was already stored when
    // its & was read, so cells holds 3 and is not rows * cols.
    const Parsed open = Parse("\\matrix{a & b \\cr c & d}");
    auto& m2 = dynamic_cast<MatrixItem&>(open.Item(0));
    EXPECT_EQ(m2.rows, 1);
    EXPECT_EQ(m2.cells.Count(), 3);  // d dropped

    // The third row has three cells against two columns. It is reported, yet it still counts as a
    // row, and the cells stay at 3 * 2 = 6.
    const Parsed wide = Parse("\\matrix{a & b \\cr c & d \\cr e & f & g \\cr}");
    EXPECT_EQ(wide.messages, "Matrix spe" "cification error\n");
    auto& m3 = dynamic_cast<MatrixItem&>(wide.Item(0));
    EXPECT_EQ(m3.rows, 3);
    EXPECT_EQ(m3.cells.Count(), 6);
    // The second row is taken whatever its length.
    const Parsed second = Parse("\\choice{a \\cr b & c & d \\cr}");
    EXPECT_EQ(second.messages, "");
    EXPECT_EQ(second.Item(0).kind, MathItem::kChoice);
    EXPECT_EQ(dynamic_cast<ChoiceItem&>(second.Item(0)).cells.Count(), 4);
    // The row after the second is checked: the second has one cell, the third has two, hence the
    // message.
    EXPECT_EQ(Parse("\\choice{a\\cr b\\cr c & d\\cr}").messages, "Choice spe" "cification error\n");

    // Without an opening brace the grid is given up and nothing after it is kept, neither x nor y.
    const Parsed bad = Parse("\\matrix x y");
    EXPECT_EQ(bad.messages, "matrix syntax error\n");
    EXPECT_EQ(bad.List().Count(), 0);
    // A grid cut by the end of the text ends (it never waits for its closing brace).
    const Parsed cut = Parse("\\matrix{a & b \\cr c");
    ASSERT_EQ(cut.List().Count(), 1);
    EXPECT_EQ(dynamic_cast<MatrixItem&>(cut.Item(0)).rows, 1);
}

TEST(MathParser, MacrosExpandInPlace)
{
    MathMacroTable macros;
    macros.Insert("\\KI", "K_{\\rm I}");
    macros.Insert("\\Kmax", "K_{\\max}");
    macros.Insert("\\max", "{\\rm max}");
    macros.Insert("\\loop", "x\\loop");
    // Dumps are compared, so this covers the structure but not the font that \rm sets.
    EXPECT_EQ(ParseWith(macros, "\\KI").Dump(), Parse("K_{\\rm I}").Dump());
    EXPECT_EQ(ParseWith(macros, "2\\KI+1").Dump(), Parse("2K_{\\rm I}+1").Dump());
    // The expansion of \Kmax itself holds \max, so expanded text is searched for macros again.
    EXPECT_EQ(ParseWith(macros, "\\Kmax").Dump(), Parse("K_{{\\rm max}}").Dump());
    // A macro without end stops with one message.
    const Parsed loop = ParseWith(macros, "\\loop");
    EXPECT_EQ(loop.messages, "macro expansion too deep: \\loop\nparsing error\n");
    // Every expansion of \loop leaves one x and another \loop, so the list ends with 10000 items.
    // The text grows by one character each time, far below kMaxExpandedLength, so it is the count
    // that stops it.
    EXPECT_EQ(loop.List().Count(), MathParser::kMaxExpansions);
}

TEST(MathParser, MessagesOfBadInput)
{
    struct Case {
        const char* text;
        const char* messages;
    } cases[] = {
        {"n!", "unrecognized char: (!)\nn!\n-^\nparsing error\n"},
        {"ab ?", "unrecognized char: (?)\nab ?\n---^\nparsing error\n"},
        {"\\q", "unhandled escape: \\q\nparsing error\n"},
        {"#", "parsing error\n"},
        {"\\", "unhandled escape: \\\nparsing error\n"},
        {"\\left x \\right)", "bad open character: x\n"},
        {"\\bigl x", "bad open character: x\n"},
        {"\\bigm (", "bad middle character: (\n"},
        {"\\lBrack", "bad open character: \\lBrack\n"},
        {"^", "ParseField error:\n"},
    };
    // The marker line has one dash for each character before the bad one: the ? of "ab ?" is at
    // position 3, spaces included. A delimiter is judged by its role: ( is accepted by \Bigl but
    // refused by \bigm. A bad delimiter is reported without a parsing error, whereas a lone \q
    // gives one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Parse(c.text).messages, c.messages);
    }
}

TEST(MathParser, SizedDelimiters)
{
    const Parsed p = Parse("\\Bigl( x \\bigm| \\biggggr\\}");
    // Each size command takes the delimiter after it into one item, so with x there are four. The
    // middle one becomes a relation.
    ASSERT_EQ(p.List().Count(), 4);
    EXPECT_EQ(p.Item(0).kind, MathItem::kOpen);
    EXPECT_EQ(Symbol(p.Item(0).nucleus.get()).code, kMathGlyphCode + 2389);
    EXPECT_EQ(p.Item(2).kind, MathItem::kRel);
    EXPECT_EQ(Symbol(p.Item(2).nucleus.get()).code, kMathGlyphCode + 2677);
    EXPECT_EQ(p.Item(3).kind, MathItem::kClose);
    EXPECT_EQ(Symbol(p.Item(3).nucleus.get()).code, kMathGlyphCode + 2516);
    // A text that names no delimiter draws none (never a row of the table for -1).
    const Parsed unknown = Parse("\\bigl x \\bigr y");
    ASSERT_EQ(unknown.List().Count(), 2);
    EXPECT_EQ(unknown.Item(0).nucleus, nullptr);
    EXPECT_EQ(unknown.Item(1).nucleus, nullptr);
    const Parsed edge = Parse("\\left\\q x \\right.");
    auto& group = *dynamic_cast<ListField&>(*edge.Item(0).nucleus).list;
    EXPECT_EQ(dynamic_cast<BoundaryItem&>(*group.ItemAt(0)).delimiter, -1);
    // Index -1 counts from the end, which is the right boundary. A dot there is a valid name and
    // gives kNullDelimiter.
    EXPECT_EQ(dynamic_cast<BoundaryItem&>(*group.ItemAt(-1)).delimiter, kNullDelimiter);
}

TEST(MathParser, Utf8)
{
    struct Case {
        std::string text;
        int code;
        const char* messages;
    } cases[] = {
        {"\xC3\xA9", 0xE9, ""},
        {"\xE2\x88\x9E", 0x221E, ""},
        {"\xF0\x9D\x9B\xBC", 0x1D6FC, ""},
        {"\x80", 0, "unrecongnized UTF-8 string\n"},
        {"\xFF", 0, "unrecongnized UTF-8 string\n"},
        // Cut by the end: the missing bytes read as the end of the text.
        {"\xC3", 0xC3 << 6 & 0x7FF, ""},
        {"\xE2\x88", (0x2 << 12) | (0x08 << 6), ""},
        {"\xF0\x9D\x9B", (0x1D << 12) | (0x1B << 6), ""},
    };
    // Whole sequences join the payload bits: C3 A9 is (0x03 << 6) | 0x29 = 0xE9. Cut ones have
    // zeros for the missing bits: E2 88 gives 0x2000 | 0x200 = 0x2200. A byte that cannot lead a
    // sequence is reported but still makes one symbol, with code 0.
    for (const Case& c : cases) {
        // The trace prints the length because several of these texts are not valid UTF-8.
        SCOPED_TRACE(testing::Message() << "bytes " << c.text.size());
        const Parsed p = Parse(c.text);
        ASSERT_EQ(p.List().Count(), 1);
        const SymbolField& s = Symbol(p.Item(0).nucleus.get());
        EXPECT_EQ(s.code, c.code);
        EXPECT_EQ(s.font, 6);
        EXPECT_EQ(p.messages, c.messages);
    }
    // After a cut sequence the text has ended: nothing more is read.
    EXPECT_EQ(Parse("x\xF0").List().Count(), 2);
}

TEST(MathParser, StrayEdgesEndTheFormula)
{
    struct Case {
        const char* text;
        int items;
    } cases[] = {
        {"a}b", 1}, {"a\\right)b", 2}, {"a&b", 1}, {"a\\cr b", 1}, {"{{a", 1}, {"\\left(a", 1}, {"}", 0},
    };
    // The stray \right gives 2 because the edge is itself put in the list before parsing stops, as
    // in a proper \left group; the b is not read. Braces left open at the end lose nothing, but an
    // open \left keeps only its emptied item.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Parse(c.text).List().Count(), c.items);
    }
}

TEST(MathParser, DeepNestingIsCutWithOneMessage)
{
    // The y proves that skipping matches braces: it must stop at the close of the group that was
    // too deep, so that the outer levels consume their own braces and parsing resumes after the
    // last.
    const std::string deep = std::string(5000, '{') + "x" + std::string(5000, '}') + "y";
    const Parsed p = Parse(deep);
    EXPECT_EQ(p.messages, "formula nested too deeply: inner groups are left out\n");
    ASSERT_EQ(p.List().Count(), 2);  // the emptied group and the y after it
    EXPECT_EQ(Symbol(p.Item(1).nucleus.get()).code, 'y');
    const std::string radicals = [] {
        std::string s;
        for (int i = 0; i < 3000; ++i) s += "\\sqrt{";
        return s;
    }();
    // Groups under a radical count towards the limit as well. These are never closed, so only part
    // of the messages is looked for.
    EXPECT_NE(Parse(radicals).messages.find("nested too deeply"), std::string::npos);
    // Within the limit nothing is lost.
    const std::string fine = std::string(100, '{') + "x" + std::string(100, '}');
    EXPECT_EQ(Parse(fine).messages, "");
}

}  // namespace
