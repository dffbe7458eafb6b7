// Surface pressures of an ANSYS deck: SFE lines and SFEBLOCK blocks read into records in ANSYS
// terms (element id, ANSYS face number), and the pre-scan of the tables they refer to. Each run
// of records either becomes face sets and pressure conditions of the load step (the read modes
// whose model may be remeshed) or is kept as it is for writing back.
// Every value is stored negated: the system's pressure sign is the opposite of ANSYS's.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ktools/fem/constraint.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"
#include "translators/ansys/reader/ansys_numbers.hpp"
#include "translators/ansys/reader/ansys_pressure_transfer.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::String;
using NativePress = FemModel::NativePress;
namespace Names = AnsysValueNames;

// The ANSYS solid types whose brick-shaped form may be meshed as a tetrahedron; their fifth
// face in that form is the fourth face of the tetrahedron.
constexpr int kSolid185 = 185;
constexpr int kSolid186 = 186;
constexpr int kSolid95 = 95;
constexpr int kCollapsedTetFace = 5;
constexpr int kTetFace = 4;
constexpr int kFirstFace = 1;
constexpr int kLastFace = 6;
// KVAL of the imaginary part of a complex load.
constexpr int kImaginaryPart = 2;

// What one call of ReadSfe collects.
struct Run {
    List<NativePress> records;
    List<String> tables;          // distinct table references, in the order met
    bool numbersRead = false;     // a numeric value has been read
    bool imaginaryReported = false;

    void NoteTable(const String& reference)
    {
        for (const String& known : tables)
            if (known == reference) return;
        tables.Append(reference);
    }
};

bool BeginsWith(const String& token, char c) { return token.CStr()[0] == c; }

// A fixed-width field without the blanks that pad it to its column width: a table reference
// may stand anywhere in its columns.
String Unpadded(const String& field)
{
    const char* begin = field.CStr();
    while (*begin == ' ' || *begin == '\t') ++begin;
    std::size_t length = std::strlen(begin);
    while (length > 0 && (begin[length - 1] == ' ' || begin[length - 1] == '\t')) --length;
    return String(std::string(begin, length).c_str());
}

void ReportLabel(const String& label)
{
    std::fprintf(stderr, "SFE data (%s) not processed yet\n", label.CStr());
}

// Imaginary values (KVAL 2) are not used; a non-zero one is reported once per run.
void CheckImaginary(Run& run, AnsysFileIterator& line, int firstField)
{
    for (int i = firstField; i < line.NumValues(); ++i) {
        const String& field = line[i];
        if (BeginsWith(field, '%') || AnsysFiniteAtof(field) != 0.0) {
            if (!run.imaginaryReported) std::fprintf(stderr, "Non-zero imaginary SFE data; not processed yet\n");
            run.imaginaryReported = true;
            return;
        }
    }
}

// A record of one element face, its values to be appended.
NativePress NewRecord(int elemId, int face)
{
    NativePress record;
    record.element = elemId;
    record.face = face;
    record.uniform = true;
    return record;
}

void MakeTableRecord(NativePress& record, const String& reference)
{
    record.flag = true;
    record.label = reference;
    record.loadValues = List<double>{0.0};
    record.uniform = true;
}

