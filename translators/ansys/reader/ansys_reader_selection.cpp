// The deck's selection of nodes and elements (NSEL, ESEL, NSLE, ESLN, ALLSEL, SELTOL) and the
// active coordinate system the selections by location are taken in (CSYS, LOCAL): what CM makes
// a component of, and what the loads given on ALL reach. The forms evaluated are those decks
// name their supports and loads by; any other form fails the read at its line, since a load on
// a selection guessed would be a load in the wrong place.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "ktools/fem/id_set.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/reader/ansys_numbers.hpp"

using KTools::List;
using KTools::String;

namespace {

// The widest id range a selection by number walks: a wider one is damaged data.
constexpr long long kMaxSelectRange = 100000000;

// The comma field `index` of the current line, blanks trimmed; empty past the last field.
String Field(AnsysFileIterator& line, int index)
{
    return index < line.NumValues() ? KTools::TrimBlanks(line[index]) : String();
}

String UpperField(AnsysFileIterator& line, int index) { return Field(line, index).ToUpper(); }

// A whole real number: a parameter name or a text with trailing characters is no number here.
bool ParseReal(const String& text, double& value)
{
    if (text.IsEmpty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.CStr(), &end);
    return end != text.CStr() && *end == '\0' && errno == 0 && std::isfinite(value);
}

// The kinds of selection: a new set, a reselection from the set, an addition, an unselection.
enum class Kind { kSelect, kReselect, kAdd, kUnselect };

bool KindOf(const String& type, Kind& kind)
{
    if (type.IsEmpty() || type == "S") kind = Kind::kSelect;
    else if (type == "R") kind = Kind::kReselect;
    else if (type == "A") kind = Kind::kAdd;
    else if (type == "U") kind = Kind::kUnselect;
    else return false;
    return true;
}

// One id's part in a selection of `kind` by a test it passes (`picked`) or fails.
void Apply(KTools::Set<int>& unselected, Kind kind, int id, bool picked)
{
    switch (kind) {
    case Kind::kSelect:
        if (picked) unselected.Remove(id);
        else unselected.Insert(id);
        break;
    case Kind::kReselect:
        if (!picked) unselected.Insert(id);
        break;
    case Kind::kAdd:
        if (picked) unselected.Remove(id);
        break;
    case Kind::kUnselect:
        if (picked) unselected.Insert(id);
        break;
    }
}

// The node ids an element holds (its positions left empty not counted).
void ElementNodes(const KTools::FemModel& model, int elemId, List<int>& nodes)
{
    nodes.Clear();
    const KTools::FemModel::Elem* elem = model.FindElem(elemId);
    if (elem == nullptr) elem = model.otherElems.Lookup(elemId);
    if (elem == nullptr) return;
    for (const int node : elem->nodes)
        if (node > 0) nodes.Append(node);
}

}  // namespace

// ----- State -----

void AnsysModelReader::NoteElementRecord(int id, int type, int material, int realConst)
{
    elemAttributes.Remove(id);
    elemAttributes.Insert(id, ElemAttributes{type, material, realConst});
}

bool AnsysModelReader::TracksSelection() const { return mainTable.Contains(String("NSEL")); }

bool AnsysModelReader::NodeSelected(int id) const
{
    return (model->nodes.Contains(id) || model->refNodes.Contains(id)) && !unselectedNodes.Contains(id);
}

bool AnsysModelReader::ElemSelected(int id) const { return elemAttributes.Contains(id) && !unselectedElems.Contains(id); }

namespace {

bool IsNumberField(const String& field)
{
    const char first = field.IsEmpty() ? '\0' : field.CharAt(0);
    return field.IsEmpty() || (first >= '0' && first <= '9') || first == '-' || first == '+';
}

}  // namespace

