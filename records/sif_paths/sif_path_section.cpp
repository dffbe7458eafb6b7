// The section "SIF_PATH_DATA" of a SifPath.
#include <iomanip>
#include <istream>
#include <ostream>

#include "records/history/crack_growth.hpp"
#include "records/base/section_text.hpp"
#include "records/sif_paths/sif_path.hpp"

namespace {

using KTools::FileIterator;
using KTools::String;
using KTools::Vec3D;

// Doubles of the section: 15 significant digits, right-aligned in 22 characters.
constexpr int kDigits = 15;
constexpr int kFieldWidth = 22;
// Continuation lines of the front frame are indented by this many blanks.
const char* const kFrameIndent = "               ";

// A per-results-step value as the section stores it: the marker of a missing value in place of
// the in-memory one (which would not survive 15 digits: it would read back as infinity).
double SectionValue(double value) { return value == kNoValue ? SifPath::kMissingInSection : value; }
double MemoryValue(double value) { return value == SifPath::kMissingInSection ? kNoValue : value; }

void PutReal(std::ostream& out, double value) { out << std::setw(kFieldWidth) << value; }

void PutVec(std::ostream& out, const Vec3D& v)
{
    PutReal(out, v.x);
    out << ' ';
    PutReal(out, v.y);
    out << ' ';
    PutReal(out, v.z);
}

void PutValueLines(std::ostream& out, const char* key, const KTools::List<double>& values)
{
    for (const double value : values) {
        out << key;
        PutReal(out, SectionValue(value));
        out << '\n';
    }
}

Vec3D ReadVec(FileIterator& it, int first)
{
    return Vec3D(SectionText::ParseReal(it[first]), SectionText::ParseReal(it[first + 1]),
                 SectionText::ParseReal(it[first + 2]));
}

// Whether the current line ends the lines of an entry: the next entry's or the section's end.
bool IsBlockEnd(FileIterator& it) { return it[0] == "CRACK_FRONT_DATA:" || it[0] == "}"; }

// The flag bit of a value an entry carries, or 0 for the missing marker.
int PresentBit(double value, int bit) { return value == SifPath::kMissingInSection ? 0 : bit; }

}  // namespace

void SifPath::Write(std::ostream& out) const
{
    {
        const SectionText::StreamScope scope(out, kDigits);
        out << "SIF_PATH_DATA\n{\n";
        out << "VERSION: " << kVersion << '\n';
        out << "CUM_LENGTH: ";
        PutReal(out, TotalLength());
        out << '\n';
        if (hasStartPoint) {
            out << "START_POINT: ";
            PutVec(out, startPoint);
            out << '\n';
        }
        if (hasStartLength) {
            out << "START_LENGTH: ";
            PutReal(out, startLength);
            out << '\n';
        }
        out << "NUM_POINTS: " << entries.Count() << '\n';
        for (int i = 0; i < entries.Count(); ++i) {
            const SifEntry& entry = entries[i];
            out << "  CRACK_FRONT_DATA: " << i << ' ' << entry.ks.Count() << ' ' << entry.front << '\n';
            if ((valueFlags & kNPosFlag) != 0) out << "  NORMALIZED_COORD: " << entry.nPos << '\n';
            if ((valueFlags & kCoordFlag) != 0) {
                out << "  CARTESIAN_COORD: ";
                PutVec(out, entry.coord);
                out << '\n';
            }
            if ((valueFlags & kAxesFlag) != 0) {
                out << "  FRONT_FRAME: ";
                PutVec(out, entry.axes[0]);
                out << '\n' << kFrameIndent;
                PutVec(out, entry.axes[1]);
                out << '\n' << kFrameIndent;
                PutVec(out, entry.axes[2]);
                out << '\n';
            }
            if ((valueFlags & kKFlags) != 0) {
                for (const Vec3D& k : entry.ks) {
                    out << "  K: ";
                    PutVec(out, Vec3D(SectionValue(k.x), SectionValue(k.y), SectionValue(k.z)));
                    out << '\n';
                }
            }
            if ((valueFlags & kJFlag) != 0) PutValueLines(out, "  J: ", entry.js);
            if ((valueFlags & kTFlag) != 0) PutValueLines(out, "  T: ", entry.ts);
            if ((valueFlags & kTempFlag) != 0) PutValueLines(out, "  TEMP: ", entry.temps);
        }
        out << "}\n";
    }
    // Sections written after this one on the same stream inherit its precision.
    out.precision(kDigits);
}

