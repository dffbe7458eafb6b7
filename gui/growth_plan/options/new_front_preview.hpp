#pragma once
// The preview of the new crack fronts of a growth step in the page's 3-D view: the fit (with
// the boxes it asks for through the UI prompter) and the drawing of the growth points, the
// fitted new fronts, the fitted old front of the front shown and the flaw outline, each in its
// own display group.
#include <fx.h>

#include "display/display_manager.hpp"
#include "gui/growth_plan/models/new_front_fit.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"

class CrackGrowth;
class FlawGeometry;

namespace GrowthPreview {

/// Group names and colours.
inline constexpr const char* kPointGroup = "point";
inline constexpr const char* kFrontGroup = "front";
inline constexpr const char* kFrontEndGroup = "front_end";
inline constexpr const char* kCrackGeomGroup = "crackgeom";
inline const KELView::Color kPointColor{0.0f, 1.0f, 0.0f, 1.0f};
inline const KELView::Color kNewFrontColor{0.0f, 0.0f, 1.0f, 1.0f};
inline const KELView::Color kOldFrontColor{1.0f, 0.0f, 0.0f, 1.0f};

/// What the drawing reads: per front its growth points and the grow flags.
struct DrawInputs {
    const CrackGrowth* history = nullptr;         ///< FitFrt and FitOld of the last crack step
    KTools::List<KTools::List<KTools::Vec3D>> growthPoints;  ///< per front of the last step
    KTools::List<bool> growFlags;
    int markerType = 5;
};

/// FitNewFrontsCore, then the "Invalid crack front fit" box (once) through the UI prompter when
/// the outcome asks for it; in that case the warnings are disarmed.
NewFrontFitOutcome FitAndReport(FX::FXWindow* owner, const NewFrontFitInputs& in, FittingOptionsData& options,
                                double& scaleNode, NewFrontFitState& state, bool* updatingGuard);
/// The page's fit of the new fronts: FitAndReport, then, when the fit was stored, DrawFronts and
/// a render.
NewFrontFitOutcome FitAndDraw(FX::FXWindow* owner, const NewFrontFitInputs& in, const DrawInputs& draw,
                              FittingOptionsData& options, double& scaleNode, NewFrontFitState& state,
                              bool* updatingGuard, KELView::DisplayManager& display);
/// One refresh of the preview (the caller returns first while updating or not created):
/// "point" and "front" removed, "front_end" too unless the mode is "individual"; the settings
/// applied to all fronts in "all" mode; FitAndDraw; a render; ReportWarnings.
NewFrontFitOutcome Refresh(FX::FXWindow* owner, const NewFrontFitInputs& in, const DrawInputs& draw,
                           FittingOptionsData& options, double& scaleNode, NewFrontFitState& state,
                           bool* updatingGuard, KELView::DisplayManager& display);
/// The warning boxes of a refresh: "Fit type switch", else "Growth/Extrapolation warning",
/// while the warnings are armed; a shown box disarms them.
void ReportWarnings(FX::FXWindow* owner, NewFrontFitState& state);

/// "point" and "front" of every growing front ("front" not for the two no-smoothing types),
/// and "front_end" (recreated) in the "individual" mode. Does not render.
void DrawFronts(const DrawInputs& in, const FittingOptionsData& options, KELView::DisplayManager& display);
/// "point" and "front" anew with the new marker type, every growing front whatever its fit type.
void RedrawMarkers(const DrawInputs& in, KELView::DisplayManager& display);
/// "crackgeom": the outline of every patch of the flaw (five segments per edge) when `show`.
void DrawCrackGeometry(const FlawGeometry* flaw, bool show, KELView::DisplayManager& display);

}  // namespace GrowthPreview
