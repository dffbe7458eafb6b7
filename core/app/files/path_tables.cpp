// The core's result table along a SIF path: one row per path entry (one per crack step the path
// crosses), the distance along the path first, so that K, J, T and temperature read against the
// crack extension along that line.
#include <memory>

#include "core/app/file_output_table.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/files/table_labels.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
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

// The temperature cell of a sum over load steps whose temperatures differ.
constexpr const char* kMixedTemperatures = "*****";

// The entry's value lists are indexed through the map of the crack step it was sampled from; an
// entry read back from the database file has none, and then every load step reads results step 0.
const LoadStepMap& MapOf(const SifPath::SifEntry& e)
{
    static const LoadStepMap none;
    return e.kView.loadStepMap != nullptr ? *e.kView.loadStepMap : none;
}

double At(const KTools::List<double>& list, int index)
{
    return index >= 0 && index < list.Count() ? Stored(list[index]) : 0.0;
}

double SifAt(const KTools::List<KTools::Vec3D>& list, int index, int component)
{
    if (index < 0 || index >= list.Count()) return 0.0;
    const KTools::Vec3D& k = list[index];
    return Stored(component == 0 ? k.x : component == 1 ? k.y : k.z);
}

// The results steps a cell of this entry sums: every load step's last substep in sum mode, else
// (load step, substep) with -2 for the load step's last substep.
KTools::List<int> ResultsSteps(const SifPath::SifEntry& e, int loadStep, int substep, int flags)
{
    const LoadStepMap& map = MapOf(e);
    const int count = map.NumLoadSteps();
    KTools::List<int> indices;
    if (Has(flags, KELCore::kSifSumSteps) || loadStep == count + 1) {
        for (int j = 1; j <= count; ++j) indices.Append(map.GetStepIndex(j));
    } else {
        indices.Append(substep == -2 ? map.GetStepIndex(loadStep) : map.GetStepIndex(loadStep, substep));
    }
    return indices;
}

}  // namespace

std::unique_ptr<FileOutputTable> KELCore::GetSifPathTable(int loadStep, int substep, const SifPathParams& params,
                                                          int flags, Units fem, Units display)
{
    std::unique_ptr<SifPath> path;
    if (crackGrowth != nullptr) path = ComputeSifPath(*crackGrowth, params, nullptr);
    if (path == nullptr || path->entries.Count() < 2) throw ExceptionBase(kNoSifDataToWrite, "");
    // Load steps count from 1; the commands default to 1.
    if (loadStep < 1) loadStep = 1;

    auto table = std::make_unique<FileOutputTable>();
    const KTools::List<SifPath::SifEntry>& entries = path->entries;
    const int rows = entries.Count();
    const bool names = !Has(flags, kSifNoLabels);
    const bool units = Has(flags, kSifUnits);
    auto label = [&](int column, const String& name, const String& unit) {
        if (names) table->SetColumnLabel(column, name);
        if (units) table->SetColumnUnits(column, unit);
    };
    const String length = LabelOr(fem.LengthLabel(display), kGenericLengthLabel);
    const SifPath::SifEntry& first = entries[0];

    label(0, "Length", length);
    KTools::List<double> lengths;
    path->CumulativeLengths(lengths);
    for (int i = 0; i < rows; ++i) table->SetCell(i, 0, fem.ConvertLength(lengths[i], display));
    int next = 1;

    // A quantity's value per entry: summed over the results steps of the entry.
    auto column = [&](const String& name, const String& unit, auto value, auto convert) {
        label(next, name, unit);
        for (int i = 0; i < rows; ++i) {
            double sum = 0.0;
            for (int index : ResultsSteps(entries[i], loadStep, substep, flags)) sum += value(entries[i], index);
            table->SetCell(i, next, convert(sum));
        }
        ++next;
    };

    if ((path->valueFlags & SifPath::kKFlags) != 0 && first.ks.Count() > 0) {
        const String sif = LabelOr(fem.SifLabel(display), kGenericSifLabel);
        const int bits[] = {kSifKI, kSifKII, kSifKIII};
        for (int k = 0; k < 3; ++k) {
            if (!Has(flags, bits[k])) continue;
            column(
                FlagWord(kWriteSifFlagWords, bits[k]), sif,
                [k](const SifPath::SifEntry& e, int index) { return SifAt(e.ks, index, k); },
                [&](double v) { return fem.ConvertSif(v, display); });
        }
    }
    if (Has(flags, kSifJ) && Has(path->valueFlags, SifPath::kJFlag) && first.js.Count() > 0) {
        column(
            "J", fem.EnergyReleaseLabel(display), [](const SifPath::SifEntry& e, int index) { return At(e.js, index); },
            [&](double v) { return fem.ConvertEnergyRelease(v, display); });
    }
    if (Has(flags, kSifT) && Has(path->valueFlags, SifPath::kTFlag) && first.ts.Count() > 0) {
        column(
            "T", fem.StressLabel(display), [](const SifPath::SifEntry& e, int index) { return At(e.ts, index); },
            [&](double v) { return fem.ConvertStress(v, display); });
    }
    if (Has(flags, kSifTemp) && Has(path->valueFlags, SifPath::kTempFlag) && first.temps.Count() > 0) {
        // Temperatures do not add up: a sum over load steps shows their common value or marks
        // that they differ.
        label(next, "Temp", fem.TemperatureLabel(display));
        for (int i = 0; i < rows; ++i) {
            const KTools::List<int> indices = ResultsSteps(entries[i], loadStep, substep, flags);
            const double t = indices.Count() > 0 ? At(entries[i].temps, indices[0]) : 0.0;
            bool same = true;
            for (int j = 1; j < indices.Count(); ++j) same = same && At(entries[i].temps, indices[j]) == t;
            if (same) {
                table->SetCell(i, next, fem.ConvertTemperature(t, display));
            } else {
                table->SetCell(i, next, kMixedTemperatures);
            }
        }
        ++next;
    }
    if (Has(flags, kSifNcrd)) {
        label(next, "NPos", "(normalized)");
        for (int i = 0; i < rows; ++i) table->SetCell(i, next, entries[i].nPos);
        ++next;
    }
    if (Has(flags, kSifCrd)) {
        table->SetXYZLabels(next, names, units, "%s", length);
        for (int i = 0; i < rows; ++i) table->SetVec3(i, next, fem.ConvertLength(entries[i].coord, display));
        next += 3;
    }
    if (Has(flags, kSifAxes)) {
        table->SetBasisLabels(next, names, units);
        // Unit vectors: no length conversion.
        for (int i = 0; i < rows; ++i) {
            const SifPath::SifEntry& e = entries[i];
            table->SetBasis(i, next, e.axes[0], e.axes[1], e.axes[2]);
        }
    }
    return table;
}

}  // namespace KCore
