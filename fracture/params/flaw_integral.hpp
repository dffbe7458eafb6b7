#pragma once
// The element-level kernel shared by the domain and energy methods: Gauss rules, element
// mathematics in the local crack-front frame, and FlawIntegral, the material state at the front
// point of the current template layer with the crack-tip fields built for it. FlawIntegral
// borrows the material table (must outlive it) and owns its crack-tip fields.

#include <atomic>
#include <memory>
#include <vector>

#include "fracture/params/iterators/crack_tip_fields.hpp"
#include "fracture/params/iterators/front_layer_iterator.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/results/material_table.hpp"

namespace FractureParams {

enum class GaussElement { kHexahedron, kTetrahedron, kWedge };

/// Points in natural coordinates and weights that include the reference volume.
struct GaussRule {
    int count = 0;  // 0: no rule
    const double (*points)[3] = nullptr;
    const double* weights = nullptr;
};

/// Hexahedron 8 or 27, tetrahedron 4 or 15, wedge 6, 8 or 28 points; any other count: no rule.
GaussRule FindGaussRule(GaussElement element, int pointCount);

/// A^-1 by cofactors divided by the determinant; no test of the determinant.
Mat3 Matrix3Inverse(const Mat3& A);
/// J[i][k] = sum_a dN[a][i] x_a,k; its determinant and inverse.
void ElementJacobian(int m, const double (*dN)[3], const KTools::Vec3D* x, Mat3& J, double& detJ, Mat3& Jinv);
/// dNdx[a][r] = sum_c Jinv[r][c] dN[a][c].
void ShapeGradients(int m, const double (*dN)[3], const Mat3& Jinv, double (*dNdx)[3]);
/// sigma = D eps (xx, yy, zz, xy, yz, xz; engineering shear strains).
void StressFromStrain(const KTools::MatCompliance& D, const double* strain, double* stress);
/// The strain tensor E (model axes, row-major 3 x 3) turned into the frame whose rows are R,
/// R E R^T, in engineering form (xx, yy, zz, xy, yz, xz; shears the sums of both off-diagonal
/// terms).
void RotatedEngineeringStrain(const KTools::FullTensor& E, const Mat3& R, double* strain);

class FlawIntegral {
public:
    /// Contribution of one element or crack face to one layer and results step.
    struct MJTContrib {
        double M[3] = {};        // interaction integrals with unit KI, KII, KIII
        double J = 0.0;
        double MT = 0.0;         // with the point-force field (T-stress)
        double tractionY = 0.0;  // integral of the normal crack-face traction
        double area = 0.0;       // crack-face area
    };

    FlawIntegral(KTools::MaterialTable& materials, double refTemperature);
    ~FlawIntegral();
    FlawIntegral(const FlawIntegral&) = delete;
    FlawIntegral& operator=(const FlawIntegral&) = delete;

    /// Stores the layer's front points (section 0, section 2, mid section) and ahead face;
    /// returns and keeps the layer length.
    double SetLayer(const KTools::Vec3D (&frontPoints)[3], const KTools::Vec3D (&aheadFace)[8]);
    /// Homogeneous material in the crack-front frame given by the FrontAxes rows.
    const KTools::MatCompliance& MakeFields(int materialId, double temperature, const Mat3& axes);
    const KTools::MatCompliance& MakeIsotropicFields(int materialId, double temperature);
    /// Interface crack: material B above the crack plane, A below; returns the stiffness of A.
    const KTools::MatCompliance& MakeBiMaterialFields(int materialA, int materialB, double temperature);
    /// Stiffness of B; the fields are left alone.
    const KTools::MatCompliance& OtherSideStiffness(int materialA, int materialB, double temperature);

    /// Inverse of U(r, pi) of the current fields (displacement correlation, homogeneous).
    Mat3 OpeningMatrixInverse(double r) const;
    /// Inverse of U(r, pi) - U(r, -pi) of the current fields, by cofactors (interface crack).
    Mat3 BiMatOpeningMatrixInverse(double r) const;

    /// The stress-free temperature of each node of nodeIds into out: its value in `field`, else
    /// refTemperature. Returns out; null, with nothing written, without a field (the kernels then
    /// take refTemperature at every node).
    const double* StressFreeAt(const StressFreeTemperatures* field, const KTools::List<int>& nodeIds,
                               double* out) const;

    // In the kernels below, `stressFree` holds the stress-free temperature of each node (null:
    // refTemperature at every node); the thermal strain of a node is that of the change from it
    // to the node's temperature.

