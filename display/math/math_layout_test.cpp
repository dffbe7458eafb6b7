// Math layout checked by hand: the positions the formulas of the list layout, the delimiters and
// the constructions give, computed here from the MATH constants and glyph boxes that fontTools
// reads from the embedded font file, scaled to the test's size. FreeType's hinting moves glyph
// extents by up to a pixel, so positions that depend on glyph metrics hold to 64 (1/64 pixel);
// positions made of constants alone hold exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "display/math/math_font_context.hpp"
#include "display/math/math_font_data.hpp"
#include "display/math/math_text_engine.hpp"
#include "display/math/math_tree.hpp"
#include "testsupport/math_font_table.hpp"
#include "testsupport/run_program.hpp"

namespace {

// Lays out short formulas with the real parser and font and compares the resulting box trees with
// positions worked out from the font file's own tables. The fixture fixes size and resolution,
// Layout parses a text and keeps the tree in root, and Child and GlyphOf walk down the boxes to
// the part under test. Many tests first assert that the formula meets the case they are about,
// with a pixel to spare, so that a failed precondition is told apart from a wrong position.
// Rendering changes the font size, so the fixture's size is set again after it.
constexpr int kPoints = 12;
// 12 points at 144 dpi make an em of 24 pixels, or 1536 units of 1/64 pixel, so one font unit is
// 1.536 at text size.
constexpr int kDpi = 144;
constexpr int kPixel = 64;

const KelTest::MathFontTable& FontTable()
{
    // The font is parsed once, on first use, and shared by the tests of the process.
    static const KelTest::MathFontTable table = KelTest::ReadMathFontTableOfBytes(kMathFontData, kMathFontSize);
    return table;
}

class MathLayout : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test computes with an
        // unread table.
        ASSERT_TRUE(font().error.empty()) << font().error;
        engine.SetResolution(kDpi);
        engine.fonts->SetBaseSize(kPoints * 64);
    }

    static const KelTest::MathFontTable& font() { return FontTable(); }

    /// 26.6 units per font unit at a size factor: the pixel size rounded to 1/64 as FreeType does.
    static double ScaleOf(double factor) { return std::round(std::floor(kPoints * 64 * factor) * kDpi / 72.0) / 1000.0; }
    static double S0() { return ScaleOf(1.0); }
    // The size is cut to 1/64 point before the resolution is applied: 768 * 0.7 = 537.6 becomes
    // 537, which gives 1074 per em and a scale of 1.074.
    static double S1() { return ScaleOf(0.7); }
    /// A MATH constant scaled as the layout scales it.
    static int K(const char* name, double scale) { return static_cast<int>(font().Constant(name) * scale + 0.5); }
    static const KelTest::MathFontTable::Metrics& Glyph(int code) { return font().metrics.at(font().Glyph(code)); }
    static double Ascent(const KelTest::MathFontTable::Metrics& m, double s) { return m.yMax * s; }
    // Depth is positive downwards, and a glyph that stays above the baseline has depth 0, not a
    // negative one.
    static double Depth(const KelTest::MathFontTable::Metrics& m, double s) { return std::max(0.0, -m.yMin * s); }
    static int Italic(int glyph, double s)
    {
        const auto it = font().italics.find(glyph);
        // A glyph without an entry has no correction. The scaled value is cut, not rounded as in
        // K.
        return it == font().italics.end() ? 0 : static_cast<int>(it->second * s);
    }

    /// Parses and lays out a text as the engine does (display style unless the text is in "$").
    std::unique_ptr<Box> Layout(const char* text)
    {
        int style = 7;
        // Each call replaces the tree, so checks on root must come before the next Layout. The
        // layout changes kinds in this tree, and the tests read them there.
        root = engine.parser->Parse(text, style);
        return root->ToBox(style, *engine.fonts);
    }

    /// Renders the text and keeps it as a PNG in the test's folder for review.
    void KeepImage(const char* text, const std::string& name)
    {
        CoverageMap map;
        engine.RenderCoverage(text, kPoints, 1, map);
        engine.fonts->SetBaseSize(kPoints * 64);  // the rendering sets the size; keep the test's
        // A fatal assertion in a helper leaves only the helper; the calling test goes on.
        ASSERT_FALSE(map.Empty());
        int ink = 0;
        for (const std::uint8_t b : map.pixels) ink += b != 0;
        EXPECT_GT(ink, 0) << text;
        const std::string pgm = name + ".pgm";
        {
            // The inner block closes the stream, so the image is fully written before the
            // converter opens it.
            std::ofstream out(pgm, std::ios::binary);
            out << "P5\n" << map.width << ' ' << map.height << "\n255\n";
            // Coverage is inverted so that ink comes out black on white.
            for (const std::uint8_t b : map.pixels) out.put(static_cast<char>(255 - b));
        }
        EXPECT_EQ(KelTest::RunProgram({"convert", pgm, name + ".png"}), 0) << "imagemagick convert " << pgm;
    }

    MathTextEngine engine;
    std::unique_ptr<ListField> root;
};

