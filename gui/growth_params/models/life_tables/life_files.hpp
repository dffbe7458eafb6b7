#pragma once
// The subcritical growth page's file commands, free of any toolkit: reading and writing the
// crack growth load schedule and the crack growth rate model of an ObsLifeParams bundle, the
// check of a read schedule's load steps against the model's load-step map, and what reading or
// saving a rate file does to the bundle's models and file names. The page asks for the paths
// and shows the boxes; these functions only read, write and change the bundle.
//
// A write is reported as done only when every line reached the file: the stream is checked
// after the last line and again after closing, so that a full disk or a refused file is never
// taken for a saved one.
#include <memory>

#include "gui/growth_params/models/life_tables/obs_life_params.hpp"
#include "ktools/base/string.hpp"
#include "records/base/load_step_map.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_rate_model.hpp"

namespace LifeFiles {

/// The name with its extension, without directory or drive.
KTools::String BareFileName(const KTools::String& path);

/// The schedule of the file's FATIGUE_LOAD_SCHEDULE section; null when the file cannot be
/// opened or does not parse.
std::unique_ptr<FatigueLoadSchedule> ReadSchedule(const KTools::String& path);
/// The schedule refers to a load step the map does not have, to sub-steps of a step the map
/// gives none, or to a sub-step number not below the map's sub-step count of its step. The
/// sub-step selectors (the last, all, the largest) are no sub-step numbers and fit any step.
bool ScheduleMismatch(const FatigueLoadSchedule& schedule, const LoadStepMap& map);
/// Clears the load-step references of every event reached through nested schedules.
void ClearLoadSteps(FatigueLoadSchedule& schedule);
/// `schedule` replaces the bundle's; the load-step map is not changed.
void InstallSchedule(ObsLifeParams& params, std::unique_ptr<FatigueLoadSchedule> schedule);
/// Writes the schedule with an empty indent; false when the file could not be written whole.
bool WriteSchedule(const KTools::String& path, const FatigueLoadSchedule& schedule);

/// Outcome of reading a rate file.
enum class ReadResult { Read, FormatError };
/// Reads the first rate record of the file's CRACK_GROWTH_RATE section into the bundle: each
/// model the record has replaces the bundle's with its file name the bare name of `path`, each
/// it lacks is removed with its file name and presence flag. A file that cannot be opened or
/// parsed changes nothing.
ReadResult ReadRateModel(const KTools::String& path, ObsLifeParams& params);
/// Writes a copy of the bundle's rate model as a one-record section with an empty indent. On
/// success both file names are set: the bare name of `path` for each model present, empty for
/// the other. On failure (no model, or the file not written whole) nothing changes.
bool WriteRateModel(const KTools::String& path, ObsLifeParams& params);

/// What a finished growth model wizard hands over: an empty rate model is made when there is
/// none; each model given replaces the bundle's of its kind and clears that kind's file name;
/// a kind not given is left as it was.
void TakeNewModels(ObsLifeParams& params, std::unique_ptr<GrowthRateModel> cyclic,
                   std::unique_ptr<GrowthRateModel> time);

}  // namespace LifeFiles
