// The binding step of the playback: a statement's parameters checked against a command's
// descriptors, then its value texts (as the parser stored them) converted into the bound fields.
#include <string>
#include <string_view>
#include <utility>

#include "kcl/language/kcl_playback.hpp"
#include "ktools/base/c_numbers.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"

using KTools::CheckList;
using KTools::Dict;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

namespace {

std::string_view View(const String& text) { return {text.CStr(), static_cast<std::size_t>(text.Length())}; }
// A String grows by exactly what is appended, so long texts are built as std::string first.
String Text(const std::string& text) { return String(text.data(), text.size()); }

int ToInt(std::string_view text) { return KTools::AtoiC(text); }
double ToDouble(std::string_view text) { return KTools::AtofC(text); }
// "TRUE" in any case.
bool ToBool(std::string_view text)
{
    if (text.size() != 4) return false;
    for (std::size_t i = 0; i < 4; ++i)
        if ((text[i] & ~0x20) != "TRUE"[i]) return false;
    return true;
}

// Calls `f` with each field of `text` between `separator`s, as String::Split cuts them (the
// empty text has no field), without making a String of each.
template <class F>
void ForEachField(std::string_view text, char separator, F&& f)
{
    if (text.empty()) return;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        f(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return;
        start = end + 1;
    }
}

// The integer atoi reads from `text` lies within the range of an int (no digits read 0).
bool IntPrefixFits(std::string_view text)
{
    bool inRange = true;
    KTools::AtoiC(text, inRange);
    return inRange;
}

// Every integer of a value text of integer storage (one number, a list or a list of lists)
// fits an int.
bool IntegersFit(const String& text, KclStorageKind storage)
{
    if (storage == KclStorageKind::Int) return IntPrefixFits(View(text));
    bool fit = true;
    ForEachField(View(text), ':', [&fit](std::string_view inner) {
        ForEachField(inner, ',', [&fit](std::string_view field) { fit = fit && IntPrefixFits(field); });
    });
    return fit;
}

// Every number of a value text of integer storage that is not a whole number (2.5, 1e3): what
// it says and what atoi takes from it, in the order written.
List<std::pair<String, int>> CutNumbers(const String& text, KclStorageKind storage)
{
    List<std::pair<String, int>> cut;
    auto check = [&cut](std::string_view field) {
        const int taken = KTools::AtoiC(field);
        if (ToDouble(field) != static_cast<double>(taken)) cut.Append({String(field.data(), field.size()), taken});
    };
    if (storage == KclStorageKind::Int) {
        check(View(text));
        return cut;
    }
    ForEachField(View(text), ':', [&](std::string_view inner) { ForEachField(inner, ',', check); });
    return cut;
}

// The words of the scripting module for the same fault.
constexpr const char* kPointElements = "Vec3D objects should have 3 elements";

// Every point of a value text (one point, or points separated by ":") has three coordinates.
bool PointsHaveThree(const String& text)
{
    int commas = 0;
    for (const char* p = text.CStr();; ++p) {
        if (*p == ':' || *p == '\0') {
            if (commas != 2) return false;
            if (*p == '\0') return true;
            commas = 0;
        } else if (*p == ',') {
            ++commas;
        }
    }
}

Vec3D ToVec3D(const String& text)
{
    const List<String> fields = text.Split(',');
    Vec3D p;
    if (fields.Count() > 0) p.x = ToDouble(View(fields[0]));
    if (fields.Count() > 1) p.y = ToDouble(View(fields[1]));
    if (fields.Count() > 2) p.z = ToDouble(View(fields[2]));
    return p;
}

template <class T, class Convert>
List<T> SplitConverted(std::string_view text, Convert convert)
{
    List<T> out;
    ForEachField(text, ',', [&](std::string_view field) { out.Append(convert(field)); });
    return out;
}

template <class T, class Convert>
List<List<T>> SplitListList(const String& text, Convert convert)
{
    List<List<T>> out;
    ForEachField(View(text), ':', [&](std::string_view inner) { out.Append(SplitConverted<T>(inner, convert)); });
    return out;
}

// A copy of the default list into the field, unless the default is the field itself.
template <class L>
void CopyDefaultList(const KclParamDesc& desc, void* field)
{
    const auto* source = static_cast<const L*>(desc.DefaultList());
    if (source && source != field) *static_cast<L*>(field) = *source;
}

void WriteGiven(const KclParamDesc& desc, const String& v, void* field)
{
    switch (desc.storage) {
    case KclStorageKind::EscapedString: *static_cast<String*>(field) = KclPlayback::Unescape(v); break;
    case KclStorageKind::VerbatimString: *static_cast<String*>(field) = v; break;
    case KclStorageKind::Int: *static_cast<int*>(field) = ToInt(View(v)); break;
    case KclStorageKind::Double: *static_cast<double*>(field) = ToDouble(View(v)); break;
    case KclStorageKind::Bool: *static_cast<bool*>(field) = ToBool(View(v)); break;
    case KclStorageKind::Vec3D: *static_cast<Vec3D*>(field) = ToVec3D(v); break;
    case KclStorageKind::EscapedStringList:
        *static_cast<List<String>*>(field) = KclPlayback::SplitEscapedList(v);
        break;
    case KclStorageKind::StringList: *static_cast<List<String>*>(field) = v.Split(','); break;
    case KclStorageKind::IntList: *static_cast<List<int>*>(field) = SplitConverted<int>(View(v), ToInt); break;
    case KclStorageKind::DoubleList:
        *static_cast<List<double>*>(field) = SplitConverted<double>(View(v), ToDouble);
        break;
    case KclStorageKind::BoolList: *static_cast<List<bool>*>(field) = SplitConverted<bool>(View(v), ToBool); break;
    case KclStorageKind::Vec3DList: *static_cast<List<Vec3D>*>(field) = KclPlayback::ParseVec3DList(v); break;
    case KclStorageKind::DoubleCheckList:
        *static_cast<CheckList<double>*>(field) = KclPlayback::ParseCheckList(v);
        break;
    case KclStorageKind::StringListList:
        *static_cast<List<List<String>>*>(field) = KclPlayback::ParseStringListList(v);
        break;
    case KclStorageKind::IntListList: *static_cast<List<List<int>>*>(field) = KclPlayback::ParseIntListList(v); break;
    case KclStorageKind::DoubleListList:
        *static_cast<List<List<double>>*>(field) = KclPlayback::ParseDoubleListList(v);
        break;
    case KclStorageKind::Unconverted:
    case KclStorageKind::FemModelHolder:
    case KclStorageKind::FemResultsHolder: break;
    }
}

void WriteDefault(const KclParamDesc& desc, void* field)
{
    switch (desc.storage) {
    case KclStorageKind::EscapedString:
    case KclStorageKind::VerbatimString:
        *static_cast<String*>(field) = desc.DefaultText() ? *desc.DefaultText() : String();
        break;
    case KclStorageKind::Int: *static_cast<int*>(field) = desc.DefaultInt(); break;
    case KclStorageKind::Double: *static_cast<double*>(field) = desc.DefaultDouble(); break;
    case KclStorageKind::Bool: *static_cast<bool*>(field) = desc.DefaultBool(); break;
    case KclStorageKind::Vec3D: *static_cast<Vec3D*>(field) = desc.DefaultVec3D(); break;
    case KclStorageKind::EscapedStringList:
    case KclStorageKind::StringList: CopyDefaultList<List<String>>(desc, field); break;
    case KclStorageKind::IntList: CopyDefaultList<List<int>>(desc, field); break;
    case KclStorageKind::DoubleList: CopyDefaultList<List<double>>(desc, field); break;
    case KclStorageKind::BoolList: CopyDefaultList<List<bool>>(desc, field); break;
    case KclStorageKind::Vec3DList: CopyDefaultList<List<Vec3D>>(desc, field); break;
    case KclStorageKind::DoubleCheckList: CopyDefaultList<CheckList<double>>(desc, field); break;
    case KclStorageKind::StringListList: CopyDefaultList<List<List<String>>>(desc, field); break;
    case KclStorageKind::IntListList: CopyDefaultList<List<List<int>>>(desc, field); break;
    case KclStorageKind::DoubleListList: CopyDefaultList<List<List<double>>>(desc, field); break;
    case KclStorageKind::Unconverted:
    case KclStorageKind::FemModelHolder:
    case KclStorageKind::FemResultsHolder: break;
    }
}

// The holders of in-memory objects are filled by their owner, never from a value text: an
// omitted holder keeps what it holds.
bool IsConverted(KclStorageKind storage)
{
    const int code = static_cast<int>(storage);
    return code >= 0 && code <= static_cast<int>(KclStorageKind::DoubleListList) && storage != KclStorageKind::Unconverted;
}

// An FE model or results object in memory has no form in the command language.
bool IsInMemoryType(KclValueType type) { return type == kKclFemModel || type == kKclFemResults; }

String WithoutFirstAndLast(const String& text) { return text.Substring(1, text.Length() - 1); }

}  // namespace

