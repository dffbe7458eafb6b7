// Card handlers of grids, points, coordinate systems, solid and native elements and OMIT, and
// the two finishing steps of the mesh (tetrahedron pairs, empty sets).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/fem/model_value_names.hpp"
#include "translators/common/deck_numbers.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"

namespace Names = ModelValueNames;

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

bool IsBlank(const String& field) { return field.IsEmpty(); }

// The grids of an element card: the fields from the third on, up to the first blank or negative
// one; each is read whole ("15abc" is refused, not read as grid 15).
List<int> GridList(const List<String>& fields)
{
    List<int> grids;
    for (int i = 2; i < fields.Count(); ++i) {
        if (IsBlank(fields[i])) break;
        const int grid = NastranIdField(fields[i]);
        if (grid < 0) break;
        grids.Append(grid);
    }
    return grids;
}

// The grids of a line or shell element card, by the card's own layout: the fields that are
// grids and no other (a spring's components, a bar's orientation vector, a shell's angle or
// material system are no nodes). A blank grid (a grounded spring or bush end, an omitted shell
// mid-side node) is none.
List<int> NativeGrids(const String& keyword, const List<String>& fields)
{
    std::vector<int> positions;
    if (keyword == "CELAS1" || keyword == "CELAS2")
        positions = {2, 4};
    else if (keyword == "CELAS3" || keyword == "CELAS4")
        // Scalar points, which are no grids of the mesh.
        positions = {};
    else if (keyword == "CONM2")
        positions = {1};
    else if (keyword == "CROD")
        positions = {2, 3};
    else if (keyword == "CBAR" || keyword == "CBEAM" || keyword == "CBUSH") {
        positions = {2, 3};
        // The orientation by a grid G0 instead of a vector: an integer in X1 with X2, X3 blank.
        const bool g0 = fields.Count() > 4 && !IsBlank(fields[4]) && fields[4].Find('.') < 0 &&
                        (fields.Count() <= 5 || IsBlank(fields[5])) && (fields.Count() <= 6 || IsBlank(fields[6]));
        if (g0) positions.push_back(4);
    } else if (keyword == "CTRIA3" || keyword == "CTRIAR")
        positions = {2, 3, 4};
    else if (keyword == "CQUAD4" || keyword == "CQUADR")
        positions = {2, 3, 4, 5};
    else if (keyword == "CTRIA6")
        positions = {2, 3, 4, 5, 6, 7};
    else if (keyword == "CQUAD8")
        positions = {2, 3, 4, 5, 6, 7, 8, 9};
    List<int> grids;
    for (const int at : positions) {
        if (at >= fields.Count() || IsBlank(fields[at])) continue;
        const int grid = NastranIdField(fields[at]);
        if (grid > 0) grids.Append(grid);
    }
    return grids;
}

// An element id the model can hold: positive, and within the range of face keys.
bool UsableElemId(int id) { return id >= 1 && id <= FemModel::kMaxFaceKeyElemId; }

}  // namespace

void NastranModelReader::ReadGrid()
{
    NastranFileIterator& card = stack->Top();
    if (!inBulkData) {
        // Before BEGIN BULK a grid card is no mesh: it is kept as text.
        keepCard = 1;
        return;
    }
    // Whether the card is a POINT, from its first line (before ReadFields moves on).
    const std::string_view head = card.LineView().substr(0, 5);
    bool point = head.size() == 5;
    for (std::size_t i = 0; i < head.size() && point; ++i) point = std::toupper(static_cast<unsigned char>(head[i])) == "POINT"[i];
    const String keyword = card.Keyword();
    const List<String>& fields = card.ReadFields(-1);
    if (fields.Count() < 5) {
        WarnAtCard("card without its coordinates ignored:", keyword);
        return;
    }
    const int id = NastranIdField(fields[0]);
    if (id < 1) {
        WarnAtCard("card with an id below 1 ignored:", keyword + " " + fields[0]);
        return;
    }
    const int cp = NastranIdField(fields[1]);
    Vec3D position = DeckNumbers::InRecord(keyword.CStr(), id, [&fields] {
        return Vec3D(ParseNastranFiniteReal(fields[2]), ParseNastranFiniteReal(fields[3]), ParseNastranFiniteReal(fields[4]));
    });
    if (cp != 0) {
        // A system not known yet leaves the coordinates as written.
        if (const FemModel::CoordSys* system = model.FindCoordSys(cp)) position = system->LocalToGlobal(position);
    }
    if (point) {
        FemModel::Node* node = model.AddRefNode(id, position);
        FemModel::SetStringValue(node->values.Ensure(), "node_point", "yes");
    } else {
        FemModel::Node* node = model.AddNode(id, position, 0);
        if (fields.Count() > 5 && NastranIdField(fields[5]) != 0) node->coordSys = NastranIdField(fields[5]);
        if (fields.Count() > 6) FemModel::SetStringValue(node->values.Ensure(), "node_constraint", fields[6]);
    }
    sectionName = "GRID";
}

