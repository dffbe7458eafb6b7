#include "gui/flaws/flaw_preview.hpp"

#include <cstdio>
#include <memory>

#include "display/display_manager.hpp"
#include "gui/base/display_handlers.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "gui/kit/plots/display_drawing.hpp"

using KTools::Vec3D;

namespace {

// Lines from the mapped origin to the three mapped axis ends, each labelled at its end.
template <class Map>
void DrawAxesGroup(KELView::DisplayManager& display, const KTools::String& group, double length, bool show,
                   const char* const (&labels)[3], Map map)
{
    display.ClearGroup(group);
    if (!show) return;
    display.BeginGroup(group);
    const Vec3D origin = map(Vec3D(0.0, 0.0, 0.0));
    const Vec3D ends[3] = {map(Vec3D(length, 0.0, 0.0)), map(Vec3D(0.0, length, 0.0)), map(Vec3D(0.0, 0.0, length))};
    for (int i = 0; i < 3; ++i) {
        display.AddVector(origin, ends[i]);
        display.AddText(ends[i], labels[i]);
    }
    display.EndGroup();
}

}  // namespace

namespace FlawPreview {

void DrawFlaws(KELView::DisplayManager& display, const FlawGeometry* highlighted,
               const KTools::List<const FlawGeometry*>& others)
{
    if (highlighted != nullptr) KelKit::DrawFlawSurface(*highlighted, display, "flaw", true);
    for (int i = 0; i < others.Count(); ++i)
        if (others[i] != nullptr) KelKit::DrawFlawSurface(*others[i], display, "flaw", false);
}

void DrawFronts(KELView::DisplayManager& display, const FlawGeometry& flaw)
{
    if (flaw.kind != FlawGeometry::kCrack && flaw.kind != FlawGeometry::kNotch) return;
    display.BeginGroup("front");
    display.PushVectorColor(KELView::Color(0.0f, 1.0f, 0.0f, 1.0f));
    display.PushLineWidth(3.0);
    for (int f = 0; f < flaw.front_geometry.Count(); ++f) {
        const KTools::List<FrontGeomSegment>& segments = flaw.front_geometry[f];
        for (int s = 0; s < segments.Count(); ++s) {
            const KTools::CubicBezCurve curve = segments[s].frontCurve();
            Vec3D previous = curve.Evaluate(0.0);
            for (int k = 1; k < kFrontSamples; ++k) {
                const Vec3D next = curve.Evaluate(k / double(kFrontSamples - 1));
                display.AddVector(previous, next);
                previous = next;
            }
        }
    }
    display.EndGroup();
    display.PopVectorColor();
    display.PopLineWidth();
}

void DrawLocalAxes(KELView::DisplayManager& display, const FlawOrient& orient, double length, bool show)
{
    static const char* const kLabels[3] = {"x'", "y'", "z'"};
    DrawAxesGroup(display, "local", length, show, kLabels,
                  [&orient](const Vec3D& p) { return orient.GlobalFramePoint(p); });
}

void DrawFlawAxes(KELView::DisplayManager& display, const FlawOrient& orient, double length, bool show)
{
    static const char* const kLabels[3] = {"x''", "y''", "z''"};
    // One placement for the four points: the matrix product is the same for each.
    const FlawOrient::Placement placement = orient.RotationMatrix();
    DrawAxesGroup(display, "faxis", length, show, kLabels,
                  [&placement](const Vec3D& p) { return placement.rotation * p + placement.translation; });
}

void DrawNodeNumbers(KELView::DisplayManager& display, const KTools::List<FlawNodeLabel>& labels, bool show)
{
    display.ClearGroup("nnum");
    if (!show) return;
    display.BeginGroup("nnum");
    for (int i = 0; i < labels.Count(); ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%d", labels[i].node_id);
        display.AddText(labels[i].position, text);
    }
    display.EndGroup();
}

}  // namespace FlawPreview

void FlawOrientHelper::Draw(bool showLocalAxes)
{
    if (data == nullptr || display == nullptr) return;
    const FlawOrient orient = data->GetOrient();
    const FlawOrient::Placement placement = orient.RotationMatrix();
    // The old placed flaw goes first: the new one replaces it whatever the flaw is.
    data->placed_flaw.reset();
    if (data->flaw != nullptr)
        data->placed_flaw.reset(data->flaw->Transformed(placement.rotation.m, placement.translation));

    FlawPreview::DrawFlaws(*display, data->placed_flaw.get(), placed_flaws);
    if (data->placed_flaw != nullptr) FlawPreview::DrawFronts(*display, *data->placed_flaw);
    const double length = FlawPreview::kAxisLengthFactor * data->flaw_size;
    FlawPreview::DrawLocalAxes(*display, orient, length, showLocalAxes);
    FlawPreview::DrawFlawAxes(*display, orient, length, data->show_flaw_axes.value);
    FlawPreview::DrawNodeNumbers(*display, data->node_labels, data->show_node_numbers.value);
}

void FlawOrientHelper::Paint(bool firstPaint, bool showLocalAxes)
{
    if (!firstPaint && display != nullptr) {
        display->ClearGroup("flaw");
        display->ClearGroup("front");
    }
    Draw(showLocalAxes);
}

void FlawOrientHelper::TakeNodeLabels(NodeCoordHandler* nodes)
{
    if (data == nullptr || nodes == nullptr || data->node_labels.Count() != 0) return;
    const KTools::List<NodeCoordHandler::CornerNode> corners = nodes->GetCornerNodes();
    for (int i = 0; i < corners.Count(); ++i) data->node_labels.Append(FlawNodeLabel{corners[i].first, corners[i].second});
}
