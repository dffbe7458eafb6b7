// Crack-face tractions from the stresses of an outside analysis of the uncracked body: by
// superposition, the crack faces of the cracked body carry the opposite of the traction that
// stress exerts across the crack plane, -sigma.n at each face node.
#include "core/app/tractions/analytic_tractions.hpp"
#include "core/app/kel_core.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/tractions/crack_traction.hpp"
#include "records/tractions/resid_elem_tract.hpp"

namespace KCore {

namespace {

using KTools::ColTensor;
using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

// The face's node ids in the order of its element's face table; the crack-face table's own
// list when the element is not in the model.
List<int> FaceNodeIds(const FemModel& model, const FemModel::CrackFace& cf)
{
    // The order matters to the callers: FaceNodeTraction gets a node by its position k in this
    // list, so ids and coordinates must both follow the face table of the element's type.
    const FemModel::Elem* elem = model.FindElem(cf.elemId);
    if (elem == nullptr) return cf.nodeIds;
    const int n = FemModel::NumFaceNodesOfType(elem->type, cf.faceIndex);
    const int* local = FemModel::GetFaceNodesOfType(elem->type, cf.faceIndex);
    // A type or face index without a node table falls back to the stored list as well, so the
    // lookup below never indexes through a null table.
    if (local == nullptr || n <= 0) return cf.nodeIds;
    List<int> ids;
    // The table holds positions within the element, not node ids; elem->nodes turns each into a
    // model node id.
    for (int i = 0; i < n; ++i) ids.Append(elem->nodes[local[i]]);
    return ids;
}

// Stress at one crack-face node, already scaled: first belongs to the substep asked for, second to
// the second modal substep. Second keeps its default value when no second substep is sampled.
struct NodeStress {
    ColTensor first;
    ColTensor second;
};

}  // namespace

// Works in two passes. The first samples the outside stress once per distinct crack-face node, the
// second walks the faces and turns each node's tensor into a traction with that face's own normal.
// Nodes shared by neighbouring faces therefore use the same stress but may get different
// tractions.
List<ResidElemTract> KELCore::ComputeExternalFaceTractions(const ExternalCrackTraction& traction,
                                                           const FemModel& mesh, const KTools::FemResults& results,
                                                           int substep)
{
    List<ResidElemTract> faces;
    // Having no model or no crack is not an error: the list comes back empty without a warning,
    // unlike the two checks that follow.
    if (!model || model->crackFaces.Count() == 0) return faces;
    auto& log = KTools::Logger::Instance();
    if (traction.model_type == 0) {
        log.Warning("%s", KTools::Translate("Error applying crack face traction; unknown analysis type"));
        return faces;
    }
    if (!results.HasResultType(KTools::FemResults::kStress, KTools::FemResults::kNodalGroup)) {
        log.Warning("%s", KTools::Translate("No nodal stress to define crack face traction"));
        return faces;
    }
    // The tool only reads the results it is given; it takes them by a plain pointer.
    KTools::MeshTools tools(mesh, const_cast<KTools::FemResults*>(&results));
    const bool second = traction.modal_analysis && traction.second_substep > 0;

    // The dictionary gives lookup by node id, while the list keeps the ids in the order they were
    // first met. Insert reports whether the id was new, so a node on several faces is listed and
    // sampled once.
    KTools::Dict<int, NodeStress> stresses;
    List<int> order;
    for (auto it = model->crackFaces.Begin(); it.Valid(); it.Next())
        for (int id : FaceNodeIds(*model, it.Value()))
            if (stresses.Insert(id, NodeStress{})) order.Append(id);

    // Reads the tensor of outside load step external_step and the given substep at p, then scales
    // all six components. With stress_scale 2.5, a sigma_zz of 30 is stored as 75.
    const auto sample = [&](const Vec3D& p, int sub, ColTensor& out) {
        const int step[2] = {traction.external_step, sub};
        double s[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        // A point outside the outside mesh has no stress there: it keeps the zero tensor.
        if (!tools.GetStressAtPoint(p, s, step, -1, true))
            for (double& c : s) c = 0.0;
        for (int c = 0; c < 6; ++c) out[c] = s[c] * traction.stress_scale;
    };
    for (int id : order) {
        const FemModel::Node* node = model->FindNode(id);
        // An id missing from the model keeps the entry inserted above, so the lookup by id in the
        // face pass still finds something.
        if (node == nullptr) continue;
        NodeStress& entry = *stresses.Find(id);
        sample(node->position, substep, entry.first);
        if (second) sample(node->position, traction.second_substep, entry.second);
    }

    for (auto it = model->crackFaces.Begin(); it.Valid(); it.Next()) {
        const FemModel::CrackFace& cf = it.Value();
        ResidElemTract face;
        face.elem_id = cf.elemId;
        face.face = cf.faceIndex;
        // This has to be the same FaceNodeIds call that filled the dictionary; the unchecked Find
        // below relies on every id of the face having an entry.
        face.node_ids = FaceNodeIds(*model, cf);
        // All coordinates are collected before any traction is computed, because FaceNodeTraction
        // takes the whole face's list with each node. A missing node still takes a slot, at the
        // origin, so coords stays parallel to node_ids.
        for (int id : face.node_ids) {
            const FemModel::Node* node = model->FindNode(id);
            face.coords.Append(node != nullptr ? node->position : Vec3D(0.0, 0.0, 0.0));
        }
        face.flag = cf.IsMainSide();
        for (int k = 0; k < face.node_ids.Count(); ++k) {
            const NodeStress& s = *stresses.Find(face.node_ids[k]);
            Vec3D normal, t;
            if (!FaceNodeTraction(k, face.coords, s.first, normal, t)) {
                const Vec3D& p = face.coords[k];
                log.Warning(KTools::Translate("No traction at point: %f,%f,%f"), p.x, p.y, p.z);
                // A zero vector is stored instead of skipping the node, so vectors, and vectors2
                // when it is used, keep one entry per node id.
                face.vectors.Append(Vec3D(0.0, 0.0, 0.0));
                if (second) face.vectors2.Append(Vec3D(0.0, 0.0, 0.0));
                continue;
            }
            // The sign turns sigma.n into the superposition load: sigma_zz = 10 on a face with
            // normal +z gives t = (0, 0, 10) and stores (0, 0, -10).
            face.vectors.Append(t * -1.0);
            if (second) {
                FaceNodeTraction(k, face.coords, s.second, normal, t);
                face.vectors2.Append(t * -1.0);
            }
        }
        faces.Append(std::move(face));
    }
    return faces;
}

// Records the source of the traction in the load step's values first, then computes the face
// tractions and adds them as conditions. The model and load step `first` must already exist, since
// both are dereferenced unchecked.
void KELCore::ApplyExternalTraction(const ExternalCrackTraction& traction, const FemModel& mesh,
                                    const KTools::FemResults& results, bool compositeTets)
{
    const int first = traction.load_case;
    int second = traction.modal_analysis && traction.second_substep >= 0 ? traction.second_load_step : -1;
    // Load steps count from 1 here, so a second step of 0 or less means there is none, and every
    // later test needs to compare with -1 only.
    if (second < 1) second = -1;

    model->GetLoadStep(first)->values.Ensure();
    const int loadSet = TractionLoadSet(*this, traction, "external_dist");
    if (second != -1) {
        if (traction.new_load_case) {
            int unused = 0;
            MarkNewCftLoadStep(second, "external_dist", traction.temperature, unused);
        } else {
            FemModel::SetStringValue(model->GetLoadStep(second)->values.Ensure(), "CFT_added_to_load_step",
                                     "external_dist");
        }
    }

    FemModel::ValueDict& values = model->GetLoadStep(first)->values.Ensure();
    FemModel::SetStringValue(values, "CFT_ext_mesh", traction.mesh_file);
    FemModel::SetStringValue(values, "CFT_ext_results", traction.stress_file);
    FemModel::SetIntValue(values, "CFT_dtp_loadstep", traction.external_step);
    FemModel::SetIntValue(values, "CFT_dtp_substep", traction.external_substep);
    // The second mode's source is recorded on the first step too, so that step alone tells which
    // outside substep went to which load step.
    if (second != -1) {
        FemModel::SetIntValue(values, "CFT_dtp_second_substep", traction.second_substep);
        FemModel::SetIntValue(values, "CFT_dtp_second_loadstep", second);
        FemModel::RemoveValue(model->GetLoadStep(second)->values.Ensure(), "CFT_temp_source");
    }
    // The two modal steps point at each other: the first holds modal_second_step, the second
    // modal_first_step. A modal case without a second step is only marked with modal_step.
    if (traction.modal_analysis) {
        FemModel::SetStringValue(values, "modal_step", "yes");
        if (second != -1) {
            FemModel::SetIntValue(values, "modal_second_step", second);
            FemModel::ValueDict& secondValues = model->GetLoadStep(second)->values.Ensure();
            FemModel::SetStringValue(secondValues, "modal_step", "yes");
            FemModel::SetIntValue(secondValues, "modal_first_step", first);
        }
    }

    // Only values below -1 select the history; -1 itself goes on to the single-substep path below.
    if (traction.external_substep < -1) {
        // A time history: every substep of the outside load step, each with its time.
        const int* lastSub = results.lastSubsteps.Find(traction.external_step);
        // A step without an entry gives n = -1, so the loop does not run and an empty time list is
        // stored. A last substep of 4 gives five passes, 0 to 4.
        const int n = lastSub != nullptr ? *lastSub : -1;
        List<double> times;
        for (int i = 0; i <= n; ++i) {
            const List<ResidElemTract> faces = ComputeExternalFaceTractions(traction, mesh, results, i);
            // A substep with no recorded time counts as time 0.0, and its entry is still appended,
            // so times[i] always belongs to substep i.
            const double* at = results.stepTimes.Find(KTools::ResultsId{traction.external_step, i});
            const double time = at != nullptr ? *at : 0.0;
            times.Append(time);
            AddElemFaceTractions(first, FemModel::BoundCond::kCftTract, faces, traction.amplitude, loadSet, true, n + 1,
                                 i, time, compositeTets);
        }
        FemModel::SetFloatListValue(model->modelValues, "cft_timestep_times", times);
        return;
    }
    const List<ResidElemTract> faces = ComputeExternalFaceTractions(traction, mesh, results, traction.external_substep);
    // The values written above stay on the load steps even when there are no faces to load; only
    // the conditions are left out.
    if (faces.Count() == 0) return;
    AddElemFaceTractions(first, FemModel::BoundCond::kCftTract, faces, traction.amplitude, loadSet, true, 1, 0, 0.0,
                         compositeTets);
    // The second step reuses the same face list, which carries both modes. The false here, against
    // true for the first step, marks the call for the second mode, whose tractions are in
    // vectors2.
    if (second != -1)
        AddElemFaceTractions(second, FemModel::BoundCond::kCftTract, faces, traction.amplitude, loadSet, false, 1, 0,
                             0.0, compositeTets);
}

}  // namespace KCore
