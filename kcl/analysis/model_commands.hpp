#pragma once
// The script commands that open, run, save and inspect models and their results: each declares
// what a record file or a Python call may give, and its Execute turns the bound values into the
// arguments of the core operation of the same name. Model types and flags are given as words
// and looked up in the shared keyword sets; a word outside its set raises before the core is
// asked. Each command borrows the core and the log stream.
#include <memory>
#include <ostream>

#include "core/params/model_io_params.hpp"
#include "kcl/params/analysis_options_mixin.hpp"
#include "kcl/insert/flaw_insert_commands.hpp"
#include "kcl/language/kcl_command.hpp"
#include "kcl/params/sif_path_params_mixin.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KCore {
class KELCore;
}

/// The model-type code of a word: "UNKNOWN" 0, "FDB" 1, "ANSYS" 2, "ABAQUS" 4, "NASTRAN" 8,
/// "SIERRA" 16, "OXBOLT" 32, matched exactly; another word raises KTools::ExceptBase (104) with
/// the word.
int KclModelTypeCode(const KTools::String& word);

/// A command whose one parameter is a file name (`file_name`, single quoted), handed to its
/// core operation.
class KclFileNameCommand : public KclCommand, public KParams::FileNameArgs {
public:
    KclFileNameCommand(const char* commandName, bool required, KCore::KELCore* core, std::ostream* log);
    void Echo(std::ostream& out) override;

    KCore::KELCore* core = nullptr;
    int labelWidth = 18;  ///< the echo's label width, which differs between the commands
};

/// The contour-integral data of the analysis code; what the core reads back is not used.
class PCmdReadCIData : public KclFileNameCommand {
public:
    PCmdReadCIData(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
};

class PCmdReadFullGrowthHist : public KclFileNameCommand {
public:
    PCmdReadFullGrowthHist(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
};

class PCmdReadGrowthParams : public KclFileNameCommand {
public:
    PCmdReadGrowthParams(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
};

/// The analysis results, renumbered through the submodel's node map.
class PCmdReadResponse : public KclFileNameCommand {
public:
    PCmdReadResponse(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
};

class PCmdSaveGrowthParams : public KclFileNameCommand {
public:
    PCmdSaveGrowthParams(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
};

/// No parameters: the core drops its model and returns to its state without one.
class PCmdCloseModel : public KclCommand {
public:
    PCmdCloseModel(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;

    KCore::KELCore* core = nullptr;
};

/// No parameters: the core's build number and date, kept in the command and written as two
/// lines to the command's log as it stands when the command runs (a batch run hands the log to
/// its commands after making them), or to standard output without one.
class PCmdGetBuildInfo : public KclCommand {
public:
    PCmdGetBuildInfo(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;

    KCore::KELCore* core = nullptr;
    KTools::String buildNumber;  ///< empty until executed
    KTools::String buildDate;    ///< empty until executed
};

/// A model database file with the FE files it names.
class PCmdOpenFdbModel : public KclCommand, public KParams::OpenFdbModelArgs {
public:
    PCmdOpenFdbModel(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
};

/// A new analysis from an uncracked mesh file.
class PCmdOpenMeshModel : public KclCommand, public KParams::OpenMeshModelArgs {
public:
    PCmdOpenMeshModel(KCore::KELCore* core, std::ostream* log);
    /// An ANSYS ".db" file is no longer converted: a warning, and nothing else happens.
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
};

/// The cracked model written for an analysis code, the code run and its results read back.
class PCmdRunAnalysis : public KclCommand, public AnOptParamMixin, public KParams::RunAnalysisArgs {
public:
    PCmdRunAnalysis(KCore::KELCore* core, std::ostream* log);
    /// A global model named without a merge tolerance is a parameter error that ends the run
    /// (status 3); else the options of the model type's code, filled from the group, go to the
    /// core with the type code and the file name.
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
};

/// The database file and the cracked mesh, saved together.
class PCmdSaveFdbModel : public KclCommand, public KParams::SaveFdbModelArgs {
public:
    PCmdSaveFdbModel(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
};

/// The cracked mesh in an analysis code's format.
class PCmdSaveMeshModel : public KclCommand, public KParams::SaveMeshModelArgs {
public:
    PCmdSaveMeshModel(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
};

/// A submodel cut out of a model by a box, an element file or element groups.
class PCmdSubmodeler : public KclCommand, public KParams::SubmodelerArgs {
public:
    PCmdSubmodeler(KCore::KELCore* core, std::ostream* log, int argc = 0, char** argv = nullptr);
    /// A range of at least two entries adds its flag (7, 8, 9) and gives its first two entries;
    /// a model the core leaves in the out-slot is deleted.
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
    int argc = 0;            ///< kept, not used
    char** argv = nullptr;   ///< kept, not used
};

/// The SIF history path through the fronts of the growth history.
class PCmdSifHistory : public KclCommand, public SifHistParamMixin, public KParams::SifHistoryArgs {
public:
    PCmdSifHistory(KCore::KELCore* core, std::ostream* log);
    /// A path or start type word outside its table ends the run with a parameter error (status
    /// 3) naming the parameter and the word, as "path_type: PLANES".
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
};

/// The debug dump of parts of the current FE model.
class PCmdTestDumpFemModel : public KclCommand, public KParams::TestDumpArgs {
public:
    PCmdTestDumpFemModel(KCore::KELCore* core, std::ostream* log);
    /// 144 without a current model.
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override;

    KCore::KELCore* core = nullptr;
};

/// No parameters: the face grouping of the current model's surface reconstruction into
/// "test_grp.grp" in the working directory, the reconstruction made first when the core holds
/// none. 144 without a current model.
class PCmdTestDumpReconGroups : public KclCommand {
public:
    PCmdTestDumpReconGroups(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
    void Echo(std::ostream& out) override;
    void Reset() override {}

    KCore::KELCore* core = nullptr;
};

/// The "NODES" 1 ... "CONEQN" 1024 words of TestDumpFemModel or'ed into one mask, starting
/// from 0; another word raises KTools::ExceptBase (-1) with the word.
int KclModelDumpMask(const KTools::List<KTools::String>& words);
