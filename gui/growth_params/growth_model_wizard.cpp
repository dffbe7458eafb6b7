/*
 * Runs the dialogs that create a cyclic and a time dependent growth rate model, one after the
 * other or singly. The pages hold no results of their own apart from the material library on the
 * cycles page: their controls are bound to one shared record owned by the wizard, and the
 * GrowthWizardRules functions read and change that record to decide validity, the model to build
 * and the next page. The temperature and editing page classes each serve both routes, told apart
 * by a mode of 0 for cyclic and 1 for time dependent. An editing page takes its model from the
 * record in Activate and puts a copy back in Apply, so both have to run in that order.
 */
#include "gui/growth_params/growth_model_wizard.hpp"

#include <algorithm>
#include <fstream>

#include "fracture/rates/user_api.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"

using namespace FX;
namespace Rules = GrowthWizardRules;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// Tells whether the user library supplies the given callback. The hooks are bits of one mask: with
// 6 present, asking for 2 gives 6 & 2 = 2, so true, while asking for 1 gives 0, so false. Without
// a loaded library the mask is not consulted at all.
bool HookPresent(int hook)
{
    const UserAPI& api = UserAPI::Instance();
    return api.IsLoaded() && (api.HooksPresent() & hook) != 0;
}

/// The one-column list of library materials in the "Select a material" dialog.
class MaterialListPanel : public KELDialogPanel {
public:
    MaterialListPanel(FXComposite* parent, KELDataMixin* dialog, const KTools::List<KTools::String>& lines)
        : KELDialogPanel(parent, dialog)
    {
        // The scroll bar switches at 20 itself: 19 lines give no bar, 20 lines give a permanent
        // one.
        const int count = lines.Count();
        // Up to 20 lines show at once; a longer list always shows its scroll bar.
        const FXuint scroll = count < 20 ? FXuint(VSCROLLER_NEVER) : FXuint(VSCROLLER_ALWAYS);
        auto* frame = new FXVerticalFrame(this, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0,
                                          0, 0, 0, 0, 0);
        list = new FXList(frame, nullptr, 0,
                          FXuint(LIST_SINGLESELECT) | scroll | HSCROLLING_OFF | LAYOUT_FILL_X | LAYOUT_FILL_Y);
        // Rows are appended in the order of the given lines, so a row number is also the index of
        // the material. Sorting the list here would make onCmdSelect choose the wrong one.
        for (const KTools::String& line : lines) list->appendItem(FXString(line.CStr()));
        list->setNumVisible(std::min(count, 20));
    }

    // Belongs to the frame inside the dialog, so it can be read after the modal loop ends but not
    // once the dialog is destroyed.
    FXList* list = nullptr;
};

}  // namespace

// ---- GrowthModelTypesPanel ----

FXIMPLEMENT(GrowthModelTypesPanel, KELWizardPanel, nullptr, 0)

GrowthModelTypesPanel::GrowthModelTypesPanel(FXComposite* parent, GrowthModelWizardData* record)
    : KELWizardPanel(parent), data(record)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4);
    new KELCheckButtonObs(&data->createCyclic, column, Tr("Create a cyclic loading growth rate model"));
    new KELCheckButtonObs(&data->createTime, column, Tr("Create a time dependent growth rate model"));
}

bool GrowthModelTypesPanel::IsValid() { return Rules::TypesValid(*data); }

int GrowthModelTypesPanel::NextPage() { return Rules::TypesNext(*data); }

// ---- GrowthModelSelectPanel ----

FXDEFMAP(GrowthModelSelectPanel) GrowthModelSelectPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, GrowthModelSelectPanel::ID_BROWSE, GrowthModelSelectPanel::onCmdBrowse),
    FXMAPFUNC(SEL_COMMAND, GrowthModelSelectPanel::ID_SELECT, GrowthModelSelectPanel::onCmdSelect),
};

