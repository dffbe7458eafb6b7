// A front that kinks where two crack planes meet: a penny of radius a = 2 folded along a chord,
// the crease (the diameter on the x axis, or the chord y = a/2), each part turned by 30 degrees
// about it (the two crack planes' normals 60 degrees apart), at the centre of a 20 mm cube of
// twenty-node bricks. At both ends of the crease the front turns by 60 degrees. The cube is
// pulled by sigma on all six faces: the uniform stress sigma in every direction puts the pure
// normal traction sigma on every plane, so each part of the crack is opened with no shear, as
// the flat penny (K_I = 2 sigma sqrt(a / pi) all round its front) is.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/base/except.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "testsupport/msh3d/crack_region_test_checks.hpp"
#include "testsupport/fem/crack_opening_volume.hpp"
#include "testsupport/fem/face_conformity.hpp"
#include "testsupport/fracture/handbook_sif.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/standins.hpp"
#include "testsupport/fem/tension_box_deck.hpp"
#include "tools/verify/program_job.hpp"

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

void Configure(KelVerify::ProgramRun& run, const std::string& dir, const Fold* fold)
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

// A crack's job inserted and solved once in this process: its mesh checks and its solved checks
// read the same run (the program runs them in one process, tools/jobs/CMakeLists.txt). `fold` is
// null for the flat penny. A run that failed fails every test that reads it, with its error.
struct SharedRun {
    std::unique_ptr<KelVerify::ProgramRun> run;
    std::string error;
};

const SharedRun& SolvedOnce(const std::string& name, const Fold* fold)
{
    static std::map<std::string, SharedRun> runs;
    const auto found = runs.find(name);
    if (found != runs.end()) return found->second;
    SharedRun& shared = runs[name];
    KelTest::UseAbaqusStandin();
    auto run = std::make_unique<KelVerify::ProgramRun>();
    Configure(*run, KelTest::TempDir("kinked_front_solved_" + name), fold);
    try {
        KelVerify::RunOnProgram(*run);
        shared.run = std::move(run);
    } catch (const KTools::ExceptBase& e) {
        shared.error = "the job of " + name + " failed: error " + std::to_string(e.code) + ": " + e.message.CStr();
    } catch (const std::exception& e) {
        shared.error = "the job of " + name + " failed: " + e.what();
    }
    return shared;
}

// The names of the two folds: the crease along the diameter, or along the chord y = a/2.
std::string FoldName(double y0) { return y0 == 0.0 ? "Diameter" : "HalfChord"; }

// The kinks, the ends of the crease, and the plane through the crease that bisects the two
// crack planes: y = y0.
std::vector<Vec3D> Kinks(const Fold& fold)
{
    const double x = std::sqrt(kA * kA - fold.y0 * fold.y0);
    return {Vec3D(x, fold.y0, 0.0), Vec3D(-x, fold.y0, 0.0)};
}

// The fold along the diameter: the crease runs along the crack's extension at both kinks. Along
// the chord y = a/2 it meets the front 30 degrees off the extension, so the plane of each kink
// section is turned about the front's normal as well as tilted by the fold.
class KinkedFront : public ::testing::TestWithParam<double> {};

TEST_P(KinkedFront, TemplatesRunThroughBothKinksSoundAndConforming)
{
    const Fold fold{GetParam()};
    // The cracked mesh of the solved run of this fold: the same insertion.
    const SharedRun& shared = SolvedOnce(FoldName(fold.y0), &fold);
    ASSERT_TRUE(shared.run) << shared.error;
    const KelVerify::ProgramRun& run = *shared.run;
    const KTools::FemModel& cracked = *run.core->CurrentModel();
    const double side = 2.0 * kHalf;
    PennyChecks::CheckElements(cracked, side * side * side, 1e-7);
    const Vec3D lo(-kHalf, -kHalf, -kHalf), hi(kHalf, kHalf, kHalf);
    KelTest::ExpectConforming(KelTest::CountFaceConformity(cracked, KelTest::OnBoxWalls(lo, hi)));
    // The section at each kink lies in the plane that bisects the two crack planes through
    // their crease: y = y0. Its nodes fill the template's disc there, not a line.
    const double r = run.job.templateRadius;
    for (const Vec3D& kink : Kinks(fold)) {
        int inPlane = 0;
        double reachX = 0.0, reachZ = 0.0;
        for (auto it = cracked.nodes.Begin(); it.Valid(); it.Next()) {
            const Vec3D& p = it.Value().position;
            if ((p - kink).Length() > 1.001 * r || std::fabs(p.y - fold.y0) > 1e-9) continue;
            ++inPlane;
            reachX = std::max(reachX, std::fabs(p.x - kink.x));
            reachZ = std::max(reachZ, std::fabs(p.z));
        }
        SCOPED_TRACE(::testing::Message() << "kink at x = " << kink.x);
        const TemplateParams& templates = run.core->GetTemplateParams();
        EXPECT_GE(inPlane, (templates.num_circ + 1) * templates.num_rings);
        EXPECT_GT(reachX, 0.9 * r);
        EXPECT_GT(reachZ, 0.9 * r);
    }
}

