#pragma once
// Msh3D::CrackRegion3D: the front end of the crack-insertion mesher. The core creates one per
// flaw insertion and feeds it the uncracked FE mesh: nodes and solid elements of a volume model,
// or nodes, boundary facets and region materials of a surface model. The element feed builds
// the boundary finder's face tables and the edge mid-side map as it goes. The errors the mesher
// recognises are nested classes here, so callers catch them by the region's names.
#include <memory>
#include <ostream>
#include <vector>

#include "ktools/base/dict.hpp"
#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/topology/mesh_topology.hpp"
#include "mesh_common/mesh_params.hpp"
#include "mesh_common/template_params.hpp"
#include "msh3d/region/edge_mid_map.hpp"
#include "msh3d/region/find_mesh_bound.hpp"
#include "msh3d/region/mesher_flaw.hpp"
#include "msh3d/region/region_records.hpp"
#include "msh3d/remesh/rmsh_region.hpp"
#include "msh3d/region/solid/solid_model.hpp"
#include "msh3d/region/template3d.hpp"

namespace Msh3D {

class CrackRegion3D {
public:
    /// The changes that let a region the meshers could not fill go, as a failure's text ends:
    /// each makes the new mesh round the flaw less abrupt between the template and the model's
    /// elements, or gives it more room.
    static constexpr const char* kCoarseWaysOn =
        "; ways on: a finer mesh of the model near the flaw (elements no larger than a few template radii), a "
        "larger flaw box (the region meshed anew) or another template radius (temp_radius)";

    // --- Errors: each carries only its message.
    struct DuplicateNodeError : KTools::TextError {
        DuplicateNodeError() : TextError("duplicate node id specified") {}
    };
    struct DuplicateElemError : KTools::TextError {
        DuplicateElemError() : TextError("duplicate element id specified") {}
    };
    struct OrderMismatchError : KTools::TextError {
        OrderMismatchError() : TextError("element order mismatch") {}
    };
    struct InvalidFlawError : KTools::TextError {
        InvalidFlawError() : TextError("invalid flaw description") {}
    };
    /// The text names the stage, the mesh face and the place in the model's coordinates when
    /// the surface mesher said them.
    struct SurfMeshError : KTools::TextError {
        SurfMeshError() : TextError("surface meshing error") {}
        explicit SurfMeshError(const KTools::String& text) : TextError(text) {}
    };
    /// The text says what the volume mesher met and what would let it go.
    struct VolumeMeshError : KTools::TextError {
        VolumeMeshError() : TextError("volume meshing error") {}
        explicit VolumeMeshError(const KTools::String& text) : TextError(text) {}
    };
    /// The text says how many attempts failed and where the last one stopped (model coordinates).
    struct Max3DRestartError : KTools::TextError {
        Max3DRestartError() : TextError("maximun restarts performed") {}
        explicit Max3DRestartError(const KTools::String& text) : TextError(text) {}
    };
    /// The text says which limit was passed and, for a front that left the region, where.
    struct Max3DElementsError : KTools::TextError {
        Max3DElementsError() : TextError("maximun allowed elements generated") {}
        explicit Max3DElementsError(const KTools::String& text) : TextError(text) {}
    };
    struct InsertInRetained : KTools::TextError {
        InsertInRetained() : TextError("insert in retained face") {}
    };
    struct WatertightMeshError : KTools::TextError {
        explicit WatertightMeshError(int faceId);
    };
    struct WatertightLeakError : KTools::TextError {
        WatertightLeakError() : TextError("error forming watertight model") {}
    };
    struct TemplateSurfaceError : KTools::TextError {
        TemplateSurfaceError() : TextError("error conforming template to surface") {}
    };
    struct FlawNotInsideError : KTools::TextError {
        FlawNotInsideError() : TextError("the flaw does not appear to be in the body") {}
    };
    /// A new mid-side node whose end nodes are not both output nodes: the deck would get a node
    /// without a position.
    struct MidNodePositionError : KTools::TextError {
        MidNodePositionError(int mid, int a, int b);
        int mid, a, b;
    };
    /// Caught by the core as "Error adding pyramid element"; raised by no stage today.
    struct PyramidError : KTools::TextError {};

    enum Shape : int { TET = 0, PYRAMID = 1, WEDGE = 2, BRICK = 3 };

