#pragma once
// The pieces every command family's parameter table is made of: the value types, the word
// tables that turn a code into its keyword word and back (KTools::WordTable), and the typed
// reference from a table row to the field a statement writes. A table is static data: rows point
// at string literals and word tables that live for the whole run.
#include <cstddef>
#include <iterator>
#include <variant>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/base/word_table.hpp"

namespace KParams {

/// What a parameter's value is, as a statement writes it.
enum class ParamType : int {
    Bool = 0,
    Int = 1,
    Real = 2,
    Word = 3,      ///< a name (or a quoted text); with a word table, one of its words
    Point = 4,     ///< three numbers
    IntList = 5,
    RealList = 6,
    WordList = 7,
    BoolList = 8,
    WordListList = 9,  ///< lists of names, each inner list one entry
    IntListList = 10,
    RealListList = 11,
    PointList = 12,
};

/// The kind of unit a parameter's number is in: the model's length, stress or temperature unit
/// (as the units commands set them), or none (a count, a ratio, an angle in degrees, a word).
enum class UnitKind : int {
    None = 0,
    Length = 1,
    Stress = 2,
    Temperature = 3,
};

/// How a text parameter is written in a statement and taken from it.
enum class TextForm : int {
    Word = 0,        ///< a name or a quoted text, with backslash escapes
    QuotedFile = 1,  ///< a file or program name: single-quoted, taken as written
    BareFile = 2,    ///< a file name written as a name, taken as written
};

/// The word tables of the rows (defined with the records whose codes they carry, or here).
using WordCode = KTools::WordCode;
using WordTable = KTools::WordTable;
using Fallback = KTools::Fallback;

/// The field of an argument record `A` that a row's statement value is written to: one accessor
/// per field type, so that a table row names the field without the table holding an object.
template <class A>
using FieldOf = std::variant<bool& (*)(A&), int& (*)(A&), double& (*)(A&), KTools::String& (*)(A&),
                             KTools::Vec3D& (*)(A&), KTools::List<int>& (*)(A&), KTools::List<double>& (*)(A&),
                             KTools::List<KTools::String>& (*)(A&), KTools::List<bool>& (*)(A&),
                             KTools::List<KTools::List<KTools::String>>& (*)(A&),
                             KTools::List<KTools::List<int>>& (*)(A&), KTools::List<KTools::List<double>>& (*)(A&),
                             KTools::List<KTools::Vec3D>& (*)(A&)>;

/// The value a row stands for in the record the core receives (`R`), as the recorder reads it;
/// an int of a row with a word table is that table's code. Empty for a row that only feeds
/// another row's value.
template <class R>
using ValueOf = std::variant<std::monostate, bool (*)(const R&), int (*)(const R&), double (*)(const R&),
                             KTools::Vec3D (*)(const R&), KTools::String (*)(const R&),
                             const KTools::List<double>& (*)(const R&), const KTools::List<int>& (*)(const R&)>;

/// The ParamType a field type is written as, by the accessor's position in FieldOf.
template <class A>
ParamType FieldType(const FieldOf<A>& field)
{
    static constexpr ParamType kTypes[] = {ParamType::Bool,     ParamType::Int,      ParamType::Real,
                                           ParamType::Word,     ParamType::Point,    ParamType::IntList,
                                           ParamType::RealList, ParamType::WordList, ParamType::BoolList,
                                           ParamType::WordListList, ParamType::IntListList,
                                           ParamType::RealListList, ParamType::PointList};
    static_assert(std::size(kTypes) == std::variant_size_v<FieldOf<A>>);
    return kTypes[field.index()];
}

/// When the session record writes a parameter, read from the core's record against a default
/// one (and only when the row's condition, if it has one, holds for the record).
enum class Recording : int {
    Never = 0,
    Always = 1,   ///< a row without a value (a check) is written as true
    Changed = 2,  ///< when it differs from the default (a list: when it is not the default's)
};

/// A row of a table whose statement values go to an argument record `Args` and whose session
/// record is read from the core's record `Rec`.
template <class Args, class Rec>
struct TableParam {
    const char* keyword;
    const char* meaning;  ///< what the parameter does, in a line of plain English (the reference page, the stub)
    UnitKind unit;        ///< the unit its number is in
    FieldOf<Args> field;
    const WordTable* words;
    const char* echoLabel;  ///< the echo line's label with its padding and ": "; null: no line
    ValueOf<Rec> value;
    Recording recorded;
    bool (*when)(const Rec&) = nullptr;  ///< the condition of the record's line; null: none
};

/// A row of a command whose statement values go to the command's own argument record `Args`,
/// which the core receives as the operation's arguments: there is no core record to read back, so
/// the recorder and the echo spell the row's keyword (and echo label) and take the values from
/// the call. A list of texts written as a file or a bare name is split at every comma and taken
/// as written.
template <class Args>
struct CommandParam {
    const char* keyword;
    const char* meaning;  ///< what the parameter does, in a line of plain English (the reference page, the stub)
    UnitKind unit;        ///< the unit its number is in
    FieldOf<Args> field;
    TextForm text;          ///< how a text (or each text of a list) is written
    bool required;          ///< every statement must give it
    const WordTable* words;  ///< the words a word parameter takes; null: any
};

}  // namespace KParams

/// A row's field accessor: `KEL_PARAM_FIELD(Args, record.radii)` reads and writes that member of
/// an `Args`.
#define KEL_PARAM_FIELD(Args, member) +[](Args& a) -> decltype(auto) { return (a.member); }
/// A row's value reader on the core's record `Rec`, converted to `Type`.
#define KEL_PARAM_VALUE(Rec, Type, member) +[](const Rec& r) -> Type { return static_cast<Type>(r.member); }
