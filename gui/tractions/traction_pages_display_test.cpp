// The distribution pages on a display (run under xvfb-run): each built in a step dialog of a
// wizard, shown without its modal loop and worked through its widgets. Values are checked
// against the entries typed and, for the 2-D table, against the closed form that made the file.
// Captures go to /tmp/tractpages_screens/.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/bcs/select_surface.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/plots/float_table.hpp"
#include "gui/kit/tables/kel_interp_table.hpp"
#include "gui/tractions/models/traction_keys.hpp"
#include "gui/tractions/traction_pages.hpp"
#include "ktools/fem/fem_model.hpp"
#include "testsupport/windows/kit_widget_lookup.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::String;

// The pages and step dialogs made here with new belong to the wizard's base, so the tests don't
// delete them.
class TractionPagesTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KelTest::KitWindowTest::SetUp();
        Show();
        std::filesystem::create_directories(kScreens);
    }

    // Shows the step dialog of `wizard`'s last page and keeps a capture of it as `name`.
    void ShowStep(KELVsWizard& wizard, const std::string& name)
    {
        // The last step is the one made most recently, so a test with several pages shows the one
        // it added last. There must be at least one step, or the index would be -1.
        FX::FXDialogBox* step = wizard.steps[wizard.steps.Count() - 1];
        Show(step);
        // The default size counts only above 400 by 200: a default of 350 by 260 gives 400 by 260.
        step->resize(std::max(step->getDefaultWidth(), 400), std::max(step->getDefaultHeight(), 200));
        RunIdle();
        step->layout();
        RepaintAll(step);
        // Passing true waits until the X server has carried out the drawing, so that the capture
        // below doesn't read a half-painted window.
        app->flush(true);
        RunIdle();
        if (name.empty()) return;
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, step->getWidth(), step->getHeight());
        Capture(image, step);
        Keep(image, std::string(kScreens) + "/" + name);
    }

    // Paints `widget` and its children as they are now, so that a step whose layout just changed
    // is captured whole.
    static void RepaintAll(FX::FXWindow* widget)
    {
        // update() marks the widget as dirty and repaint() paints what is marked, so both are
        // needed. Children are windows of their own in FOX and aren't covered by this, hence the
        // walk down the tree.
        widget->update();
        widget->repaint();
        for (FX::FXWindow* child = widget->getFirst(); child != nullptr; child = child->getNext()) RepaintAll(child);
    }

    static constexpr const char* kScreens = "/tmp/tractpages_screens";
};

TEST_F(TractionPagesTest, ANewPolynomialPageShowsOrderThreeAndKeepsNextDisabled)
{
    KELVsWizard wizard(window);
    auto* page = new Polynomial1DPressPanel(wizard.NewStepFrame(), &wizard);
    wizard.AddPage(page, "Polynomial", "Poly1D", KELSuccessorList{"Temp", ""});
    EXPECT_EQ(wizard.GetInt(TractionKeys::kPoly1DPolyOrder), 3);
    ASSERT_NE(wizard.DataOfKind(TractionKeys::kPoly1DCoeffs, KELDataMixin::kDoubleList), nullptr);
    ShowStep(wizard, "");
    page->Activate();
    FloatTable* table = page->Table();
    ASSERT_EQ(table->getNumRows(), 4);
    EXPECT_EQ(table->getColumnText(0), FX::FXString("a"));
    for (int row = 0; row < 4; ++row) EXPECT_EQ(table->getRowText(row), FX::FXString(std::to_string(row).c_str()));
    // Three things are lacking at once, a force direction, a variation direction and the
    // coefficients, and each has its own warning.
    EXPECT_FALSE(page->IsValid());
    EXPECT_TRUE(page->ForceWarning()->shown());
    EXPECT_TRUE(page->VariationWarning()->shown());
    EXPECT_TRUE(page->TableWarning()->shown());
    ShowStep(wizard, "polynomial_page_new.png");

    // A non-zero b hides only its warning.
    page->ForceDir(1).Set(2.0);
    EXPECT_FALSE(page->IsValid());
    EXPECT_FALSE(page->ForceWarning()->shown());
    EXPECT_TRUE(page->VariationWarning()->shown());
    EXPECT_TRUE(page->TableWarning()->shown());
}

