/*
 * Decides which flaws may share one set and how their mesh settings are adjusted. The first flaw
 * is reduced to a record by value, and each later flaw is compared with that record to collect
 * warnings, which by themselves block nothing. A separate yes-or-no check covers the whole set,
 * while refinement levels and template parameters are worked out independently of the record. No
 * state is kept here: whatever must last between calls, such as the record and the templates
 * switch, is held by the caller.
 */
#include "gui/flaws/models/multiple_flaws_rules.hpp"

#include <algorithm>

#include "flaws/shapes/user_flaw.hpp"

using KTools::List;
using KTools::String;

namespace MultipleFlawsRules {
namespace {

// The cheap kind and type tags are tested first, then the cast confirms the class, so a flaw that
// carries the tags without being a UserMeshCrack still gives null.
const UserMeshCrack* AsUserMeshCrack(const FlawGeometry& flaw)
{
    if (flaw.kind != FlawGeometry::kCrack || flaw.crack_type != UserMeshCrack::kCrackType) return nullptr;
    return dynamic_cast<const UserMeshCrack*>(&flaw);
}

const UserMeshVoid* AsUserMeshVoid(const FlawGeometry& flaw)
{
    if (flaw.kind != FlawGeometry::kVoid || flaw.void_type != UserMeshVoid::kVoidType) return nullptr;
    return dynamic_cast<const UserMeshVoid*>(&flaw);
}

// The name with extension of the flaw's user mesh file; false for any other flaw.
bool UserMeshFileName(const FlawGeometry& flaw, String& name)
{
    if (const UserMeshCrack* crack = AsUserMeshCrack(flaw)) {
        name = crack->mesh_file.FileName();
        return true;
    }
    if (const UserMeshVoid* meshVoid = AsUserMeshVoid(flaw)) {
        name = meshVoid->mesh_file.FileName();
        return true;
    }
    return false;
}

}  // namespace

FirstFlawRecord TakeFirstFlawRecord(const FlawGeometry& flaw)
{
    FirstFlawRecord record;
    record.kind = flaw.kind;
    record.symmetric = flaw.symmetric;
    // For a non-symmetric flaw the surface stays empty even if symmetry_set holds a name.
    if (flaw.symmetric) record.sym_surface_name = flaw.symmetry_set;
    record.bimaterial = flaw.bimaterial;
    record.uses_user_mesh = UserMeshFileName(flaw, record.user_mesh_file_name);
    return record;
}

AddCheck CheckAddedFlaw(const FirstFlawRecord& first, const FlawGeometry& flaw)
{
    AddCheck check;
    auto doubt = [&check](const char* message) {
        check.warnings.Append(message);
        check.doubtful = true;
    };
    // Surfaces are compared only when both flaws are symmetric, so at most one of these two
    // warnings appears.
    if (flaw.symmetric != first.symmetric)
        doubt("Cannot mix symmetry and non-symmetry cracks or voids");
    else if (flaw.symmetric && flaw.symmetry_set != first.sym_surface_name)
        doubt("Cannot add symmetry cracks on different surfaces");
    if (flaw.bimaterial != first.bimaterial) doubt("Cannot mix bimaterial and non-bimaterial cracks or voids");
    if (flaw.kind != first.kind) doubt("Cannot mix voids, notches and cracks");
    if (flaw.kind == FlawGeometry::kNotch) doubt("Cannot add multiple notches");
    // Mesh files are compared only within one kind; a differing kind has already been reported
    // above. Mixing a mesh flaw with a plain one warns without setting doubtful.
    if (first.uses_user_mesh && flaw.kind == first.kind) {
        String name;
        const bool userMesh = UserMeshFileName(flaw, name);
        if (first.kind == FlawGeometry::kCrack) {
            if (userMesh && name != first.user_mesh_file_name)
                doubt("Different user-mesh crack file");
            else if (!userMesh)
                check.warnings.Append("Combining user-mesh crack with non user-mesh crack");
        } else if (first.kind == FlawGeometry::kVoid) {
            if (userMesh && name != first.user_mesh_file_name)
                doubt("Different user-mesh void file");
            else if (!userMesh)
                check.warnings.Append("Combining user-mesh void with non user-mesh void");
        }
    }
    return check;
}

bool CanInsertTogether(const List<const FlawGeometry*>& flaws, const FirstFlawRecord& first)
{
    if (flaws.Count() == 0) return false;
    for (int i = 0; i < flaws.Count(); ++i)
        if (flaws[i] == nullptr) return false;
    // A lone flaw passes whatever its kind, which is why a single notch is accepted here and the
    // notch test below can refuse outright.
    if (flaws.Count() == 1) return true;
    const FlawGeometry& head = *flaws[0];
    for (int i = 0; i < flaws.Count(); ++i)
        if (flaws[i]->symmetric != head.symmetric) return false;
    // `first` must be the record of flaw 0, whose own surface is not compared here.
    if (head.symmetric)
        for (int i = 1; i < flaws.Count(); ++i)
            if (flaws[i]->symmetry_set != first.sym_surface_name) return false;
    for (int i = 0; i < flaws.Count(); ++i)
        if (flaws[i]->bimaterial != head.bimaterial) return false;
    if (head.kind == FlawGeometry::kNotch) return false;
    for (int i = 0; i < flaws.Count(); ++i)
        if (flaws[i]->kind != head.kind) return false;
    return true;
}

int RefinementRaise(double ratio)
{
    if (ratio <= 11.0) return 0;
    if (ratio <= 110.0) return 1;
    return 2;
}

void EvenRefinement(const List<double>& meanAreas, List<int>& levels)
{
    if (meanAreas.Count() == 0 || meanAreas.Count() != levels.Count()) return;
    double smallest = meanAreas[0];
    for (int i = 1; i < meanAreas.Count(); ++i) smallest = std::min(smallest, meanAreas[i]);
    // The negated test also stops on a NaN smallest area, before it is used as a divisor.
    if (!(smallest > 0.0)) return;
    for (int i = 0; i < meanAreas.Count(); ++i) levels[i] += RefinementRaise(meanAreas[i] / smallest);
}

TemplateParams HandedOverTemplates(const TemplateParams& first, const FlawGeometry& flaw, double radius,
                                   bool& templatesOff)
{
    TemplateParams params = first;
    // The first flaw's radii are dropped because their number follows its fronts, not this flaw's.
    params.radii.Clear();
    if (flaw.kind == FlawGeometry::kVoid)
        templatesOff = true;
    else
        for (int i = 0; i < flaw.fronts.Count(); ++i) params.radii.Append(radius);
    // Tested after the void case, so it covers the void itself as well as later flaws arriving
    // with the flag already set.
    if (templatesOff) params.use_templates = false;
    return params;
}

}  // namespace MultipleFlawsRules
