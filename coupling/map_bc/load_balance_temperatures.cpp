// The load check's temperatures: the field each load step gives, node by node and element by
// element, and the comparison of two models' fields by place.
#include "coupling/map_bc/load_balance.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "coupling/map_bc/mesh_tools.hpp"
#include "coupling/map_bc/model_bodies.hpp"
#include "coupling/map_bc/model_tools.hpp"
#include "coupling/map_bc/temperature_field.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/elements/surf_elem_class.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/model_value_names.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/spatial/kd_tree.hpp"
#include "coupling/map_bc/load_balance_detail.hpp"

namespace KTools {
namespace LoadBalanceDetail {

// ----- Temperatures -----

bool IsTemperature(int type) { return type == BoundCond::kTempTable || type == BoundCond::kTemp; }

// The temperatures one load step gives: per node (the whole field, the deck's defaults included,
// TemperatureField::StepValues; a node at a default no condition gives is on "the default
// temperature") and per element, each with the target that gave it; a later
// element condition of the step overrides an earlier one at the same element.
struct Temperatures {
    std::map<int, std::pair<double, std::string>> nodal;
    std::map<int, std::pair<double, std::string>> element;
    bool Empty() const { return nodal.empty() && element.empty(); }
};

Temperatures StepTemperatures(FemModel& model, int stepIndex)
{
    Temperatures t;
    std::map<int, std::string> names;
    const TemperatureField::Values field = TemperatureField::StepValues(model, stepIndex);
    for (auto it = field.Begin(); it.Valid(); it.Next()) {
        const int id = it.Value().conditionId;
        auto name = names.find(id);
        if (name == names.end()) {
            const BoundCond* bc = model.boundConds.Lookup(id);
            name = names.emplace(id, bc != nullptr ? TargetName(model, *bc).CStr() : "the default temperature").first;
        }
        t.nodal[it.Key()] = {it.Value().value, name->second};
    }
    const FemModel::LoadStep& step = model.loadSteps[stepIndex];
    for (int i = 0; i < step.conditionIds.Count(); ++i) {
        const BoundCond* bc = model.boundConds.Lookup(step.conditionIds[i]);
        if (bc == nullptr || !IsTemperature(bc->type)) continue;
        if (bc->targetKind != BoundCond::kTargetElemSet && bc->targetKind != BoundCond::kTargetElem) continue;
        const double scale = i < step.conditionScales.Count() ? step.conditionScales[i] : 1.0;
        const std::string name = TargetName(model, *bc).CStr();
        List<int> elems;
        const FemModel::IdSet* set = nullptr;
        if (bc->targetKind == BoundCond::kTargetElem) {
            elems.Append(bc->targetId);
        } else if ((set = model.elemSets.Lookup(bc->targetId)) != nullptr) {
            set->GetElemIds(elems, true);
        }
        const Dict<int, double>* table =
            bc->hasTable != 0 && set != nullptr && bc->tableIndex >= 0 && bc->tableIndex < set->valueTables.Count()
                ? &set->valueTables[bc->tableIndex]
                : nullptr;
        for (const int e : elems) {
            const double* v = table != nullptr ? table->Lookup(e) : (bc->hasTable != 0 ? nullptr : &bc->value[0]);
            if (v != nullptr && model.FindElem(e) != nullptr) t.element[e] = {*v * scale, name};
        }
    }
    return t;
}

// The temperature field of one model in one step at any point: its node at the point, else
// its element holding the point (its element temperature, else its nodes' interpolated, a node
// without one counting as 0 beside nodes with one, as TemperatureField::Interpolate takes it).
class PlaceTemperatures {
public:
    PlaceTemperatures(FemModel& model, const Temperatures& t, double size)
        : t_(t), tools_(&model), mesh_(MeshTools::Borrow{}, model), near_(1e-9 * size),
          outside_(LoadBalance::kReachTolerance * size)
    {
        std::vector<Vec3D> points;
        for (const auto& [node, value] : t_.nodal) {
            points.push_back(LoadedNode(model, node)->position);
            ids_.push_back(node);
        }
        nodes_ = std::make_unique<PointIndex>(points);
        points_ = std::move(points);
    }
    // The value at x and the target that gave it: coincide tells whether a node of the model
    // with a temperature lies there. False where no element of the model holds x (the model
    // lacks that material: a notch's void; elemId -1) or none of the nodes of the element holding
    // it has a temperature. With bodies, a place of body `body` (not -1) takes only that body's
    // nodes and elements: where two bodies touch at coincident nodes, each has its own field; and
    // a place off every body (`offSolid`: a reference node) takes a node off every body there
    // before the elements.
    bool At(const Vec3D& x, bool elementFirst, double& value, bool& coincide, int& elemId, std::string* target = nullptr,
            const ModelBodies* bodies = nullptr, int body = -1, bool offSolid = false)
    {
        coincide = false;
        elemId = -1;
        const bool ownBody = bodies != nullptr && body >= 0;
        if (!elementFirst) {
            for (const int i : nodes_->Near(x, near_)) {
                if ((points_[static_cast<std::size_t>(i)] - x).Length() > near_) continue;
                if (bodies != nullptr && (ownBody || offSolid)) {
                    const int of = bodies->OfNode(ids_[static_cast<std::size_t>(i)]);
                    if (of != (ownBody ? body : -1)) continue;
                }
                const auto& found = t_.nodal.at(ids_[static_cast<std::size_t>(i)]);
                value = found.first;
                if (target != nullptr) *target = found.second;
                coincide = true;
                return true;
            }
        }
        const ElemClass* cls = nullptr;
        Vec3D nat;
        double distance = 0.0;
        // A place outside every element by more than the re-faceting of a curved surface can
        // explain lies in material the model does not have.
        std::function<bool(int)> admits;
        if (ownBody) admits = [bodies, body](int id) { return bodies->OfElem(id) == body; };
        if (!mesh_.FindElement(x, elemId, cls, nat, distance, -1, true, admits) || distance > outside_) {
            elemId = -1;
            return false;
        }
        const auto own = t_.element.find(elemId);
        if (own != t_.element.end()) {
            value = own->second.first;
            if (target != nullptr) *target = own->second.second;
            return true;
        }
        const FemModelTools::ElemInfo info = tools_.GetElemInfo(elemId);
        Vec3D local;
        if (info.elemClass == nullptr || !FemModelTools::GetNaturalCoords(info, x, local)) return false;
        double N[27] = {};
        const int n = info.elemClass->ShapeFunctions(info.elemClass->ClampToElem(local), N);
        bool any = false;
        double heaviest = -1.0;
        value = 0.0;
        for (int k = 0; k < n && k < info.nodes.Count(); ++k) {
            const auto found = t_.nodal.find(info.nodes[k]);
            if (found == t_.nodal.end()) continue;
            any = true;
            value += N[k] * found->second.first;
            if (target != nullptr && std::abs(N[k]) > heaviest) {
                heaviest = std::abs(N[k]);
                *target = found->second.second;
            }
        }
        return any;
    }

private:
    const Temperatures& t_;
    FemModelTools tools_;
    MeshTools mesh_;
    double near_;
    double outside_;
    std::vector<Vec3D> points_;
    std::vector<int> ids_;
    std::unique_ptr<PointIndex> nodes_;
};

// The mean of the element's nodes: a point inside it (its faces are convex or nearly so).
Vec3D ElemCentroid(const FemModel& model, const FemModel::Elem& elem)
{
    Vec3D sum;
    int count = 0;
    for (const int id : elem.nodes)
        if (const FemModel::Node* n = model.nodes.Lookup(id)) {
            sum += n->position;
            ++count;
        }
    return count > 0 ? sum * (1.0 / count) : sum;
}

}  // namespace LoadBalanceDetail

using namespace LoadBalanceDetail;

bool LoadBalance::GivesTemperatures(FemModel& model)
{
    for (int s = 0; s < model.loadSteps.Count(); ++s)
        if (!StepTemperatures(model, s).Empty()) return true;
    return false;
}

List<LoadBalance::Finding> LoadBalance::CompareTemperatures(FemModel& before, FemModel& after)
{
    List<Finding> findings;
    const double size = std::max(ModelSize(before), 1e-300);
    // The old elements holding each old node: the element field's variation about a place. Made
    // at the first step with element temperatures: a model without any needs no such table.
    std::map<int, std::vector<int>> holding;
    std::unique_ptr<BodyMatch> bodies;   // made at the first step with node temperatures
    const int steps = std::min(before.loadSteps.Count(), after.loadSteps.Count());
    // A later step with no temperature of its own in either model has the base state's field,
    // compared with step 0.
    auto ownTemperatures = [](const FemModel& model, int s) {
        if (s >= model.loadSteps.Count()) return false;
        const FemModel::LoadStep& step = model.loadSteps[s];
        for (int i = 0; i < step.conditionIds.Count(); ++i) {
            const BoundCond* bc = model.boundConds.Lookup(step.conditionIds[i]);
            if (bc != nullptr && IsTemperature(bc->type)) return true;
        }
        return false;
    };
    for (int s = 0; s < before.loadSteps.Count(); ++s) {
        if (s > 0 && s < steps && !ownTemperatures(before, s) && !ownTemperatures(after, s)) continue;
        const Temperatures old = StepTemperatures(before, s);
        if (old.Empty()) continue;
        if (holding.empty() && !old.element.empty())
            for (auto it = before.elems.Begin(); it.Valid(); it.Next())
                for (const int n : it.Value().nodes) holding[n].push_back(it.Key());
        const Temperatures now = s < steps ? StepTemperatures(after, s) : Temperatures();
        double scale = 1.0;
        for (const auto& [id, v] : old.nodal) scale = std::max(scale, std::abs(v.first));
        for (const auto& [id, v] : old.element) scale = std::max(scale, std::abs(v.first));
        const double tolerance = kTemperatureTolerance * scale;
        std::set<std::string> reported;
        auto report = [&](const std::string& target, int node, int elem, const Vec3D& x, double was, bool found,
                          double is) {
            if (!reported.insert(target).second) return;
            Finding f;
            f.step = s + 1;
            f.kind = kTemperature;
            f.target = target.c_str();
            f.lostId = node;
            f.elemId = elem;
            f.position = x;
            f.valueBefore = was;
            f.valueAfter = is;
            if (!found) f.cause = "the cracked model gives no temperature there";
            findings.Append(f);
        };
        // Every node of the cracked model against the uncracked field at its place: the nodes
        // the uncracked deck left at its default are as much the field as those it named, and a
        // reference node has the temperature of the uncracked one at its place.
        if (!old.nodal.empty()) {
            PlaceTemperatures field(before, old, size);
            // A node takes the field of its own body where bodies touch at coincident nodes.
            if (!bodies) bodies = std::make_unique<BodyMatch>(before, after);
            auto compare = [&](int id, const Vec3D& x) {
                double was = 0.0;
                bool coincide = false;
                int elem = -1;
                std::string target;
                // No temperature of the uncracked model there, or no material of it: nothing
                // the cracked model must match.
                const bool active = bodies->Active();
                const int body = active ? bodies->FromBodyOfToNode(id) : -1;
                const bool offSolid = active && !bodies->ToNodeOnSolid(id);
                if (!field.At(x, false, was, coincide, elem, &target, active ? &bodies->FromBodies() : nullptr, body,
                              offSolid))
                    return;
                if (reported.count(target) > 0) return;
                const auto is = now.nodal.find(id);
                if (is == now.nodal.end())
                    report(target, id, -1, x, was, false, 0.0);
                else if (std::abs(is->second.first - was) > tolerance)
                    report(target, id, -1, x, was, true, is->second.first);
            };
            for (auto it = after.nodes.Begin(); it.Valid(); it.Next()) compare(it.Key(), it.Value().position);
            for (auto it = after.refNodes.Begin(); it.Valid(); it.Next())
                if (!after.nodes.Contains(it.Key())) compare(it.Key(), it.Value().position);
        }
        if (old.element.empty()) continue;
        PlaceTemperatures field(after, now, size);
        for (const auto& [elemId, v] : old.element) {
            if (reported.count(v.second) > 0) continue;
            const FemModel::Elem* elem = before.FindElem(elemId);
            const Vec3D x = ElemCentroid(before, *elem);
            double value = 0.0;
            bool coincide = false;
            int holder = -1;
            if (!field.At(x, true, value, coincide, holder)) {
                if (holder >= 0) report(v.second, -1, elemId, x, v.first, false, 0.0);
                continue;
            }
            // The same element keeps its value; another one takes a value of the old elements
            // about the place: the old element's or a neighbour's.
            double lo = v.first;
            double hi = v.first;
            const FemModel::Elem* kept = after.FindElem(holder);
            const bool same = holder == elemId && kept != nullptr && kept->nodes.Count() == elem->nodes.Count() &&
                              std::equal(kept->nodes.begin(), kept->nodes.end(), elem->nodes.begin());
            if (!same)
                for (const int n : elem->nodes) {
                    const auto around = holding.find(n);
                    if (around == holding.end()) continue;
                    for (const int e : around->second) {
                        const auto t = old.element.find(e);
                        if (t == old.element.end()) continue;
                        lo = std::min(lo, t->second.first);
                        hi = std::max(hi, t->second.first);
                    }
                }
            if (value < lo - tolerance || value > hi + tolerance) report(v.second, -1, elemId, x, v.first, true, value);
        }
    }
    return findings;
}

}  // namespace KTools
