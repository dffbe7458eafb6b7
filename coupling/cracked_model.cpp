/*
 * Turns a meshed crack region into an FE model: nodes first, then elements with their source
 * sections, then optional template sets, and the crack data sets last. That order matters, because
 * the crack data refills front node sets the template step may already have written. The front id
 * record is both input and output: the template step may append split ids to it or terminate ids,
 * so index-to-id tables are taken from it beforehand. Template data arrives through a lookup
 * callback, which the shorter entry point builds by translating front ids to the region's front
 * indexes.
 */
#include "coupling/cracked_model.hpp"

#include <stdexcept>

#include "ktools/base/string.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "records/fronts/crack_face_nodes.hpp"
#include "records/fronts/crack_front_ids.hpp"

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using Info = Msh3D::CrackRegion3D::FrontTemplateInfo;

namespace {

// The front node of each layer of a segment: layers alternate corner (even) and mid-side (odd)
// cross-sections, each starting where the one before ended.
List<int> FrontNodes(int frontId, const Info& info, const List<int>& nodes, int layers)
{
    // Index 0 serves the even (corner) layers and index 1 the odd (mid-side) ones. With strides 4
    // and 2, offsets 1 and 0 and three layers, the starts are 0, 4 and 6, so the front nodes are
    // taken at 1, 4 and 7.
    const int offset[2] = {info.sectionTipOffset, info.layerTipOffset};
    const int stride[2] = {info.numSectionNodes, info.numLayerNodes};
    List<int> front;
    int start = 0;
    for (int i = 0; i < layers; ++i) {
        const int at = start + offset[i % 2];
        if (at < 0 || at >= nodes.Count())
            throw std::out_of_range(
                String::Format("front %d: template front node %d lies outside its %d template nodes", frontId, at,
                               nodes.Count())
                    .CStr());
        front.Append(nodes[at]);
        start += stride[i % 2];
    }
    return front;
}

void WriteTemplateSets(int frontId, const Info& info, int segment, bool notch, FemModel& model)
{
    // This test comes before the segment check, so a template with too few rings returns quietly
    // even for a segment number out of range.
    if (info.numRings < 2) return;
    if (segment < 0 || segment >= info.frontNodeCounts.Count() || segment >= info.sectionNodes.Count())
        throw std::out_of_range(String::Format("front %d has no template segment %d", frontId, segment).CStr());
    const int layers = info.frontNodeCounts[segment];
    const List<int>& nodes = info.sectionNodes[segment];
    // Worked out before a set is created, so a bad front node index throws without leaving
    // half-written sets for this front.
    const List<int> front = FrontNodes(frontId, info, nodes, layers);

    FemModel::IdSet* frontSet = model.GetOrAddNodeSet(String::Format("front_nodes_%d", frontId));
    frontSet->AddIds(front, true);
    frontSet->values.Reset();
    FemModel::SetIntValue(frontSet->values.Ensure(), "closed", info.closed ? 1 : 0);

    FemModel::IdSet* tempSet = model.GetOrAddNodeSet(String::Format("front_temp_nodes_%d", frontId));
    // The node order is kept as the template gives it, since the strides stored below are
    // positions in this list.
    tempSet->AddIds(nodes, true);
    tempSet->values.Reset();
    FemModel::ValueDict& v = tempSet->values.Ensure();
    FemModel::SetIntValue(v, "num_layers", front.Count());
    FemModel::SetIntValue(v, "num_rings", info.numRings);
    FemModel::SetIntValue(v, "num_circ", info.numCirc);
    FemModel::SetIntValue(v, "linear", 0);
    FemModel::SetIntValue(v, "closed", info.closed ? 1 : 0);
    FemModel::SetIntValue(v, "symmetric", info.symmetric ? 1 : 0);
    FemModel::SetIntValue(v, "stride", 1);
    // The kind is told by which key is present; the other key is not written.
    FemModel::SetIntValue(v, notch ? "notch" : "crack", 1);
    FemModel::SetIntValue(v, "corner_stride", info.numSectionNodes);
    FemModel::SetIntValue(v, "mid_stride", info.numLayerNodes);
    FemModel::SetIntValue(v, "start_elem_id", info.startElemId);
    FemModel::SetIntValue(v, "tets", notch && info.tets ? 1 : 0);
    if (notch) FemModel::SetIntListValue(v, "ring_starts", info.ringStarts);
}

// The node count alone decides the type, so linear elements such as an 8-node brick are refused.
FemModel::ElemType TypeOfCount(int elemId, int count)
{
    switch (count) {
    case 10: return FemModel::kTet10;
    case 13: return FemModel::kPyramid13;
    case 15: return FemModel::kWedge15;
    case 20: return FemModel::kBrick20;
    default:
        throw std::invalid_argument(
            String::Format("cracked model: element %d has %d nodes, not 10, 13, 15 or 20", elemId, count).CStr());
    }
}

}  // namespace

