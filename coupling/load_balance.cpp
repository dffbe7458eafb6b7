// Resultants of the loads of an FE model per load step, the entities its supports hold, and the
// comparison of two models of the same part. Surface loads are integrated over each face with the
// face's own shape functions (a quadratic face as such), body loads over each element's volume
// through its faces (divergence theorem), so that every element type the faces cover is taken.
#include "coupling/load_balance.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "coupling/model_tools.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/elements/surf_elem_class.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/section.hpp"

namespace KTools {

namespace {

using BoundCond = FemModel::BoundCond;

// ----- Face quadrature -----
// Degree-5 rules: a quadratic face carrying a quadratic pressure, with the lever arm of the
// moment, is integrated exactly while the face is flat and its nodes regular.

struct QuadPoint {
    Vec2D nat;
    double weight;
};

// 3 x 3 Gauss points on [-1, 1]^2.
std::vector<QuadPoint> QuadrilateralRule()
{
    const double a = std::sqrt(0.6);
    const double x[3] = {-a, 0.0, a};
    const double w[3] = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
    std::vector<QuadPoint> rule;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) rule.push_back({Vec2D{x[i], x[j]}, w[i] * w[j]});
    return rule;
}

// Seven points on the triangle (0, 0), (1, 0), (0, 1) (Dunavant 1985, degree 5); the weights
// sum to its area 1/2.
std::vector<QuadPoint> TriangleRule()
{
    const double a1 = 0.059715871789770, b1 = 0.470142064105115, w1 = 0.132394152788506;
    const double a2 = 0.797426985353087, b2 = 0.101286507323456, w2 = 0.125939180544827;
    std::vector<QuadPoint> rule;
    rule.push_back({Vec2D{1.0 / 3.0, 1.0 / 3.0}, 0.5 * 0.225});
    // Barycentric (a, b, b) and its permutations; the natural point is the last two.
    const double bary[2][2] = {{a1, b1}, {a2, b2}};
    const double weight[2] = {w1, w2};
    for (int k = 0; k < 2; ++k) {
        const double a = bary[k][0];
        const double b = bary[k][1];
        rule.push_back({Vec2D{b, b}, 0.5 * weight[k]});
        rule.push_back({Vec2D{a, b}, 0.5 * weight[k]});
        rule.push_back({Vec2D{b, a}, 0.5 * weight[k]});
    }
    return rule;
}

const std::vector<QuadPoint>& FaceRule(int corners)
{
    static const std::vector<QuadPoint> quad = QuadrilateralRule();
    static const std::vector<QuadPoint> tri = TriangleRule();
    return corners == 3 ? tri : quad;
}

// One point of a face: its position and its area vector (outward normal times the area it
// stands for).
struct FacePoint {
    Vec3D x;
    Vec3D dA;
    double N[SurfElemClass::kMaxNodes] = {};
};

// The quadrature points of a face of a solid element, the area vectors pointing out of the
// element. Empty for a face without a surface class or points.
std::vector<FacePoint> FacePoints(const FemModel& model, const FemModelTools::FaceInfo& face)
{
    std::vector<FacePoint> points;
    if (face.surfClass == nullptr || face.coords.Count() < face.numNodes || face.numNodes < 3) return points;
    const SurfElemClass& cls = *face.surfClass;
    const Vec3D* pts = face.coords.begin();
    // The face table's node order decides which way the tangents' cross product points; the
    // element's own outward normal settles it.
    double t[9];
    cls.Tangents(pts, cls.CenterPoint(), t);
    double sign = 1.0;
    if (const FemModel::Elem* elem = model.FindElem(face.elem)) {
        const Vec3D outward = model.ElemFaceNormal(*elem, face.face);
        if (Vec3D(t[6], t[7], t[8]).Dot(outward) < 0.0) sign = -1.0;
    }
    for (const QuadPoint& q : FaceRule(face.numCorners)) {
        FacePoint p;
        cls.ShapeFunctions2D(q.nat, p.N);
        p.x = cls.InterpolatePoint(q.nat, pts);
        cls.Tangents(pts, q.nat, t);
        p.dA = Vec3D(t[6], t[7], t[8]) * (sign * q.weight);
        points.push_back(p);
    }
    return points;
}

Vec3D FaceCentroid(const FemModelTools::FaceInfo& face)
{
    if (face.surfClass != nullptr && face.coords.Count() >= face.numNodes)
        return face.surfClass->InterpolatePoint(face.surfClass->CenterPoint(), face.coords.begin());
    Vec3D sum;
    for (const Vec3D& p : face.coords) sum += p;
    return face.coords.Count() > 0 ? sum * (1.0 / face.coords.Count()) : sum;
}

// ----- Targets -----

String TargetName(const FemModel& model, const BoundCond& bc)
{
    String name;
    switch (bc.targetKind) {
    case BoundCond::kTargetNodeSet:
        if (const FemModel::IdSet* set = model.FindNodeSetById(bc.targetId)) name = set->name;
        break;
    case BoundCond::kTargetElemSet:
        if (const FemModel::IdSet* set = model.elemSets.Lookup(bc.targetId)) name = set->name;
        break;
    case BoundCond::kTargetSurfSet:
        if (const FemModel::IdSet* set = model.FindSurfSet(bc.targetId)) name = set->name;
        break;
    case BoundCond::kTargetSurface:
        if (const FemModel::Surface* surface = model.FindSurface(bc.targetId)) name = surface->name;
        break;
    case BoundCond::kTargetNode: return String::Format("node %d", bc.targetId);
    case BoundCond::kTargetFace: return String::Format("face %d", bc.targetId);
    default: break;
    }
    return name.IsEmpty() ? String::Format("target %d of kind %d", bc.targetId, bc.targetKind) : name;
}

// The set whose value tables hold the condition's values per node; null for none.
const FemModel::IdSet* ValueSet(const FemModel& model, const BoundCond& bc)
{
    if (bc.hasTable == 0) return nullptr;
    const FemModel::IdSet* set = nullptr;
    if (bc.targetKind == BoundCond::kTargetNodeSet) set = model.FindNodeSetById(bc.targetId);
    if (bc.targetKind == BoundCond::kTargetSurfSet) set = model.FindSurfSet(bc.targetId);
    if (set == nullptr || bc.tableIndex < 0 || bc.tableIndex >= set->valueTables.Count()) return nullptr;
    return set;
}

// The condition's value at a node: its value table's entry (null when the table lacks the node),
// or its one value.
const double* NodeValue(const BoundCond& bc, const FemModel::IdSet* valueSet, int node)
{
    if (valueSet != nullptr) return valueSet->valueTables[bc.tableIndex].Lookup(node);
    return &bc.value[0];
}

List<int> TargetNodes(FemModel& model, const BoundCond& bc)
{
    List<int> ids;
    if (bc.targetKind == BoundCond::kTargetNodeSet) {
        if (const FemModel::IdSet* set = model.FindNodeSetById(bc.targetId)) set->GetNodeIds(ids, true);
    } else if (bc.targetKind == BoundCond::kTargetNode) {
        ids.Append(bc.targetId);
    }
    return ids;
}

void AppendKeys(const Dict<int, int>& keys, std::set<int>& out)
{
    for (auto it = keys.Begin(); it.Valid(); it.Next()) out.insert(it.Key());
}

void AppendSetIds(const FemModel::IdSet& set, std::set<int>& out)
{
    List<int> ids;
    set.GetIds(ids, true);
    out.insert(ids.begin(), ids.end());
}

// The face keys a surface load acts on.
std::set<int> TargetFaces(FemModel& model, const BoundCond& bc)
{
    std::set<int> keys;
    switch (bc.targetKind) {
    case BoundCond::kTargetSurfSet:
        if (const FemModel::IdSet* set = model.FindSurfSet(bc.targetId)) AppendSetIds(*set, keys);
        break;
    case BoundCond::kTargetNodeSet:
        if (const FemModel::IdSet* set = model.FindNodeSetById(bc.targetId))
            AppendKeys(model.FindFacesOfNodeSet(*set), keys);
        break;
    case BoundCond::kTargetSurface:
        if (const FemModel::Surface* surface = model.FindSurface(bc.targetId)) {
            for (const int setId : surface->setIds) {
                if (surface->type == FemModel::Surface::kNodeBased) {
                    if (const FemModel::IdSet* set = model.FindNodeSetById(setId))
                        AppendKeys(model.FindFacesOfNodeSet(*set), keys);
                } else if (const FemModel::IdSet* set = model.FindSurfSet(setId)) {
                    AppendSetIds(*set, keys);
                }
            }
        }
        break;
    case BoundCond::kTargetFace: keys.insert(bc.targetId); break;
    default: break;
    }
    return keys;
}

// ----- Accumulation -----

bool IsConcentrated(int type)
{
    return type == BoundCond::kForceTable || type == BoundCond::kForce || type == BoundCond::kMomentTable ||
           type == BoundCond::kMoment;
}
bool IsSurface(int type)
{
    return type == BoundCond::kPressTable || type == BoundCond::kPress || type == BoundCond::kTractTable ||
           type == BoundCond::kTract;
}
bool IsSupport(int type) { return type == BoundCond::kDispTable || type == BoundCond::kDisp; }

struct Axis {
    std::uint32_t bit;
    Vec3D direction;
    bool rotation;
};
const Axis kAxes[] = {
    {BoundCond::kX, Vec3D(1, 0, 0), false},  {BoundCond::kY, Vec3D(0, 1, 0), false},
    {BoundCond::kZ, Vec3D(0, 0, 1), false},  {BoundCond::kRX, Vec3D(1, 0, 0), true},
    {BoundCond::kRY, Vec3D(0, 1, 0), true},  {BoundCond::kRZ, Vec3D(0, 0, 1), true},
};

// Resultants of one step keyed by (kind, target name), in order of first appearance.
class StepResultants {
public:
    explicit StepResultants(int step) : step_(step) {}
    LoadBalance::Resultant& At(int kind, const String& target)
    {
        const auto key = std::make_pair(kind, std::string(target.CStr()));
        const auto found = index_.find(key);
        if (found != index_.end()) return list_[found->second];
        index_.emplace(key, list_.size());
        LoadBalance::Resultant r;
        r.step = step_;
        r.kind = kind;
        r.target = target;
        list_.push_back(r);
        return list_.back();
    }
    void MoveTo(List<LoadBalance::Resultant>& out)
    {
        for (LoadBalance::Resultant& r : list_) out.Append(std::move(r));
    }

private:
    int step_;
    std::map<std::pair<int, std::string>, std::size_t> index_;
    std::vector<LoadBalance::Resultant> list_;
};

void AddConcentrated(FemModel& model, const BoundCond& bc, double scale, const Vec3D& about, LoadBalance::Resultant& r)
{
    const bool momentType = bc.type == BoundCond::kMomentTable || bc.type == BoundCond::kMoment;
    const FemModel::IdSet* valueSet = ValueSet(model, bc);
    for (const int node : TargetNodes(model, bc)) {
        const FemModel::Node* n = model.nodes.Lookup(node);
        const double* v = NodeValue(bc, valueSet, node);
        if (n == nullptr || v == nullptr || *v == 0.0) continue;
        for (const Axis& axis : kAxes) {
            if ((bc.components & axis.bit) == 0) continue;
            const Vec3D load = axis.direction * (*v * scale);
            if (momentType || axis.rotation) {
                r.moment += load;
            } else {
                r.force += load;
                r.gross += load.Length();
                r.moment += (n->position - about).Cross(load);
            }
        }
        r.points.Append({node, n->position, 0.0});
    }
}

void AddSurface(FemModel& model, FemModelTools& tools, const BoundCond& bc, double scale, const Vec3D& about,
                LoadBalance::Resultant& r)
{
    const bool traction = bc.type == BoundCond::kTractTable || bc.type == BoundCond::kTract;
    // A traction's magnitude is kept with the sign of a pressure (the readers store -t): it acts
    // along -value * direction. A pressure acts along value * outward normal (a compressive
    // pressure is negative).
    Vec3D direction(bc.value[1], bc.value[2], bc.value[3]);
    if (traction) {
        const double length = direction.Length();
        if (length == 0.0) return;
        direction = direction * (-1.0 / length);
    }
    const FemModel::IdSet* valueSet = ValueSet(model, bc);
    for (const int key : TargetFaces(model, bc)) {
        const FemModelTools::FaceInfo face = tools.GetFaceInfo(key);
        if (face.surfClass == nullptr) continue;
        double p[SurfElemClass::kMaxNodes] = {};
        bool any = false;
        std::vector<bool> given(static_cast<std::size_t>(face.numNodes), false);
        for (int k = 0; k < face.numNodes; ++k) {
            if (const double* v = NodeValue(bc, valueSet, face.nodes[k])) {
                p[k] = *v * scale;
                given[static_cast<std::size_t>(k)] = true;
            }
        }
        // A mid-side node the table lacks takes the mean of its corners: the corner values vary
        // linearly along the edge, as corner-valued face pressures do.
        for (int k = face.numCorners; k < face.numNodes; ++k) {
            if (given[static_cast<std::size_t>(k)]) continue;
            int a = 0;
            int b = 0;
            face.surfClass->MidsideEnds(k, a, b);
            p[k] = 0.5 * (p[a] + p[b]);
        }
        for (int k = 0; k < face.numNodes; ++k) any = any || p[k] != 0.0;
        if (!any) continue;
        for (const FacePoint& q : FacePoints(model, face)) {
            double value = 0.0;
            for (int k = 0; k < face.numNodes; ++k) value += q.N[k] * p[k];
            const Vec3D load = traction ? direction * (value * q.dA.Length()) : q.dA * value;
            r.force += load;
            r.gross += load.Length();
            r.moment += (q.x - about).Cross(load);
        }
        const Vec3D centroid = FaceCentroid(face);
        double radius = 0.0;
        for (int k = 0; k < face.numCorners && k < face.coords.Count(); ++k)
            radius = std::max(radius, (face.coords[k] - centroid).Length());
        r.points.Append({key, centroid, radius});
    }
}

// Volume and first moment about `about` of one solid element, from its faces:
// V = 1/3 closed integral of (x - c).n dA, S_i = 1/2 closed integral of (x - c)_i^2 n_i dA.
void ElemVolume(const FemModel& model, FemModelTools& tools, int elemId, const Vec3D& about, double& volume,
                Vec3D& firstMoment)
{
    volume = 0.0;
    firstMoment = Vec3D();
    const FemModel::Elem* elem = model.FindElem(elemId);
    if (elem == nullptr) return;
    const ElemClass* cls = nullptr;
    FemModel::GetSolidElemClass(elem->type, cls);
    if (cls == nullptr) return;
    for (int f = 0; f < cls->NumFaces(); ++f) {
        const FemModelTools::FaceInfo face = tools.GetFaceInfo(FemModel::FaceKey(elemId, f));
        for (const FacePoint& q : FacePoints(model, face)) {
            const Vec3D d = q.x - about;
            volume += d.Dot(q.dA) / 3.0;
            firstMoment += Vec3D(d.x * d.x * q.dA.x, d.y * d.y * q.dA.y, d.z * d.z * q.dA.z) * 0.5;
        }
    }
}

// The element's density from its section's material; 1 where the model gives none, so that a
// body load still weighs the volumes it acts on.
double ElemDensity(const FemModel& model, const FemModel::Elem& elem)
{
    const FemModel::Section* section = model.FindSectionById(elem.section);
    const FemModel::MatProps* material = section != nullptr ? model.FindMatProps(section->material) : nullptr;
    const double density = material != nullptr ? material->GetValue(FemModel::MatProps::kDensity, 0, 0.0) : 0.0;
    return density > 0.0 ? density : 1.0;
}

void AddBody(FemModel& model, FemModelTools& tools, const BoundCond& bc, double scale, const Vec3D& about,
             LoadBalance::Resultant& r)
{
    // Acceleration = magnitude x direction, as both gravity readers store it.
    const Vec3D accel = Vec3D(bc.value[1], bc.value[2], bc.value[3]) * (bc.value[0] * scale);
    if (accel.Length() == 0.0) return;
    const FemModel::IdSet* set = model.elemSets.Lookup(bc.targetId);
    if (set == nullptr) return;
    List<int> elems;
    set->GetElemIds(elems, true);
    for (const int id : elems) {
        const FemModel::Elem* elem = model.FindElem(id);
        if (elem == nullptr) continue;
        double volume = 0.0;
        Vec3D first;
        ElemVolume(model, tools, id, about, volume, first);
        const double rho = ElemDensity(model, *elem);
        r.force += accel * (rho * volume);
        r.gross += (accel * (rho * volume)).Length();
        r.moment += (first * rho).Cross(accel);
    }
}

// ----- Supports -----

struct HeldNodes {
    std::uint32_t components = 0;
    std::set<int> nodes;
};

double EdgeLength(const Vec3D& a, const Vec3D& b, const Vec3D* mid)
{
    if (mid == nullptr) return (b - a).Length();
    // The three-node curve x(t) = a t(t-1)/2 + b t(t+1)/2 + m (1 - t^2), 3-point Gauss on [-1, 1].
    const double g = std::sqrt(0.6);
    const double ts[3] = {-g, 0.0, g};
    const double ws[3] = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
    double length = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double t = ts[i];
        const Vec3D dx = a * (t - 0.5) + b * (t + 0.5) + *mid * (-2.0 * t);
        length += ws[i] * dx.Length();
    }
    return length;
}

