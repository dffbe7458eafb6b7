/*
 * Paints each flaw shape into a plain pixel array and turns that array into a toolkit icon kept in
 * the wizard's record. DrawShape maps a code to the drawing it shares, lets one shape function
 * paint on a fresh Canvas, adds a frame and moves the pixels out, without touching the toolkit.
 * StoreShapeIcon wraps such pixels in a ShapeIconHolder in the record's slot for the code, and
 * ShapeIcon later lends out the raw icon pointer from that slot. An icon must therefore be stored
 * before a page asks for it. Coordinates are pixels with y growing downwards, and later strokes
 * cover earlier ones.
 */
#include "gui/flaws/shape_icons.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <memory>
#include <numbers>

#include "gui/kit/controls/kel_icons.hpp"
#include "ktools/base/except.hpp"

namespace FlawShapes {

const char* ShapeName(int code)
{
    // The position in the table is the shape code, so an entry inserted in the middle would rename
    // every shape after it. The literals have static storage, so a returned pointer stays valid.
    static const char* const kNames[] = {
        "Ellipse crack",           "Through crack",           "Center crack",
        "Long shallow crack",      "Ring crack",              "Pseudo-ellipse crack",
        "Curved ellipse crack",    "Partial circle crack",    "User-defined crack points",
        "User-defined crack mesh", "Ellipsoidal void",        "Thick ellipse notch",
        "Through notch",           "Center notch",            "Long shallow notch",
        "Curved ellipse notch",    "User-defined void mesh",
    };
    // The limit follows the table's size: 16 is the last valid code, while -1 and 17 give the
    // empty text and not a null pointer.
    if (code < 0 || code >= static_cast<int>(std::size(kNames))) return "";
    return kNames[code];
}

namespace {

// Colours in the toolkit's RGBA layout (red in the low byte).
constexpr std::uint32_t Rgba(unsigned r, unsigned g, unsigned b, unsigned a = 255)
{
    // Each argument must stay within 0 to 255, or it spills into the next channel. Rgba(170, 200,
    // 235) gives 0xFFEBC8AA: 170 is AA in the low byte, 200 is C8, 235 is EB and the default alpha
    // is FF.
    return r | (g << 8) | (b << 16) | (a << 24);
}
// Pixels that no fill or stroke reaches keep this value, 0x00FFFFFF. It must match the transparent
// colour handed to the FXIcon constructor.
constexpr std::uint32_t kBackground = Rgba(255, 255, 255, 0);
constexpr std::uint32_t kOutline = Rgba(70, 70, 70);
constexpr std::uint32_t kFace = Rgba(170, 200, 235);
constexpr std::uint32_t kFront = Rgba(200, 30, 30);
constexpr std::uint32_t kDimension = Rgba(0, 0, 0);
constexpr std::uint32_t kBody = Rgba(225, 225, 225);

constexpr double kPi = std::numbers::pi;

// 5 x 7 letters of the dimension labels, one row a string, '#' set.
struct Glyph {
    char letter;
    // Top row first. Each string needs five characters, because Letter reads columns 0 to 4
    // without checking the length.
    std::array<const char*, 7> rows;
};
// Only these letters can be drawn. A label with another letter needs a new entry here and a larger
// array size.
constexpr std::array<Glyph, 8> kGlyphs = {{
    {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},
    {'b', {"#....", "#....", "#.##.", "##..#", "#...#", "#...#", "####."}},
    {'c', {".....", ".....", ".###.", "#....", "#....", "#...#", ".###."}},
    {'d', {"....#", "....#", ".##.#", "#..##", "#...#", "#...#", ".####"}},
    {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}},
    {'f', {"..##.", ".#..#", ".#...", "###..", ".#...", ".#...", ".#..."}},
    {'g', {".....", ".####", "#...#", "#...#", ".####", "....#", ".###."}},
    {'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."}},
}};

/// A square picture with the few strokes the shape drawings need.
class Canvas {
public:
    Canvas() : pixels_(std::size_t(kPictureSize) * kPictureSize, kBackground) {}

