/*
 * Holds the non-template half of the command base: building and copying parameter descriptors,
 * registering fields under parameter names, checking words against word tables, reporting
 * insertion stages and printing lists. A command adds its descriptors, binds its fields and calls
 * IndexParameters last; descriptor and binding then meet only through the parameter name, with
 * KclBindingServes telling whether their types agree. Field and default-list addresses are kept as
 * untyped pointers, so the kind stored beside each one is the only record of what it points at.
 * Word checks run from KclWordsOutside to either a refusal or a logged replacement, as the table
 * decides. Stage lines go to a reporter's own stream, or to the logger without one, and a
 * file-wide echo pointer can duplicate the stream's lines.
 */
#include "kcl/language/kcl_command.hpp"

#include "core/app/state/core_flags.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/platform.hpp"

using KTools::List;
using KTools::String;
using KTools::Vec3D;

// ----- KclParamDesc -----

KclParamDesc::KclParamDesc(const String& paramName, KclValueType valueType, bool isRequired, KclStorageKind kind,
                           const String& defaultText)
    : name(paramName), type(valueType), required(isRequired), storage(kind), defaultText_(new String(defaultText))
{
}

// Needed beside the String overload: a literal such as "abc" would otherwise go to the bool
// constructor, since pointer to bool is a built-in conversion and ranks above one that builds a
// String.
KclParamDesc::KclParamDesc(const String& paramName, KclValueType valueType, bool isRequired, KclStorageKind kind,
                           const char* defaultText)
    : KclParamDesc(paramName, valueType, isRequired, kind, String(defaultText))
{
}

// The argument's own type picks the overload, not `kind`. Passing 5 with KclStorageKind::Double
// fills defaultInt_ and leaves DefaultDouble() at 0.0, so a double parameter needs 5.0.
KclParamDesc::KclParamDesc(const String& paramName, KclValueType valueType, bool isRequired, KclStorageKind kind,
                           int defaultValue)
    : name(paramName), type(valueType), required(isRequired), storage(kind), defaultInt_(defaultValue)
{
}

KclParamDesc::KclParamDesc(const String& paramName, KclValueType valueType, bool isRequired, KclStorageKind kind,
                           double defaultValue)
    : name(paramName), type(valueType), required(isRequired), storage(kind), defaultDouble_(defaultValue)
{
}

KclParamDesc::KclParamDesc(const String& paramName, KclValueType valueType, bool isRequired, KclStorageKind kind,
                           bool defaultValue)
    : name(paramName), type(valueType), required(isRequired), storage(kind), defaultBool_(defaultValue)
{
}

KclParamDesc::KclParamDesc(const String& paramName, KclValueType valueType, bool isRequired, KclStorageKind kind,
                           const Vec3D& defaultValue)
    : name(paramName), type(valueType), required(isRequired), storage(kind), defaultVec3D_(defaultValue)
{
}

// Stores the address only, so the list has to outlive this descriptor and every copy of it. The
// element type is lost in the const void*; whoever reads DefaultList() has to cast back by the
// storage kind, which must therefore match ListType.
#define KEL_KCL_LIST_DEFAULT(ListType)                                                                       \
    KclParamDesc::KclParamDesc(const String& paramName, KclValueType valueType, bool isRequired,              \
                               KclStorageKind kind, const ListType* defaultList)                             \
        : name(paramName), type(valueType), required(isRequired), storage(kind), defaultList_(defaultList)   \
    {                                                                                                        \
    }
KEL_KCL_LIST_DEFAULT(List<int>)
KEL_KCL_LIST_DEFAULT(List<double>)
KEL_KCL_LIST_DEFAULT(List<bool>)
KEL_KCL_LIST_DEFAULT(List<String>)
KEL_KCL_LIST_DEFAULT(List<Vec3D>)
KEL_KCL_LIST_DEFAULT(KTools::CheckList<double>)
KEL_KCL_LIST_DEFAULT(List<List<String>>)
KEL_KCL_LIST_DEFAULT(List<List<int>>)
KEL_KCL_LIST_DEFAULT(List<List<double>>)
#undef KEL_KCL_LIST_DEFAULT

