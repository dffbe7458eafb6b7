// The view panel's point tools on a display (run under xvfb-run): a square plate of four corner
// nodes seen from straight above, driven by pointer events as the X server sends them. A
// measurement between two picked corners reports their ids and |p1 - p2|; a zoom box brings its
// corner to the edge of the view; a box of no size changes nothing; a rotation centre set on the
// plate moves the target there and a second click on it brings the view back.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "ktools/spatial/search_tree_poly.hpp"
#include "records/views/view_mngr_base.hpp"
#include "testsupport/gl/pin_libraries.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using KTools::Vec3D;

// The scripted prompter, also keeping the text of every message box run modally.
class BoxTextPrompter : public KelTest::ScriptedPrompter {
public:
    FX::FXuint RunModal(FX::FXDialogBox& dialog) override
    {
        auto* box = dynamic_cast<KELMessageBox*>(&dialog);
        texts.push_back(box != nullptr ? box->MessageLabel()->getText().text() : "");
        return ScriptedPrompter::RunModal(dialog);
    }
    std::vector<std::string> texts;
};

// The panel's target: keeps the point of every centre-picked message (type 82) it is sent.
class PickTarget : public FX::FXObject {
public:
    long handle(FX::FXObject*, FX::FXSelector sel, void* data) override
    {
        if (FXSELTYPE(sel) != KELViewOptPanel::kSelCentrePicked) return 0;  // e.g. the camera-changed notes
        points.push_back(data != nullptr ? *static_cast<const Vec3D*>(data) : Vec3D(-99, -99, -99));
        return 1;
    }
    std::vector<Vec3D> points;
};

}  // namespace

// After the panel: Xlib's event macros (KeyPress and the like) would rename its operations.
#include <X11/X.h>

#include "testsupport/windows/kit_x_events.hpp"

namespace {

class ViewPanelToolsTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        if (HasFatalFailure()) return;
        ViewMngrBase::Instance().Reset();
        // The plate: corners 11 (-1, -1), 12 (1, -1), 13 (1, 1), 14 (-1, 1) at z = 0.
        const Vec3D corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        for (int i = 0; i < 4; ++i) tree.vertices.Insert(11 + i, corners[i]);
        tree.AddPolygon(1, KTools::List<int>{11, 12, 13, 14});
        tree.Rebuild();
        display = std::make_unique<DisplayObject>();
        display->AddQuad(corners[0], corners[1], corners[2], corners[3]);
        display->SetFacetSearchTree(&tree);
        display->SetPickMode(1);

        window->resize(640, 460);
        row = new FX::FXHorizontalFrame(window, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
        canvas = new KELCanvas(row, app, nullptr, 0, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y, 400, 400);
        ViewCameraSet record;
        record.current.eye = Vec3D(0, 0, 5);
        record.current.centre = Vec3D(0, 0, 0);
        record.current.up = Vec3D(0, 1, 0);
        record.current.nearDist = 1.0;
        record.current.farDist = 10.0;
        panel = new KELViewOptPanel(row, canvas, record, display.get(), nullptr, nullptr, nullptr, nullptr,
                                    KELViewOptPanel::kAllParts | FX::LAYOUT_FILL_Y | FX::LAYOUT_RIGHT);
        Show();
        RunIdle();
    }
    void TearDown() override
    {
        KelTest::PinLoadedLibraries();
        // The panel leaves its canvas when it goes: before the canvas, its earlier sibling.
        delete panel;
        panel = nullptr;
        KitWindowTest::TearDown();
        display.reset();
    }

    // The canvas pixel (y downwards) of a world point under the current camera.
    void PixelOf(const Vec3D& point, int& x, int& y) { display->ProjectToScreen(point, x, y); }

    // Where the pick ray through a pixel meets the plane z = 0.
    Vec3D OnPlate(int x, int y)
    {
        const KELView::PickRay ray = display->PixelRay(x, y, 1);
        const double t = ray.nearPoint.z / (ray.nearPoint.z - ray.farPoint.z);
        return ray.nearPoint + t * (ray.farPoint - ray.nearPoint);
    }

