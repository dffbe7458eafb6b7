#pragma once
// The working record of the front fitting of a growth step: the current fronts' points and the
// three values a growth command sets before its wizard predicts the next fronts. Copied member
// by member; the search tree over the model surface is the setter's, never this record's.
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"

namespace KTools {
class SearchTreeSpline;
}

struct FrontFitContext {
    /// The points of each front of the current flaw, in front order.
    KTools::List<KTools::List<KTools::Vec3D>> frontPoints;
    /// Over the model's exterior surface; not owned (the command that sets it deletes it).
    KTools::SearchTreeSpline* surfaceTree = nullptr;
    /// Lengths below it count as zero in the fitting.
    double lengthTolerance = 0.0;
    /// The template radius the fitting keeps clear of the surface; 0 when none is fixed.
    double templateRadius = 0.0;
};
