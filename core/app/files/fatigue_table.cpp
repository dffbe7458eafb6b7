// The core's fatigue data table: the life of a crack-growth history integrated over its load
// schedule. Per growth increment (crack step k-1 to k) the cycles, time and passes it takes and
// their running totals, against the crack step, the crack-surface length, the length along the
// SIF path or the crack area; then Kmax and Kmin along one front and over the load sequence.
#include <cstdint>
#include <memory>

#include "core/app/file_output_table.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/files/table_labels.hpp"
#include "fracture/growth/step_integrator.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/material_table.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/units.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"
#include "records/sif_paths/sif_hist_calc.hpp"
#include "records/sif_paths/sif_hist_params.hpp"

namespace KCore {
namespace {

using KTools::String;

// The per-front and per-point K values and surface lengths the growth computation would hand
// the table. It gives none of them yet, so these blocks come out as headers without rows.
struct GrowthLists {
    KTools::List<double> surfaceLengths;  ///< one per integrated increment of the front
    KTools::List<double> ncoord, kmax, kmin;  ///< per point of the front
    KTools::List<double> sequenceKmax, sequenceKmin;  ///< per load step of the sequence
};

// One three-column block: an abscissa, the increment's value and the running total.
class ThreeColumnBlock {
public:
    ThreeColumnBlock(FileOutputTable& table, int column, bool units) : table_(table), c_(column), units_(units) {}

