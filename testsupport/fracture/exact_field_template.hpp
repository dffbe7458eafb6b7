#pragma once
// Test support: a straight crack-front template built by hand, whose nodes carry an exact
// near-tip field, for checking the fracture methods against the factors put in.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "fracture/params/iterators/crack_tip_fields.hpp"
#include "fracture/params/iterators/fracture_params.hpp"
#include "fracture/params/iterators/layer_iterator_factory.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/section.hpp"

namespace FractureParams::testing {

using FractureParams::CrackTipFields;
using FractureParams::Mat3;
using FractureParams::Vec3K;
using KTools::Vec3D;

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kE = 2.1e5, kNu = 0.3;

// A straight wedge crack-front template (n positions per ring, quarter-point ring 0) turned and
// moved in the model, with elements in ring 0 so that the methods find their materials. Each
// results step s carries scale[s] times the exact near-tip field of K plus the in-plane T-stress
// term; a scale of 0 leaves the step without results. Positions run from -pi to pi (full) or 0
// to pi (symmetric); elements of the lower half get section lower, the upper half upper.
struct Template {
    KTools::FemModel model;
    KTools::FemResults results;
    TemplateNodes::FrontData front;
    KTools::List<LoadStepData> steps;
    double Q[3][3];
    Vec3D offset{1.0, -2.0, 0.5};
    double layerLength = 0.8;
    int n;
    std::vector<Vec3D> polar;  // (r, theta, z) in the template's axes of node id i + 1

    static void Rotation(double (&Q)[3][3]) {
        const double c = std::cos(0.7), s = std::sin(0.7), c2 = std::cos(-0.4), s2 = std::sin(-0.4);
        const double A[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}}, B[3][3] = {{1, 0, 0}, {0, c2, s2}, {0, -s2, c2}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                Q[i][j] = 0.0;
                for (int k = 0; k < 3; ++k) Q[i][j] += B[i][k] * A[k][j];
            }
    }
    static double Rho(int r) { return 0.1 * r * (1.0 + 0.5 * r); }

