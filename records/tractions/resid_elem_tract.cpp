#include "records/tractions/resid_elem_tract.hpp"

#include <cmath>

#include "ktools/fem/elements/surf_elem_class.hpp"
#include "ktools/fem/fem_model.hpp"

using KTools::List;
using KTools::Vec3D;

namespace {

// Integrals at or below this size end the refinement: the profile contributes nothing there.
constexpr double kNegligibleIntegral = 1e-8;
// A refinement whose integral is within 5 % of the level above confirms that level.
constexpr double kAgreeLow = 0.95;
constexpr double kAgreeHigh = 1.05;
// A refinement within a fifth of the level above is taken as the answer.
constexpr double kCloseFraction = 0.2;
// Deepest level of quartering. A depth field that jumps (where the nearest treated triangle
// changes, or where the surface stops answering) keeps the triangles over the jump from ever
// agreeing with their refinement, and huge values keep their integrals above the absolute limit
// for many levels; beyond this the refined sum is taken. Edges then measure 1/1024 of the face's.
constexpr int kMaxLevels = 10;
// Faces whose own integral is at most this keep their values when rescaled.
constexpr double kRescaleMinIntegral = 1e-6;

const KTools::SurfElemClass* LinearFaceClass(int pointCount)
{
    KTools::FemModel::ElemType type;
    if (pointCount == 3 || pointCount == 6) {
        type = KTools::FemModel::kSurfTriangle3;
    } else if (pointCount == 4 || pointCount == 8) {
        type = KTools::FemModel::kSurfQuad4;
    } else {
        return nullptr;
    }
    const KTools::ElemClass* solid = nullptr;
    const KTools::SurfElemClass* surf = nullptr;
    KTools::FemModel::GetElemClass(type, solid, surf);
    return surf;
}

int NodeIdAt(const List<int>& ids, int i) { return i < ids.Count() ? ids[i] : -1; }

}  // namespace

ResidElemTract::ResidElemTract(int elemId, int faceNumber, const List<int>& nodeIds, const List<Vec3D>& points,
                               const List<double>& nodeValues)
    : elem_id(elemId), face(faceNumber), node_ids(nodeIds), coords(points), values(nodeValues)
{
}

ResidElemTract::ResidElemTract(int elemId, int faceNumber, int id0, int id1, int id2, const Vec3D& p0, const Vec3D& p1,
                               const Vec3D& p2, double v0, double v1, double v2)
    : elem_id(elemId), face(faceNumber), node_ids{id0, id1, id2}, coords{p0, p1, p2}, values{v0, v1, v2}
{
}

double ResidElemTract::Integral() const
{
    const int n = coords.Count();
    if ((n != 3 && n != 4) || values.Count() != n) return 0.0;
    return LinearFaceClass(n)->IntegrateScalar(coords.begin(), values.begin());
}

ResidElemTract ResidElemTract::MakeSubTriangle(const Vec3D& p0, const Vec3D& p1, const Vec3D& p2,
                                               const TreatedSurface& surface, const KTools::InterpFunc& dist) const
{
    return ResidElemTract(elem_id, face, -1, -1, -1, p0, p1, p2, SurfaceProfileValue(surface, dist, p0),
                          SurfaceProfileValue(surface, dist, p1), SurfaceProfileValue(surface, dist, p2));
}

double ResidElemTract::AdaptiveIntegral(const TreatedSurface& surface, const KTools::InterpFunc& dist) const
{
    if (coords.Count() == 4 && values.Count() == 4) {
        const auto half = [&](int a, int b, int c) {
            return ResidElemTract(elem_id, face, NodeIdAt(node_ids, a), NodeIdAt(node_ids, b), NodeIdAt(node_ids, c),
                                  coords[a], coords[b], coords[c], values[a], values[b], values[c]);
        };
        return half(0, 1, 2).AdaptiveTriangle(surface, dist, 0) + half(0, 2, 3).AdaptiveTriangle(surface, dist, 0);
    }
    return AdaptiveTriangle(surface, dist, 0);
}

