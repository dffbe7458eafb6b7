/*
 * Projects 3-D outlines into a fitted plane, triangulates them there and, on request, brings the
 * added points back into space. Both entry points record the given positions by id, let SetUpLoops
 * feed vertices and directed edges to planar, and leave the rest to Finish. The member loop holds
 * the plane for the way in and the way back, so it must stay unchanged until AppendInsertedPoints
 * is done.
 */
#include "flaws/shapes/loop_triangulator.hpp"

#include <algorithm>
#include <cmath>

using KTools::List;
using KTools::Vec3D;

bool LoopTriangulator::SetUpLoops(const List<int>& outerIds, const List<Vec3D>& outerPoints, const List<int>& holeIds,
                                  const List<Vec3D>& holePoints, const List<int>& looseIds,
                                  const List<Vec3D>& loosePoints)
{
    for (const Vec3D& p : holePoints) loop.Append(p);
    for (const Vec3D& p : outerPoints) loop.Append(p);
    for (const Vec3D& p : loosePoints) loop.Append(p);
    loop.ResetFrame();
    for (int i = 0; i < holeIds.Count(); ++i) planar.AddVertex(holeIds[i], loop.To2D(holePoints[i]));
    for (int i = 0; i < outerIds.Count(); ++i) planar.AddVertex(outerIds[i], loop.To2D(outerPoints[i]));
    for (int i = 0; i < looseIds.Count(); ++i) planar.AddVertex(looseIds[i], loop.To2D(loosePoints[i]));

    // Turning normal of the outer outline, as a fan from its first point.
    const int n = outerPoints.Count();
    // Each fan triangle adds its angle at the first point as a vector along its normal. Where a
    // concave outline turns back, terms cancel, so the sum keeps the sense of the whole outline. A
    // unit square gives 45 + 45 degrees, a vector of length pi / 2.
    Vec3D turning;
    for (int i = 1; i + 1 < n; ++i) {
        const Vec3D a = (outerPoints[i] - outerPoints[0]).Normalized();
        const Vec3D b = (outerPoints[i + 1] - outerPoints[0]).Normalized();
        const Vec3D c = a.Cross(b);
        const double length = c.Length();
        // Collinear spokes have no normal and are skipped; the clamp keeps rounding from pushing
        // the cosine outside the domain of acos.
        if (length > 0.0) turning += (1.0 / length) * std::acos(std::clamp(a.Dot(b), -1.0, 1.0)) * c;
    }
    Vec3D normal;
    double offset = 0.0;
    loop.GetPlane(normal, offset);
    const bool reversed = turning.Dot(normal) < 0.0;
    for (int j = 0; j < n; ++j) {
        const int next = (j + 1) % n;
        if (reversed)
            planar.AddEdge(outerIds[next], outerIds[j]);
        else
            planar.AddEdge(outerIds[j], outerIds[next]);
    }
    const int h = holeIds.Count();
    // Hole edges run against the outer ones. Both loops are turned by the outer outline's sense
    // alone, so the hole must be listed in that same sense.
    for (int j = 0; j < h; ++j) {
        const int next = (j + 1) % h;
        if (reversed)
            planar.AddEdge(holeIds[j], holeIds[next]);
        else
            planar.AddEdge(holeIds[next], holeIds[j]);
    }
    return reversed;
}

int LoopTriangulator::TriangulateLoop(List<int>& ids, List<Vec3D>& points, double spacingFactor,
                                      double proximityFactor, bool insert)
{
    if (ids.Count() < 2 || points.Count() != ids.Count()) return 1;
    KTools::Dict<int, Vec3D> known;
    int largest = 0;
    for (int i = 0; i < ids.Count(); ++i) {
        known.Insert(ids[i], points[i]);
        largest = std::max(largest, ids[i]);
    }
    loop.Clear();
    loop.ResetFrame();
    SetUpLoops(ids, points, {}, {}, {}, {});
    return Finish(largest, known, ids, points, spacingFactor, proximityFactor, insert);
}

int LoopTriangulator::TriangulateBand(const List<int>& outerIds, const List<Vec3D>& outerPoints,
                                      const List<int>& innerIds, const List<Vec3D>& innerPoints, List<int>& outIds,
                                      List<Vec3D>& outPoints, double spacingFactor, double proximityFactor, bool insert)
{
    if (outerIds.Count() < 2 || innerIds.Count() < 2 || outerPoints.Count() != outerIds.Count() ||
        innerPoints.Count() != innerIds.Count())
        return 1;
    // Cleared before the inputs are read, so the output lists must not be the input lists
    // themselves.
    outIds.Clear();
    outPoints.Clear();
    KTools::Dict<int, Vec3D> known;
    int largest = 0;
    auto take = [&](const List<int>& ids, const List<Vec3D>& points) {
        for (int i = 0; i < ids.Count(); ++i) {
            known.Insert(ids[i], points[i]);
            outIds.Append(ids[i]);
            outPoints.Append(points[i]);
            largest = std::max(largest, ids[i]);
        }
    };
    // The inner outline goes first. Insertion stores points at the index of their id, so the inner
    // ids must then start at 0 and the outer ids follow on.
    take(innerIds, innerPoints);
    take(outerIds, outerPoints);
    loop.Clear();
    loop.ResetFrame();
    SetUpLoops(outerIds, outerPoints, innerIds, innerPoints, {}, {});
    return Finish(largest, known, outIds, outPoints, spacingFactor, proximityFactor, insert);
}

int LoopTriangulator::Finish(int largest, const KTools::Dict<int, Vec3D>& known, List<int>& ids, List<Vec3D>& points,
                             double spacingFactor, double proximityFactor, bool insert)
{
    planar.refine = insert;
    planar.cellSizeFactor = spacingFactor;
    planar.boundaryGapFactor = proximityFactor;
    triangles = planar.Triangulate();
    if (triangles.Count() == 0) return 1;
    if (insert) AppendInsertedPoints(largest + 1, known, ids, points);
    return 0;
}

void LoopTriangulator::AppendInsertedPoints(int firstNewId, const KTools::Dict<int, Vec3D>& known, List<int>& ids,
                                            List<Vec3D>& points)
{
    const List<int> vertexIds = planar.VertexIds();
    int largest = -1;
    for (const int id : vertexIds) largest = std::max(largest, id);
    // With ids 0 to 33 given and 40 as the largest vertex id, this appends 34 to 40, so that
    // points[40] exists below.
    for (int k = firstNewId; k <= largest; ++k) {
        ids.Append(k);
        points.AppendDefault();
    }
    for (const int id : vertexIds) {
        if (id < 0 || id >= points.Count()) continue;
        const Vec3D* given = known.Lookup(id);
        // Given points come from known rather than from the plane, so they keep their exact
        // coordinates even if the outline is not quite flat.
        points[id] = given != nullptr ? *given : loop.From2D(planar.Vertices().Lookup(id)->position);
    }
}
