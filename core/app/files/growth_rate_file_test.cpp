// The growth-rate file of a Paris law worked by hand: one line per front point, the tree's
// nodes depth first, and the file written whole or not at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/app/kel_core.hpp"
#include "fracture/rates/growth_model_catalog.hpp"
#include "fracture/rates/growth_model_data.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/atomic_file.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/load_step_map.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/growth/load_event.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"

namespace {

namespace fs = std::filesystem;
using KCore::KELCore;
using KTools::Vec3D;
using MatProps = KTools::FemModel::MatProps;

// Both constants feed the model under test and the hand computation in Rate, so those two stay in
// step; the literal text in the first test holds for these values alone.
constexpr double kC = 1e-10, kM = 3.0;

// The leading 1 is the load step that RateCore maps with AddSubStep(1, 1); scale multiplies the
// stored KI, so 2.0 turns KI 10 into 20.
std::unique_ptr<SimpleCyclic> Cycle(double scale)
{
    auto cycle = std::make_unique<SimpleCyclic>();
    cycle->kmaxCases.items.Append(LoadStepList::LoadStepItem(1, LoadStepList::NONE, scale, 1.0, 0.0));
    return cycle;
}

// A core with a Paris law da/dN = C dK^m, zero-to-maximum cycles, and one crack step of two
// front points with KI 10 and 20 at load step 1.
struct RateCore {
    KELCore core;
    // The growth parameters keep the address of this member, so a RateCore must stay where it was
    // built: a copy or move would leave that pointer on the old object.
    CrackGrowthRate rate;

    explicit RateCore(bool withSchedule = true)
    {
        KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
        MatProps* mat = KelTest::ModelsOf(core).model->AddMatProps(1);
        KTools::FemModel::Section* section = KelTest::ModelsOf(core).model->AddSection(1);
        // The ids form a chain: each front point names section 1 through SectId, and the section
        // names material 1 added above. Changing one id means changing its partner.
        section->material = 1;
        section->coordSys = -1;
        mat->Set(MatProps::kYoungsModulus, 0, 200e3, 20.0);
        mat->Set(MatProps::kMajorPoisson, 0, 0.3, 20.0);

        KelTest::GrowthOf(core).crackGrowth = std::make_unique<CrackGrowth>();
        CrackGrowth& history = *KelTest::GrowthOf(core).crackGrowth;
        // The front has to exist before the loop indexes steps[0].fronts[0].
        history.EnsureFront(0, 0);
        for (int i = 0; i < 2; ++i) {
            FrontPoint p;
            // The mask says which fields of the point count as filled. A test below clears kKs
            // alone and the point then counts as having no factors, although Ks still holds its
            // value.
            p.mask = FrontPoint::kNPos | FrontPoint::kKs | FrontPoint::kCoord | FrontPoint::kAxes;
            p.NPos = i;
            p.Coord = Vec3D(1.0, 0.0, i);
            p.SectId[0] = 1;
            p.Ks.Append(Vec3D(10.0 * (i + 1), 0.0, 0.0));
            history.steps[0].fronts[0].points.Append(p);
        }
        LoadStepMap map;
        map.AddSubStep(1, 1);
        history.SetLoadStepMap(0, map);

        auto paris = MakeGrowthModel(0, 0, 0, 0, false, false);
        paris->SetParams(0, 0, {kC, kM, 1.0, 100.0});
        rate.cycleModel = std::move(paris);
        KelTest::GrowthOf(core).growthParams = std::make_unique<GrowthParams>();
        KelTest::GrowthOf(core).growthParams->growth_type = GrowthParams::GrowthType::SUBCRITICAL;
        KelTest::GrowthOf(core).growthParams->current_growth_model = &rate;
        KelTest::GrowthOf(core).growthParams->load_schedule_data = std::make_unique<FatigueLoadSchedule>();
        KelTest::GrowthOf(core).growthVariables = std::make_unique<GrowthVariables>();
        // The schedule object exists but has no events, which leaves a growth-rate tree of just
        // the root.
        if (!withSchedule) return;
        // root: group A (holding A1, cycles at scale 1) and B (cycles at scale 2).
        auto a = std::make_unique<ScheduleEvent>();
        // The cycle sits one level below the group so that the column order can be told apart:
        // depth first gives root, A, A1, B, while level by level would put B before A1. It is
        // appended before the move below, which leaves the pointer null.
        a->children.Append(Cycle(1.0));
        core.StoredGrowthParams()->load_schedule_data->AddEvent(std::move(a));
        core.StoredGrowthParams()->load_schedule_data->AddEvent(Cycle(2.0));
    }
};

class GrowthRateFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep test processes running side by side out of each
        // other's folders.
        folder_ = fs::temp_directory_path() /
                  (std::string("kel_rate_") + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of an earlier run under the same name would upset the counts from Entries.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override
    {
        // The write fault is static state that outlives a test. Clearing it here covers a test
        // that ends early by a failed assertion or an unexpected exception.
        KTools::AtomicFile::SetWriteFaultForTest(0, 0);
        fs::remove_all(folder_);
    }
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the caller goes on. Old content is replaced.
    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    int Entries() const
    {
        int count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_)) ++count;
        return count;
    }
    fs::path folder_;
};

