#include "coupling/fem_model_adapters.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "flaws/recon/geom_recon.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "msh3d/remesh/crack_region.hpp"

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;

SurfaceModelFormatError::SurfaceModelFormatError(const String& valueName, int key)
    : KTools::ExceptBase(FemModel::kMeshDataErrorCode,
                         key < 0 ? String::Format("surface model value \"%s\" missing or not a table", valueName.CStr())
                                 : String::Format("surface model value \"%s\" has no entry for %d", valueName.CStr(), key)),
      valueName_(valueName),
      key_(key)
{
}

namespace {

// Shape code and node count of a solid type; false for any other type.
bool SolidShape(int type, int& shape, int& count, bool& quadratic)
{
    static constexpr int kCounts[8] = {4, 10, 5, 13, 6, 15, 8, 20};
    if (type < FemModel::kTet4 || type > FemModel::kBrick20) return false;
    shape = type / 2;
    count = kCounts[type];
    quadratic = (type % 2) == 1;
    return true;
}

// Asked of the packed form itself: reading a node's values leaves them as stored, so the model
// may be copied while it is handed over.
bool Retained(const FemModel::Node& node) { return node.values.Contains("Retain"); }

// Corner counts of the solid shapes (the shape codes of SolidShape).
constexpr int kCornerCounts[4] = {4, 5, 6, 8};

// The node ids that are corners of the solid elements the reconstruction is handed (those with
// all the nodes of their type): flat over the id range when the ids lie close, else a table.
class CornerMarks {
public:
    explicit CornerMarks(const FemModel& model)
    {
        long long low = 0, high = -1;
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
            if (high < low) low = high = it.Key();
            low = std::min<long long>(low, it.Key());
            high = std::max<long long>(high, it.Key());
        }
        low_ = low;
        if (high >= low && high - low + 1 <= 4LL * model.nodes.Count() + 1024)
            flat_.assign(static_cast<std::size_t>(high - low + 1), 0);
        for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
            int shape = 0, count = 0;
            bool quadratic = false;
            const FemModel::Elem& elem = it.Value();
            if (!SolidShape(elem.type, shape, count, quadratic) || elem.nodes.Count() < count) continue;
            for (int k = 0; k < kCornerCounts[shape]; ++k) Mark(elem.nodes[k]);
        }
    }
    bool Has(int id) const
    {
        if (flat_.empty()) return table_.Contains(id);
        const long long slot = id - low_;
        return slot >= 0 && slot < static_cast<long long>(flat_.size()) && flat_[static_cast<std::size_t>(slot)] != 0;
    }
    int Count() const { return count_; }

private:
    void Mark(int id)
    {
        const long long slot = id - low_;
        if (!flat_.empty()) {
            // ids outside the node table name no node: nothing to mark
            if (slot < 0 || slot >= static_cast<long long>(flat_.size())) return;
            unsigned char& mark = flat_[static_cast<std::size_t>(slot)];
            count_ += mark == 0 ? 1 : 0;
            mark = 1;
        } else if (table_.Insert(id, 0)) {
            ++count_;
        }
    }
    long long low_ = 0;
    std::vector<unsigned char> flat_;
    Dict<int, int> table_;
    int count_ = 0;
};

// The region of each solid element: by (material, coordinate system) pairs of the section table
// in its order, or the section id. An element whose section is not in the table takes the
// region of the element handled before it.
class Regions {
public:
    Regions(const FemModel& model, bool bySection) : model_(model), bySection_(bySection)
    {
        if (!bySection) return;
        Dict<KTools::UPair<int>, int> pairs;
        for (auto it = model.sections.Begin(); it.Valid(); it.Next()) {
            const KTools::UPair<int> key{it.Value().material, it.Value().coordSys};
            const int* known = pairs.Lookup(key);
            const int region = known ? *known : pairs.Count() + 1;
            if (!known) pairs.Insert(key, region);
            sectionRegion_.Insert(it.Key(), region);
        }
        last_ = pairs.Count() + 1;
    }

    int Of(const FemModel::Elem& elem)
    {
        if (!bySection_) {
            if (model_.HasSection(elem.section)) last_ = elem.section;
        } else if (const int* region = sectionRegion_.Lookup(elem.section)) {
            last_ = *region;
        }
        return last_;
    }

private:
    const FemModel& model_;
    bool bySection_;
    Dict<int, int> sectionRegion_;
    int last_ = 1;
};