void NastranModelReader::ReadCoordSys()
{
    NastranFileIterator& card = stack->Top();
    const String keyword = card.BaseKeyword();
    if (keyword == "CORD1C" || keyword == "CORD1R") {
        KTools::Logger::Instance().Warning("%s", KTools::Translate(keyword == "CORD1C" ? "CORD1C not implemented yet!"
                                                                                      : "CORD1R not implemented yet!"));
        card.SkipCard();
    } else if (keyword == "CORD2R" || keyword == "CORD2C") {
        const List<String>& fields = card.ReadFields(11);
        const int cid = ParseNastranInt(fields[0]);
        if (ParseNastranInt(fields[1]) != 0 && stack != &prescanStack) {
            KTools::Logger::Instance().Warning("%s", KTools::Translate(keyword == "CORD2C"
                                                                           ? "CORD2C with RID != 0 not implemented yet!"
                                                                           : "CORD2R with RID != 0 not implemented yet!"));
        }
        Vec3D p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = Vec3D(ParseNastranFiniteReal(fields[2 + 3 * k]), ParseNastranFiniteReal(fields[3 + 3 * k]),
                         ParseNastranFiniteReal(fields[4 + 3 * k]));
        if (cid < 1) {
            // System 0 is the basic frame: a card may not replace it.
            WarnAtCard("coordinate system with an id below 1 ignored:", keyword + " " + fields[0]);
        } else {
            // A (origin), B (on the z axis), C (in the x-z plane); a zero length gives a zero axis.
            const Vec3D z = (p[1] - p[0]).Normalized();
            const Vec3D v = (p[2] - p[0]).Normalized();
            const Vec3D y = z.Cross(v).Normalized();
            const Vec3D x = y.Cross(z);
            FemModel::CoordSys* system = model.AddCoordSys(cid, String::Format(Names::kCoordSysPattern, cid));
            system->firstVector = x;
            system->secondVector = y;
            system->origin = p[0];
            // Local coordinates of a cylindrical system are (r, theta in degrees, z).
            if (keyword == "CORD2C") system->type |= FemModel::CoordSys::kPolarLocalCoords;
        }
    } else {
        KTools::Logger::Instance().Warning(KTools::Translate("%s not supported yet"), keyword.CStr());
        card.SkipCard();
    }
    // A trailing large-field continuation of the card is consumed; any other line is left for
    // the next card.
    stack->NextCard();
    if (stack->HasFile()) {
        const std::string_view line = stack->Top().LineView();
        if (line.empty() || line[0] != '*') stack->PushBackCurrentLine();
    }
    sectionName = "CORD";
}

void NastranModelReader::ReadSolidElem()
{
    NastranFileIterator& card = stack->Top();
    const String keyword = card.BaseKeyword();
    const List<String>& fields = card.ReadFields(-1);
    const int eid = fields.Count() > 0 ? NastranIdField(fields[0]) : 0;
    const int pid = fields.Count() > 1 ? NastranIdField(fields[1]) : 0;
    List<int> grids = GridList(fields);
    const int n = grids.Count();

    FemModel::ElemType type = FemModel::kTet4;
    int needed = 0;
    if (keyword == "CHEXA") {
        type = n == 20 ? FemModel::kBrick20 : FemModel::kBrick8;
        needed = 8;
        // A 20-node brick with G2 = G3 and G6 = G7 is a collapsed brick: a 15-node wedge.
        if (n == 20 && grids[1] == grids[2] && grids[5] == grids[6]) {
            const int wedge[15] = {4, 1, 2, 8, 5, 6, 12, 9, 11, 16, 13, 14, 20, 17, 19};
            List<int> collapsed;
            for (int position : wedge) collapsed.Append(grids[position - 1]);
            grids = collapsed;
            type = FemModel::kWedge15;
        }
    } else if (keyword == "CPENTA") {
        type = n == 15 ? FemModel::kWedge15 : FemModel::kWedge6;
        needed = 6;
    } else if (keyword == "CTETRA") {
        type = n == 10 ? FemModel::kTet10 : FemModel::kTet4;
        needed = 4;
    } else {
        type = n == 13 ? FemModel::kPyramid13 : FemModel::kPyramid5;
        needed = 5;
    }
    if (n < needed) {
        WarnAtCard("element with too few grids ignored:", keyword + " " + (fields.Count() > 0 ? fields[0] : String()));
        return;
    }
    if (!UsableElemId(eid)) {
        WarnAtCard("element id out of range, element ignored:", keyword + " " + fields[0]);
        return;
    }
    const List<int>& order = *nodeOrder.Lookup(type);
    List<int> nodes;
    for (const int position : order) nodes.Append(grids[position - 1]);
    model.AddElem(eid, pid, type, nodes);
    sectionName = "ELEMENT";
}