void SifPath::Read(std::istream& in)
{
    FileIterator it(in, 0);
    Read(it);
}

void SifPath::Read(FileIterator& it)
try {
    entries.Clear();
    valueFlags = 0;

    it.NextLine();
    if (it[0] == "SIF_PATH_DATA") it.NextLine();  // the bracket line is taken unexamined

    it.NextLine();
    if (!(it[0] == "VERSION:")) throw SPFormatException();
    const int version = SectionText::ParseInt(it[1]);
    if (version > kVersion) throw SPVersionException();

    it.NextLine();
    if (version >= 2 && it[0] == "CUM_LENGTH:") it.NextLine();  // recomputed, never read

    if (it[0] == "START_POINT:") {
        hasStartPoint = true;
        startPoint = ReadVec(it, 1);
    } else {
        hasStartPoint = false;
        it.PushBackLine();
    }

    it.NextLine();
    if (it[0] == "START_LENGTH:") {
        hasStartLength = true;
        startLength = SectionText::ParseReal(it[1]);
    } else {
        hasStartLength = false;
        it.PushBackLine();
    }

    it.NextLine();
    if (!(it[0] == "NUM_POINTS:")) throw SPFormatException();
    const int count = SectionText::ParseInt(it[1]);

    for (int n = 0; n < count; ++n) {
        SifEntry entry;
        it.NextLine();
        if (!(it[0] == "CRACK_FRONT_DATA:")) throw SPFormatException();
        entry.front = SectionText::ParseInt(it[3]);

        // Every entry adds the kinds it carries: a kind taken from the first entry alone lost
        // the K values of later entries on the next write.
        for (;;) {
            it.NextLine();
            // Lines without tokens are skipped, so an empty current line is the input's end.
            if (it.NumValues() == 0) throw SPFormatException();
            const String key = it[0];
            if (IsBlockEnd(it)) {
                it.PushBackLine();
                break;
            }
            if (key == "NORMALIZED_COORD:") {
                entry.nPos = SectionText::ParseReal(it[1]);
                valueFlags |= kNPosFlag;
            } else if (key == "CARTESIAN_COORD:") {
                entry.coord = ReadVec(it, 1);
                valueFlags |= kCoordFlag;
            } else if (key == "FRONT_FRAME:") {
                entry.axes[0] = ReadVec(it, 1);
                for (int a = 1; a < 3; ++a) {
                    it.NextLine();
                    if (IsBlockEnd(it)) throw SPFormatException();  // the frame's lines carry no key
                    entry.axes[a] = ReadVec(it, 0);
                }
                valueFlags |= kAxesFlag;
            } else if (key == "K:") {
                const Vec3D k = ReadVec(it, 1);
                entry.ks.Append(Vec3D(MemoryValue(k.x), MemoryValue(k.y), MemoryValue(k.z)));
                valueFlags |= PresentBit(k.x, kKIFlag) | PresentBit(k.y, kKIIFlag) | PresentBit(k.z, kKIIIFlag);
            } else if (key == "J:" || key == "T:" || key == "TEMP:") {
                const double value = SectionText::ParseReal(it[1]);
                KTools::List<double>& values = key == "J:" ? entry.js : key == "T:" ? entry.ts : entry.temps;
                const int bit = key == "J:" ? kJFlag : key == "T:" ? kTFlag : kTempFlag;
                values.Append(MemoryValue(value));
                valueFlags |= PresentBit(value, bit);
            }
            // Any other line is passed over.
        }
        entries.Append(std::move(entry));
    }

    it.NextLine();
    if (!(it[0] == "}")) throw SPFormatException();
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}
