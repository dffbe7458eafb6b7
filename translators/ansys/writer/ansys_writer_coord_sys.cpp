// LOCAL coordinate systems of a written ANSYS deck: the model's local systems and one system per
// crack-tip frame, whose numbers the J-integral macro refers to; and the ANSYS angles of a frame.
#include <algorithm>
#include <cmath>
#include <iomanip>
#include <numbers>

#include "ktools/fem/coord_sys.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"
#include "translators/common/deck_numbers.hpp"

namespace {

using KTools::FemModel;
using KTools::Vec3D;

// Bit of CoordSys::type marking a nodal rotation system, which the node records carry.
constexpr int kNodalRotationSystem = 16;
// Systems with ids up to this are numbered from their name (or placed above every id).
constexpr int kLastReservedCoordSysId = 10;
// A system whose name gives it no number is written as the highest id plus this.
constexpr int kUnnamedNumberOffset = 11;
// Crack-tip frames are numbered from the highest system number written plus this.
constexpr int kCrackTipNumberOffset = 100;

constexpr const char* kDefaultNamePrefix = "coord_sys_";

// Width and significant digits of the first number of a LOCAL line.
constexpr int kOriginWidth = 15;
constexpr int kLocalPrecision = 8;

bool HasPrefix(const KTools::String& text, const char* prefix)
{
    const int length = static_cast<int>(std::char_traits<char>::length(prefix));
    return text.Length() >= length && std::char_traits<char>::compare(text.CStr(), prefix, length) == 0;
}

double Clamp(double x) { return std::clamp(x, -1.0, 1.0); }

// Whether the angles (a, b, g) in radians reproduce the frame: the axes of the ANSYS rotation,
// as rows, equal r0, r1 and r2 within the tolerance.
bool Reproduces(double a, double b, double g, const Vec3D& r0, const Vec3D& r1, const Vec3D& r2)
{
    constexpr double kTolerance = 1e-4;
    const double ca = std::cos(a), sa = std::sin(a);
    const double cb = std::cos(b), sb = std::sin(b);
    const double cg = std::cos(g), sg = std::sin(g);
    const Vec3D axes[3] = {
        {ca * cb - sg * sb * sa, cb * sg * sa + ca * sb, -cg * sa},
        {-sb * cg, cg * cb, sg},
        {sg * sb * ca + cb * sa, sb * sa - cb * sg * ca, cg * ca},
    };
    const Vec3D given[3] = {r0, r1, r2};
    for (int i = 0; i < 3; ++i) {
        const Vec3D d = axes[i] - given[i];
        if (!(std::abs(d.x) <= kTolerance && std::abs(d.y) <= kTolerance && std::abs(d.z) <= kTolerance))
            return false;
    }
    return true;
}

}  // namespace

Vec3D AnglesFromAxes(const Vec3D& r0, const Vec3D& r1, const Vec3D& r2)
{
    constexpr double kPi = std::numbers::pi;
    // Two candidates for g from r1.z = sin g. A component a rounding step beyond 1 is still
    // the end of the range, not a frame without angles.
    double g[2];
    if (r1.z == 1.0) {
        g[0] = g[1] = kPi / 2.0;
    } else {
        g[0] = std::asin(Clamp(r1.z));
        g[1] = g[0] > 0.0 ? kPi - g[0] : -kPi - g[0];
    }
    double b[4];
    double a[4];
    if (g[0] == g[1]) {
        // cos g = 0: only a + b is fixed, by r0.x; a is taken as 0.
        const double b0 = std::acos(Clamp(r0.x));
        b[0] = b0, b[1] = -b0, b[2] = b0, b[3] = -b0;
        a[0] = a[1] = a[2] = a[3] = 0.0;
    } else {
        const double b0 = std::acos(Clamp(r1.y / std::cos(g[0])));
        const double b1 = std::acos(Clamp(r1.y / std::cos(g[1])));
        const double a0 = std::acos(Clamp(r2.z / std::cos(g[0])));
        const double a1 = std::acos(Clamp(r2.z / std::cos(g[1])));
        b[0] = b0, b[1] = -b0, b[2] = b1, b[3] = -b1;
        a[0] = a0, a[1] = -a0, a[2] = a1, a[3] = -a1;
    }
    // The candidates in the order b slowest, then g, then a; the first that fits is taken. In
    // the LOCAL command's terms b is THXY (about z), g THYZ (about the turned x axis) and a
    // THZX (about the turned y axis), and the angles are answered in that order.
    for (int ib = 0; ib < 4; ++ib) {
        for (int ig = 0; ig < 2; ++ig) {
            for (int ia = 0; ia < 4; ++ia) {
                if (Reproduces(a[ia], b[ib], g[ig], r0, r1, r2))
                    return Vec3D(b[ib] * 180.0 / kPi, g[ig] * 180.0 / kPi, a[ia] * 180.0 / kPi);
            }
        }
    }
    return Vec3D();
}

void AnsysModelWriter::WriteLocalCoordSystems()
{
    // The deck's numbers in the "C" locale whatever the stream was given, a subnormal as 0.
    const DeckNumbers::WritingLocaleScope locale(out);
    out << std::setprecision(kLocalPrecision);

    const int highest = model->highestIds.coordSys;
    int next = highest;
    KTools::Set<int> written;
    for (auto it = model->coordSystems.Begin(); it.Valid(); it.Next()) {
        const FemModel::CoordSys& system = it.Value();
        if (system.id < 1 || (system.type & kNodalRotationSystem) != 0) continue;

        int number = system.id;
        if (system.id <= kLastReservedCoordSysId) {
            number = HasPrefix(system.name, kDefaultNamePrefix)
                         ? AnsysIntField(system.name.CStr() + std::char_traits<char>::length(kDefaultNamePrefix))
                         : 0;
            // A name without a usable number places the system above every id; two such
            // systems must not share a number, or the second would replace the first in ANSYS.
            if (number < 1) {
                number = highest + kUnnamedNumberOffset;
                while (written.Contains(number)) ++number;
            }
            next = std::max(next, number);
        }
        written.Insert(number);

        const int kind = (system.type & FemModel::CoordSys::kSpherical) != 0     ? 2
                         : (system.type & FemModel::CoordSys::kCylindrical) != 0 ? 1
                                                                                 : 0;
        const Vec3D angles = system.GetAngles();
        out << "LOCAL, " << number << ", " << kind << ", " << ' ' << std::setw(kOriginWidth) << system.origin.x << ", "
            << system.origin.y << ", " << system.origin.z << ", " << angles.x << ", " << angles.y << ", " << angles.z
            << '\n';
    }

    int number = next + kCrackTipNumberOffset;
    for (auto it = crackTipFrames.Begin(); it.Valid(); it.Next(), ++number) {
        crackTipCoordSysNumbers.Insert(it.Key(), number);
        const KTools::List<Vec3D>& axes = it.Value();
        const Vec3D angles = axes.Count() >= 3 ? AnglesFromAxes(axes[0], axes[1], axes[2]) : Vec3D();
        out << "LOCAL, " << number << ", 0, " << ' ' << std::setw(kOriginWidth) << 0.0 << ", 0, 0, " << angles.x
            << ", " << angles.y << ", " << angles.z << '\n';
    }
}
