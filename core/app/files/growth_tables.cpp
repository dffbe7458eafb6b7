// The core's growth data tables: what the growth computation sees of one load event at each point
// of one crack front, or at each entry of a SIF path: the event's K per mode (maximum, minimum,
// static, hold), ranges, equivalent values, the growth-rate threshold, the stress ratio and the
// temperature, then coordinates and axes. Each row is one evaluation of the event at the point.
#include <memory>

#include "core/app/file_output_table.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/files/table_labels.hpp"
#include "fracture/growth/front_point_context.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/fem/results/material_table.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/units.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_rate_model.hpp"
#include "records/history/crack_growth.hpp"
#include "records/sif_paths/sif_hist_calc.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "records/sif_paths/sif_path.hpp"

namespace KCore {
namespace {

using KTools::String;
using KTools::Vec3D;

// One row's point: where it is evaluated in the history the rows come from, and its geometry.
struct RowPoint {
    int step = 0, front = 0, point = 0;
    Vec3D coord;
    Vec3D axes[3];
};

// Builds either growth table from its rows (their first-column values given) and the history
// the rows are evaluated in. The history and the growth parameters are worked on as copies: the
// point preparation and the evaluation take them as work space.
class GrowthTableBuilder {
public:
    GrowthTableBuilder(unsigned flags, const GrowthParams& growth, Units model, Units output, const KTools::FemModel* fe)
        : flags_(flags), gp_(growth), model_(model), output_(output), fe_(fe)
    {
        sifLabel_ = LabelOr(model.SifLabel(output), kGenericSifLabel);
        lengthLabel_ = LabelOr(model.LengthLabel(output), kGenericLengthLabel);
    }

    // The first column and the headers of the blocks up to TEMP.
    void Start(FileOutputTable& table, const String& name, const String& unit, const KTools::List<double>& first)
    {
        Label(table, 0, name, unit);
        for (int i = 0; i < first.Count(); ++i) table.SetCell(i, 0, first[i]);
        int c = 1;
        auto block = [&](unsigned bit, std::initializer_list<const char*> names, const String& u) {
            if (!Has(flags_, bit)) return;
            for (const char* n : names) Label(table, c++, n, u);
        };
        block(KELCore::kGrowthKmax, {"Kmax_I", "Kmax_II", "Kmax_III"}, sifLabel_);
        block(KELCore::kGrowthKmin, {"Kmin_I", "Kmin_II", "Kmin_III"}, sifLabel_);
        block(KELCore::kGrowthDk, {"DK_equiv", "DK_I", "DK_II", "DK_III"}, sifLabel_);
        block(KELCore::kGrowthKeq, {"KmaxEq", "KminEq"}, sifLabel_);
        block(KELCore::kGrowthKstat, {"Kstat_I", "Kstat_II", "Kstat_III"}, sifLabel_);
        block(KELCore::kGrowthKhold, {"Khold_I", "Khold_II", "Khold_III"}, sifLabel_);
        block(KELCore::kGrowthKth, {"Kth"}, sifLabel_);
        block(KELCore::kGrowthR, {"R"}, "(ratio)");
        block(KELCore::kGrowthTemp, {"Temp"}, LabelOr(model_.TemperatureLabel(output_), kGenericTemperatureLabel));
        geometryColumn_ = c;
    }

    // The event of node number `event` in the working copy's schedule, or null after the warning.
    LoadEvent* FindEvent(int event)
    {
        if (gp_.load_schedule_data != nullptr) {
            for (const auto& leaf : gp_.load_schedule_data->GetLeafEvents()) {
                if (leaf.first != event) continue;
                // The schedule is this builder's own copy.
                if (leaf.second != nullptr) return const_cast<LoadEvent*>(leaf.second);
                break;
            }
        }
        KTools::Logger::Instance().Warning(KTools::Translate("No event %d in list"), event);
        return nullptr;
    }

    // The blocks KMAX to TEMP of every row, each row the event evaluated at its own point.
    void Evaluate(FileOutputTable& table, LoadEvent& event, CrackGrowth& history, const KTools::List<RowPoint>& rows)
    {
        for (int r = 0; r < rows.Count(); ++r) {
            std::unique_ptr<KTools::MaterialTable> materials;
            if (fe_ != nullptr) materials = std::make_unique<KTools::MaterialTable>(*fe_);
            FrontPointViewPair view;
            EventTemperatures temps;
            PairRows tableA, tableB;
            PrepareFrontPointEvaluation(*gp_.load_schedule_data, rows[r].step, rows[r].front, rows[r].point, history,
                                        gp_, materials.get(), view, temps, 0, tableA, tableB, 0);
            LoadEvent::PointLoading v;
            event.Evaluate(v, 0.0, view, temps, 0, gp_);
            WriteRow(table, r, v);
        }
    }

    // CRD and AXES, then the reversal.
    void Finish(FileOutputTable& table, const KTools::List<RowPoint>& rows, bool pathTable, double totalLength)
    {
        const bool units = Has(flags_, KELCore::kGrowthUnits);
        int c = geometryColumn_;
        if (Has(flags_, KELCore::kGrowthCrd)) {
            table.SetXYZLabels(c, true, units, "%s", lengthLabel_);
            for (int r = 0; r < rows.Count(); ++r) table.SetVec3(r, c, model_.ConvertLength(rows[r].coord, output_));
            c += 3;
        }
        if (Has(flags_, KELCore::kGrowthAxes)) {
            table.SetBasisLabels(c, true, units);
            // Unit vectors: no length conversion.
            for (int r = 0; r < rows.Count(); ++r) {
                const RowPoint& p = rows[r];
                table.SetBasis(r, c, p.axes[0], p.axes[1], p.axes[2]);
            }
        }
        if (!Has(flags_, KELCore::kGrowthReverse)) return;
        table.ReverseRows();
        if (!pathTable) {
            // NCoord becomes the position measured from the other end of the front.
            table.ComplementColumn(0);
            return;
        }
        // A path length measured from the path's last entry.
        for (int r = 0; r < rows.Count(); ++r) table.SetCell(r, 0, totalLength - table.GetCellValue(r, 0));
    }

private:
    void Label(FileOutputTable& table, int column, const String& name, const String& unit) const
    {
        table.SetColumnLabel(column, name);
        if (Has(flags_, KELCore::kGrowthUnits)) table.SetColumnUnits(column, unit);
    }