// One SFE line with its values (and the values line of the R5.0 form). Returns false when the
// label is not PRES: the run then ends.
bool ReadSfeLine(AnsysModelReader& reader, Run& run)
{
    AnsysFileStack& input = *reader.input;
    AnsysFileIterator& line = input.Current();
    // ALL (the selected elements) and a component give the same face of each of their elements.
    List<int> elems;
    if (!reader.TargetElems(line[1], "SFE", elems)) elems.Append(AnsysIntField(line[1].CStr()));
    const int elemId = elems.Count() > 0 ? elems[0] : 0;
    auto appendRecords = [&run, &elems](NativePress record) {
        for (const int each : elems) {
            record.element = each;
            run.records.Append(record);
        }
    };
    const int face = AnsysIntField(line[2].CStr());
    if (!AnsysWordIs(line[3], "PRES")) {
        ReportLabel(line[3]);
        return false;
    }
    const int count = line.NumValues();
    const bool r5Imaginary = count >= 6 && AnsysWordBegins(line[5], "R") && AnsysIntField(line[4].CStr()) == kImaginaryPart;
    if (r5Imaginary) {
        input.NextLine();
        if (!input.AtEnd()) CheckImaginary(run, input.Current(), 0);
        return true;
    }
    if ((count == 6 && AnsysWordBegins(line[5], "R")) || (count == 5 && AnsysWordBegins(line[4], "R"))) {
        input.NextLine();
        NativePress record = NewRecord(elemId, face);
        if (!input.AtEnd()) {
            AnsysFileIterator& values = input.Current();
            for (int i = 0; i < values.NumValues(); ++i) {
                record.loadValues.Append(-AnsysFiniteAtof(values[i]));
                if (i > 0 && !(values[i] == values[i - 1])) record.uniform = false;
            }
        }
        run.numbersRead = true;
        appendRecords(record);
        return true;
    }
    line.SplitLineCsv();
    const int csvCount = line.NumValues();
    if (csvCount > 4 && AnsysIntField(line[4].CStr()) == kImaginaryPart) {
        CheckImaginary(run, line, 5);
        return true;
    }
    NativePress record = NewRecord(elemId, face);
    if (csvCount > 5 && BeginsWith(line[5], '%')) {
        MakeTableRecord(record, line[5]);
        run.NoteTable(line[5]);
    } else {
        run.numbersRead = true;
        for (int i = 5; i < csvCount; ++i) {
            if (i > 5 && !(line[i] == line[i - 1])) record.uniform = false;
            if (!line[i].IsEmpty()) record.loadValues.Append(-AnsysFiniteAtof(line[i]));
        }
    }
    appendRecords(record);
    return true;
}

// The data lines of an SFEBLOCK after its command line, up to and with its closing line.
void ReadSfeBlock(AnsysFileStack& input, Run& run)
{
    input.NextLine();
    if (input.AtEnd()) return;
    const BlockFormat format = BlockFormat::Parse(input.Current().LineText());
    List<String> fields;
    for (;;) {
        input.NextLine();
        if (input.AtEnd() || input.NumValues() == 0) return;
        AnsysFileIterator& line = input.Current();
        if (line.NumValues() >= 2 && AnsysWordIs(line[0], "SFE") && AnsysWordIs(line[1], "END")) return;
        fields.Clear();
        if (format.ReadFields(line.LineText(), fields) < 4 || fields.Count() < 4) return;
        NativePress record = NewRecord(AnsysIntField(fields[0].CStr()), AnsysIntField(fields[1].CStr()));
        if (AnsysIntField(fields[2].CStr()) == kImaginaryPart) {
            CheckImaginary(run, line, 3);
            continue;
        }
        for (int i = 3; i < fields.Count(); ++i) {
            const String field = Unpadded(fields[i]);
            if (BeginsWith(field, '%')) {
                record.flag = true;
                record.label = field;
                record.loadValues.Append(0.0);
                run.NoteTable(field);
            } else if (fields[i].Length() > 1) {  // "0" fills a field the line does not reach
                const double value = -AnsysFiniteAtof(field);
                if (record.loadValues.Count() > 0 && value != record.loadValues[record.loadValues.Count() - 1])
                    record.uniform = false;
                record.loadValues.Append(value);
                run.numbersRead = true;
            }
        }
        run.records.Append(record);
    }
}

// Records that no later step can place are dropped here, and how many is told, so that a deck
// whose pressures partly miss the mesh is not taken as fully read.
void DropUnplaceable(AnsysModelReader& reader, List<NativePress>& records)
{
    int unknownElements = 0;
    int unknownFaces = 0;
    List<NativePress> kept;
    for (const NativePress& record : records) {
        if (!reader.model->HasElem(record.element) && !reader.model->HasOtherElem(record.element))
            ++unknownElements;
        else if (record.face < kFirstFace || record.face > kLastFace)
            ++unknownFaces;
        else
            kept.Append(record);
    }
    if (unknownElements > 0)
        KTools::Logger::Instance().Warning(KTools::Translate("%d SFE pressures on elements not in the model dropped"),
                                           unknownElements);
    if (unknownFaces > 0)
        KTools::Logger::Instance().Warning(KTools::Translate("%d SFE pressures on faces outside 1 to 6 dropped"),
                                           unknownFaces);
    records = kept;
}

