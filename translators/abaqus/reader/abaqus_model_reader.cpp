#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/common/deck_numbers.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <exception>
#include <new>
#include <string>

#include "ktools/base/c_numbers.hpp"
#include "ktools/base/except.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/platform.hpp"
#include "mesh_common/check_mesh.hpp"
#include "translators/abaqus/reader/abaqus_element_types.hpp"
#include "ktools/fem/model_value_names.hpp"

namespace Names = ModelValueNames;

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;

namespace {

void HeadingHandler(AbaqusModelReader& reader);
void SystemHandler(AbaqusModelReader& reader);

// ----- Element-type tables -----

namespace Types = AbaqusElementTypes;

// The named values of a solid element of each type name, in the order of the name table: its
// "abaqus_native_element_eset" held by the layout, so that an element carries no text of its own.
// With `collapsedFace`, those of a 13-node pyramid read from a collapsed brick, which also hold
// the number of the face that collapsed.
constexpr const char* const kCollapsedFaceNames[] = {kCollapsedFaceValue};
using TypeLayouts = std::array<FemModel::ValueDictPtr::PackedLayout, std::size(Types::kNames)>;
constexpr TypeLayouts TypeValueLayouts(bool collapsedFace)
{
    TypeLayouts layouts{};
    for (std::size_t i = 0; i < layouts.size(); ++i)
        layouts[i] = {collapsedFace ? kCollapsedFaceNames : nullptr, collapsedFace ? 1 : 0, nullptr,
                      kNativeElementTypeValue, Types::kNames[i].name};
    return layouts;
}
constexpr auto kElementValueLayouts = TypeValueLayouts(false);
constexpr auto kCollapsedElementValueLayouts = TypeValueLayouts(true);

// ----- Keyword tables -----

struct TableRow {
    const char* keyword;
    AbaqusKeywordHandler handler;
};

// Keywords whose handlers this build carries, in the order of the full table. Keywords of the
// full table without a handler here are left out, so that their blocks travel as text.
const TableRow kMainTable[] = {
    {"*HEADING", HeadingHandler},
    {"*SYSTEM", SystemHandler},
    {"*PART", ReadPart},
    {"*ASSEMBLY", ReadAssembly},
    {"*INSTANCE", ReadInstance},
    {"*INCLUDE", ReadInclude},
    {"*NODE", ReadNode},
    {"*NCOPY", ReadNcopy},
    {"*NMAP", ReadNmap},
    {"*ELEMENT", ReadElement},
    {"*NSET", ReadNset},
    {"*ELSET", ReadElset},
    {"*SECTION CONTROLS", ReadSectionControls},
    {"*TRANSFORM", ReadTransform},
    {"*FIELD", ReadField},
    {"*DISTRIBUTION", ReadSectionControls},
    {"*LOAD CASE", ReadLoadCase},
    {"*END LOAD CASE", ReadEndLoadCase},
    {"*END PART", ReadEndPart},
    {"*END INSTANCE", ReadEndInstance},
    {"*END ASSEMBLY", ReadEndAssembly},
    {"*END", ReadEnd},
    {"*STEP", ReadStep},
    {"*BOUNDARY", ReadBoundary},
    {"*CLOAD", ReadCload},
    {"*SURFACE", ReadSurface},
    {"*DLOAD", ReadDload},
    {"*DSLOAD", ReadDsload},
    {"*DSECURRENT", ReadDsecurrent},
    {"*TEMPERATURE", ReadTemperature},
    {"*SUBMODEL", ReadSubmodel},
    {"*MODEL CHANGE", ReadModelChange},
    {"*PRE-TENSION SECTION", ReadPreTensionSection},
    {"*INITIAL CONDITIONS", ReadInitialConditions},
    {"*INITIAL CONDITION", ReadInitialConditions},
    {"*INITIAL COND", ReadInitialConditions},
    {"*AMPLITUDE", AbaqusReadAmplitude},
    {"*ORIENTATION", ReadOrientation},
    {"*MATERIAL", ReadMaterial},
    {"*SOLID SECTION", ReadSolidSection},
    {"*SHELL SECTION", ReadShellSection},
    {"*BEAM SECTION", AbaqusReadBeamSection},
    {"*BEAM GENERAL SECTION", AbaqusReadBeamSection},
    {"*CONNECTOR SECTION", ReadConnectorSection},
    {"*CONNECTOR BEHAVIOR", ReadConnectorSection},
    {"*MASS", ReadPreStepKeyword},
    {"*SPRING", ReadPreStepKeyword},
    {"*ROTARY INERTIA", ReadPreStepKeyword},
    {"*RIGID BODY", ReadRigidBody},
    {"*EQUATION", ReadEquation},
    {"*CLEARANCE", ReadPreStepKeyword},
    {"*SURFACE INTERACTION", ReadPreStepKeyword},
    {"*SURFACE BEHAVIOR", ReadPreStepKeyword},
    {"*GAP CONDUCTANCE", ReadPreStepKeyword},
    {"*TIE", ReadTie},
    {"*TIME POINTS", ReadPreStepKeyword},
    {"*MPC", ReadMpc},
    {"*CONTACT", ReadContact},
    {"*CONTACT PAIR", ReadContactPair},
    {"*CONTACT CONTROLS", ReadContactControls},
    {"*CONTOUR INTEGRAL", ReadContourIntegral},
    {"*COUPLING", ReadCoupling},
    {"*DISTRIBUTING COUPLING", ReadPreStepKeyword},
    {"*KINEMATIC COUPLING", ReadPreStepKeyword},
    {"*SHELL TO SOLID COUPLING", ReadPreStepKeyword},
    {"*END STEP", ReadEndStep},
    {"*ENDSTEP", ReadEndStep},
    {"*OUTPUT", ReadOutputRequest},
    {"*NODE OUTPUT", ReadOutputRequest},
    {"*ELEMENT OUTPUT", ReadOutputRequest},
    {"*CONTACT OUTPUT", ReadOutputRequest},
    {"*MODAL OUTPUT", ReadOutputRequest},
    {"*ENERGY OUTPUT", ReadOutputRequest},
    {"*RESTART", ReadOutputRequest},
    {"*FILE FORMAT", ReadOutputRequest},
    {"*NODE FILE", ReadOutputRequest},
    {"*EL FILE", ReadOutputRequest},
    {"*NODE PRINT", ReadOutputRequest},
    {"*EL PRINT", ReadOutputRequest},
    {"*MODAL PRINT", ReadOutputRequest},
    {"*PREPRINT", ReadOutputRequest},
};
const TableRow kGlobalTable[] = {
    {"*HEADING", HeadingHandler},     {"*SYSTEM", SystemHandler},       {"*PART", ReadPart},
    {"*END PART", ReadEndPart},       {"*ASSEMBLY", ReadAssembly},      {"*END ASSEMBLY", ReadEndAssembly},
    {"*INSTANCE", ReadInstance},      {"*END INSTANCE", ReadEndInstance}, {"*INCLUDE", ReadInclude},
    {"*LOAD CASE", ReadLoadCase},     {"*END LOAD CASE", ReadEndLoadCase}, {"*END", ReadEnd},
    {"*NODE", ReadNode},              {"*ELEMENT", ReadElement},        {"*NSET", ReadNset},
    {"*NCOPY", ReadNcopy},            {"*NMAP", ReadNmap},              {"*ELSET", ReadElset},              {"*TRANSFORM", ReadTransform},
    {"*STEP", ReadStep},
    {"*SURFACE", ReadSurface},        {"*ORIENTATION", ReadOrientation}, {"*DLOAD", ReadDload},
    {"*DSLOAD", ReadDsload},          {"*DSECURRENT", ReadDsecurrent},
    {"*MATERIAL", ReadMaterial},      {"*SOLID SECTION", ReadSolidSection},
    {"*MPC", ReadMpc},                {"*SURFACE INTERACTION", ReadPreStepKeyword},
};
const TableRow kMeshOnlyTable[] = {
    {"*HEADING", HeadingHandler}, {"*NODE", ReadNode}, {"*ELEMENT", ReadElement},
    {"*NSET", ReadNset},          {"*ELSET", ReadElset}, {"*SYSTEM", SystemHandler},
};

const char* const kMaterialOptions[] = {
    "*CONCRETE DAMAGED PLASTICITY", "*CONCRETE COMPRESSION HARDENING", "*CONCRETE TENSION STIFFENING",
    "*CONCRETE COMPRESSION DAMAGE", "*CONCRETE TENSION DAMAGE", "*CONDUCTIVITY", "*CYCLIC HARDENING",
    "*DAMAGE EVOLUTION", "*DAMAGE INITIATION", "*DAMAGE STABILIZATION", "*DAMPING", "*DEFORMATION PLASTICITY",
    "*DEPVAR", "*HYPERELASTIC", "*HYPOELASTIC", "*PLASTIC", "*POROUS BULK MODULI", "*POROUS ELASTIC",
    "*POROUS FAILURE CRITERIA", "*POROUS METAL PLASTICITY", "*SHEAR FAILURE", "*SPECIFIC HEAT", "*USER MATERIAL",
};

// ----- Pre-scan handlers: each records one declared name -----

void RecordName(AbaqusModelReader& reader, std::initializer_list<ParamDecl> decls, const char* param,
                Dict<String, int>& names)
{
    DeclareParams(reader.params, decls);
    const auto& values = ParseKeywordParams(reader.params, reader.prescanFiles, true);
    if (!HasParam(values, param)) return;
    const String name = ParamValue(values, param);
    if (name.IsEmpty() || names.Contains(name)) return;
    names.Insert(name, 0);
}

void PrescanNode(AbaqusModelReader& reader)
{
    RecordName(reader, {{"SYSTEM", 1}, {"NSET", 0}, {"INPUT", 0}}, "NSET", reader.prescanNodeSets);
}
void PrescanNset(AbaqusModelReader& reader)
{
    RecordName(reader, {{"NSET", 0}, {"GENERATE", 1}, {"UNSORTED", 1}, {"INSTANCE", 0}, {"INTERNAL", 1}}, "NSET",
               reader.prescanNodeSets);
}
void PrescanElement(AbaqusModelReader& reader)
{
    RecordName(reader, {{"TYPE", 1}, {"ELSET", 0}, {"INPUT", 0}}, "ELSET", reader.prescanElemSets);
}
void PrescanElset(AbaqusModelReader& reader)
{
    RecordName(reader, {{"ELSET", 0}, {"GENERATE", 1}, {"INSTANCE", 0}, {"INTERNAL", 1}}, "ELSET",
               reader.prescanElemSets);
}
void PrescanSurface(AbaqusModelReader& reader)
{
    RecordName(reader, {{"NAME", 0}, {"TYPE", 1}, {"INTERNAL", 1}}, "NAME", reader.prescanSurfaces);
}
// The stack enters every include line it can when it meets it; one it could not enter (no file
// field) is passed over, so that it is never met again without end.
void PrescanInclude(AbaqusModelReader& reader)
{
    if (reader.prescanFiles.IsIncludeLine()) reader.prescanFiles.PushBackLine();
}

// ----- Model structure keywords of the mesh -----

void HeadingHandler(AbaqusModelReader& reader)
{
    reader.blockKind = "HEADING";
    AbaqusFileStack& files = reader.files;
    String title;
    files.NextLine();
    while (!files.AtEnd() && files.Current().LineText()[0] != '*') {
        title += files.Current().LineText();
        files.NextLine();
    }
    files.PushBackLine();
    if (title.IsEmpty()) title = "Originally from Abaqus input";
    FemModel::SetStringValue(reader.current->modelValues, Names::kTitle, title);
}

void Unit(double v[3])
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i) v[i] = length > 0 ? v[i] / length : 0.0;
}

