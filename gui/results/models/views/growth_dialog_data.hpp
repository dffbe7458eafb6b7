#pragma once
// What the growth result dialogs read from the records, free of any toolkit: how many crack
// growth steps they offer, and what the chosen load event gives at the first point of the first
// front of crack step 0 (whose static, hold and temperature flags decide the optional pages).
#include "records/growth/load_event.hpp"

class CrackGrowth;
class GrowthParams;
namespace KTools {
class MaterialTable;
}

/// The steps whose first front has points and whose first point has SIFs, counted as steps
/// 0, 1, ... up to the first that has none; when there are none, the same with energy release
/// rates instead.
int GrowthStepCount(const CrackGrowth& history);

/// The evaluation of `event` at crack step 0, front 0, point 0 of `history` with the growth
/// parameters' load schedule and `materials` (may be null), time 0. A history without that
/// point, parameters without a schedule or an evaluation that fails give a record with every
/// flag off: the optional pages then stay disabled rather than the dialog failing, as does an
/// event that is not a leaf of the parameters' schedule. The history and the parameters are
/// evaluated on copies (the event as the leaf at its place in the copy's schedule), so the
/// caller's never change.
LoadEvent::PointLoading EvaluateGrowthEvent(const LoadEvent* event, const GrowthParams* params,
                                            const CrackGrowth* history, KTools::MaterialTable* materials);
