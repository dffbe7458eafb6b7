#pragma once
// Msh3D::TemplateInsert: the working state of one template insertion, through which the
// crack-front templates of a flaw are put into the boundary representation of the remeshed
// region. It holds no geometry of its own: it points to the solid model and the point registry,
// keeps the driver's template list, and collects per template where its points were placed on
// the model, the paths its outer-surface edges take over the model surface and the face corners
// those paths cut next to a model vertex.
//
// Every per-edge dictionary is keyed by the (smaller, larger) pair of the first and the last
// point id of the edge's traced path.
#include <memory>

#include "ktools/base/except.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"
#include "ktools/spatial/range_search_tree.hpp"
#include "ktools/spatial/search_tree_spline.hpp"
#include "mesh_common/point_registry.hpp"
#include "mesh_common/template_params.hpp"
#include "msh3d/intersect/front_cut_info.hpp"
#include "msh3d/region/solid/solid_model.hpp"
#include "msh3d/region/template3d.hpp"
#include "msh3d/region/faces/trimmed_face.hpp"

namespace Msh3D {

class TemplateInsert {
public:
    /// A template could not be fitted onto the model surface (a surface normal problem).
    class TemplateSurfaceError : public KTools::TextError {};
    /// A front could not be described or its template not built, or its front data names a
    /// point the template does not have.
    class TemplateInsertError : public KTools::TextError {};

    /// Where a point lies on the solid model (the `kind` of a path point and of `placedKind`).
    enum PlaceKind : int {
        OnFace = 0,    ///< inside a model face
        OnEdge = 1,    ///< on a model edge
        AtVertex = 2,  ///< on a model vertex (an existing registry point)
        OffModel = 3,  ///< on no face, edge or vertex of the model
        Squeezed = 4,  ///< the current path point again, where the trace touches a face corner
    };

    /// One point of a traced path; also the target of a trace, which then carries the traced
    /// edge's data (the fields after `onHoledFace`).
    struct PointInfo {
        int id = 0;  ///< registry id; -1 for crossings of the first pass
        int kind = 0;
        KTools::Vec3D pos;
        int entity = 0;  ///< face, edge or vertex id by kind; -1 off the model
        /// Faces noted while tracing (the face through which the trace left the point; for a
        /// squeeze point the face, then the vertex).
        KTools::List<int> faces;
        bool onHoledFace = false;  ///< placed on a face whose inner loop was joined to its outer
        KTools::Vec3D dir;         ///< unit direction of the traced edge
        int surfCode = 0;          ///< the template's surface code of the traced edge
        KTools::Vec3D edgeVec;     ///< the template's vector of the traced edge
        Template3D* templ = nullptr;
        KTools::RangeSearchTree* faceTree = nullptr;
        double tolerance = 0.0;  ///< the registry's default tolerance when the target was made
    };

    /// A face corner that a traced edge cuts next to a model vertex.
    struct SqueezeInfo {
        int vertex = 0;  ///< the model vertex at the corner
        int face = 0;    ///< the face whose corner is cut
        int point = 0;   ///< registry id of the path point
        KTools::Vec3D pos;
    };

    using Path = KTools::List<PointInfo>;
    using EdgeKey = KTools::UPair<int>;

    TemplateInsert(SolidModel* solidModel, PointRegistry* pointRegistry, bool halfTemplateFlag,
                   KTools::List<std::unique_ptr<Template3D>>* templateList);
    TemplateInsert(const TemplateInsert&) = delete;
    TemplateInsert& operator=(const TemplateInsert&) = delete;
    ~TemplateInsert();

    // --- Inserting every front's template.
    /// Builds, fits, numbers and inserts one template per front (`frontChains` order); the next
    /// free face id afterwards. `context` is handed on unchanged.
    int InsertTemplates(const KTools::Dict<int, KTools::List<KTools::List<int>>>& frontChains,
                        const KTools::Dict<int, KTools::List<KTools::List<FrontGeomSegment>>>& frontGeometry,
                        const TemplateParams& params, KTools::SearchTreeSpline* faceTree,
                        KTools::SearchTreeBezCurve* curveTree, const void* context, int nextFace);

    // --- Point placement.
    /// Where template point `point` lies on the model: entity, kind (0 to 3) and position, cached
    /// per point unless `force`. `onHoledFace` is written only for a point placed on a face;
    /// `computed` tells whether the placement was worked out now.
    void PlacePoint(int point, int surfCode, bool edgeFlag, double edgeLength, const KTools::Vec3D& edgeVector,
                    const Template3D& templ, const KTools::RangeSearchTree& faceTree, int& entity, int& kind,
                    KTools::Vec3D& position, bool& onHoledFace, double tolerance, bool& computed, bool force);
    /// (vertex, point) when the vertex is a corner of one of the faces and passes the normal
    /// test of surface codes 3 and 4; else (-1, zero vector).
    KTools::Pair<int, KTools::Vec3D> FindVertexOnFaces(int vertex, const KTools::Vec3D& point,
                                                        const KTools::List<int>& faces, int surfCode,
                                                        const KTools::Vec3D& edgeVector) const;

