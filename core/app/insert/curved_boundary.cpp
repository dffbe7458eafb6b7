// New boundary nodes of a cracked model onto the uncracked model's curved faces, and the volume
// both models enclose.
#include "core/app/insert/curved_boundary.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <tuple>
#include <vector>

#include "core/app/insert/flaw_insertion.hpp"
#include "core/app/inserted_model_check.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/edit/completed_midsides.hpp"
#include "ktools/fem/elements/surf_elem_class.hpp"
#include "ktools/fem/faces/elem_faces.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/spatial/kd_tree.hpp"
#include "ktools/fem/model_value_names.hpp"

namespace KCore {

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::SurfElemClass;
using KTools::UPair;
using KTools::Vec2D;
using KTools::Vec3D;

// A model's exterior faces (FemModel::CollectElemFaces): collected once for each model and read
// by every step here, the walk of every element face being the dear part for a big model.
using Exterior = Dict<FemModel::Face, FemModel::Face>;

Exterior ExteriorOf(const FemModel& model)
{
    Exterior exterior;
    model.CollectElemFaces(exterior);
    return exterior;
}

constexpr double kPi = 3.14159265358979323846;
// A node lies on an old face when its foot on the face's corner facet is nearer than this part of
// the facet's reach (the largest distance from its centre to a corner): the sag of a chord of a
// curved face divided into four or more is far below it, a node of another surface far above.
constexpr double kOnFaceBand = 0.25;
// A facet's centre is taken to stand off a point by at least its distance less the facet's reach
// and this part of the reach: far more than the rounding of a foot's distance.
constexpr double kFootMargin = 1e-6;
// A new boundary face and an old one turned by less than this (45 degrees) face the same way.
constexpr double kSameSideCos = 0.7071067811865476;
// A node on a crease of the new boundary (two of its new faces meet there at more than the crease
// angle) goes onto the nearest old crease whose chord is nearer than this part of the chord's
// length: the remesh's feature curves follow the old ones, a node of another crease lies far off.
constexpr double kNearCreaseBand = 0.25;
// A mid-side node the completion made lies at its edge's middle (or the quarter point next to a
// front) to within rounding of this part of the edge's length.
constexpr double kStraightPlace = 1e-9;
// A corner's normal on a curved region is that of the height function of second order fitted by
// least squares through the corners of the faces round it (and of the faces round those, on the
// same side of every crease) in the plane square to the faces' mean normal; at least this many
// points, else the mean stays. The mean of the faces' normals is off the surface's by the order
// of the faces' size on an irregular mesh, the fit's by its square.
constexpr int kFitPoints = 8;
// The fit's normal equations get this part of their largest diagonal term added to the second
// order terms' diagonal: where the points leave a combination of them open (points along a line)
// the smallest such terms are taken; elsewhere it changes nothing that shows.
constexpr double kFitDamping = 1e-9;
// The projected Newton steps on a facet stop once a step is below this in natural coordinates.
constexpr double kStepTolerance = 1e-14;
constexpr int kMaxSteps = 30;
// Folded elements are given back their nodes this many times at most; each round can only keep
// more nodes where they were.
constexpr int kMaxKeepRounds = 8;
// Inner corners are taken along with the boundary at most this many rings deep: a thin element
// on a curved face has room behind it within a ring or two, a fold deeper is the fit's to keep.
constexpr int kMaxCarryRounds = 4;

// Calls add(weight, natural point) for the points of the rule over a face of `cls`: Dunavant's
// seven-point rule of degree 5 on the unit triangle (weights summing to 1/2) and the 3 x 3 Gauss
// rule on [-1, 1]^2. r.(x_u x x_v) of a six-node triangle is of degree 4, of an eight-node
// quadrilateral of degree 5 in each coordinate: the volume's integrals are exact.
template <class Add>
void OverFace(const SurfElemClass& cls, const Add& add)
{
    const double a1 = 0.059715871789770, b1 = 0.470142064105115;
    const double a2 = 0.797426985353087, b2 = 0.101286507323456;
    const double w0 = 0.225 / 2.0, w1 = 0.132394152788506 / 2.0, w2 = 0.125939180544827 / 2.0;
    const Vec2D triPoints[7] = {{1.0 / 3.0, 1.0 / 3.0}, {a1, b1}, {b1, a1}, {b1, b1}, {a2, b2}, {b2, a2}, {b2, b2}};
    const double triWeights[7] = {w0, w1, w1, w1, w2, w2, w2};
    const double g = std::sqrt(0.6);
    const double gx[3] = {-g, 0.0, g}, gw[3] = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
    if (cls.NumCorners() == 3) {
        for (int q = 0; q < 7; ++q) add(triWeights[q], triPoints[q]);
    } else {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) add(gw[i] * gw[j], Vec2D(gx[i], gx[j]));
    }
}

// The sign that turns the tangents' cross product of the face outward: the face table's node
// order decides which way it points, the element's own outward normal settles it.
double OutwardSign(const SurfElemClass& cls, const Vec3D* pts, const Vec3D& outward)
{
    double t[9];
    cls.Tangents(pts, cls.CenterPoint(), t);
    return Vec3D(t[6], t[7], t[8]).Dot(outward) < 0.0 ? -1.0 : 1.0;
}

// 1/3 of the integral of x.n dA over one face of the shape `cls` through `pts` (relative to the
// sum's centre), n outward where `outward` (the element's own face normal) points; its area in
// `area`.
double FaceFlux(const SurfElemClass& cls, const Vec3D* pts, const Vec3D& outward, double* area = nullptr)
{
    const double sign = OutwardSign(cls, pts, outward);
    double sum = 0.0, measure = 0.0;
    OverFace(cls, [&](double w, const Vec2D& nat) {
        double t[9];
        cls.Tangents(pts, nat, t);
        const Vec3D n(t[6], t[7], t[8]);
        sum += w * cls.InterpolatePoint(nat, pts).Dot(n);
        measure += w * n.Length();
    });
    if (area != nullptr) *area = measure;
    return sign * sum / 3.0;
}

// The volume between a face of the shape `cls` through `pts` and its corner facet `facet`
// (the same corners first), out of the body positive: the integral over the facet of the
// shape's offset from it along the facet's outward normal, both taken at the same natural
// coordinates. Unlike the faces' fluxes it adds up over faces whose edges are curved.
double BulgeVolume(const SurfElemClass& cls, const SurfElemClass& facet, const Vec3D* pts, const Vec3D& outward)
{
    const double sign = OutwardSign(facet, pts, outward);
    double sum = 0.0;
    OverFace(cls, [&](double w, const Vec2D& nat) {
        double t[9];
        facet.Tangents(pts, nat, t);
        sum += w * (cls.InterpolatePoint(nat, pts) - facet.InterpolatePoint(nat, pts)).Dot(Vec3D(t[6], t[7], t[8]));
    });
    return sign * sum;
}

// The cubic's middle through two ends with unit directions u and v (the normals, or the
// tangents, at the ends) stands off the chord by the chord times sin(t) / 8 (normals) or
// sin(t / 2) / 4 (tangents), t the angle between them; the arc of a circle with those ends and
// directions by the chord times tan(t / 4) / 2. This factor takes the one to the other, so that
// an edge of a circle's chord keeps its middle on the circle; 1 where the directions agree (and
// past a right angle, where no face of a smooth region turns).
double ArcShare(const Vec3D& u, const Vec3D& v, bool tangents)
{
    const double t = std::acos(std::clamp(u.Dot(v), -1.0, 1.0));
    if (!(t > 1e-8) || t > 0.5 * kPi) return 1.0;
    const double cubic = tangents ? std::sin(t / 2.0) / 4.0 : std::sin(t) / 8.0;
    return std::tan(t / 4.0) / 2.0 / cubic;
}

const SurfElemClass* ClassOfType(FemModel::ElemType type)
{
    const KTools::ElemClass* unused = nullptr;
    const SurfElemClass* cls = nullptr;
    FemModel::GetElemClass(type, unused, cls);
    return cls;
}

