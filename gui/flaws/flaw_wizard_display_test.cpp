// The flaw wizard on a display (label gui, under xvfb-run), walked through its real pages with
// the wizard's button messages (61 Finish, 62 Next, 63 Back) and clicks on the pages' own
// controls. What each step must do is written out by hand from the wizard's page table and the
// type pages' rules: successors by page name, the template flags per flaw type, the cells of the
// picture grids. Keeps captures of the four type pages in /tmp/fwwizard_screens/.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/flaws/flaw_orient_panel.hpp"
#include "gui/flaws/flaw_template_panel.hpp"
#include "gui/flaws/flaw_type_pages.hpp"
#include "gui/flaws/flaw_wizard.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "gui/bcs/select_sym_surface.hpp"
#include "gui/flaws/shape_icons.hpp"
#include "gui/flaws/sym_placement_pages.hpp"
#include "gui/flaws/user_mesh_pages.hpp"
#include "gui/flaws/user_points_panel.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_form.hpp"
#include "ktools/base/except.hpp"
#include "testsupport/windows/kit_widget_lookup.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/fem/structured_block.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/id_set.hpp"

namespace {

using namespace FX;

constexpr FXuint kNext = 62;
constexpr FXuint kBack = 63;
const char* const kScreens = "/tmp/fwwizard_screens";

// Registration order of the page table: a page's index in the switcher.
const std::vector<std::string> kPageOrder = {
    "FlawType", "SymSurf",  "CrackType", "EParams",  "TParams",  "CParams",   "LParams",
    "RParams",  "LeParams", "CeParams",  "PcParams", "UParams",  "UmParams",  "NotchType",
    "TEParams", "TTParams", "TCParams",  "TLParams", "TCeParams", "VoidType", "SParams",
    "UVParams", "FlawOrient", "SymOrient", "Templates"};

int IndexOf(const std::string& name)
{
    for (std::size_t i = 0; i < kPageOrder.size(); ++i) {
        if (kPageOrder[i] == name) return int(i);
    }
    return -1;
}

// A page whose Apply fails as the catalogue's build does.
class FailingPage : public KELWizardPanel {
public:
    explicit FailingPage(FXComposite* parent) : KELWizardPanel(parent) { new FXLabel(this, "failing"); }
    void Apply() override { throw KTools::ExceptBase(3, "Semi-axis b must not exceed the plate"); }
};

class FlawWizardTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        app->create();
    }
    // A wizard as the insertion command builds it, shown without a modal loop.
    FlawWizard* Make(int showOutputChoice = 1, KTools::FemModel* model = nullptr)
    {
        auto* wizard = new FlawWizard(window, "Flaw insertion", ViewCameraSet(), nullptr, nullptr, nullptr, nullptr,
                                      model, showOutputChoice);
        Show(wizard);
        return wizard;
    }
    static void Press(FlawWizard* wizard, FXuint id) { wizard->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr); }
    // A unit brick with zero x displacement on its nodes at x = 0: one symmetry surface.
    static KTools::FemModel HeldBrick()
    {
        KTools::FemModel model = KelTest::UnitBrickBlock(1, 1, 1);
        auto* left = model.GetOrAddNodeSet("left");
        left->AddIds(KTools::List<int>({1, 3, 5, 7}), false);
        model.AddBoundCond(KTools::FemModel::BoundCond::kDisp, KTools::FemModel::BoundCond::kTargetNodeSet, left->id,
                           KTools::FemModel::BoundCond::kX);
        return model;
    }
    // Picks the first candidate of "SymSurf", as a Shift+Click on it does.
    static void PickSymSurface(FlawWizard* wizard)
    {
        auto* page = dynamic_cast<SymSurfPanel*>(wizard->switcher->childAtIndex(wizard->GetCurrentPage()));
        ASSERT_NE(page, nullptr);
        ASSERT_GT(page->selection->select.surfaces.Count(), 0);
        page->selection->select.surfaces[0].selected = true;
    }
    static bool NextEnabled(FlawWizard* wizard)
    {
        wizard->handle(wizard->nextButton, FXSEL(SEL_UPDATE, kNext), nullptr);
        return wizard->nextButton->isEnabled() != 0;
    }
    static std::string Current(FlawWizard* wizard)
    {
        const int index = wizard->GetCurrentPage();
        return index >= 0 && index < int(kPageOrder.size()) ? kPageOrder[std::size_t(index)] : "?";
    }
    static FXWindow* Page(FlawWizard* wizard, const std::string& name)
    {
        return wizard->switcher->childAtIndex(IndexOf(name));
    }
    // Clicks the radio or check button `text` on `page`, as the pointer does.
    static void Click(FXWindow* page, const std::string& text)
    {
        FXWindow* button = KelTest::FindButtonNamed<FXCheckButton>(page, text);
        if (button == nullptr) button = KelTest::FindButtonNamed<FXRadioButton>(page, text);
        ASSERT_NE(button, nullptr) << text;
        KelTest::ClickLeft(button);
    }
    void Keep(FlawWizard* wizard, const std::string& file)
    {
        std::filesystem::create_directories(kScreens);
        wizard->layout();
        ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
        FXPNGImage image(app, nullptr, IMAGE_KEEP, wizard->getWidth(), wizard->getHeight());
        Capture(image, wizard);
        KitWindowTest::Keep(image, std::string(kScreens) + "/" + file);
    }
};

