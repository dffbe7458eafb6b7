#include "records/fronts/edge_extract_params.hpp"

#include <istream>
#include <ostream>

#include "ktools/io/file_iterator.hpp"
#include "records/base/section_text.hpp"

namespace {

using KTools::FileIterator;
using KTools::Vec3D;

const char* BoolWord(bool value) { return value ? "TRUE" : "FALSE"; }

bool IsTrueWord(const KTools::String& token) { return token.ToUpper() == "TRUE"; }

// Takes the next line; its first token must be the key. Returns the value token.
const KTools::String& KeyValue(FileIterator& it, const char* key)
{
    it.NextLine();
    if (!(it[0] == key)) throw EEFormatException();
    return it[1];
}

void WritePoint(std::ostream& out, const Vec3D& p) { out << ' ' << p.x << ' ' << p.y << ' ' << p.z; }

}  // namespace

void EdgeExtractParams::Write(std::ostream& out) const
{
    // The reals follow the precision in force on the stream (the database file's earlier
    // sections decide it); only the locale and the format flags are made plain.
    const SectionText::StreamScope scope(out, out.precision());
    // A line needs both of its points, its flag and its tolerance; a record whose lists
    // disagree writes the lines it holds whole.
    int lines = retain_lines.Count() / 2;
    if (retain_infinite_extent.Count() < lines) lines = retain_infinite_extent.Count();
    if (retain_tolerance.Count() < lines) lines = retain_tolerance.Count();

    out << "EDGE_EXTRACT_PARAMS\n(\nVERSION: " << kVersion << '\n';
    out << "KINK_ANGLE: " << kink_angle << '\n';
    out << "DO_PLANAR_SEED: " << BoolWord(do_planar_seed) << '\n';
    out << "PLANAR_ANGLE: " << planar_angle << '\n';
    out << "MIN_PLANAR_FACETS: " << planar_facets << '\n';
    out << "NUM_RETAIN_LINES: " << lines << '\n';
    for (int i = 0; i < lines; ++i) {
        out << "   ";  // with the blank before the first coordinate, four
        WritePoint(out, retain_lines[2 * i]);
        WritePoint(out, retain_lines[2 * i + 1]);
        out << ' ' << BoolWord(retain_infinite_extent[i]) << ' ' << retain_tolerance[i] << '\n';
    }
    out << ")\n";
}

void EdgeExtractParams::Read(std::istream& in)
{
    FileIterator it(in, 0);
    try {
        it.NextLine();
        if (it[0] == "EDGE_EXTRACT_PARAMS") it.NextLine();  // the bracket line is not examined

        if (SectionText::ParseInt(KeyValue(it, "VERSION:")) != kVersion) throw EEVersionException();
        kink_angle = SectionText::ParseReal(KeyValue(it, "KINK_ANGLE:"));
        do_planar_seed = IsTrueWord(KeyValue(it, "DO_PLANAR_SEED:"));
        planar_angle = SectionText::ParseReal(KeyValue(it, "PLANAR_ANGLE:"));
        planar_facets = SectionText::ParseInt(KeyValue(it, "MIN_PLANAR_FACETS:"));
        const int lines = SectionText::ParseInt(KeyValue(it, "NUM_RETAIN_LINES:"));

        retain_lines.Clear();
        retain_infinite_extent.Clear();
        retain_tolerance.Clear();
        for (int i = 0; i < lines; ++i) {
            it.NextLine();
            if (it.NumValues() < 8) throw FileIterator::NumValuesExc(it);
            double v[6];
            for (int j = 0; j < 6; ++j) v[j] = SectionText::ParseReal(it[j]);
            retain_lines.Append(Vec3D(v[0], v[1], v[2]));
            retain_lines.Append(Vec3D(v[3], v[4], v[5]));
            retain_infinite_extent.Append(IsTrueWord(it[6]));
            retain_tolerance.Append(SectionText::ParseReal(it[7]));
        }

        it.NextLine();
        if (!(it[0] == ")")) throw EEFormatException();
    } catch (SectionText::SectionReadError& error) {
        error.Locate(it);  // the place where the read stopped, for the message
        throw;
    }
}
