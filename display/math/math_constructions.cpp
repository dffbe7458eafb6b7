// Math constructions: fractions, radicals, accents, over- and underlines and the two grids, each
// building a structure around its fields. Lengths in 1/64 pixel, y down; divisions by 2 truncate
// toward zero. A construction whose nucleus gives no box (a parse error can leave an empty field)
// is built around an empty box, so that the sign, bar or accent still shows.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "display/math/math_layout_rules.hpp"

using namespace MathLayout;

namespace {

constexpr int kSymbolFamily = 6;

// The measures come from g, but drawing fetches the glyph again by code and sizeIndex, so these
// must be the ones g was fetched with.
std::unique_ptr<SymbolBox> GlyphBox(const MathGlyph& g, int code, int sizeIndex, int shift, const KTools::String& text)
{
    return std::make_unique<SymbolBox>(g.leftBearing, g.width, g.rightBearing, g.ascent, g.depth, kSymbolFamily, code,
                                       sizeIndex, shift, text);
}

// A bar that stands on its y offset: RuleBox::Draw fills from y - height down to y, so callers
// place the lower edge, not the top or the middle.
std::unique_ptr<Box> RuleOf(int width, int height)
{
    auto rule = std::make_unique<RuleBox>();
    rule->width = width;
    rule->height = height;
    return rule;
}

std::unique_ptr<Box> KernOf(int width, int height)
{
    auto kern = std::make_unique<KernBox>();
    kern->width = width;
    kern->height = height;
    return kern;
}

/// The scripts of a construction whose nucleus is no glyph of its own (a radical, a grid): the
/// construction's box with its scripts attached after it, or the box alone without scripts.
std::unique_ptr<Box> WithScripts(std::unique_ptr<Box> body, MathItem& item, int style, MathFontContext& fonts)
{
    std::unique_ptr<Box> p = FieldBox(item.superscript.get(), SuperscriptStyle(style), fonts);
    std::unique_ptr<Box> b = FieldBox(item.subscript.get(), SubscriptStyle(style), fonts);
    if (!p && !b) return body;
    return MathLayout::AttachScripts(std::move(body), std::move(p), std::move(b), style, fonts, false, nullptr);
}

// Two styles down, which keeps odd styles odd and even ones even: 7 gives 5, 4 gives 2. Styles 1
// and 0 have no smaller pair and stay.
int NumeratorStyle(int style)
{
    switch (style) {
    case 7: return 5;
    case 6: return 4;
    case 5: return 3;
    case 4: return 2;
    case 3: return 1;
    case 2: return 0;
    default: return style;
    }
}

// Below the display styles odd and even are no longer told apart: 5 and 4 both give 2, 3 to 0 all
// give 0.
int DenominatorStyle(int style)
{
    if (style == 7) return 5;
    if (style == 6) return 4;
    return style >= 4 ? 2 : 0;
}

/// The bar and accent constructions share this ending: without scripts the construction's box
/// keeps the item's kind; with scripts the item becomes ORD and the scripts are attached.
std::unique_ptr<Box> FinishDecorated(std::unique_ptr<VertBox> body, MathItem& item, std::unique_ptr<Box> superBox,
                                     std::unique_ptr<Box> subBox, int style, MathFontContext& fonts)
{
    if (!superBox && !subBox) return body;
    item.kind = MathItem::kOrd;
    return item.AttachScripts(std::move(body), std::move(superBox), std::move(subBox), style, fonts, false);
}

}  // namespace

