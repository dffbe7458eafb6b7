/*
 * Runs a modal dialog over copies of the local model's output options. The opener builds the
 * panel, loads its observed values from the option model, runs it through the current prompter and
 * copies the values back only on Accept. The controls are bound to the panel's values, so loading
 * through the setters also updates the widgets and the enable groups. The contour types are one
 * number in the model and four flags in the panel, converted on the way in and on the way out.
 */
#include "gui/analysis_setup/abaqus/abaqus_local_panel.hpp"

#include <fstream>

#include "gui/analysis_setup/models/options/abaqus_opts_data.hpp"
#include "gui/base/enable_groups.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::Translate;

// Brings the command of the "Browse" button to OnBrowseMaterial; the id must be the one given to
// the button in the constructor.
FXDEFMAP(AbaqusLocalPanel) AbaqusLocalPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, AbaqusLocalPanel::ID_BROWSE, AbaqusLocalPanel::OnBrowseMaterial),
};
FXIMPLEMENT(AbaqusLocalPanel, KELDialogPanel, AbaqusLocalPanelMap, ARRAYNUMBER(AbaqusLocalPanelMap))

namespace {

// A row as wide as its parent with no padding of its own, so that the controls of successive rows
// begin at the same left edge.
FXHorizontalFrame* Row(FXComposite* parent)
{
    return new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
}

// The collapsed-brick front element type of the option model.
constexpr int kCollapsedBrick = 1;

}  // namespace

// Only builds and binds the controls; the values are loaded afterwards by the opener, whose
// setters notify the controls and groups made here.
AbaqusLocalPanel::AbaqusLocalPanel(FXComposite* parent, KELDialogBox* dialog) : KELDialogPanel(parent, dialog)
{
    auto* box = new FXGroupBox(this, Translate("ABAQUS Local Model Output"),
                               FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* rows = new FXVerticalFrame(box, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);

    FXHorizontalFrame* row = Row(rows);
    new FXLabel(row, Translate("Output results: "));
    // The second argument is the value the button stands for, and it goes into the option model
    // unchanged; the same holds for the three buttons of the next row.
    new KELRadioButtonObs(&outputFrames, 0, row, Translate("last frame"));
    new KELRadioButtonObs(&outputFrames, 1, row, Translate("every frame"));

    row = Row(rows);
    new FXLabel(row, Translate("Extract results: "));
    new KELRadioButtonObs(&extractResults, 0, row, Translate("full model"));
    new KELRadioButtonObs(&extractResults, 1, row, Translate("cracked model"));
    new KELRadioButtonObs(&extractResults, 2, row, Translate("template nodes"));

    row = Row(rows);
    new KELCheckButtonObs(&writeTemplate, row, Translate("Write template section "));
    new FXLabel(row, Translate("# template rings:"));
    auto* rings = new KELIntFieldObs(&ringCount, row, 4);

    row = Row(rows);
    new FXLabel(row, Translate("template material:"));
    materialField = new KELStringFieldObs(&materialFile, row, 40);
    browseButton = new FXButton(row, Translate("Browse"), nullptr, this, ID_BROWSE);

    new FXLabel(rows, Translate("Contour integrals (requires collapsed bricks):"));
    row = Row(rows);
    contourButton = new KELCheckButtonObs(&contourIntegral, row, Translate("ABAQUS *contour integral"));
    auto* typeLabel = new FXLabel(row, Translate(" type: "));
    // The group follows the value and not the state of the button: with the button disabled but
    // the integral on, the types can still be changed.
    KELEnableGroupObs* types = AddEnableGroup(contourIntegral);
    types->AddWidget(typeLabel);
    const char* letters[4] = {"J", "C", "K", "T"};  // shown as they are
    // The index ties letter and flag together: typeFlags[0] is J and typeFlags[3] is T. The order
    // must match the one used by the two conversion functions.
    for (int i = 0; i < 4; ++i) types->AddWidget(new KELCheckButtonObs(&typeFlags[i], row, letters[i]));

    // Disables the ring count and the material controls while no template section is written.
    // Their values are kept and still go back to the model on Accept.
    KELEnableGroupObs* section = AddEnableGroup(writeTemplate);
    section->AddWidget(rings);
    section->AddWidget(materialField);
    section->AddWidget(browseButton);
}

// Types are required only while the integral is on; one flag out of the four is enough.
bool AbaqusLocalPanel::IsValid()
{
    if (!contourIntegral.Get()) return true;
    for (const ObsBool& flag : typeFlags)
        if (flag.Get()) return true;
    return false;
}

long AbaqusLocalPanel::OnBrowseMaterial(FXObject*, FXSelector, void*)
{
    std::ifstream in;
    KTools::String path;
    // The chooser hands back an open stream along with the path. Only the path is wanted, so the
    // stream is closed unread; when no file is chosen the old path stays.
    if (AskOpenFile(this, "inp", Translate("Template material"), in, path,
                    Translate("Locate the template material .inp file"))) {
        in.close();
        materialFile.Set(path);
    }
    return 1;
}

bool RunAbaqusLocalOutputDialog(FXWindow* owner, AbaqusOptsData& model)
{
    KELDialogBox dialog(owner, Translate("ABAQUS Local Model Output"), DECOR_TITLE | DECOR_BORDER, 0, 0, 0, 0, 10, 10,
                        10, 10, 10, 10);
    auto* panel = new AbaqusLocalPanel(dialog.container, &dialog);
    // ABAQUS computes contour integrals only on collapsed bricks with mid-side nodes.
    if (model.front_elem_type.Get() != kCollapsedBrick || model.quarter_point.Get()) panel->contourButton->disable();
    // Set through the setters and after the panel is complete, so each control shows its value.
    // Disabling the button above does not clear the integral: a model that has it on keeps it on
    // through Accept.
    panel->outputFrames.Set(model.output_frequency.Get());
    panel->extractResults.Set(model.output_nset.Get());
    panel->writeTemplate.Set(model.write_template.Get());
    panel->materialFile.Set(model.template_material.Get());
    panel->contourIntegral.Set(model.contour_integral.Get());
    panel->ringCount.Set(model.num_contours.Get());
    bool flags[4];
    // Splits the number into flags in the order J, C, K, T: 10 gives J and K, 4 gives C alone.
    ContourTypesToFlags(model.contour_integral_types, flags);
    for (int i = 0; i < 4; ++i) panel->typeFlags[i].Set(false);
    for (int i = 0; i < 4; ++i)
        if (flags[i]) panel->typeFlags[i].Set(true);

    // Zero means Cancel. Nothing has been written to the model yet, and the panel's copies go away
    // with the dialog.
    if (UiPrompter::Current().RunModal(dialog) == 0) return false;

    model.output_frequency.Set(panel->outputFrames.Get());
    model.output_nset.Set(panel->extractResults.Get());
    model.write_template.Set(panel->writeTemplate.Get());
    model.template_material.Set(panel->materialFile.Get());
    model.contour_integral.Set(panel->contourIntegral.Get());
    model.num_contours.Set(panel->ringCount.Get());
    // The types are stored even when the integral is off, so they are ticked again the next time
    // the dialog opens.
    for (int i = 0; i < 4; ++i) flags[i] = panel->typeFlags[i].Get();
    model.contour_integral_types = ContourTypesFromFlags(flags);
    return true;
}
