/*
 * Keeps the views of path entries valid through copies and moves, and derives lengths and a crack
 * growth history from the entries. Every copy or move that changes an entry ends in RebindViews,
 * because a view taken over as it is would still name the value lists of the source. Both length
 * methods start from StartOffset, so the last cumulative length of a path with entries equals
 * TotalLength. ToCrackGrowth copies the entries' values and leaves the path as it was.
 */
#include "records/sif_paths/sif_path.hpp"

#include <utility>

#include "records/history/crack_growth.hpp"

// --- Entries ----------------------------------------------------------------------------------

SifPath::SifEntry::SifEntry(const SifEntry& source) { CopyFrom(source); }

SifPath::SifEntry& SifPath::SifEntry::operator=(const SifEntry& source)
{
    if (this != &source) CopyFrom(source);
    return *this;
}

SifPath::SifEntry::SifEntry(SifEntry&& source) noexcept
    : nPos(source.nPos),
      coord(source.coord),
      kView(std::move(source.kView)),
      jView(source.jView),
      tView(source.tView),
      tempView(source.tempView),
      ks(std::move(source.ks)),
      js(std::move(source.js)),
      ts(std::move(source.ts)),
      temps(std::move(source.temps)),
      front(source.front)
{
    for (int a = 0; a < 3; ++a) axes[a] = source.axes[a];
    // The initialisers copied list pointers that name the source's members. Without this step the
    // views would dangle as soon as the source is destroyed.
    RebindViews();
}

SifPath::SifEntry& SifPath::SifEntry::operator=(SifEntry&& source) noexcept
{
    if (this == &source) return *this;
    nPos = source.nPos;
    coord = source.coord;
    for (int a = 0; a < 3; ++a) axes[a] = source.axes[a];
    kView = std::move(source.kView);
    jView = source.jView;
    tView = source.tView;
    tempView = source.tempView;
    ks = std::move(source.ks);
    js = std::move(source.js);
    ts = std::move(source.ts);
    temps = std::move(source.temps);
    front = source.front;
    RebindViews();
    return *this;
}

void SifPath::SifEntry::CopyFrom(const SifEntry& source)
{
    nPos = source.nPos;
    coord = source.coord;
    for (int a = 0; a < 3; ++a) axes[a] = source.axes[a];
    kView = source.kView;
    jView = source.jView;
    tView = source.tView;
    tempView = source.tempView;
    ks = source.ks;
    js = source.js;
    ts = source.ts;
    temps = source.temps;
    front = source.front;
    RebindViews();
}

// Has to run after the views are assigned. It replaces only the list pointers; the load-step maps
// stay those of the source.
void SifPath::SifEntry::RebindViews()
{
    // A view that was never bound stays empty; a bound one follows the values to this entry.
    if (kView.sifs != nullptr) kView.sifs = &ks;
    if (jView.values != nullptr) jView.values = &js;
    if (tView.values != nullptr) tView.values = &ts;
    if (tempView.values != nullptr) tempView.values = &temps;
}

// --- The path ---------------------------------------------------------------------------------

SifPath::SifPath(SifPath&& source) noexcept
    : entries(std::move(source.entries)),
      hasStartPoint(source.hasStartPoint),
      startPoint(source.startPoint),
      hasStartLength(source.hasStartLength),
      startLength(source.startLength),
      valueFlags(source.valueFlags)
{
}

// Swaps from both ends towards the middle, so 7 entries take three swaps and entry 3 stays put.
// Each move rebinds the views at the new place. The start data are not touched, so a start point
// is afterwards measured to the new first entry.
void SifPath::Reverse()
{
    const int n = entries.Count();
    for (int k = 0; k < n / 2; ++k) {
        SifEntry held(std::move(entries[k]));
        entries[k] = std::move(entries[n - 1 - k]);
        entries[n - 1 - k] = std::move(held);
    }
}

double SifPath::StartOffset() const
{
    if (hasStartLength) return startLength;
    // The count check keeps entries[0] from being read on an empty path.
    if (hasStartPoint && entries.Count() > 0) return (entries[0].coord - startPoint).Length();
    return 0.0;
}

double SifPath::TotalLength() const
{
    double length = StartOffset();
    for (int i = 1; i < entries.Count(); ++i) length += (entries[i].coord - entries[i - 1].coord).Length();
    return length;
}

void SifPath::CumulativeLengths(KTools::List<double>& out) const
{
    out.Clear();
    double length = StartOffset();
    for (int i = 0; i < entries.Count(); ++i) {
        // The first entry gets the start offset alone: with offset 2.5 and gaps of 5, the output
        // is 2.5, 7.5, 12.5.
        if (i > 0) length += (entries[i].coord - entries[i - 1].coord).Length();
        out.Append(length);
    }
}

CrackGrowth SifPath::ToCrackGrowth() const
{
    CrackGrowth history;
    for (const SifEntry& entry : entries) {
        FrontPoint point;
        point.mask = FrontPoint::kNPos | FrontPoint::kCoord | FrontPoint::kAxes;
        point.NPos = entry.nPos;
        point.Coord = entry.coord;
        for (int a = 0; a < 3; ++a) point.Axes[a] = entry.axes[a];
        // A mask bit is set only when its list holds values, so a point never announces an empty
        // list.
        if (entry.ks.Count() > 0) {
            point.Ks = entry.ks;
            point.mask |= FrontPoint::kKs;
        }
        if (entry.js.Count() > 0) {
            point.Js = entry.js;
            point.mask |= FrontPoint::kJs;
        }
        if (entry.ts.Count() > 0) {
            point.Ts = entry.ts;
            point.mask |= FrontPoint::kTs;
        }
        if (entry.temps.Count() > 0) {
            point.Temp = entry.temps;
            point.mask |= FrontPoint::kTemp;
        }
        history.steps.AppendDefault();
        // Index -1 addresses the last element, here the step just appended.
        history.steps[-1].fronts.AppendDefault();
        history.steps[-1].fronts[-1].points.Append(std::move(point));
    }
    return history;
}
