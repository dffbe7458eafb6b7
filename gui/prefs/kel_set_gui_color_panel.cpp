/*
 * Edits the look of the program and its start-up window, and stores the result in two registries.
 * Colours and the font description are kept in members, because their controls only report a
 * choice or open a dialog; the scale, the window size and the two switches stay in their controls
 * until Values collects everything. The buttons change the page alone, and Apply passes the
 * collected values on to the settings and the toolkit registry.
 */
#include "gui/prefs/kel_set_gui_color_panel.hpp"

#include "gui/kit/controls/kel_form.hpp"
#include "gui/kit/controls/kel_swatch.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"

using namespace FX;
using KTools::String;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// The field has no target, so Values must fetch its text. The integer style limits which
// characters can be typed but checks neither range nor emptiness, so an empty text can reach
// ApplyWindowPage.
FXTextField* IntegerField(FXComposite* parent, int columns)
{
    return new FXTextField(parent, columns, nullptr, 0,
                           FXuint(TEXTFIELD_INTEGER) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK);
}

FXHorizontalFrame* Row(FXComposite* parent)
{
    return new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
}

}  // namespace

FXDEFMAP(KELSetGuiColorPanel) KELSetGuiColorPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, KELSetGuiColorPanel::ID_DEFAULTS, KELSetGuiColorPanel::onCmdDefaults),
    FXMAPFUNC(SEL_COMMAND, KELSetGuiColorPanel::ID_SELECT_FONT, KELSetGuiColorPanel::onCmdSelectFont),
    FXMAPFUNC(SEL_COMMAND, KELSetGuiColorPanel::ID_CURRENT_SIZE, KELSetGuiColorPanel::onCmdCurrentSize),
    FXMAPFUNC(SEL_COMMAND, KELSetGuiColorPanel::ID_DEFAULT_SIZE, KELSetGuiColorPanel::onCmdDefaultSize),
    FXMAPFUNC(SEL_CHANGED, 0, KELSetGuiColorPanel::onChgColor),
};
FXIMPLEMENT(KELSetGuiColorPanel, FXHorizontalFrame, KELSetGuiColorPanelMap, ARRAYNUMBER(KELSetGuiColorPanelMap))

KELSetGuiColorPanel::KELSetGuiColorPanel(FXComposite* parent, int ownerWidth, int ownerHeight)
    : FXHorizontalFrame(parent, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4), ownerWidth_(ownerWidth), ownerHeight_(ownerHeight)
{
    const KelPrefs::WindowPageValues stored = KelPrefs::ReadWindowPage(KTools::Settings::Instance());
    for (std::size_t i = 0; i < colours_.size(); ++i) colours_[i] = stored.colours[i];
    font_ = stored.font.CStr();
    // Kept for the size row's Defaults button and passed on by Values, as no control shows this
    // pair by itself.
    defaultWidth_ = stored.defaultWidth;
    defaultHeight_ = stored.defaultHeight;

    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* lookRow = Row(column);
    auto* grid = new KELForm(lookRow);
    PlaceInCell(grid, new FXLabel(grid, Tr("GUI Font")), 0, 0);
    PlaceInCell(grid, new FXButton(grid, Tr("Select"), nullptr, this, ID_SELECT_FONT), 1, 0);
    for (int i = 0; i < KelPrefs::kGuiColourCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // Row 0 holds the font button, so colour i goes into row i + 1: the first colour into row
        // 1, the sixth into row 6.
        PlaceInCell(grid, new FXLabel(grid, Tr(KelPrefs::kGuiColourLabels[at])), 0, i + 1);
        swatches_[at] = PlaceInCell(grid, new KELColorSwatch(grid, this, colours_[at], 80, 20), 1, i + 1);
    }
    // This button belongs to the row with the font and the colours, and resets just these; the
    // window size has a Defaults button of its own further down.
    new FXButton(lookRow, Tr("Defaults"), nullptr, this, ID_DEFAULTS, FXuint(BUTTON_NORMAL) | LAYOUT_TOP);

    new FXLabel(column, Tr("GUI Equation Display:"));
    auto* scaleRow = Row(column);
    new FXLabel(scaleRow, Tr("equation size scaling factor:"));
    scaleField_ = IntegerField(scaleRow, 6);
    scaleField_->setText(stored.scaleText.CStr());
    new FXLabel(scaleRow, "%");
    gammaCheck_ = new FXCheckButton(Row(column), Tr("gamma correct equations"));
    gammaCheck_->setCheck(stored.gammaCorrect ? TRUE : FALSE);

    new FXLabel(column, Tr("Startup Window Size:"));
    auto* sizeRow = Row(column);
    new FXLabel(sizeRow, Tr("width:"));
    widthField_ = IntegerField(sizeRow, 6);
    new FXLabel(sizeRow, Tr("height:"));
    heightField_ = IntegerField(sizeRow, 6);
    new FXButton(sizeRow, Tr("Current"), nullptr, this, ID_CURRENT_SIZE);
    new FXButton(sizeRow, Tr("Defaults"), nullptr, this, ID_DEFAULT_SIZE);
    widthField_->setText(stored.widthText.CStr());
    heightField_->setText(stored.heightText.CStr());

    openGlCheck_ = new FXCheckButton(column, Tr("use OpenGL version 1.1"));
    openGlCheck_->setCheck(stored.openGl11 ? TRUE : FALSE);
}

