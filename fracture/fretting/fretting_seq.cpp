/*
 * Rates locations on both sides of a contact by an effective stress of the maximum and minimum
 * load cases, then turns size-corrected values into cycles. Compute checks the set-up, clears old
 * results and picks a node or a facet sweep. The sweep gathers one SideValue list per side and
 * notes the largest uncorrected value through Critical. CorrectSide can run only on a complete
 * list, because its factor needs the side's peak and its whole area sum. Finish then derives
 * min_cycles from the largest corrected value. seq_max and seq_corr_max are shared by both sides
 * and only rise during a sweep.
 */
#include "fracture/fretting/fretting_seq.hpp"

#include <cmath>

#include "ktools/base/tensor_transform.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace Fretting {

namespace {

// Expands the frame to a 6 x 6 matrix, so one product transforms all six stress components. The
// result is a new tensor; the input keeps its components.
KTools::ColTensor Rotated(const KTools::ColTensor& tensor, const Basis& frame)
{
    double matrix[36];
    KTools::StressTransformMatrix(frame, matrix);
    KTools::ColTensor result;
    KTools::MultiplyMatrix6(matrix, tensor.v, result.v);
    return result;
}

// Adds the same amount to components 0 and 1 of both load cases, so their differences, and with
// them the stress range, stay as they were and only the mean part of the effective stress shifts.
// With a residual of -100, a pair of 100 and 0 becomes 0 and -100, still 100 apart. The tensors
// must already be in the local frame.
void AddResidual(double residual, KTools::ColTensor& maxStress, KTools::ColTensor& minStress)
{
    maxStress[0] += residual;
    maxStress[1] += residual;
    minStress[0] += residual;
    minStress[1] += residual;
}

}  // namespace

FrettingNucleationSeq::FrettingNucleationSeq(const KTools::Dict<KTools::String, double>& params, int averagingMode)
{
    // The two arrays are parallel: keys[i] fills targets[i], and the count passed below must match
    // their length. A missing key is not refused here; Compute returns false for it later.
    const char* const keys[] = {"a", "b", "c", "d", "w", "alpha", "fs1", "scale"};
    double* const targets[] = {&a, &b, &c, &d, &w, &alpha, &fs1, &scale};
    ReadParameters(params, keys, targets, 8);
    averaging = averagingMode;
}

double FrettingNucleationSeq::EffectiveStress(const KTools::ColTensor& maxStress,
                                              const KTools::ColTensor& minStress) const
{
    double dk[6];
    for (int k = 0; k < 6; ++k) dk[k] = std::fabs(maxStress[k] - minStress[k]);
    const double range = std::sqrt(((dk[0] - dk[1]) * (dk[0] - dk[1]) + (dk[1] - dk[2]) * (dk[1] - dk[2]) +
                                    (dk[2] - dk[0]) * (dk[2] - dk[0]) +
                                    6.0 * (dk[3] * dk[3] + dk[4] * dk[4] + dk[5] * dk[5])) /
                                   2.0);
    double x[3];
    for (int k = 0; k < 3; ++k) x[k] = maxStress[k] + minStress[k];
    double shear = 0.0;
    // The shear part sums the squares of the two cases separately, whereas the normal components
    // are added first and squared afterwards. Opposite shears therefore do not cancel here.
    for (int k = 3; k < 6; ++k) shear += maxStress[k] * maxStress[k] + minStress[k] * minStress[k];
    const double mean = std::sqrt((x[0] - x[1]) * (x[0] - x[1]) + (x[1] - x[2]) * (x[1] - x[2]) +
                                  (x[2] - x[0]) * (x[2] - x[0]) + 6.0 * shear);
    KTools::Vec3D axis1, axis2, axis3;
    const KTools::Vec3D p = maxStress.PrincipalValues(axis1, axis2, axis3);
    const KTools::Vec3D q = minStress.PrincipalValues(axis1, axis2, axis3);
    // The principal ratio gives the mean part its sign: 1 for uniaxial tension, -1 for uniaxial
    // compression, 0 for pure shear. Zero or purely hydrostatic tensors make it 0 / 0.
    const double sigmaMax =
        mean / (2.0 * std::sqrt(2.0)) * (p.x + q.x + p.z + q.z) / (p.x + q.x - p.z - q.z) + range / 2.0;
    // A negative base with a fractional exponent has no real power, so this case ends before
    // std::pow. A sigmaMax that is not a number passes this comparison and is caught by the isnan
    // test below.
    if (sigmaMax < 0.0) return 0.0;
    const double result = 0.5 * std::pow(range, w) * std::pow(sigmaMax, 1.0 - w);
    return std::isnan(result) ? 0.0 : result;
}

