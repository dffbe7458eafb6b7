#pragma once
// Msh3D::SolidModel: the boundary representation of the region that the crack-insertion mesher
// remeshes. Two levels of one surface: the face level (vertices with positions, edges between
// two vertices, faces as closed loops of signed edge ids with a region on either side and, under
// the same id, a trimmed cubic Bezier triangle) and the topological level a reconstruction fills
// (topological faces, edges and vertices).
//
// Signs: in a face's loop +e runs along edge e from its first vertex to its second, -e the other
// way; in an edge's face references +f means face f uses it as +e, -f as -e.
#include <memory>

#include "ktools/base/except.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/smallset.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/geometry/bspline3d.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"
#include "ktools/spatial/search_tree_spline.hpp"
#include "msh3d/region/faces/topo_recon.hpp"
#include "msh3d/region/faces/topo_recon_options.hpp"
#include "msh3d/region/faces/trimmed_face.hpp"
#include "msh3d/region/faces/vertex_classes.hpp"

namespace Msh3D {

class SplineTopoRecon3D;

class SolidModel {
public:
    /// A face loop repeats the loop of an existing face as the same cycle in the same direction.
    class TopoFaceError : public KTools::TextError {};
    /// Raised by the region walks when a face's regions contradict the walk.
    class TopoFaceRegionError : public KTools::TextError {};
    /// The uses of an edge do not form one radial cycle, or an edge chain is not one path.
    class TopoOrientError : public KTools::TextError {};
    /// A split asked for a corner the face does not have.
    class TopoUpdateError : public KTools::TextError {};
    /// The outline of a face group without one of its sides could not be triangulated while
    /// the reconstruction straightened that side.
    class SideOutlineError : public KTools::TextError {
    public:
        SideOutlineError(int groupId = -1, int sideIndex = -1) : group(groupId), side(sideIndex) {}
        int group = -1;
        int side = -1;
    };

    struct Vertex {
        KTools::Vec3D point;
        int flags = 0;  ///< OR of the flags of every face insertion that touched the vertex
    };
    struct FaceRef {
        int face = 0;  ///< signed face id
        FaceRef* next = nullptr;
    };
    struct Edge {
        int first = 0;
        int second = 0;
        FaceRef* uses = nullptr;  ///< newest first unless ordered radially
        int tag = 0;
        bool usesOrdered = false;
    };
    struct Face {
        int regionA = -1;  ///< sees the loop in its stored order
        int regionB = -1;  ///< sees the loop reversed
        int flags = 0;
        KTools::List<int> edges;  ///< closed loop of signed edge ids
    };
    struct FaceGroup {
        KTools::List<int> faces;
        KTools::List<int> corners;  ///< corner vertex ids of the FE face the group stands for
    };
    struct EdgeKey {
        int first = 0;
        int second = 0;
    };
    struct EdgeSegData {
        int first = 0;
        int second = 0;
        double t0 = 0.0;
        double t1 = 1.0;
        int edge = -1;
        bool flag = true;
    };
    struct TopoEdgeTwin {
        int edge = 0;      ///< signed twin id: + same direction, - opposite
        int kind = 0;      ///< 0: found on one topological face's loops; 1: between partners
        int topoFace = -1;
    };
    struct TopoEdge {
        int id = -1;
        int first = 0;
        int second = 0;
        int afterFirst = 0;
        int beforeSecond = 0;
        KTools::List<EdgeSegData> segments;
        KTools::SmallSet<TopoEdgeTwin, 1> twins;
        std::unique_ptr<KTools::BSpline3D> spline;  ///< null until fitted

