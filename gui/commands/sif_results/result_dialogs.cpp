#include "gui/commands/sif_results/result_dialogs.hpp"
