/*
 * Turns finite element results around a crack front into fracture values at points along it, and
 * keeps them in the last step of a CrackGrowth. Compute and ComputeCOD take the same path: resolve
 * the reference temperature, build the step list, check that the results are there, mark the
 * front, run one method, and turn its records into points that StoreFrontPoints merges or
 * replaces. A step's index in that list is also its index in the value lists of a point, which the
 * modal pairing relies on. The functions returning text only look for doubtful input and return an
 * empty string when they have nothing to report. RecordFrontGeometry stores points without
 * results.
 */
#include "fracture/params/fracture_driver.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <limits>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "fracture/params/disp_correlation.hpp"
#include "fracture/params/j_rings.hpp"
#include "fracture/params/iterators/layer_iterator_factory.hpp"
#include "fracture/params/m_integral.hpp"
#include "fracture/params/vcct.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/platform.hpp"
#include "mesh_common/debug_log_file.hpp"

namespace FractureParams {

// Gives the front nodes their position along the front as a share of its length, summed over
// straight pieces between neighbours. Open nodes at distances 0, 1 and 3 get 0, 1/3 and 1. If the
// front is closed by a last piece of length 1, the total is 4 and they get 0, 0.25 and 0.75. An
// empty list gives an empty map.
FrontPositionMap FrontPositions(const KTools::List<int>& frontNodes, const KTools::FemModel& model, bool closed) {
    FrontPositionMap map;
    const int m = frontNodes.Count();
    if (m == 0) return map;
    KTools::List<double> s(m + 1);
    // An id the model does not hold is placed at the origin instead of stopping the computation.
    auto at = [&model](int id) {
        const KTools::FemModel::Node* n = model.FindNode(id);
        return n != nullptr ? n->position : KTools::Vec3D{};
    };
    s.Append(0.0);
    for (int j = 0; j + 1 < m; ++j) s.Append(s[j] + (at(frontNodes[j + 1]) - at(frontNodes[j])).Length());
    // The closing piece is added only when the list does not already end on its first node; a list
    // that repeats it has that piece in the sum. With it, s holds one entry more than there are
    // nodes, so its last entry is the total either way.
    if (closed && frontNodes[0] != frontNodes[m - 1]) s.Append(s[m - 1] + (at(frontNodes[0]) - at(frontNodes[m - 1])).Length());
    const double total = s[s.Count() - 1];
    for (int j = 0; j < m; ++j) {
        // A single node, or nodes that coincide, give a total of 0; they get position 0 instead of
        // a division by zero.
        const double v = total > 0.0 ? s[j] / total : 0.0;
        if (double* old = map.Find(frontNodes[j])) {
            *old = v;  // a node listed twice keeps its later value
        } else {
            map.Insert(frontNodes[j], v);
        }
    }
    return map;
}

// Appends one point and fills what the methods have in common. Callers then take the last element
// of the list to add their own values, and must set the matching mask bits themselves, since the
// mask tells which fields of a point are filled.
void AddFrontPoint(KTools::List<FrontPoint>& points, const PointHeader& header,
                   const KTools::List<double>& temperatures, const FrontPositionMap& positions) {
    points.AppendDefault();
    FrontPoint& p = points[points.Count() - 1];
    p.NodeId = header.frontNodeId;
    p.Coord = header.position;
    for (int i = 0; i < 3; ++i) p.Axes[i] = KTools::Vec3D{header.axes[i][0], header.axes[i][1], header.axes[i][2]};
    // Material ids are narrowed to 16 bits here, so larger ids do not keep their value.
    p.SectId[0] = static_cast<std::int16_t>(header.materialIds[0]);
    p.SectId[1] = static_cast<std::int16_t>(header.materialIds[1]);
    const double* pos = positions.Find(header.frontNodeId);
    p.NPos = pos != nullptr ? *pos : 0.0;
    // Position 0 is reserved for the first point. A later point that reads 0, such as the return
    // to the start of a closed front, is put at the end, 1.0. A node absent from the map also
    // reads as 0 and follows the same rule.
    if (p.NPos == 0.0 && points.Count() > 1) p.NPos = 1.0;
    p.mask |= FrontPoint::kNPos | FrontPoint::kCoord | FrontPoint::kAxes | FrontPoint::kNodeId | FrontPoint::kSectId;
    // The temperature bit is set only when there are values, so a reader of the mask does not meet
    // an empty list.
    if (temperatures.Count() > 0) {
        p.Temp = temperatures;
        p.mask |= FrontPoint::kTemp;
    }
}

// Rewrites the values of modal steps in place. An unpaired step gets a sign that makes the first K
// component non-negative. A pair, taken as the real and imaginary parts of one vibration, becomes
// its two opposite extremes. It needs the same step list the methods ran with, because k and the
// partner index address the value lists directly.
void PostProcessModalSteps(KTools::List<FrontPoint>& points, const KTools::List<LoadStepData>& steps) {
    constexpr double kQuarter = 1.570796326795;
    for (int k = 0; k < steps.Count(); ++k) {
        // Second parts are skipped because they are written together with their first part;
        // handling them again would combine numbers that were already combined.
        if (!steps[k].modal || steps[k].secondPart) continue;
        const int t = steps[k].partner;
        for (int i = 0; i < points.Count(); ++i) {
            FrontPoint& P = points[i];
            // Points whose K list does not reach both indices are left alone. That covers points
            // without K, such as those of a J-only run.
            if (P.Ks.Count() <= k || (t >= 0 && P.Ks.Count() <= t)) continue;
            // J and T are optional and may be shorter than K. With no partner t is negative, so
            // the test reduces to k.
            const bool hasJ = P.Js.Count() > std::max(k, t), hasT = P.Ts.Count() > std::max(k, t);
            if (t < 0) {
                // The sign of a mode shape is arbitrary, so a shape that closes the crack is
                // turned round. All three K components flip together, and J and T with them, which
                // keeps their signs relative to each other: (-2, 1, 0) becomes (2, -1, 0).
                if (P.Ks[k].x < 0.0) {
                    P.Ks[k] = KTools::Vec3D{-P.Ks[k].x, -P.Ks[k].y, -P.Ks[k].z};
                    if (hasJ) P.Js[k] = -P.Js[k];
                    if (hasT) P.Ts[k] = -P.Ts[k];
                }
                continue;
            }
            // Copies, not references: Ks[k] is overwritten below while both original parts are
            // still part of the calculation.
            const KTools::Vec3D re = P.Ks[k], im = P.Ks[t];
            const double a1 = std::atan2(im.x, re.x), a2 = std::atan2(im.y, re.y), a3 = std::atan2(im.z, re.z);
            const double A1 = std::hypot(re.x, im.x), A2 = std::hypot(re.y, im.y), A3 = std::hypot(re.z, im.z);
            // Evaluates the components at the phase where the first one peaks, adding a quarter
            // turn minus a1 to each phase. For real part (3, 1, 0) and imaginary part (4, 0, 0),
            // A1 is 5 and a1 about 0.927; the second component is 1 * sin(1.571 - 0.927) = 0.6, so
            // the result is (5, 0.6, 0).
            P.Ks[k] = KTools::Vec3D{A1, A2 * std::sin(a2 + (kQuarter - a1)), A3 * std::sin(a3 + (kQuarter - a1))};
            // Half a cycle later each component has the opposite sign. This reads the new Ks[k],
            // so it has to follow the line above; the example gives (-5, -0.6, 0).
            P.Ks[t] = KTools::Vec3D{-P.Ks[k].x, -P.Ks[k].y, -P.Ks[k].z};
            if (hasJ) {
                // J has no phase relation to K here: the two parts are combined to their
                // amplitude, 3 and 4 giving 5, and the partner takes the negative of that combined
                // value. T is treated alike.
                P.Js[k] = std::hypot(P.Js[k], P.Js[t]);
                P.Js[t] = -P.Js[k];
            }
            if (hasT) {
                P.Ts[k] = std::hypot(P.Ts[k], P.Ts[t]);
                P.Ts[t] = -P.Ts[k];
            }
        }
    }
}

// Writes the points of one run into the last step. If the front already holds the same number of
// points they are merged, which keeps what this run does not concern; otherwise the front is reset
// and filled anew. producedMask names the kinds of result the run delivered.
void StoreFrontPoints(CrackGrowth& growth, int front, const KTools::List<FrontPoint>& points, int producedMask) {
    int stored = 0;
    // With no steps last is -1, and a front not yet in the step counts as holding 0 points; both
    // lead to the reset branch.
    const int last = growth.steps.Count() - 1;
    if (last >= 0 && front < growth.steps[last].fronts.Count()) stored = growth.steps[last].fronts[front].points.Count();
    if (last >= 0 && stored == points.Count() && stored > 0) {
        KTools::List<FrontPoint>& old = growth.steps[last].fronts[front].points;
        const int methodBits = FrontPoint::kKs | FrontPoint::kJs | FrontPoint::kTs | FrontPoint::kGs |
                               FrontPoint::kEPJs | FrontPoint::kCODs;
        // Kinds of result this run did not produce are removed, so that values from an earlier run
        // do not stand beside new ones as if they belonged together. A run that produced Ks and Js
        // drops stored Ts, Gs, EPJs and CODs. Bits outside methodBits, such as kDcPoint, are not
        // touched here.
        const int stale = methodBits & ~producedMask;
        for (int i = 0; i < old.Count(); ++i) {
            FrontPoint& p = old[i];
            if (stale & FrontPoint::kKs) p.Ks.Clear();
            if (stale & FrontPoint::kJs) p.Js.Clear();
            if (stale & FrontPoint::kTs) p.Ts.Clear();
            if (stale & FrontPoint::kGs) p.Gs.Clear();
            if (stale & FrontPoint::kEPJs) p.EPJs.Clear();
            if (stale & FrontPoint::kCODs) p.CODs.Clear();
            // The mask loses the same bits as the lists that were cleared, or it would announce
            // values that are gone.
            p.mask &= ~stale;
        }
        growth.MergePoints(last, front, points);
        return;
    }
    // Without any step, index 0 is passed and ResetFront has to create the step, since the next
    // line indexes the last one. The reference is taken after the reset because the reset may
    // replace the storage.
    growth.ResetFront(last >= 0 ? last : 0, front);
    KTools::List<FrontPoint>& target = growth.steps[growth.steps.Count() - 1].fronts[front].points;
    for (int i = 0; i < points.Count(); ++i) target.Append(points[i]);
}

// Returns the factor for crack-face tractions in one substep: the value, at that substep's time,
// of the amplitude named by the first usable condition of the load step. Without such a condition,
// or when the time is unknown or not positive, it is 1.
double CrackFaceTractionScale(int loadStep, int substep, KTools::FemModel& model, const KTools::FemResults& results,
                              KTools::Dict<KTools::ResultsId, double>& cache) {
    const KTools::ResultsId id{loadStep, substep};
    if (const double* known = cache.Find(id)) return *known;
    const double* time = results.stepTimes.Find(id);
    const double t = time != nullptr ? *time : 0.0;
    double scale = 1.0;
    const KTools::FemModel::LoadStep* step =
        (t > 0.0 && loadStep < model.loadSteps.Count()) ? model.GetLoadStep(loadStep) : nullptr;
    if (step != nullptr) {
        for (int i = 0; i < step->conditionIds.Count(); ++i) {
            const KTools::FemModel::BoundCond* bc = step->GetBoundCond(i);
            // The conditions below are passed over one at a time, so one that names no usable
            // amplitude does not keep a later one from deciding.
            if (bc == nullptr || !bc->values) continue;
            const KTools::FemModel::ValueDict& values = *bc->values;
            if (values.Find(KTools::String("CFT_type")) == nullptr ||
                values.Find(KTools::String("CFT_AMPLITUDE")) == nullptr)
                continue;
            KTools::String type, name;
            try {
                KTools::FemModel::GetStringValue(values, type, "CFT_type");
                KTools::FemModel::GetStringValue(values, name, "CFT_AMPLITUDE");
            } catch (const KTools::FemModel::MissingValueError&) {
                continue;  // values of another kind name no amplitude
            } catch (const KTools::FemModel::ValueKindError&) {
                continue;
            }
            const int* amplitudeId = model.amplitudeNames.Find(name);
            KTools::FemModel::Amplitude* amplitude = amplitudeId != nullptr ? model.amplitudes.Find(*amplitudeId) : nullptr;
            if (amplitude == nullptr) continue;
            // Conditions of this type do not set the factor; if no other one does, it stays 1.
            if (type == KTools::String("CFT_FORCE")) continue;
            scale = amplitude->ValueAt(t);
            break;
        }
    }
    // The default of 1 is cached too, so the conditions are scanned once per load step and substep
    // even when nothing was found.
    cache.Insert(id, scale);
    return scale;
}

}  // namespace FractureParams

