// The all-steps SIF dialog on the real toolkit, over three crack steps with 3, 2 and 4 load
// steps (the middle one without SIFs), against a core whose tables hold K_I = 10 + 5x + step at
// x = 0, 0.5, 1, so every curve tells which crack step it came from.
#include "gui/results/dialogs/ks_all_dialog.hpp"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/app/file_output_table.hpp"
#include "core/app/result_file_options.hpp"
#include "display/display_object.hpp"
#include "gui/base/plot_settings.hpp"
#include "gui/kit/dialogs/file_output_preview.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/plots/kel_mxy_plot.hpp"
#include "records/base/load_step_map.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

namespace fs = std::filesystem;
using Flags = KCore::KELCore::WriteSifFlags;

class StepTableCore : public KelTest::FakeCore {
public:
    std::unique_ptr<FileOutputTable> GetSifTable(int crackStep, int front, int loadStep, int substep, int flags,
                                                 Units fem, Units display) override
    {
        FakeCore::GetSifTable(crackStep, front, loadStep, substep, flags, fem, display);
        auto table = std::make_unique<FileOutputTable>();
        table->SetColumnLabel(0, "NCoord");
        table->SetColumnLabel(1, "KI");
        for (int r = 0; r < 3; ++r) {
            const double x = 0.5 * r;
            table->SetCell(r, 0, x);
            table->SetCell(r, 1, 10.0 + 5.0 * x + crackStep);
        }
        return table;
    }
    void WriteSif(const KTools::String& fileName, const ResultFileOptions& options, const SifCompParams& sif) override
    {
        written = options;
        FakeCore::WriteSif(fileName, options, sif);
    }
    ResultFileOptions written;
};

CrackStep Step(int mask)
{
    CrackStep step;
    CrackFront front;
    for (int p = 0; p < 3; ++p) {
        FrontPoint point;
        point.mask = mask;
        point.NPos = 0.5 * p;
        front.points.Append(point);
    }
    step.fronts.Append(front);
    return step;
}

LoadStepMap Map(int loadSteps)
{
    LoadStepMap map;
    map.EnsureLoadSteps(loadSteps);
    return map;
}

class KsAllDialogDisplay : public KelTest::KitWindowTest {
protected:
    void Open(const int* loadSteps, int steps)
    {
        const int sifs = FrontPoint::kNPos | FrontPoint::kKs | FrontPoint::kJs | FrontPoint::kTemp;
        for (int s = 0; s < steps; ++s) {
            history.steps.Append(Step(s == 1 ? FrontPoint::kNPos : sifs));
            history.SetLoadStepMap(s, Map(loadSteps[s]));
            if (!arcs) continue;
            // The step's front a quarter circle of radius 1 + s, so the view shows them apart.
            CrackFront& front = history.steps[s].fronts[0];
            for (int p = 0; p < 3; ++p)
                front.points[p].Coord = KTools::Vec3D((1.0 + s) * std::cos(0.785 * p), (1.0 + s) * std::sin(0.785 * p), 0.0);
            front.Start = front.points[0].Coord;
            front.Stop = front.points[2].Coord;
        }
        dialog = new KsAllDialog(window, nullptr, KELView::Camera(), &history, &sif, &units, &units, nullptr, nullptr,
                                 &core);
        window->resize(760, 520);
        Show();
    }

    StepTableCore core;
    CrackGrowth history;
    SifCompParams sif;
    Units units;
    KsAllDialog* dialog = nullptr;
    bool arcs = false;  ///< the fronts placed on circles about the origin
};

