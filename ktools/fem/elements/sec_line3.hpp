#pragma once
// The three-node line: nodes 0 and 1 at xi = -1 and +1, the midside node 2 at xi = 0; eta is
// ignored. It has no second tangent, so its area element, area and integrals are all 0.
#include "ktools/fem/elements/surf_elem_class.hpp"

namespace KTools {

class SECLine3 final : public SurfElemClass {
public:
    constexpr SECLine3() = default;

    int ShapeFunctions(const Vec3D& nat, double* N) const override;
    int CornerShapeFunctions(const Vec3D& nat, double* N) const override;
    int ShapeDerivatives(const Vec3D& nat, double dN[][3]) const override;
    int SecondDerivatives(const Vec3D& nat, double d2N[][3]) const override;
    bool IsInside(const Vec3D& nat, double tol) const override;
    Vec3D ClampToElem(const Vec3D& nat) const override;
    Vec2D NodeNatCoords(int node) const override;
    bool IsAtNode(const Vec2D& nat) const override;
    Vec2D CenterPoint() const override;
    void GaussPoints(Vec2D pts[4], double w[4]) const override;
    int NumEdges() const override { return 0; }
    int NumNodes() const override { return 3; }
    int NumCorners() const override { return 2; }
    /// Rows (0, -1) and (1, -1), two entries each.
    const int* EdgeNodes(int edge) const override;
    /// (0, 1) for every node.
    void MidsideEnds(int node, int& end1, int& end2) const override;
    void ExtrapolateMatrices(const List<FullTensor>& pointValues, List<FullTensor>& nodeValues) const override;
    void ExtrapolateTensors(const List<ColTensor>& pointValues, List<ColTensor>& nodeValues) const override;
    void ExtrapolateVectors(const List<Vec3D>& pointValues, List<Vec3D>& nodeValues) const override;
    void ExtrapolateScalars(const List<double>& pointValues, List<double>& nodeValues) const override;
};

}  // namespace KTools
