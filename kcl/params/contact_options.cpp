#include "kcl/params/contact_options.hpp"

#include <span>
#include <variant>

#include "records/base/section_text.hpp"

using KTools::List;
using KTools::String;

namespace P = KParams;

namespace {

// Entry i of a per-pair list into `field`, when the list has one; otherwise the field keeps the
// filler value it started from.
template <class T, class F>
void Take(const List<T>& list, int i, F& field)
{
    if (i < list.Count()) field = list[i];
}

List<String> Entry(const List<List<String>>& list, int i) { return i < list.Count() ? list[i] : List<String>(); }

// The lengths of the lists of one kind of pair: name and count of every list read per pair.
struct Lengths {
    int pairs = 0;
    void Slaves(const char* name, int count) const
    {
        if (count != pairs) Fail(name, count);
    }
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
    c.nlgeom = crackFace && v.nlgeom;
    c.include_front = crackFace && v.includeFront;
    c.include_normals = crackFace && v.includeNormals;
    return c;
}

AnsysContactOpts AnsysContactFrom(const AnOptContactValues& v, bool crackFace)
{
    AnsysContactOpts c;
    c.SymmetricPair = v.symmetricPair;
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

// The per-pair lists each code reads, in the order they are checked: the contact lists, then
// the constraint lists. NASTRAN's "contact_min_dist", "contact_max_dist" and "contact_offset"
// may be shorter than their masters (the pairs past their end take the filler), so they are
// not checked.
constexpr P::AnOptRow kAbaqusContactLists[] = {
    P::kAoContactConnection, P::kAoContactType,         P::kAoContactSurfInteract, P::kAoContactSurfBehavior,
    P::kAoContactFriction,   P::kAoContactSmallSliding, P::kAoContactTied,         P::kAoContactAdjust};
constexpr P::AnOptRow kAbaqusConstraintLists[] = {P::kAoConstraintAdjust, P::kAoConstraintPosTol};
constexpr P::AnOptRow kAnsysContactLists[] = {
    P::kAoContactSymmetricPair, P::kAoContactAsTarget, P::kAoContactMatId,    P::kAoContactMu,
    P::kAoContactRealId,        P::kAoContactRealMod3, P::kAoContactRealMod4, P::kAoContactEt170Id,
    P::kAoContactEt174Id,       P::kAoContactKeyopt2,  P::kAoContactKeyopt5,  P::kAoContactKeyopt8,
    P::kAoContactKeyopt9,       P::kAoContactKeyopt10, P::kAoContactKeyopt12};
constexpr P::AnOptRow kAnsysConstraintLists[] = {P::kAoConstraintDofx, P::kAoConstraintDofy, P::kAoConstraintDofz,
                                                 P::kAoConstraintTol, P::kAoConstraintMovTol};
constexpr P::AnOptRow kNastranContactLists[] = {P::kAoContactBctsetId, P::kAoContactFriction};
constexpr P::AnOptRow kNastranConstraintLists[] = {P::kAoConstraintBgsetId, P::kAoConstraintSearchDist,
                                                   P::kAoConstraintExtFactor};

struct CodePairLists {
    int code;
    std::span<const P::AnOptRow> contacts;
    std::span<const P::AnOptRow> constraints;
};
constexpr CodePairLists kCheckedPairLists[] = {
    {kAnOptAbaqus, kAbaqusContactLists, kAbaqusConstraintLists},
    {kAnOptAnsys, kAnsysContactLists, kAnsysConstraintLists},
    {kAnOptNastran, kNastranContactLists, kNastranConstraintLists},
};

// The number of entries of the list a row's field is, in the statement's values.
int EntryCount(const AnOptParamMixin& m, P::AnOptRow row)
{
    int count = 0;
    // The accessors serve the binding too, so they take the record as writable; this only reads.
    auto& args = const_cast<P::AnOptArgs&>(static_cast<const P::AnOptArgs&>(m));
    std::visit(
        [&](auto access) {
            const auto& v = access(args);
            if constexpr (requires { v.Count(); }) count = v.Count();
        },
        P::AnOptTable()[row].field);
    return count;
}

}  // namespace

void CheckPairLists(const AnOptParamMixin& m, int code)
{
    if (code != kAnOptAbaqus && code != kAnOptAnsys && code != kAnOptNastran) return;
    const Lengths contacts{m.contactMasters.Count()};
    contacts.Slaves(P::AnOptKeyword(P::kAoContactSlaves), m.contactSlaves.Count());
    const Lengths constraints{m.constraintMasters.Count()};
    constraints.Slaves(P::AnOptKeyword(P::kAoConstraintSlaves), m.constraintSlaves.Count());
    for (const CodePairLists& lists : kCheckedPairLists) {
        if (lists.code != code) continue;
        for (const P::AnOptRow row : lists.contacts) contacts.PerPair(P::AnOptKeyword(row), EntryCount(m, row));
        for (const P::AnOptRow row : lists.constraints) constraints.PerPair(P::AnOptKeyword(row), EntryCount(m, row));
    }
}

void BuildAbaqusPairs(const AnOptParamMixin& m, AbaqusOutOptions& o)
{
    const AnOptContactLists& p = m.contact;
    const AnOptConstraintLists& c = m.constraint;
    o.pair_kinds.Clear();
    o.pair_masters.Clear();
    o.pair_slaves.Clear();
    o.pair_contacts.Clear();
    o.pair_constraints.Clear();
    for (int i = 0; i < m.contactMasters.Count(); ++i) {
        const bool single = i < p.connection.Count() && p.connection[i] == "SINGLE";
        o.pair_kinds.Append(single ? AnalysisOptions::kContactSingle : AnalysisOptions::kContactPaired);
        o.pair_masters.Append(m.contactMasters[i]);
        o.pair_slaves.Append(Entry(m.contactSlaves, i));
        AbaqusContactOpts r;
        Take(p.type, i, r.type);
        Take(p.surfInteract, i, r.surf_interact);
        Take(p.surfBehavior, i, r.surf_behavior);
        Take(p.friction, i, r.friction);
        Take(p.smallSliding, i, r.small_sliding);
        Take(p.tied, i, r.tied);
        Take(p.adjust, i, r.adjust);
        o.pair_contacts.Append(r);
        o.pair_constraints.Append(AbaqusConstraintOpts());
    }
    for (int i = 0; i < m.constraintMasters.Count(); ++i) {
        o.pair_kinds.Append(AnalysisOptions::kConstraint);
        o.pair_masters.Append(m.constraintMasters[i]);
        o.pair_slaves.Append(Entry(m.constraintSlaves, i));
        AbaqusConstraintOpts r;
        Take(c.adjust, i, r.adjust);
        Take(c.posTol, i, r.pos_tol);
        o.pair_contacts.Append(AbaqusContactOpts());
        o.pair_constraints.Append(r);
    }
}

void BuildAnsysPairs(const AnOptParamMixin& m, AnsysOutOptions& o)
{
    const AnOptContactLists& p = m.contact;
    const AnOptConstraintLists& c = m.constraint;
    o.contact_kinds.Clear();
    o.contact_masters.Clear();
    o.contact_slaves.Clear();
    o.contact_options.Clear();
    o.constraint_options.Clear();
    for (int i = 0; i < m.contactMasters.Count(); ++i) {
        o.contact_kinds.Append(AnalysisOptions::kContactSingle);
        o.contact_masters.Append(m.contactMasters[i]);
        o.contact_slaves.Append(Entry(m.contactSlaves, i));
        AnsysContactOpts r;
        Take(p.symmetricPair, i, r.SymmetricPair);
        Take(p.asTarget, i, r.AsTarget);
        Take(p.matId, i, r.MatId);
        Take(p.mu, i, r.Mu);
        Take(p.realId, i, r.RealId);
        Take(p.realMod3, i, r.RealMod_3);
        Take(p.realMod4, i, r.RealMod_4);
        Take(p.et170Id, i, r.Et170Id);
        Take(p.et174Id, i, r.Et174Id);
        Take(p.keyopt2, i, r.KeyOpt_2);
        Take(p.keyopt5, i, r.KeyOpt_5);
        Take(p.keyopt8, i, r.KeyOpt_8);
        Take(p.keyopt9, i, r.KeyOpt_9);
        Take(p.keyopt10, i, r.KeyOpt_10);
        Take(p.keyopt12, i, r.KeyOpt_12);
        o.contact_options.Append(r);
        o.constraint_options.Append(AnsysConstraintOpts());
    }
    for (int i = 0; i < m.constraintMasters.Count(); ++i) {
        o.contact_kinds.Append(AnalysisOptions::kConstraint);
        o.contact_masters.Append(m.constraintMasters[i]);
        o.contact_slaves.Append(Entry(m.constraintSlaves, i));
        AnsysConstraintOpts r;
        Take(c.dofx, i, r.DofX);
        Take(c.dofy, i, r.DofY);
        Take(c.dofz, i, r.DofZ);
        Take(c.tol, i, r.Tolerance);
        Take(c.movTol, i, r.MovingTolerance);
        o.contact_options.Append(AnsysContactOpts());
        o.constraint_options.Append(r);
    }
}

void BuildNastranPairs(const AnOptParamMixin& m, NastranOutOptions& o)
{
    const AnOptContactLists& p = m.contact;
    const AnOptConstraintLists& c = m.constraint;
    o.contact_kinds.Clear();
    o.contact_masters.Clear();
    o.contact_slaves.Clear();
    o.contact_options.Clear();
    o.constraint_options.Clear();
    for (int i = 0; i < m.contactMasters.Count(); ++i) {
        o.contact_kinds.Append(AnalysisOptions::kContactPaired);
        o.contact_masters.Append(m.contactMasters[i]);
        o.contact_slaves.Append(Entry(m.contactSlaves, i));
        NastranContactOpts r;
        Take(p.bctsetId, i, r.contact_set_id);
        Take(p.friction, i, r.friction);
        Take(p.minDist, i, r.min_dist);
        Take(p.maxDist, i, r.max_dist);
        Take(p.offset, i, r.offset);
        o.contact_options.Append(r);
        o.constraint_options.Append(NastranConstraintOpts());
    }
    for (int i = 0; i < m.constraintMasters.Count(); ++i) {
        o.contact_kinds.Append(AnalysisOptions::kConstraint);
        o.contact_masters.Append(m.constraintMasters[i]);
        o.contact_slaves.Append(Entry(m.constraintSlaves, i));
        NastranConstraintOpts r;
        Take(c.bgsetId, i, r.set_id);
        Take(c.searchDist, i, r.search_dist);
        Take(c.extFactor, i, r.ext_factor);
        o.contact_options.Append(NastranContactOpts());
        o.constraint_options.Append(r);
    }
}
