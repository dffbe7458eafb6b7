#pragma once
// KCore::AnalysisState, what the core holds about the analysis of the current model: the
// analysis metadata and load-step map, the option records of each analysis code, the crack-face
// tractions with the outside meshes and results they read, the SIF computation, history and path
// parameters, the fracture computations that failed without raising, and the fretting state.
// Part of the core object (KELCore derives from it privately): others read it through the const
// accessors KELCore offers and change it through its commands. Every pointer owns what it points
// to and is null until first set; "reset" says what the model reset does.
#include <memory>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "records/base/analysis_meta.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"
#include "translators/nastran/nastran_out_options.hpp"
#include "translators/results/analysis_command_lines.hpp"

class CrackTractionList;
class LoadStepMap;
class SifCompParams;
class SifHistParams;
class SifPath;

namespace KTools {
class FemModel;
class FemResults;
}

namespace Fretting {
class FretModelData;
}

namespace KCore {

struct AnalysisState {
    /// STATICMETA, replaced whole; a new empty one at construction and after a reset.
    std::unique_ptr<AnalysisMeta> analysisMeta;
    /// Map between the analysis code's load steps and the core's; deleted.
    std::unique_ptr<LoadStepMap> loadStepMap;
    /// CRACK_TRACT_LIST: made empty with next id 1 by the constructor; emptied, next id 1.
    std::unique_ptr<CrackTractionList> crackTractions;
    /// The outside meshes and stress results the crack-face tractions read, keyed by the file name
    /// as the traction gives it: emptied and refilled by each application of the tractions, and
    /// read again by the boundary-condition mapping when the analysis input is written.
    KTools::Dict<KTools::String, std::unique_ptr<KTools::FemModel>> externalMeshes;
    KTools::Dict<KTools::String, std::unique_ptr<KTools::FemResults>> externalResults;
    std::unique_ptr<AbaqusOutOptions> abaqusOptions;      ///< deleted
    std::unique_ptr<AbaqusContactOpts> abaqusCfcParams;   ///< ABAQUS_CFC_PARAMS; deleted
    std::unique_ptr<AnsysOutOptions> ansysOptions;        ///< deleted
    std::unique_ptr<AnsysContactOpts> ansysCfcParams;     ///< ANSYS_CFC_PARAMS; deleted
    std::unique_ptr<AnsysInitialStrainFiles> ansysInitialStrain;  ///< ANSYS_INITIAL_STRAIN; deleted
    std::unique_ptr<NastranOutOptions> nastranOptions;    ///< deleted
    std::unique_ptr<NastranContactOpts> nastranCfcParams;  ///< NASTRAN_CFC_PARAMS; deleted
    std::unique_ptr<OxboltOutOptions> oxboltOptions;      ///< deleted
    std::unique_ptr<SierraOutOptions> sierraOptions;      ///< kept
    std::unique_ptr<SifCompParams> sifCompParams;         ///< SIF_COMP_PARAMS; deleted
    std::unique_ptr<SifHistParams> sifHistParams;         ///< SIF_HIST_PARAMS; deleted
    std::unique_ptr<SifPath> sifPathData;                 ///< SIF_PATH_DATA; deleted
    /// The fracture computations that failed without raising (the scripts' way), one message
    /// each: Exit then reports "ERROR_STATUS" with them.
    KTools::List<KTools::String> failedComputations;
    /// The fretting state: the contact model's file, results cases and contact pairs, the contact
    /// data, the last nucleation model and the test data. Made by the first FretModelImport or
    /// FretNucleationDataImport and kept by the model reset; the core is its only owner (shared
    /// only so that the core's other files need not see the fretting types).
    std::shared_ptr<Fretting::FretModelData> frettingState;

    const LoadStepMap* StepMap() const { return loadStepMap.get(); }
    /// The outside mesh and the stress results read for the traction file `file`, or null.
    const KTools::FemModel* ExternalMesh(const KTools::String& file) const
    {
        const std::unique_ptr<KTools::FemModel>* held = externalMeshes.Lookup(file);
        return held != nullptr ? held->get() : nullptr;
    }
    const KTools::FemResults* ExternalResult(const KTools::String& file) const
    {
        const std::unique_ptr<KTools::FemResults>* held = externalResults.Lookup(file);
        return held != nullptr ? held->get() : nullptr;
    }
    int ExternalMeshCount() const { return externalMeshes.Count(); }
    int ExternalResultCount() const { return externalResults.Count(); }
    const SifHistParams* StoredSifHistParams() const { return sifHistParams.get(); }
    const SifPath* StoredSifPath() const { return sifPathData.get(); }

protected:
    AnalysisState();
    ~AnalysisState();
};

}  // namespace KCore