// da/dN of the point's KI at the event's scale, by hand: C (scale K)^m.
double Rate(double K, double scale) { return kC * std::pow(scale * K, kM); }

// The stream keeps the default six significant digits, as the writer does, so a last-bit
// difference in a sum such as 1e-07 + 8e-07 does not show in the text.
std::string Line(double root, double a, double a1, double b)
{
    std::ostringstream out;
    out << root << '\t' << a << '\t' << a1 << '\t' << b << '\n';
    return out.str();
}

TEST_F(GrowthRateFileTest, ColumnsRunRootThenEachNodeBeforeItsChildren)
{
    RateCore rc;
    const fs::path target = folder_ / "rates.txt";
    // The history holds step 0 alone, and -1 yields that step's two lines.
    rc.core.WriteGrowthRateTable(target.string().c_str(), -1);
    // Point 0: A1 = C 10^3 = 1e-07, B = C 20^3 = 8e-07, A = A1, root = A + B.
    EXPECT_EQ(Read(target), "9e-07\t1e-07\t1e-07\t8e-07\n7.2e-06\t8e-07\t8e-07\t6.4e-06\n");
    std::string byHand;
    // For the second point, KI 20: A1 = C 20^3 = 8e-07, B = C 40^3 = 6.4e-06, and the root is
    // their sum, 7.2e-06.
    for (double K : {10.0, 20.0})
        byHand += Line(Rate(K, 1.0) + Rate(K, 2.0), Rate(K, 1.0), Rate(K, 1.0), Rate(K, 2.0));
    EXPECT_EQ(Read(target), byHand);
}

TEST_F(GrowthRateFileTest, ATreeOfOnlyTheRootGivesOneValuePerLine)
{
    RateCore rc(false);
    const fs::path target = folder_ / "rates.txt";
    rc.core.WriteGrowthRateTable(target.string().c_str(), 0);
    // The row count comes from the root's own rates, so the root carries one zero per front point
    // even without events; a single column has no tab.
    EXPECT_EQ(Read(target), "0\n0\n");
}

TEST_F(GrowthRateFileTest, NoFileForAnEmptyNameOrWithoutGrowthParameters)
{
    RateCore rc;
    // With an empty name the tree is still computed; the return comes just before the file is
    // opened.
    rc.core.WriteGrowthRateTable("", 0);
    EXPECT_EQ(Entries(), 0);
    RateCore none;
    KelTest::GrowthOf(none.core).growthParams.reset();
    none.core.WriteGrowthRateTable((folder_ / "rates.txt").string().c_str(), 0);
    EXPECT_EQ(Entries(), 0);
}