FXIMPLEMENT(GrowthModelSelectPanel, KELWizardPanel, GrowthModelSelectPanelMap, ARRAYNUMBER(GrowthModelSelectPanelMap))

GrowthModelSelectPanel::GrowthModelSelectPanel(FXComposite* parent, GrowthModelWizard* owner,
                                               GrowthModelWizardData* record)
    : KELWizardPanel(parent), wizard(owner), data(record)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4);
    new KELRadioButtonObs(&data->cyclicKind, 0, column, Tr("Paired growth rate and R-ratio functions"));

    // Ties the rate and ratio choices to kind 0; each widget has to be added to the group by hand,
    // or it stays outside this enabling.
    KELEnableGroupObs* pairGroup = AddEnableGroup(data->cyclicKind, 0, 0);
    auto* pairRow = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXFrame(pairRow, LAYOUT_FIX_WIDTH, 0, 0, 20, 0);
    auto* rates = new FXVerticalFrame(pairRow, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    pairGroup->AddWidget(new FXLabel(rates, Tr("Growth rate model:")));
    const struct {
        const char* text;
        // The id is the model type stored in the record, not the position in the list: "Table
        // lookup" is fifth but stores 9. Rows may be reordered, ids may not.
        int id;
    } rateChoices[] = {{"Paris", 0}, {"Bilinear Paris", 1}, {"Sigmoidal", 2}, {"Hyperbolic sine", 3}, {"Table lookup", 9}};
    for (const auto& c : rateChoices) pairGroup->AddWidget(new KELRadioButtonObs(&data->rateModelId, c.id, rates, Tr(c.text)));
    auto* ratios = new FXVerticalFrame(pairRow, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    pairGroup->AddWidget(new FXLabel(ratios, Tr("Stress ratio model:")));
    pairGroup->AddWidget(new KELRadioButtonObs(&data->ratioModelId, 0, ratios, "None"));
    pairGroup->AddWidget(new KELRadioButtonObs(&data->ratioModelId, 1, ratios, Tr("Walker equation")));
    pairGroup->AddWidget(new KELRadioButtonObs(&data->ratioModelId, 2, ratios, Tr("Newman closure")));
    pairGroup->AddWidget(new KELRadioButtonObs(&data->ratioModelId, 3, ratios, Tr("Table lookup")));

    new KELRadioButtonObs(&data->cyclicKind, 1, column, Tr("NASGRO version 4 equation"));
    KELEnableGroupObs* nasgroGroup = AddEnableGroup(data->cyclicKind, 1, 1);
    auto* libRow = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXFrame(libRow, LAYOUT_FIX_WIDTH, 0, 0, 20, 0);
    auto* lib = new FXVerticalFrame(libRow, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    nasgroGroup->AddWidget(new KELRadioButtonObs(&library.libSource, 0, lib, Tr("Key in")));
    auto* fileRow = new FXHorizontalFrame(lib, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    nasgroGroup->AddWidget(new KELRadioButtonObs(&library.libSource, 1, fileRow, Tr("NASGRO user XML mat file")));
    selectButton = new FXButton(fileRow, Tr("Select"), nullptr, this, ID_SELECT, BUTTON_NORMAL);
    browseButton = new FXButton(fileRow, Tr("Browse"), nullptr, this, ID_BROWSE, BUTTON_NORMAL);
    pathField = new KELStringFieldObs(&library.libPath, lib, 38);
    // Select needs one condition more than Browse. With kind 1, source 1 and no library path yet,
    // Browse and the path field are enabled while Select waits for libLoaded, which a successful
    // Browse sets.
    KELEnableAndGroupObs* selectGroup = AddAndGroup();
    selectGroup->AddIntCondition(data->cyclicKind, 1);
    selectGroup->AddIntCondition(library.libSource, 1);
    selectGroup->AddBoolCondition(library.libLoaded);
    selectGroup->AddWidget(selectButton);
    KELEnableAndGroupObs* browseGroup = AddAndGroup();
    browseGroup->AddIntCondition(data->cyclicKind, 1);
    browseGroup->AddIntCondition(library.libSource, 1);
    browseGroup->AddWidget(browseButton);
    browseGroup->AddWidget(pathField);

    new KELRadioButtonObs(&data->cyclicKind, 2, column, Tr("NASGRO version 3 equation"));
    new KELRadioButtonObs(&data->cyclicKind, 3, column, Tr("Modified Hartman-Schijve model"));
    auto* user = new KELRadioButtonObs(&data->cyclicKind, 5, column, Tr("User defined model"));
    KELEnableGroupObs* userGroup = AddEnableGroup(userModelAvailable);
    userGroup->AddWidget(user);
    // Read once, while the page is built, so a changed setting shows only in a new wizard. The
    // kinds offered are 0, 1, 2, 3, 5 and 6; they are stored values, so the gap at 4 must not be
    // closed by renumbering.
    if (KTools::Settings::Instance().ReadBool("prog_defs", "single_crystal"))
        new KELRadioButtonObs(&data->cyclicKind, 6, column, Tr("Crystallographic Accelerated Paris"));

    library.libPath.Set(KTools::Settings::Instance().ReadString("prog_defs", "user_NASGRO_lib"));
    userModelAvailable.Set(HookPresent(UserAPI::kOnCyclesGrowthRate));
    // Registered before the starting value is set, so that a notification from that Set already
    // reaches Update.
    data->cyclicKind.AddObserver(this);
    data->cyclicKind.Set(0);
    library.libSource.Set(0);
    library.materialChosen = false;
    // True here means only that the settings name a path; the file has not been read yet. Select
    // can then be pressed without browsing, and StartSelect reports a file that cannot be read.
    library.libLoaded.Set(!library.libPath.Get().IsEmpty());
}

// The record outlives this page, so cyclicKind would otherwise keep a pointer to a destroyed
// observer.
GrowthModelSelectPanel::~GrowthModelSelectPanel() { data->cyclicKind.RemoveObserver(this); }

// The arguments can be ignored because cyclicKind is the only value this page registers itself
// with.
void GrowthModelSelectPanel::Update(int, int) { Rules::OnCyclicKind(*data); }

bool GrowthModelSelectPanel::IsValid()
{
    // The library state is passed separately because it lives in this page and not in the shared
    // record.
    return Rules::CyclesValid(*data, library.libSource.Get(), library.materialChosen);
}

void GrowthModelSelectPanel::Apply() { Rules::CyclesApply(*data, library.libSource.Get(), library.materialChosen); }

int GrowthModelSelectPanel::NextPage() { return Rules::CyclesNext(*data); }

void GrowthModelSelectPanel::ShowReadError(const KTools::String& lineText)
{
    // The file's line goes in as an argument, so percent signs in it are not taken as conversions.
    // A translation of the message must keep exactly one %s.
    const KTools::String text = KTools::String::Format(KTools::Translate("Error reading XML file on line\n\n\"%s\""),
                                                       lineText.CStr());
    UiPrompter::Current().Message(MessageKind::Error, this, KTools::Translate("XML read error"), FXString(text.CStr()),
                                  MBOX_OK);
}

long GrowthModelSelectPanel::onCmdBrowse(FXObject*, FXSelector, void*)
{
    std::ifstream in;
    KTools::String path;
    if (!AskOpenFile(this, "xml", KTools::Translate("material file"), in, path,
                     KTools::Translate("Select the NASGRO user XML material file")))
        return 1;
    // Only the path is needed from here on, since the library opens the file by itself.
    in.close();
    const GrowthMaterialLibrary::ReadResult read = library.Read(path);
    // A failed read returns before libPath is set, so the path field keeps its former text.
    if (!read.ok) {
        ShowReadError(read.lineText);
        return 1;
    }
    library.libPath.Set(path);
    // Goes straight on to the material list; the handler uses none of its arguments, so nulls will
    // do.
    onCmdSelect(nullptr, 0, nullptr);
    // Set even if the user cancelled the material list, so that Select can open it again without
    // another Browse.
    library.libLoaded.Set(true);
    return 1;
}

// Has the library ready its materials, shows them in a modal list and hands the chosen row to the
// library together with the record. Each early return, whether from an error, a cancel or no
// selection, skips Choose, so this handler makes no new choice.
long GrowthModelSelectPanel::onCmdSelect(FXObject*, FXSelector, void*)
{
    GrowthMaterialLibrary::ReadResult failure;
    switch (library.StartSelect(failure)) {
    case GrowthMaterialLibrary::SelectStart::NeedBrowse:
        UiPrompter::Current().Message(MessageKind::Error, this, KTools::Translate("Model select error"),
                                      Tr("Browse to select a library file first"), MBOX_OK);
        return 1;
    case GrowthMaterialLibrary::SelectStart::ReadFailed: ShowReadError(failure.lineText); return 1;
    case GrowthMaterialLibrary::SelectStart::Ready: break;
    }
    KELDialogBox dialog(this, Tr("Select a material"), DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE);
    auto* panel = new MaterialListPanel(dialog.container, &dialog, library.MaterialLines());
    if (UiPrompter::Current().RunModal(dialog) == 0) return 1;
    const FXint index = panel->list->getCurrentItem();
    // In FXList the current item and the selected item are separate states, so a row can be
    // current without being selected. Both are checked, which also covers an empty list, where the
    // index is -1.
    if (index < 0 || !panel->list->isItemSelected(index)) return 1;
    library.Choose(index, *data);
    return 1;
}

// ---- GrowthModelTempPanel ----

FXIMPLEMENT(GrowthModelTempPanel, KELWizardPanel, nullptr, 0)

GrowthModelTempPanel::GrowthModelTempPanel(FXComposite* parent, GrowthModelWizardData* record, int pageMode)
    : KELWizardPanel(parent), data(record), mode(pageMode)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4);
    new KELRadioButtonObs(&data->tempDependent, 0, column, Tr("Temperature independent model"));
    new KELRadioButtonObs(&data->tempDependent, 1, column, Tr("Temperature dependent model"));
}

// Both temperature pages are bound to the same tempDependent value, so the mode has to tell the
// rules which of the two models the page is being opened for.
void GrowthModelTempPanel::Activate() { Rules::TempActivate(*data, mode); }

void GrowthModelTempPanel::Apply() { Rules::TempApply(*data, mode); }

// ---- GrowthModelTimePanel ----

FXIMPLEMENT(GrowthModelTimePanel, KELWizardPanel, nullptr, 0)

GrowthModelTimePanel::GrowthModelTimePanel(FXComposite* parent, GrowthModelWizardData* record)
    : KELWizardPanel(parent), data(record)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4);
    new FXLabel(column, Tr("Growth rate model:"));
    // As on the cycles page, the numbers are stored model types and not positions; "Table lookup"
    // is 9 on both pages.
    new KELRadioButtonObs(&data->timeModelId, 7, column, Tr("Power law"));
    new KELRadioButtonObs(&data->timeModelId, 8, column, Tr("Terachi SCC model"));
    new KELRadioButtonObs(&data->timeModelId, 12, column, Tr("Zencrack COMET model"));
    new KELRadioButtonObs(&data->timeModelId, 9, column, Tr("Table lookup"));
    auto* user = new KELRadioButtonObs(&data->timeModelId, 13, column, Tr("User model"));
    KELEnableGroupObs* userGroup = AddEnableGroup(userModelAvailable);
    userGroup->AddWidget(user);
    // Tests a different hook from the cycles page, so a user library with only one of the two
    // callbacks offers its model on only one of the pages.
    userModelAvailable.Set(HookPresent(UserAPI::kOnTimeGrowthRate));
    data->timeModelId.Set(7);
}

