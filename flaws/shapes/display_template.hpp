#pragma once
// DisplayTemplate: the geometry of the crack-front template the mesher will build round one front,
// for drawing and for inside tests before anything is meshed: cross-sections along the front
// (cut into sectors at its kinks), each with the template's outer circle and a radial line of
// ring nodes in the flaw plane, and quadrilaterals between neighbouring sections. Reads the
// caller's TemplateParams (kept alive by the caller). Model units.
#include <memory>
#include <optional>
#include <vector>

#include "flaws/shapes/front_geom_segment.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/geometry/bspline3d.hpp"
#include "mesh_common/notch_xc_mesh.hpp"
#include "mesh_common/template_params.hpp"

class DisplayTemplate {
public:
    /// One cross-section; section coordinates (a, b, c) lie at point + a X' + b N + c T.
    struct XSection {
        KTools::Vec3D point;
        KTools::Vec3D plane_dir;  ///< plane normal in the section frame; (0, 0, -1) untilted
        double arc_pos = 0.0;
        double frame[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};  ///< X', N, T
        KTools::List<int> arc_a;
        KTools::List<int> arc_b;
        KTools::List<int> radial;
    };
    /// The front between two kinks (or its ends).
    struct Sector {
        Sector() = default;
        Sector(Sector&&) noexcept = default;
        Sector& operator=(Sector&&) noexcept = default;
        Sector(const Sector&) = delete;
        Sector& operator=(const Sector&) = delete;

        int start_kind = 0;  ///< 0 the front's start, 2 a kink
        int end_kind = 3;    ///< 1 the front's end, 2 a kink, 3 not yet set
        int first_segment = 0;
        int last_segment = -1;
        int divisions = -1;
        double spacing = -1.0;
        KTools::Vec3D start_dir, end_dir;
        KTools::Vec3D start_local_x, end_local_x;
        std::optional<KTools::BSpline3D> spline;
        KTools::List<KTools::Vec3D> local_x_path;
        KTools::List<double> local_x_params;
        std::vector<std::unique_ptr<XSection>> sections;  ///< owned
    };

    /// From front points in order and one surface normal per point.
    DisplayTemplate(const KTools::List<KTools::Vec3D>& points, const KTools::List<KTools::Vec3D>& normals,
                    const TemplateParams* params, bool isSymmetric);
    /// From one front's segments.
    DisplayTemplate(const KTools::List<FrontGeomSegment>& frontSegments, const TemplateParams* params,
                    bool isSymmetric);
    virtual ~DisplayTemplate() = default;
    DisplayTemplate(const DisplayTemplate&) = delete;
    DisplayTemplate& operator=(const DisplayTemplate&) = delete;

    /// Sectors, cross-sections and nodes for the template radius of the front (the notch total
    /// radius for a notch template).
    void Compute(double radius);
    /// Compute under the name the growth previews use.
    void SetRadius(double radius) { Compute(radius); }
    /// The outer circle of a cross-section: 0 the first, -1 the last, else by segment index.
    KTools::List<KTools::Vec3D> SectionPoints(int index) const;
    KTools::List<KTools::List<int>> ArcAQuads() const;
    KTools::List<KTools::List<int>> ArcBQuads() const;
    KTools::List<KTools::List<int>> RadialQuads() const;

    /// The ring fraction f(i) of TEMP_NUM_RINGS rings with TEMP_PROG_RATIO.
    double RingFraction(int ring) const;

    KTools::List<FrontGeomSegment> segments;
    const TemplateParams* template_params;
    bool symmetric;
    std::vector<Sector> sectors;
    KTools::Dict<int, KTools::Vec3D> nodes;
    NotchXCParams notch_section;
    NotchTempXCMesh notch_mesh;
    int max_sections_per_segment = 0;

private:
    bool IsNotch() const { return template_params->temp_type == TemplateParams::NOTCH; }
    void BuildSectors();
    void BuildPaths();
    void CountSections(double radius);
    void PlaceSections();
    void RelaxTilts(double radius);
    void MakeNodes(double radius);
    double Clearance(const XSection& a, const XSection& b, double alpha, double beta, double sign,
                     double radius) const;
    KTools::Vec3D LocalX(const Sector& sector, double t) const;
    KTools::List<KTools::List<int>> Quads(KTools::List<int> XSection::*list) const;
    int OuterNotchRing() const;
};
