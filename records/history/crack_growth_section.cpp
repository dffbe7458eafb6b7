// The section "CRACK_GROWTH_DATA" and the growth-history file body: CrackGrowth's entry points
// and the readers and writers of the four record wrappers.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <iterator>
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
bool CodeOf(const List<CodeWord>& words, const String& token, int& code)
{
    for (const CodeWord& entry : words) {
        if (entry.second == token) {
            code = entry.first;
            return true;
        }
    }
    if (SectionText::IsIntText(token)) {
        code = SectionText::ParseInt(token);
        return true;
    }
    Warn("Unrecognized option: %s", token);
    return false;
}

// --- Field forms ------------------------------------------------------------------------------

// How a field's value stands on its line. Every kind of a record's table (numbered per wrapper)
// stands for one form, so that one reader and one writer serve the four tables.
enum class Form {
    kNone,           // a kind without a form: its line is the keyword alone and is read as nothing
    kInt,
    kInt64,          // written in decimal, read through a double
    kBool,           // "1" or "0"
    kReal,           // a number as atof reads it
    kPointReal,      // the same, or "NO_DBL" read as kNoValue
    kVec3D,
    kPointVec3D,     // three point numbers
    kToken,          // a text of one token
    kLine,           // a text of all the line's values, joined by single blanks
    kQuotedName,     // a name, in double quotes when it holds blanks
    kRealList,
    kPointRealList,  // point numbers, kNoValue written as "NO_DBL"
    kVec3DList,
    kPointVec3DList,
    kFractionList,   // name:thousandths tokens
    kTable,          // a row count, then a line of point numbers per row
    kAxes,           // three vectors on one line
    kShortPair,      // two 16-bit numbers, the second left out when 0
    kPointRealPair,  // two point numbers, the second left out when 0
    kFitData,        // a fitting-type word and the fitting numbers
    kWord,           // the word of a code
    kWordFlags,      // the words of the bits that are set
};

struct FieldForm {
    Form form = Form::kNone;
    const List<CodeWord>* words = nullptr;  // the code words of kWord, kWordFlags and kFitData
    // A code that a kWord field keeps as another once read.
    bool merges = false;
    int mergedCode = 0;
    int keptAs = 0;
};

// The forms of a wrapper's kinds, in the order of its kind list.
constexpr Form kPointForms[] = {Form::kInt,           Form::kPointReal,      Form::kPointVec3D, Form::kToken,
                                Form::kPointRealList, Form::kPointVec3DList, Form::kFractionList, Form::kTable,
                                Form::kAxes,          Form::kShortPair,      Form::kPointRealPair};
constexpr Form kFrontForms[] = {Form::kInt,      Form::kReal,     Form::kBool,      Form::kQuotedName,
                                Form::kVec3D,    Form::kRealList, Form::kVec3DList, Form::kFitData};
constexpr Form kStepForms[] = {Form::kInt,  Form::kReal, Form::kLine,     Form::kInt64,
                               Form::kWord, Form::kWord, Form::kWordFlags};
constexpr Form kGrowthForms[] = {Form::kInt, Form::kReal, Form::kVec3D};
static_assert(std::size(kPointForms) == FrontPointWrapper::kDoublePair + 1);
static_assert(std::size(kFrontForms) == CrackFrontWrapper::kFitData + 1);
static_assert(std::size(kStepForms) == CrackStepWrapper::kSifCompWords + 1);
static_assert(std::size(kGrowthForms) == CrackGrowthWrapper::kVec3D + 1);

template <std::size_t N>
Form FormAt(const Form (&forms)[N], int kind)
{
    return kind >= 0 && kind < static_cast<int>(N) ? forms[kind] : Form::kNone;
}

FieldForm FormOf(const FrontPointWrapper&, int kind) { return {FormAt(kPointForms, kind)}; }

FieldForm FormOf(const CrackFrontWrapper& wrapper, int kind) { return {FormAt(kFrontForms, kind), &wrapper.FitTypeWords}; }

