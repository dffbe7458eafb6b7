// The symmetry pages on a display (label gui, under xvfb-run), reached through the real flaw
// wizard over a hex block built here: three by one by two unit bricks, zero x displacement on
// the node set "left" (x = 0) and zero z displacement on the face set "bottom" (z = 0). What each
// step must give is worked out by hand from the block. Keeps captures in /tmp/symplace_screens/.
#include <filesystem>
#include <string>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "gui/bcs/select_sym_surface.hpp"
#include "gui/flaws/flaw_wizard.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "gui/flaws/shape_param_pages.hpp"
#include "gui/flaws/sym_placement_pages.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/windows/kit_widget_lookup.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using namespace FX;
using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

constexpr FXuint kNext = 62;
constexpr FXuint kBack = 63;
constexpr FXuint kAccept = 1;
constexpr FXuint kOk = KELMessageBox::ID_CLICKED_OK;
const char* const kScreens = "/tmp/symplace_screens";

// Node (i, j, k) has id 1 + i + 4 (j + 2 k): node 17 is (0, 0, 2) on x = 0, node 18 (1, 0, 2).
FemModel Block(bool held)
{
    FemModel model = KelTest::UnitBrickBlock(3, 1, 2);
    if (!held) return model;
    auto* left = model.GetOrAddNodeSet("left");
    left->AddIds(List<int>({1, 5, 9, 13, 17, 21}), false);
    model.AddBoundCond(FemModel::BoundCond::kDisp, FemModel::BoundCond::kTargetNodeSet, left->id,
                       FemModel::BoundCond::kX);
    auto* bottom = model.NewSurfSet("bottom");
    List<int> codes;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        for (int face = 0; face < 6; ++face) {
            KTools::Dict<int, int> nodes;
            FemModel::AddElemFaceNodes(it.Value(), face, nodes);
            bool onBottom = nodes.Count() > 0;
            for (auto n = nodes.Begin(); n.Valid(); n.Next())
                onBottom = onBottom && model.FindNode(n.Key())->position.z == 0.0;
            if (onBottom) codes.Append(FemModel::FaceKey(it.Key(), face));
        }
    }
    bottom->AddIds(codes, false);
    model.AddBoundCond(FemModel::BoundCond::kDisp, FemModel::BoundCond::kTargetSurfSet, bottom->id,
                       FemModel::BoundCond::kZ);
    return model;
}

class SymPlacementPagesTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        app->create();
    }
    void TearDown() override
    {
        delete wizard;
        wizard = nullptr;
        KitWindowTest::TearDown();
    }
    static void Press(FlawWizard* w, FXuint id) { w->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr); }
    KELWizardPanel* Current() const
    {
        return dynamic_cast<KELWizardPanel*>(wizard->switcher->childAtIndex(wizard->GetCurrentPage()));
    }

    // The wizard on "SymSurf" over `model`.
    SymSurfPanel* ToSymSurf(FemModel& model)
    {
        wizard = new FlawWizard(window, "Flaw insertion", ViewCameraSet(), nullptr, nullptr, nullptr, nullptr, &model,
                                0);
        Show(wizard);
        wizard->data->symmetric.Set(true);
        Press(wizard, kNext);
        return dynamic_cast<SymSurfPanel*>(Current());
    }
    // On "SymOrient" with an ellipse crack a = 2, b = 1 on the surface `name`.
    SymFlawOrientPanel* ToSymOrient(FemModel& model, const char* name)
    {
        SymSurfPanel* surf = ToSymSurf(model);
        EXPECT_NE(surf, nullptr);
        if (surf == nullptr) return nullptr;
        for (auto& s : surf->selection->select.surfaces) s.selected = s.name == name;
        Press(wizard, kNext);  // "CrackType"
        Press(wizard, kNext);  // "EParams"
        auto* shapePage = dynamic_cast<ShapeParamPage*>(Current());
        EXPECT_NE(shapePage, nullptr);
        if (shapePage != nullptr) PumpUntil([shapePage] { return shapePage->shown; }, 60000);
        wizard->data->ellipse_crack.a.Set(2.0);
        wizard->data->ellipse_crack.b.Set(1.0);
        Press(wizard, kNext);  // "SymOrient"
        EXPECT_EQ(wizard->GetCurrentPage(), wizard->symOrientPage->pageIndex);
        return wizard->symOrientPage;
    }
    void Keep(const std::string& file)
    {
        std::filesystem::create_directories(kScreens);
        wizard->layout();
        ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
        FXPNGImage image(app, nullptr, IMAGE_KEEP, wizard->getWidth(), wizard->getHeight());
        Capture(image, wizard);
        KitWindowTest::Keep(image, std::string(kScreens) + "/" + file);
    }

    FlawWizardData& data() { return *wizard->data; }

    FlawWizard* wizard = nullptr;
};

