// Where a point lies relative to an edge, a face or an element of a model: Newton iterations on
// the shape functions. Pure functions; the callers judge the parameters and distances.
#include <cmath>

#include "coupling/map_bc/model_tools.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/elements/surf_elem_class.hpp"

namespace KTools {

namespace {

// Bounds each Newton loop, so input that does not converge ends in a false return instead of
// looping on.
constexpr int kMaxIterations = 20;
// The step is measured in natural coordinates, so this limit does not depend on the model's length
// unit; the distance limit below is scaled by a tangent length for the same reason.
constexpr double kStepTolerance = 1e-5;
constexpr double kDistanceFactor = 1e-5;
// Sizes the stack arrays in GetNaturalCoords, which refuses an element with more nodes.
constexpr int kMaxElemNodes = 20;

}  // namespace

// t is not clamped, so a point beyond an end gives t below 0 or above 1. With p1 = (0,0,0), p2 =
// (4,0,0) and P = (5,1,0) the straight branch gives t = 20 / 16 = 1.25 and X = (5,0,0).
bool FemModelTools::ProjectToEdge(const EdgeInfo& edge, const Vec3D& P, Vec3D& X, double& t)
{
    if (edge.midNode < 0) {
        const Vec3D d = edge.p2 - edge.p1;
        const double len2 = d.Dot(d);
        // An edge of zero length takes t = 0 and so X = p1, which avoids a division by zero.
        t = len2 > 0.0 ? (P - edge.p1).Dot(d) / len2 : 0.0;
        X = edge.p1 + t * d;
        return true;
    }
    t = 0.5;
    double tolerance = 0.0;
    for (int iter = 0; iter < kMaxIterations; ++iter) {
        // Quadratic shape functions, 1 at their own node (t = 0, 1 and 0.5) and 0 at the other
        // two. At t = 0.25 they are 0.375, -0.125 and 0.75, with sum 1.
        const double n1 = (1.0 - t) * (1.0 - 2.0 * t);
        const double n2 = t * (2.0 * t - 1.0);
        const double nm = 4.0 * t * (1.0 - t);
        X = n1 * edge.p1 + n2 * edge.p2 + nm * edge.pMid;
        const Vec3D d1 = (4.0 * t - 3.0) * edge.p1 + (4.0 * t - 1.0) * edge.p2 + (4.0 - 8.0 * t) * edge.pMid;
        const Vec3D d2 = 4.0 * edge.p1 + 4.0 * edge.p2 - 8.0 * edge.pMid;
        // At the starting t = 0.5 the tangent d1 equals p2 - p1, so the tolerance is 1e-5 of the
        // chord.
        if (iter == 0) tolerance = kDistanceFactor * d1.Length();
        const Vec3D r = X - P;
        if (r.Length() < tolerance) return true;
        const double g = r.Dot(d1);
        // g and h are the first and second derivatives of half the squared distance; r.Dot(d2) is
        // the part due to the edge's curvature.
        const double h = d1.Dot(d1) + r.Dot(d2);
        if (h == 0.0) return false;
        const double step = g / h;
        t -= step;
        if (std::abs(step) < kStepTolerance) return true;
    }
    return false;
}

bool FemModelTools::ProjectToFace(const FaceInfo& face, const Vec3D& P, Vec3D& X, Vec2D& uv)
{
    const SurfElemClass* cls = face.surfClass;
    // Set before the checks, so a caller refused here still gets defined parameters, while X is
    // left untouched.
    uv = cls != nullptr ? cls->CenterPoint() : Vec2D();
    if (cls == nullptr || face.coords.Count() < cls->NumNodes()) return false;
    const int n = cls->NumNodes();
    double tolerance = 0.0;
    for (int iter = 0; iter < kMaxIterations; ++iter) {
        double N[SurfElemClass::kMaxNodes];
        double dN[SurfElemClass::kMaxNodes][3];
        double d2N[SurfElemClass::kMaxNodes][3];
        const Vec3D nat(uv.x, uv.y, 0.0);
        cls->ShapeFunctions(nat, N);
        cls->ShapeDerivatives(nat, dN);
        cls->SecondDerivatives(nat, d2N);
        Vec3D x, xu, xv, xuu, xvv, xuv;
        for (int i = 0; i < n; ++i) {
            const Vec3D& p = face.coords[i];
            x += N[i] * p;
            xu += dN[i][0] * p;
            xv += dN[i][1] * p;
            xuu += d2N[i][0] * p;
            xvv += d2N[i][1] * p;
            xuv += d2N[i][2] * p;
        }
        X = x;
        // The longer tangent at the centre stands for the size of the face and is kept for all
        // iterations.
        if (iter == 0) tolerance = kDistanceFactor * std::max(xu.Length(), xv.Length());
        const Vec3D r = x - P;
        if (r.Length() < tolerance) return true;
        const double huu = xu.Dot(xu) + r.Dot(xuu);
        const double hvv = xv.Dot(xv) + r.Dot(xvv);
        const double huv = xu.Dot(xv) + r.Dot(xuv);
        const double gu = r.Dot(xu);
        const double gv = r.Dot(xv);
        const double det = huu * hvv - huv * huv;
        if (det == 0.0) return false;
        // Cramer's rule for the symmetric 2 x 2 system with matrix (huu, huv; huv, hvv) and
        // right-hand side (gu, gv).
        const double du = (hvv * gu - huv * gv) / det;
        const double dv = (huu * gv - huv * gu) / det;
        uv.x -= du;
        uv.y -= dv;
        if (std::sqrt(du * du + dv * dv) < kStepTolerance) return true;
    }
    return false;
}

// Solves x(nat) = P, three equations in three unknowns, so only the size of the step ends the
// iteration and no distance is tested.
bool FemModelTools::GetNaturalCoords(const ElemInfo& elem, const Vec3D& P, Vec3D& nat)
{
    const ElemClass* cls = elem.elemClass;
    nat = cls != nullptr ? cls->CenterPoint() : Vec3D();
    if (cls == nullptr) return false;
    const int n = cls->NumNodes();
    if (n > kMaxElemNodes || elem.coords.Count() < n) return false;
    for (int iter = 0; iter < kMaxIterations; ++iter) {
        double N[kMaxElemNodes];
        double dN[kMaxElemNodes][3] = {};
        cls->ShapeFunctions(nat, N);
        cls->ShapeDerivatives(nat, dN);
        Vec3D x, c0, c1, c2;
        for (int i = 0; i < n; ++i) {
            const Vec3D& p = elem.coords[i];
            x += N[i] * p;
            c0 += dN[i][0] * p;
            c1 += dN[i][1] * p;
            c2 += dN[i][2] * p;
        }
        // J has the columns c0, c1, c2; its inverse by cofactors: rows c1 x c2, c2 x c0, c0 x c1
        // over det.
        const double det = c0.Dot(c1.Cross(c2));
        // NaN compares unequal to 0, so an iterate that has run away needs the separate finiteness
        // test.
        if (det == 0.0 || !std::isfinite(det)) return false;
        const Vec3D r = x - P;
        // With columns (2,0,0), (0,2,0), (0,0,2) and r = (1,0,0), det is 8 and the first component
        // is 4 / 8 = 0.5.
        const Vec3D step = Vec3D(c1.Cross(c2).Dot(r), c2.Cross(c0).Dot(r), c0.Cross(c1).Dot(r)) * (1.0 / det);
        nat -= step;
        if (step.Length() < kStepTolerance) return true;
    }
    return false;
}

}  // namespace KTools
