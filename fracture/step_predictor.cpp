/*
 * Predicts one step of crack growth for the points on the fronts of the last crack step.
 * PredictStep collects the points, has PredictPoints find the growth and kink angle of each for a
 * single load cycle and settle one status for the whole step, and then hands out extensions and
 * angles in the order of the points. When points grow by one pass, FixedStep scales that growth to
 * the wanted step length. The point list is shared by these methods and must be filled before the
 * points are evaluated. Small helpers edit and look up the growth record, the model and the
 * material table.
 */
#include "fracture/step_predictor.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "ktools/fem/fem_model.hpp"
#include "records/crack_growth.hpp"
#include "records/front_point_view.hpp"
#include "records/growth_variables.hpp"
#include "records/load_event.hpp"
#include "records/load_step_map.hpp"

namespace {

// Declared noreturn, so that a function with a return value can end in this call without a return
// statement.
[[noreturn]] void NotBuiltYet(const char* what) {
    throw std::logic_error(std::string(what) + ": not built yet");
}

// Clips a scale-node fraction to [0, 1]: outside it the reference index would leave the list.
double ClippedScale(double s) { return std::clamp(s, 0.0, 1.0); }

}  // namespace

// Overwrites the first entry of that name, or appends a new one when there is none. Names in the
// list thus stay unique, and setting the same name twice keeps the later value.
void SetNamedFraction(KTools::List<FractionalPart>& list, const KTools::String& name, double value) {
    for (int i = 0; i < list.Count(); ++i) {
        if (list[i].name == name) {
            list[i].fraction = value;
            return;
        }
    }
    FractionalPart part;
    part.name = name;
    part.fraction = value;
    list.Append(part);
}

// Gives the section of the first element found at the node, or -1 when no element has it. With
// current derived tables this is a lookup; otherwise the elements are searched one by one, which
// gets slow when repeated for many nodes of a large model.
int NodeMaterial(const KTools::FemModel& model, int nodeId) {
    if (model.derivedTablesCurrent) {
        const auto* elems = model.nodeElemMap.Lookup(nodeId);
        if (elems == nullptr || *elems == nullptr || (*elems)->Count() == 0) return -1;
        const KTools::FemModel::Elem* e = model.elems.Lookup((**elems)[0]);
        return e != nullptr ? e->section : -1;
    }
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const KTools::List<int>& nodes = it.Value().nodes;
        for (int k = 0; k < nodes.Count(); ++k)
            if (nodes[k] == nodeId) return it.Value().section;
    }
    return -1;
}

// Only the addresses are kept: the four objects belong to the caller and must outlive the
// predictor, which also changes them.
StepPredictor::StepPredictor(CrackGrowth& g, GrowthParams& p, GrowthVariables& v, KTools::MaterialTable& table)
    : growth(&g), params(&p), variables(&v), materialTable(&table) {}

StepPredictor::~StepPredictor() = default;

// Bits 4 and 8 take precedence over 16 and 32: flags of 20, which is 4 + 16, give 1 and not 2.
// Other bits do not affect the result.
int StepPredictor::StatusOfFlags(int flags) {
    if ((flags & (4 | 8)) != 0) return 1;
    if ((flags & (16 | 32)) != 0) return 2;
    return 0;
}

int StepPredictor::SubcriticalGrowthStatus(int crackStep, GrowthParams& params, GrowthVariables& variables,
                                           CrackGrowth& growth, KTools::MaterialTable& table,
                                           KTools::List<FatigueGrowthData>& data, int option) {
    if (params.growth_type != GrowthParams::GrowthType::SUBCRITICAL) return 0;
    StepPredictor predictor(growth, params, variables, table);
    int flags = 0;
    predictor.ComputeFatigueData(flags, data, crackStep, option);
    return StatusOfFlags(flags);
}

std::unique_ptr<LifeTable> StepPredictor::SubcriticalLifeTable(int crackStep, GrowthParams& params,
                                                               GrowthVariables& variables, CrackGrowth& growth,
                                                               KTools::MaterialTable& table, int option,
                                                               KTools::List<double>& first,
                                                               KTools::List<double>& second) {
    if (params.growth_type != GrowthParams::GrowthType::SUBCRITICAL) return nullptr;
    StepPredictor predictor(growth, params, variables, table);
    return predictor.BuildLifeTable(crackStep, option, first, second);
}