FieldForm FormOf(const CrackStepWrapper& wrapper, int kind)
{
    using W = CrackStepWrapper;
    // The median extension is kept as a distance extension.
    if (kind == W::kExtTypeWord) return {Form::kWord, &wrapper.ExtTypeWords, true, CrackStep::kExtMedian, CrackStep::kExtDist};
    if (kind == W::kStopReasonWord) return {Form::kWord, &wrapper.StopReasonWords};
    return {FormAt(kStepForms, kind), &wrapper.SifCompWords};
}

FieldForm FormOf(const CrackGrowthWrapper&, int kind) { return {FormAt(kGrowthForms, kind)}; }

template <class T>
T& As(void* field)
{
    return *static_cast<T*>(field);
}

template <class T>
const T& As(const void* field)
{
    return *static_cast<const T*>(field);
}

template <class T>
List<T> ValueList(FileIterator& it, T (*value)(const String&))
{
    const int n = it.NumValues();
    List<T> values(n - 1);
    for (int i = 1; i < n; ++i) values.Append(value(it[i]));
    return values;
}

// Values come three at a time: a short last vector is a missing token.
List<Vec3D> VectorList(FileIterator& it, double (*value)(const String&))
{
    const int n = it.NumValues();
    if ((n - 1) % 3 != 0) throw FileIterator::NumValuesExc(it);
    List<Vec3D> vectors((n - 1) / 3);
    for (int i = 1; i + 2 < n; i += 3) {
        const double z = value(it[i + 2]);
        vectors.Append(Vec3D(value(it[i]), value(it[i + 1]), z));
    }
    return vectors;
}

