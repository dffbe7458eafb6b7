#include "msh3d/remesh/crack_region.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>

#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"
#include "msh3d/remesh/rmsh_region.hpp"
#include "msh3d/volume/volume_mesh.hpp"
#include "ktools/io/platform.hpp"

namespace Msh3D {

using KTools::Vec3D;

namespace {

// Corner count of each element shape (tetrahedron, pyramid, wedge, brick).
constexpr int kShapeCorners[4] = {4, 5, 6, 8};

// One record of the trace assembled in place and handed to the stream in one write. Integers
// come out as the stream writes them in the "C" locale (decimal, no grouping, no padding).
class TraceLine {
public:
    explicit TraceLine(const char* head) { Text(head); }
    TraceLine& Int(int v)
    {
        end_ = std::to_chars(end_, text_ + sizeof text_, v).ptr;
        return *this;
    }
    TraceLine& Char(char c)
    {
        *end_++ = c;
        return *this;
    }
    TraceLine& Text(const char* t)
    {
        while (*t != '\0') *end_++ = *t++;
        return *this;
    }
    void WriteTo(std::ostream& o) const { o.write(text_, end_ - text_); }

private:
    // The longest record: a twenty-node element, each id at most 11 characters and a blank.
    char text_[512];
    char* end_ = text_;
};

std::string WatertightText(int faceId)
{
    char text[64];
    std::snprintf(text, sizeof text, "problem with watertight mesh for face (%d)", faceId);
    return text;
}

// Mid-side node of each corner pair, by shape, in the FE model's node order.
struct MidTable {
    int count;
    int edges[12][3];  // corner a, corner b, mid-side node position
};

const MidTable kMidTables[4] = {
    {6, {{0, 1, 4}, {1, 2, 5}, {2, 0, 6}, {2, 3, 7}, {1, 3, 8}, {0, 3, 9}}},
    {8, {{0, 1, 5}, {1, 2, 6}, {2, 3, 7}, {3, 0, 8}, {0, 4, 9}, {1, 4, 10}, {2, 4, 11}, {3, 4, 12}}},
    {9, {{0, 1, 6}, {1, 2, 7}, {2, 0, 8}, {3, 4, 9}, {4, 5, 10}, {5, 3, 11}, {0, 3, 12}, {1, 4, 13}, {2, 5, 14}}},
    {12,
     {{0, 1, 8}, {2, 3, 9}, {4, 5, 10}, {6, 7, 11}, {0, 2, 12}, {1, 3, 13}, {4, 6, 14}, {5, 7, 15}, {0, 4, 16},
      {1, 5, 17}, {2, 6, 18}, {3, 7, 19}}},
};

// Shifts the flaw's vertices and facet triangles by `d`.
void ShiftFlawSurface(Msh3D::Flaw& flaw, const Vec3D& d)
{
    for (auto it = flaw.vertices.Begin(); it.Valid(); it.Next()) it.Value() = it.Value() + d;
    for (auto it = flaw.facetGeometry.Begin(); it.Valid(); it.Next()) {
        KTools::CubicBezSurf& s = it.Value();
        KTools::CubicBezSurf moved;
        for (int i = 0; i < 10; ++i) moved.SetControlPoint(i, s.ControlPoint(i) + d);
        moved.SetFlags(s.Flags());
        s = moved;
    }
}

// The place of a mesher failure in the model's coordinates: the mesher works on the region
// shifted by minus `centre`.
KTools::String ModelPlace(const Vec3D& meshed, const Vec3D& centre)
{
    const Vec3D p = meshed + centre;
    return KTools::String::Format("(%g, %g, %g)", p.x, p.y, p.z);
}

constexpr const char* kCoarseWaysOn = CrackRegion3D::kCoarseWaysOn;

KTools::String SurfaceFailureText(const RmshRegion3D::SurfMeshError& e, const Vec3D& centre)
{
    KTools::String text(e.what());
    if (e.placed) {
        text += ", near ";
        text += ModelPlace(e.place, centre);
    }
    return text + kCoarseWaysOn;
}

KTools::String RestartText(const VolumeMesh::MaxRestartError& e, const Vec3D& centre)
{
    KTools::String text = KTools::String::Format("none of %d attempts of the volume mesher closed the front", e.attempts);
    if (e.lastFailure.placed) {
        text += KTools::String::Format("; the last stopped with %d faces open, near ", e.lastFailure.openFaces);
        text += ModelPlace(e.lastFailure.place, centre);
    }
    return text + kCoarseWaysOn + "; or more attempts (max_backtrack_restarts in section kel_meshing)";
}

KTools::String ElementLimitText(const VolumeMesh::MaxGeneratedElementsError& e, const Vec3D& centre)
{
    if (e.overran)
        return KTools::String::Format("after %lld elements the volume mesher's tetrahedra filled more than the region "
                                      "holds: its front left the region near ",
                                      e.elements) +
               ModelPlace(e.place, centre) + kCoarseWaysOn;
    return KTools::String::Format("the volume mesher made %lld elements, more than the limit of %d; ways on: a "
                                  "larger limit (max_volume_elements in section kel_meshing), a larger template "
                                  "radius or fewer template rings, or a smaller flaw box",
                                  e.elements, e.limit);
}

// What the volume mesher's failure being handled says: its own failure classes carry no text,
// so the log would keep only "unknown exception".
std::string VolumeFailureText()
{
    try {
        throw;
    } catch (const VolumeMesh::RegionInputError& e) {
        char text[160];
        if (e.Why() == VolumeMesh::RegionInputError::Reason::MissingNode)
            std::snprintf(text, sizeof text, "volume meshing: region element %d names node %d, which the region lacks",
                          e.ElementId(), e.NodeId());
        else
            std::snprintf(text, sizeof text,
                          "volume meshing: region element %d is wound against its neighbours at node %d", e.ElementId(),
                          e.NodeId());
        return text;
    } catch (const VolumeMesh::MeshingFailure&) {
        return "volume meshing: the front could not be closed";
    } catch (const VolumeMesh::GeneratePyramidError&) {
        return "volume meshing: a quadrilateral face could not be closed with a pyramid";
    } catch (...) {  // any other cause, foreign ones too: described by CaughtText
        return KTools::CaughtText().CStr();
    }
}

}  // namespace

CrackRegion3D::WatertightMeshError::WatertightMeshError(int faceId) : TextError(KTools::String(WatertightText(faceId).c_str())) {}

namespace {
std::string MidNodeText(int mid, int a, int b)
{
    char text[128];
    std::snprintf(text, sizeof text, "mid-side node %d of edge (%d, %d) has no position", mid, a, b);
    return text;
}
}  // namespace

CrackRegion3D::MidNodePositionError::MidNodePositionError(int m, int endA, int endB)
    : TextError(KTools::String(MidNodeText(m, endA, endB).c_str())), mid(m), a(endA), b(endB)
{
}

CrackRegion3D::CrackRegion3D() : boundFinder(&nodeFlags)
{
    meshParams.LoadSettings();
    solidModel.reconOptions = topoOptions;
}

void CrackRegion3D::InsertCrack(const Flaw& flaw) { Insert(flaw, true); }
void CrackRegion3D::InsertNotch(const Flaw& flaw) { Insert(flaw, false); }

void CrackRegion3D::PrepareCrackSurfaces(const Flaw& flaw, std::vector<std::unique_ptr<KTools::FemModel>>& meshes,
                                         bool abaqus)
{
    PrepareSurfaces(flaw, true, meshes, abaqus);
}

void CrackRegion3D::PrepareNotchSurfaces(const Flaw& flaw, std::vector<std::unique_ptr<KTools::FemModel>>& meshes,
                                         bool abaqus)
{
    PrepareSurfaces(flaw, false, meshes, abaqus);
}

void CrackRegion3D::AcceptFlaw(const Flaw& given, bool crack, bool outside, Flaw& flaw)
{
    if (std::ostream* o = Trace()) given.WriteTrace(*o, crack);
    if (crack && templateParams.radii.Count() > 0)
        while (templateParams.radii.Count() < given.fronts.Count()) templateParams.radii.Append(templateParams.radii[0]);
    flaw = given;
    lastNodeId = flaw.RenumberVertices(lastNodeId + 1) - 1;
    flaw.CompleteFacetGeometry();
    if (!crack) {
        // The built-in road makes the interior an inclusion when a material is named; an
        // outside mesher always gets a void.
        const KTools::String& name = meshParams.inclusion_mat_name;
        const int code = !outside && !name.IsEmpty() && !(name == "NONE") ? 2 : 1;
        for (auto it = flaw.facets.Begin(); it.Valid(); it.Next()) it.Value().code = code;
    }
    if (IsFlawClosed(flaw) == crack) throw InvalidFlawError();
    if (crack) OrientFronts(flaw);
    isCrack = crack ? 1 : 0;
    if (!crack) flaw.notch = 1;
}

void CrackRegion3D::Insert(const Flaw& given, bool crack)
{
    Flaw flaw;
    AcceptFlaw(given, crack, false, flaw);
    MeshRegion(flaw, crack ? -1 : meshParams.inclusion_value);
}

void CrackRegion3D::PrepareSurfaces(const Flaw& given, bool crack,
                                    std::vector<std::unique_ptr<KTools::FemModel>>& meshes, bool abaqus)
{
    AcceptFlaw(given, crack, true, workFlaw);
    MeshRegionSurfaces(workFlaw, meshes, abaqus);
}

KTools::Dict<int, KTools::UPair<int>> CrackRegion3D::PrepareRegion(Flaw& flaw, int inclusionMaterial)
{
    ShiftToCentre(flaw);
    // Mid-side nodes are placed again after meshing; they carry no retained flag.
    KTools::List<int> midFlagged;
    const KTools::Set<int> mids = midNodes.MidNodes();
    for (auto it = nodeFlags.Begin(); it.Valid(); it.Next())
        if (mids.Contains(it.Key())) midFlagged.Append(it.Key());
    for (const int node : midFlagged) nodeFlags.Remove(node);
    // A retained region keeps its mesh: every corner of its elements is retained, so the faces
    // round it keep theirs and a flaw that cuts one of them is refused; its elements stay out of
    // the remesh (LeaveRetainedRegionsOut).
    for (auto it = elems.Begin(); it.Valid(); it.Next()) {
        const ElemRecord& e = it.Value();
        if (!retainedRegions.Contains(e.region) || e.shape < TET || e.shape > BRICK) continue;
        for (int c = 0; c < kShapeCorners[e.shape]; ++c) {
            if (int* bits = nodeFlags.Lookup(e.nodes[c]))
                *bits |= 1;
            else
                nodeFlags.Insert(e.nodes[c], 1);
        }
    }
    // A retained region that no solid element belongs to keeps nothing: the user is told, not
    // left to think a part of the model is safe from the crack.
    for (auto it = retainedRegions.Begin(); it.Valid(); it.Next()) {
        bool used = false;
        for (auto e = elems.Begin(); e.Valid() && !used; e.Next())
            used = e.Value().region == it.Key() && e.Value().shape >= TET && e.Value().shape <= BRICK;
        if (!used)
            KTools::Logger::Instance().Warning("Retained region %d has no elements; nothing is kept for it", it.Key());
    }
    keptElems.Clear();
    if (!boundaryGiven && retainedRegions.Count() > 0) {
        boundFinder.Run();
        RefuseFlawInsideRetainedRegions(flaw);
        LeaveRetainedRegionsOut();
    }
    KTools::Dict<int, KTools::UPair<int>> faceMap = BuildSolidBoundary(flaw, inclusionMaterial);
    // The solid model holds the boundary now; the finder's tables, sized by the fed mesh, would
    // otherwise stay through the whole meshing beside the copies it makes of the surface.
    // (A list keeps what its inline slots hold when an empty one is moved over it: the
    // components' element sets are emptied first.)
    for (KTools::Dict<int, int>& component : boundFinder.components) component.Clear();
    boundFinder = FindMeshBound(&nodeFlags);
    // So have the fed element records, but for the retained regions' elements, which go into
    // the output as they were fed (PutKeptElementsIntoOutput).
    KTools::Dict<int, ElemRecord> kept;
    for (const int id : keptElems) kept.Insert(id, *elems.Lookup(id));
    elems = std::move(kept);
    nextFaceId = flaw.RenumberFacets(nextFaceId);
    return faceMap;
}

void CrackRegion3D::LeaveRetainedRegionsOut()
{
    // The remesh works inside the boundary of the other elements: the faces they share with a
    // retained region have every corner flagged, so they are retained faces and keep their mesh,
    // which the kept elements meet node for node.
    FindMeshBound rest(&nodeFlags);
    for (auto it = elems.Begin(); it.Valid(); it.Next()) {
        const ElemRecord& e = it.Value();
        if (e.shape < TET || e.shape > BRICK) continue;
        if (retainedRegions.Contains(e.region)) {
            keptElems.Append(e.id);
            continue;
        }
        switch (e.shape) {
        case TET: rest.AddTet(e.id, e.region, e.nodes); break;
        case PYRAMID: rest.AddPyramid(e.id, e.region, e.nodes); break;
        case WEDGE: rest.AddWedge(e.id, e.region, e.nodes); break;
        default: rest.AddBrick(e.id, e.region, e.nodes); break;
        }
    }
    if (rest.ElemCount() == 0) throw InsertInRetained();
    boundFinder = std::move(rest);
}

void CrackRegion3D::PutKeptElementsIntoOutput()
{
    for (const int id : keptElems) {
        const ElemRecord& e = *elems.Lookup(id);
        OutputElem out;
        out.cornerCount = kShapeCorners[e.shape];
        out.region = e.region;
        for (int c = 0; c < out.cornerCount; ++c) {
            out.corners[c] = e.nodes[c];
            if (!output.nodes.Contains(e.nodes[c]))
                if (const Vec3D* p = nodes.Lookup(e.nodes[c])) output.nodes.Insert(e.nodes[c], *p);
        }
        output.elems.Insert(id, out);
    }
}

void CrackRegion3D::RefuseFlawInsideRetainedRegions(const Flaw& flaw) const
{
    if (boundaryGiven || retainedRegions.Count() == 0) return;
    // The components of the retained regions are one closed body: its faces are the boundary
    // faces with one of those components on just one side. A face's corner order turns its
    // normal into side 1, so the solid angles add up to a whole turn (4 pi) seen from inside
    // and to nothing from outside.
    auto retainedComponent = [this](int component) {
        const int* region = boundFinder.componentRegion.Lookup(component);
        return region != nullptr && retainedRegions.Contains(*region);
    };
    struct Triangle {
        KTools::List<Vec3D> corners;
        double sign = 1.0;
    };
    KTools::List<Triangle> surface;
    for (auto it = boundFinder.exteriorFaces.Begin(); it.Valid(); it.Next()) {
        const std::pair<int, int> sides = *boundFinder.exteriorSides.Lookup(it.Key());
        const bool in0 = retainedComponent(sides.first), in1 = retainedComponent(sides.second);
        if (in0 == in1) continue;
        const KTools::List<int>& c = it.Value();
        KTools::List<Vec3D> points;
        for (const int id : c) {
            const Vec3D* p = nodes.Lookup(id);
            points.Append(p != nullptr ? *p : Vec3D(0.0, 0.0, 0.0));
        }
        const double sign = in1 ? 1.0 : -1.0;
        surface.Append(Triangle{KTools::List<Vec3D>{points[0], points[1], points[2]}, sign});
        if (points.Count() == 4) surface.Append(Triangle{KTools::List<Vec3D>{points[0], points[2], points[3]}, sign});
    }
    if (surface.Count() == 0) return;
    constexpr double kHalfTurn = 2.0 * 3.14159265358979323846;
    for (auto it = flaw.vertices.Begin(); it.Valid(); it.Next()) {
        double sum = 0.0;
        for (const Triangle& t : surface) sum += t.sign * RmshRegion3D::SolidAngle(it.Value(), t.corners);
        if (std::abs(sum) > kHalfTurn) throw InsertInRetained();
    }
}

std::unique_ptr<RmshRegion3D> CrackRegion3D::MakeRemesh()
{
    // The cavity surfaces keep their quadrilaterals (the faces of the template elements and of
    // the retained bricks round the cavity): the volume mesher closes each with a pyramid, whose
    // quadratic completion shares all eight nodes of the face. Split into two triangles, the
    // face would meet two ten-node tetrahedra whose mid-side node on the diagonal is no node of
    // the brick or wedge face.
    auto remesh = std::make_unique<RmshRegion3D>(&solidModel, &newPoints, &output, &regionMaterials, &quadPairList,
                                                 &nodeFlags, nullptr, true);
    if (status != nullptr) remesh->SetStatusCallback(status, statusInterval, statusData);
    output.nextNodeId = lastNodeId + 1;
    output.nextElemId = lastElemId + 1;
    remesh->nextPointId = lastNodeId + 1;
    remesh->modelOffset = centre;
    solidModel.reportOffset = centre;
    solidModel.maxVertexId = std::max(solidModel.maxVertexId, lastNodeId);
    remesh->SetMeshParams(meshParams);
    return remesh;
}

void CrackRegion3D::RunEdgeNodeSteps(RmshRegion3D& remesh, Flaw& flaw)
{
    remesh.PrepareTemplateEdges();
    remesh.PlaceEdgeNodes();
    remesh.AdjustCrackMouth(flaw);
    remesh.NumberEdgeNodes();
}

void CrackRegion3D::InsertInto(RmshRegion3D& remesh, Flaw& flaw)
{
    // The insertion appends the templates it makes; they come back to this region's list
    // whether it succeeds or not.
    KTools::List<std::unique_ptr<Template3D>> templateList;
    for (auto& t : templates) templateList.Append(std::move(t));
    templates.clear();
    auto takeBack = [&] {
        for (auto& t : templateList)
            if (t != nullptr) templates.push_back(std::move(t));
    };
    try {
        remesh.InsertAndIntersect(flaw, templateParams, templateList, &nextFaceId);
    } catch (...) {  // whatever ends the insertion: the templates handed back, then passed on
        takeBack();
        throw;
    }
    takeBack();
}

void CrackRegion3D::MeshRegion(Flaw& flaw, int inclusionMaterial)
{
    Report(0);
    LoadTopology();
    topology.reset();
    const KTools::Dict<int, KTools::UPair<int>> faceMap = PrepareRegion(flaw, inclusionMaterial);

    const std::unique_ptr<RmshRegion3D> owned = MakeRemesh();
    RmshRegion3D& remesh = *owned;
    if (symmetric) {
        // Both triangles of a split quadrilateral lie on the plane; keys not in the map are skipped.
        KTools::Dict<int, int> faces;
        for (const int key : symmetryFaces) {
            const KTools::UPair<int>* ids = faceMap.Lookup(key);
            if (ids == nullptr) continue;
            faces.Insert(ids->first, 1);
            if (ids->second >= 0) faces.Insert(ids->second, 1);
        }
        remesh.SetSymmetry(faces);
    }
    if (meshParams.do_not_coarsen_uncracked) remesh.BuildUncrackedFaceIndex();
    Report(3);
    remesh.PrepareFlawNodes(flaw);

    // Each guarded step replaces the failures it knows by the region's own classes; the
    // caught error's text is dropped.
    try {
        InsertInto(remesh, flaw);
    } catch (const IntersectModels::InsertInRetained&) {
        throw InsertInRetained();
    } catch (const RmshRegion3D::InsertInRetained&) {
        throw InsertInRetained();
    } catch (const IntersectModels::FlawNotInside&) {
        throw FlawNotInsideError();
    } catch (const RmshRegion3D::FlawNotInsideError&) {
        throw FlawNotInsideError();
    } catch (const AddTemplate::TemplateSurfaceError&) {
        throw TemplateSurfaceError();
    } catch (const RmshRegion3D::TemplateSurfaceError&) {
        throw TemplateSurfaceError();
    } catch (const RmshRegion3D::WatertightMeshError& e) {
        throw WatertightMeshError(e.faceId);
    } catch (const RmshRegion3D::WatertightLeakError&) {
        throw WatertightLeakError();
    }
    RunEdgeNodeSteps(remesh, flaw);
    Report(4);
    try {
        remesh.MeshSurfaces(flaw.notch != 0);
    } catch (const std::bad_alloc&) {
        throw;  // running out of memory is no meshing failure
    } catch (const KTools::WorkCancelled&) {
        throw;  // nor is the user's stop
    } catch (const RmshRegion3D::SurfMeshError& e) {
        // The face mesher's own failure: the user is told the face and the place.
        KTools::Logger::Instance().Warning("%s", e.what());
        throw SurfMeshError(SurfaceFailureText(e, centre));
    } catch (...) {  // any failure of the surface mesher, ours or a library's
        // The log keeps what the surface mesher threw; the error says it too, with the ways on.
        const KTools::String cause = KTools::CaughtText();
        KTools::Logger::Instance().Warning("%s", cause.CStr());
        throw SurfMeshError(cause + kCoarseWaysOn);
    }
    quadNodes.Clear();
    try {
        remesh.MeshVolumes();
    } catch (const VolumeMesh::MaxGeneratedElementsError& e) {
        throw Max3DElementsError(ElementLimitText(e, centre));
    } catch (const VolumeMesh::MaxRestartError& e) {
        throw Max3DRestartError(RestartText(e, centre));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const KTools::WorkCancelled&) {
        throw;  // the user's stop is no meshing failure
    } catch (...) {  // any failure of the volume mesher: logged with its cause, one error out
        const std::string cause = VolumeFailureText();
        KTools::Logger::Instance().Warning("%s", cause.c_str());
        throw VolumeMeshError(KTools::String(cause.c_str()) + kCoarseWaysOn);
    }
    remesh.ExportCrackFaces(outputBoundary);
    midNodes.SetNextMid(output.nextNodeId + 1);
    PutKeptElementsIntoOutput();
    CompleteElements();
    // The result is the flaw as the cut left it (rebuilt from the crack faces), not the flaw
    // handed in: fronts cut by the body's surface or merged by it are known only there.
    resultFlaw = remesh.flaw;
    UndoShift(flaw);
    ShiftFlawSurface(resultFlaw, centre);
}

void CrackRegion3D::MeshRegionSurfaces(Flaw& flaw, std::vector<std::unique_ptr<KTools::FemModel>>& meshes,
                                       bool abaqus)
{
    Report(0);
    PrepareRegion(flaw, -1);
    remeshRegion.reset();
    remeshRegion = MakeRemesh();
    RmshRegion3D& remesh = *remeshRegion;
    if (meshParams.do_not_coarsen_uncracked) remesh.BuildUncrackedFaceIndex();
    Report(3);
    remesh.PrepareFlawNodes(flaw);
    InsertInto(remesh, flaw);
    RunEdgeNodeSteps(remesh, flaw);
    Report(4);
    remesh.MeshSurfaces(flaw.notch != 0);
    quadNodes.Clear();
    externalRegionIds.Clear();
    // The outside mesher fills the surface models; both conventions get the pyramids.
    (void)abaqus;
    remesh.BuildRegionModels(meshes, externalRegionIds, true);
}

void CrackRegion3D::AddExternalVolumeMeshes(const std::vector<std::unique_ptr<KTools::FemModel>>& meshes)
{
    if (!remeshRegion) throw std::logic_error("outside volume meshes without prepared surface meshes");
    remeshRegion->StoreVolumeElements(meshes, externalRegionIds, true);
    remeshRegion->ExportCrackFaces(outputBoundary);
    midNodes.SetNextMid(output.nextNodeId + 1);
    PutKeptElementsIntoOutput();
    CompleteElements();
    resultFlaw = remeshRegion->flaw;
    UndoShift(workFlaw);
    ShiftFlawSurface(resultFlaw, centre);
}

CrackRegion3D::FrontTemplateInfo CrackRegion3D::GetFrontTemplateInfo(int frontId) const
{
    FrontTemplateInfo info;
    const Template3D* found = nullptr;
    for (const auto& t : templates)
        if (t && t->frontIndex == frontId) {
            found = t.get();
            break;
        }
    if (found == nullptr || found->params.model_output_type == TemplateParams::WITHOUT_TEMPLATE) return info;
    for (const int p : found->GetChainSectionCounts()) info.frontNodeCounts.Append(2 * p - 1);
    info.numRings = found->GetNumRings();
    info.numCirc = found->GetNumCirc();
    info.numSectionNodes = found->GetNumSectionNodes();
    info.numLayerNodes = found->GetNumSectionCorners();
    info.sectionTipOffset = found->GetSectionTipOffset();
    info.layerTipOffset = found->GetLayerTipOffset();
    info.startElemId = found->startElemId;
    info.sectionNodes = found->GetSectionNodes(output.templateNodes, midNodes);
    info.ringStarts = found->GetRingStarts();
    info.closed = found->closed;
    info.symmetric = found->symmetric;
    info.notch = found->IsNotch();
    info.tets = found->UsesTetElems();
    return info;
}

void CrackRegion3D::ShiftToCentre(Flaw& flaw)
{
    centre = Vec3D(0.0, 0.0, 0.0);
    auto it = nodes.Begin();
    if (!it.Valid()) return;  // no nodes: nothing moves
    Vec3D lo = it.Value(), hi = it.Value();
    for (; it.Valid(); it.Next()) {
        const Vec3D& p = it.Value();
        lo = Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vec3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    centre = (lo + hi) * 0.5;
    const Vec3D d = centre * -1.0;
    for (auto n = nodes.Begin(); n.Valid(); n.Next()) n.Value() = n.Value() + d;
    ShiftFlawSurface(flaw, d);
    for (auto& size : flaw.pointSizes) size.first = size.first + d;
    for (auto f = flaw.frontGeometry.Begin(); f.Valid(); f.Next())
        for (FrontGeomSegment& segment : f.Value())
            for (KTools::Vec3D& p : segment.curve) p = p + d;  // local-x points are directions
}

void CrackRegion3D::UndoShift(Flaw& flaw)
{
    for (auto n = nodes.Begin(); n.Valid(); n.Next()) n.Value() = n.Value() + centre;
    for (auto n = newPoints.Begin(); n.Valid(); n.Next()) n.Value().point = n.Value().point + centre;
    for (auto n = output.nodes.Begin(); n.Valid(); n.Next()) n.Value() = n.Value() + centre;
    ShiftFlawSurface(flaw, centre);
}

Vec3D CrackRegion3D::NodeCoordLookup(int nodeId, void* self)
{
    const Vec3D* p = static_cast<CrackRegion3D*>(self)->nodes.Lookup(nodeId);
    return p == nullptr ? Vec3D(0.0, 0.0, 0.0) : *p;
}

void CrackRegion3D::AddNode(int id, const Vec3D& xyz, bool retained)
{
    if (nodes.Contains(id)) throw DuplicateNodeError();
    if (std::ostream* o = Trace()) {
        o->precision(17);
        // The bulk of the trace: the reals are formatted without the stream's locale machinery,
        // exactly as the stream would write them ("%.17g").
        char line[128];
        char* end = line + std::snprintf(line, 32, "NODE: %d", id);
        for (const double v : {xyz.x, xyz.y, xyz.z}) {
            *end++ = ' ';
            end = std::to_chars(end, line + sizeof line, v, std::chars_format::general, 17).ptr;
        }
        *end++ = ' ';
        *end++ = retained ? '1' : '0';
        *end++ = '\n';
        o->write(line, end - line);
    }
    nodes.Insert(id, xyz);
    if (retained) {
        if (int* flags = nodeFlags.Lookup(id)) *flags |= 1;
        else nodeFlags.Insert(id, 1);
    }
    lastNodeId = std::max(lastNodeId, id);
}

void CrackRegion3D::AddElem(const ElemRecord& e)
{
    if (elems.Contains(e.id)) throw DuplicateElemError();
    if (std::ostream* o = Trace()) {
        static const char kShapeLetters[4] = {'T', 'P', 'W', 'B'};
        static const int kCounts[4][2] = {{4, 10}, {5, 13}, {6, 15}, {8, 20}};
        const bool known = e.shape >= 0 && e.shape < 4;
        const int count = known ? kCounts[e.shape][e.order == 1 ? 1 : 0] : 20;
        // One write per record, the integers formatted as the stream would write them.
        TraceLine line("ELEM: ");
        line.Int(e.id).Char(' ').Int(e.region).Char(' ').Char(known ? kShapeLetters[e.shape] : '?').Char(' ');
        line.Char(e.order == 1 ? 'Q' : 'L').Char(' ').Int(count).Text("\n   ");
        for (int i = 0; i < count; ++i) line.Char(' ').Int(e.nodes[i]);
        line.Char('\n').WriteTo(*o);
    }
    if (adoptOrder) elemOrder = e.order;
    else if (e.order != elemOrder) throw OrderMismatchError();
    elems.Insert(e.id, e);
    lastElemId = std::max(lastElemId, e.id);
    switch (e.shape) {
    case TET: boundFinder.AddTet(e.id, e.region, e.nodes); break;
    case PYRAMID: boundFinder.AddPyramid(e.id, e.region, e.nodes); break;
    case WEDGE: boundFinder.AddWedge(e.id, e.region, e.nodes); break;
    case BRICK: boundFinder.AddBrick(e.id, e.region, e.nodes); break;
    default: return;  // stored, without faces or mid-side nodes
    }
    if (e.order != 1) return;
    const MidTable& table = kMidTables[e.shape];
    for (int i = 0; i < table.count; ++i)
        midNodes.SetMidNode(e.nodes[table.edges[i][0]], e.nodes[table.edges[i][1]], e.nodes[table.edges[i][2]]);
}

void CrackRegion3D::AddBoundaryFace(int id, const KTools::List<int>& corners, int rgn0, int rgn1, bool retained)
{
    if (corners.Count() != 3 && corners.Count() != 4)
        throw std::invalid_argument("a boundary facet needs 3 or 4 nodes");
    if (std::ostream* o = Trace()) {
        TraceLine line("BFCT: ");
        line.Int(id).Char(' ').Int(corners.Count()).Char(' ').Int(corners[0]).Char(' ').Int(corners[1]).Char(' ');
        line.Int(corners[2]).Char(' ').Int(corners.Count() == 4 ? corners[3] : -1).Char(' ').Int(rgn0).Char(' ');
        line.Int(rgn1).Char(' ').Char(retained ? '1' : '0').Char('\n').WriteTo(*o);
    }
    boundaryGiven = true;
    if (id >= nextFaceId) nextFaceId = id + 1;
    if (id == 0) zeroFaceId = true;
    BoundaryFacet facet;
    facet.id = id;
    for (int i = 0; i < corners.Count(); ++i) facet.nodes[i] = corners[i];
    facet.rgn0 = rgn0;
    facet.rgn1 = rgn1;
    facet.retained = retained;
    if (BoundaryFacet* known = boundaryFaces.Lookup(id)) *known = facet;
    else boundaryFaces.Insert(id, facet);
}

void CrackRegion3D::AddRegionMaterial(int region, int material)
{
    if (std::ostream* o = Trace()) *o << "RMAT: " << region << ' ' << material << '\n';
    boundaryGiven = true;
    for (KTools::Dict<int, int>* table : {&regionMaterialCopy, &regionMaterials}) {
        if (int* known = table->Lookup(region)) *known = material;
        else table->Insert(region, material);
    }
}

void CrackRegion3D::ReserveIds(int highestNodeId, int highestElemId)
{
    lastNodeId = std::max(lastNodeId, highestNodeId);
    lastElemId = std::max(lastElemId, highestElemId);
}

void CrackRegion3D::LoadTopology()
{
    topology = std::make_unique<KTools::MeshTopo3D>();
    KTools::MeshTopo3D& loaded = *topology;
    loaded.SetCoordinateSource(&CrackRegion3D::NodeCoordLookup, this);
    for (auto it = elems.Begin(); it.Valid(); it.Next()) {
        const ElemRecord& e = it.Value();
        switch (e.shape) {
        case TET: loaded.AddTet(e.id, e.nodes); break;
        case PYRAMID: loaded.AddPyramid(e.id, e.nodes); break;
        case WEDGE: loaded.AddWedge(e.id, e.nodes); break;
        case BRICK: loaded.AddHex(e.id, e.nodes); break;
        default: break;
        }
    }
}

double CrackRegion3D::QuadQuality(const KTools::List<int>& corners) const
{
    Vec3D p[4];
    for (int i = 0; i < 4; ++i) p[i] = *nodes.Lookup(corners[i]);
    const Vec3D c = (p[0] + p[1] + p[2] + p[3]) * 0.25;
    const Vec3D d1 = (p[1] + p[2]) * 0.5 - c;
    const Vec3D d2 = (p[2] + p[3]) * 0.5 - c;
    auto ratio = [](const Vec3D& a, const Vec3D& b) {
        const Vec3D perp = b - a * (b.Dot(a) / a.Dot(a));
        const double la = std::sqrt(a.Dot(a)), lp = std::sqrt(perp.Dot(perp));
        return std::min(la, lp) / std::max(la, lp);
    };
    return std::min(ratio(d1, d2), ratio(d2, d1));
}

}  // namespace Msh3D
