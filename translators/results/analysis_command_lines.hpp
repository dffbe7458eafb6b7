#pragma once
// The command lines that start the NASTRAN, OxBOLT and SIERRA analysis codes, built from the
// code's executable and the name of the input file the system writes for the run, and the run
// options records of OxBOLT and SIERRA. Each builder fills the options' `command` (the text the
// user sees and the session records) and `command_args`, the same line as program and
// arguments, one word each without quotes: the wrapper starts the program from that vector,
// never through a shell. Paths of any length are kept whole; no file is looked at.
#include <memory>

#include "ktools/base/string.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"

/// SIERRA run options: the process count, the SIERRA flag word (bits: 1 COMPOSITE_TETS,
/// 2 STRONG_OBJ, 4 CUB_DEG_3, 8 VOLUME_AVG_OFF, 16 JAC_ANALYTIC, 32 INITIAL_DEF_GRAD,
/// 64 COHESIVE_ELEMS, 256 EXTRAPOLATE_STRESS) and the texts of the analysis set-up wizard.
class SierraOutOptions : public AnalysisOptions {
public:
    std::unique_ptr<AnalysisOptions> Clone() const override { return std::make_unique<SierraOutOptions>(*this); }
    int num_procs = 1;
    int sierra_flags = 0x101;
    KTools::String sierra_text_a;       ///< carried with the record for the set-up wizard
    KTools::String sierra_text_b;       ///< as sierra_text_a
    KTools::String translate_program;   ///< the translate program named in the set-up wizard
};

/// Puts the SIERRA run values a script sets back to their defaults before the script's own
/// are applied: one process, flags 257 (hexadecimal 101), no translate program.
void ResetSierraRunOptions(SierraOutOptions& options);

/// OxBOLT run options: nothing beyond the shared ones.
class OxboltOutOptions : public AnalysisOptions {
public:
    std::unique_ptr<AnalysisOptions> Clone() const override { return std::make_unique<OxboltOutOptions>(*this); }
};

/// NASTRAN: the quoted executable (left as it is when it begins with a quote) and the quoted
/// input "<model>.bdf", or "<model>_full.bdf" when `globalModel` is a NASTRAN file (.bdf, .nas,
/// .dat in any case); directories are kept only with `include_path`. A global model of another
/// kind is logged ("Global model file name: %s invalid file") and leaves the executable alone.
/// Takes the NASTRAN run options (a NastranOutOptions) as their shared part.
void BuildNastranCommand(const KTools::String& globalModel, const KTools::String& modelName, AnalysisOptions& options);

/// OxBOLT: the quoted executable, "-i" and the quoted model path without extension ("_full"
/// added when the global-model switch is on and `globalModel` is given).
void BuildOxboltCommand(const KTools::String& globalModel, const KTools::String& modelPath, OxboltOutOptions& options);

/// SIERRA: the quoted executable, "-j <num_procs> adagio -i <base name>.i" ("_full" added to the
/// base name when the switch is on and `globalModel` ends in .i or .fi; another global model
/// is logged as "Global model file name: %s not .i file").
void BuildSierraCommand(const KTools::String& globalModel, const KTools::String& modelPath, SierraOutOptions& options);
