// Volume meshing: one surface model per region from the faces' surface elements, the volume
// mesher on each, and the volume elements stored in the output mesh with their materials.
#include <string>

#include "ktools/fem/fem_model.hpp"
#include "msh3d/remesh/rmsh_region.hpp"
#include "msh3d/region/solid/solid_model.hpp"
#include "msh3d/region/template3d.hpp"
#include "msh3d/volume/volume_mesh.hpp"

namespace Msh3D {

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

namespace {

// Adds bits to those already there, so a node on faces with flags 4 and 8 ends with 12.
void OrFlags(Dict<int, int>& table, int id, int flags)
{
    if (int* f = table.Lookup(id)) *f |= flags;
    else table.Insert(id, flags);
}

// Corner positions of the output record by solid type and reverse flag; count 0 for types that
// are not stored.
struct CornerOrder {
    // Also the number of valid leading entries in both rows; the rest are zero and not read.
    int count;
    int reversed[8];
    int plain[8];
};

// Quadratic types share the row of their linear form, so just the corners are stored and mid-side
// nodes are left out. The two rows of a type have opposite orientation.
CornerOrder OrderOf(int type)
{
    switch (type) {
    case FemModel::kTet4:
    case FemModel::kTet10:
        return {4, {0, 2, 1, 3}, {0, 1, 2, 3}};
    case FemModel::kPyramid5:
    case FemModel::kPyramid13:
        return {5, {0, 3, 2, 1, 4}, {0, 1, 2, 3, 4}};
    case FemModel::kWedge6:
    case FemModel::kWedge15:
        return {6, {0, 2, 1, 3, 5, 4}, {0, 1, 2, 3, 4, 5}};
    case FemModel::kBrick8:
    case FemModel::kBrick20:
        return {8, {0, 1, 2, 3, 4, 5, 6, 7}, {4, 5, 6, 7, 0, 1, 2, 3}};
    default:
        return {0, {}, {}};
    }
}

}  // namespace

// Surfaces, ids and volumes run in parallel: position i is the same region in all three, and
// StoreVolumeElements relies on that for materials and shared nodes.
void RmshRegion3D::MeshVolumes()
{
    if (Step(MESH_VOLUME)) return;
    std::vector<std::unique_ptr<FemModel>> surfaces;
    List<int> ids;
    BuildRegionModels(surfaces, ids, false);
    // A region without surface elements gets an empty volume model in its place, so that every
    // volume model stays paired with its own region id and position.
    std::vector<std::unique_ptr<FemModel>> volumes;
    for (const auto& surface : surfaces) {
        if (surface->elems.Count() == 0) {
            volumes.push_back(std::make_unique<FemModel>());
            continue;
        }
        VolumeMesh mesher;
        // New vertices start above the surface ids. The counter is not advanced between regions,
        // so inner ids of different volumes can coincide until StoreVolumeElements renumbers them.
        mesher.SetNextVertexId(idCounters->nextNodeId);
        mesher.reportOffset = modelOffset;
        volumes.push_back(mesher.Generate(meshParams.max_generated_elems, meshParams.max_vol_restarts, *surface));
    }
    bool templateOnly = false;
    auto first = templates.Begin();
    // The first template alone decides; with TEMPLATE_ONLY the volumes are generated but not
    // stored.
    if (first.Valid() && first.Value() != nullptr)
        templateOnly = first.Value()->params.model_output_type == TemplateParams::TEMPLATE_ONLY;
    if (!templateOnly) StoreVolumeElements(volumes, ids, true);
}

// Appends one closed-off surface per region to models and its id to regionIds. With pyramids set,
// the pyramids go to regionModels and the front model takes the surface's place. It also fills
// nodeRegions, which later tells which node ids must survive.
void RmshRegion3D::BuildRegionModels(std::vector<std::unique_ptr<FemModel>>& models, List<int>& regionIds,
                                     bool pyramids)
{
    if (Step(PREPARE_EXTERNAL)) return;
    regionModels.clear();
    regionMaterialsOut.Clear();
    // The caller's list may already hold models; positions below count from here.
    const size_t firstModel = models.size();
    List<int> regions;
    for (auto it = model->regionTopoFaces.Begin(); it.Valid(); it.Next()) regions.Append(it.Key());

    // Runs on across the regions, so element ids do not repeat between the surface models.
    int e = 1;
    for (int k = 0; k < regions.Count(); ++k) {
        const int region = regions[k];
        Report(5, k);
        models.push_back(std::make_unique<FemModel>());
        FemModel& surface = *models.back();
        regionIds.Append(region);
        const SolidModel::RegionTopoFaces* faces = model->regionTopoFaces.Lookup(region);
        for (const int faceId : faces->topoFaces) {
            const SolidModel::TopoFace* meshFace = model->topoFaces.Lookup(faceId);
            if (meshFace == nullptr)
                throw std::runtime_error("volume meshing: mesh face " + std::to_string(faceId) + " is not in the model");
            // A face between two regions is taken as stored for regionA and turned over for the
            // other, so that its orientation is consistent with respect to each region.
            const bool forward = meshFace->regionA == region;
            const int* flagEntry = faceFlags.Lookup(faceId);
            const int g = flagEntry != nullptr ? *flagEntry : 0;
            const List<Element>* elements = faceElements.Lookup(faceId);
            // A skipped face adds nothing, so a region can end with an empty surface but still
            // keeps its position.
            if (elements == nullptr) continue;
            for (const Element& element : *elements) {
                const int count = element.nodes[3] == -1 ? 3 : 4;
                for (int i = 0; i < count; ++i) {
                    const int id = element.nodes[i];
                    if (!surface.nodes.Contains(id)) {
                        const Vec3D* found = meshNodes.Lookup(id);
                        if (found == nullptr)
                            throw std::runtime_error("volume meshing: node " + std::to_string(id) + " has no point");
                        const Vec3D point = *found;
                        surface.AddNode(id, point, 0);
                        idCounters->nodes.Insert(id, point);
                        // Keeps the counter above the ids in use, which the volume and pyramid
                        // meshers need as their starting id.
                        if (id >= idCounters->nextNodeId) idCounters->nextNodeId = id + 1;
                    }
                    // Outside the Contains test on purpose of order: a node already added by a
                    // neighbouring face must still collect this face's flags.
                    if (g != 0) OrFlags(idCounters->nodeFlags, id, g);
                }
                const int a = element.nodes[0], b = element.nodes[1], c = element.nodes[2], d = element.nodes[3];
                if (count == 3) {
                    surface.AddElem(e++, 0, FemModel::kTriangle3, forward ? List<int>{a, b, c} : List<int>{a, c, b});
                } else if (quadFlag) {
                    surface.AddElem(e++, 0, FemModel::kQuad4, forward ? List<int>{a, b, c, d} : List<int>{a, d, c, b});
                } else {
                    // Both directions cut along the diagonal a-c, so the two regions sharing the
                    // face get matching triangles. Quad 1, 2, 3, 4 gives (1, 2, 3) and (1, 3, 4)
                    // forward, (1, 3, 2) and (1, 4, 3) turned over.
                    surface.AddElem(e++, 0, FemModel::kTriangle3, forward ? List<int>{a, b, c} : List<int>{a, c, b});
                    surface.AddElem(e++, 0, FemModel::kTriangle3, forward ? List<int>{a, c, d} : List<int>{a, d, c});
                }
            }
        }
        if (pyramids) {
            VolumeMesh mesher;
            mesher.SetNextVertexId(idCounters->nextNodeId);
            std::unique_ptr<FemModel> pyramidModel, frontModel;
            mesher.GeneratePyramids(surface, pyramidModel, frontModel);
            for (auto it = pyramidModel->nodes.Begin(); it.Valid(); it.Next()) {
                // Raised before the next region is handled, so its pyramids start from unused ids.
                if (it.Key() >= idCounters->nextNodeId) idCounters->nextNodeId = it.Key() + 1;
                idCounters->nodes.Insert(it.Key(), it.Value().position);
            }
            regionModels.push_back(std::move(pyramidModel));
            // Materials are keyed by region id here too.
            const int* material = regionMaterials != nullptr ? regionMaterials->Lookup(region) : nullptr;
            // Appended together with the model above, so both lists keep the same index; -1 stands
            // for no material.
            regionMaterialsOut.Append(material != nullptr ? *material : -1);
            // Frees the model that surface refers to, so surface must not be used after this.
            models.back() = std::move(frontModel);
        }
    }

    const size_t count = models.size() - firstModel;
    // A single region without pyramids shares no nodes with another model, so no table is needed.
    if (count > 1 || pyramids) {
        nodeRegions = std::make_unique<Dict<int, List<int>>>();
        // Positions are indices into the entries list of StoreVolumeElements: the region volumes
        // first, then the pyramid models. With two regions and pyramids, 0 and 1 are the volumes,
        // 2 and 3 the pyramids.
        auto add = [this](int node, int position) {
            if (List<int>* list = nodeRegions->Lookup(node)) list->Append(position);
            else nodeRegions->Insert(node, List<int>{position});
        };
        for (size_t i = 0; i < count; ++i)
            for (auto it = models[firstModel + i]->nodes.Begin(); it.Valid(); it.Next())
                add(it.Key(), static_cast<int>(i));
        // Just the pyramid nodes also on the front model of the same region are listed; the others
        // count as inner nodes and are renumbered later.
        for (size_t j = 0; j < regionModels.size() && j < count; ++j)
            for (auto it = regionModels[j]->nodes.Begin(); it.Valid(); it.Next())
                if (models[firstModel + j]->nodes.Contains(it.Key())) add(it.Key(), static_cast<int>(j + count));
    }
}

// Joins the models into one mesh: nodes on shared surfaces keep their ids, so neighbouring regions
// stay connected, and inner nodes get fresh ids.
void RmshRegion3D::StoreVolumeElements(const std::vector<std::unique_ptr<FemModel>>& models,
                                       const List<int>& regionIds, bool reverse)
{
    if (Step(MERGE_VOLUMES)) return;
    struct Entry {
        const FemModel* model;
        int material;
        bool reverse;
    };
    std::vector<Entry> entries;
    for (size_t i = 0; i < models.size(); ++i) {
        const int* material = nullptr;
        // Relies on models and regionIds having the same order; a region without a material gets
        // -1.
        if (regionMaterials != nullptr && static_cast<int>(i) < regionIds.Count())
            material = regionMaterials->Lookup(regionIds[static_cast<int>(i)]);
        entries.push_back(Entry{models[i].get(), material != nullptr ? *material : -1, reverse});
    }
    // Must follow the volumes, because nodeRegions counts pyramid models from the number of
    // regions on.
    for (size_t j = 0; j < regionModels.size(); ++j)
        entries.push_back(
            Entry{regionModels[j].get(), j < static_cast<size_t>(regionMaterialsOut.Count()) ? regionMaterialsOut[static_cast<int>(j)] : -1, true});

    const bool single = entries.size() == 1;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        // A null model is passed over but still takes up its index, so later positions stay right.
        if (entry.model == nullptr) continue;
        // One map per model, since the same inner id may stand for different points in two
        // volumes.
        Dict<int, int> renumbered;
        for (auto it = entry.model->nodes.Begin(); it.Valid(); it.Next()) {
            const int id = it.Key();
            bool keep = single;
            if (!keep && nodeRegions)
                if (const List<int>* positions = nodeRegions->Lookup(id))
                    for (const int p : *positions)
                        if (p == static_cast<int>(i)) keep = true;
            if (keep) {
                if (!idCounters->nodes.Contains(id)) idCounters->nodes.Insert(id, it.Value().position);
                // The volume mesher numbers from the next node id on: an id equal to it is taken.
                if (single && id >= idCounters->nextNodeId) idCounters->nextNodeId = id + 1;
                renumbered.Insert(id, id);
            } else {
                // With nextNodeId = 100 and two volumes that both number inner nodes from 100, ten
                // of them in the first take 100 to 109, and those of the second start at 110.
                const int fresh = idCounters->nextNodeId++;
                idCounters->nodes.Insert(fresh, it.Value().position);
                renumbered.Insert(id, fresh);
            }
        }
        for (auto it = entry.model->elems.Begin(); it.Valid(); it.Next()) {
            const FemModel::Elem& elem = it.Value();
            const CornerOrder order = OrderOf(elem.type);
            // Skipped elements use up no element id.
            if (order.count == 0 || elem.nodes.Count() < order.count) continue;
            OutputElem out;
            out.cornerCount = order.count;
            // Holds the material, not the region id.
            out.region = entry.material;
            for (int k = 0; k < order.count; ++k) {
                // A tet with nodes 7, 8, 9, 10 is written as 7, 9, 8, 10 when reversed.
                const int node = elem.nodes[entry.reverse ? order.reversed[k] : order.plain[k]];
                const int* mapped = renumbered.Lookup(node);
                out.corners[k] = mapped != nullptr ? *mapped : node;
            }
            idCounters->elems.Insert(idCounters->nextElemId++, out);
        }
    }
}

}  // namespace Msh3D
