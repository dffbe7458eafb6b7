// The fitting-and-template wizard on a display (label gui, under xvfb-run): the step quantities
// a load schedule allows, the scale node only for a distance step, the factor table's shape,
// the factors loaded from the front multipliers and handed back, the template radius of one
// front or of all, and the fitting settings kept per front. Expected values are the inputs
// written by hand. A capture of the page is kept as PNG.
#include <filesystem>
#include <memory>
#include <string>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/growth_plan/fit_temp_wizard.hpp"
#include "gui/kit/tables/kel_chk_float_list.hpp"
#include "records/base/load_step_list.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/load_event.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/log_capture.hpp"

namespace {

using namespace FX;
using KTools::List;

// One cyclic event with a single Kmax case is enough to make the cycles choice available.
std::unique_ptr<LoadEvent> Cyclic()
{
    auto cycle = std::make_unique<SimpleCyclic>();
    cycle->kmaxCases.items.Append(LoadStepList::LoadStepItem(1, LoadStepList::NONE, 1.0, 1.0, 0.0));
    return cycle;
}

// All fronts go into step 0, which is therefore also the last step, the one StepFronts counts:
// History(3) gives 3.
CrackGrowth History(int fronts)
{
    CrackGrowth history;
    for (int f = 0; f < fronts; ++f) history.EnsureFront(0, f);
    return history;
}

// Both ends get the same extrapolation, so a later edit to one end shows up as a difference
// between them.
FitFrontParams::FitData Fit(int order, double extrapolation)
{
    FitFrontParams::FitData d;
    d.fitType = FitFrontParams::FIXED_ORDER_POLY;
    d.polyOrder = order;
    d.extrapolateStart = extrapolation;
    d.extrapolateEnd = extrapolation;
    d.discardStart = 1;
    d.discardEnd = 1;
    d.multPolyRatio = 5;
    d.mvPolyRange = 5;
    return d;
}

class FitTempWizardTest : public KelTest::KitWindowTest {
protected:
    void Build(int fronts)
    {
        // FOX needs the application's display resources before a window can be created. The
        // history below is a local that dies with this method, which works because the wizard
        // copies it.
        app->create();
        const CrackGrowth history = History(fronts);
        wizard = new FitTempWizard(window, "Fitting & template parameters", &history);
        wizard->create();
    }
    // The scale node is 0.25, unlike the constructor's 0.5, so reading 0.25 back proves that it
    // was loaded. The templates member is passed as it stands, so a test has to fill it first.
    void Load(const GrowthParams& growth, const List<FitFrontParams::FitData>& fits, const List<double>& factors,
              int extension = 0)
    {
        wizard->SetInputs(growth, fits, Msh3D::MeshParams(), templates, extension, 0.25, factors);
    }
    // The -1 defaults are values no test expects, so an output that GetResults failed to write
    // would be noticed.
    struct Results {
        List<FitFrontParams::FitData> fits;
        Msh3D::MeshParams mesh;
        TemplateParams templates;
        int extension = -1;
        double scaleNode = -1.0;
        List<double> factors;
    };
    Results Read()
    {
        Results r;
        wizard->GetResults(r.fits, r.mesh, r.templates, r.extension, r.scaleNode, r.factors);
        return r;
    }
    void Keep(const std::string& file)
    {
        Show(wizard);
        wizard->forceRefresh();
        wizard->repaint();
        // Capturing while a layout is still pending would record unplaced controls, hence the wait
        // for the layout chore to clear. A failed ASSERT leaves only this helper, not the calling
        // test.
        ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
        FXPNGImage image(app, nullptr, IMAGE_KEEP, wizard->getWidth(), wizard->getHeight());
        Capture(image, wizard);
        std::filesystem::create_directories("/tmp/fittemp_screens");
        // The qualification is needed because this class's own Keep hides the one of the base.
        KitWindowTest::Keep(image, "/tmp/fittemp_screens/" + file);
        wizard->hide();
    }
    void TearDown() override
    {
        // The wizard goes before the fixture's base is torn down. If Build never ran the pointer
        // is null, and deleting null does nothing.
        delete wizard;
        wizard = nullptr;
        KitWindowTest::TearDown();
    }

