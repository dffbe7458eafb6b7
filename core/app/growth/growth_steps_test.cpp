// Growth steps through the core: a penny of radius a in the demo block grown by a radial advance
// da comes back as a cracked model whose front nodes lie on the circle a + da; a failed
// insertion or propagation keeps the last completed model, its front ids, the flaw and the
// results; the flaw file of a step takes the command's name with ".crk".
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/app/insert/flaw_insertion.hpp"
#include "core/app/kel_core.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/file_read_error.hpp"
#include "records/fronts/crack_front_ids.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/growth_step_testing.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using KCore::KELCore;
using KTools::Vec3D;

constexpr double kA = 2.0;    // penny radius, mm
constexpr double kDa = 0.25;  // the step's advance

// Cancels the insertion at its first progress report.
struct Canceller : KCore::KELCoreStatusHandler {
    int stages = 0;
    void Stage(int, int) override
    {
        ++stages;
        throw KELCore::CancelException();
    }
};

// The largest distance of a flaw front vertex from the circle of radius r about the z axis in
// the plane z = 0.
double FlawFrontOffCircle(const FlawGeometry& flaw, double r)
{
    double worst = 0.0;
    for (const auto& front : flaw.fronts)
        for (const int id : front) {
            const Vec3D& p = *flaw.vertices.Lookup(id);
            worst = std::max(worst, std::hypot(std::hypot(p.x, p.y) - r, p.z));
        }
    return worst;
}

// A core with the penny inserted into the block, results of that cracked model and the fitted
// fronts of the advance in its last crack step.
std::unique_ptr<KELCore> CrackedCore()
{
    auto core = KelTest::DemoBlockCore();
    const auto penny = KelTest::CentredPenny(kA);
    EXPECT_TRUE(core->InsertAndMeshFlaw(*penny, nullptr));
    KelTest::ModelsOf(*core).results = std::make_unique<KTools::FemResults>();
    KelTest::SetModelState(*core, core->ModelState() | 0x10);
    if (KelTest::GrowthOf(*core).crackGrowth.get()) KelTest::FitOnCircle(*KelTest::GrowthOf(*core).crackGrowth, kA + kDa);
    return core;
}

class GrownPenny : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        here_ = new KelTest::InTempDir("kel_growth");
        core_ = CrackedCore().release();
        oldModel_ = core_->CurrentModel();
        oldIds_ = core_->StoredFrontIds();
        stepsBefore_ = core_->CrackHistory() ? core_->CrackHistory()->steps.Count() : 0;
        // A radius scaling pending from the fitting: the step inserts with half the radius and
        // comes back to the remembered one.
        KelTest::FlawsOf(*core_).templateParams->ScaleRadii(0.5);
        KelTest::LogCapture log;
        try {
            core_->GrowAndRemesh(false, nullptr, "job_STEP_001.frt");
            grew_ = true;
        } catch (const KCore::ExceptionBase& e) {
            failure_ = "error " + std::to_string(e.code) + ": " + e.message.CStr();
        }
        failure_ += log.Text();
        warnings_ = log.WarningCount();
        resetWarnings_ = log.WarningsContaining("Reset template radii");
        // The volume smoother leaves a node whose worst elements tie (equal active gradients)
        // where it was, with the solver's warning and its own line after it: the mesh of a round
        // front is symmetric enough for it.
        smootherTies_ = log.WarningsContaining("Singular matrix in routine LU_Decomp");
        EXPECT_EQ(log.WarningsContaining("was left where it was"), smootherTies_);
        smootherTies_ *= 2;
    }
    static void TearDownTestSuite()
    {
        delete core_;
        core_ = nullptr;
        delete here_;
        here_ = nullptr;
    }
    static KelTest::InTempDir* here_;
    static KELCore* core_;
    static const KTools::FemModel* oldModel_;
    static const CrackFrontIds* oldIds_;
    static int stepsBefore_;
    static bool grew_;
    static int warnings_;
    static int resetWarnings_;
    static int smootherTies_;
    static std::string failure_;
};
KelTest::InTempDir* GrownPenny::here_ = nullptr;
KELCore* GrownPenny::core_ = nullptr;
const KTools::FemModel* GrownPenny::oldModel_ = nullptr;
const CrackFrontIds* GrownPenny::oldIds_ = nullptr;
int GrownPenny::stepsBefore_ = 0;
bool GrownPenny::grew_ = false;
int GrownPenny::warnings_ = 0;
int GrownPenny::resetWarnings_ = 0;
int GrownPenny::smootherTies_ = 0;
std::string GrownPenny::failure_;

