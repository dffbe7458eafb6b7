#include "gui/app/start_gui.hpp"

#include "gui/app/kel_main_window.hpp"

int StartGui(int argc, char** argv, KCore::KELCore* core, FX::FXApp* app, KelvaneObject*& appObject)
{
    app->init(argc, argv);
    appObject = new KelvaneObject(core, app);
    app->create();  // the main window shows itself, centred, when it is created
    return 0;
}
