// *NCOPY (the SHIFT form, carried out on the model) and *NMAP (kept as text and written back in
// front of the steps over all nodes).
#include <cmath>

#include "ktools/base/c_numbers.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/io/logger.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/common/deck_numbers.hpp"

using KTools::FemModel;
using KTools::List;
using KTools::String;

namespace {

// A translation t, followed by a turn of angle degrees about the line from p1 to p2. The zero
// defaults mean no turn.
struct Shift {
    double t[3] = {0, 0, 0};
    double p1[3] = {0, 0, 0};
    double p2[3] = {0, 0, 0};
    double angle = 0;
};

// The id must name a node of the model, because the result of FindNode is dereferenced unchecked;
// ReadNcopy tests this first. Returns the id of the new node.
int CopyShiftedNode(FemModel& model, int id, int offset, const Shift& shift)
{
    // Copied by value, so everything but the position carries over and the old node is left alone.
    FemModel::Node copy = *model.FindNode(id);
    double q[3] = {copy.position.x + shift.t[0], copy.position.y + shift.t[1], copy.position.z + shift.t[2]};
    const double axis[3] = {shift.p2[0] - shift.p1[0], shift.p2[1] - shift.p1[1], shift.p2[2] - shift.p1[2]};
    // An axis of zero length has no direction and would divide by zero below, so the node is then
    // only translated.
    if (shift.angle != 0 && (axis[0] != 0 || axis[1] != 0 || axis[2] != 0)) {
        const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
        const double u[3] = {axis[0] / length, axis[1] / length, axis[2] / length};
        const double a = shift.angle * 3.141592653589793 / 180;
        const double c = std::cos(a), s = std::sin(a), C = 1 - c;
        const double d[3] = {q[0] - shift.p1[0], q[1] - shift.p1[1], q[2] - shift.p1[2]};
        // Rotation matrix about the unit axis u by the right-hand rule. With u = (0, 0, 1), 90
        // degrees and p1 at the origin, (1, 0, 0) goes to (0, 1, 0).
        const double r[3][3] = {{C * u[0] * u[0] + c, C * u[0] * u[1] - s * u[2], C * u[0] * u[2] + s * u[1]},
                                {C * u[0] * u[1] + s * u[2], C * u[1] * u[1] + c, C * u[1] * u[2] - s * u[0]},
                                {C * u[0] * u[2] - s * u[1], C * u[1] * u[2] + s * u[0], C * u[2] * u[2] + c}};
        // d was taken before the loop, so overwriting q one component at a time does not disturb
        // the later rows.
        for (int i = 0; i < 3; ++i) q[i] = r[i][0] * d[0] + r[i][1] * d[1] + r[i][2] * d[2] + shift.p1[i];
    }
    copy.position = KTools::Vec3D(q[0], q[1], q[2]);
    // Added in 64 bits, where the sum cannot overflow: 2147483000 + 1000 gives 2147484000, which
    // is refused instead of wrapping round. Copies made before the throw stay in the model.
    const long long newId = static_cast<long long>(id) + offset;
    if (newId > 2147483647LL || newId < -2147483647LL)
        throw KTools::ExceptBase(FemModel::kMeshDataErrorCode, String::Format("*NCOPY node %d shifted beyond the id range", id));
    model.AddNodeRecord(static_cast<int>(newId), copy);
    return static_cast<int>(newId);
}

double Real(AbaqusFileStack& files, int i) { return DeckNumbers::FiniteReal(files[i]); }

}  // namespace

// Reads and checks both data lines before touching the model, so a block with an unknown data line
// adds no nodes.
void ReadNcopy(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    DeclareParams(reader.params, {{"OLD SET", 0}, {"CHANGE NUMBER", 1}, {"NEW SET", 0}, {"SHIFT", 1}});
    const auto& values = ParseKeywordParams(reader.params, files, true);
    if (!reader.params.ignoredText.IsEmpty())
        AbaqusModelReader::Warn("For keyword *NCOPY, ignoring parameter: %s", reader.params.ignoredText.CStr());
    const int offset = KTools::AtoiC(ParamValue(values, "CHANGE NUMBER").CStr());
    if (!HasParam(values, "SHIFT")) {
        AbaqusModelReader::Warn("NCopy type %s not handled yet", "");
        return;
    }
    const String oldName = ToModelName(ParamValue(values, "OLD SET"));
    const String newName = ToModelName(ParamValue(values, "NEW SET"));
    Shift shift;
    files.NextLine();
    if (files.AtEnd() || files.Current().LineText()[0] == '*' || files.NumValues() != 3) {
        AbaqusModelReader::Warn("NCOPY unknown first data line");
        files.PushBackLine();
        return;
    }
    for (int i = 0; i < 3; ++i) shift.t[i] = Real(files, i);
    files.NextLine();
    // A keyword line or the end counts as zero values and so falls into the unknown-line branch,
    // which pushes the line back.
    const int n = files.AtEnd() || files.Current().LineText()[0] == '*' ? 0 : files.NumValues();
    // Seven values are p1 in fields 0 to 2, p2 in fields 3 to 5 and the angle in field 6.
    if (n == 7) {
        for (int i = 0; i < 3; ++i) {
            shift.p1[i] = Real(files, i);
            shift.p2[i] = Real(files, 3 + i);
        }
        shift.angle = Real(files, 6);
    } else if (n == 3) {
        // With one point only, the angle stays 0 and the copy is a pure translation.
        for (int i = 0; i < 3; ++i) shift.p1[i] = Real(files, i);
    } else {
        AbaqusModelReader::Warn("NCOPY unknown second data line");
        files.PushBackLine();
        return;
    }
    FemModel& model = *reader.current;
    const FemModel::IdSet* old = model.FindNodeSet(oldName);
    if (old == nullptr) {
        AbaqusModelReader::Warn("Node set %s not found; cannot do NCOPY", oldName.CStr());
        return;
    }
    if (old->Count() == 0) return;
    List<int> ids;
    // The ids are taken out into a list first, so the loop below does not walk the set while the
    // model is growing.
    old->GetNodeIds(ids, true);
    List<int> copies;
    // Ids in the set that name no node are skipped, which also keeps CopyShiftedNode's
    // precondition.
    for (int id : ids)
        if (model.nodes.Contains(id)) copies.Append(CopyShiftedNode(model, id, offset, shift));
    FemModel::IdSet* set = model.GetOrAddNodeSet(newName);
    // Added to whatever the new set already holds, if the name was in use.
    set->AddIds(copies, false);
    // Drops the values the set had before, leaving from_ncopy as its only entry.
    set->values = FemModel::ValueDictPtr();
    FemModel::SetStringValue(set->values.Ensure(), "from_ncopy", oldName);
}

// Changes no coordinates: whichever warning is given, the block is passed on as text.
void ReadNmap(AbaqusModelReader& reader)
{
    DeclareParams(reader.params, {{"NSET", 0}, {"TYPE", 1}});
    const auto& values = ParseKeywordParams(reader.params, reader.files, true);
    if (ParamValue(values, "TYPE").ToUpper() == "SCALE") {
        KTools::Logger::Instance().Warning("%s", reader.files.Line().CStr());
        AbaqusModelReader::Warn("Check units and verify that nset=all_nodes");
    } else {
        AbaqusModelReader::Warn("*NMAP might not process correctly");
    }
    // Set together with the pass-through request, so that the text is filed with what belongs
    // before the steps.
    reader.blockKind = "PRESTEP";
    reader.passThroughRequest = 1;
}
