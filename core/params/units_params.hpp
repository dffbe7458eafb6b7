#pragma once
// The parameter table of the units commands: the four unit words, packed into one units code.
// Per parameter a row gives its keyword, the field a statement writes and the word table whose
// codes are that word's bits of the packed code; a word not given is the table's word of code 0.
// The parser's descriptors and bindings and the session recorder read the rows.
#include "core/params/param_table.hpp"

namespace KParams {

/// The words one statement gives.
struct UnitsArgs {
    KTools::String modelLength;
    KTools::String modelStress;
    KTools::String temperature;
    KTools::String zidodiUnits;
};

struct UnitsParam {
    const char* keyword;
    const char* meaning;  ///< what the parameter does, in a line of plain English (the reference page, the stub)
    UnitKind unit;        ///< the unit its number is in
    FieldOf<UnitsArgs> field;
    const WordTable* words;  ///< codes as bits of the packed units code
};

enum UnitsRow : int { kModelLength, kModelStress, kTemperature, kZidodiUnits, kUnitsRowCount };

/// The four rows, in the order of the descriptors and of the session record.
const UnitsParam* UnitsTable();
inline const UnitsParam& UnitsRowAt(UnitsRow row) { return UnitsTable()[row]; }

}  // namespace KParams
