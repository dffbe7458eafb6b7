/*
 * Keeps a plot's stored curves, its settings record and the curve list for display in step.
 * PlotSetData fills all three from the host's curves, and PlotSwapAB later mirrors the stored
 * points in place and rebuilds the display list from them, so it needs no second copy of the
 * input. The reversed flag ties the two together: data that arrives while it is set is mirrored on
 * entry. The Load and Store pairs carry panel values to and from the settings without touching the
 * curves, and the menu functions read a constant table.
 */
#include "gui/base/plot_params.hpp"

#include <utility>

PlotParams::PlotParams(KELMXYPlot* p, const KTools::List<KTools::String>& n) : plot(p), names(n) {}

PlotParams& PlotParams::operator=(PlotParams&& other) noexcept
{
    // Without this test, assigning an entry to itself would empty its own lists in the clears
    // below.
    if (this == &other) return *this;
    hasData = other.hasData;
    reversed = other.reversed;
    plot = other.plot;
    curveFlags = std::move(other.curveFlags);
    curves = std::move(other.curves);
    names = std::move(other.names);
    curveInputs = std::move(other.curveInputs);
    values = std::move(other.values);
    // The explicit clears leave the source's lists empty whatever state the moves left them in.
    // Its flags and plot pointer stay as they were.
    other.curveFlags.Clear();
    other.curves.Clear();
    other.names.Clear();
    other.curveInputs.Clear();
    other.values.Clear();
    return *this;
}

namespace {

// Reflects x about 0.5 and keeps y: 0.25 becomes 0.75. The axis is taken to run from 0 to 1.
KTools::UPair<double> Mirrored(const KTools::UPair<double>& p) { return {1.0 - p.first, p.second}; }

// The stored name of input curve `input`, or empty.
KTools::String NameOf(const PlotParams& entry, int input)
{
    // Names can be fewer than the curves, so an index past the end yields an empty name instead of
    // a read outside the list.
    if (input < 0 || input >= entry.names.Count()) return KTools::String();
    return entry.names[input];
}

}  // namespace

void PlotSetData(PlotParams& entry, PlotSettings& settings, const PlotCurveData& curves,
                 const KTools::String& xLabel, const KTools::String& yLabel,
                 const KTools::List<KTools::String>& names, KTools::List<PlotCurve>& shown)
{
    // Remembered before hasData is set, because the label rule further down still has to know
    // whether this was the first call.
    const bool first = !entry.hasData;
    if (first) {
        entry.hasData = true;
        entry.reversed = false;
    }
    entry.curves.Clear();
    entry.curveInputs.Clear();
    shown.Clear();
    for (int j = 0; j < curves.Count(); ++j) {
        const PlotPoints& input = curves[j];
        // The count is tested first, so an empty curve is kept and its missing first point is
        // never read. The marker is compared exactly: a host has to pass that very value. A
        // skipped curve still uses up its index j, which keeps the later names aligned.
        if (input.Count() > 0 && input[0].second == kPlotNoDataMarker) continue;
        PlotPoints stored;
        const int n = input.Count();
        // Reading from the back while mirroring keeps ascending x ascending: 0, 0.25, 1 comes in
        // as 0, 0.75, 1.
        for (int k = 0; k < n; ++k)
            stored.Append(entry.reversed ? Mirrored(input[n - 1 - k]) : input[k]);
        PlotCurve curve;
        curve.points = stored;
        if (names.Count() > 0 && j < names.Count()) {
            curve.name = names[j];
            while (entry.names.Count() <= j) entry.names.AppendDefault();
            entry.names[j] = names[j];
        }
        // Appended together with the input index, so that curves[i] and curveInputs[i] describe
        // the same curve. PlotSwapAB finds the name through this pair.
        entry.curves.Append(std::move(stored));
        entry.curveInputs.Append(j);
        shown.Append(std::move(curve));
    }
    if (first) {
        if (!xLabel.IsEmpty()) settings.xTitle = xLabel;
        if (!yLabel.IsEmpty()) settings.yTitle = yLabel;
    } else {
        settings.xTitle = xLabel;
        settings.yTitle = yLabel;
    }
    if (names.Count() == 0)
        settings.flags &= ~PlotFlag::kLegend;
    else
        settings.flags |= PlotFlag::kLegend;
}

