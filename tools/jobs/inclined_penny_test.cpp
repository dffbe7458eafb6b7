// Mixed mode through the whole job: a penny a = 2 at the centre of a 20 mm cube pulled along z,
// its normal at b = 45 degrees to the load, inserted with front templates, solved in ccx. Along
// the front, both methods' factors against the embedded penny's closed forms (Kassir and Sih;
// Tada, Paris and Irwin 24.2) for the remote stress resolved in each point's own front frame:
//   K_I   = 2 / pi         sigma_nn sqrt(pi a),
//   K_II  = 4 / (pi (2 - nu))      sigma_xy sqrt(pi a),
//   K_III = 4 (1 - nu) / (pi (2 - nu)) sigma_yz sqrt(pi a),
// x ahead of the front, z its tangent, y = z x x; with tau = sigma sin b cos b and theta the
// point's angle from the shear traction on the crack plane, |sigma_xy| = tau |cos theta| and
// |sigma_yz| = tau |sin theta|. Then the per-point growth of one step from these factors (the MTS
// criterion, no remeshing): the kink where |K_II| peaks against the textbook MTS angle of the
// closed-form factors, and every new point nearer the plane normal to the load than the old one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "fracture/growth/compute_growth.hpp"
#include "records/history/crack_growth.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/base/load_step_list.hpp"
#include "testsupport/core/growth_step_testing.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/standins.hpp"
#include "tools/verify/program_job.hpp"
#include "tools/verify/verification.hpp"

namespace {

using KTools::Vec3D;

constexpr double kPi = 3.14159265358979323846;
constexpr double kNu = 0.3;  // the tension box's material
constexpr double kDeg = kPi / 180.0;

// The job's crack: its normal and the direction of the shear traction on its plane (local z and
// local y of the penny turned by 45 degrees about x), and the remote stress sigma_zz = sigma.
const double kS = std::sqrt(0.5);
const Vec3D kNormal(0.0, -kS, kS), kShear(0.0, kS, kS);

double Stress(const Vec3D& a, const Vec3D& b, double sigma) { return sigma * a.z * b.z; }  // a . S . b

// The closed-form factors at a front point in its own frame.
Vec3D ClosedForm(const KelVerify::ProgramFrontValue& f, double sigma, double a)
{
    const double root = std::sqrt(kPi * a);
    const Vec3D& x = f.axes[0];
    const Vec3D& y = f.axes[1];
    const Vec3D& z = f.axes[2];
    return {2.0 / kPi * Stress(y, y, sigma) * root, 4.0 / (kPi * (2.0 - kNu)) * Stress(x, y, sigma) * root,
            4.0 * (1.0 - kNu) / (kPi * (2.0 - kNu)) * Stress(y, z, sigma) * root};
}

// The textbook MTS angle: K_I sin t + K_II (3 cos t - 1) = 0, t = 2 atan((K_I - sqrt(K_I^2 +
// 8 K_II^2)) / (4 K_II)).
double Mts(double KI, double KII)
{
    return KII == 0.0 ? 0.0 : 2.0 * std::atan((KI - std::sqrt(KI * KI + 8.0 * KII * KII)) / (4.0 * KII));
}

// The job solved once for the three checks below: as tests of their own they would solve it three
// times, ctest running every test in a process of its own.
class InclinedPenny {
public:
    static void Solve()
    {
        KelTest::UseAbaqusStandin();
        run_ = new KelVerify::ProgramRun;
        run_->job = KelVerify::InclinedPennyJob(KelTest::TempDir("inclined_penny"));
        run_->job.processors = 2;  // the test suite runs solves side by side
        try {
            KelVerify::RunOnProgram(*run_);
        } catch (const std::exception& e) {
            failure_ = e.what();
        }
    }
    static void Release()
    {
        delete run_;
        run_ = nullptr;
    }
    static void FactorsAreInTheFrontFrame();
    static void MixedModeFactorsAgainstTheClosedForms();
    static void GrowthStepTurnsTheFrontTowardsThePlaneNormalToTheLoad();

    static double Sigma() { return run_->job.stress; }
    static double Radius() { return run_->job.radius; }
    static double Tau() { return Sigma() * kS * kS; }
    // The point's angle from the shear traction, positive about the crack's normal.
    static double Theta(const KelVerify::ProgramFrontValue& f)
    {
        return std::atan2(f.position.Dot(kNormal.Cross(kShear)), f.position.Dot(kShear));
    }
    // The factors of method 0 (M-integral) or 1 (displacement correlation).
    static Vec3D K(const KelVerify::ProgramFrontValue& f, int method)
    {
        return method == 0 ? Vec3D(f.kiM, f.kiiM, f.kiiiM) : Vec3D(f.kiDc, f.kiiDc, f.kiiiDc);
    }

