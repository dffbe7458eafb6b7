#pragma once
// The fracture parameters' share of the load-event evaluation: the mixed non-proportional loading
// (MNPL) equivalent of a loaded cycle, by the non-proportional kink-angle criterion built afresh
// for each evaluation in the point's own front frame. The service holds no state, so one instance
// serves every point and thread.
namespace FractureParams {

/// Makes the MNPL equivalent the load events' process-wide one. Registering again changes
/// nothing.
void RegisterLoadEventMnpl();

}  // namespace FractureParams
