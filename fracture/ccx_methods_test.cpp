// The methods on displacements solved by CalculiX: a straight wedge template of 12 rings (r from
// 0.05 to about 8.4), quarter-point 15-node wedges at the front and 20-node bricks outside, the
// exact plane-strain KI field prescribed on the outer ring and u_z = 0 everywhere. Displacement
// correlation and the M-integral give KI back. Skipped when ccx is not on the PATH.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fracture/disp_correlation.hpp"
#include "fracture/exact_field_template.hpp"
#include "fracture/layer_iterator_factory.hpp"
#include "fracture/m_integral.hpp"
#include "ktools/base/c_numbers.hpp"
#include "ktools/fem/elements/ec_brick.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/run_program.hpp"

namespace FractureParams {
namespace {

using namespace FractureParams::testing;

bool OnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    return false;
}

// Node ids of a template element in the solver's order. Wedges: our corners 0, 1, 2 sit at
// (xi, eta) = (0, 0), (0, 1), (1, 0), the solver's at (0, 0), (1, 0), (0, 1). Bricks: our corners
// in bit order (xi highest), the solver's around the bottom then the top face; mid-side nodes by
// the class's edge ends.
std::vector<int> SolverOrder(const KTools::List<int>& ids) {
    std::vector<int> out;
    if (ids.Count() == 15) {
        for (int i : {0, 2, 1, 3, 5, 4, 8, 7, 6, 11, 10, 9, 12, 14, 13}) out.push_back(ids[i]);
        return out;
    }
    static const KTools::ECBrick20 brick;
    const int corners[8] = {0, 4, 6, 2, 1, 5, 7, 3};
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                              {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (int c : corners) out.push_back(ids[c]);
    for (const auto& e : edges) {
        const int a = corners[e[0]], b = corners[e[1]];
        for (int m = 8; m < 20; ++m) {
            int e1 = 0, e2 = 0;
            brick.MidsideEnds(m, e1, e2);
            if ((e1 == a && e2 == b) || (e1 == b && e2 == a)) out.push_back(ids[m]);
        }
    }
    return out;
}

// Solves the template with the outer ring held at its exact field; the solved displacements
// replace the template's results of step (1, 1). False when the solve failed.
bool SolveOuterRingField(Template& t, const Fracture::CrackTipFields& f, const Vec3K& K, double outerR,
                         const std::string& dir) {
    std::filesystem::create_directories(dir);
    std::ofstream inp(dir + "/m.inp");
    inp.precision(12);  // the solver reads at most 20 characters per field
    inp << "*NODE, NSET=NALL\n";
    for (auto it = t.model.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        inp << it.Key() << ", " << p.x << ", " << p.y << ", " << p.z << "\n";
    }
    TemplateParams tp;
    auto layer = Fracture::MakeLayerIterator(true, tp, t.front, t.model, &t.results, t.steps, nullptr,
                                             t.front.symmetric ? kSymmetric : 0, false);
    std::ostringstream wedges, bricks;
    int eid = 1;
    for (layer->First(); layer->More(); layer->Next()) {
        std::unique_ptr<Fracture::RingIterator> ring(layer->MakeRingIterator());
        for (ring->First(); ring->More(); ring->Next()) {
            std::unique_ptr<Fracture::ElementIterator> el(ring->MakeElementIterator());
            for (el->First(); el->More(); el->Next()) {
                const std::vector<int> ids = SolverOrder(el->NodeIds());
                std::ostringstream& os = ids.size() == 15 ? wedges : bricks;
                os << eid++;
                for (size_t i = 0; i < ids.size(); ++i) os << (i == 15 ? ",\n" : ", ") << ids[i];
                os << "\n";
            }
        }
    }
    if (!wedges.str().empty()) inp << "*ELEMENT, TYPE=C3D15, ELSET=EALL\n" << wedges.str();
    if (!bricks.str().empty()) inp << "*ELEMENT, TYPE=C3D20, ELSET=EALL\n" << bricks.str();
    inp << "*MATERIAL, NAME=M\n*ELASTIC\n" << kE << ", " << kNu << "\n*SOLID SECTION, ELSET=EALL, MATERIAL=M\n";
    inp << "*EQUATION\n";
    // Local z = row 2 of Q dotted with the global displacement: held at zero for every node
    // off the outer ring.
    for (auto it = t.model.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D d = it.Value().position - t.offset;
        const double r = std::hypot(t.Q[0][0] * d.x + t.Q[0][1] * d.y + t.Q[0][2] * d.z,
                                    t.Q[1][0] * d.x + t.Q[1][1] * d.y + t.Q[1][2] * d.z);
        if (r > outerR * (1 - 1e-9)) continue;
        inp << "3\n"
            << it.Key() << ", 3, " << t.Q[2][2] << ", " << it.Key() << ", 1, " << t.Q[2][0] << ", " << it.Key()
            << ", 2, " << t.Q[2][1] << "\n";
    }
    inp << "*STEP\n*STATIC, SOLVER=SPOOLES\n*BOUNDARY\n";
    for (auto it = t.model.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D d = it.Value().position - t.offset;
        const Vec3D local{t.Q[0][0] * d.x + t.Q[0][1] * d.y + t.Q[0][2] * d.z,
                          t.Q[1][0] * d.x + t.Q[1][1] * d.y + t.Q[1][2] * d.z, 0.0};
        const double r = std::hypot(local.x, local.y);
        // The outer ring: the exact field (local u_z = 0) in model axes.
        if (r > outerR * (1 - 1e-9)) {
            const Fracture::Mat3 U = f.UnitDisplacementsAt(r, std::atan2(local.y, local.x));
            Vec3D v;
            v.x = U[0][0] * K[0] + U[0][1] * K[1] + U[0][2] * K[2];
            v.y = U[1][0] * K[0] + U[1][1] * K[1] + U[1][2] * K[2];
            const Vec3D g = t.ToGlobal(v);
            inp << it.Key() << ", 1, 1, " << g.x << "\n"
                << it.Key() << ", 2, 2, " << g.y << "\n"
                << it.Key() << ", 3, 3, " << g.z << "\n";
        }
    }
    inp << "*NODE PRINT, NSET=NALL\nU\n*END STEP\n";
    inp.close();
    if (KelTest::RunProgram({"ccx", "-i", "m"}, dir) != 0) return false;
    std::ifstream dat(dir + "/m.dat");
    std::string line;
    bool inTable = false;
    int read = 0;
    while (std::getline(dat, line)) {
        if (line.find("displacements") != std::string::npos) {
            inTable = true;
            continue;
        }
        if (!inTable) continue;
        std::istringstream row(line);
        std::string tok[4];
        if (!(row >> tok[0] >> tok[1] >> tok[2] >> tok[3])) continue;
        t.results.AddVector(KTools::AtoiC(tok[0].c_str()), 0, KTools::FemResults::kDisplacement,
                            Vec3D{KTools::AtofC(tok[1].c_str()), KTools::AtofC(tok[2].c_str()),
                                  KTools::AtofC(tok[3].c_str())},
                            KTools::ResultsId{1, 1});
        ++read;
    }
    return read == t.model.nodes.Count();
}

TEST(CcxMethodsTest, OuterRingKIFieldGivesKIBack) {
    if (!OnPath("ccx")) GTEST_SKIP() << "ccx not on the PATH";
    const double K0 = 10.0;
    const Fracture::IsotropicCTFields f(kE, kNu);
    struct Case {
        int positions;
        double dcTolerance, mTolerance;
    };
    for (const Case& c : {Case{8, 0.02, -1.0}, Case{16, 0.01, 0.01}, Case{32, 0.01, 0.01}}) {
        SCOPED_TRACE(c.positions);
        // Zero field in the template: the solve alone puts the displacements in.
        Template t(c.positions, 12, 1, false, f, Modes(0, 0, 0), 0.0, {1.0}, 1, 1);
        const std::string dir = (std::filesystem::temp_directory_path() /
                                 ("kel_ccx_methods_" + std::to_string(::getpid()) + "_" + std::to_string(c.positions)))
                                    .string();
        const bool solved = SolveOuterRingField(t, f, Modes(K0, 0, 0), Template::Rho(12), dir);
        const std::string listing = solved ? std::string() : KelTest::ReadFile(dir + "/m.dat");
        std::filesystem::remove_all(dir);
        ASSERT_TRUE(solved) << listing;
        TemplateParams tp;
        KTools::List<CrackParams> dc, m;
        DispCorrMethod(dc, t.model, t.results, tp, t.front, t.steps, 20.0, 0);
        ASSERT_EQ(dc.Count(), 1);
        EXPECT_NEAR(dc[0].K[0].x, K0, c.dcTolerance * K0);
        EXPECT_NEAR(dc[0].K[0].y, 0.0, 0.01 * K0);
        EXPECT_NEAR(dc[0].K[0].z, 0.0, 0.01 * K0);
        if (c.mTolerance > 0.0) {
            ComputeMIntegral(m, t.model, t.results, tp, t.front, t.steps, nullptr, 20.0, 0);
            ASSERT_EQ(m.Count(), 1);
            EXPECT_NEAR(m[0].K[0].x, K0, c.mTolerance * K0);
        }
    }
}

}  // namespace
}  // namespace FractureParams