        TopoEdge() = default;
        TopoEdge(const TopoEdge& other);
        TopoEdge(TopoEdge&& other) noexcept = default;
        TopoEdge& operator=(const TopoEdge& other);
        TopoEdge& operator=(TopoEdge&& other) noexcept = default;
    };
    struct TopoFace {
        int id = 0;
        int regionA = -1;
        int regionB = -1;
        KTools::List<int> faces;
        KTools::List<KTools::List<int>> loops;
        int partner = -1;
    };
    struct RegionTopoFaces {
        int region = -1;
        KTools::List<int> topoFaces;
    };
    /// One element of the radial sorting of an edge's uses.
    struct OrderInfo {
        FaceRef* ref = nullptr;
        int prevKey = 0;  ///< the key the use before it must carry as nextKey
        int nextKey = 0;  ///< the key the use after it must carry as prevKey
    };
    /// Frame of the region walk.
    struct FaceStackData {
        int face = 0;
        int edgeIndex = -1;
        bool sideA = true;
        Face* record = nullptr;
    };
    /// Frame of the side walk (face negative for its back side).
    struct SetFaceStackData {
        int face = 0;
        int edgeIndex = -1;
        Face* record = nullptr;
    };
    /// Two inner points of a face side, in the direction of the side named by their key.
    struct SidePoints {
        KTools::Vec3D points[2];
    };

    /// Blocks of 1000 face references handed out in order; freed only with the model.
    class FaceRefPool {
    public:
        static constexpr int kBlockSize = 1000;
        FaceRef* New(int face, FaceRef* next);
        int UsedInNewest() const { return used_; }

    private:
        struct Block {
            FaceRef nodes[kBlockSize];
            std::unique_ptr<Block> next;
        };
        std::unique_ptr<Block> blocks_;
        int used_ = kBlockSize;
    };

    explicit SolidModel(int maxVertexId = 0);
    // Edges point into the model's own pool: a copy is made explicitly, never implicitly.
    SolidModel(const SolidModel&) = delete;
    SolidModel& operator=(const SolidModel&) = delete;
    SolidModel(SolidModel&&) noexcept = default;
    SolidModel& operator=(SolidModel&&) noexcept = default;

    // --- Face insertion ---------------------------------------------------------------------
    /// A flat triangle through three points (the cubic Bezier triangle with the triangle's unit
    /// normal at each corner, zero for a degenerate one); with `ownGroup` it gets a face group.
    void AddTriangle(int faceId, int flags, int regionA, int regionB, const int vertexIds[3],
                     const KTools::Vec3D corners[3], bool ownGroup);
    /// A face covering a whole cubic Bezier triangle, its vertices at the triangle's corners
    /// (vertex 0 at (u, v) = (0, 1), 1 at (0, 0), 2 at (1, 0)).
    void AddBezierTriangle(int faceId, int flags, int regionA, int regionB,
                           const KTools::List<int>& vertexIds, const KTools::CubicBezSurf& surface);
    /// A face with given geometry and its regions. The vertices are entered (an existing one
    /// keeps its position when flags has bit 2) before the face; they stay when the face throws
    /// TopoFaceError.
    void AddTrimmedFace(int faceId, int flags, const TrimmedFace& geometry);
    /// The same, taking over the geometry instead of copying it.
    void AddTrimmedFace(int faceId, int flags, TrimmedFace&& geometry);
    /// The topological face alone. Throws TopoFaceError, changing nothing, when the loop is an
    /// existing face's loop as the same cycle in the same direction.
    void AddFace(int faceId, int flags, int regionA, int regionB, const KTools::List<int>& vertexLoop);
    /// The edge id of an unordered vertex pair, allocated on first request.
    int GetEdgeId(int vertexA, int vertexB);
    /// A new face group under the next group id; each face is recorded as its member.
    void AddFaceGroup(const KTools::List<int>& faceIds, const KTools::List<int>& cornerVertexIds);
    /// Adds a face to an existing group (once) and records the group as the face's.
    void AddFaceToGroup(int groupId, int faceId);
    /// ORs 2 (second) or 1 into the vertex's marks.
    void MarkVertex(int vertexId, bool second);
    /// ORs the special mark 4 into the vertex's marks.
    void MarkVertexSpecial(int vertexId);

