/*
 * Reads the two default unit settings when the preferences dialog is built and writes them back
 * only in StoreSettings, so a dialog dropped without that call leaves the registry as it was.
 */
#include "gui/commands/model_io_dialogs.hpp"

#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"

FX::FXWindow* OwnerOrRoot(FX::FXWindow* owner)
{
    // A null owner needs the FXApp to exist already, since the root window is taken from it.
    return owner != nullptr ? owner : FX::FXApp::instance()->getRootWindow();
}

// ---- PreferenceDialog ----

FXIMPLEMENT(PreferenceDialog, FXDialogBox, nullptr, 0)

PreferenceDialog::PreferenceDialog(FX::FXWindow* owner, int w, int h)
    : FX::FXDialogBox(OwnerOrRoot(owner), FX::FXString(KTools::Translate("Preferences")),
                      FX::DECOR_TITLE | FX::DECOR_BORDER),
      width(w),
      height(h),
      defaultFemUnits(KTools::Settings::Instance().ReadString("prog_defs", "default_fem_units", "")),
      defaultDisplayUnits(KTools::Settings::Instance().ReadString("prog_defs", "default_display_units", ""))
{
}

void PreferenceDialog::StoreSettings() const
{
    KTools::Settings& settings = KTools::Settings::Instance();
    settings.WriteString("prog_defs", "default_fem_units", defaultFemUnits);
    settings.WriteString("prog_defs", "default_display_units", defaultDisplayUnits);
}
