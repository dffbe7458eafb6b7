#pragma once
// The page that asks for another directory when a record file (the session record, the Python
// script) cannot be made where it should go: it names the directory that failed and lets the
// user type or choose another. The chosen directory is the dialog's text "path_name".
// Only what the recording needs for now: the text field and a directory chooser.
#include <fx.h>

#include "gui/kit/kel_dialog_box.hpp"
#include "ktools/base/string.hpp"

class LogFilePathPanel : public KELDialogPanel {
    FXDECLARE(LogFilePathPanel)

public:
    enum { ID_BROWSE = FX::FXHorizontalFrame::ID_LAST, ID_LAST };

    /// `dialog` holds the page and gets the entry "path_name" (a KTools::String), seeded with
    /// `directory`.
    LogFilePathPanel(FX::FXComposite* parent, KELDataMixin* dialog, const KTools::String& directory);
    ~LogFilePathPanel() override;

    void Activate() override;
    void Apply() override;

    long onCmdBrowse(FX::FXObject*, FX::FXSelector, void*);

    FX::FXTextField* pathField = nullptr;
    KTools::String pathName;

protected:
    LogFilePathPanel() = default;
};
