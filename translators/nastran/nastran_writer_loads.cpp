// Writer side of the load cards: FORCE*, MOMENT*, PLOAD4* and GRAV* from the conditions, the
// SPCADD, LOAD and DLOAD combinations of the load steps, and the corner grids that name a face on a PLOAD4.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ktools/base/except.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/nastran/nastran_model_writer.hpp"

using KTools::Dict;
using KTools::ElemClass;
using KTools::FemModel;
using KTools::List;
using KTools::String;

namespace {

using BC = FemModel::BoundCond;

std::string Right(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string Int16(int value) { return Right(std::to_string(value), 16); }
std::string Int8(int value) { return Right(std::to_string(value), 8); }

// The nodes of a set, lowest id first: a load or constraint set holds its nodes in no order of
// its own, and the order its table gives changes with the order the nodes came in.
List<int> AscendingNodeIds(const FemModel::IdSet& set)
{
    List<int> nodes;
    set.GetNodeIds(nodes, true);
    std::sort(nodes.begin(), nodes.end());
    return nodes;
}

// A real in 16 columns: fixed with seven decimals, or scientific with precision 7.
std::string Real16(double value, bool scientific, const char* card)
{
    return NastranModelWriter::RealField(value, scientific ? std::chars_format::scientific : std::chars_format::fixed,
                                         7, 16, card);
}

int Named(const BC& bc, const char* key, int fallback)
{
    if (!bc.values || !bc.values->Contains(key)) return fallback;
    return FemModel::GetIntValue(*bc.values, key);
}

// The axis (0 x, 1 y, 2 z) of a force or moment condition of one component, and whether it is
// a moment; -1 for any other condition. A moment is kept either on its rotation component
// (NASTRAN's MOMENT, ABAQUS's *CLOAD 4 to 6, which reads as a force of that component) or as a
// moment on its axis's translation component (ANSYS's MX on x).
int VectorAxis(const BC& bc, bool& moment)
{
    const bool momentType = bc.type == BC::kMomentTable || bc.type == BC::kMoment;
    moment = false;
    if (!momentType && bc.type != BC::kForceTable && bc.type != BC::kForce) return -1;
    const unsigned translations[3] = {BC::kX, BC::kY, BC::kZ};
    const unsigned rotations[3] = {BC::kRX, BC::kRY, BC::kRZ};
    for (int c = 0; c < 3; ++c) {
        if (bc.components == translations[c]) {
            moment = momentType;
            return c;
        }
        if (bc.components == rotations[c]) {
            moment = true;
            return c;
        }
    }
    return -1;
}

}  // namespace

namespace {

// A load kind the deck has no card for stops the write naming it: written as another kind, or
// left out, it would solve another problem.
void RefuseUnheldLoad(const BC& bc)
{
    const char* kind = nullptr;
    if (bc.type == BC::kBody) kind = "a body force per unit volume";
    double unused = 0.0;
    if ((bc.type == BC::kPressTable || bc.type == BC::kPress) && bc.HydrostaticValue(KTools::Vec3D(), unused))
        kind = "a hydrostatic pressure";
    if (kind != nullptr)
        throw KTools::TextError(KTools::String::Format("NASTRAN deck not written: load %s (%s) has no NASTRAN card",
                                                       bc.name.CStr(), kind));
}

}  // namespace

void NastranModelWriter::WriteLoads()
{
    // In the order the conditions were made, which a read of the written deck makes again: the
    // table's own order follows the ids it happened to be given, so a model read back from its
    // deck wrote its cards in another order.
    std::vector<int> ids;
    for (auto it = model.boundConds.Begin(); it.Valid(); it.Next()) ids.push_back(it.Key());
    std::sort(ids.begin(), ids.end());
    for (const int id : ids) {
        const BC& bc = *model.boundConds.Lookup(id);
        if (writtenConditions.Lookup(bc.name) != nullptr) continue;
        RefuseUnheldLoad(bc);
        switch (bc.type) {
        case BC::kForceTable: case BC::kForce: WriteForce(bc); break;
        case BC::kMomentTable: case BC::kMoment: WriteMoment(bc); break;
        case BC::kPressTable: case BC::kPress: WritePressure(bc); break;
        case BC::kAccel: WriteGravity(bc); break;
        case BC::kOmega: WriteRotationalForce(bc); break;
        case BC::kDispTable: case BC::kDisp: WriteConstraint(bc); break;
        case BC::kTempTable: case BC::kTemp: WriteTemperature(bc); break;
        default: continue;
        }
        writtenConditions.Insert(bc.name, bc.id);
    }
}

namespace {

// The FORCE* or MOMENT* cards of the conditions of one kind (force or moment, in either form
// VectorAxis knows), set id and coordinate system: one card per loaded grid, lowest first, with
// the components every condition of the group gives at that grid (one no condition gives is 0),
// written when the group's first condition (the lowest id, which the writer meets first) comes.
// A condition on one component of a grid is thus never lost to another condition's grids.
void WriteVectorCards(std::ostream& out, const FemModel& model, const BC& bc)
{
    bool moment = bc.type == BC::kMomentTable || bc.type == BC::kMoment;
    if (VectorAxis(bc, moment) < 0) {
        KTools::Logger::Instance().Warning("%s", KTools::Translate(moment ? "Moment boundary condition converted"
                                                                          : "Force boundary condition converted"));
        return;
    }
    const char* keyword = moment ? "MOMENT* " : "FORCE*  ";
    const int sid = Named(bc, "nas_sid", 1);
    const int cid = Named(bc, "nas_cid", 0);
    std::map<int, std::array<double, 3>> sums;
    for (auto it = model.boundConds.Begin(); it.Valid(); it.Next()) {
        const BC& other = it.Value();
        bool otherMoment = false;
        const int axis = VectorAxis(other, otherMoment);
        if (axis < 0 || otherMoment != moment || Named(other, "nas_sid", 1) != sid || Named(other, "nas_cid", 0) != cid)
            continue;
        if (other.id < bc.id) return;  // the group is written with its first condition
        if (other.targetKind != BC::kTargetNodeSet) continue;
        const FemModel::IdSet* set = model.FindNodeSetById(other.targetId);
        if (set == nullptr) continue;
        const KTools::Dict<int, double>* table = nullptr;
        if (other.hasTable != 0) {
            if (other.tableIndex < 0 || other.tableIndex >= set->valueTables.Count()) continue;
            table = &set->valueTables[other.tableIndex];
        }
        for (const int node : AscendingNodeIds(*set)) {
            const double* value = table != nullptr ? table->Lookup(node) : &other.value[0];
            if (value != nullptr) sums[node][axis] += *value;
        }
    }
    for (const auto& [node, v] : sums) {
        bool any = false;
        bool scientific = false;
        for (int c = 0; c < 3; ++c) {
            any = any || std::fabs(v[c]) >= 1e-7;
            scientific = scientific || v[c] < -1e7 || v[c] > 1e7;
        }
        if (!any) continue;
        out << keyword << Int16(sid) << Int16(node) << Int16(cid) << Right("1", 16) << "\n";
        out << "*       " << Real16(v[0], scientific, keyword) << Real16(v[1], scientific, keyword)
            << Real16(v[2], scientific, keyword) << "\n";
    }
}

}  // namespace

void NastranModelWriter::WriteForce(const BC& bc) { WriteVectorCards(out, model, bc); }

void NastranModelWriter::WriteMoment(const BC& bc) { WriteVectorCards(out, model, bc); }

void NastranModelWriter::WritePressure(const BC& bc)
{
    const int sid = Named(bc, "nas_sid", 1);
    List<int> faceKeys;
    const FemModel::IdSet* nodeSet = nullptr;
    if (bc.targetKind == BC::kTargetNodeSet) {
        nodeSet = model.FindNodeSetById(bc.targetId);
        if (nodeSet == nullptr) return;
        const Dict<int, int> faces = model.FindFacesOfNodeSet(*nodeSet);
        for (auto it = faces.Begin(); it.Valid(); it.Next()) faceKeys.Append(it.Key());
    } else if (bc.targetKind == BC::kTargetSurfSet) {
        const FemModel::IdSet* surfSet = model.surfSets.Lookup(bc.targetId);
        if (surfSet == nullptr) return;
        surfSet->GetIds(faceKeys, true);
    } else {
        if (bc.targetKind == BC::kTargetSurface)
            KTools::Logger::Instance().Warning("%s", KTools::Translate("Pressure boundary condition on surface not written"));
        return;
    }
    for (int k = 0; k < faceKeys.Count(); ++k) {
        const int elemId = FemModel::FaceKeyElemId(faceKeys[k]);
        const int face = FemModel::FaceKeyFaceIndex(faceKeys[k]);
        const FemModel::Elem* elem = model.FindElem(elemId);
        if (elem == nullptr) continue;
        int g1 = -1;
        int g34 = -1;
        Pload4CornerNodes(*elem, face, g1, g34);
        if (g1 < 0) continue;
        const int g1Id = elem->nodes[g1];
        double p = -bc.value[0];
        if (nodeSet != nullptr && bc.hasTable != 0) {
            // One pressure for the face: the mean of its corners' values, which carries the force
            // of a field varying linearly over the face; the value at G1 alone does not.
            p = 0.0;
            const int corners = FemModel::NumFaceCornersOfType(elem->type, face);
            const int* local = FemModel::GetFaceNodesOfType(elem->type, face);
            if (bc.tableIndex >= 0 && bc.tableIndex < nodeSet->valueTables.Count() && local != nullptr && corners > 0) {
                const Dict<int, double>& table = nodeSet->valueTables[bc.tableIndex];
                double sum = 0.0;
                for (int c = 0; c < corners; ++c) {
                    const int index = local[c] < 0 ? elem->nodes.Count() + local[c] : local[c];
                    const double* v = index >= 0 && index < elem->nodes.Count() ? table.Lookup(elem->nodes[index]) : nullptr;
                    sum += v != nullptr ? *v : 0.0;
                }
                p = -sum / corners;
            }
        }
        out << "PLOAD4* " << Int16(sid) << Int16(elemId) << Real16(p, false, "PLOAD4") << std::string(16, ' ')
            << std::string(8, ' ') << "\n";
        out << "*       " << std::string(32, ' ') << Int16(g1Id);
        if (g34 >= 0) out << Int16(elem->nodes[g34]);
        out << "\n";
    }
}

void NastranModelWriter::WriteGravity(const BC& bc)
{
    const int sid = Named(bc, "nas_sid", 1);
    const int cid = Named(bc, "csys_id", 0);
    out << "GRAV*   " << std::string(8, ' ') << Int8(sid) << std::string(8, ' ') << Int8(cid)
        << Real16(bc.value[0], false, "GRAV") << Real16(bc.value[1], false, "GRAV") << "\n";
    out << "*       " << Real16(bc.value[2], false, "GRAV") << Real16(bc.value[3], false, "GRAV") << "\n";
}

namespace {

// LOAD and DLOAD: the set id and the overall scale, then (scale, set) pairs; three pairs on the
// first line, four on each further line.
void WriteCombination(std::ostream& out, const char* card, int sid, double scale,
                      const List<KTools::Pair<int, double>>& members)
{
    const std::string keyword = std::string(card) + std::string(8 - std::char_traits<char>::length(card), ' ');
    out << keyword << Int8(sid) << Right(NastranModelWriter::FormatReal8(scale, card).CStr(), 8);
    int onLine = 2;
    for (int i = 0; i < members.Count(); ++i) {
        if (onLine == 8) {
            out << "\n" << std::string(8, ' ');
            onLine = 0;
        }
        out << Right(NastranModelWriter::FormatReal8(members[i].second, card).CStr(), 8) << Int8(members[i].first);
        onLine += 2;
    }
    out << "\n";
}

}  // namespace

void NastranModelWriter::WriteLoadCombinations()
{
    Dict<int, int> writtenSpcAdds;
    Dict<int, int> writtenLoads;
    Dict<int, int> writtenDloads;
    for (int s = 0; s < model.loadSteps.Count(); ++s) {
        const FemModel::LoadStep& step = model.loadSteps[s];
        if (step.spcSetId > 0 && step.spcSetIds.Count() > 0 && writtenSpcAdds.Lookup(step.spcSetId) == nullptr) {
            writtenSpcAdds.Insert(step.spcSetId, 0);
            out << "SPCADD  " << Int8(step.spcSetId);
            // Members in ascending order, as an ordered set gives them.
            std::vector<int> members;
            for (auto it = step.spcSetIds.Begin(); it.Valid(); it.Next()) members.push_back(it.Key());
            std::sort(members.begin(), members.end());
            int onLine = 1;
            for (const int member : members) {
                if (onLine == 8) {
                    out << "\n" << std::string(8, ' ');
                    onLine = 0;
                }
                out << Int8(member);
                ++onLine;
            }
            out << "\n";
        }
        if (step.loadSetId > 0 && step.loadCombination.Count() > 0 && writtenLoads.Lookup(step.loadSetId) == nullptr) {
            writtenLoads.Insert(step.loadSetId, 0);
            WriteCombination(out, "LOAD", step.loadSetId, step.loadScale, step.loadCombination);
        }
        if (step.dloadSetId >= 1 && step.dloadCombination.Count() > 0 &&
            writtenDloads.Lookup(step.dloadSetId) == nullptr) {
            writtenDloads.Insert(step.dloadSetId, 0);
            WriteCombination(out, "DLOAD", step.dloadSetId, step.dloadScale, step.dloadCombination);
        }
    }
}

void NastranModelWriter::Pload4CornerNodes(const FemModel::Elem& elem, int face, int& g1Index, int& g34Index)
{
    g1Index = -1;
    g34Index = -1;
    const ElemClass* elemClass = nullptr;
    if (elem.type > FemModel::kBrick20 || FemModel::GetSolidElemClass(elem.type, elemClass) == nullptr) return;
    if (face < 0 || face >= elemClass->NumFaces()) return;
    const int* corners = elemClass->FaceCorners(face);
    g1Index = corners[0];
    switch (elem.type) {
    case FemModel::kBrick8:
    case FemModel::kBrick20:
        g34Index = corners[2];   // the diagonal corner
        break;
    case FemModel::kWedge6:
    case FemModel::kWedge15:
        // A triangular face is named by G1 alone.
        if (elemClass->NumFaceCorners(face) == 4) g34Index = corners[2];
        break;
    case FemModel::kPyramid5:
    case FemModel::kPyramid13:
        if (face == 0) {
            g34Index = corners[2];
        } else {
            // The two base corners of the triangular face, on its base edge: the later of the
            // face's corner table as G1. Taken from the face itself because the 5- and 13-node
            // classes order their triangles differently.
            int base[2] = {-1, -1};
            int n = 0;
            for (int i = 0; i < 3; ++i)
                if (corners[i] != 4 && n < 2) base[n++] = corners[i];
            g1Index = base[1];
            g34Index = base[0];
        }
        break;
    default:   // tetrahedra: the corner off the face
        g34Index = elemClass->OppositeNode(face);
        break;
    }
}

void NastranModelWriter::WriteConstraint(const BC& bc)
{
    const int sid = Named(bc, "nas_sid", 1);
    const bool enforced = bc.values && bc.values->Contains("nas_sid") && bc.name.Find("SPCD") >= 0;
    const char* keyword = enforced ? "SPCD*   " : "SPC*    ";
    int digit = 0;
    switch (bc.components) {
    case BC::kX: digit = 1; break;
    case BC::kY: digit = 2; break;
    case BC::kZ: digit = 3; break;
    case BC::kRX: digit = 4; break;
    case BC::kRY: digit = 5; break;
    case BC::kRZ: digit = 6; break;
    default: break;
    }
    if (bc.targetKind != BC::kTargetNodeSet) return;
    const FemModel::IdSet* set = model.FindNodeSetById(bc.targetId);
    if (set == nullptr) return;
    // A fixed SPC1 set goes back as SPC1 cards: written as SPC it came back under the SPC
    // set's name, and an SPC set of the same SID took its grids.
    if (bc.type == BC::kDisp && bc.value[0] == 0.0 && digit > 0 && bc.values && bc.values->Contains("nas_sid") &&
        set->name.Substring(0, 5) == "SPC1_") {
        if (WriteSpc1(sid, digit, AscendingNodeIds(*set))) return;
    }
    auto line = [&](int node, double value) {
        out << keyword << Int16(sid) << Int16(node) << Int16(digit) << Real16(value, false, keyword) << "\n";
    };
    if (bc.type == BC::kDisp) {
        const List<int> nodes = AscendingNodeIds(*set);
        for (int i = 0; i < nodes.Count(); ++i) line(nodes[i], bc.value[0]);
    } else if (bc.hasTable != 0 && bc.tableIndex >= 0 && bc.tableIndex < set->valueTables.Count()) {
        const Dict<int, double>& table = set->valueTables[bc.tableIndex];
        std::vector<int> nodes;
        for (auto it = table.Begin(); it.Valid(); it.Next()) nodes.push_back(it.Key());
        std::sort(nodes.begin(), nodes.end());
        for (const int node : nodes) line(node, *table.Lookup(node));
    }
}

bool NastranModelWriter::WriteSpc1(int sid, int digit, const List<int>& nodes)
{
    // Small field: SID, the component and six grids on the first line, eight on each further
    // one. An id of more than eight digits needs the large field of SPC*.
    constexpr int kLargest8 = 99999999;
    if (sid < 0 || sid > kLargest8) return false;
    for (const int node : nodes)
        if (node < 0 || node > kLargest8) return false;
    if (nodes.Count() == 0) return true;
    out << "SPC1    " << Int8(sid) << Int8(digit);
    int onLine = 2;
    for (const int node : nodes) {
        if (onLine == 8) {
            out << "\n" << std::string(8, ' ');
            onLine = 0;
        }
        out << Int8(node);
        ++onLine;
    }
    out << "\n";
    return true;
}

void NastranModelWriter::WriteTemperature(const BC& bc)
{
    const int sid = Named(bc, "nas_sid", 1);
    if (bc.hasTable != 0) {
        const FemModel::IdSet* set = model.FindNodeSetById(bc.targetId);
        if (set == nullptr || bc.tableIndex < 0 || bc.tableIndex >= set->valueTables.Count()) return;
        const Dict<int, double>& table = set->valueTables[bc.tableIndex];
        model.UpdateIdRanges();
        for (int node = 1; node <= model.idRanges.highestNodeId; ++node)
            if (const double* t = table.Lookup(node))
                out << "TEMP*   " << Int16(sid) << Int16(node) << Real16(*t, false, "TEMP") << "\n";
        return;
    }
    out << "TEMPD   " << Int8(sid) << Right(FormatReal8(bc.value[0], "TEMPD").CStr(), 8) << "\n";
}

void NastranModelWriter::WriteRotationalForce(const BC& bc)
{
    // RFORCE spins about the axis through grid G (0: the origin) along R, at 2 pi A |R|. A
    // condition read from RFORCE keeps G, R and 2 pi A; one read from another code's rotation
    // keeps the axis's point and direction ("CENT") and the angular velocity.
    constexpr double kTwoPi = 6.283185307179586;
    int grid = 0;
    double revolutions = bc.value[0] / kTwoPi;
    double rotation[3] = {bc.value[1], bc.value[2], bc.value[3]};
    int cid = Named(bc, "csys_id", 0);
    const FemModel::Value* axis = bc.values && bc.values->Contains("CENT") ? bc.values->Lookup("CENT")->get() : nullptr;
    const auto* centre = dynamic_cast<const FemModel::ValueFloatList*>(axis);
    if (bc.values && bc.values->Contains("grid_id")) {
        grid = Named(bc, "grid_id", 0);
    } else if (centre != nullptr && centre->value.Count() >= 6) {
        const KTools::Vec3D point(centre->value[0], centre->value[1], centre->value[2]);
        KTools::Vec3D direction(centre->value[3], centre->value[4], centre->value[5]);
        if (direction.Length() == 0.0)
            throw KTools::TextError(String::Format("NASTRAN deck not written: rotation %s has no axis direction", bc.name.CStr()));
        direction = direction * (1.0 / direction.Length());
        rotation[0] = direction.x;
        rotation[1] = direction.y;
        rotation[2] = direction.z;
        cid = 0;
        if (point.Length() > 0.0) {
            // The axis must pass through a grid: a node of the model at the point.
            grid = -1;
            for (auto it = model.nodes.Begin(); it.Valid() && grid < 0; it.Next())
                if (it.Value().position == point) grid = it.Key();
            for (auto it = model.refNodes.Begin(); it.Valid() && grid < 0; it.Next())
                if (it.Value().position == point) grid = it.Key();
            if (grid < 0)
                throw KTools::TextError(String::Format(
                    "NASTRAN deck not written: rotation %s turns about an axis through (%g, %g, %g), where the model has "
                    "no grid for RFORCE to name",
                    bc.name.CStr(), point.x, point.y, point.z));
        }
    } else {
        throw KTools::TextError(String::Format("NASTRAN deck not written: rotation %s has no axis", bc.name.CStr()));
    }
    if (grid != 0) {
        if (const int* written = refNodeIds.Lookup(grid))
            grid = *written;
        else if (model.FindNode(grid) == nullptr)
            // Left out, the deck would spin about nothing, or its step name a load set it lacks.
            throw KTools::TextError(String::Format(
                "NASTRAN deck not written: RFORCE %s turns about grid %d, which the model does not define",
                bc.name.CStr(), grid));
    }
    const int sid = Named(bc, "nas_sid", 1);
    out << "RFORCE* " << std::string(8, ' ') << Int8(sid) << std::string(8, ' ') << Int8(grid) << std::string(8, ' ')
        << Int8(cid) << Real16(revolutions, false, "RFORCE") << "\n";
    out << "*       " << Real16(rotation[0], false, "RFORCE") << Real16(rotation[1], false, "RFORCE")
        << Real16(rotation[2], false, "RFORCE") << "\n";
}
