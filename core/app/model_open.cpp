// Opening a model without a database file: a new analysis from an uncracked mesh or deck (perhaps
// a submodel of a global model) or from a model in memory, and the uncracked model restored
// before a new flaw.
//
// Every file name is a path opened as given (never handed to a shell); the mesh, the global
// model, the extra files and the retained-nodes file are opened as regular files first, so a
// name that does not open is refused with BadFilename before anything is read.
#include <fstream>
#include <memory>
#include <optional>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "core/params/model_io_params.hpp"
#include "coupling/fem_model_adapters.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "coupling/model_merger.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "fracture/fatigue/mission_file.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/file_fingerprint.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/timers.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/retained_nodes_file.hpp"
#include "records/fronts/crack_front_ids.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"

namespace KCore {

using KTools::FemModel;
using KTools::List;
using KTools::String;

namespace {

// Codes of the core's exception message table raised here.
constexpr int kUnsupportedModelType = 141;
constexpr int kNoMeshData = 144;
constexpr int kBadMeshData = 147;

// State bits the command arguments set.
constexpr std::int32_t kRetainOldFronts = 0x400000;
constexpr std::int32_t kCutSurfNotRetained = 0x800000;

// All mesh checks of the readers.
constexpr int kAllMeshChecks = 31;

// Surface models whose reconstruction comes from their surface elements.
constexpr int kSurfaceModelA = 1024;
constexpr int kSurfaceModelB = 8192;

using KTools::ScopedTimer;


}  // namespace

void KELCore::OpenMeshModel(int modelType, const String& fileName, const String& globalName,
                            const List<KTools::FileName>& extraFiles, const List<int>& retainedNodesIn,
                            const String& retainedNodesFile, bool retainOldFronts, FemModel* memModel,
                            FemModel* memGlobalModel, bool retainAutoCutSurf, bool buildGeometry, bool checkInputMesh)
{
    ScopedTimer timer("Read mesh model");
    KTools::Logger::Instance().Info("OpenMeshModel (%s)", fileName.CStr());
    if (recordingOn) {
        recorder.BeginCommand("OpenMeshModel");
        recorder.AddRawArg(KParams::OpenMeshModelKeyword(KParams::kOmModelType),
                           RecordedModelTypeName(modelType), Recorder::STRING);
        recorder.AddFileArg(KParams::OpenMeshModelKeyword(KParams::kOmFileName), fileName);
        if (globalName.Length() > 0)
            recorder.AddFileArg(KParams::OpenMeshModelKeyword(KParams::kOmGlobalName), globalName);
        if (extraFiles.Count() > 0) {
            List<String> names;
            for (const KTools::FileName& f : extraFiles) names.Append(f.name);
            recorder.AddFileArg(KParams::OpenMeshModelKeyword(KParams::kOmExtraFiles), names);
        }
        if (retainedNodesIn.Count() > 0)
            recorder.AddArg(KParams::OpenMeshModelKeyword(KParams::kOmRetainedNodes), retainedNodesIn);
        else if (retainedNodesFile.Length() > 0)
            recorder.AddFileArg(KParams::OpenMeshModelKeyword(KParams::kOmRetainedNodesFile), retainedNodesFile);
        if (retainOldFronts) recorder.AddArg(KParams::OpenMeshModelKeyword(KParams::kOmRetainOldFronts), true);
        if (!retainAutoCutSurf && globalName.Length() > 0)
            recorder.AddArg(KParams::OpenMeshModelKeyword(KParams::kOmRetainAutoCutSurf), false);
        recorder.EndCommand();
    }
    ResetState();
    ReleaseSessionLocks();  // the database that was open is closed
    modelState = 0;
    try {
        // Retained nodes: the list given, else the file's ids (its errors name the line), each
        // of them a node of the model once that is read.
        std::optional<RetainedNodesFile> retainedFile;
        if (retainedNodesIn.Count() > 0) {
            retainedNodes = retainedNodesIn;
        } else if (retainedNodesFile.Length() > 0) {
            std::ifstream in;
            OpenInputFile(in, retainedNodesFile);
            retainedFile = RetainedNodesFile::Read(in, retainedNodesFile);
            retainedNodes = retainedFile->ids;
        }
        if (retainOldFronts) modelState |= kRetainOldFronts;
        if (!retainAutoCutSurf && globalName.Length() > 0) modelState |= kCutSurfNotRetained;
        const int meshChecks = checkInputMesh ? kAllMeshChecks : 0;

        std::unique_ptr<CodeWrapper> wrapper = CodeWrapper::Create(modelType);

        if (globalName.Length() > 0) {
            if (memGlobalModel != nullptr) {
                globalModel = std::make_unique<FemModel>(*memGlobalModel);
            } else {
                std::ifstream in;
                OpenInputFile(in, globalName);
                if (!wrapper) throw ExceptionBase(kUnsupportedModelType, fileName);
                globalModel = wrapper->ReadModel(globalName, in);
                if (!globalModel) throw FileReadError(globalName);
            }
        }

        for (const KTools::FileName& extra : extraFiles) {
            CheckOpens(extra.name);
            extraModelFiles.Append(extra.name);
        }

        std::ifstream meshIn;
        OpenInputFile(meshIn, fileName);
        std::optional<ScopedTimer> readTimer(std::in_place, "Read the model deck", 1);
        if (memModel != nullptr) {
            model = std::make_unique<FemModel>(*memModel);
        } else {
            if (!wrapper) throw ExceptionBase(kUnsupportedModelType, fileName);
            List<KTools::FileName> extras;
            for (const String& name : extraModelFiles) extras.Append(KTools::FileName{name});
            model = wrapper->ReadModelWithExtras(fileName, meshIn, &extras, 0, meshChecks);
            if (!model) throw FileReadError(fileName);
            if (!model->AllElemNodesExist()) {
                KTools::Logger::Instance().Warning("%s", "Mesh is missing nodes");
                throw FileReadError(fileName);
            }
            if (model->materials.Count() == 0 || !model->HasElasticData()) {
                KTools::Logger::Instance().Warning("%s", "Elastic modulus or Poisson ratio missing");
                throw FileReadError(fileName);
            }
            if (model->DensitiesDiffer()) KTools::Logger::Instance().Warning("%s", "Densities differ in materials");
        }
        meshIn.close();
        readTimer.reset();

        if (model && model->elems.Count() < 1) model.reset();
        if (!model) throw ExceptionBase(kNoMeshData, String());
        if (retainedFile)
            for (int i = 0; i < retainedFile->ids.Count(); ++i)
                if (model->FindNode(retainedFile->ids[i]) == nullptr) throw retainedFile->NodeNotInModel(i);

        this->modelType = modelType;

        if (globalName.Length() > 0) {
            if (!wrapper) throw ExceptionBase(kUnsupportedModelType, fileName);
            KTools::ModelMerger::IdDict retained;
            for (const int id : retainedNodes) retained.Insert(id, 0);
            List<int> matched;
            KTools::ModelMerger merger;
            merger.MatchNodes(*model, *globalModel, retained, matched);
            if (matched.Count() > 0) {
                const char* setName = retainAutoCutSurf ? "AUTO_CUT_SURF" : "UNRETAINED_SURF";
                model->RemoveNodeSetByName(setName);
                FemModel::IdSet* set = model->GetOrAddNodeSet(setName);
                for (const int id : matched) set->AddId(id);
                if (retainAutoCutSurf) FemModel::SetStringValue(set->values.Ensure(), "retain_auto_cut_surf", "yes");
            }
            wrapper->TransferLoadSteps(globalModel.get(), model.get());
        }

        SetUpOpenedModel(modelType, fileName.BaseName(), fileName, globalName, retainAutoCutSurf, buildGeometry);
    } catch (...) {  // whatever ends the open: nothing of it stays, then passed on
        // A half-opened model would pass for a loaded one: nothing of it stays.
        ResetState();
        modelState = 0;
        throw;
    }
}

void KELCore::SetUpOpenedModel(int modelType, const String& name, const String& origName, const String& globalName,
                               bool retainAutoCutSurf, bool buildGeometry)
{
    this->modelType = modelType;
    ApplyRetainedMarks(*model, retainAutoCutSurf);

    modelName = name;
    origModelName = origName;
    origModelType = modelType;
    // Every pass of the open walks the element and node tables in their order: entries read
    // one by one lie scattered in memory against that order until laid out anew (the nodes once
    // the mid-side nodes are in). Nothing holds a record of the model yet.
    {
        ScopedTimer stage("Complete to quadratic elements", 1);
        model->elems.LayOutInWalkOrder();
        model->CompleteToQuadratic();
    }
    {
        // The rest of the model's RefreshFaceTables.
        ScopedTimer stage("Map nodes to elements", 1);
        model->BuildNodeElemMap();
        model->BuildCrackFaceTable();
        model->nodes.LayOutInWalkOrder();
    }

    std::optional<ScopedTimer> copyTimer(std::in_place, "Keep the uncracked model", 1);
    origModel = std::make_unique<FemModel>(*model);
    // The point queries answer for the uncracked model; they hold on to the copy that stays.
    origModelQueries = std::make_unique<KTools::MeshTools>(KTools::MeshTools::Borrow{}, *origModel);
    modelState |= kStateMeshLoaded;
    crackFrontIds = std::make_unique<CrackFrontIds>();

    analysisMeta = std::make_unique<AnalysisMeta>();
    analysisMeta->analType = modelType;
    analysisMeta->globalFile = globalName;
    analysisMeta->SetExtraModelFiles(extraModelFiles);
    BuildLoadStepList(*model, globalModel.get());
    copyTimer.reset();

    if (buildGeometry) {
        std::optional<ScopedTimer> inputTimer(std::in_place, "Hand the model to the reconstruction", 1);
        auto recon = std::make_unique<GeomRecon>();
        try {
            if (modelType == kSurfaceModelA || modelType == kSurfaceModelB) {
                GeomReconFromSurfFemModel(*model, *recon);
            } else {
                const bool byAttributePairs =
                    modelType != kModelAbaqus && modelType != kModelSierra && modelType != kModelOxbolt;
                GeomReconFromFemModel(*model, *recon, byAttributePairs, -1, false);
            }
        } catch (...) {  // any failure of the reconstruction, foreign ones too: bad mesh data
            throw ExceptionBase(kBadMeshData, String());
        }
        recon->SetKinkAngle(edgeExtractParams.kink_angle);
        recon->SetPlanarSeed(edgeExtractParams.do_planar_seed, edgeExtractParams.planar_angle,
                             edgeExtractParams.planar_facets);
        geomRecon = std::move(recon);
        MarkRetainLineNodes(edgeExtractParams.retain_lines, edgeExtractParams.retain_infinite_extent,
                            edgeExtractParams.retain_tolerance);
        inputTimer.reset();
        ScopedTimer stage("Reconstruct the model's surface", 1);
        geomRecon->Reconstruct(false);
    }
}

void KELCore::OpenMeshMemModel(std::unique_ptr<FemModel>& holder, const String& name, int modelType,
                               const List<int>& retainedNodesIn)
{
    ScopedTimer timer("Read mesh model");
    KTools::Logger::Instance().Info("OpenMeshMemModel (%s)", name.CStr());
    if (recordingOn) {
        // The model itself has no form in the record; its name and type say what was opened.
        recorder.BeginCommand("OpenMeshMemModel");
        recorder.AddWordArg(KParams::MemModelKeyword(KParams::kMmModelName), name);
        recorder.AddRawArg(KParams::MemModelKeyword(KParams::kMmModelType),
                           RecordedModelTypeName(modelType), Recorder::STRING);
        if (retainedNodesIn.Count() > 0)
            recorder.AddArg(KParams::MemModelKeyword(KParams::kMmRetainedNodes), retainedNodesIn);
        recorder.EndCommand();
    }
    ResetState();
    modelState = 0;
    try {
        retainedNodes = retainedNodesIn;
        model = std::move(holder);
        if (model && model->elems.Count() < 1) model.reset();
        if (!model) throw ExceptionBase(kNoMeshData, String());
        SetUpOpenedModel(modelType, name, name, String(), true, true);
    } catch (...) {  // whatever ends the open: nothing of it stays, then passed on
        // The model was handed over: a half-opened one must not pass for a loaded one.
        ResetState();
        modelState = 0;
        throw;
    }
}

void KELCore::RestoreOriginalModel()
{
    if (!origModel) throw ExceptionBase(kNoMeshData, String());
    model = std::make_unique<FemModel>(*origModel);
    modelState &= ~kStateFlawPatches;
    crackFrontIds.reset();
    RebuildGeomRecon();
}

}  // namespace KCore