TEST_F(GrownPenny, TheNewModelsFrontLiesOnTheGrownCircle)
{
    ASSERT_TRUE(grew_) << failure_;
    EXPECT_EQ(warnings_, resetWarnings_ + smootherTies_) << failure_;
    EXPECT_NE(core_->ModelState() & KELCore::kGrowthStepMeshed, 0);
    ASSERT_TRUE(core_->CurrentModel());
    EXPECT_NE(core_->CurrentModel(), oldModel_);
    const auto [lo, hi] = KelTest::FrontRadiusRange(*core_->CurrentModel());
    // The flaw's front vertices on the circle a + da; the mesh's front nodes on the curves
    // between them, the mid-side ones on their elements' chords, within 1 % inside the circle.
    ASSERT_TRUE(core_->CurrentFlaw());
    EXPECT_LT(FlawFrontOffCircle(*core_->CurrentFlaw(), kA + kDa), 1e-6 * kA);
    EXPECT_GE(lo, 0.99 * (kA + kDa));
    EXPECT_LE(hi, (1.0 + 1e-6) * (kA + kDa));
}

TEST_F(GrownPenny, TheStepOwnsNewFrontIdsAndACrackStepAndNoResults)
{
    ASSERT_TRUE(grew_) << failure_;
    ASSERT_TRUE(core_->StoredFrontIds());
    ASSERT_TRUE(core_->CrackHistory());
    EXPECT_EQ(core_->CrackHistory()->steps.Count(), stepsBefore_ + 1);
    ASSERT_EQ(core_->CrackHistory()->steps[-1].fronts.Count(), 1);
    // The old model's results belong to a mesh that is gone.
    EXPECT_FALSE(core_->CurrentResults());
}

TEST_F(GrownPenny, APendingRadiusScalingIsUndone)
{
    ASSERT_TRUE(grew_) << failure_;
    ASSERT_TRUE(core_->StoredTemplates());
    EXPECT_FALSE(core_->StoredTemplates()->RadiiScaled());
    EXPECT_EQ(resetWarnings_, 1);
    EXPECT_DOUBLE_EQ(core_->StoredTemplates()->radii[0], kA / 4.0);
}

TEST_F(GrownPenny, TheFlawFileHoldsTheGrownFlaw)
{
    ASSERT_TRUE(grew_) << failure_;
    std::ifstream in("job_STEP_001.crk");
    ASSERT_TRUE(in) << "no job_STEP_001.crk";
    std::unique_ptr<FlawGeometry> read(FlawGeometry::ReadFlawSurf(in));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->fronts.Count(), 1);
    EXPECT_LT(FlawFrontOffCircle(*read, kA + kDa), 1e-6 * kA);
    EXPECT_FALSE(std::filesystem::exists("job_STEP_001.frt"));
}

