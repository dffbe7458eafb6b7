/*
 * Builds synthetic crack-front templates whose nodal displacements are an exact near-tip field,
 * then walks them with the wedge and collapsed-brick iterators and checks what these hand out. The
 * template numbers its nodes section by section along the front and remembers the polar position
 * of each id, so a wrong stride or row start shows up as a node whose coordinates or displacements
 * disagree with its own id. The iterators nest: a layer makes rings, and a ring makes elements,
 * crack faces and outer faces, each restarted with First before use. Later tests take the same
 * template through the layer factory, the first-ring material lookup and the per-step material
 * refresh.
 */
#include "fracture/params/iterators/crack_families.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "fracture/params/iterators/crack_tip_fields.hpp"
#include "fracture/params/flaw_integral.hpp"
#include "fracture/params/iterators/layer_iterator_factory.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/section.hpp"

namespace FractureParams {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Position in the crack-front frame. Front nodes are stored with r = 0 and theta = 0, an angle
// without meaning, so angle checks have to skip them.
struct Polar {
    double r, theta, z;
};

// A straight crack-front template in the node-list layout of the wedge crack families: n
// positions per ring, ring radii rho[1..rings], quarter-point radial mid-nodes in ring 0, placed
// in the model by a rotation Q and an offset. Nodal displacements carry the exact near-tip field
// of K. Positions run from theta = -pi to pi (full) or from 0 to pi (symmetric).
struct StraightTemplate {
    KTools::FemModel model;
    KTools::FemResults results;
    LayerIteratorParams params;
    // Reference position by node id. It tells the two crack faces apart, which share coordinates
    // but carry theta = -pi and theta = pi.
    std::map<int, Polar> where;
    double Q[3][3];
    KTools::Vec3D offset{1.0, -2.0, 0.5};
    double layerLength = 0.8;

