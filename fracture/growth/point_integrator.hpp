#pragma once
// Growth of one crack-front point over the fatigue load schedule. PointIntegrator walks the
// schedule from the position the earlier growth steps left it at and applies every cycle, hold
// and resonance passage to the point's extension through the growth-rate models; with accelerated
// counting, long repeats are integrated over their repetitions by an adaptive second-order
// Runge-Kutta integrator (RungeKutta) whose derivative is the growth of one repetition. Holds are
// integrated over time by HoldTimeIntegrator.
//
// The integrated state is the pair (extension along the path, tracked extension); the path
// fraction of a point is its extension over the path length, and every event is evaluated at
// that fraction, so the SIFs move linearly from the current front to the target.
#include <cstdint>

#include "fracture/fatigue/schedule_totals.hpp"
#include "fracture/growth/growth_data.hpp"
#include "fracture/growth/load_sequence.hpp"
#include "ktools/base/tuples.hpp"
#include "records/growth/fatigue_load_schedule.hpp"

class CrackGrowthRate;
class GrowthParams;

/// Stop codes of growth integration and prediction (bit values, combined up the call chain).
namespace StopCode {
enum : int {
    FULL_SCHED = 1,
    STEP_LENGTH = 2,
    K_CRITICAL = 4,
    TK_CRITICAL = 8,
    THRESHOLD = 16,
    T_THRESHOLD = 32,
    MAX_STEPS = 64,
    MAX_CYCLES = 128,
    MAX_TIME = 256,
    MAX_DEPTH = 512,
    HCF_THRESH = 1024,
    ONE_PASS = 2048,
    ONE_CYCLE = 4097,         ///< one cycle grows more than allowed, or a schedule of one cycle
    NUMERICAL_FAILURE = 4098,
    ACCELERATION_REJECTED = 4104,
};
}

/// The adaptive integrator base: a step is two midpoint half steps compared with one midpoint
/// full step. The state is (extension, tracked extension).
class RungeKutta {
public:
    using State = KTools::UPair<double>;

    /// Derivative statuses.
    enum : int { D_NORMAL = 0, D_CRITICAL = 1, D_NO_GROWTH = 2, D_TARGET = 3, D_DEPTH = 4, D_ABORT = 5 };
    /// Integration statuses.
    enum : int {
        S_NO_GROWTH = 4,
        S_CRITICAL = 8,
        S_TARGET = 16,
        S_RANGE_END = 32,
        S_TARGET_AND_END = 48,
        S_DEPTH = 128,
        S_FAILED = 256,
    };

    virtual ~RungeKutta() = default;
    virtual int Derivative(const State& p, State& d, void* context) = 0;
    virtual void Finish(int& status, const State& y, double target, const State& before, const State& after,
                        double end, double xBefore, double xAfter, State& out, double& xOut) = 0;
    virtual void Prepare() {}

    /// Restores the tuning constants and sets the minimum step.
    void SetMinStep(double value);
    /// Integrates from y towards the target A of the first component, over at most B of the
    /// independent variable (the largest double: none). k0 with a first component of 0 is
    /// evaluated. Answers the status, or 256 for no progress or an abort.
    int Integrate(const State& y, double A, double B, double h, State& out, double& xOut, void* context,
                  const State& k0, bool autoStart);

    double tolerance = 0.0005;
    double safety = 0.9;
    double shrinkExponent = -0.5;
    double growExponent = -0.3333;
    double growthLimit = 4.0;
    double growthThreshold = 0.0113855;
    double minStep = 1.0;
    double maxDepth = -1.0;
    int status = 0;
};

class PointIntegrator;

/// Time integration of one hold at one point.
class HoldTimeIntegrator : public RungeKutta {
public:
    HoldTimeIntegrator(PointIntegrator& owner, double target);
    int Derivative(const State& p, State& d, void* context) override;
    void Finish(int& status, const State& y, double target, const State& before, const State& after, double end,
                double xBefore, double xAfter, State& out, double& xOut) override;
    void Crossing(bool critical, const State& before, const State& after, double xBefore, double xAfter,
                  State& out, double& xOut);

private:
    double Fraction(double extension) const;
    PointIntegrator& owner_;
    double startExtension_ = 0.0;
    double target_;
};

class PointIntegrator : public RungeKutta {
public:
    using Stack = EventStartStack::Stack;

