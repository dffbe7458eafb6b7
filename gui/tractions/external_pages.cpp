// The external stress page and the temperature page of the crack-face traction wizards.
#include "gui/tractions/external_pages.hpp"

#include <fstream>

#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/tractions/models/traction_keys.hpp"
#include "ktools/io/message_catalog.hpp"

using FX::FXuint;
using KTools::List;
using KTools::String;

// FOX routes a message by type and id. The Browse buttons are built with the page as target, so
// their SEL_COMMAND lands in the handler listed here; an id without an entry would go on to the
// base class's map.
FXDEFMAP(MeshTractPanel) MeshTractPanelMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, MeshTractPanel::ID_BROWSE_MESH, MeshTractPanel::onCmdBrowseMesh),
    FXMAPFUNC(FX::SEL_COMMAND, MeshTractPanel::ID_BROWSE_STRESS, MeshTractPanel::onCmdBrowseStress),
};
FXIMPLEMENT(MeshTractPanel, KELWizardPanel, MeshTractPanelMap, ARRAYNUMBER(MeshTractPanelMap))

FXDEFMAP(TempPanel) TempPanelMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, TempPanel::ID_BROWSE, TempPanel::onCmdBrowse),
};
FXIMPLEMENT(TempPanel, KELWizardPanel, TempPanelMap, ARRAYNUMBER(TempPanelMap))

