#pragma once
// Fretting crack-nucleation life models: the locations (`FacetNode`), the base class
// `FrettingNucleationLife` with the contact tables of one contact analysis, the life curve
// P = a N^b + c N^d and its solver, the result tables and the results text file. One object per
// run; it borrows the FE model, its results and the point locator (they must outlive it) and
// owns everything else. Lengths in model units, stresses in the model's units, lives in cycles.
//
// Tensors are KTools::ColTensor, six components in the order 11, 22, 33, 12, 23, 31 (the results
// store's xx, yy, zz, xy, yz, xz); stresses carry tensor shear components, strains engineering
// shear strains. A `Basis` used as a local frame has the slip direction e1, the surface normal e2
// and e3 = e1 x e2; a tensor is rotated into it with its rows as direction cosines.
#include <cstdint>
#include <ostream>

#include "ktools/base/basis.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/numeric/interp_func.hpp"

namespace KTools {
class FemModel;
class FemResults;
class MeshTools;
}  // namespace KTools

namespace Fretting {

using Basis = KTools::Basis;

/// Averaging modes of a life model.
enum FretAveraging : int {
    FRET_AVRG_NONE = 0,  ///< node values
    FRET_ELEM_CENT = 1,  ///< facet averages (the facet sweep)
    FRET_USER_DEFN = 2,  ///< values averaged over points at distance `scale`
};

/// One fretting location: a single node or one element facet. The key of the result tables.
/// Hash code: `node_id` for a single node, else the sum of `node_ids`; two keys are equal when
/// both are single with the same node, or both hold the same node ids in the same order.
struct FacetNode {
    bool single = false;
    int node_id = 0;                          ///< the node (when single)
    KTools::Vec3D point;                      ///< the node's coordinates (when single)
    int elem_id = 0;                          ///< the element whose face this is (when not single)
    KTools::List<int> node_ids;               ///< corner nodes of the facet; empty for a node
    KTools::List<KTools::Vec3D> node_points;  ///< coordinates of the corner nodes
    KTools::Vec3D centroid;                   ///< facet centroid; a node's own coordinates
    double area = 0.0;                        ///< facet area; 0 for a single node

    /// A single-node location at `coordinates` (point and centroid).
    static FacetNode Node(int nodeId, const KTools::Vec3D& coordinates);

    std::int32_t HashCode() const;
    bool operator==(const FacetNode& other) const;
};

/// The opposite-side node nearest to a contact node and the contact node's projection on the
/// opposite surface.
struct OppositePoint {
    int node_id = 0;
    KTools::Vec3D point;
};

/// The surface from which the depth of the residual-stress profile is measured.
struct FretResidSurf {
    /// A triangle p0, p1, p2 with its normal (p1 - p0) x (p2 - p0), not normalised, the normal's
    /// length and the centroid.
    struct Face {
        KTools::Vec3D p0, p1, p2;
        KTools::Vec3D normal;
        KTools::Vec3D centroid;
        double length = 0.0;

        Face() = default;
        Face(const KTools::Vec3D& q0, const KTools::Vec3D& q1, const KTools::Vec3D& q2);
    };

    KTools::List<Face> faces;

    /// The depth of a point below the face whose centroid is nearest to it (the first such face
    /// in list order): its distance from that face's plane. Faces of collinear corners have no
    /// plane and are passed over; 1e32 without a face that has one.
    double Depth(const KTools::Vec3D& point) const;
    /// Appends the faces of each node list: one triangle (nodes 0, 1, 2) for 3 or 6 nodes, two
    /// (0, 1, 2 and 0, 2, 3) for 4 or 8, none for another count. Every node of a list must be
    /// a key of `nodeCoords`; a list naming a node without coordinates adds nothing.
    void SetFaces(const KTools::List<KTools::List<int>>& faceNodeLists,
                  const KTools::Dict<int, KTools::Vec3D>& nodeCoords);
};

/// The base of the five fretting life models. `Compute` rates every contact location with the
/// model's damage parameter, turns it into cycles to nucleation and keeps the critical location
/// (largest parameter, fewest cycles); `PrintResults` writes the results text file.
class FrettingNucleationLife {
public:
    /// Life-curve search: N in [1, 1e9], relative tolerance 1e-6, at most 100 iterations.
    static constexpr double kMinCycles = 1.0;
    static constexpr double kRunOutCycles = 1.0e9;

    /// Pointers null, both load cases (0, -1), tables and lists empty, frames not built, the
    /// critical record zero with the identity frame, averaging 0, no residual stress.
    FrettingNucleationLife() = default;
    FrettingNucleationLife(const FrettingNucleationLife&) = default;
    FrettingNucleationLife& operator=(const FrettingNucleationLife&) = default;
    virtual ~FrettingNucleationLife() = default;

