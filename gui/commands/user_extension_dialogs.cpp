#include "gui/commands/user_extension_dialogs.hpp"

#include "fracture/rates/user_api.hpp"
#include "ktools/io/message_catalog.hpp"

// ---- UserExtensionOpts ----

FXIMPLEMENT(UserExtensionOpts, KELDialogPanel, nullptr, 0)

const int UserExtensionOpts::kHookBits[kHookCount] = {
    UserAPI::kOnInitialize,       UserAPI::kOnNewPoint,  UserAPI::kOnKinkAngle, UserAPI::kOnCyclesGrowthRate,
    UserAPI::kOnTimeGrowthRate, UserAPI::kOnStartStep, UserAPI::kOnEndStep,
};

const char* const UserExtensionOpts::kHookLabels[kHookCount] = {
    "Use the initialization (on_initialize) function",
    "Use the new point (on_new_point) function",
    "Use the kink angle (on_kink_angle) function",
    "Use the cycles growth rate (on_cycles_growth_rate) function",
    "Use the time growth rate (on_time_growth_rate) function",
    "Use the start step (on_start_step) function",
    "Use the end step (on_end_step) function",
};

UserExtensionOpts::UserExtensionOpts(FX::FXComposite* parent, KELDialogBox* dialog)
    : KELDialogPanel(parent, dialog, FX::LAYOUT_FILL)
{
    auto* column = new FX::FXVerticalFrame(this, FX::LAYOUT_FILL);
    auto* fileRow = new FX::FXHorizontalFrame(column, FX::LAYOUT_FILL_X);
    new FX::FXLabel(fileRow, KTools::Translate("User Python File:"));
    fileField = new FX::FXTextField(fileRow, 40, nullptr, 0, FX::FXuint(FX::TEXTFIELD_READONLY) | FX::FRAME_SUNKEN | FX::LAYOUT_FILL_X);
    for (int i = 0; i < kHookCount; ++i) hookButtons[i] = new FX::FXCheckButton(column, KTools::Translate(kHookLabels[i]));
}

void UserExtensionOpts::Fill(const KTools::String& fileName, int present, int enabled)
{
    presentHooks = present;
    fileField->setText(fileName.CStr());
    for (int i = 0; i < kHookCount; ++i) {
        const bool defined = (present & kHookBits[i]) != 0;
        hookButtons[i]->setCheck(defined && (enabled & kHookBits[i]) != 0);
        if (defined) hookButtons[i]->enable();
        else hookButtons[i]->disable();
    }
}

int UserExtensionOpts::CheckedHooks() const
{
    int hooks = 0;
    for (int i = 0; i < kHookCount; ++i)
        if (hookButtons[i]->getCheck()) hooks |= kHookBits[i];
    return hooks & presentHooks;
}

// ---- UserExtensionError ----

FXIMPLEMENT(UserExtensionError, FX::FXVerticalFrame, nullptr, 0)

UserExtensionError::UserExtensionError(FX::FXComposite* parent, const FX::FXString& labelText,
                                       const FX::FXString& errorText)
    : FX::FXVerticalFrame(parent, FX::LAYOUT_FILL)
{
    label = new FX::FXLabel(this, labelText);
    // Wide and tall enough for the closing lines of a Python traceback.
    text = new FX::FXText(this, nullptr, 0,
                          FX::FXuint(FX::TEXT_READONLY) | FX::LAYOUT_FILL | FX::LAYOUT_FIX_WIDTH | FX::LAYOUT_FIX_HEIGHT, 0, 0,
                          560, 140);
    text->setText(errorText);
}
