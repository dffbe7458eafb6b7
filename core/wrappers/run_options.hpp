#pragma once
// The reading of a code's settings section into a fresh run-options record (the settings part of
// making the run options for the analysis commands; the commands' own part lives with them). The
// SIERRA and OxBOLT records live beside their command-line builders.
#include <memory>

#include "ktools/io/settings.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"
#include "translators/results/analysis_command_lines.hpp"

namespace KCore {

/// Reads the settings section of the code (2 "kel_ansys", 4 "kel_abaqus", 8 "kel_nastran",
/// 16 "kel_sierra", 32 "kel_oxbolt") into the shared fields of `options`, each key with the
/// field's current value as its default (an empty delete list takes the settings table's; an
/// empty executable stays empty, so that the run names the key instead of guessing a program):
/// "executable" for every code; "include_path",
/// "delete_files" (del_anal_files) and "delete_file_list" (del_file_list) for ANSYS, ABAQUS and
/// NASTRAN; "num_procs" for SIERRA when `options` is a SierraOutOptions. The keys of the ANSYS,
/// ABAQUS and NASTRAN records beyond these are read by their own loaders.
void ReadSharedRunSettings(const KTools::Settings& settings, int model_type, AnalysisOptions& options);

}  // namespace KCore