    Template(int positions, int rings, int layers, bool symmetric, const CrackTipFields& field, const Vec3K& K,
             double T, const std::vector<double>& scale, int lower, int upper)
        : n(positions) {
        Rotation(Q);
        auto boundary = [&](int k) { return symmetric ? kPi * k / n : -kPi + 2.0 * kPi * k / n; };
        auto half = [&](int m) { return symmetric ? kPi * m / (2 * n) : -kPi + kPi * m / n; };
        results.AddResultType(KTools::FemResults::kDisplacement, KTools::FemResults::kNodalGroup);
        int id = 1;
        auto add = [&](double r, double theta, double z) {
            const Vec3D local{r * std::cos(theta), r * std::sin(theta), z};
            model.AddNode(id, ToGlobal(local) + offset, 0);
            polar.push_back(Vec3D{r, theta, z});
            double v[3] = {0, 0, 0};
            if (r > 0.0) {
                // The anisotropic fields take both faces (theta = +-pi) on one branch; their nodes
                // carry the field a hair inside the face of their own side.
                const bool general = field.kind == FractureParams::kZSym || field.kind == FractureParams::kAniso;
                const double inset = general ? 1e-7 : 0.0;
                const Mat3 U = field.UnitDisplacementsAt(r, std::clamp(theta, -kPi + inset, kPi - inset));
                for (int i = 0; i < 3; ++i) v[i] = U[i][0] * K[0] + U[i][1] * K[1] + U[i][2] * K[2];
            }
            v[0] += T * (1 - kNu * kNu) * local.x / kE;
            v[1] -= T * kNu * (1 + kNu) * local.y / kE;
            for (size_t s = 0; s < scale.size(); ++s)
                if (scale[s] != 0.0)
                    results.AddVector(id, KTools::FemResults::kNodalGroup, KTools::FemResults::kDisplacement,
                                      ToGlobal(Vec3D{scale[s] * v[0], scale[s] * v[1], scale[s] * v[2]}),
                                      KTools::ResultsId{1, int(s) + 1});
            front.nodes.Append(id++);
        };
        for (int j = 0; j <= 2 * layers; ++j) {
            const double z = 0.5 * layerLength * j;
            add(0.0, 0.0, z);
            for (int r = 0; r < rings; ++r) {
                if (j % 2 == 0) {
                    const double mid = r == 0 ? 0.25 * Rho(1) : 0.5 * (Rho(r) + Rho(r + 1));
                    for (int k = 0; k <= n; ++k) add(mid, boundary(k), z);
                    for (int m = 0; m <= 2 * n; ++m) add(Rho(r + 1), half(m), z);
                } else {
                    for (int k = 0; k <= n; ++k) add(Rho(r + 1), boundary(k), z);
                }
            }
        }
        front.rings = rings;
        front.circ = n + 1;
        front.layers = 2 * layers + 1;
        front.cornerStride = 1 + rings * (3 * n + 2);
        front.midStride = 1 + rings * (n + 1);
        front.symmetric = symmetric;
        for (size_t s = 0; s < scale.size(); ++s) {
            // A step the reader declared without displacements.
            if (scale[s] == 0.0) results.noDispSteps.Insert(KTools::ResultsId{1, int(s) + 1}, 1.7976931348623157e308);
            steps.AppendDefault();
            steps[int(s)].loadStep = 1;
            steps[int(s)].substep = int(s) + 1;
        }
        for (int sec : {lower, upper}) {
            if (model.FindSectionById(sec) != nullptr) continue;
            KTools::FemModel::MatProps* m = model.AddMatProps(sec);
            m->Set(KTools::FemModel::MatProps::kYoungsModulus, 0, sec == lower ? kE : 0.5 * kE, 20.0);
            m->Set(KTools::FemModel::MatProps::kMajorPoisson, 0, sec == lower ? kNu : 0.25, 20.0);
            KTools::FemModel::Section* section = model.AddSection(sec);
            section->material = sec;
            section->coordSys = -1;
        }
        // Ring-0 wedges of every layer: the methods find their materials through them.
        TemplateParams tp;
        auto layer = FractureParams::MakeLayerIterator(false, tp, front, model, &results, steps, nullptr,
                                                 symmetric ? kSymmetric : 0, false);
        int eid = 1;
        for (layer->First(); layer->More(); layer->Next()) {
            std::unique_ptr<FractureParams::RingIterator> ring(layer->MakeRingIterator());
            ring->First();
            std::unique_ptr<FractureParams::ElementIterator> el(ring->MakeElementIterator());
            for (el->First(); el->More(); el->Next())
                model.AddElem(eid++, (!symmetric && el->Index() < n / 2) ? lower : upper,
                              KTools::FemModel::kWedge15, el->NodeIds());
        }
    }
    Vec3D ToGlobal(const Vec3D& v) const {  // Q^T v
        return Vec3D{Q[0][0] * v.x + Q[1][0] * v.y + Q[2][0] * v.z, Q[0][1] * v.x + Q[1][1] * v.y + Q[2][1] * v.z,
                     Q[0][2] * v.x + Q[1][2] * v.y + Q[2][2] * v.z};
    }
    // The relative displacement of the faces at distance r under the field, in the local frame.
    static Vec3D Opening(const CrackTipFields& f, double r, const Vec3K& K) {
        const Mat3 a = f.UnitDisplacementsAt(r, kPi), b = f.UnitDisplacementsAt(r, -kPi);
        double d[3];
        for (int i = 0; i < 3; ++i) {
            d[i] = 0.0;
            for (int m = 0; m < 3; ++m) d[i] += (a[i][m] - b[i][m]) * K[m];
        }
        return Vec3D{d[0], d[1], d[2]};
    }
};

inline Vec3K Modes(double k1, double k2, double k3) {
    Vec3K K;
    K[0] = k1;
    K[1] = k2;
    K[2] = k3;
    return K;
}

/// Material 1 orthotropic (E, nu, G per axis at 20 degrees) and section 1 on it, added to the
/// model when absent: a material whose near-tip field is the anisotropic one.
inline void SetOrthotropicMaterial(KTools::FemModel& model) {
    using Props = KTools::FemModel::MatProps;
    Props* m = model.FindMatProps(1) != nullptr ? model.FindMatProps(1) : model.AddMatProps(1);
    const double E[3] = {2.1e5, 0.9e5, 0.6e5}, nu[3] = {0.3, 0.25, 0.2}, G[3] = {0.5e5, 0.3e5, 0.4e5};
    for (int c = 0; c < 3; ++c) {
        m->Set(Props::kYoungsModulus, c, E[c], 20.0);
        m->Set(Props::kMajorPoisson, c, nu[c], 20.0);
        m->Set(Props::kShearModulus, c, G[c], 20.0);
    }
    if (model.FindSectionById(1) == nullptr) {
        KTools::FemModel::Section* section = model.AddSection(1);
        section->material = 1;
        section->coordSys = -1;
    }
}

/// The template's front frame: the rows of its rotation are its axes.
inline Mat3 TemplateAxes() {
    double Q[3][3];
    Template::Rotation(Q);
    Mat3 axes;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) axes[i][j] = Q[i][j];
    return axes;
}

}  // namespace FractureParams::testing
