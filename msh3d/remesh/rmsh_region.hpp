#pragma once
// Msh3D::RmshRegion3D: the working object of one remeshing run of the crack-insertion mesher.
// The crack region builds it for one flaw and calls its steps in a fixed order: flaw nodes,
// template insertion and intersection, the edge-node passes, surface meshing of every mesh face,
// volume meshing and the export of the crack-face mesh. The region owns the state the steps hand
// to one another and points to the crack region's tables it fills.
//
// Tests can make a step throw a chosen error instead (SetStepFailure) or pass as done, so that
// the crack region's handling of each failure is exercised.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ktools/base/dict.hpp"
#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "mesh_common/mesh_params.hpp"
#include "mesh_common/template_params.hpp"
#include "msh3d/intersect/add_template.hpp"
#include "msh3d/intersect/intersect_models.hpp"
#include "msh3d/region/mesher_flaw.hpp"
#include "msh3d/region/region_records.hpp"
#include "msh3d/region/template3d.hpp"
#include "msh3d/region/faces/trimmed_face.hpp"
#include "msh3d/sizing/mesh_edge_nodes.hpp"
#include "msh3d/remesh/uncracked_face_index.hpp"

namespace KTools {
class FemModel;
}

namespace Msh3D {

class SolidModel;
class Template3D;

/// The crack-face record shared by the model intersection, the template insertion and the
/// edge-node placer: the crack faces and their twins, the fronts as the cut left them and the
/// vertices the crack opening duplicated.
using CrackFaceSet = FrontCutInfo;

class RmshRegion3D {
public:
    class InsertInRetained : public KTools::TextError {};
    class WatertightMeshError : public KTools::TextError {
    public:
        explicit WatertightMeshError(int face = 0) : faceId(face) {}
        int faceId;  ///< the face whose mesh is not watertight
    };
    class WatertightLeakError : public KTools::TextError {};
    class TemplateSurfaceError : public KTools::TextError {};
    class FlawNotInsideError : public KTools::TextError {};
    /// A mesh face could not be meshed; the text says why. A failure of the face mesher itself
    /// also names the mesh face and where it stopped (the region's coordinates; `placed` false
    /// when it names no place).
    class SurfMeshError : public KTools::TextError {
    public:
        explicit SurfMeshError(const std::string& text = "surface meshing error") : TextError(KTools::String(text.c_str())) {}
        SurfMeshError(const std::string& text, int face, const KTools::Vec3D& where)
            : TextError(KTools::String(text.c_str())), meshFaceId(face), place(where), placed(true)
        {
        }
        int meshFaceId = 0;
        KTools::Vec3D place;
        bool placed = false;
    };

    /// One surface element: three node ids and -1, or four node ids.
    struct Element {
        int nodes[4] = {0, 0, 0, -1};
    };

    /// The steps a test can make fail, in run order.
    enum Step : int {
        FLAW_NODES = 0,
        INSERT_TEMPLATES = 1,
        EDGE_NODES = 2,
        MESH_SURFACES = 3,
        MESH_VOLUME = 4,
        PREPARE_EXTERNAL = 5,
        MERGE_VOLUMES = 6,
    };
    /// The status callback: (stage, index, user data). May throw to cancel.
    using StatusCallback = void (*)(int stage, int count, void* userData);
    /// Test-only: when set, each step calls it with the step first: it throws the error the
    /// test chooses, or answers true for a step that is to pass as done; false runs the step.
    /// Cleared with an empty function.
    static void SetStepFailure(std::function<bool(int)> failure);
    /// Test-only: called with the step and the region before each step (before the failure
    /// function), so that a test can see how the crack region configured it.
    static void SetStepObserver(std::function<void(int, const RmshRegion3D&)> observer);

    /// The crack region's tables are borrowed, never owned; `model` is the crack region's solid
    /// model, which the rebuilding steps replace in place. Loads the mesh parameters from the
    /// settings.
    RmshRegion3D(SolidModel* model, KTools::Dict<int, NewPoint>* nodeTable, OutputMesh* idCounters,
                 KTools::Dict<int, int>* regionMaterials, KTools::List<QuadPair>* quadPairs,
                 KTools::Dict<int, int>* flaggedNodes, KTools::Dict<int, int>* intersectionTable, bool quadFlag);
    RmshRegion3D(const RmshRegion3D&) = delete;
    RmshRegion3D& operator=(const RmshRegion3D&) = delete;
    ~RmshRegion3D();

    /// Copies every member of the meshing parameters, the strings included.
    void SetMeshParams(const MeshParams& params) { meshParams = params; }
    void SetSymmetry(const KTools::Dict<int, int>& faces)
    {
        symmetric = true;
        symmetryFaces = faces;
    }
    void SetStatusCallback(StatusCallback callback, int interval, void* userData)
    {
        status = callback;
        statusInterval = interval;
        statusData = userData;
    }