KclParamDesc::KclParamDesc(const String& paramName, KclValueType valueType, bool isRequired, KclStorageKind kind)
    : name(paramName), type(valueType), required(isRequired), storage(kind)
{
}

KTools::String KclUnknownWord::AllowedWords() const { return KclAllowedWords(words); }

// The separator goes before each word but the first, so A, B and C give "A, B, C". A null table
// gives an empty string, which ErrorLines takes as the sign to leave its last line out.
KTools::String KclAllowedWords(const KParams::WordTable* words)
{
    KTools::String out;
    if (words == nullptr) return out;
    const List<String> accepted = words->AcceptedWords();
    for (int i = 0; i < accepted.Count(); ++i) {
        if (i > 0) out += ", ";
        out += accepted[i];
    }
    return out;
}

// An unknown word given twice is returned twice, because nothing here removes duplicates.
List<String> KclWordsOutside(const KclParamDesc& desc, const List<String>& given)
{
    List<String> outside;
    if (desc.words == nullptr) return outside;
    for (const String& word : given)
        if (!word.IsEmpty() && !desc.words->Accepts(word)) outside.Append(word);
    return outside;
}

// A null UnknownTakes() marks a table that refuses. For a parameter with a table, either this is
// true or KclWarnWordTaken logs, never both.
bool KclRefusesOutsideWords(const KclParamDesc& desc)
{
    return desc.words != nullptr && desc.words->UnknownTakes() == nullptr;
}

// Does not test `word` against the table: the caller passes one already found outside it, for
// example by KclWordsOutside.
void KclWarnWordTaken(const KclParamDesc& desc, const String& word)
{
    // The second test also keeps a null pointer from reaching the last %s of the message.
    if (desc.words == nullptr || desc.words->UnknownTakes() == nullptr) return;
    // The String from KclAllowedWords is a temporary that lives until the end of this statement,
    // so its CStr() stays valid for the call but must not be kept beyond it.
    KTools::Logger::Instance().Warning("%s: %s is not one of its words (%s); %s is taken instead", desc.name.CStr(),
                                       word.CStr(), KclAllowedWords(desc.words).CStr(), desc.words->UnknownTakes());
}

KTools::List<KTools::String> KclUnknownWord::ErrorLines(const KTools::String& what) const
{
    KTools::List<KTools::String> lines;
    lines.Append("Parameter Error: ");
    lines.Append("    " + what);
    const KTools::String allowed = AllowedWords();
    if (!allowed.IsEmpty()) lines.Append(String::Format("    %s takes one of: %s", keyword.CStr(), allowed.CStr()));
    return lines;
}

// The text default is duplicated because each descriptor deletes its own; the list default, words,
// meaning and row stay shared, borrowed pointers. A new member has to be added here, in the move
// constructor and in move assignment, or its value is silently lost on the way.
KclParamDesc::KclParamDesc(const KclParamDesc& other)
    : name(other.name),
      type(other.type),
      required(other.required),
      storage(other.storage),
      meaning(other.meaning),
      words(other.words),
      unit(other.unit),
      row(other.row),
      defaultInt_(other.defaultInt_),
      defaultDouble_(other.defaultDouble_),
      defaultBool_(other.defaultBool_),
      defaultVec3D_(other.defaultVec3D_),
      defaultList_(other.defaultList_),
      defaultText_(other.defaultText_ ? new String(*other.defaultText_) : nullptr)
{
}

KclParamDesc::KclParamDesc(KclParamDesc&& other) noexcept
    : name(std::move(other.name)),
      type(other.type),
      required(other.required),
      storage(other.storage),
      meaning(other.meaning),
      words(other.words),
      unit(other.unit),
      row(other.row),
      defaultInt_(other.defaultInt_),
      defaultDouble_(other.defaultDouble_),
      defaultBool_(other.defaultBool_),
      defaultVec3D_(other.defaultVec3D_),
      defaultList_(other.defaultList_),
      defaultText_(other.defaultText_)
{
    // Without this both destructors would delete the same String.
    other.defaultText_ = nullptr;
}