    // --- Queries ----------------------------------------------------------------------------
    /// All face ids in the face table's order.
    KTools::List<int> GetFaceIds() const;
    /// The face's unit normal at the patch's barycentre (zero when degenerate or unknown).
    KTools::Vec3D FaceNormal(int faceId) const;
    /// The start vertex of each signed edge of the face's loop (sign of faceId ignored).
    KTools::List<int> GetFaceVertices(int faceId) const;
    /// The loop as regionId sees it: stored for regionA, reversed for regionB, else empty.
    KTools::List<int> GetFaceVertices(int regionId, int faceId) const;
    /// The edge joining two vertices, either order, or -1.
    int FindEdge(int vertexA, int vertexB) const;
    /// Signed face ids of the edge's face references in list order (sign of edgeId ignored).
    KTools::List<int> GetEdgeFaces(int edgeId) const;
    KTools::List<int> GetEdgeFaces(int vertexA, int vertexB) const;
    KTools::List<int> GetVertexFaces(int vertexId) const;
    /// A face whose vertex loop is the same cycle in the same direction, or -1.
    int FindFace(const KTools::List<int>& vertexLoop) const;
    /// The face's geometry or null (a negative id finds nothing).
    const TrimmedFace* FindFaceGeometry(int faceId) const;
    TrimmedFace* FindFaceGeometry(int faceId);
    KTools::List<int> GetFaceGeometryVertices(int faceId) const;
    /// The parameter curve of the face's side from -> to, or null.
    const KTools::BSpline3D* GetFaceSideCurve(int faceId, int from, int to) const;
    /// The vertex's position; the vertex must exist.
    const KTools::Vec3D& GetVertexPoint(int vertexId) const;
    /// The largest face id with a group; 0 when there is none.
    int MaxGroupedFaceId() const;
    /// Unit tangent (first) and unit in-surface normal (second) of the face's side from -> to
    /// at t; zeros when the face has no geometry.
    KTools::UPair<KTools::Vec3D> EvalFaceSideFrame(int faceId, int from, int to, double t) const;
    KTools::List<int> GetTopoEdgeTwins(int topoEdgeId) const;
    KTools::List<int> GetTopoEdgeTwinsOnFace(int topoEdgeId, int topoFaceId) const;
    /// Keys of the topological tables in table order.
    KTools::List<int> GetTopoEdgeIds() const;
    KTools::List<int> GetTopoFaceIds() const;
    KTools::List<int> GetTopoVertexIds() const;
    /// Whether |faceId| is a face of the model.
    bool HasFace(int faceId) const;

    // --- Mesh faces (the topological faces) for the remesh region ------------------------------
    /// The loop as regionId sees it (stored for the face's first region, reversed for its
    /// second, else empty).
    KTools::List<int> GetFaceVerticesForRegion(int regionId, int faceId) const;
    /// The face's three corner vertex ids, in the order of control points 0, 6 and 9 (sign
    /// ignored); empty without geometry.
    KTools::List<int> GetFaceCorners(int faceId) const;
    /// The signed twins of the model edge whose absolute id is an edge of one of the mesh face's
    /// loops, in twin-list order, each once.
    KTools::List<int> GetTwinEdgesOnFace(int edgeId, int meshFaceId) const;
    /// Fills `out` with the faces that have the region on one of their sides (as keys, value 1).
    void GetRegionFaces(int regionId, KTools::Dict<int, int>& out) const;
    /// Replaces the Bezier triangle of face |faceId|; an absent face is ignored.
    void SetFaceSurface(int faceId, const KTools::CubicBezSurf& surface);

    // --- Search trees ----------------------------------------------------------------------------
    /// A tree over the Bezier curves of the edges that are sharp: an edge between exactly two
    /// faces whose in-face directions away from it are within about 45 degrees of opposite
    /// (the faces continue each other nearly smoothly) is left out; every other edge is
    /// entered with the boundary curve of its first face. Never null; empty for an empty model.
    std::unique_ptr<KTools::SearchTreeBezCurve> MakeEdgeSearchTree() const;
    /// A tree over the Bezier triangles of the faces with a region on at least one side; null
    /// when there is no such face.
    std::unique_ptr<KTools::SearchTreeSpline> MakeFaceSearchTree() const;

