/*
 * Keeps a page of colour swatches and a line width field on top of its own copy of the settings,
 * and stores that copy on request. The constructor reads the settings once into colours_ and
 * lineWidth_; swatch messages and the field's data target then change these members, and Values
 * and Apply read the members, not the controls. Code that changes a value must therefore keep the
 * member and its control in step.
 */
#include "gui/prefs/kel_set_3d_color_panel.hpp"

#include "gui/kit/controls/kel_form.hpp"
#include "gui/kit/controls/kel_swatch.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"

using namespace FX;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

}  // namespace

FXDEFMAP(KELSet3DColorPanel) KELSet3DColorPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, KELSet3DColorPanel::ID_DEFAULTS, KELSet3DColorPanel::onCmdDefaults),
    FXMAPFUNC(SEL_CHANGED, 0, KELSet3DColorPanel::onChgColor),
};
FXIMPLEMENT(KELSet3DColorPanel, FXHorizontalFrame, KELSet3DColorPanelMap, ARRAYNUMBER(KELSet3DColorPanelMap))

KELSet3DColorPanel::KELSet3DColorPanel(FXComposite* parent, int /*flags*/)
    : FXHorizontalFrame(parent, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4)
{
    const KelPrefs::Colour3DPageValues stored = KelPrefs::ReadColour3DPage(KTools::Settings::Instance());
    for (std::size_t i = 0; i < colours_.size(); ++i) colours_[i] = stored.colours[i];
    lineWidth_ = stored.lineWidth;

    auto* column = new FXVerticalFrame(this, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(column, Tr("3D view colors"));
    auto* grid = new KELForm(column);
    // The loop index is the colour's place in the settings and also its grid row; with eight
    // colours these take rows 0 to 7 and the line width goes into row 8.
    for (int i = 0; i < KelPrefs::kViewColourCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        PlaceInCell(grid, new FXLabel(grid, Tr(KelPrefs::kViewColourKeys[at])), 0, i);
        swatches_[at] = PlaceInCell(grid, new KELColorSwatch(grid, this, colours_[at], 80, 20), 1, i);
    }
    PlaceInCell(grid, new FXLabel(grid, Tr("Line width:")), 0, KelPrefs::kViewColourCount);
    // The target keeps the address of lineWidth_, so an edit in the field lands in that member
    // without a handler here.
    lineWidthTarget_.connect(lineWidth_);
    lineWidthField_ = PlaceInCell(grid,
                           new FXTextField(grid, 10, &lineWidthTarget_, FXDataTarget::ID_VALUE,
                                           FXuint(TEXTFIELD_REAL) | FRAME_SUNKEN | FRAME_THICK),
                           1, KelPrefs::kViewColourCount);
    // Shown at once, before the first GUI update asks the data target.
    lineWidthField_->setText(KTools::String::Format("%g", static_cast<double>(lineWidth_)).CStr());
    new FXButton(this, Tr("Defaults"), nullptr, this, ID_DEFAULTS, FXuint(BUTTON_NORMAL) | LAYOUT_TOP);
}

KelPrefs::Colour3DPageValues KELSet3DColorPanel::Values() const
{
    KelPrefs::Colour3DPageValues v;
    for (std::size_t i = 0; i < colours_.size(); ++i) v.colours[i] = colours_[i];
    v.lineWidth = lineWidth_;
    return v;
}

void KELSet3DColorPanel::Apply() { KelPrefs::ApplyColour3DPage(Values(), KTools::Settings::Instance()); }

long KELSet3DColorPanel::onCmdDefaults(FXObject*, FXSelector, void*)
{
    const KelPrefs::Colour3DPageValues d = KelPrefs::DefaultColour3DPage();
    for (std::size_t i = 0; i < colours_.size(); ++i) {
        colours_[i] = d.colours[i];
        swatches_[i]->SetColor(colours_[i]);
    }
    // Setting the text alone would not do: the data target shows lineWidth_ and would bring the
    // old width back at a GUI update. With %g a width of 1.0 appears as 1.
    lineWidth_ = d.lineWidth;
    lineWidthField_->setText(KTools::String::Format("%g", static_cast<double>(lineWidth_)).CStr());
    return 1;
}

// The swatches share message id 0, so the sender tells which colour changed. A null ptr or an
// unknown sender changes nothing.
long KELSet3DColorPanel::onChgColor(FXObject* sender, FXSelector, void* ptr)
{
    if (ptr == nullptr) return 1;
    for (std::size_t i = 0; i < swatches_.size(); ++i) {
        if (static_cast<FXObject*>(swatches_[i]) == sender) {
            colours_[i] = *static_cast<FXColor*>(ptr);
            swatches_[i]->SetColor(colours_[i]);
        }
    }
    return 1;
}