    /// Evaluates every location, fills the four result tables and the critical record; false
    /// (with a logged warning) when the model cannot be evaluated. The base does nothing.
    virtual bool Compute();
    /// The model's name line and constants; the base writes nothing.
    virtual void PrintParameters(std::ostream& out) const;
    /// The results text: parameters, both tables under their titles, the load cases and the
    /// critical location. Every model adds its summary line.
    virtual void PrintResults(std::ostream& out, const char* firstTitle, const char* secondTitle) const;

    /// Copies the edge-of-contact chain (node ids, points, frames) and both facet lists from the
    /// contact data; called after the contact tables are filled and before `Compute`.
    void SetFacets(const KTools::List<int>& chainIds, const KTools::List<KTools::Vec3D>& chainPoints,
                   const KTools::List<Basis>& chainFrames, const KTools::List<FacetNode>& contactFacets,
                   const KTools::List<FacetNode>& oppositeFacets);

    /// Sets both load cases and the load-case count: 1 with a valid maximum, 2 when a valid
    /// minimum differs from it, 1 when only the minimum is valid; (-1, -1) means none.
    void SetLoadCases(const KTools::ResultsId& maxCase, const KTools::ResultsId& minCase);
    /// The fretting panel's two (load step, sub-step) pairs: the first the maximum load case, the
    /// second the minimum. The count is 0 when the first is (-1, -1), else 1, and 2 when the
    /// second is not (-1, -1) and differs from the first. The results of an earlier Compute
    /// belong to other load cases and are dropped.
    void SetLoadPairs(const KTools::ResultsId& first, const KTools::ResultsId& second);

    /// N solving P = a N^b + c N^d by the Illinois variant of regula falsi on [1, 1e9]: 1 when
    /// P lies above the curve at both ends, 1e9 when below at both, 0 when the curve is not
    /// bracketed the expected way round (it rises with N).
    double SolveCycles(double parameter) const;

    /// True when the life curve falls with N between 1 and 1e9 cycles (finite at both ends and
    /// higher at 1), the only curves whose lives SolveCycles can give for every parameter.
    bool LifeCurveFalls() const;

    /// For every contact node (table order) with a local frame: its coordinates into `points`
    /// and its slip direction e1 into `vectors`, scaled by twice the length of its displacement
    /// for the maximum load case when it has a non-zero one. Builds the frames when not ready.
    void GetDisplayVectors(KTools::List<KTools::Vec3D>& points, KTools::List<KTools::Vec3D>& vectors);

    /// Writes, in the cycles table's order, the rows whose parameter (under the equal key of
    /// `params`) is positive: id, x, y, z, parameter, cycles; a facet by its element and centroid.
    static void PrintTable(std::ostream& out, const KTools::Dict<FacetNode, double>& cycles,
                           const KTools::Dict<FacetNode, double>& params);
    /// The six components separated by single blanks, no line end.
    static void PrintTensor(std::ostream& out, const KTools::ColTensor& tensor);

    // ----- The analysed model (not owned) and the load cycle -----
    KTools::FemModel* fem_model = nullptr;
    KTools::FemResults* fem_results = nullptr;
    KTools::MeshTools* mesh_tools = nullptr;
    KTools::ResultsId min_load_case;
    KTools::ResultsId max_load_case;
    int num_load_cases = 0;

    // ----- Life curve P = a N^b + c N^d (keys "a", "b", "c", "d") -----
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    double d = 0.0;

    // ----- Contact tables, filled by the run set-up -----
    KTools::Dict<int, KTools::Vec3D> contact_nodes;     ///< contact node -> coordinates
    KTools::Dict<int, KTools::Vec3D> contact_normals;   ///< contact node -> surface normal (any length)
    KTools::Dict<int, OppositePoint> opposite_points;   ///< contact node -> facing opposite point
    KTools::Dict<int, int> opposite_nodes;              ///< set of opposite-side nodes (values 0)
    KTools::Dict<int, int> result_node_map;             ///< opposite node -> a contact node facing it
    bool frames_ready = false;
    KTools::Dict<int, Basis> local_frames;              ///< contact node -> local frame
    KTools::List<int> eoc_chain;                        ///< copies of the edge-of-contact chain,
    KTools::List<KTools::Vec3D> eoc_points;             ///< which no model reads
    KTools::List<Basis> eoc_frames;
    KTools::List<FacetNode> contact_facets;
    KTools::List<FacetNode> opposite_facets;

