// The counts of the items a written deck must hold, and their differences.
#include "core/wrappers/deck_items.hpp"

#include "ktools/fem/constraint.hpp"
#include "ktools/fem/model_value_names.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"

namespace KCore {

using KTools::FemModel;
using KTools::List;
using KTools::String;

namespace {

// Whether an element outside the solid table is a mass at a point, in any code's words.
bool IsPointMass(const FemModel::Elem& elem)
{
    // The two value names are tried in turn, and a native type that matches neither form still
    // falls through to the second name. "MASS" matches in any case. The prefix test takes its
    // closing underscore along, so "ANS_21_3" counts and "ANS_210_3" does not. An element without
    // values is no point mass.
    const char* text = nullptr;
    if (elem.values && elem.values.FindString(ModelValueNames::kNativeEtype, text)) {
        const String type(text);
        if (type.ToUpper() == "MASS") return true;
        if (type.Substring(0, 7) == "ANS_21_") return true;
    }
    return elem.values && elem.values.FindString("native_element_type", text) && String(text) == "CONM2";
}

}  // namespace

// Several kinds add up from more than one container: rigid links come from constraints, couplings
// and the kept ANSYS text, equations from the equation list, the coupled node sets and that same
// text.
DeckItems DeckItemsOf(const FemModel& model)
{
    DeckItems items;
    // The range test relies on the solid types standing together in the enum, from kTet4 to
    // kBrick20.
    for (auto it = model.elems.Begin(); it.Valid(); it.Next())
        if (it.Value().type >= FemModel::kTet4 && it.Value().type <= FemModel::kBrick20)
            ++items.counts[DeckItems::kSolidElements];
    for (auto it = model.otherElems.Begin(); it.Valid(); it.Next())
        if (IsPointMass(it.Value())) ++items.counts[DeckItems::kPointMasses];
    for (auto it = model.constraints.Begin(); it.Valid(); it.Next()) {
        const int type = it.Value().type;
        // Whatever is neither RBE2 nor RBE3 counts as a multi-point constraint, so a new
        // constraint type lands there too.
        if (type == FemModel::Constraint::kRbe2) ++items.counts[DeckItems::kRigidLinks];
        else if (type == FemModel::Constraint::kRbe3) ++items.counts[DeckItems::kSpreadLinks];
        else ++items.counts[DeckItems::kMpcs];
    }
    for (auto it = model.couplings.Begin(); it.Valid(); it.Next()) {
        if (it.Value().kind == FemModel::Coupling::kKinematic) ++items.counts[DeckItems::kRigidLinks];
        if (it.Value().kind == FemModel::Coupling::kDistributing) ++items.counts[DeckItems::kSpreadLinks];
    }
    items.counts[DeckItems::kRigidBodies] = model.rigidBodies.Count();
    // This assigns where the later steps add, so it has to come before them or their equations
    // would be lost.
    items.counts[DeckItems::kEquations] = model.equations.Count();
    for (auto it = model.coupledNodeSets.Begin(); it.Valid(); it.Next()) {
        const FemModel::CoupledNodeSet& record = it.Value();
        if (!record.values || !record.values->Contains(AnsysValueNames::kCpData)) continue;
        // A set of n nodes makes n - 1 pairs: 4 nodes add 3. The size test keeps an empty set from
        // taking one away.
        for (const AnsysCoupledSet& set : AnsysCoupledSets(*FemModel::GetStringListValue(*record.values, AnsysValueNames::kCpData)))
            if (set.nodes.Count() > 1) items.counts[DeckItems::kEquations] += set.nodes.Count() - 1;
    }
    // An ANSYS deck keeps its CE equations and CERIG regions as preprocessing text.
    if (model.modelValues.Contains(AnsysValueNames::kPreSolu)) {
        if (const List<String>* lines = FemModel::GetStringListValue(model.modelValues, AnsysValueNames::kPreSolu)) {
            const AnsysKeptConstraints kept = AnsysKeptConstraintsOf(*lines);
            items.counts[DeckItems::kEquations] += kept.equations.Count() + kept.databaseForms.Count();
            items.counts[DeckItems::kRigidLinks] += kept.rigidRegions.Count();
        }
    }
    return items;
}

// Only the numbers are compared: two rigid links replaced by two others give no line.
List<String> DeckItemDifferences(const DeckItems& model, const DeckItems& deck)
{
    // Indexed by DeckItems::Kind, so the names must keep the enum's order; a kind added without a
    // name would leave a null pointer here.
    static const char* const kNames[DeckItems::kKindCount] = {
        "solid elements",
        "rigid links (RBE2, CERIG, *COUPLING with *KINEMATIC)",
        "distributing links (RBE3, *COUPLING with *DISTRIBUTING)",
        "rigid bodies (*RIGID BODY)",
        "multi-point constraints (*MPC)",
        "constraint equations (*EQUATION, MPC, CE, the coupled pairs of CP sets)",
        "point masses (CONM2, MASS21, MASS)",
    };
    List<String> lines;
    for (int k = 0; k < DeckItems::kKindCount; ++k) {
        if (model.counts[k] == deck.counts[k]) continue;
        // A translated format must keep the order number, name, number, since the arguments are
        // passed by position.
        lines.Append(String::Format(KTools::Translate("%d %s in the model, %d in the deck"), model.counts[k],
                                    KTools::Translate(kNames[k]), deck.counts[k]));
    }
    return lines;
}

}  // namespace KCore
