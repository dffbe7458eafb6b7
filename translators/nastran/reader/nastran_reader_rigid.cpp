// Rigid elements and bolts of a NASTRAN deck: RBE2 and RBE3 become rigid-element records of the
// model, their independent grid a reference node and their grids two node sets that survive
// remeshing; RBE1 and the bolt cards are kept as text.
#include <cctype>
#include <string>
#include <string_view>

#include "ktools/fem/constraint.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/model_value_names.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"

using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

namespace {

// A field that names a grid: an optional sign and digits only. "1E-5" or "0.5" is a real.
bool IntegerField(const String& field)
{
    const char* c = field.CStr();
    if (*c == '+' || *c == '-') ++c;
    if (*c == '\0') return false;
    for (; *c != '\0'; ++c)
        if (!std::isdigit(static_cast<unsigned char>(*c))) return false;
    return true;
}

// The degrees of freedom of a component field as a sorted text of the digits 1 to 6 ("123456",
// "0" and blank give ""); false for a field with anything else or a digit twice.
bool Components(const String& field, String& dofs)
{
    bool present[7] = {false, false, false, false, false, false, false};
    for (const char c : std::string_view(field.CStr())) {
        if (c == '0' || c == ' ') continue;
        if (c < '1' || c > '6' || present[c - '0']) return false;
        present[c - '0'] = true;
    }
    std::string out;
    for (int dof = 1; dof <= 6; ++dof)
        if (present[dof]) out.push_back(static_cast<char>('0' + dof));
    dofs = String(out.c_str());
    return true;
}

}  // namespace

void NastranModelReader::KeepBoltCard()
{
    sectionName = "BOLT";
    keepCard = 1;
}

void NastranModelReader::KeepBoltLoadSelection()
{
    sectionName = currentLoadStep != 0 ? "SUBCASE" : "NAS_TITLE";
    keepCard = 1;
}

bool NastranModelReader::TakeIndependentGrid(int grid, Vec3D& position, int& coordSys)
{
    coordSys = 0;
    if (const FemModel::Node* ref = model.FindRefNode(grid)) {
        // An earlier rigid element has moved it out of the mesh already.
        position = ref->position;
        return true;
    }
    const FemModel::Node* node = model.FindNode(grid);
    if (node == nullptr) return false;
    position = node->position;
    coordSys = node->coordSys;
    // A grid an element uses stays in the mesh, else the element would lose it. The node had
    // no element, so the node-to-element maps stay as they are.
    if (model.nodeElemMap.Contains(grid) || model.nodeOtherElemMap.Contains(grid)) return true;
    model.AddRefNode(grid, position);
    model.nodes.Remove(grid);
    return true;
}

void NastranModelReader::ReadRigidElement()
{
    NastranFileIterator& card = stack->Top();
    const String keyword = card.BaseKeyword();
    if (keyword == "RBE1") {
        sectionName = "RBE";
        keepCard = 1;
        return;
    }
    model.BuildNodeElemMap();
    if (keyword == "RBAR") {
        ReadRigidBar();
        return;
    }
    const List<String> fields = card.ReadFields(-1);
    sectionName = "BULKDATA";
    if (fields.Count() <= 1) return;
    const int eid = ParseNastranInt(fields[0]);
    const bool rbe2 = keyword == "RBE2";
    const int gridField = rbe2 ? 1 : 2;
    if (fields.Count() <= gridField) {
        WarnAtCard("rigid element without its independent grid dropped:", String::Format("%s %d", keyword.CStr(), eid));
        return;
    }
    const int grid = ParseNastranInt(fields[gridField]);
    Vec3D position;
    int coordSys = 0;
    if (!TakeIndependentGrid(grid, position, coordSys)) {
        // A grid invented at the origin would tie the dependent grids to a point that is not in
        // the model.
        WarnAtCard("rigid element whose independent grid is not defined dropped:",
                   String::Format("%s %d, grid %d", keyword.CStr(), eid, grid));
        return;
    }
    const int n = model.constraints.Count() + 1;
    model.GetOrAddNodeSet(String::Format("rigid_body_%d_ref_node", n))->AddId(grid);

    FemModel::Constraint* record = model.AddConstraint(n, rbe2 ? FemModel::Constraint::kRbe2 : FemModel::Constraint::kRbe3);
    record->elemNumber = eid;
    record->nodes.Append(grid);
    record->refPositions.Insert(grid, position);
    List<int>& grids = record->secondNodes;
    if (rbe2) {
        record->refComponents = fields.Count() > 2 ? fields[2] : String();
        const int last = fields.Count() - 1;
        for (int i = 3; i < last; ++i) {
            const int id = ParseNastranInt(fields[i]);
            if (id > 0) grids.Append(id);
        }
        if (last >= 3) {
            // Only a whole number names a grid; anything else is the thermal expansion
            // coefficient, even without a decimal point.
            if (IntegerField(fields[last])) {
                const int id = ParseNastranInt(fields[last]);
                if (model.HasNode(id)) grids.Append(id);
            } else if (!fields[last].IsEmpty()) {
                const double alpha = ParseNastranFiniteReal(fields[last]);
                if (alpha != 0.0) FemModel::SetFloatValue(record->values.Ensure(), "alpha", alpha);
            }
        }
    } else {
        record->refCoordSys = coordSys;
        record->refComponents = fields.Count() > 3 ? fields[3] : String();
        record->weight = fields.Count() > 4 ? ParseNastranFiniteReal(fields[4]) : 0.0;
        record->memberComponents = fields.Count() > 5 ? fields[5] : String();
        if (fields.Count() > 6) grids.Append(ParseNastranInt(fields[6]));
        // Only the first weight group is read as such; the grids of later groups join it. A
        // later group starts with its weight (a real) and its components, which are no grids
        // (the weight 1.0 would otherwise read as grid 1); a word (UM, ALPHA) ends the list.
        for (int i = 7; i < fields.Count(); ++i) {
            if (fields[i].IsEmpty()) continue;
            if (!IntegerField(fields[i])) {
                if (std::isalpha(static_cast<unsigned char>(fields[i].CStr()[0]))) break;
                ++i;
                continue;
            }
            const int id = ParseNastranInt(fields[i]);
            if (id > 0) grids.Append(id);
        }
    }
    model.GetOrAddNodeSet(String::Format("rigid_body_%d_grid_nodes", n))->AddIds(grids, false);
}

