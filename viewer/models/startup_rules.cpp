/*
 * Settles how the viewer starts: arguments, graphics backend, default settings, colours, window
 * size and working folder. SeedViewerSettings fills gaps in the settings from the ViewerDefaults
 * table, while the colour and size readers carry fallbacks of their own and so also work on
 * unseeded settings. Command-line choices, once parsed into StartupArgs, take precedence over
 * stored ones.
 */
#include "viewer/models/startup_rules.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "gui/base/toolkit_font.hpp"
#include "ktools/base/help_word.hpp"

namespace Viewer {

StartupArgs ParseStartupArgs(int argc, const char* const* argv)
{
    StartupArgs out;
    // Starts at 1 because argv[0] is by convention the program name. When switches conflict the
    // last one wins: -glv1 -glv4 leaves 4.
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg == nullptr) continue;
        if (std::strcmp(arg, "-cmd") == 0) {
            if (i + 1 < argc && argv[i + 1] != nullptr) out.commandFile = argv[i + 1];
        } else if (arg[0] == '.') {
            out.useCurrentDir = true;
        } else if (std::strncmp(arg, "-glv1", 5) == 0) {
            out.glVersion = 1;
        } else if (std::strncmp(arg, "-glv4", 5) == 0) {
            out.glVersion = 4;
        } else if (KTools::IsHelpWord(arg)) {
            out.help = true;
        }
    }
    return out;
}

KTools::String LumaraHelpText()
{
    return "Usage: lumara [.] [-glv1 | -glv4] [-h | --help]\n"
           "  .              start in the current folder (also when not started from a terminal)\n"
           "  -glv1, -glv4   draw the views with OpenGL 1.1 or OpenGL 4.5\n"
           "  -h, --help     print this text and exit\n"
           "Grown databases (.fdb) open with File > Open Crack File...; other arguments are not read.\n";
}

int RequestedGlBackend(const StartupArgs& args, const KTools::Settings& settings)
{
    int version = args.glVersion;
    // The settings are consulted only when the command line left the version at 0.
    if (version == 0 && settings.HasSection("open_gl")) version = settings.ReadInt("open_gl", "version");
    // Everything but 1 selects backend 2, including version 4 and a missing setting.
    return version == 1 ? 1 : 2;
}

const KTools::List<DefaultEntry>& ViewerDefaults()
{
    static const KTools::List<DefaultEntry> table = {
        {"kel_3d_view_func", "Rotate", "1"},
        {"kel_3d_view_func", "Pan", "2"},
        {"kel_3d_view_func", "Zoom", "4"},
        {"kel_3d_view_func", "Spin", "4"},
        {"kel_3d_view_func", "Select", "17"},
        {"kel_3d_view_func", "Group Select", "49"},
        {"kel_3d_view_func", "Front Clip", "18"},
        {"kel_3d_view_func", "Back Clip", "20"},
        {"kel_3d_view_func", "ortho_view", "false"},
        {"SETTINGS", "bordercolor", "#000000"},
        {"SETTINGS", "basecolor", "#d4d0c8"},
        {"SETTINGS", "backcolor", "#ffffff"},
        {"SETTINGS", "forecolor", "#000000"},
        {"SETTINGS", "selforecolor", "#ffffff"},
        {"SETTINGS", "selbackcolor", "#0a246a"},
        {"SETTINGS", "normalfont", "helvetica,90,normal"},
        {"kel_linewidth", "linewidth", "1.0"},
        {"kel_startup_size", "width", "900"},
        {"kel_startup_size", "height", "675"},
        {"kel_startup_size", "def_width", "900"},
        {"kel_startup_size", "def_height", "675"},
        {"prog_defs", "def_dir", "."},
        {"prog_defs", "suppress_dir_box", "false"},
        {"prog_defs", "term_timing_info", "false"},
        {"prog_defs", "file_timing_info", "false"},
    };
    return table;
}

