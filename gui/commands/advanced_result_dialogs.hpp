#pragma once
// The result dialogs the Advanced menu's result commands open, in the form those commands use
// them: the contour-integral and crack-opening result dialogs (the crack-face traction viewer is
// gui/results' CFTViewDialog; the external-file wizard of an initial stress or strain field is
// gui/tractions' CrackTractExternalWizard). Their plots are not built yet: each holds what its
// opener hands it and shows a caption, so the commands around them run and are tested now.
#include <fx.h>

#include "gui/commands/result_dialogs.hpp"
#include "gui/kit/kel_dialog_box.hpp"
#include "gui/obs_values.hpp"
#include "gui/results/cft_view_dialog.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "records/tractions/resid_elem_tract.hpp"
#include "records/views/camera.hpp"

namespace KTools {
class FemModel;
}

/// The crack opening displacements of the last crack step.
class CODDialog : public FX::FXVerticalFrame {
    FXDECLARE(CODDialog)
protected:
    CODDialog() = default;

public:
    CODDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const KELView::Camera& camera, CrackGrowth* growth,
              Units* femUnits, Units* displayUnits, FlawGeometry::LocalSegmentOrientList* frontFrames,
              DisplayObject* display, KCore::KELCore* core);

    ResultDialogInputs inputs;
};
