/*
 * Works out an extension and a kink angle for the front points of the last step in a crack history
 * and stores them in those points. A run builds one kink criterion per material, calls the start
 * hook, takes the load step map, then lets one of three branches (subcritical, user points,
 * quasi-static) fill two parallel lists. The end hook follows, and only then are the lists copied
 * into the points, so an exception before that leaves their extensions and angles unwritten by
 * this code. The criteria and the load step map live in the growth parameters, which the helpers
 * share.
 */
#include "fracture/growth/compute_growth.hpp"

#include <algorithm>
#include <cmath>

#include "fracture/rates/growth_base_model.hpp"
#include "fracture/rates/user_api.hpp"
#include "ktools/fem/results/material_table.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/history/crack_growth.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/base/load_step_map.hpp"

namespace {

void Warn(const char* text) { KTools::Logger::Instance().Warning("%s", KTools::Translate(text)); }

// Empties the per-material criteria when the step ends, also by an exception.
struct CriteriaGuard {
    GrowthParams& params;
    ~CriteriaGuard() { params.material_table.Clear(); }
};

int KinkType(int strategy) {
    using K = GrowthParams::KinkAngleStrategy;
    // A strategy without a case of its own is treated as kKinkMts, so a new enumerator runs
    // silently as that type until it is added here.
    switch (strategy) {
    case K::MSS: return FractureParams::kKinkMss;
    case K::GEN: return FractureParams::kKinkGen;
    case K::SERR: return FractureParams::kKinkSerr;
    case K::PLANAR: return FractureParams::kKinkPlanar;
    case K::USER: return FractureParams::kKinkUser;
    default: return FractureParams::kKinkMts;
    }
}

// One criterion per material (section) of the model, keyed by its number.
void BuildCriteria(GrowthParams& P, KTools::FemModel& M) {
    P.material_table.Clear();
    P.material_table.model = &M;
    KTools::MaterialTable table(M);
    // The strategy is the same for the whole model; the criteria differ between materials only in
    // the compliance S.
    const int type = KinkType(P.kink_angle_strategy);
    for (auto it = M.sections.Begin(); it.Valid(); it.Next()) {
        const int id = it.Key();
        bool singular = false;
        // The table answers in model axes (the material's and section's own axes applied).
        const KTools::MatCompliance S = table.GetCompliance(id, KTools::Vec3D(), 0.0, &singular);
        if (singular) continue;  // no usable elasticity: its points get no criterion (angle 0)
        // The two unit vectors are just a starting frame; the quasi-static branch sets each
        // point's own axes before asking for an angle.
        auto computer = FractureParams::MakeKinkAngleComputer(type, P.eta_II, P.eta_III, S, {1.0, 0.0, 0.0},
                                                        {0.0, 1.0, 0.0}, !P.aniso_tough_set, P.aniso_tough_params);
        P.material_table.entries.Remove(id);
        P.material_table.entries.Insert(id, std::make_unique<KinkCriterionData>(std::move(computer)));
    }
}

// Returns a borrowed pointer that the material table owns, good until the table is cleared. It is
// null when the node's material has no entry, for instance after a singular compliance, and the
// caller then keeps the angle at 0.
FractureParams::KinkAngleComputer* CriterionOf(GrowthParams& P, const KTools::FemModel& M, int nodeId) {
    const int material = NodeMaterial(M, nodeId);
    auto* entry = P.material_table.entries.Lookup(material);
    if (entry == nullptr || *entry == nullptr) return nullptr;
    auto* data = dynamic_cast<KinkCriterionData*>(entry->get());
    return data != nullptr ? data->computer.get() : nullptr;
}

// A step hook runs only when the loaded file defines it and the user's flags enable it.
bool HookEnabled(int hook) {
    UserAPI& api = UserAPI::Instance();
    return api.IsLoaded() && (api.HooksPresent() & hook) != 0 && (api.HooksEnabled() & hook) != 0;
}

}  // namespace

