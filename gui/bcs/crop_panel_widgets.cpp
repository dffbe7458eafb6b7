#include "gui/bcs/crop_panel_widgets.hpp"

#include "display/display_object.hpp"
#include "gui/bcs/models/crop_model_disp.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::Translate;

// ----- RefPointPanel -----

FXIMPLEMENT(RefPointPanel, KELDialogPanel, nullptr, 0)

RefPointPanel::RefPointPanel(FXComposite* parent, KELDataMixin* panelData) : KELDialogPanel(parent, panelData)
{
    coordGroup = std::make_unique<KELEnableGroupObs>(refMode, 0, 0);
    nodeGroup = std::make_unique<KELEnableGroupObs>(refMode, 1, 1);

    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    byCoordinates = new KELRadioButtonObs(&refMode, 0, column, Translate("By Coordinates:"));
    auto* coordRow = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXFrame(coordRow, FXuint(FRAME_NONE) | LAYOUT_FIX_WIDTH, 0, 0, 20, 1);
    auto* grid = new FXMatrix(coordRow, 3, MATRIX_BY_COLUMNS);
    const char* axes[3] = {"x", "y", "z"};
    for (const char* axis : axes) coordGroup->AddWidget(new FXLabel(grid, axis, nullptr, LAYOUT_CENTER_X));
    ObsDouble* values[3] = {&refX, &refY, &refZ};
    for (int k = 0; k < 3; ++k) {
        fields[k] = new KELFloatFieldObs(values[k], grid, 8);
        coordGroup->AddWidget(fields[k]);
    }
    new FXFrame(column, FXuint(FRAME_NONE) | LAYOUT_FIX_HEIGHT, 0, 0, 1, 10);
    byNode = new KELRadioButtonObs(&refMode, 1, column, Translate("By Node:"));
    auto* nodeRow = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXFrame(nodeRow, FXuint(FRAME_NONE) | LAYOUT_FIX_WIDTH, 0, 0, 20, 1);
    nodeGroup->AddWidget(new FXLabel(nodeRow, Translate("Node ID:")));
    nodeField = new KELIntFieldObs(&refNodeId, nodeRow, 8);
    nodeGroup->AddWidget(nodeField);

    refMode.Set(0);
}

RefPointPanel::~RefPointPanel()
{
    nodeGroup.reset();
    coordGroup.reset();
}

// ----- CheckListPanel -----

FXIMPLEMENT(CheckListPanel, KELDialogPanel, nullptr, 0)

CheckListPanel::CheckListPanel(FXComposite* parent, KELDataMixin* panelData, ObsList<bool>& flags,
                               const KTools::List<KTools::String>& labels, int maxVisibleRows)
    : KELDialogPanel(parent, panelData)
{
    auto* sunken = new FXVerticalFrame(this, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
                                       0, 0, 0, 0);
    list = new KELScrollToggleList(&flags, labels, maxVisibleRows, sunken, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

// ----- KELFrameColorObs -----

FXIMPLEMENT(KELFrameColorObs, FXFrame, nullptr, 0)

KELFrameColorObs::KELFrameColorObs(ObsBool& value, FXComposite* parent, FXColor shown, FXuint opts, FXint x, FXint y,
                                   FXint w, FXint h)
    : FXFrame(parent, FXuint(FRAME_NORMAL) | LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT | opts, x, y, w, h, 2, 2, 2, 2),
      observed(&value),
      colour(shown)
{
    registrations_.Add(value, static_cast<BoolObserver*>(this), -1);
    Update(value.Get(), -1);
}

void KELFrameColorObs::Update(bool value, int)
{
    setBackColor(value ? colour : FXRGBA(255, 255, 255, 255));
}

// ----- CropModelDialog -----

FXIMPLEMENT(CropModelDialog, KELDialogBox, nullptr, 0)

CropModelDialog::CropModelDialog(FXWindow* owner, const FXString& title, CropModelDisp* model, const ViewCameraSet& v)
    : KELDialogBox(owner, title), cropModel(model), views(v)
{
}

CropModelDialog::~CropModelDialog()
{
    if (cropModel != nullptr) cropModel->display.reset();
}
