#pragma once
// The result dialogs the SIF and J commands open in a result window: those of gui/results
// (KsDialog of the current crack step, KsAllDialog of every crack step, JsDialog of the J-integral
// by element ring), and the one along a path over the growth steps (KsPathDialog), which for now
// holds what its opener hands it and shows a caption.
#include <fx.h>

#include "flaws/flaw_geometry.hpp"
#include "gui/kit/kel_dialog_box.hpp"
#include "gui/obs_values.hpp"
#include "gui/results/ks_all_dialog.hpp"
#include "gui/results/ks_dialog.hpp"
#include "gui/results/ring_dialogs.hpp"
#include "gui/results/resp_view_dialog.hpp"
#include "records/views/camera.hpp"

namespace KCore {
class KELCore;
}
class CrackGrowth;
class DisplayObject;
class SifCompParams;
class Units;

class KsPathDialog : public FX::FXVerticalFrame {
    FXDECLARE(KsPathDialog)

public:
    KsPathDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const KELView::Camera& camera, CrackGrowth* growth,
                 SifCompParams* sifOptions, Units* femUnits, Units* displayUnits,
                 FlawGeometry::LocalSegmentOrientList* frontFrames, DisplayObject* display, KCore::KELCore* core);

    ResultDialogInputs inputs;

protected:
    KsPathDialog() = default;
};