void GrowthModelTimePanel::Apply() { Rules::TimeApply(*data); }

int GrowthModelTimePanel::NextPage() { return Rules::TimeNext(*data); }

// ---- GrowthModelWizPanel ----

FXIMPLEMENT(GrowthModelWizPanel, GrowthModGuiPanel, nullptr, 0)

GrowthModelWizPanel::GrowthModelWizPanel(FXComposite* parent, GrowthModelWizardData* record, int pageMode)
    : GrowthModGuiPanel(parent), data(record), mode(pageMode)
{
}

void GrowthModelWizPanel::Activate()
{
    const std::unique_ptr<GrowthModelData>& held = mode == 0 ? data->cyclicModel : data->timeModel;
    // With no model in the record the panel keeps what it already holds; dereferencing the empty
    // pointer would be undefined.
    if (held) SetModel(*held);
    ResizeToContents(true);
}

void GrowthModelWizPanel::Apply()
{
    // The record gets a clone, so the panel and the record never share one model, and later edits
    // on the page reach the record only through another Apply. Without a model in the panel the
    // record is left as it is.
    if (!model) return;
    (mode == 0 ? data->cyclicModel : data->timeModel) = model->Clone();
}

// Only the cyclic page has a decision to make, as the time dependent model may still follow; the
// time page is the last one.
int GrowthModelWizPanel::NextPage() { return mode == 0 ? Rules::CpanelNext(*data) : 0; }