// The position of `time` in a table's TIME list: below the first entry the first position, above
// the last the last; else the first equal entry, or else the first pair around it (lo < hi).
void TimePosition(const List<double>& times, double time, int& lo, int& hi)
{
    const int n = times.Count();
    lo = hi = 0;
    if (time < times[0]) return;
    if (time > times[n - 1]) {
        lo = hi = n - 1;
        return;
    }
    for (int k = 0; k < n; ++k)
        if (times[k] == time) {
            lo = hi = k;
            return;
        }
    for (int k = 0; k + 1 < n; ++k)
        if (times[k] < time && time < times[k + 1]) {
            lo = k;
            hi = k + 1;
            return;
        }
}

void MakeNumberRecord(NativePress& record, double tableValue)
{
    record.flag = false;
    record.uniform = true;
    record.label = String();
    const double value = -tableValue;
    record.loadValues = List<double>{value, value, value, value};
}

// Read mode 1 (the global model of a submodel cut): references to tables the deck defines
// become numbers at the current TIME, where the tables allow it.
void ResolveTablePressures(AnsysModelReader& reader, List<NativePress>& run, const List<String>& tables)
{
    constexpr int kTimeTable = 0;
    constexpr int kTimeElemTable = 2;
    constexpr double kLargestElementId = 2147483647.0;  // keys beyond an int name no element
    const String* other = nullptr;
    for (const String& reference : tables) {
        const int* kind = reader.tableKinds.Lookup(reference);
        if (kind == nullptr || *kind != kTimeTable) {
            other = &reference;
            break;
        }
    }
    if (other != nullptr) {
        const int* kind = reader.tableKinds.Lookup(*other);
        const List<List<double>>* columns = reader.tableValues.Lookup(*other);
        if (tables.Count() != 1 || kind == nullptr || *kind != kTimeElemTable || columns == nullptr) return;
        if (columns->Count() < 2 || (*columns)[0].Count() == 0) return;
        int lo = 0;
        int hi = 0;
        TimePosition((*columns)[0], reader.time, lo, hi);
        KTools::Dict<int, double> elementValues;
        for (int c = 1; c < columns->Count(); ++c) {
            const List<double>& column = (*columns)[c];
            // The key, then one value per TIME entry; a shorter list gives no value.
            if (column.Count() <= hi + 1 || !(std::fabs(column[0]) <= kLargestElementId)) continue;
            const double value = lo == hi ? column[lo + 1] : (column[lo + 1] + column[hi + 1]) / 2.0;
            elementValues.Remove(static_cast<int>(column[0]));
            elementValues.Insert(static_cast<int>(column[0]), value);
        }
        for (NativePress& record : run)
            if (const double* value = elementValues.Lookup(record.element)) MakeNumberRecord(record, *value);
        return;
    }
    for (NativePress& record : run) MakeNumberRecord(record, reader.EvaluateTimeTable(record.label));
}

// Modes that turn pressures into face sets and boundary conditions the rest of the system
// maps onto a remeshed model; the other modes keep them in ANSYS terms for writing back.
bool TransfersPressures(AnsysReadMode mode)
{
    return mode == kAnsysReadOrdinary || mode == kAnsysReadLocal || mode == kAnsysReadExtraAfterOrdinary;
}

