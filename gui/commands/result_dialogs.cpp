#include "gui/commands/result_dialogs.hpp"