    static KelVerify::ProgramRun* run_;
    static std::string failure_;
};

KelVerify::ProgramRun* InclinedPenny::run_ = nullptr;
std::string InclinedPenny::failure_;

// The front frame of every point: x radial outward, y = z x x on the normal's line, and for this
// front (it runs anticlockwise about the flaw's local +z) y = -n. That is the frame the factors
// are in; with y = +n, K_II would change sign and K_III would not.
void InclinedPenny::FactorsAreInTheFrontFrame()
{
    for (const KelVerify::ProgramFrontValue& f : run_->front) {
        const Vec3D radial = f.position * (1.0 / f.position.Length());
        EXPECT_NEAR(f.axes[0].Dot(radial), 1.0, 1e-3);
        EXPECT_NEAR(f.axes[1].Dot(kNormal), -1.0, 1e-3);
        EXPECT_NEAR((f.axes[2].Cross(f.axes[0]) - f.axes[1]).Length(), 0.0, 1e-9);
    }
}

// Both methods against the closed forms in each point's frame: K_I within 3 %, K_II and K_III
// within 3 % of their peaks 4 / (pi (2 - nu)) tau sqrt(pi a) and (1 - nu) times that, signs
// included; and |K_II|, |K_III| follow |cos theta| and |sin theta|.
void InclinedPenny::MixedModeFactorsAgainstTheClosedForms()
{
    const double root = std::sqrt(kPi * Radius());
    const double peakII = 4.0 / (kPi * (2.0 - kNu)) * Tau() * root, peakIII = (1.0 - kNu) * peakII;
    const double KI = 2.0 / kPi * Sigma() * kS * kS * root;
    for (int method = 0; method < 2; ++method) {
        SCOPED_TRACE(method == 0 ? "M-integral" : "displacement correlation");
        for (const KelVerify::ProgramFrontValue& f : run_->front) {
            const double theta = Theta(f);
            SCOPED_TRACE(::testing::Message() << "theta " << theta / kDeg << " deg");
            const Vec3D k = K(f, method), exact = ClosedForm(f, Sigma(), Radius());
            EXPECT_NEAR(exact.x, KI, 1e-9 * KI);
            EXPECT_NEAR(std::fabs(exact.y), peakII * std::fabs(std::cos(theta)), 1e-3 * peakII);
            EXPECT_NEAR(std::fabs(exact.z), peakIII * std::fabs(std::sin(theta)), 1e-3 * peakIII);
            EXPECT_NEAR(k.x, exact.x, 0.03 * KI);
            EXPECT_NEAR(k.y, exact.y, 0.03 * peakII);
            EXPECT_NEAR(k.z, exact.z, 0.03 * peakIII);
        }
    }
}

// One quasi-static step of the per-point growth from each method's factors: the MTS kink where
// |K_II| peaks within 1 degree of the textbook angle of the closed-form factors there, and every
// point moved towards the plane through the centre normal to the load (z = 0), strictly where it
// is off that plane.
void InclinedPenny::GrowthStepTurnsTheFrontTowardsThePlaneNormalToTheLoad()
{
    const double step = 0.1 * Radius();
    for (int method = 0; method < 2; ++method) {
        SCOPED_TRACE(method == 0 ? "M-integral" : "displacement correlation");
        CrackGrowth growth;
        growth.EnsureFront(0, 0);
        const std::vector<KelVerify::ProgramFrontValue>& front = run_->front;
        for (size_t i = 0; i < front.size(); ++i) {
            FrontPoint p;
            p.mask = FrontPoint::kNPos | FrontPoint::kCoord | FrontPoint::kAxes | FrontPoint::kNodeId |
                     FrontPoint::kKs;
            p.NPos = double(i) / double(front.size() - 1);
            p.Coord = front[i].position;
            for (int a = 0; a < 3; ++a) p.Axes[a] = front[i].axes[a];
            p.NodeId = front[i].nodeId;
            p.Ks.Append(K(front[i], method));
            growth.steps[0].fronts[0].points.Append(p);
        }
        GrowthParams params;
        KelTest::SetQuasiStaticMtsGrowth(params);
        GrowthVariables variables;
        variables.dist_step = step;
        ASSERT_EQ(ComputeGrowth::Run(params, variables, *run_->core->ModelForChange(), growth), 0);

        size_t peak = 0;
        for (size_t i = 0; i < front.size(); ++i)
            if (std::fabs(K(front[i], method).y) > std::fabs(K(front[peak], method).y)) peak = i;
        const FrontPoint& top = growth.steps[0].fronts[0].points[int(peak)];
        const Vec3D exact = ClosedForm(front[peak], Sigma(), Radius());
        EXPECT_NEAR(top.KAng, Mts(exact.x, exact.y), 1.0 * kDeg) << "theta " << Theta(front[peak]) / kDeg;
        // The textbook angle there: about 55 degrees, of the sign opposite to K_II's.
        EXPECT_GT(std::fabs(top.KAng), 45.0 * kDeg);

        for (size_t i = 0; i < front.size(); ++i) {
            const double before = std::fabs(front[i].position.z);
            const double after = std::fabs(growth.GetExtendedPoint(0, 0, int(i)).z);
            SCOPED_TRACE(::testing::Message() << "theta " << Theta(front[i]) / kDeg << " deg, z " << before);
            EXPECT_GT(growth.steps[0].fronts[0].points[int(i)].Ext, 0.5 * step);
            if (before > 1e-3 * Radius()) EXPECT_LT(after, before);
            else EXPECT_LT(after, before + 1e-3 * step);
        }
    }
}

TEST(InclinedPenny, MixedModeFactorsKinkAndGrowthStepThroughTheWholeJob)
{
    InclinedPenny::Solve();
    struct Release {
        ~Release() { InclinedPenny::Release(); }
    } release;
    ASSERT_TRUE(InclinedPenny::failure_.empty()) << InclinedPenny::failure_;
    ASSERT_GT(InclinedPenny::run_->front.size(), 20u);
    {
        SCOPED_TRACE("front frame");
        InclinedPenny::FactorsAreInTheFrontFrame();
    }
    {
        SCOPED_TRACE("factors");
        InclinedPenny::MixedModeFactorsAgainstTheClosedForms();
    }
    {
        SCOPED_TRACE("growth step");
        InclinedPenny::GrowthStepTurnsTheFrontTowardsThePlaneNormalToTheLoad();
    }
}

}  // namespace