void FinishRun(AnsysModelReader& reader, Run& run)
{
    DropUnplaceable(reader, run.records);
    if (run.records.Count() == 0) return;
    if (TransfersPressures(reader.mode)) {
        TransferPressureRun(reader, run.records);
        return;
    }
    if (reader.mode == kAnsysReadGlobal && !run.numbersRead) ResolveTablePressures(reader, run.records, run.tables);
    for (NativePress& record : run.records) {
        // Only a ten-node tetrahedron is written back as a true tetrahedron, whose fourth face
        // this is. A four-node one is written in the brick-shaped form again, where face 5 is
        // still the face read and face 4 has collapsed to an edge: renumbered, its pressure
        // would be lost.
        const FemModel::Elem* elem = reader.model->FindElem(record.element);
        if (elem == nullptr || elem->type != FemModel::kTet10 || record.face != kCollapsedTetFace) continue;
        const int* nativeType = reader.model->nativeElemTypes.Lookup(record.element);
        if (nativeType != nullptr && (*nativeType == kSolid185 || *nativeType == kSolid186 || *nativeType == kSolid95))
            record.face = kTetFace;
    }
    reader.model->nativePressures.Remove(reader.currentLoadStep);
    reader.model->nativePressures.Insert(reader.currentLoadStep, run.records);
}

}  // namespace

void ReadSfe(AnsysModelReader& reader)
{
    reader.section = Names::kBcData;
    reader.OpenLoadStep();
    AnsysFileStack& input = *reader.input;
    Run run;
    if (AnsysWordIs(input.Current()[0], "SFEBLOCK")) {
        const String& label = input.Current()[2];
        if (!AnsysWordIs(label, "PRES")) {
            ReportLabel(label);
            return;
        }
        // The command line of a pressure block names count, label and two further numbers.
        constexpr int kSfeblockFields = 5;
        if (input.NumValues() < kSfeblockFields)
            throw KTools::FileIterator::NumValuesExc(String(input.Current().LineText()));
        ReadSfeBlock(input, run);
        FinishRun(reader, run);
        return;
    }
    for (;;) {
        if (!ReadSfeLine(reader, run)) break;
        input.NextLine();
        if (input.AtEnd() || input.NumValues() < 4 || !AnsysWordIs(input.Current()[0], "SFE")) {
            input.PushBackLine();
            break;
        }
    }
    FinishRun(reader, run);
}

namespace {

// The faces SF loads: of the selected elements, each face whose corners are all among `nodes`
// and that no other such face covers (a face between two loaded elements is inside the loaded
// region, not on its surface); a selected surface-effect element whose nodes are all among them
// is loaded on its face 1. As ANSYS face numbers, ascending by element.
void FacesOnNodes(AnsysModelReader& reader, const KTools::Set<int>& nodes, List<std::pair<int, int>>& faces)
{
    const FemModel& model = *reader.model;
    std::map<std::vector<int>, int> covered;
    struct Candidate {
        int elem;
        int face;
        std::vector<int> key;
    };
    std::vector<Candidate> candidates;
    List<int> corners;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const int id = it.Key();
        if (!reader.ElemSelected(id)) continue;
        for (int face = kFirstFace; face <= kLastFace; ++face) {
            corners.Clear();
            if (!NativeFaceCorners(reader, id, face, corners)) break;
            std::vector<int> key(corners.begin(), corners.end());
            std::sort(key.begin(), key.end());
            key.erase(std::unique(key.begin(), key.end()), key.end());
            if (key.size() < 3) continue;  // a collapsed face, or none
            bool all = true;
            for (const int node : key) all = all && nodes.Contains(node);
            if (!all) continue;
            ++covered[key];
            candidates.push_back(Candidate{id, face, key});
        }
    }
    for (const Candidate& candidate : candidates)
        if (covered[candidate.key] == 1) faces.Append(std::make_pair(candidate.elem, candidate.face));
    List<int> distinct;
    for (auto it = model.otherElems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        if (!reader.ElemSelected(elem.id) || !elem.values) continue;
        if (!elem.values->Contains(Names::kNativeEt) ||
            !reader.surfaceElemTypes.Contains(FemModel::GetIntValue(*elem.values, String(Names::kNativeEt))))
            continue;
        distinct.Clear();
        DistinctElemNodes(elem, distinct);
        bool all = distinct.Count() >= 3;
        for (const int node : distinct) all = all && nodes.Contains(node);
        if (all) faces.Append(std::make_pair(elem.id, kFirstFace));
    }
    std::sort(faces.begin(), faces.end());
}

}  // namespace

