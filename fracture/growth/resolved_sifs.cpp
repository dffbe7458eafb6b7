/*
 * Projects the mixed-mode stress intensity factors of crack-front points onto crystal slip planes,
 * using the crack-tip fields of the material's compliance. All work is done in the front frame:
 * the table receives the point's axes, the compliance is read, crystal vectors are rotated in, and
 * K becomes one normal and two shear components. One path evaluates fixed slip directions, the
 * other searches each plane for the direction of largest shear summed over load items. The
 * material table is shared state whose orientation is overwritten point by point, so it must be
 * set before a compliance is read.
 */
#include "fracture/growth/resolved_sifs.hpp"

#include <algorithm>
#include <cmath>

#include "records/history/crack_growth.hpp"
#include "records/base/load_step_map.hpp"

namespace ResolvedSifs {

using FractureParams::CrackTipFields;
using KTools::MatCompliance;
using KTools::Vec3D;

// Row p of both tables belongs together: each direction is perpendicular to its normal, e.g.
// (1,-1,-1).(1,1,0) = 0. The vectors are not unit length, so they are normalised before use.
const Vec3D kPlaneNormals[4] = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
const Vec3D kSlipDirections[4][3] = {
    {{0, 1, -1}, {-1, 0, 1}, {1, -1, 0}},
    {{0, -1, 1}, {-1, 0, -1}, {1, 1, 0}},
    {{0, 1, 1}, {1, 0, -1}, {-1, -1, 0}},
    {{0, -1, -1}, {1, 0, 1}, {-1, 1, 0}},
};

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
// At this radius sqrt(2 pi r) is 1, so the singular factor drops out of the unit stresses.
constexpr double kSampleRadius = 0.15915494309189535;  // 1 / (2 pi)

Vec3D Apply(const double (&M)[3][3], const Vec3D& v) {
    return {M[0][0] * v.x + M[0][1] * v.y + M[0][2] * v.z, M[1][0] * v.x + M[1][1] * v.y + M[1][2] * v.z,
            M[2][0] * v.x + M[2][1] * v.y + M[2][2] * v.z};
}

Vec3D ApplyTransposed(const double (&M)[3][3], const Vec3D& v) {
    return {M[0][0] * v.x + M[1][0] * v.y + M[2][0] * v.z, M[0][1] * v.x + M[1][1] * v.y + M[2][1] * v.z,
            M[0][2] * v.x + M[1][2] * v.y + M[2][2] * v.z};
}

// Gives the point's frame to the table: later compliances are in the front frame.
void SetFrame(KTools::MaterialTable& table, const Vec3D (&F)[3]) {
    double frame[9];  // the table's layout: local unit axes in the columns
    for (int i = 0; i < 3; ++i) {
        const Vec3D& row = F[i];
        frame[0 + i] = row.x;
        frame[3 + i] = row.y;
        frame[6 + i] = row.z;
    }
    table.SetGlobalOrientation(frame);
}

// R = F A: crystal vectors into the front frame. A material without a coordinate system has its
// crystal axes along the model axes.
void CrystalToFront(KTools::MaterialTable& table, int material, const Vec3D (&F)[3], double (&R)[3][3]) {
    double axes[9];
    table.GetOrientation(material, axes);
    // All nine entries zero means no coordinate system; the identity then replaces them, since a
    // zero matrix would collapse every plane normal to zero.
    bool zero = true;
    for (double v : axes) zero = zero && v == 0.0;
    if (zero) {
        for (int i = 0; i < 9; ++i) axes[i] = (i % 4 == 0) ? 1.0 : 0.0;
    }
    for (int i = 0; i < 3; ++i) {
        const double f[3] = {F[i].x, F[i].y, F[i].z};
        // Column j of axes is crystal axis j in model coordinates, so R[i][j] is the dot product
        // of front axis i with crystal axis j.
        for (int j = 0; j < 3; ++j) R[i][j] = f[0] * axes[j] + f[1] * axes[3 + j] + f[2] * axes[6 + j];
    }
}

// The point's K and temperature of results step index (0 and 0 when it has none).
KTools::Pair<Vec3D, double> PointItem(const FrontPoint& p, int index) {
    KTools::Pair<Vec3D, double> item;
    if (index >= 0 && (p.mask & FrontPoint::kKs) != 0 && index < p.Ks.Count()) item.first = p.Ks[index];
    if (index >= 0 && (p.mask & FrontPoint::kTemp) != 0 && index < p.Temp.Count()) item.second = p.Temp[index];
    return item;
}

}  // namespace

