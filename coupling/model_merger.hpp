#pragma once
// KTools::ModelMerger: the correspondence of a local model (a part cut out of a model, perhaps
// cracked and remeshed since) and its global model, and the operations built on it: the split
// of a model into a submodel and its global remainder, the merge of a cracked local model into
// a copy of its global model, and the completion of a local model from its global model.
//
// A merger lives on its caller's stack for one operation. The two models it matches belong to
// the caller; it reads them only. Where the meshes meet, local boundary corner nodes are matched
// to global nodes by id (a local model that kept the global ids) or by nearest coordinates (a
// renumbered cracked model), and mid-side nodes through their matched edge ends.
#include <functional>
#include <memory>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/fem/fem_model.hpp"

namespace KTools {

class KdTree;

class ModelMerger {
public:
    /// One face of one solid element: corner ids in the element's face order (the fourth -1 for
    /// a triangle), the element and the face's row in the topology table.
    struct FaceRecord {
        int corners[4] = {-1, -1, -1, -1};
        int elemId = 0;
        int faceIndex = 0;
    };
    /// Key: the three smallest corner ids, ascending. Faces met twice cancel.
    using FaceDict = Dict<UTriple<int>, FaceRecord>;
    /// Key: (smaller, larger) end node id; value: the mid-side node id, -1 for a linear edge.
    using EdgeDict = Dict<UPair<int>, int>;
    /// A set of ids: the keys, every value 0.
    using IdDict = Dict<int, int>;

    ModelMerger();
    ~ModelMerger();
    ModelMerger(const ModelMerger&) = delete;
    ModelMerger& operator=(const ModelMerger&) = delete;

    // ----- Correspondence -----

    /// The model readers' entry: matches the local boundary nodes by id (a local node set of a
    /// tie excluded unless retained), then the mid-side nodes; result gets every matched local
    /// node id, corner and mid-side alike, in no meaningful order.
    void MatchNodes(const FemModel& local, const FemModel& global, const IdDict& retained, List<int>& result);
    /// tolerance = 1e-6 times the smaller shortest edge of the two models.
    void SetTolerance();
    /// Skin faces, edges, boundary corner nodes, bounding box and shortest edge of the local
    /// model's solid elements. A local model without solid elements leaves everything empty.
    void CollectLocalBoundary();
    /// Skin faces and edges of the global solid elements that touch the local box, and the tree
    /// of their corner nodes.
    void CollectGlobalCandidates();
    /// Each local node to match gets the nearest global candidate in the box around it of half
    /// width mergeTolerance, or 0.05 x the shortest local edge while mergeTolerance is negative.
    void MatchByCoordinates();
    /// Each local boundary node gets the global node of the same id when their points lie within
    /// the tolerance. Node sets named by the local model's ties are excluded unless retained.
    void MatchByIds(const IdDict& retained);
    /// Mid-side nodes of matched local edges whose global edge carries the same mid-side id.
    void MatchMidsideNodes(bool quiet);
    /// Toggles the faces and inserts the edges of one solid element (types 0 to 7; any other
    /// adds nothing).
    static void AddElemTopology(const FemModel::Elem& elem, FaceDict& faces, EdgeDict& edges);

    // ----- Merge of the cracked local model into the global model -----

    /// Merges the local model into `merged`, which holds the global model on entry: the local
    /// model's nodes, elements, sets, surfaces, load steps, sections, coordinate systems,
    /// constraint tables, pass-through blocks and model values go in beside the global model's,
    /// which stay as they were, in their order (no copy of the global model is made: a caller
    /// that keeps it merges into a copy). Without `renumber` (connection type MERGE) a local node
    /// matched to a global node takes that node's id; every other local node and every local
    /// solid element gets a new id above the global ones. Afterwards nodeMap and elementMap hold
    /// local id -> merged id, and changedGlobalElement names the first global element the merge
    /// changed (a local other element under its id, as ChangedGlobalElement words it), empty when
    /// none. Failures are warnings only.
    void MergeCrackedLocal(const FemModel& local, FemModel& merged, bool renumber);
    /// Faces of the cut surface that the two meshes of `merged` do not share: corner faces whose
    /// corners are all nodes of `cutSet` (the global model's cut-surface nodes, which keep their
    /// ids in a merge without renumbering) held by other than exactly two elements (one: a face
    /// left open; three or more: elements overlapping there), and faces whose two holders hold
    /// them by their corners but not by the same mid-side nodes (a quadratic local face against
    /// a linear global one). Where the cracked local model did not keep the global model's faces
    /// there, the two meshes touch without sharing their nodes and a solve of the merged model
    /// carries no load, or not all of it, across the cut; 0 when they meet face to face, node for
    /// node. `firstFace`, when given and a face is counted, gets the first such face's corners.
    static int UnsharedCutFaces(const FemModel& merged, const FemModel::IdSet& cutSet,
                                List<int>* firstFace = nullptr);
    /// The first element of `global` (solid elements, then other elements) that `merged` does not
    /// hold as `global` gives it, under its id with its type, section and node list, named with
    /// what differs ("solid element 12: its node list differs"); empty when every one is there
    /// unchanged. A merge keeps the elements outside the local model as they are.
    static String ChangedGlobalElement(const FemModel& global, const FemModel& merged);
    /// A new condition in merged copying bc of the local model (localModel, whose set and
    /// surface names it reads) with its target translated (sets and surfaces by name, nodes and
    /// elements through the maps); its id. A target that
    /// cannot be translated is -1: the caller drops such a condition.
    int CopyBoundCond(FemModel& merged, const FemModel::BoundCond& bc);
    /// Adds the local model's per-step "pass_through_blocks" to the merged steps of the same
    /// index, leaving out blocks the merged step holds already.
    void MergePassThroughBlocks(FemModel& merged);

