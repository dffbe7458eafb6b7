#pragma once
// The SIF computations the GUI starts run under the status pop-up "SIF Computation", whose
// Cancel the fracture methods answer once a front point.
#include <functional>

class KelvaneObject;

/// Runs `compute` (a SIF computation and what must go with it) under the status pop-up over the
/// application's main window (none while the window is not on the screen). A cancel ends it with
/// the core's SIF results, stored parameters and load-step maps as they were before `compute`
/// began, and the answer is false; a window that failed meanwhile is said in an error box. True
/// when `compute` ran to its end; its errors pass on.
bool ComputeSifsUnderStatus(KelvaneObject& app, const std::function<void()>& compute);