    // --- The steps, in run order ------------------------------------------------------------
    /// Records every face of the uncut model in a new uncracked-face index.
    void BuildUncrackedFaceIndex();
    /// Enters the flaw's vertices in the node table (kind 2), then the placer's flaw pass.
    void PrepareFlawNodes(const Flaw& flaw);
    /// Template insertion and model intersection, ending with the flaw rebuild.
    /// `runningId` is the crack region's running face id: read, advanced and set to 0 at the end.
    /// The inserted templates are appended to `templateList`; copies go to `templates`.
    /// TemplateSurfaceError, before anything changes, for a crack with templates whose template
    /// radius (per front; the first for fronts without their own) is not positive.
    void InsertAndIntersect(Flaw& flaw, const TemplateParams& params,
                            KTools::List<std::unique_ptr<Template3D>>& templateList, int* runningId);
    void PrepareTemplateEdges();
    void PlaceEdgeNodes();
    void AdjustCrackMouth(const Flaw& flaw);
    void NumberEdgeNodes();
    /// Gives every mesh face its surface elements (retained, meshed or twin copy).
    void MeshSurfaces(bool skipProximity);
    /// The three corner node ids of a triangular mesh face.
    void GetFaceCornerNodes(int meshFaceId, int out[3]) const;
    /// Builds, meshes and stores the volume of every region.
    void MeshVolumes();
    /// One surface model per region (and its region id); with `pyramids` the pyramid stage of
    /// the volume mesher runs on each.
    void BuildRegionModels(std::vector<std::unique_ptr<KTools::FemModel>>& models, KTools::List<int>& regionIds,
                           bool pyramids);
    /// Adds the nodes and solid elements of the volume models (same positions as regionIds).
    void StoreVolumeElements(const std::vector<std::unique_ptr<KTools::FemModel>>& models,
                             const KTools::List<int>& regionIds, bool reverse);
    /// Writes the crack-face triangles, the template crack faces and the node pairs.
    void ExportCrackFaces(CrackFaceMesh& record) const;

    // --- Parts of the insertion step ------------------------------------------------------------
    /// Moves the control points of every retained face onto the least-squares plane of them all;
    /// points without a plane (all on one line) are left as they are.
    void FlattenRetainedFaces();
    /// Splits every quad pair of the input mesh along its longer pair of sides (skipping a pair
    /// whose candidate sides end on flagged nodes), enters the new vertices in the node table
    /// (kind 1) and replaces the model by its re-triangulated copy. The model's vertex counter is
    /// only ever raised (the running id counts faces); afterwards the running id lies past every
    /// face id of the new model.
    void SplitQuadPairs(int* runningId);

    // --- Flaw rebuild from the cut model --------------------------------------------------------
    /// Fills the region's (empty) flaw from the crack-surface faces of the cut model: one cubic
    /// facet per triangle of every crack face, the fronts as chains of front segments, and the
    /// input fronts that the cut merged, split or lost. SurfMeshError when a listed crack face
    /// has no geometry, a triangle names a position outside its face's loop, or an input front
    /// vertex has no point.
    void RebuildFlaw(const Flaw& input);

    // --- Containment tests of the flaw rebuild --------------------------------------------------
    /// For every region of the model with an id that is not negative (region-table order): its
    /// id and the table of its faces. Both outputs are emptied first.
    void CollectRegionFaces(KTools::List<int>& regionIds, KTools::List<KTools::Dict<int, int>>& faceTables) const;
    /// True when the point lies inside one of the regions: the solid angles of a region's faces
    /// (oriented for it) sum to about 4 pi from inside and 0 from outside.
    bool PointInsideRegions(const KTools::Vec3D& point, const KTools::List<int>& regionIds,
                            const KTools::List<KTools::Dict<int, int>>& faceTables) const;
    /// The signed solid angle of a planar polygon (n >= 3 points) seen from the point; 0 from a
    /// point on the line of an edge, for a polygon without area and for fewer than three points.
    static double SolidAngle(const KTools::Vec3D& point, const KTools::List<KTools::Vec3D>& polygon);

    // --- Front lines of an insertion without templates -----------------------------------------
    /// A front as the insertion left it: its id, whether it is closed and its model vertices in
    /// order (a closed front repeats its first vertex at its end).
    struct FrontChain {
        int frontId = 0;
        bool closed = false;
        KTools::List<int> vertices;
    };
    /// Takes the insertion's front node lists as chains of model vertices and drops the output
    /// nodes the lists numbered for themselves (every id from `firstListedId` on): no element
    /// uses them, the mesh puts its own nodes along the front curves. A chain is numbered as the
    /// flaw front (index) holding its first vertex, else keeps the lists' own number.
    void TakeFrontChains(RegionMeshOutput& output, int firstListedId, const Flaw& flaw);
    /// The output's front lines from the placed nodes of the model edges along each front chain.
    /// SurfMeshError when a pair of chain vertices lies on no model edge or the edges along the
    /// chain do not follow it.
    void FrontLinesFromEdgeNodes();