    // A left-button drag through the X server: press, motion steps, release.
    void Drag(int x0, int y0, int x1, int y1, unsigned modifiers = 0)
    {
        ASSERT_TRUE(KelTest::SendXButton(canvas, true, Button1, x0, y0, modifiers));
        RunIdle();
        for (int k = 1; k <= 3; ++k) {
            ASSERT_TRUE(KelTest::SendXMotion(canvas, x0 + (x1 - x0) * k / 3, y0 + (y1 - y0) * k / 3,
                                             Button1Mask | modifiers));
            RunIdle();
        }
        ASSERT_TRUE(KelTest::SendXButton(canvas, false, Button1, x1, y1, Button1Mask | modifiers));
        RunIdle();
    }
    void Click(int x, int y, unsigned modifiers)
    {
        ASSERT_TRUE(KelTest::SendXButton(canvas, true, Button1, x, y, modifiers));
        RunIdle();
        ASSERT_TRUE(KelTest::SendXButton(canvas, false, Button1, x, y, Button1Mask | modifiers));
        RunIdle();
    }
    // Ctrl + left pressed and released through the X server, as the server reports them: the
    // press's state holds the modifier only (the button goes down with this very event).
    void CtrlLeftClick(int x, int y)
    {
        ASSERT_TRUE(KelTest::SendXButton(canvas, true, Button1, x, y, ControlMask));
        RunIdle();
        ASSERT_TRUE(KelTest::SendXButton(canvas, false, Button1, x, y, Button1Mask | ControlMask));
        RunIdle();
    }
    int OverlayLineCount() const
    {
        int n = 0;
        for (auto it = display->Groups().Begin(); it.Valid(); it.Next())
            if (it.Value().screenVectors) n += static_cast<int>(it.Value().screenVectors->Count());
        return n;
    }
    bool CentreMarkerShown() const
    {
        const DisplayObject::Group* g = display->Groups().Lookup("center");
        return g != nullptr && g->fixeds && g->fixeds->Count() == 1;
    }

    KTools::SearchTreePoly tree;
    std::unique_ptr<DisplayObject> display;
    FX::FXHorizontalFrame* row = nullptr;
    KELCanvas* canvas = nullptr;
    KELViewOptPanel* panel = nullptr;
};

// A drag from near one corner of the plate to near the opposite one measures between the two
// nodes: their own places and their distance (2 sqrt 2), not the points the picks fell on; the
// same with the mesh shown (pick mode 1) or the smooth surface (mode 2).
TEST_F(ViewPanelToolsTest, MeasurementBetweenTwoPickedCornersReportsTheirDistance)
{
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << "pick mode " << mode);
        display->SetPickMode(mode);
        BoxTextPrompter prompter;
        prompter.Answer(KELMessageBox::ID_CLICKED_OK);
        panel->handle(nullptr, FXSEL(FX::SEL_COMMAND, KELViewOptPanel::ID_MEASURE_MODE), nullptr);
        ASSERT_EQ(panel->GetMode(), KELViewOptPanel::kModeMeasureArmed);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        PixelOf(Vec3D(-0.85, -0.9, 0), x0, y0);  // inside the plate, off the corners' tolerance
        PixelOf(Vec3D(0.9, 0.85, 0), x1, y1);
        Drag(x0, y0, x1, y1);
        EXPECT_EQ(panel->GetMode(), KELViewOptPanel::kModeNormal);
        ASSERT_EQ(prompter.texts.size(), 1u);
        Vec3D p1, p2, direction;
        double length = 0.0;
        int node1 = 0, node2 = 0;
        ASSERT_EQ(std::sscanf(prompter.texts[0].c_str(),
                              "Length: %lf\nFirst Node ID: %d\nFirst Point: (%lf, %lf, %lf)\nSecond Node ID: %d\n"
                              "Second Point: (%lf, %lf, %lf)\nDirection: (%lf, %lf, %lf)",
                              &length, &node1, &p1.x, &p1.y, &p1.z, &node2, &p2.x, &p2.y, &p2.z, &direction.x,
                              &direction.y, &direction.z),
                  12)
            << prompter.texts[0];
        EXPECT_EQ(node1, 11);
        EXPECT_EQ(node2, 13);
        EXPECT_EQ(p1, Vec3D(-1, -1, 0));
        EXPECT_EQ(p2, Vec3D(1, 1, 0));
        EXPECT_NEAR(length, 2.0 * std::sqrt(2.0), 5e-6);  // six significant digits
        EXPECT_NEAR((direction - Vec3D(1, 1, 0) * (1.0 / std::sqrt(2.0))).Length(), 0.0, 1e-5);
        EXPECT_EQ(prompter.asked[0].title, "Measurement");
    }
}

