// The crack-face traction commands: add, change and delete entries of the core's traction list
// and keep the model's load steps, the analysis metadata's load-step list and the load-step map
// in step with it. Each command writes itself to the session record first, so a refused command
// still shows in the record; every check comes before the first change.
#include <cstdlib>
#include <fstream>
#include <memory>
#include <typeinfo>
#include <utility>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "core/params/traction_params.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "ktools/base/except.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/io/file_iterator_csv.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/numeric/interp_func.hpp"
#include "ktools/numeric/interp_table.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/load_step_map.hpp"
#include "records/tractions/crack_traction.hpp"
#include "records/tractions/crack_traction_list.hpp"

namespace KCore {

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::String;

// Raised for an index outside the list and also by PlaceCrackTraction when the index is in range
// but holds a traction of another class.
constexpr int kBadTractionIndex = 197;
constexpr int kCannotOpenFile = 101;
// Raised when CodeWrapper::Create gives no wrapper for the model type, and also when the core
// holds no model at all.
constexpr int kUnsupportedModelType = 141;

// The path as the traction keeps it: the bare file name when its folder is the working
// directory.
String RelativeToWorkingDirectory(const String& path, const String& workingDirectory)
{
    // With either string empty there is nothing to compare, so the path is returned as given.
    if (path.Length() == 0 || workingDirectory.Length() == 0) return path;
    String folder = workingDirectory;
    // Trailing separators of both styles are stripped so that the folder can equal what DirName
    // returns: with "/work/" as the working directory, "/work/m.inp" becomes "m.inp". The length
    // test keeps a folder that is only a separator from shrinking to an empty string.
    while (folder.Length() > 1 && (folder.CStr()[folder.Length() - 1] == '/' || folder.CStr()[folder.Length() - 1] == '\\'))
        folder = folder.Substring(0, folder.Length() - 1);
    // Only files directly in the folder are shortened. A file in a subfolder has another DirName
    // and keeps its full path.
    return path.DirName() == folder ? path.FileName() : path;
}

// The face ids of a surface-treatment face file: the first comma field of every line from the
// first to the end, as atoi reads it (0 for a field that is no number and for an empty line).
List<int> ReadFaceFile(const String& fileName)
{
    List<int> faces;
    // An empty name is allowed and gives an empty face list; only a name that cannot be opened
    // raises an error.
    if (fileName.Length() == 0) return faces;
    std::ifstream in(fileName.CStr());
    if (!in) throw ExceptionBase(kCannotOpenFile, fileName);
    KTools::FileIteratorCsv it(in, 1);
    it.SetFileName(fileName);
    for (;;) {
        it.ReadLine();
        // The end of input is tested twice because a last line may or may not end in a newline.
        // After a final newline the last read gives an empty line at the end of input, which is
        // dropped here. A last line such as "42" without a newline also reaches the end but has
        // text, so it is appended first and the loop stops at the second test. An empty line
        // further up is not at the end and counts as 0.
        if (it.AtEndOfInput() && it.Line().Length() == 0) break;
        faces.Append(std::atoi(it[0].CStr()));
        if (it.AtEndOfInput()) break;
    }
    return faces;
}

}  // namespace

namespace {

// The tractions there are and what an index does with them, in words: "the list has 2 crack face
// tractions: 0 to 1 edit them, 2 adds one" (`existing`: "... tractions: 0 to 1").
String TractionIndices(int count, bool existing)
{
    // Counts 0 and 1 have sentences of their own, since the general text would read "0 to -1" or
    // "0 to 0". Whole sentences are translated rather than pieces, so a catalog can order the
    // words freely.
    if (count == 0)
        return existing ? String(KTools::Translate("the list has no crack face tractions"))
                        : String(KTools::Translate("the list has no crack face tractions: index 0 adds the first"));
    if (count == 1)
        return existing ? String(KTools::Translate("the list has one crack face traction: only 0"))
                        : String(KTools::Translate(
                              "the list has one crack face traction: index 0 edits it, 1 adds one"));
    return existing ? String::Format(KTools::Translate("the list has %d crack face tractions: 0 to %d"), count,
                                     count - 1)
                    : String::Format(KTools::Translate("the list has %d crack face tractions: 0 to %d edit them, %d "
                                                       "adds one"),
                                     count, count - 1, count);
}

}  // namespace

