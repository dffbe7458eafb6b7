// The tabulated crack-face tractions: radial in one and two dimensions, and the residual-stress
// profile below treated surfaces.
#include <cmath>
#include <iomanip>
#include <ostream>

#include "ktools/base/except.hpp"
#include "ktools/numeric/interp_func.hpp"
#include "records/tractions/crack_traction.hpp"
#include "records/tractions/crack_traction_lines.hpp"
#include "records/base/section_text.hpp"

using KTools::String;
using KTools::Vec3D;
using namespace CrackTractionLines;

namespace {

const char* const kAxisWords[] = {"X", "Y", "Z"};

// The 2-D table is written in columns of this width at this many significant digits.
constexpr int kTableFieldWidth = 20;
constexpr int kTableDigits = 12;

// Face codes per line of the treated-face list.
constexpr int kFacesPerLine = 10;

const char* AxisWord(int axis)
{
    // Only a caller can set another code; no word would read back as it.
    KEL_ASSERT(axis >= 0 && axis <= 2);
    return kAxisWords[axis];
}

// The AXIS: line: the word must be exactly X, Y or Z.
int ReadAxis(KTools::FileIterator& it)
{
    TakeKey(it, "AXIS:");
    const String& word = it[1];
    for (int axis = 0; axis < 3; ++axis)
        if (word == kAxisWords[axis]) return axis;
    throw CrackTraction::FormatException();
}

// A distance or depth table: "NDATA: " n, then n lines "x y".
void WritePoints(std::ostream& out, const KTools::InterpFunc& table)
{
    out << "NDATA: " << table.points.Count() << '\n';
    for (const KTools::UPair<double>& point : table.points) out << Real(point.first) << ' ' << Real(point.second) << '\n';
}

void ReadPoints(KTools::FileIterator& it, KTools::InterpFunc& table)
{
    TakeKey(it, "NDATA:");
    const int count = CountValue(it);
    table.points.Clear();
    for (int i = 0; i < count; ++i) {
        TakeRow(it, 2);
        const double x = SectionText::ParseReal(it[0]);
        if (std::isnan(x)) throw CrackTraction::FormatException();  // no place in the x order
        table.SetValue(x, SectionText::ParseReal(it[1]));
    }
}

// Every value right-aligned in its column, one blank between columns.
void WriteTableLine(std::ostream& out, const double* values, int count)
{
    for (int i = 0; i < count; ++i) {
        if (i > 0) out << ' ';
        out << std::setw(kTableFieldWidth) << values[i];
    }
    out << '\n';
}

// Axis values: the first `count` tokens of a row; NaN has no place on an axis.
void ReadAxisValues(KTools::FileIterator& it, int count, KTools::List<double>& axisValues)
{
    if (count == 0) return;  // an empty axis has no line
    TakeRow(it, count);
    for (int i = 0; i < count; ++i) {
        const double value = SectionText::ParseReal(it[i]);
        if (std::isnan(value)) throw CrackTraction::FormatException();
        axisValues.Append(value);
    }
}

// Radial distance from, and coordinate along, the axis through the origin; both 0 for a code
// other than X, Y or Z.
void RadialAndAxial(const Vec3D& p, int axis, double& radial, double& axial)
{
    radial = 0.0;
    axial = 0.0;
    if (axis == 0) {
        radial = std::sqrt(p.y * p.y + p.z * p.z);
        axial = p.x;
    } else if (axis == 1) {
        radial = std::sqrt(p.x * p.x + p.z * p.z);
        axial = p.y;
    } else if (axis == 2) {
        radial = std::sqrt(p.x * p.x + p.y * p.y);
        axial = p.z;
    }
}

}  // namespace

// ----- Radial1DCrackTraction ------------------------------------------------------------------

Radial1DCrackTraction::Radial1DCrackTraction() : CrackTraction(kRadial1D) {}

Radial1DCrackTraction::Radial1DCrackTraction(int loadCase, const CftTemperature& temp, const String& amplitudeName)
    : CrackTraction(kRadial1D, loadCase, temp, amplitudeName)
{
}

Radial1DCrackTraction::~Radial1DCrackTraction() = default;

void Radial1DCrackTraction::Write(std::ostream& out) const
{
    const SectionText::StreamScope scope(out);
    out << "AXIS: " << AxisWord(axis) << '\n';
    out << "OFFSET: " << Real(offset.x) << ' ' << Real(offset.y) << ' ' << Real(offset.z) << '\n';
    WritePoints(out, dist);
}

void Radial1DCrackTraction::Read(KTools::FileIterator& it)
try {
    axis = ReadAxis(it);
    offset = Vec3D();
    if (TakeOptionalKey(it, "OFFSET:"))
        offset = Vec3D(SectionText::ParseReal(it[1]), SectionText::ParseReal(it[2]), SectionText::ParseReal(it[3]));
    ReadPoints(it, dist);
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}

double Radial1DCrackTraction::TractionAt(const Vec3D& point) const
{
    const Vec3D d = point - offset;
    double r = 0.0;
    if (axis == 0) {
        r = std::sqrt(d.y * d.y + d.z * d.z);
    } else if (axis == 1) {
        r = std::sqrt(d.x * d.x + d.z * d.z);
    } else if (axis == 2) {
        r = std::sqrt(d.x * d.x + d.y * d.y);
    }
    const int n = dist.points.Count();
    if (n == 0 || !(dist.points[0].first <= r && r <= dist.points[n - 1].first)) return 0.0;
    return dist.Evaluate(r);
}

