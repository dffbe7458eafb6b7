#pragma once
// The program-wide display settings: the colours of section "kel_3d_color" and the line width of
// section "kel_linewidth", read once per process by the first display.
#include "display/display_manager.hpp"
#include "ktools/base/string.hpp"

namespace KTools {
class Settings;
}

namespace KELView {

struct DisplaySettings {
    Color background{1.0f, 1.0f, 1.0f, 1.0f};
    Color vector{0.0f, 0.0f, 0.0f, 1.0f};
    Color text{0.0f, 0.0f, 0.0f, 1.0f};
    Color polygon{178 / 255.0f, 178 / 255.0f, 178 / 255.0f, 1.0f};
    Color marker{0.0f, 0.0f, 0.0f, 1.0f};
    float lineWidth = 1.0f;
};

/// A colour setting: the character after the first ("#") starts three two-digit hexadecimal
/// channels red, green, blue; alpha is 1. Channels that cannot be read are 0.
Color ParseColorSetting(const KTools::String& text);

/// The six display settings from `settings`, each missing entry at its default.
DisplaySettings ReadDisplaySettings(const KTools::Settings& settings);

/// The settings of this process, read from the program's registry at the first call and kept.
const DisplaySettings& ProcessDisplaySettings();

}  // namespace KELView
