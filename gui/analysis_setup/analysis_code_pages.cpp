/*
 * Builds the wizard pages that pick an analysis code and name the job, and shares their values
 * with the other pages through the wizard's named data. Both code pages draw their buttons with
 * CodeForm, lock them with FixCode and turn the chosen code into a successor index. The growth
 * page takes the base name and step from fields, while the static file page takes the name from a
 * file chooser. Where a page has a message line, its IsValid also rewrites that line, so a
 * validity check is what brings the refusal text up to date.
 */
#include "gui/analysis_setup/analysis_code_pages.hpp"

#include "gui/analysis_setup/models/analysis_page_rules.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_file_panel.hpp"
#include "gui/kit/controls/kel_form.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

FXIMPLEMENT(AnalysisCodePanel, KELWizardPanel, nullptr, 0)
FXIMPLEMENT(StaticAnalysisCodePanel, KELWizardPanel, nullptr, 0)
FXIMPLEMENT(StaticAnalFilePanel, KELWizardPanel, nullptr, 0)

namespace {

// A label of fixed height (LAYOUT_FIX_HEIGHT) takes the height of one line of its font.
void KeepOneLine(FXLabel* label)
{
    if (label == nullptr || label->getFont() == nullptr) return;
    // The height is set by hand because the fixed-height hint stops the layout from working it
    // out. A font height of 15 with padding 2 and 2 and no border gives 19.
    label->setHeight(label->getFont()->getFontHeight() + label->getPadTop() + label->getPadBottom() +
                     2 * label->getBorderWidth());
}

// The product names stay as they are in every language.
const char* const kCodeLabels[5] = {"ANSYS", "ABAQUS", "NASTRAN", "SIERRA", "OxBOLT"};

// Returns the translated text as an FXString, the type the widgets take.
FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// The group box "Analysis Code" with its grid; row 0 holds the code buttons.
KELForm* CodeForm(FXComposite* page, ObsInt& code, int offered, KELRadioButtonObs* (&buttons)[5])
{
    auto* group = new FXGroupBox(page, Tr("Analysis Code"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X, 0, 0,
                                 0, 0, 4, 4, 4, 4, 4, 4);
    auto* form = new KELForm(group, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    new FXLabel(form, Tr("Analysis code:"));
    // The first two numbers are column and row, and the call places the child created just before
    // it, so each call must directly follow its widget.
    form->PlaceLastChild(0, 0, 1, 1, 0, 2);
    auto* row = new FXHorizontalFrame(form, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0);
    form->PlaceLastChild(1, 0, 1, 1, 0, 2);
    // The codes are bits of the offered mask, and kSetupCodes and kCodeLabels must keep the same
    // order. A mask of kSetupCodes[0] | kSetupCodes[2] makes the ANSYS and NASTRAN buttons and
    // leaves the other three entries null, so users of the array must test for null.
    for (int i = 0; i < 5; ++i)
        buttons[i] = (offered & kSetupCodes[i]) != 0 ? new KELRadioButtonObs(&code, kSetupCodes[i], row, kCodeLabels[i])
                                                     : nullptr;
    return form;
}

void FixCode(ObsInt& code, KELRadioButtonObs* const (&buttons)[5], int value)
{
    // The value is stored even when no button stands for it.
    code.Set(value);
    bool offeredCode = false;
    for (int i = 0; i < 5; ++i) offeredCode = offeredCode || (buttons[i] != nullptr && kSetupCodes[i] == value);
    // Without a button for the value, the offered buttons stay enabled; disabling them would leave
    // nothing to choose.
    if (!offeredCode) return;
    for (int i = 0; i < 5; ++i)
        if (buttons[i] != nullptr && kSetupCodes[i] != value) buttons[i]->disable();
}

void ShowMessage(FXLabel* label, const KTools::String& text)
{
    if (label == nullptr) return;
    const FXString shown(text.CStr());
    // IsValid may run often, so unchanged text is not set again.
    if (label->getText() != shown) label->setText(shown);
}

// Presses the wizard's Next for a double click in the chooser, only while the page is valid,
// as the button itself would be.
class NextWhileValid : public FXObject {
public:
    // Both pointers are borrowed, and the page owns this object.
    NextWhileValid(KELWizardPanel* page_, KELWizard* wizard_) : page(page_), wizard(wizard_) {}
    long handle(FXObject* sender, FXSelector sel, void* ptr) override
    {
        // Only the chooser's command is turned into Next; other message types get the default
        // handling.
        if (FXSELTYPE(sel) != SEL_COMMAND) return FXObject::handle(sender, sel, ptr);
        // Returning 1 marks the double click as handled without moving on. For the file page, this
        // IsValid call also refreshes base_name and the refusal line.
        if (wizard == nullptr || !page->IsValid()) return 1;
        return wizard->handle(wizard->nextButton, FXSEL(SEL_COMMAND, KELWizard::ID_NEXT), nullptr);
    }
    KELWizardPanel* page;
    KELWizard* wizard;
};

}  // namespace

// ---- AnalysisCodePanel

AnalysisCodePanel::AnalysisCodePanel(FXComposite* parent, KELWizard* owner, int codes)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner), offered_codes(codes)
{
    data = owner;
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    KELForm* form = CodeForm(column, analysis_code, offered_codes, code_buttons);
    new FXLabel(form, Tr("Base filename (avoid spaces and special characters):"));
    form->PlaceLastChild(0, 1, 1, 1, 0, 2);
    new KELStringFieldObs(&base_name, form, 50, nullptr, 0, FRAME_SUNKEN | FRAME_THICK);
    form->PlaceLastChild(1, 1, 1, 1, 0, 2);
    new FXLabel(form, Tr("Current crack growth step:"));
    form->PlaceLastChild(0, 2, 1, 1, 0, 2);
    new KELIntFieldObs(&current_step, form, 50, nullptr, 0, JUSTIFY_RIGHT);
    form->PlaceLastChild(1, 2, 1, 1, 0, 2);
    message_label = new FXLabel(column, "", nullptr, FXuint(LABEL_NORMAL) | JUSTIFY_LEFT | LAYOUT_FILL_X);
    if (wizard != nullptr) {
        // The wizard gets pointers to this page's members, so they must outlive its use of them.
        wizard->InsertData("base_name", KELDataMixin::kObsString, &base_name);
        wizard->InsertData("current_step", KELDataMixin::kObsInt, &current_step);
    }
    current_step.Set(1);
    base_name.Set("");
    if (wizard != nullptr) wizard->InsertData("analysis_code", KELDataMixin::kObsInt, &analysis_code);
}

bool AnalysisCodePanel::IsValid()
{
    // Reads the shared values by name when there is a wizard and falls back to the page's own
    // members without one.
    const KTools::String name = wizard != nullptr ? wizard->GetText("base_name") : base_name.Get();
    const int step = wizard != nullptr ? wizard->GetInt("current_step") : current_step.Get();
    const KelSetup::GrowthRefusal refusal = KelSetup::GrowthCodePageRefusal(name, step);
    // The text and the result come from the same refusal value, so they cannot disagree.
    ShowMessage(message_label, KelSetup::GrowthRefusalText(refusal));
    return refusal == KelSetup::GrowthRefusal::kNone;
}

// The result is a position in the successor list given to AddPage, so that list must follow the
// order CodePageIndex uses.
int AnalysisCodePanel::NextPage() { return KelSetup::CodePageIndex(analysis_code.Get()); }

void AnalysisCodePanel::FixAnalysisCode(int code) { FixCode(analysis_code, code_buttons, code); }

// ---- StaticAnalysisCodePanel

StaticAnalysisCodePanel::StaticAnalysisCodePanel(FXComposite* parent, KELWizard* owner, int codes, int start)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner), offered_codes(codes), analysis_code(start)
{
    data = owner;
    CodeForm(this, analysis_code, offered_codes, code_buttons);
    if (wizard != nullptr) wizard->InsertData("analysis_code", KELDataMixin::kObsInt, &analysis_code);
    // A start value of -1 is replaced by 2; any other start value stays as passed.
    if (analysis_code.Get() == -1) analysis_code.Set(2);
}

