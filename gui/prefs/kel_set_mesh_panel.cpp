/*
 * Builds two pages of meshing settings whose controls are all tied to observed values. Each
 * constructor creates its controls, reads the stored numbers through a freshly loaded set of mesh
 * parameters and then sets the observed values. On the way back, Apply first flushes edits still
 * pending in the text fields, then gathers the observed values and passes them to the page rules,
 * which get the settings registry to store them in.
 */
#include "gui/prefs/kel_set_mesh_panel.hpp"

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_form.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"
#include "mesh_common/mesh_params.hpp"

using namespace FX;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

constexpr FXuint kIntegerField = FXuint(TEXTFIELD_INTEGER) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK;
constexpr FXuint kRealField = FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK;

FXHorizontalFrame* Row(FXComposite* parent) { return new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0); }

// Each page loads its own fresh parameters and gets them by value, so the pages share no parameter
// object and a page opened later reads the settings again.
Msh3D::MeshParams LoadedMeshParams()
{
    Msh3D::MeshParams params;
    params.LoadSettings();
    return params;
}

}  // namespace

// ---- KELSetMeshPanel ("Meshing") ----

FXIMPLEMENT(KELSetMeshPanel, FXHorizontalFrame, nullptr, 0)

KELSetMeshPanel::KELSetMeshPanel(FXComposite* parent) : FXHorizontalFrame(parent, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* grid = new KELForm(column);
    // The grid is four columns wide: columns 0 and 1 hold one label and its field, columns 2 and 3
    // the next pair. The last two numbers of a call are column and row, so 3, 0 is the second
    // field of the top row.
    PlaceInCell(grid, new FXLabel(grid, Tr("Number of element rings in template:")), 0, 0);
    // The field gets the address of the panel's observed value and no message target, so edits
    // arrive in that value and the panel needs no message map.
    PlaceInCell(grid, new KELIntFieldObs(&rings, grid, 10, nullptr, 0, kIntegerField), 1, 0);
    PlaceInCell(grid, new FXLabel(grid, Tr("Number of circumferential elements:")), 2, 0);
    PlaceInCell(grid, new KELIntFieldObs(&circumferentialElements, grid, 10, nullptr, 0, kIntegerField), 3, 0);
    PlaceInCell(grid, new FXLabel(grid, Tr("Progression ratio:")), 0, 1);
    PlaceInCell(grid, new KELFloatFieldObs(&progressionRatio, grid, 10, nullptr, 0, kRealField), 1, 1);
    PlaceInCell(grid, new FXLabel(grid, Tr("Maximum aspect ratio:")), 2, 1);
    PlaceInCell(grid, new KELFloatFieldObs(&aspectRatio, grid, 10, nullptr, 0, kRealField), 3, 1);
    PlaceInCell(grid, new FXLabel(grid, Tr("Maximum volume elements:")), 0, 2);
    PlaceInCell(grid, new KELIntFieldObs(&maxVolumeElements, grid, 10, nullptr, 0, kIntegerField), 1, 2);
    PlaceInCell(grid, new FXLabel(grid, Tr("Maximum backtrack restarts:")), 2, 2);
    PlaceInCell(grid, new KELIntFieldObs(&maxBacktrackRestarts, grid, 10, nullptr, 0, kIntegerField), 3, 2);

    auto* kindRow = Row(column);
    new FXLabel(kindRow, Tr("Template elements:"));
    // The three buttons share templateElements, each with its own constant; choosing one puts its
    // constant there, and this number is what Values returns.
    new KELRadioButtonObs(&templateElements, KelPrefs::kWedgeAndBrick, kindRow, Tr("wedge+brick"));
    new KELRadioButtonObs(&templateElements, KelPrefs::kAllBrick, kindRow, Tr("all brick"));
    new KELRadioButtonObs(&templateElements, KelPrefs::kAllTet, kindRow, Tr("all tet"));

    new KELCheckButtonObs(&quarterPoints, Row(column), Tr("Use quarter points:"));
    // Meant for all-brick templates, but this page does not tie it to the choice above: it can be
    // ticked with any template kind and its value is passed on as it stands.
    new KELCheckButtonObs(&constrainedBricks, Row(column), Tr("Constrain bricks (for all brick):"));
    new KELCheckButtonObs(&coarsenCrackMouth, Row(column), Tr("Do coarsen crack mouth"));
    new KELCheckButtonObs(&proximityRefinement, Row(column), Tr("Do crack proximity refinement"));
    new KELCheckButtonObs(&notCoarsenUncracked, Row(column), Tr("Do not coarsen more than uncracked mesh"));

    // The mesher names are shown as they are spelled.
    auto* mesherRow = Row(column);
    new FXLabel(mesherRow, Tr("Volume mesh using:"));
    new KELRadioButtonObs(&volumeMesher, KelPrefs::kOwnMesher, mesherRow, "KELVANE");
    new KELRadioButtonObs(&volumeMesher, KelPrefs::kAnsysMesher, mesherRow, "ANSYS");
    new KELRadioButtonObs(&volumeMesher, KelPrefs::kAbaqusMesher, mesherRow, "ABAQUS");
    auto* filesRow = Row(column);
    new FXLabel(filesRow, Tr("ANSYS or ABAQUS volume meshing: "));
    // Likewise independent of the mesher chosen above; with KELVANE selected the tick stays and is
    // still handed to the page rules.
    new KELCheckButtonObs(&writeFilesOnly, filesRow, Tr("write files only"));

    // Set after the controls exist, so that each shows its value from the start.
    const KelPrefs::MeshPageValues v = KelPrefs::ReadMeshPage(KTools::Settings::Instance(), LoadedMeshParams());
    rings.Set(v.rings);
    circumferentialElements.Set(v.circumferentialElements);
    progressionRatio.Set(v.progressionRatio);
    aspectRatio.Set(v.aspectRatio);
    templateElements.Set(v.templateElements);
    quarterPoints.Set(v.quarterPoints);
    constrainedBricks.Set(v.constrainedBricks);
    maxVolumeElements.Set(v.maxVolumeElements);
    maxBacktrackRestarts.Set(v.maxBacktrackRestarts);
    coarsenCrackMouth.Set(v.coarsenCrackMouth);
    proximityRefinement.Set(v.proximityRefinement);
    notCoarsenUncracked.Set(v.notCoarsenUncracked);
    volumeMesher.Set(v.volumeMesher);
    writeFilesOnly.Set(v.writeFilesOnly);
}

