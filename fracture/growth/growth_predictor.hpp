#pragma once
// GrowthPredictor: how far a crack-front point grows in one growth step, and in how many cycles
// and how much time. Every leaf event of the load schedule is evaluated once at the point; its
// growth rates give the growth of one pass of the event, passes are composed up the schedule tree
// with the repeat counts, and the composition is cut where a limit (cycles, time or extension of
// the step) is reached. The same evaluation fills the per-event records of the fatigue-data table
// and the per-node values of the growth-per-pass tree.
#include <cstdint>
#include <memory>

#include "fracture/growth/growth_data.hpp"
#include "fracture/growth/kink_angle.hpp"
#include "fracture/growth/load_sequence.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "records/growth/load_event.hpp"

class CrackGrowthRate;
class FatigueLoadSchedule;
class GrowthParams;

/// Per-point result of the fatigue data table.
struct FatigueGrowthData {
    struct FatigueEventData {
        int minType = 0, maxType = 0;
        int ids[6] = {-1, -1, -1, -1, -1, -1};  ///< (min, max) interleaved
        int holdStep = -1;
        int repeats = 0;
        double kmin = 0.0, kmax = 0.0, khold = 0.0;
        double temperature = -10000.0, holdTemperature = -10000.0;
        double dadN = 0.0, dadt = 0.0;
        double da = 0.0;
        double threshold = 0.0;
    };
    double npos = 0.0;
    KTools::List<FatigueEventData> events;
};

class GrowthPredictor {
public:
    /// One node of the growth-rate tree: a schedule event, its children and one growth value per
    /// front point.
    struct GrowthRateNode {
        const LoadEvent* event = nullptr;
        KTools::List<std::unique_ptr<GrowthRateNode>> children;
        KTools::List<double> rates;
    };

    GrowthPredictor(CrackGrowthRate* rate, int units, GrowthParams* params);
    virtual ~GrowthPredictor() = default;

    /// The point's growth from the start (cycles, time) up to the limits; `status` receives a
    /// stop code.
    void PredictPoint(int& status, std::int64_t startCycles, double startTime, GrowthData& result,
                      std::int64_t cycleLimit, double extensionLimit, double timeLimit, std::int64_t passLimit,
                      FrontPointViewPair& view, EventTemperatures& temps, PathPointData& pointData,
                      FractureParams::KinkAngleComputer* kink);
    /// Fills the event records of one point; the four flags belong to the caller.
    void CollectEventData(int& status, bool& hasCyclicOut, bool& hasTimeOut, bool& cyclicBelowOut, bool& timeBelowOut,
                          FrontPointViewPair& view, EventTemperatures& temps, PathPointData& pointData,
                          FatigueGrowthData& out);
    /// Appends one value per node for one point.
    void AddGrowthRates(FrontPointViewPair& view, EventTemperatures& temps, PathPointData& pointData,
                        GrowthRateNode& root);

    // The steps, public for the tests.
    int EventRates(LoadEvent* e, const LoadEvent::PointLoading& P, double& g, double& b, double& extension,
                   std::int64_t& n, double& kc, double& kt);
    int SpectrumGrowth(LoadEvent* e, bool& below, double& g, double& extension, std::int64_t& n, double& kc);
    int ResonanceGrowth(LoadEvent* e, bool& below, double& g, double& extension, std::int64_t& n, double& kc);
    int GrowthPerPass(LoadEvent* e, GrowthData& out);
    int ForeverToLimit(double a, double b, const GrowthData& p, GrowthData& A, double kc, double kt,
                       const GrowthData& L);
    int IntegrateToLimit(LoadEvent* e, GrowthData& A, const GrowthData& L);
    int IntegrateSchedule(LoadEvent* root, const GrowthData& L, GrowthData& A);
    int IntegratePoint(const GrowthData& S, const GrowthData& L, GrowthData& G);

    CrackGrowthRate* rate;
    FatigueLoadSchedule* schedule;
    GrowthParams* params;
    int units;
    LoadSequenceModel* retardation = nullptr;  ///< not owned
    FrontPointViewPair* view = nullptr;
    EventTemperatures* temperatures = nullptr;
    PathPointData* pointData = nullptr;
    FractureParams::KinkAngleComputer* kinkComputer = nullptr;
    KTools::Dict<int, GrowthData> passCache;
    bool hasCyclic = false, hasTime = false;
    bool cyclicBelow = true, timeBelow = true;

private:
    /// The cycle rate of a loading: rate, threshold and status; `eventRules` selects the closure
    /// rule of EventRates.
    GrowthRateResult CycleRateOf(LoadEvent* e, const LoadEvent::PointLoading& P, bool eventRules, double* kminOut);
    GrowthRateResult TimeRateOf(const LoadEvent::PointLoading& P);
    GrowthPointState RateInput(const LoadEvent::PointLoading& P) const;
    double CycleKink(const LoadEvent::PointLoading& P);
    double TimeKink(const LoadEvent::PointLoading& P);
    void Evaluate(LoadEvent* e, int cycle, LoadEvent::PointLoading& P);
    void AddEventData(LoadEvent* e, FatigueGrowthData& out, int& status, bool& hc, bool& ht, bool& cb, bool& tb);
    double NodeGrowthPerPass(GrowthRateNode* node, LoadEvent* e);
    bool withExtra_ = false;
};

/// The never-ending pass: cycles -1, time -1, extension -1.
bool IsNeverEnding(const GrowthData& g);
