// Contact-point sampling: the local frames, the stresses and strains at a contact node and at
// the opposite point facing it (direct, averaged over a stencil, over a facet), the slip
// amplitude and contact shear, the residual stress at a depth, and the rotation into a frame.
// A read that fails leaves its outputs as they were; nothing here throws or writes messages.
#include <cmath>

#include "coupling/map_bc/mesh_tools.hpp"
#include "fracture/fretting/fretting_life.hpp"
#include "ktools/base/tensor_transform.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"

namespace Fretting {

using KTools::ColTensor;
using KTools::FemResults;
using KTools::ResultsId;
using KTools::Vec3D;

namespace {

constexpr int kNodal = FemResults::kNodalGroup;

// The stencil: the point itself, then one step along each global axis each way.
constexpr double kStencil[7][3] = {{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

// A zero vector comes back as zero instead of being divided by its length. ComputeLocalFrame
// relies on this: sides without relative motion give a zero e1, not NaN. The test is for exactly
// 0, so a tiny length is still scaled up to 1.
Vec3D Unit(const Vec3D& v)
{
    const double length = v.Length();
    return length == 0.0 ? Vec3D() : v * (1.0 / length);
}

void AddInto(ColTensor& sum, const ColTensor& t)
{
    for (int i = 0; i < 6; ++i) sum[i] += t[i];
}

ColTensor Scaled(const ColTensor& t, double factor)
{
    ColTensor out;
    for (int i = 0; i < 6; ++i) out[i] = t[i] * factor;
    return out;
}

}  // namespace

// ----- Frames -----

void FrettingNucleationLife::BuildLocalFrames()
{
    // Set even when some or all nodes end up without a frame, so it says that the pass has run,
    // not that a given node has an entry.
    frames_ready = true;
    for (auto it = contact_nodes.Begin(); it.Valid(); it.Next()) {
        Basis frame;
        // A node whose frame cannot be found gets no entry at all. Readers have to look it up and
        // handle its absence, as FacetBasis does.
        if (ComputeLocalFrame(it.Key(), frame)) local_frames.Insert(it.Key(), frame);
    }
}

bool FrettingNucleationLife::GetNodeDisplacement(int nodeId, const ResultsId& loadCase, Vec3D& displacement) const
{
    if (fem_results == nullptr || !fem_results->HasResult(nodeId, kNodal, FemResults::kDisplacement, loadCase))
        return false;
    displacement = fem_results->GetVector(nodeId, kNodal, FemResults::kDisplacement, loadCase);
    return true;
}

// Builds e1 from the relative slip direction, e2 from the contact normal and e3 from their cross
// product. Fails when the node is no contact node, lacks a normal or an opposite point, or when
// either side has no displacement in the maximum case. True does not promise a full basis: with no
// slip direction e1 and e3 are zero.
bool FrettingNucleationLife::ComputeLocalFrame(int nodeId, Basis& frame) const
{
    const Vec3D* normal = contact_normals.Lookup(nodeId);
    const OppositePoint* opposite = opposite_points.Lookup(nodeId);
    if (normal == nullptr || opposite == nullptr || !contact_nodes.Contains(nodeId)) return false;
    // Each side's motion over the cycle; a missing minimum-case displacement counts as none.
    auto motion = [this](int node, Vec3D& out) {
        Vec3D high;
        if (!GetNodeDisplacement(node, max_load_case, high)) return false;
        Vec3D low;
        GetNodeDisplacement(node, min_load_case, low);
        // Only the direction of each side's motion is kept, so the side that moves further does
        // not dominate e1. Motions (3, 0, 0) and (0, 4, 0) give (1, -1, 0) / sqrt 2, while (3, 0,
        // 0) and (6, 0, 0) cancel to zero.
        out = Unit(high - low);
        return true;
    };
    Vec3D d1;
    Vec3D d2;
    if (!motion(nodeId, d1) || !motion(opposite->node_id, d2)) return false;
    frame.e1 = Unit(d1 - d2);
    frame.e2 = Unit(*normal);
    // Normalised again because e1 is not made perpendicular to the normal, and the cross product
    // of two unit vectors at another angle is shorter than 1.
    frame.e3 = Unit(frame.e1.Cross(frame.e2));
    return true;
}

// The first listed element that the model can find decides. A node shared by several sections
// therefore gets just one of them, chosen by the order of the node-to-element map.
bool FrettingNucleationLife::GetNodeSection(int nodeId, int& section) const
{
    if (fem_model == nullptr) return false;
    for (const int elemId : fem_model->nodeElemMap.Lookup(nodeId)) {
        if (const KTools::FemModel::Elem* elem = fem_model->FindElem(elemId)) {
            section = elem->section;
            return true;
        }
    }
    return false;
}

// ----- Node reads -----

bool FrettingNucleationLife::ReadNodeStress(int nodeId, const ResultsId& loadCase, ColTensor& stress) const
{
    // The presence check comes before the read, so a missing result is reported as false and
    // cannot be mistaken for a zero stress.
    if (fem_results == nullptr || !fem_results->HasResult(nodeId, kNodal, FemResults::kStress, loadCase)) return false;
    stress = fem_results->GetTensor(nodeId, kNodal, FemResults::kStress, loadCase);
    return true;
}

bool FrettingNucleationLife::ReadNodeStrain(int nodeId, const ResultsId& loadCase, ColTensor& strain) const
{
    if (fem_results == nullptr || !fem_results->HasResult(nodeId, kNodal, FemResults::kTotalStrain, loadCase))
        return false;
    strain = fem_results->GetTensor(nodeId, kNodal, FemResults::kTotalStrain, loadCase);
    return true;
}

namespace {

// One tensor interpolated at a point of a section: stress or strain.
bool Interpolate(KTools::MeshTools& tools, const Vec3D& point, const ResultsId& loadCase, int section, bool strain,
                 ColTensor& out)
{
    // The mesh tools take the load case as a plain pair of integers, in the order first, second.
    const int step[2] = {loadCase.first, loadCase.second};
    if (strain) return tools.GetStrainAtPoint(point, out, step, section, false);
    double stress[6];
    if (!tools.GetStressAtPoint(point, stress, step, section, false)) return false;
    // The stress arrives in a plain array and is copied only after success, so a miss leaves out
    // as it was.
    for (int i = 0; i < 6; ++i) out[i] = stress[i];
    return true;
}

}  // namespace

// The node's tensor with the six off-centre stencil points of its section.
static bool AverageAtNode(FrettingNucleationLife& life, int nodeId, const ResultsId& loadCase, bool strain,
                          ColTensor& out)
{
    if (life.fem_model == nullptr || life.mesh_tools == nullptr) return false;
    const KTools::FemModel::Node* node = life.fem_model->FindNode(nodeId);
    if (node == nullptr) return false;
    ColTensor sum;
    // The centre value is the node's own stored result, not an interpolated one, and it is
    // required: without it the average fails even if neighbouring points could be read.
    if (!(strain ? life.ReadNodeStrain(nodeId, loadCase, sum) : life.ReadNodeStress(nodeId, loadCase, sum))) return false;
    int section = 0;
    if (!life.GetNodeSection(nodeId, section)) return false;
    // The node's own tensor is already in the sum, hence the count of 1 and the loop that skips
    // stencil entry 0.
    int count = 1;
    for (int k = 1; k < 7; ++k) {
        // scale is the step length in model coordinates. Points that cannot be interpolated in the
        // node's section drop out of the mean: with three of six found, the sum is divided by 4.
        // If none is found, the node's own tensor is returned unchanged.
        const Vec3D at = node->position + Vec3D(kStencil[k][0], kStencil[k][1], kStencil[k][2]) * life.scale;
        ColTensor t;
        if (Interpolate(*life.mesh_tools, at, loadCase, section, strain, t)) {
            AddInto(sum, t);
            ++count;
        }
    }
    out = Scaled(sum, 1.0 / count);
    return true;
}

// The seven stencil points around an opposite point, in its node's section.
static bool AverageAtPoint(FrettingNucleationLife& life, const OppositePoint& point, const ResultsId& loadCase,
                           bool strain, ColTensor& out)
{
    if (life.mesh_tools == nullptr) return false;
    int section = 0;
    // The section comes from the node attached to the opposite point and keeps the sampling on
    // that node's side of the contact. This call also covers a missing model, by returning false.
    if (!life.GetNodeSection(point.node_id, section)) return false;
    ColTensor sum;
    int count = 0;
    // Here the centre is interpolated like the others, since the point need not coincide with a
    // node. It may miss too, so the count starts at 0.
    for (const auto& offset : kStencil) {
        const Vec3D at = point.point + Vec3D(offset[0], offset[1], offset[2]) * life.scale;
        ColTensor t;
        if (Interpolate(*life.mesh_tools, at, loadCase, section, strain, t)) {
            AddInto(sum, t);
            ++count;
        }
    }
    // No stencil point in an element of the section: a failed read, not a mean of nothing.
    if (count == 0) return false;
    out = Scaled(sum, 1.0 / count);
    return true;
}

bool FrettingNucleationLife::AverageNodeStress(int nodeId, const ResultsId& loadCase, ColTensor& stress)
{
    return AverageAtNode(*this, nodeId, loadCase, false, stress);
}

bool FrettingNucleationLife::AverageNodeStrain(int nodeId, const ResultsId& loadCase, ColTensor& strain)
{
    return AverageAtNode(*this, nodeId, loadCase, true, strain);
}

bool FrettingNucleationLife::AveragePointStress(const OppositePoint& point, const ResultsId& loadCase, ColTensor& stress)
{
    return AverageAtPoint(*this, point, loadCase, false, stress);
}

bool FrettingNucleationLife::AveragePointStrain(const OppositePoint& point, const ResultsId& loadCase, ColTensor& strain)
{
    return AverageAtPoint(*this, point, loadCase, true, strain);
}

// ----- Both load cases in a frame -----

namespace {

using NodeRead = bool (FrettingNucleationLife::*)(int, const ResultsId&, ColTensor&);
using PointRead = bool (FrettingNucleationLife::*)(const OppositePoint&, const ResultsId&, ColTensor&);

}  // namespace

// Shared by the stress and strain getters. Both outputs are written together or not at all: with
// two load cases, a failed minimum read also discards the maximum already read. Callers get no
// status, so they must set the outputs to sensible values beforehand.
static void NodeTensors(FrettingNucleationLife& life, int nodeId, const Basis& frame, bool strain, ColTensor& maxOut,
                        ColTensor& minOut)
{
    ColTensor high;
    ColTensor low;
    bool ok = false;
    auto direct = [&life, strain](int node, const ResultsId& loadCase, ColTensor& out) {
        return strain ? life.ReadNodeStrain(node, loadCase, out) : life.ReadNodeStress(node, loadCase, out);
    };
    auto averaged = [&life, strain](int node, const ResultsId& loadCase, ColTensor& out) {
        return strain ? life.AverageNodeStrain(node, loadCase, out) : life.AverageNodeStress(node, loadCase, out);
    };
    // Only FRET_USER_DEFN selects the stencil; every other averaging mode reads the plain nodal
    // value here.
    if (life.averaging == FRET_USER_DEFN) {
        ok = averaged(nodeId, life.max_load_case, high);
        if (ok && life.num_load_cases >= 2) ok = averaged(nodeId, life.min_load_case, low);
    } else {
        ok = direct(nodeId, life.max_load_case, high);
        // With one load case the minimum is never read, even if results exist for it. low stays
        // zero, and so does its rotated form.
        if (ok && life.num_load_cases >= 2) ok = direct(nodeId, life.min_load_case, low);
    }
    if (!ok) return;
    maxOut = strain ? FrettingNucleationLife::RotateStrain(high, frame) : FrettingNucleationLife::RotateStress(high, frame);
    minOut = strain ? FrettingNucleationLife::RotateStrain(low, frame) : FrettingNucleationLife::RotateStress(low, frame);
}

// Counterpart of NodeTensors for a point on the facing side, with the same all-or-nothing outputs.
// The difference is the plain read, which interpolates at the point's coordinates instead of
// taking a nodal value.
static void PointTensors(FrettingNucleationLife& life, const OppositePoint& point, const Basis& frame, bool strain,
                         ColTensor& maxOut, ColTensor& minOut)
{
    ColTensor high;
    ColTensor low;
    bool ok = false;
    if (life.averaging == FRET_USER_DEFN) {
        auto averaged = [&life, &point, strain](const ResultsId& loadCase, ColTensor& out) {
            return strain ? life.AveragePointStrain(point, loadCase, out) : life.AveragePointStress(point, loadCase, out);
        };
        ok = averaged(life.max_load_case, high);
        if (ok && life.num_load_cases >= 2) ok = averaged(life.min_load_case, low);
    } else {
        int section = 0;
        // The section is looked up once and used for both load cases, so maximum and minimum come
        // from the same side.
        if (life.mesh_tools == nullptr || !life.GetNodeSection(point.node_id, section)) return;
        ok = Interpolate(*life.mesh_tools, point.point, life.max_load_case, section, strain, high);
        if (ok && life.num_load_cases >= 2) ok = Interpolate(*life.mesh_tools, point.point, life.min_load_case, section, strain, low);
    }
    if (!ok) return;
    maxOut = strain ? FrettingNucleationLife::RotateStrain(high, frame) : FrettingNucleationLife::RotateStress(high, frame);
    minOut = strain ? FrettingNucleationLife::RotateStrain(low, frame) : FrettingNucleationLife::RotateStress(low, frame);
}

void FrettingNucleationLife::GetNodeStress(int nodeId, const Basis& frame, ColTensor& maxStress, ColTensor& minStress)
{
    NodeTensors(*this, nodeId, frame, false, maxStress, minStress);
}

void FrettingNucleationLife::GetNodeStrain(int nodeId, const Basis& frame, ColTensor& maxStrain, ColTensor& minStrain)
{
    NodeTensors(*this, nodeId, frame, true, maxStrain, minStrain);
}

void FrettingNucleationLife::GetPointStress(const OppositePoint& point, const Basis& frame, ColTensor& maxStress,
                                            ColTensor& minStress)
{
    PointTensors(*this, point, frame, false, maxStress, minStress);
}

void FrettingNucleationLife::GetPointStrain(const OppositePoint& point, const Basis& frame, ColTensor& maxStrain,
                                            ColTensor& minStrain)
{
    PointTensors(*this, point, frame, true, maxStrain, minStrain);
}

// ----- Facets -----

static bool FacetMean(const FrettingNucleationLife& life, const FacetNode& facet, const ResultsId& loadCase,
                      bool strain, ColTensor& out)
{
    auto read = [&life, &loadCase, strain](int node, ColTensor& t) {
        return strain ? life.ReadNodeStrain(node, loadCase, t) : life.ReadNodeStress(node, loadCase, t);
    };
    // A facet that stands for one node has no list to average, so that node's read decides the
    // outcome.
    if (facet.single) return read(facet.node_id, out);
    ColTensor sum;
    int count = 0;
    for (const int node : facet.node_ids) {
        ColTensor t;
        // Nodes without a result are left out of the mean instead of counting as zero: values 2
        // and 4 with a third node missing give 3, not 2.
        if (read(node, t)) {
            AddInto(sum, t);
            ++count;
        }
    }
    if (count == 0) return false;
    AddInto(out, Scaled(sum, 1.0 / count));
    return true;
}

bool FrettingNucleationLife::FacetStress(const FacetNode& facet, const ResultsId& loadCase, ColTensor& stress)
{
    return FacetMean(*this, facet, loadCase, false, stress);
}

bool FrettingNucleationLife::FacetStrain(const FacetNode& facet, const ResultsId& loadCase, ColTensor& strain)
{
    return FacetMean(*this, facet, loadCase, true, strain);
}

// Gives a single node its own frame and a larger facet the mean of the frames its nodes have.
// Needs local_frames to be filled first, by BuildLocalFrames in the usual case. On failure frame
// keeps its former content.
bool FrettingNucleationLife::FacetBasis(const FacetNode& facet, Basis& frame) const
{
    if (facet.single) {
        const Basis* own = local_frames.Lookup(facet.node_id);
        if (own == nullptr) return false;
        frame = *own;
        return true;
    }
    Basis sum;
    // A default Basis holds the global axes, not zeros, so it has to be cleared before summing.
    sum.e1 = sum.e2 = sum.e3 = Vec3D();
    int count = 0;
    for (const int node : facet.node_ids) {
        if (const Basis* b = local_frames.Lookup(node)) {
            sum.e1 += b->e1;
            sum.e2 += b->e2;
            sum.e3 += b->e3;
            ++count;
        }
    }
    if (count == 0) return false;
    const double f = 1.0 / count;
    // The mean is taken component by component and not normalised: e1 of (1, 0, 0) and (0, 1, 0)
    // gives (0.5, 0.5, 0), about 0.71 long. Code using this frame cannot count on unit or
    // perpendicular axes.
    frame.e1 = sum.e1 * f;
    frame.e2 = sum.e2 * f;
    frame.e3 = sum.e3 * f;
    return true;
}

// ----- Slip and shear -----

double FrettingNucleationLife::GetContactShear(int nodeId) const
{
    if (fem_results == nullptr) return 0.0;
    auto has = [this, nodeId](int type) { return fem_results->HasResult(nodeId, kNodal, type, max_load_case); };
    auto value = [this, nodeId, &has](int type) {
        return has(type) ? fem_results->GetScalar(nodeId, kNodal, type, max_load_case) : 0.0;
    };
    // The frictional stress wins over the shear components when both are stored, and is returned
    // with its sign. The fallback below is a magnitude and so never negative.
    if (has(FemResults::kContactFrictionalStress)) return value(FemResults::kContactFrictionalStress);
    // One component is enough, the absent one counting as 0: 3 and 4 give 5, and a lone -2 gives
    // 2.
    if (has(FemResults::kContactShear1) || has(FemResults::kContactShear2)) {
        const double s1 = value(FemResults::kContactShear1);
        const double s2 = value(FemResults::kContactShear2);
        return std::sqrt(s1 * s1 + s2 * s2);
    }
    return 0.0;
}

void FrettingNucleationLife::GetSlipAmplitude(int nodeId, double& slip, double& shear) const
{
    const int* mapped = result_node_map.Lookup(nodeId);
    // An opposite node can be mapped to the contact node that carries the contact results. Slip
    // and shear are then both read there, so the two values belong to the same node.
    const int at = mapped != nullptr ? *mapped : nodeId;
    auto slipAt = [this, at](const ResultsId& loadCase) {
        // A missing sliding result counts as no slip. If only the minimum is missing, the
        // amplitude is therefore the whole maximum-case slip.
        if (fem_results == nullptr || !fem_results->HasResult(at, kNodal, FemResults::kContactSliding, loadCase))
            return 0.0;
        return fem_results->GetScalar(at, kNodal, FemResults::kContactSliding, loadCase);
    };
    const double s1 = slipAt(max_load_case);
    const double s2 = slipAt(min_load_case);
    const double d = std::fabs(s1 - s2);
    // Equal slips at both ends: one load case, whose slip is the amplitude.
    slip = d < 1e-8 && s1 > 1e-8 ? s1 : d;
    shear = GetContactShear(at);
}

// ----- Residual stress -----

double FretResidSurf::Depth(const Vec3D& point) const
{
    const Face* nearest = nullptr;
    double best = 0.0;
    for (const Face& face : faces) {
        // A face of collinear corners has no plane to measure a depth from.
        if (face.length == 0.0) continue;
        const double d = (face.centroid - point).Length();
        if (nearest == nullptr || d < best) {
            nearest = &face;
            best = d;
        }
    }
    // Without a usable face the depth is made huge, so that it falls beyond any ordinary profile
    // and ProfileAt yields 0.
    if (nearest == nullptr) return 1e32;
    // The normal is not of unit length; dividing by the stored length turns the dot product into a
    // distance.
    return std::fabs((point - nearest->p0).Dot(nearest->normal)) / nearest->length;
}

namespace {

// The profile at a depth; 0 outside its abscissae or without points.
double ProfileAt(const KTools::InterpFunc& profile, double depth)
{
    const int n = profile.points.Count();
    if (n == 0) return 0.0;
    // Written as a negated range check so that a NaN depth, which fails both comparisons, also
    // gives 0. The first and last points serve as the limits, so the profile must be in ascending
    // order of depth.
    if (!(depth >= profile.points[0].first && depth <= profile.points[n - 1].first)) return 0.0;
    return profile.Evaluate(depth);
}

}  // namespace

double FrettingNucleationLife::ResidualStressAt(const Vec3D& point) const
{
    if (!add_residual) return 0.0;
    return ProfileAt(resid_profile, resid_surf.Depth(point));
}

double FrettingNucleationLife::AveragedResidualStressAt(const Vec3D& point) const
{
    if (!add_residual) return 0.0;
    const double depth = resid_surf.Depth(point);
    // Mean of two samples, at the depth and one scale deeper. A sample outside the profile adds 0
    // but still counts: with a profile ending at 0.3, depth 0.2 and scale 0.2, the result is half
    // the value at 0.2.
    return (ProfileAt(resid_profile, depth) + ProfileAt(resid_profile, depth + scale)) / 2.0;
}

// ----- Rotation -----

ColTensor FrettingNucleationLife::RotateStress(const ColTensor& stress, const Basis& frame)
{
    double matrix[36];
    KTools::StressTransformMatrix(frame, matrix);
    double in[6];
    double out[6];
    for (int i = 0; i < 6; ++i) in[i] = stress[i];
    KTools::MultiplyMatrix6(matrix, in, out);
    ColTensor rotated;
    for (int i = 0; i < 6; ++i) rotated[i] = out[i];
    return rotated;
}

ColTensor FrettingNucleationLife::RotateStrain(const ColTensor& strain, const Basis& frame)
{
    // Engineering shear to tensor shear, the tensor rotation, and back.
    ColTensor tensor = strain;
    // The stress rotation holds for tensor components, whereas the stored shear strains are twice
    // those. A shear of 2e-3 becomes 1e-3 here, and seen at 45 degrees round z it gives normal
    // strains 1e-3 and -1e-3; without the halving they would be twice as large.
    for (int i = 3; i < 6; ++i) tensor[i] *= 0.5;
    ColTensor rotated = RotateStress(tensor, frame);
    for (int i = 3; i < 6; ++i) rotated[i] *= 2.0;
    return rotated;
}

}  // namespace Fretting
