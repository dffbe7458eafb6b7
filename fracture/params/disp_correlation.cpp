#include "fracture/params/disp_correlation.hpp"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "fracture/params/flaw_integral.hpp"
#include "fracture/params/iterators/layer_iterator_factory.hpp"
#include "ktools/io/platform.hpp"

namespace FractureParams {
namespace {

using FractureParams::FrontLayerIterator;
using FractureParams::kNoResultValue;
using FractureParams::Mat3;
using KTools::Vec3D;

const Vec3D kNoResultVector{kNoResultValue, kNoResultValue, kNoResultValue};

bool Finite(const Vec3D& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The crack-face nodes one layer is sampled at, in local coordinates, and per step the relative
// displacement of the faces and the temperature at the mid-section front node.
struct FaceSample {
    double r = 0.0;        // distance of the measuring node from the mid-section front node
    Vec3D measuringPoint;  // M(0) in a full template, M(n) in a symmetric one
    KTools::List<Vec3D> delta;
    KTools::List<bool> missing;  // the step has no displacements at these nodes
    KTools::List<double> temperature;
};

// Full template: faces 0 and 1 (wedge, collapsed brick: quadrilaterals with M(0) at node 7 of
// face 0, F_1 at node 5 of face 0, M(n) at node 5 of face 1; tetrahedra: the first three
// triangles with M(0), F_1, M(n) at nodes 5, 6, 5). Symmetric template: one face (M(n) at node
// 5, F_1 at node 7; tetrahedra: M(n) node 5 of the first triangle, F_1 node 4 of the second).
// On a symmetry plane the faces open alike and neither slide nor tear against each other: the
// opening is twice the face's normal displacement relative to the front, the sliding and tearing
// are zero (the face's own in-plane displacement is the symmetric field's, not a relative one).
void SampleFaces(FrontLayerIterator& layer, bool symmetric, bool tets, const KTools::FemResults& results,
                 const KTools::List<LoadStepData>& steps, FaceSample& s) {
    std::unique_ptr<FractureParams::RingIterator> ring(layer.MakeRingIterator());
    ring->First();
    std::unique_ptr<FractureParams::SurfaceIterator> faces(ring->MakeSurfaceIterator());
    Vec3D x[3][8], u[3][8];
    double t[3][8];
    int count = 0;
    const int needed = symmetric ? (tets ? 2 : 1) : (tets ? 3 : 2);
    faces->First();
    for (int f = 0; f < needed && faces->More(); ++f, faces->Next()) ++count;
    if (count < needed) throw std::runtime_error("crack-face walk of the template found too few faces");
    // Indices (face, node) of the measuring node, the front node and, full only, M(n).
    int mFace = 0, mNode = 0, fFace = 0, fNode = 0, nFace = 0, nNode = 0;
    if (!symmetric && !tets) { mFace = 0; mNode = 6; fFace = 0; fNode = 4; nFace = 1; nNode = 4; }
    if (!symmetric && tets) { mFace = 0; mNode = 4; fFace = 1; fNode = 5; nFace = 2; nNode = 4; }
    if (symmetric && !tets) { mFace = 0; mNode = 4; fFace = 0; fNode = 6; nFace = 0; nNode = 4; }
    if (symmetric && tets) { mFace = 0; mNode = 4; fFace = 1; fNode = 3; nFace = 0; nNode = 4; }
    faces->First();
    for (int f = 0; f < needed; ++f, faces->Next()) faces->Coordinates(x[f]);
    s.measuringPoint = x[mFace][mNode];
    s.r = (x[mFace][mNode] - x[fFace][fNode]).Length();
    s.delta.Clear();
    s.temperature.Clear();
    s.missing.Clear();
    for (int i = 0; i < steps.Count(); ++i) {
        faces->First();
        for (int f = 0; f < needed; ++f, faces->Next()) {
            faces->Displacements(i, u[f]);
            faces->Temperatures(i, t[f]);
        }
        Vec3D d;
        if (symmetric) {
            const Vec3D a = u[nFace][nNode], b = u[fFace][fNode];
            d = Vec3D{0.0, 2.0 * (a.y - b.y), 0.0};
        } else {
            d = u[nFace][nNode] - u[mFace][mNode];
        }
        bool missing = false;
        for (const Vec3D& v : {u[nFace][nNode], u[mFace][mNode], u[fFace][fNode]})
            missing = missing || !Finite(v) || std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z) >= 1e300;
        const KTools::ResultsId id{steps[i].loadStep, steps[i].substep};
        missing = missing || steps[i].noResults ||
                  results.StepLacksDisplacement(0, KTools::FemResults::kDisplacement, id);
        s.missing.Append(missing);
        s.delta.Append(d);
        s.temperature.Append(t[fFace][fNode]);
    }
}

template <class Record>
void FillHeader(const FrontLayerIterator& layer, int A, int B, Record& rec) {
    double axes[9];
    layer.MidFrontNodeAndAxes(rec.frontNodeId, rec.position, axes);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) rec.axes[i][j] = axes[3 * i + j];
    rec.materialIds[0] = A;
    rec.materialIds[1] = B;
}

int FrontElementMaterial(const FrontLayerIterator& layer, const KTools::FemModel& model) {
    const KTools::FemModel::Elem* e = model.FindElem(layer.FrontElementId());
    return e != nullptr ? e->section : -1;
}

Vec3D Times(const Mat3& M, const Vec3D& v, double f) {
    return Vec3D{f * (M[0][0] * v.x + M[0][1] * v.y + M[0][2] * v.z),
                 f * (M[1][0] * v.x + M[1][1] * v.y + M[1][2] * v.z),
                 f * (M[2][0] * v.x + M[2][1] * v.y + M[2][2] * v.z)};
}

}  // namespace

