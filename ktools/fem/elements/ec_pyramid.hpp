#pragma once
// The 5- and 13-node pyramids, both on the cube [-1, 1]^3 with one face collapsed into the apex
// (node 4). They collapse different faces: the 5-node class the face xi = -1 (base on xi = +1),
// the 13-node class the face eta = +1 (base on eta = -1), and they list their triangular faces
// in different orders, so face j of one is not face j of the other for j = 2, 3, 4.
#include "ktools/fem/elements/elem_class.hpp"

namespace KTools {

class ECPyramid5 final : public ElemClass {
public:
    constexpr ECPyramid5() = default;

    int ShapeFunctions(const Vec3D& nat, double* N) const override;
    int ShapeDerivatives(const Vec3D& nat, double dN[][3]) const override;
    bool IsInside(const Vec3D& nat, double tol) const override;
    Vec3D ClampToElem(const Vec3D& nat) const override;
    Vec3D CenterPoint() const override;
    int NumNodes() const override { return 5; }
    int NumEdges() const override { return 8; }
    int NumFaces() const override { return 5; }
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

class ECPyramid13 final : public ElemClass {
public:
    constexpr ECPyramid13() = default;

    int ShapeFunctions(const Vec3D& nat, double* N) const override;
    int ShapeDerivatives(const Vec3D& nat, double dN[][3]) const override;
    bool IsInside(const Vec3D& nat, double tol) const override;
    Vec3D ClampToElem(const Vec3D& nat) const override;
    Vec3D CenterPoint() const override;
    int NumNodes() const override { return 13; }
    int NumEdges() const override { return 8; }
    int NumFaces() const override { return 5; }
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
