#pragma once
// Run helpers of ANSYS: the batch command line that solves one deck, its update
// after a hand edit, the database-conversion macro "dbconv.mac" and the editing of Workbench
// input files and of the deck they write. Nothing here starts ANSYS: the analysis-code wrapper
// does, without a shell, from the argument vector built beside each command text.
//
// Safe forms (nothing here goes through a command processor or pastes unchecked text into APDL):
// - files are copied through the atomic write (a temporary beside the target, synced, then
//   renamed into its place) and removed with std::filesystem; a failure logs "Error executing: %s"
//   with the equivalent shell command (single-quoted for a POSIX shell) and the system's message,
//   and the file copied over is as it was;
// - every command text comes with an argument vector (program first, no quotes, one option or
//   value per element) built from the pieces, never by splitting the display text;
// - names pasted into APDL lines (/FILNAME, resum, cdwrite, /input) must be made of
//   [A-Za-z0-9_.-] (and '/' between the directories of an /input path); others are refused with
//   a logged warning, nothing is written and the command line stays empty;
// - paths of PATH_MAX characters or more are refused with a logged warning (no cut command);
// - the files written beside the input (STEM_orig_.EXT, STEM_edit_.EXT, "dbconv.mac") replace a
//   symbolic link standing in their place instead of writing through it, and one cut short by a
//   failed write is removed.
// Paths are written with '/'; both '/' and '\\' are read as separators.
#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"

/// A file of a run could not be written (a full disk, an I/O error, no permission, something
/// other than a file in its place): the run's input is left whole as it was. Carries the file
/// that could not be written and the system's error number; code 101 ("Cannot open file").
class AnsysRunFileError : public KTools::ExceptBase {
public:
    static constexpr int kCode = 101;
    AnsysRunFileError(const KTools::String& fileName, int errorNumber);
    const KTools::String& FileName() const { return message; }
    int ErrorNumber() const { return errorNumber_; }

private:
    int errorNumber_;
};

/// Sets `options.command` to the batch command line that solves `deck` (path or name, with or
/// without extension) and `options.command_args` to the same line as program and arguments.
/// An empty deck, or a path of PATH_MAX characters or more (logged), empties both.
void BuildAnsysCommandLine(const KTools::String& deck, AnsysOutOptions& options);

/// Rewrites a hand-edited command line so that its -i and -o options name `deck` (its full path
/// when `fullPath`, else its base name). An empty line, or a deck path of PATH_MAX characters or
/// more (logged), leaves the line unchanged. Split the result with SplitAnsysCommandLine.
void UpdateAnsysCommandLine(KTools::String& command, bool fullPath, const KTools::String& deck);

/// Writes "dbconv.mac" beside `dbFile` (in the working directory when it has no directory) and
/// sets `command` to the line that runs it there. A base name outside [A-Za-z0-9_.-], a path too
/// long or a macro that cannot be written is logged, writes nothing and leaves `command` empty.
void WriteDbConvertMacro(const KTools::String& dbFile, const char* executable, const KTools::String& product,
                         KTools::String& command);
/// The same, also giving the command as program and arguments in `commandArgs` (empty whenever
/// `command` is empty).
void WriteDbConvertMacro(const KTools::String& dbFile, const char* executable, const KTools::String& product,
                         KTools::String& command, KTools::List<KTools::String>& commandArgs);

/// Prepares a Workbench input file (".dat") so that running it writes the deck and one load-step
/// file per solve; keeps the untouched input as STEM_orig_.EXT and sets `command` to the line that
/// runs it. `command` stays empty when the file cannot be prepared (missing file, refused name,
/// path too long, failed copy).
void EditWorkbenchInput(const KTools::String& datFile, const char* executable, const KTools::String& product,
                        KTools::String& command);
/// The same, also giving the command as program and arguments in `commandArgs` (empty whenever
/// `command` is empty).
void EditWorkbenchInput(const KTools::String& datFile, const char* executable, const KTools::String& product,
                        KTools::String& command, KTools::List<KTools::String>& commandArgs);

/// After the run of an edited Workbench file: fills `loadStepFiles` with the load-step files
/// STEM.s01, STEM.s02, ... beside `cdbFile` (up to the first missing one) and appends their
/// solution to the deck, keeping the deck before appending as STEM_orig_.EXT. The deck is
/// replaced whole or not at all. A name or path refused (logged) leaves the deck as it was; a
/// kept copy, edited deck or replacement that cannot be written is logged and throws
/// AnsysRunFileError naming that file, the deck whole as it was.
void AppendLoadStepFiles(const KTools::String& cdbFile, KTools::List<KTools::String>& loadStepFiles);

/// Splits a command-line text into program and arguments: the system's one splitter,
/// KTools::SplitCommandLine (blanks, tabs and line ends separate, a double-quoted group belongs
/// to the argument it stands in and the quotes are removed, "" alone is one empty argument, an
/// unclosed quote runs to the end of the text, no other character is special), under its
/// ANSYS name.
KTools::List<KTools::String> SplitAnsysCommandLine(const KTools::String& commandLine);

/// True when `name` is not empty and made only of the characters [A-Za-z0-9_.-], the names
/// that may be pasted into an APDL command line.
bool IsSafeAnsysName(const KTools::String& name);
