/*
 * Writes every entry of T: rows 0 to 2 give the new normal strains, rows 3 to 5 the new
 * engineering shears.
 */
#include "fracture/params/iterators/tensor_transform6.hpp"

namespace FractureParams {

void TensorTransform6(const double (&R)[3][3], double (&T)[6][6]) {
    for (int i = 0; i < 3; ++i) {
        T[i][0] = R[i][0] * R[i][0];
        T[i][1] = R[i][1] * R[i][1];
        T[i][2] = R[i][2] * R[i][2];
        T[i][3] = R[i][0] * R[i][1];
        T[i][4] = R[i][1] * R[i][2];
        T[i][5] = R[i][0] * R[i][2];
    }
    static constexpr int kPair[3][2] = {{0, 1}, {1, 2}, {0, 2}};  // xy, yz, xz
    for (int p = 0; p < 3; ++p) {
        const int i = kPair[p][0], j = kPair[p][1];
        double* row = T[3 + p];
        // A shear row is twice the tensor shear: a unit xx strain turned 45 degrees about z gives
        // xy' = 2 * 0.7071 * (-0.7071) = -1.
        row[0] = 2.0 * R[i][0] * R[j][0];
        row[1] = 2.0 * R[i][1] * R[j][1];
        row[2] = 2.0 * R[i][2] * R[j][2];
        row[3] = R[i][0] * R[j][1] + R[i][1] * R[j][0];
        row[4] = R[i][1] * R[j][2] + R[i][2] * R[j][1];
        row[5] = R[i][0] * R[j][2] + R[i][2] * R[j][0];
    }
}

}  // namespace FractureParams
