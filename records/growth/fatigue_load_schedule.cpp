/*
 * Creates, copies and destroys load schedules so that each owns its whole event tree: copying
 * clones the source's root instead of sharing it, and carries both editor flags along.
 */
#include "records/growth/fatigue_load_schedule.hpp"

#include <ostream>

#include "records/base/section_text.hpp"

FatigueLoadSchedule::FatigueLoadSchedule() : root(std::make_unique<ScheduleEvent>()) {}

FatigueLoadSchedule::FatigueLoadSchedule(const FatigueLoadSchedule& other)
    : root(other.root->Clone()),
      rootDeletable(other.rootDeletable),
      rootDuplicable(other.rootDuplicable)
{
}

FatigueLoadSchedule& FatigueLoadSchedule::operator=(const FatigueLoadSchedule& other)
{
    if (this != &other) {
        // The clone is finished before the old tree is released, so a clone that throws leaves
        // this schedule as it was.
        root = other.root->Clone();
        rootDeletable = other.rootDeletable;
        rootDuplicable = other.rootDuplicable;
    }
    return *this;
}

FatigueLoadSchedule::~FatigueLoadSchedule() = default;
