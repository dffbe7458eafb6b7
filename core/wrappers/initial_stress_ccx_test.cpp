// K of a crack whose load is an initial stress, against the same crack under the applied load: the
// demo block (20 mm cube, E = 210000 MPa, nu = 0.3) with a centred penny crack of radius a = 2 mm
// (templates of radius a/4), solved by ccx behind the ABAQUS stand-in, once held top and bottom
// under an initial stress sigma_zz = 100 MPa and once pulled by 100 MPa on its top face. The
// initial stress of the analysis is a card of the deck; the SIF computation takes it from a
// stress file of the uncracked block. Both against the embedded penny in an infinite body under
// remote tension: KI = 2 sigma sqrt(a / pi) = 159.58 MPa sqrt(mm) all along the front (the
// block is ten radii across: its finite size moves KI by well under one per cent either way).
// Each model is solved once for the suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "flaws/shapes/mesh_based_param_flaw.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/standins.hpp"
#include "testsupport/temp_current_dir.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"

namespace {

using KCore::KELCore;

constexpr double kSigma = 100.0;  // MPa
constexpr double kA = 2.0;        // mm
constexpr double kE = 210000.0;   // MPa
constexpr double kNu = 0.3;
const double kKI = 2.0 * kSigma * std::sqrt(kA / std::numbers::pi);

// The demo block's deck held in z on its top and bottom faces and loaded only by the initial
// stress sigma_zz = kSigma of every element, instead of the pressure on its top face.
std::string StressedDeck(const std::string& demo)
{
    std::istringstream in(demo);
    std::string line, out, top;
    bool inNodes = false;
    int count = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '*') inNodes = line.rfind("*NODE", 0) == 0;
        if (inNodes && !line.empty() && line[0] != '*') {
            double x = 0.0, y = 0.0, z = 0.0;
            int id = 0;
            char c = 0;
            std::istringstream fields(line);
            if (fields >> id >> c >> x >> c >> y >> c >> z && z == 10.0)
                top += std::to_string(id) + ((++count % 8) == 0 ? ",\n" : ", ");
        }
        if (line.rfind("*DSLOAD", 0) == 0 || line.rfind("TOP, P,", 0) == 0) continue;
        if (line.rfind("*STEP", 0) == 0)
            out += "TOPN, 3, 3\n*INITIAL CONDITIONS, TYPE=STRESS\nEALL, 0., 0., " + std::to_string(kSigma) +
                   ", 0., 0., 0.\n";
        out += line + "\n";
    }
    while (!top.empty() && (top.back() == ' ' || top.back() == ',' || top.back() == '\n')) top.pop_back();
    const std::size_t at = out.find("*ELSET, ELSET=TOPEL");
    return out.insert(at, "*NSET, NSET=TOPN\n" + top + "\n");
}

// The uncracked block's stress analysis as a results file: sigma_zz = kSigma at every node.
std::string UniformStressResults(const KTools::FemModel& model)
{
    std::string out = "NUM STEP 1\nLOADSTEP 1\nTIME 1\nSTRESS\n";
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        out += std::to_string(it.Key()) + " 0 0 " + std::to_string(kSigma) + " 0 0 0\n";
    return out;
}

struct Solved {
    KELCore core;
    std::string deck;    // the deck the analysis ran
    std::string error;   // why the set-up stopped, empty when it did not
    std::vector<double> ki;
};

std::vector<double> FrontKI(const KELCore& core)
{
    std::vector<double> out;
    if (!core.CrackHistory() || core.CrackHistory()->steps.Count() == 0) return out;
    const CrackStep& step = core.CrackHistory()->steps[-1];
    if (step.fronts.Count() == 0) return out;
    for (const FrontPoint& p : step.fronts[0].points)
        if (p.Ks.Count() > 0) out.push_back(p.Ks[0].x);
    return out;
}

