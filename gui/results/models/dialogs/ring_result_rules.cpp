/*
 * Prepares ring results for display: chooser lists for rings and positions, the table of converted
 * J values, and lookups in the crack history that tell how many rings and which positions a front
 * has. Values are held by point first and ring second, and ring codes count from 0 while the table
 * shows ring numbers from 1. The lookups check steps, fronts and load steps before indexing and
 * answer with an empty or zero result when something is absent.
 */
#include "gui/results/models/dialogs/ring_result_rules.hpp"

#include <algorithm>
#include <cstdio>

#include "core/app/state/core_flags.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/load_step_map.hpp"
#include "records/history/crack_growth.hpp"

namespace {

using Flags = KCore::WriteSifFlags;

constexpr int kMostRows = 15;

// The format must take a double. Output longer than the buffer is cut off but still terminated.
KTools::String Number(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return KTools::String(text);
}

// A separate overload keeps integers from being converted to double, which would not match "%d".
KTools::String Number(const char* format, int value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return KTools::String(text);
}

// An empty unit label is replaced by the generic dimension text, so a units row never shows a
// blank for it.
KTools::String UnitOr(const KTools::String& label, const char* fallback)
{
    return label.Length() > 0 ? label : KTools::String(fallback);
}

}  // namespace

// Sums the chord lengths along the points and divides by the total: points at x = 0, 1 and 4 give
// 0, 0.25 and 1.
KTools::List<double> NormalizedPositions(const KTools::List<KTools::Vec3D>& points)
{
    KTools::List<double> positions;
    const int n = points.Count();
    if (n == 0) return positions;
    KTools::List<double> along;
    along.Append(0.0);
    for (int i = 1; i < n; ++i) along.Append(along[i - 1] + (points[i] - points[i - 1]).Length());
    const double total = along[n - 1];
    // A single point, or points that all coincide, have no length; their positions are 0 instead
    // of a division by zero.
    for (int i = 0; i < n; ++i) positions.Append(total > 0.0 ? along[i] / total : 0.0);
    return positions;
}

// With n = 3 and first = 2 the labels are 2, 3, 4, all and the codes 0, 1, 2, 3. The labels shift
// with `first`, the codes do not. The code of "all" equals the ring count, one past the last ring,
// which RingValueTable treats as no single ring.
ChooserList RingChooser(int n, int first)
{
    ChooserList list;
    if (n < 1) {
        list.labels.Append(KTools::String(KTools::Translate("all")));
        list.codes.Append(0);
        list.visible = 1;
        return list;
    }
    if (n == 1) {
        list.labels.Append(Number("%d", first));
        list.codes.Append(0);
        list.enabled = false;
        list.visible = 2;
        return list;
    }
    for (int r = 0; r < n; ++r) {
        list.labels.Append(Number("%d", first + r));
        list.codes.Append(r);
    }
    list.labels.Append(KTools::String(KTools::Translate("all")));
    list.codes.Append(n);
    list.visible = std::min(n + 1, kMostRows);
    return list;
}

// Positions appear with three decimals, so close ones can share a label; the code is the index and
// stays distinct.
ChooserList PositionChooser(const KTools::List<double>& positions)
{
    ChooserList list;
    for (int i = 0; i < positions.Count(); ++i) {
        list.labels.Append(Number("%5.3f", positions[i]));
        list.codes.Append(i);
    }
    // At least one row is shown, even for an empty list.
    list.visible = std::max(1, std::min(positions.Count(), kMostRows));
    return list;
}

ChooserList NoPositionChooser()
{
    ChooserList list;
    list.labels.Append(KTools::String("NA"));
    list.codes.Append(0);
    list.enabled = false;
    list.visible = 1;
    return list;
}

