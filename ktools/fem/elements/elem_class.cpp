#include "ktools/fem/elements/elem_class.hpp"

namespace KTools {

// The classes without an extrapolation rule keep these: the caller's list is left untouched.
void ElemClass::ExtrapolateMatrices(const List<FullTensor>&, List<FullTensor>&) const {}
void ElemClass::ExtrapolateTensors(const List<ColTensor>&, List<ColTensor>&) const {}
void ElemClass::ExtrapolateVectors(const List<Vec3D>&, List<Vec3D>&) const {}
void ElemClass::ExtrapolateScalars(const List<double>&, List<double>&) const {}

}  // namespace KTools
