#pragma once
// Test support: analysis results whose displacements are the mode I near-tip field of one KI
// about the crack front of a model whose crack lies in the plane z = 0 (the penny of
// growth_step_testing.hpp in the demo block), plane strain, E 210000, nu 0.3: every node takes
// the field about the nearest point of the front polyline, in the frame there (e1 in the plane,
// away from the centre; e2 the plane's normal), crack-face nodes the side of their elements.
// Header-only; compiled into test executables only.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "fracture/params/iterators/crack_tip_fields.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"

namespace KelTest {

inline constexpr double kNearTipPi = 3.14159265358979323846;

/// The field as the displacements of load steps 1 to `loadSteps` (substep 1 each).
inline std::unique_ptr<KTools::FemResults> ModeINearTipResults(const KTools::FemModel& model, double KI, int loadSteps)
{
    // The front as a polyline, and the side of the crack plane of every node on it, from
    // the elements it belongs to.
    KTools::List<KTools::List<int>> fronts;
    model.GetFrontNodeLists(fronts);
    std::vector<KTools::Vec3D> front;
    for (const auto& f : fronts)
        for (const int id : f) front.push_back(model.nodes.Lookup(id)->position);
    if (!front.empty()) front.push_back(front.front());
    KTools::Dict<int, int> side;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        double z = 0.0;
        for (const int n : it.Value().nodes) z += model.nodes.Lookup(n)->position.z;
        for (const int n : it.Value().nodes)
            if (std::fabs(model.nodes.Lookup(n)->position.z) < 1e-9) side.Insert(n, z > 0.0 ? 1 : -1);
    }
    const FractureParams::IsotropicCTFields field(210000.0, 0.3);
    auto results = std::make_unique<KTools::FemResults>();
    results->AddResultType(KTools::FemResults::kDisplacement, KTools::FemResults::kNodalGroup);
    const KTools::Vec3D e2(0.0, 0.0, 1.0);
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        const KTools::Vec3D& p = it.Value().position;
        // The nearest point of the front, and the front's frame there: e1 in the plane,
        // normal to the front and away from the centre, e2 the plane's normal.
        double best = -1.0;
        KTools::Vec3D q, e1(1.0, 0.0, 0.0);
        for (std::size_t k = 0; k + 1 < front.size(); ++k) {
            const KTools::Vec3D d = front[k + 1] - front[k];
            const double len2 = d.Dot(d);
            if (len2 == 0.0) continue;
            const double t = std::clamp((p - front[k]).Dot(d) / len2, 0.0, 1.0);
            const KTools::Vec3D c = front[k] + t * d;
            const double dist = (p - c).Length();
            if (best < 0.0 || dist < best) {
                best = dist;
                q = c;
                e1 = d.Cross(e2).Normalized();
                if (e1.Dot(c) < 0.0) e1 = -1.0 * e1;
            }
        }
        const KTools::Vec3D e3 = e1.Cross(e2);
        const double x = (p - q).Dot(e1);
        const double r = std::hypot(x, p.z);
        double theta = std::atan2(p.z, x);
        if (std::fabs(p.z) < 1e-9 && x < 0.0) {
            const int* s = side.Lookup(it.Key());
            theta = (s != nullptr && *s < 0) ? -kNearTipPi : kNearTipPi;
        }
        KTools::Vec3D u;
        if (r > 1e-12) {
            const FractureParams::Mat3 U = field.UnitDisplacementsAt(r, theta);
            u = (U[0][0] * KI) * e1 + (U[1][0] * KI) * e2 + (U[2][0] * KI) * e3;
        }
        for (int step = 1; step <= loadSteps; ++step)
            results->AddVector(it.Key(), KTools::FemResults::kNodalGroup, KTools::FemResults::kDisplacement, u,
                               KTools::ResultsId{step, 1});
    }
    return results;
}

}  // namespace KelTest
