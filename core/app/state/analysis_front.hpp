#pragma once
// KCore::AnalysisFront, the analyses of the core object: reading results, running the analysis
// code, the options of each analysis code, the load-step map, the SIF history and the submodels.
// Opening and saving a model are the model's (ModelFront). A caller that runs
// them includes this header alone and reaches the operations through AnalysisFrontOf(core).
#include "core/app/state/core_flags.hpp"
#include "core/app/state/front_types.hpp"

namespace KCore {

class KELCore;

/// The analysis operations of the core object, an abstract interface: the core object
/// (KELCore) implements every one of them.
class AnalysisFront {
public:
    /// Replaces the results by those the model type's wrapper reads from `fileName` (none
    /// without a wrapper; RSLT_FILE then unchanged). A failed read leaves no results and raises
    /// FileReadError; a file that does not open BadFilename.
    virtual void ReadResponse(const KTools::String& fileName, bool renumber) = 0;
    /// Makes the FE results in `holder` the current results, taking them (the holder is left
    /// empty; an empty holder leaves the core without results), and rebuilds the point queries
    /// over the uncracked model with them. The analysis metadata takes the model type when it
    /// has none. Recorded first, without the results. Answers true.
    virtual bool ReadMemResponse(std::unique_ptr<KTools::FemResults>& holder) = 0;
    /// Cuts a submodel out of the model handed over (taken over, `*model` set to null) or read
    /// from `origFileName` with the wrapper of `modelType`: the elements inside the ranges
    /// given (values 7, 8, 9 of `flags`), else those listed in `elemFileName`, else those of
    /// `elemGroups` (then written to `elemFileName`), or the crop source's with INTERACTIVE. The
    /// submodel and the remaining global model are written in the code's format (GLOBAL_ONLY,
    /// SUBMODEL_ONLY: one of them); with both written the core continues with the submodel as a
    /// freshly opened mesh. 141 for a code without a wrapper, BadFilename for a file that does
    /// not open, FileReadError when no model is read; an empty selection warns and writes
    /// nothing. Recorded first.
    virtual void Submodeler(const KTools::List<SubmodelerFlags>& flags, int modelType,
                            const KTools::String& origFileName, const KTools::String& elemFileName,
                            const KTools::String& submodelFileName, const KTools::String& globalFileName,
                            const KTools::List<KTools::String>& extraFiles,
                            const KTools::List<KTools::String>& elemGroups, double xMin, double xMax, double yMin,
                            double yMax, double zMin, double zMax, class SubmodelCropSource* cropSource,
                            KTools::FemModel** model) = 0;
    /// Fills `points` with the front node positions and `values` with one list of ring values
    /// per front node, as the wrapper reads them from `fileName`; a wrapper failure raises
    /// FileReadError, nothing read warns "Failed to read CI data".
    virtual void ReadCIData(const KTools::String& fileName, KTools::List<KTools::Vec3D>& points,
                            KTools::List<KTools::List<double>>& values, bool mapToSubmodel) = 0;
    /// Has the wrapper of `modelType` write `fileName` from the current model, run the code with
    /// a copy of `options` (the caller's) and read its results back in place of the core's. The
    /// options' crack-face tractions and contact are applied to the model first; an ANSYS global
    /// model named without extension is taken as ".cdb". A code without a wrapper raises 141
    /// and no model 144, both before the record; the wrapper's failures pass through. The model
    /// base name becomes the file name of `fileName`.
    virtual void RunAnalysis(int modelType, const KTools::String& fileName, AnalysisOptions* options) = 0;
    virtual const AbaqusContactOpts* AbaqusContactParams() const = 0;
    virtual const AbaqusOutOptions* AbaqusOptions() const = 0;
    virtual const AnsysContactOpts* AnsysContactParams() const = 0;
    virtual const AnsysInitialStrainFiles* AnsysInitialStrain() const = 0;
    virtual const AnsysOutOptions* AnsysOptions() const = 0;
    virtual const NastranContactOpts* NastranContactParams() const = 0;
    virtual const NastranOutOptions* NastranOptions() const = 0;
    virtual const OxboltOutOptions* OxboltOptions() const = 0;
    virtual const SierraOutOptions* SierraOptions() const = 0;
    virtual void SetAbaqusCrackContact(const AbaqusContactOpts& contact) = 0;
    virtual void SetAbaqusOptions(const AbaqusOutOptions& options) = 0;
    virtual void SetAnsysCrackContact(const AnsysContactOpts& contact) = 0;
    virtual void SetAnsysInitialStrain(const AnsysInitialStrainFiles& strain) = 0;
    virtual void SetAnsysOptions(const AnsysOutOptions& options) = 0;
    virtual void SetNastranCrackContact(const NastranContactOpts& contact) = 0;
    virtual void SetNastranOptions(const NastranOutOptions& options) = 0;
    virtual void SetOxboltOptions(const OxboltOutOptions& options) = 0;
    virtual void SetSierraOptions(const SierraOutOptions& options) = 0;
    /// The load-step map the core keeps, or an empty one.
    virtual const LoadStepMap& GetLoadStepMap() const = 0;
    /// Builds the load-step map from the current model and results when the core keeps none (an
    /// empty map without a model); a kept map stays as it is until rebuilt.
    virtual void KeepLoadStepMap() = 0;
    /// Builds the load-step map anew from the current model and results and hands it back.
    virtual const LoadStepMap& RebuildLoadStepMap() = 0;
    /// Builds the load-step map anew and gives the growth history (made when missing) a copy
    /// as the map in force from crack step 0.
    virtual void RebuildGrowthLoadStepMap() = 0;
    /// Computes the SIF history path through the crack fronts of the growth history with
    /// `params`: from the history read from `growthDataFile` (when named; BadFilename or
    /// FileReadError, the history kept) with the path's start taken from the history, or from
    /// the history with the crack data files `sifFiles` appended. The path (none for fewer than
    /// two crack steps) and the parameters used become the core's. INTERACTIVE returns at once
    /// with `interactive`, and raises 200 without it. Recorded before any check.
    virtual void SifHistory(const KTools::List<SifHistFlags>& flags, const SifHistParams& params,
                            const KTools::String& growthDataFile, const KTools::List<KTools::String>& sifFiles,
                            void* interactive) = 0;

protected:
    AnalysisFront() = default;
    ~AnalysisFront() = default;
    AnalysisFront(const AnalysisFront&) = delete;
    AnalysisFront& operator=(const AnalysisFront&) = delete;
};

/// The analysis operations of `core`, which is one.
AnalysisFront& AnalysisFrontOf(KELCore& core);
const AnalysisFront& AnalysisFrontOf(const KELCore& core);

}  // namespace KCore