namespace {

constexpr FXuint kPageLayout = FXuint(FX::LAYOUT_FILL_X) | FX::LAYOUT_FILL_Y;
// The flags come from different FOX enums, so the casts make them FXuint before they are combined.
constexpr FXuint kGroupLayout = FXuint(FX::GROUPBOX_NORMAL) | FXuint(FX::FRAME_GROOVE) | FX::LAYOUT_FILL_X;
constexpr FXuint kRealField = FXuint(FX::TEXTFIELD_REAL) | FXuint(FX::JUSTIFY_RIGHT) | FXuint(FX::FRAME_SUNKEN) | FX::FRAME_THICK;
constexpr FXuint kIntField = FXuint(FX::TEXTFIELD_INTEGER) | FXuint(FX::JUSTIFY_RIGHT) | FXuint(FX::FRAME_SUNKEN) | FX::FRAME_THICK;
constexpr FXuint kTextField = FXuint(FX::FRAME_SUNKEN) | FXuint(FX::FRAME_THICK) | FX::LAYOUT_FILL_X;

FX::FXString Tr(const char* text) { return FX::FXString(KTools::Translate(text)); }

// The parent owns the frame and deletes it, as with the other widgets made here by new. The zeros
// are position, size and padding, so nested rows add no margin of their own.
FX::FXHorizontalFrame* Row(FX::FXComposite* parent)
{
    return new FX::FXHorizontalFrame(parent, FX::LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
}

// Asks for a file to read; the accepted path becomes `target` when the file opens, the empty
// text after the error box when it does not. Cancel leaves `target` alone.
void BrowseInto(FX::FXWindow* owner, const TractionPages::FilePatterns& patterns, const String& title,
                ObsString& target)
{
    KelStrings extensions, descriptions;
    for (int k = 0; k < patterns.Count(); ++k) {
        extensions.Append(patterns[k].extension);
        descriptions.Append(patterns[k].description);
    }
    FileQuestion question;
    question.title = title;
    question.patterns = BuildFilePatterns(extensions, descriptions);
    String chosen;
    if (!UiPrompter::Current().OpenFile(owner, question, chosen)) return;
    // Opened merely to learn whether the file can be read; nothing is taken from the stream.
    std::ifstream in(chosen.CStr(), std::ios::in | std::ios::binary);
    if (!in) {
        ShowOpenError(owner, chosen);
        // This drops an earlier path too, so a failed choice can't leave the old file looking
        // accepted. On the mesh page IsValid then answers false.
        target.Set(String());
        return;
    }
    in.close();
    target.Set(chosen);
}

}  // namespace

// ---- MeshTractPanel -----------------------------------------------------------------------------

MeshTractPanel::MeshTractPanel(FX::FXComposite* parent, KELVsWizard* owner, int codeMask, int modelCode,
                               bool stressVariant)
    : KELWizardPanel(parent, kPageLayout), wizard(owner), stress(stressVariant)
{
    // The page is a horizontal frame; its two group boxes stack top to bottom in this column.
    auto* column = new FX::FXVerticalFrame(this, kPageLayout, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* codeGroup = new FX::FXGroupBox(column, Tr("Analysis code:"), kGroupLayout);
    FX::FXHorizontalFrame* codeRow = Row(codeGroup);
    // Mask 10 (2 | 8), for example, offers ANSYS and NASTRAN. The buttons share analysisCode, each
    // standing for one code.
    const List<int> codes = TractionPages::OfferedAnalysisCodes(codeMask);
    for (int k = 0; k < codes.Count(); ++k)
        new KELRadioButtonObs(&analysisCode, codes[k], codeRow, TractionPages::AnalysisCodeLabel(codes[k]).CStr());

    auto* group = new FX::FXGroupBox(
        column, Tr(stress ? "Mesh Based Stress Distribution" : "Mesh Based Strain Distribution"), kGroupLayout);
    // Filled row by row, three cells at a time: label, field, then a button or an empty label.
    // Leaving out an empty label would pull the next row's first widget up into the gap.
    auto* matrix = new FX::FXMatrix(group, 3, FXuint(FX::MATRIX_BY_COLUMNS) | FX::LAYOUT_FILL_X);
    new FX::FXLabel(matrix, Tr("Mesh filename:"));
    new KELStringFieldObs(&meshFile, matrix, 30, nullptr, 0, kTextField);
    new FX::FXButton(matrix, Tr(" Browse "), nullptr, this, ID_BROWSE_MESH);
    new FX::FXLabel(matrix, Tr(stress ? "Stress filename:" : "Strain filename:"));
    new KELStringFieldObs(&stressFile, matrix, 30, nullptr, 0, kTextField);
    new FX::FXButton(matrix, Tr(" Browse "), nullptr, this, ID_BROWSE_STRESS);
    const char* scaling = stress ? "Stress scaling: " : "Strain scaling: ";
    // The form follows the model's code and is settled here; choosing another analysis code later
    // doesn't rebuild it. With 16 there is no step field, but step is still registered, holding 1.
    if (modelCode == 16) {
        new FX::FXLabel(matrix, Tr(scaling));
        new KELFloatFieldObs(&scale, matrix, 10, nullptr, 0, kRealField);
        new FX::FXLabel(matrix, "");
        // Both radios write the substep value that the other form edits as a number: -1 for the
        // final timestep, -2 for all.
        new KELRadioButtonObs(&substep, -1, matrix, Tr("Final timestep"));
        new KELRadioButtonObs(&substep, -2, matrix, Tr("All timesteps"));
    } else {
        new FX::FXLabel(matrix, Tr("External load step: "));
        new KELIntFieldObs(&step, matrix, 10, nullptr, 0, kIntField);
        new FX::FXLabel(matrix, "");
        new FX::FXLabel(matrix, Tr("External substep: "));
        new KELIntFieldObs(&substep, matrix, 10, nullptr, 0, kIntField);
        new FX::FXLabel(matrix, "");
        new FX::FXLabel(matrix, Tr(scaling));
        new KELFloatFieldObs(&scale, matrix, 10, nullptr, 0, kRealField);
        new FX::FXLabel(group, Tr("External substep of -1 means the final substep"));
    }

    // Taken over even when the mask offers no button for it: mask 10 with model code 4 still
    // stores 4.
    analysisCode.Set(modelCode);
    meshFile.Set(String());
    stressFile.Set(String());
    step.Set(1);
    substep.Set(-1);
    scale.Set(1.0);
    // The wizard gets the addresses of the members, so later edits show under the keys without
    // another insert, and the page has to live as long as the entries are read. The kind must
    // match the member's type.
    wizard->InsertData(TractionKeys::kAnalysisCode, KELDataMixin::kObsInt, &analysisCode);
    wizard->InsertData(TractionKeys::kExternalMeshFile, KELDataMixin::kObsString, &meshFile);
    wizard->InsertData(TractionKeys::kExternalStressFile, KELDataMixin::kObsString, &stressFile);
    wizard->InsertData(TractionKeys::kExternalStep, KELDataMixin::kObsInt, &step);
    wizard->InsertData(TractionKeys::kExternalSubstep, KELDataMixin::kObsInt, &substep);
    wizard->InsertData(TractionKeys::kExternalScale, KELDataMixin::kObsDouble, &scale);
}

bool MeshTractPanel::IsValid() { return TractionPages::MeshPageValid(meshFile.Get(), stressFile.Get()); }

int MeshTractPanel::NextPage()
{
    // Gives nothing when there is no wizard, no such key or an entry that isn't an integer, so the
    // rule can tell a missing value from 0. Plain and observed integers both count.
    auto intEntry = [this](const char* key) -> TractionPages::IntEntry {
        const KELTypedRef* ref = wizard != nullptr ? wizard->LookupData(key) : nullptr;
        if (ref == nullptr || (ref->kind != KELDataMixin::kInt && ref->kind != KELDataMixin::kObsInt)) return std::nullopt;
        return wizard->GetInt(key);
    };
    return TractionPages::TemperatureRuleNextPage(intEntry(TractionKeys::kHasTemp), intEntry(TractionKeys::kLoadStep));
}

void MeshTractPanel::Browse(const TractionPages::FilePatterns& patterns, const String& title, ObsString& target)
{
    BrowseInto(this, patterns, title, target);
}

long MeshTractPanel::onCmdBrowseMesh(FX::FXObject*, FX::FXSelector, void*)
{
    // Uses the code chosen at the moment of the click, not the model's, so switching the radio
    // changes the offered file types.
    Browse(TractionPages::ExternalMeshPatterns(analysisCode.Get()), KTools::Translate("Locate the mesh file"), meshFile);
    return 1;
}

long MeshTractPanel::onCmdBrowseStress(FX::FXObject*, FX::FXSelector, void*)
{
    Browse(TractionPages::ExternalResultsPatterns(analysisCode.Get()),
           KTools::Translate(stress ? "Locate the stress file" : "Locate the strain file"), stressFile);
    return 1;
}

// ---- TempPanel ------------------------------------------------------------------------------------

TempPanel::TempPanel(FX::FXComposite* parent, KELVsWizard* owner, int code)
    : KELWizardPanel(parent, kPageLayout), wizard(owner)
{
    auto* group = new FX::FXGroupBox(this, Tr("Set Temperature"), kGroupLayout);
    new KELRadioButtonObs(&source, 0, group, Tr("None set (default reference temperature)"));

    FX::FXHorizontalFrame* constantRow = Row(group);
    new KELRadioButtonObs(&source, 1, constantRow, Tr("Constant: "));
    auto* constantField = new KELFloatFieldObs(&constantTemp, constantRow, 10, nullptr, 0, kRealField);
    // The bounds 1 to 1 repeat the value of the "Constant" radio; renumbering that source means
    // changing both places.
    AddEnableGroup(source, 1, 1)->AddWidget(constantField);

    new KELRadioButtonObs(&source, 2, Row(group), Tr("Current model last load step"));

    new KELRadioButtonObs(&source, 4, group, Tr("External mesh file: "));
    // One group spans the two rows below, so the file's label, field and button and the load step
    // follow source 4 together.
    KELEnableGroupObs* fileGroup = AddEnableGroup(source, 4, 4);
    FX::FXHorizontalFrame* fileRow = Row(group);
    fileGroup->AddWidget(new FX::FXLabel(fileRow, Tr("    file:")));
    fileGroup->AddWidget(new KELStringFieldObs(&fileTemp, fileRow, 30, nullptr, 0, kTextField));
    fileGroup->AddWidget(new FX::FXButton(fileRow, Tr("Browse"), nullptr, this, ID_BROWSE));
    FX::FXHorizontalFrame* stepRow = Row(group);
    fileGroup->AddWidget(new FX::FXLabel(stepRow, Tr("    load step:")));
    fileGroup->AddWidget(new KELIntFieldObs(&loadstepTemp, stepRow, 4, nullptr, 0, kIntField));

    // The source numbers are stored values, not positions: 3 stands below 4 on the page. The radio
    // is kept in a member because Activate switches it.
    sameResultsRadio = new KELRadioButtonObs(&source, 3, group, Tr("Same (dtp) file as external stresses: "));
    new KELCheckButtonObs(&thermalExpansion, Row(group), Tr("Allow thermal expansion"));

    modelCode.Set(code);
    source.Set(1);
    constantTemp.Set(0.0);
    fileTemp.Set(String());
    loadstepTemp.Set(-1);
    thermalExpansion.Set(true);
    wizard->InsertData(TractionKeys::kTempSource, KELDataMixin::kObsInt, &source);
    wizard->InsertData(TractionKeys::kConstantTemp, KELDataMixin::kObsDouble, &constantTemp);
    wizard->InsertData(TractionKeys::kFileTemp, KELDataMixin::kObsString, &fileTemp);
    wizard->InsertData(TractionKeys::kLoadstepTemp, KELDataMixin::kObsInt, &loadstepTemp);
    wizard->InsertData(TractionKeys::kThermExpan, KELDataMixin::kObsBool, &thermalExpansion);
}

// Reads the traction kind afresh on each call, since it can change after the page is built: kind 1
// greys the radio, kind 6 frees it. A missing or non-integer entry reaches the rule as an empty
// value.
void TempPanel::Activate()
{
    TractionPages::IntEntry tractType;
    const KELTypedRef* ref = wizard != nullptr ? wizard->LookupData(TractionKeys::kTractType) : nullptr;
    if (ref != nullptr && (ref->kind == KELDataMixin::kInt || ref->kind == KELDataMixin::kObsInt))
        tractType = wizard->GetInt(TractionKeys::kTractType);
    if (TractionPages::SameResultsSourceEnabled(tractType))
        sameResultsRadio->enable();
    else
        sameResultsRadio->disable();
}

void TempPanel::Apply()
{
    // Source 4 keeps the name, while source 1, for example, empties it, so a path chosen earlier
    // doesn't travel on with another choice. Returning to source 4 after that means choosing the
    // file again.
    const String handedOn = TractionPages::TemperatureFileAfterApply(source.Get(), fileTemp.Get());
    if (!(handedOn == fileTemp.Get())) fileTemp.Set(handedOn);
}

long TempPanel::onCmdBrowse(FX::FXObject*, FX::FXSelector, void*)
{
    BrowseInto(this, TractionPages::TemperatureFilePatterns(modelCode.Get()), KTools::Translate("Locate the file"),
               fileTemp);
    return 1;
}
