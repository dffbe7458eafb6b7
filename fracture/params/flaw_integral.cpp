/*
 * Provides the numerical groundwork of the domain integrals (quadrature tables, element mappings,
 * strain and stress) and the state one front layer is evaluated with. SetLayer comes first,
 * because material data are read at the layer's middle front point. A Make method then copies
 * stiffness and compliance from the material table and builds matching near-tip fields, which the
 * opening matrices evaluate. The Make methods return a reference to the one stored stiffness, so
 * the next material read changes what an earlier caller sees. UpdateMaterial drives this per load
 * step and skips rebuilding where an isotropic material and its temperature are unchanged.
 */
#include "fracture/params/flaw_integral.hpp"

#include <cmath>
#include <limits>

namespace FractureParams {

namespace {

constexpr double kPiOpen = 3.14159265358979323846;  // theta on the crack faces
constexpr double kG2 = 0.577350269189626;
constexpr double kG3 = 0.774596669241483;
constexpr double kThird = 0.333333333333333;
constexpr double kEleventh = 0.090909090909091;
constexpr double kEightElevenths = 0.727272727272727;

// Filled by a constructor at start-up and only read afterwards; FindGaussRule hands out pointers
// into it.
struct HexTables {
    double p8[8][3], w8[8], p27[27][3], w27[27];
    HexTables() {
        for (int k = 0; k < 8; ++k) {
            // The bits of k choose the signs: k = 5 gives (+, -, +).
            p8[k][0] = (k & 1) ? kG2 : -kG2;
            p8[k][1] = (k & 2) ? kG2 : -kG2;
            p8[k][2] = (k & 4) ? kG2 : -kG2;
            w8[k] = 1.0;
        }
        const double v[3] = {-kG3, 0.0, kG3};
        // Counts the 8/9 factor per direction, so the sum over three directions indexes w. The
        // centre point, k = 13, has three and gets w[3] = 512/729.
        const int wi[3] = {0, 1, 0};  // 5/9, 8/9, 5/9
        // Products of 5/9 and 8/9 stored to 15 digits, indexed by the count of 8/9 factors.
        const double w[4] = {0.171467764060357, 0.274348422496571, 0.438957475994513, 0.702331961591221};
        for (int c = 0; c < 3; ++c)
            for (int b = 0; b < 3; ++b)
                for (int a = 0; a < 3; ++a) {
                    const int k = 9 * c + 3 * b + a;
                    p27[k][0] = v[a];
                    p27[k][1] = v[b];
                    p27[k][2] = v[c];
                    w27[k] = w[wi[a] + wi[b] + wi[c]];
                }
    }
};
const HexTables kHex;

// kTb = 1 - 3 * kTa, so the points are the permutations of one barycentric triple-plus-one set.
// The weights are 1/24 each and sum to 1/6, the volume of the unit tetrahedron.
constexpr double kTa = 0.138196601125011, kTb = 0.585410196624969;
constexpr double kTet4P[4][3] = {{kTa, kTa, kTa}, {kTb, kTa, kTa}, {kTa, kTb, kTa}, {kTa, kTa, kTb}};
constexpr double kTet4W[4] = {0.041666666666666664, 0.041666666666666664, 0.041666666666666664,
                              0.041666666666666664};

// kTc + kTd = 0.5: the last six points have two barycentric coordinates of each value.
constexpr double kTc = 0.066550153573664, kTd = 0.433449846426335;
constexpr double kTet15P[15][3] = {
    {0.25, 0.25, 0.25},
    {kThird, kThird, kThird}, {0.0, kThird, kThird}, {kThird, 0.0, kThird}, {kThird, kThird, 0.0},
    {kEleventh, kEleventh, kEleventh}, {kEightElevenths, kEleventh, kEleventh},
    {kEleventh, kEightElevenths, kEleventh}, {kEleventh, kEleventh, kEightElevenths},
    {kTc, kTc, kTd}, {kTd, kTc, kTc}, {kTd, kTd, kTc}, {kTc, kTd, kTd}, {kTc, kTd, kTc}, {kTd, kTc, kTd}};
// Follows the point order: the centroid, four face centroids, four points towards the corners,
// then six of the kTc and kTd kind. The sum is 1/6, so reordering one table requires reordering
// the other.
constexpr double kTet15W[15] = {0.030283678097089, 0.006026785714285, 0.006026785714285, 0.006026785714285,
                                0.006026785714285, 0.011645249086028, 0.011645249086028, 0.011645249086028,
                                0.011645249086028, 0.010949141561386, 0.010949141561386, 0.010949141561386,
                                0.010949141561386, 0.010949141561386, 0.010949141561386};

// Mid-sides of the unit triangle on the two Gauss planes in z; the weights sum to 1, the volume of
// the natural wedge.
constexpr double kWedge6P[6][3] = {{0.5, 0.5, -kG2}, {0.0, 0.5, -kG2}, {0.5, 0.0, -kG2},
                                   {0.5, 0.5, kG2},  {0.0, 0.5, kG2},  {0.5, 0.0, kG2}};
constexpr double kWedge6W[6] = {1.0 / 6.0, 1.0 / 6.0, 1.0 / 6.0, 1.0 / 6.0, 1.0 / 6.0, 1.0 / 6.0};

constexpr double kWedge8P[8][3] = {{1.0 / 3.0, 1.0 / 3.0, -kG2}, {0.6, 0.2, -kG2}, {0.2, 0.6, -kG2},
                                   {0.2, 0.2, -kG2},             {1.0 / 3.0, 1.0 / 3.0, kG2}, {0.6, 0.2, kG2},
                                   {0.2, 0.6, kG2},              {0.2, 0.2, kG2}};
// The centroid weight is negative, yet each plane sums to 0.5: -0.28125 + 3 * 0.2604167. Partial
// sums can therefore be negative even for a positive integrand.
constexpr double kWedge8W[8] = {-0.28125, 0.2604166666666667, 0.2604166666666667, 0.2604166666666667,
                                -0.28125, 0.2604166666666667, 0.2604166666666667, 0.2604166666666667};

// Seven triangle points on each of four Gauss planes in z. The outer and inner arrays already hold
// the product of the triangle weight and the plane weight.
struct Wedge28 {
    double p[28][3], w[28];
    Wedge28() {
        const double z[4] = {-0.861136311594053, -0.339981043584856, 0.339981043584856, 0.861136311594053};
        const double a = 0.05971587178977, b = 0.470142064105115, c = 0.797426985353087, d = 0.101286507323456;
        const double tri[7][2] = {{kThird, kThird}, {a, b}, {b, a}, {b, b}, {c, d}, {d, c}, {d, d}};
        const double outer[3] = {0.039133670077964, 0.023026973757675, 0.021904277072579};
        const double inner[3] = {0.073366329922036, 0.043170102636578, 0.041065313199834};
        for (int l = 0; l < 4; ++l)
            for (int t = 0; t < 7; ++t) {
                const int k = 7 * l + t;
                p[k][0] = tri[t][0];
                p[k][1] = tri[t][1];
                p[k][2] = z[l];
                const double* wl = (l == 0 || l == 3) ? outer : inner;
                // Point 0 is the centroid, 1 to 3 and 4 to 6 are two groups of equal weight. For l
                // = 2 and t = 5, k is 19, the point is (d, c) and the weight is inner[2].
                w[k] = wl[t == 0 ? 0 : (t < 4 ? 1 : 2)];
            }
    }
};
const Wedge28 kWedge28;

}  // namespace

// The returned pointers refer to tables of static lifetime, so callers need not copy or free them.
// The element kind matters because 8 points exist for both hexahedron and wedge. An unsupported
// pair gives a default GaussRule.
GaussRule FindGaussRule(GaussElement element, int pointCount) {
    switch (element) {
        case GaussElement::kHexahedron:
            if (pointCount == 8) return {8, kHex.p8, kHex.w8};
            if (pointCount == 27) return {27, kHex.p27, kHex.w27};
            break;
        case GaussElement::kTetrahedron:
            if (pointCount == 4) return {4, kTet4P, kTet4W};
            if (pointCount == 15) return {15, kTet15P, kTet15W};
            break;
        case GaussElement::kWedge:
            if (pointCount == 6) return {6, kWedge6P, kWedge6W};
            if (pointCount == 8) return {8, kWedge8P, kWedge8W};
            if (pointCount == 28) return {28, kWedge28.p, kWedge28.w};
            break;
    }
    return {};
}

// Divides the transposed cofactors by the determinant without testing it. A singular matrix thus
// yields entries that are not finite, and callers must be ready for them.
Mat3 Matrix3Inverse(const Mat3& A) {
    const double d = A[0][0] * (A[1][1] * A[2][2] - A[1][2] * A[2][1]) -
                     A[0][1] * (A[1][0] * A[2][2] - A[1][2] * A[2][0]) +
                     A[0][2] * (A[1][0] * A[2][1] - A[1][1] * A[2][0]);
    Mat3 inv;
    inv[0][0] = (A[1][1] * A[2][2] - A[1][2] * A[2][1]) / d;
    inv[0][1] = (A[0][2] * A[2][1] - A[0][1] * A[2][2]) / d;
    inv[0][2] = (A[0][1] * A[1][2] - A[0][2] * A[1][1]) / d;
    inv[1][0] = (A[1][2] * A[2][0] - A[1][0] * A[2][2]) / d;
    inv[1][1] = (A[0][0] * A[2][2] - A[0][2] * A[2][0]) / d;
    inv[1][2] = (A[0][2] * A[1][0] - A[0][0] * A[1][2]) / d;
    inv[2][0] = (A[1][0] * A[2][1] - A[1][1] * A[2][0]) / d;
    inv[2][1] = (A[0][1] * A[2][0] - A[0][0] * A[2][1]) / d;
    inv[2][2] = (A[0][0] * A[1][1] - A[0][1] * A[1][0]) / d;
    return inv;
}

// J[i][j] is the derivative of global coordinate j along natural direction i. detJ keeps its sign,
// so an element with inverted node order gives a negative value; a zero makes Jinv not finite.
void ElementJacobian(int m, const double (*dN)[3], const KTools::Vec3D* x, Mat3& J, double& detJ, Mat3& Jinv) {
    for (int i = 0; i < 3; ++i) {
        double s0 = 0.0, s1 = 0.0, s2 = 0.0;
        for (int a = 0; a < m; ++a) {
            s0 += dN[a][i] * x[a].x;
            s1 += dN[a][i] * x[a].y;
            s2 += dN[a][i] * x[a].z;
        }
        J[i][0] = s0;
        J[i][1] = s1;
        J[i][2] = s2;
    }
    detJ = J[0][0] * J[1][1] * J[2][2] + J[0][1] * J[1][2] * J[2][0] + J[0][2] * J[1][0] * J[2][1] -
           J[1][1] * J[2][0] * J[0][2] - J[2][1] * J[1][2] * J[0][0] - J[1][0] * J[2][2] * J[0][1];
    Jinv = Matrix3Inverse(J);
}

// Chain rule with the layout of ElementJacobian. dNdx must not overlap dN, since the natural
// derivatives are read again after the first result is stored.
void ShapeGradients(int m, const double (*dN)[3], const Mat3& Jinv, double (*dNdx)[3]) {
    for (int a = 0; a < m; ++a)
        for (int r = 0; r < 3; ++r) dNdx[a][r] = Jinv[r][0] * dN[a][0] + Jinv[r][1] * dN[a][1] + Jinv[r][2] * dN[a][2];
}

// D must be a stiffness despite its type's name, with its rows and columns in the component order
// of strain. The two arrays must be distinct, because strain is read for each row.
void StressFromStrain(const KTools::MatCompliance& D, const double* strain, double* stress) {
    for (int r = 0; r < 6; ++r) {
        double s = 0.0;
        for (int c = 0; c < 6; ++c) s += D(r, c) * strain[c];
        stress[r] = s;
    }
}

// Forms R E R^T, with the new axes in the rows of R and E stored row by row. Shears add both
// off-diagonal terms: with R the identity, E[1] = E[3] = 0.001 gives strain[3] = 0.002. The order
// is xx, yy, zz, xy, yz, xz.
void RotatedEngineeringStrain(const KTools::FullTensor& E, const Mat3& R, double* strain) {
    double L[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0.0;
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) s += R[i][a] * E[3 * a + b] * R[j][b];
            L[i][j] = s;
        }
    strain[0] = L[0][0];
    strain[1] = L[1][1];
    strain[2] = L[2][2];
    strain[3] = L[0][1] + L[1][0];
    strain[4] = L[1][2] + L[2][1];
    strain[5] = L[0][2] + L[2][0];
}

