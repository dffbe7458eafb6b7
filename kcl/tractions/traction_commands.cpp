#include "kcl/tractions/traction_commands.hpp"

#include <memory>
#include <utility>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "kcl/language/command_echo.hpp"
#include "kcl/language/keyword_sets.hpp"
#include "kcl/language/kcl_support.hpp"
#include "ktools/numeric/interp_func.hpp"
#include "ktools/numeric/interp_table.hpp"

using KTools::List;
using KTools::String;

namespace {

using K = KclStorageKind;

// The label widths of the echo: 16 for most lines; 17 for the external traction's own lines up
// to its load case; 12 for the polynomial traction's amplitude.
constexpr int kWidth = 16;
constexpr int kExternalWidth = 17;
constexpr int kPolyAmplitudeWidth = 12;

// The box "Parameter Error: " and `detail`, the status 3 and the end of the run; nothing
// reaches the core.
[[noreturn]] void ParameterError(KCore::KELCore* core, std::ostream* log, const String& detail)
{
    List<String> lines;
    lines.Append("Parameter Error: ");
    lines.Append(detail);
    KclCommand::PrintErrorBox(lines, log);
    if (core != nullptr) ExitWithStatus(*core, 3, lines);
    KclFatalExit(3);
}

// The amplitude name every traction command takes; `index` and `load_case` stand where each
// command's table puts them.
void AddAmplitude(KclDirective& c) { c.AddParameter({"amplitude", kKclString, false, K::EscapedString, ""}); }

// The scale a call that names none has: linear in both variables. Its own empty list, not the
// bound field, so that an omitted scale never carries the last call's.
const List<String> kLinearScale;

// The rows (x, y) of a table as a one-dimensional interpolation table in the given order, with
// the interpolation of each variable from `scale` (empty: linear in both). Only the first two
// numbers of a row are read; a row without two numbers, or a scale that is not two words of
// LINEAR and LOGARITHMIC, is the call's error, since the table would be read past a row's end
// or silently taken as linear.
KTools::InterpFunc TableOf(const List<List<double>>& rows, const List<String>& scale, KCore::KELCore* core,
                           std::ostream* log)
{
    KTools::InterpFunc table;
    if (scale.Count() != 0) {
        const auto isLog = [&](const String& word) {
            if (word == "LOGARITHMIC") return 1;
            if (word != "LINEAR") ParameterError(core, log, "    scale takes two words, each LINEAR or LOGARITHMIC");
            return 0;
        };
        if (scale.Count() != 2) ParameterError(core, log, "    scale takes two words, each LINEAR or LOGARITHMIC");
        table.logX = isLog(scale[0]);
        table.logY = isLog(scale[1]);
    }
    for (int i = 0; i < rows.Count(); ++i) {
        const List<double>& row = rows[i];
        if (row.Count() < 2)
            ParameterError(core, log, String::Format("    dist entry %d has fewer than 2 values", i + 1));
        table.points.Append(KTools::UPair<double>{row[0], row[1]});
    }
    return table;
}

// The lines the constant, polynomial and radial tractions end with: load case, the amplitude when
// one is named, the temperature group.
void EchoTail(std::ostream& out, const CftTempMixin& temperature, int loadCase, const String& amplitude,
              int amplitudeWidth)
{
    EchoLine(out, "load_case", kWidth, loadCase);
    if (!amplitude.IsEmpty()) EchoLine(out, "amplitude", amplitudeWidth, amplitude);
    temperature.Echo(out);
}

}  // namespace

int ModelTypeFromExtension(const String& meshFile)
{
    const String extension = meshFile.Extension();
    if (extension == "cdb") return KCore::kModelAnsys;
    if (extension == "inp") return KCore::kModelAbaqus;
    if (extension == "bdf") return KCore::kModelNastran;
    return 0;
}

// ----- CrackTract1DPoly -----