    // The order of the add calls fixes the node-list layout that the strides at the end describe,
    // so a change to the loops needs the same change there.
    StraightTemplate(int n, int rings, int layers, bool symmetric, const CrackTipFields& field, const Vec3K& K,
                     bool collapsed = false) {
        // Q = B A turns about two axes, so no local axis except by its own row of Q matches a
        // global one, and mixing up Q with its transpose shows in the node checks.
        const double c = std::cos(0.7), s = std::sin(0.7), c2 = std::cos(-0.4), s2 = std::sin(-0.4);
        const double A[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}}, B[3][3] = {{1, 0, 0}, {0, c2, s2}, {0, -s2, c2}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                Q[i][j] = 0.0;
                for (int k = 0; k < 3; ++k) Q[i][j] += B[i][k] * A[k][j];
            }
        // Element boundaries round the front. In a full template with n = 8, boundary(3) = -pi + 6
        // pi / 8 = -pi/4.
        auto boundary = [&](int k) { return symmetric ? kPi * k / n : -kPi + 2.0 * kPi * k / n; };
        // Twice as fine as the boundaries, with half(2k) equal to boundary(k); the odd positions
        // are the mid-side nodes along the arcs.
        auto half = [&](int m) { return symmetric ? kPi * m / (2 * n) : -kPi + kPi * m / n; };
        // Ring radii grow unevenly: rho(0) = 0, rho(1) = 0.15, rho(2) = 0.4, rho(3) = 0.75. A walk
        // that lands in the wrong ring therefore gets a wrong radius.
        auto rho = [](int r) { return 0.1 * r * (1.0 + 0.5 * r); };
        int id = 1;
        results.AddResultType(KTools::FemResults::kDisplacement, 0);
        auto add = [&](double r, double theta, double z) {
            const KTools::Vec3D local{r * std::cos(theta), r * std::sin(theta), z};
            model.AddNode(id, ToGlobal(local) + offset, 0);
            const Mat3 U = field.UnitDisplacementsAt(r, theta);
            KTools::Vec3D u{};
            // Front nodes keep zero displacement, so the other nodes' values are already relative
            // to the front and whatever the field returns at r = 0 stays out of the results.
            if (r > 0.0) {
                double v[3];
                for (int i = 0; i < 3; ++i) v[i] = U[i][0] * K[0] + U[i][1] * K[1] + U[i][2] * K[2];
                u = ToGlobal(KTools::Vec3D{v[0], v[1], v[2]});
            }
            // The offset shifts positions only; displacements are rotated into global axes and
            // stored without it, as load step 1, substep 1.
            results.AddVector(id, 0, KTools::FemResults::kDisplacement, u, KTools::ResultsId{1, 1});
            where[id] = Polar{r, theta, z};
            params.nodes.Append(id++);
        };
        // Even j are sections through element corners, odd j the mid-sections between them. Three
        // layers give j = 0..6, at z = 0, 0.4, ..., 2.4.
        for (int j = 0; j <= 2 * layers; ++j) {
            const double z = 0.5 * layerLength * j;
            // The front row: one node, or one per row position where the bricks collapse onto it.
            const int frontNodes = !collapsed ? 1 : (j % 2 == 0 ? 2 * n + 1 : n + 1);
            for (int k = 0; k < frontNodes; ++k) add(0.0, 0.0, z);
            for (int r = 0; r < rings; ++r) {
                if (j % 2 == 0) {
                    // The innermost mid-node sits at a quarter of the radius, 0.25 * 0.15 =
                    // 0.0375, which lets quadratic elements follow the square-root displacement at
                    // the front. Further rings use the midpoint, such as 0.275 between 0.15 and
                    // 0.4.
                    const double mid = r == 0 ? 0.25 * rho(1) : 0.5 * (rho(r) + rho(r + 1));
                    for (int k = 0; k <= n; ++k) add(mid, boundary(k), z);
                    for (int m = 0; m <= 2 * n; ++m) add(rho(r + 1), half(m), z);
                } else {
                    // A mid-section holds only the nodes halfway along the element edges that run
                    // parallel to the front, so it has neither radial mid-nodes nor arc mid-nodes.
                    for (int k = 0; k <= n; ++k) add(rho(r + 1), boundary(k), z);
                }
            }
        }
        params.rings = rings;
        params.ringsToLoad = rings;
        params.circumferentialElements = n;
        // Nodes per corner section: the front row, then for each ring n + 1 radial mid-nodes and
        // 2n + 1 outer nodes, together 3n + 2. With n = 8 and three rings this is 1 + 3 * 26 = 79
        // for wedges and 17 + 78 = 95 for collapsed bricks.
        params.cornerStride = (collapsed ? 2 * n + 1 : 1) + rings * (3 * n + 2);
        // Nodes per mid-section, with n + 1 per ring: 1 + 3 * 9 = 28 for wedges and 9 + 27 = 36
        // for collapsed bricks in the same example.
        params.midStride = (collapsed ? n + 1 : 1) + rings * (n + 1);
        // The parameters point into this very object, so the template must outlive its iterators,
        // and a copy of it would still refer to the original's model and results.
        params.model = &model;
        params.results = &results;
        params.steps.Append(StepRef{1, 1, true});
    }
    // The rows of Q are the local axes in global components, so the local z axis (0, 0, 1) maps to
    // the third row of Q. The result is a direction; a position still needs the offset.
    KTools::Vec3D ToGlobal(const KTools::Vec3D& v) const {  // Q^T v
        return KTools::Vec3D{Q[0][0] * v.x + Q[1][0] * v.y + Q[2][0] * v.z, Q[0][1] * v.x + Q[1][1] * v.y + Q[2][1] * v.z,
                             Q[0][2] * v.x + Q[1][2] * v.y + Q[2][2] * v.z};
    }
};