// Null stands for a box that is no container, an index past the end or a child of another type, so
// callers assert the result before using it. The index must not be negative.
template <class T>
T* Child(Box* box, int i)
{
    auto* c = dynamic_cast<ContainerBox*>(box);
    if (c == nullptr || i >= c->children.Count()) return nullptr;
    return dynamic_cast<T*>(c->children[i].get());
}

/// The glyph a field's box shows: the box itself, or the only child of a one-item list's row;
/// `dy` gathers the vertical offsets on the way down.
SymbolBox* GlyphOf(Box* box, int& dy)
{
    dy = 0;
    while (box != nullptr) {
        if (auto* symbol = dynamic_cast<SymbolBox*>(box)) return symbol;
        auto* row = dynamic_cast<ContainerBox*>(box);
        // A row with several children has no single glyph to show. The y of the starting box is
        // left out of dy, and callers check it on its own.
        if (row == nullptr || row->children.Count() != 1) return nullptr;
        box = row->children[0].get();
        dy += box->y;
    }
    return nullptr;
}

TEST_F(MathLayout, UprightRunIsThreeAdvancesWide)
{
    const std::unique_ptr<Box> box = Layout("{\\rm HHH}");
    ASSERT_TRUE(box);
    const double advance = font().metrics.at(font().Glyph('H')).advance * S0();
    // Ordinary atoms take no space between them, so only the three advances add up.
    EXPECT_NEAR(box->Advance(), 3 * advance, kPixel);
    // The ink ends one right bearing before the third advance.
    const KelTest::MathFontTable::Metrics& h = Glyph('H');
    EXPECT_NEAR(box->left + box->width, 3 * advance - (h.advance - h.xMax) * S0(), kPixel);
    CoverageMap map;
    engine.RenderCoverage("{\\rm HHH}", kPoints, 0, map);
    engine.fonts->SetBaseSize(kPoints * 64);
    // The bitmap's width is in whole pixels, hence the extra half pixel of tolerance.
    EXPECT_NEAR(map.width * 64.0, 3 * advance - (h.advance - h.xMax) * S0(), kPixel + 32);
    KeepImage("{\\rm HHH}", "layout_hhh");
}

TEST_F(MathLayout, FractionInDisplayStyle)
{
    const std::unique_ptr<Box> box = Layout("\\frac{1}{2}");
    VertBox* frac = Child<VertBox>(box.get(), 0);
    ASSERT_NE(frac, nullptr);
    ASSERT_EQ(frac->children.Count(), 3);
    Box* num = frac->children[0].get();
    auto* rule = dynamic_cast<RuleBox*>(frac->children[1].get());
    Box* den = frac->children[2].get();
    int numDy = 0, denDy = 0;
    SymbolBox* one = GlyphOf(num, numDy);
    SymbolBox* two = GlyphOf(den, denDy);
    ASSERT_TRUE(one && rule && two);
    EXPECT_EQ(numDy, 0);
    EXPECT_EQ(denDy, 0);
    const double s = S0();
    // The rule is centred on the axis, which lies a above the baseline. If a is 384 and r is 61, h
    // is 30 and the rule runs from -415 to -354.
    const int r = K("FractionRuleThickness", s), a = K("AxisHeight", s), h = r / 2;
    int up = K("FractionNumeratorDisplayStyleShiftUp", s);
    int down = K("FractionDenominatorDisplayStyleShiftDown", s);
    // The gaps to the rule hold here without raising (the digits are short enough): the shifts
    // are the constants themselves.
    ASSERT_GE(up - Depth(Glyph('1'), s) - h - a, K("FractionNumDisplayStyleGapMin", s) + kPixel);
    ASSERT_GE(a - Ascent(Glyph('2'), s) - h + down, K("FractionDenomDisplayStyleGapMin", s) + kPixel);
    EXPECT_EQ(num->y, -up);
    EXPECT_EQ(den->y, down);
    EXPECT_EQ(rule->y, h - a);
    EXPECT_EQ(rule->height, r);
    EXPECT_EQ(one->sizeIndex, 0) << "numerator in text style 5";
    EXPECT_EQ(two->sizeIndex, 0);
    const double w = std::max(Glyph('1').advance, Glyph('2').advance) * s;
    EXPECT_NEAR(rule->width, w, kPixel);
    EXPECT_NEAR(num->x, w / 2 - Glyph('1').advance * s / 2, kPixel);
    EXPECT_NEAR(den->x, w / 2 - Glyph('2').advance * s / 2, kPixel);
    // The layout itself sets this kind, so neighbours space the fraction as an inner formula.
    EXPECT_EQ(root->list->items[0]->kind, MathItem::kInner);
    KeepImage("\\frac{1}{2}", "layout_frac");
}