void Cross(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

double Real(AbaqusFileStack& files, int i) { return DeckNumbers::FiniteReal(files[i]); }

void SystemHandler(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    files.NextLine();
    if (files.NumValues() == 0) return;
    if (files.Current().LineText()[0] == '*') {
        reader.systemActive = false;
        files.PushBackLine();
        return;
    }
    if (files.NumValues() < 3) return;
    double origin[3] = {Real(files, 0), Real(files, 1), Real(files, 2)};
    double x[3] = {1, 0, 0};
    if (files.NumValues() == 6) {
        for (int i = 0; i < 3; ++i) x[i] = Real(files, 3 + i) - origin[i];
        Unit(x);
    }
    double y[3];
    double z[3] = {0, 0, 1};
    files.NextLine();
    if (files.AtEnd() || files.Current().LineText()[0] == '*') {
        files.PushBackLine();
        const double up[3] = {0, 0, 1};
        Cross(up, x, y);
        Unit(y);
    } else {
        double b[3];
        for (int i = 0; i < 3; ++i) b[i] = Real(files, i) - origin[i];
        Unit(b);
        Cross(x, b, z);
        Unit(z);
        Cross(z, x, y);
        Unit(y);
    }
    reader.systemActive = true;
    for (int i = 0; i < 3; ++i) {
        reader.systemOrigin[i] = origin[i];
        reader.systemMatrix[3 * i + 0] = x[i];
        reader.systemMatrix[3 * i + 1] = y[i];
        reader.systemMatrix[3 * i + 2] = z[i];
    }
}

// Appends `lines` to the string-list value `name`, made when missing.
void AppendStringList(FemModel::ValueDict& values, const char* name, const List<String>& lines)
{
    if (!values.Contains(name)) {
        FemModel::SetStringListValue(values, name, lines);
        return;
    }
    List<String>* stored = FemModel::GetStringListValue(values, name);
    for (const String& line : lines) stored->Append(line);
}

// Whether `text` names a keyword of the main table exactly (no abbreviation): such a line ends
// a captured block.
bool IsMainKeyword(AbaqusModelReader& reader, const String& first) { return reader.handlers.Contains(first.ToUpper()); }

}  // namespace