    void WriteRow(FileOutputTable& table, int r, const LoadEvent::PointLoading& v)
    {
        int c = 1;
        auto sif = [&](double k) { table.SetCell(r, c++, model_.ConvertSif(k, output_)); };
        auto modes = [&](const Vec3D& k) {
            sif(k.x);
            sif(k.y);
            sif(k.z);
        };
        // A point without load has no ratio; 0 keeps the cell a number.
        const double ratio = v.keqMax != 0.0 ? v.keqMin / v.keqMax : 0.0;
        if (Has(flags_, KELCore::kGrowthKmax)) modes(v.kmax);
        if (Has(flags_, KELCore::kGrowthKmin)) modes(v.kmin);
        if (Has(flags_, KELCore::kGrowthDk)) {
            sif(v.keqMax - v.keqMin);
            modes(v.kmax - v.kmin);
        }
        if (Has(flags_, KELCore::kGrowthKeq)) {
            sif(v.keqMax);
            sif(v.keqMin);
        }
        if (Has(flags_, KELCore::kGrowthKstat)) modes(v.kstatic);
        if (Has(flags_, KELCore::kGrowthKhold)) modes(v.khold);
        if (Has(flags_, KELCore::kGrowthKth)) {
            // The threshold law answers in the output units already.
            double kth = 0.0;
            if (gp_.current_growth_model != nullptr) {
                GrowthPointState state;
                if (v.hasTemperature) {
                    state.flags = GrowthPointState::kTemperatureKnown;
                    state.temperature = v.temperature;
                }
                kth = gp_.current_growth_model->CycleThreshold(ratio, static_cast<int>(output_.code), &state);
            }
            table.SetCell(r, c++, kth);
        }
        if (Has(flags_, KELCore::kGrowthR)) table.SetCell(r, c++, ratio);
        if (Has(flags_, KELCore::kGrowthTemp)) table.SetCell(r, c++, model_.ConvertTemperature(v.temperature, output_));
    }

    unsigned flags_;
    GrowthParams gp_;
    Units model_, output_;
    const KTools::FemModel* fe_;
    String sifLabel_, lengthLabel_;
    int geometryColumn_ = 1;
};

int Resolve(int index, int count)
{
    const int at = index < 0 ? index + count : index;
    return at >= 0 && at < count ? at : -1;
}

}  // namespace

std::unique_ptr<FileOutputTable> KELCore::GetGrowthDataTable(int step, int front, int event, unsigned flags,
                                                             const GrowthParams& growth, const CrackGrowth& history,
                                                             Units modelUnits, Units outputUnits)
{
    KTools::List<RowPoint> rows;
    KTools::List<double> npos;
    const int s = Resolve(step, history.steps.Count());
    const int f = s >= 0 ? Resolve(front, history.steps[s].fronts.Count()) : -1;
    if (f >= 0) {
        for (int i = 0; i < history.FrontPointCount(s, f); ++i) {
            const FrontPoint& p = history.Point(s, f, i);
            RowPoint row{s, f, i, p.Coord, {p.Axes[0], p.Axes[1], p.Axes[2]}};
            rows.Append(row);
            npos.Append(p.NPos);
        }
    }
    auto table = std::make_unique<FileOutputTable>();
    GrowthTableBuilder builder(flags, growth, modelUnits, outputUnits, model.get());
    builder.Start(*table, "NCoord", "(normalized)", npos);
    LoadEvent* e = builder.FindEvent(event);
    if (e == nullptr) return table;
    CrackGrowth work(history);
    builder.Evaluate(*table, *e, work, rows);
    builder.Finish(*table, rows, false, 0.0);
    return table;
}

std::unique_ptr<FileOutputTable> KELCore::GetGrowthPathTable(int event, unsigned flags, const GrowthParams& growth,
                                                             const SifPathParams& params, const CrackGrowth& history,
                                                             Units modelUnits, Units outputUnits)
{
    const std::unique_ptr<SifPath> path = ComputeSifPath(history, params, nullptr);
    if (path == nullptr || path->entries.Count() < 2) throw ExceptionBase(kNoSifDataToWrite, "");
    KTools::List<double> lengths;
    path->CumulativeLengths(lengths);
    for (double& l : lengths) l = modelUnits.ConvertLength(l, outputUnits);
    KTools::List<RowPoint> rows;
    for (int j = 0; j < path->entries.Count(); ++j) {
        const SifPath::SifEntry& e = path->entries[j];
        rows.Append(RowPoint{j, 0, 0, e.coord, {e.axes[0], e.axes[1], e.axes[2]}});
    }
    auto table = std::make_unique<FileOutputTable>();
    GrowthTableBuilder builder(flags, growth, modelUnits, outputUnits, model.get());
    builder.Start(*table, "Length", LabelOr(modelUnits.LengthLabel(outputUnits), kGenericLengthLabel), lengths);
    LoadEvent* e = builder.FindEvent(event);
    if (e == nullptr) return table;
    CrackGrowth own = path->ToCrackGrowth();
    builder.Evaluate(*table, *e, own, rows);
    builder.Finish(*table, rows, true, lengths[-1]);
    return table;
}

}  // namespace KCore