KelPrefs::WindowPageValues KELSetGuiColorPanel::Values() const
{
    KelPrefs::WindowPageValues v;
    for (std::size_t i = 0; i < colours_.size(); ++i) v.colours[i] = colours_[i];
    v.font = font_.text();
    v.scaleText = scaleField_->getText().text();
    // A FOX check button can also be in a third, undecided state; comparing with TRUE counts that
    // as off.
    v.gammaCorrect = gammaCheck_->getCheck() == TRUE;
    v.widthText = widthField_->getText().text();
    v.heightText = heightField_->getText().text();
    v.openGl11 = openGlCheck_->getCheck() == TRUE;
    v.defaultWidth = defaultWidth_;
    v.defaultHeight = defaultHeight_;
    return v;
}

void KELSetGuiColorPanel::Apply()
{
    FXRegistry& registry = getApp()->reg();
    // The lambda lets the page rules write toolkit entries without knowing FXRegistry; its entries
    // go into the section named by kLookSection.
    KelPrefs::ApplyWindowPage(Values(), KTools::Settings::Instance(), [&registry](const char* key, const String& value) {
        registry.writeStringEntry(KelPrefs::kLookSection, key, value.CStr());
    });
}

long KELSetGuiColorPanel::onCmdDefaults(FXObject*, FXSelector, void*)
{
    // Starts from the current page so that v is complete before the defaults go in. Only the font
    // and the colours are copied back, so the scale, the sizes and the switches keep what the user
    // entered.
    KelPrefs::WindowPageValues v = Values();
    KelPrefs::SetLookDefaults(v);
    font_ = v.font.CStr();
    for (std::size_t i = 0; i < colours_.size(); ++i) {
        colours_[i] = v.colours[i];
        swatches_[i]->SetColor(colours_[i]);
    }
    return 1;
}

long KELSetGuiColorPanel::onCmdSelectFont(FXObject*, FXSelector, void*)
{
    FXFontDialog dialog(this, Tr("Font Selection"), 0, 0, 0, 600, 380);
    FXFontDesc current;
    getApp()->getNormalFont()->getFontDesc(current);  // the font in use, not the pending one
    dialog.setFontSelection(current);
    // A result of 0 means the dialog was cancelled, and the pending font stays as it was.
    if (UiPrompter::Current().RunModal(dialog) == 0) return 1;
    FXFontDesc chosen;
    dialog.getFontSelection(chosen);
    // A temporary font serves only to turn the chosen description into the text form that font_
    // holds. The program's own font is not changed here.
    FXFont font(getApp(), chosen);
    font_ = font.getFont();
    return 1;
}

// Writes the numbers as plain decimal text, so 1024 and 768 become "1024" and "768". Both size
// buttons come through here, and nothing is stored until Apply.
void KELSetGuiColorPanel::SetSizeFields(int width, int height)
{
    widthField_->setText(FXString(String::Format("%d", width).CStr()));
    heightField_->setText(FXString(String::Format("%d", height).CStr()));
}

long KELSetGuiColorPanel::onCmdCurrentSize(FXObject*, FXSelector, void*)
{
    // The size handed to the constructor, so resizing the main window while the page is open does
    // not change what this button enters.
    SetSizeFields(ownerWidth_, ownerHeight_);
    return 1;
}

long KELSetGuiColorPanel::onCmdDefaultSize(FXObject*, FXSelector, void*)
{
    SetSizeFields(defaultWidth_, defaultHeight_);
    return 1;
}

// Finds the swatch by its sender, since they share message id 0, and copies the colour out of ptr
// at once. A null ptr or a sender that is not one of the swatches leaves the page unchanged.
long KELSetGuiColorPanel::onChgColor(FXObject* sender, FXSelector, void* ptr)
{
    if (ptr == nullptr) return 1;
    for (std::size_t i = 0; i < swatches_.size(); ++i) {
        if (static_cast<FXObject*>(swatches_[i]) == sender) colours_[i] = *static_cast<FXColor*>(ptr);
    }
    return 1;
}
