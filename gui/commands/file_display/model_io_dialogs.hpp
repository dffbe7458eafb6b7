#pragma once
// The dialogs the model commands run, in the form that command uses them: each holds the
// record it is given and hands it back as the user left it. Their pages are not built yet; the
// toolkit dialogs among them run as one modal dialog through the widget kit's prompter, so the
// commands around them run and are tested now. (The boundary-condition viewer's wizard lives with
// the viewer in gui/bcs.)
#include <memory>

#include <fx.h>

#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"
#include "records/base/units.hpp"
#include "records/views/camera.hpp"
#include "records/views/view_camera_set.hpp"

class KelvaneObject;

/// The owner of a dialog of these commands: `owner`, or the root window when there is no main
/// window (a run without one).
FX::FXWindow* OwnerOrRoot(FX::FXWindow* owner);

