#pragma once
// The result dialogs the Advanced menu's result commands open: the contour-integral and
// crack-opening result dialogs (CIdataDialog, CODDialog) and the crack-face traction viewer
// (CFTViewDialog) are gui/results' own; the external-file wizard of an initial stress or strain
// field is gui/tractions' CrackTractExternalWizard.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/commands/sif_results/result_dialogs.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/results/cft_view_dialog.hpp"
#include "gui/results/dialogs/front_field_dialogs.hpp"
#include "gui/results/dialogs/ring_dialogs.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "records/tractions/resid_elem_tract.hpp"
#include "records/views/camera.hpp"

namespace KTools {
class FemModel;
}
