// Rigid elements and bolts of a NASTRAN deck: RBE2 and RBE3 become rigid-element records of the
// model, their independent grid a reference node and their grids two node sets that survive
// remeshing; RBE1 and the bolt cards are kept as text.
#include <cctype>

#include "ktools/fem/constraint.hpp"
#include "ktools/fem/id_set.hpp"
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
