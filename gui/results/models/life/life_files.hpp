#pragma once
// The files the fatigue life dialog reads and writes, free of any toolkit: a growth history file
// with its optional GROWTH_PARAMS block, a growth parameters file, and the parameters as saved.
#include <iosfwd>
#include <memory>

#include "gui/results/models/life/life_summary.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"

/// How reading a growth history file went.
enum class LifeHistoryRead {
    Failed,                ///< unreadable history: nothing taken, `box` tells
    Taken,                 ///< history taken, with the block's parameters or none
    ParamsUnreadable,      ///< history taken without parameters; its GROWTH_PARAMS block is
                           ///< unreadable and `box` tells the user so
};

/// Reads `path`; on success `history` holds what was read and `params` the file's parameters
/// (null when it has none or they are unreadable).
LifeHistoryRead ReadLifeHistory(const KTools::String& path, std::unique_ptr<CrackGrowth>& history,
                                std::unique_ptr<GrowthParams>& params, LifeBox& box);

/// Reads a growth parameters file; refuses quasi-static parameters, and a resolved shear
/// equivalent K without a core. False with the box to show; `params` is then untouched.
bool ReadLifeParams(const KTools::String& path, bool hasCore, std::unique_ptr<GrowthParams>& params, LifeBox& box);

/// Writes the parameters as saved from the dialog: an unset growth type becomes subcritical
/// growth in `params` itself, then the GROWTH_PARAMS block with no indentation.
void WriteLifeParams(GrowthParams& params, std::ostream& out);