TEST_F(KsAllDialogDisplay, OpensOnSumOfTheSmallestLoadStepCountWithTemperatureOff)
{
    const int loads[] = {3, 2, 4};
    Open(loads, 3);
    const ChooserList& list = dialog->LoadSteps();
    ASSERT_EQ(list.labels.Count(), 3);
    EXPECT_EQ(list.labels[0], KTools::String("1"));
    EXPECT_EQ(list.labels[1], KTools::String("2"));
    EXPECT_EQ(list.labels[2], KTools::String("sum"));
    EXPECT_EQ(dialog->loadStepChoice.Get(), 2);
    EXPECT_TRUE(dialog->SumChosen());
    // The points carry temperatures, but "sum" is chosen: the temperature page is off; J is on.
    EXPECT_FALSE(dialog->Available().temperature);
    EXPECT_FALSE(dialog->Items()[5]->Tab()->isEnabled());
    EXPECT_TRUE(dialog->Items()[3]->Tab()->isEnabled());
    EXPECT_FALSE(dialog->Items()[4]->Tab()->isEnabled());  // no T-stress

    // One curve per crack step with SIFs (steps 0 and 2), each that step's values, summed.
    const PlotParams& ki = dialog->Plots().Plots()[0];
    ASSERT_EQ(ki.curves.Count(), 2);
    for (int c = 0; c < 2; ++c) {
        const int step = c == 0 ? 0 : 2;
        ASSERT_EQ(ki.curves[c].Count(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(ki.curves[c][i].first, 0.5 * i);
            EXPECT_EQ(ki.curves[c][i].second, 10.0 + 2.5 * i + step);
        }
    }
    const auto& last = core.LastCall("GetSifTable").args;
    EXPECT_EQ(last.at(0), "2");
    EXPECT_EQ(last.at(2), "3");
    EXPECT_EQ(last.at(3), "-1");
    EXPECT_EQ(std::stoi(last.at(4)), Flags::kSifKI | Flags::kSifSumSteps);
    fs::create_directories("/tmp/frontdlg_screens");
    // The 3-D view's first paint may come a little after the window shows.
    dialog->Canvas()->update();
    EXPECT_TRUE(WaitFor([&] { return dialog->ViewFitted(); }, "the 3-D view fitted at its first paint"));
    RunIdle();
    Screenshot("/tmp/frontdlg_screens/ks_all_dialog.png");

    // Load step 1: temperature comes back, SUM_STEPS goes.
    dialog->loadStepChoice.Set(0);
    EXPECT_TRUE(dialog->Available().temperature);
    EXPECT_TRUE(dialog->Items()[5]->Tab()->isEnabled());
    EXPECT_EQ(std::stoi(core.LastCall("GetSifTable").args.at(4)), Flags::kSifKI);
    EXPECT_EQ(core.LastCall("GetSifTable").args.at(2), "1");
}

TEST_F(KsAllDialogDisplay, OneLoadStepGivesADisabledOneAndNoSum)
{
    const int loads[] = {1, 1};
    Open(loads, 2);
    ASSERT_EQ(dialog->LoadSteps().labels.Count(), 1);
    EXPECT_FALSE(dialog->LoadSteps().enabled);
    EXPECT_EQ(dialog->loadStepChoice.Get(), 0);
    EXPECT_FALSE(dialog->SumChosen());
    EXPECT_TRUE(dialog->Available().temperature);
    EXPECT_EQ(std::stoi(core.LastCall("GetSifTable").args.at(4)) & Flags::kSifSumSteps, 0);
}

TEST_F(KsAllDialogDisplay, PreviewHoldsEveryCrackStepAndWriteFileTheLastOne)
{
    const int loads[] = {3, 2, 4};
    Open(loads, 3);
    core.calls.clear();
    FileOutputPreview* preview = dialog->MakePreview(Flags::kSifKI, window);
    ASSERT_NE(preview, nullptr);
    // All three steps, the one without SIFs too.
    ASSERT_EQ(core.CountOf("GetSifTable"), 3);
    ASSERT_NE(preview->Current(), nullptr);
    EXPECT_EQ(preview->Current()->GetCellValue(0, 1), 10.0);  // step 0 first

    KelTest::ScriptedPrompter prompter;
    const std::string path = (fs::path(home) / "all.txt").string();
    prompter.AnswerFile(path.c_str());
    dialog->handle(dialog, FXSEL(SEL_COMMAND, PlotDialogBase::ID_WRITE_FILE), nullptr);
    EXPECT_EQ(core.LastCall("WriteSif").args.at(0), path);
    EXPECT_EQ(core.written.crack_step, -1);
    EXPECT_EQ(core.written.load_step, 3);
    EXPECT_EQ(core.written.load_substep, -1);
    EXPECT_FALSE(core.written.omit_step);
    // The flags as the export page made them: no SUM_STEPS added for the file.
    EXPECT_EQ(static_cast<int>(core.written.flags) & Flags::kSifSumSteps, 0);
    EXPECT_EQ(static_cast<int>(core.written.flags) & Flags::kSifKI, Flags::kSifKI);
}

// The legend names each curve's crack step, and each step's fronts in the 3-D view take the
// colour of its curve in the plot: the step the plot draws first is the one the view draws in
// that colour, for two curves and for eight (where the plot leaves its table of seven), the
// step without SIFs in grey, the named front of the last step in its curve's colour.
TEST_F(KsAllDialogDisplay, TheLegendNamesTheStepsAndTheViewDrawsEachStepInItsCurvesColour)
{
    for (const int steps : {3, 9}) {
        SCOPED_TRACE(steps);
        delete dialog;
        history = CrackGrowth();
        arcs = true;
        std::vector<int> loads(static_cast<std::size_t>(steps), 1);
        Open(loads.data(), steps);

        const PlotParams& ki = dialog->Plots().Plots()[0];
        ASSERT_NE(ki.plot, nullptr);
        std::vector<int> sifSteps;
        for (int s = 0; s < steps; ++s)
            if (s != 1) sifSteps.push_back(s);
        ASSERT_EQ(ki.plot->curves.Count(), static_cast<int>(sifSteps.size()));
        EXPECT_NE(ki.plot->Settings().flags & PlotFlag::kLegend, 0u) << "the plot draws its legend";
        ASSERT_GE(ki.names.Count(), static_cast<int>(sifSteps.size()));
        const DisplayObject::Group* fronts = dialog->Display().Groups().Lookup("step_fronts");
        ASSERT_NE(fronts, nullptr);
        ASSERT_TRUE(fronts->vectors);
        EXPECT_TRUE(dialog->Display().IsGroupVisible("step_fronts"));
        EXPECT_FALSE(dialog->Display().IsGroupVisible("fronts")) << "the model's fronts in other colours";
        // The colour of the segments that start on the circle of step s.
        auto viewColour = [&](int s) {
            for (const DisplayObject::Vector& v : *fronts->vectors)
                if (std::abs(v.tail.Length() - (1.0 + s)) < 1e-9) return v.color;
            ADD_FAILURE() << "no front of step " << s << " in the view";
            return KELView::Color();
        };
        auto near = [](const KELView::Color& c, FX::FXColor fx) {
            return std::abs(c.r - FXREDVAL(fx) / 255.0f) <= 1.5f / 255.0f &&
                   std::abs(c.g - FXGREENVAL(fx) / 255.0f) <= 1.5f / 255.0f &&
                   std::abs(c.b - FXBLUEVAL(fx) / 255.0f) <= 1.5f / 255.0f;
        };
        for (std::size_t i = 0; i < sifSteps.size(); ++i) {
            const int c = static_cast<int>(i);
            EXPECT_EQ(std::string(ki.names[c].CStr()), "Crack step " + std::to_string(sifSteps[i]));
            const KELView::Color view = viewColour(sifSteps[i]);
            EXPECT_TRUE(near(view, ki.plot->curves[c].color))
                << "step " << sifSteps[i] << ": view " << view.r << " " << view.g << " " << view.b << ", plot "
                << FXREDVAL(ki.plot->curves[c].color) << " " << FXGREENVAL(ki.plot->curves[c].color) << " "
                << FXBLUEVAL(ki.plot->curves[c].color);
        }
        // Two curves apart in the view as in the plot.
        EXPECT_FALSE(near(viewColour(sifSteps[0]), ki.plot->curves[static_cast<int>(sifSteps.size()) - 1].color));
        const KELView::Color grey = viewColour(1);
        EXPECT_FLOAT_EQ(grey.r, grey.g);
        EXPECT_FLOAT_EQ(grey.g, grey.b);
        const DisplayObject::Group* labels = dialog->Display().Groups().Lookup("labels");
        ASSERT_NE(labels, nullptr);
        ASSERT_TRUE(labels->vectors && labels->vectors->Count() > 0);
        EXPECT_TRUE(near((*labels->vectors)[0].color, ki.plot->curves[-1].color)) << "the last step's front";

        if (steps == 3) {
            dialog->Canvas()->update();
            EXPECT_TRUE(WaitFor([&] { return dialog->ViewFitted(); }, "the 3-D view fitted at its first paint"));
            RunIdle();
            fs::create_directories("/tmp/gui5_shots");
            Screenshot("/tmp/gui5_shots/ks_all_dialog_legend.png");
        }
        // The view panel's fronts switch turns them off and on.
        dialog->SetFrontsOn(false, true);
        EXPECT_FALSE(dialog->Display().IsGroupVisible("step_fronts"));
        dialog->SetFrontsOn(true, true);
        EXPECT_TRUE(dialog->Display().IsGroupVisible("step_fronts"));
        EXPECT_FALSE(dialog->Display().IsGroupVisible("fronts"));
    }
}

}  // namespace
