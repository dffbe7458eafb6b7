// Merging duplicate materials, coordinate systems and sections: a deck that defines the same
// property many times under different ids keeps one record of each (the smallest id) and points
// everything else at it, so per-material data and output stay small.
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace KTools {

namespace {

using MatProps = FemModel::MatProps;
using CoordSys = FemModel::CoordSys;
using Section = FemModel::Section;

// Type bits of coordinate systems that keep their own identity even beside an equal system.
constexpr int kUnmergedCoordSysTypes = CoordSys::kKeepOutOfMerge | 16;

// A material with plastic data is written with it, so it is never folded into another.
constexpr const char* kHasPlasticValueName = "has_plastic";

bool HasPlasticData(const MatProps& mat)
{
    return mat.values && mat.values->Contains(kHasPlasticValueName);
}

// The equality that decides a merge: the elastic, thermal-expansion and density data, the
// anisotropic constants and the kind-512 table. Names, the reference temperature, the kind-32
// and kind-1024 tables, the orientation and other named values are not compared.
bool MaterialsEqual(const MatProps& a, const MatProps& b)
{
    if (!(a.elasticTag == b.elasticTag)) return false;
    if (a.orientationFlags != b.orientationFlags) return false;
    if (MatProps::BlockDiffers(a.youngsModulus, b.youngsModulus)) return false;
    if (MatProps::BlockDiffers(a.majorPoisson, b.majorPoisson)) return false;
    if (MatProps::BlockDiffers(a.shearModulus, b.shearModulus)) return false;
    if (MatProps::BlockDiffers(a.thermalExpansion, b.thermalExpansion)) return false;
    if (MatProps::BlockDiffers(a.minorPoisson, b.minorPoisson)) return false;
    if (a.density.Differs(b.density)) return false;
    if ((a.anisotropic == nullptr) != (b.anisotropic == nullptr)) return false;
    if (a.anisotropic != nullptr) {
        for (int i = 0; i < MatProps::kAnisotropicCount; ++i)
            if ((*a.anisotropic)[i].Differs((*b.anisotropic)[i])) return false;
    }
    if (a.table512.Differs(b.table512)) return false;
    return !HasPlasticData(a) && !HasPlasticData(b);
}

// Exact comparison; a NaN compares unequal, so a system holding one never merges.
bool SameVector(const Vec3D& a, const Vec3D& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool CoordSystemsEqual(const CoordSys& a, const CoordSys& b)
{
    return a.type == b.type && SameVector(a.firstVector, b.firstVector) &&
           SameVector(a.secondVector, b.secondVector) && SameVector(a.origin, b.origin);
}

// Groups of equal records: one representative id per group (the smallest seen) and the group
// index of every id entered.
struct Groups {
    List<int> representatives;
    Dict<int, int> groupOf;

    // Enters id in the group of the first representative, from index `first` on, that `equal`
    // accepts, or in a new group.
    template <class Equal>
    void Enter(int id, int first, Equal equal)
    {
        for (int j = first; j < representatives.Count(); ++j) {
            if (!equal(representatives[j])) continue;
            groupOf.Insert(id, j);
            if (id < representatives[j]) representatives[j] = id;
            return;
        }
        groupOf.Insert(id, representatives.Count());
        representatives.Append(id);
    }

    // The ids entered that do not represent their group.
    List<int> Merged() const
    {
        List<int> ids;
        for (auto it = groupOf.Begin(); it.Valid(); it.Next())
            if (representatives[it.Value()] != it.Key()) ids.Append(it.Key());
        return ids;
    }

    // The representative of the group of id, or null when id was not entered.
    const int* RepresentativeOf(int id) const
    {
        const int* group = groupOf.Lookup(id);
        return group != nullptr ? &representatives[*group] : nullptr;
    }
};

}  // namespace

void FemModel::MergeDuplicateProperties()
{
    // Materials.
    Groups materialGroups;
    for (auto it = materials.Begin(); it.Valid(); it.Next()) {
        const MatProps& mat = it.Value();
        materialGroups.Enter(it.Key(), 0, [&](int rep) { return MaterialsEqual(*materials.Lookup(rep), mat); });
    }
    for (const int id : materialGroups.Merged()) RemoveMatProps(id);

    // Coordinate systems. The base system 0 is a group of its own that nothing joins.
    Groups coordSysGroups;
    coordSysGroups.groupOf.Insert(0, 0);
    coordSysGroups.representatives.Append(0);
    for (auto it = coordSystems.Begin(); it.Valid(); it.Next()) {
        const CoordSys& system = it.Value();
        if (it.Key() < 1 || (system.type & kUnmergedCoordSysTypes) != 0) continue;
        coordSysGroups.Enter(it.Key(), 1,
                             [&](int rep) { return CoordSystemsEqual(*coordSystems.Lookup(rep), system); });
    }
    for (const int id : coordSysGroups.Merged()) {
        const CoordSys* system = coordSystems.Lookup(id);
        // The name goes only while it still names this system: another may carry the same name.
        const int* named = coordSysNames.Lookup(system->name);
        if (named != nullptr && *named == id) coordSysNames.Remove(system->name);
        coordSystems.Remove(id);
    }

    // Sections: equal when their materials and coordinate systems fall in the same groups.
    Groups sectionGroups;
    for (auto it = sections.Begin(); it.Valid(); it.Next()) {
        const Section& section = it.Value();
        const int* matGroup = materialGroups.groupOf.Lookup(section.material);
        if (matGroup == nullptr) {
            Logger::Instance().Warning(Translate("Section material ID %s is not defined"),
                                       String::Format("%d", section.material).CStr());
            continue;
        }
        const int* csGroup = coordSysGroups.groupOf.Lookup(section.coordSys);
        if (csGroup == nullptr) {
            Logger::Instance().Warning(Translate("Section coordinate system  ID %s is not defined"),
                                       String::Format("%d", section.coordSys).CStr());
            continue;
        }
        sectionGroups.Enter(it.Key(), 0, [&](int rep) {
            const Section& other = *sections.Lookup(rep);
            return *materialGroups.groupOf.Lookup(other.material) == *matGroup &&
                   *coordSysGroups.groupOf.Lookup(other.coordSys) == *csGroup;
        });
    }
    for (const int id : sectionGroups.Merged()) sections.Remove(id);

    for (auto it = sections.Begin(); it.Valid(); it.Next()) {
        Section& section = it.Value();
        const int* material = materialGroups.RepresentativeOf(section.material);
        const int* coordSys = coordSysGroups.RepresentativeOf(section.coordSys);
        if (material == nullptr || coordSys == nullptr) continue;
        section.material = *material;
        section.coordSys = *coordSys;
    }

    // Elements follow their sections; an element without section (-1) or with one that drew a
    // warning keeps its id.
    for (auto it = elems.Begin(); it.Valid(); it.Next()) {
        if (const int* section = sectionGroups.RepresentativeOf(it.Value().section)) it.Value().section = *section;
    }
    for (auto it = otherElems.Begin(); it.Valid(); it.Next()) {
        if (it.Value().section == -1) continue;
        if (const int* section = sectionGroups.RepresentativeOf(it.Value().section)) it.Value().section = *section;
    }
}

}  // namespace KTools
