/*
 * Stacks labels over a directory chooser and hands the result to the dialog through one string
 * member. The constructor seeds that member and registers its address; Apply later overwrites it
 * in place, so the entry needs no second insertion.
 */
#include "gui/app/log_file_path_panel.hpp"

#include "gui/kit/dialogs/kel_file_panel.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

FXIMPLEMENT(LogFilePathPanel, KELDialogPanel, nullptr, 0)

LogFilePathPanel::LogFilePathPanel(FXComposite* parent, KELDataMixin* dialog, const KTools::String& directory)
    : KELDialogPanel(parent, dialog, LAYOUT_FILL_X | LAYOUT_FILL_Y), path(directory)
{
    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(frame, FXString(KTools::Translate("A session file cannot be opened in the directory:")), nullptr,
                JUSTIFY_LEFT);
    // The directory is the user's own text: shown as it is, never looked up in the catalogue.
    new FXLabel(frame, FXString(directory.CStr()), nullptr, JUSTIFY_LEFT);
    new FXLabel(frame, FXString(KTools::Translate("please select a new directory")), nullptr, JUSTIFY_LEFT);
    new FXHorizontalSeparator(frame, FXuint(SEPARATOR_GROOVE) | LAYOUT_FILL_X);
    file_panel = new KELFilePanel(frame, KTools::String(), KELFilePanel::SELECT_DIR, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    file_panel->data = dialog;
    new FXHorizontalSeparator(frame, FXuint(SEPARATOR_GROOVE) | LAYOUT_FILL_X);
    // Registers the member, not the constructor's argument, so the page must outlive every read of
    // the entry. With a null dialog the page is still built, but no entry is made.
    if (dialog != nullptr) dialog->InsertData("path_name", KELDataMixin::kString, &path);
}

void LogFilePathPanel::Apply()
{
    file_panel->GetFileName(path);
    file_panel->Apply();
}