void PlotSwapAB(PlotParams& entry, PlotSettings& settings, KTools::List<PlotCurve>& shown)
{
    // Toggled before the labels are built, as they read the new direction.
    entry.reversed = !entry.reversed;
    settings.extraXLabels.Clear();
    settings.extraXLabels.Append({0.0, KTools::String(entry.reversed ? "B" : "A")});
    settings.extraXLabels.Append({1.0, KTools::String(entry.reversed ? "A" : "B")});
    shown.Clear();
    for (int i = 0; i < entry.curves.Count(); ++i) {
        PlotPoints& points = entry.curves[i];
        const int n = points.Count();
        // Swapping the ends up to n / 2 leaves the middle point of an odd count in place; the next
        // loop then mirrors every x, the middle one too. (0, 1), (0.25, 2), (1, 3) becomes (0, 3),
        // (0.75, 2), (1, 1).
        for (int k = 0; k < n / 2; ++k) std::swap(points[k], points[n - 1 - k]);
        for (int k = 0; k < n; ++k) points[k] = Mirrored(points[k]);
        PlotCurve curve;
        curve.points = points;
        // Named after the input curve it came from, so that a curve left out for want of data
        // does not shift the names of the later ones.
        const int input = i < entry.curveInputs.Count() ? entry.curveInputs[i] : i;
        curve.name = NameOf(entry, input);
        shown.Append(std::move(curve));
    }
}

void PlotSetTitle(PlotSettings& settings, const KTools::String& title)
{
    // Further title lines are left alone; index 0 exists only when the list is not empty.
    if (settings.titleLines.Count() == 0)
        settings.titleLines.Append(title);
    else
        settings.titleLines[0] = title;
}

PlotAxisValues LoadAxisValues(const PlotSettings& s, bool isX)
{
    PlotAxisValues v;
    const unsigned f = s.flags;
    if (isX) {
        // The flag bit decides between fixed and automatic. The number beside it is loaded either
        // way, so the panel can show a stored limit that is not in force.
        v.maximumMode = (f & PlotFlag::kFixedXMax) ? 1 : 0;
        v.minimumMode = (f & PlotFlag::kFixedXMin) ? 1 : 0;
        v.majorUnitMode = (f & PlotFlag::kFixedXStep) ? 1 : 0;
        v.maximum = s.xMax;
        v.minimum = s.xMin;
        v.majorUnit = s.xMajorStep;
        v.minorTicks = s.xMinorDivisions;
        v.majorLines = (f & PlotFlag::kGridXMajor) != 0;
        v.minorLines = (f & PlotFlag::kGridXMinor) != 0;
    } else {
        v.maximumMode = (f & PlotFlag::kFixedYMax) ? 1 : 0;
        v.minimumMode = (f & PlotFlag::kFixedYMin) ? 1 : 0;
        v.majorUnitMode = (f & PlotFlag::kFixedYStep) ? 1 : 0;
        v.maximum = s.yMax;
        v.minimum = s.yMin;
        v.majorUnit = s.yMajorStep;
        v.minorTicks = s.yMinorDivisions;
        v.majorLines = (f & PlotFlag::kGridYMajor) != 0;
        v.minorLines = (f & PlotFlag::kGridYMinor) != 0;
    }
    return v;
}

namespace {

void SetBit(unsigned& flags, unsigned bit, bool on)
{
    if (on)
        flags |= bit;
    else
        flags &= ~bit;
}

}  // namespace

void StoreAxisValues(const PlotAxisValues& v, bool isX, PlotSettings& s)
{
    using namespace PlotFlag;
    // Any mode other than 1 counts as automatic. The limits and the step are still written below,
    // so they survive a spell in automatic mode.
    SetBit(s.flags, isX ? kFixedXMax : kFixedYMax, v.maximumMode == 1);
    SetBit(s.flags, isX ? kFixedXMin : kFixedYMin, v.minimumMode == 1);
    SetBit(s.flags, isX ? kFixedXStep : kFixedYStep, v.majorUnitMode == 1);
    SetBit(s.flags, isX ? kFixedXMinor : kFixedYMinor, true);
    SetBit(s.flags, isX ? kGridXMajor : kGridYMajor, v.majorLines);
    SetBit(s.flags, isX ? kGridXMinor : kGridYMinor, v.minorLines);
    (isX ? s.xMax : s.yMax) = v.maximum;
    (isX ? s.xMin : s.yMin) = v.minimum;
    (isX ? s.xMajorStep : s.yMajorStep) = v.majorUnit;
    (isX ? s.xMinorDivisions : s.yMinorDivisions) = v.minorTicks;
}