    // --- Path points.
    /// The trace crosses model edge (a, b) at x inside the edge; f >= 0 is noted at the
    /// current point first.
    void AddEdgeCrossing(int a, int b, const KTools::Vec3D& x, int f, Path& path, const PointInfo& target);
    /// The crossing with edge (a, b) lies behind the current point (second pass only).
    void AddSqueezePoint(int a, int b, const KTools::Vec3D& x, int f, Path& path);
    /// The trace passes model vertex v: the vertex moves onto the trace at x, the faces around
    /// it follow and the target is placed again.
    void AddVertexCrossing(const PointRegistry::Point& v, const KTools::Vec3D& x, PointInfo& target, bool edgeFlag,
                           double edgeLength, Path& path);

    // --- Tracing. Each returns false when it found no way on (the path unchanged).
    bool TraceFromFace(PointInfo& target, const Template3D& templ, int surfCode, bool edgeFlag, double edgeLength,
                       const KTools::Vec3D& edgeVector, Path& path);
    bool TraceFromEdge(int from, PointInfo& target, const Template3D& templ, int surfCode, bool edgeFlag,
                       double edgeLength, const KTools::Vec3D& edgeVector, Path& path);
    bool TraceFromVertex(int from, PointInfo& target, const Template3D& templ, int surfCode, bool edgeFlag,
                         double edgeLength, const KTools::Vec3D& edgeVector, Path& path);
    bool TraceFromOffModel(int from, PointInfo& target, const Template3D& templ, int surfCode, bool edgeFlag,
                           double edgeLength, const KTools::Vec3D& edgeVector, const KTools::RangeSearchTree& faceTree,
                           Path& path);

    // --- Inserting one template.
    /// Where the arc of radius r about `centre` (angle 0 along `startDir`'s part normal to
    /// `axis`) meets the Bezier triangle between the two angles. The outputs are written when a
    /// point is accepted; the result is then true unless the face is nearly parallel to the
    /// arc's plane.
    static bool IntersectArcWithFace(const KTools::Vec3D& centre, const KTools::Vec3D& startDir,
                                     const KTools::Vec3D& axis, double radius, double startAngle, double endAngle,
                                     const KTools::CubicBezSurf& face, double tolerance, KTools::Vec3D& point,
                                     double& angle, double& u, double& v);
    /// One pass over the template's outer-surface edges: place, trace and, in the second pass,
    /// record each path. `renamed` collects the model vertices renamed to template points.
    void TraceSurfaceEdges(Template3D& templ, KTools::RangeSearchTree& faceTree, KTools::Dict<int, int>& renamed);
    /// Whether some corner of the closed loop turns against its first corner.
    static bool LoopHasReverseTurn(const KTools::List<CartEdge>& loop);
    /// Applies the squeezes, splits the model edges at the path points and replaces every face
    /// the current template's paths cut by the faces they divide it into.
    void RebuildCutFaces();
    /// Puts one fitted template into the model; false (nothing changed) when it has no cross
    /// sections.
    bool InsertTemplate(Template3D& templ);

    // --- Template boundary faces (the second template step).
    /// The remesh region's tables the boundary faces add to: every template face edge as a
    /// (smaller, larger) pair of template point ids with the value 1, and each point's list of
    /// the points such edges join it to (an edge met twice is listed twice).
    struct EdgeTables {
        KTools::Dict<KTools::UPair<int>, int> fixedPairs;
        KTools::Dict<int, KTools::List<int>> nodeLinks;
    };
    /// Puts the outer boundary faces of every template into `target` as curved triangles (face
    /// flag word 64), one face group per template face, and marks their corners; a face with a
    /// traced path along an edge is triangulated through the path's points. `faceTree` (over
    /// the working model's faces; null bends nothing) pulls flagged edges onto the surface. The
    /// next free face id.
    int AddBoundaryFaces(int firstFaceId, SolidModel& target, EdgeTables& tables, KTools::GeoSearchTree* faceTree);
    /// The traced path of the template edge between registry points `from` and `to`, starting
    /// at `from`; false (path empty) when none was stored.
    bool GetEdgePath(int from, int to, KTools::List<int>& path) const;
    /// The registry id of the template point paired (same place, other end of the angular
    /// range) with the template point at registry point `vertex`; -1 when no template has one.
    int PairedPointRegistryId(int vertex) const;
    /// Triangles (vertex id triples, counter-clockwise in the loop's plane) of the closed planar
    /// loop ids[i] at points[i], without inner points; empty when the loop does not triangulate.
    static KTools::List<KTools::UTriple<int>> TriangulateLoop(const KTools::List<int>& ids,
                                                              const KTools::List<KTools::Vec3D>& points);
    /// Two inner points (at 1/3 and 2/3) per edge of a triangle, edges 0-1, 1-2, 2-0.
    using EdgeThirds = KTools::List<KTools::UPair<KTools::Vec3D>>;
    /// The curved triangle face through three corners and the thirds of its edges (`inner`
    /// empty: straight edges); an edge whose bit is set in `edgeFlags` (not all three) has its
    /// inner points pulled onto the nearest point of `faceTree`. Sides (0,1)-(0,0)-(1,0) in the
    /// parameter plane.
    static TrimmedFace MakeTriangleFace(int faceId, const KTools::List<int>& corners, const KTools::Vec3D positions[3],
                                        const EdgeThirds& inner, int firstSide, int secondSide, int edgeFlags,
                                        KTools::GeoSearchTree* faceTree);
    /// Thirds of every edge of a loop triangulation (keyed and oriented by the smaller loop
    /// index first): the edge from loop index `indexA` to `indexB` follows the model edge from
    /// vertex A to B, every other edge is straight, and folded corners are repaired. False when
    /// the result is empty.
    bool BuildEdgeCurves(const KTools::List<KTools::UTriple<int>>& triangles, int vertexA, int vertexB, int indexA,
                         int indexB, const KTools::List<KTools::Vec3D>& points,
                         KTools::Dict<EdgeKey, KTools::UPair<KTools::Vec3D>>& result) const;

