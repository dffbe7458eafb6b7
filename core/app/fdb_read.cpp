// Reopening an analysis from its database file: the command itself, with the open model and the
// session's values set aside so that a failure anywhere leaves them as they were and not half a
// model, and the reading
// of the finite-element files the caller names once the sections are in: the cracked mesh, the
// global model of a submodel, the uncracked mesh, the results, and what derives from them.
//
// Every name, those of the caller and those read from the file, is a path opened as given (or
// by its bare file name in the working directory for the uncracked mesh); nothing read here is
// handed to a shell or started.
#include <cctype>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "core/app/code_wrapper.hpp"
#include "core/app/fdb_read.hpp"
#include "core/app/kel_core.hpp"
#include "core/params/model_io_params.hpp"
#include "core/app/view_wrapper.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "coupling/model_merger.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/platform.hpp"
#include "ktools/io/timers.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/section_text.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"

namespace KCore {

using KTools::FemModel;
using KTools::List;
using KTools::String;

namespace {

constexpr int kUnsupportedModelType = 141;
constexpr int kNoMeshData = 144;
constexpr int kNoSubmodelNodeMap = 159;
constexpr int kMeshOfAnotherSave = 211;  // "The database and the mesh file are not of one save (%s)"
// Results of this type (group 0) are crack-face contact results.
constexpr int kContactResults = 8;
// A front whose flags carry this bit holds the fit data of the next growth step.
constexpr int kFrontFitBits = CrackFront::kFitParams;
// Database versions above this one must name their submodel's node map.
constexpr double kLastVersionWithoutNodeMap = 8.0;

using KTools::ScopedTimer;

// Opens a regular file only: a pipe or a folder would block or read as empty.
bool OpenRegular(std::ifstream& in, const String& name)
{
    if (name.Length() == 0 || !KTools::FileExists(name.CStr())) return false;
    in.open(name.CStr(), std::ios::binary);
    return static_cast<bool>(in);
}

std::unique_ptr<CodeWrapper> WrapperOrRefuse(int type, const String& name)
{
    std::unique_ptr<CodeWrapper> wrapper = CodeWrapper::Create(type);
    if (!wrapper) throw ExceptionBase(kUnsupportedModelType, name);
    return wrapper;
}

// A load step with nothing in it: no conditions and no value table.
bool IsEmptyLoadStep(const FemModel::LoadStep& step)
{
    return step.conditionIds.Count() == 0 && !step.values;
}

// The step number a database file's name carries: "<job>_STEP_<ddd>"; -1 for none.
int StepNumberOfName(const String& fileName)
{
    const std::string base = fileName.BaseName().ToUpper().CStr();
    const std::string::size_type at = base.find("_STEP_");
    if (at == std::string::npos || at == 0 || base.size() < at + 9) return -1;
    int number = 0;
    for (std::string::size_type i = at + 6; i < at + 9; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(base[i]))) return -1;
        number = number * 10 + (base[i] - '0');
    }
    return number;
}

}  // namespace

