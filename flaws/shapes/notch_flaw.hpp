#pragma once
// The catalogue notches: thin slots whose fronts are rounded roots of the notch radius rho
// (template_params.notch_radius) instead of sharp edges. Each shape lists its outline in the
// mid-plane z = 0 counter-clockwise from +z as stations; NotchParamFlaw turns them into one
// closed surface of cubic Bezier triangles: flanks at z = ±rho over the outline, a half tube of
// radius rho along each front and flat walls along the rest of the outline. Local frame; model
// units, angles in radians unless named in degrees.
#include <functional>

#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"

/// The framework shared by the five notches; no members of its own.
class NotchParamFlaw : public ParametricFlaw {
public:
    /// One outline station; vectors, angles and ids zero, off the front, third_param[0] -1.
    struct PointData {
        int tip_id = 0;
        int upper_id = 0;
        int lower_id = 0;
        KTools::Vec3D root_center;
        KTools::Vec3D tip;
        KTools::Vec3D tip_dir;
        KTools::Vec3D upper;
        KTools::Vec3D lower;
        KTools::Vec3D upper_normal;
        KTools::Vec3D lower_normal;
        double polar_angle = 0.0;
        double half_angle = 0.0;
        bool on_front = false;
        KTools::Vec3D third_root_center[2];
        KTools::Vec3D third_tip[2];
        KTools::Vec3D third_dir[2];
        KTools::Vec3D third_upper[2];
        KTools::Vec3D third_upper_normal[2];
        KTools::Vec3D third_lower[2];
        KTools::Vec3D third_lower_normal[2];
        double third_param[2] = {-1.0, 0.0};
        double third_half_angle[2] = {0.0, 0.0};
    };
    using Stations = KTools::List<PointData>;
    using Triangles = KTools::List<KTools::List<int>>;

    /// The parameters at one and two thirds of the polyline length of a curve on [0, 1],
    /// refined by halving the sample spacing until the third points settle.
    class FindThirds {
    public:
        virtual ~FindThirds() = default;
        virtual KTools::Vec3D Evaluate(double t) = 0;
        KTools::UPair<double> Find();
        void Refine();
        KTools::UPair<double> ThirdsFromSamples();

        KTools::List<KTools::Vec3D> samples;
        KTools::Vec3D start_point;
        KTools::Vec3D end_point;
        int level = 0;
        double length = 0.0;
    };

    NotchParamFlaw(int notchType, const KTools::List<double>& dimensions, const TemplateParams& templates);

    /// Replaces any previous surface by the stations' roots, walls and flanks, the fronts and
    /// their geometry.
    void Build() override;

    /// The notch radius rho.
    double Rho() const { return template_params.notch_radius; }

protected:
    /// Appends the stations in outline order and the closing copy of station 0; returns m.
    virtual int BuildProfile(Stations& stations, int& nextId) = 0;
    virtual void BuildFront(int m, const Stations& stations,
                            KTools::List<KTools::List<FrontGeomSegment>>& frontGeometry) = 0;
    /// Triangles of the outline as station-index triples; interior vertices become stations
    /// past m with an upper and a lower flank vertex.
    virtual Triangles TriangulateOutline(int m, Stations& stations, int& nextId);

    void AddStation(const KTools::Vec3D& tip, const KTools::Vec3D& tipDir, const KTools::Vec3D& rootCenter,
                    const KTools::Vec3D& upperNormal, const KTools::Vec3D& lowerNormal, bool onFront,
                    Stations& stations, int& nextId);
    void SetStationThirds(Stations& stations, const KTools::Vec3D& tip1, const KTools::Vec3D& dir1,
                          const KTools::Vec3D& tip2, const KTools::Vec3D& dir2) const;
    /// Appends the closing copy of station 0.
    static void CloseStations(Stations& stations);
    /// Seven points of the root arc about `center` in the plane of `direction` and z.
    static void RootArc(const KTools::Vec3D& center, const KTools::Vec3D& direction, double radius,
                        double halfAngle, KTools::Vec3D* points);
    /// The common triangulation of the outline through the stations' upper points; each
    /// interior vertex met is handed to `place` with its station and (x, y) to get its flank
    /// points and ids.
    Triangles TriangulateWith(int m, Stations& stations,
                              const std::function<void(PointData&, double, double)>& place);

private:
    void BuildRootAndWalls(int m, const Stations& stations);
    void AddTubePatches(const Stations& stations, int k);
    void AddOutlineWall(const PointData& a, const PointData& b);
    void AddEndWall(const PointData& s, const PointData& o);
    void AddStartWall(const PointData& p, const PointData& s);
    void AddFlankPatches(int m, const Triangles& triangles, const Stations& stations);
    void AddWallPatch(const KTools::Vec3D* corners, int v0, int v1, int v2, const KTools::Vec3D& normal,
                      const KTools::Vec3D* curve);
};

