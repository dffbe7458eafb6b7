#pragma once
// CrackSurfaceMesh: the editable form of a flaw surface. Cubic Bezier triangles share numbered
// vertices and edges; some boundary edges carry a crack-front index. Built from a FlawGeometry
// and converted back; the geometry editor and the crack-growth code change it in between.
//
// Ids: vertex ids are the flaw's; edge and face ids are positive and only grow. An edge id
// belongs to its vertex pair for the life of the mesh (edgeIds keeps the pair after the edge
// goes), so a face re-added on the same two vertices gets the same edge id back, front -1.
// A signed edge id +e/-e names edge e run in its own direction or against it; a face use +f/-f
// says face f runs the edge with or against the edge's direction. Use lists are newest first;
// a copy's use lists are in reverse order of its source's.
//
// The model search tree is borrowed (never freed) and shared by copies. Derived tables are
// caches built on first query and dropped by every change (InvalidateCaches).
#include <memory>

#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/geometry/cubic_bez_curve.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"
#include "ktools/spatial/geo_search_tree.hpp"
#include "ktools/spatial/search_tree_spline.hpp"
#include "mesh_common/template_params.hpp"

class CrackSurfaceMesh {
public:
    struct Edge {
        int from = 0;
        int to = 0;
        int uses = -1;   ///< head of the use list: index into the use pool, -1 for none
        int front = -1;  ///< crack-front index, -1 for none
    };

    struct Face {
        int sides[3] = {0, 0, 0};  ///< signed edge ids: vertex i -> vertex (i + 1) mod 3
        KTools::CubicBezSurf patch;
    };

    struct FaceUse {
        int face = 0;   ///< +f: face f runs the edge in the edge's direction; -f against it
        int next = -1;  ///< next (older) use, index into the pool, -1 at the end
    };

    struct EdgeCurve {
        KTools::CubicBezCurve curve;  ///< from the edge's `from` vertex to its `to` vertex
        int front = -1;
    };

    /// Builds the mesh from a flaw (read only); `modelTree` is borrowed and may be null.
    CrackSurfaceMesh(const FlawGeometry& flaw, KTools::GeoSearchTree* modelTree);
    /// A deep copy without caches, sharing the source's model tree.
    CrackSurfaceMesh(const CrackSurfaceMesh& other);
    CrackSurfaceMesh& operator=(const CrackSurfaceMesh&) = delete;
    ~CrackSurfaceMesh();

    // --- Topology core -----------------------------------------------------------------------

    /// Adds face a, b, c with a copy of `patch`; a vertex triple that already has a face (in any
    /// order) adds nothing and gives that face's id.
    int AddFace(int a, int b, int c, const KTools::CubicBezSurf& patch);
    /// The id of the edge joining a and b, allocating one for a new pair (no record is made).
    int EdgeIdFor(int a, int b);
    /// The face's three vertex ids in its own order.
    void FaceVertices(const Face& face, int out[3]) const;
    /// Removes the face and the edges left without uses; vertices left without faces lose their
    /// vertexFaces entry and, with `removeLooseVertices`, their position. Absent ids: nothing.
    void DeleteFace(int face, bool removeLooseVertices);
    /// Drops every derived table and the length scale.
    void InvalidateCaches();

    // --- Queries --------------------------------------------------------------------------

    const KTools::Dict<int, int>& BoundaryEdges();
    const KTools::Dict<int, int>& FrontEdges();
    const KTools::Dict<int, EdgeCurve>& EdgeCurves();
    const KTools::Dict<int, const KTools::CubicBezSurf*>& FacePatches();

    /// The edge's curve from `from` to `to`; all-zero control points when no side matches.
    KTools::CubicBezCurve EdgeCurveOf(int edge) const;
    double EdgeLength(int edge) const;
    KTools::List<int> FaceUses(int edge) const;
    KTools::List<int> EdgesAtVertex(int vertex) const;
    /// The two boundary edges at the vertex (signed by direction), or (-1, -1).
    KTools::UPair<int> BoundaryEdgePair(int vertex) const;
    /// The faces that use the vertex, newest first; empty for an absent or loose vertex.
    KTools::List<int> FacesAt(int vertex) const;
    /// The vertex's position; the origin for an absent vertex.
    KTools::Vec3D VertexPosition(int vertex) const;
    /// Boundary vertex -> whether a front edge ends there.
    KTools::Dict<int, bool> BoundaryVertices() const;
    void FaceAreas(KTools::Dict<int, double>& areas, KTools::List<KTools::Pair<int, double>>& list) const;
    double MeanFaceArea() const;
    /// Non-front boundary vertices that lie inside the model or on its surface.
    KTools::Dict<int, KTools::Vec3D> GapVertices() const;
    /// Pairs of vertices closer than 1e-12 of the size scale, smaller id first (quadratic).
    KTools::List<KTools::UPair<int>> CoincidentVertexPairs() const;
    /// Interior edges where the two face normals differ by more than 180 - angle degrees.
    KTools::List<int> KinkEdges(double angleDegrees) const;
    /// Non-front boundary edges whose chord exceeds factor x the median chord.
    KTools::List<int> LongBoundaryEdges(double factor);
    /// Displacement for pulling a boundary vertex (it must have exactly two boundary edges).
    KTools::Vec3D PullDirection(int vertex, KTools::List<int>& edgesOut, KTools::List<KTools::Vec3D>& pointsOut) const;
    /// The first listed segment that segment a-b crosses (index -1 when none); s along a-b,
    /// t along the segment.
    static void FirstSegmentCrossing(const KTools::Vec2D& a, const KTools::Vec2D& b,
                                     const KTools::List<KTools::UPair<KTools::Vec2D>>& segments, double eps,
                                     double& s, double& t, int& index);

