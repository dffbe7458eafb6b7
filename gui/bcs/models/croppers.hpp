#pragma once
// The croppers of the interactive crop: small value objects that decide which elements of a
// model survive a cut. The geometric ones classify points (the model's nodes) against a
// principal plane, a plane by normal and offset, a plane through three points, a dragged box or
// a dragged cylinder; the id ones name elements directly (by material, by element group, from a
// retained-elements file, picked one by one). Each can draw its cutting geometry into a display
// (group "cut"; the three-point cropper also "point"). Classification and the outlines'
// geometry are plain code; nothing here knows a toolkit.
//
// The Cropper interface's operations: "All Nodes In" is
// `removeIfAnyNodeOutside` / RemoveIfAnyNodeOutside(), "uses element ids" is SelectsByIds(),
// "retains the listed ids" is KeepsListedIds(), the id set is GetIdSet().
#include <array>

#include "coupling/crop_model.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

class DisplayObject;

namespace KTools {
class FemModel;
}

/// A cropper with a type code and the drawing of its cutting geometry.
class CropperDisp : public Cropper {
public:
    /// Type codes (`kind`). The preview treats kElemGroup and kFromFile specially.
    enum Kind : int {
        kCartPlane = 2,
        kNormalPlane = 4,
        kThreePoint = 5,
        kDragBox = 6,
        kDragCylinder = 7,
        kElemByElem = 7,
        kMaterial = 8,
        kElemGroup = 9,
        kFromFile = 10,
    };

    // Public and virtual, so a cropper held through this base is always deleted whole.
    virtual ~CropperDisp() = default;

    /// Draws the cutting geometry into display group "cut" and renders; the id croppers draw
    /// nothing. centre and radius (half the largest side of the bounding box) and the two box
    /// corners are the crop model's.
    virtual void Draw(DisplayObject& display, const KTools::Vec3D& centre, double radius,
                      const KTools::Vec3D& bboxMin, const KTools::Vec3D& bboxMax) const;
    /// Hides group "cut" and renders; the id croppers do nothing.
    virtual void Hide(DisplayObject& display) const;

    int kind = 0;

protected:
    CropperDisp(int typeCode, bool inside, bool allNodesIn);
};

/// Cuts at a principal plane: coordinate `axis` (0 x, 1 y, 2 z) equal to `offset`.
class CartPlaneCropper : public CropperDisp {
public:
    CartPlaneCropper(int axis, double offset, bool keepInside, bool allNodesIn);

    int Classify(const KTools::Vec3D& point, double tolerance) const override;
    bool SelectsByIds() const override { return false; }
    bool KeepsListedIds() const override { return false; }
    const KTools::Dict<int, int>* GetIdSet() const override { return nullptr; }
    void Draw(DisplayObject& display, const KTools::Vec3D& centre, double radius, const KTools::Vec3D& bboxMin,
              const KTools::Vec3D& bboxMax) const override;
    void Hide(DisplayObject& display) const override;

    /// The four corners of the drawn square (half side sqrt(3) radius about centre), in order.
    std::array<KTools::Vec3D, 4> SquareCorners(const KTools::Vec3D& centre, double radius) const;

    int axis = 2;
    double offset = 0.0;
};

/// A plane normal . p = offset; the base of the normal-plane and the three-point croppers.
class PlaneCropper : public CropperDisp {
public:
    /// s = normal . p - offset: near (2) when tolerance > |s|, else cut on the positive side.
    /// An undefined plane (zero normal and offset) puts every point on the bound.
    int Classify(const KTools::Vec3D& point, double tolerance) const override;
    bool SelectsByIds() const override { return false; }
    bool KeepsListedIds() const override { return false; }
    const KTools::Dict<int, int>* GetIdSet() const override { return nullptr; }
    /// A rectangle in the plane covering the model's bounding box (PlaneRectangle).
    void Draw(DisplayObject& display, const KTools::Vec3D& centre, double radius, const KTools::Vec3D& bboxMin,
              const KTools::Vec3D& bboxMax) const override;
    void Hide(DisplayObject& display) const override;

    /// The drawn rectangle: the eight box corners projected on the plane, spanned along the two
    /// principal directions of their spread, 10 % larger each way.
    std::array<KTools::Vec3D, 4> PlaneRectangle(const KTools::Vec3D& bboxMin, const KTools::Vec3D& bboxMax) const;

    KTools::Vec3D normal;  ///< unit, or zero while the plane is undefined
    double offset = 0.0;

protected:
    PlaneCropper(int typeCode, bool keepInside, bool allNodesIn);
};

/// A plane by a direction (stored normalized; zero stays zero) and an offset.
class NormalPlaneCropper : public PlaneCropper {
public:
    NormalPlaneCropper(const KTools::Vec3D& direction, double offset, bool keepInside, bool allNodesIn);
};

/// A plane through three points, defined once all three are set and not collinear.
class ThreePointCropper : public PlaneCropper {
public:
    ThreePointCropper(const bool set[3], const KTools::Vec3D points[3], bool keepInside, bool allNodesIn);

    /// Group "point": the set points; then the plane when all three are set.
    void Draw(DisplayObject& display, const KTools::Vec3D& centre, double radius, const KTools::Vec3D& bboxMin,
              const KTools::Vec3D& bboxMax) const override;

