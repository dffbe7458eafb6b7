#pragma once
// The result dialogs of the single-crystal and electrical commands: the electrostatic energy
// release rates (ESERRDialog), which for now holds what its opener hands it and shows a caption.
// The four resolved SIF dialogs are the result dialogs' own (gui/results/resolved_sif_dialogs.hpp). The crystal orientation panel
// (CrystalOrient) is the result dialogs' own.
#include <fx.h>

#include "gui/app/display_handlers.hpp"
#include "gui/commands/result_dialogs.hpp"
#include "gui/results/crystal_orient.hpp"
#include "gui/results/resolved_sif_dialogs.hpp"
#include "records/views/camera.hpp"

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