PCmdCrackTract1DPoly::PCmdCrackTract1DPoly(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("CrackTract1DPoly", logStream), core(kelCore)
{
    AddParameter({"index", kKclNumber, true, K::Int, -1});
    AddParameter({"force_dir", kKclNumberList, true, K::Vec3D, KTools::Vec3D()});
    AddParameter({"variation_dir", kKclNumberList, true, K::Vec3D, KTools::Vec3D()});
    AddParameter({"origin", kKclNumberList, true, K::Vec3D, KTools::Vec3D()});
    AddParameter({"coefficients", kKclNumberList, true, K::DoubleList, &coefficients});
    AddParameter({"load_case", kKclNumber, true, K::Int, -1});
    AddAmplitude(*this);
    CftTempMixin::AddParams(*this);
    Bind("index", index);
    Bind("force_dir", forceDir);
    Bind("variation_dir", variationDir);
    Bind("origin", origin);
    Bind("coefficients", coefficients);
    Bind("load_case", loadCase);
    Bind("amplitude", amplitude);
    CftTempMixin::BindParams(*this);
    IndexParameters();
}

void PCmdCrackTract1DPoly::Execute()
{
    const CftTemperature temperature = GetTemperature();
    core->CrackTract1DPoly(index, forceDir, variationDir, origin, coefficients, loadCase, temperature, amplitude);
}

void PCmdCrackTract1DPoly::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, "index", kWidth, index);
    EchoLine(out, "force dir", kWidth, forceDir);
    EchoLine(out, "vary dir", kWidth, variationDir);
    EchoLine(out, "origin", kWidth, origin);
    EchoLine(out, "coeffs", kWidth, coefficients);
    EchoTail(out, *this, loadCase, amplitude, kPolyAmplitudeWidth);
}

void PCmdCrackTract1DPoly::Reset() { coefficients.Clear(); }

// ----- CrackTract1DRad -----

PCmdCrackTract1DRad::PCmdCrackTract1DRad(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("CrackTract1DRad", logStream), core(kelCore)
{
    AddParameter({"index", kKclNumber, true, K::Int, -1});
    AddParameter({"axis", kKclNumber, true, K::Int, -1});
    AddParameter({"offset", kKclNumberList, true, K::Vec3D, KTools::Vec3D()});
    AddParameter({"dist", kKclNumberListList, true, K::DoubleListList, &dist});
    // The record names the interpolation of a table that is not linear in both variables.
    AddParameter({"scale", kKclStringList, false, K::EscapedStringList, &kLinearScale});
    AddParameter({"load_case", kKclNumber, true, K::Int, -1});
    AddAmplitude(*this);
    CftTempMixin::AddParams(*this);
    Bind("index", index);
    Bind("axis", axis);
    Bind("offset", offset);
    Bind("dist", dist);
    Bind("scale", scale);
    Bind("load_case", loadCase);
    Bind("amplitude", amplitude);
    CftTempMixin::BindParams(*this);
    IndexParameters();
}

void PCmdCrackTract1DRad::Execute()
{
    const CftTemperature temperature = GetTemperature();
    const KTools::InterpFunc table = TableOf(dist, scale, core, log);
    core->CrackTract1DRad(index, axis, offset, table, loadCase, temperature, amplitude);
}

void PCmdCrackTract1DRad::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, "index", kWidth, index);
    EchoLine(out, "axis", kWidth, axis);
    EchoLine(out, "offset", kWidth, offset);
    EchoLine(out, "dist", kWidth, dist);
    EchoTail(out, *this, loadCase, amplitude, kWidth);
}

void PCmdCrackTract1DRad::Reset() { dist.Clear(); }

// ----- CrackTract2DRad -----

