#pragma once
// The nucleation result's drawing rules, free of any toolkit: colour bands of a facet, the
// scale's range, the legend's numbers and layout, which values get a text label, how a surface
// name is shortened, and the averaging page's geometry.
#include <string>
#include <vector>

#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"

namespace FretGui {

/// A contour of `count` colour bands between low and high: count - 1 inner levels, and one
/// polygon per band refilled for every facet.
class FretContour {
public:
    FretContour(int count, double low, double high);
    virtual ~FretContour() = default;

    /// The band of a value: 0 below the first level, the last band at or above the last level.
    int BandOf(double value) const;
    /// Splits the polygon of `points` (corners in order) with the corner `values` into the band
    /// polygons; a corner exactly on a level belongs to the band above it and is the crossing of
    /// the band below it. A polygon whose values form a saddle (a quadrilateral with alternating
    /// sides of a level) gives overlapping bands: facets go through ComputeFacetBands.
    void ComputeBands(const KTools::List<KTools::Vec3D>& points, const KTools::List<double>& values);

    KTools::List<double> levels;
    KTools::List<KTools::List<KTools::Vec3D>> bands;
};

/// The band polygons of one contact facet (3 or 4 corners): a triangle as one polygon; a
/// quadrilateral as its two triangles (0, 1, 2) and (0, 2, 3), so that the bands never overlap
/// whatever the corner values. Each entry is one band polygon of more than two points with its
/// band index.
struct BandPolygon {
    int band = 0;
    KTools::List<KTools::Vec3D> points;
};
std::vector<BandPolygon> FacetBands(FretContour& contour, const KTools::List<KTools::Vec3D>& points,
                                    const KTools::List<double>& values);

/// Colour of band k (0..9): red, green, blue, opacity.
struct BandColour {
    double r, g, b, a;
};
BandColour NucleationBandColour(int band);

/// The scale of the contours over `values`: high the largest (from 0), low the smallest (from
/// 1e9); for cycles with high >= 1e9 and low <= 1e6, high is the largest value below 1e9 (from
/// low): 1e9 cycles stand for no nucleation.
void NucleationContourRange(const std::vector<double>& values, bool cycles, double& low, double& high);

/// The legend's text of a number.
std::string FormatLegendValue(double x);

/// True when a value gets a text label: strictly between 1e-6 and 1e9.
bool NucleationLabelShown(double value);

/// A surface name for display: 13 characters or more become the first 3, "..." and the last 6.
std::string SurfaceDisplayName(const std::string& name);

/// Contact facets are drawn as outlines from this many on, as translucent polygons below it.
constexpr int kOutlineFacetCount = 5000;
inline bool DrawFacetsAsOutlines(int facetCount) { return facetCount >= kOutlineFacetCount; }

/// One legend box in screen pixels (canvas height H) and where its lower-border label goes.
struct LegendBox {
    double x0, y0, x1, y1;
};
/// Box k of 10: x 15..35, y H - 240 + 20k .. H - 220 + 20k.
LegendBox NucleationLegendBox(int k, int canvasHeight);
/// y of label j (0 low, 1..9 the levels, 10 high): the named box border minus 6.
double NucleationLegendLabelY(int j, int canvasHeight);

/// The slip direction d turned by `degrees` about the global z axis (unchanged for 0).
KTools::Vec3D RotateSlipDirection(const KTools::Vec3D& d, double degrees);

/// The averaging centre of an edge-of-contact position: P + L n.
KTools::Vec3D AveragingCentre(const KTools::Vec3D& position, const KTools::Vec3D& normal, double length);

/// The triangles of a sphere: the icosahedron subdivided twice (320 triangles, 3 points each).
std::vector<KTools::Vec3D> SphereTriangles(const KTools::Vec3D& centre, double radius);

}  // namespace FretGui
