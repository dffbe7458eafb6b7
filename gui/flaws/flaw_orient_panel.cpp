#include "gui/flaws/flaw_orient_panel.hpp"

#include "display/display_object.hpp"
#include "gui/base/display_handlers.hpp"
#include "gui/flaws/dialogs/coord_sys_dialog.hpp"
#include "gui/flaws/flaw_wizard.hpp"
#include "gui/flaws/models/flaw_placement.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "gui/flaws/models/flaw_wizard_rules.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/spatial/geo_search_tree.hpp"

using namespace FX;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

FlawPlacement::PointClassifier Classifier(KTools::GeoSearchTree* tree)
{
    if (tree == nullptr) return {};
    return [tree](const KTools::Vec3D& p) { return static_cast<int>(tree->ClassifyPoint(p, 0.0)); };
}

FXGroupBox* Group(FXComposite* parent, const char* title, FXuint layout = LAYOUT_FILL_X)
{
    return new FXGroupBox(parent, Tr(title), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | layout, 0, 0, 0, 0, 4, 4, 2,
                          4);
}

}  // namespace

// clang-format off
FXDEFMAP(FlawOrientPanel) FlawOrientPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FlawOrientPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, FlawOrientPanel::ID_REDEFINE_LOCAL_AXES, FlawOrientPanel::onRedefineLocalAxes),
    FXMAPFUNC(SEL_COMMAND, FlawOrientPanel::ID_RESET, FlawOrientPanel::onReset),
};
// clang-format on

FXIMPLEMENT(FlawOrientPanel, KELGlWizardPanel, FlawOrientPanelMap, ARRAYNUMBER(FlawOrientPanelMap))