// Every node handed out: local coordinates and displacements of the node its id names.
template <class It>
void CheckNodes(const It& it, const StraightTemplate& t, double zMid, const CrackTipFields& f, const Vec3K& K,
                const char* what) {
    KTools::Vec3D x[20], u[20];
    const int m = it.Coordinates(x);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(it.Displacements(-1, u), m);
    const KTools::List<int> ids = it.NodeIds();
    ASSERT_EQ(ids.Count(), m);
    for (int k = 0; k < m; ++k) {
        // The ids are the link to the reference: coordinates, displacements and ids must come in
        // the same node order, or the comparison fails even when the set of nodes is right.
        const Polar& p = t.where.at(ids[k]);
        EXPECT_NEAR(x[k].x, p.r * std::cos(p.theta), 1e-12) << what << " node " << k;
        EXPECT_NEAR(x[k].y, p.r * std::sin(p.theta), 1e-12) << what << " node " << k;
        // Local z is measured from the mid-section of the layer, so the nodes of a layer lie at
        // -0.4, 0 and 0.4.
        EXPECT_NEAR(x[k].z, p.z - zMid, 1e-12) << what << " node " << k;
        double v[3] = {0, 0, 0};
        if (p.r > 0.0) {
            const Mat3 U = f.UnitDisplacementsAt(p.r, p.theta);
            for (int i = 0; i < 3; ++i) v[i] = U[i][0] * K[0] + U[i][1] * K[1] + U[i][2] * K[2];
        }
        // Displacements are around 1e-6 here, with E = 2.1e5 and K near one, so the tolerance is
        // scaled down to stay tight relative to them.
        EXPECT_NEAR(u[k].x, v[0], 1e-12 * 1e-5) << what << " node " << k;
        EXPECT_NEAR(u[k].y, v[1], 1e-12 * 1e-5) << what << " node " << k;
        EXPECT_NEAR(u[k].z, v[2], 1e-12 * 1e-5) << what << " node " << k;
    }
}

TEST(CrackFamiliesTest, EveryIteratorHandsOutTheNearTipFieldAtItsNodes) {
    const IsotropicCTFields f(2.1e5, 0.3);
    Vec3K K;
    // All three modes are present with different sizes, so that swapped or sign-flipped
    // displacement components cannot cancel out.
    K[0] = 1.0;
    K[1] = 0.6;
    K[2] = 0.4;
    // Families 0 and 1 are wedges, 2 and 3 collapsed bricks; the odd ones are symmetric.
    for (int family = 0; family < 4; ++family) {
        const bool symmetric = family % 2 == 1, collapsed = family >= 2;
        const int n = 8, rings = 3, layers = 3;
        StraightTemplate t(n, rings, layers, symmetric, f, K, collapsed);
        std::unique_ptr<FrontLayerIterator> layer;
        if (collapsed) {
            layer.reset(symmetric ? new SymCollapseLayerIterator(t.params) : new CollapseLayerIterator(t.params));
        } else {
            layer.reset(symmetric ? new SymCrackLayerIterator(t.params) : new CrackLayerIterator(t.params));
        }
        SCOPED_TRACE(family);
        int layerCount = 0;
        for (layer->First(); layer->More(); layer->Next(), ++layerCount) {
            const double zMid = t.layerLength * (layerCount + 0.5);
            // Two thirds of the layer length is the integral of the quadratic function that is one
            // at the mid-section and zero at both ends: 2 * 0.8 / 3 = 0.533.
            EXPECT_NEAR(layer->LayerWeight(), 2.0 * t.layerLength / 3.0, 1e-13);
            std::unique_ptr<RingIterator> ring(layer->MakeRingIterator());
            int ringCount = 0;
            for (ring->First(); ring->More(); ring->Next(), ++ringCount) {
                const KTools::Vec3D* ahead = ring->AheadFacePoints();
                for (int k = 0; k < 8; ++k) {
                    // The face ahead of the crack lies in the plane theta = 0, hence y = 0 and x
                    // from zero upwards in local axes.
                    EXPECT_NEAR(ahead[k].y, 0.0, 1e-12) << "ahead " << k;
                    EXPECT_GE(ahead[k].x, -1e-12) << "ahead " << k;
                }
                std::unique_ptr<ElementIterator> el(ring->MakeElementIterator());
                int count = 0;
                for (el->First(); el->More(); el->Next(), ++count) {
                    // Only the wedge family has 15-node elements, and only in the ring at the
                    // front. A collapsed brick keeps 20 nodes because its coincident front nodes
                    // have separate ids.
                    EXPECT_EQ(el->NodeMap().count, ringCount == 0 && !collapsed ? 15 : 20);
                    CheckNodes(*el, t, zMid, f, K, "element");
                    // The element's nodes lie in its ring, position and layer.
                    const KTools::List<int> ids = el->NodeIds();
                    for (int a = 0; a < ids.Count(); ++a)  // no node twice in one element
                        for (int b = a + 1; b < ids.Count(); ++b) EXPECT_NE(ids[a], ids[b]) << a << " " << b;
                    // Elements are counted from the start angle, so in a full template with n = 8
                    // element 4 spans 0 to pi/4.
                    const double lo = symmetric ? kPi * count / n : -kPi + 2 * kPi * count / n;
                    const double hi = lo + (symmetric ? kPi : 2 * kPi) / n;
                    for (int k = 0; k < ids.Count(); ++k) {
                        const Polar& p = t.where.at(ids[k]);
                        if (p.r == 0.0) continue;
                        EXPECT_GE(p.theta, lo - 1e-12);
                        EXPECT_LE(p.theta, hi + 1e-12);
                        EXPECT_LE(std::fabs(p.z - zMid), 0.5 * t.layerLength + 1e-12);
                    }
                }
                EXPECT_EQ(count, n);
                std::unique_ptr<SurfaceIterator> sf(ring->MakeSurfaceIterator());
                int faces = 0;
                for (sf->First(); sf->More(); sf->Next(), ++faces) {
                    CheckNodes(*sf, t, zMid, f, K, "face");
                    const KTools::List<int> ids = sf->NodeIds();
                    // A full template hands out the face at -pi first and the one at pi second; a
                    // symmetric one has only the face at pi. Coordinates coincide on both, so the
                    // stored angle decides.
                    const double faceTheta = (symmetric || faces == 1) ? kPi : -kPi;
                    for (int k = 0; k < ids.Count(); ++k) {
                        const Polar& p = t.where.at(ids[k]);
                        if (p.r > 0.0) {
                            EXPECT_NEAR(p.theta, faceTheta, 1e-12) << "face " << faces << " node " << k;
                        }
                    }
                }
                EXPECT_EQ(faces, symmetric ? 1 : 2);
                std::unique_ptr<OuterIterator> out(ring->MakeOuterIterator());
                int outer = 0;
                for (out->First(); out->More(); out->Next(), ++outer) {
                    KTools::Vec3D x[8];
                    ASSERT_EQ(out->Coordinates(x), 8);
                    const double rOut = 0.1 * (ringCount + 1) * (1.0 + 0.5 * (ringCount + 1));
                    for (int k = 0; k < 8; ++k) EXPECT_NEAR(std::hypot(x[k].x, x[k].y), rOut, 1e-12);
                }
                EXPECT_EQ(outer, n);
            }
            EXPECT_EQ(ringCount, rings);
        }
        EXPECT_EQ(layerCount, layers);
    }
}

