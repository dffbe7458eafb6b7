#pragma once
// The growth record that point integration and growth prediction add up, the limits that stop a
// point, and what the growth-rate models learn about a point along its straight growth path.
#include <cfloat>
#include <cstdint>
#include <limits>

#include "records/growth/growth_rate_model.hpp"

/// Cycles, time and extension grown by one crack-front point, with the accumulators of the
/// growth prediction. Cycles and passes are integers throughout the arithmetic.
struct GrowthData {
    std::int64_t cycles = 0;
    double time = 0.0;
    double extension = 0.0;
    double trackedExtension = 0.0;  ///< extension grown by events that carry a group tag
    std::int64_t passes = 0;        ///< completed passes through the root schedule
    double kinkSum = 0.0;           ///< extension times kink angle
    double cyclicExtension = 0.0;
    double cyclicTrackedExtension = 0.0;
    double timeExtension = 0.0;
    double timeTrackedExtension = 0.0;
    double cyclicKinkSum = 0.0;
    double timeKinkSum = 0.0;

    void Clear() { *this = GrowthData(); }
    void Add(const GrowthData& o);
    void Scale(std::int64_t n);
    static GrowthData Scaled(std::int64_t n, const GrowthData& o);
    static GrowthData Difference(const GrowthData& a, const GrowthData& b);
    static GrowthData Sum(const GrowthData& a, const GrowthData& b);
};

constexpr std::int64_t kNoCycleLimit = std::numeric_limits<std::int64_t>::max();
constexpr double kNoLimit = DBL_MAX;

/// What stops a point: the largest 64-bit integer and the largest double mean no limit.
struct IntegrationLimits {
    std::int64_t maxCycles = kNoCycleLimit;
    double maxTime = kNoLimit;
    double targetExtension = kNoLimit;
};

/// What one growth-rate evaluation is told of the point.
struct RatePointData {
    enum Flag : int { kTemperature = 1, kYieldStress = 2, kExtra = 4, kDepth = 8, kCoordinates = 16 };
    int flags = 0;
    double temperature = 0.0;
    double yieldStress = 0.0;
    double depth = 0.0;
    double extra = 0.0;
    double coordinates[3] = {0.0, 0.0, 0.0};

    /// The state the growth-rate models read (temperature and yield stress).
    GrowthPointState State() const
    {
        GrowthPointState s;
        if ((flags & kTemperature) != 0) {
            s.flags |= GrowthPointState::kTemperatureKnown;
            s.temperature = temperature;
        }
        if ((flags & kYieldStress) != 0) s.yieldStress = yieldStress;
        return s;
    }
};

/// Yield stress, depth and coordinates of a point at the start of its path and their changes to
/// the target, interpolated along the path when `interpolate` is set.
struct PathPointData {
    bool interpolate = false;
    int known = 0;  ///< RatePointData flags 2, 8, 16 of the start values
    double yieldStress = 0.0;
    double depth = 0.0;
    double coordinates[3] = {0.0, 0.0, 0.0};
    int changeKnown = 0;  ///< the same flags for the changes
    double dYieldStress = 0.0;
    double dDepth = 0.0;
    double dCoordinates[3] = {0.0, 0.0, 0.0};

    /// The point data at path fraction s.
    RatePointData At(double s) const;
};
