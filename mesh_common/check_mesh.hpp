#pragma once
// CheckMesh: checks of an FE mesh that a translator has just read, for the defects that make
// crack insertion fail: a mesh stored twice, elements stored twice, flat or badly shaped
// elements, surfaces that nearly touch, elements hanging on by an edge or a node, and slivers of
// void between nodes that nearly touch. Reads the model it is given without changing it (no
// copy: a model of millions of elements would double its memory); the checks are selected by
// bits; findings are logged as warnings and handed back as element and node lists.
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "ktools/base/list.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/topology/exterior_faces.hpp"

class CheckMesh {
public:
    /// Check bits of Run (all five when checking is on).
    enum Check : int {
        kDoubledMesh = 1,
        kDoubledElems = 2,
        kAspectRatio = 4,        ///< bad aspect ratios, then nodes close to faces
        kExteriorFaces = 8,      ///< dangling elements (more than three exterior faces)
        kCloseNodes = 0x10,      ///< sliver voids
    };

    /// One triangle of the exterior surface.
    struct Triangle {
        int nodes[3] = {0, 0, 0};
    };

    /// A checker reading `model`, which must outlive it and stay unchanged while it is used;
    /// notes whether the model has solid elements (types 0 to 7).
    explicit CheckMesh(const KTools::FemModel& model);
    ~CheckMesh();
    CheckMesh(const CheckMesh&) = delete;
    CheckMesh& operator=(const CheckMesh&) = delete;

    /// Runs the checks of `flags` (Check bits). 1: no solid elements (lists untouched), or a
    /// doubled mesh or doubled elements; 2: any other finding, the offending ids in the lists;
    /// 0: nothing found. `elems` is emptied first; `nodes` is only appended to. A sliver void
    /// ends the run at once with 2.
    int Run(int flags, KTools::List<int>& elems, KTools::List<int>& nodes);

    /// More than half of the nodes have another node within the closeness tolerance.
    bool CheckDoubledMesh();
    /// Elements listing the same node ids (in any order) as an earlier element.
    bool CheckDoubledElements();
    /// Flat tetrahedra (volume 5e-8 or less) and exterior faces with a height-to-edge ratio
    /// below the aspect tolerance; fills the exterior face table for CheckNodesNearFaces.
    bool CheckAspectRatio(KTools::List<int>& elems);
    /// Exterior nodes closer than half the minimum edge length to an exterior triangle they do
    /// not belong to. Needs the face table of CheckAspectRatio.
    bool CheckNodesNearFaces(KTools::List<int>& nodes);
    /// Elements with more than three exterior faces, and pairs of elements whose faces should
    /// coincide but differ in one node; found for such pairs and for a lone wedge or hexahedron.
    bool CheckDanglingElements(KTools::List<int>& elems);
    /// Nodes within 1/100 of their shortest element edge of another node; lists the first
    /// such cluster.
    bool CheckSliverVoids(KTools::List<int>& nodes);

    /// Minimum height-to-edge ratio of an exterior triangle.
    double aspectTolerance = 0.01;
    /// CheckNodesNearFaces looks only at the nodes a point search tree finds near each
    /// triangle instead of at every exterior node: the same findings in the same order.
    bool nearFacesByTree = false;

private:
    struct NodeIndex;  // the model's node positions in a flat array, by id
    struct EdgeScan;   // shortest edges of the model and at each node
    struct ElemOrder;  // the elements in table order and in id order
    struct Crowding;   // which nodes have another node in their sliver box

    const NodeIndex& Nodes();
    const ElemOrder& Elems();
    const Crowding& Crowded();
    const EdgeScan& Edges();
    // The faces of every solid element into faces_, in element order, as the exterior face
    // table orders them; only needed when findings must be listed in that order.
    void FillFaceTable();
    // The face tests of CheckAspectRatio over faces_, in its order.
    bool TestTableFaces(KTools::List<int>& elems, std::set<int>& listed);
    // The exterior faces by the model's face collection, for listing disconnected pairs in its
    // order (and for models mixing section 0 with other sections).
    bool DanglingByCollection(KTools::List<int>& elems);

    KTools::ExteriorFaceTable faces_;
    bool faceTableFilled_ = false;
    // The exterior faces CheckAspectRatio found without the table (each face's corners as its
    // last element lists them, and its code), in no particular order.
    std::vector<std::pair<KTools::ExteriorFaceTable::FaceCorners, int>> exterior_;
    bool exteriorKnown_ = false;
    std::unique_ptr<NodeIndex> nodeIndex_;
    std::unique_ptr<EdgeScan> edgeScan_;
    std::unique_ptr<ElemOrder> elemOrder_;
    std::unique_ptr<Crowding> crowding_;
    const KTools::FemModel& model_;
    bool hasSolids_ = false;
    double minEdgeLength_ = 0.0;
    double closeTolerance_ = 0.0;
};
