#pragma once
// The crack opening volume of a solved cracked model: the integral over the crack faces of the
// opening displacement, found from the nodal displacements alone, without the fracture methods.
// A crack face is an element face held by one element that does not lie on the body's outer
// surface (in a conforming mesh, see face_conformity.hpp, there is no other kind). Over every
// such face, both sides of the cut, the opening volume collects -u . n dA, n the face's normal
// out of its element: the two sides of a face pair, whose points coincide, give together the
// jump of u across the cut along the normal. Each face is integrated with its own quadratic
// (or linear) interpolation of points and displacements, 6 x 6 Gauss points over the square and
// over the triangle mapped onto it, so a quarter-point face near the front is integrated as its
// element interpolates it. Faces that collapse to fewer than three distinct corners enclose no
// area and are passed over. Test-only; header-only.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"
#include "testsupport/fem/solid_classes.hpp"

namespace KelTest {

namespace cov_detail {

// Gauss-Legendre points and weights on [-1, 1], six of them.
inline const std::array<double, 6>& GaussX()
{
    static const std::array<double, 6> x{-0.9324695142031521, -0.6612093864662645, -0.2386191860831969,
                                         0.2386191860831969,  0.6612093864662645,  0.9324695142031521};
    return x;
}
inline const std::array<double, 6>& GaussW()
{
    static const std::array<double, 6> w{0.1713244923791704, 0.3607615730481386, 0.4679139345726910,
                                         0.4679139345726910, 0.3607615730481386, 0.1713244923791704};
    return w;
}

// Shape functions and their derivatives of a face: corners in cyclic order, then (for a
// quadratic face) the mid-side node of every side c[i]-c[i+1]. Quadrilateral over [-1, 1]^2,
// triangle over the area coordinates (s, t, 1 - s - t).
inline void FaceShape(int corners, bool quadratic, double s, double t, double* N, double (*dN)[2])
{
    if (corners == 4) {
        static const double cx[4] = {-1, 1, 1, -1}, cy[4] = {-1, -1, 1, 1};
        for (int i = 0; i < 4; ++i) {
            const double a = 1 + s * cx[i], b = 1 + t * cy[i];
            if (!quadratic) {
                N[i] = 0.25 * a * b;
                dN[i][0] = 0.25 * cx[i] * b;
                dN[i][1] = 0.25 * a * cy[i];
                continue;
            }
            const double c = s * cx[i] + t * cy[i] - 1;
            N[i] = 0.25 * a * b * c;
            dN[i][0] = 0.25 * cx[i] * b * c + 0.25 * a * b * cx[i];
            dN[i][1] = 0.25 * a * cy[i] * c + 0.25 * a * b * cy[i];
        }
        if (!quadratic) return;
        // Sides 0-1 (t = -1), 1-2 (s = 1), 2-3 (t = 1), 3-0 (s = -1).
        N[4] = 0.5 * (1 - s * s) * (1 - t), dN[4][0] = -s * (1 - t), dN[4][1] = -0.5 * (1 - s * s);
        N[5] = 0.5 * (1 + s) * (1 - t * t), dN[5][0] = 0.5 * (1 - t * t), dN[5][1] = -(1 + s) * t;
        N[6] = 0.5 * (1 - s * s) * (1 + t), dN[6][0] = -s * (1 + t), dN[6][1] = 0.5 * (1 - s * s);
        N[7] = 0.5 * (1 - s) * (1 - t * t), dN[7][0] = -0.5 * (1 - t * t), dN[7][1] = -(1 - s) * t;
        return;
    }
    const double L[3] = {s, t, 1 - s - t};
    const double dL[3][2] = {{1, 0}, {0, 1}, {-1, -1}};
    for (int i = 0; i < 3; ++i) {
        const double f = quadratic ? L[i] * (2 * L[i] - 1) : L[i];
        const double g = quadratic ? 4 * L[i] - 1 : 1;
        N[i] = f;
        dN[i][0] = g * dL[i][0];
        dN[i][1] = g * dL[i][1];
    }
    if (!quadratic) return;
    for (int m = 0; m < 3; ++m) {
        const int i = m, j = (m + 1) % 3;
        N[3 + m] = 4 * L[i] * L[j];
        dN[3 + m][0] = 4 * (dL[i][0] * L[j] + L[i] * dL[j][0]);
        dN[3 + m][1] = 4 * (dL[i][1] * L[j] + L[i] * dL[j][1]);
    }
}

// The integral of u . (x_s x x_t) over one face whose nodes are in FaceShape's order.
inline double FaceFlux(const std::vector<KTools::Vec3D>& x, const std::vector<KTools::Vec3D>& u, int corners)
{
    const bool quadratic = static_cast<int>(x.size()) > corners;
    double N[8], dN[8][2];
    double sum = 0.0;
    const auto& gx = GaussX();
    const auto& gw = GaussW();
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            double s = gx[i], t = gx[j], w = gw[i] * gw[j];
            if (corners == 3) {
                // The square onto the triangle: s = (1 + p) / 2, t = (1 - s)(1 + q) / 2.
                const double p = 0.5 * (1 + gx[i]), q = 0.5 * (1 + gx[j]);
                s = p;
                t = (1 - p) * q;
                w *= 0.25 * (1 - p);
            }
            FaceShape(corners, quadratic, s, t, N, dN);
            KTools::Vec3D xs, xt, us;
            for (size_t k = 0; k < x.size(); ++k) {
                xs = xs + x[k] * dN[k][0];
                xt = xt + x[k] * dN[k][1];
                us = us + u[k] * N[k];
            }
            sum += w * us.Dot(xs.Cross(xt));
        }
    return sum;
}

}  // namespace cov_detail

