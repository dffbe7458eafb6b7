#pragma once
// The crack front file (".frt"): how the fronts of the last growth step move. Two blocks:
// "CRACK_PROPAGATION" with, per front, its old points, the new points reached by growing each
// point along its kink direction, and the fitted new front; and "CRACK_FRONT_KINK_ANGLE_EXTENSION"
// with the kink angles (degrees) and fitting extensions of every front. Coordinates and values
// are written as "%22.15g" does, in the "C" locale.
#include "ktools/base/string.hpp"

class CrackGrowth;

/// Creates (or truncates) the file and writes both blocks for the last crack step of `history`.
/// False, with nothing raised, when the file cannot be created or written completely.
bool WriteCrackPropagationFile(const CrackGrowth& history, const KTools::String& fileName);
