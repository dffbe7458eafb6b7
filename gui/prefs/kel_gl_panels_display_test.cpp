// Pages with their own 3-D view on a display (label gui, under xvfb-run). A dialog page draws one
// red triangle: the pixel where the test's own look-at and perspective maps put the triangle's
// centroid is red and the view's corners show the background; a resize reaches the side panel.
// Two pages of a 3-D wizard hand a view record on with Next and back with Back, field by field.
// The display toggles of both page kinds are checked on the display's groups; both page kinds
// turn, pan and zoom their view by the main view's mouse bindings.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/prefs/kel_gl_panels.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/gl/pin_libraries.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

using namespace FX;

const KTools::Vec3D kCorner0(-1.0, -1.0, 0.0);
const KTools::Vec3D kCorner1(2.0, -0.5, 0.5);
const KTools::Vec3D kCorner2(0.0, 1.5, -0.5);

// A dialog page that draws one red triangle when its display is built.
class TrianglePage : public KELGlDialogPanel {
    FXDECLARE(TrianglePage)
protected:
    TrianglePage() = default;

public:
    TrianglePage(FXComposite* parent, const ViewCameraSet& record) : KELGlDialogPanel(parent, nullptr, record)
    {
        new FXLabel(this, "Controls", nullptr, LAYOUT_LEFT);
    }
    void BuildDisplay() override
    {
        ++builds;
        display->PushPolyColor(KELView::Color(1.0f, 0.0f, 0.0f));
        display->BeginGroup("triangle");
        display->AddTriangle(kCorner0, kCorner1, kCorner2);
        display->EndGroup();
        display->PopPolyColor();
    }
    long onPagePaint(FXObject* sender, FXSelector sel, void* ptr)
    {
        return KELGlDialogPanel::onPaint(sender, sel, ptr);
    }
    int builds = 0;
};

FXDEFMAP(TrianglePage) TrianglePageMap[] = {FXMAPFUNC(SEL_PAINT, 0, TrianglePage::onPagePaint)};
FXIMPLEMENT(TrianglePage, KELGlDialogPanel, TrianglePageMap, ARRAYNUMBER(TrianglePageMap))

// Where `camera` puts `p` in a view of width x height pixels: x from the left, y from the top.
// The eye's frame from the look-at rule, then the central projection of the vertical field.
void Project(const KELView::Camera& camera, const KTools::Vec3D& p, int width, int height, double& x, double& y)
{
    const KTools::Vec3D forward = (camera.centre - camera.eye) * (1.0 / (camera.centre - camera.eye).Length());
    KTools::Vec3D side = forward.Cross(camera.up);
    side = side * (1.0 / side.Length());
    const KTools::Vec3D up = side.Cross(forward);
    const KTools::Vec3D d = p - camera.eye;
    const double depth = d.Dot(forward);
    const double f = std::tan(camera.fieldOfView * M_PI / 360.0);
    const double aspect = static_cast<double>(width) / height;
    const double ndcX = d.Dot(side) / depth / (f * aspect);
    const double ndcY = d.Dot(up) / depth / f;
    x = (ndcX + 1.0) * 0.5 * width;
    y = (1.0 - ndcY) * 0.5 * height;
}

bool Near(FXColor pixel, const KELView::Color& c)
{
    const auto close = [](int channel, float want) { return std::abs(channel - want * 255.0f) <= 8.0f; };
    return close(FXREDVAL(pixel), c.r) && close(FXGREENVAL(pixel), c.g) && close(FXBLUEVAL(pixel), c.b);
}

std::string Describe(FXColor pixel)
{
    return "(" + std::to_string(FXREDVAL(pixel)) + ", " + std::to_string(FXGREENVAL(pixel)) + ", " +
           std::to_string(FXBLUEVAL(pixel)) + ")";
}

class GlPanelTest : public KelTest::KitWindowTest {
protected:
    void TearDown() override
    {
        // The GL driver goes with the display the fixture closes: kept loaded for the leak check.
        KelTest::PinLoadedLibraries();
        KitWindowTest::TearDown();
    }
};

