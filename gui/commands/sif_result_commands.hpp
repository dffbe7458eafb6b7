#pragma once
// What the SIF and J result commands share with their tests: the title of the current-step SIF
// window and the count of a model's crack-front node sets; and what every result command
// shares: the camera of its dialogs and its result window.
#include "ktools/base/string.hpp"
#include "records/views/camera.hpp"

namespace KTools {
class FemModel;
}
class KELTopLevel;
class KelvaneObject;

/// The title suffix of the SIF method `method` (SifCompParams::SifMethod): the M-integral and
/// displacement-correlation suffixes translated, " (VCCT)", " (VCE)" and " (EDI-J)" as they
/// are; empty for any other value.
KTools::String SifMethodSuffix(int method);

/// The translated "Stress intensity factors" followed by the suffix of `method`
/// (SifCompParams::SifMethod): the M-integral and displacement-correlation suffixes translated,
/// " (VCCT)", " (VCE)" and " (EDI-J)" as they are; nothing for any other value.
KTools::String SifWindowTitle(int method);

/// The node sets of `model` named "front_nodes_..." (one per crack front of a front template).
int FrontSetCount(const KTools::FemModel& model);

/// The main view's camera with its view replaced by the one aimed at the first crack; the
/// projection stays the main view's.
KELView::Camera FirstCrackCamera(KelvaneObject& app);

/// A new result window owned by the application (not the main window), titled `title`, all
/// decorations, margins and spacings 4; the caller builds its dialog in the content frame and
/// hands it to ShowResultWindow.
KELTopLevel* NewResultWindow(KelvaneObject& app, const KTools::String& title);
/// Creates `window` and shows it centred on the screen; the user closes it (the toolkit then
/// deletes it).
void ShowResultWindow(KELTopLevel* window);
