/*
 * Turns the dialog's inputs into a normal and a point by one of three modes, then computes D from
 * that pair in one place after the switch. Three points on one line leave early, with only the
 * colinear flag set.
 */
#include "gui/results/models/dialogs/plane_definition.hpp"

#include <cmath>
#include <numbers>

#include "records/history/crack_growth.hpp"
#include "records/sif_paths/sif_hist_calc.hpp"

PlaneResult PlaneFromDefinition(const PlaneDefinition& def, const CrackGrowth& history,
                                const KTools::Vec3D& crackStartPoint, const KTools::Vec3D& crackNormal)
{
    PlaneResult out;
    switch (def.mode) {
    case PlaneDefinition::kNormalAndPoint:
        out.normal = def.normal.Normalized();
        out.point = def.point;
        break;
    case PlaneDefinition::kThreePoints: {
        // Both directions are unit vectors, so the length of their cross product is the sine of
        // the angle between them and the limit does not depend on how far apart the points are.
        const KTools::Vec3D u = (def.point1 - def.point2).Normalized();
        const KTools::Vec3D w = (def.point3 - def.point2).Normalized();
        const KTools::Vec3D c = u.Cross(w);
        if (c.Length() < kColinearSine) {
            out.colinear = true;
            return out;
        }
        out.normal = c.Normalized();
        out.point = def.point2;
        break;
    }
    // Any mode value other than 1 and 2 is also handled here.
    default: {
        const int lastStep = history.steps.Count() - 1;
        const int startStep = def.startStep < 0 ? 0 : def.startStep;
        const int finalStep = def.finalStep < 0 ? lastStep : def.finalStep;
        const KTools::Vec3D s = def.startChoice == 1
                                    ? crackStartPoint
                                    : PointAtNormalizedPosition(def.firstPosition, startStep, def.startFront, history);
        const KTools::Vec3D e = PointAtNormalizedPosition(def.lastPosition, finalStep, def.finalFront, history);
        const KTools::Vec3D a = (e - s).Normalized();
        // Perpendicular to both the crack normal and the line S-E: normal z and direction x give
        // y.
        KTools::Vec3D n = crackNormal.Cross(a).Normalized();
        if (def.inclination != 0.0) {
            // The exact degree factor: a shortened one tilts every inclined plane.
            const double t = def.inclination * std::numbers::pi / 180.0;
            // Rodrigues' rotation about the unit axis a, by -t: for a = x, 30 degrees take (0, 1,
            // 0) to (0, cos 30, -sin 30).
            n = (n * std::cos(t) - a.Cross(n) * std::sin(t) + a * (a.Dot(n) * (1.0 - std::cos(t)))).Normalized();
        }
        out.normal = n;
        out.point = s;
        break;
    }
    }
    out.D = -out.normal.Dot(out.point);
    return out;
}
