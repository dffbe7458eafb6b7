// Pixels of the OpenGL 1.1 back end under Xvfb, in a compatibility context: what the window shows
// is checked against closed forms (the camera's projection, the rows of the marker bitmap table,
// the blending equation, the coverage image the font faces give for a text), never against an
// earlier run. Each test runs in its own process under ctest, since the back end is chosen once
// per process. Each capture is kept as PNG beside the test for review.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "display/display_backend.hpp"
#include "display/display_object.hpp"
#include "display/font_faces.hpp"
#include "display/font_lookup.hpp"
#include "display/gl_choice.hpp"
#include "display/math/eqn_renderer.hpp"
#include "testsupport/gl/pixel_scene.hpp"
#include "testsupport/gl/glx_test_canvas.hpp"
#include "testsupport/gl/image_files.hpp"

namespace {

using KELView::Color;
using namespace KelTest;
using KTools::Vec2D;
using KTools::Vec3D;

constexpr int kSize = kSceneSize;

// The model point (z = 0) at the lower left corner of window pixel (col, row): where an image
// anchored there starts without a rounding question.
Vec3D PixelCorner(int col, int row) { return Vec3D(col - 100.0, row - 100.0, 0.0); }

const Color kMagenta(1.0f, 0.0f, 1.0f);

// The 1.1 back end runs in a compatibility context.
class GlV1Pixels : public GlPixelTest {
protected:
    GlV1Pixels() : GlPixelTest({KELView::kGlV1, GlxTestCanvas::Profile::kCompatibility, KELView::kGlBackendV1, "gl1_"}) {}
};

TEST_F(GlV1Pixels, RedTriangleAtItsProjectedCentroid)
{
    // Seen along the view axis through a perspective camera: the lit triangle faces the light, so
    // ambient 0.4 + 0.15 and diffuse 0.5 give 1.05 x red, clamped to red.
    display_->SetCamera(AxisCamera());
    display_->PushPolyColor(kRed);
    const Vec3D p0(-1.5, -1.0, 1.0), p1(1.2, -0.8, 1.0), p2(0.2, 1.6, 1.0);
    display_->AddTriangle(p0, p1, p2);
    display_->PopPolyColor();
    const Array2D<unsigned> image = Capture("red_triangle");

    const Vec3D centroid = (p0 + p1 + p2) * (1.0 / 3.0);
    double wx = 0.0, wy = 0.0;
    AxisProject(centroid, kSize, wx, wy);
    int px = 0, py = 0;
    display_->ProjectToScreen(centroid, px, py);
    EXPECT_NEAR(px, wx, 1.0);
    EXPECT_NEAR(kSize - py, wy, 1.0);
    EXPECT_PIXEL(image, static_cast<int>(wx), static_cast<int>(wy), kRed);
    EXPECT_PIXEL(image, 5, 5, background_);
}

TEST_F(GlV1Pixels, EachMarkerBitmapBitForBit)
{
    // Six columns and three rows of markers, 30 pixels apart, each point on a pixel centre; one
    // more of type 18, which draws nothing.
    const Color colour(0.0f, 0.0f, 1.0f);
    display_->PushMarkerColor(colour);
    auto cellOf = [](int type, int& col, int& row) {
        col = 25 + 30 * (type % 6);
        row = 40 + 40 * (type / 6);
    };
    for (int type = 0; type < 19; ++type) {
        int col = 0, row = 0;
        cellOf(type, col, row);
        display_->PushMarkerType(type);
        display_->AddMarker(PixelCentre(col, row));
        display_->PopMarkerType();
    }
    display_->PopMarkerColor();
    const Array2D<unsigned> image = Capture("markers");

    for (int type = 0; type < 19; ++type) {
        int col = 0, row = 0;
        cellOf(type, col, row);
        int px = 0, py = 0;
        display_->ProjectToScreen(PixelCentre(col, row), px, py);
        EXPECT_NEAR(px, col, 1);
        EXPECT_NEAR(kSize - py, row, 1);
        // The 8 x 8 cell with column 3, row 3 on the point, and a ring of background around it.
        for (int dy = -4; dy <= 5; ++dy) {
            for (int dx = -4; dx <= 5; ++dx) {
                const int bx = dx + 3;
                const int by = dy + 3;
                const bool inside = bx >= 0 && bx < 8 && by >= 0 && by < 8;
                const bool lit = type < 18 && inside && ((kMarkerRows[type][by] >> (7 - bx)) & 1) != 0;
                const unsigned pixel = KelTest::PixelAt(image, col + dx, row + dy);
                EXPECT_TRUE(KelTest::PixelNear(pixel, lit ? colour : background_, 0))
                    << "marker type " << type << " bit (" << bx << ", " << by << ") is " << KelTest::PixelText(pixel);
            }
        }
    }
}

TEST_F(GlV1Pixels, MarkersAndVectorsKeepTheirColourFromAnObliqueView)
{
    // Colours that lighting would change (no channel saturates) seen from off the axes: markers
    // and lines are unlit, as in the 4.5 back end.
    KELView::Camera camera = AxisCamera();
    camera.eye = Vec3D(5.0, 4.0, 8.0);
    display_->SetCamera(camera);
    const Color olive(0.4f, 0.6f, 0.2f);
    const Color slate(0.3f, 0.35f, 0.5f);
    const Vec3D markerAt(0.5, 0.5, 0.0);
    display_->PushMarkerColor(olive);
    display_->PushMarkerType(0);
    display_->AddMarker(markerAt);
    display_->PopMarkerType();
    display_->PopMarkerColor();
    const Vec3D tail(-1.5, -1.0, 0.0), head(0.0, -1.0, 0.0);
    display_->PushVectorColor(slate);
    display_->PushLineWidth(3.0);
    display_->AddVector(tail, head);
    display_->PopLineWidth();
    display_->PopVectorColor();
    const Array2D<unsigned> image = Capture("oblique_marker_vector");
    int x = 0, y = 0;
    display_->ProjectToScreen(markerAt, x, y);
    EXPECT_PIXEL(image, x, kSize - y, olive);
    display_->ProjectToScreen((tail + head) * 0.5, x, y);
    EXPECT_PIXEL(image, x, kSize - y, slate);
}

TEST_F(GlV1Pixels, DisplayListsOfRebuiltAndClearedKindsAreGivenBack)
{
    auto listsInUse = [&] {
        EXPECT_TRUE(canvas_->MakeCurrent());
        int count = 0;
        for (GLuint name = 1; name < 4096; ++name) count += glIsList(name) == GL_TRUE ? 1 : 0;
        canvas_->MakeNonCurrent();
        return count;
    };
    display_->BeginGroup("a");
    display_->AddMarker(Vec3D(0.0, 0.0, 0.0));
    display_->AddVector(Vec3D(0.0, 0.0, 0.0), Vec3D(10.0, 0.0, 0.0));
    display_->AddTriangle(Vec3D(0.0, 0.0, 0.0), Vec3D(10.0, 0.0, 0.0), Vec3D(0.0, 10.0, 0.0));
    display_->AddFixed(Vec3D(-50.0, 0.0, 0.0), 0.1);
    display_->AddFixed(Vec3D(50.0, 0.0, 0.0), 0.1);
    display_->EndGroup();
    Capture("lists_first");
    const int first = listsInUse();
    // The clear, lighting and axes lists, and one per kind and fixed item of the group.
    EXPECT_EQ(first, 3 + 3 + 2);

    // A third fixed item: the kind is rebuilt with three lists in place of the two.
    display_->BeginGroup("a");
    display_->AddFixed(Vec3D(0.0, 50.0, 0.0), 0.1);
    display_->EndGroup();
    Capture("lists_rebuilt");
    EXPECT_EQ(listsInUse(), first + 1);

    display_->ClearGroup("a");
    Capture("lists_cleared");
    EXPECT_EQ(listsInUse(), 3);
}

TEST_F(GlV1Pixels, ClipPlaneLeavesTheCutHalfBackground)
{
    // A red square over the middle of the view, cut by one plane at a time.
    struct Case {
        int axis;
        bool keepBelow;
        double value;
        int keptX, keptY;  // window pixels that stay red
        int cutX, cutY;    // window pixels that show the background
    };
    const Case cases[] = {
        {0, true, 20.0, 60, 100, 150, 100},   // x <= 20 kept
        {0, false, 20.0, 150, 100, 60, 100},  // x >= 20 kept
        {1, true, -30.0, 100, 40, 100, 120},  // y <= -30 kept
        {1, false, -30.0, 100, 120, 100, 40}, // y >= -30 kept
    };
    for (const Case& c : cases) {
        display_->ClearAll();
        display_->PushPolyColor(kRed);
        display_->AddQuad(Vec3D(-80, -80, 0), Vec3D(80, -80, 0), Vec3D(80, 80, 0), Vec3D(-80, 80, 0));
        display_->PopPolyColor();
        display_->ClearClipPlane(0);
        display_->ClearClipPlane(1);
        display_->SetClipPlane(c.axis, c.keepBelow, c.value);
        const Array2D<unsigned> image =
            Capture("clip_" + std::to_string(c.axis) + (c.keepBelow ? "_below" : "_above"));
        EXPECT_PIXEL(image, c.keptX, c.keptY, kRed) << " axis " << c.axis << " keepBelow " << c.keepBelow;
        EXPECT_PIXEL(image, c.cutX, c.cutY, background_) << " axis " << c.axis << " keepBelow " << c.keepBelow;
    }
}

TEST_F(GlV1Pixels, ClipPlaneCutsAFixedSphereThatStraddlesIt)
{
    // Size 0.3 at distance 312.5: radius 0.32 * 312.5 * 0.3 = 30 pixels about the view's centre.
    display_->PushMarkerColor(kBlue);  // fixed items take the marker colour
    display_->AddFixed(Vec3D(0.0, 0.0, 0.0), 0.3);
    display_->PopMarkerColor();
    display_->SetClipPlane(0, true, 0.0);
    const Array2D<unsigned> image = Capture("clipped_sphere");
    const unsigned kept = KelTest::PixelAt(image, 100 - 15, 100);
    EXPECT_FALSE(KelTest::PixelNear(kept, background_, 20)) << KelTest::PixelText(kept);
    EXPECT_GT(kept & 0xff, 100u) << KelTest::PixelText(kept);  // blue channel of the lit sphere
    EXPECT_PIXEL(image, 100 + 15, 100, background_);
    // Outside the radius on the kept side: background again.
    EXPECT_PIXEL(image, 100 - 40, 100, background_);
}

TEST_F(GlV1Pixels, TransparentTrianglesBlendFarthestFirst)
{
    // Two triangles centred on the view axis at eye distances 5 (green) and 7 (red), both half
    // transparent, added nearer first: drawn 7 then 5 the centre is green over (red over
    // background).
    const double eyeZ = PixelCamera().eye.z;
    auto addAt = [&](double distance, const Color& colour) {
        const double z = eyeZ - distance;
        display_->PushPolyColor(colour);
        display_->PushOpacity(0.5);
        display_->AddTriangle(Vec3D(-60, -40, z), Vec3D(60, -40, z), Vec3D(0, 80, z));
        display_->PopOpacity();
        display_->PopPolyColor();
    };
    display_->BeginGroup("near");
    addAt(5.0, kGreen);
    display_->EndGroup();
    display_->BeginGroup("far");
    addAt(7.0, kRed);
    display_->EndGroup();
    Array2D<unsigned> image = Capture("transparent");
    EXPECT_PIXEL(image, 100, 100, Blend(kGreen, 0.5, Blend(kRed, 0.5, background_)));

    // Hiding the nearer group leaves the farther one alone; clearing it too leaves background.
    display_->SetGroupVisible("near", false);
    image = Capture("transparent_near_hidden");
    EXPECT_PIXEL(image, 100, 100, Blend(kRed, 0.5, background_));
    display_->ClearGroup("far");
    image = Capture("transparent_both_gone");
    EXPECT_PIXEL(image, 100, 100, background_);
}

TEST_F(GlV1Pixels, ModelVectorsKeepTheirWidthsScreenVectorsTakeTheFirst)
{
    // Horizontal segments through pixel-centre rows; the run of coloured rows in one column is
    // the width drawn.
    const int rows[3] = {40, 80, 120};
    const double widths[3] = {1.0, 1.0, 3.0};
    display_->PushVectorColor(kMagenta);
    for (int i = 0; i < 3; ++i) {
        display_->PushLineWidth(widths[i]);
        display_->AddVector(PixelCentre(10, rows[i]), PixelCentre(90, rows[i]));
        display_->AddScreenVector(Vec2D(110.5, rows[i] + 0.5), Vec2D(190.5, rows[i] + 0.5));
        display_->PopLineWidth();
    }
    display_->PopVectorColor();
    const Array2D<unsigned> image = Capture("vector_widths");
    auto runAt = [&](int col, int row) {
        int run = 0;
        for (int y = row - 5; y <= row + 5; ++y) {
            if (KelTest::PixelNear(KelTest::PixelAt(image, col, y), kMagenta)) ++run;
        }
        return run;
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(runAt(50, rows[i]), static_cast<int>(widths[i])) << "model vector " << i;
        EXPECT_EQ(runAt(150, rows[i]), 1) << "screen vector " << i;
    }
}

TEST_F(GlV1Pixels, CalloutBehindTheEyeIsNotDrawnAtAll)
{
    display_->SetCamera(AxisCamera());
    display_->PushMarkerColor(kMagenta);  // callouts take the marker colour
    display_->AddCallout(Vec2D(20.0, 20.0), Vec3D(0.0, 0.0, 20.0));  // behind the eye at z = 10
    display_->PopMarkerColor();
    Array2D<unsigned> image = Capture("callout_behind");
    int coloured = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) coloured += KelTest::PixelNear(KelTest::PixelAt(image, x, y), background_, 30) ? 0 : 1;
    }
    EXPECT_EQ(coloured, 0);

    // In front of the eye: the leader from (20, 20) to the projected centre (100, 100).
    display_->ClearCallouts();
    display_->PushMarkerColor(kMagenta);
    display_->AddCallout(Vec2D(20.0, 20.0), Vec3D(0.0, 0.0, 0.0));
    display_->PopMarkerColor();
    image = Capture("callout_front");
    bool found = false;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) found = found || KelTest::PixelNear(KelTest::PixelAt(image, 60 + dx, 60 + dy), kMagenta);
    }
    EXPECT_TRUE(found) << "no leader pixel near (60, 60)";
}

