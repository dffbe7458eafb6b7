#pragma once
// Load-sequence (retardation) models: the generalized Willenborg model and its modified form.
// Before every cycle's rate evaluation the point walk passes the cycle's equivalent Kmax and Kmin
// through the model, which lowers both by the residual stress of the last overload's plastic
// zone. The overload state belongs to each crack-front point and is carried from front to front.
#include "fracture/growth/growth_data.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/numeric/interp_func.hpp"

class CrackGrowthRate;

/// The overload state of one crack-front point.
struct PointIntegrationState {
    bool active = false;
    double overloadK = 0.0;   ///< K_OL
    double underloadK = 0.0;  ///< K_UL: lowest Kmin since the overload
    double zoneSize = 0.0;    ///< Z_OL
    double remainingZone = 0.0;
};

/// pi/8 as the plastic-zone formula writes it.
constexpr double kZoneFactor = 0.392699081699;

class LoadSequenceModel {
public:
    explicit LoadSequenceModel(const KTools::InterpFunc& yieldVsTemperature) : yieldStress_(yieldVsTemperature) {}
    virtual ~LoadSequenceModel() = default;

    /// The effective (Kmin, Kmax) of a cycle at the point's current extension and temperature.
    virtual KTools::UPair<double> Adjust(double kmin, double kmax, double extension, double temperature,
                                         PointIntegrationState& state);
    virtual void Reset()
    {
        lastExtension_ = 0.0;
        hint_ = -1;
    }

    /// The reduction K_R of a cycle (0 when the cycle starts a new overload).
    double Reduction(double phi, double kmin, double kmax, double extension, double temperature,
                     PointIntegrationState& state);
    void StartOverload(double kmin, double kmax, double extension, double temperature, PointIntegrationState& state);

protected:
    KTools::InterpFunc yieldStress_;
    double lastExtension_ = 0.0;
    int hint_ = -1;
};

class GenWillenborg : public LoadSequenceModel {
public:
    GenWillenborg(const CrackGrowthRate* rates, int units, double shutOffRatio, const KTools::InterpFunc& ys)
        : LoadSequenceModel(ys), rates_(rates), units_(units), shutOff_(shutOffRatio)
    {
    }
    KTools::UPair<double> Adjust(double kmin, double kmax, double extension, double temperature,
                                 PointIntegrationState& state) override;

private:
    const CrackGrowthRate* rates_;
    int units_;
    double shutOff_;
};

class ModGenWillenborg : public LoadSequenceModel {
public:
    ModGenWillenborg(double phi0, const KTools::InterpFunc& ys) : LoadSequenceModel(ys), phi0_(phi0) {}
    KTools::UPair<double> Adjust(double kmin, double kmax, double extension, double temperature,
                                 PointIntegrationState& state) override;

private:
    double phi0_;
};

/// Accumulates the states of the paths that end near one point of the next front.
struct PointIntegrationMap {
    double overloadSum = 0.0;
    double underloadSum = 0.0;
    double remainingShareSum = 0.0;
    double weightSum = 0.0;
    double yieldStressSum = 0.0;

    void Add(const PointIntegrationState& s, double weight);
    PointIntegrationState Average() const;
};