TEST_F(TractionPagesTest, PolynomialCoefficientsSurviveAnOrderChangeAndABadCellIsNeverRead)
{
    KELVsWizard wizard(window);
    auto* page = new Polynomial1DPressPanel(wizard.NewStepFrame(), &wizard);
    wizard.AddPage(page, "Polynomial", "Poly1D", KELSuccessorList{"Temp", ""});
    ShowStep(wizard, "");
    page->Activate();
    FloatTable* table = page->Table();
    table->setItemText(0, 0, "1.5");
    // Order 1 leaves two rows and drops the others. Row 0 stays in the table throughout, so its
    // 1.5 must still be there when order 3 brings back four rows; the rows that return were not
    // filled and must be empty.
    page->Order().Set(1);
    EXPECT_EQ(table->getNumRows(), 2);
    page->Order().Set(3);
    ASSERT_EQ(table->getNumRows(), 4);
    EXPECT_EQ(table->getItemText(0, 0), FX::FXString("1.5"));
    for (int row = 1; row < 4; ++row) EXPECT_TRUE(table->getItemText(row, 0).empty());

    // Both directions are made non-zero first, so that the coefficient cells alone decide whether
    // the page is valid.
    page->ForceDir(0).Set(1.0);
    page->VariationDir(2).Set(1.0);
    // The decimal comma makes this cell no number, and taking just its leading 1 would be wrong.
    // The other two cells check that an integer and an exponent form are accepted.
    table->setItemText(1, 0, "1,5");
    table->setItemText(2, 0, "3");
    table->setItemText(3, 0, "-4e-1");
    EXPECT_FALSE(page->IsValid());
    EXPECT_TRUE(page->TableWarning()->shown());
    EXPECT_EQ(table->getItem(1, 0)->getIcon() != nullptr, true);
    ShowStep(wizard, "polynomial_page_bad_cell.png");

    table->setItemText(1, 0, "2");
    EXPECT_TRUE(page->IsValid());
    EXPECT_FALSE(page->TableWarning()->shown());
    EXPECT_EQ(table->getItem(1, 0)->getIcon(), nullptr);
    // Apply carries the cells over to the wizard's list, so the entry is looked up after it. The
    // cast must match the kind asked for: kDoubleList means a KTools::List<double>.
    page->Apply();
    const auto* coefficients = static_cast<KTools::List<double>*>(
        wizard.DataOfKind(TractionKeys::kPoly1DCoeffs, KELDataMixin::kDoubleList));
    ASSERT_NE(coefficients, nullptr);
    ASSERT_EQ(coefficients->Count(), 4);
    EXPECT_EQ((*coefficients)[0], 1.5);
    EXPECT_EQ((*coefficients)[1], 2.0);
    EXPECT_EQ((*coefficients)[2], 3.0);
    EXPECT_EQ((*coefficients)[3], -0.4);

    // A list of two shown with order 3 leaves rows 2 and 3 to fill.
    wizard.SetDoubles(TractionKeys::kPoly1DCoeffs, KTools::List<double>{7.0, 8.0});
    page->Activate();
    EXPECT_EQ(table->getItemText(0, 0), FX::FXString("7"));
    EXPECT_EQ(table->getItemText(1, 0), FX::FXString("8"));
    EXPECT_TRUE(table->getItemText(2, 0).empty());
    EXPECT_FALSE(page->IsValid());

    // Order -1 gives -1 + 1 = 0 rows. No cell is bad then, yet a page without coefficients must
    // not pass as valid.
    page->Order().Set(-1);
    EXPECT_EQ(table->getNumRows(), 0);
    EXPECT_FALSE(page->IsValid());
}

// Moving a point along the axis doesn't change its distance from it, so the offset in that
// direction has no effect. With axis 1 the label and field 1 are greyed, while fields 0 and 2 stay
// open.
TEST_F(TractionPagesTest, TheRadial1DOffsetAlongTheAxisIsDisabled)
{
    KELVsWizard wizard(window);
    auto* page = new Radial1DPressPanel(wizard.NewStepFrame(), &wizard);
    wizard.AddPage(page, "Radial", "Rad1D", KELSuccessorList{"Temp", ""});
    ShowStep(wizard, "radial_1d_page.png");
    page->Axis().Set(1);
    EXPECT_TRUE(page->OffsetLabel(0)->isEnabled());
    EXPECT_TRUE(page->OffsetField(0)->isEnabled());
    EXPECT_FALSE(page->OffsetLabel(1)->isEnabled());
    EXPECT_FALSE(page->OffsetField(1)->isEnabled());
    EXPECT_TRUE(page->OffsetField(2)->isEnabled());
    EXPECT_EQ(wizard.GetInt(TractionKeys::kRadial1DAxis), 1);
    EXPECT_NE(wizard.DataOfKind(TractionKeys::kRadial1DDistFunc, kTractionTableEntry), nullptr);
}

