/*
 * Shows a SIF path in a 3-D view and redraws it when its definition changes. A change in the path
 * panel calls the updater, which collects the plane and the start and final choices, draws the
 * path into the display and then tells the observer. The panel is its own observer and draws into
 * a copy of the display it was given. It keeps only a pointer to the crack history, which must
 * therefore outlive it.
 */
#include "gui/results/dialogs/sif_path_panel.hpp"

#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "gui/results/models/dialogs/path_drawing.hpp"

using namespace FX;

void PlotPathCommon::Updater::Update()
{
    common_->DrawPath();
    if (observer_ != nullptr) observer_->PathChanged();
}

void PlotPathCommon::DrawPath()
{
    // The updater exists before these pointers are set, so a call that comes while the panel is
    // still being built draws nothing.
    if (pathPanel == nullptr || pathDisplay == nullptr || history == nullptr) return;
    PathDrawChoices choices;
    choices.hasPlane = pathPanel->GetPlaneDisplay(choices.planeFirst, choices.planeLast, choices.planeNormal);
    const PathDefinition& def = pathPanel->Definition();
    choices.startStep = def.StartStep();
    choices.startFront = def.StartFront();
    choices.finalStep = def.FinalStep();
    choices.finalFront = def.FinalFront();
    ::DrawPath(*pathDisplay, pathPanel->Path(), choices, *history);
}

FXIMPLEMENT(SifPathPanel, FXVerticalFrame, nullptr, 0)

SifPathPanel::SifPathPanel(FXComposite* parent, const ViewCameraSet& view, const CrackGrowth& growth,
                           const DisplayObject& display)
    : FXVerticalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4),
      viewRecord(view),
      ownDisplay(std::make_unique<DisplayObject>(display))
{
    auto* row = new FXHorizontalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* canvasFrame = new FXVerticalFrame(row, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    canvas = new KELCanvas(canvasFrame, getApp(), nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y, 1, 1);
    auto* panelFrame = new FXVerticalFrame(row, LAYOUT_FILL_Y);
    // Every option but the crack-front toggle: the fronts are part of the path drawing here.
    viewPanel = new KELViewOptPanel(panelFrame, canvas, viewRecord, ownDisplay.get(), this, nullptr, this, this,
                                    KELViewOptPanel::kAllParts & ~KELViewOptPanel::kFrontsToggle);
    updater = std::make_unique<Updater>(this, this);
    pathPanel = new PlotPathBase(row, growth, updater.get(), 0);
    // The history and display are set before InitLists, so that an update sent while the lists are
    // filled finds something to draw with.
    history = &growth;
    pathDisplay = ownDisplay.get();
    pathPanel->InitLists();
}

SifPathPanel::~SifPathPanel() = default;

void SifPathPanel::create()
{
    FXVerticalFrame::create();
    DrawPath();
}

void SifPathPanel::SetMeshOn(bool on, bool redraw)
{
    // "mesh" and "solid" are alternatives: showing one hides the other.
    ownDisplay->SetGroupVisible("mesh", on);
    ownDisplay->SetGroupVisible("solid", !on);
    if (redraw) ownDisplay->Render();
}

void SifPathPanel::SetFrontsOn(bool on, bool redraw)
{
    ownDisplay->SetGroupVisible("fronts", on);
    if (redraw) ownDisplay->Render();
}

void SifPathPanel::SetTemplateOn(bool on, bool redraw)
{
    ownDisplay->SetGroupVisible("template", on);
    if (redraw) ownDisplay->Render();
}
