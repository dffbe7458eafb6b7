#pragma once
// The result dialogs of the single-crystal and electrical commands: stress intensity factors
// resolved onto the slip systems (KsResolvedSlipSysDialog) or the direction of maximum shear
// (KsResolvedMaxDirDialog) of a cubic crystal along the crack fronts, the same along a user
// path over the growth steps (KsResolvedPathDialog, KsResolvedPathMaxDirDialog). For now each
// holds what its opener hands it and shows a caption; their plots come with the result dialogs
// themselves. The crystal orientation panel (CrystalOrient) and the electrostatic energy release
// rates (ESERRDialog) are the result dialogs' own.
#include <fx.h>

#include "gui/app/display_handlers.hpp"
#include "gui/commands/result_dialogs.hpp"
#include "gui/results/crystal_orient.hpp"
#include "gui/results/front_field_dialogs.hpp"
#include "records/views/camera.hpp"

namespace KTools {
class FemModel;
}

/// What a resolved-SIF dialog is given: the result dialogs' inputs and the current FE model
/// (nothing owned).
struct ResolvedDialogInputs : ResultDialogInputs {
    KTools::FemModel* model = nullptr;  ///< the core's current FE model
};

class KsResolvedSlipSysDialog : public FX::FXVerticalFrame {
    FXDECLARE(KsResolvedSlipSysDialog)

public:
    KsResolvedSlipSysDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const KELView::Camera& camera,
                            CrackGrowth* growth, SifCompParams* sifOptions, Units* femUnits, Units* displayUnits,
                            FlawGeometry::LocalSegmentOrientList* frontFrames, DisplayObject* display,
                            KTools::FemModel* model, KCore::KELCore* core);

    ResolvedDialogInputs inputs;

protected:
    KsResolvedSlipSysDialog() = default;
};

class KsResolvedMaxDirDialog : public FX::FXVerticalFrame {
    FXDECLARE(KsResolvedMaxDirDialog)

public:
    KsResolvedMaxDirDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const KELView::Camera& camera,
                           CrackGrowth* growth, SifCompParams* sifOptions, Units* femUnits, Units* displayUnits,
                           FlawGeometry::LocalSegmentOrientList* frontFrames, DisplayObject* display,
                           KTools::FemModel* model, KCore::KELCore* core);

    ResolvedDialogInputs inputs;

protected:
    KsResolvedMaxDirDialog() = default;
};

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