    // --- Radial order of the uses of an edge --------------------------------------------------
    /// A fresh use node: face -faceId when reversed, else faceId.
    FaceRef* NewFaceUse(int faceId, bool reversed, FaceRef* next);
    /// Removes the first use of face faceId (either sign); the last use takes the edge with it
    /// (its edgeIds entry stays). Clears the sorted mark.
    void RemoveFaceUse(Edge& edge, int edgeId, int faceId);
    /// Puts the uses in radial order: by region keys when they are unambiguous (and not
    /// geometric), else by the angles of the faces about the edge. Throws TopoOrientError,
    /// changing nothing, when the uses do not form one cycle.
    void OrderEdgeFaces(int edgeId, Edge& edge, bool geometric);
    /// From the geometry: the uses just before and just after the use signedFaceId, turning
    /// about the edge from its first to its second vertex; signedEdgeId's sign is the direction
    /// in which the face runs the edge.
    void FindAngularNeighbours(int signedFaceId, int signedEdgeId, int& beforeUse, int& afterUse);
    /// The cyclic predecessor and successor of a use in the sorted list (sorted first when
    /// needed); 0 and 0 for an edge with that use alone; unchanged when f is not a use.
    void GetRadialNeighbours(int signedFaceId, int edgeId, int& before, int& after, bool geometric);
    /// The same for an edge record already at hand (walks keep them in dense side tables).
    void RadialNeighboursOf(Edge& edge, int signedFaceId, int edgeId, int& before, int& after, bool geometric);

    // --- Face editing and region walks -----------------------------------------------------
    /// Removes the face, its uses, index entries and geometry (no effect when absent).
    void DeleteFace(int faceId);
    void RenameVertex(int oldId, int newId);
    /// Removes the tip v of a spike u -> v -> u from the face's loop.
    void RemoveSpikeVertex(int faceId, int vertexId);
    /// Removes at most one spike per face whose tip lies outside the rest of the face's
    /// parameter polygon; a four-vertex face with a spike is deleted.
    void RemoveFaceSpikes();
    /// Lists the face once for the vertex and places the vertex on the surface of the face
    /// through it whose normal turns farthest from this face's, on every face through it.
    void ReplaceVertexFromNeighbour(int faceId, int vertexId);
    /// Walks region regionId from each of its seed faces. With `closed`, false at the first
    /// free edge of a face not on region -4. Throws TopoFaceRegionError when an existing seed
    /// does not border the region. faceSide: face -> 0 (side A) / 1 (side B).
    bool CollectRegion(int regionId, KTools::Dict<int, int>& faceSide, KTools::Dict<int, int>& vertexSet,
                       bool closed);
    /// The face sides reached from one side of a face (1: back, else front): face -> 1 front,
    /// 2 back, 3 both.
    KTools::Dict<int, int> CollectFaceSides(int faceId, int side);
    /// Pairs, round the edge, faces whose open sides (no region) face each other.
    KTools::List<KTools::UPair<int>> PairOpenFacesAtEdge(int edgeId);

    // --- Splits on the boundary --------------------------------------------------------------
    /// Cuts the edge between vertexA and vertexB (either order) at the new vertex: both pieces
    /// take the edge's uses, loops and trimmed faces gain the vertex. The new vertex keeps the
    /// flag bits both ends share plus `flags`. Nothing happens without such an edge or when the
    /// new vertex is one of its ends.
    void SplitEdge(int vertexA, int newVertexId, int vertexB, const KTools::Vec3D& point, int flags);
    /// The same for the edge's own two vertices.
    void SplitEdge(int edgeId, int newVertexId, const KTools::Vec3D& point, int flags);
    /// Moves the face's corner vertexId to newVertexId (not entered in `vertices`); the
    /// neighbouring faces keep the old corner and gain the short edge between the two. Throws
    /// TopoUpdateError, changing nothing, when the face has no such corner.
    void SplitFaceCorner(int vertexId, int faceId, int newVertexId, const KTools::Vec3D& point);
    /// Cuts a thin strip q0, q1, q2, q3 (long sides q0-q1 and q2-q3, q0-q1 the longer of the
    /// first two sides) covered by two faces meeting along a diagonal: both long sides are cut
    /// at their middles (an existing vertex there is taken instead) and the two faces give way
    /// to four to six Bezier triangles across the strip. newVertexIds: the middle vertices of
    /// q0-q1 and q2-q3; newFaces: the faces made. Throws TopoUpdateError, changing nothing,
    /// when no face of the expected shape is found round q0 or q2.
    void SplitSliver(const int quad[4], int newVertexIds[2], KTools::List<int>& newFaces);