const Dict<int, int>& Table(const FemModel& model, const char* name)
{
    const auto* value = model.modelValues.Lookup(name);
    if (!value || !*value || (*value)->TypeCode() != FemModel::kValueIntMap) throw SurfaceModelFormatError(name, -1);
    return static_cast<const FemModel::ValueIntMap*>(value->get())->value;
}

int Entry(const Dict<int, int>& table, const char* name, int key)
{
    const int* value = table.Lookup(key);
    if (!value) throw SurfaceModelFormatError(name, key);
    return *value;
}

}  // namespace

void ElemRegions(const FemModel& model, bool numberBySection, Dict<int, int>& regions)
{
    Regions numbering(model, numberBySection);
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        int shape = 0, count = 0;
        bool quadratic = false;
        if (SolidShape(it.Value().type, shape, count, quadratic)) regions.Insert(it.Key(), numbering.Of(it.Value()));
    }
}

void GeomReconFromFemModel(const FemModel& model, GeomRecon& recon, bool numberBySection, int reserved,
                           bool reconstructNow)
{
    (void)reserved;
    Regions regions(model, numberBySection);
    // The reconstruction reads the corners of the solid elements and nothing else: mid-side
    // nodes (three in four nodes of a completed brick mesh) and nodes no solid element uses are
    // left out, save retained ones, whose marks it keeps and shows.
    CornerMarks corners(model);
    {
        // All nodes at once: millions of them are entered faster than one by one.
        std::vector<int> ids;
        std::vector<KTools::Vec3D> points;
        std::vector<unsigned char> retained;
        const auto count = static_cast<std::size_t>(corners.Count());
        ids.reserve(count);
        points.reserve(count);
        retained.reserve(count);
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
            const bool keep = Retained(it.Value());
            if (!keep && !corners.Has(it.Key())) continue;
            ids.push_back(it.Key());
            points.push_back(it.Value().position);
            retained.push_back(keep ? 1 : 0);
        }
        recon.AddNodes(ids, points, retained);
    }
    List<int> nodes;  // one list for every element: its storage is reused
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        int shape = 0, count = 0;
        bool quadratic = false;
        const FemModel::Elem& elem = it.Value();
        if (!SolidShape(elem.type, shape, count, quadratic)) continue;
        const int region = regions.Of(elem);
        // an element with fewer nodes than its type has cannot be handed over
        if (elem.nodes.Count() < count) continue;
        nodes.Clear();
        for (int k = 0; k < kCornerCounts[shape]; ++k) nodes.Append(elem.nodes[k]);
        recon.AddElement(it.Key(), region, shape, 0, nodes);
    }
    if (reconstructNow) recon.Reconstruct(false);
}

void GeomReconFromSurfFemModel(const FemModel& model, GeomRecon& recon)
{
    std::cout << "Surf Recon: start\n";
    double shortest = 1.0;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        if (elem.type < FemModel::kSurfTriangle3 || elem.type > FemModel::kSurfQuad8) {
            std::cout << "unknown elemend type in GeomReconFromSurfFemModel\n";
            continue;
        }
        const int corners = elem.type <= FemModel::kSurfTriangle6 ? 3 : 4;
        if (elem.nodes.Count() < corners) continue;
        for (int k = 0; k < corners; ++k) {
            const FemModel::Node* a = model.FindNode(elem.nodes[k]);
            const FemModel::Node* b = model.FindNode(elem.nodes[(k + 1) % corners]);
            if (!a || !b) continue;
            const KTools::Vec3D d = a->position - b->position;
            shortest = std::min(shortest, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
        }
    }
    std::cout << "THE SHORTEST EDGE IS " << shortest << "\n";

    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        const KTools::Vec3D& p = it.Value().position;
        recon.AddNode(it.Key(), p.x, p.y, p.z, Retained(it.Value()));
    }
    const Dict<int, int>& rgn0 = Table(model, "FacetRgn0");
    const Dict<int, int>& rgn1 = Table(model, "FacetRgn1");
    const Dict<int, int>& retained = Table(model, "RetainedFacets");
    const Dict<int, int>& materials = Table(model, "RegionMat");
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        if (elem.type < FemModel::kSurfTriangle3 || elem.type > FemModel::kSurfQuad8) {
            std::cout << "unknown elemend type in GeomReconFromSurfFemModel\n";
            continue;
        }
        const int corners = elem.type <= FemModel::kSurfTriangle6 ? 3 : 4;
        if (elem.nodes.Count() < corners) continue;
        const int r0 = Entry(rgn0, "FacetRgn0", it.Key());
        const int r1 = Entry(rgn1, "FacetRgn1", it.Key());
        const bool keep = Entry(retained, "RetainedFacets", it.Key()) != 0;
        recon.AddSurfaceFacet(it.Key(), corners, elem.nodes.begin(), r0, r1, keep);
    }
    for (auto it = materials.Begin(); it.Valid(); it.Next()) recon.AddRegionMaterial(it.Key(), it.Value());
    recon.Reconstruct(false);
}

