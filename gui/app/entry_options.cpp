/*
 * Reads the argument vector in one left-to-right pass, builds the usage and help texts, and picks
 * the OpenGL back end. The pass writes each value straight into the caller's options, and every
 * refusal leaves through Refuse. RequestedGlVersion comes after it, since it needs the glOption
 * the pass stored as well as loaded settings.
 */
#include "gui/app/entry_options.hpp"

#include <cstring>

#include "ktools/base/help_word.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"

namespace {

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

constexpr const char* kUsageLine =
    "Usage: kelvane [-batch | -b RECORD] [-language | -l LANGUAGE] [-glv1 | -glv4] [-h | --help]";
constexpr const char* kWhereFilesOpen = "A database (.fdb) opens with File > Open, an FE model with File > Import.";

// Returns false so that the reader can fill the error and leave in one statement. Options stored
// before the refusal stay as they are.
bool Refuse(KelOptionError& error, int level, KTools::String message)
{
    error.level = level;
    error.message = std::move(message);
    return false;
}

}  // namespace

bool ReadEntryOptions(int argc, const char* const* argv, KelEntryOptions& options, KelOptionError& error)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // The order of the tests is part of the command line: "-batch" is a batch option before
        // it could be anything else, and so is every other argument beginning with "-b".
        if (KTools::IsHelpWord(arg)) {
            options.help = true;
            return true;
        }
        // The bound check keeps argv[++i] inside the array, and the increment stops the value from
        // being tested as an option. For "-b r.kcl -glv4", i goes from 1 to 2 for the name and the
        // loop resumes at 3.
        if (StartsWith(arg, "-b")) {
            if (i + 1 >= argc) return Refuse(error, KTools::kLogError, KTools::Translate("No batch file name given"));
            options.batchFile = argv[++i];
            options.guiMode = false;
        } else if (StartsWith(arg, "-l")) {
            if (i + 1 >= argc) return Refuse(error, KTools::kLogError, KTools::Translate("No language specified"));
            options.language = argv[++i];
        } else if (StartsWith(arg, "-glv1")) {
            options.glOption = 1;
        } else if (StartsWith(arg, "-glv4")) {
            // An empty argument matches no prefix and fails this test too, so it drops out of the
            // chain without effect.
            options.glOption = 4;
        } else if (arg[0] != '\0') {
            return Refuse(error, KTools::kLogWarning,
                          KTools::String::Format(KTools::Translate("Unknown command line argument: %s"), arg));
        }
    }
    return true;
}

KTools::String EntryUsageText()
{
    KTools::String text = KTools::Translate(kUsageLine);
    text += "\n";
    text += KTools::Translate(kWhereFilesOpen);
    text += "\n";
    return text;
}

KTools::String EntryHelpText()
{
    KTools::String text = KTools::Translate(kUsageLine);
    text += "\n";
    for (const char* line :
         {"  -b, -batch RECORD     play the command record RECORD in the current folder without a window,",
          "                        writing playback.log there; the exit status is the record's",
          "  -l, -language NAME    the language of the windows' texts for this run",
          "  -glv1, -glv4          draw the 3-D views with OpenGL 1.1 or OpenGL 4.5",
          "  -h, -help, --help     print this text and exit",
          "Without -b the main window opens."}) {
        text += KTools::Translate(line);
        text += "\n";
    }
    text += KTools::Translate(kWhereFilesOpen);
    text += "\n";
    return text;
}

int RequestedGlVersion(int glOption, const KTools::Settings& settings)
{
    // The result numbers the back end, not the OpenGL release, hence option 4 gives 2.
    if (glOption == 1) return 1;
    if (glOption == 4) return 2;
    if (!settings.HasSection("open_gl")) return 2;
    // Any stored value but 1 falls to back end 2, including 0 or a missing key.
    return settings.ReadInt("open_gl", "version") == 1 ? 1 : 2;
}
