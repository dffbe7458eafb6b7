// The item, field and box trees of a math text: construction, the placing operations of the
// container boxes and the text dump. Layout (ToBox) and drawing (Draw) live in their own files.
#include "display/math/math_tree.hpp"

#include <algorithm>
#include <ostream>

namespace {

// Base form and the glyph indices of seven variants of increasing size, per delimiter kind.
// Kind 17 (\rslash) has no code point of its own: its base form is glyph 2669.
constexpr MathDelimiter kDelimiterTable[20] = {
    {0x0028, {2367, 2389, 2411, 2433, 2455, 2477, 2499}},
    {0x0029, {2368, 2390, 2412, 2434, 2456, 2478, 2500}},
    {0x0028, {2369, 2391, 2413, 2435, 2457, 2479, 2501}},
    {0x0029, {2370, 2392, 2414, 2436, 2458, 2480, 2502}},
    {0x007B, {2371, 2393, 2415, 2437, 2459, 2481, 2515}},
    {0x007D, {2372, 2394, 2416, 2438, 2460, 2482, 2516}},
    {0x005B, {2373, 2395, 2417, 2439, 2461, 2483, 2525}},
    {0x005D, {2374, 2396, 2418, 2440, 2462, 2484, 2526}},
    {0x2308, {2375, 2397, 2419, 2441, 2463, 2485, 2533}},
    {0x2309, {2376, 2398, 2420, 2442, 2464, 2486, 2534}},
    {0x230A, {2377, 2399, 2421, 2443, 2465, 2487, 2535}},
    {0x230B, {2378, 2400, 2422, 2444, 2466, 2488, 2536}},
    {0x27E8, {2583, 2587, 2591, 2595, 2599, 2603, 2607}},
    {0x27E9, {2584, 2588, 2592, 2596, 2600, 2604, 2608}},
    {0x27EA, {2585, 2589, 2593, 2597, 2601, 2605, 2609}},
    {0x27EB, {2586, 2590, 2594, 2598, 2602, 2606, 2610}},
    {0x2044, {2672, 2679, 2686, 2693, 2700, 2707, 2714}},
    {kMathGlyphCode + 2669, {2673, 2680, 2687, 2694, 2701, 2708, 2715}},
    {0x007C, {2677, 2684, 2691, 2698, 2705, 2712, 2719}},
    {0x2016, {2678, 2685, 2692, 2699, 2706, 2713, 2720}},
};

// Indexed by MathItem::Kind, so entry i must stay the name of kind value i; a new kind needs its
// name here and a higher bound in MathItemKindName.
constexpr const char* kItemKindNames[22] = {
    "NULL", "ORD", "BIN", "REL", "OP", "OPEN", "CLOSE", "MID", "PUNCT", "INNER", "ACC",
    "RAD", "UNDER", "OVER", "FRONT", "BDRY", "LIST", "KERN", "FRAC", "STYLE", "MTX", "CHOICE",
};

// Indexed by the BoxKind values in the same way; BoxKindName holds the bound.
constexpr const char* kBoxKindNames[8] = {"NULLB", "SYMB", "KERN", "GLUE", "RULE", "HBOX", "VBOX", "MBOX"};

void WriteIndent(std::ostream& out, int indent)
{
    for (int i = 0; i < indent; ++i) out << "    ";
}

// The delimiter nucleus shared by the opening, closing and middle items: none for a kind or
// size without a glyph in the table.
void SetDelimiterNucleus(MathItem& item, int delimiter, int size, const KTools::String& text)
{
    // Kind 0 at size 2 gives kMathGlyphCode + 2389. Code 0 leaves the nucleus null, and Print then
    // leaves that part out.
    const int code = MathDelimiterCode(delimiter, size);
    if (code != 0) item.nucleus = std::make_unique<SymbolField>(6, code, text);
}

// True for the atoms whose box is their nucleus's box: handing out such an item's nucleus
// loses nothing. A radical, accent, overline, underline, large operator or grid would lose its
// sign, accent, bar, size or cells, and an item without nucleus would vanish.
bool NucleusIsWholeItem(const MathItem& item)
{
    // Only the nucleus is handed on, so an item with a script has to stay whole or the script
    // would be lost.
    if (!item.nucleus || item.superscript || item.subscript) return false;
    // The test is on the kind, not the class: a MidItem passes because its constructor turns it
    // into kRel.
    switch (item.kind) {
    case MathItem::kOrd: case MathItem::kBin: case MathItem::kRel: case MathItem::kOpen:
    case MathItem::kClose: case MathItem::kPunct: case MathItem::kInner:
        return true;
    default:
        return false;
    }
}

// The field a numerator or denominator list becomes: the nucleus of a lone plain atom, else the
// whole list.
std::unique_ptr<MathField> FieldOfList(std::unique_ptr<MathList> list)
{
    // A missing list becomes a bare field, so a fraction built from lists has two non-null parts.
    if (!list) return std::make_unique<MathField>();
    if (list->Count() == 1) {
        // A lone x gives up its SymbolField, while a lone x with a superscript is wrapped as a
        // list. The emptied item is destroyed together with the list when the function returns.
        MathItem* only = list->ItemAt(0).get();
        if (only != nullptr && NucleusIsWholeItem(*only)) return std::move(only->nucleus);
    }
    return std::make_unique<ListField>(std::move(list));
}

}  // namespace

