#pragma once
// The planar 4- and 8-node quadrilaterals on the square [-1, 1]^2: corners 0 to 3 at (-1, -1),
// (1, -1), (1, 1), (-1, 1); the 8-node class adds the side midpoints 4 to 7. zeta is ignored.
// A face of a planar class is a side of the element (its edge row).
#include "ktools/fem/elements/elem_class.hpp"

namespace KTools {

class ECQuadrilateral4 final : public ElemClass {
public:
    constexpr ECQuadrilateral4() = default;

    int ShapeFunctions(const Vec3D& nat, double* N) const override;
    int ShapeDerivatives(const Vec3D& nat, double dN[][3]) const override;
    bool IsInside(const Vec3D& nat, double tol) const override;
    Vec3D ClampToElem(const Vec3D& nat) const override;
    Vec3D CenterPoint() const override;
    int NumNodes() const override { return 4; }
    int NumEdges() const override { return 4; }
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

class ECQuadrilateral8 final : public ElemClass {
public:
    constexpr ECQuadrilateral8() = default;

    int ShapeFunctions(const Vec3D& nat, double* N) const override;
    int ShapeDerivatives(const Vec3D& nat, double dN[][3]) const override;
    bool IsInside(const Vec3D& nat, double tol) const override;
    Vec3D ClampToElem(const Vec3D& nat) const override;
    Vec3D CenterPoint() const override;
    int NumNodes() const override { return 8; }
    int NumEdges() const override { return 4; }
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
