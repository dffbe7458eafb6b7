// Pixels of the OpenGL 4.5 back end under Xvfb: what the window shows is checked against closed
// forms (the projection of the cameras below, the marker rows of the bitmap table, the blending
// equation), never against what an earlier run produced. Each capture is kept as PNG beside the
// test for review.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "display/display_backend.hpp"
#include "display/display_object.hpp"
#include "display/font_faces.hpp"
#include "display/font_lookup.hpp"
#include "display/math/eqn_renderer.hpp"
#include "display/gl_choice.hpp"
#include "testsupport/gl/pixel_scene.hpp"
#include "testsupport/gl/glx_test_canvas.hpp"
#include "testsupport/gl/image_files.hpp"

namespace {

using KELView::Color;
using namespace KelTest;
using KTools::Vec2D;
using KTools::Vec3D;

constexpr int kSize = kSceneSize;

class GlV4Pixels : public GlPixelTest {
protected:
    GlV4Pixels() : GlPixelTest({KELView::kGlV45, GlxTestCanvas::Profile::kCore45, KELView::kGlBackendV45, ""}) {}

    // A square of side 2 * half in the plane z, centred on (x, y), as two triangles.
    void Square(double x, double y, double z, double half)
    {
        display_->AddQuad(Vec3D(x - half, y - half, z), Vec3D(x + half, y - half, z), Vec3D(x + half, y + half, z),
                          Vec3D(x - half, y + half, z));
    }
};

// A triangle facing the eye is lit with |n . (L0 + L1 + L2)| = 1.8618, so 0.70 + 0.25 * 1.8618 > 1:
// the pure red of its colour, at the pixel of its projected centroid.
TEST_F(GlV4Pixels, RedTriangleAtItsProjectedCentroid)
{
    display_->SetCamera(AxisCamera());
    display_->PushPolyColor(kRed);
    const Vec3D p0(-1.63, -0.91, 0.0), p1(2.17, -0.74, 0.0), p2(0.41, 2.08, 0.0);
    display_->AddTriangle(p0, p1, p2);
    display_->PopPolyColor();
    const Array2D<unsigned> image = Capture("gl4_red_triangle");

    const Vec3D centroid((p0.x + p1.x + p2.x) / 3.0, (p0.y + p1.y + p2.y) / 3.0, 0.0);
    double wx = 0.0, wy = 0.0;
    AxisProject(centroid, kSize, wx, wy);
    const int col = static_cast<int>(std::floor(wx));
    const int row = static_cast<int>(std::floor(wy));
    EXPECT_PIXEL(image, col, row, kRed);
    int px = 0, py = 0;
    display_->ProjectToScreen(centroid, px, py);
    EXPECT_NEAR(px, col, 1);
    EXPECT_NEAR(kSize - 1 - py, row, 1);
    // Far outside the triangle: the background.
    EXPECT_PIXEL(image, 5, 5, background_);
    EXPECT_PIXEL(image, kSize - 5, kSize - 5, background_);
}

// Lighting by closed form: a triangle in the plane z = 0 of the pixel camera has the clip-space
// normal (0, 0, -1) when it runs counter-clockwise in the window and (0, 0, 1) when clockwise, so
// |n . (L0 + L1 + L2)| = 0.707106781 + 2 * 0.577350269 and the colour is (0.70 + 0.25 * that) times
// the base; with the face sides told apart the clockwise one (n.z > 0) starts from half the base.
TEST_F(GlV4Pixels, TrianglesLitByTheirClipSpaceNormal)
{
    const double lit = 0.70 + 0.25 * (0.707106781 + 2.0 * 0.577350269);
    const Color grey = Color::FromBytes(128, 128, 128, 255);
    display_->PushPolyColor(grey);
    display_->AddTriangle(Vec3D(-80, -20, 0), Vec3D(-20, -20, 0), Vec3D(-50, 40, 0));  // counter-clockwise
    display_->AddTriangle(Vec3D(20, -20, 0), Vec3D(50, 40, 0), Vec3D(80, -20, 0));     // clockwise
    display_->PopPolyColor();
    const float front = static_cast<float>(grey.r * lit);
    const float back = static_cast<float>(0.5 * grey.r * lit);
    for (int diff = 0; diff < 2; ++diff) {
        SCOPED_TRACE(diff == 0 ? "sides alike" : "sides told apart");
        display_->SetDiffFaceSides(diff == 1);
        const Array2D<unsigned> image = Capture("gl4_lighting_" + std::to_string(diff));
        EXPECT_PIXEL(image, 50, 100, Color(front, front, front));
        EXPECT_PIXEL(image, 150, 100, diff == 1 ? Color(back, back, back) : Color(front, front, front));
    }
}

// Every marker type shows its 8 x 8 bitmap bit for bit with column 3, row 3 on the point's pixel;
// nothing lies outside the bitmap, and a type without a bitmap draws nothing.
TEST_F(GlV4Pixels, EachMarkerBitmapBitForBit)
{
    const Color ink = Color::FromBytes(200, 0, 100, 255);
    display_->PushMarkerColor(ink);
    auto at = [](int type, int& col, int& row) {
        col = 20 + 30 * (type % 6);
        row = 30 + 40 * (type / 6);
    };
    for (int type = 0; type <= 18; ++type) {
        int col = 0, row = 0;
        at(type, col, row);
        display_->PushMarkerType(type);
        display_->AddMarker(PixelCentre(col, row));
        display_->PopMarkerType();
    }
    display_->PopMarkerColor();
    const Array2D<unsigned> image = Capture("gl4_markers");

    for (int type = 0; type <= 18; ++type) {
        int col = 0, row = 0;
        at(type, col, row);
        int wrong = 0;
        for (int dy = -2; dy < 10; ++dy) {
            for (int dx = -2; dx < 10; ++dx) {
                const bool inside = dx >= 0 && dx < 8 && dy >= 0 && dy < 8;
                const bool set = type < 18 && inside && (kMarkerRows[type][dy] & (0x80 >> dx)) != 0;
                const unsigned pixel = KelTest::PixelAt(image, col - 3 + dx, row - 3 + dy);
                if (!KelTest::PixelNear(pixel, set ? ink : background_)) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << "marker type " << type;
    }
}

// A clip plane cuts the model's triangles and markers on its far side but neither the fixed
// spheres, nor the screen-fixed primitives there; with and without the side bit, on x and on y.
TEST_F(GlV4Pixels, ClipPlaneLeavesTheCutHalfBackground)
{
    struct Case {
        int axis;
        bool keepBelow;
        double value;
        Vec2D kept;  // model (x, y) that stays red
        Vec2D cut;   // model (x, y) in the cut half
    };
    const Case cases[] = {
        {0, true, 0.0, Vec2D(-50.5, 0.5), Vec2D(50.5, 0.5)},
        {0, false, 0.0, Vec2D(50.5, 0.5), Vec2D(-50.5, 0.5)},
        {1, true, 20.0, Vec2D(0.5, -30.5), Vec2D(0.5, 60.5)},
        {1, false, 20.0, Vec2D(0.5, 60.5), Vec2D(0.5, -30.5)},
    };
    display_->PushPolyColor(kRed);
    Square(0.0, 0.0, 0.0, 90.0);
    display_->PopPolyColor();
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(index));
        // In the cut half, 25 pixels to the side: a marker (cut), a sphere of radius 8 (kept),
        // and a screen-fixed square (kept), each on a spot of its own.
        display_->BeginGroup("probes");
        display_->ClearGroup("probes");
        const Vec2D side = c.axis == 0 ? Vec2D(0.0, 25.0) : Vec2D(25.0, 0.0);
        display_->PushMarkerColor(kBlue);
        display_->PushMarkerType(0);
        display_->AddMarker(Vec3D(c.cut.x, c.cut.y, 1.0));
        display_->PopMarkerType();
        display_->PopMarkerColor();
        display_->PushMarkerColor(kGreen);
        display_->AddFixed(Vec3D(c.cut.x + side.x, c.cut.y + side.y, 1.0), 0.08);
        display_->PopMarkerColor();
        const double sx = c.cut.x - side.x + 100.0;
        const double sy = c.cut.y - side.y + 100.0;
        display_->PushPolyColor(kBlue);
        display_->AddScreenQuad(Vec2D(sx - 4, sy - 4), Vec2D(sx + 4, sy - 4), Vec2D(sx + 4, sy + 4),
                                Vec2D(sx - 4, sy + 4));
        display_->PopPolyColor();
        display_->EndGroup();

        display_->SetClipPlane(c.axis, c.keepBelow, c.value);
        const Array2D<unsigned> image = Capture("gl4_clip_" + std::to_string(index));
        display_->ClearClipPlane(c.axis);

        const auto px = [](double v) { return static_cast<int>(std::floor(v + 100.0)); };
        EXPECT_PIXEL(image, px(c.kept.x), px(c.kept.y), kRed);
        EXPECT_PIXEL(image, px(c.cut.x), px(c.cut.y), background_);
        EXPECT_PIXEL(image, px(c.cut.x + side.x), px(c.cut.y + side.y), kGreen);
        EXPECT_PIXEL(image, px(c.cut.x - side.x), px(c.cut.y - side.y), kBlue);
        ++index;
    }
}

// Transparent triangles at eye distances 5 and 7 blend 7 first, then 5, whichever the groups
// added first: far blue at opacity 0.6 over the background, then near red at 0.3 over that.
TEST_F(GlV4Pixels, TransparentTrianglesBlendFarthestFirst)
{
    display_->SetCamera(AxisCamera());
    const Color expected = Blend(kRed, 0.3, Blend(kBlue, 0.6, background_));
    for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(order == 0 ? "near added first" : "far added first");
        display_->ClearAll();
        display_->SetShowAxes(false);
        auto add = [&](const char* group, const Color& color, double opacity, double z) {
            display_->BeginGroup(group);
            display_->PushPolyColor(color);
            display_->PushOpacity(opacity);
            // Centroid (0, 0, z): at distance 10 - z from the eye.
            display_->AddTriangle(Vec3D(-1.0, -1.0, z), Vec3D(1.0, -1.0, z), Vec3D(0.0, 2.0, z));
            display_->PopOpacity();
            display_->PopPolyColor();
            display_->EndGroup();
        };
        if (order == 0) {
            add("near", kRed, 0.3, 5.0);
            add("far", kBlue, 0.6, 3.0);
        } else {
            add("far", kBlue, 0.6, 3.0);
            add("near", kRed, 0.3, 5.0);
        }
        const Array2D<unsigned> image = Capture("gl4_transparent_" + std::to_string(order));
        double wx = 0.0, wy = 0.0;
        AxisProject(Vec3D(0.0, 0.2, 5.0), kSize, wx, wy);
        EXPECT_PIXEL(image, static_cast<int>(wx), static_cast<int>(wy), expected);
    }
}

