#include "records/fronts/crack_data_files.hpp"

#include <fstream>
#include <initializer_list>
#include <istream>
#include <numbers>
#include <utility>

#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/platform.hpp"
#include "records/fronts/crack_front_ids.hpp"
#include "records/base/section_text.hpp"

namespace {

using KTools::FileIterator;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

constexpr const char* kNoValueWord = "NO_DBL";

void Warn(const char* format, const char* argument)
{
    KTools::Logger::Instance().Warning(KTools::Translate(format), argument);
}

void Warn(const char* format, int count, const String& where)
{
    KTools::Logger::Instance().Warning(KTools::Translate(format), count, where.CStr());
}

// A number as atof reads it; the no-value word reads as the no-value marker.
double Number(const String& token)
{
    if (token == kNoValueWord) return kNoValue;
    return SectionText::ParseReal(token);
}

bool IsNumber(const String& token) { return token == kNoValueWord || SectionText::IsRealText(token); }

// Degrees to radians; the no-value marker stays what it is.
double Radians(double degrees)
{
    if (degrees == kNoValue) return kNoValue;
    return degrees * std::numbers::pi / 180.0;
}

// Appends a crack step without fronts, named when the name is not empty.
void AppendNamedStep(CrackGrowth& growth, const String& name)
{
    CrackStep step;
    if (!name.IsEmpty()) {
        step.Name = name;
        step.mask |= CrackStep::kName;
    }
    growth.steps.Append(std::move(step));
}

// The column readers: the header line gives every column its kind, every further line is one
// point.
void ReadColumns(std::istream& in, CrackFront& front, bool growthData, const String& fileName = String())
{
    front.mask = 0;
    front.points.Clear();

    FileIterator it(in, 0);
    it.SetFileName(fileName);
    it.NextLine();
    List<CrackDataFiles::FileDataTypes> kinds;
    for (int i = 0; i < it.NumValues(); ++i) kinds.Append(CrackDataFiles::ColumnKind(it[i], growthData));

    int coordColumns = 0;
    int axisColumns = 0;
    int pointMask = 0;
    using Kind = CrackDataFiles;
    for (const CrackDataFiles::FileDataTypes kind : kinds) {
        if (kind == Kind::kFileNPos) pointMask |= FrontPoint::kNPos;
        if (kind == Kind::kFileAngle) pointMask |= FrontPoint::kKAng;
        if (kind == Kind::kFileExtension) pointMask |= FrontPoint::kExt;
        if (kind >= Kind::kFileCrdX && kind <= Kind::kFileCrdZ) coordColumns |= 1 << (kind - Kind::kFileCrdX);
        if (kind >= Kind::kFileE1X && kind <= Kind::kFileE3Z) axisColumns |= 1 << (kind - Kind::kFileE1X);
        if (kind >= Kind::kFileKI && kind <= Kind::kFileKIII) pointMask |= FrontPoint::kKs;
        if (kind == Kind::kFileJ) pointMask |= FrontPoint::kJs;
        if (kind == Kind::kFileT) pointMask |= FrontPoint::kTs;
    }
    if (coordColumns == 0x7) pointMask |= FrontPoint::kCoord;
    if (axisColumns == 0x1FF) pointMask |= FrontPoint::kAxes;

    int shortRows = 0;
    int longRows = 0;
    int wordValues = 0;
    // Where each kind of fault first occurs, for its warning.
    String firstShort;
    String firstLong;
    String firstWord;
    for (it.NextLine(); it.NumValues() > 0; it.NextLine()) {
        FrontPoint point;
        point.mask = pointMask;
        Vec3D k;
        const int values = it.NumValues();
        if (values < kinds.Count() && shortRows++ == 0) firstShort = it.Where();
        if (values > kinds.Count() && longRows++ == 0) firstLong = it.Where();  // beyond the header the values have no column
        const int used = values < kinds.Count() ? values : kinds.Count();
        for (int i = 0; i < used; ++i) {
            const CrackDataFiles::FileDataTypes kind = kinds[i];
            if (kind == CrackDataFiles::kFileOther || kind == CrackDataFiles::kFileUnusedGrowth) continue;
            const String& token = it[i];
            if (!IsNumber(token) && wordValues++ == 0) firstWord = it.Where();
            const double value = Number(token);
            switch (kind) {
            case CrackDataFiles::kFileNPos: point.NPos = value; break;
            case CrackDataFiles::kFileAngle: point.KAng = growthData ? Radians(value) : value; break;
            case CrackDataFiles::kFileExtension: point.Ext = value; break;
            case CrackDataFiles::kFileCrdX: point.Coord.x = value; break;
            case CrackDataFiles::kFileCrdY: point.Coord.y = value; break;
            case CrackDataFiles::kFileCrdZ: point.Coord.z = value; break;
            case CrackDataFiles::kFileKI: k.x = value; break;
            case CrackDataFiles::kFileKII: k.y = value; break;
            case CrackDataFiles::kFileKIII: k.z = value; break;
            case CrackDataFiles::kFileJ: point.Js.Append(value); break;
            case CrackDataFiles::kFileT: point.Ts.Append(value); break;
            default: {
                // One of the nine axis components: axis (code - 8) / 3, component (code - 8) % 3.
                const int axis = (kind - CrackDataFiles::kFileE1X) / 3;
                const int component = (kind - CrackDataFiles::kFileE1X) % 3;
                Vec3D& v = point.Axes[axis];
                (component == 0 ? v.x : component == 1 ? v.y : v.z) = value;
                break;
            }
            }
        }
        if (!growthData) point.Ks.Append(k);
        front.points.Append(std::move(point));
    }

    if (shortRows > 0) Warn("Crack data table: %d rows have fewer values than columns, the first at %s", shortRows, firstShort);
    if (longRows > 0)
        Warn("Crack data table: %d rows have more values than columns; the extra values are ignored, the first at %s",
             longRows, firstLong);
    if (wordValues > 0) Warn("Crack data table: %d values are not plain numbers, the first at %s", wordValues, firstWord);
}

// Takes the next line, which must hold exactly `count` tokens.
void ExpectTokens(FileIterator& it, int count)
{
    it.NextLine();
    if (it.NumValues() != count) throw CrackDataFiles::FCGFormatException();
}

// Takes the next line, whose first token must be `key`.
void ExpectKey(FileIterator& it, const char* key)
{
    it.NextLine();
    if (!(it[0] == key)) throw CrackDataFiles::FCGFormatException();
}

Vec3D VectorOfLine(FileIterator& it) { return Vec3D(Number(it[0]), Number(it[1]), Number(it[2])); }

}  // namespace