    /// Domain-integral J of one element from its nodal displacements: the contributions with the
    /// inside weights q1 and with the outermost-ring weights q2. m nodes (20 brick, 15 wedge, 10
    /// tetrahedron), everything in the front frame; D the stiffness there. Options: 1 thermal
    /// strains from the node temperatures, 8 or 16 nodal initial strains (engineering shears).
    void ElementJFromDisplacements(int m, int materialId, const KTools::Vec3D* x, const KTools::Vec3D* u,
                                   const double* temperatures, const double* stressFree, const double* q1,
                                   const double* q2, const Tensor6* initialStrains, const KTools::MatCompliance& D,
                                   const Mat3& axes, int options, double& inner, double& outer);

    /// Nodal thermal (option 1) and initial (option 8 or 16) strains in engineering form, turned into
    /// the front frame; false, with zeros, when neither applies.
    bool NodalInitialStrains(int m, int materialId, const KTools::Vec3D* x, const double* temperatures,
                             const double* stressFree, const Tensor6* initialStrains, const Mat3& axes, int options,
                             double (*eps0)[6]);

    /// The same from the element's integration-point stresses of the results (model axes, xx, yy,
    /// zz, xy, yz, xz, in the order of the rule with that many points), turned into the front
    /// frame by axes. Option 8192: the finite-strain form (nominal stress against the
    /// Green-Lagrange strain). False, and nothing added, when no rule has that point count.
    bool ElementJFromResultStresses(int m, int materialId, const KTools::Vec3D* x, const KTools::Vec3D* u,
                                    const double* temperatures, const double* stressFree, const double* q1,
                                    const double* q2, const Tensor6* initialStrains,
                                    const KTools::List<KTools::ColTensor>& stresses, const Mat3& axes, int options,
                                    double& inner, double& outer);

    /// Interaction integrals with the unit-K and point-force fields and J of one 20-node brick or
    /// 15-node wedge (first five entries of the record); any other element contributes nothing.
    /// q: the element's weights; options 1 thermal and 8 or 16 initial strains as for the J kernel.
    /// cacheSlot >= 0: the displacement-free part (shape gradients, auxiliary gradients and
    /// stresses at the points) is kept in that slot and reused while the element's coordinates,
    /// weights, the layer and ring points and the crack-tip fields stay the same.
    MJTContrib ElementMJT(int m, const KTools::Vec3D* x, const KTools::Vec3D* u, const double* temperatures,
                          const double* stressFree, const Tensor6* initialStrains, const double* q,
                          const KTools::MatCompliance& D, int materialId, const Mat3& axes, int options,
                          int cacheSlot = -1);
    /// (r, theta) of P about the front point Fp, theta from the ahead direction Ap - Fp; angles
    /// beyond 3.1 go just inside the crack face on the side of the element centroid C.
    static void PolarPosition(const KTools::Vec3D& P, const KTools::Vec3D& C, const KTools::Vec3D& Fp,
                              const KTools::Vec3D& Ap, double& r, double& theta);
    /// PolarPosition with the front and ahead points interpolated at the layer parameter h and
    /// the ring parameter s from the layer's front points and ringAheadFace.
    void GaussPointPolar(const KTools::Vec3D& P, const KTools::Vec3D& C, double h, double s, double& r,
                         double& theta) const;
    /// K from the interaction integrals with the current fields.
    Vec3K SifsFromInteraction(double MI, double MII, double MIII) const;
    /// E and nu of the current fields (E1 of an interface crack).
    void ModulusAndPoissonRatio(double& E, double& nu) const;

    // Crack-face surface terms; coordinates, displacements and tractions in the front frame.
    /// Tangents t1, t2 (derivatives along the face's parent coordinates), normal n = t1 x t2,
    /// surface Jacobian |n| and the inverse of the matrix with rows t1, t2, n.
    static void FaceJacobian(int m, const double (*dN)[3], const KTools::Vec3D* x, KTools::Vec3D& t1,
                             KTools::Vec3D& t2, KTools::Vec3D& n, double& detJs, Mat3& inverse);
    /// Surface gradients grad[a][i] = inverse[i][0] dN_a/dxi + inverse[i][1] dN_a/deta.
    static void FaceShapeGradients(int m, const double (*dN)[3], const Mat3& inverse, double (*grad)[3]);
    /// Row i: sum_a grad[a][i] v_a.
    static Mat3 FieldGradient(int m, const KTools::Vec3D* v, const double (*grad)[3]);
    /// J term of one crack face (8-node quadrilateral or 6-node triangle) with the weights q1
    /// and q2: integrals of q (t . du/dx).
    static void FaceJTerm(int m, const KTools::Vec3D* x, const KTools::Vec3D* u, const KTools::Vec3D* t,
                          const double* q1, const double* q2, double& J1, double& J2);
    /// Interaction-integral, J and T terms, normal traction and area of one 8-node crack-face
    /// quadrilateral in its map's node order, with the current fields and the layer's front points.
    MJTContrib FaceMTerms(const KTools::Vec3D* x, const KTools::Vec3D* u, const KTools::Vec3D* t,
                          const double* q) const;

