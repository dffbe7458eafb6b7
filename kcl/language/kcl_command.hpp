#pragma once
// The script command base: one long-lived object per command name, holding the typed fields
// that receive a call's parameters, the descriptors that say which parameters it accepts (value
// type, required flag, storage kind, default) and the bindings from parameter names to those
// fields. The playback engine and the scripting module fill the fields through the descriptors
// and bindings, then call Echo, Execute and Reset. A command owns its descriptors (and the text
// defaults in them), its bindings and its fields; it borrows the core and the log stream.
#include <memory>
#include <ostream>
#include <type_traits>
#include <variant>

#include "core/app/insert/insertion_status.hpp"
#include "core/params/param_table.hpp"
#include "kcl/language/kcl_parser.hpp"
#include "ktools/base/checklist.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

namespace KTools {
class FemModel;
class FemResults;
}  // namespace KTools

namespace KCore {
class KELCore;
}  // namespace KCore

/// How a given value text is converted and which field type receives it.
enum class KclStorageKind : int {
    EscapedString = 0,     ///< String: backslash escapes processed
    VerbatimString = 1,    ///< String: taken unchanged (file and directory names)
    Int = 2,               ///< int: decimal integer prefix
    Double = 3,            ///< double: floating-point prefix
    Bool = 4,              ///< bool: true when the upper-cased text is "TRUE"
    Vec3D = 5,             ///< Vec3D: up to three comma-separated numbers
    EscapedStringList = 6, ///< List<String>: split at commas not preceded by a backslash
    StringList = 7,        ///< List<String>: split at every comma
    IntList = 8,           ///< List<int>
    DoubleList = 9,        ///< List<double>
    BoolList = 10,         ///< List<bool>
    Vec3DList = 11,        ///< List<Vec3D>: points by ":", coordinates by ","
    Unconverted = 12,      ///< nothing is written
    DoubleCheckList = 13,  ///< CheckList<double>: flag,value pairs separated by ":"
    StringListList = 14,   ///< List<List<String>>: inner lists by ":", elements by ","
    IntListList = 15,      ///< List<List<int>>
    DoubleListList = 16,   ///< List<List<double>>
    FemModelHolder = 17,   ///< std::unique_ptr<FemModel>: an FE model in memory; no text converts to it
    FemResultsHolder = 18, ///< std::unique_ptr<FemResults>: FE results in memory; no text converts to it
};

/// The descriptor of one parameter: name, accepted value type, required flag, storage kind and
/// default. A text default is a String the descriptor owns (copied with it, deleted with it);
/// a list default points at a list the descriptor does not own, most often the bound field
/// itself, so that an omitted list keeps the field's content.
class KclParamDesc {
public:
    /// Empty name, type None, nothing required, storage EscapedString without a default text.
    KclParamDesc() = default;
    /// A text default (EscapedString, VerbatimString); the descriptor keeps its own copy.
    KclParamDesc(const KTools::String& name, KclValueType type, bool required, KclStorageKind storage,
                 const KTools::String& defaultText);
    KclParamDesc(const KTools::String& name, KclValueType type, bool required, KclStorageKind storage,
                 const char* defaultText);
    KclParamDesc(const KTools::String& name, KclValueType type, bool required, KclStorageKind storage, int defaultValue);
    KclParamDesc(const KTools::String& name, KclValueType type, bool required, KclStorageKind storage,
                 double defaultValue);
    KclParamDesc(const KTools::String& name, KclValueType type, bool required, KclStorageKind storage, bool defaultValue);
    KclParamDesc(const KTools::String& name, KclValueType type, bool required, KclStorageKind storage,
                 const KTools::Vec3D& defaultValue);
    /// List defaults (the storage kind says which list type is pointed at).
    KclParamDesc(const KTools::String& name, KclValueType type, bool required, KclStorageKind storage,
                 const KTools::List<int>* defaultList);
    KclParamDesc(const KTools::String& name, KclValueType type, bool required, KclStorageKind storage,
                 const KTools::List<double>* defaultList);
    KclParamDesc(const KTools::String& name, KclValueType type, bool required, KclStorageKind storage,
                 const KTools::List<bool>* defaultList);
    KclParamDesc(const KTools::String& name, KclValueType type, bool required, KclStorageKind storage,
                 const KTools::List<KTools::String>* defaultList);
    KclParamDesc(const KTools::String& name, KclValueType type, bool required, KclStorageKind storage,
                 const KTools::List<KTools::Vec3D>* defaultList);
    KclParamDesc(const KTools::String& name, KclValueType type, bool required, KclStorageKind storage,
                 const KTools::CheckList<double>* defaultList);
    KclParamDesc(const KTools::String& name, KclValueType type, bool required, KclStorageKind storage,
                 const KTools::List<KTools::List<KTools::String>>* defaultList);
    KclParamDesc(const KTools::String& name, KclValueType type, bool required, KclStorageKind storage,
                 const KTools::List<KTools::List<int>>* defaultList);
    KclParamDesc(const KTools::String& name, KclValueType type, bool required, KclStorageKind storage,
                 const KTools::List<KTools::List<double>>* defaultList);
    /// No default (Unconverted, or the scripting module's in-memory objects).
    KclParamDesc(const KTools::String& name, KclValueType type, bool required, KclStorageKind storage);

