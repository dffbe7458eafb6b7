/*
 * Adds the loads on one crack-face quadrilateral to eight nodal tractions that the caller owns.
 * One path reads contact pressures from the results and changes only the local y components. The
 * other looks up the pressure and traction conditions of a load step and works in model axes, with
 * FaceNormal giving the direction of a pressure. Both add to what the array already holds and
 * leave it untouched when they return false, so loads in different axes need separate arrays or
 * ToFrontFrame in between.
 */
#include "fracture/params/crack_face_loads.hpp"

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/named_values.hpp"

namespace FractureParams {

// The node order sets the sign: swapping nodes 0 and 2 reverses the normal. A missing node gives
// the zero vector, as collinear nodes do.
KTools::Vec3D FaceNormal(const KTools::List<int>& face, const KTools::FemModel& model) {
    const KTools::FemModel::Node* p0 = model.FindNode(face[0]);
    const KTools::FemModel::Node* p1 = model.FindNode(face[1]);
    const KTools::FemModel::Node* p2 = model.FindNode(face[2]);
    if (p0 == nullptr || p1 == nullptr || p2 == nullptr) return KTools::Vec3D{};
    const KTools::Vec3D n = (p2->position - p1->position).Cross(p0->position - p1->position);
    const double length = n.Length();
    if (length == 0.0) return KTools::Vec3D{};
    return n * (1.0 / length);
}

bool ContactPressureTractions(const KTools::List<int>& face, int loadStep, int substep,
                              const KTools::FemResults& results, bool quarterPoint, KTools::Vec3D (&tractions)[8]) {
    const KTools::ResultsId step{loadStep, substep};
    double p[4];
    // Tells a face without results from one whose pressures are all zero; the latter still returns
    // true.
    bool any = false;
    for (int c = 0; c < 4; ++c) {
        p[c] = 0.0;
        if (results.HasResult(face[c], KTools::FemResults::kNodalGroup, kContactPressure, step)) {
            p[c] = results.GetScalar(face[c], KTools::FemResults::kNodalGroup, kContactPressure, step);
            any = true;
        }
    }
    if (!any) return false;
    for (int c = 0; c < 4; ++c) tractions[c].y += p[c];
    // Edges 0-1 and 2-3 have their mid-side halfway, with or without quarter-point nodes.
    tractions[4].y += 0.5 * (p[0] + p[1]);
    tractions[6].y += 0.5 * (p[2] + p[3]);
    if (quarterPoint) {
        // Linear along the edge from the front corner: with p[1] = 4 and p[2] = 8, node 5 gets 3 +
        // 2 = 5 instead of the mean 6.
        tractions[5].y += 0.75 * p[1] + 0.25 * p[2];
        tractions[7].y += 0.75 * p[0] + 0.25 * p[3];
    } else {
        tractions[5].y += 0.5 * (p[1] + p[2]);
        tractions[7].y += 0.5 * (p[3] + p[0]);
    }
    return true;
}

bool CrackFaceTractions(const KTools::List<int>& face, int loadStep, int substep, KTools::FemModel& model,
                        double scale, KTools::Vec3D (&tractions)[8]) {
    using KTools::FemModel;
    int elemId = 0, faceIndex = 0;
    if (!model.FindFaceByNodes(face, elemId, faceIndex)) return false;
    const int count = model.loadSteps.Count();
    // With two load steps, -2 to 1 pass; 2 and -3 are turned away before GetLoadStep is called.
    if (loadStep >= count || loadStep < -count) return false;
    const FemModel::LoadStep* step = model.GetLoadStep(loadStep);
    const int key = elemId * FemModel::kFaceKeyFactor + faceIndex;
    // Contributions gather here first, so that a return of false halfway through the conditions
    // leaves the caller's tractions as they were.
    KTools::Vec3D w[8] = {};
    bool any = false;
    for (int i = 0; i < step->conditionIds.Count(); ++i) {
        const FemModel::BoundCond* bc = step->GetBoundCond(i);
        if (bc == nullptr) continue;
        if (bc->type == kCftPress) {
            const KTools::List<double>* values = bc->realLists.Find(key);
            if (values == nullptr || values->Count() == 0) continue;
            const KTools::Vec3D n = FaceNormal(face, model);
            // The model keeps a pressure with the opposite sign to the one given (an opening
            // pressure p is stored as -p), as it keeps every pressure and traction magnitude.
            const double p = -(*values)[0] * scale;
            // The pressure pushes on the material with -p times the outward normal, which the
            // faces as the iterators hand them out have as FaceNormal; the integrals take minus
            // the traction on the material, as for the traction records and contact pressures.
            for (KTools::Vec3D& v : w) v = v + n * p;
            any = true;
        } else if (bc->type == kCftTract) {
            // Without this entry the condition holds at every substep.
            if (bc->values && bc->values->Find(KTools::String("cft_timestep")) != nullptr) {
                int only = substep;
                try {
                    only = FemModel::GetIntValue(*bc->values, "cft_timestep");
                } catch (const FemModel::ValueKindError&) {
                    continue;  // a value of another kind names no substep
                }
                if (only != substep) continue;
            }
            const KTools::List<KTools::Vec3D>* vectors = bc->vectorLists.Find(key);
            if (vectors == nullptr) continue;
            const FemModel::Elem* elem = model.FindElem(elemId);
            // Also drops the pressures gathered so far from earlier conditions.
            if (elem == nullptr) return false;
            if (elem->type != FemModel::kTet10 && elem->type != FemModel::kPyramid13 &&
                elem->type != FemModel::kWedge15 && elem->type != FemModel::kBrick20)
                return false;
            const int faceNodes = FemModel::NumFaceNodesOfType(elem->type, faceIndex);
            const int* row = FemModel::GetFaceNodesOfType(elem->type, faceIndex);
            // The vectors follow the element class's node order on the face, which can differ from
            // the order in face, so each is matched by node id.
            for (int a = 0; a < faceNodes && a < vectors->Count(); ++a) {
                // A negative entry counts from the end of the element's nodes: -1 on a 20-node
                // brick is position 19.
                const int local = row[a] < 0 ? row[a] + elem->nodes.Count() : row[a];
                if (local < 0 || local >= elem->nodes.Count()) continue;
                const int nodeId = elem->nodes[local];
                for (int L = 0; L < face.Count() && L < 8; ++L)
                    if (face[L] == nodeId) {
                        w[L] = w[L] - (*vectors)[a] * scale;
                        break;
                    }
            }
            any = true;
        }
    }
    if (!any) return false;
    for (int k = 0; k < 8; ++k) tractions[k] = tractions[k] + w[k];
    return true;
}

}  // namespace FractureParams