    // --- Bookkeeping --------------------------------------------------------------------------
    /// A new, empty model with the same reconstruction options (and with the groups and marks).
    std::unique_ptr<SolidModel> CloneSettings(bool withGroups) const;
    /// Turns the face over: regions swapped, loop reversed, uses negated. The geometry is not
    /// touched.
    void FlipFace(int faceId);
    /// Enters the face in `facesByMinVertex` under the smallest vertex of its loop.
    void IndexFaceByMinVertex(int faceId);
    /// Removes the face's entry from `facesByMinVertex` (found under its current loop).
    void UnindexFaceByMinVertex(int faceId);
    /// Copies the face's Bezier triangle into out; out is left as it was without geometry.
    void GetFaceSurface(int faceId, KTools::CubicBezSurf& out) const;
    /// Throws TopoFaceError for an absent face.
    void SetFaceRegions(int faceId, int regionA, int regionB);
    void ReplaceGeometryRegion(int faceId, int oldRegion, int newRegion);
    void RegroupFaces(const KTools::List<int>& faceIds, const KTools::List<int>& cornerVertexIds);
    void SetFaceGroupOfFace(const KTools::Dict<int, int>& map);

    // --- Geometry edits ----------------------------------------------------------------------
    /// Moves the vertex to the point and brings the face's geometry along (a corner deforms
    /// the Bezier triangle, a side vertex moves its parameters and two side curves).
    void MoveFaceVertex(int faceId, int vertexId, const KTools::Vec3D& point);

    // --- Topological level ----------------------------------------------------------------------
    /// A reconstruction fed with this model's faces, pairs, classes, kept edges, marks and
    /// groups, and run; sides the run could not match are straightened and the run repeated
    /// (at most 10 rounds). Faces the run turned over come back turned over.
    std::unique_ptr<SplineTopoRecon3D> MakeTopoRecon();
    /// Projects onto their chord the vertices of each listed group side (group, corner index)
    /// whose side polygon does not triangulate; the moved vertex ids (possibly repeated).
    /// Throws SideOutlineError when the group's outline without the side does not triangulate.
    KTools::List<int> StraightenGroupSides(const KTools::List<KTools::UPair<int>>& sides);
    /// Fills topoEdges, topoFaces, topoVertices, the twins and regionTopoFaces from a fresh
    /// reconstruction.
    void ReconstructTopology();
    /// The positions of every vertex of the reconstruction's edge ends.
    void CollectTopoVertices(TopoRecon& recon);
    /// Twins of topological edges met on the loops of one topological face (a loop that
    /// returns along a copy of an edge, or two one-edge loops of coincident edges).
    void FindTwinsWithinFaces();
    /// Twins of topological edges between a topological face and its partner (new entries only).
    void FindTwinsBetweenPartners();
    /// One topological face per face group, its loops chained from the sides on topological
    /// edges.
    void BuildTopoFaces(TopoRecon& recon, const KTools::Dict<int, int>& topoEdgeOfEdge);
    /// Numbers the reconstruction's edge chains as topological edges (ids from `counter` on),
    /// orders their segments and fits their splines. Throws TopoOrientError for a chain that is
    /// not one path or cycle.
    void BuildTopoEdges(TopoRecon& recon, int& counter, KTools::Dict<int, int>& topoEdgeOfEdge);
    /// The spline through points sampled along the segments; writes the segments' parameters.
    std::unique_ptr<KTools::BSpline3D> FitTopoEdgeSpline(TopoEdge& edge) const;

