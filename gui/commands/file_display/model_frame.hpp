#pragma once
// One frame of the movie windows: the display of the cracked model an analysis database file
// names (no crack growth drawn), with the two pick trees its builder makes. The display points
// into the trees, so they live as long as it does. The crack-growth movie and the animation
// window both build their frames here.
#include <istream>
#include <memory>

#include "display/display_object.hpp"
#include "ktools/base/string.hpp"
#include "ktools/spatial/search_tree_poly.hpp"
#include "ktools/spatial/search_tree_spline.hpp"

class AnalysisMeta;

struct ModelFrame {
    std::unique_ptr<DisplayObject> display;
    std::unique_ptr<KTools::SearchTreeSpline> surfaceTree;
    std::unique_ptr<KTools::SearchTreePoly> facetTree;
};

namespace ModelFrames {

/// Reads the "STATICMETA" section of the database `in` (named `fileName` in errors) into `meta`.
/// A file without one throws AnalysisMeta::FormatException located at its last line; a section
/// that cannot be read throws its reader's exception.
void ReadStaticMeta(std::istream& in, const KTools::String& fileName, AnalysisMeta& meta);

/// The display of the model file `meshFile` of the analysis code `analType`, its regions
/// numbered by element attributes except for the codes that carry none. An edge angle above 0
/// replaces the reconstruction's default one. Throws KCore::FileReadError(meshFile) when the
/// file does not open, no reader serves the code, or no model results.
ModelFrame Build(const KTools::String& meshFile, int analType, double edgeAngle);

}  // namespace ModelFrames
