/*
 * Runs a modal dialog for four texts: the paths of a coordinates file and a strain file, and a
 * format for each. The caller's values are copied into the panel's own record, edited there, and
 * copied back only when the dialog is accepted, so a cancelled dialog changes nothing. A path can
 * be typed or picked with a Browse button. The contents of the files are not read here.
 */
#include "gui/analysis_setup/ansys/ansys_initial_strain_dialog.hpp"

#include <fstream>

#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::String;
using KTools::Translate;

FXDEFMAP(AnsysInStrainPanel) AnsysInStrainPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, AnsysInStrainPanel::ID_BROWSE_COORDS, AnsysInStrainPanel::onCmdBrowseCoords),
    FXMAPFUNC(SEL_COMMAND, AnsysInStrainPanel::ID_BROWSE_STRAIN, AnsysInStrainPanel::onCmdBrowseStrain),
};
FXIMPLEMENT(AnsysInStrainPanel, KELDialogPanel, AnsysInStrainPanelMap, ARRAYNUMBER(AnsysInStrainPanelMap))

namespace {
constexpr FXint kFileColumns = 40;
constexpr FXint kFormatColumns = 12;
constexpr FXuint kFileOpts = FXuint(JUSTIFY_LEFT) | LAYOUT_FILL_X | LAYOUT_FILL_COLUMN;
}  // namespace

AnsysInStrainPanel::AnsysInStrainPanel(FXComposite* parent, KELDataMixin* dialogData)
    : KELDialogPanel(parent, dialogData)
{
    // Done before the fields are bound, so that they are built on reset values.
    files.Reset();
    auto* box = new FXGroupBox(this, Translate("ANSYS Initial Strain"),
                               FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* frame = new FXVerticalFrame(box, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // The grid is filled three cells at a time in the order of creation, so each row below must
    // add exactly three children: label, field, and button or filler.
    auto* grid = new FXMatrix(frame, 3, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);

    new FXLabel(grid, Translate("Node coords: "));
    coordsField = new KELStringFieldObs(&files.initial_strain_xyz, grid, kFileColumns, nullptr, 0, kFileOpts);
    new FXButton(grid, Translate(" Browse "), nullptr, this, ID_BROWSE_COORDS);

    new FXLabel(grid, Translate("coords format: "));
    coordsFormatField = new KELStringFieldObs(&files.initial_strain_xyz_format, grid, kFormatColumns);
    // Fills the third cell of a row without a button. Without it the "Node strain: " label would
    // move up into the Browse column and shift everything after it.
    new FXLabel(grid, "");

    new FXLabel(grid, Translate("Node strain: "));
    strainField = new KELStringFieldObs(&files.initial_strain_strain, grid, kFileColumns, nullptr, 0, kFileOpts);
    new FXButton(grid, Translate(" Browse "), nullptr, this, ID_BROWSE_STRAIN);

    new FXLabel(grid, Translate("strain format: "));
    strainFormatField = new KELStringFieldObs(&files.initial_strain_format, grid, kFormatColumns);
    new FXLabel(grid, "");
}

// Each text is written twice, to the bound record and to its field, so that what is shown and what
// GetValues returns agree from the start.
void AnsysInStrainPanel::SetValues(const InitialStrainFiles& source)
{
    files.initial_strain_xyz.Set(source.initial_strain_xyz.Get());
    files.initial_strain_strain.Set(source.initial_strain_strain.Get());
    files.initial_strain_xyz_format.Set(source.initial_strain_xyz_format.Get());
    files.initial_strain_format.Set(source.initial_strain_format.Get());
    coordsField->setText(source.initial_strain_xyz.Get().CStr());
    strainField->setText(source.initial_strain_strain.Get().CStr());
    coordsFormatField->setText(source.initial_strain_xyz_format.Get().CStr());
    strainFormatField->setText(source.initial_strain_format.Get().CStr());
}

// Reads the record and not the fields, and so relies on the binding to have carried typed text
// into it.
void AnsysInStrainPanel::GetValues(InitialStrainFiles& target) const
{
    target.initial_strain_xyz.Set(files.initial_strain_xyz.Get());
    target.initial_strain_strain.Set(files.initial_strain_strain.Get());
    target.initial_strain_xyz_format.Set(files.initial_strain_xyz_format.Get());
    target.initial_strain_format.Set(files.initial_strain_format.Get());
}

bool AnsysInStrainPanel::AskTextFile(const char* title, const char* description, String& path)
{
    // AskOpenFile wants a stream, but only the path matters here, so the stream is closed at once.
    // Closing one that was never opened merely sets its fail flag, which does no harm to a local.
    std::ifstream in;
    const bool chosen = AskOpenFile(this, String("txt"), String(description), in, path, Translate(title));
    in.close();
    return chosen;
}

long AnsysInStrainPanel::onCmdBrowseCoords(FXObject*, FXSelector, void*)
{
    String path;
    // When no file is chosen, the earlier path stays in both the record and the field.
    if (AskTextFile("Locate the ANSYS node coordinates file", "xyz", path)) {
        files.initial_strain_xyz.Set(path);
        coordsField->setText(path.CStr());
    }
    return 1;
}

long AnsysInStrainPanel::onCmdBrowseStrain(FXObject*, FXSelector, void*)
{
    String path;
    if (AskTextFile("Locate the ANSYS node strain file", "strain", path)) {
        // The path goes to the record for GetValues and to the field for display, as for the
        // coordinates; the strain format is left for the user to set.
        files.initial_strain_strain.Set(path);
        strainField->setText(path.CStr());
    }
    return 1;
}

bool RunAnsysInitialStrainDialog(FXWindow* owner, InitialStrainFiles& modelFiles)
{
    KELDialogBox dialog(owner, Translate("ANSYS Initial Strain"));
    // The panel is a child of the dialog's container and is destroyed with the dialog, so its
    // values must be fetched before this function returns.
    auto* panel = new AnsysInStrainPanel(dialog.container, &dialog);
    panel->SetValues(modelFiles);
    // Zero means the dialog was not accepted, and leaving here skips the copy back. A true result
    // means accepted, even if no text was changed.
    if (UiPrompter::Current().RunModal(dialog) == 0) return false;
    panel->GetValues(modelFiles);
    return true;
}