    // --- Region rebuild, model copy and face refit -------------------------------------------
    /// A whole sweep of the containment test settled no pending face side: the point of the
    /// face tried last lies in no candidate region (or only on their boundaries).
    class NotInsideError : public KTools::TextError {
    public:
        explicit NotInsideError(int faceId = 0) : face(faceId) {}
        int face = 0;  ///< the pending face whose point was tested last
    };
    /// Walks the shell of one face side (side 0: A, 1: B), sets regionId on every side it
    /// reaches (both sides of a face met at an open edge) and ORs the side bits of every reached
    /// face into sides (1: A, 2: B), which is not cleared first.
    void SetShellRegion(int faceId, int side, int regionId, KTools::Dict<int, int>& sides);
    /// Relabels the model shell by shell: -4 sides become outside (-1), shells of -6 sides
    /// become new regions (faces with -6 on both sides are deleted), a region cut in two by a
    /// face carrying it on both sides is split, and sides still undecided (-2, -3, -5) are
    /// settled by containment. Gives (new region id, origin region or -6) in creation order.
    /// The join table is neither read nor written. New ids start above every region id on a
    /// face side and every key of `regionSeeds`. Throws NotInsideError from the containment
    /// step; the regions set until then stay.
    KTools::List<KTools::UPair<int>> RebuildRegions(KTools::Dict<int, KTools::SmallSet<int, 3>>& joins);
    KTools::List<KTools::UPair<int>> RebuildRegions();
    /// Settles undecided face sides of `pending` (face -> side bits done) by testing a point of
    /// the face against the closed boundary of each candidate region (keys of `candidates`) and
    /// walking the shell of each containing region. True when pending became empty, false when
    /// no remaining entry has an undecided side to test. Throws NotInsideError when a sweep
    /// settles no side.
    bool AssignRegionsByContainment(KTools::Dict<int, int>& pending, const KTools::Dict<int, int>& candidates);
    /// A new model whose every face is one cubic Bezier triangle: plain triangles are copied
    /// (grouped ones keep their ids), other faces are split along their parameter-domain
    /// triangulation with shared side points. Ids handed out start above maxFaceId, which comes
    /// back as the last id handed out. Groups, marks and vertex flags are copied.
    std::unique_ptr<SolidModel> TriangulatedCopy();
    /// Rebuilds the vertex-pair index of the edges; a pair shared by several edges names the
    /// last of them in table order.
    void RebuildEdgeIds();
    /// Brings in another model's face groups under new group ids above every face id and group
    /// id already grouped here, numbered in order of first appearance.
    void ImportFaceGroups(const KTools::Dict<int, int>& otherFaceGroupOfFace,
                          const KTools::Dict<int, FaceGroup>& otherFaceGroups);
    /// Hands the face's group (if any) on to the faces that replace it.
    void ReplaceFaceInGroup(int faceId, const KTools::List<int>& newFaces);
    /// ORs another model's vertex marks into this model's.
    void MergeVertexMarks(const KTools::Dict<int, int>& otherMarks);
    /// Swaps the two sides of every face: regions A and B of the face record and the front and
    /// back regions of its geometry. The model's own walks and radial order put region A on the
    /// side the right-hand normal of the loop points to; the crack region's boundary faces, and
    /// the surface and volume meshing, put region B there. The insertion turns the model over on
    /// the way in and on the way out.
    void TurnFaceSides();
    /// Reconstructs the topology, fits the topological edges' splines and the faces' patches,
    /// and only then gives every fitted face its new Bezier triangle; a failure of any of the
    /// three steps leaves every surface as it was.
    void RefitFaceGeometry();