// Throws unless the index can be used, with `existing` choosing the rule: true asks for an entry
// that is there, false also takes the index one past the end, which adds. With 2 tractions, 0 to 2
// pass when `existing` is false and 0 to 1 when it is true.
void KELCore::CheckCrackTractionIndex(int index, bool existing) const
{
    // The list object is made on the first placement, so a null pointer counts as an empty list.
    // With `existing` true nothing passes for an empty list, which lets CrackTractDelete use
    // crackTractions unchecked after this call.
    const int count = crackTractions ? crackTractions->tractions.Count() : 0;
    if (index >= 0 && index <= count && !(existing && index == count)) return;
    ExceptionBase error(kBadTractionIndex, String());
    // The keyword comes from the constant-traction table whichever command asks, so the refusals
    // of all of them begin alike, as in "index = 3; ".
    error.reason = String::Format("%s = %d; ", KParams::TractConstKeyword(KParams::kTcIndex), index) +
                   TractionIndices(count, existing);
    throw error;
}

// Makes sure that load step `loadStep` exists and returns in `tag` the key under which the caller
// marks it. The base step is entry 0 of the list, so the highest step number is Count() - 1. The
// model must not be null. With 2 entries, step 2 is made and tagged new; with 4 entries, step 2 is
// there already and is tagged as added to.
void KELCore::EnsureCftLoadStep(int loadStep, String& tag)
{
    // A model with only its base step first gets step 1 without the "new" tag, so a traction in
    // step 1 does not count as owning it. Asked for step 3, the same model gets step 1 here and
    // steps 2 and 3 in the loop, and the tag ends as new.
    if (model->loadSteps.Count() == 1) model->AddLoadStep();
    tag = "CFT_added_to_load_step";
    while (model->loadSteps.Count() - 1 < loadStep) {
        model->AddLoadStep();
        tag = "CFT_new_load_step";
    }
}

