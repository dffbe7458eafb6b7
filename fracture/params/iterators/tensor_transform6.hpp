#pragma once
// The 6 x 6 transformation of six-component tensors (xx, yy, zz, xy, yz, xz) with engineering
// shear components, from a rotation whose rows are the new axes in the old frame.

namespace FractureParams {

/// T such that v' = T v for strains with engineering shears; compliances turn as T S T^T.
void TensorTransform6(const double (&R)[3][3], double (&T)[6][6]);

}  // namespace FractureParams
