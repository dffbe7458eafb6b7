#pragma once
// The load events' services, registered in one place: the fracture parameters' mixed
// non-proportional loading (MNPL) equivalent, and the core's reading of a temperature analysis
// (the analysis-code wrapper of its code reads its model and results; a point-query object over
// them is shared by the event's copies). The core's construction calls the entry, so every program
// that builds a core has them.
namespace KCore {

/// Registers every load-event service. Registering again changes nothing.
void RegisterLoadEventServices();

}  // namespace KCore
