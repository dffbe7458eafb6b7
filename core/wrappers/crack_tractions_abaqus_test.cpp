// Outside crack-face tractions read through the installed analysis-code wrappers: an ABAQUS input
// file of one brick around the cracked test block and a DTP file of a uniform stress sigma on
// its nodes give, applied as an outside crack-face traction, -sigma.n at every node of both
// crack faces (main faces outward +z, mate faces -z), reversed by the stress scale -1.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/app/kel_core.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "records/tractions/crack_traction.hpp"
#include "records/tractions/crack_traction_list.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/fem/cracked_block.hpp"
#include "testsupport/log_capture.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

// xx, yy, zz, xy, yz, xz as the DTP rows give them.
constexpr double kSigma[6] = {11.0, -7.0, 30.0, 2.5, -4.0, 6.0};

// The product of the symmetric tensor and n, negated; the index pattern follows the order of
// kSigma, so the shear xy is s[3], yz is s[4] and xz is s[5]. For n = (0, 0, 1) it gives (-6, 4,
// -30), and for n = (0, 0, -1) it gives (6, -4, 30).
Vec3D MinusSigmaN(const Vec3D& n)
{
    const double* s = kSigma;
    return Vec3D(-(s[0] * n.x + s[3] * n.y + s[5] * n.z), -(s[3] * n.x + s[1] * n.y + s[4] * n.z),
                 -(s[5] * n.x + s[4] * n.y + s[2] * n.z));
}

// Writes the mesh and the stress file into a folder of its own and removes the folder when the
// test ends, also after a failed ASSERT. The process id in the name keeps parallel runs apart, and
// the blank in it puts a path with a space through the readers. Both streams close at the end of
// the constructor, so the files are complete before the core reads them.
struct Files {
    fs::path dir;
    Files()
    {
        dir = fs::temp_directory_path() / ("kel readers " + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::ofstream inp(dir / "uncracked.inp");
        inp << "** one brick around the block [0, 2]^3\n*NODE\n";
        // The brick reaches 0.5 beyond the block on each side, so the crack-face nodes lie inside
        // the element. The corners go round the bottom face and then round the top one, as the
        // C3D8 connectivity 1 to 8 expects.
        const double c[8][3] = {{-0.5, -0.5, -0.5}, {2.5, -0.5, -0.5}, {2.5, 2.5, -0.5}, {-0.5, 2.5, -0.5},
                                {-0.5, -0.5, 2.5},  {2.5, -0.5, 2.5},  {2.5, 2.5, 2.5},  {-0.5, 2.5, 2.5}};
        for (int i = 0; i < 8; ++i) inp << i + 1 << ", " << c[i][0] << ", " << c[i][1] << ", " << c[i][2] << "\n";
        inp << "*ELEMENT, TYPE=C3D8, ELSET=EALL\n1, 1, 2, 3, 4, 5, 6, 7, 8\n";
        std::ofstream dtp(dir / "uncracked.dtp");
        dtp << "LOADSTEP 1\nSTRESS\n";
        // The same six values at all eight nodes: shape functions sum to one, so interpolation at
        // any point inside the brick gives kSigma back and the expected traction needs no
        // position.
        for (int i = 1; i <= 8; ++i) {
            dtp << i;
            for (double v : kSigma) dtp << ' ' << v;
            dtp << "\n";
        }
    }
    ~Files() { fs::remove_all(dir); }
};

TEST(CrackTractionsThroughTheWrappers, AUniformDtpStressGivesMinusSigmaNOnBothCrackFaces)
{
    Files files;
    KCore::KELCore core;
    // The tractions below name their files without a folder, so the core's working directory has
    // to be the one that holds them.
    KelTest::SetWorkingDirectoryName(core, files.dir.string().c_str());
    KelTest::ModelsOf(core).model = std::make_unique<FemModel>();
    const KelTest::CrackedBlock block = KelTest::BuildCrackedBlock(*KelTest::ModelsOf(core).model);
    KelTest::ModelsOf(core).model->BuildCrackFaceTable();
    KelTest::AnalysisOf(core).crackTractions = std::make_unique<CrackTractionList>();
    // Both load cases name the same two files and external step and differ in the stress scale
    // alone.
    for (int loadCase : {1, 2}) {
        auto t = std::make_unique<ExternalCrackTraction>();
        t->load_case = loadCase;
        t->model_type = 4;   // ABAQUS
        t->mesh_file = "uncracked.inp";
        t->stress_file = "uncracked.dtp";
        t->external_step = 1;
        t->stress_scale = loadCase == 1 ? 1.0 : -1.0;
        KelTest::AnalysisOf(core).crackTractions->tractions.Append(std::move(t));
    }
    KelTest::LogCapture log;
    core.ApplyCrackTractions(false);
    EXPECT_EQ(log.WarningCount(), 0) << log.Text();
    // Two tractions, yet one mesh and one result: the second load case has to reuse what the first
    // one read.
    ASSERT_EQ(core.ExternalMeshCount(), 1);
    ASSERT_EQ(core.ExternalResultCount(), 1);
    for (int step = 1; step <= 2; ++step) {
        const double sign = step == 1 ? 1.0 : -1.0;
        const FemModel::LoadStep* s = core.CurrentModel()->GetLoadStep(step);
        ASSERT_EQ(s->conditionIds.Count(), 4) << "step " << step;
        const FemModel::BoundCond* bc = s->GetBoundCond(0);
        ASSERT_EQ(bc->type, FemModel::BoundCond::kCftTract);
        for (std::size_t n = 0; n < block.mainFaceKeys.size(); ++n) {
            for (const auto& [key, normal] : {std::pair{block.mainFaceKeys[n], Vec3D(0, 0, 1)},
                                              std::pair{block.mateFaceKeys[n], Vec3D(0, 0, -1)}}) {
                const List<Vec3D>* vectors = bc->vectorLists.Find(key);
                ASSERT_NE(vectors, nullptr);
                ASSERT_EQ(vectors->Count(), 8);
                const Vec3D want = MinusSigmaN(normal) * sign;
                // The stress is uniform, so the eight vectors of a face are compared with one
                // value: on a main face (-6, 4, -30) in step 1 and (6, -4, 30) in step 2.
                for (const Vec3D& v : *vectors) {
                    EXPECT_NEAR(v.x, want.x, 1e-10) << "step " << step << " face " << key;
                    EXPECT_NEAR(v.y, want.y, 1e-10) << "step " << step << " face " << key;
                    EXPECT_NEAR(v.z, want.z, 1e-10) << "step " << step << " face " << key;
                }
            }
        }
    }
}

}  // namespace
