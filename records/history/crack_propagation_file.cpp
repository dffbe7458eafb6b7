#include "records/history/crack_propagation_file.hpp"

#include <fstream>
#include <iomanip>
#include <locale>

#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "records/history/crack_growth.hpp"

namespace {

using KTools::Vec3D;

// Field width and significant digits of every coordinate and value.
constexpr int kFieldWidth = 22;
constexpr int kDigits = 15;

// Radians to degrees with the value of pi the file has always been written with.
constexpr double kPi = 3.141592653589793;

void PutValue(std::ostream& out, double value) { out << std::setw(kFieldWidth) << value; }

void PutPoint(std::ostream& out, const Vec3D& p)
{
    out << "    ";
    PutValue(out, p.x);
    out << ' ';
    PutValue(out, p.y);
    out << ' ';
    PutValue(out, p.z);
    out << '\n';
}

void WritePropagationBlock(const CrackGrowth& history, std::ostream& out)
{
    const int frontCount = history.steps.Count() > 0 ? history.steps[-1].fronts.Count() : 0;
    out << "CRACK_PROPAGATION\n{\nVERSION: 1\nNUM_CRACK_FRONTS: " << frontCount << '\n';
    for (int i = 0; i < frontCount; ++i) {
        const CrackFront& front = history.steps[-1].fronts[i];
        const int pointCount = front.points.Count();
        out << "OLD_FRT_PTS: " << i << ' ' << pointCount << '\n';
        for (const FrontPoint& point : front.points) PutPoint(out, point.Coord);
        out << "NEW_FRT_PTS: " << i << ' ' << pointCount << '\n';
        for (int p = 0; p < pointCount; ++p) PutPoint(out, history.GetExtendedPoint(-1, i, p));
        out << "FIT_FRT_PTS: " << i << ' ' << front.FitFrt.Count() << '\n';
        for (const Vec3D& point : front.FitFrt) PutPoint(out, point);
    }
    out << "}\n";
}

void WriteKinkBlock(const CrackGrowth& history, std::ostream& out)
{
    const int frontCount = history.steps.Count() > 0 ? history.steps[-1].fronts.Count() : 0;
    out << "CRACK_FRONT_KINK_ANGLE_EXTENSION\n{\nVERSION: 1\nNUM_CRACK_FRONTS: " << frontCount << '\n';
    for (int i = 0; i < frontCount; ++i) {
        const CrackFront& front = history.steps[-1].fronts[i];
        const int pointCount = front.points.Count();
        out << "KINK_ANGLES: " << i << ' ' << pointCount << '\n';
        for (const FrontPoint& point : front.points) {
            PutValue(out, point.KAng * 180.0 / kPi);
            out << '\n';
        }
        // The count is the point count; the values are the fitting extensions, however many.
        out << "EXTENSION: " << i << ' ' << pointCount << '\n';
        for (double extension : front.FitExt) {
            PutValue(out, extension);
            out << '\n';
        }
    }
    out << "}\n";
}

}  // namespace

bool WriteCrackPropagationFile(const CrackGrowth& history, const KTools::String& fileName)
{
    std::ofstream out(fileName.CStr(), std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out) return false;
    out.imbue(std::locale::classic());
    out.precision(kDigits);
    WritePropagationBlock(history, out);
    WriteKinkBlock(history, out);
    out.close();
    return !out.fail();
}