TEST(CrackFamiliesTest, RowStartsOfTheFirstRing) {
    const IsotropicCTFields f(2.1e5, 0.3);
    StraightTemplate t(8, 2, 1, false, f, Vec3K{});
    CrackLayerIterator layer(t.params);
    layer.First();
    // One front node plus two rings of 3n + 2 = 26 nodes, 53 in all.
    EXPECT_EQ(layer.SectionNodeCount(2, true), 1 + 2 * 26);
    int mid, corner, pairs[8][2];
    KTools::Vec3D origin;
    layer.FrontReference(mid, corner, pairs, origin);
    // The node straight ahead on the first ring's outer circle: that row starts at index 10, after
    // the front node and nine mid-nodes, and theta = 0 is its position 8 of 0..16, giving 18.
    EXPECT_EQ(pairs[2][1], 18);
    EXPECT_EQ(pairs[3][1], 18);
    // The cast holds only while the wedge layer makes rings of this class; the unique_ptr takes
    // over the raw pointer.
    std::unique_ptr<CrackRingIterator> ring(static_cast<CrackRingIterator*>(layer.MakeRingIterator()));
    ring->First();
    EXPECT_EQ(ring->Starts().start[0][0], 0);
    EXPECT_EQ(ring->Starts().start[0][1], 1);
    EXPECT_EQ(ring->Starts().start[0][2], 10);
    std::unique_ptr<ElementIterator> el(ring->MakeElementIterator());
    el->First();
    for (int i = 0; i < 3; ++i) el->Next();
    // Three elements on, the radial mid-node row has moved by one index per element, 1 + 3 = 4,
    // and the outer row by two, 10 + 6 = 16, because it also holds arc mid-nodes.
    EXPECT_EQ(el->Starts().start[0][1], 4);
    EXPECT_EQ(el->Starts().start[0][2], 16);
    EXPECT_EQ(el->Starts().start[2][2], 16);
}

