/*
 * Lowers a cycle's Kmin and Kmax by a reduction that fades as the crack grows through the plastic
 * zone of the last overload. The Adjust variants differ mainly in the weight phi they hand to
 * Reduction, which returns a reduction or lets the cycle become the new overload through
 * StartOverload. Growth is measured from lastExtension_, held by the model and not by the point's
 * state, so results depend on the order of the calls.
 */
#include "fracture/growth/load_sequence.hpp"

#include <algorithm>
#include <cmath>

#include "records/growth/crack_growth_rate.hpp"

KTools::UPair<double> LoadSequenceModel::Adjust(double kmin, double kmax, double extension, double temperature,
                                                PointIntegrationState& state)
{
    const double kr = Reduction(1.0, kmin, kmax, extension, temperature, state);
    return KTools::UPair<double>{kmin - kr, kmax - kr};
}

void LoadSequenceModel::StartOverload(double kmin, double kmax, double extension, double temperature,
                                      PointIntegrationState& state)
{
    state.underloadK = kmin;
    state.overloadK = kmax;
    const double ys = yieldStress_.Evaluate(temperature, hint_);
    hint_ = yieldStress_.cursor;
    // With kmax 51 and a yield stress of 200, r is 51 / 510 = 0.1 and the zone about 0.0039 long.
    const double r = kmax / (2.55 * ys);
    state.zoneSize = kZoneFactor * r * r;
    state.remainingZone = state.zoneSize;
    lastExtension_ = extension;
    state.active = true;
}

double LoadSequenceModel::Reduction(double phi, double kmin, double kmax, double extension, double temperature,
                                    PointIntegrationState& state)
{
    if (state.active) {
        const double da = extension - lastExtension_;
        lastExtension_ = extension;
        state.remainingZone -= da;
        if (state.zoneSize > 0.0 && state.remainingZone > 0.0) {
            // With 0.64 of the zone left, an overload of 30 still counts as 30 * 0.8 = 24, so a
            // cycle of kmax 20 is lowered by 4 at phi 1. A negative result falls through, and the
            // cycle becomes the new overload.
            const double kr = phi * (state.overloadK * std::sqrt(state.remainingZone / state.zoneSize) - kmax);
            if (kr >= 0.0) return kr;
        }
    }
    StartOverload(kmin, kmax, extension, temperature, state);
    return 0.0;
}

KTools::UPair<double> GenWillenborg::Adjust(double kmin, double kmax, double extension, double temperature,
                                            PointIntegrationState& state)
{
    double threshold = 0.0;
    if (rates_ != nullptr && rates_->cycleModel) {
        GrowthPointState s;
        s.flags = GrowthPointState::kTemperatureKnown;
        s.temperature = temperature;
        const double R = kmax != 0.0 ? kmin / kmax : 0.0;
        threshold = rates_->CycleThreshold(R, units_, &s);
    }
    const double range = kmax - kmin;
    // The weight is zero for a range at threshold: range 10, threshold 2 and shut-off ratio 3 give
    // 0.8 / 2 = 0.4.
    const double phi = range != 0.0 ? (1.0 - threshold / range) / (shutOff_ - 1.0) : 0.0;
    const double kr = Reduction(phi, kmin, kmax, extension, temperature, state);
    return KTools::UPair<double>{kmin - kr, kmax - kr};
}

KTools::UPair<double> ModGenWillenborg::Adjust(double kmin, double kmax, double extension, double temperature,
                                               PointIntegrationState& state)
{
    if (!state.active) {
        StartOverload(kmin, kmax, extension, temperature, state);
        return KTools::UPair<double>{kmin, kmax};
    }
    if (kmin < state.underloadK) state.underloadK = kmin;
    const double rul = state.overloadK != 0.0 ? state.underloadK / state.overloadK : 0.0;
    const double phi = rul < 0.25 ? 2.523 * phi0_ / (1.0 + 3.5 * std::pow(0.25 - rul, 0.6)) : 1.0;
    const double kr = Reduction(phi, kmin, kmax, extension, temperature, state);
    // A positive kmin is lowered no further than zero, and a compressive one is kept as it is.
    const double newMin = kmin <= 0.0 ? kmin : std::max(0.0, kmin - kr);
    return KTools::UPair<double>{newMin, kmax - kr};
}

void PointIntegrationMap::Add(const PointIntegrationState& s, double w)
{
    if (!s.active) return;
    overloadSum += w * s.overloadK;
    underloadSum += w * s.underloadK;
    remainingShareSum += s.zoneSize != 0.0 ? w * s.remainingZone / s.zoneSize : 0.0;
    weightSum += w;
    // Inverts the zone formula of StartOverload to recover the yield stress, from which Average
    // rebuilds a zone that fits the averaged overload.
    yieldStressSum += s.zoneSize > 0.0 ? w * s.overloadK / (2.55 * std::sqrt(s.zoneSize / kZoneFactor)) : 0.0;
}

PointIntegrationState PointIntegrationMap::Average() const
{
    PointIntegrationState s;
    if (weightSum == 0.0) return s;
    s.overloadK = overloadSum / weightSum;
    s.underloadK = underloadSum / weightSum;
    const double ys = yieldStressSum / weightSum;
    const double r = ys != 0.0 ? s.overloadK / (2.55 * ys) : 0.0;
    s.zoneSize = kZoneFactor * r * r;
    s.remainingZone = remainingShareSum / weightSum * s.zoneSize;
    s.active = s.overloadK > 0.0;
    return s;
}
