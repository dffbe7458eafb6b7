/*
 * Turns a parameter descriptor into the short texts that documentation prints: type, unit, default
 * and accepted words. The storage kind drives both the type name and the default, so the switches
 * in TypeName and DefaultText have to agree on what each kind holds. List and point defaults are
 * built from the same scalar formatters as single values. Keywords picks the descriptors of a
 * command that the other functions are then asked about.
 */
#include "kcl/language/param_doc.hpp"

#include <charconv>
#include <set>
#include <sstream>

namespace KclParamDoc {

namespace {

using K = KclStorageKind;

// The cast is unchecked: T must be the element type that belongs to the descriptor's storage kind,
// a pairing DefaultText makes case by case. A null default stays null and is handled by Bracketed.
template <class T>
const KTools::List<T>* ListDefault(const KclParamDesc& desc)
{
    return static_cast<const KTools::List<T>*>(desc.DefaultList());
}

std::string FlagText(bool value) { return value ? "TRUE" : "FALSE"; }

// A null list and an empty one both give empty text, not "[]". The text callback has to return
// std::string, since that is what makes the + below join strings. For {1, 2} the pieces are "1"
// and ",2", giving "[1,2]".
template <class T, class Text>
std::string Bracketed(const KTools::List<T>* list, Text text)
{
    if (list == nullptr || list->Count() == 0) return std::string();
    std::string out = "[";
    for (int i = 0; i < list->Count(); ++i) out += (i > 0 ? "," : "") + text((*list)[i]);
    return out + "]";
}

std::string PointText(const KTools::Vec3D& p)
{
    return "[" + NumberText(p.x) + "," + NumberText(p.y) + "," + NumberText(p.z) + "]";
}

}  // namespace

std::string NumberText(double value)
{
    char text[64];
    // Without a format argument to_chars picks the shorter of the plain and exponent forms, and
    // the plain one on a tie: -10000 and -1e+04 both take six characters, so "-10000" is written.
    // The buffer exceeds the longest such text of a double, so the error code is not read. No
    // terminator is written, hence the end pointer.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::string UnitName(const KclParamDesc& desc)
{
    switch (desc.unit) {
    case KParams::UnitKind::Length: return "length";
    case KParams::UnitKind::Stress: return "stress";
    case KParams::UnitKind::Temperature: return "temperature";
    case KParams::UnitKind::None: break;
    }
    return std::string();
}

std::string TypeName(const KclParamDesc& desc)
{
    switch (desc.storage) {
    // The same storage serves free text and words; only an attached word table tells them apart.
    case K::EscapedString: return desc.words != nullptr ? "word" : "text";
    case K::VerbatimString: return desc.type == kKclSingleQuotedString ? "file name in single quotes" : "file name";
    case K::Int: return "whole number";
    case K::Double: return "number";
    case K::Bool: return "flag";
    case K::Vec3D: return "point";
    case K::EscapedStringList:
    case K::StringList: return "list of words";
    case K::IntList: return "list of whole numbers";
    case K::DoubleList: return "list of numbers";
    case K::BoolList: return "list of flags";
    case K::Vec3DList: return "list of points";
    case K::DoubleCheckList: return "list of flag:number pairs";
    case K::StringListList: return "list of lists of words";
    case K::IntListList: return "list of lists of whole numbers";
    case K::DoubleListList: return "list of lists of numbers";
    case K::FemModelHolder: return "FE model in memory";
    case K::FemResultsHolder: return "FE results in memory";
    case K::Unconverted: break;
    }
    return "any value (not used)";
}

std::string DefaultText(const KclParamDesc& desc)
{
    // Must come first, because a required descriptor can still hold a value, which is not to be
    // shown as a default.
    if (desc.required) return std::string();
    switch (desc.storage) {
    case K::EscapedString:
    // The null test matters: building a std::string from a null pointer is undefined.
    case K::VerbatimString: return desc.DefaultText() != nullptr ? desc.DefaultText()->CStr() : "";
    case K::Int: return std::to_string(desc.DefaultInt());
    case K::Double: return NumberText(desc.DefaultDouble());
    case K::Bool: return FlagText(desc.DefaultBool());
    case K::Vec3D: return PointText(desc.DefaultVec3D());
    case K::EscapedStringList:
    case K::StringList:
        // Items are joined bare, without quotes around them.
        return Bracketed(ListDefault<KTools::String>(desc), [](const KTools::String& s) { return std::string(s.CStr()); });
    case K::IntList: return Bracketed(ListDefault<int>(desc), [](int v) { return std::to_string(v); });
    case K::DoubleList: return Bracketed(ListDefault<double>(desc), [](double v) { return NumberText(v); });
    case K::BoolList: return Bracketed(ListDefault<bool>(desc), [](bool v) { return FlagText(v); });
    case K::Vec3DList: return Bracketed(ListDefault<KTools::Vec3D>(desc), PointText);
    // Takes in the nested lists, flag:number lists, in-memory holders and unconverted values, for
    // which no default text is written.
    default: return std::string();
    }
}

std::vector<std::string> Words(const KclParamDesc& desc)
{
    std::vector<std::string> words;
    if (desc.words == nullptr) return words;
    for (const KTools::String& word : desc.words->AcceptedWords()) words.emplace_back(word.CStr());
    return words;
}

std::string OtherWordRule(const KclParamDesc& desc)
{
    // A null UnknownTakes means there is no substitute word; it is tested before being appended as
    // a C string.
    if (desc.words == nullptr || desc.words->UnknownTakes() == nullptr) return std::string();
    return std::string("any other word takes ") + desc.words->UnknownTakes();
}

// The pointers lead into command.descriptors, so they hold only while the command lives and that
// list is unchanged.
std::vector<const KclParamDesc*> Keywords(const KclCommand& command)
{
    std::vector<const KclParamDesc*> keywords;
    std::set<std::string> named;
    // Bound by reference because the address of desc is returned. insert reports true only for a
    // name not met before, which keeps the first descriptor and its order.
    for (const KclParamDesc& desc : command.descriptors)
        if (named.insert(desc.name.CStr()).second) keywords.push_back(&desc);
    return keywords;
}

}  // namespace KclParamDoc