PCmdCrackTract2DRad::PCmdCrackTract2DRad(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("CrackTract2DRad", logStream), core(kelCore)
{
    AddParameter({"index", kKclNumber, true, K::Int, -1});
    AddParameter({"axis", kKclNumber, true, K::Int, -1});
    AddParameter({"axial", kKclNumberList, true, K::DoubleList, &axial});
    AddParameter({"radial", kKclNumberList, true, K::DoubleList, &radial});
    AddParameter({"dist", kKclNumberListList, true, K::DoubleListList, &dist});
    AddParameter({"load_case", kKclNumber, true, K::Int, -1});
    AddAmplitude(*this);
    CftTempMixin::AddParams(*this);
    Bind("index", index);
    Bind("axis", axis);
    Bind("axial", axial);
    Bind("radial", radial);
    Bind("dist", dist);
    Bind("load_case", loadCase);
    Bind("amplitude", amplitude);
    CftTempMixin::BindParams(*this);
    IndexParameters();
}

void PCmdCrackTract2DRad::Execute()
{
    if (dist.Count() != radial.Count())
        ParameterError(core, log, "    Number of rows in table does not match number of radial values");
    for (const List<double>& row : dist)
        if (row.Count() != axial.Count())
            ParameterError(core, log, "    Number of columns in table does not match number of axial values");
    const CftTemperature temperature = GetTemperature();
    KTools::InterpTable grid;
    grid.xs = radial;
    grid.ys = axial;
    for (int i = 0; i < dist.Count(); ++i)
        for (int j = 0; j < dist[i].Count(); ++j) grid.values.FindOrInsert(KTools::InterpTable::CellKey{i, j}) = dist[i][j];
    core->CrackTract2DRad(index, axis, grid, loadCase, temperature, amplitude);
}

void PCmdCrackTract2DRad::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, "index", kWidth, index);
    EchoLine(out, "axis", kWidth, axis);
    EchoLine(out, "axial", kWidth, axial);
    EchoLine(out, "radial", kWidth, radial);
    EchoLine(out, "dist", kWidth, dist);
    EchoTail(out, *this, loadCase, amplitude, kWidth);
}

void PCmdCrackTract2DRad::Reset()
{
    axial.Clear();
    radial.Clear();
    dist.Clear();
}

// ----- CrackTractConst -----

PCmdCrackTractConst::PCmdCrackTractConst(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("CrackTractConst", logStream), core(kelCore)
{
    AddParameter({"index", kKclNumber, true, K::Int, -1});
    AddParameter({"pressure", kKclNumber, true, K::Double, 0.0});
    AddParameter({"load_case", kKclNumber, true, K::Int, -1});
    AddAmplitude(*this);
    CftTempMixin::AddParams(*this);
    Bind("index", index);
    Bind("pressure", pressure);
    Bind("load_case", loadCase);
    Bind("amplitude", amplitude);
    CftTempMixin::BindParams(*this);
    IndexParameters();
}

void PCmdCrackTractConst::Execute()
{
    const CftTemperature temperature = GetTemperature();
    core->CrackTractConst(index, pressure, loadCase, temperature, amplitude);
}

void PCmdCrackTractConst::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, "index", kWidth, index);
    EchoLine(out, "pressure", kWidth, pressure);
    EchoTail(out, *this, loadCase, amplitude, kWidth);
}

// ----- CrackTractDelete -----

PCmdCrackTractDelete::PCmdCrackTractDelete(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("CrackTractDelete", logStream), core(kelCore)
{
    AddParameter({"index", kKclNumber, true, K::Int, -1});
    Bind("index", index);
    IndexParameters();
}

void PCmdCrackTractDelete::Execute() { core->CrackTractDelete(index); }

void PCmdCrackTractDelete::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, "index", kWidth, index);
}

// ----- CrackTractExternalDist -----

