#pragma once
// The few header entries of an analysis database file that name the FE files belonging to it,
// and the steps of finding those files again when they moved. The core reads the whole file;
// this scan only looks at the entries below and tolerates anything else (a cut-short or garbled
// file gives empty names, never an exception).
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/file_iterator.hpp"

namespace KelOpen {

/// What the header names. Every name is empty when the file lacks its entry.
struct FdbHeader {
    double version = 0.0;
    KTools::String origModel;    ///< ORIG_MODEL_NAME: the uncracked model
    KTools::String meshFile;     ///< STATICMETA's MESH_FILE: the cracked mesh
    KTools::String resultsFile;  ///< STATICMETA's RSLT_FILE
    KTools::String globalFile;   ///< STATICMETA's GLOBAL_FILE
    KTools::List<KTools::String> extraFiles;  ///< the last EXTRA_MODEL_FILES block, in file order
};

/// From the current line on (it included), stops at the first line whose first token equals
/// `keyword`; that line stays current. Stops at the end of the input without error.
void FindKeywordLine(KTools::FileIterator& it, const KTools::String& keyword);
/// The current line after its first token and the blanks following it, as written (runs of
/// blanks inside a name kept), trailing blanks and tabs removed; empty for a one-token line.
KTools::String RestOfLine(KTools::FileIterator& it);
/// From the current line on: MESH_FILE:, RSLT_FILE: and GLOBAL_FILE: lines set the three
/// names (a later line overwrites); ends at a GLOBAL_FILE: line once mesh and results are
/// both set, at a line ")" or at the end of the input.
void ReadStaticMetaFiles(KTools::FileIterator& it, KTools::String& mesh, KTools::String& results,
                         KTools::String& global);
/// Reads the whole input from its start: every EXTRA_MODEL_FILES: <n> line starts the list
/// again with the next n lines (each as written, outer blanks removed), so the last block wins;
/// an input ending early gives fewer entries.
void ReadExtraModelFiles(KTools::FileIterator& it, KTools::List<KTools::String>& files);

/// Scans the database file `path`. False when its first line has no token (an empty file, one
/// of blank lines, or one that cannot be read): the open reports "Empty fdb file".
bool ScanFdbHeader(const KTools::String& path, FdbHeader& header);

/// The version named by the first line: the number after the five characters of "KEL_V<x>",
/// or with "KELMETA" the second token of the first following "VERSION:" line (0 without one,
/// `found` then set false). The current line is the first line on entry.
double HeaderVersion(KTools::FileIterator& it, bool* found = nullptr);

/// A mesh name written with the full-model suffix ("_full.cdb", "_full.inp", "_full.bdf",
/// any case; searched in that order) loses the five characters "_full" of the first found at a
/// position above 0; answers the suffix searched for, or the empty text when nothing changed.
KTools::String DropFullSuffix(KTools::String& meshFile);

/// The code name of a model file by its extension: "inp" ABAQUS, "cdb" ANSYS, "bdf" NASTRAN
/// (any case), else "Unknown".
KTools::String ModelCodeName(const KTools::String& extension);

/// Whether `path` names a file that opens for reading (a directory does not count).
bool OpensForReading(const KTools::String& path);

/// The part of locating a file that asks nothing. An empty name leaves everything as it is
/// and answers true (no check). A name that opens sets `found` and answers true; else its file
/// name part is tried in `directory`: found there, the name becomes that path, the directory
/// stays its directory, `found` is set and the answer is true. False: the user must be asked.
bool LocateWithoutAsking(KTools::String& name, KTools::String& directory, bool& found);

/// What to do about the working directory before a model file in `fileDir` is opened.
enum class WorkDirStep { Set, Keep, Ask };
/// Set when no working directory was set in this run, Keep when the current one is `fileDir`,
/// Set when it is `fileDir` with one trailing separator, Keep when it is the same folder written
/// another way ("/a/./b", "/a/b//", a link to it), else Ask.
WorkDirStep WorkingDirectoryStep(bool workingDirSet, const KTools::String& current, const KTools::String& fileDir);

}  // namespace KelOpen