TEST_F(FlawWizardTest, PagesAreRegisteredInTheOrderOfThePageTable)
{
    std::unique_ptr<FlawWizard> wizard(Make());
    ASSERT_EQ(wizard->switcher->numChildren(), 25);
    for (const std::string& name : kPageOrder) {
        const KELWizard::DAGItem* item = wizard->pages.Lookup(name.c_str());
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->index, IndexOf(name)) << name;
    }
    EXPECT_EQ(Current(wizard.get()), "FlawType") << "the first page registered is shown first";
    EXPECT_EQ(wizard->orientPage, Page(wizard.get(), "FlawOrient"));
    EXPECT_FALSE(wizard->data->bimaterial.value);
    EXPECT_FALSE(wizard->data->placement_changed);
    EXPECT_EQ(*wizard->userMeshCode, KTools::String("ABAQUS")) << "settings prog_defs/fe_input absent";
}

TEST_F(FlawWizardTest, TheUserMeshPagesGetTheAnalysisCodeOfTheSettings)
{
    KTools::Settings::Instance().WriteString("prog_defs", "fe_input", "NASTRAN");
    std::unique_ptr<FlawWizard> wizard(Make());
    EXPECT_EQ(*wizard->userMeshCode, KTools::String("NASTRAN"));
    auto* crackMesh = dynamic_cast<UmParamsPanel*>(Page(wizard.get(), "UmParams"));
    auto* voidMesh = dynamic_cast<UvParamsPanel*>(Page(wizard.get(), "UVParams"));
    ASSERT_NE(crackMesh, nullptr);
    ASSERT_NE(voidMesh, nullptr);
    EXPECT_EQ(crackMesh->meshCode, wizard->userMeshCode);
    EXPECT_EQ(voidMesh->meshCode, wizard->userMeshCode);
}

TEST_F(FlawWizardTest, SymmetricCrackGoesToTheSymmetrySurfaceAndLeavesTheTemplateFlags)
{
    KTools::FemModel model = HeldBrick();
    std::unique_ptr<FlawWizard> wizard(Make(1, &model));
    FlawWizardData& data = *wizard->data;
    data.template_params.use_templates = false;
    data.template_params.temp_type = TemplateParams::NOTCH;
    data.placement_changed = true;
    Click(Page(wizard.get(), "FlawType"), "Symmetry surface crack");
    EXPECT_TRUE(data.symmetric.value);
    ASSERT_TRUE(NextEnabled(wizard.get()));
    Press(wizard.get(), kNext);
    EXPECT_EQ(Current(wizard.get()), "SymSurf");
    EXPECT_FALSE(data.placement_changed);
    EXPECT_FALSE(data.template_params.use_templates) << "not touched on the symmetric road";
    EXPECT_EQ(data.template_params.temp_type, TemplateParams::NOTCH);
    PickSymSurface(wizard.get());
    Press(wizard.get(), kNext);
    EXPECT_EQ(Current(wizard.get()), "CrackType") << "SymSurf's one successor";
}