TEST_F(MathLayout, DeepNumeratorIsRaisedToItsGap)
{
    const std::unique_ptr<Box> box = Layout("$\\frac{y}{2}$");
    VertBox* frac = Child<VertBox>(box.get(), 0);
    ASSERT_NE(frac, nullptr);
    Box* num = frac->children[0].get();
    int dy = 0;
    SymbolBox* y = GlyphOf(num, dy);
    ASSERT_NE(y, nullptr);
    const double s = S0(), s1 = S1();  // text style: numerator in script size
    const int r = K("FractionRuleThickness", s), a = K("AxisHeight", s), h = r / 2;
    const int up = K("FractionNumeratorShiftUp", s);
    const double yDepth = Depth(Glyph(0x1D466), s1);
    const int gap = K("FractionNumeratorGapMin", s);
    // The opposite precondition to that of the display fraction: the constant shift must leave too
    // little room, by more than a pixel, or the raise would go untested.
    ASSERT_LT(up - yDepth - h - a, gap - kPixel) << "the italic y must be deep enough to need the raise";
    // The numerator's baseline is built up from the axis: half the rule, the least gap, then the
    // numerator's own depth.
    EXPECT_NEAR(num->y, -(yDepth + h + a + gap), kPixel);
    EXPECT_EQ(y->sizeIndex, 1);
}

TEST_F(MathLayout, SuperscriptShift)
{
    const std::unique_ptr<Box> box = Layout("x^2");
    HorizBox* attach = Child<HorizBox>(box.get(), 0);
    ASSERT_NE(attach, nullptr);
    ASSERT_EQ(attach->children.Count(), 2);
    auto* x = dynamic_cast<SymbolBox*>(attach->children[0].get());
    auto* two = dynamic_cast<SymbolBox*>(attach->children[1].get());
    ASSERT_TRUE(x && two);
    EXPECT_EQ(x->code, 'x');
    EXPECT_EQ(x->font, 32);
    EXPECT_EQ(two->sizeIndex, 1) << "superscript style 3";
    const double s = S0(), s1 = S1();
    // The box keeps the code 'x' with font 32, while the font file holds the shape under the code
    // point of the mathematical italic x.
    const int xGlyph = font().Glyph(0x1D465);
    // u: the shift, unless the superscript's depth or the nucleus's height asks for more.
    int u = K("SuperscriptShiftUp", s);
    // With this and the next precondition neither bound in AttachScripts exceeds the constant, so
    // the shift can be compared exactly.
    ASSERT_GT(u, Depth(Glyph('2'), s1) + K("SuperscriptBottomMin", s) + kPixel);
    ASSERT_GT(u, Ascent(font().metrics[xGlyph], s) - K("SuperscriptBaselineDropMax", s) + kPixel);
    EXPECT_EQ(two->y, -u);
    EXPECT_NEAR(two->x, font().metrics[xGlyph].advance * s + Italic(xGlyph, s), kPixel);
    const KelTest::MathFontTable::Metrics& m2 = Glyph('2');
    // Hinted ink boxes are whole pixels grown outward: up to two pixels wider than the outline.
    EXPECT_NEAR(two->width, (m2.xMax - m2.xMin) * s1 + K("SpaceAfterScript", s) + kPixel, kPixel);
    KeepImage("x^2", "layout_x2");
}

