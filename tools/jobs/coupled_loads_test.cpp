// A bar of the demo block's 20 x 20 section, 60 long (z in [-30, 30]), clamped on its bottom face
// (U1 = U2 = U3 = 0 at every node of z = -30) and loaded through a reference node RP at
// (0, 0, 35) that each of the forms ABAQUS users write ties to its top face: a kinematic coupling
// without data lines (as CAE writes it) and with the line "1, 6", a distributing coupling
// without data lines and with "1, 6", and a rigid body tying the top face's nodes. Step 1 pulls
// RP by 40000 N along the bar (100 MPa over the section), step 2 adds the moment 1e5 N mm about x,
// which bends the face y = +10 into tension (6 M / b^3 = 75 MPa there). The semi-elliptical
// surface crack a = 1.5, c = 2.5 at mid-length on that face, 30 from either end, is inserted and
// solved in ccx through the ABAQUS stand-in on the program's commands, one solve of both steps per
// form for the whole suite. For every form and step: the run ends well (the stand-in's own
// equilibrium check passed and says so in the job's log), the clamped face's reactions, summed
// here from ccx's printed rows and the cracked deck's coordinates, hold the load and the moment,
// and K_I at the deepest point is Newman and Raju's for the tension and the bending those
// reactions give, within 3 %. Then the couplings ccx cannot solve are refused naming them, and a
// load that reaches no element fails the run naming the step.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ktools/base/vec.hpp"
#include "testsupport/fracture/handbook_sif.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/ccx_totals.hpp"
#include "testsupport/translators/abaqus_card_scan.hpp"
#include "tools/verify/program_job.hpp"
#include "tools/verify/section_crack_job.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::Vec3D;

constexpr double kLength = 60.0;
constexpr int kCellsAlong = 12;
constexpr double kArea = KelVerify::kSectionSide * KelVerify::kSectionSide;
constexpr double kForce = 40000.0;    // 100 MPa over the section
constexpr double kMoment = 1.0e5;     // 6 M / b^3 = 75 MPa at y = +/-10
constexpr int kSteps = 2;

// A form of tying RP (node set RP) to the top face (element surface TOP, node set END).
struct Form {
    const char* name;
    const char* cards;
};
const Form kForms[] = {
    {"kinematic coupling without data lines",
     "*COUPLING, CONSTRAINT NAME=LOAD, REF NODE=RP, SURFACE=TOP\n*KINEMATIC\n"},
    {"kinematic coupling 1, 6", "*COUPLING, CONSTRAINT NAME=LOAD, REF NODE=RP, SURFACE=TOP\n*KINEMATIC\n1, 6\n"},
    {"distributing coupling without data lines",
     "*COUPLING, CONSTRAINT NAME=LOAD, REF NODE=RP, SURFACE=TOP\n*DISTRIBUTING\n"},
    {"distributing coupling 1, 6", "*COUPLING, CONSTRAINT NAME=LOAD, REF NODE=RP, SURFACE=TOP\n*DISTRIBUTING\n1, 6\n"},
    {"rigid body", "*RIGID BODY, REF NODE=RP, TIE NSET=END\n"},
};
constexpr int kFormCount = static_cast<int>(sizeof(kForms) / sizeof(kForms[0]));

// The reference node at (0, 0, z), the node set RP of it and the node set END of the top face.
std::string ReferenceNodeCards(const std::string& deck, double top, double z)
{
    return "*NODE\n90001, 0., 0., " + std::to_string(z) + "\n*NSET, NSET=RP\n90001\n" +
           KelVerify::NodeSetCard("END", KelVerify::NodesOnPlaneZ(deck, top));
}

// The deck of a form: the bar clamped below, RP tied above, the two steps with a print of the
// clamped face's forces each.
std::string FormDeck(const Form& form)
{
    const std::string deck = KelVerify::SectionBarDeck(kLength, kCellsAlong);
    const std::string cards =
        ReferenceNodeCards(deck, kLength / 2.0, kLength / 2.0 + 5.0) + form.cards + "*BOUNDARY\nBOTTOM, 1, 3\n";
    const std::string print = "*NODE PRINT, NSET=BOTTOM\nRF\n*END STEP\n";
    const std::string steps = "*STEP\n*STATIC\n*CLOAD\nRP, 3, 40000.\n" + print +
                              "*STEP\n*STATIC\n*CLOAD\nRP, 3, 40000.\nRP, 4, 100000.\n" + print;
    return KelVerify::WithSupportsAndSteps(deck, cards, steps);
}