// The symmetric road through the user points crack, whose page has no values to build from.
TEST_F(FlawWizardTest, TheSymmetricRoadOfAUserCrackEndsOnTheTemplatePage)
{
    KTools::FemModel model = HeldBrick();
    std::unique_ptr<FlawWizard> wizard(Make(1, &model));
    Click(Page(wizard.get(), "FlawType"), "Symmetry surface crack");
    std::vector<std::string> seen;
    for (int step = 0; step < 5; ++step) {
        if (Current(wizard.get()) == "SymSurf") PickSymSurface(wizard.get());
        if (Current(wizard.get()) == "CrackType") wizard->data->crack_type.Set(8);
        if (Current(wizard.get()) == "UParams") {
            // A triangle of front points, as a file read that passed the checks leaves it.
            wizard->data->user_points = {KTools::Vec3D(0, 0, 0), KTools::Vec3D(1, 0, 0), KTools::Vec3D(0, 1, 0)};
            wizard->data->user_point_flags = {1, 1, 0};
            dynamic_cast<UParamsPanel&>(*Page(wizard.get(), "UParams")).points_valid = true;
        }
        Press(wizard.get(), kNext);
        seen.push_back(Current(wizard.get()));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"SymSurf", "CrackType", "UParams", "SymOrient", "Templates"}));
    wizard->handle(wizard->nextButton, FXSEL(SEL_UPDATE, kNext), nullptr);
    EXPECT_FALSE(wizard->nextButton->shown()) << "Templates is the last page: Finish instead of Next";
    EXPECT_NE(wizard->data->flaw, nullptr) << "the user points page builds the crack of its points";
}

TEST_F(FlawWizardTest, FlawTypeSetsTheTemplateFlagsAndChoosesTheShapePage)
{
    struct Case {
        const char* button;
        bool useTemplates;
        int templateType;  // read only with templates on
        const char* next;
    };
    const Case cases[] = {
        {"Crack (zero tip-radius, K's and J's)", true, TemplateParams::CRACK, "CrackType"},
        {"Notch (finite tip radius, J's only)", true, TemplateParams::NOTCH, "NotchType"},
        {"Void (cavity)", false, 0, "VoidType"},
    };
    std::unique_ptr<FlawWizard> wizard(Make());
    FlawWizardData& data = *wizard->data;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Flags opposite to the expected ones, so each case shows the page set them.
        data.template_params.use_templates = !c.useTemplates;
        data.template_params.temp_type = c.templateType == 0 ? TemplateParams::NOTCH : TemplateParams::CRACK;
        Click(Page(wizard.get(), "FlawType"), c.button);
        Press(wizard.get(), kNext);
        EXPECT_EQ(Current(wizard.get()), c.next);
        EXPECT_EQ(data.template_params.use_templates, c.useTemplates);
        if (c.useTemplates) {
            EXPECT_EQ(int(data.template_params.temp_type), c.templateType);
        }
        Press(wizard.get(), kBack);
        EXPECT_EQ(Current(wizard.get()), "FlawType");
    }
}

