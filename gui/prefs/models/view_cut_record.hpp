#pragma once
// ViewCutRecord: the cut state of one 3-D view, three axis-aligned planes (0 X, 1 Y, 2 Z), kept
// by the view's side panel for its whole life and edited by the cut-plane panels through a
// pointer. A side of 0 keeps the part whose coordinate is at most the position, 1 the part whose
// coordinate is at least the position. All planes start off, on side 0 at position 0.
#include "ktools/base/vec.hpp"

struct ViewCutRecord {
    bool on[3] = {false, false, false};
    int side[3] = {0, 0, 0};
    double position[3] = {0.0, 0.0, 0.0};
};

namespace KelViewCuts {

/// The display's keep-low flag of a side: set for side 0, clear for every other value.
inline bool KeepsLow(int side) { return side == 0; }

/// Whether `point` stays visible under the planes of `record` that are on (a point on a plane
/// stays on either side).
inline bool Keeps(const ViewCutRecord& record, const KTools::Vec3D& point)
{
    const double coordinate[3] = {point.x, point.y, point.z};
    for (int axis = 0; axis < 3; ++axis) {
        if (!record.on[axis]) continue;
        if (KeepsLow(record.side[axis]) ? coordinate[axis] > record.position[axis]
                                        : coordinate[axis] < record.position[axis])
            return false;
    }
    return true;
}

}  // namespace KelViewCuts
