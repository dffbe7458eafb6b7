// A surface crack by a crease of the body's surface: the bar 20 x 20 x 40 (x and y from -10 to 10,
// z from -20 to 20) of twenty-node bricks whose top face y = 10 falls at 30 degrees beyond the
// line x = 0 (testsupport/tension_box_deck.hpp), pulled along z by 100 MPa, with a half penny
// a = c = 2 in the plane z = 0 centred on the flat part of the top face close to the crease. Its
// front runs into the surface 0.1 mm from the crease, inside the radius 0.15 of its templates, so
// that the template's end section spans both faces: with the crack centred at x = -1.9 its face
// crosses the crease and the front ends on the falling face; at x = -2.1 the front ends on the
// flat face and only the template reaches across. Each is inserted, written, judged by shape
// functions of the judge's own (testsupport/deck_jacobians.hpp) and solved in ccx once. The body
// is still prismatic along z with its ends pulled, so the stress far from the crack is the
// uniform 100 MPa, and along the half of the front away from the crease (the deepest point and
// 2 phi / pi in [0.15, 0.85]) K_I must lie within 5 % of Newman and Raju's surface crack equation
// for the bar's depth and width (testsupport/fracture/handbook_sif.hpp); along the rest, where
// the crease and the falling face change the crack's surroundings and no handbook applies, K_I
// must be finite and positive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "testsupport/deck_jacobians.hpp"
#include "testsupport/fracture/handbook_sif.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/standins.hpp"
#include "testsupport/tension_box_deck.hpp"
#include "tools/verify/program_job.hpp"

namespace {

using KTools::Vec3D;

constexpr double kPi = 3.14159265358979323846;
constexpr double kSigma = 100.0, kA = 2.0, kDepth = 20.0, kHalfWidth = 10.0, kTop = 10.0;
constexpr double kCreaseDegrees = 30.0;

// The top face's height at x: flat up to the crease at x = 0, then falling.
double TopAt(double x) { return x <= 0.0 ? kTop : kTop - x * std::tan(kCreaseDegrees * kPi / 180.0); }

std::set<int> FrontNodes(const KTools::FemModel& model)
{
    KTools::List<KTools::List<int>> fronts;
    model.GetFrontNodeLists(fronts);
    std::set<int> ids;
    for (const KTools::List<int>& front : fronts)
        for (const int id : front) ids.insert(id);
    return ids;
}

// The job of the half penny centred at x = `centre` on the creased bar, its files in `dir`.
KelVerify::JobCase CreasedBarJob(const std::string& dir, double centre)
{
    KelTest::TensionBox box;
    box.lo = Vec3D(-10, -10, -20);
    box.hi = Vec3D(10, 10, 20);
    box.sigma = kSigma;
    box.creaseX = 0.0;  // a line of the 2.5 mm brick grid
    box.creaseDegrees = kCreaseDegrees;
    std::filesystem::create_directories(dir);
    KelVerify::JobCase job;
    job.deck = (std::filesystem::path(dir) / "creased_bar.inp").string();
    std::ofstream(job.deck, std::ios::binary) << KelTest::TensionBoxDeckHex20(box, 8, 8, 16);
    job.outputDir = dir;
    job.jobName = "creased_bar";
    job.stress = kSigma;
    job.crackType = 3;  // the ellipse in local z = 0; the body keeps the part below its top face
    job.dimensions = {kA, kA};
    job.centre = Vec3D(centre, kTop, 0.0);
    job.templateRadius = 0.15;
    job.processors = 2;  // the test suite runs solves side by side
    return job;
}

class CreasedFaceCrack : public ::testing::TestWithParam<double> {};

TEST_P(CreasedFaceCrack, InsertsUnfoldedAndSolvesNearTheCrease)
{
    const double centre = GetParam();
    KelTest::UseAbaqusStandin();
    KelVerify::ProgramRun run;
    run.job = CreasedBarJob(KelTest::TempDir("creased_face_crack"), centre);
    ASSERT_NO_THROW(KelVerify::RunOnProgram(run));

    const KelTest::DeckJacobians judged = KelTest::JudgeDeckJacobians(run.crackedDeck, FrontNodes(*run.core->model));
    EXPECT_GT(judged.elements, 1000);
    EXPECT_GT(judged.types.count("C3D15"), 0u);  // the crack-tip wedges were judged
    for (const KelTest::DeckFold& f : judged.folds)
        ADD_FAILURE() << "element " << f.id << " (" << f.type << ") centred at (" << f.centroid[0] << ", "
                      << f.centroid[1] << ", " << f.centroid[2] << "): Jacobian " << f.jacobian << " at " << f.where;

    ASSERT_GT(run.front.size(), 20u);
    int away = 0, deep = 0;
    double nearEnd = -1e9;  // x of the front point nearest the crease
    for (const KelVerify::ProgramFrontValue& f : run.front) {
        const Vec3D& p = f.position;
        SCOPED_TRACE(::testing::Message() << "at " << p.x << ", " << p.y << ", " << p.z);
        EXPECT_TRUE(std::isfinite(f.kiM));
        EXPECT_GT(f.kiM, 0.0);
        EXPECT_NEAR(p.z, 0.0, 1e-6);
        EXPECT_LE(p.y, TopAt(p.x) + 1e-6);
        nearEnd = std::max(nearEnd, p.x);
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
    // The front reaches the surface next to the crease: within the template radius of x = 0.
    EXPECT_NEAR(nearEnd, 0.0, 0.15);
}

// The crack's face crossing the crease (the front ending on the falling face 0.1 beyond it), and
// the front ending on the flat face 0.1 short of it.
INSTANTIATE_TEST_SUITE_P(Crease, CreasedFaceCrack, ::testing::Values(-1.9, -2.1),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return info.param > -2.0 ? std::string("FaceCrossesTheCrease")
                                                      : std::string("TemplateReachesAcrossTheCrease");
                         });

}  // namespace