    void Dot(int x, int y, std::uint32_t colour)
    {
        // Strokes may run over the edge, so clipping happens here for all of them. Without it x =
        // -1, y = 5 would land on index 639, the last pixel of row 4.
        if (x < 0 || y < 0 || x >= kPictureSize || y >= kPictureSize) return;
        pixels_[std::size_t(y) * kPictureSize + std::size_t(x)] = colour;
    }
    void Spot(double x, double y, std::uint32_t colour, int width)
    {
        const int cx = int(std::lround(x));
        const int cy = int(std::lround(y));
        for (int dy = 0; dy < width; ++dy) {
            // The square is centred by subtracting half the width in integers: width 2 around 10
            // covers 9 and 10, width 3 covers 9 to 11.
            for (int dx = 0; dx < width; ++dx) Dot(cx + dx - width / 2, cy + dy - width / 2, colour);
        }
    }
    void Line(double x0, double y0, double x1, double y1, std::uint32_t colour, int width = 2)
    {
        const int steps = std::max(1, int(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)) * 2.0)));
        for (int i = 0; i <= steps; ++i) {
            const double t = double(i) / steps;
            Spot(x0 + t * (x1 - x0), y0 + t * (y1 - y0), colour, width);
        }
    }
    /// The elliptical arc of centre (cx, cy), semi-axes rx, ry, from angle t0 to t1 (radians,
    /// counter-clockwise on screen).
    void Arc(double cx, double cy, double rx, double ry, double t0, double t1, std::uint32_t colour, int width = 2)
    {
        // The number of chords is fixed whatever the radius. On a full circle of radius 50 a chord
        // is about 3.3 pixels long, short enough to look round.
        const int n = 96;
        for (int i = 0; i < n; ++i) {
            const double s0 = t0 + (t1 - t0) * i / n;
            const double s1 = t0 + (t1 - t0) * (i + 1) / n;
            // The sine is subtracted because y grows downwards; an angle of pi / 2 thus lies at
            // the top.
            Line(cx + rx * std::cos(s0), cy - ry * std::sin(s0), cx + rx * std::cos(s1), cy - ry * std::sin(s1),
                 colour, width);
        }
    }
    void Ellipse(double cx, double cy, double rx, double ry, std::uint32_t colour, int width = 2)
    {
        Arc(cx, cy, rx, ry, 0.0, 2.0 * kPi, colour, width);
    }
    /// Fills the pixels whose centres satisfy `inside`.
    template <class Inside>
    void Fill(Inside inside, std::uint32_t colour)
    {
        for (int y = 0; y < kPictureSize; ++y) {
            for (int x = 0; x < kPictureSize; ++x) {
                // The half pixel moves the test to the pixel's centre. Fill overwrites whatever is
                // there, so shapes fill first and draw their lines afterwards.
                if (inside(x + 0.5, y + 0.5)) Dot(x, y, colour);
            }
        }
    }
    /// A dimension line with a small bar at each end.
    void Dimension(double x0, double y0, double x1, double y1)
    {
        Line(x0, y0, x1, y1, kDimension, 1);
        const double len = std::hypot(x1 - x0, y1 - y0);
        // Two equal ends have no direction to set the bars across, and the divisions below would
        // be by zero.
        if (len <= 0.0) return;
        // The direction turned by a quarter and scaled to 3 pixels. From (64, 64) to (110, 64)
        // this gives (0, 3), so the first bar runs from (64, 61) to (64, 67).
        const double nx = -(y1 - y0) / len * 3.0;
        const double ny = (x1 - x0) / len * 3.0;
        Line(x0 - nx, y0 - ny, x0 + nx, y0 + ny, kDimension, 1);
        Line(x1 - nx, y1 - ny, x1 + nx, y1 + ny, kDimension, 1);
    }
    /// One label letter, twice the glyph size, its top left corner at (x, y).
    void Letter(char letter, int x, int y)
    {
        for (const Glyph& glyph : kGlyphs) {
            if (glyph.letter != letter) continue;
            for (int row = 0; row < 7; ++row) {
                for (int col = 0; col < 5; ++col) {
                    if (glyph.rows[std::size_t(row)][col] != '#') continue;
                    // The added half makes lround step up, so the two-pixel spot starts exactly at
                    // the cell: with x = 84 and column 0, 84.5 rounds to 85 and the spot covers 84
                    // and 85. Neighbouring cells then join without gaps, and a letter takes 10 x
                    // 14 pixels.
                    Spot(x + 2 * col + 0.5, y + 2 * row + 0.5, kDimension, 2);
                }
            }
        }
    }

    // Must be the last call on a canvas: the pixels are moved out, while Dot checks only against
    // kPictureSize and would still write.
    std::vector<std::uint32_t> Take() { return std::move(pixels_); }

private:
    std::vector<std::uint32_t> pixels_;
};

