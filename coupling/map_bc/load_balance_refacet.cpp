// The load check's test of a surface load or held face group faceted anew: the same surface,
// the same rim within a band, the area within the strip the rims' offset spans.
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

// ----- Re-faceted surface loads -----
// A remesh that divides a curved rim of a loaded face group again (or re-facets a curved loaded
// face) changes the group's discrete area and so the pressure's resultant, though nothing is
// lost. Such a load is told from a loss by what must hold when only the faceting changed:
//  1. the same load on every new face: at each node of each new face the load's value equals
//     the old value at that place (the old face nearest the node, evaluated at the node's foot
//     on it; off the old face's edge the value may change at the rate it changes across that
//     face), with the same kind and direction;
//  2. the same surface: each new face node lies on the old faces, within kRefacetBand of the
//     larger reach of the two faces (the sag of a re-divided chord is far below it);
//  3. the same rim: every node of the new group's rim (the face edges one face of the group
//     holds) lies on the old rim and every old rim node on the new rim, within kRefacetBand of
//     the longer of the two rim edges: a face dropped or added inside or along the edge leaves
//     a rim a whole face away;
//  4. the change is what the rims' offset explains: with h the largest rim offset measured in
//     3 and P the longer rim, the two groups differ by at most the strip 2 P h, so the area
//     changes by no more than that, the force by at most the largest load value times it and
//     the moment by that times the lever arm (beyond the load's own tolerance). A uniform
//     pressure's force and moment depend on the rim only, so this bounds them on any surface.
// A support's held faces, whose discrete area changes the same way, are told apart by 2 to 4
// (their area alone).
// Faces of elements read linear stand for the smooth surface through their corners, and the
// remesh puts its new nodes there: the area may then also change by what that surface has over
// each old facet of the group (`rounding`, the caller's by face key), the largest change a new
// division can make of faces wholly or partly rounded. The force and moment of a uniform value
// still depend on the rim alone.

struct RimSegment {
    Vec3D a, b;          // the straight piece
    double edge = 0.0;   // the length of the face edge it is part of
};

struct Rim {
    std::vector<RimSegment> segments;
    std::vector<std::pair<Vec3D, double>> points;   // rim nodes with the length of their edge
    double length = 0.0;
};

// The edges of a face as (corner, corner, mid-side node or -1), local indices.
std::vector<std::array<int, 3>> FaceEdges(const FemModelTools::FaceInfo& face)
{
    std::vector<std::array<int, 3>> edges;
    for (int k = 0; k < face.numCorners; ++k) edges.push_back({k, (k + 1) % face.numCorners, -1});
    for (int m = face.numCorners; m < face.numNodes && face.surfClass != nullptr; ++m) {
        int a = 0;
        int b = 0;
        face.surfClass->MidsideEnds(m, a, b);
        for (auto& e : edges)
            if ((e[0] == a && e[1] == b) || (e[0] == b && e[1] == a)) e[2] = m;
    }
    return edges;
}

void GrowBox(Vec3D& lo, Vec3D& hi, const Vec3D& p)
{
    lo = Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
    hi = Vec3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
}

// The rim of the faces: the edges one face alone holds, less those with both ends in `slit`
// (the nodes of the model's crack faces, when given): a crack's mouth across the faces.
Rim RimOf(const List<LoadBalance::LoadedFace>& faces, const Set<int>* slit)
{
    struct Use {
        int count = 0;
        Vec3D a, b, m;
        bool mid = false;
    };
    std::map<std::pair<int, int>, Use> uses;
    for (const LoadBalance::LoadedFace& lf : faces) {
        const FemModelTools::FaceInfo& f = lf.face;
        if (f.coords.Count() < f.numNodes) continue;
        for (const auto& e : FaceEdges(f)) {
            const int a = f.nodes[e[0]];
            const int b = f.nodes[e[1]];
            Use& use = uses[{std::min(a, b), std::max(a, b)}];
            ++use.count;
            use.a = f.coords[e[0]];
            use.b = f.coords[e[1]];
            use.mid = e[2] >= 0;
            if (use.mid) use.m = f.coords[e[2]];
        }
    }
    Rim rim;
    for (const auto& [key, use] : uses) {
        if (use.count != 1) continue;
        if (slit != nullptr && slit->Contains(key.first) && slit->Contains(key.second)) continue;
        const double edge = (use.b - use.a).Length();
        rim.length += edge;
        rim.points.emplace_back(use.a, edge);
        rim.points.emplace_back(use.b, edge);
        if (use.mid) {
            rim.points.emplace_back(use.m, edge);
            rim.segments.push_back({use.a, use.m, edge});
            rim.segments.push_back({use.m, use.b, edge});
        } else {
            rim.segments.push_back({use.a, use.b, edge});
        }
    }
    return rim;
}

double SegmentDistance(const Vec3D& p, const Vec3D& a, const Vec3D& b)
{
    const Vec3D d = b - a;
    const double l2 = d.Dot(d);
    const double t = l2 > 0.0 ? std::clamp((p - a).Dot(d) / l2, 0.0, 1.0) : 0.0;
    return (p - (a + d * t)).Length();
}

