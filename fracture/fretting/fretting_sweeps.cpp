// The location sweeps every critical-location model's Compute runs: the node sweep (contact
// nodes, then the opposite points facing them) and the facet sweep (the facets of both sides).
// Each location gets the model's parameter and its cycles; the largest parameter, the first
// location on ties, is the critical one. Missing data never stops a sweep: a location whose
// reads fail is evaluated with zero tensors.
#include "fracture/fretting/fretting_life.hpp"

namespace Fretting {

using KTools::ColTensor;
using KTools::Vec3D;

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

using Values = FrettingNucleationLife::LocationValues;
using Model = FrettingNucleationLife::SweepModel;

// Shifts components 0 and 1 of both load cases by the same r, so the range between the cases is
// unchanged and only the stress level moves. With r = -200, a pair of 300 and 100 becomes 100 and
// -100. The other components are left alone.
void AddResidual(Values& values, double r)
{
    for (ColTensor* t : {&values.max_stress, &values.min_stress}) {
        (*t)[0] += r;
        (*t)[1] += r;
    }
}

// Evaluates one location and keeps it as critical when it beats the running maximum. Answers
// the location's parameter and its cycles.
void Evaluate(FrettingNucleationLife& life, const Model& model, const Values& values, bool contactSide, int critId,
              const Vec3D& point, const Basis& frame, double& parameter, double& cycles)
{
    double angle = 0.0;
    parameter = life.LocationParameter(values, angle);
    // A model that declares no plane angle may still write one, as the test model does; it must
    // not reach crit_angle.
    if (!model.plane_angle) angle = 0.0;
    // Both sweeps start the maximum at 0, so a zero, negative or NaN parameter fails this test and
    // never becomes critical. The crit_ fields then keep what they held before.
    if (parameter > *model.running_max) {
        *model.running_max = parameter;
        life.crit_on_contact_side = contactSide;
        life.crit_id = critId;
        life.crit_point = point;
        life.crit_basis = frame;
        life.crit_angle = angle;
        life.crit_max_stress = values.max_stress;
        life.crit_min_stress = values.min_stress;
        if (model.strains) {
            life.crit_max_strain = values.max_strain;
            life.crit_min_strain = values.min_strain;
        }
    }
    // The life is solved for positive parameters only; zero, negative and NaN values all take the
    // run-out count.
    cycles = parameter > 0.0 ? life.SolveCycles(parameter) : FrettingNucleationLife::kRunOutCycles;
}

// The end of both sweeps: the angle in degrees, and the critical life, parameter and section
// when a positive parameter was found.
void Finish(FrettingNucleationLife& life, const Model& model, int critNode, bool haveNode)
{
    // Evaluate stores the angle in radians, so this conversion must come once, after the last
    // location: 0.5 becomes about 28.65.
    if (model.plane_angle) life.crit_angle *= kDegreesPerRadian;
    // With no positive parameter, min_cycles, worst_param and crit_section keep the values of an
    // earlier run.
    if (*model.running_max <= 0.0) return;
    life.min_cycles = life.SolveCycles(*model.running_max);
    life.worst_param = *model.running_max;
    int section = 0;
    if (haveNode && life.GetNodeSection(critNode, section)) life.crit_section = section;
}

}  // namespace

// Both loops share one running maximum, so an opposite point becomes critical only by exceeding
// the best contact node. The model's running_max must point to a valid double, since it is written
// before anything else.
bool FrettingNucleationLife::NodeSweep(const SweepModel& model)
{
    *model.running_max = 0.0;
    const bool averaged = averaging == FRET_USER_DEFN;

    for (auto it = contact_nodes.Begin(); it.Valid(); it.Next()) {
        const int n = it.Key();
        const Vec3D x = it.Value();
        // Only paired nodes are evaluated: a contact node without an opposite point gets no row in
        // the tables, and the second loop applies the same test the other way round.
        if (!opposite_points.Contains(n)) continue;
        const Basis* own = local_frames.Lookup(n);
        Basis frame = own != nullptr ? *own : Basis();
        RotateFrame(frame);
        Values values;
        GetNodeStress(n, frame, values.max_stress, values.min_stress);
        if (model.strains) GetNodeStrain(n, frame, values.max_strain, values.min_strain);
        if (add_residual) AddResidual(values, averaged ? AveragedResidualStressAt(x) : ResidualStressAt(x));
        if (model.slip_and_shear) GetSlipAmplitude(n, values.slip, values.shear);
        double parameter = 0.0;
        double cycles = 0.0;
        Evaluate(*this, model, values, true, n, x, frame, parameter, cycles);
        const FacetNode key = FacetNode::Node(n, x);
        contact_cycles.Insert(key, cycles);
        contact_params.Insert(key, parameter);
    }

    for (auto it = opposite_points.Begin(); it.Valid(); it.Next()) {
        const int n = it.Key();
        const OppositePoint& opposite = it.Value();
        if (!contact_nodes.Contains(n)) continue;
        // Opposite points are keyed by the contact node they face, so each is evaluated in that
        // contact node's frame, or in a default one when none is stored.
        const Basis* own = local_frames.Lookup(n);
        Basis frame = own != nullptr ? *own : Basis();
        RotateFrame(frame);
        Values values;
        GetPointStress(opposite, frame, values.max_stress, values.min_stress);
        if (model.strains) GetPointStrain(opposite, frame, values.max_strain, values.min_strain);
        if (add_residual)
            AddResidual(values, averaged ? AveragedResidualStressAt(opposite.point) : ResidualStressAt(opposite.point));
        // Slip and shear are read at the contact node, which gives both sides of a pair the same
        // values.
        if (model.slip_and_shear) GetSlipAmplitude(n, values.slip, values.shear);
        double parameter = 0.0;
        double cycles = 0.0;
        // The id recorded here is also the node whose section Finish looks up, so
        // crit_opposite_node decides which side's section is reported.
        Evaluate(*this, model, values, false, model.crit_opposite_node ? opposite.node_id : n, opposite.point, frame,
                 parameter, cycles);
        // Contact nodes facing the same opposite node share its key: the last one stays.
        const FacetNode key = FacetNode::Node(opposite.node_id, opposite.point);
        // An overwritten row has still counted towards the running maximum. If points with
        // parameters 75 and 25 share a node and 25 comes last, the table holds 25 while the
        // maximum can be 75.
        opposite_cycles.Insert(key, cycles);
        opposite_params.Insert(key, parameter);
    }

    Finish(*this, model, crit_id, true);
    return true;
}

