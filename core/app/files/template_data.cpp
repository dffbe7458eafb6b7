// The standard node sets of a crack-front template for outside programs: fixed offsets into the
// template's node list, layer by layer along the front. The offsets address the numbering of a
// template of 2 rings and 9 circumferential divisions, whose corner layer holds 53 nodes and
// whose mid-side layer holds 19.
#include <array>

#include "core/app/kel_core.hpp"
#include "ktools/base/string.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "records/base/file_read_error.hpp"
#include "records/fronts/std_template_data.hpp"

namespace KCore {
namespace {

constexpr std::array<int, 19> kCornerLayerCorners = {0,  10, 36, 12, 38, 14, 40, 16, 42, 18,
                                                     44, 20, 46, 22, 48, 24, 50, 26, 52};
constexpr std::array<int, 34> kCornerLayerSides = {1,  27, 11, 37, 2,  28, 13, 39, 3,  29, 15, 41,
                                                   4,  30, 17, 43, 5,  31, 19, 45, 6,  32, 21, 47,
                                                   7,  33, 23, 49, 8,  34, 25, 51, 9,  35};
constexpr std::array<int, 19> kMidLayerCorners = {0, 1, 10, 2, 11, 3, 12, 4, 13, 5,
                                                  14, 6, 15, 7, 16, 8, 17, 9, 18};

// Code of "Problem with input FE mesh data".
constexpr int kMeshDataProblem = 147;

template <std::size_t N>
KTools::List<int> TakeSet(const TemplateNodes::FrontData& front, int base, const std::array<int, N>& offsets)
{
    KTools::List<int> ids;
    for (const int k : offsets) {
        const int position = base + k;
        if (position >= front.nodes.Count()) {
            throw ExceptionBase(kMeshDataProblem,
                                KTools::String::Format("crack front %d: the template has %d nodes, the standard "
                                                       "sets need position %d",
                                                       front.frontId, front.nodes.Count(), position));
        }
        ids.Append(front.nodes[position]);
    }
    return ids;
}

}  // namespace

void KELCore::BuildStdTemplateData(const TemplateNodes::FrontData& front, KTools::FemModel& model,
                                   const KTools::FemResults* results, StdTemplateData& out)
{
    model.BuildNodeElemMap();

    // Every set first, so that a template of another layout leaves `out` as it was.
    const int rings = front.rings;
    const int circ = front.circ;
    KTools::List<KTools::List<int>> corners;
    KTools::List<KTools::List<int>> sides;
    int base = 0;
    for (int layer = 0; layer < front.layers; ++layer) {
        if (layer % 2 == 0) {
            corners.Append(TakeSet(front, base, kCornerLayerCorners));
            sides.Append(TakeSet(front, base, kCornerLayerSides));
            base += (3 * circ - 1) * rings;
        } else {
            corners.Append(TakeSet(front, base, kMidLayerCorners));
            base += circ * rings;
        }
        ++base;
    }

    KTools::Dict<int, KTools::Vec3D> coords;
    KTools::Dict<int, KTools::Vec3D> disp;
    // Displacements of the first analysis load step: the results readers number load steps from
    // 1, step 0 being the unloaded state, which carries none.
    const KTools::ResultsId step{1, -1};
    auto visit = [&](int id) {
        if (coords.Contains(id)) return;
        const KTools::FemModel::Node* node = model.FindNode(id);
        if (!node) {
            throw ExceptionBase(kMeshDataProblem,
                                KTools::String::Format("crack front %d: template node %d is not in the model",
                                                       front.frontId, id));
        }
        coords.Insert(id, node->position);
        const bool has = results && results->HasResult(id, 0, KTools::FemResults::kDisplacement, step);
        disp.Insert(id, has ? results->GetVector(id, 0, KTools::FemResults::kDisplacement, step) : KTools::Vec3D());
    };
    for (const auto& set : corners)
        for (const int id : set) visit(id);
    for (const auto& set : sides)
        for (const int id : set) visit(id);

    out.cornerSets.Clear();
    out.sideSets.Clear();
    out.closed.Clear();
    out.cornerSets.Append(std::move(corners));
    out.sideSets.Append(std::move(sides));
    out.closed.Append(false);
    out.nodeCoords = std::move(coords);
    out.nodeDisp = std::move(disp);
}

}  // namespace KCore
