// The "Flaw template" group on a display (label gui, under xvfb-run): the front controls for one
// and for twenty fronts, the per-front radius rules through the observed values, the dialogs the
// opener supplies (Accept and Cancel), and a capture of the group kept as PNG.
#include <string>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/growth_plan/template_options.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

using namespace FX;

// The host's observer operations, as the template pages have them.
class Host : public IntObserver, public DoubleObserver, public BoolObserver {
public:
    explicit Host(TemplateOptionsMixin& m) : mixin(m)
    {
        // The three values are watched under separate tags; the casts pick the observer base whose
        // Update overload matches the type of the value.
        mixin.frontSelector.AddObserver(static_cast<IntObserver*>(this), TemplateOptionsMixin::kTagFront);
        mixin.radius.AddObserver(static_cast<DoubleObserver*>(this), TemplateOptionsMixin::kTagRadius);
        mixin.setAll.AddObserver(static_cast<BoolObserver*>(this), TemplateOptionsMixin::kTagSetAll);
    }
    void Update(int, int tag) override
    {
        // A test that writes to frontSelector gets to FrontSelected through this call, without a
        // click on the list.
        if (tag == TemplateOptionsMixin::kTagFront) mixin.FrontSelected();
    }
    void Update(double, int tag) override
    {
        if (tag == TemplateOptionsMixin::kTagRadius) mixin.RadiusEdited();
    }
    void Update(bool, int tag) override
    {
        if (tag == TemplateOptionsMixin::kTagSetAll) mixin.SetAllSwitched();
    }
    TemplateOptionsMixin& mixin;
};

// Gives count radii rising by one from first, so that a front can be told by its radius: Radii(4,
// 1.0) holds 1, 2, 3 and 4.
TemplateParams Radii(int count, double first)
{
    TemplateParams p;
    p.radius_type = TemplateParams::ABSOLUTE;
    // Appending has to start from an empty list, whatever a new TemplateParams brings along.
    p.radii.Clear();
    for (int i = 0; i < count; ++i) p.radii.Append(first + i);
    return p;
}

class TemplateOptionsTest : public KelTest::KitWindowTest {
protected:
    // Has to run before a test looks at the controls: the mixin creates them in BuildOptions, and
    // the host is attached after that.
    void Build()
    {
        panel = new KELDialogPanel(window, nullptr, LAYOUT_FILL);
        auto* group = new FXGroupBox(panel, "Flaw template", FXuint(FRAME_GROOVE) | LAYOUT_FILL_X);
        mixin.BuildOptions(group, panel, nullptr, true);
        host = std::make_unique<Host>(mixin);
        window->resize(560, 160);
        Show();
    }
    KELDialogPanel* panel = nullptr;
    TemplateOptionsMixin mixin;
    std::unique_ptr<Host> host;
};

TEST_F(TemplateOptionsTest, FrontControlsFollowTheNumberOfRadii)
{
    Build();
    EXPECT_FALSE(mixin.frontList->isEnabled());
    mixin.LoadParams(Radii(1, 0.5));
    EXPECT_FALSE(mixin.frontList->isEnabled());
    EXPECT_EQ(mixin.frontList->getNumItems(), 1);

    mixin.LoadParams(Radii(20, 1.0));
    EXPECT_TRUE(mixin.frontList->isEnabled());
    ASSERT_EQ(mixin.frontList->getNumItems(), 20);
    // Items are numbered from one, so index 19 reads 20; of the twenty rows 15 are shown at once.
    EXPECT_EQ(mixin.frontList->getItemText(19), "20");
    EXPECT_EQ(mixin.frontList->getNumVisible(), 15);
    // After loading, the radius shown is that of the first front.
    EXPECT_DOUBLE_EQ(mixin.radius.Get(), 1.0);
    Screenshot("/tmp/growwiz_screens/template_options.png");
}

TEST_F(TemplateOptionsTest, RadiusPerFrontAndSetAllThroughTheObservers)
{
    Build();
    mixin.LoadParams(Radii(4, 1.0));
    // Index 2 is the third front: Host passes the change to FrontSelected, which brings 1.0 + 2
    // into the radius.
    mixin.frontSelector.Set(2);
    EXPECT_DOUBLE_EQ(mixin.radius.Get(), 3.0);
    mixin.radius.Set(0.25);  // front 3 only
    TemplateParams out;
    mixin.StoreParams(out);
    EXPECT_DOUBLE_EQ(out.radii[0], 1.0);
    EXPECT_DOUBLE_EQ(out.radii[2], 0.25);

    // With setAll on, one edit reaches the four radii, and they keep 0.75 after it is switched
    // off.
    mixin.setAll.Set(true);
    mixin.radius.Set(0.75);
    mixin.setAll.Set(false);
    mixin.StoreParams(out);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(out.radii[i], 0.75);
    EXPECT_EQ(out.radius_type, TemplateParams::ABSOLUTE);
}

TEST_F(TemplateOptionsTest, DialogsKeepValuesOnCancelAndTakeThemOnAccept)
{
    Build();
    mixin.LoadParams(Radii(2, 1.0));
    bool accept = false;
    // Writes 6 whatever the answer is, so the Cancel half checks that the mixin does not let a
    // refused change through to its own params.
    mixin.dialogs.configureTemplate = [&](TemplateParams& p) {
        p.num_rings = 6;
        return accept;
    };
    mixin.dialogs.meshParams = [&](Msh3D::MeshParams& m) {
        m = Msh3D::MeshParams();
        return accept;
    };
    const int rings = mixin.templateOptions.params.num_rings;
    EXPECT_FALSE(mixin.RunConfigureTemplate());
    EXPECT_EQ(mixin.templateOptions.params.num_rings, rings);
    // The lambdas capture accept by reference, so the same callback now answers with Accept.
    accept = true;
    EXPECT_TRUE(mixin.RunConfigureTemplate());
    EXPECT_EQ(mixin.templateOptions.params.num_rings, 6);

    // Without supplied dialogs the buttons change nothing.
    TemplateOptionsMixin bare;
    EXPECT_FALSE(bare.RunConfigureTemplate());
}

}  // namespace
