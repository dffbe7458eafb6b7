// The section "CRACK_GROWTH_DATA" and the growth-history file body: CrackGrowth's entry points
// and the readers and writers of the four record wrappers.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <istream>
#include <ostream>
#include <utility>

#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/round_trip_numbers.hpp"
#include "records/history/crack_growth.hpp"
#include "records/history/crack_growth_wrappers.hpp"
#include "records/base/section_text.hpp"

namespace {

using KTools::FileIterator;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

// Doubles of the section are printed with at least this many significant digits ("%.8g"), more
// where a value needs them to read back unchanged (RoundTripNumPut).
constexpr int kSectionPrecision = 8;

// A front reader reserves room for the announced points up to this many at once, so that a
// corrupt count cannot ask for an absurd block before a single point has been read.
constexpr int kMaxPointReserve = 4096;

// The word that stands for kNoValue in the result lists of a point.
constexpr const char* kNoValueWord = "NO_DBL";

template <class Record, auto Member>
void* AddressOf(Record& record)
{
    return &(record.*Member);
}

template <class T, class Record>
T& FieldOf(const FieldDesc<Record>& desc, Record& record)
{
    return *static_cast<T*>(desc.field(record));
}

template <class T, class Record>
const T& FieldOf(const FieldDesc<Record>& desc, const Record& record)
{
    // The accessor only forms the member's address; nothing is written through it here.
    return *static_cast<const T*>(desc.field(const_cast<Record&>(record)));
}

template <class Record>
void AddEntry(List<FieldDesc<Record>>& table, int bit, const char* keyword, int kind, void* (*field)(Record&))
{
    FieldDesc<Record> entry;
    entry.bit = bit;
    entry.keyword = keyword;
    entry.kind = kind;
    entry.field = field;
    table.Append(entry);
}

template <class Record>
void BuildKeywordTable(const List<FieldDesc<Record>>& table, KTools::Dict<String, int>& byKeyword)
{
    if (byKeyword.Count() > 0) return;
    for (int i = 0; i < table.Count(); ++i) byKeyword.Insert(table[i].keyword, i);
}

void BuildWordTable(const List<CodeWord>& words, KTools::Dict<String, int>& codes)
{
    if (codes.Count() > 0) return;
    for (const CodeWord& entry : words) codes.Insert(entry.second, entry.first);
}

// Lines without tokens are passed over, so a current line without a token (the iterator
// answers one empty token for it) means the input has ended.
bool AtEnd(FileIterator& it) { return it[0].IsEmpty(); }

// The field name of a key line: its first token without the last character (the colon).
String FieldName(const String& key) { return String(key.CStr(), key.Length() - 1); }

void Warn(const char* format, const String& argument)
{
    KTools::Logger::Instance().Warning(KTools::Translate(format), argument.CStr());
}

// A number of a point's result list: "NO_DBL" or as atof reads it.
double PointReal(const String& token)
{
    if (token == kNoValueWord) return kNoValue;
    return SectionText::ParseReal(token);
}

bool IsPointNumber(const String& token) { return token == kNoValueWord || SectionText::IsRealText(token); }

void PutPointReal(std::ostream& out, double value)
{
    if (value == kNoValue) out << ' ' << kNoValueWord;
    else out << ' ' << value;
}

void PutVec3D(std::ostream& out, const Vec3D& v) { out << ' ' << v.x << ' ' << v.y << ' ' << v.z; }

Vec3D ReadVec3D(FileIterator& it, int first)
{
    // Token first + 2 is asked for first, so a short line fails before anything is parsed.
    const double z = SectionText::ParseReal(it[first + 2]);
    return Vec3D(SectionText::ParseReal(it[first]), SectionText::ParseReal(it[first + 1]), z);
}

// A text as one line of the section: line ends inside it would end the field line and let the
// rest be read as lines of their own, so they are written as blanks.
String LineText(const String& text)
{
    const char* chars = text.CStr();
    bool clean = true;
    for (const char* c = chars; *c != '\0'; ++c)
        if (*c == '\n' || *c == '\r') clean = false;
    if (clean) return text;
    String out(text);
    out.Replace('\n', ' ');
    out.Replace('\r', ' ');
    return out;
}

// The value tokens of a line (token 1 on) joined by single blanks; empty when there are none.
String JoinValues(FileIterator& it)
{
    String joined;
    const int n = it.NumValues();
    for (int i = 1; i < n; ++i) {
        if (i > 1) joined += ' ';
        joined += it[i];
    }
    return joined;
}

// A fraction in thousandths as written: fraction x 1000 truncated toward zero. A value that is
// itself a whole number of thousandths (as every value read back is) gives that number even
// where the product rounds just below it, so a re-written section does not drift.
int FractionThousandths(double fraction)
{
    if (std::isnan(fraction)) return 0;
    const double scaled = std::trunc(fraction * 1000.0);
    if (scaled >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (scaled <= static_cast<double>(INT_MIN)) return INT_MIN;
    const int thousandths = static_cast<int>(scaled);
    if (thousandths < INT_MAX && (thousandths + 1) / 1000.0 == fraction) return thousandths + 1;
    if (thousandths > INT_MIN && (thousandths - 1) / 1000.0 == fraction) return thousandths - 1;
    return thousandths;
}

FractionalPart ParseFraction(const String& token)
{
    FractionalPart part;
    const int colon = token.Find(':');
    if (colon < 0) {
        part.name = token;
        part.fraction = SectionText::ParseInt(token) / 1000.0;
    } else {
        part.name = token.Substring(0, colon);
        part.fraction = SectionText::ParseInt(token.Substring(colon + 1, -1)) / 1000.0;
    }
    return part;
}

// A 64-bit count as written (decimal) and read (through a double, truncated toward zero).
std::int64_t ParseInt64(const String& token)
{
    const double value = std::trunc(SectionText::ParseReal(token));
    if (std::isnan(value)) return 0;
    if (value >= 9223372036854775807.0) return INT64_MAX;
    if (value <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<std::int64_t>(value);
}

const String* WordOf(const List<CodeWord>& words, int code)
{
    for (const CodeWord& entry : words)
        if (entry.first == code) return &entry.second;
    return nullptr;
}

// The word of a code; a code without a word is written as its number, which reads back.
void PutWord(std::ostream& out, const List<CodeWord>& words, int code)
{
    const String* word = WordOf(words, code);
    if (word != nullptr) out << ' ' << word->CStr();
    else out << ' ' << code;
}

// The code of a word, or of a number written for a code without a word; false for any other
// token (after a warning).
bool CodeOf(const KTools::Dict<String, int>& codes, const String& token, int& code)
{
    if (const int* found = codes.Lookup(token)) {
        code = *found;
        return true;
    }
    if (SectionText::IsIntText(token)) {
        code = SectionText::ParseInt(token);
        return true;
    }
    Warn("Unrecognized option: %s", token);
    return false;
}

}  // namespace

// --- Point -----------------------------------------------------------------------------------

FrontPointWrapper::FrontPointWrapper()
{
    using P = FrontPoint;
    List<FieldDesc<P>>& t = FrontPointDesc;
    AddEntry(t, P::kNPos, "NPos", kDouble, &AddressOf<P, &P::NPos>);
    AddEntry(t, P::kKs, "Ks", kVec3DList, &AddressOf<P, &P::Ks>);
    AddEntry(t, P::kGs, "Gs", kVec3DList, &AddressOf<P, &P::Gs>);
    AddEntry(t, P::kJs, "Js", kDoubleList, &AddressOf<P, &P::Js>);
    AddEntry(t, P::kTs, "Ts", kDoubleList, &AddressOf<P, &P::Ts>);
    AddEntry(t, P::kTemp, "Temp", kDoubleList, &AddressOf<P, &P::Temp>);
    AddEntry(t, P::kCoord, "Coord", kVec3D, &AddressOf<P, &P::Coord>);
    AddEntry<P>(t, P::kAxes, "Axes", kAxes, [](P& p) -> void* { return &p.Axes[0]; });
    AddEntry(t, P::kKAng, "KAng", kDouble, &AddressOf<P, &P::KAng>);
    AddEntry(t, P::kExt, "Ext", kDouble, &AddressOf<P, &P::Ext>);
    AddEntry(t, P::kNodeId, "NodeId", kInt, &AddressOf<P, &P::NodeId>);
    AddEntry<P>(t, P::kSectId, "SectId", kShortPair, [](P& p) -> void* { return &p.SectId[0]; });
    AddEntry(t, P::kCODs, "CODs", kVec3DList, &AddressOf<P, &P::CODs>);
    AddEntry(t, P::kDcPoint, "DcPoint", kVec3D, &AddressOf<P, &P::DcPoint>);
    // The entry addresses the first modulus only: the section keeps the first of the two.
    AddEntry<P>(t, P::kModuli, "Moduli", kDouble, [](P& p) -> void* { return &p.Moduli[0]; });
    AddEntry(t, P::kYS, "YS", kDouble, &AddressOf<P, &P::YS>);
    AddEntry(t, P::kDepth, "DEPTH", kDouble, &AddressOf<P, &P::DEPTH>);
    AddEntry(t, P::kEPJs, "EPJs", kTable, &AddressOf<P, &P::EPJs>);
    AddEntry(t, P::kFExt, "FExt", kFractionList, &AddressOf<P, &P::FExt>);
    AddEntry(t, P::kFAng, "FAng", kFractionList, &AddressOf<P, &P::FAng>);
    AddEntry(t, P::kCGM, "CGM", kString, &AddressOf<P, &P::CGM>);
    AddEntry(t, P::kTGM, "TGM", kString, &AddressOf<P, &P::TGM>);
}

void FrontPointWrapper::Read(FrontPoint& point, FileIterator& it) { ReadRecord(point, it); }

void FrontPointWrapper::ReadRecord(FrontPoint& point, FileIterator& it)
try {
    BuildKeywordTable(FrontPointDesc, byKeyword_);
    point = FrontPoint();
    for (;;) {
        if (AtEnd(it)) {
            it.NextLine();
            return;
        }
        const String key = it[0];
        if (key == "ENDFP") {
            it.NextLine();
            return;
        }
        if (const int* at = byKeyword_.Lookup(FieldName(key))) {
            const FieldDesc<FrontPoint>& desc = FrontPointDesc[*at];
            point.mask |= desc.bit;
            ReadField(desc, point, it);
        } else {
            Warn("Unrecognized option: %s", key);
        }
        it.NextLine();
    }
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}

void FrontPointWrapper::ReadField(const FieldDesc<FrontPoint>& desc, FrontPoint& point, FileIterator& it) const
{
    switch (desc.kind) {
    case kInt:
        FieldOf<std::int32_t>(desc, point) = SectionText::ParseInt(it[1]);
        break;
    case kDouble:
        FieldOf<double>(desc, point) = PointReal(it[1]);
        break;
    case kVec3D: {
        const double z = PointReal(it[3]);
        FieldOf<Vec3D>(desc, point) = Vec3D(PointReal(it[1]), PointReal(it[2]), z);
        break;
    }
    case kString:
        FieldOf<String>(desc, point) = it.NumValues() > 1 ? it[1] : String();
        break;
    case kDoubleList: {
        const int n = it.NumValues();
        List<double> values(n - 1);
        for (int i = 1; i < n; ++i) values.Append(PointReal(it[i]));
        FieldOf<List<double>>(desc, point) = std::move(values);
        break;
    }
    case kVec3DList: {
        const int n = it.NumValues();
        // Values come three at a time: a short last vector is a missing token.
        if ((n - 1) % 3 != 0) throw FileIterator::NumValuesExc(it);
        List<Vec3D> vectors((n - 1) / 3);
        for (int i = 1; i + 2 < n; i += 3)
            vectors.Append(Vec3D(PointReal(it[i]), PointReal(it[i + 1]), PointReal(it[i + 2])));
        FieldOf<List<Vec3D>>(desc, point) = std::move(vectors);
        break;
    }
    case kFractionList: {
        const int n = it.NumValues();
        List<FractionalPart> parts;
        for (int i = 1; i < n; ++i) parts.Append(ParseFraction(it[i]));
        FieldOf<List<FractionalPart>>(desc, point) = std::move(parts);
        break;
    }
    case kTable: {
        const int rows = SectionText::ParseInt(it[1]);
        List<List<double>> table;
        for (int r = 0; r < rows; ++r) {
            it.NextLine();
            // A row is a line of numbers. Anything else means the table holds fewer rows than
            // its count (a cut-off file, a count gone wrong): taking the line as a row would
            // read its words as zeros.
            const int n = AtEnd(it) ? 0 : it.NumValues();
            if (n == 0) throw CrackGrowth::FormatException(it.Line());
            List<double> row(n);
            for (int i = 0; i < n; ++i) {
                const String& token = it[i];
                if (!IsPointNumber(token)) throw CrackGrowth::FormatException(it.Line());
                row.Append(PointReal(token));
            }
            table.Append(std::move(row));
        }
        FieldOf<List<List<double>>>(desc, point) = std::move(table);
        break;
    }
    case kAxes: {
        Vec3D* axes = &FieldOf<Vec3D>(desc, point);
        const String& last = it[9];  // a short line fails before anything is stored
        const double lastValue = SectionText::ParseReal(last);
        axes[0] = ReadVec3D(it, 1);
        axes[1] = ReadVec3D(it, 4);
        axes[2] = Vec3D(SectionText::ParseReal(it[7]), SectionText::ParseReal(it[8]), lastValue);
        break;
    }
    case kShortPair: {
        std::int16_t* pair = &FieldOf<std::int16_t>(desc, point);
        pair[0] = static_cast<std::int16_t>(SectionText::ParseInt(it[1]));
        // The writer leaves the second out when it is 0, so a line without it means 0, not the
        // -1 of a new point: "SectId: 1" must read back as it was written.
        pair[1] = it.NumValues() > 2 ? static_cast<std::int16_t>(SectionText::ParseInt(it[2])) : 0;
        break;
    }
    case kDoublePair: {
        double* pair = &FieldOf<double>(desc, point);
        pair[0] = PointReal(it[1]);
        if (it.NumValues() > 2) pair[1] = PointReal(it[2]);
        break;
    }
    default:
        break;
    }
}

void FrontPointWrapper::Write(const FrontPoint& point, std::ostream& out) const
{
    const SectionText::StreamScope scope(out, kSectionPrecision);
    WriteRecord(point, out);
}

void FrontPointWrapper::WriteRecord(const FrontPoint& point, std::ostream& out) const
{
    for (const FieldDesc<FrontPoint>& desc : FrontPointDesc) {
        if ((point.mask & desc.bit) == 0) continue;
        out << desc.keyword.CStr() << ':';
        switch (desc.kind) {
        case kInt:
            out << ' ' << FieldOf<std::int32_t>(desc, point);
            break;
        case kDouble:
            out << ' ' << FieldOf<double>(desc, point);
            break;
        case kVec3D:
            PutVec3D(out, FieldOf<Vec3D>(desc, point));
            break;
        case kString: {
            const String& text = FieldOf<String>(desc, point);
            if (!text.IsEmpty()) out << ' ' << LineText(text).CStr();
            break;
        }
        case kDoubleList:
            for (double v : FieldOf<List<double>>(desc, point)) PutPointReal(out, v);
            break;
        case kVec3DList:
            for (const Vec3D& v : FieldOf<List<Vec3D>>(desc, point)) {
                PutPointReal(out, v.x);
                PutPointReal(out, v.y);
                PutPointReal(out, v.z);
            }
            break;
        case kFractionList:
            for (const FractionalPart& part : FieldOf<List<FractionalPart>>(desc, point))
                out << ' ' << LineText(part.name).CStr() << ':' << FractionThousandths(part.fraction);
            break;
        case kTable: {
            // An empty row would be an empty line, which readers pass over: such rows are left
            // out (and not counted), so the rows that follow stay rows.
            const List<List<double>>& table = FieldOf<List<List<double>>>(desc, point);
            int rows = 0;
            for (const List<double>& row : table)
                if (row.Count() > 0) ++rows;
            out << ' ' << rows;
            for (const List<double>& row : table) {
                if (row.Count() == 0) continue;
                out << '\n';
                for (double v : row) PutPointReal(out, v);
            }
            break;
        }
        case kAxes: {
            const Vec3D* axes = &FieldOf<Vec3D>(desc, point);
            for (int i = 0; i < 3; ++i) PutVec3D(out, axes[i]);
            break;
        }
        case kShortPair: {
            const std::int16_t* pair = &FieldOf<std::int16_t>(desc, point);
            out << ' ' << pair[0];
            if (pair[1] != 0) out << ' ' << pair[1];
            break;
        }
        case kDoublePair: {
            const double* pair = &FieldOf<double>(desc, point);
            out << ' ' << pair[0];
            if (pair[1] != 0.0) out << ' ' << pair[1];
            break;
        }
        default:
            break;
        }
        out << '\n';
    }
    out << "ENDFP\n";
}

void FrontPointWrapper::MergePoint(FrontPoint& to, const FrontPoint& from) const
{
    for (const FieldDesc<FrontPoint>& desc : FrontPointDesc) {
        if ((from.mask & desc.bit) == 0) continue;
        to.mask |= desc.bit;
        switch (desc.kind) {
        case kInt:
            FieldOf<std::int32_t>(desc, to) = FieldOf<std::int32_t>(desc, from);
            break;
        case kDouble:
            FieldOf<double>(desc, to) = FieldOf<double>(desc, from);
            break;
        case kVec3D:
            FieldOf<Vec3D>(desc, to) = FieldOf<Vec3D>(desc, from);
            break;
        case kString:
            FieldOf<String>(desc, to) = FieldOf<String>(desc, from);
            break;
        case kDoubleList:
            FieldOf<List<double>>(desc, to) = FieldOf<List<double>>(desc, from);
            break;
        case kVec3DList:
            FieldOf<List<Vec3D>>(desc, to) = FieldOf<List<Vec3D>>(desc, from);
            break;
        case kFractionList:
            FieldOf<List<FractionalPart>>(desc, to) = FieldOf<List<FractionalPart>>(desc, from);
            break;
        case kTable:
            FieldOf<List<List<double>>>(desc, to) = FieldOf<List<List<double>>>(desc, from);
            break;
        case kAxes:
            std::copy_n(&FieldOf<Vec3D>(desc, from), 3, &FieldOf<Vec3D>(desc, to));
            break;
        case kShortPair:
            std::copy_n(&FieldOf<std::int16_t>(desc, from), 2, &FieldOf<std::int16_t>(desc, to));
            break;
        case kDoublePair:
            std::copy_n(&FieldOf<double>(desc, from), 2, &FieldOf<double>(desc, to));
            break;
        default:
            break;
        }
    }
}

// --- Front -----------------------------------------------------------------------------------

CrackFrontWrapper::CrackFrontWrapper()
{
    using F = CrackFront;
    List<FieldDesc<F>>& t = CrackFrontDesc;
    AddEntry(t, F::kID, "ID", kInt, &AddressOf<F, &F::ID>);
    AddEntry(t, F::kStart, "Start", kVec3D, &AddressOf<F, &F::Start>);
    AddEntry(t, F::kStop, "Stop", kVec3D, &AddressOf<F, &F::Stop>);
    AddEntry(t, F::kSymmetry, "Symmetry", kBool, &AddressOf<F, &F::Symmetry>);
    AddEntry(t, F::kSrcFile, "SrcFile", kString, &AddressOf<F, &F::SrcFile>);
    AddEntry(t, F::kExtMult, "ExtMult", kDouble, &AddressOf<F, &F::ExtMult>);
    AddEntry(t, F::kFitFrt, "FitFrt", kVec3DList, &AddressOf<F, &F::FitFrt>);
    AddEntry(t, F::kFitOld, "FitOld", kVec3DList, &AddressOf<F, &F::FitOld>);
    AddEntry(t, F::kFitExt, "FitExt", kDoubleList, &AddressOf<F, &F::FitExt>);
    AddEntry(t, F::kFitParams, "FitParams", kFitData, &AddressOf<F, &F::FitParams>);

    FitTypeWords = {
        {FitFrontParams::KINK_EXTEN_POLY, "KINK_EXTEN_POLY"}, {FitFrontParams::FIXED_ORDER_POLY, "FIXED_ORDER_POLY"},
        {FitFrontParams::MULTIPLE_POLY, "MULTIPLE_POLY"},     {FitFrontParams::MOVING_POLY, "MOVING_POLY"},
        {FitFrontParams::CUBIC_SPLINE, "CUBIC_SPLINE"},       {FitFrontParams::NOFIT_EXTRAP, "NOFIT_EXTRAP"},
        {FitFrontParams::NOFIT_NOEXTRAP, "NOFIT_NOEXTRAP"},   {FitFrontParams::HERMITIAN, "HERMITIAN"},
    };
}

void CrackFrontWrapper::Read(CrackFront& front, FileIterator& it) { ReadRecord(front, it); }

void CrackFrontWrapper::ReadRecord(CrackFront& front, FileIterator& it)
try {
    BuildKeywordTable(CrackFrontDesc, byKeyword_);
    front = CrackFront();
    for (;;) {
        if (AtEnd(it)) {
            it.NextLine();
            return;
        }
        const String key = it[0];
        if (key == "FrtPts:") {
            const int count = SectionText::ParseInt(it[1]);
            it.NextLine();
            // Read into a list sized for the count (a moved list hands its storage over).
            List<FrontPoint> points(std::clamp(count, 0, kMaxPointReserve));
            try {
                // Points the input does not hold are not made up: reading ends with the input.
                for (int i = 0; i < count && !AtEnd(it); ++i) {
                    points.AppendDefault();
                    pointWrapper_.ReadRecord(points[-1], it);
                }
            } catch (const std::exception&) {
                front.points = std::move(points);  // the front keeps what was read
                throw;
            }
            front.points = std::move(points);
            it.NextLine();  // the "ENDCF" line, not examined
            return;
        }
        if (const int* at = byKeyword_.Lookup(FieldName(key))) {
            const FieldDesc<CrackFront>& desc = CrackFrontDesc[*at];
            front.mask |= desc.bit;
            ReadField(desc, front, it);
        } else {
            Warn("Unrecognized option: %s", key);
        }
        it.NextLine();
    }
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}

void CrackFrontWrapper::ReadField(const FieldDesc<CrackFront>& desc, CrackFront& front, FileIterator& it)
try {
    switch (desc.kind) {
    case kInt:
        FieldOf<std::int32_t>(desc, front) = SectionText::ParseInt(it[1]);
        break;
    case kDouble:
        FieldOf<double>(desc, front) = SectionText::ParseReal(it[1]);
        break;
    case kBool:
        FieldOf<bool>(desc, front) = SectionText::ParseInt(it[1]) != 0;
        break;
    case kString: {
        // A file name: one token, or in double quotes when it holds blanks.
        const List<String> tokens = SectionText::SplitQuoted(it.Line());
        FieldOf<String>(desc, front) = tokens.Count() > 1 ? tokens[1] : String();
        break;
    }
    case kVec3D:
        FieldOf<Vec3D>(desc, front) = ReadVec3D(it, 1);
        break;
    case kDoubleList: {
        const int n = it.NumValues();
        List<double> values(n - 1);
        for (int i = 1; i < n; ++i) values.Append(SectionText::ParseReal(it[i]));
        FieldOf<List<double>>(desc, front) = std::move(values);
        break;
    }
    case kVec3DList: {
        const int n = it.NumValues();
        if ((n - 1) % 3 != 0) throw FileIterator::NumValuesExc(it);
        List<Vec3D> vectors((n - 1) / 3);
        for (int i = 1; i + 2 < n; i += 3) vectors.Append(ReadVec3D(it, i));
        FieldOf<List<Vec3D>>(desc, front) = std::move(vectors);
        break;
    }
    case kFitData: {
        // Only a complete line carries data; a shorter one marks the data present as it is.
        if (it.NumValues() < 7) break;
        BuildWordTable(FitTypeWords, fitTypeCodes_);
        FitFrontParams::FitData& data = FieldOf<FitFrontParams::FitData>(desc, front);
        int fitType = 0;
        if (!CodeOf(fitTypeCodes_, it[1], fitType)) break;
        data.fitType = fitType;
        data.polyOrder = SectionText::ParseInt(it[2]);
        data.discardStart = SectionText::ParseInt(it[3]);
        data.discardEnd = SectionText::ParseInt(it[4]);
        data.extrapolateStart = SectionText::ParseReal(it[5]);
        data.extrapolateEnd = SectionText::ParseReal(it[6]);
        if (it.NumValues() >= 8 && data.fitType == FitFrontParams::MOVING_POLY)
            data.mvPolyRange = SectionText::ParseInt(it[7]);
        break;
    }
    default:
        break;
    }
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}

void CrackFrontWrapper::Write(const CrackFront& front, std::ostream& out) const
{
    const SectionText::StreamScope scope(out, kSectionPrecision);
    WriteRecord(front, out);
}

void CrackFrontWrapper::WriteRecord(const CrackFront& front, std::ostream& out) const
{
    for (const FieldDesc<CrackFront>& desc : CrackFrontDesc) {
        if ((front.mask & desc.bit) == 0) continue;
        out << desc.keyword.CStr() << ':';
        switch (desc.kind) {
        case kInt:
            out << ' ' << FieldOf<std::int32_t>(desc, front);
            break;
        case kDouble:
            out << ' ' << FieldOf<double>(desc, front);
            break;
        case kBool:
            out << (FieldOf<bool>(desc, front) ? " 1" : " 0");
            break;
        case kString: {
            const String& name = FieldOf<String>(desc, front);
            if (!name.IsEmpty()) out << ' ' << SectionText::QuoteName(LineText(name), false).CStr();
            break;
        }
        case kVec3D:
            PutVec3D(out, FieldOf<Vec3D>(desc, front));
            break;
        case kDoubleList:
            for (double v : FieldOf<List<double>>(desc, front)) out << ' ' << v;
            break;
        case kVec3DList:
            for (const Vec3D& v : FieldOf<List<Vec3D>>(desc, front)) PutVec3D(out, v);
            break;
        case kFitData: {
            const FitFrontParams::FitData& data = FieldOf<FitFrontParams::FitData>(desc, front);
            PutWord(out, FitTypeWords, data.fitType);
            out << ' ' << data.polyOrder << ' ' << data.discardStart << ' ' << data.discardEnd << ' '
                << data.extrapolateStart << ' ' << data.extrapolateEnd;
            if (data.fitType == FitFrontParams::MOVING_POLY) out << ' ' << data.mvPolyRange;
            break;
        }
        default:
            break;
        }
        out << '\n';
    }
    out << "FrtPts: " << front.points.Count() << '\n';
    for (const FrontPoint& point : front.points) pointWrapper_.WriteRecord(point, out);
    out << "ENDCF\n";
}

// --- Step ------------------------------------------------------------------------------------

CrackStepWrapper::CrackStepWrapper()
{
    using S = CrackStep;
    List<FieldDesc<S>>& t = CrackStepDesc;
    AddEntry(t, S::kName, "Name", kString, &AddressOf<S, &S::Name>);
    AddEntry(t, S::kExtType, "ExtType", kExtTypeWord, &AddressOf<S, &S::ExtType>);
    AddEntry(t, S::kCycles, "Cycles", kInt64, &AddressOf<S, &S::Cycles>);
    AddEntry(t, S::kTime, "Time", kDouble, &AddressOf<S, &S::Time>);
    AddEntry(t, S::kFraction, "Fraction", kDouble, &AddressOf<S, &S::Fraction>);
    AddEntry(t, S::kStopReason, "StopReason", kStopReasonWord, &AddressOf<S, &S::StopReason>);
    AddEntry(t, S::kLength, "Length", kDouble, &AddressOf<S, &S::Length>);
    AddEntry(t, S::kTotalPasses, "TotalPasses", kInt64, &AddressOf<S, &S::TotalPasses>);
    AddEntry(t, S::kSifCompFlags, "SifCompFlags", kSifCompWords, &AddressOf<S, &S::SifCompFlags>);
    AddEntry(t, S::kCrackArea, "CrackArea", kDouble, &AddressOf<S, &S::CrackArea>);

    ExtTypeWords = {
        {S::kExtDist, "DIST"},         {S::kExtCycles, "CYCLES"},
        {S::kExtTime, "TIME"},         {S::kExtPass, "PASS"},
        {S::kExtUser, "USER"},         {S::kExtQuasiStatic, "QUASI_STATIC"},
        {S::kExtMedian, "MEDIAN"},
    };
    StopReasonWords = {
        {S::kStopStepLength, "STEP_LENGTH"}, {S::kStopFullSched, "FULL_SCHED"}, {S::kStopMaxCycles, "MAX_CYCLES"},
        {S::kStopMaxTime, "MAX_TIME"},       {S::kStopKCrit, "K_CRIT"},         {S::kStopThreshold, "THRESHOLD"},
        {S::kStopMaxDepth, "MAX_DEPTH"},     {S::kStopHcfThresh, "HCF_THRESH"}, {S::kStopMaxSteps, "MAX_STEPS"},
    };
    SifCompWords = {
        {S::kSifSig0, "SIG0"},          {S::kSifEpj, "EPJ"},    {S::kSifVcct, "VCCT"}, {S::kSifDispCorr, "DISP_CORR"},
        {S::kSifMIntegral, "M_INTEGRAL"}, {S::kSifEps0, "EPS0"}, {S::kSifTherm, "THERM"}, {S::kSifLrot, "LROT"},
        {S::kSifCfc, "CFC"},            {S::kSifCft, "CFT"},
    };
}

void CrackStepWrapper::BuildReadTables()
{
    BuildKeywordTable(CrackStepDesc, byKeyword_);
    BuildWordTable(ExtTypeWords, extTypeCodes_);
    BuildWordTable(StopReasonWords, stopReasonCodes_);
    BuildWordTable(SifCompWords, sifCompBits_);
}

void CrackStepWrapper::Read(CrackStep& step, FileIterator& it) { ReadRecord(step, it); }

void CrackStepWrapper::ReadRecord(CrackStep& step, FileIterator& it)
try {
    BuildReadTables();
    step = CrackStep();
    for (;;) {
        if (AtEnd(it)) {
            it.NextLine();
            return;
        }
        const String key = it[0];
        if (key == "ENDCS") {
            it.NextLine();
            return;
        }
        if (key == "FrtData:") {
            const int count = SectionText::ParseInt(it[1]);
            it.NextLine();
            for (int i = 0; i < count && !AtEnd(it); ++i) {
                step.fronts.AppendDefault();
                frontWrapper_.ReadRecord(step.fronts[-1], it);
            }
            it.NextLine();  // the "ENDCS" line, not examined
            return;
        }
        if (const int* at = byKeyword_.Lookup(FieldName(key))) {
            const FieldDesc<CrackStep>& desc = CrackStepDesc[*at];
            step.mask |= desc.bit;
            ReadField(desc, step, it);
        } else if (!(key == "Extension:") && !(key == "SifCompType:")) {
            // Those two are fields of an older step record, passed over without a word.
            Warn("Unrecognized or deprecated option: %s", key);
        }
        it.NextLine();
    }
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}

void CrackStepWrapper::ReadField(const FieldDesc<CrackStep>& desc, CrackStep& step, FileIterator& it)
try {
    switch (desc.kind) {
    case kInt:
        FieldOf<std::int32_t>(desc, step) = SectionText::ParseInt(it[1]);
        break;
    case kDouble:
        FieldOf<double>(desc, step) = SectionText::ParseReal(it[1]);
        break;
    case kString:
        FieldOf<String>(desc, step) = JoinValues(it);
        break;
    case kInt64:
        FieldOf<std::int64_t>(desc, step) = ParseInt64(it[1]);
        break;
    case kExtTypeWord:
    case kStopReasonWord: {
        const KTools::Dict<String, int>& codes = desc.kind == kExtTypeWord ? extTypeCodes_ : stopReasonCodes_;
        int code = 0;
        if (!CodeOf(codes, it[1], code)) {
            step.mask &= ~desc.bit;  // nothing known was stored
            break;
        }
        // The median extension is kept as a distance extension.
        if (desc.kind == kExtTypeWord && code == CrackStep::kExtMedian) code = CrackStep::kExtDist;
        FieldOf<std::int32_t>(desc, step) = code;
        break;
    }
    case kSifCompWords: {
        std::int32_t& flags = FieldOf<std::int32_t>(desc, step);
        const int n = it.NumValues();
        for (int i = 1; i < n; ++i) {
            int bit = 0;
            if (CodeOf(sifCompBits_, it[i], bit)) flags |= bit;
        }
        break;
    }
    default:
        break;
    }
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}

void CrackStepWrapper::Write(const CrackStep& step, std::ostream& out) const
{
    const SectionText::StreamScope scope(out, kSectionPrecision);
    WriteRecord(step, out);
}

void CrackStepWrapper::WriteRecord(const CrackStep& step, std::ostream& out) const
{
    for (const FieldDesc<CrackStep>& desc : CrackStepDesc) {
        if ((step.mask & desc.bit) == 0) continue;
        out << desc.keyword.CStr() << ':';
        switch (desc.kind) {
        case kInt:
            out << ' ' << FieldOf<std::int32_t>(desc, step);
            break;
        case kDouble:
            out << ' ' << FieldOf<double>(desc, step);
            break;
        case kString: {
            const String& text = FieldOf<String>(desc, step);
            if (!text.IsEmpty()) out << ' ' << LineText(text).CStr();
            break;
        }
        case kInt64:
            out << ' ' << FieldOf<std::int64_t>(desc, step);
            break;
        case kExtTypeWord:
            PutWord(out, ExtTypeWords, FieldOf<std::int32_t>(desc, step));
            break;
        case kStopReasonWord:
            PutWord(out, StopReasonWords, FieldOf<std::int32_t>(desc, step));
            break;
        case kSifCompWords: {
            const int flags = FieldOf<std::int32_t>(desc, step);
            int named = 0;
            for (const CodeWord& entry : SifCompWords) {
                if ((flags & entry.first) == 0) continue;
                out << ' ' << entry.second.CStr();
                named |= entry.first;
            }
            // Bits without a word are written as one number, which reads back.
            if ((flags & ~named) != 0) out << ' ' << (flags & ~named);
            break;
        }
        default:
            break;
        }
        out << '\n';
    }
    if (step.fronts.Count() > 0) {
        out << "FrtData: " << step.fronts.Count() << '\n';
        for (const CrackFront& front : step.fronts) frontWrapper_.WriteRecord(front, out);
    }
    out << "ENDCS\n";
}

// --- Body ------------------------------------------------------------------------------------

CrackGrowthWrapper::CrackGrowthWrapper()
{
    using G = CrackGrowth;
    AddEntry(CrackGrowthDesc, G::kStartPoint, "StartPoint", kVec3D, &AddressOf<G, &G::StartPoint>);
    AddEntry(CrackGrowthDesc, G::kStartLen, "StartLen", kDouble, &AddressOf<G, &G::StartLen>);
}

void CrackGrowthWrapper::Read(CrackGrowth& history, FileIterator& it)
try {
    BuildKeywordTable(CrackGrowthDesc, byKeyword_);
    for (;;) {
        if (AtEnd(it)) {
            Warn("Unexpected end of crack growth data before %s", "ENDFCGD");
            return;
        }
        const String key = it[0];
        if (key == "ENDFCGD") return;
        if (key == "StepData:") {
            const int count = SectionText::ParseInt(it[1]);
            it.NextLine();
            for (int i = 0; i < count && !AtEnd(it); ++i) {
                history.steps.AppendDefault();
                stepWrapper_.ReadRecord(history.steps[-1], it);
                // A step without fronts carries nothing the history can use.
                if (history.steps[-1].fronts.Count() == 0) history.steps.Remove(history.steps.Count() - 1);
            }
            continue;  // the loop goes on with the line now current
        }
        if (key == "LoadCaseMaps:") {
            const int count = SectionText::ParseInt(it[1]);
            for (int i = 0; i < count; ++i) {
                it.NextLine();  // " LoadMap: " k
                const int firstStep = SectionText::ParseInt(it[1]);
                List<LoadStepMapPair>& maps = history.loadStepMaps;
                if (maps.Count() == 0 || maps[-1].first != firstStep) maps.Append(LoadStepMapPair{firstStep, LoadStepMap()});
                maps[-1].second.Read(it);
            }
            it.NextLine();
            continue;
        }
        if (const int* at = byKeyword_.Lookup(FieldName(key))) {
            const FieldDesc<CrackGrowth>& desc = CrackGrowthDesc[*at];
            history.mask |= desc.bit;
            switch (desc.kind) {
            case kInt:
                FieldOf<std::int32_t>(desc, history) = SectionText::ParseInt(it[1]);
                break;
            case kDouble:
                FieldOf<double>(desc, history) = SectionText::ParseReal(it[1]);
                break;
            case kVec3D:
                FieldOf<Vec3D>(desc, history) = ReadVec3D(it, 1);
                break;
            default:
                break;
            }
        } else {
            Warn("Unrecognized option: %s", key);
        }
        it.NextLine();
    }
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}

void CrackGrowthWrapper::Write(const CrackGrowth& history, std::ostream& out) const
{
    // The precision of 8 stays set after the body: the sections the database writer writes
    // after it on the same stream print with it too, as files written before expect. The
    // locale and flags are still the caller's again afterwards.
    {
        const SectionText::StreamScope scope(out, kSectionPrecision);
        // Fronts read back exactly: at eight digits a resumed run's front moved by some 3e-8 of
        // its size and its next remeshing differed.
        out.imbue(SectionText::RoundTripLocale());
        WriteBody(history, out);
    }
    out.precision(kSectionPrecision);
}

void CrackGrowthWrapper::WriteBody(const CrackGrowth& history, std::ostream& out) const
{
    for (const FieldDesc<CrackGrowth>& desc : CrackGrowthDesc) {
        if ((history.mask & desc.bit) == 0) continue;
        out << desc.keyword.CStr() << ':';
        switch (desc.kind) {
        case kInt:
            out << ' ' << FieldOf<std::int32_t>(desc, history);
            break;
        case kDouble:
            out << ' ' << FieldOf<double>(desc, history);
            break;
        case kVec3D:
            PutVec3D(out, FieldOf<Vec3D>(desc, history));
            break;
        default:
            break;
        }
        out << '\n';
    }
    const List<CrackStep>& steps = history.steps;
    if (steps.Count() > 0 && steps[0].fronts.Count() > 0) {
        out << "StepData: " << steps.Count() << '\n';
        for (const CrackStep& step : steps) stepWrapper_.WriteRecord(step, out);
    }
    out << "LoadCaseMaps: " << history.loadStepMaps.Count() << '\n';
    for (const LoadStepMapPair& pair : history.loadStepMaps) {
        out << " LoadMap: " << pair.first << '\n';
        pair.second.Write(out, "  ");
    }
    out << "ENDFCGD\n";
}

// --- CrackGrowth entry points ----------------------------------------------------------------

void CrackGrowth::Read(FileIterator& it)
try {
    mask = 0;
    steps.Clear();
    it.NextLine();
    while (it[0] == "CRACK_GROWTH_DATA" || it[0] == "(") it.NextLine();
    CrackGrowthWrapper wrapper;
    wrapper.Read(*this, it);
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}

void CrackGrowth::Read(std::istream& in)
{
    FileIterator it(in, 0);
    it.NextLine();  // the "(" after the keyword line
    Read(it);
    it.NextLine();  // the ")" after "ENDFCGD"
}

void CrackGrowth::Write(std::ostream& out) const
{
    out << "CRACK_GROWTH_DATA\n(\n";
    WriteBody(out);
    out << ")\n";
}

void CrackGrowth::WriteBody(std::ostream& out) const
{
    const CrackGrowthWrapper wrapper;
    wrapper.Write(*this, out);
}

int CrackGrowth::LoadStepCountCheck() const
{
    if (steps.Count() == 0 || steps[0].fronts.Count() == 0) return 0;
    const auto firstSifCount = [](const CrackFront& front) {
        return front.points.Count() > 0 ? front.points[0].Ks.Count() : 0;
    };
    int count = firstSifCount(steps[0].fronts[0]);
    bool differ = false;
    for (int i = 1; i < steps.Count(); ++i) {
        const CrackStep& step = steps[i];
        if (step.fronts.Count() == 0 || step.fronts[0].points.Count() == 0) break;
        const int other = firstSifCount(step.fronts[0]);
        if (other != count) differ = true;
        count = std::min(count, other);
    }
    return differ ? -count : count;
}