double Sigma(double r, double z) { return 100.0 - r * r + 3.0 * z; }

TEST_F(TractionPagesTest, Radial2DTableReadThroughTheButtonAndSavedGivesTheClosedFormBack)
{
    KELVsWizard wizard(window);
    auto* page = new Radial2DPressPanel(wizard.NewStepFrame(), &wizard);
    wizard.AddPage(page, "Radial", "Rad2D", KELSuccessorList{"Temp", ""});
    ShowStep(wizard, "");
    EXPECT_FALSE(page->SaveButton()->isEnabled());
    EXPECT_FALSE(page->IsValid());
    EXPECT_FALSE(page->SaveButton()->isEnabled());

    // The file written by hand: 7 radial distances by 5 axial coordinates, every value exact in
    // the six digits of the text.
    const std::string input = home + "/sigma.txt";
    {
        std::ofstream out(input);
        // The first line starts with a tab that leaves the corner empty, then come the axial
        // coordinates -2 to 2. Later lines hold a radial distance and its five values.
        for (int j = 0; j < 5; ++j) out << '\t' << (j - 2) * 1.0;
        out << '\n';
        for (int i = 0; i < 7; ++i) {
            const double r = 0.5 * i;
            out << r;
            for (int j = 0; j < 5; ++j) out << '\t' << Sigma(r, (j - 2) * 1.0);
            out << '\n';
        }
    }
    KelTest::ScriptedPrompter prompter;
    // The answer is queued before the command, since handle() runs it at once and the page asks
    // for the file name meanwhile.
    prompter.AnswerFile(input.c_str());
    page->handle(page, FXSEL(FX::SEL_COMMAND, Radial2DPressPanel::ID_READ_DATA), nullptr);
    EXPECT_TRUE(page->IsValid());
    EXPECT_TRUE(page->SaveButton()->isEnabled());
    ShowStep(wizard, "radial_2d_page.png");
    page->Apply();
    KTools::InterpTable table;
    page->GetDistribution(table);
    ASSERT_EQ(table.xs.Count(), 7);
    ASSERT_EQ(table.ys.Count(), 5);
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 5; ++j) {
            EXPECT_EQ(table.xs[i], 0.5 * i);
            EXPECT_EQ(table.ys[j], (j - 2) * 1.0);
            // The first index is the radial one, the second the axial one. ASSERT stops the test
            // on a null pointer before the next line dereferences it.
            ASSERT_NE(table.values.Lookup({i, j}), nullptr);
            EXPECT_EQ(*table.values.Lookup({i, j}), Sigma(0.5 * i, (j - 2) * 1.0));
        }

    // Saved as csv and read back: the same table.
    const std::string saved = home + "/sigma.csv";
    prompter.AnswerFile(saved.c_str());
    page->handle(page, FXSEL(FX::SEL_COMMAND, Radial2DPressPanel::ID_SAVE_DATA), nullptr);
    std::ifstream back(saved);
    ASSERT_TRUE(back.good());
    const TractionPages::RadialTableText text = TractionPages::ReadRadialTable(back);
    const std::optional<KTools::InterpTable> reread = TractionPages::RadialTableFromText(text);
    ASSERT_TRUE(reread.has_value());
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 5; ++j) EXPECT_EQ(*reread->values.Lookup({i, j}), Sigma(0.5 * i, (j - 2) * 1.0));
}