void NastranModelReader::ReadNativeElem()
{
    NastranFileIterator& card = stack->Top();
    const String keyword = card.BaseKeyword();
    const List<String>& fields = card.ReadFields(-1);
    const int eid = fields.Count() > 0 ? NastranIdField(fields[0]) : 0;
    if (!UsableElemId(eid)) {
        WarnAtCard("element id out of range, element ignored:", keyword + " " + (fields.Count() > 0 ? fields[0] : String()));
        return;
    }
    // For CELAS2 and CELAS4 the second field is the stiffness: its integer part stands as
    // property id, and its text survives in the fields.
    int pid = 0;
    if (fields.Count() > 1) {
        if (keyword == "CONM2") {
            // A mass has no property: its second field is its grid.
            pid = 0;
        } else if (keyword == "CELAS2" || keyword == "CELAS4") {
            // The integer part, within the int range whatever the field holds.
            const double k = ParseNastranFiniteReal(fields[1]);
            pid = std::isfinite(k) ? static_cast<int>(std::clamp(k, -2147483647.0, 2147483647.0)) : 0;
        } else {
            pid = ParseNastranInt(fields[1]);
        }
    }
    FemModel::Elem* elem = model.AddOtherElem(eid, pid, NativeGrids(keyword, fields));
    FemModel::ValueDict& values = elem->values.Ensure();
    FemModel::SetStringValue(values, "native_element_type", keyword);
    FemModel::SetStringListValue(values, "native_element_fields", fields);
}

void NastranModelReader::KeepScalarPoints()
{
    sectionName = "ELEMENT";
    keepCard = 1;
}

void NastranModelReader::ReadOmit()
{
    const List<String>& fields = stack->Top().ReadFields(1);
    omittedGrids.Insert(ParseNastranInt(fields[0]));
}

void NastranModelReader::MergeOmittedTetPairs()
{
    if (omittedGrids.Count() == 0) return;
    model.BuildNodeElemMap();
    for (auto it = omittedGrids.Begin(); it.Valid(); it.Next()) {
        const std::span<const int> users = model.nodeElemMap.Lookup(it.Key());
        if (users.size() != 2) continue;
        // The element first in the file (the lower id) keeps its id, whatever the map's order.
        const int first = std::min(users[0], users[1]);
        const int second = std::max(users[0], users[1]);
        const FemModel::Elem* e1 = model.FindElem(first);
        const FemModel::Elem* e2 = model.FindElem(second);
        if (e1 == nullptr || e2 == nullptr || e1->type != FemModel::kTet10 || e2->type != FemModel::kTet10) continue;
        const List<int>& a = e1->nodes;
        const List<int>& b = e2->nodes;
        List<int> nodes;
        for (int v : {a[1], a[0], b[1], b[0], a[2], a[4], b[8], b[4], a[8], a[5], a[6], b[5], b[6]}) nodes.Append(v);
        const int id = e1->id;
        const int section = e1->section;
        const int otherId = e2->id;
        model.RemoveElem(id);
        model.RemoveElem(otherId);
        model.AddElem(id, section, FemModel::kPyramid13, nodes);
        model.BuildNodeElemMap();
    }
}

void NastranModelReader::RemoveEmptySets()
{
    List<int> nodeSets;
    for (auto it = model.nodeSets.Begin(); it.Valid(); it.Next()) {
        const FemModel::IdSet& set = it.Value();
        if ((set.flags & FemModel::IdSet::kWholeModel) != 0) continue;
        List<int> ids;
        set.GetIds(ids, true);
        const bool any = std::any_of(ids.begin(), ids.end(),
                                     [&](int id) { return model.HasNode(id) || model.FindRefNode(id) != nullptr; });
        if (!any) nodeSets.Append(set.id);
    }
    List<int> elemSets;
    for (auto it = model.elemSets.Begin(); it.Valid(); it.Next()) {
        const FemModel::IdSet& set = it.Value();
        if ((set.flags & FemModel::IdSet::kWholeModel) != 0) continue;
        List<int> ids;
        set.GetIds(ids, true);
        const bool any = std::any_of(ids.begin(), ids.end(),
                                     [&](int id) { return model.HasElem(id) || model.HasOtherElem(id); });
        if (!any) elemSets.Append(set.id);
    }
    for (const int id : nodeSets) model.RemoveNodeSet(id);
    for (const int id : elemSets) model.RemoveElemSet(id);
}

bool NastranHasQuadraticSolids(std::istream& stream)
{
    stream.clear();
    stream.seekg(0);
    KTools::FileIterator it(stream, 0);
    // The line after an element's first one, comment and blank lines passed over as the card
    // reader does.
    auto nextCardLine = [&]() {
        do {
            it.ReadLine();
        } while (it.Line().Substring(0, 1) == "$" || (it.NumValues() == 0 && !stream.eof()));
    };
    it.ReadLine();
    while (!(stream.eof() && it.Line().IsEmpty())) {
        const String upper = it.Line().ToUpper();
        if (upper.Substring(0, 5) == "CHEXA") {
            nextCardLine();
            if (it.NumValues() > 2) return true;
        } else if (upper.Substring(0, 6) == "CTETRA") {
            if (it.NumValues() > 7) return true;
        } else if (upper.Substring(0, 6) == "CPENTA") {
            nextCardLine();
            if (!(it.Line().ToUpper().Substring(0, 1) == "C") && it.NumValues() > 2) return true;
        }
        it.ReadLine();
    }
    return false;
}
