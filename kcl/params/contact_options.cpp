/*
 * Turns the analysis option values into contact and constraint records for ABAQUS, ANSYS and
 * NASTRAN. Single values are copied field by field, while the user's pairs go through constant
 * tables that tie a parameter row to a member of the code's pair record. The same tables drive
 * both the length check and the building, so a list added to a table is checked and read alike.
 * CheckPairLists has to run before a builder, because the builders do not report a short list but
 * fill in for it. Contact pairs are appended before constraint pairs, and each step appends to all
 * five lists to keep their indices aligned.
 */
#include "kcl/params/contact_options.hpp"

#include <cstddef>
#include <type_traits>
#include <variant>

#include "ktools/base/except.hpp"
#include "records/base/section_text.hpp"

using KTools::List;
using KTools::String;

namespace P = KParams;

namespace {

// An index past the end gives an empty list instead of an out-of-range read, so a builder can
// still append one slaves entry per master.
List<String> Entry(const List<List<String>>& list, int i) { return i < list.Count() ? list[i] : List<String>(); }

// The lengths of the lists of one kind of pair: name and count of every list read per pair.
struct Lengths {
    // The number of masters, against which the other lists of that kind are measured.
    int pairs = 0;
    // Slaves must match exactly, so an empty list fails as soon as there is one master.
    void Slaves(const char* name, int count) const
    {
        if (count != pairs) Fail(name, count);
    }
    // An empty list passes and so does a longer one, whose extra entries are not read. With 3
    // pairs, counts 0, 3 and 5 pass while 1 and 2 throw; with 0 pairs any count passes.
    void PerPair(const char* name, int count) const
    {
        if (count > 0 && count < pairs) Fail(name, count);
    }
    [[noreturn]] void Fail(const char* name, int count) const
    {
        throw SectionText::SectionReadError(
            String::Format("%s: %d given for %d pairs", name, count, pairs).CStr());
    }
};

}  // namespace

AbaqusContactOpts AbaqusContactFrom(const AnOptContactValues& v, bool crackFace)
{
    AbaqusContactOpts c;
    c.type = v.type;
    c.surf_interact = v.surfInteract;
    c.surf_behavior = v.surfBehavior;
    c.friction = v.friction;
    c.small_sliding = v.smallSliding;
    c.tied = v.tied;
    c.adjust = v.adjust;
    // These three flags need both the user's value and the crack-face case; a value set in the
    // global-local family has no effect.
    c.nlgeom = crackFace && v.nlgeom;
    c.include_front = crackFace && v.includeFront;
    c.include_normals = crackFace && v.includeNormals;
    return c;
}

AnsysContactOpts AnsysContactFrom(const AnOptContactValues& v, bool crackFace)
{
    AnsysContactOpts c;
    c.SymmetricPair = v.symmetricPair;
    // The two fields tied to the crack face work in opposite ways: the target value is dropped for
    // it, while adding front nodes is possible only for it.
    c.AsTarget = crackFace ? 0 : v.asTarget;
    c.AddFrontNodes = crackFace && v.addFrontNodes;
    c.MatId = v.matId;
    c.Mu = v.mu;
    c.RealId = v.realId;
    c.RealMod_3 = v.realMod3;
    c.RealMod_4 = v.realMod4;
    c.Et170Id = v.et170Id;
    c.Et174Id = v.et174Id;
    c.KeyOpt_2 = v.keyopt2;
    c.KeyOpt_5 = v.keyopt5;
    c.KeyOpt_8 = v.keyopt8;
    c.KeyOpt_9 = v.keyopt9;
    c.KeyOpt_10 = v.keyopt10;
    c.KeyOpt_12 = v.keyopt12;
    return c;
}

NastranContactOpts NastranContactFrom(const AnOptContactValues& v)
{
    NastranContactOpts c;
    c.contact_set_id = v.bctsetId;
    c.friction = v.friction;
    c.min_dist = v.minDist;
    c.max_dist = v.maxDist;
    c.offset = v.offset;
    return c;
}