// The numerator arrives in the superscript field and the denominator in the subscript field, so
// there are no scripts left to attach at the end.
std::unique_ptr<Box> FractionItem::ToBox(int style, MathFontContext& fonts, MathList&)
{
    std::unique_ptr<Box> num = OrEmpty(FieldBox(superscript.get(), NumeratorStyle(style), fonts));
    std::unique_ptr<Box> den = OrEmpty(FieldBox(subscript.get(), DenominatorStyle(style), fonts));
    const bool display = style >= 6;
    const int r = Scaled(kFractionRuleThickness, style, fonts);
    const int a = Scaled(kAxisHeight, style, fonts);
    int up = Scaled(display ? kFractionNumeratorDisplayStyleShiftUp : kFractionNumeratorShiftUp, style, fonts);
    int down = Scaled(display ? kFractionDenominatorDisplayStyleShiftDown : kFractionDenominatorShiftDown, style, fonts);
    const int numGap = Scaled(display ? kFractionNumDisplayStyleGapMin : kFractionNumeratorGapMin, style, fonts);
    const int denGap = Scaled(display ? kFractionDenomDisplayStyleGapMin : kFractionDenominatorGapMin, style, fonts);
    const int h = r / 2;
    // The numerator's lowest point lies up - depth above the baseline and the bar's top a + h.
    // With up 200, depth 64, a 160, h 20 and numGap 40 the space is -44, so up becomes 284.
    if (up - num->depth - h - a < numGap) up = num->depth + h + a + numGap;
    if (a - den->height - h + down < denGap) down = den->height + denGap + h - a;
    const int w = std::max(num->Advance(), den->Advance());
    const int numX = w / 2 - num->Advance() / 2;
    const int denX = w / 2 - den->Advance() / 2;

    auto stack = std::make_unique<VertBox>();
    stack->Place(std::move(num), numX, -up);
    stack->Place(RuleOf(w, r), 0, h - a);
    stack->Place(std::move(den), denX, down);
    kind = kInner;
    return stack;
}

