// The reader frame: keyword tables, the two passes, pass-through text, the status check and the
// reading entries.
#include "translators/nastran/reader/nastran_model_reader.hpp"

#include <string_view>

#include "ktools/fem/id_set.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "mesh_common/check_mesh.hpp"
#include "translators/common/deck_numbers.hpp"
#include "ktools/fem/model_value_names.hpp"

namespace Names = ModelValueNames;

namespace {

using KTools::FemModel;
using KTools::String;

// Keywords registered plain and with the '*' of their large-field form.
void AddBoth(KTools::Dict<String, NastranModelReader::Handler>& table, std::initializer_list<const char*> keywords,
             NastranModelReader::Handler handler)
{
    for (const char* keyword : keywords) {
        table.Insert(keyword, handler);
        table.Insert(String(keyword) + "*", handler);
    }
}

const std::initializer_list<const char*> kSolidKeywords = {"CHEXA", "CPENTA", "CTETRA", "CPYRAM"};
const std::initializer_list<const char*> kNativeKeywords = {"CBAR",   "CBEAM",  "CBUSH",  "CELAS1", "CELAS2", "CELAS3",
                                                            "CELAS4", "CONM2",  "CROD",   "CQUAD4", "CQUAD8", "CQUADR",
                                                            "CTRIA3", "CTRIA6", "CTRIAR"};
// The bulk cards whose first field is a load set a LOAD combination may name.
const std::initializer_list<const char*> kLoadSetKeywords = {
    "FORCE",  "FORCE1",  "FORCE2", "MOMENT", "MOMENT1", "MOMENT2", "PLOAD",  "PLOAD1", "PLOAD2", "PLOAD4",
    "PLOADX1", "PLOADB3", "GRAV",  "ACCEL",  "ACCEL1",  "RFORCE",  "RFORCE1", "SPCD",  "SLOAD",  "FORCEAX",
    "MOMAX",  "PRESAX",  "QBDY1",  "QBDY2",  "QBDY3",   "QHBDY",   "QVOL",    "QVECT"};
const std::initializer_list<const char*> kCoordKeywords = {"CORD1C", "CORD1R", "CORD2C", "CORD2R", "CORD2S"};
const std::initializer_list<const char*> kPropertyKeywords = {"PSOLID", "PBAR",  "PBUSH", "PELAS",
                                                              "PROD",   "PBEAM", "PSHELL"};
const std::initializer_list<const char*> kMaterialKeywords = {"MAT1",  "MAT4",  "MAT5",    "MAT9",    "MAT11",  "MATT1",
                                                              "MATT4", "MATT9", "MATT11", "TABLEM1", "TABLEM2", "TABLEM3"};

// Whether a case-control line is a selection: its keyword followed by "=".
bool IsSelectionCommand(std::string_view line)
{
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string_view::npos) return false;
    i = line.find_first_of(" \t,=", i);
    if (i == std::string_view::npos) return false;
    i = line.find_first_not_of(" \t", i);
    return i != std::string_view::npos && line[i] == '=';
}

// Whether a bulk-data line's keyword field marks it as a continuation line: "+" or "*" first, a
// free-field line that begins with a comma, or a first field left blank.
bool IsContinuationKeyword(const String& keyword)
{
    const std::string_view text(keyword.CStr());
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos || text[first] == '+' || text[first] == '*' || text[first] == ',';
}

// The element set of that name, made when missing.
FemModel::IdSet* ElemSetNamed(FemModel& model, const char* name)
{
    if (FemModel::IdSet* set = model.FindElemSet(name)) return set;
    return model.NewElemSet(name);
}

}  // namespace

