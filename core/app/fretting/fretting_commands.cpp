// The fretting commands: the model of a contact analysis with its results cases and the contact
// data of its contact pairs, the nucleation run of one life model over them, and the fretting
// test data with its fitted curve. All of it lives in the core's fretting state, which the model
// reset leaves alone: a later model change does not lose the fretting results.
//
// Each command logs and records itself first, so that a refused command still shows in the
// session record.
#include <cerrno>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "core/params/fretting_params.hpp"
#include "coupling/fem_model_adapters.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "fracture/fretting/fret_contact_data.hpp"
#include "fracture/fretting/fret_resid_faces.hpp"
#include "fracture/fretting/fretting_gcrit.hpp"
#include "fracture/fretting/fretting_life.hpp"
#include "fracture/fretting/fretting_ruiz.hpp"
#include "fracture/fretting/fretting_seq.hpp"
#include "fracture/fretting/fretting_swt.hpp"
#include "ktools/base/except.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/numeric/interp_func.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "translators/results/abaqus_fil_reader.hpp"
#include "translators/results/ansys_listing_reader.hpp"
#include "translators/results/dtp_file_stack.hpp"
#include "translators/results/dtp_results_reader.hpp"
#include "translators/results/nastran_pch_reader.hpp"
#include "translators/results/results_file_cut.hpp"

