// Containment of a point in the regions of the cut model by solid angles: the faces of a closed
// region, oriented for it, subtend 4 pi from inside and 0 from outside.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "msh3d/remesh/rmsh_region.hpp"
#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D {

using KTools::Dict;
using KTools::List;
using KTools::Vec3D;

// The two lists are filled in step, so entry i of one belongs to entry i of the other, which is
// the pairing PointInsideRegions reads. A null model leaves both empty.
void RmshRegion3D::CollectRegionFaces(List<int>& regionIds, List<Dict<int, int>>& faceTables) const
{
    regionIds.Clear();
    faceTables.Clear();
    if (model == nullptr) return;
    for (auto it = model->regionTopoFaces.Begin(); it.Valid(); it.Next()) {
        if (it.Key() < 0) continue;
        regionIds.Append(it.Key());
        Dict<int, int> faces;
        model->GetRegionFaces(it.Key(), faces);
        faceTables.Append(faces);
    }
}

bool RmshRegion3D::PointInsideRegions(const Vec3D& point, const List<int>& regionIds,
                                      const List<Dict<int, int>>& faceTables) const
{
    auto vertexPoint = [this](int id) -> Vec3D {
        // The node table's point comes first; the model's own is used only for an id the table
        // lacks.
        if (nodeTable != nullptr)
            if (const NewPoint* p = nodeTable->Lookup(id)) return p->point;
        if (const SolidModel::Vertex* v = model->vertices.Lookup(id)) return v->point;
        throw std::runtime_error("point containment: vertex " + std::to_string(id) + " has no point");
    };
    const int count = std::min(regionIds.Count(), faceTables.Count());
    for (int i = 0; i < count; ++i) {
        double sum = 0.0;
        for (auto it = faceTables[i].Begin(); it.Valid(); it.Next()) {
            List<Vec3D> polygon;
            for (const int v : model->GetFaceVerticesForRegion(regionIds[i], it.Key())) polygon.Append(vertexPoint(v));
            sum += SolidAngle(point, polygon);
        }
        // Normals pointing out of the region make the inside sum about -12.566 and inward ones
        // +12.566, so only its size is compared. The limit of 12.0 leaves room for rounding.
        if (std::fabs(sum) > 12.0) return true;
    }
    return false;
}

// Adds up the angles between the planes through x and neighbouring edges and takes off (n - 2) pi,
// the angle sum of a flat polygon. From the middle of a cube a square face has four angles of 120
// degrees: 8 pi / 3 - 2 pi = 2 pi / 3, a sixth of 4 pi.
double RmshRegion3D::SolidAngle(const Vec3D& x, const List<Vec3D>& p)
{
    constexpr double kPi = 3.14159265359;
    const int n = p.Count();
    if (n < 3) return 0.0;
    Vec3D normal(0.0, 0.0, 0.0);
    for (int i = 1; i + 1 < n; ++i) normal = normal + (p[i] - p[0]).Cross(p[i + 1] - p[0]);
    // A polygon without area subtends no angle (its normal cannot be made unit length).
    const double length = normal.Length();
    if (length == 0.0) return 0.0;
    normal = normal * (1.0 / length);
    const double tol = 1e-13 * (p[0] - x).Length();
    double sum = 0.0;
    for (int j = 0; j < n; ++j) {
        const Vec3D r = p[j] - x;
        const Vec3D ePrev = p[j == 0 ? n - 1 : j - 1] - p[j];
        const Vec3D eNext = p[j == n - 1 ? 0 : j + 1] - p[j];
        const Vec3D m1 = ePrev.Cross(r);
        const Vec3D m2 = r.Cross(eNext);
        const double l1 = m1.Length(), l2 = m2.Length();
        if (l1 < tol || l2 < tol) return 0.0;  // the point lies on the line of an edge
        // Rounding can push the product just past 1, where acos would return NaN.
        const double angle = std::acos(std::clamp((m1 * (1.0 / l1)).Dot(m2 * (1.0 / l2)), -1.0, 1.0));
        // The planes' normals differ by pi minus the corner's angle, hence pi - angle; a reflex
        // corner takes the other side, pi + angle.
        sum += normal.Dot(eNext.Cross(ePrev)) > 0.0 ? kPi - angle : kPi + angle;
    }
    const double result = sum - (n - 2) * kPi;
    // Positive when the normal points towards x, negative when it points away.
    return normal.Dot(p[0] - x) > 0.0 ? -result : result;
}

}  // namespace Msh3D
