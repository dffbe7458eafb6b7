// Flaws that break the body's surface through the whole job: a semi-elliptical surface crack in a
// plate (twenty-node bricks and gmsh ten-node tetrahedra), a quarter-elliptical corner crack at a
// bar's edge, a through-thickness centre crack and a half penny on a face of the demo block are
// inserted with front templates, solved in ccx (E = 210000 MPa, nu = 0.3, remote tension
// 100 MPa) and K_I along each front is checked against the handbook equations of
// testsupport/fracture/handbook_sif.hpp (Newman and Raju 1981 and 1984, Feddersen's secant
// form), each written out there with its source; the jobs themselves are those of the
// verification table's rows, run on the program's commands (tools/verify/program_job.hpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/app/kel_core.hpp"
#include "ktools/base/except.hpp"
#include "testsupport/msh3d/crack_region_test_checks.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/fem/face_conformity.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/standins.hpp"
#include "testsupport/fracture/handbook_sif.hpp"
#include "tools/verify/program_job.hpp"
#include "tools/verify/verification.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"

namespace {

using KTools::Vec3D;
using KelVerify::ProgramRun;

constexpr double kPi = 3.14159265358979323846;
constexpr double kSigma = 100.0;

// One crack case: the job as the verification table runs it (deck, crack, placement, templates)
// and the box the body fills.
struct CrackCase {
    std::string name;
    std::function<KelVerify::JobCase(const std::string& dir)> job;
    Vec3D lo, hi;
};

// The semi-elliptical surface crack: depth a = 1.2 along -y from the face y = 3, half-length
// c = 2 along x, in the plate 30 wide (x), 6 thick (y), 40 tall (z).
CrackCase SurfaceCrack(bool tetrahedra)
{
    return {tetrahedra ? "surface crack, C3D10 plate" : "surface crack, C3D20 plate",
            [tetrahedra](const std::string& dir) { return KelVerify::SurfaceCrackJob(dir, tetrahedra); },
            Vec3D(-15, -3, -20), Vec3D(15, 3, 20)};
}

// The quarter-elliptical corner crack a = c = 1.5 at the edge x = y = 10 of the bar 20 x 20 x 40.
CrackCase CornerCrack()
{
    return {"corner crack", [](const std::string& dir) { return KelVerify::CornerCrackJob(dir); },
            Vec3D(-10, -10, -20), Vec3D(10, 10, 20)};
}

// The catalogue's through-thickness centre crack, 2a = 6 along x, in the plate 30 wide (x),
// 3 thick (y), 60 tall (z): as thick as the plate, its edges in the plate's faces, or thicker,
// sticking out of both faces for the body to trim it to 6 x 3.
CrackCase ThroughCrack(double flawThickness = 0.0)
{
    return {flawThickness > 0.0 ? "through crack sticking out" : "through crack",
            [flawThickness](const std::string& dir) { return KelVerify::ThroughCrackJob(dir, flawThickness); },
            Vec3D(-15, -1.5, -30), Vec3D(15, 1.5, 30)};
}

// The catalogue's long crack (length 8, depth 2, corner radius 1) in the surface crack's plate,
// its straight open edge in the face y = 3 (`beyond` = 0) or outside the plate.
CrackCase LongCrack(double beyond)
{
    return {beyond > 0.0 ? "long crack sticking out" : "long crack",
            [beyond](const std::string& dir) {
                KelVerify::JobCase job = KelVerify::SurfaceCrackJob(dir);
                job.crackType = 4;
                job.dimensions = {8.0, 2.0, 1.0};
                // Local y into the plate: the front at local y = 1, the open edge at y = -1.
                job.centre = Vec3D(0.0, 2.0 + beyond, 0.0);
                const double r[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1};
                std::copy(r, r + 9, job.rotation);
                job.templateRadius = 0.1;
                job.templateShape = TemplateParams();
                return job;
            },
            Vec3D(-15, -3, -20), Vec3D(15, 3, 20)};
}

// A penny a = 2 centred on the face y = 10 of the demo block: a half penny.
CrackCase HalfPenny()
{
    return {"half penny",
            [](const std::string& dir) { return KelVerify::HalfPennyJob(KelTest::TestData("demo/block_hex20.inp"), dir); },
            Vec3D(-10, -10, -10), Vec3D(10, 10, 10)};
}

// The case on the program's road, solved or (`solve` false) only written.
void RunCase(ProgramRun& run, const CrackCase& c, const std::string& dir, bool solve)
{
    KelTest::UseAbaqusStandin();
    run.job = c.job(dir);
    run.job.processors = 2;  // the test suite runs solves side by side
    run.solve = solve;
    KelVerify::RunOnProgram(run);
}

// A solved job: the cracked mesh conforming, the front's parameters computed.
void ExpectSolved(const ProgramRun& run, const CrackCase& c)
{
    KelTest::ExpectConforming(KelTest::CountFaceConformity(*run.core->CurrentModel(), KelTest::OnBoxWalls(c.lo, c.hi)));
    ASSERT_FALSE(run.front.empty());
}

// The whole job, checked as ExpectSolved does.
void Solve(ProgramRun& run, const CrackCase& c, const std::string& dir)
{
    RunCase(run, c, dir, true);
    ExpectSolved(run, c);
}

// The through crack as thick as the plate, in the free plate, solved once in this process: the
// solved checks and the checks of its mesh read the same run (the program runs those tests in
// one process, tools/jobs/CMakeLists.txt). Null when the job failed, its error in `error`.
const ProgramRun* FreeThroughCrackRun(std::string& error)
{
    static std::unique_ptr<ProgramRun> run;
    static std::string failed;
    static bool ran = false;
    if (!ran) {
        ran = true;
        auto made = std::make_unique<ProgramRun>();
        try {
            RunCase(*made, ThroughCrack(), KelTest::TempDir("through_crack_free"), true);
            run = std::move(made);
        } catch (const KTools::ExceptBase& e) {
            failed = "the through crack's job failed: error " + std::to_string(e.code) + ": " + e.message.CStr();
        } catch (const std::exception& e) {
            failed = std::string("the through crack's job failed: ") + e.what();
        }
    }
    error = failed;
    return run.get();
}

// The two end nodes of every open template front of the cracked model, as the program finds
// its templates again.
std::vector<Vec3D> FrontEnds(const ProgramRun& run)
{
    const KTools::FemModel& cracked = *run.core->CurrentModel();
    KTools::List<TemplateNodes::FrontData> fronts;
    run.core->GetTemplateFrontData(cracked, fronts);
    std::vector<Vec3D> ends;
    for (const TemplateNodes::FrontData& front : fronts) {
        int start = 0, last = 0;
        for (int slice = 0; slice < front.layers; ++slice) {
            last = start;
            start += slice % 2 == 0 ? front.cornerStride : front.midStride;
        }
        ends.push_back(cracked.FindNode(front.nodes[0])->position);
        ends.push_back(cracked.FindNode(front.nodes[last])->position);
    }
    return ends;
}

// K_I against the surface-crack equation at the deepest point (2 phi / pi above 0.97, within
// `deepBand`) and between 2 phi / pi = 0.15 and 0.85 (within `midBand`), phi being the
// parametric angle of the point on the ellipse (depth a along -y from the face y = face).
void CheckSurfaceFront(const ProgramRun& run, double a, double c, double t, double halfWidth, double face,
                       double deepBand, double midBand)
{
    int deep = 0, middle = 0;
    for (const KelVerify::ProgramFrontValue& f : run.front) {
        double phi = std::atan2((face - f.position.y) / a, f.position.x / c);
        phi = std::min(phi, kPi - phi);
        const double q = 2.0 * phi / kPi;
        const double reference = KelTest::NewmanRajuSurfaceKI(kSigma, a, c, t, halfWidth, phi);
        SCOPED_TRACE(::testing::Message() << "2 phi / pi = " << q << " at " << f.position.x << ", " << f.position.y
                                          << ", " << f.position.z);
        if (q > 0.97) {
            EXPECT_NEAR(f.kiM, reference, deepBand * reference);
            ++deep;
        }
        if (q >= 0.15 && q <= 0.85) {
            EXPECT_NEAR(f.kiM, reference, midBand * reference);
            ++middle;
        }
        EXPECT_LT(std::fabs(f.kiiM), 0.01 * reference);
    }
    EXPECT_GT(deep, 0);
    EXPECT_GT(middle, 10);
}

// A semi-elliptical crack centred on the face y = `face` through the whole job: its front
// against Newman-Raju (CheckSurfaceFront) and its mouth on the face.
void SurfaceCrackAgainstNewmanRaju(const CrackCase& c, const std::string& dir, double a, double cHalf, double t,
                                   double halfWidth, double face, double deepBand)
{
    ProgramRun run;
    Solve(run, c, KelTest::TempDir(dir));
    if (::testing::Test::HasFatalFailure()) return;
    CheckSurfaceFront(run, a, cHalf, t, halfWidth, face, deepBand, 0.05);
    for (const Vec3D& end : FrontEnds(run)) EXPECT_NEAR(end.y, face, 1e-6);
}

TEST(SurfaceCracks, SemiEllipticalCrackInABrickPlateAgainstNewmanRaju)
{
    SurfaceCrackAgainstNewmanRaju(SurfaceCrack(false), "surface_crack_hex", 1.2, 2.0, 6.0, 15.0, 3.0, 0.03);
}

TEST(SurfaceCracks, SemiEllipticalCrackInATetrahedralPlateAgainstNewmanRaju)
{
    SurfaceCrackAgainstNewmanRaju(SurfaceCrack(true), "surface_crack_tet", 1.2, 2.0, 6.0, 15.0, 3.0, 0.03);
}

// a / c = 1, a / t = 0.1, c / b = 0.2: the deepest point within 5 %.
TEST(SurfaceCracks, HalfPennyOnTheDemoBlockFaceAgainstNewmanRaju)
{
    SurfaceCrackAgainstNewmanRaju(HalfPenny(), "surface_crack_half_penny", 2.0, 2.0, 20.0, 10.0, 10.0, 0.05);
}

TEST(SurfaceCracks, CornerCrackAtABarEdgeAgainstNewmanRaju)
{
    const CrackCase c = CornerCrack();
    ProgramRun run;
    Solve(run, c, KelTest::TempDir("surface_crack_corner"));
    if (HasFatalFailure()) return;
    int middle = 0;
    for (const KelVerify::ProgramFrontValue& f : run.front) {
        // x = 10 - c cos(phi), y = 10 - a sin(phi): phi = 0 on the face y = 10.
        const double phi = std::atan2((10.0 - f.position.y) / 1.5, (10.0 - f.position.x) / 1.5);
        const double q = 2.0 * phi / kPi;
        if (q < 0.15 || q > 0.85) continue;
        const double reference = KelTest::NewmanRajuCornerKI(kSigma, 1.5, 1.5, 20.0, 20.0, phi);
        SCOPED_TRACE(::testing::Message() << "2 phi / pi = " << q);
        EXPECT_NEAR(f.kiM, reference, 0.05 * reference);
        ++middle;
    }
    EXPECT_GT(middle, 5);
    // One end on each of the two faces that meet at the edge.
    const std::vector<Vec3D> ends = FrontEnds(run);
    ASSERT_EQ(ends.size(), 2u);
    const bool firstOnY = std::fabs(ends[0].y - 10.0) < 1e-6;
    EXPECT_NEAR(firstOnY ? ends[0].y : ends[0].x, 10.0, 1e-6);
    EXPECT_NEAR(firstOnY ? ends[1].x : ends[1].y, 10.0, 1e-6);
}

// The deck at `path` held in plane strain across y: u_y = 0 at every node on the faces
// y = +-halfThickness (the node set YFACES). Written beside it; its path.
std::string PlaneStrainDeck(const std::string& path, double halfThickness)
{
    KTools::FemModel model;
    EXPECT_TRUE(ReadAbaqusModel(model, path.c_str(), 0, 0, false));
    std::ostringstream set;
    set << "*NSET, NSET=YFACES\n";
    int n = 0;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        if (std::fabs(std::fabs(it.Value().position.y) - halfThickness) >= 1e-9) continue;
        set << (n % 12 == 0 ? "" : ", ") << it.Key();
        if (++n % 12 == 0) set << "\n";
    }
    std::string sets = set.str();
    if (sets.back() != '\n') sets += "\n";
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string deck = text.str();
    const size_t at = deck.find("*BOUNDARY\n");
    EXPECT_NE(at, std::string::npos);
    if (at == std::string::npos) return path;
    deck.insert(at + 10, "YFACES, 2, 2\n");
    deck.insert(at, sets);
    const std::string held = path.substr(0, path.size() - 4) + "_plane_strain.inp";
    std::ofstream(held, std::ios::binary) << deck;
    return held;
}