double ResidElemTract::AdaptiveTriangle(const TreatedSurface& surface, const KTools::InterpFunc& dist, int level) const
{
    // Faces other than triangles integrate to 0 and end here.
    const double coarse = Integral();
    if (std::abs(coarse) <= kNegligibleIntegral) return coarse;

    const Vec3D& a = coords[0];
    const Vec3D& b = coords[1];
    const Vec3D& c = coords[2];
    const Vec3D ab = (a + b) * 0.5;
    const Vec3D bc = (b + c) * 0.5;
    const Vec3D ca = (c + a) * 0.5;
    const ResidElemTract subs[4] = {
        MakeSubTriangle(a, ab, ca, surface, dist),
        MakeSubTriangle(ab, b, bc, surface, dist),
        MakeSubTriangle(ca, bc, c, surface, dist),
        MakeSubTriangle(ab, bc, ca, surface, dist),
    };
    double fine = 0.0;
    for (const ResidElemTract& sub : subs) fine += sub.Integral();

    if (std::abs(fine) <= kNegligibleIntegral) return fine;
    const double ratio = fine / coarse;
    if (kAgreeLow < ratio && ratio < kAgreeHigh) return coarse;
    if (std::abs(coarse - fine) <= std::abs(coarse) * kCloseFraction) return fine;
    // NaN or infinite values never agree: stop rather than refine for ever.
    if (level >= kMaxLevels || !std::isfinite(coarse) || !std::isfinite(fine)) return fine;

    double sum = 0.0;
    for (const ResidElemTract& sub : subs) sum += sub.AdaptiveTriangle(surface, dist, level + 1);
    return sum;
}

void RescaleSurfTreatValues(const SurfTreatCrackTraction& traction, List<ResidElemTract>& elements)
{
    for (ResidElemTract& element : elements) {
        const double target = element.AdaptiveIntegral(traction.surface, traction.dist);
        const double own = element.Integral();
        if (!(std::abs(own) > kRescaleMinIntegral)) continue;
        const double scale = target / own;
        for (double& value : element.values) value *= scale;
    }
}

bool FaceNodeTraction(int k, const List<Vec3D>& coords, const KTools::ColTensor& stress, Vec3D& normal,
                      Vec3D& traction)
{
    const int n = coords.Count();
    const KTools::SurfElemClass* linear = LinearFaceClass(n);
    if (linear == nullptr || k < 0 || k >= n) return false;

    const int corners = linear->NumCorners();
    KTools::Vec2D nat;
    if (k < corners) {
        nat = linear->NodeNatCoords(k);
    } else {
        const KTools::Vec2D first = linear->NodeNatCoords(k % corners);
        const KTools::Vec2D second = linear->NodeNatCoords((k + 1) % corners);
        nat = KTools::Vec2D((first.x + second.x) * 0.5, (first.y + second.y) * 0.5);
    }

    // Tangents of the corner face at that point: a = sum dN/dxi x_i, b = sum dN/deta x_i.
    double dN[KTools::SurfElemClass::kMaxNodes][2];
    linear->ShapeDerivatives2D(nat, dN);
    Vec3D a;
    Vec3D b;
    for (int i = 0; i < corners; ++i) {
        a += coords[i] * dN[i][0];
        b += coords[i] * dN[i][1];
    }
    normal = a.Cross(b).Normalized();

    // Cauchy: t = sigma . n, with the symmetric tensor (xx, yy, zz, xy, yz, xz).
    const double sxx = stress[0], syy = stress[1], szz = stress[2];
    const double sxy = stress[3], syz = stress[4], sxz = stress[5];
    traction = Vec3D(sxx * normal.x + sxy * normal.y + sxz * normal.z, sxy * normal.x + syy * normal.y + syz * normal.z,
                     sxz * normal.x + syz * normal.y + szz * normal.z);
    return true;
}
