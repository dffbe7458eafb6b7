// Constraints and temperatures of a NASTRAN deck: SPC, SPC1 and SPCD sets (kept while reading,
// converted once the file is read), SPCADD combinations, TEMP and TEMPD, and the case-control
// SPC and TEMP selections.
#include <algorithm>
#include <string>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/model_value_names.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"

namespace Names = ModelValueNames;

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;

namespace {

using BC = FemModel::BoundCond;

// An empty field counts as blank, since the loop then finds no character to object to. Only spaces
// and tabs are passed over.
bool Blank(const String& field)
{
    for (const char* c = field.CStr(); *c != '\0'; ++c)
        if (*c != ' ' && *c != '\t') return false;
    return true;
}

// SPCADD is not in this list, so a run of cards taken by ReadConstraint ends when one follows.
bool IsConstraintKeyword(const String& base) { return base == "SPC" || base == "SPC1" || base == "SPCD"; }

}  // namespace

// In the case control this records which set a subcase selects. In the bulk data it takes a whole
// run of SPC, SPC1 and SPCD cards in one call and stores their fields unconverted, grouped by
// keyword and set id, for ConvertConstraints to work through later.
void NastranModelReader::ReadConstraint()
{
    if (!inBulkData) {
        const List<String>& fields = stack->Top().ReadFields(-1);
        // "SPC = 5" arrives as the fields "=" and "5", which puts 5 in spcSetId of the current
        // step. ReadSpcAdd later compares that number with the id of its own card.
        if (fields.Count() >= 2 && fields[0] == "=") {
            FemModel::LoadStep& step = CurrentStep();
            step.spcSetId = ParseNastranInt(fields[1]);
            step.caseControl = true;
        }
        sectionName = currentLoadStep != 0 ? "SUBCASE" : "NAS_TITLE";
        return;
    }
    for (;;) {
        NastranFileIterator& card = stack->Top();
        const String base = card.BaseKeyword();
        // SPC1 carries an open list of grids. SPC and SPCD have a fixed layout, whose fields 1 to
        // 3 ConvertConstraints reads by index.
        const List<String>& fields = card.ReadFields(base == "SPC1" ? -1 : 4);
        if (fields.Count() == 0 || fields[0] == "=") return;
        // The keyword is part of the key, so SPC cards of set 12 ("SPC_12") stay apart from SPC1
        // cards of the same set ("SPC1_12"). ConvertConstraints takes both parts back out of this
        // text, so the two methods must agree on its form.
        const String key = base + "_" + String(ParseNastranInt(fields[0]));
        List<List<String>>* cards = storedConstraintCards.Lookup(key);
        // The key list is extended only when the key is new, so a key stands in it once, in order
        // of first appearance. ConvertConstraints follows that list, which fixes the order in
        // which the conditions are made.
        if (cards == nullptr) {
            storedConstraintCards.Insert(key, List<List<String>>());
            storedConstraintKeys.Append(key);
            cards = storedConstraintCards.Lookup(key);
        }
        // The values are read once every card is in; a value that is no finite number is refused
        // here, at its card.
        if (base != "SPC1") {
            // The parsed values are dropped, because the calls are made for their check alone.
            // Field 3 is the value of the first grid, and field 6 that of the second grid on a
            // card with exactly seven fields, the same test as in the conversion.
            if (fields.Count() > 3) ParseNastranFiniteReal(fields[3]);
            if (fields.Count() == 7) ParseNastranFiniteReal(fields[6]);
        }
        cards->Append(fields);
        sectionName = "BULKDATA";
        stack->NextCard();
        if (stack->Finished()) return;
        // The loop has already stepped on to a card of another kind, so its line is handed back
        // before returning. Without this the card would be lost to the handler it belongs to.
        if (!IsConstraintKeyword(stack->Top().BaseKeyword())) {
            stack->PushBackCurrentLine();
            return;
        }
    }
}

