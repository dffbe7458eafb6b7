#pragma once
// What the result commands share: the camera a result window starts from, the making of a
// non-modal result window around its dialog, and the SIFs and load-step map of the growth
// history made sure of before a window over the growth steps opens.
#include <fx.h>

#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "ktools/base/string.hpp"
#include "records/views/camera.hpp"

class CrackGrowth;

namespace KelCmd {

/// The main view's current camera (the default camera without a display).
KELView::Camera MainViewCamera(KelvaneObject& app);

/// The camera aimed at the first crack (the default camera without a flaw) with the main
/// view's projection.
KELView::Camera FirstCrackCamera(KelvaneObject& app);

/// A new result window owned by the toolkit application (not the main window), all
/// decorations, margins and spacings 4, titled `title`, holding what `make(frame, window)`
/// builds in its content frame; created, shown centred on the screen and left to the user, who
/// closes it (the toolkit then deletes it).
template <class Make>
void OpenResultWindow(KelvaneObject& app, const KTools::String& title, Make make)
{
    FX::FXApp* toolkit = app.mainWindow->getApp();
    auto* window = new KELTopLevel(toolkit, FX::FXString(title.CStr()), FX::DECOR_ALL, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    make(window->frame, window);
    window->create();
    window->show(FX::PLACEMENT_SCREEN);
}

/// Where the options of missing SIFs start when the core holds none (state bit 0x400 clear).
enum class SifStart {
    kModelDefaults,  ///< the defaults of what the model holds
    kPlainDefaults,  ///< a new SifCompParams as it comes
};

/// The growth-step result commands' preparation: without a model only the history; with front
/// template sets, SIFs of the last crack step computed when they are missing and results are
/// there (the core's stored options, else the "Compute SIFs" dialog from `start`; elastic-
/// plastic J off), and for a path the load-step map of step 0 rebuilt when it is missing and
/// nothing was computed. Null when the user cancelled or the core failed (after the error box);
/// else the history to show.
const CrackGrowth* GrowthStepSifs(KelvaneObject& app, bool forPath, SifStart start = SifStart::kModelDefaults);

}  // namespace KelCmd
