#pragma once
// The script commands of the fretting run (FretModelImport, FretNucleationCycles,
// FretNucleationDataImport), ComputeCOD and Include: each declares what a record file may give
// and its Execute hands the bound values to the core operation of the same name; Include plays
// another record file on the playback engine that runs it. Each command borrows the core and the
// log stream.
#include <memory>
#include <ostream>

#include "kcl/language/kcl_command.hpp"
#include "core/params/fretting_params.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/numeric/interp_func.hpp"

namespace KCore {
class KELCore;
}

/// The codes of the nucleation model words ("FRET_SEQ" 0 ... "FRET_MSWT" 4; another word raises
/// KTools::ExceptBase 110 with it) and of the averaging words ("FRET_AVRG_NONE" 0,
/// "FRET_ELEM_CENT" 1, "FRET_USER_DEFN" 2; another word 111).
int FrettingModelCode(const KTools::String& word);
int FrettingAveragingCode(const KTools::String& word);

class PCmdComputeCOD : public KclCommand, public KParams::ComputeCodArgs {
public:
    PCmdComputeCOD(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;

    KCore::KELCore* core = nullptr;
};

class PCmdFretModelImport : public KclCommand, public KParams::FretModelArgs {
public:
    PCmdFretModelImport(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    /// Empties contact_pair, so that an omitted contact pair list is empty at the next call.
    void Reset() override;

    KCore::KELCore* core = nullptr;
};

class PCmdFretNucleationCycles : public KclCommand, public KParams::FretCyclesArgs {
public:
    PCmdFretNucleationCycles(KCore::KELCore* core, std::ostream* log);
    /// Starts from an empty parameter table at every call, so a call hands the core only its
    /// own pairs; names and values of different lengths are a parameter error (status 3). The
    /// residual distribution is rebuilt from `rdata` by a call that adds residual stress and
    /// kept as it was by one that does not.
    void Execute() override;
    void Echo(std::ostream& out) override;

    KCore::KELCore* core = nullptr;
    /// What the last call handed the core.
    KTools::Dict<KTools::String, double> parameters;
    /// The residual distribution of the last call that added residual stress.
    KTools::InterpFunc residual;
};

class PCmdFretNucleationDataImport : public KclCommand, public KParams::FretDataArgs {
public:
    PCmdFretNucleationDataImport(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;

    KCore::KELCore* core = nullptr;
};

/// Plays a record file on the running playback engine, then the including file goes on. A file
/// that does not open ends the run: the two lines "IncludeFile Error: " and "   Cannot open file
/// (name)" reported, the error status 2 written, exit status 1.
class PCmdInclude : public KclCommand, public KParams::IncludeArgs {
public:
    PCmdInclude(KCore::KELCore* core, std::ostream* log, int argc, char** argv);
    void Execute() override;
    void Echo(std::ostream& out) override;

    KCore::KELCore* core = nullptr;
    int argc = 0;
    char** argv = nullptr;
};