    // ----- Results of the last Compute -----
    KTools::Dict<FacetNode, double> contact_cycles;
    KTools::Dict<FacetNode, double> opposite_cycles;
    KTools::Dict<FacetNode, double> contact_params;
    KTools::Dict<FacetNode, double> opposite_params;
    bool crit_on_contact_side = false;
    int crit_id = 0;              ///< contact node (node sweeps) or facet index (facet sweeps)
    KTools::Vec3D crit_point;
    Basis crit_basis;
    int crit_section = 0;
    double crit_angle = 0.0;      ///< critical-plane angle: radians during Compute, degrees after
    double min_cycles = 0.0;
    double worst_param = 0.0;     ///< largest parameter of the last Compute that found one > 0

    // ----- Averaging and residual stress -----
    double scale = 0.0;           ///< averaging distance (key "scale"), model units
    int averaging = FRET_AVRG_NONE;
    bool add_residual = false;
    FretResidSurf resid_surf;
    KTools::InterpFunc resid_profile;  ///< residual stress against depth below resid_surf

    // ----- Tensors at the critical location, in its local frame -----
    KTools::ColTensor crit_max_stress;
    KTools::ColTensor crit_min_stress;
    KTools::ColTensor crit_max_strain;
    KTools::ColTensor crit_min_strain;

    // ----- What a model gives the common location sweeps -----

    /// The quantities gathered at one location, in its local frame: both load cases' stresses
    /// (the residual stress added) and strains, the slip amplitude and the contact shear stress.
    struct LocationValues {
        KTools::ColTensor max_stress;
        KTools::ColTensor min_stress;
        KTools::ColTensor max_strain;
        KTools::ColTensor min_strain;
        double slip = 0.0;
        double shear = 0.0;
    };

    /// A model's choices in the common sweeps and its running maximum of the parameter.
    struct SweepModel {
        bool strains = false;             ///< gathers strains
        bool slip_and_shear = false;      ///< gathers slip amplitude and contact shear
        bool plane_angle = true;          ///< has a critical plane: crit_angle ends in degrees
        bool crit_opposite_node = false;  ///< the opposite pass records the opposite node
        double* running_max = nullptr;    ///< the model's own maximum member
    };

    /// The model's damage parameter at one location and its plane angle in radians (0 for a
    /// model without a plane); a value that is not a number is returned as 0.
    virtual double LocationParameter(const LocationValues& values, double& planeAngle) const;
    /// Turns a location's frame as the model asks before the location is evaluated; the base
    /// leaves it.
    virtual void RotateFrame(Basis& frame) const;

    // ----- Contact-point sampling (fretting_sampling.cpp) -----

    /// Sets `frames_ready` and fills `local_frames` for the contact nodes whose frame is found.
    void BuildLocalFrames();
    /// The section id of the first existing element around the node; false when none.
    bool GetNodeSection(int nodeId, int& section) const;
    /// The node's maximum-case and minimum-case stresses rotated into `frame`; both stay as
    /// given (zero) when a read fails.
    void GetNodeStress(int nodeId, const Basis& frame, KTools::ColTensor& maxStress, KTools::ColTensor& minStress);
    /// The same at an opposite point, interpolated in its nearest node's section.
    void GetPointStress(const OppositePoint& point, const Basis& frame, KTools::ColTensor& maxStress,
                        KTools::ColTensor& minStress);
    /// The facet's mean stress for a load case, global axes, added into the caller's zeroed
    /// tensor; false when no node of it has the result.
    bool FacetStress(const FacetNode& facet, const KTools::ResultsId& loadCase, KTools::ColTensor& stress);
    /// The facet's frame from its nodes' frames; false (frame untouched) when none has one.
    bool FacetBasis(const FacetNode& facet, Basis& frame) const;
    /// The residual-stress profile at the point's depth below `resid_surf` (0 without one).
    double ResidualStressAt(const KTools::Vec3D& point) const;
    /// The mean of the profile at the point's depth and at that depth plus `scale`.
    double AveragedResidualStressAt(const KTools::Vec3D& point) const;