// The through crack's two fronts, K_I at mid-thickness against the plane solution
// S sqrt(pi a) sqrt(sec(pi a / W)). Held in plane strain (u_y = 0 on both faces) the 3-D model
// is the plane problem: within 3 % all through the thickness. The free plate's mid-plane value
// lies above the plane solution, the faces' lateral contraction being restrained inside
// (measured +3.3 %, +4.6 % with finer templates); its K_I falls towards the faces. The flaw is
// the catalogue's through crack as thick as the plate, its edges in the plate's faces.
TEST(SurfaceCracks, ThroughCentreCrackAgainstThePlaneSolution)
{
    const double reference = KelTest::CentreCrackKI(kSigma, 3.0, 30.0);
    for (const bool planeStrain : {true, false}) {
        SCOPED_TRACE(planeStrain ? "plane strain" : "free plate");
        CrackCase c = ThroughCrack();
        ProgramRun held;
        const ProgramRun* solved = &held;
        if (planeStrain) {
            const auto free = c.job;
            c.job = [free](const std::string& dir) {
                KelVerify::JobCase job = free(dir);
                job.deck = PlaneStrainDeck(job.deck, 1.5);
                return job;
            };
            Solve(held, c, KelTest::TempDir("through_crack_plane"));
        } else {
            std::string error;
            solved = FreeThroughCrackRun(error);
            ASSERT_NE(solved, nullptr) << error;
            ExpectSolved(*solved, c);
        }
        if (HasFatalFailure()) return;
        const ProgramRun& run = *solved;
        int mid = 0;
        double inner = 0.0, outer = 1e300;
        for (const KelVerify::ProgramFrontValue& f : run.front) {
            EXPECT_NEAR(std::fabs(f.position.x), 3.0, 1e-6);
            if (planeStrain) {
                EXPECT_NEAR(f.kiM, reference, 0.03 * reference) << f.position.y;
            }
            if (std::fabs(f.position.y) < 0.25) {
                inner = std::max(inner, f.kiM);
                if (!planeStrain) {
                    EXPECT_GT(f.kiM, reference);
                    EXPECT_LT(f.kiM, 1.06 * reference);
                }
                ++mid;
            }
            if (std::fabs(f.position.y) > 1.3) outer = std::min(outer, f.kiM);
        }
        EXPECT_GE(mid, 2);
        if (!planeStrain) {
            EXPECT_LT(outer, inner);
        }
        for (const Vec3D& end : FrontEnds(run)) EXPECT_NEAR(std::fabs(end.y), 1.5, 1e-6);
    }
}

