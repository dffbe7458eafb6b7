#include "gui/app/startup_settings.hpp"

#include <cstring>

namespace KelApp {

int ParseAvailableCodes(const KTools::String& codes)
{
    static constexpr struct {
        const char* name;
        int bit;
    } kCodes[] = {{"ANSYS", kCodeAnsys}, {"ABAQUS", kCodeAbaqus}, {"NASTRAN", kCodeNastran},
                  {"SIERRA", kCodeSierra}, {"OXBOLT", kCodeOxbolt}};
    int bits = 0;
    for (const KTools::String& field : codes.Split('|')) {
        for (const auto& code : kCodes) {
            if (std::strcmp(field.CStr(), code.name) == 0) bits |= code.bit;
        }
    }
    return bits;
}

namespace {

// The stored value when it lies within [low, high], else the fallback.
int WithinOr(int value, int low, int high, int fallback)
{
    return value < low || value > high ? fallback : value;
}

}  // namespace

StartupSettings ReadStartupSettings(const KTools::Settings& settings)
{
    StartupSettings s;
    s.doubleSize = settings.ReadBool("SETTINGS", "doublesize", false);
    const int scale = s.doubleSize ? 2 : 1;
    const int widthFallback = 900 * scale;
    const int heightFallback = 675 * scale;
    s.width = WithinOr(settings.ReadInt("kel_startup_size", "width", widthFallback), 200, 1900 * scale,
                       widthFallback);
    s.height = WithinOr(settings.ReadInt("kel_startup_size", "height", heightFallback), 200, 1050 * scale,
                        heightFallback);
    s.availableCodes = ParseAvailableCodes(settings.ReadString("avail_codes", "codes", "ANSYS|ABAQUS|NASTRAN"));
    s.menus.singleCrystal = settings.ReadBool("prog_defs", "single_crystal", false);
    s.menus.fretting = settings.ReadBool("prog_defs", "fretting", false);
    s.menus.electrical = settings.ReadBool("prog_defs", "electrical", false);
    s.orthoView = settings.ReadBool("kel_3d_view_func", "ortho_view", false);
    return s;
}

}  // namespace KelApp