INSTANTIATE_TEST_SUITE_P(Crease, KinkedFront, ::testing::Values(0.0, 1.0),
                         [](const ::testing::TestParamInfo<double>& i) { return FoldName(i.param); });

// Solved in ccx, the flat penny and the two folds. Two checks that need no reference K:
//
// Mirror: the body, the crack and the load are mirror images of themselves in a plane through
// both kinks that bisects the two crack planes (y = 0 for the diameter fold) or in the plane
// x = 0 that swaps the two kinks (the chord fold): the templates must give K_I and K_II alike and
// K_III opposite at mirror points (to 3 % of the flat penny's K_I, 2 sigma sqrt(a / pi), the band
// of K through the job).
//
// Energy: the all-round tension sigma puts the traction sigma n on every plane, so the energy the
// crack releases at fixed loads is W = sigma V / 2, V the crack opening volume (Betti's theorem
// between the cracked body under the load and the uniform stress in it). Scaling the crack by
// lambda about a point o moves each front point normal to the front by (lambda - 1) (x - o) . d
// (d the extension direction), and V grows as lambda^3 (to the cube's finite size: the flat
// penny's V is within 0.1 % of the unbounded body's): so the front integral of the energy
// release rate G, weighted by (x - o) . d, equals 3 W = 3 sigma V / 2. G comes from the factors
// by the M-integral; V from the crack faces' displacements alone, and the flat penny's V against
// its closed form 16 (1 - nu^2) sigma a^3 / (3 E). The balance is the truth the folded crack's
// factors are held to: the fold stiffens the crack (its V is about 16 % below the flat penny's),
// and G must fall with it, by the front integral; the flat penny's K_I all round would break the
// balance by about 18 %.
struct SolvedCase {
    const char* name;
    bool folded;
    double y0;
    // The mirror image of a point.
    Vec3D (*mirror)(const Vec3D&);
};

const SolvedCase kSolved[] = {
    {"Flat", false, 0.0, [](const Vec3D& p) { return Vec3D(p.x, -p.y, p.z); }},
    {"Diameter", true, 0.0, [](const Vec3D& p) { return Vec3D(p.x, -p.y, p.z); }},
    {"HalfChord", true, 1.0, [](const Vec3D& p) { return Vec3D(-p.x, p.y, p.z); }},
};

class KinkedFrontSolved : public ::testing::TestWithParam<SolvedCase> {};