// ---- FlawIntegral ---------------------------------------------------------------------------

FlawIntegral::FlawIntegral(KTools::MaterialTable& materials, double refTemp)
    : materialTable(&materials), refTemperature(refTemp) {}

// Returns null and leaves out untouched when there is no field, so callers can tell that case from
// a filled array. Otherwise out needs room for one value per node id, and nodes missing from the
// field take the reference temperature.
const double* FlawIntegral::StressFreeAt(const StressFreeTemperatures* field, const KTools::List<int>& nodeIds,
                                         double* out) const {
    if (field == nullptr) return nullptr;
    for (int a = 0; a < nodeIds.Count(); ++a) {
        const double* t = field->Find(nodeIds[a]);
        out[a] = t != nullptr ? *t : refTemperature;
    }
    return out;
}

FlawIntegral::~FlawIntegral() { delete fields_; }

// Shared by the instances and atomic, so they can count field builds from several threads.
std::atomic<long> FlawIntegral::fieldBuilds_{0};

// Takes ownership of fields and deletes the previous object, so pointers to the old fields die
// here and the argument must not be the object already held. The generation changes even for null,
// which lets users of the fields notice a replacement; only real objects count as builds.
void FlawIntegral::Replace(CrackTipFields* fields) {
    delete fields_;
    fields_ = fields;
    ++fieldsGeneration_;
    if (fields != nullptr) fieldBuilds_.fetch_add(1, std::memory_order_relaxed);
}