    /// Copies give each descriptor its own default text.
    KclParamDesc(const KclParamDesc& other);
    KclParamDesc(KclParamDesc&& other) noexcept;
    KclParamDesc& operator=(const KclParamDesc& other);
    KclParamDesc& operator=(KclParamDesc&& other) noexcept;
    ~KclParamDesc();

    /// The default text; null when the descriptor has none.
    const KTools::String* DefaultText() const { return defaultText_; }
    int DefaultInt() const { return defaultInt_; }
    double DefaultDouble() const { return defaultDouble_; }
    bool DefaultBool() const { return defaultBool_; }
    const KTools::Vec3D& DefaultVec3D() const { return defaultVec3D_; }
    /// The list a list default points at (of the storage kind's list type); null when none.
    const void* DefaultList() const { return defaultList_; }

    KTools::String name;                                      ///< as written in a statement
    KclValueType type = kKclNone;                             ///< the value type accepted
    bool required = false;                                    ///< must be given in every call
    KclStorageKind storage = KclStorageKind::EscapedString;  ///< conversion and field type
    /// What the parameter does, in a line (a table row's meaning); null for a parameter no
    /// table describes. Static text, never owned.
    const char* meaning = nullptr;
    /// The words a word parameter accepts (a table row's word table); null for any other.
    const KParams::WordTable* words = nullptr;
    /// The unit a number is in (a table row's unit kind); none for a parameter no table describes.
    KParams::UnitKind unit = KParams::UnitKind::None;
    /// The table row the parameter comes from, as its identity; null for one no table declares.
    const void* row = nullptr;

private:
    // Only the member of the storage kind's form is set; the others stay zero.
    int defaultInt_ = 0;
    double defaultDouble_ = 0.0;
    bool defaultBool_ = false;
    KTools::Vec3D defaultVec3D_;
    const void* defaultList_ = nullptr;
    KTools::String* defaultText_ = nullptr;  ///< owned
};

/// The field type a binding writes; must agree with the descriptor's storage kind
/// (KclBindingServes).
enum class KclBindingKind : int {
    Int = 1,
    Double = 2,
    Bool = 3,
    String = 4,          ///< EscapedString, VerbatimString
    Vec3D = 5,
    IntList = 6,
    DoubleList = 7,
    BoolList = 8,
    StringList = 9,      ///< EscapedStringList, StringList
    Vec3DList = 10,
    StringListList = 13,
    IntListList = 14,
    DoubleListList = 15,
    DoubleCheckList = 16,
    FemModelHolder = 17,     ///< FemModelHolder
    FemResultsHolder = 18,   ///< FemResultsHolder
};

