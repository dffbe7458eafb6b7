#pragma once
// The windows the fatigue commands open: the growth values along the fronts (KsGrowthDialog)
// and along a path (KsPathGrowthDialog) and the growth-history editor (GrowthHistDialog), all
// three in the result dialogs' library, and the fatigue-life prediction (FatigueLifing). For now
// the life prediction keeps what its opener hands it and shows a caption; its pages come with
// the dialog itself, and the commands rely only on what is declared here.
#include <memory>

#include <fx.h>

#include "flaws/flaw_geometry.hpp"
#include "gui/kit/kel_dialog_box.hpp"
#include "gui/results/growth_hist_dialog.hpp"
#include "gui/results/growth_result_dialogs.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "records/growth/growth_params.hpp"
#include "records/views/view_camera_set.hpp"

namespace KCore {
class KELCore;
}
namespace KTools {
class MaterialTable;
}
class CrackGrowth;
class DisplayObject;
class LoadEvent;
class Units;

/// The fatigue-life prediction, built in a frame of the caller's window. Works on its own copy
/// of the growth parameters (default ones, to be filled in, when given none) and tells whether the user changed them
/// (or read them from a file) and whether it saved them itself.
class FatigueLifing : public FX::FXVerticalFrame {
    FXDECLARE(FatigueLifing)

public:
    FatigueLifing(FX::FXComposite* parent, CrackGrowth* growth, const GrowthParams* params, const ViewCameraSet& view,
                  Units* femUnits, Units* displayUnits, DisplayObject* display, FlawGeometry* flaw,
                  KCore::KELCore* core, bool flag, int codes);

    /// The working copy of the growth parameters (never null).
    const GrowthParams& GetGrowthParams() const { return *params; }

    CrackGrowth* growth = nullptr;  ///< not owned; null without a model
    std::unique_ptr<GrowthParams> params;
    ViewCameraSet view;
    Units* femUnits = nullptr;
    Units* displayUnits = nullptr;
    DisplayObject* display = nullptr;  ///< not owned; null without a model
    FlawGeometry* flaw = nullptr;      ///< not owned
    KCore::KELCore* core = nullptr;
    bool flag = false;
    int codes = 0;

    bool paramsModified = false;  ///< the user edited the parameters or read them from a file
    bool paramsSaved = false;     ///< the dialog saved them itself, or read them from a file

protected:
    FatigueLifing() = default;
};
