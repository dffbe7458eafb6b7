// Resultants of the loads of an FE model per load step, the entities its supports hold, and the
// comparison of two models of the same part. Surface loads are integrated over each face with the
// face's own shape functions (a quadratic face as such), body loads over each element's volume
// through its faces (divergence theorem), so that every element type the faces cover is taken.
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

#include "coupling/map_bc/load_balance_detail.hpp"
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

namespace KTools {

namespace LoadBalanceDetail {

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
// element. Empty for a face without a surface class or points. `withShape` false leaves the
// shape functions at the points zero: a volume integral over every element of the model needs
// the points and areas alone.
std::vector<FacePoint> FacePoints(const FemModel& model, const FemModelTools::FaceInfo& face, bool withShape = true)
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
        if (withShape) cls.ShapeFunctions2D(q.nat, p.N);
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
        // A set the mapping made for the loads of another set stands for that one.
        if (const FemModel::IdSet* set = model.FindNodeSetById(bc.targetId)) {
            name = set->name;
            if (set->values && set->values->Contains(ModelValueNames::kLoadsOfSet))
                FemModel::GetStringValue(*set->values, name, ModelValueNames::kLoadsOfSet);
        }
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
        faceIndex_.emplace_back();
        LoadBalance::Resultant r;
        r.step = step_;
        r.kind = kind;
        r.target = target;
        list_.push_back(r);
        return list_.back();
    }
    // The index into the resultant's faces by face key.
    std::map<int, int>& FaceIndex(const LoadBalance::Resultant& r)
    {
        return faceIndex_[static_cast<std::size_t>(&r - list_.data())];
    }
    void MoveTo(List<LoadBalance::Resultant>& out)
    {
        for (LoadBalance::Resultant& r : list_) out.Append(std::move(r));
    }

private:
    int step_;
    std::map<std::pair<int, std::string>, std::size_t> index_;
    std::vector<LoadBalance::Resultant> list_;
    std::vector<std::map<int, int>> faceIndex_;
};

// A node a load may act on: a mesh node, else a reference node (the pilot of a coupling, rigid
// body or constraint, in no solid element), which the analysis loads as any other.
const FemModel::Node* LoadedNode(const FemModel& model, int id)
{
    if (const FemModel::Node* n = model.nodes.Lookup(id)) return n;
    return model.refNodes.Lookup(id);
}

