#pragma once
// Rotation of a symmetric tensor held as six components (11, 22, 33, 12, 23, 31, tensor shear
// components, the order of KTools::ColTensor) into a local frame: the 6 x 6 transformation
// matrix of the frame's direction cosines and the product of such a matrix with six components.
#include "ktools/base/basis.hpp"

namespace KTools {

/// Fills `matrix` (36 doubles, row by row) so that it maps a stress in the global axes to the
/// frame whose rows e1, e2, e3 are the direction cosines l (l_ij = component j of e_i):
/// s'_ij = sum over k, l of l_ik l_jl s_kl. Row 11 is (l11^2, l12^2, l13^2, 2 l11 l12,
/// 2 l12 l13, 2 l13 l11), row 12 (l11 l21, l12 l22, l13 l23, l11 l22 + l12 l21,
/// l12 l23 + l13 l22, l13 l21 + l11 l23), the other rows by the same pattern.
void StressTransformMatrix(const Basis& frame, double matrix[36]);

/// result = matrix (6 x 6, row by row) times vector; `result` must not alias `vector`.
void MultiplyMatrix6(const double matrix[36], const double vector[6], double result[6]);

}  // namespace KTools