int LocalNode(const FemModel::Elem& elem, int local)
{
    const int index = local < 0 ? elem.nodes.Count() + local : local;
    return index >= 0 && index < elem.nodes.Count() ? elem.nodes[index] : -1;
}

// pointNodes (when not null) receives the held nodes counted as points, ascending.
LoadBalance::Support MeasureSupport(FemModel& model, FemModelTools& tools, int step, const String& target,
                                    const HeldNodes& held, List<int>* pointNodes = nullptr)
{
    LoadBalance::Support s;
    s.step = step;
    s.target = target;
    s.components = held.components;
    auto isHeld = [&](int node) { return held.nodes.count(node) > 0; };
    std::set<std::vector<int>> faces;
    std::set<int> onFace;
    std::set<std::pair<int, int>> faceEdges;
    std::map<std::pair<int, int>, std::pair<double, int>> edges;   // (length, mid-side node or -1)
    std::set<int> onEdge;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        bool touches = false;
        for (const int n : elem.nodes) touches = touches || isHeld(n);
        if (!touches) continue;
        const ElemClass* cls = nullptr;
        FemModel::GetSolidElemClass(elem.type, cls);
        if (cls == nullptr) continue;
        for (int f = 0; f < cls->NumFaces(); ++f) {
            const FemModelTools::FaceInfo face = tools.GetFaceInfo(FemModel::FaceKey(it.Key(), f));
            if (face.surfClass == nullptr || face.numNodes < 3) continue;
            bool all = true;
            for (const int n : face.nodes) all = all && isHeld(n);
            if (!all) continue;
            std::vector<int> key(face.nodes.begin(), face.nodes.end());
            std::sort(key.begin(), key.end());
            if (!faces.insert(key).second) continue;
            s.area += face.surfClass->Area(face.coords.begin());
            onFace.insert(face.nodes.begin(), face.nodes.end());
            for (int k = 0; k < face.numCorners; ++k) {
                const int a = face.nodes[k];
                const int b = face.nodes[(k + 1) % face.numCorners];
                faceEdges.insert({std::min(a, b), std::max(a, b)});
            }
        }
        for (int e = 0; e < cls->NumEdges(); ++e) {
            const int* row = cls->EdgeNodes(e);
            const int a = LocalNode(elem, row[0]);
            const int b = LocalNode(elem, row[1]);
            const int m = row[2] >= 0 ? LocalNode(elem, row[2]) : -1;
            if (!isHeld(a) || !isHeld(b) || (row[2] >= 0 && !isHeld(m))) continue;
            const std::pair<int, int> key{std::min(a, b), std::max(a, b)};
            if (edges.count(key) > 0) continue;
            const FemModel::Node* pa = model.nodes.Lookup(a);
            const FemModel::Node* pb = model.nodes.Lookup(b);
            const FemModel::Node* pm = m >= 0 ? model.nodes.Lookup(m) : nullptr;
            if (pa == nullptr || pb == nullptr) continue;
            const double length = EdgeLength(pa->position, pb->position, pm != nullptr ? &pm->position : nullptr);
            edges.emplace(key, std::make_pair(length, m));
        }
    }
    for (const auto& [key, edge] : edges) {
        if (faceEdges.count(key) > 0) continue;
        s.length += edge.first;
        onEdge.insert(key.first);
        onEdge.insert(key.second);
        if (edge.second >= 0) onEdge.insert(edge.second);
    }
    for (const int n : held.nodes) {
        if (onFace.count(n) > 0 || onEdge.count(n) > 0 || model.nodes.Lookup(n) == nullptr) continue;
        ++s.points;
        if (pointNodes != nullptr) pointNodes->Append(n);
    }
    return s;
}

