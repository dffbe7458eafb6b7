#pragma once
// StepPredictor: the context of one subcritical (fatigue) growth step. It binds the crack-growth
// history, the growth parameters, the growth variables and the material table of the model, and
// holds the per-point state with which the fatigue integration predicts the extension, cycles and
// time of the step. Built on the caller's stack for one call.
//
// Each point of the last crack step is predicted over the load schedule by a GrowthPredictor up
// to the step's limit (a distance, cycles, time or passes); the outcome most points share picks
// the step, and every point is scaled to it. The life table integrates the recorded steps
// instead, from one crack step to the last, with the step integrator.
#include <cstdint>
#include <memory>

#include "fracture/growth/growth_data.hpp"
#include "fracture/growth/growth_predictor.hpp"
#include "fracture/growth/kink_angle.hpp"
#include "fracture/growth/load_sequence.hpp"
#include "fracture/growth/step_integrator.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/results/material_table.hpp"
#include "records/history/crack_growth.hpp"
#include "records/growth/growth_params.hpp"

class CrackGrowth;
class GrowthVariables;

/// A value and its fractional part (the part of the extension or angle that a named fraction of
/// the growth contributes).
struct SplitDouble {
    double value = 0.0;
    double fraction = 0.0;
};

/// The kink-angle criterion of one material, kept in the growth parameters' per-material table
/// for the length of one growth step.
class KinkCriterionData : public GrowthParams::MaterialData {
public:
    explicit KinkCriterionData(std::unique_ptr<FractureParams::KinkAngleComputer> c) : computer(std::move(c)) {}
    std::unique_ptr<FractureParams::KinkAngleComputer> computer;
};

/// A new empty node of the growth-rate tree.
std::unique_ptr<GrowthPredictor::GrowthRateNode> MakeGrowthRateNode();
/// Gives `node` the event and one child per child of a schedule event, recursively.
void BuildGrowthRateTree(GrowthPredictor::GrowthRateNode& node, const LoadEvent* event);
/// Sort comparators: larger cycles (time) first; equal values compare equal.
bool CompareGrowthByCycles(const GrowthData& a, const GrowthData& b);
bool CompareGrowthByTime(const GrowthData& a, const GrowthData& b);

/// The life of a crack-growth history integrated over its load schedule from one crack step:
/// one row per growth increment (crack step k to k + 1, the first from the start step), the
/// cycles, time and passes it takes and their totals, and the integrator's stop code.
class LifeTable {
public:
    virtual ~LifeTable() = default;
    int startStep = 0;
    int status = 0;  ///< the integrator's stop code (StopCode)
    KTools::List<IntegrationData> rows;
};

class StepPredictor {
public:
    /// A point lacks data that the growth-rate model needs (a front of fewer than two points, a
    /// second point without coordinates or axes, no rate per cycle).
    class MissingData {};

    /// Stop codes of a point's prediction and of the step.
    enum Status : int {
        FULL_SCHED = 1,
        STEP_LENGTH = 2,
        K_CRITICAL = 4,
        TIME_CRITICAL = 8,
        THRESHOLD = 16,
        MAX_CYCLES = 128,
        MAX_TIME = 256,
        ONE_PASS = 2048,
        CYCLE_TOO_LONG = 4097,
    };

    struct PointData {
        int front = 0;
        int point = 0;
        GrowthData growth;
        int status = 0;
        int flags = 0;  ///< 2 yield stress, 8 depth, 16 coordinates
        double yieldStress = 0.0;
        double depth = 0.0;
        KTools::Vec3D coordinates;
    };

    StepPredictor(CrackGrowth& growth, GrowthParams& params, GrowthVariables& variables,
                  KTools::MaterialTable& table);
    virtual ~StepPredictor();
    StepPredictor(const StepPredictor&) = delete;
    StepPredictor& operator=(const StepPredictor&) = delete;