void KELCore::OpenFdbModel(const String& fileName, const String& origMeshFile, const List<KTools::FileName>& extraFiles,
                           const String& meshFile, const String& respFile, const String& globalFile)
{
    ScopedTimer timer("Read .fdb model", 0);
    KTools::Logger::Instance().Info("OpenFdbModel (%s)", fileName.CStr());
    List<String> extraNames;
    for (const KTools::FileName& extra : extraFiles) extraNames.Append(extra.name);
    // A refused open leaves the open model, and the session record, as they were: the file and
    // the lock of its case are checked before anything changes, and the command is recorded once
    // it has opened. The whole text is read once: the check of its own fingerprint and the
    // sections read the same bytes, whatever happens to the file meanwhile.
    std::string text;
    {
        std::ifstream file;
        if (!OpenRegular(file, fileName)) throw BadFilename(fileName);
        std::ostringstream whole;
        whole << file.rdbuf();
        text = whole.str();
    }
    HoldSessionLocks(fileName);
    // The open model, moved aside whole: an open that fails anywhere gives it back.
    const std::shared_ptr<ModelAside> openModel = SetModelAside();
    modelState = 0;

    // What the model reset keeps for the session but the file replaces: set aside, so that a
    // failed open gives them back too.
    struct SessionValues {
        std::unique_ptr<TemplateParams> templateParams;
        Units femUnits, displayUnits;
        std::unique_ptr<GrowthVariables> growthVariables;
        std::optional<double> defaultStepSize;
        KTools::Dict<String, String> stringAttributes;
        std::unique_ptr<KTools::FemResults> results;
        std::string views;
    } kept;
    if (templateParams) kept.templateParams = std::make_unique<TemplateParams>(*templateParams);
    kept.femUnits = femUnits;
    kept.displayUnits = displayUnits;
    if (growthVariables) kept.growthVariables = std::make_unique<GrowthVariables>(*growthVariables);
    kept.defaultStepSize = defaultStepSize;
    kept.stringAttributes = stringAttributes;
    kept.results = std::move(results);
    std::optional<ResultsSource> keptSource = std::move(resultsSource);
    resultsSource.reset();
    if (viewManager) {
        std::ostringstream views;
        viewManager->WriteViews(views);
        kept.views = views.str();
    }

    try {
        CheckDatabaseSeal(text, fileName);
        FdbReadRecords records;
        std::istringstream in(text);
        ReadFdbSections(in, fileName, origMeshFile, extraNames, records);
        ReadFdbModelFiles(fileName, origMeshFile, extraFiles, meshFile, respFile, globalFile, records);
        caseDatabase = fileName;
    } catch (...) {  // whatever ends the read: nothing half-loaded stays
        KeepSessionLocks(false, fileName);
        // Half a model would pass for a loaded one and the next command would run on it; the
        // model that was open comes back as it was, with the window that shows it. The restore
        // below reads the kept views as text: the user's stop that may have ended the read must
        // not stop it too.
        const KTools::CancelPollScope restoring(nullptr);
        PutModelBack(*openModel);
        templateParams = std::move(kept.templateParams);
        femUnits = kept.femUnits;
        displayUnits = kept.displayUnits;
        growthVariables = std::move(kept.growthVariables);
        defaultStepSize = kept.defaultStepSize;
        stringAttributes = kept.stringAttributes;
        results = std::move(kept.results);
        resultsSource = std::move(keptSource);
        if (viewManager && !kept.views.empty()) {
            std::istringstream views(kept.views);
            KTools::FileIterator it(views, 0);
            viewManager->ReadViews(it);
        }
        throw;
    }
    KeepSessionLocks(true, fileName);
    if (recordingOn) {
        recorder.BeginCommand("OpenFdbModel");
        recorder.AddFileArg(KParams::OpenFdbModelKeyword(KParams::kOfFileName), fileName);
        recorder.AddFileArg(KParams::OpenFdbModelKeyword(KParams::kOfOrigMeshFile), origMeshFile);
        if (globalFile.Length() > 0)
            recorder.AddFileArg(KParams::OpenFdbModelKeyword(KParams::kOfGlobalFile), globalFile);
        if (extraNames.Count() > 0)
            recorder.AddFileArg(KParams::OpenFdbModelKeyword(KParams::kOfExtraFiles), extraNames);
        recorder.AddFileArg(KParams::OpenFdbModelKeyword(KParams::kOfMeshFile), meshFile);
        if (respFile.Length() > 0) recorder.AddFileArg(KParams::OpenFdbModelKeyword(KParams::kOfRespFile), respFile);
        recorder.EndCommand();
    }
}