// One exterior face of the uncracked model: its points in the face class's node order, the class
// of its own shape and the class of its corner facet.
struct OldFace {
    const SurfElemClass* shape = nullptr;
    const SurfElemClass* facet = nullptr;
    int numNodes = 0;
    int numCorners = 0;
    Vec3D points[SurfElemClass::kMaxNodes];
    Vec3D centre;
    double reach = 0.0;
    Vec3D normal;
    int corners[4] = {0, 0, 0, 0};   // the corners' node ids
    int key = 0;                     // the face key
    bool rounded = false;            // a face of corners only given the shape of the surface
    bool curved = false;             // its shape is not its flat facet to round-off (FlatToRoundOff)
};

// A crease of the old surface: an old face edge (corners a, b, mid-side point m when it has one)
// and the normals of the faces that meet there.
struct Crease {
    Vec3D a, b, m;
    bool curved = false;
    List<Vec3D> sides;
};

// Whether the face is its own flat corner facet to round-off: every mid-side point of its shape
// at its edge's middle and every corner in the plane of the first three, each within
// kFlatRoundOff of the face's reach; with the turn to its neighbours (OldSurface) the one rule
// of the faces the rounding allowance leaves out.
bool FlatToRoundOff(const OldFace& face)
{
    const double band = kFlatRoundOff * face.reach;
    for (int k = face.numCorners; k < face.numNodes; ++k) {
        int a = 0, b = 0;
        face.shape->MidsideEnds(k, a, b);
        if ((face.points[k] - (face.points[a] + face.points[b]) * 0.5).Length() > band) return false;
    }
    for (int k = 3; k < face.numCorners; ++k)
        if (std::abs((face.points[k] - face.points[0]).Dot(face.normal)) > band) return false;
    return true;
}

// The unit normal of a face's own shape at `nat`, turned the way of its corner facet's normal.
// Two quadratic faces of a smooth curved surface meet with one tangent plane along their
// common edge, however coarse they are; their corner facets there turn by the facets' angle.
Vec3D ShapeNormal(const SurfElemClass& shape, const Vec3D* pts, const Vec3D& facetNormal, const Vec2D& nat)
{
    double t[9];
    shape.Tangents(pts, nat, t);
    Vec3D n(t[6], t[7], t[8]);
    const double length = n.Length();
    if (!(length > 0.0)) return facetNormal;
    n = n * (OutwardSign(shape, pts, facetNormal) / length);
    return n;
}

// The foot of a point on the corner facet of a face: natural coordinates and distance.
struct Foot {
    int face = -1;
    Vec2D nat;
    double distance = -1.0;
};

// The nearest point of the corner facet to p, by Gauss-Newton steps kept inside the natural
// domain (one step for a flat triangle, a few for a warped quadrilateral).
Foot FootOnFacet(const OldFace& face, const Vec3D& p)
{
    const SurfElemClass& cls = *face.facet;
    Vec2D uv = cls.CenterPoint();
    Vec3D x;
    for (int step = 0; step < kMaxSteps; ++step) {
        double N[SurfElemClass::kMaxNodes];
        double dN[SurfElemClass::kMaxNodes][3];
        const Vec3D nat(uv.x, uv.y, 0.0);
        cls.ShapeFunctions(nat, N);
        cls.ShapeDerivatives(nat, dN);
        Vec3D xu, xv;
        x = Vec3D();
        for (int i = 0; i < face.numCorners; ++i) {
            x += N[i] * face.points[i];
            xu += dN[i][0] * face.points[i];
            xv += dN[i][1] * face.points[i];
        }
        const Vec3D r = p - x;
        const double a = xu.Dot(xu), b = xu.Dot(xv), c = xv.Dot(xv);
        const double det = a * c - b * b;
        if (!(det > 0.0)) break;
        const double gu = r.Dot(xu), gv = r.Dot(xv);
        const Vec2D next = cls.ClampToElem2D(Vec2D(uv.x + (c * gu - b * gv) / det, uv.y + (a * gv - b * gu) / det));
        const double moved = std::hypot(next.x - uv.x, next.y - uv.y);
        uv = next;
        if (moved < kStepTolerance) break;
    }
    Foot foot;
    foot.nat = uv;
    foot.distance = (p - cls.InterpolatePoint(uv, face.points)).Length();
    return foot;
}

// The point of the quadratic edge (a, m, b) at the place of p's foot on the chord a-b; its chord
// distance in `distance`.
Vec3D OnCrease(const Crease& crease, const Vec3D& p, double& distance)
{
    const Vec3D d = crease.b - crease.a;
    const double l2 = d.Dot(d);
    const double t = l2 > 0.0 ? std::clamp((p - crease.a).Dot(d) / l2, 0.0, 1.0) : 0.0;
    distance = (p - (crease.a + d * t)).Length();
    if (!crease.curved) return crease.a + d * t;
    return (1.0 - t) * (1.0 - 2.0 * t) * crease.a + t * (2.0 * t - 1.0) * crease.b + 4.0 * t * (1.0 - t) * crease.m;
}

// Points in a tree, each query reaching `reach` beyond the box around it.
class PointIndex {
public:
    explicit PointIndex(const std::vector<Vec3D>& points) : points_(points)
    {
        std::vector<int> ids(points_.size());
        for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<int>(i);
        tree_ = std::make_unique<KTools::KdTree>(static_cast<int>(points_.size()), points_.data(), ids.data());
    }
    List<int> Near(const Vec3D& x, double reach) const
    {
        const Vec3D r(reach, reach, reach);
        return tree_->FindInBox(x - r, x + r);
    }

private:
    std::vector<Vec3D> points_;
    std::unique_ptr<KTools::KdTree> tree_;
};

