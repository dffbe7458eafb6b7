// The GRID block, the element block and the coordinate-system block of the NASTRAN writer.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <string>
#include <vector>

#include "ktools/base/except.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/nastran/nastran_model_writer.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

// Pads on the left to the width; a longer number is returned whole, not cut.
std::string Id(int value, int width)
{
    std::string text = std::to_string(value);
    return text.size() >= static_cast<std::size_t>(width) ? text : std::string(width - text.size(), ' ') + text;
}

std::string Right(const String& text, int width)
{
    const std::string t(text.CStr());
    return t.size() >= static_cast<std::size_t>(width) ? t : std::string(width - t.size(), ' ') + t;
}

template <class Table>
std::vector<int> SortedIds(const Table& table)
{
    // The ids are copied and sorted so that the deck's order does not depend on the table's
    // iteration order.
    std::vector<int> ids;
    for (auto it = table.Begin(); it.Valid(); it.Next()) ids.push_back(it.Key());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The node positions written per element type (a '|' in the layout is a new line): the inverse
// of the reader's node order, so a read-write cycle gives the card's own grid order back.
struct ElemRow {
    // Padded to the full 8 columns of the name field, so the ids can follow directly.
    const char* keyword;
    // Entry i is the index into the element's own node list that goes to grid position i of the
    // card. For a CTETRA with nodes 10, 11, 12, 13 the row 0, 1, 3, 2 writes 10, 11, 13, 12.
    std::vector<int> nodes;
    std::vector<int> breaks;   ///< indices into nodes where a continuation line starts
};

const ElemRow* RowOf(FemModel::ElemType type)
{
    // Breaks fall at 6 and 14 because the first line holds the element id, the property id and six
    // grids, and each later line holds eight grids. A 20-node brick is thus split 6, 8, 6. The
    // rows are static, so the returned pointers stay valid.
    static const ElemRow tet4{"CTETRA  ", {0, 1, 3, 2}, {}};
    static const ElemRow tet10{"CTETRA  ", {0, 1, 3, 2, 4, 8, 9, 6, 5, 7}, {6}};
    static const ElemRow pyr5{"CPYRAM  ", {3, 2, 1, 0, 4}, {}};
    static const ElemRow pyr13{"CPYRAM  ", {3, 2, 1, 0, 4, 7, 6, 5, 8, 12, 11, 10, 9}, {6}};
    static const ElemRow wedge6{"CPENTA  ", {2, 1, 0, 5, 4, 3}, {}};
    static const ElemRow wedge15{"CPENTA  ", {2, 1, 0, 5, 4, 3, 7, 6, 8, 14, 13, 12, 10, 9, 11}, {6, 14}};
    static const ElemRow brick8{"CHEXA   ", {1, 5, 4, 0, 3, 7, 6, 2}, {6}};
    static const ElemRow brick20{"CHEXA   ", {1, 5, 4, 0, 3, 7, 6, 2, 17, 10, 16, 8, 13, 15, 14, 12, 19, 11, 18, 9}, {6, 14}};
    switch (type) {
    case FemModel::kTet4: return &tet4;
    case FemModel::kTet10: return &tet10;
    case FemModel::kPyramid5: return &pyr5;
    case FemModel::kPyramid13: return &pyr13;
    case FemModel::kWedge6: return &wedge6;
    case FemModel::kWedge15: return &wedge15;
    case FemModel::kBrick8: return &brick8;
    case FemModel::kBrick20: return &brick20;
    // A null row tells WriteElements that the type has no solid card, and the element is passed
    // over.
    default: return nullptr;
    }
}

// The corner-only type of a quadratic solid, for linear output.
FemModel::ElemType LinearType(FemModel::ElemType type)
{
    // This works without touching the node list because corners come first in it: the 4-node row
    // reads only indices 0 to 3 of a 10-node element. Types without a quadratic form come back
    // unchanged.
    switch (type) {
    case FemModel::kTet10: return FemModel::kTet4;
    case FemModel::kPyramid13: return FemModel::kPyramid5;
    case FemModel::kWedge15: return FemModel::kWedge6;
    case FemModel::kBrick20: return FemModel::kBrick8;
    default: return type;
    }
}

bool IsNativeType(const String& type)
{
    // The match is exact and case-sensitive; an element of another type is left out of the deck
    // with a warning.
    for (const char* known : {"CBAR", "CBEAM", "CBUSH", "CELAS1", "CELAS2", "CELAS3", "CELAS4", "CONM2", "CROD", "CQUAD4",
                              "CQUAD8", "CQUADR", "CTRIA3", "CTRIA6", "CTRIAR"})
        if (type == known) return true;
    return false;
}

}  // namespace