// A flaw whose edge lies in the body's surface, or beyond it, goes in with its templates: each
// front end on the face, the elements filling the plate.
TEST(SurfaceCracks, FlawEdgesInOrBeyondTheSurfaceGoInWithTemplates)
{
    // The through crack as thick as the plate is the plane solution's free plate: its mesh is
    // that job's (solved once for both tests).
    const std::pair<CrackCase, bool> cases[] = {
        {ThroughCrack(), true}, {ThroughCrack(3.6), false}, {LongCrack(0.0), false}, {LongCrack(0.5), false}};
    for (const auto& [c, shared] : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun written;
        const ProgramRun* inserted = &written;
        if (shared) {
            std::string error;
            inserted = FreeThroughCrackRun(error);
            ASSERT_NE(inserted, nullptr) << error;
        } else {
            RunCase(written, c, KelTest::TempDir("flush_edges"), false);
        }
        const ProgramRun& run = *inserted;
        const Vec3D size = c.hi - c.lo;
        // The template elements' quadrilaterals on the flaw's curved surface are not flat: the
        // corner polyhedra sum to the box's within 1e-7 of it.
        PennyChecks::CheckElements(*run.core->CurrentModel(), size.x * size.y * size.z, 1e-7);
        KelTest::ExpectConforming(KelTest::CountFaceConformity(*run.core->CurrentModel(), KelTest::OnBoxWalls(c.lo, c.hi)));
        const std::vector<Vec3D> ends = FrontEnds(run);
        ASSERT_FALSE(ends.empty());
        for (const Vec3D& end : ends) EXPECT_NEAR(std::fabs(end.y), c.lo.y < -2.0 ? 3.0 : 1.5, 1e-6);
    }
}

}  // namespace
