// The core's result tables of stress intensity factors resolved on the octahedral slip systems
// of a face-centred cubic crystal: the direction of largest resolved shear per slip plane and
// the factors of the twelve slip systems, along one crack front or along the SIF path through
// the successive fronts of the crack-growth history.
#include <algorithm>
#include <memory>

#include "core/app/file_output_table.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/files/table_labels.hpp"
#include "fracture/growth/resolved_sifs.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/material_table.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/units.hpp"
#include "records/history/crack_growth.hpp"
#include "records/sif_paths/sif_hist_calc.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "records/sif_paths/sif_path.hpp"

namespace KCore {
namespace {

using KTools::String;
using KTools::Vec3D;
using Table = std::unique_ptr<FileOutputTable>;

constexpr int kNoMeshData = 144;  // "No mesh data available for operation (%s)"
constexpr int kNoSifData = 192;   // "No SIF data available for writing"

// Plane texts and slip-direction suffixes in the order of the crystal slip table.
const char* const kPlaneTexts[4] = {"(111)", "(1-1-1)", "(-11-1)", "(-1-11)"};
// Row p holds the three directions lying in plane p; for (111) and [01-1] the dot product is 0 + 1
// - 1 = 0. The position in a row is also the x, y or z component of a resolved Vec3D, so
// reordering entries would put labels over the wrong values.
const char* const kDirectionTexts[4][3] = {
    {"[01-1]", "[-101]", "[1-10]"},
    {"[0-11]", "[-10-1]", "[110]"},
    {"[011]", "[10-1]", "[-1-10]"},
    {"[0-1-1]", "[101]", "[-110]"},
};
// Same plane order as the two text tables. Label loops and cell loops both index it, which keeps a
// plane's label above its values.
const unsigned kPlaneBits[4] = {KELCore::kResSppp, KELCore::kResSpnn, KELCore::kResSnpn, KELCore::kResSnnp};

// Reads a vector by direction number; j must be 0 to 2, as any value other than 0 and 1 gives z.
double At(const Vec3D& v, int j) { return j == 0 ? v.x : j == 1 ? v.y : v.z; }

// The conditional expression yields the component itself and not a copy, so the assignment writes
// into v.
void SetAt(Vec3D& v, int j, double value) { (j == 0 ? v.x : j == 1 ? v.y : v.z) = value; }

// Counts a column and gives it a name and a unit label as asked.
class ColumnNamer {
public:
    ColumnNamer(FileOutputTable& table, int first, bool names, bool units)
        : table_(table), next_(first), names_(names), units_(units)
    {
    }
    // The index advances even when neither names nor units are wanted, so a run with both switched
    // off still counts the columns correctly.
    void Add(const String& name, const String& unit)
    {
        if (names_) table_.SetColumnLabel(next_, name);
        if (units_) table_.SetColumnUnits(next_, unit);
        ++next_;
    }
    // The first column after those added so far, or the starting column when nothing was added.
    int Next() const { return next_; }

private:
    // Held by reference, so the table has to outlive the namer.
    FileOutputTable& table_;
    int next_;
    bool names_;
    bool units_;
};

struct Labels {
    String sif;
    String length;
};

Labels LabelsOf(const Units& fem, const Units& display)
{
    return {LabelOr(fem.SifLabel(display), kGenericSifLabel), LabelOr(fem.LengthLabel(display), kGenericLengthLabel)};
}

// Turns an index that may count from the end into a plain one, or -1 when it is out of range. With
// count 3, -1 becomes 2, while -4 and 3 both give -1; with count 0 no index is valid.
int Resolve(int index, int count)
{
    const int at = index < 0 ? index + count : index;
    return at >= 0 && at < count ? at : -1;
}

// The slip sense of the flags: "FWD" wins over "REV"; neither (or "MAX") takes the larger.
int SenseOf(unsigned flags)
{
    // FWD is tested first, which is what makes it win when both bits are set.
    if (Has(flags, KELCore::kResFwd)) return ResolvedSifs::kPositiveSense;
    if (Has(flags, KELCore::kResRev)) return ResolvedSifs::kNegativeSense;
    return ResolvedSifs::kBothSenses;
}

// The front of a front-table request with non-negative indices, and the load steps it uses.
struct FrontRequest {
    int step = -1;
    int front = -1;
    int points = 0;
    // Stays 0 when the history, crack step or front can't be found. The table methods test this
    // one field to return early, before they use step or front as an index.
    int loadStepCount = 0;
    bool allSteps = false;
};

// Takes loadStep by reference and raises it to at least 1, so the caller goes on with the
// corrected value. Each failed lookup returns the request as filled so far, with loadStepCount
// still 0.
FrontRequest MakeFrontRequest(CrackGrowth* history, int crackStep, int front, int& loadStep, unsigned flags)
{
    // Load steps count from 1; a lower one would read as counted from the end, or as all.
    loadStep = std::max(1, loadStep);
    FrontRequest r;
    if (history == nullptr) return r;
    r.step = Resolve(crackStep, history->steps.Count());
    if (r.step < 0) return r;
    r.front = Resolve(front, history->steps[r.step].fronts.Count());
    if (r.front < 0) return r;
    r.points = history->FrontPointCount(r.step, r.front);
    r.loadStepCount = history->GetLoadStepMap(r.step).NumLoadSteps();
    // With two load steps, 1 and 2 select a single step and 3 or more means both together. REVERSE
    // selects all load steps whatever loadStep is.
    r.allSteps = Has(flags, KELCore::kResReverse) || loadStep >= r.loadStepCount + 1;
    return r;
}

// The path tables read the load steps from the first crack step; without a point on its first
// front there are no SIF values to resolve.
int PathLoadStepCount(CrackGrowth* history)
{
    // The order of these tests matters, since each one makes the next index valid. A missing
    // history throws here, whereas the front tables answer it with an empty table.
    if (history == nullptr || history->steps.Count() == 0 || history->steps[0].fronts.Count() == 0 ||
        history->steps[0].fronts[0].points.Count() == 0)
        throw ExceptionBase(kNoSifData, String());
    // May be 0; the path tables then return an empty table.
    return history->GetLoadStepMap(0).NumLoadSteps();
}

// Returns a reference into the caller's model, which must stay alive while the result is used. The
// operation name becomes the exception's text argument. Callers reach this after setting labels,
// so a table without rows needs no mesh.
const KTools::FemModel& ModelFor(const std::unique_ptr<KTools::FemModel>& model, const char* operation)
{
    if (model == nullptr) throw ExceptionBase(kNoMeshData, operation);
    return *model;
}

// The CRD and AXES cells of a row (their labels: AddGeometryLabels).
void AddPointGeometry(FileOutputTable& table, unsigned flags, const Units& fem, const Units& display, int row,
                      int column, const Vec3D& coord, const Vec3D (&axes)[3])
{
    // The column is a by-value copy, moved on by three when coordinates are written so that the
    // axes follow them. AddGeometryLabels takes the same steps; a change to one must be made in
    // both, or labels and cells drift apart.
    if (Has(flags, KELCore::kResCrd)) {
        table.SetVec3(row, column, fem.ConvertLength(coord, display));
        column += 3;
    }
    if (Has(flags, KELCore::kResAxes)) {
        // Unit vectors: no length conversion.
        table.SetBasis(row, column, axes[0], axes[1], axes[2]);
    }
}

// The labels of CRD and AXES for a table that may have no rows.
void AddGeometryLabels(FileOutputTable& table, unsigned flags, const Labels& labels, int column)
{
    // Labels are set apart from the cells so that a table with no rows still gets its full header.
    const bool units = Has(flags, KELCore::kResUnits);
    if (Has(flags, KELCore::kResCrd)) {
        table.SetXYZLabels(column, true, units, "%s", labels.length);
        column += 3;
    }
    if (Has(flags, KELCore::kResAxes)) table.SetBasisLabels(column, true, units);
}

// The K and temperature of a path entry at a load step's last substep, read through the
// entry's own load-step map (one results step per load step when it has none).
KTools::Pair<Vec3D, double> EntryItem(const SifPath& path, const SifPath::SifEntry& entry, int loadStep)
{
    // Without a map, load step 1 reads index 0. With one, the map decides the position, because a
    // load step may hold several substeps.
    const LoadStepMap* map = entry.kView.loadStepMap;
    const int index = map != nullptr ? map->GetStepIndex(loadStep) : loadStep - 1;
    KTools::Pair<Vec3D, double> item;
    // An index outside the stored values is no error: the item keeps its default K. The
    // temperature has its own range test below, so one of the two can be present without the
    // other.
    if (index >= 0 && index < entry.ks.Count()) {
        const Vec3D& k = entry.ks[index];
        item.first = Vec3D(Stored(k.x), Stored(k.y), Stored(k.z));
    }
    if ((path.valueFlags & SifPath::kTempFlag) != 0 && index >= 0 && index < entry.temps.Count())
        item.second = Stored(entry.temps[index]);
    return item;
}

// The load steps of a path entry's own map (n when it has none).
int EntryLoadStepCount(const SifPath::SifEntry& entry, int n)
{
    return entry.kView.loadStepMap != nullptr ? entry.kView.loadStepMap->NumLoadSteps() : n;
}

// With allSteps and n = 2 the list is 1, 2; otherwise it holds loadStep alone, even if that
// exceeds n.
KTools::List<int> LoadStepsUsed(bool allSteps, int n, int loadStep)
{
    KTools::List<int> steps;
    if (allSteps) {
        for (int j = 1; j <= n; ++j) steps.Append(j);
    } else {
        steps.Append(loadStep);
    }
    return steps;
}

// Largest signed value of the twelve, not the largest magnitude: -5 and 3 give 3. Starting from a
// real component instead of 0 keeps the result right when all values are negative.
double Largest(const Vec3D (&planes)[4])
{
    double best = planes[0].x;
    for (const Vec3D& v : planes) best = std::max({best, v.x, v.y, v.z});
    return best;
}

// A zero normal part gives 0 instead of an infinity or NaN in the table. The test is exact, so a
// tiny normal part still divides.
double Ratio(double shear, double normal) { return normal == 0.0 ? 0.0 : shear / normal; }

}  // namespace

// Sets the labels of the largest-shear columns and returns the next free column. The order is
// plane by plane, then the maximum, and within each group Krss, Krns, the directions and the
// angle. AddMaxDirCells must write cells in this same order. For one plane with Krss and global
// directions, first = 1 leads to 1 + 1 + 3 = 5.
int KELCore::GetSlipSystemKTable(int first, unsigned flags, bool names, bool units, bool planeAngles,
                                 const String& sifLabel, FileOutputTable& table)
{
    ColumnNamer namer(table, first, names, units);
    const String normalized("(normalized)");
    // Groups 0 to 3 are the slip planes and 4 is the maximum over them, matching the index into
    // the MaxDirResolved arrays.
    for (int g = 0; g < 5; ++g) {
        const bool max = g == 4;
        if (!Has(flags, max ? static_cast<unsigned>(kResSsMax) : kPlaneBits[g])) continue;
        const String plane = max ? String("(Max)") : String(kPlaneTexts[g]);
        if (Has(flags, kResKrss)) namer.Add(max ? String("Max_Krss") : "Krss" + plane, sifLabel);
        if (Has(flags, kResKrns)) namer.Add(max ? String("Max_Krns") : "Krns" + plane, sifLabel);
        const struct {
            unsigned bit;
            const char* axes;
        } directions[] = {{kResGDir, "Global"}, {kResCDir, "Crack"}, {kResMDir, "Material"}};
        for (const auto& d : directions) {
            if (!Has(flags, d.bit)) continue;
            // Gives names such as GlobalX(111). Wrapping axis in a String is needed because two
            // plain character pointers can't be joined with +.
            for (const char* axis : {"X", "Y", "Z"}) namer.Add(d.axes + String(axis) + plane, normalized);
        }
        // The maximum group gets no angle here; the front table puts that angle in a column of its
        // own behind these groups.
        if (!max && planeAngles && Has(flags, kResMAlphaSp)) namer.Add("Alpha" + plane, "(degrees)");
    }
    return namer.Next();
}

// Labels the slip-system columns in the order crack plane, maximum, then the four planes, and
// returns the next free column. The cell loops of both resolved SIF tables depend on this order.
// The first two groups take one column per quantity, a plane takes three. Maximum plus one plane,
// with Krss and Krns, is 2 + 6 columns, so first = 1 gives 9.
int KELCore::GetPathResolvedKTable(int first, unsigned flags, bool names, bool units, const String& sifLabel,
                                   FileOutputTable& table)
{
    ColumnNamer namer(table, first, names, units);
    const String ratio("(ratio)");
    for (const char* group : {"Path_", "Max_"}) {
        // The first letter of the prefix tells the two groups apart, so renaming a prefix can
        // change which flag is tested.
        if (!Has(flags, group[0] == 'P' ? static_cast<unsigned>(kResSPath) : static_cast<unsigned>(kResSsMax)))
            continue;
        if (Has(flags, kResKrss)) namer.Add(group + String("Krss"), sifLabel);
        if (Has(flags, kResKrns)) namer.Add(group + String("Krns"), sifLabel);
        if (Has(flags, kResRrat)) namer.Add(group + String("Krss/ns"), ratio);
    }
    for (int p = 0; p < 4; ++p) {
        if (!Has(flags, kPlaneBits[p])) continue;
        const struct {
            unsigned bit;
            const char* name;
            bool isRatio;
        } quantities[] = {{kResKrss, "Krss", false}, {kResKrns, "Krns", false}, {kResRrat, "Krss/ns", true}};
        for (const auto& q : quantities) {
            if (!Has(flags, q.bit)) continue;
            // One column per slip direction, named for example Krss(111)[01-1]; all directions of
            // a quantity come before the next quantity.
            for (const char* d : kDirectionTexts[p])
                namer.Add(q.name + String(kPlaneTexts[p]) + d, q.isRatio ? ratio : sifLabel);
        }
    }
    return namer.Next();
}

namespace {

// The cells of one largest-shear result from `column` on; the next column.
int AddMaxDirCells(FileOutputTable& table, unsigned flags, bool angles, const Units& fem, const Units& display,
                   int row, int column, const ResolvedSifs::MaxDirResolved& r)
{
    // Repeats the flag tests of GetSlipSystemKTable in the same order, moving column on by one per
    // value and by three per direction vector.
    for (int g = 0; g < 5; ++g) {
        if (!Has(flags, g == 4 ? static_cast<unsigned>(KELCore::kResSsMax) : kPlaneBits[g])) continue;
        if (Has(flags, KELCore::kResKrss)) table.SetCell(row, column++, fem.ConvertSif(r.shear[g], display));
        if (Has(flags, KELCore::kResKrns)) table.SetCell(row, column++, fem.ConvertSif(r.normal[g], display));
        // Directions are unit vectors: no conversion.
        const struct {
            unsigned bit;
            const Vec3D& v;
        } directions[] = {{KELCore::kResGDir, r.globalDirection[g]},
                          {KELCore::kResCDir, r.crackDirection[g]},
                          {KELCore::kResMDir, r.materialDirection[g]}};
        for (const auto& d : directions) {
            if (!Has(flags, d.bit)) continue;
            table.SetVec3(row, column, d.v);
            column += 3;
        }
        // angles must equal the planeAngles argument given to GetSlipSystemKTable: true for the
        // front table, false for the path table. The angle is stored in radians and shown in
        // degrees.
        if (g < 4 && angles && Has(flags, KELCore::kResMAlphaSp))
            table.SetCell(row, column++, r.angle[g] * KELCore::kResolvedDegreesPerRadian);
    }
    return column;
}

}  // namespace

// One row per result along a single front. A front that can't be found gives a table without even
// labels; a front without points gives labels and no rows; a missing mesh throws once there are
// points to compute.
std::unique_ptr<FileOutputTable> KELCore::GetResolvedMaxDirTable(int crackStep, int front, int loadStep,
                                                                 int substep, unsigned flags, Units fem,
                                                                 Units display)
{
    auto table = std::make_unique<FileOutputTable>();
    const FrontRequest r = MakeFrontRequest(crackGrowth.get(), crackStep, front, loadStep, flags);
    if (r.loadStepCount == 0) return table;
    const Labels labels = LabelsOf(fem, display);
    const bool units = Has(flags, kResUnits);

    table->SetColumnLabel(0, "NCoord");
    if (units) table->SetColumnUnits(0, "(normalized)");
    const int c = GetSlipSystemKTable(1, flags, true, units, true, labels.sif, *table);
    // The geometry columns start after the optional overall angle, so this start has to move
    // together with that column.
    int geometry = c;
    if (Has(flags, kResAlpha)) {
        table->SetColumnLabel(c, "Alpha");
        if (units) table->SetColumnUnits(c, "(degrees)");
        ++geometry;
    }
    AddGeometryLabels(*table, flags, labels, geometry);
    if (r.points == 0) return table;

    KTools::MaterialTable materials(ModelFor(model, "GetResolvedMaxDirTable"));
    // A load step of -1 asks for all load steps together; otherwise the one chosen load step and
    // its substep are used.
    const ResolvedSifs::FrontMaxDirs results = ResolvedSifs::MaxDirAlongFront(
        materials, *crackGrowth, r.step, r.front, r.allSteps ? -1 : loadStep, substep);
    for (int i = 0; i < results.Count(); ++i) {
        const ResolvedSifs::MaxDirResolved& m = results[i].second;
        table->SetCell(i, 0, results[i].first);
        int column = AddMaxDirCells(*table, flags, true, fem, display, i, 1, m);
        if (Has(flags, kResAlpha)) table->SetCell(i, column++, m.angle[4] * kResolvedDegreesPerRadian);
        // Row i combines result i with front point i, so the results have to follow the front's
        // point order.
        const FrontPoint& p = crackGrowth->Point(r.step, r.front, i);
        AddPointGeometry(*table, flags, fem, display, i, column, p.Coord, p.Axes);
    }
    // Turning the rows round comes last, since the loop above addresses rows by point index. The
    // position column is then complemented to count from the other end.
    if (Has(flags, kResReverse)) {
        table->ReverseRows();
        table->ComplementColumn(0);
    }
    return table;
}

std::unique_ptr<FileOutputTable> KELCore::GetResolvedMaxDirPathTable(int material, int loadStep, int /*substep*/,
                                                                     unsigned flags, const SifPathParams& params,
                                                                     Units fem, Units display)
{
    auto table = std::make_unique<FileOutputTable>();
    loadStep = std::max(1, loadStep);
    // Throws when there is no usable history, so it must run before the next line dereferences
    // crackGrowth.
    const int n = PathLoadStepCount(crackGrowth.get());
    const std::unique_ptr<SifPath> path = ComputeSifPath(*crackGrowth, params, nullptr);
    if (n == 0) return table;
    const bool allSteps = Has(flags, kResReverse) || loadStep >= n + 1;
    const Labels labels = LabelsOf(fem, display);
    const bool units = Has(flags, kResUnits);

    table->SetColumnLabel(0, "Length");
    if (units) table->SetColumnUnits(0, labels.length);
    // No angle columns here, in step with the false passed to AddMaxDirCells below.
    const int c = GetSlipSystemKTable(1, flags, true, units, false, labels.sif, *table);
    AddGeometryLabels(*table, flags, labels, c);
    if (path == nullptr || path->entries.Count() == 0) return table;

    KTools::MaterialTable materials(ModelFor(model, "GetResolvedMaxDirPathTable"));
    KTools::List<double> lengths;
    path->CumulativeLengths(lengths);
    // The count n comes from the first crack step and serves all entries of the path.
    const KTools::List<int> steps = LoadStepsUsed(allSteps, n, loadStep);
    for (int e = 0; e < path->entries.Count(); ++e) {
        const SifPath::SifEntry& entry = path->entries[e];
        ResolvedSifs::KTempItems items;
        // The load steps are handed over together as a list, not added up here, so the search for
        // the largest shear sees each of them.
        for (int j : steps) items.Append(EntryItem(*path, entry, j));
        const ResolvedSifs::MaxDirResolved m =
            ResolvedSifs::MaxDirAtPoint(items, materials, entry.axes, entry.coord, material);
        table->SetCell(e, 0, fem.ConvertLength(lengths[e], display));
        const int column = AddMaxDirCells(*table, flags, false, fem, display, e, 1, m);
        AddPointGeometry(*table, flags, fem, display, e, column, entry.coord, entry.axes);
    }
    return table;
}

namespace {

// Summed resolved values of one front: per (quantity, plane, sense) the three direction values of
// every point, summed over the load steps used; each computed once.
class FrontResolver {
public:
    FrontResolver(KTools::MaterialTable& materials, CrackGrowth& history, const FrontRequest& r, int loadStep,
                  int substep)
        : materials_(materials), history_(history), r_(r)
    {
        // For all load steps the substep is -1 and the caller's substep is not used; for a single
        // load step it is passed on.
        if (r.allSteps) {
            for (int j = 1; j <= r.loadStepCount; ++j) steps_.Append({j, -1});
        } else {
            steps_.Append({loadStep, substep});
        }
    }

