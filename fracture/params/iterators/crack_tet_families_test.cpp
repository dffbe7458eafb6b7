/*
 * Builds a crack-front mesh of 10-node tetrahedra as plain node lists, gives its nodes the exact
 * isotropic near-tip displacements, and walks the layer, ring, element, surface and outer
 * iterators of the full and the symmetric family over it. The template remembers the polar
 * position of each node id, so the checks can compare what an iterator reports with where that
 * node was placed. The iterators reach the model and results through pointers in the parameters,
 * so the template has to outlive them.
 */
#include "fracture/params/iterators/crack_tet_families.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "fracture/params/iterators/crack_tip_fields.hpp"

namespace FractureParams {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Position of a node in the plane normal to the front, with z along the front. For a tip node (r =
// 0) theta is stored as 0 and carries no meaning.
struct Polar {
    double r, theta, z;
};

// Outer radius of ring r-1. The rings grow outwards: Rho(0..3) = 0, 0.15, 0.4, 0.75, so a mix-up
// of two rings shows as a clear radius error.
double Rho(int r) { return 0.1 * r * (1.0 + 0.5 * r); }

// A straight tetrahedral crack-front template in the node-list layout of the tetrahedral crack
// families, carrying the near-tip field of K; positions from -pi to pi (full) or 0 to pi.
struct TetTemplate {
    // params points at model and results of this same object, so a copied or moved template would
    // still refer to the old one. Build it in place and keep it there.
    KTools::FemModel model;
    KTools::FemResults results;
    LayerIteratorParams params;
    std::map<int, Polar> where;
    double layerLength = 0.8;

    TetTemplate(int n, int rings, int layers, bool symmetric, const CrackTipFields& field, const Vec3K& K) {
        // Angle of half position m, where 2n half steps span the range. With n = 8, m = 4 gives
        // pi/4 in the symmetric case and -pi/2 in the full case. In the full case m = 0 and m = 2n
        // are the same point but get separate nodes, which keeps the two crack faces apart.
        auto half = [&](int m) { return symmetric ? kPi * m / (2 * n) : -kPi + kPi * m / n; };
        int id = 1;
        results.AddResultType(KTools::FemResults::kDisplacement, 0);
        auto add = [&](double r, double theta, double z) {
            model.AddNode(id, KTools::Vec3D{r * std::cos(theta), r * std::sin(theta), z}, 0);
            KTools::Vec3D u{};
            // Tip nodes keep zero displacement, the limit of a field that grows with sqrt(r).
            if (r > 0.0) {
                const Mat3 U = field.UnitDisplacementsAt(r, theta);
                u = KTools::Vec3D{U[0][0] * K[0] + U[0][1] * K[1] + U[0][2] * K[2],
                                  U[1][0] * K[0] + U[1][1] * K[1] + U[1][2] * K[2],
                                  U[2][0] * K[0] + U[2][1] * K[1] + U[2][2] * K[2]};
            }
            results.AddVector(id, 0, KTools::FemResults::kDisplacement, u, KTools::ResultsId{1, 1});
            where[id] = Polar{r, theta, z};
            // The order of these appends is the node layout itself. The id is advanced only here,
            // after the model, the results and the position table have all used it.
            params.nodes.Append(id++);
        };
        // Even j are planes through element corners, odd j the planes halfway between them, so
        // neighbouring layers share one corner plane.
        for (int j = 0; j <= 2 * layers; ++j) {
            const double z = 0.5 * layerLength * j;
            add(0.0, 0.0, z);
            for (int r = 0; r < rings; ++r) {
                const double mid = 0.5 * (Rho(r) + Rho(r + 1));
                if (j % 2 == 0) {
                    // The innermost ring has mid-radius nodes only on the n+1 radial faces, since
                    // its elements close on the tip. The other rings also have one between each
                    // pair of faces.
                    if (r == 0) {
                        for (int k = 0; k <= n; ++k) add(mid, half(2 * k), z);
                    } else {
                        for (int m = 0; m <= 2 * n; ++m) add(mid, half(m), z);  // radial and diagonal mids
                    }
                    for (int m = 0; m <= 2 * n; ++m) add(Rho(r + 1), half(m), z);
                } else {
                    for (int k = 0; k <= n; ++k) add(mid, half(2 * k), z);  // radial-face diagonals
                    for (int m = 0; m <= 2 * n; ++m) add(Rho(r + 1), half(m), z);
                }
            }
        }
        params.rings = params.ringsToLoad = rings;
        params.circumferentialElements = n;
        // Nodes per corner plane: 1 tip + (n+1) mids + (2n+1) outer in ring 0, then (2n+1) +
        // (2n+1) for each further ring. For n = 8 and 3 rings that is 27 + 2*34 = 95. The mid
        // plane has 27 + 2*26 = 79.
        params.cornerStride = 3 * n + 3 + (rings - 1) * (4 * n + 2);
        params.midStride = 3 * n + 3 + (rings - 1) * (3 * n + 2);
        params.model = &model;
        params.results = &results;
        params.steps.Append(StepRef{1, 1, true});
    }
};

// Compares the coordinates and displacements an iterator gives for its current item with the
// recorded position and field of each node id. The buffers limit it to items of at most 20 nodes.
template <class It>
void CheckNodes(const It& it, const TetTemplate& t, double zMid, const CrackTipFields& f, const Vec3K& K) {
    KTools::Vec3D x[20], u[20];
    const int m = it.Coordinates(x);
    ASSERT_EQ(it.Displacements(0, u), m);
    const KTools::List<int> ids = it.NodeIds();
    for (int k = 0; k < m; ++k) {
        const Polar& p = t.where.at(ids[k]);
        EXPECT_NEAR(x[k].x, p.r * std::cos(p.theta), 1e-12);
        EXPECT_NEAR(x[k].y, p.r * std::sin(p.theta), 1e-12);
        // Iterators report z from the middle of the layer, while the template stores it from the
        // start of the front.
        EXPECT_NEAR(x[k].z, p.z - zMid, 1e-12);
        double v[3] = {0, 0, 0};
        if (p.r > 0.0) {
            const Mat3 U = f.UnitDisplacementsAt(p.r, p.theta);
            for (int i = 0; i < 3; ++i) v[i] = U[i][0] * K[0] + U[i][1] * K[1] + U[i][2] * K[2];
        }
        // The displacements are of the order 1e-5 or smaller, so an absolute limit as tight as
        // 1e-17 is needed to catch wrong values.
        EXPECT_NEAR(u[k].x, v[0], 1e-17);
        EXPECT_NEAR(u[k].y, v[1], 1e-17);
        EXPECT_NEAR(u[k].z, v[2], 1e-17);
    }
}

TEST(CrackTetFamiliesTest, TetrahedraFacesAndOuterTrianglesOfBothFamilies) {
    const IsotropicCTFields f(2.1e5, 0.3);
    Vec3K K;
    K[0] = 1.0;
    K[1] = 0.6;
    K[2] = 0.4;
    for (bool symmetric : {false, true}) {
        SCOPED_TRACE(symmetric);
        const int n = 8, rings = 3, layers = 3;
        TetTemplate t(n, rings, layers, symmetric, f, K);
        std::unique_ptr<FrontLayerIterator> layer(symmetric ? new SymCrackTetLayerIterator(t.params)
                                                            : new CrackTetLayerIterator(t.params));
        int layerCount = 0;
        for (layer->First(); layer->More(); layer->Next(), ++layerCount) {
            // Mid-height of the current layer: 0.4, 1.2 and 2.0 for the three layers.
            const double zMid = t.layerLength * (layerCount + 0.5);
            // The cast is unchecked, so both layer iterators must really make rings of this type.
            std::unique_ptr<CrackTetRingIterator> ring(static_cast<CrackTetRingIterator*>(layer->MakeRingIterator()));
            int ringCount = 0;
            // Set by the first tetrahedron of the layer and kept across its rings, so that all of
            // them are held to one orientation.
            double sign = 0.0;
            for (ring->First(); ring->More(); ring->Next(), ++ringCount) {
                // Layer parity 0 gives rings 0, 1, 2 the parities 1, 1, 0.
                const int lp = layerCount % 2;
                EXPECT_EQ(ring->RingParity(), ringCount == 0 ? 1 - lp : (1 - lp + ringCount - 1) % 2);
                const KTools::Vec3D* ahead = ring->AheadFacePoints();
                for (int k = 0; k < 8; ++k) {
                    EXPECT_NEAR(ahead[k].y, 0.0, 1e-12) << "ahead " << k;
                    EXPECT_GE(ahead[k].x, -1e-12) << "ahead " << k;
                }
                std::unique_ptr<ElementIterator> el(ring->MakeElementIterator());
                int count = 0;
                for (el->First(); el->More(); el->Next(), ++count) {
                    ASSERT_EQ(el->NodeMap().count, 10);
                    CheckNodes(*el, t, zMid, f, K);
                    // Relies on the tetrahedra of one position following each other. In ring 1,
                    // tetrahedron 7 is at position 7/5 = 1, which spans -3pi/4 to -pi/2 in the
                    // full case.
                    const int position = count / (ringCount == 0 ? 3 : 5);
                    const double lo = symmetric ? kPi * position / n : -kPi + 2 * kPi * position / n;
                    const double hi = lo + (symmetric ? kPi : 2 * kPi) / n;
                    KTools::Vec3D x[10];
                    el->Coordinates(x);
                    const KTools::List<int> ids = el->NodeIds();
                    for (int a = 0; a < ids.Count(); ++a)  // no node twice in one element
                        for (int b = a + 1; b < ids.Count(); ++b) EXPECT_NE(ids[a], ids[b]) << a << " " << b;
                    for (int k = 0; k < 10; ++k) {
                        const Polar& p = t.where.at(ids[k]);
                        // Tip nodes belong to every position, so their stored angle cannot be
                        // tested.
                        if (p.r > 0.0) {
                            EXPECT_GE(p.theta, lo - 1e-12) << "tet " << count << " node " << k;
                            EXPECT_LE(p.theta, hi + 1e-12) << "tet " << count << " node " << k;
                        }
                    }
                    // Every tetrahedron of the template has the same orientation and a volume.
                    const double v = (x[1] - x[0]).Dot((x[2] - x[0]).Cross(x[3] - x[0])) / 6.0;
                    EXPECT_GT(std::fabs(v), 1e-8);
                    if (sign == 0.0) sign = v > 0 ? 1.0 : -1.0;
                    EXPECT_GT(v * sign, 0.0) << "ring " << ringCount << " tet " << count;
                }
                EXPECT_EQ(count, (ringCount == 0 ? 3 : 5) * n);
                std::unique_ptr<SurfaceIterator> sf(ring->MakeSurfaceIterator());
                int items = 0;
                for (sf->First(); sf->More(); sf->Next(), ++items) {
                    EXPECT_EQ(sf->Index(), items);
                    CheckNodes(*sf, t, zMid, f, K);
                    const KTools::List<int> ids = sf->NodeIds();
                    // The full family lists two items on the face at -pi and then two at +pi. The
                    // symmetric family has only the face at +pi.
                    const double faceTheta = (symmetric || items >= 2) ? kPi : -kPi;
                    for (int k = 0; k < ids.Count(); ++k) {
                        const Polar& p = t.where.at(ids[k]);
                        if (p.r > 0.0) {
                            EXPECT_NEAR(p.theta, faceTheta, 1e-12) << "item " << items << " node " << k;
                        }
                    }
                }
                EXPECT_EQ(items, symmetric ? 2 : 4);
                std::unique_ptr<OuterIterator> out(ring->MakeOuterIterator());
                int outer = 0;
                for (out->First(); out->More(); out->Next(), ++outer) {
                    KTools::Vec3D x[6];
                    ASSERT_EQ(out->Coordinates(x), 6);
                    // Mid-side nodes lie on the circle too, not on the chord, so all six nodes
                    // must have the ring's outer radius.
                    for (int k = 0; k < 6; ++k) EXPECT_NEAR(std::hypot(x[k].x, x[k].y), Rho(ringCount + 1), 1e-12);
                }
                EXPECT_EQ(outer, 2 * n);
            }
            EXPECT_EQ(ringCount, rings);
        }
        EXPECT_EQ(layerCount, layers);
    }
}

}  // namespace
}  // namespace FractureParams