TEST_F(FlawWizardTest, NextIsDisabledForTheForbiddenCombinations)
{
    std::unique_ptr<FlawWizard> wizard(Make());
    FXWindow* page = Page(wizard.get(), "FlawType");
    EXPECT_TRUE(NextEnabled(wizard.get()));
    Click(page, "Crack embedded in bi-material interface");
    Click(page, "Symmetry surface crack");
    EXPECT_FALSE(NextEnabled(wizard.get())) << "symmetry with a bi-material interface";
    Click(page, "Crack embedded in bi-material interface");
    EXPECT_TRUE(NextEnabled(wizard.get()));
    Click(page, "Notch (finite tip radius, J's only)");
    EXPECT_FALSE(NextEnabled(wizard.get())) << "a symmetric notch";
    Click(page, "Void (cavity)");
    EXPECT_FALSE(NextEnabled(wizard.get())) << "a symmetric void";
    Click(page, "Crack (zero tip-radius, K's and J's)");
    EXPECT_TRUE(NextEnabled(wizard.get()));
}

TEST_F(FlawWizardTest, TheOutputChoiceAndTheTemplateOutputRowFollowTheirSwitches)
{
    {
        std::unique_ptr<FlawWizard> wizard(Make(1));
        auto* page = static_cast<FlawTypePanel*>(Page(wizard.get(), "FlawType"));
        EXPECT_NE(KelTest::FindButtonNamed<FXRadioButton>(page, "Save to file only"), nullptr);
        EXPECT_EQ(page->sierraRow, nullptr) << "setting kel_sierra/output_type absent";
        EXPECT_EQ(KelTest::FindButtonNamed<FXRadioButton>(page, "With template"), nullptr);
        Click(page, "Save to file and add flaw");
        EXPECT_EQ(wizard->data->output_mode.value, 1);
        Keep(wizard.get(), "flaw_type.png");
    }
    {
        std::unique_ptr<FlawWizard> wizard(Make(0));
        auto* page = static_cast<FlawTypePanel*>(Page(wizard.get(), "FlawType"));
        EXPECT_EQ(page->outputGroup, nullptr);
        EXPECT_EQ(KelTest::FindButtonNamed<FXRadioButton>(page, "Do not save to file"), nullptr);
        EXPECT_EQ(wizard->data->output_mode.value, 0);
    }
    KTools::Settings::Instance().WriteString("kel_sierra", "output_type", "true");
    {
        std::unique_ptr<FlawWizard> wizard(Make(1));
        auto* page = static_cast<FlawTypePanel*>(Page(wizard.get(), "FlawType"));
        ASSERT_NE(page->sierraRow, nullptr);
        Click(page, "Template only");
        EXPECT_EQ(wizard->data->sierra_output.value, 2);
    }
}