void NastranModelWriter::WriteGrids()
{
    // The notation stays set on the stream after this method. WriteCoordSystems sets only a
    // precision, so its numbers appear in whatever notation the stream then carries.
    out << std::scientific;
    out << "$ Nodes of the model\n";
    // Two large-field lines per grid: id, CP 0, x, y; then z and, when it has one, the CD.
    const auto writeNode = [this](const char* keyword, int writtenId, const FemModel::Node& node, bool withCd) {
        // All three coordinates are checked before anything is streamed, so a bad node leaves no
        // partial card. The message names the card without its asterisk and padding, such as "GRID
        // 12".
        for (const double c : {node.position.x, node.position.y, node.position.z})
            if (!std::isfinite(c)) {
                const std::string name(keyword);
                throw NonFiniteValueError(String::Format("%s %d", name.substr(0, name.find_first_of("* ")).c_str(), writtenId), c);
            }
        // Eight decimals fill the field exactly in the worst case: a sign, 1.23456789 and a
        // three-digit exponent make 16 characters.
        out << keyword << Id(writtenId, 16) << Id(0, 16) << std::setprecision(8) << std::setw(16) << node.position.x
            << std::setw(16) << node.position.y << "\n";
        out << "*       " << std::setw(16) << node.position.z;
        if (withCd) {
            const bool hasValues = static_cast<bool>(node.values);
            // The node's own system is written only if the model still has it, as the CD must name
            // a defined system. Otherwise the kept system and constraint are used, and these fill
            // both the CD and the PS fields.
            if (node.coordSys != 0 && model.FindCoordSys(node.coordSys) != nullptr) {
                out << Id(node.coordSys, 16);
            } else if (hasValues && node.values->Contains("node_dof_cs") && node.values->Contains("node_constraint")) {
                String constraint;
                FemModel::GetStringValue(*node.values, constraint, "node_constraint");
                out << Id(FemModel::GetIntValue(*node.values, "node_dof_cs"), 16) << Right(constraint, 16);
            }
        }
        out << "\n";
    };
    for (const int id : SortedIds(model.nodes)) {
        // Has to agree with LinearType in WriteElements: linear cards name no mid-side node, so
        // those grids are left out.
        if (options.elem_order == 1 && midsideNodes.Contains(id)) continue;
        writeNode("GRID*   ", id, *model.nodes.Lookup(id), true);
    }
    // Reference nodes keep their ids unless a node has taken it.
    int next = model.idRanges.highestNodeId;
    for (auto it = model.refNodes.Begin(); it.Valid(); it.Next()) {
        const int id = it.Key();
        // With a highest node id of 500, a reference node 7 whose id is taken becomes 501. The map
        // is also read by WrittenGridId, so the grids must be written before the rigid elements
        // that name them.
        refNodeIds.Insert(id, model.HasNode(id) ? ++next : id);
    }
    for (auto it = model.refNodes.Begin(); it.Valid(); it.Next()) {
        const FemModel::Node& node = it.Value();
        // A POINT card has no displacement system, so its second line ends after z.
        const bool point = node.values && node.values->Contains("node_point");
        writeNode(point ? "POINT*  " : "GRID*   ", *refNodeIds.Lookup(it.Key()), node, !point);
    }
    WritePassThrough("GRID", 0);
}