// A click without a drag reports the nearest node of the picked face and its own place, with the
// mesh shown or not.
TEST_F(ViewPanelToolsTest, MeasurementWithoutMovingReportsTheFirstPointOnly)
{
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << "pick mode " << mode);
        display->SetPickMode(mode);
        BoxTextPrompter prompter;
        prompter.Answer(KELMessageBox::ID_CLICKED_OK);
        panel->handle(nullptr, FXSEL(FX::SEL_COMMAND, KELViewOptPanel::ID_MEASURE_MODE), nullptr);
        int x = 0, y = 0;
        PixelOf(Vec3D(0.8, -0.85, 0), x, y);
        Click(x, y, 0);
        ASSERT_EQ(prompter.texts.size(), 1u);
        Vec3D point;
        int node = 0;
        ASSERT_EQ(std::sscanf(prompter.texts[0].c_str(), "Node ID: %d\nSelected Point: (%lf, %lf, %lf)\n", &node,
                              &point.x, &point.y, &point.z),
                  4)
            << prompter.texts[0];
        EXPECT_EQ(node, 12);
        EXPECT_EQ(point, Vec3D(1, -1, 0));
        EXPECT_EQ(prompter.texts[0].find("Length"), std::string::npos);
    }
}

TEST_F(ViewPanelToolsTest, MeasurementStartingOffThePlateEndsTheMode)
{
    BoxTextPrompter prompter;
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);
    panel->handle(nullptr, FXSEL(FX::SEL_COMMAND, KELViewOptPanel::ID_MEASURE_MODE), nullptr);
    Click(3, 3, 0);  // the corner of the canvas sees past the plate
    EXPECT_EQ(panel->GetMode(), KELViewOptPanel::kModeNormal);
    ASSERT_EQ(prompter.texts.size(), 1u);
    EXPECT_EQ(prompter.texts[0], "Selected point is not on a surface.");
}

TEST_F(ViewPanelToolsTest, ZoomBoxBringsItsCornerToTheEdgeOfTheView)
{
    const int w = canvas->getWidth();
    const int h = canvas->getHeight();
    ASSERT_GT(w, h);  // the corner lands inside a canvas wider than tall
    ASSERT_GT(h, 100);
    // A box wider than tall, to the right of and above the middle.
    const int x0 = w / 2, y0 = h / 2 - 40, x1 = w / 2 + 60, y1 = h / 2 - 10;
    const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const KELView::PickRay centreRay = display->PixelRay(cx, cy, 1);
    const KELView::PickRay cornerRay = display->PixelRay(x1, y1, 1);
    panel->handle(nullptr, FXSEL(FX::SEL_COMMAND, KELViewOptPanel::ID_ZOOM_MODE), nullptr);
    ASSERT_EQ(panel->GetMode(), KELViewOptPanel::kModeZoomArmed);
    Drag(x0, y0, x1, y1);
    EXPECT_EQ(panel->GetMode(), KELViewOptPanel::kModeNormal);
    const KELView::Camera after = panel->GetCamera();
    EXPECT_EQ(display->GetCamera(), after);
    // The new target lies on the ray through the box's centre, where it passes nearest to the
    // old target (the origin); the view still looks straight down.
    const Vec3D p = after.centre;
    const Vec3D along = centreRay.farPoint - centreRay.nearPoint;
    EXPECT_NEAR((p - centreRay.nearPoint).Cross(along).Length() / along.Length(), 0.0, 1e-9);
    EXPECT_NEAR(p.Dot(along), 0.0, 1e-9);
    EXPECT_NEAR(after.eye.x, p.x, 1e-9);
    EXPECT_NEAR(after.eye.y, p.y, 1e-9);
    EXPECT_GT(after.eye.z, p.z);
    // Drawn with the new camera, the box's centre is in the middle of the canvas and the corner
    // (where its ray crosses the target's depth) at the right edge of a square view of the
    // canvas's height: the half-width fills half the field of view.
    const double t = (p.z - cornerRay.nearPoint.z) / (cornerRay.farPoint.z - cornerRay.nearPoint.z);
    const Vec3D corner = cornerRay.nearPoint + t * (cornerRay.farPoint - cornerRay.nearPoint);
    int px = 0, py = 0;
    PixelOf(p, px, py);
    EXPECT_NEAR(px, w / 2, 1);
    EXPECT_NEAR(py, h / 2, 1);
    PixelOf(corner, px, py);
    EXPECT_NEAR(px, w / 2 + h / 2, 2);
    // The rubber band is gone again.
    EXPECT_EQ(OverlayLineCount(), 0);
}