// The last stage of each adding or editing command: it replaces entry `index`, or appends when
// `index` equals the count. The index must have passed CheckCrackTractionIndex, and the list takes
// ownership of the traction. `typeName` becomes the value of the mark on the load step,
// `description` the name of the metadata entry if the traction gets a step of its own.
void KELCore::PlaceCrackTraction(int index, std::unique_ptr<CrackTraction> traction, const char* typeName,
                                 const char* description)
{
    // An empty list made here means the same to the index check as no list, so a refusal further
    // down does not alter which indices are valid.
    if (!crackTractions) crackTractions = std::make_unique<CrackTractionList>();
    List<std::unique_ptr<CrackTraction>>& list = crackTractions->tractions;

    if (index < list.Count()) {
        // An edit keeps where the entry sits and what it owns; an entry of another class is a
        // wrong index for this command.
        const CrackTraction& old = *list[index];
        const CrackTraction& given = *traction;
        // typeid is applied to references because it then gives the class of the object itself;
        // applied to the pointers it would compare only the pointer types, which are equal for all
        // tractions.
        if (typeid(old) != typeid(given)) {
            ExceptionBase error(kBadTractionIndex, String());
            error.reason = String::Format(KTools::Translate("%s = %d holds a crack face traction of kind %s, not %s "
                                                            "as given; index %d adds one of that kind"),
                                          KParams::TractConstKeyword(KParams::kTcIndex), index,
                                          CrackTraction::KindKeyword(old.kind), CrackTraction::KindKeyword(given.kind),
                                          list.Count());
            throw error;
        }
        // The load case passed to an editing command has no effect: an entry in load step 1 edited
        // with load case 2 stays in step 1. That is why the model's steps, the metadata and the
        // load-step map need no update on this path, and why the load case is not range-checked
        // here.
        traction->load_case = old.load_case;
        traction->id = old.id;
        traction->new_load_case = old.new_load_case;
        traction->name = old.name;
        traction->list_version = old.list_version;
        // This assignment destroys the old traction and leaves the reference `old` dangling, so
        // everything to be kept has to be copied before it.
        list[index] = std::move(traction);
        DiscardResults();
        return;
    }

    // The wrapper clears the crack-face loads of the model; a model type without one cannot
    // carry the traction, so refuse before anything changes.
    const int modelType = analysisMeta ? analysisMeta->analType : 0;
    // Without metadata the type is taken as 0. Without a model no wrapper is made, so the refusal
    // below covers that case too, and the code after it can use `model` without a null test.
    std::unique_ptr<CodeWrapper> wrapper = model ? CodeWrapper::Create(modelType) : nullptr;
    if (!wrapper) throw ExceptionBase(kUnsupportedModelType, RecordedModelTypeName(modelType));

    const int loadCase = traction->load_case;
    // The base step holds the model's initial state, which no solve loads: a traction goes into
    // load step 1 or a later one, a number past the last making the steps up to it.
    if (loadCase < 1) {
        // The error is given the highest step number, not the list size: a model with a base step
        // and one more passes 1.
        LoadStepOutOfRange error(KParams::TractConstKeyword(KParams::kTcLoadCase), loadCase,
                                 model->loadSteps.Count() - 1);
        error.reason = KTools::Translate("a crack face traction goes into load step 1 or a later one, a number past "
                                         "the last adding load steps up to it");
        throw error;
    }
    String tag;
    EnsureCftLoadStep(loadCase, tag);
    FemModel::LoadStep* step = model->GetLoadStep(loadCase);
    // The mark is a key with the traction type as its value, for example CFT_new_load_step =
    // "constant" on step 2. CrackTractDelete later looks for that key to decide whether the step
    // goes with its traction, so the two spellings must agree.
    FemModel::SetStringValue(step->values.Ensure(), tag, typeName);
    const bool ownStep = tag == "CFT_new_load_step";
    // A step counts as the traction's own only if EnsureCftLoadStep tagged it new. Joining an
    // existing step adds no metadata entry.
    if (ownStep) {
        if (!analysisMeta) analysisMeta = std::make_unique<AnalysisMeta>();
        AnalysisMeta::LoadStepInfo info;
        info.name = description;
        // CrackTractDelete removes a metadata entry only if it carries this source, so entries
        // from elsewhere stay.
        info.source = AnalysisMeta::kSourceKel;
        analysisMeta->loadSteps.Append(info);
    }
    wrapper->ClearCrackFaceLoads(model.get());

    traction->new_load_case = ownStep;
    // The counter only goes up here and a deletion does not lower it, so an id is not given to a
    // second traction, while list indices do shift after a deletion.
    traction->id = crackTractions->next_id++;
    // The plain pointer is taken before the move, which leaves `traction` null. It stays valid
    // afterwards, because moving a unique_ptr hands over the pointer and not the object, which the
    // list now owns.
    const auto* external = dynamic_cast<const ExternalCrackTraction*>(traction.get());
    list.Append(std::move(traction));

    LoadStepMap& map = LoadStepMapToChange();
    // The map numbers its steps from 1. If it ends before this load case a step is appended,
    // otherwise the step already there is marked. External tractions use their own calls because
    // the map also takes their files and step numbers.
    if (map.NumLoadSteps() < loadCase) {
        if (external != nullptr)
            map.AddExtraStep(external->model_type, external->mesh_file, external->stress_file, external->external_step,
                             external->external_substep, external->modal_analysis, -1);
        else
            map.AddTractionStep();
    } else if (external != nullptr) {
        map.SetExtraStep(loadCase, external->model_type, external->mesh_file, external->stress_file,
                         external->external_step, external->external_substep, external->modal_analysis, -1);
    } else {
        map.MarkTraction(loadCase);
    }
    DiscardResults();
}

// ----- The commands -----

