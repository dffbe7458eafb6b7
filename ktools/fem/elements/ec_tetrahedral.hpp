#pragma once
// The 4- and 10-node tetrahedra on the unit tetrahedron xi, eta, zeta >= 0,
// xi + eta + zeta <= 1. Corner 3 sits at the natural origin, corners 0, 1, 2 at the unit points
// of xi, eta, zeta; the 10-node class adds the midpoints of the six edges (nodes 4 to 9).
#include "ktools/fem/elements/elem_class.hpp"

namespace KTools {

class ECTetrahedral4 final : public ElemClass {
public:
    constexpr ECTetrahedral4() = default;

    int ShapeFunctions(const Vec3D& nat, double* N) const override;
    int ShapeDerivatives(const Vec3D& nat, double dN[][3]) const override;
    bool IsInside(const Vec3D& nat, double tol) const override;
    Vec3D ClampToElem(const Vec3D& nat) const override;
    Vec3D CenterPoint() const override;
    int NumNodes() const override { return 4; }
    int NumEdges() const override { return 6; }
    int NumFaces() const override { return 4; }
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

class ECTetrahedral10 final : public ElemClass {
public:
    constexpr ECTetrahedral10() = default;

    int ShapeFunctions(const Vec3D& nat, double* N) const override;
    int ShapeDerivatives(const Vec3D& nat, double dN[][3]) const override;
    bool IsInside(const Vec3D& nat, double tol) const override;
    Vec3D ClampToElem(const Vec3D& nat) const override;
    Vec3D CenterPoint() const override;
    int NumNodes() const override { return 10; }
    int NumEdges() const override { return 6; }
    int NumFaces() const override { return 4; }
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
