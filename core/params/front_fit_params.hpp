#pragma once
// The parameter table of the growth commands that fit new crack fronts. Every fitting value is a
// list with one entry per front, since each front of a cracked model may be fitted its own way.
// Per parameter a row gives its keyword, the field a statement writes (its type follows from the
// field), the words a word takes, the echo label, the configuration variable that gives a front's value when its list has
// none, and whether the session record writes it. The parser's descriptors and bindings, the echo
// and the recorder read the rows; a list not given keeps what its field holds.
#include "core/params/param_table.hpp"

namespace KParams {

/// The values one statement gives.
struct FitFrontArgs {
    KTools::List<KTools::String> smoothingMethods;
    KTools::List<int> polynomialOrders;
    KTools::List<KTools::List<int>> discards;
    KTools::List<KTools::List<double>> extrapolates;
    KTools::List<int> multPolyRatios;
    KTools::List<int> mvPolyRanges;
    KTools::List<bool> retainAllNodes;
    bool autoAdjustFit = true;
    KTools::List<bool> partialFits;              ///< kept, not used further
    KTools::List<double> partialExtensionTols;  ///< kept, not used further
};

struct FitFrontParam {
    const char* keyword;
    const char* meaning;  ///< what the parameter does, in a line of plain English (the reference page, the stub)
    UnitKind unit;        ///< the unit its number is in
    FieldOf<FitFrontArgs> field;
    const WordTable* words;  ///< the words each entry of a word list takes; null: none
    const char* echoLabel;  ///< the echo line's label with its padding and ": "; null: no line
    const char* configKey;  ///< the core's configuration variable of a front's default; null: none
    bool recorded;          ///< the session record writes it when a front is off its default
};

enum FitFrontRow : int {
    kSmoothingMethod, kPolynomialOrder, kDiscard, kExtrapolate, kMultPolyRatio, kMvPolyRange, kRetainAllNodes,
    kAutoAdjustFit, kIsPartialFit, kPartialExtensionTol,
    kFitFrontRowCount
};

/// The ten rows, in the order of the descriptors, the echo and the session record.
const FitFrontParam* FitFrontTable();
inline const FitFrontParam& FitFrontRowAt(FitFrontRow row) { return FitFrontTable()[row]; }

}  // namespace KParams
