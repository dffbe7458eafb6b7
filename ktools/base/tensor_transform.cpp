#include "ktools/base/tensor_transform.hpp"

namespace KTools {

namespace {

// The index pairs (i, j) of the six components, counted from 0: 11, 22, 33, 12, 23, 31.
constexpr int kFirst[6] = {0, 1, 2, 0, 1, 2};
constexpr int kSecond[6] = {0, 1, 2, 1, 2, 0};

double Cosine(const Basis& frame, int row, int column)
{
    const Vec3D& e = row == 0 ? frame.e1 : row == 1 ? frame.e2 : frame.e3;
    return column == 0 ? e.x : column == 1 ? e.y : e.z;
}

}  // namespace

void StressTransformMatrix(const Basis& frame, double matrix[36])
{
    for (int r = 0; r < 6; ++r) {
        const int i = kFirst[r];
        const int j = kSecond[r];
        for (int col = 0; col < 6; ++col) {
            const int k = kFirst[col];
            const int l = kSecond[col];
            // A normal component enters once, a shear component for both (k, l) and (l, k).
            double value = Cosine(frame, i, k) * Cosine(frame, j, l);
            if (k != l) value += Cosine(frame, i, l) * Cosine(frame, j, k);
            matrix[r * 6 + col] = value;
        }
    }
}

void MultiplyMatrix6(const double matrix[36], const double vector[6], double result[6])
{
    for (int r = 0; r < 6; ++r) {
        double sum = 0.0;
        for (int col = 0; col < 6; ++col) sum += matrix[r * 6 + col] * vector[col];
        result[r] = sum;
    }
}

}  // namespace KTools