    // --- Picking and splitting (crack_surface_mesh_split.cpp) ---------------------------------

    /// The boundary vertex nearest to the line through A and B; -1 when there is none.
    int PickBoundaryVertex(const KTools::Vec3D& a, const KTools::Vec3D& b) const;
    /// The edge nearest to the line through A and B among those whose closest point lies
    /// between their ends; -1 when there is none.
    int PickEdge(const KTools::Vec3D& a, const KTools::Vec3D& b) const;
    /// The face that the segment A-B crosses cleanly nearest to A; -1 when there is none. The
    /// face tree is built on first use and kept until the mesh changes.
    int PickFace(const KTools::Vec3D& a, const KTools::Vec3D& b);
    /// One face into three around its patch point at (1/3, 1/3); fronts kept. Absent id: nothing.
    void SplitFace(int face);
    /// An edge at its curve midpoint, each of its faces into two; fronts kept on both halves.
    void SplitEdge(int edge);
    /// Splits every non-front boundary edge longer than 4 times the median; true when any was.
    bool SplitLongBoundaryEdges();
    /// How often the face tree has been built (it must not be rebuilt between changes).
    int FaceTreeBuildCount() const { return faceTreeBuilds_; }

    // --- Adding faces and marking fronts -------------------------------------------------------

    /// Adds face a, b, c (positions present) whose sides follow the curves of existing edges.
    int AddTriangle(int a, int b, int c);
    /// Adds a face from corners and optional side curves (null: straight; side i from corner i).
    int AddTriangleFromCorners(const int* ids, const KTools::Vec3D* corners,
                               const KTools::CubicBezCurve* const* curves);
    /// Adds two faces over a quadrilateral, split along its shorter diagonal (the 1-3 one on a tie).
    void AddQuadFromCorners(const int* ids, const KTools::Vec3D* corners, const KTools::CubicBezCurve* const* curves);
    void SetFrontEdge(int edge, int front);
    void ClearFrontEdge(int edge);

    /// The patch through nine boundary points of `source` at the given (u, v) parameters
    /// (corners 0, 1, 2, then the thirds of sides 0, 1, 2).
    static KTools::CubicBezSurf ResamplePatch(const KTools::CubicBezSurf& source, const double (*uv)[2]);
    /// The points of a cubic curve at t = 0.333333 and 0.666667.
    static void CurveThirds(const KTools::CubicBezCurve& curve, KTools::Vec3D& first, KTools::Vec3D& second);

    /// Runs fill passes against the model until one adds nothing (`repeat`) or after the first
    /// that adds something; true when any did. False without a model tree.
    bool FillBoundary(KTools::GeoSearchTree* tree, bool repeat);

    // --- Trimming and filling the boundary (crack_surface_mesh_trim.cpp) --------------------------

    /// The first boundary edge length above the median exceeding 1.75 times it, else the longest;
    /// cached in `lengthScale`. 0 for an empty table.
    double BoundaryLengthScale(const KTools::Dict<int, int>& boundaryEdges);
    /// Whether all corners of the face lie outside the model (by L, 2 L at front corners unless
    /// `strict`, where a front corner means no) and two or more of its sides are boundary edges.
    bool FaceOutsideModel(int face, const KTools::Dict<int, bool>& boundaryVertices,
                          const KTools::Dict<int, int>& boundaryEdges, KTools::GeoSearchTree* tree, double L,
                          bool strict);
    /// Peels one layer of boundary faces lying outside the model; true when any was deleted.
    bool TrimPass(KTools::GeoSearchTree* tree);
    /// Splits long boundary edges, then trims pass by pass; false without a tree.
    bool Trim(KTools::GeoSearchTree* tree, bool repeat);
    /// Closes notches of the non-front boundary with single triangles; true when any was added.
    bool FillPass();

    // --- Merging and pulling vertices ----------------------------------------------------------

    /// Joins the nearest vertex closer than 0.001 x the shortest edge at `a` into `a`.
    void MergeCoincidentVertex(int a);
    /// Moves `a` to `p` and rebuilds every patch: straight edges except curved boundary fronts.
    void PullVertex(int a, const KTools::Vec3D& p);
    /// The other two corners of each listed face, in its cyclic order after `a`.
    KTools::List<KTools::Vec3D> NeighbourRing(const KTools::List<int>& faceList, int a) const;

