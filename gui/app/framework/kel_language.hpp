#pragma once
// KELLanguage: the small dialog the start-up shows on the first run, before the main window
// exists, to let the user pick the language of the user interface. One radio button per
// language offered; "&Save" ends the modal loop and the caller reads `chosen`, a position in
// the list of names. The dialog has no close box: a choice is always made, the first language
// unless the user picks another.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class KELLanguage : public FX::FXDialogBox {
    FXDECLARE(KELLanguage)
protected:
    KELLanguage() = default;

public:
    enum {
        ID_SAVE = 62,  ///< "&Save": ends the modal loop
        ID_LAST
    };
    static_assert(int(ID_SAVE) >= int(FX::FXDialogBox::ID_LAST), "the save command must not shadow a dialog box command");

    /// The dialog offering `languages`, in order, the first one chosen.
    KELLanguage(FX::FXApp* app, const KTools::List<KTools::String>& languages);
    KELLanguage(const KELLanguage&) = delete;
    KELLanguage& operator=(const KELLanguage&) = delete;

    /// Ends the modal loop with the value 0 and hides the dialog.
    long onCmdSave(FX::FXObject*, FX::FXSelector, void*);

    /// The position of the chosen language in the list of names.
    ObsInt chosen;
    FX::FXButton* saveButton = nullptr;
};