    /// Element record: id, region, shape, order (0 linear, 1 quadratic) and up to 20 node ids in
    /// the FE model's node order (4/10, 5/13, 6/15 or 8/20 used).
    struct ElemRecord {
        int id = 0;
        int region = 0;
        int shape = TET;
        int order = 0;
        int nodes[20] = {};
    };

    /// A boundary facet of a surface model: 3 or 4 corners (the fourth -1 for a triangle), the
    /// regions on its two sides and whether it is retained.
    struct BoundaryFacet {
        int id = 0;
        int nodes[4] = {-1, -1, -1, -1};
        int rgn0 = -1;
        int rgn1 = -1;
        bool retained = false;
    };

    // The records the remesh region shares with the crack region live with the region.
    using QuadPair = Msh3D::QuadPair;
    using NewPoint = Msh3D::NewPoint;
    using OutputBoundary = Msh3D::CrackFaceMesh;
    using OutputElem = Msh3D::OutputElem;
    using OutputMesh = Msh3D::OutputMesh;

    /// A completed element: its quadratic node list and its region.
    struct ElemNodeList {
        KTools::List<int> nodes;
        int region = 0;
    };

    /// Four node ids of a quadrilateral kept for volume meshing.
    struct QuadNodes {
        int nodes[4] = {0, 0, 0, 0};
    };

    /// What the cracked-model builder needs of one front's template.
    struct FrontTemplateInfo {
        KTools::List<int> frontNodeCounts;  ///< per chain: 2P - 1 for P sections
        int numRings = 0;
        int numCirc = 0;
        int numSectionNodes = 0;
        int numLayerNodes = 0;
        int sectionTipOffset = 0;
        int layerTipOffset = 0;
        int startElemId = 0;
        KTools::List<KTools::List<int>> sectionNodes;  ///< per chain
        KTools::List<int> ringStarts;                  ///< empty for a crack template
        bool closed = false;
        bool symmetric = false;
        bool notch = false;
        bool tets = false;
    };

    /// The status callback: (stage, count, user data); it may throw to cancel, and the exception
    /// passes through unchanged. Stages: 0 meshing starts, 3 flaw geometry, 4 surface meshing;
    /// the remesh region reports 1 (intersection) and 5 (each volume sub-region, from 0).
    using StatusCallback = RmshRegion3D::StatusCallback;

    /// Loads the meshing parameters from the settings; everything else empty.
    CrackRegion3D();
    CrackRegion3D(const CrackRegion3D&) = delete;
    CrackRegion3D& operator=(const CrackRegion3D&) = delete;

    // --- The FE model feed. A refused item leaves the region unchanged.
    /// DuplicateNodeError when the id was fed before.
    void AddNode(int id, const KTools::Vec3D& xyz, bool retained);
    /// DuplicateElemError when the id was fed before; OrderMismatchError when the region does
    /// not adopt the element's order and it differs. Shapes outside 0..3 are stored only.
    void AddElem(const ElemRecord& e);
    /// `nodes` holds 3 or 4 node ids (std::invalid_argument otherwise); a facet fed again
    /// under the same id replaces the earlier one.
    void AddBoundaryFace(int id, const KTools::List<int>& nodes, int rgn0, int rgn1, bool retained);
    void AddRegionMaterial(int region, int material);
    /// New nodes and elements of the remesh are numbered above these ids as well as above the
    /// fed ones: the model's other nodes and elements (reference nodes, beams, ...) keep theirs.
    void ReserveIds(int highestNodeId, int highestElemId);
    /// Enters every stored element into a fresh mesh topology (`topology`); its errors pass to
    /// the caller.
    void LoadTopology();

    // --- Insertion entries (the built-in volume mesher). The flaw handed in is not changed.
    /// A crack: an open flaw surface (InvalidFlawError otherwise); every front gets a template
    /// radius, fronts follow their facets' winding.
    void InsertCrack(const Flaw& flaw);
    /// A notch or void: a closed flaw surface (InvalidFlawError otherwise); the interior is an
    /// inclusion of the INCLUSION_MAT_NAME material when one is named (not "NONE"), else a void.
    void InsertNotch(const Flaw& flaw);

    // --- Insertion entries for an outside volume mesher: they stop after the surface meshes and
    // append one surface mesh per volume sub-region to `meshes` (ABAQUS or ANSYS conventions by
    // `abaqus`); AddExternalVolumeMeshes takes the volume meshes back, one per surface mesh, in
    // their order, and finishes the insertion. The stages' errors pass through unchanged.
    void PrepareCrackSurfaces(const Flaw& flaw, std::vector<std::unique_ptr<KTools::FemModel>>& meshes, bool abaqus);
    void PrepareNotchSurfaces(const Flaw& flaw, std::vector<std::unique_ptr<KTools::FemModel>>& meshes, bool abaqus);
    /// std::logic_error when no Prepare entry ran before.
    void AddExternalVolumeMeshes(const std::vector<std::unique_ptr<KTools::FemModel>>& meshes);