class InitialStressCcx : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        here = std::make_unique<KelTest::InTempDir>("kel_initial_stress_ccx");
        if (!KelTest::StandinHasCcx()) return;
        KCore::InstallCodeWrappers();
        KelTest::WriteFile("stressed_block.inp", StressedDeck(KelTest::ReadFile(KelTest::TestData("demo/block_hex20.inp"))));
        stressed = std::make_unique<Solved>();
        applied = std::make_unique<Solved>();
        Solve(*stressed, "stressed_block.inp", "stressed.inp");
        Solve(*applied, KelTest::TestData("demo/block_hex20.inp"), "applied.inp");
        if (!stressed->error.empty() || !applied->error.empty()) return;
        try {
            // The initial stresses as the uncracked block's own analysis gives them.
            KELCore uncracked;
            uncracked.OpenMeshModel(KCore::kModelAbaqus, "stressed_block.inp", "", {}, {}, "", false, nullptr, nullptr,
                                    true, true, false);
            KelTest::WriteFile("uniform.dtp", UniformStressResults(*uncracked.CurrentModel()));
            stressed->core.ComputeSif(WithInitialStress(), true);
            stressed->ki = FrontKI(stressed->core);
            SifCompParams m;
            m.sif_method = SifCompParams::M_INTEGRAL;
            applied->core.ComputeSif(m, true);
            applied->ki = FrontKI(applied->core);
        } catch (const KTools::ExceptBase& e) {
            stressed->error = "error " + std::to_string(e.code) + ": " + e.message.CStr() + " " + e.reason.CStr();
        }
    }
    static void TearDownTestSuite()
    {
        stressed.reset();
        applied.reset();
        here.reset();
    }

    void SetUp() override
    {
        if (!KelTest::StandinHasCcx()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
        ASSERT_TRUE(stressed && applied);
        ASSERT_EQ(stressed->error, "");
        ASSERT_EQ(applied->error, "");
    }

    static SifCompParams WithInitialStress()
    {
        SifCompParams p;
        p.sif_method = SifCompParams::M_INTEGRAL;
        p.init_stress = true;
        p.initial_model_type = KCore::kModelAbaqus;
        p.initial_mesh_file = "stressed_block.inp";
        p.initial_stress_file = "uniform.dtp";
        return p;
    }

    // The block of `deck` opened, cracked by the penny as the GUI does it and solved as `job`.
    static void Solve(Solved& run, const std::string& deck, const char* job)
    {
        try {
            AbaqusOutOptions options = KelTest::AbaqusStandinOptions();
            run.core.OpenMeshModel(KCore::kModelAbaqus, deck.c_str(), "", {}, {}, "", false, nullptr, nullptr, true,
                                   true, false);
            TemplateParams params;
            params.radii = {kA / 4.0};
            std::unique_ptr<ParametricFlaw> penny = ParametricFlaw::CreateCrack(3, {kA, kA}, params);
            if (!penny) throw KTools::ExceptBase(0, "no penny");
            penny->template_params.radii = params.radii;
            run.core.InsertParamFlaw(*penny, FlawOrient(), 1, nullptr);
            run.core.RunAnalysis(KCore::kModelAbaqus, job, &options);
            run.deck = KelTest::ReadFile(job);
            if (!run.core.CurrentResults()) run.error = std::string(job) + " gave no results";
        } catch (const KTools::ExceptBase& e) {
            run.error = std::string(job) + ": error " + std::to_string(e.code) + ": " + e.message.CStr();
        }
    }

    static std::unique_ptr<KelTest::InTempDir> here;
    static std::unique_ptr<Solved> stressed;
    static std::unique_ptr<Solved> applied;
};

std::unique_ptr<KelTest::InTempDir> InitialStressCcx::here;
std::unique_ptr<Solved> InitialStressCcx::stressed;
std::unique_ptr<Solved> InitialStressCcx::applied;

// The cracked model's deck carries the initial stress of the user's deck and asks for the element
// strains a model analysed from initial stresses needs, the results give them back, and the
// analysis started from that stress: the crack opens in both blocks as the closed form of the
// penny has it, at its centre by 8 (1 - nu^2) sigma a / (pi E) = 2.207e-3 mm.
TEST_F(InitialStressCcx, TheInitialStressReachesTheAnalysisAndComesBack)
{
    EXPECT_NE(stressed->deck.find("*INITIAL CONDITIONS, TYPE=STRESS\nEALL, 0., 0., 100"), std::string::npos);
    EXPECT_NE(stressed->deck.find("*Element Output\nE, EE, THE, ENER, S"), std::string::npos);
    EXPECT_EQ(applied->deck.find("TYPE=STRESS"), std::string::npos);
    using R = KTools::FemResults;
    const KTools::ResultsId step{1, -1};
    EXPECT_TRUE(stressed->core.CurrentResults()->HasResultType(R::kTotalStrain, R::kNodalGroup));
    // The opening of the penny at radius r: 8 (1 - nu^2) sigma sqrt(a^2 - r^2) / (pi E), taken at
    // the pair of crack-face nodes nearest the centre.
    for (const Solved* run : {stressed.get(), applied.get()}) {
        const KTools::FemModel& model = *run->core.CurrentModel();
        double radius = kA;
        KTools::Vec3D at;
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
            const KTools::Vec3D& p = it.Value().position;
            const double r = std::hypot(p.x, p.y);
            if (std::fabs(p.z) < 1e-9 && r < radius) {
                int pair = 0;
                for (auto other = model.nodes.Begin(); other.Valid(); other.Next())
                    if ((other.Value().position - p).Length() < 1e-9) ++pair;
                if (pair == 2) {
                    radius = r;
                    at = p;
                }
            }
        }
        ASSERT_LT(radius, 0.5 * kA);
        double upper = 0.0, lower = 0.0;
        bool first = true;
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
            if ((it.Value().position - at).Length() > 1e-9) continue;
            const double uz = run->core.CurrentResults()->GetVector(it.Key(), R::kNodalGroup, R::kDisplacement, step).z;
            upper = first ? uz : std::max(upper, uz);
            lower = first ? uz : std::min(lower, uz);
            first = false;
        }
        const double opening =
            8.0 * (1.0 - kNu * kNu) * kSigma * std::sqrt(kA * kA - radius * radius) / (std::numbers::pi * kE);
        EXPECT_NEAR(upper - lower, opening, 0.03 * opening) << (run == stressed.get() ? "held" : "pulled");
    }
}

