// FlawGeometry: moving a flaw into place and the oriented boxes of its surface pieces.
#include <algorithm>

#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/base/jacobi_eigen3.hpp"
#include "ktools/base/tuples.hpp"

namespace {

using KTools::List;
using KTools::Vec3D;

// Takes the nine matrix entries row by row, the layout of Matrix3::m.
Vec3D Rotate(const double* r, const Vec3D& p)
{
    return Vec3D(r[0] * p.x + r[1] * p.y + r[2] * p.z, r[3] * p.x + r[4] * p.y + r[5] * p.z,
                 r[6] * p.x + r[7] * p.y + r[8] * p.z);
}

// Puts the smaller id first, so two patches that run along a shared edge in opposite directions
// get the same key: (7, 3) and (3, 7) both become {3, 7}.
KTools::UPair<int> EdgeKey(int a, int b) { return a < b ? KTools::UPair<int>{a, b} : KTools::UPair<int>{b, a}; }

double Coordinate(const Vec3D& p, int k) { return k == 0 ? p.x : (k == 1 ? p.y : p.z); }

}  // namespace

// Copies the flaw and then overwrites the copy's vertices, patch surfaces and front curves, so
// ids, front lists and anchor data keep their values. The caller owns the returned object.
FlawGeometry* FlawGeometry::Transformed(const double* rotation, const Vec3D& translation) const
{
    FlawGeometry* moved = new FlawGeometry(*this);
    // Walks this flaw's table and writes to the copy's, so the inserts cannot disturb the
    // iterator.
    for (auto e = vertices.Begin(); e.Valid(); e.Next())
        moved->vertices.Insert(e.Key(), Rotate(rotation, e.Value()) + translation);
    for (Patch& patch : moved->patches) {
        Vec3D points[10];
        // Moving the control points moves every surface point exactly, because the Bezier weights
        // sum to 1.
        for (int k = 0; k < 10; ++k) points[k] = Rotate(rotation, patch.surface.ControlPoint(k)) + translation;
        patch.surface = KTools::CubicBezSurf(1, points, 0);
    }
    for (List<FrontGeomSegment>& segments : moved->front_geometry) {
        for (FrontGeomSegment& s : segments) {
            for (int k = 0; k < 4; ++k) {
                s.curve[k] = Rotate(rotation, s.curve[k]) + translation;
                // A local x is a direction, so it is turned but not shifted.
                s.local_x[k] = Rotate(rotation, s.local_x[k]);
            }
        }
    }
    return moved;
}

// Collects patches joined through shared edges by a flood fill over an edge table. Patches that
// meet only in a corner fall into different groups, and each patch lands in exactly one group.
List<List<int>> FlawGeometry::ConnectedPatchGroups() const
{
    KTools::Dict<KTools::UPair<int>, List<int>> edges;
    for (int p = 0; p < patches.Count(); ++p) {
        for (int j = 0; j < 3; ++j) {
            const KTools::UPair<int> key = EdgeKey(patches[p].Corner(j), patches[p].Corner((j + 1) % 3));
            // An edge may have one, two or more owners, so the table keeps a list.
            if (List<int>* owners = edges.Lookup(key)) owners->Append(p);
            else edges.Insert(key, List<int>{p});
        }
    }

    List<List<int>> groups;
    List<bool> visited;
    for (int p = 0; p < patches.Count(); ++p) visited.Append(false);
    List<int> stack;
    auto pushEdge = [&](const KTools::UPair<int>& key) {
        for (const int p : *edges.Lookup(key)) {
            if (visited[p]) continue;
            // Marked when stacked and not when taken off, so a patch reached over two edges is
            // stacked only once.
            visited[p] = true;
            stack.Append(p);
        }
        // Using up the edge is what lets the outer loop end. It comes after the walk because the
        // owner list lives in the table.
        edges.Remove(key);
    };
    // Once a patch is taken off the stack, all its edges are gone from the table. Any edge left
    // here therefore belongs to unvisited patches only, and no group comes out empty.
    while (edges.Count() > 0) {
        groups.AppendDefault();
        pushEdge(edges.Begin().Key());
        while (stack.Count() > 0) {
            // Index -1 is the last element of a List.
            const int p = stack[-1];
            stack.Remove(stack.Count() - 1);
            groups[-1].Append(p);
            for (int j = 0; j < 3; ++j) {
                const KTools::UPair<int> key = EdgeKey(patches[p].Corner(j), patches[p].Corner((j + 1) % 3));
                // The check is required because pushEdge dereferences the lookup without testing
                // it.
                if (edges.Contains(key)) pushEdge(key);
            }
        }
    }
    return groups;
}