namespace FractureParams {

// Empties "debug_sif.txt" in the working directory and writes text into it; only a regular
// file of that name is written (a symbolic link in its place is not followed).
void WriteDebugFile(const std::string& text) {
    Msh3D::DebugLogFile file;
    // If the file cannot be opened the text is dropped without a message; the callers' return
    // codes do not depend on it.
    if (!file.Open("debug_sif.txt")) return;
    std::fwrite(text.data(), 1, text.size(), file.Handle());
}

namespace {

// The pointer belongs to the model and must not outlive it. Null stands for a step past the end, a
// missing step and a step without values; HasValue accepts that null, IntValue does not.
const KTools::FemModel::ValueDict* LoadStepValues(const KTools::FemModel& model, int loadStep) {
    if (loadStep >= model.loadSteps.Count()) return nullptr;
    const KTools::FemModel::LoadStep* ls = model.GetLoadStep(loadStep);
    return ls != nullptr && ls->values ? ls->values.get() : nullptr;
}

bool HasValue(const KTools::FemModel::ValueDict* v, const char* name) {
    return v != nullptr && v->Find(KTools::String(name)) != nullptr;
}

// Dereferences v, so it may be called only after HasValue has found a name in the same dictionary.
// A value that is not an integer gives the fallback, like a missing one.
int IntValue(const KTools::FemModel::ValueDict* v, const char* name, int fallback) {
    try {
        return KTools::FemModel::GetIntValue(*v, name);
    } catch (const KTools::FemModel::MissingValueError&) {
        return fallback;
    } catch (const KTools::FemModel::ValueKindError&) {
        return fallback;
    }
}

// Packs the settings into the bit set the methods take. It reads only flags, not ref_temp, so it
// does not matter whether that has been resolved yet. The opening calculations keep just four of
// these bits.
int BuildOptions(bool symmetric, const KTools::FemModel& model, const TemplateParams& tp, const SifCompParams& sif) {
    int o = 0;
    if (sif.do_therm_terms) o |= kThermal;
    // Set for exactly one section; a model without any does not count as single.
    if (model.sections.Count() == 1) o |= kSingleSection;
    if (sif.init_stress) o |= kInitialStress;
    if (sif.do_initial_strain) o |= kInitialStrain;
    if (symmetric) o |= kSymmetric;
    if (tp.tet_elems || tp.front_elem_type == TemplateParams::TET) o |= kTetElements;
    if (sif.large_rotations) o |= kLargeRotations;
    if (sif.do_epj) o |= kElasticPlasticJ;
    if (sif.finite_strains) o |= kFiniteStrains;
    return o;
}

// Fills ref_temp only when thermal terms are on and no value was given; a value from the user is
// left alone. The model's reference comes first, then 0. Afterwards ref_temp is no longer the
// "none" mark, which BuildSteps needs to keep steps thermal.
void ResolveRefTemperature(const KTools::FemModel& model, SifCompParams& sif) {
    if (!sif.do_therm_terms || sif.ref_temp != SifCompParams::kNoRefTemp) return;
    double t = 0.0;
    if (!model.GetRefTemp(t)) t = 0.0;
    sif.ref_temp = t;
}

// The parameters a computation runs with, ref_temp resolved. The caller's take the resolved
// ref_temp too, unless the model's initial temperatures are a field: they then keep the one they
// came with (none stays none), since the field is the stress-free state and a number written
// back would pass for the user's on the next computation (a growth step, a saved database).
SifCompParams ResolvedParams(const KTools::FemModel& model, SifCompParams& sif, bool initialField) {
    if (!initialField) ResolveRefTemperature(model, sif);
    SifCompParams resolved = sif;
    // Does nothing new when the caller's parameters were resolved above. With an initial field
    // this is where the copy gets its number while the caller's stay unresolved.
    ResolveRefTemperature(model, resolved);
    return resolved;
}

// The step list of the last crack step's map; fullFlags false: only the no-results flag.
KTools::List<LoadStepData> BuildSteps(KTools::FemModel& model, const KTools::FemResults& results,
                                      const SifCompParams& sif, const LoadStepMap& map, bool fullFlags) {
    // One entry is made per pair of the map and none is dropped, so an index in this list equals
    // the map's step index. Partner indices and the value lists of the points depend on that.
    KTools::List<LoadStepData> steps;
    const KTools::List<KTools::UPair<int>> pairs = map.GetStepList();
    KTools::Dict<KTools::ResultsId, double> cache;
    for (int i = 0; i < pairs.Count(); ++i) {
        steps.AppendDefault();
        LoadStepData& s = steps[i];
        s.loadStep = pairs[i].first;
        s.substep = pairs[i].second;
        const KTools::ResultsId id{s.loadStep, s.substep};
        // A step without displacements stays in the list as a placeholder and gets no other flags;
        // leaving it out would shift the indices of the steps after it.
        if (results.StepLacksDisplacement(0, KTools::FemResults::kDisplacement, id)) {
            s.noResults = true;
            continue;
        }
        if (!fullFlags) continue;
        if (sif.do_press_terms) s.tractionScale = CrackFaceTractionScale(s.loadStep, s.substep, model, results, cache);
        s.contact = sif.do_crack_face_contact;
        // thermal is only ever cleared in this function, so each of the conditions below can
        // switch the terms off but none can switch them back on.
        if (!sif.do_therm_terms || sif.ref_temp == SifCompParams::kNoRefTemp) s.thermal = false;
        const KTools::FemModel::ValueDict* v = LoadStepValues(model, s.loadStep);
        // Both names must be present and the second must read 0. A value that is not an integer
        // falls back to 1 and leaves the step thermal.
        if (HasValue(v, "CFT_new_load_step") && HasValue(v, "CFT_allow_therm_expan") &&
            IntValue(v, "CFT_allow_therm_expan", 1) == 0)
            s.thermal = false;
        if (HasValue(v, "modal_step")) {
            s.thermal = false;
            s.modal = true;
            int j = -1;
            // The first part of a modal pair is the step named by the value, or else substep 1 of
            // the same load step when this is substep 2. If (3,1) and (3,2) are entries 4 and 5,
            // entry 5 finds j = 4; entry 4 then gets partner 5, and entry 5 is marked as the
            // second part.
            if (HasValue(v, "modal_first_step")) {
                j = map.GetStepIndex(IntValue(v, "modal_first_step", 0));
            } else if (s.substep == 2) {
                j = map.GetStepIndex(s.loadStep, 1);
            }
            // The first part must come earlier in the list; anything else stays unpaired.
            if (j >= 0 && j < i) {
                steps[j].partner = i;
                s.secondPart = true;
            }
        }
    }
    return steps;
}

// Makes sure the front exists in the last step and records its ends, the first and last front
// node. Symmetry is only switched on here: passing false does not clear a mark set before. A front
// without nodes keeps its old ends.
void MarkFront(bool symmetric, const KTools::FemModel& model, const TemplateNodes::FrontData& front,
               CrackGrowth& growth, int frontIndex) {
    // With no steps yet, index 0 is passed and EnsureFront has to provide that step for the
    // setters that follow.
    const int last = growth.steps.Count() > 0 ? growth.steps.Count() - 1 : 0;
    growth.EnsureFront(last, frontIndex);
    if (symmetric) growth.SetSymmetry(last, frontIndex, true);
    if (front.frontNodes.Count() == 0) return;
    auto at = [&model](int id) {
        const KTools::FemModel::Node* n = model.FindNode(id);
        return n != nullptr ? n->position : KTools::Vec3D{};
    };
    growth.SetFrontStart(last, frontIndex, at(front.frontNodes[0]));
    growth.SetFrontStop(last, frontIndex, at(front.frontNodes[front.frontNodes.Count() - 1]));
}

}  // namespace

// Collects the stress-free temperature at each node from the conditions of the base step. An empty
// result means there is no field and the single reference temperature applies. That is the answer
// when no initial condition comes from a table, even if constant ones are present, and when the
// collected values are uniform.
StressFreeTemperatures InitialTemperatureField(const KTools::FemModel& model) {
    using BC = KTools::FemModel::BoundCond;
    StressFreeTemperatures field;
    if (model.loadSteps.Count() == 0) return field;
    const KTools::FemModel::LoadStep& base = model.loadSteps[0];
    // A temperature set the deck selects by its id sits in the base step also when it is selected
    // as a load or for the material, or by no step at all: it is the initial one only when the
    // base step names it so.
    const KTools::FemModel::ValueDict* baseValues = base.values.get();
    const bool namesInitial = HasValue(baseValues, "initial_temperature_id");
    const int initialSet = namesInitial ? IntValue(baseValues, "initial_temperature_id", 0) : 0;
    const auto initial = [&](const BC& bc) {
        if (!HasValue(bc.values.get(), "nas_sid")) return true;
        // The fallbacks differ on purpose of the comparison: an unreadable set id becomes -1 and
        // an unreadable initial id 0, so two unreadable ids do not match each other.
        return namesInitial && IntValue(bc.values.get(), "nas_sid", -1) == initialSet;
    };
    bool table = false;
    for (const int id : base.conditionIds) {
        const BC* bc = model.boundConds.Lookup(id);
        if (bc != nullptr && bc->type == BC::kTempTable && bc->hasTable != 0 && initial(*bc)) table = true;
    }
    if (!table) return field;
    // The order the cracked deck gives them to the solve in: the whole model's first, then each
    // set's and node's, the later winning where they meet.
    for (const bool wholeModel : {true, false})
        for (int i = 0; i < base.conditionIds.Count(); ++i) {
            const BC* bc = model.boundConds.Lookup(base.conditionIds[i]);
            if (bc == nullptr || (bc->type != BC::kTemp && bc->type != BC::kTempTable) ||
                bc->targetKind != BC::kTargetNodeSet || !initial(*bc))
                continue;
            const KTools::FemModel::IdSet* set = model.FindNodeSetById(bc->targetId);
            if (set == nullptr) continue;
            const bool all = set->id == 0 || set->name == KTools::FemModel::kAllNodesSetName;
            // The first pass takes only constant temperatures on the whole model, the second
            // everything else, tables on the all-nodes set included. So with 80 on node 5 listed
            // before 20 on all nodes, node 5 still ends at 80.
            if ((bc->type == BC::kTemp && all) != wholeModel) continue;
            // A condition without a scale of its own in the list counts in full.
            const double scale = i < base.conditionScales.Count() ? base.conditionScales[i] : 1.0;
            if (bc->type == BC::kTemp) {
                KTools::List<int> ids;
                if (all) {
                    // For the whole model the ids come from the model's own nodes, not from the
                    // set.
                    for (auto n = model.nodes.Begin(); n.Valid(); n.Next()) ids.Append(n.Key());
                } else {
                    set->GetNodeIds(ids, true);
                }
                // Assigning through FindOrInsert overwrites an earlier value, which is what lets
                // the later condition win.
                for (const int id : ids) field.FindOrInsert(id) = bc->value[0] * scale;
                continue;
            }
            // A table index outside the set's tables passes the condition over, and nodes the
            // table does not list keep what an earlier condition gave them.
            if (bc->hasTable == 0 || bc->tableIndex < 0 || bc->tableIndex >= set->valueTables.Count()) continue;
            const KTools::Dict<int, double>& values = set->valueTables[bc->tableIndex];
            for (auto it = values.Begin(); it.Valid(); it.Next()) field.FindOrInsert(it.Key()) = it.Value() * scale;
        }
    // One value on every node is the single temperature the analysis starts from, no field; the
    // values a remesh carries onto new nodes by place may differ from it in their last digits.
    bool uniform = model.nodes.Count() > 0;
    double low = 0.0, high = 0.0;
    bool first = true;
    for (auto n = model.nodes.Begin(); n.Valid() && uniform; n.Next()) {
        const double* t = field.Find(n.Key());
        // A node without a value means the field does not cover the model, so it cannot stand for
        // one temperature and is kept.
        if (t == nullptr) {
            uniform = false;
            break;
        }
        low = first ? *t : std::min(low, *t);
        high = first ? *t : std::max(high, *t);
        first = false;
    }
    // The spread is measured relative to the values, but to no less than 1. Around 20 the limit is
    // 2e-8: a spread of 1e-8 counts as one temperature and empties the field, 20 beside 20.1 keeps
    // it.
    if (uniform && high - low <= 1e-9 * std::max(1.0, std::max(std::fabs(low), std::fabs(high)))) field.Clear();
    return field;
}

// Stops at the first element whose material has no properties. The elements are walked one by one,
// so the cost grows with the whole model, not with the crack front.
bool CheckMaterialData(const KTools::FemModel& model) {
    if (model.materials.Count() == 0) {
        std::cout << "No material data!" << std::endl;
        return false;
    }
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const KTools::FemModel::Section* section = model.FindSectionById(it.Value().section);
        // An element whose number matches no section is taken to name its material directly.
        const int material = section != nullptr ? section->material : it.Value().section;
        if (model.FindMatProps(material) == nullptr) {
            std::cout << "Element material doesn't match any material property!" << std::endl;
            return false;
        }
    }
    return true;
}

