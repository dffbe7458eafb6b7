// The fretting operations of the analysis front, the core object's own (see family_fronts.cpp).
#include "core/app/state/analysis_front.hpp"

#include <utility>

#include "core/app/kel_core.hpp"
#include "fracture/fretting/fret_contact_data.hpp"

namespace KCore {
namespace {

KELCore& Core(AnalysisFront& front)
{
    return static_cast<KELCore&>(front);
}

const KELCore& Core(const AnalysisFront& front)
{
    return static_cast<const KELCore&>(front);
}

}  // namespace

void AnalysisFront::FretModelImport(int modelType, const KTools::String& fileName,
                                    const KTools::List<KTools::String>& resultsFiles,
                                    const KTools::List<KTools::ResultsId>& resultsLcs,
                                    const KTools::List<KTools::String>& contactPair, int resultsOption)
{
    Core(*this).FretModelImport(modelType, fileName, resultsFiles, resultsLcs, contactPair, resultsOption);
}

void AnalysisFront::FretNucleationCycles(int modelType, const KTools::Dict<KTools::String, double>& parameters,
                                         int averaging, KTools::String saveFile, bool addResidual,
                                         const KTools::InterpFunc& residual, const KTools::String& residualFile,
                                         KTools::ResultsId maxLoadStep, KTools::ResultsId minLoadStep)
{
    Core(*this).FretNucleationCycles(modelType, parameters, averaging, std::move(saveFile), addResidual, residual,
                                     residualFile, std::move(maxLoadStep), std::move(minLoadStep));
}

void AnalysisFront::FretNucleationDataImport(const KTools::String& rawDataFile, int functionType, int functionId)
{
    Core(*this).FretNucleationDataImport(rawDataFile, functionType, functionId);
}

const Fretting::FretModelData* AnalysisFront::FrettingState() const
{
    return Core(*this).FrettingState();
}

const Fretting::FretModelData& AnalysisFront::GetFrettingState() const
{
    return Core(*this).GetFrettingState();
}

void AnalysisFront::SetFrettingState(std::unique_ptr<Fretting::FretModelData> state)
{
    Core(*this).SetFrettingState(std::move(state));
}

}  // namespace KCore
