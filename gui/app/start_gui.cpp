#include "gui/app/start_gui.hpp"

#include "display/font_lookup.hpp"
#include "display/gl_choice.hpp"
#include "gui/app/kel_main_window.hpp"

int StartGui(int argc, char** argv, KCore::KELCore* core, FX::FXApp* app, KelvaneObject*& appObject)
{
    app->init(argc, argv);
    KELView::SetGLTextFontPath(KELView::FindDisplayFontFile());  // before any display is made
    appObject = new KelvaneObject(core, app);
    app->create();  // the main window shows itself, centred, when it is created
    return 0;
}