bool AnsysModelReader::TargetNodes(const String& text, const char* command, List<int>& nodes)
{
    nodes.Clear();
    const String field = KTools::TrimBlanks(text);
    if (IsNumberField(field)) return false;
    if (field.ToUpper() == "ALL") {
        if (!TracksSelection())
            input->Fail(String::Format("%s on ALL: the selection is not followed in this read", command));
        for (auto it = model->nodes.Begin(); it.Valid(); it.Next())
            if (!unselectedNodes.Contains(it.Key())) nodes.Append(it.Key());
        for (auto it = model->refNodes.Begin(); it.Valid(); it.Next())
            if (!unselectedNodes.Contains(it.Key())) nodes.Append(it.Key());
    } else {
        bool isElem = false;
        const KTools::FemModel::IdSet* set = FindComponent(field, isElem);
        if (set == nullptr || isElem)
            input->Fail(String::Format("%s on %s: the deck defines no node component of that name before this line",
                                       command, field.CStr()));
        set->GetNodeIds(nodes, true);
    }
    std::sort(nodes.begin(), nodes.end());
    return true;
}

bool AnsysModelReader::TargetElems(const String& text, const char* command, List<int>& elems)
{
    elems.Clear();
    const String field = KTools::TrimBlanks(text);
    if (IsNumberField(field)) return false;
    if (field.ToUpper() == "ALL") {
        if (!TracksSelection())
            input->Fail(String::Format("%s on ALL: the selection is not followed in this read", command));
        for (auto it = elemAttributes.Begin(); it.Valid(); it.Next())
            if (!unselectedElems.Contains(it.Key())) elems.Append(it.Key());
    } else {
        bool isElem = false;
        const KTools::FemModel::IdSet* set = FindComponent(field, isElem);
        if (set == nullptr || !isElem)
            input->Fail(String::Format("%s on %s: the deck defines no element component of that name before this line",
                                       command, field.CStr()));
        set->GetElemIds(elems, true);
    }
    std::sort(elems.begin(), elems.end());
    return true;
}

// ----- Handlers -----

namespace {

// The range fields VMIN, VMAX, VINC of a selection by number or attribute.
struct IntRange {
    long long low = 0;
    long long high = 0;
    long long step = 1;
    bool Holds(long long v) const { return v >= low && v <= high && (v - low) % step == 0; }
};

// VMIN (required), VMAX (VMIN when blank) and VINC (1 when blank) in fields 4 to 6.
IntRange ReadIntRange(AnsysFileStack& input, const char* command, AnsysFileIterator& line)
{
    IntRange range;
    auto number = [&](int index, long long fallback) {
        const String text = Field(line, index);
        if (text.IsEmpty()) return fallback;
        int value = 0;
        if (!ParseAnsysIntText(text.CStr(), value))
            input.Fail(String::Format("%s from \"%s\": no whole number", command, text.CStr()));
        return static_cast<long long>(value);
    };
    if (Field(line, 4).IsEmpty()) input.Fail(String::Format("%s names no value to select", command));
    range.low = number(4, 0);
    range.high = number(5, range.low);
    range.step = number(6, 1);
    if (range.step < 1 || range.high < range.low || range.high - range.low > kMaxSelectRange)
        input.Fail(String::Format("%s of %lld to %lld in steps of %lld is not evaluated", command, range.low,
                                  range.high, range.step));
    return range;
}

}  // namespace

