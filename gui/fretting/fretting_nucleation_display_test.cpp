// The fretting nucleation wizard on a display: the model choices the result types allow, the
// roads through the pages, the parameters handed on in their order, the averaging page's
// spheres, the results page's surface names and facet drawing, a load-step search that finds
// no damaging pair and a contact-data builder that throws. Every wizard is deleted in its test,
// so that the teardown runs under the address sanitizer too. Each page kept as a picture.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "fracture/fretting/fret_contact_data.hpp"
#include "gui/fretting/fretting_nucleation_views.hpp"
#include "gui/fretting/fretting_nucleation_wizard.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/tables/kel_interp_func.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using KTools::ResultsId;
using KTools::String;
using KTools::Vec3D;

const char* const kScreens = "/tmp/fretnuc_screens";

// Ends the toolkit's own event loop after a while: that loop, unlike the pumping of events,
// also runs the idle layout of a window that changed its size.
class LoopStopper : public FX::FXObject {
public:
    long handle(FX::FXObject*, FX::FXSelector, void*) override
    {
        done = 1;
        return 1;
    }
    FX::FXuint done = 0;
};

// A life model whose Compute gives the critical parameter of a table by load-step pair.
class PairTableLife : public Fretting::FrettingNucleationLife {
public:
    bool Compute() override
    {
        ++computes;
        worst_param = 0.0;
        return true;
    }
    static int computes;
};
int PairTableLife::computes = 0;

// A life model whose Compute gives the cycles of four contact nodes, the last one 1e9 (no
// nucleation there).
class FourNodeLife : public Fretting::FrettingNucleationLife {
public:
    bool Compute() override
    {
        const double cycles[4] = {1e3, 1e4, 1e5, 1e9};
        const Vec3D at[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        contact_cycles = KTools::Dict<Fretting::FacetNode, double>();
        for (int i = 0; i < 4; ++i) contact_cycles.Insert(Fretting::FacetNode::Node(i + 1, at[i]), cycles[i]);
        return true;
    }
};

int Count(const DisplayObject& display, const char* group, int what)
{
    const DisplayObject::Group* g = display.Groups().Lookup(group);
    if (g == nullptr) return -1;
    switch (what) {
    case 0: return g->markers ? g->markers->Count() : 0;
    case 1: return g->vectors ? g->vectors->Count() : 0;
    case 2: return (g->triangles ? g->triangles->Count() : 0) + (g->transTriangles ? g->transTriangles->Count() : 0);
    case 3: return g->texts ? g->texts->Count() : 0;
    case 4: return g->screenTexts ? g->screenTexts->Count() : 0;
    default: return 0;
    }
}

class NucleationWizardTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        Show();
        std::filesystem::create_directories(kScreens);
        record.model_file = "contact.cdb";
        record.load_cases = KTools::List<ResultsId>{{1, 0}, {2, 0}};
        record.load_case_count = 2;
        record.first_load_case = {1, 0};
        record.last_load_case = {2, 0};
    }

    // Results of the given kinds, nothing stored under them.
    void WithResults(bool stress, bool strain)
    {
        results = KTools::FemResults();
        results.AddResultType(KTools::FemResults::kDisplacement, 0);
        if (stress) results.AddResultType(KTools::FemResults::kStress, 0);
        if (strain) results.AddResultType(KTools::FemResults::kTotalStrain, 0);
    }

    FrettingNucleationWizard* Make()
    {
        auto* wizard = new FrettingNucleationWizard(window, "Fretting nucleation", ViewCameraSet(), nullptr, nullptr,
                                                    nullptr, &results, nullptr, &record);
        // No analysis behind the record: the contact data is there already and the models
        // compute nothing.
        wizard->contourPage->contactBuilder = [](Fretting::FretModelData&) {};
        wizard->contourPage->modelFactory = [](int, const KTools::Dict<String, double>&, int) {
            return std::make_unique<Fretting::FrettingNucleationLife>();
        };
        return wizard;
    }

    // A wizard whose contours come from the four-node life model, shown and walked to its
    // contour page.
    FrettingNucleationWizard* WalkToFourNodeContours()
    {
        FrettingNucleationWizard* wizard = Make();
        wizard->contourPage->modelFactory = [](int, const KTools::Dict<String, double>&, int) {
            return std::make_unique<FourNodeLife>();
        };
        Show(wizard);
        Next(wizard);
        Next(wizard);
        return wizard;
    }

    // Next and Back as the buttons send them; the switcher then lays out (showing the new page,
    // hiding the old) and the page is painted.
    void Next(FrettingNucleationWizard* wizard)
    {
        wizard->handle(wizard, FXSEL(FX::SEL_COMMAND, KELWizard::ID_NEXT), nullptr);
        Settle(wizard);
    }
    void Back(FrettingNucleationWizard* wizard)
    {
        wizard->handle(wizard, FXSEL(FX::SEL_COMMAND, KELWizard::ID_BACK), nullptr);
        Settle(wizard);
    }
    void Settle(FrettingNucleationWizard* wizard)
    {
        if (wizard->id() != 0) RunLoop(150);
    }
    static bool On(FrettingNucleationWizard* wizard, KELWizardPanel* page)
    {
        return wizard->GetCurrentPage() == page->pageIndex;
    }
    // Whether Finish is enabled, as the toolkit's update would set it.
    static bool FinishEnabled(FrettingNucleationWizard* wizard)
    {
        wizard->finishButton->enable();
        wizard->handle(wizard->finishButton, FXSEL(FX::SEL_UPDATE, FX::FXDialogBox::ID_ACCEPT), nullptr);
        return wizard->finishButton->isEnabled();
    }

    // The toolkit's own loop for `ms` milliseconds.
    void RunLoop(int ms)
    {
        LoopStopper stopper;
        app->addTimeout(&stopper, 0, ms);
        app->runUntil(stopper.done);
    }

    static void UpdateTree(FX::FXWindow* window)
    {
        window->update();
        for (FX::FXWindow* child = window->getFirst(); child != nullptr; child = child->getNext()) UpdateTree(child);
    }

    void Picture(FrettingNucleationWizard* wizard, const std::string& name)
    {
        wizard->move(0, 0);
        RunLoop(300);
        app->forceRefresh();  // the buttons as the toolkit's update cycle sets them
        // A page just switched to is mapped without exposures here: every widget asks for
        // its paint.
        UpdateTree(wizard);
        EXPECT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, wizard->getWidth(), wizard->getHeight());
        Capture(image, wizard);
        Keep(image, std::string(kScreens) + "/" + name);
        EXPECT_GT(DarkPixels(image, wizard, wizard), 100) << name << " shows text";
    }

    Fretting::FretModelData record;
    KTools::FemResults results;
};