void SeedViewerSettings(KTools::Settings& settings)
{
    // Each value is read with the default as fallback and written back, so existing entries
    // survive, absent ones appear, and a second run of this loop changes nothing.
    for (const DefaultEntry& entry : ViewerDefaults())
        settings.WriteString(entry.section, entry.key, settings.ReadString(entry.section, entry.key, entry.value));
    // Has to follow the loop, which guarantees that a normalfont entry exists.
    KelFont::MendNormalFont(settings);
}

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Reads "#rrggbb" and ignores further characters. rgba is assigned only after all six digits have
// passed, so a failure leaves it untouched; ReadColorSetting depends on this.
bool ParseColorText(const KTools::String& text, std::array<float, 4>& rgba)
{
    const char* s = text.CStr();
    if (text.Length() < 7 || s[0] != '#') return false;
    float channel[3];
    for (int c = 0; c < 3; ++c) {
        const int hi = HexDigit(s[1 + 2 * c]);
        const int lo = HexDigit(s[2 + 2 * c]);
        if (hi < 0 || lo < 0) return false;
        // For example "d4" is 13 * 16 + 4 = 212, giving about 0.831.
        channel[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    rgba = {channel[0], channel[1], channel[2], 1.0f};
    return true;
}

std::array<float, 4> ReadColorSetting(const KTools::Settings& settings, const KTools::String& section,
                                      const KTools::String& key, const KTools::String& defaultText)
{
    std::array<float, 4> rgba{0.0f, 0.0f, 0.0f, 1.0f};
    // The default goes in first, so an unreadable setting leaves it standing; if both are
    // unreadable the result is opaque black.
    ParseColorText(defaultText, rgba);
    ParseColorText(settings.ReadString(section, key, defaultText), rgba);
    return rgba;
}

KTools::String ColorText(const std::array<float, 4>& rgba)
{
    int v[3];
    for (int c = 0; c < 3; ++c) {
        // Fractions are cut, not rounded: 0.5 gives 127.5 and hence "7f". Values outside 0 to 1
        // are clamped on the next line, which keeps every channel at two digits.
        const double scaled = std::trunc(static_cast<double>(rgba[c]) * 255.0);
        v[c] = scaled < 0.0 ? 0 : (scaled > 255.0 ? 255 : static_cast<int>(scaled));
    }
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", v[0], v[1], v[2]);
    return text;
}

StartupSize ReadStartupSize(const KTools::Settings& settings)
{
    StartupSize size;
    const int w = settings.ReadInt("kel_startup_size", "width", 0);
    const int h = settings.ReadInt("kel_startup_size", "height", 0);
    // Width and height fall back separately, so a stored width survives a missing, zero or
    // negative height.
    size.width = w > 0 ? w : 900;
    size.height = h > 0 ? h : 675;
    return size;
}

namespace {

std::string ExpandHome(const std::string& dir)
{
    // Only "~" alone or "~/..." is expanded; a form such as "~name/dir" is returned unchanged.
    if (dir.empty() || dir[0] != '~' || (dir.size() > 1 && dir[1] != '/')) return dir;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + dir.substr(1);
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    // The error_code overload makes a failed query, such as a denied folder, count as absent
    // instead of throwing.
    return !path.empty() && std::filesystem::exists(path, ec);
}

}  // namespace

KTools::String ChooseWorkingDirectory(bool useCurrentDir, bool fromTerminal, const KTools::Settings& settings)
{
    std::error_code ec;
    const std::string current = std::filesystem::current_path(ec).string();
    // The current folder wins for "." or a terminal start. Otherwise the remembered folder is
    // tried, then def_dir, each only if it exists, and the current folder remains the last resort.
    if (useCurrentDir || fromTerminal) return current.c_str();
    const std::string remembered = settings.ReadString("SETTINGS", "directory").CStr();
    if (Exists(remembered)) return remembered.c_str();
    const std::string def = ExpandHome(settings.ReadString("prog_defs", "def_dir").CStr());
    if (Exists(def)) return def.c_str();
    return current.c_str();
}

// One of standard input and output being a terminal is enough, so redirecting just one of them
// still counts.
bool StartedFromTerminal() { return isatty(0) != 0 || isatty(1) != 0; }

}  // namespace Viewer
