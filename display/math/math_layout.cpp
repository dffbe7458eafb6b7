// Math-list layout: a list of atoms becomes a row of boxes with TeX's atom classes and spacing,
// scripts are attached after the OpenType MATH model, large operators take limits or scripts.
// Lengths in 1/64 pixel, y down (a negative y lies above the parent's baseline).
#include <algorithm>

#include "display/math/math_layout_rules.hpp"

namespace MathLayout {

// Turns a list of atoms into a row of positioned boxes. ListField::ToBox walks its items with the
// list's cursor and asks each for a box; an item lays out its nucleus and scripts at styles taken
// from the small functions here, and AttachScripts or PlaceLimits joins the results. On the way
// items change their own kind or that of the item before, so SpaceAtoms reads the kinds only once
// the whole row is built. A null box means nothing to show and takes the item out of the list,
// while an empty Box keeps its place.
int SizeIndexOf(int style)
{
    switch (style) {
    case 0: case 1: return 2;
    case 2: case 3: return 1;
    case 8: return 3;
    case 9: return 4;
    default: return 0;
    }
}

// Keeps the crampedness, even styles leading to even and odd to odd: superscripts nested from
// display style 7 run 3, 1, 1. Styles 8 and 9 map to themselves, so a large operator must pass its
// surrounding style here, not its own.
int SuperscriptStyle(int style)
{
    switch (style) {
    case 0: case 2: return 0;
    case 1: case 3: return 1;
    case 4: case 6: return 2;
    case 5: case 7: return 3;
    case 8: return 8;
    case 9: return 9;
    default: return 3;
    }
}

// A subscript is cramped whatever its parent is: 7 gives 2, and 3 gives 0.
int SubscriptStyle(int style) { return style >= 4 ? 2 : 0; }

int CrampedStyle(int style)
{
    switch (style) {
    case 1: return 0;
    case 3: return 2;
    case 5: return 4;
    case 7: return 6;
    default: return style;
    }
}

bool IsCramped(int style) { return style == 0 || style == 2 || style == 4 || style == 6; }

bool IsScriptStyle(int style) { return style >= 0 && style <= 3; }

int Scaled(MathConstant c, int style, const MathFontContext& fonts) { return fonts.Scaled(c, SizeIndexOf(style)); }

int EmOf(int style, const MathFontContext& fonts) { return fonts.Em(SizeIndexOf(style)); }

std::unique_ptr<Box> FieldBox(MathField* field, int style, MathFontContext& fonts)
{
    return field != nullptr ? field->ToBox(style, fonts) : nullptr;
}

std::unique_ptr<Box> OrEmpty(std::unique_ptr<Box> box) { return box ? std::move(box) : std::make_unique<Box>(); }

const SymbolField* AsSymbol(const MathField* field) { return dynamic_cast<const SymbolField*>(field); }

std::unique_ptr<HorizBox> AttachScripts(std::unique_ptr<Box> nucleusBox, std::unique_ptr<Box> superBox,
                                        std::unique_ptr<Box> subBox, int style, MathFontContext& fonts,
                                        bool integral, const SymbolField* symbolNucleus)
{
    // The script constants follow the size of the nucleus's style group, not the large sizes.
    const int sizeIndex = style > 3 ? 0 : (style >= 2 ? 1 : 2);
    auto k = [&](MathConstant c) { return fonts.Scaled(c, sizeIndex); };

    auto row = std::make_unique<HorizBox>();
    // The nucleus goes in first at 0, 0, so its baseline is the row's. A missing nucleus becomes
    // an empty box, which lets scripts stand alone.
    const Box* n = row->Append(OrEmpty(std::move(nucleusBox)), 0, 0);
    const int a = n->Advance();
    const int nHeight = n->height;
    const int nDepth = n->depth;
    int glyphAdvance = a;
    int italic = 0;
    if (symbolNucleus != nullptr) {
        // For a large operator SizeIndexOf gives 3 or 4, so the advance and the italic correction
        // are those of the large glyph, although k scales the distances at text size.
        const MathGlyph& g = fonts.GetGlyph(symbolNucleus->font, symbolNucleus->code, SizeIndexOf(style));
        glyphAdvance = g.Advance();
        italic = g.italic;
    }

    int superX = 0, u = 0, subX = 0, v = 0;
    if (superBox) {
        // The superscript clears the slant of a single symbol by its italic correction, an
        // integral's by 0.3 of it: a correction of 100 adds 100 or 30 to the advance.
        superX = symbolNucleus != nullptr ? glyphAdvance + (integral ? static_cast<int>(0.3 * italic) : italic) : a;
        u = k(IsCramped(style) ? kSuperscriptShiftUpCramped : kSuperscriptShiftUp);
        // This and the next bound can only raise the shift: the superscript's bottom keeps its
        // least height above the baseline, and its baseline stays within the allowed drop from the
        // top of the nucleus.
        u = std::max(u, superBox->depth + k(kSuperscriptBottomMin));
        if (nHeight != 0) u = std::max(u, nHeight - k(kSuperscriptBaselineDropMax));
        superBox->width += k(kSpaceAfterScript);
        // A negative right bearing would take back part of the space just added.
        if (superBox->right < 0) superBox->right = 0;
    }
    if (subBox) {
        subX = symbolNucleus != nullptr ? a - (integral ? italic / 2 : italic) : a;
        v = k(kSubscriptShiftDown);
        v = std::max(v, subBox->height - k(kSubscriptTopMax));
        v = std::max(v, nDepth + k(kSubscriptBaselineDropMin));
        subBox->width += k(kSpaceAfterScript);
        if (subBox->right < 0) subBox->right = 0;
    }
    if (superBox && subBox) {
        const int gapMin = k(kSubSuperscriptGapMin);
        const int bottomMax = k(kSuperscriptBottomMaxWithSubscript);
        // The distance from the superscript's bottom to the subscript's top. Take a least gap of
        // 10 and a highest bottom of 20. With the bottom at 15 and the subscript's top 14 above
        // the baseline the gap is 1, and raising by 9 would put the bottom at 24. It is set to 20
        // instead, and the subscript moves down until its top is 10 above the baseline, which
        // gives the gap of 10.
        const int gap = (v - subBox->height) + (u - superBox->depth);
        if (gap < gapMin) {
            u += gapMin - gap;
            if (u - superBox->depth > bottomMax) {
                u = superBox->depth + bottomMax;
                v = subBox->height + gapMin - bottomMax;
            }
        }
    }
    if (superBox) row->Append(std::move(superBox), superX, -u);
    if (subBox) row->Append(std::move(subBox), subX, v);
    return row;
}

namespace {

/// Column of an atom kind in the spacing table, -1 for kinds that take no space.
int SpacingClass(int kind)
{
    switch (kind) {
    case MathItem::kOrd: return 0;
    case MathItem::kOp: return 1;
    case MathItem::kBin: return 2;
    case MathItem::kRel: return 3;
    case MathItem::kOpen: return 4;
    case MathItem::kClose: return 5;
    case MathItem::kPunct: return 6;
    case MathItem::kInner: return 7;
    default: return -1;
    }
}

// TeX's inter-atom spaces: T thin in every style, t thin, m medium, k thick outside script styles.
constexpr char kSpacing[8][9] = {
    "0Tmk000t",  // ORD
    "TT0k000t",  // OP
    "mm00m00m",  // BIN
    "kk00k00k",  // REL
    "00000000",  // OPEN
    "0Tmk000t",  // CLOSE
    "tt0ttttt",  // PUNCT
    "tTmkt0tt",  // INNER
};

}  // namespace

void SpaceAtoms(HorizBox& row, const std::vector<MathItem*>& atoms, int style, const MathFontContext& fonts)
{
    const int em = EmOf(style, fonts);
    // Adding 0.5 before the cast rounds to the nearest unit: an em of 1536 gives 171, 341 and 853.
    const int thin = static_cast<int>(em / 9.0 + 0.5);
    const int medium = static_cast<int>(2 * em / 9.0 + 0.5);
    const int thick = static_cast<int>(5 * em / 9.0 + 0.5);
    const bool script = IsScriptStyle(style);
    const int n = std::min(static_cast<int>(atoms.size()), row.children.Count());
    for (int i = 1; i < n; ++i) {
        const int p = SpacingClass(atoms[i - 1]->kind);
        const int c = SpacingClass(atoms[i]->kind);
        // Spacing never looks across an atom without a class: the pairs on both its sides are
        // skipped.
        if (p < 0 || c < 0) continue;
        int e = 0;
        switch (kSpacing[p][c]) {
        case 'T': e = thin; break;
        case 't': e = script ? 0 : thin; break;
        case 'm': e = script ? 0 : medium; break;
        case 'k': e = script ? 0 : thick; break;
        default: break;
        }
        // The natural ink gap of two boxes set advance to advance. It counts towards the wanted
        // space: with 100 present and 171 wanted, this child and all after it move by 71, and the
        // row widens by as much.
        const int f = row.children[i]->left + row.children[i - 1]->right;
        if (f >= e) continue;
        for (int j = i; j < row.children.Count(); ++j) row.children[j]->x += e - f;
        row.width += e - f;
    }
}

}  // namespace MathLayout