// Points 0 and 1 are the ends of the layer and 2 its middle. The length is the straight distance
// between the ends: (0, 0, 0) and (0, 0, 3) give 3. Fields already built stay as they are.
double FlawIntegral::SetLayer(const KTools::Vec3D (&frontPoints)[3], const KTools::Vec3D (&aheadFace)[8]) {
    for (int i = 0; i < 3; ++i) layerFrontPoints[i] = frontPoints[i];
    for (int i = 0; i < 8; ++i) layerAheadFace[i] = aheadFace[i];
    layerLength = (frontPoints[1] - frontPoints[0]).Length();
    return layerLength;
}

void FlawIntegral::ReadMaterial(int materialId, double temperature) {
    // Copies: the table's answers are valid only until its next query. A matrix the table flags
    // singular must not be used: NaN makes every result built on it "no result".
    bool singular = false;
    stiffness = materialTable->GetStiffness(materialId, layerFrontPoints[2], temperature, &singular);
    bool singularCompliance = false;
    compliance = materialTable->GetCompliance(materialId, layerFrontPoints[2], temperature, &singularCompliance);
    // One flagged matrix spoils both, so no result can mix a usable stiffness with an unusable
    // compliance.
    if (singular || singularCompliance) {
        for (double& v : stiffness.m) v = std::numeric_limits<double>::quiet_NaN();
        for (double& v : compliance.m) v = std::numeric_limits<double>::quiet_NaN();
    }
}

