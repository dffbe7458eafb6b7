#include "viewer/models/crack_view_fit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using Viewer::CrackPost;
using Viewer::ViewRect;

namespace {

// A tilted plane away from the origin: the crack's own frame.
const KTools::Vec3D kCentre(10.0, -4.0, 7.0);
const KTools::Vec3D kU = KTools::Vec3D(1.0, 1.0, 0.0).Normalized();
const KTools::Vec3D kV = KTools::Vec3D(-1.0, 1.0, 2.0).Normalized();

struct Ellipse {
    double shift;  // of the middle along kU
    double a;      // semi-axis along kU
    double b;      // semi-axis along kV
};

// One step of one closed front: 36 points of the ellipse, at every 10 degrees (so the points
// at 0, 90, 180 and 270 degrees are on it and the box of the points is the ellipse's box).
CrackStep EllipseStep(const Ellipse& e)
{
    CrackStep step;
    CrackFront front;
    for (int k = 0; k < 36; ++k) {
        const double t = k * M_PI / 18.0;
        FrontPoint p;
        p.mask = FrontPoint::kCoord;
        p.Coord = kCentre + (e.shift + e.a * std::cos(t)) * kU + (e.b * std::sin(t)) * kV;
        front.points.Append(p);
    }
    step.fronts.Append(front);
    return step;
}

CrackPost Grown(const std::vector<Ellipse>& steps)
{
    CrackGrowth growth;
    for (const Ellipse& e : steps) growth.steps.Append(EllipseStep(e));
    CrackPost post("crack", {}, {}, {});
    post.SetGrowthData(growth, 1.0, 1.0);
    return post;
}

// Three steps of growth, the fronts concentric or the crack growing to one side.
const std::vector<Ellipse> kConcentric = {{0.0, 2.0, 1.0}, {0.0, 2.6, 1.3}, {0.0, 3.4, 1.6}};
const std::vector<Ellipse> kOneSided = {{0.0, 2.0, 1.0}, {0.5, 2.6, 1.3}, {1.0, 3.4, 1.6}};

// The pixel a point takes, written from the camera record's meaning (a vertical field of view;
// a parallel view shows 0.32 times the eye's distance above and below the middle) and the
// usual look-at frame; pixels from the top left.
bool Reference(const KELView::Camera& c, int w, int h, const KTools::Vec3D& p, double& x, double& y)
{
    const KTools::Vec3D f = (c.centre - c.eye).Normalized();
    const KTools::Vec3D s = f.Cross(c.up).Normalized();
    const KTools::Vec3D u = s.Cross(f);
    const KTools::Vec3D d = p - c.eye;
    const double halfHeight =
        c.perspective ? f.Dot(d) * std::tan(c.fieldOfView * M_PI / 360.0) : 0.32 * (c.eye - c.centre).Length();
    if (!(halfHeight > 0.0)) return false;
    x = 0.5 * w + s.Dot(d) / halfHeight * 0.5 * h;
    y = 0.5 * h - u.Dot(d) / halfHeight * 0.5 * h;
    return true;
}

// The box of every front point of the history on the screen.
ViewRect FrontsOnScreen(const CrackPost& crack, const KELView::Camera& camera, int w, int h)
{
    ViewRect box{1e300, 1e300, -1e300, -1e300};
    for (const auto& step : crack.frontPts)
        for (const auto& p : step) {
            double x = 0.0, y = 0.0;
            EXPECT_TRUE(Reference(camera, w, h, p.pos, x, y));
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    return box;
}

// With a thousandth of a pixel for rounding.
bool Inside(const ViewRect& inner, const ViewRect& outer)
{
    const double e = 1e-3;
    return inner.left >= outer.left - e && inner.right <= outer.right + e && inner.top >= outer.top - e &&
           inner.bottom <= outer.bottom + e;
}

std::string Show(const ViewRect& r)
{
    return "[" + std::to_string(r.left) + ", " + std::to_string(r.top) + " .. " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + "]";
}

}  // namespace

TEST(CrackViewFit, RectanglesOverlapOnlyWhereTheirInsidesMeet)
{
    struct Case {
        ViewRect a, b;
        bool overlap;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, true},   // corners cross
        {{0, 0, 10, 10}, {2, 2, 4, 4}, true},     // one inside the other
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false}, // sides touch
        {{0, 0, 10, 10}, {0, 10, 10, 20}, false}, // top meets bottom
        {{0, 0, 10, 10}, {11, 11, 12, 12}, false},
        {{0, 0, 0, 0}, {-5, -5, 5, 5}, false},    // an empty rectangle meets nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Viewer::Overlap(c.a, c.b), c.overlap) << Show(c.a) << " " << Show(c.b);
        EXPECT_EQ(Viewer::Overlap(c.b, c.a), c.overlap) << Show(c.b) << " " << Show(c.a);
    }
}

