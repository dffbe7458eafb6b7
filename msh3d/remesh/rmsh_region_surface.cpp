// Surface meshing of every mesh face: an untouched element face of the input mesh keeps its
// element, every other face is meshed by the advancing-front surface mesher, and a face with a
// twin (the other surface of a crack) gets a turned-over copy of its twin's mesh.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "ktools/base/except.hpp"
#include "msh3d/remesh/rmsh_region.hpp"
#include "msh3d/region/solid/solid_model.hpp"
#include "msh3d/surface/surface_mesher.hpp"
#include "ktools/io/platform.hpp"

namespace Msh3D {

using KTools::Dict;
using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

namespace {

// Face flag bit of a template boundary face.
constexpr int kTemplateFaceFlag = 64;

[[noreturn]] void Refuse(int meshFaceId, const std::string& why)
{
    throw RmshRegion3D::SurfMeshError("surface meshing error: mesh face " + std::to_string(meshFaceId) + ": " + why);
}

int FirstFaceFlags(const SolidModel& model, const SolidModel::TopoFace& meshFace, int meshFaceId)
{
    if (meshFace.faces.Count() == 0) Refuse(meshFaceId, "has no faces");
    const SolidModel::Face* face = model.faces.Lookup(std::abs(meshFace.faces[0]));
    if (face == nullptr) Refuse(meshFaceId, "its first face is not in the model");
    return face->flags;
}

// Whether the element face's node order turns about the mesh face as the surface mesher's
// elements do. The mesh face runs along its first face's vertex cycle when that face is listed
// positive; the element face turns with the face when three of the face's vertices come in its
// cycle in the same order. A face whose vertices are not all nodes of the element face says
// nothing of the turn, and the element face keeps its order.
bool TurnsWithMeshFace(const SolidModel& model, int signedFirstFace, const List<int>& elementNodes)
{
    const List<int> vertices = model.GetFaceVertices(std::abs(signedFirstFace));
    const int n = elementNodes.Count();
    int at[3] = {-1, -1, -1};
    for (int k = 0; k < 3 && k < vertices.Count(); ++k)
        for (int i = 0; i < n; ++i)
            if (elementNodes[i] == vertices[k]) at[k] = i;
    bool sameTurn = true;
    if (at[0] >= 0 && at[1] >= 0 && at[2] >= 0)
        sameTurn = (at[1] - at[0] + n) % n < (at[2] - at[0] + n) % n;
    return sameTurn == (signedFirstFace > 0);
}

}  // namespace

void RmshRegion3D::MeshSurfaces(bool skipProximity)
{
    if (Step(MESH_SURFACES)) return;
    edgeNodes.solid = model;
    if (!Step(EDGE_NODES)) {
        edgeNodes.SetSurfaceCels(meshParams, crackFaces.twinFaces);
        if (!skipProximity && meshParams.do_crack_proximity_refine)
            edgeNodes.RefineNearCrackFront(meshParams.surf_front_decay_ratio, templates);
    }

    Dict<int, int> done;
    for (const int id : model->GetTopoFaceIds()) {
        if (done.Contains(id)) continue;
        const SolidModel::TopoFace* meshFace = model->topoFaces.Lookup(id);
        if (meshFace == nullptr || meshFace->faces.Count() == 0) Refuse(id, "has no faces");

        // A face cut from an input element face whose nodes all have output ids keeps it.
        const int* elementFace = model->faceElementFaces.Lookup(std::abs(meshFace->faces[0]));
        const List<int>* inputNodes =
            elementFace != nullptr && *elementFace >= 0 ? model->elementFaceNodes.Lookup(*elementFace) : nullptr;
        bool retained = inputNodes != nullptr;
        if (retained)
            for (const int node : *inputNodes)
                if (!idCounters->templateNodes.Contains(node)) retained = false;
        if (retained) {
            if (inputNodes->Count() != 3 && inputNodes->Count() != 4)
                Refuse(id, "its input element face has " + std::to_string(inputNodes->Count()) + " nodes");
            const int flags = FirstFaceFlags(*model, *meshFace, id);
            const bool turns = TurnsWithMeshFace(*model, meshFace->faces[0], *inputNodes);
            const int n = inputNodes->Count();
            Element element;
            for (int k = 0; k < n; ++k) {
                const int input = (*inputNodes)[turns ? k : (n - k) % n];
                const int out = *idCounters->templateNodes.Lookup(input);
                const NewPoint* point = nodeTable != nullptr ? nodeTable->Lookup(input) : nullptr;
                if (point == nullptr) Refuse(id, "input node " + std::to_string(input) + " has no point");
                meshNodes.Insert(out, point->point);
                if (flags != 0) {
                    if (int* f = idCounters->nodeFlags.Lookup(out)) *f |= flags;
                    else idCounters->nodeFlags.Insert(out, flags);
                }
                element.nodes[k] = out;
            }
            List<Element> elements;
            elements.Append(element);
            faceElements.Insert(id, elements);
            faceFlags.Insert(id, flags);
            continue;
        }
        const int twin = meshFace->partner;
        if (twin < 0 && MeshTemplateFace(id, FirstFaceFlags(*model, *meshFace, id))) {
            done.Insert(id, 1);
            continue;
        }
        MeshFace(id, meshNodes, idCounters->twins);
        done.Insert(id, 1);
        if (twin >= 0) done.Insert(twin, 1);
    }
}

bool RmshRegion3D::MeshTemplateFace(int meshFaceId, int flags)
{
    if ((flags & kTemplateFaceFlag) == 0) return false;
    const SolidModel::TopoFace* meshFace = model->topoFaces.Lookup(meshFaceId);
    if (meshFace == nullptr || meshFace->loops.Count() != 1) return false;
    for (const int e : meshFace->loops[0]) {
        const List<MeshEdgeNodes::EdgeNode>* nodes = EdgeNodeList(std::abs(e));
        if (nodes == nullptr || nodes->Count() != 2) return false;
    }
    List<List<int>> loops;
    List<List<Vec3D>> directions;
    double smallest = -1.0;
    BuildFaceLoops(meshFaceId, loops, directions, smallest);
    if (loops.Count() != 1 || (loops[0].Count() != 3 && loops[0].Count() != 4)) return false;
    const List<int>& loop = loops[0];
    const int n = loop.Count();
    Vec3D p[4];
    for (int k = 0; k < n; ++k) {
        const Vec3D* point = meshNodes.Lookup(loop[k]);
        if (point == nullptr) return false;
        p[k] = *point;
    }
    // The side the surface mesher would give its triangles: its loop runs anticlockwise about
    // the surface normal, so the normal is the first side's direction crossed with the
    // direction into the face.
    const Vec3D normal = (p[1] - p[0]).Cross(directions[0][0]);
    List<Element> elements;
    auto add = [&](int a, int b, int c) {
        Element element;
        element.nodes[0] = loop[a];
        element.nodes[1] = loop[b];
        element.nodes[2] = loop[c];
        if ((p[b] - p[a]).Cross(p[c] - p[a]).Dot(normal) < 0.0) std::swap(element.nodes[1], element.nodes[2]);
        elements.Append(element);
    };
    if (n == 3) {
        add(0, 1, 2);
    } else if (quadFlag) {
        // The template element's face stays one quadrilateral, turned to the same side: the
        // volume mesher closes it with a pyramid that shares all its nodes.
        Element element;
        const bool turned = ((p[1] - p[0]).Cross(p[2] - p[0]) + (p[2] - p[0]).Cross(p[3] - p[0])).Dot(normal) < 0.0;
        for (int k = 0; k < 4; ++k) element.nodes[k] = loop[turned ? (4 - k) % 4 : k];
        elements.Append(element);
    } else if ((p[2] - p[0]).Length() <= (p[3] - p[1]).Length()) {
        add(0, 1, 2);
        add(0, 2, 3);
    } else {
        add(0, 1, 3);
        add(1, 2, 3);
    }
    faceElements.Insert(meshFaceId, elements);
    faceFlags.Insert(meshFaceId, flags);
    return true;
}

void RmshRegion3D::MeshFace(int meshFaceId, Dict<int, Vec3D>& nodes, Dict<int, UPair<int>>& partners)
{
    const SolidModel::TopoFace* meshFace = model->topoFaces.Lookup(meshFaceId);
    if (meshFace == nullptr) Refuse(meshFaceId, "not in the model");
    List<List<int>> loops;
    List<List<Vec3D>> directions;
    double smallest = -1.0;
    BuildFaceLoops(meshFaceId, loops, directions, smallest);

    SurfaceMesher mesher(nullptr);
    Dict<int, int> given;
    int largestInput = 0;
    for (const List<int>& loop : loops)
        for (const int node : loop) {
            if (given.Contains(node)) continue;
            const Vec3D* point = nodes.Lookup(node);
            if (point == nullptr) Refuse(meshFaceId, "boundary node " + std::to_string(node) + " has no point");
            mesher.AddNode(node, *point, 0, 1);
            given.Insert(node, 1);
            largestInput = std::max(largestInput, node);
        }
    mesher.SetLoops(loops, directions);
    const int flags = FirstFaceFlags(*model, *meshFace, meshFaceId);

    const double c = meshParams.surf_curvature_factor;
    const double m = meshParams.surf_curvature_limit;
    for (const int signedFace : meshFace->faces) {
        const int f = std::abs(signedFace);
        const TrimmedFace* geometry = model->FindFaceGeometry(f);
        const List<int> corners = model->GetFaceCorners(f);
        if (geometry == nullptr || corners.Count() < 3) Refuse(meshFaceId, "face " + std::to_string(f) + " has no geometry");
        double size[3];
        for (int k = 0; k < 3; ++k) {
            const double* s = edgeNodes.nodeCels.Lookup(corners[k]);
            if (s == nullptr) Refuse(meshFaceId, "vertex " + std::to_string(corners[k]) + " has no size");
            size[k] = *s;
        }
        const KTools::CubicBezSurf& surface = geometry->surface;
        const KTools::UPair<double> curvatures = surface.Curvatures(1.0 / 3.0, 1.0 / 3.0);
        const double k = std::max(std::fabs(curvatures.first), std::fabs(curvatures.second));
        const Vec3D& p0 = surface.ControlPoint(0);
        const Vec3D& p6 = surface.ControlPoint(6);
        const Vec3D& p9 = surface.ControlPoint(9);
        const double meanSide = ((p6 - p0).Length() + (p9 - p6).Length() + (p0 - p9).Length()) / 3.0;
        if (k > c * meanSide) {
            const double h = c / k;
            if (h > m * smallest)
                for (double& s : size)
                    if (s > h) s = h;
        }
        mesher.AddSurface(surface, size[0], size[1], size[2]);
    }

    const int next = idCounters->nextNodeId;
    mesher.SetNextNodeId(largestInput < next ? next : largestInput + 1);
    if (meshFace->partner > 0) mesher.curvatureCheck = false;

    Dict<int, Vec3D> outNodes;
    List<BaseSurfaceMesher::Element> triangles;
    // The place a failure is told at, on the face: where the front stayed open, the node of a
    // loop or edge the mesher refused, else the middle of the face's boundary nodes put onto
    // the face (their plain mean lies off a curved face: in a bore's empty space for a face
    // round it).
    List<Vec3D> boundary;
    for (const List<int>& loop : loops)
        for (const int node : loop) boundary.Append(*nodes.Lookup(node));
    const int boundaryCount = boundary.Count();
    const Vec3D boundaryMiddle = mesher.PlaceOnFace(boundary);
    const std::string what = "mesh face " + std::to_string(meshFaceId) + " (" + std::to_string(boundaryCount) +
                             " boundary nodes): ";
    try {
        mesher.DoIt(outNodes, triangles);
    } catch (const KTools::WorkCancelled&) {
        throw;  // the user's stop is no meshing failure
    } catch (const SurfaceMesher::MaxElementsExceeded& e) {
        throw SurfMeshError(what + e.what(), meshFaceId, e.placed ? e.place : boundaryMiddle);
    } catch (const SurfaceMesher::UnknownMeshError& e) {
        throw SurfMeshError(what + e.what(), meshFaceId, e.placed ? e.place : boundaryMiddle);
    } catch (...) {  // any failure of the mesher, ours or a library's: one error out, its cause in the text
        throw SurfMeshError(what + KTools::CaughtText().CStr(), meshFaceId, boundaryMiddle);
    }
    for (auto it = outNodes.Begin(); it.Valid(); it.Next()) {
        if (nodes.Contains(it.Key())) continue;
        if (it.Key() >= idCounters->nextNodeId) idCounters->nextNodeId = it.Key() + 1;
        nodes.Insert(it.Key(), it.Value());
    }
    List<Element> elements;
    for (const BaseSurfaceMesher::Element& t : triangles) {
        Element element;
        for (int k = 0; k < 3; ++k) element.nodes[k] = t.ids[k];
        element.nodes[3] = -1;
        elements.Append(element);
    }
    faceElements.Insert(meshFaceId, elements);
    faceFlags.Insert(meshFaceId, flags);
    if (meshFace->partner >= 0) CopyTwinFaceMesh(meshFaceId, meshFace->partner, flags, meshFace->loops, nodes, partners);
}

}  // namespace Msh3D