namespace {

// The load case a SIERRA model takes: always 1.
int EffectiveLoadCase(const AnalysisMeta* meta, int loadCase)
{
    // Each adding command applies this before it records, so the record shows the load case in
    // effect: 4 given on a SIERRA model is recorded and stored as 1. Without metadata the given
    // value stands.
    return meta != nullptr && meta->analType == kModelSierra ? 1 : loadCase;
}

}  // namespace

// Writes the optional arguments that end each adding command. Both are left out when not set, so a
// plain traction's record ends with its load case. It must run between BeginCommand and
// EndCommand.
void KELCore::RecordCftTail(const CftTemperature& temperature, const String& amplitude)
{
    if (temperature.temperature_source != CftTemperature::kNoTemperature) RecordArgs(temperature);
    if (amplitude.Length() > 0) recorder.AddQuotedArg(KParams::TractConstKeyword(KParams::kTcAmplitude), amplitude);
}

// Shows the order the adding commands share: settle the load case, record, check the index, build
// the traction, hand it to PlaceCrackTraction. Nothing in the core's tractions or model changes
// before that last call.
void KELCore::CrackTractConst(int index, double pressure, int loadCase, const CftTemperature& temperature,
                              const String& amplitude)
{
    KTools::Logger::Instance().Info("Constant Crack Traction");
    loadCase = EffectiveLoadCase(analysisMeta.get(), loadCase);
    if (recordingOn) {
        recorder.BeginCommand("CrackTractConst");
        recorder.AddArg(KParams::TractConstKeyword(KParams::kTcIndex), index);
        recorder.AddArg(KParams::TractConstKeyword(KParams::kTcPressure), pressure);
        recorder.AddArg(KParams::TractConstKeyword(KParams::kTcLoadCase), loadCase);
        RecordCftTail(temperature, amplitude);
        recorder.EndCommand();
    }
    CheckCrackTractionIndex(index, false);
    auto traction = std::make_unique<ConstantCrackTraction>(loadCase, temperature, amplitude);
    traction->pressure = pressure;
    PlaceCrackTraction(index, std::move(traction), "constant", "Constant CFT");
}

// The vectors and coefficients are stored as given: no length, direction or count is checked or
// normalised here.
void KELCore::CrackTract1DPoly(int index, const KTools::Vec3D& forceDir, const KTools::Vec3D& variationDir,
                               const KTools::Vec3D& origin, const List<double>& coefficients, int loadCase,
                               const CftTemperature& temperature, const String& amplitude)
{
    KTools::Logger::Instance().Info("1D Poly Crack Tractions");
    loadCase = EffectiveLoadCase(analysisMeta.get(), loadCase);
    if (recordingOn) {
        recorder.BeginCommand("CrackTract1DPoly");
        recorder.AddArg(KParams::TractPolyKeyword(KParams::kTpIndex), index);
        recorder.AddArg(KParams::TractPolyKeyword(KParams::kTpForceDir), forceDir);
        recorder.AddArg(KParams::TractPolyKeyword(KParams::kTpVariationDir), variationDir);
        recorder.AddArg(KParams::TractPolyKeyword(KParams::kTpOrigin), origin);
        recorder.AddArg(KParams::TractPolyKeyword(KParams::kTpCoefficients), coefficients);
        recorder.AddArg(KParams::TractPolyKeyword(KParams::kTpLoadCase), loadCase);
        RecordCftTail(temperature, amplitude);
        recorder.EndCommand();
    }
    CheckCrackTractionIndex(index, false);
    auto traction = std::make_unique<Polynomial1DCrackTraction>(loadCase, temperature, amplitude);
    traction->force_dir = forceDir;
    traction->variation_dir = variationDir;
    traction->origin = origin;
    traction->coefficients = coefficients;
    PlaceCrackTraction(index, std::move(traction), "1D_poly", "1D Poly CFT");
}

