// Crack-face tractions as boundary conditions of one load step: a list of element faces with
// node values or node traction vectors becomes a surface load on a new "cft_surf" set and the
// equivalent consistent nodal forces on the node set "CFT_nodes". The analysis-code writers
// choose between the two forms, so both describe the same load.
#include <algorithm>
#include <cmath>

#include "core/app/kel_core.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/elements/surf_elem_class.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/logger.hpp"
#include "records/tractions/resid_elem_tract.hpp"

namespace KCore {

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

// The shared face class of a face of n nodes, or null for another count.
const KTools::SurfElemClass* FaceClass(int n)
{
    FemModel::ElemType type;
    switch (n) {
    case 3: type = FemModel::kSurfTriangle3; break;
    case 4: type = FemModel::kSurfQuad4; break;
    case 6: type = FemModel::kSurfTriangle6; break;
    case 8: type = FemModel::kSurfQuad8; break;
    default: return nullptr;
    }
    // GetElemClass has one output for solid classes and one for surface classes. The types chosen
    // above are all surface types, so only the second is returned, and solid is there just to fill
    // the argument.
    const KTools::ElemClass* solid = nullptr;
    const KTools::SurfElemClass* surf = nullptr;
    FemModel::GetElemClass(type, solid, surf);
    return surf;
}

// Pairs a node with its summed force so that the entries can be sorted by id, which the dictionary
// of forces does not offer.
struct NodeForce {
    int id;
    Vec3D force;
};

// Shared by the traction surface load and the nodal force conditions, so both carry the same step
// index, step count and time under the same keys.
void SetTimeStepValues(KTools::FemModel::ValueDict& values, int numTimeSteps, int timeStep, double time)
{
    FemModel::SetIntValue(values, "cft_timestep", timeStep);
    FemModel::SetIntValue(values, "cft_num_timesteps", numTimeSteps);
    FemModel::SetFloatValue(values, "cft_time", time);
}

}  // namespace

