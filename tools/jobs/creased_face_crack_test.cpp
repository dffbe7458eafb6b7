// A surface crack by a crease of the body's surface: the bar 20 x 20 x 40 (x and y from -10 to 10,
// z from -20 to 20) of twenty-node bricks whose top face y = 10 falls at an angle beyond a line
// x = x0 of its brick grid (testsupport/fem/tension_box_deck.hpp; at 90 degrees the crease is the
// bar's own edge x = 10), pulled along z by 100 MPa, with a half penny a = c = 2 in the plane
// z = 0 centred on the flat part of the top face close to the crease. Its front runs into the
// surface 0.1 mm from the crease, inside the radius 0.15 of its templates, so that the
// template's end section spans both faces: either the crack's face crosses the crease and the
// front ends on the falling face 0.1 beyond it, or the front ends on the flat face 0.1 short of
// it and only the template reaches across.
//
// A table of crease angles with the outcome each must have: the end section folds over creases
// of up to 50 degrees, and the crack inserts with every written element unfolded by shape
// functions of the judge's own (testsupport/translators/deck_jacobians.hpp); a crease the edge extraction's
// kink angle does not count as one (below 180 minus the kink angle) is no crease to the
// insertion, so the shallow creases are inserted with the kink angle set to count them; a steeper
// crease is refused as a template that cannot follow the surface (error 185), the log naming the
// crease's line, its angle and the template radius that keeps the template off it, and that
// radius inserts.
//
// Solved in ccx once each, the 30 degree crease on both sides and the 15 degree one with the face
// crossing it: the body is still prismatic along z with its ends pulled, so the stress far from
// the crack is the uniform 100 MPa, and along the half of the front away from the crease (the
// deepest point and 2 phi / pi in [0.15, 0.85]) K_I must lie within 5 % of Newman and Raju's
// surface crack equation for the bar's depth and width (testsupport/fracture/handbook_sif.hpp);
// along the rest, where the crease and the falling face change the crack's surroundings and no
// handbook applies, K_I must be finite and positive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>

#include "core/app/kel_core.hpp"
#include "testsupport/translators/deck_jacobians.hpp"
#include "testsupport/fracture/handbook_sif.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/standins.hpp"
#include "testsupport/fem/tension_box_deck.hpp"
#include "tools/verify/program_job.hpp"

