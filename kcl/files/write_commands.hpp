#pragma once
// The script commands that write fracture results and internal data to files: the crack data,
// K-derivative and template data files, the material matrices, the SIF, J-integral and crack
// opening tables along the fronts, the resolved SIF tables on the slip systems, the tables along
// the SIF path, the electrostatic energy release rate, the SIF history, and the growth,
// growth-parameter, fatigue and growth-rate files. Each declares what a record file or a Python
// call may give; its Execute turns the flag words into the core's codes (a word outside the
// command's set raises KTools::ExceptBase with the set's message code, 133 fatigue, 134
// write-SIF, resolved and growth data, 135 SIF history, and the word, before anything is
// written) and calls the core's writer of the same name. Each command borrows the core and the
// log stream.
#include <ostream>

#include "core/params/write_file_params.hpp"
#include "kcl/insert/flaw_insert_commands.hpp"
#include "kcl/params/growth_params_mixin.hpp"
#include "kcl/language/kcl_command.hpp"
#include "kcl/params/sif_comp_params_mixin.hpp"
#include "kcl/params/sif_path_params_mixin.hpp"
#include "kcl/params/units_params_mixin.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KCore {
class KELCore;
}

/// A command whose one parameter is the file to write.
class PCmdWriteOneFile : public KclCommand, public KParams::WriteOneFileArgs {
public:
    PCmdWriteOneFile(const char* commandName, KCore::KELCore* core, std::ostream* log);
    void Echo(std::ostream& out) override;

    KCore::KELCore* core = nullptr;
};

/// The crack data file.
class PCmdWriteQuillon : public PCmdWriteOneFile {
public:
    PCmdWriteQuillon(KCore::KELCore* core, std::ostream* log) : PCmdWriteOneFile("WriteQuillon", core, log) {}
    void Execute() override;
};

class PCmdWriteKDerivData : public PCmdWriteOneFile {
public:
    PCmdWriteKDerivData(KCore::KELCore* core, std::ostream* log) : PCmdWriteOneFile("WriteKDerivData", core, log) {}
    void Execute() override;
};

class PCmdWriteStdTempData : public PCmdWriteOneFile {
public:
    PCmdWriteStdTempData(KCore::KELCore* core, std::ostream* log) : PCmdWriteOneFile("WriteStdTempData", core, log) {}
    void Execute() override;
};

/// The material matrices ("material matrices [T]").
class PCmdWriteInternal : public KclCommand, public KParams::WriteInternalArgs {
public:
    PCmdWriteInternal(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;

    KCore::KELCore* core = nullptr;
};

/// The crack opening displacements along the fronts.
class PCmdWriteCOD : public KclCommand, public WriteFileMixin {
public:
    PCmdWriteCOD(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
};

/// The J-integrals along the fronts.
class PCmdWriteJInt : public KclCommand, public WriteFileMixin {
public:
    PCmdWriteJInt(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
};

/// K, J and T along one front.
class PCmdWriteSif : public KclCommand, public WriteFileMixin, public SifCompParamsMixin {
public:
    PCmdWriteSif(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
};

/// The SIFs resolved on the slip systems along the fronts (registered as "WriteResolvedSif").
class PCmdWriteResolved : public KclCommand, public WriteFileMixin, public SifCompParamsMixin {
public:
    PCmdWriteResolved(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
};

/// The resolved SIFs in the direction of their maximum along the fronts.
class PCmdWriteResolvedMaxDir : public KclCommand, public WriteFileMixin, public SifCompParamsMixin {
public:
    PCmdWriteResolvedMaxDir(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
};

/// The commands that write a table along the SIF path: the path group applied, and a positive
/// `front_id` makes the path run from that front to that front.
class PCmdWritePathTable : public KclCommand, public WriteFileMixin, public SifPathParamMixin {
public:
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;

protected:
    /// `flagWords`: the option words of the command's table.
    PCmdWritePathTable(const char* commandName, const KParams::WordTable& flagWords, KCore::KELCore* core,
                       std::ostream* log);
    /// The path record as the core receives it.
    const SifPathParams& Path();
};

class PCmdWriteSifPath : public PCmdWritePathTable {
public:
    PCmdWriteSifPath(KCore::KELCore* core, std::ostream* log)
        : PCmdWritePathTable("WriteSifPath", KParams::kSifTableFlagWords, core, log)
    {
    }
    void Execute() override;
};

class PCmdWriteResolvedSifPath : public PCmdWritePathTable {
public:
    PCmdWriteResolvedSifPath(KCore::KELCore* core, std::ostream* log)
        : PCmdWritePathTable("WriteResolvedSifPath", KParams::kResolvedTableFlagWords, core, log)
    {
    }
    void Execute() override;
};

class PCmdWriteResolvedMaxDirPath : public PCmdWritePathTable {
public:
    PCmdWriteResolvedMaxDirPath(KCore::KELCore* core, std::ostream* log)
        : PCmdWritePathTable("WriteResolvedMaxDirPath", KParams::kResolvedTableFlagWords, core, log)
    {
    }
    void Execute() override;
};

/// The electrostatic energy release rate along one front (the core's WriteElectrostaticERR).
class PCmdWriteSERR : public KclCommand, public KParams::WriteSerrArgs {
public:
    PCmdWriteSERR(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
};

/// The SIF history along its path.
class PCmdWriteSifHistory : public KclCommand, public KParams::WriteSifHistoryArgs {
public:
    PCmdWriteSifHistory(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
};

/// The fatigue life table; the growth parameters and the path from the statement.
class PCmdWriteFatigueData : public KclCommand,
                             public GrowthParamMixin,
                             public SifPathParamMixin,
                             public KParams::WriteFatigueDataArgs {
public:
    PCmdWriteFatigueData(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
};

/// The growth quantities of one load event along a front.
class PCmdWriteGrowthData : public KclCommand,
                            public WriteFileMixin,
                            public GrowthParamMixin,
                            public KParams::GrowthEventArgs {
public:
    PCmdWriteGrowthData(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
};

/// The points of one crack front with their coordinates and axes.
class PCmdWriteGrowthParams : public KclCommand, public KParams::WriteGrowthParamsArgs {
public:
    PCmdWriteGrowthParams(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
};

/// The growth quantities of one load event along the SIF path; `front_id` leaves the path alone.
class PCmdWriteGrowthPathData : public KclCommand,
                                public WriteFileMixin,
                                public GrowthParamMixin,
                                public SifPathParamMixin,
                                public KParams::GrowthEventArgs {
public:
    PCmdWriteGrowthPathData(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
};

/// The growth-rate file of one crack step.
class PCmdWriteGrowthRateFile : public KclCommand, public KParams::WriteGrowthRateFileArgs {
public:
    PCmdWriteGrowthRateFile(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;

    KCore::KELCore* core = nullptr;
};
