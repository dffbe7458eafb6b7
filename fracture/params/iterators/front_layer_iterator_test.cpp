/*
 * Checks the layer walk on fronts built in memory, where the frame and the turned data can be
 * worked out by hand. FrontFixture lays nodes along a curve and fills the iterator's parameters;
 * TinyFamily tells the iterator which of those nodes set the frame. The walks cover a full circle,
 * a straight layer, a rigidly moved helix and a front with no direction ahead. The last test takes
 * the tensor transformation alone and compares it with a full 3 x 3 product.
 */
#include "fracture/params/iterators/front_layer_iterator.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "fracture/params/iterators/tensor_transform6.hpp"

namespace FractureParams {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A hand-built template family: each corner section holds [front, radial mid-node ahead, outer
// node ahead], each mid section [front, outer node ahead]; the frame origin is the mid-section
// front node.
class TinyFamily : public FrontLayerIterator {
public:
    using FrontLayerIterator::FrontLayerIterator;
    RingIterator* MakeRingIterator() override { return nullptr; }
    int FrontElementId() const override { return 0; }
    int NumRingElements(int) const override { return 1; }
    int NumLayerElements() const override { return 1; }
    // The ring count is ignored, so the loaded count and the stride agree: 3 nodes per corner
    // section, 2 per mid section.
    int SectionNodeCount(int, bool corner) const override { return corner ? 3 : 2; }
    void FrontReference(int& midFront, int& cornerFront, int (&pairs)[8][2], KTools::Vec3D& origin) const override {
        midFront = 0;
        cornerFront = 0;
        // Each pair is {section, index}. Pairs 0 and 1 are the front nodes of the two corner
        // sections and give the tangent; pairs 4 and 6 are the front and outer nodes of the mid
        // section and give the direction ahead. Pairs 2 and 3 are the outer corners, 5 and 7 the
        // radial mid-nodes.
        const int p[8][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 0}, {2, 1}, {1, 1}, {0, 1}};
        for (int k = 0; k < 8; ++k) {
            pairs[k][0] = p[k][0];
            pairs[k][1] = p[k][1];
        }
        // Same node as pair 4, so its displacement is that of the origin, which the large-rotation
        // test needs.
        origin = GlobalCoordinates().section[1][0];
    }
    int NotchAuxBlock(double (&aux)[9]) const override {
        for (double& a : aux) a = 0.0;
        return 0;
    }
};

// A front along the curve f(s) with growth direction g(s); section positions s_j, j = 0 .. 2m.
struct FrontFixture {
    KTools::FemModel model;
    KTools::FemResults results;
    InitialTensorTable tensors;
    LayerIteratorParams params;

