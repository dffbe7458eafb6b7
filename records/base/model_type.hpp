#pragma once
// Names and type codes of the analysis codes: 2 ANSYS, 4 ABAQUS, 8 NASTRAN, 16 SIERRA,
// 32 OXBOLT (0 is unknown, 1 the system's own database). Names are upper case and compared
// exactly.
#include "ktools/base/string.hpp"

/// The type code of an analysis-code name, compared exactly (case included); 0 for any other
/// text.
int ModelTypeFromName(const KTools::String& name);

/// The name of a type code; the empty text for a code without one (0 and 1 among them).
KTools::String ModelTypeName(int code);
