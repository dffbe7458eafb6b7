#include "translators/ansys/reader/ansys_model_reader.hpp"

#include <cmath>

#include "ktools/base/except.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/io/file_iterator_cs.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"
#include "translators/ansys/reader/ansys_numbers.hpp"
#include "translators/common/deck_numbers.hpp"

namespace {

// The comment lines around the blocks the system itself writes into decks: on reading, such a
// block is skipped rather than read back as model data, and the model is marked instead.
constexpr const char* kCrackFaceContactStart = "/COM, CRACK FACE CONTACT PAIR CREATION - START";
constexpr const char* kCrackFaceContactEnd = "/COM, CRACK FACE CONTACT PAIR CREATION - END";
constexpr const char* kJIntegralStart = "/COM, macro for computing J integral";
constexpr const char* kJIntegralEnd = "/COM, end Jint macro";

// The handler of a line's first token in a keyword table, the token compared upper-cased (ASCII
// letters only, as String::ToUpper). Most lines of a deck are block records: the token is
// upper-cased into a local buffer, so no text is made per line.
const KeywordHandler* FindKeyword(const KeywordTable& table, const char* keyword, int length)
{
    if (length > 0 && StartsAsNumber(keyword[0])) return nullptr;
    constexpr int kBufferSize = 64;
    if (length >= kBufferSize) return table.Lookup(KTools::String(keyword, length).ToUpper());
    char upper[kBufferSize];
    for (int i = 0; i < length; ++i) {
        const char c = keyword[i];
        upper[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    upper[length] = '\0';
    return table.Lookup(upper);
}

}  // namespace

AnsysModelReader::AnsysModelReader(AnsysFileStack& inputStack, KTools::FemModel& targetModel, int meshCheckBits,
                                   bool extraLoadStepFilesFollow)
    : model(&targetModel), input(&inputStack), meshCheckFlags(meshCheckBits),
      hasExtraLoadStepFiles(extraLoadStepFilesFollow)
{
    BuildTypeTables();
    BuildKeywordTables();
}

AnsysModelReader::~AnsysModelReader() = default;

namespace {

// The ANSYS element types the reader takes, by class.
constexpr int kSolidTypes[] = {5,   45,  46,  62,  64,  65,  69,  70,  87,  90,  92,  95,  96,  97,
                               98,  117, 122, 123, 127, 128, 147, 148, 164, 185, 186, 187, 190, 200};
constexpr int kContactTypes[] = {170, 173, 174, 175, 177};
constexpr int kSurfaceTypes[] = {153, 154};

}  // namespace

void AnsysModelReader::BuildTypeTables()
{
    for (const int type : kSolidTypes) solidElemTypes.Insert(type);
    for (const int type : kContactTypes) contactElemTypes.Insert(type);
    for (const int type : kSurfaceTypes) surfaceElemTypes.Insert(type);

    // Shape index -> 1-based positions, in the ANSYS node list, of the nodes in the model's node
    // order for that shape (degenerate bricks give tetrahedra, pyramids and wedges).
    nodeOrderTables.Insert(1, {1, 2, 5, 3});                   // 4-node tetrahedron from an 8-node brick
    nodeOrderTables.Insert(2, {4, 3, 2, 1, 5});                // 5-node pyramid from an 8-node brick
    nodeOrderTables.Insert(3, {1, 3, 2, 5, 7, 6});             // 6-node wedge from an 8-node brick
    nodeOrderTables.Insert(4, {4, 1, 8, 5, 3, 2, 7, 6});       // 8-node brick
    nodeOrderTables.Insert(5, {1, 2, 4, 3, 5, 9, 8, 10, 6, 7});  // 10-node tetrahedron
    nodeOrderTables.Insert(6, {1, 2, 5, 3, 9, 18, 17, 19, 10, 12});  // 10-node tetrahedron from a 20-node brick
    nodeOrderTables.Insert(7, {4, 3, 2, 1, 5, 11, 10, 9, 12, 20, 19, 18, 17});  // 13-node pyramid from a 20-node brick
    nodeOrderTables.Insert(8, {1, 3, 2, 5, 7, 6, 12, 10, 9, 16, 14, 13, 17, 19, 18});  // 15-node wedge
    nodeOrderTables.Insert(9, {4, 1, 8, 5, 3, 2, 7, 6, 12, 16, 10, 14, 20, 17, 19, 18, 11, 9, 15, 13});  // 20-node brick

    // ANSYS property label -> (property kind bits of the material record, component).
    // Kinds: 1 elastic modulus, 2 major Poisson's ratio, 256 minor Poisson's ratio, 4 shear
    // modulus, 8 thermal expansion, 128 density.
    struct Label {
        const char* name;
        int kind;
        int component;
    };
    static constexpr Label kLabels[] = {
        {"EX", 1, 0},     {"EY", 1, 1},     {"EZ", 1, 2},     {"PRXY", 2, 0},   {"PRYZ", 2, 1},   {"PRXZ", 2, 2},
        {"NUXY", 256, 0}, {"NUYZ", 256, 1}, {"NUXZ", 256, 2}, {"GXY", 4, 0},    {"GYZ", 4, 1},    {"GXZ", 4, 2},
        {"ALPX", 8, 0},   {"ALPY", 8, 1},   {"ALPZ", 8, 2},   {"DENS", 128, 0},
    };
    for (const Label& label : kLabels)
        materialPropertyKinds.Insert(KTools::String(label.name), KTools::UPair<int>{label.kind, label.component});

    // ANSYS coordinate-system kinds 0 Cartesian, 1 cylindrical, 2 spherical are the model's own.
    for (const int kind : {0, 1, 2}) coordSysKinds.Insert(kind, kind);
}

void AnsysModelReader::RunPrescan()
{
    // The keyword is taken from the line text: most lines are block records, which are never
    // split into tokens here.
    while (!prescanInput.AtEnd()) {
        const char* keyword = nullptr;
        int length = 0;
        if (prescanInput.Current().PeekToken(0, keyword, length)) {
            const KeywordHandler* handler = FindKeyword(prescanTable, keyword, length);
            if (handler != nullptr) (*handler)(*this);
        }
        prescanInput.NextLine();
    }
}

void AnsysModelReader::RunMainPass(AnsysReadMode readMode)
{
    mode = readMode;
    if (mode == kAnsysReadExtraAfterOrdinary || mode == kAnsysReadExtraAfterOther) {
        // An extra load-step file holds solution data only.
        section = AnsysValueNames::kBcData;
        phase = kSolution;
    }
    while (!input->AtEnd()) {
        KeywordHandler handler = nullptr;
        const char* keyword = nullptr;
        int length = 0;
        if (input->Current().PeekToken(0, keyword, length)) {
            const KeywordHandler* found = FindKeyword(mainTable, keyword, length);
            if (found != nullptr) handler = *found;
        }
        if (handler != nullptr && AnsysMarkerIs(lastComment, kCrackFaceContactStart)) {
            SkipGeneratedBlock(kCrackFaceContactEnd, AnsysValueNames::kCrackFaceContact, "contact");
        } else if (handler != nullptr && AnsysMarkerIs(lastComment, kJIntegralStart)) {
            SkipGeneratedBlock(kJIntegralEnd, AnsysValueNames::kContourIntegral, "yes");
        } else {
            if (handler != nullptr) {
                ++handledLines;
                passThroughRequested = false;
                handler(*this);
                if (passThroughRequested) PassThroughBlock();
            } else {
                PassThroughBlock();
            }
            // Postprocessing commands are no model data: the rest of the deck is not read.
            if (phase == kPostprocessing) break;
        }
        input->NextLine();
    }
    CheckModelStatus(mode);
}

void AnsysModelReader::SkipGeneratedBlock(const char* endText, const char* valueName, const char* valueText)
{
    bool closed = false;
    while (!closed) {
        closed = AnsysMarkerIs(input->Current().LineText(), endText);
        input->NextLine();
        if (input->AtEnd()) break;
    }
    // Without its end line the block runs to the end of the deck, and everything after its
    // start is skipped: the user is told rather than left with a silently short model.
    if (!closed)
        KTools::Logger::Instance().Warning(KTools::Translate("No line \"%s\" ends the generated block: the rest of the deck was skipped"),
                                           endText);
    // The line after the block is left for the main pass, which advances to it.
    input->PushBackLine();
    if (!model->modelValues.Contains(valueName)) KTools::FemModel::SetStringValue(model->modelValues, valueName, valueText);
    lastComment = KTools::String();
}

void AnsysModelReader::OnCom()
{
    // "/COM,ANSYS RELEASE ..." heads every deck ANSYS writes; it is no comment of the user's.
    if (input->NumValues() >= 4 && input->Current()[2] == "RELEASE") return;
    lastComment = input->Current().LineText();
}

void AnsysModelReader::OnNoAction() {}

// ----- Blocks -----

int AnsysModelReader::DeclaredRecordCount(int index)
{
    AnsysFileIterator& head = input->Current();
    if (head.NumValues() <= index) return -1;
    const KTools::String& text = head[index];
    if (!IsAnsysIntText(text.CStr())) return -1;
    const int count = AnsysIntField(text.CStr());
    return count >= 0 ? count : -1;
}

int AnsysModelReader::IdField(const KTools::String& text)
{
    const KTools::String field = KTools::TrimBlanks(text);
    const char first = field.IsEmpty() ? '\0' : field.CharAt(0);
    const bool number = (first >= '0' && first <= '9') || first == '-' || first == '+';
    return number ? BlockIntField(field) : AnsysIntField(field.CStr());
}

int AnsysModelReader::BlockIntField(const char* text)
{
    int value = 0;
    if (!ParseAnsysIntText(text, value)) input->Fail(KTools::String::Format("field \"%s\" is not an integer", text));
    return value;
}

double AnsysModelReader::BlockRealField(const char* text, int nodeId)
{
    // A block record with letters, a cut-off exponent or two numbers run together in a field is
    // corrupted: its leading number would be some other value.
    try {
        return DeckNumbers::InRecord("node", nodeId, [text] { return AnsysFiniteAtof(text); });
    } catch (const DeckNumbers::BadField& field) {
        input->Fail(field.Said());
    }
}

void AnsysModelReader::CheckRecordCount(const char* blockName, int startLine, int declared, int records)
{
    if (declared < 0 || records >= declared) return;
    input->Fail(KTools::String::Format("%s from line %d declares %d records and holds %d", blockName, startLine, declared,
                                       records));
}

// ----- Read entry points -----

namespace {

// Runs one read and gives its failures their documented forms with one log line naming the
// file and the line: a missing field stays KTools::FileIterator::NumValuesExc, an element id
// the model cannot number becomes AnsysFileStack::FormatError. A read in which not a single
// line was a command of the deck (an empty file, binary data) is no deck and fails too.
template <class Read>
void GuardedRead(AnsysFileStack& input, Read&& read)
{
    try {
        read();
    } catch (const KTools::FileIterator::NumValuesExc& e) {
        KTools::Logger::Instance().Warning(KTools::Translate("%s, line %d: a field is missing: %s"), e.FileName().CStr(),
                                           e.LineNumber(), e.Line().CStr());
        throw;
    } catch (const KTools::FileIterator::LineTooLongExc& e) {
        KTools::Logger::Instance().Warning("%s", e.what());
        throw;
    } catch (const KTools::FemModel::ElemIdRangeError& e) {
        input.Fail(KTools::String::Format("element id %d is beyond the ids the model can number", e.ElemId()));
    } catch (const DeckNumbers::BadField& field) {
        // A real field the model keeps is no number, or no finite one.
        input.Fail(field.Said());
    }
}

// Fails a read whose main pass met no line with a handler.
void CheckSomethingRead(const AnsysModelReader& reader, const KTools::String& path)
{
    if (reader.handledLines > 0) return;
    AnsysFileStack::FormatError error(path, 0, "no ANSYS command found");
    KTools::Logger::Instance().Warning(KTools::Translate("%s: no ANSYS command found"), path.CStr());
    throw error;
}

}  // namespace

bool ReadAnsysModel(KTools::FemModel& model, const KTools::String& path, AnsysReadMode mode, int meshCheckFlags,
                    bool hasExtraLoadStepFiles)
{
    AnsysFileStack input;
    input.Open(path);
    AnsysModelReader reader(input, model, meshCheckFlags, hasExtraLoadStepFiles);
    // The pre-scan reads the deck a second time, from its first line and with its includes.
    reader.prescanAnalysisType = 0;
    reader.prescanInput.Open(path);
    GuardedRead(reader.prescanInput, [&] { reader.RunPrescan(); });
    GuardedRead(input, [&] { reader.RunMainPass(mode); });
    CheckSomethingRead(reader, path);
    IncludeFiles::NoteIncludedFiles(model, input.FilesRead());
    return true;
}

bool ReadAnsysGlobalModel(KTools::FemModel& model, const KTools::String& path)
{
    AnsysFileStack input;
    input.Open(path);
    const std::unique_ptr<AnsysModelReader> reader = AnsysModelReader::MakeGlobalModelReader(input, model);
    GuardedRead(input, [&] { reader->RunMainPass(kAnsysReadByWrapper); });
    CheckSomethingRead(*reader, path);
    IncludeFiles::NoteIncludedFiles(model, input.FilesRead());
    return true;
}

bool ReadAnsysMeshOnly(KTools::FemModel& model, const KTools::String& path)
{
    AnsysFileStack input;
    input.Open(path);
    const std::unique_ptr<AnsysModelReader> reader = AnsysModelReader::MakeMeshOnlyReader(input, model);
    GuardedRead(input, [&] { reader->RunMainPass(kAnsysReadMeshOnly); });
    CheckSomethingRead(*reader, path);
    IncludeFiles::NoteIncludedFiles(model, input.FilesRead());
    return true;
}

bool ReadAnsysExtraLoadStepFile(KTools::FemModel& model, const KTools::String& path, int loadStep,
                                AnsysReadMode mode)
{
    KEL_ASSERT(loadStep >= 0);
    AnsysFileStack input;
    input.Open(path);
    while (model.loadSteps.Count() < loadStep + 1) model.AddLoadStep();
    KTools::FemModel::SetStringValue(model.GetLoadStep(loadStep)->values.Ensure(), AnsysValueNames::kExtraLoadStepFile, path);

    AnsysModelReader reader(input, model, 0, false);
    // The loads of the file go to load step n: it counts as open, so no new step is made.
    reader.currentLoadStep = loadStep;
    reader.closedLoadStep = loadStep - 1;
    GuardedRead(input, [&] { reader.RunMainPass(mode); });
    IncludeFiles::NoteIncludedFiles(model, input.FilesRead());

    if (loadStep > 1) {
        // The pass may have appended load steps: the step is looked up again.
        const KTools::FemModel::LoadStep* step = model.GetLoadStep(loadStep);
        bool hasDisplacements = false;
        bool hasForces = false;
        bool hasPressures = false;
        for (int i = 0; i < step->conditionIds.Count(); ++i) {
            const KTools::FemModel::BoundCond* condition = step->GetBoundCond(i);
            if (condition == nullptr) continue;
            const int type = condition->type;
            hasDisplacements = hasDisplacements || (type >= 1 && type <= 3);
            hasForces = hasForces || (type >= 4 && type <= 9);
            hasPressures = hasPressures || (type >= 10 && type <= 12);
        }
        // A later step file that sets loads without deleting the earlier step's loads adds to
        // them in ANSYS; the user is told, the read goes on.
        auto lacks = [step](const char* name) { return !step->values || !step->values->Contains(name); };
        KTools::Logger& log = KTools::Logger::Instance();
        if (hasDisplacements && lacks(AnsysValueNames::kDeleteDisp))
            log.Warning("%s", KTools::Translate("Load step file has displacements, but no ddel found!"));
        if (hasForces && lacks(AnsysValueNames::kDeleteForce))
            log.Warning("%s", KTools::Translate("Load step file has forces, but no fdel found!"));
        if (hasPressures && lacks(AnsysValueNames::kDeleteSfe))
            log.Warning("%s", KTools::Translate("Load step file has pressure, but no sfedel found!"));
    }
    return true;
}

bool AnsysHasValidElementTypes(std::istream& stream)
{
    stream.clear();
    stream.seekg(0);
    KTools::FileIteratorCS it(stream);
    for (;;) {
        it.ReadLine();
        if (it.NumValues() == 0) return false;
        if (it.NumValues() < 3 || KTools::String(it[0]).ToUpper() != "ET") continue;
        const int type = AnsysIntField(it[2].CStr());
        for (const int known : kSolidTypes)
            if (known == type) return true;
        for (const int known : kContactTypes)
            if (known == type) return true;
        for (const int known : kSurfaceTypes)
            if (known == type) return true;
    }
}
