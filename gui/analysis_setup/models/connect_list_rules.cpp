/*
 * Prepares the name lists of a connection page and reads its checks back. Names and flags are
 * matched by index: the offer fills both to one length, and the counting and picking stop at the
 * shorter of the two, so a missing flag counts as unchecked.
 */
#include "gui/analysis_setup/models/connect_list_rules.hpp"

#include <algorithm>
#include <cstring>

#include "ktools/fem/fem_model.hpp"

namespace ConnectLists {

using KTools::List;
using KTools::String;

bool IsReserved(const String& name, const char* reserved) { return name.ToUpper() == reserved; }

void OfferLocalSetNames(const KTools::FemModel* femModel, List<String>& labels, ObsList<bool>& flags,
                        List<String>& globalLabels, ObsList<bool>& globalFlags)
{
    List<String> localNames;
    if (femModel != nullptr) femModel->GetUserSetNames(localNames);
    // Sorted before the copy into `labels`, so that the flags appended below line up with the
    // final order.
    SortShortNameList(localNames);
    labels = localNames;
    flags.Clear();
    const bool off = false;
    for (int i = 0; i < localNames.Count(); ++i) flags.Append(&off);
    globalLabels.Clear();
    globalFlags.Clear();
}

void SortShortNameList(List<String>& names)
{
    // 99 names are sorted, 100 are left as they came.
    if (names.Count() >= kSortLimit) return;
    std::stable_sort(names.begin(), names.end(),
                     [](const String& a, const String& b) { return std::strcmp(a.CStr(), b.CStr()) < 0; });
}

int CheckedCount(const List<bool>& flags, int count)
{
    int checked = 0;
    for (int i = 0; i < count && i < flags.Count(); ++i)
        if (flags[i]) ++checked;
    return checked;
}

List<String> CheckedNames(const List<String>& names, const List<bool>& flags)
{
    List<String> checked;
    for (int i = 0; i < names.Count() && i < flags.Count(); ++i)
        if (flags[i]) checked.Append(names[i]);
    return checked;
}

}  // namespace ConnectLists
