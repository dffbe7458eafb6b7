#pragma once
// Test helpers of the SIF path tests: a synthetic growth history with closed-form geometry and
// fracture values, small hand-made fronts, and a capture of logged warnings.
//
// The quarter-circle history: step k has one front, the quarter circle of radius
// a_k = a0 + k da in the x-y plane, with `pointCount` points at phi_i = (pi/2) i / (pointCount - 1)
// and NPos_i = i / (pointCount - 1), so NPos = phi / (pi/2) exactly at the points. Per results
// step r (two of them, one per load step): K = (r + 1) (KI(phi), KII(phi), 0) with
//   KI  = c sqrt(a_k) (1 + phi / 10)   (linear in phi)
//   KII = c sqrt(a_k) sin(2 phi)       (|d2/dphi2| <= 4 c sqrt(a_k))
// and J = (r + 1) KI^2 / kModulus. The local frame: X radial (growth direction), Y = +z (crack
// plane normal), Z = X x Y.
#include <cmath>
#include <numbers>
#include <string>

#include "ktools/base/vec.hpp"
#include "ktools/io/logger.hpp"
#include "records/history/crack_growth.hpp"
#include "records/base/load_step_map.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace SifPathTesting {

constexpr double kModulus = 200000.0;

struct QuarterCircles {
    int steps = 10;
    int pointCount = 41;
    double a0 = 2.5;
    double da = 0.35;
    double c = 1.7;

    double Radius(int k) const { return a0 + k * da; }
    double Phi(int i) const { return std::numbers::pi / 2.0 * i / (pointCount - 1); }
    static double KI(double c, double a, double phi) { return c * std::sqrt(a) * (1.0 + phi / 10.0); }
    static double KII(double c, double a, double phi) { return c * std::sqrt(a) * std::sin(2.0 * phi); }
    static KTools::Vec3D ArcPoint(double a, double phi) { return {a * std::cos(phi), a * std::sin(phi), 0.0}; }
};

inline FrontPoint ArcFrontPoint(const QuarterCircles& q, int k, int i)
{
    const double a = q.Radius(k);
    const double phi = q.Phi(i);
    FrontPoint p;
    p.mask = FrontPoint::kNPos | FrontPoint::kCoord | FrontPoint::kAxes | FrontPoint::kKs | FrontPoint::kJs;
    p.NPos = static_cast<double>(i) / (q.pointCount - 1);
    p.Coord = QuarterCircles::ArcPoint(a, phi);
    p.Axes[0] = KTools::Vec3D(std::cos(phi), std::sin(phi), 0.0);
    p.Axes[1] = KTools::Vec3D(0.0, 0.0, 1.0);
    p.Axes[2] = KTools::Vec3D(std::sin(phi), -std::cos(phi), 0.0);
    const double kI = QuarterCircles::KI(q.c, a, phi);
    const double kII = QuarterCircles::KII(q.c, a, phi);
    for (int r = 0; r < 2; ++r) {
        p.Ks.Append(KTools::Vec3D((r + 1) * kI, (r + 1) * kII, 0.0));
        p.Js.Append((r + 1) * kI * kI / kModulus);
    }
    return p;
}

/// Two load steps of one results step each.
inline LoadStepMap TwoLoadSteps()
{
    LoadStepMap map;
    map.AddSubStep(1, 0);
    map.AddSubStep(2, 0);
    return map;
}

inline CrackGrowth QuarterCircleHistory(const QuarterCircles& q = QuarterCircles())
{
    CrackGrowth history;
    for (int k = 0; k < q.steps; ++k) {
        history.EnsureFront(k, 0);
        for (int i = 0; i < q.pointCount; ++i) history.steps[k].fronts[0].points.Append(ArcFrontPoint(q, k, i));
    }
    history.SetLoadStepMap(0, TwoLoadSteps());
    return history;
}

/// A front of the given points: NPos from 0 to 1 in equal steps, K = (value, 0, 0) per point
/// with one results step, and the NPos, Coord and Ks bits.
inline CrackFront PolylineFront(const KTools::List<KTools::Vec3D>& coords, const KTools::List<double>& kI)
{
    CrackFront front;
    const int n = coords.Count();
    for (int i = 0; i < n; ++i) {
        FrontPoint p;
        p.mask = FrontPoint::kNPos | FrontPoint::kCoord | FrontPoint::kKs;
        p.NPos = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
        p.Coord = coords[i];
        p.Ks.Append(KTools::Vec3D(i < kI.Count() ? kI[i] : 0.0, 0.0, 0.0));
        front.points.Append(p);
    }
    return front;
}

using KelTest::LogCapture;

}  // namespace SifPathTesting
