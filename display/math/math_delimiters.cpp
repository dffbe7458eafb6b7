// Math delimiters: a \left ... \right group sized to the formula it encloses, the choice of the
// delimiter glyph for a height, and the assembly of delimiters taller than the largest variant.
// Lengths in 1/64 pixel, y down; delimiter glyphs come from the symbol family 6.
#include <cmath>

#include "display/math/math_layout_rules.hpp"

using namespace MathLayout;

namespace {

constexpr int kSymbolFamily = 6;

/// n parts of height `step` fill `span`: the ceiling of the quotient (0 for nothing to fill).
int PartsFor(long long span, int step)
{
    if (span <= 0 || step <= 0) return 0;
    return static_cast<int>(std::ceil(static_cast<double>(span) / step));
}

}  // namespace

std::unique_ptr<Box> ListField::ToBoxDelimited(std::unique_ptr<HorizBox> inner, int style, MathFontContext& fonts)
{
    const int height = inner->height;
    const int depth = inner->depth;
    inner.reset();

    // Rebuild the group as [\left edge, the middle as one inner atom, \right edge].
    const int n = list->Count();
    std::unique_ptr<MathItem> leftEdge = std::move(list->items[0]);
    std::unique_ptr<MathItem> rightEdge;
    int middleEnd = n;
    if (n > 1 && list->items[n - 1] && list->items[n - 1]->kind == MathItem::kBdry) {
        rightEdge = std::move(list->items[n - 1]);
        middleEnd = n - 1;
    }
    auto middle = std::make_unique<MathList>();
    for (int i = 1; i < middleEnd; ++i)
        if (list->items[i]) middle->Append(std::move(list->items[i]));
    middle->cursor = 0;
    auto middleItem = std::make_unique<InnerItem>();
    middleItem->nucleus = std::make_unique<ListField>(std::move(middle));
    const bool hasRightEdge = rightEdge != nullptr;
    list->items.Clear();
    list->Append(std::move(leftEdge));
    list->Append(std::move(middleItem));
    if (hasRightEdge) list->Append(std::move(rightEdge));

    if (auto* edge = dynamic_cast<BoundaryItem*>(list->items[0].get())) edge->SetDelimiter(true, height, depth, style, fonts);
    if (hasRightEdge) {
        if (auto* edge = dynamic_cast<BoundaryItem*>(list->items[2].get()))
            edge->SetDelimiter(false, height, depth, style, fonts);
    }

    auto row = std::make_unique<HorizBox>();
    std::vector<MathItem*> atoms;
    for (list->cursor = 0; list->cursor < list->Count(); ++list->cursor) {
        MathItem* item = list->items[list->cursor].get();
        std::unique_ptr<Box> box = item->ToBox(style, fonts, *list);
        if (!box) continue;
        row->Append(std::move(box));
        atoms.push_back(item);
    }
    SpaceAtoms(*row, atoms, style, fonts);
    return row;
}

void BoundaryItem::SetDelimiter(bool opening, int height, int depth, int style, MathFontContext& fonts)
{
    kind = opening ? kOpen : kClose;
    // The null delimiter, and a text that named no delimiter (-1), show nothing.
    const MathDelimiter* row = MathDelimiterRow(delimiter);
    if (row == nullptr) {
        nucleus.reset();
        return;
    }
    const int sizeIndex = SizeIndexOf(style);
    const long long needed = static_cast<long long>(height) + depth;
    for (int size = 0; size <= 7; ++size) {
        const int code = size == 0 ? row->baseCode : kMathGlyphCode + row->variants[size - 1];
        const MathGlyph& g = fonts.GetGlyph(kSymbolFamily, code, sizeIndex);
        if (static_cast<long long>(g.ascent) + g.depth >= needed) {
            nucleus = std::make_unique<SymbolField>(kSymbolFamily, code, text);
            return;
        }
    }
    nucleus = std::make_unique<DelimField>(delimiter, static_cast<int>(needed));
}

std::unique_ptr<Box> DelimField::ToBox(int style, MathFontContext& fonts)
{
    if (delimiter < 0 || delimiter >= kMathDelimiterRows) return std::make_unique<Box>();
    const MathDelimiterAssembly& parts = kMathDelimiterAssemblies[delimiter];
    if (parts.top == 0) return std::make_unique<Box>();  // no assembly: not drawn beyond its largest variant

    const int sizeIndex = SizeIndexOf(style);
    const int h = size;
    const int a = Scaled(kAxisHeight, style, fonts);
    auto column = std::make_unique<VertBox>();
    auto place = [&](int code, int y) {
        const MathGlyph& g = fonts.GetGlyph(kSymbolFamily, code, sizeIndex);
        column->Place(std::make_unique<SymbolBox>(g.leftBearing, g.width, g.rightBearing, g.ascent, g.depth,
                                                  kSymbolFamily, code, sizeIndex, 0, parts.text),
                      0, y);
    };
    auto ascentOf = [&](int code) { return fonts.GetGlyph(kSymbolFamily, code, sizeIndex).ascent; };
    // Extension parts from `first` upward, each one part height higher.
    auto stack = [&](int code, int count, long long first, int step) {
        for (int i = 0; i < count; ++i) place(code, static_cast<int>(first - static_cast<long long>(i) * step));
    };

    const int topAscent = ascentOf(parts.top);
    const int bottomAscent = ascentOf(parts.bottom);
    const int extensionAscent = ascentOf(parts.extension);
    if (parts.middle == 0) {
        // Parentheses, brackets and bars: top and bottom at half the height above and below the
        // axis, extensions centred on the axis between them.
        place(parts.top, topAscent - h / 2 - a);
        place(parts.bottom, h / 2 - a);
        const int count = PartsFor(static_cast<long long>(h) - topAscent - bottomAscent, extensionAscent);
        stack(parts.extension, count, static_cast<long long>(extensionAscent) * count / 2 - a, extensionAscent);
    } else {
        // Braces: the middle part on the axis, as many extensions above it as below.
        const int middleAscent = ascentOf(parts.middle);
        place(parts.top, topAscent - h / 2 - a);
        place(parts.bottom, h / 2 - a);
        place(parts.middle, middleAscent / 2 - a);
        const long long gap = static_cast<long long>(h / 2) - topAscent - middleAscent / 2;
        const int count = PartsFor(gap, extensionAscent);
        if (count > 0) {
            const long long half = gap / 2;
            const long long q = static_cast<long long>(extensionAscent) * count / 2;
            stack(parts.extension, count, half + middleAscent / 2 + q - a, extensionAscent);
            stack(parts.extension, count, q - middleAscent / 2 - half - a, extensionAscent);
        }
    }
    return column;
}