namespace {

// A per-pair list and the field of the code's pair record that entry i of it fills for pair i;
// a pair past the end of an empty or shorter list keeps the record's filler value.
template <class Opts>
struct PairField {
    // Selects the table row, and through it both the keyword named in an error and the accessor
    // that reaches the list.
    P::AnOptRow row;
    // Its type has to equal the element type of the row's list exactly, since PairRecord does not
    // convert: an int list cannot fill a double member.
    std::variant<int Opts::*, double Opts::*, bool Opts::*, String Opts::*> member;
    bool mayBeShort = false;  ///< not checked against the masters: shorter lists are read as given
};

using AC = AbaqusContactOpts;
using AK = AbaqusConstraintOpts;
using NC = AnsysContactOpts;
using NK = AnsysConstraintOpts;
using XC = NastranContactOpts;
using XK = NastranConstraintOpts;

// Each code's per-pair lists, in the order they are checked: the contact lists, then the
// constraint lists. ABAQUS's "contact_connection" comes first: it gives the pair's kind.
constexpr PairField<AC> kAbaqusContactFields[] = {
    {P::kAoContactType, &AC::type},          {P::kAoContactSurfInteract, &AC::surf_interact},
    {P::kAoContactSurfBehavior, &AC::surf_behavior}, {P::kAoContactFriction, &AC::friction},
    {P::kAoContactSmallSliding, &AC::small_sliding}, {P::kAoContactTied, &AC::tied},
    {P::kAoContactAdjust, &AC::adjust},
};
// Constraint rows are counted against the constraint masters, so a contact row placed here would
// be checked against the wrong number of pairs.
constexpr PairField<AK> kAbaqusConstraintFields[] = {
    {P::kAoConstraintAdjust, &AK::adjust},
    {P::kAoConstraintPosTol, &AK::pos_tol},
};
// The row and the member are matched by hand, and two members of the same type can be swapped
// without a compile error or an assertion.
constexpr PairField<NC> kAnsysContactFields[] = {
    {P::kAoContactSymmetricPair, &NC::SymmetricPair}, {P::kAoContactAsTarget, &NC::AsTarget},
    {P::kAoContactMatId, &NC::MatId},                 {P::kAoContactMu, &NC::Mu},
    {P::kAoContactRealId, &NC::RealId},               {P::kAoContactRealMod3, &NC::RealMod_3},
    {P::kAoContactRealMod4, &NC::RealMod_4},          {P::kAoContactEt170Id, &NC::Et170Id},
    {P::kAoContactEt174Id, &NC::Et174Id},             {P::kAoContactKeyopt2, &NC::KeyOpt_2},
    {P::kAoContactKeyopt5, &NC::KeyOpt_5},            {P::kAoContactKeyopt8, &NC::KeyOpt_8},
    {P::kAoContactKeyopt9, &NC::KeyOpt_9},            {P::kAoContactKeyopt10, &NC::KeyOpt_10},
    {P::kAoContactKeyopt12, &NC::KeyOpt_12},
};
constexpr PairField<NK> kAnsysConstraintFields[] = {
    {P::kAoConstraintDofx, &NK::DofX}, {P::kAoConstraintDofy, &NK::DofY}, {P::kAoConstraintDofz, &NK::DofZ},
    {P::kAoConstraintTol, &NK::Tolerance}, {P::kAoConstraintMovTol, &NK::MovingTolerance},
};
// The three distance lists may be shorter: the pairs past their end take the filler.
constexpr PairField<XC> kNastranContactFields[] = {
    {P::kAoContactBctsetId, &XC::contact_set_id},
    {P::kAoContactFriction, &XC::friction},
    {P::kAoContactMinDist, &XC::min_dist, true},
    {P::kAoContactMaxDist, &XC::max_dist, true},
    {P::kAoContactOffset, &XC::offset, true},
};
// None of these is marked as allowed to be short, so each must be empty or cover all constraint
// pairs.
constexpr PairField<XK> kNastranConstraintFields[] = {
    {P::kAoConstraintBgsetId, &XK::set_id},
    {P::kAoConstraintSearchDist, &XK::search_dist},
    {P::kAoConstraintExtFactor, &XK::ext_factor},
};

// The accessors serve the binding too, so they take the record as writable; this only reads.
P::AnOptArgs& Values(const AnOptParamMixin& m) { return const_cast<P::AnOptArgs&>(static_cast<const P::AnOptArgs&>(m)); }

// The number of entries of the list a row's field is, in the statement's values.
int EntryCount(const AnOptParamMixin& m, P::AnOptRow row)
{
    // Stays 0 for a field without Count(), which PerPair then accepts as an empty list.
    int count = 0;
    std::visit(
        [&](auto access) {
            const auto& v = access(Values(m));
            if constexpr (requires { v.Count(); }) count = v.Count();
        },
        P::AnOptTable()[row].field);
    return count;
}

// The pair record of pair i: each field from entry i of its list, when the list has one.
template <class Opts, std::size_t N>
Opts PairRecord(const AnOptParamMixin& m, const PairField<Opts> (&fields)[N], int i)
{
    // Starts from the record's default values, which are the filler that remains wherever a list
    // has no entry i.
    Opts record;
    for (const PairField<Opts>& f : fields)
        std::visit(
            [&](auto access, auto member) {
                const auto& list = access(Values(m));
                using Field = std::remove_cvref_t<decltype(record.*member)>;
                // Visiting two variants compiles this body for every combination of accessor and
                // member type. The compile-time tests remove the assignment where the types do not
                // fit, and the assertion is reached only when a table row really holds such a
                // combination.
                if constexpr (requires { list.Count(); }) {
                    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(list[0])>, Field>) {
                        // Covers empty lists as well as shorter ones: with contact_min_dist of 1
                        // entry and 3 pairs, pair 0 takes the entry and pairs 1 and 2 keep the
                        // filler.
                        if (i < list.Count()) record.*member = list[i];
                        return;
                    }
                }
                // A table whose field and list types differ is this file's own mistake.
                KEL_ASSERT(false);
            },
            P::AnOptTable()[f.row].field, f.member);
    return record;
}