KclParamDesc& KclParamDesc::operator=(const KclParamDesc& other)
{
    // The copy is finished before this object is touched, so if allocating the text throws, the
    // old descriptor is still whole. The move then frees the old text.
    if (this != &other) {
        KclParamDesc copy(other);
        *this = std::move(copy);
    }
    return *this;
}

KclParamDesc& KclParamDesc::operator=(KclParamDesc&& other) noexcept
{
    // On self-assignment the steps below would delete the text and then null the pointer, losing
    // the default.
    if (this != &other) {
        name = std::move(other.name);
        type = other.type;
        required = other.required;
        storage = other.storage;
        meaning = other.meaning;
        words = other.words;
        unit = other.unit;
        row = other.row;
        defaultInt_ = other.defaultInt_;
        defaultDouble_ = other.defaultDouble_;
        defaultBool_ = other.defaultBool_;
        defaultVec3D_ = other.defaultVec3D_;
        defaultList_ = other.defaultList_;
        // Has to come before the pointer is overwritten, or the old text leaks. Deleting null is
        // harmless, so descriptors without a text need no test.
        delete defaultText_;
        defaultText_ = other.defaultText_;
        other.defaultText_ = nullptr;
    }
    return *this;
}

KclParamDesc::~KclParamDesc() { delete defaultText_; }

// ----- Bindings -----

bool KclBindingServes(KclBindingKind kind, KclStorageKind storage)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when a storage kind is added; until it gets a case, such a kind would be accepted with
    // any field.
    switch (storage) {
    case KclStorageKind::EscapedString:
    case KclStorageKind::VerbatimString: return kind == KclBindingKind::String;
    case KclStorageKind::Int: return kind == KclBindingKind::Int;
    case KclStorageKind::Double: return kind == KclBindingKind::Double;
    case KclStorageKind::Bool: return kind == KclBindingKind::Bool;
    case KclStorageKind::Vec3D: return kind == KclBindingKind::Vec3D;
    case KclStorageKind::EscapedStringList:
    case KclStorageKind::StringList: return kind == KclBindingKind::StringList;
    case KclStorageKind::IntList: return kind == KclBindingKind::IntList;
    case KclStorageKind::DoubleList: return kind == KclBindingKind::DoubleList;
    case KclStorageKind::BoolList: return kind == KclBindingKind::BoolList;
    case KclStorageKind::Vec3DList: return kind == KclBindingKind::Vec3DList;
    case KclStorageKind::DoubleCheckList: return kind == KclBindingKind::DoubleCheckList;
    case KclStorageKind::StringListList: return kind == KclBindingKind::StringListList;
    case KclStorageKind::IntListList: return kind == KclBindingKind::IntListList;
    case KclStorageKind::DoubleListList: return kind == KclBindingKind::DoubleListList;
    case KclStorageKind::FemModelHolder: return kind == KclBindingKind::FemModelHolder;
    case KclStorageKind::FemResultsHolder: return kind == KclBindingKind::FemResultsHolder;
    case KclStorageKind::Unconverted: return true;  // nothing is written
    }
    return true;  // codes outside the table write nothing either
}

// ----- KclDirective -----

void KclDirective::AddParameter(const KclParamDesc& desc) { descriptors.Append(desc); }

// Descriptors added after this call are missing from the index. Names A, B, A in the list give A
// -> 2 and B -> 1.
void KclDirective::IndexParameters()
{
    for (int i = 0; i < descriptors.Count(); ++i) index.FindOrInsert(descriptors[i].name) = i;
}

// ----- KclCommand -----

KclCommand::KclCommand(const String& commandName, std::ostream* logStream) : name(commandName), log(logStream) {}

KclCommand::~KclCommand() = default;

