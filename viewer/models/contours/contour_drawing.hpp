#pragma once
// Drawing the contour and load-pair plots of one crack into a display: the swept surface cut
// into colour bands at the contour levels, optional iso-lines, the crack's fronts and mouths, and
// the fronts coloured by the name of their most damaging load pair.
#include "display/contour_bands.hpp"
#include "display/display_manager.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "viewer/models/crack_post.hpp"
#include "viewer/models/viewer_options.hpp"

namespace Viewer {

/// A Contour that draws each band polygon into one display group in its band's colour and,
/// with lines on, the iso-line segments of every level a triangle crosses.
class ContourHelper : public Contour {
public:
    ContourHelper(const KTools::List<Rgba>& colours, const KTools::List<double>& levels, const KTools::String& groupName,
                  KELView::DisplayManager* display, bool lines, const Rgba& lineColour);
    ~ContourHelper() override;

    void DrawBand(const KTools::List<KTools::Vec3D>& points, int band) override;
    /// The triangle's band polygons and, with lines on, its iso-line segments.
    void DrawTriangle(const KTools::Vec3D (&points)[3], const double (&values)[3]);

protected:
    KTools::String groupName;
    KELView::DisplayManager* display;
    KTools::List<Rgba> colours;
    bool lines;
    Rgba lineColour;
    KTools::List<KTools::List<KTools::Vec3D>> crossings;  ///< one list per level
};

/// The contour plot of quantity `code` of one crack into `groupName`: band colours by the
/// options and thresholds, a triangle only when all three corners have a value, then the
/// crack's first, (with `crack_fronts`) middle and last fronts and (with `crack_mouths`) its
/// mouths.
void DrawContours(const CrackPost& crack, int code, const KTools::List<double>& levels, const KTools::String& groupName,
                  KELView::DisplayManager& display, const PlotDisplayOptions& options,
                  const ContourThresholds& thresholds);

/// Every distinct pair name (quantity 13: LCF, 14: HCF) of the shown cracks, the empty name
/// included, each with its colour: the fixed table for seven names or fewer, far-apart hues
/// otherwise. Keys iterate in the dictionary's order, which the colours follow.
KTools::Dict<KTools::String, Rgba> PairColours(const KTools::List<CrackPost>& cracks, int quantity);
/// The colour of entry k of n names.
Rgba PairColour(int k, int n);

/// The pair plot of one crack: its swept surface in `solid_color`, then every segment between
/// two history points of a step below the last in the colour of its first point's pair name.
void DrawDamagingPairs(const CrackPost& crack, int quantity, const KTools::String& groupName,
                       const KTools::Dict<KTools::String, Rgba>& colours, KELView::DisplayManager& display,
                       const PlotDisplayOptions& options);

/// "crack_%d" of the crack's index.
KTools::String CrackGroupName(int index);

}  // namespace Viewer