/// One entry of a command's binding dictionary: the type and address of the receiving field.
struct KclBinding {
    KclBindingKind kind = KclBindingKind::Int;
    void* field = nullptr;
};

/// True when a field of binding kind `kind` receives values of storage kind `storage`.
bool KclBindingServes(KclBindingKind kind, KclStorageKind storage);

/// Writes the descriptor's default into `field` (of the storage kind's field type): a copy of
/// the default text or value, a copy of the default list unless that list is the field itself;
/// an Unconverted field is left alone. What every parameter not given in a call receives.
void KclWriteDefault(const KclParamDesc& desc, void* field);

/// Says in the log that a number given for a whole-number parameter is cut toward zero: the
/// value is taken as the parameter's rule has it, but a fraction the user wrote is never dropped
/// without a word. `given` is the value as written, `taken` what the field receives.
void KclWarnWholeNumberCut(const KTools::String& parameter, const KTools::String& given, int taken);

/// "GENERIC, ELLIPSE, THRU": every word `words` accepts, once, in its order; empty for none.
KTools::String KclAllowedWords(const KParams::WordTable* words);

/// The words among `given` (the words of one value of parameter `desc`: the word, or each word
/// of the list) that the parameter's word table does not accept, in their order. An empty word
/// is a value not given and passes, as does every word of a parameter without a table.
KTools::List<KTools::String> KclWordsOutside(const KclParamDesc& desc, const KTools::List<KTools::String>& given);

/// True when `desc`'s table refuses a word it lacks; false when it takes another value for it.
bool KclRefusesOutsideWords(const KclParamDesc& desc);

/// Says in the log that `word`, which the word table of `desc` lacks, stands for what the table
/// takes instead: the statement runs, but a misspelt word is never passed over without a word.
void KclWarnWordTaken(const KclParamDesc& desc, const KTools::String& word);

/// The descriptor list and the name index every command embeds.
class KclDirective {
public:
    /// Appends a copy of `desc` (with its own copy of a default text).
    void AddParameter(const KclParamDesc& desc);
    /// Maps every descriptor name to its position, in list order: a later descriptor of the
    /// same name takes the name. Called once, last, by every command constructor.
    void IndexParameters();

    KTools::List<KclParamDesc> descriptors;  ///< in the order they were added
    KTools::Dict<KTools::String, int> index;  ///< descriptor name to position
};

/// The base of every script command. The fields its bindings point to are members of the
/// concrete command (its own or a mixin record's), so a command is never copied or moved.
class KclCommand : public KclDirective {
public:
    /// The command name as registered in the command table; `log` is borrowed and may be null.
    KclCommand(const KTools::String& commandName, std::ostream* logStream);
    KclCommand(const KclCommand&) = delete;
    KclCommand& operator=(const KclCommand&) = delete;
    virtual ~KclCommand();

    /// Runs the command's core operation on the bound fields; may throw the core's exceptions.
    virtual void Execute() = 0;
    /// Writes the command and its parameter values to `out`.
    virtual void Echo(std::ostream& out) = 0;
    /// Restores the fields after a call; the base keeps every field as it is.
    virtual void Reset();
    /// The box of a command's fatal error: a rule of 77 "=", each line, the rule, an empty line,
    /// on standard error and then on `log` (open or not); without a log on standard error only.
    /// Not on standard error while a KclBoxesRaisedScope lives.
    static void PrintErrorBox(const KTools::List<KTools::String>& lines, std::ostream* log);
    /// A refused parameter: the box "Parameter Error: " and `detail` (PrintErrorBox), then the
    /// end with status 3, written through `core` when there is one (ExitWithStatus), else by the
    /// fatal handler alone. Does not return.
    [[noreturn]] static void ParameterErrorExit(KCore::KELCore* core, std::ostream* log,
                                                const KTools::String& detail);

