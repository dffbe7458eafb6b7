#include "gui/growth_params/models/life_tables/life_files.hpp"

#include <fstream>
#include <sstream>
#include <string>

#include "ktools/io/file_iterator.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/growth/load_event.hpp"

namespace LifeFiles {

namespace {

// Writes `text` to `path` (replaced) in one piece: true when all of it reached the file, checked
// after the write and again after closing, since a full disk shows only when the buffer goes out.
// The text is made in memory first so that a stream failing part way through a record writer
// never leaves the writer working on a broken stream.
bool WriteWhole(const KTools::String& path, const std::string& text)
{
    std::ofstream out(path.CStr(), std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    const bool written = static_cast<bool>(out);
    out.close();
    return written && !out.fail();
}

}  // namespace

KTools::String BareFileName(const KTools::String& path) { return path.FileName(); }

std::unique_ptr<FatigueLoadSchedule> ReadSchedule(const KTools::String& path)
{
    std::ifstream in(path.CStr(), std::ios::binary);
    if (!in) return nullptr;
    KTools::FileIterator it(in, 0);
    it.SetFileName(path);
    return ReadFatigueLoadSchedule(it);
}

bool ScheduleMismatch(const FatigueLoadSchedule& schedule, const LoadStepMap& map)
{
    const UsedStepTable used = schedule.UsedLoadSteps();
    for (auto it = used.Begin(); it.Valid(); it.Next()) {
        const int step = it.Key();
        const KTools::List<int>& subs = it.Value();
        if (step < 1 || step > map.NumLoadSteps()) return true;
        // Only sub-step numbers count: the selectors (last, all, largest; negative) fit any step.
        const int count = map.HasSubSteps(step) ? map.NumSubSteps(step) : 0;
        for (int sub : subs)
            if (sub >= 0 && sub >= count) return true;
    }
    return false;
}

void ClearLoadSteps(FatigueLoadSchedule& schedule) { FatigueLoadSchedule::ClearLoadSteps(schedule.root.get()); }

void InstallSchedule(ObsLifeParams& params, std::unique_ptr<FatigueLoadSchedule> schedule)
{
    params.schedule = std::move(schedule);
}

bool WriteSchedule(const KTools::String& path, const FatigueLoadSchedule& schedule)
{
    std::ostringstream text;
    schedule.Write(text, "");
    return WriteWhole(path, text.str());
}

ReadResult ReadRateModel(const KTools::String& path, ObsLifeParams& params)
{
    std::ifstream in(path.CStr(), std::ios::binary);
    if (!in) return ReadResult::FormatError;
    CrackGrowthRate::ModelList records;
    try {
        KTools::FileIterator it(in, 0);
        it.SetFileName(path);
        records = CrackGrowthRate::Read(it);
    } catch (const std::bad_alloc&) {
        throw;  // running out of memory is no fault of the file
    } catch (const std::exception&) {
        return ReadResult::FormatError;
    }
    // A section without a rate record holds neither model.
    CrackGrowthRate* read = records.Count() > 0 ? records[0].get() : nullptr;
    const bool hasCycle = read != nullptr && read->cycleModel != nullptr;
    const bool hasTime = read != nullptr && read->timeModel != nullptr;
    if (!params.rateModel && (hasCycle || hasTime)) params.rateModel = std::make_unique<CrackGrowthRate>();
    const KTools::String name = BareFileName(path);
    if (hasCycle) {
        params.rateModel->cycleModel = std::move(read->cycleModel);
        params.cycleModelFile = name;
    } else {
        params.hasCycleModel.Set(false);
        if (params.rateModel) params.rateModel->cycleModel.reset();
        params.cycleModelFile = KTools::String();
    }
    if (hasTime) {
        params.rateModel->timeModel = std::move(read->timeModel);
        params.timeModelFile = name;
    } else {
        params.hasTimeModel.Set(false);
        if (params.rateModel) params.rateModel->timeModel.reset();
        params.timeModelFile = KTools::String();
    }
    return ReadResult::Read;
}

bool WriteRateModel(const KTools::String& path, ObsLifeParams& params)
{
    if (!params.rateModel) return false;
    CrackGrowthRate::ModelList models;
    models.Append(std::make_unique<CrackGrowthRate>(*params.rateModel));
    std::ostringstream text;
    CrackGrowthRate::Write(models, text, "");
    if (!WriteWhole(path, text.str())) return false;
    const KTools::String name = BareFileName(path);
    params.cycleModelFile = params.rateModel->cycleModel ? name : KTools::String();
    params.timeModelFile = params.rateModel->timeModel ? name : KTools::String();
    return true;
}

void TakeNewModels(ObsLifeParams& params, std::unique_ptr<GrowthRateModel> cyclic,
                   std::unique_ptr<GrowthRateModel> time)
{
    if (!params.rateModel) params.rateModel = std::make_unique<CrackGrowthRate>();
    if (cyclic) {
        params.rateModel->cycleModel = std::move(cyclic);
        params.cycleModelFile = KTools::String();
    }
    if (time) {
        params.rateModel->timeModel = std::move(time);
        params.timeModelFile = KTools::String();
    }
}

}  // namespace LifeFiles