// The uncracked model's surface: its exterior faces and their creases.
class OldSurface {
public:
    OldSurface(const FemModel& model, const Exterior& exterior, double creaseDegrees)
        : creaseDegrees_(creaseDegrees), creaseCos_(std::cos(creaseDegrees * kPi / 180.0))
    {
        const KTools::CompletedMidsides completed(model);
        struct EdgeUse {
            int na = 0, nb = 0;
            Vec3D a, b, m;
            bool curved = false;
            List<Vec3D> normals;
            List<int> faces;
        };
        Dict<UPair<int>, EdgeUse> edges;
        std::vector<Vec3D> centres;
        for (auto it = exterior.Begin(); it.Valid(); it.Next()) {
            const FemModel::Face& f = it.Value();
            const FemModel::Elem* elem = model.FindElem(f.elemId);
            if (elem == nullptr || f.line) continue;
            OldFace face;
            face.shape = FemModel::GetFaceClassOfType(elem->type, f.faceIndex);
            if (face.shape == nullptr || face.shape->NumNodes() != f.nodes.Count()) continue;
            face.numNodes = f.nodes.Count();
            face.numCorners = face.shape->NumCorners();
            face.facet = ClassOfType(face.numCorners == 3 ? FemModel::kSurfTriangle3 : FemModel::kSurfQuad4);
            bool whole = face.facet != nullptr;
            for (int k = 0; k < face.numNodes && whole; ++k) {
                const FemModel::Node* node = model.FindNode(f.nodes[k]);
                whole = node != nullptr;
                if (whole) face.points[k] = node->position;
            }
            if (!whole) continue;
            // A face whose mid-side nodes the completion made is a face of corners only as read.
            if (face.numNodes > face.numCorners && MadeStraight(face, f.nodes, completed)) {
                face.numNodes = face.numCorners;
                face.shape = face.facet;
            }
            face.key = FemModel::FaceKey(f.elemId, f.faceIndex);
            for (int k = 0; k < face.numCorners; ++k) face.corners[k] = f.nodes[k];
            for (int k = 0; k < face.numCorners; ++k) face.centre += face.points[k];
            face.centre = face.centre * (1.0 / face.numCorners);
            for (int k = 0; k < face.numCorners; ++k)
                face.reach = std::max(face.reach, (face.points[k] - face.centre).Length());
            face.normal = model.ElemFaceNormal(*elem, f.faceIndex);
            for (int e = 0; e < face.shape->NumEdges(); ++e) {
                const int* row = face.shape->EdgeNodes(e);
                const int ia = row[0], ib = row[1];
                int im = -1;
                for (int k = face.numCorners; k < face.numNodes; ++k) {
                    int end1 = 0, end2 = 0;
                    face.shape->MidsideEnds(k, end1, end2);
                    if ((end1 == ia && end2 == ib) || (end1 == ib && end2 == ia)) im = k;
                }
                // A face of its own mid-side nodes meets its neighbour by its shape's normal at
                // the edge's middle; a face of corners only by its facet's.
                const Vec3D side =
                    im >= 0 ? ShapeNormal(*face.shape, face.points, face.normal, face.shape->NodeNatCoords(im)) : face.normal;
                const int na = f.nodes[ia], nb = f.nodes[ib];
                const UPair<int> key{std::min(na, nb), std::max(na, nb)};
                EdgeUse* use = edges.Lookup(key);
                if (use == nullptr) {
                    EdgeUse fresh;
                    fresh.na = na;
                    fresh.nb = nb;
                    fresh.a = face.points[ia];
                    fresh.b = face.points[ib];
                    fresh.curved = im >= 0;
                    if (im >= 0) fresh.m = face.points[im];
                    edges.Insert(key, fresh);
                    use = edges.Lookup(key);
                } else if (!use->curved && im >= 0) {
                    // A face of corners only met the edge first: the other face's mid-side node
                    // is the edge's own.
                    use->curved = true;
                    use->m = face.points[im];
                }
                use->normals.Append(side);
                use->faces.Append(static_cast<int>(faces_.size()));
            }
            widest_ = std::max(widest_, face.reach);
            centres.push_back(face.centre);
            faces_.push_back(face);
        }
        if (!faces_.empty()) faceIndex_ = std::make_unique<PointIndex>(centres);

        const double creaseCos = std::cos(creaseDegrees * kPi / 180.0);
        auto isCrease = [&](const EdgeUse& use) {
            return use.normals.Count() != 2 || use.normals[0].Dot(use.normals[1]) < creaseCos;
        };
        // A crease between two faces read linear that turns by less than twice the crease angle
        // may as well be an edge of a curve faceted coarsely: kept as a crease all the same
        // (never rounding a crease of the part), and counted for the log.
        for (auto it = edges.Begin(); it.Valid(); it.Next()) {
            const EdgeUse& use = it.Value();
            if (use.curved || use.normals.Count() != 2 || !isCrease(use)) continue;
            const OldFace& f0 = faces_[static_cast<std::size_t>(use.faces[0])];
            const OldFace& f1 = faces_[static_cast<std::size_t>(use.faces[1])];
            if (f0.numNodes != f0.numCorners || f1.numNodes != f1.numCorners) continue;
            const double turn = std::acos(std::clamp(use.normals[0].Dot(use.normals[1]), -1.0, 1.0)) * 180.0 / kPi;
            if (turn >= 2.0 * creaseDegrees_) continue;
            if (doubtfulCreases_++ == 0) firstDoubtfulCrease_ = (use.a + use.b) * 0.5;
        }
        RoundLinearFaces(edges, isCrease);
        std::vector<Vec3D> middles;
        for (auto it = edges.Begin(); it.Valid(); it.Next()) {
            const EdgeUse& use = it.Value();
            if (!isCrease(use)) continue;
            creases_.push_back(Crease{use.a, use.b, use.m, use.curved, use.normals});
            middles.push_back((use.a + use.b) * 0.5);
            longestChord_ = std::max(longestChord_, (use.b - use.a).Length());
        }
        if (!creases_.empty()) creaseIndex_ = std::make_unique<PointIndex>(middles);
        // A face is curved when its own shape is, and when it turns from a neighbour it meets
        // without a crease: a new edge may span the two there, its middle off both facets.
        for (OldFace& face : faces_) face.curved = !FlatToRoundOff(face);
        for (auto it = edges.Begin(); it.Valid(); it.Next()) {
            const EdgeUse& use = it.Value();
            if (isCrease(use)) continue;
            OldFace& f0 = faces_[static_cast<std::size_t>(use.faces[0])];
            OldFace& f1 = faces_[static_cast<std::size_t>(use.faces[1])];
            if ((f0.normal - f1.normal).Length() <= kFlatRoundOff) continue;
            f0.curved = f1.curved = true;
        }
    }

    bool Empty() const { return faces_.empty(); }
    // The faces in order, for their keys and classes.
    const std::vector<OldFace>& Faces() const { return faces_; }
    // The creases between faces read linear that turn by less than twice the crease angle, and
    // the middle of the first.
    int DoubtfulCreases() const { return doubtfulCreases_; }
    const Vec3D& FirstDoubtfulCrease() const { return firstDoubtfulCrease_; }

    // The normal at corner `node` of the height function of second order fitted through the
    // corners of the faces of `sector` and of the faces round those that turn from `mean` by less
    // than the crease angle (see kFitPoints); `mean` where too few points or the fit fails.
    Vec3D FittedNormal(int node, const std::vector<int>& sector, const Vec3D& mean,
                       const Dict<int, List<UPair<int>>>& around, double creaseCos) const
    {
        Vec3D p;
        std::vector<int> ids;
        auto addCorners = [&](const OldFace& f) {
            for (int k = 0; k < f.numCorners; ++k) {
                if (f.corners[k] == node) p = f.points[k];
                if (std::find(ids.begin(), ids.end(), f.corners[k]) == ids.end()) ids.push_back(f.corners[k]);
            }
        };
        for (const int g : sector) addCorners(faces_[static_cast<std::size_t>(g)]);
        const std::size_t ring = ids.size();
        for (std::size_t i = 0; i < ring; ++i) {
            const List<UPair<int>>* list = around.Lookup(ids[i]);
            if (list == nullptr) continue;
            for (const UPair<int>& entry : *list) {
                const OldFace& f = faces_[static_cast<std::size_t>(entry.first)];
                if (f.normal.Dot(mean) >= creaseCos) addCorners(f);
            }
        }
        std::vector<Vec3D> points;
        for (const int id : ids) {
            if (id == node) continue;
            const List<UPair<int>>* list = around.Lookup(id);
            if (list == nullptr) continue;
            const OldFace& f = faces_[static_cast<std::size_t>((*list)[0].first)];
            points.push_back(f.points[(*list)[0].second]);
        }
        if (static_cast<int>(points.size()) < kFitPoints) return mean;
        // The frame: e1, e2 square to the mean normal, lengths in the points' mean distance.
        const Vec3D e1 = (std::abs(mean.x) < 0.9 ? Vec3D(1.0, 0.0, 0.0) : Vec3D(0.0, 1.0, 0.0)).Cross(mean).Normalized();
        const Vec3D e2 = mean.Cross(e1);
        double scale = 0.0;
        for (const Vec3D& q : points) scale += (q - p).Length();
        scale /= static_cast<double>(points.size());
        if (!(scale > 0.0)) return mean;
        double A[5][5] = {}, B[5] = {};
        for (const Vec3D& q : points) {
            const Vec3D d = (q - p) * (1.0 / scale);
            const double u = d.Dot(e1), v = d.Dot(e2), h = d.Dot(mean);
            const double row[5] = {u, v, u * u, u * v, v * v};
            for (int i = 0; i < 5; ++i) {
                B[i] += row[i] * h;
                for (int j = 0; j < 5; ++j) A[i][j] += row[i] * row[j];
            }
        }
        double largest = 0.0;
        for (int i = 0; i < 5; ++i) largest = std::max(largest, A[i][i]);
        for (int i = 2; i < 5; ++i) A[i][i] += kFitDamping * largest;
        // Gaussian elimination with partial pivoting.
        for (int c = 0; c < 5; ++c) {
            int pivot = c;
            for (int r = c + 1; r < 5; ++r)
                if (std::abs(A[r][c]) > std::abs(A[pivot][c])) pivot = r;
            if (!(std::abs(A[pivot][c]) > 1e-12 * largest)) return mean;
            if (pivot != c) {
                for (int j = 0; j < 5; ++j) std::swap(A[c][j], A[pivot][j]);
                std::swap(B[c], B[pivot]);
            }
            for (int r = c + 1; r < 5; ++r) {
                const double f = A[r][c] / A[c][c];
                for (int j = c; j < 5; ++j) A[r][j] -= f * A[c][j];
                B[r] -= f * B[c];
            }
        }
        double x[5];
        for (int r = 4; r >= 0; --r) {
            double sum = B[r];
            for (int j = r + 1; j < 5; ++j) sum -= A[r][j] * x[j];
            x[r] = sum / A[r][r];
        }
        const Vec3D fitted = mean - e1 * x[0] - e2 * x[1];
        const double length = fitted.Length();
        if (!(length > 0.0) || !std::isfinite(length)) return mean;
        const Vec3D unit = fitted * (1.0 / length);
        // A fit turned past the crease angle from the faces round the node is no fit of them.
        return unit.Dot(mean) >= creaseCos ? unit : mean;
    }