    /// Registers the field that receives parameter `paramName` (a second registration of the
    /// name replaces the first).
    void Bind(const KTools::String& paramName, int& field);
    void Bind(const KTools::String& paramName, double& field);
    void Bind(const KTools::String& paramName, bool& field);
    void Bind(const KTools::String& paramName, KTools::String& field);
    void Bind(const KTools::String& paramName, KTools::Vec3D& field);
    void Bind(const KTools::String& paramName, KTools::List<int>& field);
    void Bind(const KTools::String& paramName, KTools::List<double>& field);
    void Bind(const KTools::String& paramName, KTools::List<bool>& field);
    void Bind(const KTools::String& paramName, KTools::List<KTools::String>& field);
    void Bind(const KTools::String& paramName, KTools::List<KTools::Vec3D>& field);
    void Bind(const KTools::String& paramName, KTools::CheckList<double>& field);
    void Bind(const KTools::String& paramName, KTools::List<KTools::List<KTools::String>>& field);
    void Bind(const KTools::String& paramName, KTools::List<KTools::List<int>>& field);
    void Bind(const KTools::String& paramName, KTools::List<KTools::List<double>>& field);
    /// The holders of the in-memory objects of the scripting module's commands.
    void Bind(const KTools::String& paramName, std::unique_ptr<KTools::FemModel>& holder);
    void Bind(const KTools::String& paramName, std::unique_ptr<KTools::FemResults>& holder);

    /// Whether the call being run gave parameter `paramName` (rather than leaving it to its
    /// default): for a parameter whose default depends on the model.
    bool Given(const char* paramName) const;

    KTools::String name;                                  ///< as in the command table
    KTools::Dict<KTools::String, KclBinding> bindings;     ///< parameter name to field
    std::ostream* log = nullptr;                          ///< the playback log; not owned
    /// The names of the parameters the call being run gave, set by the road that runs it (the
    /// playback, the scripting module) before Execute.
    KTools::List<KTools::String> given;

private:
    void BindField(const KTools::String& paramName, KclBindingKind kind, void* field);
};

/// The command table: each command name to the one object that carries it out; it owns them.
using KclCommandTable = KTools::Dict<KTools::String, std::unique_ptr<KclCommand>>;

/// The progress reporter Execute hands to the core's insertion and growth operations for one
/// call: one line per reported stage on the stream (borrowed; none at all without a stream).
class KclInsertStatus : public KCore::KELCoreStatusHandler {
public:
    explicit KclInsertStatus(std::ostream* stream) : out(stream) {}
    void Stage(int stage, int region) override;
    /// The line on a line of its own on the stream (and on the echo stream, when one is
    /// installed); nothing without a stream (the core's logger has it).
    void Note(const KTools::String& line) override;

    /// While one lives, every line a reporter with a stream writes goes to `echo` (borrowed) as
    /// well: a batch run's terminal shows the stages its log gets.
    class EchoScope {
    public:
        explicit EchoScope(std::ostream* echo);
        ~EchoScope();
        EchoScope(const EchoScope&) = delete;
        EchoScope& operator=(const EchoScope&) = delete;

    private:
        std::ostream* previous_;
    };

    std::ostream* out = nullptr;

private:
    void Write(const KTools::String& line);
};

/// The list printers of Echo: "[" then the elements separated by "," then "]", no blanks and
/// no quotes; doubles in the stream's own formatting, bools as 1 or 0, points and inner lists
/// bracketed.
std::ostream& WriteListValue(std::ostream& out, const KTools::List<int>& list);
std::ostream& WriteListValue(std::ostream& out, const KTools::List<double>& list);
std::ostream& WriteListValue(std::ostream& out, const KTools::List<bool>& list);
std::ostream& WriteListValue(std::ostream& out, const KTools::List<KTools::String>& list);
std::ostream& WriteListValue(std::ostream& out, const KTools::List<KTools::Vec3D>& list);
std::ostream& WriteListValue(std::ostream& out, const KTools::List<KTools::List<int>>& list);
std::ostream& WriteListValue(std::ostream& out, const KTools::List<KTools::List<double>>& list);
std::ostream& WriteListValue(std::ostream& out, const KTools::List<KTools::List<KTools::String>>& list);