// The box of the model's nodes; both corners 0 without nodes.
void NodeBox(const FemModel& model, Vec3D& low, Vec3D& high)
{
    low = high = Vec3D();
    bool first = true;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        if (first) {
            low = high = p;
            first = false;
        }
        low = Vec3D(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = Vec3D(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
}

// ----- Numbers -----

String Number(double v)
{
    if (v == 0.0) return String("0");
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 6);
    return String(std::string(buffer, result.ptr).c_str());
}

bool Near(const Vec3D& a, const Vec3D& b, double allowed) { return (a - b).Length() <= allowed; }

double Largest(const List<LoadBalance::Resultant>& loads, int step, bool moment)
{
    double largest = 0.0;
    for (const LoadBalance::Resultant& r : loads)
        if (r.step == step)
            largest = std::max(largest, moment ? r.moment.Length() : std::max(r.force.Length(), r.gross));
    return largest;
}

const LoadBalance::Resultant* FindLoad(const List<LoadBalance::Resultant>& loads, int step, int kind,
                                       const String& target)
{
    for (const LoadBalance::Resultant& r : loads)
        if (r.step == step && r.kind == kind && r.target == target) return &r;
    return nullptr;
}

const LoadBalance::Support* FindSupport(const List<LoadBalance::Support>& supports, int step, const String& target)
{
    for (const LoadBalance::Support& s : supports)
        if (s.step == step && s.target == target) return &s;
    return nullptr;
}

// The first old load place with no new place of the same load within reach; -1 for none.
int LostPlace(const LoadBalance::Resultant* before, const LoadBalance::Resultant* after, double reach)
{
    if (before == nullptr) return -1;
    for (const LoadBalance::LoadPoint& old : before->points) {
        bool carried = false;
        if (after != nullptr)
            for (const LoadBalance::LoadPoint& now : after->points)
                if ((now.position - old.position).Length() <= reach + old.radius + now.radius) {
                    carried = true;
                    break;
                }
        if (!carried) return old.id;
    }
    return -1;
}

bool SameMeasure(double a, double b)
{
    return std::abs(a - b) <= LoadBalance::kSupportTolerance * std::max(std::abs(a), std::abs(b));
}

}  // namespace