void StepPredictor::ComputeFatigueData(int&, KTools::List<FatigueGrowthData>&, int, int) {
    NotBuiltYet("StepPredictor::ComputeFatigueData");
}

void StepPredictor::ComputeGrowthRateTree(std::unique_ptr<GrowthPredictor::GrowthRateNode>&, int, int,
                                          KTools::List<KTools::List<double>>&, KTools::List<KTools::List<double>>&) {
    NotBuiltYet("StepPredictor::ComputeGrowthRateTree");
}

std::unique_ptr<GrowthPredictor::GrowthRateNode> MakeGrowthRateNode() {
    return std::make_unique<GrowthPredictor::GrowthRateNode>();
}

// Mirrors the event tree: a schedule gets one child node per child event, and other events stay
// leaves. A schedule of two events, one of them a schedule of three, gives 1 + 2 + 3 = 6 nodes. A
// null event gives a node without children. The nodes point to the events without owning them, so
// the events must live as long as the tree.
void BuildGrowthRateTree(GrowthPredictor::GrowthRateNode& node, const LoadEvent* event) {
    node.event = event;
    if (event == nullptr || event->typeBit != LoadEvent::kSchedule) return;
    for (int i = 0; i < event->children.Count(); ++i) {
        node.children.Append(MakeGrowthRateNode());
        BuildGrowthRateTree(*node.children[-1], event->children[i].get());
    }
}

// Puts the larger count first. The comparison must stay strict: with >= two equal entries would
// each come before the other, which std::sort does not allow.
bool CompareGrowthByCycles(const GrowthData& a, const GrowthData& b) { return a.cycles > b.cycles; }

bool CompareGrowthByTime(const GrowthData& a, const GrowthData& b) { return a.time > b.time; }

std::unique_ptr<LifeTable> StepPredictor::BuildLifeTable(int, int, KTools::List<double>&, KTools::List<double>&) {
    NotBuiltYet("StepPredictor::BuildLifeTable");
}

// Returns a reference into the growth record, so assigning to the result changes the point's first
// section number. Negative indices count from the end, as elsewhere in these lists.
std::int16_t& StepPredictor::PointMaterialNumber(int step, int front, int point) {
    const int steps = growth->steps.Count();
    // A step past the end, or one without the wanted front, falls back to the last step. If step 0
    // has one front and the last step two, then step 0 with front 1 gives front 1 of the last
    // step. The test for step >= 0 keeps a negative index from being looked up before it has been
    // checked.
    if (step >= steps || (step >= 0 && front >= growth->steps[step].fronts.Count())) step = -1;
    // Indices that still miss the record would read past its lists.
    auto outside = [](int index, int count) { return index >= count || index < -count; };
    if (steps == 0 || outside(step, steps)) throw std::out_of_range("PointMaterialNumber: no such crack step");
    CrackStep& s = growth->steps[step];
    if (outside(front, s.fronts.Count())) throw std::out_of_range("PointMaterialNumber: no such crack front");
    CrackFront& f = s.fronts[front];
    if (outside(point, f.points.Count())) throw std::out_of_range("PointMaterialNumber: no such front point");
    return f.points[point].SectId[0];
}

// Sets the mask bit together with the value, since readers go by the mask to see which fields are
// filled. The indices are used as given, without the fallback to the last step that
// PointMaterialNumber has.
void StepPredictor::SetFractionalExtension(int step, int front, int point, const KTools::String& name,
                                           double value) {
    FrontPoint& p = growth->steps[step].fronts[front].points[point];
    p.mask |= FrontPoint::kFExt;
    SetNamedFraction(p.FExt, name, value);
}

void StepPredictor::SetPointCompliance(GrowthParams& params, const KTools::Vec3D& point,
                                       const KTools::Vec3D (&axes)[3], KTools::MaterialTable& table, int material,
                                       double temperature) {
    double frame[9];  // the table's layout: the local unit axes in the columns
    // Row by row the array holds the x, then the y, then the z components of the three axes. An
    // axes[1] of (0, 0, 1) puts 0 in frame[1], 0 in frame[4] and 1 in frame[7].
    for (int i = 0; i < 3; ++i) {
        frame[0 + i] = axes[i].x;
        frame[3 + i] = axes[i].y;
        frame[6 + i] = axes[i].z;
    }
    // The orientation has to be set first, as the compliance asked for next is meant for this
    // point's frame. It stays in the table until the next call replaces it.
    table.SetGlobalOrientation(frame);
    params.compliance = table.GetCompliance(material, point, temperature);
    params.compliance_set = true;
}