// ----- Parameters -----

void DeclareParams(KeywordParams& params, std::initializer_list<ParamDecl> decls)
{
    params.declared.Clear();
    for (const ParamDecl& decl : decls) params.declared.Insert(String(decl.name).ToUpper(), decl.kind);
}

namespace {

bool OnlyCapitals(const String& text)
{
    if (text.IsEmpty()) return false;
    for (const char* p = text.CStr(); *p != '\0'; ++p)
        if (*p < 'A' || *p > 'Z') return false;
    return true;
}

// The texts of a keyword line's fields are gathered in a growing buffer: appending to a String
// measures and copies it whole each time, which a line of many fields pays in its length squared.
void AppendField(std::string& text, const String& field)
{
    if (!text.empty()) text += ',';
    text.append(field.CStr(), static_cast<std::size_t>(field.Length()));
}

String WithoutBlanks(const String& text)
{
    String out = text;
    KTools::RemoveBlanks(out);
    return out;
}

}  // namespace

const Dict<String, String>& ParseKeywordParams(KeywordParams& params, AbaqusFileStack& files, bool strict)
{
    params.values.Clear();
    params.acceptedText = String();
    params.ignoredText = String();
    std::string accepted;
    std::string ignored;
    const int count = files.NumValues();
    for (int i = 1; i < count; ++i) {
        const String field = files[i];
        String name;
        String value;
        AbaqusSplitParameter(field, name, value);
        if (name.IsEmpty()) continue;
        name.MakeUpper();
        if (params.reserved != nullptr) {
            String word;
            switch (params.reserved->Name(name, word)) {
            case ReservedMap::Match::kAmbiguous:
                throw ReservedMap::Ambiguous(name);
            case ReservedMap::Match::kWord:
                name = word;
                break;
            case ReservedMap::Match::kNone:
                break;
            }
        }
        const int* kind = params.declared.Lookup(name);
        if (kind == nullptr) {
            // Blanks do not count in a keyword line: "LOADCASE" is the declared "LOAD CASE".
            const String compact = WithoutBlanks(name);
            for (auto it = params.declared.Begin(); it.Valid() && kind == nullptr; it.Next())
                if (WithoutBlanks(it.Key()) == compact) {
                    name = it.Key();
                    kind = &it.Value();
                }
        }
        if (kind == nullptr) {
            AppendField(ignored, field);
            continue;
        }
        if (!strict) {
            params.values.Insert(name, value);
            continue;
        }
        if (*kind == 1 && params.reserved != nullptr && !params.reserved->IsWord(value) && OnlyCapitals(value)) {
            String word;
            if (params.reserved->Find(value, word) == ReservedMap::Match::kWord) value = word;
        }
        params.values.Insert(name, value);
        AppendField(accepted, field);
    }
    params.acceptedText = String(accepted.c_str());
    params.ignoredText = String(ignored.c_str());
    return params.values;
}