// With the polygons switched off neither opaque nor transparent triangles are drawn, but the
// fixed spheres still are.
TEST_F(GlV4Pixels, PolygonsOffLeavesTheSpheres)
{
    display_->PushPolyColor(kRed);
    Square(-50.0, 0.0, 0.0, 20.0);
    display_->PushOpacity(0.5);
    Square(50.0, 0.0, 0.0, 20.0);
    display_->PopOpacity();
    display_->PopPolyColor();
    display_->PushMarkerColor(kGreen);
    display_->AddFixed(Vec3D(0.5, 60.5, 0.0), 0.08);
    display_->PopMarkerColor();

    const Array2D<unsigned> on = Capture("gl4_polygons_on");
    EXPECT_PIXEL(on, 50, 100, kRed);
    EXPECT_PIXEL(on, 150, 100, Blend(kRed, 0.5, background_));
    EXPECT_PIXEL(on, 100, 160, kGreen);

    display_->SetShowPolygons(false);
    const Array2D<unsigned> off = Capture("gl4_polygons_off");
    EXPECT_PIXEL(off, 50, 100, background_);
    EXPECT_PIXEL(off, 150, 100, background_);
    EXPECT_PIXEL(off, 100, 160, kGreen);
}

// Hiding a group with transparent triangles takes them out of the next frame; clearing such a
// group keeps the other group's transparent triangles.
TEST_F(GlV4Pixels, HiddenAndClearedTransparentGroups)
{
    const Color half = Blend(kBlue, 0.5, background_);
    display_->PushOpacity(0.5);
    display_->PushPolyColor(kBlue);
    display_->BeginGroup("left");
    Square(-50.0, 0.0, 0.0, 20.0);
    display_->EndGroup();
    display_->BeginGroup("right");
    Square(50.0, 0.0, 0.0, 20.0);
    display_->EndGroup();
    display_->PopPolyColor();
    display_->PopOpacity();

    const Array2D<unsigned> both = Capture("gl4_trans_both");
    EXPECT_PIXEL(both, 50, 100, half);
    EXPECT_PIXEL(both, 150, 100, half);

    display_->SetGroupVisible("left", false);
    const Array2D<unsigned> hidden = Capture("gl4_trans_hidden");
    EXPECT_PIXEL(hidden, 50, 100, background_);
    EXPECT_PIXEL(hidden, 150, 100, half);

    display_->SetGroupVisible("left", true);
    display_->ClearGroup("left");
    const Array2D<unsigned> cleared = Capture("gl4_trans_cleared");
    EXPECT_PIXEL(cleared, 50, 100, background_);
    EXPECT_PIXEL(cleared, 150, 100, half);
}