// Builds the sign in one of three ways, by the height the radicand needs: the base glyph, the
// first variant tall enough, or an assembly of parts. Each way also places its own bar.
std::unique_ptr<Box> RadicalItem::ToBox(int style, MathFontContext& fonts, MathList&)
{
    std::unique_ptr<Box> radicand = OrEmpty(FieldBox(nucleus.get(), CrampedStyle(style), fonts));
    const int h = radicand->height;
    const int d = radicand->depth;
    const int radicandInk = radicand->left + radicand->width;
    const int radicandWidth = radicand->width;
    const int sizeIndex = SizeIndexOf(style);
    const int gap = Scaled(style == 6 || style == 7 ? kRadicalDisplayStyleVerticalGap : kRadicalVerticalGap, style, fonts);
    const int t = Scaled(kRadicalRuleThickness, style, fonts);
    const int e = Scaled(kRadicalExtraAscender, style, fonts);
    const MathGlyph& sign = fonts.GetGlyph(kSymbolFamily, kRadicalSignCode, sizeIndex);
    // Needed sign height in whole pixels, with the gap counted above and below: gap 20, d 30 and h
    // 500 make 570, rounded up to 576.
    const int y = RoundUpToPixel(2 * gap + d + h);
    const KTools::String text("\\sqrt");

    auto result = std::make_unique<HorizBox>();
    auto bar = std::make_unique<VertBox>();
    if (sign.depth >= y) {
        // The base sign is deep enough.
        const int z = (sign.depth - d - h) / 2;
        result->Append(GlyphBox(sign, kRadicalSignCode, sizeIndex, sign.italic, text), 0,
                       -(z - t + h + sign.ascent) - 64);
        const int l = RoundUpToPixel(t + h + z);
        bar->Place(KernOf(radicandInk, e), 0, -(e + l));
        bar->Place(RuleOf(radicandInk, RoundToPixel(t)), 0, -l);
    } else {
        const MathGlyph* variant = nullptr;
        int variantCode = 0;
        // The first fit ends the search, so the table has to run from small to large for the
        // smallest fitting sign to be chosen.
        for (const int glyph : kRadicalVariantGlyphs) {
            const MathGlyph& g = fonts.GetGlyph(kSymbolFamily, kMathGlyphCode + glyph, sizeIndex);
            // The bar's thickness does not count as room for the radicand, and a part pixel is cut
            // off: depth 40, ascent 600 and t 40 leave 600, cut to 576.
            if (((g.depth + g.ascent - t) & ~63) >= y) {
                variant = &g;
                variantCode = kMathGlyphCode + glyph;
                break;
            }
        }
        if (variant != nullptr) {
            result->Append(GlyphBox(*variant, variantCode, sizeIndex, variant->italic, text), 0, -RoundToPixel(t));
            bar->Place(RuleOf(radicandInk, RoundToPixel(t)), 0, -(64 * (variant->ascent / 64)));
        } else {
            // Taller than the largest variant: bottom, extenders and top of the assembly.
            const int bottomCode = kMathGlyphCode + kRadicalBottomGlyph;
            const int extenderCode = kMathGlyphCode + kRadicalExtenderGlyph;
            const int topCode = kMathGlyphCode + kRadicalTopGlyph;
            // The three references are used together below, so GetGlyph must leave earlier glyphs
            // in place while it fetches later ones.
            const MathGlyph& bottom = fonts.GetGlyph(kSymbolFamily, bottomCode, sizeIndex);
            const MathGlyph& extender = fonts.GetGlyph(kSymbolFamily, extenderCode, sizeIndex);
            const MathGlyph& top = fonts.GetGlyph(kSymbolFamily, topCode, sizeIndex);
            int count = 0;
            // No extender if the two ends already reach y, or if its ascent is zero, which would
            // be a division by zero. Otherwise the count is rounded up: y 1024, top 200, bottom
            // 300 and extender 100 leave 524 to fill, hence 6.
            if (extender.ascent > 0 && y - top.ascent - bottom.ascent > 0)
                count = static_cast<int>(std::ceil(static_cast<double>(y - top.ascent - bottom.ascent) / extender.ascent));
            const int c = (h - d) / 2;
            result->Append(GlyphBox(bottom, bottomCode, sizeIndex, bottom.italic, text), 0, gap + (h + d) / 2 - c);
            result->Append(GlyphBox(top, topCode, sizeIndex, top.italic, text), 0,
                           -RoundUpToPixel(h + t + gap - top.ascent));
            // Offset of the lowest extender: the bottom part's top edge, lowered by one pixel so
            // that the two overlap. Each further one goes one ascent higher; 64 bits keep the
            // product from overflowing.
            const long long first = static_cast<long long>(gap) + (d + h) / 2 - bottom.ascent - c + 64;
            for (int i = 0; i < count; ++i)
                result->Append(GlyphBox(extender, extenderCode, sizeIndex, extender.italic, text), 0,
                               static_cast<int>(first - static_cast<long long>(i) * extender.ascent));
            // Starts one pixel left of the stack's origin and is one pixel longer, so it still
            // ends at radicandWidth.
            bar->Place(RuleOf(radicandWidth + 64, RoundToPixel(t)), -64, -RoundUpToPixel(gap + h));
        }
    }
    bar->Place(std::move(radicand), 0, 0);
    result->Append(std::move(bar));
    kind = kOrd;
    return WithScripts(std::move(result), *this, style, fonts);
}

