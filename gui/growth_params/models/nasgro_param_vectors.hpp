#pragma once
// The NASGRO parameter vectors of the temperature-dependent models: one flat vector of doubles
// per temperature row. Version 3 holds 17 values: the 15 doubles of the set in member order,
// the critical-K choice, the thickness. Version 4 holds 28: UTS, Yield, K1e, K1c, Ak, Bk, a0,
// Kth(s)/Kth(l), C, n, p, q, DK1, Cth, Cth-, alpha, Smax/Flow, alpha_th, Smax/Flow_th, Fth+,
// Fth-, DK1f, the toughness, Cth and fanning choices, the closure flag as 1 or 0, the thickness
// and C2; a vector written here has a 29th value, -1, that reading ignores.
#include "gui/base/obs_nasgro_params.hpp"
#include "ktools/base/list.hpp"

inline constexpr int kNasgro3VectorLength = 17;
inline constexpr int kNasgro4VectorLength = 28;

/// The set from the vector, with the set's own observers not told (the observers of the single
/// values are). Values the vector lacks keep their values in the set.
void Nasgro3ParamsFromVector(ObsNasgro3Params& set, const KTools::List<double>& vector);
void Nasgro4ParamsFromVector(ObsNasgro4Params& set, const KTools::List<double>& vector);
/// The vector emptied and filled from the set.
void Nasgro3ParamsToVector(const ObsNasgro3Params& set, KTools::List<double>& vector);
void Nasgro4ParamsToVector(const ObsNasgro4Params& set, KTools::List<double>& vector);
