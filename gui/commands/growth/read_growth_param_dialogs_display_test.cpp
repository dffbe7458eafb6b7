// The read crack growth wizard's parameter dialogs made from the flaw GUI's panels, run through
// the prompter (label gui, under xvfb-run): each is titled as its button, Cancel leaves the
// record as it was, Accept stores the panel's values.
#include <string>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/commands/growth/read_growth_param_dialogs.hpp"
#include "gui/flaws/dialogs/mesh_params_panel.hpp"
#include "gui/flaws/dialogs/template_configure.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

class ReadGrowthParamDialogsTest : public KelTest::KitWindowTest {
protected:
    ReadGrowthParamDialogsTest() : KitWindowTest(true) {}
    void SetUp() override
    {
        KitWindowTest::SetUp();
        if (HasFatalFailure()) return;
        Show();
    }
};

TEST_F(ReadGrowthParamDialogsTest, MeshingParametersAreStoredOnlyOnAccept)
{
    FlawParamDialogs dialogs(nullptr);
    Msh3D::MeshParams params;
    params.max_generated_elems = 5000;
    for (const FX::FXuint answer : {0u, 1u}) {
        SCOPED_TRACE(answer);
        KelTest::ScriptedPrompter prompter;
        std::string title;
        prompter.fill = [&](FX::FXDialogBox& box) {
            title = box.getTitle().text();
            auto* page = dynamic_cast<MeshParamsPanel*>(dynamic_cast<KELDialogBox&>(box).Page());
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->max_elems.Get(), 5000) << "the panel starts from the record";
            page->max_elems.Set(1234);
        };
        prompter.Answer(answer);
        EXPECT_EQ(dialogs.EditMeshParams(window, params), answer == 1u);
        EXPECT_EQ(title, "Meshing parameters");
        EXPECT_EQ(params.max_generated_elems, answer == 1u ? 1234 : 5000);
        if (answer == 1u) break;
    }
}

TEST_F(ReadGrowthParamDialogsTest, TemplateOptionsStartFromTheRecordAndCancelKeepsIt)
{
    FlawParamDialogs dialogs(nullptr);
    TemplateParams params;
    params.SetDefaults();
    params.num_rings = 4;
    KelTest::ScriptedPrompter prompter;
    std::string title;
    int shownRings = -1;
    prompter.fill = [&](FX::FXDialogBox& box) {
        title = box.getTitle().text();
        auto* page = dynamic_cast<CrackTemplateConfigure*>(dynamic_cast<KELDialogBox&>(box).Page());
        ASSERT_NE(page, nullptr);
        shownRings = page->GetParams().num_rings;
    };
    prompter.Answer(0);
    EXPECT_FALSE(dialogs.EditTemplateParams(window, params));
    EXPECT_EQ(title, "Advanced options");
    EXPECT_EQ(shownRings, 4);
    EXPECT_EQ(params.num_rings, 4);

    prompter.Answer(1);
    EXPECT_TRUE(dialogs.EditTemplateParams(window, params));
    EXPECT_EQ(params.num_rings, 4) << "the panel's values, as shown";
}

}  // namespace