// The cells of each grid as (column, row) -> shape code, and the first code of each page.
TEST_F(FlawWizardTest, ShapeGridsHoldTheCodesInTheirCells)
{
    struct Grid {
        const char* page;
        std::vector<std::vector<int>> rows;
        int first;
        ObsInt FlawWizardData::*member;
    };
    const Grid grids[] = {
        {"CrackType", {{0, 2, 4, 6, 9}, {1, 3, 5, 8, 7}}, 0, &FlawWizardData::crack_type},
        {"NotchType", {{11, 13, 15}, {12, 14}}, 11, &FlawWizardData::notch_type},
        {"VoidType", {{10, 16}}, 10, &FlawWizardData::void_type},
    };
    std::unique_ptr<FlawWizard> wizard(Make());
    FlawWizardData& data = *wizard->data;
    EXPECT_EQ(data.refinement_level, 1);
    for (const Grid& g : grids) {
        SCOPED_TRACE(g.page);
        auto* page = static_cast<ShapeTypePanel*>(Page(wizard.get(), g.page));
        EXPECT_EQ((data.*g.member).value, g.first);
        int buttons = 0;
        for (FXWindow* w = page->grid->getFirst(); w != nullptr; w = w->getNext()) {
            auto* button = dynamic_cast<KELRButtonObs*>(w);
            ASSERT_NE(button, nullptr);
            const KELForm::Cell* cell = page->grid->CellOf(button);
            ASSERT_NE(cell, nullptr);
            ASSERT_LT(std::size_t(cell->row), g.rows.size());
            ASSERT_LT(std::size_t(cell->column), g.rows[std::size_t(cell->row)].size());
            const int code = g.rows[std::size_t(cell->row)][std::size_t(cell->column)];
            EXPECT_EQ(cell->colSpan, 1);
            EXPECT_EQ(cell->rowSpan, 1);
            // Pressing the button chooses its code; it shows the picture stored for that code.
            KelTest::ClickLeft(button);
            EXPECT_EQ((data.*g.member).value, code) << "cell " << cell->column << "," << cell->row;
            EXPECT_NE(button->getIcon(), nullptr);
            EXPECT_EQ(button->getIcon(), ShapeIcon(data, code));
            // Only the picture shows; the shape's name is the tooltip and the status help.
            EXPECT_EQ(std::string(button->getText().text()), "");
            EXPECT_EQ(std::string(button->getTipText().text()), FlawShapes::ShapeName(code));
            EXPECT_EQ(std::string(button->getHelpText().text()), FlawShapes::ShapeName(code));
            EXPECT_STRNE(FlawShapes::ShapeName(code), "");
            ++buttons;
        }
        std::size_t cells = 0;
        for (const auto& row : g.rows) cells += row.size();
        EXPECT_EQ(std::size_t(buttons), cells);
        (data.*g.member).Set(g.first);
    }
    for (int code = 0; code < 17; ++code) EXPECT_NE(ShapeIcon(data, code), nullptr) << code;
    for (int a = 0; a < 17; ++a) {
        for (int b = a + 1; b < 17; ++b) EXPECT_NE(ShapeIcon(data, a), ShapeIcon(data, b)) << "own slot " << a << " " << b;
    }
}

TEST_F(FlawWizardTest, ShapePagesChooseTheirSuccessors)
{
    struct Case {
        const char* typePage;
        int code;
        const char* next;
    };
    // Written from the shape code table: the code's page.
    const Case cases[] = {
        {"CrackType", 0, "EParams"},   {"CrackType", 3, "LParams"},   {"CrackType", 7, "PcParams"},
        {"CrackType", 9, "UmParams"},  {"NotchType", 11, "TEParams"}, {"NotchType", 12, "TTParams"},
        {"NotchType", 15, "TCeParams"}, {"NotchType", 40, "TEParams"}, {"VoidType", 10, "SParams"},
        {"VoidType", 16, "UVParams"},  {"VoidType", 3, "SParams"},
    };
    std::unique_ptr<FlawWizard> wizard(Make());
    FlawWizardData& data = *wizard->data;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typePage) + " " + std::to_string(c.code));
        const std::string type = c.typePage;
        Click(Page(wizard.get(), "FlawType"), type == "CrackType"   ? "Crack (zero tip-radius, K's and J's)"
                                              : type == "NotchType" ? "Notch (finite tip radius, J's only)"
                                                                    : "Void (cavity)");
        Press(wizard.get(), kNext);
        ASSERT_EQ(Current(wizard.get()), type);
        (type == "CrackType" ? data.crack_type : type == "NotchType" ? data.notch_type : data.void_type).Set(c.code);
        Press(wizard.get(), kNext);
        EXPECT_EQ(Current(wizard.get()), c.next);
        Press(wizard.get(), kBack);
        Press(wizard.get(), kBack);
    }
}

