// The COD and electrostatic dialogs on the real toolkit, over one crack step of two fronts of
// three points whose load-step map holds two load steps (the first with three sub-steps).
#include "gui/results/dialogs/front_field_dialogs.hpp"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/app/file_output_table.hpp"
#include "core/app/result_file_options.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "records/base/load_step_map.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

namespace fs = std::filesystem;
using Flags = KCore::KELCore::WriteSifFlags;

// COD = 0.01 (1 + x) at x = 0, 0.5, 1; the file options are kept.
class FieldCore : public KelTest::FakeCore {
public:
    // FakeCore's version runs first and its result is dropped: it records the arguments that
    // LastCall() reads back, while the caller gets this table with the rows (0, 0.01), (0.5,
    // 0.015) and (1, 0.02).
    std::unique_ptr<FileOutputTable> GetCODTable(int crackStep, int front, int loadStep, int substep, int flags,
                                                 Units fem, Units display) override
    {
        FakeCore::GetCODTable(crackStep, front, loadStep, substep, flags, fem, display);
        auto table = std::make_unique<FileOutputTable>();
        for (int r = 0; r < 3; ++r) {
            table->SetCell(r, 0, 0.5 * r);
            table->SetCell(r, 1, 0.01 * (1.0 + 0.5 * r));
        }
        return table;
    }
    // The options are kept before the base call, so `written` holds them even when that call
    // throws.
    void WriteCOD(const KTools::String& fileName, const ResultFileOptions& options) override
    {
        written = options;
        FakeCore::WriteCOD(fileName, options);
    }
    void WriteElectrostaticERR(const KTools::String& fileName, const ResultFileOptions& options) override
    {
        written = options;
        FakeCore::WriteElectrostaticERR(fileName, options);
    }
    ResultFileOptions written;
};

class FrontFieldDisplay : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here.
        if (HasFatalFailure()) return;
        CrackStep step;
        for (int f = 0; f < 2; ++f) {
            CrackFront front;
            for (int p = 0; p < 3; ++p) {
                FrontPoint point;
                // The mask tells which values a point carries: here its position and CODs, but no
                // SIFs.
                point.mask = FrontPoint::kNPos | FrontPoint::kCODs;
                point.NPos = 0.5 * p;
                front.points.Append(point);
            }
            step.fronts.Append(front);
        }
        history.steps.Append(step);
    }
    // Has to run before Open(), since the tests expect the lists to follow the map as soon as the
    // dialog shows. Load step 1 gets three sub-steps, of which the last is listed as "FINAL",
    // hence the entries "FINAL", 2, 1, "ALL".
    void Map(int loadSteps)
    {
        LoadStepMap map;
        map.EnsureLoadSteps(loadSteps);
        map.AddSubStep(1, 1);
        map.AddSubStep(1, 3);
        history.SetLoadStepMap(0, map);
    }
    // The dialog is a child of `window`, and FOX deletes children with their parent, so the tests
    // hold a plain pointer. It is made before Show() so that it is created along with the window.
    template <class Dialog>
    Dialog* Open()
    {
        auto* dialog = new Dialog(window, nullptr, KELView::Camera(), &history, &units, &units, nullptr, nullptr, &core);
        window->resize(700, 500);
        Show();
        return dialog;
    }

    FieldCore core;
    CrackGrowth history;
    Units units;
};

TEST_F(FrontFieldDisplay, CodOpensOnSumThenOffersTheSubStepsOfALoadStep)
{
    Map(2);
    auto* dialog = Open<CODDialog>();
    ASSERT_EQ(dialog->Fronts().labels.Count(), 2);
    ASSERT_EQ(dialog->LoadSteps().labels.Count(), 3);
    EXPECT_TRUE(dialog->SumChosen());
    EXPECT_EQ(dialog->SubSteps().labels[0], KTools::String("FINAL"));
    EXPECT_FALSE(dialog->SubSteps().enabled);
    auto args = core.LastCall("GetCODTable").args;
    EXPECT_EQ(args.at(0), "-1");
    // "sum" is entry 2, behind load steps 1 and 2. The core gets the entry's index plus one, so 3,
    // a load step past the real count, together with the SUM_STEPS flag.
    EXPECT_EQ(args.at(2), "3");
    EXPECT_EQ(std::stoi(args.at(4)), Flags::kSifCod | Flags::kSifSumSteps);
    const PlotParams& cod = dialog->Plots().Plots()[0];
    ASSERT_EQ(cod.curves.Count(), 1);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(cod.curves[0][i].second, 0.01 * (1.0 + 0.5 * i));
    fs::create_directories("/tmp/frontdlg_screens");
    // The 3-D view's first paint may come a little after the window shows.
    dialog->Canvas()->update();
    EXPECT_TRUE(WaitFor([&] { return dialog->ViewFitted(); }, "the 3-D view fitted at its first paint"));
    RunIdle();
    Screenshot("/tmp/frontdlg_screens/cod_dialog.png");

    // Load step 1 holds three sub-steps: "FINAL", 2, 1, "ALL"; "ALL" adds ALL_SUBS.
    dialog->loadStepChoice.Set(0);
    ASSERT_EQ(dialog->SubSteps().labels.Count(), 4);
    EXPECT_TRUE(dialog->SubSteps().enabled);
    dialog->subStepChoice.Set(3);
    // `args` is a copy of the earlier call's arguments, so it has to be fetched again. "ALL" goes
    // to the core as sub-step -1.
    args = core.LastCall("GetCODTable").args;
    EXPECT_EQ(args.at(2), "1");
    EXPECT_EQ(args.at(3), "-1");
    EXPECT_EQ(std::stoi(args.at(4)), Flags::kSifCod | Flags::kSifAllSubs);
}

