#pragma once
// Stress-ratio corrections of growth-rate models: a GrowthRatioModel turns the nominal stress
// intensity range at a stress ratio R into an effective range, or gives the factor between the
// two, which the equations fold into their parameters. Walker's correction and a crack-closure
// correction with Newman's crack-opening function.
#include <memory>

#include "ktools/base/list.hpp"

/// Newman's crack-opening function f(R) and its constant A0 for constraint factor `alpha` and
/// maximum-to-flow stress ratio `S`; for R < 0 the linear part A0 + c2·A1·R.
struct NewmanClosure {
    double A0 = 0.0, A1 = 0.0, A2 = 0.0, A3 = 0.0;

    NewmanClosure(double alpha, double S);
    /// A0 + A1·R + A2·R² + A3·R³ for R ≥ 0, A0 + c2·A1·R for R < 0.
    double Opening(double R, double c2 = 1.0) const;
};

class GrowthRatioModel {
public:
    virtual ~GrowthRatioModel() = default;
    virtual std::unique_ptr<GrowthRatioModel> Clone() const = 0;
    /// 1 Walker, 2 closure.
    virtual int TypeId() const = 0;
    virtual double EffectiveDK(double dK, double R, const KTools::List<double>& params) const = 0;
    /// ΔKeff / ΔK.
    virtual double Factor(double R, const KTools::List<double>& params) const = 0;
};

/// Walker: ΔKeff = ΔK·(1−R)^(m−1), m = m_pos for R ≥ 0, m_neg below. Parameters m_pos, m_neg.
class WalkerRatioModel : public GrowthRatioModel {
public:
    std::unique_ptr<GrowthRatioModel> Clone() const override;
    int TypeId() const override { return 1; }
    /// In the bi-linear Walker mode (the four "bi_lin_walker" settings C1, C2, N1, N2 all set
    /// and ≥ 0) ΔK is returned unchanged: the bilinear Paris rate applies its own correction.
    double EffectiveDK(double dK, double R, const KTools::List<double>& params) const override;
    double Factor(double R, const KTools::List<double>& params) const override;
    /// Whether the bilinear Paris rate applies per-line Walker corrections of its own (the
    /// "bi_lin_walker" setting MN1 is present); a Walker shift of its parameters would then
    /// correct twice.
    static bool BiLinearRateCorrects();
};

/// Closure: ΔKeff = ΔK·(1 − f(R))/(1 − R) with Newman's f. Parameters alpha, flow_ratio.
class ClosureRatioModel : public GrowthRatioModel {
public:
    std::unique_ptr<GrowthRatioModel> Clone() const override;
    int TypeId() const override { return 2; }
    double EffectiveDK(double dK, double R, const KTools::List<double>& params) const override;
    double Factor(double R, const KTools::List<double>& params) const override;
};
