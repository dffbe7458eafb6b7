#pragma once
// Writing the viewer's option records back to the settings as the user's defaults (the forms
// start-up reads), the risk band of a crack under the assessment options and the legend of the
// summary assessment.
#include "ktools/io/settings.hpp"
#include "viewer/models/crack_post.hpp"
#include "viewer/models/viewer_options.hpp"

namespace Viewer {

/// "true" or "false".
KTools::String BoolText(bool value);
/// "%g" of the value.
KTools::String RealText(double value);

/// `bdry_def`: show_wireframe, show_surface, translucent, surf_color, opacity, in that order.
void WriteBoundaryDefaults(KTools::Settings& settings, const BoundaryDisplayOptions& options);
/// `plot_def`: contour_lines, crack_fronts, crack_mouths, initial_fronts, nice_values,
/// reverse_scales, solid_color, color_scale, in that order.
void WritePlotDefaults(KTools::Settings& settings, const PlotDisplayOptions& options);
/// `assess`: the four limits (whole flight counts, as start-up reads them) and color_type.
void WriteAssessmentDefaults(KTools::Settings& settings, const AssessmentOptions& options);

/// The risk band of a crack: 0 Low Risk, 1 Caution, 2 High Risk, plus 3 for a crack with any
/// high-cycle growth (LCF+HCF); the index into `band_colors`. -1 when no step has a flight count
/// or every count is 0: a growth that recorded no pass of its schedule (a schedule of cycles
/// alone) has no life in flights to assess.
int CrackRiskBand(const CrackPost& crack, const AssessmentOptions& options);

/// The rows of the summary assessment's legend (math texts) and their opaque colours: for each
/// kind of crack shown (LCF only, LCF+HCF) its three bands, Low Risk, Caution and High Risk,
/// each with the flight counts it stands for; then "no flights" in the solid colour when a shown
/// crack has no life to assess. No rows when not one shown crack has one.
struct AssessmentLegend {
    KTools::List<KTools::String> items;
    KTools::List<Rgba> colours;
};
AssessmentLegend AssessmentLegendOf(const KTools::List<CrackPost>& cracks, const ViewerOptions& options);

}  // namespace Viewer
