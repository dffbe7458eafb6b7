#pragma once
// The step integrator: fatigue cycles and time between recorded crack steps. For a pair of
// consecutive crack steps every point of the current front is given the point of the next front
// that it grows into (along the cutting plane normal to the front), the growth-rate model is
// integrated over the fatigue load schedule along that straight path, and the step's cycles and
// time are averaged over the points of the inner part of the front. A life integration carries
// the schedule position and the retardation states from step to step.
#include <cstdint>
#include <iosfwd>
#include <memory>

#include "fracture/growth/point_integrator.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "records/base/front_point_view.hpp"

class CrackGrowth;
class GrowthParams;
namespace KTools {
class MaterialTable;
}

/// Progress of an integration; a false answer asks the integrator to stop.
class IntegrationStatus {
public:
    virtual ~IntegrationStatus() = default;
    virtual void Start(bool detailed) = 0;
    virtual bool StepProgress(int done, int total) = 0;
    virtual bool PointProgress(int done, int total) = 0;
    virtual bool CyclesProgress(int cycles) = 0;
    virtual void Finish() = 0;
};

/// Progress written as text lines to a stream (the console form of the life dialog's window).
class ConsoleIntegrationStatus : public IntegrationStatus {
public:
    explicit ConsoleIntegrationStatus(std::ostream& out) : out_(out) {}
    void Start(bool detailed) override;
    bool StepProgress(int done, int total) override;
    bool PointProgress(int done, int total) override;
    bool CyclesProgress(int cycles) override;
    void Finish() override;

private:
    std::ostream& out_;
    bool detailed_ = false;
};

/// The results of one integrated step.
struct IntegrationData {
    std::int64_t stepCycles = 0;
    double stepTime = 0.0;
    double meanFraction = 0.0;
    std::int64_t passes = 0;
    std::int64_t maxCycles = -1, minCycles = -1;
    double maxTime = -1.0, minTime = -1.0;
    double maxFraction = -1.0, minFraction = -1.0;
    double cyclesMeanDeviation = 0.0, cyclesStdDeviation = 0.0;
    double timeMeanDeviation = 0.0, timeStdDeviation = 0.0;
    double fractionMeanDeviation = 0.0, fractionStdDeviation = 0.0;
    std::int64_t cumulativeCycles = 0;
    double cumulativeTime = 0.0;
    std::int64_t totalPasses = 0;
};

struct StepIntegrationInput {
    CrackGrowth* growth = nullptr;
    GrowthParams* params = nullptr;
    KTools::MaterialTable* materials = nullptr;
    double maxDepth = 0.0;  ///< 0 or less: none
};

class StepIntegrator {
public:
    class UserCancel {};
    /// No KTools::ExceptBase: the commands that run a step take it apart from the core's errors
    /// and say "Crack extension cannot be computed." for it.
    class MissingData {};

    struct GrowthStepData {
        bool active = false;
        int front = 0, point = 0;
        int targetFront = 0, targetSegment = 0;
        double t = 0.0;
        GrowthData growth;
        double fraction = 0.0;
        int code = 0;
        KTools::Vec3D target;
        FrontPointView targetView;
        KTools::List<KTools::Vec3D> targetKs;
        KTools::List<double> targetTemps;
        PathPointData targetData;  ///< known values at the target (yield stress, depth, coordinates)
        PointIntegrationState state;
    };

    StepIntegrator(CrackGrowth& growth, GrowthParams& params, KTools::MaterialTable* materials);
    virtual ~StepIntegrator();

    /// The growth parameters to integrate with from now on (not owned; null: none, to be set
    /// before the next integration). Parameters without a load-step map get a copy of the
    /// history's map at crack step 0; those with one keep it.
    void SetGrowthParams(GrowthParams* params);

    int IntegrateSteps(int start, KTools::List<std::int64_t>& cumulative, KTools::List<IntegrationData>& out,
                       IntegrationStatus* progress);
    int IntegrateStep(int step, std::int64_t S, double T, std::int64_t P, IntegrationData& record);
    int AdvanceStep(int step, std::int64_t S, double T, std::int64_t P, IntegrationData& record,
                    KTools::List<PointIntegrationState>& states, IntegrationStatus* progress);
    int IntegratePoints(int step, std::int64_t S, double T, std::int64_t P,
                        KTools::List<PointIntegrationState>& states, IntegrationStatus* progress);
    int SummarizeStep(int step, int code, std::int64_t S, double T, IntegrationData& record);
    void FindTargets(int step);
    void PrepareTargetData(int step);
    /// Adds the resolved (crystallographic) SIF records of a point of the history to a view.
    void AddResolvedSifs(int step, int front, int point, FrontPointView& view);
    void CarryStatesForward(int step, KTools::List<PointIntegrationState>& states);

    double maxDepth = -1.0;
    double lower = 0.075, upper = 0.925;
    KTools::List<GrowthStepData> points;

private:
    bool InBounds(const GrowthStepData& d, int step) const;

    CrackGrowth& growth_;
    GrowthParams* params_;   ///< not owned
    KTools::MaterialTable* materials_;
    std::unique_ptr<EventStartStack::Stack> stack_;
    std::unique_ptr<LoadSequenceModel> retardation_;
};

/// Runs a life integration from a crack step; answers the integrator's code.
int RunStepIntegration(const StepIntegrationInput& input, int start, double lower, double upper,
                       KTools::List<IntegrationData>& out, IntegrationStatus* progress);
