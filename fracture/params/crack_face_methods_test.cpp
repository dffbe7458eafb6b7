// Crack-face traction records in the methods: a crack under the KI near-tip
// field plus uniform in-plane compression -p (plane strain), its faces loaded
// by a pressure p through CFT_PRESS conditions. The uniform field leaves K and
// J unchanged once the face terms take the pressure into account; without them
// the domains disagree.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "fracture/params/crack_face_loads.hpp"
#include "testsupport/fracture/exact_field_template.hpp"
#include "fracture/params/j_rings.hpp"
#include "fracture/params/iterators/layer_iterator_factory.hpp"
#include "fracture/params/m_integral.hpp"
#include "fracture/params/vcct.hpp"
#include "ktools/fem/bound_cond.hpp"

namespace FractureParams {
namespace {

using namespace FractureParams::testing;

constexpr double kK0 = 30.0, kP = 40.0;

// The template with every element in the model, the uniform compression added
// to its nodal displacements and a crack-face load of pressure kP on every
// crack face, in load step 1.
struct PressedCrack {
    PressedCrack(bool asTractions, bool symmetric);
    const FractureParams::IsotropicCTFields f{kE, kNu};
    Template t;
    TemplateParams tp;

    void Scale(double s) { t.steps[0].tractionScale = s; }
};

// The load as a CFT_PRESS pressure, or as CFT_TRACT tractions -p n (n the
// outward normal of the face: the faces as the iterators deliver them face out
// of their elements).
PressedCrack::PressedCrack(bool asTractions, bool symmetric)
    : t(16, 4, 2, symmetric, f, Modes(kK0, 0.0, 0.0), 0.0, {1.0}, 1, 1) {
    const double e = -kP * (1 + kNu) * (1 - 2 * kNu) / kE;  // exx = eyy under sxx = syy = -p
    for (auto it = t.model.nodes.Begin(); it.Valid(); it.Next()) {
        const int id = it.Key();
        const Vec3D d = it.Value().position - t.offset;
        const double lx = t.Q[0][0] * d.x + t.Q[0][1] * d.y + t.Q[0][2] * d.z;
        const double ly = t.Q[1][0] * d.x + t.Q[1][1] * d.y + t.Q[1][2] * d.z;
        const KTools::ResultsId step{1, 1};
        const Vec3D u = t.results.GetVector(id, 0, KTools::FemResults::kDisplacement, step);
        t.results.AddVector(id, 0, KTools::FemResults::kDisplacement, u + t.ToGlobal(Vec3D{e * lx, e * ly, 0.0}), step);
    }
    while (t.model.loadSteps.Count() < 2) t.model.AddLoadStep();
    KTools::FemModel::BoundCond* press = t.model.AddBoundCond(asTractions ? kCftTract : kCftPress, 0, 1);
    t.model.GetLoadStep(1)->conditionIds.Append(press->id);
    t.model.GetLoadStep(1)->conditionScales.Append(1.0);
    auto layer = FractureParams::MakeLayerIterator(true, tp, t.front, t.model, &t.results, t.steps, nullptr,
                                             symmetric ? kSymmetric : 0, false);
    int eid = 1000;
    for (layer->First(); layer->More(); layer->Next()) {
        std::unique_ptr<FractureParams::RingIterator> ring(layer->MakeRingIterator());
        for (ring->First(); ring->More(); ring->Next()) {
            std::unique_ptr<FractureParams::ElementIterator> el(ring->MakeElementIterator());
            for (el->First(); el->More(); el->Next()) {
                const KTools::List<int> ids = el->NodeIds();
                if (t.model.FindElemWithNodes(ids) < 0)
                    t.model.AddElem(eid++, 1,
                                    ids.Count() == 15 ? KTools::FemModel::kWedge15 : KTools::FemModel::kBrick20, ids);
            }
            std::unique_ptr<FractureParams::SurfaceIterator> face(ring->MakeSurfaceIterator());
            for (face->First(); face->More(); face->Next()) {
                int elem = 0, local = 0;
                const KTools::List<int> ids = face->NodeIds();
                EXPECT_TRUE(t.model.FindFaceByNodes(ids, elem, local));
                // Crack faces lie behind the front (local x < 0); a symmetric template's
                // ligament on the symmetry plane ahead carries no load.
                Vec3D centre;
                for (int id : ids) centre = centre + (t.model.FindNode(id)->position - t.offset);
                if (t.Q[0][0] * centre.x + t.Q[0][1] * centre.y + t.Q[0][2] * centre.z > 0.0) continue;
                if (!asTractions) {
                    // Stored with the model's sign: the pressure kP as -kP.
                    press->realLists.Insert(elem * 10 + local, KTools::List<double>{-kP});
                    continue;
                }
                const Vec3D tr = FaceNormal(ids, t.model) * (-kP);
                KTools::List<Vec3D> v;
                for (int a = 0; a < ids.Count(); ++a) v.Append(tr);
                press->vectorLists.Insert(elem * 10 + local, v);
            }
        }
    }
}

TEST(CrackFaceMethodsTest, PressedFacesUnderUniformCompressionKeepKAndJ) {
    for (int kase = 0; kase < 4; ++kase) {
        const bool asTractions = (kase & 1) != 0, symmetric = (kase & 2) != 0;
        SCOPED_TRACE(std::string(asTractions ? "CFT_TRACT" : "CFT_PRESS") + (symmetric ? ", symmetric" : ""));
        const int opt = symmetric ? kSymmetric : 0;
        PressedCrack c(asTractions, symmetric);
        const double J = kK0 * kK0 * (1 - kNu * kNu) / kE;
        c.Scale(1.0);
        KTools::List<JOnlyParams> rings;
        JRingsMethod(rings, c.t.model, c.t.results, c.tp, c.t.front, c.t.steps, nullptr, 20.0, opt);
        KTools::List<CrackParams> m, v;
        ComputeMIntegral(m, c.t.model, c.t.results, c.tp, c.t.front, c.t.steps, nullptr, 20.0, opt);
        VcctMethod(v, c.t.model, c.t.results, c.tp, c.t.front, c.t.steps, 20.0, opt);
        ASSERT_EQ(rings.Count(), 2);
        ASSERT_EQ(m.Count(), 2);
        ASSERT_EQ(v.Count(), 2);
        for (int l = 0; l < 2; ++l) {
            SCOPED_TRACE(l);
            for (int d = 0; d < 3; ++d) EXPECT_NEAR(rings[l].jByRing[0][d], J, 0.01 * J) << "domain " << d;
            EXPECT_NEAR(m[l].K[0].x, kK0, 0.01 * kK0);
            EXPECT_NEAR(m[l].J[0], J, 0.01 * J);
            EXPECT_NEAR(v[l].K[0].x, kK0, 0.03 * kK0);
        }
        // Crack-face contact switched on for a step whose results carry no
        // contact pressure adds nothing: the face pressure still counts.
        c.t.steps[0].contact = true;
        VcctMethod(v, c.t.model, c.t.results, c.tp, c.t.front, c.t.steps, 20.0, opt);
        ComputeMIntegral(m, c.t.model, c.t.results, c.tp, c.t.front, c.t.steps, nullptr, 20.0, opt);
        ASSERT_EQ(v.Count(), 2);
        ASSERT_EQ(m.Count(), 2);
        for (int l = 0; l < 2; ++l) {
            EXPECT_NEAR(v[l].K[0].x, kK0, 0.03 * kK0) << "contact on, layer " << l;
            EXPECT_NEAR(m[l].K[0].x, kK0, 0.01 * kK0) << "contact on, layer " << l;
        }
        c.t.steps[0].contact = false;
        // Without the face terms the outer domains take in the uniform field's
        // work.
        c.Scale(0.0);
        JRingsMethod(rings, c.t.model, c.t.results, c.tp, c.t.front, c.t.steps, nullptr, 20.0, opt);
        EXPECT_GT(std::fabs(rings[0].jByRing[0][2] - J), 0.05 * J);
    }
}

}  // namespace
}  // namespace FractureParams
