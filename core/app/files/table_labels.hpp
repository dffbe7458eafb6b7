#pragma once
// What every result table of the core writes the same way: the units it is written in, the unit
// labels of quantities whose units are not known (the unit functions give the empty text), the flag test of the tables'
// option words, and the cell of a per-results-step value that is not there.
#include <cstdint>

#include "ktools/base/string.hpp"
#include "records/base/units.hpp"
#include "records/history/crack_growth.hpp"

namespace KCore {

inline constexpr const char* kGenericSifLabel = "(F/L^2*sqrt(L))";
inline constexpr const char* kGenericStressLabel = "(F/L^2)";
inline constexpr const char* kGenericJLabel = "(FL/L^2)";
inline constexpr const char* kGenericTemperatureLabel = "(degrees)";
inline constexpr const char* kGenericLengthLabel = "(L)";
inline constexpr const char* kGenericAreaLabel = "(L^2)";
inline constexpr const char* kGenericTimeLabel = "(time)";
inline constexpr const char* kCountLabel = "(count)";

/// The unit label, or the generic one when the units give none.
inline KTools::String LabelOr(const KTools::String& label, const char* generic)
{
    return label.IsEmpty() ? KTools::String(generic) : label;
}

/// The units a result table is written in, and so the units its plots are labelled in: the
/// display units when they are set (a non-zero code), else the model's own.
inline Units TableUnits(std::uint32_t displayCode, const Units& femUnits)
{
    return displayCode != 0 ? Units(displayCode) : femUnits;
}

/// Whether the option word holds the bit.
inline bool Has(long long flags, long long bit) { return (flags & bit) != 0; }

/// A stored result: 0 where it holds the "no value" marker (the largest double), so that the
/// marker never prints as a number.
inline double Stored(double value) { return value == kNoValue ? 0.0 : value; }

}  // namespace KCore