void ReadSf(AnsysModelReader& reader)
{
    AnsysFileStack& input = *reader.input;
    AnsysFileIterator& line = input.Current();
    line.SplitLineCsv();
    const String target = line.NumValues() > 1 ? KTools::TrimBlanks(line[1]) : String();
    const String label = line.NumValues() > 2 ? KTools::TrimBlanks(line[2]).ToUpper() : String();
    if (label != "PRES") {
        // Other surface loads travel as text, as they did; on ALL with part of the nodes
        // selected the text would reach other nodes in a deck that keeps no selection.
        const bool partial = reader.TracksSelection() && reader.unselectedNodes.Count() > 0;
        if (target.ToUpper() == "ALL" && partial)
            input.Fail(String::Format("SF of label %s on ALL with part of the nodes selected cannot be carried",
                                      label.CStr()));
        reader.passThroughRequested = true;
        return;
    }
    reader.section = Names::kBcData;
    reader.OpenLoadStep();
    List<int> named;
    if (!reader.TargetNodes(target, "SF", named)) {
        const int node = reader.IdField(target);
        // A single node is the face of no element.
        input.Fail(String::Format("SF of PRES on the single node %d loads no element face", node));
    }
    const String value = line.NumValues() > 3 ? KTools::TrimBlanks(line[3]) : String();
    const String imaginary = line.NumValues() > 4 ? KTools::TrimBlanks(line[4]) : String();
    if (!imaginary.IsEmpty() && (BeginsWith(imaginary, '%') || AnsysFiniteAtof(imaginary) != 0.0))
        input.Fail(String::Format("SF on %s: the imaginary part of a pressure is not carried", target.CStr()));
    KTools::Set<int> nodes;
    for (const int node : named) nodes.Insert(node);
    List<std::pair<int, int>> faces;
    FacesOnNodes(reader, nodes, faces);
    Run run;
    for (const auto& [elemId, face] : faces) {
        NativePress record = NewRecord(elemId, face);
        if (BeginsWith(value, '%')) {
            MakeTableRecord(record, value);
            run.NoteTable(value);
        } else {
            record.loadValues.Append(-AnsysFiniteAtof(value));
            run.numbersRead = true;
        }
        run.records.Append(record);
    }
    if (run.records.Count() == 0) {
        KTools::Logger::Instance().Warning(KTools::Translate("%s, line %d: SF on %s loads no element face"),
                                           input.FileName().CStr(), input.LineNumber(), target.CStr());
        return;
    }
    FinishRun(reader, run);
}

namespace {

// Notes a pressure's table reference when the *DIM pre-scan registered the table.
void NotePressureTable(AnsysModelReader& reader, const String& field)
{
    if (!field.IsEmpty() && BeginsWith(field, '%') && reader.tableKinds.Contains(field))
        reader.pressureTables.Insert(field);
}

}  // namespace

void PrescanSfe(AnsysModelReader& reader)
{
    AnsysFileStack& input = reader.prescanInput;
    input.Current().SplitLineCsv();
    if (!AnsysWordIs(input.Current()[3], "PRES")) return;
    if (input.NumValues() >= 6) NotePressureTable(reader, input.Current()[5]);
    for (;;) {
        input.NextLine();
        if (input.AtEnd()) break;
        AnsysFileIterator& line = input.Current();
        line.SplitLineCsv();
        if (line.NumValues() < 6 || !AnsysWordIs(line[0], "SFE")) {
            input.PushBackLine();
            break;
        }
        NotePressureTable(reader, line[5]);
    }
}

