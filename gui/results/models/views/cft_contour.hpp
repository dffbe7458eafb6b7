#pragma once
// The crack-face traction contours: a scalar per node from the mapped traction vectors (one
// component or the magnitude), ten colour bands on every crack-face element face, and a
// ten-box legend with the level values and a title in the display's screen-fixed layer.
#include <string>

#include "display/contour_bands.hpp"
#include "display/display_object.hpp"
#include "ktools/base/list.hpp"
#include "records/tractions/resid_elem_tract.hpp"

/// Draws each band polygon into a display in the band's colour.
class CFTContour : public Contour {
public:
    /// Ten bands over min to max, coloured by BandColour.
    CFTContour(double min, double max, DisplayObject* display);

    /// Band b (a negative b counts from the end of the colour list) as one polygon of its colour.
    void DrawBand(const KTools::List<KTools::Vec3D>& polygon, int band) override;

    /// The colour of band 0 (lowest values) to 9 (highest).
    static KELView::Color BandColour(int band);
    static constexpr int kBandCount = 10;

private:
    DisplayObject* display_;
    KTools::List<KELView::Color> colours_;
};

/// What the traction viewer draws its contours from; the thresholds are written back when the
/// custom thresholds are off, so that the fields always show the current outer levels.
struct CftContourInput {
    const KTools::List<ResidElemTract>* faces = nullptr;
    int component = 3;            ///< 0 x, 1 y, 2 z, 3 magnitude
    bool customThresholds = false;
    double lower = 0.0;
    double upper = 1.0;
    int canvasHeight = 600;       ///< the canvas's requested height in pixels
};

class CftContours {
public:
    /// The value of a traction vector for the component (0 x, 1 y, 2 z, else the magnitude).
    static double TractionValue(const KTools::Vec3D& t, int component);
    /// Adds the band polygons and the legend to the display; may write lower and upper.
    static void DrawContours(DisplayObject& display, CftContourInput& input);
    /// A legend value: fixed notation with its width and decimals by the value's decade, the
    /// exponent form (three decimals, no leading plus) for |x| <= 0.001 or |x| >= 10000.
    static std::string FormatLegendValue(double x);
    /// The legend title of a component, untranslated.
    static const char* Title(int component);
};