/// A word that its parameter's word table lacks, refused by the command that reads it: the
/// playback places it at the parameter, with a caret, and lists the words the parameter takes,
/// as it does for a misspelled keyword. Errors of the command families derive from it beside
/// their own format errors.
class KclUnknownWord {
public:
    KclUnknownWord(const char* keyword, const KTools::String& word, const KParams::WordTable* words)
        : keyword(keyword), word(word), words(words)
    {
    }
    virtual ~KclUnknownWord() = default;
    /// "M_INTEGRAL, DISP_CORR, VCCT": every word of the table once, in its order.
    KTools::String AllowedWords() const;
    /// The lines of the refusal on every road: "Parameter Error: ", the error's text `what`
    /// indented, and "KEYWORD takes one of: ..." indented when the table has words.
    KTools::List<KTools::String> ErrorLines(const KTools::String& what) const;

    KTools::String keyword;
    KTools::String word;
    const KParams::WordTable* words = nullptr;
};

/// The descriptor of a parameter-table row whose statement value goes to `field` of `args`: the
/// value type and storage follow from the field's type; the default is the field's value now
/// (`defaultWord` instead, when given, for a word), and a list's default is the field itself,
/// so that an omitted list keeps what the field holds. A file name (`form`) is taken as written,
/// a quoted one single-quoted; a list of file names or bare names is split at every comma.
template <class A>
KclParamDesc KclTableDescriptor(const char* keyword, const KParams::FieldOf<A>& field, A& args,
                                const KTools::String* defaultWord = nullptr,
                                KParams::TextForm form = KParams::TextForm::Word, bool required = false)
{
    return std::visit(
        [&](auto access) -> KclParamDesc {
            auto& f = access(args);
            using T = std::remove_reference_t<decltype(f)>;
            using K = KclStorageKind;
            const bool word = form == KParams::TextForm::Word;
            const bool quoted = form == KParams::TextForm::QuotedFile;
            if constexpr (std::is_same_v<T, bool>)
                return {keyword, kKclBool, required, K::Bool, f};
            else if constexpr (std::is_same_v<T, int>)
                return {keyword, kKclNumber, required, K::Int, f};
            else if constexpr (std::is_same_v<T, double>)
                return {keyword, kKclNumber, required, K::Double, f};
            else if constexpr (std::is_same_v<T, KTools::String>)
                return {keyword, quoted ? kKclSingleQuotedString : kKclString, required,
                        word ? K::EscapedString : K::VerbatimString, defaultWord ? *defaultWord : f};
            else if constexpr (std::is_same_v<T, KTools::Vec3D>)
                return {keyword, kKclNumberList, required, K::Vec3D, f};
            else if constexpr (std::is_same_v<T, KTools::List<int>>)
                return {keyword, kKclNumberList, required, K::IntList, &f};
            else if constexpr (std::is_same_v<T, KTools::List<double>>)
                return {keyword, kKclNumberList, required, K::DoubleList, &f};
            else if constexpr (std::is_same_v<T, KTools::List<KTools::String>>)
                return {keyword, quoted ? kKclSingleQuotedStringList : kKclStringList, required,
                        word ? K::EscapedStringList : K::StringList, &f};
            else if constexpr (std::is_same_v<T, KTools::List<bool>>)
                return {keyword, kKclBoolList, required, K::BoolList, &f};
            else if constexpr (std::is_same_v<T, KTools::List<KTools::List<KTools::String>>>)
                return {keyword, kKclStringListList, required, K::StringListList, &f};
            else if constexpr (std::is_same_v<T, KTools::List<KTools::List<int>>>)
                return {keyword, kKclNumberListList, required, K::IntListList, &f};
            else if constexpr (std::is_same_v<T, KTools::List<KTools::Vec3D>>)
                return {keyword, kKclNumberListList, required, K::Vec3DList, &f};
            else
                return {keyword, kKclNumberListList, required, K::DoubleListList, &f};
        },
        field);
}

