#pragma once
// The parameter table of the temperature of the crack-face traction commands, in its current form
// (the source word and its companions) and an older numeric form (a source number and its
// companions). Per parameter a row gives its keyword, the field a statement writes (its type
// follows from the field), the word table, the echo label, how a text is written and whether the
// session record writes it (the record writes the current form only). The parser's descriptors
// and bindings read the rows in row order; the echo and the recorder take their labels, keywords
// and words from them.
#include "core/params/param_table.hpp"

namespace KParams {

/// The values one statement gives.
struct CftTempArgs {
    KTools::String temperatureSource;
    double constantTemperature = 0.0;
    int externalTempLoadstep = -1;
    KTools::String temperatureFile;
    bool doThermalExpansion = true;
    int setTemp = -2;  ///< -2: the current form decides
    int thermExpan = 1;
    double constantTemp = 0.0;
    int loadstepTemp = -1;  ///< accepted; no effect
    KTools::String filenameTemp;
    int filenameLoadstep = 0;
};

struct CftTempParam {
    const char* keyword;
    const char* meaning;  ///< what the parameter does, in a line of plain English (the reference page, the stub)
    UnitKind unit;        ///< the unit its number is in
    FieldOf<CftTempArgs> field;
    const WordTable* words;
    const char* echoLabel;  ///< the echo line's label with its padding and ": "; null: no line
    TextForm text;          ///< how a text is written: a word or a file name
    bool recorded;          ///< the session record writes it (as far as the source calls for it)
};

enum CftTempRow : int {
    kTemperatureSource, kConstantTemperature, kExternalTempLoadstep, kTemperatureFile, kDoThermalExpansion,
    kSetTemp, kThermExpan, kConstantTemp, kLoadstepTemp, kFilenameTemp, kFilenameLoadstep,
    kCftTempRowCount
};

/// The eleven rows, in the order of the descriptors.
const CftTempParam* CftTempTable();
inline const CftTempParam& CftTempRowAt(CftTempRow row) { return CftTempTable()[row]; }

/// The temperature source words (CftTemperature's sources; no word: no temperature).
extern const WordTable kTemperatureSourceWords;

}  // namespace KParams
