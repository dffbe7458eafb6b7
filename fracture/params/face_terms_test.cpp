#include <gtest/gtest.h>

#include "fracture/params/flaw_integral.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/section.hpp"

namespace FractureParams {
namespace {

using KTools::Vec3D;

// A flat 2 x 3 quadrilateral crack face in the plane y = 0 (corners, then mid-sides), and the
// same face with its node order reversed (normal to +y instead of -y).
const Vec3D kQuad[8] = {{0, 0, 0}, {2, 0, 0}, {2, 0, 3}, {0, 0, 3}, {1, 0, 0}, {2, 0, 1.5}, {1, 0, 3}, {0, 0, 1.5}};
const int kReversed[8] = {0, 3, 2, 1, 7, 6, 5, 4};

struct Face {
    Vec3D x[8], u[8], t[8];
    double q1[8], q2[8];
    Face(bool reversed, const Vec3D& traction) {
        for (int a = 0; a < 8; ++a) {
            x[a] = kQuad[reversed ? kReversed[a] : a];
            u[a] = Vec3D{0.0, 0.01 * x[a].x, 0.0};  // du_y/dx = 0.01
            t[a] = traction;
            q1[a] = 1.0;
            q2[a] = 0.0;
        }
    }
};

// J term: integral of t . du/dx = 2 * 0.01 over the area 6, whatever the node order; q2 = 0
// gives nothing. A 6-node triangle of area 3 gives half.
TEST(FaceTermsTest, JTermIntegratesTractionWorkOverTheFace) {
    for (bool reversed : {false, true}) {
        Face f(reversed, Vec3D{0, 2, 0});
        double J1 = 0, J2 = 0;
        FlawIntegral::FaceJTerm(8, f.x, f.u, f.t, f.q1, f.q2, J1, J2);
        EXPECT_NEAR(J1, 0.12, 1e-13);
        EXPECT_NEAR(J2, 0.0, 1e-15);
    }
    const Vec3D tri[6] = {{0, 0, 0}, {2, 0, 0}, {0, 0, 3}, {1, 0, 0}, {1, 0, 1.5}, {0, 0, 1.5}};
    Vec3D u[6], t[6];
    double q[6];
    for (int a = 0; a < 6; ++a) {
        u[a] = Vec3D{0.0, 0.01 * tri[a].x, 0.0};
        t[a] = Vec3D{0, 2, 0};
        q[a] = 1.0;
    }
    double J1 = 0, J2 = 0;
    FlawIntegral::FaceJTerm(6, tri, u, t, q, q, J1, J2);
    EXPECT_NEAR(J1, 0.06, 1e-13);
    EXPECT_NEAR(J2, 0.06, 1e-13);
}

// Interaction terms: zero tractions give zero everything but the area; a normal traction on a
// face whose normal points to -y is reversed, so the two node orders give opposite normal
// traction integrals.
TEST(FaceTermsTest, InteractionTermsFollowTheFaceNormal) {
    KTools::FemModel model;
    KTools::FemModel::MatProps* m = model.AddMatProps(1);
    m->Set(KTools::FemModel::MatProps::kYoungsModulus, 0, 2.1e5, 20.0);
    m->Set(KTools::FemModel::MatProps::kMajorPoisson, 0, 0.3, 20.0);
    KTools::FemModel::Section* section = model.AddSection(1);
    section->material = 1;
    section->coordSys = -1;
    KTools::MaterialTable table(model);
    FlawIntegral fi(table, 20.0);
    const Vec3D front[3] = {{0, 0, 0}, {0, 0, 3}, {0, 0, 1.5}};
    const Vec3D ahead[8] = {};
    fi.SetLayer(front, ahead);
    fi.MakeIsotropicFields(1, 20.0);
    Face zero(false, Vec3D{});
    const FlawIntegral::MJTContrib c0 = fi.FaceMTerms(zero.x, zero.u, zero.t, zero.q1);
    EXPECT_NEAR(c0.area, 6.0, 1e-12);
    for (double v : {c0.M[0], c0.M[1], c0.M[2], c0.J, c0.MT, c0.tractionY}) EXPECT_EQ(v, 0.0);
    Face down(false, Vec3D{0, 1, 0}), up(true, Vec3D{0, 1, 0});
    EXPECT_NEAR(fi.FaceMTerms(down.x, down.u, down.t, down.q1).tractionY, -6.0, 1e-12);
    EXPECT_NEAR(fi.FaceMTerms(up.x, up.u, up.t, up.q1).tractionY, 6.0, 1e-12);
    EXPECT_NEAR(fi.FaceMTerms(up.x, up.u, up.t, up.q1).J, 0.06, 1e-13);
}

}  // namespace
}  // namespace FractureParams