// Dividing by the side's peak keeps the ratios at or below 1. With alpha = 2 and |fs1| = 3, values
// 100 and 50 on areas 2 and 4 give (2 + 0.25 x 4) / 3 = 1, so the factor is 1; doubling both areas
// raises it to sqrt(2).
bool FrettingNucleationSeq::SizeFactor(const KTools::List<SideValue>& side, double& factor) const
{
    double largest = 0.0;
    for (const SideValue& entry : side)
        if (entry.value > largest) largest = entry.value;
    factor = 0.0;
    if (!(largest > 0.0)) return true;  // no stressed location: every life is the run-out
    // The area sum taken positive over |fs1|: the same number as the negated sum over a negative
    // fs1, and a real factor for either sign of fs1.
    double areaSum = 0.0;
    for (const SideValue& entry : side) areaSum += std::pow(entry.value / largest, alpha) * entry.area;
    factor = std::pow(areaSum / std::fabs(fs1), 1.0 / alpha);
    // An alpha of 0 makes the exponent infinite, which can end in an infinite factor; the caller
    // gets false rather than a stress it cannot solve for.
    return std::isfinite(factor);
}

// The factor is settled before the first insertion, so a refused side leaves both tables
// untouched. Entries that share a location share one row, but each of them still counts in the
// area sum and can raise seq_corr_max.
bool FrettingNucleationSeq::CorrectSide(const KTools::List<SideValue>& side, KTools::Dict<FacetNode, double>& cycles,
                                        KTools::Dict<FacetNode, double>& params)
{
    double factor = 0.0;
    if (!SizeFactor(side, factor)) {
        KTools::Logger::Instance().Warning(
            KTools::Translate("Size correction factor of the equivalent-stress model is not finite (alpha = %g, "
                              "fs1 = %g)"),
            alpha, fs1);
        return false;
    }
    for (const SideValue& entry : side) {
        const double corrected = entry.value * factor;
        // A corrected value of 0 has no point to solve for on the life curve, so it keeps the
        // run-out.
        double n = kRunOutCycles;
        if (corrected > 0.0) {
            n = SolveCycles(corrected);
            if (corrected > seq_corr_max) seq_corr_max = corrected;
        }
        cycles.Insert(entry.location, n);
        params.Insert(entry.location, corrected);
    }
    return true;
}

bool FrettingNucleationSeq::Compute()
{
    if (!CheckSetUp()) return false;
    // SizeFactor divides by |fs1|, so 0 is refused before any stress is read.
    if (fs1 == 0.0 || !std::isfinite(fs1)) {
        KTools::Logger::Instance().Warning(
            KTools::Translate("Equivalent-stress model: fs1 must be a finite number other than 0 (fs1 = %g)"), fs1);
        return false;
    }
    ClearResults();
    // Frames are built only when they are not marked ready, so a repeated run can use those it
    // has.
    if (!frames_ready) BuildLocalFrames();
    // The sweeps only raise these maxima; without the reset a second run would keep the peak of
    // the first.
    seq_max = 0.0;
    seq_corr_max = 0.0;
    return averaging == FRET_ELEM_CENT ? FacetSweeps() : NodeSweeps();
}

// Records the location of the largest uncorrected value so far. The meaning of id depends on the
// sweep: a contact node id in NodeSweeps, for either side, and an index into the side's facet list
// in FacetSweeps. Finish relies on this difference.
void FrettingNucleationSeq::Critical(bool contactSide, int id, const KTools::Vec3D& point, const Basis& frame,
                                     const KTools::ColTensor& maxStress, const KTools::ColTensor& minStress)
{
    crit_on_contact_side = contactSide;
    crit_id = id;
    crit_point = point;
    crit_basis = frame;
    crit_angle = 0.0;
    crit_max_stress = maxStress;
    crit_min_stress = minStress;
}