TEST_F(NucleationWizardTest, TheResultTypesDecideTheModelsOffered)
{
    struct Case {
        const char* what;
        bool stress, strain;
        std::vector<bool> enabled;  // by model code
        int selected;
    };
    const std::vector<Case> cases = {
        {"stresses and strains", true, true, {true, true, true, true, true}, 0},
        {"no strains: both SWT models off", true, false, {true, true, false, true, false}, 0},
        {"no stresses: Ruiz-Chen alone", false, true, {false, false, false, true, false}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WithResults(c.stress, c.strain);
        FrettingNucleationWizard* wizard = Make();
        for (int i = 0; i < 5; ++i) EXPECT_EQ(wizard->modelPage->choices[i]->isEnabled(), c.enabled[i]) << i;
        EXPECT_EQ(wizard->GetInt("nucleation_model"), c.selected);
        if (c.stress && c.strain) {
            Show(wizard);
            Picture(wizard, "nucleation_model_page.png");
            // Each model page as a picture.
            static const char* const files[5] = {"nucleation_equivalent_stress_page.png",
                                                 "nucleation_critical_shear_page.png", "nucleation_swt_page.png",
                                                 "", "nucleation_modified_swt_page.png"};
            for (int code : {0, 1, 2, 4}) {
                wizard->SetInt("nucleation_model", code);
                Next(wizard);
                EXPECT_TRUE(On(wizard, wizard->lifePages[code])) << code;
                Picture(wizard, files[code]);
                Back(wizard);
            }
        }
        if (!c.stress) {
            Show(wizard);
            Next(wizard);
            EXPECT_TRUE(On(wizard, wizard->lifePages[3])) << "Next leads to the Ruiz-Chen page";
            Picture(wizard, "nucleation_ruiz_page.png");
        }
        delete wizard;
    }
}

TEST_F(NucleationWizardTest, AveragingAndResidualStressChooseTheRoad)
{
    WithResults(true, true);
    FrettingNucleationWizard* wizard = Make();
    Show(wizard);
    EXPECT_TRUE(On(wizard, wizard->modelPage));

    // Averaged at the nodes: the averaging page, then the results page.
    Next(wizard);
    ASSERT_TRUE(On(wizard, wizard->lifePages[0]));
    Picture(wizard, "nucleation_equivalent_stress_averaged.png");
    wizard->averaging.Set(2);
    Next(wizard);
    ASSERT_TRUE(On(wizard, wizard->scalePage));
    Picture(wizard, "nucleation_scale_page.png");
    Next(wizard);
    ASSERT_TRUE(On(wizard, wizard->contourPage));
    EXPECT_TRUE(WaitFor([&] { return wizard->contourPage->painted; }, "the contour page's first paint"));
    EXPECT_TRUE(wizard->contourPage->painted) << "the first paint as the current page computes";
    Picture(wizard, "nucleation_contour_page.png");

    // Node values straight to the results page.
    Back(wizard);
    Back(wizard);
    ASSERT_TRUE(On(wizard, wizard->lifePages[0]));
    wizard->averaging.Set(0);
    Next(wizard);
    EXPECT_TRUE(On(wizard, wizard->contourPage));

    // Residual stress: the table page, the surface page, then by the averaging mode.
    Back(wizard);
    wizard->SetBool("add_residual", true);
    wizard->averaging.Set(2);
    Next(wizard);
    ASSERT_TRUE(On(wizard, wizard->residualPage));
    wizard->residualPage->editor->SetFunction(KTools::InterpFunc({0.0, 0.5}, {-300.0, 0.0}, 0));
    Picture(wizard, "nucleation_residual_page.png");
    Next(wizard);
    ASSERT_TRUE(On(wizard, wizard->residualSelectPage));
    EXPECT_EQ(std::string(wizard->messageLabel->getText().text()), "Shift+click to select");
    Picture(wizard, "nucleation_residual_surface_page.png");
    Next(wizard);
    EXPECT_TRUE(On(wizard, wizard->scalePage));
    EXPECT_EQ(std::string(wizard->messageLabel->getText().text()), "") << "leaving the picker clears the line";

    // The table stored by the forward step, and no faces picked.
    KTools::InterpFunc residual;
    KTools::List<int> faces{7};
    wizard->GetResidualInputs(residual, faces);
    ASSERT_EQ(residual.points.Count(), 2);
    EXPECT_EQ(residual.points[0].second, -300.0);
    EXPECT_EQ(faces.Count(), 0);
    delete wizard;
}

TEST_F(NucleationWizardTest, TheInputsComeInTheModelsKeyOrderWithScaleAndRotateLast)
{
    WithResults(true, true);
    FrettingNucleationWizard* wizard = Make();
    wizard->scalePage->length.Set(0.25);
    wizard->scalePage->rotation.Set(90.0);
    const FretGui::NucleationInputs seq = wizard->NucleationInputs();
    std::vector<std::string> keys;
    for (const auto& p : seq.parameters) keys.push_back(p.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "c", "d", "w", "alpha", "fs1", "scale", "rotate"}));
    EXPECT_EQ(seq.parameters[0].second, 52476.0);
    EXPECT_EQ(seq.parameters[4].second, 0.43);
    EXPECT_EQ(seq.parameters[7].second, 0.25);
    EXPECT_EQ(seq.parameters[8].second, 90.0);

    // The SWT page's a to d from its constants: sigma_f^2 / E, 2 B, sigma_f epsilon_f, B + C.
    wizard->SetInt("nucleation_model", 2);
    wizard->averaging.Set(1);
    wizard->addResidual.Set(true);
    int code = -1, averaging = -1;
    KTools::Dict<String, double> parameters;
    parameters.Insert("a", -1.0);
    String saveFile = "x";
    bool residual = false;
    wizard->GetNucleationInputs(code, averaging, parameters, saveFile, residual);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(averaging, 1);
    EXPECT_TRUE(residual);
    EXPECT_EQ(saveFile, String(""));
    EXPECT_NEAR(*parameters.Lookup("a"), 376.6 * 376.6 / 126100.0, 1e-12);
    EXPECT_NEAR(*parameters.Lookup("b"), 0.000356, 1e-15);
    EXPECT_NEAR(*parameters.Lookup("c"), 376.6 * 32.4, 1e-9);
    EXPECT_NEAR(*parameters.Lookup("d"), 0.000178 - 0.767, 1e-15);
    EXPECT_EQ(*parameters.Lookup("E"), 126100.0);
    EXPECT_EQ(*parameters.Lookup("rotate"), 90.0);
    delete wizard;
}