void KELCore::CrackTract1DRad(int index, int axis, const KTools::Vec3D& offset, const KTools::InterpFunc& dist,
                              int loadCase, const CftTemperature& temperature, const String& amplitude)
{
    KTools::Logger::Instance().Info("1D Rad Crack Tractions");
    loadCase = EffectiveLoadCase(analysisMeta.get(), loadCase);
    if (recordingOn) {
        recorder.BeginCommand("CrackTract1DRad");
        recorder.AddArg(KParams::TractRad1Keyword(KParams::kTrIndex), index);
        recorder.AddArg(KParams::TractRad1Keyword(KParams::kTrAxis), axis);
        recorder.AddArg(KParams::TractRad1Keyword(KParams::kTrOffset), offset);
        // The distribution goes into the record under two keywords, one for its points and one for
        // its scale, which is why this call takes both.
        recorder.AddArg(KParams::TractRad1Keyword(KParams::kTrDist),
                        KParams::TractRad1Keyword(KParams::kTrScale), dist);
        recorder.AddArg(KParams::TractRad1Keyword(KParams::kTrLoadCase), loadCase);
        RecordCftTail(temperature, amplitude);
        recorder.EndCommand();
    }
    CheckCrackTractionIndex(index, false);
    auto traction = std::make_unique<Radial1DCrackTraction>(loadCase, temperature, amplitude);
    traction->axis = axis;
    traction->offset = offset;
    traction->dist = dist;
    PlaceCrackTraction(index, std::move(traction), "1D_rad", "1D Rad CFT");
}

void KELCore::CrackTract2DRad(int index, int axis, const KTools::InterpTable& dist, int loadCase,
                              const CftTemperature& temperature, const String& amplitude)
{
    KTools::Logger::Instance().Info("2D Rad Crack Tractions");
    loadCase = EffectiveLoadCase(analysisMeta.get(), loadCase);
    if (recordingOn) {
        recorder.BeginCommand("CrackTract2DRad");
        recorder.AddArg(KParams::TractRad2Keyword(KParams::kTqIndex), index);
        recorder.AddArg(KParams::TractRad2Keyword(KParams::kTqAxis), axis);
        // In the table, xs holds the radial and ys the axial coordinates, while the record lists
        // axial first. Swapping either line would transpose the table when the command is read
        // back.
        recorder.AddArg(KParams::TractRad2Keyword(KParams::kTqAxial), dist.ys);
        recorder.AddArg(KParams::TractRad2Keyword(KParams::kTqRadial), dist.xs);
        // One row per radial coordinate, one value per axial coordinate, as the command reads it.
        List<List<double>> rows;
        for (int i = 0; i < dist.xs.Count(); ++i) {
            List<double> row;
            for (int j = 0; j < dist.ys.Count(); ++j) {
                // The table need not hold every cell. One that is missing is written as 0 so that
                // each row has a value for each axial coordinate: two radial and three axial
                // values give two rows of three.
                const double* v = dist.values.Find(KTools::InterpTable::CellKey{i, j});
                row.Append(v != nullptr ? *v : 0.0);
            }
            rows.Append(row);
        }
        recorder.AddArg(KParams::TractRad2Keyword(KParams::kTqDist), rows);
        recorder.AddArg(KParams::TractRad2Keyword(KParams::kTqLoadCase), loadCase);
        RecordCftTail(temperature, amplitude);
        recorder.EndCommand();
    }
    CheckCrackTractionIndex(index, false);
    auto traction = std::make_unique<Radial2DCrackTraction>(loadCase, temperature, amplitude);
    traction->axis = axis;
    traction->dist = dist;
    const int count = crackTractions ? crackTractions->tractions.Count() : 0;
    // Adding and editing are told apart here as well as in PlaceCrackTraction, because the
    // tolerance is not among the fields copied on an edit. If the entry is of another class the
    // cast gives null, the tolerance is left alone, and PlaceCrackTraction then refuses the
    // command. The index check above keeps the subscript within the list.
    if (index == count)
        traction->tolerance = 0.01;
    else if (const auto* old = dynamic_cast<const Radial2DCrackTraction*>(crackTractions->tractions[index].get()))
        traction->tolerance = old->tolerance;  // an edit replaces the table, not the tolerance
    PlaceCrackTraction(index, std::move(traction), "2D_rad", "2D Rad CFT");
}