// Every pixel of a text's box is the text colour blended over the background by the coverage
// that the font faces give for that text, the image's lowest row on the anchor's row; the ring
// around the box is background.
// `map` holds the coverage rows bottom first.
void ExpectTextImage(const Array2D<unsigned>& image, const CoverageMap& map, const char* text, int anchorCol,
                     int anchorRow, const Color& colour, const Color& background)
{
    ASSERT_FALSE(map.Empty()) << text;
    int inked = 0;
    for (int r = -1; r <= map.height; ++r) {
        for (int c = -1; c <= map.width; ++c) {
            const bool inside = r >= 0 && r < map.height && c >= 0 && c < map.width;
            const double coverage = inside ? map.pixels[static_cast<std::size_t>(r * map.width + c)] / 255.0 : 0.0;
            inked += coverage > 0.5 ? 1 : 0;
            const unsigned pixel = KelTest::PixelAt(image, anchorCol + c, anchorRow + r);
            EXPECT_TRUE(KelTest::PixelNear(pixel, Blend(colour, coverage, background)))
                << "\"" << text << "\" image pixel (" << c << ", " << r << ") is " << KelTest::PixelText(pixel);
        }
    }
    EXPECT_GT(inked, 5);
}

TEST_F(GlV1Pixels, PlainTextsInTheirColourLowestRowOnTheAnchor)
{
    // "gH": a descender, so the image's lowest row lies below the baseline.
    display_->PushTextColor(kRed);
    display_->AddText(PixelCorner(30, 60), "gH");
    // A screen text starting with "$" is plain text all the same.
    display_->AddScreenText(Vec2D(120.0, 140.0), "$x");
    display_->PopTextColor();
    const Array2D<unsigned> image = Capture("plain_texts");
    const int face = DisplayObject::DisplayFontFace();
    ASSERT_GE(face, 0) << "the display font did not load";
    ExpectTextImage(image, KTools::RenderTextImage(KTools::FontFaces(), face, "gH", true), "gH", 30, 60, kRed,
                    background_);
    ExpectTextImage(image, KTools::RenderTextImage(KTools::FontFaces(), face, "$x", true), "$x", 120, 140, kRed,
                    background_);
}

TEST_F(GlV1Pixels, MathTextInRedIsDrawnBlack)
{
    const char* const text = "$\\frac{a}{b}";
    display_->PushTextColor(kRed);
    display_->AddText(PixelCorner(40, 70), text);
    display_->PopTextColor();
    const Array2D<unsigned> image = Capture("math_text");
    // The equation renderer's map at 1.5 x the display font's 8 points, rows turned bottom first.
    CoverageMap top;
    EqnRenderer::Instance().PushSize(12);
    EqnRenderer::Instance().RenderCoverage(text, top);
    EqnRenderer::Instance().PopSize();
    CoverageMap bottomUp(top.width, top.height, top.baseline);
    for (int r = 0; r < top.height; ++r) {
        for (int c = 0; c < top.width; ++c) bottomUp.At(r, c) = top.At(top.height - 1 - r, c);
    }
    ExpectTextImage(image, bottomUp, text, 40, 70, Color(0.0f, 0.0f, 0.0f), background_);
}

}  // namespace