FlawOrientPanel::FlawOrientPanel(FXComposite* parent, KELGlWizard* wizard_, const ViewCameraSet& camera_,
                                 DisplayObject* display_, GeomRecon* recon_, KTools::GeoSearchTree* searchTree_,
                                 NodeCoordHandler* nodeCoords_, FlawWizardData* data_, bool fromFile)
    : KELGlWizardPanel(parent, display_, wizard_, nodeCoords_), data(data_), recon(recon_), searchTree(searchTree_),
      nodeCoords(nodeCoords_), camera(camera_), from_file(fromFile)
{
    helper.data = data;
    helper.display = display_;
    helper.recon = recon_;
    if (data == nullptr) return;

    // 1. The view toggles.
    if (!from_file) {
        viewOpt->AddToggle("Node Num\tTurn On/Off Node Numbers\tTurn On/Off the Display of Node Numbers.",
                       &data->show_node_numbers);
        viewOpt->AddToggle("Local Axes\tTurn On/Off Local Flaw Axes\tTurn On/Off the Local Flaw Axes.",
                       &show_local_axes);
        viewOpt->AddToggle("Crack Axes\tTurn On/Off Crack Axes\tTurn On/Off the Crack Axes.",
                       &data->show_flaw_axes);
    }

    // The controls stand left of the page's view, which the base made first.
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    column->reparent(this, viewFrame);

    // 2. "Flaw translation".
    auto* translationBox = Group(column, "Flaw translation");
    auto* translationRow = new FXHorizontalFrame(translationBox, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 8, 4);
    auto addFields = [&](const char* title, const char* const (&labels)[3], std::array<ObsDouble, 3>& values,
                         KTools::List<KELFloatFieldObs*>& fields) {
        auto* box = Group(translationRow, title, 0);
        auto* grid = new FXMatrix(box, 2, MATRIX_BY_COLUMNS, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
        for (int i = 0; i < 3; ++i) {
            new FXLabel(grid, Tr(labels[i]), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_RIGHT | LAYOUT_CENTER_Y);
            fields.Append(new KELFloatFieldObs(&values[i], grid, 10, nullptr, 0, JUSTIFY_RIGHT));
        }
    };
    static const char* const kGlobal[3] = {"X:", "Y:", "Z:"};
    static const char* const kLocal[3] = {"X':", "Y':", "Z':"};
    addFields("global", kGlobal, data->translation, translationFields);
    if (!from_file) addFields("local", kLocal, data->local_translation, localTranslationFields);

    // 3. "Flaw rotations".
    if (!from_file) {
        auto* rotations = Group(column, "Flaw rotations");
        static const char* const kTitles[3] = {"1st Rotation", "2nd Rotation", "3rd Rotation"};
        static const char* const kAxes[3] = {"X", "Y", "Z"};
        for (int r = 0; r < 3; ++r) {
            auto* box = Group(rotations, kTitles[r]);
            auto* grid = new FXMatrix(box, 3, MATRIX_BY_COLUMNS, 0, 0, 0, 0, 0, 0, 0, 0, 6, 2);
            new FXLabel(grid, Tr("Axis"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
            auto* axisRow = new FXHorizontalFrame(grid, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0);
            for (int a = 0; a < 3; ++a)
                rotationButtons[r].Append(new KELRadioButtonObs(&data->rotation_axis[r], a, axisRow, Tr(kAxes[a])));
            rotationButtons[r].Append(new KELRadioButtonObs(&data->rotation_frame[r], 0, grid, Tr("Global")));
            new FXLabel(grid, Tr("Angle (deg)"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
            angleFields.Append(new KELFloatFieldObs(&data->rotation_angle[r], grid, 12, nullptr, 0, JUSTIFY_RIGHT));
            rotationButtons[r].Append(new KELRadioButtonObs(&data->rotation_frame[r], 1, grid, Tr("Local")));
        }
        // 4. The buttons.
        auto* buttons = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 4, 0, 8, 0);
        redefineButton = new FXButton(buttons, Tr("Redefine Local Axes"), nullptr, this, ID_REDEFINE_LOCAL_AXES);
        resetButton = new FXButton(buttons, Tr("Reset"), nullptr, this, ID_RESET);
    }

    // The observers, registered after the bound widgets so that these show a value first.
    for (int i = 0; i < 3; ++i) {
        registrations_.Add(data->translation[i], static_cast<DoubleObserver*>(this), -1);
        registrations_.Add(data->local_translation[i], static_cast<DoubleObserver*>(this), -1);
    }
    for (int i = 0; i < 3; ++i) {
        registrations_.Add(data->rotation_axis[i], static_cast<IntObserver*>(this), -1);
        registrations_.Add(data->rotation_frame[i], static_cast<IntObserver*>(this), -1);
        registrations_.Add(data->rotation_angle[i], static_cast<DoubleObserver*>(this), -1);
    }
    if (!from_file) {
        registrations_.Add(data->show_node_numbers, static_cast<BoolObserver*>(this), 0);
        registrations_.Add(show_local_axes, static_cast<BoolObserver*>(this), 1);
        registrations_.Add(data->show_flaw_axes, static_cast<BoolObserver*>(this), 2);
    }
}

FlawOrientPanel::~FlawOrientPanel()
{
    // The registrations go before `show_local_axes` and the widgets bound to it.
    registrations_.RemoveAll();
}

void FlawOrientPanel::Activate()
{
    KELGlWizardPanel::Activate();
    if (data == nullptr) return;
    // The values below change together: one redraw at the next paint, none per value.
    updating = true;
    show_local_axes.Set(data->flaw_shown.value);
    if (FlawWizardRules::PutFirstPlacement(*data, from_file)) {
        if (!from_file) show_local_axes.Set(true);
        KTools::Vec3D centre;
        double radius = 0.0;
        if (display != nullptr) display->GetBoundingSphere(centre, radius);
        if (data->crack_type.value == FlawShape::kUserMeshCrack ||
            data->crack_type.value == FlawShape::kUserPointsCrack)
            show_local_axes.Set(false);
        if (!FlawPlacement::FlawSitsInPlace(*data, from_file, Classifier(searchTree))) {
            const KTools::Vec3D above = FlawPlacement::PlaceAboveModel(centre, radius);
            data->translation[0].Set(above.x);
            data->translation[1].Set(above.y);
            data->translation[2].Set(above.z);
        }
        for (int i = 0; i < 3; ++i) data->default_translation[i] = data->translation[i].value;
    }
    updating = false;
}

void FlawOrientPanel::Apply()
{
    KELGlWizardPanel::Apply();
    if (data == nullptr || !FlawPlacement::ChecksFrontEnds(data->crack_type.value)) return;
    if (data->placed_flaw == nullptr) return;
    if (FlawPlacement::OpenFrontEndsOutside(*data->placed_flaw, Classifier(searchTree))) return;
    UiPrompter::Current().Message(MessageKind::Warning, this, KTools::Translate("Crack warning"),
                                  Tr("Crack front end points might be inside or close to model surface\nyou might "
                                     "need to make the crack longer or wider or translate it."),
                                  MBOX_OK);
}

int FlawOrientPanel::NextPage() { return data != nullptr ? FlawWizardRules::FlawOrientNext(*data) : 0; }

void FlawOrientPanel::RefreshPreview()
{
    if (display == nullptr) return;
    display->ClearGroup("flaw");
    display->ClearGroup("front");
    helper.Draw(show_local_axes.value);
    display->Render();
}

void FlawOrientPanel::ResetPlacement()
{
    if (data == nullptr) return;
    updating = true;
    FlawPlacement::ResetPlacement(*data);
    updating = false;
    RefreshPreview();
}

void FlawOrientPanel::Update(double, int)
{
    if (Live()) RefreshPreview();
}

void FlawOrientPanel::Update(int, int)
{
    if (Live()) RefreshPreview();
}

void FlawOrientPanel::Update(bool value, int tag)
{
    if (!Live()) return;
    if (tag == 0 && value) helper.TakeNodeLabels(nodeCoords);
    RefreshPreview();
}

long FlawOrientPanel::onPaint(FXObject* sender, FXSelector sel, void* ptr)
{
    KELGlWizardPanel::onPaint(sender, sel, ptr);
    if (wizard == nullptr || wizard->GetCurrentPage() != pageIndex || display == nullptr) return 1;
    helper.Paint(!painted, show_local_axes.value);
    if (!painted) viewOpt->ResetView(true);
    painted = true;
    display->Render();
    return 1;
}

long FlawOrientPanel::onRedefineLocalAxes(FXObject*, FXSelector, void*)
{
    if (data == nullptr) return 1;
    DefineCoordSys dialog(this, Tr("Define Local Coordinate System"), nodeCoords);
    dialog.SetDefinition(data->coord_sys);
    // Cancel leaves the placement as it was.
    if (UiPrompter::Current().RunModal(dialog) == 0) return 1;
    updating = true;
    CoordSysDef definition;
    KTools::Vec3D xAxis, yAxis;
    dialog.GetFrame(definition, data->local_origin, xAxis, yAxis);
    FlawPlacement::TakeLocalSystem(*data, definition, xAxis, yAxis);
    updating = false;
    RefreshPreview();
    return 1;
}

long FlawOrientPanel::onReset(FXObject*, FXSelector, void*)
{
    ResetPlacement();
    return 1;
}
