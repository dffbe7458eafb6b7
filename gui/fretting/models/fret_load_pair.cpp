/*
 * Counts ticks to validate a load-pair choice, then turns the ticks into load steps.
 */
#include "gui/fretting/models/fret_load_pair.hpp"

namespace FretGui {

bool LoadPairValid(int mode, const KTools::List<bool>& ticks)
{
    int count = 0;
    for (int i = 0; i < ticks.Count(); ++i)
        if (ticks[i]) ++count;
    if (mode == 0) return count == 2;
    if (mode == 1) return count <= 2;
    return false;
}

void LoadPairSelection(int mode, const KTools::List<bool>& ticks, const KTools::List<KTools::ResultsId>& steps,
                       int& modeOut, KTools::List<KTools::ResultsId>& chosen)
{
    modeOut = mode;
    chosen.Clear();
    // Stopping at the shorter list keeps both indexes in range when the lengths differ.
    for (int i = 0; i < steps.Count() && i < ticks.Count(); ++i)
        if (ticks[i]) chosen.Append(steps[i]);
    // The fallback overrides the requested mode; a single load step is then chosen twice, as first
    // and last.
    if (chosen.Count() == 0) {
        modeOut = 1;
        if (steps.Count() == 0) return;
        chosen.Append(steps[0]);
        chosen.Append(steps[steps.Count() - 1]);
    }
}

}  // namespace FretGui
