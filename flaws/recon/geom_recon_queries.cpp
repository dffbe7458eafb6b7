// GeomRecon: read-only questions about the reconstructed surface, and the inside test.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "flaws/recon/geom_recon.hpp"
#include "flaws/recon/mesh_boundary_3d.hpp"
#include "flaws/recon/topo_recon_3d.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace {

using KTools::List;
using KTools::Vec3D;

constexpr double kPi = 3.141592653589793;
// A patch or sub-triangle subtending this much (sr) or more is subdivided (or, without
// refinement, makes the point inside).
constexpr double kLargeAngle = 0.25;
// Refinements per point after which the point counts as inside (on the surface).
constexpr int kMaxRefinements = 10;
// |sum of solid angles| above this is inside (4 pi is about 12.566).
constexpr double kInsideSum = 11.5;

struct Uv {
    double u = 0.0;
    double v = 0.0;
};

Uv Mid(const Uv& a, const Uv& b) { return Uv{(a.u + b.u) / 2, (a.v + b.v) / 2}; }

struct RefinedInfo {
    Uv uv[3];
    Vec3D points[3];
};

struct CornerInfo {
    Vec3D corners[3];
    int refined = -1;
    const KTools::CubicBezSurf* patch = nullptr;
};

RefinedInfo SubTriangle(const KTools::CubicBezSurf& patch, const Uv& a, const Uv& b, const Uv& c)
{
    RefinedInfo r{{a, b, c}, {}};
    for (int i = 0; i < 3; ++i) r.points[i] = patch.Evaluate(r.uv[i].u, r.uv[i].v);
    return r;
}

}  // namespace

const KTools::Dict<int, List<int>>& GeomRecon::GetOriginalFaces() const
{
    if (!orig_faces) {
        orig_faces = std::make_unique<KTools::Dict<int, List<int>>>();
        if (from_volume_mesh) {
            for (MeshBoundary3D::FaceIterator it(*boundary); !it.AtEnd(); it.Next()) orig_faces->Insert(it.Index(), it.Nodes());
        } else if (facets) {
            for (auto e = facets->Begin(); e.Valid(); e.Next()) {
                List<int> ids;
                for (int k = 0; k < (e.Value().nodes[3] < 0 ? 3 : 4); ++k) ids.Append(e.Value().nodes[k]);
                orig_faces->Insert(e.Key(), ids);
            }
        }
    }
    return *orig_faces;
}

KTools::Set<int> GeomRecon::GetRegionIds() const
{
    KTools::Set<int> ids;
    if (from_volume_mesh) {
        for (MeshBoundary3D::FaceIterator it(*boundary); !it.AtEnd(); it.Next()) {
            if (it.Groups() == nullptr) continue;
            ids.Insert(it.Groups()->first);
            ids.Insert(it.Groups()->second);
        }
    } else if (facets) {
        for (auto e = facets->Begin(); e.Valid(); e.Next()) {
            ids.Insert(e.Value().region0);
            ids.Insert(e.Value().region1);
        }
    }
    return ids;
}

bool GeomRecon::GetSurfaceNodeNormal(int node, Vec3D& position, Vec3D& normal) const
{
    double weights = 0.0;
    Vec3D sum;
    bool found = false;
    const Vec3D* here = nodes.Lookup(node);
    for (auto e = GetOriginalFaces().Begin(); e.Valid(); e.Next()) {
        const List<int>& face = e.Value();
        int k = -1;
        for (int i = 0; i < face.Count() && k < 0; ++i)
            if (face[i] == node) k = i;
        if (k < 0 || here == nullptr) continue;
        const Vec3D* prev = nodes.Lookup(face[(k + face.Count() - 1) % face.Count()]);
        const Vec3D* next = nodes.Lookup(face[(k + 1) % face.Count()]);
        if (prev == nullptr || next == nullptr) continue;
        found = true;
        position = *here;
        const double weight = FacetArea(*prev, *here, *next);
        const Vec3D n = (*next - *here).Cross(*prev - *here).Normalized();
        weights += weight;
        sum += weight * n;
    }
    if (found) {
        normal = weights > 0.0 ? sum * (1.0 / weights) : Vec3D();
        return true;
    }
    if (surface_nodes.Contains(node))
        KTools::Logger::Instance().Warning("%s", KTools::Translate("Surface node exists, but is not a corner node"));
    return false;
}

