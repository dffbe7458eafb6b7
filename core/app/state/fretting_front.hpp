#pragma once
// KCore::FrettingFront, fretting of the core object: the contact model import, the nucleation
// data and cycles and the fretting state. A caller that runs them includes this header alone and
// reaches the operations through FrettingFrontOf(core).
#include "core/app/state/core_flags.hpp"
#include "core/app/state/front_types.hpp"

namespace KCore {

class KELCore;

/// The fretting operations of the core object, an abstract interface: the core object
/// (KELCore) implements every one of them.
class FrettingFront {
public:
    /// Opens the model of a contact analysis as the current and original model (the model state
    /// reset first, as closing a model does), reads its results cases and builds the contact data
    /// of `contactPair` in the fretting state (made when the core has none). `resultsOption` 0:
    /// one results file per entry of `resultsLcs`, at most two, read by its extension (str, dtp,
    /// fil, pch; rpt warned about); else the first file holds every case. 101 for a model file
    /// or results file that does not open or has another extension, 140 when no model is read,
    /// 141 without a code wrapper, 113 for more than two cases, a file without any case or
    /// results without contact values at mid-side nodes.
    virtual void FretModelImport(int modelType, const KTools::String& fileName,
                                 const KTools::List<KTools::String>& resultsFiles,
                                 const KTools::List<KTools::ResultsId>& resultsLcs,
                                 const KTools::List<KTools::String>& contactPair, int resultsOption) = 0;
    /// Makes the nucleation model `modelType` (0 to 4; another code the base model) from
    /// `parameters` and `averaging` the fretting state's model, runs it over the contact data
    /// between the two load cases ((-1, -1) for none), with the residual stress table over the
    /// faces of `residualFile` when `addResidual`, and writes its result table to `saveFile`
    /// when one is named. 144 naming the command before any FretModelImport; 110 when the model
    /// cannot compute; 101 for a face file or save file that does not open.
    virtual void FretNucleationCycles(int modelType, const KTools::Dict<KTools::String, double>& parameters,
                                      int averaging, KTools::String saveFile, bool addResidual,
                                      const KTools::InterpFunc& residual, const KTools::String& residualFile,
                                      KTools::ResultsId maxLoadStep, KTools::ResultsId minLoadStep) = 0;
    /// Reads the fretting test data of `rawDataFile` into the fretting state (made when the core
    /// has none) and fits function `functionId` of kind `functionType` to it; 101 when the file
    /// does not open.
    virtual void FretNucleationDataImport(const KTools::String& rawDataFile, int functionType, int functionId) = 0;
    virtual const Fretting::FretModelData* FrettingState() const = 0;
    /// The fretting state the core keeps, or an empty one.
    virtual const Fretting::FretModelData& GetFrettingState() const = 0;
    /// The fretting state becomes `state`, taken over; a null one leaves the core without one.
    virtual void SetFrettingState(std::unique_ptr<Fretting::FretModelData> state) = 0;

protected:
    FrettingFront() = default;
    ~FrettingFront() = default;
    FrettingFront(const FrettingFront&) = delete;
    FrettingFront& operator=(const FrettingFront&) = delete;
};

/// The fretting operations of `core`, which is one.
FrettingFront& FrettingFrontOf(KELCore& core);
const FrettingFront& FrettingFrontOf(const KELCore& core);

}  // namespace KCore
