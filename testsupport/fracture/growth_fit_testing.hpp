#pragma once
// The growth step of the new-front fit tests: a quarter-circle crack front of radius R in the box
// [0, 2] x [0, 2] x [-1, 1], every point grown radially by Δa = 0.05 R with a deterministic noise
// of 1e-4 Δa, as the wizard's history copy and fitter, with fronts stored by an earlier fit.
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "fracture/front_fit/flaw_front.hpp"
#include "gui/growth_plan/models/new_front_fit.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/fracture/front_fit_testing.hpp"

namespace GrowthFitTesting {

using namespace FrontFitTesting;
using FitData = FitFrontParams::FitData;

inline constexpr double kR = 1.0;
inline constexpr double kDa = 0.05 * kR;

/// `nanPoint` >= 0 makes that point's extension not a number.
struct CircleStep {
    explicit CircleStep(int nanPoint = -1)
    {
        List<FrontPoint> points = QuarterCirclePoints(kR, kDa, 60);
        for (int i = 0; i < points.Count(); ++i) points[i].Ext = kDa * (1.0 + 1e-4 * std::sin(7.3 * i));
        if (nanPoint >= 0) points[nanPoint].Ext = std::numeric_limits<double>::quiet_NaN();
        history.EnsureFront(0, 0);
        history.steps[0].fronts[0].points = points;
        // Fronts stored by an earlier fit, which an invalid fit must leave alone.
        history.SetFitFront(0, 0, {Vec3D(9, 9, 9), Vec3D(8, 8, 8)});
        history.SetFitOldFront(0, 0, {Vec3D(1, 2, 3)});
        history.SetFitExtensions(0, 0, {0.125, 0.25});
        fitter = MakeFitter({ArcFront(Vec3D(), kR, 0.0, std::numbers::pi / 2.0, 8)}, {points});
        box = MakeBox(Vec3D(0, 0, -1), Vec3D(2, 2, 1));
        fitter.SetSurfaceTree(box.get());
        fitter.refLength = 1e-3;
        in.history = &history;
        in.fitter = &fitter;
        in.closedFronts = {false};
        in.kinkCriterion = 1;
        in.incrementMode = 0;
        in.requestedExtension = kDa;
        in.extensionsValid = true;
        options.SetFrontCount(1);
        FitData d;
        d.fitType = FitFrontParams::MOVING_POLY;
        KTools::List<FitData> fits{d};
        options.LoadFitData(fits);
    }

    CrackGrowth history;
    FlawFront fitter;
    std::unique_ptr<KTools::SearchTreePoly> box;
    NewFrontFitInputs in;
    FittingOptionsData options;
    NewFrontFitState state;
    double scaleNode = 1.0;
    bool guard = false;
};

}  // namespace GrowthFitTesting
