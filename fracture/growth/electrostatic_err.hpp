#pragma once
// Electrostatic energy release rate along a crack front: for every front segment of the template
// (three node planes: corner, mid, corner) and every results step, a domain integral of the
// electric potential gradient over the two innermost element rings (15-node wedges in ring 0,
// 20-node bricks in ring 1) with a weight q that is 1 on the mid plane inside ring 0 and falls to
// 0 across ring 1 and towards the corner planes, divided by the integral of q along the segment.
// The potential comes from the nodal results (result type 52). Model units; no permittivity.
#include "fracture/params/flaw_integral.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/fem/results/material_table.hpp"
#include "records/history/crack_growth.hpp"
#include "records/base/load_step_map.hpp"
#include "records/fronts/template_nodes.hpp"

namespace FractureParams {

/// Status of the electrostatic computation and its data check: 1 stored, 2 material data
/// missing, 5 voltages missing.
enum ElectrostaticStatus : int { kVoltageStored = 1, kVoltageNoMaterial = 2, kNoVoltages = 5 };

/// The data check: materials as for the fracture parameters, then a voltage at every template
/// node in every results step of the map (loadCase -1; steps the results mark as without results
/// pass) or in the last substep of loadCase. A failure records the node in LastMissingNode and
/// writes its line to "debug_sif.txt".
int CheckVoltageData(KTools::FemModel& model, const KTools::FemResults& results,
                     const TemplateNodes::FrontData& front, int loadCase, const LoadStepMap& map);

/// One front point per template segment into front `frontIndex` of the last crack step, with the
/// energy release rate of every results step in its Js list (the largest double for a step
/// without results). Throws std::invalid_argument for a template without two rings or with a
/// node list shorter than its planes need.
int ComputeElectrostaticERR(KTools::FemModel& model, const KTools::FemResults& results,
                            const TemplateNodes::FrontData& front, CrackGrowth& growth, int frontIndex,
                            int loadCase = -1, bool check = true);

/// The domain integral of one segment.
class ElectrostaticIntegrator {
public:
    /// Frame and local coordinates of the three planes (ids only for their count). A half
    /// template takes the growth direction from the symmetry-plane node ahead of the front (the
    /// two crack-face nodes of a full one average to the point behind it).
    ElectrostaticIntegrator(int positions, int rings, const KTools::List<KTools::Vec3D> (&planes)[3], bool symmetric);

    /// G of the segment for the nodal potentials of the three planes: the domain integral over
    /// the normalising length 2/3 L; doubled for a half template (its mirror half carries the same
    /// integral under a potential symmetric about the crack plane).
    double SegmentIntegral(const KTools::List<double> (&voltages)[3]) const;
    /// sum over the Gauss points of (grad q . grad phi) |det J| w k dphi/dx (m = 15 or 20).
    static double ElementIntegral(int m, double k, const KTools::Vec3D* x, const double* phi, const double* q);

    int n;
    int R;
    int C;
    int M;
    bool symmetric;
    KTools::Vec3D origin;
    KTools::Vec3D axes[3];                  ///< rows x, y, z in model axes
    KTools::List<KTools::Vec3D> local[3];   ///< local coordinates of the planes' nodes
    double length = 0.0;                    ///< global distance of the two corner front nodes
    double k = 1.0;
};

}  // namespace FractureParams