// Resolves a combination in two ways: load steps that already selected its id get the member ids
// merged in at once, and the combination itself is stored in pendingSpcAdds under that id.
void NastranModelReader::ReadSpcAdd()
{
    if (!inBulkData) {
        keepCard = 1;
        return;
    }
    const List<String>& fields = stack->Top().ReadFields(-1);
    if (fields.Count() == 0 || (fields.Count() >= 2 && fields[0] == "=")) return;
    const int sid = ParseNastranInt(fields[0]);
    // The dictionary serves as a set of ids and its values of 0 carry no meaning. Members 1, 2, 2
    // and 0 leave 1 and 2, as repeats and non-positive ids are passed over.
    Dict<int, int> members;
    for (int i = 1; i < fields.Count(); ++i) {
        const int member = ParseNastranInt(fields[i]);
        if (member > 0 && members.Lookup(member) == nullptr) members.Insert(member, 0);
    }
    for (int s = 0; s < model.loadSteps.Count(); ++s)
        if (model.loadSteps[s].spcSetId == sid) model.loadSteps[s].MergeSpcIds(members);
    // Removing first makes a later card with the same id replace the stored entry.
    pendingSpcAdds.Remove(sid);
    pendingSpcAdds.Insert(sid, members);
    sectionName = "BULKDATA";
}

// Turns each stored group into three parallel lists (grid, component digits, value) and hands them
// to AddConstraintConditions in one call. It must run after the last constraint card is stored, as
// a group can be spread over the whole deck.
void NastranModelReader::ConvertConstraints()
{
    for (int k = 0; k < storedConstraintKeys.Count(); ++k) {
        const String& key = storedConstraintKeys[k];
        // The lookup is used without a null test because ReadConstraint adds a key to the list and
        // to the dictionary together.
        const List<List<String>>& cards = *storedConstraintCards.Lookup(key);
        List<int> grids;
        List<String> dofs;
        List<double> values;
        const char* kind = "SPC";
        int prefix = 4;
        // The prefix is the length of the keyword with its underscore. "SPC1_12" gives prefix 5
        // and set id 12, while "SPC_12" does not begin with "SPC1_" and keeps the default of 4.
        if (key.Find("SPC1_") == 0) {
            kind = "SPC1";
            prefix = 5;
        } else if (key.Find("SPCD_") == 0) {
            kind = "SPCD";
            prefix = 5;
        }
        const int sid = ParseNastranInt(key.Substring(prefix, key.Length()));
        for (int c = 0; c < cards.Count(); ++c) {
            const List<String>& f = cards[c];
            if (String(kind) == "SPC1") {
                // An SPC1 card needs a set id, the components and one grid; a shorter one adds
                // nothing.
                if (f.Count() < 3) continue;
                const int g1 = ParseNastranInt(f[2]);
                grids.Append(g1);
                dofs.Append(f[1]);
                // SPC1 has no value field, so its grids are held at zero.
                values.Append(0.0);
                if (f.Count() > 3 && !Blank(f[3])) {
                    // The fields 12, 123, 5, THRU, 8 give grid 5 from above and then 6, 7 and 8
                    // here. If the end of the range is absent, last is 0 and the loop does not
                    // run, which leaves the first grid alone.
                    if (f[3].ToUpper().Find("THRU") >= 0) {
                        const int last = f.Count() > 4 ? ParseNastranInt(f[4]) : 0;
                        for (int g = g1 + 1; g <= last; ++g) {
                            grids.Append(g);
                            dofs.Append(f[1]);
                            values.Append(0.0);
                        }
                    } else {
                        for (int i = 3; i < f.Count(); ++i) {
                            if (Blank(f[i])) continue;
                            grids.Append(ParseNastranInt(f[i]));
                            dofs.Append(f[1]);
                            values.Append(0.0);
                        }
                    }
                }
            } else {
                grids.Append(ParseNastranInt(f[1]));
                // The digits go through an integer and back, which gives them a plain form. Those
                // of SPC1 are used as written.
                dofs.Append(String(ParseNastranInt(f[2])));
                values.Append(ParseNastranFiniteReal(f[3]));
                // Seven fields are the set id and two groups of grid, components and value.
                if (f.Count() == 7) {
                    grids.Append(ParseNastranInt(f[4]));
                    dofs.Append(String(ParseNastranInt(f[5])));
                    values.Append(ParseNastranFiniteReal(f[6]));
                }
            }
        }
        AddConstraintConditions(kind, sid, grids, dofs, values);
    }
    if (storedConstraintKeys.Count() > 0) sectionName = "BULKDATA";
}