std::unique_ptr<Box> AccentItem::ToBox(int style, MathFontContext& fonts, MathList&)
{
    std::unique_ptr<Box> n = FieldBox(nucleus.get(), style, fonts);
    std::unique_ptr<Box> p = FieldBox(superscript.get(), SuperscriptStyle(style), fonts);
    std::unique_ptr<Box> b = FieldBox(subscript.get(), SubscriptStyle(style), fonts);
    const SymbolField* symbol = AsSymbol(nucleus.get());
    // Only a single glyph can carry an accent. Any other nucleus comes out with its scripts but
    // without the accent, after a message on stderr.
    if (symbol == nullptr) {
        std::fprintf(stderr, "Can only do accents over single symbols\n");
        return AttachScripts(OrEmpty(std::move(n)), std::move(p), std::move(b), style, fonts, false);
    }
    const int sizeIndex = SizeIndexOf(style);
    const MathGlyph& accentGlyph = fonts.GetGlyph(symbol->font, accent, sizeIndex);
    const MathGlyph& base = fonts.GetGlyph(symbol->font, symbol->code, sizeIndex);
    const int k = Scaled(kAccentBaseHeight, style, fonts);
    // y runs down, so a negative dy lifts the accent by what the base rises over k: ascent 500 and
    // k 400 give -100. A lower base leaves it at 0.
    const int dy = base.ascent >= k ? k - base.ascent : 0;
    // Centres the accent on the base's width, then moves it right by the italic amount: width 400,
    // italic 30 and accent width 200 give 130 instead of 100.
    const int dx = (2 * base.italic + base.width - accentGlyph.width) / 2;

    auto stack = std::make_unique<VertBox>();
    stack->Place(std::make_unique<SymbolBox>(0, accentGlyph.width, 0, accentGlyph.ascent, accentGlyph.depth, symbol->font,
                                             accent, sizeIndex, 0, text),
                 dx, dy);
    stack->Place(OrEmpty(std::move(n)), 0, 0);
    return FinishDecorated(std::move(stack), *this, std::move(p), std::move(b), style, fonts);
}

std::unique_ptr<Box> OverItem::ToBox(int style, MathFontContext& fonts, MathList&)
{
    std::unique_ptr<Box> q = OrEmpty(FieldBox(nucleus.get(), style, fonts));
    std::unique_ptr<Box> p = FieldBox(superscript.get(), SuperscriptStyle(style), fonts);
    std::unique_ptr<Box> b = FieldBox(subscript.get(), SubscriptStyle(style), fonts);
    const int g = Scaled(kOverbarVerticalGap, style, fonts);
    const int t = Scaled(kOverbarRuleThickness, style, fonts);
    const int e = Scaled(kOverbarExtraAscender, style, fonts);
    const int w = q->width;
    const int qh = q->height;
    auto stack = std::make_unique<VertBox>();
    stack->Place(KernOf(w, e), 0, -(e + qh + t + g));
    stack->Place(RuleOf(w, t), 0, -(qh + t + g));
    stack->Place(std::move(q), 0, 0);
    return FinishDecorated(std::move(stack), *this, std::move(p), std::move(b), style, fonts);
}

std::unique_ptr<Box> UnderItem::ToBox(int style, MathFontContext& fonts, MathList&)
{
    std::unique_ptr<Box> q = OrEmpty(FieldBox(nucleus.get(), style, fonts));
    std::unique_ptr<Box> p = FieldBox(superscript.get(), SuperscriptStyle(style), fonts);
    std::unique_ptr<Box> b = FieldBox(subscript.get(), SubscriptStyle(style), fonts);
    const int g = Scaled(kUnderbarVerticalGap, style, fonts);
    const int t = Scaled(kUnderbarRuleThickness, style, fonts);
    const int e = Scaled(kUnderbarExtraDescender, style, fonts);
    // These three are copied first because q is moved into the stack before the bar is placed.
    const int w = q->width;
    const int ql = q->left;
    const int qd = q->depth;
    auto stack = std::make_unique<VertBox>();
    stack->Place(std::move(q), 0, 0);
    // ql starts the bar at the nucleus's ink: ql 20 and w 300 make it run from 20 to 320.
    stack->Place(RuleOf(w, t), ql, g + qd);
    stack->Place(KernOf(w, e), 0, qd + t + g);
    return FinishDecorated(std::move(stack), *this, std::move(p), std::move(b), style, fonts);
}