    // --- Refit of the face geometry and opening along face pairs ----------------------------
    /// Fits for every topological edge a fresh spline through points resampled along it,
    /// trims an open edge's spline to its end vertices and rewrites every segment's t0 and t1
    /// as the projections of its vertices (a closed edge keeps 0 and 1 at its ends). out[edge
    /// id] is set for every edge.
    void FitTopoEdgeSplines(KTools::Dict<int, KTools::BSpline3D>& out);
    /// The points the refit spline of the edge runs through: a single segment's face side
    /// (four points, or its two vertices without one), several segments' vertex chords split
    /// into steps of about the shortest length (at most one tiny segment left out).
    KTools::List<KTools::Vec3D> TopoEdgeSamples(const TopoEdge& edge) const;
    /// A Bezier triangle for every face of every topological face: corner normals averaged
    /// over the topological face (angle-weighted, one per sector where topological edges
    /// cross a fan at a vertex), sides along topological edges following their splines.
    void FitFacePatches(const KTools::Dict<int, KTools::BSpline3D>& edgeSplines,
                        KTools::Dict<int, KTools::CubicBezSurf>& out) const;
    /// Opens the model along one face of a pair: every edge of the face that also bounds a
    /// face with an empty side (region -1) is cut into copies with the same two vertices, one
    /// per group of faces still joined round it; copies carry the split edge's id as tag.
    /// splitVertices: the face's vertices between two split or tagged edges, keptVertices the
    /// others (loop order); plainEdges: (start, end) of the edges neither split nor tagged.
    /// Throws TopoFaceError, changing nothing, when the face does not exist.
    void SplitOpenFaceEdges(int pairedFace, int face, KTools::List<int>& splitVertices,
                            KTools::List<int>& keptVertices, KTools::List<KTools::UPair<int>>& plainEdges);
    /// Gives every fan of faces round the vertex (faces joined through shared edges at it) but
    /// one a copy of the vertex at the same position; a face whose edges at the vertex join no
    /// other face is a fan of its own. New ids: firstNewId for the first when >= 0, else from
    /// ++lastVertexId. With firstNewId >= 0 and keepFace >= 0 keepFace's fan keeps the vertex,
    /// else the first fan. Throws TopoUpdateError, changing nothing, when keepFace is used and
    /// lies in no fan or the vertex is unknown. The new ids in fan order.
    KTools::List<int> SplitVertex(int vertex, int firstNewId, int keepFace, int& lastVertexId);