TEST_P(KinkedFrontSolved, FactorsMirrorAndBalanceTheOpeningVolume)
{
    const SolvedCase& c = GetParam();
    const Fold fold{c.y0};
    const SharedRun& shared = SolvedOnce(c.folded ? FoldName(c.y0) : std::string(c.name), c.folded ? &fold : nullptr);
    ASSERT_TRUE(shared.run) << shared.error;
    const KelVerify::ProgramRun& run = *shared.run;
    const KTools::FemResults& results = *run.core->CurrentResults();
    const double flat = KelTest::PennyClosedForm(kSigma, kA), r = run.job.templateRadius;

    // Mirror.
    int near = 0;
    for (const KelVerify::ProgramFrontValue& f : run.front) {
        double fromKink = 0.0;
        for (const Vec3D& kink : Kinks(fold)) {
            const double d = (f.position - kink).Length();
            if (fromKink == 0.0 || d < fromKink) fromKink = d;
        }
        std::printf("(%7.4f, %7.4f, %7.4f) %6.3f mm from a kink: K_I %8.2f (%+.2f %% of the flat penny's), K_II %7.2f, "
                    "K_III %7.2f; by displacement correlation K_I %8.2f\n",
                    f.position.x, f.position.y, f.position.z, fromKink, f.kiM, 100.0 * (f.kiM / flat - 1.0), f.kiiM,
                    f.kiiiM, f.kiDc);
        const Vec3D mirror = c.mirror(f.position);
        const KelVerify::ProgramFrontValue* twin = nullptr;
        for (const KelVerify::ProgramFrontValue& g : run.front)
            if (twin == nullptr || (g.position - mirror).Length() < (twin->position - mirror).Length()) twin = &g;
        SCOPED_TRACE(::testing::Message() << "at " << f.position.x << ", " << f.position.y << ", " << f.position.z);
        ASSERT_LT((twin->position - mirror).Length(), 1e-3 * r);
        EXPECT_NEAR(f.kiM, twin->kiM, 0.03 * flat);
        EXPECT_NEAR(f.kiiM, twin->kiiM, 0.03 * flat);
        EXPECT_NEAR(f.kiiiM, -twin->kiiiM, 0.03 * flat);
        if (fromKink < 2.5 * r) ++near;
    }
    if (c.folded) {
        EXPECT_GE(near, 4);
    }

    // Energy.
    const KelTest::TensionBox box;
    const double e = box.youngs, nu = box.poisson;
    const KTools::ResultsId step = results.StepKey(KTools::ResultsId{results.LastLoadStep(), -1});
    const Vec3D lo(-kHalf, -kHalf, -kHalf), hi(kHalf, kHalf, kHalf);
    const double v = KelTest::CrackOpeningVolume(
        *run.core->CurrentModel(),
        [&](int id) {
            return results.GetVector(id, KTools::FemResults::kNodalGroup, KTools::FemResults::kDisplacement, step);
        },
        KelTest::OnBoxWalls(lo, hi));
    const double vPenny = 16.0 * (1 - nu * nu) * kSigma * kA * kA * kA / (3.0 * e);
    if (!c.folded) {
        EXPECT_NEAR(v, vPenny, 0.005 * vPenny);
    }
    // The crease's midpoint (the flat penny's centre): any point serves in an unbounded body.
    const Vec3D o(0.0, c.y0, 0.0);
    auto weighted = [&](const KelVerify::ProgramFrontValue& p, double ki, double kii, double kiii) {
        const double g = (1 - nu * nu) / e * (ki * ki + kii * kii) + (1 + nu) / e * kiii * kiii;
        return g * (p.position - o).Dot(p.axes[0]);
    };
    double integral = 0.0, flatIntegral = 0.0;
    const size_t n = run.front.size();
    for (size_t i = 0; i < n; ++i) {
        const KelVerify::ProgramFrontValue& f = run.front[i];
        const KelVerify::ProgramFrontValue& g = run.front[(i + 1) % n];
        const double ds = (g.position - f.position).Length();
        integral += 0.5 * ds * (weighted(f, f.kiM, f.kiiM, f.kiiiM) + weighted(g, g.kiM, g.kiiM, g.kiiiM));
        flatIntegral += 0.5 * ds * (weighted(f, flat, 0, 0) + weighted(g, flat, 0, 0));
    }
    const double balance = 1.5 * kSigma * v;
    std::printf("%s: V %.5e (%+.2f %% of the flat penny's closed form); front integral of G (x - o) . d %.5e against "
                "3 sigma V / 2 = %.5e (%+.2f %%); with the flat penny's K_I all round %+.2f %%\n",
                c.name, v, 100.0 * (v / vPenny - 1.0), integral, balance, 100.0 * (integral / balance - 1.0),
                100.0 * (flatIntegral / balance - 1.0));
    EXPECT_NEAR(integral, balance, 0.03 * balance);
}

INSTANTIATE_TEST_SUITE_P(Crack, KinkedFrontSolved, ::testing::ValuesIn(kSolved),
                         [](const ::testing::TestParamInfo<SolvedCase>& i) { return std::string(i.param.name); });

}  // namespace
