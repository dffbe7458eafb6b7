#pragma once
// The ABAQUS job command lines and the two ABAQUS Python scripts the system generates:
// - the job command that solves a written input file (AbaqusJobCommand) and the update of a
//   hand-edited command to a new job name (AbaqusReplaceJobName);
// - "<job>_writeDtpFile.py", the result-extraction script that opens the job's output database
//   and writes the DTP results file beside it, with the command that runs it
//   (WriteAbaqusDtpScript);
// - "surf_to_vol.py", the ABAQUS/CAE script that fills a closed surface mesh with tetrahedra,
//   with the command that runs it without the GUI (WriteSurfToVolScript).
// Every command comes as the text the user sees and records and as program and arguments (no
// quotes, one word each): the wrapper starts the vector, never a shell. Paths of any length are
// kept whole. Folder and file names go into the scripts as escaped Python literals, so that no
// name can end a literal early or add Python of its own.
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"

/// Sets `options.command` to the job command line that solves `inputPath` (the input file path
/// without its extension) and `options.command_args` to the same line as program and arguments.
/// With a global model of extension "inp" (any case) the job is the merged "<name>_full"; a
/// global model of another kind logs "Global model file name %s not .inp file". An empty path
/// empties both.
void AbaqusJobCommand(const KTools::String& globalModel, const KTools::String& inputPath, AbaqusOutOptions& options);

/// Rewrites every word "job=NAME" (any case) of a hand-edited command line to the job of
/// `inputPath` ("_full" added when `hasGlobalModel` and `globalModel` has the extension "inp");
/// the new name is followed by one blank. Other words that hold "job=" ("old_job=") stay. An
/// empty line stays empty.
void AbaqusReplaceJobName(KTools::String& command, const KTools::String& globalModel, const KTools::String& inputPath,
                          bool hasGlobalModel);

/// The file name of the results script of the job `inputPath` (the input file path without its
/// extension): the job's name and "_writeDtpFile.py", so that jobs in one folder never share one.
KTools::String AbaqusDtpScriptName(const KTools::String& inputPath);

/// Writes the results script (AbaqusDtpScriptName) beside `inputPath` (the input file path
/// without its extension; in the current folder when it has no folder) and sets `postCommand` to
/// the command that runs it from
/// that folder. `version` 0 writes the Python 2 form, any other value the Python 3 form; an
/// executable naming abq2024 or later (abq2023 or earlier) forces the Python 3 (2) form with the
/// warning "Invalid ABAQUS version flag". A script that cannot be written is not reported.
void WriteAbaqusDtpScript(const KTools::String& inputPath, const AbaqusOutOptions& options,
                          KTools::String& postCommand, int version);
/// The same, also giving the command as program and arguments in `postArgs`.
void WriteAbaqusDtpScript(const KTools::String& inputPath, const AbaqusOutOptions& options,
                          KTools::String& postCommand, KTools::List<KTools::String>& postArgs, int version);
/// Whether WriteAbaqusDtpScript writes the Python 2 form for these options and `version`.
bool DtpScriptIsPython2(const AbaqusOutOptions& options, int version);

/// Writes "surf_to_vol.py" beside the surface-mesh input file `inputPath` and sets
/// `commandLine` to "<abaqusCommand> cae noGUI=surf_to_vol.py". A script that cannot be written
/// is not reported.
void WriteSurfToVolScript(const KTools::String& inputPath, const KTools::String& abaqusCommand,
                          KTools::String& commandLine);
/// The same, also giving the command as program and arguments in `commandArgs`.
void WriteSurfToVolScript(const KTools::String& inputPath, const KTools::String& abaqusCommand,
                          KTools::String& commandLine, KTools::List<KTools::String>& commandArgs);

/// `text` as the body of a single-quoted Python string literal (without the quotes): backslash
/// and quote escaped, control characters as \n, \r, \t or \xNN.
KTools::String PythonLiteralBody(const KTools::String& text);