TEST_F(TractionPagesTest, ARadial2DCellThatIsNoNumberKeepsNextDisabledAndTheCopyUnchanged)
{
    KELVsWizard wizard(window);
    auto* page = new Radial2DPressPanel(wizard.NewStepFrame(), &wizard);
    wizard.AddPage(page, "Radial", "Rad2D", KELSuccessorList{"Temp", ""});
    ShowStep(wizard, "");
    // Tabs separate the cells, so 1,5 stays one cell and ends up at row 0, column 0; the other
    // values are good.
    std::istringstream file("\t0\t1\n0.5\t1,5\t2\n1\t3\t4\n");
    page->ReadData(file, "typed.txt");
    KELFloatTable* cells = page->Viewer()->Table();
    ASSERT_EQ(cells->getNumRows(), 2);
    EXPECT_EQ(cells->getItemText(0, 0), FX::FXString("1,5"));
    EXPECT_NE(cells->getItem(0, 0)->getIcon(), nullptr);
    EXPECT_FALSE(page->IsValid());
    EXPECT_TRUE(page->SaveButton()->isEnabled());  // a table of one row and one column was read
    ShowStep(wizard, "radial_2d_bad_cell.png");
    // Apply with a bad cell copies nothing, not even the good cells, so the distribution is still
    // empty.
    page->Apply();
    EXPECT_EQ(page->Distribution().xs.Count(), 0);

    // A file that is no table is reported and leaves the viewer as it was.
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(0);
    // The heading names two columns but the row has one value. Had it been loaded, one row would
    // show; the two rows found below prove that the earlier table is still in place.
    std::istringstream ragged("\t0\t1\n0.5\t1\n");
    page->ReadData(ragged, "ragged.txt");
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "File read Error");
    EXPECT_EQ(cells->getNumRows(), 2);
}

TEST_F(TractionPagesTest, ConstantPressureAndTheTemperatureRule)
{
    KELVsWizard wizard(window);
    int hasTemp = 1;
    int loadStep = -1;
    // The wizard is given addresses, so the later changes of hasTemp and loadStep reach NextPage
    // without new InsertData calls.
    wizard.InsertData(TractionKeys::kHasTemp, KELDataMixin::kInt, &hasTemp);
    wizard.InsertData(TractionKeys::kLoadStep, KELDataMixin::kInt, &loadStep);
    auto* page = new ConstPressPanel(wizard.NewStepFrame(), &wizard);
    wizard.AddPage(page, "Constant", "ConstP", KELSuccessorList{"Temp", ""});
    ShowStep(wizard, "constant_pressure_page.png");
    KELFloatFieldObs* field = dynamic_cast<KELFloatFieldObs*>(KelTest::FieldAfterLabel(page, "Pressure value "));
    ASSERT_NE(field, nullptr);
    page->Pressure().Set(5.0);
    EXPECT_EQ(wizard.GetDouble(TractionKeys::kPressValue), 5.0);
    // Successor 0 is Temp and 1 the end. Temp is asked for only when there are temperatures and
    // the load step is new (-1): an existing step 2, or no temperatures, leads to the end.
    EXPECT_EQ(page->NextPage(), 0);
    loadStep = 2;
    EXPECT_EQ(page->NextPage(), 1);
    hasTemp = 0;
    loadStep = -1;
    EXPECT_EQ(page->NextPage(), 1);
}

TEST_F(TractionPagesTest, SurfaceSelectionGoingBackClearsTheChoice)
{
    // Declared before the wizard, so that it is destroyed after the pages that are given its
    // address.
    KTools::FemModel model;
    KelTest::BlockMesher mesher(model);
    mesher.AddBlock(KTools::Vec3D(0, 0, 0), KTools::Vec3D(2, 2, 2), 2, 2, 2, KTools::FemModel::kBrick8);
    KELVsWizard wizard(window);
    auto* treat = new SurfTreatPanel(wizard.NewStepFrame(), &wizard);
    wizard.AddPage(treat, "Surface treatment", "SurfT", "SurfS");
    EXPECT_FALSE(treat->IsValid());
    EXPECT_EQ(treat->NextPage(), 0);
    auto* page = new SurfTreatSelectPanel(wizard.NewStepFrame(), &wizard, ViewCameraSet(), &model);
    wizard.AddPage(page, "Surfaces", "SurfS", KELSuccessorList{"Temp", ""});
    ShowStep(wizard, "");
    page->Activate();
    EXPECT_FALSE(page->IsValid());
    page->Picker()->handle(page->Picker(), FXSEL(FX::SEL_COMMAND, SelectSurface::ID_SELECT_ALL), nullptr);
    EXPECT_TRUE(page->IsValid());
    KTools::List<int> ids;
    page->SelectedSurfaces(ids);
    EXPECT_GT(ids.Count(), 0);
    ShowStep(wizard, "surface_select_page.png");
    // Going back drops the selection, so the page is invalid again until surfaces are chosen anew.
    page->LeaveBackwards();
    EXPECT_FALSE(page->IsValid());
}

}  // namespace