void StepPredictor::InitPointData() {
    // Emptied before anything can throw or return, so that no points of an earlier step are left
    // behind.
    points.Clear();
    if (growth->steps.Count() == 0 || growth->steps[-1].fronts.Count() == 0) return;
    const CrackStep& last = growth->steps[-1];
    // All fronts are checked before the first point is taken over, so MissingData leaves the list
    // empty and not half filled. The count is tested first because the mask is read from the
    // second point.
    for (int f = 0; f < last.fronts.Count(); ++f) {
        const CrackFront& front = last.fronts[f];
        if (front.points.Count() < 2) throw MissingData();
        const int need = FrontPoint::kCoord | FrontPoint::kAxes;
        if ((front.points[1].mask & need) != need) throw MissingData();
    }
    for (int f = 0; f < last.fronts.Count(); ++f) {
        const CrackFront& front = last.fronts[f];
        for (int k = 0; k < front.points.Count(); ++k) {
            const FrontPoint& p = front.points[k];
            PointData d;
            d.front = f;
            d.point = k;
            d.flags = 16;
            d.coordinates = p.Coord;
            // Optional values are copied only when the record has them, and a bit in flags notes
            // it: 2 for the yield stress, 8 for the depth. PredictPoints tests bit 2 before it
            // uses the stress.
            if ((p.mask & FrontPoint::kYS) != 0) {
                d.flags |= 2;
                d.yieldStress = p.YS;
            }
            if ((p.mask & FrontPoint::kDepth) != 0) {
                d.flags |= 8;
                d.depth = p.DEPTH;
            }
            points.Append(d);
        }
    }
}

void StepPredictor::PredictStep(int& status, std::int64_t& runningCycles, double& runningTime,
                                std::int64_t& stepCycles, double& stepTime, KTools::List<SplitDouble>& extensions,
                                KTools::List<SplitDouble>& kinkAngles) {
    // Cases that are not covered are refused first, before the predictor, the points or the
    // caller's totals have been touched.
    if (params->extension_type != GrowthParams::ExtensionType::DIST)
        NotBuiltYet("StepPredictor::PredictStep for steps other than DIST");
    if (params->load_sequence_alg != GrowthParams::LoadSequenceAlg::RET_NONE)
        NotBuiltYet("StepPredictor::PredictStep with retardation");
    growthPredictor = std::make_unique<GrowthPredictor>();
    InitPointData();
    // PredictPoints works directly on the caller's totals. A second pass has to start from these
    // saved values, or the cycles and time of the first pass could be counted twice.
    const std::int64_t cycles0 = runningCycles, stepCycles0 = stepCycles;
    const double time0 = runningTime, stepTime0 = stepTime;
    PredictPoints(status, runningCycles, runningTime, stepCycles, stepTime);
    // Growth tracked at some point with the HCF threshold on: once more with it off.
    CrackGrowthRate* rates = params->current_growth_model;
    if (hcfThresholdOff && rates != nullptr && rates->thresholdOn) {
        bool tracked = false;
        for (int i = 0; i < points.Count(); ++i) tracked = tracked || points[i].growth.trackedExtension > 0.0;
        if (tracked) {
            rates->SetThresholdsOn(false);
            runningCycles = cycles0;
            runningTime = time0;
            stepCycles = stepCycles0;
            stepTime = stepTime0;
            PredictPoints(status, runningCycles, runningTime, stepCycles, stepTime);
        }
    }
    extensions.Clear();
    kinkAngles.Clear();
    for (int i = 0; i < points.Count(); ++i) {
        // Entry i belongs to the i-th point counted through all fronts: with fronts of 3 and 4
        // points, entry 4 is point 1 of the second front.
        const GrowthData& g = points[i].growth;
        extensions.Append({g.extension, g.trackedExtension});
        // kinkSum is the angle times the extension, so dividing gives the angle back. A point that
        // did not grow gets 0 instead of a division by zero.
        kinkAngles.Append({g.extension > 0.0 ? g.kinkSum / g.extension : 0.0, 0.0});
    }
}

