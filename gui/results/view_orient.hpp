#pragma once
// The crystal orientation view at one point of one crack front: the crack as a thin wedge in the
// point's local frame, the plane normal to the front, the material's unit cube and axes, and the
// four octahedral slip planes with their normals and slip directions, all in a 3-D canvas of its
// own. The user picks the point of the front and the parts shown; the crack step and the front
// stay fixed. The drawing is toolkit-free (view_orient_drawing); this page keeps the switches,
// the location list and the groups "crack", "plane" and "cube" of its own display.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/prefs/kel_gl_panels.hpp"
#include "gui/results/models/views/view_orient_drawing.hpp"
#include "records/views/view_camera_set.hpp"

class CrackGrowth;

class ViewOrient : public KELGlDialogPanel, public IntObserver, public BoolObserver {
    FXDECLARE(ViewOrient)
protected:
    ViewOrient() = default;

public:
    /// The view of front `front` of crack step `step` (indices into `history`, which is not owned
    /// and may be null) with the crystal orientation `orientation` (nine doubles, row by row).
    ViewOrient(FX::FXComposite* parent, int step, int front, const CrackGrowth* history, const ViewCameraSet& view,
               const double orientation[9]);
    ~ViewOrient() override;

    void create() override;
    /// The three drawings, crack, planes, cube, then a render.
    void BuildDisplay() override;

    void Update(int value, int tag) override;
    void Update(bool value, int tag) override;

    int Step() const { return step; }
    int Front() const { return front; }
    const double* Orientation() const { return orientation; }
    /// The switches as they stand.
    ViewOrientSwitches Switches() const;
    FX::FXListBox* LocationList() const { return locationList; }

    ObsInt location;  ///< the chosen point of the front
    ObsBool crackAxis, materialAxis, materialCube, normalPlane;
    ObsBool slipPlanes[4];  ///< (111), (1-1-1), (-11-1), (-1-11)

private:
    const CrackGrowth* history = nullptr;
    double orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    int step = 0;
    int front = 0;
    FX::FXListBox* locationList = nullptr;
    ObsRegistrations registrations;
};

/// Opens the view as the front dialogs do: a modal popup "Crack front orientations" owned by
/// `owner`, placed at the cursor, holding a ViewOrient with a default camera; the popup and the
/// view are destroyed when the user dismisses it.
void RunViewOrientPopup(FX::FXWindow* owner, int step, int front, const CrackGrowth* history, const double orientation[9]);
