/*
 * Turns stored settings into the viewer's option records and supplies the colour scales those
 * records index. ReadViewerOptions starts from the records' own defaults, overwrites the fields
 * that have a key and resolves names to indexes through ColorScaleIndex. The position of a scale
 * in ColorScales, its number in ColorScaleIndex and its text in ColorScaleName must agree, so a
 * new scale has to be added to all three. SetWorkingDirectory works apart from this and changes
 * state of the whole process.
 */
#include "viewer/models/viewer_options.hpp"

#include <filesystem>
#include <ostream>
#include <system_error>

#include "viewer/models/startup_rules.hpp"

namespace Viewer {

KTools::List<KTools::List<Rgba>> ColorScales()
{
    // Widens each RGB triple to an opaque Rgba by adding alpha 1.
    auto scale = [](std::initializer_list<std::array<float, 3>> rgb) {
        KTools::List<Rgba> out;
        for (const auto& c : rgb) out.Append(Rgba{c[0], c[1], c[2], 1.0f});
        return out;
    };
    KTools::List<KTools::List<Rgba>> scales;
    // Index 0 diverges from blue to red, with its near-white fifth colour as the middle of the
    // nine.
    scales.Append(scale({{0.3f, 0.3f, 1.0f}, {0.45f, 0.45f, 1.0f}, {0.6f, 0.6f, 1.0f}, {0.75f, 0.75f, 1.0f},
                         {1.0f, 0.975f, 0.975f}, {1.0f, 0.75f, 0.75f}, {1.0f, 0.6f, 0.6f}, {1.0f, 0.45f, 0.45f},
                         {1.0f, 0.0f, 0.0f}}));
    scales.Append(scale({{0.0f, 0.5f, 0.0f}, {0.0f, 0.65f, 0.0f}, {0.0f, 0.8f, 0.0f}, {0.5f, 1.0f, 0.0f},
                         {1.0f, 1.0f, 0.0f}, {1.0f, 0.5f, 0.0f}, {0.9f, 0.0f, 0.0f}, {0.8f, 0.0f, 0.0f},
                         {0.7f, 0.0f, 0.0f}}));
    scales.Append(scale({{0.0f, 0.0f, 1.0f}, {0.0f, 0.7f, 1.0f}, {0.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 0.7f},
                         {0.0f, 1.0f, 0.0f}, {0.7f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {1.0f, 0.7f, 0.0f},
                         {1.0f, 0.0f, 0.0f}}));
    return scales;
}

int ColorScaleIndex(const KTools::String& name)
{
    if (name == "red_white_blue") return 0;
    if (name == "red_yellow_green") return 1;
    if (name == "ansys_ugly") return 2;
    return -1;
}

KTools::String ColorScaleName(int index)
{
    // Index 0 has no test of its own: it shares the fallback with out-of-range values, so -1 comes
    // back as a valid name.
    if (index == 1) return "red_yellow_green";
    if (index == 2) return "ansys_ugly";
    return "red_white_blue";
}

ViewerOptions ReadViewerOptions(const KTools::Settings& s)
{
    // Fields with no key below, such as crack_mouths and the thresholds, keep the initial values
    // of their structs.
    ViewerOptions o;
    o.boundary.show_wireframe = s.ReadBool("bdry_def", "show_wireframe", true);
    o.boundary.show_surface = s.ReadBool("bdry_def", "show_surface", true);
    o.boundary.surf_color = ReadColorSetting(s, "bdry_def", "surf_color", "#BBBBBB");
    o.boundary.translucent = s.ReadBool("bdry_def", "translucent", true);
    o.boundary.opacity = s.ReadReal("bdry_def", "opacity", 0.15);
    o.plot.contour_lines = s.ReadBool("plot_def", "contour_lines", false);
    o.plot.crack_fronts = s.ReadBool("plot_def", "crack_fronts", true);
    o.plot.nice_values = s.ReadBool("plot_def", "nice_values", false);
    o.plot.reverse_scales = s.ReadBool("plot_def", "reverse_scales", false);
    o.plot.solid_color = ReadColorSetting(s, "plot_def", "solid_color", "#BBBBBB");
    const int scale = ColorScaleIndex(s.ReadString("plot_def", "color_scale", "red_white_blue"));
    // The -1 of an unknown name must not get through, because the value is used as a list index.
    o.plot.color_scale = scale < 0 ? 0 : scale;
    o.assess.lcf_low_mid = s.ReadInt("assess", "lcf_low_mid", 25000);
    o.assess.lcf_mid_high = s.ReadInt("assess", "lcf_mid_high", 12500);
    o.assess.comb_low_mid = s.ReadInt("assess", "comb_low_mid", 75000);
    o.assess.comb_mid_high = s.ReadInt("assess", "comb_mid_high", 37500);
    // The risk colours have no keys of their own, so they are always the defaults.
    const char* risk[6] = {"#00BE00", "#FFE600", "#FF0000", "#0000FF", "#FFBE00", "#FF00FF"};
    // Entries 0 to 2 are the LCF bands and 3 to 5 the LCF+HCF bands, each from low to high.
    for (int k = 0; k < 6; ++k) ParseColorText(risk[k], o.assess.band_colors[k]);
    const KTools::String type = s.ReadString("assess", "color_type", "whole_crack");
    o.assess.color_type = type == "contour" ? 1 : (type == "origin" ? 2 : 0);
    return o;
}

bool SetWorkingDirectory(const KTools::String& dir, KTools::String& member, KTools::Settings& settings,
                         std::ostream& errors)
{
    std::error_code ec;
    // The error_code overload reports a failure in ec instead of throwing.
    std::filesystem::current_path(std::filesystem::path(dir.CStr()), ec);
    if (ec || dir.IsEmpty()) {
        errors << "Error accessing directory: " << dir.CStr() << "\n";
        return false;
    }
    // Reached only once the process has moved. The text is kept as given, so a relative path is
    // stored relative.
    member = dir;
    settings.WriteString("SETTINGS", "directory", dir);
    return true;
}

}  // namespace Viewer