// Stepping back does not call Apply here, so unsaved edits are not written to the record by this
// step.
void GrowthModelWizPanel::LeaveBackwards() { ReleaseHelper(); }

// ---- GrowthModelWizard ----

GrowthModelWizard::GrowthModelWizard(FXWindow* owner, const KTools::String& wizardTitle)
    : KELVsWizard(owner), title(wizardTitle)
{
    const KTools::String cyclicTitle = KTools::Translate("Cyclic loading growth model");
    const KTools::String timeTitle = KTools::Translate("Time dependent model");
    // The short names passed to AddPage link the pages into a graph. NextPage answers with a
    // number and not a name, so the order of names in a successor list has to match what the rules
    // return.
    typesPage = new GrowthModelTypesPanel(NewStepFrame(), &data);
    AddPage(typesPage, KTools::Translate("Growth model types"), "select", KELSuccessorList{"cycles", "time"});
    cyclesPage = new GrowthModelSelectPanel(NewStepFrame(), this, &data);
    AddPage(cyclesPage, cyclicTitle, "cycles", KELSuccessorList{"ctemp", ""});
    cTempPage = new GrowthModelTempPanel(NewStepFrame(), &data, 0);
    AddPage(cTempPage, cyclicTitle, "ctemp", "cpanel");
    cPanelPage = new GrowthModelWizPanel(NewStepFrame(), &data, 0);
    AddPage(cPanelPage, cyclicTitle, "cpanel", KELSuccessorList{"time", ""});
    timePage = new GrowthModelTimePanel(NewStepFrame(), &data);
    AddPage(timePage, timeTitle, "time", KELSuccessorList{"ttemp", "tpanel", ""});
    tTempPage = new GrowthModelTempPanel(NewStepFrame(), &data, 1);
    AddPage(tTempPage, timeTitle, "ttemp", "tpanel");
    tPanelPage = new GrowthModelWizPanel(NewStepFrame(), &data, 1);
    AddPage(tPanelPage, KTools::Translate("Time dependent growth model"), "tpanel", KTools::String());
}

void GrowthModelWizard::SetStartUnits(int units)
{
    // Both editing pages get the units, since either route may be taken, or both in turn.
    cPanelPage->startUnits = units;
    tPanelPage->startUnits = units;
}

GrowthModelWizard::~GrowthModelWizard()
{
    // The step dialogs and their pages go first: their widgets are bound to the record, which
    // is destroyed after this body.
    for (KELWizardDBox* step : steps) delete step;
    // The dialogs are already deleted, and the list is emptied so that later stages of destruction
    // find no dangling pointers in it.
    steps.Clear();
    history.Clear();
}