void KclCommand::Reset() {}

// Answers from `given` alone, so it is meaningful only once the names of the current call have
// been set; a default written into a field does not count as given.
bool KclCommand::Given(const char* paramName) const
{
    for (const String& n : given)
        if (n == paramName) return true;
    return false;
}

// Keeps the raw address, so the field must stay in place as long as the command can be run.
// Private, so that only the Bind overloads pair a kind with an address and the two cannot
// disagree.
void KclCommand::BindField(const String& paramName, KclBindingKind kind, void* field)
{
    bindings.FindOrInsert(paramName) = KclBinding{kind, field};
}

// The non-const reference accepts just a variable of exactly this type, so the field's declaration
// alone decides the kind.
void KclCommand::Bind(const String& paramName, int& field) { BindField(paramName, KclBindingKind::Int, &field); }
void KclCommand::Bind(const String& paramName, double& field) { BindField(paramName, KclBindingKind::Double, &field); }
void KclCommand::Bind(const String& paramName, bool& field) { BindField(paramName, KclBindingKind::Bool, &field); }
void KclCommand::Bind(const String& paramName, String& field) { BindField(paramName, KclBindingKind::String, &field); }
void KclCommand::Bind(const String& paramName, Vec3D& field) { BindField(paramName, KclBindingKind::Vec3D, &field); }
void KclCommand::Bind(const String& paramName, List<int>& field)
{
    BindField(paramName, KclBindingKind::IntList, &field);
}
void KclCommand::Bind(const String& paramName, List<double>& field)
{
    BindField(paramName, KclBindingKind::DoubleList, &field);
}
void KclCommand::Bind(const String& paramName, List<bool>& field)
{
    BindField(paramName, KclBindingKind::BoolList, &field);
}
void KclCommand::Bind(const String& paramName, List<String>& field)
{
    BindField(paramName, KclBindingKind::StringList, &field);
}
void KclCommand::Bind(const String& paramName, List<Vec3D>& field)
{
    BindField(paramName, KclBindingKind::Vec3DList, &field);
}
void KclCommand::Bind(const String& paramName, KTools::CheckList<double>& field)
{
    BindField(paramName, KclBindingKind::DoubleCheckList, &field);
}
void KclCommand::Bind(const String& paramName, List<List<String>>& field)
{
    BindField(paramName, KclBindingKind::StringListList, &field);
}
void KclCommand::Bind(const String& paramName, List<List<int>>& field)
{
    BindField(paramName, KclBindingKind::IntListList, &field);
}
void KclCommand::Bind(const String& paramName, List<List<double>>& field)
{
    BindField(paramName, KclBindingKind::DoubleListList, &field);
}
// Binds the address of the unique_ptr itself, not of the model in it, so the holder may be empty
// now and receive or change its object later.
void KclCommand::Bind(const String& paramName, std::unique_ptr<KTools::FemModel>& holder)
{
    BindField(paramName, KclBindingKind::FemModelHolder, &holder);
}
void KclCommand::Bind(const String& paramName, std::unique_ptr<KTools::FemResults>& holder)
{
    BindField(paramName, KclBindingKind::FemResultsHolder, &holder);
}

// ----- KclInsertStatus -----

void KclInsertStatus::Stage(int stage, int region)
{
    // Each stage is a point where the user's stop ends the insertion, as a cancel.
    if (KTools::CancelRequested()) throw KCore::CancelException();
    // The cancel check stands before the switch, so stages that print nothing are stopping points
    // too. Only stage 5 uses the region: Stage(5, 2) gives "Meshing Volume Region: 2".
    String line;
    switch (stage) {
    case 0: line = "Geometry Reconstruction..."; break;
    case 1: line = "Intersecting Faces..."; break;
    case 3: line = "Adding the Flaw Geometry..."; break;
    case 4: line = "Generating Surface Meshes..."; break;
    case 5: line = String::Format("Meshing Volume Region: %d", region); break;
    case 7: line = "Nodal Smoothing..."; break;
    default: return;  // stages 2, 6 and any other report nothing
    }
    // Without a log of its own (a script's command) the stage is the command's progress on the
    // logger, which a script's logging module receives: a long insertion is never silent.
    if (out)
        Write(line);
    else
        KTools::Logger::Instance().Info("%s", line.CStr());
}