void KclWriteDefault(const KclParamDesc& desc, void* field) { WriteDefault(desc, field); }

void KclWarnWholeNumberCut(const String& parameter, const String& given, int taken)
{
    KTools::Logger::Instance().Warning("%s: %s is not a whole number; %d is taken (the parameter takes whole numbers)",
                                       parameter.CStr(), given.CStr(), taken);
}

void KclPlayback::BindParameters(const String& commandName, const List<String>& paramNames,
                                 List<KclValueType>& valueTypes, List<String>& valueTexts,
                                 const List<KclParamDesc>& descriptors, const Dict<String, int>& index)
{
    List<bool> seen(descriptors.Count());
    for (int i = 0; i < descriptors.Count(); ++i) seen.Append(false);

    for (int i = 0; i < paramNames.Count(); ++i) {
        const int* at = index.Lookup(paramNames[i]);
        if (!at) throw InvalidParameter{commandName, paramNames[i], String(), i};
        const KclParamDesc& d = descriptors[*at];
        // No statement can give one; refused by name rather than as a value of a nameless type.
        if (IsInMemoryType(d.type)) throw InvalidParameter{commandName, paramNames[i], String(), i};
        KclValueType& t = valueTypes[i];
        String& v = valueTexts[i];
        if (t == kKclQuotedString && d.type == kKclString) {
            v = WithoutFirstAndLast(v);
            t = kKclString;
        }
        if (t == kKclSingleQuotedString && d.type == kKclSingleQuotedString) v = WithoutFirstAndLast(v);
        // Single quotes have no escapes: a file name holding a single quote or a line end is
        // written in double quotes, whose escapes are decoded here, since the field of a file
        // name takes its text verbatim.
        if (t == kKclQuotedString && d.type == kKclSingleQuotedString) {
            v = Unescape(WithoutFirstAndLast(v));
            t = kKclSingleQuotedString;
        }
        if (t == kKclSingleQuotedString && d.type == kKclString) {
            v = WithoutFirstAndLast(v);
            t = kKclString;
        }
        if (t == kKclQuotedStringList && d.type == kKclStringList) {
            v = QuotedListToEscapedList(v);
            t = kKclStringList;
        }
        // A list of words takes single-quoted elements as every other list of texts does; they
        // hold no escapes, so a backslash or comma in one is escaped for the list's split.
        if (t == kKclSingleQuotedStringList && d.type == kKclStringList) {
            v = SingleQuotedListToEscapedList(v);
            t = kKclStringList;
        }
        if (t == kKclSingleQuotedStringList && d.type == kKclSingleQuotedStringList) {
            std::string kept;
            for (const char* p = v.CStr(); *p; ++p)
                if (*p != '\'') kept += *p;
            v = Text(kept);
        }
        if (d.type != t)
            throw InvalidParameterType{commandName, paramNames[i], KclValueTypeName(t), KclValueTypeName(d.type), i};
        // An integer the field cannot hold would be cut silently; it is the parameter's error.
        if ((d.storage == KclStorageKind::Int || d.storage == KclStorageKind::IntList ||
             d.storage == KclStorageKind::IntListList) &&
            !IntegersFit(v, d.storage))
            throw InvalidParameter{commandName, paramNames[i], String(), i};
        // A point has three coordinates: fewer or more is the parameter's error, never a point
        // filled up with zeros or cut short.
        if ((d.storage == KclStorageKind::Vec3D || d.storage == KclStorageKind::Vec3DList) && !PointsHaveThree(v))
            throw InvalidParameter{commandName, paramNames[i], kPointElements, i};
        // A word its table refuses stops the statement here, before the command does anything.
        if (d.words != nullptr) {
            const List<String> outside = KclWordsOutside(d, WordsOfText(d, v));
            if (outside.Count() > 0 && KclRefusesOutsideWords(d))
                throw InvalidWord{commandName, paramNames[i], outside[0], d.words, i};
        }
        seen[*at] = true;
    }

    MissingRequiredParameters missing{commandName, {}};
    for (int i = 0; i < descriptors.Count(); ++i)
        if (descriptors[i].required && !seen[i]) missing.names.Append(descriptors[i].name);
    if (missing.names.Count() > 0) throw missing;

    // Said once the statement is known to run.
    for (int i = 0; i < paramNames.Count(); ++i) {
        const KclParamDesc& d = descriptors[*index.Lookup(paramNames[i])];
        if (d.words != nullptr)
            for (const String& word : KclWordsOutside(d, WordsOfText(d, valueTexts[i]))) KclWarnWordTaken(d, word);
        if (d.storage != KclStorageKind::Int && d.storage != KclStorageKind::IntList &&
            d.storage != KclStorageKind::IntListList)
            continue;
        for (const auto& [given, taken] : CutNumbers(valueTexts[i], d.storage))
            KclWarnWholeNumberCut(paramNames[i], given, taken);
    }
}

