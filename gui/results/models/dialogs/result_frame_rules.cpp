/*
 * Derives what the result frame shows from plain records: a camera from a front's local frame,
 * plot curves from table columns and a header width from a row count. Input without usable content
 * gives an empty optional, no curves or the smallest width instead of an error.
 */
#include "gui/results/models/dialogs/result_frame_rules.hpp"

#include <cmath>

#include "gui/command_logic/camera_motions.hpp"

std::optional<KELView::Camera> FrontViewCamera(const FlawGeometry::LocalSegmentOrientList& frames, int front,
                                               const KELView::Camera& current)
{
    if (front < 0 || front >= frames.front_segment.Count()) return std::nullopt;
    const int count = frames.orients.Count();
    // Only the entry may count from the end, not the front: with two frames, -1 becomes 1, while
    // -3 becomes -1 and is refused.
    int index = frames.front_segment[front];
    if (index < 0) index += count;
    if (index < 0 || index >= count) return std::nullopt;
    const FlawGeometry::LocalSegmentOrient& frame = frames.orients[index];
    // A degenerate frame (no side or no up direction) has no direction to look along.
    if (!(frame.axis1.Cross(frame.axis2).Length() > 0.0)) return std::nullopt;
    // The box is given by half extents: a size of (4, 2, 0.2) passes (2, 1, 0.1).
    return KelCameraMotion::BoxCamera(frame.center, 0.5 * frame.size, frame.axis1, frame.axis2, current.fieldOfView,
                                      current.perspective);
}

PlotCurveData CurvesFromTable(const FileOutputTable& table)
{
    PlotCurveData curves;
    // These are the highest indices, not counts, so a table with only column 0 has a last column
    // of 0.
    if (table.LastRow() < 0 || table.LastColumn() < 1) return curves;
    // The marker in this one cell drops the whole table, even when later rows hold numbers.
    if (table.GetCellText(0, 1) == KTools::String("*****")) return curves;
    for (int c = 1; c <= table.LastColumn(); ++c) {
        PlotPoints points;
        for (int r = 0; r <= table.LastRow(); ++r)
            points.Append(KTools::UPair<double>{table.GetCellValue(r, 0), table.GetCellValue(r, c)});
        curves.Append(points);
    }
    return curves;
}

int RowHeaderDigits(int rows)
{
    if (rows < 1) return 2;
    int digits = 0;
    // 100 takes two divisions to fall below 10 and gives 4; 99 takes one and gives 3.
    for (int n = rows; n >= 10; n /= 10) ++digits;  // floor(log10(rows)) without rounding doubts
    return digits + 2;
}