TEST_F(NucleationWizardTest, CurveFitTakesTheFourTermFitOrFallsBackToUserDefined)
{
    WithResults(true, true);
    record.raw_data.function_type = 1;
    record.raw_data.function_id = 2;  // a x^b + c x^d
    record.raw_data.coefficients = KTools::List<double>{100.0, -0.2, 5.0, -0.05};
    FrettingNucleationWizard* wizard = Make();
    NucleationLifePage& page = *wizard->lifePages[1];  // critical shear stress
    page.Activate();
    EXPECT_TRUE(page.curveFit->isEnabled());
    page.terms.Set(1);
    EXPECT_EQ(page.coefficients[0].Get(), 100.0);
    EXPECT_EQ(page.coefficients[3].Get(), -0.05);
    EXPECT_FALSE(page.coefficientFields[0]->isEditable());
    page.terms.Set(0);
    EXPECT_TRUE(page.coefficientFields[0]->isEditable());
    EXPECT_EQ(page.coefficients[0].Get(), 100.0) << "the fitted values stay";

    // A failed fit: the message, back to user-defined, curve-fit off until shown again.
    record.raw_data.coefficients.Clear();
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(FX::MBOX_CLICKED_OK);
    page.terms.Set(1);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Set coefficients");
    EXPECT_EQ(prompter.asked[0].text, "Can only set values from 4-term power law.");
    EXPECT_EQ(page.terms.Get(), 0);
    EXPECT_FALSE(page.curveFit->isEnabled());
    EXPECT_TRUE(page.coefficientFields[0]->isEditable());

    // Another fit than the four-term law: no curve-fit on showing.
    record.raw_data.function_id = 1;
    page.Activate();
    EXPECT_FALSE(page.curveFit->isEnabled());
    delete wizard;
}

