#pragma once
// The planar 3- and 6-node triangles on the unit triangle in (xi, eta): corner 0 at the origin,
// 1 at (1, 0), 2 at (0, 1); the 6-node class adds the side midpoints 3, 4, 5. zeta is ignored.
// A face of a planar class is a side of the element (its edge row).
#include "ktools/fem/elements/elem_class.hpp"

namespace KTools {

class ECTriangle3 final : public ElemClass {
public:
    constexpr ECTriangle3() = default;

    int ShapeFunctions(const Vec3D& nat, double* N) const override;
    int ShapeDerivatives(const Vec3D& nat, double dN[][3]) const override;
    bool IsInside(const Vec3D& nat, double tol) const override;
    Vec3D ClampToElem(const Vec3D& nat) const override;
    Vec3D CenterPoint() const override;
    int NumNodes() const override { return 3; }
    int NumEdges() const override { return 3; }
    int NumFaces() const override { return 3; }
    int NumFaceNodes(int face) const override;
    int NumFaceCorners(int face) const override;
    const int* EdgeNodes(int edge) const override;
    const int* FaceNodes(int face) const override;
    const int* FaceCorners(int face) const override;
    int OppositeNode(int face) const override;
    void MidsideEnds(int node, int& end1, int& end2) const override;
    void ExtrapolateMatrices(const List<FullTensor>& pointValues, List<FullTensor>& nodeValues) const override;
    void ExtrapolateTensors(const List<ColTensor>& pointValues, List<ColTensor>& nodeValues) const override;
    void ExtrapolateVectors(const List<Vec3D>& pointValues, List<Vec3D>& nodeValues) const override;
    void ExtrapolateScalars(const List<double>& pointValues, List<double>& nodeValues) const override;
};

class ECTriangle6 final : public ElemClass {
public:
    constexpr ECTriangle6() = default;

    int ShapeFunctions(const Vec3D& nat, double* N) const override;
    int ShapeDerivatives(const Vec3D& nat, double dN[][3]) const override;
    bool IsInside(const Vec3D& nat, double tol) const override;
    Vec3D ClampToElem(const Vec3D& nat) const override;
    Vec3D CenterPoint() const override;
    int NumNodes() const override { return 6; }
    int NumEdges() const override { return 3; }
    int NumFaces() const override { return 3; }
    int NumFaceNodes(int face) const override;
    int NumFaceCorners(int face) const override;
    const int* EdgeNodes(int edge) const override;
    const int* FaceNodes(int face) const override;
    const int* FaceCorners(int face) const override;
    int OppositeNode(int face) const override;
    void MidsideEnds(int node, int& end1, int& end2) const override;
    void ExtrapolateMatrices(const List<FullTensor>& pointValues, List<FullTensor>& nodeValues) const override;
    void ExtrapolateTensors(const List<ColTensor>& pointValues, List<ColTensor>& nodeValues) const override;
    void ExtrapolateVectors(const List<Vec3D>& pointValues, List<Vec3D>& nodeValues) const override;
    void ExtrapolateScalars(const List<double>& pointValues, List<double>& nodeValues) const override;
};

}  // namespace KTools
