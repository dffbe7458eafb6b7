#pragma once
// Growth-rate equations: fifteen closed-form or delegated laws for the crack growth rate per
// cycle (da/dN against ΔK and R) or per unit time (da/dt against K). An equation holds no
// parameter values: every operation is handed the parameter row that its data object picked
// or interpolated (the stored parameters, then the derived values AddDerivedParams appends).
// Rows and limits are in the equation's own `units`; Rate gets the caller's unit code only to
// convert the point state's temperature and yield stress.
#include <cmath>
#include <memory>

#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "records/growth/growth_rate_model.hpp"

namespace GrowthModel {

/// A growth-rate model cannot be evaluated (a NASGRO critical limit that fails).
class GrowthModelError : public KTools::TextError {
public:
    GrowthModelError() = default;
    explicit GrowthModelError(const KTools::String& why) : TextError(why), what(why) {}
    KTools::String what;
};

/// A user growth model cannot be evaluated: its hook file is not loaded or the hook failed.
class UserModelError : public KTools::TextError {
public:
    UserModelError() = default;
    explicit UserModelError(const KTools::String& hookName) : hook(hookName) {}
    KTools::String hook;  ///< the hook (or hook file) that failed
};

}  // namespace GrowthModel

using GrowthRow = KTools::List<double>;
using GrowthTable = KTools::List<KTools::UPair<double>>;

class GrowthBaseModel {
public:
    virtual ~GrowthBaseModel() = default;

    virtual std::unique_ptr<GrowthBaseModel> Clone() const = 0;
    virtual bool UsesSlipPlanes() const { return false; }
    virtual void AddDerivedParams(double /*temperature*/, double /*R*/, GrowthRow& /*params*/) const {}
    virtual int TypeId() const = 0;
    virtual void ThresholdSlip(double R, const SlipPlaneData* slip, const GrowthRow& params,
                               const GrowthPointState* state, double& dKth, double& rateTh) const;
    virtual void Threshold(double R, const GrowthRow& params, const GrowthPointState* state, double& dKth,
                           double& rateTh) const = 0;
    virtual void CriticalSlip(double R, const SlipPlaneData* slip, const GrowthRow& params,
                              const GrowthPointState* state, double& dKc, double& rateC) const;
    virtual void Critical(double R, const GrowthRow& params, const GrowthPointState* state, double& dKc,
                          double& rateC) const = 0;
    virtual double RateSlip(double dK, double R, const SlipPlaneData* slip, const GrowthRow& params, int units,
                            const GrowthPointState* state) const;
    virtual double Rate(double dK, double R, const GrowthRow& params, int units,
                        const GrowthPointState* state) const = 0;
    virtual bool NeedsTemperature() const { return false; }
    virtual bool NeedsYieldStress() const { return false; }
    virtual bool HasYieldStressParam() const { return false; }
    virtual bool UsesStressRatio() const { return false; }
    virtual bool InterpolatesRates() const { return false; }
    /// The row between a low (weight 1 − t) and a high row; linear when `linear`.
    virtual GrowthRow InterpolateParams(double R, double t, bool linear, const GrowthRow& low,
                                        const GrowthRow& high) const;
    /// Folds ΔKeff = s·ΔK into the parameters.
    virtual GrowthRow ShiftParams(double s, double R, const GrowthRow& params) const;
    virtual GrowthTable ShiftTable(double s, double R, int units, const GrowthTable& table) const;
    virtual GrowthRateResult RateBetweenTemps(double dK, double R, int units, double t, const GrowthRow& low,
                                              const GrowthRow& high) const;

    int units = 0;             ///< packed Units code of the parameters
    bool useThreshold = true;  ///< false: Threshold reports (0, 0) (not the NASGRO models)
};

/// The equation of a type id (0 to 14), or null.
std::unique_ptr<GrowthBaseModel> MakeGrowthBaseModel(int typeId);

#define KEL_GROWTH_EQUATION(Name, Id)                                                                        \
    class Name : public GrowthBaseModel {                                                                    \
    public:                                                                                                  \
        std::unique_ptr<GrowthBaseModel> Clone() const override { return std::make_unique<Name>(*this); }   \
        int TypeId() const override { return Id; }                                                           \
        void Threshold(double R, const GrowthRow& params, const GrowthPointState* state, double& dKth,       \
                       double& rateTh) const override;                                                       \
        void Critical(double R, const GrowthRow& params, const GrowthPointState* state, double& dKc,         \
                      double& rateC) const override;                                                         \
        double Rate(double dK, double R, const GrowthRow& params, int units,                                 \
                    const GrowthPointState* state) const override;

KEL_GROWTH_EQUATION(ParisBaseModel, 0)
    void AddDerivedParams(double temperature, double R, GrowthRow& params) const override;
    GrowthRow InterpolateParams(double R, double t, bool linear, const GrowthRow& low,
                                const GrowthRow& high) const override;
    GrowthRow ShiftParams(double s, double R, const GrowthRow& params) const override;

private:
    /// The last critical limit with the inputs it was computed from (NaN: none yet).
    struct CriticalMemo {
        double R, C, n, Kc, dKc, rateC;
    };
    mutable CriticalMemo memo_{NAN, NAN, NAN, NAN, 0.0, 0.0};
};