// Reads the observed values, not the texts in the fields. Called without the flush that Apply does
// first, it can miss a number that is still being typed.
KelPrefs::MeshPageValues KELSetMeshPanel::Values() const
{
    KelPrefs::MeshPageValues v;
    v.rings = rings.Get();
    v.circumferentialElements = circumferentialElements.Get();
    v.progressionRatio = progressionRatio.Get();
    v.aspectRatio = aspectRatio.Get();
    v.templateElements = templateElements.Get();
    v.quarterPoints = quarterPoints.Get();
    v.constrainedBricks = constrainedBricks.Get();
    v.maxVolumeElements = maxVolumeElements.Get();
    v.maxBacktrackRestarts = maxBacktrackRestarts.Get();
    v.coarsenCrackMouth = coarsenCrackMouth.Get();
    v.proximityRefinement = proximityRefinement.Get();
    v.notCoarsenUncracked = notCoarsenUncracked.Get();
    v.volumeMesher = volumeMesher.Get();
    v.writeFilesOnly = writeFilesOnly.Get();
    return v;
}

void KELSetMeshPanel::Apply()
{
    // Must come before Values: a number typed just before the dialog is accepted may still be only
    // text in its field, and the old value would be stored instead.
    KelKit::FlushPendingEdits(this);
    KelPrefs::ApplyMeshPage(Values(), KTools::Settings::Instance());
}

// ---- KELAdvMeshPanel ("AdvMesh") ----

FXIMPLEMENT(KELAdvMeshPanel, FXHorizontalFrame, nullptr, 0)

KELAdvMeshPanel::KELAdvMeshPanel(FXComposite* parent) : FXHorizontalFrame(parent, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* grid = new KELForm(column);
    // One index picks the label, the ratio and the note, and is also the row, so the label and
    // note tables must follow the order of the ratios.
    for (int i = 0; i < KelPrefs::kSurfaceRatioCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        PlaceInCell(grid, new FXLabel(grid, Tr(KelPrefs::kSurfaceRatioLabels[at])), 0, i);
        PlaceInCell(grid, new KELFloatFieldObs(&ratios[at], grid, 10, nullptr, 0, kRealField), 1, i);
        PlaceInCell(grid, new FXLabel(grid, Tr(KelPrefs::kSurfaceRatioNotes[at]), nullptr, FXuint(LABEL_NORMAL) | JUSTIFY_LEFT),
             2, i);
    }
    // Unlike the main meshing page, this one takes its values from the mesh parameters alone,
    // though Apply hands them to the settings registry.
    const KelPrefs::AdvMeshPageValues v = KelPrefs::ReadAdvMeshPage(LoadedMeshParams());
    for (std::size_t i = 0; i < ratios.size(); ++i) ratios[i].Set(v[i]);
}

void KELAdvMeshPanel::Apply()
{
    // Needed for the same reason as on the main page: the loop below copies observed numbers, not
    // field texts.
    KelKit::FlushPendingEdits(this);
    KelPrefs::AdvMeshPageValues v{};
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = ratios[i].Get();
    KelPrefs::ApplyAdvMeshPage(v, KTools::Settings::Instance());
}