    TemplateParams templates;
    FitTempWizard* wizard = nullptr;
};

TEST_F(FitTempWizardTest, TheLoadScheduleDecidesTheStepQuantities)
{
    Build(1);
    FitTempPanel& page = *wizard->page;

    GrowthParams cyclic;
    cyclic.growth_type = GrowthParams::GrowthType::SUBCRITICAL;
    cyclic.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    cyclic.load_schedule_data->AddEvent(Cyclic());
    Load(cyclic, {}, {});
    EXPECT_TRUE(page.distanceButton->isEnabled());
    EXPECT_TRUE(page.cyclesButton->isEnabled());
    EXPECT_FALSE(page.timeButton->isEnabled());

    // The second load on the same page checks that a choice allowed earlier is taken away again.
    GrowthParams none;
    none.growth_type = GrowthParams::GrowthType::SUBCRITICAL;
    Load(none, {}, {});
    EXPECT_TRUE(page.distanceButton->isEnabled());
    EXPECT_FALSE(page.cyclesButton->isEnabled());
    EXPECT_FALSE(page.timeButton->isEnabled());
}

TEST_F(FitTempWizardTest, ScaleNodeOnlyForADistanceStep)
{
    Build(1);
    FitTempPanel& page = *wizard->page;
    Load(GrowthParams(), {}, {}, 0);
    EXPECT_TRUE(page.scaleNodeField->isEnabled());
    EXPECT_TRUE(page.scaleNodeLabel->isEnabled());
    EXPECT_EQ(page.scaleNode.Get(), 0.25);
    // Set directly on the value: the enable group watches extensionType itself, so no Update of
    // the page is involved.
    page.extensionType.Set(1);
    EXPECT_FALSE(page.scaleNodeField->isEnabled());
    EXPECT_FALSE(page.scaleNodeLabel->isEnabled());
    page.extensionType.Set(2);
    EXPECT_FALSE(page.scaleNodeField->isEnabled());
    page.extensionType.Set(0);
    EXPECT_TRUE(page.scaleNodeField->isEnabled());
    const Results r = Read();
    EXPECT_EQ(r.extension, 0);
    EXPECT_EQ(r.scaleNode, 0.25);
}

TEST_F(FitTempWizardTest, OneFrontHasNoTableAndYieldsOneFactor)
{
    Build(1);
    // Both lists are empty, yet one fitting record and one factor come back, because the page
    // fills in defaults per front of the history.
    Load(GrowthParams(), {}, {});
    EXPECT_EQ(wizard->page->factorTable, nullptr);
    const Results r = Read();
    ASSERT_EQ(r.factors.Count(), 1);
    EXPECT_EQ(r.factors[0], 1.0);
    EXPECT_EQ(r.fits.Count(), 1);
}

TEST_F(FitTempWizardTest, ThreeFrontsLoadAndHandBackTheirFactors)
{
    Build(3);
    FitTempPanel& page = *wizard->page;
    // The 0.0 of the second front must load as an unchecked row, the other two as checked ones.
    Load(GrowthParams(), {}, {1.0, 0.0, 2.5});
    ASSERT_NE(page.factorTable, nullptr);
    EXPECT_EQ(page.factorTable->Core()->getVisibleRows(), 2);
    EXPECT_EQ(page.factorTable->Core()->getNumRows(), 3);
    // Fewer than ten fronts: no "Select all" row.
    EXPECT_FALSE(page.factorTable->getLast()->shown());
    const bool checked[3] = {true, false, true};
    const double values[3] = {1.0, 0.0, 2.5};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(page.factorTable->Core()->CheckItem(i)->IsChecked(), checked[i]) << i;
        EXPECT_EQ(page.growthFactors.Checked(i), checked[i]) << i;
        EXPECT_EQ(page.growthFactors.Value(i), values[i]) << i;
    }
    Keep("fit_temp_wizard.png");