void PrescanSfeBlock(AnsysModelReader& reader)
{
    AnsysFileStack& input = reader.prescanInput;
    if (!AnsysWordIs(input.Current()[2], "PRES")) return;
    input.NextLine();
    const char* formatText = input.Current().LineText();
    if (input.AtEnd() || formatText[0] != '(') return;
    const BlockFormat format = BlockFormat::Parse(formatText);
    List<String> fields;
    for (;;) {
        input.NextLine();
        if (input.AtEnd()) return;
        AnsysFileIterator& line = input.Current();
        if (line.NumValues() >= 2 && AnsysWordIs(line[0], "SFE") && AnsysWordIs(line[1], "END")) return;
        fields.Clear();
        if (format.ReadFields(line.LineText(), fields) < 4 || fields.Count() < 4) return;
        NotePressureTable(reader, Unpadded(fields[3]));
    }
}

namespace {

// Appends `text` to the list of texts `name` of `values`, making the list when missing.
void AppendText(FemModel::ValueDict& values, const char* name, const String& text)
{
    if (!values.Contains(name)) {
        FemModel::SetStringListValue(values, name, List<String>{text});
        return;
    }
    FemModel::GetStringListValue(values, String(name))->Append(text);
}

// The text from the line's first percent sign (not its first character) up to and with the next
// one; empty when the line holds none.
String TableReferenceIn(const char* line)
{
    const char* first = std::strchr(line, '%');
    if (first == nullptr || first == line) return String();
    const char* second = std::strchr(first + 1, '%');
    if (second == nullptr) return String();
    return String(std::string(first, static_cast<std::size_t>(second - first + 1)).c_str());
}

}  // namespace

void ReadSfControl(AnsysModelReader& reader)
{
    // SFCONTROL sets how ANSYS applies the SFEBLOCK after it; the system has no equivalent, so
    // the two are kept together as text and written back unchanged.
    constexpr int kSfcontrolCoordSysField = 3;
    constexpr int kKeepOutOfMerge = 8;
    reader.section = Names::kBcData;
    reader.OpenLoadStep();
    AnsysFileStack& input = *reader.input;
    List<String> block{String(input.Current().LineText())};
    bool allZero = true;
    for (int i = 1; i < input.NumValues(); ++i)
        if (AnsysIntField(input.Current()[i].CStr()) != 0) allZero = false;
    if (input.NumValues() > kSfcontrolCoordSysField) {
        const int coordSys = AnsysIntField(input.Current()[kSfcontrolCoordSysField].CStr());
        if (coordSys != 0)
            if (FemModel::CoordSys* system = reader.model->FindCoordSys(coordSys)) system->type |= kKeepOutOfMerge;
    }
    if (allZero) return;

    input.NextLine();
    if (input.AtEnd() || std::strncmp(String(input.Current().LineText()).ToUpper().CStr(), "SFEBL", 5) != 0) {
        input.PushBackLine();
        return;
    }
    block.Append(String(input.Current().LineText()));
    String tableReference;
    for (;;) {
        input.NextLine();
        if (input.AtEnd()) break;
        AnsysFileIterator& line = input.Current();
        block.Append(String(line.LineText()));
        const String reference = TableReferenceIn(line.LineText());
        if (!reference.IsEmpty()) tableReference = reference;
        if (line.NumValues() == 0) break;
        if (line.NumValues() >= 2 && AnsysWordIs(line[1], "END")) break;
    }

    if (!reader.sfcontrolSeen) {
        KTools::Logger::Instance().Warning("%s", KTools::Translate("SFCONTROL and SFEBLOCK data passed through; "));
        if (reader.mode == kAnsysReadOrdinary || reader.mode == kAnsysReadLocal)
            KTools::Logger::Instance().Warning("%s",
                                               KTools::Translate("pressure likely will not be mapped onto remeshed surface."));
        reader.sfcontrolSeen = true;
    }
    const String key = String::Format("ansys_%s_%d", reader.section.CStr(), reader.blockCounter);
    ++reader.blockCounter;
    FemModel::ValueDict& values = reader.CurrentLoadStepValues();
    FemModel::SetStringListValue(values, key, block);
    AppendText(values, Names::kPassThroughBlocks, key);
    if (!tableReference.IsEmpty()) AppendText(values, Names::kTablePrefix, tableReference);
}