TEST_F(GlPanelTest, DialogPageShowsItsTriangleWhereTheCameraPutsIt)
{
    window->setWidth(760);
    window->setHeight(520);
    auto* page = new TrianglePage(window, ViewCameraSet());
    Show();
    ASSERT_TRUE(PumpUntil([page] { return page->displayBuilt; })) << "the page was never painted";
    // fixed wait: a second build must NOT follow; nothing marks that no more paints will come
    PumpFor(200);
    EXPECT_EQ(page->builds, 1) << "the display is built once, at the first paint";
    ASSERT_GT(page->canvas->getWidth(), 1);
    // The side panel's pan and zoom step is 4 / height of the canvas it was last told about.
    EXPECT_DOUBLE_EQ(page->viewOpt->PanZoomStep(), 4.0 / page->canvas->getHeight());
    EXPECT_EQ(page->display->ViewportWidth(), page->canvas->getWidth());
    EXPECT_EQ(page->display->ViewportHeight(), page->canvas->getHeight());

    // A resize reaches the side panel and the display with the new size.
    const int oldWidth = page->canvas->getWidth();
    window->resize(900, 600);
    ASSERT_TRUE(PumpUntil([&] { return page->canvas->getWidth() != oldWidth &&
                                       page->display->ViewportWidth() == page->canvas->getWidth() &&
                                       page->display->ViewportHeight() == page->canvas->getHeight(); }, 5000))
        << "display " << page->display->ViewportWidth() << " x " << page->display->ViewportHeight() << ", canvas "
        << page->canvas->getWidth() << " x " << page->canvas->getHeight();
    EXPECT_DOUBLE_EQ(page->viewOpt->PanZoomStep(), 4.0 / page->canvas->getHeight());
    // fixed wait: a second build must NOT follow; nothing marks that no more paints will come
    PumpFor(200);
    EXPECT_EQ(page->builds, 1) << "later paints render, they do not build again";

    const int w = page->canvas->getWidth(), h = page->canvas->getHeight();
    page->display->Render();
    app->flush(true);
    RunIdle();
    FXPNGImage image(app, nullptr, IMAGE_KEEP, w, h);
    Capture(image, page->canvas);
    Keep(image, "gl_dialog_page_canvas.png");

    const KELView::Camera camera = page->viewOpt->GetViewRecord()->current;
    double cx = 0.0, cy = 0.0;
    Project(camera, (kCorner0 + kCorner1 + kCorner2) * (1.0 / 3.0), w, h, cx, cy);
    ASSERT_TRUE(cx > 0 && cx < w && cy > 0 && cy < h) << cx << ", " << cy;
    const FXColor centre = image.getPixel(static_cast<int>(cx), static_cast<int>(cy));
    // The model's triangles are lit: red at 70 % or more of full, no green or blue.
    EXPECT_TRUE(FXREDVAL(centre) >= 170 && FXGREENVAL(centre) <= 12 && FXBLUEVAL(centre) <= 12)
        << "centroid pixel " << Describe(centre);

    const KELView::Color background = DisplayObject::BackgroundColor();
    const int probes[4][2] = {{3, 3}, {w - 4, 3}, {3, h - 4}, {w - 4, h - 4}};
    for (const auto& p : probes) {
        const FXColor pixel = image.getPixel(p[0], p[1]);
        EXPECT_TRUE(Near(pixel, background)) << "at " << p[0] << ", " << p[1] << ": " << Describe(pixel);
    }
    // The corners of the triangle lie inside the view: the fitted camera sees all of it.
    for (const KTools::Vec3D& corner : {kCorner0, kCorner1, kCorner2}) {
        double x = 0.0, y = 0.0;
        Project(camera, corner, w, h, x, y);
        EXPECT_TRUE(x >= 0 && x <= w && y >= 0 && y <= h) << x << ", " << y;
    }
    Screenshot("gl_dialog_page.png");
}

