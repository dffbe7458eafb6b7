#pragma once
// The modal dialogs over one ANSYS contact or constraint record, as the run options page and the
// connection pages open them. Each applies the values forced on every opening, loads its panel
// from the record, runs the dialog through the current UiPrompter and writes the panel's values
// back into the record only on Accept; each answers whether the dialog was accepted.
#include <fx.h>

#include "gui/analysis_setup/models/options/ansys_contact.hpp"

/// "ANSYS Crack Face Contact Parameters" (mode "crack_face") over a copy of `record` without a
/// symmetric pair. Cancel leaves `record` as it was.
bool RunCrackFaceContactDialog(FX::FXWindow* owner, AnsysContact& record);

/// "ANSYS Contact Parameters" (mode "local_global") over a copy of `record` whose material, real
/// constant and target element type ids are 711 and contact element type id 712. Cancel leaves
/// `record` as it was.
bool RunLocalGlobalContactDialog(FX::FXWindow* owner, AnsysContact& record);

/// "ANSYS Contact Parameters" (mode "extra") over `record` itself after it was set to no
/// symmetric pair and no asymmetric selection (through its setters): Cancel leaves those two.
bool RunExtraContactDialog(FX::FXWindow* owner, AnsysContact& record);

/// "ANSYS Constraint Options" over the values of `record`. Cancel leaves it as it was.
bool RunConstraintDialog(FX::FXWindow* owner, AnsysConstraint& record);