bool FrettingNucleationLife::FacetSweep(const SweepModel& model)
{
    *model.running_max = 0.0;
    // Exactly one of contactSet and oppositeSet is non-null; they are separate arguments because
    // the two dictionaries hold different value types.
    auto pass = [this, &model](const KTools::List<FacetNode>& facets, const KTools::Dict<int, KTools::Vec3D>* contactSet,
                               const KTools::Dict<int, int>* oppositeSet, bool contactSide,
                               KTools::Dict<FacetNode, double>& cyclesTable, KTools::Dict<FacetNode, double>& params) {
        for (int i = 0; i < facets.Count(); ++i) {
            const FacetNode& facet = facets[i];
            // A facet is evaluated only if all its nodes belong to its side's set; one missing
            // node drops it from both tables. An empty node list passes.
            bool inside = true;
            for (const int node : facet.node_ids)
                inside = inside && (contactSet != nullptr ? contactSet->Contains(node) : oppositeSet->Contains(node));
            if (!inside) continue;
            Basis frame;
            Values values;
            const bool framed = FacetBasis(facet, frame);
            if (framed) {
                RotateFrame(frame);
                ColTensor high;
                ColTensor low;
                // Both load cases must be read before either is stored, so a real tensor is never
                // paired with an empty one, which would give a false range. Strains follow the
                // same rule, independently of the stresses.
                if (FacetStress(facet, max_load_case, high) && FacetStress(facet, min_load_case, low)) {
                    values.max_stress = RotateStress(high, frame);
                    values.min_stress = RotateStress(low, frame);
                }
                if (model.strains) {
                    ColTensor highStrain;
                    ColTensor lowStrain;
                    if (FacetStrain(facet, max_load_case, highStrain) && FacetStrain(facet, min_load_case, lowStrain)) {
                        values.max_strain = RotateStrain(highStrain, frame);
                        values.min_strain = RotateStrain(lowStrain, frame);
                    }
                }
            }
            // The residual is added even when the facet has no frame or its stresses could not be
            // read; the parameter then rests on the residual alone.
            if (add_residual) AddResidual(values, ResidualStressAt(facet.centroid));
            if (model.slip_and_shear) {
                if (facet.single) {
                    GetSlipAmplitude(facet.node_id, values.slip, values.shear);
                } else if (facet.node_ids.Count() > 0) {
                    // A facet with several nodes takes the plain mean of their slip and shear:
                    // slips of 0.01, 0.02 and 0.03 give 0.02. The count test above keeps the
                    // division away from zero.
                    for (const int node : facet.node_ids) {
                        double slip = 0.0;
                        double shear = 0.0;
                        GetSlipAmplitude(node, slip, shear);
                        values.slip += slip;
                        values.shear += shear;
                    }
                    values.slip /= facet.node_ids.Count();
                    values.shear /= facet.node_ids.Count();
                }
            }
            double parameter = 0.0;
            double cycles = 0.0;
            // The id passed here is the facet's index in its own list, not a node number, so it
            // has meaning only together with contactSide.
            Evaluate(*this, model, values, contactSide, i, facet.centroid, frame, parameter, cycles);
            cyclesTable.Insert(facet, cycles);
            params.Insert(facet, parameter);
        }
    };
    // The contact side runs first and therefore wins a tie between the sides.
    pass(contact_facets, &contact_nodes, nullptr, true, contact_cycles, contact_params);
    pass(opposite_facets, nullptr, &opposite_nodes, false, opposite_cycles, opposite_params);

    // The critical facet's node: its own for a single-node location, else its first corner.
    const KTools::List<FacetNode>& side = crit_on_contact_side ? contact_facets : opposite_facets;
    int node = 0;
    bool haveNode = false;
    // crit_id may be unset or left from an earlier run when no facet was critical, so it is
    // checked against the list before it is used as an index.
    if (crit_id >= 0 && crit_id < side.Count()) {
        const FacetNode& critical = side[crit_id];
        if (critical.single) {
            node = critical.node_id;
            haveNode = true;
        } else if (critical.node_ids.Count() > 0) {
            node = critical.node_ids[0];
            haveNode = true;
        }
    }
    Finish(*this, model, node, haveNode);
    return true;
}

}  // namespace Fretting
