// The traction list's bookkeeping against the real core through the command's callback: an Add
// of a constant pressure makes the core record the command line written here by hand from the
// recorded form, and playing that line back in a batch run on the same model gives the same
// tractions and the same load-step map.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "gui/commands/crack_edit_commands.hpp"
#include "gui/tractions/models/traction_list_logic.hpp"
#include "kcl/command_table.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "kcl/language/kcl_support.hpp"
#include "kcl/tractions/traction_commands.hpp"
#include "ktools/fem/fem_model.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/load_step_map.hpp"
#include "records/tractions/crack_traction.hpp"
#include "records/tractions/crack_traction_list.hpp"
#include "testsupport/windows/command_set_testing.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_code_wrapper.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

std::unique_ptr<KCore::CodeWrapper> MakeWrapper(int type)
{
    if (type == 0 || type == 1) return nullptr;
    return std::make_unique<KelTest::NullCodeWrapper>(type);
}

// One node and `entries` load-step entries (the base included) of an ABAQUS analysis.
void GiveModel(KCore::KELCore& core, int entries)
{
    KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
    KelTest::ModelsOf(core).model->AddNode(1, KTools::Vec3D(0, 0, 0), 0);
    while (KelTest::ModelsOf(core).model->loadSteps.Count() < entries) KelTest::ModelsOf(core).model->AddLoadStep();
    KelTest::AnalysisOf(core).analysisMeta = std::make_unique<AnalysisMeta>();
    KelTest::AnalysisOf(core).analysisMeta->analType = KCore::kModelAbaqus;
}

std::vector<std::string> Strings(const KTools::List<KTools::String>& list)
{
    std::vector<std::string> out;
    for (const auto& s : list) out.emplace_back(s.CStr());
    return out;
}

class TractionListCoreTest : public KelTest::CommandSetTest<KCore::KELCore> {
protected:
    TractionListCoreTest() : CommandSetTest("tract_list_core") {}
    void SetUp() override
    {
        CommandSetTest::SetUp();
        KCore::CodeWrapper::SetFactory(&MakeWrapper);
    }
    void TearDown() override
    {
        KCore::CodeWrapper::SetFactory(nullptr);
        CommandSetTest::TearDown();
    }
};

TEST_F(TractionListCoreTest, AnAddIsRecordedAndItsLinePlaysBackToTheSameList)
{
    KelTest::InTempDir here("kel_tract_list_core");
    const struct {
        const char* name;
        bool reusable;  // the only load step carries no load and is taken over
        const char* line;
    } cases[] = {
        // One load step (two entries): a new step is number 2.
        {"new step", false, "\nCrackTractConst(\n    index=0,\n    pressure=5,\n    load_case=2)\n"},
        // The empty only step taken over: load case 1.
        {"taken over", true, "\nCrackTractConst(\n    index=0,\n    pressure=5,\n    load_case=1)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A core of its own per case: the core builds its load-step map once.
        KCore::KELCore core;
        GiveModel(core, 2);
        core.KeepLoadStepMap();
        LoadStepMap opened = core.GetLoadStepMap();
        auto* out = new std::ostringstream;
        KelTest::SettingsOf(core).recorder.SetDirectory(dir.c_str());
        core.StartSessionRecord(std::unique_ptr<std::ostream>(out), "");  // the core owns the stream

        std::unique_ptr<CrackTractionCallback> cb = std::make_unique<CmdCrackTractionCallback>(&core, appObject);
        TractionListBook book(opened, cb);
        TractionWizardValues v;
        v.tract_type = 1;
        v.press_value = 5.0;
        ASSERT_TRUE(book.Add(v, c.reusable));
        const std::string line = out->str();
        core.StopSessionRecord();
        EXPECT_EQ(line, c.line);
        ASSERT_EQ(book.Count(), 1);
        const CrackTraction& made = *book.At(0);

        // The hand-written line, played back on the same model in a fresh core.
        KCore::KELCore replay;
        GiveModel(replay, 2);
        replay.KeepLoadStepMap();  // built when the dialog opened, as in the recorded session
        {
            std::ofstream log("playback.log");
            KclCommandTable table;
            BuildCommandTable(&replay, &log, table, 0, nullptr);
            KclPlayback engine(&table, &log, &replay);
            std::istringstream in(c.line);
            ASSERT_TRUE(engine.Run(in, "record.kcl"));
        }
        ASSERT_NE(replay.CrackTractions(), nullptr);
        ASSERT_EQ(replay.CrackTractions()->tractions.Count(), 1);
        const CrackTraction& played = *replay.CrackTractions()->tractions[0];
        EXPECT_EQ(played.kind, CrackTraction::kConstant);
        EXPECT_EQ(made.kind, CrackTraction::kConstant);
        EXPECT_EQ(played.load_case, made.load_case);
        EXPECT_EQ(made.load_case, c.reusable ? 1 : 2);
        EXPECT_DOUBLE_EQ(dynamic_cast<const ConstantCrackTraction&>(played).pressure, 5.0);
        EXPECT_DOUBLE_EQ(dynamic_cast<const ConstantCrackTraction&>(made).pressure, 5.0);
        EXPECT_EQ(played.temperature.temperature_source, 0);
        EXPECT_EQ(made.temperature.temperature_source, 0);
        EXPECT_EQ(Strings(replay.GetLoadStepMap().ToStrings()), Strings(core.GetLoadStepMap().ToStrings()));
        // The list's copy numbers the steps as the core does.
        EXPECT_EQ(book.step_map.NumLoadSteps(), core.GetLoadStepMap().NumLoadSteps());
        EXPECT_TRUE(core.GetLoadStepMap().IsTractionStep(made.load_case));
    }
}

}  // namespace
