// The two resolved SIF dialogs along a front on the real toolkit, over a history of two crack
// steps (the newer one with two fronts) and two load steps, against a core that answers each
// resolved table with three columns per slip plane quantity (one for the maximum; one per plane
// for the maximum direction) whose values are 100 x quantity + column + x, times the load step
// number asked for.
#include "gui/results/dialogs/resolved_sif_dialogs.hpp"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/app/file_output_table.hpp"
#include "core/app/result_file_options.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/results/models/views/resolved_slip_labels.hpp"
#include "records/base/load_step_map.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

namespace fs = std::filesystem;
using namespace ResolvedSlip;

// Builds the table both kinds of request are answered with: x in column 0 and one column per curve
// after it. Quantity, column, row and load step all enter each value, so a test can tell from a
// single number which cell a plot point came from.
std::unique_ptr<FileOutputTable> Resolved(int loadStep, unsigned flags, bool perPlane)
{
    auto table = std::make_unique<FileOutputTable>();
    table->SetColumnLabel(0, "NCoord");
    // Slip systems: three per plane, one for the maximum; maximum direction: one per plane asked
    // for and one for the maximum.
    int perQuantity = perPlane && (flags & kSsMax) == 0 ? 3 : 1;
    // A maximum-direction request gets one column per plane bit set, plus one if the maximum is
    // asked for too. The four planes together give 4 columns per quantity, and a request with none
    // of these bits leaves only the x column.
    if (!perPlane) {
        perQuantity = 0;
        for (int bit : {kSppp, kSpnn, kSnpn, kSnnp, kSsMax})
            if ((flags & bit) != 0) ++perQuantity;
    }
    // Numbering starts at 1 because column 0 holds x, and it runs on across quantities. With three
    // columns per quantity and all three quantities asked for, they take columns 1-3, 4-6 and 7-9.
    int column = 1;
    const int quantities[] = {kKrss, kKrns, kRrat};
    for (int q = 0; q < 3; ++q) {
        // A quantity not asked for takes no column, yet the others keep their own hundreds, since
        // q still counts it. If only kKrns is requested at load step 1, column 1 holds 201, 201.5
        // and 202.
        if ((flags & quantities[q]) == 0) continue;
        for (int k = 0; k < perQuantity; ++k, ++column)
            for (int r = 0; r < 3; ++r) table->SetCell(r, column, loadStep * (100.0 * (q + 1) + column + 0.5 * r));
    }
    // The x values 0, 0.5 and 1 are the same positions that Step gives its front points.
    for (int r = 0; r < 3; ++r) table->SetCell(r, 0, 0.5 * r);
    return table;
}

// Each override calls the FakeCore method first and drops its result. That call records the
// arguments read back through LastCall and raises a failure set with ThrowOn, so it has to come
// before the table is built or the options are kept.
class TableCore : public KelTest::FakeCore {
public:
    std::unique_ptr<FileOutputTable> GetResolvedSifTable(int crackStep, int front, int loadStep, int substep,
                                                         unsigned flags, Units fem, Units display) override
    {
        FakeCore::GetResolvedSifTable(crackStep, front, loadStep, substep, flags, fem, display);
        return Resolved(loadStep, flags, true);
    }
    std::unique_ptr<FileOutputTable> GetResolvedMaxDirTable(int crackStep, int front, int loadStep, int substep,
                                                            unsigned flags, Units fem, Units display) override
    {
        FakeCore::GetResolvedMaxDirTable(crackStep, front, loadStep, substep, flags, fem, display);
        return Resolved(loadStep, flags, false);
    }
    void WriteResolvedSif(const KTools::String& fileName, const ResultFileOptions& options,
                          const SifCompParams& sif) override
    {
        FakeCore::WriteResolvedSif(fileName, options, sif);
        written = options;
    }
    void WriteResolvedSifPath(const KTools::String& fileName, const ResultFileOptions& options,
                              const SifPathParams& path) override
    {
        FakeCore::WriteResolvedSifPath(fileName, options, path);
        written = options;
    }
    // The options of the latest write of either kind. Both write methods fill the same record and
    // nothing resets it, so a test has to check one write before it makes the next.
    ResultFileOptions written;
    std::unique_ptr<FileOutputTable> GetResolvedSifPathTable(int loadStep, int substep, unsigned flags,
                                                             const SifPathParams& params, Units fem,
                                                             Units display) override
    {
        FakeCore::GetResolvedSifPathTable(loadStep, substep, flags, params, fem, display);
        return Resolved(loadStep, flags, true);
    }
    // The material comes first here, which moves the other recorded arguments up by one compared
    // with the slip-system path request: load step at 1, sub-step at 2, flags at 3.
    std::unique_ptr<FileOutputTable> GetResolvedMaxDirPathTable(int material, int loadStep, int substep,
                                                                unsigned flags, const SifPathParams& params,
                                                                Units fem, Units display) override
    {
        FakeCore::GetResolvedMaxDirPathTable(material, loadStep, substep, flags, params, fem, display);
        return Resolved(loadStep, flags, false);
    }
};

