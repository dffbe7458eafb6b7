/*
 * Offers a list of language names as radio buttons and reports the pick through the observed
 * integer `chosen`, which all the buttons share. Saving only ends the modal loop and hides the
 * window, so the caller can still read `chosen` from the live object.
 */
#include "gui/app/framework/kel_language.hpp"

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/window_closing.hpp"

using namespace FX;

FXDEFMAP(KELLanguage) KELLanguageMap[] = {
    FXMAPFUNC(SEL_COMMAND, KELLanguage::ID_SAVE, KELLanguage::onCmdSave),
};

FXIMPLEMENT(KELLanguage, FXDialogBox, KELLanguageMap, ARRAYNUMBER(KELLanguageMap))

// The title and the prompt stay English: the dialog is shown before any catalogue is loaded,
// to choose which one to load.
KELLanguage::KELLanguage(FXApp* app, const KTools::List<KTools::String>& languages)
    : FXDialogBox(app, "Language", KelKit::WithCloseButton(DECOR_TITLE | DECOR_BORDER), 0, 0, 0, 0, 10, 10, 10, 10, 4, 4)
{
    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    new FXLabel(frame, "Select a languge:");
    for (int i = 0; i < languages.Count(); ++i)
        new KELRadioButtonObs(&chosen, i, frame, languages[i].CStr());
    new FXHorizontalSeparator(frame, FXuint(SEPARATOR_GROOVE) | LAYOUT_FILL_X);
    saveButton = new FXButton(frame, tr("&Save"), nullptr, this, ID_SAVE,
                              FXuint(BUTTON_DEFAULT) | BUTTON_INITIAL | FRAME_RAISED | FRAME_THICK | LAYOUT_CENTER_X, 0, 0,
                              0, 0, 30, 30, 2, 2);
    // Position 0 is set even for an empty list, where it names no language.
    chosen.Set(0);
}

long KELLanguage::onCmdSave(FXObject*, FXSelector, void*)
{
    // The 0 is what execute() returns and says nothing about the choice.
    getApp()->stopModal(this, 0);
    hide();
    return 1;
}