void NastranModelWriter::WriteElements()
{
    for (const int id : SortedIds(model.elems)) {
        const FemModel::Elem& elem = *model.elems.Lookup(id);
        const FemModel::ElemType type = options.elem_order == 1 ? LinearType(elem.type) : elem.type;
        const ElemRow* row = RowOf(type);
        if (row == nullptr) continue;
        // The row's indices run up to its size less one, so an element with fewer nodes is skipped
        // rather than read past its end. More nodes are fine and are the normal case in linear
        // output.
        if (static_cast<int>(row->nodes.size()) > elem.nodes.Count()) continue;
        out << row->keyword << Id(id, 8) << Id(elem.section, 8);
        for (std::size_t i = 0; i < row->nodes.size(); ++i) {
            // The eight blanks stand for the empty name field of a continuation line.
            if (std::find(row->breaks.begin(), row->breaks.end(), static_cast<int>(i)) != row->breaks.end())
                out << "\n        ";
            out << Id(elem.nodes[row->nodes[i]], 8);
        }
        out << "\n";
    }

    // Native elements: moved above every solid id when one of them collides with a solid.
    int offset = 0;
    // One collision moves all native elements by the same amount, which keeps their ids distinct
    // from each other. If the highest solid id is 1000, a colliding element 20 becomes 1021.
    for (auto it = model.otherElems.Begin(); it.Valid(); it.Next())
        if (model.HasElem(it.Key())) offset = model.idRanges.highestElemId + 1;
    for (auto it = model.otherElems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        if (!elem.values || !elem.values->Contains("native_element_type")) continue;
        String type;
        FemModel::GetStringValue(*elem.values, type, "native_element_type");
        if (!IsNativeType(type)) {
            KTools::Logger::Instance().Warning(KTools::Translate("%s not supported yet"), type.CStr());
            continue;
        }
        List<String> fields;
        fields.Append(String(elem.id + offset));
        // A spring's second field is its stiffness, a mass's its grid: no property id.
        const bool spring = type == "CELAS2" || type == "CELAS4" || type == "CONM2";
        // The section is written from the element and not from the kept text, so a property id
        // changed in the model reaches the card.
        if (!spring) fields.Append(String(elem.section));
        const List<String>* kept = elem.values->Contains("native_element_fields")
                                       ? FemModel::GetStringListValue(*elem.values, "native_element_fields")
                                       : nullptr;
        // The kept fields count from the element id at index 0. Copying starts at 2, past the id
        // and property already appended, or at 1 for cards whose second field is data. Without
        // kept fields the card ends there.
        if (kept != nullptr)
            for (int i = spring ? 1 : 2; i < kept->Count(); ++i) fields.Append((*kept)[i]);
        // A scalar spring joins scalar points, which share their ids with the grids: a grid the
        // remesh made under one of them would make the deck define that id twice.
        if ((type == "CELAS3" || type == "CELAS4") && kept != nullptr)
            for (const int at : {2, 3}) {
                // Indices 2 and 3 hold the two scalar points on both cards, as either a property
                // or a stiffness stands before them. A blank field joins no point and is skipped.
                if (at >= kept->Count() || (*kept)[at].IsEmpty()) continue;
                const int point = std::atoi((*kept)[at].CStr());
                // atoi gives 0 for text that is no number, so the test for a positive id drops
                // such fields too.
                if (point > 0 && (model.HasNode(point) || model.FindRefNode(point) != nullptr))
                    throw KTools::TextError(String::Format("NASTRAN deck not written: %s %d joins scalar point %d, "
                                                           "which is also a grid of the model",
                                                           type.CStr(), elem.id, point));
            }
        // Texts from large-field input may not fit 8 columns: such a card goes out in large fields.
        bool large = false;
        for (const String& field : fields) large = large || field.Length() > 8;
        if (large) {
            List<String> wide;
            // The two field widths cannot be mixed on one line, so a single long text moves every
            // field of the card to 16 columns.
            for (const String& field : fields) wide.Append(String(Right(field, 16).c_str()));
            WriteLargeCard(out, type + "*", wide);
            continue;
        }
        // The min keeps the unsigned subtraction from wrapping if a name were longer than 8
        // characters.
        std::string head = std::string(type.CStr()) + std::string(8 - std::min<std::size_t>(8, type.Length()), ' ');
        out << head;
        for (int i = 0; i < fields.Count(); ++i) {
            // Eight blanks fill the continuation field in columns 73 to 80, and eight more form
            // the next line's name field. The break precedes the ninth field, so a card of exactly
            // eight stays on one line.
            if (i > 0 && i % 8 == 0) out << "        \n        ";
            out << Right(fields[i], 8);
        }
        out << "\n";
    }
    // Ids up to the largest int are read: the counters stop there rather than wrap.
    model.highestIds.node += model.highestIds.node <= INT_MAX - 2 ? 2 : 0;
    model.highestIds.elem += model.highestIds.elem <= INT_MAX - 2 ? 2 : 0;
    WritePassThrough("ELEMENT", 0);
}

void NastranModelWriter::WriteCoordSystems()
{
    for (auto it = model.coordSystems.Begin(); it.Valid(); it.Next()) {
        const FemModel::CoordSys& system = it.Value();
        // Id 0 is the basic system, which no card may define.
        if (system.id <= 0 || (system.type & FemModel::CoordSys::kKeepOutOfMerge) != 0) continue;
        const Vec3D a = system.origin;
        // The card describes a system by three points: the origin, a point on the z axis and a
        // point in the xz plane. With origin (5,0,0) and vectors (1,0,0) and (0,1,0) these are
        // (5,0,0), (5,0,1) and (6,0,0). Parallel vectors would make the second point coincide with
        // the origin.
        const Vec3D b = a + system.firstVector.Cross(system.secondVector);
        const Vec3D c = a + system.firstVector;
        const String card = String::Format("CORD2 %d", system.id);
        // The derived points are checked as well as the origin, since a sum or cross product of
        // finite values can still overflow.
        for (const Vec3D& p : {a, b, c})
            for (const double v : {p.x, p.y, p.z})
                if (!std::isfinite(v)) throw NonFiniteValueError(card, v);
        const bool cylindrical = (system.type & FemModel::CoordSys::kPolarLocalCoords) != 0;
        // One decimal fewer than in the grids: even a negative number with a three-digit exponent
        // takes 15 characters, which leaves a blank between fields.
        out << std::setprecision(7);
        // The fixed 0 is the reference system: the three points are given in basic coordinates.
        out << (cylindrical ? "CORD2C* " : "CORD2R* ") << Id(system.id, 16) << "               0" << std::setw(16) << a.x
            << std::setw(16) << a.y << "\n";
        out << "*       " << std::setw(16) << a.z << std::setw(16) << b.x << std::setw(16) << b.y << std::setw(16) << b.z
            << "\n";
        out << "*       " << std::setw(16) << c.x << std::setw(16) << c.y << std::setw(16) << c.z << "\n";
    }
    WritePassThrough("CORD", 0);
}