TEST(CrackFamiliesTest, FactoryPicksTheFamilyAndFirstRingMaterialsFindTheInterface) {
    const IsotropicCTFields f(2.1e5, 0.3);
    const int n = 8;
    StraightTemplate t(n, 2, 2, false, f, Vec3K{});
    TemplateNodes::FrontData front;
    front.rings = 2;
    // Counts positions round the front, one more than the number of elements, unlike
    // circumferentialElements.
    front.circ = n + 1;
    front.cornerStride = t.params.cornerStride;
    front.midStride = t.params.midStride;
    front.nodes = t.params.nodes;
    KTools::List<FractureParams::LoadStepData> steps;
    steps.Append(FractureParams::LoadStepData{});
    steps[0].loadStep = 1;
    steps[0].substep = 1;
    TemplateParams tp;
    auto full = MakeLayerIterator(true, tp, front, t.model, &t.results, steps, nullptr, 0, false);
    ASSERT_NE(full, nullptr);
    EXPECT_NE(dynamic_cast<CrackLayerIterator*>(full.get()), nullptr);
    // The cast to the full class alone would also succeed for a symmetric iterator derived from
    // it, so this rules that out.
    EXPECT_EQ(dynamic_cast<SymCrackLayerIterator*>(full.get()), nullptr);
    // Only the type picked is checked here, so it does not matter that the node list is laid out
    // for a full wedge template.
    auto sym = MakeLayerIterator(true, tp, front, t.model, &t.results, steps, nullptr, FractureParams::kSymmetric, false);
    EXPECT_NE(dynamic_cast<SymCrackLayerIterator*>(sym.get()), nullptr);
    tp.front_elem_type = TemplateParams::COLLAPSED_BRICK;
    auto col = MakeLayerIterator(true, tp, front, t.model, &t.results, steps, nullptr, FractureParams::kSymmetric, false);
    EXPECT_NE(dynamic_cast<SymCollapseLayerIterator*>(col.get()), nullptr);
    tp.front_elem_type = TemplateParams::WEDGE;
    // Only the two innermost rings for the front-geometry walk; global coordinates.
    auto geo = MakeFrontGeometryIterator(tp, front, t.model, 0);
    geo->First();
    // Index cornerStride is the first node after the first corner section, that is the front node
    // of the mid-section. Its x must match the model's position with neither rotation nor offset
    // removed.
    EXPECT_EQ(geo->Window().coordinates.section[1][0].x, t.model.FindNode(front.nodes[front.cornerStride])->position.x);
    // A front element type no family walks: no iterator.
    tp.front_elem_type = static_cast<TemplateParams::FrontElemType>(7);
    EXPECT_EQ(MakeLayerIterator(true, tp, front, t.model, &t.results, steps, nullptr, 0, false), nullptr);
    tp.front_elem_type = TemplateParams::WEDGE;

    // No elements yet: (-1, -1). Then the first wedge in section 3 and the one half way round in 7.
    int A = 0, B = 0;
    FractureParams::FirstRingMaterialIds(n, *full, t.model, A, B);
    EXPECT_EQ(A, -1);
    EXPECT_EQ(B, -1);
    full->First();
    std::unique_ptr<RingIterator> ring(full->MakeRingIterator());
    ring->First();
    std::unique_ptr<ElementIterator> el(ring->MakeElementIterator());
    int eid = 1;
    for (el->First(); el->More(); el->Next()) {
        // Element 0 starts at theta = -pi, below the crack plane, and element n / 2 = 4 starts at
        // theta = 0, above it, so the two sections stand for the two sides of an interface.
        if (el->Index() == 0 || el->Index() == n / 2)
            t.model.AddElem(eid, el->Index() == 0 ? 3 : 7, KTools::FemModel::kWedge15, el->NodeIds());
        ++eid;
    }
    FractureParams::FirstRingMaterialIds(n, *full, t.model, A, B);
    EXPECT_EQ(A, 3);
    EXPECT_EQ(B, 7);
}