void AnsysModelReader::OnNsel()
{
    AnsysFileIterator& line = input->Current();
    line.SplitLineCsv();
    const String type = UpperField(line, 1);
    auto forEachNode = [this](auto&& visit) {
        for (auto it = model->nodes.Begin(); it.Valid(); it.Next()) visit(it.Key());
        for (auto it = model->refNodes.Begin(); it.Valid(); it.Next()) visit(it.Key());
    };
    if (type == "ALL") {
        unselectedNodes.Clear();
        return;
    }
    if (type == "NONE") {
        forEachNode([this](int id) { unselectedNodes.Insert(id); });
        return;
    }
    if (type == "INVE") {
        forEachNode([this](int id) {
            if (!unselectedNodes.Remove(id)) unselectedNodes.Insert(id);
        });
        return;
    }
    if (type == "STAT") return;
    Kind kind;
    if (!KindOf(type, kind)) input->Fail(String::Format("NSEL of type %s is not evaluated", type.CStr()));
    String item = UpperField(line, 2);
    if (item.IsEmpty()) item = "NODE";
    if (item == "NODE") {
        const IntRange range = ReadIntRange(*input, "NSEL", line);
        forEachNode([&](int id) { Apply(unselectedNodes, kind, id, range.Holds(id)); });
        return;
    }
    if (item != "LOC") input->Fail(String::Format("NSEL by %s is not evaluated", item.CStr()));
    String comp = UpperField(line, 3);
    if (comp.IsEmpty()) comp = "X";
    const int axis = comp == "X" ? 0 : comp == "Y" ? 1 : comp == "Z" ? 2 : -1;
    if (axis < 0) input->Fail(String::Format("NSEL by LOC along %s is not evaluated", comp.CStr()));
    if (activeCoordSys != 0)
        input->Fail(String::Format("NSEL by LOC in coordinate system %d is not evaluated: only the global Cartesian "
                                   "system is",
                                   activeCoordSys));
    double low = 0.0;
    if (!ParseReal(Field(line, 4), low))
        input->Fail(String::Format("NSEL by LOC from \"%s\": no number", Field(line, 4).CStr()));
    double high = low;
    if (!Field(line, 5).IsEmpty() && !ParseReal(Field(line, 5), high))
        input->Fail(String::Format("NSEL by LOC to \"%s\": no number", Field(line, 5).CStr()));
    if (high < low) std::swap(low, high);
    const String absField = Field(line, 7);
    const bool absolute = !absField.IsEmpty() && absField != "0";
    if (absolute && absField != "1") input->Fail(String::Format("NSEL with KABS %s is not evaluated", absField.CStr()));
    // The analysis code's rule: a single value is matched within half a percent of itself (a
    // millionth at zero), a range within 1e-8 of its width; SELTOL replaces both.
    double tolerance = selectTolerance;
    if (tolerance < 0.0) {
        if (high == low) tolerance = low == 0.0 ? 1.0e-6 : 0.005 * std::fabs(low);
        else tolerance = 1.0e-8 * (high - low);
    }
    forEachNode([&](int id) {
        const KTools::FemModel::Node* node = model->FindNode(id);
        if (node == nullptr) node = model->FindRefNode(id);
        const KTools::Vec3D& p = node->position;
        double v = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
        if (absolute) v = std::fabs(v);
        Apply(unselectedNodes, kind, id, v >= low - tolerance && v <= high + tolerance);
    });
}

void AnsysModelReader::OnEsel()
{
    AnsysFileIterator& line = input->Current();
    line.SplitLineCsv();
    const String type = UpperField(line, 1);
    auto forEachElem = [this](auto&& visit) {
        for (auto it = elemAttributes.Begin(); it.Valid(); it.Next()) visit(it.Key(), it.Value());
    };
    if (type == "ALL") {
        unselectedElems.Clear();
        return;
    }
    if (type == "NONE") {
        forEachElem([this](int id, const ElemAttributes&) { unselectedElems.Insert(id); });
        return;
    }
    if (type == "INVE") {
        forEachElem([this](int id, const ElemAttributes&) {
            if (!unselectedElems.Remove(id)) unselectedElems.Insert(id);
        });
        return;
    }
    if (type == "STAT") return;
    Kind kind;
    if (!KindOf(type, kind)) input->Fail(String::Format("ESEL of type %s is not evaluated", type.CStr()));
    String item = UpperField(line, 2);
    if (item.IsEmpty()) item = "ELEM";
    enum { kById, kByType, kByMaterial, kByReal } by = kById;
    if (item == "ELEM") by = kById;
    else if (item == "TYPE") by = kByType;
    else if (item == "MAT") by = kByMaterial;
    else if (item == "REAL") by = kByReal;
    else input->Fail(String::Format("ESEL by %s is not evaluated", item.CStr()));
    const IntRange range = ReadIntRange(*input, "ESEL", line);
    forEachElem([&](int id, const ElemAttributes& attributes) {
        const int value = by == kById ? id : by == kByType ? attributes.type
                                         : by == kByMaterial ? attributes.material : attributes.realConst;
        Apply(unselectedElems, kind, id, range.Holds(value));
    });
}