    // --- Parts of the surface meshing ---------------------------------------------------------
    /// The mesher's input of one mesh face: per loop its node ids and the unit directions into
    /// the face of the segment starting at each; the smallest vertex size of its boundary (-1
    /// when it has no segment entries). SurfMeshError when a segment lies under no face.
    void BuildFaceLoops(int meshFaceId, KTools::List<KTools::List<int>>& loops,
                        KTools::List<KTools::List<KTools::Vec3D>>& directions, double& smallestSize) const;
    /// The mesh of a template face whose one boundary loop carries only its three or four
    /// corner nodes: that polygon split into triangles (a quadrilateral along its shorter
    /// diagonal), wound as the surface mesher winds its triangles, so that it meets the
    /// template element's face without a node inside. False, with nothing stored, for any
    /// other face.
    bool MeshTemplateFace(int meshFaceId, int flags);
    /// Meshes one mesh face and copies the mesh onto its twin.
    void MeshFace(int meshFaceId, KTools::Dict<int, KTools::Vec3D>& nodes,
                  KTools::Dict<int, KTools::UPair<int>>& partners);
    /// The mirrored copy of a meshed face onto its twin.
    void CopyTwinFaceMesh(int meshFaceId, int twinId, int flags, const KTools::List<KTools::List<int>>& loops,
                          KTools::Dict<int, KTools::Vec3D>& nodes, KTools::Dict<int, KTools::UPair<int>>& partners);
    /// Picks one of two twin nodes for a node on an edge with two twins.
    int ChooseTwinNode(const KTools::UPair<int>& candidates, const KTools::UPair<int>& twinEdges, const int element[3],
                       const KTools::Dict<int, KTools::Vec3D>& nodes) const;

    // --- Fields, in declared order ------------------------------------------------------------
    int nextPointId = 1;
    /// What takes the region's coordinates to the model's where a log line names a place (the
    /// crack region meshes a copy shifted by minus its centre).
    KTools::Vec3D modelOffset;
    KTools::Dict<int, NewPoint>* nodeTable = nullptr;   ///< not owned
    KTools::Dict<int, int>* regionMaterials = nullptr;  ///< region -> material; not owned
    KTools::Dict<int, int>* flaggedNodes = nullptr;     ///< not owned
    KTools::Dict<int, KTools::Vec3D> meshNodes;
    KTools::Dict<int, KTools::List<Element>> faceElements;
    KTools::Dict<int, int> faceFlags;
    KTools::Dict<int, std::unique_ptr<Template3D>> templates;  ///< copies of the inserted templates, by front
    KTools::Dict<int, int> twinNodes;
    std::unique_ptr<UncrackedFaceIndex> uncrackedFaceIndex;
    SolidModel* model = nullptr;                           ///< not owned
    KTools::List<QuadPair>* quadPairs = nullptr;           ///< not owned
    KTools::Dict<int, int>* intersectionTable = nullptr;   ///< not owned
    bool quadFlag = false;
    CrackFaceSet crackFaces;
    OutputMesh* idCounters = nullptr;  ///< not owned
    TemplateInsert::EdgeTables templateEdges;  ///< fixed vertex pairs and node links of the templates
    StatusCallback status = nullptr;
    int statusInterval = -1;
    void* statusData = nullptr;
    Flaw flaw;
    MeshEdgeNodes edgeNodes;  ///< the edge-node placer: vertex sizes and the nodes along every model edge
    NodeNumbering nodeNumbering;              ///< placer node ids <-> output node ids
    KTools::List<FrontChain> frontChains;     ///< fronts waiting for their edge nodes (no templates)
    KTools::Dict<int, int> unrefinedNodes;    ///< nothing fills it yet; the placer reads it
    std::unique_ptr<KTools::Dict<int, KTools::List<int>>> nodeRegions;
    MeshParams meshParams;
    std::vector<std::unique_ptr<KTools::FemModel>> regionModels;
    KTools::List<int> regionMaterialsOut;
    KTools::Dict<int, int> coarseningTable;
    KTools::Dict<int, double> retainedFaces;

    bool symmetric = false;
    KTools::Dict<int, int> symmetryFaces;  ///< set of solid-model face ids

private:
    /// The test hooks: true when the step is to pass as done without running.
    bool Step(int step) const;
    /// The ordered nodes of a model edge from the placer, or null.
    const KTools::List<MeshEdgeNodes::EdgeNode>* EdgeNodeList(int edgeId) const
    {
        const MeshEdgeNodes::EdgeData* data = edgeNodes.edgeData.Lookup(edgeId);
        return data != nullptr ? &data->nodes : nullptr;
    }
    /// The node table as the placer reads it (id -> position).
    NodeTable NodePositions() const;
    void Report(int stage, int index) const
    {
        if (status != nullptr) status(stage, index, statusData);
    }
};

}  // namespace Msh3D
