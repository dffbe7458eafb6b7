/*
 * Builds the entries of the result dialogs' choosers as parallel lists, a label and a code for
 * each position, so that ChooserCode can turn a selected position into the number it stands for.
 * The builders differ in their order, in their numbering base and in how they treat one or no
 * item.
 */
#include "gui/results/models/dialogs/result_choosers.hpp"

#include <algorithm>
#include <string>

#include "ktools/io/message_catalog.hpp"

namespace {

// Caps only the number of entries shown at once; the lists themselves keep every entry.
constexpr int kMaxVisible = 15;

KTools::String Number(int n) { return KTools::String(std::to_string(n).c_str()); }

}  // namespace

ChooserList LoadStepChooser(int n)
{
    ChooserList list;
    if (n == 1) {
        list.labels.Append("1");
        list.codes.Append(1);
        list.enabled = false;
        list.sumPosition = 0;
    } else {
        for (int i = 1; i <= n; ++i) {
            list.labels.Append(Number(i));
            list.codes.Append(i);
        }
        list.labels.Append(KTools::String(KTools::Translate("sum")));
        list.codes.Append(-1);
        // "sum" follows the n numbers and so sits at index n; a negative n adds no numbers, which
        // leaves it at 0.
        list.sumPosition = std::max(n, 0);
    }
    list.visible = std::min(n + 1, kMaxVisible);
    return list;
}

ChooserList FrontChooser(int n)
{
    ChooserList list;
    for (int i = 1; i <= n; ++i) {
        list.labels.Append(Number(i));
        // Labels count from 1 and codes from 0: "3" stands for front 2.
        list.codes.Append(i - 1);
    }
    list.enabled = n != 1;
    list.visible = std::min(n, kMaxVisible);
    return list;
}

ChooserList SubStepChooser(int n)
{
    ChooserList list;
    if (n < 2) {
        list.codes.Append(1);
    } else {
        for (int i = n; i >= 1; --i) list.codes.Append(i);
        list.codes.Append(-1);
    }
    if (n == 1) {
        list.labels.Append(KTools::String(KTools::Translate("NA")));
        list.enabled = false;
    } else {
        // "FINAL" takes the place of the number n, so the numbers start at n - 1: for n = 3 the
        // labels FINAL, 2, 1, ALL line up with the codes 3, 2, 1, -1.
        list.labels.Append(KTools::String(KTools::Translate("FINAL")));
        for (int i = n - 1; i >= 1; --i) list.labels.Append(Number(i));
        list.labels.Append(KTools::String(KTools::Translate("ALL")));
        // Without sub-steps the two entries both stand for the one code there is.
        if (n < 1) list.codes.Append(1);
    }
    list.visible = std::min(n + 1, kMaxVisible);
    return list;
}

ChooserList CrackStepChooser(int n)
{
    ChooserList list;
    if (n <= 0) {
        list.codes.Append(0);
    } else {
        for (int i = n - 1; i >= 0; --i) list.codes.Append(i);
    }
    // Labels are made from the codes, so the two lists cannot drift apart.
    for (int code : list.codes) list.labels.Append(Number(code));
    list.visible = std::min(list.codes.Count(), kMaxVisible);
    return list;
}

int ChooserCode(const ChooserList& list, int position, int fallback)
{
    const int count = list.codes.Count();
    // Four entries accept positions -4 to 3; an empty list always gives the fallback.
    if (position >= count || position < -count) return fallback;
    return list.codes[position];
}