// Makes a crack step with the given number of fronts, each with three points at 0, 0.5 and 1. The
// mask has to name the fields that are filled in, here the position and the K values.
CrackStep Step(int fronts)
{
    CrackStep step;
    for (int f = 0; f < fronts; ++f) {
        CrackFront front;
        for (int p = 0; p < 3; ++p) {
            FrontPoint point;
            point.mask = FrontPoint::kNPos | FrontPoint::kKs;
            point.NPos = 0.5 * p;
            // Two K entries per point, one for each of the two load steps set up in the fixture's
            // load step map.
            point.Ks.Append(KTools::Vec3D(10.0, 1.0, 0.0));
            point.Ks.Append(KTools::Vec3D(20.0, 1.0, 0.0));
            front.points.Append(point);
        }
        step.fronts.Append(front);
    }
    return step;
}

// Reads a recorded argument as a number. A missing index or a text that isn't a number throws,
// which fails the test instead of comparing a made-up value.
int Arg(const KelTest::FakeCore::Call& call, int i) { return std::stoi(call.args.at(i)); }

// Owns the core, history, options and units that the dialogs receive by address, so these have to
// outlive any use a dialog makes of them.
class ResolvedDialogDisplay : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so it has to be checked
        // here before going on without a usable window.
        if (HasFatalFailure()) return;
        history.steps.Append(Step(1));
        history.steps.Append(Step(2));
        LoadStepMap map;
        // With two load steps the dialogs offer "1", "2" and "sum" at indices 0 to 2. The core is
        // asked for index + 1, so the sum goes out as load step 3.
        map.EnsureLoadSteps(2);
        history.SetLoadStepMap(0, map);
        // The folder has to exist before the tests save their screenshots; one left by an earlier
        // run is no error.
        fs::create_directories("/tmp/resolved_screens");
    }

    // Creates a dialog of the given type in the test window and returns it once it has settled.
    // The window has to be shown before the wait, because the view is fitted only at its first
    // paint. The dialog belongs to its parent window, so tests don't delete it.
    template <class Dialog>
    Dialog* Open()
    {
        auto* dialog = new Dialog(window, nullptr, KELView::Camera(), &history, &sif, &units, &units, nullptr, nullptr,
                                  nullptr, &core);
        window->resize(1100, 620);
        Show();
        dialog->Canvas()->update();
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(WaitFor([dialog] { return dialog->ViewFitted(); }, "the 3-D view fitted at its first paint"));
        RunIdle();
        return dialog;
    }

    TableCore core;
    CrackGrowth history;
    SifCompParams sif;
    Units units;
};

