#pragma once
// The three trees of a math text: the parser's items (atoms) and their fields, and the layout's
// positioned boxes that draw themselves into a CoverageMap. Every tree owns its children and is
// released by destroying its root. Lengths of boxes are 26.6 fixed point (1/64 pixel) with the y
// axis pointing down the image; a box's reference point lies on its baseline.
//
// Shared conventions:
// - Math style (int): 7 display, 6 display cramped, 5 text, 4 text cramped, 3 script, 2 script
//   cramped, 1 scriptscript, 0 scriptscript cramped; 8 and 9 the large-operator styles (sums and
//   integrals). Odd values are the uncramped forms.
// - Font word (int): bits 0-3 the family (0 roman, 1 calligraphic, 2 fraktur, 3 blackboard bold,
//   4 sans-serif, 5 typewriter, 6 symbol, 7 the word a text starts with), 16 bold, 32 italic.
// - Symbol code (int): a Unicode code point, or kMathGlyphCode plus a glyph index of the embedded
//   math font (values above kMathGlyphCode are glyph indices).
//
// The layout of items and fields (ToBox and its helpers) lives with the layout code; the drawing
// of boxes (Draw) with the rasterisation; the rest here.
#include <climits>
#include <iosfwd>
#include <memory>

#include "display/math/coverage_map.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class MathFontContext;
class MathField;
class MathList;
class Box;
class HorizBox;
class VertBox;

/// Added to a glyph index of the embedded math font to make a symbol code.
constexpr int kMathGlyphCode = 0x100000;
/// The delimiter kind that draws nothing ("." after \left or \right).
constexpr int kNullDelimiter = 20;
/// The automatic coordinate of HorizBox::Append and VertBox::Append.
constexpr int kAutoPos = INT_MIN;

/// One row of the delimiter glyph table: the base form (a symbol code: a code point, or for
/// \rslash kMathGlyphCode plus its glyph index) and the glyph indices of seven variants of
/// increasing size in the embedded math font.
struct MathDelimiter {
    int baseCode;
    int variants[7];
};

/// The row of a delimiter kind 0 to 19; null for the null delimiter (20), for -1 (a text that
/// names no delimiter) and for every other value, so that no caller indexes past the table.
const MathDelimiter* MathDelimiterRow(int kind);
/// The symbol code of a delimiter at a size: the base form for size 0, kMathGlyphCode plus
/// variant `size` for 1 to 7; 0 when the kind has no row or the size is outside 0 to 7.
int MathDelimiterCode(int kind, int size);

// ---------------------------------------------------------------------------------------------
// Items

/// The base of all atoms: a nucleus and two scripts (a FractionItem keeps its numerator in
/// `superscript` and its denominator in `subscript`), and the atom kind.
class MathItem {
public:
    enum Kind : int {
        kNull = 0, kOrd = 1, kBin = 2, kRel = 3, kOp = 4, kOpen = 5, kClose = 6, kMid = 7,
        kPunct = 8, kInner = 9, kAcc = 10, kRad = 11, kUnder = 12, kOver = 13, kFront = 14,
        kBdry = 15, kList = 16, kKern = 17, kFrac = 18, kStyle = 19, kMtx = 20, kChoice = 21,
    };

    // Declared in this order so that destruction releases subscript, superscript, nucleus.
    std::unique_ptr<MathField> nucleus;
    std::unique_ptr<MathField> superscript;
    std::unique_ptr<MathField> subscript;
    int kind;

    explicit MathItem(int itemKind) : kind(itemKind) {}
    MathItem(const MathItem&) = delete;
    MathItem& operator=(const MathItem&) = delete;
    virtual ~MathItem();

    /// True for every class: the parser attaches scripts to any item.
    virtual bool AcceptsScripts() const { return true; }
    /// The atom's box (owned by the caller) or none; `list` is the list the item belongs to,
    /// with its cursor at the item. May rewrite `kind`.
    virtual std::unique_ptr<Box> ToBox(int style, MathFontContext& fonts, MathList& list);
    /// One line with the kind's name, then each present part under "Nucleus:", "Super:", "Sub:".
    virtual void Print(std::ostream& out, int indent);

    /// The nucleus box with the scripts attached, in a new HorizBox.
    std::unique_ptr<HorizBox> AttachScripts(std::unique_ptr<Box> nucleusBox, std::unique_ptr<Box> superBox,
                                            std::unique_ptr<Box> subBox, int style, MathFontContext& fonts,
                                            bool integral);
};

/// The printed name of an item kind; the empty text outside 0 to 21.
const char* MathItemKindName(int kind);

/// An item made only to carry scripts (nucleus a BoxField when made for a script without base).
class NullItem : public MathItem {
public:
    NullItem() : MathItem(kNull) {}
};