// Splits one group of cards by component, as a condition here covers a single degree of freedom.
// With grids 5 and 6 and components "13" and "1", the first component gets a node set with 5 and
// 6, the third one with 5 alone, and the other four get nothing.
void NastranModelReader::AddConstraintConditions(const char* kind, int sid, const List<int>& grids,
                                                 const List<String>& dofs, const List<double>& values)
{
    // The order is the rule that ties digits 1 to 6 to the components: index d stands for the
    // digit '1' + d. Reordering the array would constrain the wrong directions.
    const unsigned bits[6] = {BC::kX, BC::kY, BC::kZ, BC::kRX, BC::kRY, BC::kRZ};
    for (int d = 0; d < 6; ++d) {
        const char digit = static_cast<char>('1' + d);
        List<int> order;
        Dict<int, double> map;
        bool uniform = true;
        double first = 0.0;
        for (int i = 0; i < grids.Count(); ++i) {
            if (dofs[i].Find(digit) < 0) continue;
            if (order.Count() == 0) first = values[i];
            // The comparison is exact and includes values that a later entry for the same grid
            // replaces. A grid given 0 and then 2 is therefore not uniform and goes through the
            // table, which holds just the 2.
            uniform = uniform && values[i] == first;
            // For a repeated grid the last value wins, while its place in the order stays that of
            // the first mention, so the id is listed once.
            if (double* v = map.Lookup(grids[i])) {
                *v = values[i];
            } else {
                map.Insert(grids[i], values[i]);
                order.Append(grids[i]);
            }
        }
        if (order.Count() == 0) continue;
        const String name = String(kind) + "_" + String(sid) + "_" + ComponentName(bits[d]);
        FemModel::IdSet* set = model.GetOrAddNodeSet(name);
        set->AddIds(order, false);
        const int setId = set->id;
        BC* bc = nullptr;
        // One common value is stored in the condition itself. Differing values go into a table on
        // the node set, and the condition refers to it by index. The table is appended first, so
        // its index is the new count less one.
        if (uniform) {
            bc = model.AddBoundCond(BC::kDisp, BC::kTargetNodeSet, setId, bits[d]);
            bc->value[0] = first;
        } else {
            FemModel::IdSet* target = model.FindNodeSetById(setId);
            target->valueTables.Append(map);
            bc = model.AddBoundCond(BC::kDispTable, BC::kTargetNodeSet, setId, bits[d]);
            bc->hasTable = 1;
            bc->tableIndex = target->valueTables.Count() - 1;
        }
        FemModel::SetIntValue(bc->values.Ensure(), "nas_sid", sid);
        // The last argument tells AttachToLoadSteps what kind of condition this is: 0 for SPC and
        // SPC1, 1 for SPCD, and 2 for temperatures, which AttachTemperature passes.
        AttachToLoadSteps(bc->id, sid, String(kind) == "SPCD" ? 1 : 0);
    }
}

void NastranModelReader::AttachTemperature(int bcId, int sid)
{
    AttachToLoadSteps(bcId, sid, 2);
}