namespace {
// One pointer shared by all reporters and set through EchoScope. It has no lock, so scopes and
// reporting belong on the same thread.
std::ostream* gStageEcho = nullptr;
}  // namespace

// The old pointer is saved in the initializer, before the body replaces it. Passing null silences
// the echo for the life of the scope.
KclInsertStatus::EchoScope::EchoScope(std::ostream* echo) : previous_(gStageEcho) { gStageEcho = echo; }

// Scopes must end in reverse order of creation: with B inside A, ending B brings back A's stream,
// and ending A brings back what stood before.
KclInsertStatus::EchoScope::~EchoScope() { gStageEcho = previous_; }

// Dereferences `out` without a test, so callers check it first, as Stage and Note do. std::endl
// flushes, which makes each line visible while a long insertion is still running.
void KclInsertStatus::Write(const String& line)
{
    *out << line.CStr() << std::endl;
    if (gStageEcho != nullptr) *gStageEcho << line.CStr() << std::endl;
}

// Unlike Stage, this does not look for a cancel request.
void KclInsertStatus::Note(const String& line)
{
    // The core has put the line on the logger itself: only a log of the command's own takes it
    // again (a script's logging module would get it twice).
    if (out) Write(line);
}

// ----- List printers -----

namespace {

// Shared by the list printers; `write` prints one element and the brackets and commas are added
// here. An empty list gives "[]", and 1, 2, 3 give "[1,2,3]".
template <class T, class WriteElement>
std::ostream& WriteBracketed(std::ostream& out, const List<T>& list, WriteElement write)
{
    out << '[';
    for (int i = 0; i < list.Count(); ++i) {
        if (i > 0) out << ',';
        write(list[i]);
    }
    return out << ']';
}

}  // namespace

std::ostream& WriteListValue(std::ostream& out, const List<int>& list)
{
    return WriteBracketed(out, list, [&out](int v) { out << v; });
}

std::ostream& WriteListValue(std::ostream& out, const List<double>& list)
{
    return WriteBracketed(out, list, [&out](double v) { out << v; });
}

std::ostream& WriteListValue(std::ostream& out, const List<bool>& list)
{
    // Characters are written rather than the bool, so a stream set to boolalpha still shows 1 and
    // 0.
    return WriteBracketed(out, list, [&out](bool v) { out << (v ? '1' : '0'); });
}

// Nothing is escaped: the two elements "a,b" and "c" print as [a,b,c], the same as three elements
// would.
std::ostream& WriteListValue(std::ostream& out, const List<String>& list)
{
    return WriteBracketed(out, list, [&out](const String& v) { out << v.CStr(); });
}

std::ostream& WriteListValue(std::ostream& out, const List<Vec3D>& list)
{
    // Two points print as [[0,0,1],[2,0,1]].
    return WriteBracketed(out, list, [&out](const Vec3D& p) { out << '[' << p.x << ',' << p.y << ',' << p.z << ']'; });
}

std::ostream& WriteListValue(std::ostream& out, const List<List<int>>& list)
{
    // The inner call resolves to the List<int> overload, so an empty inner list keeps its place:
    // [[1,2],[],[3]].
    return WriteBracketed(out, list, [&out](const List<int>& inner) { WriteListValue(out, inner); });
}

std::ostream& WriteListValue(std::ostream& out, const List<List<double>>& list)
{
    return WriteBracketed(out, list, [&out](const List<double>& inner) { WriteListValue(out, inner); });
}

std::ostream& WriteListValue(std::ostream& out, const List<List<String>>& list)
{
    return WriteBracketed(out, list, [&out](const List<String>& inner) { WriteListValue(out, inner); });
}
