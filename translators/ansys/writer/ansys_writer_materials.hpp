#pragma once
// The thermal-expansion blocks of the deck written for the analysis of crack-face tractions: a
// block that sets every thermal expansion coefficient of the model to zero before a traction
// load step in which thermal expansion is not allowed, and one that restores them afterwards.
// Each block of one table is introduced by a comment line by which the reader recognises (and
// skips) it when the deck is read again.
#include <ostream>

#include "ktools/fem/fem_model.hpp"
#include "ktools/numeric/interp_func.hpp"

/// The comment line before each zero block, and before each restoring block.
inline constexpr const char* kAnsysZeroCteComment = "/COM, zero CTE for CFT";
inline constexpr const char* kAnsysResetCteComment = "/COM, reset CTE after CFT";

/// The MPTEMP and MPDATA lines of one zero block: the table's temperatures, every value 0.0,
/// three points to a line in the R5.0 form with the table's point count.
void WriteZeroCteTable(std::ostream& out, const KTools::InterpFunc& table, int material, const char* label);
/// The same lines with the table's own values.
void WriteResetCteTable(std::ostream& out, const KTools::InterpFunc& table, int material, const char* label);
/// For each material in table order and each of ALPX, ALPY, ALPZ with at least one point: the
/// zero comment line and the zero block.
void WriteZeroCte(std::ostream& out, const KTools::FemModel& model);
/// The same with the restoring comment and the restoring blocks.
void WriteResetCte(std::ostream& out, const KTools::FemModel& model);
