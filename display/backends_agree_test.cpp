// The two OpenGL back ends draw one scene alike: triangles, markers, a vector, a clip plane, a
// screen-fixed quad and a fixed sphere away from the plane (the back ends clip fixed items
// differently). A second scene shows the vectors switch leaving the lines of overlay groups.
// Each capture must show, at probe pixels placed by ProjectToScreen, the colour the
// scene gave the primitive there. The colours are pure, so the lit surfaces facing the viewer
// saturate in both lighting models and show their own colour. The back end is chosen once per
// process, so each back end has its own test (ctest runs each in its own process); both
// captures are kept as PNG beside the test.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "display/display_object.hpp"
#include "display/font_lookup.hpp"
#include "display/gl_choice.hpp"
#include "testsupport/gl/glx_test_canvas.hpp"
#include "testsupport/gl/image_files.hpp"

namespace {

using KELView::Color;
using KTools::Vec2D;
using KTools::Vec3D;

constexpr int kSize = 200;

const Color kRed(1.0f, 0.0f, 0.0f);
const Color kGreen(0.0f, 1.0f, 0.0f);
const Color kBlue(0.0f, 0.0f, 1.0f);
const Color kMagenta(1.0f, 0.0f, 1.0f);
const Color kCyan(0.0f, 1.0f, 1.0f);
const Color kYellow(1.0f, 1.0f, 0.0f);

// Eye (0, 0, 10) looking at the origin, 35 degrees: at z = 0 the view spans about +-3.15.
KELView::Camera SceneCamera()
{
    KELView::Camera c;
    c.eye = Vec3D(0.0, 0.0, 10.0);
    c.centre = Vec3D(0.0, 0.0, 0.0);
    c.up = Vec3D(0.0, 1.0, 0.0);
    c.fieldOfView = 35.0;
    c.nearDist = 1.0;
    c.farDist = 100.0;
    c.perspective = true;
    return c;
}

/// Where the scene puts a colour (model point) or expects none (background).
struct Probe {
    const char* what;
    Vec3D point;
    bool screen;  // point is a window position already
    Color colour;
    bool background;
};

void BuildScene(DisplayObject& display)
{
    display.BeginGroup("triangles");
    display.PushPolyColor(kRed);
    display.AddTriangle(Vec3D(-2.5, 0.5, 0.0), Vec3D(-0.8, 0.5, 0.0), Vec3D(-1.6, 2.2, 0.0));
    display.PopPolyColor();
    // Straddles the clip plane x = 1.8: kept left of it, cut right of it.
    display.PushPolyColor(kMagenta);
    display.AddQuad(Vec3D(1.0, -2.6, 0.0), Vec3D(2.8, -2.6, 0.0), Vec3D(2.8, -1.0, 0.0), Vec3D(1.0, -1.0, 0.0));
    display.PopPolyColor();
    display.EndGroup();

    display.BeginGroup("markers");
    display.PushMarkerType(0);  // 7-pixel filled square on the point
    display.PushMarkerColor(kGreen);
    display.AddMarker(Vec3D(1.5, 1.8, 0.0));
    display.AddMarker(Vec3D(2.4, 1.8, 0.0));  // beyond the clip plane
    display.PopMarkerColor();
    display.PopMarkerType();
    display.EndGroup();

    display.BeginGroup("vectors");
    display.PushVectorColor(kBlue);
    display.PushLineWidth(3.0);
    display.AddVector(Vec3D(-2.5, -2.2, 0.0), Vec3D(-0.5, -2.2, 0.0));
    display.PopLineWidth();
    display.PopVectorColor();
    display.EndGroup();

    display.BeginGroup("fixed");
    display.PushMarkerColor(kCyan);
    display.AddFixed(Vec3D(0.0, 0.0, 0.0), 0.2);  // radius 0.32 * 10 * 0.2 = 0.64, far from x = 1.8
    display.PopMarkerColor();
    display.EndGroup();

    display.BeginGroup("screen");
    display.PushPolyColor(kYellow);
    display.AddScreenQuad(Vec2D(150.0, 90.0), Vec2D(190.0, 90.0), Vec2D(190.0, 110.0), Vec2D(150.0, 110.0));
    display.PopPolyColor();
    display.EndGroup();

    display.SetClipPlane(0, true, 1.8);  // keep x <= 1.8
}

void DrawAndProbe(KELView::GlRequest request, KelTest::GlxTestCanvas::Profile profile, KELView::GlBackend expected,
                  const std::string& name)
{
    KELView::SetGLTextFontPath(KELView::FindDisplayFontFile());
    KELView::SetGlRequest(request);
    KelTest::GlxTestCanvas canvas(kSize, kSize, profile);
    ASSERT_TRUE(canvas.IsOpen()) << canvas.Error();
    DisplayObject display;
    display.SetCanvas(&canvas);
    display.SetViewportSize(kSize, kSize);
    display.SetShowAxes(false);
    display.SetCamera(SceneCamera());
    BuildScene(display);
    display.Render();
    ASSERT_EQ(KELView::GLBackendInUse(), expected) << "another back end was chosen earlier in this process";
    const Array2D<unsigned> image = display.CaptureImage();
    ASSERT_EQ(image.width, kSize);
    ASSERT_EQ(image.height, kSize);
    EXPECT_TRUE(KelTest::WritePng(image, "backends_agree_" + name + ".png"));

    const Color background = DisplayObject::BackgroundColor();
    const Vec3D centroid = (Vec3D(-2.5, 0.5, 0.0) + Vec3D(-0.8, 0.5, 0.0) + Vec3D(-1.6, 2.2, 0.0)) * (1.0 / 3.0);
    const Probe probes[] = {
        {"red triangle centroid", centroid, false, kRed, false},
        {"magenta quad, kept side", Vec3D(1.4, -1.8, 0.0), false, kMagenta, false},
        {"magenta quad, cut side", Vec3D(2.4, -1.8, 0.0), false, Color(), true},
        {"green marker", Vec3D(1.5, 1.8, 0.0), false, kGreen, false},
        {"green marker beyond the plane", Vec3D(2.4, 1.8, 0.0), false, Color(), true},
        {"blue vector midpoint", Vec3D(-1.5, -2.2, 0.0), false, kBlue, false},
        {"cyan sphere centre", Vec3D(0.0, 0.0, 0.0), false, kCyan, false},
        {"yellow screen quad", Vec3D(170.0, 100.0, 0.0), true, kYellow, false},
        {"empty corner", Vec3D(-2.9, 2.9, 0.0), false, Color(), true},
    };
    for (const Probe& probe : probes) {
        int x = static_cast<int>(probe.point.x);
        int row = static_cast<int>(probe.point.y);
        if (!probe.screen) {
            int y = 0;
            display.ProjectToScreen(probe.point, x, y);
            row = kSize - y;  // ProjectToScreen counts from the top, the capture from the bottom
        }
        const unsigned pixel = KelTest::PixelAt(image, x, row);
        EXPECT_TRUE(KelTest::PixelNear(pixel, probe.background ? background : probe.colour))
            << name << ": " << probe.what << " at (" << x << ", " << row << ") is " << KelTest::PixelText(pixel);
    }
}

// The vectors switch off: a plain vector is gone, while the lines of an overlay group (a mesh
// or crack fronts with their own switch) are drawn still; switched on again, both are drawn.
void VectorsSwitchLeavesOverlays(KELView::GlRequest request, KelTest::GlxTestCanvas::Profile profile,
                                 KELView::GlBackend expected, const std::string& name)
{
    KELView::SetGLTextFontPath(KELView::FindDisplayFontFile());
    KELView::SetGlRequest(request);
    KelTest::GlxTestCanvas canvas(kSize, kSize, profile);
    ASSERT_TRUE(canvas.IsOpen()) << canvas.Error();
    DisplayObject display;
    display.SetCanvas(&canvas);
    display.SetViewportSize(kSize, kSize);
    display.SetShowAxes(false);
    display.SetCamera(SceneCamera());
    display.BeginGroup("vectors");
    display.PushVectorColor(kBlue);
    display.PushLineWidth(3.0);
    display.AddVector(Vec3D(-2.5, -1.0, 0.0), Vec3D(-0.5, -1.0, 0.0));
    display.PopLineWidth();
    display.PopVectorColor();
    display.EndGroup();
    display.BeginGroup("mesh");
    display.PushVectorColor(kRed);
    display.PushLineWidth(3.0);
    display.AddVector(Vec3D(0.5, 1.0, 0.0), Vec3D(2.5, 1.0, 0.0));
    display.PopLineWidth();
    display.PopVectorColor();
    display.EndGroup();
    display.SetGroupOverlay("mesh", true);

    const Color background = DisplayObject::BackgroundColor();
    auto pixelOf = [&](const Array2D<unsigned>& image, const Vec3D& point) {
        int x = 0, y = 0;
        display.ProjectToScreen(point, x, y);
        return KelTest::PixelAt(image, x, kSize - y);
    };
    for (const bool vectorsOn : {false, true}) {
        display.SetShowVectors(vectorsOn);
        display.Render();
        ASSERT_EQ(KELView::GLBackendInUse(), expected) << "another back end was chosen earlier in this process";
        const Array2D<unsigned> image = display.CaptureImage();
        EXPECT_TRUE(KelTest::WritePng(image, "vectors_switch_" + name + (vectorsOn ? "_on" : "_off") + ".png"));
        const unsigned vector = pixelOf(image, Vec3D(-1.5, -1.0, 0.0));
        const unsigned overlay = pixelOf(image, Vec3D(1.5, 1.0, 0.0));
        EXPECT_TRUE(KelTest::PixelNear(vector, vectorsOn ? kBlue : background))
            << name << ", vectors " << (vectorsOn ? "on" : "off") << ": the vector is " << KelTest::PixelText(vector);
        EXPECT_TRUE(KelTest::PixelNear(overlay, kRed))
            << name << ", vectors " << (vectorsOn ? "on" : "off") << ": the overlay line is " << KelTest::PixelText(overlay);
    }
}

TEST(BackendsAgree, VectorsSwitchLeavesOverlayLinesOpenGl11)
{
    VectorsSwitchLeavesOverlays(KELView::kGlV1, KelTest::GlxTestCanvas::Profile::kCompatibility, KELView::kGlBackendV1,
                                "gl1");
}

TEST(BackendsAgree, VectorsSwitchLeavesOverlayLinesOpenGl45)
{
    VectorsSwitchLeavesOverlays(KELView::kGlV45, KelTest::GlxTestCanvas::Profile::kCore45, KELView::kGlBackendV45,
                                "gl45");
}

TEST(BackendsAgree, OpenGl11)
{
    DrawAndProbe(KELView::kGlV1, KelTest::GlxTestCanvas::Profile::kCompatibility, KELView::kGlBackendV1, "gl1");
}

TEST(BackendsAgree, OpenGl45)
{
    DrawAndProbe(KELView::kGlV45, KelTest::GlxTestCanvas::Profile::kCore45, KELView::kGlBackendV45, "gl45");
}

}  // namespace