    KTools::Vec3D points[3];
    bool pointSet[3] = {false, false, false};
};

/// A rubber-band box dragged in the view: four side planes n_i . p + c_i <= 0 inside.
class DragBoxCropper : public CropperDisp {
public:
    DragBoxCropper(bool defined, const KTools::Vec3D normals[4], const double constants[4],
                   const KTools::Vec3D& rayDirection, const KTools::Vec3D& rayPoint, bool keepInside,
                   bool allNodesIn);

    int Classify(const KTools::Vec3D& point, double tolerance) const override;
    bool SelectsByIds() const override { return false; }
    bool KeepsListedIds() const override { return false; }
    const KTools::Dict<int, int>* GetIdSet() const override { return nullptr; }
    void Draw(DisplayObject& display, const KTools::Vec3D& centre, double radius, const KTools::Vec3D& bboxMin,
              const KTools::Vec3D& bboxMax) const override;
    void Hide(DisplayObject& display) const override;

    /// The drawn corners N0, F0, N1, F1, N2, F2, N3, F3: each pair of neighbouring side planes
    /// met with the near and the far plane of the model's depth range along the view ray.
    /// False when a corner's three planes do not meet in a point.
    bool BoxCorners(const KTools::Vec3D& bboxMin, const KTools::Vec3D& bboxMax, std::array<KTools::Vec3D, 8>& out) const;

    bool defined = false;
    KTools::Vec3D normals[4];
    double constants[4] = {0.0, 0.0, 0.0, 0.0};
    KTools::Vec3D rayDirection;
    KTools::Vec3D rayPoint;
};

/// A rubber-band cylinder: axis through `axisPoint` along `axisDirection`, `radius`.
class DragCylinderCropper : public CropperDisp {
public:
    DragCylinderCropper(bool defined, const KTools::Vec3D& axisDirection, const KTools::Vec3D& axisPoint,
                        double radius, bool keepInside, bool allNodesIn);

    int Classify(const KTools::Vec3D& point, double tolerance) const override;
    bool SelectsByIds() const override { return false; }
    bool KeepsListedIds() const override { return false; }
    const KTools::Dict<int, int>* GetIdSet() const override { return nullptr; }
    void Draw(DisplayObject& display, const KTools::Vec3D& centre, double radius, const KTools::Vec3D& bboxMin,
              const KTools::Vec3D& bboxMax) const override;
    void Hide(DisplayObject& display) const override;

    /// The drawn ends A and B: the axis points of the least and the greatest projection of the
    /// bounding box's corners.
    void AxisEnds(const KTools::Vec3D& bboxMin, const KTools::Vec3D& bboxMax, KTools::Vec3D& a, KTools::Vec3D& b) const;

    static constexpr int kFacets = 50;

    bool defined = false;
    KTools::Vec3D axisDirection;
    KTools::Vec3D axisPoint;
    double radius = 0.0;
};

// The id croppers below classify every point 0 (callers ask SelectsByIds first) and draw
// nothing (the base's Draw and Hide).

/// Retains the solid elements whose section (material) id is listed.
class ByMaterialCropper : public CropperDisp {
public:
    ByMaterialCropper(const KTools::List<int>& materials, const KTools::FemModel* model);
    int Classify(const KTools::Vec3D& point, double tolerance) const override;
    bool SelectsByIds() const override { return true; }
    bool KeepsListedIds() const override { return true; }
    const KTools::Dict<int, int>* GetIdSet() const override { return &elementIds; }

    KTools::Dict<int, int> elementIds;
};

/// Retains the elements of the requested element groups (names matched ignoring case); groups
/// whose name begins with "fes_" are never taken.
class ByElemGroupCropper : public CropperDisp {
public:
    ByElemGroupCropper(const KTools::List<KTools::String>& names, const KTools::FemModel* model);
    int Classify(const KTools::Vec3D& point, double tolerance) const override;
    bool SelectsByIds() const override { return true; }
    bool KeepsListedIds() const override { return true; }
    const KTools::Dict<int, int>* GetIdSet() const override { return &elementIds; }

    KTools::Dict<int, int> elementIds;
};

/// Retains the elements a retained-elements file listed.
class FromFileCropper : public CropperDisp {
public:
    explicit FromFileCropper(const KTools::Dict<int, int>& ids);
    int Classify(const KTools::Vec3D& point, double tolerance) const override;
    bool SelectsByIds() const override { return true; }
    bool KeepsListedIds() const override { return true; }
    const KTools::Dict<int, int>* GetIdSet() const override { return &elementIds; }

    KTools::Dict<int, int> elementIds;
};

/// Removes the elements picked one by one; the panel adds and removes ids as the user picks.
class EBECropper : public CropperDisp {
public:
    EBECropper();
    ~EBECropper() override = default;
    int Classify(const KTools::Vec3D& point, double tolerance) const override;
    bool SelectsByIds() const override { return true; }
    bool KeepsListedIds() const override { return false; }
    const KTools::Dict<int, int>* GetIdSet() const override { return &elementIds; }

    KTools::Dict<int, int> elementIds;
};