    // Whether every mid-side node of the face is one the completion made, at its edge's middle
    // or quarter point.
    static bool MadeStraight(const OldFace& face, const List<int>& nodes, const KTools::CompletedMidsides& completed)
    {
        if (completed.Empty()) return false;
        for (int k = face.numCorners; k < face.numNodes; ++k) {
            if (!completed.Contains(nodes[k])) return false;
            int a = 0, b = 0;
            face.shape->MidsideEnds(k, a, b);
            const Vec3D& pa = face.points[a];
            const Vec3D& pb = face.points[b];
            const double band = kStraightPlace * (pb - pa).Length();
            const Vec3D& m = face.points[k];
            if ((m - (pa + pb) * 0.5).Length() > band && (m - (pa * 3.0 + pb) * 0.25).Length() > band &&
                (m - (pa + pb * 3.0) * 0.25).Length() > band)
                return false;
        }
        return true;
    }

    // What rounding the faces of corners only gives against their facets: the volume the
    // rounded faces add (bulging out of the body) and take (bulging into it), and each rounded
    // face's area change by its face key.
    void Rounding(double& gain, double& loss, Dict<int, double>* areaChange) const
    {
        gain = loss = 0.0;
        if (faces_.empty()) return;
        Vec3D centre;
        for (const OldFace& face : faces_) centre += face.centre;
        centre = centre * (1.0 / static_cast<double>(faces_.size()));
        for (const OldFace& face : faces_) {
            if (!face.rounded || !face.curved) continue;
            Vec3D pts[SurfElemClass::kMaxNodes];
            for (int k = 0; k < face.numNodes; ++k) pts[k] = face.points[k] - centre;
            double roundArea = 0.0, flatArea = 0.0;
            FaceFlux(*face.shape, pts, face.normal, &roundArea);
            FaceFlux(*face.facet, pts, face.normal, &flatArea);
            const double change = BulgeVolume(*face.shape, *face.facet, pts, face.normal);
            if (change > 0.0) gain += change;
            else loss -= change;
            if (areaChange != nullptr) areaChange->Insert(face.key, roundArea - flatArea);
        }
    }

