/*
 * Predicts how far each point of a crack front advances in one growth step, and builds life
 * tables, growth data and growth-rate trees from the same crack history. The central path is
 * PredictStep: it makes a GrowthPredictor, fills the point list from the last crack step, lets
 * PredictPoints grow each point on its own, then reconciles the points into one step through
 * FixedStep, CommonStep or the middle point. The points list is the shared state: its growth
 * records are written by the prediction, rescaled by the reconciling methods and read back as
 * extensions and kink angles. The life table, fatigue data and rate tree methods each make a fresh
 * predictor and don't use that list. History, parameters, variables and material table are
 * borrowed from the caller.
 */
#include "fracture/growth/step_predictor.hpp"
#include "fracture/rates/user_api.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "ktools/fem/fem_model.hpp"
#include "records/history/crack_growth.hpp"
#include "records/base/front_point_view.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/growth/load_event.hpp"
#include "records/base/load_step_map.hpp"
#include "fracture/growth/front_point_context.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace {

// Clips a scale-node fraction to [0, 1]: outside it the reference index would leave the list.
double ClippedScale(double s) { return std::clamp(s, 0.0, 1.0); }

}  // namespace

// Updates the first entry with this name or appends a new one, so repeated calls don't add
// duplicates: setting a name to 0.2 and then to 0.3 leaves one part holding 0.3.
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

// Returns the section number of an element that uses the node, or -1 when none does. A node on the
// border of two sections gets the section of whichever element comes first, so the answer there
// depends on element order.
int NodeMaterial(const KTools::FemModel& model, int nodeId) {
    // The node-to-element map is consulted only while the model marks its derived tables as
    // current. Otherwise the elements themselves are scanned, which is slower but doesn't depend
    // on the map.
    if (model.derivedTablesCurrent) {
        const std::span<const int> elems = model.nodeElemMap.Lookup(nodeId);
        if (elems.empty()) return -1;
        const KTools::FemModel::Elem* e = model.elems.Lookup(elems[0]);
        return e != nullptr ? e->section : -1;
    }
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const KTools::List<int>& nodes = it.Value().nodes;
        for (int k = 0; k < nodes.Count(); ++k)
            if (nodes[k] == nodeId) return it.Value().section;
    }
    return -1;
}

// Only addresses are kept, so all four objects must outlive the predictor, and its methods write
// through them: the load schedule may be created in the parameters, for example.
StepPredictor::StepPredictor(CrackGrowth& g, GrowthParams& p, GrowthVariables& v, KTools::MaterialTable& table)
    : growth(&g), params(&p), variables(&v), materialTable(&table) {}

StepPredictor::~StepPredictor() = default;

// Bits 4 and 8 win over 16 and 32. Flags of 4|16 give 1, flags of 32 alone give 2, and no flags
// give 0.
int StepPredictor::StatusOfFlags(int flags) {
    if ((flags & (4 | 8)) != 0) return 1;
    if ((flags & (16 | 32)) != 0) return 2;
    return 0;
}

int StepPredictor::SubcriticalGrowthStatus(int crackStep, GrowthParams& params, GrowthVariables& variables,
                                           CrackGrowth& growth, KTools::MaterialTable& table,
                                           KTools::List<FatigueGrowthData>& data, int option) {
    // Any other growth type yields 0, the same value as a subcritical run that raised no flag, and
    // leaves the data list as the caller passed it.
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
    // A null result means the growth type isn't subcritical; the two output lists are then left
    // untouched, not cleared.
    if (params.growth_type != GrowthParams::GrowthType::SUBCRITICAL) return nullptr;
    StepPredictor predictor(growth, params, variables, table);
    return predictor.BuildLifeTable(crackStep, option, first, second);
}

std::unique_ptr<GrowthPredictor::GrowthRateNode> MakeGrowthRateNode() {
    return std::make_unique<GrowthPredictor::GrowthRateNode>();
}

