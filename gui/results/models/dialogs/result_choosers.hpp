#pragma once
// The contents of the data choosers of the result dialogs (load step, crack front, sub-step,
// crack growth step), built without any toolkit: the entry texts in list order, the code each
// list position stands for, whether the list is enabled and how many entries it shows at once.
// The dialogs copy these into their list boxes.
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

struct ChooserList {
    KTools::List<KTools::String> labels;  ///< entry texts in list order
    KTools::List<int> codes;              ///< what each position stands for (see the builders)
    bool enabled = true;
    int visible = 0;                      ///< entries shown at once
    int sumPosition = 0;                  ///< load steps only: position of "sum" (0 for one step)
};

/// Load steps "1" .. "n" then the translated "sum" (position n); one step gives the single,
/// disabled "1" with sum position 0. Codes: the load step of each position (1-based), -1 for "sum".
ChooserList LoadStepChooser(int n);
/// Fronts "1" .. "n"; one front gives the disabled "1". Codes: front indices from 0.
ChooserList FrontChooser(int n);
/// Sub-steps "FINAL", n-1 .. 1, "ALL" with codes n, n-1 .. 1, -1; one sub-step gives the disabled
/// "NA" with codes [1]. Below one sub-step the codes are [1] (the list box still offers "FINAL"
/// and "ALL"; both then stand for the one sub-step there is).
ChooserList SubStepChooser(int n);
/// Crack steps newest first: n-1 .. 0, or the single 0 when n is 0 or less. Codes: the steps.
ChooserList CrackStepChooser(int n);

/// The code at list position `position` (negative counts from the end); `fallback` when the
/// list has no such position.
int ChooserCode(const ChooserList& list, int position, int fallback);