bool HasParam(const Dict<String, String>& values, const char* name) { return values.Contains(name); }

String ParamValue(const Dict<String, String>& values, const char* name)
{
    const String* value = values.Lookup(name);
    return value != nullptr ? *value : String();
}

void ReplaceQuotesAndBlanks(String& name)
{
    if (name.Find('"') >= 0) name = AbaqusUnquoted(name);
    // A quoted name may hold what no unquoted name can: written back as it is, a comma would
    // cut it in two and a blank would be dropped.
    name.Replace(' ', '_');
    name.Replace('\t', '_');
    name.Replace(',', '_');
}

String ToModelName(const String& name)
{
    String out = name;
    out.Replace('.', '_');
    ReplaceQuotesAndBlanks(out);
    return out;
}

// ----- Placement and boundary codes -----

AbaqusInstancePlacement::AbaqusInstancePlacement(const double t[3], const double a[3], const double b[3],
                                                 double angleDegrees)
    : angle(angleDegrees)
{
    double u[3];
    for (int i = 0; i < 3; ++i) {
        translation[i] = t[i];
        axisA[i] = a[i];
        axisB[i] = b[i];
        u[i] = b[i] - a[i];
    }
    const bool samePoints = u[0] == 0 && u[1] == 0 && u[2] == 0;
    if (angleDegrees == 0 || samePoints) return;
    Unit(u);
    const double r = angleDegrees * M_PI / 180.0;
    const double c = std::cos(r);
    const double s = std::sin(r);
    const double k = 1 - c;
    const double m[9] = {
        u[0] * u[0] * k + c,        u[0] * u[1] * k - u[2] * s, u[0] * u[2] * k + u[1] * s,
        u[0] * u[1] * k + u[2] * s, u[1] * u[1] * k + c,        u[1] * u[2] * k - u[0] * s,
        u[0] * u[2] * k - u[1] * s, u[1] * u[2] * k + u[0] * s, u[2] * u[2] * k + c,
    };
    for (int i = 0; i < 9; ++i) rotation[i] = m[i];
}

