#pragma once
// Msh3D::IntersectModels: cuts the flaw surface into the solid model of the remesh region. The
// flaw's facets become a solid model of their own, the curves where flaw facets cross model faces
// are traced, the vertices where curves end are settled, every crossed face of both models is
// trimmed along its curves, and the pieces with the untouched faces make a new solid model whose
// regions are rebuilt. One object per run, made by the caller on its stack; it owns the flaw model
// and the front-vertex list, borrows the region's model and the caller's tables. Model units.
#include <cstdint>
#include <map>
#include <memory>

#include "ktools/base/except.hpp"
#include "flaws/shapes/front_geom_segment.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"
#include "mesh_common/point_registry.hpp"
#include "msh3d/intersect/front_cut_info.hpp"
#include "msh3d/intersect/bezier/intersection_curve.hpp"
#include "msh3d/intersect/bezier/surface_patch.hpp"
#include "msh3d/region/mesher_flaw.hpp"
#include "msh3d/region/solid/solid_model.hpp"
#include "msh3d/region/faces/trimmed_face.hpp"

namespace Msh3D {

class IntsctEdgeTopo;

/// One item of an inner curve chain of a face.
struct TopoSortItem {
    int from = -1;
    int to = -1;
    int curve = -1;
    KTools::Vec2D fromParam;
    KTools::Vec2D toParam;
    bool forward = true;  ///< the item runs in the curve's own direction
};

class IntersectModels {
public:
    /// Region building found a closed part of the result inside no region.
    class FlawNotInside : public KTools::TextError {};
    /// The result kept no face after region building.
    class WatertightLeak : public KTools::TextError {};
    /// A model face whose vertices are all retained would have to be cut.
    class InsertInRetained : public KTools::TextError {};

    /// A node of the remesh region as the caller keeps it.
    struct RegionNode {
        KTools::Vec3D position;
        int kind = 0;
        int flags = 0;
    };
    using NodeDict = KTools::Dict<int, RegionNode>;
    using SurfaceDict = KTools::Dict<int, KTools::CubicBezSurf>;
    using CurveDict = KTools::Dict<int, IntersectionCurve>;
    using IdListDict = KTools::Dict<int, KTools::List<int>>;

    IntersectModels() = default;
    IntersectModels(const IntersectModels&) = delete;
    IntersectModels& operator=(const IntersectModels&) = delete;
    ~IntersectModels();

    /// The whole run; the result model goes into `result` (which owns whatever was built when a
    /// step throws). interfacePair: two region ids, the first -1 when not given. Throws
    /// FlawNotInside, WatertightLeak, InsertInRetained.
    std::unique_ptr<SolidModel>& Run(std::unique_ptr<SolidModel>& result, SolidModel* solidModel, int firstFaceId,
                                     int nextPointId, const Flaw& flaw, double templateRadius,
                                     const KTools::Set<int>& skipCodes, const int interfacePair[2],
                                     FrontCutInfo& cutInfo, NodeDict& regionNodes, PointRegistry& registry,
                                     SurfaceDict& modelSurfaces, SurfaceDict& flawSurfaces,
                                     KTools::Dict<int, KTools::UPair<int>>& interfaceFaces,
                                     KTools::Dict<int, int>& regionMap);

    /// Makes the flaw model from the flaw's facets and answers the run's length tolerance:
    /// min(0.0025 x smallest mean facet edge, 0.0075 x smallest mean model face edge).
    double BuildFlawModel(const Flaw& flaw, const NodeDict& regionNodes, const SurfaceDict& modelSurfaces,
                          double templateRadius);
    /// The curves of every flaw facet with every model face, numbered from 0 and listed by face.
    void IntersectSurfaces(bool projectMode, const Flaw& flaw, const SurfaceDict& modelSurfaces,
                           SurfaceDict& flawSurfaces, PointRegistry& registry);
    /// What the projection keeps of a model face: its surface and three unit directions (the
    /// corner normals) against which a facet's normal must be within about 37 degrees.
    struct FaceHull {
        KTools::CubicBezSurf surface;
        KTools::Vec3D directions[3];
        explicit FaceHull(const KTools::CubicBezSurf& s);
        /// The nearest point of the face to x, the unit normal there and the distance.
        KTools::Vec3D Project(const KTools::Vec3D& x, KTools::Vec3D& direction, double& distance) const;
    };
    using HullCache = std::map<int, FaceHull>;