bool StaticAnalysisCodePanel::IsValid() { return KelSetup::StaticCodePageValid(analysis_code.Get()); }

int StaticAnalysisCodePanel::NextPage() { return KelSetup::CodePageIndex(analysis_code.Get()); }

void StaticAnalysisCodePanel::FixAnalysisCode(int code) { FixCode(analysis_code, code_buttons, code); }

// ---- StaticAnalFilePanel

StaticAnalFilePanel::StaticAnalFilePanel(FXComposite* parent, KELWizard* owner)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner)
{
    data = owner;
    auto* group = new FXGroupBox(this, Tr("Specify an Fdb File Name"),
                                 FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4,
                                 4, 4, 4, 4);
    auto* column = new FXVerticalFrame(group, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    warning_label = new FXLabel(
        column, Tr("Uncracked filename CANNOT be used (avoid spaces and special characters in the name)."), nullptr,
        FXuint(LABEL_NORMAL) | JUSTIFY_LEFT | LAYOUT_FILL_X);
    // The refusal line keeps its room while empty (sized in create, once its font is known): a
    // refusal appearing must not push the chooser's rows out of the page.
    message_label =
        new FXLabel(column, "", nullptr, FXuint(LABEL_NORMAL) | JUSTIFY_LEFT | LAYOUT_FILL_X | LAYOUT_FIX_HEIGHT);
    // The two lists are paired by position: fdb goes with the database name.
    KelStrings extensions;
    extensions.Append("fdb");
    KelStrings names;
    names.Append(KTools::Translate("KELVANE Database"));
    chooser = new KELFilePanel(column, BuildFilePatterns(extensions, names), KELFilePanel::SAVE_FILE,
                               LAYOUT_FILL_X | LAYOUT_FILL_Y);
    chooser->data = owner;
    if (wizard != nullptr) {
        // A double click in the chooser goes to the forwarder, which checks the page before
        // passing Next to the wizard.
        next_forwarder = new NextWhileValid(this, wizard);
        chooser->acceptSender = wizard->nextButton;
        chooser->acceptTarget = next_forwarder;
        chooser->acceptMessage = KELWizard::ID_NEXT;
        // The wizard sees a plain string here, not an observed one; IsValid and Apply fill it from
        // the chooser.
        wizard->InsertData("base_name", KELDataMixin::kString, &base_name);
        wizard->InsertData("current_step", KELDataMixin::kInt, &current_step);
    }
}

StaticAnalFilePanel::~StaticAnalFilePanel()
{
    // The chooser is a child window and is destroyed later, with the base class, so it must drop
    // its pointer before the forwarder is deleted.
    if (chooser != nullptr) chooser->acceptTarget = nullptr;
    delete next_forwarder;
}

void StaticAnalFilePanel::create()
{
    // The base call comes first because it creates the font whose height the next step measures.
    KELWizardPanel::create();
    KeepOneLine(message_label);
    // Repeats a proposal made before the windows existed. The member is passed to a function that
    // assigns it to itself, so String must allow self-assignment.
    ProposeFile(proposed_file);
}

bool StaticAnalFilePanel::IsValid()
{
    if (!chooser->IsValid()) {
        // Clears an earlier refusal, which would no longer fit the input. base_name keeps its last
        // value.
        ShowMessage(message_label, KTools::String());
        return false;
    }
    // The shared name is updated before it is judged, so it changes even when the name is then
    // refused.
    chooser->GetFileName(base_name);
    const KelSetup::FileRefusal refusal =
        KelSetup::FilePageRefusal(base_name, uncracked_name, open_database, global_model);
    ShowMessage(message_label, KelSetup::FileRefusalText(refusal));
    return refusal == KelSetup::FileRefusal::kNone;
}

void StaticAnalFilePanel::Apply()
{
    // Takes the name again, so the shared value matches the chooser even if no check ran since the
    // last change.
    chooser->GetFileName(base_name);
    chooser->Apply();
}

void StaticAnalFilePanel::SetUncrackedName(const KTools::String& uncrackedPath)
{
    uncracked_name = uncrackedPath.BaseName();
    // The whole sentence is the catalogue key, so a translation can place the name where its
    // grammar needs it but must keep the single %s.
    const KTools::String format =
        KTools::Translate("Uncracked filename \"%s\" CANNOT be used (avoid spaces and special characters in the name).");
    warning_label->setText(FXString(KTools::String::Format(format.CStr(), uncracked_name.CStr()).CStr()));
}

void StaticAnalFilePanel::ProposeFile(const KTools::String& path)
{
    proposed_file = path;
    // An empty path is remembered but leaves the chooser alone, so create has no effect on it when
    // nothing was proposed.
    if (path.IsEmpty()) return;
    const KTools::String folder = path.DirName();
    // For /jobs/part.fdb the chooser opens /jobs and shows part.fdb; with no folder part it stays
    // in its current folder.
    if (!folder.IsEmpty()) chooser->SetDirectory(folder, false);
    chooser->fileName.Set(path.FileName());
}
