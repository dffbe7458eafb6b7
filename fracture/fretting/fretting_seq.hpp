#pragma once
// FrettingNucleationSeq: the equivalent-stress fretting model. Every closed contact node (or,
// with element-centroid averaging, every contact facet) is rated by an effective stress of the two
// load cases' stress tensors; the effective stresses of each side are scaled by a size factor
// that grows with the highly stressed area, (sum over the side of (s_i / s_max)^alpha A_i /
// |fs1|)^(1 / alpha), and each scaled value is turned into cycles on the life curve.
#include "fracture/fretting/fretting_life.hpp"

namespace Fretting {

class FrettingNucleationSeq : public FrettingNucleationLife {
public:
    /// Reads "a", "b", "c", "d", "w", "alpha", "fs1" and "scale".
    FrettingNucleationSeq(const KTools::Dict<KTools::String, double>& params, int averagingMode);

    /// False (with a logged warning) for a missing key, a life curve that does not fall, fs1 of
    /// 0 or not finite, and a size factor that is not finite.
    bool Compute() override;
    void PrintParameters(std::ostream& out) const override;
    void PrintResults(std::ostream& out, const char* firstTitle, const char* secondTitle) const override;

    /// 0.5 dsigma^w sigma_max^(1 - w) of the maximum-case and minimum-case local tensors, 0 when
    /// sigma_max is negative or the value is not a number.
    double EffectiveStress(const KTools::ColTensor& maxStress, const KTools::ColTensor& minStress) const;

    /// One location of a side with its effective stress and the area it stands for.
    struct SideValue {
        FacetNode location;
        double value = 0.0;
        double area = 0.0;
    };

    /// The size factor of a side, 0 when no value is positive; false when it is not finite.
    bool SizeFactor(const KTools::List<SideValue>& side, double& factor) const;
    /// Scales the side's values by its size factor and enters the cycles and the scaled values
    /// under the locations; raises `seq_corr_max`. False (nothing entered) when the factor is
    /// not finite.
    bool CorrectSide(const KTools::List<SideValue>& side, KTools::Dict<FacetNode, double>& cycles,
                     KTools::Dict<FacetNode, double>& params);

    double w = 0.0;
    double alpha = 0.0;
    double fs1 = 0.0;
    double seq_max = 0.0;       ///< largest effective stress before the size correction
    double seq_corr_max = 0.0;  ///< largest after it

private:
    bool NodeSweeps();
    bool FacetSweeps();
    /// Both load cases' stresses of a facet rotated into its frame, with the residual stress.
    void FacetLocalStresses(const FacetNode& facet, Basis& frame, KTools::ColTensor& maxStress,
                            KTools::ColTensor& minStress);
    void Critical(bool contactSide, int id, const KTools::Vec3D& point, const Basis& frame,
                  const KTools::ColTensor& maxStress, const KTools::ColTensor& minStress);
    bool Finish(bool sidesCorrected);
};

}  // namespace Fretting
