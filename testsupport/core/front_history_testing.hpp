#pragma once
// Test helpers of the core's path, growth and fatigue tables: a crack-growth history of straight
// fronts of three points along z through given centres (NPos 0, 0.5, 1, so that a path at the
// middle of every front runs through the centres), with K, J, T and temperature per load step
// from the test's own functions.
#include <functional>

#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "records/base/load_step_map.hpp"
#include "records/history/crack_growth.hpp"

namespace CoreTableTesting {

struct StraightFronts {
    KTools::List<KTools::Vec3D> centres;
    int loadSteps = 1;
    /// K of (crack step, point, load step from 1).
    std::function<KTools::Vec3D(int, int, int)> k = [](int, int, int) { return KTools::Vec3D(); };
    /// J and T of (crack step, load step); absent when null.
    std::function<double(int, int)> j, t;
    /// Temperature of (crack step, load step); absent when null.
    std::function<double(int, int)> temperature;
    /// Crack area of a crack step.
    std::function<double(int)> area = [](int) { return 0.0; };
};

inline CrackGrowth StraightFrontHistory(const StraightFronts& f)
{
    CrackGrowth history;
    for (int s = 0; s < f.centres.Count(); ++s) {
        history.EnsureFront(s, 0);
        history.steps[s].CrackArea = f.area(s);
        for (int i = 0; i < 3; ++i) {
            FrontPoint p;
            p.mask = FrontPoint::kNPos | FrontPoint::kCoord | FrontPoint::kAxes | FrontPoint::kKs;
            p.NPos = 0.5 * i;
            p.Coord = f.centres[s] + KTools::Vec3D(0.0, 0.0, i - 1.0);
            p.Axes[0] = KTools::Vec3D(1.0, 0.0, 0.0);
            p.Axes[1] = KTools::Vec3D(0.0, 1.0, 0.0);
            p.Axes[2] = KTools::Vec3D(0.0, 0.0, 1.0);
            for (int l = 1; l <= f.loadSteps; ++l) {
                p.Ks.Append(f.k(s, i, l));
                if (f.j) p.Js.Append(f.j(s, l));
                if (f.t) p.Ts.Append(f.t(s, l));
                if (f.temperature) p.Temp.Append(f.temperature(s, l));
            }
            if (f.j) p.mask |= FrontPoint::kJs;
            if (f.t) p.mask |= FrontPoint::kTs;
            if (f.temperature) p.mask |= FrontPoint::kTemp;
            history.steps[s].fronts[0].points.Append(p);
        }
    }
    LoadStepMap map;
    for (int l = 1; l <= f.loadSteps; ++l) map.AddSubStep(l, 0);
    history.SetLoadStepMap(0, map);
    return history;
}

/// The centres (0, 0, 0), (1, 0, 0), (1, 2, 0): lengths 0, 1 and 3 along the path.
inline KTools::List<KTools::Vec3D> BentPath()
{
    return {KTools::Vec3D(0.0, 0.0, 0.0), KTools::Vec3D(1.0, 0.0, 0.0), KTools::Vec3D(1.0, 2.0, 0.0)};
}

}  // namespace CoreTableTesting