/// Notch type 1: params (a, b, c, d): front depths at x = 0, d/2, d, and the width d.
class ThroughNotch : public NotchParamFlaw {
public:
    ThroughNotch(const KTools::List<double>& dimensions, const TemplateParams& templates);
    KTools::Vec3D EndCenter(double t, const KTools::Vec3D& planeNormal) const;

    int num_side0 = 0;
    int num_side1 = 0;
    int num_front = 0;

protected:
    int BuildProfile(Stations& stations, int& nextId) override;
    void BuildFront(int m, const Stations& stations,
                    KTools::List<KTools::List<FrontGeomSegment>>& frontGeometry) override;
};

/// Notch type 2: params (a, b, c, d, e, f, g): upper front depths at x = 0, g/2, g, lower ones,
/// and the width g.
class CenterNotch : public NotchParamFlaw {
public:
    CenterNotch(const KTools::List<double>& dimensions, const TemplateParams& templates);
    KTools::Vec3D EndCenterUpper(double t, const KTools::Vec3D& planeNormal) const;
    KTools::Vec3D EndCenterLower(double t, const KTools::Vec3D& planeNormal) const;

    int num_side0 = 0;
    int num_side1 = 0;
    int num_front = 0;

protected:
    int BuildProfile(Stations& stations, int& nextId) override;
    void BuildFront(int m, const Stations& stations,
                    KTools::List<KTools::List<FrontGeomSegment>>& frontGeometry) override;
};

/// Notch type 0: params (a, b), the semi-axes along x and y; one closed front. With a draft
/// angle (NOTCH_DRAFT_ANGLE, degrees) the flanks are a cone from draft_apex.
class EllipseNotch : public NotchParamFlaw {
public:
    /// The thirds of the turning of the outward normal between two ellipse angles.
    class EllipseFindThirds : public FindThirds {
    public:
        EllipseFindThirds(const EllipseNotch& notch, double from, double to) : flaw(&notch), angle0(from), angle1(to) {}
        KTools::Vec3D Evaluate(double t) override;

        const EllipseNotch* flaw;
        double angle0;
        double angle1;
    };
    /// A drafted station at an ellipse angle.
    struct Draft {
        KTools::Vec3D tip;
        KTools::Vec3D direction;
        double phi = 0.0;  ///< root arc half-angle
        double psi = 0.0;  ///< direction angle of the outward normal
    };

    EllipseNotch(const KTools::List<double>& dimensions, const TemplateParams& templates);
    KTools::Vec3D NormalAt(double theta) const;
    Draft DraftStation(double theta) const;
    KTools::UPair<double> ArcLengthThirds(double theta0, double theta1) const;
    bool Drafted() const { return template_params.notch_draft_angle != 0.0; }

    KTools::Vec3D draft_apex;

protected:
    int BuildProfile(Stations& stations, int& nextId) override;
    void BuildFront(int m, const Stations& stations,
                    KTools::List<KTools::List<FrontGeomSegment>>& frontGeometry) override;
    Triangles TriangulateOutline(int m, Stations& stations, int& nextId) override;

private:
    KTools::Vec3D Point(double theta) const;
    double A() const { return params.Count() > 0 ? params[0] : 0.0; }
    double B() const { return params.Count() > 1 ? params[1] : 0.0; }
};

/// Notch type 3: params (a, b, r): length along the surface, depth, corner radius.
class LongNotch : public NotchParamFlaw {
public:
    LongNotch(const KTools::List<double>& dimensions, const TemplateParams& templates);

    int num_corner = 4;
    int num_side = 0;
    int num_bottom = 0;
    int num_mouth = 0;

protected:
    int BuildProfile(Stations& stations, int& nextId) override;
    void BuildFront(int m, const Stations& stations,
                    KTools::List<KTools::List<FrontGeomSegment>>& frontGeometry) override;
};

/// Notch type 4: params (a, b, r): an ellipse of semi-axes a (along the arc) and b (across it)
/// bent round a circle of radius r; one closed front.
class CurvedEllipseNotch : public NotchParamFlaw {
public:
    CurvedEllipseNotch(const KTools::List<double>& dimensions, const TemplateParams& templates);
    KTools::Vec3D Point(double theta) const;
    KTools::Vec3D Normal(double theta) const;

protected:
    int BuildProfile(Stations& stations, int& nextId) override;
    void BuildFront(int m, const Stations& stations,
                    KTools::List<KTools::List<FrontGeomSegment>>& frontGeometry) override;
};