class OrdItem : public MathItem {
public:
    OrdItem() : MathItem(kOrd) {}
};

class BinItem : public MathItem {
public:
    BinItem() : MathItem(kBin) {}
    std::unique_ptr<Box> ToBox(int style, MathFontContext& fonts, MathList& list) override;
};

class RelItem : public MathItem {
public:
    RelItem() : MathItem(kRel) {}
    std::unique_ptr<Box> ToBox(int style, MathFontContext& fonts, MathList& list) override;
};

class PunctItem : public MathItem {
public:
    PunctItem() : MathItem(kPunct) {}
    std::unique_ptr<Box> ToBox(int style, MathFontContext& fonts, MathList& list) override;
};

/// A large operator. `limits`: in display styles the scripts may go above and below;
/// `sizeVariant`: 0 none, 1 the display-size variant (style 8), 2 the integral variant (style 9).
class OpItem : public MathItem {
public:
    bool limits;
    int sizeVariant;

    OpItem(bool hasLimits, int variant) : MathItem(kOp), limits(hasLimits), sizeVariant(variant) {}
    std::unique_ptr<Box> ToBox(int style, MathFontContext& fonts, MathList& list) override;
    /// The limits above and below the nucleus, in a new VertBox; makes the item INNER.
    std::unique_ptr<VertBox> PlaceLimits(std::unique_ptr<Box> nucleusBox, std::unique_ptr<Box> superBox,
                                         std::unique_ptr<Box> subBox, int style, MathFontContext& fonts);
};

/// Opening delimiter. Unless the delimiter is the null one (or names no row of the table, as -1
/// does), the nucleus is a symbol of font word 6 with the table's code: the base form for size
/// 0, variant `size` (1 to 7) otherwise.
class OpenItem : public MathItem {
public:
    OpenItem(int delimiter, int size, const KTools::String& text);
};

class CloseItem : public MathItem {
public:
    CloseItem(int delimiter, int size, const KTools::String& text);
    std::unique_ptr<Box> ToBox(int style, MathFontContext& fonts, MathList& list) override;
};

/// A middle delimiter; its nucleus as for OpenItem, its kind REL.
class MidItem : public MathItem {
public:
    MidItem(int delimiter, int size, const KTools::String& text);
};

/// A sub-formula: nucleus a ListField (a braced group of other than one item, a \left ... \right
/// group).
class InnerItem : public MathItem {
public:
    InnerItem() : MathItem(kInner) {}
};

/// Nucleus the radicand.
class RadicalItem : public MathItem {
public:
    RadicalItem() : MathItem(kRad) {}
    std::unique_ptr<Box> ToBox(int style, MathFontContext& fonts, MathList& list) override;
};

/// Nucleus the overlined field.
class OverItem : public MathItem {
public:
    OverItem() : MathItem(kOver) {}
    std::unique_ptr<Box> ToBox(int style, MathFontContext& fonts, MathList& list) override;
};

/// Nucleus the underlined field.
class UnderItem : public MathItem {
public:
    UnderItem() : MathItem(kUnder) {}
    std::unique_ptr<Box> ToBox(int style, MathFontContext& fonts, MathList& list) override;
};

/// Nucleus the accented field; `accent` the accent's code point, `text` the command's text.
class AccentItem : public MathItem {
public:
    int accent;
    KTools::String text;

    AccentItem(int accentCode, const KTools::String& commandText)
        : MathItem(kUnder), accent(accentCode), text(commandText) {}
    std::unique_ptr<Box> ToBox(int style, MathFontContext& fonts, MathList& list) override;
};

/// A \left or \right edge of a group; `delimiter` is -1 for a text that names no delimiter.
/// No nucleus until the layout sizes the delimiter (SetDelimiter).
class BoundaryItem : public MathItem {
public:
    int delimiter;
    KTools::String text;

    BoundaryItem(int delimiterKind, const KTools::String& delimiterText)
        : MathItem(kBdry), delimiter(delimiterKind), text(delimiterText) {}
    /// Gives the edge a nucleus tall enough for height + depth and the kind OPEN or CLOSE.
    void SetDelimiter(bool opening, int height, int depth, int style, MathFontContext& fonts);
};

/// A space: `amount` in 1/65536 em, 0 the width of the font's space, 1 a negative thin space.
class KernItem : public MathItem {
public:
    int amount;

    explicit KernItem(int kernAmount) : MathItem(kKern), amount(kernAmount) {}
    std::unique_ptr<Box> ToBox(int style, MathFontContext& fonts, MathList& list) override;
};

/// A style switch for the rest of its list.
class StyleItem : public MathItem {
public:
    int style;

    explicit StyleItem(int mathStyle) : MathItem(kStyle), style(mathStyle) {}
};