    /// What the derivative of accelerated counting repeats.
    struct AccelerationContext {
        LoadEvent* event = nullptr;
        int level = 0;
        Stack* stack = nullptr;
        const IntegrationLimits* limits = nullptr;
        PointIntegrationState* state = nullptr;
        int mode = 0;  ///< 0 group (or neither); single event 1 cyclic, 2 hold, 3 cyclic with hold
        std::int64_t cyclesPerRep = 0;
        double timePerRep = 0.0;
        bool root = false;
    };

    PointIntegrator(double maxDepth, int units, CrackGrowthRate* rates, FatigueLoadSchedule* schedule,
                    GrowthParams* params, LoadSequenceModel* retardation);

    /// The point's walk; answers its stop code.
    int Integrate(std::int64_t startPasses, Stack stack, std::int64_t totalCycles, double totalTime,
                  EventTotalsTable& totals, const IntegrationLimits& limits, FrontPointViewPair& view,
                  EventTemperatures& temps, PathPointData& pathData, PointIntegrationState& state, GrowthData& g);

    int RunEvent(LoadEvent* e, int level, Stack& stack, GrowthData& g, const IntegrationLimits& lim,
                 PointIntegrationState& st, bool root);
    int RunGroup(LoadEvent* e, int level, Stack& stack, int first, GrowthData& g, const IntegrationLimits& lim,
                 PointIntegrationState& st);
    int RunLeaf(LoadEvent* e, int a, std::int64_t b, double c, GrowthData& g, const IntegrationLimits& lim,
                PointIntegrationState& st);
    int RunRepeats(LoadEvent* e, int a, std::int64_t b, double c, GrowthData& g, const IntegrationLimits& lim,
                   PointIntegrationState& st);
    int RunCycles(LoadEvent* e, std::int64_t first, GrowthData& g, const IntegrationLimits& lim,
                  PointIntegrationState& st);
    int RunHold(LoadEvent* e, double done, GrowthData& g, const IntegrationLimits& lim);
    int RunResonance(LoadEvent* e, GrowthData& g, const IntegrationLimits& lim);
    int WalkEvent(LoadEvent* e, int level, Stack& stack, GrowthData& g, const IntegrationLimits& lim,
                  PointIntegrationState& st, bool root);
    int Accelerate(LoadEvent* e, int level, Stack& stack, std::int64_t remaining, const GrowthData& r, GrowthData& s,
                   const IntegrationLimits& lim, PointIntegrationState& st, bool root);

    int Derivative(const State& p, State& d, void* context) override;
    void Finish(int& status, const State& y, double target, const State& before, const State& after, double end,
                double xBefore, double xAfter, State& out, double& xOut) override;
    double CriticalFraction();
    double ThresholdFraction();

    /// The path fraction of an extension.
    double PathFraction(double extension) const;
    /// Evaluates an event at a path fraction; fills the rate point data.
    void EvaluateAt(LoadEvent* e, double fraction, int cycle, LoadEvent::PointLoading& out, RatePointData& rp);

    // Per integrator.
    int units;
    CrackGrowthRate* rates;
    FatigueLoadSchedule* schedule;
    GrowthParams* params;
    LoadSequenceModel* retardation;
    /// Temperature of evaluations that give none: no temperature.
    double fallbackTemperature = -1000.0;
    bool accelerate = true;
    bool constantTimeK = false;
    bool closure = false;
    int accelerationThreshold = 100;

    // Per point.
    FrontPointViewPair* view = nullptr;
    EventTemperatures* temps = nullptr;
    bool savedInterpolate = false;
    KTools::List<double> savedTempsA, savedTempsB;
    PathPointData* pathData = nullptr;
    EventTotalsTable* totals = nullptr;
    LoadEvent* holdEvent = nullptr;
    double targetExtension = kNoLimit;
    std::int64_t lastCycles = 0;
    double lastTime = 0.0;
    std::int64_t lastPasses = 0;

private:
    friend class HoldTimeIntegrator;
    int RunOneRepetition(LoadEvent* e, GrowthData& g, const IntegrationLimits& lim, PointIntegrationState& st,
                         bool& ran);
    void RebuildPairs(LoadEvent* group, double fraction);
    void MarkGrowth(const GrowthData& g);
    static void Truncate(Stack& stack, int level);
    Stack scratchStack_;  ///< the (unused) stack of a leaf's accelerated repeats
};
