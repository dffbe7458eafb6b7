#pragma once
// The dialogs the preference command runs, in the form that command uses them: each holds the
// record it is given and hands it back as the user left it. Their pages are not built yet; the
// toolkit dialogs among them run as one modal dialog through the widget kit's prompter, so the
// commands around them run and are tested now. (The boundary-condition viewer's wizard lives with
// the viewer in gui/bcs.)
#include <memory>

#include <fx.h>

#include "gui/kit/kel_dialog_box.hpp"
#include "gui/kit/kel_wizard.hpp"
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

/// The preferences dialog. Accepted, its store step writes the values of its panels into the
/// settings registry; so far those are the default FE and display units.
class PreferenceDialog : public FX::FXDialogBox {
    FXDECLARE(PreferenceDialog)
protected:
    PreferenceDialog() {}

public:
    /// The values start as the settings registry holds them.
    PreferenceDialog(FX::FXWindow* owner, int width, int height);

    /// Writes prog_defs/default_fem_units and prog_defs/default_display_units.
    void StoreSettings() const;

    int width = 0;
    int height = 0;
    KTools::String defaultFemUnits;
    KTools::String defaultDisplayUnits;
};
