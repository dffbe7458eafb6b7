#pragma once
// The page that asks for another directory when a record file (the session record, the Python
// script) cannot be made where it should go: it names the directory that failed and offers the
// system's chooser in its directory mode. The dialog's plain text "path_name" names the failed
// directory until the dialog is accepted, and the chooser's directory from then on.
#include <fx.h>

#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "ktools/base/string.hpp"

class KELFilePanel;

class LogFilePathPanel : public KELDialogPanel {
    FXDECLARE(LogFilePathPanel)

public:
    /// `dialog` holds the page and gets the entry "path_name", seeded with `directory`: the one
    /// that failed, shown as it is.
    LogFilePathPanel(FX::FXComposite* parent, KELDataMixin* dialog, const KTools::String& directory);

    /// Takes the chooser's directory as the path, then lets the chooser keep its state.
    void Apply() override;

    KTools::String path;
    KELFilePanel* file_panel = nullptr;

protected:
    LogFilePathPanel() = default;
};
