#pragma once
// GrowMergeData: the working record of a grow-and-merge step. The front fitting fills it (which
// fronts merged, in chain order and direction; which stay separate; which are held; the merged
// and separate new fronts) and the crack growth surface builder reads it to grow the merged
// fronts as one. A plain record: the merging itself belongs to the front fitting.
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"

class FlawFront;

struct GrowMergeData {
    KTools::List<int> mergedFronts;        ///< old front numbers merged, in chain order
    KTools::List<int> unmergedFronts;      ///< fronts grown on their own
    KTools::List<int> heldFronts;          ///< fronts whose multiplier is zero (carried over)
    KTools::Dict<int, int> frontIndexMap;  ///< old front number -> new front number
    FlawFront* fitter = nullptr;           ///< the step's front fitter; not owned
    KTools::List<double> frontMult;
    int smoothType = 0;                    ///< 4 (CUBIC_SPLINE): spline smoothing; else moving polynomial
    int polyOrder = 0;                     ///< moving-polynomial order; 0 or less counts as 1
    double extrapolatePercent = 0.0;       ///< end extension, percent of the front length
    int discardCount = 0;                  ///< points dropped from each end before smoothing
    KTools::List<KTools::List<KTools::Vec3D>> allNewFronts;
    KTools::List<KTools::Vec3D> crossingPoints;
    KTools::List<KTools::Vec3D> mergedNewFront;  ///< the merged new front polyline
    KTools::List<bool> mergedForward;            ///< per merged front: false when it runs against the chain
    KTools::List<KTools::Vec3D> mergedOldFront;
    KTools::List<KTools::Vec3D> mergedAxes;
    KTools::List<KTools::List<KTools::Vec3D>> unmergedNewFronts;
    KTools::List<KTools::List<KTools::Vec3D>> unmergedOldFronts;
    KTools::List<KTools::List<KTools::Vec3D>> unmergedAxes;

    /// Empties every result list, the front-number lists included, before a new grow-and-merge
    /// run; the fronts kept for display, the multipliers, the smoothing settings and the fitter
    /// stay.
    void Reset()
    {
        Clear();
        mergedFronts.Clear();
        unmergedFronts.Clear();
        heldFronts.Clear();
    }

    /// Empties the result lists.
    void Clear()
    {
        crossingPoints.Clear();
        mergedNewFront.Clear();
        mergedForward.Clear();
        mergedOldFront.Clear();
        mergedAxes.Clear();
        unmergedNewFronts.Clear();
        unmergedOldFronts.Clear();
        unmergedAxes.Clear();
    }
};

/// The name the crack growth surface builder knows the record by.
using GrowMergeResult = GrowMergeData;