KEL_GROWTH_EQUATION(BiParisBaseModel, 1)
    void AddDerivedParams(double temperature, double R, GrowthRow& params) const override;
    GrowthRow InterpolateParams(double R, double t, bool linear, const GrowthRow& low,
                                const GrowthRow& high) const override;
    GrowthRow ShiftParams(double s, double R, const GrowthRow& params) const override;
};

KEL_GROWTH_EQUATION(SigmoidalBaseModel, 2)
    GrowthRow InterpolateParams(double R, double t, bool linear, const GrowthRow& low,
                                const GrowthRow& high) const override;
    GrowthRow ShiftParams(double s, double R, const GrowthRow& params) const override;
};

KEL_GROWTH_EQUATION(SinhBaseModel, 3)
    GrowthRow InterpolateParams(double R, double t, bool linear, const GrowthRow& low,
                                const GrowthRow& high) const override;
    GrowthRow ShiftParams(double s, double R, const GrowthRow& params) const override;
};

KEL_GROWTH_EQUATION(SxAccParisBaseModel, 4)
    bool UsesSlipPlanes() const override { return true; }
    void AddDerivedParams(double temperature, double R, GrowthRow& params) const override;
    void ThresholdSlip(double R, const SlipPlaneData* slip, const GrowthRow& params, const GrowthPointState* state,
                       double& dKth, double& rateTh) const override;
    void CriticalSlip(double R, const SlipPlaneData* slip, const GrowthRow& params, const GrowthPointState* state,
                      double& dKc, double& rateC) const override;
    double RateSlip(double dK, double R, const SlipPlaneData* slip, const GrowthRow& params, int units,
                    const GrowthPointState* state) const override;
    GrowthRow InterpolateParams(double R, double t, bool linear, const GrowthRow& low,
                                const GrowthRow& high) const override;
    GrowthRow ShiftParams(double s, double R, const GrowthRow& params) const override;
};

/// The last limits of a NASGRO equation with the exact row and R they came from: the growth
/// integration asks them at one R for many ΔK, and each costs several evaluations of the
/// equation. A repeated question gets the bit-identical answer (no crack length is ever passed,
/// so a fresh set gives the same result every time).
struct NasgroLimitMemo {
    bool Matches(const GrowthRow& row, double R) const;
    void Store(const GrowthRow& row, double R, double dK, double rate);

    GrowthRow row;
    double R = 0.0, dK = 0.0, rate = 0.0;
    bool valid = false;
};

KEL_GROWTH_EQUATION(NasgroV3BaseModel, 5)
    bool UsesStressRatio() const override { return true; }
    bool InterpolatesRates() const override { return true; }
    GrowthRateResult RateBetweenTemps(double dK, double R, int units, double t, const GrowthRow& low,
                                      const GrowthRow& high) const override;

private:
    mutable NasgroLimitMemo threshold_, critical_;
    mutable bool a0Said_ = false;  ///< the note that a0 takes no part, said once per model
};

KEL_GROWTH_EQUATION(NasgroV4BaseModel, 6)
    bool UsesStressRatio() const override { return true; }
    bool InterpolatesRates() const override { return true; }
    GrowthRateResult RateBetweenTemps(double dK, double R, int units, double t, const GrowthRow& low,
                                      const GrowthRow& high) const override;

private:
    mutable NasgroLimitMemo threshold_, critical_;
    mutable bool a0Said_ = false;  ///< the note that a0 takes no part, said once per model
};

KEL_GROWTH_EQUATION(PowerLawBaseModel, 7)
    void AddDerivedParams(double temperature, double R, GrowthRow& params) const override;
    GrowthRow InterpolateParams(double R, double t, bool linear, const GrowthRow& low,
                                const GrowthRow& high) const override;
};

KEL_GROWTH_EQUATION(TerachiBaseModel, 8)
    bool NeedsTemperature() const override { return true; }
    bool NeedsYieldStress() const override { return true; }
    bool HasYieldStressParam() const override { return true; }
};

KEL_GROWTH_EQUATION(TableBaseModel, 9)
    GrowthTable ShiftTable(double s, double R, int units, const GrowthTable& table) const override;
};

KEL_GROWTH_EQUATION(WTKRBaseModel, 10)
    bool UsesStressRatio() const override { return true; }
};

KEL_GROWTH_EQUATION(ModHartmanSchijveBaseModel, 11)
    bool UsesStressRatio() const override { return true; }
};

KEL_GROWTH_EQUATION(CometBaseModel, 12)
    bool NeedsTemperature() const override { return true; }
    void AddDerivedParams(double temperature, double R, GrowthRow& params) const override;
    GrowthRow InterpolateParams(double R, double t, bool linear, const GrowthRow& low,
                                const GrowthRow& high) const override;
};

KEL_GROWTH_EQUATION(UserBaseModel, 13)
};

KEL_GROWTH_EQUATION(UserTimeBaseModel, 14)
};

#undef KEL_GROWTH_EQUATION