/// The crack opening volume of the solid elements of `model` under the nodal displacements
/// `displacement` (by node id); `onOuter` tells, from a face's node positions, a face on the
/// body's outer surface. Throws std::invalid_argument for an element of an unknown node count.
inline double CrackOpeningVolume(const KTools::FemModel& model, const std::function<KTools::Vec3D(int)>& displacement,
                                 const std::function<bool(const std::vector<KTools::Vec3D>&)>& onOuter)
{
    auto position = [&model](int id) { return model.FindNode(id)->position; };
    // Every face once per element holding it, by its sorted node set: the element's nodes and
    // the face's local nodes in FaceShape's order.
    struct Use {
        std::vector<int> faceNodes;  // model node ids, corners cyclic then the sides' mid-nodes
        int corners = 0;
        KTools::Vec3D centroid;      // of the element holding it
    };
    std::map<std::vector<int>, std::vector<Use>> faces;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const KTools::FemModel::Elem& e = it.Value();
        if (e.type < KTools::FemModel::kTet4 || e.type > KTools::FemModel::kBrick20) continue;
        const std::vector<int> nodes(e.nodes.begin(), e.nodes.end());
        const KTools::ElemClass* cls = SolidClassOfNodeCount(nodes.size());
        if (cls == nullptr) throw std::invalid_argument("an element of " + std::to_string(nodes.size()) + " nodes");
        KTools::Vec3D centroid;
        for (const int n : nodes) centroid = centroid + position(n);
        centroid = centroid * (1.0 / static_cast<double>(nodes.size()));
        for (int f = 0; f < cls->NumFaces(); ++f) {
            const int* at = cls->FaceNodes(f);
            const int nc = cls->NumFaceCorners(f), nn = cls->NumFaceNodes(f);
            std::vector<int> corners(at, at + nc);
            std::vector<int> distinct;
            for (const int c : corners) distinct.push_back(nodes[c]);
            std::sort(distinct.begin(), distinct.end());
            if (std::unique(distinct.begin(), distinct.end()) - distinct.begin() < 3) continue;
            Use use;
            use.corners = nc;
            use.centroid = centroid;
            for (const int c : corners) use.faceNodes.push_back(nodes[c]);
            // The mid-node of each side, found by its ends so the face's own node order is not
            // assumed.
            for (int i = 0; i < nc && nn > nc; ++i) {
                const int a = corners[i], b = corners[(i + 1) % nc];
                int mid = -1;
                for (int k = nc; k < nn; ++k) {
                    int e1 = -1, e2 = -1;
                    cls->MidsideEnds(at[k], e1, e2);
                    if ((e1 == a && e2 == b) || (e1 == b && e2 == a)) mid = at[k];
                }
                if (mid < 0) throw std::invalid_argument("a face side without its mid-side node");
                use.faceNodes.push_back(nodes[mid]);
            }
            std::vector<int> key(use.faceNodes);
            std::sort(key.begin(), key.end());
            key.erase(std::unique(key.begin(), key.end()), key.end());
            faces[key].push_back(use);
        }
    }
    double volume = 0.0;
    for (const auto& [key, uses] : faces) {
        if (uses.size() != 1) continue;
        const Use& use = uses[0];
        std::vector<KTools::Vec3D> x, u;
        for (const int n : use.faceNodes) {
            x.push_back(position(n));
            u.push_back(displacement(n));
        }
        if (onOuter(x)) continue;
        // The face's orientation against its element: its normal points away from the element.
        KTools::Vec3D mean, area;
        for (int i = 0; i < use.corners; ++i) {
            mean = mean + x[i] * (1.0 / use.corners);
            area = area + x[i].Cross(x[(i + 1) % use.corners]);
        }
        const double sign = area.Dot(mean - use.centroid) > 0.0 ? 1.0 : -1.0;
        volume -= sign * cov_detail::FaceFlux(x, u, use.corners);
    }
    return volume;
}

}  // namespace KelTest
