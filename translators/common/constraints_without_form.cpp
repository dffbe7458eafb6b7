#include "translators/common/constraints_without_form.hpp"

#include <algorithm>
#include <vector>

#include "ktools/io/logger.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/named_values.hpp"

namespace DeckConstraints {

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::String;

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
    return equation.values && equation.values->Contains("nastran_card_lines");
}

}  // namespace

String RecordWord(const FemModel::Constraint& record)
{
    const int number = record.elemNumber >= 0 ? record.elemNumber : record.id;
    const char* card = nullptr;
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
        const bool nastran = IsNastranEquation(equation);
        // A NASTRAN MPC goes by its set id.
        if (nastran ? !forms.nastranEquations : !forms.abaqusEquations) items.Append(EquationWord(equation, id));
    }
    for (const int id : AscendingIds(model.constraints)) {
        const FemModel::Constraint& record = *model.constraints.Lookup(id);
        const bool rigid = record.type == FemModel::Constraint::kRbe2 || record.type == FemModel::Constraint::kRbe3;
        if (rigid ? !forms.rigidElements : !forms.abaqusMpcs) items.Append(RecordWord(record));
    }
    if (!forms.cpSets)
        for (const int id : AscendingIds(model.coupledNodeSets)) items.Append(String::Format("CP %d", id));
    return items;
}

void WarnWithoutForm(const FemModel& model, const Forms& forms, const char* code)
{
    for (const String& item : WithoutForm(model, forms))
        KTools::Logger::Instance().Warning("%s is not in the written %s deck: the %s writer has no form for it",
                                           item.CStr(), code, code);
}

}  // namespace DeckConstraints