List<String> KclPlayback::WordsOfText(const KclParamDesc& desc, const String& text)
{
    switch (desc.storage) {
    case KclStorageKind::EscapedString: return List<String>{Unescape(text)};
    case KclStorageKind::VerbatimString: return List<String>{text};
    case KclStorageKind::EscapedStringList: return SplitEscapedList(text);
    case KclStorageKind::StringList: return text.Split(',');
    default: return List<String>();
    }
}

void KclPlayback::ConvertValues(const List<String>& paramNames, const List<String>& valueTexts,
                                const List<KclParamDesc>& descriptors, const Dict<String, KclBinding>& bindings)
{
    Dict<String, int> given;
    for (int i = 0; i < paramNames.Count(); ++i) given.FindOrInsert(paramNames[i]) = i;

    for (const KclParamDesc& d : descriptors) {
        if (!IsConverted(d.storage)) continue;
        const KclBinding* binding = bindings.Lookup(d.name);
        // Every descriptor has a binding of its storage kind's field type (the command's
        // constructor); writing through any other would overwrite a field of another type.
        KEL_ASSERT(binding && binding->field && KclBindingServes(binding->kind, d.storage));
        if (const int* at = given.Lookup(d.name))
            WriteGiven(d, valueTexts[*at], binding->field);
        else
            WriteDefault(d, binding->field);
    }
}

