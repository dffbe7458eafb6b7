#pragma once
// The rules of the multiple flaws dialog, free of any toolkit: what the first flaw of a set
// fixes for the others, the checks a newly added flaw is put through, whether the set can go
// into the model together, the evening out of the surface refinement of flaws of very
// different size, and the template parameters every flaw of the set is handed over with.
#include <memory>

#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "mesh_common/template_params.hpp"

/// The properties of the flaw added to an empty set, against which every later flaw is compared.
struct FirstFlawRecord {
    int kind = FlawGeometry::kCrack;  ///< 0 crack, 1 notch, 2 void
    bool symmetric = false;
    KTools::String sym_surface_name;  ///< only when symmetric
    bool bimaterial = false;
    bool uses_user_mesh = false;           ///< a user-mesh crack or void
    KTools::String user_mesh_file_name;    ///< its mesh file's name with extension, no directory
};

namespace MultipleFlawsRules {

/// The record a flaw added to an empty set gives.
FirstFlawRecord TakeFirstFlawRecord(const FlawGeometry& flaw);

/// The outcome of the checks on a flaw added to a set that was not empty: the warnings in the
/// order found (untranslated), and whether the addition is doubtful (the "Crack warning" box).
struct AddCheck {
    KTools::List<KTools::String> warnings;
    bool doubtful = false;
};
AddCheck CheckAddedFlaw(const FirstFlawRecord& first, const FlawGeometry& flaw);

/// Whether the set can be inserted together (the dialog's Accept): not empty, one flag of
/// symmetry and of bimaterial, symmetric flaws on the record's surface, no notch beside others,
/// one kind. Null entries make the set invalid.
bool CanInsertTogether(const KTools::List<const FlawGeometry*>& flaws, const FirstFlawRecord& first);

/// The refinement raise of a flaw whose mean patch area is `ratio` times the smallest: 0 up to
/// 11, 1 up to 110, else 2.
int RefinementRaise(double ratio);
/// Raises each level by the raise of its flaw's mean patch area against the smallest of
/// `meanAreas` (parallel to `levels`); nothing when the smallest is 0 or less, or the lists
/// differ in length.
void EvenRefinement(const KTools::List<double>& meanAreas, KTools::List<int>& levels);

/// The template parameters of flaw `index` of a set: `first` (the first flaw's) with the
/// flaw's own radius once per front of a crack or notch, or no radius and templates off for a
/// void. `templatesOff` carries the switch-off of a void over to the flaws after it: pass
/// false for the first flaw and the same variable for the rest.
TemplateParams HandedOverTemplates(const TemplateParams& first, const FlawGeometry& flaw, double radius,
                                   bool& templatesOff);

}  // namespace MultipleFlawsRules
