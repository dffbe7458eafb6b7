#pragma once
// The checks a life integration needs before it runs, free of any toolkit: temperatures for a
// temperature-dependent growth model, and yield stresses for a model that reads them, filled
// into the history's front points from the model's (depth, yield stress) table.
#include <functional>

#include "gui/results/models/life/life_summary.hpp"
#include "ktools/base/vec.hpp"

class CrackGrowth;
class CrackGrowthRate;
class FatigueLoadSchedule;

/// The depth of a point below the model surface; empty when there is no model geometry.
using SurfaceDepth = std::function<double(const KTools::Vec3D&)>;

/// Whether every leaf event of the schedule gives a temperature: CONSTANT and FILE always, the
/// others only when the history's last step carries front temperatures; an event without any
/// temperature definition never. Schedules, dynamic pairs and the high-cycle groups are skipped.
bool ScheduleHasTemperatures(const FatigueLoadSchedule& schedule, const CrackGrowth& history);

/// Fills the yield stress of every point of each step whose first point lacks one: one table
/// pair sets that value everywhere, more pairs are interpolated at the point's depth. Answers
/// false with the box to show when the table is empty or the depth is needed without geometry;
/// steps filled before the failing one keep their values. `depth` is asked at most once
/// per point and may be built lazily by the caller.
bool FillYieldStresses(CrackGrowth& history, const CrackGrowthRate& model, const std::function<SurfaceDepth()>& depth,
                       LifeBox& failure);

/// The whole check of the dialog: temperatures, then yield stresses. False with the box to show.
bool CheckLifeData(CrackGrowth& history, const CrackGrowthRate& model, const FatigueLoadSchedule* schedule,
                   const std::function<SurfaceDepth()>& depth, LifeBox& failure);