// kNullDelimiter is also the number of table rows, so one comparison turns away the null kind and
// everything beyond the table. The two have to change together.
const MathDelimiter* MathDelimiterRow(int kind)
{
    if (kind < 0 || kind >= kNullDelimiter) return nullptr;
    return &kDelimiterTable[kind];
}

// Zero can stand for "no glyph" because no row has a base code of 0.
int MathDelimiterCode(int kind, int size)
{
    const MathDelimiter* row = MathDelimiterRow(kind);
    if (row == nullptr || size < 0 || size > 7) return 0;
    // Sizes count from 1 but the variants from 0: kind 4 at size 7 reads variants[6], giving
    // kMathGlyphCode + 2515.
    return size == 0 ? row->baseCode : kMathGlyphCode + row->variants[size - 1];
}

// An unknown kind gives empty text rather than null, since streaming a null character pointer is
// undefined.
const char* MathItemKindName(int kind)
{
    return kind >= 0 && kind < 22 ? kItemKindNames[kind] : "";
}

const char* BoxKindName(int kind)
{
    return kind >= 0 && kind < 8 ? kBoxKindNames[kind] : "";
}

// ---------------------------------------------------------------------------------------------
// Items

MathItem::~MathItem() = default;

// The labels stand at the item's own indent and the fields one level deeper. A fraction shows its
// numerator under "Super:" and its denominator under "Sub:", because it stores them in those
// members.
void MathItem::Print(std::ostream& out, int indent)
{
    WriteIndent(out, indent);
    out << MathItemKindName(kind) << '\n';
    const struct {
        MathField* field;
        const char* label;
    } parts[3] = {{nucleus.get(), "Nucleus:"}, {superscript.get(), "Super:"}, {subscript.get(), "Sub:"}};
    for (const auto& part : parts) {
        if (part.field == nullptr) continue;
        WriteIndent(out, indent);
        out << part.label << '\n';
        part.field->Print(out, indent + 1);
    }
}

OpenItem::OpenItem(int delimiter, int size, const KTools::String& text) : MathItem(kOpen)
{
    SetDelimiterNucleus(*this, delimiter, size, text);
}

CloseItem::CloseItem(int delimiter, int size, const KTools::String& text) : MathItem(kClose)
{
    SetDelimiterNucleus(*this, delimiter, size, text);
}

MidItem::MidItem(int delimiter, int size, const KTools::String& text) : MathItem(kMid)
{
    SetDelimiterNucleus(*this, delimiter, size, text);
    // Replaces the kMid given to the base, so the dump names the item REL and a lone one can be
    // reduced to its nucleus in a fraction.
    kind = kRel;
}