// Mirrors the load schedule recursively, one rate node per event, with children only under
// schedule events. A null event gives a leaf. Nodes point at the events without owning them, so
// the tree must not be used after the schedule is destroyed or rebuilt.
void BuildGrowthRateTree(GrowthPredictor::GrowthRateNode& node, const LoadEvent* event) {
    node.event = event;
    if (event == nullptr || event->typeBit != LoadEvent::kSchedule) return;
    for (int i = 0; i < event->children.Count(); ++i) {
        node.children.Append(MakeGrowthRateNode());
        // Index -1 is the child just appended, so each child node is paired with the event at the
        // same position.
        BuildGrowthRateTree(*node.children[-1], event->children[i].get());
    }
}

// Sorts the longest life first. The comparison is strict, as the standard sorts require: equal
// counts must compare false both ways.
bool CompareGrowthByCycles(const GrowthData& a, const GrowthData& b) { return a.cycles > b.cycles; }

bool CompareGrowthByTime(const GrowthData& a, const GrowthData& b) { return a.time > b.time; }

std::unique_ptr<LifeTable> StepPredictor::BuildLifeTable(int crackStep, int /*option*/,
                                                         KTools::List<double>& totalCycles,
                                                         KTools::List<double>& totalTime) {
    const int steps = growth->steps.Count();
    // A negative step counts back from the end: with 5 steps, -1 becomes 4. An empty history fails
    // the check below for any index, so the predictor and table are only made for a step that
    // exists.
    const int start = crackStep < 0 ? crackStep + steps : crackStep;
    if (start < 0 || start >= steps) throw std::out_of_range("BuildLifeTable: no such crack step");
    growthPredictor = std::make_unique<GrowthPredictor>(params->current_growth_model, params->fem_units, params);
    auto table = std::make_unique<LifeTable>();
    table->startStep = start;
    const StepIntegrationInput input{growth, params, materialTable, -1.0};
    table->status = RunStepIntegration(input, start, 0.075, 0.925, table->rows, nullptr);
    totalCycles.Clear();
    totalTime.Clear();
    // The cycles are summed as the integrator counts them, in integers, so that no total loses
    // a cycle to rounding however long the life.
    std::int64_t cycles = 0;
    double time = 0.0;
    for (const IntegrationData& row : table->rows) {
        // Each output entry is the total up to and including its row: rows of 100 and 250 cycles
        // give 100 and 350. Both lists therefore run parallel to the table's rows.
        cycles += row.stepCycles;
        time += row.stepTime;
        totalCycles.Append(static_cast<double>(cycles));
        totalTime.Append(time);
    }
    return table;
}