// The resultant of the reactions of one step about the origin (the centroid of the cracked
// section).
struct Resultant {
    std::array<double, 3> force{};
    std::array<double, 3> moment{};
    int rows = 0;       // the printed rows, -1 when one is not a node of the clamped face
    int faceNodes = 0;  // the cracked deck's nodes on the clamped face z = -30
};

class CoupledLoads : public ::testing::Test {
protected:
    struct Solved {
        std::unique_ptr<KelVerify::ProgramRun> run;
        std::string error;                 // the road's error, empty when the run ended well
        Resultant reactions[kSteps];       // summed here from the printed rows
        std::string log;                   // the job's log
    };

    static void SetUpTestSuite()
    {
        KelTest::UseAbaqusStandin();
        const fs::path dir = KelTest::TempDir("coupled_loads");
        for (int f = 0; f < kFormCount; ++f) {
            Solved& s = solved[f];
            s.run = std::make_unique<KelVerify::ProgramRun>();
            const std::string name = "form" + std::to_string(f + 1);
            const fs::path deck = dir / (name + ".inp");
            KelTest::WriteFile(deck.string(), FormDeck(kForms[f]));
            s.run->job = KelVerify::SectionSurfaceCrackJob(deck.string(), (dir / (name + "_cracked")).string(), name);
            try {
                KelVerify::RunOnProgram(*s.run);
            } catch (const KelVerify::ProgramJobError& e) {
                s.error = e.what();
            }
            const fs::path job = fs::path(s.run->job.outputDir) / name;
            if (fs::exists(job.string() + ".log")) s.log = KelTest::ReadFile(job.string() + ".log");
            if (!s.error.empty()) continue;
            // The rows of the clamped face's prints, at the ends of steps 1 and 2 (total times 1 and 2),
            // with the coordinates of the deck ccx solved.
            const KelTest::AbaqusCards cracked = KelTest::ScanAbaqusCards(s.run->crackedDeck);
            auto onFace = [](const std::vector<double>& x) {
                return x.size() >= 3 && std::fabs(x[2] + kLength / 2.0) < 1e-9;
            };
            int faceNodes = 0;
            for (const auto& [node, x] : cracked.nodes) faceNodes += onFace(x) ? 1 : 0;
            for (const KelTest::CcxForcePrint& p : KelTest::ReadCcxForcePrints(job.string() + ".dat")) {
                const int step = static_cast<int>(std::lround(p.time));
                if (p.set != "BOTTOM" || step < 1 || step > kSteps || std::fabs(p.time - step) > 1e-9) continue;
                Resultant& r = s.reactions[step - 1];
                r = Resultant();
                r.faceNodes = faceNodes;
                for (const auto& [node, f] : p.rows) {
                    const auto at = cracked.nodes.find(node);
                    if (at == cracked.nodes.end() || !onFace(at->second)) {
                        r.rows = -1;
                        break;
                    }
                    const std::vector<double>& x = at->second;
                    for (int i = 0; i < 3; ++i) r.force[i] += f[i];
                    r.moment[0] += x[1] * f[2] - x[2] * f[1];
                    r.moment[1] += x[2] * f[0] - x[0] * f[2];
                    r.moment[2] += x[0] * f[1] - x[1] * f[0];
                    ++r.rows;
                }
            }
        }
    }

    static void TearDownTestSuite()
    {
        for (Solved& s : solved) s = Solved();
    }

    static Solved solved[kFormCount];
};

CoupledLoads::Solved CoupledLoads::solved[kFormCount];