TEST_F(FlawWizardTest, BackFromCrackTypeLeavesNoFlawAndKeepsTheChoice)
{
    std::unique_ptr<FlawWizard> wizard(Make());
    FlawWizardData& data = *wizard->data;
    Press(wizard.get(), kNext);
    ASSERT_EQ(Current(wizard.get()), "CrackType");
    data.crack_type.Set(4);
    data.ellipse_crack.a.Set(3.0);
    data.ellipse_crack.b.Set(1.0);
    data.crack_type.Set(0);
    data.flaw = data.BuildCrack();
    ASSERT_NE(data.flaw, nullptr);
    data.crack_type.Set(4);
    Press(wizard.get(), kBack);
    EXPECT_EQ(Current(wizard.get()), "FlawType");
    EXPECT_EQ(data.flaw, nullptr);
    Press(wizard.get(), kNext);
    EXPECT_EQ(data.crack_type.value, 4) << "the earlier choice stays";

    // Leaving the notch page backwards keeps the flaw.
    Press(wizard.get(), kBack);
    Click(Page(wizard.get(), "FlawType"), "Notch (finite tip radius, J's only)");
    Press(wizard.get(), kNext);
    ASSERT_EQ(Current(wizard.get()), "NotchType");
    data.crack_type.Set(0);
    data.flaw = data.BuildCrack();
    Press(wizard.get(), kBack);
    EXPECT_NE(data.flaw, nullptr);
}

TEST_F(FlawWizardTest, TheVoidRoadFinishesAtTheOrientationPage)
{
    std::unique_ptr<FlawWizard> wizard(Make());
    FlawWizardData& data = *wizard->data;
    data.ellipsoid_void.a.Set(2.0);
    data.ellipsoid_void.b.Set(1.5);
    data.ellipsoid_void.c.Set(1.0);
    wizard->hide();
    std::vector<std::string> seen;
    std::vector<std::function<void()>> steps = {
        [&] { Click(Page(wizard.get(), "FlawType"), "Void (cavity)"); },
        [&] { Press(wizard.get(), kNext); seen.push_back(Current(wizard.get())); },
        [&] { Press(wizard.get(), kNext); seen.push_back(Current(wizard.get())); },
        [&] { Press(wizard.get(), kNext); seen.push_back(Current(wizard.get())); },
        [&] { Press(wizard.get(), kNext); },
    };
    std::size_t next = 0;
    KelTest::TimedAction runner;
    runner.action = [&] {
        if (next < steps.size()) {
            const std::size_t k = next++;
            if (next < steps.size()) app->addTimeout(&runner, KelTest::TimedAction::ID_RUN, 60);
            steps[k]();
        }
    };
    app->addTimeout(&runner, KelTest::TimedAction::ID_RUN, 60);
    const FXuint result = wizard->execute(PLACEMENT_OWNER);
    app->removeTimeout(&runner, KelTest::TimedAction::ID_RUN);
    EXPECT_NE(result, 0u) << "Next on FlawOrient for a void finishes the wizard";
    EXPECT_EQ(seen, (std::vector<std::string>{"VoidType", "SParams", "FlawOrient"}));
    for (const auto& item : wizard->history) EXPECT_NE(item.index, IndexOf("Templates"));
}

TEST_F(FlawWizardTest, AnErrorLeavingAPageIsShownUnderTheFlawTitleAndTheWizardStays)
{
    std::unique_ptr<FlawWizard> wizard(Make());
    // "EParams" replaced by a page that fails as a build does.
    auto* failing = new FailingPage(wizard->switcher);
    failing->create();
    wizard->AddPage(failing, "EParams", KELSuccessorList{"FlawOrient", "SymOrient", "EParams"});
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(MBOX_CLICKED_OK);
    Press(wizard.get(), kNext);
    wizard->data->crack_type.Set(0);
    Press(wizard.get(), kNext);
    ASSERT_EQ(wizard->GetCurrentPage(), failing->pageIndex);
    Press(wizard.get(), kNext);
    EXPECT_EQ(wizard->GetCurrentPage(), failing->pageIndex) << "the wizard stays on the failing page";
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].kind, MessageKind::Error);
    EXPECT_EQ(prompter.asked[0].title, "Flaw Geometry Error");
    EXPECT_EQ(prompter.asked[0].text, "Semi-axis b must not exceed the plate");
    EXPECT_EQ(wizard->data->flaw, nullptr);
}

