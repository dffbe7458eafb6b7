#pragma once
// The kink-angle page's rules, free of any toolkit: the kink criteria and which of them use the
// mixed-mode eta factors, the criterion a stored code is shown as, the maximum kink angle between
// the page's degrees and the record's radians, the page's completeness and its successor, and
// the anisotropic toughness table (eight values, typed into cells). A toughness cell that is no
// number is refused rather than read as 0, so that a typo never becomes a toughness of zero.
#include <string>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KelGrowthModels {

/// The kink criteria as the page's radio buttons and the record's KINK_ANGLE codes number them.
enum KinkCriterion : int {
    kKinkUnset = 0,
    kKinkMts = 1,
    kKinkMss = 2,
    kKinkGeneralized = 3,
    kKinkEnergyRelease = 4,
    kKinkPlanar = 5,
    kKinkUser = 6,
};

/// The non-proportional kink parameter choices.
enum KinkParameter : int { kKinkDeltaK = 0, kKinkKmax = 1 };

/// Degrees per radian and radians per degree, the exact constants the record is converted with.
inline constexpr double kDegreesPerRadian = 57.29577951308232;
inline constexpr double kRadiansPerDegree = 0.017453292519943295;

/// The mode II and III weighting factors take part in MSS, the generalized stress criterion and
/// the strain energy release rate; MTS, planar and the user model do not use them.
bool UsesEtaFactors(int criterion);

/// The criterion the page shows for a stored code: planar when only planar growth is possible;
/// an unset code becomes the user model when one is available, else MTS; the user model without
/// one becomes MTS; every other code is shown as it is.
int ShownKinkCriterion(int storedCode, bool planarOnly, bool userKinkAvailable);

/// The page's degrees of a stored maximum kink angle: radians times 57.29577951308232 when the
/// limit is set, else 0.
double KinkLimitDegrees(bool limitSet, double radians);
/// The record's radians of the page's maximum kink angle: |degrees times 0.017453292519943295|
/// when the limit is on, else 0 (a negative angle limits as much as its positive one).
double KinkLimitRadians(bool limitOn, double degrees);

/// The page lets the wizard go on unless anisotropic toughness is on without any values.
bool KinkPageComplete(bool anisoToughOn, int toughnessCount);

/// Index of the page's successor ("subcrit", then "qs"): 0 for subcritical growth (type 0),
/// else 1.
int KinkNextPage(int growthType);

/// The anisotropic toughness table: eight rows, Kc_12, Kc_13, Kc_21, Kc_23, Kc_31, Kc_32, l, n.
inline constexpr int kToughnessRows = 8;

/// The row label of toughness row `row` (0-based); the last two ("l param", "n param") are
/// translated, the Kc names are not. Empty outside the table.
KTools::String ToughnessRowLabel(int row);

/// A stored toughness value as its cell shows it ("%.4g").
KTools::String ToughnessCellText(double value);

/// The value of a toughness cell: leading and trailing blanks and tabs allowed around one
/// decimal number (strtod's form without its hexadecimal one); false for an empty text, trailing
/// rubbish, a hexadecimal number or a value that is not finite ("nan", "inf", an overflow),
/// `value` then unchanged.
bool ParseToughnessCell(const std::string& text, double& value);

/// The eight values of the cells in row order; false (and `values` unchanged) unless there are
/// exactly eight cells and every one holds a number.
bool ToughnessFromCells(const KTools::List<KTools::String>& cells, KTools::List<double>& values);

}  // namespace KelGrowthModels
