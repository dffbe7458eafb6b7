// The growth records set, read and saved: the growth parameters (given, or read from a file) with
// the load-step map they take, the parameters saved to a file, and a crack-growth history read
// from its file. Each logs its title and writes itself to the session record when the core
// records, then acts; a file that does not read leaves the record of before.
#include <fstream>
#include <memory>

#include "core/app/kel_core.hpp"
#include "core/params/model_io_params.hpp"
#include "core/params/settings_params.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/atomic_file.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/load_step_map.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"

namespace KCore {

using KTools::String;

namespace {

// Codes of the core's exception message table raised here.
constexpr int kNotAllGrowthData = 208;

// Puts a written save in its place; BadFilename with the name when the text did not reach the
// disk whole (the old file then stays).
void CommitSave(KTools::AtomicFile& file, const String& fileName)
{
    if (!file.Commit()) throw BadFilename(fileName, file.Error());
}

}  // namespace

void KELCore::SetGrowthParams(const GrowthParams* params, const GrowthVariables& variables, const String* file)
{
    KTools::Logger::Instance().Info("%s", "Set Growth Params");
    if (recordingOn) {
        recorder.BeginCommand("SetGrowthParams");
        if (file != nullptr)
            recorder.AddFileArg(KParams::GrowthParamsFileKeyword(KParams::kGrowthParamsFileName), *file);
        else if (params != nullptr)
            RecordArgs(*params);
        RecordArgs(variables);
        recorder.EndCommand();
    }
    std::unique_ptr<GrowthParams> next;
    if (file != nullptr) {
        std::ifstream in;
        OpenInputFile(in, *file);
        next = std::make_unique<GrowthParams>();
        KTools::FileIterator it(in, 0);
        next->Read(it);
    } else {
        next = params != nullptr ? std::make_unique<GrowthParams>(*params) : std::make_unique<GrowthParams>();
        femUnits = Units(static_cast<std::uint32_t>(next->fem_units));
    }
    if (next->load_step_map) {
        loadStepMap = std::make_unique<LoadStepMap>(*next->load_step_map);
    } else {
        if (!loadStepMap && model && results) loadStepMap = BuildLoadStepMap(*model, results.get());
        // Nothing to build a map from: the parameters stay without one.
        if (loadStepMap) next->load_step_map = std::make_unique<LoadStepMap>(*loadStepMap);
    }
    growthParams = std::move(next);
    modelState |= kStateGrowthParams;
    growthVariables = std::make_unique<GrowthVariables>(variables);
}

void KELCore::ReadGrowthParams(const String& fileName)
{
    KTools::Logger::Instance().Info("Read Growth Parameters (%s)", fileName.CStr());
    if (recordingOn) {
        recorder.BeginCommand("ReadGrowthParams");
        recorder.AddFileArg(KParams::FileNameKeyword(KParams::kFnFileName), fileName);
        recorder.EndCommand();
    }
    std::ifstream in;
    OpenInputFile(in, fileName);
    auto params = std::make_unique<GrowthParams>();
    try {
        KTools::FileIterator it(in, 0);
        params->Read(it);
    } catch (const GrowthParams::VersionException&) {
        KTools::Logger::Instance().Error("%s", "Cannot read growth parameters file");
        throw FileReadError(fileName);
    } catch (const GrowthParams::FormatException&) {
        KTools::Logger::Instance().Error("%s", "Growth parameters file format error");
        throw FileReadError(fileName);
    } catch (const std::exception&) {
        throw FileReadError(fileName);
    }
    growthParams = std::move(params);
    modelState |= kStateGrowthParams;
}

void KELCore::ReadFullGrowthHist(const String& fileName)
{
    KTools::Logger::Instance().Info("Read Full Growth Hist (%s)", fileName.CStr());
    if (recordingOn) {
        recorder.BeginCommand("ReadFullGrowthHist");
        recorder.AddFileArg(KParams::FileNameKeyword(KParams::kFnFileName), fileName);
        recorder.EndCommand();
    }
    std::ifstream in;
    OpenInputFile(in, fileName);
    auto history = std::make_unique<CrackGrowth>();
    try {
        KTools::FileIterator it(in, 0);
        history->Read(it);
    } catch (const std::exception&) {
        throw BadFilename(fileName);
    }
    crackGrowth = std::move(history);
}

void KELCore::SaveGrowthParams(const String& fileName)
{
    KTools::Logger::Instance().Info("SaveGrowthParams (%s)", fileName.CStr());
    if (recordingOn) {
        recorder.BeginCommand("SaveGrowthParams");
        recorder.AddFileArg(KParams::FileNameKeyword(KParams::kFnFileName), fileName);
        recorder.EndCommand();
    }
    if (!growthParams) {
        KTools::Logger::Instance().Warning("%s", KTools::Translate("No growth parameters to save"));
        throw ExceptionBase(kNotAllGrowthData, fileName);
    }
    std::unique_ptr<KTools::AtomicFile> out = OpenOutputFile(fileName);
    growthParams->Write(out->Stream(), String());
    CommitSave(*out, fileName);
}

}  // namespace KCore