    void Label(int offset, const String& name, const String& unit)
    {
        table_.SetColumnLabel(c_ + offset, name);
        if (units_) table_.SetColumnUnits(c_ + offset, unit);
    }
    template <class A, class V>
    void Row(int row, A abscissa, V step, V total)
    {
        table_.SetCell(row, c_, abscissa);
        table_.SetCell(row, c_ + 1, step);
        table_.SetCell(row, c_ + 2, total);
    }

private:
    FileOutputTable& table_;
    int c_;
    bool units_;
};

enum class Abscissa { kSteps, kSurface, kPath, kArea };

}  // namespace

std::unique_ptr<FileOutputTable> KELCore::GetFatigueDataTable(int step, int front, int point, unsigned flags,
                                                              const GrowthParams& growth, const SifPathParams& pathParams,
                                                              const CrackGrowth& history, Units modelUnits,
                                                              Units outputUnits)
{
    // The per-front blocks read lists the growth computation does not fill yet (GrowthLists).
    (void)step;
    (void)front;
    (void)point;
    auto table = std::make_unique<FileOutputTable>();
    const bool units = Has(flags, kFatUnits);

    // The integration works on copies: neither the history nor the caller's parameters change.
    CrackGrowth work(history);
    GrowthParams gp(growth);
    if (gp.load_step_map == nullptr) gp.load_step_map = std::make_unique<LoadStepMap>(work.GetLoadStepMap(0));
    const KTools::List<IntegrationData> data = IntegrateWorkingCopy(work, gp);
    const int n = data.Count();
    const GrowthLists lists;

    const unsigned anyAbscissa = kFatSteps | kFatSurface | kFatPath;
    if (Has(flags, kFatCycles) && !Has(flags, anyAbscissa | kFatArea)) flags |= kFatSteps;
    if (Has(flags, kFatTime | kFatPasses) && !Has(flags, anyAbscissa)) flags |= kFatSteps;
    auto abscissaOf = [&](bool areaToo) {
        if (Has(flags, kFatSteps)) return Abscissa::kSteps;
        if (Has(flags, kFatSurface)) return Abscissa::kSurface;
        if (Has(flags, kFatPath)) return Abscissa::kPath;
        return areaToo ? Abscissa::kArea : Abscissa::kSteps;
    };
    const String lengthLabel = LabelOr(modelUnits.LengthLabel(outputUnits), kGenericLengthLabel);

    // The path lengths, row 0 the start length; computed once for all blocks that need them.
    KTools::List<double> pathLengths;
    if (Has(flags, kFatPath)) {
        const KTools::List<KTools::Vec3D> points = ComputeSifPathPoints(pathParams, work, nullptr);
        if (points.Count() > 0) {
            double length = 0.0;
            if (pathParams.start_type == SifPathParams::LENGTH) length = pathParams.start_length;
            if (pathParams.start_type == SifPathParams::POINT) length = (points[0] - pathParams.start_point).Length();
            pathLengths.Append(length);
            for (int k = 1; k < points.Count(); ++k) {
                length += (points[k] - points[k - 1]).Length();
                pathLengths.Append(length);
            }
        }
    }

    // Increment k's value of a block (k from 1) and the sum up to it.
    auto cycles = [&](int k) { return data[k - 1].stepCycles; };
    auto time = [&](int k) { return data[k - 1].stepTime; };
    auto passes = [&](int k) { return data[k - 1].passes; };

    int c = 0;
    auto threeColumns = [&](const String& stepName, const String& totalName, const String& unit, auto value,
                            bool withArea, bool zeroRowOnSurface) {
        using V = decltype(value(1));
        ThreeColumnBlock block(*table, c, units);
        block.Label(1, stepName, unit);
        block.Label(2, totalName, unit);
        V total{};
        switch (abscissaOf(withArea)) {
        case Abscissa::kSteps:
            block.Label(0, "Crack_Step", kCountLabel);
            block.Row(0, 0, V{}, V{});
            for (int k = 1; k <= n; ++k) {
                total += value(k);
                block.Row(k, k, value(k), total);
            }
            break;
        case Abscissa::kArea:
            block.Label(0, "Crack_Area", LabelOr(modelUnits.AreaLabel(outputUnits), kGenericAreaLabel));
            for (int k = 0; k <= n && k < work.steps.Count(); ++k) {
                const double area = modelUnits.ConvertArea(work.steps[k].CrackArea, outputUnits);
                if (k > 0) total += value(k);
                block.Row(k, area, k > 0 ? value(k) : V{}, total);
            }
            break;
        case Abscissa::kPath:
            block.Label(0, "Path_Len", lengthLabel);
            if (pathLengths.Count() == 0) {
                block.Row(0, 0.0, V{}, V{});
                break;
            }
            // A path point past the last increment has no step value: its row is left out.
            for (int k = 0; k < pathLengths.Count() && k <= n; ++k) {
                if (k > 0) total += value(k);
                block.Row(k, modelUnits.ConvertLength(pathLengths[k], outputUnits), k > 0 ? value(k) : V{}, total);
            }
            break;
        case Abscissa::kSurface: {
            block.Label(0, "Surface_Len", lengthLabel);
            // Rows only where the front has a surface length for the increment.
            const int first = zeroRowOnSurface ? 1 : 0;
            if (zeroRowOnSurface) block.Row(0, 0.0, V{}, V{});
            for (int k = 1; k <= n && k <= lists.surfaceLengths.Count(); ++k) {
                total += value(k);
                block.Row(k - 1 + first, modelUnits.ConvertLength(lists.surfaceLengths[k - 1], outputUnits), value(k),
                          total);
            }
            break;
        }
        }
        c += 3;
    };

    if (Has(flags, kFatCycles)) threeColumns("Step_Cycles", "Total_Cycles", kCountLabel, cycles, true, false);
    if (Has(flags, kFatTime)) {
        threeColumns("Step_Time", "Total_Time", LabelOr(modelUnits.TimeLabel(outputUnits), kGenericTimeLabel), time,
                     false, true);
    }
    if (Has(flags, kFatPasses)) {
        String name = outputUnits.PassesStr();
        name.Replace(' ', '_');
        threeColumns(String("Step_") + name, String("Total_") + name, kCountLabel, passes, false, false);
    }
    const String sifLabel = LabelOr(modelUnits.SifLabel(outputUnits), kGenericSifLabel);
    auto label = [&](int column, const char* name, const String& unit) {
        table->SetColumnLabel(column, name);
        if (units) table->SetColumnUnits(column, unit);
    };
    if (Has(flags, kFatSifs)) {
        label(c, "NCoord", "(normalized)");
        label(c + 1, "Kmax", sifLabel);
        label(c + 2, "Kmin", sifLabel);
        label(c + 3, "Krange", sifLabel);
        for (int i = 0; i < lists.ncoord.Count() && i < lists.kmax.Count() && i < lists.kmin.Count(); ++i) {
            table->SetCell(i, c, lists.ncoord[i]);
            table->SetCell(i, c + 1, lists.kmax[i]);
            table->SetCell(i, c + 2, lists.kmin[i]);
            table->SetCell(i, c + 3, lists.kmax[i] - lists.kmin[i]);
        }
        c += 4;
    }
    if (Has(flags, kFatSequence)) {
        const int count = lists.sequenceKmax.Count() < lists.sequenceKmin.Count() ? lists.sequenceKmax.Count()
                                                                                   : lists.sequenceKmin.Count();
        if (count == 1) {
            label(c, "Kmin", sifLabel);
            label(c + 1, "Kmax", sifLabel);
            table->SetCell(0, c, lists.sequenceKmin[0]);
            table->SetCell(0, c + 1, lists.sequenceKmax[0]);
        } else {
            label(c, "Load_Step", kCountLabel);
            label(c + 1, "Kmin", sifLabel);
            label(c + 2, "Kmax", sifLabel);
            for (int i = 0; i < count; ++i) {
                table->SetCell(i, c, i + 1);
                table->SetCell(i, c + 1, lists.sequenceKmin[i]);
                table->SetCell(i, c + 2, lists.sequenceKmax[i]);
            }
        }
    }
    return table;
}

}  // namespace KCore
