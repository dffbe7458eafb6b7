/*
 * Describes most records as text and compares the texts, so that a mismatch can quote both sides.
 * Control starts in ModelContentDifferences, which hands one Differences collector by reference to
 * the Compare functions and then goes through the remaining tables itself. A table compared in
 * detail is checked for its count first, then walked in the first model with each record looked up
 * in the second. Set, surface and condition ids are turned into names through the model that owns
 * the record, so every text must be built with its own model. The models are only read, and a
 * difference never stops the comparison.
 */
#pragma once
// The contents of two FE models held against each other, table by table and record by record:
// nodes and reference nodes (ids, systems, positions to the bit, values), solid and other
// elements (ids, types, sections, node lists, values), the model's values, materials, node,
// element and face sets (by name: kind flags, members in order, values), surfaces, sections,
// conditions (loads, supports and temperatures with their targets by name), the constraint
// tables, ties and contact pairs, amplitudes and the load steps with the conditions each holds.
// One line per difference, naming the table and the record; none when the models agree.
// Header-only: it needs nothing but the model.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"

namespace KelTest {

namespace model_contents_detail {

using KTools::FemModel;

// Seventeen significant digits tell any two different finite doubles apart: 0.1 becomes
// 0.10000000000000001. Zero and negative zero give different texts, "0" and "-0", while two NaNs
// of the same sign give the same one.
inline std::string Number(double value)
{
    // The longest output needs a sign, 17 digits, a point and an exponent such as e-308, about 24
    // characters, so 40 leaves room for the terminator.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// A value in words that tell every payload apart: the kind's code, then the payload in full.
inline std::string ValueText(const FemModel::Value& value)
{
    // The code in front keeps an integer 1, a real 1 and the string "1" apart, whose payloads read
    // the same. It also picks the cast below, so each case must name the class that carries that
    // code.
    std::string text = std::to_string(value.TypeCode()) + ":";
    switch (value.TypeCode()) {
    case FemModel::kValueInt: return text + std::to_string(static_cast<const FemModel::ValueInt&>(value).value);
    case FemModel::kValueFloat: return text + Number(static_cast<const FemModel::ValueFloat&>(value).value);
    case FemModel::kValueString: return text + static_cast<const FemModel::ValueString&>(value).value.CStr();
    case FemModel::kValueIntList:
        for (const int v : static_cast<const FemModel::ValueIntList&>(value).value) text += std::to_string(v) + ",";
        return text;
    case FemModel::kValueFloatList:
        for (const double v : static_cast<const FemModel::ValueFloatList&>(value).value) text += Number(v) + ",";
        return text;
    case FemModel::kValueIFPairList:
        // Each pair is written as integer/real, so (3, 0.5) gives "3/0.5,".
        for (const FemModel::IFPair& v : static_cast<const FemModel::ValueIFPairList&>(value).value)
            text += std::to_string(v.first) + "/" + Number(v.second) + ",";
        return text;
    case FemModel::kValueStringList:
        for (const KTools::String& v : static_cast<const FemModel::ValueStringList&>(value).value)
            text += std::string(v.CStr()) + "|";
        return text;
    case FemModel::kValueVec3D: {
        const KTools::Vec3D& v = static_cast<const FemModel::ValueVec3D&>(value).value;
        return text + Number(v.x) + "," + Number(v.y) + "," + Number(v.z);
    }
    case FemModel::kValueVec3DList:
        for (const KTools::Vec3D& v : static_cast<const FemModel::ValueVec3DList&>(value).value)
            text += Number(v.x) + "," + Number(v.y) + "," + Number(v.z) + ";";
        return text;
    case FemModel::kValueIntMap: {
        const auto& map = static_cast<const FemModel::ValueIntMap&>(value).value;
        // Each entry is written as key>value, so 4 mapped to 7 gives "4>7,". The entries follow
        // the map's own iteration order and are not sorted.
        for (auto it = map.Begin(); it.Valid(); it.Next())
            text += std::to_string(it.Key()) + ">" + std::to_string(it.Value()) + ",";
        return text;
    }
    // A kind with no case above shows only its code and a question mark, so two values of such a
    // kind compare equal whatever they hold. A new value kind needs its own case here to be
    // compared.
    default: return text + "?";
    }
}

// Every name with its value, in name order: the dictionary's own order is no content.
inline std::string DictText(const FemModel::ValueDict& values)
{
    std::vector<std::string> items;
    // A name stored with a null value is written as "null" and not skipped, so it still differs
    // from a dictionary that lacks the name.
    for (auto it = values.Begin(); it.Valid(); it.Next())
        items.push_back(std::string(it.Key().CStr()) + "=" + (it.Value() ? ValueText(*it.Value()) : "null"));
    // Sorting whole "name=value" items makes the text independent of insertion order: b then a,
    // and a then b, both come out with a first.
    std::sort(items.begin(), items.end());
    std::string text;
    for (const std::string& item : items) text += item + "\n";
    return text;
}

// A null dictionary gives the same empty text as one with no entries, so a record without values
// agrees with a record whose dictionary is empty.
inline std::string DictText(const FemModel::ValueDictPtr& values) { return values ? DictText(*values) : ""; }

// The order of the ids is part of the text, so the same ids listed differently count as a
// difference. The comma after each id keeps lists apart that would otherwise run together: 1, 12
// gives "1,12," and 11, 2 gives "11,2,".
inline std::string Ids(const KTools::List<int>& ids)
{
    std::string text;
    for (const int id : ids) text += std::to_string(id) + ",";
    return text;
}

// Gathers the differences in the order the checks run. The caller builds the message before the
// call, so its text is put together even when the two sides agree.
struct Differences {
    std::vector<std::string> lines;
    void Expect(bool same, const std::string& what)
    {
        if (!same) lines.push_back(what);
    }
    // Compares with the type's own ==, so text must arrive as std::string; two char pointers would
    // be compared by address.
    template <class T>
    void Same(const T& a, const T& b, const std::string& what)
    {
        Expect(a == b, what);
    }
};

// Walks only the first table. Because keys are unique, equal counts together with every key of the
// first found in the second prove that both hold the same keys. With ids {1, 2} against {1, 3} the
// counts agree and node 2 is reported; with {1} against {1, 2} only the count line appears.
inline void CompareNodes(const KTools::Dict<int, FemModel::Node>& a, const KTools::Dict<int, FemModel::Node>& b,
                         const std::string& table, Differences& d)
{
    d.Same(a.Count(), b.Count(), table + ": " + std::to_string(a.Count()) + " against " + std::to_string(b.Count()));
    for (auto it = a.Begin(); it.Valid(); it.Next()) {
        const std::string what = table + " " + std::to_string(it.Key());
        const FemModel::Node* other = b.Lookup(it.Key());
        if (!other) {
            d.lines.push_back(what + ": only in the first");
            // Without a partner there is nothing to compare, and the code below dereferences the
            // pointer.
            continue;
        }
        const FemModel::Node& n = it.Value();
        // Coordinates are compared as numbers with no tolerance: the smallest rounding difference
        // is reported, 0.0 equals -0.0, and a NaN equals nothing, not even another NaN.
        d.Expect(n.position.x == other->position.x && n.position.y == other->position.y &&
                     n.position.z == other->position.z,
                 what + ": at (" + Number(n.position.x) + ", " + Number(n.position.y) + ", " + Number(n.position.z) +
                     ") against (" + Number(other->position.x) + ", " + Number(other->position.y) + ", " +
                     Number(other->position.z) + ")");
        d.Same(n.coordSys, other->coordSys, what + ": system");
        d.Same(DictText(n.values), DictText(other->values),
               what + ": values\n" + DictText(n.values) + "against\n" + DictText(other->values));
    }
}

// Uses the same one-way walk as CompareNodes. Sections are compared by id number, and node lists
// in order, so an element whose nodes are the same but renumbered locally is reported.
inline void CompareElems(const KTools::Dict<int, FemModel::Elem>& a, const KTools::Dict<int, FemModel::Elem>& b,
                         const std::string& table, Differences& d)
{
    d.Same(a.Count(), b.Count(), table + ": " + std::to_string(a.Count()) + " against " + std::to_string(b.Count()));
    for (auto it = a.Begin(); it.Valid(); it.Next()) {
        const std::string what = table + " " + std::to_string(it.Key());
        const FemModel::Elem* other = b.Lookup(it.Key());
        if (!other) {
            d.lines.push_back(what + ": only in the first");
            continue;
        }
        const FemModel::Elem& e = it.Value();
        d.Same(static_cast<int>(e.type), static_cast<int>(other->type), what + ": type");
        d.Same(e.section, other->section, what + ": section");
        d.Same(Ids(e.nodes), Ids(other->nodes), what + ": nodes " + Ids(e.nodes) + " against " + Ids(other->nodes));
        d.Same(DictText(e.values), DictText(other->values),
               what + ": values\n" + DictText(e.values) + "against\n" + DictText(other->values));
    }
}

// A set's content: its kind flags, its members in the set's own order and its values.
inline std::string SetText(const FemModel::IdSet& set)
{
    KTools::List<int> ids;
    set.GetIds(ids, true);
    return "flags " + std::to_string(set.flags) + " ids " + Ids(ids) + " values " + DictText(set.values);
}

// Matches sets by name and not by table key, so a set stored under another key still finds its
// partner and only its differing id is reported. The search scans the second table for each set,
// so the cost grows with the product of the two set counts.
inline void CompareSets(const KTools::Dict<int, FemModel::IdSet>& a, const KTools::Dict<int, FemModel::IdSet>& b,
                        const std::string& table, Differences& d)
{
    d.Same(a.Count(), b.Count(), table + ": " + std::to_string(a.Count()) + " against " + std::to_string(b.Count()));
    for (auto it = a.Begin(); it.Valid(); it.Next()) {
        const FemModel::IdSet& set = it.Value();
        const std::string what = table + " " + set.name.CStr();
        const FemModel::IdSet* other = nullptr;
        // Stops at the first set with the name; if the second table holds the name twice, the
        // later one is not looked at.
        for (auto jt = b.Begin(); jt.Valid() && !other; jt.Next())
            if (jt.Value().name == set.name) other = &jt.Value();
        if (!other) {
            d.lines.push_back(what + ": only in the first");
            continue;
        }
        d.Same(set.id, other->id, what + ": id");
        d.Same(SetText(set), SetText(*other), what + ": " + SetText(set) + " against " + SetText(*other));
    }
}

// The name of a set of `sets` by id, or the id itself when none has it.
inline std::string SetName(const KTools::Dict<int, FemModel::IdSet>& sets, int id)
{
    const FemModel::IdSet* set = sets.Lookup(id);
    // The "#" marks an id that could not be resolved: a missing set 7 gives "#7", which keeps the
    // broken reference visible in the message.
    return set ? std::string(set->name.CStr()) : "#" + std::to_string(id);
}

// The condition must belong to `model`, since its target id is looked up there. A load on set TOP
// reads the same in both models even when TOP has id 3 in one and 5 in the other.
inline std::string ConditionText(const FemModel& model, const FemModel::BoundCond& c)
{
    std::string text = std::string(c.name.CStr()) + " type " + std::to_string(c.type) + " values";
    for (const double v : c.value) text += " " + Number(v);
    text += " table " + std::string(c.tableName.CStr()) + " target " + std::to_string(c.targetKind) + " ";
    if (c.targetKind == FemModel::BoundCond::kTargetNodeSet) text += SetName(model.nodeSets, c.targetId);
    else if (c.targetKind == FemModel::BoundCond::kTargetElemSet) text += SetName(model.elemSets, c.targetId);
    else if (c.targetKind == FemModel::BoundCond::kTargetSurfSet) text += SetName(model.surfSets, c.targetId);
    else if (c.targetKind == FemModel::BoundCond::kTargetSurface) {
        const FemModel::Surface* surface = model.surfaces.Lookup(c.targetId);
        text += surface ? surface->name.CStr() : "#" + std::to_string(c.targetId);
    } else
        text += std::to_string(c.targetId);
    // Any other target kind, such as a single node, has just written its id as a plain number.
    text += " from table " + std::to_string(c.hasTable) + "/" + std::to_string(c.tableIndex);
    for (auto it = c.realLists.Begin(); it.Valid(); it.Next()) {
        text += " " + std::to_string(it.Key()) + ":";
        for (const double v : it.Value()) text += Number(v) + ",";
    }
    return text + " " + DictText(c.values);
}

inline std::string StepText(const FemModel& model, const FemModel::LoadStep& step)
{
    std::string text = std::string(step.name.CStr()) + " conditions";
    for (int i = 0; i < step.conditionIds.Count(); ++i) {
        const FemModel::BoundCond* c = model.boundConds.Lookup(step.conditionIds[i]);
        text += " " + (c ? std::string(c->name.CStr()) : "#" + std::to_string(step.conditionIds[i]));
        // The scales may be fewer than the conditions, so the index is checked first. A condition
        // with no scale is written without a factor and therefore differs from one scaled by 1:
        // "LOAD" against "LOAD*1".
        if (i < step.conditionScales.Count()) text += "*" + Number(step.conditionScales[i]);
    }
    // Set ids are written here as numbers, and of the model changes only how many there are.
    text += " case " + std::to_string(step.caseControl) + " sets " + std::to_string(step.spcSetId) + "/" +
            std::to_string(step.loadSetId) + "/" + std::to_string(step.dloadSetId) + "/" +
            std::to_string(step.initTempSetId) + " scales " + Number(step.loadScale) + "/" + Number(step.dloadScale) +
            " changes " + std::to_string(step.modelChanges.Count());
    return text + "\n" + DictText(step.values);
}

}  // namespace model_contents_detail

/// The differences between the contents of `a` and `b`, one line each; empty when they agree.
inline std::vector<std::string> ModelContentDifferences(const KTools::FemModel& a, const KTools::FemModel& b)
{
    using namespace model_contents_detail;
    // One collector serves all the checks, so the result keeps the order of the tables below.
    Differences d;
    d.Same(DictText(a.modelValues), DictText(b.modelValues),
           "model values:\n" + DictText(a.modelValues) + "against\n" + DictText(b.modelValues));
    CompareNodes(a.nodes, b.nodes, "node", d);
    CompareNodes(a.refNodes, b.refNodes, "reference node", d);
    CompareElems(a.elems, b.elems, "element", d);
    CompareElems(a.otherElems, b.otherElems, "other element", d);
    CompareSets(a.nodeSets, b.nodeSets, "node set", d);
    CompareSets(a.elemSets, b.elemSets, "element set", d);
    CompareSets(a.surfSets, b.surfSets, "face set", d);

    d.Same(a.materials.Count(), b.materials.Count(), "materials");
    for (auto it = a.materials.Begin(); it.Valid(); it.Next()) {
        // Materials are paired by table key, unlike sets, so the same material under another key
        // is reported as missing even if its name matches.
        const FemModel::MatProps* other = b.materials.Lookup(it.Key());
        const std::string what = std::string("material ") + it.Value().name.CStr();
        if (!other) {
            d.lines.push_back(what + ": only in the first");
            continue;
        }
        d.Same(std::string(it.Value().name.CStr()), std::string(other->name.CStr()), what + ": name");
        d.Same(std::string(it.Value().elasticTag.CStr()), std::string(other->elasticTag.CStr()), what + ": elastic tag");
        d.Same(DictText(it.Value().values), DictText(other->values), what + ": values");
    }

    d.Same(a.surfaces.Count(), b.surfaces.Count(), "surfaces");
    for (auto it = a.surfaces.Begin(); it.Valid(); it.Next()) {
        const FemModel::Surface& s = it.Value();
        const std::string what = std::string("surface ") + s.name.CStr();
        const FemModel::Surface* other = b.surfaces.Lookup(it.Key());
        if (!other) {
            d.lines.push_back(what + ": only in the first");
            continue;
        }
        // Takes the model as an argument because the face set ids of each surface must be resolved
        // in the model it came from.
        auto text = [](const FemModel& m, const FemModel::Surface& surface) {
            std::string t = std::string(surface.name.CStr()) + " type " + std::to_string(surface.type) + " sets";
            for (const int id : surface.setIds) t += " " + SetName(m.surfSets, id);
            return t + " " + DictText(surface.values);
        };
        d.Same(text(a, s), text(b, *other), what + ": " + text(a, s) + " against " + text(b, *other));
    }

    d.Same(a.sections.Count(), b.sections.Count(), "sections");
    for (auto it = a.sections.Begin(); it.Valid(); it.Next()) {
        const FemModel::Section& s = it.Value();
        const FemModel::Section* other = b.sections.Lookup(it.Key());
        const std::string what = "section " + std::to_string(it.Key());
        if (!other) {
            d.lines.push_back(what + ": only in the first");
            continue;
        }
        auto text = [](const FemModel& m, const FemModel::Section& section) {
            // A negative element set id means no set and leaves the name empty, while an id of 0
            // or more that is not found shows as "#id". Material and system are compared by
            // number.
            return "material " + std::to_string(section.material) + " system " + std::to_string(section.coordSys) +
                   " elements " + (section.elemSet >= 0 ? SetName(m.elemSets, section.elemSet) : "") + " kind " +
                   std::to_string(section.kind) + " type " + std::to_string(section.typeCode) + " " +
                   DictText(section.values);
        };
        d.Same(text(a, s), text(b, *other), what + ": " + text(a, s) + " against " + text(b, *other));
    }

    d.Same(a.boundConds.Count(), b.boundConds.Count(),
           "conditions: " + std::to_string(a.boundConds.Count()) + " against " + std::to_string(b.boundConds.Count()));
    for (auto it = a.boundConds.Begin(); it.Valid(); it.Next()) {
        const FemModel::BoundCond* other = b.boundConds.Lookup(it.Key());
        const std::string what = "condition " + std::to_string(it.Key());
        if (!other) {
            d.lines.push_back(what + " " + it.Value().name.CStr() + ": only in the first");
            continue;
        }
        // Both texts are kept because they serve twice, for the comparison and for the message.
        const std::string x = ConditionText(a, it.Value()), y = ConditionText(b, *other);
        d.Same(x, y, what + ": " + x + " against " + y);
    }

    // From here to the native pressures the tables are compared by size alone; a changed record in
    // a table of equal size gives no line.
    d.Same(a.equations.Count(), b.equations.Count(), "equations");
    d.Same(a.couplings.Count(), b.couplings.Count(), "couplings");
    d.Same(a.rigidBodies.Count(), b.rigidBodies.Count(), "rigid bodies");
    d.Same(a.constraints.Count(), b.constraints.Count(), "constraints");
    d.Same(a.coupledNodeSets.Count(), b.coupledNodeSets.Count(), "coupled node sets");
    d.Same(a.amplitudes.Count(), b.amplitudes.Count(), "amplitudes");
    d.Same(a.preTensionSections.Count(), b.preTensionSections.Count(), "pre-tension sections");
    d.Same(a.nativePressures.Count(), b.nativePressures.Count(), "native pressures");
    d.Same(a.ties.Count(), b.ties.Count(), "ties");
    for (auto it = a.ties.Begin(); it.Valid(); it.Next()) {
        const FemModel::Tie* other = b.ties.Lookup(it.Key());
        if (!other) {
            d.lines.push_back(std::string("tie ") + it.Key().CStr() + ": only in the first");
            continue;
        }
        // Ties are paired by their key, and what is compared for each pair is the dictionary of
        // values; contact pairs below work the same way.
        d.Same(DictText(it.Value().values), DictText(other->values), std::string("tie ") + it.Key().CStr());
    }
    d.Same(a.contactPairs.Count(), b.contactPairs.Count(), "contact pairs");
    for (auto it = a.contactPairs.Begin(); it.Valid(); it.Next()) {
        const FemModel::ContactPair* other = b.contactPairs.Lookup(it.Key());
        if (!other) {
            d.lines.push_back(std::string("contact pair ") + it.Key().CStr() + ": only in the first");
            continue;
        }
        d.Same(DictText(it.Value().values), DictText(other->values), std::string("contact pair ") + it.Key().CStr());
    }

    d.Same(a.loadSteps.Count(), b.loadSteps.Count(), "load steps");
    // Steps are paired by position, since their order matters, and the smaller count keeps the
    // index inside both lists. With 2 steps against 3, steps 0 and 1 are compared and the third
    // shows only through the count line.
    for (int i = 0; i < std::min(a.loadSteps.Count(), b.loadSteps.Count()); ++i) {
        const std::string x = StepText(a, a.loadSteps[i]), y = StepText(b, b.loadSteps[i]);
        d.Same(x, y, "load step " + std::to_string(i) + ":\n" + x + "against\n" + y);
    }
    // One entry stands for one difference but may hold line breaks, because dictionary texts put
    // each name on its own line.
    return d.lines;
}

}  // namespace KelTest