// Returns the first obstacle found, or kComputed. loadCase -1 checks the steps of the map, another
// value just that load case. A missing result also sets LastMissingNode, which the caller can read
// to name the node.
int CheckResultData(KTools::FemModel& model, const KTools::FemResults& results, const TemplateNodes::FrontData& front,
                    const SifCompParams& sif, int loadCase, const LoadStepMap& map) {
    if (loadCase == 1 && model.loadSteps.Count() == 1) return kNoDisplacements;
    // Building this map changes the model, which is why it is not const here. The early return
    // above leaves it unbuilt.
    model.BuildNodeElemMap();
    if (!CheckMaterialData(model)) return kNoMaterial;
    const KTools::List<KTools::UPair<int>> pairs = map.GetStepList();
    for (int k = 0; k < front.nodes.Count(); ++k) {
        const int n = front.nodes[k];
        for (int pass = 0; pass < 2; ++pass) {
            // Missing temperatures matter only when thermal terms will use them, so the second
            // pass is cut short otherwise.
            if (pass == 1 && !sif.do_therm_terms) break;
            const auto type = pass == 0 ? KTools::FemResults::kDisplacement : KTools::FemResults::kTemperature;
            const char* what = pass == 0 ? "No displacements at node: " : "No temperature at node: ";
            std::string line;
            if (loadCase == -1) {
                for (int i = 0; i < pairs.Count() && line.empty(); ++i) {
                    const KTools::ResultsId id{pairs[i].first, pairs[i].second};
                    // A step with no displacements at all is not an error, because BuildSteps
                    // marks it as without results and the methods can pass over it. What fails is
                    // a step that has displacements but lacks the wanted value at this node.
                    if (results.HasResult(n, KTools::FemResults::kNodalGroup, type, id) ||
                        results.StepLacksDisplacement(0, KTools::FemResults::kDisplacement, id))
                        continue;
                    line = what + std::to_string(n) + " for step: " + std::to_string(id.first) +
                           " and substep: " + std::to_string(id.second);
                }
            } else {
                int first = 0, last = 0;
                // For one load case the last substep of its range is the one checked.
                map.GetIndexRange(loadCase, first, last);
                int ls = 0, sub = 0;
                map.GetLoadSubStep(last, ls, sub);
                if (!results.HasResult(n, KTools::FemResults::kNodalGroup, type, KTools::ResultsId{loadCase, sub}))
                    line = what + std::to_string(n) + " for load case: " + std::to_string(loadCase);
            }
            if (line.empty()) continue;
            // Nodes are tried in order, displacement before temperature, so this is the first node
            // with a gap and not a list of them.
            LastMissingNode = n;
            if (pass == 0) {
                WriteDebugFile(line + "\n");
                return kNoDisplacements;
            }
            // The temperature message goes to standard output and the debug file is emptied, so a
            // displacement message from an earlier run does not remain in it.
            WriteDebugFile("");
            std::cout << line << std::endl;
            return kNoTemperatures;
        }
    }
    return kComputed;
}

