/*
 * Turns a text file into a spectrum in three steps that share values owned by the wizard: the file
 * name, the split rows, the delimiter and the first-line flag. Each page holds pointers to these
 * values, so what one page stores is what the next one reads when it is activated. The spectrum is
 * first staged by the last page's check and published only by its Apply. The caller then takes a
 * copy, and it has to do so while the wizard still exists.
 */
#include "gui/load_schedule/cycle_file_wizard.hpp"

#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_file_panel.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KelLoad::SpectrumParser;
using KTools::String;
using KTools::Translate;

namespace {

// Brings the step's top-level window back to its default size, since a page's content can grow or
// shrink once file data is put into it.
void FitStepDialog(FXWindow* page)
{
    FXWindow* shell = page->getShell();
    if (shell == nullptr) return;
    shell->resize(shell->getDefaultWidth(), shell->getDefaultHeight());
}

}  // namespace

// --- The file page ----------------------------------------------------------------------------

FXIMPLEMENT(SelectSpectFilePanel, KELWizardPanel, nullptr, 0)

SelectSpectFilePanel::SelectSpectFilePanel(FXComposite* parent, String* name)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), fileName(name)
{
    const String patterns =
        BuildFilePatterns(KelStrings{"txt", "csv"}, KelStrings{Translate("text file"), Translate("comma separated")});
    filePanel = new KELFilePanel(this, patterns, KELFilePanel::OPEN_FILE, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // The shared name starts out empty and is filled by Apply, so later pages see no name until
    // this page is accepted.
    if (fileName != nullptr) *fileName = String();
}

bool SelectSpectFilePanel::IsValid()
{
    // The chooser's own check is not enough here: the name it gives back must also be non-empty,
    // because the next page opens it.
    if (!filePanel->IsValid()) return false;
    String name;
    filePanel->GetFileName(name);
    return !name.IsEmpty();
}

void SelectSpectFilePanel::Apply()
{
    String name;
    filePanel->GetFileName(name);
    if (fileName != nullptr) *fileName = name;
    filePanel->Apply();
}

// --- The delimiter page -----------------------------------------------------------------------

FXIMPLEMENT(SpectDelimiterPanel, KELWizardPanel, nullptr, 0)

SpectDelimiterPanel::SpectDelimiterPanel(FXComposite* parent, String* name, KelLoad::TextRows* cells, ObsInt* delim,
                                         ObsBool* ignoreFirst)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y),
      fileName(name),
      rows(cells),
      delimiter(delim),
      ignoreFirstLine(ignoreFirst)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* group = new FXGroupBox(column, Translate("Delimiters"), FXuint(GROUPBOX_NORMAL) | FRAME_RIDGE | LAYOUT_FILL_X);
    new KELRadioButtonObs(delimiter, 0, group, Translate("Values separated by spaces or tabs"));
    new KELRadioButtonObs(delimiter, 1, group, Translate("Values separated by commas"));
    auto* data = new FXGroupBox(column, Translate("Data preview"),
                                FXuint(GROUPBOX_NORMAL) | FRAME_RIDGE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    new KELCheckButtonObs(ignoreFirstLine, data, Translate("Ignore first line of data"));
    auto* sunken = new FXVerticalFrame(data, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0,
                                       0, 0, 0);
    preview = new KELFileContent(sunken, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // The casts pick one of the page's two observer bases. The preview is created before this
    // point because both Update methods draw into it.
    delimiter->AddObserver(static_cast<IntObserver*>(this), -1);
    ignoreFirstLine->AddObserver(static_cast<BoolObserver*>(this), -1);
    delimiter->Set(0);
    ignoreFirstLine->Set(false);
}

SpectDelimiterPanel::~SpectDelimiterPanel()
{
    // The observed values belong to the wizard, so they must still be alive here; the wizard's
    // destructor deletes the pages first for this reason.
    delimiter->RemoveObserver(static_cast<IntObserver*>(this));
    ignoreFirstLine->RemoveObserver(static_cast<BoolObserver*>(this));
}

void SpectDelimiterPanel::Activate()
{
    // While busy is set, the two Set calls below do not redraw through Update. The single Resplit
    // afterwards then works on the final delimiter and also runs when neither value changed.
    busy = true;
    lines.Clear();
    // A file that cannot be opened or read gives no lines: the preview stays empty and the
    // columns page offers no column, so the import cannot be finished.
    try {
        lines = SpectrumParser::ReadFile(*fileName);
    } catch (const SpectrumParser::ReadError&) {
        lines.Clear();
    }
    delimiter->Set(SpectrumParser::PresetsCommas(*fileName) ? 1 : 0);
    // The count is tested first because an empty or unreadable file leaves no lines[0] to look at.
    ignoreFirstLine->Set(lines.Count() > 0 && SpectrumParser::LooksLikeHeader(lines[0]));
    Resplit();
    busy = false;
    FitStepDialog(this);
}

void SpectDelimiterPanel::Update(int, int)
{
    // A new delimiter splits the lines kept from Activate again; the file is not read a second
    // time.
    if (!busy) Resplit();
}

void SpectDelimiterPanel::Update(bool, int)
{
    // The rows always keep the first line, whatever the flag says. The flag takes effect when the
    // columns page passes it to BuildFromFile.
    if (!busy) preview->SetRows(*rows);
}

void SpectDelimiterPanel::Resplit()
{
    *rows = SpectrumParser::Split(lines, delimiter->Get());
    preview->SetRows(*rows);
}

// --- The columns page -------------------------------------------------------------------------

FXIMPLEMENT(SpectDefinePanel, KELWizardPanel, nullptr, 0)

KelLoad::TextQuantities SpectDefinePanel::Roles()
{
    // Columns() depends on this order: after "ignore" it takes Max, Min and Count as entries 0, 1
    // and 2. The flag is true for the two roles the page insists on.
    return {{Translate("ignore"), false}, {Translate("Max"), true}, {Translate("Min"), true}, {Translate("Count"), false}};
}

SpectDefinePanel::SpectDefinePanel(FXComposite* parent, KelLoad::TextRows* cells, ObsBool* ignoreFirst,
                                   const String* name)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), rows(cells), ignoreFirstLine(ignoreFirst), fileName(name)
{
    roles = Roles();
    auto* group = new FXGroupBox(this, Translate("Select the Max and Min columns"),
                                 FXuint(GROUPBOX_NORMAL) | FRAME_RIDGE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* sunken = new FXVerticalFrame(group, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
                                       0, 0, 0, 0);
    picker = new KELPickColumns(roles, chosen, sunken, LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

void SpectDefinePanel::Activate()
{
    // The rows are taken anew on each showing, as the user may have gone back and changed the file
    // or the delimiter.
    picker->SetRows(*rows);
    FitStepDialog(this);
}

bool SpectDefinePanel::IsValid()
{
    return KelLoad::TextColumnSplitter::AssignmentComplete(roles, picker->Header()->RoleColumns());
}

KelLoad::SpectrumColumns SpectDefinePanel::Columns() const
{
    KTools::List<int> roleColumns;
    picker->GetRoleColumns(roleColumns);
    // A column of -1 means that the role was not given. A role list of {2, 0}, for example, yields
    // max 2, min 0 and count -1.
    KelLoad::SpectrumColumns columns{-1, -1, -1};
    if (roleColumns.Count() > 0) columns.max = roleColumns[0];
    if (roleColumns.Count() > 1) columns.min = roleColumns[1];
    if (roleColumns.Count() > 2) columns.count = roleColumns[2];
    return columns;
}

bool SpectDefinePanel::Verify()
{
    try {
        // The build goes into staged, not result, so a failed attempt never reaches GetSpectrum.
        staged = std::make_unique<LoadSpectrum>(
            SpectrumParser::BuildFromFile(*rows, ignoreFirstLine->Get(), Columns(), fileName ? *fileName : String()));
        return true;
    } catch (const SpectrumParser::ReadError& e) {
        // Drops a spectrum staged by an earlier successful check, so Apply cannot publish one that
        // no longer matches the page.
        staged.reset();
        UiPrompter::Current().Message(MessageKind::Error, getShell(), Translate("Spectrum file"), e.Message().CStr());
        return false;
    }
}

void SpectDefinePanel::Apply()
{
    // Verify normally has staged the spectrum already. If a build still gives nothing, an empty
    // spectrum is published, so result is never null after Apply; the move leaves staged null
    // again.
    if (!staged) Verify();
    result = staged ? std::move(staged) : std::make_unique<LoadSpectrum>();
}

// --- The wizard -------------------------------------------------------------------------------

SpectrumWizard::SpectrumWizard(FXWindow* owner) : KELVsWizard(owner)
{
    // The last argument of each AddPage call repeats the third argument of the page that follows,
    // so these names must be changed together.
    selectPage = new SelectSpectFilePanel(NewStepFrame(), &fileName);
    AddPage(selectPage, Translate("Select a spectrum file"), "Select", "Delimiter");
    delimiterPage = new SpectDelimiterPanel(NewStepFrame(), &fileName, &rows, &delimiter, &ignoreFirstLine);
    AddPage(delimiterPage, Translate("Spectrum file delimiter"), "Delimiter", "Define");
    definePage = new SpectDefinePanel(NewStepFrame(), &rows, &ignoreFirstLine, &fileName);
    AddPage(definePage, Translate("Define spectrum file columns"), "Define", String());
}

void SpectrumWizard::GetSpectrum(LoadSpectrum& target) const
{
    if (definePage->result) target = *definePage->result;
}

SpectrumWizard::~SpectrumWizard()
{
    // The step dialogs and their pages go first: the pages observe the wizard's values, which
    // are destroyed after this body.
    for (KELWizardDBox* step : steps) delete step;
    // The list still holds pointers to the deleted dialogs; it is emptied before the base class
    // destructor runs.
    steps.Clear();
    history.Clear();
}
