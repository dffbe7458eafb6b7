#pragma once
// The "Compute SIFs" dialog: one SifsPanel in a dialog box with a title bar, run modally over
// `owner` through the widget kit's prompter.
#include <fx.h>

#include "mesh_common/template_params.hpp"
#include "records/base/sif_comp_params.hpp"

/// Shows `options` (with the methods `templates` allows; null: all of them) and, when the user
/// accepts, stores the choices back into `options`. False on Cancel, `options` then unchanged.
bool RunComputeSifsDialog(FX::FXWindow* owner, SifCompParams& options, const TemplateParams* templates);