template <class C, std::size_t NC_, class K, std::size_t NK_>
void CheckLists(const AnOptParamMixin& m, const Lengths& contacts, const PairField<C> (&contactFields)[NC_],
                const Lengths& constraints, const PairField<K> (&constraintFields)[NK_])
{
    // Contact lists are measured by the contact count and constraint lists by the constraint
    // count. The first misfit throws, so only one list is named per call.
    for (const PairField<C>& f : contactFields)
        if (!f.mayBeShort) contacts.PerPair(P::AnOptKeyword(f.row), EntryCount(m, f.row));
    for (const PairField<K>& f : constraintFields)
        if (!f.mayBeShort) constraints.PerPair(P::AnOptKeyword(f.row), EntryCount(m, f.row));
}

}  // namespace

void CheckPairLists(const AnOptParamMixin& m, int code)
{
    if (code != kAnOptAbaqus && code != kAnOptAnsys && code != kAnOptNastran) return;
    // Contacts and constraints are counted apart, so 2 contact masters and 5 constraint masters do
    // not affect each other's lists.
    const Lengths contacts{m.contactMasters.Count()};
    contacts.Slaves(P::AnOptKeyword(P::kAoContactSlaves), m.contactSlaves.Count());
    const Lengths constraints{m.constraintMasters.Count()};
    constraints.Slaves(P::AnOptKeyword(P::kAoConstraintSlaves), m.constraintSlaves.Count());
    if (code == kAnOptAbaqus) {
        // The connection list needs its own check because it decides the pair's kind and fills no
        // member of AbaqusContactOpts, so it has no row in the field table.
        contacts.PerPair(P::AnOptKeyword(P::kAoContactConnection), m.contact.connection.Count());
        CheckLists(m, contacts, kAbaqusContactFields, constraints, kAbaqusConstraintFields);
    } else if (code == kAnOptAnsys) {
        CheckLists(m, contacts, kAnsysContactFields, constraints, kAnsysConstraintFields);
    } else {
        CheckLists(m, contacts, kNastranContactFields, constraints, kNastranConstraintFields);
    }
}

