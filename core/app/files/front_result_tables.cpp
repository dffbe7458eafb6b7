// The core's result tables along one crack front: SIFs, crack opening, the electrostatic energy
// release rate and J by integration ring, one row per front point, built from the crack-growth
// history and the load-step map of the requested crack step.
#include <algorithm>
#include <functional>
#include <memory>

#include "core/app/file_output_table.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/files/table_labels.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/units.hpp"
#include "records/history/crack_growth.hpp"

namespace KCore {
namespace {

using KTools::String;
using Table = std::unique_ptr<FileOutputTable>;

// Returns null instead of reading outside the list, so a point with fewer results than the
// load-step map has steps can be shown as 0. The pointer refers into the list itself and holds
// while the list is unchanged.
template <class T>
const T* Entry(const KTools::List<T>& list, int index)
{
    return index >= 0 && index < list.Count() ? &list[index] : nullptr;
}

// Component 0 is x and 1 is y; any other number reads z, so callers keep to 0..2.
double ComponentOf(const KTools::Vec3D& v, int component)
{
    return component == 0 ? v.x : component == 1 ? v.y : v.z;
}

// A value passes three gates: the point's mask bit, the presence of the entry, and Stored, which
// works on the single component. One component without a value therefore reads 0 while the others
// of the same vector are kept.
double VectorValue(const FrontPoint& p, int bit, const KTools::List<KTools::Vec3D>& list, int index, int component)
{
    if ((p.mask & bit) == 0) return 0.0;
    const KTools::Vec3D* v = Entry(list, index);
    return v != nullptr ? Stored(ComponentOf(*v, component)) : 0.0;
}

// Works as VectorValue does for lists of plain numbers. The mask is tested first, so a list that
// is filled while its bit is off still counts as absent.
double ScalarValue(const FrontPoint& p, int bit, const KTools::List<double>& list, int index)
{
    if ((p.mask & bit) == 0) return 0.0;
    const double* v = Entry(list, index);
    return v != nullptr ? Stored(*v) : 0.0;
}

// Entry `ring` of the point's J-by-ring list at the results step.
double RingValue(const FrontPoint& p, int index, int ring)
{
    // The ring is checked against this point's own list. GetJIntTable takes its ring count from
    // one chosen point and applies it to the whole front, so a point with fewer rings gives 0 in
    // the surplus columns.
    if ((p.mask & FrontPoint::kEPJs) == 0) return 0.0;
    const KTools::List<double>* rings = Entry(p.EPJs, index);
    if (rings == nullptr) return 0.0;
    const double* v = Entry(*rings, ring);
    return v != nullptr ? Stored(*v) : 0.0;
}

// The front of a request, with its indices made non-negative (-1 where they lie outside).
struct FrontRequest {
    // Borrowed from the core's crackGrowth; the request lives only within one table call.
    CrackGrowth* history = nullptr;
    int step = -1;
    int front = -1;
    // Row loops are bounded by this count, so with 0 points Point is not called and step and front
    // may stay -1.
    int points = 0;
    const LoadStepMap* map = nullptr;  ///< null without a history: no load steps
    // Zero also when there is no history. The SIF, COD and ERR tables return on zero before they
    // use map.
    int loadStepCount = 0;
    int loadStep = 1;
    // The value -2 asks for the last substep of the load step; other values are handed to the map
    // as they are.
    int substep = -2;
    // Decides which optional columns the SIF table has. The individual cells still test the mask
    // of their own point.
    int presence = 0;  ///< the bits of the first point of the step's first front
    int flags = 0;
    Units fem;
    Units display;

