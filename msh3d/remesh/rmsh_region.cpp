/*
 * Carries a remeshing region through its setup and edge-node passes, and holds the test hooks that
 * can replace a pass. Each edge-node pass points the placer at the current model, asks the
 * EDGE_NODES hook whether to skip, then hands the placer the region's tables, with the node table
 * reduced to a copy of its positions. Flaw vertices must be entered before the placer's flaw pass.
 * Numbering comes last, because it ties the placed nodes to output ids shared with the templates
 * and derives the front lines from them.
 */
#include "msh3d/remesh/rmsh_region.hpp"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

#include "ktools/fem/fem_model.hpp"
#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D {

using KTools::List;
using KTools::Vec3D;

namespace {
// A function-local static is built on first use and returned by reference, so the setter replaces
// the one hook that all regions share.
std::function<bool(int)>& StepFailure()
{
    static std::function<bool(int)> failure;
    return failure;
}
std::function<void(int, const RmshRegion3D&)>& StepObserver()
{
    static std::function<void(int, const RmshRegion3D&)> observer;
    return observer;
}
}  // namespace

void RmshRegion3D::SetStepObserver(std::function<void(int, const RmshRegion3D&)> observer)
{
    StepObserver() = std::move(observer);
}

void RmshRegion3D::SetStepFailure(std::function<bool(int)> failure) { StepFailure() = std::move(failure); }

RmshRegion3D::RmshRegion3D(SolidModel* solid, KTools::Dict<int, NewPoint>* nodes, OutputMesh* counters,
                           KTools::Dict<int, int>* materials, KTools::List<QuadPair>* pairs,
                           KTools::Dict<int, int>* flagged, KTools::Dict<int, int>* intersections, bool quads)
    : nodeTable(nodes),
      regionMaterials(materials),
      flaggedNodes(flagged),
      model(solid),
      quadPairs(pairs),
      intersectionTable(intersections),
      quadFlag(quads),
      idCounters(counters)
{
    meshParams.LoadSettings();
    edgeNodes.solid = model;
}

RmshRegion3D::~RmshRegion3D()
{
    if (uncrackedFaceIndex && uncrackedFaceIndex->tree) uncrackedFaceIndex->tree->Clear();
}

bool RmshRegion3D::Step(int step) const
{
    // Calling an empty std::function throws std::bad_function_call, so both hooks are tested
    // first; with no failure function the answer is false and the step runs.
    if (StepObserver()) StepObserver()(step, *this);
    return StepFailure() && StepFailure()(step);
}

NodeTable RmshRegion3D::NodePositions() const
{
    // A fresh snapshot on each call: vertices entered in the node table afterwards are not in it,
    // so callers insert first. Without a node table it is empty.
    NodeTable positions;
    if (nodeTable != nullptr)
        for (auto it = nodeTable->Begin(); it.Valid(); it.Next()) positions.Insert(it.Key(), it.Value().point);
    return positions;
}

void RmshRegion3D::BuildUncrackedFaceIndex()
{
    uncrackedFaceIndex.reset();
    uncrackedFaceIndex = std::make_unique<UncrackedFaceIndex>();
    if (model == nullptr) return;
    // A vertex missing from the node table takes the model's own position; one missing from
    // both is refused rather than read as garbage.
    auto point = [this](int id) -> Vec3D {
        if (nodeTable != nullptr)
            if (const NewPoint* p = nodeTable->Lookup(id)) return p->point;
        if (const SolidModel::Vertex* v = model->vertices.Lookup(id)) return v->point;
        throw std::runtime_error("uncracked-face index: vertex " + std::to_string(id) + " has no point");
    };
    for (const int face : model->GetFaceIds()) {
        const List<int> vertices = model->GetFaceVertices(face);
        // A face enters as the triangle of its first three vertices; a shorter one is skipped
        // before any lookup, so it cannot raise the missing-point error.
        if (vertices.Count() < 3) continue;
        uncrackedFaceIndex->AddTriangle(face, point(vertices[0]), point(vertices[1]), point(vertices[2]));
    }
    uncrackedFaceIndex->Build();
}

void RmshRegion3D::PrepareFlawNodes(const Flaw& given)
{
    // Passing FLAW_NODES as done skips the whole method, so the EDGE_NODES hook is not asked
    // either.
    if (Step(FLAW_NODES)) return;
    if (nodeTable != nullptr)
        for (auto it = given.vertices.Begin(); it.Valid(); it.Next())
            nodeTable->Insert(it.Key(), NewPoint{it.Value(), 2, 0});
    edgeNodes.solid = model;
    if (Step(EDGE_NODES)) return;
    edgeNodes.SetFlawCels(given, NodePositions(), false);
}

