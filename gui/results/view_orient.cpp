/*
 * Shows a crack front point with its crystal planes and cube, and redraws when a switch or the
 * location changes. The constructor builds the controls, sets their starting values and then
 * registers the page as their observer. Both Update overloads lead to BuildDisplay, which reads
 * the current values afresh, so no drawing state has to be kept in step with the controls.
 */
#include "gui/results/view_orient.hpp"

#include "display/display_object.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "gui/results/models/views/resolved_slip_labels.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/history/crack_growth.hpp"

using namespace FX;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

}  // namespace

// The message map is empty: changes arrive through the observer interfaces, not as FOX messages.
FXIMPLEMENT(ViewOrient, KELGlDialogPanel, nullptr, 0)

ViewOrient::ViewOrient(FXComposite* parent, int crackStep, int crackFront, const CrackGrowth* growth,
                       const ViewCameraSet& view, const double matrix[9])
    : KELGlDialogPanel(parent, nullptr, view, 0, 0, 0, 0, 0, DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING,
                       DEFAULT_SPACING, 4, 4),
      history(growth),
      step(crackStep),
      front(crackFront)
{
    // The matrix is copied, and null leaves the identity; the history is kept as a pointer and
    // must outlive the view.
    if (matrix != nullptr)
        for (int i = 0; i < 9; ++i) orientation[i] = matrix[i];

    // Right-packed ahead of the canvas row, so the options stand to the right of the view.
    auto* side = new FXVerticalFrame(this, LAYOUT_FILL_Y | LAYOUT_RIGHT);
    // Climbs from the canvas to the ancestor that is a direct child of this page, because reparent
    // needs a sibling to insert before.
    FXWindow* viewRow = canvas;
    while (viewRow != nullptr && viewRow->getParent() != this) viewRow = viewRow->getParent();
    if (viewRow != nullptr) side->reparent(this, viewRow);
    auto* options =
        new FXGroupBox(side, Tr("Display options"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    auto* row = new FXHorizontalFrame(options, LAYOUT_FILL_X);
    new FXLabel(row, Tr("Normalized front location:"));
    auto* list = new KELIntListBoxObs(&location, row);
    locationList = list;
    ResolvedSlip::FrontLocationList rows;
    if (history != nullptr) rows = ResolvedSlip::FrontLocations(*history, step, front);
    for (int i = 0; i < rows.rows.Count(); ++i) list->appendItem(FXString(rows.rows[i].CStr()));
    // An empty list still asks for one visible row.
    list->setNumVisible(rows.visibleRows > 0 ? rows.visibleRows : 1);
    // Set once the rows exist, so the index has an item to select, and before registering, so it
    // causes no redraw. With 31 points it is 15, the row "0.5000".
    location.Set(rows.start);
    registrations.Add(location, static_cast<IntObserver*>(this), 4);

    // Three rows, filled column by column.
    auto* grid = new FXMatrix(options, 3, MATRIX_BY_ROWS);
    new KELCheckButtonObs(&crackAxis, grid, Tr("Crack axis"));
    new KELCheckButtonObs(&materialAxis, grid, Tr("Material axis"));
    new KELCheckButtonObs(&materialCube, grid, Tr("Material cube"));
    new KELCheckButtonObs(&slipPlanes[0], grid, Tr("Slip Plane 111"));
    new KELCheckButtonObs(&slipPlanes[1], grid, Tr("Slip Plane 1-1-1"));
    // Creation order fixes the cell: as the sixth box this one ends the second column, between the
    // two pairs of slip planes.
    new KELCheckButtonObs(&normalPlane, grid, Tr("Normal plane"));
    new KELCheckButtonObs(&slipPlanes[2], grid, Tr("Slip plane -11-1"));
    new KELCheckButtonObs(&slipPlanes[3], grid, Tr("Slip plane -1-11"));

    crackAxis.Set(true);
    materialAxis.Set(false);
    materialCube.Set(false);
    normalPlane.Set(false);
    for (ObsBool& plane : slipPlanes) plane.Set(false);
    // Tags follow the display group a switch affects: 1 crack (the normal plane is drawn there
    // too), 2 cube, 3 plane. Update ignores them at present.
    registrations.Add(crackAxis, static_cast<BoolObserver*>(this), 1);
    registrations.Add(materialAxis, static_cast<BoolObserver*>(this), 2);
    registrations.Add(materialCube, static_cast<BoolObserver*>(this), 2);
    registrations.Add(normalPlane, static_cast<BoolObserver*>(this), 1);
    for (ObsBool& plane : slipPlanes) registrations.Add(plane, static_cast<BoolObserver*>(this), 3);
}

// Unregisters while the observables and the observer bases are still alive.
ViewOrient::~ViewOrient() { registrations.RemoveAll(); }

ViewOrientSwitches ViewOrient::Switches() const
{
    ViewOrientSwitches on;
    on.crackAxis = crackAxis.Get();
    on.materialAxis = materialAxis.Get();
    on.materialCube = materialCube.Get();
    on.normalPlane = normalPlane.Get();
    for (int i = 0; i < 4; ++i) on.slipPlanes[i] = slipPlanes[i].Get();
    return on;
}

void ViewOrient::BuildDisplay()
{
    if (display == nullptr) return;
    const ViewOrientSwitches on = Switches();
    if (history != nullptr) {
        DrawOrientCrack(*display, *history, step, front, location.Get(), on);
    } else {
        // An empty history has no point to draw the crack at; the planes and the cube need only
        // the orientation and still appear.
        const CrackGrowth none;
        DrawOrientCrack(*display, none, step, front, location.Get(), on);
    }
    DrawOrientPlanes(*display, orientation, on);
    DrawOrientCube(*display, orientation, on);
    display->Render();
}

void ViewOrient::create()
{
    KELGlDialogPanel::create();
    BuildDisplay();
    // The drawing spans a few units about the origin, whatever the camera record held: fit it once
    // so the view opens on the whole of it.
    if (!displayBuilt && viewOpt != nullptr) {
        // Fitted after BuildDisplay, so there is a drawing to measure. The flag lets a repeated
        // create() redraw without discarding the camera the user has set.
        viewOpt->ResetView(true);
        displayBuilt = true;
    }
}

// Value and tag can be ignored because the observable already holds the new value when this is
// called.
void ViewOrient::Update(int, int) { BuildDisplay(); }

void ViewOrient::Update(bool, int) { BuildDisplay(); }

void RunViewOrientPopup(FXWindow* owner, int step, int front, const CrackGrowth* history, const double orientation[9])
{
    KELPopupFrame popup(owner, Tr("Crack front orientations"));
    // The view lives in the popup's content frame and goes with it.
    new ViewOrient(popup.contentFrame, step, front, history, ViewCameraSet(), orientation);
    // Blocks until the popup is dismissed, so the history has to stay valid only for the length of
    // this call.
    popup.execute(PLACEMENT_CURSOR);
}
