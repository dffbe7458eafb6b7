#pragma once
// Msh3D::MeshEdgeNodes: the element-size field (CEL: characteristic element length, the target
// edge length of surface elements at a point) that the surface mesher of the remesh region works
// to, and the nodes placed along the curves (topological edges) of the region's solid model
// before its faces are meshed. One crack insertion calls, in this order: SetFlawCels before the
// templates go in; SetVertexCels, InitCurveSegments, ComputeCurveCels and PlaceCurveNodes after
// the insertion; SetSurfaceCels and RefineNearCrackFront when the surface meshing starts.
//
// The solid model's curves are its topological edges (start vertex `first`, end vertex
// `second`, further node references `afterFirst` and `beforeSecond`, boundary segments
// `segments`, geometry `spline`, coincident curves its twins), its surfaces its topological
// faces (faces `faces`, mark `partner`) and its model vertices the topological vertices.
//
// No CEL of 0 or less is ever stored for a node that the surface mesher reads: where a rule
// would give one, the neighbouring positive value is taken, else `celFloor`, and a line goes to
// the mesher's error stream. The only non-positive value is -1 ("not known yet") inside the flaw
// step.
#include <memory>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/geometry/bspline3d.hpp"
#include "mesh_common/mesh_params.hpp"
#include "msh3d/region/mesher_flaw.hpp"
#include "msh3d/region/solid/solid_model.hpp"
#include "msh3d/region/template3d.hpp"

namespace Msh3D {

/// The region's node table: node id to position.
using NodeTable = KTools::Dict<int, KTools::Vec3D>;
/// The front cut record's vertex-copy table: a vertex duplicated to open the crack to its
/// copies, and each copy to the vertex it was copied from and the other copies.
using VertexCopyTable = KTools::Dict<int, KTools::List<int>>;
/// A set of ids (only the keys matter).
using IdSet = KTools::Dict<int, int>;
/// The region's template table: front id to template.
using TemplateTable = KTools::Dict<int, std::unique_ptr<Template3D>>;

/// The region's optional face size field.
class FaceSizeField {
public:
    virtual ~FaceSizeField() = default;
    /// Whether a face of the field covers the point; when it does, `cel` is that face's CEL.
    virtual bool Lookup(const KTools::Vec3D& point, double& cel) const = 0;
};

/// The region's numbering of mesh nodes: curve node ids (those of the CEL segments) to mesh
/// node ids and back, and the next free mesh node id.
struct NodeNumbering {
    int nextMeshId = 0;
    KTools::Dict<int, int> meshOfNode;
    KTools::Dict<int, int> nodeOfMesh;
};

class MeshEdgeNodes {
public:
    /// A piece of a curve's CEL profile, linear in the curve parameter.
    struct EdgeCelSegment {
        int edge = 0;
        int startNode = 0;
        int endNode = 0;
        int curveRef1 = -1;  ///< the curve's third node reference on a whole-curve segment, else -1
        int curveRef2 = -1;  ///< the curve's fourth node reference likewise
        double tStart = 0.0;
        double tEnd = 1.0;
        double celStart = 0.0;
        double celEnd = 0.0;
        bool fixed = false;  ///< must not be refined

        /// The CEL at t, linear over [tStart, tEnd].
        double CelAt(double t) const { return celStart + (celEnd - celStart) * (t - tStart) / (tEnd - tStart); }
    };
    /// A node placed on a curve.
    struct EdgeNode {
        int node = 0;
        double t = 0.0;
        KTools::Vec3D point;
    };
    /// Flags of EdgeData: how a curve touches the nodes the template insertion duplicated.
    enum CurveFlag : int {
        ALONG_COPIES = 1,     ///< runs along duplicated vertices
        START_COPIED = 2,     ///< start vertex in the vertex-copy table
        END_COPIED = 4,       ///< end vertex in the vertex-copy table
        START_LINKED = 8,     ///< start vertex in the node-link table
        END_LINKED = 16,      ///< end vertex in the node-link table
    };
    struct EdgeData {
        int flags = 0;
        KTools::List<EdgeCelSegment> celSegs;  ///< increasing parameter, covering [0, 1]
        KTools::List<EdgeNode> nodes;
    };
    /// One entry of a node's adjacency list.
    struct AdjEdge {
        int node = 0;
        double length = 0.0;
        bool known = false;  ///< the other node's size is fixed for the operation
    };
    using AdjTable = KTools::Dict<int, KTools::List<AdjEdge>>;

    /// The graded CEL: the size allowed at distance L from a point of CEL s when sizes may grow
    /// by the ratio r; 0.01 L when the formula gives nothing positive.
    static double GradedCel(double s, double L, double r);

    // --- Flaw and model vertex sizes ---------------------------------------------------------
    /// Sizes of the flaw nodes from the flaw's triangulation and its size data, smoothed.
    void SetFlawCels(const Flaw& flaw, const NodeTable& nodeTable, bool useFlawSizes);
    /// Sizes of the model vertices from the boundary faces round them or their template.
    void SetVertexCels(const NodeTable& nodeTable, const VertexCopyTable& vertexCopies, const TemplateTable& templates);
    /// Lowers vertex sizes to the chords of the curves that meet there.
    void LimitVertexCels(const IdSet& vertexSet, const AdjTable& chords);

