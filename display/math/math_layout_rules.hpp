#pragma once
// The rules the math layout shares between the list driver, the delimiters and the
// constructions: the style table (size index, script styles, cramping), scaled font constants and
// the em of a style, pixel rounding, the attachment of scripts and the spacing between atoms.
// Lengths in 1/64 pixel, y down.
#include <memory>
#include <vector>

#include "display/math/math_font_context.hpp"
#include "display/math/math_tree.hpp"

namespace MathLayout {

/// Glyph size of a style: 0 and 1 second-level script (2), 2 and 3 script (1), 4 to 7 text (0),
/// 8 large operator (3), 9 integral (4); any other value as text.
int SizeIndexOf(int style);
/// Superscript and subscript styles of a style.
int SuperscriptStyle(int style);
int SubscriptStyle(int style);
/// The cramped form of a style (1 to 0, 3 to 2, 5 to 4, 7 to 6; others stay).
int CrampedStyle(int style);
/// True for the cramped styles 0, 2, 4 and 6.
bool IsCramped(int style);
/// True for the script styles 0 to 3.
bool IsScriptStyle(int style);

/// A font constant scaled with the scale of the style's size index.
int Scaled(MathConstant c, int style, const MathFontContext& fonts);
/// The em of a style.
int EmOf(int style, const MathFontContext& fonts);

/// v rounded up to a whole pixel, and to the nearest pixel (halves up).
inline int RoundUpToPixel(int v) { return (v + 63) & ~63; }
inline int RoundToPixel(int v) { return (v + 32) & ~63; }

/// The box of a field at a style; none for a missing field or one that gives no box.
std::unique_ptr<Box> FieldBox(MathField* field, int style, MathFontContext& fonts);
/// The box itself, or an empty box (kind NULLB, all lengths 0) in place of none.
std::unique_ptr<Box> OrEmpty(std::unique_ptr<Box> box);
/// The field as a symbol, or null when it is none (a list, a bare field, a box field).
const SymbolField* AsSymbol(const MathField* field);

/// Nucleus box N with superscript P and subscript B (either may be none) in a new HorizBox, the
/// script positions taken from the glyph of `symbolNucleus` when the nucleus is one symbol.
std::unique_ptr<HorizBox> AttachScripts(std::unique_ptr<Box> nucleusBox, std::unique_ptr<Box> superBox,
                                        std::unique_ptr<Box> subBox, int style, MathFontContext& fonts,
                                        bool integral, const SymbolField* symbolNucleus);

/// The minimum ink gaps between neighbouring atoms: `atoms[i]` is the item whose box is child i
/// of `row` (kinds as the layout left them); children move right where their gap is too small.
void SpaceAtoms(HorizBox& row, const std::vector<MathItem*>& atoms, int style, const MathFontContext& fonts);

}  // namespace MathLayout