// The insertion step itself is in rmsh_region_insert.cpp.

void RmshRegion3D::PrepareTemplateEdges()
{
    edgeNodes.solid = model;
    if (Step(EDGE_NODES)) return;
    edgeNodes.SetVertexCels(NodePositions(), crackFaces.vertexCopies, templates);
}

void RmshRegion3D::PlaceEdgeNodes()
{
    edgeNodes.solid = model;
    if (Step(EDGE_NODES)) return;
    edgeNodes.InitCurveSegments(templateEdges.fixedPairs, templateEdges.nodeLinks, crackFaces.vertexCopies);
}

void RmshRegion3D::AdjustCrackMouth(const Flaw& given)
{
    edgeNodes.solid = model;
    if (Step(EDGE_NODES)) return;
    edgeNodes.ComputeCurveCels(given, crackFaces.vertexCopies, crackFaces.twinFaces, meshParams.do_coarsen_crack_mouth,
                               NodePositions(), unrefinedNodes, templates, nextPointId);
}

void RmshRegion3D::NumberEdgeNodes()
{
    edgeNodes.solid = model;
    if (Step(EDGE_NODES)) return;
    if (idCounters == nullptr) throw std::invalid_argument("edge-node numbering: the region has no id counters");
    // Output ids continue the id counters; the retained nodes keep their own.
    nodeNumbering.nextMeshId = std::max(nodeNumbering.nextMeshId, idCounters->nextNodeId);
    // A point that already has an output node (a template point, a front node) keeps it: the
    // surface meshes must meet the template elements in their own nodes, not in copies at the
    // same places.
    for (auto it = idCounters->templateNodes.Begin(); it.Valid(); it.Next())
        if (!nodeNumbering.meshOfNode.Contains(it.Key())) {
            nodeNumbering.meshOfNode.Insert(it.Key(), it.Value());
            nodeNumbering.nodeOfMesh.Insert(it.Value(), it.Key());
        }
    const KTools::Dict<int, int> none;
    KTools::Dict<int, Vec3D> placed;
    edgeNodes.PlaceCurveNodes(NodePositions(), flaggedNodes != nullptr ? *flaggedNodes : none, nullptr, nodeNumbering,
                              placed);
    // The larger value wins, so the shared counter is not lowered: from 501, a placer that ends at
    // 540 moves it to 540, and one that numbers nothing leaves it at 501.
    idCounters->nextNodeId = std::max(idCounters->nextNodeId, nodeNumbering.nextMeshId);
    for (auto it = placed.Begin(); it.Valid(); it.Next()) meshNodes.Insert(it.Key(), it.Value());
    // The new numbers go back to the shared table, which ExportCrackFaces reads to translate
    // template nodes; ids already there keep their entry.
    for (auto it = nodeNumbering.meshOfNode.Begin(); it.Valid(); it.Next())
        if (!idCounters->templateNodes.Contains(it.Key())) idCounters->templateNodes.Insert(it.Key(), it.Value());
    FrontLinesFromEdgeNodes();
}

void RmshRegion3D::GetFaceCornerNodes(int meshFaceId, int out[3]) const
{
    const SolidModel::TopoFace* face = model != nullptr ? model->topoFaces.Lookup(meshFaceId) : nullptr;
    if (face == nullptr || face->loops.Count() == 0 || face->loops[0].Count() < 3)
        throw std::invalid_argument("face corner nodes: mesh face " + std::to_string(meshFaceId) +
                                    " is not a triangle of the model");
    // The loop holds signed model edges: a positive one starts at its first node, a negative one
    // runs backwards and starts at its last. For a loop {4, -7, 9} the corners are the first node
    // of edge 4, the last of edge 7 and the first of edge 9. An edge without nodes throws midway,
    // with the earlier corners already written.
    const List<int>& loop = face->loops[0];
    for (int k = 0; k < 3; ++k) {
        const int e = loop[k];
        const List<MeshEdgeNodes::EdgeNode>* nodes = EdgeNodeList(std::abs(e));
        if (nodes == nullptr || nodes->Count() == 0)
            throw std::invalid_argument("face corner nodes: model edge " + std::to_string(std::abs(e)) +
                                        " has no nodes");
        out[k] = e > 0 ? (*nodes)[0].node : (*nodes)[nodes->Count() - 1].node;
    }
}

}  // namespace Msh3D