/// `desc` with `list` as the default of its list instead of the field: an omitted list is then a
/// copy of `list`, not what the last call left in the field.
template <class T>
KclParamDesc KclListDefault(const KclParamDesc& desc, const KTools::List<T>* list)
{
    KclParamDesc out(desc.name, desc.type, desc.required, desc.storage, list);
    out.meaning = desc.meaning;
    out.words = desc.words;
    out.unit = desc.unit;
    out.row = desc.row;
    return out;
}

/// Binds parameter `keyword` to `field` of `args`.
template <class A>
void KclBindTableField(KclCommand& command, const char* keyword, const KParams::FieldOf<A>& field, A& args)
{
    std::visit([&](auto access) { command.Bind(keyword, access(args)); }, field);
}

/// The descriptor of table row `row` (KclTableDescriptor of its keyword and field, its text
/// form and required flag when the row has them), carrying the row's meaning, unit and word table.
template <class Row, class A>
KclParamDesc KclRowDescriptor(const Row& row, A& args, const KTools::String* defaultWord = nullptr)
{
    KParams::TextForm form = KParams::TextForm::Word;
    if constexpr (requires { row.text; }) form = row.text;
    bool required = false;
    if constexpr (requires { row.required; }) required = row.required;
    KclParamDesc desc = KclTableDescriptor(row.keyword, row.field, args, defaultWord, form, required);
    desc.meaning = row.meaning;
    if constexpr (requires { row.unit; }) desc.unit = row.unit;
    desc.row = &row;
    if constexpr (requires { row.words; }) desc.words = row.words;
    return desc;
}

/// The descriptors of `count` table rows (each with a keyword and a field), in row order.
template <class Row, class A>
void KclAddTableParams(KclDirective& command, const Row* rows, int count, A& args)
{
    for (int i = 0; i < count; ++i) command.AddParameter(KclRowDescriptor(rows[i], args));
}

/// The bindings of `count` table rows, in row order.
template <class Row, class A>
void KclBindTableParams(KclCommand& command, const Row* rows, int count, A& args)
{
    for (int i = 0; i < count; ++i) KclBindTableField(command, rows[i].keyword, rows[i].field, args);
}

/// Empties the list fields of `count` table rows; the other fields stay as they are.
template <class Row, class A>
void KclClearTableLists(const Row* rows, int count, A& args)
{
    for (int i = 0; i < count; ++i)
        std::visit(
            [&](auto access) {
                auto& field = access(args);
                if constexpr (requires { field.Count(); }) field.Clear();
            },
            rows[i].field);
}

/// One echo line: `label` (with its padding and ": ") and the value of `field` of `args`: flags
/// as 1 or 0, texts without quotes, numbers in the stream's formatting, a point as "x y z",
/// lists in the list form.
template <class A>
void KclEchoTableField(std::ostream& out, const char* label, const KParams::FieldOf<A>& field, const A& args)
{
    out << label;
    // The accessors serve the binding too, so they take the record as writable; the echo only reads.
    A& readOnly = const_cast<A&>(args);
    std::visit(
        [&](auto access) {
            const auto& v = access(readOnly);
            using T = std::remove_cvref_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>)
                out << (v ? 1 : 0);
            else if constexpr (std::is_same_v<T, KTools::String>)
                out << v.CStr();
            else if constexpr (std::is_same_v<T, KTools::Vec3D>)
                out << v.x << ' ' << v.y << ' ' << v.z;
            else if constexpr (requires { v.Count(); })
                WriteListValue(out, v);
            else
                out << v;
        },
        field);
    out << std::endl;
}
