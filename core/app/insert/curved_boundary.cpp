// New boundary nodes of a cracked model onto the uncracked model's curved faces, and the volume
// both models enclose.
#include "core/app/insert/curved_boundary.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <map>
#include <tuple>
#include <vector>

#include "core/app/inserted_model_check.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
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

constexpr double kPi = 3.14159265358979323846;
// A node lies on an old face when its foot on the face's corner facet is nearer than this part of
// the facet's reach (the largest distance from its centre to a corner): the sag of a chord of a
// curved face divided into four or more is far below it, a node of another surface far above.
constexpr double kOnFaceBand = 0.25;
// A new boundary face and an old one turned by less than this (45 degrees) face the same way.
constexpr double kSameSideCos = 0.7071067811865476;
// A node on a crease of the new boundary (two of its new faces meet there at more than the crease
// angle) goes onto the nearest old crease whose chord is nearer than this part of the chord's
// length: the remesh's feature curves follow the old ones, a node of another crease lies far off.
constexpr double kNearCreaseBand = 0.25;
// The projected Newton steps on a facet stop once a step is below this in natural coordinates.
constexpr double kStepTolerance = 1e-14;
constexpr int kMaxSteps = 30;
// Folded elements are given back their nodes this many times at most; each round can only keep
// more nodes where they were.
constexpr int kMaxKeepRounds = 8;
// A linear face's point p = sum N_i x_i goes to p + s sum N_i ((x_i - p).n_i) n_i, the blend of
// its projections onto the corners' tangent planes. On a surface of second order through the
// corners with their exact normals, that sum is twice the facet's sag at p: s = 1/2 puts p on
// the surface up to terms of the fourth order in the facet's size. Flat corners (normals the
// facet's) give no move at all.
constexpr double kPhongShare = 0.5;
// Two unit normals closer than this are one: a face among faces of this normal is a plane.
constexpr double kSameNormal = 1e-12;
// A mid-side node this part of its edge's length off the edge's middle makes the edge curved.
constexpr double kStraightMidside = 1e-9;
// A corner's normal is that of the height function fitted by least squares (second order,
// tangent to the averaged normal's plane) through at least this many points of its faces' rings,
// taken from up to this many rings.
constexpr int kFitPoints = 6;
constexpr int kFitRings = 3;
// The fit's normal equations get this part of their largest diagonal term added to the second
// order terms' diagonal: where the points leave a combination of the terms open (a row of faces
// along a straight line, whose points give y and y^2 alike) the smallest such terms are taken,
// which are nought along a straight line; elsewhere it changes nothing that shows.
constexpr double kFitDamping = 1e-9;

const SurfElemClass* ClassOfType(FemModel::ElemType type)
{
    const KTools::ElemClass* unused = nullptr;
    const SurfElemClass* cls = nullptr;
    FemModel::GetElemClass(type, unused, cls);
    return cls;
}

// The middle of the nodes' box: volumes are summed about it, so that far-off coordinates do not
// drown the sum.
Vec3D BoxMiddle(const FemModel& model)
{
    Vec3D lo, hi;
    bool first = true;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        if (first) lo = hi = p;
        lo = Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vec3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        first = false;
    }
    return (lo + hi) * 0.5;
}