// ----- Radial2DCrackTraction ------------------------------------------------------------------

Radial2DCrackTraction::Radial2DCrackTraction() : CrackTraction(kRadial2D) {}

Radial2DCrackTraction::Radial2DCrackTraction(int loadCase, const CftTemperature& temp, const String& amplitudeName)
    : CrackTraction(kRadial2D, loadCase, temp, amplitudeName)
{
}

Radial2DCrackTraction::~Radial2DCrackTraction() = default;

void Radial2DCrackTraction::Write(std::ostream& out) const
{
    const SectionText::StreamScope scope(out, kTableDigits);
    out << "AXIS: " << AxisWord(axis) << '\n';
    out << "TABLE: \n";
    const int nr = dist.xs.Count();
    const int na = dist.ys.Count();
    out << nr << ' ' << na << '\n';
    // An empty axis, or rows without columns, get no line: the line reader passes over empty
    // lines, so the reader would take the next line in their place.
    out << KTools::kInterpScaleWords.WordOf(dist.logX != 0 ? 1 : 0).CStr() << '\n';
    if (nr > 0) WriteTableLine(out, dist.xs.begin(), nr);
    out << KTools::kInterpScaleWords.WordOf(dist.logY != 0 ? 1 : 0).CStr() << '\n';
    if (na > 0) WriteTableLine(out, dist.ys.begin(), na);
    if (na == 0) return;
    KTools::List<double> row;
    for (int i = 0; i < nr; ++i) {
        row.Clear();
        for (int j = 0; j < na; ++j) {
            // A cell the table lacks reads as NaN when evaluated; so it is written.
            const double* value = dist.values.Lookup(KTools::InterpTable::CellKey{i, j});
            row.Append(value != nullptr ? *value : std::nan(""));
        }
        WriteTableLine(out, row.begin(), na);
    }
}

void Radial2DCrackTraction::Read(KTools::FileIterator& it)
try {
    axis = ReadAxis(it);
    TakeKey(it, "TABLE:");
    dist = KTools::InterpTable();

    TakeRow(it, 2);
    const int nr = SectionText::ParseInt(it[0]);
    const int na = SectionText::ParseInt(it[1]);
    if (nr < 0 || na < 0) throw FormatException();

    // Any word but LOGARITHMIC means linear; a key or the closing line in its place means the
    // table was cut short.
    TakeRow(it, 1);
    dist.logX = KTools::kInterpScaleWords.CodeOr(it[0], 0);
    ReadAxisValues(it, nr, dist.xs);
    TakeRow(it, 1);
    dist.logY = KTools::kInterpScaleWords.CodeOr(it[0], 0);
    ReadAxisValues(it, na, dist.ys);
    if (na == 0) return;
    for (int i = 0; i < nr; ++i) {
        TakeRow(it, na);
        for (int j = 0; j < na; ++j) dist.values.Insert(KTools::InterpTable::CellKey{i, j}, SectionText::ParseReal(it[j]));
    }
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}

double Radial2DCrackTraction::TractionAt(const Vec3D& point) const
{
    double radial = 0.0;
    double axial = 0.0;
    RadialAndAxial(point, axis, radial, axial);
    if (!dist.InRangeX(radial, tolerance) || !dist.InRangeY(axial, tolerance)) return 0.0;
    return dist.Evaluate(radial, axial);
}

// ----- SurfTreatCrackTraction -----------------------------------------------------------------

SurfTreatCrackTraction::SurfTreatCrackTraction() : CrackTraction(kSurfaceTreat) {}

SurfTreatCrackTraction::SurfTreatCrackTraction(int loadCase, const CftTemperature& temp, const String& amplitudeName)
    : CrackTraction(kSurfaceTreat, loadCase, temp, amplitudeName)
{
}

SurfTreatCrackTraction::~SurfTreatCrackTraction() = default;

void SurfTreatCrackTraction::Write(std::ostream& out) const
{
    const SectionText::StreamScope scope(out);
    WritePoints(out, dist);
    const int count = elem_faces.Count();
    if (count == 0) return;
    out << "ELEM_FACE: " << count << '\n';
    for (int i = 0; i < count; ++i) {
        out << ' ' << elem_faces[i];
        if ((i + 1) % kFacesPerLine == 0 || i + 1 == count) out << '\n';
    }
}

void SurfTreatCrackTraction::Read(KTools::FileIterator& it)
try {
    ReadPoints(it, dist);
    if (!TakeOptionalKey(it, "ELEM_FACE:")) return;
    const int count = CountValue(it);
    elem_faces.Clear();
    // Triangles of other faces would answer for the new ones: built again on first use.
    surface = TreatedSurface();
    for (int read = 0; read < count;) {
        const int onLine = count - read < kFacesPerLine ? count - read : kFacesPerLine;
        TakeRow(it, onLine);
        for (int j = 0; j < onLine; ++j) elem_faces.Append(SectionText::ParseInt(it[j]));
        read += onLine;
    }
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}

double SurfTreatCrackTraction::TractionAt(const Vec3D& point) const { return SurfaceProfileValue(surface, dist, point); }

void SurfTreatCrackTraction::UpdateSimpleMode(const KTools::Dict<int, Vec3D>& nodeCoords)
{
    surface.UpdateSimpleMode(nodeCoords);
}
