#include "gui/results/crystal_orient.hpp"

#include "display/display_object.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/eqn_buttons.hpp"
#include "gui/kit/controls/kel_slider.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/material_table.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::Vec3D;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

}  // namespace

FXDEFMAP(CrystalOrient) CrystalOrientMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, CrystalOrient::onPaint),
    FXMAPFUNC(SEL_COMMAND, CrystalOrient::ID_LARGER, CrystalOrient::onCmdLarger),
    FXMAPFUNC(SEL_COMMAND, CrystalOrient::ID_SMALLER, CrystalOrient::onCmdSmaller),
    FXMAPFUNC(SEL_COMMAND, CrystalOrient::ID_FINE_ADJUST, CrystalOrient::onCmdFineAdjust),
};
FXIMPLEMENT(CrystalOrient, KELGlDialogPanel, CrystalOrientMap, ARRAYNUMBER(CrystalOrientMap))

CrystalOrient::CrystalOrient() : anchorMode(1) {}

CrystalOrient::CrystalOrient(FXComposite* parent, const ViewCameraSet& view, DisplayObject* shown,
                             GetNodeCoordClass* nodeSource)
    : KELGlDialogPanel(parent, nullptr, view, 0, 0, 0, 0, 0, DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING,
                       DEFAULT_SPACING, 4, 4),
      anchorMode(1),
      nodes(nodeSource)
{
    // Material 1's orientation as the table gives it: a material without one gives a zero
    // matrix, which collapses the drawing onto the anchor.
    if (nodes != nullptr && nodes->GetModel() != nullptr) {
        KTools::MaterialTable table(*nodes->GetModel());
        table.GetOrientation(1, orientation);
    }
    if (shown != nullptr) {
        auto copy = std::make_unique<DisplayObject>(*shown);
        viewOpt->AttachDisplay(copy.get(), false);
        ownDisplay = std::move(copy);
        display = ownDisplay.get();
    }

    AddViewToggle("Node Num\tTurn On/Off Node Numbers\tTurn On/Off the Display of Node Numbers.", nodeNumbers);

    auto* side = new FXVerticalFrame(this, LAYOUT_FILL_Y | LAYOUT_RIGHT);
    auto* options = new FXGroupBox(side, Tr("Display Options"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    new KELCheckButtonObs(&cube, options, Tr("Material cube"));
    auto* planeGrid = new FXMatrix(options, 2, MATRIX_BY_COLUMNS);
    for (int k = 0; k < 4; ++k) new KELEqnCheckButtonObs(&planes[k], planeGrid, CrystalPlane(k).label);

    auto* centre = new FXGroupBox(side, Tr("Center"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    new KELRadioButtonObs(&anchorMode, 1, centre, Tr("Anchor at point"));
    auto* coords = new FXMatrix(centre, 2, MATRIX_BY_COLUMNS, 0, 0, 0, 0, 20, 0, 0, 0);
    pointGroup = std::make_unique<KELEnableGroupObs>(anchorMode, 1, -1);
    const char* coordLabels[3] = {"X coord:", "Y coord:", "Z coord:"};
    ObsDouble* coordValues[3] = {&anchorX, &anchorY, &anchorZ};
    for (int i = 0; i < 3; ++i) {
        auto* label = new FXLabel(coords, Tr(coordLabels[i]));
        auto* field = new KELFloatFieldObs(coordValues[i], coords, 10);
        pointGroup->AddWidget(label);
        pointGroup->AddWidget(field);
        if (i == 0) xField = field;
    }
    new KELRadioButtonObs(&anchorMode, 0, centre, Tr("Anchor at node"));
    auto* nodeRow = new FXHorizontalFrame(centre, 0, 0, 0, 0, 0, 20, 0, 0, 0);
    nodeGroup = std::make_unique<KELEnableGroupObs>(anchorMode, 0, -1);
    auto* nodeLabel = new FXLabel(nodeRow, Tr("Node: "));
    auto* nodeInput = new KELIntFieldObs(&node, nodeRow, 10);
    nodeGroup->AddWidget(nodeLabel);
    nodeGroup->AddWidget(nodeInput);
    nodeField = nodeInput;

    auto* sizeBox = new FXGroupBox(side, Tr("Size"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    auto* buttons = new FXHorizontalFrame(sizeBox, FXuint(PACK_UNIFORM_WIDTH) | LAYOUT_FILL_X);
    new FXButton(buttons, Tr("Larger"), nullptr, this, ID_LARGER, FXuint(BUTTON_NORMAL) | LAYOUT_FILL_X);
    new FXButton(buttons, Tr("Smaller"), nullptr, this, ID_SMALLER, FXuint(BUTTON_NORMAL) | LAYOUT_FILL_X);
    new FXLabel(sizeBox, Tr("Fine adjust"));
    auto* slider = new KELSlider(sizeBox, this, ID_FINE_ADJUST, FXuint(SLIDER_NORMAL) | LAYOUT_FILL_X);
    slider->setRange(1, 100);

    // The start values, announced so that the fields and the enable groups show them.
    cube.Set(false);
    for (ObsBool& plane : planes) plane.Set(false);
    anchorMode.Set(1);
    node.Set(0);
    anchorX.Set(0.0);
    anchorY.Set(0.0);
    anchorZ.Set(0.0);

    registrations.Add(nodeNumbers, static_cast<BoolObserver*>(this));
    registrations.Add(cube, static_cast<BoolObserver*>(this));
    for (ObsBool& plane : planes) registrations.Add(plane, static_cast<BoolObserver*>(this));
    registrations.Add(anchorMode, static_cast<IntObserver*>(this));
    registrations.Add(node, static_cast<IntObserver*>(this));
    registrations.Add(anchorX, static_cast<DoubleObserver*>(this));
    registrations.Add(anchorY, static_cast<DoubleObserver*>(this));
    registrations.Add(anchorZ, static_cast<DoubleObserver*>(this));
}

CrystalOrient::~CrystalOrient()
{
    nodeGroup.reset();
    pointGroup.reset();
}

void CrystalOrient::Rebuild()
{
    if (initialised) BuildDisplay();
}

void CrystalOrient::Update(double, int) { Rebuild(); }

void CrystalOrient::Update(int, int) { Rebuild(); }

void CrystalOrient::Update(bool, int) { Rebuild(); }

void CrystalOrient::BuildDisplay()
{
    if (display == nullptr) return;
    display->ClearGroup("cube");
    display->ClearGroup("plane");
    if (anchorMode.Get() == 1) {
        anchor = Vec3D(anchorX.Get(), anchorY.Get(), anchorZ.Get());
    } else {
        Vec3D at;
        // A node the model does not hold leaves the cube and the planes out.
        if (nodes == nullptr || !nodes->GetNodeCoord(node.Get(), at)) {
            display->Render();
            return;
        }
        anchor = at;
    }
    if (cube.Get()) BuildCube();
    bool anyPlane = false;
    for (const ObsBool& plane : planes) anyPlane = anyPlane || plane.Get();
    if (anyPlane) BuildPlanes();
    display->Render();
}

void CrystalOrient::BuildCube() { DrawCrystalCube(*display, orientation, anchor, size.size); }

void CrystalOrient::BuildPlanes()
{
    bool shown[4];
    for (int k = 0; k < 4; ++k) shown[k] = planes[k].Get();
    DrawCrystalPlanes(*display, orientation, shown, anchor, size.size);
    display->Render();
}

long CrystalOrient::onPaint(FXObject* sender, FXSelector sel, void* ptr)
{
    const long handled = KELGlDialogPanel::onPaint(sender, sel, ptr);
    if (display == nullptr) return handled;
    if (!initialised) {
        initialised = true;
        viewOpt->ResetView(true);
        Vec3D centre;
        double radius = 0.0;
        display->GetBoundingSphere(centre, radius);
        size = CrystalSize::FromRadius(radius);
        // Cube and planes are off at this point: the first drawing holds the model only.
        BuildDisplay();
    } else {
        BuildDisplay();
    }
    display->Render();
    return handled;
}

long CrystalOrient::onCmdLarger(FXObject*, FXSelector, void*)
{
    size.Larger();
    BuildDisplay();
    return 1;
}

long CrystalOrient::onCmdSmaller(FXObject*, FXSelector, void*)
{
    size.Smaller();
    BuildDisplay();
    return 1;
}

long CrystalOrient::onCmdFineAdjust(FXObject*, FXSelector, void* ptr)
{
    if (grabbed()) ungrab();
    size.FineAdjust(static_cast<int>(reinterpret_cast<FXival>(ptr)));
    BuildDisplay();
    return 1;
}
