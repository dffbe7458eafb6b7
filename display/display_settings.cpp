/*
 * Turns the text entries of a settings store into the colours and line width for drawing, and
 * keeps one shared result for the whole process.
 */
#include "display/display_settings.hpp"

#include <cstdio>

#include "ktools/io/settings.hpp"

namespace KELView {

Color ParseColorSetting(const KTools::String& text)
{
    unsigned channels[3] = {0, 0, 0};
    // Empty text has no first character to skip, so the pointer stays on the terminator and the
    // result is opaque black.
    const char* digits = text.Length() > 0 ? text.CStr() + 1 : text.CStr();
    // sscanf stops at the first channel it cannot read; the ones after it stay 0.
    std::sscanf(digits, "%02x%02x%02x", &channels[0], &channels[1], &channels[2]);
    return Color::FromBytes(static_cast<int>(channels[0]), static_cast<int>(channels[1]),
                            static_cast<int>(channels[2]), 255);
}

DisplaySettings ReadDisplaySettings(const KTools::Settings& settings)
{
    const KTools::String section("kel_3d_color");
    DisplaySettings out;
    out.lineWidth = static_cast<float>(settings.ReadReal("kel_linewidth", "linewidth"));
    out.background = ParseColorSetting(settings.ReadString(section, "Background Color", "#ffffff"));
    out.vector = ParseColorSetting(settings.ReadString(section, "Vector Color", "#000000"));
    out.text = ParseColorSetting(settings.ReadString(section, "Text Color", "#000000"));
    // b2 is 178, so this default equals the polygon initialiser in DisplaySettings; change both
    // together.
    out.polygon = ParseColorSetting(settings.ReadString(section, "Polygon Color", "#b2b2b2"));
    out.marker = ParseColorSetting(settings.ReadString(section, "Marker Color", "#000000"));
    return out;
}

const DisplaySettings& ProcessDisplaySettings()
{
    // A function-local static is initialised once even if several threads arrive together.
    static const DisplaySettings settings = ReadDisplaySettings(KTools::Settings::Instance());
    return settings;
}

}  // namespace KELView
