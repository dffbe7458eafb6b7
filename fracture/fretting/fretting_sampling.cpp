// Contact-point sampling: the local frames and the stresses at contact locations. Least bodies
// until the sampling lands: no frame is found and every read fails, which the sweeps treat as
// missing results.
#include "fracture/fretting/fretting_life.hpp"

namespace Fretting {

void FrettingNucleationLife::BuildLocalFrames() { frames_ready = true; }

bool FrettingNucleationLife::GetNodeSection(int, int&) const { return false; }

void FrettingNucleationLife::GetNodeStress(int, const Basis&, KTools::ColTensor&, KTools::ColTensor&) {}

void FrettingNucleationLife::GetPointStress(const OppositePoint&, const Basis&, KTools::ColTensor&,
                                            KTools::ColTensor&)
{
}

bool FrettingNucleationLife::FacetStress(const FacetNode&, const KTools::ResultsId&, KTools::ColTensor&)
{
    return false;
}

bool FrettingNucleationLife::FacetBasis(const FacetNode&, Basis&) const { return false; }

double FrettingNucleationLife::ResidualStressAt(const KTools::Vec3D&) const { return 0.0; }

double FrettingNucleationLife::AveragedResidualStressAt(const KTools::Vec3D&) const { return 0.0; }

}  // namespace Fretting