// Visits the contact side first and stores each node's facet area for the opposite pass. Both
// passes compare against the same seq_max with a strict test, so on a tie the location found first
// stays critical.
bool FrettingNucleationSeq::NodeSweeps()
{
    KTools::List<SideValue> contact;
    KTools::List<SideValue> opposite;
    KTools::Dict<int, double> areas;
    for (auto it = contact_nodes.Begin(); it.Valid(); it.Next()) {
        const int node = it.Key();
        const KTools::Vec3D& at = it.Value();
        // opposite_points is keyed by contact node id; a contact node that faces nothing gets no
        // row and adds no area.
        if (!opposite_points.Contains(node)) continue;
        const double area = MeanFacetArea(node);
        areas.Insert(node, area);
        const Basis* found = local_frames.Lookup(node);
        const Basis frame = found != nullptr ? *found : Basis();
        KTools::ColTensor maxStress, minStress;
        GetNodeStress(node, frame, maxStress, minStress);
        if (add_residual) {
            AddResidual(averaging == FRET_USER_DEFN ? AveragedResidualStressAt(at) : ResidualStressAt(at), maxStress,
                        minStress);
        }
        const double value = EffectiveStress(maxStress, minStress);
        contact.Append(SideValue{FacetNode::Node(node, at), value, area});
        if (value > seq_max) {
            seq_max = value;
            Critical(true, node, at, frame, maxStress, minStress);
        }
    }
    for (auto it = opposite_points.Begin(); it.Valid(); it.Next()) {
        const int node = it.Key();
        const OppositePoint& facing = it.Value();
        if (!contact_nodes.Contains(node)) continue;
        const Basis* found = local_frames.Lookup(node);
        const Basis frame = found != nullptr ? *found : Basis();
        KTools::ColTensor maxStress, minStress;
        GetPointStress(facing, frame, maxStress, minStress);
        if (add_residual) {
            AddResidual(averaging == FRET_USER_DEFN ? AveragedResidualStressAt(facing.point)
                                                    : ResidualStressAt(facing.point),
                        maxStress, minStress);
        }
        const double value = EffectiveStress(maxStress, minStress);
        // The partner node's entry, at its model coordinates, with the area of the contact node.
        KTools::Vec3D partnerAt = facing.point;
        if (fem_model != nullptr) {
            if (const KTools::FemModel::Node* partner = fem_model->FindNode(facing.node_id)) partnerAt = partner->position;
        }
        const double* area = areas.Lookup(node);
        opposite.Append(SideValue{FacetNode::Node(facing.node_id, partnerAt), value, area != nullptr ? *area : 0.0});
        if (value > seq_max) {
            seq_max = value;
            Critical(false, node, facing.point, frame, maxStress, minStress);
        }
    }
    // The && stops at the first failure: when the contact side has no finite factor, the opposite
    // side is not entered at all.
    const bool corrected = CorrectSide(contact, contact_cycles, contact_params) &&
                           CorrectSide(opposite, opposite_cycles, opposite_params);
    return Finish(corrected);
}

void FrettingNucleationSeq::FacetLocalStresses(const FacetNode& facet, Basis& frame, KTools::ColTensor& maxStress,
                                               KTools::ColTensor& minStress)
{
    frame = Basis();
    KTools::ColTensor upper, lower;
    // The tensors are taken over only when the frame and both load cases are available, so a facet
    // is never rated from one case alone. Otherwise the caller's tensors stay as passed in, and
    // the residual stress is still added.
    if (FacetBasis(facet, frame) && FacetStress(facet, max_load_case, upper) &&
        FacetStress(facet, min_load_case, lower)) {
        maxStress = Rotated(upper, frame);
        minStress = Rotated(lower, frame);
    }
    if (add_residual) AddResidual(ResidualStressAt(facet.centroid), maxStress, minStress);
}

