#pragma once
// LoopTriangulator: fills a closed outline of 3-D points with triangles. The points are laid into
// their best-fit plane and handed to the 2-D triangulator as one counter-clockwise outline; with
// insertion on, the points the triangulator adds come back in space, in that plane. Works on
// point ids and positions only. One object serves one triangulation. Model units.
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/geometry/planar_polygon.hpp"
#include "ktools/planar/planar_mesh.hpp"

class LoopTriangulator {
public:
    /// Puts the outer outline, an optional hole outline and optional loose points (empty lists
    /// for none) into the plane and the triangulator; true when the outer outline ran clockwise
    /// and was handed over reversed.
    bool SetUpLoops(const KTools::List<int>& outerIds, const KTools::List<KTools::Vec3D>& outerPoints,
                    const KTools::List<int>& holeIds, const KTools::List<KTools::Vec3D>& holePoints,
                    const KTools::List<int>& looseIds, const KTools::List<KTools::Vec3D>& loosePoints);

    /// Triangulates the region inside one outline (ids unique, the last point joined to the
    /// first); 0 on success with `triangles` filled, 1 on too short or mismatched lists or when
    /// no triangle results. With `insert` the triangulator adds interior points
    /// (`spacingFactor` and `proximityFactor` grade them) and they are appended to the lists
    /// at the index of their id, which needs the given ids to be 0 to n-1.
    int TriangulateLoop(KTools::List<int>& ids, KTools::List<KTools::Vec3D>& points, double spacingFactor,
                        double proximityFactor, bool insert);

    /// Triangulates the band between an outer outline and an inner outline (a hole), both listed
    /// in the same rotational sense; 0 on success, 1 as for a loop. The output lists are refilled
    /// with the inner outline, then the outer one, then (with `insert`) the inserted points.
    int TriangulateBand(const KTools::List<int>& outerIds, const KTools::List<KTools::Vec3D>& outerPoints,
                        const KTools::List<int>& innerIds, const KTools::List<KTools::Vec3D>& innerPoints,
                        KTools::List<int>& outIds, KTools::List<KTools::Vec3D>& outPoints, double spacingFactor,
                        double proximityFactor, bool insert);

    /// Extends the lists to every triangulator vertex id from `firstNewId` up and stores each
    /// vertex's position at the index of its id: a known point as given, an inserted one from
    /// the plane.
    void AppendInsertedPoints(int firstNewId, const KTools::Dict<int, KTools::Vec3D>& known, KTools::List<int>& ids,
                              KTools::List<KTools::Vec3D>& points);

    KTools::PlanarMesh planar;
    KTools::PlanarPolygon loop;
    KTools::List<KTools::PlanarMesh::Triangle> triangles;

private:
    // Shared tail of both triangulations: options, triangulation, inserted points.
    int Finish(int largest, const KTools::Dict<int, KTools::Vec3D>& known, KTools::List<int>& ids,
               KTools::List<KTools::Vec3D>& points, double spacingFactor, double proximityFactor, bool insert);
};
