// The volume mesher's entries: Generate (pyramids, tetrahedra with restarts at falling quality
// factors, improvement) and GeneratePyramids (the pyramid stage alone, for an outside mesher).
// Generate times each of its stages under its own name (region input, pyramids, tetrahedra,
// improvement, output) in the process-wide timers.
#include "ktools/io/timers.hpp"
#include "mesh_common/message_streams.hpp"
#include "msh3d/volume/volume_mesh.hpp"
#include "msh3d/volume/volume_smooth.hpp"

namespace Msh3D {

namespace {

// Runs a stage under a named timer of the process-wide list; the timer stops however it ends.
template <class F>
void Timed(const char* name, F&& stage)
{
    KTools::Timers& timers = KTools::Timers::Instance();
    const int token = timers.Start(name, 0);
    try {
        stage();
    } catch (...) {  // whatever ends the stage: the timer stopped, then passed on
        timers.Stop(token);
        throw;
    }
    timers.Stop(token);
}

// Elements share corners, so the same id arrives many times. The first position given for an id
// stays and later ones are ignored.
void AddNodeOnce(KTools::FemModel& model, int id, const KTools::Vec3D& position)
{
    if (model.nodes.Lookup(id) == nullptr) model.AddNode(id, position, 0);
}

}  // namespace

void VolumeMesh::CheckElementLimit() const
{
    // Widened before adding, so the sum of the two counts cannot overflow an int. Holding exactly
    // the limit passes: with a limit of 50, the throw comes at 51.
    const long long held = static_cast<long long>(pyramids.Count()) + tetrahedra.Count();
    if (held > maxGeneratedElems) throw MaxGeneratedElementsError(held, maxGeneratedElems);
}

std::unique_ptr<KTools::FemModel> VolumeMesh::Generate(int maxElems, int attempts, const KTools::FemModel& region)
{
    maxGeneratedElems = maxElems;
    maxRestarts = attempts;
    const int m = attempts;
    // Refused before the region is read. It also guarantees at least one pass below, so the error
    // after the loop has a real last failure to carry.
    if (m <= 0) throw MaxRestartError();

    bool meshed = false;
    MeshingFailure last;
    // Only a MeshingFailure from the tetrahedra stage leads to another attempt. Whatever the
    // region input or the pyramid stage throws leaves Generate at once.
    for (int a = 0; a < m && !meshed; ++a) {
        if (a > 0) {
            ErrorStream() << "Restarting Volume Meshing" << std::endl;
            // A failed attempt leaves its partial mesh in this object, so it is cleared before the
            // region is read again. The first attempt starts from the object as the caller set it
            // up.
            Reset();
        }
        Timed("Region input:", [this, &region] { ReadRegion(region); });
        // Falls evenly from 1.0 to 0.75: four attempts use 1.0, 0.917, 0.833 and 0.75. A single
        // attempt is split off because it would divide zero by zero.
        const double x = m == 1 ? 1.0 : 1.0 - 0.25 * a / (m - 1);
        pyramidQuality = x;
        tetQuality = x;
        Timed("Pyramids:", [this] { BuildPyramids(); });
        try {
            Timed("Tetrahedrals:", [this] { MeshTetrahedra(); });
            meshed = true;
        } catch (const MeshingFailure& failure) {
            last = failure;
        }
    }
    if (!meshed) throw MaxRestartError(m, last);

    // Declared outside the stage because the output takes its node places from this table, not
    // from vertices.
    KTools::Dict<int, KTools::Vec3D> positions;
    Timed("Improvement:", [&] {
        for (auto it = vertices.Begin(); it.Valid(); it.Next()) positions.Insert(it.Key(), it.Value().position);
        VolumeSmooth smooth(tetrahedra, pyramids, positions, boundaryVertices);
        smooth.reportOffset = reportOffset;
        for (int pass = 0; pass < 3; ++pass) {
            smooth.SmoothNodes();
            smooth.RemoveEdges(nextElemId);
            // Checked after each step that draws on nextElemId. A throw here is outside the
            // attempt loop, so it ends Generate without a restart.
            CheckElementLimit();
            smooth.FlipFaces(nextElemId);
            CheckElementLimit();
        }
    });

    auto model = std::make_unique<KTools::FemModel>();
    Timed("Volume output:", [&] {
        KTools::List<int> used;
        for (auto it = pyramids.Begin(); it.Valid(); it.Next()) {
            KTools::List<int> nodes;
            for (const int id : it.Value()) {
                nodes.Append(id);
                used.Append(id);
            }
            model->AddElem(it.Key(), 0, KTools::FemModel::kPyramid5, nodes);
        }
        for (auto it = tetrahedra.Begin(); it.Valid(); it.Next()) {
            KTools::List<int> nodes;
            for (const int id : it.Value()) {
                nodes.Append(id);
                used.Append(id);
            }
            model->AddElem(it.Key(), 0, KTools::FemModel::kTet4, nodes);
        }
        // Only ids named by an element become nodes, so unused region nodes drop out. Each must
        // have an entry in positions, as the lookup is dereferenced unchecked.
        for (const int id : used) AddNodeOnce(*model, id, *positions.Lookup(id));
    });
    return model;
}

void VolumeMesh::GeneratePyramids(const KTools::FemModel& region, std::unique_ptr<KTools::FemModel>& pyramidModel,
                                  std::unique_ptr<KTools::FemModel>& frontModel)
{
    // Unlike Generate, nothing is reset and no quality factor or element limit is set here; the
    // object's current values apply.
    ReadRegion(region);
    Timed("Pyramids:", [this] { BuildPyramids(); });

    auto solids = std::make_unique<KTools::FemModel>();
    for (auto it = pyramids.Begin(); it.Valid(); it.Next()) {
        KTools::List<int> nodes;
        for (const int id : it.Value()) nodes.Append(id);
        solids->AddElem(it.Key(), 0, KTools::FemModel::kPyramid5, nodes);
        for (const int id : it.Value()) AddNodeOnce(*solids, id, vertices.Lookup(id)->position);
    }
    auto front = std::make_unique<KTools::FemModel>();
    for (auto it = faces.Begin(); it.Valid(); it.Next()) {
        const Face& f = it.Value();
        KEL_ASSERT(!f.IsQuad());
        // Front faces are held reversed from the region's winding, looking into the cavity.
        // Listing corners 2, 1, 0 turns them back, so normals point out of the remaining cavity.
        const KTools::List<int> nodes{f.v[2]->id, f.v[1]->id, f.v[0]->id};
        front->AddElem(f.id, 0, KTools::FemModel::kSurfTriangle3, nodes);
        for (const int id : nodes) AddNodeOnce(*front, id, vertices.Lookup(id)->position);
    }
    // Handed over only once both models are complete: an exception earlier leaves the caller's
    // pointers as they were, and models they held are replaced.
    pyramidModel = std::move(solids);
    frontModel = std::move(front);
}

}  // namespace Msh3D
