#pragma once
// Kink-angle criteria: the angle theta in the plane normal to the front by which a crack deflects
// in the next growth step (0 straight ahead, positive towards the front frame's +y). The
// optimising criteria maximise a measure of the near-tip field on the ray theta over
// [-pi/2, pi/2], built from K_thetatheta, K_rtheta and K_thetaz, optionally divided by a
// direction-dependent toughness. A criterion owns its crack-tip fields; it is built per material
// for one growth step (or, the non-proportional one, per evaluation of the fatigue integration).
#include <memory>

#include "fracture/params/iterators/crack_tip_fields.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/numeric/minimize.hpp"

class CrackGrowth;

namespace FractureParams {

/// Type codes of the criteria.
enum KinkType : int {
    kKinkPlanar = 0,
    kKinkMts = 1,
    kKinkMss = 2,
    kKinkGen = 3,
    kKinkSerr = 4,
    kKinkUser = 5,
    kKinkMnpl = 6,
};

/// Base of the functors whose minimum is the kink angle: Evaluate returns minus a measure.
class FindMaxAngleBase : public KTools::FindMinimum {
public:
    /// The step of the bracketing scan over [-pi/2, pi/2].
    static constexpr double kScanStep = 0.12566370614359174;  // pi / 25

    /// True with the bracket (a, b, c) around the smallest of 26 samples, false when that sample
    /// is -pi/2 or not below 0.46 pi (the measure peaks at an end).
    bool Bracket();
    /// The optimum: Minimize over the bracket, or 0 without one.
    double Optimum();

    /// Toughness of a crack growing in direction d on the plane of normal n (unit vectors in
    /// model axes); params T0..T5, p, q.
    static double DirectionalToughness(const KTools::Vec3D& d, const KTools::Vec3D& n, const double* params);

    double a = 0.0, b = 0.0, c = 0.0, tolerance = 0.0;
    Vec3K K;

protected:
    /// measure / toughness at theta unless noToughness.
    double Scaled(double measure, double theta) const;

    bool noToughness = true;
    KTools::Vec3D e1{1.0, 0.0, 0.0};
    KTools::Vec3D e2{0.0, 1.0, 0.0};
    const double* toughParams = nullptr;  ///< eight values, not owned

    friend class KinkAngleComputer;
    friend class MNPLKinkAngleComputer;
};

class FindMaxTensileAngle : public FindMaxAngleBase {
public:
    double Evaluate(double theta) override;
    const CrackTipFields* fields = nullptr;
};

class FindMaxShearAngle : public FindMaxAngleBase {
public:
    double Evaluate(double theta) override;
    double eta2II = 1.0, eta2III = 1.0;
    const CrackTipFields* fields = nullptr;
};

class FindMaxSERRAngle : public FindMaxAngleBase {
public:
    double Evaluate(double theta) override;
    double eta2II = 1.0, eta2III = 1.0;
    const CrackTipFields* fields = nullptr;
};

/// Effective ranges of a load pair under non-proportional loading with crack closure, from the
/// isotropic first-order kinked-crack factors (no crack-tip fields).
class FindMaxMNPLAngle : public FindMaxAngleBase {
public:
    struct Ranges {
        double dKI = 0.0, dKII = 0.0, dKIII = 0.0;
        double rStar = 0.0;
    };

    double Evaluate(double theta) override;
    /// The effective ranges and kinked stress ratio at theta.
    Ranges EffectiveRanges(double theta) const;
    /// The measure of `mode` (0 tensile, 1 shear, 2 combined) of the ranges, no toughness.
    double Measure(const Ranges& r) const;

    Vec3K kMax, kMin;
    int mode = 2;
    double eta2II = 1.0, eta2III = 1.0;
    double alpha = 3.0, sRatio = 0.3, f2 = 1.0, friction = 0.0;
};

class KinkAngleComputer {
public:
    explicit KinkAngleComputer(int typeCode) : type(typeCode) {}
    virtual ~KinkAngleComputer() = default;
    KinkAngleComputer(const KinkAngleComputer&) = delete;
    KinkAngleComputer& operator=(const KinkAngleComputer&) = delete;

    /// The kink angle (radians) of the factors (KI, KII, KIII).
    virtual double ComputeKinkAngle(const Vec3K& K) = 0;
    /// The context of the user hook; nothing except in the user criterion.
    virtual void SetUserContext(const CrackGrowth* /*growth*/, int /*step*/, int /*front*/, int /*point*/) {}