TEST(CrackViewFit, TheFrameHoldsEveryFrontOfTheHistory)
{
    // The exact box of the ellipses: along kU from the least (shift - a) to the largest
    // (shift + a), along kV +-(largest b), flat along the normal.
    struct Case {
        const char* name;
        std::vector<Ellipse> steps;
        double uLow, uHigh, vHalf;
    };
    const Case cases[] = {{"concentric", kConcentric, -3.4, 3.4, 1.6}, {"one-sided", kOneSided, -2.4, 4.4, 1.6}};
    for (const Case& c : cases) {
        const CrackPost crack = Grown(c.steps);
        CrackPost::SweptFrame frame;
        ASSERT_TRUE(crack.FitFrame(frame)) << c.name;
        // The swept surface's triangles lean a little one way, so its principal axes are within
        // a few thousandths of a radian of the ellipses' and the box within a few thousandths.
        EXPECT_NEAR(std::fabs(frame.axes[0].Dot(kU)), 1.0, 1e-4) << c.name;
        EXPECT_NEAR(std::fabs(frame.axes[1].Dot(kV)), 1.0, 1e-4) << c.name;
        const KTools::Vec3D middle = kCentre + (0.5 * (c.uLow + c.uHigh)) * kU;
        EXPECT_NEAR((frame.centre - middle).Length(), 0.0, 5e-3) << c.name;
        EXPECT_NEAR(frame.extents.x, c.uHigh - c.uLow, 5e-3) << c.name;
        EXPECT_NEAR(frame.extents.y, 2.0 * c.vHalf, 5e-3) << c.name;
        EXPECT_NEAR(frame.extents.z, 0.0, 1e-9) << c.name;
        // Every point of every front lies in the box.
        const KTools::Vec3D half(0.5 * frame.extents.x, 0.5 * frame.extents.y, 0.5 * frame.extents.z);
        const double halves[3] = {half.x, half.y, half.z};
        int points = 0;
        for (const auto& step : crack.frontPts)
            for (const auto& p : step) {
                ++points;
                for (int a = 0; a < 3; ++a)
                    EXPECT_LE(std::fabs(frame.axes[a].Dot(p.pos - frame.centre)), halves[a] + 1e-9) << c.name;
            }
        EXPECT_EQ(points, 3 * 36) << c.name;
    }
}

TEST(CrackViewFit, TheProjectionIsTheDisplays)
{
    // Points across the view, in perspective and parallel, against the reference projection.
    KELView::Camera camera;
    camera.eye = KTools::Vec3D(3.0, -2.0, 20.0);
    camera.centre = KTools::Vec3D(1.0, 1.0, 0.0);
    camera.up = KTools::Vec3D(0.0, 1.0, 0.1);
    for (const bool perspective : {true, false}) {
        camera.perspective = perspective;
        for (const KTools::Vec3D& p : {KTools::Vec3D(1, 1, 0), KTools::Vec3D(-4, 3, 2), KTools::Vec3D(6, -5, -3)}) {
            double x = 0.0, y = 0.0, rx = 0.0, ry = 0.0;
            ASSERT_TRUE(Viewer::ProjectToView(camera, 800, 500, p, x, y));
            ASSERT_TRUE(Reference(camera, 800, 500, p, rx, ry));
            // The display's half-degree factor is pi / 360 to seven places.
            EXPECT_NEAR(x, rx, 1e-4) << perspective;
            EXPECT_NEAR(y, ry, 1e-4) << perspective;
        }
    }
    camera.perspective = true;
    double x = 0.0, y = 0.0;
    EXPECT_FALSE(Viewer::ProjectToView(camera, 800, 500, camera.eye + (camera.eye - camera.centre), x, y));  // behind
    EXPECT_FALSE(Viewer::ProjectToView(camera, 0, 500, camera.centre, x, y));
}

