// The single-crystal growth status of one crack step: whether the crack still grows in mode I or
// has turned to crystallographic growth along a slip plane. Per front point the mode I cycle of
// the load schedule gives the mode I rate; the largest resolved shear of the four {111} planes
// under that cycle's maximum gives the crystallographic rate; the point has turned when the
// crystallographic rate, projected on the crack plane by cos(alpha), beats lambda times the mode
// I rate.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <locale>
#include <ostream>

#include "core/app/growth/growth_status.hpp"
#include "core/app/kel_core.hpp"
#include "fracture/growth/front_point_context.hpp"
#include "fracture/growth/resolved_sifs.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/material_table.hpp"
#include "ktools/io/atomic_file.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/file_read_error.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/load_event.hpp"
#include "records/history/crack_growth.hpp"

namespace KCore {
namespace {

// The key of the alternate (crystallographic) growth model among the growth parameters' models.
constexpr int kAlternateKey = -1, kAlternateIndex = 1;
// Degrees per radian as the table writes them.
constexpr double kDegreesPerRadian = 57.29578;

// Makes the alternate growth model current for the life of the guard; back to the model before
// on every way out, exceptions included. A push that found no model is not undone (a pop would
// take back someone else's push).
class AlternateModel {
public:
    explicit AlternateModel(GrowthParams& gp) : gp_(gp), depth_(gp.growth_model_stack.Count())
    {
        gp_.PushGrowthModel(kAlternateKey, kAlternateIndex);
    }
    ~AlternateModel()
    {
        if (gp_.growth_model_stack.Count() > depth_) gp_.PopGrowthModel();
    }
    AlternateModel(const AlternateModel&) = delete;
    AlternateModel& operator=(const AlternateModel&) = delete;

private:
    GrowthParams& gp_;
    int depth_;
};

// The events of the schedule that load a point in cycles or holds: the events below schedules,
// and for a dynamic-pair group the events its pairing made at the point.
void CollectPointEvents(LoadEvent* event, KTools::List<LoadEvent*>& out)
{
    if (event == nullptr) return;
    if (event->typeBit == LoadEvent::kSchedule) {
        for (const std::unique_ptr<LoadEvent>& child : event->children) CollectPointEvents(child.get(), out);
    } else if (event->typeBit == LoadEvent::kDynamicPair) {
        for (const std::unique_ptr<LoadEvent>& paired : static_cast<DynamicPairEvent*>(event)->pairedEvents)
            out.Append(paired.get());
    } else {
        out.Append(event);
    }
}

// The rate per cycle of a model at (dK, R) and the temperature of an event; 0 without a model
// or below its threshold.
double CycleRate(const CrackGrowthRate* model, double dK, double R, int units, const LoadEvent::PointLoading& at)
{
    if (model == nullptr || !model->cycleModel) return 0.0;
    GrowthPointState state;
    if (at.hasTemperature) {
        state.flags |= GrowthPointState::kTemperatureKnown;
        state.temperature = at.temperature;
    }
    const GrowthRateResult r = model->CycleRate(dK, R, units, &state);
    return r.status == 2 ? 0.0 : r.rate;
}

// One row of the table, in FE units.
struct SxPoint {
    double npos = 0.0;
    double dKI = 0.0, R = 0.0, dadnI = 0.0;
    double dKrss = 0.0, alpha = 0.0, dadnC = 0.0;
    bool transition = false;
};

}  // namespace

void KELCore::WriteSxGrowthStatus(const KTools::String& fileName, int step, double lambda)
{
    KTools::Logger& log = KTools::Logger::Instance();
    if (growthParams == nullptr || !growthParams->HasGrowthModel(kAlternateKey, kAlternateIndex)) {
        log.Warning("%s", KTools::Translate("SX transition growth check cannot be made,"));
        log.Warning("%s", KTools::Translate("because an alternate growth model has not been defined"));
        return;
    }
    const int s = StepWithSifs(step);
    GrowthParams& gp = *growthParams;
    KTools::List<FatigueGrowthData> scratch;
    const int status = EvaluateFatigueStep(*this, s, 0, scratch);
    if (status == kGrowthNormal || status == kGrowthCritical || status == kGrowthThreshold) growthStatus = status;

    if (growthStatus == kGrowthNormal) {
        int crystal = kGrowthNormal;
        {
            AlternateModel alternate(gp);
            crystal = EvaluateFatigueStep(*this, s, 0, scratch);
        }
        if (crystal == kGrowthCritical) {
            log.Warning("%s", KTools::Translate("SX growth status is CRITICAL"));
            return;
        }
        if (crystal == kGrowthThreshold) {
            log.Warning("%s", KTools::Translate("SX growth status is THRESHOLD"));
            return;
        }
        log.Warning("%s", KTools::Translate("Check SX growth status"));
    }
    if (fileName.IsEmpty()) return;

    RefuseWritingOverTheModel(fileName);
    RefuseWritingOverTheCase(fileName);
    KTools::AtomicFile file(fileName.CStr());
    if (!file.Good()) throw BadFilename(fileName, file.Error());

    const KTools::FemModel empty;
    KTools::MaterialTable materials(model != nullptr ? *model : empty);
    if (!gp.load_schedule_data) gp.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    FatigueLoadSchedule& schedule = *gp.load_schedule_data;
    const CrackGrowthRate* modeI = gp.current_growth_model;
    const CrackGrowthRate* crystallographic = gp.FindGrowthModel(kAlternateKey, kAlternateIndex);
    KTools::List<SxPoint> rows;
    CrackStep& crackStep = crackGrowth->steps[s];
    for (int f = 0; f < crackStep.fronts.Count(); ++f) {
        for (int j = 0; j < crackStep.fronts[f].points.Count(); ++j) {
            const FrontPoint& p = crackStep.fronts[f].points[j];
            FrontPointViewPair view;
            EventTemperatures temps;
            PairRows pairsA, pairsB;
            PrepareFrontPointEvaluation(schedule, s, f, j, *crackGrowth, gp, &materials, view, temps, 0, pairsA,
                                        pairsB, 0);
            KTools::List<LoadEvent*> events;
            CollectPointEvents(schedule.root.get(), events);
            // The mode I cycle: the largest maximum and the smallest minimum of KI over the
            // cycling events; the event of the largest maximum loads the slip systems.
            bool any = false;
            double kmax = 0.0, kmin = 0.0;
            LoadEvent::PointLoading peak;
            for (LoadEvent* e : events) {
                LoadEvent::PointLoading P;
                e->Evaluate(P, 0.0, view, temps, 0, gp);
                if (!P.isCyclic) continue;
                if (!any || P.kmax.x > kmax) {
                    kmax = P.kmax.x;
                    peak = P;
                }
                kmin = any ? std::min(kmin, P.kmin.x) : P.kmin.x;
                any = true;
            }
            SxPoint row;
            row.npos = p.NPos;
            row.dKI = kmax - kmin;
            row.R = kmax != 0.0 ? kmin / kmax : 0.0;
            if (gp.closure_flag && kmin < 0.0) {
                row.dKI = kmax;
                row.R = 0.0;
            }
            row.dadnI = CycleRate(modeI, row.dKI, row.R, gp.fem_units, peak);

            ResolvedSifs::KTempItems items;
            items.Append({peak.kmax, peak.hasTemperature ? peak.temperature : 0.0});
            const ResolvedSifs::MaxDirResolved resolved =
                ResolvedSifs::MaxDirAtPoint(items, materials, p.Axes, p.Coord, 1);
            row.dKrss = (1.0 - row.R) * resolved.shear[4];
            row.alpha = resolved.alpha[4];
            row.dadnC = CycleRate(crystallographic, row.dKrss, row.R, gp.fem_units, peak);
            row.transition = std::cos(row.alpha) * row.dadnC > lambda * row.dadnI;
            if (row.transition) growthStatus = kGrowthSxTransition;
            rows.Append(row);
        }
    }

    std::ostream& out = file.Stream();
    out.imbue(std::locale::classic());
    out << "NPos" << "\tDKI_mI" << "\tR" << "\tdadn_I" << "\tDk_rss" << "\talpha" << "\tdadn_c" << "\tlambda*dadN_I"
        << "\tcos(alpha)*dadN_c" << "\tstatus" << "\n";
    const auto sif = [&](double v) { return femUnits.ConvertSif(v, displayUnits); };
    const auto rate = [&](double v) { return femUnits.ConvertLength(v, displayUnits); };
    for (const SxPoint& r : rows) {
        out << r.npos << "\t" << sif(r.dKI) << "\t" << r.R << "\t" << rate(r.dadnI) << "\t" << sif(r.dKrss) << "\t"
            << r.alpha * kDegreesPerRadian << "\t" << rate(r.dadnC) << "\t" << rate(lambda * r.dadnI) << "\t"
            << rate(std::cos(r.alpha) * r.dadnC) << (r.transition ? "\tTransition" : "\tMode I") << "\n";
    }
    if (!file.Commit()) throw BadFilename(fileName, file.Error());
}

}  // namespace KCore
