/*
 * Copies an observed NASGRO parameter set into a flat vector of doubles and back. Two tables of
 * member pointers fix the order of the leading doubles and serve both directions, so reading and
 * writing agree there by construction. The choices, the flag and the remaining doubles follow at
 * places written by hand, so the indices in a FromVector function must match the order of the
 * appends in its ToVector counterpart.
 */
#include "gui/growth_params/models/nasgro_param_vectors.hpp"

namespace {

// The doubles of each vector in vector order; the choices and the flag have places of their own.
using D3 = ObsDouble ObsNasgro3Params::*;
using D4 = ObsDouble ObsNasgro4Params::*;
using S3 = ObsNasgro3Params;
using S4 = ObsNasgro4Params;

const D3 kV3Doubles[] = {&S3::UTS, &S3::YS, &S3::K1e, &S3::K1c, &S3::Ak, &S3::Bk, &S3::a0, &S3::C,
                         &S3::n,   &S3::p,  &S3::q,   &S3::DK0, &S3::Cth, &S3::alpha, &S3::ratio};
// The index here is the index in the vector: Cthm is 14 and alpha 15. Moving an entry changes the
// meaning of vectors already held.
const D4 kV4Doubles[] = {&S4::UTS, &S4::YS,   &S4::K1e,     &S4::K1c,  &S4::Ak,      &S4::Bk,
                         &S4::a0,  &S4::KthRatio, &S4::C,   &S4::n,    &S4::p,       &S4::q,
                         &S4::DK1, &S4::Cth,  &S4::Cthm,    &S4::alpha, &S4::ratio,  &S4::alphath,
                         &S4::ratioth, &S4::Fthp, &S4::Fthm, &S4::DK1f};
constexpr int kV3Doubles_ = 15;
constexpr int kV4Doubles_ = 22;
// The first place after each table, 15 and 22, is a literal in the functions below, so a longer
// table must move those numbers too.
static_assert(sizeof kV3Doubles / sizeof kV3Doubles[0] == kV3Doubles_);
static_assert(sizeof kV4Doubles / sizeof kV4Doubles[0] == kV4Doubles_);

}  // namespace

void Nasgro3ParamsFromVector(ObsNasgro3Params& set, const KTools::List<double>& vector)
{
    // The earlier value is put back, not true, so a set its caller had already silenced stays
    // silent.
    const bool was = set.notify;
    set.notify = false;
    const int n = vector.Count();
    for (int i = 0; i < kV3Doubles_ && i < n; ++i) (set.*kV3Doubles[i]).Set(vector[i]);
    if (n > 15) set.kcOption.Set(static_cast<int>(vector[15]));
    if (n > 16) set.thickness.Set(vector[16]);
    set.notify = was;
}

void Nasgro3ParamsToVector(const ObsNasgro3Params& set, KTools::List<double>& vector)
{
    vector.Clear();
    for (D3 member : kV3Doubles) vector.Append((set.*member).Get());
    vector.Append(static_cast<double>(set.kcOption.Get()));
    vector.Append(set.thickness.Get());
}

void Nasgro4ParamsFromVector(ObsNasgro4Params& set, const KTools::List<double>& vector)
{
    const bool was = set.notify;
    set.notify = false;
    const int n = vector.Count();
    // With 10 values in the vector, places 0 to 9 are set and each later test on n fails.
    for (int i = 0; i < kV4Doubles_ && i < n; ++i) (set.*kV4Doubles[i]).Set(vector[i]);
    if (n > 22) set.kcOption.Set(static_cast<int>(vector[22]));
    if (n > 23) set.cthOption.Set(static_cast<int>(vector[23]));
    if (n > 24) set.fanOption.Set(static_cast<int>(vector[24]));
    if (n > 25) set.suppressClosure.Set(vector[25] != 0.0);
    if (n > 26) set.thickness.Set(vector[26]);
    if (n > 27) set.C2.Set(vector[27]);
    set.notify = was;
}

void Nasgro4ParamsToVector(const ObsNasgro4Params& set, KTools::List<double>& vector)
{
    vector.Clear();
    for (D4 member : kV4Doubles) vector.Append((set.*member).Get());
    vector.Append(static_cast<double>(set.kcOption.Get()));
    vector.Append(static_cast<double>(set.cthOption.Get()));
    vector.Append(static_cast<double>(set.fanOption.Get()));
    vector.Append(set.suppressClosure.Get() ? 1.0 : 0.0);
    vector.Append(set.thickness.Get());
    vector.Append(set.C2.Get());
    vector.Append(-1.0);
}