// Every form solves both steps: the road ends well, the stand-in's equilibrium check passed in
// both steps (its log says so), and the clamped face holds what RP carries: -40000 N along z in
// both steps, no moment in step 1 and -1e5 N mm about x in step 2.
TEST_F(CoupledLoads, EveryFormCarriesTheLoadAndTheMomentToTheClampedEnd)
{
    for (int f = 0; f < kFormCount; ++f) {
        SCOPED_TRACE(kForms[f].name);
        const Solved& s = solved[f];
        ASSERT_TRUE(s.run);
        EXPECT_EQ(s.error, "");
        if (!s.error.empty()) continue;
        for (int step = 1; step <= kSteps; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            EXPECT_NE(s.log.find("equilibrium of step " + std::to_string(step) + ": the reactions total"),
                      std::string::npos)
                << s.log;
            const Resultant& r = s.reactions[step - 1];
            // The print holds the whole clamped face of the deck ccx solved, and only it.
            EXPECT_GT(r.faceNodes, 0);
            EXPECT_EQ(r.rows, r.faceNodes);
            EXPECT_NEAR(r.force[0], 0.0, 1e-5 * kForce);
            EXPECT_NEAR(r.force[1], 0.0, 1e-5 * kForce);
            EXPECT_NEAR(r.force[2], -kForce, 1e-5 * kForce);
            EXPECT_NEAR(r.moment[0], step == 2 ? -kMoment : 0.0, 1e-4 * kMoment);
            EXPECT_NEAR(r.moment[1], 0.0, 1e-4 * kMoment);
            EXPECT_NEAR(r.moment[2], 0.0, 1e-4 * kMoment);
        }
    }
}

// K_I at the deepest point of the front against Newman and Raju's surface crack in the section
// (t = 20, b = 10, phi = pi / 2) under the tension -R_z / A and the bending 6 (-M_x) / 20^3 of the
// clamped face's reactions: within 3 % for every form in both steps.
TEST_F(CoupledLoads, DeepestPointKIIsNewmanRajusForTheTensionAndBendingOfTheReactions)
{
    const double side = KelVerify::kSectionSide;
    for (int f = 0; f < kFormCount; ++f) {
        SCOPED_TRACE(kForms[f].name);
        const Solved& s = solved[f];
        ASSERT_TRUE(s.run);
        if (!s.error.empty()) {
            ADD_FAILURE() << s.error;
            continue;
        }
        ASSERT_FALSE(s.run->front.empty());
        const KelVerify::ProgramFrontValue& deepest = KelVerify::DeepestFrontPoint(s.run->front);
        const std::size_t index = static_cast<std::size_t>(&deepest - s.run->front.data());
        EXPECT_NEAR(KelVerify::SectionCrackAngle(deepest.position), std::acos(0.0), 1e-6);
        for (int step = 1; step <= kSteps; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            const std::vector<Vec3D> ks = KelVerify::LoadStepKs(*s.run, step);
            ASSERT_EQ(ks.size(), s.run->front.size());
            const Resultant& r = s.reactions[step - 1];
            const double tension = -r.force[2] / kArea;
            const double bending = 6.0 * -r.moment[0] / (side * side * side);
            const double reference = KelTest::NewmanRajuSurfaceTensionBendingKI(
                tension, bending, KelVerify::kSectionCrackDepth, KelVerify::kSectionCrackHalfLength, side, side / 2.0,
                std::acos(0.0));
            std::printf("%s, step %d: tension %.3f, bending %.3f, K_I %.3f, Newman-Raju %.3f (%+.2f %%)\n",
                        kForms[f].name, step, tension, bending, ks[index].x, reference,
                        100.0 * (ks[index].x / reference - 1.0));
            EXPECT_NEAR(ks[index].x, reference, 0.03 * reference);
        }
    }
}

// The road's error of a run of `deck` with the section's crack, and the job's log.
struct Failed {
    std::string error;
    std::string stage;
    std::string log;
};

Failed RunFailing(const std::string& deck, const std::string& tag)
{
    KelTest::UseAbaqusStandin();
    const fs::path dir = KelTest::TempDir(tag);
    const fs::path path = dir / "block.inp";
    KelTest::WriteFile(path.string(), deck);
    KelVerify::ProgramRun run;
    run.job = KelVerify::SectionSurfaceCrackJob(path.string(), (dir / "cracked").string(), "block");
    Failed failed;
    try {
        KelVerify::RunOnProgram(run);
    } catch (const KelVerify::ProgramJobError& e) {
        failed.error = e.what();
        failed.stage = e.stage;
    }
    const fs::path log = dir / "cracked" / "block.log";
    if (fs::exists(log)) failed.log = KelTest::ReadFile(log.string());
    return failed;
}