TEST_F(NucleationWizardTest, TheAveragingPageDrawsOneSphereMarkerAndVectorPerEdgePosition)
{
    WithResults(true, true);
    Fretting::FretContactData& contact = record.contact_data;
    contact.eoc_points = KTools::List<Vec3D>{{0, 0, 0}, {1, 0, 0}};
    KTools::Basis frame;  // n = e2 = (0, 1, 0)
    contact.eoc_frames = KTools::List<KTools::Basis>{frame, frame};
    contact.eoc_projections = KTools::List<Vec3D>{{0, -0.1, 0}};
    FrettingNucleationWizard* wizard = Make();
    Show(wizard);
    wizard->SetInt("nucleation_model", 3);  // Ruiz-Chen always averages on the next page
    wizard->averaging.Set(2);
    Next(wizard);
    Next(wizard);
    ASSERT_TRUE(On(wizard, wizard->scalePage));
    ASSERT_TRUE(WaitFor([&] { return wizard->scalePage->painted; }, "the scale page's first paint"));
    NucleationScalePanel& page = *wizard->scalePage;
    ASSERT_TRUE(page.painted);
    EXPECT_TRUE(page.regionCheck->isEnabled()) << "averaging at the nodes offers the region";
    page.length.Set(0.2);
    page.showEdge.Set(true);
    page.showRegion.Set(true);
    const DisplayObject& display = *wizard->scaleDisplay;
    EXPECT_EQ(Count(display, "fretting_avg_eoc", 0), 3) << "two edge positions and one projection";
    EXPECT_EQ(Count(display, "fretting_avg_scale", 0), 2);
    EXPECT_EQ(Count(display, "fretting_avg_scale", 1), 2);
    EXPECT_EQ(Count(display, "fretting_avg_scale", 2), 2 * 320);
    // The marker of the second position at P + L n = (1, 0.2, 0).
    const auto& markers = *display.Groups().Lookup("fretting_avg_scale")->markers;
    EXPECT_NEAR(markers[1].pos.x, 1.0, 1e-15);
    EXPECT_NEAR(markers[1].pos.y, 0.2, 1e-15);
    Picture(wizard, "nucleation_scale_spheres.png");

    // Back to the node values: the region goes, and with it its switch.
    wizard->averaging.Set(0);
    page.Activate();
    EXPECT_FALSE(page.showRegion.Get());
    EXPECT_FALSE(page.regionCheck->isEnabled());
    EXPECT_LE(Count(display, "fretting_avg_scale", 2), 0);
    delete wizard;
}

