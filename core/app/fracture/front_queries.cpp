// Read-only views of the crack fronts and of the uncracked model that the growth commands, the
// fit checks and the wizards share: which fronts are closed loops, the fitter over the current
// flaw's fronts, the uncracked model's surface reconstruction and its node coordinates.
#include <memory>

#include "core/app/kel_core.hpp"
#include "coupling/fem_model_adapters.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/front_geom_segment.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "fracture/front_fit/flaw_front.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/geometry/cubic_bez_curve.hpp"
#include "records/base/file_read_error.hpp"

namespace KCore {

using KTools::List;
using KTools::Vec3D;

namespace {

constexpr int kNoMeshData = 144;  // "No mesh data available for operation (%s)"

// The unit vector of a x b; (0, 0, 0) where the two are parallel or one is zero.
Vec3D UnitCross(const Vec3D& a, const Vec3D& b)
{
    const Vec3D c = a.Cross(b);
    const double length = c.Length();
    return length > 0.0 ? c * (1.0 / length) : Vec3D();
}

}  // namespace

void KELCore::GetFrontNodeLists(List<bool>& closed)
{
    closed.Clear();
    if (!model) return;
    List<TemplateNodes::FrontData> fronts;
    GetTemplateFrontData(*model, fronts);
    if (fronts.Count() > 0) {
        for (const TemplateNodes::FrontData& front : fronts) closed.Append(front.closed);
        return;
    }
    List<List<int>> lists;
    model->GetFrontNodeLists(lists);
    for (const List<int>& ids : lists) closed.Append(ids.Count() > 0 && ids[0] == ids[-1]);
}

std::unique_ptr<FlawFront> KELCore::MakeFlawFront()
{
    if (!flawGeometry) throw ExceptionBase(kNoMeshData, "MakeFlawFront");
    const FlawGeometry& flaw = *flawGeometry;
    List<List<Vec3D>> points, directions;
    List<List<FrontGeomSegment>> segments;
    for (int f = 0; f < flaw.fronts.Count(); ++f) {
        const List<FrontGeomSegment> none;
        const List<FrontGeomSegment>& geom = f < flaw.front_geometry.Count() ? flaw.front_geometry[f] : none;
        List<Vec3D> p, d;
        for (int s = 0; s < geom.Count(); ++s) {
            const KTools::CubicBezCurve front = geom[s].frontCurve();
            const KTools::CubicBezCurve second = geom[s].dirCurve();
            if (s == 0) {
                p.Append(front.Evaluate(0.0));
                d.Append(UnitCross(second.Evaluate(0.0), 3.0 * (geom[s].curve[1] - geom[s].curve[0])));
            }
            p.Append(front.Evaluate(1.0));
            d.Append(UnitCross(second.Evaluate(1.0), 3.0 * (geom[s].curve[3] - geom[s].curve[2])));
        }
        points.Append(p);
        directions.Append(d);
        segments.Append(geom);
    }
    if (!crackGrowth) crackGrowth = std::make_unique<CrackGrowth>();
    return std::make_unique<FlawFront>(points, directions, segments, *crackGrowth);
}

bool KELCore::GetOriginalNodeCoords(int nodeId, Vec3D& xyz) const
{
    if (!origModel) return false;
    const KTools::FemModel::Node* node = origModel->FindNode(nodeId);
    if (node == nullptr) return false;
    xyz = node->position;
    return true;
}

}  // namespace KCore
