// Merging the template model into the region's model, and handing the templates' own elements
// and front data to the region's mesh output.
#include "ktools/base/basis.hpp"
#include "msh3d/intersect/template_insert.hpp"
#include "msh3d/intersect/add_template.hpp"
#include "msh3d/region/region_mesh_output.hpp"
#include "ktools/io/platform.hpp"

namespace Msh3D {

using KTools::Dict;
using KTools::List;
using KTools::UPair;

// The first model is copied before the second, because a face of the second replaces a face
// already in the target on the same vertex loop. When CopyFaces throws on a cancel, the unique_ptr
// frees the half-filled target, but nextFaceId may already have moved.
std::unique_ptr<SolidModel> AddTemplate::MergeSolids(const SolidModel& first, const SolidModel& second,
                                                     int& nextFaceId) const
{
    std::unique_ptr<SolidModel> target = first.CloneSettings(true);
    target->MergeVertexMarks(second.vertexMarks);
    target->ImportFaceGroups(second.faceGroupOfFace, second.faceGroups);
    // Fresh ids start past the highest grouped id of both models, so they can't meet a grouped id
    // that is kept: with highest ids 40 and 52, numbering starts at 53. The caller gets back the
    // next id still free.
    nextFaceId = std::max(first.MaxGroupedFaceId(), second.MaxGroupedFaceId()) + 1;
    CopyFaces(first, *target, false, nextFaceId);
    CopyFaces(second, *target, true, nextFaceId);
    return target;
}

void AddTemplate::CopyFaces(const SolidModel& source, SolidModel& target, bool secondModel, int& nextFaceId) const
{
    for (const int f : source.GetFaceIds()) {
        // A large cut model's faces take a good part of a second to copy: the user's stop ends
        // the copy at the next face.
        if (KTools::CancelRequested()) throw KTools::WorkCancelled();
        const SolidModel::Face* face = source.faces.Lookup(f);
        const int flags = face != nullptr ? face->flags : 0;
        const TrimmedFace* geometry = source.FindFaceGeometry(f);
        // The geometry's own vertex list is preferred; a face without trimmed geometry falls back
        // to the model's vertex list.
        const List<int> loop = geometry != nullptr ? geometry->vertexIds : source.GetFaceVertices(f);
        if (secondModel) {
            const int same = target.FindFace(loop);
            if (same >= 0) target.DeleteFace(same);
        }
        int id = f;
        // Face groups refer to faces by id, so a grouped face has to keep its number. An ungrouped
        // face takes the next fresh one, and its id in the source is lost.
        if (!source.faceGroupOfFace.Contains(f)) id = nextFaceId++;
        if (geometry != nullptr) {
            TrimmedFace copy = *geometry;
            copy.id = id;
            target.AddTrimmedFace(id, flags, copy);
        } else {
            target.AddFace(id, flags, face->regionA, face->regionB, loop);
        }
        for (const int v : loop) {
            const SolidModel::Vertex* from = source.vertices.Lookup(v);
            if (from == nullptr || from->flags == 0) continue;
            // Flags are joined bit by bit, so a vertex present in both models keeps the bits of
            // each: 1 and 4 give 5.
            if (SolidModel::Vertex* to = target.vertices.Lookup(v)) to->flags |= from->flags;
        }
    }
}

void AddTemplate::AddTemplateElements(const TemplateInsert& insert, const TemplateParams& params,
                                      RegionMeshOutput& output, const Dict<int, int>& regionMap) const
{
    // Spreads six wedge corners over eight brick slots by using corners 0 and 3 twice: a b c d e f
    // becomes a a c b d d f e.
    static constexpr int kCollapsedSlots[8] = {0, 0, 2, 1, 3, 3, 5, 4};
    output.firstTemplateElementId = output.nextElementId;
    for (const std::unique_ptr<Template3D>& held : *insert.templates) {
        Template3D& t = *held;
        t.startElemId = output.nextElementId;
        // The mesh node of a registry id, made on first need at the template's own position.
        auto nodeOf = [&](int r) {
            // The map is shared by all templates, so a registry id met again gives the node made
            // earlier, with the position from the template that asked first.
            if (const int* known = output.nodeOfRegistryId.Lookup(r)) return *known;
            const int id = output.nextNodeId++;
            output.nodeOfRegistryId.Insert(r, id);
            output.registryIdOfNode.Insert(id, r);
            const UPair<int>* link = t.nodeOfGlobal.Lookup(r);
            const Template3D::NodeRecord* point = link != nullptr ? t.nodes.Lookup(link->first) : nullptr;
            output.nodePositions.Insert(id, point != nullptr ? point->point : KTools::Vec3D());
            if (link != nullptr && t.tipNodes.Contains(link->first)) output.crackTipNodes.Insert(id, 0);
            return id;
        };
        KTools::CancelCounter elementsCounted;  // a template has tens of thousands of elements
        for (const int elementId : t.ExportElements()) {
            elementsCounted.Count();
            const List<int>& e = *t.elements.Lookup(elementId);
            const int count = e.Count();
            const bool collapsed = params.front_elem_type == TemplateParams::COLLAPSED_BRICK && count == 7;
            // The last entry of an element is its region, not a point: nine entries mean eight
            // nodes.
            const int slotCount = collapsed ? 8 : count - 1;
            KEL_ASSERT(slotCount <= 8);
            int slots[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
            for (int k = 0; k < slotCount; ++k) {
                const int r = t.RegistryId(e[collapsed ? kCollapsedSlots[k] : k]);
                KEL_ASSERT(r >= 0);  // the points were numbered when the template was inserted
                slots[k] = nodeOf(r);
            }
            const int region = e[count - 1];
            // An element with a negative region is dropped without using an element id, though its
            // nodes have already been made above.
            if (region < 0) continue;
            const int* property = regionMap.Lookup(region);
            KEL_ASSERT(property != nullptr);  // every region has a value after region assignment
            RegionMeshOutput::Element element;
            element.nodeCount = slotCount;
            element.property = property != nullptr ? *property : 0;
            for (int k = 0; k < slotCount; ++k) element.nodes[k] = slots[k];
            output.elements.Insert(output.nextElementId++, element);
        }

        Dict<int, int> flags;
        Dict<int, int> pairs;
        List<int> front;
        unsigned char closed = 0;
        // Flags, pairs and front come back in registry ids, so this has to follow the element
        // loop, which creates the nodes they are mapped to.
        t.MarkSurfaceNodes(flags, pairs, front, closed);
        // The insertion checked that the front data names only registry ids of the template's
        // points; an id without a mesh node is still left out rather than written as a node.
        auto mapped = [&](int r) {
            const int* node = output.nodeOfRegistryId.Lookup(r);
            return node != nullptr ? *node : -1;
        };
        for (auto it = flags.Begin(); it.Valid(); it.Next()) {
            const int n = mapped(it.Key());
            if (n < 0) continue;
            // An earlier template may have flagged the same node, so the bits are added to and not
            // replaced.
            if (int* known = output.nodeFlags.Lookup(n)) *known |= it.Value();
            else output.nodeFlags.Insert(n, it.Value());
        }
        for (auto it = pairs.Begin(); it.Valid(); it.Next()) {
            const int n = mapped(it.Key());
            const int m = mapped(it.Value());
            if (n >= 0 && m >= 0) output.nodePairs.Insert(n, UPair<int>{m, -1});
        }
        RegionMeshOutput::FrontNodeList list;
        for (const int r : front)
            if (const int n = mapped(r); n >= 0) list.nodes.Append(n);
        list.frontId = t.frontIndex;
        list.closed = closed != 0;
        output.frontNodeLists.Append(std::move(list));
        RegionMeshOutput::FlaggedFrontNodes flagged;
        flagged.frontId = t.frontIndex;
        // Tests this template's own flags, not the merged ones in the output. Either bit of 0x180
        // is enough: 0x82 passes, 0x07 does not.
        for (auto it = flags.Begin(); it.Valid(); it.Next())
            if ((it.Value() & 0x180) != 0)
                if (const int n = mapped(it.Key()); n >= 0) flagged.nodes.Append(n);
        output.flaggedFrontNodes.Append(std::move(flagged));
    }
    // The template elements fill the half-open id range from firstTemplateElementId up to this
    // value, which is empty when nothing was added.
    output.endTemplateElementId = output.nextElementId;
}

}  // namespace Msh3D