TEST_F(MathLayout, SubscriptDrop)
{
    const std::unique_ptr<Box> box = Layout("K_{\\rm I}");
    HorizBox* attach = Child<HorizBox>(box.get(), 0);
    ASSERT_NE(attach, nullptr);
    ASSERT_EQ(attach->children.Count(), 2);
    auto* k = dynamic_cast<SymbolBox*>(attach->children[0].get());
    // The braces make the subscript a list, so its box is a row around the glyph, unlike the bare
    // 2 of "x^2".
    auto* sub = dynamic_cast<HorizBox*>(attach->children[1].get());
    ASSERT_TRUE(k && sub);
    auto* roman = Child<SymbolBox>(sub, 0);
    ASSERT_NE(roman, nullptr);
    EXPECT_EQ(roman->font, 0);
    EXPECT_EQ(roman->sizeIndex, 1);
    const double s = S0(), s1 = S1();
    const int kGlyph = font().Glyph(0x1D43E);
    const int v = K("SubscriptShiftDown", s);
    ASSERT_GT(v, Ascent(Glyph('I'), s1) - K("SubscriptTopMax", s) + kPixel);
    // Of the three candidates for the drop, the constant must be the largest for the exact check
    // on y.
    ASSERT_GT(v, Depth(font().metrics[kGlyph], s) + K("SubscriptBaselineDropMin", s) + kPixel);
    EXPECT_EQ(sub->y, v);
    ASSERT_GT(Italic(kGlyph, s), 0) << "the italic K has a correction: the subscript tucks under it";
    // A subscript goes back by the italic correction, whereas a superscript goes forward by it.
    EXPECT_NEAR(sub->x, font().metrics[kGlyph].advance * s - Italic(kGlyph, s), kPixel);
    KeepImage("K_{\\rm I}", "layout_ki");
}

TEST_F(MathLayout, RadicalInParentheses)
{
    const std::unique_ptr<Box> box = Layout("\\left( \\sqrt{m} \\right)");
    HorizBox* group = Child<HorizBox>(box.get(), 0);
    ASSERT_NE(group, nullptr);
    // The group holds left edge, inner row and right edge. The inner row holds the radical, made
    // of the sign and a column with kern, rule and radicand in this order.
    ASSERT_EQ(group->children.Count(), 3);
    auto* open = dynamic_cast<SymbolBox*>(group->children[0].get());
    auto* middle = dynamic_cast<HorizBox*>(group->children[1].get());
    auto* close = dynamic_cast<SymbolBox*>(group->children[2].get());
    ASSERT_TRUE(open && middle && close);
    HorizBox* radical = Child<HorizBox>(middle, 0);
    ASSERT_NE(radical, nullptr);
    ASSERT_EQ(radical->children.Count(), 2);
    auto* sign = dynamic_cast<SymbolBox*>(radical->children[0].get());
    auto* bar = dynamic_cast<VertBox*>(radical->children[1].get());
    ASSERT_TRUE(sign && bar);
    ASSERT_EQ(bar->children.Count(), 3);
    auto* kern = dynamic_cast<KernBox*>(bar->children[0].get());
    auto* rule = dynamic_cast<RuleBox*>(bar->children[1].get());
    ASSERT_TRUE(kern && rule);

    // The radical by hand, display style: radicand m cramped at text size.
    const double s = S0();
    const KelTest::MathFontTable::Metrics& m = Glyph(0x1D45A);  // the italic m
    const KelTest::MathFontTable::Metrics& surd = Glyph(0x221A);
    const double h = Ascent(m, s), d = Depth(m, s);
    const int gap = K("RadicalDisplayStyleVerticalGap", s);
    const int t = K("RadicalRuleThickness", s), e = K("RadicalExtraAscender", s);
    // The depth the sign must offer: the radicand's height and depth with a gap on both sides,
    // rounded up to a whole pixel.
    const int y = (static_cast<int>(2 * gap + d + h) + 63) & ~63;
    const double surdDepth = Depth(surd, s), surdAscent = Ascent(surd, s);
    ASSERT_GT(surdDepth, y + kPixel) << "the base sign is deep enough";
    EXPECT_EQ(sign->code, 0x221A);
    // Half of the depth the sign has beyond the radicand, so that the radicand sits in its middle.
    const double z = (surdDepth - d - h) / 2;
    EXPECT_NEAR(sign->y, -(z - t + h + surdAscent) - 64, 2 * kPixel);
    const double l = (static_cast<int>(t + h + z) + 63) & ~63;  // the bar's height, up to a pixel
    EXPECT_NEAR(rule->y, -l, kPixel);
    EXPECT_EQ(rule->y % 64, 0);
    EXPECT_EQ(rule->height, (t + 32) & ~63);
    // The extra ascender is a kern right above the rule, and it counts towards the height the
    // parentheses must cover.
    EXPECT_EQ(kern->y, rule->y - e);
    EXPECT_EQ(kern->height, e);
    EXPECT_NEAR(rule->width, m.xMax * s + 32, kPixel);
    EXPECT_NEAR(bar->x, surd.advance * s, kPixel);
    EXPECT_EQ(bar->children[2]->y, 0);

    // The content the parentheses must span, and the first candidate (base, then the variants)
    // whose height reaches it.
    const double top = std::max({surdAscent + z - t + h + surdAscent + 64, 2.0 * e + l, l + ((t + 32) & ~63), h});
    const double bottom = std::max(surdDepth - (z - t + h + surdAscent) - 64, d);
    const double need = top + bottom;
    const MathDelimiter* parens = MathDelimiterRow(0);
    ASSERT_NE(parens, nullptr);
    int expected = -1;
    // Size 0 is the base glyph and sizes 1 to 7 are the table's variants, hence the index size -
    // 1. The search stops at the first glyph that is tall enough.
    for (int size = 0; size <= 7 && expected < 0; ++size) {
        const int glyph = size == 0 ? font().Glyph('(') : parens->variants[size - 1];
        const double extent = (font().metrics[glyph].yMax - font().metrics[glyph].yMin) * s;
        if (extent >= need) {
            ASSERT_GT(extent - need, kPixel / 2) << "the pick must not hang on the hinting of a pixel";
            expected = size;
        } else {
            ASSERT_LT(extent, need - kPixel / 2) << "the pick must not hang on the hinting of a pixel";
        }
    }
    ASSERT_GE(expected, 0);
    // Both edges cover the same content, so they share one size and differ only in their delimiter
    // kind, 0 and 1.
    EXPECT_EQ(open->code, MathDelimiterCode(0, expected));
    EXPECT_EQ(close->code, MathDelimiterCode(1, expected));
    // No space between the delimiters and the inner formula: the edges are OPEN and CLOSE.
    EXPECT_EQ(middle->x, open->Advance());
    KeepImage("\\left( \\sqrt{m} \\right)", "layout_sqrt_m");
}