NastranModelReader::NastranModelReader(NastranFileStack& mainStackIn, FemModel& modelIn, int meshCheckFlagsIn)
    : model(modelIn), mainStack(mainStackIn), meshCheckFlags(meshCheckFlagsIn)
{
    // FE node j of an element is the NASTRAN grid at position table[j] (1-based).
    const struct {
        FemModel::ElemType type;
        std::initializer_list<int> positions;
    } orders[] = {
        {FemModel::kTet4, {1, 2, 4, 3}},
        {FemModel::kTet10, {1, 2, 4, 3, 5, 9, 8, 10, 6, 7}},
        {FemModel::kPyramid5, {4, 3, 2, 1, 5}},
        {FemModel::kPyramid13, {4, 3, 2, 1, 5, 8, 7, 6, 9, 13, 12, 11, 10}},
        {FemModel::kWedge6, {3, 2, 1, 6, 5, 4}},
        {FemModel::kWedge15, {3, 2, 1, 6, 5, 4, 8, 7, 9, 14, 13, 15, 12, 11, 10}},
        {FemModel::kBrick8, {4, 1, 8, 5, 3, 2, 7, 6}},
        {FemModel::kBrick20, {4, 1, 8, 5, 3, 2, 7, 6, 12, 20, 10, 18, 16, 13, 15, 14, 11, 9, 19, 17}},
        {FemModel::kTriangle3, {1, 2, 3}},
        {FemModel::kTriangle6, {1, 2, 3, 4, 5, 6}},
        {FemModel::kQuad4, {1, 2, 3, 4}},
        {FemModel::kQuad8, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& order : orders) {
        KTools::List<int> positions;
        for (int p : order.positions) positions.Append(p);
        nodeOrder.Insert(order.type, positions);
    }
    // The main pass reads every card the pre-scan reads: it alone reports.
    prescanStack.QuietInnerComments();
    RegisterPrescan();
    RegisterFull();
    ResetFrame();
    if (model.loadSteps.Count() == 0) model.AddLoadStep();
}

void NastranModelReader::ResetFrame()
{
    hasControlSection = false;
    inBulkData = false;
    sawSubcase = false;
    keepCard = 0;
    sectionName = String();
    currentLoadStep = 0;
}

void NastranModelReader::RegisterPrescan()
{
    prescanTable.Insert("BEGIN", &NastranModelReader::NoteBegin);
    prescanTable.Insert("SUBCASE", &NastranModelReader::NoteSubcase);
    AddBoth(prescanTable, {"GRID", "POINT"}, &NastranModelReader::PrescanGrid);
    AddBoth(prescanTable, kSolidKeywords, &NastranModelReader::PrescanSolidElem);
    AddBoth(prescanTable, {"CORD2C"}, &NastranModelReader::PrescanCoordSys);
    AddBoth(prescanTable, {"SPCADD"}, &NastranModelReader::PrescanSpcAdd);
    AddBoth(prescanTable, {"LOAD"}, &NastranModelReader::PrescanLoad);
    AddBoth(prescanTable, kLoadSetKeywords, &NastranModelReader::PrescanLoadSet);
    AddBoth(prescanTable, {"TLOAD1", "TLOAD2"}, &NastranModelReader::NoteTransientLoad);
    AddBoth(prescanTable, {"RLOAD1", "RLOAD2"}, &NastranModelReader::NoteFrequencyLoad);
    AddBoth(prescanTable, {"DLOAD"}, &NastranModelReader::PrescanDynamicLoad);
    prescanTable.Insert("EIGR", &NastranModelReader::NoteEigenMethod);
    prescanTable.Insert("EIGRL", &NastranModelReader::NoteEigenMethod);
}

void NastranModelReader::RegisterSetsAndMaterials()
{
    mainTable.Insert("SUBCASE", &NastranModelReader::ReadSubcase);
    mainTable.Insert("SET", &NastranModelReader::ReadCaseControlSet);
    AddBoth(mainTable, kPropertyKeywords, &NastranModelReader::ReadProperty);
    AddBoth(mainTable, kMaterialKeywords, &NastranModelReader::ReadMaterial);
    mainTable.Insert("SET1", &NastranModelReader::ReadSet);
    mainTable.Insert("SET3", &NastranModelReader::ReadSet);
    AddBoth(mainTable, {"DLOAD"}, &NastranModelReader::ReadDynamicLoad);
}

void NastranModelReader::AddConnections()
{
    AddBoth(mainTable, {"BCTSET"}, &NastranModelReader::ReadContactSet);
    AddBoth(mainTable, {"BCTADD"}, &NastranModelReader::ReadContactSetCombination);
    AddBoth(mainTable, {"BCTPARM", "BCTPARA"}, &NastranModelReader::ReadContactParameters);
    AddBoth(mainTable, {"BCRPARA"}, &NastranModelReader::ReadSurfaceParameters);
    AddBoth(mainTable, {"BCSET"}, &NastranModelReader::ReadContactSelection);
    AddBoth(mainTable, {"BSURFS", "BSURF"}, &NastranModelReader::ReadContactSurface);
    AddBoth(mainTable, {"BGSET"}, &NastranModelReader::ReadGlueSet);
    AddBoth(mainTable, {"BGADD"}, &NastranModelReader::ReadGlueSetCombination);
    AddBoth(mainTable, {"BGPARM"}, &NastranModelReader::ReadGlueParameters);
    AddBoth(mainTable, {"CYCSET"}, &NastranModelReader::ReadCyclicSet);
    AddBoth(mainTable, {"CYCADD"}, &NastranModelReader::ReadCyclicSetCombination);
    AddBoth(mainTable, {"CYCAXIS"}, &NastranModelReader::KeepCyclicAxis);
}

void NastranModelReader::RegisterFull()
{
    mainTable.Clear();
    mainTable.Insert("ID", &NastranModelReader::NoOperation);
    mainTable.Insert("DESC", &NastranModelReader::NoOperation);
    mainTable.Insert("SOL", &NastranModelReader::ReadSol);
    mainTable.Insert("TITLE", &NastranModelReader::ReadTitle);
    for (const char* keyword : {"PARAM", "TSTEP1", "TSTEP1*"}) mainTable.Insert(keyword, &NastranModelReader::KeepParameterCard);
    mainTable.Insert("K2GG", &NastranModelReader::KeepMatrixSelection);
    mainTable.Insert("P2G", &NastranModelReader::KeepMatrixSelection);
    mainTable.Insert("NLCNTL", &NastranModelReader::KeepNonlinearControl);
    mainTable.Insert("METHOD", &NastranModelReader::ReadMethod);
    RegisterSetsAndMaterials();
    AddBoth(mainTable, {"GRID", "POINT"}, &NastranModelReader::ReadGrid);
    AddBoth(mainTable, kSolidKeywords, &NastranModelReader::ReadSolidElem);
    AddBoth(mainTable, kNativeKeywords, &NastranModelReader::ReadNativeElem);
    // The scalar points of the scalar springs: kept with the elements.
    AddBoth(mainTable, {"SPOINT"}, &NastranModelReader::KeepScalarPoints);
    AddBoth(mainTable, kCoordKeywords, &NastranModelReader::ReadCoordSys);
    mainTable.Insert("OMIT", &NastranModelReader::ReadOmit);
    mainTable.Insert("ENDDATA", &NastranModelReader::ReadEnddata);
    AddBoth(mainTable, {"FORCE", "FORCE1", "FORCE2"}, &NastranModelReader::ReadForce);
    AddBoth(mainTable, {"MOMENT", "MOMENT1", "MOMENT2"}, &NastranModelReader::ReadMoment);
    AddBoth(mainTable, {"GRAV"}, &NastranModelReader::ReadGravity);
    AddBoth(mainTable, {"RFORCE"}, &NastranModelReader::ReadRotationalForce);
    AddBoth(mainTable, {"SPC", "SPC1", "SPCD"}, &NastranModelReader::ReadConstraint);
    AddBoth(mainTable, {"SPCADD"}, &NastranModelReader::ReadSpcAdd);
    AddBoth(mainTable, {"MPC"}, &NastranModelReader::ReadMpc);
    AddBoth(mainTable, {"TEMP"}, &NastranModelReader::ReadTemperature);
    // The case-control selection of a temperature set, TEMP or TEMPERATURE, bare or with the use
    // it is for (INITIAL, MATERIAL, LOAD, BOTH, the first two also by their first four letters).
    mainTable.Insert("TEMPERATURE", &NastranModelReader::ReadTemperature);
    for (const char* command : {"TEMP", "TEMPERATURE"})
        for (const char* use : {"(LOAD)", "(MATERIAL)", "(MATE)", "(BOTH)", "(INITIAL)", "(INIT)"})
            mainTable.Insert(String(command) + use, &NastranModelReader::ReadTemperature);
    AddBoth(mainTable, {"TEMPD"}, &NastranModelReader::ReadTemperatureDefault);
    AddBoth(mainTable, {"PLOAD", "PLOAD1", "PLOAD2", "PLOAD4"}, &NastranModelReader::ReadPressure);
    AddBoth(mainTable, {"LOAD"}, &NastranModelReader::ReadLoad);
    AddConnections();
    AddBoth(mainTable, {"RBE1", "RBE2", "RBE3", "RBAR"}, &NastranModelReader::ReadRigidElement);
    AddBoth(mainTable, {"BOLT", "BOLTFOR"}, &NastranModelReader::KeepBoltCard);
    AddBoth(mainTable, {"BOLTLD"}, &NastranModelReader::KeepBoltLoadSelection);
}

void NastranModelReader::RegisterGlobalModel()
{
    // The mesh with what a global model carries into the merged deck: its constraints, enforced
    // displacements and load combinations, bolts, and its contact, glue and cyclic connections.
    mainTable.Clear();
    RegisterSetsAndMaterials();
    mainTable.Insert("GRID", &NastranModelReader::ReadGrid);
    mainTable.Insert("GRID*", &NastranModelReader::ReadGrid);
    AddBoth(mainTable, kSolidKeywords, &NastranModelReader::ReadSolidElem);
    AddBoth(mainTable, kNativeKeywords, &NastranModelReader::ReadNativeElem);
    AddBoth(mainTable, {"SPC", "SPC1", "SPCD"}, &NastranModelReader::ReadConstraint);
    AddBoth(mainTable, {"LOAD"}, &NastranModelReader::ReadLoad);
    AddBoth(mainTable, {"SPCADD"}, &NastranModelReader::ReadSpcAdd);
    AddBoth(mainTable, {"BOLT", "BOLTFOR"}, &NastranModelReader::KeepBoltCard);
    AddBoth(mainTable, {"BOLTLD"}, &NastranModelReader::KeepBoltLoadSelection);
    AddConnections();
}

void NastranModelReader::RegisterMeshOnly()
{
    mainTable.Clear();
    mainTable.Insert("SET1", &NastranModelReader::ReadSet);
    mainTable.Insert("SET3", &NastranModelReader::ReadSet);
    mainTable.Insert("GRID", &NastranModelReader::ReadGrid);
    mainTable.Insert("GRID*", &NastranModelReader::ReadGrid);
    AddBoth(mainTable, kSolidKeywords, &NastranModelReader::ReadSolidElem);
    AddBoth(mainTable, {"CQUAD8", "CTRIA6", "CQUAD4", "CTRIA3", "CQUADR", "CTRIAR"}, &NastranModelReader::ReadNativeElem);
}

std::unique_ptr<NastranModelReader> NastranModelReader::MakeGlobalModelReader(NastranFileStack& mainStack,
                                                                              FemModel& model)
{
    auto reader = std::make_unique<NastranModelReader>(mainStack, model, 0);
    reader->RegisterGlobalModel();
    reader->ResetFrame();
    return reader;
}

std::unique_ptr<NastranModelReader> NastranModelReader::MakeMeshOnlyReader(NastranFileStack& mainStack, FemModel& model)
{
    auto reader = std::make_unique<NastranModelReader>(mainStack, model, 0);
    reader->RegisterMeshOnly();
    reader->ResetFrame();
    return reader;
}

void NastranModelReader::WarnAtCard(const char* text, const String& detail)
{
    // The main pass reads every card the pre-scan reads: it alone reports.
    if (stack == &prescanStack) return;
    KTools::Logger::Instance().Warning("%s, line %d: %s %s", stack->FileName().CStr(), stack->LineNumber(),
                                       KTools::Translate(text), detail.CStr());
}

// ----- Pre-scan -----

void NastranModelReader::NoteBegin()
{
    hasControlSection = true;
    prescanStack.SwitchToBulkData();
}

void NastranModelReader::NoteSubcase() { sawSubcase = true; }

void NastranModelReader::PrescanMeshCard(Handler handler)
{
    // A file without an executive and case-control section is bulk data from its first line;
    // the pre-scan learns that only at its end. A grid, solid element or coordinate system
    // stands in bulk data only, so its card switches the pre-scan over at once: read with the
    // command iterator, its fields would be split at the wrong places.
    if (!prescanStack.BulkDataMode()) {
        const String line = prescanStack.Top().Line();
        prescanStack.SwitchToBulkData();
        prescanStack.Top().PushBackText(line);
        prescanStack.Top().NextCard();
    }
    inBulkData = true;
    (this->*handler)();
    inBulkData = false;
}

void NastranModelReader::PrescanCombination(Handler handler)
{
    // A combination card may stand after the pressures and temperatures that are attached
    // through it while the main pass reads them: it is known in advance. In case control the
    // same keyword is a selection ("LOAD = n"), which the main pass reads; any other form
    // before a BEGIN card is bulk data of a file without one.
    if (!prescanStack.BulkDataMode() && IsSelectionCommand(prescanStack.Top().LineView())) return;
    PrescanMeshCard(handler);
}

void NastranModelReader::PrescanLoadSet()
{
    // In case control FORCE and ACCELERATION requests share a keyword with these cards
    // (FORCE = ALL, FORCE (PLOT) = ALL): only a bulk-data card defines a set. A card of a file
    // without a BEGIN card met before the pre-scan learnt that is bulk data as a grid is.
    if (!prescanStack.BulkDataMode()) {
        const String& base = prescanStack.Top().BaseKeyword();
        if (IsSelectionCommand(prescanStack.Top().LineView()) || base == "FORCE" || base == "MOMENT" || base == "ACCEL") {
            prescanStack.Top().SkipCard();
            return;
        }
    }
    PrescanMeshCard(&NastranModelReader::NoteLoadSet);
}

void NastranModelReader::NoteLoadSet()
{
    const KTools::List<String>& fields = stack->Top().ReadFields(1);
    if (fields[0] == "=") return;
    definedLoadSets.Insert(ParseNastranInt(fields[0]), 0);
}

void NastranModelReader::RunHandler(NastranFileStack& cards, Handler handler)
{
    // A real field that is no number, or no finite one, stops the read at its card.
    try {
        (this->*handler)();
    } catch (const DeckNumbers::BadField& field) {
        cards.Fail(field.Said());
    }
}

void NastranModelReader::PreScan(const String& fileName)
{
    stack = &prescanStack;
    prescanStack.Open(fileName);
    prescanStack.ReadFirstCard();
    while (!prescanStack.Finished()) {
        const Handler* handler = prescanTable.Lookup(prescanStack.Top().Keyword());
        if (handler != nullptr)
            RunHandler(prescanStack, *handler);
        else
            prescanStack.Top().SkipCard();
        prescanStack.NextCard();
    }
    sectionName = String();
}

// ----- Main pass -----

bool NastranModelReader::IsBeginBulk()
{
    if (!(mainStack.Top().Keyword() == "BEGIN")) return false;
    const KTools::List<String>& fields = mainStack.Top().ReadFields(-1);
    return fields.Count() > 0 && fields[0].ToUpper() == "BULK";
}

void NastranModelReader::MainPass(int mode)
{
    if (mainTable.Contains("LOAD")) CheckLoadCombinations();
    stack = &mainStack;
    readMode = mode;
    inBulkData = !hasControlSection;
    if (!sawSubcase) {
        // A file without subcases puts its cards in load step 1; step 0 is the model's base.
        currentLoadStep = 1;
        if (model.loadSteps.Count() <= 1) model.AddLoadStep();
    }
    if (inBulkData) mainStack.SwitchToBulkData();
    mainStack.ReadFirstCard();
    while (!mainStack.Finished()) {
        const String& keyword = mainStack.Top().Keyword();
        if (keyword == "BEGIN") {
            if (IsBeginBulk()) {
                inBulkData = true;
                sectionName = "BEGINBULK";
                mainStack.SwitchToBulkData();
            } else {
                StorePassThrough();
            }
        } else if (const Handler* handler = mainTable.Lookup(keyword)) {
            keepCard = 0;
            RunHandler(mainStack, *handler);
            if (keepCard != 0) StorePassThrough();
        } else if (inBulkData && IsContinuationKeyword(keyword) && mainStack.Top().NumValues() > 0) {
            // A continuation line no card stands before (or whose mark no card before it
            // gave): it belongs to nothing that could carry it.
            KTools::Logger::Instance().Warning("%s, line %d: %s", mainStack.FileName().CStr(), mainStack.LineNumber(),
                                               KTools::Translate("continuation line without a card before it ignored"));
        } else {
            StorePassThrough();
        }
        mainStack.NextCard();
    }
    StatusCheck();
}

void NastranModelReader::ReadEnddata()
{
    // Reading goes on: cards after ENDDATA are still dispatched.
    inBulkData = false;
    sectionName = "ENDDATA";
}

void NastranModelReader::StorePassThrough()
{
    if (sectionName.IsEmpty()) {
        // No section keeps the card: it is dropped, with its continuation lines, and said so.
        if (inBulkData && mainStack.Top().NumValues() > 0) {
            KTools::Logger::Instance().Warning("%s, line %d: %s %s", mainStack.FileName().CStr(), mainStack.LineNumber(),
                                               KTools::Translate("card not kept, dropped:"),
                                               mainStack.Top().Keyword().CStr());
            mainStack.Top().SkipCard();
        }
        return;
    }
    // A blank line carries nothing, as inside a kept block: kept where a handled card left a
    // section open, it was written back but dropped again by the next read.
    if (mainStack.Top().NumValues() == 0) return;
    const String section = sectionName;
    KTools::List<String> lines;
    NastranFileIterator* top = &mainStack.Top();
    lines.Append(top->Line());
    top->NextCard();
    bool endedWithFile = true;   // the collection ran to the end of the file it started in
    while (!mainStack.Finished()) {
        top = &mainStack.Top();
        const String& keyword = top->Keyword();
        if (top->NumValues() == 0) {
            // blank line: passed over
        } else if (keyword == "BEGIN") {
            const KTools::List<String>& fields = top->ReadFields(-1);
            if (fields.Count() > 0 && fields[0].ToUpper() == "BULK") {
                inBulkData = true;
                sectionName = "BEGINBULK";
                mainStack.SwitchToBulkData();
                endedWithFile = false;
                break;
            }
        } else if (keyword == "INCLUDE" || mainTable.Contains(keyword)) {
            mainStack.PushBackCurrentLine();
            endedWithFile = false;
            break;
        } else if (keyword.Substring(0, 11) == "GROUNDCHECK") {
            lines.Append(top->Line());
            const String line = top->Line();
            if (line.Length() > 0 && line.CharAt(line.Length() - 1) == ',') {
                top->NextCard();
                if (mainStack.Finished()) break;
                lines.Append(top->Line());
            }
        } else {
            lines.Append(top->Line());
        }
        top->NextCard();
    }

    if (section == "SUBCASE") {
        if (currentLoadStep < model.loadSteps.Count()) {
            FemModel::ValueDict& values = model.loadSteps[currentLoadStep].values.Ensure();
            // The first kept card of a step creates its list.
            if (values.Contains("SUBCASE"))
                FemModel::GetStringListValue(values, "SUBCASE")->AppendList(lines);
            else
                FemModel::SetStringListValue(values, "SUBCASE", lines);
        } else {
            KTools::Logger::Instance().Warning(KTools::Translate("%s not saved as pass-through data"), section.CStr());
        }
        return;
    }
    if (model.modelValues.Contains(section)) {
        FemModel::GetStringListValue(model.modelValues, section)->AppendList(lines);
    } else {
        FemModel::SetStringListValue(model.modelValues, section, lines);
    }
    // An included file that ends inside a kept block leaves the block open: the including file's
    // next unhandled cards belong to it and would otherwise be dropped.
    const bool includeEnded = endedWithFile && mainStack.Depth() > 1;
    if (sectionName == section && !includeEnded) sectionName = String();
}

// ----- Status check -----

void NastranModelReader::StatusCheck()
{
    if (meshCheckFlags != 0) {
        model.BuildNodeElemMap();
        KTools::List<int> elemIds;
        KTools::List<int> nodeIds;
        int result = 0;
        {
            CheckMesh check(model);
            result = check.Run(meshCheckFlags, elemIds, nodeIds);
        }
        if (result == 1) FemModel::SetStringValue(model.modelValues, Names::kStatusCheckFail, "yes");
        if (result == 2) FemModel::SetStringValue(model.modelValues, Names::kStatusCheckFail, "maybe");
        if (elemIds.Count() > 0) ElemSetNamed(model, Names::kCheckElems)->AddIds(elemIds, false);
        if (nodeIds.Count() > 0) {
            FemModel::IdSet* slivers = ElemSetNamed(model, Names::kSliverElems);
            KTools::List<int> users;
            for (const int node : nodeIds) {
                const std::span<const int> elems = model.nodeElemMap.Lookup(node);
                users.Clear();
                for (const int elem : elems) users.Append(elem);
                if (!elems.empty()) slivers->AddIds(users, false);
            }
        }
    }
    // The finishing steps of the card families, in their fixed order.
    ConvertForcesAndMoments();
    ConvertPloads();
    ConvertConstraints();
    ConvertRotationGrids();
    MergeOmittedTetPairs();
    BuildContactsAndTies();
    CheckSectionsMaterials();
    RemoveEmptySets();
}

// ----- Entries -----

bool ReadNastranModel(std::istream& /*stream*/, FemModel& model, const String& fileName, int readMode,
                      int meshCheckFlags)
{
    NastranFileStack stack;
    stack.Open(fileName);
    NastranModelReader reader(stack, model, meshCheckFlags);
    reader.PreScan(fileName);
    reader.MainPass(readMode);
    IncludeFiles::NoteIncludedFiles(model, stack.FilesRead());
    return true;
}

bool ReadNastranGlobalModel(std::istream& /*stream*/, FemModel& model, const String& fileName)
{
    NastranFileStack stack;
    stack.Open(fileName);
    const std::unique_ptr<NastranModelReader> reader = NastranModelReader::MakeGlobalModelReader(stack, model);
    reader->PreScan(fileName);
    reader->MainPass(NastranModelReader::kGlobalModelMode);
    IncludeFiles::NoteIncludedFiles(model, stack.FilesRead());
    return true;
}

bool ReadNastranMeshOnly(std::istream& /*stream*/, FemModel& model, const String& fileName)
{
    NastranFileStack stack;
    stack.Open(fileName);
    const std::unique_ptr<NastranModelReader> reader = NastranModelReader::MakeMeshOnlyReader(stack, model);
    reader->PreScan(fileName);
    reader->MainPass(NastranModelReader::kMeshOnlyMode);
    IncludeFiles::NoteIncludedFiles(model, stack.FilesRead());
    return true;
}
