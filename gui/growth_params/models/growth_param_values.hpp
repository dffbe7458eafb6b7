#pragma once
// The growth-parameter wizard's record-to-values conversion, free of any toolkit: a GrowthParams
// record into the wizard's observed bundle (ObsGrowthParams) and back, the planar-only rule of
// the crack history, the type page's "complete file" rule and its choice of successor.
//
// The subcritical page keeps a bundle of its own; the conversions call back into it where its
// turn comes, so that the order of the steps stays the one the pages rely on. Angles: the bundle
// holds the kink limit in degrees, the record in radians (its absolute value is stored).
#include <functional>

#include "gui/growth_params/models/obs_growth_params.hpp"
#include "records/growth/growth_params.hpp"

class CrackGrowth;

namespace GrowthParamValues {

/// Choices of `ObsGrowthParams::growthType`.
inline constexpr int kSubcritical = 0;
inline constexpr int kQuasiStatic = 1;
inline constexpr int kUserDefined = 2;

/// Which hooks of the user extension file are at hand.
struct UserHooks {
    bool newPoint = false;   ///< a file is loaded and defines `on_new_point`
    bool kinkAngle = false;  ///< a file is loaded and defines `on_kink_angle`
};

/// The hooks of the process's user extension interface as they are now.
UserHooks CurrentUserHooks();

/// True unless some front of the latest crack step lacks its symmetry field or has it false;
/// true as well with no history, no crack step or no front in the latest step.
bool PlanarOnly(const CrackGrowth* history);

/// The growth type choice that shows a record's GROWTH_TYPE code.
int GrowthTypeChoice(int recordType, bool userGrowth);

/// Loads the bundle from `params`: every observed value through its Set, `readFromFile` cleared.
/// `loadSubcritical` (may be empty) loads the subcritical page from the record after the growth
/// type is set and before the kink values are.
void SetGrowthParams(ObsGrowthParams& values, const GrowthParams& params, bool planarOnly, const UserHooks& hooks,
                     const std::function<void(const GrowthParams&)>& loadSubcritical = {});

/// Writes the bundle into `out`. A complete file read hands back the file's record and nothing
/// else. For quasi-static growth, `qsLoads` and `qsLoadStepMap` must already hold what the page
/// shows. For subcritical growth `storeSubcritical` (may be empty) puts the subcritical page's
/// record and values into `out`; the growth type is set after it, so the page's own record
/// cannot take the type back. Values not listed keep what `out` held.
void GetGrowthParams(const ObsGrowthParams& values, GrowthParams& out,
                     const std::function<void(GrowthParams&)>& storeSubcritical = {});

/// A growth-parameters file is complete enough to finish the wizard at once: a kink criterion
/// is set and, for subcritical growth, the FE units are complete and a load schedule and a
/// current growth-rate model are present; for any other type the quasi-static exponent is not
/// negative.
bool FileParamsComplete(const GrowthParams& params);

/// The type page's successor: 1 (finish) after a complete file read or for user-defined growth,
/// else 0 (the kink page).
int TypePageNext(const ObsGrowthParams& values);

}  // namespace GrowthParamValues
