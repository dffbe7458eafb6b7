// Retained nodes: mesh the remeshing must keep. The core keeps their ids in its retained-node
// list; on the FE models they are the node value "Retain", which the boundary reconstruction and
// the remeshing read. A model cut out of a global model keeps its cut surface (the node set
// "AUTO_CUT_SURF") unless the user said otherwise.
#include "core/app/kel_core.hpp"
#include "ktools/base/except.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"

namespace KCore {

namespace {

using KTools::FemModel;

constexpr const char* kRetainValue = "Retain";
constexpr const char* kAutoCutSurf = "AUTO_CUT_SURF";

void MarkRetained(FemModel& model, int id)
{
    if (FemModel::Node* node = model.FindNode(id)) FemModel::SetStringValue(node->values.Ensure(), kRetainValue, "yes");
}

void UnmarkRetained(FemModel& model, int id)
{
    FemModel::Node* node = model.FindNode(id);
    if (node != nullptr && node->values) FemModel::RemoveValue(*node->values, kRetainValue);
}

}  // namespace

void KELCore::ApplyRetainedMarks(FemModel& femModel, bool retainAutoCutSurf)
{
    for (const int id : retainedNodes) MarkRetained(femModel, id);
    FemModel::IdSet* cut = femModel.FindNodeSet(kAutoCutSurf);
    if (cut == nullptr) return;
    FemModel::SetStringValue(cut->values.Ensure(), "retain_auto_cut_surf", retainAutoCutSurf ? "yes" : "no");
    if (!retainAutoCutSurf) return;
    KTools::List<int> ids;
    cut->GetNodeIds(ids, true);
    for (const int id : ids) MarkRetained(femModel, id);
}

void KELCore::SetRetainedNodes(const KTools::List<int>& previous, const KTools::List<int>& current)
{
    if (!model || !origModel) return;
    // Removal first, so that an id in both lists ends marked.
    for (const int id : previous) {
        UnmarkRetained(*model, id);
        UnmarkRetained(*origModel, id);
    }
    retainedNodes = current;
    for (const int id : current) MarkRetained(*model, id);
    for (const int id : current) MarkRetained(*origModel, id);
    if (current.Count() == 0) modelState |= kAutoCutSurfNotRetained;

    // The boundary reconstruction reads the marks, so it is built afresh from the current model
    // (none is kept when building fails).
    RebuildGeomRecon();
}

KTools::List<int> KELCore::GetRetainedNodeIds() const
{
    KEL_ASSERT(model != nullptr);   // the query is only offered with a model
    KTools::List<int> ids;
    for (auto it = model->nodes.Begin(); it.Valid(); it.Next())
        if (it.Value().values && it.Value().values.Contains(kRetainValue)) ids.Append(it.Key());
    return ids;
}

}  // namespace KCore