    /// The template summary of front `frontId`: all zeros and empty lists when no template has
    /// that front or its template is not written to the model (WITHOUT_TEMPLATE).
    FrontTemplateInfo GetFrontTemplateInfo(int frontId) const;

    void SetStatusCallback(StatusCallback callback, int interval, void* userData)
    {
        status = callback;
        statusInterval = interval;
        statusData = userData;
    }

    // --- Boundary of the fed mesh into the solid model.
    /// Fills the solid model with the boundary triangles of the fed mesh (the boundary finder's
    /// faces for a volume model, the fed facets for a surface model), flags the retained
    /// vertices, enters the boundary corners as new points and the region materials; with an
    /// inclusion material (>= 0) makes the inclusion's region and gives it to the flaw. Answers
    /// element face key (element id x 10 + face) -> (first, second or -1) solid face ids.
    KTools::Dict<int, KTools::UPair<int>> BuildSolidBoundary(Flaw& flaw, int inclusionMaterial);

    // --- Trace records and the options that write them. A record is written only while the
    // trace flag is set and a stream is attached; the setters act either way.
    void TraceMeshParams(const MeshParams& params);
    void SetIdplFlag(int flag);
    /// Face keys (element id x 10 + face index) of the symmetry plane.
    void SetSymmetryFaces(const KTools::Dict<int, int>& faceKeys);
    void AddRetainedVertex(int nodeId, int flag);
    void SetTemplateParams(const TemplateParams& params);
    void SetKinkAngle(double degrees);
    void SetPlanarSeed(double degrees, int minFacets);
    /// Keeps region `region` as it is (volume model): its elements stay out of the remesh and
    /// come into the output with their ids, nodes and positions; the faces the rest shares with
    /// it keep their mesh. A flaw that cuts the region, or lies inside it, is refused
    /// (InsertInRetained), and so is any flaw when every element is retained.
    void AddRetainedRegion(int region);

    // --- Quadratic completion of the output mesh.
    /// Gives every output element its quadratic node list with shared mid-side nodes and
    /// places the new mid-side nodes (quarter points at the front when asked); sorts the crack
    /// and notch faces, pairs the crack faces, extends the twins and the front lines. Throws
    /// MidNodePositionError when a new mid-side node cannot be placed.
    void CompleteElements();

    /// Quality of the quadrilateral of four node ids, in the order given: 1 for a square, near 0
    /// for a sliver.
    double QuadQuality(const KTools::List<int>& corners) const;

    MeshParams meshParams;

    KTools::Dict<int, KTools::Vec3D> nodes;
    KTools::Dict<int, int> nodeFlags;
    int lastNodeId = 0;
    /// The fed elements; once the region is prepared for meshing, only the retained regions'.
    KTools::Dict<int, ElemRecord> elems;
    bool adoptOrder = true;
    int elemOrder = 0;
    int lastElemId = 0;
    EdgeMidMap midNodes;
    FindMeshBound boundFinder;
    bool boundaryGiven = false;
    KTools::Dict<int, BoundaryFacet> boundaryFaces;
    int nextFaceId = 1;
    bool zeroFaceId = false;
    KTools::Dict<int, int> regionMaterials;
    KTools::Dict<int, int> regionMaterialCopy;
    /// Made by LoadTopology. The insertion loads it only to check the fed mesh (a face met by a
    /// third element, or twice with one winding, throws) and lets it go at once: it holds some
    /// hundreds of bytes per fed element, which would otherwise stay through the whole meshing.
    std::unique_ptr<KTools::MeshTopo3D> topology;

    TemplateParams templateParams;
    SolidModel solidModel;
    TopoReconOptions topoOptions;  ///< copied into the solid model whenever it changes
    KTools::Vec3D centre;          ///< the shift applied to every coordinate while meshing
    int isCrack = 0;
    Flaw resultFlaw;               ///< the flaw as inserted, after meshing