void NastranModelReader::ReadRigidBar()
{
    NastranFileIterator& card = stack->Top();
    const List<String> fields = card.ReadFields(8);
    sectionName = "BULKDATA";
    // EID GA GB CNA CNB CMA CMB ALPHA.
    const int eid = NastranIdField(fields[0]);
    const int ends[2] = {NastranIdField(fields[1]), NastranIdField(fields[2])};
    const String name = String::Format("RBAR %d", eid);
    for (const int grid : ends)
        if (grid <= 0 || (!model.HasNode(grid) && model.FindRefNode(grid) == nullptr)) {
            // A link to a grid the model does not have ties the other end to nothing.
            WarnAtCard("rigid element whose grid is not defined dropped:", String::Format("%s, grid %d", name.CStr(), grid));
            return;
        }
    String independent[2];
    String dependent[2];
    bool valid = true;
    for (int end = 0; end < 2; ++end) {
        valid = Components(fields[3 + end], independent[end]) && valid;
        valid = Components(fields[5 + end], dependent[end]) && valid;
    }
    // With both dependent fields blank, the degrees of freedom no independent field names are the
    // dependent ones. An end that takes all six as independent and an other end that depends
    // through its own components is a rigid link of that end to the other: the RBE2 it is.
    if (valid && dependent[0].IsEmpty() && dependent[1].IsEmpty()) {
        for (int end = 0; end < 2; ++end) {
            std::string rest;
            for (const char dof : std::string_view("123456"))
                if (independent[end].Find(dof) < 0) rest.push_back(dof);
            dependent[end] = String(rest.c_str());
        }
    }
    int from = -1;
    for (int end = 0; end < 2 && valid; ++end)
        if (independent[end] == "123456" && independent[1 - end].IsEmpty() && dependent[end].IsEmpty() &&
            !dependent[1 - end].IsEmpty())
            from = end;
    if (from < 0) {
        // Independent degrees of freedom shared between the two ends: kept as the card, its grids
        // held through an insertion under their ids as the text names them.
        const List<String> lines = card.CardLines();
        if (model.modelValues.Contains("RBE"))
            FemModel::GetStringListValue(model.modelValues, "RBE")->AppendList(lines);
        else
            FemModel::SetStringListValue(model.modelValues, "RBE", lines);
        const char* listName = ModelValueNames::kNodesNamedByKeptText;
        List<String> named;
        if (model.modelValues.Contains(listName)) named = *FemModel::GetStringListValue(model.modelValues, listName);
        for (const int grid : ends) named.Append(String::Format("%d ", grid) + name);
        FemModel::SetStringListValue(model.modelValues, listName, named);
        return;
    }
    const int grid = ends[from];
    Vec3D position;
    int coordSys = 0;
    TakeIndependentGrid(grid, position, coordSys);
    const int n = model.constraints.Count() + 1;
    model.GetOrAddNodeSet(String::Format("rigid_body_%d_ref_node", n))->AddId(grid);
    FemModel::Constraint* record = model.AddConstraint(n, FemModel::Constraint::kRbe2);
    record->elemNumber = eid;
    record->nodes.Append(grid);
    record->refPositions.Insert(grid, position);
    record->refComponents = dependent[1 - from];
    record->secondNodes.Append(ends[1 - from]);
    FemModel::ValueDict& values = record->values.Ensure();
    FemModel::SetStringValue(values, "nastran_card", "RBAR");
    FemModel::SetStringListValue(values, "nastran_rbar_fields", fields);
    if (!fields[7].IsEmpty()) {
        const double alpha = ParseNastranFiniteReal(fields[7]);
        if (alpha != 0.0) FemModel::SetFloatValue(values, "alpha", alpha);
    }
    model.GetOrAddNodeSet(String::Format("rigid_body_%d_grid_nodes", n))->AddIds(record->secondNodes, false);
}