// 1/3 of the integral of x.n dA over one face of the shape `cls` through `pts` (relative to the
// sum's centre), n outward where `outward` (the element's own face normal) points. Dunavant's
// seven-point rule of degree 5 on the unit triangle (weights summing to 1/2) and the 3 x 3
// Gauss rule on [-1, 1]^2: r.(x_u x x_v) of a six-node triangle is of degree 4, of an
// eight-node quadrilateral of degree 5 in each coordinate.
double FaceVolume(const SurfElemClass& cls, const Vec3D* pts, const Vec3D& outward)
{
    const double a1 = 0.059715871789770, b1 = 0.470142064105115;
    const double a2 = 0.797426985353087, b2 = 0.101286507323456;
    const double w0 = 0.225 / 2.0, w1 = 0.132394152788506 / 2.0, w2 = 0.125939180544827 / 2.0;
    const Vec2D triPoints[7] = {{1.0 / 3.0, 1.0 / 3.0}, {a1, b1}, {b1, a1}, {b1, b1}, {a2, b2}, {b2, a2}, {b2, b2}};
    const double triWeights[7] = {w0, w1, w1, w1, w2, w2, w2};
    const double g = std::sqrt(0.6);
    const double gx[3] = {-g, 0.0, g}, gw[3] = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
    // The face table's node order decides which way the tangents' cross product points; the
    // element's own outward normal settles it.
    double t[9];
    cls.Tangents(pts, cls.CenterPoint(), t);
    const double sign = Vec3D(t[6], t[7], t[8]).Dot(outward) < 0.0 ? -1.0 : 1.0;
    auto flux = [&](const Vec2D& nat) {
        cls.Tangents(pts, nat, t);
        return cls.InterpolatePoint(nat, pts).Dot(Vec3D(t[6], t[7], t[8]));
    };
    double sum = 0.0;
    if (cls.NumCorners() == 3) {
        for (int q = 0; q < 7; ++q) sum += triWeights[q] * flux(triPoints[q]);
    } else {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) sum += gw[i] * gw[j] * flux(Vec2D(gx[i], gx[j]));
    }
    return sign * sum / 3.0;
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
    int corners[4] = {0, 0, 0, 0};   // the corner node ids
    // A face of corners only: its curved shape is the reconstructed surface through the
    // corners' normals (SurfaceNormals), found on first use.
    bool linear = false;
    mutable bool normalsKnown = false;
    mutable bool flat = false;        // every corner's normal is the facet's own: it stays a plane
    mutable Vec3D cornerNormals[4];
};

