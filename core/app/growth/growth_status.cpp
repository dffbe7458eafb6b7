// The core's growth status check of one crack step for sub-critical growth: the fatigue step
// evaluation over the load schedule at every front point (its SIFs computed first when the step
// has none) gives the growth status (normal, critical, threshold) and, on request, a table of
// every point's load pairs.
#include "core/app/growth/growth_status.hpp"

#include <cerrno>
#include <locale>
#include <memory>
#include <ostream>

#include "core/app/kel_core.hpp"
#include "core/app/state_access.hpp"
#include "fracture/growth/step_predictor.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/material_table.hpp"
#include "ktools/io/atomic_file.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"

namespace KCore {
namespace {

using Event = FatigueGrowthData::FatigueEventData;

// An event of a pair: its kind and the integers that identify it (`first` 0 for the minimum
// event, 1 for the maximum; the ids interleave minimum and maximum).
void WriteEvent(std::ostream& out, int kind, const Event& e, int first)
{
    if (kind == 1) {
        out << "\tLCF\t" << e.ids[first];
    } else if (kind == 2 || kind == 3) {
        out << (kind == 2 ? "\tHCF\t" : "\tRBI\t") << e.ids[first] << "/" << e.ids[first + 2] << "("
            << e.ids[first + 4] << ")";
    } else {
        out << "\tXXX\tXXX";
    }
}


// Whether the step's last point of its last front carries SIFs.
bool StepHasSifs(const CrackGrowth* history, int step)
{
    if (history == nullptr || step < 0 || step >= history->steps.Count()) return false;
    const CrackStep& s = history->steps[step];
    if (s.fronts.Count() == 0 || s.fronts[-1].points.Count() == 0) return false;
    return (s.fronts[-1].points[-1].mask & FrontPoint::kKs) != 0;
}

}  // namespace

int EvaluateFatigueStep(KELCore& core, int step, int debugPlotPairs, KTools::List<FatigueGrowthData>& points)
{
    const KTools::FemModel empty;
    KTools::MaterialTable materials(core.CurrentModel() != nullptr ? *core.CurrentModel() : empty);
    GrowthParams defaults;
    GrowthVariables noVariables;
    GrowthParams& gp = GrowthOf(core).growthParams != nullptr ? *GrowthOf(core).growthParams : defaults;
    GrowthVariables& variables =
        GrowthOf(core).growthVariables != nullptr ? *GrowthOf(core).growthVariables : noVariables;
    StepPredictor predictor(*GrowthOf(core).crackGrowth, gp, variables, materials);
    int flags = 0;
    predictor.ComputeFatigueData(flags, points, step, debugPlotPairs);
    return StepPredictor::StatusOfFlags(flags);
}

int KELCore::StepWithSifs(int step)
{
    const auto index = [&] {
        const int count = crackGrowth != nullptr ? crackGrowth->steps.Count() : 0;
        return step < 0 ? step + count : step;
    };
    if (StepHasSifs(crackGrowth.get(), index())) return index();
    // "Cannot compute SIF's because there is no mesh data" / "... there are no displacements".
    if (model == nullptr) throw ExceptionBase(151, KTools::String());
    if (results == nullptr) throw ExceptionBase(152, KTools::String());
    if (sifCompParams == nullptr) sifCompParams = std::make_unique<SifCompParams>();
    RunSifComputation(*model, *results, *sifCompParams, false);
    // The computation fills the last crack step: an earlier step asked for stays without SIFs,
    // and a status from no data would read as normal.
    const int s = index();
    if (!StepHasSifs(crackGrowth.get(), s)) throw ExceptionBase(kNoSifDataToWrite, KTools::String());
    return s;
}

void WriteFatigueStatusLines(std::ostream& out, const KTools::List<FatigueGrowthData>& points)
{
    int pairs = 0;
    for (const FatigueGrowthData& p : points) pairs = p.events.Count() > pairs ? p.events.Count() : pairs;
    out << "NPos" << "\tda_total";
    for (int i = 1; i <= pairs; ++i) {
        for (const char* name : {"MaxType", "MaxLS", "MinType", "MinLS", "Kmax", "Kmin", "Temperature", "da/dN", "da",
                                 "Repeats"})
            out << "\t" << name << "(" << i << ")";
    }
    out << "\n";
    for (const FatigueGrowthData& p : points) {
        double total = 0.0;
        for (const Event& e : p.events) total += e.da;
        out << p.npos << "\t" << total;
        for (const Event& e : p.events) {
            WriteEvent(out, e.maxType, e, 1);
            WriteEvent(out, e.minType, e, 0);
            out << "\t" << e.kmax << "\t" << e.kmin << "\t" << e.temperature << "\t" << e.dadN << "\t" << e.da << "\t"
                << e.repeats;
        }
        out << "\n";
    }
}

void KELCore::WriteFatigueStatusTable(const KTools::String& fileName, int step, int debugPlotPairs)
{
    const int s = StepWithSifs(step);
    KTools::List<FatigueGrowthData> points;
    const int status = EvaluateFatigueStep(*this, s, debugPlotPairs, points);
    if (status == kGrowthNormal || status == kGrowthCritical || status == kGrowthThreshold) growthStatus = status;
    if (fileName.IsEmpty()) return;
    RefuseWritingOverTheModel(fileName);
    RefuseWritingOverTheCase(fileName);
    KTools::AtomicFile file(fileName.CStr());
    if (!file.Good()) throw BadFilename(fileName, file.Error());
    file.Stream().imbue(std::locale::classic());
    WriteFatigueStatusLines(file.Stream(), points);
    if (!file.Commit()) throw BadFilename(fileName, file.Error());
}

}  // namespace KCore
