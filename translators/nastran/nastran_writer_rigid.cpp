// RBE2 and RBE3 cards of the NASTRAN writer from the model's rigid-element records, restricted
// to the grids the written model still holds.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "ktools/fem/constraint.hpp"
#include "ktools/fem/named_values.hpp"
#include "translators/nastran/nastran_model_writer.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"

using KTools::FemModel;
using KTools::List;
using KTools::String;

namespace {

std::string Right(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string Int8(int value) { return Right(std::to_string(value), 8); }
std::string Int16(int value) { return Right(std::to_string(value), 16); }

std::string Scientific(double value, int digits, std::size_t width, const char* card)
{
    return NastranModelWriter::RealField(value, std::chars_format::scientific, digits, width, card);
}

// The ids of the model's rigid-element records, lowest first: the order they were read in, which
// numbers the rigid bodies again when the written deck is read.
std::vector<int> RecordIds(const FemModel& model)
{
    std::vector<int> ids;
    for (auto it = model.constraints.Begin(); it.Valid(); it.Next()) ids.push_back(it.Key());
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool HasRigidElements(const FemModel& model)
{
    for (auto it = model.constraints.Begin(); it.Valid(); it.Next())
        if (it.Value().type == FemModel::Constraint::kRbe2 || it.Value().type == FemModel::Constraint::kRbe3) return true;
    return false;
}

}  // namespace

int NastranModelWriter::RigidElementId(int eid)
{
    if (!model.HasElem(eid)) return eid;
    // No id above the largest int: the element keeps its own (the analysis code reports the
    // clash) rather than a wrapped one.
    if (model.idRanges.highestElemId == INT_MAX) return eid;
    return ++model.idRanges.highestElemId;
}

int NastranModelWriter::WrittenGridId(int grid) const
{
    if (const int* written = refNodeIds.Lookup(grid)) return *written;
    return grid;
}

List<int> NastranModelWriter::RigidGrids(const FemModel::Constraint& record, bool dropMidsides) const
{
    List<int> grids;
    for (const int id : record.secondNodes) {
        if (!model.HasNode(id)) continue;
        // Linear output writes no mid-side grid: a rigid element must not name one.
        if ((dropMidsides || options.elem_order == 1) && midsideNodes.Contains(id)) continue;
        grids.Append(id);
    }
    return grids;
}

void NastranModelWriter::WriteIndependentGrid(const FemModel::Constraint& record, int grid, bool withSystem)
{
    if (model.HasNode(grid) || model.FindRefNode(grid) != nullptr) return;
    const KTools::Vec3D* point = record.refPositions.Lookup(grid);
    if (point == nullptr) return;
    out << "GRID*   " << Int16(grid) << std::string(16, ' ') << Scientific(point->x, 7, 16, "GRID")
        << Scientific(point->y, 7, 16, "GRID") << "\n";
    out << "*       " << Scientific(point->z, 7, 16, "GRID");
    if (withSystem) out << Int8(record.refCoordSys);
    out << "\n";
}

void NastranModelWriter::WriteRbe2()
{
    if (!HasRigidElements(model)) return;
    out << "$ rbe \n";
    for (const int id : RecordIds(model)) {
        const FemModel::Constraint& record = *model.constraints.Lookup(id);
        if (record.type != FemModel::Constraint::kRbe2 || record.nodes.Count() == 0) continue;
        const int eid = RigidElementId(record.elemNumber);
        const int grid = record.nodes[0];
        WriteIndependentGrid(record, grid, false);
        const List<int> grids = RigidGrids(record, false);
        if (grids.Count() == 0) continue;
        if (WriteRigidBar(record, eid)) continue;
        out << "RBE2    " << Int8(eid) << Int8(WrittenGridId(grid)) << Right(record.refComponents.CStr(), 8);
        // The thermal expansion coefficient follows the last grid, so that a read of the
        // written card gets it back.
        List<std::string> items;
        for (const int id : grids) items.Append(Int8(id));
        if (record.values && record.values->Contains("alpha"))
            items.Append(Right(FormatReal8(FemModel::GetFloatValue(*record.values, "alpha"), "RBE2").CStr(), 8));
        const int first = items.Count() <= 4 ? items.Count() : 5;
        for (int i = 0; i < first; ++i) out << items[i];
        out << "\n";
        for (int i = first; i < items.Count(); i += 8) {
            out << std::string(8, ' ');
            for (int k = i; k < i + 8 && k < items.Count(); ++k) out << items[k];
            out << "\n";
        }
    }
}

bool NastranModelWriter::WriteRigidBar(const FemModel::Constraint& record, int eid)
{
    const char* card = nullptr;
    if (!record.values || !record.values.FindString("nastran_card", card) || String(card) != "RBAR" ||
        !record.values->Contains("nastran_rbar_fields"))
        return false;
    // The card as read, under the id it is written with and its grids as written: both were
    // held through any insertion.
    List<String> fields = *FemModel::GetStringListValue(*record.values, "nastran_rbar_fields");
    fields[0] = String(eid);
    for (const int at : {1, 2}) fields[at] = String(WrittenGridId(NastranIdField(fields[at])));
    while (fields.Count() > 1 && fields[fields.Count() - 1].IsEmpty()) fields.Remove(fields.Count() - 1);
    bool large = false;
    for (const String& field : fields) large = large || field.Length() > 8;
    if (large) {
        List<String> wide;
        for (const String& field : fields) wide.Append(String(Right(field.CStr(), 16).c_str()));
        WriteLargeCard(out, "RBAR*", wide);
        return true;
    }
    out << "RBAR    ";
    for (const String& field : fields) out << Right(field.CStr(), 8);
    out << "\n";
    return true;
}

void NastranModelWriter::WriteRbe3()
{
    if (!HasRigidElements(model)) return;
    out << "$ rbe \n";
    for (const int id : RecordIds(model)) {
        const FemModel::Constraint& record = *model.constraints.Lookup(id);
        if (record.type != FemModel::Constraint::kRbe3 || record.nodes.Count() == 0) continue;
        const int grid = record.nodes[0];
        WriteIndependentGrid(record, grid, true);
        const int eid = RigidElementId(record.elemNumber);
        const List<int> grids = RigidGrids(record, !options.keep_midside);
        if (grids.Count() == 0) continue;
        out << "RBE3    " << Int8(eid) << std::string(8, ' ') << Int8(WrittenGridId(grid))
            << Right(record.refComponents.CStr(), 8) << Scientific(record.weight, 1, 8, "RBE3")
            << Right(record.memberComponents.CStr(), 8) << Int8(grids[0]);
        if (grids.Count() <= 2) {
            if (grids.Count() == 2) out << Int8(grids[1]);
            out << "\n";
            continue;
        }
        out << Int8(grids[1]) << std::string(8, ' ') << "\n";
        for (int i = 2; i < grids.Count(); i += 8) {
            out << std::string(8, ' ');
            for (int k = i; k < i + 8 && k < grids.Count(); ++k) out << Int8(grids[k]);
            out << "\n";
        }
    }
}

void NastranModelWriter::WriteMpcCards()
{
    // Their grids were held through any insertion under their ids, so the text stands as read.
    for (auto it = model.equations.Begin(); it.Valid(); it.Next()) {
        const FemModel::Equation& equation = it.Value();
        if (!equation.values || !equation.values->Contains("nastran_card_lines")) continue;
        const List<String>* lines = FemModel::GetStringListValue(*equation.values, "nastran_card_lines");
        if (lines == nullptr) continue;
        for (const String& line : *lines) out << line.CStr() << '\n';
    }
}
