/*
 * Three wizard pages pass one text file along a chain: the file page reads lines, the content page
 * splits them into rows, and the columns page maps file columns to quantities. A page's Apply
 * hands over a pointer to data that stays in the page that made it, so the earlier pages must
 * outlive their use by the later ones. Changes to the delimiter, the markers or the missing flag
 * come back through the Update observers and parse the lines again. GetColumns finally reads the
 * rows through the same pointers, so it needs the wizard still alive.
 */
#include "gui/load_schedule/text_data_wizard.hpp"

#include <filesystem>
#include <system_error>

#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_file_panel.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KelLoad::TextColumnSplitter;
using KTools::String;
using KTools::Translate;

namespace {

// Fits the step dialog holding `page` to the default size of what it now shows.
void FitStepDialog(FXWindow* page)
{
    FXWindow* shell = page->getShell();
    if (shell == nullptr) return;
    shell->resize(shell->getDefaultWidth(), shell->getDefaultHeight());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The file page

FXIMPLEMENT(TextFileOpenPanel, KELWizardPanel, nullptr, 0)

TextFileOpenPanel::TextFileOpenPanel(FXComposite* parent)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y)
{
    const String patterns = BuildFilePatterns(KelStrings{"txt", "csv"}, KelStrings{"Text", "Comma Separated"});
    filePanel = new KELFilePanel(this, patterns, KELFilePanel::OPEN_FILE, LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

String TextFileOpenPanel::ChosenFile() const
{
    String name;
    filePanel->GetFileName(name);
    return name;
}

bool TextFileOpenPanel::IsValid()
{
    if (!filePanel->IsValid()) return false;
    const String name = ChosenFile();
    if (name.IsEmpty()) return false;
    String directory;
    filePanel->GetDirectory(directory);
    std::error_code ec;
    // Catches the directory under another spelling too, since equivalent compares the file system
    // entries and not the text. With the error_code overloads a name that does not exist gives
    // false here and again below, without an exception.
    if (std::filesystem::equivalent(name.CStr(), directory.CStr(), ec)) return false;
    // Only a plain file: a directory, a device or a pipe would never give lines, or never end.
    return std::filesystem::is_regular_file(name.CStr(), ec);
}

bool TextFileOpenPanel::Verify()
{
    // Nothing chosen: Next is disabled, a press arriving anyway does nothing. A name that is
    // no readable file (gone since it was listed, a directory) is reported by the read.
    if (!filePanel->IsValid() || ChosenFile().IsEmpty()) return false;
    const String name = ChosenFile();
    try {
        // Read into `staged` because the content page may already point at `lines` from an earlier
        // pass; a failed read then leaves what it shows untouched.
        staged = TextColumnSplitter::ReadFile(name);
        readError = String();
        return true;
    } catch (const TextColumnSplitter::ReadError& e) {
        readError = e.Message();
        staged.Clear();
        ShowOpenError(this, readError);
        return false;
    }
}

void TextFileOpenPanel::Apply()
{
    lines = std::move(staged);
    staged.Clear();
    filePanel->Apply();  // the chooser keeps its directory for the next chooser opened
    if (content == nullptr) return;
    // Without a preset the delimiter stays as it was: a txt file chosen after a csv file still
    // starts with 1, commas. On the first pass content->lines is still null, so a notification
    // from Set parses nothing and Reload does the one parse.
    if (TextColumnSplitter::PresetsCommas(ChosenFile())) content->delimiter.Set(1);
    content->lines = &lines;
    content->Reload(true);
}

// ---------------------------------------------------------------------------------------------
// The content page

FXIMPLEMENT(FileContentPanel, KELWizardPanel, nullptr, 0)

FileContentPanel::FileContentPanel(FXComposite* parent) : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y)
{
    // The values 0 and 1 are those the two radio buttons below stand for.
    delimiter.Set(0);
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* group = new FXGroupBox(column, Translate("Delimiters"), FXuint(GROUPBOX_NORMAL) | FRAME_RIDGE | LAYOUT_FILL_X);
    new KELRadioButtonObs(&delimiter, 0, group, Translate("Values separated by spaces or tabs"));
    new KELRadioButtonObs(&delimiter, 1, group, Translate("Values separated by commas"));
    auto* matrix = new FXMatrix(group, 2, MATRIX_BY_COLUMNS);
    new FXLabel(matrix, Translate("Start data delimiter:"));
    new KELStringFieldObs(&startMarker, matrix, 8);
    new FXLabel(matrix, Translate("End data delimiter:"));
    new KELStringFieldObs(&endMarker, matrix, 8);
    new FXLabel(matrix, Translate("Missing value flag:"));
    new KELStringFieldObs(&missingFlag, matrix, 8);
    auto* sunken = new FXVerticalFrame(column, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
                                       0, 0, 0, 0);
    preview = new KELFileContent(sunken, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // Observed only once `preview` exists, because Update can lead to Show, which uses it.
    delimiter.AddObserver(this, -1);
    startMarker.AddObserver(this);
    endMarker.AddObserver(this);
    missingFlag.AddObserver(this);
}

FileContentPanel::~FileContentPanel()
{
    // Members are destroyed after this body, so the observed values are still alive while the page
    // detaches.
    delimiter.RemoveObserver(this);
    startMarker.RemoveObserver(this);
    endMarker.RemoveObserver(this);
    missingFlag.RemoveObserver(this);
}

KelLoad::TextSplitSettings FileContentPanel::Settings() const
{
    KelLoad::TextSplitSettings settings;
    settings.delimiter = delimiter.Get();
    settings.startMarker = startMarker.Get();
    settings.endMarker = endMarker.Get();
    settings.missingFlag = missingFlag.Get();
    return settings;
}

void FileContentPanel::Update(int, int)
{
    // The arguments are ignored: Settings reads all four values afresh. The null check lets the
    // caller set markers and flag before a file is read.
    if (lines != nullptr) ParseAndShow();
}

void FileContentPanel::Update(const String&, int)
{
    if (lines != nullptr) ParseAndShow();
}

void FileContentPanel::Reload(bool resetMarkers)
{
    if (lines == nullptr) return;
    if (resetMarkers) {
        KelLoad::TextSplitSettings settings = Settings();
        // Works on a copy of the settings and may empty its markers. With "-" in both fields and a
        // file where they find no data, both come back empty, differ from the fields and are
        // written back below.
        TextColumnSplitter::ParseWithMarkerReset(*lines, settings, rows);
        if (startMarker.Get() != settings.startMarker || endMarker.Get() != settings.endMarker) {
            // Markers that find no data in a newly read file are cleared; the fields show it,
            // and the page does not parse once per cleared marker.
            startMarker.RemoveObserver(this);
            endMarker.RemoveObserver(this);
            // This replaces what SetDataMarkers gave, so a file chosen later starts without the
            // cleared marker.
            startMarker.Set(settings.startMarker);
            endMarker.Set(settings.endMarker);
            // Attached again so that the user's next edit parses; `rows` already matches the
            // cleared markers, so the skipped notifications lose nothing.
            startMarker.AddObserver(this);
            endMarker.AddObserver(this);
        }
        Show();
        return;
    }
    ParseAndShow();
}

void FileContentPanel::ParseAndShow()
{
    if (lines == nullptr) return;
    // Overwrites `rows` in place: a columns page that already holds its address sees the new
    // cells, but its picker is refreshed only by the next Apply.
    rows = TextColumnSplitter::Parse(*lines, Settings());
    Show();
}

void FileContentPanel::Show()
{
    // The rows go in before the fit, since the dialog's default size depends on them.
    preview->SetRows(rows);
    FitStepDialog(this);
}

void FileContentPanel::Activate() { FitStepDialog(this); }

void FileContentPanel::Apply()
{
    if (columns != nullptr) columns->SetData(&rows);
    FitStepDialog(this);
}

// ---------------------------------------------------------------------------------------------
// The columns page

FXIMPLEMENT(FileColumnsPanel, KELWizardPanel, nullptr, 0)

FileColumnsPanel::FileColumnsPanel(FXComposite* parent, const KelLoad::TextQuantities& q)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), quantities(q)
{
    auto* sunken = new FXVerticalFrame(this, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
                                       0, 0, 0, 0);
    // The picker is given the page's own copy of the quantities, not the constructor's argument,
    // which may be gone by the time the page is used.
    picker = new KELPickColumns(quantities, chosen, sunken, LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

void FileColumnsPanel::Activate() { FitStepDialog(this); }

bool FileColumnsPanel::IsValid()
{
    if (rows == nullptr) return false;
    // With load as quantity 1 and cycles as 2, picking 1 for both columns fails; changing the
    // first column to 2 makes the assignment complete.
    return TextColumnSplitter::AssignmentComplete(quantities, picker->Header()->RoleColumns());
}

void FileColumnsPanel::SetData(const KelLoad::TextRows* data)
{
    rows = data;
    // Null leaves the picker showing its former rows, while IsValid turns false.
    if (rows != nullptr) picker->SetRows(*rows);
}

// ---------------------------------------------------------------------------------------------
// The wizard

TextDataWizard::TextDataWizard(FXWindow* owner, const String& title, const KelLoad::TextQuantities& quantities)
    : KELVsWizard(owner)
{
    filePage = new TextFileOpenPanel(NewStepFrame());
    // Each page is added under its own key and the key of the page that follows: "file" leads to
    // "content", that to "columns", and the last names no successor.
    AddPage(filePage, title, "file", "content");
    contentPage = new FileContentPanel(NewStepFrame());
    AddPage(contentPage, Translate("File data"), "content", "columns");
    columnsPage = new FileColumnsPanel(NewStepFrame(), quantities);
    AddPage(columnsPage, Translate("Select data columns"), "columns", String());
    // Linked once all the pages exist; each Apply skips the handover while its link is null.
    filePage->content = contentPage;
    contentPage->columns = columnsPage;
}

void TextDataWizard::SetDataMarkers(const String& start, const String& end)
{
    // Before a file is read this only stores the text; afterwards a changed marker parses and
    // shows the rows at once.
    contentPage->startMarker.Set(start);
    contentPage->endMarker.Set(end);
}

void TextDataWizard::SetMissingValueFlag(const String& flag) { contentPage->missingFlag.Set(flag); }

void TextDataWizard::GetColumns(KelLoad::TextRows& out) const
{
    out.Clear();
    // Still null when the content page was never applied, which leaves `out` empty. How the wizard
    // ended is not looked at: after a cancel on the last page cells still come back, so the caller
    // has to go by the result of Execute.
    if (columnsPage->rows == nullptr) return;
    KTools::List<int> roleColumns;
    columnsPage->picker->GetRoleColumns(roleColumns);
    // Cells follow the order of the quantities, not of the file. With load on the second column
    // and cycles on the first, the row {"1000", "0.1"} becomes {"0.1", "1000"}, and the short row
    // {"7"} becomes {"", "7"}.
    out = TextColumnSplitter::Columns(*columnsPage->rows, roleColumns);
}