TEST_F(SymPlacementPagesTest, SymSurfOffersTheTwoHeldSetsSearchedOnce)
{
    FemModel model = Block(true);
    SymSurfPanel* page = ToSymSurf(model);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->selection->select.surfaces.Count(), 2);
    int kinds = 0;
    for (const auto& s : page->selection->select.surfaces) kinds += s.kind == 0 ? 1 : 10;
    EXPECT_EQ(kinds, 11);  // one node set, one face set
    EXPECT_GT(page->selection->select.surfaces[0].faceIndices.Count(), 0);
    EXPECT_GT(page->selection->select.surfaces[1].faceIndices.Count(), 0);
    EXPECT_EQ(std::string(wizard->messageLabel->getText().text()), "Shift+Click to select symmetry crack surface");
    EXPECT_FALSE(page->IsValid());
    Keep("sym_surf.png");

    // Back and forward again: the candidates come from the kept search.
    Press(wizard, kBack);
    EXPECT_EQ(std::string(wizard->messageLabel->getText().text()), "");
    Press(wizard, kNext);
    EXPECT_EQ(page->selection->select.surfaces.Count(), 2);
    EXPECT_EQ(page->candidates.Searches(), 1);

    for (auto& s : page->selection->select.surfaces) s.selected = s.name == "bottom";
    EXPECT_TRUE(page->IsValid());
    Press(wizard, kNext);
    const FlawWizardData& data = *wizard->data;
    EXPECT_EQ(data.sym_surface_name, "bottom");
    EXPECT_EQ(data.sym_surface_code, 1);
    EXPECT_EQ(data.sym_surface_nodes.Count(), 8);  // the z = 0 corners of three bricks
    EXPECT_NEAR(std::fabs(data.sym_plane[2]), 1.0, 1e-12);
    EXPECT_NEAR(data.sym_plane[0], 0.0, 1e-12);
}

TEST_F(SymPlacementPagesTest, NoHeldSurfaceStopsTheWizard)
{
    FemModel model = Block(false);
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(kOk);
    ToSymSurf(model);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "No Symmetry Surface Found");
    EXPECT_NE(prompter.asked[0].text.find("applied normal to the plane.  There should"), std::string::npos);
    EXPECT_FALSE(wizard->shown());
}

