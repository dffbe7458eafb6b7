/*
 * Turns a null dialog owner into the root window; needs a live FXApp.
 */
#include "gui/commands/file_display/model_io_dialogs.hpp"

#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"

FX::FXWindow* OwnerOrRoot(FX::FXWindow* owner)
{
    return owner != nullptr ? owner : FX::FXApp::instance()->getRootWindow();
}