// The three numbers "(x, y, z)" after `label` in `text`, NaN when it has none.
std::array<double, 3> Triple(const std::string& text, const std::string& label)
{
    std::array<double, 3> v{std::nan(""), std::nan(""), std::nan("")};
    const std::size_t at = text.find(label);
    if (at == std::string::npos) return v;
    const std::vector<std::string> fields = KelTest::AbaqusScan::Fields(
        text.substr(at + label.size(), text.find(')', at + label.size()) - at - label.size()));
    for (std::size_t i = 0; i < 3 && i < fields.size(); ++i) v[i] = KelTest::AbaqusScan::Real(fields[i]);
    return v;
}

// A block of the section, 20 long, in 4 x 4 x 4 bricks.
std::string Block() { return KelVerify::SectionBarDeck(20.0, 4); }

// A coupling ccx has no way to solve is refused before ccx runs, and the road's error names it.
TEST(CoupledLoadRefusals, ACouplingCcxCannotSolveIsRefusedNamingIt)
{
    struct Case {
        const char* name;
        const char* definition;
        const char* named;
    } cases[] = {
        {"cubic weighting", "*DISTRIBUTING, WEIGHTING METHOD=CUBIC\n",
         "*DISTRIBUTING: weighting method CUBIC is not supported"},
        {"rotations alone", "*KINEMATIC\n4, 6\n", "*KINEMATIC line '4, 6' couples rotations alone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string deck = Block();
        const std::string cards = ReferenceNodeCards(deck, 10.0, 15.0) +
                                  "*COUPLING, CONSTRAINT NAME=LOAD, REF NODE=RP, SURFACE=TOP\n" + c.definition +
                                  "*BOUNDARY\nBOTTOM, 1, 3\n";
        const Failed failed = RunFailing(
            KelVerify::WithSupportsAndSteps(deck, cards, "*STEP\n*STATIC\n*CLOAD\nRP, 3, 40000.\n*END STEP\n"),
            "coupling_refused");
        EXPECT_EQ(failed.stage, "RunAnalysis");
        EXPECT_NE(failed.error.find(c.named), std::string::npos) << failed.error;
    }
}

// A load the cracked deck carries and ccx drops without a word fails the run, the road's error
// and the job's log naming the step and both totals: a moment on a node of the solids (which
// have no rotations in ccx), 1e5 N mm about x at the corner (10, 10, 10) of the block's top face,
// besides the pressure's 40000 N. (A load on a node that no element uses does not get that far:
// the insertion finds that it has no new node to go to and refuses the flaw.)
TEST(CoupledLoadRefusals, AMomentOnASolidsNodeFailsTheRunNamingTheStep)
{
    std::string deck = Block();
    int corner = 0;
    for (const int id : KelVerify::NodesOnPlaneZ(deck, 10.0))
        if (deck.find("\n" + std::to_string(id) + ", 10, 10, 10\n") != std::string::npos) corner = id;
    ASSERT_GT(corner, 0) << "no node at (10, 10, 10)";
    deck.insert(deck.rfind("*END STEP"), "*CLOAD\n" + std::to_string(corner) + ", 4, 100000.\n");
    const Failed failed = RunFailing(deck, "dropped_moment");
    EXPECT_EQ(failed.stage, "RunAnalysis");
    const std::string named = "the solve does not balance its loads in step 1: the reactions total";
    EXPECT_NE(failed.error.find(named), std::string::npos) << failed.error;
    EXPECT_NE(failed.log.find(named), std::string::npos) << failed.log;
    // The two moments the message gives differ by the one ccx dropped.
    const std::array<double, 3> reactions = Triple(failed.error, "the reactions' moment is (");
    const std::array<double, 3> loads = Triple(failed.error, "the loads' (");
    EXPECT_NEAR(reactions[0] + loads[0], 1.0e5, 1.0);
    EXPECT_NEAR(reactions[1] + loads[1], 0.0, 1.0);
    EXPECT_NEAR(reactions[2] + loads[2], 0.0, 1.0);
}

}  // namespace
