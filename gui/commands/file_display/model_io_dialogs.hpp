#pragma once
// The window the dialogs of the model, file, playback and fretting commands are owned by: the
// main window, or the root window in a run without one.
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

