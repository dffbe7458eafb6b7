#pragma once
// What the boundary-condition mapping after a flaw insertion takes from the cracked model.
#include "core/app/insert/flaw_insertion.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"

namespace KCore {

/// The unit normal of the first face of the model's crack-face table whose first three nodes
/// span a triangle (n = (P3 - P2) x (P1 - P2)); (0, 0, 0) when none does. A face counts as
/// degenerate by its shape alone (|n| against its two edge lengths), wherever it lies.
KTools::Vec3D CrackPlaneNormal(const KTools::FemModel& model);

/// The setting that turns a broken load balance from an error into a warning ("1" or "0";
/// default "0": the insertion stops).
inline constexpr const char* kLoadBalanceSection = "kel_meshing";
inline constexpr const char* kLoadBalanceWarnOnlyKey = "load_balance_warn_only";
/// Whether the settings ask for a warning only.
bool LoadBalanceWarnOnly();

/// Writes one balance line per load step of the two models to the log and to status (when not
/// null), then every load and support the cracked model does not carry as the uncracked one
/// does: as errors, and the first of them raises ExceptionBase kLoadBalance with its text; as
/// warnings (also to status), with nothing raised, when LoadBalanceWarnOnly.
/// releasedArea: the crack-face area a support on the symmetry plane of a symmetric crack gives up.
void CheckLoadBalance(KTools::FemModel& uncracked, KTools::FemModel& cracked, KELCoreStatusHandler* status,
                      double releasedArea);

}  // namespace KCore
