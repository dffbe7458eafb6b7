#pragma once
// The temperature rows of the temperature-dependent NASGRO page, free of any toolkit: the
// helper's block (a one-column table of temperatures and one parameter vector per row) with the
// row count, the incomplete rows and the exchange between a row's vector and the set on show.
// A lowered count hides rows and vectors without dropping them, so raising it again brings them
// back.
#include "gui/base/obs_nasgro_params.hpp"
#include "gui/growth_params/models/life_tables/growth_table_data.hpp"
#include "ktools/base/list.hpp"

/// The vector of a fresh parameter set of `version` (3, else 4).
KTools::List<double> NasgroDefaultParamVector(int version);
/// Sets the table to `count` rows and appends, while fewer vectors than rows are held, the
/// vector of a fresh set of `version` (3, else 4). Vectors are never removed.
void NasgroSetTempCount(NasgroTempData& data, int count, int version);
/// The rows whose temperature cell is not valid or whose vector does not make a valid set of
/// `version`, ascending.
KTools::List<int> NasgroIncompleteTempRows(const NasgroTempData& data, int version);
/// Writes the set of `version` into the vector of `row` (negative: counted from the end); a row
/// without a vector is left alone.
void NasgroStoreTempRow(NasgroTempData& data, int row, int version, const ObsNasgro3Params& set3,
                        const ObsNasgro4Params& set4);
/// Reads the vector of `row` into the set of `version`; false when the row has no vector.
bool NasgroLoadTempRow(const NasgroTempData& data, int row, int version, ObsNasgro3Params& set3,
                       ObsNasgro4Params& set4);