double Quadratic(double v0, double v1, double v2, double t)
{
    // Through (0, v0), (0.5, v1), (1, v2).
    return v0 * (1 - t) * (1 - 2 * t) + v1 * 4 * t * (1 - t) + v2 * t * (2 * t - 1);
}

void EllipseCrack(Canvas& c)
{
    // A point is inside when its offsets, divided by the semi-axes 46 and 28, have squares adding
    // up to at most 1.
    c.Fill([](double x, double y) { return std::pow((x - 64) / 46, 2) + std::pow((y - 64) / 28, 2) <= 1.0; }, kFace);
    c.Ellipse(64, 64, 46, 28, kFront);
    c.Dimension(64, 64, 110, 64);
    c.Dimension(64, 64, 64, 36);
    c.Letter('a', 84, 48);
    c.Letter('b', 50, 42);
}

// The thickness runs left to right; the crack grows up from the cut face at the bottom.
void ThroughCrack(Canvas& c)
{
    const double left = 24, right = 104, base = 104;
    // Crack heights at the left edge, the middle and the right edge; Quadratic joins them to a
    // curved front.
    const double h0 = 46, h1 = 62, h2 = 38;
    c.Fill([&](double x, double y) { return x >= left && x <= right && y >= 16 && y <= base; }, kBody);
    c.Fill([&](double x, double y) {
        // Outside the plate the parabola would simply continue, so those pixels are refused first.
        // At the middle, x = 64, the height is 62 and the face covers y from 42 to 104.
        if (x < left || x > right || y > base) return false;
        return y >= base - Quadratic(h0, h1, h2, (x - left) / (right - left));
    }, kFace);
    for (int i = 0; i < 64; ++i) {
        const double t0 = i / 64.0, t1 = (i + 1) / 64.0;
        c.Line(left + t0 * (right - left), base - Quadratic(h0, h1, h2, t0), left + t1 * (right - left),
               base - Quadratic(h0, h1, h2, t1), kFront);
    }
    c.Line(left, 16, left, base, kOutline);
    c.Line(right, 16, right, base, kOutline);
    c.Line(left, base, right, base, kOutline);
    // Half the height minus 7, half a letter's 14 pixels, centres the label on the length it
    // names: 104 - 23 - 7 = 74.
    c.Letter('a', 8, int(base - h0 / 2) - 7);
    c.Letter('b', 58, int(base - h1 / 2) - 7);
    c.Letter('c', 110, int(base - h2 / 2) - 7);
    c.Dimension(left, 114, right, 114);
    c.Letter('d', 92, 104);
}

// Upper lengths a, b, c above the cut line, lower ones d, e, f below it, thickness g.
void CenterCrack(Canvas& c)
{
    const double left = 24, right = 104, mid = 62;
    const double up[3] = {30, 40, 26};
    const double down[3] = {24, 34, 28};
    c.Fill([&](double x, double y) { return x >= left && x <= right && y >= 10 && y <= 108; }, kBody);
    c.Fill([&](double x, double y) {
        if (x < left || x > right) return false;
        const double t = (x - left) / (right - left);
        // Upper lengths are subtracted from the cut line and lower ones added. At the middle the
        // face runs from 62 - 40 = 22 to 62 + 34 = 96.
        return y >= mid - Quadratic(up[0], up[1], up[2], t) && y <= mid + Quadratic(down[0], down[1], down[2], t);
    }, kFace);
    for (int i = 0; i < 64; ++i) {
        const double t0 = i / 64.0, t1 = (i + 1) / 64.0;
        const double x0 = left + t0 * (right - left), x1 = left + t1 * (right - left);
        c.Line(x0, mid - Quadratic(up[0], up[1], up[2], t0), x1, mid - Quadratic(up[0], up[1], up[2], t1), kFront);
        c.Line(x0, mid + Quadratic(down[0], down[1], down[2], t0), x1,
               mid + Quadratic(down[0], down[1], down[2], t1), kFront);
    }
    c.Line(left, 10, left, 108, kOutline);
    c.Line(right, 10, right, 108, kOutline);
    c.Line(left, mid, right, mid, kOutline, 1);
    c.Letter('a', 8, int(mid - up[0] / 2) - 7);
    c.Letter('b', 50, int(mid - up[1] / 2) - 7);
    c.Letter('c', 110, int(mid - up[2] / 2) - 7);
    c.Letter('d', 8, int(mid + down[0] / 2) - 7);
    c.Letter('e', 50, int(mid + down[1] / 2) - 7);
    c.Letter('f', 110, int(mid + down[2] / 2) - 7);
    c.Dimension(left, 116, right, 116);
    c.Letter('g', 96, 102);
}

