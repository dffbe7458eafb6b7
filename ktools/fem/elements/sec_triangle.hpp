#pragma once
// The 3- and 6-node triangle faces: the planar triangles (ECTriangle3, ECTriangle6) seen as
// faces in space. Shape functions, derivatives, inside test, clamp, edge table and midside
// ends are those of the planar twin.
#include "ktools/fem/elements/surf_elem_class.hpp"

namespace KTools {

class SECTriangle3 final : public SurfElemClass {
public:
    constexpr SECTriangle3() = default;

    int ShapeFunctions(const Vec3D& nat, double* N) const override;
    int CornerShapeFunctions(const Vec3D& nat, double* N) const override;
    int ShapeDerivatives(const Vec3D& nat, double dN[][3]) const override;
    int SecondDerivatives(const Vec3D& nat, double d2N[][3]) const override;
    bool IsInside(const Vec3D& nat, double tol) const override;
    Vec3D ClampToElem(const Vec3D& nat) const override;
    Vec2D NodeNatCoords(int node) const override;
    Vec2D CenterPoint() const override;
    void GaussPoints(Vec2D pts[4], double w[4]) const override;
    int NumEdges() const override { return 3; }
    int NumNodes() const override { return 3; }
    int NumCorners() const override { return 3; }
    const int* EdgeNodes(int edge) const override;
    void MidsideEnds(int node, int& end1, int& end2) const override;
    void ExtrapolateMatrices(const List<FullTensor>& pointValues, List<FullTensor>& nodeValues) const override;
    void ExtrapolateTensors(const List<ColTensor>& pointValues, List<ColTensor>& nodeValues) const override;
    void ExtrapolateVectors(const List<Vec3D>& pointValues, List<Vec3D>& nodeValues) const override;
    void ExtrapolateScalars(const List<double>& pointValues, List<double>& nodeValues) const override;
};

class SECTriangle6 final : public SurfElemClass {
public:
    constexpr SECTriangle6() = default;

    int ShapeFunctions(const Vec3D& nat, double* N) const override;
    int CornerShapeFunctions(const Vec3D& nat, double* N) const override;
    int ShapeDerivatives(const Vec3D& nat, double dN[][3]) const override;
    int SecondDerivatives(const Vec3D& nat, double d2N[][3]) const override;
    bool IsInside(const Vec3D& nat, double tol) const override;
    Vec3D ClampToElem(const Vec3D& nat) const override;
    Vec2D NodeNatCoords(int node) const override;
    Vec2D CenterPoint() const override;
    void GaussPoints(Vec2D pts[4], double w[4]) const override;
    int NumEdges() const override { return 3; }
    int NumNodes() const override { return 6; }
    int NumCorners() const override { return 3; }
    const int* EdgeNodes(int edge) const override;
    void MidsideEnds(int node, int& end1, int& end2) const override;
    void ExtrapolateMatrices(const List<FullTensor>& pointValues, List<FullTensor>& nodeValues) const override;
    void ExtrapolateTensors(const List<ColTensor>& pointValues, List<ColTensor>& nodeValues) const override;
    void ExtrapolateVectors(const List<Vec3D>& pointValues, List<Vec3D>& nodeValues) const override;
    void ExtrapolateScalars(const List<double>& pointValues, List<double>& nodeValues) const override;
};

}  // namespace KTools
