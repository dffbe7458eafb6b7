#pragma once
// The 6- and 15-node wedges: the unit triangle in (xi, eta) times a thickness coordinate zeta.
// The two classes differ in more than their midside nodes: the 6-node class has zeta in [0, 1]
// and corners 0, 1, 2 at (1, 0), (0, 1), (0, 0); the 15-node class has zeta in [-1, 1] and
// corners 0, 1, 2 at (0, 0), (0, 1), (1, 0). Both share the face tables, so the 6-node class's
// natural frame is mirrored against them: an element whose faces point outwards has a negative
// Jacobian determinant in it.
#include "ktools/fem/elements/elem_class.hpp"

namespace KTools {

class ECWedge6 final : public ElemClass {
public:
    constexpr ECWedge6() = default;

    int ShapeFunctions(const Vec3D& nat, double* N) const override;
    int ShapeDerivatives(const Vec3D& nat, double dN[][3]) const override;
    bool IsInside(const Vec3D& nat, double tol) const override;
    Vec3D ClampToElem(const Vec3D& nat) const override;
    Vec3D CenterPoint() const override;
    int NumNodes() const override { return 6; }
    int NumEdges() const override { return 9; }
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

class ECWedge15 final : public ElemClass {
public:
    constexpr ECWedge15() = default;

    int ShapeFunctions(const Vec3D& nat, double* N) const override;
    int ShapeDerivatives(const Vec3D& nat, double dN[][3]) const override;
    bool IsInside(const Vec3D& nat, double tol) const override;
    Vec3D ClampToElem(const Vec3D& nat) const override;
    Vec3D CenterPoint() const override;
    int NumNodes() const override { return 15; }
    int NumEdges() const override { return 9; }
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