// Builds one oriented box for each connected piece from its patch centres, weighted by area, with
// axes from their covariance. The boxes therefore span the centres and not the outer corners. It
// also records which piece a front lies on, as an index into the same order of pieces.
FlawGeometry::LocalSegmentOrientList FlawGeometry::GetLocalSegmentOrients() const
{
    LocalSegmentOrientList result;
    const List<List<int>> pieces = ConnectedPatchGroups();
    for (const List<int>& piece : pieces) {
        List<double> areas;
        List<Vec3D> points;
        double totalArea = 0.0;
        for (const int p : piece) {
            areas.Append(PatchCornerArea(patches[p].surface));
            points.Append(patches[p].surface.Evaluate(1.0 / 3.0, 1.0 / 3.0));
            totalArea += areas[-1];
        }
        // Area weights; a piece of degenerate patches weighs its points equally.
        List<double> weights;
        for (const double a : areas) weights.Append(totalArea > 0.0 ? a / totalArea : 1.0 / piece.Count());
        Vec3D c;
        double sumSquares = 0.0;
        for (int i = 0; i < piece.Count(); ++i) {
            c += weights[i] * points[i];
            sumSquares += weights[i] * weights[i];
        }

        LocalSegmentOrient box;
        if (piece.Count() == 1) {
            // One patch: its single point has no spread, so the axes come from the patch itself:
            // along its edge 0, in its plane, and its corner-triangle normal.
            const KTools::CubicBezSurf& s = patches[piece[0]].surface;
            const Vec3D edge0 = s.ControlPoint(6) - s.ControlPoint(0);
            box.axis3 = edge0.Cross(s.ControlPoint(9) - s.ControlPoint(0)).Normalized();
            box.axis1 = edge0.Normalized();
            // Normal cross edge direction completes a right-handed set.
            box.axis2 = box.axis3.Cross(box.axis1);
        } else {
            double cov[9] = {};
            for (int i = 0; i < piece.Count(); ++i) {
                const Vec3D d = points[i] - c;
                const double dv[3] = {d.x, d.y, d.z};
                for (int r = 0; r < 3; ++r)
                    for (int k = 0; k < 3; ++k) cov[3 * r + k] += weights[i] * dv[r] * dv[k];
            }
            // The unbiased scaling changes the eigenvalues only; a piece whose weight sits on
            // one point would divide by zero, so it is left unscaled.
            const double denominator = 1.0 - sumSquares;
            if (denominator > 0.0)
                for (double& x : cov) x /= denominator;
            Vec3D values;
            KTools::JacobiEigen3(cov, values, box.axis1, box.axis2, box.axis3);
        }

        const Vec3D axes[3] = {box.axis1, box.axis2, box.axis3};
        double lo[3];
        double hi[3];
        for (int k = 0; k < 3; ++k) {
            for (int i = 0; i < points.Count(); ++i) {
                const double s = (points[i] - c).Dot(axes[k]) + Coordinate(c, k);
                // The first point sets both bounds, so no start value is needed. A single point
                // leaves them equal and the size 0.
                lo[k] = i == 0 ? s : std::min(lo[k], s);
                hi[k] = i == 0 ? s : std::max(hi[k], s);
            }
        }
        box.center = Vec3D((lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2);
        box.size = Vec3D(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
        result.orients.Append(box);
    }

    if (fronts.Count() >= 2) {
        for (const List<int>& front : fronts) {
            if (front.Count() == 0) continue;
            // The first vertex stands for the whole front, and the first piece with a patch corner
            // of that id is taken.
            const int first = front[0];
            for (int g = 0; g < pieces.Count(); ++g) {
                const bool has = std::any_of(pieces[g].begin(), pieces[g].end(), [&](int p) {
                    return patches[p].vertex0 == first || patches[p].vertex1 == first || patches[p].vertex2 == first;
                });
                if (has) {
                    result.front_segment.Append(g);
                    break;
                }
            }
        }
    } else {
        // With fewer than two fronts no search is made and index 0 is entered, even when the flaw
        // has several pieces.
        result.front_segment.Append(0);
    }
    return result;
}