namespace {

// Whether a load step after the base step carries a temperature other than `reference`: one
// marked "has_nonzero_temp", a temperature condition from a table or by name, or a uniform one
// of another value (of any value over a field of initial temperatures).
bool CarriesThermalLoad(const KTools::FemModel& model, double reference, bool initialField) {
    // Starts at 1 because step 0 is the base step, whose temperatures are the initial state and
    // not a load.
    for (int i = 1; i < model.loadSteps.Count(); ++i) {
        const KTools::FemModel::LoadStep& step = model.loadSteps[i];
        if (HasValue(step.values.get(), "has_nonzero_temp")) return true;
        for (int c = 0; c < step.conditionIds.Count(); ++c) {
            const KTools::FemModel::BoundCond* bc = step.GetBoundCond(c);
            // The test relies on the enumerators for temperature loads lying together between
            // kTempTable and kLastTempLoad; a new kind has to be added inside that range to be
            // seen.
            if (bc == nullptr || bc->type < KTools::FemModel::BoundCond::kTempTable ||
                bc->type > KTools::FemModel::BoundCond::kLastTempLoad)
                continue;
            const bool uniform = (bc->type == KTools::FemModel::BoundCond::kTemp ||
                                  bc->type == KTools::FemModel::BoundCond::kSurfTemp) && bc->hasTable == 0;
            // The comparison is exact. With reference 20 a uniform load of 20 is no thermal load,
            // while 20.001 is one.
            if (!uniform || initialField || bc->value[0] != reference) return true;
        }
    }
    return false;
}

// Six significant digits for messages: 1234567 appears as 1.23457e+06.
KTools::String NumberText(double value) { return KTools::String::Format("%.6g", value); }

}  // namespace