    /// Stores the front axes (model coordinates) and, for a material that is not isotropic,
    /// rebuilds the crack-tip fields in that frame.
    void SetFrame(const KTools::Vec3D& x, const KTools::Vec3D& y);

    int type;
    bool isotropic = false;
    bool noToughness = true;
    KTools::Vec3D e1{1.0, 0.0, 0.0};
    KTools::Vec3D e2{0.0, 1.0, 0.0};
    double etaII = 1.0, etaIII = 1.0;
    KTools::List<double> toughParams;
    std::unique_ptr<CrackTipFields> fields;
    KTools::MatCompliance compliance;  ///< model axes

protected:
    /// Prepares a functor with this criterion's frame and toughness.
    void Prime(FindMaxAngleBase& f, const Vec3K& K) const;
    /// The optimum of the tensile, shear or energy-release functor.
    double TensileOptimum(const Vec3K& K, double* measure = nullptr) const;
    double ShearOptimum(const Vec3K& K, double* measure = nullptr) const;
    double SerrOptimum(const Vec3K& K) const;
};

class PlanarKinkAngleComputer : public KinkAngleComputer {
public:
    PlanarKinkAngleComputer() : KinkAngleComputer(kKinkPlanar) {}
    double ComputeKinkAngle(const Vec3K& K) override;
};

class MtsKinkAngleComputer : public KinkAngleComputer {
public:
    MtsKinkAngleComputer() : KinkAngleComputer(kKinkMts) {}
    double ComputeKinkAngle(const Vec3K& K) override;
    /// The closed-form isotropic angle; 0 for KI = KII = 0.
    static double ClosedForm(double KI, double KII);
};

class MssKinkAngleComputer : public KinkAngleComputer {
public:
    MssKinkAngleComputer() : KinkAngleComputer(kKinkMss) {}
    double ComputeKinkAngle(const Vec3K& K) override;
};

class GenKinkAngleComputer : public KinkAngleComputer {
public:
    GenKinkAngleComputer() : KinkAngleComputer(kKinkGen) {}
    double ComputeKinkAngle(const Vec3K& K) override;
};

class SerrKinkAngleComputer : public KinkAngleComputer {
public:
    SerrKinkAngleComputer() : KinkAngleComputer(kKinkSerr) {}
    double ComputeKinkAngle(const Vec3K& K) override;
};

/// The user hook on_kink_angle decides; GrowthModel::UserModelError when it is missing or fails.
class UserKinkAngleComputer : public KinkAngleComputer {
public:
    UserKinkAngleComputer() : KinkAngleComputer(kKinkUser) {}
    double ComputeKinkAngle(const Vec3K& K) override;
    void SetUserContext(const CrackGrowth* growthRecord, int stepIndex, int frontIndex, int pointIndex) override;

    const CrackGrowth* growth = nullptr;  ///< not owned
    int step = 0, front = 0, point = 0;
};

/// Non-proportional loading with crack closure: reads its own kMax and kMin.
class MNPLKinkAngleComputer : public KinkAngleComputer {
public:
    MNPLKinkAngleComputer() : KinkAngleComputer(kKinkMnpl) {}
    double ComputeKinkAngle(const Vec3K& K) override;
    /// The measure at theta (no toughness) and the kinked stress ratio R*: Delta K_I,eff in
    /// two-measure mode, else the combined measure.
    void MnplMeasureAt(double theta, double& measure, double& rStar) const;

    bool twoMeasure = false;
    Vec3K kMax, kMin;
    double alpha = 3.0, sRatio = 0.3, f2 = 1.0, friction = 0.0;

private:
    FindMaxMNPLAngle Template(int mode) const;
};

/// A new criterion of the type (an unknown type gives MTS) for the compliance S in model axes,
/// its fields built in the frame (x, y, x cross y). `tough` holds T0..T5, p, q; it is copied only
/// with directional toughness on (noToughness false).
std::unique_ptr<KinkAngleComputer> MakeKinkAngleComputer(int type, double etaII, double etaIII,
                                                         const KTools::MatCompliance& S, const KTools::Vec3D& x,
                                                         const KTools::Vec3D& y, bool noToughness,
                                                         const KTools::List<double>& tough);

}  // namespace FractureParams