TEST_F(ResolvedDialogDisplay, SlipSystemsOpenOnTheNewestStepAndTheSumWithThePlaneOfThreeSystems)
{
    auto* dialog = Open<KsResolvedSlipSysDialog>();
    EXPECT_EQ(dialog->Items().size(), 5u);
    EXPECT_EQ(dialog->ChosenCrackStep(), 1);
    EXPECT_EQ(dialog->loadStepChoice.Get(), 2);  // "sum" after "1" and "2"
    ASSERT_EQ(dialog->subSteps.labels.Count(), 1);
    EXPECT_EQ(std::string(dialog->subSteps.labels[0].c_str()), "FINAL");
    EXPECT_EQ(dialog->planeChoice.Get(), kSppp);

    // Crack step 1, front 0, load step number 3 (the sum), sub-step code 0, K_RSS of (111) with MAX.
    const auto& call = core.LastCall("GetResolvedSifTable");
    EXPECT_EQ(Arg(call, 0), 1);
    EXPECT_EQ(Arg(call, 1), 0);
    EXPECT_EQ(Arg(call, 2), 3);
    EXPECT_EQ(Arg(call, 3), 0);
    EXPECT_EQ(Arg(call, 4), kKrss | kSppp | kMax);

    const PlotParams& plot = dialog->GetPlotManager().Plots()[0];
    ASSERT_EQ(plot.curves.Count(), 3);
    EXPECT_EQ(plot.curves[1][2].first, 1.0);
    // Curve 1 is table column 2 and point 2 is row 2, where x is 1. The sum is load step 3, so the
    // value is 3 x (100 + 2 + 1) = 309.
    EXPECT_EQ(plot.curves[1][2].second, 3.0 * (100.0 + 2.0 + 1.0));
    ASSERT_EQ(plot.names.Count(), 3);
    EXPECT_EQ(std::string(plot.names[0].c_str()), std::string(LegendLabel(0, 0).c_str()));
    Screenshot("/tmp/resolved_screens/resolved_slip_systems.png");
}

TEST_F(ResolvedDialogDisplay, PlaneChoicesLeaveOneBitAndMaxPlotsOneCurveWithoutLegend)
{
    auto* dialog = Open<KsResolvedSlipSysDialog>();
    auto* plot = static_cast<PlotDialogPlotItem*>(dialog->Items()[0].get());
    dialog->planeChoice.Set(kSsMax);
    // The plot's own flags hold just the quantity and the plane; kMax is added to the request
    // alone, as the check of the core's arguments below shows. Setting the choice updates the plot
    // at once, with no event loop run in between.
    EXPECT_EQ(plot->tableFlags, kKrss | kSsMax);
    EXPECT_EQ(plot->legend, nullptr);
    EXPECT_EQ(dialog->GetPlotManager().Plots()[0].curves.Count(), 1);
    dialog->planeChoice.Set(kSpnn);
    // Going from the maximum to a plane has to clear kSsMax as well as set kSpnn. If both bits
    // stayed, the fake core would answer with one column instead of three.
    EXPECT_EQ(plot->tableFlags, kKrss | kSpnn);
    EXPECT_EQ(Arg(core.LastCall("GetResolvedSifTable"), 4), kKrss | kSpnn | kMax);

    // The table tab asks for the three quantities with coordinates and their unit labels, and
    // leaves the plots' bits.
    dialog->SetCurrentTab(3);
    dialog->UpdateCurrentItem();
    EXPECT_EQ(Arg(core.LastCall("GetResolvedSifTable"), 4), kSpnn | kKrss | kKrns | kRrat | kCrd | kMax | kUnits);
    EXPECT_EQ(plot->tableFlags, kKrss | kSpnn);
}

TEST_F(ResolvedDialogDisplay, ALoadStepWithOneSubStepShowsNaAndAsksForItsNumber)
{
    auto* dialog = Open<KsResolvedSlipSysDialog>();
    dialog->loadStepChoice.Set(0);
    EXPECT_FALSE(dialog->sumChosen);
    ASSERT_EQ(dialog->subSteps.labels.Count(), 1);
    EXPECT_EQ(std::string(dialog->subSteps.labels[0].c_str()), "NA");
    EXPECT_EQ(Arg(core.LastCall("GetResolvedSifTable"), 2), 1);
    dialog->loadStepChoice.Set(2);
    EXPECT_TRUE(dialog->sumChosen);
    EXPECT_EQ(std::string(dialog->subSteps.labels[0].c_str()), "FINAL");

    // Crack step 0 has one front: the second front falls back to the first.
    dialog->frontChoice.Set(1);
    dialog->crackStepChoice.Set(1);
    EXPECT_EQ(dialog->ChosenCrackStep(), 0);
    EXPECT_EQ(dialog->frontChoice.Get(), 0);
    EXPECT_EQ(Arg(core.LastCall("GetResolvedSifTable"), 0), 0);
}