void StepPredictor::PredictPoints(int& status, std::int64_t& runningCycles, double& runningTime,
                                  std::int64_t& stepCycles, double& stepTime) {
    CrackGrowthRate* rates = params->current_growth_model;
    // Without points no rate is asked for, so a growth model is demanded only when there is
    // something to evaluate.
    if (points.Count() > 0 && (rates == nullptr || !rates->cycleModel)) throw MissingData();
    const LoadStepMap* map = params->load_step_map ? params->load_step_map.get() : &growth->GetLoadStepMap(-1);
    const bool combined = params->quasi_static_loads.items.Count() > 0;
    // Done once ahead of the loop, with the same map that the view of each point is given below.
    if (combined) params->quasi_static_loads.BuildStepIndex(*map);
    const int lastIndex = map->NumSteps() - 1;
    const KTools::FemModel* model = params->material_table.model;

    for (int i = 0; i < points.Count(); ++i) {
        PointData& d = points[i];
        const FrontPoint& p = growth->steps[-1].fronts[d.front].points[d.point];
        d.growth = GrowthData();
        // The step's loads: the quasi-static combination when one is given, else the point's
        // factors of the last results step.
        KTools::Vec3D K;
        if (combined) {
            const FrontPointView view(&p.Ks, map);
            K = params->quasi_static_loads.SumSifs(view);
        } else if (lastIndex >= 0 && lastIndex < p.Ks.Count()) {
            K = p.Ks[lastIndex];
        }
        // Material and axes can differ from point to point, so the compliance is set anew for each
        // one, before its equivalent K is worked out.
        if (params->equiv_type == GrowthParams::EquivType::EQUIV_KRSS && p.SectId[0] >= 0)
            SetPointCompliance(*params, p.Coord, p.Axes, *materialTable, p.SectId[0], 0.0);
        // A K marked as having no value counts as zero, which makes the point THRESHOLD below
        // instead of feeding the marker into the formula.
        const double keq = K.x == kNoValue ? 0.0 : params->EquivalentK(K);
        GrowthPointState state;
        if ((d.flags & 2) != 0) state.yieldStress = d.yieldStress;
        // The flag is set only when the record has a temperature for the last load step. Without
        // it the growth model is told that the temperature is unknown.
        if ((p.mask & FrontPoint::kTemp) != 0 && lastIndex >= 0 && lastIndex < p.Temp.Count()) {
            state.flags |= GrowthPointState::kTemperatureKnown;
            state.temperature = p.Temp[lastIndex];
        }
        // Written as a negation so that a NaN also ends up here: NaN > 0 is false, while keq <= 0
        // would let it through to the rate.
        if (!(keq > 0.0)) {
            d.status = THRESHOLD;
            continue;
        }
        // The 0.0 is the stress ratio of a cycle from zero to the maximum, which makes the range
        // equal to keq. Status 1 means critical and 2 below the threshold; a rate of zero or NaN
        // is treated like 2.
        const GrowthRateResult r = rates->CycleRate(keq, 0.0, params->fem_units, &state);
        if (r.status == 1) {
            d.status = K_CRITICAL;
            continue;
        }
        if (r.status == 2 || !(r.rate > 0.0)) {
            d.status = THRESHOLD;
            continue;
        }
        // One zero-to-maximum cycle is one pass.
        d.status = ONE_PASS;
        d.growth.extension = r.rate;
        d.growth.cyclicExtension = r.rate;
        d.growth.cycles = 1;
        double theta = 0.0;
        if (model != nullptr && (p.mask & FrontPoint::kNodeId) != 0 && p.NodeId > 0) {
            const int material = NodeMaterial(*model, p.NodeId);
            auto* entry = params->material_table.entries.Lookup(material);
            if (entry != nullptr && *entry != nullptr) {
                // The material entry may be of a type without a kink criterion, or have no
                // computer set. The angle then stays 0 and the crack runs straight on.
                auto* kink = dynamic_cast<KinkCriterionData*>(entry->get());
                if (kink != nullptr && kink->computer) {
                    // The computer is shared through the material entry, so frame and context are
                    // set again for each point before the angle is computed; otherwise those of
                    // the previous point would still apply.
                    kink->computer->SetFrame(p.Axes[0], p.Axes[1]);
                    kink->computer->SetUserContext(growth, growth->steps.Count() - 1, d.front, d.point);
                    Fracture::Vec3K k3;
                    k3[0] = K.x;
                    k3[1] = K.y;
                    k3[2] = K.z;
                    theta = kink->computer->ComputeKinkAngle(k3);
                }
            }
        }
        // Weighted with the extension so that PredictStep can divide it out again: an angle of 0.5
        // and a rate of 0.002 give 0.001, and 0.001 / 0.002 is 0.5.
        d.growth.kinkSum = theta * r.rate;
    }

    // Tally: critical anywhere stops the step; no growing point is below threshold; otherwise
    // the status most points share, earlier in this order on a tie.
    bool critical = false;
    int counts[6] = {};
    // THRESHOLD is not in this list, so such points are not counted: with one ONE_PASS point and
    // five below the threshold the step is still ONE_PASS.
    static constexpr int kOrder[6] = {ONE_PASS, FULL_SCHED, STEP_LENGTH, MAX_CYCLES, MAX_TIME, CYCLE_TOO_LONG};
    for (int i = 0; i < points.Count(); ++i) {
        const int s = points[i].status;
        if (s == K_CRITICAL || s == TIME_CRITICAL) critical = true;
        for (int k = 0; k < 6; ++k)
            if (s == kOrder[k]) ++counts[k];
    }
    int best = -1;
    // Strictly greater, so on equal counts the earlier entry of kOrder stays. If nothing was
    // counted, best remains -1 and the step becomes THRESHOLD.
    for (int k = 0; k < 6; ++k)
        if (counts[k] > 0 && (best < 0 || counts[k] > counts[best])) best = k;
    status = critical ? K_CRITICAL : best < 0 ? THRESHOLD : kOrder[best];

    // A critical step yields no growth at all: the points that could have grown are cleared too,
    // and PredictStep then returns zeros for all of them. The status of each point is kept.
    if (status == K_CRITICAL || status == CYCLE_TOO_LONG) {
        for (int i = 0; i < points.Count(); ++i) points[i].growth = GrowthData();
        runningCycles = 0;
        runningTime = 0.0;
        stepCycles = 0;
        stepTime = 0.0;
    } else if (status == ONE_PASS) {
        FixedStep(runningCycles, runningTime, stepCycles, stepTime);
    } else if (status == STEP_LENGTH) {
        NotBuiltYet("StepPredictor::PredictPoints common step");
    } else {
        // The middle point of the list speaks for the whole step. The step's own values are
        // replaced, while the running totals are added to.
        const int mid = points.Count() / 2;
        stepCycles = (points.Count() == 0) ? 0 : points[mid].growth.cycles;
        stepTime = (points.Count() == 0) ? 0.0 : points[mid].growth.time;
        runningCycles += stepCycles;
        runningTime += stepTime;
    }
}