// A shallow elongated crack below the surface line: length a, depth b, end radius r.
void LongCrack(Canvas& c)
{
    const double top = 36, left = 16, right = 112, depth = 44, radius = 22;
    c.Fill([&](double x, double y) {
        if (y < top || y > top + depth || x < left || x > right) return false;
        // Clamping x to 38 to 90 picks the centre of the nearer rounded corner, or the point
        // straight above. Below y = 58 a pixel must lie within the radius of it: (20, 76) is 18
        // away both ways, about 25.5 in all, and falls outside the 22.
        const double cx = x < left + radius ? left + radius : (x > right - radius ? right - radius : x);
        const double cy = top + depth - radius;
        return y <= cy || std::hypot(x - cx, y - cy) <= radius;
    }, kFace);
    c.Line(4, top, 124, top, kOutline);
    c.Line(left, top, left, top + depth - radius, kFront);
    c.Line(right, top, right, top + depth - radius, kFront);
    // Angles run counter-clockwise on screen, so pi to 1.5 pi goes from the left side down to the
    // bottom edge.
    c.Arc(left + radius, top + depth - radius, radius, radius, kPi, 1.5 * kPi, kFront);
    c.Arc(right - radius, top + depth - radius, radius, radius, 1.5 * kPi, 2.0 * kPi, kFront);
    c.Line(left + radius, top + depth, right - radius, top + depth, kFront);
    c.Dimension(left, top - 10, right, top - 10);
    c.Letter('a', 60, 10);
    c.Dimension(64, top, 64, top + depth);
    c.Letter('b', 68, 50);
    // 0.707 is about the cosine of 45 degrees, which puts the far end of the radius line on the
    // corner's arc.
    c.Dimension(right - radius, top + depth - radius, right - radius + radius * 0.707, top + depth - radius + radius * 0.707);
    c.Letter('r', 104, 96);
}

void RingCrack(Canvas& c)
{
    c.Fill([](double x, double y) {
        const double outer = std::pow((x - 64) / 50, 2) + std::pow((y - 64) / 36, 2);
        const double inner = std::pow((x - 64) / 24, 2) + std::pow((y - 64) / 16, 2);
        // Inside the outer ellipse and not inside the inner one. The hole is never painted and
        // stays transparent.
        return outer <= 1.0 && inner >= 1.0;
    }, kFace);
    c.Ellipse(64, 64, 50, 36, kFront);
    c.Ellipse(64, 64, 24, 16, kFront);
    c.Dimension(64, 64, 114, 64);
    c.Dimension(64, 64, 64, 28);
    c.Dimension(64, 64, 40, 64);
    c.Dimension(64, 64, 64, 80);
    c.Letter('a', 96, 48);
    c.Letter('b', 66, 28);
    c.Letter('c', 44, 66);
    c.Letter('d', 68, 66);
}

// Straight sides with half-circle ends: half length a, end radius r.
void PseudoEllipseCrack(Canvas& c)
{
    const double half = 48, radius = 24;
    c.Fill([&](double x, double y) {
        // The nearest point of the middle segment, x from 40 to 88. Everything within one radius
        // of that segment gives straight sides and round ends in a single test.
        const double cx = std::clamp(x, 64 - half + radius, 64 + half - radius);
        return std::hypot(x - cx, y - 64) <= radius;
    }, kFace);
    c.Line(64 - half + radius, 40, 64 + half - radius, 40, kFront);
    c.Line(64 - half + radius, 88, 64 + half - radius, 88, kFront);
    c.Arc(64 + half - radius, 64, radius, radius, -0.5 * kPi, 0.5 * kPi, kFront);
    c.Arc(64 - half + radius, 64, radius, radius, 0.5 * kPi, 1.5 * kPi, kFront);
    c.Dimension(64, 64, 64 + half, 64);
    c.Letter('a', 80, 48);
    c.Dimension(64 - half + radius, 64, 64 - half + radius - radius * 0.707, 64 + radius * 0.707);
    c.Letter('r', 30, 90);
}