// A crease of the old surface: an old face edge (corners a, b, mid-side point m when it has one).
// A crease without a mid-side point bends through its ends' tangents ta, tb (the chord's
// direction where the crease does not go on through the end: there it stays straight).
struct Crease {
    Vec3D a, b, m;
    bool curved = false;
    Vec3D ta, tb;
};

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
    if (!crease.curved) {
        // Each end's tangent line through the chord's point, blended as on a linear face.
        const Vec3D x = crease.a + d * t;
        const Vec3D onA = crease.a + crease.ta * (x - crease.a).Dot(crease.ta);
        const Vec3D onB = crease.b + crease.tb * (x - crease.b).Dot(crease.tb);
        return x + kPhongShare * ((1.0 - t) * (onA - x) + t * (onB - x));
    }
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
    OldSurface(const FemModel& model, double creaseDegrees)
    {
        Dict<FemModel::Face, FemModel::Face> exterior;
        model.CollectElemFaces(exterior);
        const bool straight = StraightSided(model, exterior);
        straight_ = straight;
        struct EdgeUse {
            int na = 0, nb = 0;
            Vec3D a, b, m;
            bool curved = false;
            List<Vec3D> normals;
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
            for (int k = 0; k < face.numCorners; ++k) face.centre += face.points[k];
            face.centre = face.centre * (1.0 / face.numCorners);
            for (int k = 0; k < face.numCorners; ++k)
                face.reach = std::max(face.reach, (face.points[k] - face.centre).Length());
            face.normal = model.ElemFaceNormal(*elem, f.faceIndex);
            face.linear = straight || face.numNodes == face.numCorners;
            for (int k = 0; k < face.numCorners; ++k) face.corners[k] = f.nodes[k];
            for (int e = 0; e < face.shape->NumEdges(); ++e) {
                const int* row = face.shape->EdgeNodes(e);
                const int ia = row[0], ib = row[1];
                int im = -1;
                for (int k = face.numCorners; k < face.numNodes; ++k) {
                    int end1 = 0, end2 = 0;
                    face.shape->MidsideEnds(k, end1, end2);
                    if ((end1 == ia && end2 == ib) || (end1 == ib && end2 == ia)) im = k;
                }
                const int na = f.nodes[ia], nb = f.nodes[ib];
                const UPair<int> key{std::min(na, nb), std::max(na, nb)};
                EdgeUse* use = edges.Lookup(key);
                if (use == nullptr) {
                    EdgeUse fresh;
                    fresh.na = na;
                    fresh.nb = nb;
                    fresh.a = face.points[ia];
                    fresh.b = face.points[ib];
                    fresh.curved = im >= 0 && !straight;
                    if (im >= 0) fresh.m = face.points[im];
                    edges.Insert(key, fresh);
                    use = edges.Lookup(key);
                }
                use->normals.Append(face.normal);
            }
            widest_ = std::max(widest_, face.reach);
            centres.push_back(face.centre);
            if (face.linear) {
                for (int k = 0; k < face.numCorners; ++k) {
                    List<int>* at = facesAt_.Lookup(face.corners[k]);
                    if (at == nullptr) {
                        facesAt_.Insert(face.corners[k], List<int>());
                        at = facesAt_.Lookup(face.corners[k]);
                    }
                    at->Append(static_cast<int>(faces_.size()));
                }
            }
            faces_.push_back(face);
        }
        if (!faces_.empty()) faceIndex_ = std::make_unique<PointIndex>(centres);

        creaseCos_ = std::cos(creaseDegrees * kPi / 180.0);
        std::vector<Vec3D> middles;
        // The straight creases at each node, for their tangents: (other end's id, its place).
        Dict<int, List<KTools::Pair<int, Vec3D>>> creaseEnds;
        List<UPair<int>> straightEnds;
        for (auto it = edges.Begin(); it.Valid(); it.Next()) {
            const EdgeUse& use = it.Value();
            const bool crease =
                use.normals.Count() != 2 || use.normals[0].Dot(use.normals[1]) < creaseCos_;
            if (!crease) continue;
            const Vec3D chord = (use.b - use.a).Normalized();
            creases_.push_back(Crease{use.a, use.b, use.m, use.curved, chord, chord});
            straightEnds.Append(UPair<int>{use.na, use.nb});
            if (!use.curved) {
                for (int end = 0; end < 2; ++end) {
                    const int at = end == 0 ? use.na : use.nb;
                    if (!creaseEnds.Contains(at)) creaseEnds.Insert(at, List<KTools::Pair<int, Vec3D>>());
                    creaseEnds.Lookup(at)->Append(KTools::Pair<int, Vec3D>{end == 0 ? use.nb : use.na,
                                                                            end == 0 ? use.b : use.a});
                }
            }
            middles.push_back((use.a + use.b) * 0.5);
            longestChord_ = std::max(longestChord_, (use.b - use.a).Length());
        }
        // A straight crease's end where exactly one other crease goes on, turning by less than
        // the crease angle, is a point of a smooth curve: its tangent is that of the parabola
        // through the three points (by their chords' lengths). At a curve's end (a corner, a
        // crease's open end) the parabola through the end and the next two points gives it; a
        // crease alone between two such ends stays straight.
        for (std::size_t i = 0; i < creases_.size(); ++i) {
            Crease& c = creases_[i];
            if (c.curved) continue;
            for (int end = 0; end < 2; ++end) {
                const int at = end == 0 ? straightEnds[static_cast<int>(i)].first : straightEnds[static_cast<int>(i)].second;
                const int other = end == 0 ? straightEnds[static_cast<int>(i)].second : straightEnds[static_cast<int>(i)].first;
                const Vec3D v = end == 0 ? c.a : c.b;
                const Vec3D w = end == 0 ? c.b : c.a;
                // The crease that goes on smoothly from `from` through `node` (whose place is
                // `there`): its other end's place in `beyond`.
                auto goesOn = [&](int node, int from, const Vec3D& there, const Vec3D& fromPlace, Vec3D& beyond) {
                    const List<KTools::Pair<int, Vec3D>>* ends = creaseEnds.Lookup(node);
                    if (ends == nullptr || ends->Count() != 2) return false;
                    beyond = (*ends)[0].first == from ? (*ends)[1].second : (*ends)[0].second;
                    const Vec3D d1 = there - fromPlace, d2 = beyond - there;
                    const double l = d1.Length() * d2.Length();
                    return l > 0.0 && d1.Dot(d2) >= creaseCos_ * l;
                };
                const double lw = (w - v).Length();
                if (!(lw > 0.0)) continue;
                Vec3D u, x;
                Vec3D t;
                if (goesOn(at, other, v, w, u)) {
                    // v inside the curve: the parabola through u, v, w.
                    const double lu = (v - u).Length();
                    t = (w - v) * (lu / lw) + (v - u) * (lw / lu);
                } else if (goesOn(other, at, w, v, x)) {
                    // v the curve's end (a corner, or where the crease fades): the parabola
                    // through v, w and the point beyond w.
                    const double lx = (x - w).Length();
                    const Vec3D vw = (w - v) * (1.0 / lw), wx = (x - w) * (1.0 / lx);
                    t = vw - (wx - vw) * (lw / (lw + lx));
                } else {
                    continue;
                }
                (end == 0 ? c.ta : c.tb) = t.Normalized();
            }
        }
        if (!creases_.empty()) creaseIndex_ = std::make_unique<PointIndex>(middles);
    }

    bool Empty() const { return faces_.empty(); }

    // Whether the faces are all straight-sided (StraightSided).
    bool Straight() const { return straight_; }

    // What the volume inside the surface gains and loses against that of the flat faces, where
    // each face of corners only is the reconstructed surface through its corners' normals (as a
    // quadratic face through its corners and the surface's points at its mid-sides: off the
    // surface by terms of the fourth order): the sums of the faces' gains and of their losses.
    // A face of its own curved shape changes nothing. About `c`.
    void SagVolumes(const Vec3D& c, double& gain, double& loss) const
    {
        gain = loss = 0.0;
        for (std::size_t i = 0; i < faces_.size(); ++i) {
            const OldFace& face = faces_[i];
            if (!face.linear) continue;
            const SurfElemClass* cls =
                ClassOfType(face.numCorners == 3 ? FemModel::kSurfTriangle6 : FemModel::kSurfQuad8);
            if (cls == nullptr) continue;
            Vec3D flat[SurfElemClass::kMaxNodes], curved[SurfElemClass::kMaxNodes];
            for (int k = 0; k < face.numCorners; ++k) flat[k] = curved[k] = face.points[k] - c;
            for (int k = face.numCorners; k < cls->NumNodes(); ++k) {
                int end1 = 0, end2 = 0;
                cls->MidsideEnds(k, end1, end2);
                flat[k] = (flat[end1] + flat[end2]) * 0.5;
                Foot foot;
                foot.face = static_cast<int>(i);
                foot.nat = cls->NodeNatCoords(k);
                curved[k] = OnFace(foot) - c;
            }
            const double d = FaceVolume(*cls, curved, face.normal) - FaceVolume(*cls, flat, face.normal);
            (d > 0.0 ? gain : loss) += d;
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
            Foot foot = FootOnFacet(face, p);
            if (foot.distance > kOnFaceBand * std::max(face.reach, edgeReach)) continue;
            if (foot.distance > kOnFaceBand * face.reach && face.normal.Dot(normal) < kSameSideCos) continue;
            if (best.face >= 0 && foot.distance >= best.distance) continue;
            foot.face = i;
            best = foot;
        }
        return best;
    }

    // The old face's own shape at the foot; for a face of corners only, the reconstructed
    // surface through its corners' normals.
    Vec3D OnFace(const Foot& foot) const
    {
        const OldFace& face = faces_[static_cast<std::size_t>(foot.face)];
        const Vec3D p = face.shape->InterpolatePoint(foot.nat, face.points);
        if (!face.linear) return p;
        SurfaceNormals(face);
        if (face.flat) return p;
        double N[SurfElemClass::kMaxNodes];
        face.facet->ShapeFunctions(Vec3D(foot.nat.x, foot.nat.y, 0.0), N);
        Vec3D lift;
        for (int i = 0; i < face.numCorners; ++i) {
            const Vec3D& n = face.cornerNormals[i];
            lift += N[i] * (face.points[i] - p).Dot(n) * n;
        }
        return p + kPhongShare * lift;
    }

    // The nearest crease to p whose chord lies within kNearCreaseBand of its length: its point on
    // the old edge's shape at p's place along the chord. False when no chord lies that near.
    bool NearestCrease(const Vec3D& p, Vec3D& on) const
    {
        if (!creaseIndex_) return false;
        double best = -1.0;
        for (const int i : creaseIndex_->Near(p, (0.5 + kNearCreaseBand) * longestChord_)) {
            const Crease& c = creases_[static_cast<std::size_t>(i)];
            double distance = 0.0;
            const Vec3D x = OnCrease(c, p, distance);
            if (distance > kNearCreaseBand * (c.b - c.a).Length() || (best >= 0.0 && distance >= best)) continue;
            best = distance;
            on = x;
        }
        return best >= 0.0;
    }

