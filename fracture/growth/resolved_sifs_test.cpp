// Factors resolved on the octahedral slip systems, checked against Williams' mode I stresses
// projected by an independent script, the crack-plane values, fine scans of the largest shear
// and superposition of load steps.
#include "fracture/growth/resolved_sifs.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/section.hpp"
#include "records/history/crack_growth.hpp"

namespace ResolvedSifs {
namespace {

using KTools::Vec3D;
using MatProps = KTools::FemModel::MatProps;

constexpr double kPi = 3.14159265358979323846;

struct IsoModel {
    KTools::FemModel model;
    explicit IsoModel(double E = 200e3, double nu = 0.3) {
        MatProps* mat = model.AddMatProps(1);
        KTools::FemModel::Section* section = model.AddSection(1);
        section->material = 1;
        section->coordSys = -1;
        mat->Set(MatProps::kYoungsModulus, 0, E, 20.0);
        mat->Set(MatProps::kMajorPoisson, 0, nu, 20.0);
    }
};

// Rz(20) Rx(35) Ry(-50) by rows: the front axes of the point in model axes.
const Vec3D kF[3] = {{0.7543013085166252, -0.2801664995932355, -0.5937476471328376},
                     {-0.1930405710426855, 0.7697511313200572, -0.6084558601599676},
                     {0.6275068715971331, 0.573576436351046, 0.5265407845183633}};

// Plane, slip direction, sense, shear and normal value for KI = 1, nu = 0.3, from Williams'
// stresses at r = 1/(2 pi) on the ray of the slip direction, sigma_zz = nu (sxx + syy), scaled by
// (n_x^2 + n_y^2)^(1/4) and projected in a short script independent of this code.
struct Expected {
    int plane, slip, sign;
    double shear, normal;
};
const Expected kOctahedral[] = {
    {0, 0, 1, 0.012608649632367715, 0.4679553066827529},  {0, 0, -1, 0.040173320116482156, 0.375594730601596},
    {0, 1, 1, 0.014712459943036367, 0.09028291320620668}, {0, 1, -1, 0.03073308101415304, 0.5946227034525962},
    {0, 2, 1, 0.0029063126656416398, 0.5583192598112303}, {0, 2, -1, 0.025771214240124175, 0.22017296734980651},
    {1, 0, 1, 0.30116460838922926, 0.25778523500185657},  {1, 0, -1, 0.3609225560147278, 0.4701406106505132},
    {1, 1, 1, 0.36071376340612155, 0.4467735406732651},   {1, 1, -1, 0.04191841876131664, 0.22615618242405733},
    {1, 2, 1, 0.04894043874994492, 0.38193984945565895},  {1, 2, -1, 0.26622578626758076, 0.25415950989745845},
    {2, 0, 1, 0.049994490813393154, 0.025460497046686407}, {2, 0, -1, 0.1251635255009974, 0.8006658481645901},
    {2, 1, 1, 0.1828975421914255, 0.9303775338908093},    {2, 1, -1, 0.03062659239428198, 0.01212701196094471},
    {2, 2, 1, 0.18694815753378824, 0.11882703415885748},  {2, 2, -1, 0.23788316634734002, 0.8021248368759204},
    {3, 0, 1, 0.0925647418165427, 0.6847945400467276},    {3, 0, -1, 0.061592542016894104, 0.04534576869155531},
    {3, 1, 1, 0.3261373606502557, 0.7290159165956394},    {3, 1, -1, 0.1963035194919004, 0.19043794914357087},
    {3, 2, 1, 0.12250212774467416, 0.07162154469987238},  {3, 2, -1, 0.3095506536345915, 0.7768054854645982},
};

double At(const Vec3D& v, int j) { return j == 0 ? v.x : j == 1 ? v.y : v.z; }

TEST(ResolvedSifsTest, OctahedralSystemsUnderModeIMatchWilliamsProjected) {
    IsoModel iso;
    KTools::MaterialTable table(iso.model);
    const Vec3D K(1.0, 0.0, 0.0), coord(1.0, 2.0, 3.0);
    for (const Expected& e : kOctahedral) {
        const int sense = e.sign > 0 ? kPositiveSense : kNegativeSense;
        const Vec3D shear = SlipSystemValues(kShear, e.plane, sense, K, table, kF, coord, 20.0);
        const Vec3D normal = SlipSystemValues(kNormal, e.plane, sense, K, table, kF, coord, 20.0);
        const Vec3D ratio = SlipSystemValues(kRatio, e.plane, sense, K, table, kF, coord, 20.0);
        EXPECT_NEAR(At(shear, e.slip), e.shear, 1e-12) << e.plane << " " << e.slip << " " << e.sign;
        EXPECT_NEAR(At(normal, e.slip), e.normal, 1e-12) << e.plane << " " << e.slip << " " << e.sign;
        EXPECT_NEAR(At(ratio, e.slip), e.shear / e.normal, 1e-10);
    }
    // Both senses: the larger of the two, never less than either.
    for (int p = 0; p < 4; ++p) {
        const Vec3D both = SlipSystemValues(kShear, p, kBothSenses, K, table, kF, coord, 20.0);
        for (const Expected& e : kOctahedral) {
            if (e.plane == p) {
                EXPECT_GE(At(both, e.slip), e.shear - 1e-15);
            }
        }
    }
    EXPECT_EQ(SlipSystemValues(kShear, 0, 3, K, table, kF, coord, 20.0), Vec3D());
    EXPECT_EQ(SlipSystemValues(7, 0, kPositiveSense, K, table, kF, coord, 20.0), Vec3D());
}

TEST(ResolvedSifsTest, CrackPlaneValuesStraightAhead) {
    IsoModel iso;
    KTools::MaterialTable table(iso.model);
    const Vec3D axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const Vec3D modeI = CrackPlaneResolved({7.0, 0.0, 0.0}, table, axes, {}, 20.0, 1);
    EXPECT_NEAR(modeI.x, 0.0, 1e-14);
    EXPECT_NEAR(modeI.y, 7.0, 1e-12);
    EXPECT_NEAR(modeI.z, 0.0, 1e-14);
    // Straight ahead sigma_yy = KI, sigma_xy = KII, sigma_yz = KIII at r = 1/(2 pi).
    const Vec3D mixed = CrackPlaneResolved({3.0, 4.0, 12.0}, table, kF, {}, 20.0, 1);
    EXPECT_NEAR(mixed.x, std::sqrt(160.0), 1e-12);
    EXPECT_NEAR(mixed.y, 3.0, 1e-12);
    EXPECT_NEAR(mixed.z, std::sqrt(160.0) / 3.0, 1e-12);
    EXPECT_EQ(CrackPlaneResolved({0.0, 1.0, 0.0}, table, axes, {}, 20.0, 1).z, 0.0);
}

TEST(ResolvedSifsTest, LargestShearPerPlaneIsTheFineScanMaximum) {
    IsoModel iso;
    KTools::MaterialTable table(iso.model);
    for (const Vec3D& K : {Vec3D(1.0, 0.0, 0.0), Vec3D(2.0, -0.7, 0.4)}) {
        KTempItems items;
        items.Append({K, 20.0});
        const MaxDirResolved r = MaxDirAtPoint(items, table, kF, {}, 1);
        const KTools::MatCompliance C = table.GetCompliance(1, {}, 20.0);
        const auto fields = FieldsOf(C);
        int best = 0;
        for (int p = 0; p < 4; ++p) {
            // The scan needs only the plane: the reported direction and normal x direction span it.
            Vec3D normal;
            for (int i = 0; i < 3; ++i) {
                const double v = kF[i].Dot(kPlaneNormals[p].Normalized());
                (i == 0 ? normal.x : i == 1 ? normal.y : normal.z) = v;
            }
            const Vec3D a = r.crackDirection[p];
            EXPECT_NEAR(a.Dot(normal), 0.0, 1e-12);
            EXPECT_NEAR(a.Length(), 1.0, 1e-12);
            const Vec3D b = normal.Cross(a);
            double scanMax = 0.0;
            for (int i = 0; i < 36000; ++i) {
                const double t = i * 0.01 * kPi / 180.0;
                const Vec3D r3 = ResolvedStress(normal, a * std::cos(t) + b * std::sin(t), C, *fields, K);
                scanMax = std::max(scanMax, std::sqrt(r3.y * r3.y + r3.z * r3.z));
            }
            EXPECT_NEAR(r.shear[p], scanMax, 1e-6) << p;
            // The model-axes direction lies in the plane's model-axes form, the crystal direction in
            // the crystal plane (no coordinate system: crystal axes = model axes).
            const Vec3D crystalNormal = kPlaneNormals[p].Normalized();
            EXPECT_NEAR(r.globalDirection[p].Dot(crystalNormal), 0.0, 1e-12);
            EXPECT_NEAR(r.materialDirection[p].Dot(crystalNormal), 0.0, 1e-12);
            const double alpha = std::acos(std::fabs(normal.y) / std::hypot(normal.x, normal.y));
            EXPECT_NEAR(r.alpha[p], alpha, 1e-12);
            if (r.shear[p] > r.shear[best]) best = p;
        }
        EXPECT_EQ(r.shear[4], r.shear[best]);
        EXPECT_EQ(r.crackDirection[4], r.crackDirection[best]);
    }
    // No load: zeros, and each direction is the plane's first axis u (u_x <= 0, u_y = 0).
    KTempItems none;
    none.Append({Vec3D(), 20.0});
    const MaxDirResolved z = MaxDirAtPoint(none, table, kF, {}, 1);
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(z.shear[p], 0.0);
        EXPECT_EQ(z.normal[p], 0.0);
        EXPECT_EQ(z.angle[p], 0.0);
        EXPECT_EQ(z.crackDirection[p].y, 0.0);
        EXPECT_LE(z.crackDirection[p].x, 0.0);
    }
}

TEST(ResolvedSifsTest, AlongAFrontLoadStepsSuperpose) {
    IsoModel iso;
    KTools::MaterialTable table(iso.model);
    CrackGrowth growth;
    growth.EnsureFront(0, 0);
    const Vec3D K1(1.0, 0.2, 0.0), K2(0.5, -0.4, 0.3);
    for (int i = 0; i < 2; ++i) {
        FrontPoint p;
        p.mask = FrontPoint::kNPos | FrontPoint::kKs | FrontPoint::kCoord | FrontPoint::kAxes;
        p.NPos = i;
        p.Ks.Append(K1 * (i + 1.0));
        p.Ks.Append(K2);
        for (int r = 0; r < 3; ++r) p.Axes[r] = kF[r];
        growth.steps[0].fronts[0].points.Append(p);
    }
    const FrontMaxDirs both = MaxDirAlongFront(table, growth, -1, -1, -1, -1);
    ASSERT_EQ(both.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        KTempItems sum;
        sum.Append({K1 * (i + 1.0) + K2, 0.0});
        const MaxDirResolved one = MaxDirAtPoint(sum, table, kF, {}, 1);
        EXPECT_EQ(both[i].first, i);
        for (int p = 0; p < 5; ++p) {
            EXPECT_NEAR(both[i].second.shear[p], one.shear[p], 1e-9);
            EXPECT_NEAR(both[i].second.normal[p], one.normal[p], 1e-9);
        }
    }
    // Plane 4: the largest of the twelve values, zeros beside it.
    const FrontValues all = ResolvedSifAlongFront(kShear, 4, kBothSenses, table, growth, 0, 0, 2, -1);
    ASSERT_EQ(all.Count(), 2);
    double largest = 0.0;
    for (int p = 0; p < 4; ++p) {
        const Vec3D v = SlipSystemValues(kShear, p, kBothSenses, K2, table, kF, {}, 0.0);
        largest = std::max({largest, v.x, v.y, v.z});
    }
    EXPECT_NEAR(all[0].second.x, largest, 1e-14);
    EXPECT_EQ(all[0].second.y, 0.0);
    EXPECT_EQ(all[0].second.z, 0.0);
}

}  // namespace
}  // namespace ResolvedSifs
