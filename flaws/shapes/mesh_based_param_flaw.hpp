#pragma once
// MeshBasedParamFlaw: the common base of the planar catalogue cracks whose shape is a closed
// outline in the flaw's own x-y plane (z = 0, outline counter-clockwise seen from +z). Build
// triangulates the outline and turns the triangles into flat cubic Bezier patches whose outline
// edges follow the curved outline, then adds the front, its geometry and the default template
// radius. The shapes supply the outline, the triangulator settings, the outline edge points, the
// front and its geometry. Model units.
#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/planar/planar_mesh.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"

class MeshBasedParamFlaw : public ParametricFlaw {
public:
    /// Outline edge (start id, end id), in that order, -> its points at one and two thirds.
    using EdgePointTable = KTools::Dict<KTools::UPair<int>, KTools::List<KTools::Vec3D>>;

    /// A crack of the given type with the shape dimensions `dimensions` (not yet built).
    MeshBasedParamFlaw(int crackType, const KTools::List<double>& dimensions, const TemplateParams& params);

    /// Rebuilds patches, front, front geometry and template radius from `params` and
    /// `division_factor`. Invalid dimensions leave the flaw empty without a message; a failed
    /// triangulation logs "Error defining new flaw" and leaves it empty.
    void Build() override;

    /// The closed outline P0 .. Pn (Pn at P0); empty for invalid dimensions.
    virtual KTools::List<KTools::Vec2D> BoundaryPoints() = 0;
    /// Sets the triangulator's two refinement factors.
    virtual void DefaultMeshParams(KTools::PlanarMesh& mesh) const = 0;
    /// The outline edge points of the n outline edges.
    virtual EdgePointTable BoundaryEdgePoints(int n) = 0;
    virtual double DefaultTemplateRadius() const = 0;
    /// The front's vertex ids in order; a closed front repeats its first id at the end.
    virtual KTools::List<int> FrontVertexIds() = 0;
    /// One segment list per front, one segment per front edge.
    virtual KTools::List<KTools::List<FrontGeomSegment>> BuildFront(int n) = 0;

    int boundary_count = -1;  ///< distinct outline vertices n; -1 before a build or when invalid

protected:
    /// Appends the flat patch of triangle `t` whose outline edges follow the points of `table`,
    /// or of `second` for an edge `table` lacks.
    void AppendPatch(const KTools::PlanarMesh::Triangle& t, const KTools::Dict<int, KTools::Vec3D>& points,
                     const EdgePointTable& table, const EdgePointTable* second);
};

/// The parameters at one and two thirds of the arc length of the ellipse arc
/// (a cos t, b sin t), t from t0 to t1, by 100 chords.
KTools::UPair<double> ArcLengthThirds(double a, double b, double t0, double t1);

/// The elliptical crack: semi-axes a (local x) and b (local y), one closed front all round.
class EllipseCrack : public MeshBasedParamFlaw {
public:
    /// dimensions = (a, b).
    EllipseCrack(const KTools::List<double>& dimensions, const TemplateParams& params);

    double CharLength() const override;
    KTools::List<KTools::Vec2D> BoundaryPoints() override;
    void DefaultMeshParams(KTools::PlanarMesh& mesh) const override;
    EdgePointTable BoundaryEdgePoints(int n) override;
    double DefaultTemplateRadius() const override;
    KTools::List<int> FrontVertexIds() override;
    KTools::List<KTools::List<FrontGeomSegment>> BuildFront(int n) override;

private:
    bool Valid() const;
    double A() const { return params[0]; }
    double B() const { return params[1]; }
};

/// The ring crack: the band between the outer ellipse (a, b) and the inner ellipse (c, d), with
/// an outer and an inner front each switched on by its parameter.
class RingCrack : public MeshBasedParamFlaw {
public:
    /// dimensions = (a, b, c, d, outer front, inner front).
    RingCrack(const KTools::List<double>& dimensions, const TemplateParams& params);