CrackDataFiles::FileDataTypes CrackDataFiles::ColumnKind(const String& name, bool growthData)
{
    static const char* const kCoordAndAxes[] = {"Crd-x", "Crd-y", "Crd-z", "e1-x", "e1-y", "e1-z",
                                                "e2-x",  "e2-y",  "e2-z",  "e3-x", "e3-y", "e3-z"};
    if (name == "npos") return kFileNPos;
    if (name == "Angle") return kFileAngle;
    for (int i = 0; i < 12; ++i)
        if (name == kCoordAndAxes[i]) return static_cast<FileDataTypes>(kFileCrdX + i);
    if (growthData) {
        if (name == "Extension") return kFileExtension;
        if (name == "DK_eff_equiv" || name == "R_eff") return kFileUnusedGrowth;
    } else {
        if (name == "KI") return kFileKI;
        if (name == "KII") return kFileKII;
        if (name == "KIII") return kFileKIII;
        if (name == "J") return kFileJ;
        if (name == "T") return kFileT;
    }
    return kFileOther;
}

bool CrackDataFiles::ReadGrowthColumns(std::istream& in, CrackFront& front)
{
    ReadColumns(in, front, true);
    return true;
}

bool CrackDataFiles::ReadSifColumns(std::istream& in, CrackFront& front)
{
    ReadColumns(in, front, false);
    return true;
}