// Consecutive TEMP cards of one set are gathered into one table and give one condition on the set
// of all nodes. In the case control the command is a selection instead, and a bulk card with
// another keyword is flagged through keepCard.
void NastranModelReader::ReadTemperature()
{
    if (!inBulkData) {
        ReadTemperatureSelection();
        return;
    }
    const String base = stack->Top().BaseKeyword();
    if (base != "TEMP") {
        keepCard = 1;
        return;
    }
    List<String> fields = stack->Top().ReadFields(-1);
    if (fields.Count() == 0 || (fields.Count() >= 2 && fields[0] == "=")) return;
    const int sid = ParseNastranInt(fields[0]);
    List<int> order;
    Dict<int, double> table;
    auto take = [&](const List<String>& f) {
        // Grids and temperatures alternate after the set id: 7, 11, 20.5, 12, 30 gives 20.5 to
        // grid 11 and 30 to grid 12. A last grid without a temperature is not read, and a grid
        // below 1 ends the card.
        for (int i = 1; i + 1 < f.Count(); i += 2) {
            const int grid = ParseNastranInt(f[i]);
            if (grid < 1) break;
            const double t = ParseNastranFiniteReal(f[i + 1]);
            if (double* v = table.Lookup(grid)) {
                *v = t;
            } else {
                table.Insert(grid, t);
                order.Append(grid);
            }
        }
    };
    // The first card and those that follow fill the same table, so a grid repeated anywhere in the
    // run keeps its last temperature.
    take(fields);
    while (NextCardOfSameSet("TEMP", sid)) take(stack->Top().ReadFields(-1));
    // Temperature conditions target node set 0, which is created when first needed. The table
    // lists the grids that have a value.
    FemModel::IdSet* all = model.FindNodeSetById(0);
    if (all == nullptr) all = model.AddNodeSet(0, Names::kAllNodes);
    all->valueTables.Append(table);
    BC* bc = model.AddBoundCond(BC::kTempTable, BC::kTargetNodeSet, 0);
    bc->hasTable = 1;
    bc->tableIndex = model.FindNodeSetById(0)->valueTables.Count() - 1;
    FemModel::SetIntValue(bc->values.Ensure(), "nas_sid", sid);
    AttachTemperature(bc->id, sid);
    sectionName = "BULKDATA";
}

// Stores the selected set id on the current step, along with the command's name and qualifier in
// upper case where the qualifier stood apart.
void NastranModelReader::ReadTemperatureSelection()
{
    String name = stack->Top().Keyword();
    const List<String>& fields = stack->Top().ReadFields(-1);
    // The use written apart from the command ("TEMP (LOAD) = 7") is the same selection.
    int at = 0;
    // For "TEMP (LOAD) = 7" the fields are "(LOAD)", "=" and "7". The qualifier joins the name,
    // and with at = 1 the equals sign and the number are looked for one place further on.
    if (fields.Count() > 0 && fields[0].Length() > 0 && fields[0].CharAt(0) == '(') {
        name += fields[0].ToUpper();
        at = 1;
    }
    if (fields.Count() >= at + 2 && fields[at] == "=") {
        const int n = ParseNastranInt(fields[at + 1]);
        FemModel::LoadStep& step = CurrentStep();
        step.initTempSetId = n;
        step.caseControl = true;
        FemModel::SetStringValue(step.values.Ensure(), "temperature_type", name);
        const int open = name.Find('(');
        // Comparing five characters accepts both "(INIT)" and "(INITIAL)". The id stored here is
        // what ReadTemperatureDefault later compares with its own set.
        if (open >= 0 && name.Substring(open, open + 5) == "(INIT")
            FemModel::SetIntValue(step.values.Ensure(), "initial_temperature_id", n);
    }
    sectionName = currentLoadStep != 0 ? "SUBCASE" : "NAS_TITLE";
}

// Gives all nodes one temperature for the set. It depends on load steps made earlier: with none in
// the model the card adds nothing.
void NastranModelReader::ReadTemperatureDefault()
{
    const List<String>& fields = stack->Top().ReadFields(2);
    if (fields[0] == "=") return;
    if (model.loadSteps.Count() == 0) return;
    const int sid = ParseNastranInt(fields[0]);
    const double t = ParseNastranFiniteReal(fields[1]);
    FemModel::LoadStep& first = model.loadSteps[0];
    // The reference temperature is set only if the first load step selected this very set as its
    // initial one. The condition below is made either way.
    if (first.values && first.values->Contains("initial_temperature_id") &&
        FemModel::GetIntValue(*first.values, "initial_temperature_id") == sid)
        FemModel::SetFloatValue(first.values.Ensure(), Names::kRefTemp, t);
    if (model.FindNodeSetById(0) == nullptr) model.AddNodeSet(0, Names::kAllNodes);
    BC* bc = model.AddBoundCond(BC::kTemp, BC::kTargetNodeSet, 0);
    bc->value[0] = t;
    FemModel::SetIntValue(bc->values.Ensure(), "nas_sid", sid);
    AttachTemperature(bc->id, sid);
    sectionName = "BULKDATA";
}

