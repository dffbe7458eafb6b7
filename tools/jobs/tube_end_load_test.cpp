// A tube pulled by a pressure on its end face, a face bounded by two circles, through the whole
// job: a circumferential through crack 2a = 4 mm in the wall 30 mm from the loaded end. The
// insertion meshes the crack's region again and divides the curved rims of the end face anew,
// which changes the face's discrete area by a small fraction while the pressure on every face
// stays the same: the load-balance check must take that for re-faceting, not for a lost load,
// so that the job runs with the settings as they come, and it must give the same K as when the
// check only warns. The same holds for the support of the other end face. K_I at mid-wall
// against the thin shell's sigma sqrt(pi a) times Folias' bulging factor for a circumferential
// crack, sqrt(1 + 0.3225 lambda^2) with lambda = a / sqrt(R t) (0.43 here): the solid wall's
// mid-plane value lies above the shell's by its through-thickness constraint, as the flat
// plate's does (3.5 % in the verification table's row (h)), hence the band of 10 %.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/app/insert/bc_mapping.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/standins.hpp"
#include "tools/verify/program_job.hpp"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kInner = 10.0, kOuter = 12.0;   // wall radii, mm
constexpr double kBottom = -16.0, kTop = 30.0;   // the ends; the crack plane is z = 0
constexpr double kSigma = 100.0;                 // the end face's tension, MPa
constexpr double kA = 2.0;                       // the crack's half length, mm

// The tube in twenty-node bricks: nr across the wall, nt round it, nz along it, mid-side nodes
// on the circles (the edges round the tube are arcs). Held by rollers on the bottom end (U3 = 0)
// and against rigid motion at two points of it (U1 and U2 at theta = 0, U2 at theta = pi, which
// leave the wall free to contract); the pressure -sigma on the top end face.
std::string TubeDeck(int nr, int nt, int nz)
{
    std::map<std::tuple<int, int, int>, int> ids;
    std::ostringstream nodes, elems, bottom, top;
    nodes.precision(12);
    auto node = [&](int i, int j, int k) {
        j %= 2 * nt;
        const auto key = std::make_tuple(i, j, k);
        const auto found = ids.find(key);
        if (found != ids.end()) return found->second;
        const int id = static_cast<int>(ids.size()) + 1;
        ids[key] = id;
        const double r = kInner + (kOuter - kInner) * i / (2.0 * nr);
        const double t = kPi * j / nt;
        nodes << id << ", " << r * std::cos(t) << ", " << r * std::sin(t) << ", "
              << kBottom + (kTop - kBottom) * k / (2.0 * nz) << '\n';
        if (k == 0) bottom << id << ",\n";
        return id;
    };
    int count = 0;
    for (int c = 0; c < nz; ++c)
        for (int b = 0; b < nt; ++b)
            for (int a = 0; a < nr; ++a) {
                const int I = 2 * a, J = 2 * b, K = 2 * c;
                // (r, theta, z) is right-handed: the brick's own order gives a positive volume.
                const int n[20] = {node(I, J, K),         node(I + 2, J, K),         node(I + 2, J + 2, K),
                                   node(I, J + 2, K),     node(I, J, K + 2),         node(I + 2, J, K + 2),
                                   node(I + 2, J + 2, K + 2), node(I, J + 2, K + 2), node(I + 1, J, K),
                                   node(I + 2, J + 1, K), node(I + 1, J + 2, K),     node(I, J + 1, K),
                                   node(I + 1, J, K + 2), node(I + 2, J + 1, K + 2), node(I + 1, J + 2, K + 2),
                                   node(I, J + 1, K + 2), node(I, J, K + 1),         node(I + 2, J, K + 1),
                                   node(I + 2, J + 2, K + 1), node(I, J + 2, K + 1)};
                elems << ++count;
                for (int k = 0; k < 20; ++k) elems << (k == 15 ? ",\n" : ", ") << n[k];
                elems << '\n';
                if (c == nz - 1) top << count << ",\n";
            }
    std::ostringstream deck;
    deck << "*NODE, NSET=NALL\n" << nodes.str() << "*ELEMENT, TYPE=C3D20, ELSET=EALL\n" << elems.str()
         << "*NSET, NSET=BOTTOM\n" << bottom.str() << "*ELSET, ELSET=TOPEL\n" << top.str()
         << "*SURFACE, TYPE=ELEMENT, NAME=TOP\nTOPEL, S2\n"
         << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n"
         << "*BOUNDARY\nBOTTOM, 3, 3\n" << node(0, 0, 0) << ", 1, 2\n" << node(0, nt, 0) << ", 2, 2\n"
         << "*STEP\n*STATIC\n*DSLOAD\nTOP, P, " << -kSigma << "\n*END STEP\n";
    return deck.str();
}

