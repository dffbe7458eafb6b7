#include "gui/app/view_extra_options.hpp"

#include "display/display_object.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::Translate;

FXDEFMAP(ViewExtraOptionsPanel) ViewExtraOptionsPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, ViewExtraOptionsPanel::ID_AXES, ViewExtraOptionsPanel::onCmdAxes),
    FXMAPFUNC(SEL_COMMAND, ViewExtraOptionsPanel::ID_TWO_SIDED, ViewExtraOptionsPanel::onCmdTwoSided),
    FXMAPFUNCS(SEL_COMMAND, ViewExtraOptionsPanel::ID_GAIN_FIRST, ViewExtraOptionsPanel::ID_GAIN_LAST,
               ViewExtraOptionsPanel::onCmdGain),
    FXMAPFUNCS(SEL_COMMAND, ViewExtraOptionsPanel::ID_PLANE_FIRST, ViewExtraOptionsPanel::ID_PLANE_LAST,
               ViewExtraOptionsPanel::onCmdPlane),
};
FXIMPLEMENT(ViewExtraOptionsPanel, FXVerticalFrame, ViewExtraOptionsPanelMap, ARRAYNUMBER(ViewExtraOptionsPanelMap))

namespace {

const char* const kGainLabels[4] = {"Rotate", "Pan", "Zoom", "Spin"};
const char* const kAxisLabels[3] = {"X", "Y", "Z"};

FXGroupBox* Box(FXComposite* parent, const char* title)
{
    return new FXGroupBox(parent, Translate(title), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X, 0, 0, 0, 0,
                          4, 4, 4, 4, 4, 4);
}

}  // namespace

ViewExtraOptionsPanel::ViewExtraOptionsPanel(FXComposite* parent, DisplayObject* display, bool* axes,
                                             bool* frontBackColours, CuttingPlanes* planes, double* rotateGain,
                                             double* panGain, double* zoomGain, double* spinGain, FXuint opts)
    : FXVerticalFrame(parent, opts), display_(display), axes_(axes), twoSided_(frontBackColours), planes_(planes),
      gains_{rotateGain, panGain, zoomGain, spinGain}
{
    FXGroupBox* options = Box(this, "Options");
    auto* axesButton = new FXCheckButton(options, Translate("Show axes"), this, ID_AXES);
    axesButton->setCheck(*axes_);
    auto* twoSidedButton = new FXCheckButton(options, Translate("Front/back colours"), this, ID_TWO_SIDED);
    twoSidedButton->setCheck(*twoSided_);

    FXGroupBox* speed = Box(this, "Set Speed");
    auto* speedGrid = new FXMatrix(speed, 2, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
    for (int i = 0; i < 4; ++i) {
        new FXLabel(speedGrid, Translate(kGainLabels[i]));
        auto* spinner = new FXRealSpinner(speedGrid, 6, this, ID_GAIN_FIRST + i, FRAME_SUNKEN | FRAME_THICK);
        spinner->setRange(-1.0, 1.0);
        spinner->setIncrement(0.1);
        spinner->setValue(*gains_[i]);
    }

    FXGroupBox* cutting = Box(this, "Cutting Planes");
    auto* planeGrid = new FXMatrix(cutting, 3, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
    for (int axis = 0; axis < 3; ++axis) {
        auto* on = new FXCheckButton(planeGrid, Translate(kAxisLabels[axis]), this, ID_PLANE_FIRST + 3 * axis);
        on->setCheck(planes_->enabled[axis]);
        auto* high = new FXCheckButton(planeGrid, Translate("Keep high side"), this, ID_PLANE_FIRST + 3 * axis + 1);
        high->setCheck(planes_->direction[axis] != 0);
        auto* value = new FXRealSpinner(planeGrid, 8, this, ID_PLANE_FIRST + 3 * axis + 2, FRAME_SUNKEN | FRAME_THICK);
        value->setRange(-1.0e30, 1.0e30);
        value->setValue(planes_->value[axis]);
    }
}

long ViewExtraOptionsPanel::onCmdAxes(FXObject* sender, FXSelector, void*)
{
    *axes_ = static_cast<FXCheckButton*>(sender)->getCheck() == TRUE;
    if (display_ != nullptr) {
        display_->SetShowAxes(*axes_);
        display_->Render();
    }
    return 1;
}

long ViewExtraOptionsPanel::onCmdTwoSided(FXObject* sender, FXSelector, void*)
{
    *twoSided_ = static_cast<FXCheckButton*>(sender)->getCheck() == TRUE;
    if (display_ != nullptr) {
        display_->SetDiffFaceSides(*twoSided_);
        display_->Render();
    }
    return 1;
}

long ViewExtraOptionsPanel::onCmdGain(FXObject* sender, FXSelector sel, void*)
{
    *gains_[FXSELID(sel) - ID_GAIN_FIRST] = static_cast<FXRealSpinner*>(sender)->getValue();
    return 1;
}

long ViewExtraOptionsPanel::onCmdPlane(FXObject* sender, FXSelector sel, void*)
{
    const int index = static_cast<int>(FXSELID(sel)) - ID_PLANE_FIRST;
    const int axis = index / 3;
    switch (index % 3) {
    case 0: planes_->enabled[axis] = static_cast<FXCheckButton*>(sender)->getCheck() == TRUE; break;
    case 1: planes_->direction[axis] = static_cast<FXCheckButton*>(sender)->getCheck() == TRUE ? 1 : 0; break;
    default: planes_->value[axis] = static_cast<FXRealSpinner*>(sender)->getValue(); break;
    }
    ApplyPlane(axis);
    return 1;
}

void ViewExtraOptionsPanel::ApplyPlane(int axis)
{
    if (display_ == nullptr) return;
    display_->ClearClipPlane(axis);
    if (planes_->enabled[axis]) display_->SetClipPlane(axis, planes_->direction[axis] == 0, planes_->value[axis]);
    display_->Render();
}