// An ellipse bent round a circle of radius r: a along the circle, b across it.
void CurvedEllipseCrack(Canvas& c)
{
    const double cx = 64, cy = 124, radius = 78, aAngle = 0.55, b = 18;
    auto local = [&](double x, double y, double& s, double& t) {
        const double rho = std::hypot(x - cx, cy - y);
        // The arguments are swapped against the usual order on purpose: the angle is 0 straight up
        // and grows to the right, so the bent ellipse lies symmetrically about the vertical.
        const double phi = std::atan2(x - cx, cy - y);
        // In these coordinates the bent ellipse becomes a unit circle: s reaches 1 at 0.55 radians
        // along the arc, t reaches 1 at 18 pixels outside it.
        s = phi / aAngle;
        t = (rho - radius) / b;
    };
    c.Fill([&](double x, double y) {
        double s = 0, t = 0;
        local(x, y, s, t);
        return s * s + t * t <= 1.0;
    }, kFace);
    const int n = 128;
    for (int i = 0; i < n; ++i) {
        // The inverse of `local`, giving the k-th point of the boundary. With k = n it returns to
        // the start, which closes the front.
        auto point = [&](int k, double& x, double& y) {
            const double u = 2.0 * kPi * k / n;
            const double phi = aAngle * std::cos(u);
            const double rho = radius + b * std::sin(u);
            x = cx + rho * std::sin(phi);
            y = cy - rho * std::cos(phi);
        };
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        point(i, x0, y0);
        point(i + 1, x1, y1);
        c.Line(x0, y0, x1, y1, kFront);
    }
    // Arc measures from the x axis, so the top is at pi / 2. The 0.2 radians let the guide circle
    // show beyond both tips.
    c.Arc(cx, cy, radius, radius, 0.5 * kPi - aAngle - 0.2, 0.5 * kPi + aAngle + 0.2, kOutline, 1);
    c.Line(cx, cy, cx, cy - radius, kDimension, 1);
    c.Letter('r', 68, 84);
    c.Letter('a', 94, 30);
    c.Dimension(cx, cy - radius, cx, cy - radius - b);
    c.Letter('b', 50, 20);
}

// A sector of angle a from the x axis counter-clockwise, radius r, apex at the centre.
void PartialCircleCrack(Canvas& c)
{
    const double cx = 44, cy = 84, radius = 60, angle = 2.0 * kPi / 3.0;
    c.Fill([&](double x, double y) {
        // atan2 returns values up to pi, negative ones for the lower half. The range test below
        // therefore works only for sectors of at most 180 degrees; this one has 120.
        const double phi = std::atan2(cy - y, x - cx);
        return std::hypot(x - cx, y - cy) <= radius && phi >= 0.0 && phi <= angle;
    }, kFace);
    c.Arc(cx, cy, radius, radius, 0.0, angle, kFront);
    c.Line(cx, cy, cx + radius, cy, kOutline);
    c.Line(cx, cy, cx + radius * std::cos(angle), cy - radius * std::sin(angle), kOutline);
    c.Arc(cx, cy, 16, 16, 0.0, angle, kDimension, 1);
    c.Letter('a', int(cx + 16), int(cy - 32));
    c.Letter('r', int(cx + radius / 2), int(cy + 6));
}

// Boundary points joined in order, the front points marked.
void UserPointsCrack(Canvas& c)
{
    const double xs[] = {20, 56, 104, 112, 76, 30};
    const double ys[] = {40, 18, 34, 90, 110, 92};
    const int n = 6;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        // The first three edges, from point 0 to point 3, are the front. The last edge runs back
        // to point 0 through the modulo above.
        c.Line(xs[i], ys[i], xs[j], ys[j], i < 3 ? kFront : kOutline);
    }
    for (int i = 0; i < n; ++i) c.Spot(xs[i], ys[i], kDimension, 6);
}

// A small triangulated surface patch.
void UserMeshCrack(Canvas& c)
{
    const double xs[3][4] = {{16, 48, 80, 112}, {24, 56, 88, 116}, {14, 46, 78, 110}};
    const double ys[3][4] = {{24, 18, 22, 28}, {64, 60, 62, 66}, {104, 108, 102, 106}};
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 4; ++k) {
            if (k + 1 < 4) c.Line(xs[r][k], ys[r][k], xs[r][k + 1], ys[r][k + 1], kOutline);
            if (r + 1 < 3) c.Line(xs[r][k], ys[r][k], xs[r + 1][k], ys[r + 1][k], kOutline);
            // One diagonal splits each of the six quads into two triangles.
            if (r + 1 < 3 && k + 1 < 4) c.Line(xs[r][k], ys[r][k], xs[r + 1][k + 1], ys[r + 1][k + 1], kOutline, 1);
        }
    }
    // Drawn last, over the grey edges of the top row.
    c.Line(xs[0][0], ys[0][0], xs[0][3], ys[0][3], kFront);
}

