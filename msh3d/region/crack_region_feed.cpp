#include "msh3d/region/crack_region_feed.hpp"

#include <stdexcept>

#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/named_values.hpp"
#include "msh3d/region/crack_region.hpp"

namespace {

using KTools::FemModel;

bool Carries(const FemModel::Node& node, const char* name)
{
    return node.values && node.values->Contains(KTools::String(name));
}

int IntOf(const FemModel::Elem& elem, const char* name)
{
    if (!elem.values) throw FemModel::MissingValueError(KTools::String(name));
    return FemModel::GetIntValue(*elem.values, KTools::String(name));
}

}  // namespace

void FeedCrackRegionFromFemModel(bool numberRegions, const FemModel& model, Msh3D::CrackRegion3D& region)
{
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        if (Carries(it.Value(), "Retain")) region.AddRetainedVertex(it.Key(), 0);
    KTools::Dict<int, int> used;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        if (it.Value().type < FemModel::kTet4 || it.Value().type > FemModel::kBrick20) continue;
        for (const int node : it.Value().nodes)
            if (node > 0 && !used.Contains(node)) used.Insert(node, 0);
    }
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        if (used.Contains(it.Key())) region.AddNode(it.Key(), it.Value().position, Carries(it.Value(), "Retain"));
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& e = it.Value();
        if (e.type < FemModel::kTet4 || e.type > FemModel::kBrick20) continue;
        Msh3D::CrackRegion3D::ElemRecord record;
        record.id = it.Key();
        record.region = numberRegions ? e.section : 0;
        record.shape = e.type / 2;
        record.order = e.type % 2;
        for (int i = 0; i < e.nodes.Count() && i < 20; ++i) record.nodes[i] = e.nodes[i];
        region.AddElem(record);
    }
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        if (Carries(it.Value(), "UEdge")) region.AddRetainedVertex(it.Key(), 1);
}

void FeedCrackRegionFromSurfModel(const FemModel& model, Msh3D::CrackRegion3D& region)
{
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) region.AddNode(it.Key(), it.Value().position, false);
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& e = it.Value();
        if (e.type != FemModel::kSurfTriangle3 && e.type != FemModel::kSurfQuad4) continue;
        const int count = e.type == FemModel::kSurfTriangle3 ? 3 : 4;
        if (e.nodes.Count() < count) throw std::invalid_argument("a facet with fewer nodes than its type has");
        KTools::List<int> corners;
        for (int i = 0; i < count; ++i) corners.Append(e.nodes[i]);
        region.AddBoundaryFace(it.Key(), corners, IntOf(e, "FacetRgn0"), IntOf(e, "FacetRgn1"),
                               IntOf(e, "RetainedFacets") != 0);
    }
    const auto* known = model.modelValues.Lookup(KTools::String("RegionMat"));
    if (known == nullptr) return;
    const auto* pairs = dynamic_cast<const FemModel::ValueIntList*>(known->get());
    if (pairs == nullptr) throw FemModel::ValueKindError(KTools::String("RegionMat"), FemModel::kValueIntList,
                                                         (*known)->TypeCode());
    if (pairs->value.Count() % 2 != 0) throw std::invalid_argument("\"RegionMat\" holds an unpaired region");
    for (int i = 0; i + 1 < pairs->value.Count(); i += 2) region.AddRegionMaterial(pairs->value[i], pairs->value[i + 1]);
}