void RegionSectionMap(const FemModel& source, bool numberBySection, Dict<int, int>& map)
{
    // Used as a set of the pairs already met; the stored 0 carries no meaning.
    Dict<KTools::UPair<int>, int> pairs;
    for (auto it = source.sections.Begin(); it.Valid(); it.Next()) {
        if (!numberBySection) {
            map.Insert(it.Key(), it.Key());
            continue;
        }
        const KTools::UPair<int> key{it.Value().material, it.Value().coordSys};
        if (pairs.Contains(key)) continue;
        pairs.Insert(key, 0);
        // The count is read after the insert, so numbering starts at 1. Sections 10 and 11 sharing
        // a pair and 12 with another, met in that order, give 1 -> 10 and 2 -> 12; section 11 gets
        // no entry.
        map.Insert(pairs.Count(), it.Key());
    }
}

void WriteCrackTemplateSets(int frontId, const Info& info, int segment, FemModel& model)
{
    WriteTemplateSets(frontId, info, segment, false, model);
}

void WriteNotchTemplateSets(int frontId, const Info& info, FemModel& model)
{
    // A notch has its sets written from segment 0 only; further segments are ignored.
    WriteTemplateSets(frontId, info, 0, true, model);
}

void WriteNotchTemplateSets(int frontId, const Msh3D::CrackRegion3D& region, FemModel& model)
{
    // The front id is handed to the region unchanged as its template key, with no translation
    // through FrontIndexOfId.
    WriteNotchTemplateSets(frontId, region.GetFrontTemplateInfo(frontId), model);
}

namespace {

// Step 4 of the assembly: the template sets of every front id present now (split ids drawn
// here join the new ids but are not walked).
void WriteTemplates(const FrontTemplateLookup& lookup, bool notch, CrackFrontIds& ids, FemModel& model)
{
    const List<int> fronts = ids.AllIds();
    if (notch) {
        // Later fronts of a notch are neither looked up nor terminated.
        if (fronts.Count() > 0) WriteNotchTemplateSets(fronts[0], lookup(fronts[0]), model);
        return;
    }
    for (const int front : fronts) {
        const Info info = lookup(front);
        const int segments = info.frontNodeCounts.Count();
        // Termination depends on the segment count, not on whether sets were written: a one-ring
        // template with a segment keeps its id.
        if (segments == 0) {
            ids.TerminateId(front);
        } else if (segments == 1) {
            WriteCrackTemplateSets(front, info, 0, model);
        } else {
            for (int s = 0; s < segments; ++s) {
                int child = 0;
                // The parent id gets no template sets of its own; each segment's sets are named
                // after the child id drawn here.
                ids.NewSplitId(front, child);
                WriteCrackTemplateSets(child, info, s, model);
            }
        }
    }
}

}  // namespace

