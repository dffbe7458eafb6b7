#pragma once
// What the SIF and J result commands share with their tests and the growth commands: the title
// of the current-step SIF window, the SIF dialog as that window holds it, and the count of a
// model's crack-front node sets.
#include "ktools/base/string.hpp"
#include "records/views/camera.hpp"

namespace KTools {
class FemModel;
}
namespace FX {
class FXComposite;
class FXTopWindow;
}
class CrackGrowth;
class DisplayObject;
class KelvaneObject;
class KsDialog;

/// The title suffix of the SIF method `method` (SifCompParams::SifMethod): the M-integral and
/// displacement-correlation suffixes translated, " (VCCT)", " (VCE)" and " (EDI-J)" as they
/// are; empty for any other value.
KTools::String SifMethodSuffix(int method);

/// The translated "Stress intensity factors" followed by the suffix of `method`
/// (SifCompParams::SifMethod): the M-integral and displacement-correlation suffixes translated,
/// " (VCCT)", " (VCE)" and " (EDI-J)" as they are; nothing for any other value.
KTools::String SifWindowTitle(int method);

/// The SIF dialog of the current-step window, built into `frame` of `window`: on `growth`, from
/// `camera`, drawing on `display`, with the core's SIF options (made when missing), its FE and
/// display units and the application's crack-front frames. The window owns it.
KsDialog* NewSifDialog(KelvaneObject& app, FX::FXComposite* frame, FX::FXTopWindow* window,
                       const KELView::Camera& camera, const CrackGrowth* growth, DisplayObject* display);

/// The node sets of `model` named "front_nodes_..." (one per crack front of a front template).
int FrontSetCount(const KTools::FemModel& model);