// Returns a reference into the crack history, so assigning to it changes the stored material
// number. It is good only while the step, front and point lists are not resized.
std::int16_t& StepPredictor::PointMaterialNumber(int step, int front, int point) {
    const int steps = growth->steps.Count();
    // Falls back to the last step when the step is past the end or has no such front. The order of
    // the tests matters: the front count is read only once the step is known to lie in the list.
    // With one front in step 3, asking for front 1 there looks in the last step instead.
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

// The indices are used as given, without the fallback or range checks of PointMaterialNumber, so
// the caller must pass a point that exists.
void StepPredictor::SetFractionalExtension(int step, int front, int point, const KTools::String& name,
                                           double value) {
    FrontPoint& p = growth->steps[step].fronts[front].points[point];
    // Optional fields of a front point count as present only through their mask bit, as
    // InitPointData does for yield stress and depth, so the bit has to be set along with the
    // value.
    p.mask |= FrontPoint::kFExt;
    SetNamedFraction(p.FExt, name, value);
}

void StepPredictor::SetPointCompliance(GrowthParams& params, const KTools::Vec3D& point,
                                       const KTools::Vec3D (&axes)[3], KTools::MaterialTable& table, int material,
                                       double temperature) {
    double frame[9];  // the table's layout: the local unit axes in the columns
    for (int i = 0; i < 3; ++i) {
        // Each pass fills one column, with the rows holding global x, y and z. A first axis of (0,
        // 1, 0) puts its 1 in frame[3].
        frame[0 + i] = axes[i].x;
        frame[3 + i] = axes[i].y;
        frame[6 + i] = axes[i].z;
    }
    // The orientation goes into the table before the compliance is requested, and it must belong
    // to the same point as the coordinates passed below.
    table.SetGlobalOrientation(frame);
    params.compliance = table.GetCompliance(material, point, temperature);
    params.compliance_set = true;
}

// Rebuilds the working list from the last crack step, in front order and then point order. An
// empty history or a last step without fronts leaves it empty, which the later methods accept.
void StepPredictor::InitPointData() {
    points.Clear();
    if (growth->steps.Count() == 0 || growth->steps[-1].fronts.Count() == 0) return;
    const CrackStep& last = growth->steps[-1];
    // Every front is checked before any point is added, so a throw leaves the list empty instead
    // of half filled. The axes are required because PredictPoints hands them to the kink computer.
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
            // These bits tell the predictor which fields hold real values; PredictPoints passes
            // them on as path.known. Bit 16 is set for every point, 2 comes with the yield stress
            // and 8 with the depth, so a point with both carries 26.
            d.flags = 16;
            d.coordinates = p.Coord;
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

namespace {

constexpr std::int64_t kMaxInt64 = std::numeric_limits<std::int64_t>::max();

std::unique_ptr<LoadSequenceModel> MakeRetardation(GrowthParams& P)
{
    // Static, so the reference handed to a model stays valid after this function returns. It
    // stands in when no yield stress table is given.
    static const KTools::InterpFunc noTable;
    const KTools::InterpFunc& ys = P.ys_vs_temp ? *P.ys_vs_temp : noTable;
    if (P.load_sequence_alg == GrowthParams::LoadSequenceAlg::GEN_WILLENBORG)
        return std::make_unique<GenWillenborg>(P.current_growth_model, P.fem_units, P.willenborg_shutoff, ys);
    if (P.load_sequence_alg == GrowthParams::LoadSequenceAlg::MOD_GEN_WILLENBORG)
        return std::make_unique<ModGenWillenborg>(P.willenborg_phi0, ys);
    // Any other algorithm gives null, which PredictPoints tests for before it resets the model.
    return nullptr;
}

}  // namespace

// Reads the last crack step through the indices stored in the point, so the list must have been
// built by InitPointData from the history as it now stands.
double StepPredictor::NPos(const PointData& d) const
{
    return growth->steps[-1].fronts[d.front].points[d.point].NPos;
}

void StepPredictor::PredictStep(int& status, std::int64_t& runningCycles, double& runningTime,
                                std::int64_t& stepCycles, double& stepTime, KTools::List<SplitDouble>& extensions,
                                KTools::List<SplitDouble>& kinkAngles)
{
    growthPredictor = std::make_unique<GrowthPredictor>(params->current_growth_model, params->fem_units, params);
    if (params->load_sequence_alg != GrowthParams::LoadSequenceAlg::RET_NONE) {
        loadSequenceModel = MakeRetardation(*params);
        // The predictor gets a plain pointer while the member keeps ownership, so the model must
        // not be replaced as long as this predictor is in use.
        growthPredictor->retardation = loadSequenceModel.get();
    }
    InitPointData();
    // The totals are saved because PredictPoints changes them and also derives its cycle and time
    // limits from them. A second run that began at 10500 instead of 10000 would aim for 11000 with
    // a step of 500.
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
        const GrowthData& g = points[i].growth;
        extensions.Append({g.extension, g.trackedExtension});
        // kinkSum is weighted by extension, so dividing by the extension gives the mean angle. A
        // point that did not grow gets 0 rather than a division by zero.
        kinkAngles.Append({g.extension > 0.0 ? g.kinkSum / g.extension : 0.0, 0.0});
    }
}

void StepPredictor::PredictPoints(int& status, std::int64_t& runningCycles, double& runningTime,
                                  std::int64_t& stepCycles, double& stepTime)
{
    // PredictStep has normally made the predictor, with its retardation model attached; the one
    // made here for a direct call gets none.
    if (!growthPredictor)
        growthPredictor = std::make_unique<GrowthPredictor>(params->current_growth_model, params->fem_units, params);
    if (!params->load_schedule_data) params->load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    growthPredictor->schedule = params->load_schedule_data.get();
    CrackGrowthRate* rates = params->current_growth_model;
    // A growth model is needed only when there is something to grow, so an empty list passes
    // without one.
    if (points.Count() > 0 && rates == nullptr) throw MissingData();

    std::int64_t cycleLimit = kMaxInt64;
    double extensionLimit = kNoLimit, timeLimit = kNoLimit;
    switch (params->extension_type) {
    case GrowthParams::ExtensionType::DIST: extensionLimit = variables->dist_step; break;
    // Cycle and time limits are counts of the whole history: the step's end, from the running
    // values at its start.
    case GrowthParams::ExtensionType::CYCLES:
        // With 10000 cycles already run and a step of 500, the limit is 10500. The fraction of
        // cycles_step is dropped.
        cycleLimit = runningCycles + static_cast<std::int64_t>(variables->cycles_step);
        break;
    case GrowthParams::ExtensionType::TIME: timeLimit = runningTime + variables->time_step; break;
    default: break;
    }
    // A schedule with a dynamic pair event is run for a single pass, and the result is scaled
    // afterwards by FixedStep if ONE_PASS wins the tally. Other schedules may repeat without a
    // pass limit.
    const std::int64_t passLimit = (params->load_schedule_data->EventTypes() & LoadEvent::kDynamicPair) != 0 ? 1 : kMaxInt64;
    const KTools::FemModel* model = params->material_table.model;
    const int lastStep = growth->steps.Count() - 1;
    UserAPI& user = UserAPI::Instance();
    const bool userRates =
        user.IsLoaded() && (user.HooksPresent() & (UserAPI::kOnCyclesGrowthRate | UserAPI::kOnTimeGrowthRate)) != 0;

    for (int i = 0; i < points.Count(); ++i) {
        PointData& d = points[i];
        const FrontPoint& p = growth->steps[-1].fronts[d.front].points[d.point];
        FractureParams::KinkAngleComputer* kink = nullptr;
        if (model != nullptr && (p.mask & FrontPoint::kNodeId) != 0) {
            const int material = NodeMaterial(*model, p.NodeId);
            auto* entry = params->material_table.entries.Lookup(material);
            if (entry != nullptr && *entry != nullptr) {
                auto* data = dynamic_cast<KinkCriterionData*>(entry->get());
                if (data != nullptr && data->computer) {
                    kink = data->computer.get();
                    // The computer belongs to the material and is shared by its points, so the
                    // frame and context must be set anew for each point before the prediction.
                    // Without a matching material entry, kink stays null.
                    kink->SetFrame(p.Axes[0], p.Axes[1]);
                    kink->SetUserContext(growth, lastStep, d.front, d.point);
                }
            }
        }
        // One retardation model serves all points in turn, so it is reset to keep the load history
        // of one point from affecting the next.
        if (growthPredictor->retardation != nullptr) growthPredictor->retardation->Reset();
        FrontPointViewPair view;
        EventTemperatures temps;
        PairRows tableA, tableB;
        PrepareFrontPointEvaluation(*params->load_schedule_data, lastStep, d.front, d.point, *growth, *params,
                                    materialTable, view, temps, 0, tableA, tableB, 0);
        if (userRates) user.SetCurrent(growth, lastStep, d.front, d.point);
        PathPointData path;
        path.known = d.flags;
        path.yieldStress = d.yieldStress;
        path.depth = d.depth;
        path.coordinates[0] = d.coordinates.x;
        path.coordinates[1] = d.coordinates.y;
        path.coordinates[2] = d.coordinates.z;
        growthPredictor->PredictPoint(d.status, runningCycles, runningTime, d.growth, cycleLimit, extensionLimit,
                                      timeLimit, passLimit, view, temps, path, kink);
    }

    // Tally: critical anywhere stops the step; no growing point is below threshold; otherwise
    // the status most points share, earlier in this order on a tie.
    bool critical = false;
    int counts[6] = {};
    static constexpr int kOrder[6] = {ONE_PASS, FULL_SCHED, STEP_LENGTH, MAX_CYCLES, MAX_TIME, CYCLE_TOO_LONG};
    for (int i = 0; i < points.Count(); ++i) {
        const int s = points[i].status;
        if (s == K_CRITICAL || s == TIME_CRITICAL) critical = true;
        for (int k = 0; k < 6; ++k)
            if (s == kOrder[k]) ++counts[k];
    }
    int best = -1;
    // The strict comparison keeps the earlier status on a tie: three ONE_PASS and three FULL_SCHED
    // give ONE_PASS. Statuses outside kOrder are not counted, so one growing point outvotes any
    // number below threshold; with no counted point, best stays -1 and the result is THRESHOLD.
    for (int k = 0; k < 6; ++k)
        if (counts[k] > 0 && (best < 0 || counts[k] > counts[best])) best = k;
    status = critical ? K_CRITICAL : best < 0 ? THRESHOLD : kOrder[best];

    if (status == K_CRITICAL || status == CYCLE_TOO_LONG) {
        // Clearing the records makes PredictStep report zero extension and zero kink angle for
        // every point.
        for (int i = 0; i < points.Count(); ++i) points[i].growth = GrowthData();
        runningCycles = 0;
        runningTime = 0.0;
        stepCycles = 0;
        stepTime = 0.0;
    } else if (status == ONE_PASS) {
        FixedStep(runningCycles, runningTime, stepCycles, stepTime, cycleLimit);
    } else if (status == STEP_LENGTH) {
        CommonStep(runningCycles, runningTime, stepCycles, stepTime);
    } else {
        // These statuses leave each point's own growth unscaled, and the middle of the list stands
        // for the step: index 2 of 5 points.
        const int mid = points.Count() / 2;
        stepCycles = (points.Count() == 0) ? 0 : points[mid].growth.cycles;
        stepTime = (points.Count() == 0) ? 0.0 : points[mid].growth.time;
        runningCycles += stepCycles;
        runningTime += stepTime;
    }
}

// Scales the growth of a single pass up or down to the requested step. One factor applies to all
// points, so the ratios between their extensions, and each mean kink angle, are preserved.
void StepPredictor::FixedStep(std::int64_t& runningCycles, double& runningTime, std::int64_t& stepCycles,
                              double& stepTime, std::int64_t)
{
    int n = 0;
    std::int64_t cycleSum = 0;
    double timeSum = 0.0;
    KTools::List<double> E;
    for (int i = 0; i < points.Count(); ++i) {
        const double npos = NPos(points[i]);
        // Points near the ends of a front are left out of the means for cycles and time, but they
        // are still scaled with the rest.
        if (npos >= 0.1 && npos <= 0.9) {
            ++n;
            cycleSum += points[i].growth.cycles;
            timeSum += points[i].growth.time;
        }
        // Only positive extensions are candidates for the reference, so the division by E[index]
        // below can't be by zero.
        if (points[i].growth.extension > 0.0) E.Append(points[i].growth.extension);
    }
    const int type = params->extension_type;
    auto scaleAll = [&](double v, bool scaleCycles, bool scaleTime) {
        for (int i = 0; i < points.Count(); ++i) {
            GrowthData& g = points[i].growth;
            g.extension *= v;
            g.trackedExtension *= v;
            if (scaleCycles) g.cycles = static_cast<std::int64_t>(static_cast<double>(g.cycles) * v);
            if (scaleTime) g.time *= v;
            g.kinkSum *= v;
        }
    };
    if (type == GrowthParams::ExtensionType::DIST) {
        double v = 1.0;
        if (E.Count() > 0) {
            std::sort(&E[0], &E[0] + E.Count());
            const double s = ClippedScale(variables->scale_node);
            // Rounds to the nearest entry of the ascending list, 0 being the smallest extension
            // and 1 the largest. With extensions 0.1, 0.2 and 0.4, a scale of 0.5 gives index 1; a
            // dist_step of 0.5 then gives a factor of 2.5 and extensions of 0.25, 0.5 and 1.0.
            const int index = static_cast<int>((E.Count() - 1) * s + 0.5);
            v = variables->dist_step / E[index];
        }
        scaleAll(v, true, true);
    } else if (type == GrowthParams::ExtensionType::CYCLES) {
        const std::int64_t m = n > 0 ? cycleSum / n : 0;
        const double v = m == 0 ? variables->cycles_step
                                : static_cast<double>(static_cast<std::int64_t>(variables->cycles_step)) /
                                      static_cast<double>(m);
        scaleAll(v, false, true);
        // The count is set outright rather than scaled, so every point reports exactly the
        // requested cycles. With a mean of 200 and a step of 1000, extensions and times have grown
        // by a factor of 5.
        for (int i = 0; i < points.Count(); ++i) points[i].growth.cycles = static_cast<std::int64_t>(variables->cycles_step);
    } else if (type == GrowthParams::ExtensionType::TIME) {
        const double m = n > 0 ? timeSum / n : 0.0;
        const double v = m > 0.0 ? variables->time_step / m : variables->time_step;
        scaleAll(v, true, false);
        for (int i = 0; i < points.Count(); ++i) points[i].growth.time = variables->time_step;
    } else if (type == GrowthParams::ExtensionType::PASSES) {
        // Only whole passes count: a passes_step of 2.7 scales the single pass by 2.
        const double v = static_cast<double>(static_cast<std::int64_t>(variables->passes_step));
        scaleAll(v, true, true);
    }
    runningCycles = 0;
    runningTime = 0.0;
    stepCycles = (points.Count() == 0) ? 0 : points[0].growth.cycles;
    stepTime = (points.Count() == 0) ? 0.0 : points[0].growth.time;
}

// Points that reached the length limit did so after different lives. This picks the life of one
// reference point and recomputes every point's extension for that life from its own average rates.
void StepPredictor::CommonStep(std::int64_t& runningCycles, double& runningTime, std::int64_t& stepCycles,
                               double& stepTime)
{
    int j = 0;
    double cyclicSum = 0.0, timeSum = 0.0;
    KTools::List<GrowthData> L;
    for (int i = 0; i < points.Count(); ++i) {
        const GrowthData& g = points[i].growth;
        const double npos = NPos(points[i]);
        if (npos >= 0.1 && npos <= 0.9) {
            ++j;
            cyclicSum += g.cyclicExtension;
            timeSum += g.timeExtension;
        }
        if (g.extension > 0.0) L.Append(g);
    }
    // Without a growing point there is no reference life. The return leaves the point records, the
    // step counts and the running totals as they came in.
    if (L.Count() == 0) {
        KTools::Logger::Instance().Warning("%s", KTools::Translate("Cycle count and time count both zero; leading to NULL extension"));
        KTools::Logger::Instance().Warning("%s", KTools::Translate("dadN possibly too high, leading to excessive extension for one cycle"));
        return;
    }
    const double meanCyclic = j > 0 ? cyclicSum / j : cyclicSum;
    const double meanTime = j > 0 ? timeSum / j : timeSum;
    // The larger mean decides whether lives are ranked by cycles or by time. If no point lies in
    // the middle range, both means are 0 and cycles are used. The stable sort keeps front order
    // among equal lives.
    if (meanCyclic >= meanTime)
        std::stable_sort(&L[0], &L[0] + L.Count(), CompareGrowthByCycles);
    else
        std::stable_sort(&L[0], &L[0] + L.Count(), CompareGrowthByTime);
    const double s = ClippedScale(variables->scale_node);
    // The list runs from longest life to shortest, so 0 picks the slowest point and 1 the fastest.
    // For lives of 900, 700, 500 and 300 cycles, 0.5 gives index 2 and so 500. L holds copies, so
    // the updates below can't alter the reference.
    const GrowthData& ref = L[static_cast<int>((L.Count() - 1) * s + 0.5)];
    const std::int64_t N = ref.cycles;
    const double T = ref.time;
    for (int i = 0; i < points.Count(); ++i) {
        GrowthData& g = points[i].growth;
        const double c = static_cast<double>(g.cycles), t = g.time;
        // A point that grew only by time has no cycles, and the other way round; its missing rate
        // becomes 0 instead of a division by zero. An extension of 0.2 over 1000 cycles becomes
        // 0.1 when N is 500.
        const double cr = c != 0.0 ? g.cyclicExtension / c : 0.0, ctr = c != 0.0 ? g.cyclicTrackedExtension / c : 0.0;
        const double tr = t != 0.0 ? g.timeExtension / t : 0.0, ttr = t != 0.0 ? g.timeTrackedExtension / t : 0.0;
        const double ext = T * tr + static_cast<double>(N) * cr;
        const double tracked = T * ttr + static_cast<double>(N) * ctr;
        const double parts = g.cyclicExtension + g.timeExtension;
        // The sum is scaled by new over old extension, so the mean angle PredictStep derives from
        // it doesn't change. It relies on the cyclic and time parts still holding their values
        // from before the rescaling.
        g.kinkSum = parts != 0.0 ? ext / parts * g.kinkSum : 0.0;
        g.extension = ext;
        g.trackedExtension = tracked;
    }
    stepCycles = N;
    stepTime = T;
    runningCycles += N;
    runningTime += T;
}

// Collects one data entry per front point of the step, in front and point order, and merges the
// findings of all points into one flag word. Unlike BuildLifeTable, it doesn't count negative
// steps from the end: a step out of range returns empty data and flags of 0.
void StepPredictor::ComputeFatigueData(int& flags, KTools::List<FatigueGrowthData>& out, int crackStep, int pairFlag)
{
    growthPredictor = std::make_unique<GrowthPredictor>(params->current_growth_model, params->fem_units, params);
    if (!params->load_schedule_data) params->load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    growthPredictor->schedule = params->load_schedule_data.get();
    // These four are shared by all points of the step, and the below flags start true, so the
    // verdict after the loops covers the whole step rather than the last point.
    bool hasCyclic = false, hasTime = false, cyclicBelow = true, timeBelow = true;
    flags = 0;
    out.Clear();
    if (crackStep < 0 || crackStep >= growth->steps.Count()) return;
    CrackStep& step = growth->steps[crackStep];
    for (int i = 0; i < step.fronts.Count(); ++i) {
        for (int j = 0; j < step.fronts[i].points.Count(); ++j) {
            FrontPointViewPair view;
            EventTemperatures temps;
            PairRows tableA, tableB;
            PrepareFrontPointEvaluation(*params->load_schedule_data, crackStep, i, j, *growth, *params, materialTable,
                                        view, temps, 0, tableA, tableB, pairFlag);
            out.AppendDefault();
            out[-1].npos = step.fronts[i].points[j].NPos;
            PathPointData path;
            int status = 0;
            growthPredictor->CollectEventData(status, hasCyclic, hasTime, cyclicBelow, timeBelow, view, temps, path,
                                              out[-1]);
            if (hasCyclic) flags |= status & 4;
            if (hasTime) flags |= status & 8;
        }
    }
    // The below-threshold bits are considered only if no point raised 4 or 8. When both kinds are
    // below, 32 replaces 16; StatusOfFlags maps either to 2.
    if (flags == 0) {
        if (hasCyclic && cyclicBelow) flags = 16;
        if (hasTime && timeBelow) flags = 32;
    }
}

void StepPredictor::ComputeGrowthRateTree(std::unique_ptr<GrowthPredictor::GrowthRateNode>& root, int crackStep,
                                          int pairOption, KTools::List<KTools::List<double>>& pairTableA,
                                          KTools::List<KTools::List<double>>& pairTableB)
{
    growthPredictor = std::make_unique<GrowthPredictor>(params->current_growth_model, params->fem_units, params);
    if (!params->load_schedule_data) params->load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    growthPredictor->schedule = params->load_schedule_data.get();
    // The tree is built before the step is checked, so a step out of range still returns the full
    // structure, with no rates added.
    root = MakeGrowthRateNode();
    BuildGrowthRateTree(*root, params->load_schedule_data->root.get());
    if (crackStep < 0 || crackStep >= growth->steps.Count()) return;
    CrackStep& step = growth->steps[crackStep];
    for (int i = 0; i < step.fronts.Count(); ++i) {
        for (int j = 0; j < step.fronts[i].points.Count(); ++j) {
            FrontPointViewPair view;
            EventTemperatures temps;
            // The pair tables belong to the caller and are passed on for every point, whereas
            // ComputeFatigueData uses fresh ones per point.
            PrepareFrontPointEvaluation(*params->load_schedule_data, crackStep, i, j, *growth, *params, materialTable,
                                        view, temps, pairOption, pairTableA, pairTableB, 0);
            PathPointData path;
            // Every point adds into the same tree, so it must match the schedule that the
            // predictor and the evaluation above use.
            growthPredictor->AddGrowthRates(view, temps, path, *root);
        }
    }
}