// The largest offset of `from`'s rim nodes from `to`'s rim; fails (returns false, with the
// node) where one lies beyond the band.
bool RimWithin(const Rim& from, const Rim& to, double& offset, Vec3D& outside, double& outsideBy)
{
    if (to.segments.empty()) {
        if (from.points.empty()) return true;
        outside = from.points[0].first;
        outsideBy = 0.0;
        return false;
    }
    std::vector<Vec3D> mids;
    double longest = 0.0;
    for (const RimSegment& s : to.segments) {
        mids.push_back((s.a + s.b) * 0.5);
        longest = std::max(longest, (s.b - s.a).Length());
    }
    const PointIndex index(mids);
    for (const auto& [p, edge] : from.points) {
        double best = -1.0;
        double bestEdge = 0.0;
        // Any rim piece within the band lies within the band plus its half length of its middle.
        const double reach = 0.5 * longest + LoadBalance::kRefacetBand * std::max(edge, longest);
        for (const int i : index.Near(p, reach)) {
            const RimSegment& s = to.segments[static_cast<std::size_t>(i)];
            const double d = SegmentDistance(p, s.a, s.b);
            if (best < 0.0 || d < best) {
                best = d;
                bestEdge = s.edge;
            }
        }
        if (best < 0.0 || best > LoadBalance::kRefacetBand * std::max(edge, bestEdge)) {
            outside = p;
            outsideBy = best;
            return false;
        }
        offset = std::max(offset, best);
    }
    return true;
}

double FaceReach(const FemModelTools::FaceInfo& f)
{
    const Vec3D c = FaceCentroid(f);
    double radius = 0.0;
    for (int k = 0; k < f.numCorners && k < f.coords.Count(); ++k) radius = std::max(radius, (f.coords[k] - c).Length());
    return radius;
}

double LargestValue(const LoadBalance::Resultant& r)
{
    double largest = 0.0;
    for (const LoadBalance::LoadedFace& lf : r.faces)
        for (int k = 0; k < lf.face.numNodes && k < SurfElemClass::kMaxNodes; ++k)
            largest = std::max(largest, std::abs(lf.values[k]));
    return largest;
}

// Whether after's faces cover the surface before's cover, only faceted anew: criteria 2 and 3
// above, each new face node also passed to `value` (the new face, the node's index on it and its
// foot on the old faces), which may refuse it with its own cause. strip: the strip 2 P h of
// criterion 4. On false, cause says which part fails and where, the faces called `what`.
bool SameSurface(const char* what, const List<LoadBalance::LoadedFace>& before, const List<LoadBalance::LoadedFace>& after,
                 const std::function<bool(const LoadBalance::LoadedFace&, int, const Foot&, String&)>& value,
                 double& strip, String& cause, const Set<int>* slitBefore, const Set<int>* slitAfter)
{
    // 2: every new face node on the old faces.
    std::vector<Vec3D> centroids;
    std::vector<double> reaches;
    double widest = 0.0;
    for (const LoadBalance::LoadedFace& lf : before) {
        centroids.push_back(FaceCentroid(lf.face));
        reaches.push_back(FaceReach(lf.face));
        widest = std::max(widest, reaches.back());
    }
    const PointIndex oldFaces(centroids);
    for (const LoadBalance::LoadedFace& nf : after) {
        const FemModelTools::FaceInfo& f = nf.face;
        if (f.surfClass == nullptr || f.coords.Count() < f.numNodes) continue;
        const double reach = FaceReach(f);
        for (int k = 0; k < f.numNodes && k < SurfElemClass::kMaxNodes; ++k) {
            const Vec3D& x = f.coords[k];
            Foot best;
            for (const int i : oldFaces.Near(x, widest + LoadBalance::kRefacetBand * std::max(widest, reach))) {
                const FemModelTools::FaceInfo& of = before[i].face;
                if (of.surfClass == nullptr || of.coords.Count() < of.numNodes) continue;
                Vec3D foot;
                Vec2D uv;
                FemModelTools::ProjectToFace(of, x, foot, uv);
                uv = of.surfClass->ClampToElem2D(uv);
                foot = of.surfClass->InterpolatePoint(uv, of.coords.begin());
                const double d = (foot - x).Length();
                if (best.distance >= 0.0 && d >= best.distance) continue;
                best.face = i;
                best.uv = uv;
                best.distance = d;
            }
            const double bestReach = best.face >= 0 ? reaches[static_cast<std::size_t>(best.face)] : 0.0;
            if (best.face < 0 || best.distance > LoadBalance::kRefacetBand * std::max(reach, bestReach)) {
                cause = String::Format("node %d of the cracked model's face %d at ", f.nodes[k],
                                       FemModel::FaceKey(f.elem, f.face)) +
                        LoadBalance::VectorText(x) + " lies off the old " + what +
                        (best.face < 0 ? String() : String(" by ") + Number(best.distance));
                return false;
            }
            if (value && !value(nf, k, best, cause)) return false;
        }
    }
    // 3: the same rim.
    const Rim oldRim = RimOf(before, slitBefore);
    const Rim newRim = RimOf(after, slitAfter);
    double offset = 0.0;
    Vec3D outside;
    double outsideBy = 0.0;
    if (!RimWithin(newRim, oldRim, offset, outside, outsideBy) || !RimWithin(oldRim, newRim, offset, outside, outsideBy)) {
        cause = String("the edge of the ") + what + " moved at " + LoadBalance::VectorText(outside) +
                (outsideBy > 0.0 ? String(" by ") + Number(outsideBy) : String()) +
                ": faces were dropped or added, not re-faceted";
        return false;
    }
    strip = 2.0 * std::max(oldRim.length, newRim.length) * offset;
    return true;
}