// Fills one of two layouts: J against ring number at one position, or J against normalised
// position with a column per ring and, if asked for, the coordinates after them. Values are
// converted from the model's units to the display units on the way in, and the caller owns the
// table.
std::unique_ptr<FileOutputTable> RingValueTable(const KTools::List<KTools::Vec3D>& points,
                                                const KTools::List<KTools::List<double>>& values,
                                                const KTools::List<double>& positions, const RingTableChoice& choice,
                                                int flags, const Units& femUnits, const Units& displayUnits)
{
    auto table = std::make_unique<FileOutputTable>();
    // This flag switches names off, while the units flag switches units on; either row of headings
    // can appear without the other.
    const bool names = (flags & Flags::kSifNoLabels) == 0;
    const bool units = (flags & Flags::kSifUnits) != 0;
    const KTools::String jUnit = UnitOr(femUnits.EnergyReleaseLabel(displayUnits), "(FL/L^2)");
    const auto label = [&](int column, const KTools::String& name, const char* unit) {
        if (names) table->SetColumnLabel(column, name);
        if (units) table->SetColumnUnits(column, KTools::String(unit));
    };
    const auto jLabel = [&](int column, const KTools::String& name) {
        if (names) table->SetColumnLabel(column, name);
        if (units) table->SetColumnUnits(column, jUnit);
    };

    if (choice.byRing) {
        label(0, KTools::String("Ring"), "(number)");
        jLabel(1, KTools::String("J"));
        // The headings are already set, so a position outside the values returns a table with
        // headings but no rows.
        if (choice.position < 0 || choice.position >= values.Count()) return table;
        const KTools::List<double>& rings = values[choice.position];
        for (int r = 0; r < rings.Count(); ++r) {
            table->SetCell(r, 0, r + 1);
            table->SetCell(r, 1, femUnits.ConvertEnergyRelease(rings[r], displayUnits));
        }
        return table;
    }

    label(0, KTools::String("NCoord"), "(normalized)");
    for (int i = 0; i < positions.Count(); ++i) table->SetCell(i, 0, positions[i]);
    // The first point decides the number of ring columns. A later point with fewer rings leaves
    // its cells unset.
    const int ringCount = values.Count() > 0 ? values[0].Count() : 0;
    int first = 0;
    int last = ringCount - 1;
    // With three rings, choice 1 narrows the range to Ring_2 alone, while -1 or 3 keeps all three.
    if (choice.ring >= 0 && choice.ring < ringCount) first = last = choice.ring;
    int column = 1;
    // The column advances separately from the ring, so a single chosen ring still lands in column
    // 1. After the loop it is the first free column, where the coordinates begin: 4 after three
    // rings.
    for (int r = first; r <= last; ++r, ++column) {
        jLabel(column, Number("Ring_%d", r + 1));
        for (int i = 0; i < values.Count(); ++i)
            if (r < values[i].Count())
                table->SetCell(i, column, femUnits.ConvertEnergyRelease(values[i][r], displayUnits));
    }
    if ((flags & Flags::kSifCrd) != 0) {
        table->SetXYZLabels(column, names, units, KTools::String("%s"),
                            UnitOr(femUnits.LengthLabel(displayUnits), "(L)"));
        for (int i = 0; i < points.Count(); ++i)
            table->SetVec3(i, column, femUnits.ConvertLength(points[i], displayUnits));
    }
    return table;
}

KTools::List<KTools::String> RingCurveNames(int curveCount)
{
    KTools::List<KTools::String> names;
    // A lone curve needs no name to tell it apart, so the list stays empty.
    if (curveCount < 2) return names;
    for (int c = 0; c < curveCount; ++c) names.Append(Number("Ring_%d", c + 2));
    return names;
}

// A negative step counts from the end, so -1 is the newest. A result is given only if the front
// exists in that step and has at least one point, which LastStepRingCount relies on.
std::optional<LoadStepMap> FrontLoadStepMap(const CrackGrowth& history, int step, int front)
{
    const int n = history.steps.Count();
    if (step < 0) step += n;
    if (step < 0 || step >= n) return std::nullopt;
    const CrackStep& s = history.steps[step];
    if (front < 0 || front >= s.fronts.Count() || s.fronts[front].points.Count() == 0) return std::nullopt;
    return history.FindLoadStepMap(step);
}

// Takes the first point of the front as representative and counts its rings for load step 1; 0
// means there are none to offer.
int LastStepRingCount(const CrackGrowth& history, int front)
{
    const std::optional<LoadStepMap> map = FrontLoadStepMap(history, -1, front);
    if (!map) return 0;
    // The map above exists only if the last step, this front and its first point do, so these
    // indices are in range.
    const FrontPoint& p = history.steps[history.steps.Count() - 1].fronts[front].points[0];
    // The mask tells whether the point carries these values at all; the list is not consulted
    // without it.
    if ((p.mask & FrontPoint::kEPJs) == 0) return 0;
    const int index = map->GetStepIndex(1);
    // The load step may have no index, or one beyond what this point stores.
    if (index < 0 || index >= p.EPJs.Count()) return 0;
    return p.EPJs[index].Count();
}

// Returns the positions stored with the points rather than computing them from coordinates as
// NormalizedPositions does. An empty history or an unknown front gives an empty list.
KTools::List<double> LastStepFrontPositions(const CrackGrowth& history, int front)
{
    KTools::List<double> positions;
    const int n = history.steps.Count();
    if (n == 0) return positions;
    const CrackStep& s = history.steps[n - 1];
    if (front < 0 || front >= s.fronts.Count()) return positions;
    for (const FrontPoint& p : s.fronts[front].points) positions.Append(p.NPos);
    return positions;
}