private:
    // Whether every mid-side node of the exterior faces stands at the middle of its edge (to the
    // rounding of the sum): a model read from a deck of linear elements, made quadratic for the
    // crack work, whose faces carry no curved shape of their own. Its faces are taken as faces
    // of corners only. A model with any curved face keeps its faces' own shapes throughout.
    static bool StraightSided(const FemModel& model, const Dict<FemModel::Face, FemModel::Face>& exterior)
    {
        for (auto it = exterior.Begin(); it.Valid(); it.Next()) {
            const FemModel::Face& f = it.Value();
            const FemModel::Elem* elem = model.FindElem(f.elemId);
            if (elem == nullptr || f.line) continue;
            const SurfElemClass* shape = FemModel::GetFaceClassOfType(elem->type, f.faceIndex);
            if (shape == nullptr || shape->NumNodes() != f.nodes.Count()) continue;
            for (int k = shape->NumCorners(); k < shape->NumNodes(); ++k) {
                int end1 = 0, end2 = 0;
                shape->MidsideEnds(k, end1, end2);
                const FemModel::Node* m = model.FindNode(f.nodes[k]);
                const FemModel::Node* a = model.FindNode(f.nodes[end1]);
                const FemModel::Node* b = model.FindNode(f.nodes[end2]);
                if (m == nullptr || a == nullptr || b == nullptr) continue;
                const Vec3D d = m->position - (a->position + b->position) * 0.5;
                if (d.Length() > kStraightMidside * (b->position - a->position).Length()) return false;
            }
        }
        return true;
    }

    // The unit normal of a face's corner facet (at its centre for a quadrilateral), outward as
    // its element's.
    static Vec3D FacetNormal(const OldFace& face)
    {
        const Vec3D n = face.numCorners == 3
                            ? (face.points[1] - face.points[0]).Cross(face.points[2] - face.points[0])
                            : (face.points[2] - face.points[0]).Cross(face.points[3] - face.points[1]);
        return n.Dot(face.normal) < 0.0 ? n.Normalized() * -1.0 : n.Normalized();
    }

    // The normals of a linear face's corners on the smooth part of the surface it belongs to:
    // at each corner, the faces there within the crease angle of this one (a crease's other
    // side is another surface), their normals averaged by their angles at the corner, then
    // bettered by the height function of second order fitted through their other corners (and,
    // too few of those, the next ring's), which takes the normal of a curved surface to the
    // second order in the faces' size where the averaged normal of an uneven ring is off at
    // the first, and gives a corner at a crease or at the surface's edge (whose faces may be a
    // single flat one) the normal of the surface beyond them. A corner whose faces have this
    // face's normal and whose fitting points lie in its plane keeps it exactly; with every
    // corner so the face is flat and stays so.
    void SurfaceNormals(const OldFace& face) const
    {
        if (face.normalsKnown) return;
        face.normalsKnown = true;
        const Vec3D own = FacetNormal(face);
        face.flat = true;
        for (int k = 0; k < face.numCorners; ++k) {
            const int node = face.corners[k];
            const Vec3D v = face.points[k];
            const List<int>* around = facesAt_.Lookup(node);
            List<int> group;
            bool allSame = true;
            Vec3D sum;
            if (around != nullptr) {
                for (const int j : *around) {
                    const OldFace& g = faces_[static_cast<std::size_t>(j)];
                    const Vec3D n = FacetNormal(g);
                    if (n.Dot(own) < creaseCos_) continue;
                    group.Append(j);
                    allSame = allSame && (n - own).Length() < kSameNormal;
                    for (int c = 0; c < g.numCorners; ++c) {
                        if (g.corners[c] != node) continue;
                        const Vec3D e1 = g.points[(c + 1) % g.numCorners] - v;
                        const Vec3D e2 = g.points[(c + g.numCorners - 1) % g.numCorners] - v;
                        const double l = e1.Length() * e2.Length();
                        const double angle = l > 0.0 ? std::acos(std::clamp(e1.Dot(e2) / l, -1.0, 1.0)) : 0.0;
                        sum += angle * n;
                    }
                }
            }
            const Vec3D averaged = sum.Length() > 0.0 ? sum.Normalized() : own;
            const Dict<int, Vec3D> points = FitPoints(node, group);
            bool planar = allSame;
            double scale = 0.0;
            for (auto it = points.Begin(); it.Valid(); it.Next()) scale = std::max(scale, (it.Value() - v).Length());
            for (auto it = points.Begin(); it.Valid() && planar; it.Next())
                planar = std::abs((it.Value() - v).Dot(own)) <= kSameNormal * scale;
            if (planar) {
                face.cornerNormals[k] = own;
                continue;
            }
            face.flat = false;
            // Once more in the frame of the fitted normal: a frame tilted from the surface's (as
            // the averaged normal at the surface's edge is, by half a face's turn) leaves the
            // fit an error of the third order that the second fit takes off. Not where the points
            // leave terms open: their damped choice depends on the frame.
            bool determined = false;
            const Vec3D first = FittedNormal(v, averaged, points, determined);
            face.cornerNormals[k] = determined ? FittedNormal(v, first, points, determined) : first;
        }
    }

    // The other corners of `group` and, while those are fewer than kFitPoints, of the faces
    // beyond them, each within the crease angle of the face it is reached from (the smooth part
    // of the surface spreading out), up to kFitRings rings.
    Dict<int, Vec3D> FitPoints(int node, const List<int>& group) const
    {
        Dict<int, Vec3D> points;
        auto addCorners = [&](int faceIndex) {
            const OldFace& g = faces_[static_cast<std::size_t>(faceIndex)];
            for (int c = 0; c < g.numCorners; ++c)
                if (g.corners[c] != node && !points.Contains(g.corners[c])) points.Insert(g.corners[c], g.points[c]);
        };
        Dict<int, int> taken;
        List<int> frontier;
        for (const int j : group) {
            addCorners(j);
            taken.Insert(j, 0);
            frontier.Append(j);
        }
        for (int round = 1; round < kFitRings && points.Count() < kFitPoints; ++round) {
            List<int> next;
            for (const int f : frontier) {
                const OldFace& from = faces_[static_cast<std::size_t>(f)];
                const Vec3D n = FacetNormal(from);
                for (int c = 0; c < from.numCorners; ++c) {
                    const List<int>* around = facesAt_.Lookup(from.corners[c]);
                    if (around == nullptr) continue;
                    for (const int j : *around) {
                        if (taken.Contains(j) || FacetNormal(faces_[static_cast<std::size_t>(j)]).Dot(n) < creaseCos_)
                            continue;
                        taken.Insert(j, 0);
                        next.Append(j);
                        addCorners(j);
                    }
                }
            }
            frontier = next;
        }
        return points;
    }

    // The normal at v of z = d x + e y + a x^2 + b x y + c y^2 fitted by least squares through
    // `points` in the frame of `averaged`; `averaged` where they are too few or the fit turns the
    // normal by more than half the crease angle.
    Vec3D FittedNormal(const Vec3D& v, const Vec3D& averaged, const Dict<int, Vec3D>& points, bool& determined) const
    {
        determined = false;
        if (points.Count() < kFitPoints) return averaged;
        const Vec3D helper = std::abs(averaged.x) < 0.6 ? Vec3D(1.0, 0.0, 0.0) : Vec3D(0.0, 1.0, 0.0);
        const Vec3D e1 = averaged.Cross(helper).Normalized();
        const Vec3D e2 = averaged.Cross(e1);
        double scale = 0.0;
        for (auto it = points.Begin(); it.Valid(); it.Next()) scale = std::max(scale, (it.Value() - v).Length());
        if (!(scale > 0.0)) return averaged;
        // Normal equations of the five coefficients in coordinates scaled by the points' reach.
        double A[5][6] = {};
        for (auto it = points.Begin(); it.Valid(); it.Next()) {
            const Vec3D r = (it.Value() - v) * (1.0 / scale);
            const double x = r.Dot(e1), y = r.Dot(e2), z = r.Dot(averaged);
            const double row[5] = {x, y, x * x, x * y, y * y};
            for (int i = 0; i < 5; ++i) {
                for (int j = 0; j < 5; ++j) A[i][j] += row[i] * row[j];
                A[i][5] += row[i] * z;
            }
        }
        double largest = 0.0;
        for (int i = 0; i < 5; ++i) largest = std::max(largest, A[i][i]);
        for (int i = 2; i < 5; ++i) A[i][i] += kFitDamping * largest;
        determined = true;
        for (int col = 0; col < 5; ++col) {
            int pivot = col;
            for (int r = col + 1; r < 5; ++r)
                if (std::abs(A[r][col]) > std::abs(A[pivot][col])) pivot = r;
            if (!(std::abs(A[pivot][col]) > 1e-12 * largest)) {
                determined = false;
                return averaged;
            }
            // A pivot not far above the damping: the points leave a combination open.
            if (std::abs(A[pivot][col]) < 1e3 * kFitDamping * largest) determined = false;
            for (int j = 0; j < 6; ++j) std::swap(A[col][j], A[pivot][j]);
            for (int r = 0; r < 5; ++r) {
                if (r == col) continue;
                const double f = A[r][col] / A[col][col];
                for (int j = col; j < 6; ++j) A[r][j] -= f * A[col][j];
            }
        }
        const double d = A[0][5] / A[0][0], e = A[1][5] / A[1][1];
        const Vec3D fitted = (averaged - d * e1 - e * e2).Normalized();
        if (fitted.Dot(averaged) < std::cos(0.5 * std::acos(creaseCos_))) {
            determined = false;
            return averaged;
        }
        return fitted;
    }

    std::vector<OldFace> faces_;
    bool straight_ = false;
    Dict<int, List<int>> facesAt_;   // the linear faces at each node
    double creaseCos_ = 1.0;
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
};