GeomRecon::RegionPatches GeomRecon::GetRegionPatches(int side) const
{
    RegionPatches result;
    if (!topo) return result;
    for (auto e = patches.Begin(); e.Valid(); e.Next()) {
        int first = -1, second = -1;
        topo->FacetRegions(e.Key(), first, second);
        if (second == side) {
            result.patches.Insert(e.Key(), *e.Value());
        } else if (first == side) {
            KTools::CubicBezSurf reversed(*e.Value());
            reversed.Flip();
            result.patches.Insert(e.Key(), reversed);
        }
    }
    return result;
}

double GeomRecon::SolidAngle(const Vec3D& p, const Vec3D& a, const Vec3D& b, const Vec3D& c)
{
    const Vec3D n = (b - a).Cross(c - a).Normalized();
    const Vec3D corners[3] = {a, b, c};
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        const Vec3D& u = corners[(i + 2) % 3];
        const Vec3D& v = corners[i];
        const Vec3D& w = corners[(i + 1) % 3];
        const Vec3D m1 = (u - v).Cross(v - p).Normalized();
        const Vec3D m2 = (v - p).Cross(w - v).Normalized();
        const double theta = std::acos(std::clamp(m1.Dot(m2), -1.0, 1.0));
        sum += (w - v).Cross(u - v).Dot(n) > 0.0 ? kPi - theta : kPi + theta;
    }
    const double magnitude = sum - kPi;
    return (c - p).Dot(n) > 0.0 ? -magnitude : magnitude;
}

namespace {

// The inside test's bounding-volume tree over the patches. A cluster of patches far from the
// point (farther than a factor times its radius r) is not summed triangle by triangle: its solid
// angle, the flux of K(x) = (x - p) / |x - p|^3 through its triangles, is taken from the Taylor
// expansion of K about the cluster centre c to first order (the vector area and the first
// moments of the triangles). Each second derivative of K is at most 24 / |x - p|^4 on unit
// vectors, so the value is off by at most 12 r^2 A / (d - r)^4 (A the triangles' total area, d
// the distance to the centre). A point is classified from the approximate sum only when it
// clears the inside threshold by more than the summed bounds plus a rounding allowance per
// triangle; a cluster far by kFarFactor first, and by kCloseFactor when that does not decide;
// failing both, the point takes the exact sum over every triangle in the patches' order, so the
// answers are those of that sum.
constexpr double kFarFactor = 6.0;  // far: each triangle subtends < 2 pi (1 - sqrt(35/36)) = 0.09 sr < kLargeAngle
constexpr double kCloseFactor = 20.0;
// Rounding of the exact formula for one far triangle: its acos terms lose up to sqrt(2 delta)
// for an error delta of a few units in the last place in their argument, with margin.
constexpr double kRoundingPerTriangle = 1e-6;
constexpr int kLeafPatches = 1;

struct TriangleSums {
    Vec3D vector_area;  // the sum of -(b - a) x (c - a) / 2: SolidAngle's sign
    double moment[3][3] = {};  // the sum of vector area (i) times centroid (j)
    double area = 0.0;
    bool degenerate = false;  // a triangle the far-field value does not describe
    int triangles = 0;