// Tells the user when temperatures are present but the thermal terms are off. It looks first at
// the temperatures in the results; only if none were found at the template nodes does it ask
// whether the model carries a thermal load. Nothing is computed or stored, and the caller's
// parameters stay as they are.
KTools::String ThermalTermsLeftOut(KTools::FemModel& model, const KTools::FemResults& results,
                                   const KTools::List<TemplateNodes::FrontData>& fronts, const SifCompParams& sif,
                                   const LoadStepMap& map, bool jOnly) {
    // Displacement correlation reads K from the crack openings, which carry the thermal load
    // whole: it has no thermal terms because it needs none.
    if (!jOnly && sif.sif_method == SifCompParams::DISP_CORR) return {};
    if (sif.do_therm_terms) return {};
    // The reference the thermal terms would take (ResolveRefTemperature's): the parameters',
    // else the model's initial temperature, else 0.
    double modelReference = 0.0;
    const bool modelHasReference = model.GetRefTemp(modelReference);
    const bool known = sif.ref_temp != SifCompParams::kNoRefTemp || modelHasReference;
    const double reference = sif.ref_temp != SifCompParams::kNoRefTemp ? sif.ref_temp
                             : modelHasReference                        ? modelReference
                                                                        : 0.0;
    // A field of initial temperatures is the reference node by node, whatever ref_temp says.
    const StressFreeTemperatures field = InitialTemperatureField(model);
    const bool byNode = field.Count() > 0;
    // The steps the thermal terms would reach with do_therm_terms on.
    SifCompParams withTerms = sif;
    withTerms.do_therm_terms = true;
    // Both settings are needed: with the terms off, or with no reference, BuildSteps would clear
    // the thermal flag of the steps and nothing would be compared. Pressure terms are off to spare
    // the search for traction factors, which is not used here.
    withTerms.ref_temp = reference;
    withTerms.do_press_terms = false;
    const KTools::List<LoadStepData> steps = BuildSteps(model, results, withTerms, map, true);
    // Differences up to a millionth of the reference are treated as rounding: 2e-5 for a reference
    // of 20, and 1e-6 for references of magnitude 1 or less.
    const double tolerance = 1e-6 * std::max(1.0, std::fabs(reference));
    double largest = 0.0;
    int largestStep = -1;
    bool anyTemperature = false;
    for (int i = 0; i < steps.Count(); ++i) {
        const LoadStepData& step = steps[i];
        // Modal steps and steps that switch thermal expansion off are left out, since the terms
        // would not act there either.
        if (step.noResults || !step.thermal) continue;
        const KTools::ResultsId id{step.loadStep, step.substep};
        for (const TemplateNodes::FrontData& front : fronts) {
            for (const int node : front.nodes) {
                if (!results.HasResult(node, KTools::FemResults::kNodalGroup, KTools::FemResults::kTemperature, id))
                    continue;
                // Set before the comparison, so temperatures that equal the reference count as
                // present and rule out the second message.
                anyTemperature = true;
                const double t = results.GetScalar(node, KTools::FemResults::kNodalGroup,
                                                   KTools::FemResults::kTemperature, id);
                const double* own = byNode ? field.Find(node) : nullptr;
                // A node the field does not list falls back to the single reference.
                const double difference = t - (own != nullptr ? *own : reference);
                // The size decides, but the sign is kept: of +30 and -50, -50 is remembered and
                // appears in the message.
                if (std::fabs(difference) > tolerance && std::fabs(difference) > std::fabs(largest)) {
                    largest = difference;
                    largestStep = step.loadStep;
                }
            }
        }
    }
    const KTools::String what = jOnly ? "J by element rings leaves"
                                : sif.sif_method == SifCompParams::VCCT ? "VCCT leaves"
                                                                        : "The SIFs leave";
    const KTools::String wrong = jOnly ? " so J may be wrong in sign and size."
                                       : " so K may be wrong in sign and size.";
    const KTools::String way =
        byNode ? KTools::String(" Compute with do_therm_terms=true (the stress-free state is the model's initial "
                                "temperature at each node).")
               : " Compute with do_therm_terms=true and ref_temp=" +
                     (known ? NumberText(reference) + " (the stress-free temperature)."
                            : KTools::String("<the stress-free temperature>."));
    const KTools::String from =
        byNode ? KTools::String("the model's initial temperatures")
               : "the reference temperature " + NumberText(reference) +
                     (known ? KTools::String() : KTools::String(" (none set)"));
    if (largestStep >= 0)
        return "The results hold temperatures that differ from " + from +
               " at the crack-front template nodes (by up to " + NumberText(largest) + " in load step " +
               KTools::String(largestStep) + "). " + what +
               " the thermal terms out (do_therm_terms is off)," + wrong + way;
    if (!anyTemperature && CarriesThermalLoad(model, reference, byNode))
        return "The model carries a thermal load, but its results hold no temperatures at the crack-front template "
               "nodes. " + what + " the thermal terms out (do_therm_terms is off)," + wrong +
               (byNode ? KTools::String(" Write the nodal temperatures with the results and compute with "
                                        "do_therm_terms=true (the stress-free state is the model's initial "
                                        "temperature at each node).")
                       : " Write the nodal temperatures with the results and compute with do_therm_terms=true and "
                         "ref_temp=" +
                             (known ? NumberText(reference) : KTools::String("<the stress-free temperature>")) + ".");
    return {};
}