TEST(CrackFamiliesTest, PerStepMaterialRefreshFollowsFrontElementAndTemperature) {
    const IsotropicCTFields f(2.1e5, 0.3);
    const int n = 8;
    StraightTemplate t(n, 2, 2, false, f, Vec3K{});
    t.results.AddResultType(KTools::FemResults::kTemperature, 0);
    for (int i = 0; i < t.params.nodes.Count(); ++i) {
        const int id = t.params.nodes[i];
        // The temperature varies only along the front, so the value picked up tells which section
        // it was read from.
        t.results.AddScalar(id, 0, KTools::FemResults::kTemperature, 100.0 + 10.0 * t.where.at(id).z,
                            KTools::ResultsId{1, 1});
    }
    for (int sec : {1, 2}) {
        KTools::FemModel::MatProps* m = t.model.AddMatProps(sec);
        m->Set(KTools::FemModel::MatProps::kYoungsModulus, 0, sec == 1 ? 210000.0 : 70000.0, 20.0);
        m->Set(KTools::FemModel::MatProps::kMajorPoisson, 0, 0.3, 20.0);
        KTools::FemModel::Section* section = t.model.AddSection(sec);
        section->material = sec;
        section->coordSys = -1;
    }
    CrackLayerIterator layer(t.params);
    int eid = 1;
    for (layer.First(); layer.More(); layer.Next()) {
        std::unique_ptr<RingIterator> ring(layer.MakeRingIterator());
        ring->First();
        std::unique_ptr<ElementIterator> el(ring->MakeElementIterator());
        // Each layer gets its own section, 1 then 2, so moving one layer on changes the material.
        for (el->First(); el->More(); el->Next())
            t.model.AddElem(eid++, layer.LayerIndex() + 1, KTools::FemModel::kWedge15, el->NodeIds());
    }
    KTools::MaterialTable table(t.model);
    FlawIntegral fi(table, 20.0);
    int A = 1, B = 1, current = 1;
    // A temperature no node has, so the first refresh cannot mistake it for the current one.
    double cached = -1.0;
    KTools::MatCompliance D;
    layer.First();
    KTools::Vec3D frontPoints[3], aheadFace[8];
    std::copy(layer.FrontLocal(), layer.FrontLocal() + 3, frontPoints);
    std::copy(layer.AheadFaceLocal(), layer.AheadFaceLocal() + 8, aheadFace);
    fi.SetLayer(frontPoints, aheadFace);
    fi.UpdateMaterial(0, layer, false, false, false, t.model, A, B, current, cached, D);
    // The mid-section lies at z = 0.4, so the expected temperature is 104.
    EXPECT_DOUBLE_EQ(cached, 100.0 + 10.0 * 0.5 * t.layerLength);  // the mid-section front node
    const CrackTipFields* first = fi.Fields();
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(dynamic_cast<const IsotropicCTFields*>(first)->E, 210000.0, 1e-6);
    // Same material, same temperature: nothing is rebuilt.
    fi.UpdateMaterial(-1, layer, true, false, false, t.model, A, B, current, cached, D);
    // The same address shows that the field object was kept.
    EXPECT_EQ(fi.Fields(), first);
    layer.Next();
    fi.UpdateMaterial(0, layer, false, false, false, t.model, A, B, current, cached, D);
    EXPECT_EQ(A, 2);
    EXPECT_EQ(current, 2);
    EXPECT_NEAR(dynamic_cast<const IsotropicCTFields*>(fi.Fields())->E, 70000.0, 1e-6);
    // The second layer's mid-section is at z = 1.2, which gives 112.
    EXPECT_DOUBLE_EQ(cached, 100.0 + 10.0 * 1.5 * t.layerLength);
}

}  // namespace
}  // namespace FractureParams
