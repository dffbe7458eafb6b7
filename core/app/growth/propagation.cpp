// Crack front propagation: the new flaw of a growth step from the old flaw and the fitted new
// fronts of the last crack step, front by front through the flaw-growth operations. Step 9 of
// the stop reasons (one past the largest named) marks a step whose propagation failed.
#include <algorithm>
#include <limits>
#include <string>

#include "core/app/kel_core.hpp"
#include "core/app/growth/propagation_rules.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/surface/flaw_growth.hpp"
#include "flaws/surface/grow_merge_data.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/file_read_error.hpp"
#include "records/growth/growth_variables.hpp"

namespace KCore {

using KTools::List;
using KTools::Vec3D;
using namespace PropagationRules;

namespace {

constexpr int kNoGrowthCode = 181;      // "No crack growth occurred"
constexpr int kPropagationFailed = 9;   // stop reason of a step whose fronts could not be grown

// The translated text goes in as data for "%s", so a percent sign inside a translation is printed
// as it stands.
void Warn(const char* text) { KTools::Logger::Instance().Warning("%s", KTools::Translate(text)); }

// The translated text with the first "%d" replaced by the number; the text never reaches printf
// as a format, so a translation cannot ask for arguments that are not there.
void Warn(const char* text, int number)
{
    std::string message = KTools::Translate(text);
    const std::size_t at = message.find("%d");
    // Only the first placeholder is filled. A translation that has none is logged unchanged,
    // without the number.
    if (at != std::string::npos) message.replace(at, 2, std::to_string(number));
    KTools::Logger::Instance().Warning("%s", message.c_str());
}

// Compares the coordinates exactly, without a tolerance: two points that differ only by rounding
// count as different.
bool SamePoint(const Vec3D& a, const Vec3D& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// A closed front is recognised by its first point being repeated as its last (index -1 counts from
// the end). The count test comes first, so an empty list is not indexed and a single point does
// not count as closed.
bool IsClosedFront(const List<Vec3D>& points) { return points.Count() >= 2 && SamePoint(points[0], points[-1]); }

List<Vec3D> PointCoords(const CrackFront& front)
{
    List<Vec3D> coords;
    for (const FrontPoint& p : front.points) coords.Append(p.Coord);
    return coords;
}

// The old front's vertex ids and smooth geometry into slot `to` of the new flaw.
void CopyFront(const FlawGeometry& from, int front, int to, FlawGeometry& into)
{
    // Slot `to` has to exist in both lists beforehand, which is why the callers add empty fronts
    // to the new flaw first. The copied ids refer to vertices that the new flaw took over as a
    // copy of the old one.
    into.fronts[to] = from.fronts[front];
    // The geometry list may be shorter than the front list; a front beyond its end gets an empty
    // geometry instead of an index out of range.
    into.front_geometry[to] = front < from.front_geometry.Count() ? from.front_geometry[front]
                                                                   : List<FrontGeomSegment>();
}

template <class T>
List<T> Reversed(const List<T>& list)
{
    List<T> out;
    for (int i = list.Count() - 1; i >= 0; --i) out.Append(list[i]);
    return out;
}

[[noreturn]] void ThrowNoGrowth() { throw ExceptionBase(kNoGrowthCode, KTools::String()); }

}  // namespace

// Run last on a new flaw. With fronts present it only settles the radius type, since the radii are
// passed on as lengths; without fronts there is nothing to put a template on, so the parameters go
// back to their defaults with templates switched off.
void KELCore::FinishTemplateRadius(FlawGeometry& flaw)
{
    TemplateParams& params = flaw.template_params;
    if (flaw.fronts.Count() > 0) {
        if (params.use_templates && params.radius_type != TemplateParams::ABSOLUTE)
            params.radius_type = TemplateParams::ABSOLUTE;
        return;
    }
    // The defaults come first because the assignments below must have the last word over them.
    params.SetDefaults();
    params.use_templates = false;
    params.radii_scaled = false;
    params.saved_radius = -1.0;
}

// Matches the step's fronts to the old flaw, then grows them one at a time into a copy of that
// flaw. For each front the extensions decide the route: no advance copies the old front, a twisted
// surface takes the simple growth, a partial advance grows a region, and the rest take the full
// growth. Missing input returns the result as constructed, while too many failed fronts mark the
// step and throw.
KELCore::PropagationResult KELCore::PropagateFronts(const FlawGeometry& oldFlaw, KTools::GeoSearchTree& boundaryTree)
{
    PropagationResult result;
    if (crackGrowth == nullptr || crackGrowth->steps.Count() == 0 || crackGrowth->steps[-1].fronts.Count() == 0) {
        Warn("No crack fronts to propagate");
        return result;
    }
    CrackStep& step = crackGrowth->steps[-1];
    const int n = step.fronts.Count();
    const int m = oldFlaw.fronts.Count();
    // The list is extended in place, so the core's own template parameters keep the added radii
    // after this call. It has to happen before the parameters are copied into the new flaw below,
    // and it makes radii[k] valid for the n step fronts.
    if (templateParams == nullptr || !ExtendRadiusList(templateParams->radii, n)) {
        Warn("Cannot propagate without a template radius");
        return result;
    }
    const List<double>& radii = templateParams->radii;
    const List<FrontMatch> match = MatchFronts(step, oldFlaw);

    auto fresh = std::make_unique<FlawGeometry>(oldFlaw);
    fresh->ResetNextVertexId();
    fresh->template_params = *templateParams;
    fresh->fronts.Clear();
    fresh->front_geometry.Clear();
    // The empty fronts reserve n slots, because the growth fills the slot numbered J and J need
    // not rise with k.
    for (int k = 0; k < n; ++k) fresh->AddFront(List<int>(), List<FrontGeomSegment>());

    FlawGrowth growth;
    int failures = 0;
    for (int k = 0; k < n; ++k) {
        const CrackFront& front = step.fronts[k];
        const int F = match[k].second;
        const int J = match[k].third;
        const bool last = k == n - 1;
        // An unmatched step front carries -1 in its match and is caught here, before F and J are
        // used as indices.
        if (F < 0 || F >= m || J < 0 || J >= n) {
            Warn("No old crack front matches crack front %d", k + 1);
            ++failures;
            continue;
        }
        const List<Vec3D>& P = front.FitFrt;
        const List<double>& E = front.FitExt;
        if (E.Count() == 0) {
            Warn("No extensions for crack front %d", k + 1);
            ++failures;
            continue;
        }
        // Whether the front is closed is read from the new fitted points, while the kink angles
        // come from the step's own points.
        const bool twisted = IsTwistedFront(front.points, E, IsClosedFront(P));
        const double Emin = *std::min_element(E.begin(), E.end());
        const double Emax = *std::max_element(E.begin(), E.end());
        const List<Vec3D> C = PointCoords(front);

        // Written as a negation so that a maximum that is not a number also counts as no growth.
        if (!(Emax > 0.0)) {
            Warn("No crack growth for front %d", k + 1);
            // Standing still is a failure only for a front whose multiplier is above zero. A
            // multiplier of zero, or none given for this front, makes it an accepted outcome.
            if (growthVariables != nullptr && k < growthVariables->front_mult.Count() &&
                growthVariables->front_mult[k] > 0.0)
                ++failures;
            CopyFront(oldFlaw, F, J, *fresh);
            continue;
        }

        double T = AdvanceTolerance(front.FitOld);
        // The front's own partial tolerance, when it has one, replaces T and settles the matter.
        // Otherwise the advance is partial when some point moves less than a tenth of the shortest
        // spacing: with a spacing of 0.5, T is 0.05, and a smallest extension of 0.02 makes it
        // partial. A front of fewer than two old points has the largest double as T, so it ends up
        // partial too.
        const bool partial = PartialFitTolerance(front, T) || T > Emin;
        const double A = MeanAdvance(E, T);
        // The flaw-growth operations take no radius: it reaches the mesher through the new
        // flaw's template parameters, where a relative radius becomes a length.
        if (templateParams->radius_type == TemplateParams::RELATIVE) {
            // A relative radius is a percentage of the mean advance: 20 with a mean advance of 0.3
            // gives a length of 0.06.
            const double R = radii[k] / 100.0 * A;
            List<double>& own = fresh->template_params.radii;
            while (own.Count() <= k) own.Append(R);
            own[k] = R;
        } else if (templateParams->radius_type == TemplateParams::VARIABLE) {
            Warn("Variable template radius not supported yet");
        }

        if (partial && twisted) {
            Warn("Not handling partial front advance with twisted crack surface");
            ++failures;
            break;
        }
        if (twisted) {
            const int code = growth.GrowFrontSimple(oldFlaw, F, J, C, P, E, &boundaryTree, fresh, last);
            if (code == FlawGrowth::kNotGrown) {
                Warn("Failed to propagate crack front %d", k + 1);
                ++failures;
            }
            continue;
        }
        // Only the region growth receives the old fitted points; the full growth works from the
        // step's point coordinates. Both are told through m < n whether the step has more fronts
        // than the old flaw.
        const int code =
            partial ? growth.GrowFrontRegion(oldFlaw, F, J, front.FitOld, P, E, m < n, &boundaryTree, fresh, last)
                    : growth.GrowFront(oldFlaw, F, J, m < n, C, P, E, &boundaryTree, false, fresh, last);
        const char* failed = partial ? "Failed to create new surface geometry for crack front %d"
                                     : "Failed to propagate crack front %d";
        if (code == FlawGrowth::kNotGrown) {
            Warn("Failed to propagate crack front %d", k + 1);
            ++failures;
        } else if (code == FlawGrowth::kOutsideModel && !partial) {
            // A warning only: leaving the model does not count as a failure and so cannot stop the
            // step.
            Warn("Crack front %d falls outside model", k + 1);
        } else if (code == FlawGrowth::kNotTriangulated) {
            Warn("Failed to create new surface geometry");
            if (m < n) {
                Warn(failed, k + 1);
                ++failures;
            } else {
                Warn("Now attempting a simple surface geometry");
                fresh = std::make_unique<FlawGeometry>(oldFlaw);
                const int retry = growth.GrowFrontSimple(oldFlaw, F, J, C, P, E, &boundaryTree, fresh, last);
                if (retry == FlawGrowth::kNotGrown) {
                    Warn(failed, k + 1);
                    ++failures;
                }
            }
        }
    }

    // The list now holds lengths instead of percentages, so the type has to change with it. This
    // also covers a flaw that does not use templates, whose type FinishTemplateRadius leaves
    // alone.
    if (templateParams->radius_type == TemplateParams::RELATIVE)
        fresh->template_params.radius_type = TemplateParams::ABSOLUTE;
    FinishTemplateRadius(*fresh);
    // Without a growth plan the strict rule holds and one failed front is enough to stop. With a
    // plan whose flag is clear, one failure among three fronts still gives a new flaw, but three
    // of three do not.
    const bool checkFailure = growthPlan == nullptr || (growthPlan->checkFlags & GrowthPlan::kCheckGrowthFail) != 0;
    if (failures == n || (failures > 0 && checkFailure)) {
        // The step is a reference into the crack growth history, so the mark has to be set before
        // the throw and is still there once the exception has been handled.
        step.StopReason = kPropagationFailed;
        step.mask |= CrackStep::kStopReason;
        ThrowNoGrowth();
    }
    result.success = true;
    result.flaw = std::move(fresh);
    return result;
}

// Builds the new flaw in three passes: held and unmerged fronts are copied to their new slots, the
// merged front is grown, and then the unmerged fronts are grown over their copies. Problems are
// counted along the way, so the log names them all before the call gives up at the end.
KELCore::PropagationResult KELCore::PropagateMergedFronts(const GrowMergeData& plan, const FlawGeometry& oldFlaw,
                                                          const List<double>& radii,
                                                          KTools::GeoSearchTree& boundaryTree)
{
    const int m = oldFlaw.fronts.Count();
    // The merged fronts become a single one: four old fronts of which two merge leave 4 - 2 + 1 =
    // 3. A plan that lists too many merged fronts can push this below zero, hence the clamps where
    // it is used as a size.
    const int count = m - plan.mergedFronts.Count() + 1;
    int failures = 0;

    auto fresh = std::make_unique<FlawGeometry>(oldFlaw);
    fresh->fronts.Clear();
    fresh->front_geometry.Clear();
    for (int k = 0; k < std::max(count, 0); ++k) fresh->AddFront(List<int>(), List<FrontGeomSegment>());

    // The new slot of an old front, or -1 (warned) when the old flaw or the map lacks it.
    auto slotOf = [&](int old) {
        const int* slot = plan.frontIndexMap.Lookup(old);
        if (old < 0 || old >= m || slot == nullptr || *slot < 0 || *slot >= count) {
            Warn("No old crack front for crack front %d", old + 1);
            return -1;
        }
        return *slot;
    };
    for (const List<int>* fronts : {&plan.heldFronts, &plan.unmergedFronts})
        for (int c : *fronts) {
            const int J = slotOf(c);
            if (J < 0)
                ++failures;
            else
                CopyFront(oldFlaw, c, J, *fresh);
        }

    List<int> missing;
    fresh->template_params = oldFlaw.template_params;
    // `missing` is filled by this call and read just below, where an old front without a radius or
    // a slot counts as a failure.
    fresh->template_params.radii =
        MergedRadii(plan.frontIndexMap, m, std::max(count, 0), radii, oldFlaw.template_params.radii, missing);
    for (int i : missing) {
        Warn("No template radius for crack front %d", i + 1);
        ++failures;
    }

    FlawGrowth growth;
    if (growth.GrowMergedFronts(oldFlaw, plan, &boundaryTree, fresh, plan.unmergedFronts.Count() == 0) ==
        FlawGrowth::kNotGrown) {
        Warn("Failed to propagate and merge crack front");
        ++failures;
    }

    const CrackStep* step =
        crackGrowth != nullptr && crackGrowth->steps.Count() > 0 ? &crackGrowth->steps[-1] : nullptr;
    for (int l = 0; l < plan.unmergedFronts.Count(); ++l) {
        const int c = plan.unmergedFronts[l];
        const int J = slotOf(c);
        if (J < 0) continue;  // counted when copied
        // The old front number c also indexes the step's fronts, whereas the new points are stored
        // by position l in the plan. Both are checked before use; slotOf has already refused a
        // negative c.
        if (step == nullptr || c >= step->fronts.Count() || step->fronts[c].FitExt.Count() == 0 ||
            l >= plan.unmergedNewFronts.Count()) {
            Warn("No extensions for crack front %d", c + 1);
            ++failures;
            continue;
        }
        const CrackFront& front = step->fronts[c];
        const bool last = l == plan.unmergedFronts.Count() - 1;
        const int code = growth.GrowFront(oldFlaw, c, J, false, PointCoords(front), plan.unmergedNewFronts[l],
                                          front.FitExt, &boundaryTree, false, fresh, last);
        if (code == FlawGrowth::kNotGrown) {
            Warn("Failed to propagate non-merged crack front");
            ++failures;
        } else if (code == FlawGrowth::kOutsideModel) {
            Warn("Crack front falls outside model");
        }
    }

    FinishTemplateRadius(*fresh);
    // Stricter than PropagateFronts: a single failure discards the new flaw, whatever the growth
    // plan's flags say.
    if (failures > 0) ThrowNoGrowth();
    PropagationResult result;
    result.success = true;
    result.flaw = std::move(fresh);
    return result;
}

// Takes the front order from the model's front node sets and the new points from the last step.
// Three numberings meet here: model fronts (i and H), step fronts (inside Alignment) and flaw
// fronts (j). The flaw keeps its front numbers, so a front grows from slot j into slot j.
KELCore::PropagationResult KELCore::PropagateFrontsFromFile(const FlawGeometry& oldFlaw,
                                                            KTools::GeoSearchTree& boundaryTree)
{
    PropagationResult result;
    const int V = oldFlaw.fronts.Count();
    const int W = model != nullptr ? model->CountFrontNodeSets() : 0;
    if (W == 0) {
        Warn("No crack fronts to propagate");
        return result;
    }
    // There is no renumbering on this path, so it needs as many front node sets as the flaw has
    // fronts.
    if (V != W) {
        Warn("Crack fronts split or merged; cannot do read growth");
        return result;
    }
    if (crackGrowth == nullptr || crackGrowth->steps.Count() == 0 || crackGrowth->steps[-1].fronts.Count() == 0) {
        Warn("No crack fronts to propagate");
        return result;
    }
    const CrackStep& step = crackGrowth->steps[-1];

    // The model's fronts in set-table order; a node the model lacks is left out of the points
    // and fails the front it belongs to.
    List<List<Vec3D>> modelPoints;
    List<bool> incomplete;
    for (auto it = model->nodeSets.Begin(); it.Valid(); it.Next()) {
        // The loops below run to W, so this test has to pick the same sets that CountFrontNodeSets
        // counted.
        if (!KTools::FemModel::HasSetNamePrefix(it.Value().name, KTools::FemModel::kFrontNodesPrefix)) continue;
        List<int> ids;
        it.Value().GetNodeIds(ids, true);
        List<Vec3D> points;
        bool lacking = false;
        for (int id : ids) {
            const KTools::FemModel::Node* node = model->FindNode(id);
            if (node != nullptr) {
                points.Append(node->position);
            } else {
                Warn("Crack front node %d is not in the model", id);
                lacking = true;
            }
        }
        // Both lists get one entry per front node set, even for a set without usable nodes, so
        // that one index serves both.
        modelPoints.Append(points);
        incomplete.Append(lacking);
    }

    const List<Alignment> aligned = AlignFileFronts(modelPoints, step);
    List<List<Vec3D>> newPoints;
    List<List<double>> extensions;
    for (const Alignment& a : aligned) {
        const CrackFront* front = a.stepFront >= 0 ? &step.fronts[a.stepFront] : nullptr;
        const List<Vec3D> points = front != nullptr ? front->FitFrt : List<Vec3D>();
        const List<double> ext = front != nullptr ? front->FitExt : List<double>();
        // Points and extensions are turned together, which keeps an extension beside the point it
        // belongs to. A model front without a step front gets two empty lists and fails in the
        // growth loop.
        newPoints.Append(a.reversed ? Reversed(points) : points);
        extensions.Append(a.reversed ? Reversed(ext) : ext);
    }

    // The old fronts stay in this copy, unlike in PropagateFronts, so a front that is skipped
    // below keeps its old shape.
    auto fresh = std::make_unique<FlawGeometry>(oldFlaw);
    fresh->ResetNextVertexId();

    FlawGrowth growth;
    KTools::Dict<int, int> flawToModel;
    for (int i = 0; i < W; ++i) {
        const int f = modelPoints[i].Count() > 0 ? growth.MatchOldFront(oldFlaw, modelPoints[i]) : -1;
        if (f < 0) {
            Warn("Front match not found %d", i);
            return result;
        }
        // When two model fronts lie nearest to the same flaw front, the later one takes the entry.
        // A flaw front left without an entry is passed over in the growth loop.
        if (!flawToModel.Insert(f, i)) *flawToModel.Lookup(f) = i;
    }

    int failures = 0;
    for (int j = 0; j < V; ++j) {
        const int* model_front = flawToModel.Lookup(j);
        if (model_front == nullptr) continue;
        const int H = *model_front;
        const List<double>& E = extensions[H];
        if (incomplete[H] || E.Count() == 0 || newPoints[H].Count() == 0) {
            Warn(incomplete[H] ? "Crack front %d lacks front nodes in the model" : "No extensions for crack front %d",
                 j + 1);
            ++failures;
            continue;
        }
        const double Emin = *std::min_element(E.begin(), E.end());
        const double Emax = *std::max_element(E.begin(), E.end());
        // A front that does not advance is not a failure here, whatever its multiplier.
        if (!(Emax > 0.0)) {
            Warn("No crack growth for front %d", j + 1);
            continue;
        }
        const CrackFront* own = j < step.fronts.Count() ? &step.fronts[j] : nullptr;
        double T = AdvanceTolerance(modelPoints[H]);
        const bool partial = (own != nullptr && PartialFitTolerance(*own, T)) || T > Emin;
        int code;
        if (partial) {
            // The old fitted points come from the step front of the model front's index, which
            // a step of fewer fronts does not have.
            if (H >= step.fronts.Count()) {
                Warn("No old fitted front for crack front %d", j + 1);
                ++failures;
                continue;
            }
            code = growth.GrowFrontRegion(oldFlaw, j, j, step.fronts[H].FitOld, newPoints[H], E, false, &boundaryTree,
                                          fresh, false);
        } else {
            // FitParams is read only when its presence bit is set; without it the flag stays off.
            const bool keepAll = own != nullptr && (own->mask & CrackFront::kFitParams) != 0 &&
                                 own->FitParams.retainAllNodes;
            code = growth.GrowFront(oldFlaw, j, j, false, modelPoints[H], newPoints[H], E, &boundaryTree, keepAll,
                                    fresh, false);
        }
        if (code == FlawGrowth::kNotGrown) {
            Warn("Failed to propagate crack front %d", j + 1);
            ++failures;
        } else if (code == FlawGrowth::kOutsideModel) {
            Warn("Crack front %d falls outside model", j + 1);
        } else if (code == FlawGrowth::kNotTriangulated) {
            Warn("Failed to create new surface geometry;");
            Warn("Failed to propagate crack front %d", j + 1);
            ++failures;
        }
    }

    FinishTemplateRadius(*fresh);
    // Gives up only when the failures equal the number of model fronts: one failed front out of
    // two still returns a flaw.
    if (failures > 0 && failures == W) ThrowNoGrowth();
    result.success = true;
    result.flaw = std::move(fresh);
    return result;
}

}  // namespace KCore