std::unique_ptr<CrackTipFields> FieldsOf(const MatCompliance& C) {
    const int kind = CrackTipFields::ClassifyCompliance(C);
    if (kind == FractureParams::kZSym) return std::make_unique<FractureParams::ZSymCTFields>(C);
    if (kind == FractureParams::kAniso) return std::make_unique<FractureParams::AnisoCTFields>(C);
    return std::make_unique<FractureParams::IsotropicCTFields>(C);
}

// Builds the fields for a single call; loops over directions should use the overload below, which
// takes them ready made.
Vec3D ResolvedStress(const Vec3D& m, const Vec3D& n, const MatCompliance& C, const Vec3D& K) {
    const std::unique_ptr<CrackTipFields> fields = FieldsOf(C);
    return ResolvedStress(m, n, C, *fields, K);
}

// Here m is the unit plane normal and n a unit direction in that plane. The result holds the
// normal component, the shear along n and the shear along n x m, in that order.
Vec3D ResolvedStress(const Vec3D& m, const Vec3D& n, const MatCompliance& C, const CrackTipFields& fields,
                     const Vec3D& K) {
    const double theta = std::atan2(n.y, n.x);
    const FractureParams::Mat53 unit = fields.UnitStressesAt(kSampleRadius, theta);
    // Square root of the length of n projected on the x-y plane: 1 for a direction normal to the
    // front, 0 for one along it.
    const double d = std::pow(n.x * n.x + n.y * n.y, 0.25);
    double s5[5];  // xx, yy, xy, yz, xz
    for (int c = 0; c < 5; ++c) s5[c] = d * (unit[c][0] * K.x + unit[c][1] * K.y + unit[c][2] * K.z);
    // Zero strain along the front gives szz. For an isotropic compliance, C20 = C21 = -nu/E and
    // C22 = 1/E, this reduces to nu (sxx + syy).
    const double szz = -(C(2, 0) * s5[0] + C(2, 1) * s5[1] + C(2, 3) * s5[2] + C(2, 4) * s5[3] + C(2, 5) * s5[4]) /
                       C(2, 2);
    const double sigma[3][3] = {{s5[0], s5[2], s5[4]}, {s5[2], s5[1], s5[3]}, {s5[4], s5[3], szz}};
    const Vec3D t = n.Cross(m);
    const Vec3D sm = Apply(sigma, m);
    return {m.Dot(sm), n.Dot(sm), t.Dot(sm)};
}

double ValueOf(int type, const Vec3D& r) {
    const double shear = std::sqrt(r.y * r.y + r.z * r.z);
    switch (type) {
    case kShear: return shear;
    case kNormal: return r.x;
    // The ratio keeps the sign of the normal component, and a zero normal component gives 0
    // instead of a division by zero.
    case kRatio: return r.x == 0.0 ? 0.0 : shear / r.x;
    default: return 0.0;
    }
}

Vec3D SlipSystemValues(int type, int plane, int sense, const Vec3D& K, KTools::MaterialTable& table,
                       const Vec3D (&F)[3], const Vec3D& coord, double temperature) {
    if (plane < 0 || plane > 3 || sense < 0 || sense > 2) return {};
    SetFrame(table, F);
    const MatCompliance C = table.GetCompliance(1, coord, temperature);
    double R[3][3];
    CrystalToFront(table, 1, F, R);
    const std::unique_ptr<CrackTipFields> fields = FieldsOf(C);
    const Vec3D m = Apply(R, kPlaneNormals[plane].Normalized());
    double out[3];
    for (int j = 0; j < 3; ++j) {
        const Vec3D s = Apply(R, kSlipDirections[plane][j].Normalized());
        const double plus = ValueOf(type, ResolvedStress(m, s, C, *fields, K));
        // Reversing s also moves the sampling angle by 180 degrees, to the other side of the crack
        // tip, so this value is not simply a sign change of the first.
        const double minus = ValueOf(type, ResolvedStress(m, s * -1.0, C, *fields, K));
        out[j] = sense == kPositiveSense ? plus : sense == kNegativeSense ? minus : std::max(plus, minus);
    }
    return {out[0], out[1], out[2]};
}

FrontValues SlipPlaneAlongFront(int type, int plane, int sense, KTools::MaterialTable& table, CrackGrowth& growth,
                                int step, int front, int loadStep, int substep) {
    FrontValues out;
    const LoadStepMap& map = growth.GetLoadStepMap(step);
    const int index = map.GetStepIndex(loadStep, substep);
    const CrackFront& f = growth.steps[step].fronts[front];
    for (int i = 0; i < f.points.Count(); ++i) {
        const FrontPoint& p = f.points[i];
        const KTools::Pair<Vec3D, double> item = PointItem(p, index);
        out.Append({p.NPos, SlipSystemValues(type, plane, sense, item.first, table, p.Axes, p.Coord, item.second)});
    }
    return out;
}

