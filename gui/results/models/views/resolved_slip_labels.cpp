/*
 * Produces the texts and flag words for slip planes and directions, and prepares front points and
 * table rows for display. Planes are numbered 0 to 3 and directions 0 to 2 throughout, and the
 * plane number also fixes the flag bit. The functions keep no state and return new values, leaving
 * their inputs unchanged.
 */
#include "gui/results/models/views/resolved_slip_labels.hpp"

#include <cmath>

#include "fracture/growth/resolved_sifs.hpp"
#include "records/history/crack_growth.hpp"

namespace ResolvedSlip {

namespace {

// Rounds to nearest, because a plain cast would turn -0.9999 into 0 instead of -1.
int Index(double value) { return static_cast<int>(std::lround(value)); }

KTools::String MathIndex(double value)
{
    const int i = Index(value);
    // The bar replaces the minus sign, so -1 becomes \overline1. Without braces TeX bars a single
    // digit, which suits one-digit indices.
    if (i < 0) return KTools::String::Format("\\overline%d", -i);
    return KTools::String::Format("%d", i);
}

}  // namespace

// Planes 0 to 3 give 0x40, 0x80, 0x100 and 0x200. The next shift would reach 0x400, the bit of the
// maximum choice.
int PlaneChoiceValue(int plane) { return kSppp << plane; }

KTools::String IndexText(const KTools::Vec3D& v)
{
    return KTools::String::Format("%d%d%d", Index(v.x), Index(v.y), Index(v.z));
}

KTools::String MathIndexText(const KTools::Vec3D& v)
{
    KTools::String text = MathIndex(v.x);
    text += MathIndex(v.y);
    text += MathIndex(v.z);
    return text;
}

// The indices go straight into the tables without a range check, so the caller must keep plane in
// 0 to 3 and direction in 0 to 2.
KTools::String LegendLabel(int plane, int direction)
{
    KTools::String label = "$\\left( ";
    label += MathIndexText(ResolvedSifs::kPlaneNormals[plane]);
    label += " \\right) \\left[ ";
    label += MathIndexText(ResolvedSifs::kSlipDirections[plane][direction]);
    label += " \\right]$";
    return label;
}

KTools::List<KTools::List<KTools::String>> LegendLists()
{
    KTools::List<KTools::List<KTools::String>> lists;
    for (int p = 0; p < 4; ++p) {
        KTools::List<KTools::String> labels;
        for (int d = 0; d < 3; ++d) labels.Append(LegendLabel(p, d));
        lists.Append(labels);
    }
    return lists;
}

KTools::List<KTools::String> PlaneLabels()
{
    KTools::List<KTools::String> labels;
    // The order has to follow the plane bits, since a row number becomes a flag through
    // PlaneChoiceValue.
    labels.Append("$\\left( 111 \\right)$");
    labels.Append("$\\left( 1\\overline1\\overline1 \\right)$");
    labels.Append("$\\left( \\overline11\\overline1 \\right)$");
    labels.Append("$\\left( \\overline1\\overline11 \\right)$");
    return labels;
}

// Swaps the plane choice while the other bits survive; stray bits in choice are masked off.
int ApplyPlaneChoice(int flags, int choice) { return (flags & ~kPlaneChoiceBits) | (choice & kPlaneChoiceBits); }

KTools::List<SlipTypeTable> SlipTypeTables(int flags)
{
    const int types = kMax | kFwd | kRev;
    // With no slip type set, the maximum is used. Each table then carries exactly one type bit:
    // 0xC008 yields 0x4008 and 0x8008.
    const int wanted = (flags & types) ? flags : (flags | kMax);
    KTools::List<SlipTypeTable> tables;
    if (wanted & kMax) tables.Append({"Maximum Slip", (flags & ~types) | kMax});
    if (wanted & kFwd) tables.Append({"Forward Slip", (flags & ~types) | kFwd});
    if (wanted & kRev) tables.Append({"Reverse Slip", (flags & ~types) | kRev});
    return tables;
}

FrontLocationList FrontLocations(const CrackGrowth& history, int step, int front)
{
    FrontLocationList list;
    if (step < 0 || step >= history.steps.Count()) return list;
    const auto& fronts = history.steps[step].fronts;
    if (front < 0 || front >= fronts.Count()) return list;
    const auto& points = fronts[front].points;
    for (int i = 0; i < points.Count(); ++i) list.rows.Append(KTools::String::Format("%6.4f", points[i].NPos));
    // Up to 15 points are all visible and longer lists stay at 15 rows. The start is the middle
    // point, for example index 3 of 7.
    list.visibleRows = points.Count() < 16 ? points.Count() : 15;
    list.start = points.Count() / 2;
    return list;
}

KTools::List<KTools::List<double>> ReverseRows(const KTools::List<KTools::List<double>>& rows)
{
    KTools::List<KTools::List<double>> reversed;
    for (int i = rows.Count() - 1; i >= 0; --i) {
        KTools::List<double> row = rows[i];
        // The first column is mirrored as well, so positions 0, 0.25, 1 come out as 0, 0.75, 1 and
        // still ascend. Empty rows are passed on unchanged.
        if (row.Count() > 0) row[0] = 1.0 - row[0];
        reversed.Append(row);
    }
    return reversed;
}

}  // namespace ResolvedSlip
