#pragma once
// The list rules that the connection pages of every analysis code share: the reserved names of
// the automatic cut surface and of the global connect surface (compared upper-cased), the
// sorting of short name lists, the local names a page offers, and the counting and picking of
// checked entries. No toolkit here.
#include "gui/base/obs_values.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KTools {
class FemModel;
}

namespace ConnectLists {

/// Reserved set names, compared upper-cased.
inline constexpr const char* kAutoCutSurf = "AUTO_CUT_SURF";
inline constexpr const char* kGlobalConnectSurf = "GLOBAL_CONNECT_SURF";
/// Name lists this long or longer keep the order in which they were read.
inline constexpr int kSortLimit = 100;

/// Whether `name`, upper-cased, is the reserved name `reserved`.
bool IsReserved(const KTools::String& name, const char* reserved);

/// Sorts `names` ascending by byte comparison when it holds fewer than kSortLimit names.
void SortShortNameList(KTools::List<KTools::String>& names);

/// The local names a connection page offers: the user set names of `femModel` (none without
/// one), sorted when the list is short, into `labels`, with `flags` emptied first and one unset
/// flag each, so that the flags stay parallel to the names even on an option model used before;
/// the global labels and flags are emptied until a global file is read.
void OfferLocalSetNames(const KTools::FemModel* femModel, KTools::List<KTools::String>& labels, ObsList<bool>& flags,
                        KTools::List<KTools::String>& globalLabels, ObsList<bool>& globalFlags);

/// Number of set flags among the first `count` elements of `flags` (missing ones count as unset).
int CheckedCount(const KTools::List<bool>& flags, int count);

/// The names whose flags are set, in list order.
KTools::List<KTools::String> CheckedNames(const KTools::List<KTools::String>& names, const KTools::List<bool>& flags);

}  // namespace ConnectLists