TEST_F(FlawWizardTest, InitializeFillsTheTemplatePageAndTheFlags)
{
    std::unique_ptr<FlawWizard> wizard(Make());
    Msh3D::MeshParams mesh;
    TemplateParams templates;
    templates.num_rings = 5;
    templates.radii = KTools::List<double>{0.2};
    const KTools::List<const FlawGeometry*> placed{nullptr, nullptr};
    wizard->Initialize(mesh, templates, true, true, placed);
    EXPECT_TRUE(wizard->data->symmetric.value);
    EXPECT_TRUE(wizard->data->bimaterial.value);
    EXPECT_EQ(wizard->data->template_params.num_rings, 5);
    EXPECT_EQ(wizard->orientPage->helper.placed_flaws.Count(), 2);
    EXPECT_EQ(wizard->templatePage->placed_flaws.Count(), 2);
    wizard->Initialize(mesh, templates, false, false);
    EXPECT_FALSE(wizard->data->symmetric.value);
    EXPECT_EQ(wizard->orientPage->helper.placed_flaws.Count(), 0);
}

// The pointer resting on a picture of the crack grid, as the user's does: the toolkit's tooltip
// comes up with the shape's name (captured as crack_type_tooltip.png beside the pages).
TEST_F(FlawWizardTest, ThePointerOnAShapePictureShowsItsName)
{
    auto* tip = new FXToolTip(app);  // the program's application object makes one; so does the test
    tip->create();
    app->setTooltipPause(100);
    std::unique_ptr<FlawWizard> wizard(Make());
    Press(wizard.get(), kNext);
    ASSERT_TRUE(WaitFor([&] { return wizard.get()->shown() && !app->hasChore(wizard.get(), FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
    auto* page = static_cast<ShapeTypePanel*>(Page(wizard.get(), "CrackType"));
    const struct {
        int column, row;
        const char* name;
    } cells[] = {{4, 0, "User-defined crack mesh"}, {0, 1, "Through crack"}, {1, 1, "Long shallow crack"}};
    for (const auto& cell : cells) {
        FXWindow* button = nullptr;
        for (FXWindow* w = page->grid->getFirst(); w != nullptr; w = w->getNext()) {
            const KELForm::Cell* at = page->grid->CellOf(w);
            if (at != nullptr && at->column == cell.column && at->row == cell.row) button = w;
        }
        ASSERT_NE(button, nullptr) << cell.name;
        button->setCursorPosition(button->getWidth() / 2, button->getHeight() / 2);
        EXPECT_TRUE(WaitFor([&] { return tip->shown() && tip->getText() == cell.name; }, std::string("the tip ") + cell.name));
        EXPECT_TRUE(tip->shown()) << cell.name;
        EXPECT_EQ(std::string(tip->getText().text()), cell.name);
    }
    std::filesystem::create_directories(kScreens);
    FXPNGImage image(app, nullptr, IMAGE_KEEP, tip->getWidth(), tip->getHeight());
    Capture(image, tip);
    EXPECT_GT(DarkPixels(image, tip, tip), 0);
    KitWindowTest::Keep(image, std::string(kScreens) + "/crack_type_tooltip.png");
}

TEST_F(FlawWizardTest, CapturesOfTheShapePages)
{
    std::unique_ptr<FlawWizard> wizard(Make());
    Press(wizard.get(), kNext);
    Keep(wizard.get(), "crack_type.png");
    Press(wizard.get(), kBack);
    Click(Page(wizard.get(), "FlawType"), "Notch (finite tip radius, J's only)");
    Press(wizard.get(), kNext);
    Keep(wizard.get(), "notch_type.png");
    Press(wizard.get(), kBack);
    Click(Page(wizard.get(), "FlawType"), "Void (cavity)");
    Press(wizard.get(), kNext);
    Keep(wizard.get(), "void_type.png");
    EXPECT_TRUE(std::filesystem::exists(std::string(kScreens) + "/void_type.png"));
}

}  // namespace