namespace {

// The largest node id (reference nodes too) and element id (other elements too) of the model.
void ReserveModelIds(const FemModel& model, Msh3D::CrackRegion3D& region)
{
    int node = 0, elem = 0;
    for (const Dict<int, FemModel::Node>* table : {&model.nodes, &model.refNodes})
        for (auto it = table->Begin(); it.Valid(); it.Next()) node = std::max(node, it.Key());
    for (const Dict<int, FemModel::Elem>* table : {&model.elems, &model.otherElems})
        for (auto it = table->Begin(); it.Valid(); it.Next()) elem = std::max(elem, it.Key());
    // Rigid elements are numbered among the elements in the deck: a new solid under the id of
    // one would make the writer number the rigid element anew.
    for (auto it = model.constraints.Begin(); it.Valid(); it.Next()) elem = std::max(elem, it.Value().elemNumber);
    region.ReserveIds(node, elem);
}

}  // namespace

void CrackRegionFromFemModel(const FemModel& model, bool numberBySection, Msh3D::CrackRegion3D& region)
{
    Dict<int, int> used;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        int shape = 0, count = 0;
        bool quadratic = false;
        if (!SolidShape(it.Value().type, shape, count, quadratic)) continue;
        if (it.Value().nodes.Count() < count)
            throw std::invalid_argument(
                String::Format("element %d has fewer nodes than its type", it.Key()).CStr());
        for (int k = 0; k < count; ++k)
            if (const int node = it.Value().nodes[k]; node > 0 && !used.Contains(node)) used.Insert(node, 0);
    }
    // Retained vertices first, only among the nodes the region receives.
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        if (used.Contains(it.Key()) && Retained(it.Value())) region.AddRetainedVertex(it.Key(), 1);
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        if (used.Contains(it.Key())) region.AddNode(it.Key(), it.Value().position, Retained(it.Value()));
    Regions regions(model, numberBySection);
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        int shape = 0, count = 0;
        bool quadratic = false;
        const FemModel::Elem& elem = it.Value();
        if (!SolidShape(elem.type, shape, count, quadratic)) continue;
        Msh3D::CrackRegion3D::ElemRecord record;
        record.id = it.Key();
        record.region = regions.Of(elem);
        record.shape = shape;
        record.order = quadratic ? 1 : 0;
        for (int k = 0; k < count; ++k) record.nodes[k] = elem.nodes[k];
        region.AddElem(record);
    }
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        if (it.Value().values && it.Value().values->Contains("UEdge")) region.AddRetainedVertex(it.Key(), 1);
    ReserveModelIds(model, region);
}

void CrackRegionFromSurfFemModel(const FemModel& model, Msh3D::CrackRegion3D& region)
{
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) region.AddNode(it.Key(), it.Value().position, false);
    const Dict<int, int>& rgn0 = Table(model, "FacetRgn0");
    const Dict<int, int>& rgn1 = Table(model, "FacetRgn1");
    const Dict<int, int>& retained = Table(model, "RetainedFacets");
    const Dict<int, int>& materials = Table(model, "RegionMat");
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        const int corners = elem.type == FemModel::kSurfTriangle3 ? 3 : elem.type == FemModel::kSurfQuad4 ? 4 : 0;
        if (corners == 0 || elem.nodes.Count() < corners) continue;
        List<int> nodes;
        for (int k = 0; k < corners; ++k) nodes.Append(elem.nodes[k]);
        region.AddBoundaryFace(it.Key(), nodes, Entry(rgn0, "FacetRgn0", it.Key()), Entry(rgn1, "FacetRgn1", it.Key()),
                               Entry(retained, "RetainedFacets", it.Key()) != 0);
    }
    for (auto it = materials.Begin(); it.Valid(); it.Next()) region.AddRegionMaterial(it.Key(), it.Value());
    ReserveModelIds(model, region);
}