TEST_F(SymPlacementPagesTest, SymOrientPlacesOnThePlaneAndRestoresItsWidgets)
{
    FemModel model = Block(true);
    SymFlawOrientPanel* page = ToSymOrient(model, "left");
    ASSERT_NE(page, nullptr);
    FlawWizardData& data = *wizard->data;
    // The plane x = 0, the surface y 0..1, z 0..2: the crack at (0, 0.5, 1), its normal on +-X.
    EXPECT_NEAR(std::fabs(data.sym_plane[0]), 1.0, 1e-12);
    EXPECT_EQ(data.sym_plane[3], 0.0);
    EXPECT_NEAR(data.translation[0].value, 0.0, 1e-12);
    EXPECT_NEAR(data.translation[1].value, 0.5, 1e-12);
    EXPECT_NEAR(data.translation[2].value, 1.0, 1e-12);
    EXPECT_EQ(page->fixed_axis.value, 0);
    EXPECT_FALSE(page->translationFields[0]->isEnabled());
    EXPECT_TRUE(page->translationFields[1]->isEnabled());
    EXPECT_FALSE(page->fixedGroup->shown());
    ASSERT_TRUE(PumpUntil([page] { return page->painted; }, 60000));
    Keep("sym_orient.png");

    // A second placement on an inclined plane starts from every field and the group restored.
    data.sym_plane = {0.48, 0.6, 0.64, -1.0};
    page->PlaceOnSymmetrySurface();
    page->layout();
    EXPECT_EQ(page->keeper.mode, 0);
    EXPECT_TRUE(page->fixedGroup->shown());
    EXPECT_FALSE(page->translationFields[0]->isEnabled());
    EXPECT_TRUE(page->translationFields[1]->isEnabled());
    EXPECT_TRUE(page->translationFields[2]->isEnabled());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(page->axisButtons[i]->isEnabled()) << i;
    // The plane passes through the first surface node.
    const Vec3D first = model.FindNode(data.sym_surface_nodes[0])->position;
    const double d = -(0.48 * first.x + 0.6 * first.y + 0.64 * first.z);
    EXPECT_NEAR(data.sym_plane[3], d, 1e-12);

    // Editing y solves z from 0.48 x + 0.6 y + 0.64 z + d = 0.
    const double x = data.translation[0].value;
    data.translation[1].Set(0.25);
    EXPECT_NEAR(data.translation[2].value, -(0.48 * x + 0.6 * 0.25 + d) / 0.64, 1e-12);
    EXPECT_TRUE(data.placement_changed);
    // "Z: " fixed: the X field comes back, the Z field goes.
    KelTest::ClickLeft(page->axisButtons[2]);
    EXPECT_EQ(page->fixed_axis.value, 2);
    EXPECT_TRUE(page->translationFields[0]->isEnabled());
    EXPECT_FALSE(page->translationFields[2]->isEnabled());
    Keep("sym_orient_inclined.png");
}

TEST_F(SymPlacementPagesTest, AnchorAtNodeTakesOnlySurfaceNodes)
{
    FemModel model = Block(true);
    SymFlawOrientPanel* page = ToSymOrient(model, "left");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(PumpUntil([page] { return page->painted; }, 60000));
    KelTest::ScriptedPrompter prompter;
    bool checked = false;
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* box = dynamic_cast<KELDialogBox*>(&dialog);
        ASSERT_NE(box, nullptr);
        auto* panel = dynamic_cast<AnchorAtNodePanel*>(box->container->getFirst());
        ASSERT_NE(panel, nullptr);
        panel->field->setText("");
        EXPECT_FALSE(panel->IsValid());
        panel->node_number.Set(18);
        EXPECT_TRUE(panel->IsValid());
        EXPECT_FALSE(panel->Verify());
        panel->node_number.Set(17);
        EXPECT_TRUE(panel->Verify());
        checked = true;
    };
    prompter.Answer(kOk);      // the "Surface Node" warning for node 18
    prompter.Answer(kAccept);  // the dialog, with node 17
    data().local_translation[0].Set(0.3);
    KelTest::ClickLeft(page->anchorButton);
    EXPECT_TRUE(checked);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].title, "Surface Node");
    EXPECT_EQ(prompter.asked[0].text, "Node 18 is not on the symmetry crack surface");
    EXPECT_EQ(prompter.asked[1].title, "Specify an anchor node");
    EXPECT_EQ(data().anchor_node, 17);
    EXPECT_EQ(data().translation[0].value, 0.0);
    EXPECT_EQ(data().translation[1].value, 0.0);
    EXPECT_EQ(data().translation[2].value, 2.0);
    EXPECT_EQ(data().local_translation[0].value, 0.0);
}

}  // namespace
