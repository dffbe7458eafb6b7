#pragma once
// DefPlanePanel: the page of the Define Plane dialog. It shows the three ways to define the
// cutting plane of a PLANE path (two points on crack fronts with an inclination, a normal and a
// point, three points) bound to its own copy of the inputs, enables the controls of the chosen
// way, and hands the inputs back as a PlaneDefinition. The plane itself is computed by
// PlaneFromDefinition once the dialog is accepted.
#include <memory>

#include <fx.h>

#include "gui/base/enable_groups.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/results/models/dialogs/plane_definition.hpp"

class DefPlanePanel : public FX::FXVerticalFrame {
    FXDECLARE(DefPlanePanel)
protected:
    DefPlanePanel() = default;

public:
    /// The page with the default inputs.
    explicit DefPlanePanel(FX::FXComposite* parent);
    ~DefPlanePanel() override;

    /// Every input through the observed values (the enable groups follow).
    void Load(const PlaneDefinition& definition);
    /// The inputs as they stand.
    PlaneDefinition Definition() const;

    ObsInt mode;
    ObsBool startPointDefined;
    ObsInt startChoice;
    ObsDouble firstPosition;
    ObsDouble lastPosition;
    ObsDouble inclination;
    ObsDouble normal[3];
    ObsDouble point[3];
    ObsDouble point1[3];
    ObsDouble point2[3];
    ObsDouble point3[3];
    /// The inputs without a control, kept for the round trip.
    int startStep = -1;
    int startFront = 0;
    int finalStep = -1;
    int finalFront = 0;

    FX::FXWindow* useStartPoint = nullptr;  ///< "Use Defined Crack Start Point "

private:
    std::unique_ptr<KELEnableGroupObs> modeGroups[3];
    std::unique_ptr<KELEnableAndGroupObs> startPointGroup;
};