// A page that asks for a larger view before it exists gets it in a dialog sized to its contents,
// beside the side panel and the page's controls: the view is not squeezed to the default size.
TEST_F(GlPanelTest, ACanvasSizeSetBeforeTheDialogExistsIsTheSizeItGets)
{
    app->create();
    auto* box = new FXDialogBox(window, "Sized page", DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE);
    auto* page = new TrianglePage(box, ViewCameraSet());
    page->SetCanvasSize(640, 600);
    Show(box);
    ASSERT_TRUE(PumpUntil([page] { return page->displayBuilt; })) << "the page was never painted";
    EXPECT_GE(page->canvas->getWidth(), 640);
    EXPECT_GE(page->canvas->getHeight(), 600);
    EXPECT_GT(page->viewOpt->getWidth(), 40) << "the side panel keeps its own width";
    FXint canvasX = 0, sideX = 0, y = 0;
    page->canvas->translateCoordinatesTo(canvasX, y, page, 0, 0);
    page->viewOpt->translateCoordinatesTo(sideX, y, page, 0, 0);
    EXPECT_GE(sideX, canvasX + page->canvas->getWidth()) << "the side panel stands right of the view";
    delete box;
}

TEST_F(GlPanelTest, UnpaintedDialogPageNeverBuildsItsDisplay)
{
    app->create();
    auto* page = new TrianglePage(window, ViewCameraSet());
    // fixed wait: an unshown page must NOT build; nothing marks that it never will
    PumpFor(50);
    EXPECT_EQ(page->builds, 0);
    EXPECT_FALSE(page->displayBuilt);
    EXPECT_TRUE(page->ownDisplay != nullptr) << "a page made without a display owns its own";
}

TEST_F(GlPanelTest, CallersDisplayOutlivesThePageWithoutItsCanvas)
{
    app->create();
    DisplayObject callers;
    auto* page = new KELGlDialogPanel(window, nullptr, &callers, ViewCameraSet());
    EXPECT_EQ(callers.GetCanvasPtr(), static_cast<KELView::Canvas*>(page->canvas));
    EXPECT_EQ(page->ownDisplay, nullptr);
    delete page;
    EXPECT_EQ(callers.GetCanvasPtr(), nullptr) << "the display would draw into a destroyed window";
}

// One display with the four model groups, each visible.
void FillModelGroups(DisplayObject& display)
{
    for (const char* name : {"mesh", "solid", "fronts", "template"}) {
        display.BeginGroup(name);
        display.AddMarker(KTools::Vec3D(0.0, 0.0, 0.0));
        display.EndGroup();
    }
}

TEST_F(GlPanelTest, ToggleTableOfBothPageKinds)
{
    app->create();
    ViewCameraSet start;
    auto* wizard = new KELGlWizard(window, "View wizard", start);
    DisplayObject shared, callers;
    FillModelGroups(shared);
    FillModelGroups(callers);
    auto* wizardPage = new KELGlWizardPanel(wizard->switcher, &shared, wizard, nullptr);
    wizard->AddPage(wizardPage, "only", "");
    auto* dialogPage = new KELGlDialogPanel(window, nullptr, &callers, ViewCameraSet());
    callers.SetPickMode(7);

    struct Case {
        int toggle;  // 4 mesh, 5 fronts, 6 template
        bool on;
        bool mesh, solid, fronts, templ;  // the groups' visibility afterwards
        int wizardPick;                   // the shared display's pick mode afterwards
    };
    // Attaching pushed the record's overlays: mesh, fronts and template off (the dialog page
    // has no template handler, so its template group stays shown).
    const Case cases[] = {
        {4, true, true, false, false, false, 1},  {4, false, false, true, false, false, 2},
        {5, true, false, true, true, false, 2},   {5, false, false, true, false, false, 2},
        {6, true, false, true, false, true, 2},   {6, false, false, true, false, false, 2},
        {4, true, true, false, false, false, 1},
    };
    const auto toggle = [](KELViewOptPanel& c, int i) -> ObsBool& {
        return i == 4 ? c.showMesh : i == 5 ? c.showFronts : c.showTemplate;
    };
    bool recordedTemplate = false;
    for (const Case& k : cases) {
        toggle(*wizardPage->viewOpt, k.toggle).Set(k.on);
        toggle(*dialogPage->viewOpt, k.toggle).Set(k.on);
        const std::string at = "toggle " + std::to_string(k.toggle) + (k.on ? " on" : " off");
        EXPECT_EQ(shared.IsGroupVisible("mesh"), k.mesh) << at;
        EXPECT_EQ(shared.IsGroupVisible("solid"), k.solid) << at;
        EXPECT_EQ(shared.IsGroupVisible("fronts"), k.fronts) << at;
        EXPECT_EQ(shared.IsGroupVisible("template"), k.templ) << at;
        EXPECT_EQ(shared.PickMode(), k.wizardPick) << at;
        // The dialog page: the same mesh and fronts, its Template toggle changes nothing, the
        // pick mode stays.
        EXPECT_EQ(callers.IsGroupVisible("mesh"), k.mesh) << at;
        EXPECT_EQ(callers.IsGroupVisible("solid"), k.solid) << at;
        EXPECT_EQ(callers.IsGroupVisible("fronts"), k.fronts) << at;
        EXPECT_TRUE(callers.IsGroupVisible("template")) << at;
        EXPECT_EQ(callers.PickMode(), 7) << at;
        if (k.toggle == 6) recordedTemplate = k.on;
        EXPECT_EQ(dialogPage->viewOpt->GetViewRecord()->showTemplate, recordedTemplate) << at << ": the toggle records its state";
    }
    delete dialogPage;
    delete wizard;
}