// A failing table is told once; the plot then shows nothing for that choice rather than the
// curves of the choice before, which would be taken for its values.
TEST_F(ResolvedDialogDisplay, ACoreFailureOfATableIsShownAndThePlotShowsNothingForIt)
{
    auto* dialog = Open<KsResolvedSlipSysDialog>();
    // The prompter has to be in place before the failing request, so that the error message gets
    // its scripted answer.
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(FX::MBOX_CLICKED_OK);
    core.ThrowOn("GetResolvedSifTable", 192, "no stress intensity factors");
    dialog->loadStepChoice.Set(0);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].kind, MessageKind::Error);
    EXPECT_EQ(prompter.asked[0].title, "KELVANE Error");
    // rfind with position 0 finds a match only at the very start, so this checks the prefix and
    // leaves the rest of the message open.
    EXPECT_EQ(prompter.asked[0].text.rfind("Error: \n", 0), 0u);
    EXPECT_EQ(dialog->GetPlotManager().Plots()[0].curves.Count(), 0);
    // The next request succeeds again.
    dialog->loadStepChoice.Set(1);
    EXPECT_EQ(prompter.asked.size(), 1u);
}

TEST_F(ResolvedDialogDisplay, SlipTypePreviewAsksOneTablePerTickedType)
{
    auto* dialog = Open<KsResolvedSlipSysDialog>();
    // Opening the dialog has already requested tables, so the preview's requests are counted from
    // here.
    const int before = core.CountOf("GetResolvedSifTable");
    auto* box = new FX::FXVerticalFrame(window);
    dialog->MakePreview(kKrss | kSppp | kFwd | kRev, box);
    ASSERT_EQ(core.CountOf("GetResolvedSifTable"), before + 2);
    // Forward, then reverse; the core prefers FWD over the MAX the dialog adds.
    const auto& calls = core.calls;
    std::vector<int> flags;
    // The core's list mixes all operations in call order. Once filtered to this one, the last two
    // entries are the preview's requests.
    for (const auto& c : calls)
        if (c.op == "GetResolvedSifTable") flags.push_back(std::stoi(c.args.at(4)));
    EXPECT_EQ(flags[flags.size() - 2], kKrss | kSppp | kFwd | kMax);
    EXPECT_EQ(flags.back(), kKrss | kSppp | kRev | kMax);
    // Deleting the frame also deletes the preview widgets created inside it.
    delete box;
}

TEST_F(ResolvedDialogDisplay, WritingHandsTheChoicesToTheCore)
{
    auto* dialog = Open<KsResolvedSlipSysDialog>();
    dialog->loadStepChoice.Set(1);
    const int flags = kTab | kKrss | kSppp | kFwd | kCrd;
    dialog->WriteFile("out.txt", flags, nullptr, KTools::String());
    EXPECT_FALSE(core.written.omit_step);
    EXPECT_EQ(core.written.crack_step, 1);
    EXPECT_EQ(core.written.front_id, 0);
    EXPECT_EQ(core.written.load_step, 2);
    EXPECT_EQ(core.written.load_substep, 0);
    // The flags reach the writer unchanged: kMax, which table requests get added, is absent here.
    EXPECT_EQ(core.written.flags, static_cast<std::uint32_t>(flags));

    // The first dialog makes room: the second's view is painted (and fitted) only once shown.
    dialog->hide();
    auto* path = Open<KsResolvedPathDialog>();
    path->WriteFile("path.txt", flags, nullptr, KTools::String());
    // A path runs across the growth steps, so no single crack step is named and -1 is written. The
    // sub-step is -1 too, where the front dialog wrote code 0.
    EXPECT_EQ(core.written.crack_step, -1);
    EXPECT_EQ(core.written.front_id, 0);
    EXPECT_EQ(core.written.load_step, 3);
    EXPECT_EQ(core.written.load_substep, -1);
}

