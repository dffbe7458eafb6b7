/*
 * Builds synthetic notch templates whose nodes carry an exact near-tip displacement field and
 * checks that the notch layer iterators hand those nodes back at the right place, in the right
 * order and with the right displacements. One template is laid out for bricks and wedges, the
 * other for tetrahedra, and both record where each node id was put, so that a wrong entry in a
 * node map shows up as a wrong position. The tests walk layer, ring and element in that nesting,
 * and in each ring they also walk the free faces and the outer boundary. The walk relies on the
 * order in which the template constructors append nodes, so their loops and the two strides must
 * change together. A further test goes through the factory, the front reference, the front element
 * lookup and the ring lists that are refused.
 */
#include "fracture/params/iterators/notch_families.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "fracture/params/iterators/crack_tip_fields.hpp"
#include "fracture/params/flaw_integral.hpp"
#include "fracture/params/iterators/layer_iterator_factory.hpp"
#include "fracture/params/iterators/node_maps.hpp"
#include "ktools/fem/elements/ec_brick.hpp"
#include "ktools/fem/elements/ec_wedge.hpp"

namespace FractureParams {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Position in the template's own axes: phi is counted from the x axis ahead of the notch and z
// from the first section, whereas the iterators give z from the middle of the current layer.
struct Polar {
    double r, phi, z;
};

// A straight notch template in the node-list layout of the hexahedral notch family, placed in
// the model by a rotation Q and an offset. In the template's axes the notch root is the arc of
// radius R[0] about the origin from phi = -pi/2 to pi/2 (x ahead, the notch opening towards -x);
// boundary b (b = j + 1 the outer boundary of ring j) is the arc of radius R[b] from -Phi_b to
// Phi_b, all corner positions one angle step d = pi / E0 apart, so that the Wj/2 wedges at each
// end of ring j fan out from the first and last node of its inner row. Every node carries the
// exact near-tip field of K about the root centre as its displacement.
struct NotchTemplate {
    // params keeps pointers to model and results, so a template has to stay where it was built: a
    // copy's params would still point at the members of the source.
    KTools::FemModel model;
    KTools::FemResults results;
    LayerIteratorParams params;
    NotchRings rings;
    std::map<int, Polar> where;
    double Q[3][3];
    KTools::Vec3D offset{1.0, -2.0, 0.5};
    double layerLength = 0.8;
    // One radius per boundary, so n rings read the first n + 1 entries; the three-ring cases here
    // use 0.2 to 0.8. More than four rings need more entries.
    std::vector<double> R{0.2, 0.35, 0.55, 0.8, 1.1};
    int e0;
    double step;

    // Half the angular span of boundary b.
    double Phi(int b) const { return 0.5 * step * (b == 0 ? e0 : rings.L(b - 1)); }
    // Corner-row node i of boundary b (i = 0 .. 2 x edges).
    Polar Boundary(int b, int i, double z) const { return Polar{R[b], -Phi(b) + 0.5 * step * i, z}; }
    // Radial mid-node k of ring j: half way between its inner and outer ends.
    Polar RadialMid(int j, int k, double z) const {
        // The first w/2 + 1 and the last w/2 + 1 outer corners share one inner corner each, which
        // the clamp picks. In ring 0 with w = 2 and l = 10, k = 0 and k = 1 both start at inner
        // corner 0, k = 2 starts at corner 1, and k = 9 and k = 10 both start at corner 8.
        const int w = rings.W(j), l = rings.L(j);
        const Polar a = Boundary(j, 2 * std::clamp(k - w / 2, 0, l - w), z), b = Boundary(j + 1, 2 * k, z);
        // The halving is done in x and y because the fanned edges are slanted: averaging r and phi
        // would put the node off the straight line between the two ends. The steepest fan, at the
        // ends of a ring with w = 4 between radii 0.55 and 0.8, still gives r = 0.63, between the
        // two arcs.
        const double x = 0.5 * (a.r * std::cos(a.phi) + b.r * std::cos(b.phi));
        const double y = 0.5 * (a.r * std::sin(a.phi) + b.r * std::sin(b.phi));
        return Polar{std::hypot(x, y), std::atan2(y, x), z};
    }

