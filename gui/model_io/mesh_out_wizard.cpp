#include "gui/model_io/mesh_out_wizard.hpp"

#include "gui/app/kelvane_object.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_file_panel.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/model_io/mesh_file_panel.hpp"
#include "gui/model_io/models/fe_file_types.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::String;

FXIMPLEMENT(MeshOutPanel, KELWizardPanel, nullptr, 0)

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// The analysis codes in the order of their radio buttons; the labels are product names and stay
// as they are in every language.
constexpr int kCodes[5] = {KelModelIo::kFileAnsys, KelModelIo::kFileAbaqus, KelModelIo::kFileNastran,
                           KelModelIo::kFileSierra, KelModelIo::kFileOxbolt};
const char* const kCodeLabels[5] = {"ANSYS", "ABAQUS", "NASTRAN", "SIERRA", "OxBOLT"};

FXWindow* OwnerOrRootWindow(FXWindow* owner)
{
    if (owner != nullptr) return owner;
    return FXApp::instance() != nullptr ? FXApp::instance()->getRootWindow() : nullptr;
}

// The pattern text `index` of the data's table, built here when the table is still empty.
String PatternText(const MeshExportData* data, int index)
{
    if (data != nullptr && !data->filePatterns[index].IsEmpty()) return data->filePatterns[index];
    std::array<String, 7> patterns;
    MeshCommonMixIn::MakeFilePatterns(patterns);
    return patterns[index];
}

}  // namespace

// ---- MeshOutPanel ----

MeshOutPanel::MeshOutPanel(FXComposite* parent, MeshOutWizard* owner, MeshExportData* data_, int codes)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner), exportData(data_)
{
    data = owner;
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);

    auto* typeBox = new FXGroupBox(column, Tr("Mesh File Type"),
                                   FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    auto* typeRow = new FXHorizontalFrame(typeBox, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0);
    for (int i = 0; i < 5; ++i)
        if ((codes & kCodes[i]) != 0) new KELRadioButtonObs(&exportData->fileType, kCodes[i], typeRow, kCodeLabels[i]);
    mergeButton = new KELCheckButtonObs(&exportData->mergeGlobalLocal, typeRow, Tr("Merge global and local portions"));
    AddEnableGroup(exportData->hasGlobal)->AddWidget(mergeButton);
    // The group follows the value from its next change on: the switch starts as has global is.
    if (exportData->hasGlobal.Get()) mergeButton->enable();
    else mergeButton->disable();

    auto* fileBox = new FXGroupBox(column, Tr("Mesh File"),
                                   FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 4,
                                   4, 4, 4, 4, 4);
    chooser = new KELFilePanel(fileBox, PatternText(exportData, KelModelIo::kPatternAbaqus), KELFilePanel::SAVE_FILE,
                               LAYOUT_FILL_X | LAYOUT_FILL_Y);
    chooser->data = owner;

    exportData->fileType.Set(KelModelIo::kFileAbaqus);
    registrations.Add(exportData->fileType, static_cast<IntObserver*>(this), -1);
}

MeshOutPanel::~MeshOutPanel() = default;

void MeshOutPanel::Activate() { chooser->fileName.Set(exportData->fileName); }

bool MeshOutPanel::IsValid() { return chooser != nullptr && !chooser->fileName.Get().IsEmpty(); }

void MeshOutPanel::Apply()
{
    String chosen;
    chooser->GetFileName(chosen);
    chooser->Apply();
    exportData->fileName = chosen;
}

void MeshOutPanel::Update(int value, int /*tag*/)
{
    const int index = KelModelIo::PatternIndexOfFileType(value);
    if (index >= 0) SetChooserPatterns(chooser, PatternText(exportData, index));
}

// ---- MeshOutWizard ----

MeshOutWizard::MeshOutWizard(FXWindow* owner, KelvaneObject* application)
    : KELVsWizard(OwnerOrRootWindow(owner)), app(application)
{
    MakeFilePatterns(data.filePatterns);
    // Without an application object (a run without a main program) every code is offered.
    const int codes = app != nullptr ? app->availableCodes : (2 | 4 | 8 | 16 | 32);
    page = new MeshOutPanel(NewStepFrame(), this, &data, codes);
    // The empty name as the only successor: the step's Next reads "Finish".
    AddPage(page, KTools::Translate("Enter a file name"), "start", String());
}

MeshOutWizard::~MeshOutWizard()
{
    // The page (a child of its step dialog) points into the export data: it goes first.
    for (KELWizardDBox* step : steps) delete step;
    steps.Clear();
    page = nullptr;
}

void MeshOutWizard::SetStartValues(const MeshExportRecord& record) { MeshExport::SetStartValues(data, record); }

void MeshOutWizard::GetResult(MeshExportRecord& record) const { MeshExport::GetResult(data, record); }

bool MeshOutWizard::Run()
{
    if (history.Count() == 0) return false;
    finished = true;
    const DAGItem start = history[-1];
    if (FXApp::instance() != nullptr && FXApp::instance()->isInitialized() && !start.dialog->id())
        start.dialog->create();
    start.dialog->SetNextText(finishText.CStr());
    start.panel->Activate();
    start.panel->show();
    // Finish stops the step's loop with 1; Cancel with 0 and clears `finished`.
    const bool ran = UiPrompter::Current().RunModal(*start.dialog) != 0;
    return ran && finished;
}
