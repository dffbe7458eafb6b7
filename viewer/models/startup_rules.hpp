#pragma once
// The viewer's start-up rules, free of any toolkit: what the command line asks for, which OpenGL
// back end that gives, the defaults table seeded into a settings registry, colour texts and the
// main window's start-up size.
#include <array>
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/settings.hpp"

namespace Viewer {

/// What the arguments asked for. Every argument is looked at on its own, in order.
struct StartupArgs {
    KTools::String commandFile;  ///< the word after "-cmd"; kept, never used
    bool useCurrentDir = false;  ///< an argument beginning with "."
    int glVersion = 0;           ///< 0 none given, 1 ("-glv1..."), 4 ("-glv4..."); a later one wins
    bool help = false;           ///< "-h", "-help" or "--help": the usage asked for, no window
};

/// Examines argv[1] .. argv[argc-1]. "-cmd" stores the next word without skipping it.
StartupArgs ParseStartupArgs(int argc, const char* const* argv);

/// What "lumara --help" prints on standard output: the usage line and each argument.
KTools::String LumaraHelpText();

/// The back end asked of the display: 1 for OpenGL 1.1 when the requested version is 1, else 2.
/// Without a "-glv" argument the version comes from `open_gl`/"version" when that section exists.
int RequestedGlBackend(const StartupArgs& args, const KTools::Settings& settings);

struct DefaultEntry {
    const char* section;
    const char* key;
    const char* value;
};
/// The viewer's defaults table, in its order.
const KTools::List<DefaultEntry>& ViewerDefaults();

/// Writes every default whose key is missing; present keys keep their values. An unusable
/// `SETTINGS`/"normalfont" (empty included) becomes "helvetica,90,normal" (KelFont::MendNormalFont).
void SeedViewerSettings(KTools::Settings& settings);

/// "#RRGGBB" as red, green, blue in 0..1 and alpha 1. False (colour untouched) for any other
/// text: a missing "#", fewer than six hexadecimal digits.
bool ParseColorText(const KTools::String& text, std::array<float, 4>& rgba);
/// The colour read from a setting, or from `defaultText` when the stored text is no colour.
std::array<float, 4> ReadColorSetting(const KTools::Settings& settings, const KTools::String& section,
                                      const KTools::String& key, const KTools::String& defaultText);
/// "#rrggbb" (lower-case) of trunc(c x 255) per channel, each clamped to 0..255.
KTools::String ColorText(const std::array<float, 4>& rgba);

/// `kel_startup_size` "width" and "height"; a value of 0 or less becomes 900 or 675.
struct StartupSize {
    int width = 900;
    int height = 675;
};
StartupSize ReadStartupSize(const KTools::Settings& settings);

/// The working directory start-up chooses. With `useCurrentDir`, or when started from a
/// terminal, the current directory. Otherwise the remembered `SETTINGS`/"directory", then
/// `prog_defs`/"def_dir" ("~" and "~/..." under $HOME), each only when non-empty and naming an
/// existing entry, else the current directory.
KTools::String ChooseWorkingDirectory(bool useCurrentDir, bool fromTerminal, const KTools::Settings& settings);
/// `isatty(0) || isatty(1)`.
bool StartedFromTerminal();

}  // namespace Viewer