    // --- Members.
    SolidModel* solid = nullptr;
    PointRegistry* registry = nullptr;
    bool halfTemplates = false;
    KTools::List<std::unique_ptr<Template3D>>* templates = nullptr;
    int nextFaceId = 0;
    KTools::Dict<int, int> placedEntity;
    KTools::Dict<int, int> placedKind;
    KTools::Dict<int, KTools::Vec3D> placedPos;
    /// Paths of every template inserted so far (never emptied).
    KTools::Dict<EdgeKey, KTools::List<int>> edgePointIds;
    /// Paths of the current template.
    KTools::Dict<EdgeKey, KTools::List<int>> edgeNodeIds;
    KTools::Dict<EdgeKey, KTools::List<int>> edgeFaceIds;
    KTools::Dict<EdgeKey, KTools::List<KTools::Vec3D>> edgeCoords;
    KTools::Dict<EdgeKey, KTools::List<KTools::UPair<int>>> edgeModelEdges;
    KTools::List<SqueezeInfo> squeezes;
    KTools::Dict<int, int> pathPoints;
    KTools::Dict<int, int> pointNodes;
    KTools::Dict<int, int> nodePairs;
    int pass = 0;

private:
    /// Fits, numbers, registers and inserts the last template of the list; false when the
    /// insertion found nothing to insert.
    bool FitAndInsert(Template3D& templ, const TemplateParams& params, KTools::SearchTreeSpline* faceTree,
                      KTools::SearchTreeBezCurve* curveTree);

    /// One step of a trace: what comes next (another tracer with its came-from face, or the end).
    enum TraceOp : int { TraceFail = -1, TraceDone = 0, FromFace = 1, FromEdge = 2, FromVertex = 3, FromOffModel = 4 };
    struct TraceStep {
        int op = TraceFail;
        int from = -1;
    };
    /// Runs the tracers from `op` with a loop in place of each tracer handing on to the next, so
    /// that a long path needs no deep call chain; the result is that of the first step.
    bool RunTrace(int op, int from, PointInfo& target, const Template3D& templ, int surfCode, bool edgeFlag,
                  double edgeLength, const KTools::Vec3D& edgeVector, const KTools::RangeSearchTree* faceTree,
                  Path& path);
    TraceStep StepFromFace(PointInfo& target, bool edgeFlag, double edgeLength, Path& path);
    TraceStep StepFromEdge(int from, PointInfo& target, int surfCode, bool edgeFlag, double edgeLength,
                           const KTools::Vec3D& edgeVector, Path& path);
    TraceStep StepFromVertex(int from, PointInfo& target, bool edgeFlag, double edgeLength, Path& path);
    TraceStep StepFromOffModel(PointInfo& target, const Template3D& templ, bool edgeFlag, double edgeLength,
                               const KTools::RangeSearchTree& faceTree, Path& path);
    /// The loop of a face: its trimmed face's vertex ids, else the face's own loop.
    KTools::List<int> FaceLoop(int face) const;
    /// Registry position and tolerance of a vertex (zero when the registry does not hold it).
    KTools::Vec3D VertexPos(int id) const;
    double VertexTol(int id) const;
    /// Adds flag 16, else 32, to d when the path's start point carries it.
    void CopyStartFlags(int d, const Path& path);
    /// Picks d's separation from its neighbours in the second pass of an edge crossing.
    int SeparateCrossing(int d, int a, int b, const KTools::Vec3D& x, const Path& path, const PointInfo& target);
};

/// The template's own position of a registry point (through the template's registry links);
/// false when the template does not know the point.
bool TemplatePointPosition(const Template3D& templ, int registryId, KTools::Vec3D& position);

/// The largest face id of the model; 0 without faces.
int LargestFaceId(const SolidModel& model);
/// The model's copy in plain Bezier triangles (`TriangulatedCopy`), leaving the model's own
/// face-id counter as it was.
std::unique_ptr<SolidModel> CopyWithTriangles(SolidModel& model);

}  // namespace Msh3D