void KELCore::CrackTractSurface(int index, const KTools::InterpFunc& dist, int loadCase, const String& faceFile,
                                const CftTemperature& temperature, const String& amplitude)
{
    KTools::Logger::Instance().Info("Surface Crack Tractions");
    loadCase = EffectiveLoadCase(analysisMeta.get(), loadCase);
    if (recordingOn) {
        recorder.BeginCommand("CrackTractSurface");
        recorder.AddArg(KParams::TractSurfaceKeyword(KParams::kTsIndex), index);
        recorder.AddArg(KParams::TractSurfaceKeyword(KParams::kTsDist),
                        KParams::TractSurfaceKeyword(KParams::kTsScale), dist);
        recorder.AddArg(KParams::TractSurfaceKeyword(KParams::kTsLoadCase), loadCase);
        recorder.AddFileArg(KParams::TractSurfaceKeyword(KParams::kTsFileName), faceFile);
        RecordCftTail(temperature, amplitude);
        recorder.EndCommand();
    }
    CheckCrackTractionIndex(index, false);
    auto traction = std::make_unique<SurfTreatCrackTraction>(loadCase, temperature, amplitude);
    traction->dist = dist;
    // The file is read before the traction is placed, so one that cannot be opened leaves the list
    // and the model as they were. An edit replaces the whole face list, and with an empty file
    // name it leaves the entry without faces.
    traction->elem_faces = ReadFaceFile(faceFile);
    PlaceCrackTraction(index, std::move(traction), "surface", "Surface CFT");
}

// `modelType` belongs to the external files and is only stored, recorded and passed to the map.
// The wrapper that clears the model's loads is chosen by the type in the analysis metadata, so the
// two may differ.
void KELCore::CrackTractExternalDist(int index, int modelType, const String& meshFile, const String& stressFile,
                                     int externalStep, int externalSubStep, double stressScale, int loadCase,
                                     const CftTemperature& temperature, const String& amplitude, bool modal,
                                     int secondSubStep)
{
    KTools::Logger::Instance().Info("External Crack Tractions");
    loadCase = EffectiveLoadCase(analysisMeta.get(), loadCase);
    if (recordingOn) {
        recorder.BeginCommand("CrackTractExternalDist");
        recorder.AddRawArg(KParams::TractExternalKeyword(KParams::kTeModelType),
                           RecordedModelTypeName(modelType), Recorder::STRING);
        recorder.AddArg(KParams::TractExternalKeyword(KParams::kTeIndex), index);
        recorder.AddFileArg(KParams::TractExternalKeyword(KParams::kTeMeshFile), meshFile);
        recorder.AddFileArg(KParams::TractExternalKeyword(KParams::kTeStressFile), stressFile);
        recorder.AddArg(KParams::TractExternalKeyword(KParams::kTeExternalStep), externalStep);
        // Values that match a default are left out, and the defaults depend on the kind of
        // analysis: sub-step 0 for a modal one and -1 otherwise. The second sub-step is recorded
        // for modal analyses alone, unless it is -1 or 1. A modal call with sub-steps 4 and 3
        // records both.
        if (modal) {
            recorder.AddArg(KParams::TractExternalKeyword(KParams::kTeModalAnalysis), true);
            if (externalSubStep != 0)
                recorder.AddArg(KParams::TractExternalKeyword(KParams::kTeExternalSubstep), externalSubStep);
            if (secondSubStep != -1 && secondSubStep != 1)
                recorder.AddArg(KParams::TractExternalKeyword(KParams::kTeSecondSubstep), secondSubStep);
        } else if (externalSubStep != -1) {
            recorder.AddArg(KParams::TractExternalKeyword(KParams::kTeExternalSubstep), externalSubStep);
        }
        if (stressScale != 1.0) recorder.AddArg(KParams::TractExternalKeyword(KParams::kTeStressScale), stressScale);
        recorder.AddArg(KParams::TractExternalKeyword(KParams::kTeLoadCase), loadCase);
        RecordCftTail(temperature, amplitude);
        recorder.EndCommand();
    }
    CheckCrackTractionIndex(index, false);
    const int count = crackTractions ? crackTractions->tractions.Count() : 0;
    const bool added = index == count;
    auto traction = std::make_unique<ExternalCrackTraction>(loadCase, temperature, amplitude);
    traction->model_type = modelType;
    traction->mesh_file = RelativeToWorkingDirectory(meshFile, workingDirectory);
    traction->stress_file = RelativeToWorkingDirectory(stressFile, workingDirectory);
    traction->external_step = externalStep;
    // A new modal traction starts at sub-step 1 and a new traction of either kind has second
    // sub-step -1, whatever was given; an edit takes the given values. The record above holds the
    // arguments as passed.
    traction->external_substep = modal && added ? 1 : externalSubStep;
    traction->stress_scale = stressScale;
    traction->modal_analysis = modal;
    traction->second_substep = added ? -1 : secondSubStep;
    PlaceCrackTraction(index, std::move(traction), "external_dist", "External Dist CFT");
}

