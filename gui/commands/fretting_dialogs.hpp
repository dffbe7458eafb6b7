#pragma once
// The windows the fretting commands open: the nucleation-data wizard, the contact results wizard,
// the nucleation wizard, the load-case pair page and the region colour switch come from
// gui/fretting (the contact-pair selection lives in gui/bcs).
//
// Also here: the whole copy of the core's fretting record that every fretting command works on,
// and the two ways between it and the core.
#include <memory>

#include <fx.h>

#include "fracture/fretting/fret_contact_data.hpp"
#include "gui/fretting/fretting_data_wizard.hpp"
#include "gui/fretting/fretting_load_pair.hpp"
#include "gui/fretting/fretting_nucleation_wizard.hpp"
#include "gui/fretting/fretting_results_wizard.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/numeric/interp_func.hpp"
#include "records/views/view_camera_set.hpp"

namespace KCore {
class KELCore;
}
namespace KTools {
class FemModel;
class FemResults;
class MeshTools;
}  // namespace KTools
class DisplayObject;
class GeomRecon;

namespace KelCmd {

/// A new record holding a copy of every field of `state`: the life model (when there is one) is
/// copied into a new object of its own class, so that nothing is shared with `state`. A life
/// model of a class other than the base and its five models raises std::logic_error.
std::unique_ptr<Fretting::FretModelData> CopyFrettingState(const Fretting::FretModelData& state);
/// The core's fretting record, made empty first when the core has none.
const Fretting::FretModelData& CoreFrettingState(const KCore::KELCore& core);
/// The core's record replaced by a copy of `state`.
void StoreFrettingState(KCore::KELCore& core, const Fretting::FretModelData& state);

}  // namespace KelCmd