TEST(CrackViewFit, TheCrackFillsTheRegionItIsGiven)
{
    struct Case {
        int w, h;
        ViewRect region;
        bool perspective;
    };
    const Case cases[] = {
        {900, 600, {0, 0, 900, 600}, true},      {900, 600, {0, 0, 900, 600}, false},
        {900, 600, {200, 0, 900, 600}, true},    {900, 600, {0, 350, 900, 600}, true},
        {600, 900, {154, 0, 600, 900}, true},    {600, 900, {0, 300, 600, 900}, false},
        {400, 400, {300, 300, 400, 400}, true},  // a small corner: the middle far off the view's
    };
    for (const std::vector<Ellipse>& steps : {kConcentric, kOneSided}) {
        const CrackPost crack = Grown(steps);
        CrackPost::SweptFrame frame;
        ASSERT_TRUE(crack.FitFrame(frame));
        for (const Case& c : cases) {
            KELView::Camera camera;
            ASSERT_TRUE(Viewer::CameraInRegion(frame, c.w, c.h, c.region, 35.0, c.perspective, camera));
            const ViewRect fronts = FrontsOnScreen(crack, camera, c.w, c.h);
            const ViewRect box = Viewer::ProjectedBox(camera, c.w, c.h, frame);
            EXPECT_TRUE(Inside(fronts, box)) << Show(fronts) << " in " << Show(box);
            EXPECT_TRUE(Inside(box, c.region)) << Show(box) << " in " << Show(c.region);
            // Not needlessly small: the box spans the region but for its margins one way.
            const double fill = std::max(box.Width() / c.region.Width(), box.Height() / c.region.Height());
            EXPECT_GT(fill, 0.8) << Show(c.region);
            EXPECT_LE(fill, 1.0 - 2.0 * Viewer::kCrackViewMargin + 1e-9) << Show(c.region);
        }
    }
    KELView::Camera untouched;
    CrackPost::SweptFrame frame;
    ASSERT_TRUE(Grown(kConcentric).FitFrame(frame));
    EXPECT_FALSE(Viewer::CameraInRegion(frame, 900, 600, ViewRect{100, 0, 100, 600}, 35.0, true, untouched));
    EXPECT_EQ(untouched, KELView::Camera());
}

TEST(CrackViewFit, TheCrackViewKeepsClearOfTheLegend)
{
    // Legends at the top-left corner as the viewer places them: a tall contour legend, a wide
    // pair legend, one that fills most of the view, none; and legends dragged to the right
    // edge and to the bottom.
    struct Case {
        int w, h;
        ViewRect legend;
    };
    const Case cases[] = {
        {900, 600, {2, 2, 152, 302}},  {900, 600, {2, 2, 402, 82}},  {600, 900, {2, 2, 152, 402}},
        {900, 600, {2, 2, 802, 502}},  {500, 500, {2, 2, 130, 260}}, {640, 600, {2, 2, 152, 302}},
        {900, 600, {0, 0, 0, 0}},      {900, 600, {740, 100, 890, 400}}, {700, 700, {200, 500, 500, 690}},
    };
    for (const std::vector<Ellipse>& steps : {kConcentric, kOneSided}) {
        const CrackPost crack = Grown(steps);
        for (const Case& c : cases) {
            KELView::Camera camera;
            ASSERT_TRUE(Viewer::CrackViewCamera(crack, c.w, c.h, c.legend, camera)) << Show(c.legend);
            EXPECT_TRUE(camera.perspective);
            EXPECT_EQ(camera.fieldOfView, 35.0);
            const ViewRect fronts = FrontsOnScreen(crack, camera, c.w, c.h);
            EXPECT_FALSE(Viewer::Overlap(fronts, c.legend)) << Show(fronts) << " legend " << Show(c.legend);
            EXPECT_TRUE(Inside(fronts, ViewRect{0, 0, double(c.w), double(c.h)})) << Show(fronts);
        }
    }
    // The plain fit, centred on the whole view, is what the legend covered in a view not much
    // wider than high.
    const CrackPost crack = Grown(kOneSided);
    KELView::Camera plain;
    ASSERT_TRUE(crack.FitCamera(plain));
    EXPECT_TRUE(Viewer::Overlap(FrontsOnScreen(crack, plain, 640, 600), ViewRect{2, 2, 152, 302}));
    KELView::Camera clear;
    ASSERT_TRUE(Viewer::CrackViewCamera(crack, 640, 600, ViewRect{2, 2, 152, 302}, clear));
    EXPECT_FALSE(Viewer::Overlap(FrontsOnScreen(crack, clear, 640, 600), ViewRect{2, 2, 152, 302}));
}

TEST(CrackViewFit, NoCrackViewWithoutASweptSurface)
{
    const CrackPost single = Grown({{0.0, 2.0, 1.0}});
    KELView::Camera camera;
    EXPECT_FALSE(Viewer::CrackViewCamera(single, 900, 600, ViewRect{2, 2, 152, 302}, camera));
    EXPECT_FALSE(Viewer::CrackViewCamera(Grown(kConcentric), 0, 600, ViewRect{}, camera));
    EXPECT_EQ(camera, KELView::Camera());
}