    // --- Coarsening and smoothing (crack_surface_mesh_coarsen.cpp) -----------------------------

    /// Removes independent, nearly flat interior vertices of valence 3 to 4 + `extraValence`
    /// among the small faces and re-fills their rings; true when any vertex was selected.
    bool Coarsen(int extraValence);
    /// The removable vertices, each with the unit mean normal of its fan.
    KTools::Dict<int, KTools::Vec3D> SelectRemovableVertices(int extraValence);
    /// Removes the selected vertices, re-filling rings of 3, 4 or 5; other rings stay.
    void RemoveVertices(const KTools::Dict<int, KTools::Vec3D>& selection);
    /// One Laplacian pass over the interior vertices, rebuilding every patch with boundary
    /// edges kept and the rest straight; false (nothing changed) when nothing moved.
    bool Smooth();

    // --- Front advance (crack_surface_mesh_advance.cpp) ----------------------------------------

    /// Grows every front to its new points (front number = front index + 1): the points become
    /// vertices, the band between old and new front becomes faces, the front marks move to the
    /// new edges and the new vertices take the old front's mean radius. Answers the new
    /// triangles (three vertex ids each); empty, with nothing changed, when the number of fronts
    /// differs. A front whose band cannot be triangulated is left as it was.
    KTools::List<KTools::List<int>> AdvanceFronts(const KTools::Dict<int, KTools::List<KTools::Vec3D>>& newFronts);

    // --- Flattening (crack_surface_mesh_flatten.cpp) ------------------------------------------

    /// Projects every vertex onto the mean plane and rebuilds every patch flat, front sides
    /// keeping their projected curves; a positive `stretch` then moves every boundary vertex
    /// without a front edge outwards in the plane by that length. A mesh without faces is left
    /// alone.
    void Flatten(double stretch);

    // --- Mapping onto a circular crack (crack_surface_mesh_circular.cpp) -----------------------

    /// A disk of `radius` about `centre` in the source's mean plane, cut to the source's outline
    /// as seen along the plane normal and draped onto the source surface along it; the source's
    /// flags, anchors, templates and model tree are kept. The source is only read (and caches).
    static std::unique_ptr<CrackSurfaceMesh> MapToCircularCrack(CrackSurfaceMesh& source, double radius,
                                                                const KTools::Vec3D& centre);

    // --- Conversion ------------------------------------------------------------------------

    /// A new flaw with this mesh's faces, fronts and attributes (owned by the caller).
    std::unique_ptr<FlawGeometry> ToFlawGeometry();
    /// Ordered front chains (front index, vertex ids); a closed chain repeats its first vertex.
    KTools::List<KTools::Pair<int, KTools::List<int>>> FrontChains();

    // --- Tables ----------------------------------------------------------------------------

    KTools::Dict<int, KTools::Vec3D> vertices;
    KTools::Dict<int, Edge> edges;
    KTools::Dict<KTools::UPair<int>, int> edgeIds;
    KTools::Dict<int, Face> faces;
    KTools::Dict<KTools::UTriple<int>, int> faceIds;
    KTools::Dict<int, KTools::List<int>> vertexFaces;
    int maxVertexId = 0;
    int maxEdgeId = 0;
    int maxFaceId = 0;
    KTools::GeoSearchTree* modelTree = nullptr;
    double lengthScale = 0.0;

    int kind = 0;
    bool useTemplates = true;
    bool symmetric = false;
    KTools::String symmetrySet;
    bool symmetryBySurfaceSet = false;
    bool bimaterial = false;
    double bimaterialValue = 0.0;
    KTools::List<int> anchorNodes;
    KTools::List<KTools::Vec3D> anchorPoints;
    KTools::List<TemplateParams> templateParams;
    KTools::Dict<int, double> frontRadii;

    /// The unit normal of a face's patch at (0.333333, 0.333333); zero for a degenerate one.
    static KTools::Vec3D FaceNormal(const KTools::CubicBezSurf& patch);

private:
    // Face uses live in one pool (a growing array of nodes); removed uses are only unlinked.
    int NewUse(int face, int next);
    void PushUse(Edge& edge, int face);
    int UseCount(const Edge& edge) const;
    int FirstUse(const Edge& edge) const { return edge.uses < 0 ? 0 : usePool_[edge.uses].face; }

    KTools::List<FaceUse> usePool_;

    std::unique_ptr<KTools::Dict<int, EdgeCurve>> edgeCurves_;
    std::unique_ptr<KTools::Dict<int, const KTools::CubicBezSurf*>> facePatches_;
    std::unique_ptr<KTools::Dict<int, int>> frontEdges_;
    std::unique_ptr<KTools::Dict<int, int>> boundaryEdges_;
    std::unique_ptr<KTools::SearchTreeSpline> faceTree_;
    int faceTreeBuilds_ = 0;

    struct FrontSide {
        int a;
        int b;
        int front;
    };
    void NoteFrontSides(const Face& face, KTools::List<FrontSide>& noted) const;
    void RestoreFrontSides(const KTools::List<FrontSide>& noted);
};