    // Virtual crack closure.
    /// Nodal forces of one 15-node wedge from its displacements (28-point rule): the stiffness at
    /// each point's position and temperature, thermal strains with option 1 (from the point's
    /// interpolated stress-free temperature), the interpolated nodal initial stresses (may be
    /// null) subtracted with option 8.
    void WedgeNodalForces(int materialId, const KTools::Vec3D* x, const KTools::Vec3D* u, const double* temperatures,
                          const double* stressFree, const Tensor6* initialStresses, int options,
                          KTools::Vec3D* forces);
    /// Work of the nodal tractions on the nodal relative displacements over one 8-node face,
    /// component by component.
    static KTools::Vec3D FaceTractionWork(const KTools::Vec3D* x, const KTools::Vec3D* t, const KTools::Vec3D* delta);
    /// K from the energy release rates G = (G_I, G_II, G_III), signs from the sign vector (minus
    /// its y, x, z components' signs for modes I, II, III); closed
    /// isotropic form, refined by Newton's method on the current fields when not isotropic.
    Vec3K EnergyToSifs(const KTools::Vec3D& G, bool isotropic, int materialId, double temperature,
                       const KTools::Vec3D& sign);
    /// Interface crack: K_m = sqrt(G_m / Y_mm) of the pair's fields, without sign.
    Vec3K BiMatEnergyToSifs(const KTools::Vec3D& G, int materialA, int materialB, double temperature);

    /// Per-step refresh of the material at the layer's mid-section front node (M-integral,
    /// element-ring J): rebuilds the fields only when the material or the temperature changed.
    /// materialA, materialB: the pair of the front (in and out); cachedTemperature belongs to
    /// the fields last built.
    void UpdateMaterial(int step, const FrontLayerIterator& layer, bool singleSection, bool anisotropic,
                        bool bimaterial, const KTools::FemModel& model, int& materialA, int& materialB,
                        int& currentMaterialId, double& cachedTemperature, KTools::MatCompliance& stiffnessOut);

    /// G[i][k] = sum_a dN_a/dx_i v_a,k - C[i][k].
    static Mat3 ElementFieldGradient(int m, const KTools::Vec3D* v, const double (*dNdx)[3], const Mat3& C);
    static KTools::Vec3D ScalarGradient(int m, const double* phi, const double (*dNdx)[3]);

    const CrackTipFields* Fields() const { return fields_; }
    /// Crack-tip fields built so far by every FlawIntegral of the process (benchmarks count the
    /// rebuilds of a method with it).
    static long FieldBuilds() { return fieldBuilds_.load(std::memory_order_relaxed); }

    int kind = 0;
    KTools::MaterialTable* materialTable;
    double refTemperature;
    double layerLength = 0.0;
    KTools::Vec3D layerFrontPoints[3];
    KTools::Vec3D layerAheadFace[8];
    KTools::Vec3D ringAheadFace[8];
    KTools::MatCompliance stiffness;
    KTools::MatCompliance compliance;

private:
    // The displacement-free data of one element at its integration points, and what it was
    // made from.
    struct MJTPoint {
        double N[20];
        double dNdx[20][3];
        double w;           // |det J| times the weight
        double a[4][3];     // row x of the auxiliary gradients: unit KI, KII, KIII, line force
        double tau[4][6];   // auxiliary stresses likewise
        double dq[3];
        double qg;
    };
    struct MJTElement {
        int m = 0;
        int generation = -1;
        KTools::Vec3D x[20];
        double q[20];
        KTools::Vec3D front[3];
        KTools::Vec3D ahead[8];
        int count = 0;
        MJTPoint points[28];
    };
    bool MJTCurrent(const MJTElement& e, int m, const KTools::Vec3D* x, const double* q) const;
    void MJTFill(MJTElement& e, int m, const KTools::Vec3D* x, const double* q);

    void ReadMaterial(int materialId, double temperature);
    void Replace(CrackTipFields* fields);
    CrackTipFields* fields_ = nullptr;
    int fieldsGeneration_ = 0;
    static std::atomic<long> fieldBuilds_;
    std::vector<std::unique_ptr<MJTElement>> mjtCache_;
};

}  // namespace FractureParams
