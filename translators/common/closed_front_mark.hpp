#pragma once
// A crack front's closed flag lives in the named values of its node set, which no analysis deck
// can hold: the writers put a comment line naming the set right before it, and the readers take
// the flag back from that mark only. Each code wraps the mark in its own comment prefix.
#include "ktools/base/string.hpp"
#include "ktools/fem/fem_model.hpp"

namespace ClosedFrontMark {

/// The text after a code's comment prefix: followed by the set's name in lower case.
constexpr const char* kText = "closed crack front: ";

/// Whether a front node set's named values hold "closed" as the int 1.
bool IsClosedFront(const KTools::FemModel::IdSet& set);

/// Whether `comment` is `prefix` + kText + `lowerName`, letter case and blanks at its end aside.
bool IsMarkOf(const KTools::String& comment, const char* prefix, const KTools::String& lowerName);

}  // namespace ClosedFrontMark