void AbaqusBoundaryDofs(const String& code, List<int>& dofs)
{
    struct Row {
        const char* code;
        int dofs[6];
        int count;
    };
    static const Row rows[] = {
        {"ENCASTRE", {1, 2, 3, 4, 5, 6}, 6}, {"PINNED", {1, 2, 3}, 3}, {"XSYMM", {1, 5, 6}, 3},
        {"YSYMM", {2, 4, 6}, 3},             {"ZSYMM", {3, 4, 5}, 3},  {"XASYMM", {2, 3, 4}, 3},
        {"YASYMM", {1, 3, 5}, 3},            {"ZASYMM", {1, 2, 6}, 3}, {"1", {1}, 1},
        {"2", {2}, 1},                       {"3", {3}, 1},            {"4", {4}, 1},
        {"5", {5}, 1},                       {"6", {6}, 1},            {"11", {11}, 1},
    };
    for (const Row& row : rows) {
        if (!(code == row.code)) continue;
        for (int i = 0; i < row.count; ++i) dofs.Append(row.dofs[i]);
        return;
    }
    AbaqusModelReader::Warn("Unknown boundary condition code: %s", code.CStr());
}

// ----- Reader state -----

const FemModel::ValueDictPtr::PackedLayout* SolidTypeValues(const String& type, bool collapsedFace)
{
    for (const auto& layout : collapsedFace ? kCollapsedElementValueLayouts : kElementValueLayouts)
        if (type == layout.text) return &layout;
    return nullptr;
}

void AbaqusModelReader::Warn(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const String text = String::FormatV(KTools::Translate(format), args);
    va_end(args);
    KTools::Logger::Instance().Warning("%s", text.CStr());
}

AbaqusModelReader::AbaqusModelReader(AbaqusFileStack& stack, FemModel& target, int checkFlags, bool keepLoads)
    : model(&target), current(&target), files(stack), meshCheckFlags(checkFlags), keepCrackFaceLoads(keepLoads)
{
    for (const Types::Name& row : Types::kNames) elementNames.Insert(row.name, Types::ShapeIndex(row.type));
    for (const Types::Name& row : Types::kNames)
        if (row.heatTransfer) heatTransferNames.Insert(row.name, Types::ShapeIndex(row.type));
    prescanHandlers.Insert("*NSET", PrescanNset);
    prescanHandlers.Insert("*NODE", PrescanNode);
    prescanHandlers.Insert("*ELSET", PrescanElset);
    prescanHandlers.Insert("*ELEMENT", PrescanElement);
    prescanHandlers.Insert("*SURFACE", PrescanSurface);
    prescanHandlers.Insert("*INCLUDE", PrescanInclude);
    for (const TableRow& row : kMainTable) handlers.Insert(row.keyword, row.handler);
    reserved = ReservedMap::MakeReaderMap();
    params.reserved = reserved.get();
    for (const char* option : kMaterialOptions) materialOptions.Insert(option, 0);
}

AbaqusModelReader::~AbaqusModelReader() = default;

void AbaqusModelReader::InitGlobalModelTable()
{
    handlers.Clear();
    for (const TableRow& row : kGlobalTable) handlers.Insert(row.keyword, row.handler);
}

void AbaqusModelReader::InitMeshOnlyTable()
{
    handlers.Clear();
    for (const TableRow& row : kMeshOnlyTable) handlers.Insert(row.keyword, row.handler);
}

FemModel::IdSet* AbaqusModelReader::GetOrAddElemSet(const String& name)
{
    if (FemModel::IdSet* set = current->FindElemSet(name)) return set;
    return current->NewElemSet(name);
}

FemModel::LoadStep& AbaqusModelReader::CurrentLoadStep(FemModel* target)
{
    FemModel& stepModel = target != nullptr ? *target : *current;
    while (stepModel.loadSteps.Count() <= currentStep) stepModel.AddLoadStep();
    return *stepModel.GetLoadStep(currentStep);
}

void AbaqusModelReader::AddPassThroughBlock(const String& key, const List<String>& lines)
{
    FemModel::ValueDict& values = CurrentLoadStep().values.Ensure();
    FemModel::SetStringListValue(values, key, lines);
    AppendStringList(values, Names::kPassThroughBlocks, List<String>{key});
}

void AbaqusModelReader::AddStepBlock(const String& key, const List<String>& lines) { AddPassThroughBlock(key, lines); }

namespace {

// The keyword of the main table that `upper` is but for its blanks ("*SHELLSECTION" is *SHELL
// SECTION, a keyword with a handler that is no reserved word); `upper` itself when none is.
String TableKeywordOf(const String& upper)
{
    String compact = upper;
    KTools::RemoveBlanks(compact);
    for (const TableRow& row : kMainTable) {
        String key = row.keyword;
        KTools::RemoveBlanks(key);
        if (key == compact) return row.keyword;
    }
    return upper;
}

}  // namespace

String AbaqusModelReader::ResolveKeyword() { return ResolveKeywordText(files[0]); }