void AddConcentrated(FemModel& model, const BoundCond& bc, double scale, const Vec3D& about, const Set<int>* leftOut,
                     LoadBalance::Resultant& r)
{
    const bool momentType = bc.type == BoundCond::kMomentTable || bc.type == BoundCond::kMoment;
    const FemModel::IdSet* valueSet = ValueSet(model, bc);
    for (const int node : TargetNodes(model, bc)) {
        if (leftOut != nullptr && leftOut->Contains(node)) continue;
        const double* v = NodeValue(bc, valueSet, node);
        if (v == nullptr || *v == 0.0) continue;
        const FemModel::Node* n = LoadedNode(model, node);
        if (n == nullptr) {
            // Counted nowhere, the load would vanish from the sums unseen: it is kept by name.
            if (std::find(r.undefined.begin(), r.undefined.end(), node) == r.undefined.end()) r.undefined.Append(node);
            continue;
        }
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
                LoadBalance::Resultant& r, std::map<int, int>& faceIndex, bool first)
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
    // The faces' values tell the load only while it is of one kind (and one direction).
    if (first) {
        r.traction = traction;
        r.direction = direction;
    } else if (r.traction != traction || (traction && (r.direction - direction).Length() > 1e-12)) {
        r.mixed = true;
    }
    const FemModel::IdSet* valueSet = ValueSet(model, bc);
    for (const int key : TargetFaces(model, bc)) {
        const FemModelTools::FaceInfo face = tools.GetFaceInfo(key);
        if (face.surfClass == nullptr) continue;
        double p[SurfElemClass::kMaxNodes] = {};
        bool any = false;
        std::vector<bool> given(static_cast<std::size_t>(face.numNodes), false);
        for (int k = 0; k < face.numNodes; ++k) {
            // A hydrostatic pressure's value follows each node's height.
            double hydrostatic = 0.0;
            if (k < face.coords.Count() && bc.HydrostaticValue(face.coords[k], hydrostatic)) {
                p[k] = hydrostatic * scale;
                given[static_cast<std::size_t>(k)] = true;
            } else if (const double* v = NodeValue(bc, valueSet, face.nodes[k])) {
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
        double area = 0.0;
        for (const FacePoint& q : FacePoints(model, face)) {
            double value = 0.0;
            for (int k = 0; k < face.numNodes; ++k) value += q.N[k] * p[k];
            const Vec3D load = traction ? direction * (value * q.dA.Length()) : q.dA * value;
            r.force += load;
            r.gross += load.Length();
            r.moment += (q.x - about).Cross(load);
            area += q.dA.Length();
        }
        for (const Vec3D& x : face.coords) r.lever = std::max(r.lever, (x - about).Length());
        const auto known = faceIndex.find(key);
        if (known != faceIndex.end()) {
            LoadBalance::LoadedFace& held = r.faces[known->second];
            for (int k = 0; k < face.numNodes && k < SurfElemClass::kMaxNodes; ++k) held.values[k] += p[k];
            continue;
        }
        faceIndex.emplace(key, r.faces.Count());
        LoadBalance::LoadedFace loaded;
        loaded.face = face;
        loaded.face.normals.Clear();
        loaded.face.csys.Clear();
        for (int k = 0; k < face.numNodes && k < SurfElemClass::kMaxNodes; ++k) loaded.values[k] = p[k];
        loaded.area = area;
        r.area += area;
        r.faces.Append(loaded);
        const Vec3D centroid = FaceCentroid(face);
        double radius = 0.0;
        for (int k = 0; k < face.numCorners && k < face.coords.Count(); ++k)
            radius = std::max(radius, (face.coords[k] - centroid).Length());
        r.points.Append({key, centroid, radius});
    }
}

// Volume, first moment S = integral of r and second moment J = integral of r r^T (r = x - a) of
// one solid element, from its faces (divergence theorem): V = 1/3 closed integral of r.n dA,
// S_i = 1/2 closed integral of r_i^2 n_i dA, J_ij = 1/5 closed integral of r_i r_j (r.n) dA
// (div(r_i r_j r) = 5 r_i r_j). `second` null: the volume and first moment only.
void ElemMoments(const FemModel& model, FemModelTools& tools, int elemId, const Vec3D& a, double& volume, Vec3D& first,
                 double (*second)[3] = nullptr)
{
    volume = 0.0;
    first = Vec3D();
    if (second != nullptr)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) second[i][j] = 0.0;
    const FemModel::Elem* elem = model.FindElem(elemId);
    if (elem == nullptr) return;
    const ElemClass* cls = nullptr;
    FemModel::GetSolidElemClass(elem->type, cls);
    if (cls == nullptr) return;
    for (int f = 0; f < cls->NumFaces(); ++f) {
        // The points alone: the face's own tangents and outward normal give the area vectors.
        const FemModelTools::FaceInfo face = tools.GetFacePoints(FemModel::FaceKey(elemId, f));
        for (const FacePoint& q : FacePoints(model, face, false)) {
            const Vec3D r = q.x - a;
            const double flux = r.Dot(q.dA);
            volume += flux / 3.0;
            first += Vec3D(r.x * r.x * q.dA.x, r.y * r.y * q.dA.y, r.z * r.z * q.dA.z) * 0.5;
            if (second == nullptr) continue;
            const double c[3] = {r.x, r.y, r.z};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) second[i][j] += c[i] * c[j] * flux / 5.0;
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

// An acceleration (gravity) weighs each element's mass; a body force (type kBody) is a force per
// unit volume and weighs the volume alone.
void AddBody(FemModel& model, FemModelTools& tools, const BoundCond& bc, double scale, const Vec3D& about,
             LoadBalance::Resultant& r)
{
    const bool perVolume = bc.type == BoundCond::kBody;
    // Acceleration = magnitude x direction, as both gravity readers store it.
    const Vec3D accel = Vec3D(bc.value[1], bc.value[2], bc.value[3]) * (bc.value[0] * scale);
    if (accel.Length() == 0.0) return;
    const FemModel::IdSet* set = model.elemSets.Lookup(bc.targetId);
    if (set == nullptr) return;
    ++r.cards;
    List<int> elems;
    set->GetElemIds(elems, true);
    for (const int id : elems) {
        const FemModel::Elem* elem = model.FindElem(id);
        if (elem == nullptr) continue;
        double volume = 0.0;
        Vec3D first;
        ElemMoments(model, tools, id, about, volume, first);
        const double rho = perVolume ? 1.0 : ElemDensity(model, *elem);
        r.force += accel * (rho * volume);
        r.gross += (accel * (rho * volume)).Length();
        r.moment += (first * rho).Cross(accel);
        r.volume += volume;
    }
}

// ----- Rotational body loads -----

// The axis of a rotational load: a point on it, its unit direction and the angular velocity
// (or acceleration) about it. ABAQUS keeps the point and direction in "CENT" (CENTRIF, CENT)
// or "ROTA", the magnitude in value[0]; NASTRAN's RFORCE keeps the grid of the point in
// "grid_id" (0 for the origin), the rotation vector (value[1..3], in "csys_id") and 2 pi times
// its scale in value[0]. False when the axis cannot be found in this model (a grid it lacks, put
// in missingGrid, or a coordinate system it lacks), which leaves the load with no resultant.
bool RotationAxis(const FemModel& model, const BoundCond& bc, Vec3D& point, Vec3D& direction, double& rate,
                  int& missingGrid)
{
    missingGrid = 0;
    const FemModel::Value* stored = nullptr;
    for (const char* name : {"CENT", "ROTA"})
        if (stored == nullptr && bc.values && bc.values->Contains(name)) stored = bc.values->Lookup(name)->get();
    if (const auto* list = dynamic_cast<const FemModel::ValueFloatList*>(stored)) {
        if (list->value.Count() < 6) return false;
        point = Vec3D(list->value[0], list->value[1], list->value[2]);
        direction = Vec3D(list->value[3], list->value[4], list->value[5]);
        rate = bc.value[0];
    } else if (bc.values && bc.values->Contains("grid_id")) {
        const int grid = FemModel::GetIntValue(*bc.values, "grid_id");
        if (grid != 0) {
            const FemModel::Node* node = model.FindNode(grid);
            if (node == nullptr) node = model.FindRefNode(grid);
            if (node == nullptr) {
                missingGrid = grid;
                return false;
            }
            point = node->position;
        }
        direction = Vec3D(bc.value[1], bc.value[2], bc.value[3]);
        const int cid = bc.values->Contains("csys_id") ? FemModel::GetIntValue(*bc.values, "csys_id") : 0;
        if (cid != 0) {
            const FemModel::CoordSys* system = model.FindCoordSys(cid);
            if (system == nullptr) return false;
            double axes[9];
            system->AxesAt(system->origin, axes);
            direction = Vec3D(axes[0] * direction.x + axes[1] * direction.y + axes[2] * direction.z,
                              axes[3] * direction.x + axes[4] * direction.y + axes[5] * direction.z,
                              axes[6] * direction.x + axes[7] * direction.y + axes[8] * direction.z);
        }
        rate = bc.value[0] * direction.Length();
    } else {
        return false;
    }
    const double length = direction.Length();
    if (length == 0.0) return false;
    direction = direction * (1.0 / length);
    return true;
}

// A centrifugal load (angular velocity w about the axis through a along e): the body force
// rho w^2 (r - (r.e) e), r = x - a; its resultant rho w^2 (S - (S.e) e) and its moment about c
// -rho w^2 (J e) x e + (a - c) x F. A rotary acceleration (ABAQUS ROTA, alpha about the same
// axis): rho alpha e x r, resultant rho alpha e x S, moment rho alpha (e tr J - J e) + (a - c) x F.
void AddRotation(FemModel& model, FemModelTools& tools, const BoundCond& bc, double scale, const Vec3D& about,
                 LoadBalance::Resultant& r)
{
    Vec3D a, e;
    double rate = 0.0;
    int missingGrid = 0;
    if (!RotationAxis(model, bc, a, e, rate, missingGrid)) {
        // Counted nowhere, the load would vanish unseen where it spins about its own axis (its
        // resultant zero either way): the grid is kept by name.
        if (missingGrid != 0 && std::find(r.undefined.begin(), r.undefined.end(), missingGrid) == r.undefined.end())
            r.undefined.Append(missingGrid);
        return;
    }
    const bool acceleration = bc.type == BoundCond::kAccel;
    // A centrifugal load grows with the square of the velocity, so a step's scale of the
    // velocity is squared; the acceleration is scaled as is.
    const double factor = acceleration ? rate * scale : rate * rate * scale * scale;
    if (factor == 0.0) return;
    const FemModel::IdSet* set = model.elemSets.Lookup(bc.targetId);
    if (set == nullptr) return;
    ++r.cards;
    List<int> elems;
    set->GetElemIds(elems, true);
    for (const int id : elems) {
        const FemModel::Elem* elem = model.FindElem(id);
        if (elem == nullptr) continue;
        double volume = 0.0;
        Vec3D first;
        double second[3][3];
        ElemMoments(model, tools, id, a, volume, first, second);
        const double rho = ElemDensity(model, *elem);
        const Vec3D je(second[0][0] * e.x + second[0][1] * e.y + second[0][2] * e.z,
                       second[1][0] * e.x + second[1][1] * e.y + second[1][2] * e.z,
                       second[2][0] * e.x + second[2][1] * e.y + second[2][2] * e.z);
        Vec3D force, moment;
        // The integral of r_perp . r_perp (r_perp = r - (r.e) e): tr J - e.J e.
        const double trace = second[0][0] + second[1][1] + second[2][2];
        const double polar = trace - e.Dot(je);
        if (acceleration) {
            force = e.Cross(first) * (rho * factor);
            moment = (e * trace - je) * (rho * factor);
        } else {
            force = (first - e * first.Dot(e)) * (rho * factor);
            moment = je.Cross(e) * (-rho * factor);
        }
        moment += (a - about).Cross(force);
        r.force += force;
        r.gross += force.Length();
        r.moment += moment;
        r.volume += volume;
        // The centrifugal force's integral times its radial lever, or the rotary acceleration's
        // torque about the axis: rho factor (tr J - e.J e) for both.
        r.axisMoment += rho * factor * polar;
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
    // Every node of every element is asked: a hash set answers that without a walk down the
    // ordered set for each, and a bit per id's low bits answers "no" for most of them before the
    // hash is taken (a support holds few of a big model's nodes).
    Set<int> heldSet;
    constexpr std::uint32_t kLowBits = (1u << 20) - 1;
    std::vector<bool> lowBitsHeld(std::size_t(kLowBits) + 1, false);
    for (const int n : held.nodes) {
        heldSet.Insert(n);
        lowBitsHeld[static_cast<std::uint32_t>(n) & kLowBits] = true;
    }
    auto isHeld = [&](int node) {
        return lowBitsHeld[static_cast<std::uint32_t>(node) & kLowBits] && heldSet.Contains(node);
    };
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
            const double area = face.surfClass->Area(face.coords.begin());
            s.area += area;
            LoadBalance::LoadedFace kept;
            kept.face = face;
            kept.face.normals.Clear();
            kept.face.csys.Clear();
            kept.area = area;
            s.faces.Append(kept);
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
        if (onFace.count(n) > 0 || onEdge.count(n) > 0 || LoadedNode(model, n) == nullptr) continue;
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

bool SameVolume(double a, double b)
{
    return std::abs(a - b) <= LoadBalance::kRelativeTolerance * std::max(std::abs(a), std::abs(b));
}

// Whether a body load weighs the whole body in a model: its volume is its cards' count times the
// model's solid volume (to rounding).
bool WholeBody(const LoadBalance::Resultant& r, double solidVolume)
{
    const double whole = r.cards * solidVolume;
    return r.cards > 0 && whole > 0.0 && std::abs(r.volume - whole) <= 1e-9 * whole;
}

// Whether a body load that differs between the models weighs the same whole body divided anew:
// on the whole body of both, its volume within kDivisionTolerance of it and its resultant force,
// moment and moment about its own axis within kDivisionTolerance of its scales. A load on part
// of the body, or one changed by more, is left to the other causes.
bool Redivided(const LoadBalance::Resultant& b, const LoadBalance::Resultant& a, double volumeBefore,
               double volumeAfter, double forceScale, double momentScale)
{
    const double tolerance = LoadBalance::kDivisionTolerance;
    if (b.cards != a.cards || !WholeBody(b, volumeBefore) || !WholeBody(a, volumeAfter)) return false;
    if (std::abs(a.volume - b.volume) > tolerance * std::max(a.volume, b.volume)) return false;
    return (a.force - b.force).Length() <= tolerance * forceScale &&
           (a.moment - b.moment).Length() <= tolerance * momentScale &&
           std::abs(a.axisMoment - b.axisMoment) <= tolerance * momentScale;
}

// " (+1.5 %)": the relative change of a measure, for a message; empty where the measure was
// zero before (or no more than zeroBelow): a ratio of two near-zero numbers tells nothing.
String ChangeText(double before, double after, double zeroBelow)
{
    if (std::abs(before) <= zeroBelow || before == 0.0) return String();
    const double percent = 100.0 * (after - before) / std::abs(before);
    return String(" (") + (percent > 0.0 ? "+" : "") + Number(percent) + " %)";
}


}  // namespace LoadBalanceDetail

using namespace LoadBalanceDetail;

const char* LoadBalance::KindName(int kind)
{
    switch (kind) {
    case kConcentrated: return "concentrated";
    case kSurface: return "surface";
    case kBody: return "body";
    case kTemperature: return "temperature";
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

namespace {

// One condition in force in a load step: its id, its scale there, and the nodes where a later
// condition of its kind gave its components again (a concentrated load there is the later one's).
struct InForce {
    int id = 0;
    double scale = 1.0;
    std::set<int> replaced;
};

// The ABAQUS keyword a condition the balance counts comes from; null for one it does not count.
const char* AbaqusKeyword(const BoundCond& bc)
{
    if (IsConcentrated(bc.type)) return "*CLOAD";
    if (IsSupport(bc.type)) return "*BOUNDARY";
    const bool distributed = IsSurface(bc.type) || bc.type == BoundCond::kOmega || bc.type == BoundCond::kAccel ||
                             bc.type == BoundCond::kBody;
    if (!distributed) return nullptr;
    // A surface-based load names a surface; an element-based one, elements.
    return bc.targetKind == BoundCond::kTargetSurface || bc.targetKind == BoundCond::kTargetSurfSet ? "*DSLOAD"
                                                                                                     : "*DLOAD";
}

// The keywords a step's OP=NEW lines name: their loads (or supports) of earlier steps are
// removed there. From the conditions given with OP=NEW, from the blocks "*Cload, Op=new" kept
// as text (an OP=NEW with no data lines) and from the steps whose writer renews their loads.
std::set<std::string> AbaqusOpNew(const FemModel& model, const FemModel::LoadStep& step)
{
    std::set<std::string> out;
    // Steps the system makes renew what their writer renews: a crack-face traction step its
    // distributed loads, a step made from a NASTRAN subcase (which selects its own loads) every load.
    if (step.values && step.values->Contains(ModelValueNames::kCftNewLoadStep)) out.insert({"*DLOAD", "*DSLOAD"});
    if (step.values && step.values->Contains("nastran_subcase_id")) out.insert({"*CLOAD", "*DLOAD", "*DSLOAD"});
    for (const int id : step.conditionIds) {
        const BoundCond* bc = model.boundConds.Lookup(id);
        if (bc == nullptr || AbaqusKeyword(*bc) == nullptr || !bc->values || !bc->values->Contains("OP")) continue;
        String op;
        FemModel::GetStringValue(*bc->values, op, "OP");
        if (op.ToUpper() == "NEW") out.insert(AbaqusKeyword(*bc));
    }
    if (!step.values || !step.values->Contains(ModelValueNames::kPassThroughBlocks)) return out;
    const List<String>* keys = FemModel::GetStringListValue(*step.values, ModelValueNames::kPassThroughBlocks);
    if (keys == nullptr) return out;
    for (const String& key : *keys) {
        if (!step.values->Contains(key.CStr())) continue;
        const List<String>* block = FemModel::GetStringListValue(*step.values, key);
        if (block == nullptr || block->Count() == 0) continue;
        const String upper = (*block)[0].ToUpper();
        std::string line;
        for (const char* c = upper.CStr(); *c != '\0'; ++c)
            if (*c != ' ' && *c != '\t') line.push_back(*c);
        if (line.find("OP=NEW") == std::string::npos) continue;
        for (const char* keyword : {"*CLOAD", "*BOUNDARY", "*DLOAD", "*DSLOAD"})
            if (line.rfind(std::string(keyword) + ",", 0) == 0) out.insert(keyword);
    }
    return out;
}

// ANSYS: the command family a condition the balance counts comes from; null for one it does
// not count. An acceleration or rotation is one of the whole model: a new one replaces it.
const char* AnsysFamily(const BoundCond& bc)
{
    if (IsConcentrated(bc.type)) return "F";
    if (IsSupport(bc.type)) return "D";
    if (IsSurface(bc.type)) return "SF";
    if (bc.type == BoundCond::kOmega || bc.type == BoundCond::kAccel) return "ACEL";
    if (bc.type == BoundCond::kBody) return "BF";
    return nullptr;
}

// The families whose loads of earlier steps a step takes off: its deletions (DDELE, FDELE,
// SFEDELE, BFDELE, LSCLEAR as the reader notes them), and, for a crack-face traction step the
// system made, what its writer deletes (forces, surface loads and the inertia loads).
std::set<std::string> AnsysDeleted(const FemModel&, const FemModel::LoadStep& step)
{
    std::set<std::string> out;
    if (!step.values) return out;
    const FemModel::ValueDict& values = *step.values;
    if (values.Contains(ModelValueNames::kLsclear)) out.insert({"F", "D", "SF", "ACEL", "BF"});
    if (values.Contains(ModelValueNames::kCftNewLoadStep)) out.insert({"F", "SF", "ACEL"});
    if (values.Contains(ModelValueNames::kDeleteDisp)) out.insert("D");
    if (values.Contains(ModelValueNames::kDeleteForce)) out.insert("F");
    if (values.Contains(ModelValueNames::kDeleteSfe)) out.insert("SF");
    if (values.Contains(ModelValueNames::kDeleteBodyForce)) out.insert("BF");
    return out;
}

// How a format carries its loads from step to step: the family of a condition (null: counted
// in its own step alone), the families a step takes off, the family of supports (which add
// up), and whether a family's load replaces the one before it wherever that one acted.
struct StandingRules {
    const char* (*family)(const BoundCond&);
    std::set<std::string> (*takenOff)(const FemModel&, const FemModel::LoadStep&);
    const char* supports;
    const char* wholeModel;  // a family of which one load holds at a time (null: none)
};

// The conditions in force in every load step, by step, as `rules` carry them. Loads and
// supports of earlier steps (the base state's among them) stand in a later step unless it
// takes their family off. A concentrated load given again at a node for its component replaces
// the earlier one at that node; another load given again on its target with its type the
// earlier one. Supports add up: their values do not count. A perturbation step's own loads act
// in it alone.
std::vector<std::vector<InForce>> InForceByStep(FemModel& model, const StandingRules& rules)
{
    std::vector<std::vector<InForce>> out;
    std::vector<InForce> standing;
    for (int s = 0; s < model.loadSteps.Count(); ++s) {
        const FemModel::LoadStep& step = model.loadSteps[s];
        const std::set<std::string> cleared = rules.takenOff(model, step);
        // What the balance does not count (temperatures, fields) acts in its own step alone here.
        std::vector<InForce> now;
        for (InForce& entry : standing) {
            const BoundCond* bc = model.boundConds.Lookup(entry.id);
            const char* family = bc != nullptr ? rules.family(*bc) : nullptr;
            if (family != nullptr && cleared.count(family) == 0) now.push_back(entry);
        }
        std::vector<InForce> own;
        for (int i = 0; i < step.conditionIds.Count(); ++i) {
            const BoundCond* bc = model.boundConds.Lookup(step.conditionIds[i]);
            if (bc == nullptr) continue;
            InForce entry;
            entry.id = bc->id;
            entry.scale = i < step.conditionScales.Count() ? step.conditionScales[i] : 1.0;
            own.push_back(entry);
            const char* family = rules.family(*bc);
            if (family == nullptr || std::string(family) == rules.supports) continue;
            const bool concentrated = IsConcentrated(bc->type);
            const bool wholeModel = rules.wholeModel != nullptr && std::string(family) == rules.wholeModel;
            std::vector<int> nodes;
            if (concentrated)
                for (const int n : TargetNodes(model, *bc)) nodes.push_back(n);
            const String target = TargetName(model, *bc);
            for (auto it = now.begin(); it != now.end();) {
                const BoundCond* was = model.boundConds.Lookup(it->id);
                const char* wasFamily = was != nullptr ? rules.family(*was) : nullptr;
                const bool sameFamily = wasFamily != nullptr && std::string(wasFamily) == family;
                if (sameFamily && concentrated && (was->components & bc->components) != 0) {
                    it->replaced.insert(nodes.begin(), nodes.end());
                } else if (sameFamily && !concentrated && was->type == bc->type &&
                           (wholeModel || (was->components == bc->components && TargetName(model, *was) == target))) {
                    it = now.erase(it);
                    continue;
                }
                ++it;
            }
        }
        for (const InForce& entry : own) now.push_back(entry);
        const bool perturbation = step.values && step.values->Contains("Perturbation");
        if (!perturbation) standing = now;
        out.push_back(std::move(now));
    }
    return out;
}

}  // namespace

LoadBalance::Balance LoadBalance::Compute(FemModel& model, const Vec3D& about, const Set<int>* leftOut, int standing)
{
    Balance balance;
    FemModelTools tools(&model);
    balance.stepCount = model.loadSteps.Count();
    for (auto it = model.crackFaces.Begin(); it.Valid(); it.Next())
        for (const int id : it.Value().nodeIds) balance.crackNodes.Insert(id);
    const StandingRules abaqus{AbaqusKeyword, AbaqusOpNew, "*BOUNDARY", nullptr};
    const StandingRules ansys{AnsysFamily, AnsysDeleted, "D", "ACEL"};
    const bool stands = standing == kLoadsStandAbaqus || standing == kLoadsStandAnsys;
    const std::vector<std::vector<InForce>> inForce =
        stands ? InForceByStep(model, standing == kLoadsStandAbaqus ? abaqus : ansys) : std::vector<std::vector<InForce>>();
    for (int s = 0; s < model.loadSteps.Count(); ++s) {
        const FemModel::LoadStep& step = model.loadSteps[s];
        StepResultants loads(s + 1);
        std::map<std::string, HeldNodes> held;
        std::vector<std::string> heldOrder;
        std::set<std::string> surfaceTargets;
        std::vector<InForce> own;
        if (!stands) {
            for (int i = 0; i < step.conditionIds.Count(); ++i)
                own.push_back(InForce{step.conditionIds[i], i < step.conditionScales.Count() ? step.conditionScales[i] : 1.0, {}});
        }
        const std::vector<InForce>& conditions = stands ? inForce[static_cast<std::size_t>(s)] : own;
        for (const InForce& entry : conditions) {
            const BoundCond* bc = model.boundConds.Lookup(entry.id);
            if (bc == nullptr) continue;
            const double scale = entry.scale;
            if (IsConcentrated(bc->type)) {
                // The nodes a later load of its kind gave again count that one's value alone.
                Set<int> notCounted;
                if (!entry.replaced.empty()) {
                    if (leftOut != nullptr)
                        for (auto it = leftOut->Begin(); it.Valid(); it.Next()) notCounted.Insert(it.Key());
                    for (const int n : entry.replaced) notCounted.Insert(n);
                }
                AddConcentrated(model, *bc, scale, about, entry.replaced.empty() ? leftOut : &notCounted,
                                loads.At(kConcentrated, TargetName(model, *bc)));
            } else if (IsSurface(bc->type)) {
                LoadBalance::Resultant& r = loads.At(kSurface, TargetName(model, *bc));
                std::map<int, int>& faceIndex = loads.FaceIndex(r);
                AddSurface(model, tools, *bc, scale, about, r, faceIndex, surfaceTargets.insert(r.target.CStr()).second);
            } else if (bc->type == BoundCond::kOmega ||
                       (bc->type == BoundCond::kAccel && bc->values && bc->values->Contains("ROTA"))) {
                AddRotation(model, tools, *bc, scale, about, loads.At(kBody, TargetName(model, *bc)));
            } else if (bc->type == BoundCond::kAccel || bc->type == BoundCond::kBody) {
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
    bool body = false;
    for (const Resultant& r : balance.loads) body = body || r.kind == kBody;
    if (body) {
        for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
            double v = 0.0;
            Vec3D first;
            ElemMoments(model, tools, it.Key(), about, v, first);
            balance.solidVolume += v;
        }
    }
    return balance;
}

bool LoadBalance::TakesMoments(const FemModel& model)
{
    for (int s = 0; s < model.loadSteps.Count(); ++s)
        for (const int id : model.loadSteps[s].conditionIds) {
            const BoundCond* bc = model.boundConds.Lookup(id);
            if (bc == nullptr) continue;
            if (IsConcentrated(bc->type) || IsSurface(bc->type) || bc->type == BoundCond::kOmega ||
                bc->type == BoundCond::kAccel || bc->type == BoundCond::kBody)
                return true;
        }
    return false;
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
        ElemMoments(model, tools, it.Key(), middle, v, m);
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
                                                double releasedArea, List<String>* notes,
                                                const Dict<int, double>* rounding, double roundingVolume)
{
    List<Finding> findings;
    const double size = modelSize > 0.0 ? modelSize : 1.0;
    const int steps = std::max(before.stepCount, after.stepCount);
    for (int step = 1; step <= steps; ++step) {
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
        // The surface loads taken as re-faceted, judged together once the step's loads are seen.
        struct Refacet {
            const Resultant* b;
            const Resultant* a;
            double forceScale, momentScale;
            String note;
        };
        std::vector<Refacet> refaceted;
        for (const Resultant* r : seen) {
            const Resultant* b = FindLoad(before.loads, step, r->kind, r->target);
            const Resultant* a = FindLoad(after.loads, step, r->kind, r->target);
            const Vec3D fb = b != nullptr ? b->force : Vec3D();
            const Vec3D fa = a != nullptr ? a->force : Vec3D();
            const Vec3D mb = b != nullptr ? b->moment : Vec3D();
            const Vec3D ma = a != nullptr ? a->moment : Vec3D();
            // The load's own size in either model, not the step's largest load: a small load
            // beside a large one must keep its own value.
            double ownForce = 0.0;
            double ownMoment = 0.0;
            for (const Resultant* x : {b, a}) {
                if (x == nullptr) continue;
                ownForce = std::max({ownForce, x->force.Length(), x->gross});
                ownMoment = std::max({ownMoment, x->moment.Length(), std::abs(x->axisMoment)});
            }
            const double forceScale = std::max(ownForce, ownMoment / size);
            const double momentScale = std::max(ownMoment, ownForce * size);
            const double forceTolerance = kRelativeTolerance * forceScale;
            const double momentTolerance = kRelativeTolerance * momentScale;
            // A load on a node its model does not define is lost whatever the sums say.
            String undefined;
            for (const auto& [x, which] : {std::make_pair(b, "uncracked"), std::make_pair(a, "cracked")}) {
                if (x == nullptr || x->undefined.Count() == 0 || !undefined.IsEmpty()) continue;
                undefined = String::Format(r->kind == kBody ? "the %s model defines no node %d that the load's axis passes through"
                                                            : "the %s model defines no node %d that the load names",
                                           which, x->undefined[0]);
                if (x->undefined.Count() > 1)
                    undefined += String::Format(" (nor %d more)", x->undefined.Count() - 1);
            }
            const double ab = b != nullptr ? b->axisMoment : 0.0;
            const double aa = a != nullptr ? a->axisMoment : 0.0;
            if (undefined.IsEmpty() && Near(fb, fa, forceTolerance) && Near(mb, ma, momentTolerance) &&
                std::abs(aa - ab) <= momentTolerance)
                continue;
            // An acceleration over a body whose faces read linear were rounded: the same load per
            // volume, on a volume changed by no more than the rounding can give (its moment by
            // that volume's force times the model's size at most).
            if (r->kind == kBody && undefined.IsEmpty() && roundingVolume > 0.0 && b != nullptr && a != nullptr &&
                ab == 0.0 && aa == 0.0 && b->volume > 0.0 && a->volume > 0.0 &&
                std::abs(a->volume - b->volume) <= roundingVolume + 1e-9 * b->volume) {
                const double ratio = a->volume / b->volume;
                const double perVolume = fb.Length() / b->volume;
                if (Near(fb * ratio, fa, forceTolerance) &&
                    Near(mb, ma, momentTolerance + perVolume * roundingVolume * size)) {
                    if (notes != nullptr)
                        notes->Append(StepLabel(step) + String::Format(": body load on %s: volume ", r->target.CStr()) +
                                      Number(b->volume) + " -> " + Number(a->volume) +
                                      ChangeText(b->volume, a->volume, 0.0) +
                                      ", the same load per volume; rounding the faces read linear onto the surface "
                                      "through their corners allows " + Number(roundingVolume));
                    continue;
                }
            }
            String cause;
            const double rounded = b != nullptr ? RoundingOf(b->faces, rounding) : 0.0;
            if (r->kind == kSurface && b != nullptr && a != nullptr && (b->faces.Count() > 0 || a->faces.Count() > 0) &&
                Refaceted(*b, *a, forceTolerance, momentTolerance, rounded, cause, &before.crackNodes,
                          &after.crackNodes)) {
                const double fz = kRounding * forceScale;
                const double mz = kRounding * momentScale;
                refaceted.push_back(
                    Refacet{b, a, forceScale, momentScale,
                            StepLabel(step) + String::Format(": surface load on %s re-faceted: area ", r->target.CStr()) +
                                Number(b->area) + " -> " + Number(a->area) + ChangeText(b->area, a->area, 0.0) +
                                ", the same " + (b->traction ? "traction" : "pressure") + " on every new face; force " +
                                VectorText(fb, fz) + " -> " + VectorText(fa, fz) + ", moment " + VectorText(mb, mz) +
                                " -> " + VectorText(ma, mz) + RoundingText(rounded)});
                continue;
            }
            if (r->kind == kBody && b != nullptr && a != nullptr && undefined.IsEmpty() &&
                Redivided(*b, *a, before.solidVolume, after.solidVolume, forceScale, momentScale)) {
                if (notes != nullptr) {
                    const double fz = kRounding * forceScale;
                    const double mz = kRounding * momentScale;
                    notes->Append(StepLabel(step) + String::Format(": body load on %s over the whole body divided anew: volume ",
                                                                   r->target.CStr()) +
                                  Number(b->volume) + " -> " + Number(a->volume) + ChangeText(b->volume, a->volume, 0.0) +
                                  ", the same load per volume; force " + VectorText(fb, fz) + " -> " + VectorText(fa, fz) +
                                  ", moment " + VectorText(mb, mz) + " -> " + VectorText(ma, mz));
                }
                continue;
            }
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
            f.axisMomentBefore = ab;
            f.axisMomentAfter = aa;
            f.volumeBefore = b != nullptr ? b->volume : 0.0;
            f.volumeAfter = a != nullptr ? a->volume : 0.0;
            f.places = b != nullptr ? b->points.Count() : a->points.Count();
            if (r->kind != kBody) {
                const Resultant& own = b != nullptr ? *b : *a;
                for (const LoadPoint& p : own.points) {
                    const Vec3D reach(p.radius, p.radius, p.radius);
                    GrowBox(f.placesLo, f.placesHi, p.position - reach);
                    GrowBox(f.placesLo, f.placesHi, p.position + reach);
                }
                for (const LoadedFace& lf : own.faces)
                    for (int k = 0; k < lf.face.coords.Count(); ++k) GrowBox(f.placesLo, f.placesHi, lf.face.coords[k]);
            }
            if (r->kind != kBody) f.lostId = LostPlace(b, a, kReachTolerance * size);
            if (!undefined.IsEmpty()) {
                f.cause = undefined;
            } else if (f.lostId < 0) {
                if (b == nullptr) {
                    f.cause = "the uncracked model has no such load";
                } else if (a == nullptr) {
                    f.cause = "the cracked model carries none of it";
                } else if (!cause.IsEmpty()) {
                    f.cause = cause;
                } else if (r->kind == kBody && !SameVolume(f.volumeBefore, f.volumeAfter)) {
                    // The load per volume is the same; the body it weighs is not.
                    f.cause = String("the volume of the elements it weighs changed from ") + Number(f.volumeBefore) +
                              " to " + Number(f.volumeAfter) + ChangeText(f.volumeBefore, f.volumeAfter, 0.0) +
                              ": the remesh changed the body, not the load";
                } else if (std::abs(aa - ab) > momentTolerance && Near(fb, fa, forceTolerance) &&
                           Near(mb, ma, momentTolerance)) {
                    f.cause = String("its moment about its own axis changed from ") + Number(ab) + " to " + Number(aa);
                } else {
                    const double off = std::max((fa - fb).Length() / std::max(forceScale, 1e-300),
                                                (ma - mb).Length() / std::max(momentScale, 1e-300));
                    f.cause = String("its resultant changed by ") + Number(100.0 * off) + " % of its size";
                }
            }
            findings.Append(f);
        }
        // Two surface loads side by side whose re-faceting moved area from one to the other: their
        // common border did not come back where it was, so part of one load now acts on the other's
        // faces, whatever each load's own faces allow. Re-dividing faces anew changes areas in
        // proportion, in one sense; a moved border gives one load what the other lost.
        std::vector<bool> traded(refaceted.size(), false);
        std::vector<String> tradedWith(refaceted.size());
        for (std::size_t i = 0; i < refaceted.size(); ++i) {
            for (std::size_t j = i + 1; j < refaceted.size(); ++j) {
                const Refacet& p = refaceted[i];
                const Refacet& q = refaceted[j];
                const double dp = p.a->area - p.b->area;
                const double dq = q.a->area - q.b->area;
                const double least = 1e-6 * std::min(p.b->area, q.b->area);
                if (std::abs(dp) <= least || std::abs(dq) <= least || (dp > 0.0) == (dq > 0.0)) continue;
                if (std::abs(dp + dq) > 0.5 * std::max(std::abs(dp), std::abs(dq))) continue;
                KTools::Set<int> nodes;
                for (const LoadedFace& lf : p.b->faces)
                    for (const int n : lf.face.nodes) nodes.Insert(n);
                bool touch = false;
                for (const LoadedFace& lf : q.b->faces)
                    for (const int n : lf.face.nodes) touch = touch || nodes.Contains(n);
                if (!touch) continue;
                traded[i] = traded[j] = true;
                if (tradedWith[i].IsEmpty()) tradedWith[i] = q.b->target;
                if (tradedWith[j].IsEmpty()) tradedWith[j] = p.b->target;
            }
        }
        for (std::size_t i = 0; i < refaceted.size(); ++i) {
            const Refacet& x = refaceted[i];
            if (!traded[i]) {
                if (notes != nullptr) notes->Append(x.note);
                continue;
            }
            Finding f;
            f.step = step;
            f.forceScale = x.forceScale;
            f.momentScale = x.momentScale;
            f.kind = kSurface;
            f.target = x.b->target;
            f.forceBefore = x.b->force;
            f.forceAfter = x.a->force;
            f.momentBefore = x.b->moment;
            f.momentAfter = x.a->moment;
            f.places = x.b->points.Count();
            for (const LoadedFace& lf : x.b->faces)
                for (int k = 0; k < lf.face.coords.Count(); ++k) GrowBox(f.placesLo, f.placesHi, lf.face.coords[k]);
            f.cause = String("its border with the surface load on ") + tradedWith[i] +
                      " moved: its area changed from " + Number(x.b->area) + " to " + Number(x.a->area) +
                      ChangeText(x.b->area, x.a->area, 0.0) + ", which the other load's faces gave or took";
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
                for (const LoadedFace& lf : (b != nullptr ? *b : *a).faces)
                    for (int k = 0; k < lf.face.coords.Count(); ++k) GrowBox(f.placesLo, f.placesHi, lf.face.coords[k]);
                const Support& x = f.supportBefore;
                const Support& y = f.supportAfter;
                const bool sameArea =
                    SameMeasure(x.area, y.area) || (releasedArea > 0.0 && SameMeasure(x.area, y.area + releasedArea));
                if (b == nullptr) {
                    f.cause = "the uncracked model has no such support";
                } else if (a == nullptr) {
                    f.cause = "the cracked model holds none of it";
                } else if (x.components != y.components) {
                    f.cause = "it holds other components";
                } else if (x.points != y.points) {
                    f.cause = String::Format("it holds %d single points instead of %d", y.points, x.points);
                } else if (!SameMeasure(x.length, y.length)) {
                    // A length that was zero (or rounding of one) gives no ratio: it is said as such.
                    f.cause = x.length <= kRounding * size
                                  ? String("it holds edges of length ") + Number(y.length) + " where it held no edge"
                                  : String("the length of its held edges changed from ") + Number(x.length) + " to " +
                                        Number(y.length) + ChangeText(x.length, y.length, kRounding * size);
                } else if (sameArea) {
                    continue;
                } else {
                    // A held face group whose curved rims were divided anew.
                    double strip = 0.0;
                    const double rounded = RoundingOf(x.faces, rounding);
                    if (SameSurface("held faces", x.faces, y.faces, nullptr, strip, f.cause, &before.crackNodes,
                                    &after.crackNodes) &&
                        AreaWithinStrip("held area", x.area, y.area, strip, rounded, f.cause)) {
                        if (notes != nullptr) {
                            notes->Append(StepLabel(step) + String::Format(": support on %s re-faceted: faces of area ", s.target.CStr()) +
                                          Number(x.area) + " -> " + Number(y.area) + ChangeText(x.area, y.area, 0.0) +
                                          ", the same faces held" + RoundingText(rounded));
                        }
                        continue;
                    }
                }
                findings.Append(f);
            }
        }
    }
    return findings;
}

}  // namespace KTools
