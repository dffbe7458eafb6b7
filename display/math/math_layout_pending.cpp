// Stand-ins for the item and field layouts until the layout lands: each gives no box. The layout's commit removes this file
// and its line in CMakeLists.txt.
#include "display/math/math_tree.hpp"

// Each function ignores its arguments and returns null, which the layout's callers read as no box
// and not as an error. A ListField therefore gives not even an empty row, and code that asks a
// parsed formula for its box must check for null before using it. No item changes its kind and no
// list loses an item, so the parsed tree stays as it was. Several of these members are also
// defined in display/math/math_layout.cpp, and linking both definitions into one program breaks
// the one-definition rule.
std::unique_ptr<Box> MathItem::ToBox(int, MathFontContext&, MathList&) { return nullptr; }
std::unique_ptr<Box> BinItem::ToBox(int, MathFontContext&, MathList&) { return nullptr; }
std::unique_ptr<Box> RelItem::ToBox(int, MathFontContext&, MathList&) { return nullptr; }
std::unique_ptr<Box> PunctItem::ToBox(int, MathFontContext&, MathList&) { return nullptr; }
std::unique_ptr<Box> OpItem::ToBox(int, MathFontContext&, MathList&) { return nullptr; }
std::unique_ptr<Box> CloseItem::ToBox(int, MathFontContext&, MathList&) { return nullptr; }
std::unique_ptr<Box> RadicalItem::ToBox(int, MathFontContext&, MathList&) { return nullptr; }
std::unique_ptr<Box> OverItem::ToBox(int, MathFontContext&, MathList&) { return nullptr; }
std::unique_ptr<Box> UnderItem::ToBox(int, MathFontContext&, MathList&) { return nullptr; }
std::unique_ptr<Box> AccentItem::ToBox(int, MathFontContext&, MathList&) { return nullptr; }
std::unique_ptr<Box> KernItem::ToBox(int, MathFontContext&, MathList&) { return nullptr; }
std::unique_ptr<Box> FractionItem::ToBox(int, MathFontContext&, MathList&) { return nullptr; }
std::unique_ptr<Box> MatrixItem::ToBox(int, MathFontContext&, MathList&) { return nullptr; }
std::unique_ptr<Box> ChoiceItem::ToBox(int, MathFontContext&, MathList&) { return nullptr; }
std::unique_ptr<Box> SymbolField::ToBox(int, MathFontContext&) { return nullptr; }
std::unique_ptr<Box> ListField::ToBox(int, MathFontContext&) { return nullptr; }
std::unique_ptr<Box> DelimField::ToBox(int, MathFontContext&) { return nullptr; }
std::unique_ptr<Box> BoxField::ToBox(int, MathFontContext&) { return nullptr; }