void BuildAbaqusPairs(const AnOptParamMixin& m, AbaqusOutOptions& o)
{
    const List<String>& connection = m.contact.connection;
    // Clearing all five lists first makes a repeated build replace the earlier pairs instead of
    // adding to them.
    o.pair_kinds.Clear();
    o.pair_masters.Clear();
    o.pair_slaves.Clear();
    o.pair_contacts.Clear();
    o.pair_constraints.Clear();
    for (int i = 0; i < m.contactMasters.Count(); ++i) {
        const int kind = P::kContactConnectionWords.CodeOf(i < connection.Count() ? connection[i] : String());
        // Only the single-surface code is kept; any other code, including the one for a pair past
        // the end of the connection list, becomes a paired contact.
        o.pair_kinds.Append(kind == AnalysisOptions::kContactSingle ? AnalysisOptions::kContactSingle
                                                                     : AnalysisOptions::kContactPaired);
        o.pair_masters.Append(m.contactMasters[i]);
        o.pair_slaves.Append(Entry(m.contactSlaves, i));
        o.pair_contacts.Append(PairRecord(m, kAbaqusContactFields, i));
        // The filler keeps the constraint list in step with the others, as a contact pair has no
        // constraint values.
        o.pair_constraints.Append(AbaqusConstraintOpts());
    }
    // The index restarts at 0 for reading the constraint lists, while the output goes on after the
    // contacts: with 2 contact pairs, constraint 0 is stored as pair 2.
    for (int i = 0; i < m.constraintMasters.Count(); ++i) {
        o.pair_kinds.Append(AnalysisOptions::kConstraint);
        o.pair_masters.Append(m.constraintMasters[i]);
        o.pair_slaves.Append(Entry(m.constraintSlaves, i));
        o.pair_contacts.Append(AbaqusContactOpts());
        o.pair_constraints.Append(PairRecord(m, kAbaqusConstraintFields, i));
    }
}

namespace {

// ANSYS and NASTRAN keep their pairs alike: the contact pairs of one kind, then the constraints.
template <class Record, class C, std::size_t NC_, class K, std::size_t NK_>
void BuildPairs(const AnOptParamMixin& m, Record& o, AnalysisOptions::ContactOptType contactKind,
                const PairField<C> (&contactFields)[NC_], const PairField<K> (&constraintFields)[NK_])
{
    // The five lists have the same names in both option records, which is what lets one template
    // serve the two codes.
    o.contact_kinds.Clear();
    o.contact_masters.Clear();
    o.contact_slaves.Clear();
    o.contact_options.Clear();
    o.constraint_options.Clear();
    for (int i = 0; i < m.contactMasters.Count(); ++i) {
        o.contact_kinds.Append(contactKind);
        o.contact_masters.Append(m.contactMasters[i]);
        o.contact_slaves.Append(Entry(m.contactSlaves, i));
        o.contact_options.Append(PairRecord(m, contactFields, i));
        // C and K are deduced from the field tables, so the filler has the record type that the
        // other half of the pairs fills.
        o.constraint_options.Append(K());
    }
    for (int i = 0; i < m.constraintMasters.Count(); ++i) {
        o.contact_kinds.Append(AnalysisOptions::kConstraint);
        o.contact_masters.Append(m.constraintMasters[i]);
        o.contact_slaves.Append(Entry(m.constraintSlaves, i));
        o.contact_options.Append(C());
        o.constraint_options.Append(PairRecord(m, constraintFields, i));
    }
}

}  // namespace

void BuildAnsysPairs(const AnOptParamMixin& m, AnsysOutOptions& o)
{
    // The kind is fixed per code: ANSYS contacts are all single and NASTRAN contacts all paired,
    // with no connection word consulted.
    BuildPairs(m, o, AnalysisOptions::kContactSingle, kAnsysContactFields, kAnsysConstraintFields);
}

void BuildNastranPairs(const AnOptParamMixin& m, NastranOutOptions& o)
{
    BuildPairs(m, o, AnalysisOptions::kContactPaired, kNastranContactFields, kNastranConstraintFields);
}