String AbaqusModelReader::ResolveKeywordText(const String& text) const
{
    const String first = text.ToUpper();
    String word;
    switch (reserved->Name(first, word)) {
    case ReservedMap::Match::kAmbiguous:
        throw ReservedMap::Ambiguous(first);
    case ReservedMap::Match::kWord:
        return word;
    case ReservedMap::Match::kNone:
        break;
    }
    return handlers.Contains(first) ? first : TableKeywordOf(first);
}

void CapturePassThroughBlock(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    List<String> lines;
    lines.Append(files.Line());
    const String keyword = files.NumValues() > 0 ? files[0] : String();
    // A *SPRING's first data line is blank for the spring types without degrees of freedom
    // (SPRINGA): lost, the stiffness would move onto the degrees-of-freedom line.
    const bool keepsBlankFirstLine = keyword.ToUpper() == "*SPRING";
    for (bool first = true;; first = false) {
        files.NextLine();
        if (files.AtEnd()) break;
        if (files.NumValues() == 0) continue;
        if (IsMainKeyword(reader, files[0])) {
            files.PushBackLine();
            break;
        }
        if (first && keepsBlankFirstLine && files.Current().BlankLinesBefore() > 0) lines.Append(String());
        lines.Append(files.Line());
    }
    FemModel& target = *reader.model;
    auto appendModelLines = [&target, &lines](const char* name) { AppendStringList(target.modelValues, name, lines); };
    const String& kind = reader.blockKind;
    if (kind == "HEADING" || kind == "PRESTEP" || kind == "CONTACT") {
        appendModelLines(kind.CStr());
    } else if (kind == "STEPBLOCK") {
        String name = keyword.CharAt(0) == '*' ? keyword.Substring(1, -1) : keyword;
        const String key = String::Format("abaqus_%s_%d", name.ToUpper().CStr(), reader.passThroughCounter);
        ++reader.passThroughCounter;
        reader.AddStepBlock(key, lines);
    } else {
        reader.blockKind = "UNKNOWN";
        appendModelLines("UNKNOWN");
    }
    if (!(reader.blockKind == "STEPBLOCK")) reader.blockKind = String();
}

void ReadInclude(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    if (files.IsIncludeLine()) {
        files.PushBackLine();
        return;
    }
    // An abbreviated keyword ("*INCL") or an include without a file field: the stack does not
    // enter it on its own.
    DeclareParams(reader.params, {{"INPUT", 0}});
    const auto& values = ParseKeywordParams(reader.params, files, true);
    const String name = ParamValue(values, "INPUT");
    if (name.IsEmpty()) {
        AbaqusModelReader::Warn("*INCLUDE without INPUT file ignored: %s", files.Line().CStr());
        return;
    }
    files.Open(name);
    // The dispatcher's next line is the include's first line.
    files.PushBackLine();
}

// ----- Passes -----

void AbaqusModelReader::PreScan(const String& fileName)
{
    prescanFiles.Open(fileName);
    while (!prescanFiles.AtEnd()) {
        // Only keyword lines select a handler; data lines are not split.
        if (prescanFiles.Current().LineText()[0] == '*' && prescanFiles.NumValues() > 0) {
            // The keyword as the main pass resolves it; one that is ambiguous ends the main
            // pass there, and names nothing here.
            String keyword;
            try {
                keyword = ResolveKeywordText(prescanFiles[0]);
            } catch (const ReservedMap::Ambiguous&) {
            }
            const AbaqusKeywordHandler* handler = prescanHandlers.Lookup(keyword);
            if (handler != nullptr) (*handler)(*this);
        }
        prescanFiles.NextLine();
    }
}

namespace {

void ReportFailure(const String& fileName, const String& detail)
{
    AbaqusModelReader::Warn("Error reading .inp file ");
    KTools::Logger::Instance().Warning("%s: %s", fileName.CStr(), detail.CStr());
}

}  // namespace

