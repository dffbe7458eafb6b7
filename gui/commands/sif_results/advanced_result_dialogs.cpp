#include "gui/commands/sif_results/advanced_result_dialogs.hpp"

#include "ktools/io/message_catalog.hpp"

using namespace FX;

namespace {

constexpr FXuint kFill = LAYOUT_FILL_X | LAYOUT_FILL_Y;

}  // namespace

// ---- result dialogs ----
