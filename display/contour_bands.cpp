/*
 * Cuts a polygon into bands in one walk around its boundary: each corner joins its own band, and a
 * level crossing on an edge joins the bands on both sides of it. The band lists are members that
 * DrawPolygon clears on entry, so DrawBand must not call DrawPolygon on the same object.
 */
#include "display/contour_bands.hpp"

#include <cmath>
#include <cstdio>

using KTools::List;
using KTools::Vec3D;

Contour::Contour(int n, double min, double max)
{
    const int count = n < 2 ? 2 : n;
    for (int i = 1; i < count; ++i) levels.Append(min + (max - min) / count * i);
    // One list more than there are levels, so BandOf's highest result is a valid index.
    for (int i = 0; i < count; ++i) bands.AppendDefault();
}

Contour::~Contour() = default;

void Contour::SetRange(double a, double b)
{
    const int m = levels.Count();
    if (m == 1) {
        levels[0] = a;  // no step between one level: the band above it takes the range
        return;
    }
    // BandOf needs ascending levels, so a must not exceed b.
    for (int i = 0; i < m; ++i) levels[i] = a + (b - a) / (m - 1) * i;
}

int Contour::BandOf(double value) const
{
    const int m = levels.Count();
    if (value < levels[0]) return 0;
    if (value >= levels[m - 1]) return m;
    for (int j = 0; j + 1 < m; ++j)
        if (levels[j] <= value && value < levels[j + 1]) return j + 1;
    return 0;  // NaN
}

void Contour::AddBandPoint(int band, double t, const Vec3D& p, const Vec3D& q)
{
    const Vec3D point(t * p.x + (1.0 - t) * q.x, t * p.y + (1.0 - t) * q.y, t * p.z + (1.0 - t) * q.z);
    List<Vec3D>& list = bands[band];
    if (list.Count() > 0 && list[-1] == point) return;
    list.Append(point);
}

void Contour::DrawPolygon(const List<Vec3D>& points, const List<double>& values)
{
    const int n = points.Count();
    if (values.Count() != n) {
        std::fprintf(stderr, "Contour: %d values for a polygon of %d points; nothing drawn\n", values.Count(), n);
        return;
    }
    if (n < 3) return;
    for (List<Vec3D>& band : bands) band.Clear();
    List<int> vertexBands(n);
    for (int k = 0; k < n; ++k) vertexBands.Append(BandOf(values[k]));

    for (int k = 0; k < n; ++k) {
        const int next = (k + 1) % n;
        const int bk = vertexBands[k];
        const int bn = vertexBands[next];
        const double ck = values[k];
        const double cn = values[next];
        const Vec3D& pk = points[k];
        const Vec3D& pn = points[next];
        bands[bk].Append(pk);
        // An edge from or to a value that is not finite has no place where it crosses a level;
        // its crossings are left out rather than handed on as points without coordinates.
        if (bn > bk) {
            for (int i = bk; i < bn; ++i) {
                // The weight of the start corner: from 0 to 100, level 25 gives t = 0.75, a
                // quarter of the way along.
                const double t = (cn - levels[i]) / (cn - ck);
                if (!std::isfinite(t)) continue;
                AddBandPoint(i, t, pk, pn);
                // At t = 0 the end corner lies on the level and joins the upper band on its own
                // turn; only the lower band needs it here.
                if (t != 0.0) AddBandPoint(i + 1, t, pk, pn);
            }
        } else if (bn < bk) {
            // Levels run downwards here, keeping crossings in walking order.
            for (int i = bk - 1; i >= bn; --i) {
                const double t = (cn - levels[i]) / (cn - ck);
                if (!std::isfinite(t)) continue;
                // At t = 1 the start corner is on the level and already in the upper band.
                if (t != 1.0) AddBandPoint(i + 1, t, pk, pn);
                AddBandPoint(i, t, pk, pn);
            }
        }
    }
    for (int j = 0; j < bands.Count(); ++j)
        if (bands[j].Count() > 2) DrawBand(bands[j], j);
}
