// The rotation-centre dialogs on a display (run under xvfb-run) over a display holding one
// triangle: "Setcenter view" accepted unmoved returns the current centre within a pixel at its
// depth, and with a front camera whose near distance is 0 keeps the current centre; "Set rotation
// center" recentres by coordinates and by node, warns of a node the model lacks and offers "By
// node:" only with a look-up. Captures are kept in /tmp/viewset_screens/.
#include <cmath>
#include <filesystem>
#include <string>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/prefs/view_center_dialogs.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using KTools::Vec3D;

class CenterDialogsTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KelTest::KitWindowTest::SetUp();
        display.AddTriangle(Vec3D(-1, -1, 0), Vec3D(1, -1, 0), Vec3D(0, 1, 0));
        view.current.eye = Vec3D(0.5, 0.25, 6);
        view.current.centre = Vec3D(0.5, 0.25, 0);
        view.current.nearDist = 1.0;
        view.current.farDist = 12.0;
        display.SetCamera(view.current);
    }
    void Keep(FX::FXWindow* w, const char* name)
    {
        RunIdle();
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, w->getWidth(), w->getHeight());
        Capture(image, w);
        std::filesystem::create_directories("/tmp/viewset_screens");
        FX::FXFileStream stream;
        ASSERT_TRUE(stream.open((std::string("/tmp/viewset_screens/") + name).c_str(), FX::FXStreamSave));
        ASSERT_TRUE(image.savePixels(stream));
    }
    int CountRadios(FX::FXWindow* root, const char* label)
    {
        int n = 0;
        if (auto* r = dynamic_cast<FX::FXRadioButton*>(root); r != nullptr && r->getText() == label) ++n;
        for (FX::FXWindow* c = root->getFirst(); c != nullptr; c = c->getNext()) n += CountRadios(c, label);
        return n;
    }

    DisplayObject display;
    ViewCameraSet view;
};

TEST_F(CenterDialogsTest, UnmovedSetcenterReturnsTheCentreWithinAPixel)
{
    Show();
    KELSetcenterDialog dialog(window, &display, view, 1.0);
    Show(&dialog);
    EXPECT_EQ(dialog.CrossU(), 200);
    EXPECT_EQ(dialog.CrossV(), 200);
    const double D = dialog.DepthRange(), W = dialog.Width();
    EXPECT_EQ(dialog.Marker(), static_cast<int>(6.0 / D * W));
    dialog.ComputeCenter();
    // One pixel of depth, and one pixel across at depth 6 for the 35 degree view 400 pixels high.
    const double pixelAcross = 2.0 * 6.0 * std::tan(17.5 * M_PI / 180.0) / 400.0;
    EXPECT_LE((dialog.ResultCenter() - view.current.centre).Length(), D / W + 2.0 * pixelAcross);
    Keep(&dialog, "setcenter_view.png");

    // Moving the depth marker moves the point along the axis by that many pixels of depth.
    dialog.MiddleMoved(dialog.SideCanvas(), dialog.Marker() + 20);
    dialog.ComputeCenter();
    EXPECT_NEAR(view.current.eye.z - dialog.ResultCenter().z, (dialog.Marker()) * D / W, 2.0 * pixelAcross);
}

TEST_F(CenterDialogsTest, ZeroNearDistanceKeepsTheCurrentCentre)
{
    view.current.nearDist = 0.0;
    display.SetCamera(view.current);
    Show();
    KELSetcenterDialog dialog(window, &display, view, 1.0);
    Show(&dialog);
    dialog.MiddleMoved(dialog.FrontCanvas(), 120);
    dialog.ComputeCenter();
    const Vec3D result = dialog.ResultCenter();
    EXPECT_TRUE(std::isfinite(result.x) && std::isfinite(result.y) && std::isfinite(result.z));
    EXPECT_EQ(result, view.current.centre);
}

TEST_F(CenterDialogsTest, RecenterByCoordinatesAndByNode)
{
    Show();
    bool asked = false;
    NodeLookup lookup = [&asked](int id, Vec3D& point) {
        asked = true;
        if (id != 12) return false;
        point = Vec3D(1, -1, 0);
        return true;
    };
    ViewCenterDialog dialog(window, view, &display, lookup);
    ViewCenterPanel* page = dialog.CenterPage();
    Show(&dialog);
    EXPECT_EQ(CountRadios(&dialog, "By node:"), 1);
    const KELView::Camera start = dialog.Result();
    EXPECT_EQ(page->x.Get(), start.centre.x);
    EXPECT_EQ(page->y.Get(), start.centre.y);
    EXPECT_EQ(page->z.Get(), start.centre.z);

    page->mode.Set(0);  // unchanged fields: the camera stays
    page->handle(nullptr, FXSEL(FX::SEL_COMMAND, ViewCenterPanel::ID_RECENTER), nullptr);
    EXPECT_EQ(dialog.Result(), start);

    page->x.Set(start.centre.x + 2.0);  // the eye moves with the centre
    page->handle(nullptr, FXSEL(FX::SEL_COMMAND, ViewCenterPanel::ID_RECENTER), nullptr);
    EXPECT_EQ(dialog.Result().centre, start.centre + Vec3D(2, 0, 0));
    EXPECT_EQ(dialog.Result().eye, start.eye + Vec3D(2, 0, 0));
    EXPECT_EQ(dialog.Result().nearDist, start.nearDist);

    page->mode.Set(1);
    page->nodeId.Set(7);
    {
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(KELMessageBox::ID_CLICKED_OK);
        page->handle(nullptr, FXSEL(FX::SEL_COMMAND, ViewCenterPanel::ID_RECENTER), nullptr);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].kind, MessageKind::Warning);
        EXPECT_EQ(prompter.asked[0].title, "No node");
        EXPECT_EQ(prompter.asked[0].text, "No node ID (7) in the current model");
    }
    EXPECT_TRUE(asked);
    EXPECT_EQ(dialog.Result().centre, start.centre + Vec3D(2, 0, 0));  // x, y, z stay
    page->nodeId.Set(12);
    page->handle(nullptr, FXSEL(FX::SEL_COMMAND, ViewCenterPanel::ID_RECENTER), nullptr);
    EXPECT_EQ(dialog.Result().centre, Vec3D(1, -1, 0));
    EXPECT_EQ(page->x.Get(), 1.0);
    Keep(&dialog, "set_rotation_center.png");

    ViewCenterDialog plain(window, view, &display, NodeLookup());
    EXPECT_EQ(CountRadios(&plain, "By node:"), 0);
    EXPECT_EQ(CountRadios(&plain, "By coordinates:"), 1);
}

}  // namespace