    void Add(const Vec3D& a, const Vec3D& b, const Vec3D& c)
    {
        const Vec3D cross = (b - a).Cross(c - a);
        const double length = cross.Length();
        if (!(length > 0.0) || !std::isfinite(length)) degenerate = true;
        const Vec3D m = cross * -0.5;
        const Vec3D g = (a + b + c) * (1.0 / 3.0);
        const double mi[3] = {m.x, m.y, m.z}, gj[3] = {g.x, g.y, g.z};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) moment[i][j] += mi[i] * gj[j];
        vector_area = vector_area + m;
        area += 0.5 * length;
        ++triangles;
    }
    void Add(const TriangleSums& other)
    {
        vector_area = vector_area + other.vector_area;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) moment[i][j] += other.moment[i][j];
        area += other.area;
        degenerate = degenerate || other.degenerate;
        triangles += other.triangles;
    }
};

struct TreeNode {
    Vec3D center;
    double radius = 0.0;
    int first = 0;  // leaf: patches order[first, first + count)
    int count = 0;
    int left = -1;
    int right = -1;
    TriangleSums sums;
};

struct PatchTree {
    std::vector<TreeNode> nodes;
    std::vector<int> order;
    std::vector<int> parents;   // per node, -1 at the root
    std::vector<Vec3D> lo, hi;  // per patch: bounds of its control points

    int Build(int first, int count, int parent)
    {
        TreeNode node;
        Vec3D bl = lo[static_cast<std::size_t>(order[static_cast<std::size_t>(first)])];
        Vec3D bh = hi[static_cast<std::size_t>(order[static_cast<std::size_t>(first)])];
        for (int i = first; i < first + count; ++i) {
            const auto c = static_cast<std::size_t>(order[static_cast<std::size_t>(i)]);
            bl = Vec3D(std::min(bl.x, lo[c].x), std::min(bl.y, lo[c].y), std::min(bl.z, lo[c].z));
            bh = Vec3D(std::max(bh.x, hi[c].x), std::max(bh.y, hi[c].y), std::max(bh.z, hi[c].z));
        }
        node.center = (bl + bh) * 0.5;
        // Half the box diagonal, padded against the rounding of evaluated patch points.
        node.radius = (bh - bl).Length() * 0.5 * (1.0 + 1e-9) + 1e-300;
        node.first = first;
        node.count = count;
        const int index = static_cast<int>(nodes.size());
        nodes.push_back(node);
        parents.push_back(parent);
        if (count > kLeafPatches) {
            const Vec3D extent = bh - bl;
            const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
            auto key = [&](int c) {
                const Vec3D m = (lo[static_cast<std::size_t>(c)] + hi[static_cast<std::size_t>(c)]) * 0.5;
                return axis == 0 ? m.x : (axis == 1 ? m.y : m.z);
            };
            const int half = count / 2;
            std::nth_element(order.begin() + first, order.begin() + first + half, order.begin() + first + count,
                             [&](int a, int b) { return key(a) < key(b); });
            const int left = Build(first, half, index);
            const int right = Build(first + half, count - half, index);
            nodes[static_cast<std::size_t>(index)].left = left;
            nodes[static_cast<std::size_t>(index)].right = right;
        }
        return index;
    }
};

// The first-order value of a far node's flux (toCenter = c - p, d = |c - p|).
double FarField(const TreeNode& node, const Vec3D& toCenter, double d)
{
    const TriangleSums& s = node.sums;
    const double y[3] = {toCenter.x, toCenter.y, toCenter.z};
    const double c[3] = {node.center.x, node.center.y, node.center.z};
    const double m[3] = {s.vector_area.x, s.vector_area.y, s.vector_area.z};
    double trace = 0.0, yty = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double t = s.moment[i][j] - m[i] * c[j];  // first moment about the centre
            if (i == j) trace += t;
            yty += y[i] * t * y[j];
        }
    const double d2 = d * d, d3 = d2 * d;
    return s.vector_area.Dot(toCenter) / d3 + trace / d3 - 3.0 * yty / (d3 * d2);
}

}  // namespace

