#include "ktools/fem/elements/elem_class.hpp"

namespace KTools {

// Every class overrides these; the base versions leave the caller's list untouched.
void ElemClass::ExtrapolateMatrices(const List<FullTensor>&, List<FullTensor>&) const {}
void ElemClass::ExtrapolateTensors(const List<ColTensor>&, List<ColTensor>&) const {}
void ElemClass::ExtrapolateVectors(const List<Vec3D>&, List<Vec3D>&) const {}
void ElemClass::ExtrapolateScalars(const List<double>&, List<double>&) const {}

}  // namespace KTools
