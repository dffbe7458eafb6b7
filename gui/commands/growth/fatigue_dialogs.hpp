#pragma once
// The windows the fatigue commands open: the growth values along the fronts (KsGrowthDialog)
// and along a path (KsPathGrowthDialog) and the growth-history editor (GrowthHistDialog), all
// three in the result dialogs' library, and the fatigue-life prediction (FatigueLifing), there too.
#include <memory>

#include <fx.h>

#include "flaws/shapes/flaw_geometry.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/results/fatigue_lifing.hpp"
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