TEST_F(GrowthRateFileTest, MissingSifsOrModelAreRaisedBeforeTheFileIsTouched)
{
    const fs::path target = folder_ / "rates.txt";
    // A step without SIFs has them computed first, which the core without results refuses.
    const struct {
        const char* what;
        int code;
    } cases[] = {{"step outside", 152}, {"no factors", 152}, {"no front point", 152}, {"no model", 144}};
    // Each case starts from a fresh core and a rewritten old file, so one case cannot hide the
    // effect of another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(target, "old\n");
        RateCore rc;
        int step = 0;
        const std::string what = c.what;
        if (what == "step outside") step = 1;
        // Clearing the second point alone shows that one point without factors is enough for the
        // whole step to need computing.
        if (what == "no factors") KelTest::GrowthOf(rc.core).crackGrowth->steps[0].fronts[0].points[1].mask &= ~FrontPoint::kKs;
        if (what == "no front point") KelTest::GrowthOf(rc.core).crackGrowth->steps[0].fronts[0].points.Clear();
        // The factors are still stored here, so the step lookup passes and the later model check
        // raises 144 instead of 152.
        if (what == "no model") KelTest::ModelsOf(rc.core).model.reset();
        try {
            rc.core.WriteGrowthRateTable(target.string().c_str(), step);
            // This records the failure without leaving the loop, so the file checks below still
            // run.
            ADD_FAILURE() << "no exception";
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.Code(), c.code);
        }
        EXPECT_EQ(Read(target), "old\n");
        EXPECT_EQ(Entries(), 1);
    }
}

TEST_F(GrowthRateFileTest, AFolderThatDoesNotExistRaisesBadFilenameWithTheName)
{
    RateCore rc;
    // The parent folder is left uncreated on purpose; the writer must report it, not make it.
    const std::string name = (folder_ / "missing" / "rates.txt").string();
    try {
        rc.core.WriteGrowthRateTable(name.c_str(), 0);
        ADD_FAILURE() << "no exception";
    } catch (const KCore::BadFilename& e) {
        EXPECT_EQ(e.Code(), 101);
        EXPECT_EQ(std::string(e.message.CStr()), name);
    }
}

TEST_F(GrowthRateFileTest, AWriteCutAtAnyWriteKeepsTheOldFileWhole)
{
    const fs::path target = folder_ / "rates.txt";
    RateCore first;
    first.core.WriteGrowthRateTable(target.string().c_str(), 0);
    // An undisturbed run supplies the expected text, so this test does not depend on the rates
    // themselves.
    const std::string newText = Read(target);
    const std::string oldText = "the old rates\n";
    // Pieces of 8 bytes: every write of the file fails once in turn; one beyond succeeds.
    constexpr std::size_t kPiece = 8;
    // Division rounded up: the 52 bytes of the two lines give (52 + 7) / 8 = 7 pieces, so k runs
    // from 1 to 8 and the eighth run meets no fault.
    const long pieces = long((newText.size() + kPiece - 1) / kPiece);
    // Guards against a text so short that the loop would hardly test a cut in the middle.
    ASSERT_GT(pieces, 3);
    for (long k = 1; k <= pieces + 1; ++k) {
        SCOPED_TRACE(k);
        // The old text is put back each time, so every run has something to lose.
        Write(target, oldText);
        KTools::AtomicFile::SetWriteFaultForTest(k, kPiece);
        RateCore rc;
        int code = 0;
        try {
            rc.core.WriteGrowthRateTable(target.string().c_str(), 0);
        } catch (const KCore::BadFilename& e) {
            code = e.Code();
        }
        KTools::AtomicFile::SetWriteFaultForTest(0, 0);
        EXPECT_EQ(code, k <= pieces ? 101 : 0);
        EXPECT_EQ(Read(target), k <= pieces ? oldText : newText);
        EXPECT_EQ(Entries(), 1);  // no temporary left beside it
    }
}

}  // namespace
