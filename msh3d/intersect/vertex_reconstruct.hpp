#pragma once
// Msh3D::VertexReconstruct: settles one model vertex near which intersection curves end. When
// exactly two curve ends lie within the model tolerance of the vertex (none practically on it)
// and the picture around it is consistent, the vertex moves onto the line through the two ends
// and both curves end exactly there; otherwise the merge radii of the registered points around
// the vertex are lowered so that later point merging keeps the nearby points apart.
// One object per vertex; it points to the caller's curves and triangles (not owned). Model units.
#include <cstdint>
#include <ostream>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/geometry/bspline3d.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"
#include "mesh_common/point_registry.hpp"
#include "msh3d/intersect/bezier/intersection_curve.hpp"

namespace Msh3D {

class VertexReconstruct {
public:
    /// Distance classes of a curve end, d its distance to the vertex and x the tolerance.
    enum PointClass : std::int32_t {
        kUnclassified = 0,
        kAtVertex = 1,  ///< d < near factor * x
        kWithin = 2,    ///< near factor * x <= d <= x
        kOutside = 3,   ///< x < d < far factor * x
        kFar = 4,       ///< d >= far factor * x
    };

    /// A face at the vertex with the curves of it that end near the vertex.
    struct FaceEntry {
        std::int32_t vertexIds[3] = {-1, -1, -1};
        std::int32_t corner = 0;  ///< which of the three is the reconstructed vertex
        KTools::List<KTools::Vec3D> positions;
        KTools::List<IntersectionCurve*> curves;
        KTools::List<int> curveIds;
        const KTools::CubicBezSurf* triangle = nullptr;
    };

    /// A curve end of the analysis (ends closer than the merge distance are one point).
    struct Point {
        std::int32_t number = 0;
        KTools::Vec3D position;
        double distance = -1.0;
        std::int32_t curves[2] = {-1, -1};
        std::int32_t pointClass = kUnclassified;
    };

    /// A curve of the analysis: after the analysis its point 0 is the end nearer the vertex.
    struct Curve {
        std::int32_t number = 0;
        std::int32_t points[2] = {-1, -1};
        double length = -1.0;
        std::int32_t neighbours[2] = {-1, -1};  ///< the other curve at point 0 and at point 1
        std::int32_t faceId = -1;
        IntersectionCurve* curve = nullptr;
    };

    /// The bound of the consistency test's angles: 5 degrees.
    static constexpr double kAngleTolerance = 0.08726;

    std::int32_t vertexId;
    double tolerance;
    double farFactor = 10.0;
    double nearFactor = 0.025;
    double angleLimit = 2.879793216666667;  ///< 165 degrees
    bool enabled;  ///< moving the vertex is allowed
    KTools::Dict<int, FaceEntry> faces;
    KTools::List<int> disabledCurves;
    std::int32_t nextPointNumber = 0;
    std::int32_t nextCurveNumber = 0;
    bool move = false;
    KTools::Vec3D newPosition;
    KTools::List<IntersectionCurve*> curvesToMove;
    KTools::List<int> endsToMove;  ///< per curve to move: 0 its start, 1 its end
    KTools::List<KTools::BSpline3D> splines;
    bool dump = false;
    KTools::List<Point> points;
    KTools::List<Curve> curves;

    VertexReconstruct(int vertexId, double tolerance, bool enabled);

    /// Adds (or replaces) the face with empty curve lists.
    void AddFace(int faceId, const int vertexIds[3], int corner, const KTools::CubicBezSurf* triangle);
    /// Appends a curve to an added face.
    void AddCurve(int faceId, IntersectionCurve* curve);
    /// The whole reconstruction: move the vertex and the two curve ends, or limit the sizes.
    void Reconstruct(PointRegistry& registry);

    /// Builds the points and curves, classifies them and decides whether to move.
    void Analyse();
    /// A quarter of the shortest chord of the curves; -0.25 without curves.
    double MergeDistance() const;
    /// The first point strictly closer than mergeDistance to the position, or a new one.
    int FindOrAddPoint(const KTools::Vec3D& position, double mergeDistance);
    /// The vertex's control point in the first face's triangle.
    KTools::Vec3D VertexPosition() const;
    /// Whether the curve ends describe the vertex (every curve aims at it, neighbours in line).
    bool IsConsistent() const;
    /// Lowers the registry sizes around the vertex; the size used.
    double LimitSizes(PointRegistry& registry) const;
    /// Draws the analysis ("v", "t", "e" lines, the faces, "a Recon_<id>", "f").
    void DebugDump(std::ostream& out) const;

private:
    int ClassOf(double distance) const;
    /// The point or curve under a number, or null. Numbers run on across analyses, so they are
    /// list indices offset by the first entry's number.
    Point* PointOf(int number);
    const Point* PointOf(int number) const;
    const Curve* CurveOf(int number) const;
    /// The registry point at the position (moved there only when strictly within size), or a
    /// new one of that size; lowered to the size when larger.
    static void LimitPointSize(PointRegistry& registry, const KTools::Vec3D& position, double size);
};

}  // namespace Msh3D