    /// Rebuilds every flaw facet through ten points projected onto the nearby model faces;
    /// shared corners and edges are projected once, the moved corners reported to the registry.
    void ProjectFlawFacets(const Flaw& flaw, const SurfaceDict& modelSurfaces, SurfaceDict& flawSurfaces,
                           PointRegistry& registry);
    /// S(u, v) moved onto the candidate face nearest along S's normal (faces turned more than
    /// about 37 degrees away are not used); S(u, v) itself when no candidate is taken.
    static KTools::Vec3D ProjectPoint(const KTools::Vec2D& uv, const KTools::CubicBezSurf& surface,
                                      const KTools::List<int>& candidates, const SurfaceDict& modelSurfaces,
                                      double eps, HullCache& hulls);
    /// The curves of one model patch with one flaw patch.
    static KTools::List<IntersectionCurve> IntersectPatches(SurfacePatch& modelPatch, SurfacePatch& flawPatch,
                                                            bool projectMode);
    /// Merges start points closer than the smaller of their sizes (100 times that for nearly
    /// coincident patches), keeping the edge sets of a much finer point.
    static void MergeStartPoints(SurfacePatch::StartPoints& points);
    /// Front vertices of the flaw lying (two or more) on one intersected facet.
    KTools::List<int> FrontVerticesOnCutFacets(const Flaw& flaw) const;

    /// Settles the face corners at which curves end, on one model.
    void ReconstructVertices(SolidModel& model, const KTools::List<int>& anchorList, bool onSolid,
                             PointRegistry& registry);
    /// The corners of one face at which curves of it end, into `corners` (vertex -> anchor flag).
    void CollectCurveCorners(int face, const KTools::List<int>& curveIds, const KTools::Vec3D cornerPoints[3],
                             const bool anchorFlags[3], const KTools::List<int>& loop, double tolerance,
                             KTools::Dict<int, bool>& corners) const;

    /// Trims every face with curves, puts the pieces into the result and cuts the fronts.
    void BuildIntersectedFaces(KTools::Dict<int, bool>& intersectedFaces, const Flaw& flaw, PointRegistry& registry,
                               SolidModel& result, FrontCutInfo& cutInfo);
    /// Copies every face of both models that was not trimmed.
    void CopyUntouchedFaces(const Flaw& flaw, const KTools::Set<int>& skipCodes,
                            const KTools::Dict<int, bool>& intersectedFaces, PointRegistry& registry,
                            SolidModel& result);
    /// Adds the face after deleting a face of the result with the same vertex cycle, either way.
    static void ReplaceFace(int faceId, int flags, const TrimmedFace& face, SolidModel& result);

    /// The pieces into which the face is cut by its curves (curveIds may be null).
    KTools::List<TrimmedFace> TrimFace(SolidModel& model, int faceId, const KTools::List<int>* curveIds,
                                       IntsctEdgeTopo& topo, PointRegistry& registry);
    /// The plain face over the whole triangle with its three straight parameter sides.
    static TrimmedFace MakeTriangleFace(int faceId, const KTools::List<int>& loop, const KTools::CubicBezSurf& surface,
                                        int sideA, int sideB);
    /// The face kept whole with its curves as one inner chain (a hole or a slit).
    KTools::List<TrimmedFace> AddInteriorChain(int faceId, const KTools::List<int>& curveIds);

    /// Region codes of flaw faces by facet kind: 1 -> (-1, -3), 2 -> (-6, -3), else (-2, -2).
    static KTools::UPair<int> FlawFaceSides(int facetKind);
    /// Face flags of flaw faces: 34 with the face mark, else 6.
    static int FlawFaceFlags(const Flaw& flaw);

    // --- State shared by the steps ---------------------------------------------------------
    SolidModel* solid = nullptr;
    std::unique_ptr<SolidModel> flawModel;
    int nextFaceId = 0;
    CurveDict curves;
    IdListDict faceCurves;
    KTools::Dict<int, int> sharedVertices;
    std::unique_ptr<KTools::List<int>> frontVertices;
};

}  // namespace Msh3D