    // Both callables take the section number, not the layer: layer m spans sections 2m to 2m + 2.
    // A front of n layers has 2n + 1 sections and 5n + 3 nodes, so 24 layers give 123 nodes with
    // ids 1 to 123.
    template <class F, class G>
    FrontFixture(int layers, F front, G ahead) {
        int id = 1;
        for (int j = 0; j <= 2 * layers; ++j) {
            const KTools::Vec3D f = front(j), g = ahead(j);
            const int n = (j % 2 == 0) ? 3 : 2;
            for (int k = 0; k < n; ++k) {
                const double h = (j % 2 == 0) ? 0.5 * k : 1.0 * k;  // corner rows: 0, mid 0.5, outer 1
                model.AddNode(id, f + h * g, 0);
                params.nodes.Append(id);
                ++id;
            }
        }
        params.rings = 1;
        params.ringsToLoad = 1;
        params.cornerStride = 3;
        params.midStride = 2;
        // The parameters point into this fixture, so it must outlive the iterators, and a copy of
        // it would still point at the first one. An empty tensor table counts as none.
        params.model = &model;
        params.results = &results;
        params.initialTensors = &tensors;
    }
};

TEST(FrontLayerIteratorTest, CircularFrontFrameAndLocalCoordinates) {
    const double R = 3.0;
    const int layers = 24;
    // Sections are 2 pi / 48, or 7.5 degrees, apart. The circle closes in position but not in ids:
    // the last section lies on the first with nodes of its own.
    auto phi = [&](int j) { return 2.0 * kPi * j / (2 * layers); };
    FrontFixture fx(
        layers, [&](int j) { return KTools::Vec3D{R * std::cos(phi(j)), R * std::sin(phi(j)), 0.0}; },
        [&](int j) { return KTools::Vec3D{std::cos(phi(j)), std::sin(phi(j)), 0.0}; });
    // A uniform displacement and one initial tensor everywhere, one step with results and one without.
    const KTools::Vec3D a{0.1, -0.2, 0.3};
    Tensor6 v;
    // Six different components, 1 to 6, so that a mix-up of rows in the transformation shows.
    for (int c = 0; c < 6; ++c) v[c] = 1.0 + c;
    fx.results.AddResultType(KTools::FemResults::kDisplacement, 0);
    for (int i = 0; i < fx.params.nodes.Count(); ++i) {
        fx.results.AddVector(fx.params.nodes[i], 0, KTools::FemResults::kDisplacement, a, KTools::ResultsId{1, 1});
        fx.tensors.Insert(fx.params.nodes[i], v);
    }
    fx.params.steps.Append(StepRef{1, 1, true});
    fx.params.steps.Append(StepRef{2, 1, false});
    TinyFamily it(fx.params);
    int layer = 0;
    for (it.First(); it.More(); it.Next(), ++layer) {
        EXPECT_EQ(it.LayerIndex(), layer);
        EXPECT_EQ(it.Parity(), layer % 2);
        // The mid section of a layer has the odd number 2 * layer + 1. There the chord between the
        // corner sections is parallel to the tangent by symmetry, so z can be checked closely
        // although the front is curved. The normal is tangent x outward radius, which is the
        // model's -z.
        const double pm = phi(2 * layer + 1);
        const Mat3& Ax = it.FrontAxes();
        const double expect[3][3] = {{std::cos(pm), std::sin(pm), 0.0}, {0.0, 0.0, -1.0}, {-std::sin(pm), std::cos(pm), 0.0}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(Ax[i][j], expect[i][j], 1e-9) << layer << " " << i << j;
        // Local coordinates map back by R^T x + origin; local displacements are R a.
        const LayerWindow& w = it.Window();
        for (int s = 0; s < 3; ++s)
            for (int i = 0; i < w.coordinates.Count(s); ++i) {
                const KTools::Vec3D x = w.coordinates.section[s][i];
                const KTools::Vec3D X = it.GlobalCoordinates().section[s][i];
                const KTools::Vec3D back{Ax[0][0] * x.x + Ax[1][0] * x.y + Ax[2][0] * x.z + it.Origin().x,
                                         Ax[0][1] * x.x + Ax[1][1] * x.y + Ax[2][1] * x.z + it.Origin().y,
                                         Ax[0][2] * x.x + Ax[1][2] * x.y + Ax[2][2] * x.z + it.Origin().z};
                EXPECT_NEAR((back - X).Length(), 0.0, 1e-12);
                // Step 0 takes the small-rotation path, where position plays no part, so a uniform
                // shift gives the same local vector at each node of a layer.
                const KTools::Vec3D u = w.displacements[0].section[s][i];
                EXPECT_NEAR(u.x, Ax[0][0] * a.x + Ax[0][1] * a.y + Ax[0][2] * a.z, 1e-14);
                EXPECT_NEAR(u.z, Ax[2][0] * a.x + Ax[2][1] * a.y + Ax[2][2] * a.z, 1e-14);
                // The step without results keeps the marker in its global arrays.
                EXPECT_EQ(it.GlobalDisplacements()[1].section[s][i].y, kNoResultValue);
                EXPECT_EQ(w.temperatures[1].section[s][i], kNoResultValue);
                // Every tensor turned once into this layer's frame, also section 0 after Next.
                double R6[3][3], T[6][6];
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c) R6[r][c] = Ax[r][c];
                TensorTransform6(R6, T);
                for (int r = 0; r < 6; ++r) {
                    double e = 0.0;
                    for (int c = 0; c < 6; ++c) e += T[r][c] * v[c];
                    EXPECT_NEAR(w.initialTensors.section[s][i][r], e, 1e-12) << "layer " << layer << " sec " << s;
                }
            }
        // The front points in local coordinates: section 0, section 2, mid.
        EXPECT_NEAR(it.FrontLocal()[2].Length(), 0.0, 1e-14);
        int cornerId, midId;
        KTools::Vec3D cornerPos, midPos;
        it.FrontNodes(cornerId, cornerPos, midId, midPos);
        // A layer advances the list by one corner and one mid section, 3 + 2 = 5 nodes. Layer 2
        // therefore has its corner front node at index 10 and its mid front node at 13.
        EXPECT_EQ(cornerId, fx.params.nodes[5 * layer]);
        EXPECT_EQ(midId, fx.params.nodes[5 * layer + 3]);
        EXPECT_NEAR(midPos.x, R * std::cos(pm), 1e-12);
    }
    EXPECT_EQ(layer, layers);
}

TEST(FrontLayerIteratorTest, StraightLayerWeightAndOneLayerWalk) {
    const double L = 2.5;
    FrontFixture fx(
        1, [&](int j) { return KTools::Vec3D{1.0, 2.0, 0.5 * L * j}; },
        [](int) { return KTools::Vec3D{0.0, 1.0, 0.0}; });
    TinyFamily it(fx.params);
    it.First();
    ASSERT_TRUE(it.More());
    EXPECT_NEAR(it.LayerWeight(), 2.0 * L / 3.0, 1e-14);
    double axes[9];
    int id;
    KTools::Vec3D pos;
    it.MidFrontNodeAndAxes(id, pos, axes);
    // Ids start at 1 and the first section holds 1 to 3, so the mid front node is 4.
    EXPECT_EQ(id, 4);
    const double expect[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};  // ahead = +y, tangent = +z, normal = z x y
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(axes[k], expect[k], 1e-14) << k;
    it.Next();
    EXPECT_FALSE(it.More());

    // Strides not given: full sections are assumed, and the walk still ends after one layer.
    LayerIteratorParams noStrides = fx.params;
    noStrides.cornerStride = noStrides.midStride = 0;
    TinyFamily walk(noStrides);
    int count = 0;
    // First must put in strides 3 and 2 here, or nextStart_ would stay at 0 and the walk would not
    // end. The bound of 10 keeps such a failure from hanging the test.
    for (walk.First(); walk.More() && count < 10; walk.Next()) ++count;
    EXPECT_EQ(count, 1);

    // Geometry only: global coordinates through the window, the frame still local.
    fx.params.geometryOnly = true;
    fx.params.results = nullptr;
    TinyFamily geo(fx.params);
    geo.First();
    // Exact comparison works because these coordinates are copied, not turned: the outer node of
    // section 2 is (1, 3, 2.5). In the local frame the far front node lies 1.25 from the origin
    // along z.
    EXPECT_EQ(geo.Window().coordinates.section[2][2].z, L);
    EXPECT_EQ(geo.Window().coordinates.section[2][2].y, 3.0);
    EXPECT_NEAR(geo.FrontLocal()[1].z, 0.5 * L, 1e-14);
    EXPECT_FALSE(geo.HasTemperatures());
}

TEST(FrontLayerIteratorTest, LargeRotationsRemoveARigidMotion) {
    // Every node moved by one finite rotation about c and a translation: the displacements in
    // the rotated frame of the displaced layer vanish.
    const double R = 2.0;
    // A helix, 0.4 rad and 0.3 in z per section, so the axes change from layer to layer.
    auto phi = [](int j) { return 0.4 * j; };
    FrontFixture fx(
        3, [&](int j) { return KTools::Vec3D{R * std::cos(phi(j)), R * std::sin(phi(j)), 0.3 * j}; },
        [&](int j) { return KTools::Vec3D{std::cos(phi(j)), std::sin(phi(j)), 0.0}; });
    // 0.6 rad about the y axis is some 34 degrees. The small-rotation path would merely turn the
    // displacements and leave them at their full length.
    const double a = 0.6, c = std::cos(a), s = std::sin(a);
    const double Rot[3][3] = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
    const KTools::Vec3D centre{0.5, -1.0, 2.0}, shift{0.2, 0.1, -0.3};
    fx.results.AddResultType(KTools::FemResults::kDisplacement, 0);
    for (int i = 0; i < fx.params.nodes.Count(); ++i) {
        const int id = fx.params.nodes[i];
        const KTools::Vec3D d = fx.model.FindNode(id)->position - centre;
        const KTools::Vec3D moved{Rot[0][0] * d.x + Rot[0][1] * d.y + Rot[0][2] * d.z,
                                  Rot[1][0] * d.x + Rot[1][1] * d.y + Rot[1][2] * d.z,
                                  Rot[2][0] * d.x + Rot[2][1] * d.y + Rot[2][2] * d.z};
        fx.results.AddVector(id, 0, KTools::FemResults::kDisplacement, moved + centre + shift - fx.model.FindNode(id)->position,
                             KTools::ResultsId{1, 1});
    }
    fx.params.steps.Append(StepRef{1, 1, true});
    fx.params.largeRotations = true;
    TinyFamily it(fx.params);
    int layers = 0;
    for (it.First(); it.More(); it.Next(), ++layers) {
        const LayerWindow& w = it.Window();
        // Section 0 is included because after Next its global displacements are copied, not
        // loaded.
        for (int sec = 0; sec < 3; ++sec)
            for (int i = 0; i < w.displacements[0].Count(sec); ++i)
                EXPECT_NEAR(w.displacements[0].section[sec][i].Length(), 0.0, 1e-12) << layers << " " << sec << " " << i;
    }
    EXPECT_EQ(layers, 3);
}

TEST(FrontLayerIteratorTest, CoincidentAheadNodesGiveZeroAxes) {
    FrontFixture fx(
        1, [](int j) { return KTools::Vec3D{0.0, 0.0, 1.0 * j}; }, [](int) { return KTools::Vec3D{0.0, 0.0, 0.0}; });
    TinyFamily it(fx.params);
    it.First();
    const Mat3& A = it.FrontAxes();
    // P[6] and P[4] coincide, so x0 is zero and the cross products pass the zero on to the first
    // two rows. The tangent comes from the corner sections at z = 0 and 2, whose difference
    // normalises to (0, 0, 1).
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(A[i][j], 0.0);
    EXPECT_EQ(A[2][2], 1.0);
}

TEST(TensorTransform6Test, TurnsStrainsLikeTensors) {
    // Turn a strain tensor with R as a 3 x 3 tensor (R E R^T) and compare with T v.
    const double c = std::cos(0.4), s = std::sin(0.4), c2 = std::cos(1.1), s2 = std::sin(1.1);
    const double Rz[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}}, Rx[3][3] = {{1, 0, 0}, {0, c2, s2}, {0, -s2, c2}};
    double R[3][3] = {};
    // R = Rx Rz turns about z by 0.4, then about x by 1.1, so normal and shear parts mix.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) R[i][j] += Rx[i][k] * Rz[k][j];
    const double E[3][3] = {{1e-3, 2e-4, -3e-4}, {2e-4, -5e-4, 1e-4}, {-3e-4, 1e-4, 7e-4}};
    // Order xx, yy, zz, xy, yz, xz with the shears doubled: E[0][1] = 2e-4 enters as 4e-4 and
    // E[0][2] = -3e-4 as -6e-4. The doubling changes the factors in T, so a tensor with undoubled
    // shears would need another matrix.
    const double v[6] = {E[0][0], E[1][1], E[2][2], 2 * E[0][1], 2 * E[1][2], 2 * E[0][2]};
    double T[6][6], Ep[3][3] = {};
    TensorTransform6(R, T);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                for (int l = 0; l < 3; ++l) Ep[i][j] += R[i][k] * E[k][l] * R[j][l];
    const double expect[6] = {Ep[0][0], Ep[1][1], Ep[2][2], 2 * Ep[0][1], 2 * Ep[1][2], 2 * Ep[0][2]};
    for (int r = 0; r < 6; ++r) {
        double w = 0.0;
        for (int k = 0; k < 6; ++k) w += T[r][k] * v[k];
        EXPECT_NEAR(w, expect[r], 1e-18) << r;
    }
}

}  // namespace
}  // namespace FractureParams
