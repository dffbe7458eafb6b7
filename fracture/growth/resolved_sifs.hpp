#pragma once
// Stress intensity factors resolved on the slip systems of a face-centred cubic crystal: the
// near-tip stresses of a front point's (KI, KII, KIII), taken from the unit near-tip fields at
// radius 1/(2 pi), projected on the twelve octahedral systems {111}<110>, and on each {111} plane
// the in-plane direction of largest shear. Results are factors of the stress intensity kind.
//
// Frames: vectors are in the crack-front frame (x ahead, y the crack-plane normal, z the front
// tangent) unless said otherwise. F is a point's Axes (rows = front axes in model axes); A is the
// material's orientation as the material table keeps it (columns = crystal axes in model axes,
// identity without a coordinate system); R = F A takes crystal vectors into the front frame.
#include "fracture/params/iterators/crack_tip_fields.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/results/material_table.hpp"
#include "ktools/numeric/minimize.hpp"

class CrackGrowth;

namespace ResolvedSifs {

/// Value types of a resolved result.
enum ValueType : int { kShear = 0, kNormal = 1, kRatio = 2 };
/// Senses of a slip direction.
enum Sense : int { kBothSenses = 0, kPositiveSense = 1, kNegativeSense = 2 };

/// The crystal slip table: plane normals and, per plane, three slip directions (not normalised).
extern const KTools::Vec3D kPlaneNormals[4];
extern const KTools::Vec3D kSlipDirections[4][3];

/// The largest-shear result of one front point: entries 0..3 for the planes, entry 4 repeats
/// the plane with the largest shear (the lower plane on equal shears).
struct MaxDirResolved {
    double shear[5] = {};
    double normal[5] = {};
    double angle[5] = {};   ///< radians within the plane, from u towards w
    double alpha[5] = {};   ///< acos(|m_y| / sqrt(m_x^2 + m_y^2)) of the plane normal
    KTools::Vec3D crackDirection[5];
    KTools::Vec3D globalDirection[5];
    KTools::Vec3D materialDirection[5];
};

/// (K, compliance in the front frame) of each load step that takes part.
using LoadItems = KTools::List<KTools::Pair<KTools::Vec3D, KTools::MatCompliance>>;
/// (K, temperature) of each load step that takes part.
using KTempItems = KTools::List<KTools::Pair<KTools::Vec3D, double>>;
using FrontValues = KTools::List<KTools::Pair<double, KTools::Vec3D>>;
using FrontMaxDirs = KTools::List<KTools::Pair<double, MaxDirResolved>>;

/// The crack-tip fields of a compliance given in the front frame (kind 1 z-symmetric, 2
/// anisotropic, otherwise isotropic).
std::unique_ptr<FractureParams::CrackTipFields> FieldsOf(const KTools::MatCompliance& C);

/// (sigma_mm, tau_n, tau_t): normal traction on the plane of unit normal m and the shears along
/// the unit vector n and along n x m, from the stresses sampled on the ray atan2(n_y, n_x).
KTools::Vec3D ResolvedStress(const KTools::Vec3D& m, const KTools::Vec3D& n, const KTools::MatCompliance& C,
                             const KTools::Vec3D& K);
/// The same with fields built beforehand for C.
KTools::Vec3D ResolvedStress(const KTools::Vec3D& m, const KTools::Vec3D& n, const KTools::MatCompliance& C,
                             const FractureParams::CrackTipFields& fields, const KTools::Vec3D& K);
/// The value of a result by type (0 for an unknown type).
double ValueOf(int type, const KTools::Vec3D& resolved);

/// One value per slip direction of the plane (0..3), in slip-table order; (0, 0, 0) for an
/// unknown sense. Material 1 of the table.
KTools::Vec3D SlipSystemValues(int type, int plane, int sense, const KTools::Vec3D& K, KTools::MaterialTable& table,
                               const KTools::Vec3D (&F)[3], const KTools::Vec3D& coord, double temperature);
/// SlipSystemValues for every point of a front (step, front negative from the end).
FrontValues SlipPlaneAlongFront(int type, int plane, int sense, KTools::MaterialTable& table, CrackGrowth& growth,
                                int step, int front, int loadStep, int substep);
/// Planes 0..3 as SlipPlaneAlongFront; plane 4 the largest of the twelve values per point.
FrontValues ResolvedSifAlongFront(int type, int plane, int sense, KTools::MaterialTable& table,
                                  CrackGrowth& growth, int step, int front, int loadStep, int substep);
/// (shear, normal, shear / normal) straight ahead on the crack plane; the ratio 0 for a zero
/// normal value.
KTools::Vec3D CrackPlaneResolved(const KTools::Vec3D& K, KTools::MaterialTable& table, const KTools::Vec3D (&F)[3],
                                 const KTools::Vec3D& coord, double temperature, int material);
/// The direction of largest shear on each {111} plane under the load items acting together.
MaxDirResolved MaxDirAtPoint(const KTempItems& items, KTools::MaterialTable& table, const KTools::Vec3D (&F)[3],
                             const KTools::Vec3D& coord, int material);
/// MaxDirAtPoint for every point of a front; a negative load step superposes every load step
/// of the crack step's map.
FrontMaxDirs MaxDirAlongFront(KTools::MaterialTable& table, CrackGrowth& growth, int step, int front, int loadStep,
                              int substep);

/// Minus the summed shear traction on the plane m along the direction cos(t) u + sin(t) w.
class FindMaxShear : public KTools::FindMinimum {
public:
    FindMaxShear(const KTools::Vec3D& normal, const KTools::Vec3D& axisU, const KTools::Vec3D& axisW,
                 const LoadItems& loadItems)
        : m(normal), u(axisU), w(axisW), items(loadItems)
    {
    }

    double Evaluate(double theta) override;

    struct Result {
        KTools::Vec3D sums;  ///< (sum sigma_mm, sum tau_n, sum tau_t) at the best angle
        double angle = 0.0;
        KTools::Vec3D direction;
    };
    /// Scan in 9-degree steps with 18-degree parabolic windows, refined by Brent's method.
    Result Search();

    /// Fields built once per load item (same answers); null: one field object per evaluation.
    const KTools::List<std::unique_ptr<FractureParams::CrackTipFields>>* sharedFields = nullptr;

    KTools::Vec3D m, u, w;
    const LoadItems& items;

private:
    KTools::Vec3D lastSums_;
};

/// MaxDirAtPoint's per-plane searches over ready load items; fieldsPerItem builds the fields once
/// per item instead of once per evaluation.
MaxDirResolved MaxDirOfItems(const LoadItems& items, const double (&R)[3][3], const KTools::Vec3D (&F)[3],
                             bool fieldsPerItem = false);

}  // namespace ResolvedSifs