// One pass over the faces collects the surface data by face key and sums the nodal forces by node
// id; the conditions are written only after that pass. An empty face list still yields the surface
// load and three force conditions, with an empty surface set and empty tables. For several time
// steps it is called once per step, and the calls share the node set.
void KELCore::AddElemFaceTractions(int loadStep, int bcType, const KTools::List<ResidElemTract>& faces,
                                   const KTools::String& amplitude, int loadSetId, bool useFirstVectors,
                                   int numTimeSteps, int timeStep, double time, bool compositeTets)
{
    FemModel& fem = *model;
    FemModel::LoadStep* step = fem.GetLoadStep(loadStep);
    auto& log = KTools::Logger::Instance();
    const bool pressure = bcType == FemModel::BoundCond::kCftPress;

    List<int> faceKeys;
    KTools::Dict<int, int> faceKeySeen;
    KTools::Dict<int, List<double>> pressures;
    KTools::Dict<int, List<Vec3D>> tractions;
    List<int> forceOrder;                 // node ids in the order first met
    KTools::Dict<int, Vec3D> forces;      // node id -> accumulated force

    for (const ResidElemTract& face : faces) {
        const FemModel::Elem* elem = fem.FindElem(face.elem_id);
        if (elem == nullptr) {
            // A key naming no element would reach the deck as a face that does not exist.
            log.Warning("Crack-face traction on element %d skipped: the element is not in the model", face.elem_id);
            continue;
        }
        const int key = FemModel::FaceKey(face.elem_id, face.face);
        if (faceKeySeen.Insert(key)) faceKeys.Append(key);
        const int code = elem->type;
        // The range test relies on the solid types lying together in the enumeration from kTet4 to
        // kBrick20. It must come before the solid class lookup, whose result is used without a
        // null check.
        if (code < FemModel::kTet4 || code > FemModel::kBrick20) continue;
        const KTools::ElemClass* elemClass = nullptr;
        FemModel::GetSolidElemClass(elem->type, elemClass);
        if (face.face < 0 || face.face >= elemClass->NumFaces()) continue;
        const int n = elemClass->NumFaceNodes(face.face);
        const int* local = elemClass->FaceNodes(face.face);
        int ids[KTools::SurfElemClass::kMaxNodes];
        Vec3D pts[KTools::SurfElemClass::kMaxNodes];
        // A face with more nodes than the arrays hold starts as incomplete, so the loop never
        // writes past their end.
        bool complete = n <= KTools::SurfElemClass::kMaxNodes;
        for (int i = 0; complete && i < n; ++i) {
            ids[i] = elem->nodes[local[i]];
            const FemModel::Node* node = fem.FindNode(ids[i]);
            if (node == nullptr) {
                complete = false;
                break;
            }
            pts[i] = node->position;
            // Every node gets a zero entry here, so the additions below can dereference Find
            // without a check. A face skipped later leaves its zeros behind, and the size
            // threshold drops them when any other force is nonzero.
            if (!forces.Contains(ids[i])) {
                forces.Insert(ids[i], Vec3D(0.0, 0.0, 0.0));
                forceOrder.Append(ids[i]);
            }
        }
        if (!complete) {
            log.Warning("Crack-face traction on element %d skipped: a node of its face is not in the model",
                        face.elem_id);
            continue;
        }
        const KTools::SurfElemClass* faceClass = FaceClass(n);
        if (faceClass == nullptr) continue;
        // Must be decided before the class is swapped: n stays 6 while faceClass becomes the
        // three-node one, which reads only the three corners in pts for the normal.
        const bool split = compositeTets && n == 6;
        if (split) faceClass = FaceClass(3);

        Vec3D vecs[KTools::SurfElemClass::kMaxNodes];
        if (pressure) {
            if (face.values.Count() == 0) {
                // No mean exists (0/0); a NaN pressure would poison every force of the step.
                log.Warning("Crack-face pressure on element %d face %d skipped: the face has no values",
                            face.elem_id, face.face);
                continue;
            }
            double t[9];
            faceClass->Tangents(pts, faceClass->CenterPoint(), t);
            Vec3D normal(t[6], t[7], t[8]);
            const double length = normal.Length();
            // A degenerate face has no direction; the zero normal makes its forces zero instead of
            // dividing by zero.
            normal = length == 0.0 ? Vec3D(0.0, 0.0, 0.0) : normal * (1.0 / length);
            double sum = 0.0;
            for (double v : face.values) sum += v;
            // The pressure is uniform over the face: values 6 and 8 give 7 at each node, and the
            // surface load stores n copies of that mean however many values came in.
            const double p = sum / face.values.Count();
            for (int i = 0; i < n; ++i) vecs[i] = normal * p;
            List<double> copies;
            for (int i = 0; i < n; ++i) copies.Append(p);
            pressures.Insert(key, std::move(copies));
        } else {
            const List<Vec3D>& given = useFirstVectors ? face.vectors : face.vectors2;
            // Extra vectors are accepted: the forces use the first n, while the surface load keeps
            // the list as given.
            if (given.Count() < n) {
                log.Warning("Crack-face traction on element %d face %d skipped: %d vectors for %d nodes",
                            face.elem_id, face.face, given.Count(), n);
                continue;
            }
            tractions.Insert(key, given);
            for (int i = 0; i < n; ++i) vecs[i] = given[i];
        }

        if (split) {
            // Nodes 3, 4 and 5 are the mid-sides of edges 0-1, 1-2 and 2-0. On a flat face with
            // straight edges each sub-triangle has area A/4 and gives a third of its load to each
            // node. A corner lies in one of them and gets pA/12, a mid-side lies in three and gets
            // pA/4; together 3/12 + 3/4 = 1.
            static constexpr int kSub[4][3] = {{0, 3, 5}, {3, 1, 4}, {5, 4, 2}, {3, 4, 5}};
            for (const auto& tri : kSub) {
                const Vec3D subPts[3] = {pts[tri[0]], pts[tri[1]], pts[tri[2]]};
                const Vec3D subVecs[3] = {vecs[tri[0]], vecs[tri[1]], vecs[tri[2]]};
                Vec3D nodal[3];
                faceClass->IntegrateVectorLoad(subPts, subVecs, nodal);
                for (int j = 0; j < 3; ++j) *forces.Find(ids[tri[j]]) = *forces.Find(ids[tri[j]]) + nodal[j];
            }
        } else {
            Vec3D nodal[KTools::SurfElemClass::kMaxNodes];
            faceClass->IntegrateVectorLoad(pts, vecs, nodal);
            for (int i = 0; i < n; ++i) *forces.Find(ids[i]) = *forces.Find(ids[i]) + nodal[i];
        }
    }

    // The surface load.
    FemModel::IdSet* surf = fem.NewSurfSet("cft_surf");
    const int surfId = surf->id;
    for (int key : faceKeys) surf->AddId(key);
    FemModel::BoundCond* surfBc = fem.AddBoundCond(bcType, FemModel::BoundCond::kTargetSurfSet, surfId);
    if (pressure) {
        surfBc->realLists = std::move(pressures);
    } else {
        surfBc->vectorLists = std::move(tractions);
    }
    {
        FemModel::ValueDict& values = surfBc->values.Ensure();
        FemModel::SetStringValue(values, "CFT_type", pressure ? "CFT_PRESS" : "CFT_TRACT");
        if (!amplitude.IsEmpty()) FemModel::SetStringValue(values, "CFT_AMPLITUDE", amplitude);
        if (!pressure && numTimeSteps > 1) SetTimeStepValues(values, numTimeSteps, timeStep, time);
    }
    // The ids and scales are parallel lists, so each append to one needs its partner. The surface
    // load goes in first, followed by x, y and z forces.
    step->conditionIds.Append(surfBc->id);
    step->conditionScales.Append(1.0);

    // The equivalent nodal forces, crack-front nodes left out: the front is loaded through the
    // surface load of the faces touching it only.
    List<NodeForce> list;
    double largest = 0.0;
    for (int id : forceOrder) {
        const Vec3D f = *forces.Find(id);
        list.Append(NodeForce{id, f});
        largest = std::max({largest, std::fabs(f.x), std::fabs(f.y), std::fabs(f.z)});
    }
    // Ascending ids make the order of the node set and tables independent of the order of the
    // faces.
    std::sort(list.begin(), list.end(), [](const NodeForce& a, const NodeForce& b) { return a.id < b.id; });
    KTools::Dict<int, int> frontNodes;
    if (const FemModel::IdSet* front = fem.FindNodeSet("all_front_nodes")) front->FillNodeIdMap(frontNodes, true);
    List<int> kept;
    KTools::Dict<int, double> components[3];
    for (const NodeForce& entry : list) {
        // The threshold is relative, so it removes round-off at nodes whose exact share is zero,
        // such as the corners of a quadratic triangle, at any load level. The comparison is
        // strict: if all forces are zero, largest is 0 and the nodes stay, apart from front nodes.
        if (entry.force.Length() < 1e-8 * largest || frontNodes.Contains(entry.id)) continue;
        kept.Append(entry.id);
        components[0].Insert(entry.id, entry.force.x);
        components[1].Insert(entry.id, entry.force.y);
        components[2].Insert(entry.id, entry.force.z);
    }

    // Later time steps find the same set again and add to it, so a node may be in the set yet have
    // no entry in a particular step's tables.
    FemModel::IdSet* nodeSet = fem.GetOrAddNodeSet("CFT_nodes");
    for (int id : kept) nodeSet->AddId(id);
    const int nodeSetId = nodeSet->id;
    static constexpr const char* kDistNames[3] = {"cft_x_timestep_dist", "cft_y_timestep_dist",
                                                   "cft_z_timestep_dist"};
    for (int d = 0; d < 3; ++d) {
        // One bit per direction: 1 for x, 2 for y, 4 for z.
        const unsigned mask = 1u << d;
        nodeSet = fem.FindNodeSetById(nodeSetId);
        nodeSet->valueTables.Append(std::move(components[d]));
        // The index is the table's place in the whole set, not its direction. With three tables
        // added per call to a new set, step k and direction d give 3k + d.
        const int tableIndex = nodeSet->valueTables.Count() - 1;
        FemModel::BoundCond* bc =
            fem.AddBoundCond(FemModel::BoundCond::kForceTable, FemModel::BoundCond::kTargetNodeSet, nodeSetId, mask);
        bc->tableIndex = tableIndex;
        bc->hasTable = 1;
        bc->components = mask;
        step->conditionIds.Append(bc->id);
        step->conditionScales.Append(1.0);
        FemModel::ValueDict& values = bc->values.Ensure();
        FemModel::SetStringValue(values, "CFT_type", "CFT_FORCE");
        if (!amplitude.IsEmpty()) FemModel::SetStringValue(values, "AMPLITUDE", amplitude);
        FemModel::SetStringValue(values, "OP", "NEW");
        if (numTimeSteps > 1) {
            SetTimeStepValues(values, numTimeSteps, timeStep, time);
            List<int> dist;
            const int* data = nullptr;
            int count = 0;
            // Step 0 starts a fresh list of -1, meaning no table yet, and later steps carry the
            // stored one forward. For z over three steps it grows from {2, -1, -1} to {2, 5, -1}
            // to {2, 5, 8}, so the steps should run in order from 0.
            if (timeStep > 0 && nodeSet->values.FindIntList(kDistNames[d], data, count)) {
                for (int i = 0; i < count; ++i) dist.Append(data[i]);
            } else {
                for (int i = 0; i < numTimeSteps; ++i) dist.Append(-1);
            }
            if (timeStep >= 0 && timeStep < dist.Count()) dist[timeStep] = tableIndex;
            FemModel::SetIntListValue(nodeSet->values.Ensure(), kDistNames[d], dist);
        }
        FemModel::SetIntValue(values, "nas_sid", loadSetId);
    }
}

}  // namespace KCore