TEST_F(NucleationWizardTest, TheResultsPageShortensLongNamesAndOutlinesManyFacets)
{
    WithResults(true, true);
    record.contact_data.contact_surface = "CONTACT_SIDE";       // 12 characters: whole
    record.contact_data.opposite_surface = "OPPOSITE_SIDE1";    // 14: first 3, "...", last 6
    FrettingNucleationWizard* wizard = Make();
    FrettingContourPanel& page = *wizard->contourPage;
    EXPECT_EQ(page.masterName, String("CONTACT_SIDE"));
    EXPECT_EQ(page.slaveName, String("OPP..._SIDE1"));
    Show(wizard);
    Next(wizard);
    Next(wizard);
    ASSERT_TRUE(On(wizard, wizard->contourPage));
    ASSERT_TRUE(WaitFor([&] { return page.painted; }, "the contour page's first paint"));
    ASSERT_TRUE(page.painted);

    struct Case {
        int facets;
        int triangles, vectors;
    };
    for (const Case& c : {Case{4999, 4999, 0}, Case{5000, 0, 15000}}) {
        SCOPED_TRACE(c.facets);
        KTools::List<Fretting::FacetNode> facets;
        for (int i = 0; i < c.facets; ++i) {
            Fretting::FacetNode f;
            f.elem_id = i + 1;
            f.node_ids = KTools::List<int>{3 * i + 1, 3 * i + 2, 3 * i + 3};
            f.node_points = KTools::List<Vec3D>{{double(i), 0, 0}, {double(i) + 1, 0, 0}, {double(i), 1, 0}};
            facets.Append(f);
        }
        record.contact_data.contact_facets = facets;
        page.masterSurface.Set(true);
        EXPECT_EQ(Count(*wizard->contourDisplay, "fretting_master", 2), c.triangles);
        EXPECT_EQ(Count(*wizard->contourDisplay, "fretting_master", 1), c.vectors);
        page.nucleationContours.Set(true);
        EXPECT_LE(Count(*wizard->contourDisplay, "fretting_master", 2), 0) << "the contours hide the surface";
        EXPECT_LE(Count(*wizard->contourDisplay, "fretting_master", 1), 0);
        page.nucleationContours.Set(false);
        page.masterSurface.Set(false);
    }
    delete wizard;
}

TEST_F(NucleationWizardTest, TheResultsPageLabelsAndBandsTheComputedCycles)
{
    WithResults(true, true);
    Fretting::FretContactData& contact = record.contact_data;
    contact.valid = true;
    const Vec3D corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    Fretting::FacetNode quad;
    quad.elem_id = 1;
    for (int i = 0; i < 4; ++i) {
        contact.contact_coords.Insert(i + 1, corners[i]);
        quad.node_ids.Append(i + 1);
        quad.node_points.Append(corners[i]);
    }
    contact.contact_facets.Append(quad);
    FrettingNucleationWizard* wizard = WalkToFourNodeContours();
    ASSERT_TRUE(On(wizard, wizard->contourPage));
    ASSERT_TRUE(WaitFor([&] { return wizard->contourPage->painted; }, "the contour page's first paint"));
    FrettingContourPanel& page = *wizard->contourPage;
    ASSERT_TRUE(page.painted);
    const DisplayObject& display = *wizard->contourDisplay;

    page.nucleationText.Set(true);
    EXPECT_EQ(Count(display, "fretting_text", 3), 3) << "1e9 cycles get no label";
    EXPECT_EQ(display.FindTextPositions("10000").Count(), 1);

    page.nucleationContours.Set(true);
    EXPECT_GT(Count(display, "fretting_contour", 2), 0);
    // Eleven numbers and the title "Seq cycles".
    EXPECT_EQ(Count(display, "fretting_legend", 4), 12);
    Picture(wizard, "nucleation_contours.png");
    delete wizard;
}

