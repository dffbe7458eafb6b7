// The SIF history path through the successive crack fronts of the growth history, and the cut
// of a submodel out of a model: its selection by ranges, an element file, element groups or an
// interactive crop source, the split into submodel and global remainder written in the analysis
// code's format, and the core's continuing with the submodel as a freshly opened mesh.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/wrapper_support.hpp"
#include "core/params/model_io_params.hpp"
#include "core/app/analysis/submodel_crop_source.hpp"
#include "coupling/crop_model.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "coupling/model_merger.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/atomic_file.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/file_read_error.hpp"
#include "records/fronts/crack_front_ids.hpp"
#include "records/history/crack_growth.hpp"
#include "records/sif_paths/sif_hist_calc.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "records/sif_paths/sif_path.hpp"

namespace KCore {

using KTools::FemModel;
using KTools::List;
using KTools::String;

namespace {

// Codes of the core's exception message table raised here.
constexpr int kUnsupportedModelType = 141;
constexpr int kNoInteractiveGui = 200;

// The reads and writes Submodeler asks of the wrapper: the source model read whole, the
// written submodel read back as a new mesh, the global remainder and the submodel written.
constexpr int kSourceReadMode = 1;
constexpr int kSubmodelReadMode = 3;
constexpr int kNoMeshChecks = 0;
constexpr int kGlobalWriteKind = 2;
constexpr int kSubmodelWriteKind = 0;

// The words of the values in list order, from the row's words; a value without one is left out.
template <class Flag>
List<String> KeywordsOf(const List<Flag>& flags, const KParams::WordTable& table)
{
    List<String> words;
    for (const Flag flag : flags) {
        const String word = table.WordOf(flag);
        if (!word.IsEmpty()) words.Append(word);
    }
    return words;
}

template <class Flag>
bool Holds(const List<Flag>& flags, Flag value)
{
    return std::find(flags.begin(), flags.end(), value) != flags.end();
}

// The name alone when its folder is the working directory, else the name as given.
String RelativeToWorkingDirectory(const String& name, String directory)
{
    while (directory.Length() > 1 &&
           (directory.CharAt(directory.Length() - 1) == '/' || directory.CharAt(directory.Length() - 1) == '\\'))
        directory = directory.Substring(0, directory.Length() - 1);
    if (directory.Length() > 0 && name.DirName() == directory) return name.FileName();
    return name;
}

// An atomic save of `path`: refused when it is the uncracked model's file, BadFilename with
// `name` (the path as the command names it) when it cannot be made.
std::unique_ptr<KTools::AtomicFile> OpenOutput(const KELCore& core, const String& path, const String& name)
{
    core.RefuseWritingOverTheModel(path);
    core.RefuseWritingOverTheCase(path);
    auto file = std::make_unique<KTools::AtomicFile>(path.CStr());
    if (!file->Good()) throw BadFilename(name, file->Error());
    return file;
}

}  // namespace

void KELCore::SifHistory(const List<SifHistFlags>& flags, const SifHistParams& params, const String& growthDataFile,
                         const List<String>& sifFiles, void* interactive)
{
    KTools::Logger::Instance().Info("Compute Sif History");
    if (recordingOn) {
        recorder.BeginCommand("SifHistory");
        if (flags.Count() > 0)
            recorder.AddArg(KParams::SifHistoryKeyword(KParams::kShFlags),
                            KeywordsOf(flags, KParams::kSifHistoryFlagWords));
        RecordArgs(params);
        if (growthDataFile.Length() > 0)
            recorder.AddFileArg(KParams::SifHistoryKeyword(KParams::kShGrowthDataFile), growthDataFile);
        if (sifFiles.Count() > 0) recorder.AddFileArg(KParams::SifHistoryKeyword(KParams::kShSifFiles), sifFiles);
        recorder.EndCommand();
    }
    if (Holds(flags, kSifHistInteractive)) {
        if (interactive != nullptr) return;  // the interactive caller does the rest
        throw ExceptionBase(kNoInteractiveGui, String());
    }

    auto used = std::make_unique<SifHistParams>(params);
    if (sifFiles.Count() == 0) {
        if (growthDataFile.Length() > 0) {
            std::ifstream in;
            OpenInputFile(in, growthDataFile);
            auto read = std::make_unique<CrackGrowth>();
            try {
                KTools::FileIterator it(in, 0);
                read->Read(it);
            } catch (const std::exception&) {
                throw FileReadError(growthDataFile);
            }
            crackGrowth = std::move(read);
        }
        // The path's lengths start where the history says its crack started.
        const CrackGrowth& history = GetCrackGrowth();
        if ((history.mask & CrackGrowth::kStartPoint) != 0) {
            used->start_type = SifHistParams::POINT;
            used->start_point = history.StartPoint;
        } else if ((history.mask & CrackGrowth::kStartLen) != 0) {
            used->start_type = SifHistParams::LENGTH;
            used->start_length = history.StartLen;
        } else {
            used->start_type = SifHistParams::NONE;
        }
    } else {
        CrackGrowth& history = CrackGrowthForChange();
        for (const String& file : sifFiles)
            // The reader warns and adds nothing for a file it cannot read: that is no history.
            if (!SifHistCalc::ReadFrontDataFile(file, history)) throw FileReadError(file);
    }

    SifHistCalc calc(&CrackGrowthForChange());
    std::unique_ptr<SifPath> path = calc.Compute(*used, nullptr);
    sifHistParams = std::move(used);
    sifPathData = std::move(path);
}

void KELCore::Submodeler(const List<SubmodelerFlags>& flags, int type, const String& origFileName,
                         const String& elemFileName, const String& submodelFileName, const String& globalFileName,
                         const List<String>& extraFiles, const List<String>& elemGroups, double xMin, double xMax,
                         double yMin, double yMax, double zMin, double zMax, SubmodelCropSource* cropSource,
                         FemModel** handedOver)
{
    auto& log = KTools::Logger::Instance();
    log.Info("Submodeler");
    const bool interactive = Holds(flags, kSubInteractive);
    const bool globalOnly = Holds(flags, kSubGlobalOnly);
    const bool submodelOnly = Holds(flags, kSubSubmodelOnly);
    const bool xGiven = Holds(flags, kSubXRange);
    const bool yGiven = Holds(flags, kSubYRange);
    const bool zGiven = Holds(flags, kSubZRange);
    String outputKeyword = KParams::kSubmodelerFlagWords.WordOf(kSubNative);
    for (const SubmodelerFlags flag : flags)
        if (flag == kSubNative || flag == kSubAbaqus || flag == kSubAnsys || flag == kSubZidodi)
            outputKeyword = KeywordsOf(List<SubmodelerFlags>{flag}, KParams::kSubmodelerFlagWords)[0];

    if (recordingOn) {
        recorder.BeginCommand("Submodeler");
        // The range flags have no word: a list of them alone is no flags at all.
        const List<String> words = KeywordsOf(flags, KParams::kSubmodelerFlagWords);
        if (words.Count() > 0) recorder.AddArg(KParams::SubmodelerKeyword(KParams::kSbFlags), words);
        recorder.AddRawArg(KParams::SubmodelerKeyword(KParams::kSbModelType),
                           RecordedModelTypeName(type), Recorder::STRING);
        recorder.AddFileArg(KParams::SubmodelerKeyword(KParams::kSbOrigFileName), origFileName);
        if (submodelFileName.Length() > 0)
            recorder.AddFileArg(KParams::SubmodelerKeyword(KParams::kSbSubmodelFileName), submodelFileName);
        if (globalFileName.Length() > 0)
            recorder.AddFileArg(KParams::SubmodelerKeyword(KParams::kSbGlobalFileName), globalFileName);
        if (elemFileName.Length() > 0)
            recorder.AddFileArg(KParams::SubmodelerKeyword(KParams::kSbElemFileName), elemFileName);
        if (extraFiles.Count() > 0) recorder.AddFileArg(KParams::SubmodelerKeyword(KParams::kSbExtraFiles), extraFiles);
        if (elemGroups.Count() > 0) recorder.AddWordArg(KParams::SubmodelerKeyword(KParams::kSbElemGroups), elemGroups);
        if (xGiven) recorder.AddArg(KParams::SubmodelerKeyword(KParams::kSbXRange), List<double>{xMin, xMax});
        if (yGiven) recorder.AddArg(KParams::SubmodelerKeyword(KParams::kSbYRange), List<double>{yMin, yMax});
        if (zGiven) recorder.AddArg(KParams::SubmodelerKeyword(KParams::kSbZRange), List<double>{zMin, zMax});
        recorder.EndCommand();
    }
    // Without a crop source an interactive cut would end having written nothing: refused
    // before the core changes.
    if (interactive && cropSource == nullptr) throw ExceptionBase(kNoInteractiveGui, String());

    const bool writeSubmodel = !globalOnly || submodelOnly;
    const bool writeGlobal = !submodelOnly || globalOnly;
    // The written decks and the core name the files relative to the working directory; the files
    // themselves are opened where the caller named them, whatever the current directory.
    const String submodelName = RelativeToWorkingDirectory(submodelFileName, workingDirectory);
    const String globalName = RelativeToWorkingDirectory(globalFileName, workingDirectory);

    std::unique_ptr<CodeWrapper> wrapper = CodeWrapper::Create(type);
    if (!wrapper) throw ExceptionBase(kUnsupportedModelType, origFileName);

    // The source model.
    bool tablesPending = false;
    if (handedOver != nullptr && *handedOver != nullptr) {
        model.reset(*handedOver);
        *handedOver = nullptr;
    } else {
        WrapperSupport::TimerScope stage("Read the model to cut", 2);
        std::ifstream in;
        OpenInputFile(in, origFileName);
        List<KTools::FileName> extras;
        for (const String& name : extraFiles) extras.Append(KTools::FileName{name});
        std::unique_ptr<FemModel> read =
            wrapper->ReadModelWithExtras(origFileName, in, &extras, kSourceReadMode, kNoMeshChecks);
        if (!read) throw FileReadError(origFileName);
        // Completed to quadratic as an opened model is: the cracked local model always is, and
        // merged back into a global model of linear elements its cut faces would meet the rest
        // at their corners alone. Cut from the completed model, both halves share the mid-side
        // nodes of the cut surface. Its node-to-element maps and crack-face tables are wanted
        // only by a core that keeps it: one that writes both halves goes on with the submodel.
        read->CompleteToQuadratic();
        tablesPending = true;
        model = std::move(read);
    }
    // The source stays the core's model unless the cut goes through to the submodel's reading;
    // then it has its tables like any opened model.
    const auto keepSource = [&] {
        if (tablesPending && model) {
            model->BuildNodeElemMap();
            model->BuildCrackFaceTable();
        }
        tablesPending = false;
    };
    if (!(writeSubmodel && writeGlobal)) keepSource();

    // The selection. A new crop model keeps every element: "nothing selected" is said apart.
    std::unique_ptr<CropModel> crop;
    bool selected = true;
    try {
        if (interactive) {
            cropSource->Prepare(0, outputKeyword);
            crop = cropSource->TakeCropModel();
        } else {
            // The crop model works on the source itself and hands it back below, or on a throw.
            crop = std::make_unique<CropModel>(std::move(model));
            if (xGiven || yGiven || zGiven) {
                RangeCropper ranges;
                ranges.useX = xGiven;
                ranges.useY = yGiven;
                ranges.useZ = zGiven;
                ranges.xRange[0] = xMin;
                ranges.xRange[1] = xMax;
                ranges.yRange[0] = yMin;
                ranges.yRange[1] = yMax;
                ranges.zRange[0] = zMin;
                ranges.zRange[1] = zMax;
                crop->Crop(ranges);
            } else {
                bool fromFile = false;
                bool fileOpened = false;
                // No file under the name yet: the groups' selection makes it below. Anything there is
                // read as a regular file or refused with its name (a folder opens as a stream and fails
                // on its first read; a FIFO waits for a writer).
                std::error_code noStatus;
                if (elemFileName.Length() > 0 && std::filesystem::exists(elemFileName.CStr(), noStatus)) {
                    std::ifstream list;
                    OpenInputFile(list, elemFileName);
                    fileOpened = true;
                    crop->ReadElemList(list);
                    List<int> kept;
                    crop->GetKeptElems(kept);
                    fromFile = kept.Count() > 0;
                }
                if (!fromFile) {
                    if (elemGroups.Count() > 0) {
                        crop->SelectByElemGroups(elemGroups);
                        // The groups' selection is kept in the element file for the next cut.
                        if (elemFileName.Length() > 0) {
                            std::unique_ptr<KTools::AtomicFile> out = OpenOutput(*this, elemFileName, elemFileName);
                            crop->WriteElemList(out->Stream());
                            if (!out->Commit()) throw BadFilename(elemFileName, out->Error());
                        }
                    } else if (elemFileName.Length() > 0 && !fileOpened) {
                        throw BadFilename(elemFileName);
                    } else if (!fileOpened) {
                        selected = false;
                    }
                }
            }
        }
        if (!model) model = std::move(crop->model);
        List<int> ids;
        if (crop && selected) crop->GetKeptElems(ids);
        // The selection is in `ids`; the crop model's copy of every node's point and its flag
        // per element would otherwise stay through the split and both writes, the cut's peak.
        crop.reset();
        if (ids.Count() == 0) {
            log.Warning("%s", KTools::Translate("No elems in local selection"));
            keepSource();
            return;
        }

        FemModel submodel;
        FemModel global;
        {
            WrapperSupport::TimerScope stage("Split the model at the cut", 2);
            KTools::ModelMerger merger;
            merger.SplitSubmodel(*model, ids, submodel, global);
        }

        // Both files go in place only when both were written whole.
        WrapperSupport::TimerScope stage("Write the submodel and the rest", 2);
        std::unique_ptr<KTools::AtomicFile> submodelOut = writeSubmodel ? OpenOutput(*this, submodelFileName, submodelName) : nullptr;
        std::unique_ptr<KTools::AtomicFile> globalOut = writeGlobal ? OpenOutput(*this, globalFileName, globalName) : nullptr;
        if (globalOut) wrapper->WriteModel(globalName, globalOut->Stream(), &global, 0, this, kGlobalWriteKind);
        if (submodelOut)
            wrapper->WriteModel(submodelName, submodelOut->Stream(), &submodel, 0, this, kSubmodelWriteKind);
        if (globalOut) globalOut->Stream().flush();
        if (submodelOut) submodelOut->Stream().flush();
        if (submodelOut && !submodelOut->Good()) throw BadFilename(submodelName, submodelOut->Error());
        if (globalOut && !globalOut->Good()) throw BadFilename(globalName, globalOut->Error());
        if (globalOut && !globalOut->Commit()) throw BadFilename(globalName, globalOut->Error());
        if (submodelOut && !submodelOut->Commit()) throw BadFilename(submodelName, submodelOut->Error());
    } catch (...) {  // whatever ends it: the state put back, then passed on
        if (!model && crop) model = std::move(crop->model);
        keepSource();
        throw;
    }
    if (!writeSubmodel || !writeGlobal) return;

    // The core continues with the submodel as a freshly opened mesh.
    ResetState();
    modelState = 0;
    {
        WrapperSupport::TimerScope stage("Read the submodel", 2);
        std::ifstream in;
        in.open(submodelFileName.CStr(), std::ios::binary);
        if (!in) throw BadFilename(submodelName, errno);
        const List<KTools::FileName> noExtras;
        std::unique_ptr<CodeWrapper> reader = CodeWrapper::Create(type);
        std::unique_ptr<FemModel> read =
            reader->ReadModelWithExtras(submodelName, in, &noExtras, kSubmodelReadMode, kNoMeshChecks);
        if (!read) throw FileReadError(submodelName);
        model = std::move(read);
    }
    modelType = type;
    modelName = submodelName.BaseName();
    origModelName = submodelName;
    origModelType = type;
    model->RefreshFaceTables();
    origModelQueries.reset();  // they borrow the model about to be replaced
    origModel = std::make_unique<FemModel>(*model);
    origModelQueries = std::make_unique<KTools::MeshTools>(KTools::MeshTools::Borrow{}, *origModel);
    modelState |= kStateMeshLoaded;
    crackFrontIds = std::make_unique<CrackFrontIds>();
}

}  // namespace KCore
