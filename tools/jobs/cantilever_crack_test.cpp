// The CalculiX example cantilever beam20p (twenty-node bricks, 1 x 1 x 8 mm, built in at z = 0,
// 1 N in +y on each of the nine nodes of the end face z = 8, corners and mid-side nodes alike)
// with a penny crack of radius 0.1 mm across the span's middle (normal z), solved in ccx once:
// - the root reaction ccx reports equals the applied 9 N: no end load is lost or added on the
//   way to the cracked deck;
// - K_I along the front against the penny under the beam's bending stress. The crack's centre
//   is not on the neutral axis (y = 0.5, where the stress is nil) but at y = 0.3, on the side
//   the upward end load puts in tension. The stress varies linearly over the crack, by half its
//   centre value at the crack's top and bottom, so the reference at each front point is the
//   penny's under the centre stress sigma plus the linear part:
//   K_I = 2 sigma sqrt(a / pi) + (4 / (3 pi)) s sqrt(pi a) cos(theta), s the stress change from
//   the centre to the crack's edge and theta measured from the direction of increasing stress
//   (H. Tada, P. C. Paris, G. R. Irwin, The Stress Analysis of Cracks Handbook, 3rd ed., 2000,
//   part V, the penny-shaped crack under linear pressure). Its mean over the front, which the
//   test also checks, is 2 sigma sqrt(a / pi).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/base/c_numbers.hpp"
#include "testsupport/gz_text.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/ccx_totals.hpp"
#include "testsupport/standins/standins.hpp"
#include "tools/verify/program_job.hpp"

namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadius = 0.1;
constexpr double kCentreY = 0.3;
constexpr double kSpan = 8.0;        // the load acts at z = 8, the root is z = 0
constexpr double kCrackZ = 4.0;
constexpr double kEndLoad = 9.0;     // nine nodes of 1 N
constexpr double kInertia = 1.0 / 12.0;   // the 1 x 1 section about its x axis

const char* const kBeamDeck = "/usr/share/doc/calculix-ccx-test/examples/test/beam20p.inp.gz";

// The deck unpacked into folder; empty when the package's file cannot be read.
std::string UnpackBeamDeck(const fs::path& folder)
{
    std::string text = KelTest::ReadGzText(kBeamDeck);
    // The root's reactions asked for as a total in the .dat (the deck prints displacements
    // only); the request travels with the step into the cracked deck.
    const size_t end = text.rfind("*END STEP");
    if (end == std::string::npos) return std::string();
    text.insert(end, "*NODE PRINT,NSET=CN7,TOTALS=ONLY\nRF\n");
    const fs::path path = folder / "beam20p.inp";
    std::ofstream(path, std::ios::binary) << text;
    return text.empty() ? std::string() : path.string();
}

std::string Upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The node set of the deck's first *BOUNDARY data line (the built-in root).
std::string SupportSetName(const std::string& deck)
{
    std::istringstream in(deck);
    std::string line;
    bool next = false;
    while (std::getline(in, line)) {
        if (next && !line.empty() && line[0] != '*') return line.substr(0, line.find(','));
        if (!line.empty() && line[0] == '*') next = Upper(line).rfind("*BOUNDARY", 0) == 0;
    }
    return std::string();
}

// The keyword lines of a deck, for a failure's message.
std::string KeywordLines(const std::string& deck)
{
    std::istringstream in(deck);
    std::string line, out;
    while (std::getline(in, line))
        if (!line.empty() && line[0] == '*' && (line.size() < 2 || line[1] != '*')) out += line + "\n";
    return out;
}

TEST(CantileverPenny, RootReactionIsTheEndLoadAndKIFollowsTheBendingStress)
{
    const fs::path folder = KelTest::TempDir("cantilever_penny");
    const std::string deck = UnpackBeamDeck(folder);
    ASSERT_FALSE(deck.empty()) << kBeamDeck << " is not installed (make deps installs calculix-ccx-test)";
    KelTest::UseAbaqusStandin();

    KelVerify::ProgramRun run;
    run.job.deck = deck;
    run.job.outputDir = (folder / "cracked").string();
    run.job.jobName = "beam";
    run.job.radius = kRadius;
    run.job.centre = KTools::Vec3D(0.5, kCentreY, kCrackZ);
    run.job.templateRadius = kRadius / 5.0;
    run.job.processors = 2;
    KelVerify::RunOnProgram(run);

    // The cracked deck the analysis code ran still holds the root's support.
    const std::string text = KelTest::ReadFile(run.crackedDeck);
    ASSERT_FALSE(SupportSetName(text).empty()) << "the cracked deck has no support:\n" << KeywordLines(text);

    double reaction[3] = {};
    ASSERT_TRUE(KelTest::ReadCcxTotalForce(fs::path(run.job.outputDir) / "beam.dat", reaction))
        << "no total force in the .dat of:\n" << KeywordLines(KelTest::ReadFile(run.crackedDeck));
    EXPECT_NEAR(reaction[0], 0.0, 1e-6 * kEndLoad);
    EXPECT_NEAR(-reaction[1], kEndLoad, 1e-6 * kEndLoad);
    EXPECT_NEAR(reaction[2], 0.0, 1e-6 * kEndLoad);

    ASSERT_GT(run.front.size(), 20u);
    // Beam theory at the crack: M = F (L - z), sigma = M (0.5 - y) / I, tension below the axis.
    const double moment = kEndLoad * (kSpan - kCrackZ);
    const double sigma = moment * (0.5 - kCentreY) / kInertia;
    const double edgeChange = moment * kRadius / kInertia;
    const double uniform = 2.0 * sigma * std::sqrt(kRadius / kPi);
    double mean = 0.0;
    double worst = 0.0;
    for (const KelVerify::ProgramFrontValue& f : run.front) {
        // theta from -y, the direction in which the tension grows.
        const double cosTheta = -(f.position.y - kCentreY) / kRadius;
        const double reference = uniform + 4.0 / (3.0 * kPi) * edgeChange * std::sqrt(kPi * kRadius) * cosTheta;
        EXPECT_NEAR(f.kiM, reference, 0.03 * uniform) << "at " << f.position.x << ", " << f.position.y;
        worst = std::max(worst, std::fabs(f.kiM / reference - 1.0));
        mean += f.kiM;
    }
    mean /= static_cast<double>(run.front.size());
    EXPECT_NEAR(mean, uniform, 0.03 * uniform);
    std::printf("reaction (%g, %g, %g); K_I mean %g against %g, worst %.2f %%\n", reaction[0], reaction[1],
                reaction[2], mean, uniform, 100.0 * worst);
}

}  // namespace