    // --- Members ----------------------------------------------------------------------------
    KTools::Dict<int, Vertex> vertices;
    int nextGroupId = 0;
    KTools::Dict<int, Edge> edges;
    KTools::Dict<KTools::UPair<int>, int> edgeIds;  ///< (smaller, larger vertex id) -> edge id
    KTools::Dict<int, Face> faces;
    KTools::Dict<int, int> pairedFaces;  ///< pairs from template placement, both directions
    FaceRefPool faceRefPool;
    KTools::Dict<int, RegionTopoFaces> regionTopoFaces;
    KTools::Dict<int, TopoFace> topoFaces;
    KTools::Dict<int, TopoEdge> topoEdges;
    KTools::Dict<int, KTools::Vec3D> topoVertices;
    int lastEdgeId = 0;
    int maxVertexId = 0;
    int maxFaceId = 0;
    KTools::Dict<int, KTools::List<int>> vertexFaces;  ///< once per passage, insertion order
    TopoReconOptions reconOptions;
    /// Added to a position where a message names it: the model's frame when the caller built
    /// this model from a shifted copy of its region (copied with the settings).
    KTools::Vec3D reportOffset;
    KTools::Dict<int, FaceGroup> faceGroups;
    KTools::Dict<int, int> faceGroupOfFace;
    KTools::Dict<int, int> vertexMarks;  ///< bits 1, 2 (MarkVertex), 4 (special)
    KTools::Dict<int, KTools::SmallSet<int, 3>> regionSeeds;  ///< region -> first face naming it
    KTools::Dict<int, KTools::List<KTools::UPair<int>>> facesByMinVertex;  ///< (face, position)
    KTools::Dict<int, TrimmedFace> faceGeometry;
    VertexClasses vertexClasses;
    KTools::Dict<int, int> keptEdges;  ///< keys: edges the reconstruction keeps as boundaries
    /// Model surface id -> its face ids (the crack region's record of where faces came from).
    KTools::Dict<int, KTools::List<int>> surfaceFaces;
    /// Face id -> index of the input FE element face it was cut from (absent or negative: none).
    KTools::Dict<int, int> faceElementFaces;
    /// Element-face index -> the input FE node ids of that element face (three or four).
    KTools::Dict<int, KTools::List<int>> elementFaceNodes;

private:
    // First match of the loop among the faces indexed under its smallest vertex, or -1.
    int MatchLoop(const KTools::List<int>& loop, int minVertex, int minPosition) const;
    void EnterVertex(int vertexId, const KTools::Vec3D& point, int flags);
    // AddTrimmedFace up to storing the geometry: the vertices and the topological face.
    void EnterTrimmedFace(int faceId, int flags, const TrimmedFace& geometry);
    // Brings `vertexFaces` from the face's loop `before` an edit to its current loop: passages
    // lost are removed, passages gained appended; untouched vertices keep their order.
    void RelistFaceVertices(int faceId, const KTools::List<int>& before);
};

/// The cosine of half the counter-clockwise angle from a to b in the xy plane: 1 at 0, 0 at pi,
/// towards -1 near 2 pi (a larger value, a smaller angle).
double HalfAngleCos(const KTools::Vec3D& a, const KTools::Vec3D& b);
/// Inserts value at index + 1.
void InsertAfter(int value, KTools::List<int>& list, int index);
/// Copies the face groups into the reconstruction's preset groups.
void SetPresetGroups(TopoRecon& recon, const KTools::Dict<int, SolidModel::FaceGroup>& groups);
/// Gives the face the two inner points of each side: the registered ones of a side an earlier
/// face reached (turned to the face's direction), else its own, which it then registers.
/// faceMap keys: (lower, higher) boundary index; shared keys: (smaller, larger) vertex id.
KTools::Dict<KTools::UPair<int>, SolidModel::SidePoints>& ShareSidePoints(
    const SolidModel& model, KTools::Dict<KTools::UPair<int>, SolidModel::SidePoints>& faceMap,
    const TrimmedFace& face, const KTools::Dict<KTools::UPair<int>, SolidModel::SidePoints>& proposed,
    KTools::Dict<KTools::UPair<int>, SolidModel::SidePoints>& shared);

/// The ten points of sub-triangle `layout` of strip half `half` (0 left, 1 right) on the blended
/// patch of the strip's four sides: side sideA of a (the long side q0-q1), side sideB of b (q2-q3)
/// and the two short sides taken from a or b as the strip's direction and third corner of a ask.
/// In the node order of the ten-point Bezier triangle.
void SampleSubTriangle(int half, int layout, bool backwards, bool thirdIsQ2, int sideA, int sideB,
                       const KTools::CubicBezSurf& a, const KTools::CubicBezSurf& b, KTools::Vec3D out[10]);

/// Adds one face per triangle of the trimmed face's triangulation to the target model, each with
/// its own Bezier triangle through the shared side points (keyed by the boundary indices of the
/// side, smaller first, in that direction) and ids from nextFaceId on, which comes back advanced.
/// With checkFolds, false and nothing added when a sub-triangle's boundary folds over.
bool SplitFaceIntoTriangles(const SolidModel& source, bool checkFolds, int sourceFace, const SolidModel::Face& face,
                            const TrimmedFace& geometry,
                            const KTools::Dict<KTools::UPair<int>, SolidModel::SidePoints>& sidePoints,
                            int& nextFaceId, SolidModel& target);

/// Deletes a model held through a unique pointer.
struct DeleteSolidModel {
    void operator()(SolidModel* model) const { delete model; }
};

}  // namespace Msh3D