// A group whose vectors have different widths draws all of them with the first one's width: the
// second, pushed as 1 pixel, is as thick as the first (7 pixels).
TEST_F(GlV4Pixels, VectorsTakeTheGroupsFirstWidth)
{
    display_->PushVectorColor(kBlue);
    display_->PushLineWidth(7.0);
    display_->AddVector(Vec3D(-80.0, 40.5, 0.0), Vec3D(80.0, 40.5, 0.0));
    display_->PopLineWidth();
    display_->PushLineWidth(1.0);
    display_->AddVector(Vec3D(-80.0, -39.5, 0.0), Vec3D(80.0, -39.5, 0.0));
    display_->PopLineWidth();
    display_->PopVectorColor();
    const Array2D<unsigned> image = Capture("gl4_vector_widths");
    auto thickness = [&](int col) {
        int n = 0;
        for (int row = 0; row < kSize; ++row) n += KelTest::PixelNear(KelTest::PixelAt(image, col, row), kBlue) ? 1 : 0;
        return n;
    };
    // Both lines cross column 100: 7 rows each (a wide line covers its width, rounded).
    EXPECT_NEAR(thickness(100), 14, 2);
    int lower = 0;
    for (int row = 0; row < kSize / 2; ++row) lower += KelTest::PixelNear(KelTest::PixelAt(image, 100, row), kBlue);
    EXPECT_NEAR(lower, 7, 1);
}