// Plane 4 asks for the largest of the twelve values over all planes and directions, returned in x
// with y and z zero. Other values go straight through, and those outside 0 to 3 yield zero
// vectors.
FrontValues ResolvedSifAlongFront(int type, int plane, int sense, KTools::MaterialTable& table, CrackGrowth& growth,
                                  int step, int front, int loadStep, int substep) {
    if (plane != 4) return SlipPlaneAlongFront(type, plane, sense, table, growth, step, front, loadStep, substep);
    FrontValues planes[4];
    for (int p = 0; p < 4; ++p)
        planes[p] = SlipPlaneAlongFront(type, p, sense, table, growth, step, front, loadStep, substep);
    FrontValues out;
    for (int i = 0; i < planes[0].Count(); ++i) {
        // Starting from an actual value rather than 0 keeps the maximum right when all twelve are
        // negative, as ratios can be.
        double best = planes[0][i].second.x;
        for (int p = 0; p < 4; ++p) {
            const Vec3D& v = planes[p][i].second;
            for (double x : {v.x, v.y, v.z}) best = x > best ? x : best;
        }
        out.Append({planes[0][i].first, Vec3D(best, 0.0, 0.0)});
    }
    return out;
}

Vec3D CrackPlaneResolved(const Vec3D& K, KTools::MaterialTable& table, const Vec3D (&F)[3], const Vec3D& coord,
                         double temperature, int material) {
    SetFrame(table, F);
    const MatCompliance C = table.GetCompliance(material, coord, temperature);
    // The crack plane has normal y and growth direction x. The returned order is shear, normal,
    // ratio, whereas ResolvedStress puts the normal component first.
    const Vec3D r = ResolvedStress({0.0, 1.0, 0.0}, {1.0, 0.0, 0.0}, C, K);
    const double shear = std::sqrt(r.y * r.y + r.z * r.z);
    return {shear, r.x, r.x == 0.0 ? 0.0 : shear / r.x};
}

// Components are summed with their signs before the magnitude is taken, so shears of 3 and -3 from
// two items cancel. The magnitude is negated because Search minimises, and the sums stay in
// lastSums_ until the next evaluation.
double FindMaxShear::Evaluate(double theta) {
    const Vec3D n = u * std::cos(theta) + w * std::sin(theta);
    double normal = 0.0, sn = 0.0, st = 0.0;
    for (int i = 0; i < items.Count(); ++i) {
        const Vec3D r = sharedFields != nullptr
                            ? ResolvedStress(m, n, items[i].second, *(*sharedFields)[i], items[i].first)
                            : ResolvedStress(m, n, items[i].second, items[i].first);
        normal += r.x;
        sn += r.y;
        st += r.z;
    }
    lastSums_ = {normal, sn, st};
    return -std::sqrt(sn * sn + st * st);
}

// Scans the full circle in 9 degree steps with a sliding triple b, a, f at i, i + 9 and i + 18.
// The last triple reaches 369 degrees, so a peak at 0 is still bracketed.
FindMaxShear::Result FindMaxShear::Search() {
    Result out;
    out.direction = u;
    double best = 0.0;
    double b = Evaluate(0.0);
    double a = Evaluate(9.0 * kDeg);
    for (int i = 0; i <= 351; i += 9) {
        const double f = Evaluate((i + 18) * kDeg);
        // Quadratic coefficient of the parabola through the triple, (b - 2a + f) / 162; zero means
        // the three samples are collinear and there is no vertex.
        const double g = b * 0.00617284 - a * 0.0123457 + f * 0.00617284;
        if (g != 0.0) {
            // Vertex offset from i in degrees. With b = -1, a = -2, f = -1, g is 0.0123 and x is
            // 9, the middle sample. The last test below admits only parabolas that open upwards,
            // whose vertex is a minimum.
            const double x = -(a * 0.222222 - b * 0.166667 - f * 0.055556) / (2.0 * g);
            if (x >= 0.0 && x <= 18.0 && a < 0.5 * (f + b)) {
                const double t = Minimize(i * kDeg, (i + 9) * kDeg, (i + 18) * kDeg, 0.00015707963267948965);
                // Evaluating again at t makes lastSums_ belong to the accepted angle, not to the
                // last trial of the minimiser.
                const double h = -Evaluate(t);
                if (h > best) {
                    best = h;
                    out.angle = t;
                    out.sums = lastSums_;
                }
            }
        }
        b = a;
        a = f;
    }
    out.direction = u * std::cos(out.angle) + w * std::sin(out.angle);
    return out;
}