bool AbaqusModelReader::MainPass(int mode)
{
    const String mainFile = files.FileNames().Count() > 0 ? files.FileNames()[0] : String();
    current = model;
    currentStep = 0;
    structureLevel = kModelLevel;
    readMode = mode;
    while (!files.AtEnd()) {
        if (files.NumValues() > 0 && files.Current().LineText()[0] != '*' && !files[0].IsEmpty()) {
            // A data line that no keyword block takes (a node line of too few values, a stray
            // line): kept as text it would become data of another block when written back.
            Warn("Line outside any keyword block ignored: %s", files.Line().CStr());
        } else if (files.NumValues() > 0) {
            String keyword;
            try {
                keyword = ResolveKeyword();
            } catch (const ReservedMap::Ambiguous& ambiguous) {
                Warn("Ambiguous Keyword %s for: %s", ambiguous.text.CStr(), files.Line().CStr());
                return false;
            }
            // A real field that is no number, or no finite one, stops the read at its line.
            try {
                if (AtCrackFaceMarker()) {
                    // The crack-face contact this system wrote: made anew from the crack faces.
                    SkipCrackFaceContact();
                } else if (const AbaqusKeywordHandler* handler = handlers.Lookup(keyword)) {
                    // Blocks count as part of the heading only right after it: a block further down
                    // (a step, say) must not be written back in front of the nodes.
                    if (blockKind == "HEADING") blockKind = String();
                    passThroughRequest = 0;
                    currentMaterial = String();
                    (*handler)(*this);
                    if (passThroughRequest != 0) CapturePassThroughBlock(*this);
                } else if (!RouteMaterialKeyword(keyword)) {
                    // Any other keyword ends the open material and is kept as text.
                    CapturePassThroughBlock(*this);
                    currentMaterial = String();
                }
            } catch (const DeckNumbers::BadField& field) {
                files.Fail(field.Said());
            }
        }
        files.NextLine();
    }
    for (const ExtraNodeNumbers& note : extraNodeNumbers)
        Warn("*ELEMENT of type %s: %d elements give more than its %d node numbers; the first %d of each are read "
             "(element %d gives %d: %s)",
             note.type.CStr(), note.elements, note.nodeCount, note.nodeCount, note.firstId, note.firstNumbers,
             note.firstLine.CStr());
    if (solidElementsGiven > 0 && model->elems.Count() == 0) {
        // Every solid element was dropped: an empty mesh is no model of the deck.
        ReportFailure(mainFile, String::Format("not one of its %d solid elements was read", solidElementsGiven));
        return false;
    }
    if (current->nodes.Count() > 0 && current->elems.Count() > 0) {
        Finalise(mode);
    } else {
        // A model without solids is not finalised, but its nodes keep their *TRANSFORM, which
        // would otherwise be lost when the model is written; its surfaces are converted all
        // the same.
        ApplyTransformAssignments(*this);
        ConvertSurfaceFaces(*this);
    }
    return true;
}

void AbaqusModelReader::Finalise(int /*mode*/)
{
    FemModel& target = *model;
    if (meshCheckFlags != 0) {
        target.BuildNodeElemMap();
        List<int> badElems;
        List<int> badNodes;
        CheckMesh checker(target);
        const int status = checker.Run(meshCheckFlags, badElems, badNodes);
        if (status == 1) FemModel::SetStringValue(target.modelValues, Names::kStatusCheckFail, "yes");
        if (status == 2) FemModel::SetStringValue(target.modelValues, Names::kStatusCheckFail, "maybe");
        if (badElems.Count() > 0) {
            FemModel::IdSet* set = target.FindElemSet(Names::kCheckElems);
            if (set == nullptr) set = target.NewElemSet(Names::kCheckElems);
            set->AddIds(badElems, false);
        }
        if (badNodes.Count() > 0) {
            List<int> slivers;
            for (int node : badNodes) {
                for (int elem : target.nodeElemMap.Lookup(node)) slivers.Append(elem);
            }
            if (slivers.Count() > 0) {
                FemModel::IdSet* set = target.FindElemSet(Names::kSliverElems);
                if (set == nullptr) set = target.NewElemSet(Names::kSliverElems);
                set->AddIds(slivers, false);
            }
        }
    }
    ApplyTransformAssignments(*this);
    ConvertSurfaceFaces(*this);
    FemModel& model_ = *current;
    if (const FemModel::IdSet* zero = model_.FindNodeSetById(0)) {
        if (!(zero->name.ToLower() == FemModel::kAllNodesSetName)) Warn("all_nodes set should have ID=0");
    } else {
        model_.GetOrAddNodeSet(FemModel::kAllNodesSetName);
    }
    if (const FemModel::IdSet* zero = model_.elemSets.Lookup(0)) {
        if (!(zero->name.ToLower() == FemModel::kAllElemsSetName)) Warn("all_elements set should have ID=0");
    } else {
        model_.NewElemSet(FemModel::kAllElemsSetName);
    }
    // Sets defined by other sets become plain lists of ids.
    List<String> unions;
    for (auto it = model_.nodeSets.Begin(); it.Valid(); it.Next())
        if ((it.Value().flags & FemModel::IdSet::kUnion) != 0) unions.Append(it.Value().name);
    for (const String& name : unions) model_.FlattenNodeSetUnion(name);
    unions.Clear();
    for (auto it = model_.elemSets.Begin(); it.Valid(); it.Next())
        if ((it.Value().flags & FemModel::IdSet::kUnion) != 0) unions.Append(it.Value().name);
    for (const String& name : unions) model_.FlattenElemSetUnion(name);
    FinishSections(*this);
}

// ----- Entry points -----