KelVerify::JobCase TubeJob(const std::string& dir)
{
    std::filesystem::create_directories(dir);
    KelVerify::JobCase job;
    job.deck = (std::filesystem::path(dir) / "tube.inp").string();
    std::ofstream(job.deck, std::ios::binary) << TubeDeck(1, 40, 23);
    job.outputDir = dir;
    job.jobName = "tube_end_load";
    job.stress = kSigma;
    // The through crack in the plane z = 0 across the wall at theta = pi / 2: its thickness
    // along y from inside the bore to outside the tube (the body trims it to the wall), its
    // lengths along +-x.
    job.crackType = 2;
    const double thickness = 4.0;
    job.dimensions = {kA, kA, kA, kA, kA, kA, thickness};
    job.centre = KTools::Vec3D(0.0, 0.5 * (kInner + kOuter) - 0.5 * thickness, 0.0);
    const double rotation[9] = {0, 1, 0, 1, 0, 0, 0, 0, -1};
    std::copy(rotation, rotation + 9, job.rotation);
    job.templateRadius = 0.2;
    job.processors = 2;
    return job;
}

// K_I by the M-integral at the front points nearest mid-wall, one per tip.
std::vector<double> MidWallKI(const KelVerify::ProgramRun& run)
{
    const double mid = 0.5 * (kInner + kOuter);
    const KelVerify::ProgramFrontValue* best[2] = {nullptr, nullptr};
    for (const KelVerify::ProgramFrontValue& f : run.front) {
        const int tip = f.position.x > 0.0 ? 1 : 0;
        const double off = std::fabs(std::hypot(f.position.x, f.position.y) - mid);
        if (best[tip] == nullptr || off < std::fabs(std::hypot(best[tip]->position.x, best[tip]->position.y) - mid))
            best[tip] = &f;
    }
    std::vector<double> k;
    for (const KelVerify::ProgramFrontValue* f : best)
        if (f != nullptr) k.push_back(f->kiM);
    return k;
}

struct WarnOnly {
    WarnOnly() { KTools::Settings::Instance().WriteString(KCore::kLoadBalanceSection, KCore::kLoadBalanceWarnOnlyKey, "1"); }
    ~WarnOnly() { KTools::Settings::Instance().RemoveEntry(KCore::kLoadBalanceSection, KCore::kLoadBalanceWarnOnlyKey); }
};

TEST(TubeEndLoad, AReFacetedEndFaceInsertsAndSolvesAsWhenTheCheckOnlyWarns)
{
    KelTest::UseAbaqusStandin();
    KelVerify::ProgramRun run;
    run.job = TubeJob(KelTest::TempDir("tube_end_load"));
    std::string text;
    {
        KelTest::LogCapture log;
        ASSERT_NO_THROW(KelVerify::RunOnProgram(run));
        text = log.Text();
    }
    // Both end faces were faceted anew, their rims' new nodes on the circles: the held bottom
    // face's area is the old one within the supports' tolerance, the top face's pressure differs
    // by a little more than the loads' own, which the log says with the area change; nothing is
    // wrong. The pressure belongs to its step.
    EXPECT_NE(text.find("load step 1: surface load on TOP re-faceted: area 138.23 -> "), std::string::npos) << text;
    EXPECT_EQ(text.find("ERROR : "), std::string::npos) << text;
    EXPECT_EQ(text.find("WARNING : load step"), std::string::npos) << text;
    const std::vector<double> k = MidWallKI(run);
    ASSERT_EQ(k.size(), 2u);
    const double lambda = kA / std::sqrt(0.5 * (kInner + kOuter) * (kOuter - kInner));
    const double reference = kSigma * std::sqrt(kPi * kA) * std::sqrt(1.0 + 0.3225 * lambda * lambda);
    for (const double ki : k) EXPECT_NEAR(ki, reference, 0.1 * reference);

    WarnOnly warnOnly;
    KelVerify::ProgramRun warned;
    warned.job = TubeJob(KelTest::TempDir("tube_end_load_warn_only"));
    KelVerify::RunOnProgram(warned);
    ASSERT_EQ(warned.front.size(), run.front.size());
    for (std::size_t i = 0; i < run.front.size(); ++i) {
        EXPECT_EQ(warned.front[i].position.x, run.front[i].position.x);
        EXPECT_NEAR(warned.front[i].kiM, run.front[i].kiM, 1e-9 * std::fabs(reference));
    }
    std::printf("tube: %zu front points, K_I at mid-wall %.2f and %.2f, reference %.2f\n", run.front.size(), k[0], k[1],
                reference);
}

}  // namespace
