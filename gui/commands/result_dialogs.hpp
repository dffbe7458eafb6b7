#pragma once
// The result dialogs the SIF and J commands open in a result window besides the one of the
// current crack step (KsDialog, which with the inputs every dialog is given comes from
// gui/results): along a path over the growth steps (KsPathDialog), of all fronts over the growth
// steps (KsAllDialog), and the J-integrals per ring of template elements (JsDialog). For now each holds what its opener hands it and shows a
// caption; their plots and tables come with the result dialogs themselves.
#include <fx.h>

#include "flaws/flaw_geometry.hpp"
#include "gui/kit/kel_dialog_box.hpp"
#include "gui/obs_values.hpp"
#include "gui/results/ks_dialog.hpp"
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

class KsAllDialog : public FX::FXVerticalFrame {
    FXDECLARE(KsAllDialog)

public:
    KsAllDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const KELView::Camera& camera, CrackGrowth* growth,
                SifCompParams* sifOptions, Units* femUnits, Units* displayUnits,
                FlawGeometry::LocalSegmentOrientList* frontFrames, DisplayObject* display, KCore::KELCore* core);

    ResultDialogInputs inputs;

protected:
    KsAllDialog() = default;
};

class JsDialog : public FX::FXVerticalFrame {
    FXDECLARE(JsDialog)

public:
    JsDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const KELView::Camera& camera, CrackGrowth* growth,
             Units* femUnits, Units* displayUnits, FlawGeometry::LocalSegmentOrientList* frontFrames,
             DisplayObject* display, KCore::KELCore* core);

    ResultDialogInputs inputs;

protected:
    JsDialog() = default;
};