// A record whose every field differs from the defaults.
void ExpectSameRecord(const ViewCameraSet& got, const ViewCameraSet& want, const std::string& where)
{
    EXPECT_EQ(got.current, want.current) << where << ": current camera";
    EXPECT_EQ(got.reference, want.reference) << where << ": reference camera";
    EXPECT_EQ(got.saved, want.saved) << where << ": saved camera";
    EXPECT_EQ(got.showMarkers, want.showMarkers) << where;
    EXPECT_EQ(got.showVectors, want.showVectors) << where;
    EXPECT_EQ(got.showPolygons, want.showPolygons) << where;
    EXPECT_EQ(got.showText, want.showText) << where;
    EXPECT_EQ(got.showMesh, want.showMesh) << where;
    EXPECT_EQ(got.showFronts, want.showFronts) << where;
    EXPECT_EQ(got.showTemplate, want.showTemplate) << where;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(got.clipEnabled[i], want.clipEnabled[i]) << where << ": plane " << i;
        EXPECT_EQ(got.clipSide[i], want.clipSide[i]) << where << ": plane " << i;
        EXPECT_EQ(got.clipPosition[i], want.clipPosition[i]) << where << ": plane " << i;
    }
}

TEST_F(GlPanelTest, WizardPagesHandTheViewRecordOnAndBack)
{
    window->setWidth(900);
    window->setHeight(600);
    app->create();
    auto* wizard = new KELGlWizard(window, "View wizard", ViewCameraSet(), DECOR_ALL, 0, 0, 900, 600);
    DisplayObject shared;
    FillModelGroups(shared);
    auto* first = new KELGlWizardPanel(wizard->switcher, &shared, wizard, nullptr);
    new FXLabel(first, "First page", nullptr, LAYOUT_LEFT);
    wizard->AddPage(first, "first", "second");
    auto* second = new KELGlWizardPanel(wizard->switcher, &shared, wizard, nullptr);
    new FXLabel(second, "Second page", nullptr, LAYOUT_LEFT);
    wizard->AddPage(second, "second", "");
    Show(wizard);

    // What the user does on the first page: turns the view, switches toggles, cuts the model.
    KELView::Camera turned;
    turned.eye = KTools::Vec3D(4.0, 3.0, 2.0);
    turned.centre = KTools::Vec3D(0.5, -0.5, 0.25);
    turned.up = KTools::Vec3D(0.0, 0.0, 1.0);
    turned.fieldOfView = 22.5;
    turned.nearDist = 0.75;
    turned.farDist = 12.0;
    turned.perspective = false;
    KELViewOptPanel& view1 = *first->viewOpt;
    view1.SetCamera(turned);
    view1.CameraChanged(turned);
    view1.showMarkers.Set(false);
    view1.showText.Set(false);
    view1.showMesh.Set(true);
    view1.showTemplate.Set(true);
    view1.GetViewRecord()->clipEnabled[1] = true;
    view1.GetViewRecord()->clipSide[1] = 1;
    view1.GetViewRecord()->clipPosition[1] = -0.375;
    view1.GetViewRecord()->clipPosition[2] = 2.5;

    ViewCameraSet want;
    want.current = turned;
    want.reference = turned;
    want.showMarkers = false;
    want.showText = false;
    want.showMesh = true;
    want.showTemplate = true;
    want.clipEnabled[1] = true;
    want.clipSide[1] = 1;
    want.clipPosition[1] = -0.375;
    want.clipPosition[2] = 2.5;

    wizard->handle(nullptr, FXSEL(SEL_COMMAND, KELWizard::ID_NEXT), nullptr);
    RunIdle();
    ASSERT_EQ(wizard->GetCurrentPage(), second->pageIndex);
    ExpectSameRecord(wizard->view, want, "the wizard after Next");
    ExpectSameRecord(*second->viewOpt->GetViewRecord(), want, "the second page");
    EXPECT_FALSE(second->viewOpt->showMarkers.value) << "the second page's toggles follow the record";
    EXPECT_TRUE(second->viewOpt->showMesh.value);
    EXPECT_EQ(shared.PickMode(), 1) << "the mesh shown on the shared display";
    EXPECT_EQ(shared.GetCanvasPtr(), static_cast<KELView::Canvas*>(second->canvas))
        << "the shared display draws into the page shown";
    {
        // The wizard is a window of its own: its picture, not the main window's.
        shared.Render();
        RunIdle();
        FXPNGImage image(app, nullptr, IMAGE_KEEP, wizard->getWidth(), wizard->getHeight());
        Capture(image, wizard);
        Keep(image, "gl_wizard_second_page.png");
    }

    // Back: the second page stores its record, which the first page shows again.
    wizard->handle(nullptr, FXSEL(SEL_COMMAND, KELWizard::ID_BACK), nullptr);
    RunIdle();
    ASSERT_EQ(wizard->GetCurrentPage(), first->pageIndex);
    ExpectSameRecord(wizard->view, want, "the wizard after Back");
    ExpectSameRecord(*first->viewOpt->GetViewRecord(), want, "the first page after Back");
    delete wizard;
}