using namespace MathLayout;

namespace {

/// The previous item of the list the layout is at (its cursor at the current item), or null.
MathItem* PreviousItem(MathList& list)
{
    // A negative cursor counts from the end of the list. The first item has no previous one, and a
    // cursor just past the end gives the last item.
    const int index = list.cursor >= 0 ? list.cursor : list.Count() + list.cursor;
    if (index <= 0 || index > list.Count()) return nullptr;
    return list.items[index - 1].get();
}

/// The style a \displaystyle, \textstyle, \scriptstyle or \scriptscriptstyle switch sets, keeping
/// the crampedness of the current style.
int SwitchedStyle(int current, int requested)
{
    // Even styles are cramped and odd ones are not, so a request for 3 gives 2 inside style 6, and
    // a request for 2 gives 3 inside style 7.
    const int d = IsCramped(current) ? 0 : 1;
    if (requested >= 6) return 6 + d;
    if (requested >= 4) return 4 + d;
    if (requested >= 2) return 2 + d;
    return d;
}

}  // namespace

std::unique_ptr<Box> MathItem::ToBox(int style, MathFontContext& fonts, MathList&)
{
    std::unique_ptr<Box> n = FieldBox(nucleus.get(), style, fonts);
    std::unique_ptr<Box> p = FieldBox(superscript.get(), SuperscriptStyle(style), fonts);
    std::unique_ptr<Box> b = FieldBox(subscript.get(), SubscriptStyle(style), fonts);
    // Scripts without a nucleus still make a row. With no scripts the nucleus box goes back
    // unwrapped, or null if there is none, which makes ListField drop the item.
    if (p || b) return AttachScripts(std::move(n), std::move(p), std::move(b), style, fonts, false);
    return n;
}