TEST_F(MathLayout, BinaryOperatorSpacing)
{
    const double s = S0();
    // At an em of 1536 the expected spaces are 341 and 853.
    const int medium = static_cast<int>(2 * static_cast<int>(1000 * s + 0.5) / 9.0 + 0.5);
    const int thick = static_cast<int>(5 * static_cast<int>(1000 * s + 0.5) / 9.0 + 0.5);
    struct Case {
        const char* text;
        int plusKind;
        int space;  // the least ink gap before the plus sign
    };
    // A switch to script style inside a list leaves the list's spacing in the list's own style.
    const Case cases[] = {{"$a+b$", MathItem::kBin, medium},
                          {"$+a$", MathItem::kOrd, 0},
                          {"$a=+b$", MathItem::kOrd, thick},
                          {"$\\scriptstyle a+b$", MathItem::kBin, medium}};
    for (const Case& c : cases) {
        const std::unique_ptr<Box> box = Layout(c.text);
        auto* row = dynamic_cast<HorizBox*>(box.get());
        ASSERT_NE(row, nullptr) << c.text;
        int plus = -1;
        // List index and child index agree although one case begins with a style switch, because
        // the layout removes the switch from the list.
        for (int i = 0; i < root->list->Count(); ++i) {
            const auto* field = dynamic_cast<SymbolField*>(root->list->items[i]->nucleus.get());
            if (field != nullptr && field->code == '+') plus = i;
        }
        ASSERT_GE(plus, 0) << c.text;
        EXPECT_EQ(root->list->items[plus]->kind, c.plusKind) << c.text;
        // A leading plus has no left neighbour, so only its kind is checked.
        if (plus == 0) continue;
        const Box& before = *row->children[plus - 1];
        const Box& op = *row->children[plus];
        const int gap = op.x + op.left - (before.x + before.left + before.width);
        const int natural = op.left + before.right;
        // The space is a minimum between ink edges. Bearings that already give more are left
        // alone, hence the larger of the two.
        EXPECT_EQ(gap, std::max(c.space, natural)) << c.text;
    }
    // In a script style the binary operator takes no space: the natural gaps stand.
    const std::unique_ptr<Box> box = Layout("$x^{a+b}$");
    HorizBox* attach = Child<HorizBox>(box.get(), 0);
    ASSERT_NE(attach, nullptr);
    HorizBox* script = Child<HorizBox>(attach, 1);
    ASSERT_NE(script, nullptr);
    ASSERT_EQ(script->children.Count(), 3);
    for (int i = 1; i < 3; ++i) {
        const Box& before = *script->children[i - 1];
        const Box& after = *script->children[i];
        // A wanted space of 0 still pushes apart boxes whose ink would overlap, so this equality
        // also rests on natural gaps that are not negative.
        EXPECT_EQ(after.x, before.x + before.Advance()) << "script-style gap " << i;
    }
}

