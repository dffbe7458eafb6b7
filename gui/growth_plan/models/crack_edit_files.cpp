/*
 * Moves crack surfaces and front points between memory and streams, without any dialog or display.
 * Writers build their output from the mesh and leave it as it is. Readers report bad input through
 * their results: a null surface with a reason, or false with an emptied table. The caller chooses
 * the layout for ReadFrontPoints, normally by passing on what IsFrontFileName says of the path.
 */
#include "gui/growth_plan/models/crack_edit_files.hpp"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <locale>
#include <sstream>

#include "fracture/front_fit/front_file.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/file_iterator.hpp"

using KTools::List;
using KTools::String;
using KTools::Vec3D;

namespace CrackEditFiles {

namespace {

// A decimal number in the "C" locale; text that is no number reads as 0.
double Number(const String& token)
{
    std::istringstream in(token.CStr());
    // Keeps the point as decimal separator even when the program runs under a locale that uses a
    // comma.
    in.imbue(std::locale::classic());
    double value = 0.0;
    in >> value;
    return in.fail() ? 0.0 : value;
}

}  // namespace

void WriteStl(const CrackSurfaceMesh& mesh, std::ostream& out)
{
    // Built apart from the caller's stream so that its locale and format state do not matter.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << "solid\n";
    for (auto it = mesh.faces.Begin(); it.Valid(); it.Next()) {
        const KTools::CubicBezSurf& patch = it.Value().patch;
        // The corner order fixes the facet's orientation and matches CrackEditDrawing::Corner.
        const Vec3D v0 = patch.Evaluate(0.0, 1.0);
        const Vec3D v1 = patch.Evaluate(0.0, 0.0);
        const Vec3D v2 = patch.Evaluate(1.0, 0.0);
        // The normal belongs to the flat corner triangle, not to the curved patch. Corners
        // (0,0,0), (3,0,0), (3,3,3) give (0,-9,9) and, divided by its length,
        // (0,-0.707107,0.707107).
        Vec3D n = (v1 - v0).Cross(v2 - v0);
        const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        n = length > 0.0 ? Vec3D(n.x / length, n.y / length, n.z / length) : Vec3D(0, 0, 0);
        text << "  facet normal " << n.x << ' ' << n.y << ' ' << n.z << '\n';
        text << "    outer loop \n";
        for (const Vec3D* v : {&v0, &v1, &v2}) text << "      vertex " << v->x << ' ' << v->y << ' ' << v->z << '\n';
        text << "    endloop \n";
        text << "  endfacet \n";
    }
    text << "endsolid\n";
    out << text.str();
}

void WriteFlawFile(CrackSurfaceMesh& mesh, std::ostream& out)
{
    // The flaw is a separate object owned here and freed on return.
    const std::unique_ptr<FlawGeometry> flaw = mesh.ToFlawGeometry();
    flaw->Write(out);
}

std::unique_ptr<FlawGeometry> ReadFlawFile(std::istream& in, String& error)
{
    // A malformed file must end here: the editor keeps the surface it has and says why.
    try {
        std::unique_ptr<FlawGeometry> flaw(FlawGeometry::ReadFlawSurf(in));
        if (!flaw) error = "No flaw surface in the file.";
        return flaw;
    } catch (const KTools::FileIterator::NumValuesExc& e) {
        error = e.lineNumber > 0 ? String::Format("Line %d: too few values.", e.lineNumber)
                                 : String("Too few values on a line.");
    } catch (const KTools::ExceptBase& e) {
        // An exception without a message falls back to CaughtText, so the user does not get an
        // empty reason.
        error = e.Message().Length() > 0 ? e.Message() : KTools::CaughtText();
    } catch (...) {  // foreign code's exception: described by CaughtText
        error = KTools::CaughtText();
    }
    return nullptr;
}

bool IsFrontFileName(const String& path) { return path.Extension().ToLower() == String("frt"); }

bool ReadFrontPoints(std::istream& in, bool frontFileLayout, FrontTable& table)
{
    table.Clear();
    if (frontFileLayout) {
        FrontFileData data;
        // Numbering starts at 1: fronts 0 and 1 of a file become 1 and 2 in the table.
        data.nextFront = 1;
        try {
            KTools::FileIterator it(in, 0);
            ReadCrackPropagation(data, it);
        } catch (const std::exception&) {
            table.Clear();
            return false;
        }
        // The choice is made for the whole file, not per front: one front with fitted points is
        // enough to drop the new points of the others.
        table = data.fitPointsByFront.Count() > 0 ? data.fitPointsByFront : data.newPointsByFront;
        return true;
    }
    List<Vec3D> points;
    try {
        KTools::FileIterator it(in, 0);
        // A last line without a line end reaches the end of input but still has values, so the
        // loop stops only when both conditions hold.
        for (it.ReadLine(); !(it.AtEndOfInput() && it.NumValues() == 0); it.ReadLine()) {
            if (it.NumValues() != 3) return false;
            points.Append(Vec3D(Number(it[0]), Number(it[1]), Number(it[2])));
        }
    } catch (const std::exception&) {
        return false;
    }
    // Inserted after the whole list was read, so a bad line leaves the table empty. An empty file
    // succeeds with front 1 holding no points.
    table.Insert(1, points);
    return true;
}

}  // namespace CrackEditFiles