    // Places the nodes section by section, then derives the strides from the same ring counts. e0
    // and step have to be set before the first node is added, since Phi() reads both.
    NotchTemplate(const KTools::List<int>& ringStarts, int layers, const CrackTipFields& field, const Vec3K& K)
        : rings(ringStarts) {
        // Q is a turn about z followed by one about x, so none of the template's in-plane axes
        // falls on a model axis and a mix-up of local and global components cannot pass unnoticed.
        const double c = std::cos(0.7), s = std::sin(0.7), c2 = std::cos(-0.4), s2 = std::sin(-0.4);
        const double A[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}}, B[3][3] = {{1, 0, 0}, {0, c2, s2}, {0, -s2, c2}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                Q[i][j] = 0.0;
                for (int k = 0; k < 3; ++k) Q[i][j] += B[i][k] * A[k][j];
            }
        e0 = rings.NotchEdges();
        step = kPi / e0;
        const int nRings = rings.Count();
        int id = 1;
        results.AddResultType(KTools::FemResults::kDisplacement, 0);
        // Adds one node under the next id. Ids start at 1 and follow the order of params.nodes, so
        // the entry at index i has id i + 1.
        auto add = [&](const Polar& p) {
            const KTools::Vec3D local{p.r * std::cos(p.phi), p.r * std::sin(p.phi), p.z};
            model.AddNode(id, ToGlobal(local) + offset, 0);
            const Mat3 U = field.UnitDisplacementsAt(p.r, p.phi);
            double v[3];
            for (int i = 0; i < 3; ++i) v[i] = U[i][0] * K[0] + U[i][1] * K[1] + U[i][2] * K[2];
            // The displacement is only rotated, while the position is rotated and shifted: the
            // offset moves the body and must not enter the field.
            results.AddVector(id, 0, KTools::FemResults::kDisplacement, ToGlobal(KTools::Vec3D{v[0], v[1], v[2]}),
                              KTools::ResultsId{1, 1});
            where[id] = p;
            params.nodes.Append(id++);
        };
        // Even sections are corner sections with mid-edge nodes, odd ones are mid-sections that
        // hold corner positions alone. Two layers give five sections at z = 0, 0.4, 0.8, 1.2 and
        // 1.6, and neighbouring layers share the corner section between them.
        for (int sec = 0; sec <= 2 * layers; ++sec) {
            const double z = 0.5 * layerLength * sec;
            if (sec % 2 == 0) {
                for (int i = 0; i <= 2 * e0; ++i) add(Boundary(0, i, z));
                for (int j = 0; j < nRings; ++j) {
                    // Within a ring the radial mid-nodes come before the outer boundary row, and
                    // the inner row is not repeated because the ring inside, or the root, has
                    // already added it.
                    for (int k = 0; k <= rings.L(j); ++k) add(RadialMid(j, k, z));
                    for (int i = 0; i <= 2 * rings.L(j); ++i) add(Boundary(j + 1, i, z));
                }
            } else {
                for (int i = 0; i <= e0; ++i) add(Boundary(0, 2 * i, z));
                for (int j = 0; j < nRings; ++j)
                    for (int k = 0; k <= rings.L(j); ++k) add(Boundary(j + 1, 2 * k, z));
            }
        }
        params.rings = nRings;
        params.ringsToLoad = nRings;
        params.notchRadius = R[0];
        params.ringStarts = ringStarts;
        // A corner section has 2 e0 + 1 root nodes and, per ring, L + 1 radial mid-nodes plus 2 L
        // + 1 boundary nodes. For e0 = 8 and rings of 10, 10 and 14 that is 17 + 32 + 32 + 44 =
        // 125; a mid-section has 9 + 11 + 11 + 15 = 46.
        params.cornerStride = 2 * e0 + 1;
        params.midStride = e0 + 1;
        for (int j = 0; j < nRings; ++j) {
            params.cornerStride += 3 * rings.L(j) + 2;
            params.midStride += rings.L(j) + 1;
        }
        params.model = &model;
        params.results = &results;
        // The step numbers must match the ResultsId under which add stored the displacements.
        params.steps.Append(StepRef{1, 1, true});
    }
    // The rows of Q are the template's axes written in model axes, so the transpose takes local
    // components to global ones; the iterators have to undo this turn.
    KTools::Vec3D ToGlobal(const KTools::Vec3D& v) const {  // Q^T v
        return KTools::Vec3D{Q[0][0] * v.x + Q[1][0] * v.y + Q[2][0] * v.z, Q[0][1] * v.x + Q[1][1] * v.y + Q[2][1] * v.z,
                             Q[0][2] * v.x + Q[1][2] * v.y + Q[2][2] * v.z};
    }
};

// Every node handed out: local coordinates about the root centre and the displacements of the
// node its id names; returns the nodes' places.
template <class It>
std::vector<Polar> CheckNodes(const It& it, const NotchTemplate& t, double zMid, const CrackTipFields& f,
                              const Vec3K& K, const char* what) {
    // Twenty entries hold the largest item handed out, the 20-node brick; wedges and faces fill
    // fewer, and the returned count says how many are valid.
    KTools::Vec3D x[20], u[20];
    const int m = it.Coordinates(x);
    // The template has a single step, so asking for step -1 has to give the displacements stored
    // under {1, 1}.
    EXPECT_EQ(it.Displacements(-1, u), m);
    const KTools::List<int> ids = it.NodeIds();
    EXPECT_EQ(ids.Count(), m);
    std::vector<Polar> places;
    for (int k = 0; k < m; ++k) {
        // at() throws for an id that the template never placed, so a bad id ends the test and is
        // not taken for a node at the origin.
        const Polar& p = t.where.at(ids[k]);
        places.push_back(p);
        EXPECT_NEAR(x[k].x, p.r * std::cos(p.phi), 1e-12) << what << " node " << k;
        EXPECT_NEAR(x[k].y, p.r * std::sin(p.phi), 1e-12) << what << " node " << k;
        EXPECT_NEAR(x[k].z, p.z - zMid, 1e-12) << what << " node " << k;
        const Mat3 U = f.UnitDisplacementsAt(p.r, p.phi);
        for (int i = 0; i < 3; ++i) {
            const double v = U[i][0] * K[0] + U[i][1] * K[1] + U[i][2] * K[2];
            // With a modulus of 2.1e5 and K near 1 the displacements are only about 1e-6 in size,
            // so the tolerance has to lie far below the 1e-12 used for coordinates to mean
            // anything.
            EXPECT_NEAR((i == 0 ? u[k].x : i == 1 ? u[k].y : u[k].z), v, 1e-17) << what << " node " << k;
        }
        // A wedge must come as a true 15-node element; a brick collapsed onto an edge would repeat
        // ids and fail here.
        for (int a = 0; a < k; ++a) EXPECT_NE(ids[a], ids[k]) << what << ": node " << k << " twice";
    }
    return places;
}

