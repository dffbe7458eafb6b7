/*
 * Supplies load events with temperatures from an analysis read from files. The read leaves a point
 * query in the event, and later lookups go through it, so the read must come first. The registered
 * object itself holds no state.
 */
#include "core/app/load_event_services.hpp"

#include <memory>

#include "core/app/code_wrapper.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "fracture/growth/load_event_mnpl.hpp"
#include "records/growth/load_event.hpp"
#include "records/growth/load_event_services.hpp"

namespace KCore {

namespace {

class TemperatureAnalysis : public LoadEventServices::Core {
public:
    bool ReadTemperatureAnalysis(LoadEvent& event) override
    {
        std::unique_ptr<CodeWrapper> wrapper = CodeWrapper::Create(event.tempModelType);
        if (!wrapper) return false;
        CodeWrapper::FemModelPtr model;
        CodeWrapper::FemResultsPtr results;
        if (!wrapper->ReadMeshResults(event.tempModelFile, event.tempResultsFile, model, results) || !model || !results)
            return false;
        // Reached only with both model and results in hand, so a failed read leaves these event
        // members unchanged.
        event.tempModel = std::shared_ptr<KTools::FemModel>(std::move(model));
        event.tempResults = std::shared_ptr<KTools::FemResults>(std::move(results));
        event.pointQuery = std::make_shared<KTools::MeshTools>(*event.tempModel, event.tempResults.get());
        return true;
    }

    double TemperatureAtPoint(const LoadEvent& event, const KTools::Vec3D& position) override
    {
        double temp = 0.0;  // a point outside the temperature model gets 0
        // Without a successful read there is no query, and the caller gets the same 0.
        if (!event.pointQuery) return temp;
        const int step[2] = {event.tempLoadStep, event.tempSubstep};
        event.pointQuery->GetTempAtPoint(position, temp, step, -1);
        return temp;
    }
};

}  // namespace

void RegisterLoadEventServices()
{
    // Static, so the registered address stays valid after return and repeated calls pass the same
    // object.
    static TemperatureAnalysis temperatures;
    LoadEventServices::RegisterCore(&temperatures);
    FractureParams::RegisterLoadEventMnpl();
}

}  // namespace KCore