FractionItem::FractionItem(std::unique_ptr<MathList> numerator, std::unique_ptr<MathList> denominator)
    : MathItem(kFrac)
{
    superscript = FieldOfList(std::move(numerator));
    subscript = FieldOfList(std::move(denominator));
}

// Takes the fields without unwrapping or replacing them; a null argument stays a null part.
FractionItem::FractionItem(std::unique_ptr<MathField> numerator, std::unique_ptr<MathField> denominator)
    : MathItem(kFrac)
{
    superscript = std::move(numerator);
    subscript = std::move(denominator);
}

// ---------------------------------------------------------------------------------------------
// Fields

MathField::~MathField() = default;

// Null is a valid result of ToBox, so a caller has to test it before use.
std::unique_ptr<Box> MathField::ToBox(int, MathFontContext&) { return nullptr; }

void MathField::Print(std::ostream&, int) {}

void SymbolField::Print(std::ostream& out, int indent)
{
    WriteIndent(out, indent);
    out << "SYMBOL " << text.CStr() << '\n';
}

// A null argument is replaced by an empty list, so Print can use the list without a test.
ListField::ListField(std::unique_ptr<MathList> subList)
    : MathField(kListKind), list(subList ? std::move(subList) : std::make_unique<MathList>())
{
}

// Defined here because MathList is still incomplete where the header defines ListField, and
// unique_ptr can only delete a complete type.
ListField::~ListField() = default;

void ListField::Print(std::ostream& out, int indent)
{
    WriteIndent(out, indent);
    out << "LIST\n";
    // The walk overwrites any position a caller kept in the cursor. Afterwards AtCursor returns
    // null until the cursor is set again.
    for (list->cursor = 0; list->cursor < list->Count(); ++list->cursor) {
        MathItem* item = list->ItemAt(list->cursor).get();
        if (item != nullptr) item->Print(out, indent + 1);
    }
}

void DelimField::Print(std::ostream& out, int indent)
{
    WriteIndent(out, indent);
    out << "DELIM\n";
}

void BoxField::Print(std::ostream& out, int indent)
{
    WriteIndent(out, indent);
    out << "BOX\n";
}

// ---------------------------------------------------------------------------------------------
// Lists

void MathList::Append(std::unique_ptr<MathItem> item)
{
    items.Append(std::move(item));
    cursor = items.Count() - 1;
}

// Valid positions run from -n to n - 1: with three items, 2 and -1 both give the last one. In an
// empty list every cursor gives null.
MathItem* MathList::AtCursor()
{
    const int n = items.Count();
    if (cursor >= n || cursor < -n) return nullptr;
    return items[cursor].get();
}

void MathList::RemoveAtCursor()
{
    const int n = items.Count();
    if (cursor >= n || cursor < -n) return;
    // Turns a position counted from the end into a plain index: with five items, -2 becomes 3.
    const int index = cursor >= 0 ? cursor : n + cursor;
    // The list keeps the storage of a removed slot: free the item now, not when the slot is
    // next written.
    items[index].reset();
    items.Remove(index);
    // After removing item 2 the cursor is 1, and the caller's step to 2 reaches the item that
    // moved down. Removing item 0 leaves -1, which AtCursor would read as the last item until that
    // step is made.
    --cursor;
}

// ---------------------------------------------------------------------------------------------
// Boxes

Box::~Box() = default;

SymbolBox::SymbolBox(int glyphLeft, int glyphWidth, int glyphRight, int glyphHeight, int glyphDepth, int fontWord,
                     int symbolCode, int glyphSizeIndex, int glyphShift, const KTools::String& sourceText)
    : Box(BoxKind::kSymbol), font(fontWord), code(symbolCode), sizeIndex(glyphSizeIndex), shift(glyphShift),
      text(sourceText)
{
    left = glyphLeft;
    width = glyphWidth;
    right = glyphRight;
    height = glyphHeight;
    depth = glyphDepth;
}