// Checks the node order of an element, not just its set of nodes: a swapped pair or a mirrored
// numbering turns the Jacobian determinant negative or zero at some integration point. The ASSERT
// needs a void function and leaves only this helper, not the calling test.
void ExpectPositiveJacobian(const KTools::Vec3D* x, int m, const char* what) {
    static const KTools::ECBrick20 brick;
    static const KTools::ECWedge15 wedge;
    const GaussRule rule = FindGaussRule(m == 15 ? GaussElement::kWedge : GaussElement::kHexahedron, m == 15 ? 6 : 27);
    // Without this guard a rule with no points would skip the loop and let the check pass without
    // testing anything.
    ASSERT_GT(rule.count, 0);
    for (int g = 0; g < rule.count; ++g) {
        double dN[20][3];
        const KTools::Vec3D nat{rule.points[g][0], rule.points[g][1], rule.points[g][2]};
        if (m == 15)
            wedge.ShapeDerivatives(nat, dN);
        else
            brick.ShapeDerivatives(nat, dN);
        Mat3 J, Jinv;
        double detJ = 0.0;
        ElementJacobian(m, dN, x, J, detJ, Jinv);
        EXPECT_GT(detJ, 0.0) << what << " point " << g;
    }
}

// Makes a ring start list. Doubled, the first entry is the number of root edges and each later one
// the positions of a ring: {4, 5, 5, 7} stands for 8 root edges and rings of 10, 10 and 14.
KTools::List<int> Starts(std::initializer_list<int> s) {
    KTools::List<int> l;
    for (int v : s) l.Append(v);
    return l;
}