    KTools::Dict<int, NewPoint> newPoints;
    KTools::Dict<int, int> quadPairs;      ///< solid face id -> the other triangle's id
    KTools::List<QuadPair> quadPairList;
    OutputBoundary outputBoundary;
    OutputMesh output;
    /// The front templates, one per front, filled by template insertion.
    std::vector<std::unique_ptr<Template3D>> templates;

    bool traceFlag = false;
    std::ostream* trace = nullptr;  ///< not owned
    int idplFlag = 0;
    bool symmetric = false;
    KTools::List<int> symmetryFaces;
    double kinkAngle = 0.0;
    bool planarSeed = false;
    double planarAngle = 0.0;
    int planarFacets = 0;
    KTools::Dict<int, int> retainedRegions;
    /// The elements of the retained regions, in element-table order: left out of the remesh and
    /// put into the output as they were fed.
    KTools::List<int> keptElems;

    KTools::Dict<int, ElemNodeList> elemNodeLists;
    KTools::Dict<int, int> notchFaces;      ///< set of face keys
    KTools::Dict<int, int> notchFaceNodes;  ///< set
    KTools::Dict<int, int> crackFacePairs;  ///< upper face key -> lower face key or -1

    KTools::List<QuadNodes> quadNodes;
    KTools::List<int> frontNodeIds;
    KTools::List<KTools::Vec3D> frontNodePoints;

    StatusCallback status = nullptr;
    int statusInterval = -1;
    void* statusData = nullptr;

    /// The outside-mesher road: the flaw being inserted, the remesh region kept until the volume
    /// meshes return and the region ids of the prepared sub-regions.
    Flaw workFlaw;
    std::unique_ptr<RmshRegion3D> remeshRegion;
    KTools::List<int> externalRegionIds;

private:
    void Report(int stage) const
    {
        if (status != nullptr) status(stage, 0, statusData);
    }
    /// Steps 1 to 8 of the entries on a copy of the flaw; answers the copy.
    void AcceptFlaw(const Flaw& given, bool crack, bool outside, Flaw& flaw);
    /// The driver's steps up to the remesh region's creation, shared by both roads.
    KTools::Dict<int, KTools::UPair<int>> PrepareRegion(Flaw& flaw, int inclusionMaterial);
    /// InsertInRetained when a flaw vertex lies inside the retained regions (volume road, after
    /// the boundary finder has run over every element): a flaw wholly inside them crosses none
    /// of their faces.
    void RefuseFlawInsideRetainedRegions(const Flaw& flaw) const;
    /// A fresh boundary finder over the elements outside the retained regions, whose ids go to
    /// `keptElems`; InsertInRetained when no element is left to remesh.
    void LeaveRetainedRegionsOut();
    /// The kept elements and their corner nodes into the output, before quadratic completion
    /// gives them their mid-side nodes.
    void PutKeptElementsIntoOutput();
    /// A remesh region over this region's tables, its counters and parameters set.
    std::unique_ptr<RmshRegion3D> MakeRemesh();
    /// The insertion step with this region's templates and running face id.
    void InsertInto(RmshRegion3D& remesh, Flaw& flaw);
    /// The four edge-node steps, in order.
    void RunEdgeNodeSteps(RmshRegion3D& remesh, Flaw& flaw);
    /// The outside-mesher driver.
    void MeshRegionSurfaces(Flaw& flaw, std::vector<std::unique_ptr<KTools::FemModel>>& meshes, bool abaqus);
    void PrepareSurfaces(const Flaw& flaw, bool crack, std::vector<std::unique_ptr<KTools::FemModel>>& meshes,
                         bool abaqus);

    /// The trace stream when records are to be written, else null.
    std::ostream* Trace() const { return traceFlag ? trace : nullptr; }
    /// Places every mid-side node that is not yet an output node; answers in `unplaced` those
    /// whose end nodes are not both output nodes (mid-side id -> its edge).
    void PlaceMidNodes(KTools::Dict<int, KTools::UPair<int>>& unplaced);
    /// The entries' common steps, then the built-in driver.
    void Insert(const Flaw& flaw, bool crack);
    /// The built-in meshing driver over the working flaw.
    void MeshRegion(Flaw& flaw, int inclusionMaterial);
    /// Computes the centre of the input nodes and shifts the nodes and the flaw by minus it.
    void ShiftToCentre(Flaw& flaw);
    /// Moves the nodes and the flaw's vertices and facet triangles back.
    void UndoShift(Flaw& flaw);
    static KTools::Vec3D NodeCoordLookup(int nodeId, void* self);
};

}  // namespace Msh3D