// Takes the root of the magnitude and puts the sign back, so (4, -9, 0) gives (2, -3, 0). The
// quasi-static branch uses it to turn G values into K-like ones when the points carry no Ks.
KTools::Vec3D ComputeGrowth::SignedRoots(const KTools::Vec3D& G) {
    auto root = [](double g) { return g > 0.0 ? std::sqrt(g) : g < 0.0 ? -std::sqrt(-g) : 0.0; };
    return {root(G.x), root(G.y), root(G.z)};
}

// Clips to the limit and keeps the angle's sign; the sign of the limit itself does not matter.
// With a limit of 0.5 or -0.5, an angle of -0.8 becomes -0.5 and 0.3 stays 0.3.
double ComputeGrowth::LimitAngle(const GrowthParams& P, double angle) {
    if (!P.max_kink_angle_set) return angle;
    const double limit = std::fabs(P.max_kink_angle);
    if (std::fabs(angle) > limit) return angle < 0.0 ? -limit : limit;
    return angle;
}

// Returns 0 for an ordinary step, 1 when the prediction ended at critical K, 2 at the threshold
// and 3 when a cycle was too long; only the subcritical branch gives a non-zero status. An empty
// history returns 0 before anything is touched.
int ComputeGrowth::Run(GrowthParams& P, GrowthVariables& V, KTools::FemModel& M, CrackGrowth& CG) {
    if (CG.steps.Count() == 0) return 0;
    // Has to stand before BuildCriteria, so that a throw halfway through the build also empties
    // the table.
    CriteriaGuard guard{P};
    M.BuildNodeElemMap();
    BuildCriteria(P, M);

    const int lastStep = CG.steps.Count() - 1;
    CrackStep& step = CG.steps[lastStep];
    step.mask |= CrackStep::kExtType;
    const int ext = P.extension_type;
    // A type outside 1 to 4 is stored as 0, with the mask bit set all the same.
    step.ExtType = (ext >= 1 && ext <= 4) ? ext : 0;
    P.PrepareGrowthRates();

    // A hook that fails stops the step: its work (a file it writes, a check it makes) did not happen.
    if (HookEnabled(UserAPI::kOnStartStep) && !UserAPI::Instance().StartStep(&CG, lastStep))
        throw GrowthModel::UserModelError("on_start_step");
    // Taken after the start hook, which receives the history, so the map reflects what the hook
    // left there. The parameters own it and keep it after the step.
    P.load_step_map = std::make_unique<LoadStepMap>(CG.GetLoadStepMap(lastStep));
    const LoadStepMap& map = *P.load_step_map;

    // Entry i of both lists belongs to the i-th point counted front by front; each branch must
    // append to both in that order, because the storing loop pairs them by index alone.
    KTools::List<SplitDouble> extensions, angles;
    int status = 0;
    KTools::MaterialTable table(M);

    if (P.growth_type == GrowthParams::GrowthType::SUBCRITICAL) {
        StepPredictor predictor(CG, P, V, table);
        predictor.hcfThresholdOff = P.hcf_threshold_off;
        int integration = 0;
        // The predictor counts whole cycles, so the start is cut to an integer here, while
        // end_cycle adds to the uncut start: from 100.7, a step of 50 cycles ends at 150.7.
        std::int64_t running = static_cast<std::int64_t>(V.start_cycle), stepCycles = 0;
        double runningTime = V.start_time, stepTime = 0.0;
        predictor.PredictStep(integration, running, runningTime, stepCycles, stepTime, extensions, angles);
        V.end_cycle = V.start_cycle + static_cast<double>(stepCycles);
        V.end_time = V.start_time + stepTime;
        status = integration == StepPredictor::K_CRITICAL       ? 1
                 : integration == StepPredictor::THRESHOLD      ? 2
                 : integration == StepPredictor::CYCLE_TOO_LONG ? 3
                                                                : 0;
        if (P.max_kink_angle_set) {
            for (int i = 0; i < angles.Count(); ++i) {
                angles[i].value = LimitAngle(P, angles[i].value);
                // Once a limit is set, each angle loses its fraction, including angles that were
                // already within the limit.
                angles[i].fraction = 0.0;
            }
        }
    } else {
        // The first point of the first front speaks for the whole step: its mask decides whether
        // Ks or Gs are read for all points, so the points need to carry the same kind of data.
        const bool hasFront = step.fronts.Count() > 0 && step.fronts[0].points.Count() > 0;
        const FrontPoint* first = hasFront ? &step.fronts[0].points[0] : nullptr;
        const bool useKs = first != nullptr && (first->mask & FrontPoint::kKs) != 0;
        if (first != nullptr) {
            if ((first->mask & (FrontPoint::kKs | FrontPoint::kGs)) == 0) Warn("ComputeGrowth: no K or G data");
            if ((first->mask & FrontPoint::kNodeId) == 0) Warn("ComputeGrowth: no node IDs");
        }
        if (P.growth_type == GrowthParams::GrowthType::USER_POINTS) {
            for (int f = 0; f < step.fronts.Count(); ++f) {
                for (int k = 0; k < step.fronts[f].points.Count(); ++k) {
                    double e = 0.0, a = 0.0;
                    try {
                        if (!UserAPI::Instance().NewPoint(&CG, lastStep, f, k, e, a))
                            throw GrowthModel::UserModelError("on_new_point");
                    } catch (const UserAPI::KCriticalException&) {
                        Warn("Critical K exception; setting extension to 0.0");
                        // Both values are reset because the call may have written them before
                        // throwing. The loop then goes on, so a critical K stops growth at this
                        // point only and the lists keep one entry per point.
                        e = 0.0;
                        a = 0.0;
                    }
                    // The front multiplier comes on top when storing: 0.02 with a scale of 2 and a
                    // multiplier of 0.5 ends as 0.02.
                    extensions.Append({e * V.user_ext_scale, 0.0});
                    angles.Append({LimitAngle(P, a), 0.0});
                }
            }
        } else {
            P.quasi_static_loads.BuildStepIndex(map);
            // keqs keeps one value per point, zero and negative ones included, while positive
            // serves only to pick the reference value.
            KTools::List<double> keqs, positive;
            for (int f = 0; f < step.fronts.Count(); ++f) {
                for (int k = 0; k < step.fronts[f].points.Count(); ++k) {
                    const FrontPoint& p = step.fronts[f].points[k];
                    // Declared outside the branch because the view is given its address; it must
                    // live until SumSifs has finished.
                    KTools::List<KTools::Vec3D> roots;
                    if (!useKs) {
                        for (int r = 0; r < p.Gs.Count(); ++r) roots.Append(SignedRoots(p.Gs[r]));
                    }
                    const FrontPointView view(useKs ? &p.Ks : &roots, &map);
                    const KTools::Vec3D K = P.quasi_static_loads.SumSifs(view);
                    // This writes the point's compliance into the parameters, so it must come
                    // before EquivalentK on the same parameters. The point needs at least one
                    // SectId.
                    if (P.equiv_type == GrowthParams::EquivType::EQUIV_KRSS)
                        StepPredictor::SetPointCompliance(P, p.Coord, p.Axes, table, p.SectId[0], 0.0);
                    const double keq = P.EquivalentK(K);
                    keqs.Append(keq);
                    if (keq > 0.0) positive.Append(keq);

                    double theta = 0.0;
                    if ((p.mask & FrontPoint::kNodeId) != 0 && p.NodeId > 0) {
                        FractureParams::KinkAngleComputer* criterion = CriterionOf(P, M, p.NodeId);
                        if (criterion != nullptr) {
                            // Points of the same material share one criterion, so the frame and
                            // the user context must be set again for each point or the previous
                            // point's would be used.
                            criterion->SetFrame(p.Axes[0], p.Axes[1]);
                            criterion->SetUserContext(&CG, lastStep, f, k);
                            FractureParams::Vec3K k3;
                            k3[0] = K.x;
                            k3[1] = K.y;
                            k3[2] = K.z;
                            theta = LimitAngle(P, criterion->ComputeKinkAngle(k3));
                        }
                    } else {
                        Warn("Cannot compute kink angle without node IDs");
                    }
                    angles.Append({theta, 0.0});
                }
            }
            double kRef = 0.0;
            if (positive.Count() > 0) {
                std::sort(&positive[0], &positive[0] + positive.Count());
                // Within [0, 1] the index stays inside the sorted list.
                const double s = std::clamp(V.scale_node, 0.0, 1.0);
                // scale_node picks a rank among the sorted positive values: 0 the smallest, 1 the
                // largest. With four values and 0.5 the index is floor(3 * 0.5) = 1, the second
                // smallest.
                kRef = positive[static_cast<int>(std::floor((positive.Count() - 1) * s))];
            }
            for (int i = 0; i < keqs.Count(); ++i) {
                // A point at kRef advances by exactly dist_step; with dist_step 0.1, exponent 2
                // and twice kRef it advances 0.4. kRef is 0 only when no value is positive, and
                // then the division is never reached.
                const double e = keqs[i] > 0.0 ? V.dist_step * std::pow(keqs[i] / kRef, P.quasi_static_n) : 0.0;
                extensions.Append({e, 0.0});
            }
        }
    }

    if (HookEnabled(UserAPI::kOnEndStep) && !UserAPI::Instance().EndStep(&CG, lastStep))
        throw GrowthModel::UserModelError("on_end_step");

    // Store, front by front and point by point in list order.
    int index = 0;
    // The index runs on across fronts. If the lists are shorter than the number of points, the
    // remaining points are left as they were.
    for (int f = 0; f < step.fronts.Count(); ++f) {
        // Fronts beyond the end of front_mult count as 1.0, and only other multipliers are
        // recorded in the history.
        const double v = f < V.front_mult.Count() ? V.front_mult[f] : 1.0;
        if (v != 1.0) CG.SetExtMult(lastStep, f, v);
        CrackFront& front = step.fronts[f];
        for (int k = 0; k < front.points.Count() && index < extensions.Count() && index < angles.Count();
             ++k, ++index) {
            FrontPoint& p = front.points[k];
            SplitDouble e = extensions[index];
            SplitDouble a = angles[index];
            // A point that does not grow gets no angle. The test looks at the extension before the
            // multiplier, so a front held by a multiplier of 0 stores Ext 0 but keeps its angles.
            // Written as a negation, it also catches NaN.
            if (!(e.value > 0.0)) a = SplitDouble();
            p.mask |= FrontPoint::kExt | FrontPoint::kKAng;
            p.Ext = v * e.value;
            p.KAng = a.value;
            if (P.track_fractional && P.fractional_label.Length() > 0) {
                p.mask |= FrontPoint::kFExt | FrontPoint::kFAng;
                SetNamedFraction(p.FExt, P.fractional_label, e.fraction);
                SetNamedFraction(p.FAng, P.fractional_label, a.fraction);
            }
        }
    }
    return status;
}

// Runs the same step with fem_units replaced for the length of the call; a unitCode of 0 keeps the
// parameters' own units.
int ComputeGrowth::Run(const SifCompParams& /*sif*/, GrowthParams& P, GrowthVariables& V, KTools::FemModel& M,
                       int unitCode, CrackGrowth& CG) {
    // The parameters' own units come back also when the step throws.
    struct UnitsGuard {
        GrowthParams& params;
        int saved;
        ~UnitsGuard() { params.fem_units = saved; }
    } guard{P, P.fem_units};
    // The guard has already copied the old value, so this assignment must stay below it.
    if (unitCode != 0) P.fem_units = unitCode;
    return Run(P, V, M, CG);
}