std::unique_ptr<HorizBox> MathItem::AttachScripts(std::unique_ptr<Box> nucleusBox, std::unique_ptr<Box> superBox,
                                                  std::unique_ptr<Box> subBox, int style, MathFontContext& fonts,
                                                  bool integral)
{
    return MathLayout::AttachScripts(std::move(nucleusBox), std::move(superBox), std::move(subBox), style, fonts,
                                     integral, AsSymbol(nucleus.get()));
}

std::unique_ptr<Box> BinItem::ToBox(int style, MathFontContext& fonts, MathList& list)
{
    std::unique_ptr<Box> box = MathItem::ToBox(style, fonts, list);
    const MathItem* previous = PreviousItem(list);
    // The items before have settled their kinds by now. In "++a" the first plus has no previous
    // item and becomes ordinary, so the second follows an ordinary atom and stays binary.
    if (previous == nullptr || previous->kind == kBin || previous->kind == kRel || previous->kind == kOp ||
        previous->kind == kOpen || previous->kind == kPunct)
        kind = kOrd;
    return box;
}

namespace {

/// After a relation, a closing delimiter or punctuation, a binary operator before it is ordinary.
std::unique_ptr<Box> EndsBinary(std::unique_ptr<Box> box, MathList& list)
{
    // The earlier box is already in the row, but changing the kind still works because spacing is
    // applied after the last item. In "a+=b" the plus becomes ordinary when the equals sign is
    // reached.
    if (MathItem* previous = PreviousItem(list); previous != nullptr && previous->kind == MathItem::kBin)
        previous->kind = MathItem::kOrd;
    return box;
}

}  // namespace