TEST_F(MathLayout, SumTakesLimitsInDisplayAndScriptsInText)
{
    const std::unique_ptr<Box> display = Layout("\\sum_{i}^{n}");
    EXPECT_NE(Child<VertBox>(display.get(), 0), nullptr);
    // Placing limits turns the operator into an inner atom. In text style below it gets plain
    // scripts and stays kOp.
    EXPECT_EQ(root->list->items[0]->kind, MathItem::kInner);
    VertBox* limits = Child<VertBox>(display.get(), 0);
    // The column is filled from the top: upper limit, operator, lower limit.
    ASSERT_EQ(limits->children.Count(), 3);
    auto* op = dynamic_cast<SymbolBox*>(limits->children[1].get());
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->sizeIndex, 3) << "the display-size variant";
    EXPECT_LT(limits->children[0]->y, -op->height) << "the upper limit above the operator";
    EXPECT_GT(limits->children[2]->y, op->depth) << "the lower limit below it";

    const std::unique_ptr<Box> text = Layout("$\\sum_{i}^{n}$");
    EXPECT_NE(Child<HorizBox>(text.get(), 0), nullptr);
    EXPECT_EQ(root->list->items[0]->kind, MathItem::kOp);
}

TEST_F(MathLayout, EmptyNucleusGivesEmptyBoxNotNone)
{
    // A parse error leaves a bare field as the nucleus: the sign, bar or accent still stands.
    const char* texts[] = {"\\sqrt", "\\overline", "\\underline", "\\hat", "\\sqrt}", "x^\\sqrt"};
    for (const char* text : texts) {
        // Messages on stderr are collected and dropped. Each capture has to end before the next
        // begins, as googletest allows one at a time.
        testing::internal::CaptureStderr();
        const std::unique_ptr<Box> box = Layout(text);
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(box) << text;
        CoverageMap map;
        testing::internal::CaptureStderr();
        engine.RenderCoverage(text, kPoints, 1, map);
        testing::internal::GetCapturedStderr();
        engine.fonts->SetBaseSize(kPoints * 64);
        EXPECT_FALSE(map.Empty()) << text;
    }
    const std::unique_ptr<Box> sqrt = Layout("\\sqrt");
    HorizBox* radical = Child<HorizBox>(sqrt.get(), 0);
    ASSERT_NE(radical, nullptr);
    EXPECT_NE(Child<SymbolBox>(radical, 0), nullptr) << "the radical sign is drawn";
}

TEST_F(MathLayout, UnknownDelimiterShowsNothing)
{
    testing::internal::CaptureStderr();
    const std::unique_ptr<Box> edge = Layout("\\left\\foo x \\right)");
    const std::unique_ptr<Box> sized = Layout("\\bigl\\foo x");
    testing::internal::GetCapturedStderr();
    HorizBox* group = Child<HorizBox>(edge.get(), 0);
    ASSERT_NE(group, nullptr);
    // The unknown edge adds no child, not even an empty one, so the formula comes first and the
    // parenthesis second.
    ASSERT_EQ(group->children.Count(), 2) << "no left edge, the formula, the right parenthesis";
    auto* close = dynamic_cast<SymbolBox*>(group->children[1].get());
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text, ")");
    ASSERT_NE(sized, nullptr);
}