    // Needs a resolved step and front and an index below points, since nothing is checked here.
    const FrontPoint& Point(int i) const { return history->Point(step, front, i); }
};

// Negative indices count from the end: with a count of 5, -1 gives 4 and -2 gives 3, while -6 and
// 5 both give -1. A count of 0 gives -1 for any index.
int Resolve(int index, int count)
{
    const int at = index < 0 ? index + count : index;
    return at >= 0 && at < count ? at : -1;
}

// Collects what the four table builders share. The fields that need no history are filled first,
// so that a null history still yields a usable request with zero points, zero load steps and a
// null map.
FrontRequest MakeRequest(CrackGrowth* history, int crackStep, int front, int loadStep, int substep, int flags,
                         Units fem, Units display)
{
    FrontRequest r;
    r.history = history;
    // Load steps count from 1; the commands default to 1.
    r.loadStep = std::max(1, loadStep);
    r.substep = substep;
    r.flags = flags;
    r.fem = fem;
    r.display = display;
    if (history == nullptr) return r;
    // Takes the indices as the caller gave them, negative ones included; the resolved ones are
    // worked out below for Point.
    r.points = history->FrontPointCount(crackStep, front);
    r.step = Resolve(crackStep, history->steps.Count());
    if (r.step >= 0) {
        const CrackStep& s = history->steps[r.step];
        r.front = Resolve(front, s.fronts.Count());
        // Looks at the first front whichever front was requested, so all fronts of a crack step
        // get the same set of SIF columns.
        if (s.fronts.Count() > 0 && s.fronts[0].points.Count() > 0) r.presence = s.fronts[0].points[0].mask;
    }
    // For a step outside the history the index is passed on unresolved. The map is kept by
    // address, so the history must not change while the table is being built.
    r.map = &history->GetLoadStepMap(r.step >= 0 ? r.step : crackStep);
    r.loadStepCount = r.map->NumLoadSteps();
    return r;
}

// Names unless NO_LABELS, unit labels with UNITS.
void Label(FileOutputTable& table, const FrontRequest& r, int column, const String& name, const String* units)
{
    // Names and unit labels are switched independently: a table can have either one, both or
    // neither. A null units pointer leaves the unit label unset even when units are asked for.
    if (!Has(r.flags, KELCore::kSifNoLabels)) table.SetColumnLabel(column, name);
    if (units != nullptr && Has(r.flags, KELCore::kSifUnits)) table.SetColumnUnits(column, *units);
}

// Column 0 is the position in all front layouts, which is why value columns start at 1 and why the
// reversal complements column 0. With no points the heading is set and no rows are made.
void AddPositionColumn(FileOutputTable& table, const FrontRequest& r)
{
    const String units("(normalized)");
    Label(table, r, 0, "NCoord", &units);
    for (int i = 0; i < r.points; ++i) table.SetCell(i, 0, r.Point(i).NPos);
}

// One results step, each substep of one load step, or the sum over all load steps.
enum class StepMode { kSingle, kAllSubs, kSum };

// One value column of a quantity: its plain name and the stored value of a point at a results
// step.
struct Component {
    // In all-substeps mode the substep number is appended to this name, as in KI_2.
    String name;
    std::function<double(const FrontPoint&, int)> stored;
};

// The columns of one quantity from column `next` on, per the step mode; each value converted
// after summing. `units` null: the columns get no unit label.
void AddValueColumns(FileOutputTable& table, const FrontRequest& r, StepMode mode, int& next,
                     const KTools::List<Component>& components, const String* units,
                     const std::function<double(double)>& convert)
{
    // With nothing to show, next stays where it is and the following columns close up to the left.
    if (components.Count() == 0) return;
    // Writes one full column and moves next on. Because next is the caller's variable, successive
    // quantities line up without the caller counting columns.
    auto column = [&](const String& name, const std::function<double(const FrontPoint&)>& value) {
        Label(table, r, next, name, units);
        for (int i = 0; i < r.points; ++i) table.SetCell(i, next, convert(value(r.Point(i))));
        ++next;
    };
    // The map must exist here; the callers have returned already if there are no load steps.
    const LoadStepMap& map = *r.map;
    if (mode == StepMode::kSum) {
        // Each load step once, at its last substep.
        KTools::List<int> indices;
        // Without a substep argument the map gives the last substep of load step j. For load step
        // 1 with three substeps and load step 2 with one, the indices are 2 and 3.
        for (int j = 1; j <= r.loadStepCount; ++j) indices.Append(map.GetStepIndex(j));
        for (const Component& c : components)
            column(c.name, [&](const FrontPoint& p) {
                double sum = 0.0;
                for (int index : indices) sum += c.stored(p, index);
                return sum;
            });
    } else if (mode == StepMode::kAllSubs) {
        // The requested substep plays no part in this mode; the range comes from the map alone.
        int first = 0, last = 0;
        map.GetSubRange(r.loadStep, first, last);
        // A load step without substeps of its own is indexed as its substep 0.
        if (first == -1 && last == -1) first = last = 0;
        // The substep loop is the outer one, so the components of one substep stand together:
        // KI_1, KIII_1, KI_2, KIII_2.
        for (int s = first; s <= last; ++s) {
            const int index = map.GetStepIndex(r.loadStep, s);
            for (const Component& c : components)
                column(String::Format("%s_%d", c.name.CStr(), s),
                       [&](const FrontPoint& p) { return c.stored(p, index); });
        }
    } else {
        int substep = r.substep;
        // The last substep comes from the upper end of the range; the lower end is not used.
        if (substep == -2) {
            int first = 0;
            map.GetSubRange(r.loadStep, first, substep);
        }
        const int index = map.GetStepIndex(r.loadStep, substep);
        for (const Component& c : components)
            column(c.name, [&](const FrontPoint& p) { return c.stored(p, index); });
    }
}

// Summing wins over the all-substeps flag. A load step past the end also means the sum: with two
// load steps, asking for 3 adds both. The count must be above zero, or load step 1 would already
// select the sum.
StepMode ModeOf(const FrontRequest& r)
{
    if (Has(r.flags, KELCore::kSifSumSteps) || r.loadStep > r.loadStepCount) return StepMode::kSum;
    if (Has(r.flags, KELCore::kSifAllSubs)) return StepMode::kAllSubs;
    return StepMode::kSingle;
}

// CRD and AXES from column `next` on, then REVERSE.
void AddGeometryAndReverse(FileOutputTable& table, const FrontRequest& r, int next)
{
    // The coordinates are the lengths here, so the label names the display unit and falls back to
    // the generic one.
    const String length = LabelOr(r.fem.LengthLabel(r.display), kGenericLengthLabel);
    const bool names = !Has(r.flags, KELCore::kSifNoLabels);
    const bool units = Has(r.flags, KELCore::kSifUnits);
    if (Has(r.flags, KELCore::kSifCrd)) {
        table.SetXYZLabels(next, names, units, "%s", length);
        for (int i = 0; i < r.points; ++i) table.SetVec3(i, next, r.fem.ConvertLength(r.Point(i).Coord, r.display));
        // X, Y and Z take three columns, so axes that follow start three further on.
        next += 3;
    }
    if (Has(r.flags, KELCore::kSifAxes)) {
        table.SetBasisLabels(next, names, units);
        // Unit vectors: no length conversion.
        for (int i = 0; i < r.points; ++i) {
            const FrontPoint& p = r.Point(i);
            table.SetBasis(i, next, p.Axes[0], p.Axes[1], p.Axes[2]);
        }
        next += 9;
    }
    // Must come after all columns are filled, because whole rows are turned round; a column
    // written later would still run in the old point order. Complementing column 0 afterwards
    // makes the position rise again: the point at 1 becomes row 0 with 1 - 1 = 0.
    if (Has(r.flags, KELCore::kSifReverse)) {
        table.ReverseRows();
        table.ComplementColumn(0);
    }
}

// The component number is captured by value, as the returned function is used after this call has
// ended.
std::function<double(const FrontPoint&, int)> SifComponent(int component)
{
    return [component](const FrontPoint& p, int index) {
        return VectorValue(p, FrontPoint::kKs, p.Ks, index, component);
    };
}

// Components 0, 1 and 2 are the columns switched by kSifCod, kSifCsd and kSifCtd, in that order.
std::function<double(const FrontPoint&, int)> CodComponent(int component)
{
    return [component](const FrontPoint& p, int index) {
        return VectorValue(p, FrontPoint::kCODs, p.CODs, index, component);
    };
}

// Serves both the J column of the SIF table and the ERR column.
double StoredJ(const FrontPoint& p, int index) { return ScalarValue(p, FrontPoint::kJs, p.Js, index); }
double StoredT(const FrontPoint& p, int index) { return ScalarValue(p, FrontPoint::kTs, p.Ts, index); }
double StoredTemp(const FrontPoint& p, int index) { return ScalarValue(p, FrontPoint::kTemp, p.Temp, index); }

}  // namespace

// Columns come in a fixed order whatever the order of flags: position, K components, T, J,
// temperature, then coordinates and axes. A quantity needs both its flag and its presence bit; if
// either is missing its column is left out, not filled with zeros.
std::unique_ptr<FileOutputTable> KELCore::GetSifTable(int crackStep, int front, int loadStep, int substep, int flags,
                                                      Units fem, Units display)
{
    auto table = std::make_unique<FileOutputTable>();
    const FrontRequest r =
        MakeRequest(crackGrowth.get(), crackStep, front, loadStep, substep, flags, fem, display);
    // Has to come before ModeOf and the column code: without load steps the map may be null. The
    // caller gets a table with no columns, not a null pointer.
    if (r.loadStepCount == 0) return table;
    const StepMode mode = ModeOf(r);
    AddPositionColumn(*table, r);
    int next = 1;

    if (Has(r.presence, FrontPoint::kKs)) {
        KTools::List<Component> sifs;
        // The position in this array is also the vector component, 0 for x to 2 for z, so the
        // order must match the way Ks is stored.
        const int bits[] = {kSifKI, kSifKII, kSifKIII};
        // Each column is headed by its flag's word.
        for (int k = 0; k < 3; ++k)
            if (Has(flags, bits[k])) sifs.Append(Component{FlagWord(kWriteSifFlagWords, bits[k]), SifComponent(k)});
        const String units = LabelOr(fem.SifLabel(display), kGenericSifLabel);
        AddValueColumns(*table, r, mode, next, sifs, &units,
                        [&](double v) { return fem.ConvertSif(v, display); });
    }
    if (Has(flags, kSifT) && Has(r.presence, FrontPoint::kTs)) {
        const String units = LabelOr(fem.StressLabel(display), kGenericStressLabel);
        AddValueColumns(*table, r, mode, next, {Component{"T", StoredT}}, &units,
                        [&](double v) { return fem.ConvertStress(v, display); });
    }
    if (Has(flags, kSifJ) && Has(r.presence, FrontPoint::kJs)) {
        const String units = LabelOr(fem.EnergyReleaseLabel(display), kGenericJLabel);
        AddValueColumns(*table, r, mode, next, {Component{"J", StoredJ}}, &units,
                        [&](double v) { return fem.ConvertEnergyRelease(v, display); });
    }
    // Temperatures do not add up over load steps.
    if (Has(flags, kSifTemp) && Has(r.presence, FrontPoint::kTemp) && mode != StepMode::kSum) {
        const String units = LabelOr(fem.TemperatureLabel(display), kGenericTemperatureLabel);
        AddValueColumns(*table, r, mode, next, {Component{"TEMP", StoredTemp}}, &units,
                        [&](double v) { return fem.ConvertTemperature(v, display); });
    }
    // Receives next after the last value column, so the geometry follows directly however many
    // quantities were left out.
    AddGeometryAndReverse(*table, r, next);
    return table;
}

// Unlike the SIF table, this one does not test the presence bits: a flagged opening gets its
// column even if the first point has no values, and points without them show 0.
std::unique_ptr<FileOutputTable> KELCore::GetCODTable(int crackStep, int front, int loadStep, int substep, int flags,
                                                      Units fem, Units display)
{
    auto table = std::make_unique<FileOutputTable>();
    const FrontRequest r =
        MakeRequest(crackGrowth.get(), crackStep, front, loadStep, substep, flags, fem, display);
    if (r.loadStepCount == 0) return table;
    AddPositionColumn(*table, r);
    int next = 1;
    KTools::List<Component> cods;
    const int bits[] = {kSifCod, kSifCsd, kSifCtd};
    for (int k = 0; k < 3; ++k)
        if (Has(flags, bits[k])) cods.Append(Component{FlagWord(kWriteSifFlagWords, bits[k]), CodComponent(k)});
    const String units = LabelOr(fem.LengthLabel(display), kGenericLengthLabel);
    AddValueColumns(*table, r, ModeOf(r), next, cods, &units, [&](double v) { return fem.ConvertLength(v, display); });
    AddGeometryAndReverse(*table, r, next);
    return table;
}

// The ERR column needs no flag and no presence bit. Its null units pointer leaves the column
// without a unit label even when units are requested.
std::unique_ptr<FileOutputTable> KELCore::GetElectrostaticERRTable(int crackStep, int front, int loadStep, int substep,
                                                                   int flags, Units fem, Units display)
{
    auto table = std::make_unique<FileOutputTable>();
    const FrontRequest r =
        MakeRequest(crackGrowth.get(), crackStep, front, loadStep, substep, flags, fem, display);
    if (r.loadStepCount == 0) return table;
    AddPositionColumn(*table, r);
    int next = 1;
    // The energy release rate is stored as the point's J, in the units it was computed in.
    AddValueColumns(*table, r, ModeOf(r), next, {Component{"ERR", StoredJ}}, nullptr, [](double v) { return v; });
    AddGeometryAndReverse(*table, r, next);
    return table;
}

// Has two layouts: one row per front point with a column per ring, or one row per ring for a
// single point. It goes on without load steps, where the other tables stop, so each use of the map
// below depends on a check of its own.
std::unique_ptr<FileOutputTable> KELCore::GetJIntTable(int crackStep, int front, int loadStep, int substep, bool byRing,
                                                       int ring, int point, int flags, Units fem,
                                                       Units display)
{
    auto table = std::make_unique<FileOutputTable>();
    const FrontRequest r =
        MakeRequest(crackGrowth.get(), crackStep, front, loadStep, substep, flags, fem, display);
    // With no history, loadStep is at least 1 and the count is 0, so sum is true. The loop that
    // collects the steps then runs zero times and the null map is not touched.
    const bool sum = Has(flags, kSifSumSteps) || r.loadStep >= r.loadStepCount + 1;
    // The all-rings flag overrides both ring and byRing, and so also forces the front layout.
    if (Has(flags, kSifAllRings)) ring = -1;
    const bool frontLayout = Has(flags, kSifAllRings) || !byRing;

    // The rings of the chosen point at load step 1 (its last substep); a map without load steps
    // has only results step 0.
    const int chosen = Resolve(point, r.points);
    const int firstIndex = r.loadStepCount > 0 ? r.map->GetStepIndex(1) : 0;
    int ringCount = 0;
    // An unresolved point leaves the ring count at 0, which keeps the ring layout from asking for
    // point -1.
    if (chosen >= 0) {
        const FrontPoint& p = r.Point(chosen);
        const KTools::List<double>* rings = Entry(p.EPJs, firstIndex);
        if ((p.mask & FrontPoint::kEPJs) != 0 && rings != nullptr) ringCount = rings->Count();
    }
    // A null history makes this false, which also protects the map access in the temperature
    // block.
    const bool temperatures = Has(flags, kSifTemp) && crackGrowth != nullptr && crackGrowth->LastStepHasTemps();
    // Returns before any column is labelled, so a request for coordinates alone gives a table
    // without columns.
    if (!Has(flags, kSifJ) && !temperatures) return table;

    // The results steps whose ring values a cell takes: (load step, substep), or every load
    // step's last substep summed.
    KTools::List<int> indices;
    if (sum) {
        for (int j = 1; j <= r.loadStepCount; ++j) indices.Append(r.map->GetStepIndex(j));
    } else {
        indices.Append(r.map->GetStepIndex(r.loadStep, r.substep));
    }
    // Adds first and converts the total once, in the same order as AddValueColumns.
    auto ringJ = [&](const FrontPoint& p, int k) {
        double total = 0.0;
        for (int index : indices) total += RingValue(p, index, k);
        return fem.ConvertEnergyRelease(total, display);
    };
    const String jUnits = LabelOr(fem.EnergyReleaseLabel(display), kGenericJLabel);

    // The ring argument is ignored here: all rings of the chosen point are listed.
    if (!frontLayout) {
        const String ringUnits("(number)");
        Label(*table, r, 0, "Ring", &ringUnits);
        Label(*table, r, 1, "J", &jUnits);
        for (int k = 0; k < ringCount; ++k) {
            // Stored ring 0 is shown as ring 2, and the column names Ring_%d use the same shift.
            table->SetCell(k, 0, k + 2);
            table->SetCell(k, 1, ringJ(r.Point(chosen), k));
        }
        return table;
    }

    AddPositionColumn(*table, r);
    int next = 1;
    if (Has(flags, kSifJ)) {
        KTools::List<int> rings;
        // The count itself also stands for all rings: with four rings, both -1 and 4 give Ring_2
        // to Ring_5, while 1 gives Ring_3 alone.
        if (ring < 0 || ring == ringCount) {
            for (int k = 0; k < ringCount; ++k) rings.Append(k);
        } else {
            rings.Append(ring);
        }
        for (int k : rings) {
            Label(*table, r, next, String::Format("Ring_%d", k + 2), &jUnits);
            for (int i = 0; i < r.points; ++i) table->SetCell(i, next, ringJ(r.Point(i), k));
            ++next;
        }
    }
    if (temperatures) {
        // Also in sum mode: the temperature of (load step, substep); a load step beyond the map
        // is logged by the map and read at load step 1.
        const String units = LabelOr(fem.TemperatureLabel(display), kGenericTemperatureLabel);
        Label(*table, r, next, "TEMP", &units);
        const int index = r.map->GetStepIndex(r.loadStep, r.substep);
        for (int i = 0; i < r.points; ++i)
            table->SetCell(i, next, fem.ConvertTemperature(StoredTemp(r.Point(i), index), display));
        ++next;
    }
    AddGeometryAndReverse(*table, r, next);
    return table;
}

}  // namespace KCore