    // ----- Split of a model into a local submodel and its global remainder -----

    /// Fills the two models (emptied first, keeping their load-step lists) with the listed solid
    /// elements and the rest, each with its nodes, sets, surfaces, load steps, properties and
    /// connections, under the source's ids; the cut surface becomes the local node set
    /// "AUTO_CUT_SURF" and the global node set "GLOBAL_CONNECT_SURF".
    void SplitSubmodel(const FemModel& source, const List<int>& localElems, FemModel& local, FemModel& global);
    /// Whether model a, and model b, hold a surface or a node set of any of the names.
    static void FindNamedSets(const List<String>& names, const FemModel& a, const FemModel& b, bool& inA, bool& inB);
    /// Adds the node ids of a surface element (3, 4, 6 or 8 nodes; a collapsed quadrilateral
    /// without its repeated corner) to set.
    static void CollectShellNodes(const FemModel::Elem& elem, IdDict& set);

    // ----- Completion of a local model from its global model -----

    /// Gives the local model the nodes its elements name but lacks and the sections it lacks,
    /// from the global model; makes it hold as many load steps as the global one (a local
    /// model with more steps logs "Local model has more load steps than global" and keeps
    /// them); copies into each local step after the first the markers of the global step of
    /// the same index: "modal_step" = "yes", else "modal_dynamic" = "yes"; the text of
    /// "CFT_new_load_step", else that of "CFT_added_to_load_step"; and "global_has_bcs" = 1
    /// when the global step carries boundary conditions or settings. The merger's own state is
    /// not used.
    void TransferLoadSteps(const FemModel& global, FemModel& local);

    // ----- State -----

    const FemModel* localModel = nullptr;
    const FemModel* globalModel = nullptr;
    FaceDict localFaces;
    FaceDict globalFaces;
    IdDict localBoundaryNodes;
    IdDict globalCandidates;
    Dict<int, int> localToGlobal;
    Dict<int, int> globalToLocal;
    EdgeDict localEdges;
    EdgeDict globalEdges;
    /// Local node id -> id in the merged model, of the last MergeCrackedLocal.
    Dict<int, int> nodeMap;
    /// Local solid element id -> id in the merged model, of the last MergeCrackedLocal.
    Dict<int, int> elementMap;
    /// The global element the last MergeCrackedLocal changed ("other element 100: its node list
    /// differs"); empty when it kept every one.
    String changedGlobalElement;
    double box[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    std::unique_ptr<KdTree> candidateTree;
    double smallestLocalEdge = -1.0;
    /// Distance within which a local node and the global node of its id are one node.
    double tolerance = 0.0001;
    /// The user's merge tolerance for the coordinate rule (model units; 0 takes only nodes at
    /// the same point); negative: none given. SetTolerance leaves it alone.
    double mergeTolerance = -1.0;

    /// How many global solid elements the last CollectGlobalCandidates took in (they touch the
    /// local box); for the benchmarks.
    int globalElemsWalked = 0;

private:
    void BuildCandidateTree(const List<int>& ids);
    // The steps of the merge after the sets and surfaces (load steps, sections, coordinate
    // systems, constraint tables, model values, crack-tip node names).
    void MergeLoadSteps(const FemModel& local, FemModel& merged);
    void MergeSections(const FemModel& local, FemModel& merged);
    void MergeCoordSystems(const FemModel& local, FemModel& merged);
    void MergeConstraints(const FemModel& local, FemModel& merged);
    void MergeModelValues(const FemModel& local, FemModel& merged);
    // The steps of the split after the cut surface.
    // nodeClass: a node's class by its id, -1 for a node of no class.
    void SplitConnections(const FemModel& source, const std::function<int(int)>& nodeClass, const IdDict& localElemSet,
                          FemModel& local, FemModel& global);
};

}  // namespace KTools
