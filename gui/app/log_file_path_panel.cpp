#include "gui/app/log_file_path_panel.hpp"

#include "gui/kit/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

FXDEFMAP(LogFilePathPanel) LogFilePathPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, LogFilePathPanel::ID_BROWSE, LogFilePathPanel::onCmdBrowse),
};

FXIMPLEMENT(LogFilePathPanel, KELDialogPanel, LogFilePathPanelMap, ARRAYNUMBER(LogFilePathPanelMap))

LogFilePathPanel::LogFilePathPanel(FXComposite* parent, KELDataMixin* dialog, const KTools::String& directory)
    : KELDialogPanel(parent, dialog, LAYOUT_FILL_X | LAYOUT_FILL_Y), pathName(directory)
{
    FXVerticalFrame* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    new FXLabel(column, KTools::Translate("A session file cannot be opened in the directory:"), nullptr, JUSTIFY_LEFT);
    new FXLabel(column, directory.CStr(), nullptr, JUSTIFY_LEFT);
    new FXLabel(column, KTools::Translate("please select a new directory"), nullptr, JUSTIFY_LEFT);
    FXHorizontalFrame* row = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    pathField = new FXTextField(row, 40, nullptr, 0, FXuint(TEXTFIELD_NORMAL) | LAYOUT_FILL_X);
    pathField->setText(directory.CStr());
    new FXButton(row, KTools::Translate("Browse..."), nullptr, this, ID_BROWSE, BUTTON_NORMAL);
    if (data != nullptr) data->InsertData("path_name", KELDataMixin::kString, &pathName);
}

// The entry goes with the dialog, which is read before the page and the dialog go.
LogFilePathPanel::~LogFilePathPanel() = default;

void LogFilePathPanel::Activate() { pathField->setText(pathName.CStr()); }

void LogFilePathPanel::Apply() { pathName = KTools::String(pathField->getText().text()); }

long LogFilePathPanel::onCmdBrowse(FXObject*, FXSelector, void*)
{
    FileQuestion question;
    question.title = KTools::Translate("Select a directory");
    question.directory = KTools::String(pathField->getText().text());
    question.directoryOnly = true;
    KTools::String chosen;
    if (UiPrompter::Current().OpenFile(getShell(), question, chosen)) pathField->setText(chosen.CStr());
    return 1;
}