    // The returned reference points into the cache. It stays valid as long as the resolver, and
    // its list isn't written again once filled. The list has one vector per front point.
    const KTools::List<Vec3D>& Values(int type, int plane, int sense)
    {
        KTools::List<Vec3D>& cached = cache_[type][plane][sense];
        if (done_[type][plane][sense]) return cached;
        done_[type][plane][sense] = true;
        cached.Clear();
        // Starting with a vector for every point keeps later lookups by point index in range, even
        // if a load step returns fewer values than the front has points.
        for (int i = 0; i < r_.points; ++i) cached.Append(Vec3D());
        for (const KTools::UPair<int>& s : steps_) {
            const ResolvedSifs::FrontValues v = ResolvedSifs::ResolvedSifAlongFront(
                type, plane, sense, materials_, history_, r_.step, r_.front, s.first, s.second);
            // Bounded by both lengths, so surplus values are dropped and points without a value
            // add nothing.
            for (int i = 0; i < v.Count() && i < r_.points; ++i) cached[i] = cached[i] + v[i].second;
        }
        return cached;
    }

private:
    // These references must outlive the resolver, and the request must not change after values
    // have been cached.
    KTools::MaterialTable& materials_;
    CrackGrowth& history_;
    const FrontRequest& r_;
    KTools::List<KTools::UPair<int>> steps_;
    // Indexed by quantity, plane and sense. The ResolvedSifs constants serve directly as indices,
    // so the quantity and sense values must lie between 0 and 2.
    KTools::List<Vec3D> cache_[3][4][3];
    bool done_[3][4][3] = {};
};

// The per-plane ratio of every load step together: per direction the larger of the summed
// forward shear over the summed forward normal and the same for the reverse sense.
Vec3D SummedRatio(const Vec3D& shearFwd, const Vec3D& normalFwd, const Vec3D& shearRev, const Vec3D& normalRev)
{
    // Dividing after summing differs from adding ratios. Forward sums 6 and 3 give 2, reverse sums
    // 5 and 2 give 2.5, and 2.5 is kept. A zero normal sum counts as 0, which still beats a
    // negative ratio.
    Vec3D out;
    for (int j = 0; j < 3; ++j)
        SetAt(out, j,
              std::max(Ratio(At(shearFwd, j), At(normalFwd, j)), Ratio(At(shearRev, j), At(normalRev, j))));
    return out;
}

// Entry t pairs with kTypeBits[t]. The order shear, normal, ratio is also that of the labels and
// of the crack-plane sums in the path table, so both arrays must keep it.
const int kTypes[3] = {ResolvedSifs::kShear, ResolvedSifs::kNormal, ResolvedSifs::kRatio};
const unsigned kTypeBits[3] = {KELCore::kResKrss, KELCore::kResKrns, KELCore::kResRrat};

}  // namespace

std::unique_ptr<FileOutputTable> KELCore::GetResolvedSifTable(int crackStep, int front, int loadStep, int substep,
                                                              unsigned flags, Units fem, Units display)
{
    auto table = std::make_unique<FileOutputTable>();
    const FrontRequest r = MakeFrontRequest(crackGrowth.get(), crackStep, front, loadStep, flags);
    if (r.loadStepCount == 0) return table;
    const Labels labels = LabelsOf(fem, display);
    const bool units = Has(flags, kResUnits);
    const int sense = SenseOf(flags);

    table->SetColumnLabel(0, "NCoord");
    if (units) table->SetColumnUnits(0, "(normalized)");
    // The crack-plane group belongs to the path table only.
    const unsigned frontFlags = flags & ~static_cast<unsigned>(kResSPath);
    // Labelling uses the reduced flags because no crack-plane cells are written below; with the
    // full flags those labels would shift all later columns.
    const int c = GetPathResolvedKTable(1, frontFlags, true, units, labels.sif, *table);
    AddGeometryLabels(*table, flags, labels, c);
    if (r.points == 0) return table;

    KTools::MaterialTable materials(ModelFor(model, "GetResolvedSifTable"));
    FrontResolver resolver(materials, *crackGrowth, r, loadStep, substep);
    // Ratios have no unit and pass unchanged; shear and normal factors are converted.
    auto convert = [&](int type, double v) { return type == ResolvedSifs::kRatio ? v : fem.ConvertSif(v, display); };
    for (int i = 0; i < r.points; ++i) table->SetCell(i, 0, crackGrowth->Point(r.step, r.front, i).NPos);
    int column = 1;
    if (Has(flags, kResSsMax)) {
        for (int t = 0; t < 3; ++t) {
            if (!Has(flags, kTypeBits[t])) continue;
            for (int i = 0; i < r.points; ++i) {
                Vec3D planes[4];
                // The maximum covers all four planes, whether or not their own columns were asked
                // for. The resolver keeps the values, so the plane loop below can reuse them at no
                // extra cost.
                for (int p = 0; p < 4; ++p) planes[p] = resolver.Values(kTypes[t], p, sense)[i];
                table->SetCell(i, column, convert(kTypes[t], Largest(planes)));
            }
            ++column;
        }
    }
    for (int p = 0; p < 4; ++p) {
        if (!Has(flags, kPlaneBits[p])) continue;
        for (int t = 0; t < 3; ++t) {
            if (!Has(flags, kTypeBits[t])) continue;
            for (int i = 0; i < r.points; ++i) {
                Vec3D v;
                // Over all load steps the ratio is built from summed shears and normals of both
                // senses, so the requested sense has no influence on these columns. For one load
                // step the resolver's ratio is taken as it is.
                if (kTypes[t] == ResolvedSifs::kRatio && r.allSteps) {
                    using namespace ResolvedSifs;
                    v = SummedRatio(resolver.Values(kShear, p, kPositiveSense)[i],
                                    resolver.Values(kNormal, p, kPositiveSense)[i],
                                    resolver.Values(kShear, p, kNegativeSense)[i],
                                    resolver.Values(kNormal, p, kNegativeSense)[i]);
                } else {
                    v = resolver.Values(kTypes[t], p, sense)[i];
                }
                for (int j = 0; j < 3; ++j) table->SetCell(i, column + j, convert(kTypes[t], At(v, j)));
            }
            // Advanced after the point loop, because all rows of a quantity share the same three
            // columns.
            column += 3;
        }
    }
    // By now column equals the c returned by the label method, which is where the geometry labels
    // were placed.
    for (int i = 0; i < r.points; ++i) {
        const FrontPoint& p = crackGrowth->Point(r.step, r.front, i);
        AddPointGeometry(*table, flags, fem, display, i, column, p.Coord, p.Axes);
    }
    if (Has(flags, kResReverse)) {
        table->ReverseRows();
        table->ComplementColumn(0);
    }
    return table;
}

// One row per path entry. Unlike the front table it offers the crack-plane group and adds up K
// results entry by entry, without a cache. Labels come first, so a path with no entries still
// returns a header.
std::unique_ptr<FileOutputTable> KELCore::GetResolvedSifPathTable(int loadStep, int /*substep*/, unsigned flags,
                                                                  const SifPathParams& params, Units fem,
                                                                  Units display)
{
    auto table = std::make_unique<FileOutputTable>();
    loadStep = std::max(1, loadStep);
    const int n = PathLoadStepCount(crackGrowth.get());
    const std::unique_ptr<SifPath> path = ComputeSifPath(*crackGrowth, params, nullptr);
    if (n == 0) return table;
    const bool allSteps = Has(flags, kResReverse) || loadStep >= n + 1;
    const Labels labels = LabelsOf(fem, display);
    const bool units = Has(flags, kResUnits);
    const int sense = SenseOf(flags);

    table->SetColumnLabel(0, "Length");
    if (units) table->SetColumnUnits(0, labels.length);
    const int c = GetPathResolvedKTable(1, flags, true, units, labels.sif, *table);
    AddGeometryLabels(*table, flags, labels, c);
    if (path == nullptr || path->entries.Count() == 0) return table;

    KTools::MaterialTable materials(ModelFor(model, "GetResolvedSifPathTable"));
    KTools::List<double> lengths;
    path->CumulativeLengths(lengths);
    // The last cumulative length, read with an index from the end; the return above guarantees
    // that the list isn't empty.
    const double total = lengths[-1];
    const bool reverse = Has(flags, kResReverse);
    const KTools::List<int> steps = LoadStepsUsed(allSteps, n, loadStep);
    auto convert = [&](int type, double v) { return type == ResolvedSifs::kRatio ? v : fem.ConvertSif(v, display); };

    for (int e = 0; e < path->entries.Count(); ++e) {
        const SifPath::SifEntry& entry = path->entries[e];
        // Reversed, the length is measured back from the path's last entry.
        table->SetCell(e, 0, fem.ConvertLength(reverse ? total - lengths[e] : lengths[e], display));
        int column = 1;
        if (Has(flags, kResSPath)) {
            Vec3D sums;  // shear, normal, ratio
            // The crack-plane sum takes its load steps from the entry's own map, while the
            // slip-system sums below use the count of the first crack step. The two can cover
            // different steps if the maps differ in length.
            const KTools::List<int> own = LoadStepsUsed(allSteps, EntryLoadStepCount(entry, n), loadStep);
            for (int j : own) {
                const KTools::Pair<Vec3D, double> item = EntryItem(*path, entry, j);
                sums = sums + ResolvedSifs::CrackPlaneResolved(item.first, materials, entry.axes, entry.coord,
                                                               item.second, 1);
            }
            // The components of sums follow the order of kTypes, so t picks both the flag and the
            // component.
            for (int t = 0; t < 3; ++t)
                if (Has(flags, kTypeBits[t])) table->SetCell(e, column++, convert(kTypes[t], At(sums, t)));
        }
        // Every quantity, the ratio included, summed over the load steps used.
        auto summed = [&](int type, int plane) {
            // Captures the current entry by reference and recomputes on each call, so a plane
            // asked for in both the maximum and its own columns is evaluated twice.
            Vec3D sum;
            for (int j : steps) {
                const KTools::Pair<Vec3D, double> item = EntryItem(*path, entry, j);
                sum = sum + ResolvedSifs::SlipSystemValues(type, plane, sense, item.first, materials, entry.axes,
                                                           entry.coord, item.second);
            }
            return sum;
        };
        if (Has(flags, kResSsMax)) {
            for (int t = 0; t < 3; ++t) {
                if (!Has(flags, kTypeBits[t])) continue;
                // All four planes enter the maximum, even those whose own columns aren't
                // requested.
                const Vec3D planes[4] = {summed(kTypes[t], 0), summed(kTypes[t], 1), summed(kTypes[t], 2),
                                         summed(kTypes[t], 3)};
                table->SetCell(e, column++, convert(kTypes[t], Largest(planes)));
            }
        }
        for (int p = 0; p < 4; ++p) {
            if (!Has(flags, kPlaneBits[p])) continue;
            for (int t = 0; t < 3; ++t) {
                if (!Has(flags, kTypeBits[t])) continue;
                // Fetched once per quantity, since each call runs through all the load steps used.
                const Vec3D v = summed(kTypes[t], p);
                for (int j = 0; j < 3; ++j) table->SetCell(e, column + j, convert(kTypes[t], At(v, j)));
                column += 3;
            }
        }
        AddPointGeometry(*table, flags, fem, display, e, column, entry.coord, entry.axes);
    }
    // The first column already holds lengths measured from the far end. For 0, 1, 3 the loop wrote
    // 3, 2, 0, and reversing the rows gives 0, 2, 3, so no complement is needed as in the front
    // tables.
    if (reverse) table->ReverseRows();
    return table;
}

}  // namespace KCore