void AnsysModelReader::OnNsle()
{
    AnsysFileIterator& line = input->Current();
    line.SplitLineCsv();
    Kind kind;
    const String type = UpperField(line, 1);
    if (!KindOf(type, kind)) input->Fail(String::Format("NSLE of type %s is not evaluated", type.CStr()));
    const String nodeType = UpperField(line, 2);
    if (!nodeType.IsEmpty() && nodeType != "ALL")
        input->Fail(String::Format("NSLE of the %s nodes is not evaluated", nodeType.CStr()));
    KTools::Set<int> attached;
    List<int> nodes;
    for (auto it = elemAttributes.Begin(); it.Valid(); it.Next()) {
        if (unselectedElems.Contains(it.Key())) continue;
        ElementNodes(*model, it.Key(), nodes);
        for (const int node : nodes) attached.Insert(node);
    }
    for (auto it = model->nodes.Begin(); it.Valid(); it.Next())
        Apply(unselectedNodes, kind, it.Key(), attached.Contains(it.Key()));
    for (auto it = model->refNodes.Begin(); it.Valid(); it.Next())
        Apply(unselectedNodes, kind, it.Key(), attached.Contains(it.Key()));
}

void AnsysModelReader::OnEsln()
{
    AnsysFileIterator& line = input->Current();
    line.SplitLineCsv();
    Kind kind;
    const String type = UpperField(line, 1);
    if (!KindOf(type, kind)) input->Fail(String::Format("ESLN of type %s is not evaluated", type.CStr()));
    const String key = Field(line, 2);
    if (!key.IsEmpty() && key != "0" && key != "1") input->Fail(String::Format("ESLN with EKEY %s is not evaluated", key.CStr()));
    const bool everyNode = key == "1";
    const String nodeType = UpperField(line, 3);
    if (!nodeType.IsEmpty() && nodeType != "ALL")
        input->Fail(String::Format("ESLN of the %s nodes is not evaluated", nodeType.CStr()));
    List<int> nodes;
    for (auto it = elemAttributes.Begin(); it.Valid(); it.Next()) {
        ElementNodes(*model, it.Key(), nodes);
        int selected = 0;
        for (const int node : nodes)
            if (NodeSelected(node)) ++selected;
        const bool picked = nodes.Count() > 0 && (everyNode ? selected == nodes.Count() : selected > 0);
        Apply(unselectedElems, kind, it.Key(), picked);
    }
}

void AnsysModelReader::OnAllsel()
{
    AnsysFileIterator& line = input->Current();
    line.SplitLineCsv();
    // Every form selects all nodes; all but the one limited to nodes selects all elements too.
    unselectedNodes.Clear();
    if (UpperField(line, 2) != "NODE") unselectedElems.Clear();
    // The line travels as text as before: the commands kept as text around it may count on it.
    passThroughRequested = true;
}

void AnsysModelReader::OnSeltol()
{
    AnsysFileIterator& line = input->Current();
    line.SplitLineCsv();
    const String text = Field(line, 1);
    if (text.IsEmpty()) {
        selectTolerance = -1.0;
        return;
    }
    double value = 0.0;
    if (!ParseReal(text, value) || value < 0.0)
        input->Fail(String::Format("SELTOL of \"%s\": no tolerance", text.CStr()));
    selectTolerance = value;
}

void AnsysModelReader::OnCsys()
{
    AnsysFileIterator& line = input->Current();
    line.SplitLineCsv();
    // CSYS, and the commands that define a system and make it active (CLOCAL, CS, CSKP,
    // CSWPLA), name it in their first field; a name that is no number leaves the active system
    // unknown, which a selection by location then refuses.
    const String text = Field(line, 1);
    int id = 0;
    if (!text.IsEmpty() && !ParseAnsysIntText(text.CStr(), id)) id = -1;
    activeCoordSys = id;
    passThroughRequested = true;
}
