/*
 * Runs the real file check with the prompter notice and reads what reached a scripted prompter in
 * place of a display. One core and one options record serve both halves, and the second adds a
 * crack traction to them. The first half expects a refusal, the second a pass with a warning.
 */
#include "gui/commands/base/analysis_file_notice.hpp"

#include <memory>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "records/tractions/crack_traction.hpp"
#include "records/tractions/crack_traction_list.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/temp_current_dir.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"
#include "testsupport/core/core_state.hpp"

namespace {

// A refused check shows one error box with OK, the file name put into the text; a missing
// traction file one warning box, and the check still passes.
TEST(AnalysisFileNotice, CheckBoxesReachThePrompter)
{
    // The relative names below are looked up in this temporary directory, so files elsewhere can't
    // change the outcome.
    KelTest::InTempDir temp("kel_analysis_notice");
    KCore::KELCore core;
    AbaqusOutOptions options;
    options.has_global_model = false;
    {
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(FX::MBOX_CLICKED_OK);
        // The folder doesn't exist, so "no_such_dir/run.inp" can't be opened and the check must
        // refuse.
        EXPECT_FALSE(KelLogic::CheckAnalysisFiles(KCore::kModelAbaqus, options, "no_such_dir/run", core,
                                                  KelLogic::OpenAnalysisOf(core),
                                                  KelCmd::AnalysisFilePrompterNotice(nullptr)));
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].kind, MessageKind::Error);
        EXPECT_EQ(prompter.asked[0].title, "Analysis File Error");
        EXPECT_EQ(prompter.asked[0].text, "Cannot open an analysis file (no_such_dir/run.inp)");
        EXPECT_EQ(prompter.asked[0].buttons, UiPrompter::ButtonSet(MessageKind::Error, FX::MBOX_OK));
    }
    {
        auto traction = std::make_unique<ExternalCrackTraction>();
        traction->mesh_file = "outside model.inp";
        traction->stress_file = "outside.fil";
        // The list takes ownership of the traction, so its file names have to be set before the
        // move.
        KelTest::AnalysisOf(core).crackTractions->tractions.Append(std::move(traction));
        options.crack_face_tractions = true;
        // A new prompter starts with an empty record, so the count of one below covers this check
        // alone.
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(FX::MBOX_CLICKED_OK);
        EXPECT_TRUE(KelLogic::CheckAnalysisFiles(KCore::kModelAbaqus, options, "run", core,
                                                 KelLogic::OpenAnalysisOf(core),
                                                 KelCmd::AnalysisFilePrompterNotice(nullptr)));
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].kind, MessageKind::Warning);
        EXPECT_EQ(prompter.asked[0].title, "Analysis Warning");
        EXPECT_EQ(prompter.asked[0].text, "Searching for crack traction file (outside model.inp)");
    }
}

}  // namespace