    // --- Smoothing -------------------------------------------------------------------------------
    /// Grades the curve end vertices over the curves' chords; copies the results into the
    /// ends of every CEL segment.
    void SmoothCurveEndCels(bool skipCopies, double ratio, const NodeTable& nodeTable,
                            const VertexCopyTable& vertexCopies);
    /// Grades the flaw nodes over the flaw's mesh edges with ratio 1.5. Answers the number of
    /// sweeps run.
    int SmoothFlawCels(const Flaw& flaw, const AdjTable& adjacency);

    // --- Curves ----------------------------------------------------------------------------------
    /// One whole-curve segment per curve of the solid model, its `fixed` mark and the flags.
    void InitCurveSegments(const KTools::Dict<KTools::UPair<int>, int>& fixedPairs,
                           const KTools::Dict<int, KTools::List<int>>& nodeLinks, const VertexCopyTable& vertexCopies);
    /// A smooth curve and a CEL for every front of every template (table order).
    void GetFrontCurves(double growth, double fraction, const TemplateTable& templates,
                        KTools::List<KTools::BSpline3D>& curves, KTools::List<double>& sizes) const;
    /// The refinement that a sample point of CEL b asks of a curve, appended to the lists.
    void FrontRefineRequest(const KTools::Vec3D& point, double b, double r, const EdgeData& data,
                            const KTools::BSpline3D& geometry, KTools::List<double>& params,
                            KTools::List<double>& ratios) const;
    /// Splits the curves' CEL segments at the requests, largest ratio first; coincident curves
    /// take over a processed curve's split pattern. The request lists are consumed.
    void ApplyFrontRefinement(const KTools::List<int>& curveIds, KTools::List<KTools::List<double>>& paramLists,
                              KTools::List<KTools::List<double>>& ratioLists, int& nextNodeId);
    /// The refinement requests of the template fronts (or of one point) on every curve that may
    /// still be refined.
    void FindFrontCrossings(bool useFrontCurves, const KTools::Vec3D& point, double size, double ratio,
                            const TemplateTable& templates, KTools::List<int>& curveIds,
                            KTools::List<KTools::List<double>>& paramLists,
                            KTools::List<KTools::List<double>>& ratioLists, const IdSet& unrefinedNodes) const;
    /// Splits CEL profiles at inner boundary-mesh nodes where the boundary mesh was finer.
    void RefineAtBoundaryNodes(const IdSet& twinFaces);
    /// A coarser middle node on qualifying single-segment curves, and the grading of the
    /// curves near it.
    void CoarsenCrackMouth(const NodeTable& nodeTable, const IdSet& unrefinedNodes, int& nextNodeId);
    /// The curve CEL driver: end vertex sizes and the refinement of the curve segments.
    void ComputeCurveCels(const Flaw& flaw, const VertexCopyTable& vertexCopies, const IdSet& twinFaces,
                          bool coarsenCrackMouth, const NodeTable& nodeTable, const IdSet& unrefinedNodes,
                          const TemplateTable& templates, int& nextNodeId);
    void SpreadVertexCels(const VertexCopyTable& vertexCopies, const IdSet& flawEnds, const Flaw& flaw,
                          int& nextNodeId);
    void RefineCurveCels(const Flaw& flaw, const NodeTable& nodeTable, const VertexCopyTable& vertexCopies,
                         const IdSet& twinFaces, const TemplateTable& templates, const IdSet& unrefinedNodes,
                         int& nextNodeId);

    // --- Nodes along the curves --------------------------------------------------------------
    /// The number of node intervals over length L between CELs s0 and s1 (at least 1).
    static int SegmentCount(double L, double s0, double s1);
    /// Numbers the segment end nodes and places the nodes along every curve.
    void PlaceCurveNodes(const NodeTable& nodeTable, const IdSet& keptNodes, const FaceSizeField* sizeField,
                         NodeNumbering& numbering, KTools::Dict<int, KTools::Vec3D>& placed);

    // --- Surfaces ----------------------------------------------------------------------------
    /// CELs of the boundary-mesh nodes: the curve profiles, spread into every surface.
    void SetSurfaceCels(const MeshParams& params, const IdSet& twinFaces);
    /// Lowers the CELs of the vertices of the remeshed surfaces near the crack fronts.
    void RefineNearCrackFront(double ratio, const TemplateTable& templates);

    SolidModel* solid = nullptr;
    KTools::Dict<int, double> nodeCels;
    KTools::Dict<int, EdgeData> edgeData;
    /// The smallest CEL stored where a rule gives none that is positive; the region sets it to
    /// a small multiple of its insertion tolerance.
    double celFloor = 1e-6;

private:
    /// The curve's geometry: its fitted spline, else the chord between its end vertices.
    const KTools::BSpline3D& CurveGeometry(int curveId);
    const KTools::BSpline3D& CurveGeometry(int curveId) const;
    /// Position of a solid-model vertex.
    KTools::Vec3D VertexPoint(int vertexId) const;
    /// Stores a CEL; a value not greater than 0 becomes `fallback` when that is positive, else
    /// celFloor, and is reported with `what`.
    void StoreCel(int node, double cel, double fallback, const char* what);

    mutable KTools::Dict<int, KTools::BSpline3D> chordCurves_;
};

}  // namespace Msh3D
