// A front that kinks where two crack planes meet: a penny of radius a = 2 folded along its
// diameter on the x axis, each half turned by 30 degrees about it (the halves' normals 60 degrees
// apart), at the centre of a 20 mm cube of twenty-node bricks. At both ends of the crease the front
// turns by 60 degrees. The cube is pulled by sigma on all six faces: the uniform stress sigma in
// every direction puts the pure normal traction sigma on every plane, so each half of the crack
// is opened as the flat penny is, with no shear, and the same crack without the fold is the flat
// penny, K_I = 2 sigma sqrt(a / pi) all round its front.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "flaws/flaw_geometry.hpp"
#include "ktools/io/settings.hpp"
#include "msh3d/remesh/crack_region_test_checks.hpp"
#include "testsupport/face_conformity.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/standins/standins.hpp"
#include "testsupport/tension_box_deck.hpp"
#include "tools/penny_chain.hpp"

namespace {

using KTools::Vec3D;

constexpr double kPi = 3.14159265358979323846;
constexpr double kA = 2.0, kHalf = 10.0, kSigma = 100.0, kTurn = 30.0 * kPi / 180.0;
constexpr double kStep = kPi / 6.0;  // the rim's arcs: 30 degrees each

// A fold of the penny along its chord y = y0, the crease: the part y >= y0 (wing 0) turned by
// +30 degrees about the crease, the other by -30 degrees, both rising from it.
struct Fold {
    double y0 = 0.0;
    Vec3D operator()(const Vec3D& p, int wing) const
    {
        const double s = wing == 0 ? std::sin(kTurn) : -std::sin(kTurn);
        return Vec3D(p.x, y0 + (p.y - y0) * std::cos(kTurn), (p.y - y0) * s);
    }
    // The rim angle of the crease's end at x > 0 (the crease ends at it and at pi minus it).
    double EndAngle() const { return std::asin(y0 / kA); }
};

// The folded penny from its patches: the disc as a fan of twelve flat sectors from the crease's
// midpoint (0, y0, 0), the rim cut into arcs of 30 degrees from the crease's end at x > 0, each arc
// a cubic (the quarter-tangent rule, exact to 1e-6 of a), folded wing by wing. y0 must put the
// crease's ends on the arcs' ends (0 or a/2 here). The closed front runs round the rim
// anticlockwise about z from the middle of wing 0's arc, so both kinks lie inside the front, not
// at its closing point.
std::shared_ptr<const FlawGeometry> FoldedPenny(const Fold& fold)
{
    auto flaw = std::make_shared<FlawGeometry>(FlawGeometry::kCrack, FlawGeometry::kGenericCrack, TemplateParams());
    const int n = 12;
    const double first = fold.EndAngle(), leg = 4.0 / 3.0 * std::tan(kStep / 4.0) * kA;
    // Wing 0's arc, from the crease's end at x > 0 to the one at x < 0, in 30 degree steps.
    const int wing0 = static_cast<int>(std::lround((kPi - 2.0 * first) / kStep));
    auto rim = [&](int i) { return Vec3D(kA * std::cos(first + i * kStep), kA * std::sin(first + i * kStep), 0.0); };
    auto tangent = [&](int i) { return Vec3D(-std::sin(first + i * kStep), std::cos(first + i * kStep), 0.0); };
    const Vec3D o(0.0, fold.y0, 0.0);
    for (int i = 0; i < n; ++i) {
        const Vec3D a = rim(i), b = rim(i + 1);
        Vec3D p[10] = {o,
                       o + (a - o) * (1.0 / 3.0), o + (b - o) * (1.0 / 3.0),
                       o + (a - o) * (2.0 / 3.0), (o + a + b) * (1.0 / 3.0), o + (b - o) * (2.0 / 3.0),
                       a, a + tangent(i) * leg, b - tangent(i + 1) * leg, b};
        for (Vec3D& q : p) q = fold(q, i < wing0 ? 0 : 1);
        flaw->AddPatch(1, 2 + i, 2 + (i + 1) % n, KTools::CubicBezSurf(1, p, 0));
    }
    flaw->RebuildVertices();
    KTools::List<int> front;
    for (int k = 0; k <= n; ++k) front.Append(2 + (wing0 / 2 + k) % n);
    flaw->fronts.Append(front);
    flaw->closed_front = true;
    flaw->BuildFrontGeometry();
    return flaw;
}

std::string AllRoundCubeDeck(const std::string& dir)
{
    KelTest::TensionBox box;
    box.lo = Vec3D(-kHalf, -kHalf, -kHalf);
    box.hi = Vec3D(kHalf, kHalf, kHalf);
    box.sigma = kSigma;
    box.allRound = true;
    const std::string path = dir + "/cube_all_round.inp";
    std::ofstream(path) << KelTest::TensionBoxDeckHex20(box, 5, 5, 5);
    return path;
}

void Configure(KelDemo::PennyRun& run, const std::string& dir, const Fold* fold)
{
    run.job.deck = AllRoundCubeDeck(dir);
    run.job.outputDir = dir;
    run.job.jobName = fold != nullptr ? "folded_penny" : "flat_penny";
    run.job.stress = kSigma;
    run.job.radius = kA;
    run.job.templateRadius = 0.1 * kA;
    if (fold != nullptr) run.job.flaw = FoldedPenny(*fold);
    run.job.processors = 2;  // the test suite runs solves side by side
}

// The kinks, the ends of the crease, and the plane through the crease that bisects the two
// crack planes: y = y0.
std::vector<Vec3D> Kinks(const Fold& fold)
{
    const double x = std::sqrt(kA * kA - fold.y0 * fold.y0);
    return {Vec3D(x, fold.y0, 0.0), Vec3D(-x, fold.y0, 0.0)};
}

// The fold along the diameter: the crease runs along the crack's extension at both kinks.
// (Along the chord y = a/2, the crease 30 degrees off the extension, the volume mesher still
// stops round the kink sections.)
class KinkedFront : public ::testing::TestWithParam<double> {};

TEST_P(KinkedFront, TemplatesRunThroughBothKinksSoundAndConforming)
{
    const Fold fold{GetParam()};
    const std::string dir = KelTest::TempDir("kinked_front_mesh");
    KelDemo::PennyRun run;
    Configure(run, dir, &fold);
    KelDemo::ReadBlock(run);
    KelDemo::InsertPenny(run);
    ASSERT_TRUE(run.templatesUsed);
    const double side = 2.0 * kHalf;
    PennyChecks::CheckElements(*run.region, side * side * side, 1e-7);
    const Vec3D lo(-kHalf, -kHalf, -kHalf), hi(kHalf, kHalf, kHalf);
    KelTest::ExpectConforming(KelTest::CountFaceConformity(run.cracked, KelTest::OnBoxWalls(lo, hi)));
    // The section at each kink lies in the plane that bisects the two crack planes through
    // their crease: y = y0. Its nodes fill the template's disc there, not a line.
    const double r = run.job.templateRadius;
    for (const Vec3D& kink : Kinks(fold)) {
        int inPlane = 0;
        double reachX = 0.0, reachZ = 0.0;
        for (auto it = run.cracked.nodes.Begin(); it.Valid(); it.Next()) {
            const Vec3D& p = it.Value().position;
            if ((p - kink).Length() > 1.001 * r || std::fabs(p.y - fold.y0) > 1e-9) continue;
            ++inPlane;
            reachX = std::max(reachX, std::fabs(p.x - kink.x));
            reachZ = std::max(reachZ, std::fabs(p.z));
        }
        SCOPED_TRACE(::testing::Message() << "kink at x = " << kink.x);
        EXPECT_GE(inPlane, (run.templateParams.num_circ + 1) * run.templateParams.num_rings);
        EXPECT_GT(reachX, 0.9 * r);
        EXPECT_GT(reachZ, 0.9 * r);
    }
}

INSTANTIATE_TEST_SUITE_P(Crease, KinkedFront, ::testing::Values(0.0),
                         [](const ::testing::TestParamInfo<double>&) { return std::string("Diameter"); });

// Solved in ccx. The body, the crack and the load are mirror images of themselves in the plane
// y = 0 that bisects the two crack planes through both kinks: the templates on the two sides of a
// kink must give K_I alike and K_III opposite at mirror points (to 3 % of the flat penny's K_I, the band of K through the job,
// 2 sigma sqrt(a / pi)), up to the kink sections. The factors are printed against the flat penny's
// (the same crack without the fold under the same load).
TEST(KinkedFrontSolved, FactorsMirrorAcrossTheKinks)
{
    auto& settings = KTools::Settings::Instance();
    settings.WriteString("kel_abaqus", "executable", KelTest::StandinPath("abaqus").c_str());
    settings.WriteString("kel_abaqus", "version", "1");
    const Fold fold{0.0};
    KelDemo::PennyRun run;
    Configure(run, KelTest::TempDir("kinked_front_solved"), &fold);
    KelDemo::RunPennyChain(run);
    ASSERT_TRUE(run.templatesUsed);
    const double flat = KelDemo::PennyClosedForm(kSigma, kA), r = run.job.templateRadius;
    int near = 0;
    for (const KelDemo::FrontValue& f : run.front) {
        // A rim point's angle from the nearer kink is its angle from the x axis in the flat penny.
        const double fromKink = kA * std::atan2(std::hypot(f.position.y, f.position.z), std::fabs(f.position.x));
        std::printf("from kink %6.3f mm: K_I %8.2f (%+.2f %% of the flat penny's), K_II %7.2f, K_III %7.2f\n",
                    fromKink, f.kiM, 100.0 * (f.kiM / flat - 1.0), f.kiiM, f.kiiiM);
        const Vec3D mirror(f.position.x, -f.position.y, f.position.z);
        const KelDemo::FrontValue* twin = nullptr;
        for (const KelDemo::FrontValue& g : run.front)
            if (twin == nullptr || (g.position - mirror).Length() < (twin->position - mirror).Length()) twin = &g;
        SCOPED_TRACE(::testing::Message() << "at " << f.position.x << ", " << f.position.y << ", " << f.position.z);
        ASSERT_LT((twin->position - mirror).Length(), 1e-3 * r);
        EXPECT_NEAR(f.kiM, twin->kiM, 0.03 * flat);
        EXPECT_NEAR(f.kiiM, twin->kiiM, 0.03 * flat);
        EXPECT_NEAR(f.kiiiM, -twin->kiiiM, 0.03 * flat);
        if (fromKink < 2.5 * r) ++near;
    }
    EXPECT_GE(near, 4);
}

}  // namespace