// A box whose six faces have six colours, so that a turn shows in the picture.
void FillColouredBox(DisplayObject& display)
{
    using V = KTools::Vec3D;
    const V c[8] = {V(-1, -1, -1), V(1, -1, -1), V(1, 1, -1), V(-1, 1, -1),
                    V(-1, -1, 1),  V(1, -1, 1),  V(1, 1, 1),  V(-1, 1, 1)};
    const int faces[6][4] = {{4, 5, 6, 7}, {1, 0, 3, 2}, {5, 1, 2, 6}, {0, 4, 7, 3}, {7, 6, 2, 3}, {0, 1, 5, 4}};
    const KELView::Color colours[6] = {{1.0f, 0.1f, 0.1f}, {0.1f, 0.8f, 0.1f}, {0.1f, 0.2f, 1.0f},
                                       {1.0f, 0.8f, 0.1f}, {0.8f, 0.1f, 0.9f}, {0.1f, 0.8f, 0.9f}};
    display.BeginGroup("box");
    for (int f = 0; f < 6; ++f) {
        display.PushPolyColor(colours[f]);
        display.AddQuad(c[faces[f][0]], c[faces[f][1]], c[faces[f][2]], c[faces[f][3]]);
        display.PopPolyColor();
    }
    display.EndGroup();
}

// Pointer motions with a button held (the left one unless told), as the toolkit hands them to
// the canvas: each moves to the next offset from (x, y) along x.
void LeftDrag(KELCanvas* canvas, int x, int y, const std::vector<int>& offsets, FXuint button = LEFTBUTTONMASK)
{
    int last = x;
    for (const int offset : offsets) {
        FXEvent event;
        event.type = SEL_MOTION;
        event.state = button;
        event.last_x = last;
        event.last_y = y;
        event.win_x = x + offset;
        event.win_y = y;
        canvas->handle(canvas, FXSEL(SEL_MOTION, 0), &event);
        last = x + offset;
    }
}

