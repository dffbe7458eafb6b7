#pragma once
// The rules of the result dialog frame that need no toolkit: the camera the 3-D view takes for a
// crack front, the curves a plot tab draws from a result table, and the width of a table tab's
// row header.
#include <optional>

#include "core/app/file_output_table.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "gui/base/plot_params.hpp"
#include "records/views/camera.hpp"

/// The camera framing the local frame of front `front`: the frame named by the front's entry in
/// `frames.front_segment` (a negative entry counts from the end of `frames.orients`), seen along
/// its third axis with the first as side and the second as up, over half its extents, keeping the
/// field of view and the projection of `current`. Nothing for a front at or beyond the end of the
/// entries, a negative front, or an entry naming no frame.
std::optional<KELView::Camera> FrontViewCamera(const FlawGeometry::LocalSegmentOrientList& frames, int front,
                                               const KELView::Camera& current);

/// One curve per value column c = 1..last of `table`: the points (column 0, column c) of every
/// row. No curves for an empty table, a table without value columns, or one whose first value
/// cell reads "*****" (a result without values).
PlotCurveData CurvesFromTable(const FileOutputTable& table);

/// The width of a table tab's row header in widths of the digit "0": floor(log10(rows)) + 2, and 2
/// for fewer than one row.
int RowHeaderDigits(int rows);
