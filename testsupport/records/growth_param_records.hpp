#pragma once
// Test helpers of the growth-parameter wizard: a quasi-static record that sets every keyword the
// wizard's pages show (written with the record's own writer), its text in and out, and crack
// histories whose latest step has fronts on or off a symmetry plane. Header only.
#include <memory>
#include <sstream>
#include <string>

#include "ktools/io/file_iterator.hpp"
#include "ktools/numeric/interp_func.hpp"
#include "records/base/load_step_list.hpp"
#include "records/base/units.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"

namespace GrowthParamTesting {

/// Quasi-static growth with the MSS kink criterion limited to 0.5 rad, eta II 0.8, the
/// generalised Willenborg sequence model, two yield-stress rows, eight anisotropic toughness
/// values, exponent 3 and one quasi-static load step; FE units m, MPa, C, sec.
inline GrowthParams FullQuasiStaticRecord()
{
    GrowthParams p;
    p.growth_type = GrowthParams::GrowthType::QUASI_STATIC;
    p.fem_units = static_cast<int>(Units(Units::Length::M, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC).code);
    p.kink_angle_strategy = GrowthParams::KinkAngleStrategy::MSS;
    p.max_kink_angle_set = true;
    p.max_kink_angle = 0.5;
    p.eta_II = 0.8;
    p.load_sequence_alg = GrowthParams::LoadSequenceAlg::GEN_WILLENBORG;
    p.willenborg_shutoff = 2.5;
    p.ys_vs_temp = std::make_unique<KTools::InterpFunc>();
    p.ys_vs_temp->points.Append({20.0, 900.0});
    p.ys_vs_temp->points.Append({600.0, 700.0});
    p.aniso_tough_set = true;
    for (int i = 1; i <= 8; ++i) p.aniso_tough_params.Append(10.0 * i + 0.25);
    p.quasi_static_n = 3.0;
    p.quasi_static_loads.items.Append(LoadStepList::LoadStepItem(2, LoadStepList::FINAL, 1.5, 1.0, 0.0));
    return p;
}

/// The record's GROWTH_PARAMS section as its writer makes it (default stream precision).
inline std::string WriteText(const GrowthParams& params)
{
    std::ostringstream out;
    params.Write(out, KTools::String());
    return out.str();
}

/// The record read back from section text; the reader's exceptions pass.
inline GrowthParams ReadText(const std::string& text)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    GrowthParams p;
    p.Read(it);
    return p;
}

/// A history of two crack steps whose latest holds `fronts` fronts; each front of that step has
/// its symmetry field set to `symmetric`. The first step's one front is never symmetric.
inline CrackGrowth HistoryWithFronts(int fronts, bool symmetric)
{
    CrackGrowth history;
    history.EnsureFront(0, 0);
    history.SetSymmetry(0, 0, false);
    history.steps.Append(CrackStep());
    for (int f = 0; f < fronts; ++f) history.SetSymmetry(1, f, symmetric);
    return history;
}

}  // namespace GrowthParamTesting