std::unique_ptr<Box> RelItem::ToBox(int style, MathFontContext& fonts, MathList& list)
{
    return EndsBinary(MathItem::ToBox(style, fonts, list), list);
}

std::unique_ptr<Box> CloseItem::ToBox(int style, MathFontContext& fonts, MathList& list)
{
    return EndsBinary(MathItem::ToBox(style, fonts, list), list);
}

std::unique_ptr<Box> PunctItem::ToBox(int style, MathFontContext& fonts, MathList& list)
{
    return EndsBinary(MathItem::ToBox(style, fonts, list), list);
}

std::unique_ptr<Box> OpItem::ToBox(int style, MathFontContext& fonts, MathList&)
{
    int nucleusStyle = style;
    // Only display styles enlarge the operator, through the pseudo styles 8 and 9 that select size
    // indices 3 and 4.
    if (style >= 6) {
        if (sizeVariant == 1) nucleusStyle = 8;
        if (sizeVariant == 2) nucleusStyle = 9;
    }
    std::unique_ptr<Box> n = FieldBox(nucleus.get(), nucleusStyle, fonts);
    // The scripts take the surrounding style, since SuperscriptStyle(8) would return 8 and give a
    // superscript of operator size.
    std::unique_ptr<Box> p = FieldBox(superscript.get(), SuperscriptStyle(style), fonts);
    std::unique_ptr<Box> b = FieldBox(subscript.get(), SubscriptStyle(style), fonts);
    if (!p && !b) return n;
    if (limits && style > 5) return PlaceLimits(std::move(n), std::move(p), std::move(b), style, fonts);
    return AttachScripts(std::move(n), std::move(p), std::move(b), nucleusStyle, fonts, sizeVariant == 2);
}

std::unique_ptr<VertBox> OpItem::PlaceLimits(std::unique_ptr<Box> nucleusBox, std::unique_ptr<Box> superBox,
                                             std::unique_ptr<Box> subBox, int style, MathFontContext& fonts)
{
    int italic = 0;
    if (const SymbolField* symbol = AsSymbol(nucleus.get()))
        italic = fonts.GetGlyph(symbol->font, symbol->code, SizeIndexOf(style)).italic;
    nucleusBox = OrEmpty(std::move(nucleusBox));
    const int w = std::max({nucleusBox->width, superBox ? superBox->width : 0, subBox ? subBox->width : 0});
    const int nHeight = nucleusBox->height;
    const int nDepth = nucleusBox->depth;
    const int nWidth = nucleusBox->width;

    auto column = std::make_unique<VertBox>();
    if (superBox) {
        const int sx = (w - superBox->width) / 2 + italic / 2;
        // Each box is centred in the widest width, then the limits shift apart by half the italic
        // correction to follow the slant. With widths 100, 60 and 40 and a correction of 10, the
        // upper limit starts at 20 + 5 and the lower at 30 - 5.
        const int sy = -(nHeight + std::max(Scaled(kUpperLimitBaselineRiseMin, style, fonts),
                                            superBox->depth + Scaled(kUpperLimitGapMin, style, fonts)));
        column->Place(std::move(superBox), sx, sy);
    }
    column->Place(std::move(nucleusBox), (w - nWidth) / 2, 0);
    if (subBox) {
        const int bx = (w - subBox->width) / 2 - italic / 2;
        const int by = nDepth + std::max(Scaled(kLowerLimitBaselineDropMin, style, fonts),
                                         subBox->height + Scaled(kLowerLimitGapMin, style, fonts));
        column->Place(std::move(subBox), bx, by);
    }
    // From here on the atom is spaced as an inner formula, and a binary operator after it stays
    // binary, which it would not after kOp.
    kind = kInner;
    return column;
}