// Reports load steps whose crack faces carry tractions while the pressure terms are off. Only
// steps in the map that have displacements count, as the others are not computed. Displacement
// correlation is exempt unless J is wanted.
KTools::String PressureTermsLeftOut(const KTools::FemModel& model, const KTools::FemResults& results,
                                    const SifCompParams& sif, const LoadStepMap& map, bool jOnly) {
    if (!jOnly && sif.sif_method == SifCompParams::DISP_CORR) return {};
    if (sif.do_press_terms) return {};
    using BC = KTools::FemModel::BoundCond;
    KTools::List<int> loaded;
    const KTools::List<KTools::UPair<int>> pairs = map.GetStepList();
    for (int i = 0; i < pairs.Count(); ++i) {
        const int loadStep = pairs[i].first;
        // Compares with the last entry alone, so a load step is named once as long as its substeps
        // follow each other in the map. A substep passed over below adds nothing, which leaves the
        // next substep free to report the step.
        if (loaded.Count() > 0 && loaded[loaded.Count() - 1] == loadStep) continue;
        if (loadStep < 0 || loadStep >= model.loadSteps.Count()) continue;
        const KTools::ResultsId id{loadStep, pairs[i].second};
        if (results.StepLacksDisplacement(0, KTools::FemResults::kDisplacement, id)) continue;
        const KTools::FemModel::LoadStep& step = model.loadSteps[loadStep];
        for (int c = 0; c < step.conditionIds.Count(); ++c) {
            const BC* bc = step.GetBoundCond(c);
            if (bc != nullptr && (bc->type == BC::kCftPress || bc->type == BC::kCftTract)) {
                loaded.Append(loadStep);
                break;
            }
        }
    }
    if (loaded.Count() == 0) return {};
    KTools::String steps = loaded.Count() == 1 ? KTools::String("load step ") : KTools::String("load steps ");
    for (int i = 0; i < loaded.Count(); ++i) {
        // Joins the numbers as prose: 2, 4 and 7 become "load steps 2, 4 and 7".
        if (i > 0) steps += i + 1 == loaded.Count() ? " and " : ", ";
        steps += KTools::String(loaded[i]);
    }
    const KTools::String what = jOnly ? "J by element rings leaves"
                                : sif.sif_method == SifCompParams::VCCT ? "VCCT leaves"
                                                                        : "The SIFs leave";
    const KTools::String value = jOnly ? "J" : "K";
    return what + " the crack-face pressure terms out (do_press_terms is off), while the crack faces carry tractions "
                  "in " + steps + ", so " + value + " may be wrong in sign and size. Compute with do_press_terms=true.";
}

namespace {

// The significant digits of the shortest text that reads back as `v` (finite, not zero).
int ShortestDigits(double v) {
    char text[64];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific);
    int digits = 0;
    // Counts digits up to the exponent only, passing over sign and point. 0.125 is written as
    // 1.25e-01 and gives 3; 1.0 is written as 1e+00 and gives 1.
    for (const char* c = text; c < r.ptr && *c != 'e'; ++c)
        if (*c >= '0' && *c <= '9') ++digits;
    return digits;
}

// `v` rounded to `digits` significant decimal digits, as a text of that many would read back.
double RoundedToDigits(double v, int digits) {
    char text[64];
    // In scientific form one digit stands before the point, so the precision is one less than the
    // digits wanted.
    const std::to_chars_result r =
        std::to_chars(text, text + sizeof text, v, std::chars_format::scientific, std::max(0, digits - 1));
    // Starts as v, so a text that cannot be read back returns the input unchanged.
    double back = v;
    std::from_chars(text, r.ptr, back, std::chars_format::scientific);
    return back;
}

}  // namespace

// Estimates how a set of numbers was written: the largest count of digits that one of them needs,
// and whether all of them could be single-precision values. Zeros and non-finite values say
// nothing and are skipped; if nothing else is present, the default record is returned.
WrittenPrecision PrecisionOfWrittenValues(const KTools::List<double>& values) {
    WrittenPrecision p;
    int digits = 0;
    for (const double v : values)
        if (v != 0.0 && std::isfinite(v)) digits = std::max(digits, ShortestDigits(v));
    if (digits == 0) return p;
    p.digits = std::min(digits, 17);
    // A single-precision value reads back as itself when written whole, and as its rounding to
    // the set's digits when written with fewer (Python 2 writes twelve); the digits are the
    // set's, since one value may need fewer than its neighbours.
    p.single = true;
    for (const double v : values) {
        if (v == 0.0 || !std::isfinite(v)) continue;
        // A value outside the range of float turns into 0 or infinity and rules single precision
        // out. Otherwise the float is rounded to the set's digits before comparing: 0.1 as a float
        // is about 0.1000000015, which at three digits reads 0.1 again and matches.
        const float f = static_cast<float>(v);
        if (!std::isfinite(f) || f == 0.0f || RoundedToDigits(static_cast<double>(f), p.digits) != v) {
            p.single = false;
            break;
        }
    }
    return p;
}

// The largest rounding error of a number of this size: half a unit of its last written decimal
// digit or half a unit of its last binary digit, whichever is coarser. For 0.25 with 3 digits the
// decimal part is 0.0005 and decides; with 9 digits in single precision it is 5e-10, and the
// binary part, about 1.5e-8, decides.
double WrittenResolution(double magnitude, const WrittenPrecision& precision) {
    const double m = std::fabs(magnitude);
    // Returns early for zero and non-finite input, whose logarithm could not be used below.
    if (m == 0.0 || !std::isfinite(m)) return 0.0;
    const double decimal = 0.5 * std::pow(10.0, std::floor(std::log10(m)) - precision.digits + 1);
    const double binary = std::ldexp(1.0, std::ilogb(m) - (precision.single ? 24 : 53));
    return std::max(decimal, binary);
}