    // Front 2 checked again with 0.5, front 3 unchecked: the factors (1.0, 0.5, 0).
    page.growthFactors.Value(1) = 0.5;
    page.growthFactors.SetChecked(1, true);
    // The entry keeps its value 2.5; the 0 expected below comes from the cleared flag alone.
    page.growthFactors.SetChecked(2, false);
    const Results r = Read();
    ASSERT_EQ(r.factors.Count(), 3);
    EXPECT_EQ(r.factors[0], 1.0);
    EXPECT_EQ(r.factors[1], 0.5);
    EXPECT_EQ(r.factors[2], 0.0);

    // A checked 0 is handed over as 0 and logged.
    page.growthFactors.Value(0) = 0.0;
    // Starts after the earlier Read, so only the next one is counted. Just one warning is due:
    // entry 0 is checked with 0, entry 1 has 0.5 and entry 2 is unchecked.
    KelTest::LogCapture log;
    const Results zero = Read();
    EXPECT_EQ(zero.factors[0], 0.0);
    EXPECT_EQ(log.Warnings("Crack growth flag is true, but factor = 0.0"), 1);
}

TEST_F(FitTempWizardTest, TheRadiusOfOneFrontOrOfAll)
{
    Build(3);
    FitTempPanel& page = *wizard->page;
    templates.radius_type = TemplateParams::ABSOLUTE;
    templates.radii = {0.1, 0.1, 0.1};
    Load(GrowthParams(), {}, {});
    // A precondition: with the switch on, the 0.3 below would reach all fronts.
    ASSERT_FALSE(page.setAll.Get());
    // The front has to be selected before the radius is set, as an edit is stored for the front
    // selected at that moment.
    page.frontSelector.Set(1);
    page.radius.Set(0.3);
    Results r = Read();
    ASSERT_EQ(r.templates.radii.Count(), 3);
    EXPECT_EQ(r.templates.radii[0], 0.1);
    EXPECT_EQ(r.templates.radii[1], 0.3);
    EXPECT_EQ(r.templates.radii[2], 0.1);

    // Front 1 shows its own radius again; "Set all fronts" gives every front the one shown.
    page.frontSelector.Set(0);
    EXPECT_EQ(page.radius.Get(), 0.1);
    // Switching on while 0.1 is shown already applies to all fronts; the next edit then gives each
    // 0.2, and the 0.3 of the second front is gone.
    page.setAll.Set(true);
    page.radius.Set(0.2);
    r = Read();
    ASSERT_EQ(r.templates.radii.Count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.templates.radii[i], 0.2) << i;
}

TEST_F(FitTempWizardTest, FittingSettingsStayWithTheirFront)
{
    Build(2);
    FitTempPanel& page = *wizard->page;
    Load(GrowthParams(), {Fit(2, 1.0), Fit(3, 4.0)}, {});
    EXPECT_TRUE(page.autoAdjust.Get());
    // In individual mode an edit belongs to the shown front only, which the unchanged order 2 of
    // front 0 confirms later.
    page.applyTo.Set(FittingOptionsData::kApplyIndividual);
    page.frontShown.Set(1);
    EXPECT_EQ(page.polyOrder.Get(), 3);
    EXPECT_EQ(page.extrapStart.Get(), 4.0);
    // Each edit is stored as it is made: the order through StoreCurrentFront, the extrapolation
    // through StoreExtrapolation. Returning to front 0 therefore loses nothing of front 1.
    page.polyOrder.Set(1);
    page.extrapEnd.Set(2.5);
    page.frontShown.Set(0);
    EXPECT_EQ(page.polyOrder.Get(), 2);
    const Results r = Read();
    ASSERT_EQ(r.fits.Count(), 2);
    EXPECT_EQ(r.fits[0].polyOrder, 2);
    EXPECT_EQ(r.fits[0].extrapolateEnd, 1.0);
    EXPECT_EQ(r.fits[1].polyOrder, 1);
    // Only the end was edited, so the start must still be the loaded 4.0.
    EXPECT_EQ(r.fits[1].extrapolateStart, 4.0);
    EXPECT_EQ(r.fits[1].extrapolateEnd, 2.5);
    // Fit does not set this flag; SetInputs switches autoAdjust on for the page, and it comes back
    // in the record.
    EXPECT_TRUE(r.fits[0].autoAdjustFit);
}

}  // namespace
