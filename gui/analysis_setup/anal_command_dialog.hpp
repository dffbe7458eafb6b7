#pragma once
// The dialog that shows the command line an analysis code will be started with and lets the
// engineer edit it after pressing "Edit". Built on the caller's stack for one use: the caller sets
// `command` before running it and copies it (and, for ANSYS, `edited` and `savedText`) out after
// an accepted run. Owns its fixed font.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "ktools/base/string.hpp"

class AnalCommandDialog : public KELDialogBox {
    FXDECLARE(AnalCommandDialog)
protected:
    AnalCommandDialog() {}

public:
    enum { ID_EDIT = 68 };

    /// `caption` comes translated from the caller (or untranslated for the codes without a
    /// catalogue entry).
    AnalCommandDialog(FX::FXWindow* owner, const FX::FXString& caption);
    ~AnalCommandDialog() override;
    AnalCommandDialog(const AnalCommandDialog&) = delete;
    AnalCommandDialog& operator=(const AnalCommandDialog&) = delete;

    /// Edit: keeps the text as it stands in `savedText`, sets `edited` and lets the field be
    /// edited, in red.
    long onCmdEdit(FX::FXObject*, FX::FXSelector, void*);

    ObsString command;          ///< the text field's value
    bool edited = false;        ///< Edit was pressed
    KTools::String savedText;   ///< the command as it was at the last press of Edit
    FX::FXFont* font = nullptr;  ///< owned
    FX::FXTextField* field = nullptr;
    FX::FXButton* editButton = nullptr;
};