void WheelStep(KELCanvas* canvas, bool forward)
{
    FXEvent event;
    event.type = SEL_MOUSEWHEEL;
    event.state = 0;
    event.code = forward ? 120 : -120;
    event.win_x = canvas->getWidth() / 2;
    event.win_y = canvas->getHeight() / 2;
    canvas->handle(canvas, FXSEL(SEL_MOUSEWHEEL, 0), &event);
}

double Angle(const KTools::Vec3D& a, const KTools::Vec3D& b)
{
    return std::acos(std::clamp(a.Dot(b) / (a.Length() * b.Length()), -1.0, 1.0));
}

// Zoom bound to the wheel in the user's settings for the views made while it lives; the default
// bindings come back when it goes.
struct WheelZoomSetting {
    WheelZoomSetting() { KTools::Settings::Instance().WriteString("kel_3d_view_func", "Zoom", "8"); }
    ~WheelZoomSetting() { KTools::Settings::Instance().RemoveEntry("kel_3d_view_func", "Zoom"); }
    WheelZoomSetting(const WheelZoomSetting&) = delete;
    WheelZoomSetting& operator=(const WheelZoomSetting&) = delete;
};

// Both page kinds turn their view by the main view's rule, one rotation step for each motion of
// a left drag whatever its length, pan by a middle drag and, with Zoom bound to the wheel, come
// nearer by a wheel step forward and go back by one backward, as a 9-pixel zoom drag would; the
// wizard's preview is kept before and after the drag.
TEST_F(GlPanelTest, PagesTurnByTheStepOfEachMotionAndZoomByABoundWheel)
{
    const WheelZoomSetting wheelZoom;
    window->setWidth(900);
    window->setHeight(600);
    app->create();
    DisplayObject shared, callers;
    FillColouredBox(shared);
    FillColouredBox(callers);
    auto* wizard = new KELGlWizard(window, "Preview wizard", ViewCameraSet(), DECOR_ALL, 0, 0, 900, 600);
    auto* wizardPage = new KELGlWizardPanel(wizard->switcher, &shared, wizard, nullptr);
    new FXLabel(wizardPage, "Shape", nullptr, LAYOUT_LEFT);
    wizard->AddPage(wizardPage, "only", "");
    KELGlDialogPanel* dialogPage = nullptr;

    struct Case {
        const char* what;
        bool wizard;
    };
    for (const Case& kind : {Case{"wizard page", true}, Case{"dialog page", false}}) {
        // One window on the screen at a time: the capture reads what the screen shows.
        if (kind.wizard) {
            Show(wizard);
            wizardPage->Activate();
        } else {
            wizard->hide();
            dialogPage = new KELGlDialogPanel(window, nullptr, &callers, ViewCameraSet());
            Show();
        }
        KELViewOptPanel* view = kind.wizard ? wizardPage->viewOpt : dialogPage->viewOpt;
        KELCanvas* canvas = kind.wizard ? wizardPage->canvas : dialogPage->canvas;
        FXTopWindow* top = kind.wizard ? static_cast<FXTopWindow*>(wizard) : window;
        ASSERT_TRUE(PumpUntil([view] { return view->GetDisplay()->ViewportHeight() > 1; })) << kind.what;
        const struct {
            const char* what;
            KELViewOptPanel* view;
            KELCanvas* canvas;
            FXTopWindow* top;
        } c{kind.what, view, canvas, top};
        c.view->ResetView(true);
        RunIdle();
        const bool keep = kind.wizard;
        FXPNGImage before(app, nullptr, IMAGE_KEEP, c.top->getWidth(), c.top->getHeight());
        if (keep) {
            c.view->GetDisplay()->Render();
            Capture(before, c.top);
            Keep(before, "wizard_preview_before_drag.png");
        }
        const int x = c.canvas->getWidth() / 2, y = c.canvas->getHeight() / 2;
        for (const std::vector<int>& path : {std::vector<int>{90}, std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90},
                                             std::vector<int>{1, 90}}) {
            const KELView::Camera start = c.view->GetViewRecord()->current;
            LeftDrag(c.canvas, x, y, path);
            const KELView::Camera& now = c.view->GetViewRecord()->current;
            // About the up vector, which the turn keeps: the steps of the motions add up.
            EXPECT_NEAR(Angle(start.eye - start.centre, now.eye - now.centre),
                        0.08377 * static_cast<double>(path.size()), 1e-9)
                << c.what << ", " << path.size() << " motions";
            EXPECT_NEAR((now.eye - now.centre).Length(), (start.eye - start.centre).Length(), 1e-9);
            EXPECT_EQ(c.view->GetDisplay()->GetCamera(), now) << c.what << ": the display draws the turned camera";
        }
        if (keep) {
            RunIdle();
            c.view->GetDisplay()->Render();
            FXPNGImage after(app, nullptr, IMAGE_KEEP, c.top->getWidth(), c.top->getHeight());
            Capture(after, c.top);
            Keep(after, "wizard_preview_after_drag.png");
            // The turned box shows other faces: the view's pixels changed in many places.
            int x0 = 0, y0 = 0, changed = 0;
            c.canvas->translateCoordinatesTo(x0, y0, c.top, 0, 0);
            for (int py = y0; py < y0 + c.canvas->getHeight(); py += 4)
                for (int px = x0; px < x0 + c.canvas->getWidth(); px += 4)
                    if (before.getPixel(px, py) != after.getPixel(px, py)) ++changed;
            EXPECT_GT(changed, 200) << "the preview's picture did not follow the drag";
        }
        // A middle drag of 25 pixels to the right pans: the camera moves left by 25 x 4 / height
        // of its distance, eye and target together.
        {
            const KELView::Camera start = c.view->GetViewRecord()->current;
            const double d = (start.eye - start.centre).Length();
            const KTools::Vec3D forward = (start.centre - start.eye) * (1.0 / d);
            const KTools::Vec3D right = forward.Cross(start.up);
            LeftDrag(c.canvas, x, y, {25}, MIDDLEBUTTONMASK);
            const KELView::Camera& now = c.view->GetViewRecord()->current;
            const KTools::Vec3D moved = now.centre - start.centre;
            EXPECT_NEAR(moved.Dot(right), -d * 4.0 / c.canvas->getHeight(), 1e-9 * d) << c.what << ": pan";
            EXPECT_NEAR((moved - right * moved.Dot(right)).Length(), 0.0, 1e-9 * d) << c.what << ": pan sideways only";
            EXPECT_NEAR(((now.eye - start.eye) - moved).Length(), 0.0, 1e-9 * d) << c.what << ": the eye goes along";
        }
        const double step = 9.0 * 4.0 / c.canvas->getHeight();
        const double d = (c.view->GetViewRecord()->current.eye - c.view->GetViewRecord()->current.centre).Length();
        WheelStep(c.canvas, true);
        const KELView::Camera nearer = c.view->GetViewRecord()->current;
        EXPECT_NEAR((nearer.eye - nearer.centre).Length(), d * (1.0 - step), 1e-9 * d) << c.what << ": forward";
        WheelStep(c.canvas, false);
        const KELView::Camera back = c.view->GetViewRecord()->current;
        const double dn = (nearer.eye - nearer.centre).Length();
        EXPECT_NEAR((back.eye - back.centre).Length(), dn * (1.0 + step), 1e-9 * d) << c.what << ": backward";
    }
    delete dialogPage;
    delete wizard;
}

// By default the wheel is bound to nothing: a page's wheel steps leave its camera.
TEST_F(GlPanelTest, APagesWheelDoesNothingByDefault)
{
    DisplayObject callers;
    FillColouredBox(callers);
    auto* page = new KELGlDialogPanel(window, nullptr, &callers, ViewCameraSet());
    Show();
    ASSERT_TRUE(PumpUntil([page] { return page->viewOpt->GetDisplay()->ViewportHeight() > 1; }));
    page->viewOpt->ResetView(true);
    const KELView::Camera start = page->viewOpt->GetViewRecord()->current;
    for (const bool forward : {true, false, true}) {
        WheelStep(page->canvas, forward);
        EXPECT_EQ(page->viewOpt->GetViewRecord()->current, start) << (forward ? "forward" : "backward");
    }
    EXPECT_EQ(page->viewOpt->GetDisplay()->GetCamera(), start);
    delete page;
}

}  // namespace