MaxDirResolved MaxDirOfItems(const LoadItems& items, const double (&R)[3][3], const Vec3D (&F)[3],
                             bool fieldsPerItem) {
    // Fields depend on the item's compliance and not on the plane, so one set serves all four
    // searches. It must outlive them, as each search holds only a pointer to it.
    KTools::List<std::unique_ptr<CrackTipFields>> shared;
    if (fieldsPerItem)
        for (int i = 0; i < items.Count(); ++i) shared.Append(FieldsOf(items[i].second));
    const double Fm[3][3] = {{F[0].x, F[0].y, F[0].z}, {F[1].x, F[1].y, F[1].z}, {F[2].x, F[2].y, F[2].z}};
    MaxDirResolved out;
    for (int p = 0; p < 4; ++p) {
        const Vec3D m = Apply(R, kPlaneNormals[p].Normalized());
        const double len = std::sqrt(m.x * m.x + m.z * m.z);
        // The line where the plane meets the crack plane, with u_x <= 0. A slip plane parallel
        // to the crack plane meets it nowhere: any in-plane axis serves, -x is taken.
        Vec3D u(-1.0, 0.0, 0.0);
        if (len > 0.0) u = m.z < 0.0 ? Vec3D(m.z / len, 0.0, -m.x / len) : Vec3D(-m.z / len, 0.0, m.x / len);
        // m, u and w are orthonormal, so the search angle runs in the slip plane from u towards w.
        const Vec3D w = m.Cross(u);
        FindMaxShear search(m, u, w, items);
        if (fieldsPerItem) search.sharedFields = &shared;
        const FindMaxShear::Result r = search.Search();
        out.shear[p] = std::sqrt(r.sums.y * r.sums.y + r.sums.z * r.sums.z);
        out.normal[p] = r.sums.x;
        out.angle[p] = r.angle;
        const double my = std::clamp(m.y, -1.0, 1.0);
        const double inPlane = std::sqrt(m.x * m.x + my * my);
        // Angle between the y axis and the projection of m on the x-y plane, from 0 to 90 degrees;
        // m = (1,1,1)/sqrt(3) gives 45. The min keeps rounding from pushing acos out of its
        // domain, and a normal along the front gives 90.
        out.alpha[p] = inPlane > 0.0 ? std::acos(std::min(1.0, std::fabs(my) / inPlane)) : 0.5 * kPi;
        out.crackDirection[p] = r.direction;
        // Front frame to model axes is F transposed; model axes to crystal axes A transposed,
        // so that the crystal direction is R^T applied to the front-frame direction.
        out.globalDirection[p] = ApplyTransposed(Fm, r.direction);
        out.materialDirection[p] = ApplyTransposed(R, r.direction);
    }
    int best = 0;
    for (int p = 1; p < 4; ++p)
        if (out.shear[p] > out.shear[best]) best = p;
    out.shear[4] = out.shear[best];
    out.normal[4] = out.normal[best];
    out.angle[4] = out.angle[best];
    out.alpha[4] = out.alpha[best];
    out.crackDirection[4] = out.crackDirection[best];
    out.globalDirection[4] = out.globalDirection[best];
    out.materialDirection[4] = out.materialDirection[best];
    return out;
}

MaxDirResolved MaxDirAtPoint(const KTempItems& items, KTools::MaterialTable& table, const Vec3D (&F)[3],
                             const Vec3D& coord, int material) {
    SetFrame(table, F);
    double R[3][3];
    CrystalToFront(table, material, F, R);
    LoadItems loads;
    for (int i = 0; i < items.Count(); ++i)
        loads.Append({items[i].first, table.GetCompliance(material, coord, items[i].second)});
    return MaxDirOfItems(loads, R, F);
}

FrontMaxDirs MaxDirAlongFront(KTools::MaterialTable& table, CrackGrowth& growth, int step, int front, int loadStep,
                              int substep) {
    FrontMaxDirs out;
    const LoadStepMap& map = growth.GetLoadStepMap(step);
    KTools::List<int> indices;
    if (loadStep < 0) {
        // A negative load step selects all of them, numbered from 1, at the same substep; their
        // shears are then summed in the search. A step the point has no K for enters as zero K and
        // adds nothing.
        for (int j = 1; j <= map.NumLoadSteps(); ++j) indices.Append(map.GetStepIndex(j, substep));
    } else {
        indices.Append(map.GetStepIndex(loadStep, substep));
    }
    const CrackFront& f = growth.steps[step].fronts[front];
    for (int i = 0; i < f.points.Count(); ++i) {
        const FrontPoint& p = f.points[i];
        KTempItems items;
        for (int k = 0; k < indices.Count(); ++k) items.Append(PointItem(p, indices[k]));
        out.Append({p.NPos, MaxDirAtPoint(items, table, p.Axes, p.Coord, 1)});
    }
    return out;
}

}  // namespace ResolvedSifs