// Rings of 10, 10 and 14 positions about a notch root of 8 edges: 2 wedges in ring 0, none in
// ring 1, 4 in ring 2.
TEST(NotchFamiliesTest, NotchBrickIteratorsHandOutTheFieldAtTheirNodesAndWalkTheRings) {
    const IsotropicCTFields f(2.1e5, 0.3);
    Vec3K K;
    K[0] = 1.0;
    K[1] = 0.6;
    K[2] = 0.4;
    const int layers = 2;
    NotchTemplate t(Starts({4, 5, 5, 7}), layers, f, K);
    // W is the growth over the boundary inside: 10 - 8 = 2, 10 - 10 = 0 and 14 - 10 = 4.
    const int L[3] = {10, 10, 14}, W[3] = {2, 0, 4}, e0 = 8;
    NotchBrickLayerIterator layer(t.params);
    EXPECT_EQ(layer.rings.NotchEdges(), e0);
    EXPECT_EQ(layer.SectionNodeCount(3, true), t.params.cornerStride);
    EXPECT_EQ(layer.SectionNodeCount(3, false), t.params.midStride);
    EXPECT_EQ(layer.NumRingElements(2), 14);
    // Ring -1 has to count like the last ring, 14, and not like the first, 10.
    EXPECT_EQ(layer.NumRingElements(-1), 14);
    // Wedges and bricks both count as one element per position: 10 + 10 + 14 = 34.
    EXPECT_EQ(layer.NumLayerElements(), 34);
    int layerCount = 0;
    for (layer.First(); layer.More(); layer.Next(), ++layerCount) {
        SCOPED_TRACE(layerCount);
        const double zMid = t.layerLength * (layerCount + 0.5);
        // Filled with ones so that the zeros expected below can only come from the call itself.
        double aux[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
        EXPECT_EQ(layer.NotchAuxBlock(aux), 0);
        for (double a : aux) EXPECT_EQ(a, 0.0);
        std::unique_ptr<RingIterator> ring(layer.MakeRingIterator());
        int j = 0;
        for (ring->First(); ring->More(); ring->Next(), ++j) {
            SCOPED_TRACE(j);
            // The notch family is expected to leave all eight ahead-face points at zero, compared
            // exactly.
            const KTools::Vec3D* ahead = ring->AheadFacePoints();
            for (int k = 0; k < 8; ++k) EXPECT_EQ(ahead[k], KTools::Vec3D{});
            std::unique_ptr<ElementIterator> el(ring->MakeElementIterator());
            int p = 0;
            for (el->First(); el->More(); el->Next(), ++p) {
                // Wedges sit in equal halves at both ends of the ring: positions 0 and 9 in ring
                // 0, none in ring 1, and 0, 1, 12 and 13 in ring 2.
                const bool wedge = p < W[j] / 2 || p >= L[j] - W[j] / 2;
                ASSERT_EQ(el->NodeMap().count, wedge ? 15 : 20) << "position " << p;
                const std::vector<Polar> places = CheckNodes(*el, t, zMid, f, K, "element");
                KTools::Vec3D x[20];
                el->Coordinates(x);
                ExpectPositiveJacobian(x, el->NodeMap().count, "element");
                // Between the ring's boundaries, within the layer; the outer nodes in the position.
                for (const Polar& q : places) {
                    EXPECT_GE(q.r, t.R[j] - 1e-12);
                    EXPECT_LE(q.r, t.R[j + 1] + 1e-12);
                    EXPECT_LE(std::fabs(q.z - zMid), 0.5 * t.layerLength + 1e-12);
                    // Only nodes on the outer arc are held to the angle range of the position. The
                    // inner ends of a fan all meet at one corner and may lie outside it.
                    if (std::fabs(q.r - t.R[j + 1]) < 1e-12) {
                        EXPECT_GE(q.phi, -t.Phi(j + 1) + t.step * p - 1e-12);
                        EXPECT_LE(q.phi, -t.Phi(j + 1) + t.step * (p + 1) + 1e-12);
                    }
                }
            }
            EXPECT_EQ(p, L[j]);

            // Faces: the first flank, the notch surface (ring 0), the last flank; every face's
            // normal points out of the body.
            std::unique_ptr<SurfaceIterator> sf(ring->MakeSurfaceIterator());
            int faces = 0;
            // Ring 0 has 10 faces: the first flank, 8 on the notch root and the last flank. The
            // outer rings do not touch the root and have just the two flanks.
            const int faceCount = j == 0 ? e0 + 2 : 2;
            for (sf->First(); sf->More(); sf->Next(), ++faces) {
                SCOPED_TRACE(faces);
                const std::vector<Polar> places = CheckNodes(*sf, t, zMid, f, K, "face");
                ASSERT_EQ(places.size(), 8u);
                KTools::Vec3D x[8];
                sf->Coordinates(x);
                // Corners 0, 1 and 3 give the face normal, so its sign tests the order in which
                // the face's nodes are numbered.
                const KTools::Vec3D a = x[1] - x[0], b = x[3] - x[0];
                const KTools::Vec3D n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
                const KTools::Vec3D c = 0.25 * (x[0] + x[1] + x[2] + x[3]);
                const double phi = std::atan2(c.y, c.x);
                const KTools::Vec3D radial{std::cos(phi), std::sin(phi), 0.0}, tangent{-std::sin(phi), std::cos(phi), 0.0};
                const bool first = faces == 0, last = faces == faceCount - 1;
                // The body spans the angles from -Phi to Phi outside the root radius, so outwards
                // means falling phi on the first flank, rising phi on the last one, and towards
                // the root centre on the notch surface.
                const KTools::Vec3D out = first ? -1.0 * tangent : last ? tangent : -1.0 * radial;
                EXPECT_GT(n.x * out.x + n.y * out.y + n.z * out.z, 0.0);
                for (const Polar& q : places) {
                    if (!first && !last) {
                        EXPECT_NEAR(q.r, t.R[0], 1e-12);  // on the notch root, within its edge
                        EXPECT_GE(q.phi, -kPi / 2 + t.step * (faces - 1) - 1e-12);
                        EXPECT_LE(q.phi, -kPi / 2 + t.step * faces + 1e-12);
                    } else {
                        // Flank nodes: the ends of their rows.
                        const double lo = -t.Phi(j + 1), hi = t.Phi(j + 1);
                        if (std::fabs(q.r - t.R[j + 1]) < 1e-12) {
                            EXPECT_NEAR(q.phi, first ? lo : hi, 1e-12);
                        }
                        if (std::fabs(q.r - t.R[j]) < 1e-12) {
                            EXPECT_NEAR(q.phi, first ? -t.Phi(j) : t.Phi(j), 1e-12);
                        }
                        // This side check is the one that also covers the radial mid-nodes, which
                        // lie on neither arc and so pass both radius conditions above by.
                        EXPECT_EQ(first ? q.phi < 0.0 : q.phi > 0.0, true);
                    }
                }
                const double* w = sf->Weights(true);
                // The pointers are compared, not the numbers, so Weights has to return the shared
                // table itself. The notch root faces take the same table as the last flank.
                EXPECT_EQ(w, first ? NodeMaps::QuadWeights(0) : NodeMaps::QuadWeights(2));
            }
            EXPECT_EQ(faces, faceCount);

            std::unique_ptr<OuterIterator> out(ring->MakeOuterIterator());
            int outer = 0;
            for (out->First(); out->More(); out->Next(), ++outer) {
                KTools::Vec3D x[8];
                ASSERT_EQ(out->Coordinates(x), 8);
                for (int k = 0; k < 8; ++k) {
                    // Mid-edge nodes lie on the arc in this template, so all eight points can be
                    // held to the radius, not just the corners.
                    EXPECT_NEAR(std::hypot(x[k].x, x[k].y), t.R[j + 1], 1e-12);
                    const double phi = std::atan2(x[k].y, x[k].x);
                    // The comparison works because Phi stays below pi, 7 pi / 8 at the outermost
                    // boundary; a wider template would make atan2 wrap round and break these range
                    // checks.
                    EXPECT_GE(phi, -t.Phi(j + 1) + t.step * outer - 1e-12);
                    EXPECT_LE(phi, -t.Phi(j + 1) + t.step * (outer + 1) + 1e-12);
                }
            }
            EXPECT_EQ(outer, L[j]);
        }
        EXPECT_EQ(j, 3);
    }
    EXPECT_EQ(layerCount, layers);
}

// Goes through the factory with a hand-filled front, so it also covers the passing on of strides,
// ring starts and notch radius, which the walk test sets directly.
TEST(NotchFamiliesTest, NotchBrickFrontReferenceFindsTheRootCentreAndTheFirstElement) {
    const IsotropicCTFields f(2.1e5, 0.3);
    NotchTemplate t(Starts({4, 5, 5, 7}), 1, f, Vec3K{});
    TemplateNodes::FrontData front;
    front.rings = 3;
    front.cornerStride = t.params.cornerStride;
    front.midStride = t.params.midStride;
    front.nodes = t.params.nodes;
    front.ringStarts = t.params.ringStarts;
    KTools::List<FractureParams::LoadStepData> steps;
    steps.Append(FractureParams::LoadStepData{});
    steps[0].loadStep = 1;
    steps[0].substep = 1;
    TemplateParams tp;
    tp.temp_type = TemplateParams::NOTCH;
    tp.notch_radius = t.R[0];
    auto layer = MakeLayerIterator(true, tp, front, t.model, &t.results, steps, nullptr, 0, false);
    ASSERT_NE(dynamic_cast<NotchBrickLayerIterator*>(layer.get()), nullptr);
    EXPECT_DOUBLE_EQ(dynamic_cast<NotchBrickLayerIterator*>(layer.get())->notchRadius, 0.2);
    layer->First();
    int mid = -1, corner = -1, pairs[8][2];
    KTools::Vec3D origin;
    layer->FrontReference(mid, corner, pairs, origin);
    // The mid-section root row has 9 nodes and the corner row 17, so the node at phi = 0 is index
    // 4 in one and index 8 in the other.
    EXPECT_EQ(mid, 4);
    EXPECT_EQ(corner, 8);
    // The root centre: (0, 0, zMid) in the template's axes.
    const KTools::Vec3D centre = t.ToGlobal(KTools::Vec3D{0.0, 0.0, 0.5 * t.layerLength}) + t.offset;
    EXPECT_NEAR(origin.x, centre.x, 1e-12);
    EXPECT_NEAR(origin.y, centre.y, 1e-12);
    EXPECT_NEAR(origin.z, centre.z, 1e-12);
    // The ahead-face nodes: the root's middle node, the middle of ring 0's outer boundary and the
    // radial mid-node between them, all ahead on the plane y = 0.
    const auto& ids = layer->Window().nodeIds;
    for (int k = 0; k < 8; ++k) {
        // Each pair holds a section of the window and an index within that section; the window
        // turns it into a node id, which gives the node's place.
        const Polar& p = t.where.at(ids.section[pairs[k][0]][pairs[k][1]]);
        EXPECT_NEAR(p.phi, 0.0, 1e-12) << k;
    }
    EXPECT_NEAR(t.where.at(ids.section[0][pairs[2][1]]).r, t.R[1], 1e-12);
    EXPECT_NEAR(t.where.at(ids.section[0][pairs[5][1]]).r, 0.5 * (t.R[0] + t.R[1]), 1e-12);

    // The front element: the first wedge of ring 0.
    EXPECT_EQ(layer->FrontElementId(), -1);
    std::unique_ptr<RingIterator> ring(layer->MakeRingIterator());
    ring->First();
    std::unique_ptr<ElementIterator> el(ring->MakeElementIterator());
    // Numbering starts at 11 so that the id found cannot be confused with a position index or a
    // count; the first wedge of ring 0 gets 11.
    int eid = 11;
    for (el->First(); el->More(); el->Next(), ++eid)
        t.model.AddElem(eid, 1, el->NodeMap().count == 15 ? KTools::FemModel::kWedge15 : KTools::FemModel::kBrick20,
                        el->NodeIds());
    EXPECT_EQ(layer->FrontElementId(), 11);

    // Only the type of the iterator is looked at here: the front still has the strides of the
    // brick layout, so this layer must not be walked.
    tp.tet_elems = true;
    EXPECT_NE(dynamic_cast<NotchTetLayerIterator*>(
                  MakeLayerIterator(true, tp, front, t.model, &t.results, steps, nullptr, 0, false).get()),
              nullptr);
    // Ring starts that miss a ring or shrink outwards: nothing is walked.
    for (const KTools::List<int>& bad : {Starts({4, 5, 5}), Starts({4, 5, 3, 7}), Starts({0, 5, 5, 7}), Starts({})}) {
        // Three rings need four entries, so {4, 5, 5} is one short; {4, 5, 3, 7} shrinks from 10
        // to 6 positions; a leading 0 leaves the root without edges. tet_elems is still set, so
        // these refusals are those of the tetrahedral branch.
        front.ringStarts = bad;
        EXPECT_EQ(MakeLayerIterator(true, tp, front, t.model, &t.results, steps, nullptr, 0, false), nullptr);
    }
}


// The tetrahedral notch template on the same rings, with straight edges: every mid-node half
// way between its edge's ends, so that each tetrahedron and triangle the maps hand out can be
// checked for its mid-nodes. The mid-node of a brick-shaped position's cross-section diagonal
// (corner sections) is put at the position's centre and not checked. Every node carries the
// exact near-tip field about the root centre.
struct NotchTetTemplate {
    KTools::FemModel model;
    KTools::FemResults results;
    LayerIteratorParams params;
    NotchRings rings;
    std::map<int, KTools::Vec3D> where;  // template axes
    // True for the mid-nodes of cross-section diagonals. The two diagonals of a trapezoid do not
    // halve each other, so the centre of the position is in general the middle of neither.
    std::map<int, bool> crossDiagonal;
    double layerLength = 0.8;
    std::vector<double> R{0.2, 0.35, 0.55, 0.8, 1.1};
    int e0;
    double step;

    double Phi(int b) const { return 0.5 * step * (b == 0 ? e0 : rings.L(b - 1)); }
    KTools::Vec3D Corner(int b, int c, double z) const {  // corner c of boundary b
        const double phi = -Phi(b) + step * c;
        return KTools::Vec3D{R[b] * std::cos(phi), R[b] * std::sin(phi), z};
    }
    KTools::Vec3D Row(int b, int i, double z) const {  // corner-row node i of boundary b
        // An odd i is the middle of the chord between two corners, so it lies inside the arc; only
        // corners have the radius R[b]. The last i is even, so i / 2 + 1 stays within the row.
        return i % 2 == 0 ? Corner(b, i / 2, z) : 0.5 * (Corner(b, i / 2, z) + Corner(b, i / 2 + 1, z));
    }
    int InnerCorner(int j, int k) const { return std::clamp(k - rings.W(j) / 2, 0, rings.L(j) - rings.W(j)); }
    KTools::Vec3D Radial(int j, int k, double z) const {
        return 0.5 * (Corner(j, InnerCorner(j, k), z) + Corner(j + 1, k, z));
    }

    // Here the template's axes are the model's, without turn or offset, so positions and
    // displacements go in unchanged. The same pointer rule as for the brick template applies to
    // params.
    NotchTetTemplate(const KTools::List<int>& ringStarts, int layers, const CrackTipFields& field, const Vec3K& K)
        : rings(ringStarts) {
        e0 = rings.NotchEdges();
        step = kPi / e0;
        int id = 1;
        results.AddResultType(KTools::FemResults::kDisplacement, 0);
        auto add = [&](const KTools::Vec3D& x, bool cross = false) {
            model.AddNode(id, x, 0);
            const double r = std::hypot(x.x, x.y), phi = std::atan2(x.y, x.x);
            const Mat3 U = field.UnitDisplacementsAt(r, phi);
            results.AddVector(id, 0, KTools::FemResults::kDisplacement,
                              KTools::Vec3D{U[0][0] * K[0] + U[0][1] * K[1] + U[0][2] * K[2],
                                            U[1][0] * K[0] + U[1][1] * K[1] + U[1][2] * K[2],
                                            U[2][0] * K[0] + U[2][1] * K[1] + U[2][2] * K[2]},
                              KTools::ResultsId{1, 1});
            where[id] = x;
            crossDiagonal[id] = cross;
            params.nodes.Append(id++);
        };
        for (int sec = 0; sec <= 2 * layers; ++sec) {
            const double z = 0.5 * layerLength * sec;
            // The root row is complete in mid-sections too, because tetrahedra put mid-nodes on
            // the diagonals of the side faces. Those faces are rectangles, whose diagonals cross
            // at the middle, so one node serves whichever diagonal is used.
            for (int i = 0; i <= 2 * e0; ++i) add(Row(0, i, z));
            for (int j = 0; j < rings.Count(); ++j) {
                const int l = rings.L(j), w = rings.W(j);
                if (sec % 2 == 0) {
                    for (int p = 0; p < l; ++p) {
                        add(Radial(j, p, z));
                        // Only brick-shaped positions have a cross-section diagonal, and its node
                        // follows the radial mid-node of the same position. A wedge's section is a
                        // triangle and adds nothing.
                        if (p >= w / 2 && p < l - w / 2)
                            add(0.5 * (Radial(j, p, z) + Radial(j, p + 1, z)), true);
                    }
                    add(Radial(j, l, z));
                } else {
                    for (int k = 0; k <= l; ++k) add(Radial(j, k, z));
                }
                for (int i = 0; i <= 2 * l; ++i) add(Row(j + 1, i, z));
            }
        }
        params.rings = params.ringsToLoad = rings.Count();
        params.notchRadius = R[0];
        params.ringStarts = ringStarts;
        params.cornerStride = params.midStride = 2 * e0 + 1;
        for (int j = 0; j < rings.Count(); ++j) {
            // L + 1 radial mid-nodes, L - W diagonals and 2 L + 1 row nodes make 4 L - W + 2; ring
            // 0 with L = 10 and W = 2 adds 40. A mid-section has no cross-section diagonals and
            // adds 3 L + 2.
            params.cornerStride += 4 * rings.L(j) - rings.W(j) + 2;
            params.midStride += 3 * rings.L(j) + 2;
        }
        params.model = &model;
        params.results = &results;
        params.steps.Append(StepRef{1, 1, true});
    }
};

// Every node handed out: its place about the root centre and its displacements; mid-nodes half
// way between their edge's ends (edges given as pairs of corner numbers).
template <class It, std::size_t E>
void CheckTetNodes(const It& it, const NotchTetTemplate& t, double zMid, const CrackTipFields& f, const Vec3K& K,
                   int corners, const int (&edges)[E][2], const char* what) {
    KTools::Vec3D x[20], u[20];
    const int m = it.Coordinates(x);
    // E is deduced from the edge table: 4 corners and 6 edges make the 10-node tetrahedron, 3 and
    // 3 the 6-node triangle. Node corners + e must lie on edge e.
    ASSERT_EQ(m, corners + static_cast<int>(E)) << what;
    ASSERT_EQ(it.Displacements(0, u), m);
    const KTools::List<int> ids = it.NodeIds();
    for (int k = 0; k < m; ++k) {
        const KTools::Vec3D& p = t.where.at(ids[k]);
        EXPECT_NEAR(x[k].x, p.x, 1e-12) << what << " node " << k;
        EXPECT_NEAR(x[k].y, p.y, 1e-12) << what << " node " << k;
        EXPECT_NEAR(x[k].z, p.z - zMid, 1e-12) << what << " node " << k;
        const Mat3 U = f.UnitDisplacementsAt(std::hypot(p.x, p.y), std::atan2(p.y, p.x));
        EXPECT_NEAR(u[k].x, U[0][0] * K[0] + U[0][1] * K[1] + U[0][2] * K[2], 1e-17) << what;
        EXPECT_NEAR(u[k].y, U[1][0] * K[0] + U[1][1] * K[1] + U[1][2] * K[2], 1e-17) << what;
        EXPECT_NEAR(u[k].z, U[2][0] * K[0] + U[2][1] * K[1] + U[2][2] * K[2], 1e-17) << what;
        for (int a = 0; a < k; ++a) EXPECT_NE(ids[a], ids[k]) << what << ": node " << k << " twice";
    }
    for (std::size_t e = 0; e < E; ++e) {
        const int k = corners + static_cast<int>(e);
        if (t.crossDiagonal.at(ids[k])) continue;
        const KTools::Vec3D mid = 0.5 * (x[edges[e][0]] + x[edges[e][1]]);
        EXPECT_NEAR((x[k] - mid).Length(), 0.0, 1e-12) << what << " mid-node " << k;
    }
}

// A notch root of 8 edges split into tetrahedra: rings of 10, 10 and 14 positions (2, 0 and 4
// wedges: the parity flips at rings 1 and 2), and rings of 8, 10 and 12 (0, 2 and 2 wedges: brick
// flanks in ring 0, the parity kept).
struct NotchTetCase {
    std::initializer_list<int> starts;
    // offset is the parity of each ring against the layer's. Position p lies outside position p -
    // W/2 of the ring within, so a shift of 0 or 2 flips the parity and a shift of 1 keeps it: W =
    // 2, 0, 4 gives 0, 1, 0 and W = 0, 2, 2 gives 0, 0, 0.
    int L[3], W[3], offset[3];
};

// The parameter is an index into the table of cases inside the test, not a case itself.
class NotchTetFamily : public ::testing::TestWithParam<int> {};

TEST_P(NotchTetFamily, FillsEachPositionAndHandsOutTheFieldAtItsNodes) {
    static const NotchTetCase cases[2] = {{{4, 5, 5, 7}, {10, 10, 14}, {2, 0, 4}, {0, 1, 0}},
                                          {{4, 4, 5, 6}, {8, 10, 12}, {0, 2, 2}, {0, 0, 0}}};
    const NotchTetCase& c = cases[GetParam()];
    const IsotropicCTFields f(2.1e5, 0.3);
    Vec3K K;
    K[0] = 1.0;
    K[1] = 0.6;
    K[2] = 0.4;
    const int layers = 2;
    NotchTetTemplate t(Starts(c.starts), layers, f, K);
    const int* L = c.L;
    const int* W = c.W;
    const int e0 = 8;
    static const int tetEdges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {1, 3}, {0, 3}};
    static const int triEdges[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    NotchTetLayerIterator layer(t.params);
    EXPECT_EQ(layer.SectionNodeCount(3, true), t.params.cornerStride);
    EXPECT_EQ(layer.SectionNodeCount(3, false), t.params.midStride);
    EXPECT_EQ(layer.NumRingElements(1), 10);
    // A brick position splits into five tetrahedra and a wedge into three, hence 5 L - 2 W per
    // ring: 158 for the first case and 142 for the second.
    EXPECT_EQ(layer.NumLayerElements(), 5 * (L[0] + L[1] + L[2]) - 2 * (W[0] + W[1] + W[2]));
    int layerCount = 0;
    // Taken from the first tetrahedron and kept over all rings and layers, so both parities must
    // number their tetrahedra with the same handedness, whichever it is.
    double sign = 0.0;
    for (layer.First(); layer.More(); layer.Next(), ++layerCount) {
        SCOPED_TRACE(layerCount);
        const double zMid = t.layerLength * (layerCount + 0.5);
        std::unique_ptr<NotchTetRingIterator> ring(static_cast<NotchTetRingIterator*>(layer.MakeRingIterator()));
        const int lp = layerCount % 2;
        // The parity also alternates from layer to layer, so two layers are needed to see both
        // splittings of every ring.
        for (int r = 0; r < 3; ++r) EXPECT_EQ(ring->RingParity(r), (lp + c.offset[r]) % 2) << r;
        int j = 0;
        for (ring->First(); ring->More(); ring->Next(), ++j) {
            SCOPED_TRACE(j);
            std::unique_ptr<ElementIterator> el(ring->MakeElementIterator());
            int tets = 0, position = -1;
            double volume = 0.0;
            // Corner triples of every tetrahedron face: each surface and outer triangle must be one.
            // (by the corners' places: the outer iterator hands out no ids)
            using Key = std::array<long long, 9>;
            // Filled during the element walk and read by the surface and outer checks below, so
            // the elements have to be walked first. A triangle missing here would mean a boundary
            // face cut along the other diagonal than the element behind it.
            std::set<Key> tetFaces;
            auto triple = [](const KTools::Vec3D& a, const KTools::Vec3D& b, const KTools::Vec3D& c) {
                std::array<std::array<long long, 3>, 3> p;
                int k = 0;
                for (const KTools::Vec3D* v : {&a, &b, &c})
                    p[k++] = {std::llround(v->x * 1e9), std::llround(v->y * 1e9), std::llround(v->z * 1e9)};
                // Sorting the corners makes the key independent of their order; rounding to 1e-9
                // lets places computed in different ways compare equal.
                std::sort(p.begin(), p.end());
                Key key;
                for (int i = 0; i < 9; ++i) key[i] = p[i / 3][i % 3];
                return key;
            };
            // Compares the volume gathered for the finished position with that of its prism, then
            // starts again from zero. It runs whenever the index changes and once more after the
            // loop, as nothing follows the last position to trigger it; at -1 there is nothing to
            // close yet.
            auto closePosition = [&]() {
                if (position < 0) return;
                // The tetrahedra of a position fill its prism exactly.
                const bool wedge = position < W[j] / 2 || position >= L[j] - W[j] / 2;
                const KTools::Vec3D a = t.Corner(j, t.InnerCorner(j, position), 0.0),
                                    b = t.Corner(j, t.InnerCorner(j, position + 1), 0.0),
                                    c = t.Corner(j + 1, position + 1, 0.0), d = t.Corner(j + 1, position, 0.0);
                auto tri = [](const KTools::Vec3D& p, const KTools::Vec3D& q, const KTools::Vec3D& r) {
                    return 0.5 * std::fabs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x));
                };
                // The section is split along a-c. For a wedge, a and b are the same inner corner
                // and one triangle remains.
                const double area = wedge ? tri(a, c, d) : tri(a, b, c) + tri(a, c, d);
                EXPECT_NEAR(volume, area * t.layerLength, 1e-12) << "position " << position;
                volume = 0.0;
            };
            for (el->First(); el->More(); el->Next(), ++tets) {
                if (el->Index() != position) {
                    closePosition();
                    position = el->Index();
                }
                CheckTetNodes(*el, t, zMid, f, K, 4, tetEdges, "tetrahedron");
                KTools::Vec3D x[10];
                el->Coordinates(x);
                const double v = (x[1] - x[0]).Dot((x[2] - x[0]).Cross(x[3] - x[0])) / 6.0;
                // Rules out flat tetrahedra, which would add nothing to the volume sum and leave
                // the sign test below without meaning.
                EXPECT_GT(std::fabs(v), 1e-8);
                if (sign == 0.0) sign = v > 0 ? 1.0 : -1.0;
                EXPECT_GT(v * sign, 0.0) << "position " << position;
                volume += std::fabs(v);
                for (const Key& f : {triple(x[0], x[1], x[2]), triple(x[0], x[1], x[3]), triple(x[0], x[2], x[3]),
                                     triple(x[1], x[2], x[3])})
                    tetFaces.insert(f);
                // Neighbouring positions alternate, so that the face between them is cut along the
                // same diagonal from both sides.
                EXPECT_EQ(el->TetParity(), (ring->RingParity(j) + position) % 2);
            }
            closePosition();
            EXPECT_EQ(position + 1, L[j]);
            // Ring 0 of the first case has 8 bricks and 2 wedges: 40 + 6 = 46 = 5 * 10 - 2 * 2.
            EXPECT_EQ(tets, 5 * L[j] - 2 * W[j]);

            // Triangles of the first flank, the notch surface (ring 0) and the last flank.
            std::unique_ptr<SurfaceIterator> sf(ring->MakeSurfaceIterator());
            int items = 0;
            const int faceCount = j == 0 ? e0 + 2 : 2;
            double area = 0.0;
            for (sf->First(); sf->More(); sf->Next(), ++items) {
                // Two triangles make a face and come one after the other, so the face number is
                // half the item number.
                const int face = items / 2;
                SCOPED_TRACE(face);
                CheckTetNodes(*sf, t, zMid, f, K, 3, triEdges, "triangle");
                KTools::Vec3D x[6];
                sf->Coordinates(x);
                const bool first = face == 0, last = face == faceCount - 1;
                // The notch faces take their wedge flags from one rule for every W0, which names
                // the tetrahedra's diagonals only when W0 is 2.
                if (first || last || W[0] == 2) {
                    EXPECT_EQ(tetFaces.count(triple(x[0], x[1], x[2])), 1u) << "triangle " << items;
                }
                const KTools::Vec3D n = (x[1] - x[0]).Cross(x[2] - x[0]);
                area += 0.5 * n.Length();
                // Corners only: the mid-nodes of straight edges lie inside the arc and would fail
                // the radius check.
                for (int k = 0; k < 3; ++k) {
                    const double r = std::hypot(x[k].x, x[k].y), phi = std::atan2(x[k].y, x[k].x);
                    if (!first && !last) {
                        EXPECT_NEAR(r, t.R[0], 1e-12);
                        EXPECT_GE(phi, -kPi / 2 + t.step * (face - 1) - 1e-12);
                        EXPECT_LE(phi, -kPi / 2 + t.step * face + 1e-12);
                    } else {
                        // A flank corner belongs to the inner or the outer boundary of the ring,
                        // told by its radius, and the flank's angle differs between the two
                        // wherever the ring has wedges.
                        const int b = std::fabs(r - t.R[j]) < 1e-12 ? j : j + 1;
                        EXPECT_NEAR(phi, first ? -t.Phi(b) : t.Phi(b), 1e-12) << "corner " << k;
                    }
                }
                if (items % 2 == 1) {  // both triangles of a face together cover it
                    // The face is a rectangle over the line from a to b: inner to outer end on a
                    // flank, one root edge on the notch surface. L - W is the last inner corner, 8
                    // in ring 0 of either case.
                    const KTools::Vec3D a = first ? t.Corner(j, 0, 0) : last ? t.Corner(j, L[j] - W[j], 0)
                                                                             : t.Corner(0, face - 1, 0);
                    const KTools::Vec3D b = first ? t.Corner(j + 1, 0, 0) : last ? t.Corner(j + 1, L[j], 0)
                                                                                 : t.Corner(0, face, 0);
                    EXPECT_NEAR(area, (b - a).Length() * t.layerLength, 1e-12);
                    area = 0.0;
                }
            }
            EXPECT_EQ(items, 2 * faceCount);

            std::unique_ptr<OuterIterator> out(ring->MakeOuterIterator());
            int outer = 0;
            for (out->First(); out->More(); out->Next(), ++outer) {
                KTools::Vec3D x[6];
                ASSERT_EQ(out->Coordinates(x), 6);
                // Matched by place, which ties the outer triangles to the diagonals of the ring's
                // own tetrahedra.
                EXPECT_EQ(tetFaces.count(triple(x[0], x[1], x[2])), 1u) << "outer triangle " << outer;
                for (int k = 0; k < 3; ++k) {
                    EXPECT_NEAR(std::hypot(x[k].x, x[k].y), t.R[j + 1], 1e-12);
                    const double phi = std::atan2(x[k].y, x[k].x);
                    // Index() is the position and stays the same for both of its triangles, while
                    // outer counts the triangles; hence 2 L in total.
                    EXPECT_GE(phi, -t.Phi(j + 1) + t.step * out->Index() - 1e-12);
                    EXPECT_LE(phi, -t.Phi(j + 1) + t.step * (out->Index() + 1) + 1e-12);
                }
                for (int e = 0; e < 3; ++e) {
                    const KTools::Vec3D mid = 0.5 * (x[triEdges[e][0]] + x[triEdges[e][1]]);
                    EXPECT_NEAR((x[3 + e] - mid).Length(), 0.0, 1e-12) << "outer mid-node " << e;
                }
            }
            EXPECT_EQ(outer, 2 * L[j]);
        }
        EXPECT_EQ(j, 3);
        int mid = -1, corner = -1, pairs[8][2];
        KTools::Vec3D origin;
        layer.FrontReference(mid, corner, pairs, origin);
        // Both root rows have 17 nodes here, so the middle index is 8 in the mid-section as well,
        // unlike the 4 of the brick layout.
        EXPECT_EQ(mid, e0);
        EXPECT_EQ(corner, e0);
        EXPECT_NEAR(origin.Length(), zMid, 1e-12);  // the root centre, on the z axis
        // The radial mid-node index (slots 5 and 7) is the middle one only when W0 is 2.
        for (int k = 0; k < 8; ++k)
            if (W[0] == 2 || (k != 5 && k != 7)) {
                EXPECT_NEAR(t.where.at(layer.Window().nodeIds.section[pairs[k][0]][pairs[k][1]]).y, 0.0, 1e-12) << k;
            }
    }
    EXPECT_EQ(layerCount, layers);
}

// The values index the table of two cases in the test body; a new case needs a larger table and
// its index here.
INSTANTIATE_TEST_SUITE_P(RingStarts, NotchTetFamily, ::testing::Values(0, 1));

}  // namespace
}  // namespace FractureParams