    // A face with corners only is a flat facet of a surface the model gives no shape of its own:
    // it becomes the quadratic face through its corners and, on every edge, the midpoint of the
    // curve that leaves each end square to the surface's normal there (the cubic of those end
    // tangents, at its middle). A corner's normal is the mean of the normals of the faces round
    // it that meet without a crease, angle-weighted, so a flat region keeps its own normal and
    // every edge in it stays straight, and a crease keeps a normal on each side. A crease edge
    // follows the crease line itself: its tangent at an end is the chord through its neighbours
    // along the crease where the line turns there by less than the crease angle, else its own
    // direction (a corner of the crease line).
    template <class Edges, class IsCrease>
    void RoundLinearFaces(Edges& edges, const IsCrease& isCrease)
    {
        const SurfElemClass* tri6 = ClassOfType(FemModel::kSurfTriangle6);
        const SurfElemClass* quad8 = ClassOfType(FemModel::kSurfQuad8);
        if (tri6 == nullptr || quad8 == nullptr) return;
        // The faces round each corner node, with the angle each has there.
        Dict<int, List<UPair<int>>> around;   // node -> (face, corner slot)
        for (std::size_t i = 0; i < faces_.size(); ++i) {
            const OldFace& face = faces_[i];
            if (face.numNodes != face.numCorners) continue;
            for (int k = 0; k < face.numCorners; ++k) {
                List<UPair<int>>* list = around.Lookup(face.corners[k]);
                if (list == nullptr) {
                    around.Insert(face.corners[k], List<UPair<int>>());
                    list = around.Lookup(face.corners[k]);
                }
                list->Append(UPair<int>{static_cast<int>(i), k});
            }
        }
        if (around.Count() == 0) return;
        auto angleAt = [&](const OldFace& face, int k) {
            const Vec3D& p = face.points[k];
            const Vec3D u = face.points[(k + 1) % face.numCorners] - p;
            const Vec3D v = face.points[(k + face.numCorners - 1) % face.numCorners] - p;
            const double lu = u.Length(), lv = v.Length();
            if (!(lu > 0.0 && lv > 0.0)) return 0.0;
            return std::acos(std::clamp(u.Dot(v) / (lu * lv), -1.0, 1.0));
        };
        // The faces round a corner joined by an edge through it that is no crease share a normal.
        auto sectorNormal = [&](int node, int face, std::vector<int>* sectorOut = nullptr) {
            const List<UPair<int>>& list = *around.Lookup(node);
            const Vec3D& own = faces_[static_cast<std::size_t>(face)].normal;
            // Every face round the node of the very normal of its own: whatever the sector, it
            // is a flat region's, which keeps that normal (below), and needs no walk.
            if (sectorOut == nullptr) {
                bool allOwn = true;
                for (const UPair<int>& entry : list)
                    allOwn = allOwn && faces_[static_cast<std::size_t>(entry.first)].normal == own;
                if (allOwn) return own;
            }
            std::vector<int> sector{face};
            for (std::size_t at = 0; at < sector.size(); ++at) {
                const OldFace& f = faces_[static_cast<std::size_t>(sector[at])];
                for (int k = 0; k < f.numCorners; ++k) {
                    const int other = f.corners[k];
                    if (other == node) continue;
                    const auto* use = edges.Lookup(UPair<int>{std::min(node, other), std::max(node, other)});
                    if (use == nullptr || isCrease(*use)) continue;
                    for (const int g : use->faces)
                        if (std::find(sector.begin(), sector.end(), g) == sector.end()) sector.push_back(g);
                }
            }
            Vec3D sum;
            bool allAlike = true;
            for (const UPair<int>& entry : list) {
                if (std::find(sector.begin(), sector.end(), entry.first) == sector.end()) continue;
                const OldFace& f = faces_[static_cast<std::size_t>(entry.first)];
                allAlike = allAlike && f.normal == own;
                sum += angleAt(f, entry.second) * f.normal;
            }
            const double length = sum.Length();
            if (sectorOut != nullptr) *sectorOut = sector;
            // A flat region's faces have the very same normal: kept, so its edges stay straight.
            if (allAlike || !(length > 0.0)) return own;
            const Vec3D mean = sum * (1.0 / length);
            return FittedNormal(node, sector, mean, around, creaseCos_);
        };
        // The crease line's tangent at node `at` of the crease edge at-to: the chord through the
        // neighbours along the line, or the edge's own direction at a corner of the line.
        Dict<int, List<int>> creaseNeighbours;
        for (auto it = edges.Begin(); it.Valid(); it.Next()) {
            if (!isCrease(it.Value()) || it.Value().curved) continue;
            for (const auto& [from, to] : {std::pair<int, int>{it.Key().first, it.Key().second},
                                          std::pair<int, int>{it.Key().second, it.Key().first}}) {
                List<int>* list = creaseNeighbours.Lookup(from);
                if (list == nullptr) {
                    creaseNeighbours.Insert(from, List<int>());
                    list = creaseNeighbours.Lookup(from);
                }
                list->Append(to);
            }
        }
        const double creaseCos = creaseCos_;
        auto position = [&](int node) {
            const List<UPair<int>>* list = around.Lookup(node);
            const OldFace& f = faces_[static_cast<std::size_t>((*list)[0].first)];
            return f.points[(*list)[0].second];
        };
        // The tangent of the crease line at `at` along at-to, false at a corner of the line.
        auto smoothTangent = [&](int at, int to, Vec3D& tangent) {
            const Vec3D p = position(at), q = position(to);
            const Vec3D own = (q - p) * (1.0 / (q - p).Length());
            const List<int>* list = creaseNeighbours.Lookup(at);
            if (list == nullptr || list->Count() != 2 || !around.Contains((*list)[0]) || !around.Contains((*list)[1]))
                return false;
            const int back = (*list)[0] == to ? (*list)[1] : (*list)[0];
            const Vec3D r = position(back);
            const Vec3D in = (p - r) * (1.0 / (p - r).Length());
            if (in.Dot(own) < creaseCos) return false;
            const Vec3D chord = q - r;
            tangent = chord * (1.0 / chord.Length());
            return true;
        };
        // A vector at one end of the chord d mirrored to the other end, as on an arc of a circle.
        auto mirrored = [](const Vec3D& v, const Vec3D& d) {
            const Vec3D u = d * (1.0 / d.Length());
            return v - u * (2.0 * v.Dot(u));
        };
        auto onCreaseLine = [&](int node) { return creaseNeighbours.Contains(node); };
        // The faces round a node on a crease line lie on one side of it only: their mean is the
        // normal of their own middle. There the node takes the normals of its neighbours off the
        // line, each mirrored along its edge, as on an arc.
        auto nodeNormal = [&](int node, int face) {
            if (!onCreaseLine(node)) return sectorNormal(node, face);
            std::vector<int> sector;
            const Vec3D own = sectorNormal(node, face, &sector);
            const Vec3D p = position(node);
            Vec3D sum;
            bool flat = true;
            for (const int g : sector) {
                const OldFace& f = faces_[static_cast<std::size_t>(g)];
                for (int k = 0; k < f.numCorners; ++k) {
                    const int w = f.corners[k];
                    if (w == node || onCreaseLine(w)) continue;
                    const auto* use = edges.Lookup(UPair<int>{std::min(node, w), std::max(node, w)});
                    if (use == nullptr || isCrease(*use)) continue;
                    const Vec3D there = sectorNormal(w, g);
                    // A flat region: its neighbours' normals are the node's own, kept exactly.
                    flat = flat && there == own;
                    sum += mirrored(there, position(w) - p);
                }
            }
            const double length = sum.Length();
            return flat || !(length > 0.0) ? own : sum * (1.0 / length);
        };
        // Each edge's midpoint once, shared by the faces on both its sides.
        for (auto it = edges.Begin(); it.Valid(); it.Next()) {
            auto& use = it.Value();
            if (use.curved || !around.Contains(use.na) || !around.Contains(use.nb)) continue;
            const Vec3D d = use.b - use.a;
            // A crease line's end at a corner of it takes the other end's tangent, mirrored.
            if (isCrease(use)) {
                Vec3D ta, tb;
                const bool atA = smoothTangent(use.na, use.nb, ta), atB = smoothTangent(use.nb, use.na, tb);
                tb = tb * -1.0;   // both along a to b
                const Vec3D own = d * (1.0 / d.Length());
                if (!atA && !atB) ta = tb = own;
                else if (!atA) ta = mirrored(tb, d) * -1.0;
                else if (!atB) tb = mirrored(ta, d) * -1.0;
                use.m = (use.a + use.b) * 0.5 + (ta - tb) * (d.Length() / 8.0 * ArcShare(ta, tb, true));
            } else {
                const int face = use.faces[0];
                const Vec3D na = nodeNormal(use.na, face), nb = nodeNormal(use.nb, face);
                use.m = (use.a + use.b) * 0.5 - (na * d.Dot(na) - nb * d.Dot(nb)) * (ArcShare(na, nb, false) / 8.0);
            }
            use.curved = true;
        }
        for (OldFace& face : faces_) {
            if (face.numNodes != face.numCorners) continue;
            const SurfElemClass* shape = face.numCorners == 3 ? tri6 : quad8;
            bool whole = true;
            for (int k = face.numCorners; k < shape->NumNodes() && whole; ++k) {
                int e1 = 0, e2 = 0;
                shape->MidsideEnds(k, e1, e2);
                const int a = face.corners[e1], b = face.corners[e2];
                const auto* use = edges.Lookup(UPair<int>{std::min(a, b), std::max(a, b)});
                whole = use != nullptr && use->curved;
                if (whole) face.points[k] = use->m;
            }
            if (!whole) continue;
            face.shape = shape;
            face.numNodes = shape->NumNodes();
            // A face of a flat region keeps its edges' very middles: it stays its facet.
            for (int k = face.numCorners; k < face.numNodes && !face.rounded; ++k) {
                int e1 = 0, e2 = 0;
                shape->MidsideEnds(k, e1, e2);
                face.rounded = !(face.points[k] == (face.points[e1] + face.points[e2]) * 0.5);
            }
        }
    }

    // The nearest foot of p on the corner facets within kOnFaceBand of their reach; face -1 for none.
    // A mid-side node of a new edge longer than the old faces sags below them by its own chord's
    // sag, not theirs: for it the band is kOnFaceBand of half its edge (`edgeReach`), and a foot
    // beyond the old faces' own band counts only on a face turned as the new boundary is there
    // (`normal`), so that a node is never taken to a wall facing the other way.
    Foot NearestFoot(const Vec3D& p, const Vec3D& normal, double edgeReach) const
    {
        Foot best;
        if (!faceIndex_) return best;
        const double reach = std::max(widest_, edgeReach) * (1.0 + kOnFaceBand);
        for (const int i : faceIndex_->Near(p, reach)) {
            const OldFace& face = faces_[static_cast<std::size_t>(i)];
            // Every point of a facet lies within its reach of its centre (a mean of its corners):
            // a facet whose centre stands off by more than the reach and the band, or than the
            // reach and the best foot so far, has no foot that could count (by far more than
            // the feet's rounding: kFootMargin of the reach), and needs no steps to its foot.
            const double nearest = (p - face.centre).Length() - face.reach * (1.0 + kFootMargin);
            if (nearest > kOnFaceBand * std::max(face.reach, edgeReach)) continue;
            if (best.face >= 0 && nearest > best.distance) continue;
            Foot foot = FootOnFacet(face, p);
            if (foot.distance > kOnFaceBand * std::max(face.reach, edgeReach)) continue;
            if (foot.distance > kOnFaceBand * face.reach && face.normal.Dot(normal) < kSameSideCos) continue;
            if (best.face >= 0 && foot.distance >= best.distance) continue;
            foot.face = i;
            best = foot;
        }
        return best;
    }

    // The old face's own shape at the foot.
    Vec3D OnFace(const Foot& foot) const
    {
        const OldFace& face = faces_[static_cast<std::size_t>(foot.face)];
        return face.shape->InterpolatePoint(foot.nat, face.points);
    }

    // The nearest crease to p whose chord lies within kNearCreaseBand of its length and whose
    // every side one of the node's own faces (`faceNormals`) turns to: its point on the old edge's
    // shape at p's place along the chord. False when no such chord lies that near. A node where
    // the new faces kink only because they lie on two facets of one smooth face has its faces on
    // one side of any crease nearby, and stays off it.
    bool NearestCrease(const Vec3D& p, const List<Vec3D>& faceNormals, Vec3D& on) const
    {
        if (!creaseIndex_) return false;
        double best = -1.0;
        const auto faced = [&](const Crease& c) {
            for (const Vec3D& side : c.sides) {
                bool any = false;
                for (const Vec3D& n : faceNormals) any = any || n.Dot(side) >= kSameSideCos;
                if (!any) return false;
            }
            return true;
        };
        for (const int i : creaseIndex_->Near(p, (0.5 + kNearCreaseBand) * longestChord_)) {
            const Crease& c = creases_[static_cast<std::size_t>(i)];
            double distance = 0.0;
            const Vec3D x = OnCrease(c, p, distance);
            if (distance > kNearCreaseBand * (c.b - c.a).Length() || (best >= 0.0 && distance >= best)) continue;
            if (!faced(c)) continue;
            best = distance;
            on = x;
        }
        return best >= 0.0;
    }

private:
    double creaseDegrees_ = kCreaseDegrees;
    double creaseCos_ = 1.0;
    int doubtfulCreases_ = 0;
    Vec3D firstDoubtfulCrease_;
    std::vector<OldFace> faces_;
    std::unique_ptr<PointIndex> faceIndex_;
    double widest_ = 0.0;
    std::vector<Crease> creases_;
    std::unique_ptr<PointIndex> creaseIndex_;
    double longestChord_ = 0.0;
};