    /// The contact node's frame: e1 the direction of the relative slip between the node and its
    /// opposite node from `min_load_case` to `max_load_case`, e2 its unit normal, e3 = e1 x e2.
    /// False when the node lacks a normal, a place or an opposite point, or either maximum-case
    /// displacement is missing.
    bool ComputeLocalFrame(int nodeId, Basis& frame) const;
    /// The node's result of type 0 (displacement), 2 (stress) or 3 (strain) for a load case;
    /// false, output untouched, when the results lack it.
    bool GetNodeDisplacement(int nodeId, const KTools::ResultsId& loadCase, KTools::Vec3D& displacement) const;
    bool ReadNodeStress(int nodeId, const KTools::ResultsId& loadCase, KTools::ColTensor& stress) const;
    bool ReadNodeStrain(int nodeId, const KTools::ResultsId& loadCase, KTools::ColTensor& strain) const;
    /// The node's own tensor averaged with those interpolated at the six points `scale` away
    /// along the global axes, in the node's section; false without the node's own tensor or
    /// section.
    bool AverageNodeStress(int nodeId, const KTools::ResultsId& loadCase, KTools::ColTensor& stress);
    bool AverageNodeStrain(int nodeId, const KTools::ResultsId& loadCase, KTools::ColTensor& strain);
    /// The mean of the tensors interpolated at the opposite point and the six points `scale`
    /// away from it, in its node's section; false without the section or when no point lies in
    /// an element of it (no mean of nothing).
    bool AveragePointStress(const OppositePoint& point, const KTools::ResultsId& loadCase, KTools::ColTensor& stress);
    bool AveragePointStrain(const OppositePoint& point, const KTools::ResultsId& loadCase, KTools::ColTensor& strain);
    /// GetNodeStress and GetPointStress for strains (engineering shear in and out).
    void GetNodeStrain(int nodeId, const Basis& frame, KTools::ColTensor& maxStrain, KTools::ColTensor& minStrain);
    void GetPointStrain(const OppositePoint& point, const Basis& frame, KTools::ColTensor& maxStrain,
                        KTools::ColTensor& minStrain);
    /// FacetStress for strains.
    bool FacetStrain(const FacetNode& facet, const KTools::ResultsId& loadCase, KTools::ColTensor& strain);
    /// The slip amplitude between the two load cases and the contact shear stress, read at the
    /// contact node that `result_node_map` names for `nodeId`, else at `nodeId`.
    void GetSlipAmplitude(int nodeId, double& slip, double& shear) const;
    /// The frictional stress of `max_load_case`, else the magnitude of the two shear components,
    /// else 0.
    double GetContactShear(int nodeId) const;
    /// A stress (tensor shear) and a strain (engineering shear) rotated into a frame whose rows
    /// are the direction cosines.
    static KTools::ColTensor RotateStress(const KTools::ColTensor& stress, const Basis& frame);
    static KTools::ColTensor RotateStrain(const KTools::ColTensor& strain, const Basis& frame);

    // ----- Run set-up (fretting_setup.cpp) -----

    /// Enters the closed nodes of the contact data (parallel lists: ids, points, partner nodes,
    /// projections; normals for those that have one) into the contact tables, replacing entries
    /// of the same nodes; a partner shared by two nodes maps back to the later one.
    void SetContactNodes(const KTools::List<int>& ids, const KTools::List<KTools::Vec3D>& points,
                         const KTools::Dict<int, KTools::Vec3D>& normals, const KTools::List<int>& partners,
                         const KTools::List<KTools::Vec3D>& projections);
    /// Adds the residual-stress profile and its surface, the faces given as element id x 10 +
    /// local face number of `fem_model`. Every id must name an existing solid element and one of
    /// its faces (ReadResidFaceIds checks them); an id that does not is skipped.
    void SetResidualStress(const KTools::InterpFunc& profile, const KTools::List<int>& face_ids);
    /// The node ids of an encoded face (element id x 10 + local face number) in the face's node
    /// order; false when the element does not exist, is no solid or lacks that face.
    static bool FaceNodeIds(const KTools::FemModel& model, int encodedFace, KTools::List<int>& nodeIds);

    // ----- Location sweeps (fretting_sweeps.cpp) -----

    /// The node sweep and the facet sweep over the locations with a model's choices, each
    /// ending with the critical location's cycles; true when the sweep ran.
    bool NodeSweep(const SweepModel& model);
    bool FacetSweep(const SweepModel& model);

    /// The mean area of the surface facets around a node in the point locator's surface mesh
    /// (corners only; triangles half the cross product); 0 for a node the mesh does not hold.
    double MeanFacetArea(int nodeId) const;

protected:
    /// What the four sweep models' Compute does: the set-up checks, the four result tables
    /// emptied, the frames built when not ready, the facet sweep with element-centroid
    /// averaging and the node sweep otherwise.
    bool ComputeBySweeps(const SweepModel& model);

    /// Reads the model's constants from the parameter table: keys[i] into *targets[i]. A key
    /// the table lacks leaves its value 0 and is remembered: `Compute` then fails naming it.
    void ReadParameters(const KTools::Dict<KTools::String, double>& params, const char* const* keys,
                        double* const* targets, int keyCount);

    /// What every model checks before it evaluates: all parameter keys present and a life
    /// curve that falls with N. Logs the reason and answers false otherwise.
    bool CheckSetUp() const;

    /// Empties the four result tables.
    void ClearResults();

    /// The first parameter key the table lacked; empty when none.
    KTools::String missing_key;
};

}  // namespace Fretting
