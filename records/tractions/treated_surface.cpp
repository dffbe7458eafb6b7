#include "records/tractions/treated_surface.hpp"

#include <algorithm>
#include <cmath>

#include "ktools/spatial/kd_tree.hpp"

using KTools::Vec3D;

namespace {

// Below this many triangles a scan of every centroid is as quick as building an index.
constexpr int kIndexMinTriangles = 32;

// Radius around the centroid, corners and edge midpoints of the nearest triangle, as a fraction
// of its longest edge, within which a point whose perpendicular foot misses the triangle is
// still taken to lie over the surface.
constexpr double kNearFraction = 0.275;

// Squared distance, spelt out once so that the scan and the indexed search compare the very
// same numbers and so agree on ties.
double SquaredDistance(const Vec3D& a, const Vec3D& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    const double dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

bool IsFinite(const Vec3D& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool HasArea(const TreatedTriangle& t) { return t.normal_length > 0.0; }

TreatedTriangle MakeTriangle(const Vec3D& a, const Vec3D& b, const Vec3D& c)
{
    TreatedTriangle t;
    t.corner_a = a;
    t.corner_b = b;
    t.corner_c = c;
    t.normal = (b - a).Cross(c - a);
    t.centroid = (a + b + c) * (1.0 / 3.0);
    t.normal_length = t.normal.Length();
    return t;
}

double Coord(const Vec3D& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

}  // namespace

// The centroids of the triangles that have an area, in a k-d tree whose ids are the triangle
// indices, with their bounding box and a typical triangle size to start the search with.
struct TreatedSurface::CentroidIndex {
    std::unique_ptr<KTools::KdTree> tree;
    int triangleCount = 0;  // the count of `triangles` the index was made for
    Vec3D boxMin;
    Vec3D boxMax;
    double spacing = 0.0;
};

TreatedSurface::TreatedSurface(const TreatedSurface& other) = default;
TreatedSurface& TreatedSurface::operator=(const TreatedSurface& other) = default;
TreatedSurface::TreatedSurface(TreatedSurface&&) noexcept = default;
TreatedSurface& TreatedSurface::operator=(TreatedSurface&&) noexcept = default;
TreatedSurface::~TreatedSurface() = default;

double TreatedSurface::Build(const KTools::List<KTools::List<int>>& faces, const KTools::Dict<int, Vec3D>& coords)
{
    triangles.Clear();
    index_.reset();
    const auto addTriangle = [&](int a, int b, int c) {
        const Vec3D* pa = coords.Lookup(a);
        const Vec3D* pb = coords.Lookup(b);
        const Vec3D* pc = coords.Lookup(c);
        if (pa == nullptr || pb == nullptr || pc == nullptr) return;
        const TreatedTriangle t = MakeTriangle(*pa, *pb, *pc);
        if (HasArea(t)) triangles.Append(t);
    };
    for (const KTools::List<int>& face : faces) {
        const int n = face.Count();
        if (n == 3 || n == 6) {
            addTriangle(face[0], face[1], face[2]);
        } else if (n == 4 || n == 8) {
            addTriangle(face[0], face[1], face[2]);
            addTriangle(face[0], face[2], face[3]);
        }
    }
    double sum = 0.0;
    for (const TreatedTriangle& t : triangles) sum += t.normal_length;
    tolerance = triangles.Count() > 0 ? std::sqrt(sum / triangles.Count()) / 10.0 : 0.0;
    simple = true;
    return tolerance;
}

void TreatedSurface::BoundingBox(KTools::List<Vec3D>& corners) const
{
    if (triangles.Count() == 0) return;
    Vec3D lo = triangles[0].corner_a;
    Vec3D hi = lo;
    for (const TreatedTriangle& t : triangles) {
        for (const Vec3D* v : {&t.corner_a, &t.corner_b, &t.corner_c}) {
            lo = Vec3D(std::min(lo.x, v->x), std::min(lo.y, v->y), std::min(lo.z, v->z));
            hi = Vec3D(std::max(hi.x, v->x), std::max(hi.y, v->y), std::max(hi.z, v->z));
        }
    }
    corners.Append(lo);
    corners.Append(hi);
}

void TreatedSurface::UpdateSimpleMode(const KTools::Dict<int, Vec3D>& nodeCoords)
{
    if (nodeCoords.Count() == 0 || triangles.Count() == 0) return;

    KTools::List<Vec3D> box;
    BoundingBox(box);
    const Vec3D& bMin = box[0];
    const Vec3D& bMax = box[1];
    const double ex = bMax.x - bMin.x;
    const double ey = bMax.y - bMin.y;
    const double ez = bMax.z - bMin.z;
    const int largest = (ex >= ey && ex >= ez) ? 0 : ((ey >= ex && ey >= ez) ? 1 : 2);
    const int smallest = (ey >= ex && ez >= ex) ? 0 : ((ex >= ey && ez >= ey) ? 1 : 2);
    const Vec3D extent(ex, ey, ez);
    double thickness = Coord(extent, smallest);
    // A surface lying in a coordinate plane has no thickness: measure against the extent that
    // is neither the largest nor the smallest instead.
    if (thickness <= 0.0 && largest != smallest) thickness = Coord(extent, 3 - largest - smallest);

    auto it = nodeCoords.Begin();
    Vec3D cMin = it.Value();
    Vec3D cMax = cMin;
    for (; it.Valid(); it.Next()) {
        const Vec3D& v = it.Value();
        cMin = Vec3D(std::min(cMin.x, v.x), std::min(cMin.y, v.y), std::min(cMin.z, v.z));
        cMax = Vec3D(std::max(cMax.x, v.x), std::max(cMax.y, v.y), std::max(cMax.z, v.z));
    }
    const bool belowAll = cMin.x <= bMin.x && cMin.y <= bMin.y && cMin.z <= bMin.z;
    const bool aboveAll = cMax.x >= bMax.x && cMax.y >= bMax.y && cMax.z >= bMax.z;
    const bool wide = (cMax - cMin).Length() > thickness;
    if (belowAll || aboveAll || wide) simple = false;
}

int TreatedSurface::NearestByScan(const Vec3D& p) const
{
    int best = -1;
    double bestD2 = 0.0;
    for (int i = 0; i < triangles.Count(); ++i) {
        if (!HasArea(triangles[i])) continue;
        const double d2 = SquaredDistance(triangles[i].centroid, p);
        if (best < 0 || d2 < bestD2) {
            best = i;
            bestD2 = d2;
        }
    }
    return best;
}

const TreatedSurface::CentroidIndex* TreatedSurface::Index() const
{
    const int n = triangles.Count();
    if (n < kIndexMinTriangles) return nullptr;
    if (index_ && index_->triangleCount == n) return index_->tree ? index_.get() : nullptr;

    auto index = std::make_shared<CentroidIndex>();
    index->triangleCount = n;
    KTools::List<Vec3D> points;
    KTools::List<int> ids;
    double sum = 0.0;
    bool finite = true;
    for (int i = 0; i < n; ++i) {
        const TreatedTriangle& t = triangles[i];
        if (!HasArea(t)) continue;
        if (!IsFinite(t.centroid) || !std::isfinite(t.normal_length)) finite = false;
        points.Append(t.centroid);
        ids.Append(i);
        sum += t.normal_length;
    }
    // Points that a box cannot hold (NaN, infinite) would be missed by the tree; such a surface
    // is scanned, and an index without a tree records that.
    if (finite && points.Count() > 0) {
        index->tree = std::make_unique<KTools::KdTree>(points.Count(), points.begin(), ids.begin());
        index->boxMin = points[0];
        index->boxMax = points[0];
        for (const Vec3D& v : points) {
            index->boxMin = Vec3D(std::min(index->boxMin.x, v.x), std::min(index->boxMin.y, v.y),
                                  std::min(index->boxMin.z, v.z));
            index->boxMax = Vec3D(std::max(index->boxMax.x, v.x), std::max(index->boxMax.y, v.y),
                                  std::max(index->boxMax.z, v.z));
        }
        index->spacing = std::sqrt(sum / points.Count());
    }
    index_ = index;
    return index_->tree ? index_.get() : nullptr;
}

int TreatedSurface::NearestTriangle(const Vec3D& p) const
{
    const CentroidIndex* index = IsFinite(p) ? Index() : nullptr;
    if (index == nullptr) return NearestByScan(p);

    // Nearest among the ids in a box: the smallest squared distance, the lowest index of equals.
    int best = -1;
    double bestD2 = 0.0;
    const auto pickFrom = [&](const KTools::List<int>& ids) {
        for (int i : ids) {
            const double d2 = SquaredDistance(triangles[i].centroid, p);
            if (best < 0 || d2 < bestD2 || (d2 == bestD2 && i < best)) {
                best = i;
                bestD2 = d2;
            }
        }
    };
    const auto box = [&](double half) {
        return index->tree->FindInBox(p - Vec3D(half, half, half), p + Vec3D(half, half, half));
    };
    // A cube of half-size h around p holds every centroid within h of p. Start from the
    // distance to the centroids' box plus one triangle size and double until the cube holds
    // one; then make sure the cube holds the whole ball through the nearest one found.
    double outside = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
        const double v = Coord(p, axis);
        const double gap = std::max({Coord(index->boxMin, axis) - v, v - Coord(index->boxMax, axis), 0.0});
        outside += gap * gap;
    }
    double half = std::sqrt(outside) + index->spacing;
    for (;;) {
        const KTools::List<int> ids = box(half);
        if (ids.Count() > 0) {
            pickFrom(ids);
            // Widened a little so that rounding of the box corners cannot drop a centroid that
            // lies exactly at the nearest distance.
            const double reach = std::sqrt(bestD2) * (1.0 + 1e-9) + 1e-300;
            if (reach > half) pickFrom(box(reach));
            return best;
        }
        half *= 2.0;
    }
}

double TreatedSurface::Distance(const Vec3D& p) const
{
    if (triangles.Count() == 0) return kNoPoint;
    const int nearest = NearestTriangle(p);
    if (nearest < 0) return kNoPoint;
    const TreatedTriangle& t = triangles[nearest];
    const Vec3D& a = t.corner_a;
    const Vec3D& b = t.corner_b;
    const Vec3D& c = t.corner_c;

    const bool atCorner = p == a || p == b || p == c;
    const double h = atCorner ? 0.0 : std::abs((p - a).Dot(t.normal)) / t.normal_length;
    if (simple) return h;

    const double longest = std::max({(b - a).Length(), (c - b).Length(), (a - c).Length()});
    const Vec3D unitNormal = t.normal * (1.0 / t.normal_length);
    const Vec3D q = p + unitNormal * longest;
    Vec3D foot = p;
    if (SegmentHitsTriangle(p, q, a, b, c, foot)) return h;

    // The foot misses the triangle: the point still counts as over the surface when it (or,
    // off the plane, its foot) is near the triangle's centroid, a corner or an edge midpoint.
    const double radius = kNearFraction * longest;
    const Vec3D near[7] = {t.centroid, a, (a + b) * 0.5, b, (b + c) * 0.5, c, (c + a) * 0.5};
    const Vec3D& probe = tolerance > h ? p : foot;
    for (const Vec3D& v : near)
        if ((v - probe).Length() < radius) return h;
    return kNoPoint;
}

bool SegmentHitsTriangle(const Vec3D& p, const Vec3D& q, const Vec3D& a, const Vec3D& b, const Vec3D& c, Vec3D& x)
{
    const Vec3D n = (c - b).Cross(a - b);
    const Vec3D d = q - p;
    const double nd = n.Dot(d);
    if (nd == 0.0) return false;
    const double t = (b - p).Dot(n) / nd;
    x = p + d * t;

    // x - B = alpha u + beta v, solved in the plane through the normal equations.
    const Vec3D u = a - b;
    const Vec3D v = c - b;
    const Vec3D w = x - b;
    const double uu = u.Dot(u);
    const double uv = u.Dot(v);
    const double vv = v.Dot(v);
    const double wu = w.Dot(u);
    const double wv = w.Dot(v);
    const double det = uu * vv - uv * uv;
    if (det == 0.0) return false;
    const double alpha = (wu * vv - wv * uv) / det;
    const double beta = (wv * uu - wu * uv) / det;
    return alpha > 0.0 && alpha < 1.0 && beta > 0.0 && beta < 1.0;
}

double SurfaceProfileValue(const TreatedSurface& surface, const KTools::InterpFunc& dist, const Vec3D& p)
{
    const int n = dist.points.Count();
    if (n == 0) return 0.0;
    const double depth = surface.Distance(p);
    if (depth == TreatedSurface::kNoPoint) return 0.0;
    if (!(dist.points[0].first <= depth && depth <= dist.points[n - 1].first)) return 0.0;
    return dist.Evaluate(depth);
}
