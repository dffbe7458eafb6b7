#pragma once
// The crystal orientation view: a copy of the model display in a 3-D view of its own, to which it
// adds a cube along the crystal axes of material 1 and, on demand, the four octahedral slip
// planes {111} with their slip directions <110>. The drawing stands at a point or at a node and
// its size follows "Larger", "Smaller" and "Fine adjust". The groups "cube" and "plane" of the
// panel's own display are replaced on every change, never added to; the main display never
// changes. The drawing itself is toolkit-free (crystal_orient_drawing).
#include <memory>

#include <fx.h>

#include "gui/base/display_handlers.hpp"
#include "gui/base/enable_groups.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/prefs/kel_gl_panels.hpp"
#include "gui/results/models/views/crystal_orient_drawing.hpp"
#include "records/views/view_camera_set.hpp"

class DisplayObject;

class CrystalOrient : public KELGlDialogPanel, public DoubleObserver, public IntObserver, public BoolObserver {
    FXDECLARE(CrystalOrient)
protected:
    CrystalOrient();

public:
    enum { ID_LARGER = 2000, ID_SMALLER, ID_FINE_ADJUST };

    /// `display` (copied; may be null) is the model shown, `nodes` (not owned) gives node
    /// coordinates and the current model, whose material 1 gives the orientation.
    CrystalOrient(FX::FXComposite* parent, const ViewCameraSet& view, DisplayObject* display,
                  GetNodeCoordClass* nodes);
    ~CrystalOrient() override;

    /// The groups "cube" and "plane" drawn anew for the present choices, then a render.
    void BuildDisplay() override;
    void BuildCube();
    void BuildPlanes();

    void Update(double value, int tag) override;
    void Update(int value, int tag) override;
    void Update(bool value, int tag) override;

    long onPaint(FX::FXObject* sender, FX::FXSelector sel, void* ptr);
    long onCmdLarger(FX::FXObject*, FX::FXSelector, void*);
    long onCmdSmaller(FX::FXObject*, FX::FXSelector, void*);
    long onCmdFineAdjust(FX::FXObject*, FX::FXSelector, void* ptr);

    const double* Orientation() const { return orientation; }
    const KTools::Vec3D& Anchor() const { return anchor; }
    const CrystalSize& Size() const { return size; }
    bool Initialised() const { return initialised; }
    GetNodeCoordClass* NodeSource() const { return nodes; }
    FX::FXWindow* NodeField() const { return nodeField; }
    FX::FXWindow* XField() const { return xField; }

    ObsBool nodeNumbers;
    ObsBool cube;
    ObsBool planes[4];
    ObsInt anchorMode;  ///< 1 at a point, 0 at a node
    ObsInt node;
    ObsDouble anchorX, anchorY, anchorZ;

private:
    void Rebuild();

    GetNodeCoordClass* nodes = nullptr;
    double orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    bool initialised = false;
    KTools::Vec3D anchor;
    CrystalSize size;
    std::unique_ptr<KELEnableGroupObs> nodeGroup, pointGroup;
    ObsRegistrations registrations;
    FX::FXWindow* nodeField = nullptr;
    FX::FXWindow* xField = nullptr;
};