// Compares the rounding error of the written displacements with the crack opening they should
// resolve, and returns a warning when the worst ratio over fronts and steps exceeds largestShare.
// The danger lies in a crack that moves far but opens little, since the error grows with the
// movement.
KTools::String OpeningBelowResolution(KTools::FemModel& model, const KTools::FemResults& results,
                                      const KTools::List<TemplateNodes::FrontData>& fronts,
                                      const TemplateParams& templateParams, const SifCompParams& sif,
                                      const LoadStepMap& map, double largestShare) {
    using R = KTools::FemResults;
    const KTools::List<LoadStepData> steps = BuildSteps(model, results, sif, map, false);
    double worst = 0.0, worstOpening = 0.0, worstMove = 0.0, worstResolution = 0.0;
    int worstFront = -1, worstStep = -1;
    WrittenPrecision worstPrecision;
    for (int f = 0; f < fronts.Count(); ++f) {
        const TemplateNodes::FrontData& front = fronts[f];
        // The largest displacement component at the template nodes, per step, and every
        // component for the precision they were written with.
        KTools::List<double> components;
        KTools::List<double> largest;
        for (int i = 0; i < steps.Count(); ++i) {
            // An entry is added before the skip, so largest keeps the same index as steps.
            largest.Append(0.0);
            if (steps[i].noResults) continue;
            const KTools::ResultsId id{steps[i].loadStep, steps[i].substep};
            for (const int node : front.nodes) {
                if (!results.HasResult(node, R::kNodalGroup, R::kDisplacement, id)) continue;
                const KTools::Vec3D u = results.GetVector(node, R::kNodalGroup, R::kDisplacement, id);
                for (const double c : {u.x, u.y, u.z}) {
                    // Non-finite components are collected as well, because
                    // PrecisionOfWrittenValues skips them; they are kept out of the maximum, which
                    // they would spoil.
                    components.Append(c);
                    if (std::isfinite(c)) largest[i] = std::max(largest[i], std::fabs(c));
                }
            }
        }
        const WrittenPrecision precision = PrecisionOfWrittenValues(components);
        // The same four bits that ComputeCOD keeps, so the openings judged here are found under
        // the same options as those it stores.
        const int options = BuildOptions(front.symmetric, model, templateParams, sif) &
                            (kSingleSection | kSymmetric | kTetElements | kLargeRotations);
        KTools::List<CODParams> recs;
        {
            // A quick look after the computation, which asked for the user's stop once a point.
            const KTools::CancelChecksOffScope quick;
            // The inner block ends right after this call, so the guard covers the opening
            // calculation and nothing later in the loop.
            CodMethod(recs, model, results, templateParams, front, steps, sif.ref_temp, options);
        }
        for (int i = 0; i < steps.Count(); ++i) {
            if (steps[i].noResults) continue;
            double opening = 0.0;
            for (const CODParams& rec : recs) {
                // A record may hold fewer steps than the list.
                if (i >= rec.COD.Count()) continue;
                const double length = rec.COD[i].Length();
                // a step the method could not read carries the largest doubles
                if (std::isfinite(length) && rec.COD[i].x < std::numeric_limits<double>::max())
                    opening = std::max(opening, length);
            }
            // A step in which no opening could be read, or the crack did not open, has no ratio
            // and would divide by zero.
            if (opening == 0.0) continue;
            // An opening is the difference of two displacements, each of which may be off by the
            // resolution, hence the factor 2. For movements of 0.25 with 7 digits the resolution
            // is 5e-8, doubled 1e-7; against an opening of 1e-5 the share is 0.01, reported as 1
            // %.
            const double resolution = 2.0 * WrittenResolution(largest[i], precision);
            const double share = resolution / opening;
            // The size, step and precision are kept together with the ratio, so that the message
            // describes one single case. On a tie the earlier one stays.
            if (share > worst) {
                worst = share;
                worstOpening = opening;
                worstMove = largest[i];
                worstResolution = resolution;
                worstFront = f;
                worstStep = steps[i].loadStep;
                worstPrecision = precision;
            }
        }
    }
    // worstFront is still -1 when no opening could be compared, which counts as nothing to report.
    if (worstFront < 0 || worst <= largestShare) return {};
    const KTools::String written =
        worstPrecision.single && worstPrecision.digits > 7
            ? KTools::String("in single precision (about 7 significant digits)")
            : KTools::String::Format("with %d significant digits", worstPrecision.digits);
    return "The results give the displacements " + written + ": at crack front " + KTools::String(worstFront + 1) +
           ", which moves by up to " + NumberText(worstMove) + " in load step " + KTools::String(worstStep) +
           ", they resolve the crack's opening near the front (" + NumberText(worstOpening) + ") only to " +
           NumberText(worstResolution) + ", " + KTools::String::Format("%.3g", 100.0 * worst) +
           " % of it, so the factors along that front may be rounding noise. Have the analysis code write its "
           "displacements in full double precision (ABAQUS: the job option output_precision=full), or analyse a "
           "smaller model around the crack whose cut faces carry the displacements of the whole part.";
}

// Runs one method along one front and stores its points in the last crack step. Returns kComputed,
// or the code of the check that failed. Besides growth it can change sif, whose ref_temp takes the
// resolved value when there is no initial field.
int Compute(bool symmetric, KTools::FemModel& model, const KTools::FemResults& results,
            const TemplateParams& templateParams, const TemplateNodes::FrontData& front, SifCompParams& sif,
            CrackGrowth& growth, int frontIndex, const FractureParams::InitialTensorTable& initialTensors, bool jOnly) {
    // The solve's stress-free state is its initial temperature at each node: a field of them
    // stands in for the one reference wherever it gives a node's.
    const StressFreeTemperatures field =
        sif.do_therm_terms ? InitialTemperatureField(model) : StressFreeTemperatures();
    // Null tells the methods to use the one reference temperature. The pointer refers to the local
    // field, so it is valid only during this call.
    const StressFreeTemperatures* stressFree = field.Count() > 0 ? &field : nullptr;
    const SifCompParams params = ResolvedParams(model, sif, stressFree != nullptr);
    const int options = BuildOptions(symmetric, model, templateParams, params);
    const LoadStepMap map = growth.GetLoadStepMap(-1);
    const KTools::List<LoadStepData> steps = BuildSteps(model, results, params, map, true);
    // The check comes before MarkFront, so missing results or materials leave growth as it was.
    const int check = CheckResultData(model, results, front, params, -1, map);
    if (check != kComputed) return check;
    const FrontPositionMap positions = FrontPositions(front.frontNodes, model, front.closed);
    MarkFront(symmetric, model, front, growth, frontIndex);
    const double refT = params.ref_temp;
    const bool notch = templateParams.temp_type == TemplateParams::NOTCH;
    KTools::List<FrontPoint> points;
    int produced = 0;
    // jOnly takes precedence over sif_method. The values go into EPJs, a separate list per point,
    // and not into Js.
    if (jOnly) {
        KTools::List<JOnlyParams> recs;
        JRingsMethod(recs, model, results, templateParams, front, steps, &initialTensors, refT, options, stressFree);
        for (int i = 0; i < recs.Count(); ++i) {
            AddFrontPoint(points, recs[i], recs[i].temperatures, positions);
            FrontPoint& p = points[points.Count() - 1];
            p.EPJs = recs[i].jByRing;
            p.mask |= FrontPoint::kEPJs;
        }
        produced = FrontPoint::kEPJs;
    } else if (params.sif_method == SifCompParams::M_INTEGRAL) {
        KTools::List<CrackParams> recs;
        ComputeMIntegral(recs, model, results, templateParams, front, steps, &initialTensors, refT, options,
                         stressFree);
        produced = FrontPoint::kKs | FrontPoint::kJs;
        for (int i = 0; i < recs.Count(); ++i) {
            AddFrontPoint(points, recs[i], recs[i].temperatures, positions);
            FrontPoint& p = points[points.Count() - 1];
            p.Ks = recs[i].K;
            p.Js = recs[i].J;
            p.mask |= FrontPoint::kKs | FrontPoint::kJs;
            // T is optional. Its bit enters produced as soon as one point has values, while the
            // mask of each point tells whether that point has them.
            if (recs[i].T.Count() > 0) {
                p.Ts = recs[i].T;
                p.mask |= FrontPoint::kTs;
                produced |= FrontPoint::kTs;
            }
        }
    } else if (params.sif_method == SifCompParams::DISP_CORR) {
        // Only the M-integral and the J rings are run for a notch. The refusal comes before
        // anything is stored, so points already on the front stay.
        if (notch) return kRefused;
        KTools::List<CrackParams> recs;
        DispCorrMethod(recs, model, results, templateParams, front, steps, refT, options);
        produced = FrontPoint::kKs;
        for (int i = 0; i < recs.Count(); ++i) {
            AddFrontPoint(points, recs[i], recs[i].temperatures, positions);
            FrontPoint& p = points[points.Count() - 1];
            p.Ks = recs[i].K;
            p.mask |= FrontPoint::kKs;
        }
    } else if (params.sif_method == SifCompParams::VCCT) {
        if (notch) return kRefused;
        KTools::List<CrackParams> recs;
        VcctMethod(recs, model, results, templateParams, front, steps, refT, options, stressFree);
        // K and G are taken separately, since a record may carry either without the other.
        // Whatever no record delivered stays out of produced and is cleared from the stored
        // points.
        for (int i = 0; i < recs.Count(); ++i) {
            AddFrontPoint(points, recs[i], recs[i].temperatures, positions);
            FrontPoint& p = points[points.Count() - 1];
            if (recs[i].K.Count() > 0) {
                p.Ks = recs[i].K;
                p.mask |= FrontPoint::kKs;
                produced |= FrontPoint::kKs;
            }
            if (recs[i].G.Count() > 0) {
                p.Gs = recs[i].G;
                p.mask |= FrontPoint::kGs;
                produced |= FrontPoint::kGs;
            }
        }
    }
    // Has to run after the value lists are filled and before they are stored; growth then holds
    // the combined values and not the raw real and imaginary parts.
    PostProcessModalSteps(points, steps);
    StoreFrontPoints(growth, frontIndex, points, produced);
    return kComputed;
}