    /// 0 unless the growth type is SUBCRITICAL; else 1 (critical) for flags 4 or 8, 2
    /// (threshold) for 16 or 32, otherwise 0, of ComputeFatigueData.
    static int SubcriticalGrowthStatus(int crackStep, GrowthParams& params, GrowthVariables& variables,
                                       CrackGrowth& growth, KTools::MaterialTable& table,
                                       KTools::List<FatigueGrowthData>& data, int option);
    /// The growth status of the flags of ComputeFatigueData.
    static int StatusOfFlags(int flags);
    /// Null unless the growth type is SUBCRITICAL; else the integration's life table.
    static std::unique_ptr<LifeTable> SubcriticalLifeTable(int crackStep, GrowthParams& params,
                                                           GrowthVariables& variables, CrackGrowth& growth,
                                                           KTools::MaterialTable& table, int option,
                                                           KTools::List<double>& first,
                                                           KTools::List<double>& second);

    /// Predicts the step: extensions (extension, tracked extension) and kink angles (mean angle,
    /// 0) per point of the last crack step, the step's cycles and time and its status.
    void PredictStep(int& status, std::int64_t& runningCycles, double& runningTime, std::int64_t& stepCycles,
                     double& stepTime, KTools::List<SplitDouble>& extensions, KTools::List<SplitDouble>& kinkAngles);
    /// One record per point of the last crack step; throws MissingData.
    void InitPointData();
    void PredictPoints(int& status, std::int64_t& runningCycles, double& runningTime, std::int64_t& stepCycles,
                       double& stepTime);
    void ComputeFatigueData(int& flags, KTools::List<FatigueGrowthData>& out, int crackStep, int pairFlag);
    /// The life from crack step `crackStep` (negative: counted from the end) to the last one,
    /// integrated between the normalised front positions 0.075 and 0.925; `totalCycles` and
    /// `totalTime` receive, per row, the cycles and time summed to the end of that increment.
    /// `option` is not read. Throws std::out_of_range for a start step the history lacks, and
    /// StepIntegrator::MissingData when a point lacks what the growth-rate model needs.
    std::unique_ptr<LifeTable> BuildLifeTable(int crackStep, int option, KTools::List<double>& totalCycles,
                                              KTools::List<double>& totalTime);
    void ComputeGrowthRateTree(std::unique_ptr<GrowthPredictor::GrowthRateNode>& root, int crackStep, int pairOption,
                               KTools::List<KTools::List<double>>& pairTableA,
                               KTools::List<KTools::List<double>>& pairTableB);

    // Accessors the integration calls back. Negative indices count from the end.

    /// The point's material number; a step index at or beyond the number of steps, or a front
    /// index beyond the fronts of that step, selects the last step. Throws std::out_of_range
    /// when the indices still name no point.
    std::int16_t& PointMaterialNumber(int step, int front, int point);
    /// Sets the point's named fractional extension (replacing an entry of that name).
    void SetFractionalExtension(int step, int front, int point, const KTools::String& name, double value);
    /// The compliance of the material at the point and temperature in the front axes into the
    /// growth parameters (for the resolved-shear K_eq).
    static void SetPointCompliance(GrowthParams& params, const KTools::Vec3D& point, const KTools::Vec3D (&axes)[3],
                                   KTools::MaterialTable& table, int material, double temperature);

    CrackGrowth* growth;
    GrowthParams* params;
    GrowthVariables* variables;
    KTools::MaterialTable* materialTable;
    bool hcfThresholdOff = false;
    KTools::List<PointData> points;
    std::unique_ptr<LoadSequenceModel> loadSequenceModel;
    std::unique_ptr<GrowthPredictor> growthPredictor;

private:
    /// The fixed-step rule (ONE_PASS) of the extension type over the points' growth.
    void FixedStep(std::int64_t& runningCycles, double& runningTime, std::int64_t& stepCycles, double& stepTime,
                   std::int64_t cycleLimit);  // cycleLimit unused: the step cycles come from the variables
    /// The common-step rule (STEP_LENGTH): the scale node's cycles and time for every point.
    void CommonStep(std::int64_t& runningCycles, double& runningTime, std::int64_t& stepCycles, double& stepTime);
    /// The normalized front position of a point record.
    double NPos(const PointData& d) const;
};

/// Named-fraction list update: replaces the value of the entry named `name`, else appends one.
void SetNamedFraction(KTools::List<FractionalPart>& list, const KTools::String& name, double value);

/// The material (section) of the first solid element of the model that holds the node (by the
/// node-to-element map when it is current, else by the element table's order); -1 when none does.
int NodeMaterial(const KTools::FemModel& model, int nodeId);