// While the box is dragged its four sides stand in the overlay, y counted up from the bottom;
// the capture (zoom_box.png) shows the band over the plate.
TEST_F(ViewPanelToolsTest, RubberBandFollowsTheDrag)
{
    const int h = canvas->getHeight();
    panel->handle(nullptr, FXSEL(FX::SEL_COMMAND, KELViewOptPanel::ID_ZOOM_MODE), nullptr);
    ASSERT_TRUE(KelTest::SendXButton(canvas, true, Button1, 60, 50, 0));
    RunIdle();
    ASSERT_TRUE(KelTest::SendXMotion(canvas, 220, 150, Button1Mask));
    RunIdle();
    EXPECT_EQ(panel->GetMode(), KELViewOptPanel::kModeZoomDrag);
    std::vector<DisplayObject::Vector> lines;
    for (auto it = display->Groups().Begin(); it.Valid(); it.Next())
        if (it.Value().screenVectors)
            for (const DisplayObject::Vector& v : *it.Value().screenVectors) lines.push_back(v);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].tail, Vec3D(60, h - 50, 0));
    EXPECT_EQ(lines[0].head, Vec3D(220, h - 50, 0));
    EXPECT_EQ(lines[1].head, Vec3D(220, h - 150, 0));
    EXPECT_EQ(lines[2].head, Vec3D(60, h - 150, 0));
    EXPECT_EQ(lines[3].head, Vec3D(60, h - 50, 0));
    Screenshot("zoom_box.png");
    ASSERT_TRUE(KelTest::SendXButton(canvas, false, Button1, 221, 151, Button1Mask));
    RunIdle();
    EXPECT_EQ(panel->GetMode(), KELViewOptPanel::kModeNormal);
    EXPECT_EQ(OverlayLineCount(), 0);
}

TEST_F(ViewPanelToolsTest, ZoomBoxOfNoSizeLeavesTheViewAlone)
{
    const KELView::Camera before = panel->GetCamera();
    panel->handle(nullptr, FXSEL(FX::SEL_COMMAND, KELViewOptPanel::ID_ZOOM_MODE), nullptr);
    Click(120, 130, 0);
    EXPECT_EQ(panel->GetMode(), KELViewOptPanel::kModeNormal);
    EXPECT_EQ(panel->GetCamera(), before);
    EXPECT_EQ(display->GetCamera(), before);
}

TEST_F(ViewPanelToolsTest, CtrlLeftPicksTheCentreOnThePlateAndPickingItAgainRestoresTheView)
{
    const KELView::Camera before = panel->GetCamera();
    int x = 0, y = 0;
    PixelOf(Vec3D(0.5, 0.25, 0), x, y);
    const Vec3D picked = OnPlate(x, y);
    PickTarget target;
    panel->setTarget(&target);
    CtrlLeftClick(x, y);
    ASSERT_TRUE(CentreMarkerShown());
    EXPECT_TRUE(panel->GetViewRecord()->showCenter);
    const KELView::Camera centred = panel->GetCamera();
    EXPECT_NEAR((centred.centre - picked).Length(), 0.0, 1e-6);
    // Moved, not turned.
    EXPECT_NEAR(((centred.eye - centred.centre) - (before.eye - before.centre)).Length(), 0.0, 1e-9);
    EXPECT_EQ(display->GetCamera(), centred);

    // Another point of the plate moves the centre there; the view from before stays saved.
    PixelOf(Vec3D(-0.5, -0.25, 0), x, y);
    const Vec3D other = OnPlate(x, y);
    CtrlLeftClick(x, y);
    ASSERT_TRUE(CentreMarkerShown());
    EXPECT_NEAR((panel->GetCamera().centre - other).Length(), 0.0, 1e-6);

    // The centre is the target, so the pixel whose ray runs along the view's axis shows it:
    // x = w / 2 and, y counted downwards from the top row, h / 2 - 1. A click there takes it
    // away and brings back the view from before the first pick.
    CtrlLeftClick(canvas->getWidth() / 2, canvas->getHeight() / 2 - 1);
    EXPECT_FALSE(CentreMarkerShown());
    EXPECT_FALSE(panel->GetViewRecord()->showCenter);
    EXPECT_EQ(panel->GetCamera(), before);
    EXPECT_EQ(display->GetCamera(), before);
    // Each pick told the target (type 82) the camera's target point.
    ASSERT_EQ(target.points.size(), 3u);
    EXPECT_NEAR((target.points[0] - picked).Length(), 0.0, 1e-6);
    EXPECT_NEAR((target.points[1] - other).Length(), 0.0, 1e-6);
    EXPECT_EQ(target.points[2], before.centre);
    panel->setTarget(nullptr);
}

}  // namespace
