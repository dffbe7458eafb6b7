#pragma once
// The result dialogs the SIF and J commands open in a result window, all of gui/results: KsDialog
// of the current crack step, KsAllDialog of every crack step, KsPathDialog along a path over the
// growth steps and JsDialog of the J-integral by element ring.
#include <fx.h>

#include "flaws/shapes/flaw_geometry.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/results/dialogs/ks_all_dialog.hpp"
#include "gui/results/dialogs/ks_dialog.hpp"
#include "gui/results/dialogs/ks_path_dialog.hpp"
#include "gui/results/dialogs/ring_dialogs.hpp"
#include "gui/results/resp_view_dialog.hpp"
#include "records/views/camera.hpp"

namespace KCore {
class KELCore;
}
class CrackGrowth;
class DisplayObject;
class SifCompParams;
class Units;
