// The insertion step: the uncut solid model becomes the cut one. The model is prepared, retained
// faces flattened or quad pairs split, the flaw intersected with the model, the crack-front
// templates inserted (or the model closed without them), every new point handed to the crack
// region's node table, the region's flaw rebuilt from the cut model and the geometry rebuilt.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "ktools/geometry/planar_polygon.hpp"
#include "mesh_common/point_registry.hpp"
#include "msh3d/region/region_mesh_output.hpp"
#include "msh3d/region/template3d.hpp"
#include "msh3d/remesh/rmsh_region.hpp"

namespace Msh3D {

using KTools::Dict;
using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

namespace {

// The template insertion keeps its own view of the id counters; these two copy between them.
RegionMeshOutput ToInsertionOutput(const OutputMesh& counters)
{
    RegionMeshOutput out;
    out.nextNodeId = counters.nextNodeId;
    out.nextElementId = counters.nextElemId;
    for (auto it = counters.templateNodes.Begin(); it.Valid(); it.Next()) {
        out.nodeOfRegistryId.Insert(it.Key(), it.Value());
        out.registryIdOfNode.Insert(it.Value(), it.Key());
    }
    out.nodePositions = counters.nodes;
    out.nodeFlags = counters.nodeFlags;
    out.nodePairs = counters.twins;
    out.crackTipNodes = counters.frontNodes;
    for (auto it = counters.elems.Begin(); it.Valid(); it.Next()) {
        RegionMeshOutput::Element e;
        e.nodeCount = it.Value().cornerCount;
        e.property = it.Value().region;
        std::copy(it.Value().corners, it.Value().corners + 8, e.nodes);
        out.elements.Insert(it.Key(), e);
    }
    out.firstTemplateElementId = counters.templateElemFirst;
    out.endTemplateElementId = counters.templateElemEnd;
    return out;
}

void FromInsertionOutput(const RegionMeshOutput& out, OutputMesh& counters)
{
    counters.nextNodeId = out.nextNodeId;
    counters.nextElemId = out.nextElementId;
    for (auto it = out.nodeOfRegistryId.Begin(); it.Valid(); it.Next()) counters.templateNodes.Insert(it.Key(), it.Value());
    for (auto it = out.nodePositions.Begin(); it.Valid(); it.Next()) counters.nodes.Insert(it.Key(), it.Value());
    for (auto it = out.nodeFlags.Begin(); it.Valid(); it.Next()) {
        if (int* flags = counters.nodeFlags.Lookup(it.Key())) *flags |= it.Value();
        else counters.nodeFlags.Insert(it.Key(), it.Value());
    }
    for (auto it = out.nodePairs.Begin(); it.Valid(); it.Next()) counters.twins.Insert(it.Key(), it.Value());
    for (auto it = out.crackTipNodes.Begin(); it.Valid(); it.Next()) counters.frontNodes.Insert(it.Key(), it.Value());
    for (auto it = out.elements.Begin(); it.Valid(); it.Next()) {
        OutputElem e;
        e.cornerCount = it.Value().nodeCount;
        e.region = it.Value().property;
        std::copy(it.Value().nodes, it.Value().nodes + 8, e.corners);
        counters.elems.Insert(it.Key(), e);
    }
    // A closed front line repeats its first node at its end.
    for (const RegionMeshOutput::FrontNodeList& line : out.frontNodeLists) {
        List<int> nodes = line.nodes;
        if (line.closed && nodes.Count() > 1 && nodes[0] != nodes[-1]) nodes.Append(nodes[0]);
        counters.frontLines.Append(nodes);
        counters.frontLineIds.Append(line.frontId);
        counters.frontLineClosed.Append(line.closed);
    }
    for (const RegionMeshOutput::FlaggedFrontNodes& line : out.flaggedFrontNodes) counters.sideLines.Append(line.nodes);
    if (out.elements.Count() > 0) {
        counters.templateElemFirst = out.firstTemplateElementId;
        counters.templateElemEnd = out.endTemplateElementId;
    }
}

// The faces cut from retained element faces of the input mesh pass through the split, the cut and
// the template insertion under their own ids (a flaw that reaches one is refused), but each of
// those builds a new model without the record of where its faces came from. The record comes
// back for every face still there whose vertices all are nodes of its element face.
void CarryElementFaces(const Dict<int, int>& faceElementFaces, const Dict<int, List<int>>& elementFaceNodes,
                       SolidModel& model)
{
    model.faceElementFaces.Clear();
    model.elementFaceNodes.Clear();
    for (auto it = faceElementFaces.Begin(); it.Valid(); it.Next()) {
        const List<int>* nodes = elementFaceNodes.Lookup(it.Value());
        if (nodes == nullptr || !model.faces.Contains(it.Key())) continue;
        const List<int> vertices = model.GetFaceVertices(it.Key());
        const bool same = std::all_of(vertices.begin(), vertices.end(), [nodes](int v) {
            return std::find(nodes->begin(), nodes->end(), v) != nodes->end();
        });
        if (vertices.Count() == 0 || !same) continue;
        model.faceElementFaces.Insert(it.Key(), it.Value());
        if (!model.elementFaceNodes.Contains(it.Value())) model.elementFaceNodes.Insert(it.Value(), *nodes);
    }
}

}  // namespace

void RmshRegion3D::FlattenRetainedFaces()
{
    KTools::PlanarPolygon loop;
    for (auto it = retainedFaces.Begin(); it.Valid(); it.Next()) {
        const TrimmedFace* face = model->FindFaceGeometry(std::abs(it.Key()));
        if (face == nullptr) continue;
        for (int k = 0; k < 10; ++k) loop.Append(face->surface.ControlPoint(k));
    }
    if (loop.Count() < 3) return;
    Vec3D normal;
    double offset = 0.0;
    loop.GetPlane(normal, offset);
    const double nn = normal.Dot(normal);
    // Retained control points without a plane (all on one line) are left as they are.
    if (!(nn > 0.0)) return;
    for (auto it = retainedFaces.Begin(); it.Valid(); it.Next()) {
        const TrimmedFace* face = model->FindFaceGeometry(std::abs(it.Key()));
        if (face == nullptr) continue;
        Vec3D points[10];
        for (int k = 0; k < 10; ++k) {
            const Vec3D p = face->surface.ControlPoint(k);
            points[k] = p - normal * ((normal.Dot(p) + offset) / nn);
        }
        model->SetFaceSurface(std::abs(it.Key()), KTools::CubicBezSurf(1, points, 0));
    }
}

void RmshRegion3D::SplitQuadPairs(int* runningId)
{
    // The running id counts faces, not vertices: the vertex counter is only ever raised, so that
    // new vertices keep clear of every node id.
    model->maxVertexId = std::max(model->maxVertexId, *runningId - 1);
    // The faces the split and the copy make take ids past the running id too: the flaw's facets
    // were numbered up to it, and the intersection indexes model faces and flaw facets in one
    // table, so a model face sharing a facet's id would be cut along that facet's curves.
    model->maxFaceId = std::max(model->maxFaceId, *runningId - 1);
    auto point = [this](int id) -> Vec3D {
        if (nodeTable != nullptr)
            if (const NewPoint* p = nodeTable->Lookup(id)) return p->point;
        if (const SolidModel::Vertex* v = model->vertices.Lookup(id)) return v->point;
        throw SurfMeshError("quad-pair split: node " + std::to_string(id) + " has no point");
    };
    auto flagged = [this](int a, int b) {
        return flaggedNodes != nullptr && flaggedNodes->Contains(a) && flaggedNodes->Contains(b);
    };
    for (const QuadPair& pair : *quadPairs) {
        const int a = pair.corners[0], b = pair.corners[1], c = pair.corners[2], d = pair.corners[3];
        const double t = (point(b) - point(a)).Length();
        const double u = (point(c) - point(b)).Length();
        int quad[4];
        if (t > u) {
            if (flagged(a, b) || flagged(c, d)) continue;
            quad[0] = a, quad[1] = b, quad[2] = c, quad[3] = d;
        } else {
            if (flagged(b, c) || flagged(d, a)) continue;
            quad[0] = b, quad[1] = c, quad[2] = d, quad[3] = a;
        }
        int made[2] = {-1, -1};
        List<int> faces;
        model->SplitSliver(quad, made, faces);
        for (const int v : made)
            if (v != -1 && nodeTable != nullptr && !nodeTable->Contains(v))
                nodeTable->Insert(v, NewPoint{model->GetVertexPoint(v), 1, 0});
    }
    std::unique_ptr<SolidModel> copy = model->TriangulatedCopy();
    *model = std::move(*copy);
    // Then the running face id moves past every face id of the new model.
    *runningId = std::max(*runningId, LargestFaceId(*model) + 1);
}

void RmshRegion3D::InsertAndIntersect(Flaw& given, const TemplateParams& params,
                                      List<std::unique_ptr<Template3D>>& templateList, int* runningId)
{
    Report(1, 0);  // intersection starts
    if (Step(INSERT_TEMPLATES)) return;
    if (model == nullptr || runningId == nullptr || regionMaterials == nullptr)
        throw std::invalid_argument("insertion step: the region has no model, running id or region materials");
    // A crack template whose radius is not positive would be built with a single cross section
    // and flat elements: refused before anything is inserted. The radii are per front, the
    // first standing for fronts without one.
    if (given.useTemplates && given.fronts.Count() > 0 && params.temp_type == TemplateParams::CRACK) {
        if (params.radii.Count() == 0) throw TemplateSurfaceError();
        for (int k = 0; k < given.fronts.Count(); ++k) {
            const double r = params.radii[k < params.radii.Count() ? k : 0];
            if (!(r > 0.0) || !std::isfinite(r)) throw TemplateSurfaceError();
        }
    }

    // Material pair of an interface flaw.
    int materialPair[2] = {-1, -1};
    if (given.bimaterial && given.bimaterialIds[0] >= 0)
        for (auto it = regionMaterials->Begin(); it.Valid(); it.Next()) {
            if (it.Value() == given.bimaterialIds[0]) materialPair[0] = it.Key();
            if (it.Value() == given.bimaterialIds[1]) materialPair[1] = it.Key();
        }

    const Dict<int, int> faceElementFaces = model->faceElementFaces;
    const Dict<int, List<int>> elementFaceNodes = model->elementFaceNodes;
    model->RefitFaceGeometry();
    if (crackFaces.project) FlattenRetainedFaces();
    if (quadPairs != nullptr && quadPairs->Count() > 0 && !crackFaces.project) SplitQuadPairs(runningId);

    double templateRadius = -1.0;
    if (params.temp_type == TemplateParams::CRACK) {
        for (const double r : params.radii) templateRadius = std::max(templateRadius, r);
    } else if (params.temp_type == TemplateParams::NOTCH) {
        templateRadius = params.notch_total_radius;
    }

    // The intersection and the insertion work on the model's own sides; the faces fed from the
    // mesh boundary come in on the meshing's sides and go back to them below. The two differ
    // only where three or more faces meet at an edge, as where a flaw breaks the body's surface.
    model->TurnFaceSides();
    // Until the cut model replaces it, a failure hands the region's model back as it came.
    struct TurnBack {
        SolidModel* model;
        ~TurnBack()
        {
            if (model != nullptr) model->TurnFaceSides();
        }
    } turnBack{model};

    PointRegistry registry;
    crackFaces.newRegionValue = meshParams.inclusion_value;
    IntersectModels::SurfaceDict modelSurfaces, flawSurfaces;
    Dict<int, UPair<int>> interfaceFaces;

    try {
        // Intersection. The crack region's nodes go in as the intersection's region nodes.
        IntersectModels::NodeDict regionNodes;
        if (nodeTable != nullptr)
            for (auto it = nodeTable->Begin(); it.Valid(); it.Next())
                regionNodes.Insert(it.Key(), IntersectModels::RegionNode{it.Value().point, it.Value().code, it.Value().aux});
        KTools::Set<int> skipCodes;
        if (intersectionTable != nullptr)
            for (auto it = intersectionTable->Begin(); it.Valid(); it.Next()) skipCodes.Insert(it.Key());
        std::unique_ptr<SolidModel> cut;
        {
            IntersectModels intersection;
            intersection.Run(cut, model, *runningId, 0, given, templateRadius, skipCodes, materialPair, crackFaces,
                             regionNodes, registry, modelSurfaces, flawSurfaces, interfaceFaces, *regionMaterials);
        }
        if (cut == nullptr) throw WatertightLeakError();
        *model = std::move(*cut);
        turnBack.model = nullptr;
        nextPointId = registry.nextId;

        // Template insertion, or the closing of the model without templates.
        RegionMeshOutput output;
        if (idCounters != nullptr) output = ToInsertionOutput(*idCounters);
        AddTemplate insertion;
        std::unique_ptr<SolidModel> inserted;
        if (given.useTemplates && given.fronts.Count() > 0) {
            inserted = insertion.AddTemplates(*model, *runningId, *regionMaterials, params, modelSurfaces, registry,
                                              templateList, crackFaces, output, templateEdges, templates);
        } else {
            const int firstListedId = output.nextNodeId;
            inserted = insertion.AddWithoutTemplates(*model, *runningId, *regionMaterials, crackFaces, registry, output);
            TakeFrontChains(output, firstListedId, given);
        }
        if (inserted == nullptr) throw WatertightLeakError();
        // Back to the meshing's sides: without the turn the volume mesher gets every shell wound
        // inside out, and its front leaves the cavity.
        inserted->TurnFaceSides();
        *model = std::move(*inserted);
        if (idCounters != nullptr) FromInsertionOutput(output, *idCounters);
        // The templates register points of their own past the cut's: the breakpoints the edge
        // sizing adds later must start beyond them, or a breakpoint on a model edge takes the id
        // of a front point and the front's node is moved onto that edge.
        nextPointId = registry.nextId;
    } catch (const IntersectModels::InsertInRetained&) {
        throw InsertInRetained();
    } catch (const IntersectModels::FlawNotInside&) {
        throw FlawNotInsideError();
    } catch (const IntersectModels::WatertightLeak&) {
        throw WatertightLeakError();
    } catch (const AddTemplate::WatertightLeakError&) {
        throw WatertightLeakError();
    } catch (const AddTemplate::TemplateSurfaceError&) {
        throw TemplateSurfaceError();
    } catch (const TrimmedFace::WatertightMeshError& e) {
        // A face triangulation names no face: its own id when it carries one.
        throw WatertightMeshError(e.faceId);
    }

    // Every registered point goes to the crack region's node table.
    if (nodeTable != nullptr)
        for (const int id : registry.PointIds()) {
            const PointRegistry::Point p = registry.GetPoint(id);
            nodeTable->Insert(id, NewPoint{p.position, static_cast<int>(p.kind), static_cast<int>(p.flags)});
        }

    CarryElementFaces(faceElementFaces, elementFaceNodes, *model);
    RebuildFlaw(given);
    *runningId = 0;
    model->ReconstructTopology();
    edgeNodes.solid = model;
}

}  // namespace Msh3D