TEST_F(ResolvedDialogDisplay, MaximumDirectionPlotsTheFourPlanesWithTheirLabels)
{
    auto* dialog = Open<KsResolvedMaxDirDialog>();
    EXPECT_EQ(dialog->Items().size(), 5u);
    const auto& call = core.LastCall("GetResolvedMaxDirTable");
    EXPECT_EQ(Arg(call, 2), 3);
    EXPECT_EQ(Arg(call, 4), 968);  // K_RSS and the four planes, no slip type added
    const PlotParams& plot = dialog->GetPlotManager().Plots()[0];
    ASSERT_EQ(plot.names.Count(), 4);
    EXPECT_EQ(std::string(plot.names[1].c_str()), "$\\left( 1\\overline1\\overline1 \\right)$");
    // The plots for all planes, the maximum and alpha take tabs 0 to 2, which puts the table at 3.
    dialog->SetCurrentTab(3);
    dialog->UpdateCurrentItem();
    EXPECT_EQ(Arg(core.LastCall("GetResolvedMaxDirTable"), 4), 0x100FC8 | kUnits);  // with unit labels
    Screenshot("/tmp/resolved_screens/resolved_max_dir.png");
}

TEST_F(ResolvedDialogDisplay, SlipSystemsAlongAPathOpenOnTheSumAndKeepOnePlaneBit)
{
    auto* dialog = Open<KsResolvedPathDialog>();
    ASSERT_EQ(dialog->Items().size(), 6u);
    EXPECT_EQ(dialog->Items()[3]->Kind(), PlotDialogItem::kPath);
    EXPECT_NE(dialog->PathPanel(), nullptr);
    EXPECT_EQ(dialog->loadStepChoice.Get(), 2);  // both crack steps have two load steps: the sum
    const auto& call = core.LastCall("GetResolvedSifPathTable");
    EXPECT_EQ(Arg(call, 0), 3);
    EXPECT_EQ(Arg(call, 1), -1);
    EXPECT_EQ(Arg(call, 2), kKrss | kSppp | kMax);
    EXPECT_EQ(dialog->GetPlotManager().Plots()[0].curves.Count(), 3);
    Screenshot("/tmp/resolved_screens/resolved_path.png");

    auto* plot = static_cast<PlotDialogPlotItem*>(dialog->Items()[0].get());
    dialog->planeChoice.Set(kSPath);
    EXPECT_EQ(plot->tableFlags, kKrss | kSPath);
    // The legend goes by the plane choice and not by the number of curves: the fake core still
    // answers kSPath with three columns.
    EXPECT_EQ(plot->legend, nullptr);
    dialog->planeChoice.Set(kSnpn);
    EXPECT_EQ(plot->tableFlags, kKrss | kSnpn);
    dialog->loadStepChoice.Set(0);
    EXPECT_EQ(Arg(core.LastCall("GetResolvedSifPathTable"), 0), 1);
}

TEST_F(ResolvedDialogDisplay, MaximumDirectionAlongAPathAsksForMaterialOneAndNoAlpha)
{
    auto* dialog = Open<KsResolvedPathMaxDirDialog>();
    // Without the alpha plot the table moves up to tab 2, and the path tab follows at 3. The total
    // is still five, as in the front dialog.
    ASSERT_EQ(dialog->Items().size(), 5u);
    EXPECT_EQ(dialog->Items()[3]->Kind(), PlotDialogItem::kPath);
    const auto& call = core.LastCall("GetResolvedMaxDirPathTable");
    EXPECT_EQ(Arg(call, 0), 1);
    EXPECT_EQ(Arg(call, 1), 3);
    EXPECT_EQ(Arg(call, 2), -1);
    EXPECT_EQ(Arg(call, 3), 968);
    dialog->SetCurrentTab(2);
    dialog->UpdateCurrentItem();
    // Compared with the front dialog's table request, this one lacks just the bit 0x800.
    EXPECT_EQ(Arg(core.LastCall("GetResolvedMaxDirPathTable"), 3), 0x1007C8 | kUnits);  // with unit labels
    Screenshot("/tmp/resolved_screens/resolved_path_max_dir.png");
}

}  // namespace