// The nodes of the cracked model's exterior faces that belong to the old surface, in face order
// (every face but those wholly of crack and void nodes).
List<BoundaryNode> BoundaryNodes(const FemModel& cracked, double creaseCos)
{
    const Dict<int, int> crack = CrackNodes(cracked);
    Dict<FemModel::Face, FemModel::Face> exterior;
    cracked.CollectElemFaces(exterior);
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
        const double length = node.normal.Length();
        if (length > 0.0) node.normal = node.normal * (1.0 / length);
        result.Append(node);
    }
    return result;
}

}  // namespace

CurvedBoundaryFit FitCurvedBoundary(const FemModel& uncracked, FemModel& cracked, double creaseDegrees)
{
    CurvedBoundaryFit fit;
    const OldSurface surface(uncracked, creaseDegrees);
    if (surface.Empty()) return fit;
    if (surface.Straight()) surface.SagVolumes(BoxMiddle(uncracked), fit.sagGain, fit.sagLoss);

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
    std::map<Cell, std::vector<Vec3D>> oldPlaces;
    for (auto it = uncracked.nodes.Begin(); it.Valid(); it.Next())
        oldPlaces[cellOf(it.Value().position)].push_back(it.Value().position);
    const auto oldNodeThere = [&](const Vec3D& p) {
        const auto [cx, cy, cz] = cellOf(p);
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy)
                for (long long dz = -1; dz <= 1; ++dz) {
                    const auto found = oldPlaces.find(Cell(cx + dx, cy + dy, cz + dz));
                    if (found == oldPlaces.end()) continue;
                    for (const Vec3D& q : found->second)
                        if ((q - p).Length() <= cell) return true;
                }
        return false;
    };
    auto isNew = [&](int id) {
        const Vec3D* now = placed.Lookup(id);
        return now != nullptr && !oldNodeThere(*now);
    };
    Dict<UPair<int>, int> midsides;
    cracked.BuildEdgeMidsideMap(midsides);
    Dict<int, UPair<int>> endsOf;
    for (auto it = midsides.Begin(); it.Valid(); it.Next()) endsOf.Insert(it.Value(), it.Key());

    // 1. Every new boundary node onto the old surface: a node on a crease of the new boundary (a
    // rim) onto the nearest old crease's own curve, any other onto the old face its foot lies on.
    Dict<int, Vec3D> moves;
    const double creaseCos = std::cos(creaseDegrees * kPi / 180.0);
    for (const BoundaryNode& entry : BoundaryNodes(cracked, creaseCos)) {
        const int n = entry.id;
        if (!isNew(n)) continue;
        const Vec3D p = *placed.Lookup(n);
        Vec3D onCrease;
        if (entry.crease && surface.NearestCrease(p, onCrease)) {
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
    // place along the edge gives.
    auto carryMidsides = [&](Dict<int, Vec3D>& carried) {
        carried.Clear();
        for (auto it = endsOf.Begin(); it.Valid(); it.Next()) {
            const int m = it.Key();
            if (moves.Contains(m) || !isNew(m)) continue;
            const Vec3D* da = moves.Lookup(it.Value().first);
            const Vec3D* db = moves.Lookup(it.Value().second);
            if (da == nullptr && db == nullptr) continue;
            const Vec3D a = *placed.Lookup(it.Value().first), b = *placed.Lookup(it.Value().second);
            const Vec3D d = b - a;
            const double l2 = d.Dot(d);
            const double s = l2 > 0.0 ? std::clamp((*placed.Lookup(m) - a).Dot(d) / l2, 0.0, 1.0) : 0.5;
            carried.Insert(m, (da ? *da : Vec3D()) * (1.0 - s) + (db ? *db : Vec3D()) * s);
        }
    };
    auto apply = [&](const Dict<int, Vec3D>& carried) {
        for (auto it = cracked.nodes.Begin(); it.Valid(); it.Next()) {
            const Vec3D* d = moves.Lookup(it.Key());
            if (d == nullptr) d = carried.Lookup(it.Key());
            it.Value().position = *placed.Lookup(it.Key()) + (d ? *d : Vec3D());
        }
    };
    Dict<int, Vec3D> carried;
    carryMidsides(carried);
    apply(carried);

    // 3. An element the moves fold gets its moved nodes back where the remesh put them.
    for (int round = 0; round < kMaxKeepRounds; ++round) {
        bool changed = false;
        for (const FoldedElement& folded : FindFoldedElements(cracked)) {
            const FemModel::Elem* elem = cracked.FindElem(folded.id);
            if (elem == nullptr) continue;
            auto keep = [&](int n) {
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

    fit.moved = moves.Count();
    fit.carried = carried.Count();
    for (auto it = cracked.nodes.Begin(); it.Valid(); it.Next())
        fit.largestMove = std::max(fit.largestMove, (it.Value().position - *placed.Lookup(it.Key())).Length());
    return fit;
}

double SolidVolume(const FemModel& model)
{
    Dict<FemModel::Face, FemModel::Face> exterior;
    model.CollectElemFaces(exterior);
    const Vec3D c = BoxMiddle(model);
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
        volume += FaceVolume(*cls, pts, model.ElemFaceNormal(*elem, f.faceIndex));
    }
    return volume;
}

CurvedBoundaryFit FitAndLogCurvedBoundary(const FemModel& uncracked, FemModel& cracked, bool crack)
{
    KTools::Logger& log = KTools::Logger::Instance();
    const CurvedBoundaryFit fit = FitCurvedBoundary(uncracked, cracked);
    log.Info("curved boundary: %d new boundary nodes put on the uncracked model's faces, %d mid-side nodes moved "
             "with them, largest move %.6g",
             fit.moved, fit.carried, fit.largestMove);
    if (fit.kept > 0)
        log.Warning("curved boundary: %d boundary nodes (the first %d) left on the flat facets: placing them on "
                    "the curved faces would fold an element",
                    fit.kept, fit.firstKept);
    if (fit.offSurface > 0)
        log.Warning("curved boundary: %d new boundary nodes (the first %d) lie on none of the uncracked model's "
                    "faces and stay where the remesh put them",
                    fit.offSurface, fit.firstOffSurface);
    if (!crack) return fit;
    const double before = SolidVolume(uncracked);
    const double after = SolidVolume(cracked);
    // A model of flat faces only: the new faces lie on the surface through its nodes, which
    // differs from the facets by their sag, outward on some faces and inward on others. A new
    // division of that surface, kept parts on the old facets and new ones on the surface, gives
    // any volume between the facets' with every inward sag taken and with every outward one.
    const double lo = before + fit.sagLoss, hi = before + fit.sagGain;
    const double size = std::max(std::abs(lo), std::abs(hi));
    const double beyond = after < lo ? after - lo : after > hi ? after - hi : 0.0;
    const double change = size > 0.0 ? beyond / size : 0.0;
    char surfaceText[128] = "";
    if (fit.sagGain != 0.0 || fit.sagLoss != 0.0)
        std::snprintf(surfaceText, sizeof surfaceText, " (%.9g..%.9g with faces on the surface through its nodes)", lo, hi);
    if (size == 0.0) log.Info("volume of the solid elements 0 -> %.9g", after);
    else if (std::abs(change) <= kVolumeTolerance)
        log.Info("volume of the solid elements %.9g%s -> %.9g (%+.3g relative, a new division of the same surface)",
                 before, surfaceText, after, before != 0.0 ? (after - before) / std::abs(before) : 0.0);
    else
        log.Warning("volume of the solid elements %.9g%s -> %.9g (%+.3g relative): more than a new division of the "
                    "same surface gives (%.0e)",
                    before, surfaceText, after, change, kVolumeTolerance);
    return fit;
}

}  // namespace KCore