// Insertions cancelled at their first stage: each writes its flaw file first, then keeps the
// last completed model, ids, flaw and results, warns and throws nothing.
TEST(GrowAndRemesh, AFailedInsertionKeepsTheLastCompletedStep)
{
    KelTest::InTempDir here("kel_growth");
    std::filesystem::create_directory("out");
    struct Case {
        const char* fileName;
        const char* written;  // "" for none
        int fileWarnings;
    };
    const Case cases[] = {
        {"", "", 0},
        {"out/job.frt", "out/job.crk", 0},
        {"out/job", "out/job.crk", 0},
        {"out/a.b/job", "out/a.b/job.crk", 0},
        {"missing/job.frt", "", 1},  // no such folder: warned, the step goes on
    };
    auto core = CrackedCore();
    ASSERT_TRUE(core->CrackHistory());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        std::filesystem::remove_all("out");
        std::filesystem::create_directories("out/a.b");
        const KTools::FemModel* model = core->CurrentModel();
        const int nodes = model->nodes.Count();
        const CrackFrontIds* ids = core->StoredFrontIds();
        const FlawGeometry* flaw = core->CurrentFlaw();
        const KTools::FemResults* results = core->CurrentResults();
        const int steps = core->CrackHistory()->steps.Count();
        KelTest::SetModelState(*core, core->ModelState() | KELCore::kGrowthStepMeshed);
        Canceller cancel;
        KelTest::LogCapture log;
        EXPECT_NO_THROW(core->GrowAndRemesh(false, &cancel, c.fileName));
        EXPECT_GE(cancel.stages, 1);
        EXPECT_EQ(log.Warnings("Error inserting and meshing; maybe reduce template radius"), 1);
        EXPECT_EQ(log.WarningsContaining("flaw file"), c.fileWarnings);
        EXPECT_EQ(core->ModelState() & KELCore::kGrowthStepMeshed, 0);
        EXPECT_EQ(core->CurrentModel(), model);
        EXPECT_EQ(core->CurrentModel()->nodes.Count(), nodes);
        EXPECT_EQ(core->StoredFrontIds(), ids);
        EXPECT_EQ(core->CurrentFlaw(), flaw);
        EXPECT_EQ(core->CurrentResults(), results);
        EXPECT_EQ(core->CrackHistory()->steps.Count(), steps);
        const auto [lo, hi] = KelTest::FrontRadiusRange(*core->CurrentModel());
        EXPECT_NEAR(hi, kA, 1e-6 * kA);
        if (*c.written != '\0') {
            std::ifstream in(c.written);
            ASSERT_TRUE(in) << c.written;
            std::unique_ptr<FlawGeometry> read(FlawGeometry::ReadFlawSurf(in));
            ASSERT_TRUE(read);
            EXPECT_LT(FlawFrontOffCircle(*read, kA + kDa), 1e-6 * kA);
        }
        std::size_t files = 0;
        for (const auto& e : std::filesystem::recursive_directory_iterator("out"))
            files += e.is_regular_file() ? 1 : 0;
        EXPECT_EQ(files, *c.written != '\0' ? 1u : 0u);
    }
}

// A propagation that cannot be done: 178 for computed fronts, 179 for fronts from files; the
// core keeps everything but the growth-step bit, and no flaw file is written.
TEST(GrowAndRemesh, AFailedPropagationRaisesItsCodeAndKeepsTheStep)
{
    KelTest::InTempDir here("kel_growth");
    struct Case {
        const char* name;
        bool fromFile;
        int code;
    };
    const Case cases[] = {
        {"computed fronts, the last step without fronts", false, 178},
        {"fronts from files, the model without front node sets", true, 179},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto core = std::make_unique<KELCore>();
        KelTest::ModelsOf(*core).origModel = std::make_unique<KTools::FemModel>();
        KelTest::ModelsOf(*core).model = std::make_unique<KTools::FemModel>();
        KelTest::FlawsOf(*core).flawGeometry = KelTest::CentredPenny(kA);
        KelTest::FlawsOf(*core).templateParams = std::make_unique<TemplateParams>(KelTest::FlawsOf(*core).flawGeometry->template_params);
        KelTest::FlawsOf(*core).crackFrontIds = std::make_unique<CrackFrontIds>();
        KelTest::GrowthOf(*core).crackGrowth = std::make_unique<CrackGrowth>();
        KelTest::GrowthOf(*core).crackGrowth->steps.Append(CrackStep());
        KelTest::SetModelState(*core, core->ModelState() | KELCore::kGrowthStepMeshed);
        const KTools::FemModel* model = core->CurrentModel();
        const CrackFrontIds* ids = core->StoredFrontIds();
        const FlawGeometry* flaw = core->CurrentFlaw();
        try {
            core->GrowAndRemesh(c.fromFile, nullptr, "job.frt");
            ADD_FAILURE() << "no error";
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.code, c.code);
            EXPECT_TRUE(e.message.IsEmpty());
        }
        EXPECT_EQ(core->ModelState() & KELCore::kGrowthStepMeshed, 0);
        EXPECT_EQ(core->CurrentModel(), model);
        EXPECT_EQ(core->StoredFrontIds(), ids);
        EXPECT_EQ(core->CurrentFlaw(), flaw);
        EXPECT_FALSE(std::filesystem::exists("job.crk"));
    }
}

}  // namespace