namespace {

// The data fields of one physical line of a card: comma-separated in free field, else the
// 8-column (16 for a large-field line) fields after the keyword or continuation mark.
List<String> LineFields(const String& text)
{
    List<String> out;
    const std::string line(text.CStr());
    // One comma anywhere makes the line free field. The text before the first comma is the keyword
    // or continuation mark and is left out.
    if (line.find(',') != std::string::npos) {
        std::size_t from = line.find(',') + 1;
        for (;;) {
            const std::size_t comma = line.find(',', from);
            out.Append(KTools::TrimBlanks(String(line.substr(from, comma == std::string::npos ? std::string::npos
                                                                                            : comma - from).c_str())));
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
        return out;
    }
    // If there is no asterisk, find returns the largest possible value, so the test is false and
    // the narrow width applies.
    const bool large = line.find('*') < 8;
    const std::size_t width = large ? 16 : 8;
    // Columns from 72 on are not data, which leaves eight narrow fields or four wide ones. A line
    // of 30 characters gives three narrow fields, starting at 8, 16 and 24, the last one cut
    // short.
    for (std::size_t at = 8; at < std::min<std::size_t>(line.size(), 72); at += width)
        out.Append(KTools::TrimBlanks(String(line.substr(at, width).c_str())));
    return out;
}

}  // namespace

// A bulk card becomes one equation of the model, with its original lines kept beside the parsed
// terms. In the case control the command stores the selected set id on the current step.
void NastranModelReader::ReadMpc()
{
    if (!inBulkData) {
        // MPC = n: the set of MPC cards in force in the subcase, or above the subcases in every
        // subcase that selects none of its own. The writer writes the selection again where it
        // stood.
        const List<String>& fields = stack->Top().ReadFields(-1);
        if (fields.Count() >= 2 && fields[0] == "=") {
            FemModel::LoadStep& step = CurrentStep();
            FemModel::SetIntValue(step.values.Ensure(), "nastran_mpc_id", NastranIdField(fields[1]));
            step.caseControl = true;
        } else {
            WarnAtCard("MPC selection without \"= n\" ignored:", stack->Top().Line());
        }
        sectionName = CaseControlSection();
        return;
    }
    NastranFileIterator& card = stack->Top();
    card.ReadFields(-1);
    // The terms are taken from the physical lines because their positions count from the start of
    // each line, not of the card.
    const List<String> lines = card.CardLines();
    // SID G1 C1 A1 G2 C2 A2 on the first line, a blank field and two more (G, C, A) on each
    // continuation.
    FemModel::Equation equation;
    int sid = 0;
    for (int l = 0; l < lines.Count(); ++l) {
        const List<String> fields = LineFields(lines[l]);
        if (l == 0 && fields.Count() > 0) sid = NastranIdField(fields[0]);
        // Terms start at positions 1 and 4. The fields 3, 11, 1, 1.0, 12, 1, -1.0 give grid 11
        // with 1.0 and grid 12 with -1.0 in set 3. An empty grid skips its term, and a missing
        // coefficient counts as 0.
        for (int at = 1; at + 1 < fields.Count() && at <= 4; at += 3) {
            if (fields[at].IsEmpty()) continue;
            equation.nodes.Append(NastranIdField(fields[at]));
            equation.dofs.Append(KTools::TrimBlanks(fields[at + 1]));
            equation.coefficients.Append(at + 2 < fields.Count() ? ParseNastranFiniteReal(fields[at + 2]) : 0.0);
        }
    }
    if (equation.nodes.Count() == 0) {
        WarnAtCard("card without terms ignored:", card.Keyword());
        return;
    }
    // The id is the equation's own, as several cards can share a set id. With equations 1 and 3
    // present the count suggests 3, which is taken, so the loop moves on to 4.
    equation.id = model.equations.Count() + 1;
    while (model.equations.Contains(equation.id)) ++equation.id;
    FemModel::ValueDict& values = equation.values.Ensure();
    FemModel::SetIntValue(values, "nastran_mpc_sid", sid);
    FemModel::SetStringListValue(values, "nastran_card_lines", lines);
    model.equations.Insert(equation.id, equation);
    sectionName = "BULKDATA";
}