const char* LoadBalance::KindName(int kind)
{
    switch (kind) {
    case kConcentrated: return "concentrated";
    case kSurface: return "surface";
    case kBody: return "body";
    default: return "support";
    }
}

List<int> LoadBalance::PointNodes(FemModel& model, const List<int>& nodes)
{
    HeldNodes held;
    held.nodes.insert(nodes.begin(), nodes.end());
    FemModelTools tools(&model);
    List<int> points;
    MeasureSupport(model, tools, 0, String(), held, &points);
    return points;
}

LoadBalance::Balance LoadBalance::Compute(FemModel& model, const Vec3D& about)
{
    Balance balance;
    FemModelTools tools(&model);
    balance.stepCount = model.loadSteps.Count();
    for (int s = 0; s < model.loadSteps.Count(); ++s) {
        const FemModel::LoadStep& step = model.loadSteps[s];
        StepResultants loads(s + 1);
        std::map<std::string, HeldNodes> held;
        std::vector<std::string> heldOrder;
        for (int i = 0; i < step.conditionIds.Count(); ++i) {
            const BoundCond* bc = model.boundConds.Lookup(step.conditionIds[i]);
            if (bc == nullptr) continue;
            const double scale = i < step.conditionScales.Count() ? step.conditionScales[i] : 1.0;
            if (IsConcentrated(bc->type)) {
                AddConcentrated(model, *bc, scale, about, loads.At(kConcentrated, TargetName(model, *bc)));
            } else if (IsSurface(bc->type)) {
                AddSurface(model, tools, *bc, scale, about, loads.At(kSurface, TargetName(model, *bc)));
            } else if (bc->type == BoundCond::kAccel) {
                AddBody(model, tools, *bc, scale, about, loads.At(kBody, TargetName(model, *bc)));
            } else if (IsSupport(bc->type)) {
                const std::string name = TargetName(model, *bc).CStr();
                if (held.count(name) == 0) heldOrder.push_back(name);
                HeldNodes& h = held[name];
                h.components |= bc->components;
                for (const int n : TargetNodes(model, *bc)) h.nodes.insert(n);
            }
        }
        loads.MoveTo(balance.loads);
        for (const std::string& name : heldOrder)
            balance.supports.Append(MeasureSupport(model, tools, s + 1, String(name.c_str()), held[name]));
    }
    return balance;
}

