#pragma once
// The flaw preview of the placement pages and the flaw display wizard: the placed flaw and its
// decorations in named groups of a page's display ("flaw", "front", "local", "faxis", "nnum").
// Every drawing function empties or opens only its own group and pops what it pushes, so the
// groups of the copied model display stay as they are. Borrows everything it draws; model units.
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "ktools/base/list.hpp"

class FlawWizardData;
class GeomRecon;
class NodeCoordHandler;
struct FlawNodeLabel;
namespace KELView {
class DisplayManager;
}  // namespace KELView

namespace FlawPreview {

/// Parameters at which a front segment is sampled for its green polyline: 0, 0.1, ..., 1.0.
inline constexpr int kFrontSamples = 11;
/// The axes drawn are this many times the flaw size long.
inline constexpr double kAxisLengthFactor = 1.25;

/// `highlighted` (may be null) into group "flaw" in the highlight colour, then each flaw of
/// `others` (null entries skipped) in the plain colour. The group is not emptied first.
void DrawFlaws(KELView::DisplayManager& display, const FlawGeometry* highlighted,
               const KTools::List<const FlawGeometry*>& others);
/// For a crack or a notch: every front segment of `flaw` as ten green lines of width 3 in group
/// "front". A void (or any other kind) draws nothing. The group is not emptied first.
void DrawFronts(KELView::DisplayManager& display, const FlawGeometry& flaw);
/// Empties "local"; with `show`: the three local axes of length `length` mapped by the local
/// frame turned by the global rotations (FlawOrient::GlobalFramePoint), labelled "x'", "y'", "z'".
void DrawLocalAxes(KELView::DisplayManager& display, const FlawOrient& orient, double length, bool show);
/// Empties "faxis"; with `show`: the same three axes mapped by the full placement
/// (FlawOrient::TransformPoint), labelled "x''", "y''", "z''".
void DrawFlawAxes(KELView::DisplayManager& display, const FlawOrient& orient, double length, bool show);
/// Empties "nnum"; with `show`: each label's node id ("%d") at its point.
void DrawNodeNumbers(KELView::DisplayManager& display, const KTools::List<FlawNodeLabel>& labels, bool show);

}  // namespace FlawPreview

/// The preview part of the orientation pages: the record, the page's display, the page's surface
/// reconstruction (kept, not used by the drawing) and the flaws already placed. Owns nothing.
struct FlawOrientHelper {
    /// Replaces `placed_flaw` by `flaw` under the record's placement (null without a flaw), then
    /// draws it and the placed flaws into "flaw", its fronts into "front", the local axes when
    /// `showLocalAxes`, the flaw axes when `show_flaw_axes` and the node numbers when
    /// `show_node_numbers`. "flaw" and "front" are not emptied here (the callers do it). Nothing
    /// without a record or a display.
    void Draw(bool showLocalAxes);
    /// The page's paint: the first one draws into the fresh display (the caller then fits its
    /// view); later ones empty "flaw" and "front" and draw again.
    void Paint(bool firstPaint, bool showLocalAxes);
    /// Fills the record's node labels from the model's corner nodes once, when the node numbers
    /// are first shown (nothing without a lookup or when labels are already there).
    void TakeNodeLabels(NodeCoordHandler* nodes);

    FlawWizardData* data = nullptr;
    KELView::DisplayManager* display = nullptr;
    const GeomRecon* recon = nullptr;
    KTools::List<const FlawGeometry*> placed_flaws;  ///< the caller's, borrowed
};