// Scales the growth of one cycle so that a chosen point advances by dist_step, with the others in
// proportion. For extensions of 0.25, 0.5 and 1.0, a scale_node of 0.5 and a dist_step of 1, the
// factor is 1 / 0.5 = 2, which gives 0.5, 1 and 2.
void StepPredictor::FixedStep(std::int64_t& runningCycles, double& runningTime, std::int64_t& stepCycles,
                              double& stepTime) {
    KTools::List<double> E;
    // Points that did not grow are left out, so the reference extension is never zero and the
    // division below is sound.
    for (int i = 0; i < points.Count(); ++i)
        if (points[i].growth.extension > 0.0) E.Append(points[i].growth.extension);
    double v = 1.0;
    if (E.Count() > 0) {
        std::sort(&E[0], &E[0] + E.Count());
        const double s = ClippedScale(variables->scale_node);
        // Rounds to the nearest place in the sorted list: 0 picks the smallest extension and 1 the
        // largest. With four extensions and a scale of 0.5, 3 * 0.5 + 0.5 = 2 picks the third.
        const int index = static_cast<int>((E.Count() - 1) * s + 0.5);
        v = variables->dist_step / E[index];
    }
    for (int i = 0; i < points.Count(); ++i) {
        GrowthData& g = points[i].growth;
        g.extension *= v;
        g.trackedExtension *= v;
        // The count goes through double and is cut, not rounded: one cycle with a factor of 2.7
        // becomes 2.
        g.cycles = static_cast<std::int64_t>(static_cast<double>(g.cycles) * v);
        g.time *= v;
        // Scaled along with the extension, which leaves their ratio, the kink angle, as it was.
        g.kinkSum *= v;
    }
    runningCycles = 0;
    runningTime = 0.0;
    stepCycles = (points.Count() == 0) ? 0 : points[0].growth.cycles;
    stepTime = (points.Count() == 0) ? 0.0 : points[0].growth.time;
}
