#pragma once
// The data rules of the J-by-element-ring dialogs, free of any toolkit: the normalised position
// of each contour-integral point along the front, the ring and position lists, the table the
// contour-integral dialog builds itself from the values the analysis code wrote, and the names
// of the J curves along the front.
#include <memory>
#include <optional>

#include "core/app/file_output_table.hpp"
#include "gui/results/models/dialogs/result_choosers.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/units.hpp"

class CrackGrowth;

/// Position i: the length of the polyline from point 0 to point i over its whole length; the
/// first is 0. None for no point; all 0 when the points coincide (no length to divide by).
KTools::List<double> NormalizedPositions(const KTools::List<KTools::Vec3D>& points);

/// The ring list of n rings numbered from `first`: one ring gives the single disabled entry
/// `first` with two rows shown; more give `first` .. `first` + n - 1 and the translated "all",
/// enabled, n + 1 rows shown (at most 15). Without rings (n below 1) only "all". Codes: the ring
/// index from 0, and n for "all".
ChooserList RingChooser(int n, int first);

/// One entry per position as "%5.3f", as many rows shown as entries (at most 15, at least 1);
/// codes the point indices.
ChooserList PositionChooser(const KTools::List<double>& positions);

/// The single disabled "NA" of the position list along the front.
ChooserList NoPositionChooser();

/// What the contour-integral dialog tabulates.
struct RingTableChoice {
    bool byRing = false;  ///< "By Ring": one row per ring at `position`; else along the front
    int ring = 0;         ///< ring index; at or beyond the ring count: every ring
    int position = 0;     ///< point index for "By Ring"
};

/// The contour-integral table for `flags` (KELCore::WriteSifFlags: NO_LABELS, UNITS, CRD read).
/// J values are converted with the energy-release-rate conversion, coordinates with the length
/// one; their unit texts fall back to "(FL/L^2)" and "(L)" for a model without units. A point
/// with fewer ring values than the one tabulated leaves that cell empty; a "By Ring" position
/// outside the points gives a table without rows.
std::unique_ptr<FileOutputTable> RingValueTable(const KTools::List<KTools::Vec3D>& points,
                                                const KTools::List<KTools::List<double>>& values,
                                                const KTools::List<double>& positions, const RingTableChoice& choice,
                                                int flags, const Units& femUnits, const Units& displayUnits);

/// The names of the J curves along the front: "Ring_2", "Ring_3", ... for two or more curves,
/// none for fewer.
KTools::List<KTools::String> RingCurveNames(int curveCount);

/// The load-step map seen from the first point of front `front` of crack step `step` (negative
/// counts from the end): a copy of the step's map, or none when the step, the front or its points
/// are missing. The map is looked up, never made: the history stays as it was.
std::optional<LoadStepMap> FrontLoadStepMap(const CrackGrowth& history, int step, int front);

/// The J rings of front `front` of the last crack step: the number of ring values its first
/// point holds for analysis load step 1, when that point carries J by ring; else 0.
int LastStepRingCount(const CrackGrowth& history, int front);

/// The normalised positions of the points of front `front` of the last crack step; none when
/// that front does not exist.
KTools::List<double> LastStepFrontPositions(const CrackGrowth& history, int front);
