// Part of the program kelvane only: before main runs, the program's command set becomes the one
// the application object registers. The application library cannot name the commands (they are
// built above it), so the program links them and installs them here.
#include "gui/app/framework/command_set_hook.hpp"
#include "gui/commands/base/command_set.hpp"

namespace {

const bool kInstalled = [] {
    KelApp::InstalledCommandSet() = &KelCmd::InstallCommandSet;
    return true;
}();

}  // namespace