// The nodes of the cracked model's crack and void faces.
Dict<int, int> CrackNodes(const FemModel& cracked)
{
    Dict<int, int> nodes;
    for (const char* name : {ModelValueNames::kAllMainSideNodes, ModelValueNames::kAllMateSideNodes,
                             ModelValueNames::kAllFrontNodes, "all_void_nodes"}) {
        const FemModel::IdSet* set = cracked.FindNodeSet(name);
        if (set == nullptr) continue;
        List<int> ids;
        set->GetIds(ids, true);
        for (const int id : ids) nodes.Insert(id, 0);
    }
    return nodes;
}

// A node of the cracked model's exterior faces that belongs to the old surface.
struct BoundaryNode {
    int id = 0;
    bool crease = false;   // two of its faces meet at more than the crease angle there
    Vec3D normal;          // the unit mean of its faces' normals
    List<Vec3D> faceNormals;
};

// The nodes of the cracked model's exterior faces that belong to the old surface, in face order
// (every face but those wholly of crack and void nodes).
List<BoundaryNode> BoundaryNodes(const FemModel& cracked, const Exterior& exterior, double creaseCos)
{
    const Dict<int, int> crack = CrackNodes(cracked);
    Dict<int, int> index;
    List<int> nodes;
    List<List<Vec3D>> normals;
    for (auto it = exterior.Begin(); it.Valid(); it.Next()) {
        const FemModel::Face& f = it.Value();
        if (f.line) continue;
        bool crackFace = true;
        for (const int n : f.nodes) crackFace = crackFace && crack.Contains(n);
        if (crackFace) continue;
        const FemModel::Elem* elem = cracked.FindElem(f.elemId);
        const Vec3D normal = elem != nullptr ? cracked.ElemFaceNormal(*elem, f.faceIndex) : Vec3D();
        for (const int n : f.nodes) {
            if (n <= 0) continue;
            const int* at = index.Lookup(n);
            if (at == nullptr) {
                index.Insert(n, nodes.Count());
                nodes.Append(n);
                normals.Append(List<Vec3D>());
                at = index.Lookup(n);
            }
            normals[*at].Append(normal);
        }
    }
    List<BoundaryNode> result;
    for (int i = 0; i < nodes.Count(); ++i) {
        BoundaryNode node;
        node.id = nodes[i];
        const List<Vec3D>& ns = normals[i];
        for (int a = 0; a < ns.Count() && !node.crease; ++a)
            for (int b = a + 1; b < ns.Count() && !node.crease; ++b) node.crease = ns[a].Dot(ns[b]) < creaseCos;
        for (const Vec3D& n : ns) node.normal += n;
        node.faceNormals = ns;
        const double length = node.normal.Length();
        if (length > 0.0) node.normal = node.normal * (1.0 / length);
        result.Append(node);
    }
    return result;
}