// What rounding the old faces of a group onto the smooth surface may change its area by: the
// sum of the rounding table's changes over the group's faces (0 without a table).
double RoundingOf(const List<LoadBalance::LoadedFace>& faces, const Dict<int, double>* rounding)
{
    double sum = 0.0;
    if (rounding == nullptr || rounding->Count() == 0) return sum;
    for (const LoadBalance::LoadedFace& lf : faces)
        if (const double* change = rounding->Lookup(FemModel::FaceKey(lf.face.elem, lf.face.face)))
            sum += std::abs(*change);
    return sum;
}

// Whether an area change from `before` to `after` is within the strip the rims' offset spans
// and the faces' rounding (criterion 4); on false, cause says so, the area called `what`.
bool AreaWithinStrip(const char* what, double before, double after, double strip, double rounding, String& cause)
{
    if (std::abs(after - before) <= strip + rounding + 1e-9 * std::max(after, before)) return true;
    cause = String("the ") + what + " changed from " + Number(before) + " to " + Number(after) +
            ChangeText(before, after, 0.0) + ", more than re-faceting its edge explains (" + Number(strip) + ")";
    if (rounding > 0.0) cause += String(" with rounding its faces read linear (") + Number(rounding) + ")";
    return false;
}

// ", rounding its faces read linear allows 0.5": the rounding allowance a note names, if any.
String RoundingText(double rounding)
{
    if (!(rounding > 0.0)) return String();
    return String(", rounding its faces read linear onto the surface through their corners allows ") + Number(rounding);
}

// Whether after's surface load is before's on re-faceted faces (the criterion above); on false,
// cause says which part fails and where.
bool Refaceted(const LoadBalance::Resultant& b, const LoadBalance::Resultant& a, double forceTolerance,
               double momentTolerance, double rounding, String& cause, const Set<int>* slitBefore,
               const Set<int>* slitAfter)
{
    const char* what = b.traction ? "traction" : "pressure";
    if (b.mixed || a.mixed || b.traction != a.traction || (b.traction && (b.direction - a.direction).Length() > 1e-9)) {
        cause = "the load's kind or direction differs, or pressures and tractions are mixed on the target";
        return false;
    }
    if (b.faces.Count() == 0 || a.faces.Count() == 0) {
        cause = a.faces.Count() == 0 ? "the cracked model loads no face of it" : "the uncracked model loads no face of it";
        return false;
    }
    const double largest = std::max(LargestValue(b), LargestValue(a));
    // 1: the old value at every new face node; off an old face's edge it may change at the rate
    // it changes across that face.
    auto sameValue = [&](const LoadBalance::LoadedFace& nf, int k, const Foot& foot, String& why) {
        const FemModelTools::FaceInfo& of = b.faces[foot.face].face;
        const double* values = b.faces[foot.face].values;
        const double old = of.surfClass->InterpolateScalar(foot.uv, values);
        double lo = values[0];
        double hi = values[0];
        for (int j = 1; j < of.numNodes; ++j) {
            lo = std::min(lo, values[j]);
            hi = std::max(hi, values[j]);
        }
        const double reach = FaceReach(of);
        const double allowed =
            LoadBalance::kRelativeTolerance * largest + (reach > 0.0 ? (hi - lo) * foot.distance / reach : 0.0);
        if (std::abs(nf.values[k] - old) <= allowed) return true;
        const FemModelTools::FaceInfo& f = nf.face;
        why = String::Format("the %s at node %d of the cracked model's face %d at ", what, f.nodes[k],
                             FemModel::FaceKey(f.elem, f.face)) +
              LoadBalance::VectorText(f.coords[k]) + " is " + Number(nf.values[k]) + " where the old faces have " +
              Number(old);
        return false;
    };
    double strip = 0.0;
    if (!SameSurface("loaded faces", b.faces, a.faces, sameValue, strip, cause, slitBefore, slitAfter)) return false;
    // 4: the change within the strip the rims' offset spans.
    if (!AreaWithinStrip("loaded area", b.area, a.area, strip, rounding, cause)) return false;
    if ((a.force - b.force).Length() > largest * strip + forceTolerance ||
        (a.moment - b.moment).Length() > largest * strip * std::max(a.lever, b.lever) + momentTolerance) {
        cause = String("the same ") + what + " on every face, but the resultant changed more than the area change" +
                ChangeText(b.area, a.area, 0.0) + " explains";
        return false;
    }
    return true;
}


}  // namespace LoadBalanceDetail
}  // namespace KTools