// The child must not be null. The returned pointer stays valid while this box owns the child,
// since moving the unique_ptr does not move the object.
Box* ContainerBox::Place(std::unique_ptr<Box> child, int cx, int cy)
{
    Box* c = child.get();
    c->x = cx;
    c->y = cy;
    // The first child sets the horizontal extents outright; a union with the initial zeros would
    // stretch the ink back to the reference point.
    if (children.Count() == 0) {
        left = cx + c->left;
        width = c->width;
        right = c->right;
    } else {
        const int inkStart = cx + c->left;
        const int inkEnd = inkStart + c->width;
        const int advanceEnd = inkEnd + c->right;
        const int newLeft = std::min(left, inkStart);
        const int newInkEnd = std::max(left + width, inkEnd);
        // The right bearing is what the farthest advance leaves beyond the ink. With left 64,
        // width 640, right 64 and a child at 512 of width 320 and right 32, the ink ends at 832
        // and the advance at 864, so right becomes 32 and width 768. The old members are needed up
        // to here, hence the locals.
        const int newRight = std::max(left + width + right, advanceEnd) - newInkEnd;
        left = newLeft;
        width = newInkEnd - newLeft;
        right = newRight;
    }
    // y points down, so a negative cy raises the child: at -128 a height of 640 reaches 768, and a
    // depth of 64 becomes -64, which cannot lower the stored depth.
    height = std::max(height, c->height - cy);
    depth = std::max(depth, c->depth + cy);
    children.Append(std::move(child));
    return c;
}

// Unlike Place, this never changes left: the left bearing of a first child is counted in width.
// The child must not be null.
Box* ContainerBox::Append(std::unique_ptr<Box> child, int cx, int cy)
{
    Box* c = child.get();
    children.Append(std::move(child));
    if (cx == kAutoPos) {
        // The child starts at the current advance, and the old right bearing becomes inner space.
        // Two children of left 64, width 320, right 32 in an empty box give width 384, then x 416
        // and width 800. Width has to be updated before right is overwritten.
        c->x = left + right + width;
        width += c->left + right + c->width;
        right = c->right;
    } else {
        c->x = cx;
        const int end = cx + c->left + c->width;
        // A child that ends within the present width changes neither width nor right.
        if (end > width) {
            width = end;
            right = c->right;
        }
    }
    // The extents below use c->y instead of cy, because arithmetic on kAutoPos, which is INT_MIN,
    // could overflow.
    c->y = cy == kAutoPos ? 0 : cy;
    height = std::max(height, c->height - c->y);
    depth = std::max(depth, c->depth + c->y);
    return c;
}

// Ends without a newline so that SymbolBox can add its text. Division truncates toward zero, so a
// length of 100 prints as 1 although the engine's rounding gives 2 pixels.
void Box::PrintLine(std::ostream& out, int px, int py, int indent) const
{
    WriteIndent(out, indent);
    out << BoxKindName(kind) << " gx:" << (px + x) / 64 << " gy:" << (py + y) / 64 << " lx:" << x / 64
        << " ly:" << y / 64 << " w:" << width / 64 << " h:" << height / 64 << " d:" << depth / 64;
}

void Box::Print(std::ostream& out, int px, int py, int indent) const
{
    PrintLine(out, px, py, indent);
    out << '\n';
}

void SymbolBox::Print(std::ostream& out, int px, int py, int indent) const
{
    PrintLine(out, px, py, indent);
    out << ' ' << text.CStr() << '\n';
}

void ContainerBox::Print(std::ostream& out, int px, int py, int indent) const
{
    Box::Print(out, px, py, indent);
    // Children get this box's global position as their parent's: with px 64 and x 640, a child at
    // x 128 prints gx 13.
    for (const std::unique_ptr<Box>& child : children)
        if (child) child->Print(out, px + x, py + y, indent + 1);
}

void MtxBox::Print(std::ostream& out, int px, int py, int indent) const
{
    Box::Print(out, px, py, indent);
    // Bounded by the cells really stored, in case they are fewer than rows x cols; the product is
    // taken in 64 bits so that it cannot overflow int.
    const long long n = std::min<long long>(static_cast<long long>(rows) * cols, cells.Count());
    for (int i = 0; i < n; ++i)
        if (cells[i]) cells[i]->Print(out, px + x, py + y, indent + 1);
}
