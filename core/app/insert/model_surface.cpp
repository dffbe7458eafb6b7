// The reconstruction of the model's outer surface after the current model changes, the nodes on
// the user's retain lines that it keeps as edges, the retained-node list, and the search tree over
// the exterior patches that the growth steps test new fronts against.
#include "core/app/kel_core.hpp"
#include "coupling/fem_model_adapters.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/timers.hpp"
#include "ktools/spatial/search_tree_spline.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"

namespace KCore {

using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

namespace {

// Analysis codes whose models number their regions by element attribute pairs.
constexpr int kAnsysCode = 2;
constexpr int kSierraCode = 16;
constexpr int kNoMeshData = 144;  // "No mesh data available for operation (%s)"

using KTools::ScopedTimer;

// A reconstruction filled from the model with the edge-extraction settings, not yet
// reconstructed.
std::unique_ptr<GeomRecon> FilledRecon(const FemModel& model, const EdgeExtractParams& params,
                                       const AnalysisMeta* meta)
{
    auto recon = std::make_unique<GeomRecon>();
    const bool byAttributePairs = meta != nullptr && (meta->analType == kAnsysCode || meta->analType == kSierraCode);
    {
        ScopedTimer timer("GeomReconFromFemModel", 2);
        GeomReconFromFemModel(model, *recon, byAttributePairs, -1, false);
    }
    recon->SetKinkAngle(params.kink_angle);
    recon->SetPlanarSeed(params.do_planar_seed, params.planar_angle, params.planar_facets);
    return recon;
}

void Reconstruct(GeomRecon& recon)
{
    ScopedTimer timer("DoBoundary", 2);
    recon.Reconstruct(false);
}

}  // namespace

std::unique_ptr<KTools::SearchTreeSpline> KELCore::BuildSurfaceSearchTree(const GeomRecon& recon) const
{
    auto tree = std::make_unique<KTools::SearchTreeSpline>();
    const GeomRecon::RegionPatches exterior = recon.GetRegionPatches(-1);
    for (auto it = recon.patches.Begin(); it.Valid(); it.Next()) {
        const KTools::CubicBezSurf* patch = exterior.patches.Lookup(it.Key());
        if (patch == nullptr) continue;
        tree->ids.Append(it.Key());
        tree->patches.Insert(it.Key(), *patch);
    }
    tree->Rebuild();
    return tree;
}

std::unique_ptr<KTools::SearchTreeSpline> KELCore::MakeBoundarySearchTree()
{
    // New fronts are tested against the uncracked surface: the cracked model's own exterior holds
    // the crack faces, which a growing front must not stop at.
    if (origGeomRecon || origModel) {
        KeepGeomRecon();
        return BuildSurfaceSearchTree(GetGeomRecon());
    }
    if (!geomRecon) RebuildGeomRecon();
    if (geomRecon) return BuildSurfaceSearchTree(*geomRecon);
    return std::make_unique<KTools::SearchTreeSpline>();
}

void KELCore::RebuildGeomRecon()
{
    geomRecon.reset();
    if (!model) return;
    try {
        geomRecon = FilledRecon(*model, edgeExtractParams, analysisMeta.get());
        MarkRetainLineNodes(edgeExtractParams.retain_lines, edgeExtractParams.retain_infinite_extent,
                            edgeExtractParams.retain_tolerance);
        Reconstruct(*geomRecon);
    } catch (...) {  // whatever ends the reconstruction: dropped, then passed on
        // A half-built reconstruction would answer surface queries wrongly.
        geomRecon.reset();
        throw;
    }
}

void KELCore::MarkRetainLineNodes(const List<Vec3D>& points, const List<bool>& infiniteExtent,
                                  const List<double>& tolerances)
{
    if (!model) return;
    const int lines = points.Count() / 2;
    for (int i = 0; i < lines; ++i) {
        if (i >= infiniteExtent.Count() || i >= tolerances.Count()) {
            KTools::Logger::Instance().Warning(KTools::Translate("Retain line %d has no tolerance; no node marked"),
                                               i + 1);
            continue;
        }
        const Vec3D& a = points[2 * i];
        const Vec3D d = points[2 * i + 1] - a;
        const double dd = d.Dot(d);
        if (dd == 0.0) continue;
        for (auto it = model->nodes.Begin(); it.Valid(); it.Next()) {
            FemModel::Node& node = it.Value();
            const double t = (node.position - a).Dot(d) / dd;
            const double dist = (node.position - (a + d * t)).Length();
            if (!(dist < tolerances[i]) || !(infiniteExtent[i] || (t > -0.0001 && t < 1.0001))) continue;
            if (geomRecon) geomRecon->node_flags.FindOrInsert(node.id) |= GeomRecon::kUserEdgeNode;
            FemModel::ValueDict& values = node.values.Ensure();
            if (!values.Contains("UEdge")) FemModel::SetStringValue(values, "UEdge", "yes");
        }
    }
}

void KELCore::CollectRetainedNodes()
{
    KTools::Dict<int, int> retained;
    if (model)
        for (auto it = model->nodes.Begin(); it.Valid(); it.Next())
            if (it.Value().values && it.Value().values->Contains("Retain")) retained.Insert(it.Key(), 0);
    retainedNodes.Clear();
    for (auto it = retained.Begin(); it.Valid(); it.Next()) retainedNodes.Append(it.Key());
}


void KELCore::KeepGeomRecon()
{
    if (origGeomRecon) return;
    // Named as the read it serves: the message is the one users have always seen.
    if (!origModel) throw ExceptionBase(kNoMeshData, "GetGeomRecon");
    auto recon = std::make_unique<GeomRecon>();
    GeomReconFromFemModel(*origModel, *recon, true, -1, false);
    recon->SetKinkAngle(edgeExtractParams.kink_angle);
    recon->SetPlanarSeed(edgeExtractParams.do_planar_seed, edgeExtractParams.planar_angle,
                         edgeExtractParams.planar_facets);
    recon->Reconstruct(false);
    // Kept only once whole: a failed reconstruction is made again on the next request.
    origGeomRecon = std::move(recon);
}


const GeomRecon& KELCore::GetGeomRecon() const
{
    if (!origGeomRecon) throw ExceptionBase(kNoMeshData, "GetGeomRecon");
    return *origGeomRecon;
}

}  // namespace KCore
