#pragma once
// What a growth-rate entry (CrackGrowthRate) needs of a growth-rate model, declared here so that
// the analysis records can own and store models whose classes live in the growth-rate library:
// the records of one rate evaluation, the model interface, and the factory that the growth-rate
// library registers so that a CRACK_GROWTH_RATE section can make its models.
#include <cfloat>
#include <iosfwd>
#include <memory>

#include "ktools/io/file_iterator.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"

/// The result of one rate evaluation. Status 0: the range lies between threshold and critical
/// limit and `rate` holds; 1: above the critical limit (rate DBL_MAX, threshold values 0);
/// 2: below the threshold (rate 0, critical values DBL_MAX).
struct GrowthRateResult {
    double rate = 0.0;
    double dKThreshold = 0.0;
    double dKCritical = DBL_MAX;
    double rateThreshold = 0.0;
    double rateCritical = DBL_MAX;
    int status = 0;
};

/// The state of one crack-front point handed through a rate evaluation, in the caller's units.
struct GrowthPointState {
    static constexpr int kTemperatureKnown = 0x1;

    int flags = 0;              ///< kTemperatureKnown when `temperature` holds
    double temperature = 0.0;
    double yieldStress = 0.0;
};

/// Resolved SIFs on the four octahedral slip planes of a single crystal.
struct SlipPlaneData {
    double ka[4] = {0.0, 0.0, 0.0, 0.0};
    double kb[4] = {0.0, 0.0, 0.0, 0.0};
    double unused[8] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    double theta[4] = {0.0, 0.0, 0.0, 0.0};  ///< radians
};

/// One growth-rate model (a rate per cycle or per unit time) as a growth-rate entry uses it.
/// Arguments and results are in the caller's packed Units code; the model converts.
class GrowthRateModel {
public:
    virtual ~GrowthRateModel() = default;

    virtual std::unique_ptr<GrowthRateModel> CloneModel() const = 0;
    /// 1 for a rate per unit time (da/dt against K), 0 for a rate per cycle.
    virtual int IsTimeRate() const = 0;

    virtual GrowthRateResult Rate(double dK, double R, int units, const GrowthPointState* state) const = 0;
    virtual GrowthRateResult RateSlip(double dK, double R, const SlipPlaneData* slip, int units,
                                      const GrowthPointState* state) const = 0;
    virtual double ThresholdDK(double R, int units, const GrowthPointState* state) const = 0;
    virtual double CriticalDK(double R, int units, const GrowthPointState* state) const = 0;
    virtual bool UsesSlipPlanes() const = 0;
    /// The equation needs a temperature, or the model holds more than one temperature entry.
    virtual bool DependsOnTemperature() const = 0;
    virtual bool NeedsYieldStress() const = 0;
    /// (depth, yield stress) pairs of a model whose yield stress is tabulated; else empty.
    virtual KTools::List<KTools::UPair<double>> GetYieldStressTable() const = 0;
    /// Switches the thresholds of the model's equation on or off.
    virtual void SetUseThreshold(bool on) = 0;

    /// Reads the header lines after the three keyword lines, then the body (file form).
    virtual void ReadHeader(KTools::FileIterator& it) = 0;
    /// Writes every header line and then the body, each line starting with `indent`.
    virtual void WriteHeader(std::ostream& out, const KTools::String& indent) const = 0;
    /// The list form (script arguments): reads the header lines after line `index` and the
    /// body, leaving `index` on the last line read. A model without a list form reads nothing.
    virtual void ReadHeaderLines(int& /*index*/, const KTools::List<KTools::String>& /*lines*/) {}
    /// Appends the header lines and the body lines of the list form.
    virtual void WriteHeaderLines(KTools::List<KTools::String>& /*lines*/) const {}
};

/// Makes an empty model: kind 0 per cycle / 1 per unit time, the equation's type id, the ratio
/// id (0 NONE, 1 WALKER, 2 CLOSURE, 3 TABLE), the temperature mode and the two capped flags.
using GrowthRateModelFactory = std::unique_ptr<GrowthRateModel> (*)(int kind, int typeId, int ratioId,
                                                                    int tempMode, bool ratioCapped,
                                                                    bool tempCapped);
