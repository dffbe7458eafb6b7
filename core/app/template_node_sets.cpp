// The template node sets of a cracked model read back with its database file. The analysis
// code's deck keeps the crack-front templates only as plain node sets, so the file's template
// records give them back their layout. When the deck already carries template sets and a
// template node has moved since the file was saved (the deck was edited), the deck's own node
// lists are trusted and only the layout is taken from the records.
#include <cstdlib>

#include "core/app/kel_core.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace KCore {

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::String;

constexpr const char* kVoidTempNodesPrefix = "void_temp_nodes_";

// The integer the name holds after `skip` characters, read as far as it is a number (0 for none).
int IdAfter(const String& name, int skip) { return int(std::strtol(name.CStr() + skip, nullptr, 10)); }

String TemplateSetName(int id) { return String::Format("%s%d", FemModel::kFrontTempNodesPrefix, id); }
String FrontSetName(int id) { return String::Format("%s%d", FemModel::kFrontNodesPrefix, id); }

void RemoveSetNamed(FemModel& model, const String& name)
{
    if (const FemModel::IdSet* set = model.FindNodeSet(name)) model.RemoveNodeSet(set->id);
}

// A new set of that name (any earlier one removed first) holding ids in order.
FemModel::IdSet* ReplaceSetWithIds(FemModel& model, const String& name, const List<int>& ids)
{
    RemoveSetNamed(model, name);
    FemModel::IdSet* set = model.GetOrAddNodeSet(name);
    set->AddIds(ids, true);
    return set;
}

// The template layout as the set's values, always in a fresh table.
void SetTemplateLayout(FemModel::IdSet& set, const TemplateNodes::FrontData& record)
{
    set.values.Reset();
    FemModel::ValueDict& values = set.values.Ensure();
    FemModel::SetIntValue(values, "num_layers", record.layers);
    FemModel::SetIntValue(values, "num_rings", record.rings);
    FemModel::SetIntValue(values, "num_circ", record.circ);
    FemModel::SetIntValue(values, "linear", record.linear);
    FemModel::SetIntValue(values, "closed", record.closed ? 1 : 0);
    FemModel::SetIntValue(values, "symmetric", record.symmetric ? 1 : 0);
    FemModel::SetIntValue(values, "stride", record.stride);
    FemModel::SetIntValue(values, "tets", record.tets ? 1 : 0);
    if (record.cornerStride > 0) {
        FemModel::SetIntValue(values, "corner_stride", record.cornerStride);
        FemModel::SetIntValue(values, "mid_stride", record.midStride);
    }
    FemModel::SetIntValue(values, "start_elem_id", record.startElemId);
    if (record.notch != 0) {
        FemModel::SetIntValue(values, "notch", 1);
        FemModel::SetIntListValue(values, "ring_starts", record.ringStarts);
    } else {
        FemModel::SetIntValue(values, "crack", 1);
    }
}

void MarkFrontNode(FemModel::Node& node, int frontId)
{
    FemModel::SetIntValue(node.values.Ensure(), FemModel::kFrontNodeValueName, frontId);
}

bool CarriesTemplateSets(const FemModel& model)
{
    for (auto it = model.nodeSets.Begin(); it.Valid(); it.Next()) {
        const String& name = it.Value().name;
        if (FemModel::HasSetNamePrefix(name, FemModel::kFrontTempNodesPrefix) || FemModel::HasSetNamePrefix(name, kVoidTempNodesPrefix))
            return true;
    }
    return false;
}

// Every template node of every record is a node of the model at its stored place.
bool TemplateNodesMatch(const TemplateNodes& records, const TemplateNodeCoords& coords, const FemModel& model)
{
    bool all = true;
    for (const TemplateNodes::FrontData& record : records.fronts) {
        for (const int id : record.nodes) {
            const FemModel::Node* node = model.FindNode(id);
            if (node == nullptr || !coords.Matches(id, node->position)) {
                all = false;
                break;
            }
        }
    }
    return all;
}

}  // namespace

bool KELCore::RebuildTemplateNodeSets(const TemplateNodes& records, const TemplateNodeCoords& coords,
                                      FemModel& femModel)
{
    auto& log = KTools::Logger::Instance();

    if (!CarriesTemplateSets(femModel)) {
        for (const TemplateNodes::FrontData& record : records.fronts) {
            const int id = record.frontId;
            SetTemplateLayout(*ReplaceSetWithIds(femModel, TemplateSetName(id), record.nodes), record);
            for (const int nodeId : record.frontNodes) {
                FemModel::Node* node = femModel.FindNode(nodeId);
                if (node == nullptr) return false;
                MarkFrontNode(*node, id);
            }
            FemModel::IdSet* front = femModel.GetOrAddNodeSet(FrontSetName(id));
            front->Clear();
            front->AddIds(record.frontNodes, true);
        }
        return true;
    }

    const bool check = coords.fronts.Count() > 0 && records.fronts.Count() > 0;
    if (!check || TemplateNodesMatch(records, coords, femModel)) {
        for (const TemplateNodes::FrontData& record : records.fronts) {
            const int id = record.frontId;
            SetTemplateLayout(*ReplaceSetWithIds(femModel, TemplateSetName(id), record.nodes), record);
            ReplaceSetWithIds(femModel, FrontSetName(id), record.frontNodes);
            for (const int nodeId : record.frontNodes)
                if (FemModel::Node* node = femModel.FindNode(nodeId)) MarkFrontNode(*node, id);
        }
        return true;
    }

    log.Warning("%s", KTools::Translate("Template coordinate mismatch; check tolerance in TEMPLATENODECOORDS"));
    // The model's own lists, by template id; a later set of the same id replaces an earlier one.
    const int tempPrefix = String(FemModel::kFrontTempNodesPrefix).Length();
    const int frontPrefix = String(FemModel::kFrontNodesPrefix).Length();
    KTools::Dict<int, List<int>> ownTemplates;
    KTools::Dict<int, List<int>> ownFronts;
    for (auto it = femModel.nodeSets.Begin(); it.Valid(); it.Next()) {
        const FemModel::IdSet& set = it.Value();
        List<int> ids;
        if (FemModel::HasSetNamePrefix(set.name, FemModel::kFrontTempNodesPrefix)) {
            set.GetNodeIds(ids, true);
            ownTemplates.Insert(IdAfter(set.name, tempPrefix), ids);
        } else if (FemModel::HasSetNamePrefix(set.name, FemModel::kFrontNodesPrefix) && set.values &&
                   (set.flags & FemModel::IdSet::kOrderedList) != 0) {
            set.GetNodeIds(ids, true);
            ownFronts.Insert(IdAfter(set.name, frontPrefix), ids);
        }
    }
    for (const TemplateNodes::FrontData& record : records.fronts) {
        const int id = record.frontId;
        const List<int>* nodes = ownTemplates.Lookup(id);
        const List<int>* front = ownFronts.Lookup(id);
        if (nodes == nullptr || front == nullptr) {
            log.Warning(KTools::Translate("Template %d has no matching FE data"), id);
            return false;
        }
        // Copies: the sets they came from are about to be replaced.
        const List<int> nodeIds = *nodes;
        const List<int> frontIds = *front;
        SetTemplateLayout(*ReplaceSetWithIds(femModel, TemplateSetName(id), nodeIds), record);
        for (const int nodeId : frontIds)
            if (FemModel::Node* node = femModel.FindNode(nodeId)) MarkFrontNode(*node, id);
        ReplaceSetWithIds(femModel, FrontSetName(id), frontIds);
    }
    return true;
}

}  // namespace KCore