namespace {

// The main pass of a read, the included files noted on a model read whole.
bool MainPassOf(AbaqusModelReader& reader, const AbaqusFileStack& files, FemModel& model, int readMode)
{
    const bool read = reader.MainPass(readMode);
    if (read) IncludeFiles::NoteIncludedFiles(model, files.FilesRead());
    return read;
}

}  // namespace

bool ReadAbaqusModelLeavingFailures(FemModel& model, const String& fileName, int readMode, int meshCheckFlags,
                                    bool keepCrackFaceLoads)
{
    AbaqusFileStack files;
    files.Open(fileName);
    AbaqusModelReader reader(files, model, meshCheckFlags, keepCrackFaceLoads);
    reader.PreScan(fileName);
    return MainPassOf(reader, files, model, readMode);
}

bool ReadAbaqusModel(FemModel& model, const String& fileName, int readMode, int meshCheckFlags,
                     bool keepCrackFaceLoads)
{
    AbaqusFileStack files;
    files.Open(fileName);
    AbaqusModelReader reader(files, model, meshCheckFlags, keepCrackFaceLoads);
    try {
        reader.PreScan(fileName);
    } catch (const std::bad_alloc&) {
        throw;  // running out of memory is no fault of the deck
    } catch (const KTools::WorkCancelled&) {
        throw;  // nor is the user's stop
    } catch (...) {  // any failure of the scan, foreign ones too: the deck is unreadable
        AbaqusModelReader::Warn("Error reading .inp file: %s", fileName.CStr());
        return false;
    }
    try {
        return MainPassOf(reader, files, model, readMode);
    } catch (const KTools::FileIterator::NumValuesExc& error) {
        AbaqusModelReader::Warn("Error reading .inp file ");
        KTools::Logger::Instance().Warning("\" %s \"", error.Line().CStr());
    } catch (const ReservedMap::Ambiguous& error) {
        ReportFailure(fileName, String::Format("ambiguous parameter %s in: %s", error.text.CStr(), files.Line().CStr()));
    } catch (const AbaqusFileStack::FileOpenError& error) {
        if (error.reason == AbaqusFileStack::FileOpenError::kCannotOpen)
            ReportFailure(fileName, String::Format("cannot open file %s", error.fileName.CStr()));
        else
            ReportFailure(fileName, error.Message());
    } catch (const AbaqusFileStack::FormatError& error) {
        // The error names the file and line itself (an include's, when the line is there).
        AbaqusModelReader::Warn("Error reading .inp file ");
        KTools::Logger::Instance().Warning("%s", error.Text().CStr());
    } catch (const KTools::ExceptBase& error) {
        ReportFailure(fileName, String::Format("%s in: %s", error.Message().CStr(), files.Line().CStr()));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        ReportFailure(fileName, String::Format("%s in: %s", error.what(), files.Line().CStr()));
    }
    return false;
}

bool ReadAbaqusGlobalModel(FemModel& model, const String& fileName)
{
    AbaqusFileStack files;
    files.Open(fileName);
    AbaqusModelReader reader(files, model, 0, false);
    reader.InitGlobalModelTable();
    const bool read = reader.MainPass(kAbaqusReadGlobal);
    if (read) IncludeFiles::NoteIncludedFiles(model, files.FilesRead());
    return read;
}

bool ReadAbaqusMeshOnly(FemModel& model, const String& fileName)
{
    AbaqusFileStack files;
    files.Open(fileName);
    AbaqusModelReader reader(files, model, 0, false);
    reader.InitMeshOnlyTable();
    // Only the six mesh keywords are read; everything else (materials, sections, conditions,
    // steps) would be captured as pass-through text and written again with every deck made
    // from this model, on top of the conditions the model is given later: a second copy of
    // each load and a section for a material the model may not define. Such text stays out of
    // the model, and the log says how much was left out.
    const int kept =
        model.modelValues.Contains("UNKNOWN") ? FemModel::GetStringListValue(model.modelValues, "UNKNOWN")->Count() : -1;
    const bool read = reader.MainPass(kAbaqusReadMeshOnly);
    if (read) IncludeFiles::NoteIncludedFiles(model, files.FilesRead());
    if (model.modelValues.Contains("UNKNOWN")) {
        List<String>* captured = FemModel::GetStringListValue(model.modelValues, "UNKNOWN");
        const int dropped = captured->Count() - std::max(kept, 0);
        if (kept < 0) model.modelValues.Remove("UNKNOWN");
        else {
            List<String> rest;
            for (int i = 0; i < kept; ++i) rest.Append((*captured)[i]);
            *captured = rest;
        }
        if (dropped > 0)
            KTools::Logger::Instance().Warning(KTools::Translate("Mesh-only read of %s: %d lines outside the mesh left out"),
                                               fileName.CStr(), dropped);
    }
    return read;
}