/// Numerator in `superscript`, denominator in `subscript`.
class FractionItem : public MathItem {
public:
    /// Each list becomes a field: a list of exactly one item without scripts gives up that item's
    /// nucleus (the item is discarded); any other list is wrapped whole in a ListField.
    FractionItem(std::unique_ptr<MathList> numerator, std::unique_ptr<MathList> denominator);
    /// The two fields as they are (\frac).
    FractionItem(std::unique_ptr<MathField> numerator, std::unique_ptr<MathField> denominator);
    std::unique_ptr<Box> ToBox(int style, MathFontContext& fonts, MathList& list) override;
};

/// The cells of a \matrix or \choice: one ListField a cell, row after row; `rowCells` counts the
/// cells of the row being parsed.
class GridItem : public MathItem {
public:
    int cols = 0;
    int rows = 0;
    int rowCells = 0;
    KTools::List<std::unique_ptr<MathField>> cells;

protected:
    explicit GridItem(int itemKind) : MathItem(itemKind) {}
};

class MatrixItem : public GridItem {
public:
    MatrixItem() : GridItem(kMtx) {}
    std::unique_ptr<Box> ToBox(int style, MathFontContext& fonts, MathList& list) override;
};

class ChoiceItem : public GridItem {
public:
    ChoiceItem() : GridItem(kChoice) {}
    std::unique_ptr<Box> ToBox(int style, MathFontContext& fonts, MathList& list) override;
};

// ---------------------------------------------------------------------------------------------
// Fields

/// The base of an item's parts; a bare MathField is the empty field a parse error leaves: it has
/// no box and prints nothing. `kind`: 0 symbol or bare, 1 list, 2 box or delimiter.
class MathField {
public:
    enum Kind : int { kSymbolKind = 0, kListKind = 1, kBoxKind = 2 };

    int kind;

    explicit MathField(int fieldKind = kSymbolKind) : kind(fieldKind) {}
    MathField(const MathField&) = delete;
    MathField& operator=(const MathField&) = delete;
    virtual ~MathField();

    virtual std::unique_ptr<Box> ToBox(int style, MathFontContext& fonts);
    virtual void Print(std::ostream& out, int indent);
};

/// One glyph: font word, symbol code and the symbol's source text.
class SymbolField : public MathField {
public:
    int font;
    int code;
    KTools::String text;

    SymbolField(int fontWord, int symbolCode, const KTools::String& sourceText)
        : MathField(kSymbolKind), font(fontWord), code(symbolCode), text(sourceText) {}
    std::unique_ptr<Box> ToBox(int style, MathFontContext& fonts) override;
    void Print(std::ostream& out, int indent) override;
};

/// A sub-formula; owns its list.
class ListField : public MathField {
public:
    std::unique_ptr<MathList> list;

    explicit ListField(std::unique_ptr<MathList> subList);
    ~ListField() override;
    std::unique_ptr<Box> ToBox(int style, MathFontContext& fonts) override;
    /// "LIST", then every item of the list one level deeper; walks with the list's cursor, which
    /// is left at the item count.
    void Print(std::ostream& out, int indent) override;
    /// The result of a list whose first item is a \left edge, from the measured inner formula.
    std::unique_ptr<Box> ToBoxDelimited(std::unique_ptr<HorizBox> inner, int style, MathFontContext& fonts);
};

/// A delimiter the layout assembles to span `size` (1/64 pixel).
class DelimField : public MathField {
public:
    int delimiter;
    int size;

    DelimField(int delimiterKind, int span) : MathField(kBoxKind), delimiter(delimiterKind), size(span) {}
    std::unique_ptr<Box> ToBox(int style, MathFontContext& fonts) override;
    void Print(std::ostream& out, int indent) override;
};

/// An empty box: the nucleus of a NullItem.
class BoxField : public MathField {
public:
    BoxField() : MathField(kBoxKind) {}
    std::unique_ptr<Box> ToBox(int style, MathFontContext& fonts) override;
    void Print(std::ostream& out, int indent) override;
};

// ---------------------------------------------------------------------------------------------
// Lists

/// The sequence the parser builds (one per formula, group, cell, numerator and denominator).
class MathList {
public:
    /// Index of the current item; a negative value counts from the end.
    int cursor = 0;
    KTools::List<std::unique_ptr<MathItem>> items;

    MathList() = default;
    MathList(const MathList&) = delete;
    MathList& operator=(const MathList&) = delete;

    int Count() const { return items.Count(); }
    /// Adds the item at the end; the cursor goes to it.
    void Append(std::unique_ptr<MathItem> item);
    /// The slot of item i, a negative i counting from the end (-1 the last). Not range checked.
    std::unique_ptr<MathItem>& ItemAt(int i) { return items[i]; }
    /// The item at the cursor, or null when the cursor lies outside the list.
    MathItem* AtCursor();
    /// Deletes the item at the cursor, moves the later items down by one and moves the cursor
    /// back by one (the layout's driver then steps on to the next item).
    void RemoveAtCursor();
};