namespace {

/// A matrix (cells centred in their columns) or a choice (cells left-aligned), centred on the axis.
std::unique_ptr<Box> LayOutGrid(GridItem& grid, bool centred, int style, MathFontContext& fonts)
{
    // Cells never use a display style: 7 and 6 become 5. The axis height below still follows the
    // grid's own style.
    const int cellStyle = style > 5 ? 5 : style;
    const int rows = std::max(grid.rows, 0);
    const int cols = std::max(grid.cols, 0);
    std::unique_ptr<MtxBox> box = centred ? std::make_unique<MtxBox>() : std::make_unique<ChoiceBox>();
    // One box a cell, in row order; a cell that gives none keeps its place with an empty box.
    for (std::unique_ptr<MathField>& cell : grid.cells) box->cells.Append(OrEmpty(FieldBox(cell.get(), cellStyle, fonts)));
    // Null past the last cell, so a 2 x 2 grid with three cells leaves its fourth place blank.
    // Cells beyond rows x cols get no position, and MtxBox::Draw skips them.
    auto cellAt = [&](int r, int c) -> Box* {
        const long long index = static_cast<long long>(r) * cols + c;
        return index < box->cells.Count() ? box->cells[static_cast<int>(index)].get() : nullptr;
    };

    std::vector<int> rowHeight(rows, 0), rowDepth(rows, 0), colWidth(cols, 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (const Box* cell = cellAt(r, c)) {
                // Height and depth are gathered apart because the cells of a row share a baseline:
                // cells of 300 + 50 and 200 + 120 need 420, more than either alone.
                rowHeight[r] = std::max(rowHeight[r], cell->height);
                rowDepth[r] = std::max(rowDepth[r], cell->depth);
                colWidth[c] = std::max(colWidth[c], cell->width);
            }
    const int m = EmOf(cellStyle, fonts);
    long long totalWidth = 0;
    for (int c = 0; c < cols; ++c) totalWidth += (c > 0 ? m : 0) + colWidth[c];
    long long totalHeight = 0;
    for (int r = 0; r < rows; ++r) totalHeight += (r > 0 ? m / 4 : 0) + rowHeight[r] + rowDepth[r];
    // Puts the middle of the grid on the axis: a total of 600 and an axis at 160 give height 460
    // and depth 140. A small grid can get a negative depth: a total of 100 gives 210 and -110.
    const long long top = Scaled(kAxisHeight, style, fonts) + totalHeight / 2;

    // Without rows there is no rowHeight[0] to read.
    long long baseline = rows > 0 ? -top + rowHeight[0] : 0;
    for (int r = 0; r < rows; ++r) {
        if (r > 0) baseline += rowDepth[r - 1] + m / 4 + rowHeight[r];
        long long columnStart = 0;
        for (int c = 0; c < cols; ++c) {
            if (c > 0) columnStart += colWidth[c - 1] + m;
            if (Box* cell = cellAt(r, c)) {
                const long long cx = centred ? colWidth[c] / 2 + columnStart - cell->width / 2 : columnStart;
                cell->x = static_cast<int>(cx);
                cell->y = static_cast<int>(baseline);
            }
        }
    }
    // The clamped counts that cellAt used, not the grid's own: Draw multiplies them to find how
    // many cells to draw.
    box->rows = rows;
    box->cols = cols;
    box->left = 0;
    box->right = 0;
    box->width = static_cast<int>(totalWidth);
    box->height = static_cast<int>(top);
    box->depth = static_cast<int>(totalHeight - top);
    // The grid stays kInner with or without scripts, unlike bars and accents, which
    // FinishDecorated turns into kOrd when scripts are attached.
    grid.kind = MathItem::kInner;
    return WithScripts(std::move(box), grid, style, fonts);
}

}  // namespace

std::unique_ptr<Box> MatrixItem::ToBox(int style, MathFontContext& fonts, MathList&)
{
    return LayOutGrid(*this, true, style, fonts);
}

// The false flag left-aligns the cells and also makes the box a ChoiceBox.
std::unique_ptr<Box> ChoiceItem::ToBox(int style, MathFontContext& fonts, MathList&)
{
    return LayOutGrid(*this, false, style, fonts);
}
