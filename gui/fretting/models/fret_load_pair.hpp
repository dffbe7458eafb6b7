#pragma once
// The load-pair choice before the nucleation wizard, free of any toolkit: "Pick pair" (mode 0)
// takes exactly two ticked load steps; "Find pair" (mode 1) searches a range of at most two.
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"

namespace FretGui {

/// Mode 0: exactly two ticks; mode 1: at most two; any other mode: never.
bool LoadPairValid(int mode, const KTools::List<bool>& ticks);

/// The mode and the ticked load steps in list order; with none ticked, mode 1 and the first and
/// the last load step (nothing for an empty list).
void LoadPairSelection(int mode, const KTools::List<bool>& ticks, const KTools::List<KTools::ResultsId>& steps,
                       int& modeOut, KTools::List<KTools::ResultsId>& chosen);

}  // namespace FretGui
