#pragma once
// The growth model catalogue: the one factory of growth-rate models and the system's vocabulary
// of them (keywords, display names, parameter names and formulas).
#include <memory>

#include "fracture/rates/growth_model_data.hpp"
#include "ktools/base/string.hpp"

/// The model keyword of an equation type id ("PARIS" ... "TUSER"); empty for any other id.
KTools::String GrowthModelTypeName(int typeId);

/// A new model: rate kind 0 da/dN or 1 da/dt, equation type id 0-14, ratio type 0 NONE,
/// 1 WALKER, 2 CLOSURE, 3 TABLE, temperature interpolation 0-3 and the two capped flags.
/// The caller sets units, parameter values, title and description afterwards.
std::unique_ptr<GrowthModelData> MakeGrowthModel(int rateKind, int typeId, int ratioType, int tempInterp,
                                                 bool ratioCapped, bool tempCapped);

/// Lets CRACK_GROWTH_RATE sections make their models with MakeGrowthModel. Called once at
/// start-up by every program that evaluates growth rates.
void RegisterGrowthModels();