PCmdCrackTractExternalDist::PCmdCrackTractExternalDist(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("CrackTractExternalDist", logStream), core(kelCore)
{
    AddParameter({"model_type", kKclString, false, K::EscapedString, ""});
    AddParameter({"index", kKclNumber, true, K::Int, -1});
    AddParameter({"mesh_file", kKclSingleQuotedString, true, K::VerbatimString, ""});
    AddParameter({"stress_file", kKclSingleQuotedString, true, K::VerbatimString, ""});
    AddParameter({"external_case", kKclNumber, false, K::Int, 1});
    AddParameter({"external_step", kKclNumber, false, K::Int, 1});
    AddParameter({"external_substep", kKclNumber, false, K::Int, -1});
    AddParameter({"stress_scale", kKclNumber, false, K::Double, 1.0});
    AddParameter({"load_case", kKclNumber, true, K::Int, -1});
    AddAmplitude(*this);
    AddParameter({"modal_analysis", kKclBool, false, K::Bool, false});
    // The record names the second sub-step of a modal traction when it is not the first mode.
    AddParameter({"second_substep", kKclNumber, false, K::Int, 1});
    CftTempMixin::AddParams(*this);
    Bind("model_type", modelType);
    Bind("index", index);
    Bind("mesh_file", meshFile);
    Bind("stress_file", stressFile);
    Bind("external_case", externalStep);
    Bind("external_step", externalStep);
    Bind("external_substep", externalSubstep);
    Bind("stress_scale", stressScale);
    Bind("load_case", loadCase);
    Bind("amplitude", amplitude);
    Bind("modal_analysis", modalAnalysis);
    Bind("second_substep", secondSubstep);
    CftTempMixin::BindParams(*this);
    IndexParameters();
}

void PCmdCrackTractExternalDist::Execute()
{
    const int code = modelType.IsEmpty() ? ModelTypeFromExtension(meshFile) : KclKeywordCode(kKclModelTypes, modelType);
    const CftTemperature temperature = GetTemperature();
    int second = -1;
    if (modalAnalysis) {
        externalSubstep = 0;
        second = secondSubstep;
    }
    core->CrackTractExternalDist(index, code, meshFile, stressFile, externalStep, externalSubstep, stressScale,
                                 loadCase, temperature, amplitude, modalAnalysis, second);
}

void PCmdCrackTractExternalDist::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, "model_type", kExternalWidth, modelType);
    EchoLine(out, "index", kExternalWidth, index);
    EchoLine(out, "mesh_file", kExternalWidth, meshFile);
    EchoLine(out, "stress_file", kExternalWidth, stressFile);
    EchoLine(out, "external_step", kExternalWidth, externalStep);
    EchoLine(out, "external_substep", kExternalWidth, externalSubstep);
    EchoLine(out, "stress_scale", kExternalWidth, stressScale);
    EchoLine(out, "load_case", kExternalWidth, loadCase);
    if (!amplitude.IsEmpty()) EchoLine(out, "amplitude", kWidth, amplitude);
    if (modalAnalysis) EchoLine(out, "modal_analysis", kWidth, true);
    CftTempMixin::Echo(out);
}

// ----- CrackTractSurface -----

PCmdCrackTractSurface::PCmdCrackTractSurface(KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand("CrackTractSurface", logStream), core(kelCore)
{
    AddParameter({"index", kKclNumber, true, K::Int, -1});
    AddParameter({"dist", kKclNumberListList, true, K::DoubleListList, &dist});
    // The record names the interpolation of a table that is not linear in both variables.
    AddParameter({"scale", kKclStringList, false, K::EscapedStringList, &kLinearScale});
    AddParameter({"load_case", kKclNumber, true, K::Int, -1});
    AddParameter({"file_name", kKclSingleQuotedString, false, K::VerbatimString, ""});
    AddAmplitude(*this);
    CftTempMixin::AddParams(*this);
    Bind("index", index);
    Bind("dist", dist);
    Bind("scale", scale);
    Bind("load_case", loadCase);
    Bind("file_name", fileName);
    Bind("amplitude", amplitude);
    CftTempMixin::BindParams(*this);
    IndexParameters();
}

void PCmdCrackTractSurface::Execute()
{
    const CftTemperature temperature = GetTemperature();
    const KTools::InterpFunc table = TableOf(dist, scale, core, log);
    core->CrackTractSurface(index, table, loadCase, fileName, temperature, amplitude);
}

void PCmdCrackTractSurface::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, "index", kWidth, index);
    EchoLine(out, "dist", kWidth, dist);
    EchoLine(out, "load_case", kWidth, loadCase);
    EchoLine(out, "file_name", kWidth, fileName);
    if (!amplitude.IsEmpty()) EchoLine(out, "amplitude", kWidth, amplitude);
    CftTempMixin::Echo(out);
}

void PCmdCrackTractSurface::Reset() { dist.Clear(); }

// ----- The table -----

void AddTractionCommands(KclCommandTable& table, KCore::KELCore* core, std::ostream* log)
{
    const auto enter = [&table](std::unique_ptr<KclCommand> command) {
        const String key = command->name;
        table.Insert(key, std::move(command));
    };
    enter(std::make_unique<PCmdCrackTract1DPoly>(core, log));
    enter(std::make_unique<PCmdCrackTract1DRad>(core, log));
    enter(std::make_unique<PCmdCrackTract2DRad>(core, log));
    enter(std::make_unique<PCmdCrackTractConst>(core, log));
    enter(std::make_unique<PCmdCrackTractDelete>(core, log));
    enter(std::make_unique<PCmdCrackTractExternalDist>(core, log));
    enter(std::make_unique<PCmdCrackTractSurface>(core, log));
}