const KTools::MatCompliance& FlawIntegral::MakeFields(int materialId, double temperature, const Mat3& axes) {
    // Row i of axes is local axis i, so the copy transposes: a first axis (0, 1, 0) sets frame[3]
    // = 1.
    double frame[9];  // local unit axes in the columns
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) frame[3 * i + j] = axes[j][i];
    // Must come before the material is read, so that the query uses this layer's axes. Nothing
    // here restores the table's orientation afterwards.
    materialTable->SetGlobalOrientation(frame);
    ReadMaterial(materialId, temperature);
    kind = CrackTipFields::ClassifyCompliance(compliance);
    if (kind == kZSym) {
        Replace(new ZSymCTFields(compliance));
    } else if (kind == kAniso) {
        Replace(new AnisoCTFields(compliance));
    } else {
        // Also the fallback for a class that is neither of the two above.
        Replace(new IsotropicCTFields(compliance));
    }
    return stiffness;
}

// Neither sets an orientation nor classifies the compliance; the caller decides that the material
// is isotropic.
const KTools::MatCompliance& FlawIntegral::MakeIsotropicFields(int materialId, double temperature) {
    ReadMaterial(materialId, temperature);
    Replace(new IsotropicCTFields(compliance));
    return stiffness;
}

const KTools::MatCompliance& FlawIntegral::MakeBiMaterialFields(int materialA, int materialB, double temperature) {
    double EA = 0.0, nuA = 0.0, EB = 0.0, nuB = 0.0;
    materialTable->GetIsotropicConstants(materialA, temperature, EA, nuA);
    materialTable->GetIsotropicConstants(materialB, temperature, EB, nuB);
    // The upper material comes first in the constructor, so B is the side above the crack and A
    // the side below.
    Replace(new IsoBiMatCTFields(EB, EA, nuB, nuA));
    // Read last so that the stored and returned stiffness belongs to A; OtherSideStiffness
    // supplies B.
    ReadMaterial(materialA, temperature);
    return stiffness;
}