PlotLabelTexts LoadLabelTexts(const PlotSettings& s)
{
    PlotLabelTexts t;
    if (s.titleLines.Count() > 0) t.title = s.titleLines[0];
    t.xLabel = s.xTitle;
    t.yLabel = s.yTitle;
    return t;
}

void StoreLabelTexts(const PlotLabelTexts& t, PlotSettings& s)
{
    PlotSetTitle(s, t.title);
    s.xTitle = t.xLabel;
    s.yTitle = t.yLabel;
}

PlotBoxChoice LoadLegendChoice(const PlotSettings& s)
{
    return {(s.flags & PlotFlag::kLegend) != 0, s.legendPosition};
}

void StoreLegendChoice(const PlotBoxChoice& c, PlotSettings& s)
{
    SetBit(s.flags, PlotFlag::kLegend, c.shown);
    if (c.shown) s.legendPosition = c.position;
}

// Judged by the stored lines, not by the kInfoBox bit; StoreInfoBoxChoice changes both together so
// that they agree.
PlotBoxChoice LoadInfoBoxChoice(const PlotSettings& s) { return {s.infoLines.Count() > 0, s.infoPosition}; }

void StoreInfoBoxChoice(const PlotBoxChoice& c, const KTools::List<KTools::String>& lines, PlotSettings& s)
{
    if (c.shown && lines.Count() > 0) {
        s.flags |= PlotFlag::kInfoBox;
        s.infoLines = lines;
        s.infoPosition = c.position;
    } else {
        // The position is not written here, so the box comes back where it last stood.
        s.flags &= ~PlotFlag::kInfoBox;
        s.infoLines.Clear();
    }
}

namespace {

// The plot window's items, in menu order; the row with mask 0 ends the table.
const PlotMenuRow kMenuRows[] = {
    {0x1, 0, PlotCommand::ExportPng, "Export as .png...", "Export as .png file."},
    {0x2, 0, PlotCommand::ExportJpg, "Export as .jpg...", "Export as .jpg file."},
    {0x4, 0, PlotCommand::ExportSvg, "Export as .svg...", "Export as .svg file."},
    {0x8, 0, PlotCommand::Close, "Close", "Close the dialog."},
    {0x100, 1, PlotCommand::SwapAB, "Swap A-B", "Reverse X Values."},
    {0x200, 1, PlotCommand::SelectData, "Select Data...", "Select data in plot."},
    {0x400, 1, PlotCommand::Legend, "Legend...", "Legend."},
    {0x800, 1, PlotCommand::InfoBox, "Information Box...", "Information Box."},
    {0x1000, 1, PlotCommand::ConvertUnits, "Convert Units...", "Convert Units."},
    {0x10000, 2, PlotCommand::FormatX, "Format X Axis...", "Format X axis."},
    {0x20000, 2, PlotCommand::FormatY, "Format Y Axis...", "Format Y axis."},
    {0x40000, 2, PlotCommand::Labels, "Labels...", "Set plot and axis labels."},
    {0, 0, PlotCommand::ExportPng, "", ""},
};

// The two image exports are always offered.
constexpr unsigned kAlwaysShown = 0x3;

}  // namespace

const PlotMenuRow* PlotMenuTable() { return kMenuRows; }

std::vector<PlotMenuRow> PlotMenuRowsFor(unsigned mask)
{
    std::vector<PlotMenuRow> rows;
    // Needs its own test: the loop adds kAlwaysShown to the mask, and a mask of 0 would otherwise
    // select the two image exports.
    if (mask == 0) return rows;
    // Stops at the end row by its zero mask, so no count has to be kept in step with the table.
    // Mask 0x8 gives the .png and .jpg exports, then Close.
    for (const PlotMenuRow* row = kMenuRows; row->mask != 0; ++row)
        if (((mask | kAlwaysShown) & row->mask) != 0) rows.push_back(*row);
    return rows;
}