Vec3D LoadBalance::Centroid(FemModel& model)
{
    FemModelTools tools(&model);
    Vec3D low, high;
    NodeBox(model, low, high);
    const Vec3D middle = (low + high) * 0.5;
    double volume = 0.0;
    Vec3D moment;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        double v = 0.0;
        Vec3D m;
        ElemVolume(model, tools, it.Key(), middle, v, m);
        volume += v;
        moment += m;
    }
    if (volume > 0.0) return middle + moment * (1.0 / volume);
    Vec3D sum;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) sum += it.Value().position;
    return model.nodes.Count() > 0 ? sum * (1.0 / model.nodes.Count()) : sum;
}

double LoadBalance::ModelSize(const FemModel& model)
{
    Vec3D low, high;
    NodeBox(model, low, high);
    return (high - low).Length();
}

List<LoadBalance::Finding> LoadBalance::Compare(const Balance& before, const Balance& after, double modelSize,
                                                double releasedArea)
{
    List<Finding> findings;
    const double size = modelSize > 0.0 ? modelSize : 1.0;
    const int steps = std::max(before.stepCount, after.stepCount);
    for (int step = 1; step <= steps; ++step) {
        const double largestForce = std::max(Largest(before.loads, step, false), Largest(after.loads, step, false));
        const double largestMoment = std::max(Largest(before.loads, step, true), Largest(after.loads, step, true));
        const double forceScale = std::max(largestForce, largestMoment / size);
        const double momentScale = std::max(largestMoment, largestForce * size);
        // Every load either model has in the step, the old model's first.
        List<const Resultant*> seen;
        for (const List<Resultant>* list : {&before.loads, &after.loads}) {
            for (const Resultant& r : *list) {
                if (r.step != step) continue;
                bool known = false;
                for (const Resultant* k : seen) known = known || (k->kind == r.kind && k->target == r.target);
                if (!known) seen.Append(&r);
            }
        }
        for (const Resultant* r : seen) {
            const Resultant* b = FindLoad(before.loads, step, r->kind, r->target);
            const Resultant* a = FindLoad(after.loads, step, r->kind, r->target);
            const Vec3D fb = b != nullptr ? b->force : Vec3D();
            const Vec3D fa = a != nullptr ? a->force : Vec3D();
            const Vec3D mb = b != nullptr ? b->moment : Vec3D();
            const Vec3D ma = a != nullptr ? a->moment : Vec3D();
            if (Near(fb, fa, kRelativeTolerance * forceScale) && Near(mb, ma, kRelativeTolerance * momentScale)) continue;
            Finding f;
            f.step = step;
            f.forceScale = forceScale;
            f.momentScale = momentScale;
            f.kind = r->kind;
            f.target = r->target;
            f.forceBefore = fb;
            f.forceAfter = fa;
            f.momentBefore = mb;
            f.momentAfter = ma;
            if (r->kind != kBody) f.lostId = LostPlace(b, a, kReachTolerance * size);
            findings.Append(f);
        }
        for (const List<Support>* list : {&before.supports, &after.supports}) {
            for (const Support& s : *list) {
                if (s.step != step) continue;
                const Support* b = FindSupport(before.supports, step, s.target);
                const Support* a = FindSupport(after.supports, step, s.target);
                if (list == &after.supports && b != nullptr) continue;   // compared from the old side
                Finding f;
                f.step = step;
                f.kind = -1;
                f.target = s.target;
                if (b != nullptr) f.supportBefore = *b;
                if (a != nullptr) f.supportAfter = *a;
                const Support& x = f.supportBefore;
                const Support& y = f.supportAfter;
                const bool sameArea =
                    SameMeasure(x.area, y.area) || (releasedArea > 0.0 && SameMeasure(x.area, y.area + releasedArea));
                if (a != nullptr && b != nullptr && x.components == y.components && x.points == y.points &&
                    SameMeasure(x.length, y.length) && sameArea)
                    continue;
                findings.Append(f);
            }
        }
    }
    return findings;
}

