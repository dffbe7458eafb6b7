#pragma once
// The viewer's display and assessment options and the rules that fill them from the settings at
// start-up, free of any toolkit; the colour scales of the contour plots; the working directory.
#include <array>
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/settings.hpp"

namespace Viewer {

using Rgba = std::array<float, 4>;

struct PlotDisplayOptions {
    int color_scale = 0;  ///< 0 red-white-blue, 1 red-yellow-green, 2 rainbow
    bool contour_lines = false;
    bool nice_values = false;
    bool crack_fronts = true;
    bool crack_mouths = false;
    bool initial_fronts = false;
    bool reverse_scales = false;
    bool crack_mesh = false;  ///< switched by the mesh toggle only, never stored
    Rgba solid_color{0.7f, 0.7f, 0.7f, 1.0f};
    Rgba contour_line_color{0.2f, 0.2f, 0.2f, 1.0f};  ///< never stored
    const KTools::List<KTools::List<Rgba>>* color_scales = nullptr;  ///< not owned
};

struct ContourThresholds {
    bool useLower = false;
    bool useUpper = false;
    bool setCenter = false;
    double lower = 0.0;
    double upper = 0.0;
    double centerValue = 0.0;
    double centerRange = 0.0;
};

struct AssessmentOptions {
    int color_type = 0;  ///< 0 whole crack, 1 contour, 2 origin marker
    double lcf_low_mid = 25000.0;
    double lcf_mid_high = 12500.0;
    double comb_low_mid = 75000.0;
    double comb_mid_high = 37500.0;
    std::array<Rgba, 6> band_colors{};  ///< LCF low, caution, high; LCF+HCF low, caution, high
};

struct BoundaryDisplayOptions {
    bool show_wireframe = true;
    bool show_surface = true;
    Rgba surf_color{0.7f, 0.7f, 0.7f, 1.0f};
    bool translucent = true;
    double opacity = 0.15;
};

/// The three contour colour scales of nine colours each, in index order.
KTools::List<KTools::List<Rgba>> ColorScales();
/// "red_white_blue" 0, "red_yellow_green" 1, "ansys_ugly" 2 (exact); -1 for any other text.
int ColorScaleIndex(const KTools::String& name);
/// The setting value of a scale index; "red_white_blue" for an index out of range.
KTools::String ColorScaleName(int index);

/// Every option record as start-up fills it from the settings.
struct ViewerOptions {
    PlotDisplayOptions plot;
    ContourThresholds thresholds;
    AssessmentOptions assess;
    BoundaryDisplayOptions boundary;
};
/// Reads `bdry_def`, `plot_def` and `assess` with their defaults; an unknown scale or colour
/// type name leaves index 0, a text that is no colour gives the default colour.
ViewerOptions ReadViewerOptions(const KTools::Settings& settings);

/// Makes `dir` the process's current directory. On success `member` becomes `dir` and
/// `SETTINGS`/"directory" is written (not saved); on failure `member` keeps its value, the
/// settings are untouched and "Error accessing directory: <dir>" goes to `errors`.
bool SetWorkingDirectory(const KTools::String& dir, KTools::String& member, KTools::Settings& settings,
                         std::ostream& errors);

}  // namespace Viewer
