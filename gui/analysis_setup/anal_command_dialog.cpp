/*
 * Shows a command line read-only until Edit is pressed, then opens the same field for typing. The
 * field is bound to command, so text set by the caller appears in it and typed text goes straight
 * back. Edit itself leaves command as it is and only keeps a copy of it.
 */
#include "gui/analysis_setup/anal_command_dialog.hpp"

#include "gui/kit/controls/bound_controls.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

FXDEFMAP(AnalCommandDialog) AnalCommandDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, AnalCommandDialog::ID_EDIT, AnalCommandDialog::onCmdEdit),
};
FXIMPLEMENT(AnalCommandDialog, KELDialogBox, AnalCommandDialogMap, ARRAYNUMBER(AnalCommandDialogMap))

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

}  // namespace

AnalCommandDialog::AnalCommandDialog(FXWindow* owner, const FXString& caption)
    : KELDialogBox(owner, Tr("FE Analysis Command"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10)
{
    container->setHSpacing(10);
    container->setVSpacing(10);
    new FXLabel(container, caption);
    auto* frame = new FXVerticalFrame(container, FXuint(FRAME_SUNKEN) | LAYOUT_FILL_X);
    // "courier" is not installed on every system; the fixed face that is everywhere stands in.
    font = new FXFont(getApp(), "DejaVu Sans Mono", 12, FXFont::Normal, FXFont::Straight);
    field = new KELStringFieldObs(&command, frame, 65, nullptr, 0, FXuint(TEXTFIELD_NORMAL) | LAYOUT_FILL_X);
    field->setFont(font);
    field->setEditable(FALSE);
    editButton = new FXButton(container, Tr("Edit"), nullptr, this, ID_EDIT,
                              FXuint(BUTTON_NORMAL) | FRAME_RAISED | FRAME_THICK, 0, 0, 0, 0, 12, 12, 2, 2);
}

AnalCommandDialog::~AnalCommandDialog()
{
    // The field goes with the dialog's windows; it must not draw with a deleted font before.
    if (field != nullptr) field->setFont(getApp()->getNormalFont());
    // The text field only borrows its font, so the font is freed here, once the field has let go
    // of it.
    delete font;
}

long AnalCommandDialog::onCmdEdit(FXObject*, FXSelector, void*)
{
    // Copied before typing can start. A second press overwrites the copy with the text as edited
    // so far, so it need not be the caller's text.
    savedText = command.Get();
    edited = true;
    field->setEditable(TRUE);
    field->setTextColor(FXRGBA(255, 0, 0, 255));
    return 1;
}