// FitCurvedBoundary on the uncracked model's classified surface and the cracked model's exterior
// faces; the fit moves nodes only, so the cracked model's faces stay what they were.
CurvedBoundaryFit FitOnFaces(const FemModel& uncracked, const OldSurface& surface, FemModel& cracked,
                             const Exterior& newFaces, double creaseDegrees)
{
    CurvedBoundaryFit fit;
    if (surface.Empty()) return fit;
    surface.Rounding(fit.roundingGain, fit.roundingLoss, nullptr);
    fit.doubtfulCreases = surface.DoubtfulCreases();
    fit.firstDoubtfulCrease = surface.FirstDoubtfulCrease();

    // The remesh's places, which every rule below reads.
    Dict<int, Vec3D> placed;
    for (auto it = cracked.nodes.Begin(); it.Valid(); it.Next()) placed.Insert(it.Key(), it.Value().position);
    // A node the remesh kept stands where an old node stood (within 1e-9 of the model's size, as
    // the load check takes a place), under its id or, a point the remesh was told to keep on an
    // edge it numbered anew, under another: it stays.
    Vec3D lo(HUGE_VAL, HUGE_VAL, HUGE_VAL), hi(-HUGE_VAL, -HUGE_VAL, -HUGE_VAL);
    for (auto it = uncracked.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        lo = Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vec3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    const double cell = std::max(1e-9 * (hi - lo).Length(), 1e-300);
    using Cell = std::tuple<long long, long long, long long>;
    const auto cellOf = [&](const Vec3D& p) {
        return Cell(std::llround(std::floor(p.x / cell)), std::llround(std::floor(p.y / cell)),
                    std::llround(std::floor(p.z / cell)));
    };
    // A mid-side node the open's completion made stands at a chord's middle, off the surface the
    // faces read linear stand for: a node there goes onto that surface like any new node, the
    // face of a kept element on the same edge curved with it.
    // The old places sorted by cell: one flat table, searched by halving, instead of a tree
    // node and a list for each of a big model's nodes.
    const KTools::CompletedMidsides completed(uncracked);
    std::vector<std::pair<Cell, Vec3D>> oldPlaces;
    oldPlaces.reserve(static_cast<std::size_t>(uncracked.nodes.Count()));
    for (auto it = uncracked.nodes.Begin(); it.Valid(); it.Next())
        if (!completed.Contains(it.Key())) oldPlaces.emplace_back(cellOf(it.Value().position), it.Value().position);
    const auto byCell = [](const std::pair<Cell, Vec3D>& a, const std::pair<Cell, Vec3D>& b) {
        return a.first < b.first;
    };
    std::sort(oldPlaces.begin(), oldPlaces.end(), byCell);
    // The three cells along z next to each other lie in one run of the table: one search each
    // for its first and its last.
    const auto oldNodeThere = [&](const Vec3D& p) {
        const auto [cx, cy, cz] = cellOf(p);
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy) {
                const std::pair<Cell, Vec3D> low(Cell(cx + dx, cy + dy, cz - 1), Vec3D());
                const std::pair<Cell, Vec3D> high(Cell(cx + dx, cy + dy, cz + 1), Vec3D());
                const auto from = std::lower_bound(oldPlaces.begin(), oldPlaces.end(), low, byCell);
                const auto to = std::upper_bound(from, oldPlaces.end(), high, byCell);
                for (auto at = from; at != to; ++at)
                    if ((at->second - p).Length() <= cell) return true;
            }
        return false;
    };
    // A node the uncracked model has under the same id at the very same place (one not made by
    // the completion) is one the search finds: asked first, it spares the search for kept nodes.
    auto isNew = [&](int id) {
        const Vec3D* now = placed.Lookup(id);
        if (now == nullptr) return false;
        const FemModel::Node* old = uncracked.FindNode(id);
        if (old != nullptr && old->position == *now && !completed.Contains(id)) return false;
        return !oldNodeThere(*now);
    };
    Dict<UPair<int>, int> midsides;
    cracked.BuildEdgeMidsideMap(midsides);
    Dict<int, UPair<int>> endsOf;
    for (auto it = midsides.Begin(); it.Valid(); it.Next()) endsOf.Insert(it.Value(), it.Key());

    // The mid-side nodes of the edges that end at a crack's front: the quarter points of the
    // crack-tip elements. Where a front ends on a curved face, each of them put on the face by its
    // own foot moves by the facet's sag there, not by its edge's share of its ends' moves; off
    // its edge's quarter point by a part of the sag, it turns the element's Jacobian negative next
    // to the front. They follow their ends (step 2), so the tip elements keep their shape.
    Dict<int, int> frontNodes;
    {
        List<List<int>> fronts;
        cracked.GetFrontNodeLists(fronts);
        for (const List<int>& front : fronts)
            for (const int id : front) frontNodes.Insert(id, 0);
    }
    const auto atFront = [&](int n) {
        const UPair<int>* ends = endsOf.Lookup(n);
        return ends != nullptr && (frontNodes.Contains(ends->first) || frontNodes.Contains(ends->second));
    };

    // 1. Every new boundary node onto the old surface: a node on a crease of the new boundary (a
    // rim) onto the nearest old crease's own curve, any other onto the old face its foot lies on.
    Dict<int, Vec3D> moves;
    const double creaseCos = std::cos(creaseDegrees * kPi / 180.0);
    for (const BoundaryNode& entry : BoundaryNodes(cracked, newFaces, creaseCos)) {
        const int n = entry.id;
        if (atFront(n) || !isNew(n)) continue;
        const Vec3D p = *placed.Lookup(n);
        Vec3D onCrease;
        if (entry.crease && surface.NearestCrease(p, entry.faceNormals, onCrease)) {
            moves.Insert(n, onCrease - p);
            continue;
        }
        double edgeReach = 0.0;
        if (const UPair<int>* ends = endsOf.Lookup(n))
            edgeReach = 0.5 * (*placed.Lookup(ends->second) - *placed.Lookup(ends->first)).Length();
        const Foot foot = surface.NearestFoot(p, entry.normal, edgeReach);
        if (foot.face >= 0) {
            moves.Insert(n, surface.OnFace(foot) - p);
            continue;
        }
        if (fit.offSurface++ == 0) fit.firstOffSurface = n;
    }

    // 2. The other new mid-side nodes follow their ends: the share of each end's move that their
    // place along the edge gives. An end's move is its own onto the surface or, for an inner
    // corner, the one it takes along with the boundary next to it (step 3).
    Dict<int, Vec3D> along;
    const auto moveOf = [&](int n) {
        const Vec3D* d = moves.Lookup(n);
        return d != nullptr ? d : along.Lookup(n);
    };
    auto carryMidsides = [&](Dict<int, Vec3D>& carried) {
        carried.Clear();
        for (auto it = endsOf.Begin(); it.Valid(); it.Next()) {
            const int m = it.Key();
            if (moves.Contains(m)) continue;
            const Vec3D* da = moveOf(it.Value().first);
            const Vec3D* db = moveOf(it.Value().second);
            // Only a node whose end moved asks whether it is new: the search is the dear part.
            if ((da == nullptr && db == nullptr) || !isNew(m)) continue;
            const Vec3D a = *placed.Lookup(it.Value().first), b = *placed.Lookup(it.Value().second);
            const Vec3D d = b - a;
            const double l2 = d.Dot(d);
            const double s = l2 > 0.0 ? std::clamp((*placed.Lookup(m) - a).Dot(d) / l2, 0.0, 1.0) : 0.5;
            carried.Insert(m, (da ? *da : Vec3D()) * (1.0 - s) + (db ? *db : Vec3D()) * s);
        }
    };
    auto displacement = [&](const Dict<int, Vec3D>& carried, int n) {
        const Vec3D* d = moveOf(n);
        if (d == nullptr) d = carried.Lookup(n);
        return d != nullptr ? *d : Vec3D();
    };
    // The folded elements of the cracked model as it stands: the whole model's check, made again
    // only once nodes have moved (the last round of step 3 that moves none leaves step 4's first
    // answer found).
    List<FoldedElement> folds;
    bool foldsCurrent = false;
    const auto foldedNow = [&]() -> const List<FoldedElement>& {
        if (!foldsCurrent) folds = FindFoldedElements(cracked);
        foldsCurrent = true;
        return folds;
    };
    auto apply = [&](const Dict<int, Vec3D>& carried) {
        for (auto it = cracked.nodes.Begin(); it.Valid(); it.Next())
            it.Value().position = *placed.Lookup(it.Key()) + displacement(carried, it.Key());
        foldsCurrent = false;
    };
    Dict<int, Vec3D> carried;
    carryMidsides(carried);
    apply(carried);

    // 3. A boundary node put on a curved face may fold a thin element under it: the element's
    // inner corners move along with its largest move, and a ring further in next round where
    // that folds an element behind them. Only a new inner corner moves so, never one of the
    // crack's faces, fronts or templates, whose places the flaw gives, nor a node of the old mesh.
    // The nodes that never come along: the crack's and its templates', and every node of the
    // exterior faces (a node of a face is put on its own surface or stays).
    Dict<int, int> staying = CrackNodes(cracked);
    for (auto it = cracked.nodeSets.Begin(); it.Valid(); it.Next()) {
        if (!FemModel::HasSetNamePrefix(it.Value().name, FemModel::kFrontTempNodesPrefix)) continue;
        List<int> ids;
        it.Value().GetIds(ids, true);
        for (const int id : ids) staying.Insert(id, 0);
    }
    for (auto it = newFaces.Begin(); it.Valid(); it.Next())
        for (const int n : it.Value().nodes)
            if (n > 0) staying.Insert(n, 0);
    const auto innerCorner = [&](int n) { return !staying.Contains(n) && !endsOf.Contains(n) && isNew(n); };
    for (int round = 0; round < kMaxCarryRounds; ++round) {
        bool changed = false;
        for (const FoldedElement& folded : foldedNow()) {
            const FemModel::Elem* elem = cracked.FindElem(folded.id);
            if (elem == nullptr) continue;
            Vec3D lead;
            for (const int n : elem->nodes) {
                const Vec3D d = displacement(carried, n);
                if (d.Length() > lead.Length()) lead = d;
            }
            for (const int n : elem->nodes) {
                if (!innerCorner(n)) continue;
                const Vec3D* now = along.Lookup(n);
                if (now != nullptr && now->Length() >= lead.Length()) continue;
                along.Insert(n, lead);
                changed = true;
            }
        }
        if (!changed) break;
        carryMidsides(carried);
        apply(carried);
    }

    // 4. An element that folds all the same gets its moved nodes back where the remesh put them.
    for (int round = 0; round < kMaxKeepRounds; ++round) {
        bool changed = false;
        for (const FoldedElement& folded : foldedNow()) {
            const FemModel::Elem* elem = cracked.FindElem(folded.id);
            if (elem == nullptr) continue;
            auto keep = [&](int n) {
                if (along.Remove(n)) changed = true;
                if (!moves.Remove(n)) return;
                changed = true;
                if (fit.kept++ == 0) fit.firstKept = n;
            };
            for (const int n : elem->nodes) {
                keep(n);
                // A carried mid-side node goes back with its ends.
                if (!carried.Contains(n)) continue;
                if (const UPair<int>* ends = endsOf.Lookup(n)) {
                    keep(ends->first);
                    keep(ends->second);
                }
            }
        }
        if (!changed) break;
        carryMidsides(carried);
        apply(carried);
    }

    fit.movedAlong = along.Count();
    fit.moved = moves.Count();
    fit.carried = carried.Count();
    for (auto it = cracked.nodes.Begin(); it.Valid(); it.Next())
        fit.largestMove = std::max(fit.largestMove, (it.Value().position - *placed.Lookup(it.Key())).Length());
    return fit;
}