void GeomRecon::PointsInside(const List<Vec3D>& points, List<bool>& results, bool refine) const
{
    results.Clear();
    List<CornerInfo> corners;
    if (topo) {
        for (auto e = patches.Begin(); e.Valid(); e.Next()) {
            int first = -1, second = -1;
            topo->FacetRegions(e.Key(), first, second);
            if (first >= 0 && second >= 0) continue;
            const KTools::CubicBezSurf& s = *e.Value();
            corners.Append(CornerInfo{{s.ControlPoint(0), s.ControlPoint(6), s.ControlPoint(9)}, -1, &s});
        }
    }
    List<List<RefinedInfo>> refinements;

    // The exact sum over every current triangle in the patches' order; it refines patches (which
    // later points then see) and decides the point.
    auto exact = [&](const Vec3D& p, int refinementsDone) {
        double f = 0.0;
        bool inside = false;  // decided inside before the sum is complete
        bool restart = true;
        List<int> changed;
        while (restart) {
            restart = false;
            f = 0.0;
            for (int c = 0; c < corners.Count() && !restart && !inside; ++c) {
                CornerInfo& info = corners[c];
                if (info.refined < 0) {
                    const double s = SolidAngle(p, info.corners[0], info.corners[1], info.corners[2]);
                    if (std::abs(s) < kLargeAngle) {
                        f += s;
                    } else if (!refine) {
                        inside = true;
                    } else {
                        ++refinementsDone;
                        info.refined = refinements.Count();
                        const KTools::CubicBezSurf& patch = *info.patch;
                        refinements.Append(List<RefinedInfo>{
                            SubTriangle(patch, {0, 1}, {0, 0.5}, {0.5, 0.5}), SubTriangle(patch, {0, 0.5}, {0.5, 0}, {0.5, 0.5}),
                            SubTriangle(patch, {0, 0.5}, {0, 0}, {0.5, 0}), SubTriangle(patch, {0.5, 0}, {1, 0}, {0.5, 0.5})});
                        changed.Append(c);
                        restart = true;
                    }
                } else {
                    List<RefinedInfo>& subs = refinements[info.refined];
                    for (int t = 0; t < subs.Count() && !restart; ++t) {
                        const double s = SolidAngle(p, subs[t].points[0], subs[t].points[1], subs[t].points[2]);
                        if (std::abs(s) < kLargeAngle) {
                            f += s;
                        } else if (!refine) {
                            inside = true;
                            break;
                        } else {
                            ++refinementsDone;
                            const KTools::CubicBezSurf& patch = *info.patch;
                            const Uv a = subs[t].uv[0], b = subs[t].uv[1], cc = subs[t].uv[2];
                            subs.Append(SubTriangle(patch, a, Mid(a, b), Mid(a, cc)));
                            subs.Append(SubTriangle(patch, Mid(a, b), Mid(b, cc), Mid(a, cc)));
                            subs.Append(SubTriangle(patch, Mid(a, b), b, Mid(b, cc)));
                            subs.Append(SubTriangle(patch, Mid(a, cc), Mid(b, cc), cc));
                            subs.Remove(t);
                            changed.Append(c);
                            restart = true;
                        }
                    }
                }
                if (refinementsDone > kMaxRefinements) {
                    inside = true;
                    restart = false;
                }
            }
        }
        return std::make_pair(inside || std::abs(f) > kInsideSum, changed);
    };

    // The tree, its per-patch triangle sums, and the sums' refresh after refinements.
    PatchTree tree;
    const int patchCount = corners.Count();
    std::vector<TriangleSums> patchSums(static_cast<std::size_t>(patchCount));
    std::vector<int> leafOf(static_cast<std::size_t>(patchCount), -1);
    auto patchTriangles = [&](int c) {
        TriangleSums sums;
        const CornerInfo& info = corners[c];
        if (info.refined < 0) {
            sums.Add(info.corners[0], info.corners[1], info.corners[2]);
        } else {
            for (const RefinedInfo& sub : refinements[info.refined]) sums.Add(sub.points[0], sub.points[1], sub.points[2]);
        }
        return sums;
    };
    auto refreshSums = [&]() {
        // Children come after their parent: a reverse walk meets each before its parent.
        for (int n = static_cast<int>(tree.nodes.size()) - 1; n >= 0; --n) {
            TreeNode& node = tree.nodes[static_cast<std::size_t>(n)];
            node.sums = TriangleSums();
            if (node.left < 0) {
                for (int i = node.first; i < node.first + node.count; ++i)
                    node.sums.Add(patchSums[static_cast<std::size_t>(tree.order[static_cast<std::size_t>(i)])]);
            } else {
                node.sums.Add(tree.nodes[static_cast<std::size_t>(node.left)].sums);
                node.sums.Add(tree.nodes[static_cast<std::size_t>(node.right)].sums);
            }
        }
    };
    if (patchCount > 0) {
        tree.order.resize(static_cast<std::size_t>(patchCount));
        tree.lo.resize(static_cast<std::size_t>(patchCount));
        tree.hi.resize(static_cast<std::size_t>(patchCount));
        for (int c = 0; c < patchCount; ++c) {
            const auto i = static_cast<std::size_t>(c);
            tree.order[i] = c;
            // The patch (and every point evaluated on it) lies in the hull of its control points.
            Vec3D lo = corners[c].patch->ControlPoint(0), hi = lo;
            for (int k = 1; k < 10; ++k) {
                const Vec3D& q = corners[c].patch->ControlPoint(k);
                lo = Vec3D(std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z));
                hi = Vec3D(std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z));
            }
            tree.lo[i] = lo;
            tree.hi[i] = hi;
            patchSums[i] = patchTriangles(c);
        }
        tree.Build(0, patchCount, -1);
        refreshSums();
    }

    // Refreshes the sums of patch c and of the tree nodes above it.
    auto patchChanged = [&](int c) {
        patchSums[static_cast<std::size_t>(c)] = patchTriangles(c);
        for (int n = leafOf[static_cast<std::size_t>(c)]; n >= 0; n = tree.parents[static_cast<std::size_t>(n)]) {
            TreeNode& node = tree.nodes[static_cast<std::size_t>(n)];
            node.sums = TriangleSums();
            if (node.left < 0) {
                for (int i = node.first; i < node.first + node.count; ++i)
                    node.sums.Add(patchSums[static_cast<std::size_t>(tree.order[static_cast<std::size_t>(i)])]);
            } else {
                node.sums.Add(tree.nodes[static_cast<std::size_t>(node.left)].sums);
                node.sums.Add(tree.nodes[static_cast<std::size_t>(node.right)].sums);
            }
        }
    };
    if (patchCount > 0) {
        for (std::size_t n = 0; n < tree.nodes.size(); ++n)
            if (tree.nodes[n].left < 0)
                for (int i = tree.nodes[n].first; i < tree.nodes[n].first + tree.nodes[n].count; ++i)
                    leafOf[static_cast<std::size_t>(tree.order[static_cast<std::size_t>(i)])] = static_cast<int>(n);
    }

    // The exact sum's passes restart after each refinement; patches before the refined one keep
    // their triangles and so their small angles, so each pass refines the first triangle, in the
    // patches' order and then the sub-triangles' order, that subtends kLargeAngle or more. Such a
    // triangle is never in a far cluster, so the near triangles alone find it.
    std::vector<int> stack;
    for (const Vec3D& p : points) {
        bool decided = false;
        bool answer = false;
        int refinementsDone = 0;
        if (patchCount > 0 && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) {
            double factor = kFarFactor;
            for (;;) {
                double f = 0.0;
                double bound = 0.0;
                int largePatch = -1;  // the first large triangle: patch (by order) and sub-triangle
                int largeSub = -1;
                stack.assign(1, 0);
                while (!stack.empty()) {
                    const TreeNode& node = tree.nodes[static_cast<std::size_t>(stack.back())];
                    stack.pop_back();
                    const Vec3D toCenter = node.center - p;
                    const double d = toCenter.Length();
                    if (!node.sums.degenerate && d > factor * node.radius) {
                        f += FarField(node, toCenter, d);
                        const double gap = d - node.radius;
                        bound += 12.0 * node.radius * node.radius * node.sums.area / (gap * gap * gap * gap) +
                                 kRoundingPerTriangle * node.sums.triangles;
                        continue;
                    }
                    if (node.left >= 0) {
                        stack.push_back(node.left);
                        stack.push_back(node.right);
                        continue;
                    }
                    for (int i = node.first; i < node.first + node.count; ++i) {
                        const int c = tree.order[static_cast<std::size_t>(i)];
                        if (largePatch >= 0 && c > largePatch) continue;  // cannot come first
                        const CornerInfo& info = corners[c];
                        if (info.refined < 0) {
                            const double a = SolidAngle(p, info.corners[0], info.corners[1], info.corners[2]);
                            f += a;
                            if (!(std::abs(a) < kLargeAngle)) largePatch = c, largeSub = -1;
                        } else {
                            const List<RefinedInfo>& subs = refinements[info.refined];
                            for (int t = 0; t < subs.Count(); ++t) {
                                const double a = SolidAngle(p, subs[t].points[0], subs[t].points[1], subs[t].points[2]);
                                f += a;
                                if (!(std::abs(a) < kLargeAngle)) {
                                    largePatch = c, largeSub = t;
                                    break;
                                }
                            }
                        }
                    }
                }
                if (largePatch >= 0) {
                    if (!refine) {
                        decided = true;  // a large triangle anywhere makes the point inside
                        answer = true;
                        break;
                    }
                    ++refinementsDone;
                    CornerInfo& info = corners[largePatch];
                    const KTools::CubicBezSurf& patch = *info.patch;
                    if (largeSub < 0) {
                        info.refined = refinements.Count();
                        refinements.Append(List<RefinedInfo>{
                            SubTriangle(patch, {0, 1}, {0, 0.5}, {0.5, 0.5}), SubTriangle(patch, {0, 0.5}, {0.5, 0}, {0.5, 0.5}),
                            SubTriangle(patch, {0, 0.5}, {0, 0}, {0.5, 0}), SubTriangle(patch, {0.5, 0}, {1, 0}, {0.5, 0.5})});
                    } else {
                        List<RefinedInfo>& subs = refinements[info.refined];
                        const Uv a = subs[largeSub].uv[0], b = subs[largeSub].uv[1], cc = subs[largeSub].uv[2];
                        subs.Append(SubTriangle(patch, a, Mid(a, b), Mid(a, cc)));
                        subs.Append(SubTriangle(patch, Mid(a, b), Mid(b, cc), Mid(a, cc)));
                        subs.Append(SubTriangle(patch, Mid(a, b), b, Mid(b, cc)));
                        subs.Append(SubTriangle(patch, Mid(a, cc), Mid(b, cc), cc));
                        subs.Remove(largeSub);
                    }
                    patchChanged(largePatch);
                    if (refinementsDone > kMaxRefinements) {
                        decided = true;  // on the surface
                        answer = true;
                        break;
                    }
                    continue;
                }
                // Both sums add their terms (each below kLargeAngle) in their own order: each
                // rounding is at most (n - 1) eps times the sum of the magnitudes.
                const double n = tree.nodes[0].sums.triangles;
                bound += 2.0 * n * n * 2.3e-16 * kLargeAngle;
                if (std::isfinite(f) && std::isfinite(bound)) {
                    if (std::abs(f) - bound > kInsideSum) {
                        decided = true;
                        answer = true;
                    } else if (std::abs(f) + bound < kInsideSum) {
                        decided = true;
                        answer = false;
                    }
                }
                if (decided || factor == kCloseFactor) break;
                factor = kCloseFactor;  // nearer clusters summed exactly: a tighter bound
            }
        }
        if (!decided) {
            const auto [inside, changed] = exact(p, refinementsDone);
            answer = inside;
            if (patchCount > 0)
                for (const int c : changed) patchChanged(c);
        }
        results.Append(answer);
    }
}