namespace KCore {

namespace {

using KTools::FemModel;
using KTools::FemResults;
using KTools::List;
using KTools::ResultsId;
using KTools::String;

// Codes of the core's exception message table raised here.
constexpr int kCannotOpenFile = 101;
constexpr int kUnrecognizedFrettingModel = 110;
constexpr int kInvalidFrettingResults = 113;
constexpr int kUnsupportedModelType = 141;
constexpr int kNoMeshData = 144;
constexpr int kBadMeshData = 147;

// The word of `code` in `words` (the row's), or the number itself, so that the record still
// says which code was given.
String CodeName(const KParams::WordTable& words, int code)
{
    const String word = words.WordOf(code);
    return word.IsEmpty() ? String::Format("%d", code) : word;
}

List<int> IdPair(const ResultsId& id)
{
    List<int> pair;
    pair.Append(id.first);
    pair.Append(id.second);
    return pair;
}

// The nucleation model of a code; any code outside the five gives the base model, whose
// computation does nothing.
std::unique_ptr<Fretting::FrettingNucleationLife> MakeLifeModel(int modelType,
                                                                const KTools::Dict<String, double>& parameters,
                                                                int averaging)
{
    switch (modelType) {
    case 0: return std::make_unique<Fretting::FrettingNucleationSeq>(parameters, averaging);
    case 1: return std::make_unique<Fretting::FrettingNucleationGCrit>(parameters, averaging);
    case 2: return std::make_unique<Fretting::FrettingNucleationSWT>(parameters, averaging);
    case 3: return std::make_unique<Fretting::FrettingNucleationRuiz>(parameters, averaging);
    case 4: return std::make_unique<Fretting::FrettingNucleationMSwt>(parameters, averaging);
    default: return std::make_unique<Fretting::FrettingNucleationLife>();
    }
}

// A results file that the reader opens by name: 101 when it does not open.
std::ifstream OpenResultsFile(const String& fileName)
{
    std::ifstream in;
    OpenInputFile(in, fileName);
    return in;
}

// Results case `index` (0-based) of an import with one file per case, read into `target` under
// the fretting id (index + 1, 0). A reader's own failure becomes 140 naming the file (one cut
// short with where it ends as the reason); a file that does not open stays 101.
void ReadResultsCase(const String& fileName, const ResultsId& wanted, int index, FemResults& target)
{
    const ResultsId storeAs{index + 1, 0};
    const String ext = fileName.Extension().ToLower();
    try {
        if (ext == "str") {
            // The ANSYS listing family: stresses, displacements, strains and contact values in
            // four files beside each other; a missing one holds nothing.
            const String stem = fileName.StripExtension();
            const String paths[] = {fileName, stem + ".dsp", stem + ".stn", stem + ".con"};
            for (const String& path : paths) {
                std::ifstream in(path.CStr(), std::ios::in | std::ios::binary);
                if (in) ReadAnsysListStepResults(in, target, storeAs, path);
            }
        } else if (ext == "dtp") {
            std::ifstream in = OpenResultsFile(fileName);
            ReadDtpResultsStep(in, target, wanted, storeAs, fileName);
        } else if (ext == "fil") {
            std::ifstream in = OpenResultsFile(fileName);
            ReadAbaqusFilResultsStep(in, target, wanted, storeAs);
        } else if (ext == "rpt") {
            KTools::Logger::Instance().Warning("%s", KTools::Translate(".rpt files no longer supported"));
        } else if (ext == "pch") {
            std::ifstream in = OpenResultsFile(fileName);
            ReadNastranPchResultsStep(in, target, wanted, storeAs);
        } else {
            throw ExceptionBase(kCannotOpenFile, fileName);
        }
    } catch (const ExceptionBase&) {
        throw;
    } catch (const DtpFileStack::FileOpenError&) {
        throw BadFilename(fileName);
    } catch (const ResultsFileCut& e) {
        FileReadError error(fileName);
        error.reason = e.message;  // where the file ends
        throw error;
    } catch (const KTools::TextError&) {
        throw;  // an error that carries its own text is none of the failures converted here
    } catch (const KTools::ExceptBase&) {
        throw FileReadError(fileName);
    }
}

}  // namespace

void KELCore::FretModelImport(int modelType, const String& fileName, const List<String>& resultsFiles,
                              const List<ResultsId>& resultsLcs, const List<String>& contactPair, int resultsOption)
{
    KTools::Logger::Instance().Info("FretModelImport (%s)", fileName.CStr());
    if (recordingOn) {
        recorder.BeginCommand("FretModelImport");
        recorder.AddRawArg(KParams::FretModelKeyword(KParams::kFoModelType),
                           RecordedModelTypeName(modelType), Recorder::STRING);
        recorder.AddFileArg(KParams::FretModelKeyword(KParams::kFoFileName), fileName);
        recorder.AddFileArg(KParams::FretModelKeyword(KParams::kFoResultsFiles), resultsFiles);
        List<List<int>> cases;
        for (const ResultsId& id : resultsLcs) cases.Append(IdPair(id));
        recorder.AddArg(KParams::FretModelKeyword(KParams::kFoResultsLcs), cases);
        if (contactPair.Count() > 0)
            recorder.AddWordArg(KParams::FretModelKeyword(KParams::kFoContactPair), contactPair);
        if (resultsOption != 0) recorder.AddArg(KParams::FretModelKeyword(KParams::kFoResultsOption), resultsOption);
        recorder.EndCommand();
    }
    ResetState();
    modelState = 0;

    std::ifstream in;
    OpenInputFile(in, fileName);
    model = std::make_unique<FemModel>();
    std::unique_ptr<CodeWrapper> wrapper = CodeWrapper::Create(modelType);
    if (!wrapper) throw ExceptionBase(kUnsupportedModelType, fileName);
    List<KTools::FileName> extras;
    for (const String& name : extraModelFiles) extras.Append(KTools::FileName{name});
    model = wrapper->ReadModelWithExtras(fileName, in, &extras, 0, 0);
    in.close();
    if (!model) throw FileReadError(fileName);

    model->BuildNodeElemMap();
    modelState |= kStateMeshLoaded;
    modelName = fileName.BaseName();
    this->modelType = modelType;
    origModelName = fileName;
    origModelType = modelType;

    Fretting::FretModelData& fret = FrettingStateToChange();
    fret.model_file = fileName;
    fret.contact_pairs = contactPair;

    origModelQueries.reset();  // they borrow the model about to be replaced
    origModel = std::make_unique<FemModel>(*model);
    origModelQueries = std::make_unique<KTools::MeshTools>(KTools::MeshTools::Borrow{}, *origModel);
    auto recon = std::make_unique<GeomRecon>();
    try {
        const int metaType = analysisMeta ? analysisMeta->analType : 0;
        GeomReconFromFemModel(*model, *recon, metaType != kModelSierra && metaType != kModelOxbolt, -1, false);
        recon->Reconstruct(false);
    } catch (...) {  // any failure of the reconstruction, foreign ones too: bad mesh data
        throw ExceptionBase(kBadMeshData, String());
    }
    geomRecon = std::move(recon);
    results = std::make_unique<FemResults>();

    if (resultsOption != 0) {
        if (resultsFiles.Count() == 0) return;
        const String& first = resultsFiles[0];
        List<ResultsId> found;
        {
            std::ifstream resultsIn = OpenResultsFile(first);
            try {
                ReadDtpResultsAndSteps(resultsIn, *results, found, first);
            } catch (const DtpFileStack::FileOpenError&) {
                throw BadFilename(first);
            } catch (const KTools::TextError&) {
                throw;  // an error that carries its own text is none of the failures converted here
            } catch (const KTools::ExceptBase&) {
                throw FileReadError(first);
            }
        }
        // Without a case there is no first or last load case to run the models between.
        if (found.Count() == 0)
            throw ExceptionBase(kInvalidFrettingResults, String::Format("no results case found in %s", first.CStr()));
        fret.load_cases = found;
        fret.load_case_count = found.Count();
        fret.multi_step = found.Count() > 2;
        fret.first_load_case = found[0];
        fret.last_load_case = found[found.Count() - 1];
        modelState |= kStateDisplacements;
    } else {
        const int count = resultsLcs.Count();
        // A nucleation run uses at most a maximum and a minimum case.
        if (count > 2)
            throw ExceptionBase(kInvalidFrettingResults,
                                String::Format("%d load cases given, at most two can be read", count));
        if (resultsFiles.Count() != count)
            throw ExceptionBase(kInvalidFrettingResults,
                                String::Format("%d results files given for %d load cases", resultsFiles.Count(), count));
        fret.load_cases.Clear();
        fret.load_cases.Append(ResultsId{1, 0});
        if (count == 2) fret.load_cases.Append(ResultsId{2, 0});
        fret.load_case_count = count;
        fret.multi_step = false;
        fret.first_load_case = ResultsId{1, 0};
        fret.last_load_case = count == 2 ? ResultsId{2, 0} : ResultsId{-1, -1};
        for (int i = 0; i < count; ++i) {
            FemResults read;
            ReadResultsCase(resultsFiles[i], resultsLcs[i], i, read);
            results->Merge(read);
            modelState |= kStateDisplacements;
        }
    }

    if (!fret.CheckMidsideStatus(*model, *results)) {
        modelState &= ~kStateDisplacements;
        throw ExceptionBase(kInvalidFrettingResults, "remove midside nodes from results file");
    }
    origModelQueries->results = results.get();
    fret.contact_data.Build(*model, *results, *origModelQueries, fret.contact_pairs, fret.load_cases);
}

void KELCore::FretNucleationCycles(int modelType, const KTools::Dict<String, double>& parameters, int averaging,
                                   String saveFile, bool addResidual, const KTools::InterpFunc& residual,
                                   const String& residualFile, ResultsId maxLoadStep, ResultsId minLoadStep)
{
    KTools::Logger::Instance().Info("%s", "FretNucleationCycles");
    if (recordingOn) {
        recorder.BeginCommand("FretNucleationCycles");
        recorder.AddRawArg(KParams::FretCyclesKeyword(KParams::kFcFrettingModelType),
                           CodeName(KParams::kFretModelWords, modelType), Recorder::STRING);
        RecordArgs(parameters);
        recorder.AddRawArg(KParams::FretCyclesKeyword(KParams::kFcDoAveraging),
                           CodeName(KParams::kFretAveragingWords, averaging), Recorder::STRING);
        recorder.AddArg(KParams::FretCyclesKeyword(KParams::kFcDoAddResidual), addResidual);
        if (addResidual) {
            recorder.AddArg(KParams::FretCyclesKeyword(KParams::kFcRdata), "stress", residual);
            recorder.AddFileArg(KParams::FretCyclesKeyword(KParams::kFcRfileName), residualFile);
        }
        if (saveFile.Length() > 0) recorder.AddFileArg(KParams::FretCyclesKeyword(KParams::kFcSaveFile), saveFile);
        recorder.AddArg(KParams::FretCyclesKeyword(KParams::kFcMaxLoadStep), IdPair(maxLoadStep));
        recorder.AddArg(KParams::FretCyclesKeyword(KParams::kFcMinLoadStep), IdPair(minLoadStep));
        recorder.EndCommand();
    }
    // The run reads the imported contact model: without an import there is nothing to run on.
    if (!frettingState || !model || !results || !origModelQueries)
        throw ExceptionBase(kNoMeshData, "FretNucleationCycles");

    List<int> faceIds;
    if (addResidual && residualFile.Length() > 0) {
        std::ifstream faces(residualFile.CStr());
        if (!faces) throw ExceptionBase(kCannotOpenFile, residualFile);
        try {
            faceIds = Fretting::ReadResidFaceIds(faces, residualFile, *model);
        } catch (const Fretting::ResidFaceListError& e) {
            KTools::Logger::Instance().Warning("%s", e.Message().CStr());
            throw FileReadError(residualFile);
        }
    }

    Fretting::FretModelData& fret = *frettingState;
    fret.life_model = MakeLifeModel(modelType, parameters, averaging);
    Fretting::FrettingNucleationLife& life = *fret.life_model;
    life.fem_model = model.get();
    life.fem_results = results.get();
    life.mesh_tools = origModelQueries.get();
    origModelQueries->results = results.get();
    life.SetLoadCases(maxLoadStep, minLoadStep);
    if (addResidual) life.SetResidualStress(residual, faceIds);

    const Fretting::FretContactData& data = fret.contact_data;
    life.SetContactNodes(data.closed_node_ids, data.closed_node_points, data.contact_normals,
                         data.closed_node_partners, data.closed_node_projections);
    life.SetFacets(data.eoc_chain, data.eoc_points, data.eoc_frames, data.contact_facets, data.opposite_facets);
    if (!life.Compute()) throw ExceptionBase(kUnrecognizedFrettingModel, String());

    if (saveFile.Length() > 0) {
        RefuseWritingOverTheModel(saveFile);
        RefuseWritingOverTheCase(saveFile);
        std::ofstream out(saveFile.CStr(), std::ios::out | std::ios::trunc);
        if (!out) throw BadFilename(saveFile, errno);
        const String first = data.contact_surface.Length() > 0 ? data.contact_surface : String("contact side");
        const String second = data.opposite_surface.Length() > 0 ? data.opposite_surface : String("opposite side");
        life.PrintResults(out, first.CStr(), second.CStr());
        out.close();
        if (!out) throw BadFilename(saveFile, errno);
    }
}

void KELCore::FretNucleationDataImport(const String& rawDataFile, int functionType, int functionId)
{
    KTools::Logger::Instance().Info("%s", "FretNucleationDataImport");
    if (recordingOn) {
        recorder.BeginCommand("FretNucleationDataImport");
        recorder.AddFileArg(KParams::FretDataKeyword(KParams::kFdFrettingRawDataFile), rawDataFile);
        recorder.AddArg(KParams::FretDataKeyword(KParams::kFdFrettingFunctionType), functionType);
        recorder.AddArg(KParams::FretDataKeyword(KParams::kFdFrettingFunctionId), functionId);
        recorder.EndCommand();
    }
    {
        std::ifstream in;
        OpenInputFile(in, rawDataFile);
    }
    Fretting::FretRawData& raw = FrettingStateToChange().raw_data;
    raw.Read(rawDataFile);
    raw.function_type = functionType;
    raw.function_id = functionId;
    raw.Fit();
}

Fretting::FretModelData& KELCore::FrettingStateToChange()
{
    if (!frettingState) frettingState = std::make_shared<Fretting::FretModelData>();
    return *frettingState;
}

const Fretting::FretModelData& KELCore::GetFrettingState() const
{
    static const Fretting::FretModelData kNone;
    return frettingState ? *frettingState : kNone;
}

void KELCore::SetFrettingState(std::unique_ptr<Fretting::FretModelData> state) { frettingState = std::move(state); }

// The reads of the fretting front: what the core holds, as it holds it.
const Fretting::FretModelData* KELCore::FrettingState() const { return frettingState.get(); }

}  // namespace KCore