std::unique_ptr<Box> KernItem::ToBox(int style, MathFontContext& fonts, MathList&)
{
    auto kern = std::make_unique<KernBox>();
    const int em = EmOf(style, fonts);
    // The amounts 0 and 1 are codes, for the width of a space and for a negative thin space. Any
    // other amount counts 1/65536 em: 32768 at an em of 1536 gives 768.
    if (amount == 0) {
        kern->width = fonts.GetGlyph(0, ' ', SizeIndexOf(style)).Advance();
    } else if (amount == 1) {
        kern->width = static_cast<int>(em * -0.1667);
    } else {
        kern->width = static_cast<int>(amount * (1.0 / 65536.0) * em);
    }
    return kern;
}

std::unique_ptr<Box> SymbolField::ToBox(int style, MathFontContext& fonts)
{
    const int sizeIndex = SizeIndexOf(style);
    const MathGlyph& g = fonts.GetGlyph(font, code, sizeIndex);
    return std::make_unique<SymbolBox>(g.leftBearing, g.width, g.rightBearing, g.ascent, g.depth, font, code, sizeIndex,
                                       0, text);
}

// An empty box rather than null, so the item stays in its list.
std::unique_ptr<Box> BoxField::ToBox(int, MathFontContext&) { return std::make_unique<Box>(); }

std::unique_ptr<Box> ListField::ToBox(int style, MathFontContext& fonts)
{
    auto row = std::make_unique<HorizBox>();
    if (!list) return row;
    // A \left ... \right group keeps its style switches: its middle is laid out again as a list
    // of its own once the delimiters are sized, and the switches must hold there too.
    const bool delimited = list->Count() > 0 && list->items[0] && list->items[0]->kind == MathItem::kBdry;
    // Entry i must stay the item of child i of the row, so an item is added only together with its
    // box.
    std::vector<MathItem*> atoms;
    int current = style;
    for (list->cursor = 0; list->cursor < list->Count(); ++list->cursor) {
        MathItem* item = list->items[list->cursor].get();
        if (item == nullptr) continue;
        if (item->kind == MathItem::kBdry) continue;
        if (const auto* switcher = dynamic_cast<const StyleItem*>(item)) {
            // The new style holds for the items that follow. It is read before the removal, as the
            // list owns the switch.
            current = SwitchedStyle(current, switcher->style);
            if (!delimited) list->RemoveAtCursor();
            continue;
        }
        std::unique_ptr<Box> box = item->ToBox(current, fonts, *list);
        if (!box) {
            // Once removed, an item without a box no longer counts as the previous item when the
            // next atom settles its kind.
            list->RemoveAtCursor();
            continue;
        }
        row->Append(std::move(box));
        atoms.push_back(item);
    }
    if (delimited) return ToBoxDelimited(std::move(row), style, fonts);
    // Spacing uses the list's own style, not the one the last switch left.
    SpaceAtoms(*row, atoms, style, fonts);
    return row;
}