List<List<double>> ReadTable(FileIterator& it)
{
    const int rows = SectionText::ParseInt(it[1]);
    List<List<double>> table;
    for (int r = 0; r < rows; ++r) {
        it.NextLine();
        // A row is a line of numbers. Anything else means the table holds fewer rows than its
        // count (a cut-off file, a count gone wrong): taking the line as a row would read its
        // words as zeros.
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
    return table;
}

// Only a complete line carries data; a shorter one, or one with an unknown fitting type, leaves
// the data as it is.
void ReadFitData(const List<CodeWord>& words, FitFrontParams::FitData& data, FileIterator& it)
{
    if (it.NumValues() < 7) return;
    int fitType = 0;
    if (!CodeOf(words, it[1], fitType)) return;
    data.fitType = fitType;
    data.polyOrder = SectionText::ParseInt(it[2]);
    data.discardStart = SectionText::ParseInt(it[3]);
    data.discardEnd = SectionText::ParseInt(it[4]);
    data.extrapolateStart = SectionText::ParseReal(it[5]);
    data.extrapolateEnd = SectionText::ParseReal(it[6]);
    if (it.NumValues() >= 8 && data.fitType == FitFrontParams::MOVING_POLY) data.mvPolyRange = SectionText::ParseInt(it[7]);
}

// Reads the field's value from the current line (a table also from the lines after it); false
// when the line holds nothing the field can keep (a word without a code), so that the field
// stays absent.
bool ReadValue(const FieldForm& form, void* field, FileIterator& it)
{
    switch (form.form) {
    case Form::kNone:
        break;
    case Form::kInt:
        As<std::int32_t>(field) = SectionText::ParseInt(it[1]);
        break;
    case Form::kInt64:
        As<std::int64_t>(field) = ParseInt64(it[1]);
        break;
    case Form::kBool:
        As<bool>(field) = SectionText::ParseInt(it[1]) != 0;
        break;
    case Form::kReal:
        As<double>(field) = SectionText::ParseReal(it[1]);
        break;
    case Form::kPointReal:
        As<double>(field) = PointReal(it[1]);
        break;
    case Form::kVec3D:
        As<Vec3D>(field) = ReadVec3D(it, 1);
        break;
    case Form::kPointVec3D: {
        const double z = PointReal(it[3]);  // a short line fails before anything is parsed
        As<Vec3D>(field) = Vec3D(PointReal(it[1]), PointReal(it[2]), z);
        break;
    }
    case Form::kToken:
        As<String>(field) = it.NumValues() > 1 ? it[1] : String();
        break;
    case Form::kLine:
        As<String>(field) = JoinValues(it);
        break;
    case Form::kQuotedName: {
        const List<String> tokens = SectionText::SplitQuoted(it.Line());
        As<String>(field) = tokens.Count() > 1 ? tokens[1] : String();
        break;
    }
    case Form::kRealList:
        As<List<double>>(field) = ValueList(it, &SectionText::ParseReal);
        break;
    case Form::kPointRealList:
        As<List<double>>(field) = ValueList(it, &PointReal);
        break;
    case Form::kVec3DList:
        As<List<Vec3D>>(field) = VectorList(it, &SectionText::ParseReal);
        break;
    case Form::kPointVec3DList:
        As<List<Vec3D>>(field) = VectorList(it, &PointReal);
        break;
    case Form::kFractionList:
        As<List<FractionalPart>>(field) = ValueList(it, &ParseFraction);
        break;
    case Form::kTable:
        As<List<List<double>>>(field) = ReadTable(it);
        break;
    case Form::kAxes: {
        Vec3D* axes = &As<Vec3D>(field);
        const double last = SectionText::ParseReal(it[9]);  // a short line fails before anything is stored
        axes[0] = ReadVec3D(it, 1);
        axes[1] = ReadVec3D(it, 4);
        axes[2] = Vec3D(SectionText::ParseReal(it[7]), SectionText::ParseReal(it[8]), last);
        break;
    }
    case Form::kShortPair: {
        std::int16_t* pair = &As<std::int16_t>(field);
        pair[0] = static_cast<std::int16_t>(SectionText::ParseInt(it[1]));
        // The writer leaves the second out when it is 0, so a line without it means 0, not the
        // -1 of a new point: "SectId: 1" must read back as it was written.
        pair[1] = it.NumValues() > 2 ? static_cast<std::int16_t>(SectionText::ParseInt(it[2])) : 0;
        break;
    }
    case Form::kPointRealPair: {
        double* pair = &As<double>(field);
        pair[0] = PointReal(it[1]);
        if (it.NumValues() > 2) pair[1] = PointReal(it[2]);
        break;
    }
    case Form::kFitData:
        ReadFitData(*form.words, As<FitFrontParams::FitData>(field), it);
        break;
    case Form::kWord: {
        int code = 0;
        if (!CodeOf(*form.words, it[1], code)) return false;
        if (form.merges && code == form.mergedCode) code = form.keptAs;
        As<std::int32_t>(field) = code;
        break;
    }
    case Form::kWordFlags: {
        std::int32_t& flags = As<std::int32_t>(field);
        const int n = it.NumValues();
        for (int i = 1; i < n; ++i) {
            int bit = 0;
            if (CodeOf(*form.words, it[i], bit)) flags |= bit;
        }
        break;
    }
    }
    return true;
}

// The field's value as it follows the keyword on its line, each token after a blank.
void WriteValue(const FieldForm& form, const void* field, std::ostream& out)
{
    switch (form.form) {
    case Form::kNone:
        break;
    case Form::kInt:
        out << ' ' << As<std::int32_t>(field);
        break;
    case Form::kInt64:
        out << ' ' << As<std::int64_t>(field);
        break;
    case Form::kBool:
        out << (As<bool>(field) ? " 1" : " 0");
        break;
    case Form::kReal:
    case Form::kPointReal:
        out << ' ' << As<double>(field);
        break;
    case Form::kVec3D:
    case Form::kPointVec3D:
        PutVec3D(out, As<Vec3D>(field));
        break;
    case Form::kToken:
    case Form::kLine: {
        const String& text = As<String>(field);
        if (!text.IsEmpty()) out << ' ' << LineText(text).CStr();
        break;
    }
    case Form::kQuotedName: {
        const String& name = As<String>(field);
        if (!name.IsEmpty()) out << ' ' << SectionText::QuoteName(LineText(name), false).CStr();
        break;
    }
    case Form::kRealList:
        for (double v : As<List<double>>(field)) out << ' ' << v;
        break;
    case Form::kPointRealList:
        for (double v : As<List<double>>(field)) PutPointReal(out, v);
        break;
    case Form::kVec3DList:
        for (const Vec3D& v : As<List<Vec3D>>(field)) PutVec3D(out, v);
        break;
    case Form::kPointVec3DList:
        for (const Vec3D& v : As<List<Vec3D>>(field)) {
            PutPointReal(out, v.x);
            PutPointReal(out, v.y);
            PutPointReal(out, v.z);
        }
        break;
    case Form::kFractionList:
        for (const FractionalPart& part : As<List<FractionalPart>>(field))
            out << ' ' << LineText(part.name).CStr() << ':' << FractionThousandths(part.fraction);
        break;
    case Form::kTable: {
        // An empty row would be an empty line, which readers pass over: such rows are left out
        // (and not counted), so the rows that follow stay rows.
        const List<List<double>>& table = As<List<List<double>>>(field);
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
    case Form::kAxes: {
        const Vec3D* axes = &As<Vec3D>(field);
        for (int i = 0; i < 3; ++i) PutVec3D(out, axes[i]);
        break;
    }
    case Form::kShortPair: {
        const std::int16_t* pair = &As<std::int16_t>(field);
        out << ' ' << pair[0];
        if (pair[1] != 0) out << ' ' << pair[1];
        break;
    }
    case Form::kPointRealPair: {
        const double* pair = &As<double>(field);
        out << ' ' << pair[0];
        if (pair[1] != 0.0) out << ' ' << pair[1];
        break;
    }
    case Form::kFitData: {
        const FitFrontParams::FitData& data = As<FitFrontParams::FitData>(field);
        PutWord(out, *form.words, data.fitType);
        out << ' ' << data.polyOrder << ' ' << data.discardStart << ' ' << data.discardEnd << ' '
            << data.extrapolateStart << ' ' << data.extrapolateEnd;
        if (data.fitType == FitFrontParams::MOVING_POLY) out << ' ' << data.mvPolyRange;
        break;
    }
    case Form::kWord:
        PutWord(out, *form.words, As<std::int32_t>(field));
        break;
    case Form::kWordFlags: {
        const int flags = As<std::int32_t>(field);
        int named = 0;
        for (const CodeWord& entry : *form.words) {
            if ((flags & entry.first) == 0) continue;
            out << ' ' << entry.second.CStr();
            named |= entry.first;
        }
        // Bits without a word are written as one number, which reads back.
        if ((flags & ~named) != 0) out << ' ' << (flags & ~named);
        break;
    }
    }
}

template <class T>
void CopyAs(void* to, const void* from, int count = 1)
{
    std::copy_n(&As<T>(from), count, &As<T>(to));
}

void CopyValue(Form form, void* to, const void* from)
{
    switch (form) {
    case Form::kNone:
        break;
    case Form::kInt:
    case Form::kWord:
    case Form::kWordFlags:
        CopyAs<std::int32_t>(to, from);
        break;
    case Form::kInt64:
        CopyAs<std::int64_t>(to, from);
        break;
    case Form::kBool:
        CopyAs<bool>(to, from);
        break;
    case Form::kReal:
    case Form::kPointReal:
        CopyAs<double>(to, from);
        break;
    case Form::kVec3D:
    case Form::kPointVec3D:
        CopyAs<Vec3D>(to, from);
        break;
    case Form::kToken:
    case Form::kLine:
    case Form::kQuotedName:
        CopyAs<String>(to, from);
        break;
    case Form::kRealList:
    case Form::kPointRealList:
        CopyAs<List<double>>(to, from);
        break;
    case Form::kVec3DList:
    case Form::kPointVec3DList:
        CopyAs<List<Vec3D>>(to, from);
        break;
    case Form::kFractionList:
        CopyAs<List<FractionalPart>>(to, from);
        break;
    case Form::kTable:
        CopyAs<List<List<double>>>(to, from);
        break;
    case Form::kAxes:
        CopyAs<Vec3D>(to, from, 3);
        break;
    case Form::kShortPair:
        CopyAs<std::int16_t>(to, from, 2);
        break;
    case Form::kPointRealPair:
        CopyAs<double>(to, from, 2);
        break;
    case Form::kFitData:
        CopyAs<FitFrontParams::FitData>(to, from);
        break;
    }
}

// --- Records ----------------------------------------------------------------------------------

// What a record's reader does with a line before it is taken as a field line.
enum class Flow {
    kField,  // a field line, or an unknown one: read by its keyword
    kNext,   // taken: go on with the next line
    kStay,   // taken: go on with the line now current
    kDone,   // taken, and the record has ended
};

// How a record ends: the line that closes it (null: none; the list that ends the record closes
// it), and whether that line, or the end of the input, is taken. A record that leaves its end
// line current (the body, which the section closes) warns when the input ends before it.
struct RecordEnd {
    const char* word;
    bool taken;
};

// Reads the field lines of a record up to its end, each by its keyword in the record's table;
// `otherLine` takes the lines of the record's lists first. A field's presence bit is set once
// its line has been read.
template <class Wrapper, class Record, class OtherLine>
void ReadFieldLines(const Wrapper& wrapper, const List<FieldDesc<Record>>& table,
                    KTools::Dict<String, int>& byKeyword, RecordEnd end, const char* unknownWarning,
                    Record& record, FileIterator& it, OtherLine&& otherLine)
try {
    BuildKeywordTable(table, byKeyword);
    for (;;) {
        if (AtEnd(it)) {
            if (end.taken) it.NextLine();
            else Warn("Unexpected end of crack growth data before %s", end.word);
            return;
        }
        const String key = it[0];
        if (end.word != nullptr && key == end.word) {
            if (end.taken) it.NextLine();
            return;
        }
        const Flow flow = otherLine(key);
        if (flow == Flow::kDone) return;
        if (flow == Flow::kStay) continue;
        if (flow == Flow::kField) {
            if (const int* at = byKeyword.Lookup(FieldName(key))) {
                const FieldDesc<Record>& desc = table[*at];
                record.mask |= desc.bit;
                if (!ReadValue(FormOf(wrapper, desc.kind), desc.field(record), it)) record.mask &= ~desc.bit;
            } else {
                Warn(unknownWarning, key);
            }
        }
        it.NextLine();
    }
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}

// A line per field whose presence bit is set, in table order: the keyword, a colon and the value.
template <class Wrapper, class Record>
void WriteFieldLines(const Wrapper& wrapper, const List<FieldDesc<Record>>& table, const Record& record,
                     std::ostream& out)
{
    for (const FieldDesc<Record>& desc : table) {
        if ((record.mask & desc.bit) == 0) continue;
        out << desc.keyword.CStr() << ':';
        // The accessor only forms the member's address; nothing is written through it here.
        WriteValue(FormOf(wrapper, desc.kind), desc.field(const_cast<Record&>(record)), out);
        out << '\n';
    }
}

Flow FieldLinesOnly(const String&) { return Flow::kField; }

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

void FrontPointWrapper::Read(FrontPoint& point, FileIterator& it)
{
    point = FrontPoint();
    ReadFieldLines(*this, FrontPointDesc, byKeyword_, RecordEnd{"ENDFP", true}, "Unrecognized option: %s", point, it,
                   FieldLinesOnly);
}

void FrontPointWrapper::Write(const FrontPoint& point, std::ostream& out) const
{
    const SectionText::StreamScope scope(out, kSectionPrecision);
    WriteLines(point, out);
}

void FrontPointWrapper::WriteLines(const FrontPoint& point, std::ostream& out) const
{
    WriteFieldLines(*this, FrontPointDesc, point, out);
    out << "ENDFP\n";
}

void FrontPointWrapper::MergePoint(FrontPoint& to, const FrontPoint& from) const
{
    for (const FieldDesc<FrontPoint>& desc : FrontPointDesc) {
        if ((from.mask & desc.bit) == 0) continue;
        to.mask |= desc.bit;
        // The accessor only forms the member's address; nothing is written through it in `from`.
        CopyValue(FormOf(*this, desc.kind).form, desc.field(to), desc.field(const_cast<FrontPoint&>(from)));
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

    const KTools::WordTable& fitTypes = FitFrontParams::kSmoothingMethodWords;
    for (int i = 0; i < fitTypes.Count(); ++i) FitTypeWords.Append(CodeWord{fitTypes[i].code, fitTypes[i].word});
}

void CrackFrontWrapper::Read(CrackFront& front, FileIterator& it)
{
    front = CrackFront();
    const auto pointList = [&](const String& key) {
        if (!(key == "FrtPts:")) return Flow::kField;
        const int count = SectionText::ParseInt(it[1]);
        it.NextLine();
        // Read into a list sized for the count (a moved list hands its storage over).
        List<FrontPoint> points(std::clamp(count, 0, kMaxPointReserve));
        try {
            // Points the input does not hold are not made up: reading ends with the input.
            for (int i = 0; i < count && !AtEnd(it); ++i) {
                points.AppendDefault();
                pointWrapper_.Read(points[-1], it);
            }
        } catch (const std::exception&) {
            front.points = std::move(points);  // the front keeps what was read
            throw;
        }
        front.points = std::move(points);
        it.NextLine();  // the "ENDCF" line, not examined
        return Flow::kDone;
    };
    ReadFieldLines(*this, CrackFrontDesc, byKeyword_, RecordEnd{nullptr, true}, "Unrecognized option: %s", front, it,
                   pointList);
}

void CrackFrontWrapper::Write(const CrackFront& front, std::ostream& out) const
{
    const SectionText::StreamScope scope(out, kSectionPrecision);
    WriteLines(front, out);
}

void CrackFrontWrapper::WriteLines(const CrackFront& front, std::ostream& out) const
{
    WriteFieldLines(*this, CrackFrontDesc, front, out);
    out << "FrtPts: " << front.points.Count() << '\n';
    for (const FrontPoint& point : front.points) pointWrapper_.WriteLines(point, out);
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

void CrackStepWrapper::Read(CrackStep& step, FileIterator& it)
{
    step = CrackStep();
    const auto frontList = [&](const String& key) {
        // Those two are fields of an older step record, passed over without a word.
        if (key == "Extension:" || key == "SifCompType:") return Flow::kNext;
        if (!(key == "FrtData:")) return Flow::kField;
        const int count = SectionText::ParseInt(it[1]);
        it.NextLine();
        for (int i = 0; i < count && !AtEnd(it); ++i) {
            step.fronts.AppendDefault();
            frontWrapper_.Read(step.fronts[-1], it);
        }
        it.NextLine();  // the "ENDCS" line, not examined
        return Flow::kDone;
    };
    ReadFieldLines(*this, CrackStepDesc, byKeyword_, RecordEnd{"ENDCS", true}, "Unrecognized or deprecated option: %s",
                   step, it, frontList);
}

void CrackStepWrapper::Write(const CrackStep& step, std::ostream& out) const
{
    const SectionText::StreamScope scope(out, kSectionPrecision);
    WriteLines(step, out);
}

void CrackStepWrapper::WriteLines(const CrackStep& step, std::ostream& out) const
{
    WriteFieldLines(*this, CrackStepDesc, step, out);
    if (step.fronts.Count() > 0) {
        out << "FrtData: " << step.fronts.Count() << '\n';
        for (const CrackFront& front : step.fronts) frontWrapper_.WriteLines(front, out);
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
{
    const auto lists = [&](const String& key) {
        if (key == "StepData:") {
            const int count = SectionText::ParseInt(it[1]);
            it.NextLine();
            for (int i = 0; i < count && !AtEnd(it); ++i) {
                history.steps.AppendDefault();
                stepWrapper_.Read(history.steps[-1], it);
                // A step without fronts carries nothing the history can use.
                if (history.steps[-1].fronts.Count() == 0) history.steps.Remove(history.steps.Count() - 1);
            }
            return Flow::kStay;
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
            return Flow::kNext;
        }
        return Flow::kField;
    };
    ReadFieldLines(*this, CrackGrowthDesc, byKeyword_, RecordEnd{"ENDFCGD", false}, "Unrecognized option: %s", history,
                   it, lists);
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
        WriteLines(history, out);
    }
    out.precision(kSectionPrecision);
}

void CrackGrowthWrapper::WriteLines(const CrackGrowth& history, std::ostream& out) const
{
    WriteFieldLines(*this, CrackGrowthDesc, history, out);
    const List<CrackStep>& steps = history.steps;
    if (steps.Count() > 0 && steps[0].fronts.Count() > 0) {
        out << "StepData: " << steps.Count() << '\n';
        for (const CrackStep& step : steps) stepWrapper_.WriteLines(step, out);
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