// Results but no contact facet to colour: the contours have no band, and the legend says
// "no data" over its title in place of a scale.
TEST_F(NucleationWizardTest, ContoursWithoutAFacetSayNoData)
{
    WithResults(true, true);
    record.contact_data.valid = true;
    FrettingNucleationWizard* wizard = WalkToFourNodeContours();
    ASSERT_TRUE(On(wizard, wizard->contourPage));
    ASSERT_TRUE(WaitFor([&] { return wizard->contourPage->painted; }, "the contour page's first paint"));
    FrettingContourPanel& page = *wizard->contourPage;
    const DisplayObject& display = *wizard->contourDisplay;
    page.nucleationContours.Set(true);
    EXPECT_LE(Count(display, "fretting_contour", 2), 0);
    ASSERT_EQ(Count(display, "fretting_legend", 4), 2);  // "no data" and the title
    const DisplayObject::Group* legend = display.Groups().Lookup("fretting_legend");
    EXPECT_STREQ((*legend->screenTexts)[0].text.CStr(), "no data");
    Picture(wizard, "nucleation_contours_no_data.png");
    delete wizard;
}

TEST_F(NucleationWizardTest, SaveToFileWritesTheTableAndNamesTheFileForTheCore)
{
    WithResults(true, true);
    FrettingNucleationWizard* wizard = Make();
    Show(wizard);
    Next(wizard);
    Next(wizard);
    ASSERT_TRUE(On(wizard, wizard->contourPage));
    ASSERT_TRUE(WaitFor([&] { return wizard->contourPage->painted; }, "the contour page's first paint"));
    ASSERT_TRUE(wizard->contourPage->painted);
    ASSERT_TRUE(record.life_model != nullptr);
    const std::string path = HomeFile("lives.txt", "");
    std::filesystem::remove(path);
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(path.c_str());
    wizard->contourPage->handle(wizard->contourPage, FXSEL(FX::SEL_COMMAND, FrettingContourPanel::ID_SAVE_TO_FILE),
                                nullptr);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(wizard->GetText("save_to_file"), String(path.c_str()));
    EXPECT_EQ(wizard->NucleationInputs().saveFile, String(path.c_str()));
    delete wizard;
}

TEST_F(NucleationWizardTest, ASearchWithoutADamagingPairKeepsThePairAndFinishOff)
{
    WithResults(true, true);
    record.load_cases = KTools::List<ResultsId>{{1, 0}, {2, 0}, {3, 0}};
    record.load_case_count = 3;
    record.multi_step = true;
    record.first_load_case = {1, 0};
    record.last_load_case = {3, 0};
    FrettingNucleationWizard* wizard = Make();
    PairTableLife::computes = 0;
    wizard->contourPage->modelFactory = [](int, const KTools::Dict<String, double>&, int) {
        return std::make_unique<PairTableLife>();
    };
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(FX::MBOX_CLICKED_OK);
    Show(wizard);
    Next(wizard);
    Next(wizard);
    ASSERT_TRUE(On(wizard, wizard->contourPage));
    ASSERT_TRUE(WaitFor([&] { return wizard->contourPage->painted; }, "the contour page's first paint"));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "no damaging load-step pair found");
    EXPECT_EQ(PairTableLife::computes, 3 + 1) << "three pairs, then the kept pair once";
    EXPECT_EQ(record.first_load_case, (ResultsId{1, 0}));
    EXPECT_EQ(record.last_load_case, (ResultsId{3, 0}));
    EXPECT_FALSE(FinishEnabled(wizard));
    Picture(wizard, "nucleation_no_pair.png");

    // Another input: computed again, and Finish waits for a pair still.
    Back(wizard);
    wizard->averaging.Set(1);
    prompter.Answer(FX::MBOX_CLICKED_OK);
    Next(wizard);
    EXPECT_TRUE(WaitFor([&] { return PairTableLife::computes >= 8; }, "the lives computed again"));
    EXPECT_EQ(PairTableLife::computes, 8);
    EXPECT_FALSE(FinishEnabled(wizard));
    delete wizard;
}

TEST_F(NucleationWizardTest, AThrowingContactBuilderShowsOneErrorBoxAndTheWizardStays)
{
    WithResults(true, true);
    FrettingNucleationWizard* wizard = Make();
    wizard->contourPage->contactBuilder = [](Fretting::FretModelData&) {
        throw std::runtime_error("no contact pair in the model");
    };
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(FX::MBOX_CLICKED_OK);
    Show(wizard);
    Next(wizard);
    Next(wizard);
    ASSERT_TRUE(WaitFor([&] { return !prompter.asked.empty(); }, "the error message"));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].kind, MessageKind::Error);
    EXPECT_EQ(prompter.asked[0].text, "no contact pair in the model");
    EXPECT_TRUE(On(wizard, wizard->contourPage));
    EXPECT_FALSE(FinishEnabled(wizard));
    delete wizard;
}

}  // namespace