void CrackDataFiles::ReadStepFronts(FileIterator& it, List<CrackFront>& fronts)
try {
    fronts.Clear();
    ExpectKey(it, "STEP_CRACK_DATA");
    it.NextLine();  // the opening bracket, not examined

    ExpectKey(it, "VERSION:");
    if (SectionText::ParseInt(it[1]) > kStepDataVersion) throw FCGVersionException();

    for (const char* optional : {"DESCRIPTION:", "FILENAME:"}) {
        it.NextLine();
        if (!(it[0] == optional)) it.PushBackLine();
    }

    ExpectKey(it, "NUM_CRACK_FRONTS:");
    const int frontCount = SectionText::ParseInt(it[1]);
    for (int f = 0; f < frontCount; ++f) {
        fronts.AppendDefault();
        CrackFront& front = fronts[-1];
        ExpectKey(it, "CRACK_FRONT:");
        front.ID = SectionText::ParseInt(it[1]);  // the value only: the ID bit stays clear
        const int pointCount = SectionText::ParseInt(it[2]);
        for (int p = 0; p < pointCount; ++p) {
            front.points.AppendDefault();
            FrontPoint& point = front.points[-1];
            point.mask = FrontPoint::kNPos | FrontPoint::kKs | FrontPoint::kJs | FrontPoint::kCoord |
                         FrontPoint::kAxes | FrontPoint::kKAng | FrontPoint::kExt;

            ExpectTokens(it, 4);
            point.NPos = Number(it[0]);
            const int kLines = SectionText::ParseInt(it[1]);
            for (int k = 0; k < kLines; ++k) {
                ExpectTokens(it, 4);
                point.Ks.Append(VectorOfLine(it));
                point.Js.Append(Number(it[3]));
            }
            ExpectTokens(it, 3);
            point.Coord = VectorOfLine(it);
            for (Vec3D& axis : point.Axes) {
                ExpectTokens(it, 3);
                axis = VectorOfLine(it);
            }
            ExpectTokens(it, 4);
            point.KAng = Radians(Number(it[0]));
            point.Ext = Number(it[1]);
            for (int unused = 0; unused < 3; ++unused) ExpectTokens(it, 3);
        }
    }

    it.NextLine();
    if (it[0] == "CRACKFRONTIDS") {
        it.PushBackLine();
        CrackFrontIds ids;  // read to pass over it; the step keeps no identifiers
        ids.Read(it);
        it.NextLine();
    }
    if (!(it[0] == ")")) throw FCGFormatException();
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}

bool CrackDataFiles::ReadFrontDataFile(const String& fileName, CrackGrowth& growth)
{
    // Only a regular file: a pipe would block the read for ever, a directory fails the stream,
    // and a device such as /dev/zero never ends.
    if (!KTools::FileExists(fileName.CStr())) {
        Warn("Cannot open crack data file %s", fileName.CStr());
        return false;
    }
    std::ifstream in(fileName.CStr(), std::ios::binary);
    if (!in) {
        Warn("Cannot open crack data file %s", fileName.CStr());
        return false;
    }
    // Extensions are compared without regard to case: "front.CGP" is a growth-data table.
    const String extension = fileName.Extension().ToLower();
    if (extension == "cgp" || extension == "sif") {
        CrackFront front;
        try {
            ReadColumns(in, front, extension == "cgp", fileName);
        } catch (const FileIterator::LineTooLongExc& e) {
            KTools::Logger::Instance().Warning("%s", e.what());
            Warn("Error reading crack data file %s", fileName.CStr());
            return false;
        }
        AppendNamedStep(growth, fileName.BaseName());
        growth.steps[-1].fronts.Append(std::move(front));
        return true;
    }
    if (extension == "osif") {
        List<CrackFront> fronts;
        FileIterator it(in, 0);
        it.SetFileName(fileName);
        // Whatever the block's fault, the history is left as it was; the log names the line.
        auto fail = [&](const char* reason) {
            KTools::Logger::Instance().Warning("%s: %s", it.Where().CStr(), reason);
            Warn("Error reading crack data file %s", fileName.CStr());
            return false;
        };
        try {
            ReadStepFronts(it, fronts);
        } catch (const FCGFormatException&) {
            return fail("unexpected text in the crack data block");
        } catch (const FCGVersionException&) {
            return fail("crack data block of a newer version");
        } catch (const FileIterator::NumValuesExc&) {
            return fail("a value is missing");
        } catch (const FileIterator::LineTooLongExc& e) {
            return fail(e.what());
        } catch (const CrackFrontIds::FormatException&) {
            return fail("unexpected text in the front identifiers");
        } catch (const CrackFrontIds::VersionException&) {
            return fail("front identifiers of another version");
        }
        AppendNamedStep(growth, fileName.BaseName());
        for (CrackFront& front : fronts) growth.steps[-1].fronts.Append(std::move(front));
        return true;
    }
    Warn("Unknown kind of crack data file %s", fileName.CStr());
    return false;
}