// A callout whose point is in front of the eye ends in two barbs 10 pixels back along it and
// 4 to either side; the line itself joins the anchor to the point's pixel.
TEST_F(GlV4Pixels, CalloutWithArrowhead)
{
    display_->PushMarkerColor(kBlue);
    // Anchor at window (20.5, 100.5); the point at window (150.5, 100.5): a horizontal callout,
    // so the barbs end at (140.5, 104.5) and (140.5, 96.5).
    display_->AddCallout(Vec2D(20.5, 100.5), PixelCentre(150, 100));
    display_->PopMarkerColor();
    const Array2D<unsigned> image = Capture("gl4_callout");
    EXPECT_PIXEL(image, 80, 100, kBlue);
    // Half-way along each barb: (145.5, 102.5) and (145.5, 98.5).
    EXPECT_PIXEL(image, 145, 102, kBlue);
    EXPECT_PIXEL(image, 145, 98, kBlue);
    EXPECT_PIXEL(image, 145, 108, background_);
}

// A text's image lies with its baseline on the anchor's pixel row and its left edge on the
// anchor's column: the rows below the baseline (the depth of "g" and "y") lie below that row. The
// image is what the font faces (plain texts) or the equation renderer at 12 points (texts that
// begin with "$") give for the same text, black at alpha coverage / 255 over the background;
// around it only the background shows. Model and screen-fixed texts alike.
TEST_F(GlV4Pixels, TextsSitOnTheirBaseline)
{
    const int face = DisplayObject::DisplayFontFace();
    ASSERT_GE(face, 0) << "display font " << KELView::GLTextFontPath().CStr();
    struct Probe {
        const char* text;
        int col;
        int row;
        bool screen;
    };
    const Probe probes[] = {{"gy", 60, 120, false}, {"Jg", 120, 60, true}, {"$x_1^2$", 30, 40, false},
                            {"$\\sqrt{m}$", 130, 150, true}};
    for (const Probe& p : probes) {
        if (p.screen) {
            display_->AddScreenText(Vec2D(p.col + 0.5, p.row + 0.5), KTools::String(p.text));
        } else {
            display_->AddText(PixelCentre(p.col, p.row), KTools::String(p.text));
        }
    }
    const Array2D<unsigned> image = Capture("gl4_texts");
    const Color ink(0.0f, 0.0f, 0.0f);
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.text);
        // The reference image, rows from the bottom.
        int width = 0, ascent = 0, depth = 0;
        std::vector<std::uint8_t> pixels;
        if (p.text[0] == '$') {
            CoverageMap map;
            EqnRenderer::Instance().PushSize(12);
            EqnRenderer::Instance().RenderCoverage(KTools::String(p.text), map);
            EqnRenderer::Instance().PopSize();
            width = map.width;
            ascent = map.baseline;
            depth = map.height - map.baseline;
            for (int r = map.height - 1; r >= 0; --r) {
                for (int c = 0; c < map.width; ++c) pixels.push_back(map.At(r, c));
            }
        } else {
            int bytes = 0;
            KTools::MeasureText(KTools::FontFaces(), face, p.text, width, ascent, depth, bytes);
            pixels.assign(static_cast<std::size_t>(bytes), 0);
            KTools::RenderText(KTools::FontFaces(), face, p.text, pixels.data(), true);
        }
        ASSERT_GT(width, 0);
        ASSERT_GT(depth, 0);
        int wrong = 0, inked = 0;
        for (int dy = -2; dy < ascent + depth + 2; ++dy) {
            for (int dx = -2; dx < width + 2; ++dx) {
                const bool inside = dx >= 0 && dx < width && dy >= 0 && dy < ascent + depth;
                const int v = inside ? pixels[static_cast<std::size_t>(dy * width + dx)] : 0;
                inked += v > 0 ? 1 : 0;
                const Color want = v == 0 ? background_ : Blend(ink, v / 255.0, background_);
                if (!KelTest::PixelNear(KelTest::PixelAt(image, p.col + dx, p.row - depth + dy), want)) ++wrong;
            }
        }
        EXPECT_GT(inked, 0);
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace

namespace {

// Every canvas has its own context, and the back end's buffers and vertex arrays are names in
// the context that made them: a display moved to another canvas must draw there all the same,
// and again after it comes back.
TEST_F(GlV4Pixels, DisplayMovedToAnotherCanvasDrawsThere)
{
    display_->PushPolyColor(kRed);
    Square(0.0, 0.0, 0.0, 30.0);
    display_->PopPolyColor();
    EXPECT_PIXEL(Capture("gl4_first_canvas"), 100, 100, kRed);

    GlxTestCanvas other(kSize, kSize, GlxTestCanvas::Profile::kCore45);
    ASSERT_TRUE(other.IsOpen()) << other.Error();
    display_->SetCanvas(&other);
    const Array2D<unsigned> moved = Capture("gl4_moved_canvas");
    EXPECT_PIXEL(moved, 100, 100, kRed);
    EXPECT_PIXEL(moved, 10, 10, background_);

    display_->SetCanvas(canvas_.get());
    EXPECT_PIXEL(Capture("gl4_back_on_first_canvas"), 100, 100, kRed);
}

}  // namespace