TEST_F(MathLayout, TallParenthesesAreAssembled)
{
    const char* text = "\\left( \\matrix{a\\cr b\\cr c\\cr d\\cr e\\cr f\\cr g\\cr h\\cr i\\cr j\\cr} \\right)";
    const std::unique_ptr<Box> box = Layout(text);
    HorizBox* group = Child<HorizBox>(box.get(), 0);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->children.Count(), 3);
    auto* parts = dynamic_cast<VertBox*>(group->children[0].get());
    auto* grid = Child<MtxBox>(group->children[1].get(), 0);
    ASSERT_TRUE(parts && grid);
    const double s = S0();
    const int span = grid->height + grid->depth;
    const int v7 = MathDelimiterRow(0)->variants[6];
    // Ten rows must exceed the largest single glyph, or a variant would be chosen and no parts
    // would exist.
    ASSERT_GT(span, (font().metrics[v7].yMax - font().metrics[v7].yMin) * s + kPixel) << "taller than the 7th variant";
    const int a = K("AxisHeight", s);
    ASSERT_GE(parts->children.Count(), 3);
    // The two hooks come first and the repeated extension pieces follow from index 2.
    auto* top = dynamic_cast<SymbolBox*>(parts->children[0].get());
    auto* bottom = dynamic_cast<SymbolBox*>(parts->children[1].get());
    ASSERT_TRUE(top && bottom);
    EXPECT_EQ(top->code, 0x239B);
    EXPECT_EQ(bottom->code, 0x239D);
    // With y down the axis is at -a, so the two ends lie at -a - span / 2 and -a + span / 2, and
    // the parts cover the matrix exactly.
    EXPECT_EQ(top->y - top->height, -span / 2 - a) << "the hook's top at half the span above the axis";
    EXPECT_EQ(bottom->y, span / 2 - a);
    const double extension = Ascent(Glyph(0x239C), s);
    const int count = parts->children.Count() - 2;
    const double gap = span - Ascent(Glyph(0x239B), s) - Ascent(Glyph(0x239D), s);
    // Enough pieces to fill what the hooks leave open, rounded up. Hinted heights may change the
    // count by one.
    EXPECT_NEAR(count, std::ceil(gap / extension), 1.0);
    for (int i = 2; i < parts->children.Count(); ++i)
        EXPECT_EQ(dynamic_cast<SymbolBox*>(parts->children[i].get())->code, 0x239C);
    KeepImage(text, "layout_tall_parens");
}

TEST_F(MathLayout, MatrixCentresCellsAndChoiceAlignsThemLeft)
{
    const double s = S0();
    const int em = static_cast<int>(1000 * s + 0.5);
    for (const bool matrix : {true, false}) {
        const std::unique_ptr<Box> box = Layout(matrix ? "$\\matrix{a & bb \\cr c & d \\cr}$" : "$\\choice{a & bb \\cr c & d \\cr}$");
        auto* grid = Child<MtxBox>(box.get(), 0);
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->rows, 2);
        ASSERT_EQ(grid->cols, 2);
        ASSERT_EQ(grid->cells.Count(), 4);
        // Cells are stored row by row, so with two columns index 2 begins the second row.
        const Box& a = *grid->cells[0];
        const Box& bb = *grid->cells[1];
        const Box& c = *grid->cells[2];
        const Box& d = *grid->cells[3];
        const int w0 = std::max(a.width, c.width);
        const int w1 = std::max(bb.width, d.width);
        // The columns are as wide as their widest cell, with one em between them and none outside.
        EXPECT_EQ(grid->width, w0 + em + w1);
        const int x1 = w0 + em;
        if (matrix) {
            // Both halves are cut separately, as the exact check needs: in a column of 100 a cell
            // of 51 starts at 50 - 25 = 25, while (100 - 51) / 2 would give 24.
            EXPECT_EQ(d.x, w1 / 2 + x1 - d.width / 2);
            EXPECT_EQ(a.x, w0 / 2 - a.width / 2);
        } else {
            EXPECT_EQ(d.x, x1);
            EXPECT_EQ(a.x, 0);
        }
        // The baselines are as far apart as the deepest cell above, a quarter em and the tallest
        // cell below.
        EXPECT_EQ(c.y - a.y, std::max(a.depth, bb.depth) + em / 4 + std::max(c.height, d.height));
        const int total = grid->height + grid->depth;
        // Half of the grid's extent lies above the axis, so its height is that half plus the axis
        // height.
        EXPECT_EQ(grid->height, K("AxisHeight", s) + total / 2) << "centred on the axis";
        EXPECT_EQ(root->list->items[0]->kind, MathItem::kInner);
    }
}

}  // namespace
