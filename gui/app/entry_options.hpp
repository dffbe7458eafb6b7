#pragma once
// The command line of the main program: options matched by prefix and case, each value the
// next argument. Read before anything else of the process is made, so that a bad command line
// ends the program without a core or a settings file. Toolkit-free.
#include "ktools/base/string.hpp"

namespace KTools {
class Settings;
}

/// What the command line asks for.
struct KelEntryOptions {
    KTools::String batchFile;  ///< the record file of batch mode (the value of -batch / -b)
    KTools::String language;   ///< the command-line language (the value of -language / -l)
    int glOption = 0;          ///< 0 none, 1 for -glv1, 4 for -glv4
    bool guiMode = true;       ///< false once a batch file name has been read
    bool help = false;         ///< "-h", "-help" or "--help": the usage asked for, nothing else
};

/// Why the command line was refused: the logger level and the message, translated and formatted.
struct KelOptionError {
    int level = 0;
    KTools::String message;
};

/// Reads argv[1] .. argv[argc - 1] in order. "-b..." takes the next argument as the record file,
/// "-l..." the next as the language, "-glv1..." and "-glv4..." set the OpenGL option; a later
/// option of a kind replaces an earlier one; an empty argument is skipped. "-h", "-help" and
/// "--help" (not as the value of an option) end the reading with `help` set and true, the
/// arguments after it unread. False, with `error` set, for an option without its value or any
/// other argument; `options` is then partly read.
bool ReadEntryOptions(int argc, const char* const* argv, KelEntryOptions& options, KelOptionError& error);

/// The lines that follow a refusal on standard error: the options the program takes, and where
/// a model database or an FE deck is opened instead (the command line takes neither).
KTools::String EntryUsageText();

/// What "--help" prints on standard output: the usage line, each option and what it does, and
/// where a database or an FE deck is opened.
KTools::String EntryHelpText();

/// The OpenGL back end the display is to make: 1 (OpenGL 1.1) or 2 (OpenGL 4.5). The option
/// decides when given (1 -> 1, 4 -> 2); else 1 when the settings hold a section "open_gl" whose
/// "version" reads 1, else 2.
int RequestedGlVersion(int glOption, const KTools::Settings& settings);