// ---------------------------------------------------------------------------------------------
// Boxes

/// Box kinds with the names the dump prints ("NULLB" ... "MBOX"); no class carries kNull or kGlue.
struct BoxKind {
    enum : int { kNull = 0, kSymbol = 1, kKern = 2, kGlue = 3, kRule = 4, kHoriz = 5, kVert = 6, kMatrix = 7 };
};

/// The printed name of a box kind; the empty text outside 0 to 7.
const char* BoxKindName(int kind);

/// The base of the layout tree. (`x`, `y`): reference point relative to the parent's; the
/// advance is `left` + `width` + `right`; `height` above the baseline, `depth` below.
class Box {
public:
    int x = 0;
    int y = 0;
    int left = 0;
    int width = 0;
    int right = 0;
    int height = 0;
    int depth = 0;
    int kind = BoxKind::kNull;

    Box() = default;
    explicit Box(int boxKind) : kind(boxKind) {}
    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;
    virtual ~Box();

    int Advance() const { return left + width + right; }

    /// Draws the box whose parent's reference point lies at (px, py), 1/64 pixel of the map.
    /// `outline` adds the debugging frames of the bearings and the ink.
    virtual void Draw(int px, int py, MathFontContext& fonts, CoverageMap& map, bool outline);
    /// One line: kind name, global and local position, width, height, depth in whole pixels;
    /// (px, py) is the parent's global position.
    virtual void Print(std::ostream& out, int px, int py, int indent) const;

protected:
    void PrintLine(std::ostream& out, int px, int py, int indent) const;
    void DrawOutline(int px, int py, CoverageMap& map) const;
};

/// One glyph, drawn from the font context's glyph cache. `sizeIndex` 0 to 4 (text, script,
/// scriptscript, the two large-operator sizes); `shift` an extra horizontal offset of the glyph
/// image (the radical layout sets it).
class SymbolBox : public Box {
public:
    int font;
    int code;
    int sizeIndex;
    int shift;
    KTools::String text;

    /// From a glyph's metrics; x and y start at 0.
    SymbolBox(int glyphLeft, int glyphWidth, int glyphRight, int glyphHeight, int glyphDepth, int fontWord,
              int symbolCode, int glyphSizeIndex, int glyphShift, const KTools::String& sourceText);
    void Draw(int px, int py, MathFontContext& fonts, CoverageMap& map, bool outline) override;
    void Print(std::ostream& out, int px, int py, int indent) const override;
};

/// A blank of `width`.
class KernBox : public Box {
public:
    KernBox() : Box(BoxKind::kKern) {}
};

/// A filled bar of `width` by `height` above its baseline (`depth` is not drawn).
class RuleBox : public Box {
public:
    RuleBox() : Box(BoxKind::kRule) {}
    void Draw(int px, int py, MathFontContext& fonts, CoverageMap& map, bool outline) override;
};

/// The children and the two placing operations shared by HorizBox and VertBox.
class ContainerBox : public Box {
public:
    KTools::List<std::unique_ptr<Box>> children;

    /// Puts the child at (cx, cy); the box's extents become the union of its old extents and
    /// the child's. Returns the child.
    Box* Place(std::unique_ptr<Box> child, int cx, int cy);
    /// Adds the child in a row: an automatic cx (kAutoPos) places it after everything placed so
    /// far, an automatic cy means 0. Returns the child.
    Box* Append(std::unique_ptr<Box> child, int cx = kAutoPos, int cy = kAutoPos);

    void Draw(int px, int py, MathFontContext& fonts, CoverageMap& map, bool outline) override;
    void Print(std::ostream& out, int px, int py, int indent) const override;

protected:
    explicit ContainerBox(int boxKind) : Box(boxKind) {}
};

class HorizBox : public ContainerBox {
public:
    HorizBox() : ContainerBox(BoxKind::kHoriz) {}
};

class VertBox : public ContainerBox {
public:
    VertBox() : ContainerBox(BoxKind::kVert) {}
};

/// A grid of `rows` x `cols` cells, row after row.
class MtxBox : public Box {
public:
    int rows = 0;
    int cols = 0;
    KTools::List<std::unique_ptr<Box>> cells;

    MtxBox() : Box(BoxKind::kMatrix) {}
    void Draw(int px, int py, MathFontContext& fonts, CoverageMap& map, bool outline) override;
    void Print(std::ostream& out, int px, int py, int indent) const override;
};

/// A grid with left-aligned cells; as MtxBox.
class ChoiceBox : public MtxBox {
public:
    ChoiceBox() = default;
};