    /// Its own build: the inner ellipse bounds a hole, and there can be two fronts.
    void Build() override;
    double CharLength() const override;
    /// The outer outline; also fills `inner_points`.
    KTools::List<KTools::Vec2D> BoundaryPoints() override;
    void DefaultMeshParams(KTools::PlanarMesh& mesh) const override;
    /// The outer edge points; also fills `inner_edge_points` for the inner edges as the
    /// triangles hold them (from vertex n + (k + 1) mod n to n + k).
    EdgePointTable BoundaryEdgePoints(int n) override;
    double DefaultTemplateRadius() const override;
    /// The outer front 0, 1, ..., n - 1, 0.
    KTools::List<int> FrontVertexIds() override;
    /// The outer front (counter-clockwise) and the inner one (clockwise), those switched on.
    KTools::List<KTools::List<FrontGeomSegment>> BuildFront(int n) override;

    KTools::List<KTools::Vec2D> inner_points;
    EdgePointTable inner_edge_points;

private:
    bool Valid() const;
    double Param(int i) const { return params.Count() > i ? params[i] : 0.0; }
};

/// The partial-circle crack: a circular sector of angle a (degrees) and radius r with its apex at
/// the origin, from the local x axis counter-clockwise; only the arc is front.
class PartialCircleCrack : public MeshBasedParamFlaw {
public:
    /// dimensions = (a, r). Fixes `arc_points` from a: changing a later does not change it.
    PartialCircleCrack(const KTools::List<double>& dimensions, const TemplateParams& params);

    double CharLength() const override;
    /// Apex, first radius, arc, second radius, apex again: n = 2 radial_points + arc_points.
    KTools::List<KTools::Vec2D> BoundaryPoints() override;
    void DefaultMeshParams(KTools::PlanarMesh& mesh) const override;
    EdgePointTable BoundaryEdgePoints(int n) override;
    double DefaultTemplateRadius() const override;
    /// The open front along the arc: 10, 11, ..., 10 + arc_points.
    KTools::List<int> FrontVertexIds() override;
    KTools::List<KTools::List<FrontGeomSegment>> BuildFront(int n) override;

    int radial_points = 10;  ///< outline points on each bounding radius
    int arc_points = 0;      ///< edges on the arc

private:
    double Angle() const { return params.Count() > 0 ? params[0] : 0.0; }
    double Radius() const { return params.Count() > 1 ? params[1] : 0.0; }
    /// The point of the arc at the fraction `f` of the sector angle.
    KTools::Vec3D ArcPoint(double f) const;
};

/// The curved elliptical crack: an ellipse of semi-axes a (along a circle of radius r in the
/// flaw's plane, as arc length) and b (across it), bent round the circle centred at (0, -r).
/// Where the bent outline is concave somewhere, only its outer half is front.
class CurvedEllipseCrack : public MeshBasedParamFlaw {
public:
    /// dimensions = (a, b, r).
    CurvedEllipseCrack(const KTools::List<double>& dimensions, const TemplateParams& params);

    double CharLength() const override;
    /// P(phi) from phi = -pi in n equal steps; sets `concave`.
    KTools::List<KTools::Vec2D> BoundaryPoints() override;
    void DefaultMeshParams(KTools::PlanarMesh& mesh) const override;
    EdgePointTable BoundaryEdgePoints(int n) override;
    double DefaultTemplateRadius() const override;
    /// Closed 0 .. n - 1, 0; when concave the open front n/4 .. 3n/4.
    KTools::List<int> FrontVertexIds() override;
    /// One segment per front edge.
    KTools::List<KTools::List<FrontGeomSegment>> BuildFront(int n) override;

    /// P(phi) and the unit in-plane outward normal there.
    void PointAndNormal(double phi, KTools::Vec3D& point, KTools::Vec3D& normal) const;

    bool concave = false;

private:
    bool Valid() const;
    KTools::Vec3D Point(double phi) const;
};
