#pragma once
// The result dialogs of the single-crystal and electrical commands are the result dialogs' own:
// the four resolved SIF dialogs (gui/results/dialogs/resolved_sif_dialogs.hpp), the crystal
// orientation panel (CrystalOrient) and the electrostatic energy release rates (ESERRDialog,
// gui/results/dialogs/front_field_dialogs.hpp).
#include "gui/results/crystal_orient.hpp"
#include "gui/results/dialogs/front_field_dialogs.hpp"
#include "gui/results/dialogs/resolved_sif_dialogs.hpp"
