#pragma once
// The preference pages "Meshing" (crack-front template defaults and the volume mesher's limits,
// switches and choice of mesher) and "AdvMesh" (five ratios of the surface mesher). The template
// values come straight from the settings registry, the mesher values as the meshing-parameter
// record loads them. Apply, called after "Accept", writes the keys; the caller saves the file
// and reloads the meshing parameters, so the mesher values take effect at once.
#include <array>

#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/prefs/models/mesh_pages_rules.hpp"

class KELSetMeshPanel : public FX::FXHorizontalFrame {
    FXDECLARE(KELSetMeshPanel)

protected:
    KELSetMeshPanel() = default;

public:
    explicit KELSetMeshPanel(FX::FXComposite* parent);

    /// Writes the fourteen keys; the file is not saved.
    void Apply();
    /// What the page holds now.
    KelPrefs::MeshPageValues Values() const;

    ObsInt rings;
    ObsInt circumferentialElements;
    ObsDouble progressionRatio;
    ObsDouble aspectRatio;
    ObsInt templateElements;
    ObsBool quarterPoints;
    ObsBool constrainedBricks;
    ObsInt maxVolumeElements;
    ObsInt maxBacktrackRestarts;
    ObsBool coarsenCrackMouth;
    ObsBool proximityRefinement;
    ObsBool notCoarsenUncracked;
    ObsInt volumeMesher;
    ObsBool writeFilesOnly;
};

class KELAdvMeshPanel : public FX::FXHorizontalFrame {
    FXDECLARE(KELAdvMeshPanel)

protected:
    KELAdvMeshPanel() = default;

public:
    explicit KELAdvMeshPanel(FX::FXComposite* parent);

    /// Writes the five ratios with "%g"; the file is not saved.
    void Apply();

    std::array<ObsDouble, KelPrefs::kSurfaceRatioCount> ratios;
};