TEST_F(FrontFieldDisplay, CodWriteFailureIsShownAndTheDialogStays)
{
    Map(2);
    auto* dialog = Open<CODDialog>();
    dialog->frontChoice.Set(1);
    KelTest::ScriptedPrompter prompter;
    const std::string path = (fs::path(home) / "cod.txt").string();
    prompter.AnswerFile(path.c_str());
    dialog->handle(dialog, FXSEL(SEL_COMMAND, PlotDialogBase::ID_WRITE_FILE), nullptr);
    EXPECT_EQ(core.written.crack_step, -1);
    EXPECT_EQ(core.written.front_id, 1);
    EXPECT_EQ(core.written.load_step, 3);  // "sum": a load step beyond the count
    EXPECT_EQ(core.written.load_substep, 0);
    // The file's flags carry no SUM_STEPS, unlike the plot's; load step 3 alone stands for "sum"
    // here.
    EXPECT_EQ(static_cast<int>(core.written.flags) & Flags::kSifSumSteps, 0);
    // Clears whatever the first write left, so that the later check for a missing file speaks for
    // the failed write alone.
    fs::remove(path);

    prompter.AnswerFile(path.c_str());
    prompter.Answer(FX::MBOX_CLICKED_OK);
    core.ThrowOn("WriteCOD", KelTest::FakeCore::kSifError);
    dialog->handle(dialog, FXSEL(SEL_COMMAND, PlotDialogBase::ID_WRITE_FILE), nullptr);
    // Two file questions, then the error box, which is therefore at index 2.
    ASSERT_EQ(prompter.asked.size(), 3u);
    EXPECT_EQ(prompter.asked[2].title, "KELVANE Error");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(dialog->shown());
    dialog->loadStepChoice.Set(1);  // still answering
    EXPECT_EQ(core.LastCall("GetCODTable").args.at(2), "2");
}

TEST_F(FrontFieldDisplay, OneLoadStepGivesFinalForCodAndTheSubStepsForTheElectrostaticDialog)
{
    Map(1);
    auto* cod = Open<CODDialog>();
    ASSERT_EQ(cod->LoadSteps().labels.Count(), 1);
    EXPECT_FALSE(cod->LoadSteps().enabled);
    EXPECT_EQ(cod->SubSteps().labels[0], KTools::String("FINAL"));
    // A single load step has no "sum" entry, so the flag stays off, and "FINAL" goes to the core
    // as sub-step 0.
    EXPECT_EQ(std::stoi(core.LastCall("GetCODTable").args.at(4)) & Flags::kSifSumSteps, 0);
    EXPECT_EQ(core.LastCall("GetCODTable").args.at(3), "0");

    auto* err = new ESERRDialog(window, nullptr, KELView::Camera(), &history, &units, &units, nullptr, nullptr, &core);
    // The window was already created in Open(), and FOX creates children along with their parent,
    // so a dialog added later needs its own call.
    err->create();
    ASSERT_EQ(err->LoadSteps().labels.Count(), 1);
    ASSERT_EQ(err->SubSteps().labels.Count(), 4);
    EXPECT_EQ(err->SubSteps().labels[0], KTools::String("FINAL"));
    EXPECT_EQ(err->SubSteps().labels[3], KTools::String("ALL"));
    const auto& args = core.LastCall("GetElectrostaticERRTable").args;
    EXPECT_EQ(args.at(2), "1");
    // Here "FINAL" becomes the number of the last sub-step, 3, where the COD dialog passes 0 for
    // the same label.
    EXPECT_EQ(args.at(3), "3");
    EXPECT_EQ(std::stoi(args.at(4)), Flags::kSifJ);
    ASSERT_EQ(err->Items().size(), 3u);
    // The cast is not checked at run time: it relies on the export page being the last of the
    // three items.
    auto* exportItem = static_cast<PlotDialogExportItem*>(err->Items().back().get());
    EXPECT_EQ(exportItem->OptionItems().size(), 1u);  // "Reverse order" only
}

}  // namespace