KTools::List<CrackParams>& DispCorrMethod(KTools::List<CrackParams>& out, KTools::FemModel& model,
                                          const KTools::FemResults& results, const TemplateParams& templateParams,
                                          const TemplateNodes::FrontData& front,
                                          const KTools::List<LoadStepData>& steps, double refTemperature,
                                          int options) {
    out.Clear();
    std::unique_ptr<FrontLayerIterator> layer =
        FractureParams::MakeLayerIterator(false, templateParams, front, model, &results, steps, nullptr, options, false);
    if (layer == nullptr) return out;
    const bool symmetric = (options & kSymmetric) != 0, tets = (options & kTetElements) != 0;
    const bool singleSection = (options & kSingleSection) != 0;
    KTools::MaterialTable materials(model);
    FractureParams::FlawIntegral fi(materials, refTemperature);
    int A = -1, B = -1;
    FirstRingMaterialIds(front.circ - 1, *layer, model, A, B);
    const bool bimaterial = A != B;
    layer->First();
    bool anisotropic = false;
    if (!bimaterial && layer->More()) anisotropic = !materials.IsIsotropic(A);
    FaceSample s;
    for (; layer->More(); layer->Next()) {
        if (KTools::CancelRequested()) throw KTools::WorkCancelled();  // the user's Cancel, once a point
        KTools::Vec3D frontPoints[3], aheadFace[8];
        std::copy(layer->FrontLocal(), layer->FrontLocal() + 3, frontPoints);
        std::copy(layer->AheadFaceLocal(), layer->AheadFaceLocal() + 8, aheadFace);
        fi.SetLayer(frontPoints, aheadFace);
        if (!singleSection && !bimaterial) A = FrontElementMaterial(*layer, model);
        out.AppendDefault();
        CrackParams& rec = out[out.Count() - 1];
        FillHeader(*layer, A, B, rec);
        SampleFaces(*layer, symmetric, tets, results, steps, s);
        const double r = s.r;
        for (int i = 0; i < steps.Count(); ++i) {
            const Vec3D& d = s.delta[i];
            if (steps[i].noResults || s.missing[i] || !Finite(d)) {
                rec.K.Append(kNoResultVector);
                continue;
            }
            const double T = s.temperature[i];
            Vec3D K;
            if (bimaterial) {
                fi.MakeBiMaterialFields(A, B, T);
                K = Times(fi.BiMatOpeningMatrixInverse(r), d, 1.0);
            } else if (anisotropic) {
                fi.MakeFields(A, T, layer->FrontAxes());
                K = Times(fi.OpeningMatrixInverse(r), d, 0.5);
            } else {
                double E = 0.0, nu = 0.0;
                materials.GetIsotropicConstants(A, T, E, nu);
                const double c = E / (8.0 * (1.0 - nu * nu));
                K = Vec3D{c * d.y * std::sqrt(6.283185308 / r), c * d.x * std::sqrt(6.283185308 / r),
                          E * d.z * std::sqrt(1.570796327 / r) / (4.0 * (1.0 + nu))};
            }
            // Coincident nodes or a singular field matrix give no factors, not infinities.
            rec.K.Append(Finite(K) ? K : kNoResultVector);
        }
    }
    return out;
}

KTools::List<CODParams>& CodMethod(KTools::List<CODParams>& out, KTools::FemModel& model,
                                   const KTools::FemResults& results, const TemplateParams& templateParams,
                                   const TemplateNodes::FrontData& front, const KTools::List<LoadStepData>& steps,
                                   double /*refTemperature*/, int options) {
    out.Clear();
    std::unique_ptr<FrontLayerIterator> layer =
        FractureParams::MakeLayerIterator(false, templateParams, front, model, &results, steps, nullptr, options, false);
    if (layer == nullptr) return out;
    const bool symmetric = (options & kSymmetric) != 0, tets = (options & kTetElements) != 0;
    const bool singleSection = (options & kSingleSection) != 0;
    int A = -1, B = -1;
    FirstRingMaterialIds(front.circ - 1, *layer, model, A, B);
    const bool bimaterial = A != B;
    FaceSample s;
    for (layer->First(); layer->More(); layer->Next()) {
        if (KTools::CancelRequested()) throw KTools::WorkCancelled();
        if (!singleSection && !bimaterial) A = FrontElementMaterial(*layer, model);
        out.AppendDefault();
        CODParams& rec = out[out.Count() - 1];
        FillHeader(*layer, A, B, rec);
        SampleFaces(*layer, symmetric, tets, results, steps, s);
        const Mat3& R = layer->FrontAxes();
        const Vec3D& x = s.measuringPoint;
        const Vec3D& O = layer->Origin();
        rec.codPoint = Vec3D{R[0][0] * x.x + R[1][0] * x.y + R[2][0] * x.z + O.x,
                             R[0][1] * x.x + R[1][1] * x.y + R[2][1] * x.z + O.y,
                             R[0][2] * x.x + R[1][2] * x.y + R[2][2] * x.z + O.z};
        for (int i = 0; i < steps.Count(); ++i) {
            const Vec3D& d = s.delta[i];
            if (steps[i].noResults || s.missing[i] || !Finite(d)) {
                rec.COD.Append(kNoResultVector);
                continue;
            }
            rec.COD.Append(Vec3D{d.y, d.x, d.z});
        }
    }
    return out;
}

}  // namespace FractureParams