bool FrettingNucleationSeq::FacetSweeps()
{
    KTools::List<SideValue> contact;
    for (int i = 0; i < contact_facets.Count(); ++i) {
        const FacetNode& facet = contact_facets[i];
        bool closed = false;  // a facet counts when one of its nodes is a contact node
        for (const int id : facet.node_ids) closed = closed || contact_nodes.Contains(id);
        // A single-node facet is judged by node_id, which overrides what the node list gave.
        if (facet.single) closed = contact_nodes.Contains(facet.node_id);
        double value = 0.0;
        if (closed) {
            Basis frame;
            KTools::ColTensor maxStress, minStress;
            FacetLocalStresses(facet, frame, maxStress, minStress);
            value = EffectiveStress(maxStress, minStress);
            if (value > seq_max) {
                seq_max = value;
                Critical(true, i, facet.centroid, frame, maxStress, minStress);
            }
        }
        // Facets that are not closed are entered too, with value 0: they get a run-out row and,
        // for a positive alpha, add nothing to the area sum.
        contact.Append(SideValue{facet, value, facet.area});
    }
    KTools::List<SideValue> opposite;
    for (int j = 0; j < opposite_facets.Count(); ++j) {
        const FacetNode& facet = opposite_facets[j];
        bool partners = true;  // a facet counts when all its nodes face contact nodes
        // Stricter than the contact side: one node outside opposite_nodes is enough to leave the
        // facet at 0.
        for (const int id : facet.node_ids) partners = partners && opposite_nodes.Contains(id);
        if (facet.single) partners = opposite_nodes.Contains(facet.node_id);
        double value = 0.0;
        if (partners) {
            Basis frame;
            KTools::ColTensor maxStress, minStress;
            FacetLocalStresses(facet, frame, maxStress, minStress);
            value = EffectiveStress(maxStress, minStress);
            if (value > seq_max) {
                seq_max = value;
                Critical(false, j, facet.centroid, frame, maxStress, minStress);
            }
        }
        opposite.Append(SideValue{facet, value, facet.area});
    }
    const bool corrected = CorrectSide(contact, contact_cycles, contact_params) &&
                           CorrectSide(opposite, opposite_cycles, opposite_params);
    return Finish(corrected);
}

// Without a positive corrected value min_cycles and worst_param keep their earlier contents and
// the run still succeeds.
bool FrettingNucleationSeq::Finish(bool sidesCorrected)
{
    crit_angle = 0.0;
    if (!sidesCorrected) return false;
    if (seq_corr_max > 0.0) {
        min_cycles = SolveCycles(seq_corr_max);
        worst_param = seq_corr_max;
        int node = crit_id;
        bool hasNode = true;
        // In facet mode crit_id is a list index, so it is first turned into a node id, the facet's
        // own node or the first in its list, before the section can be looked up.
        if (averaging == FRET_ELEM_CENT) {
            const KTools::List<FacetNode>& facets = crit_on_contact_side ? contact_facets : opposite_facets;
            hasNode = crit_id >= 0 && crit_id < facets.Count();
            if (hasNode) {
                const FacetNode& facet = facets[crit_id];
                hasNode = facet.single || facet.node_ids.Count() > 0;
                if (hasNode) node = facet.single ? facet.node_id : facet.node_ids[0];
            }
        }
        int section = 0;
        if (hasNode && GetNodeSection(node, section)) crit_section = section;
    }
    return true;
}

void FrettingNucleationSeq::PrintParameters(std::ostream& out) const
{
    out << "SEQ fretting model parameters:" << std::endl;
    out << "w: " << w << std::endl;
    out << "alpha: " << alpha << std::endl;
    out << "fs1: " << fs1 << std::endl;
}

void FrettingNucleationSeq::PrintResults(std::ostream& out, const char* firstTitle, const char* secondTitle) const
{
    FrettingNucleationLife::PrintResults(out, firstTitle, secondTitle);
    out << "minimum number of cycles : " << min_cycles << " for area_corrected seq_max: " << seq_corr_max
        << " at node: " << crit_id << std::endl;
}

}  // namespace Fretting
