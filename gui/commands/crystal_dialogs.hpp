#pragma once
// The result dialogs of the single-crystal and electrical commands: the resolved stress
// intensity factors along a user path over the growth steps (KsResolvedPathDialog,
// KsResolvedPathMaxDirDialog) and the electrostatic energy release rates (ESERRDialog). For now
// each holds what its opener hands it and shows a caption. The two resolved dialogs along a front
// are the result dialogs' own (gui/results/resolved_sif_dialogs.hpp). The crystal orientation panel
// (CrystalOrient) is the result dialogs' own.
#include <fx.h>

#include "gui/app/display_handlers.hpp"
#include "gui/commands/result_dialogs.hpp"
#include "gui/results/crystal_orient.hpp"
#include "gui/results/resolved_sif_dialogs.hpp"
#include "records/views/camera.hpp"

class KsResolvedPathDialog : public FX::FXVerticalFrame {
    FXDECLARE(KsResolvedPathDialog)

public:
    KsResolvedPathDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const KELView::Camera& camera,
                         CrackGrowth* growth, SifCompParams* sifOptions, Units* femUnits, Units* displayUnits,
                         FlawGeometry::LocalSegmentOrientList* frontFrames, DisplayObject* display,
                         KTools::FemModel* model, KCore::KELCore* core);

    ResolvedDialogInputs inputs;

protected:
    KsResolvedPathDialog() = default;
};

class KsResolvedPathMaxDirDialog : public FX::FXVerticalFrame {
    FXDECLARE(KsResolvedPathMaxDirDialog)

public:
    KsResolvedPathMaxDirDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const KELView::Camera& camera,
                               CrackGrowth* growth, SifCompParams* sifOptions, Units* femUnits, Units* displayUnits,
                               FlawGeometry::LocalSegmentOrientList* frontFrames, DisplayObject* display,
                               KTools::FemModel* model, KCore::KELCore* core);

    ResolvedDialogInputs inputs;

protected:
    KsResolvedPathMaxDirDialog() = default;
};

class ESERRDialog : public FX::FXVerticalFrame {
    FXDECLARE(ESERRDialog)

public:
    ESERRDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const KELView::Camera& camera, CrackGrowth* growth,
                Units* femUnits, Units* displayUnits, FlawGeometry::LocalSegmentOrientList* frontFrames,
                DisplayObject* display, KCore::KELCore* core);

    ResultDialogInputs inputs;

protected:
    ESERRDialog() = default;
};