namespace {

using KTools::Vec3D;

constexpr double kPi = 3.14159265358979323846;
constexpr double kSigma = 100.0, kA = 2.0, kDepth = 20.0, kHalfWidth = 10.0, kTop = 10.0;
constexpr double kTemplateRadius = 0.15;
constexpr double kOffCrease = 0.1;  // where the front ends, from the crease

// One crease and where the crack stands by it.
struct CreaseCase {
    double degrees = 30.0;
    bool faceCrosses = true;  ///< the front ends on the falling face (else on the flat one)
    double kinkAngle = 0.0;   ///< the edge extraction's kink angle; 0 the program's
    double templateRadius = kTemplateRadius;
};

// The line of the crease: x = 0, or x = 5 for a crease too steep to keep the bar's depth to its
// end from x = 0 (10 tan 75 > 20), or the bar's own edge for a square one.
double CreaseX(double degrees) { return degrees >= 89.9 ? kHalfWidth : degrees > 60.0 ? 5.0 : 0.0; }

// The top face's height at x.
double TopAt(const CreaseCase& c, double x)
{
    const double x0 = CreaseX(c.degrees);
    return x <= x0 || c.degrees >= 89.9 ? kTop : kTop - (x - x0) * std::tan(c.degrees * kPi / 180.0);
}

// The crack's centre: its front, the circle of radius a about it in z = 0, ends kOffCrease from
// the crease, on the falling face or on the flat one.
double CentreX(const CreaseCase& c)
{
    const double x0 = CreaseX(c.degrees);
    if (!c.faceCrosses) return x0 - kOffCrease - kA;
    const double t = c.degrees * kPi / 180.0;
    return x0 + kOffCrease * std::cos(t) - std::sqrt(kA * kA - std::pow(kOffCrease * std::sin(t), 2));
}

std::string CaseName(const CreaseCase& c)
{
    std::string name = std::to_string(static_cast<int>(c.degrees)) + "Degrees" +
                       (c.faceCrosses ? "FaceCrossesTheCrease" : "TemplateReachesAcrossTheCrease");
    if (c.kinkAngle > 0.0) name += "Kink" + std::to_string(static_cast<int>(c.kinkAngle));
    if (c.templateRadius != kTemplateRadius) name += "SmallTemplate";
    return name;
}

// gtest names a case by this instead of its bytes.
void PrintTo(const CreaseCase& c, std::ostream* os) { *os << CaseName(c); }

std::set<int> FrontNodes(const KTools::FemModel& model)
{
    KTools::List<KTools::List<int>> fronts;
    model.GetFrontNodeLists(fronts);
    std::set<int> ids;
    for (const KTools::List<int>& front : fronts)
        for (const int id : front) ids.insert(id);
    return ids;
}

// The job of the case's half penny on its creased bar, its files in `dir`.
KelVerify::JobCase CreasedBarJob(const std::string& dir, const CreaseCase& c)
{
    KelTest::TensionBox box;
    box.lo = Vec3D(-10, -10, -20);
    box.hi = Vec3D(10, 10, 20);
    box.sigma = kSigma;
    if (c.degrees < 89.9) {
        box.creaseX = CreaseX(c.degrees);  // a line of the 2.5 mm brick grid
        box.creaseDegrees = c.degrees;
    }
    std::filesystem::create_directories(dir);
    KelVerify::JobCase job;
    job.deck = (std::filesystem::path(dir) / "creased_bar.inp").string();
    std::ofstream(job.deck, std::ios::binary) << KelTest::TensionBoxDeckHex20(box, 8, 8, 16);
    job.outputDir = dir;
    job.jobName = "creased_bar_cracked";
    job.stress = kSigma;
    job.crackType = 3;  // the ellipse in local z = 0; the body keeps the part below its top face
    job.dimensions = {kA, kA};
    job.centre = Vec3D(CentreX(c), kTop, 0.0);
    job.templateRadius = c.templateRadius;
    job.kinkAngle = c.kinkAngle;
    job.processors = 2;  // the test suite runs solves side by side
    return job;
}

// Every element of the written deck judged unfolded, the crack-tip wedges among them, and the
// front reaching the surface by the crease.
void ExpectSoundInsertion(const KelVerify::ProgramRun& run, const CreaseCase& c)
{
    const KelTest::DeckJacobians judged = KelTest::JudgeDeckJacobians(run.crackedDeck, FrontNodes(*run.core->CurrentModel()));
    EXPECT_GT(judged.elements, 1000);
    EXPECT_GT(judged.types.count("C3D15"), 0u);  // the crack-tip wedges were judged
    for (const KelTest::DeckFold& f : judged.folds)
        ADD_FAILURE() << "element " << f.id << " (" << f.type << ") centred at (" << f.centroid[0] << ", "
                      << f.centroid[1] << ", " << f.centroid[2] << "): Jacobian " << f.jacobian << " at " << f.where;
    KTools::List<KTools::List<int>> fronts;
    run.core->CurrentModel()->GetFrontNodeLists(fronts);
    double nearEnd = -1e9;  // x of the front node nearest the crease
    for (const KTools::List<int>& front : fronts)
        for (const int id : front) {
            const Vec3D p = run.core->CurrentModel()->nodes.Lookup(id)->position;
            EXPECT_NEAR(p.z, 0.0, 1e-6);
            EXPECT_LE(p.y, TopAt(c, p.x) + 1e-6);
            nearEnd = std::max(nearEnd, p.x);
        }
    EXPECT_NEAR(nearEnd, CreaseX(c.degrees), kOffCrease + 0.01);
}

class CreaseAngle : public ::testing::TestWithParam<CreaseCase> {};

// Creases the end section folds over: the crack inserts, unfolded. The deck is written, not
// solved.
TEST_P(CreaseAngle, InsertsUnfolded)
{
    const CreaseCase c = GetParam();
    KelTest::UseAbaqusStandin();
    KelVerify::ProgramRun run;
    run.solve = false;
    run.job = CreasedBarJob(KelTest::TempDir("crease_angle"), c);
    ASSERT_NO_THROW(KelVerify::RunOnProgram(run));
    ExpectSoundInsertion(run, c);
}

INSTANTIATE_TEST_SUITE_P(Folds, CreaseAngle,
                         ::testing::Values(CreaseCase{10.0, true, 175.0}, CreaseCase{10.0, false, 175.0},
                                           CreaseCase{15.0, false, 175.0}, CreaseCase{20.0, true, 175.0},
                                           CreaseCase{20.0, false, 175.0}, CreaseCase{45.0, true},
                                           CreaseCase{45.0, false}, CreaseCase{50.0, true}, CreaseCase{50.0, false},
                                           // The remedy the refusals name.
                                           CreaseCase{55.0, false, 0.0, 0.08}, CreaseCase{90.0, false, 0.0, 0.08}),
                         [](const ::testing::TestParamInfo<CreaseCase>& info) { return CaseName(info.param); });

class SteepCrease : public ::testing::TestWithParam<CreaseCase> {};

// Creases too steep to fold over: error 185 with its message, and the log names the crease (its
// line x = x0, y = 10 along z), the angle its faces meet at, and a template radius below the
// front's distance from it.
TEST_P(SteepCrease, IsRefusedNamingTheCrease)
{
    const CreaseCase c = GetParam();
    KelTest::UseAbaqusStandin();
    KelVerify::ProgramRun run;
    run.solve = false;
    run.job = CreasedBarJob(KelTest::TempDir("steep_crease"), c);
    KelTest::LogCapture log;
    try {
        KelVerify::RunOnProgram(run);
        ADD_FAILURE() << "inserted";
    } catch (const KelVerify::ProgramJobError& e) {
        EXPECT_EQ(e.stage, "InsertParamFlaw");
        EXPECT_NE(std::string(e.what()).find("error 185: An error occurred conforming the template to a surface; try "
                                             "a smaller template radius"),
                  std::string::npos)
            << e.what();
    }
    const std::string text = log.Text();
    const std::size_t at = text.find("over the crease through (");
    ASSERT_NE(at, std::string::npos) << text;
    double x = 0, y = 0, z = 0, ux = 0, uy = 0, uz = 0, meet = 0, below = 0;
    ASSERT_EQ(std::sscanf(text.c_str() + at,
                          "over the crease through (%lf, %lf, %lf) along (%lf, %lf, %lf), whose faces meet at %lf "
                          "degrees",
                          &x, &y, &z, &ux, &uy, &uz, &meet),
              7)
        << text;
    EXPECT_NEAR(x, CreaseX(c.degrees), 1e-6);
    EXPECT_NEAR(y, kTop, 1e-6);
    EXPECT_NEAR(z, 0.0, 1e-6);
    EXPECT_NEAR(std::fabs(uz), 1.0, 1e-6);
    EXPECT_NEAR(meet, c.degrees, 0.05);
    const std::size_t remedy = text.find("a template radius below ");
    ASSERT_NE(remedy, std::string::npos) << text;
    ASSERT_EQ(std::sscanf(text.c_str() + remedy, "a template radius below %lf", &below), 1);
    EXPECT_NEAR(below, kOffCrease, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Refusals, SteepCrease,
                         ::testing::Values(CreaseCase{55.0, true}, CreaseCase{55.0, false}, CreaseCase{60.0, true},
                                           CreaseCase{60.0, false}, CreaseCase{75.0, true}, CreaseCase{75.0, false},
                                           CreaseCase{90.0, false}),
                         [](const ::testing::TestParamInfo<CreaseCase>& info) { return CaseName(info.param); });

class CreasedFaceCrack : public ::testing::TestWithParam<CreaseCase> {};

TEST_P(CreasedFaceCrack, InsertsUnfoldedAndSolvesNearTheCrease)
{
    const CreaseCase c = GetParam();
    const double centre = CentreX(c);
    KelTest::UseAbaqusStandin();
    KelVerify::ProgramRun run;
    run.job = CreasedBarJob(KelTest::TempDir("creased_face_crack"), c);
    ASSERT_NO_THROW(KelVerify::RunOnProgram(run));
    ExpectSoundInsertion(run, c);

    ASSERT_GT(run.front.size(), 20u);
    int away = 0, deep = 0;
    for (const KelVerify::ProgramFrontValue& f : run.front) {
        const Vec3D& p = f.position;
        SCOPED_TRACE(::testing::Message() << "at " << p.x << ", " << p.y << ", " << p.z);
        EXPECT_TRUE(std::isfinite(f.kiM));
        EXPECT_GT(f.kiM, 0.0);
        // phi from the face (0) to the deepest point (pi / 2), on the front's half away from the
        // crease (x below the centre) and at the deepest point.
        const double phi = std::atan2((kTop - p.y) / kA, std::fabs(p.x - centre) / kA);
        const double q = 2.0 * phi / kPi;
        const double reference = KelTest::NewmanRajuSurfaceKI(kSigma, kA, kA, kDepth, kHalfWidth, phi);
        if (q > 0.97) {
            EXPECT_NEAR(f.kiM, reference, 0.05 * reference) << "2 phi / pi = " << q;
            ++deep;
        } else if (p.x < centre && q >= 0.15 && q <= 0.85) {
            EXPECT_NEAR(f.kiM, reference, 0.05 * reference) << "2 phi / pi = " << q;
            ++away;
        }
    }
    EXPECT_GT(deep, 0);
    EXPECT_GT(away, 5);
}

// The 30 degree crease with the crack's face crossing it and with only the template reaching
// across, and the shallow 15 degree crease, counted as one by the kink angle, crossed by the face.
INSTANTIATE_TEST_SUITE_P(Crease, CreasedFaceCrack,
                         ::testing::Values(CreaseCase{30.0, true}, CreaseCase{30.0, false},
                                           CreaseCase{15.0, true, 175.0}),
                         [](const ::testing::TestParamInfo<CreaseCase>& info) { return CaseName(info.param); });

}  // namespace
