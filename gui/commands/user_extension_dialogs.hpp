#pragma once
// The panels of the user-extension command: the options page of a loaded hook file
// (UserExtensionOpts: the file's name and one check button per hook, offered only for the hooks
// the file defines) and the error panel of a file that did not import (UserExtensionError: a
// label over a read-only text). For now the options page keeps plain check buttons in a column;
// its final layout comes with the crack editing dialogs, and the command relies only on what is
// declared here.
#include <fx.h>

#include "gui/kit/kel_dialog_box.hpp"
#include "ktools/base/string.hpp"

class UserExtensionOpts : public KELDialogPanel {
    FXDECLARE(UserExtensionOpts)
protected:
    UserExtensionOpts() {}

public:
    /// The hook bits of the user-hook interface, in the order of the buttons.
    static constexpr int kHookCount = 7;
    static const int kHookBits[kHookCount];
    /// The button texts, untranslated, in the same order.
    static const char* const kHookLabels[kHookCount];

    UserExtensionOpts(FX::FXComposite* parent, KELDialogBox* dialog);

    /// Shows `fileName`; a button per hook, enabled when `present` has its bit and checked when
    /// `enabled` has it as well.
    void Fill(const KTools::String& fileName, int present, int enabled);
    /// The hook bits checked among the present ones.
    int CheckedHooks() const;

    FX::FXTextField* fileField = nullptr;
    FX::FXCheckButton* hookButtons[kHookCount] = {};
    int presentHooks = 0;
};

class UserExtensionError : public FX::FXVerticalFrame {
    FXDECLARE(UserExtensionError)
protected:
    UserExtensionError() {}

public:
    UserExtensionError(FX::FXComposite* parent, const FX::FXString& label, const FX::FXString& text);

    FX::FXLabel* label = nullptr;
    FX::FXText* text = nullptr;
};
