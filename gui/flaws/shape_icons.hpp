#pragma once
// The 17 shape pictures of the flaw wizard, drawn in code (about 128 x 128 pixels, the shape in
// outline with the letters of its fields as labels) and kept in the record's `shape_icons`, one
// slot per shape code. The notches reuse their crack's drawing and the user mesh void that of
// the user mesh crack; each code still has its own picture object.
#include <cstdint>
#include <vector>

#include <fx.h>

#include "gui/flaws/models/flaw_wizard_data.hpp"

namespace FlawShapes {

/// Width and height of a picture, in pixels (doubled with the kit's "doublesize" setting).
constexpr int kPictureSize = 128;

/// The picture of one shape code as RGBA pixels (kPictureSize squared, row by row, alpha 0 is
/// transparent); an unknown code gives an empty picture frame. Toolkit-free, so tests read it.
std::vector<std::uint32_t> DrawShape(int code);

/// The shape code whose drawing `code` reuses (11 -> 0, 12 -> 1, 13 -> 2, 14 -> 3, 15 -> 6,
/// 16 -> 9, others themselves).
int DrawingOf(int code);

/// The name of a shape code as its picture button's tooltip shows it ("Ellipse crack" for 0,
/// "User-defined void mesh" for 16); an unknown code gives the empty text. Untranslated.
const char* ShapeName(int code);

}  // namespace FlawShapes

/// The record's picture of one shape code: owns its toolkit icon (made, not yet created).
class ShapeIconHolder : public ShapePicture {
public:
    ShapeIconHolder(FX::FXApp* app, int code);
    ~ShapeIconHolder() override;
    ShapeIconHolder(const ShapeIconHolder&) = delete;
    ShapeIconHolder& operator=(const ShapeIconHolder&) = delete;

    FX::FXIcon* icon = nullptr;  ///< owned
};

/// Makes the picture of `code` and stores it in `data.shape_icons[code]`, deleting the one that
/// was stored there. `code` must be 0 to 16.
void StoreShapeIcon(FlawWizardData& data, FX::FXApp* app, int code);

/// The icon stored for shape `code`; null when none is stored or the code is outside 0 to 16.
FX::FXIcon* ShapeIcon(const FlawWizardData& data, int code);
