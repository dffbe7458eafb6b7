/*
 * Supplies load-case labels, displaced node positions and region colours through static functions
 * that keep no state. A load-case number above the count means the sum of all cases, which matches
 * "Sum" being the label after the last number. DeformedPosition gets its displacements from a
 * callback, and NodalDisplacement yields the same optional vector from finite element results.
 */
#include "gui/results/models/views/resp_view_model.hpp"

#include <cmath>
#include <numbers>

using KTools::Vec3D;

KTools::List<KTools::String> RespViewModel::LoadCaseLabels(int loadCases)
{
    KTools::List<KTools::String> labels;
    for (int i = 1; i <= loadCases; ++i) labels.Append(KTools::String(std::to_string(i).c_str()));
    if (loadCases > 1) labels.Append(KTools::String("Sum"));
    return labels;
}

Vec3D RespViewModel::DeformedPosition(const Vec3D& p, double magnification, int loadCase, int loadCases,
                                      const Displacement& displacement)
{
    // Calling an empty std::function would throw, so it is tested first.
    if (!displacement) return p;
    if (loadCase <= loadCases) {
        const std::optional<Vec3D> u = displacement(loadCase);
        return u ? Vec3D(p.x + magnification * u->x, p.y + magnification * u->y, p.z + magnification * u->z) : p;
    }
    Vec3D sum(0.0, 0.0, 0.0);
    for (int i = 1; i <= loadCases; ++i) {
        // A case without a result adds nothing and leaves the rest of the sum intact.
        if (const std::optional<Vec3D> u = displacement(i)) {
            sum.x += u->x;
            sum.y += u->y;
            sum.z += u->z;
        }
    }
    return Vec3D(p.x + magnification * sum.x, p.y + magnification * sum.y, p.z + magnification * sum.z);
}

std::optional<Vec3D> RespViewModel::NodalDisplacement(const KTools::FemResults* results, int nodeId, int loadCase)
{
    if (results == nullptr) return std::nullopt;
    const KTools::ResultsId step{loadCase, -1};
    if (!results->HasResult(nodeId, 0, KTools::FemResults::kDisplacement, step)) return std::nullopt;
    return results->GetVector(nodeId, 0, KTools::FemResults::kDisplacement, step);
}

namespace {
double RegionFraction(int region)
{
    // 2e is irrational, so successive regions step about 66.2 degrees without falling into a short
    // repeating cycle.
    const double x = region / (2.0 * std::numbers::e);
    return x - std::floor(x);
}
}  // namespace

double RespViewModel::RegionHueDegrees(int region) { return 360.0 * RegionFraction(region); }

KELView::Color RespViewModel::RegionColour(int region)
{
    // The whole part of h picks one of six hue sectors and s is the position inside it. Region 2
    // gives h = 2.207, so sector 2 with rise = 0.95 * 0.207 = 0.197.
    const double h = 6.0 * RegionFraction(region);
    const int c = static_cast<int>(std::floor(h));
    const double s = h - c;
    const float rise = static_cast<float>(0.95 * s);
    const float fall = static_cast<float>(0.95 * (1.0 - s));
    switch (c) {
    case 0: return KELView::Color(0.95f, rise, 0.0f, 1.0f);
    case 1: return KELView::Color(fall, 0.95f, 0.0f, 1.0f);
    case 2: return KELView::Color(0.0f, 0.95f, rise, 1.0f);
    case 3: return KELView::Color(0.0f, fall, 0.95f, 1.0f);
    case 4: return KELView::Color(rise, 0.0f, 0.95f, 1.0f);
    default: return KELView::Color(0.95f, 0.0f, fall, 1.0f);
    }
}