// Stores crack openings only. Unlike Compute it refuses a notch before it touches sif or growth.
int ComputeCOD(bool symmetric, KTools::FemModel& model, const KTools::FemResults& results,
               const TemplateParams& templateParams, const TemplateNodes::FrontData& front, SifCompParams& sif,
               CrackGrowth& growth, int frontIndex) {
    if (templateParams.temp_type == TemplateParams::NOTCH) return kRefused;
    const SifCompParams params =
        ResolvedParams(model, sif, sif.do_therm_terms && InitialTemperatureField(model).Count() > 0);
    // Openings are read from displacements, so the bits for thermal, strain and stress terms are
    // dropped.
    const int options = BuildOptions(symmetric, model, templateParams, params) &
                        (kSingleSection | kSymmetric | kTetElements | kLargeRotations);
    const LoadStepMap map = growth.GetLoadStepMap(-1);
    // Without the full flags no step is marked modal, so there is nothing for
    // PostProcessModalSteps to combine and it is not called.
    const KTools::List<LoadStepData> steps = BuildSteps(model, results, params, map, false);
    // With thermal terms on, missing temperatures stop this computation too, although the openings
    // do not use the thermal bit.
    const int check = CheckResultData(model, results, front, params, -1, map);
    if (check != kComputed) return check;
    const FrontPositionMap positions = FrontPositions(front.frontNodes, model, front.closed);
    MarkFront(symmetric, model, front, growth, frontIndex);
    KTools::List<CODParams> recs;
    CodMethod(recs, model, results, templateParams, front, steps, params.ref_temp, options);
    KTools::List<FrontPoint> points;
    for (int i = 0; i < recs.Count(); ++i) {
        AddFrontPoint(points, recs[i], recs[i].temperatures, positions);
        FrontPoint& p = points[points.Count() - 1];
        p.CODs = recs[i].COD;
        p.DcPoint = recs[i].codPoint;
        p.mask |= FrontPoint::kCODs | FrontPoint::kDcPoint;
    }
    // Only the opening bit is passed, since this mask decides about kinds of result, and kDcPoint
    // is not among those StoreFrontPoints clears.
    StoreFrontPoints(growth, frontIndex, points, FrontPoint::kCODs);
    return kComputed;
}

// Fills a front with points that carry just place, axes and position, one per layer along the
// front. It replaces whatever points the front had, including computed results.
void RecordFrontGeometry(bool symmetric, KTools::FemModel& model, const TemplateParams& templateParams,
                         const TemplateNodes::FrontData& front, CrackGrowth& growth, int frontIndex) {
    int options = symmetric ? kSymmetric : 0;
    if (templateParams.tet_elems) options |= kTetElements;
    KTools::List<FrontPoint> points;
    std::unique_ptr<FractureParams::FrontLayerIterator> layer =
        FractureParams::MakeFrontGeometryIterator(templateParams, front, model, options);
    KTools::List<double> c;
    c.Append(0.0);
    // If no iterator can be made the loop is skipped, and the front ends up with no points.
    if (layer != nullptr) {
        for (layer->First(); layer->More(); layer->Next()) {
            int id = 0, cornerId = 0, midId = 0;
            KTools::Vec3D pos, cornerPos, midPos;
            double axes[9];
            layer->MidFrontNodeAndAxes(id, pos, axes);
            layer->FrontNodes(cornerId, cornerPos, midId, midPos);
            // Sums the distance from corner node to middle node. The total is divided out below,
            // so a constant share of each element's length gives the same positions as its full
            // length.
            c.Append(c[c.Count() - 1] + (midPos - cornerPos).Length());
            points.AppendDefault();
            FrontPoint& p = points[points.Count() - 1];
            p.Coord = pos;
            for (int i = 0; i < 3; ++i) p.Axes[i] = KTools::Vec3D{axes[3 * i], axes[3 * i + 1], axes[3 * i + 2]};
            // Assigned and not added, and without the node and section bits, since neither is
            // filled here.
            p.mask = FrontPoint::kNPos | FrontPoint::kCoord | FrontPoint::kAxes;
        }
    }
    const double total = c[c.Count() - 1];
    // Points sit in the middle of their piece: pieces of 1 and 3 give c = 0, 1, 4 and positions
    // 0.125 and 0.625. c has one entry more than there are points, so c[i + 1] exists for the last
    // one as well.
    for (int i = 0; i < points.Count(); ++i) points[i].NPos = total > 0.0 ? 0.5 * (c[i] + c[i + 1]) / total : 0.0;
    const int last = growth.steps.Count() > 0 ? growth.steps.Count() - 1 : 0;
    // The reset comes before the reference is taken, both because it provides the step and front
    // being indexed and because it may replace the list.
    growth.ResetFront(last, frontIndex);
    KTools::List<FrontPoint>& target = growth.steps[last].fronts[frontIndex].points;
    for (int i = 0; i < points.Count(); ++i) target.Append(points[i]);
    MarkFront(symmetric, model, front, growth, frontIndex);
}

}  // namespace FractureParams
