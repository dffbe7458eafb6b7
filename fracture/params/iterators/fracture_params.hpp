#pragma once
// Records through which the fracture methods receive the results steps of one crack front and
// return their per-front-point results, the option word every method reads, and the id of the
// template node at which the last data check found data missing. Records own their lists.

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"

namespace FractureParams {

/// One results step, in results-step order.
struct LoadStepData {
    int loadStep = 0;
    int substep = 0;
    bool thermal = true;        // thermal terms are computed for this step
    double tractionScale = 0.0; // factor on the crack-face tractions; 0 = no traction terms
    bool contact = false;       // contact pressures (result type 8) act on the crack faces
    bool modal = false;         // a mode shape (its load step carries "modal_step")
    bool secondPart = false;    // the second (imaginary) part of a modal pair
    int partner = -1;           // on the first part of a modal pair: index of its second part
    bool noResults = false;     // no results for this step: every method skips it
};

/// Header shared by the three result records.
struct PointHeader {
    int frontNodeId = 0;        // the layer's mid-section front node
    KTools::Vec3D position;     // its global coordinates
    /// Rows: crack-extension direction, crack-plane normal, front tangent.
    double axes[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    /// Materials of the first element of the innermost ring and of the one half way round.
    int materialIds[2] = {0, 0};
};

/// M-integral, displacement correlation, virtual crack closure: one entry per step.
struct CrackParams : PointHeader {
    KTools::List<double> temperatures;
    KTools::List<KTools::Vec3D> K;  // KI, KII, KIII
    KTools::List<KTools::Vec3D> G;  // GI, GII, GIII (virtual crack closure only)
    KTools::List<double> J;
    KTools::List<double> T;         // T-stress
};

/// Crack opening displacements.
struct CODParams : PointHeader {
    KTools::List<double> temperatures;
    KTools::List<KTools::Vec3D> COD;  // in the point's local axes
    KTools::Vec3D codPoint;           // where the opening is measured
};

/// Element-ring J.
struct JOnlyParams : PointHeader {
    KTools::List<double> temperatures;
    KTools::List<KTools::List<double>> jByRing;  // per step, J of each element ring
};

/// Front node id -> normalised arc-length position.
using FrontPositionMap = KTools::Dict<int, double>;

/// Bits of the option word handed to every method.
enum MethodOptions : int {
    kThermal = 1,
    kSingleSection = 4,
    kInitialStress = 8,
    kInitialStrain = 16,
    kSymmetric = 64,
    kTetElements = 128,
    kLargeRotations = 1024,
    kElasticPlasticJ = 2048,
    kFiniteStrains = 8192,
};

/// The bits under which the methods read the initial-tensor map as nodal initial strains. Initial
/// stresses reach the map as the initial strains of the same state (the core turns them), so
/// either request brings in the initial-field terms.
inline constexpr int kInitialFields = kInitialStress | kInitialStrain;

/// Template node at which the last data check found data missing (read by the core to report it).
inline int LastMissingNode = 0;

}  // namespace FractureParams
