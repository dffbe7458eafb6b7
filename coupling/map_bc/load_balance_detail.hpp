#pragma once
// The load check's own helpers shared by its files (load_balance*.cpp): not for other callers.
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "coupling/map_bc/load_balance.hpp"
#include "coupling/map_bc/model_tools.hpp"
#include "ktools/spatial/kd_tree.hpp"

namespace KTools::LoadBalanceDetail {

using BoundCond = FemModel::BoundCond;

// The faces' and the targets' shared words.
Vec3D FaceCentroid(const FemModelTools::FaceInfo& face);
String TargetName(const FemModel& model, const BoundCond& bc);
const FemModel::Node* LoadedNode(const FemModel& model, int id);
/// A number for a message: six significant digits, "C" locale.
String Number(double v);
/// " (+1.5 %)": the relative change of a measure, for a message; empty where the measure was
/// zero before (or no more than zeroBelow).
String ChangeText(double before, double after, double zeroBelow);
/// Whether two vectors are within `allowed` of each other.
bool Near(const Vec3D& a, const Vec3D& b, double allowed);
/// The largest force (or moment) of the step's loads.
double Largest(const List<LoadBalance::Resultant>& loads, int step, bool moment);

// Points kept in a tree, each with the reach around it the queries must add.
class PointIndex {
public:
    explicit PointIndex(std::vector<Vec3D> points) : points_(std::move(points))
    {
        std::vector<int> ids(points_.size());
        for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<int>(i);
        tree_ = std::make_unique<KdTree>(static_cast<int>(points_.size()), points_.data(), ids.data());
    }
    List<int> Near(const Vec3D& x, double reach) const
    {
        const Vec3D r(reach, reach, reach);
        return tree_->FindInBox(x - r, x + r);
    }

private:
    std::vector<Vec3D> points_;
    std::unique_ptr<KdTree> tree_;
};

// ----- Re-faceted surface loads (load_balance_refacet.cpp) -----

void GrowBox(Vec3D& lo, Vec3D& hi, const Vec3D& p);

// The nearest place of the old faces to a new face node: the old face (its index), the foot's
// natural coordinates on it and the distance.
struct Foot {
    int face = -1;
    Vec2D uv;
    double distance = -1.0;
};

/// Whether after's faces cover the surface before's cover, only faceted anew (the same surface,
/// the same rim within the band); each new face node is also passed to `value`, which may refuse
/// it with its own cause. strip: the strip the rims' offset spans. A crack's mouth across the
/// faces (both ends in slitBefore or slitAfter, the nodes of each model's crack faces) is no rim.
bool SameSurface(const char* what, const List<LoadBalance::LoadedFace>& before, const List<LoadBalance::LoadedFace>& after,
                 const std::function<bool(const LoadBalance::LoadedFace&, int, const Foot&, String&)>& value,
                 double& strip, String& cause, const Set<int>* slitBefore, const Set<int>* slitAfter);
/// What rounding the old faces of a group onto the smooth surface may change its area by.
double RoundingOf(const List<LoadBalance::LoadedFace>& faces, const Dict<int, double>* rounding);
/// Whether an area change is within the strip the rims' offset spans and the faces' rounding.
bool AreaWithinStrip(const char* what, double before, double after, double strip, double rounding, String& cause);
/// ", rounding its faces read linear ... allows 0.5": the rounding allowance a note names, if any.
String RoundingText(double rounding);
/// Whether a's surface load is b's on re-faceted faces; on false, cause says which part fails.
bool Refaceted(const LoadBalance::Resultant& b, const LoadBalance::Resultant& a, double forceTolerance,
               double momentTolerance, double rounding, String& cause, const Set<int>* slitBefore,
               const Set<int>* slitAfter);

}  // namespace KTools::LoadBalanceDetail
