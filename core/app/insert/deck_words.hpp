#pragma once
// The words an engineer's own deck uses for an element, for the messages of an insertion: the
// card or type name the format gives it ("CQUAD4", "SHELL181", "S4R") and its id. Read from the
// values the translators keep on each element; an element no deck named gets the kind of its
// model type. Reads the element only.
#include "ktools/base/string.hpp"
#include "ktools/fem/fem_model.hpp"

namespace KCore {

/// The element's type as its deck names it: a NASTRAN card ("CBAR"), an ANSYS type by its
/// name ("SHELL181"; "type 999" for a number without a known name), an ABAQUS type ("B31");
/// empty when no deck named it.
KTools::String ElementTypeWord(const KTools::FemModel::Elem& elem);

/// The element as a message names it: "CBAR 9201", "SHELL181 4013", "B31 9201"; an ANSYS one
/// of a type number without a known name as "element 4013 of type 999"; an element no deck
/// named as "element 12 (20-node brick)".
KTools::String ElementDeckWord(const KTools::FemModel::Elem& elem);

}  // namespace KCore