void KELCore::ReadFdbModelFiles(const String& fileName, const String& origMeshFile,
                                const List<KTools::FileName>& extraFiles, const String& meshFile,
                                const String& respFile, const String& globalFile, FdbReadRecords& records)
{
    auto& log = KTools::Logger::Instance();
    // The type check: a mesh in another code's format would be misread.
    const int analType = analysisMeta->analType;
    const String extension = meshFile.Extension().ToLower();
    if ((analType == kModelAbaqus && extension != "inp") || (analType == kModelAnsys && extension != "cdb")) {
        log.Error("%s", KTools::Translate("FE mesh file type mismatch"));
        throw FileReadError(fileName);
    }

    // The cracked mesh: the one saved with the database, or none. A save cut between its two
    // renames, or a mesh rewritten since, would otherwise open as one model with the database's
    // fronts and templates on another mesh.
    {
        // A save cut off between its two renames left the mesh of the unfinished save beside the
        // old database: the old database's own mesh, kept aside by the save, is taken back.
        const String meshRead =
            records.meshFingerprint ? TakeLastCompletePair(fileName, meshFile, *records.meshFingerprint) : meshFile;
        std::ifstream meshIn;
        if (!OpenRegular(meshIn, meshRead)) throw BadFilename(meshFile);
        if (records.meshFingerprint) {
            const std::optional<KTools::FileFingerprint> found = KTools::FingerprintOfFile(meshRead.CStr(), true);
            if (!found || *found != *records.meshFingerprint) {
                const String detail = String::Format(
                    "%s was saved with a mesh of %llu bytes, hash %s; %s holds %llu bytes, hash %s", fileName.CStr(),
                    static_cast<unsigned long long>(records.meshFingerprint->bytes),
                    records.meshFingerprint->HashText().c_str(), meshFile.CStr(),
                    static_cast<unsigned long long>(found ? found->bytes : 0),
                    found ? found->HashText().c_str() : "unreadable");
                throw ExceptionBase(kMeshOfAnotherSave, detail);
            }
        }
        stringAttributes.Insert(String("input_model_type"), meshFile.Extension());
        model = std::make_unique<FemModel>();
        std::unique_ptr<CodeWrapper> wrapper = WrapperOrRefuse(analType, meshFile);
        modelType = analType;
        const List<KTools::FileName> noExtras;
        std::unique_ptr<FemModel> read = wrapper->ReadModelWithExtras(meshRead, meshIn, &noExtras, 0, 0);
        if (!read) throw FileReadError(meshFile);
        model = std::move(read);
    }
    if (records.faceNodesRead) records.faceNodes.MakeModelSets(*model);
    modelState |= kStateMeshLoaded;
    analysisMeta->meshFile = meshFile;
    if (records.contactSeen) ApplyCrackFaceContact();
    if (sifCompParams) sifCompParams->do_midside_dc = analysisMeta->notQuarterPoint;

    const bool retainAutoCutSurf = (modelState & kAutoCutSurfNotRetained) == 0;
    {
        ScopedTimer geometry("Create model geometry and topology", 1);
        ApplyRetainedMarks(*model, retainAutoCutSurf);
        RebuildGeomRecon();
        model->RefreshFaceTables();
    }

    if (flawGeometry) {
        if ((flawGeometry->kind == FlawGeometry::kCrack || flawGeometry->kind == FlawGeometry::kNotch) &&
            records.templatesRead && !RebuildTemplateNodeSets(records.templates, records.coords, *model))
            log.Warning("%s", KTools::Translate("Template nodes in fdb inconsistent with FE data"));
        model->BuildCrackFaceTable();
    }
    modelName = fileName.BaseName();

    if (globalFile.Length() > 0) {
        ScopedTimer global("Read global model", 1);
        analysisMeta->globalFile = globalFile;
        if (extraFiles.Count() > 0) {
            List<String> names;
            for (const KTools::FileName& extra : extraFiles) names.Append(extra.name);
            analysisMeta->SetExtraModelFiles(names);
        }
        std::ifstream globalIn;
        if (OpenRegular(globalIn, globalFile)) {
            std::unique_ptr<CodeWrapper> wrapper = WrapperOrRefuse(origModelType, globalFile);
            globalModel = wrapper->ReadModel(globalFile, globalIn);
        }
        if (!globalModel) throw FileReadError(globalFile);
        if ((!nodeMap || nodeMap->Count() == 0) &&
            SectionText::ParseReal(records.version.Length() > 0 ? records.version : String("0")) >
                kLastVersionWithoutNodeMap)
            throw ExceptionBase(kNoSubmodelNodeMap, String());

        List<FemModel::LoadStep>& globalSteps = globalModel->loadSteps;
        if (globalSteps.Count() > 1 && IsEmptyLoadStep(globalSteps[globalSteps.Count() - 1]))
            globalSteps.Remove(globalSteps.Count() - 1);
        while (model->loadSteps.Count() < globalSteps.Count()) model->AddLoadStep();
        bool modal = false;
        for (int i = 1; i < globalSteps.Count(); ++i) {
            FemModel::LoadStep& step = model->loadSteps[i];
            FemModel::SetIntValue(step.values.Ensure(), "global_has_bcs", 1);
            if (globalSteps[i].values && globalSteps[i].values->Contains(String("modal_step"))) {
                FemModel::SetStringValue(step.values.Ensure(), "modal_step", "yes");
                modal = true;
            }
        }
        if (modal && crackGrowth) ConvertModalSteps(*crackGrowth);
    }

    if (origMeshFile.Length() > 0) {
        ScopedTimer original("Read original mesh model", 1);
        origModelName = origMeshFile;
        std::ifstream origIn;
        if (!OpenRegular(origIn, origModelName)) {
            // A model moved with its database: its bare name in the working directory.
            const String bare = origMeshFile.FileName();
            if (!OpenRegular(origIn, bare)) throw BadFilename(origModelName);
            origModelName = bare;
        }
        std::unique_ptr<CodeWrapper> wrapper = WrapperOrRefuse(origModelType, origModelName);
        {
            ScopedTimer reading("ReadModelFile", 2);
            List<KTools::FileName> extras;
            for (const String& name : extraModelFiles) extras.Append(KTools::FileName{name});
            origModelQueries.reset();  // they borrow the model about to be replaced
            origModel = wrapper->ReadModelWithExtras(origModelName, origIn, &extras, 0, 0);
        }
        if (!origModel) throw FileReadError(origModelName);
        if (origModel->nodes.Count() == 0 || origModel->elems.Count() == 0) {
            origModel.reset();
            throw ExceptionBase(kNoMeshData, origModelName.BaseName() + " not valid");
        }
        modelState |= kStateOrigFromFdb;
        if (legacyRetainFlags != 0) log.Warning("%s", KTools::Translate("Old retain filter flags are ignored"));

        if (globalModel) {
            ScopedTimer consistent("MakeSubmodelConsistent", 2);
            KTools::ModelMerger::IdDict retained;
            for (const int id : retainedNodes) retained.Insert(id, 0);
            List<int> matched;
            KTools::ModelMerger merger;
            merger.MatchNodes(*origModel, *globalModel, retained, matched);
            if (matched.Count() > 0) {
                FemModel::IdSet* set = origModel->GetOrAddNodeSet("AUTO_CUT_SURF");
                for (const int id : matched) set->AddId(id);
                FemModel::ValueDict& values = set->values.Ensure();
                if ((modelState & kAutoCutSurfNotRetained) != 0)
                    FemModel::SetStringValue(values, "retain_auto_cut_surf", "no");
            }
            wrapper->TransferLoadSteps(globalModel.get(), origModel.get());
        }
        {
            ScopedTimer retain("SetRetained", 2);
            ApplyRetainedMarks(*origModel, retainAutoCutSurf);
            origModel->RefreshFaceTables();
        }
        {
            ScopedTimer queries("MeshTools", 2);
            origModelQueries = std::make_unique<KTools::MeshTools>(KTools::MeshTools::Borrow{}, *origModel);
        }
        if (flawGeometry) {
            for (int i = 0; i < flawGeometry->anchor_nodes.Count(); ++i) {
                const FemModel::Node* node = origModel->FindNode(flawGeometry->anchor_nodes[i]);
                if (node == nullptr) continue;
                while (flawGeometry->anchor_points.Count() <= i) flawGeometry->anchor_points.Append(KTools::Vec3D());
                flawGeometry->anchor_points[i] = node->position;
            }
        }
    }

    if (model->nodeElemMap.Count() == 0) model->BuildNodeElemMap();
    {
        ScopedTimer tractions("Apply crack traction", 1);
        ApplyCrackTractions(false);
    }

    {
        ScopedTimer reading("Read results from file", 1);
        results = std::make_unique<KTools::FemResults>();
        std::unique_ptr<CodeWrapper> wrapper = CodeWrapper::Create(analType);
        if (respFile.Length() > 0 && wrapper) {
            // The results saved with the database, or none: another run's results of the same
            // mesh would open as this case and give its K. A save cut off before its database's
            // rename left the unfinished save's results: the kept ones are taken back.
            String resultsRead = respFile;
            if (records.resultsFingerprint)
                resultsRead = TakeLastCompletePair(fileName, respFile, *records.resultsFingerprint, "results");
            const std::optional<KTools::FileFingerprint> before = KTools::FingerprintOfFile(resultsRead.CStr(), true);
            if (records.resultsFingerprint && before && *before != *records.resultsFingerprint)
                throw ExceptionBase(kResultsOfAnotherSave,
                                    String::Format("%s was saved with results of %llu bytes, hash %s; %s holds %llu "
                                                   "bytes, hash %s",
                                                   fileName.CStr(),
                                                   static_cast<unsigned long long>(records.resultsFingerprint->bytes),
                                                   records.resultsFingerprint->HashText().c_str(), respFile.CStr(),
                                                   static_cast<unsigned long long>(before->bytes),
                                                   before->HashText().c_str()));
            // A results read drops the last crack step's fracture values as those of earlier
            // results; the database's values were computed from these very results and stay.
            std::optional<CrackStep> lastStep;
            if (crackGrowth && crackGrowth->steps.Count() > 0) lastStep = crackGrowth->steps[-1];
            try {
                results = wrapper->ReadResponse(resultsRead, model.get(), &modelState, this, true);
            } catch (...) {  // any failure of the response read, foreign ones too: unreadable
                results.reset();
                throw FileReadError(respFile);
            }
            if (lastStep && crackGrowth && crackGrowth->steps.Count() > 0) crackGrowth->steps[-1] = *lastStep;
            NoteResultsRead(respFile, resultsRead, before);
            // A database without its fingerprints (an earlier version's save) vouches for no
            // results: another run's of the same mesh would read as its own. Said here and again
            // by every command that reports K from them.
            if (!records.sealed) {
                const String why = String::Format(
                    "%s records no fingerprints (a database saved by an earlier version): the results read from %s "
                    "cannot be proven its own, and K computed from them may be another run's",
                    fileName.CStr(), respFile.CStr());
                log.Warning("%s", why.CStr());
                if (resultsSource) resultsSource->unproven = why;
            }
        }
    }
    analysisMeta->rsltFile = (modelState & kStateDisplacements) != 0 ? respFile : String();

    // Crack-face contact follows the results.
    if (sifCompParams && results) {
        const bool contactResults = results->HasResultType(kContactResults, 0);
        if (!sifCompParams->do_crack_face_contact && contactResults) {
            log.Warning("%s", KTools::Translate("Turning on the DoCrackFaceContact flag"));
            sifCompParams->do_crack_face_contact = true;
            sifCompParams->have_contact_data = true;
        } else if (sifCompParams->do_crack_face_contact && !contactResults) {
            sifCompParams->do_crack_face_contact = false;
            sifCompParams->have_contact_data = false;
        }
    }

    // The fronts to fit next: those of the last crack step that has any.
    if (crackGrowth) {
        frontFitData = std::make_unique<List<FitFrontParams::FitData>>();
        for (int s = crackGrowth->steps.Count() - 1; s >= 0 && frontFitData->Count() == 0; --s)
            for (const CrackFront& front : crackGrowth->steps[s].fronts)
                if ((front.mask & kFrontFitBits) != 0) frontFitData->Append(front.FitParams);
    }

    const int number = StepNumberOfName(fileName);
    if (number >= 0) currentStepNumber = number;
}

}  // namespace KCore