// Overwrites the stored matrices that an earlier Make call returned by reference, so copy A's
// stiffness before calling this. The fields are left unchanged.
const KTools::MatCompliance& FlawIntegral::OtherSideStiffness(int, int materialB, double temperature) {
    ReadMaterial(materialB, temperature);
    return stiffness;
}

// Copies the stiffness into stiffnessOut only when something is rebuilt, so the caller must keep
// that object, the ids and the cached temperature between calls. The anisotropic case wins over
// the bimaterial one, and both rebuild on each call without touching the cached temperature.
void FlawIntegral::UpdateMaterial(int step, const FrontLayerIterator& layer, bool singleSection, bool anisotropic,
                                  bool bimaterial, const KTools::FemModel& model, int& materialA, int& materialB,
                                  int& currentMaterialId, double& cachedTemperature,
                                  KTools::MatCompliance& stiffnessOut) {
    const LayerWindow& w = layer.Window();
    const double T = w.temperatures[w.StepIndex(step)].section[1][layer.MidFrontIndex()];
    if (anisotropic) {
        stiffnessOut = MakeFields(materialA, T, layer.FrontAxes());
        return;
    }
    if (bimaterial) {
        stiffnessOut = MakeBiMaterialFields(materialA, materialB, T);
        currentMaterialId = materialA;
        return;
    }
    // With several sections the material can change from layer to layer, so it is taken from the
    // front element; an element that is not found gives id -1. A new material forces a rebuild
    // even at the same temperature.
    if (!singleSection) {
        const KTools::FemModel::Elem* e = model.FindElem(layer.FrontElementId());
        const int id = e != nullptr ? e->section : -1;
        if (id != materialA) {
            materialA = id;
            currentMaterialId = id;
            cachedTemperature = T;
            stiffnessOut = MakeIsotropicFields(id, T);
            return;
        }
    }
    // Exact comparison: steps at 20, 20 and 100 degrees build at the first and third only, if the
    // cache starts at another value. A cache holding NaN never matches and so forces a build.
    if (T == cachedTemperature) return;
    cachedTemperature = T;
    stiffnessOut = MakeIsotropicFields(materialA, T);
}

// Maps the displacement of the upper face alone, relative to the front, to the three factors; it
// does not take the jump between the faces. r must be positive, as the near-tip displacements
// vanish at the front.
Mat3 FlawIntegral::OpeningMatrixInverse(double r) const {
    return Invert3x3(fields_->UnitDisplacementsAt(r, kPiOpen));
}

// Maps the jump, upper minus lower face, to the factors. Both faces are evaluated because with two
// materials they do not move by equal and opposite amounts.
Mat3 FlawIntegral::BiMatOpeningMatrixInverse(double r) const {
    const Mat3 upper = fields_->UnitDisplacementsAt(r, kPiOpen), lower = fields_->UnitDisplacementsAt(r, -kPiOpen);
    Mat3 d;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) d[i][j] = upper[i][j] - lower[i][j];
    return Matrix3Inverse(d);
}

// C is subtracted entry by entry and must use the same layout as the result, direction first and
// component second. A zero C gives the plain gradient.
Mat3 FlawIntegral::ElementFieldGradient(int m, const KTools::Vec3D* v, const double (*dNdx)[3], const Mat3& C) {
    Mat3 G;
    for (int i = 0; i < 3; ++i) {
        double s0 = 0.0, s1 = 0.0, s2 = 0.0;
        for (int a = 0; a < m; ++a) {
            s0 += dNdx[a][i] * v[a].x;
            s1 += dNdx[a][i] * v[a].y;
            s2 += dNdx[a][i] * v[a].z;
        }
        G[i][0] = s0 - C[i][0];
        G[i][1] = s1 - C[i][1];
        G[i][2] = s2 - C[i][2];
    }
    return G;
}

// Since shape function gradients sum to zero over an element, a constant phi gives zero up to
// rounding.
KTools::Vec3D FlawIntegral::ScalarGradient(int m, const double* phi, const double (*dNdx)[3]) {
    KTools::Vec3D g{0.0, 0.0, 0.0};
    for (int a = 0; a < m; ++a) {
        g.x += phi[a] * dNdx[a][0];
        g.y += phi[a] * dNdx[a][1];
        g.z += phi[a] * dNdx[a][2];
    }
    return g;
}

}  // namespace FractureParams
