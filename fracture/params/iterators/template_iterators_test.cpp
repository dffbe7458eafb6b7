#include "fracture/params/iterators/template_iterators.hpp"

#include <gtest/gtest.h>

#include "fracture/params/iterators/node_maps.hpp"

namespace FractureParams {
namespace {

// A hand-built layer of one brick ring, two positions wide: corner sections with rows of
// 5 nodes (two entries per position), mid sections with rows of 3 nodes (one per position side).
// Node ids encode (section, index) so that every gathered value names where it came from.
struct Fixture {
    LayerWindow window;
    static constexpr int kCorner = 15;  // rows 0, 1, 2 of 5 nodes
    static constexpr int kMid = 6;      // rows 0, 1 of 3 nodes

    Fixture() {
        window.nodeIds.Allocate(kCorner, kMid);
        window.coordinates.Allocate(kCorner, kMid);
        window.initialTensors.Allocate(kCorner, kMid);
        for (int step = 0; step < 3; ++step) {
            window.displacements.Append(LayerList<KTools::Vec3D>());
            window.displacements[-1].Allocate(kCorner, kMid);
            window.temperatures.Append(LayerList<double>());
            window.temperatures[-1].Allocate(kCorner, kMid);
        }
        for (int s = 0; s < 3; ++s)
            for (int i = 0; i < window.nodeIds.Count(s); ++i) {
                window.nodeIds.section[s][i] = 100 * s + i;
                window.coordinates.section[s][i] = KTools::Vec3D{double(s), double(i), 0.0};
                window.initialTensors.section[s][i][0] = 100 * s + i;
                for (int step = 0; step < 3; ++step) {
                    window.displacements[step].section[s][i] = KTools::Vec3D{1000.0 * step + 100 * s + i, 1.0, 2.0};
                    window.temperatures[step].section[s][i] = 10.0 * step + s;
                }
            }
    }
};

// The least element iterator of brick positions around one ring.
class BrickRing : public ElementIterator {
public:
    BrickRing(const LayerWindow* w, int positions) : ElementIterator(w), positions_(positions) {}
    void First() override {
        index_ = 0;
        Place();
    }
    void Next() override {
        ++index_;
        Place();
    }
    bool More() const override { return index_ < positions_; }
    const double* Weights(bool c) const override { return NodeMaps::BrickWeights(c); }
    FractureParams::NodeMap NodeMap() const override { return NodeMaps::Brick(); }

private:
    void Place() {
        for (int s : {0, 2})
            for (int r = 0; r < 3; ++r) starts_.start[s][r] = 5 * r + 2 * index_ - (r == 1 ? index_ : 0);
        for (int r = 0; r < 2; ++r) starts_.start[1][r] = 3 * r + index_;
        // row 1 of a corner section holds one radial mid-node per position side
    }
    int positions_;
};

// A layer without initial tensors (an empty table was handed in) gives zeros to an element that
// asks for them, instead of reading storage the layer never had.
TEST(TemplateIteratorsTest, ALayerWithoutInitialTensorsGivesZeros) {
    Fixture f;
    f.window.initialTensors = LayerList<Tensor6>();
    BrickRing it(&f.window, 2);
    for (it.First(); it.More(); it.Next()) {
        Tensor6 ts[20];
        for (Tensor6& t : ts) t[0] = 7.0;
        ASSERT_EQ(it.InitialTensors(ts), 20);
        for (const Tensor6& t : ts)
            for (int c = 0; c < 6; ++c) EXPECT_EQ(t[c], 0.0);
    }
}

TEST(TemplateIteratorsTest, GenericAccessorsFollowTheMap) {
    Fixture f;
    BrickRing it(&f.window, 2);
    int n = 0;
    for (it.First(); it.More(); it.Next(), ++n) {
        EXPECT_EQ(it.Index(), n);
        const NodeMap map = it.NodeMap();
        KTools::Vec3D x[20], u[20], uLast[20];
        double t[20], sc[20];
        Tensor6 ts[20];
        ASSERT_EQ(it.Coordinates(x), 20);
        ASSERT_EQ(it.Displacements(2, u), 20);
        ASSERT_EQ(it.Displacements(-1, uLast), 20);
        ASSERT_EQ(it.Temperatures(1, t), 20);
        ASSERT_EQ(it.ScalarValues(0, sc), 20);
        ASSERT_EQ(it.InitialTensors(ts), 20);
        const KTools::List<int> ids = it.NodeIds();
        ASSERT_EQ(ids.Count(), 20);
        for (int k = 0; k < 20; ++k) {
            const NodeRef& r = map.refs[k];
            const int index = it.Starts().start[r.section][r.row] + r.offset;
            EXPECT_EQ(ids[k], 100 * r.section + index);
            EXPECT_EQ(x[k].x, r.section);
            EXPECT_EQ(x[k].y, index);
            EXPECT_EQ(u[k].x, 2000.0 + ids[k]);
            EXPECT_EQ(uLast[k].x, u[k].x);
            EXPECT_EQ(t[k], 10.0 + r.section);
            EXPECT_EQ(sc[k], ids[k]);
            EXPECT_EQ(ts[k][0], ids[k]);
        }
        // Corner 1 of the second position is corner 2 of the first.
        if (n == 1) {
            EXPECT_EQ(ids[0], 2);
        }
        if (n == 0) {
            EXPECT_EQ(ids[1], 2);
        }
    }
    EXPECT_EQ(n, 2);
}

TEST(TemplateIteratorsTest, LayerListOwnsAndCopiesItsArrays) {
    LayerList<double> a;
    EXPECT_EQ(a.cornerCount, 0);
    EXPECT_EQ(a.section[1], nullptr);
    a.Allocate(3, 2);
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < a.Count(s); ++i) EXPECT_EQ(a.section[s][i], 0.0);
    a.section[1][1] = 7.0;
    LayerList<double> b = a;
    a.section[1][1] = 8.0;
    EXPECT_EQ(b.section[1][1], 7.0);
    b.Allocate(4, 1);
    EXPECT_EQ(b.Count(0), 4);
    EXPECT_EQ(b.Count(1), 1);
    EXPECT_EQ(b.section[1][0], 0.0);
    KTools::List<LayerList<double>> steps;
    steps.Append(a);
    steps.Append(b);
    steps.Append(a);
    EXPECT_EQ(steps[-1].section[1][1], 8.0);
}

}  // namespace
}  // namespace FractureParams