String LoadBalance::VectorText(const Vec3D& v, double zeroBelow)
{
    // Components within rounding of a sum that should be zero print as 0: below a billionth of
    // the largest component, or below the caller's bound.
    const double largest = std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
    const double bound = std::max(1e-9 * largest, zeroBelow);
    auto clean = [bound](double c) { return std::abs(c) <= bound ? 0.0 : c; };
    return String("(") + Number(clean(v.x)) + ", " + Number(clean(v.y)) + ", " + Number(clean(v.z)) + ")";
}

String LoadBalance::Finding::Describe() const
{
    if (kind < 0) {
        auto entity = [](const Support& s) {
            return String::Format("components %u on %d points, edges of length ", s.components, s.points) +
                   Number(s.length) + ", faces of area " + Number(s.area);
        };
        return String::Format("load step %d: support on %s holds ", step, target.CStr()) + entity(supportBefore) +
               " -> " + entity(supportAfter);
    }
    const double fz = kRounding * forceScale;
    const double mz = kRounding * momentScale;
    String text = String::Format("load step %d: %s load on %s: force ", step, KindName(kind), target.CStr()) +
                  VectorText(forceBefore, fz) + " -> " + VectorText(forceAfter, fz) + ", moment " +
                  VectorText(momentBefore, mz) + " -> " + VectorText(momentAfter, mz);
    if (lostId >= 0)
        text += kind == kConcentrated ? String::Format("; node %d has no new node within reach", lostId)
                                      : String::Format("; face %d has no new face within reach", lostId);
    return text;
}

List<String> LoadBalance::StepLines(const Balance& before, const Balance& after, double modelSize)
{
    List<String> lines;
    const double size = modelSize > 0.0 ? modelSize : 1.0;
    const int steps = std::max(before.stepCount, after.stepCount);
    for (int step = 1; step <= steps; ++step) {
        const double largestForce = std::max(Largest(before.loads, step, false), Largest(after.loads, step, false));
        const double largestMoment = std::max(Largest(before.loads, step, true), Largest(after.loads, step, true));
        const double fz = kRounding * std::max(largestForce, largestMoment / size);
        const double mz = kRounding * std::max(largestMoment, largestForce * size);
        Vec3D fb, fa, mb, ma;
        for (const Resultant& r : before.loads)
            if (r.step == step) {
                fb += r.force;
                mb += r.moment;
            }
        for (const Resultant& r : after.loads)
            if (r.step == step) {
                fa += r.force;
                ma += r.moment;
            }
        lines.Append(String::Format("load step %d: force ", step) + VectorText(fb, fz) + " -> " + VectorText(fa, fz) +
                     ", moment " + VectorText(mb, mz) + " -> " + VectorText(ma, mz));
    }
    return lines;
}

}  // namespace KTools