namespace {

// The character the escape pair of a backslash and `next` stands for: the quote, the
// backslash, a line end or tab for their letters, else `next` itself (the backslash dropped).
char EscapedChar(char next)
{
    switch (next) {
    case '"': return '"';
    case '\'': return '\'';
    case '\\': return '\\';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return next;
    }
}

}  // namespace

String KclPlayback::Unescape(const String& text)
{
    std::string out;
    const char* p = text.CStr();
    while (*p) {
        if (*p != '\\') {
            out += *p++;
            continue;
        }
        const char next = p[1];
        if (next == '\0') break;  // a backslash at the end is dropped
        out += EscapedChar(next);
        p += 2;
    }
    return Text(out);
}

String KclPlayback::QuotedListToEscapedList(const String& text)
{
    std::string out;
    bool inQuotes = false;
    const char* p = text.CStr();
    while (*p) {
        const char c = *p++;
        if (c == '\\') {
            out += c;
            if (*p) out += *p++;
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ',' && inQuotes) {
            out += "\\,";
        } else {
            out += c;
        }
    }
    return Text(out);
}

String KclPlayback::SingleQuotedListToEscapedList(const String& text)
{
    std::string out;
    bool inQuotes = false;
    for (const char* p = text.CStr(); *p; ++p) {
        const char c = *p;
        if (c == '\'') inQuotes = !inQuotes;
        else if (inQuotes && (c == '\\' || c == ',')) (out += '\\') += c;
        else out += c;
    }
    return Text(out);
}

List<String> KclPlayback::SplitEscapedList(const String& text)
{
    // Each escape pair is taken whole, so that an element ending in an escaped backslash
    // ("a\\") does not escape the comma after it: one element per quoted text.
    List<String> out;
    std::string element;
    const char* p = text.CStr();
    while (*p) {
        const char c = *p++;
        if (c == '\\' && *p) {
            // An element is one quoted text: its escapes mean what they mean in that text.
            element += EscapedChar(*p++);
        } else if (c == '\\') {
            break;  // a backslash at the end is dropped
        } else if (c == ',') {
            out.Append(Text(element));
            element.clear();
        } else {
            element += c;
        }
    }
    out.Append(Text(element));
    return out;
}

List<Vec3D> KclPlayback::ParseVec3DList(const String& text)
{
    List<Vec3D> out;
    for (const String& point : text.Split(':')) out.Append(ToVec3D(point));
    return out;
}

CheckList<double> KclPlayback::ParseCheckList(const String& text)
{
    CheckList<double> out;
    for (const String& pair : text.Split(':')) {
        const List<String> fields = pair.Split(',');
        const bool checked = !(fields.Count() > 0 && fields[0] == "0");
        const double value = fields.Count() > 1 ? ToDouble(View(fields[1])) : 0.0;
        out.Append(value, checked);
    }
    return out;
}

List<List<String>> KclPlayback::ParseStringListList(const String& text)
{
    List<List<String>> out;
    for (const String& inner : text.Split(':')) out.Append(inner.Split(','));
    return out;
}

List<List<int>> KclPlayback::ParseIntListList(const String& text) { return SplitListList<int>(text, ToInt); }

List<List<double>> KclPlayback::ParseDoubleListList(const String& text)
{
    return SplitListList<double>(text, ToDouble);
}