// Removes one traction and, if the load step was made for it, that step too, then renumbers the
// entries behind it. The load case is copied first because the entry is gone by the time the map
// is updated.
void KELCore::CrackTractDelete(int index)
{
    KTools::Logger::Instance().Info("Delete Crack Traction");
    if (recordingOn) {
        recorder.BeginCommand("CrackTractDelete");
        recorder.AddArg(KParams::TractDeleteKeyword(KParams::kTdIndex), index);
        recorder.EndCommand();
    }
    CheckCrackTractionIndex(index, true);
    List<std::unique_ptr<CrackTraction>>& list = crackTractions->tractions;
    const int loadCase = list[index]->load_case;

    bool ownStep = false;
    if (analysisMeta && loadCase >= 1 && loadCase <= analysisMeta->loadSteps.Count() &&
        analysisMeta->loadSteps[loadCase - 1].source == AnalysisMeta::kSourceKel) {
        analysisMeta->loadSteps.Remove(loadCase - 1);
        ownStep = true;
    }

    bool removedStep = false;
    if (model && loadCase > 0 && loadCase < model->loadSteps.Count()) {
        const FemModel::LoadStep* step = model->GetLoadStep(loadCase);
        // Either sign, the metadata source or the key set by PlaceCrackTraction, makes the step
        // the traction's own. A step that existed before has neither and stays in the model,
        // losing only its traction conditions.
        if (ownStep || step->values.Contains("CFT_new_load_step")) {
            // The step's own traction conditions go with it, so the model keeps no orphans.
            RemoveCftBoundConds(loadCase);
            // The conditions are removed before the step because the steps behind it move down by
            // one here, after which `loadCase` would name a different step.
            model->loadSteps.Remove(loadCase);
            removedStep = true;
        } else {
            RemoveCftBoundConds(loadCase);
        }
    } else {
        // Reached without a model or when the load case is the base step or past the last one. It
        // is no error: the entry is still taken off the list.
        KTools::Logger::Instance().Warning("Crack traction load case %d is not a load step of the model", loadCase);
    }

    list.Remove(index);
    // After the removal the next entry sits at `index`, so the loop starts there. Load cases 2, 3,
    // 4 with the first deleted become 2, 3, matching the steps that moved down. If the step
    // stayed, no number changes.
    if (removedStep)
        for (int i = index; i < list.Count(); ++i) --list[i]->load_case;

    LoadStepMap& map = LoadStepMapToChange();
    if (loadCase >= 1 && loadCase <= map.NumLoadSteps()) map.RemoveLoadStep(loadCase);

    // The mark says that the model carries crack-face tractions, so it goes only with the last
    // one.
    if (list.Count() == 0 && model && model->modelValues.Contains("crack_face_traction"))
        model->modelValues.Remove(String("crack_face_traction"));
    DiscardResults();
}

// The reads of the crack-face traction front: what the core holds, as it holds it.
const CrackTractionList* KELCore::CrackTractions() const { return crackTractions.get(); }

}  // namespace KCore