// Semi-axes a (x), b (y) and c (z) of the ellipsoid, drawn with its equator.
void EllipsoidVoid(Canvas& c)
{
    c.Fill([](double x, double y) { return std::pow((x - 64) / 48, 2) + std::pow((y - 64) / 40, 2) <= 1.0; }, kFace);
    c.Ellipse(64, 64, 48, 40, kOutline);
    // From pi to 2 pi is the lower half on screen, the near side of a flattened equator.
    c.Arc(64, 64, 48, 12, kPi, 2.0 * kPi, kOutline, 1);
    c.Dimension(64, 64, 112, 64);
    c.Dimension(64, 64, 40, 76);
    c.Dimension(64, 64, 64, 24);
    c.Letter('a', 90, 48);
    c.Letter('b', 30, 78);
    c.Letter('c', 68, 28);
}

}  // namespace

int DrawingOf(int code)
{
    // Known codes end up at 0 to 10 in a single step. Unknown ones pass through unchanged and
    // reach the default case of DrawShape.
    switch (code) {
    case 11: return 0;
    case 12: return 1;
    case 13: return 2;
    case 14: return 3;
    case 15: return 6;
    case 16: return 9;
    default: return code;
    }
}

std::vector<std::uint32_t> DrawShape(int code)
{
    Canvas c;
    switch (DrawingOf(code)) {
    case 0: EllipseCrack(c); break;
    case 1: ThroughCrack(c); break;
    case 2: CenterCrack(c); break;
    case 3: LongCrack(c); break;
    case 4: RingCrack(c); break;
    case 5: PseudoEllipseCrack(c); break;
    case 6: CurvedEllipseCrack(c); break;
    case 7: PartialCircleCrack(c); break;
    case 8: UserPointsCrack(c); break;
    case 9: UserMeshCrack(c); break;
    case 10: EllipsoidVoid(c); break;
    default: break;
    }
    // The picture frame, so that an unknown code still shows a button of the usual size.
    c.Line(0, 0, kPictureSize - 1, 0, kOutline, 1);
    c.Line(0, kPictureSize - 1, kPictureSize - 1, kPictureSize - 1, kOutline, 1);
    c.Line(0, 0, 0, kPictureSize - 1, kOutline, 1);
    c.Line(kPictureSize - 1, 0, kPictureSize - 1, kPictureSize - 1, kOutline, 1);
    return c.Take();
}

}  // namespace FlawShapes

ShapeIconHolder::ShapeIconHolder(FX::FXApp* app, int code)
{
    const std::vector<std::uint32_t> pixels = FlawShapes::DrawShape(code);
    const int size = FlawShapes::kPictureSize;
    // The toolkit allocates the owned buffer; the transparent colour is the background's.
    icon = new FX::FXIcon(app, nullptr, FXRGBA(255, 255, 255, 0),
                          FX::FXuint(FX::IMAGE_OWNED) | FX::FXuint(FX::IMAGE_KEEP) | FX::FXuint(FX::IMAGE_ALPHACOLOR),
                          size, size);
    std::copy(pixels.begin(), pixels.end(), icon->getData());
    // Must follow the copy. Scaled first, the buffer would be 256 x 256 and the 16384 copied
    // pixels would fill only its first 64 rows.
    if (KELSolidIcon::DoubleSize()) icon->scale(2 * size, 2 * size);
}

ShapeIconHolder::~ShapeIconHolder() { delete icon; }

void StoreShapeIcon(FlawWizardData& data, FX::FXApp* app, int code)
{
    KEL_ASSERT(code >= 0 && code < 17);
    // The new holder is complete before the old one is deleted, so a throwing constructor leaves
    // the slot alone. Icon pointers taken from the old holder are invalid afterwards.
    data.shape_icons[std::size_t(code)] = std::make_unique<ShapeIconHolder>(app, code);
}

FX::FXIcon* ShapeIcon(const FlawWizardData& data, int code)
{
    if (code < 0 || code >= 17) return nullptr;
    // The slot is typed as the base ShapePicture. The cast gives null both for an empty slot and
    // for another kind of picture. The icon returned stays the holder's property.
    const auto* holder = dynamic_cast<const ShapeIconHolder*>(data.shape_icons[std::size_t(code)].get());
    return holder != nullptr ? holder->icon : nullptr;
}