// The volume of SolidVolume over the model's exterior faces.
double VolumeOver(const FemModel& model, const Exterior& exterior)
{
    // About the middle of the nodes' box, so that far-off coordinates do not drown the sum.
    Vec3D lo, hi;
    bool first = true;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        if (first) lo = hi = p;
        lo = Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vec3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        first = false;
    }
    const Vec3D c = (lo + hi) * 0.5;
    double volume = 0.0;
    for (auto it = exterior.Begin(); it.Valid(); it.Next()) {
        const FemModel::Face& f = it.Value();
        const FemModel::Elem* elem = model.FindElem(f.elemId);
        if (elem == nullptr || f.line) continue;
        const SurfElemClass* cls = FemModel::GetFaceClassOfType(elem->type, f.faceIndex);
        if (cls == nullptr || cls->NumNodes() != f.nodes.Count()) continue;
        Vec3D pts[SurfElemClass::kMaxNodes];
        bool whole = true;
        for (int k = 0; k < f.nodes.Count() && whole; ++k) {
            const FemModel::Node* node = model.FindNode(f.nodes[k]);
            whole = node != nullptr;
            if (whole) pts[k] = node->position - c;
        }
        if (!whole) continue;
        volume += FaceFlux(*cls, pts, model.ElemFaceNormal(*elem, f.faceIndex));
    }
    return volume;
}

}  // namespace

struct SurfaceShapes::Data {
    const FemModel* model = nullptr;
    double creaseDegrees = kCreaseDegrees;
    Exterior exterior;
    std::unique_ptr<OldSurface> surface;
    bool completed = false;     // the model carries the open's completion to quadratic elements
    Dict<int, int> curvedKeys;  // the curved faces' keys
};

SurfaceShapes::SurfaceShapes(const FemModel& model, double creaseDegrees) : data_(std::make_unique<Data>())
{
    data_->model = &model;
    data_->creaseDegrees = creaseDegrees;
    data_->exterior = ExteriorOf(model);
    data_->surface = std::make_unique<OldSurface>(model, data_->exterior, creaseDegrees);
    data_->completed = !KTools::CompletedMidsides(model).Empty();
    for (const OldFace& face : data_->surface->Faces())
        if (face.curved) data_->curvedKeys.Insert(face.key, 0);
}

SurfaceShapes::~SurfaceShapes() = default;

bool SurfaceShapes::FaceCurved(int faceKey) const { return data_->curvedKeys.Contains(faceKey); }

CurvedBoundaryFit FitCurvedBoundary(const FemModel& uncracked, FemModel& cracked, double creaseDegrees)
{
    return FitCurvedBoundary(SurfaceShapes(uncracked, creaseDegrees), cracked);
}

CurvedBoundaryFit FitCurvedBoundary(const SurfaceShapes& uncracked, FemModel& cracked)
{
    const SurfaceShapes::Data& held = uncracked.Held();
    return FitOnFaces(*held.model, *held.surface, cracked, ExteriorOf(cracked), held.creaseDegrees);
}

Dict<int, double> RoundedFaceAreas(const FemModel& model, double creaseDegrees, double* volume)
{
    // An opened model's elements are all quadratic; only those the completion made so round.
    if (KTools::CompletedMidsides(model).Empty()) {
        if (volume != nullptr) *volume = 0.0;
        return Dict<int, double>();
    }
    return RoundedFaceAreas(SurfaceShapes(model, creaseDegrees), volume);
}

Dict<int, double> RoundedFaceAreas(const SurfaceShapes& shapes, double* volume)
{
    Dict<int, double> areas;
    if (volume != nullptr) *volume = 0.0;
    // An opened model's elements are all quadratic; only those the completion made so round.
    const SurfaceShapes::Data& held = shapes.Held();
    if (!held.completed) return areas;
    double gain = 0.0, loss = 0.0;
    held.surface->Rounding(gain, loss, &areas);
    if (volume != nullptr) *volume = gain + loss;
    return areas;
}

double SolidVolume(const FemModel& model) { return VolumeOver(model, ExteriorOf(model)); }

CurvedBoundaryFit FitAndLogCurvedBoundary(const FemModel& uncracked, FemModel& cracked, bool crack,
                                          double creaseDegrees, KELCoreStatusHandler* status)
{
    return FitAndLogCurvedBoundary(SurfaceShapes(uncracked, creaseDegrees), cracked, crack, status);
}

CurvedBoundaryFit FitAndLogCurvedBoundary(const SurfaceShapes& shapes, FemModel& cracked, bool crack,
                                          KELCoreStatusHandler* status)
{
    const SurfaceShapes::Data& held = shapes.Held();
    const FemModel& uncracked = *held.model;
    const double creaseDegrees = held.creaseDegrees;
    KTools::Logger& log = KTools::Logger::Instance();
    // The volume line within its bound is a note of the user's log as the load balance's lines
    // are: a batch run's log holds it, where an INFO of the logger alone would be lost.
    const auto note = [&](const KTools::String& line) {
        log.Info("%s", line.CStr());
        if (status != nullptr) status->Note(line);
    };
    const Exterior& oldFaces = held.exterior;
    const Exterior newFaces = ExteriorOf(cracked);
    const CurvedBoundaryFit fit = FitOnFaces(uncracked, *held.surface, cracked, newFaces, creaseDegrees);
    log.Info("curved boundary: %d new boundary nodes put on the uncracked model's faces, %d mid-side nodes moved "
             "with them, %d inner corners moved along so that no element folds, largest move %.6g",
             fit.moved, fit.carried, fit.movedAlong, fit.largestMove);
    if (fit.kept > 0)
        log.Warning("curved boundary: %d boundary nodes (the first %d) left on the flat facets: placing them on "
                    "the curved faces would fold an element",
                    fit.kept, fit.firstKept);
    if (fit.doubtfulCreases > 0)
        log.Info("curved boundary: %d edges between faces read linear (the first at (%.6g, %.6g, %.6g)) turn by more "
                 "than the crease angle of %g degrees but less than twice it: kept as creases, the faces beside them "
                 "left flat across them; a curve faceted this coarsely is not rounded there",
                 fit.doubtfulCreases, fit.firstDoubtfulCrease.x, fit.firstDoubtfulCrease.y, fit.firstDoubtfulCrease.z,
                 creaseDegrees);
    if (fit.offSurface > 0)
        log.Warning("curved boundary: %d new boundary nodes (the first %d) lie on none of the uncracked model's "
                    "faces and stay where the remesh put them",
                    fit.offSurface, fit.firstOffSurface);
    if (!crack) return fit;
    const double before = VolumeOver(uncracked, oldFaces);
    const double after = VolumeOver(cracked, newFaces);
    const double change = before != 0.0 ? (after - before) / std::abs(before) : 0.0;
    if (before == 0.0) {
        note(KTools::String::Format("volume of the solid elements 0 -> %.9g", after));
        return fit;
    }
    const double scale = std::abs(before);
    if (fit.roundingGain == 0.0 && fit.roundingLoss == 0.0) {
        if (std::abs(change) <= kVolumeTolerance)
            note(KTools::String::Format(
                "volume of the solid elements %.9g -> %.9g (%+.3g relative, a new division of the same surface)", before,
                after, change));
        else
            log.Warning("volume of the solid elements %.9g -> %.9g (%+.3g relative): more than a new division of the "
                        "same surface gives (%.0e)",
                        before, after, change, kVolumeTolerance);
        return fit;
    }
    // Faces read linear: the new faces lie on the rounded surface, the kept ones on the facets.
    const double low = -fit.roundingLoss / scale, high = fit.roundingGain / scale;
    if (change >= low - kVolumeTolerance && change <= high + kVolumeTolerance)
        note(KTools::String::Format(
            "volume of the solid elements %.9g -> %.9g (%+.3g relative; the faces read linear, rounded onto the "
            "surface through their corners, give %+.3g..%+.3g, and a new division of that surface %.0e)",
            before, after, change, low, high, kVolumeTolerance));
    else
        log.Warning("volume of the solid elements %.9g -> %.9g (%+.3g relative): more than rounding the faces read "
                    "linear (%+.3g..%+.3g) and a new division of that surface (%.0e) give",
                    before, after, change, low, high, kVolumeTolerance);
    return fit;
}

int ZeroSubnormalCoordinates(FemModel& model)
{
    int zeroed = 0;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        for (double* c : {&it.Value().position.x, &it.Value().position.y, &it.Value().position.z})
            if (std::fpclassify(*c) == FP_SUBNORMAL) {
                *c = 0.0;
                ++zeroed;
            }
    return zeroed;
}

}  // namespace KCore
