/*
 * Lists the constraint and connection records of a model that a writer leaves out, and names each
 * in the words of its deck. WithoutForm walks the model's tables kind by kind, in ascending order
 * of id or name, and asks the Forms given by the writer, by a flag or a function, whether a record
 * is written. A record that is not goes to one of the word functions, which prefer the card data
 * kept in its named values to its type or id. WarnWithoutForm logs one warning for each entry of
 * that list. The model is only read.
 */
#include "translators/common/constraints_without_form.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ktools/base/c_numbers.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/model_value_names.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"

namespace DeckConstraints {

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::String;

// Copies the keys and sorts them, so that the list and the warnings come in the same order
// whatever order the table iterates in. WithoutForm dereferences its lookups by these keys without
// a test, which holds because the model does not change in between.
template <class V>
std::vector<int> AscendingIds(const KTools::Dict<int, V>& table)
{
    std::vector<int> ids;
    for (auto it = table.Begin(); it.Valid(); it.Next()) ids.push_back(it.Key());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The card a NASTRAN rigid element was read from when it is not the record's own type (an RBAR
// read as the RBE2 it is).
constexpr const char* kNastranRigidCard = "nastran_card";

// A NASTRAN MPC keeps its card lines, which its writer writes back as they were read.
bool IsNastranEquation(const FemModel::Equation& equation)
{
    // An equation may have no named values at all, so the pointer is tested before it is used.
    return equation.values && equation.values->Contains("nastran_card_lines");
}

// The names are ordered by strcmp, that is by bytes: capital letters come before small ones, and
// "Z1" before "a1".
template <class V>
std::vector<String> AscendingNames(const KTools::Dict<String, V>& table)
{
    std::vector<String> names;
    for (auto it = table.Begin(); it.Valid(); it.Next()) names.push_back(it.Key());
    std::sort(names.begin(), names.end(), [](const String& a, const String& b) { return std::strcmp(a.CStr(), b.CStr()) < 0; });
    return names;
}

// Only the name is put in upper case, so the prefix must be given in capitals to match at all.
bool BeginsUpper(const String& name, const char* prefix)
{
    const String head(prefix);
    return name.Substring(0, head.Length()).ToUpper() == head;
}

// The connections the system makes for a run (the crack faces' contact, a global/local
// coupling's pair or tie): written, or not, by the run's options, not carried from a deck.
bool MadeForRun(const String& name) { return BeginsUpper(name, "KEL_LG_") || BeginsUpper(name, "CRACK"); }

// The first entry of a NASTRAN connection's kept card fields, the set id.
bool FirstField(const FemModel::ValueDictPtr& values, const char* name, String& field)
{
    // An ABAQUS pair keeps its *CONTACT PAIR line under the same name as one text.
    if (!values || !values->Contains(name)) return false;
    const auto* stored = values->Lookup(name);
    // The dynamic_cast gives null for an entry that is not a string list. The function then
    // returns false with field untouched, and the caller goes on to the ABAQUS wording.
    const auto* fields = stored != nullptr ? dynamic_cast<const FemModel::ValueStringList*>(stored->get()) : nullptr;
    if (fields == nullptr || fields->value.Count() == 0) return false;
    field = KTools::TrimBlanks(fields->value[0]);
    return true;
}

// An absent entry gives an empty String, which callers test with IsEmpty to try the next source of
// a name.
String StringValue(const FemModel::ValueDictPtr& values, const char* name)
{
    const char* text = nullptr;
    if (values && values.FindString(name, text)) return String(text);
    return String();
}

}  // namespace

String AnsysElementName(int type)
{
    struct Row {
        int type;
        const char* name;
    };
    static const Row rows[] = {{14, "COMBIN14"},  {21, "MASS21"},    {39, "COMBIN39"},  {40, "COMBIN40"},
                               {154, "SURF154"},  {170, "TARGE170"}, {173, "CONTA173"}, {174, "CONTA174"},
                               {175, "CONTA175"}, {177, "CONTA177"}, {179, "PRETS179"}, {180, "LINK180"},
                               {181, "SHELL181"}, {184, "MPC184"},   {188, "BEAM188"},  {189, "BEAM189"},
                               {208, "SHELL208"}, {209, "SHELL209"}, {281, "SHELL281"}, {1, "LINK1"},
                               {8, "LINK8"},      {63, "SHELL63"},   {4, "BEAM4"},      {44, "BEAM44"}};
    for (const Row& row : rows)
        if (row.type == type) return row.name;
    // A number outside the table still gives a readable name: 999 becomes "element type 999".
    return String::Format("element type %d", type);
}

String PairWord(const FemModel::ContactPair& pair)
{
    String id;
    if (FirstField(pair.values, "contact_data", id)) return "BCTSET " + id;
    // The data line of the ABAQUS card gives the slave (mate) surface first.
    const String main = pair.mainSurfaces.Count() > 0 ? pair.mainSurfaces[0] : String();
    const String mate = pair.mateSurfaces.Count() > 0 ? pair.mateSurfaces[0] : String();
    // The pair's own name is used only when neither surface is known.
    if (main.IsEmpty() && mate.IsEmpty()) return "*CONTACT PAIR " + pair.name;
    return "*CONTACT PAIR " + mate + ", " + main;
}

String TieWord(const FemModel::Tie& tie)
{
    String id;
    if (FirstField(tie.values, "tie_data", id)) return "BGSET " + id;
    // A tie without NASTRAN fields under either name takes the *TIE wording.
    if (FirstField(tie.values, "cyclic_symmetry", id)) return "CYCSET " + id;
    return "*TIE NAME=" + tie.name;
}

String OtherElementWord(const FemModel::Elem& elem)
{
    // The kept card name comes first; the native type is looked at only when there is none.
    const String card = StringValue(elem.values, "native_element_type");
    if (!card.IsEmpty()) return String::Format("%s %d", card.CStr(), elem.id);
    const String etype = StringValue(elem.values, ModelValueNames::kNativeEtype);
    // The ANSYS reader's "ANS_<type>_<nodes>".
    if (BeginsUpper(etype, "ANS_")) {
        // For "ANS_174_8" the rest is "174_8", the bar is at 3 and the number is 174, so element
        // 12 is named "CONTA174 12". Without a second bar the whole rest is taken as the number.
        const String rest = etype.Substring(4, -1);
        const int bar = rest.Find('_');
        bool inRange = false;
        const int type = KTools::AtoiC((bar < 0 ? rest : rest.Substring(0, bar)).CStr(), inRange);
        // When the number is out of range, control falls through and the stored type is printed as
        // it is, in capitals.
        if (inRange) return String::Format("%s %d", AnsysElementName(type).CStr(), elem.id);
    }
    if (!etype.IsEmpty()) return String::Format("%s %d", etype.ToUpper().CStr(), elem.id);
    return String::Format("element %d", elem.id);
}

String RecordWord(const FemModel::Constraint& record)
{
    // A negative elemNumber means that the deck gave none. An RBE3 with id 5 and elemNumber 200 is
    // named "RBE3 200".
    const int number = record.elemNumber >= 0 ? record.elemNumber : record.id;
    const char* card = nullptr;
    // A kept card name wins over the record's type, so an RBAR stored as an RBE2 is still called
    // RBAR. An empty text counts as no name.
    if (record.values && record.values.FindString(kNastranRigidCard, card) && card[0] != '\0')
        return String::Format("%s %d", card, number);
    switch (record.type) {
    case FemModel::Constraint::kRbe2: return String::Format("RBE2 %d", number);
    case FemModel::Constraint::kRbe3: return String::Format("RBE3 %d", number);
    default: return String::Format("*MPC %d", record.id);
    }
}

String EquationWord(const FemModel::Equation& equation, int id)
{
    // An equation with id 4 that keeps set id 12 becomes "MPC 12"; without a kept set id the given
    // id is used. Equations of the same set therefore share one name.
    if (IsNastranEquation(equation))
        return String::Format("MPC %d", equation.values->Contains("nastran_mpc_sid")
                                            ? FemModel::GetIntValue(*equation.values, "nastran_mpc_sid")
                                            : id);
    return String::Format("*EQUATION %d", id);
}

List<String> WithoutForm(const FemModel& model, const Forms& forms)
{
    List<String> items;
    if (!forms.couplings)
        for (const int id : AscendingIds(model.couplings)) {
            const FemModel::Coupling& coupling = *model.couplings.Lookup(id);
            items.Append(coupling.name.IsEmpty() ? String::Format("*COUPLING %d", id)
                                                 : "*COUPLING CONSTRAINT NAME=" + coupling.name);
        }
    if (!forms.rigidBodies)
        for (const int id : AscendingIds(model.rigidBodies)) {
            const FemModel::RigidBody& body = *model.rigidBodies.Lookup(id);
            items.Append(body.refNode.IsEmpty() ? String::Format("*RIGID BODY %d", id)
                                                : "*RIGID BODY REF NODE=" + body.refNode);
        }
    for (const int id : AscendingIds(model.equations)) {
        const FemModel::Equation& equation = *model.equations.Lookup(id);
        // Both sorts of equation lie in one table, and the kept card lines decide which of the two
        // flags applies.
        const bool nastran = IsNastranEquation(equation);
        // A NASTRAN MPC goes by its set id.
        if (nastran ? !forms.nastranEquations : !forms.abaqusEquations) items.Append(EquationWord(equation, id));
    }
    for (const int id : AscendingIds(model.constraints)) {
        const FemModel::Constraint& record = *model.constraints.Lookup(id);
        // Any type other than RBE2 and RBE3 falls under the abaqusMpcs flag.
        const bool rigid = record.type == FemModel::Constraint::kRbe2 || record.type == FemModel::Constraint::kRbe3;
        if (rigid ? !forms.rigidElements : !forms.abaqusMpcs) items.Append(RecordWord(record));
    }
    if (!forms.cpSets)
        for (const int id : AscendingIds(model.coupledNodeSets)) items.Append(String::Format("CP %d", id));
    for (const String& name : AscendingNames(model.contactPairs)) {
        const FemModel::ContactPair& pair = *model.contactPairs.Lookup(name);
        // Connections made for a run are skipped before the writer is asked, so they are not
        // listed even if it does not write them. An empty std::function throws when called, so it
        // is tested first; with none set, each remaining pair is listed.
        if (MadeForRun(pair.name) || (forms.writesPair && forms.writesPair(pair))) continue;
        items.Append(PairWord(pair));
    }
    for (const String& name : AscendingNames(model.ties)) {
        const FemModel::Tie& tie = *model.ties.Lookup(name);
        // The same two tests as for the contact pairs, by the tie's name and the writesTie
        // function.
        if (MadeForRun(tie.name) || (forms.writesTie && forms.writesTie(tie))) continue;
        items.Append(TieWord(tie));
    }
    // Forms has no flag for pre-tension sections, so each one in the model is listed.
    for (const int id : AscendingIds(model.preTensionSections)) {
        const FemModel::PreTensionSection& section = *model.preTensionSections.Lookup(id);
        // By its surface or element, as the deck gave it: the reader may have put a node
        // number in a node set of its own.
        if (!section.surface.IsEmpty()) items.Append("*PRE-TENSION SECTION SURFACE=" + section.surface);
        else if (!section.element.IsEmpty()) items.Append("*PRE-TENSION SECTION ELEMENT=" + section.element);
        else items.Append(String::Format("*PRE-TENSION SECTION %d", id));
    }
    for (const int id : AscendingIds(model.otherElems)) {
        const FemModel::Elem& elem = *model.otherElems.Lookup(id);
        // With no function set the inner test is false, and each element of this table is listed.
        if (!(forms.writesOtherElement && forms.writesOtherElement(elem))) items.Append(OtherElementWord(elem));
    }
    return items;
}

void WarnWithoutForm(const FemModel& model, const Forms& forms, const char* code)
{
    // The item is passed as an argument and not as the format, so a percent sign in a deck's name
    // is printed as it stands. The code name fills two places, the deck and its writer.
    for (const String& item : WithoutForm(model, forms))
        KTools::Logger::Instance().Warning("%s is not in the written %s deck: the %s writer has no form for it",
                                           item.CStr(), code, code);
}

}  // namespace DeckConstraints