namespace {

// The crack data's sets with each line's front number taken through `frontIds` (index j to
// frontIds[j]; a number outside it is written as it is).
void WriteCrackNodeSets(const Msh3D::CrackRegion3D& region, const List<int>& frontIds, FemModel& model)
{
    const Msh3D::OutputMesh& out = region.output;
    List<CrackFaceNodes::FrontEntry> fronts;
    for (int i = 0; i < out.frontLines.Count(); ++i) {
        if (out.frontLines[i].Count() == 0) continue;
        // Lines recorded without an id are numbered by their place.
        const int index = i < out.frontLineIds.Count() ? out.frontLineIds[i] : i;
        // With frontIds {7, 8}, index 0 becomes id 7 while index 5 stays 5.
        const int id = index >= 0 && index < frontIds.Count() ? frontIds[index] : index;
        // A line without a recorded flag counts as open.
        const bool closed = i < out.frontLineClosed.Count() && out.frontLineClosed[i];
        fronts.Append(CrackFaceNodes::FrontEntry{out.frontLines[i], id, closed});
    }
    CrackFaceNodes record;
    record.SetFromRegion(out.twins, region.crackFacePairs, out.upperFaceNodes, out.lowerFaceNodes, fronts,
                         region.notchFaceNodes, region.notchFaces, model);
}

}  // namespace

void WriteCrackNodeSets(const Msh3D::CrackRegion3D& region, FemModel& model)
{
    // With an empty table each index lies outside it, so lines keep their own numbers.
    WriteCrackNodeSets(region, List<int>(), model);
}

Dict<int, int> FrontIndexOfId(const CrackFrontIds& ids)
{
    Dict<int, int> index;
    // If an id occurs twice, its first position wins.
    for (int j = 0; j < ids.newIds.Count(); ++j)
        if (!index.Contains(ids.newIds[j])) index.Insert(ids.newIds[j], j);
    return index;
}

void FemModelFromCrackRegion(const Msh3D::CrackRegion3D& region, bool useTemplates, FemModel& model,
                             CrackFrontIds& ids, const FemModel& source, bool numberBySection, int reserved,
                             bool notch)
{
    // The index table is taken before the template step draws split ids.
    const Dict<int, int> index = FrontIndexOfId(ids);
    FemModelFromCrackRegion(region, useTemplates, model, ids, source, numberBySection, reserved, notch,
                            [&region, &index](int frontId) {
                                const int* i = index.Lookup(frontId);
                                // An id without an index gets a default Info, whose empty segment
                                // list makes the crack path terminate that id.
                                return i != nullptr ? region.GetFrontTemplateInfo(*i) : Info();
                            });
}

void FemModelFromCrackRegion(const Msh3D::CrackRegion3D& region, bool useTemplates, FemModel& model,
                             CrackFrontIds& ids, const FemModel& source, bool numberBySection, int /*reserved*/,
                             bool notch, const FrontTemplateLookup& lookup)
{
    Dict<int, int> sections;
    RegionSectionMap(source, numberBySection, sections);
    for (auto it = region.output.nodes.Begin(); it.Valid(); it.Next()) model.AddNode(it.Key(), it.Value(), 0);
    for (auto it = region.elemNodeLists.Begin(); it.Valid(); it.Next()) {
        // An unsupported node count throws here, after the nodes and any earlier elements have
        // been added, so the model is then only partly filled.
        const FemModel::ElemType type = TypeOfCount(it.Key(), it.Value().nodes.Count());
        const int* section = sections.Lookup(it.Value().region);
        model.AddElem(it.Key(), section ? *section : 1, type, it.Value().nodes);
    }
    // The fronts' ids by index, before the template step appends split ids to the new ids.
    const List<int> frontIds = ids.newIds;
    if (useTemplates) WriteTemplates(lookup, notch, ids, model);
    // Uses the copy of the ids, not the live record. With new ids {1, 2} and split ids 3 to 5
    // appended, a line of index 2 would otherwise be written under split id 3 instead of keeping
    // 2.
    WriteCrackNodeSets(region, frontIds, model);
}