// The initial stress alone opens the crack as the remote tension of the same size does.
TEST_F(InitialStressCcx, AnInitialStressGivesTheHandbookK)
{
    ASSERT_GT(stressed->ki.size(), 8u);
    double worst = 0.0;
    for (const double k : stressed->ki) {
        EXPECT_NEAR(k, kKI, 0.02 * kKI);
        worst = std::max(worst, std::fabs(k / kKI - 1.0));
    }
    RecordProperty("worst_KI_initial_stress_pct", std::to_string(100.0 * worst));
    // J of the same domain with the initial-field terms, in plane strain at the front.
    const double J = kKI * kKI * (1.0 - kNu * kNu) / kE;
    for (const FrontPoint& p : stressed->core.CrackHistory()->steps[-1].fronts[0].points) {
        ASSERT_GT(p.Js.Count(), 0);
        EXPECT_NEAR(p.Js[0], J, 0.06 * J) << p.NPos;
    }
    EXPECT_EQ(stressed->core.CrackHistory()->steps[-1].SifCompFlags,
              CrackStep::kSifMIntegral | CrackStep::kSifSig0 | CrackStep::kSifEps0);
}

// The same block pulled by the same stress gives the handbook K too, and the two agree point by
// point.
TEST_F(InitialStressCcx, TheAppliedTensionGivesTheSameK)
{
    ASSERT_EQ(applied->ki.size(), stressed->ki.size());
    double worst = 0.0, apart = 0.0;
    for (std::size_t i = 0; i < applied->ki.size(); ++i) {
        EXPECT_NEAR(applied->ki[i], kKI, 0.02 * kKI) << i;
        EXPECT_NEAR(applied->ki[i], stressed->ki[i], 0.02 * kKI) << i;
        worst = std::max(worst, std::fabs(applied->ki[i] / kKI - 1.0));
        apart = std::max(apart, std::fabs(applied->ki[i] - stressed->ki[i]) / kKI);
    }
    RecordProperty("worst_KI_applied_pct", std::to_string(100.0 * worst));
    RecordProperty("worst_KI_applied_to_initial_stress_pct", std::to_string(100.0 * apart));
}

// J by element rings takes the same initial-field terms: every ring's J is the front's.
TEST_F(InitialStressCcx, EveryRingsJOfTheInitialStressIsTheFronts)
{
    stressed->core.ComputeJRings(WithInitialStress(), true);
    const double J = kKI * kKI * (1.0 - kNu * kNu) / kE;
    int rings = 0;
    for (const FrontPoint& p : stressed->core.CrackHistory()->steps[-1].fronts[0].points) {
        ASSERT_GT(p.EPJs.Count(), 0);
        for (const auto& byStep : p.EPJs)
            for (const double j : byStep) {
                EXPECT_NEAR(j, J, 0.06 * J) << p.NPos;
                ++rings;
            }
    }
    EXPECT_GT(rings, 0);
}

// The analysis of the initial stresses that ccx gives back carries no elastic strains to take
// them from: without the stress file the computation stops with the reason instead of giving
// the factors of the crack's opening without the stress that opened it.
TEST_F(InitialStressCcx, WithoutTheInitialStressFileTheComputationIsRefused)
{
    SifCompParams m;
    m.sif_method = SifCompParams::M_INTEGRAL;
    std::string reason;
    try {
        stressed->core.ComputeSif(m, true);
    } catch (const KCore::ExceptionBase& e) {
        EXPECT_EQ(e.code, 158);
        reason = e.reason.CStr();
    }
    EXPECT_EQ(reason.rfind("The model is analysed from initial stresses, but its results hold no elastic", 0), 0u)
        << reason;
}

// VCCT takes its crack-tip forces from the elastic strains alone: with the initial stress asked
// for it refuses, naming the method to use, instead of giving the factors without the stress.
TEST_F(InitialStressCcx, VcctWithTheInitialStressIsRefused)
{
    SifCompParams v = WithInitialStress();
    v.sif_method = SifCompParams::VCCT;
    std::string reason;
    try {
        stressed->core.ComputeSif(v, true);
    } catch (const KCore::ExceptionBase& e) {
        EXPECT_EQ(e.code, 158);
        reason = e.reason.CStr();
    }
    EXPECT_EQ(reason.rfind("VCCT leaves initial stresses and strains out of its crack-tip forces", 0), 0u) << reason;
}

}  // namespace
