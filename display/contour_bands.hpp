#pragma once
// Contour: cuts the faces of a surface mesh along the iso-lines of a scalar field into fringe
// band polygons. The caller hands it one polygon at a time (corner points and one field value per
// corner); each band the polygon touches comes out as one polygon of the polygon's own
// orientation, handed with its band number to DrawBand. A subclass decides how a band is drawn
// (typically: push the band's colour, add the polygon to a display, pop the colour); Contour
// itself computes no colours and touches no display. Field values and coordinates in the
// caller's units.
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"

class Contour {
public:
    /// n bands of equal width over min to max: the n - 1 levels min + (max - min) / n * i,
    /// i = 1 to n - 1. Values below min fall into band 0, values above max into band n - 1. An n
    /// below 2 is taken as 2, so that a contour always has one level and two bands.
    Contour(int n, double min, double max);
    virtual ~Contour();

    /// Draws one band polygon; band runs from 0 (values below the first level) to the number of
    /// levels (values at or above the last). The list is reused by the next DrawPolygon: use or
    /// copy it before returning.
    virtual void DrawBand(const KTools::List<KTools::Vec3D>& polygon, int band) = 0;

    /// Keeps the number of levels m and spreads them from a to b inclusive: level i = a +
    /// (b - a) / (m - 1) * i. With a single level it sits at a: one band then holds the whole
    /// range from a up.
    void SetRange(double a, double b);

    /// Splits the polygon into its band polygons and draws each that has more than two points,
    /// in increasing band order. `values` holds one value per point. A polygon of fewer than three
    /// points, or with another number of values than points, draws nothing (the latter is
    /// reported on standard error, a caller's fault).
    void DrawPolygon(const KTools::List<KTools::Vec3D>& points, const KTools::List<double>& values);

    /// The band of a value: 0 below the first level, the number of levels at or above the last,
    /// j + 1 for levels j <= value < j + 1; a NaN is in band 0.
    int BandOf(double value) const;

    const KTools::List<double>& Levels() const { return levels; }

protected:
    KTools::List<double> levels;                       ///< band boundaries, ascending
    KTools::List<KTools::List<KTools::Vec3D>> bands;  ///< one point list per band, reused

private:
    /// Appends t * p + (1 - t) * q to the band's list unless it equals the list's last point.
    void AddBandPoint(int band, double t, const KTools::Vec3D& p, const KTools::Vec3D& q);
};
