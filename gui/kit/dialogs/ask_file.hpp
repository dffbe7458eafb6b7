#pragma once
// The file questions of the GUI: ask for a file to read (opened on the caller's stream), several
// files, a file to write (with the overwrite question) or a directory, and build the file-type
// list the chooser shows. The dialogs and the message boxes go through the current UI prompter.
// Every function answers true only when the caller's outputs were set; Cancel and every failure
// leave them as they were. After each accepted choice the settings file is saved, so that the
// directory and history the chooser stored there persist. GUI thread only.
#include <fstream>

#include <fx.h>

#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

using KelStrings = KTools::List<KTools::String>;

/// One line "<description> Files (*.ext,*.EXT)" per type, then "All Files (*)". The lists have the
/// same length (std::invalid_argument otherwise).
KTools::String BuildFilePatterns(const KelStrings& extensions, const KelStrings& descriptions);
/// One line "<description> (*.e1,*.E1,*.e2,*.E2...)" per type, then "All Files (*)".
KTools::String BuildFilePatterns(const KTools::List<KelStrings>& extensionLists, const KelStrings& descriptions);

/// Default title "Select a directory".
bool AskDirectory(FX::FXWindow* parent, KTools::String& directory, const KTools::String& title = "");

/// Default title "Open File". A non-empty `extraButton` adds a button that closes as Cancel does.
bool AskOpenFile(FX::FXWindow* parent, const KTools::String& patterns, std::ifstream& in, KTools::String& path,
                 const KTools::String& title = "", const KTools::String& extraButton = "");
bool AskOpenFile(FX::FXWindow* parent, const KelStrings& extensions, const KelStrings& descriptions,
                 std::ifstream& in, KTools::String& path, const KTools::String& title = "",
                 const KTools::String& extraButton = "");
bool AskOpenFile(FX::FXWindow* parent, const KTools::String& extension, const KTools::String& description,
                 std::ifstream& in, KTools::String& path, const KTools::String& title = "",
                 const KTools::String& extraButton = "");

/// Default title "Open File(s)". Empties `paths` first; true when at least one path was chosen.
bool AskOpenFiles(FX::FXWindow* parent, const KelStrings& extensions, const KelStrings& descriptions,
                  KelStrings& paths, const KTools::String& title = "");
bool AskOpenFiles(FX::FXWindow* parent, const KTools::String& extension, const KTools::String& description,
                  KelStrings& paths, const KTools::String& title = "");

/// Default title "Save File As". A non-empty `path` opens the chooser in its directory; an
/// existing file is replaced only after the user agreed.
bool AskSaveFile(FX::FXWindow* parent, const KelStrings& extensions, const KelStrings& descriptions,
                 std::ofstream& out, KTools::String& path, const KTools::String& proposedName = "",
                 const KTools::String& title = "");
bool AskSaveFile(FX::FXWindow* parent, const KTools::String& extension, const KTools::String& description,
                 std::ofstream& out, KTools::String& path, const KTools::String& proposedName = "",
                 const KTools::String& title = "");

/// AskSaveFile without opening the file: the chosen name only, after the overwrite question, so
/// that a file the caller replaces through a safe writer keeps its bytes until then.
bool AskSaveFileName(FX::FXWindow* parent, const KelStrings& extensions, const KelStrings& descriptions,
                     KTools::String& path, const KTools::String& proposedName = "", const KTools::String& title = "");
bool AskSaveFileName(FX::FXWindow* parent, const KTools::String& extension, const KTools::String& description,
                     KTools::String& path, const KTools::String& proposedName = "", const KTools::String& title = "");

/// Opens `out` on `path` without asking (an existing file is replaced); an empty `path` asks
/// with AskSaveFile instead. `path` changes only through that question.
bool OpenOutputFile(FX::FXWindow* parent, const KelStrings& extensions, const KelStrings& descriptions,
                    std::ofstream& out, KTools::String& path, const KTools::String& proposedName = "");
bool OpenOutputFile(FX::FXWindow* parent, const KTools::String& extension, const KTools::String& description,
                    std::ofstream& out, KTools::String& path, const KTools::String& proposedName = "");

/// The translation of `message` with its first "%s" replaced by `path` (or any other text); done
/// by hand so that a translation with other conversions never reads arguments that are not there.
FX::FXString WithPath(const char* message, const KTools::String& path);
/// The box "Error opening file (%s)" titled "File read Error" over `owner`.
void ShowOpenError(FX::FXWindow* owner, const KTools::String& path, MessageKind kind = MessageKind::Error);
/// The box "Error writing file (%s)" titled "File Save Error" over `owner`.
void ShowWriteError(FX::FXWindow* owner, const KTools::String& path, MessageKind kind = MessageKind::Error);
/// Closes a file just written; true when every line reached it. A full disk shows only when the
/// buffered lines reach it: checked after the last write and again after closing, so that a
/// cut-short file is never taken for saved.
bool CloseWritten(std::ofstream& out);
/// CloseWritten, and the write error box over `owner` when it fails.
bool FinishWrite(FX::FXWindow* owner, std::ofstream& out, const KTools::String& path,
                 MessageKind kind = MessageKind::Error);
